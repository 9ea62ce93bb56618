/*
 * Turns the live sound into preset files and keeps the sidecars, the index and currentPreset in
 * step with them. Both public save calls build a PresetSaveRequest, which dispatchPresetSave
 * routes to saveAsNew or overwrite before it hands the SaveResult to the callbacks. Either path
 * writes the state file first and the sidecar second, and updates currentPreset and the index only
 * when both writes succeeded. Deleting follows the same order: the state file has to go before the
 * sidecar, the current preset and the index record are touched.
 */
#include "PresetManager.h"

#include "PresetSidecar.h"
#include "StagedPresetSave.h"

// The save, overwrite, metadata and delete paths of the preset manager.

namespace
{
const juce::Identifier uiPresetNameProperty { "uiPresetName" };

/** The longest file name the file systems here take, in bytes. */
constexpr size_t maxFileNameBytes = 255;

/** What the longest file made from a preset name adds to it: the sidecar's hidden temporary
    file "." + name + ".orvpreset.meta" + "_temp" + 8 hex digits + ".json" (the staged state
    file, name + ".orvpreset." + 8 hex digits + ".staged", adds less).
*/
constexpr size_t longestNameAddition = 34;

const juce::String stateExtension { ".orvpreset" };

bool isControlCharacter (juce::juce_wchar c) noexcept
{
    // Covers the C0 controls below 0x20, DEL at 0x7f and the C1 controls from 0x80 to 0x9f.
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

int64_t nowMs()
{
    return juce::Time::currentTimeMillis();
}

/** Status 5 for a staged save that refused the state or its written form, 6 for one that
    could not write: the staged save's texts carry the difference in their words.
*/
int32_t statusForStagedSaveFailure (const juce::String& message)
{
    // The words are looked for anywhere in the text and without regard to case, so rewording a
    // staged save's message can change the status reported here. A text with none of them, such as
    // the fallback "Could not write preset state.", counts as a write failure.
    for (const auto* word : { "validation", "parse", "ValueTree" })
        if (message.containsIgnoreCase (word))
            return PresetManager::SaveResult::InvalidState;

    return PresetManager::SaveResult::WriteFailed;
}

PresetManager::SaveResult makeResult (int32_t status, const PresetManager::PresetSaveRequest& request,
                                      const juce::String& presetName, const juce::String& message)
{
    PresetManager::SaveResult result;
    result.status = status;
    result.operation = request.operation;
    result.presetName = presetName;
    result.message = message;
    return result;
}

/** Carries what the user gave a preset over to the record that replaces it: favourite mark,
    rating, usage count, creation date and, unless the new record brings tags, the tags.
*/
void keepUserFields (orvane::PresetInfo& record, const orvane::PresetInfo& replaced)
{
    record.favorite = replaced.favorite;
    record.rating = replaced.rating;
    record.usageCount = replaced.usageCount;

    // A date of zero or below means the old record has none to pass on, so the time already set in
    // the new record stays.
    if (replaced.createdUtc > 0)
        record.createdUtc = replaced.createdUtc;

    if (record.tags.allTags().isEmpty())
        record.tags = replaced.tags;
}
} // namespace

//==============================================================================
bool PresetManager::hasUserPreset (const juce::String& name) const
{
    // Trims as saveNewPreset does, so the answer is about the very file a save under this name
    // would write. A name that cannot become a file counts as not present.
    const auto file = getUserPresetFileFor (name.trim());
    return file.has_value() && file->existsAsFile();
}

// Maps a name to its file directly inside the user folder, or to nothing when the name cannot be
// one. Saving, the existence test and deleting by name share it, so they agree on the file. It
// does not trim; that is left to the callers.
std::optional<juce::File> PresetManager::getUserPresetFileFor (const juce::String& name) const
{
    const auto& folder = getUserPresetFolder();

    if (folder == juce::File() || name.isEmpty() || name == "." || name == "..")
        return std::nullopt;

    // Both separators are refused on every platform: "Bass/Sub" gives no file at all, not one in a
    // subfolder.
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '/' || c == '\\' || isControlCharacter (c))
            return std::nullopt;
    }

    // Counts UTF-8 bytes, not characters. A name may take 221 bytes, since 221 + 34 = 255; one of
    // 222 is refused here, before any file is written.
    if (name.getNumBytesAsUTF8() + longestNameAddition > maxFileNameBytes)
        return std::nullopt;

    const auto file = folder.getChildFile (name + stateExtension);

    // getChildFile resolves relative and absolute paths, so the result is tested as well: whatever
    // the name held, the file must sit directly in the folder.
    if (file.getParentDirectory() != folder)
        return std::nullopt;

    return file;
}

