#include "UI/Browser/PresetBrowserOverlay.h"

#include "Platform/Folders.h"
#include "Presets/PresetManagerTestSupport.h"
#include "Presets/PresetSidecar.h"
#include "Presets/PresetTestSupport.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

/*  Exporting a user preset as a share package, on real files in the test's home folder. */
namespace
{
using namespace orvane;
using Source = PresetSourceType;

struct ShareFlowFixture : test::PresetManagerFixture
{
    struct Dialog
    {
        OrvaneDialog::Request request;
        OrvaneDialog::Callback answer;
    };

    struct Chooser
    {
        ShareFileChooserRequest request;
        std::function<void (const juce::File&)> answer;
    };

    std::vector<Dialog> dialogs;
    std::vector<Chooser> choosers;
    std::unique_ptr<PresetBrowserOverlay> browser;

    ShareFlowFixture()
    {
        makeManager();
        browser = std::make_unique<PresetBrowserOverlay> (*manager, nullptr,
                                                          [this] (juce::Component&, const OrvaneDialog::Request& request, OrvaneDialog::Callback answer) {
                                                              dialogs.push_back ({ request, std::move (answer) });
                                                          });
        browser->launchFileChooser = [this] (const ShareFileChooserRequest& request, std::function<void (const juce::File&)> answer) {
            choosers.push_back ({ request, std::move (answer) });
        };
        browser->setBounds (0, 0, 1170, 745);
    }

    ~ShareFlowFixture() override { browser.reset(); }

    /** A user preset with its state file and sidecar in the user folder. */
    PresetInfo writeUserPreset (const juce::String& name, const juce::String& fileStem = "Mine")
    {
        PresetInfo record;
        record.name = name;
        record.author = "Night Lab";
        record.source = Source::User;
        record.file = userFolder.getChildFile (fileStem + ".orvpreset");
        EXPECT_TRUE (test::writeStateFile (record.file, test::makePresetState()));
        record.sidecarFile = getSidecarFileFor (record.file);
        EXPECT_TRUE (writePresetSidecar (record));
        return record;
    }

    static juce::StringArray entriesOf (const juce::File& package)
    {
        juce::ZipFile zip (package);
        juce::StringArray names;

        for (int i = 0; i < zip.getNumEntries(); ++i)
            names.add (zip.getEntry (i)->filename);

        names.sort (false);
        return names;
    }
};
} // namespace

//==============================================================================
TEST_F (ShareFlowFixture, ExportAsksOnlyForUserPresetsAndNamesThePackageAfterThePreset)
{
    for (const auto source : { Source::Factory, Source::Pack, Source::OnlineCatalog, Source::Installed, Source::StoreCatalog })
    {
        auto record = writeUserPreset ("Lead");
        record.source = source;
        browser->exportPresetPackage (record);
    }

    EXPECT_TRUE (choosers.empty()) << "only user presets export";

    const auto documents = platform::getDocumentsFolder();
    documents.deleteRecursively (false);

    struct Case
    {
        const char* name;
        bool deleted;
        juce::File expected;
    };

    const Case cases[] = {
        { "", false, userFolder.getChildFile ("ORVANE_Preset.orvshare") },
        { "  My/Preset:1 ", false, userFolder.getChildFile ("MyPreset1.orvshare") },
        { "?*|", false, userFolder.getChildFile ("ORVANE_Preset.orvshare") },
        { "Gone", true, platform::getHomeFolder().getChildFile ("Gone.orvshare") },   // no Documents folder
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto record = writeUserPreset (c.name);

        if (c.deleted)
            record.file.deleteFile();

        EXPECT_EQ (makeDefaultSharePackageFile (record), c.expected);
    }

    ASSERT_TRUE (documents.createDirectory());
    auto gone = writeUserPreset ("Gone");
    gone.file.deleteFile();
    EXPECT_EQ (makeDefaultSharePackageFile (gone), documents.getChildFile ("Gone.orvshare"));

    browser->exportPresetPackage (writeUserPreset ("  My/Preset:1 "));
    ASSERT_EQ (choosers.size(), 1u);
    const auto& asked = choosers[0].request;
    EXPECT_EQ (asked.title, "Export ORVANE share package");
    EXPECT_EQ (asked.patterns, "*.orvshare");
    EXPECT_EQ (asked.startFile, userFolder.getChildFile ("MyPreset1.orvshare"));
    EXPECT_TRUE (asked.saving);
    EXPECT_NE (asked.getFlags() & juce::FileBrowserComponent::warnAboutOverwriting, 0) << "an existing file is replaced only after asking";
}

