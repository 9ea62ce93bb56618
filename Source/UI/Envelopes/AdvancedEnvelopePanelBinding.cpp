/*
 * Moves the selected envelope between its parameters, its stored shape text and the display.
 * Selecting an envelope saves the view being left, rebinds the controls, loads the shape and
 * applies the mode, in that order. From then on the timer polls the parameter values and follows
 * changes of mode and play mode, while edits go out through the commit and reloads come back
 * through the change callback. These paths share the per-envelope role slots, the last play mode
 * seen and the last text written, which together decide whether a change is a role crossing, an
 * echo or a foreign reload.
 */
#include "AdvancedEnvelopePanel.h"
#include "UI/Foundation/EditorActivity.h"

#include "EnvelopeControlBindings.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/Modulation/MsegShapeJson.h"
#include "Processor/Modulation/MsegShapeRoles.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <cmath>

/*  What the envelope panel's controls do: which envelope it edits and how its controls bind,
    following the mode switch and the play mode, the two shapes of an envelope, and the way an
    edit reaches the state (one named undo step) and the voices, while preset loads, undo and
    automation come back through the timer and the processor's broadcasts.
*/
namespace
{
using namespace orvane::envelopes;
namespace Env = ORVANE::Envelopes;

// Spelled as escaped UTF-8 bytes, so the text does not depend on the encoding the source is read
// with.
const juce::String lockedText = juce::String::fromUTF8 ("\xf0\x9f\x94\x92");
const juce::String unlockedText = juce::String::fromUTF8 ("\xf0\x9f\x94\x93");

/** A role's shape as the stored text holds it: the member when present and not empty; a plain
    shape (neither member) is the envelope role's. Empty when the role has none.
*/
juce::String storedRole (const juce::String& text, bool lfo)
{
    if (Env::hasMsegRole (text, lfo))
        return Env::selectMsegShapeJson (text, lfo);

    // For the LFO role a plain shape falls through to the empty result, so selectEnvelope marks
    // that slot as missing and a later edit or crossing fills it.
    if (! lfo && ! Env::isDualMsegJson (text))
        return text.trim();

    return {};
}
} // namespace

//==============================================================================
EnvelopeParameterValues EnvelopeParameterValues::lookUp (juce::AudioProcessorValueTreeState& state, const EnvelopeParameterIds& ids)
{
    // getRawParameterValue returns a pointer to the parameter's live atomic, so one lookup serves
    // all later reads. An empty or unknown id gives nullptr, which readRaw turns into 0.
    const auto raw = [&] (const juce::String& id) -> const std::atomic<float>* {
        return id.isNotEmpty() ? state.getRawParameterValue (id) : nullptr;
    };

    EnvelopeParameterValues values;

    // Stops at the shorter of the two lists. The order of the ids matters, because
    // pullDahdsrIntoDisplay passes the seven values to EnvelopeShapeDefaults by position.
    for (int k = 0; k < (int) values.dahdsr.size() && k < ids.dahdsrIds.size(); ++k)
        values.dahdsr[(size_t) k] = raw (ids.dahdsrIds[k]);

    values.modeSwitch = raw (ids.modeSwitchId);
    values.playMode = raw (ids.playModeId);
    values.time = raw (ids.timeId);
    values.releaseTime = raw (ids.releaseTimeId);
    // The atomic can be read but gives no way to tell the host, so the parameter object is kept as
    // well: forceEnvelopePlayMode writes through it.
    values.playModeParameter = ids.playModeId.isNotEmpty() ? state.getParameter (ids.playModeId) : nullptr;
    return values;
}

float AdvancedEnvelopePanel::readRaw (const std::atomic<float>* value)
{
    // A missing parameter reads as 0. Both switches are tested against 0.5, so a missing mode
    // switch means DAHDSR and a missing play mode means the envelope role.
    return value != nullptr ? value->load() : 0.0f;
}

bool AdvancedEnvelopePanel::hasParameter (const juce::String& id) const
{
    // Checked before an attachment is made, since an attachment needs an existing parameter.
    return id.isNotEmpty() && parameterState.getRawParameterValue (id) != nullptr;
}

const juce::Identifier* AdvancedEnvelopePanel::msegProperty() const
{
    // An index outside 0 to numEnvelopes - 1 has no stored text. Callers then use the processor's
    // runtime points, or just report the edit to onMsegShapeChanged.
    return juce::isPositiveAndBelow (activeEnvelope, Env::numEnvelopes) ? &Env::getMsegJsonProperty (activeEnvelope) : nullptr;
}

