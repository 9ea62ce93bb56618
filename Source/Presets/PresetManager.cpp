/*
 * Loads preset files into the live processor state and keeps track of which preset that state came
 * from. A load runs from file to validated tree, then under a lease through the processor's
 * restore, and ends by writing the preset's name and location into the live state. Those
 * properties are what the recall later reads to find the record again, through the shared index or
 * the user folder. The constructor only obtains the index; startIndex must follow before its
 * changes arrive here.
 */
#include "PresetManager.h"

#include "Platform/Folders.h"
#include "PresetSidecar.h"
#include "PresetStateFile.h"

namespace
{
// Name, path, source and pack together identify a preset in the live state. The last three are
// written and removed as a group; the name is handled separately and also serves for display.
const juce::Identifier uiPresetNameProperty { "uiPresetName" };
const juce::Identifier uiPresetFileProperty { "uiPresetFile" };
const juce::Identifier uiPresetSourceProperty { "uiPresetSource" };
const juce::Identifier uiPresetPackProperty { "uiPresetPack" };

bool isSameFile (const juce::File& a, const juce::File& b)
{
    // Paths that differ only in letter case count as the same file.
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}
} // namespace

//==============================================================================
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterState, std::unique_ptr<ProcessorAccess> processorAccess)
    : parameters (parameterState), processor (std::move (processorAccess))
{
    // Without a shared data folder no folder is formed at all (an empty base would put them
    // at the file-system root): the index finds nothing and saves report the missing folder.
    const auto product = orvane::platform::getCommonProductDataFolder();
    juce::File factoryFolder, userFolder, cacheFolder;
    juce::Array<juce::File> packs;

    if (product != juce::File())
    {
        factoryFolder = product.getChildFile ("FactoryPresets");
        userFolder = product.getChildFile ("Presets");
        cacheFolder = product.getChildFile ("PresetIndexCache");
        const auto packsFolder = product.getChildFile ("Packs");

        if (! userFolder.exists())
            userFolder.createDirectory();

        // Only direct subfolders become packs, symbolic links are not followed, and the list is
        // taken once, at construction.
        if (packsFolder.isDirectory())
            packs = packsFolder.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no);
    }

    index = orvane::PresetIndex::getShared (factoryFolder, userFolder, packs, cacheFolder);
}

void PresetManager::startIndex()
{
    // Listening begins before the scan does, so no change the scan reports is missed.
    index->addListener (this);

    if (! index->hasStartedFullScan())
        index->startFullScan();
}

PresetManager::~PresetManager()
{
    // Other managers may keep the shared index alive after this one is gone, so it must not go on
    // holding this listener.
    index->removeListener (this);
}

//==============================================================================
void PresetManager::presetRecordsChanged()
{
    // The index may just have listed a preset that an earlier recall could not find, so the recall
    // is tried again before listeners are told.
    recallCurrentPresetFromState();
    sendChangeMessage();
}

void PresetManager::handleProcessorStateChanged()
{
    recallCurrentPresetFromState();
    sendChangeMessage();
}

const orvane::PresetInfo& PresetManager::getCurrentPreset()
{
    // Reading can therefore change currentPreset, and the returned reference shows whatever a
    // later load or recall puts there.
    recallCurrentPresetFromState();
    return currentPreset;
}

void PresetManager::writePresetLocation (juce::ValueTree& state, const orvane::PresetInfo& record)
{
    if (record.file == juce::File())
    {
        // Leaving the old properties would make the state point to the previous preset's file.
        removePresetLocation (state);
        return;
    }

    state.setProperty (uiPresetFileProperty, record.file.getFullPathName(), nullptr);
    state.setProperty (uiPresetSourceProperty, orvane::presetSourceToString (record.source), nullptr);
    state.setProperty (uiPresetPackProperty, record.packId, nullptr);
}

void PresetManager::removePresetLocation (juce::ValueTree& state)
{
    for (const auto& id : { uiPresetFileProperty, uiPresetSourceProperty, uiPresetPackProperty })
        state.removeProperty (id, nullptr);
}

