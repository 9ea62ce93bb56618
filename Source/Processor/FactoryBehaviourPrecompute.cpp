/*
 * Walks the registry's factory wavetables, has each one analysed through the atlas preview of
 * oscillator 1 and saves the resulting behaviour models as JSON. The run drives the real table
 * parameter, so the current selection is taken first and put back on every way out. Nothing
 * reaches the disk until each eligible table has given a valid model and every built-in slot is
 * covered, so one bad table stops the whole run and leaves an earlier output file as it was.
 */
#include "OscillatorAtlasSource.h"

#include "Wavetables/WavetableBehaviourData.h"

namespace
{
constexpr const char* analysisVersion = "atlas-structure-r1_behavior-r2_regions-provisional-1";
constexpr int requiredBuiltInSlots = WavetableRegistry::builtInTableCount;

bool isFactoryOrigin (WavetableOrigin origin) noexcept
{
    return origin == WavetableOrigin::BuiltIn || origin == WavetableOrigin::ProceduralFactory
           || origin == WavetableOrigin::NativeFactory;
}

/** Puts a parameter back to the value it had when this was made, whatever happens between. */
struct ParameterRestorer
{
    juce::RangedAudioParameter& parameter;
    // Read at construction, so the restorer has to exist before the first change to the parameter.
    float normalised = parameter.getValue();

    ~ParameterRestorer() { parameter.setValueNotifyingHost (normalised); }
};
} // namespace

void OscillatorAtlasSource::precomputeWhenAsked()
{
    const auto path = juce::SystemStats::getEnvironmentVariable (precomputeVariable, {}).trim();
    if (path.isEmpty())
        return;

    // A relative path is taken from the working directory, while an absolute one is used as it
    // stands.
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    juce::String error;

    if (! precomputeFactoryBehaviour (output, &error))
        juce::Logger::writeToLog ("Wavetable behaviour precompute: " + error);
}

bool OscillatorAtlasSource::precomputeFactoryBehaviour (const juce::File& output, juce::String* errorOut)
{
    const auto fail = [errorOut] (const juce::String& message)
    {
        if (errorOut != nullptr)
            *errorOut = message;
        return false;
    };

    auto* tableParameter = parameters.getParameter ("OSC1_WT_TABLE");
    if (tableParameter == nullptr)
        return fail ("OSC1_WT_TABLE parameter is unavailable.");

    // Declared ahead of the loop so that its destructor also runs on the failure returns below.
    const ParameterRestorer restorer { *tableParameter };

    const auto entries = registry.getWavetableEntries();
    std::vector<WavetableBehaviourModel> models;
    models.reserve (entries.size());
    std::array<bool, requiredBuiltInSlots> covered {};

    orvane::ui::WavetableAtlasDataProvider provider (*this, 1, "OSC1_WT_POSITION");

    for (const auto& entry : entries)
    {
        // Such entries are passed over without an error here; a built-in slot skipped this way is
        // caught by the coverage count after the loop.
        if (! isFactoryOrigin (entry.origin) || entry.index < 1 || entry.missing || ! entry.available)
            continue;

        if (entry.filePath.isNotEmpty() && ! entry.loaded)
            registry.ensureWavetableLoaded (entry.index);

        // The setter takes a normalised value, hence the conversion from the slot number. The
        // table must be selected before the preview is built.
        tableParameter->setValueNotifyingHost (tableParameter->convertTo0to1 ((float) entry.index));

        WavetableAtlasPreview preview;
        const bool built = provider.buildPreview (1, preview);

        // The revision test ties the analysis to this very preview, so a result from the previous
        // table cannot be stored under this entry.
        if (! built || preview.kind != (std::int32_t) AtlasPreviewKind::realFrames || ! preview.populated || ! preview.fresh
            || ! preview.analysis.isUsable() || preview.analysis.sourcePreviewRevision != preview.previewRevision)
            return fail ("Atlas analysis failed for factory slot " + juce::String (entry.index) + " (" + entry.id + ").");

        const auto regions = analyseBehaviourRegions (preview);
        auto model = buildBehaviourModel (entry, preview.analysis, &preview, regions, analysisVersion);

        if (! model.isValid())
            return fail ("Invalid behavior model produced for factory slot " + juce::String (entry.index) + ".");

        models.push_back (std::move (model));
        // Slots count from 1 and the array from 0, so slot 1 sets covered[0]. Higher slots still
        // give a model but do not count towards coverage, and a repeated slot counts once.
        if (entry.index <= requiredBuiltInSlots)
            covered[(size_t) entry.index - 1] = true;
    }

    const auto count = (int) std::count (covered.begin(), covered.end(), true);
    if (count != requiredBuiltInSlots)
        return fail ("Factory precompute produced " + juce::String (count) + " of 34 required built-in slot models.");

    const auto folder = output.getParentDirectory();
    if (output.getFullPathName().isEmpty() || (! folder.isDirectory() && ! folder.createDirectory()))
        return fail ("Could not create output directory: " + folder.getFullPathName());

    const auto text = WavetableBehaviourData::toJsonString (models, "1.0.0");

    // A folder in the target's place is refused: replacing it would delete an empty folder.
    if (output.isDirectory())
        return fail ("Could not atomically write: " + output.getFullPathName());

    // The text goes to a temporary file that then takes the target's place, so a write that fails
    // halfway does not leave a cut-off target.
    juce::TemporaryFile temporary (output);
    if (! temporary.getFile().replaceWithText (text, false, false, "\r\n") || ! temporary.overwriteTargetFileWithTemporary())
        return fail ("Could not atomically write: " + output.getFullPathName());

    if (errorOut != nullptr)
        errorOut->clear();
    return true;
}