//==============================================================================
void AdvancedEnvelopePanel::selectEnvelope (bool secondary)
{
    // The view of the envelope being left (none before the first envelope was shown).
    if (envelopeSelected)
        viewStates[activeEnvelope] = { display.secondsPerPixel > 0.0 ? (float) (0.01 / display.secondsPerPixel) : 1.0f,
                                       (float) (display.viewCentre - std::max (display.getWidth(), 1) * display.secondsPerPixel * 0.5),
                                       display.userZoomed, display.autoFit };

    // Set after the save above, which needs activeEnvelope to still name the envelope being left.
    // The saved zoom is relative to 0.01 s per pixel: 0.005 s per pixel is stored as 2.
    envelopeSelected = true;
    secondarySelected = secondary;
    activeEnvelope = secondary ? secondaryEnvelope : primaryEnvelope;
    const auto& ids = activeIds();
    const auto& values = activeValues();
    bindActiveKnobs();
    hideAllKnobs();
    modSourceOrb.setSourceId (activeEnvelope + 5);

    // Starts the crossing check from the new envelope's own play mode. With the previous
    // envelope's value left here, the next tick could see a crossing that did not happen and file
    // this shape under the wrong role.
    if (values.playMode != nullptr)
        lastPlayModeValue = readRaw (values.playMode);

    if (compactLayout == 1 && dualEnvelope)
    {
        const auto& title = secondary ? secondaryTitle : primaryTitle;
        titleLabel.setText (title, juce::dontSendNotification);
        // The page button gets the last character of the title, so "Env 2" would give "2".
        pageButton.setButtonText (title.getLastCharacters (1));
    }

    // The envelope's two shapes, and the one its play mode shows.
    auto loaded = false;
    const auto lfo = readRaw (values.playMode) > 0.5f;

    if (const auto* property = msegProperty(); property != nullptr && parameterState.state.hasProperty (*property))
    {
        const auto text = parameterState.state[*property].toString();
        auto& slots = shapeSlots[activeEnvelope];
        // The slots hold what each role itself has stored, without the fallback used for display
        // below. That keeps hasEnv and hasLfo truthful about which role is missing.
        slots.envJson = storedRole (text, false);
        slots.hasEnv = slots.envJson.isNotEmpty();
        slots.lfoJson = storedRole (text, true);
        slots.hasLfo = slots.lfoJson.isNotEmpty();

        // The role the voices play: a missing one falls back to the other, as theirs does.
        const auto shown = Env::selectMsegShapeJson (text, lfo);
        loaded = shown.isNotEmpty() && display.loadShapeJson (shown);
    }

    // Reached when there is no stored text, no usable role in it, or text that fails to load. If
    // the processor has no points either, the display keeps the shape it had.
    if (! loaded)
    {
        const auto points = processor.getMsegPoints (activeEnvelope);
        const auto shapes = processor.getMsegSegmentShapes (activeEnvelope);

        if (points != nullptr && shapes != nullptr && ! points->empty())
            display.loadRuntimeShape (*points, *shapes);
    }

    // The previous envelope's attachments must go before new ones are made: a control bound to
    // both envelopes would pass its changes to both parameters.
    ownSliderAttachments.clear();
    ownComboBoxAttachments.clear();
    ownButtonAttachments.clear();

    // Comes before the combo is filled, so the item selected below reflects the play mode after a
    // possible reset.
    forceEnvelopePlayMode (activeEnvelope, values.modeSwitch, values.playMode, values.playModeParameter);

    playModeCombo.clear (juce::dontSendNotification);
    playModeCombo.addItemList (makePlayModeItems (activeEnvelope != 0, compactLayout == 1), 1);

    if (values.playMode != nullptr && playModeCombo.getNumItems() > 0)
    {
        // Combo ids start at 1 while the play mode counts from 0: raw 1 becomes id 2. The clamp
        // covers the one-item list of envelope 0, where raw 2 would give id 3 and is held at 1.
        const auto id = std::clamp (juce::roundToInt (readRaw (values.playMode)) + 1, 1, playModeCombo.getNumItems());

        if (id != playModeCombo.getSelectedId())
            playModeCombo.setSelectedId (id, juce::dontSendNotification);
    }

    setControlActive (playModeCombo, activeEnvelope != 0);

    if (compactLayout == 1)
    {
        // When fewer than six ids exist, the rest of the knobs get an empty id, which
        // bindCompactKnob styles but does not attach.
        for (int k = 0; k < 6; ++k)
            bindCompactKnob (*activeKnobs[(size_t) k], captionLabels[(size_t) k], k < ids.dahdsrIds.size() ? ids.dahdsrIds[k] : juce::String());

        // The seventh DAHDSR id is the curve, whose caption is a separate label. Knobs 7 and 8 are
        // the MSEG time and release, with ids of their own.
        bindCompactKnob (*activeKnobs[6], curveLabel, ids.dahdsrIds.size() > 6 ? ids.dahdsrIds[6] : juce::String());
        bindCompactKnob (*activeKnobs[7], timeLabel, ids.timeId);
        bindCompactKnob (*activeKnobs[8], releaseLabel, ids.releaseTimeId);

        if (hasParameter (ids.loopEnableId))
            ownButtonAttachments.push_back (
                std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameterState, ids.loopEnableId, loopToggle));

        // The attachment maps the parameter onto the number of items in the box, so the list has
        // to be filled before this point.
        if (values.playMode != nullptr)
            ownComboBoxAttachments.push_back (
                std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameterState, ids.playModeId, playModeCombo));

        if (hasParameter (ids.rateSyncId))
            ownComboBoxAttachments.push_back (
                std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameterState, ids.rateSyncId, rateCombo));

        loopToggle.setNoteDnaBinding (&processor, &parameterState, ids.loopEnableId);
        rateCombo.setNoteDnaBinding (&processor, &parameterState, ids.rateSyncId);
    }

    // applyMode can refit the display, so it runs before the saved view is restored; the other way
    // round the fit would overwrite that view.
    applyMode (readRaw (values.modeSwitch) > 0.5f);

    const auto saved = viewStates.find (activeEnvelope);
    const auto hasSaved = saved != viewStates.end();

    if (msegShown)
    {
        if (hasSaved)
        {
            const auto& view = saved->second;
            display.userZoomed = view.userZoomed;
            // Turns the zoom back into seconds per pixel: 2 gives 0.005. A zoom of zero or less is
            // read as 1, and the result is held between 0.00001 and 0.1.
            display.secondsPerPixel = std::clamp (0.01 / (view.zoom > 0.0f ? (double) view.zoom : 1.0), 0.00001, 0.1);
            // The view was saved by its left edge but the display works from its centre. At 400
            // pixels and 0.005 s per pixel half the width is 1 s, so a start of 0.5 s gives a
            // centre of 1.5 s. A negative start is raised to 0.
            const auto halfWidth = display.secondsPerPixel * std::max (display.getWidth(), 1) * 0.5;
            display.viewCentre = std::max ((double) view.viewStart + halfWidth, halfWidth);
            display.rebuildCurvePath();
            display.autoFit = view.autoFit;
            display.rebuildCurvePath();
            display.repaint();
            // Without notification, as a lock callback would refit the view that was just
            // restored. The button text is therefore set by hand further down.
            lockButton.setToggleState (view.autoFit, juce::dontSendNotification);
        }
        else
        {
            // An envelope with no saved view starts fitted and locked.
            display.fitView (true, true);
            lockButton.setToggleState (true, juce::dontSendNotification);
        }
    }
    else
    {
        // In DAHDSR mode the saved zoom and position are not applied; the lock state alone is
        // carried over.
        lockButton.setToggleState (hasSaved ? saved->second.autoFit : true, juce::dontSendNotification);
    }

    lockButton.setButtonText (lockButton.getToggleState() ? lockedText : unlockedText);
    resized();
}

