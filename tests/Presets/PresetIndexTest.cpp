#include "Presets/PresetIndex.h"

#include "PresetTestSupport.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace
{
struct ChangeCounter final : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

struct PresetIndexTest : ::testing::Test
{
    test::PresetSandbox box;
    juce::File factory = box.folder ("FactoryPresets");
    juce::File user = box.folder ("Presets");
    juce::File packA = box.folder ("Packs/Pack A");
    juce::File packB = box.folder ("Packs/Pack B");

    PresetIndex index;
    ChangeCounter changes;

    PresetIndexTest()
    {
        index.setRoots (factory, user, { packA, packB });
        index.addChangeListener (&changes);
    }

    ~PresetIndexTest() override { index.removeChangeListener (&changes); }

    static void addPreset (const juce::File& folder, const juce::String& name, float cutoff = 1000.0f)
    {
        ASSERT_TRUE (test::writeStateFile (folder.getChildFile (name + ".orvpreset"), test::makePresetState (cutoff)));
    }

    /** Starts the scan and waits for its merge. */
    void scanAndWait (const std::function<void()>& start)
    {
        const auto before = changes.count;
        start();
        ASSERT_TRUE (test::pumpMessagesUntil ([&] { return changes.count > before && ! index.hasScanThread(); }));
    }

    juce::StringArray listing() const
    {
        juce::StringArray rows;

        for (const auto& r : index.getPresets())
            rows.add (presetSourceToString (r.source) + "/" + r.packId + "/" + r.name);

        return rows;
    }

    const PresetInfo* find (const juce::String& name) const
    {
        for (const auto& r : index.getPresets())
            if (r.name == name)
                return &r;

        return nullptr;
    }
};
} // namespace

TEST_F (PresetIndexTest, AFullScanListsEveryRootWithItsSourceAndStatus)
{
    addPreset (factory, "Init Bass");
    addPreset (user, "Mine");
    addPreset (user, ".Hidden");
    addPreset (user.getChildFile ("Sub"), "Nested");
    addPreset (packA, "Pluck");
    addPreset (packB, "Lead");
    ASSERT_TRUE (user.getChildFile ("Broken.orvpreset").replaceWithText ("<PARAMS_V2"));
    ASSERT_TRUE (user.getChildFile ("Wrong.orvpreset").replaceWithText ("<PARAMS_V3/>"));
    ASSERT_TRUE (user.getChildFile ("Left.orvpreset.1a2b.staged").replaceWithText ("<PARAMS_V2/>"));
    ASSERT_TRUE (user.getChildFile ("Mine.orvpreset.meta.json").replaceWithText (R"({"name": "My Sound", "packId": "Pack A", "source": "Factory"})"));

    scanAndWait ([&] { index.startFullScan(); });

    auto rows = listing();
    ASSERT_EQ (rows.size(), 7) << rows.joinIntoString (", ");
    EXPECT_EQ (rows[0], "Factory/FactoryCore/Init Bass");
    rows.removeRange (0, 1);
    rows.sort (false);
    EXPECT_EQ (rows, juce::StringArray ({ "Pack/Pack A/Pluck", "Pack/Pack B/Lead", "User/User/.Hidden", "User/User/Broken",
                                          "User/User/My Sound", "User/User/Wrong" }))
        << "the scanned root decides source and pack, whatever the sidecar says";

    EXPECT_EQ (find ("My Sound")->validationStatus, PresetValidationStatus::Valid);
    EXPECT_TRUE (find ("My Sound")->validationMessage.isEmpty());
    EXPECT_EQ (find ("Broken")->validationStatus, PresetValidationStatus::Unreadable);
    EXPECT_EQ (find ("Broken")->validationMessage, "Preset XML could not be parsed.");
    EXPECT_EQ (find ("Wrong")->validationStatus, PresetValidationStatus::Invalid);
    EXPECT_EQ (find ("Wrong")->validationMessage, "Preset state root is 'PARAMS_V3', expected 'PARAMS_V2'.");
    EXPECT_EQ (index.getGeneration(), 1);
}

TEST_F (PresetIndexTest, RescansReplaceOnlyTheirOwnSource)
{
    addPreset (factory, "F1");
    addPreset (user, "U1");
    addPreset (user, "U2");
    addPreset (packA, "A1");
    addPreset (packB, "B1");
    scanAndWait ([&] { index.startFullScan(); });
    ASSERT_EQ (listing().size(), 5);

    ASSERT_TRUE (user.getChildFile ("U1.orvpreset").deleteFile());
    addPreset (packA, "A2");
    scanAndWait ([&] { index.requestRescan (PresetSourceType::User, {}); });

    auto rows = listing();
    ASSERT_EQ (rows.size(), 4) << rows.joinIntoString (", ");
    EXPECT_EQ (rows[0], "Factory/FactoryCore/F1");
    EXPECT_EQ (rows[3], "User/User/U2") << "the user records move to the end; A2 is not listed yet";
    EXPECT_FALSE (rows.contains ("Pack/Pack A/A2"));

    scanAndWait ([&] { index.requestRescan (PresetSourceType::Pack, "Pack A"); });
    rows = listing();
    EXPECT_EQ (rows.size(), 5) << rows.joinIntoString (", ");
    EXPECT_EQ (rows.indexOf ("Pack/Pack B/B1"), 1) << "the other pack stays in its place, once";
    EXPECT_TRUE (rows.contains ("Pack/Pack A/A1") && rows.contains ("Pack/Pack A/A2"));
}

TEST_F (PresetIndexTest, FavoritesAndRecentsStartNoScan)
{
    for (auto source : { PresetSourceType::Favorites, PresetSourceType::Recents })
    {
        index.requestRescan (source, {});
        EXPECT_EQ (index.getGeneration(), 0);
        EXPECT_FALSE (index.hasScanThread());
    }
}

TEST_F (PresetIndexTest, ANewerRequestDropsTheResultsOfTheOneBefore)
{
    addPreset (factory, "F1");
    addPreset (user, "U1");

    // Neither result is delivered before the second request: the full scan's never arrives.
    index.startFullScan();
    scanAndWait ([&] { index.requestRescan (PresetSourceType::User, {}); });

    EXPECT_EQ (listing(), juce::StringArray ({ "User/User/U1" }));
    EXPECT_EQ (index.getGeneration(), 2);
    EXPECT_EQ (changes.count, 1) << "one merge, one change message";
}

TEST_F (PresetIndexTest, AScanStopsBetweenFilesWhenAskedAndAnIndexGoneDropsItsResults)
{
    for (int i = 0; i < 5; ++i)
        addPreset (user, "P" + juce::String (i));

    PresetIndex::ScanRequest request;
    request.kind = PresetIndex::ScanRequest::Rescan;
    request.userRoot = user;
    int asked = 0;
    const auto found = PresetIndex::scan (request, [&] { return ++asked > 3; });
    EXPECT_EQ (found.size(), 2u) << "stops as soon as it is told, keeping what it has";

    {
        PresetIndex shortLived;
        shortLived.setRoots (factory, user, {});
        shortLived.startFullScan();
    }

    EXPECT_FALSE (test::pumpMessagesUntil ([] { return false; }, 50)) << "its late message finds no index and is dropped";
}
