/*
 * Chooses the table each oscillator should play and hands it to every registered voice. Inputs are
 * gathered for both oscillators first, then the choices are applied under one lock that also
 * guards the voice list. A ticket taken before gathering decides which of two overlapping
 * publications counts. A hand-over that fails requests another publication, which
 * publishPendingRequest carries out.
 */
#include "OscillatorWavetablePublisher.h"

#include "Platform/MessageThread.h"

#include <cmath>

std::shared_ptr<WavetableSet> chooseOscillatorTable (const OscillatorTableInputs& inputs, const WavetableRegistry& registry)
{
    // Forge mode comes before any mutation; without a live table it falls back to slot 0.
    if (inputs.forgeMode)
        return inputs.liveForgeTable != nullptr ? inputs.liveForgeTable : registry.getWavetableSetOrBasicShapes (0);

    if (inputs.mutated && inputs.mutatedTable != nullptr)
        return inputs.mutatedTable;

    int slot = 0;

    if (inputs.tableParameter.has_value() && std::isfinite (*inputs.tableParameter))
    {
        // Limited before the conversion: a float beyond int's range must not reach the cast.
        const auto value = juce::jlimit (-1.0f, (float) WavetableRegistry::maxTables + 1.0f, *inputs.tableParameter);
        // The parameter counts from 1 and slots from 0: 3.0 gives slot 2, 2.5 rounds to 2 and
        // gives slot 1, and 0 is held at slot 0.
        slot = juce::jmax (0, (int) std::nearbyint (value) - 1);   // default rounding: half to even
    }

    return registry.getWavetableSetOrBasicShapes (slot);
}

std::shared_ptr<WavetableSet> chooseDnaFluxTable (const OscillatorTableInputs& inputs)
{
    return inputs.dnaFluxActive ? inputs.dnaFluxTable : nullptr;
}

//==============================================================================
OscillatorWavetablePublisher::OscillatorWavetablePublisher (const WavetableRegistry& r, InputsProvider p)
    : registry (r), provider (std::move (p))
{
}

void OscillatorWavetablePublisher::setVoiceSlots (std::vector<VoiceTableSlots*> slots)
{
    const std::lock_guard<std::mutex> lock (publicationLock);
    voices = std::move (slots);
}

bool OscillatorWavetablePublisher::handOver (WavetableSlot& slot, const std::shared_ptr<WavetableSet>& table)
{
    // Tables are compared, not blocks, so an unchanged choice allocates and publishes nothing. An
    // empty slot already matches a null table.
    const bool alreadyThere = slot.visit ([&table] (const PublishedWavetable* block)
                                          {
                                              return (block != nullptr ? block->table.get() : nullptr) == table.get();
                                          });

    if (alreadyThere)
        return true;

    return slot.publish (table != nullptr ? std::make_unique<PublishedWavetable> (table) : nullptr);
}

bool OscillatorWavetablePublisher::publishOscillatorWavetables()
{
    // The ticket orders publications that race each other (message thread and a restore):
    // inputs gathered earlier never overwrite a choice published from later ones.
    const auto ticket = ++ticketCounter;
    std::array<Choice, 2> choices;

    for (int osc = 1; osc <= 2; ++osc)
    {
        // The provider runs before the lock is taken, so its work does not hold up setVoiceSlots
        // or another publication.
        const auto inputs = provider != nullptr ? provider (osc) : OscillatorTableInputs {};
        choices[(size_t) osc - 1] = { inputs.forgeMode, chooseOscillatorTable (inputs, registry), chooseDnaFluxTable (inputs) };
    }

    const std::lock_guard<std::mutex> lock (publicationLock);

    // If ticket 6 was applied while 5 was still gathering, 5 stops here and reports success
    // because newer choices are in place.
    if (ticket < lastAppliedTicket)
        return true;

    lastAppliedTicket = ticket;
    bool complete = true;

    for (auto* voice : voices)
    {
        if (voice == nullptr)
            continue;

        for (size_t o = 0; o < 2; ++o)
        {
            const auto& choice = choices[o];
            auto& slots = voice->oscillators[o];

            // Only the slot for the current mode is written. The call comes first in effect, as &=
            // does not short-circuit, so one failure does not keep later slots from being tried.
            complete &= handOver (choice.forgeMode ? slots.forge : slots.wavetable, choice.table);

            // The flag follows the slot only after a successful hand-over, so a failed one leaves
            // it describing the earlier table.
            if (handOver (slots.dnaFlux, choice.dnaFlux))
                slots.dnaFluxPresent.store (choice.dnaFlux != nullptr);
            else
                complete = false;
        }
    }

    if (! complete)
        requestPublication();

    return complete;
}

void OscillatorWavetablePublisher::handleTableInputChanged()
{
    if (orvane::platform::isMessageThread())
        publishOscillatorWavetables();
    else
        requestPublication();
}

bool OscillatorWavetablePublisher::publishPendingRequest()
{
    // The request is cleared before publishing, so one that arrives meanwhile, or is raised by a
    // failed hand-over, stays pending for the next call.
    if (! pendingRequest.exchange (false))
        return true;

    return publishOscillatorWavetables();
}