void AdvancedEnvelopePanel::bindCompactKnob (ModulatableKnob& knob, juce::Label& caption, const juce::String& parameterId)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    caption.setJustificationType (juce::Justification::centred);
    caption.setFont (juce::Font (12.0f));
    // Passed on even when the id is empty, since the same knob may have served another envelope
    // before.
    knob.setModulationTarget (parameterId, {});

    // The list owns the attachment and was emptied by selectEnvelope, so each knob gets at most
    // one per selection.
    if (hasParameter (parameterId))
        ownSliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameterState, parameterId, knob));
}

//==============================================================================
void AdvancedEnvelopePanel::applyMode (bool mseg)
{
    // Set first, because updateModeVisibility and colourModeButtons read it at the end of this
    // call.
    msegShown = mseg;
    // The next tick still updates the controls but stops before it compares the mode switch,
    // pushes values or moves the playhead.
    skipNextTick = true;
    const auto& values = activeValues();

    if (mseg)
    {
        // Has to run before lfo is read below: a reset changes the same play mode value.
        forceEnvelopePlayMode (activeEnvelope, values.modeSwitch, values.playMode, values.playModeParameter);
        display.setMsegMode (true);
        const auto lfo = readRaw (values.playMode) > 0.5f;
        display.tempoSyncEnabled = lfo;
        display.hostBpm = processor.getTelemetry().getTransportTempo();

        if (! lfo)
        {
            if (display.lfoMode != 0)
            {
                display.setLfoMode (0);
                display.repaint();
            }

            if (values.time != nullptr)
                display.setTimeScale (readRaw (values.time));

            if (values.releaseTime != nullptr)
                display.setReleaseTail (readRaw (values.releaseTime));

            // Values that stayed fit nothing themselves: the view is fitted once for the mode.
            display.fitView (display.autoFit, true);
        }
        else
        {
            if (display.lfoMode != 1)
            {
                display.setLfoMode (1);
                display.repaint();
            }

            // The LFO role has no release tail, so the one left from the envelope role is cleared
            // before the view is fitted.
            display.releaseTail = 0.0f;

            if (! display.userZoomed)
                display.tailFitPending = true;

            if (display.autoFit)
                display.fitView (true, true);
            else
                display.resized();

            // The time parameter does not apply to the LFO role, so the scale is pinned at 1. The
            // timer repeats the same 1 and 0 on its ticks.
            display.setTimeScale (1.0f);
        }
    }
    else
    {
        display.setMsegMode (false);

        if (display.lfoMode != 0)
        {
            display.setLfoMode (0);
            display.repaint();
        }

        // Disables the idle check in pullDahdsrIntoDisplay. Otherwise unchanged values could
        // return early there and the curve would not be rebuilt for the new mode.
        dahdsrPulled = false;
        pullDahdsrIntoDisplay();
    }

    updateModeVisibility();
}

