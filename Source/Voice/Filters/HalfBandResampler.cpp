#include "Voice/Filters/HalfBandResampler.h"

namespace ORVANEFilters
{

namespace
{
/** x through first-order allpass sections in z^-2 (out = a x + v, v = x - a out), for Lanes
    channels at once. */
template <size_t Lanes>
inline void runSections (const float* coefficients, size_t first, size_t last, float* const (&states)[Lanes],
                         float (&x)[Lanes]) noexcept
{
    for (size_t k = first; k < last; ++k)
    {
        const auto alpha = coefficients[k];

        for (size_t lane = 0; lane < Lanes; ++lane)
        {
            const auto out = alpha * x[lane] + states[lane][k];
            states[lane][k] = x[lane] - alpha * out;
            x[lane] = out;
        }
    }
}

template <size_t Lanes>
void upsampleLanes (const float* const (&in)[Lanes], float* const (&out)[Lanes], float* const (&states)[Lanes],
                    const float* coefficients, size_t directSections, size_t numSections, size_t numSamples) noexcept
{
    for (size_t i = 0; i < numSamples; ++i)
    {
        float direct[Lanes], delayed[Lanes];

        for (size_t lane = 0; lane < Lanes; ++lane)
            direct[lane] = delayed[lane] = in[lane][i];

        runSections (coefficients, 0, directSections, states, direct);
        runSections (coefficients, directSections, numSections, states, delayed);

        for (size_t lane = 0; lane < Lanes; ++lane)
        {
            out[lane][i << 1] = direct[lane];
            out[lane][(i << 1) + 1] = delayed[lane];
        }
    }
}

template <size_t Lanes>
void downsampleLanes (const float* const (&in)[Lanes], float* const (&out)[Lanes], float* const (&states)[Lanes],
                      float* const (&delays)[Lanes], const float* coefficients, size_t directSections, size_t numSections,
                      size_t numSamples) noexcept
{
    for (size_t i = 0; i < numSamples; ++i)
    {
        float direct[Lanes], delayed[Lanes];

        for (size_t lane = 0; lane < Lanes; ++lane)
        {
            direct[lane] = in[lane][i << 1];
            delayed[lane] = in[lane][(i << 1) + 1];
        }

        runSections (coefficients, 0, directSections, states, direct);
        runSections (coefficients, directSections, numSections, states, delayed);

        for (size_t lane = 0; lane < Lanes; ++lane)
        {
            out[lane][i] = (*delays[lane] + direct[lane]) * 0.5f;
            *delays[lane] = delayed[lane];
        }
    }
}
} // namespace

void HalfBandResampler::Cascade::design (float transition, float stopBandDb, size_t numChannels)
{
    auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transition, stopBandDb);
    coefficients.clear();

    for (int i = 0; i < structure.directPath.size(); ++i)
        coefficients.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);

    // The delayed path's first section is the delay itself.
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        coefficients.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

    // Split as the JUCE stage splits its list.
    directSections = coefficients.size() - coefficients.size() / 2;
    state.assign (numChannels * coefficients.size(), 0.0f);
}

void HalfBandResampler::Cascade::snapToZero() noexcept
{
    for (auto& v : state)
        juce::dsp::util::snapToZero (v);
}

void HalfBandResampler::prepare (size_t numChannels, size_t maximumBaseSamples, float transitionUp, float stopBandUpDb,
                                 float transitionDown, float stopBandDownDb)
{
    up.design (transitionUp, stopBandUpDb, numChannels);
    down.design (transitionDown, stopBandDownDb, numChannels);
    downDelay.assign (numChannels, 0.0f);
    buffer.setSize ((int) numChannels, (int) (2 * maximumBaseSamples), false, true);
}

void HalfBandResampler::reset() noexcept
{
    std::fill (up.state.begin(), up.state.end(), 0.0f);
    std::fill (down.state.begin(), down.state.end(), 0.0f);
    std::fill (downDelay.begin(), downDelay.end(), 0.0f);
    buffer.clear();
}

juce::dsp::AudioBlock<float> HalfBandResampler::processUp (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    const auto numChannels = std::min (input.getNumChannels(), (size_t) buffer.getNumChannels());
    const auto numSamples = std::min (input.getNumSamples(), (size_t) buffer.getNumSamples() / 2);
    const auto* c = up.coefficients.data();
    const auto sections = up.coefficients.size();
    size_t ch = 0;

    for (; ch + 1 < numChannels; ch += 2)
    {
        const float* const in[2] { input.getChannelPointer (ch), input.getChannelPointer (ch + 1) };
        float* const out[2] { buffer.getWritePointer ((int) ch), buffer.getWritePointer ((int) ch + 1) };
        float* const states[2] { up.stateOf (ch), up.stateOf (ch + 1) };
        upsampleLanes<2> (in, out, states, c, up.directSections, sections, numSamples);
    }

    if (ch < numChannels)
    {
        const float* const in[1] { input.getChannelPointer (ch) };
        float* const out[1] { buffer.getWritePointer ((int) ch) };
        float* const states[1] { up.stateOf (ch) };
        upsampleLanes<1> (in, out, states, c, up.directSections, sections, numSamples);
    }

    up.snapToZero();
    return juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, numChannels).getSubBlock (0, 2 * numSamples);
}

void HalfBandResampler::processDown (const juce::dsp::AudioBlock<float>& output) noexcept
{
    const auto numChannels = std::min (output.getNumChannels(), (size_t) buffer.getNumChannels());
    const auto numSamples = std::min (output.getNumSamples(), (size_t) buffer.getNumSamples() / 2);
    const auto* c = down.coefficients.data();
    const auto sections = down.coefficients.size();
    size_t ch = 0;

    for (; ch + 1 < numChannels; ch += 2)
    {
        const float* const in[2] { buffer.getReadPointer ((int) ch), buffer.getReadPointer ((int) ch + 1) };
        float* const out[2] { output.getChannelPointer (ch), output.getChannelPointer (ch + 1) };
        float* const states[2] { down.stateOf (ch), down.stateOf (ch + 1) };
        float* const delays[2] { &downDelay[ch], &downDelay[ch + 1] };
        downsampleLanes<2> (in, out, states, delays, c, down.directSections, sections, numSamples);
    }

    if (ch < numChannels)
    {
        const float* const in[1] { buffer.getReadPointer ((int) ch) };
        float* const out[1] { output.getChannelPointer (ch) };
        float* const states[1] { down.stateOf (ch) };
        float* const delays[1] { &downDelay[ch] };
        downsampleLanes<1> (in, out, states, delays, c, down.directSections, sections, numSamples);
    }

    down.snapToZero();
}

} // namespace ORVANEFilters
