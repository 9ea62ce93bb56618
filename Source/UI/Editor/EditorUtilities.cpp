/*
 * Answers small questions for the rest of the interface: how a flag text reads, which startup
 * options apply, which page a Note DNA target belongs to, what a modulation source's preview looks
 * like and whether a preset may be deleted. The two settings readers share one fallback, from the
 * caller's settings to the global file, and cope with having neither. The functions keep no state
 * between calls; the callback guard holds just its function and its armed flag.
 */
#include "EditorUtilities.h"

#include "Processor/State/GlobalSettingsFile.h"

namespace
{
const juce::PropertySet* settingsOrGlobal (const juce::PropertySet* settings)
{
    // Callers have to test the result for null before they use it.
    return settings != nullptr ? settings : getGlobalSettingsFile();
}

bool containsAnyCase (const juce::String& text, const char* word)
{
    return text.containsIgnoreCase (word);
}
} // namespace

bool parseBooleanFlag (const juce::String& text)
{
    const auto t = text.trim();
    return ! (t.isEmpty() || t == "0" || t.equalsIgnoreCase ("false") || t.equalsIgnoreCase ("off") || t.equalsIgnoreCase ("no"));
}

juce::String readGenomeStartupCamera (const juce::PropertySet* settings)
{
    const auto* s = settingsOrGlobal (settings);

    if (s == nullptr || ! s->containsKey ("genomeStartupCamera"))
        return "free";

    // The key is known to exist here, so the "overview" default is not what decides; any stored
    // text other than "free" gives "overview".
    return s->getValue ("genomeStartupCamera", "overview").trim().toLowerCase() == "free" ? "free" : "overview";
}

bool readGenesisMediumPanelFlag (const juce::PropertySet* settings)
{
    const auto variable = juce::SystemStats::getEnvironmentVariable ("ORVANE_GENESIS_MEDIUM_PANEL", {}).trim();

    // A set variable wins over the settings in both directions: "0" switches the panel off even
    // where the settings hold true.
    if (variable.isNotEmpty())
        return parseBooleanFlag (variable);

    const auto* s = settingsOrGlobal (settings);
    return s == nullptr || s->getBoolValue ("genesisMediumPanelEnabled", true);
}

NoteDnaTargetPage noteDnaTargetPage (const ORVANE::NoteDNA::TargetDescriptor& target)
{
    const juce::String id (target.parameterId);
    // The tag matters in sections 0 and 1 alone; the other sections ignore it.
    const auto tagged = containsAnyCase (id, "_SAMPLE_") || containsAnyCase (id, "_GRAIN_");

    switch (target.section)
    {
        case 0: return tagged ? NoteDnaTargetPage::SampleEditorOsc1 : NoteDnaTargetPage::SynthPage;
        case 1: return tagged ? NoteDnaTargetPage::SampleEditorOsc2 : NoteDnaTargetPage::SynthPage;
        case 3: return NoteDnaTargetPage::FilterPage;
        // Sections 2 and 4 to 9 go to the synth page, and 10 or above has no page.
        default: return target.section <= 9 ? NoteDnaTargetPage::SynthPage : NoteDnaTargetPage::None;
    }
}

//==============================================================================
DismissableCallbackGuard::DismissableCallbackGuard (std::function<void()> callback)
    : function (std::move (callback))
{
}

DismissableCallbackGuard::~DismissableCallbackGuard()
{
    if (armed && function)
        function();
}

//==============================================================================
bool EditorModSourceProvider::getSourcePreview (const juce::String& sourceName, juce::AudioBuffer<float>& curve) const
{
    // Cleared before any return, so a false result leaves silence and not the previous curve.
    curve.clear();

    if (curve.getNumChannels() < 1)
        return false;

    const auto n = curve.getNumSamples();
    auto* samples = curve.getWritePointer (0);

    if (containsAnyCase (sourceName, "LFO"))
    {
        // With n = 8, sample 1 is sin (2 pi * 2 * 1 / 8) = sin (pi / 2) = 1, and the second cycle
        // starts at sample 4.
        for (int i = 0; i < n; ++i)
            samples[i] = std::sin (juce::MathConstants<float>::twoPi * 2.0f * (float) i / (float) n);

        return true;
    }

    if (containsAnyCase (sourceName, "Env"))
    {
        for (int i = 0; i < n; ++i)
        {
            const auto x = (float) i / (float) n;
            // Rises to 1 over the first tenth, falls to 0.8 by four tenths and holds: x = 0.05
            // gives 0.5, x = 0.25 gives 1 - 0.2 * 0.15 / 0.3 = 0.9.
            samples[i] = x < 0.1f ? x / 0.1f : x < 0.4f ? 1.0f - 0.2f * (x - 0.1f) / 0.3f : 0.8f;
        }

        return true;
    }

    if (sourceName.isEmpty() || sourceName == "Off")
        return false;

    juce::FloatVectorOperations::fill (samples, 0.5f, n);
    return true;
}

bool isDeletableUserPreset (const orvane::PresetInfo& record, const juce::File& userPresetFolder)
{
    // The parent must equal the folder itself, so a file in a subfolder does not qualify, and an
    // unset folder rules out every record.
    return record.source == orvane::PresetSourceType::User && userPresetFolder != juce::File()
           && record.file.existsAsFile() && record.file.getParentDirectory() == userPresetFolder;
}
