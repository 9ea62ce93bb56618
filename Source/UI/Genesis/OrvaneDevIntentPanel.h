#pragma once

#include "GenesisBaseState.h"
#include "GenesisCandidateNaming.h"
#include "GenesisFeedbackPopover.h"
#include "GenesisMediumPanel.h"
#include "GenesisRailButton.h"
#include "GenesisNoticeTexts.h"
#include "GenesisViewModel.h"

#include "Genesis/CandidateManager.h"
#include "Genesis/Engine/GenesisRunRecords.h"
#include "Genesis/GenesisInitState.h"
#include "Genesis/Planner/LibrarySeedRanking.h"
#include "Genesis/Telemetry/IntentDatalogWriter.h"
#include "Wavetables/WavetableBehaviourData.h"
#include "UI/Foundation/FocusCaretTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>

class CopperWrenAudioProcessor;

namespace orvane::intent
{

/*  The full Genesis panel: a floating card holding the prompt box, the mode rail, the action
    buttons, the candidate tiles, the status strip and the technical details, and owning the
    Genesis session of its editor (candidates, datalog writer, behaviour data). Its owner shows,
    hides, places and destroys it; the panel never deletes itself.

    While participation is off, or the welcome has not been dismissed, the panel hides its
    controls and shows a notice card instead. It paints every pixel, so it can float as a
    desktop window without a compositor. Message thread only.
*/
class OrvaneDevIntentPanel : public juce::Component,
                             public juce::TooltipClient,
                             public juce::Timer
{
public:
    using RailButton = GenesisRailButton;
    using FeedbackIconButton = GenesisFeedbackIconButton;
    using FeedbackPopover = GenesisFeedbackPopover;

    explicit OrvaneDevIntentPanel (CopperWrenAudioProcessor& processor);
    ~OrvaneDevIntentPanel() override;

    //==============================================================================
    std::function<void()> onClose;
    std::function<void()> onLayoutChanged;
    std::function<void()> onSwitchToMedium;
    std::function<void()> onMovedByUser;
    std::function<void()> onSavePresetRequested;
    std::function<juce::Rectangle<int> (juce::Rectangle<int>)> constrainBounds;

    //==============================================================================
    // The published view of this panel, which the compact panel mirrors
    // (OrvaneDevIntentPanelViewState.cpp).
    GenesisViewModel viewModel;
    /** The compact panel's way into this panel's operations; bound at construction. */
    GenesisMediumPanel::Actions mediumPanelActions;

    /** Rebuilds the whole view state from this panel and hands it to the view model. Runs after
        every change of what the panel shows.
    */
    void publishViewState();

    //==============================================================================
    // Rating the previewed or accepted candidate (OrvaneDevIntentPanelFeedback.cpp).

    /** Puts the feedback button and the popover into a host (this panel when null), then
        refreshes and places them.
    */
    void setFeedbackPopoverHost (juce::Component* host);
    void layoutFeedbackControls();

    /** Opens the popover, empty, only when asked to and feedback is available; anything else
        closes it.
    */
    void setFeedbackPopoverOpen (bool open);
    bool isFeedbackPopoverOpen() const noexcept { return feedbackPopoverOpen; }

    /** The candidate a rating goes to: the accepted one, else the previewed one; empty when
        neither exists.
    */
    juce::String getFeedbackTargetCandidateId() const;

    /** Genesis is ready and the target exists and has not been rated by this panel yet. */
    bool isFeedbackAvailable() const;

    //==============================================================================
    // Starter prompts (OrvaneDevIntentPanelNotices.cpp).

    /** Puts starter prompt index (clamped) into the prompt box; unless forced, only over a
        prompt the user has not made their own. A forced load announces itself.
    */
    void loadStarterPrompt (int index, bool force);

    /** The prompt still holds the loaded starter prompt (both trimmed), or, before any starter
        was loaded, is empty and untouched.
    */
    bool isPromptReplaceable() const;

    /** appendHeardChip on this panel's chips. */
    void addHeardChip (const juce::String& term);

    /** The heard chips of the last run (makeHeardChips), then the view state is published:
        at construction, after starter loads, generates, previews and a session reset.
    */
    void rebuildHeardChips();
    const juce::StringArray& getHeardChips() const noexcept { return heardChips; }

    /** Re-reads the participation consent and brings the panel in line with it. */
    void refreshParticipationConsent();

    /** The editor's hook after every successful preset save. */
    void handlePresetSaved();

    bool isGenesisBlocked() const noexcept { return ! participationEnabled || ! welcomeSeen; }
    GenesisMode getMode() const noexcept { return (GenesisMode) selectedMode; }
    const juce::String& getStatusText() const noexcept { return statusText; }
    bool isStatusError() const noexcept { return statusIsError; }
    const juce::String& getTechnicalDetailsText() const noexcept { return technicalDetailsText; }
    int getStarterPromptIndex() const noexcept { return starterPromptIndex; }

    /** Every flow reports through here; the text is also appended to the technical details. */
    void setStatus (const juce::String& text, bool isError, bool isAccent);

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    juce::String getTooltip() override { return hoverTooltip; }

    //==============================================================================
    FocusCaretTextEditor promptEditor;
    std::array<RailButton, 3> modeButtons;
    RailButton generateButton { "Generate" }, ideaButton { "Idea" }, restoreButton { "Restore Previous" },
        detailsButton { "Technical Details" }, acceptButton { "Accept as Current" }, saveButton { "Save Preset" };
    FeedbackIconButton feedbackButton;
    FeedbackPopover feedbackPopover;
    RailButton mediumButton { "MED" }, closeButton { "x" };
    RailButton startCreatingButton { genesisNotice::startCreatingText }, reEnableButton { genesisNotice::reEnableText };
    juce::TextEditor technicalDetailsEditor;

    /** The layout rectangles of the last resized(), read by the painters. */
    std::array<juce::Rectangle<float>, 4> tileBounds;
    juce::Rectangle<float> tileStripArea, actionArea, promptFrameArea, heardRowArea, statusStripArea;

    /** How often hand edits of an accepted sound are looked for; the timer runs only while
        an accepted sound is tracked.
    */
    static constexpr int editWatchIntervalMs = 500;
    void timerCallback() override;

    //==============================================================================
    // The session: what is previewed and accepted, what a Transform would start from, the
    // mode of the next run and the Transform interlock (OrvaneDevIntentPanelSession.cpp).
    // Public so that tests and the compact panel's view state can read it; only the panel's
    // own flows write it.
    int selectedMode = 0;                      ///< 0 Create, 1 Transform, 2 Library Seed
    bool modeChosenManually = false;           ///< picked on the rail; serves the next run only
    juce::String promptAtManualModeChoice;
    juce::String modeDecision;                 ///< how the mode was chosen, one line
    juce::String activePreviewCandidateId;
    int activePreviewCandidateIndex = -1;
    int currentCandidateIndex = -1;
    bool soundChangedByGenesis = false;
    bool soundChangedBeforePreview = false;
    bool hasAcceptedCurrent = false;
    juce::String acceptedCurrentCandidateId;
    int acceptedCurrentCandidateIndex = -1;
    juce::String acceptedBaseSnapshotHash;
    bool manualEditsSinceAccept = false;
    bool savedPresetCurrent = false;
    bool restoredPrevious = false;
    juce::ValueTree acceptedBaseState;
    juce::String acceptedCandidateId, acceptedPromptText, acceptedPromptRedacted, acceptedPromptHash;
    bool transformBaseInterlockShown = false;
    juce::String pendingTransformPrompt;
    bool pendingTransformManual = false;
    bool runPendingTransformAfterAccept = false;
    std::array<bool, 4> candidatePreviewFailed {};
    juce::ValueTree prePreviewState;           ///< the sound before the open preview (read back by a restore)

    /** A preview of this session is live: an id and a slot, and the processor holds its
        pre-preview snapshot.
    */
    bool isPreviewActive() const;
    GenesisBaseState computeGenesisBaseState() const;
    juce::String genesisBaseLabel() const;
    juce::String genesisBaseShortLabel() const;

    /** The live state's snapshot hash differs from the one taken at accept (false while a
        preview is live or nothing is accepted).
    */
    bool detectManualEditsSinceAccept();
    void markAcceptedCurrent (const juce::String& candidateId, int slot);
    void clearAcceptedCurrent();
    void clearAcceptedBase();

    /** Forgets the whole session except the mode; the sound that plays is not touched. */
    void resetGenesisSession();

    void setMode (int newMode, const juce::String& decision, bool announce);
    void selectModeManually (int newMode);
    void updateModeDecision();
    int resolveModeForGenerate();
    void refreshActionButtons();
    void updateActionButtonTexts();

    /** Holds a Transform asked for over an unaccepted preview until the user chooses. */
    void showTransformBaseInterlock (const juce::String& prompt, bool manual);
    void logTransformBaseInterlockChoice (const juce::String& choice, bool success, const juce::String& report);
    void cancelPendingTransform();
    void restoreAndCancelPendingTransform();
    void acceptAndRunPendingTransform();

    //==============================================================================
    // One generate run (OrvaneDevIntentPanelGenerate.cpp): mode, seed, the engine run, the
    // outcome in the status and the datalog, then the first candidate previewed.
    void generate();

    GenesisRunOptions runOptions {};           ///< all off until the first run
    GenesisRunResult lastRunResult;
    juce::StringArray seedNotes;               ///< the last run's seed notes

    /** Test seams: when set, they stand in for the INIT state and for the engine run. */
    std::function<InitStateResult()> initStateBuilderForTesting;
    std::function<GenesisRunResult (const GenesisRunRequest&, const GenesisSeed&)> engineRunForTesting;

    //==============================================================================
    // Candidate presentation (OrvaneDevIntentPanelPresentation.cpp): the names of the last
    // run's candidates, the status every flow reports through and the technical details.
    int candidateVariationAxis (int index) const;
    juce::String candidateDisplayName (int index) const;
    juce::String candidateShortLabel (int index) const;
    juce::String candidateTooltip (int index) const;

    /** The hovered tile's label, else the previewed one's (CandidateNaming::focusedLabel). */
    juce::String focusedCandidateLabel() const;

    /** A preview or an accept of this session has touched the sound. */
    bool hasSessionActivity() const;

    /** Appends one line to the technical details (rebuilding them around it when empty). */
    void appendTechnicalDetails (const juce::String& line);

    /** Rebuilds the technical details: the message, the mode and base, and the last run. */
    void rebuildTechnicalDetails (const juce::String& message);
    void setTechnicalDetailsVisible (bool show);
    void updateModeButtons();

    //==============================================================================
    // Candidate preview, restore, accept and save (OrvaneDevIntentPanelPreview.cpp). A slot is
    // 0..3 of the last passed run's candidates; the others are ignored.
    void previewCandidate (int slot);
    void restorePrevious();
    void acceptPreview();
    void openSaveDialog();

    /** The tile's menu, shown asynchronously at the mouse; its answer arrives later. */
    void showCandidateMenu (int slot, const juce::MouseEvent& event);

    /** The tile menu's items: 1 preview, 2 accept, 3 save, a separator, 4 details. */
    static juce::PopupMenu makeCandidateMenu();

    /** Runs a menu answer for the slot (0 for a dismissed menu does nothing). */
    void handleCandidateMenuResult (int slot, int result);

    /** True once the slot is previewed, or already Current; previews it when needed. */
    bool ensureCandidatePreviewed (int slot);
    void acceptCandidate (int slot);
    void saveCandidate (int slot);

private:
    void bindViewModelActions();   // OrvaneDevIntentPanelViewState.cpp

    void buildControls();
    void applyTextColours();
    void wireControls();
    void refreshAvailability();
    void updateGenerateEnabled();

    void loadNextStarterIdea();
    void startCreating();
    void reEnableGenesis();

    // Candidate presentation and preview helpers (OrvaneDevIntentPanelPresentation.cpp,
    // OrvaneDevIntentPanelPreview.cpp).
    CandidateNaming candidateNaming() const;
    bool isCandidateSlotValid (int slot) const;
    bool isSlotAlreadyCurrent (int slot) const;

    /** After a successful restore: no preview, nothing accepted, the sound from before it. */
    void forgetRestoredPreview();

    void paintPromptFrame (juce::Graphics&, const GenesisPanelColours&) const;
    void paintHeardChips (juce::Graphics&, const GenesisPanelColours&) const;
    void paintCandidateCards (juce::Graphics&, const GenesisPanelColours&) const;
    void paintStatusStrip (juce::Graphics&, const GenesisPanelColours&) const;
    void paintWelcomeCard (juce::Graphics&, const GenesisPanelColours&) const;
    void paintLearningOffCard (juce::Graphics&, const GenesisPanelColours&) const;

    /** One notice card: its top (the bottom mirrors it), fill alpha (of 255), accent line,
        where its text starts, what of the height the text may not use, and its texts.
    */
    struct NoticeCard
    {
        float top, fillAlpha;
        juce::Colour accent;
        float textTop, budgetCut, titleHeight, titleGap;
        const char* title;
        const char* body;
        float bodyHeight;
        const char* footer;
    };

    void paintNoticeCard (juce::Graphics&, const GenesisPanelColours&, const NoticeCard&) const;

    // Session helpers (OrvaneDevIntentPanelSession.cpp).
    struct ModeChoice
    {
        int mode;
        juce::String decision;
    };

    /** The automatic mode of a non-empty prompt: its explicit cue, else the context's. */
    ModeChoice decideModeFromPrompt (const juce::String& prompt) const;
    juce::String liveSnapshotHash();
    juce::NamedValueSet makeInterlockFields (const juce::String& baseStateId, const juce::String& choice);

    // Generate helpers (OrvaneDevIntentPanelGenerate.cpp).

    /** Makes sure a run ends with an outcome and the panel leaves its waiting state, also
        when the flow is left by an exception; finishes once.
    */
    struct GenerateOutcomeGuard
    {
        OrvaneDevIntentPanel& panel;
        const GenesisRunRequest& request;
        bool done = false;

        void finish();
    };

    GenesisRunResult runEngine (const GenesisRunRequest&, const juce::Array<LibrarySeedEntry>&, const GenesisSeed&);
    /** The INIT state a Create starts from, in the preset form, so that each candidate loads
        as a whole sound (every parameter, not only those a Transform may write).
    */
    InitStateResult makeInitState();

    CopperWrenAudioProcessor& processor;
    WavetableBehaviourData behaviourData;
    CandidateManager candidateManager;
    IntentDatalogWriter datalogWriter;

    juce::String statusText;
    bool statusIsError = false, statusIsAccent = false;
    juce::String technicalDetailsText;
    juce::StringArray heardChips;
    int starterPromptIndex = -1;

    bool participationEnabled = true;
    bool welcomeSeen = false;
    bool technicalDetailsShown = false;
    bool draggingPanel = false;
    juce::Rectangle<int> dragStartBounds;
    juce::Point<float> dragStartMouse;
    bool promptChangeFromCode = false;
    bool promptEditedByUser = false;
    int hoveredTileIndex = -1;
    juce::String hoverTooltip;

    // Feedback: the popover's state and the candidates this panel has rated (never cleared).
    void wireFeedbackControls();
    void sendCandidateFeedback (const juce::String& sentiment, const juce::StringArray& tags, const juce::String& note);
    bool feedbackPopoverOpen = false;
    juce::StringArray feedbackGivenCandidateIds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneDevIntentPanel)
};

