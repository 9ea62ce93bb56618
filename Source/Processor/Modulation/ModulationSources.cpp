/*
 * Renders the LFOs and macros into one buffer of modulation signals and feeds the matrix's results
 * back into them. takeOffsets stores the macro and LFO rate offsets, and the next render applies
 * them, so a source can be modulated by another, or by itself, without a circular evaluation.
 * prepare has to run first, as it sizes the buffer.
 */
#include "ModulationSources.h"

#include "Voice/ResidentPages.h"

void ModulationSources::prepare (double sampleRate, int maximumBlockSize)
{
    lfos.prepare (sampleRate);

    // Allocates only when the dimensions changed.
    if (buffer.getNumSamples() != maximumBlockSize || buffer.getNumChannels() != numChannels)
        buffer.setSize (numChannels, maximumBlockSize);

    // Mapped here, so that the first block's clear takes no page fault.
    makeResident (buffer);
}

float ModulationSources::playedMacro (const ParameterSnapshot& snapshot, int macro) const noexcept
{
    // The sum is clamped: a macro at 0.8 with an offset of 0.5 plays at 1.0, not 1.3.
    return juce::jlimit (0.0f, 1.0f, snapshot.macros[(size_t) macro] + macroOffsets[(size_t) macro]);
}

// numSamples must not exceed the block size given to prepare, because the macro fills write that
// many samples into each channel.
void ModulationSources::render (const ParameterSnapshot& snapshot, int numSamples) noexcept
{
    for (int i = 0; i < LfoBank::numLfos; ++i)
    {
        const auto& lfo = snapshot.lfos[(size_t) i];
        const auto base = LfoBank::computeBaseRate (lfo.sync, lfo.rateSync, lfo.rateHz, snapshot.transport.tempo);
        lfos.setBlockSettings (i, lfo.shape, lfo.bipolar, lfo.envelope,
                               LfoBank::computeEffectiveRate (base, lfoRateOffsets[(size_t) i]));
    }

    buffer.clear();
    lfos.publishDisplaySettings();
    lfos.render (buffer, numSamples);

    for (int i = 0; i < ParameterSnapshot::numMacros; ++i)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (firstMacroChannel + i), playedMacro (snapshot, i), numSamples);
}

void ModulationSources::takeOffsets (const ModDestinationValues& values, ParameterSnapshot& snapshot) noexcept
{
    for (int i = 0; i < ParameterSnapshot::numMacros; ++i)
        macroOffsets[(size_t) i] = values[ModDestinationValues::macros + i];
    for (int i = 0; i < LfoBank::numLfos; ++i)
        lfoRateOffsets[(size_t) i] = values[ModDestinationValues::lfoRates + i];
    snapshot.macroModulationOffsets = macroOffsets;
}

ModSourceValues ModulationSources::getRouteSources (float modWheel, const ParameterSnapshot& snapshot) const noexcept
{
    ModSourceValues sources;
    for (int i = 0; i < LfoBank::numLfos; ++i)
        sources.lfo[(size_t) i] = lfos.getLastOutput (i);
    sources.modWheel = modWheel;
    // These are the macros without their offsets; getPlayedSources replaces them with the offset,
    // clamped values.
    sources.macros = snapshot.macros;
    return sources;
}

ModSourceValues ModulationSources::getPlayedSources (float modWheel, const ParameterSnapshot& snapshot) const noexcept
{
    auto sources = getRouteSources (modWheel, snapshot);
    for (int i = 0; i < ParameterSnapshot::numMacros; ++i)
        sources.macros[(size_t) i] = playedMacro (snapshot, i);
    return sources;
}