void AdvancedEnvelopePanel::updateModeVisibility()
{
    hideAllKnobs();
    msegGroup.setVisible (msegShown);
    dahdsrGroup.setVisible (! msegShown);

    // Knobs 0 to 6 are the DAHDSR set; index 6 takes curveLabel because captionLabels covers just
    // the first six here. Knobs 7 and 8 belong to the MSEG mode.
    for (int k = 0; k < 7; ++k)
    {
        activeKnobs[(size_t) k]->setVisible (! msegShown);
        (k < 6 ? captionLabels[(size_t) k] : curveLabel).setVisible (! msegShown);
    }

    for (auto* component : std::initializer_list<juce::Component*> { activeKnobs[7], activeKnobs[8], &playModeCombo, &rateCombo, &timeLabel,
                                                                     &releaseLabel })
        component->setVisible (msegShown);

    // Hidden in both modes for now. timerCallback shows them again according to the play mode and
    // calls resized() when their visibility changes.
    loopToggle.setVisible (false);
    stepsCombo.setVisible (false);
    stepsLabel.setVisible (false);
    colourModeButtons();
    display.repaint();
}

void AdvancedEnvelopePanel::colourModeButtons()
{
    const auto* skin = editor.getActiveSkin();
    // Without an active skin a default scheme supplies the colours.
    const auto scheme = skin != nullptr ? resolveSkinColourScheme (*skin) : SkinColourScheme();
    const auto inactive = scheme.isLightScheme() ? scheme.panel.textSecondary : juce::Colours::grey;
    auto& on = msegShown ? msegButton : dahdsrButton;
    auto& off = msegShown ? dahdsrButton : msegButton;

    if (msegShown)
    {
        // The lit MSEG tab falls back to its inherited colours. The grey set while it was inactive
        // would otherwise stay on it.
        on.removeColour (juce::ToggleButton::textColourId);
        on.removeColour (juce::ToggleButton::tickColourId);
    }
    else
    {
        // The lit DAHDSR tab: the skin's own accent.
        const auto lit = scheme.controls.controlAccent;
        on.setColour (juce::ToggleButton::textColourId, lit);
        on.setColour (juce::ToggleButton::tickColourId, lit);
    }

    off.setColour (juce::ToggleButton::textColourId, inactive);
    off.setColour (juce::ToggleButton::tickColourId, inactive);
    // Both states are set without notification, so showing a mode does not count as a click that
    // writes it.
    on.setToggleState (true, juce::dontSendNotification);
    off.setToggleState (false, juce::dontSendNotification);
}

