/*
 * Turns the update status published by a coordinator into a strip of text, a thin progress bar and
 * result dialogs. A timer polls for a snapshot, and a changed sequence number sends it through
 * statusText, which decides what to show, and applyStatus, which puts it on the components. If an
 * alert is due, showResultAlert gives it to the injected handler or builds a dialog request. An
 * answer to the update dialog goes back to the coordinator through runUpdateAlertAction. The free
 * functions hold no presenter state, so the wording and choices can be exercised without a
 * component.
 */
#include "UpdaterPresenter.h"

namespace fernquartz::updater
{

namespace
{
   #if ORVANE_TEST_SEAMS
    std::atomic<bool> presentersStartAutomaticCheck { false };
    std::function<double()> testClock;
   #endif

    // Reads a counter that does not follow the wall clock, so changing the system time neither
    // shortens nor prolongs the failed check's line. Its readings are not negative, which leaves
    // -1 free to mean "no deadline".
    double nowMs()
    {
       #if ORVANE_TEST_SEAMS
        if (testClock)
            return testClock();
       #endif

        return juce::Time::getMillisecondCounterHiRes();
    }

    bool shouldStartAutomaticCheck()
    {
       #if ORVANE_TEST_SEAMS
        return presentersStartAutomaticCheck.load();
       #else
        return true;
       #endif
    }

    // Decodes explicitly because a juce::String built from a plain char pointer expects ASCII.
    // Conversion stops at the first null character, as c_str() is read as a terminated string.
    juce::String fromUtf8 (const std::string& text) { return juce::String::fromUTF8 (text.c_str()); }

