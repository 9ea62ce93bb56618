/*
 * Builds, lays out and paints an envelope editor with two sets of controls, DAHDSR knobs and an
 * MSEG curve, for one envelope or for a pair of which one is active. The constructors settle the
 * parameter ids and values first, then buildControls makes the shared controls and one knob set
 * per envelope, and selectEnvelope follows once they exist. A compactLayout of 1 gives the compact
 * form and other values the full one; building, layout, painting and skin changes branch on it.
 * Layout reaches the knobs through activeKnobs, plain pointers into the set of the active
 * envelope. The two control groups share one band at the bottom.
 */
#include "AdvancedEnvelopePanel.h"

#include "EnvelopeControlBindings.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/Modulation/MsegShapeJson.h"
#include "UI/Foundation/SkinColourScheme.h"

/*  The panel's structure: its controls, their captions and destinations, the layout, the
    painting and the skin. What the controls do with the envelope is AdvancedEnvelopePanelBinding.cpp.
*/
namespace
{
using namespace orvane::envelopes;

// Indexed by knob number. The first six texts go to captionLabels and the seventh to curveLabel,
// in the compact form as well.
const char* const fullCaptions[] { "Delay", "Attack", "Hold", "Decay", "Sustain", "Release", "Curve" };
const char* const compactCaptions[] { "Dly", "Atk", "Hld", "Dec", "Sus", "Rel", "Crv" };

struct ShapeButtonEntry
{
    const char* text;
    BrushShape shape;
};

// The order is that of the buttons from left to right. buildFullControls reads this table with the
// index of shapeButtons, so it needs an entry for each button.
const ShapeButtonEntry shapeButtonEntries[] { { "SIN", BrushShape::Sine }, { "TRI", BrushShape::Triangle }, { "SAWUP", BrushShape::RampUp }, { "SAWDN", BrushShape::RampDown }, { "SQR", BrushShape::Square }, { "S&H", BrushShape::SampleAndHold }, { "S&G", BrushShape::SampleAndGlide }, { "CHAOS", BrushShape::Chaos } };

/** Knob k's modulation destination for envelope e: 0..6 the DAHDSR values, 7 the MSEG time, 8
    the MSEG release time.
*/
int destinationFor (int envelope, int knob)
{
    // An envelope outside 0 to 3 gets destination 0 for each of its knobs.
    if (! juce::isPositiveAndBelow (envelope, 4))
        return 0;

    // Each envelope has a block of seven from 84 on: envelope 2, knob 3 gives 84 + 14 + 3 = 101,
    // and the last is 111.
    if (knob < 7)
        return 84 + 7 * envelope + knob;

    // The two MSEG times lie in blocks of four below that: for envelope 2, knob 7 gives 78 and
    // knob 8 gives 82.
    return knob == 7 ? 76 + envelope : 80 + envelope;
}

const char* const envelopeTimeIds[] { "AMP_MSEG_TIME", "FILTER_MSEG_TIME", "MOD1_MSEG_TIME", "MOD2_MSEG_TIME" };

// Puts the envelope's own time parameter in place of the shared MSEG_TIME_SCALE that forEnvelope
// fills in. Both constructors pass their ids through here before looking up any values. An
// envelope outside 0 to 3 keeps the shared id.
EnvelopeParameterIds withOwnTimeId (EnvelopeParameterIds ids, int envelope)
{
    ids.timeId = juce::isPositiveAndBelow (envelope, 4) ? juce::String (envelopeTimeIds[envelope]) : juce::String ("MSEG_TIME_SCALE");
    return ids;
}

juce::Rectangle<int> reduced (juce::Rectangle<int> r, int dx, int dy)
{
    // Sizes stop at 0 where the insets would make them negative: a width of 3 inset by 2 becomes
    // 0.
    return { r.getX() + dx, r.getY() + dy, std::max (r.getWidth() - 2 * dx, 0), std::max (r.getHeight() - 2 * dy, 0) };
}

void styleRotary (juce::Slider& knob)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}
} // namespace

const char* const AdvancedEnvelopePanel::defaultLfoShapeJson =
    R"({"points":[{"t":0.0,"l":0.5,"c":0.0},{"t":0.5,"l":1.0,"c":0.0},{"t":1.0,"l":0.5,"c":0.0}],"segments":[1,1]})";

EnvelopeParameterIds EnvelopeParameterIds::forEnvelope (int envelope)
{
    // Envelope 0 breaks the prefix pattern: its delay, hold and curve carry AMP_, while attack,
    // decay, sustain and release have bare names. Its ids are therefore written out in knob order.
    if (envelope == 0)
        return { { "AMP_DELAY", "ATTACK", "AMP_HOLD", "DECAY", "SUSTAIN", "RELEASE", "AMP_CURVE" },
                 "AMP_MODE_SWITCH",
                 "AMP_MSEG_PLAY_MODE",
                 "AMP_MSEG_LOOP_ENABLE",
                 "AMP_MSEG_RATE_SYNC",
                 "MSEG_TIME_SCALE",
                 "AMP_MSEG_RELEASE_TIME" };

    static const char* const prefixes[] { "", "FILTER_", "MOD1_", "MOD2_" };
    // Envelope 2 gives ids such as MOD1_ATTACK. An envelope outside 0 to 3 gets no prefix, which
    // gives names such as DELAY and MODE_SWITCH.
    const juce::String prefix = juce::isPositiveAndBelow (envelope, 4) ? prefixes[envelope] : "";
    EnvelopeParameterIds ids;

    // This order is the knob order 0 to 6 that destinationFor and the caption tables use as well;
    // changing it would bind knobs to the wrong stages.
    for (const auto* stage : { "DELAY", "ATTACK", "HOLD", "DECAY", "SUSTAIN", "RELEASE", "CURVE" })
        ids.dahdsrIds.add (prefix + stage);

    ids.modeSwitchId = prefix + "MODE_SWITCH";
    ids.playModeId = prefix + "MSEG_PLAY_MODE";
    ids.loopEnableId = prefix + "MSEG_LOOP_ENABLE";
    ids.rateSyncId = prefix + "MSEG_RATE_SYNC";
    ids.timeId = "MSEG_TIME_SCALE";
    ids.releaseTimeId = prefix + "MSEG_RELEASE_TIME";
    return ids;
}