void AdvancedEnvelopePanel::pullDahdsrIntoDisplay()
{
    const auto& raw = activeValues().dahdsr;
    std::array<float, 7> values {};

    for (size_t k = 0; k < values.size(); ++k)
        values[k] = readRaw (raw[k]);

    // Filled by position, so the parameter id order and the field order have to agree.
    const EnvelopeShapeDefaults shape { values[0], values[1], values[2], values[3], values[4], values[5], values[6] };
    const auto& current = display.dahdsr;
    const auto same = current.delay == shape.delay && current.attack == shape.attack && current.hold == shape.hold
                      && current.decay == shape.decay && current.sustain == shape.sustain && current.release == shape.release
                      && current.curve == shape.curve;

    // Idle ticks leave the display alone: nothing is rebuilt or repainted for the same values.
    if (dahdsrPulled && same && display.msegMode == 0 && ! display.msegEditable)
        return;

    // The step grid is saved just on the way out of the MSEG state. Later pulls in DAHDSR mode
    // skip this and leave the saved grid as it was.
    if (display.msegMode != 0 || display.msegEditable)
    {
        display.savedStepGridEnabled = display.stepGridEnabled;
        display.savedStepGridSteps = display.stepGridSteps;
    }

    display.msegMode = 0;
    display.msegEditable = false;
    display.dahdsr = shape;
    // Sustain is a level and curve a shape, so neither adds length. Attack 0.01, decay 0.3 and
    // release 0.2 with no delay or hold give 0.51 s; all zeros give 0.1 s, which keeps the time
    // axis from collapsing.
    display.dahdsrTotalTime = std::max (shape.delay + shape.attack + shape.hold + shape.decay + shape.release, 0.1f);
    display.resetInteractionState();
    display.rebuildCurvePath();
    display.repaint();
    dahdsrPulled = true;
}

//==============================================================================
void AdvancedEnvelopePanel::writeMode (juce::Button& button, int value)
{
    const auto& id = activeIds().modeSwitchId;

    // True means Note DNA took the click, even if it then refused the value, so the parameter must
    // not be written directly as well.
    if (writeModeThroughNoteDna (button, id, value))
        return;

    if (auto* parameter = parameterState.getParameter (id))
    {
        // One gesture: the write is one undo step.
        parameter->beginChangeGesture();
        // The host call takes a normalised value, so value has to be 0 or 1.
        parameter->setValueNotifyingHost ((float) value);
        parameter->endChangeGesture();
    }
}

bool AdvancedEnvelopePanel::writeModeThroughNoteDna (juce::Component& source, const juce::String& parameterId, int value)
{
    if (parameterId.isEmpty())
        return false;

    auto& binding = &source == &dahdsrButton ? dahdsrModeBinding : msegModeBinding;
    // Set again for each click, because the parameter id changes with the selected envelope.
    binding.set (&processor, &parameterState, parameterId);
    const auto result = binding.beginGesture (&source, "Note DNA Envelope Mode");

    // A click is the whole gesture: the write ends (or is cancelled) at once, and a refused one
    // (the service says why) leaves the binding idle for the next click.
    if (result == NoteDnaDiscreteBinding::Capturing && binding.writeValue (value))
        binding.endGesture();
    else if (result != NoteDnaDiscreteBinding::Idle)
        binding.cancelGesture();

    // Idle tells writeMode to write the parameter itself. Other results count as handled, whether
    // the value was written or the gesture cancelled.
    return result != NoteDnaDiscreteBinding::Idle;
}

void AdvancedEnvelopePanel::onLockChanged()
{
    // timerCallback raises this flag while it locks the view for the LFO role, as it does its own
    // fit afterwards.
    if (suppressLockCallback)
        return;

    const auto on = lockButton.getToggleState();
    display.fitView (on, true);
    lockButton.setButtonText (on ? lockedText : unlockedText);
}

