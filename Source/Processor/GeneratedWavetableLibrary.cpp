/*
 * Keeps the list of wavetables made from samples in step with three other places: the registry
 * slots, the files on disk and a child of the plug-in's state tree. A scan of the content folder
 * and a restore of the state both load WAV files and pass them to registerGeneratedWavetable,
 * which holds one record per id. Loaded ids also enter an id-to-index map, while missing ones stay
 * only in the list, so a later load can still fill them in. The choices of the two oscillators are
 * held by id and turned into a registry index only when a table parameter has to be set.
 */
#include "GeneratedWavetableLibrary.h"

#include "Parameters/FxParameterState.h"
#include "Wavetables/SampleCache.h"

namespace
{
const juce::Identifier schemaVersionProperty ("schemaVersion");
const juce::Identifier oscProperty ("osc");
const juce::Identifier generatedIdProperty ("generatedId");
const juce::Identifier assignedProperty ("assigned");
constexpr const char* missingActiveText = "Missing generated WT; using Basic Shapes.";
constexpr const char* missingInactiveText = "Missing generated WT preserved for inactive Wavetable bay.";
constexpr int wavetableEngine = 1;

// For oscillator 1 and "_WT_TABLE" this gives "OSC1_WT_TABLE".
juce::String oscillatorId (int oscillator, const char* suffix)
{
    return "OSC" + juce::String (oscillator) + suffix;
}
} // namespace

GeneratedWavetableLibrary::GeneratedWavetableLibrary (juce::AudioProcessorValueTreeState& p, WavetableRegistry& r,
                                                      const juce::File& root, Callbacks c)
    : parameters (p), registry (r), contentRoot (root), callbacks (std::move (c))
{
}

juce::File GeneratedWavetableLibrary::getGeneratedRoot() const
{
    return contentRoot.getChildFile ("Generated").getChildFile ("Wavetables");
}

WavetableRegistryEntry GeneratedWavetableLibrary::makeEntry (const GeneratedWavetableMetadata& metadata, bool hasTable) const
{
    WavetableRegistryEntry entry;
    entry.id = stableIdPrefix + metadata.generatedId;
    entry.displayName = metadata.displayName.isNotEmpty() ? metadata.displayName : metadata.generatedId;
    entry.origin = WavetableOrigin::Generated;
    entry.categoryPath = { "Generated", "From Samples" };
    entry.filePath = resolveGeneratedWavetableFile (metadata, contentRoot);
    // The key is worked out from the entry itself, so the id, origin and path are filled in first.
    entry.cacheKey = wavetableCacheKey (entry);
    entry.factoryContent = false;
    entry.loaded = hasTable;
    // Both conditions are needed: a table in memory whose file path does not resolve still counts
    // as missing.
    entry.missing = ! (hasTable && entry.filePath.isNotEmpty());
    entry.available = ! entry.missing;
    return entry;
}

int GeneratedWavetableLibrary::registerGeneratedWavetable (const GeneratedWavetableMetadata& metadata,
                                                           std::shared_ptr<WavetableSet> table)
{
    // The id becomes a folder name and part of the stable id: only a content hash is taken.
    if (! ORVANE::Sampling::isContentHashText (metadata.generatedId))
        return 0;

    const auto& id = metadata.generatedId;

    if (indexById.contains (id))
    {
        const auto index = indexById[id];
        const auto existing = std::find_if (tables.begin(), tables.end(), [&] (const auto& t) { return t.metadata.generatedId == id; });

        // The first table stays; its slot is pointed at it again in case a rescan reset it.
        if (existing != tables.end() && existing->table != nullptr)
            registry.publishWavetableSlot (index, existing->table, registry.findWavetableEntry (index));

        return index;
    }

    // Without a table the record is listed once as missing, however often this is called. The id
    // stays out of indexById, so a later call with a loaded table gets past the check above and
    // takes over the record.
    if (table == nullptr)
    {
        const auto known = std::any_of (tables.begin(), tables.end(), [&] (const auto& t) { return t.metadata.generatedId == id; });

        if (! known)
        {
            auto missing = metadata;
            missing.missing = true;
            tables.push_back ({ missing, nullptr, 0 });
        }

        registry.registerWavetable (makeEntry (metadata, false));
        return 0;
    }

    // The table is passed as a shared copy because the record below still needs it.
    const auto index = registry.registerWavetableWithSet (makeEntry (metadata, true), table);

    // The registry gave no slot, so neither the list nor the map is touched and a missing record
    // stays as it was.
    if (index < 1)
        return 0;

    GeneratedWavetable record { metadata, std::move (table), index };
    record.metadata.missing = false;

    // A missing record of the same id is replaced where it stands, which keeps one record per id
    // and the order of the saved list.
    const auto old = std::find_if (tables.begin(), tables.end(), [&] (const auto& t) { return t.metadata.generatedId == id; });

    if (old != tables.end())
        *old = std::move (record);
    else
        tables.push_back (std::move (record));

    // Set only for loaded tables; findIndex relies on this to answer 0 for a missing one.
    indexById.set (id, index);
    return index;
}