//==============================================================================
void PadlockButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto side = (float) std::min (getWidth(), getHeight());
    // The drawing stays square in the middle of the button, and the later measures are fractions
    // of that square, so it scales with the button.
    const auto box = getLocalBounds().toFloat().withSizeKeepingCentre (side, side).reduced (side * 0.12f);
    auto colour = findColour (juce::ToggleButton::textColourId);

    if (! isEnabled())
        colour = colour.withMultipliedAlpha (0.4f);
    else if (highlighted || down)
        colour = colour.brighter (0.3f);

    // The body in the lower half, the shackle an arch above it, opened to the right when off.
    const auto body = box.withTrimmedTop (box.getHeight() * 0.45f);
    const auto shackleWidth = box.getWidth() * 0.56f;
    // When off, the arch moves right by a fifth of the box and up a little, and its right leg
    // stops short of the body, so the lock reads as open.
    const auto shackleX = box.getCentreX() - shackleWidth / 2.0f + (getToggleState() ? 0.0f : box.getWidth() * 0.2f);
    const auto shackleTop = box.getY() + (getToggleState() ? 0.0f : -box.getHeight() * 0.08f);
    juce::Path shackle;
    shackle.startNewSubPath (shackleX, body.getY());
    shackle.lineTo (shackleX, shackleTop + shackleWidth / 2.0f);
    // Arc angles count clockwise from the top, so minus to plus half pi runs from the left leg
    // over the top to the right one. It continues the path begun with the left leg.
    shackle.addCentredArc (shackleX + shackleWidth / 2.0f, shackleTop + shackleWidth / 2.0f, shackleWidth / 2.0f, shackleWidth / 2.0f, 0.0f,
                           -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi);
    shackle.lineTo (shackleX + shackleWidth, getToggleState() ? body.getY() : body.getY() - box.getHeight() * 0.12f);

    g.setColour (colour);
    g.strokePath (shackle, juce::PathStrokeType (std::max (1.0f, side * 0.09f)));
    g.fillRoundedRectangle (body, side * 0.08f);
    // The keyhole takes the body's alpha, so a disabled lock fades as a whole.
    g.setColour (colour.contrasting (0.8f).withAlpha (colour.getFloatAlpha()));
    g.fillEllipse (body.getCentreX() - side * 0.05f, body.getCentreY() - side * 0.07f, side * 0.1f, side * 0.1f);
}

void ShapeTextButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto& look = getLookAndFeel();
    // The look-and-feel draws the background alone. The text follows here in a fixed small font
    // that may be squeezed to three quarters of its width, so that the longer names fit a narrow
    // button.
    look.drawButtonBackground (g, *this, findColour (getToggleState() ? buttonOnColourId : buttonColourId), highlighted, down);
    g.setColour (findColour (getToggleState() ? textColourOnId : textColourOffId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawFittedText (getButtonText(), getLocalBounds().reduced (2, 1), juce::Justification::centred, 1, 0.75f);
}

//==============================================================================
AdvancedEnvelopePanel::AdvancedEnvelopePanel (ModulatableKnobContext& editorToUse, juce::AudioProcessorValueTreeState& state,
                                              SliderAttachments& sliders, ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons,
                                              const juce::String& title, int envelope, int compact, const EnvelopeParameterIds& ids)
    : PanelBase (state, sliders, comboBoxes, buttons),
      editor (editorToUse),
      processor (editorToUse.getSynthProcessor()),
      primaryTitle (title),
      primaryEnvelope (envelope),
      secondaryEnvelope (envelope),
      compactLayout (compact),
      dualEnvelope (false),
      primaryIds (withOwnTimeId (ids, envelope)),
      secondaryIds (primaryIds),
      primaryValues (EnvelopeParameterValues::lookUp (state, primaryIds)),
      secondaryValues (primaryValues)
{
    // With a single envelope the secondary slots hold the same ids and values as the primary ones,
    // so code that reads them needs no case of its own.
    buildControls();
    selectEnvelope (false);
}

AdvancedEnvelopePanel::AdvancedEnvelopePanel (ModulatableKnobContext& editorToUse, juce::AudioProcessorValueTreeState& state,
                                              SliderAttachments& sliders, ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons,
                                              const juce::String& primaryTitleToUse, const juce::String& secondaryTitleToUse,
                                              int primary, int secondary, int compact, const EnvelopeParameterIds& primaryIdsToUse,
                                              const EnvelopeParameterIds& secondaryIdsToUse)
    : PanelBase (state, sliders, comboBoxes, buttons),
      editor (editorToUse),
      processor (editorToUse.getSynthProcessor()),
      primaryTitle (primaryTitleToUse),
      secondaryTitle (secondaryTitleToUse),
      primaryEnvelope (primary),
      secondaryEnvelope (secondary),
      compactLayout (compact),
      dualEnvelope (true),
      primaryIds (withOwnTimeId (primaryIdsToUse, primary)),
      secondaryIds (withOwnTimeId (secondaryIdsToUse, secondary)),
      primaryValues (EnvelopeParameterValues::lookUp (state, primaryIds)),
      secondaryValues (EnvelopeParameterValues::lookUp (state, secondaryIds))
{
    // Each envelope brings its own ids and values here. The panel starts with the selection that
    // the page button gives when it is off.
    buildControls();
    selectEnvelope (false);
}

AdvancedEnvelopePanel::~AdvancedEnvelopePanel()
{
    // The change listener and the timer go first, so neither can call into a panel that is partly
    // destroyed. The attachments follow while the controls they refer to still exist.
    processor.removeChangeListener (this);
    stopTimer();
    ownSliderAttachments.clear();
    ownComboBoxAttachments.clear();
    ownButtonAttachments.clear();
}

juce::String AdvancedEnvelopePanel::undoNameFor (int envelope)
{
    static const char* const names[] { "Amp MSEG Edit", "Filter MSEG Edit", "Mod Env 1 MSEG Edit", "Mod Env 2 MSEG Edit" };
    // The name tells the undo history which envelope was edited; an envelope outside 0 to 3 gets
    // the general one.
    return juce::isPositiveAndBelow (envelope, 4) ? juce::String (names[envelope]) : juce::String ("MSEG Edit");
}

//==============================================================================
void AdvancedEnvelopePanel::buildControls()
{
    processor.addChangeListener (this);

    if (const auto* skin = editor.getActiveSkin())
        display.applySkin (*skin);

    addAndMakeVisible (display);
    // The full screen entry is offered in the compact form alone. The callback tests
    // onOpenFullEditor when it is used, so the owner may set that later or not at all.
    display.fullScreenMenuEnabled = compactLayout == 1;
    display.onFullScreenRequested = [this] {
        if (onOpenFullEditor)
            onOpenFullEditor();
    };
    // The display hands over the edited shape as text, and commitMsegEdit is the one place this
    // file passes it to.
    display.onShapeChanged = [this] (const juce::String& shape) { commitMsegEdit (shape); };

    // The lock starts closed. It is set without a notification, so onLockChanged does not run
    // while the panel is still being built.
    lockButton.setToggleState (true, juce::dontSendNotification);
    lockButton.setButtonText (juce::String::fromUTF8 ("\xf0\x9f\x94\x92"));
    lockButton.setClickingTogglesState (true);
    lockButton.onClick = [this] { onLockChanged(); };
    addAndMakeVisible (lockButton);
    addAndMakeVisible (dahdsrGroup);
    addAndMakeVisible (msegGroup);

    // The knobs must exist before bindActiveKnobs, which copies their addresses.
    createKnobSet (primaryKnobs, primaryEnvelope);

    if (dualEnvelope)
        createKnobSet (secondaryKnobs, secondaryEnvelope);

    bindActiveKnobs();
    addAndMakeVisible (modSourceOrb);

    // A click does not flip these two buttons by itself; it asks writeMode to write 0 for DAHDSR
    // or 1 for MSEG.
    dahdsrButton.setClickingTogglesState (false);
    msegButton.setClickingTogglesState (false);
    dahdsrButton.onClick = [this] { writeMode (dahdsrButton, 0); };
    msegButton.onClick = [this] { writeMode (msegButton, 1); };

    if (compactLayout == 1)
        buildCompactControls();
    else
        buildFullControls();

    // Started last, so the first tick finds the controls in place. An interval of 33 ms gives
    // about 30 ticks a second.
    startTimer (33);
}

void AdvancedEnvelopePanel::buildFullControls()
{
    if (const auto* skin = editor.getActiveSkin())
    {
        // Without an active skin, paletteCopy keeps the colours it already has, and the controls
        // below are coloured from those.
        paletteCopy = skin->palette;
        paletteValid = true;
    }

    const auto textColour = paletteCopy.text;
    dahdsrButton.setButtonText ("DAHDSR");
    msegButton.setButtonText ("MSEG");
    addAndMakeVisible (dahdsrButton);
    addAndMakeVisible (msegButton);
    lockButton.setColour (juce::ToggleButton::textColourId, textColour);

    lfoBadge.setText ("LFO", juce::dontSendNotification);
    lfoBadge.setJustificationType (juce::Justification::centred);
    lfoBadge.setFont (juce::Font (11.0f, juce::Font::bold));
    lfoBadge.setBorderSize ({});
    lfoBadge.setColour (juce::Label::textColourId, textColour);
    lfoBadge.setAlpha (0.4f);
    addAndMakeVisible (lfoBadge);

    shapesToggle.setClickingTogglesState (true);
    shapesToggle.setToggleState (false, juce::dontSendNotification);
    shapesToggle.setColour (juce::ToggleButton::textColourId, textColour);
    // The toggle stores nothing itself: layOutFull reads its state and shows or hides the shape
    // buttons.
    shapesToggle.onClick = [this] { resized(); };
    addAndMakeVisible (shapesToggle);

    for (size_t i = 0; i < shapeButtons.size(); ++i)
    {
        auto& button = shapeButtons[i];
        button.setButtonText (shapeButtonEntries[i].text);
        button.setClickingTogglesState (false);
        // The shape is captured by value, so each button keeps its own after the loop has ended.
        button.onClick = [this, shape = shapeButtonEntries[i].shape] {
            display.applyShapeToWholeEnvelope ((int) shape);

            // Once a whole shape is applied, the active tool goes back to 0 with the normal
            // cursor. A tool that is 0 already needs no repaint here.
            if (display.activeTool != 0)
            {
                display.activeTool = 0;
                display.setMouseCursor (juce::MouseCursor::NormalCursor);
                display.repaint();
            }
        };
        // Added hidden; layOutFull shows the buttons when the display is in LFO mode and the
        // shapes toggle is on.
        addChildComponent (button);
    }

    // The full form attaches the primary set alone to parameters. The knob index picks the
    // parameter id, the caption and, through createKnobSet, the modulation destination, so the
    // three orders must agree.
    auto& knobs = primaryKnobs;

    for (int k = 0; k < 7; ++k)
    {
        styleRotary (*knobs[(size_t) k]);
        // The id list is tested for length, so a list that is too short passes an empty id instead
        // of reading past its end.
        attachSliderToParameter (parameterState, sliderAttachments, *knobs[(size_t) k], dahdsrGroup,
                                 k < primaryIds.dahdsrIds.size() ? primaryIds.dahdsrIds[k] : juce::String());
        auto& caption = k < 6 ? captionLabels[(size_t) k] : curveLabel;
        caption.setText (fullCaptions[k], juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centred);
        caption.setColour (juce::Label::textColourId, textColour);
        dahdsrGroup.addAndMakeVisible (caption);
    }

    for (const auto k : { 7, 8 })
    {
        // Knobs 7 and 8 are the MSEG time and release time. They go into the MSEG group, apart
        // from the first seven.
        styleRotary (*knobs[(size_t) k]);
        attachSliderToParameter (parameterState, sliderAttachments, *knobs[(size_t) k], msegGroup,
                                 k == 7 ? primaryIds.timeId : primaryIds.releaseTimeId);
    }

    for (auto* caption : { &timeLabel, &releaseLabel, &stepsLabel })
    {
        caption->setText (caption == &timeLabel ? "Time" : (caption == &releaseLabel ? "Release" : "Steps"), juce::dontSendNotification);
        caption->setJustificationType (juce::Justification::centred);
        caption->setColour (juce::Label::textColourId, textColour);
        msegGroup.addAndMakeVisible (*caption);
    }

    msegGroup.addAndMakeVisible (stepsCombo);

    // The item id is the step count itself, so the chosen id can go straight into stepGridSteps.
    for (const auto steps : { 8, 16, 32 })
        stepsCombo.addItem (juce::String (steps), steps);

    stepsCombo.setSelectedId (16, juce::dontSendNotification);
    stepsCombo.onChange = [this] {
        const auto id = stepsCombo.getSelectedId();

        // An id of 0 means that nothing is selected; it is dropped so that the grid keeps its last
        // step count.
        if (id > 0 && id != display.stepGridSteps)
        {
            display.stepGridSteps = id;
            display.repaint();
        }
    };

    loopToggle.setClickingTogglesState (true);
    msegGroup.addAndMakeVisible (loopToggle);

    // The play mode items depend on whether this is envelope 0. The compact form makes the same
    // distinction.
    attachComboBoxToParameter (parameterState, comboBoxAttachments, playModeCombo, msegGroup, primaryIds.playModeId,
                               makePlayModeItems (primaryEnvelope != 0, false));
    attachComboBoxToParameter (parameterState, comboBoxAttachments, rateCombo, msegGroup, primaryIds.rateSyncId, makeSyncDivisionItems());

    // An attachment needs an existing parameter, so an envelope without a loop parameter keeps a
    // toggle that is bound to nothing here.
    if (parameterState.getParameter (primaryIds.loopEnableId) != nullptr)
        buttonAttachments.push_back (
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameterState, primaryIds.loopEnableId, loopToggle));

    loopToggle.setNoteDnaBinding (&processor, &parameterState, primaryIds.loopEnableId);
    rateCombo.setNoteDnaBinding (&processor, &parameterState, primaryIds.rateSyncId);

    // rateCombo has a type of its own, so the cast gives the list one common pointer type.
    for (auto* box : { &stepsCombo, &playModeCombo, static_cast<juce::ComboBox*> (&rateCombo) })
        styleEnvelopeComboBox (*box, paletteCopy);
}

