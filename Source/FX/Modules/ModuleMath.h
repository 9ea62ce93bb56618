#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

/*  Small numeric helpers shared by the FX modules. Pure; any thread. */
namespace fxmath
{

/** The highest frequency a module designs a filter at: 0.45 of the sample rate. A host rate
    far below the usual ones would otherwise put a band at or above Nyquist, where the
    design breaks down.
*/
inline float limitDesignFrequency (float frequencyHz, double sampleRate) noexcept
{
    return (float) juce::jmin ((double) frequencyHz, 0.45 * sampleRate);
}

/** value limited to low..high; a NaN gives low, so a bad parameter can never reach a
    smoother, a delay time or a filter design.
*/
inline float limitSafely (float value, float low, float high) noexcept
{
    return value > low ? (value < high ? value : high) : low;
}

/** minimum..maximum with the given step, skewed so that the middle of the travel reads
    centre: the form of a parameter declared "skewed with its centre at" a value, for
    applyModulationDepth.
*/
inline juce::NormalisableRange<float> centredRange (float minimum, float maximum, float step, float centre)
{
    juce::NormalisableRange<float> range { minimum, maximum, step };
    range.setSkewForCentre (centre);
    return range;
}

/** Beats per tempo-synced division, in the order of the modules' division lists: "4 Bars",
    "2 Bars", "1 Bar", "1/2", "1/2D", "1/2T", "1/4", "1/4D", "1/4T", "1/8", "1/8D", "1/8T",
    "1/16", "1/16D", "1/16T", "1/32".
*/
inline constexpr std::array<float, 16> syncDivisionBeats { 16.0f, 8.0f, 4.0f, 2.0f, 3.0f, 1.3333334f, 1.0f, 1.5f,
                                                           0.6666667f, 0.5f, 0.75f, 0.33333334f, 0.25f, 0.375f,
                                                           0.16666667f, 0.125f };

/** The beats of a division; one beat for an index outside the list. */
inline float getSyncDivisionBeats (int index) noexcept
{
    return index >= 0 && index < (int) syncDivisionBeats.size() ? syncDivisionBeats[(size_t) index] : 1.0f;
}

/** Float equality within one epsilon of the larger magnitude (or the smallest normal number);
    non-finite values compare with ==, so a NaN never equals anything.
*/
inline bool approximatelyEqual (float a, float b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * juce::jmax (std::abs (a), std::abs (b));
}

/** What a module was prepared for. A module processes only blocks that fit it: a block with
    no samples, more samples than prepared, or arriving before a usable prepare is left as it
    is, and channels beyond the prepared ones are left alone.
*/
class PreparedBlockLimits
{
public:
    /** The processing setup to prepare the module's processors with (at most maxChannels
        channels), or nothing when the host's setup is unusable.
    */
    std::optional<juce::dsp::ProcessSpec> prepare (const juce::dsp::ProcessSpec& spec, int maxChannels) noexcept
    {
        blockSize = 0;
        channels = 0;

        if (! (spec.sampleRate > 0.0) || spec.maximumBlockSize == 0 || spec.numChannels == 0)
            return std::nullopt;

        return juce::dsp::ProcessSpec { spec.sampleRate, spec.maximumBlockSize,
                                        juce::jmin (spec.numChannels, (juce::uint32) maxChannels) };
    }

    /** Called once the processors are prepared with the setup prepare returned. */
    void accept (const juce::dsp::ProcessSpec& used) noexcept
    {
        blockSize = used.maximumBlockSize;
        channels = used.numChannels;
    }

    /** The part of the context's block to process; empty when the block must be left alone. */
    juce::dsp::AudioBlock<float> usableBlock (const juce::dsp::ProcessContextReplacing<float>& context) const noexcept
    {
        const auto& block = context.getOutputBlock();
        const auto numSamples = block.getNumSamples();

        if (context.isBypassed || numSamples == 0 || numSamples > blockSize || block.getNumChannels() == 0)
            return {};

        return block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t) channels));
    }

private:
    size_t blockSize = 0;
    size_t channels = 0;
};

} // namespace fxmath
