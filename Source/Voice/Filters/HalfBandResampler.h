#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <complex>
#include <vector>

namespace ORVANEFilters
{

/** 2x up- and down-sampling through polyphase half-band IIR filters: the design and the
    arithmetic of juce::dsp::Oversampling's half-band polyphase IIR stage, sample for sample
    and bit for bit, with the channels taken in pairs, so that the allpass chains of two
    channels overlap instead of one channel's waiting for the other's.
*/
class HalfBandResampler
{
public:
    /** Designs both filters (transition widths normalised to the doubled rate, stop bands in
        dB) and sizes the state and the buffer for numChannels channels of at most
        maximumBaseSamples samples before up-sampling. Not the audio thread.
    */
    void prepare (size_t numChannels, size_t maximumBaseSamples, float transitionUp, float stopBandUpDb,
                  float transitionDown, float stopBandDownDb);

    /** Clears both filters' state. Audio thread. */
    void reset() noexcept;

    /** Up-samples input (at most the prepared channels and samples) into the buffer and returns
        the buffer's first 2n samples of input's channels. Audio thread.
    */
    juce::dsp::AudioBlock<float> processUp (const juce::dsp::AudioBlock<const float>& input) noexcept;

    /** Down-samples the buffer's first 2n samples into the n samples of output's channels.
        Audio thread.
    */
    void processDown (const juce::dsp::AudioBlock<float>& output) noexcept;

    /** processUp on two resamplers of one design, each with a stereo input of the same length:
        where the processor runs eight lanes, both resamplers' channels go side by side in the
        lanes of one register, so the two cost about what one does. The samples and states are
        those of a.processUp (inputA) and b.processUp (inputB). Audio thread.
    */
    static std::array<juce::dsp::AudioBlock<float>, 2> processUpTogether (HalfBandResampler& a, const juce::dsp::AudioBlock<const float>& inputA,
                                                                          HalfBandResampler& b, const juce::dsp::AudioBlock<const float>& inputB) noexcept;

    /** processDown on two resamplers, as processUpTogether. Audio thread. */
    static void processDownTogether (HalfBandResampler& a, const juce::dsp::AudioBlock<float>& outputA, HalfBandResampler& b,
                                     const juce::dsp::AudioBlock<float>& outputB) noexcept;

    /** What up-sampling and down-sampling again does to a quiet sine of frequencyHz at
        baseRate: both half-bands' small-signal response. Not the audio thread. */
    std::complex<double> getResponseForFrequency (double frequencyHz, double baseRate) const;

private:
    struct Cascade
    {
        std::vector<float> coefficients; // the direct path's sections, then the delayed path's
        size_t directSections = 0;
        std::vector<float> state;        // per channel, one value per section

        void design (float transition, float stopBandDb, size_t numChannels);
        float* stateOf (size_t channel) noexcept { return state.data() + channel * coefficients.size(); }
        void snapToZero() noexcept;

        /** A0 (z^2) + z^-1 A1 (z^2) at z, the half-band as one filter at the doubled rate. */
        std::complex<double> getResponse (std::complex<double> z) const;
    };

    static bool canRunTogether (const HalfBandResampler& a, size_t channelsA, size_t samplesA, const HalfBandResampler& b,
                                size_t channelsB, size_t samplesB) noexcept;

    Cascade up, down;
    std::vector<float> downDelay; // per channel, the delayed path's last output
    juce::AudioBuffer<float> buffer;
};

} // namespace ORVANEFilters