// Works through ever costlier checks, from properties to file system to index to sidecar. Each
// early return leaves currentPreset as it was, so a failed recall keeps the former record.
void PresetManager::recallCurrentPresetFromState()
{
    const auto& state = parameters.state;
    const auto path = state.getProperty (uiPresetFileProperty).toString();

    // juce::File expects an absolute path, so a relative one is turned away before the object is
    // formed.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    const juce::File file (path);

    // The usual case on repeated calls: the record in memory already belongs to this path, and
    // neither disk nor index is touched.
    if (isSameFile (file, currentPreset.file))
        return;

    // The identity: the same file, source, pack and name as when the state was stored.
    const auto name = state.getProperty (uiPresetNameProperty).toString();
    // A missing or unknown source text reads as User.
    const auto source = orvane::presetSourceFromString (state.getProperty (uiPresetSourceProperty).toString());
    const auto packId = state.getProperty (uiPresetPackProperty).toString();

    if (name.isEmpty() || ! file.existsAsFile())
        return;

    const auto matches = [&] (const orvane::PresetInfo& r) {
        return isSameFile (r.file, file) && r.name == name && r.source == source && r.packId == packId;
    };

    for (const auto& record : index->getPresets())
    {
        if (matches (record))
        {
            currentPreset = record;
            return;
        }
    }

    // Before the index has listed it, a user preset is known from its own files: the file the
    // user folder holds for that name.
    const auto userFile = getUserPresetFileFor (name);

    // The path must be exactly where the user folder keeps that name; a state naming a file
    // elsewhere has to wait for the index.
    if (source != orvane::PresetSourceType::User || ! userFile.has_value() || ! isSameFile (*userFile, file))
        return;

    // The sidecar supplies the descriptive data; the identity fields are then set from the state,
    // which decides which preset this is.
    auto record = orvane::readPresetSidecar (file);
    record.file = file;
    record.sidecarFile = orvane::getSidecarFileFor (file);
    record.name = name;
    record.source = source;
    record.packId = packId;

    if (matches (record))
        currentPreset = std::move (record);
}

juce::String PresetManager::getCurrentPresetName() const
{
    // The stored name comes first because it is available even when no record could be recalled
    // for the state.
    if (const auto stored = parameters.state.getProperty (uiPresetNameProperty).toString(); stored.isNotEmpty())
        return stored;

    if (currentPreset.name.isNotEmpty())
        return currentPreset.name;

    return "Init";
}

void PresetManager::storeCompareSlot (orvane::ABSlot slot, const juce::ValueTree& state, const juce::String& presetName)
{
    auto& target = compareSlots[(size_t) slot];
    // A ValueTree is a handle to shared data; without the deep copy the slot would follow later
    // edits of the live state.
    target.state = state.createCopy();
    target.presetName = presetName;
}

void PresetManager::resetBrowseQuery()
{
    browseQueryActive = false;
    browseQuery = {};
    browsePackId.clear();
}

bool PresetManager::isPresetLoadable (const orvane::PresetInfo& record) const
{
    return record.isLoadable();
}

bool PresetManager::isPresetRecordLoadable (const orvane::PresetInfo& record) const
{
    return record.isLoadable();
}

//==============================================================================
juce::Identifier PresetManager::getMacroLabelProperty (int macro)
{
    // Macros count from 1: macro 3 has the property "MACRO3_LABEL" and the default text "MACRO 3".
    return "MACRO" + juce::String (macro) + "_LABEL";
}

juce::String PresetManager::getDefaultMacroLabel (int macro)
{
    return "MACRO " + juce::String (macro);
}

void PresetManager::keepWayBack (const UndoSnapshot& before)
{
    // Equal hashes mean the failed load changed nothing, and no empty undo step is added.
    if (processor->captureUndoSnapshot().md5 != before.md5)
        processor->pushUndoSnapshot (before);
}

// Returns false in every case, so a caller can record the message and leave in one statement.
bool PresetManager::failLoad (const juce::String& message, juce::String* error)
{
    lastError = message;

    if (error != nullptr)
        *error = message;

    return false;
}

