/*
 * Plays the user through the export and share flows of the preset browser and checks what is
 * asked, built, sent and shown. The fixture swaps the message boxes and file choosers for
 * recorders, so a test answers a chooser by calling the stored callback, and it routes HTTPS to a
 * loopback server. A share runs from openReadyDialog, which fills the form, through share, which
 * presses the button and waits for the request, to the server's answer, which comes back as a
 * recorded dialog. Clicks and answers travel as messages, so a test has to pump them before it
 * checks a result.
 */
#include "UI/Browser/PresetBrowserOverlay.h"

#include "Online/LoopbackHttpsServer.h"
#include "Platform/FileAccess.h"
#include "Platform/Folders.h"
#include "Presets/PresetManagerTestSupport.h"
#include "Presets/PresetSidecar.h"
#include "Presets/PresetTestSupport.h"
#include "Support/CapturingLogger.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

/*  Exporting a user preset as a share package and sharing it, on real files in the test's home
    folder, uploading to the loopback site.
*/
namespace
{
using namespace orvane;
using Source = PresetSourceType;

// The base fixture supplies the manager, the user folder and the sandbox root; this one adds the
// browser and everything it talks to. One fixture lives for one test, so the recorded dialogs,
// choosers and requests add up over the steps of that test.
struct ShareFlowFixture : test::PresetManagerFixture
{
    struct Dialog
    {
        OrvaneDialog::Request request;
        OrvaneDialog::Callback answer;
    };

    // A file choice the browser is waiting for. Calling answer with a file plays the user's pick,
    // and calling it with an empty juce::File plays Cancel.
    struct Chooser
    {
        ShareFileChooserRequest request;
        std::function<void (const juce::File&)> answer;
    };

    // Both lists only grow, so their sizes tell whether something new was asked. A reference into
    // either one is invalid after the next entry is added, so read it before pumping again.
    std::vector<Dialog> dialogs;
    std::vector<Chooser> choosers;
    // Held by pointer so that a test can destroy the browser in the middle of an export or upload.
    std::unique_ptr<PresetBrowserOverlay> browser;

    ShareFlowFixture()
    {
        makeManager();
        // The manager has to exist first, because the browser takes a reference to it. The
        // recorder returns at once without calling the answer, so no box blocks the test.
        browser = std::make_unique<PresetBrowserOverlay> (*manager, nullptr,
                                                          [this] (juce::Component&, const OrvaneDialog::Request& request, OrvaneDialog::Callback answer) {
                                                              dialogs.push_back ({ request, std::move (answer) });
                                                          });
        browser->launchFileChooser = [this] (const ShareFileChooserRequest& request, std::function<void (const juce::File&)> answer) {
            choosers.push_back ({ request, std::move (answer) });
        };
        browser->setBounds (0, 0, 1170, 745);
    }

    ~ShareFlowFixture() override
    {
        // A test may end with a response still held. Letting it go first keeps the server from
        // holding an upload while the browser is taken down.
        server.release();
        // The server and the opener are declared after the browser, so by member order they would
        // be destroyed before it. The explicit reset ends the browser while both still exist.
        browser.reset();
    }

    // Distinctive enough that finding it in a log line or a message can only mean that the typed
    // token leaked there.
    static constexpr const char* token = "tok-7f3a9c2e51d8-secret";
    static constexpr const char* submissionsPath = "/wp-json/fernquartz/orvane/v1/submissions";

    test::LoopbackHttpsServer server;
    // Declared after the server because its lambda calls into it; the opener therefore goes away
    // first.
    test::ScopedHttpsOpener opener { [this] (const platform::HttpsStreamRequest& r) { return server.open (r); } };

    // Sets the response for uploads that follow. With hold the server takes the request but keeps
    // the answer back until release is called, which leaves the upload running for as long as a
    // test needs it.
    void answerWith (int status, const std::string& body, bool hold = false, std::vector<std::pair<std::string, std::string>> headers = {})
    {
        headers.emplace_back ("Content-Type", "application/json");
        test::LoopbackHttpsServer::Response response { status, std::move (headers), body };
        response.holdUntilReleased = hold;
        server.respond (submissionsPath, response);
    }

    /** Opens the share dialog for the preset and completes its form. */
    OrvShareDialogOverlay& openReadyDialog (const PresetInfo& record)
    {
        // Only a user preset gets a dialog, and the pointer is used unchecked on the next line, so
        // callers must pass a record whose source is User.
        browser->openShareDialog (record);
        auto& dialog = *browser->getShareDialog();
        // The upper-case extension checks on the way that letter case does not matter. The file
        // holds plain text, which ASharedPresetIsUploadedWithItsTokenAndEveryOutcomeIsReported
        // finds again in the uploaded form.
        const auto preview = box.root.getChildFile ("media/take.MP3");
        preview.getParentDirectory().createDirectory();
        preview.replaceWithText ("ID3 preview");
        // Called directly rather than through triggerClick, so the chooser is already recorded
        // when the next line answers it.
        dialog.buttonClicked (&dialog.choosePreviewButton);
        choosers.back().answer (preview);
        dialog.tokenField.setText (token, true);
        dialog.rightsToggle.setToggleState (true, juce::dontSendNotification);
        test::pumpPendingMessages();
        return dialog;
    }

