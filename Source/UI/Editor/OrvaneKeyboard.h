#pragma once

#include "UI/Foundation/OrvaneNoteDnaPlainSlider.h"
#include "UI/Foundation/OrvanePlainSliderReadoutAdapter.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class CopperWrenAudioProcessor;
class NoteDnaInteractionService;

/*  The playable keyboard strip: 61 keys from MIDI note 24 to 84 and, at its left end, a
    control strip with the glide knob, a spring-loaded pitch-bend strip and a modulation-wheel
    strip.

    Playing. A press plays its key at velocity 127; dragging across keys retriggers once the
    pointer has moved 9 pixels from the last retrigger; dragging up and down while a key is held
    moves an expression value (100 pixels for the full range) that can drive one of the eight
    macros, chosen from the right-click menu and stored with the instance as
    "orvaneKeyboardExpressionTargetMacro". With Note DNA WRITE armed a press also selects its
    note; an alt-click only selects.

    Display. Keys glow for notes held from any source (the processor's held-note mask), flash for
    notes the arpeggiator fires, breathe with the amplitude envelope while pressed, and show the
    Note DNA selection and locks.

    No stuck notes: hiding or destroying the keyboard mid-press sends the held key's note-off and
    springs a dragged pitch strip back to the centre.

    Threads. Message thread only. Every message goes to the processor's performance state at
    once and into its keyboard MIDI buffer, which the audio thread takes with a try-lock at its
    next block (it never waits for the keyboard). The held-note mask, the arpeggiator's step
    telemetry and the envelope level are the processor's atomics, read once per 16 ms tick.
*/
class OrvaneKeyboard : public juce::Component,
                       public juce::Timer,
                       public juce::ChangeListener
{
public:
    static constexpr int lowestNote = 24;
    static constexpr int highestNote = 84;
    static constexpr int numKeys = highestNote - lowestNote + 1;
    static constexpr int numWhiteKeys = 36;
    static constexpr int tickIntervalMs = 16;
    static constexpr int idlePollIntervalMs = 50;
    static constexpr double arpFlashMs = 260.0;
    static constexpr float retriggerDistance = 9.0f;
    static constexpr float expressionPixels = 100.0f;

    struct Key
    {
        juce::Rectangle<float> bounds, hitBounds;
        juce::Path shape;
        bool black = false;
        int note = 0;
        float pressGlow = 0.0f, flashGlow = 0.0f, heldLevel = 0.0f, expression = 0.0f;
        bool root = false;
    };

    explicit OrvaneKeyboard (CopperWrenAudioProcessor& processor);
    ~OrvaneKeyboard() override;

    void setNoteDnaService (NoteDnaInteractionService* service);

    /** Told of every message after it went to the processor (the editor leaves it empty). */
    std::function<void (const juce::MidiMessage&)> onMidiSent;

    //==============================================================================
    void sendNoteOn (int note, float level);
    void sendNoteOff (int note);
    void sendPitchBend (float value);
    void sendModWheel (float value);

    /** The key index under a point: black keys first (with 2 extra pixels each side), then
        white keys; -1 for none.
    */
    int keyIndexAt (juce::Point<float> point) const;

    /** The expression target's normalised macro value, or the keyboard's own expression value
        when no target is chosen or its parameter is missing.
    */
    float currentTargetValue() const;

    /** "MACRO1".."MACRO8" for targets 0..7, else empty. */
    static juce::String expressionTargetParameterId (int target);

    void showExpressionTargetMenu();
    juce::PopupMenu buildExpressionTargetMenu() const;
    void applyExpressionTargetChoice (int result);
    void loadExpressionTarget();

    /** One 16 ms step of the glows; the timer calls it, tests drive it with their own clock.
        Returns false once every key is dark and nothing is pressed or dragged, when the timer
        drops to a 50 ms watch for notes; a press brings the 16 ms steps back.
    */
    bool tick();

    /** Milliseconds; the high-resolution counter unless a test replaces it. */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    static juce::Path buildWhiteKeyPath (juce::Rectangle<float> bounds);

    //==============================================================================
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    //==============================================================================
    const Key& getKey (int index) const noexcept { return keys[(size_t) index]; }
    Key& getKey (int index) noexcept { return keys[(size_t) index]; }
    int getPressedKey() const noexcept { return pressedKey; }
    int getExpressionTarget() const noexcept { return expressionTarget; }
    float getExpressionValue() const noexcept { return expressionValue; }
    float getPitchValue() const noexcept { return pitchValue; }
    float getModulationValue() const noexcept { return modulationValue; }
    int getLastPitchBendSent() const noexcept { return lastPitchBend; }
    int getLastModulationSent() const noexcept { return lastModulation; }
    juce::Rectangle<float> getPitchStripArea() const noexcept { return pitchStripArea; }
    juce::Rectangle<float> getModulationStripArea() const noexcept { return modulationStripArea; }
    juce::Slider& getGlideKnob() noexcept { return glideKnob; }

    /** Only for painting probes: the strip values as a drag would leave them. */
    void setStripValues (float pitch, float modulation) noexcept
    {
        pitchValue = pitch;
        modulationValue = modulation;
    }

private:
    /** Releases whatever the mouse holds: the key's note-off, the pitch strip back to centre. */
    void releaseGesture();
    void releaseHeldKey();
    void pressKey (int index, juce::Point<float> at);
    bool isNoteDnaSelecting() const;
    void send (const juce::MidiMessage& message);
    const SkinColourScheme& getPaintScheme() const;

    void paintKeys (juce::Graphics&, const KeyboardColours&) const;
    void paintWriteWaitPulse (juce::Graphics&, const KeyboardColours&) const;
    void paintNoteDnaMarks (juce::Graphics&, const KeyboardColours&) const;
    void paintControlStrip (juce::Graphics&, const KeyboardColours&) const;
    void paintValueStrip (juce::Graphics&, juce::Rectangle<float> area, float value, bool bipolar,
                          const juce::String& caption, const KeyboardColours&) const;

    CopperWrenAudioProcessor& processor;
    NoteDnaInteractionService* noteDnaService = nullptr;
    std::array<Key, numKeys> keys;
    SkinColourScheme colourScheme;

    OrvaneNoteDnaPlainSlider glideKnob { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> glideAttachment;
    std::unique_ptr<OrvanePlainSliderReadoutAdapter> glideReadout;

    juce::Rectangle<float> labelArea, pitchStripArea, modulationStripArea;
    float pitchValue = 0.5f;
    float modulationValue = 0.0f;
    int lastPitchBend = 8192;
    int lastModulation = 0;
    int pressedKey = -1;
    bool pitchDragging = false, modulationDragging = false;
    juce::Point<float> lastNoteChangePoint;
    int expressionTarget = -1;
    float expressionDragStartY = 0.0f, expressionStartValue = 0.0f, expressionValue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneKeyboard)
};