    OrvaneDialog::Request message (const juce::String& title, const juce::String& text, juce::MessageBoxIconType icon)
    {
        OrvaneDialog::Request request;
        request.title = title;
        request.message = text;
        request.icon = icon;
        request.buttons = { { "OK", 0, juce::KeyPress (juce::KeyPress::returnKey) } };
        return request;
    }
} // namespace

#if ORVANE_TEST_SEAMS
void UpdaterPresenter::setStartsAutomaticCheckForTesting (bool shouldStart)
{
    presentersStartAutomaticCheck = shouldStart;
}

void UpdaterPresenter::setClockForTesting (std::function<double()> clock)
{
    testClock = std::move (clock);
}
#endif

StatusPresentation statusText (const UpdaterStatusSnapshot& s, bool initial)
{
    StatusPresentation p;
    // Clamps out-of-range progress so that the bar and the percentage agree: 1.2 becomes 1.0 and
    // shows as 100%.
    p.progress = juce::jlimit (0.0, 1.0, s.progress);
    const auto version = fromUtf8 (s.version);

    // The snapshot carries its status as an integer. A value matching no case reaches default,
    // which leaves the strip hidden and raises no alert.
    switch ((UpdaterStatus) s.status)
    {
        case UpdaterStatus::Checking:
            p.showText = true;
            p.text = "Checking for updates...";
            break;

        case UpdaterStatus::NoUpdate:
        case UpdaterStatus::UpToDate:
            // No text is set, so the strip disappears; the outcome is told only by an alert, and
            // only when one was requested.
            p.showAlert = s.alertRequested;
            break;

        case UpdaterStatus::UpdateAvailable:
        case UpdaterStatus::WithdrawnUpdateAvailable:
            p.showText = true;
            p.showAlert = s.alertRequested;
            p.text = "Update " + version + " is available.";
            break;

        case UpdaterStatus::UpdateSkipped:
            p.showText = true;
            p.showAlert = s.alertRequested;
            p.text = "Update " + version + " is available (notifications skipped).";
            break;

        case UpdaterStatus::Downloading:
            p.showText = true;
            p.showProgress = true;
            // The cast truncates rather than rounds, so 0.999 reads 99% and 100% appears only once
            // progress reaches 1.0.
            p.text = "Downloading update... " + juce::String ((int) (p.progress * 100.0)) + "%";
            break;

        case UpdaterStatus::InstallerReady:
            p.showText = true;
            // Shown whether or not an alert was requested, as for a failed download; the check
            // results depend on alertRequested instead.
            p.showAlert = true;
            p.text = "Verified installer ready in Downloads.";
            break;

        case UpdaterStatus::CheckFailed:
            p.showText = true;
            p.showAlert = s.alertRequested;
            p.text = "Update check failed; audio and licensing are unaffected.";
            break;

        case UpdaterStatus::DownloadFailed:
            p.showText = true;
            p.showAlert = true;
            p.text = "Update download failed; no existing installer was changed.";
            break;

        case UpdaterStatus::Withdrawn:
            p.showText = true;
            // A new presenter also raises this alert on its first look, even if nobody asked for
            // it; later snapshots need alertRequested.
            p.showAlert = s.alertRequested || initial;
            p.text = "This installed version has been withdrawn; no compatible replacement is available.";
            break;

        case UpdaterStatus::Idle:
        default:
            break;
    }

    return p;
}

OrvaneDialog::Request makeUpdateAlertRequest (const juce::String& productName, const juce::String& version, const juce::String& middleButton)
{
    OrvaneDialog::Request request;
    request.title = productName + " Update Available";
    request.message = "Version " + version + " is available.";
    request.icon = juce::MessageBoxIconType::InfoIcon;
    // The numbers are the results that runUpdateAlertAction switches on, so both places must
    // change together. The middle button keeps 2 under either label.
    request.buttons = { { "Download", 1, {} }, { middleButton, 2, {} }, { "Release Notes", 3, {} } };
    return request;
}

std::optional<OrvaneDialog::Request> makeResultMessageRequest (const juce::String& p, const UpdaterStatusSnapshot& s)
{
    using Icon = juce::MessageBoxIconType;

    switch ((UpdaterStatus) s.status)
    {
        case UpdaterStatus::NoUpdate:       return message (p + " Updates", "No updates are currently available.", Icon::InfoIcon);
        case UpdaterStatus::UpToDate:       return message (p + " Updates", p + " is up to date.", Icon::InfoIcon);
        case UpdaterStatus::InstallerReady: return message (p + " Installer Ready", "The verified installer is ready in Downloads:\n" + fromUtf8 (s.installerPath), Icon::InfoIcon);
        case UpdaterStatus::CheckFailed:
            return message (p + " Update Check Failed", "The update check could not be completed. Audio and licensing are unaffected.", Icon::WarningIcon);
        case UpdaterStatus::DownloadFailed:
            return message (p + " Download Failed", "The installer was not saved. No existing installer was changed.", Icon::WarningIcon);
        case UpdaterStatus::Withdrawn:
            return message (p + " Update Notice", "This installed version has been withdrawn. No compatible replacement is currently available.", Icon::WarningIcon);
        case UpdaterStatus::Idle:
        case UpdaterStatus::Checking:
        case UpdaterStatus::UpdateAvailable:
        case UpdaterStatus::UpdateSkipped:
        case UpdaterStatus::Downloading:
        case UpdaterStatus::WithdrawnUpdateAvailable:
        default:
            return std::nullopt;
    }
}

OrvaneDialog::Request makeUpdatesUnavailableRequest (const juce::String& productName)
{
    return message (productName + " Updates", "Updates are not available for this build.", juce::MessageBoxIconType::InfoIcon);
}

//==============================================================================
UpdaterPresenter::UpdaterPresenter (std::shared_ptr<ProductUpdaterCoordinator> c, AlertHandler handler)
    : coordinator (std::move (c)), alertHandler (std::move (handler)),
      productName (fromUtf8 (coordinator->getConfiguration().productName))
{
    // A line of text only: clicks go through to what lies below (see applyStatus).
    setInterceptsMouseClicks (false, false);

    // Both components refer to stripLook without owning it, so it has to outlive their use of it;
    // the destructor detaches it again.
    label.setLookAndFeel (&stripLook);
    progressBar.setLookAndFeel (&stripLook);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xD9222222));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (label);

    // The line above already says how far the download is; an 8-pixel bar has no room for text.
    progressBar.setPercentageDisplay (false);
    progressBar.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xD9222222));
    progressBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colours::white);
    addAndMakeVisible (progressBar);

    const auto snapshot = coordinator->getStatusSnapshot();
    // Recording the sequence along with the first presentation keeps the first tick from
    // presenting the same snapshot, and its alert, a second time.
    lastSeenSequence = snapshot.sequence;
    applyStatus (snapshot, true);

    startTimer (100);

    if (shouldStartAutomaticCheck())
        coordinator->startAutomaticCheck();
}