    /** Presses Share as the user does (the dialog goes in its own click) and waits for the
        upload to start; the package in flight.
    */
    juce::File share (const PresetInfo& record)
    {
        // The server keeps its requests for the whole test, so the wait below is for one more than
        // there were, not for a fixed count.
        const auto requestsBefore = server.getCapturedRequests().size();
        // triggerClick only posts the click; the dialog handles it, and is destroyed by it, during
        // the pump that follows.
        openReadyDialog (record).shareButton.triggerClick();
        test::pumpPendingMessages();
        EXPECT_EQ (browser->getShareDialog(), nullptr);
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE (server.waitForRequests (requestsBefore + 1));
        // Must be read before messages are pumped again: once the answer has been delivered, the
        // browser gives an empty file here.
        return browser->getSharePackageInFlight();
    }

    /** The fields of a multipart request by name (the value's first 200 bytes). */
    static std::map<std::string, std::string> fieldsOf (const test::LoopbackHttpsServer::Request& request)
    {
        std::map<std::string, std::string> fields;

        // The text searched for also ends the word filename, so a part that carries a file name
        // leaves a second entry under that name. Lookups by field name are not affected.
        for (size_t at = request.body.find ("name=\""); at != std::string::npos; at = request.body.find ("name=\"", at + 1))
        {
            const auto nameEnd = request.body.find ('"', at + 6);
            const auto valueAt = request.body.find ("\r\n\r\n", nameEnd) + 4;
            // The marker is six characters long. With it at 10 and the closing quote at 24, the
            // name has 24 - 10 - 6 = 8 characters, as in metadata. If no boundary follows, the
            // subtraction from npos gives a huge length and the limit of 200 applies.
            fields[request.body.substr (at + 6, nameEnd - at - 6)] = request.body.substr (valueAt, juce::jmin ((size_t) 200, request.body.find ("\r\n--", valueAt) - valueAt));
        }

        return fields;
    }

    /** A user preset with its state file and sidecar in the user folder. */
    PresetInfo writeUserPreset (const juce::String& name, const juce::String& fileStem = "Mine")
    {
        // The file name comes from the stem and not from the preset's name, so calls with the
        // default stem write the same file again, and records made that way share it.
        PresetInfo record;
        record.name = name;
        record.author = "Night Lab";
        record.description = "A warm pad.";
        record.tags.type = { "pad" };
        record.tags.genre = { "psy" };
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

        // Sorted so that the comparison does not depend on the order in which the builder wrote
        // the entries. A file that is no ZIP gives an empty list.
        names.sort (false);
        return names;
    }
};
} // namespace

//==============================================================================
TEST_F (ShareFlowFixture, ExportAsksOnlyForUserPresetsAndNamesThePackageAfterThePreset)
{
    // Each record has a real state file and sidecar, so its source is the only thing that can stop
    // the export.
    for (const auto source : { Source::Factory, Source::Pack, Source::OnlineCatalog, Source::Installed, Source::StoreCatalog })
    {
        auto record = writeUserPreset ("Lead");
        record.source = source;
        browser->exportPresetPackage (record);
    }

    EXPECT_TRUE (choosers.empty()) << "only user presets export";

    const auto documents = platform::getDocumentsFolder();
    // Removed so that the table below can reach the last fallback, the home folder. The Documents
    // case is checked after the loop, once the folder is back.
    documents.deleteRecursively (false);

    struct Case
    {
        const char* name;
        bool deleted;
        juce::File expected;
    };

    // The suggested name is the preset's name trimmed and without characters that file names
    // cannot hold: the slash and the colon drop out of the second one, leaving MyPreset1. The
    // third loses all its characters and gets the general name.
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

        // While the preset file exists, the package is suggested next to it. Deleting the file
        // forces the choice of another folder.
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
    // An empty file is how the chooser reports Cancel.
    choosers[0].answer ({});
    EXPECT_TRUE (dialogs.empty());
    EXPECT_FALSE (makeDefaultSharePackageFile (record).exists());

    browser->exportPresetPackage (record);
    ASSERT_EQ (choosers.size(), 2u);
    // The test does not create the Exports folder, so the build has to.
    const auto chosen = box.root.getChildFile ("Exports/acid");   // the extension is the builder's
    choosers[1].answer (chosen);
    ASSERT_EQ (dialogs.size(), 1u);
    const auto built = chosen.withFileExtension (".orvshare");
    EXPECT_EQ (dialogs[0].request.title, "Export Complete");
    // The message names the file that was really written, with the extension added, and not the
    // path the user typed.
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
    // Taken out of the record to be called after the browser is destroyed, as a native chooser
    // might do. The callback has to find out by itself that its browser is gone.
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
        // The filter looks at the file name alone, so none of these files has to exist.
        EXPECT_TRUE (filter.isFileSuitable (juce::File ("/music/" + c.accepted)));
        EXPECT_FALSE (filter.isFileSuitable (juce::File ("/music/" + c.refused)));
    }
}

