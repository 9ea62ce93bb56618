#pragma once

#include "GenesisFeedbackPopover.h"
#include "GenesisRailButton.h"
#include "GenesisMediumPanel.h"
#include "GenesisViewModel.h"

#include "Genesis/CandidateManager.h"
#include "Genesis/Engine/GenesisRunRecords.h"
#include "Genesis/Telemetry/IntentDatalogWriter.h"
#include "Wavetables/WavetableBehaviourData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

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
    const juce::StringArray& getHeardChips() const noexcept { return heardChips; }

    /** Re-reads the participation consent and brings the panel in line with it. */
    void refreshParticipationConsent();

    /** The editor's hook after every successful preset save. */
    void handlePresetSaved();

    bool isGenesisBlocked() const noexcept { return ! participationEnabled || ! welcomeSeen; }
    GenesisMode getMode() const noexcept { return mode; }
    const juce::String& getStatusText() const noexcept { return statusText; }
    bool isStatusError() const noexcept { return statusIsError; }
    const juce::String& getTechnicalDetailsText() const noexcept { return technicalDetails; }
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
    juce::TextEditor promptEditor;
    std::array<RailButton, 3> modeButtons;
    RailButton generateButton { "Generate" }, ideaButton { "Idea" }, restoreButton { "Restore Previous" },
        detailsButton { "Technical Details" }, acceptButton { "Accept as Current" }, saveButton { "Save Preset" };
    FeedbackIconButton feedbackButton;
    FeedbackPopover feedbackPopover;
    RailButton mediumButton { "MED" }, closeButton { "x" };
    RailButton startCreatingButton { "Start Creating" }, reEnableButton { "Re-enable Genesis" };
    juce::TextEditor technicalDetailsEditor;

    /** The layout rectangles of the last resized(), read by the painters. */
    std::array<juce::Rectangle<float>, 4> tileBounds;
    juce::Rectangle<float> tileStripArea, actionArea, promptFrameArea, heardRowArea, statusStripArea;

    void timerCallback() override;

private:
    void bindViewModelActions();   // OrvaneDevIntentPanelViewState.cpp

    void buildControls();
    void applyTextColours();
    void wireControls();
    void setMode (GenesisMode newMode, const juce::String& decisionText);
    void selectModeManually (int index);
    void refreshAvailability();
    void updateGenerateEnabled();
    void refreshActionButtons();
    void setTechnicalDetailsVisible (bool shouldShow);
    void rebuildTechnicalDetails (const juce::String& headline);
    void resetGenesisSession();

    void generate();
    void loadNextStarterIdea();
    void previewCandidate (int index);
    void restorePrevious();
    void acceptPreview();
    void openSaveDialog();
    void startCreating();
    void reEnableGenesis();
    void reportEngineUnavailable();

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

    CopperWrenAudioProcessor& processor;
    WavetableBehaviourData behaviourData;
    CandidateManager candidateManager;
    juce::String activePreviewCandidateId;
    IntentDatalogWriter datalogWriter;
    bool datalogAllowed = false;

    GenesisMode mode = GenesisMode::create;
    juce::String modeDecisionText;
    juce::String statusText;
    bool statusIsError = false, statusIsAccent = false;
    juce::String technicalDetails;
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

/** Appends the display words of a term to a row of heard chips unless they are empty, already
    there (in any case) or the row holds six.
*/
void appendHeardChip (juce::StringArray& chips, const juce::String& term);

/** What Genesis understood from a run, as at most six chips: "Preview restored" after a
    restore; for a passed run its sound role, then its descriptor, performance and FX terms;
    "Unchanged" with the reason for a refused run; else "Ready" once resolved, "Describe a
    sound" before any run.
*/
juce::StringArray makeHeardChips (const GenesisRunResult& result);

/** The 37 starter prompts, in their fixed order. */
const juce::StringArray& getGenesisStarterPrompts();

/** The next starter prompt's index from the settings' cursor (a time-dependent start when
    absent; out-of-range values wrap), advancing the stored cursor by one.
*/
int takeNextStarterPromptIndex (juce::PropertySet& settings);

} // namespace orvane::intent