UpdaterPresenter::~UpdaterPresenter()
{
    // Stops polling before teardown begins, so no tick can reach a half-dismantled presenter.
    stopTimer();
    label.setLookAndFeel (nullptr);
    progressBar.setLookAndFeel (nullptr);
}

void UpdaterPresenter::resized()
{
    auto area = getLocalBounds();

    // The bar takes at most 8 pixels from the bottom and the label gets the rest: a height of 28
    // gives 8 and 20, while a height of 6 leaves the label nothing. A hidden bar takes no space.
    if (progressBar.isVisible())
        progressBar.setBounds (area.removeFromBottom (juce::jmin (getHeight(), 8)));

    label.setBounds (area);
}

void UpdaterPresenter::mouseDown (const juce::MouseEvent&)
{
    hideFailedCheckLine();
}

void UpdaterPresenter::hideFailedCheckLine()
{
    // A negative deadline means no failed check's line is showing, so a call in any other state
    // must not hide the strip.
    if (failedCheckLineEndMs < 0.0)
        return;

    failedCheckLineEndMs = -1.0;
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

void UpdaterPresenter::timerCallback()
{
    // Expiry is tested before the sequence comparison because the status usually stays unchanged
    // while the line waits; after the early return below, it would never time out.
    if (failedCheckLineEndMs >= 0.0 && nowMs() >= failedCheckLineEndMs)
        hideFailedCheckLine();

    const auto snapshot = coordinator->getStatusSnapshot();

    // Only the latest snapshot counts: if the sequence goes from 7 to 9 between ticks, 9 is
    // presented once and 8 is never seen.
    if (snapshot.sequence == lastSeenSequence)
        return;

    lastSeenSequence = snapshot.sequence;
    applyStatus (snapshot, false);
}

void UpdaterPresenter::applyStatus (const UpdaterStatusSnapshot& snapshot, bool initial)
{
    const auto presentation = statusText (snapshot, initial);

    // The progress bar was built with a reference to this member and reads it by itself, so
    // assigning here is enough to move it.
    progressValue = presentation.progress;
    label.setText (presentation.text, juce::dontSendNotification);
    label.setVisible (presentation.showText);
    progressBar.setVisible (presentation.showProgress);
    setVisible (presentation.showText);
    // Changing visibility does not trigger a layout, so the space is divided again here when the
    // bar appears or goes.
    resized();

    // Only a failed check's line can be clicked, and a click only sends it away.
    const auto failedCheckLine = presentation.showText && (UpdaterStatus) snapshot.status == UpdaterStatus::CheckFailed;
    // Each newly published failure starts a fresh period: at 1000 ms the deadline becomes 9000.
    // Any other status clears it, so an old deadline cannot hide a newer line.
    failedCheckLineEndMs = failedCheckLine ? nowMs() + failedCheckLineMs : -1.0;
    setInterceptsMouseClicks (failedCheckLine, false);

    if (presentation.showAlert)
        showResultAlert (snapshot);
}

void UpdaterPresenter::showResultAlert (const UpdaterStatusSnapshot& snapshot, bool deferred)
{
    if (alertHandler)
    {
        alertHandler (snapshot);
        return;
    }

    // The first presentation runs in the constructor, before the editor has placed the strip:
    // its alert waits a message for the editor that will hold it.
    if (getParentComponent() == nullptr)
    {
        // Allows a single retry. If there is still no parent on the deferred call, the alert is
        // dropped instead of being posted again endlessly.
        if (! deferred)
        {
            // The presenter may be deleted before the message runs, so the pointer is checked
            // then; the snapshot is captured by value because the caller's reference may be gone.
            juce::Component::SafePointer<UpdaterPresenter> self (this);
            juce::MessageManager::callAsync ([self, snapshot]
            {
                if (self != nullptr)
                    self->showResultAlert (snapshot, true);
            });
        }

        return;
    }

    switch ((UpdaterStatus) snapshot.status)
    {
        case UpdaterStatus::UpdateAvailable:
        case UpdaterStatus::WithdrawnUpdateAvailable:
            showUpdateAlert (snapshot, "Skip This Version");
            return;

        case UpdaterStatus::UpdateSkipped:
            showUpdateAlert (snapshot, "Resume Notifications");
            return;

        case UpdaterStatus::Idle:
        case UpdaterStatus::Checking:
        case UpdaterStatus::NoUpdate:
        case UpdaterStatus::UpToDate:
        case UpdaterStatus::Downloading:
        case UpdaterStatus::InstallerReady:
        case UpdaterStatus::CheckFailed:
        case UpdaterStatus::DownloadFailed:
        case UpdaterStatus::Withdrawn:
        default:
            break;
    }

    // Offers have already returned above, and statuses without a message yield an empty optional.
    // OK needs no follow-up, hence the empty callback.
    if (const auto request = makeResultMessageRequest (productName, snapshot))
        showDialog (*request, [] (int, const juce::String&) {});
}

void UpdaterPresenter::showUpdateAlert (const UpdaterStatusSnapshot& snapshot, const juce::String& middleButton)
{
    // The alert may outlive the presenter (and the editor): it holds only a weak reference to
    // the coordinator and runs the action on it directly.
    std::weak_ptr<ProductUpdaterCoordinator> weakCoordinator = coordinator;

    showDialog (makeUpdateAlertRequest (productName, fromUtf8 (snapshot.version), middleButton),
                [weakCoordinator] (int result, const juce::String&)
                {
                    // Locking keeps the coordinator alive for the length of the action; if it is
                    // already gone, the answer is dropped.
                    if (const auto c = weakCoordinator.lock())
                        runUpdateAlertAction (*c, result);
                });
}

void UpdaterPresenter::onUpdateAlertResult (int result)
{
    runUpdateAlertAction (*coordinator, result);
}

void runUpdateAlertAction (ProductUpdaterCoordinator& coordinator, int result)
{
    auto* c = &coordinator;

    switch (result)
    {
        case 1:
            c->startDownload();
            break;

        case 2:
            // Reads the status when the answer arrives, not the one the alert was opened with,
            // since it may have changed meanwhile. A skipped status passes an empty string;
            // otherwise the held version is passed, and without one nothing happens.
            if (c->getStatusSnapshot().status == (int) UpdaterStatus::UpdateSkipped)
                c->applyStateUpdate (std::nullopt, std::string(), std::nullopt);
            else if (const auto version = c->getHeldVersion())
                c->applyStateUpdate (std::nullopt, *version, std::nullopt);
            break;

        case 3:
            c->openReleaseNotes();
            break;

        default:
            break;
    }
}

// Without a parent, neither the request is shown nor the callback run; showResultAlert checks for
// a parent before coming here.
void UpdaterPresenter::showDialog (const OrvaneDialog::Request& request, OrvaneDialog::Callback onAnswer)
{
    // Over the layer of the editor that holds the strip.
    if (auto* host = getParentComponent())
        OrvaneDialog::show (*host, request, std::move (onAnswer));
}

} // namespace fernquartz::updater