//==============================================================================
TEST_F (ShareFlowFixture, TheShareDialogOpensForUserPresetsOverThePanelAndGoesWhenCancelled)
{
    auto factory = writeUserPreset ("Lead");
    factory.source = Source::Factory;
    browser->openShareDialog (factory);
    EXPECT_EQ (browser->getShareDialog(), nullptr) << "only user presets are shared";

    const auto record = writeUserPreset ("Acid Pad");
    browser->setAnchorBounds ({ 40, 40, 1090, 665 });
    // This takes the user's way in: the details pane holds the record, and its button leads to the
    // same dialog that openShareDialog opens directly.
    browser->getDetailsPane().setPreset (record);
    browser->getDetailsPane().getButtons().share.triggerClick();
    test::pumpPendingMessages();
    auto* dialog = browser->getShareDialog();
    ASSERT_NE (dialog, nullptr) << "SHARE of the details pane opens it";
    EXPECT_EQ (dialog->getParentComponent(), browser.get());
    EXPECT_EQ (dialog->getBounds(), browser->getPanelBounds());
    EXPECT_TRUE (dialog->isAlwaysOnTop());
    EXPECT_EQ (dialog->selectedPresetLabel.getText(), "Selected preset: Acid Pad  |  Night Lab");

    browser->setAnchorBounds ({ 60, 50, 1000, 640 });
    EXPECT_EQ (dialog->getBounds(), browser->getPanelBounds()) << "the dialog follows the panel";

    // Cancel destroys the dialog from inside its own click.
    dialog->cancelButton.triggerClick();
    // The local dialog pointer dangles after this pump, so the checks that follow ask the browser
    // again.
    test::pumpPendingMessages();
    EXPECT_EQ (browser->getShareDialog(), nullptr);

    // A second share replaces the first dialog; closing the browser takes it away.
    browser->setVisible (true);
    browser->openShareDialog (record);
    // A SafePointer turns null when its component is deleted. Comparing plain pointers would prove
    // nothing, since the second dialog may be given the first one's address.
    const juce::Component::SafePointer<OrvShareDialogOverlay> first (browser->getShareDialog());
    browser->openShareDialog (record);
    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_NE (browser->getShareDialog(), nullptr);
    browser->close();
    EXPECT_EQ (browser->getShareDialog(), nullptr);
    EXPECT_TRUE (server.getCapturedRequests().empty());
}