// Sets up the compact controls without attaching parameters to them, where buildFullControls
// attaches as it goes.
void AdvancedEnvelopePanel::buildCompactControls()
{
    if (dualEnvelope)
    {
        const auto scheme = resolveSkinColourScheme (*editor.getActiveSkin());
        titleLabel.setJustificationType (juce::Justification::centredLeft);
        titleLabel.setFont (juce::Font (14.0f, juce::Font::bold));
        titleLabel.setColour (juce::Label::textColourId, scheme.isLightScheme() ? scheme.panel.textPrimary : juce::Colours::whitesmoke);
        // The title is the way to the envelope page.
        titleLabel.setInterceptsMouseClicks (true, false);
        titleLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        titleLabel.setTooltip ("Open the envelope page: the full editor of all four envelopes.");
        // The label takes its own clicks, so the panel listens to it and answers in mouseUp.
        titleLabel.addMouseListener (this, false);
        addAndMakeVisible (titleLabel);

        pageButton.setClickingTogglesState (true);
        pageButton.onClick = [this] { selectEnvelope (pageButton.getToggleState()); };
        addAndMakeVisible (pageButton);
    }

    dahdsrButton.setButtonText ("D");
    msegButton.setButtonText ("M");
    addAndMakeVisible (dahdsrButton);
    addAndMakeVisible (msegButton);

    for (auto* set : { &primaryKnobs, &secondaryKnobs })
    {
        // With a single envelope the secondary set is never filled; its pointers are null and must
        // not be dereferenced below.
        if (set == &secondaryKnobs && ! dualEnvelope)
            break;

        for (size_t k = 0; k < set->size(); ++k)
        {
            auto& knob = *(*set)[k];
            // Both sets become children of the same two groups, and layOutCompact places the
            // active one alone.
            knob.setVisible (true);
            (k < 7 ? dahdsrGroup : msegGroup).addAndMakeVisible (knob);
        }
    }

    for (int k = 0; k < 7; ++k)
    {
        auto& caption = k < 6 ? captionLabels[(size_t) k] : curveLabel;
        caption.setText (compactCaptions[k], juce::dontSendNotification);
        dahdsrGroup.addAndMakeVisible (caption);
    }

    timeLabel.setText ("Time", juce::dontSendNotification);
    releaseLabel.setText ("Rel", juce::dontSendNotification);
    msegGroup.addAndMakeVisible (timeLabel);
    msegGroup.addAndMakeVisible (releaseLabel);

    // 16 pixels hold the tick alone: the compact toggle says "Loop" in its tooltip.
    loopToggle.setButtonText ({});
    loopToggle.setTooltip ("Loop");
    loopToggle.setColour (juce::ToggleButton::tickColourId, juce::Colours::white);
    loopToggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::grey);
    loopToggle.setClickingTogglesState (true);
    msegGroup.addAndMakeVisible (loopToggle);

    msegGroup.addAndMakeVisible (playModeCombo);
    centreComboText (playModeCombo);
    fillPlayModeCombo (playModeCombo, primaryEnvelope != 0, true);
    // For envelope 0 the play mode box is filled but set inactive.
    setControlActive (playModeCombo, primaryEnvelope != 0);

    msegGroup.addAndMakeVisible (rateCombo);
    centreComboText (rateCombo);
    // Item ids start at 1, since a combo box reads 0 as no selection.
    rateCombo.addItemList (makeSyncDivisionItems(), 1);

    labelsToggle.setClickingTogglesState (true);
    labelsToggle.setToggleState (labelsShown, juce::dontSendNotification);
    labelsToggle.setTooltip ("Show/Hide Control Labels");
    labelsToggle.onClick = [this] {
        // labelsShown is read by layOutCompact alone, so a new layout is needed for the change to
        // show.
        labelsShown = labelsToggle.getToggleState();
        resized();
    };
    addAndMakeVisible (labelsToggle);
}

