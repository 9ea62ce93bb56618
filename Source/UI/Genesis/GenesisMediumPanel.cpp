/*
 * Runs the compact panel: it wires the controls to the owner's callbacks, mirrors the published
 * view state into them, lays them out and lets the user drag the panel. A click or an edit goes
 * out through the actions record, and the resulting state comes back as a view model change that
 * the refresh copies into the controls. Each refresh ends in a new layout, because the status line
 * and the details switch affect the card heights. The layout leaves the card rectangles in members
 * for painting. The view model and the actions record are held by reference, so both must stay
 * valid while the panel is in use.
 */
#include "GenesisMediumPanel.h"

#include "GenesisPanelColours.h"
#include "GenesisPanelDrag.h"
#include "UI/Foundation/SkinColourScheme.h"

namespace orvane::intent
{
namespace
{
    juce::Colour rgba (float r, float g, float b, float a) { return juce::Colour::fromFloatRGBA (r, g, b, a); }

    using genesisPalette::cyan, genesisPalette::grey, genesisPalette::orange;
    const auto& nearWhite = genesisPalette::light;

    constexpr int dragStripHeight = 58;

    /** Takes heights top down from a budget: each slice or gap takes at most what is left. */
    struct HeightBudget
    {
        // take() moves both by the same amount, so y plus left stays constant unless a caller sets
        // one directly.
        int y, left;

        int take (int nominal)
        {
            // With 30 left, take (50) returns 30 and each later take returns 0, so a short panel
            // squeezes its lower cards to nothing instead of running past the edge.
            const auto h = juce::jlimit (0, juce::jmax (0, left), nominal);
            y += h;
            left -= h;
            return h;
        }
    };

    // Negative sizes become 0, so the subtractions in resized() need no checks of their own on a
    // narrow or still unsized panel.
    juce::Rectangle<int> box (int x, int y, int w, int h) { return { x, y, juce::jmax (0, w), juce::jmax (0, h) }; }
} // namespace

//==============================================================================
void GenesisMediumPanel::CandidateRow::mouseUp (const juce::MouseEvent& e)
{
    // The release must land inside the row, so the user can cancel a click by dragging off it
    // before letting go.
    if (isEnabled() && getLocalBounds().contains (e.getPosition()) && onClick)
        onClick();
}

//==============================================================================
GenesisMediumPanel::GenesisMediumPanel (GenesisViewModel& model, Actions& panelActions)
    : notice (model), viewModel (model), actions (panelActions)
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
    buildControls();
    // Broadcasts report later changes, so the state that already exists is read by the explicit
    // refresh below. The controls must be built by then. The panel still has no size at that
    // point, and the layout has to cope with zero width and height.
    viewModel.addChangeListener (this);
    refreshFromViewModel();
}

GenesisMediumPanel::~GenesisMediumPanel()
{
    viewModel.removeChangeListener (this);
}

void GenesisMediumPanel::callAction (const std::function<void()>& action) const
{
    // The lambdas look the action up at the moment of the click, so the owner may fill in or
    // replace actions after this panel is built.
    if (action)
        action();
}

