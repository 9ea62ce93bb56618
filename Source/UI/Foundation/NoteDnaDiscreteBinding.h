#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

class CopperWrenAudioProcessor;
class NoteDnaInteractionService;
class NoteDnaWriteGesture;

/*  The Note DNA side of a discrete control (a combo box, a toggle, a text button): while WRITE
    is armed, a press on the control starts a write of its one parameter through the editor's
    write gesture, the control writes a choice index into it, and the gesture ends as one undo
    step or is cancelled. Meanwhile the control keeps showing the parameter's own value: the
    note's value lives only in the lock.

    Unbound (no processor, no parameter state or no id) it answers NotStarted and the control
    behaves like its framework base class. It keeps a safe pointer to the control that started
    the write, so a control destroyed mid-write leaves nothing dangling; destroying the binding
    cancels its write. Message thread only.
*/
class NoteDnaDiscreteBinding
{
public:
    enum State : uint8_t
    {
        Idle = 0,
        Capturing = 1,
        Rejected = 2
    };

    NoteDnaDiscreteBinding() = default;

    /** Cancels a running write of this binding. */
    ~NoteDnaDiscreteBinding();

    /** Binds to a parameter; pages call it after creating the control. */
    void set (CopperWrenAudioProcessor* processor, juce::AudioProcessorValueTreeState* state, const juce::String& parameterId);

    bool isBound() const noexcept;

    /** Starts a write for the control: 0 not started (behave normally), 1 capturing, 2 refused
        (the gesture has shown why). While a write of this binding runs it answers with its
        current result instead of starting another.
    */
    int beginGesture (juce::Component* control, const juce::String& actionName);

    /** Writes a choice index for the note; false unless this binding's write is open and the
        gesture takes the index.
    */
    bool writeValue (int index);

    /** The index the write holds while capturing, else the parameter's own. */
    int getDisplayedValue() const;

    /** The parameter's raw value rounded to an index; 0 without a parameter. */
    int getParameterValue() const;

    /** Ends (one undo step) or cancels (the note's previous values come back) this binding's
        write; either way the binding is idle afterwards.
    */
    void endGesture();
    void cancelGesture();

    State getState() const noexcept { return state; }
    const juce::String& getParameterId() const noexcept { return parameterId; }
    juce::AudioProcessorValueTreeState* getParameterState() const noexcept { return parameterState; }

private:
    NoteDnaInteractionService* findService() const;

    /** The service's gesture when it is open and was started by the captured control. */
    NoteDnaWriteGesture* findOwnGesture() const;

    void finish (bool commit);

    CopperWrenAudioProcessor* processor = nullptr;
    juce::AudioProcessorValueTreeState* parameterState = nullptr;
    juce::String parameterId;
    juce::Component::SafePointer<juce::Component> capturedControl;
    State state = Idle;

    JUCE_DECLARE_NON_COPYABLE (NoteDnaDiscreteBinding)
};
