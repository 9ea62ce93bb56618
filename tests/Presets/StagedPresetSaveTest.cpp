/*
 * Saves presets and checks that each save either puts the new content in place or returns false
 * with a message. The cases inspect the returned flag, the error text, what the target holds
 * afterwards and which names remain in the folder, so a leftover staged file shows up as an extra
 * name. A save passes through writeStaged, readStaged, replaceTarget and readCommitted, and calls
 * an optional observer as it reaches each of them. Tests use that observer to damage a file just
 * before the step that needs it, or to read the target in the middle of a save.
 */
#include "Presets/StagedPresetSave.h"

#include "Presets/PresetStateFile.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace
{
struct StagedPresetSaveTest : ::testing::Test
{
    // Must stay the first member: folder and target below are initialised from it in declaration
    // order.
    test::PresetSandbox box;
    juce::File folder = box.folder ("presets");
    juce::File target = folder.getChildFile ("Pad.orvpreset");

    // Reads the file again on each call, so it reports what is on disk at that moment, even in the
    // middle of a save.
    double storedCutoff() const { return test::storedParameter (readPresetStateFile (target), "FILTER1_CUTOFF"); }
};

// Appends a second FILTER1_CUTOFF to a state that already has one. The result is still a valid
// ValueTree that can be written and parsed, so it is the duplicate check that has to refuse it.
juce::ValueTree withDuplicateParameter()
{
    auto state = test::makePresetState();
    state.appendChild (juce::ValueTree ("PARAM", { { "id", "FILTER1_CUTOFF" }, { "value", 1 } }), nullptr);
    return state;
}
} // namespace

TEST_F (StagedPresetSaveTest, SavesIntoNewFoldersAndReplacesAnOldFile)
{
    const auto deepTarget = folder.getChildFile ("a/b/Pad.orvpreset");
    // Starts non-empty so that the check below shows a successful save clears the text.
    juce::String error = "stale";
    ASSERT_TRUE (writePresetStateAtomically (deepTarget, test::makePresetState (100.0f), &error));
    EXPECT_TRUE (error.isEmpty());
    EXPECT_TRUE (readPresetStateFile (deepTarget).isEquivalentTo (test::makePresetState (100.0f)));

    ASSERT_TRUE (writePresetStateAtomically (target, test::makePresetState (100.0f)));
    ASSERT_TRUE (writePresetStateAtomically (target, test::makePresetState (200.0f)));
    EXPECT_EQ (storedCutoff(), 200.0);

    const auto text = target.loadFileAsString();
    // Pins the exact declaration and its CRLF line ending.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text.substring (0, 60);
    EXPECT_EQ (test::PresetSandbox::namesIn (folder), juce::StringArray ({ "Pad.orvpreset", "a" })) << "no staged file remains";
}

TEST_F (StagedPresetSaveTest, RefusalsBeforeWritingTouchNothing)
{
    // A plain file sits where the last case needs a folder, so creating "sub" below it must fail.
    const auto blocker = folder.getChildFile ("file");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));

    struct Case { const char* what; juce::File target; juce::ValueTree state; juce::String message; };
    // Messages are matched as prefixes because the directory message goes on after its colon.
    const Case cases[] = {
        { "empty path", juce::File(), test::makePresetState(), "Preset destination path is empty." },
        { "duplicate PARAM", target, withDuplicateParameter(),
          "Preset state failed pre-save validation: Preset contains duplicate PARAM id 'FILTER1_CUTOFF'." },
        { "invalid tree", target, juce::ValueTree(), "Preset state failed pre-save validation: Preset state is not a valid ValueTree." },
        { "folder below a file", blocker.getChildFile ("sub/Pad.orvpreset"), test::makePresetState(), "Could not create preset directory: " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        juce::String message;
        EXPECT_FALSE (writePresetStateAtomically (c.target, c.state, &message));
        EXPECT_TRUE (message.startsWith (c.message)) << message;
        EXPECT_FALSE (writePresetStateAtomically (c.target, c.state)) << "the same without an error text";
        // The target does not exist before these cases, so a name besides the blocker would mean
        // that a refused save had written something.
        EXPECT_EQ (test::PresetSandbox::namesIn (folder), juce::StringArray ({ "file" }));
    }
}