void GenesisMediumPanel::buildControls()
{
    promptBox.setMultiLine (false);
    promptBox.setReturnKeyStartsNewLine (false);
    promptBox.setScrollbarsShown (false);
    promptBox.setIndents (10, 2);
    promptBox.setTextToShowWhenEmpty ("Describe a sound...", grey.withAlpha ((juce::uint8) 140));
    // The panel paints the prompt's card itself, so the editor's own background and outlines must
    // not cover it.
    for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                           juce::TextEditor::focusedOutlineColourId })
        promptBox.setColour (id, juce::Colours::transparentBlack);
    promptBox.onTextChange = [this]
    {
        if (! suppressPromptCallback && actions.onPromptChanged)
            actions.onPromptChanged (promptBox.getText());
    };
    promptBox.onReturnKey = [this] { callAction (actions.onGenerate); };
    promptBox.onEscapeKey = [this] { callAction (actions.onClose); };
    addAndMakeVisible (promptBox);

    struct ButtonRow { MaterialButton* button; const char* text; juce::Colour accent; int icon; bool iconOnly; };

    // A null text marks a button whose label comes from the view state at each refresh.
    const ButtonRow buttonRows[] {
        { &modeButtons[0], "Create", cyan, 1, false },
        { &modeButtons[1], "Transform", cyan, 2, false },
        { &modeButtons[2], "Library Seed", cyan, 3, false },
        { &generateButton, "Generate Candidates", cyan, 4, false },
        { &ideaButton, "Idea", grey, 5, false },
        { &miniButton, "MINI", grey, 0, false },
        { &closeButton, "x", grey, 10, true },
        { &restoreButton, nullptr, orange, 6, false },
        { &detailsButton, nullptr, grey, 7, false },
        { &acceptButton, nullptr, cyan, 8, false },
        { &saveButton, nullptr, orange, 9, false },
    };

    for (const auto& row : buttonRows)
    {
        if (row.text != nullptr)
            row.button->setButtonText (row.text);

        row.button->accentColour = row.accent;
        row.button->iconKind = row.icon;
        row.button->iconOnly = row.iconOnly;
        // Clicking a button must not pull keyboard focus away from the prompt, so typing can go on
        // afterwards.
        row.button->setWantsKeyboardFocus (false);
        row.button->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (*row.button);
    }

    miniButton.setTooltip ("Switch to Mini Genesis panel");

    for (int i = 0; i < (int) modeButtons.size(); ++i)
        modeButtons[(size_t) i].onClick = [this, i]
        {
            // The click does not set the toggle itself; the highlight follows the mode that the
            // model publishes.
            if (actions.onModeSelected)
                actions.onModeSelected (i);
        };

    generateButton.onClick = [this] { callAction (actions.onGenerate); };
    ideaButton.onClick = [this] { callAction (actions.onIdea); };
    miniButton.onClick = [this] { callAction (onSwitchToMini); };
    closeButton.onClick = [this] { callAction (actions.onClose); };
    restoreButton.onClick = [this] { callAction (actions.onRestore); };
    detailsButton.onClick = [this] { callAction (actions.onDetails); };
    acceptButton.onClick = [this] { callAction (actions.onAccept); };
    saveButton.onClick = [this] { callAction (actions.onSave); };

    for (int i = 0; i < (int) rows.size(); ++i)
    {
        auto& row = rows[(size_t) i];
        row.rowIndex = i;
        row.onClick = [this, i]
        {
            if (actions.onCandidateClicked)
                actions.onCandidateClicked (i);
        };
        addAndMakeVisible (row);
    }

    detailsBox.setMultiLine (true, true);
    detailsBox.setReadOnly (true);
    detailsBox.setScrollbarsShown (true);
    detailsBox.setCaretVisible (false);
    detailsBox.setColour (juce::TextEditor::backgroundColourId, rgba (0.006f, 0.01f, 0.015f, 0.86f));
    detailsBox.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    detailsBox.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    detailsBox.setColour (juce::TextEditor::textColourId, nearWhite.withAlpha ((juce::uint8) 184));
    detailsBox.setFont (juce::Font (11.0f, juce::Font::plain));
    addAndMakeVisible (detailsBox);

    // The notice's buttons are the full panel's welcome and consent actions.
    notice.startCreatingButton.onClick = [this] { callAction (actions.onStartCreating); };
    notice.reEnableButton.onClick = [this] { callAction (actions.onReEnableGenesis); };
    addChildComponent (notice);

    applyTextColours();
}

void GenesisMediumPanel::applyTextColours()
{
    // The prompt sits on the skin's own card: light text there, except on a light skin, where
    // it takes the skin's text colour so that it stays readable.
    const auto& scheme = getPanelSkinColourScheme (*this);
    const auto text = scheme.isLightScheme() ? makeGenesisPanelColours (scheme).textPrimary.withAlpha (1.0f) : nearWhite;
    promptBox.setColour (juce::TextEditor::textColourId, text.withAlpha (0.94f));
    promptBox.setColour (juce::TextEditor::highlightColourId, cyan.withAlpha (0.3f));
    // The text colour id affects text inserted later, so text already in the box has to be
    // recoloured separately when the skin changes.
    promptBox.applyColourToAllText (text.withAlpha (0.94f));
}

void GenesisMediumPanel::lookAndFeelChanged()
{
    applyTextColours();
}

//==============================================================================
void GenesisMediumPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refreshFromViewModel();
}