// Callers set the name and strip the location on the returned tree, so it has to be detached from
// the live one.
juce::ValueTree PresetManager::copyLiveStateForSave()
{
    if (processor != nullptr)
        return processor->copyStateForSave();

    return parameters.copyState();
}

//==============================================================================
void PresetManager::saveNewPreset (const juce::String& name, SaveCallback onFinished)
{
    PresetSaveRequest request;
    request.operation = PresetSaveRequest::SaveAsNew;
    // The trimming has to happen here: dispatchPresetSave tests a trimmed copy but passes the
    // request on as it is.
    request.name = name.trim();
    request.author = "User";
    request.description = "Created with ORVANE";
    dispatchPresetSave (std::move (request), std::move (onFinished));
}

void PresetManager::resavePreset (const orvane::PresetInfo& record, SaveCallback onFinished)
{
    PresetSaveRequest request;
    request.operation = PresetSaveRequest::Overwrite;
    // overwrite works from target; the name is filled in because dispatchPresetSave refuses a
    // request with a blank one.
    request.name = record.name;
    request.target = record;
    dispatchPresetSave (std::move (request), std::move (onFinished));
}

// Runs the save to its end before returning. onPresetSaved hears of successes only; after it,
// onSaveFinished and then the caller's own callback receive the result of every request, refused
// ones included.
void PresetManager::dispatchPresetSave (PresetSaveRequest request, SaveCallback onFinished)
{
    SaveResult result;

    if (request.name.trim().isEmpty())
        result = makeResult (SaveResult::EmptyName, request, request.name, "Preset name is empty.");
    else if (request.operation == PresetSaveRequest::SaveAsNew)
        result = saveAsNew (request);
    else if (request.operation == PresetSaveRequest::Overwrite)
        result = overwrite (request);
    else
        result = makeResult (SaveResult::UnknownOperation, request, request.name, "Unknown preset save operation.");

    if (result.status == SaveResult::Saved && onPresetSaved)
        onPresetSaved (result.presetName);

    if (onSaveFinished)
        onSaveFinished (result);

    if (onFinished)
        onFinished (result);
}

PresetManager::SaveResult PresetManager::saveAsNew (const PresetSaveRequest& request)
{
    const auto& folder = getUserPresetFolder();

    // createDirectory also succeeds when the folder is already there, so this makes it on the
    // first save and passes on later ones.
    if (folder == juce::File() || folder.createDirectory().failed())
        return makeResult (SaveResult::WriteFailed, request, request.name, "Could not create the user preset directory.");

    const auto file = getUserPresetFileFor (request.name);

    if (! file.has_value())
        return makeResult (SaveResult::WriteFailed, request, request.name, "Could not write preset state.");

    // A save onto an existing preset of that name replaces its sound, not what the user gave
    // the preset: its favourite mark, rating, usage count, tags and creation date stay.
    const auto replaced = file->existsAsFile() ? std::optional<orvane::PresetInfo> (orvane::readPresetSidecar (*file))
                                               : std::nullopt;

    // The file carries the new name; the live sound takes it only once the file is written.
    auto state = copyLiveStateForSave();
    state.setProperty (uiPresetNameProperty, request.name, nullptr);
    removePresetLocation (state);

    juce::String error;

    if (! orvane::writePresetStateAtomically (*file, state, &error))
    {
        // The fallback text also settles the status: it holds none of the words looked for, so a
        // failure without a message is reported as WriteFailed.
        const auto message = error.isNotEmpty() ? error : juce::String ("Could not write preset state.");
        return makeResult (statusForStagedSaveFailure (message), request, request.name, message);
    }

    parameters.state.setProperty (uiPresetNameProperty, request.name, nullptr);

    orvane::PresetInfo record;
    record.file = *file;
    record.sidecarFile = orvane::getSidecarFileFor (*file);
    record.name = request.name;
    record.author = request.author;
    record.description = request.description;
    record.tags = request.tags;
    record.source = orvane::PresetSourceType::User;
    record.createdUtc = nowMs();
    record.modifiedUtc = nowMs();

    // The old sidecar was read before any write, because writePresetSidecar below puts the new
    // record in its place. Saving over a favourite used 12 times gives a record that is still a
    // favourite with 12 uses, but has the new modification time, author and description.
    if (replaced.has_value())
        keepUserFields (record, *replaced);

    if (! orvane::writePresetSidecar (record))
        return makeResult (SaveResult::WriteFailed, request, request.name, "Could not write preset metadata.");

    index->updateRecord (*file, orvane::PresetSourceType::User, "User", true);
    currentPreset = std::move (record);
    // record was moved from in the line above, so the location is taken from currentPreset.
    writePresetLocation (parameters.state, currentPreset);

    auto result = makeResult (SaveResult::Saved, request, request.name, {});
    result.file = *file;
    return result;
}

