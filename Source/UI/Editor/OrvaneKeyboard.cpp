/*
 * Turns mouse gestures on a piano keyboard and its pitch and modulation strips into MIDI, and
 * animates the glow of the keys. Mouse handlers change the gesture state, and the resulting
 * messages pass through send to the processor; dragging vertically on a held key also moves a
 * chosen macro parameter. On a timer, tick combines the processor's held notes, the arpeggiator's
 * recent steps and the mouse press into glow levels and repaints the keys that changed. Every
 * gesture has to end in releaseGesture, which sends the note-off and centres the bend.
 */
#include "OrvaneKeyboard.h"
#include "UI/Foundation/EditorActivity.h"
#include "Platform/MessageThread.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/NoteDnaInteractionService.h"

#include <algorithm>
#include <vector>

namespace
{
// The property under which the chosen macro is kept in the processor's state tree, so it is stored
// and restored along with that state.
const juce::Identifier expressionTargetId ("orvaneKeyboardExpressionTargetMacro");
const juce::Colour glideAccent (0xffff9a2e);

// One bit for each semitone above C, set for the black keys: bits 1, 3, 6, 8 and 10. Note 61 gives
// 61 % 12 = 1, whose bit is set, so it is black; note 64 gives 4 and is white.
constexpr int blackKeyMask = 0x54a;
constexpr int numMacros = 8;
// Item ids start above 0 because a JUCE menu returns 0 when it is closed without a choice. The
// macros take 100 to 107.
constexpr int menuItemOff = 1;
constexpr int menuItemFirstMacro = 100;

/** Decays a glow by 10 % a tick until it is negligible; true while it still moves. */
bool decay (float& level) noexcept
{
    // The cut-off ends a fade that multiplication alone would never finish. From 1.0 it takes 66
    // ticks to fall below 0.001; the next call sets 0 and reports no movement.
    if (level > 0.001f)
    {
        level *= 0.9f;
        return true;
    }

    level = 0.0f;
    return false;
}

/** The value a strip takes at a height: 1 at the top, 0 at the bottom. */
float stripValueAt (juce::Rectangle<float> strip, float y) noexcept
{
    // The limit keeps the value in range when a drag runs past either end. For a strip at y 40
    // with height 200, a pointer at 90 gives 1 - 50 / 200 = 0.75. A strip without height gives 1
    // instead of dividing by zero.
    return 1.0f - juce::jlimit (0.0f, 1.0f, strip.getHeight() > 0.0f ? (y - strip.getY()) / strip.getHeight() : 0.0f);
}

int roundHalfAway (float value) noexcept
{
    return (int) std::round (value);
}
} // namespace

//==============================================================================
OrvaneKeyboard::OrvaneKeyboard (CopperWrenAudioProcessor& p)
    : processor (p)
{
    for (int i = 0; i < numKeys; ++i)
    {
        auto& key = keys[(size_t) i];
        key.note = lowestNote + i;
        key.black = ((blackKeyMask >> (key.note % 12)) & 1) != 0;
        key.root = key.note % 12 == 0;
    }

    setOpaque (true);
    colourScheme = makeDefaultSkinColourScheme();
    loadExpressionTarget();

    auto& state = processor.getValueTreeState();
    glideKnob.setName ("Glide");
    addAndMakeVisible (glideKnob);
    glideAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, "GLIDE_TIME", glideKnob);

    // The parameter reports its default as a normalised 0 to 1 value, while the knob works in the
    // parameter's own units, hence the conversion.
    if (auto* glide = state.getParameter ("GLIDE_TIME"))
        glideKnob.setDoubleClickReturnValue (true, (double) glide->convertFrom0to1 (glide->getDefaultValue()));

    glideReadout = std::make_unique<OrvanePlainSliderReadoutAdapter>();
    glideReadout->attach (&glideKnob, this, &state, "GLIDE_TIME", "Glide Time", glideAccent);
    glideReadout->connectNoteDna (&processor);

    // Change messages arrive in changeListenerCallback, which reads the expression target again.
    processor.addChangeListener (this);
    startTimer (tickIntervalMs);
}