//==============================================================================
void AdvancedEnvelopePanel::commitMsegEdit (const juce::String& shapeJson)
{
    const auto* property = msegProperty();

    if (property == nullptr)
    {
        if (onMsegShapeChanged)
            onMsegShapeChanged (activeEnvelope, shapeJson);

        return;
    }

    auto& slots = shapeSlots[activeEnvelope];

    // The display's own mode picks the slot, not the play mode parameter: a host may have moved
    // that already while the display still shows the role being edited.
    if (display.lfoMode == 1)
    {
        slots.lfoJson = shapeJson;
        slots.hasLfo = true;

        // A role without a shape starts as a copy of the edited one, so the text built below has
        // both.
        if (! slots.hasEnv)
            slots.envJson = shapeJson, slots.hasEnv = true;
    }
    else
    {
        slots.envJson = shapeJson;
        slots.hasEnv = true;

        if (! slots.hasLfo)
            slots.lfoJson = shapeJson, slots.hasLfo = true;
    }

    const auto dual = Env::buildMsegJson (slots.envJson, slots.lfoJson);
    const auto current = parameterState.state[*property].toString();

    // Same text means no state write and no undo step, but the listener still hears of the edit.
    if (dual == current)
    {
        if (onMsegShapeChanged)
            onMsegShapeChanged (activeEnvelope, shapeJson);

        return;
    }

    // Recorded before the state changes, so changeListenerCallback can tell this write's echo from
    // a foreign reload.
    lastWrittenEnvelope = activeEnvelope;
    lastWrittenJson = dual;
    processor.beginUndoTransaction (undoNameFor (activeEnvelope));
    // Written with no UndoManager, as the undo step comes from the transaction around it.
    // onMsegShapeChanged runs before that transaction ends, so what it changes still falls inside.
    parameterState.state.setProperty (*property, dual, nullptr);
    processor.getUndoHistory().markTransactionChanged();

    if (onMsegShapeChanged)
        onMsegShapeChanged (activeEnvelope, shapeJson);

    processor.endUndoTransaction();
}

void AdvancedEnvelopePanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &processor)
        return;

    // A reload in the middle of a drag waits for the drag to end (the timer asks again).
    if (display.dragMode != EnvelopeDragMode::None || display.boxSelectActive)
    {
        reloadAfterDrag = true;
        return;
    }

    reloadAfterDrag = false;
    const auto playMode = readRaw (activeValues().playMode);
    const auto lfo = playMode >= 0.5f;

    if (const auto* property = msegProperty(); property != nullptr && parameterState.state.hasProperty (*property))
    {
        const auto text = parameterState.state[*property].toString();
        const auto ownEcho = lastWrittenEnvelope == activeEnvelope && lastWrittenJson == text;

        // The record is good for one broadcast, matching or not. If the same text arrives again
        // later, it counts as a foreign change.
        if (lastWrittenEnvelope == activeEnvelope)
        {
            lastWrittenEnvelope = -1;
            lastWrittenJson = {};
        }

        // The role for the current play mode is taken from the text here. Updating the value and
        // raising the flag keep the next tick from treating a changed play mode as a crossing and
        // filing this shape under the role left behind.
        lastPlayModeValue = playMode;
        playModeResyncPending = true;
        const auto role = Env::selectMsegShapeJson (text, lfo);

        if (role.isNotEmpty())
        {
            // What the display already shows is not reloaded: its selection and history stay.
            const auto unchanged = role == display.shapeToJson();

            if (unchanged || display.loadShapeJson (role))
            {
                auto& slots = shapeSlots[activeEnvelope];
                (lfo ? slots.lfoJson : slots.envJson) = role;
                (lfo ? slots.hasLfo : slots.hasEnv) = true;
                auto& other = lfo ? slots.envJson : slots.lfoJson;
                auto& hasOther = lfo ? slots.hasEnv : slots.hasLfo;

                if (! hasOther || other.isEmpty())
                {
                    other = storedRole (text, ! lfo);
                    hasOther = other.isNotEmpty();
                }

                // A foreign shape makes the display's earlier edit steps unusable, so they are
                // dropped. The panel's own echo and an unchanged shape keep them.
                if (! unchanged && ! ownEcho)
                    display.clearHistory();

                return;
            }
        }
    }

    // Reached when no stored text exists, the text yields no role, or the display could not load
    // it.
    const auto points = processor.getMsegPoints (activeEnvelope);
    const auto shapes = processor.getMsegSegmentShapes (activeEnvelope);

    if (points == nullptr || shapes == nullptr)
        return;

    display.loadRuntimeShape (*points, *shapes);
    display.clearHistory();
    const auto shape = display.shapeToJson();
    auto& slots = shapeSlots[activeEnvelope];
    // Runtime points carry a single shape, so it goes to the current role and the other slot is
    // emptied. A later edit or play mode crossing fills that one.
    slots.lfoJson = lfo ? shape : juce::String();
    slots.hasLfo = lfo;
    slots.envJson = lfo ? juce::String() : shape;
    slots.hasEnv = ! lfo;
    lastPlayModeValue = playMode;
    playModeResyncPending = true;
}

