/*
 * Checks what the updater shows and asks at three levels: the pure functions that turn a status
 * snapshot into a strip line or message box, a presenter driven by a coordinator, and the whole
 * plugin editor. The first test is a table and needs no message loop. The others let a check run,
 * then pump messages until the label, an alert or a dialog shows the expected state. The test
 * bench supplies the release service, installers and Downloads folder, so it is declared before
 * the coordinator and outlives it. Status travels from coordinator to presenter, and button
 * numbers travel back.
 */
#include "Updater/UpdaterTestBench.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/Updater/UpdaterPresenter.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/MouseEvents.h"

using namespace fernquartz::updater;
using orvane::test::UpdaterTestBench;

namespace
{
    // Builds a snapshot by hand, without a coordinator. Version and path are filled in for every
    // status, so a text that leaves them out does so by choice and not because they were empty.
    UpdaterStatusSnapshot snapshotOf (UpdaterStatus status, bool alert = false, double progress = 0.0)
    {
        UpdaterStatusSnapshot s;
        // The snapshot carries the status as a plain int, which lets the table below also pass a
        // number that is no enumerator.
        s.status = (int) status;
        s.version = "2.4.0";
        s.installerPath = "/home/u/Downloads/ORVANE.tar.gz";
        s.progress = progress;
        s.alertRequested = alert;
        return s;
    }

    /** The dialogs open over a component, oldest first. */
    std::vector<OrvaneDialog*> dialogsOver (juce::Component& host)
    {
        // The pointers are borrowed from the host's child list and go stale once a dialog closes,
        // so callers ask again after each change.
        std::vector<OrvaneDialog*> found;

        // JUCE keeps children in z-order with the newest normally at the back of the list, so
        // front() is the dialog opened first.
        for (auto* child : host.getChildren())
            if (auto* dialog = dynamic_cast<OrvaneDialog*> (child))
                found.push_back (dialog);

        return found;
    }

    // Turns the automatic check on for one test and off again at scope exit, also when an ASSERT
    // returns early. It is declared first in each test, before any presenter or editor exists, and
    // so is undone last.
    struct AutomaticChecks
    {
        AutomaticChecks()  { UpdaterPresenter::setStartsAutomaticCheckForTesting (true); }
        ~AutomaticChecks() { UpdaterPresenter::setStartsAutomaticCheckForTesting (false); }
    };
} // namespace

