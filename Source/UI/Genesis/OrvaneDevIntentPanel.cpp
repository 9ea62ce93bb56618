/*
 * Runs the full Genesis panel: it builds and wires the controls, lays them out, and turns mouse,
 * key and timer events into session actions. The constructor creates the controls, reads the saved
 * participation settings, loads a starter prompt and only then publishes the first view state.
 * After that, handlers change the session members and call publishViewState so that mirroring
 * views follow. While isGenesisBlocked holds, resized places just the consent buttons, and tile
 * clicks, the panel's Return key and the edit check do nothing. The Transform interlock reuses
 * three action buttons, so their handlers choose the action at click time.
 */
#include "OrvaneDevIntentPanel.h"

#include "GenesisPanelDrag.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/GlobalSettingsFile.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <BinaryData.h>

namespace orvane::intent
{
namespace
{
    constexpr const char* panelTitle = "ORVANE GENESIS";

    juce::Colour rgba (float r, float g, float b, float a) { return juce::Colour::fromFloatRGBA (r, g, b, a); }

    int rounded (float v) { return juce::roundToInt (v); }
} // namespace

//==============================================================================
OrvaneDevIntentPanel::OrvaneDevIntentPanel (CopperWrenAudioProcessor& owner) : processor (owner)
{
    setOpaque (true);
    setWantsKeyboardFocus (true);

    int size = 0;
    // getNamedResource returns null for an unknown name and otherwise fills in the size, which is
    // needed because the bytes are read by length.
    if (const auto* data = BinaryData::getNamedResource ("WAVETABLE_BEHAVIOR_MODELS_json", size); data != nullptr)
        behaviourData.loadFromJson (juce::String::fromUTF8 (data, size));

    buildControls();
    wireControls();

    if (auto* settings = getGlobalSettingsFile())
    {
        // A missing key counts as participating but with the welcome not yet seen. Without a
        // settings file both members keep the values they already had.
        participationEnabled = settings->getBoolValue (genesisParticipationKey, true);
        welcomeSeen = settings->getBoolValue (genesisWelcomeSeenKey, false);
    }

    // The mode is set before the starter prompt is loaded, and both come before the refresh calls
    // below, so that the buttons, chips and first published record are worked out from the
    // finished starting state.
    setMode (0, "Auto mode ready", true);

    if (auto* settings = getGlobalSettingsFile())
        loadStarterPrompt (takeNextStarterPromptIndex (*settings), false);

    updateGenerateEnabled();
    refreshActionButtons();
    rebuildHeardChips();
    rebuildTechnicalDetails ("Ready. Describe a sound and generate four candidates.");
    refreshAvailability();
    bindViewModelActions();
    publishViewState();
}

OrvaneDevIntentPanel::~OrvaneDevIntentPanel()
{
    // The timer callback reads members of this class, so it is stopped before any of them is
    // destroyed.
    stopTimer();
}

void OrvaneDevIntentPanel::buildControls()
{
    promptEditor.setMultiLine (false);
    promptEditor.setReturnKeyStartsNewLine (false);
    promptEditor.setSelectAllWhenFocused (false);
    promptEditor.setTextToShowWhenEmpty ("Describe a sound...", rgba (0.48f, 0.57f, 0.62f, 0.48f));
    promptEditor.setIndents (6, 2);
    promptEditor.setScrollbarsShown (false);
    promptEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    promptEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    promptEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    promptEditor.setColour (juce::TextEditor::highlightColourId, rgba (0.08f, 0.78f, 0.90f, 0.30f));
    addAndMakeVisible (promptEditor);

    // One row per labelled button, so that text, tooltip, tone, icon and starting state are
    // applied in a single loop. Restore, Accept and Save start disabled; the constructor's later
    // call to refreshActionButtons brings the buttons in line with the session.
    struct ButtonRow { RailButton* button; const char* text; const char* tooltip; RailTone tone; RailIcon icon; bool enabled; };

    const ButtonRow rows[] {
        { &modeButtons[0], "Create", "Create makes a new sound from your prompt.", RailTone::Accent, RailIcon::Create, true },
        { &modeButtons[1], "Transform", "Transform changes the current accepted sound. Accept a preview as Current first.",
          RailTone::Accent, RailIcon::Transform, true },
        { &modeButtons[2], "Library Seed", "Library Seed starts from a matching preset, then generates candidates.",
          RailTone::Accent, RailIcon::LibrarySeed, true },
        { &generateButton, "Generate", "Generate Genesis candidates from the selected mode and shown base.",
          RailTone::Accent, RailIcon::Generate, true },
        { &ideaButton, "Idea", "Try another starter prompt", RailTone::Neutral, RailIcon::Idea, true },
        { &restoreButton, "Restore Previous", "Leave preview and return to the previous sound.", RailTone::Neutral,
          RailIcon::RestorePrevious, false },
        { &detailsButton, "Technical Details", "Show technical Genesis diagnostics. Normal workflow does not require this.",
          RailTone::Accent, RailIcon::TechnicalDetails, true },
        { &acceptButton, "Accept as Current",
          "Commit this preview as the current Genesis sound. Transform will use it as the base.", RailTone::Primary,
          RailIcon::Accept, false },
        { &saveButton, "Save Preset", "Save the accepted current sound to your preset library.", RailTone::Primary,
          RailIcon::Save, false },
    };

    for (const auto& row : rows)
    {
        row.button->setButtonText (row.text);
        row.button->setTooltip (row.tooltip);
        row.button->setTone (row.tone);
        row.button->setIcon (row.icon);
        row.button->setShowIcon (true);
        row.button->setEnabled (row.enabled);
        addAndMakeVisible (*row.button);
    }

    addAndMakeVisible (feedbackButton);
    // addChildComponent adds the popover without making it visible, so it stays hidden until
    // something shows it. The technical details editor below is added the same way.
    addChildComponent (feedbackPopover);

    mediumButton.setTooltip ("Switch to Medium Genesis panel");
    closeButton.setIcon (RailIcon::Close);
    closeButton.setIconOnly (true);
    closeButton.setTooltip (juce::String ("Close ") + panelTitle);
    addAndMakeVisible (mediumButton);
    addAndMakeVisible (closeButton);

    technicalDetailsEditor.setMultiLine (true, true);
    technicalDetailsEditor.setReadOnly (true);
    technicalDetailsEditor.setScrollbarsShown (true);
    technicalDetailsEditor.setCaretVisible (false);
    technicalDetailsEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    technicalDetailsEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    technicalDetailsEditor.setFont (juce::Font (11.0f, juce::Font::plain));
    addChildComponent (technicalDetailsEditor);
    applyTextColours();

    startCreatingButton.setTone (RailTone::Primary);
    reEnableButton.setTone (RailTone::Primary);
    addAndMakeVisible (startCreatingButton);
    addAndMakeVisible (reEnableButton);
}

// Sets the text colours of both editors from the current skin. It runs once while the controls are
// built and again whenever the look and feel or the parent chain changes.
void OrvaneDevIntentPanel::applyTextColours()
{
    // Light text on the dark skins; the light skin takes its own text and sunken surface, where
    // the fixed light text would vanish.
    const auto& scheme = getPanelSkinColourScheme (*this);
    const auto light = scheme.isLightScheme();
    const auto roles = makeGenesisPanelColours (scheme);
    const auto text = light ? roles.textPrimary.withAlpha (1.0f) : rgba (0.86f, 0.92f, 0.96f, 1.0f);

    promptEditor.setColour (juce::TextEditor::textColourId, text.withAlpha (0.88f));
    promptEditor.setColour (juce::TextEditor::highlightedTextColourId, text);
    // In a JUCE TextEditor, setColour for the text colour affects only text inserted later. Text
    // already in the editor keeps its old colour unless it is recoloured here, and the same holds
    // for the details editor below.
    promptEditor.applyColourToAllText (text.withAlpha (0.88f));

    technicalDetailsEditor.setColour (juce::TextEditor::backgroundColourId,
                                      light ? roles.surface.withAlpha (0.84f) : rgba (0.01f, 0.014f, 0.02f, 0.84f));
    technicalDetailsEditor.setColour (juce::TextEditor::textColourId, text.withAlpha (194.0f / 255.0f));
    technicalDetailsEditor.applyColourToAllText (text.withAlpha (194.0f / 255.0f));
}

void OrvaneDevIntentPanel::lookAndFeelChanged()
{
    applyTextColours();
}

void OrvaneDevIntentPanel::parentHierarchyChanged()
{
    // The scheme is looked up through this component, so it is looked up again once the panel has
    // been placed under another parent.
    applyTextColours();
}

void OrvaneDevIntentPanel::wireControls()
{
    // Shared by the close button and Escape in the prompt. onClose is tested when the lambda runs,
    // not when it is made, so the owner can assign it after construction.
    const auto close = [this]
    {
        if (onClose)
            onClose();
    };

    promptEditor.onTextChange = [this]
    {
        // promptChangeFromCode marks text set by the program, such as a starter prompt. Only other
        // changes count as user edits, but the refreshes below run for both.
        if (! promptChangeFromCode)
            promptEditedByUser = true;

        updateGenerateEnabled();
        updateModeDecision();
        publishViewState();
    };
    promptEditor.onReturnKey = [this] { generate(); };
    promptEditor.onEscapeKey = close;

    // The index is captured by value, so each button keeps its own mode number after the loop has
    // ended.
    for (int i = 0; i < (int) modeButtons.size(); ++i)
        modeButtons[(size_t) i].onClick = [this, i] { selectModeManually (i); };

    generateButton.onClick = [this] { generate(); };
    ideaButton.onClick = [this] { loadNextStarterIdea(); };
    // While the Transform interlock shows, these three buttons answer it.
    restoreButton.onClick = [this]
    {
        if (transformBaseInterlockShown)
            restoreAndCancelPendingTransform();
        else
            restorePrevious();
    };
    detailsButton.onClick = [this]
    {
        if (transformBaseInterlockShown)
            cancelPendingTransform();
        else
            setTechnicalDetailsVisible (! technicalDetailsShown);
    };
    acceptButton.onClick = [this]
    {
        if (transformBaseInterlockShown)
            acceptAndRunPendingTransform();
        else
            acceptPreview();
    };
    saveButton.onClick = [this] { openSaveDialog(); };
    mediumButton.onClick = [this]
    {
        if (onSwitchToMedium)
            onSwitchToMedium();
    };
    closeButton.onClick = close;
    startCreatingButton.onClick = [this] { startCreating(); };
    reEnableButton.onClick = [this] { reEnableGenesis(); };
    wireFeedbackControls();
}

//==============================================================================
void OrvaneDevIntentPanel::refreshParticipationConsent()
{
    // The old value is kept because only a change from enabled to disabled resets the session.
    // Calling this again while participation is already off, or when it is turned on, leaves the
    // session as it is.
    const auto wasEnabled = participationEnabled;

    if (auto* settings = getGlobalSettingsFile())
        participationEnabled = settings->getBoolValue (genesisParticipationKey, true);

    if (wasEnabled && ! participationEnabled)
        resetGenesisSession();

    // Logging needs both the run option and the user's participation, so either one alone can
    // switch it off.
    datalogWriter.enabled = runOptions.datalogAllowed && participationEnabled;

    refreshAvailability();

    if (onLayoutChanged)
        onLayoutChanged();

    updateGenerateEnabled();
    refreshActionButtons();
    publishViewState();
    // Called directly because JUCE calls resized by itself only when the size changes, while a
    // change of consent can swap the blocked layout for the normal one at the same size.
    resized();
    repaint();
}

//==============================================================================
void OrvaneDevIntentPanel::resized()
{
    // Lays out the panel from top to bottom with a 12 px margin on each side. The header takes up
    // to 34 px and the rows start 10 px below it. Rows and gaps together need 216 px, so a panel
    // 270 px high fits them exactly and extra height is left for the technical details.
    const auto w = (float) getWidth(), h = (float) getHeight();

    mediumButton.setBounds (rounded (w) - 108, 8, 40, 20);
    closeButton.setBounds (rounded (w) - 34, 8, 24, 20);

    const auto innerHeight = juce::jmax (0.0f, h - 20.0f);
    const auto header = juce::jmin (innerHeight, 34.0f);
    const auto top = header + 10.0f;
    auto remaining = innerHeight - header;
    const auto W = juce::jmax (0.0f, w - 24.0f);
    const auto x0 = 12.0f;

    // The blocked layout pins two buttons to the bottom and returns early. Tile bounds keep their
    // former values, which is why mouseDown checks the blocked state before it tests them.
    if (isGenesisBlocked())
    {
        const auto w2 = juce::jmax (0.0f, W - 16.0f), h2 = juce::jmax (0.0f, remaining - 12.0f);
        const auto b = juce::jmin (h2, 34.0f);
        const auto y = rounded (top + 6.0f + h2 - b);
        const auto first = juce::jmin (w2, 132.0f);
        startCreatingButton.setBounds (20, y, rounded (first), rounded (b));
        reEnableButton.setBounds (rounded (first + 20.0f), y, rounded (juce::jmin (w2 - first, 154.0f)), rounded (b));
        refreshAvailability();
        layoutFeedbackControls();
        return;
    }

    auto y = top;
    // Hands out height from what is left, never below zero. With 20 px remaining, a 27 px row gets
    // 20 and every later row gets 0, so rows at the bottom collapse first.
    const auto take = [&remaining] (float nominal)
    {
        const auto taken = juce::jmax (0.0f, juce::jmin (nominal, remaining));
        remaining -= taken;
        return taken;
    };

    const auto r = take (27.0f);
    // Three equal buttons with two gaps of 6 px: a 624 px panel has W = 600, so each button is 196
    // px wide.
    const auto s = (W - 12.0f) / 3.0f;
    for (int i = 0; i < 3; ++i)
        modeButtons[(size_t) i].setBounds (rounded (x0 + (float) i * (s + 6.0f)), rounded (top),
                                           juce::jmax (0, rounded (s)), rounded (r));
    y += r;
    y += take (9.0f);

    const auto py = y, ph = take (36.0f);
    // Width is granted by priority: Generate first, then its gap, Idea and its gap, and the prompt
    // gets the rest. With W = 600 that is 88, 8, 40 and 6, leaving 458 for the prompt. On a narrow
    // panel the prompt shrinks to zero before the buttons do.
    const auto g = juce::jmin (W, 88.0f);
    auto rest = W - g;
    const auto e = juce::jmin (rest, 8.0f);
    rest -= e;
    const auto ideaWidth = juce::jmin (rest, 40.0f);
    rest -= ideaWidth;
    const auto f = juce::jmin (rest, 6.0f);
    const auto pw = W - g - e - ideaWidth - f;
    // The frame area is larger than the editor, which sits 8 px in from the sides and 6 px from
    // top and bottom.
    promptFrameArea = { x0, py, pw, ph };
    promptEditor.setBounds (rounded (x0) + 8, rounded (py) + 6, juce::jmax (0, rounded (pw) - 16),
                            juce::jmax (0, rounded (ph) - 12));
    ideaButton.setBounds (rounded (x0 + W - g - e - ideaWidth), rounded (py) + 1, juce::jmax (0, rounded (ideaWidth)),
                          juce::jmax (0, rounded (ph) - 2));
    generateButton.setBounds (rounded (x0 + W - g), rounded (py) + 1, juce::jmax (0, rounded (g)),
                              juce::jmax (0, rounded (ph) - 2));
    y += ph;

    y += take (8.0f);
    heardRowArea = { x0, y, W, take (26.0f) };
    y += heardRowArea.getHeight();

    y += take (8.0f);
    const auto ty = y, t = take (60.0f);
    tileStripArea = { x0, ty, juce::jmin (W, 180.0f), t };
    const auto a = juce::jmin (W - tileStripArea.getWidth(), 12.0f);
    actionArea = { x0 + tileStripArea.getWidth() + a, ty, W - tileStripArea.getWidth() - a, t };
    // Tiles are 34 px wide at a pitch of 42, so the fourth ends 168 px into the 180 px strip.
    // These bounds also serve as hit areas for the mouse handlers.
    for (int i = 0; i < 4; ++i)
        tileBounds[(size_t) i] = { tileStripArea.getX() + 8.0f + 42.0f * (float) i, ty + 18.0f, 34.0f, 34.0f };
    y += t;

    {
        const auto by = rounded (actionArea.getY() + 14.0f);
        const auto usable = actionArea.getWidth() - 16.0f;
        // The 15 px are the three gaps of 5 between four buttons. With W = 600 the usable width is
        // 392 and the share 377, so Restore gets about 98, Details 64 and Accept 128.
        const auto share = juce::jmax (0.0f, usable - 15.0f);
        auto bx = actionArea.getX() + 8.0f;
        auto left = usable;
        const auto place = [&] (RailButton& button, float nominal, bool withGap)
        {
            if (withGap)
            {
                const auto gap = juce::jmax (0.0f, juce::jmin (left, 5.0f));
                bx += gap;
                left -= gap;
            }

            const auto width = juce::jmax (0.0f, juce::jmin (left, nominal));
            button.setBounds (rounded (bx), by, rounded (width), 32);
            bx += width;
            left -= width;
        };

        place (restoreButton, 0.26f * share, false);
        place (detailsButton, 0.17f * share, true);
        place (acceptButton, 0.34f * share, true);
        // The huge nominal width is capped by what is left, so Save absorbs the remainder: about
        // 87 px in the same example, or nothing once the space has run out.
        place (saveButton, std::numeric_limits<float>::max(), true);
    }

    y += take (8.0f);
    statusStripArea = { x0, y, W, take (34.0f) };
    y += statusStripArea.getHeight();

    if (technicalDetailsShown)
    {
        y += take (9.0f);

        // Only the side effect on the remaining height is wanted here. Since y does not move, the
        // details editor keeps its top edge and ends higher up, leaving room for the open popover.
        if (feedbackPopoverOpen)
            take ((float) feedbackPopover.getPreferredHeight() + 8.0f);

        technicalDetailsEditor.setBounds (rounded (x0), rounded (y), rounded (W), rounded (remaining));
    }

    layoutFeedbackControls();
}

//==============================================================================
void OrvaneDevIntentPanel::mouseDown (const juce::MouseEvent& e)
{
    // Cleared on every press, so that a press outside the header strip cannot continue an earlier
    // drag.
    draggingPanel = false;
    const auto pos = e.position;

    if (! isGenesisBlocked())
    {
        for (int i = 0; i < 4; ++i)
        {
            if (tileBounds[(size_t) i].contains (pos))
            {
                // Both ignore a tile without a candidate.
                if (e.mods.isPopupMenu())
                    showCandidateMenu (i, e);
                else
                    previewCandidate (i);

                // A press on a tile ends here, even on an empty one, and so never starts a panel
                // drag.
                return;
            }
        }
    }

    // The top 36 px act as a drag handle, except for the last 72 px on the right, where the close
    // button sits.
    if (pos.x >= 0.0f && pos.y >= 0.0f && pos.x < juce::jmax (0.0f, (float) getWidth() - 72.0f) && pos.y < 36.0f)
    {
        draggingPanel = true;
        dragStartBounds = getBounds();
        dragStartMouse = mouseInBoundsSpace (*this, e);
    }
}

void OrvaneDevIntentPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (! draggingPanel)
        return;