OrvaneKeyboard::~OrvaneKeyboard()
{
    stopTimer();
    // A key still held when the editor closes would go on sounding, so its note-off and the
    // centred bend are sent while the processor is still connected. This can still call
    // onMidiSent.
    releaseGesture();
    processor.removeChangeListener (this);
    // The readout was attached to the knob and goes first, followed by the attachment that ties
    // the knob to its parameter; the knob itself, a member, outlives both.
    glideReadout.reset();
    glideAttachment.reset();
}

void OrvaneKeyboard::setNoteDnaService (NoteDnaInteractionService* service)
{
    noteDnaService = service;
    repaint();
}

//==============================================================================
void OrvaneKeyboard::send (const juce::MidiMessage& message)
{
    processor.handlePerformanceMidi (message);
    processor.getKeyboardMidi().add (message);

    if (onMidiSent)
        onMidiSent (message);
}

void OrvaneKeyboard::sendNoteOn (int note, float level)
{
    // A level of 1.0 gives velocity 127. A level that rounds to 0 would make a note-on with
    // velocity 0, which MIDI receivers treat as a note-off.
    const auto velocity = juce::jlimit (0, 127, juce::roundToInt (juce::jlimit (0.0f, 1.0f, level) * 127.0f));
    send (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity));
}

void OrvaneKeyboard::sendNoteOff (int note)
{
    send (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0));
}

void OrvaneKeyboard::sendPitchBend (float value)
{
    // The centre 0.5 gives 8191.5, which rounds to 8192, the MIDI centre that releaseGesture
    // compares against.
    const auto bend = juce::jlimit (0, 16383, roundHalfAway (juce::jlimit (0.0f, 1.0f, value) * 16383.0f));

    // Many mouse moves map to the same step, so a repeated value is not sent again.
    if (bend == lastPitchBend)
        return;

    lastPitchBend = bend;
    send (juce::MidiMessage::pitchWheel (1, bend));
}

void OrvaneKeyboard::sendModWheel (float value)
{
    // Seven bits only: 0.75 gives 95.25 and is sent as 95. As with the bend, an unchanged step is
    // dropped.
    const auto controller = juce::jlimit (0, 127, roundHalfAway (juce::jlimit (0.0f, 1.0f, value) * 127.0f));

    if (controller == lastModulation)
        return;

    lastModulation = controller;
    send (juce::MidiMessage::controllerEvent (1, 1, controller));
}