// Table test of both text functions. Strip lines depend on the snapshot and on whether this is the
// first one shown; message boxes depend on the status alone.
TEST (UpdaterPresenter, StatusTexts)
{
    using S = UpdaterStatus;

    // One row: the snapshot and first-showing flag go in; the three visibility flags and the exact
    // line come out. An empty line goes with showText false.
    struct Case { UpdaterStatusSnapshot snapshot; bool initial; bool text, progress, alert; const char* line; };

    // Progress is cut down to whole percent, not rounded: 0.999 gives 99%, so 100% never appears
    // early, while 1.7 is limited to 1.0 and gives 100%. The flag matters for Withdrawn: with no
    // alert requested it raises one at first showing and none later. Checking raises none even
    // when one is requested, and DownloadFailed raises one without a request. The value 42 stands
    // for an unknown status and must yield nothing, even at first showing.
    const Case cases[] {
        { snapshotOf (S::Idle), true, false, false, false, "" },
        { snapshotOf (S::Checking, true), false, true, false, false, "Checking for updates..." },
        { snapshotOf (S::NoUpdate), false, false, false, false, "" },
        { snapshotOf (S::UpToDate, true), false, false, false, true, "" },
        { snapshotOf (S::UpdateAvailable, true), false, true, false, true, "Update 2.4.0 is available." },
        { snapshotOf (S::WithdrawnUpdateAvailable), false, true, false, false, "Update 2.4.0 is available." },
        { snapshotOf (S::UpdateSkipped), false, true, false, false, "Update 2.4.0 is available (notifications skipped)." },
        { snapshotOf (S::Downloading, false, 0.5), false, true, true, false, "Downloading update... 50%" },
        { snapshotOf (S::Downloading, false, 0.999), false, true, true, false, "Downloading update... 99%" },
        { snapshotOf (S::Downloading, false, 1.7), false, true, true, false, "Downloading update... 100%" },
        { snapshotOf (S::InstallerReady), true, true, false, true, "Verified installer ready in Downloads." },
        { snapshotOf (S::CheckFailed), false, true, false, false, "Update check failed; audio and licensing are unaffected." },
        { snapshotOf (S::DownloadFailed), false, true, false, true, "Update download failed; no existing installer was changed." },
        { snapshotOf (S::Withdrawn), false, true, false, false, "This installed version has been withdrawn; no compatible replacement is available." },
        { snapshotOf (S::Withdrawn), true, true, false, true, "This installed version has been withdrawn; no compatible replacement is available." },
        { snapshotOf ((S) 42), true, false, false, false, "" },
    };

    for (const auto& c : cases)
    {
        const auto p = statusText (c.snapshot, c.initial);
        // The status number is added to the message because several rows have an empty line and
        // could not be told apart by it.
        EXPECT_EQ (p.showText, c.text) << c.line << c.snapshot.status;
        EXPECT_EQ (p.showProgress, c.progress) << c.line;
        EXPECT_EQ (p.showAlert, c.alert) << c.line << c.snapshot.status;
        EXPECT_EQ (p.text, c.line);
        // The range must hold for every row; the one with 1.7 is what tests the upper end.
        EXPECT_GE (p.progress, 0.0);
        EXPECT_LE (p.progress, 1.0);
    }

    // The expected title, body and icon of the box for a status that ends in a message.
    struct Message { S status; const char* title; const char* text; juce::MessageBoxIconType icon; };

    const Message messages[] {
        { S::NoUpdate, "ORVANE Updates", "No updates are currently available.", juce::MessageBoxIconType::InfoIcon },
        { S::UpToDate, "ORVANE Updates", "ORVANE is up to date.", juce::MessageBoxIconType::InfoIcon },
        { S::InstallerReady, "ORVANE Installer Ready", "The verified installer is ready in Downloads:\n/home/u/Downloads/ORVANE.tar.gz", juce::MessageBoxIconType::InfoIcon },
        { S::CheckFailed, "ORVANE Update Check Failed", "The update check could not be completed. Audio and licensing are unaffected.", juce::MessageBoxIconType::WarningIcon },
        { S::DownloadFailed, "ORVANE Download Failed", "The installer was not saved. No existing installer was changed.", juce::MessageBoxIconType::WarningIcon },
        { S::Withdrawn, "ORVANE Update Notice", "This installed version has been withdrawn. No compatible replacement is currently available.", juce::MessageBoxIconType::WarningIcon },
    };

    for (const auto& m : messages)
    {
        const auto request = makeResultMessageRequest ("ORVANE", snapshotOf (m.status));
        // Stops here when there is no request, since the lines below dereference the optional.
        ASSERT_TRUE (request.has_value()) << m.title;
        EXPECT_EQ (request->title, m.title);
        EXPECT_EQ (request->message, m.text);
        EXPECT_EQ (request->icon, m.icon);
    }

    // These statuses have no plain message box. An available update is offered through a dialog
    // with three buttons instead, as the last test shows.
    for (const auto status : { S::Idle, S::Checking, S::Downloading, S::UpdateAvailable, S::UpdateSkipped })
        EXPECT_FALSE (makeResultMessageRequest ("ORVANE", snapshotOf (status)).has_value());
}