    // The offset is measured from the start of the drag and applied to the starting bounds, so
    // rounding errors do not add up over many small moves.
    const auto now = mouseInBoundsSpace (*this, e);
    auto proposed = dragStartBounds.translated (rounded (now.x - dragStartMouse.x), rounded (now.y - dragStartMouse.y));

    // The owner may adjust the position before it is applied; without this callback the panel
    // follows the mouse freely.
    if (constrainBounds)
        proposed = constrainBounds (proposed);

    setBounds (proposed);

    // Runs after setBounds, so a listener that reads the panel's position gets the new one.
    if (onMovedByUser)
        onMovedByUser();
}

void OrvaneDevIntentPanel::mouseUp (const juce::MouseEvent&)
{
    draggingPanel = false;
}

void OrvaneDevIntentPanel::mouseMove (const juce::MouseEvent& e)
{
    int hovered = -1;

    for (int i = 0; i < 4 && hovered < 0; ++i)
        if (tileBounds[(size_t) i].contains (e.position))
            hovered = i;

    // Mouse moves within one tile, or outside all of them, stop here, so the tooltip is rebuilt
    // and the panel repainted only when the hovered tile changes.
    if (hovered == hoveredTileIndex)
        return;

    hoveredTileIndex = hovered;
    hoverTooltip = hovered >= 0 ? candidateTooltip (hovered) : juce::String();
    repaint();
}

