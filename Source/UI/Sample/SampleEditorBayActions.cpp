/*
 * Handles the bay's user actions: its buttons, sample files chosen or dropped on it, and drags of
 * the grain position. File work goes through the processor's sample slots, after which
 * refreshSampleState brings the bay up to date. Engine choice and grain position first offer the
 * write to the Note DNA service's gesture and write plain parameters when that gesture neither
 * captures nor rejects it. A position drag runs started, changed, ended, and grainPositionGesture
 * carries the chosen route between the three calls, so they must come in that order.
 */
#include "SampleEditorBay.h"

#include "SampleFileNames.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Oscillator/OscillatorPanel.h"

namespace
{
constexpr const char* engineGestureName = "Note DNA Grainfield Enable";
constexpr const char* positionGestureName = "Note DNA Grain Position";

void writeInGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    // The begin and end calls bracket the write so that a host records it as one automation
    // gesture; leaving either out unbalances the pair.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}
} // namespace

void SampleEditorBay::buttonClicked (juce::Button* button)
{
    if (onFocusRequested)
        onFocusRequested (oscillator);

    if (button == &loadButton || button == &replaceButton)
        chooseFile (false);
    else if (button == &locateButton)
        chooseFile (true);
    else if (button == &clearButton)
    {
        // A gesture still in progress is cancelled before its sample is taken away.
        cancelActiveGesture();
        processor.getSampleSlots().clearOscillatorSample (oscillator);
        refreshSampleState();
    }
    else if (button == &classicButton || button == &grainButton)
        selectEngine (button == &grainButton);
    else if (button == &directionToggle)
        directionToggle.setButtonText (directionToggle.getToggleState() ? "REV" : "FWD");
}

void SampleEditorBay::chooseFile (bool locate)
{
    const auto request = locate ? OscillatorPanel::makeLocateSampleChooser ({}) : OscillatorPanel::makeSampleFileChooser ({});

    // The chooser answers later, when the bay may already be deleted, so the callback holds a
    // SafePointer instead of a bare this and checks it first.
    OscillatorPanel::launchFileChooser (fileChooser, request, [safe = juce::Component::SafePointer<SampleEditorBay> (this), locate] (const juce::File& file) {
        // An empty path or a file that no longer exists leaves the slot as it was.
        if (safe == nullptr || file.getFullPathName().isEmpty() || ! file.existsAsFile())
            return;

        if (! locate)
            return safe->loadFile (file);

        safe->processor.getSampleSlots().locateMissingOscillatorSample (safe->oscillator, file);
        safe->refreshSampleState();
    });
}

void SampleEditorBay::loadFile (const juce::File& file)
{
    // A loaded sample is heard: the oscillator goes to the sample engine in the load's own
    // undo step.
    processor.beginUndoTransaction ("Load Sample");
    // This runs inside the transaction and before the load, because its result picks the load's
    // message: a text naming the switch, or an empty string when the oscillator was not switched.
    const auto switched = processor.playSampleOn (oscillator);
    processor.getSampleSlots().loadOscillatorSample (
        oscillator, file,
        switched ? "Sample loaded. Oscillator " + juce::String (oscillator) + " switched to the sample engine to play it." : juce::String());
    processor.endUndoTransaction();
    refreshSampleState();
}

void SampleEditorBay::reportUnsupportedFile (const juce::String& path)
{
    // Only the slot's error text is set here; no load is attempted.
    processor.getSampleSlots().setOscillatorSampleError (oscillator, "Unsupported sample file: " + sampleFileNameOf (path));
    refreshSampleState();
}

void SampleEditorBay::selectEngine (bool grain)
{
    auto* pressed = grain ? &grainButton : &classicButton;
    const auto enableId = parameterId ("_GRAINFIELD_ENABLE");
    auto* service = NoteDnaInteractionService::findForProcessor (&processor);

    if (service != nullptr && isDiscreteNoteDnaTarget (enableId))
    {
        auto& gesture = service->getGesture();
        const auto result = gesture.begin (pressed, { enableId }, engineGestureName);

        if (result == NoteDnaWriteGesture::Capturing)
        {
            // The gesture is shared through the service, so it is written only while it is active
            // and still belongs to the pressed button.
            if (gesture.isActive() && gesture.getControl() == pressed)
            {
                // A refused write cancels the gesture, so it is not left open.
                if (gesture.writeDiscreteValue (enableId, grain ? 1 : 0))
                    gesture.end();
                else
                    gesture.cancel();
            }
        }

        // A rejected gesture stops here just like a captured one; falling through would change the
        // plain parameters behind the service's back.
        if (result == NoteDnaWriteGesture::Capturing || result == NoteDnaWriteGesture::Rejected)
        {
            refreshSampleState();
            resized();
            return;
        }
    }

    auto* engine = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (parameterId ("_ENGINE_TYPE")));
    auto* enable = state.getParameter (enableId);

    // Both parameters are checked before the first write, so a missing one cannot leave the engine
    // half switched.
    if (engine == nullptr || enable == nullptr)
        return;

    // Forge mode may be absent, in which case the switch goes on without it.
    if (auto* forge = state.getParameter ("osc" + juce::String (oscillator) + "_forge_mode"))
        writeInGesture (*forge, 0.0f);

    // Choice index 2 is normalised over the parameter's own list; with five choices, for example,
    // it would be 2 / 4 = 0.5.
    writeInGesture (*engine, engine->convertTo0to1 (2.0f));
    writeInGesture (*enable, grain ? 1.0f : 0.0f);
    refreshSampleState();
    resized();
}

//==============================================================================
void SampleEditorBay::grainPositionStarted()
{
    const auto id = parameterId ("_GRAIN_POSITION");

    if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
    {
        const auto result = service->getGesture().begin (&grainFieldView, { id }, positionGestureName);

        if (result == NoteDnaWriteGesture::Capturing || result == NoteDnaWriteGesture::Rejected)
        {
            // No change gesture is opened on the parameter on this route, so grainPositionEnded
            // must not close one.
            grainPositionGesture = result;
            return;
        }
    }

    // Zero marks the plain route, where the parameter's own begin and end calls bracket the drag.
    grainPositionGesture = 0;

    if (auto* parameter = state.getParameter (id))
        parameter->beginChangeGesture();
}

void SampleEditorBay::grainPositionChanged (float position)
{
    const auto id = parameterId ("_GRAIN_POSITION");

    if (grainPositionGesture == 1)
    {
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
            service->getGesture().writeValue (id, position);
    }
    else if (grainPositionGesture == 0)
    {
        // The position arrives in the parameter's own range and is normalised here; the service's
        // writeValue above gets it unconverted.
        if (auto* parameter = state.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (position));
    }
}

void SampleEditorBay::grainPositionEnded()
{
    if (grainPositionGesture == 1)
    {
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
            if (auto& gesture = service->getGesture(); gesture.isActive() && gesture.getControl() == &grainFieldView)
                gesture.end();
    }
    else if (grainPositionGesture == 0)
    {
        if (auto* parameter = state.getParameter (parameterId ("_GRAIN_POSITION")))
            parameter->endChangeGesture();
    }

    // Back to the plain route, so a result from this drag cannot steer the next one.
    grainPositionGesture = 0;
}