// Follows one presenter from an automatic check through a download held halfway to the ready
// installer, with the strip's layout checked on the way.
TEST (UpdaterPresenter, TheStripAndItsProgressBar)
{
    AutomaticChecks automatic;
    UpdaterTestBench bench;
    // The size makes the percentage exact: the server stops after 50000 of 100000 bytes, so the
    // label must rest at 50% until the test releases it.
    const std::string installer (100000, 'z');
    bench.offer ("2.4.0", installer);
    auto stalled = UpdaterTestBench::body (installer);
    stalled.stallAfterBytes = 50000;
    bench.serveInstaller ("2.4.0", stalled);

    const auto coordinator = bench.make();
    const ProductUpdaterLease lease (coordinator);
    std::vector<UpdaterStatusSnapshot> alerts;
    // The handler stores alerts in place of opening dialogs. It captures the vector by reference,
    // so the vector is declared first and outlives the presenter.
    UpdaterPresenter presenter (coordinator, [&] (const UpdaterStatusSnapshot& s) { alerts.push_back (s); });
    presenter.setBounds (8, 44, 360, 36);
    EXPECT_FALSE (presenter.isVisible()) << "idle: nothing to say";

    // The checking line can be replaced between two looks at the label, so a line that already
    // starts with "Update" counts too.
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return presenter.getLabel().getText() == "Checking for updates..."
                                                          || presenter.getLabel().getText().startsWith ("Update"); }));
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return ! alerts.empty(); }));
    EXPECT_EQ (alerts.front().status, (int) UpdaterStatus::UpdateAvailable) << "the handler takes the alert";
    EXPECT_EQ (presenter.getLabel().getText(), "Update 2.4.0 is available.");
    EXPECT_TRUE (presenter.isVisible());

    // Result 1 is the Download button; the editor test below answers its dialog with the same
    // number.
    presenter.onUpdateAlertResult (1);
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return presenter.getLabel().getText() == "Downloading update... 50%"; }))
        << presenter.getLabel().getText();
    EXPECT_TRUE (presenter.getProgressBar().isVisible());
    // The bar takes the bottom 8 pixels and the label the rest: of a height of 36, the bar starts
    // at 28 and the label is 28 high.
    EXPECT_EQ (presenter.getProgressBar().getBounds(), juce::Rectangle<int> (0, 28, 360, 8));
    EXPECT_EQ (presenter.getLabel().getBounds(), juce::Rectangle<int> (0, 0, 360, 28));

    // A strip lower than the bar's 8 pixels gives the bar all 6 it has and leaves the label a
    // height of 0, not a negative one.
    presenter.setSize (360, 6);
    EXPECT_EQ (presenter.getProgressBar().getBounds(), juce::Rectangle<int> (0, 0, 360, 6));
    EXPECT_EQ (presenter.getLabel().getHeight(), 0);

    bench.server.release();
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return alerts.size() >= 2; }));
    EXPECT_EQ (alerts.back().status, (int) UpdaterStatus::InstallerReady);
    // The two are the available update and the ready installer; the progress steps between them
    // raised none.
    EXPECT_EQ (alerts.size(), 2u) << "one alert per published change";
    EXPECT_FALSE (presenter.getProgressBar().isVisible());
    ASSERT_TRUE (coordinator->waitForWorkers (orvane::test::conditionLimitMs));

    // A new presenter on the same coordinator brings the ready installer up again.
    std::vector<UpdaterStatusSnapshot> secondAlerts;
    UpdaterPresenter second (coordinator, [&] (const UpdaterStatusSnapshot& s) { secondAlerts.push_back (s); });
    // No messages are pumped in between, so the alert must come from within the constructor.
    ASSERT_EQ (secondAlerts.size(), 1u);
    EXPECT_EQ (secondAlerts[0].installerPath, bench.downloads.getChildFile (UpdaterTestBench::installerName ("2.4.0")).getFullPathName().toStdString());
}