//==============================================================================
void AdvancedEnvelopePanel::timerCallback()
{
    // At rest the playhead stands still: the parameters a host moves are taken on the slow tick.
    EditorActivity::slowDownWhileResting (*this, *this);
    const auto& values = activeValues();

    // Runs the postponed reload with the processor as source, which is what the callback checks
    // for.
    if (reloadAfterDrag && display.dragMode == EnvelopeDragMode::None && ! display.boxSelectActive)
        changeListenerCallback (&processor);

    auto lfo = false;

    if (msegShown)
    {
        // The play mode was just set back, so the rest of this tick is left to the next one, which
        // reads the new value.
        if (forceEnvelopePlayMode (activeEnvelope, values.modeSwitch, values.playMode, values.playModeParameter))
            return;

        setControlActive (playModeCombo, activeEnvelope != 0);

        if (values.playMode != nullptr)
        {
            const auto playMode = readRaw (values.playMode);
            lfo = playMode > 0.5f;
            display.tempoSyncEnabled = lfo;
            display.hostBpm = processor.getTelemetry().getTransportTempo();

            // A crossing between the roles takes the shape it leaves (with its step grid) before
            // the display's mode changes it.
            const auto crossing = (lastPlayModeValue > 0.5f) != lfo && ! playModeResyncPending;
            const auto leaving = crossing ? display.shapeToJson() : juce::String();
            display.setLfoMode (lfo ? 1 : 0);

            // The LFO role runs at a fixed time scale, so the time knob is disabled there and the
            // rate combo enabled instead.
            if (activeKnobs[7] != nullptr)
                activeKnobs[7]->setEnabled (! lfo);

            rateCombo.setEnabled (lfo);
            // Visibility is noted before it changes, so the layout is redone just on a real change
            // and not on each tick.
            const auto stepsWasVisible = stepsCombo.isVisible(), loopWasVisible = loopToggle.isVisible();
            stepsCombo.setVisible (lfo && compactLayout != 1);
            stepsCombo.setEnabled (lfo);
            stepsLabel.setVisible (lfo && compactLayout != 1);
            loopToggle.setVisible (! lfo);
            loopToggle.setEnabled (! lfo);

            if (stepsWasVisible != stepsCombo.isVisible() || loopWasVisible != loopToggle.isVisible())
                resized();

            if (compactLayout != 1)
            {
                shapesToggle.setEnabled (lfo);
                shapesToggle.setAlpha (lfo ? 1.0f : 0.4f);
            }

            if (lfo)
            {
                // The LFO role needs the lock on, the button disabled and the display fitting
                // itself. The block runs while one of these is not yet so.
                if (! lockButton.getToggleState() || lockButton.isEnabled() || ! display.autoFit)
                {
                    suppressLockCallback = true;
                    lockButton.setToggleState (true, juce::dontSendNotification);
                    lockButton.setButtonText (lockedText);
                    suppressLockCallback = false;
                    lockButton.setEnabled (false);
                    display.fitView (true, true);
                }
            }
            else
            {
                // Back in the envelope role the button can be used again, but the lock stays on
                // until it is clicked.
                lockButton.setEnabled (true);
            }

            // Has to run before lastPlayModeValue is updated: it compares the old value with the
            // new role.
            followPlayModeRole (lfo, leaving);
            lastPlayModeValue = playMode;
            lfoBadge.setAlpha (lfo ? 1.0f : 0.4f);
        }
    }
    else
    {
        if (activeKnobs[7] != nullptr)
            activeKnobs[7]->setEnabled (false);

        rateCombo.setEnabled (false);
        stepsCombo.setVisible (false);
        stepsCombo.setEnabled (false);
        stepsLabel.setVisible (false);
        loopToggle.setVisible (false);
        loopToggle.setEnabled (false);

        if (compactLayout != 1)
        {
            shapesToggle.setEnabled (false);
            shapesToggle.setAlpha (0.4f);
        }

        if (display.lfoMode != 0)
        {
            display.setLfoMode (0);
            display.repaint();
        }

        lfoBadge.setAlpha (0.4f);
    }

    if (skipNextTick)
    {
        skipNextTick = false;
        return;
    }

    // writeMode and the host change just the parameter. The panel follows at this comparison, so a
    // click shows on a later tick and undo takes the same path.
    const auto mseg = readRaw (values.modeSwitch) > 0.5f;

    if (mseg != msegShown)
    {
        applyMode (mseg);
        return;
    }

    if (msegShown)
    {
        // A missing parameter is passed as -1, which setTimeAndTail skips, so the display keeps
        // its value. The LFO role gets the fixed scale 1 and tail 0.
        if (! lfo)
            setTimeAndTail (values.time != nullptr ? readRaw (values.time) : -1.0f,
                            values.releaseTime != nullptr ? readRaw (values.releaseTime) : -1.0f);
        else
            setTimeAndTail (1.0f, 0.0f);
    }
    else
    {
        pullDahdsrIntoDisplay();
    }

    updatePlayhead (lfo);
}

