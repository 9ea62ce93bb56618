/*
 * Wires the table objects to one shared registry and fills it with the built-in tables. Lambdas
 * lead from the generated tables and the selection back to the publisher, and from the selection
 * to the generated library.
 */
#include "ProcessorWavetables.h"

#include "Wavetables/BuiltInWavetables.h"

// The lambdas hold this, so the object must stay at one address. The changed callback is copied
// because two members take it.
ProcessorWavetables::ProcessorWavetables (juce::CriticalSection& processorLock, juce::AudioProcessorValueTreeState& parameters,
                                          const juce::File& contentRoot, Callbacks callbacks)
    : registry (processorLock),
      publisher (registry, std::move (callbacks.tableInputs)),
      generated (parameters, registry, contentRoot, { [this] { publisher.publishOscillatorWavetables(); }, callbacks.changed }),
      files (registry, generated, callbacks.changed),
      selection (parameters, registry,
                 { [this] (int oscillator, int index) { generated.assignSelectedTable (oscillator, index); },
                   [this] { publisher.publishOscillatorWavetables(); },
                   std::move (callbacks.selectionChanged) })
{
}

void ProcessorWavetables::build (std::vector<VoiceTableSlots*> voiceSlots)
{
    // Indices 1 to 34 always name Basic Shapes and the procedural factory tables.
    for (auto& set : makeBuiltInWavetableSets())
        registry.appendToBank (std::move (set));

    registry.registerBuiltInWavetables();
    registry.rebuildAvailableWavetables();

    // The voices' slots must be known before the publish that follows.
    publisher.setVoiceSlots (std::move (voiceSlots));
    publisher.publishOscillatorWavetables();
}