// A failed check says so in the strip, but the strip lies over controls: it goes after a
// while or at a click, and comes back only with the next change of the status.
TEST (UpdaterPresenter, AFailedChecksLineGoesAfterAWhileOrAClick)
{
    // The clock is replaced here, so the strip's time limit is tested to the millisecond without
    // waiting for it.
    AutomaticChecks automatic;
    UpdaterTestBench bench;     // the service serves no channel: every check fails
    double nowMs = 1000.0;
    UpdaterPresenter::setClockForTesting ([&nowMs] { return nowMs; });
    // Declared after nowMs and before the presenter: on exit the presenter goes first, then the
    // clock is restored, and only then does the variable it reads die.
    const juce::ScopeGuard systemClock { [] { UpdaterPresenter::setClockForTesting ({}); } };

    const auto coordinator = bench.make();
    const ProductUpdaterLease lease (coordinator);
    std::vector<UpdaterStatusSnapshot> alerts;
    UpdaterPresenter presenter (coordinator, [&] (const UpdaterStatusSnapshot& s) { alerts.push_back (s); });
    presenter.setBounds (8, 44, 360, 36);

    const auto interceptsClicks = [&presenter]
    {
        bool clicks = false, childClicks = false;
        presenter.getInterceptsMouseClicks (clicks, childClicks);
        return clicks;
    };

    const auto failedLine = juce::String ("Update check failed; audio and licensing are unaffected.");
    // Visibility is checked along with the text, because a hidden strip may still hold the failure
    // line from the check before.
    const auto waitForFailure = [&]
    {
        return orvane::test::pumpMessagesUntil ([&] { return presenter.isVisible() && presenter.getLabel().getText() == failedLine; }, 8000);
    };

    // The automatic check fails: the line shows, without an alert, for eight seconds.
    ASSERT_TRUE (waitForFailure());
    EXPECT_TRUE (alerts.empty()) << "nobody asked";
    EXPECT_TRUE (interceptsClicks()) << "a click sends it away";
    // The clock has stood at 1000 since the line appeared, so this is one millisecond short of the
    // limit. The next step reaches it exactly, and that is enough to hide the line.
    nowMs += UpdaterPresenter::failedCheckLineMs - 1.0;
    presenter.pollNowForTesting();
    EXPECT_TRUE (presenter.isVisible());
    nowMs += 1.0;
    presenter.pollNowForTesting();
    EXPECT_FALSE (presenter.isVisible());
    EXPECT_FALSE (interceptsClicks()) << "nothing of it is left over the controls";

    // Nothing brings it back but the next change: a manual check that fails again.
    nowMs += 60000.0;
    presenter.pollNowForTesting();
    EXPECT_FALSE (presenter.isVisible());
    coordinator->requestManualCheck();
    ASSERT_TRUE (waitForFailure());
    // Exactly one: the automatic failure before it added nothing, so the manual request is what
    // makes the difference.
    ASSERT_EQ (alerts.size(), 1u) << "the user asked: the alert comes as well";
    EXPECT_EQ (alerts.back().status, (int) UpdaterStatus::CheckFailed);

    // A click on it sends it away at once.
    orvane::test::click (presenter);
    EXPECT_FALSE (presenter.isVisible());
    EXPECT_FALSE (interceptsClicks());
    // The failed check's worker must be done before the bench starts to offer a version, so that
    // the next result belongs to the new request.
    ASSERT_TRUE (coordinator->waitForWorkers (5000));

    // Lines of other states stay until their state changes, and clicks pass through them.
    bench.offer ("2.4.0", "installer");
    coordinator->requestManualCheck();
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return presenter.getLabel().getText() == "Update 2.4.0 is available."; }, 8000));
    nowMs += 60000.0;
    presenter.pollNowForTesting();
    EXPECT_TRUE (presenter.isVisible());
    EXPECT_FALSE (interceptsClicks());
    ASSERT_TRUE (coordinator->waitForWorkers (5000));
}