void AdvancedEnvelopePanel::setTimeAndTail (float timeScale, float tail)
{
    // The display leaves both alone when the values did not change.
    if (timeScale >= 0.0f)
        display.setTimeScale (timeScale);

    if (tail >= 0.0f)
        display.setReleaseTail (tail);
}

void AdvancedEnvelopePanel::followPlayModeRole (bool lfo, const juce::String& leaving)
{
    // Going from "Env" (0) to an LFO mode (1 or 2) is a crossing: the shown shape goes to envJson
    // and lfoJson is loaded. Going from 1 to 2 stays within the LFO role and changes no shape.
    const auto wasLfo = lastPlayModeValue > 0.5f;

    // After a reload the pending flag uses up one comparison, because the reload has already
    // brought in the right role.
    if (wasLfo == lfo || playModeResyncPending)
    {
        playModeResyncPending = false;
        return;
    }

    // The play mode crossed between the roles: the shape it left goes to that role's slot,
    // the other role's shape comes in.
    auto& slots = shapeSlots[activeEnvelope];
    const auto shown = leaving.isNotEmpty() ? leaving : display.shapeToJson();
    (wasLfo ? slots.lfoJson : slots.envJson) = shown;
    (wasLfo ? slots.hasLfo : slots.hasEnv) = true;
    juce::String incoming;

    if (lfo)
    {
        // The first crossing into the LFO role has no shape to show, so it begins with the default
        // one.
        if (! slots.hasLfo)
            slots.lfoJson = defaultLfoShapeJson, slots.hasLfo = true;

        incoming = slots.lfoJson;
    }
    else
    {
        // The LFO slot was filled just above, so a missing envelope shape starts as a copy of the
        // LFO shape being left.
        if (! slots.hasEnv)
            slots.envJson = slots.hasLfo ? slots.lfoJson : shown, slots.hasEnv = true;

        incoming = slots.envJson;
    }

    if (incoming.isNotEmpty())
        display.loadShapeJson (incoming);

    if (const auto* property = msegProperty())
    {
        // Recorded before the write so that its echo is recognised. No undo transaction is opened
        // here, unlike in commitMsegEdit.
        lastWrittenEnvelope = activeEnvelope;
        lastWrittenJson = Env::buildMsegJson (slots.envJson, slots.lfoJson);
        parameterState.state.setProperty (*property, lastWrittenJson, nullptr);
    }
}

void AdvancedEnvelopePanel::updatePlayhead (bool lfo)
{
    const auto shown = display.playheadActive || display.playheadGlow > 0.0f;

    // No playhead in the DAHDSR presentation and the LFO roles; a hidden one repaints nothing.
    if (! msegShown || lfo)
    {
        if (shown)
        {
            display.playheadTime = 0.0;
            display.playheadLevel = 0.0f;
            display.playheadActive = false;
            display.playheadGlow = 0.0f;
            display.repaint();
        }

        return;
    }

    const auto inRange = juce::isPositiveAndBelow (activeEnvelope, Env::numEnvelopes);
    // A readEnvelope callback takes precedence over the processor's telemetry. With no callback
    // and an index out of range, level and time stay 0 and the playhead fades.
    auto [level, time] = readEnvelope ? readEnvelope (activeEnvelope) : std::pair<float, double> (0.0f, 0.0);

    if (! readEnvelope && inRange)
    {
        level = processor.getTelemetry().getEnvelopeDisplayLevel (activeEnvelope);
        time = processor.getTelemetry().getEnvelopePosition (activeEnvelope);
    }

    if (level > 0.05f)
    {
        // A sounding playhead that has not moved needs no repaint.
        if (display.playheadActive && display.playheadGlow == 1.0f && display.playheadTime == time && display.playheadLevel == level)
            return;

        display.playheadTime = time;
        display.playheadLevel = level;
        display.playheadActive = true;
        display.playheadGlow = 1.0f;
    }
    else
    {
        if (! shown)
            return;

        // Fades by 0.12 a tick at the last position: from 1 it reaches 0.04 after eight ticks and
        // 0 on the ninth, when the playhead goes inactive.
        display.playheadGlow = std::max (display.playheadGlow - 0.12f, 0.0f);

        if (display.playheadGlow <= 0.0f)
            display.playheadActive = false;
    }

    display.repaint();
}
