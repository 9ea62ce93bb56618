#pragma once

#include "GenesisViewModel.h"
#include "UI/Foundation/FocusCaretTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace orvane::intent
{

/*  The compact Genesis panel: a floating card 600 pixels wide with the prompt, the mode row,
    four candidate rows, the status and the action buttons. It holds no Genesis state of its own:
    it mirrors the view model that the full panel publishes and sends every action to the full
    panel through its Actions record, so both panels drive one session through the same
    operations. Without `ready` it shows the full panel's notice (the welcome with its start, or
    Genesis Learning turned off with its re-enable) over its controls; "MINI" and close stay usable.
    It paints every pixel, so it can float as a desktop window. Message thread only.
*/
class GenesisMediumPanel : public juce::Component,
                           public juce::ChangeListener
{
public:
    /** The operations of the full panel that this panel calls, each only when set. */
    struct Actions
    {
        std::function<void (const juce::String&)> onPromptChanged;
        std::function<void (int)> onModeSelected;
        std::function<void()> onGenerate;
        std::function<void()> onIdea;
        std::function<void (int)> onCandidateClicked;
        std::function<void()> onRestore;
        std::function<void()> onDetails;
        std::function<void()> onAccept;
        std::function<void()> onSave;
        std::function<void()> onClose;
        std::function<void()> onStartCreating;
        std::function<void()> onReEnableGenesis;
    };

    /** A text button drawn in the skin's colours with an accent underline and a line icon. */
    class MaterialButton : public juce::TextButton
    {
    public:
        MaterialButton() = default;
        explicit MaterialButton (const juce::String& buttonText) : juce::TextButton (buttonText) {}

        juce::Colour accentColour = juce::Colour::fromFloatRGBA (0.48f, 0.57f, 0.62f, 1.0f);
        int iconKind = 0;
        bool showIconAboveText = true;
        bool iconOnly = false;

        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    /** One candidate slot: its glyph tile, name, lane, status badge and strength bar. */
    class CandidateRow : public juce::Component,
                         public juce::TooltipClient
    {
    public:
        int rowIndex = -1;
        std::function<void()> onClick;
        GenesisViewState::CandidateEntry entry;
        juce::String tooltipText;

        void mouseEnter (const juce::MouseEvent&) override { repaint(); }
        void mouseExit (const juce::MouseEvent&) override { repaint(); }
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        juce::String getTooltip() override { return tooltipText; }

        /** The entry's name, or "Candidate N" for a slot without one. */
        juce::String titleText() const;
    };

    GenesisMediumPanel (GenesisViewModel& model, Actions& actions);
    ~GenesisMediumPanel() override;

    //==============================================================================
    std::function<void()> onSwitchToMini;
    std::function<void()> onMovedByUser;
    std::function<juce::Rectangle<int> (juce::Rectangle<int>)> constrainBounds;
    std::function<void()> onLayoutChanged;

    /** Copies the whole published view state into the controls and lays them out again. */
    void refreshFromViewModel();

    /** Where the heard card's chips go, left to right: at most the first five terms, each
        about as wide as its text, ending at the first one that no longer fits.
    */
    static juce::Array<juce::Rectangle<float>> layoutHeardChips (juce::Rectangle<float> card, const juce::StringArray& terms);

    /** The status card's height on a panel that wide: its title row and every line the status
        wraps to (46 while it fits on one line).
    */
    static int statusCardHeight (const juce::String& statusLine, int panelWidth);

    /** The status line wrapped to that width in the card's font and colour. */
    static juce::TextLayout layoutStatusLine (const juce::String& statusLine, float width, juce::Colour colour);

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void lookAndFeelChanged() override;

    //==============================================================================
    FocusCaretTextEditor promptBox;
    std::array<MaterialButton, 3> modeButtons;
    MaterialButton generateButton { "Generate Candidates" }, ideaButton { "Idea" }, miniButton { "MINI" },
        closeButton { "x" };
    MaterialButton restoreButton, detailsButton, acceptButton, saveButton;
    std::array<CandidateRow, 4> rows;
    juce::TextEditor detailsBox;

    /** The notice over the controls while Genesis cannot be used, with its one way on. */
    class Notice : public juce::Component
    {
    public:
        explicit Notice (const GenesisViewModel& model);
        void paint (juce::Graphics&) override;
        void resized() override;

        MaterialButton startCreatingButton, reEnableButton;

    private:
        const GenesisViewModel& viewModel;
    };

    Notice notice;

    /** The card rectangles of the last resized(), read by paint(). */
    juce::Rectangle<float> promptCard, heardCard, statusCard, actionCard, detailsCard;

private:
    void buildControls();
    void applyTextColours();
    void callAction (const std::function<void()>& action) const;

    void paintHeardTerms (juce::Graphics&, juce::Rectangle<float> card) const;
    void paintStatusCard (juce::Graphics&, juce::Rectangle<float> card) const;

    GenesisViewModel& viewModel;
    Actions& actions;
    bool suppressPromptCallback = false;
    juce::String lastPublishedPrompt;
    bool dragging = false;
    juce::Rectangle<int> dragStartBounds;
    juce::Point<float> dragStartMouse;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenesisMediumPanel)
};

/** The compact panel's line icons: kinds 1 to 10 (Create ... Close); 0 or others draw nothing. */
void drawMaterialIcon (juce::Graphics& g, juce::Rectangle<float> area, int kind, juce::Colour colour);

} // namespace orvane::intent