//==============================================================================
void OrvaneKeyboard::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // Each size is limited by the space left, so a very small component yields empty areas, not
    // negative ones. At 60 or wider and 120 high, the knob block takes 28 from y 8, a gap of 3
    // follows, and the strips start at 39 with height 73. Pitch spans x 4 to 28 and modulation 32
    // to 56.
    const auto strip = juce::jmin (width, 60.0f);
    const auto inner = juce::jmax (strip - 8.0f, 0.0f);
    const auto available = juce::jmax (height - 16.0f, 0.0f);
    const auto knobHeight = juce::jmin (available, 28.0f);
    const auto labelHeight = juce::jmin (knobHeight, 8.0f);

    labelArea = { 4.0f, 8.0f, inner, labelHeight };
    glideKnob.setBounds (juce::roundToInt ((inner - 20.0f) / 2.0f + 4.0f), juce::roundToInt ((knobHeight - labelHeight - 20.0f) / 2.0f + labelHeight + 8.0f),
                         20, 20);

    const auto gap = juce::jmin (available - knobHeight, 3.0f);
    const auto stripsTop = knobHeight + 8.0f + gap;
    const auto stripsHeight = available - knobHeight - gap;
    const auto pitchWidth = juce::jmin (inner, 24.0f);
    pitchStripArea = { 4.0f, stripsTop, pitchWidth, stripsHeight };

    const auto between = juce::jmin (inner - pitchWidth, 4.0f);
    modulationStripArea = { pitchWidth + 4.0f + between, stripsTop, juce::jmin (inner - pitchWidth - between, 24.0f), stripsHeight };

    // With no room for keys their previous geometry is left untouched.
    if (width - strip <= 0.0f || height <= 0.0f)
        return;

    // numWhiteKeys has to match the number of white keys in the array, or the row would not end at
    // the right edge.
    const auto whiteWidth = (width - strip) / (float) numWhiteKeys;
    const auto blackWidth = 0.65f * whiteWidth;
    const auto blackHeight = 0.58f * height;
    auto x = strip;

    for (auto& key : keys)
    {
        if (key.black)
            continue;

        key.bounds = key.hitBounds = { x, 0.0f, whiteWidth, height };
        key.shape = buildWhiteKeyPath (key.bounds);
        x += whiteWidth;
    }

    // Black keys are centred on the line between their white neighbours. This relies on the keys
    // being in ascending order, since the line moves on with each white key passed. With white
    // keys 20 wide from x 60, the line after the first is at 80, and a black key 13 wide there
    // spans 73.5 to 86.5.
    auto boundary = strip;

    for (auto& key : keys)
    {
        if (! key.black)
        {
            boundary += whiteWidth;
            continue;
        }

        key.bounds = { boundary - blackWidth / 2.0f, 0.0f, blackWidth, blackHeight };
        // The area that takes the mouse is 2 pixels wider on each side than the painted key, which
        // makes the narrow black keys easier to hit.
        key.hitBounds = { boundary - blackWidth / 2.0f - 2.0f, 0.0f, juce::jmax (blackWidth + 4.0f, 0.0f), juce::jmax (blackHeight, 0.0f) };
        key.shape.clear();
        key.shape.addRoundedRectangle (key.bounds, 2.0f);
    }
}

juce::Path OrvaneKeyboard::buildWhiteKeyPath (juce::Rectangle<float> b)
{
    // An inset of 1 pixel on each side leaves a 2 pixel seam between neighbouring white keys; the
    // bottom corners are cut off by 3 pixels. Hit testing uses the full bounds, so the seam is not
    // dead.
    const auto inner = juce::jmax (b.getWidth() - 2.0f, 0.0f);
    const auto bottom = b.getY() + juce::jmax (b.getHeight(), 0.0f);
    const auto left = b.getX() + 1.0f;

    juce::Path path;
    path.startNewSubPath (left, b.getY());
    path.lineTo (left + inner, b.getY());
    path.lineTo (left + inner, bottom - 3.0f);
    path.lineTo (left + inner - 3.0f, bottom);
    path.lineTo (left + 3.0f, bottom);
    path.lineTo (left, bottom - 3.0f);
    path.closeSubPath();
    return path;
}

int OrvaneKeyboard::keyIndexAt (juce::Point<float> point) const
{
    // Black keys are searched first because they lie over the white ones, whose hit areas span the
    // full height. In plain note order a white key underneath could win.
    for (const bool black : { true, false })
        for (int i = 0; i < numKeys; ++i)
            if (keys[(size_t) i].black == black && keys[(size_t) i].hitBounds.contains (point))
                return i;

    return -1;
}

//==============================================================================
bool OrvaneKeyboard::isNoteDnaSelecting() const
{
    return noteDnaService != nullptr && (noteDnaService->writeState != NoteDnaInteractionService::Off || noteDnaService->noteHold);
}

void OrvaneKeyboard::pressKey (int index, juce::Point<float> at)
{
    // The old note is released before the new one starts, so the mouse holds at most one note and
    // each note-on gets its note-off.
    releaseHeldKey();
    lastNoteChangePoint = at;
    pressedKey = index;

    auto& key = keys[(size_t) index];
    sendNoteOn (key.note, 1.0f);
    key.pressGlow = 1.0f;
    // Takes the current expressionValue, so a caller starting a new gesture must set that first,
    // as mouseDown does.
    key.expression = expressionValue;
}