std::shared_ptr<WavetableSet> GeneratedWavetableLibrary::loadTable (GeneratedWavetableMetadata& metadata) const
{
    const auto path = resolveGeneratedWavetableFile (metadata, contentRoot);

    // An empty path means the record leads to no usable file, which callers treat like a file that
    // fails to load.
    if (path.isEmpty())
        return nullptr;

    auto set = std::make_shared<WavetableSet>();

    if (! set->loadFromWavFile (juce::File (path)))
        return nullptr;

    set->name = metadata.displayName.toStdString();
    set->sourcePath = path;
    set->factoryContent = false;
    return set;
}

void GeneratedWavetableLibrary::scanGeneratedWavetables()
{
    const auto root = getGeneratedRoot();

    if (! root.isDirectory())
        return;

    // Links are not followed: a link in the root could lead the walk anywhere.
    for (const auto& file : root.findChildFiles (juce::File::findFiles, true, "metadata.json", juce::File::FollowSymlinks::no))
    {
        auto metadata = readGeneratedWavetableMetadataFile (file);

        if (! metadata)
            continue;

        // A metadata file without an id takes the name of its folder. This comes before the hash
        // test, so a folder name that is no content hash is still turned away.
        if (metadata->generatedId.isEmpty())
            metadata->generatedId = file.getParentDirectory().getFileName();

        if (metadata->displayName.isEmpty())
            metadata->displayName = metadata->generatedId;

        // Registration would refuse the id as well; testing it here avoids reading the WAV file
        // for nothing.
        if (! ORVANE::Sampling::isContentHashText (metadata->generatedId))
            continue;

        auto table = loadTable (*metadata);

        if (table == nullptr)
        {
            metadata->missing = true;
            registerGeneratedWavetable (*metadata, nullptr);
            continue;
        }

        // A restore compares the saved frame count with the file's, so it must not stay at 0. With
        // no count in the metadata and 64 frames in the file, 64 is saved and matches next time.
        if (metadata->frameCount <= 0)
            metadata->frameCount = table->getNumFrames();

        if (metadata->frameSize <= 0)
            metadata->frameSize = WavetableSet::frameSize;

        registerGeneratedWavetable (*metadata, std::move (table));
    }
}

//==============================================================================
void GeneratedWavetableLibrary::setOscillatorGeneratedAssignment (int oscillator, const juce::String& generatedId, bool assigned)
{
    // The arrays have three elements and leave element 0 unused, so oscillator numbers 1 and 2
    // index them directly.
    if (isOscillator (oscillator))
        assignedIds[(size_t) oscillator] = assigned ? generatedId : juce::String();
}

void GeneratedWavetableLibrary::clearOscillatorGeneratedAssignment (int oscillator)
{
    if (! isOscillator (oscillator) || assignedIds[(size_t) oscillator].isEmpty())
        return;

    // Cleared before the state is written, because the writer reads the assignments from this
    // array.
    assignedIds[(size_t) oscillator].clear();
    writeGeneratedWavetablesState();

    if (callbacks.sendChangeMessage)
        callbacks.sendChangeMessage();
}

void GeneratedWavetableLibrary::assignSelectedTable (int oscillator, int index)
{
    if (! isOscillator (oscillator))
        return;

    // Missing records carry index 0, so they are left out explicitly; otherwise a selection of
    // index 0 could match one of them.
    const auto match = std::find_if (tables.begin(), tables.end(),
                                     [index] (const auto& t) { return ! t.metadata.missing && t.tableIndex == index; });

    setOscillatorGeneratedAssignment (oscillator, match != tables.end() ? match->metadata.generatedId : juce::String(),
                                      match != tables.end());
    writeGeneratedWavetablesState();
}

juce::String GeneratedWavetableLibrary::getAssignedId (int oscillator) const
{
    return isOscillator (oscillator) ? assignedIds[(size_t) oscillator] : juce::String();
}

SampleToWavetableStatus GeneratedWavetableLibrary::getStatus (int oscillator) const
{
    return isOscillator (oscillator) ? statuses[(size_t) oscillator] : SampleToWavetableStatus {};
}

// Hands out the stored record itself for changing, unlike getStatus, which returns a copy. Callers
// must allow for null when the number is not 1 or 2.
SampleToWavetableStatus* GeneratedWavetableLibrary::statusFor (int oscillator) noexcept
{
    return isOscillator (oscillator) ? &statuses[(size_t) oscillator] : nullptr;
}