void GenesisMediumPanel::refreshFromViewModel()
{
    // Keeps a prompt that comes from the model from being reported back as a user edit. The flag
    // lasts until this method returns, so it also covers the layout callback fired by resized()
    // below.
    const juce::ScopedValueSetter<bool> suppress (suppressPromptCallback, true);
    const auto& s = viewModel.state;

    // Only a prompt that changed in the model is written: a republished one leaves caret and
    // selection alone, and a state published before the box's own edit reached the full panel
    // (its change message is asynchronous) does not take the user's typing back.
    if (s.prompt != lastPublishedPrompt && promptBox.getText() != s.prompt)
    {
        promptBox.setText (s.prompt, false);
        promptBox.setCaretPosition (0);   // a new prompt shows from its start
    }

    // Recorded even when the box was not written. If "dark" was published and the user types "dark
    // pad", a second "dark" equals this value and leaves the typing alone; a later "dark pad"
    // already matches the box.
    lastPublishedPrompt = s.prompt;

    // The button order must match the numeric values of the mode, starting at 0. No notification
    // is sent, so mirroring the state cannot select a mode again.
    for (int i = 0; i < (int) modeButtons.size(); ++i)
        modeButtons[(size_t) i].setToggleState (i == (int) s.mode, juce::dontSendNotification);

    generateButton.setEnabled (s.generateEnabled && s.ready);
    ideaButton.setEnabled (s.ready);
    restoreButton.setEnabled (s.restoreEnabled && s.ready);
    detailsButton.setEnabled (s.detailsEnabled && s.ready);
    acceptButton.setEnabled (s.acceptEnabled && s.ready);
    saveButton.setEnabled (s.saveEnabled && s.ready);
    promptBox.setEnabled (s.ready);
    promptBox.setVisible (s.ready);   // its text would run through the notice's title

    for (auto& b : modeButtons)
        b.setEnabled (s.ready);

    restoreButton.setButtonText (s.restoreText);
    detailsButton.setButtonText (s.detailsText);
    acceptButton.setButtonText (s.acceptText);
    saveButton.setButtonText (s.saveText);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto& row = rows[i];
        // The published candidates must cover all four row indices. The entry is copied first
        // because the enabled state and the tooltip below are read from the copy.
        row.entry = s.candidates[i];
        row.setEnabled (row.entry.available && row.entry.status != CandidateRowStatus::Failed);
        row.tooltipText = row.entry.tooltip;
        row.repaint();
    }

    // Rewriting identical text would needlessly disturb the reader's scroll position and
    // selection.
    if (detailsBox.getText() != s.technicalDetailsText)
        detailsBox.setText (s.technicalDetailsText, false);

    detailsBox.setVisible (s.technicalDetailsShown && s.ready);

    notice.setVisible (! s.ready);
    notice.startCreatingButton.setVisible (s.welcomePending);
    notice.reEnableButton.setVisible (s.participationDisabled);
    notice.toFront (false);

    // Called directly because the panel's size has not changed, while the status height or the
    // details card may have.
    resized();
    repaint();
}

