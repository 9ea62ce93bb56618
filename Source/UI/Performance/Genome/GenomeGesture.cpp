/*
 * Carries one drag on a genome node, writing either to the parameter inside a host change gesture
 * or to a note's lock through the Note DNA service. begin picks the route and records it as the
 * mode in state, drag applies deltas to the start value held there, and end closes what begin
 * opened. Once begin returns true, state stays set until end is called or a drag step returns
 * false. The token ties the drag to the strand set it started on.
 */
#include "GenomeGesture.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"

namespace orvane::performance
{

GenomeGesture::GenomeGesture (CopperWrenAudioProcessor& processorToUse, juce::AudioProcessorValueTreeState& parameterSet)
    : processor (processorToUse), parameters (parameterSet)
{
}

GenomeGesture::~GenomeGesture()
{
    // A host expects each begun change gesture to be ended, even when the owner goes away in the
    // middle of a drag.
    end (true);
}

::NoteDnaInteractionService* GenomeGesture::findService() const
{
    return NoteDnaInteractionService::findForProcessor (&processor);
}

juce::RangedAudioParameter* GenomeGesture::findParameter (const juce::String& id) const
{
    return parameters.getParameter (id);
}

bool GenomeGesture::isDiscreteWrite (const juce::String& parameterId) const
{
    // Without a service or a binding the parameter counts as continuous.
    if (auto* service = findService())
        if (const auto* binding = service->getGesture().findBinding (parameterId))
            return binding->discrete;

    return false;
}

bool GenomeGesture::begin (const GenomeStrandSet& strands, const GenomeId& nodeId, uint64_t token, juce::Component* page)
{
    // An older drag is closed first, even if the new one is then turned down, so two gestures
    // never overlap. Clearing the flag makes it speak for this call alone.
    end (true);
    noteDnaRefused = false;

    const GenomeEntry* entry = nullptr;

    for (const auto& candidate : strands.entries)
        if (isSameGenomeId (candidate.id, nodeId))
        {
            entry = &candidate;
            break;
        }

    if (entry == nullptr || token != strands.generation)
        return false;

    auto* parameter = findParameter (entry->parameterId);

    if (parameter == nullptr)
        return false;

    // Filled in a local copy, so that a refusal further down leaves state empty.
    State next;
    next.id = entry->id;
    next.parameterId = entry->parameterId;
    next.controlType = entry->controlType;
    next.token = token;
    next.startValue = juce::jlimit (0.0f, 1.0f, parameter->getValue());
    next.choiceCount = entry->choiceCount;

    // An armed service is asked first. Capturing takes the lock route, Rejected stops the drag,
    // and another result falls through to the host gesture.
    if (auto* service = findService(); service != nullptr && service->isArmed())
    {
        auto& write = service->getGesture();
        const auto result = write.begin (page, juce::StringArray { entry->parameterId }, controlName);

        if (result == NoteDnaWriteGesture::Capturing)
        {
            const auto* binding = write.findBinding (entry->parameterId);
            // The binding holds real units or an index, while drags work in 0..1. On a linear
            // range of 0 to 4, index 2 becomes a start value of 0.5.
            const auto value = binding == nullptr ? 0.0f
                               : binding->discrete ? (float) binding->currentIndex
                                                   : binding->currentValue;
            next.mode = 1;
            next.startValue = next.currentValue = juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (value));
            state = next;
            return true;
        }

        // There is no fallback to the host gesture here, as that would move the parameter itself
        // while the user is writing locks.
        if (result == NoteDnaWriteGesture::Rejected)
        {
            noteDnaRefused = true;
            return false;
        }
    }

    parameter->beginChangeGesture();
    state = next;
    return true;
}

bool GenomeGesture::drag (uint64_t token, float delta)
{
    if (! state)
        return false;

    auto* service = findService();

    if (token == state->token)
    {
        if (auto* parameter = findParameter (state->parameterId))
        {
            // Computed from the value at the press and not from the last step, so rounding does
            // not build up over a long drag.
            const auto v = genomeDragValue (*parameter, { state->controlType, state->startValue, state->choiceCount }, delta);

            if (state->mode == 0)
            {
                parameter->setValueNotifyingHost (v);
                state->currentValue = v;
                return true;
            }

            if (service != nullptr && service->getGesture().isActive())
            {
                auto& write = service->getGesture();
                // The lock takes real units, so the normalised value is converted back. Rounding
                // matters for an index: 2.9999998 must give 3, where a plain cast would give 2.
                const auto value = parameter->convertFrom0to1 (v);
                const auto written = isDiscreteWrite (state->parameterId)
                                         ? write.writeDiscreteValue (state->parameterId, juce::roundToInt (value))
                                         : write.writeValue (state->parameterId, value);

                if (written)
                {
                    state->currentValue = v;
                    return true;
                }

                // A write that failed but still captures must not stay open.
                if (write.isActive())
                    write.cancel();
            }
        }
        else if (state->mode == 1 && service != nullptr)
        {
            service->getGesture().cancel();
        }
    }
    else if (state->mode == 1)
    {
        // The strand set has changed since the press, so the write is released, neither ended nor
        // cancelled.
        if (service != nullptr)
            service->getGesture().release();
    }
    else if (auto* parameter = findParameter (state->parameterId))
    {
        parameter->endChangeGesture();
    }

    // Every path that did not apply the step ends here. With state empty, a later end does nothing
    // and cannot close the gesture twice.
    state.reset();
    return false;
}

void GenomeGesture::end (bool cancel)
{
    if (! state)
        return;

    // The cancel flag matters only for a lock write; a host gesture keeps the last value it sent.
    if (state->mode == 1)
    {
        if (auto* service = findService())
        {
            if (cancel)
                service->getGesture().cancel();
            else
                service->getGesture().end();
        }
    }
    else if (auto* parameter = findParameter (state->parameterId))
    {
        parameter->endChangeGesture();
    }

    state.reset();
}

juce::String GenomeGesture::activeId() const
{
    return state ? state->id : juce::String();
}

} // namespace orvane::performance
