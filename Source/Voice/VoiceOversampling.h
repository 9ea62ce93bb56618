#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

/*  The voice's up-sampling: a chain of half-band IIR stages, 2x with one stage and 4x with two.

    A voice renders straight into the chain's up-sampled buffer. What it renders replaces every
    up-sampled sample, and the up-sampling filters only ever take silence, so their state stays
    zero: filtering a whole silent block would change nothing. Up-sampling one silent sample
    yields the chain's buffer (sized for the prepared block) without that work. At 4x the
    chain's down-sampling then reads the whole buffer; at 2x, the rate of the filter models,
    the voice's filter slots take the buffer as it is and their own down-sampler is the only
    one.
*/

/** A chain for numChannels channels with one stage (2x) or two (4x). */
std::unique_ptr<juce::dsp::Oversampling<float>> makeVoiceOversampler (int numChannels, int numStages);

/** Points channels[0 .. numChannels) at the chain's up-sampled buffer, where a block of
    baseBlock.getNumSamples() x the factor samples may be written for processSamplesDown
    (baseBlock). baseBlock must not be longer than the block the chain was prepared for.
    Audio thread: no allocation.
*/
void pointAtUpsampledBuffer (juce::dsp::Oversampling<float>& chain, juce::dsp::AudioBlock<float> baseBlock,
                             float** channels, int numChannels) noexcept;