//==============================================================================
void GenesisMediumPanel::resized()
{
    const auto W = getWidth(), H = getHeight();
    const auto& s = viewModel.state;

    miniButton.setBounds (box (W - 134, 18, 48, 24));
    closeButton.setBounds (box (W - 46, 18, 28, 24));

    const auto c = juce::jmax (0, W - 36);
    HeightBudget budget { 12, juce::jmax (0, H - 24) };
    budget.take (44);

    const auto modeHeight = budget.take (30);
    const auto modeY = 56;
    auto modeLeft = c;
    auto modeX = 18;

    for (auto& b : modeButtons)
    {
        // At 600 pixels c is 564, so each button gets (564 - 16) / 3 = 182 and they start at 18,
        // 208 and 398; the division leaves 2 pixels unused on the right.
        const auto width = juce::jlimit (0, juce::jmax (0, modeLeft), (c - 16) / 3);
        b.setBounds (box (modeX, modeY, width, modeHeight));
        modeLeft -= width;
        const auto gap = juce::jlimit (0, juce::jmax (0, modeLeft), 8);
        modeLeft -= gap;
        modeX += width + gap;
    }

    // On a very short panel the takes above stop before 86. Setting y keeps the cards below the
    // fixed mode row, while the exhausted budget still gives them no height.
    budget.y = 86;
    const auto card = [&budget, c] (int gap, int height)
    {
        budget.take (gap);
        const auto y = budget.y;
        return juce::Rectangle<float> (18.0f, (float) y, (float) c, (float) budget.take (height));
    };

    promptCard = card (8, 42);
    heardCard = card (8, 50);
    const auto rowArea = card (8, 184);
    // A status that wraps makes this card taller, pushes the actions down and takes the extra
    // height from the details.
    statusCard = card (8, statusCardHeight (s.statusLine, W));
    actionCard = card (8, 36);

    {
        const auto y = (int) promptCard.getY() + 5, h = (int) promptCard.getHeight() - 10;
        // Placed from the right edge inwards, so the prompt gets the remaining width: at 600
        // pixels right is 575, the button starts at 421, the idea button at 366, and the prompt
        // runs from 25 to 359.
        const auto right = 25 + juce::jmax (0, c - 14);
        generateButton.setBounds (box (right - 154, y, 154, h));
        ideaButton.setBounds (box (right - 154 - 7 - 48, y, 48, h));
        promptBox.setBounds (box (25, y, right - 154 - 7 - 48 - 7 - 25, h));
    }

    {
        // The 18 is three gaps of 6. At full height (184 - 18) / 4 gives rows of 41 pixels, one
        // every 47.
        const auto rowHeight = juce::jmax (0, ((int) rowArea.getHeight() - 18) / 4);

        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].setBounds (box (18, (int) rowArea.getY() + (int) i * (rowHeight + 6), c, rowHeight));
    }

    {
        const auto y = (int) actionCard.getY() + 3, h = (int) actionCard.getHeight() - 6;
        // Takes off 5 pixels of inset on each side and three gaps of 8. With c at 564, usable is
        // 530 and the widths are 122, 101, 164 and 143; the last button takes the remainder, so
        // rounding cannot leave the row short or too wide.
        const auto usable = c - 10 - 24;
        const auto restoreWidth = juce::roundToInt (usable * 0.23);
        const auto detailsWidth = juce::roundToInt (usable * 0.19);
        const auto acceptWidth = juce::roundToInt (usable * 0.31);
        auto x = 23;

        for (auto [button, width] : { std::pair { &restoreButton, restoreWidth }, std::pair { &detailsButton, detailsWidth },
                                      std::pair { &acceptButton, acceptWidth },
                                      std::pair { &saveButton, usable - restoreWidth - detailsWidth - acceptWidth } })
        {
            button->setBounds (box (x, y, width, h));
            x += juce::jmax (0, width) + 8;
        }
    }

    if (s.technicalDetailsShown && s.ready)
    {
        // budget.left is read before the gap is taken, and the second take trims the excess. At a
        // height of 640 with a one-line status, 144 are left: the card starts at 494 and gets 134,
        // ending 12 above the bottom.
        detailsCard = card (10, budget.left);
        detailsBox.setBounds (box (23, (int) detailsCard.getY() + 4, c - 10, (int) detailsCard.getHeight() - 8));
    }
    else
    {
        detailsCard = {};
        detailsBox.setBounds ({});
    }

    // Starting at 60 keeps the notice clear of the "MINI" and close buttons, which end at 42. The
    // minimum keeps its height from going negative on a very short panel.
    const auto noticeTop = juce::jmin (H - 12, 60);
    notice.setBounds (box (12, noticeTop, W - 24, H - 12 - noticeTop));

    // Comes last, so the callback sees the finished bounds and card rectangles.
    callAction (onLayoutChanged);
}

//==============================================================================
bool GenesisMediumPanel::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    callAction (actions.onClose);
    return true;
}

void GenesisMediumPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // Decided afresh on each press, so one that starts below the strip cannot move the panel.
    dragging = p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < dragStripHeight;

    if (dragging)
    {
        dragStartBounds = getBounds();
        dragStartMouse = mouseInBoundsSpace (*this, e);
    }
}

void GenesisMediumPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const auto delta = mouseInBoundsSpace (*this, e) - dragStartMouse;
    // The offset is applied to the bounds at the press, not to the current ones, so limits do not
    // add up. If a panel from x 100 is pulled 30 but held at 120, moving the mouse back to an
    // offset of 10 puts it at 110 at once.
    auto proposed = dragStartBounds.translated (juce::roundToInt (delta.x), juce::roundToInt (delta.y));

    if (constrainBounds)
        proposed = constrainBounds (proposed);

    setBounds (proposed);
    callAction (onMovedByUser);
}

void GenesisMediumPanel::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
}

} // namespace orvane::intent