// The build as it ships names no release service: the product has no updater at all.
TEST (UpdaterPresenter, TheShippedBuildHasNoUpdater)
{
    AutomaticChecks automatic;
    // Read without any override of the build settings, unlike in the next test.
    const auto shipped = getUpdaterBuildSettings();
    EXPECT_TRUE (shipped.releaseServiceHost.empty() && shipped.channelPublicKeyHex.empty()) << "this build ships without a release service";
    EXPECT_FALSE (isUpdaterConfigured (makeUpdaterConfiguration()));

    // Every HTTPS request of the process would pass through this seam.
    std::atomic<int> requests { 0 };
    const orvane::test::ScopedHttpsOpener counting ([&requests] (const orvane::platform::HttpsStreamRequest&)
                                                    {
                                                        ++requests;
                                                        // An empty stream means a request would be counted
                                                        // but never reach the network. The counter is atomic
                                                        // since a request could come from a worker thread.
                                                        return std::unique_ptr<orvane::platform::HttpsStream>();
                                                    });

    CopperWrenAudioProcessor processor;
    auto editor = std::make_unique<CopperWrenAudioProcessorEditor> (processor);
    // The processor still has a lease object, but an empty one, so callers must test the
    // coordinator and not the lease.
    EXPECT_EQ (processor.getUpdaterLease()->getCoordinator(), nullptr);
    EXPECT_EQ (ProductUpdaterCoordinator::acquire (makeUpdaterConfiguration()).getCoordinator(), nullptr);
    EXPECT_EQ (editor->getUpdaterPresenter(), nullptr) << "no strip";

    // The menu's item answers that there are no updates for this build, and asks nobody.
    ASSERT_TRUE (editor->getHeader()->onCheckForUpdates);
    editor->getHeader()->onCheckForUpdates();
    auto& layer = editor->getTopLayer();
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return ! dialogsOver (layer).empty(); }));
    EXPECT_EQ (dialogsOver (layer).front()->getRequest().title, "ORVANE Updates");
    EXPECT_EQ (dialogsOver (layer).front()->getRequest().message, "Updates are not available for this build.");

    // A while of the editor's life: no request, no worker.
    orvane::test::pumpMessagesUntil ([] { return false; }, 500);
    // The pump before this waits on a condition that is never true, so it simply runs the message
    // loop for half a second and gives a delayed check time to show itself.
    EXPECT_EQ (requests.load(), 0);
    EXPECT_EQ (orvane::test::countProcessThreadsNamed ("Orvane Updater"), 0);

    editor.reset();
}

