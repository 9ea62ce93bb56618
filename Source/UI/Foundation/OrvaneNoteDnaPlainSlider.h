#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class CopperWrenAudioProcessor;
class NoteDnaInteractionService;

/*  A plain slider that writes per-note locks while Note DNA WRITE is armed.

    WRITE off, or a parameter that is not a Note DNA target: exactly a juce::Slider. WRITE
    armed: a press starts a write of the slider's parameter for the selected note, and dragging
    writes the note's value instead of moving the parameter (moving right or up raises it,
    200 pixels cover the whole range, a fifth of that with Shift); releasing ends the write as
    one undo step, and the slider shows the parameter's own value again. A wheel notch is one
    whole write; a double-click writes the parameter's default for the note. A refused press
    changes nothing; the write gesture has shown why. A right-button press never changes the
    value (it opens the control's menu, which the readout adapter shows). Inside a scrolling
    view the wheel scrolls the view unless the slider was chosen (WheelScrollRule.h).
    Destroying the slider mid-write cancels the write. Message thread only.
*/
class OrvaneNoteDnaPlainSlider : public juce::Slider
{
public:
    enum GestureState
    {
        Idle = 0,
        Capturing = 1,
        Rejected = 2
    };

    OrvaneNoteDnaPlainSlider();
    OrvaneNoteDnaPlainSlider (SliderStyle style, TextEntryBoxPosition textBoxPosition);

    /** Cancels a write this slider started. */
    ~OrvaneNoteDnaPlainSlider() override;

    /** Binds the slider to its parameter (the plain-slider readout adapter calls it). */
    void setNoteDnaBinding (CopperWrenAudioProcessor* processor, juce::AudioProcessorValueTreeState* state,
                            const juce::String& parameterId);

    /** Applied to every value before it is written (a subclass can snap or remap values). */
    std::function<float (float)> valueTransform;

    int getGestureState() const noexcept { return gestureState; }
    bool isInNoteDnaGesture() const noexcept { return gestureState != Idle; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseExit (const juce::MouseEvent&) override;

protected:
    /** The editor's Note DNA service when the slider is bound, else nullptr. */
    NoteDnaInteractionService* findBoundService() const;
    const juce::String& getBoundParameterId() const noexcept { return parameterId; }

private:
    static constexpr const char* actionName = "Note DNA Write";

    juce::RangedAudioParameter* findParameter() const;

    /** The gesture's current index (discrete) or value for the parameter; 0 without one. */
    float readGestureValue (NoteDnaInteractionService& service) const;

    /** A 0..1 position back to a legal plain value, through the transform. */
    float toWritableValue (const juce::RangedAudioParameter& parameter, float normalised) const;

    /** Writes a plain value for the note and shows it; a refused write leaves the slider. */
    void writeNoteValue (NoteDnaInteractionService& service, float value);

    /** True while this slider's write is open and both its service and parameter exist. */
    bool canWrite (const NoteDnaInteractionService* service, const juce::RangedAudioParameter* parameter) const noexcept;

    void resynchroniseToParameter();
    void resetGesture() noexcept;

    CopperWrenAudioProcessor* processor = nullptr;
    juce::AudioProcessorValueTreeState* parameterState = nullptr;
    juce::String parameterId;
    float dragStartValue = 0.0f;
    int gestureState = Idle;
    bool discrete = false;
    bool menuPress = false;       // the current press is a right-button (menu) press
    bool restsAfterClick = false; // clicked, and the pointer has not left since

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneNoteDnaPlainSlider)
};