void OrvaneKeyboard::releaseHeldKey()
{
    // Calling this with nothing held does nothing, so pressKey and releaseGesture need not know
    // the state. The press glow is left as it is, and tick fades it out.
    if (pressedKey < 0)
        return;

    auto& key = keys[(size_t) pressedKey];
    sendNoteOff (key.note);
    key.expression = 0.0f;
    pressedKey = -1;
}

void OrvaneKeyboard::mouseDown (const juce::MouseEvent& e)
{
    // The timer may be running at its slower resting rate; the glow of this press needs the full
    // rate at once.
    orvane::platform::keepTimerEvery (*this, tickIntervalMs);

    if (e.mods.isRightButtonDown())
    {
        showExpressionTargetMenu();
        return;
    }

    if (pitchStripArea.contains (e.position))
    {
        pitchDragging = true;
        // Handled as a drag straight away, so a click without movement already sets the strip's
        // value.
        mouseDrag (e);
        return;
    }

    if (modulationStripArea.contains (e.position))
    {
        modulationDragging = true;
        mouseDrag (e);
        return;
    }

    const auto index = keyIndexAt (e.position);

    if (index < 0)
        return;

    auto& key = keys[(size_t) index];

    if (isNoteDnaSelecting())
    {
        noteDnaService->setSelectedNote (key.note);

        // With Alt the note is only selected, not played, and a faint glow confirms it. Without
        // Alt it is selected and then played like any other key.
        if (e.mods.isAltDown())
        {
            key.pressGlow = 0.15f;
            repaint();
            return;
        }
    }

    expressionDragStartY = e.position.y;
    // Expression starts from the macro's present value, so pressing a key does not make the macro
    // jump; only the distance dragged from here changes it.
    expressionStartValue = expressionValue = currentTargetValue();
    pressKey (index, e.position);
    repaint();
}

void OrvaneKeyboard::mouseDrag (const juce::MouseEvent& e)
{
    // The strip that was pressed keeps the gesture even when the pointer leaves it, so no key can
    // sound during a strip drag.
    if (pitchDragging)
    {
        pitchValue = stripValueAt (pitchStripArea, e.position.y);
        sendPitchBend (pitchValue);
        repaint();
        return;
    }

    if (modulationDragging)
    {
        modulationValue = stripValueAt (modulationStripArea, e.position.y);
        sendModWheel (modulationValue);
        repaint();
        return;
    }

    if (! e.mods.isLeftButtonDown())
        return;

    if (const auto index = keyIndexAt (e.position); index >= 0 && index != pressedKey)
    {
        // A new key counts only at some distance from the last note change, which stops a pointer
        // trembling on an edge from retriggering two notes. Until then the whole move is ignored,
        // expression included.
        if (e.position.getDistanceFrom (lastNoteChangePoint) < retriggerDistance)
            return;

        if (isNoteDnaSelecting())
            noteDnaService->setSelectedNote (keys[(size_t) index].note);

        pressKey (index, e.position);
    }

    if (pressedKey < 0)
        return;

    // Measured from the point of the first press, even after sliding to other keys, so expression
    // runs on smoothly across them. From a start of 0.5, moving up by a quarter of
    // expressionPixels gives 0.75.
    expressionValue = juce::jlimit (0.0f, 1.0f, expressionStartValue + (expressionDragStartY - e.position.y) / expressionPixels);
    keys[(size_t) pressedKey].expression = expressionValue;

    // With the target off there is no parameter to write. Differences up to 0.001 are not passed
    // on, which spares the host needless notifications.
    if (auto* parameter = processor.getValueTreeState().getParameter (expressionTargetParameterId (expressionTarget)))
        if (std::abs (parameter->getValue() - expressionValue) > 0.001f)
            parameter->setValueNotifyingHost (expressionValue);

    repaint();
}