// The editor's strip and its alerts, with the product's own coordinator (acquired first here
// with the test's services, so that the editor's processor shares it).
TEST (UpdaterPresenter, TheUpdateAlertsThreeActionsThroughTheEditor)
{
    AutomaticChecks automatic;
    UpdaterTestBench bench;
    // Must be in place before makeUpdaterConfiguration() is called, here and in the processor, so
    // that both get the same configuration.
    const orvane::test::ScopedUpdaterBuildSettings settings (UpdaterTestBench::buildSettings());
    bench.offer ("2.4.0", "an installer");
    bench.serveInstaller ("2.4.0", UpdaterTestBench::body ("an installer"));
    const auto held = ProductUpdaterCoordinator::acquire (makeUpdaterConfiguration(), bench.services());
    ASSERT_NE (held.getCoordinator(), nullptr);

    CopperWrenAudioProcessor processor;
    // Shows that the editor below works on the bench's services; without the shared coordinator
    // the rest would test something else.
    ASSERT_EQ (processor.getUpdaterLease()->getCoordinator(), held.getCoordinator());
    auto editor = std::make_unique<CopperWrenAudioProcessorEditor> (processor);
    auto* presenter = editor->getUpdaterPresenter();
    ASSERT_NE (presenter, nullptr);
    EXPECT_EQ (presenter->getBounds(), juce::Rectangle<int> (8, 44, 360, 36));
    // Both start as true, so the expectation fails unless the call really clears them.
    bool clicks = true, childClicks = true;
    presenter->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks) << "clicks go through the strip";

    auto& layer = editor->getTopLayer();
    const auto waitForDialog = [&] {
        return orvane::test::pumpMessagesUntil ([&] { return ! dialogsOver (layer).empty(); });
    };

    // Answers the open dialog and waits until it is gone.
    const auto answer = [&] (int result)
    {
        // Needs an open dialog, since front() on an empty list is undefined; each use below waits
        // for one first. Results count from 1 while the button list counts from 0, so 2 answers
        // buttons[1].
        dialogsOver (layer).front()->answer (result);
        return orvane::test::pumpMessagesUntil ([&] { return dialogsOver (layer).empty(); });
    };

    ASSERT_TRUE (waitForDialog()) << "the automatic check found a new version";
    auto* alert = dialogsOver (layer).front();
    EXPECT_EQ (alert->getRequest().title, "ORVANE Update Available");
    EXPECT_EQ (alert->getRequest().message, "Version 2.4.0 is available.");
    ASSERT_EQ (alert->getRequest().buttons.size(), 3u);
    EXPECT_EQ (alert->getRequest().buttons[0].text, "Download");
    EXPECT_EQ (alert->getRequest().buttons[1].text, "Skip This Version");
    EXPECT_EQ (alert->getRequest().buttons[2].text, "Release Notes");
    EXPECT_EQ (presenter->getLabel().getText(), "Update 2.4.0 is available.");

    // Every action's text fits its button, and the row its card.
    for (int i = 0; i < 3; ++i)
    {
        auto* button = alert->getButton (i);
        ASSERT_NE (button, nullptr);
        // Measured with the font the button's own look and feel picks for its height. With 8
        // pixels to spare, a text 90.5 wide needs a button of at least 98.5.
        const auto textWidth = button->getLookAndFeel().getTextButtonFont (*button, button->getHeight()).getStringWidthFloat (button->getButtonText());
        EXPECT_GE ((float) button->getWidth(), textWidth + 8.0f) << button->getButtonText();
        EXPECT_TRUE (alert->getCardBounds().contains (button->getBounds())) << button->getButtonText();
    }

    // Escape closes it and does nothing more.
    EXPECT_TRUE (alert->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([&] { return dialogsOver (layer).empty(); }));
    // Runs the loop for a quarter of a second so that a late effect of Escape could arrive. The
    // status must still be the plain offer, neither skipped nor downloading.
    orvane::test::pumpMessagesUntil ([] { return false; }, 250);
    EXPECT_EQ (held.getCoordinator()->getStatusSnapshot().status, (int) UpdaterStatus::UpdateAvailable);

    // The menu's check: the alert again; Skip This Version turns the line without a new alert.
    editor->getHeader()->onCheckForUpdates();
    ASSERT_TRUE (waitForDialog());
    ASSERT_TRUE (answer (2));
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return presenter->getLabel().getText() == "Update 2.4.0 is available (notifications skipped)."; }));
    orvane::test::pumpMessagesUntil ([] { return false; }, 250);
    EXPECT_TRUE (dialogsOver (layer).empty());
    // The skipped version is read from the state only once the workers have finished.
    ASSERT_TRUE (held.getCoordinator()->waitForWorkers (orvane::test::conditionLimitMs));
    EXPECT_EQ (held.getCoordinator()->getState().skippedVersion, "2.4.0");

    // Checking again offers to resume; Release Notes opens the notes page.
    editor->getHeader()->onCheckForUpdates();
    ASSERT_TRUE (waitForDialog());
    // A manual check brings the dialog up even for a skipped version, with the second button now
    // offering the reverse action.
    EXPECT_EQ (dialogsOver (layer).front()->getRequest().buttons[1].text, "Resume Notifications");
    ASSERT_TRUE (answer (3));
    // Comparing the whole list also proves that Escape and Skip opened no page.
    EXPECT_EQ (bench.openedLinks, juce::StringArray { "https://fernquartz.com/orvane/releases/2.4.0" });

    // Download: the verified installer lands in Downloads and the editor says where.
    editor->getHeader()->onCheckForUpdates();
    ASSERT_TRUE (waitForDialog());
    ASSERT_TRUE (answer (1));
    // Waits for the title and not just for a dialog, so another one could not pass for the result.
    // The emptiness test comes first and guards front().
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return ! dialogsOver (layer).empty()
                                                               && dialogsOver (layer).front()->getRequest().title == "ORVANE Installer Ready"; }));
    const auto installer = bench.downloads.getChildFile (UpdaterTestBench::installerName ("2.4.0"));
    EXPECT_EQ (dialogsOver (layer).front()->getRequest().message, "The verified installer is ready in Downloads:\n" + installer.getFullPathName());
    EXPECT_EQ (installer.loadFileAsString(), "an installer");
    EXPECT_EQ (presenter->getLabel().getText(), "Verified installer ready in Downloads.");

    editor.reset();
    // The workers use services that belong to the bench, so they are waited for while it still
    // exists.
    ASSERT_TRUE (held.getCoordinator()->waitForWorkers (orvane::test::conditionLimitMs));
}
