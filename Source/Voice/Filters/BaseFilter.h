#pragma once

#include <juce_dsp/juce_dsp.h>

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
    getMagnitudeForFrequency draws the filter display and never touches the audio state.
*/
namespace ORVANEFilters
{

class BaseFilter
{
public:
    virtual ~BaseFilter() = default;

    /** Sizes the per-channel state for the spec and adopts its sample rate. Allocates only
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

    /** Linear magnitude of the model's response at frequencyHz for its last parameters,
        designed at sampleRate: the response the audio has to a quiet signal, derived from the
        same design (saturators at their slope at rest). Any thread that owns the model.
    */
    virtual double getMagnitudeForFrequency (double frequencyHz, double sampleRate) const = 0;

    /** Returns parameters, ramps and signal state to their values after construction,
        keeping allocations and the sample rate. Audio thread (type changes).
    */
    virtual void restoreInitialState() noexcept = 0;
};

} // namespace ORVANEFilters
