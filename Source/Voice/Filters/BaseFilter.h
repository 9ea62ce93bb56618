#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>

/*  The filter models of a voice.

    Each voice runs its signal through a FilterSlotPair: two slots, serial or parallel, each
    running one of the 13 filter types. A type is a model class derived from BaseFilter;
    the five plain state-variable types share one class in five modes. The pair builds every
    model a slot can switch to before audio starts, so a type change on the audio thread only
    selects a model and returns it to its freshly built state (restoreInitialState, prepare,
    reset), which allocates nothing.

    Settings arrive once per render sub-block through setParameters; a model applies them
    at once or ramps towards them inside process. Every model runs with denormals flushed
    and designs its coefficients below 0.49 times the sample rate (FilterDesign.h).
    getResponseForFrequency draws the filter displays and never touches the audio state.
*/
namespace ORVANEFilters
{

/** The complex small-signal response of a model's two output channels at one frequency. */
struct StereoResponse
{
    std::complex<double> left { 1.0 }, right { 1.0 };

    /** Both channels with the same response. */
    static StereoResponse mono (std::complex<double> response) noexcept { return { response, response }; }

    /** The mean power of the two channels as a linear magnitude: sqrt ((|L|^2 + |R|^2) / 2). */
    double getMagnitude() const noexcept { return std::sqrt (0.5 * (std::norm (left) + std::norm (right))); }
};

class BaseFilter
{
public:
    virtual ~BaseFilter() = default;

    /** Sizes the per-channel state for the ProcessSpec and adopts its sample rate. Allocates only
        when the channel count or block size changed. Not the audio thread (except through
        the slot pair's type change, which re-prepares with an unchanged spec).
    */
    virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;

    /** Clears all signal state (delay lines, integrators, feedback memories); keeps
        the parameters. Audio thread.
    */
    virtual void reset() noexcept = 0;

    /** Filters the block in place. The block holds at most the channels prepared for.
        Audio thread.
    */
    virtual void process (const juce::dsp::AudioBlock<float>& block) noexcept = 0;

    /** Takes the settings for the following process calls: cutoff in Hz (20..20000),
        resonance 0..1, drive 0..1, character 0..3 and the played note's frequency in Hz.
        Audio thread, once per block.
    */
    virtual void setParameters (float cutoffHz, float resonance, float drive, int character,
                                float noteFrequencyHz) noexcept = 0;

    /** Ends every ramp towards the settings last taken: the model plays them from its next
        sample, as one that has held them for long does. For the first settings a model takes
        after it was prepared or chosen, which it would otherwise glide into from the values it
        was built with. Audio thread.
    */
    virtual void takeSettingsAtOnce() noexcept {}

    /** The complex response of each output channel at frequencyHz for the model's last
        parameters, designed at sampleRate: the response the audio has to a quiet signal,
        derived from the same design (saturators at their slope at rest), with the phase the
        outputs have, so that the slot pair can mix two models as its audio does. Any thread
        that owns the model.
    */
    virtual StereoResponse getResponseForFrequency (double frequencyHz, double sampleRate) const = 0;

    /** True for a model that filters the mean of its two input channels: its response then
        holds for the same signal on both inputs, and a stereo input reaches both outputs as
        its mean.
    */
    virtual bool takesMidOfInput() const noexcept { return false; }

    /** Linear magnitude of that response: the mean power of the two channels. */
    double getMagnitudeForFrequency (double frequencyHz, double sampleRate) const
    {
        return getResponseForFrequency (frequencyHz, sampleRate).getMagnitude();
    }

    /** Returns parameters, ramps and signal state to their values after construction,
        keeping allocations and the sample rate. Audio thread (type changes).
    */
    virtual void restoreInitialState() noexcept = 0;
};

} // namespace ORVANEFilters