// Writes the live sound into the file the target record names. Unlike saveAsNew it never creates a
// preset: the file must already exist, and a factory source is refused before anything is copied.
PresetManager::SaveResult PresetManager::overwrite (const PresetSaveRequest& request)
{
    const auto& target = request.target;

    if (target.source == orvane::PresetSourceType::Factory)
        return makeResult (SaveResult::NotAllowed, request, target.name, "Factory presets cannot be overwritten.");

    if (target.file == juce::File() || ! target.file.existsAsFile())
        return makeResult (SaveResult::WriteFailed, request, target.name, "Target preset file does not exist.");

    auto state = copyLiveStateForSave();
    removePresetLocation (state);
    juce::String error;

    if (! orvane::writePresetStateAtomically (target.file, state, &error))
    {
        const auto message = error.isNotEmpty() ? error : juce::String ("Could not overwrite preset state.");
        return makeResult (statusForStagedSaveFailure (message), request, target.name, message);
    }

    // Starting from a copy of the target keeps its tags, rating, author and creation date; the
    // modification time is the one field that changes.
    auto record = target;
    record.modifiedUtc = nowMs();

    if (! orvane::writePresetSidecar (record))
        return makeResult (SaveResult::WriteFailed, request, target.name, "Could not update preset metadata.");

    currentPreset = record;
    writePresetLocation (parameters.state, currentPreset);
    index->updateRecord (record.file, record.source, record.packId, true);

    auto result = makeResult (SaveResult::Saved, request, record.name, {});
    result.file = record.file;
    return result;
}

//==============================================================================
void PresetManager::updatePresetMetadata (orvane::PresetInfo record)
{
    // Rewrites the sidecar and leaves the state file alone. If the write fails, currentPreset and
    // the index keep the old metadata, matching what is on disk.
    record.modifiedUtc = nowMs();

    if (! orvane::writePresetSidecar (record))
        return;

    if (record.file.getFullPathName().equalsIgnoreCase (currentPreset.file.getFullPathName()))
        currentPreset = record;

    index->updateRecord (record.file, record.source, record.packId);
}

void PresetManager::deletePreset (const juce::String& name)
{
    // Has to come first, since the choice of file below depends on currentPreset.
    recallCurrentPresetFromState();

    juce::File stateFile, sidecar;

    // The current preset takes precedence over the user folder, so a current preset stored
    // elsewhere is the one deleted, not a user preset that shares its name.
    if (name == currentPreset.name && currentPreset.name.isNotEmpty() && currentPreset.file.existsAsFile())
    {
        // As overwrite refuses them, factory presets are never deleted.
        if (currentPreset.source == orvane::PresetSourceType::Factory)
            return;

        stateFile = currentPreset.file;
        sidecar = currentPreset.sidecarFile;
    }
    else if (const auto file = getUserPresetFileFor (name))
    {
        stateFile = *file;
        sidecar = orvane::getSidecarFileFor (*file);
    }

    // Stops unless the state file was really deleted, so a file that cannot be removed keeps its
    // sidecar and its index record.
    if (stateFile == juce::File() || ! stateFile.existsAsFile() || ! stateFile.deleteFile())
        return;

    if (sidecar != juce::File() && sidecar.existsAsFile())
        sidecar.deleteFile();

    // Deleting the current preset leaves the sound as it is; just its name and its link to the
    // file are reset.
    if (stateFile.getFullPathName().equalsIgnoreCase (currentPreset.file.getFullPathName()))
    {
        currentPreset = {};
        parameters.state.setProperty (uiPresetNameProperty, "Init", nullptr);
        removePresetLocation (parameters.state);
    }

    index->removeRecord (stateFile);
}