void AdvancedEnvelopePanel::createKnobSet (KnobSet& set, int envelope)
{
    // The index in the set is the knob number that destinationFor expects. A set therefore holds
    // the seven DAHDSR knobs first, then the MSEG time and the MSEG release time.
    for (size_t k = 0; k < set.size(); ++k)
        set[k] = std::make_unique<ModulatableKnob> (editor, destinationFor (envelope, (int) k), -1, juce::String(), juce::String(), 0);
}

void AdvancedEnvelopePanel::bindActiveKnobs()
{
    // The pointers do not own the knobs. They must be taken again after the selection changes, or
    // the layout would go on placing the other envelope's knobs. A single panel uses the primary
    // set whatever the selection says.
    auto& set = secondarySelected && dualEnvelope ? secondaryKnobs : primaryKnobs;

    for (size_t k = 0; k < set.size(); ++k)
        activeKnobs[k] = set[k].get();
}

void AdvancedEnvelopePanel::hideAllKnobs()
{
    for (auto* set : { &primaryKnobs, &secondaryKnobs })
        for (auto& knob : *set)
            if (knob != nullptr)
                knob->setVisible (false);
}

//==============================================================================
void AdvancedEnvelopePanel::resized()
{
    if (compactLayout == 1)
        layOutCompact();
    else
        layOutFull();
}

