/*
 * Cuts audio blocks of varying size into fixed-length frames and hands them to two rings, one for
 * samples and one for effect values. prepare has to run before capture, since it sets how many
 * channels are copied. The write position and the claimed slots carry over from block to block.
 */
#include "ModulationFxTelemetry.h"

void ModulationFxTelemetry::prepare (int numChannels) noexcept
{
    channels = juce::jlimit (0, FxScopeFrame::maxChannels, numChannels);
    capturePosition = 0;
    currentScopeSlot = -1;
    currentStateSlot = -1;
}

void ModulationFxTelemetry::capture (const juce::dsp::AudioBlock<float>& output, const ModulationFxState& state) noexcept
{
    const auto numSamples = (int) output.getNumSamples();
    const auto numChannels = juce::jmin (channels, (int) output.getNumChannels());

    // With 300-sample blocks, the first fills 0..299; the second gives 212 samples to complete the
    // frame, and its other 88 open the next.
    for (int done = 0; done < numSamples;)
    {
        if (capturePosition == 0)
        {
            currentScopeSlot = scopeRing.claim();
            currentStateSlot = stateRing.claim();
        }

        const auto take = juce::jmin (numSamples - done, FxScopeFrame::length - capturePosition);

        if (currentScopeSlot >= 0)
        {
            auto& frame = scopeRing.slot (currentScopeSlot);
            frame.numChannels = numChannels;

            for (int c = 0; c < numChannels; ++c)
                std::copy_n (output.getChannelPointer ((size_t) c) + done, take,
                             frame.samples[(size_t) c].begin() + capturePosition);
        }

        if (currentStateSlot >= 0)
            stateRing.slot (currentStateSlot) = state;

        // Advances even without a slot, so a refused frame is skipped whole and the next claim
        // comes 512 samples later.
        capturePosition += take;
        done += take;

        if (capturePosition == FxScopeFrame::length)
        {
            if (currentScopeSlot >= 0)
                scopeRing.publish (currentScopeSlot);

            if (currentStateSlot >= 0)
                stateRing.publish (currentStateSlot);

            currentScopeSlot = currentStateSlot = -1;
            capturePosition = 0;
        }
    }
}