void OrvaneKeyboard::mouseUp (const juce::MouseEvent&)
{
    releaseGesture();
    repaint();
}

void OrvaneKeyboard::mouseExit (const juce::MouseEvent& e)
{
    // With the left button down the drag continues outside the component and mouseUp will still
    // end it; otherwise leaving ends whatever remains.
    if (! e.mods.isLeftButtonDown())
        mouseUp (e);
}

void OrvaneKeyboard::visibilityChanged()
{
    // A hidden component may not get its mouseUp, and the held note would hang.
    if (! isVisible())
        releaseGesture();
}

void OrvaneKeyboard::releaseGesture()
{
    // The bend springs back to the centre even if no drag is active, as long as the last value
    // sent was not 8192. The modulation strip below only ends its drag and keeps its value, like a
    // real wheel.
    if (pitchDragging || lastPitchBend != 8192)
    {
        pitchDragging = false;
        pitchValue = 0.5f;
        sendPitchBend (pitchValue);
    }

    modulationDragging = false;

    if (pressedKey >= 0)
    {
        releaseHeldKey();
        expressionStartValue = expressionValue;
    }
}

//==============================================================================
juce::String OrvaneKeyboard::expressionTargetParameterId (int target)
{
    // Targets count from 0 and parameter names from 1, so target 0 is MACRO1. The value -1,
    // meaning off, gives an empty id.
    return juce::isPositiveAndBelow (target, numMacros) ? "MACRO" + juce::String (target + 1) : juce::String();
}

float OrvaneKeyboard::currentTargetValue() const
{
    if (auto* parameter = processor.getValueTreeState().getParameter (expressionTargetParameterId (expressionTarget)))
        return juce::jlimit (0.0f, 1.0f, parameter->getValue());

    return expressionValue;
}

juce::PopupMenu OrvaneKeyboard::buildExpressionTargetMenu() const
{
    juce::PopupMenu targets;
    targets.addItem (menuItemOff, "Off", true, expressionTarget == -1);

    for (int i = 0; i < numMacros; ++i)
        targets.addItem (menuItemFirstMacro + i, "Macro " + juce::String (i + 1), true, expressionTarget == i);

    juce::PopupMenu menu;
    menu.addSectionHeader ("Keyboard Expression");
    menu.addSubMenu ("Expression Target", targets, true);
    return menu;
}

void OrvaneKeyboard::showExpressionTargetMenu()
{
    const auto area = localAreaToGlobal (juce::Rectangle<int> (0, 0, juce::jmin (getWidth(), 60), getHeight()));
    // The menu answers later, when the keyboard may already be gone.
    juce::Component::SafePointer<OrvaneKeyboard> safeThis (this);

    buildExpressionTargetMenu().showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (area), [safeThis] (int result)
    {
        if (safeThis != nullptr)
            safeThis->applyExpressionTargetChoice (result);
    });
}

void OrvaneKeyboard::applyExpressionTargetChoice (int result)
{
    // Id 103 selects target 3, shown as Macro 4. A dismissed menu returns 0, falls through to the
    // last branch and changes nothing.
    if (result == menuItemOff)
        expressionTarget = -1;
    else if (result >= menuItemFirstMacro && result < menuItemFirstMacro + numMacros)
        expressionTarget = result - menuItemFirstMacro;
    else
        return;

    // No undo manager is passed, so the choice does not become an undo step.
    if (auto tree = processor.getValueTreeState().state; tree.isValid())
        tree.setProperty (expressionTargetId, expressionTarget, nullptr);

    expressionStartValue = expressionValue = currentTargetValue();
    repaint();
}

void OrvaneKeyboard::loadExpressionTarget()
{
    const auto tree = processor.getValueTreeState().state;
    // The stored value is limited to what the menu can offer: 12 becomes 7, and a missing property
    // means off.
    expressionTarget = tree.isValid() ? juce::jlimit (-1, numMacros - 1, (int) tree.getProperty (expressionTargetId, -1)) : -1;
}