void AdvancedEnvelopePanel::layOutFull()
{
    const auto w = getWidth(), h = getHeight();
    // The header is 25 high and its rightmost 100 pixels belong to the lock, the shapes toggle and
    // the badge. A panel smaller than that gives what it has.
    const auto headerHeight = std::min (h, 25);
    const auto rightWidth = std::min (w, 100);
    const auto leftWidth = w - rightWidth;

    // The header's right part, taken from its right end.
    auto right = leftWidth + rightWidth;
    // Each call cuts a slot off the right end and moves that end left, never past leftWidth. At a
    // width of 600 the lock gets 576 to 600, the shapes toggle 531 to 576 and the badge 501 to
    // 531.
    const auto takeFromRight = [&right, leftWidth] (int width) {
        const auto slot = std::min (width, right - leftWidth);
        right -= slot;
        return juce::Range<int> (right, right + slot);
    };

    const auto lockSlot = takeFromRight (24);
    lockButton.setBounds (lockSlot.getStart() + (lockSlot.getLength() - 20) / 2, (headerHeight - 20) / 2, 20, 20);
    const auto shapesSlot = takeFromRight (45);
    shapesToggle.setBounds (reduced ({ shapesSlot.getStart(), 0, shapesSlot.getLength(), headerHeight }, 2, 2));
    const auto badgeSlot = takeFromRight (30);
    lfoBadge.setBounds (badgeSlot.getStart() + (badgeSlot.getLength() - 28) / 2, (headerHeight - 16) / 2, 28, 16);

    // With an odd width the MSEG button takes the spare pixel: 501 gives 246 and 247.
    const auto half = leftWidth / 2;
    dahdsrButton.setBounds (2, 2, std::max (half - 4, 0), std::max (headerHeight - 4, 0));
    msegButton.setBounds (half + 2, 2, std::max (leftWidth - half - 4, 0), std::max (headerHeight - 4, 0));

    // The two groups lie on the same band of at most 70 pixels, so they must not be visible
    // together.
    const auto bandHeight = std::min (h - headerHeight, 70);
    const juce::Rectangle<int> band (0, h - bandHeight, w, bandHeight);
    dahdsrGroup.setBounds (band);
    msegGroup.setBounds (band);

    // The display gets what the header and the band leave: a height of 300 leaves 205, and 195
    // after the inset of 5.
    const auto middle = h - headerHeight - bandHeight;
    auto area = reduced ({ 0, headerHeight, w, middle }, 5, 5);

    if (display.lfoMode == 1 && shapesToggle.getToggleState())
    {
        // The shape row takes up to 24 pixels and a gap of 4 from the top of the display's area,
        // so 195 becomes 167.
        const auto row = std::min (area.getHeight(), 24);
        area.removeFromTop (row);
        area.removeFromTop (std::min (area.getHeight(), 4));

        for (int i = 0; i < (int) shapeButtons.size(); ++i)
        {
            // Buttons 36 wide at steps of 40 leave 4 between them. At a width of 600 the first
            // starts at 134 and the eighth ends at 450.
            shapeButtons[(size_t) i].setBounds ((w - 10) / 2 - 161 + 40 * i, headerHeight + 5, 36, row);
            shapeButtons[(size_t) i].setVisible (true);
        }
    }
    else
    {
        for (auto& button : shapeButtons)
            button.setVisible (false);
    }

    display.setBounds (area);
    // The orb lies over the display's top right corner, 6 pixels in from both edges. It depends on
    // the area left after the shape row.
    modSourceOrb.setBounds (area.getRight() - 22, area.getY() + 6, 16, 16);

    // The DAHDSR group: seven columns of caption and knob.
    const auto inner = reduced (dahdsrGroup.getLocalBounds(), 2, 2);
    const auto captionHeight = std::min (inner.getHeight(), 15);
    // The last column takes what the division leaves: 596 pixels give six columns of 85 and one of
    // 86.
    const auto column = inner.getWidth() / 7;
    auto x = inner.getX();

    for (int k = 0; k < 7; ++k)
    {
        const auto remaining = inner.getRight() - x;
        const auto width = k < 6 ? std::min (column, remaining) : remaining;
        (k < 6 ? captionLabels[(size_t) k] : curveLabel).setBounds (x, inner.getY(), width, captionHeight);

        // In a band of 70 the captions run from 2 to 17 and the knobs from 19 to 66.
        if (auto* knob = activeKnobs[(size_t) k])
            knob->setBounds (x + 2, captionHeight + 4, std::max (width - 4, 0), std::max (inner.getHeight() - captionHeight - 4, 0));

        x += width;
    }

    layOutMsegRow (reduced (msegGroup.getLocalBounds(), 6, 4));
}

// Works out the widths of the MSEG row in its order on screen: time, release, play mode, rate,
// then steps and loop when asked for. It uses no control, just the row width and the two flags,
// and layOutMsegRow must list its items in the same order.
std::vector<int> AdvancedEnvelopePanel::msegRowWidths (int rowWidth, bool steps, bool loop)
{
    std::vector<std::pair<int, int>> items { { 82, 76 }, { 90, 84 }, { 112, 104 }, { 112, 104 } }; // preferred, minimum

    if (steps)
        items.push_back ({ 78, 70 });

    if (loop)
        items.push_back ({ 58, 52 });

    // There are 8 pixels between neighbours. With all six items the row prefers 532 + 40 = 572 and
    // can go down to 530.
    const auto gaps = 8 * ((int) items.size() - 1);
    int preferredTotal = gaps, minimumTotal = gaps, slack = 0;

    for (const auto& [preferred, minimum] : items)
    {
        preferredTotal += preferred;
        minimumTotal += minimum;
        slack += preferred - minimum;
    }

    // The shortage is capped at what the items can give up, so no width falls below its minimum.
    // Under 530 the six items stay at their minimum and the caller cuts them at the edge.
    const auto shrink = std::min (std::max (preferredTotal - rowWidth, 0), std::max (preferredTotal - minimumTotal, 0));
    std::vector<int> widths;

    for (const auto& [preferred, minimum] : items)
        widths.push_back (shrink > 0 && slack > 0
                              ? std::max (minimum, preferred - juce::roundToInt ((double) (preferred - minimum) / slack * shrink))
                              : preferred);

    return widths;
}

