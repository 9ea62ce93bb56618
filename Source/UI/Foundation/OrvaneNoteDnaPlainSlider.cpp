/*
 * Redirects a slider's mouse input to per-note writes when a write gesture starts, and leaves it
 * to juce::Slider otherwise. The press decides: gestureState then routes the drag and the release
 * until resetGesture returns it to Idle, while a wheel notch goes through begin, write and end in
 * one call. Drags and notches are worked out on the 0..1 scale and converted back to plain values.
 * Written values are shown without notification, so the slider's listeners do not hear them, and
 * the parameter's value is restored afterwards.
 */
#include "OrvaneNoteDnaPlainSlider.h"

#include "NoteDnaInteractionService.h"
#include "NoteDnaWriteGesture.h"
#include "WheelScrollRule.h"

#include <utility>

namespace
{
// The first is in pixels; the wheel steps are shares of the 0..1 scale per unit of wheel delta.
// With the fine factor a full sweep takes 200 / 0.2 = 1000 pixels.
constexpr float pixelsForFullRange = 200.0f;
constexpr float fineDragFactor = 0.2f;
constexpr float wheelStep = 0.15f;
constexpr float fineWheelStep = 0.03f;
} // namespace

OrvaneNoteDnaPlainSlider::OrvaneNoteDnaPlainSlider() = default;

OrvaneNoteDnaPlainSlider::OrvaneNoteDnaPlainSlider (SliderStyle style, TextEntryBoxPosition textBoxPosition)
    : juce::Slider (style, textBoxPosition)
{
}

OrvaneNoteDnaPlainSlider::~OrvaneNoteDnaPlainSlider()
{
    if (gestureState != Capturing)
        return;

    // The gesture belongs to the service, not to this slider, so it is cancelled only while it
    // still names this slider as its control.
    if (auto* service = findBoundService(); service != nullptr && service->getGesture().getControl() == this)
        service->getGesture().cancel();
}

void OrvaneNoteDnaPlainSlider::setNoteDnaBinding (CopperWrenAudioProcessor* p, juce::AudioProcessorValueTreeState* state,
                                                  const juce::String& id)
{
    processor = p;
    parameterState = state;
    parameterId = id;
}

NoteDnaInteractionService* OrvaneNoteDnaPlainSlider::findBoundService() const
{
    if (processor == nullptr || parameterState == nullptr || parameterId.isEmpty())
        return nullptr;

    // Looked up again on each call, so the slider keeps no service pointer between a press and its
    // release.
    return NoteDnaInteractionService::findForProcessor (processor);
}

juce::RangedAudioParameter* OrvaneNoteDnaPlainSlider::findParameter() const
{
    return parameterState != nullptr ? parameterState->getParameter (parameterId) : nullptr;
}

float OrvaneNoteDnaPlainSlider::readGestureValue (NoteDnaInteractionService& service) const
{
    const auto* binding = service.getGesture().findBinding (parameterId);

    if (binding == nullptr)
        return 0.0f;

    // Callers pass this to convertTo0to1, so a discrete index is treated there as a plain value.
    return binding->discrete ? (float) binding->currentIndex : binding->currentValue;
}

float OrvaneNoteDnaPlainSlider::toWritableValue (const juce::RangedAudioParameter& parameter, float normalised) const
{
    const auto& range = parameter.getNormalisableRange();
    // The position is clamped first, so dragging past an end stays at that end: 1.2 on a 0..10
    // range gives 10. The transform runs last and its result is not snapped again.
    const auto value = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
    return valueTransform ? valueTransform (value) : value;
}

void OrvaneNoteDnaPlainSlider::writeNoteValue (NoteDnaInteractionService& service, float value)
{
    auto& gesture = service.getGesture();

    if (discrete)
    {
        const auto index = juce::roundToInt (value);

        if (gesture.writeDiscreteValue (parameterId, index))
            setValue (index, juce::dontSendNotification);
    }
    else if (gesture.writeValue (parameterId, value))
    {
        setValue (value, juce::dontSendNotification);
    }
}

bool OrvaneNoteDnaPlainSlider::canWrite (const NoteDnaInteractionService* service,
                                         const juce::RangedAudioParameter* parameter) const noexcept
{
    return gestureState == Capturing && service != nullptr && parameter != nullptr;
}

void OrvaneNoteDnaPlainSlider::resynchroniseToParameter()
{
    // The raw value is already plain, not 0..1, so it goes to setValue without conversion.
    if (parameterState != nullptr)
        if (const auto* raw = parameterState->getRawParameterValue (parameterId))
            setValue (raw->load(), juce::dontSendNotification);
}

void OrvaneNoteDnaPlainSlider::resetGesture() noexcept
{
    gestureState = Idle;
    discrete = false;
}