TEST_F (ShareFlowFixture, ASharedPresetIsUploadedWithItsTokenAndEveryOutcomeIsReported)
{
    const auto record = writeUserPreset ("Acid Pad");
    const auto preview = box.root.getChildFile ("media/take.MP3");

    struct Case
    {
        const char* what;
        int status;
        std::string body;
        juce::String title, message;
        juce::MessageBoxIconType icon;
    };

    const juce::String refresh = "\n\nRefresh the Online Library to pull the latest Community catalog state.";
    // A published answer with a slug adds the line naming it, and a status the browser has no
    // wording for, such as queued, falls back to the general Share Submitted. The refused row
    // takes its text from getShareErrorMessage, so it checks that code and message are passed on,
    // not how they are worded.
    const Case cases[] = {
        { "published", 200, R"({"ok": true, "status": "published", "preset": {"id": 41, "slug": "acid-pad"}})", "Share Published",
          "Preset published to the ORVANE Community.\n\nPreset: acid-pad" + refresh, juce::MessageBoxIconType::InfoIcon },
        { "pending review", 200, R"({"ok": true, "status": "pending_review"})", "Share Pending Review",
          "Preset submitted and pending review." + refresh, juce::MessageBoxIconType::InfoIcon },
        { "another status", 201, R"({"ok": true, "status": "queued"})", "Share Submitted",
          "Preset submitted to the ORVANE Community." + refresh, juce::MessageBoxIconType::InfoIcon },
        { "refused", 401, R"({"code": "token_expired", "message": "Expired."})", "Share Not Submitted",
          online::getShareErrorMessage ("token_expired", "Expired."), juce::MessageBoxIconType::WarningIcon },
    };

    // Has to be in place before the first upload, as the token check after the loop reads the
    // lines it collected.
    const test::CapturingLogger log;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        answerWith (c.status, c.body);
        const auto dialogsBefore = dialogs.size();
        const auto package = share (record);

        // The package waits in a folder of this user's alone, never in a shared one.
        EXPECT_TRUE (package.getFileName().startsWith ("Acid Pad-"));
        EXPECT_TRUE (package.hasFileExtension ("orvshare"));
        EXPECT_TRUE (platform::isPrivateFolder (package.getParentDirectory()));
        EXPECT_TRUE (package.getParentDirectory().getFileName().startsWith ("orvane-share-"));

        // The fatal form matters here: without a new dialog, the lines below would compare the one
        // from the case before.
        ASSERT_TRUE (test::pumpMessagesUntil ([&] { return dialogs.size() > dialogsBefore; }));
        const auto& shown = dialogs.back().request;
        EXPECT_EQ (shown.title, c.title);
        EXPECT_EQ (shown.message, c.message);
        EXPECT_EQ (shown.icon, c.icon);
        EXPECT_FALSE (package.exists()) << "the package goes when the answer arrives";
        EXPECT_EQ (browser->getSharePackageInFlight(), juce::File());
    }

    const auto requests = server.getCapturedRequests();
    ASSERT_EQ (requests.size(), std::size (cases));
    // The map is not const because indexing adds a missing field as an empty string, which then
    // fails its comparison instead of crashing.
    auto fields = fieldsOf (requests[0]);
    EXPECT_EQ (fields["wp_claim_token"], token);
    EXPECT_EQ (fields["preview_file"].substr (0, 11), "ID3 preview");
    // ZIP files start with these two letters, so this shows that the package itself was sent and
    // not its path.
    EXPECT_EQ (fields["package_file"].substr (0, 2), "PK");
    EXPECT_NE (fields["metadata"].find ("\"Acid Pad\""), std::string::npos);

    for (const auto& line : log.lines)
        EXPECT_FALSE (line.contains (token)) << "the token is never logged";

    for (const auto& d : dialogs)
        EXPECT_FALSE (d.request.message.contains (token)) << "nor shown";

    // A package that cannot be built is reported and nothing is sent.
    openReadyDialog (record);
    // Deleted once the form is complete, so that the dialog accepts the press and the failure
    // comes from building the package.
    record.file.deleteFile();
    browser->getShareDialog()->shareButton.triggerClick();
    test::pumpPendingMessages();
    EXPECT_EQ (dialogs.back().request.title, "Share Package Failed");
    EXPECT_EQ (dialogs.back().request.message, "Selected preset file is missing.");
    EXPECT_EQ (server.getCapturedRequests().size(), std::size (cases));
    juce::ignoreUnused (preview);
}

TEST_F (ShareFlowFixture, TemporaryPackagesNeverOutliveTheirUploads)
{
    const auto record = writeUserPreset ("Acid Pad");

    // A newer submission drops the running upload, and its package at once.
    answerWith (200, R"({"ok": true, "status": "published"})", true);
    // The answer is held, so this upload is still running when the second share starts.
    const auto first = share (record);
    ASSERT_TRUE (first.existsAsFile());
    const auto second = share (record);
    EXPECT_FALSE (first.exists());
    EXPECT_TRUE (second.existsAsFile());
    server.release();
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return ! dialogs.empty(); }));
    // The condition is never true, so this pumps for the full 200 ms and gives an unwanted second
    // dialog time to show up.
    test::pumpMessagesUntil ([] { return false; }, 200);
    EXPECT_EQ (dialogs.size(), 1u) << "the dropped upload reports nothing";
    EXPECT_FALSE (second.exists());

    // A 307 to another host is not followed: the token goes nowhere else.
    answerWith (307, "{}", false, { { "Location", "https://elsewhere.example/steal" } });
    // A 307 asks the client to repeat the same method and body at the new address, so following it
    // would hand the form, token included, to that host.
    share (record);
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return dialogs.size() == 2; }));
    EXPECT_EQ (dialogs.back().request.title, "Share Not Submitted");
    // Two requests from the first part and one from this share; a repeated request to the loopback
    // site would make it four.
    EXPECT_EQ (server.getCapturedRequests().size(), 3u);

    // Destroying the browser mid-upload cancels it, shows nothing and leaves no file behind.
    answerWith (200, R"({"ok": true, "status": "published"})", true);
    const auto last = share (record);
    // Noted before the reset, because the folder made for the package has to disappear along with
    // it.
    const auto folder = last.getParentDirectory();
    ASSERT_TRUE (last.existsAsFile());
    browser.reset();
    EXPECT_FALSE (last.exists());
    EXPECT_FALSE (folder.exists());
    // The answer is let go only now, when nobody is left to receive it; the dialog count must stay
    // as it was.
    server.release();
    test::pumpMessagesUntil ([] { return false; }, 200);
    EXPECT_EQ (dialogs.size(), 2u);
}