TEST_F (StagedPresetSaveTest, AnyStageThatFailsLeavesThePreviousFileAndNoStagedFile)
{
    ASSERT_TRUE (writePresetStateAtomically (target, test::makePresetState (111.0f)));

    // The text stops inside a tag, so parsing fails. The invalidate helper below writes a file
    // that parses but does not pass validation, which reaches the other error branch.
    const auto corrupt = [] (const juce::File& f) { f.replaceWithText ("<PARAMS_V2><PARAM"); };
    const auto invalidate = [] (const juce::File& f) { test::writeStateFile (f, withDuplicateParameter()); };

    struct Case
    {
        // The observer call at which interfere runs. It comes before the step's own work: at
        // readStaged the staged file is already written and about to be read.
        StagedSaveStep step;
        std::function<void (const juce::File& staged, const juce::File& target)> interfere;
        juce::String message;
        // NaN stands for a target that cannot be read back. After invalidate on the committed file
        // the value is 1000, the default of makePresetState, which differs from both the old 111
        // and the new 999.
        double cutoffAfter;   // what the target holds afterwards
    };

    // The first case blocks the write by putting a directory at the staged path; the replaceTarget
    // case deletes the staged file so that there is nothing to rename. Interference before the
    // rename must leave 111 in the target.
    const Case cases[] = {
        { StagedSaveStep::writeStaged, [] (auto& staged, auto&) { staged.createDirectory(); },
          "Could not write staged preset state.", 111.0 },
        { StagedSaveStep::readStaged, [&] (auto& staged, auto&) { corrupt (staged); },
          "Staged preset did not parse after serialization.", 111.0 },
        { StagedSaveStep::readStaged, [&] (auto& staged, auto&) { invalidate (staged); },
          "Staged preset failed disk round-trip validation: Preset contains duplicate PARAM id 'FILTER1_CUTOFF'.", 111.0 },
        { StagedSaveStep::replaceTarget, [] (auto& staged, auto&) { staged.deleteFile(); },
          "Could not atomically replace the preset state file.", 111.0 },
        // Past the rename the new content is in place; the save still reports what it found.
        { StagedSaveStep::readCommitted, [&] (auto&, auto& t) { corrupt (t); },
          "Committed preset could not be parsed from disk.", std::numeric_limits<double>::quiet_NaN() },
        { StagedSaveStep::readCommitted, [&] (auto&, auto& t) { invalidate (t); },
          "Committed preset failed validation: Preset contains duplicate PARAM id 'FILTER1_CUTOFF'.", 1000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        // Restores the target, because a readCommitted case leaves it damaged for the one that
        // follows.
        ASSERT_TRUE (writePresetStateAtomically (target, test::makePresetState (111.0f)));

        juce::String error;
        const auto observer = [&] (StagedSaveStep step, const juce::File& staged)
        {
            EXPECT_EQ (staged.getParentDirectory(), folder);
            EXPECT_FALSE (staged.hasFileExtension (".orvpreset")) << "a staged file left by a crash is never listed";

            if (step == c.step)
                c.interfere (staged, target);
        };

        EXPECT_FALSE (writePresetStateAtomically (target, test::makePresetState (999.0f), &error, observer));
        EXPECT_EQ (error, c.message);

        // NaN compares unequal even to itself, so this outcome needs its own branch.
        if (std::isnan (c.cutoffAfter))
        {
            EXPECT_FALSE (readPresetStateFile (target).isValid());
        }
        else
        {
            EXPECT_EQ (storedCutoff(), c.cutoffAfter);
        }

        // Holds for the writeStaged case too, where the leftover to be removed is a directory.
        EXPECT_EQ (test::PresetSandbox::namesIn (folder), juce::StringArray ({ "Pad.orvpreset" }));
    }
}

TEST_F (StagedPresetSaveTest, AReplacementThatKeepsFailingGivesUpAndKeepsTheTarget)
{
    // A folder with content cannot be replaced by a file: every attempt fails.
    ASSERT_TRUE (target.createDirectory().wasOk());
    ASSERT_TRUE (target.getChildFile ("keep").replaceWithText ("x"));

    juce::String error;
    EXPECT_FALSE (writePresetStateAtomically (target, test::makePresetState(), &error));
    EXPECT_EQ (error, "Could not atomically replace the preset state file.");
    EXPECT_TRUE (target.getChildFile ("keep").existsAsFile());
    EXPECT_EQ (test::PresetSandbox::namesIn (folder), juce::StringArray ({ "Pad.orvpreset" }));
}

TEST_F (StagedPresetSaveTest, AReaderDuringTheSaveSeesAWholeOldOrNewFile)
{
    ASSERT_TRUE (writePresetStateAtomically (target, test::makePresetState (111.0f)));
    std::vector<double> seen;

    const auto observer = [&] (StagedSaveStep step, const juce::File&)
    {
        // Skips the first step, which leaves one reading before each of readStaged, replaceTarget
        // and readCommitted.
        if (step != StagedSaveStep::writeStaged)
            seen.push_back (storedCutoff());
    };

    ASSERT_TRUE (writePresetStateAtomically (target, test::makePresetState (222.0f), nullptr, observer));
    // The rename lies between the second and third readings, so the value changes there in one go.
    EXPECT_EQ (seen, (std::vector<double> { 111.0, 111.0, 222.0 }));
}