//==============================================================================
void OrvaneNoteDnaPlainSlider::mouseDown (const juce::MouseEvent& e)
{
    // The framework's slider would start a drag here and jump the value to the pointer.
    menuPress = e.mods.isPopupMenu();

    // gestureState stays Idle here, so the drag and the release test menuPress first to keep this
    // press from juce::Slider.
    if (menuPress)
        return;

    restsAfterClick = true;
    auto* service = findBoundService();
    const auto result = service != nullptr ? service->getGesture().begin (this, juce::StringArray (parameterId), actionName)
                                           : (int) NoteDnaWriteGesture::NotStarted;

    if (result == NoteDnaWriteGesture::NotStarted)
    {
        juce::Slider::mouseDown (e);
        return;
    }

    if (result == NoteDnaWriteGesture::Capturing)
    {
        gestureState = Capturing;
        const auto* binding = service->getGesture().findBinding (parameterId);
        discrete = binding != nullptr && binding->discrete;
        // The drag starts from the note's value, not the parameter's, and this start stays fixed
        // until the release.
        dragStartValue = readGestureValue (*service);
        setValue (dragStartValue, juce::dontSendNotification);
    }
    else
    {
        // Holding Rejected until the release keeps the drag events that follow from reaching
        // juce::Slider and moving the parameter.
        gestureState = Rejected;
        dragStartValue = (float) getValue();
    }
}

void OrvaneNoteDnaPlainSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (menuPress)
        return;

    if (gestureState == Idle)
    {
        if (isEnabled())
            juce::Slider::mouseDrag (e);

        return;
    }

    auto* service = findBoundService();
    const auto* parameter = findParameter();

    if (! canWrite (service, parameter))
        return;

    const auto offset = e.getOffsetFromDragStart();
    // Screen y grows downwards, so it is subtracted: 30 pixels right and 20 up give (30 + 20) /
    // 200 = 0.25, or 0.05 with Shift. The offset is measured from the press, so it is added to the
    // start value and not to the last written one.
    auto change = (float) (offset.x - offset.y) / pixelsForFullRange;

    if (e.mods.isShiftDown())
        change *= fineDragFactor;

    writeNoteValue (*service, toWritableValue (*parameter, parameter->convertTo0to1 (dragStartValue) + change));
}

void OrvaneNoteDnaPlainSlider::mouseUp (const juce::MouseEvent& e)
{
    if (std::exchange (menuPress, false))
        return;

    if (gestureState == Idle)
    {
        juce::Slider::mouseUp (e);
        return;
    }

    if (gestureState == Capturing)
        if (auto* service = findBoundService(); service != nullptr && service->getGesture().isActive()
                                                && service->getGesture().getControl() == this)
            service->getGesture().end();

    // A refused press comes through here too; without the reset the slider would still report a
    // gesture after the release.
    resynchroniseToParameter();
    resetGesture();
}

void OrvaneNoteDnaPlainSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (gestureState == Idle)
    {
        if (isEnabled())
            juce::Slider::mouseDoubleClick (e);

        return;
    }

    auto* service = findBoundService();
    const auto* parameter = findParameter();

    if (! canWrite (service, parameter))
        return;

    const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
    writeNoteValue (*service, valueTransform ? valueTransform (defaultValue) : defaultValue);
}

void OrvaneNoteDnaPlainSlider::mouseExit (const juce::MouseEvent& e)
{
    // Once the pointer leaves, the earlier click no longer counts when wheelScrollsEnclosingView
    // is asked.
    restsAfterClick = false;
    juce::Slider::mouseExit (e);
}

void OrvaneNoteDnaPlainSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheelScrollsEnclosingView (*this, e, restsAfterClick))
    {
        // The component's own handler hands the notch up to the scrolling view.
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    auto* service = findBoundService();
    const auto result = service != nullptr ? service->getGesture().begin (this, juce::StringArray (parameterId), actionName)
                                           : (int) NoteDnaWriteGesture::NotStarted;

    if (result == NoteDnaWriteGesture::NotStarted)
    {
        juce::Slider::mouseWheelMove (e, wheel);
        return;
    }

    if (result == NoteDnaWriteGesture::Capturing)
    {
        auto& gesture = service->getGesture();
        const auto* binding = gesture.findBinding (parameterId);
        discrete = binding != nullptr && binding->discrete;

        if (const auto* parameter = findParameter())
        {
            const auto start = parameter->convertTo0to1 (readGestureValue (*service));
            const auto step = e.mods.isShiftDown() ? fineWheelStep : wheelStep;
            // From 0.5, a deltaY of 0.4 with no sideways movement gives 0.5 + 0.4 * 0.15 = 0.56,
            // or 0.512 with Shift.
            writeNoteValue (*service, toWritableValue (*parameter, start + (wheel.deltaY - wheel.deltaX) * step));
        }

        if (gesture.isActive() && gesture.getControl() == this)
            gesture.end();
    }

    resynchroniseToParameter();
    resetGesture();
}