void AdvancedEnvelopePanel::layOutMsegRow (juce::Rectangle<int> inner)
{
    // The items in row order, with their captions; a knob fills its cell less 2, a box is inset
    // by 2 and 1, a toggle is at most 56 wide and 20 high, centred.
    std::vector<std::pair<juce::Component*, juce::Label*>> items { { activeKnobs[7], &timeLabel },
                                                                   { activeKnobs[8], &releaseLabel },
                                                                   { &playModeCombo, nullptr },
                                                                   { &rateCombo, nullptr } };

    // Steps and loop take room only while they are visible, so a change of their visibility needs
    // a new layout.
    if (stepsCombo.isVisible())
        items.push_back ({ &stepsCombo, &stepsLabel });

    if (loopToggle.isVisible())
        items.push_back ({ &loopToggle, nullptr });

    // The flags must be the same tests that built the items, or widths and items would differ in
    // number.
    const auto widths = msegRowWidths (inner.getWidth(), stepsCombo.isVisible(), loopToggle.isVisible());
    const auto captionHeight = std::min (inner.getHeight(), 15);
    const auto gap = std::min (inner.getHeight() - captionHeight, 3);
    // In a band of 70 the inner height is 62: 15 for the caption, 3 for the gap and 44 for the
    // controls, which start at 22.
    const auto rowY = inner.getY() + captionHeight + gap;
    const auto rowHeight = inner.getHeight() - captionHeight - gap;
    auto x = inner.getX();

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto [component, caption] = items[i];
        // Cut at the right edge, so in a row that is too narrow the last items shrink, down to 0
        // if need be.
        const auto width = std::min (widths[i], inner.getRight() - x);

        if (caption != nullptr)
            caption->setBounds (x, inner.getY(), width, captionHeight);

        if (component == &loopToggle)
        {
            const auto toggleWidth = std::min (width, 56);
            component->setBounds (x + (width - toggleWidth) / 2, rowY + (rowHeight - 20) / 2, toggleWidth, 20);
        }
        else if (i < 2)
        {
            // The first two items are the knobs, whose pointers may be null; the boxes further on
            // are members and need no test.
            if (component != nullptr)
                component->setBounds (reduced ({ x, rowY, width, rowHeight }, 2, 2));
        }
        else
        {
            component->setBounds (x + 2, rowY + 1, std::max (width - 4, 0), std::max (rowHeight - 2, 0));
        }

        x += width;
        // The gap is cut as well, so x never passes the right edge and the next width cannot be
        // negative.
        x += std::min (8, inner.getRight() - x);
    }
}

void AdvancedEnvelopePanel::layOutCompact()
{
    const auto w = getWidth(), h = getHeight();
    const auto strip = std::min (h, 20);

    if (dualEnvelope)
    {
        // Two edges move inwards from a margin of 4, and the title gets what lies between them. At
        // a width of 300 the page button is at 6, the labels toggle at 28, the title from 52 to
        // 230, then the mode buttons at 242 and 258 and the lock at 276.
        auto left = 4, right = 4 + std::max (w - 8, 0);
        pageButton.setBounds (left + 2, (strip - 18) / 2, 18, 18);
        left += 22;
        labelsToggle.setBounds (left + 2, (strip - 18) / 2, 18, 18);
        left += 22;
        right -= 22;
        lockButton.setBounds (right + 2, (strip - 18) / 2, 18, 18);
        right -= 40;
        msegButton.setBounds (right + 24, (strip - 16) / 2, 16, 16);
        dahdsrButton.setBounds (right + 8, (strip - 16) / 2, 16, 16);
        titleLabel.setBounds (left + 4, 0, std::max (right - left - 8, 0), strip);
    }
    else
    {
        labelsToggle.setBounds (2, 2, std::max (std::min (w, 25) - 4, 0), std::max (strip - 4, 0));
        // The mode buttons share a slot of 80 at the right end: at a width of 300 they take 222 to
        // 260 and 260 to 298. The first 25 pixels are kept for the labels toggle.
        const auto slot = std::min (w - 25, 80);
        const auto inner = std::max (slot - 4, 0);
        const auto x = w - slot + 2;
        dahdsrButton.setBounds (x, 2, inner / 2, std::max (strip - 4, 0));
        msegButton.setBounds (x + inner / 2, 2, inner - inner / 2, std::max (strip - 4, 0));
    }

    const auto bandHeight = std::max (std::min (h - strip, 35), 0);
    const auto middle = h - strip - bandHeight;
    // A height of 150 leaves 95 between the strip and the band; the display takes 24 to 111 of it,
    // 4 clear of each.
    display.setBounds (2, strip + 4, std::max (w - 4, 0), std::max (middle - 8, 0));
    modSourceOrb.setBounds (display.getRight() - 18, display.getY() + 4, 14, 14);
    const juce::Rectangle<int> band (0, h - bandHeight, w, bandHeight);
    dahdsrGroup.setBounds (band);
    msegGroup.setBounds (band);

    const auto groupHeight = band.getHeight();
    // Captions take 12 of the band's 35 pixels when shown; without them the knobs get the full
    // height, 29 instead of 17 after their insets.
    const auto captionHeight = labelsShown ? std::min (groupHeight, 12) : 0;
    const auto column = w / 7;
    auto x = 0;

    for (int k = 0; k < 7; ++k)
    {
        const auto width = k < 6 ? std::min (column, w - x) : w - x;
        auto& caption = k < 6 ? captionLabels[(size_t) k] : curveLabel;
        // A caption that is switched off gets empty bounds, which leaves its visible flag alone.
        caption.setBounds (labelsShown ? juce::Rectangle<int> (x, 0, width, captionHeight) : juce::Rectangle<int>());

        if (auto* knob = activeKnobs[(size_t) k])
            knob->setBounds (x + 3, captionHeight + 3, std::max (width - 6, 0), std::max (groupHeight - captionHeight - 6, 0));

        x += width;
    }

    // These two captions repeat the 35 pixel slots that knobs 7 and 8 take from the row below, so
    // the widths must change together.
    timeLabel.setBounds (labelsShown ? juce::Rectangle<int> (0, 0, std::min (w, 35), captionHeight) : juce::Rectangle<int>());
    releaseLabel.setBounds (labelsShown ? juce::Rectangle<int> (35, 0, std::max (std::min (w - 35, 35), 0), captionHeight)
                                        : juce::Rectangle<int>());

    const auto rowHeight = groupHeight - captionHeight;
    // The row is used up from the left: two knobs of 35, 20 for the loop toggle, then the two
    // boxes share the rest. At a width of 300 each box gets 105 before its inset.
    auto row = juce::Rectangle<int> (0, captionHeight, w, rowHeight);

    if (auto* knob = activeKnobs[7])
        knob->setBounds (reduced (row.removeFromLeft (std::min (35, row.getWidth())), 2, 2));

    if (auto* knob = activeKnobs[8])
        knob->setBounds (reduced (row.removeFromLeft (std::min (35, row.getWidth())), 2, 2));

    const auto loopSlot = row.removeFromLeft (std::min (20, row.getWidth()));
    loopToggle.setBounds (loopSlot.withSizeKeepingCentre (16, 16));
    const auto leftHalf = row.removeFromLeft (row.getWidth() / 2);
    playModeCombo.setBounds (reduced (leftHalf, 2, 2));
    rateCombo.setBounds (reduced (row, 2, 2));
}