/** The title emblem in the box (nothing for an empty box): a hexagon with a stem and an eye
    in the skin's accent, in the colours of the panel's skin.
*/
void paintGenesisEmblem (const juce::Component& panel, juce::Graphics&, juce::Rectangle<float> area);
/** The run's user message, or "Genesis finished without changing your patch." without one. */
juce::String userMessageOrDefault (const GenesisRunResult& result);

/** The library preset a Library Seed run starts from. */
struct LibrarySeedPick
{
    juce::ValueTree state;
    juce::String name;
    float score = 0.0f;
};

/** Walks the ranked matches best first, stopping at the first below 2.5: a match whose library
    record is not loadable, or whose file yields no state, is passed over; the first that
    yields a state is taken.
*/
std::optional<LibrarySeedPick> pickLibrarySeed (const juce::Array<LibrarySeedMatch>& matches,
                                                const std::vector<orvane::PresetInfo>& records);

/** Appends the display words of a term to a row of heard chips unless they are empty, already
    there (in any case) or the row holds six.
*/
void appendHeardChip (juce::StringArray& chips, const juce::String& term);

/** What Genesis understood from a run, as at most six chips: "Preview restored" after a
    restore; for a passed run its sound role, then each term none of its candidates makes
    marked as left out ("Lofi: left out", first so that the row shows it), then its other
    descriptor, performance and FX terms (not the "generated" stand-in of a prompt without
    descriptor words); "Unchanged" with the reason for a refused run; else
    "Ready" once resolved, "Describe a sound" before any run.
*/
juce::StringArray makeHeardChips (const GenesisRunResult& result);

/** The sentence the status adds for the terms a run left out, "Left out: Lofi, Vinyl - Genesis
    can't make that yet."; empty when there are none.
*/
juce::String describeTermsLeftOut (const juce::StringArray& termsLeftOut);

/** The 37 starter prompts, in their fixed order. */
const juce::StringArray& getGenesisStarterPrompts();

/** The next starter prompt's index from the settings' cursor (a time-dependent start when
    absent; out-of-range values wrap), advancing the stored cursor by one.
*/
int takeNextStarterPromptIndex (juce::PropertySet& settings);

} // namespace orvane::intent