bool PresetManager::loadPreset (const orvane::PresetInfo& record, orvane::ABSlot slot, juce::String* error)
{
    if (! record.isLoadable())
        return failLoad ("The selected preset file is missing or invalid.", error);

    const auto tree = orvane::readPresetStateFile (record.file);

    if (! tree.isValid())
    {
        index->setValidation (record.file, orvane::PresetValidationStatus::Unreadable, "Preset XML could not be parsed.");
        return failLoad ("The selected preset file could not be loaded.", error);
    }

    // The scan checks only what needs no tree; nothing is loaded before the whole check.
    if (const auto check = orvane::validatePresetState (tree); ! check.isValid())
    {
        index->setValidation (record.file, orvane::PresetValidationStatus::Invalid, check.message);

        // A state of another kind is what the restore itself refuses at its binary conversion:
        // the user reads that stage's words, the log keeps the validator's.
        if (check.code == orvane::PresetStateValidation::wrongRootCode)
        {
            DBG ("Preset load refused: " << check.message);
            return failLoad (describePresetLoadFailure (RestoreStage::BinaryStateConversion, getStateConversionFailureText()), error);
        }

        return failLoad (check.message, error);
    }

    // This judges the file, not the load: a lease or restore failure further down leaves the
    // record marked Valid.
    index->setValidation (record.file, orvane::PresetValidationStatus::Valid, {});

    lastError.clear();

    if (error != nullptr)
        error->clear();

    const auto noAuthority = "Preset load could not acquire state authority.";
    const auto superseded = "Preset load superseded by newer session state.";

    if (processor == nullptr)
        return failLoad (noAuthority, error);

    const auto lease = processor->acquireLease (StateLeaseReason::PresetLoad, leaseWaitMs);

    if (lease.isEmpty())
        return failLoad (noAuthority, error);

    // Taken once the lease is held and before the restore, so it holds the very sound the restore
    // replaces.
    const auto before = processor->capturePresetLoadUndoSnapshot();

    juce::MemoryBlock state;

    // The restore takes JUCE's binary wrapping of the XML. If no XML is produced, it receives an
    // empty block.
    if (const auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, state);

    const bool restored = processor->restoreStateUnderLease (state, lease);

    // A lost lease means newer session state has taken over, so the message says superseded,
    // whatever the restore returned, and no undo step is made. Only a failure under a current
    // lease reports the restore's own stage.
    if (! restored || ! processor->isLeaseCurrent (lease))
    {
        juce::String message = superseded;

        if (! restored && processor->isLeaseCurrent (lease))
        {
            const auto status = processor->getRestoreStatus();
            message = describePresetLoadFailure (status.stage, status.message);

            // A restore can fail after it replaced part of the sound: the way back stays.
            keepWayBack (before);
        }

        processor->releaseLease (lease);
        return failLoad (message, error);
    }

    // Fetched after the restore, this handle shares the live tree, so the writes below change the
    // live state itself.
    auto live = parameters.state;

    for (int n = 1; n <= numMacros; ++n)
        if (! live.hasProperty (getMacroLabelProperty (n)))
            live.setProperty (getMacroLabelProperty (n), getDefaultMacroLabel (n), nullptr);

    live.setProperty (uiPresetNameProperty, record.name, nullptr);

    // When it returns true the lease has already been released, so the caller must only report and
    // return.
    const auto stopIfSuperseded = [&]
    {
        if (processor->isLeaseCurrent (lease))
            return false;

        processor->releaseLease (lease);
        return true;
    };

    // Checked before the location, compare slot and current record are touched, so a load
    // superseded by now leaves all three alone.
    if (stopIfSuperseded())
        return failLoad (superseded, error);

    // Where the preset lies goes with the record the manager keeps, so a restore finds it again.
    writePresetLocation (live, record);
    // The name, macro labels and location are already in the tree, so the slot's copy includes
    // them.
    storeCompareSlot (slot, parameters.copyState(), record.name);
    activeCompareSlot = slot;
    currentPreset = record;

    if (stopIfSuperseded())
        return failLoad (superseded, error);

    // The undo step is pushed while the lease is still held; the change message is asynchronous,
    // so listeners run after this method.
    processor->pushUndoSnapshot (before);
    sendChangeMessage();
    processor->releaseLease (lease);
    return true;
}
