/*
 * Builds the synthesiser's voices and then walks them for each block. The synthesiser owns the
 * voices; the array filled by create holds plain pointers, and the per-block methods skip entries
 * that are still null. For a block, startBlock hands over the inputs and render plays it,
 * comparing note counters from before and after to learn which voices began a note.
 */
#include "ProcessorVoices.h"

#include "Voice/ResidentPages.h"
#include "Voice/SynthSound.h"
#include "Voice/SynthVoice.h"
#include "Voice/VoiceProcessorLink.h"

void ProcessorVoices::create (const VoiceProcessorLink& processorLink)
{
    auto link = processorLink;
    // The caller's link is const, so a copy takes these pointers into this object; they hold only
    // while the object lives.
    link.morphedRows = &rows;
    link.msegRuntimeShapes = &msegRuntimeShapes;
    link.unisonLayouts = &unisonLayouts;

    // Voices from an earlier call are deleted here; the loop below then replaces all 16 pointers
    // to them.
    synth.clearVoices();

    for (int i = 0; i < numVoices; ++i)
    {
        auto* voice = new SynthVoice();
        voice->attachToLink (link, i);
        voices[(size_t) i] = voice;
        synth.addVoice (voice);
    }

    synth.addSound (new SynthSound());
}

SynthVoice* ProcessorVoices::getVoice (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numVoices) ? voices[(size_t) index] : nullptr;
}

VoiceTableSlots* ProcessorVoices::getTableSlots (int voiceIndex) noexcept
{
    auto* voice = getVoice (voiceIndex);
    return voice != nullptr ? &voice->getTableSlots() : nullptr;
}

std::vector<VoiceTableSlots*> ProcessorVoices::getAllTableSlots() noexcept
{
    std::vector<VoiceTableSlots*> slots;

    for (int v = 0; v < numVoices; ++v)
        slots.push_back (getTableSlots (v));

    return slots;
}

const SynthVoice* ProcessorVoices::getLastStartedVoice() const noexcept
{
    return dynamic_cast<const SynthVoice*> (synth.getLastStartedVoice());
}

void ProcessorVoices::publishSampleSources()
{
    for (auto& slot : sampleSourceSlots)
        slot.reclaim();

    for (auto* voice : voices)
        if (voice != nullptr)
            voice->setSampleSourceSlots (&sampleSourceSlots[0], &sampleSourceSlots[1]);
}

void ProcessorVoices::prepare (double sampleRate, int maximumBlockSize, int numChannels)
{
    // Channel 0 addresses all channels, and false cuts the notes without a tail-off.
    synth.allNotesOff (0, false);
    synth.setCurrentPlaybackSampleRate (sampleRate);

    for (auto* voice : voices)
        if (voice != nullptr)
            voice->prepare (sampleRate, maximumBlockSize, numChannels);

    // The code and tables of the first notes are mapped here rather than fault in, page by
    // page, on the audio thread the first time a voice renders one of their paths.
    static const char inThisModule = 0;
    makeModuleResident (&inThisModule);
}

void ProcessorVoices::setSnapshot (const ParameterSnapshot* snapshot) noexcept
{
    for (auto* voice : voices)
        if (voice != nullptr)
            voice->setSnapshot (snapshot);
}

void ProcessorVoices::startBlock (const juce::AudioBuffer<float>& modulationSources, const TransportSnapshot& tempo) noexcept
{
    for (auto* voice : voices)
    {
        if (voice == nullptr)
            continue;

        // Idle voices need the sources too, as a note can start on them during the render.
        voice->setModulationSources (&modulationSources);

        if (voice->isVoiceActive())
            voice->setTempo (tempo);
    }
}

void ProcessorVoices::render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int numSamples, int arpStep,
                              ORVANE::NoteDNA::RuntimeStore& noteDnaStore) noexcept
{
    for (size_t i = 0; i < voices.size(); ++i)
    {
        if (auto* voice = voices[i])
        {
            noteCounters[i] = voice->getNoteCounter();

            if (! voice->isVoiceActive())
                voice->setArpStep (arpStep);
        }
    }

    {
        // The braces bound the pin's life: the voices' table pointers are cleared before it is
        // released, so no voice keeps a pointer to an unpinned table.
        const ORVANE::NoteDNA::RuntimeTablePin pin (noteDnaStore);

        for (auto* voice : voices)
            if (voice != nullptr)
                voice->setNoteDnaTable (pin.getTable());

        synth.renderNextBlock (buffer, midi, 0, numSamples);

        for (auto* voice : voices)
            if (voice != nullptr)
                voice->setNoteDnaTable (nullptr);
    }

    // A counter that went from 7 to 8 means a note began during the render. For a voice already
    // sounding beforehand this is the first chance to take arpStep; a held note's counter is
    // unchanged, so it keeps its older step.
    for (size_t i = 0; i < voices.size(); ++i)
        if (auto* voice = voices[i]; voice != nullptr && voice->getNoteCounter() != noteCounters[i])
            voice->setArpStep (arpStep);
}
