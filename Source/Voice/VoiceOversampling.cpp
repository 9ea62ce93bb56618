/*
 * Builds a half-band oversampling chain, then exposes its internal buffer for direct writing by
 * pushing one zero sample through the up path.
 */
#include "VoiceOversampling.h"

std::unique_ptr<juce::dsp::Oversampling<float>> makeVoiceOversampler (int numChannels, int numStages)
{
    using Oversampling = juce::dsp::Oversampling<float>;
    auto chain = std::make_unique<Oversampling> ((size_t) numChannels);
    chain->addOversamplingStage (Oversampling::filterHalfBandPolyphaseIIR, 0.05f, -90.0f, 0.06f, -75.0f);

    // Any count above one gives 4x, anything lower 2x.
    if (numStages > 1)
        chain->addOversamplingStage (Oversampling::filterHalfBandPolyphaseIIR, 0.10f, -80.0f, 0.12f, -65.0f);

    // Returned unprepared: initProcessing must size its buffers before any up-sampling.
    return chain;
}

void pointAtUpsampledBuffer (juce::dsp::Oversampling<float>& chain, juce::dsp::AudioBlock<float> baseBlock,
                             float** channels, int numChannels) noexcept
{
    // This overwrites the caller's first sample, so baseBlock must hold at least one.
    for (int ch = 0; ch < numChannels; ++ch)
        baseBlock.setSample (ch, 0, 0.0f);

    const auto upBlock = chain.processSamplesUp (baseBlock.getSubBlock (0, 1));

    // The pointers alias memory the chain owns, so they must not outlive it.
    for (int ch = 0; ch < numChannels; ++ch)
        channels[ch] = upBlock.getChannelPointer ((size_t) ch);
}