//==============================================================================
void GeneratedWavetableLibrary::writeGeneratedWavetablesState()
{
    auto& state = parameters.state;
    // The old child goes first so that the state holds a single one. No undo manager is passed, so
    // the rewrite adds no undo step of its own.
    state.removeChild (state.getChildWithName (stateType), nullptr);

    juce::ValueTree child (stateType);
    child.setProperty (schemaVersionProperty, 1, nullptr);

    // Missing tables are written too, which keeps their metadata for a time when the file is back.
    for (const auto& table : tables)
        if (table.metadata.generatedId.isNotEmpty())
            child.appendChild (table.metadata.toValueTree (tableType), nullptr);

    for (int oscillator = 1; oscillator <= 2; ++oscillator)
    {
        const auto& id = assignedIds[(size_t) oscillator];

        if (id.isEmpty())
            continue;

        juce::ValueTree assignment (assignmentType);
        assignment.setProperty (oscProperty, oscillator, nullptr);
        assignment.setProperty (generatedIdProperty, id, nullptr);
        assignment.setProperty (assignedProperty, true, nullptr);
        child.appendChild (assignment, nullptr);
    }

    if (child.getNumChildren() > 0)
        state.appendChild (child, nullptr);
}

// A parameter that does not exist does not count against the oscillator. Engine 1 with forge mode
// 0 is active; engine 1 with forge mode 1 is not.
bool GeneratedWavetableLibrary::isOscillatorActive (int oscillator) const
{
    const auto* engine = parameters.getRawParameterValue (oscillatorId (oscillator, "_ENGINE_TYPE"));
    const auto* forge = parameters.getRawParameterValue ("osc" + juce::String (oscillator) + "_forge_mode");
    return (engine == nullptr || (int) engine->load() == wavetableEngine) && (forge == nullptr || forge->load() <= 0.5f);
}

void GeneratedWavetableLibrary::restoreGeneratedWavetables()
{
    // Done before the state is looked at, so a state without the child leaves both oscillators
    // unassigned.
    for (auto& id : assignedIds)
        id.clear();

    const auto child = parameters.state.getChildWithName (stateType);

    if (! child.isValid())
        return;

    // Assignments are only collected during the walk and applied after it, since an item may name
    // a table that comes later in the child.
    std::array<juce::String, 3> inHand;

    for (const auto& item : child)
    {
        if (item.hasType (tableType))
        {
            auto metadata = GeneratedWavetableMetadata::fromValueTree (item);

            // Tables that are already loaded are kept and not read from disk again. A missing one
            // is not in the map, so each restore tries its file anew.
            if (! ORVANE::Sampling::isContentHashText (metadata.generatedId) || indexById.contains (metadata.generatedId))
                continue;

            auto table = loadTable (metadata);

            // A file that now holds another number of frames is not the table the state meant.
            if (table != nullptr && table->getNumFrames() == metadata.frameCount)
            {
                registerGeneratedWavetable (metadata, std::move (table));
            }
            else
            {
                metadata.missing = true;
                registerGeneratedWavetable (metadata, nullptr);
            }
        }
        else if (item.hasType (assignmentType))
        {
            const auto oscillator = (int) item.getProperty (oscProperty, 0);

            if (isOscillator (oscillator) && (bool) item.getProperty (assignedProperty, false))
                inHand[(size_t) oscillator] = item.getProperty (generatedIdProperty, juce::String()).toString();
        }
    }

    for (int oscillator = 1; oscillator <= 2; ++oscillator)
    {
        const auto& id = inHand[(size_t) oscillator];
        // The id is kept even if its table turns out to be missing, so the next save still names
        // it.
        assignedIds[(size_t) oscillator] = id;

        if (id.isEmpty())
            continue;

        auto index = findIndex (id);
        const auto active = isOscillatorActive (oscillator);

        if (index < 1)
        {
            auto& status = statuses[(size_t) oscillator];
            status.state = SampleToWavetableStatus::missingTable;
            status.message = active ? missingActiveText : missingInactiveText;
            status.generatedId = id;
            // Slot 1 is the fallback the status message speaks of.
            index = 1;
        }

        // An inactive oscillator keeps its table parameter unchanged; only its assignment is
        // restored.
        if (active)
            orvane::params::setParameterPlainValueClamped (parameters, oscillatorId (oscillator, "_WT_TABLE"), (float) index);
    }

    // Called once, after both table parameters have their final values.
    if (callbacks.publishOscillatorWavetables)
        callbacks.publishOscillatorWavetables();
}
