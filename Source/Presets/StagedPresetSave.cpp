/*
 * Saves a state tree so that the target is replaced only after a staged copy beside it has been
 * written, read back and validated. The tree itself is validated before anything touches the disk,
 * and the target is read and validated once more after the replacement. The stages hand back a
 * message, empty on success, which the public function turns into its result and the caller's
 * error text. An optional observer is called before each step.
 */
#include "StagedPresetSave.h"

#include "Platform/FileAccess.h"
#include "PresetStateFile.h"

namespace orvane
{

namespace
{
    // With a pause before each attempt but the first, a replacement that keeps failing blocks the
    // calling thread for about 400 ms.
    constexpr int replaceAttempts = 5;
    constexpr int replaceRetryDelayMs = 100;

    // Staying in the target's folder lets the replacement be a rename within one volume. The
    // random hex part keeps two saves of one preset apart, as in Bass.orvpreset.1a2b3c4d.staged.
    juce::File makeStagedFileFor (const juce::File& target)
    {
        const auto name = target.getFileName() + "." + juce::String::toHexString (juce::Random::getSystemRandom().nextInt());
        return target.getParentDirectory().getNonexistentChildFile (name, ".staged", false);
    }

    // The XML is built in memory first, so the file is written in a single call.
    bool writeXml (const juce::XmlElement& xml, const juce::File& file)
    {
        juce::MemoryOutputStream text;
        xml.writeTo (text, juce::XmlElement::TextFormat());
        return platform::writeWholeFile (file, text.getData(), text.getDataSize());
    }

    bool replaceTarget (const juce::File& staged, const juce::File& target)
    {
        // Trying again makes no sense once the staged file is gone, so the loop also ends then.
        for (int attempt = 0; attempt < replaceAttempts && staged.existsAsFile(); ++attempt)
        {
            if (attempt > 0)
                juce::Thread::sleep (replaceRetryDelayMs);

            // One rename on this platform, whether or not the target exists.
            if (staged.replaceFileIn (target))
                return true;
        }

        return false;
    }

    /** Runs the stages; the caller owns the staged file's removal. */
    juce::String saveThroughStagedFile (const juce::File& target, const juce::ValueTree& state, const juce::File& staged,
                                        const StagedSaveObserver& beforeStep)
    {
        // The observer is optional, and calling an empty std::function would throw.
        const auto step = [&] (StagedSaveStep s)
        {
            if (beforeStep)
                beforeStep (s, staged);
        };

        const auto xml = state.createXml();

        if (xml == nullptr)
            return "Preset state could not be serialized to XML.";

        const auto folder = target.getParentDirectory();

        // The staged file lives in this folder, so it has to exist before the first write; missing
        // parent folders are created too.
        if (folder == juce::File() || ! folder.exists())
            if (const auto created = folder.createDirectory(); created.failed())
                return "Could not create preset directory: " + created.getErrorMessage();

        step (StagedSaveStep::writeStaged);

        if (! writeXml (*xml, staged))
            return "Could not write staged preset state.";

        step (StagedSaveStep::readStaged);
        // Uses the same reader that loads presets, so a state that serializes beyond its size or
        // nesting limits fails here, with the target still untouched.
        const auto stagedTree = readPresetStateFile (staged);

        if (! stagedTree.isValid())
            return "Staged preset did not parse after serialization.";


        if (const auto check = validatePresetState (stagedTree); ! check.isValid())
            return "Staged preset failed disk round-trip validation: " + check.message;

        step (StagedSaveStep::replaceTarget);

        // The last step that can fail with the old target in place. Errors after it are reported
        // with the new content already there.
        if (! replaceTarget (staged, target))
            return "Could not atomically replace the preset state file.";

        step (StagedSaveStep::readCommitted);
        const auto committedTree = readPresetStateFile (target);

        if (! committedTree.isValid())
            return "Committed preset could not be parsed from disk.";


        if (const auto check = validatePresetState (committedTree); ! check.isValid())
            return "Committed preset failed validation: " + check.message;

        return {};
    }
} // namespace

bool writePresetStateAtomically (const juce::File& target, const juce::ValueTree& state, juce::String* error,
                                 const StagedSaveObserver& beforeStep)
{
    // Returns false so that each failing check can store its message and leave in one statement; a
    // null error pointer just drops the text.
    const auto fail = [error] (const juce::String& message)
    {
        if (error != nullptr)
            *error = message;

        return false;
    };

    // Cleared up front, so a message from an earlier call does not remain after a successful save.
    if (error != nullptr)
        error->clear();

    if (target == juce::File())
        return fail ("Preset destination path is empty.");

    if (const auto check = validatePresetState (state); ! check.isValid())
        return fail ("Preset state failed pre-save validation: " + check.message);

    // Removes the staged file (up to five attempts) on every way out, success included.
    const juce::TemporaryFile stagedFile (target, makeStagedFileFor (target));
    const auto message = saveThroughStagedFile (target, state, stagedFile.getFile(), beforeStep);

    // An empty message means success and skips fail, which would otherwise store the text and
    // return false.
    return message.isEmpty() || fail (message);
}

} // namespace orvane