void OrvaneKeyboard::changeListenerCallback (juce::ChangeBroadcaster*)
{
    loadExpressionTarget();
    repaint();
}

//==============================================================================
void OrvaneKeyboard::timerCallback()
{
    // With every key dark and nothing pressed the timer only watches for notes, more slowly,
    // and at rest on the editor's slow tick: a note that sounds wakes it.
    if (tick())
        orvane::platform::keepTimerEvery (*this, tickIntervalMs);
    else if (! EditorActivity::slowDownWhileResting (*this, *this))
        orvane::platform::keepTimerEvery (*this, idlePollIntervalMs);
}

bool OrvaneKeyboard::tick()
{
    // Only the keys whose glow changed are painted again: a held note that stays held paints nothing.
    juce::RectangleList<int> dirty;
    bool anyHeld = false;
    const auto& performance = processor.getPerformanceMidiState();
    // The 128 MIDI notes are split over two 64-bit words. Note 72 is looked up in word 72 / 64 = 1
    // at bit 72 % 64 = 8.
    const uint64_t held[] { performance.heldNotesLow.load(), performance.heldNotesHigh.load() };
    const auto& arp = processor.getArpeggiator();
    const auto nowMs = clock();
    std::vector<int> flashed;

    for (int step = 0; step < 16; ++step)
    {
        // Trigger times come in seconds and are compared in milliseconds. The clock must share
        // their time base, or the flash window below would not fit. A time of 0 or less is not
        // taken as a trigger.
        const auto firedMs = arp.getLastTriggerTime (step) * 1000.0;
        const auto note = arp.getLastStepNote (step);

        if (firedMs > 0.0 && nowMs - firedMs <= arpFlashMs && note >= lowestNote && note <= highestNote)
            flashed.push_back (note - lowestNote);
    }

    for (int i = 0; i < (int) keys.size(); ++i)
    {
        auto& key = keys[(size_t) i];
        auto moved = decay (key.pressGlow);
        // decay stands on the left of the || on purpose: the other way round, a key that had
        // already moved would skip the call and its flash would not fade. The same holds for
        // heldLevel below.
        moved = decay (key.flashGlow) || moved;

        if (((held[key.note / 64] >> (key.note % 64)) & 1u) != 0)
        {
            moved = moved || key.heldLevel != 1.0f;
            key.heldLevel = 1.0f;
            anyHeld = true;
        }
        else
        {
            moved = decay (key.heldLevel) || moved;
        }

        if (std::find (flashed.begin(), flashed.end(), i) != flashed.end())
        {
            moved = moved || key.flashGlow != 1.0f;
            key.flashGlow = 1.0f;
        }

        if (i == pressedKey)
        {
            // The pressed key follows the envelope instead of fading, and the floor of 0.4 keeps
            // it visibly lit at silence. A level of 0.5 gives 0.4 + 0.3 = 0.7.
            const auto glow = 0.4f + 0.6f * juce::jlimit (0.0f, 1.0f, processor.getTelemetry().getEnvelopeDisplayLevel (0));
            moved = moved || key.pressGlow != glow;
            key.pressGlow = glow;
            anyHeld = true;
        }

        // Rounded outwards and widened by 1 pixel, so that soft edges of the old glow are painted
        // over too.
        if (moved)
            dirty.addWithoutMerging (key.bounds.getSmallestIntegerContainer().expanded (1));
    }

    const auto changed = ! dirty.isEmpty();
    const auto waitingForNote = noteDnaService != nullptr && noteDnaService->writeState == NoteDnaInteractionService::WaitingForNote;

    // While the service waits for a note the whole keyboard is repainted on each tick, not just
    // the keys that changed.
    if (waitingForNote)
        repaint();
    else
        for (const auto& area : dirty)
            repaint (area);

    // Keeps the timer at full rate not only while something changes but also during a held note or
    // a strip drag, so the fade after release starts without delay.
    return changed || anyHeld || waitingForNote || pitchDragging || modulationDragging;
}
