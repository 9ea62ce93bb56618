/*
 * Checks that processors in one process work on a single settings object, and that its values
 * reach the file at once, through a timer, after a failed save and alongside other copies of the
 * same file. The tests start from emptied settings, change them through a processor or directly,
 * and compare memory with a fresh read of the file. Work that ends on another thread or in a
 * message callback is awaited by pumping messages. Where a test reads the file without pumping
 * first, the value must already have been written by the call before it.
 */
#include "Processor/State/GlobalSettingsFile.h"

#include "Genesis/Telemetry/IntentDatalogWriter.h"
#include "Platform/Folders.h"
#include "Processor/CopperWrenAudioProcessor.h"

#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace
{
using orvane::test::pumpMessagesUntil;

/** What is on disk right now, read by a second, read-only properties object. */
juce::var readFromDisk (const juce::String& key)
{
    // A new object parses the file on each call, so a value that so far exists only in the memory
    // of the shared settings can't pass for a saved one.
    auto options = makeGlobalSettingsOptions();
    options.doNotSave = true;
    juce::PropertiesFile onDisk (getGlobalSettingsFile()->getFile(), options);
    // The marker tells a missing key from one stored with an empty text.
    return onDisk.getValue (key, "<absent>");
}

// Broadcasts may be merged into one callback, so a test can ask for a count above zero but not for
// an exact number.
struct ChangeCounter final : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

/** Leaves the shared settings as a fresh profile would have them. */
struct SettingsFixture : ::testing::Test
{
    void SetUp() override
    {
        auto* settings = getGlobalSettingsFile();
        // Emptying the object changes memory only. The save after it empties the file too, which
        // readFromDisk would otherwise still find filled with the previous test's keys.
        settings->clear();
        settings->saveIfNeeded();
    }

    // The settings object outlives a test, so the same reset runs afterwards to keep stored values
    // such as a withdrawn consent from later tests in the program.
    void TearDown() override { SetUp(); }
};
} // namespace

TEST_F (SettingsFixture, LivesInThePerUserFolderAndReadsConsentAsGivenWhenAbsent)
{
    auto* settings = getGlobalSettingsFile();
    const auto expected = orvane::platform::getUserApplicationDataFolder().getChildFile ("Orvane").getChildFile ("ORVANE.ui");

    EXPECT_EQ (settings->getFile(), expected);
    EXPECT_TRUE (settings->getFile().isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)))
        << "tests must stay inside the sandboxed home";
    EXPECT_EQ (getGlobalSettingsFile(), settings) << "created once, never replaced";

    // SetUp has removed the consent key, so both the processor's answer and its submitter's show
    // the default and not a stored choice.
    CopperWrenAudioProcessor processor;
    EXPECT_TRUE (processor.isGenesisParticipationEnabled());
    EXPECT_TRUE (processor.getGenesis().getSubmitter().isParticipationEnabled());
}

TEST_F (SettingsFixture, TwoProcessorsShareOneFileAndWithdrawnConsentIsSavedAtOnce)
{
    // A session file waiting in the datasets folder (a line no upload counts).
    const auto datasets = orvane::intent::getIntentDatasetsFolder();
    ASSERT_TRUE (datasets.createDirectory());
    // The random part of the name keeps the file apart from those of earlier runs, since the check
    // below finds it by name in any archive folder.
    const auto session = datasets.getChildFile ("intent_session_20260101_100000_" + juce::Uuid().toString().substring (0, 8) + ".jsonl");
    ASSERT_TRUE (session.replaceWithText ("{\"event\": \"restore\", \"seq\": 1}\r\n"));

    CopperWrenAudioProcessor first, second;
    ChangeCounter changes;
    first.addChangeListener (&changes);

    first.setGenesisParticipationEnabled (false);

    // Nobody told the second processor: it sees the change because both read the same settings
    // object.
    EXPECT_FALSE (second.isGenesisParticipationEnabled());
    // No messages have been pumped since the change, so a save timer can't have run yet and the
    // value must come from the setter's own save.
    EXPECT_EQ (readFromDisk (genesisParticipationKey).toString(), "0") << "written without waiting for the timer";
    EXPECT_FALSE (first.getGenesis().getSubmitter().isParticipationEnabled());
    // True only once the session file is in an archive folder and gone from its old place, so a
    // mere copy doesn't count. The folders are matched by prefix because their full names aren't
    // known here.
    const auto quarantined = [&]
    {
        for (const auto& archive : datasets.findChildFiles (juce::File::findDirectories, false, "disabled_archive_*"))
            if (archive.getChildFile (session.getFileName()).existsAsFile())
                return ! session.exists();

        return false;
    };
    EXPECT_TRUE (pumpMessagesUntil (quarantined))
        << "the submitter's thread quarantines what was not delivered";

    CopperWrenAudioProcessor third;
    EXPECT_FALSE (third.getGenesis().getSubmitter().isParticipationEnabled()) << "a new instance starts with the stored consent";

    EXPECT_TRUE (pumpMessagesUntil ([&] { return changes.count > 0; })) << "open editors hear of the change";
    // The counter is declared after the processor and so destroyed before it; left registered, it
    // would be a dangling listener.
    first.removeChangeListener (&changes);

    first.setGenesisParticipationEnabled (true);
    EXPECT_TRUE (third.isGenesisParticipationEnabled());
    EXPECT_EQ (readFromDisk (genesisParticipationKey).toString(), "1");
}

