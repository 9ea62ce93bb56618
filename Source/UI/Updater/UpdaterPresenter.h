#pragma once

#include "UI/Foundation/OrvaneDialog.h"
#include "Updater/ProductUpdaterCoordinator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/*  The updater's face in the editor: a one-line strip with the coordinator's status (and a thin
    progress bar while an installer downloads), and the alerts that bring a result to the user:
    the update alert with its three actions (Download, Skip This Version or Resume
    Notifications, Release Notes) and a message for the other results. Every alert is the
    product's own dialog over the editor.

    The presenter never touches the network or files: it polls the coordinator's published
    status every 100 ms, acts only when its sequence changed, and calls the coordinator's
    operations, which run on their own workers. Creating it starts the automatic check.
    A failed check's line covers the controls below it only for a while: it goes after
    failedCheckLineMs or at a click on it, and only the next published change brings a line
    back. Message thread only.
*/
namespace fernquartz::updater
{

/** What the strip shows for one published status. */
struct StatusPresentation
{
    bool showText = false;
    bool showProgress = false;
    bool showAlert = false;
    juce::String text;
    double progress = 0.0;
};

/** The presentation of a snapshot; initial marks a new presenter's first look. */
StatusPresentation statusText (const UpdaterStatusSnapshot& snapshot, bool initial);

/** The update alert: "Version ... is available." with Download (1), the middle action (2) and
    Release Notes (3); Escape and closing answer 0.
*/
OrvaneDialog::Request makeUpdateAlertRequest (const juce::String& productName, const juce::String& version, const juce::String& middleButton);

/** The message for a result other than an offer; no buttons but OK. Nothing for other statuses. */
std::optional<OrvaneDialog::Request> makeResultMessageRequest (const juce::String& productName, const UpdaterStatusSnapshot& snapshot);

/** The answer of the menu's check in a build without a release service: "Updates are not
    available for this build."
*/
OrvaneDialog::Request makeUpdatesUnavailableRequest (const juce::String& productName);

/** Runs an answer of the update alert: 1 Download, 2 Skip This Version (or Resume
    Notifications while the version is skipped), 3 Release Notes; anything else does nothing.
*/
void runUpdateAlertAction (ProductUpdaterCoordinator& coordinator, int result);

class UpdaterPresenter final : public juce::Component
    , private juce::Timer
{
public:
    using AlertHandler = std::function<void (const UpdaterStatusSnapshot&)>;

    /** With an alert handler, every result alert goes to it instead of a dialog. */
    UpdaterPresenter (std::shared_ptr<ProductUpdaterCoordinator> coordinator, AlertHandler alertHandler = {});
    ~UpdaterPresenter() override;

    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

    /** How long a failed check's line stays over the editor unless clicked away. */
    static constexpr double failedCheckLineMs = 8000.0;

    /** Runs the update alert's answer on the shown coordinator (runUpdateAlertAction). */
    void onUpdateAlertResult (int result);

    const juce::Label& getLabel() const noexcept { return label; }
    const juce::ProgressBar& getProgressBar() const noexcept { return progressBar; }

   #if ORVANE_TEST_SEAMS
    /** Whether new presenters start the automatic check. Off in test builds unless a test turns
        it on, so that the editors of other tests never reach for the release service.
    */
    static void setStartsAutomaticCheckForTesting (bool shouldStart);

    /** Applies the coordinator's status now instead of at the next tick. */
    void pollNowForTesting() { timerCallback(); }

    /** The clock (milliseconds) that times the failed check's line; empty restores the system's. */
    static void setClockForTesting (std::function<double()> clock);
   #endif

private:
    void timerCallback() override;
    void applyStatus (const UpdaterStatusSnapshot& snapshot, bool initial);
    void showResultAlert (const UpdaterStatusSnapshot& snapshot, bool deferred = false);
    void showUpdateAlert (const UpdaterStatusSnapshot& snapshot, const juce::String& middleButton);
    void showDialog (const OrvaneDialog::Request& request, OrvaneDialog::Callback onAnswer);
    void hideFailedCheckLine();

    std::shared_ptr<ProductUpdaterCoordinator> coordinator;
    AlertHandler alertHandler;
    juce::String productName;
    juce::LookAndFeel_V4 stripLook;     // the strip keeps its own dark look in every skin
    juce::Label label;
    double progressValue = 0.0;
    juce::ProgressBar progressBar { progressValue };
    uint64_t lastSeenSequence = 0;
    double failedCheckLineEndMs = -1.0;     // >= 0 while a failed check's line shows

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdaterPresenter)
};

} // namespace fernquartz::updater