//==============================================================================
void AdvancedEnvelopePanel::paint (juce::Graphics& g)
{
    const auto* skin = editor.getActiveSkin();
    // Without an active skin a default scheme stands in, so painting does not depend on a skin.
    const auto scheme = skin != nullptr ? resolveSkinColourScheme (*skin) : SkinColourScheme();

    if (compactLayout != 1)
    {
        // The active skin's palette comes before the stored copy, which is used when there is no
        // skin.
        const auto palette = skin != nullptr ? skin->palette : paletteCopy;
        // The mode row and the knob strip are recessed: darkened on the dark skins, the light
        // skin's sunken surfaces on its pale one.
        const auto light = scheme.isLightScheme();
        const auto w = (float) getWidth(), h = (float) getHeight();
        g.setColour (palette.surface);
        // The order counts: the surface lies at the bottom, the two recessed bands over it and the
        // outline last, so the bands do not cover the frame.
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
        g.setColour (light ? scheme.panel.surfaceRaised : palette.background.darker (0.4f));
        g.fillRect (0.0f, 0.0f, w, 24.0f);
        // The recessed strip is 72 high, so it starts 2 pixels above the knob band of layOutFull.
        // The two heights belong together.
        const auto b = h - 72.0f;
        g.setColour (light ? scheme.panel.surfaceSunken : palette.background.darker (0.55f));
        g.fillRect (0.0f, b, w, 72.0f);
        g.setColour (palette.outline.withAlpha ((juce::uint8) 0x73));
        g.drawLine (0.0f, b, w, b, 1.0f);
        g.setColour (palette.outline.withAlpha ((juce::uint8) 0xCC));
        // The half pixel inset puts the one pixel line fully inside the bounds.
        g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 3.0f, 1.0f);
        return;
    }

    g.fillAll (scheme.isLightScheme() ? scheme.panel.surface : scheme.panel.background.darker (0.1f));

    if (dualEnvelope)
    {
        // A panel for two envelopes carries a title, so its top strip, as high as the one in
        // layOutCompact, is darkened behind it.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
        g.fillRect (0, 0, getWidth(), std::min (getHeight(), 20));
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1A));
    g.drawRect (getLocalBounds(), 1);
}

void AdvancedEnvelopePanel::mouseUp (const juce::MouseEvent& e)
{
    // The title's events arrive here because the panel listens to it, and the component test keeps
    // other clicks out. The position is relative to the title, so a drag or a release outside it
    // opens nothing.
    if (e.eventComponent == &titleLabel && e.mouseWasClicked() && titleLabel.getLocalBounds().contains (e.getPosition())
        && onOpenFullEditor)
        onOpenFullEditor();
}

void AdvancedEnvelopePanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (compactLayout != 1)
        return;

    const auto p = e.getPosition();

    // Answers in the compact form's top strip of 20 pixels alone, the height layOutCompact gives
    // it.
    if (p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < std::min (getHeight(), 20) && onOpenFullEditor)
        onOpenFullEditor();
}

void AdvancedEnvelopePanel::applySkin (const SkinDescriptor& skin)
{
    // Stored first, because the colours below are read from the copy and paint falls back on it.
    paletteCopy = skin.palette;
    paletteValid = true;
    display.applySkin (skin);

    if (compactLayout != 1)
    {
        // These colours were fixed on each component when it was built, so a new skin has to set
        // them again one by one.
        lockButton.setColour (juce::ToggleButton::textColourId, paletteCopy.text);
        lfoBadge.setColour (juce::Label::textColourId, paletteCopy.text);
        shapesToggle.setColour (juce::ToggleButton::textColourId, paletteCopy.text);

        for (auto* caption : { &captionLabels[0], &captionLabels[1], &captionLabels[2], &captionLabels[3], &captionLabels[4],
                               &captionLabels[5], &curveLabel, &timeLabel, &releaseLabel, &stepsLabel })
            caption->setColour (juce::Label::textColourId, paletteCopy.text);

        for (auto* box : { &stepsCombo, &playModeCombo, static_cast<juce::ComboBox*> (&rateCombo) })
            styleEnvelopeComboBox (*box, paletteCopy);

        // Children that read the skin while painting have no colour set here, so they are asked to
        // repaint.
        for (auto* child : getChildren())
            child->repaint();
    }
    else if (dualEnvelope)
    {
        // In the compact form the title is the one control coloured here, with the same rule as in
        // buildCompactControls; a single panel has no title.
        const auto scheme = resolveSkinColourScheme (skin);
        titleLabel.setColour (juce::Label::textColourId, scheme.isLightScheme() ? scheme.panel.textPrimary : juce::Colours::whitesmoke);
    }

    colourModeButtons();
    repaint();
}