void OrvaneDevIntentPanel::mouseExit (const juce::MouseEvent&)
{
    if (hoveredTileIndex < 0)
        return;

    hoveredTileIndex = -1;
    hoverTooltip.clear();
    repaint();
}

bool OrvaneDevIntentPanel::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (onClose)
            onClose();

        // Returning true marks the key as used even when no close handler is set, so it does not
        // travel on to parent components. Return is likewise consumed while the panel is blocked.
        return true;
    }

    if (key == juce::KeyPress::returnKey)
    {
        if (! isGenesisBlocked())
            generate();

        return true;
    }

    return false;
}

void OrvaneDevIntentPanel::timerCallback()
{
    // Hand edits of the accepted sound are watched only while one is tracked (the timer runs
    // only then) and no preview is live; only the status strip repaints.
    if (isGenesisBlocked() || isPreviewActive() || acceptedBaseSnapshotHash.isEmpty())
        return;

    const auto edited = detectManualEditsSinceAccept();

    // The comparison keeps an unchanged result from publishing a new record, which would notify
    // every listener on each timer tick.
    if (edited == manualEditsSinceAccept)
        return;

    manualEditsSinceAccept = edited;
    publishViewState();
    repaint (statusStripArea.expanded (6.0f).getSmallestIntegerContainer());
}

} // namespace orvane::intent
