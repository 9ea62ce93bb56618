/*
 * Connects one discrete control to the write gesture owned by the processor's
 * NoteDnaInteractionService. beginGesture moves the binding from Idle to Capturing or Rejected,
 * writeValue works only while Capturing, and finish brings it back to Idle. Since the gesture
 * belongs to the service, it is looked up again on each use and not stored.
 */
#include "NoteDnaDiscreteBinding.h"

#include "NoteDnaInteractionService.h"
#include "NoteDnaTargetValues.h"
#include "NoteDnaWriteGesture.h"

NoteDnaDiscreteBinding::~NoteDnaDiscreteBinding()
{
    cancelGesture();
}

// Does not touch a running write, which is found through the processor and id held here, so call
// it while the binding is idle.
void NoteDnaDiscreteBinding::set (CopperWrenAudioProcessor* p, juce::AudioProcessorValueTreeState* s, const juce::String& id)
{
    processor = p;
    parameterState = s;
    parameterId = id;
}

bool NoteDnaDiscreteBinding::isBound() const noexcept
{
    return processor != nullptr && parameterState != nullptr && parameterId.isNotEmpty();
}

int NoteDnaDiscreteBinding::beginGesture (juce::Component* control, const juce::String& actionName)
{
    // A refusal also lasts until endGesture or cancelGesture, so repeated calls during one press
    // do not ask the service again.
    if (state != Idle)
        return state == Capturing ? NoteDnaWriteGesture::Capturing : NoteDnaWriteGesture::Rejected;

    if (! isBound())
        return NoteDnaWriteGesture::NotStarted;

    auto* service = findService();

    if (service == nullptr || ! isDiscreteNoteDnaTarget (parameterId))
        return NoteDnaWriteGesture::NotStarted;

    const auto result = service->getGesture().begin (control, juce::StringArray (parameterId), actionName);

    // The state stays Idle here, so the control can act normally and a later press can try again.
    if (result == NoteDnaWriteGesture::NotStarted)
        return result;

    capturedControl = control;
    state = result == NoteDnaWriteGesture::Capturing ? Capturing : Rejected;
    return result;
}

bool NoteDnaDiscreteBinding::writeValue (int index)
{
    if (state != Capturing)
        return false;

    auto* gesture = findOwnGesture();
    return gesture != nullptr && gesture->writeDiscreteValue (parameterId, index);
}

int NoteDnaDiscreteBinding::getDisplayedValue() const
{
    if (state == Capturing)
    {
        if (auto* service = findService())
        {
            const auto* binding = service->getGesture().findBinding (parameterId);
            return binding != nullptr ? binding->currentIndex : 0;
        }
    }

    return getParameterValue();
}

int NoteDnaDiscreteBinding::getParameterValue() const
{
    if (parameterState == nullptr)
        return 0;

    // The raw value pointer is null for an id the parameter state does not know, which reads as
    // index 0.
    const auto* value = parameterState->getRawParameterValue (parameterId);
    return value != nullptr ? juce::roundToInt (value->load()) : 0;
}

void NoteDnaDiscreteBinding::endGesture()
{
    finish (true);
}

void NoteDnaDiscreteBinding::cancelGesture()
{
    finish (false);
}

NoteDnaInteractionService* NoteDnaDiscreteBinding::findService() const
{
    return processor != nullptr ? NoteDnaInteractionService::findForProcessor (processor) : nullptr;
}

NoteDnaWriteGesture* NoteDnaDiscreteBinding::findOwnGesture() const
{
    auto* control = capturedControl.getComponent();
    auto* service = findService();

    if (control == nullptr || service == nullptr)
        return nullptr;

    auto& gesture = service->getGesture();
    // The service's gesture may have closed or been started by another control; comparing the
    // control keeps this binding from writing to or ending someone else's write.
    return gesture.isActive() && gesture.getControl() == control ? &gesture : nullptr;
}

void NoteDnaDiscreteBinding::finish (bool commit)
{
    // Only a captured write has a gesture to close; after a refusal just the state is reset, and
    // when idle the call changes nothing.
    if (state == Capturing)
    {
        if (auto* gesture = findOwnGesture())
        {
            if (commit)
                gesture->end();
            else
                gesture->cancel();
        }
    }

    capturedControl = nullptr;
    state = Idle;
}