TEST_F (ShareFlowFixture, ExportBuildsThePackageWhereTheUserChoseAndReportsTheOutcome)
{
    const auto record = writeUserPreset ("Acid Pad");

    // Cancelling builds nothing and shows nothing.
    browser->exportPresetPackage (record);
    ASSERT_EQ (choosers.size(), 1u);
    choosers[0].answer ({});
    EXPECT_TRUE (dialogs.empty());
    EXPECT_FALSE (makeDefaultSharePackageFile (record).exists());

    browser->exportPresetPackage (record);
    ASSERT_EQ (choosers.size(), 2u);
    const auto chosen = box.root.getChildFile ("Exports/acid");   // the extension is the builder's
    choosers[1].answer (chosen);
    ASSERT_EQ (dialogs.size(), 1u);
    const auto built = chosen.withFileExtension (".orvshare");
    EXPECT_EQ (dialogs[0].request.title, "Export Complete");
    EXPECT_EQ (dialogs[0].request.message, "Created .orvshare package:\n" + built.getFullPathName());
    EXPECT_EQ (dialogs[0].request.icon, juce::MessageBoxIconType::InfoIcon);
    ASSERT_EQ (dialogs[0].request.buttons.size(), 1u);
    EXPECT_EQ (dialogs[0].request.buttons[0].text, "OK");
    EXPECT_EQ (entriesOf (built), juce::StringArray ({ "manifest.json", "preset.orvpreset", "preset.orvpreset.meta.json" }));

    // The preset vanished between the choice and the build.
    browser->exportPresetPackage (record);
    record.file.deleteFile();
    choosers[2].answer (box.root.getChildFile ("Exports/gone.orvshare"));
    ASSERT_EQ (dialogs.size(), 2u);
    EXPECT_EQ (dialogs[1].request.title, "Export Failed");
    EXPECT_EQ (dialogs[1].request.message, "Selected preset file is missing.");
    EXPECT_EQ (dialogs[1].request.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_FALSE (box.root.getChildFile ("Exports/gone.orvshare").exists());

    // A choice that arrives after the browser is gone does nothing.
    browser->exportPresetPackage (writeUserPreset ("Late", "Late"));
    auto late = std::move (choosers.back().answer);
    browser.reset();
    late (box.root.getChildFile ("Exports/late.orvshare"));
    EXPECT_EQ (dialogs.size(), 2u);
    EXPECT_FALSE (box.root.getChildFile ("Exports/late.orvshare").exists());
}

TEST (ShareFileChoosers, AskForTheirFilesInAnyLetterCase)
{
    struct Case
    {
        ShareFileChooserRequest request;
        juce::String title, accepted, refused;
    };

    const Case cases[] = {
        { chooseSharePreviewFile(), "Choose required MP3 preview", "take.MP3", "take.wav" },
        { chooseShareArtworkFile(), "Choose optional artwork", "Cover.JPeG", "cover.gif" },
        { chooseSharePackageExportFile ({}), "Export ORVANE share package", "Pad.ORVSHARE", "pad.zip" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        EXPECT_EQ (c.request.title, c.title);
        EXPECT_EQ (c.request.startFile, juce::File());
        // JUCE's own dialog filters by this wildcard filter.
        const juce::WildcardFileFilter filter (c.request.patterns, {}, {});
        EXPECT_TRUE (filter.isFileSuitable (juce::File ("/music/" + c.accepted)));
        EXPECT_FALSE (filter.isFileSuitable (juce::File ("/music/" + c.refused)));
    }
}