TEST_F (SettingsFixture, ChangesReachTheDiskThroughTheSaveTimer)
{
    getGlobalSettingsFile()->setValue ("skin", "Graphite");

    // Pumping lets the timer fire, and each poll reads the file anew until the value shows up.
    EXPECT_TRUE (pumpMessagesUntil ([] { return readFromDisk ("skin").toString() == "Graphite"; }));
    EXPECT_FALSE (getGlobalSettingsFile()->needsToBeSaved());
}

TEST_F (SettingsFixture, FailedSaveKeepsTheValueAndIsRetriedOnTheNextChange)
{
    auto* settings = getGlobalSettingsFile();
    const auto folder = settings->getFile().getParentDirectory();

    // A plain file where the folder should be makes every save fail, even for root.
    ASSERT_TRUE (folder.deleteRecursively());
    // Deleting the folder may have left no parent, and the blocking file needs one to be created
    // in.
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    CopperWrenAudioProcessor processor;
    processor.setGenesisParticipationEnabled (false);

    EXPECT_FALSE (processor.isGenesisParticipationEnabled()) << "the value stands in memory";
    EXPECT_TRUE (settings->needsToBeSaved()) << "a failed save is not taken for a saved file";
    EXPECT_FALSE (settings->saveIfNeeded());
    EXPECT_FALSE (processor.getGenesis().getSubmitter().isParticipationEnabled());

    // Clearing the way saves nothing by itself. The change of another key starts the next save,
    // which has to create the folder again and write the consent left over from the failed one.
    ASSERT_TRUE (folder.deleteFile());
    settings->setValue ("scale", 1.25);

    EXPECT_TRUE (pumpMessagesUntil ([] { return readFromDisk (genesisParticipationKey).toString() == "0"; }));
    // Read without further waiting: both keys are expected from the same save.
    EXPECT_EQ (readFromDisk ("scale").toString(), "1.25");
}

// The standalone program and every process hosting the plug-in keep their own copy of the
// settings: a save must not undo the keys another copy wrote meanwhile.
TEST_F (SettingsFixture, CopiesSavingOneFileKeepEachOthersKeys)
{
    const auto file = getGlobalSettingsFile()->getFile();
    auto options = makeGlobalSettingsOptions();
    // A negative delay turns the timed save off, so the file changes only at the explicit save()
    // calls and their order is fixed.
    options.millisecondsBeforeSaving = -1;

    // Both copies load the file before either writes, so neither knows the other's key. The second
    // save must therefore merge "skin" from disk instead of replacing the file with "scale" alone.
    SharedSettingsFile standalone (file, options), plugIn (file, options);
    standalone.setValue ("skin", "Graphite");
    plugIn.setValue ("scale", 1.25);
    ASSERT_TRUE (standalone.save());
    ASSERT_TRUE (plugIn.save());

    EXPECT_EQ (readFromDisk ("skin").toString(), "Graphite");
    EXPECT_EQ (readFromDisk ("scale").toString(), "1.25");
    EXPECT_EQ (plugIn.getValue ("skin"), "Graphite") << "a save brings in what the others wrote";

    // The removal is in the memory of one copy only while the other saves 1.5 with "skin" still
    // present. The last save must then take "skin" out of the file and leave 1.5 alone.
    standalone.removeValue ("skin");
    plugIn.setValue ("scale", 1.5);
    ASSERT_TRUE (plugIn.save());
    ASSERT_TRUE (standalone.save());

    EXPECT_EQ (readFromDisk ("skin").toString(), "<absent>") << "a removal is a change too";
    EXPECT_EQ (readFromDisk ("scale").toString(), "1.5") << "an untouched key is not written back stale";

    // Several copies saving at once from their own threads.
    constexpr int numCopies = 4, keysEach = 12;
    std::vector<std::thread> writers;

    for (int copy = 0; copy < numCopies; ++copy)
    {
        // Each thread owns its copy and writes keys no other thread uses, so all 4 x 12 = 48 must
        // survive. A save that read the file before another's write and replaced it afterwards
        // would lose a key. The copy number is captured by value because the loop goes on changing
        // it.
        writers.emplace_back ([&file, &options, copy]
        {
            SharedSettingsFile settings (file, options);

            for (int k = 0; k < keysEach; ++k)
            {
                settings.setValue ("copy" + juce::String (copy) + "_key" + juce::String (k), k);
                EXPECT_TRUE (settings.save());
            }
        });
    }

    for (auto& writer : writers)
        writer.join();

    for (int copy = 0; copy < numCopies; ++copy)
        for (int k = 0; k < keysEach; ++k)
            EXPECT_EQ (readFromDisk ("copy" + juce::String (copy) + "_key" + juce::String (k)).toString(), juce::String (k));

    // The shared object hasn't seen the keys the copies wrote. Reloading brings them into memory,
    // so that clear() in TearDown has them to remove.
    getGlobalSettingsFile()->reload();
}
