#pragma once

#include <juce_dsp/juce_dsp.h>

namespace Rorizoroz
{

/*  A reverb engine of the Reverb module: it renders the wet path only. The module applies
    pre-delay before the engine and ducking, stereo width and the dry/wet mix after it; the
    engine processes the module's pre-delayed wet buffer in place.

    The module owns one engine of each kind, prepares all of them, and per block calls
    setParameters on the active engine (and on the one fading out during a switch), then
    process. reset runs when the module switches engines or enters bypass. Calls to one engine
    never overlap. Engines allocate only in their constructors and in prepare; setParameters,
    process and reset run on the audio thread, take no lock and report no failure.
*/
class IEngine
{
public:
    /** One block's parameter values, from the module's lane with modulation applied. Engines
        clamp every float they use to 0..1 again.
    */
    struct Parameters
    {
        float preDelayMs = 0.0f;    // 0..250
        float mix = 0.0f;
        float width = 1.0f;
        bool bypass = false;
        bool freeze = false;
        float size = 0.5f;
        float tone = 0.5f;
        float lowDecay = 0.5f;
        float character = 0.0f;
    };

    virtual ~IEngine() = default;

    /** Sizes delay lines and buffers for the sample rate, works out every coefficient, then
        resets. Before the module joins the chain, or while the audio callback is stopped.
    */
    virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;

    /** Clears delay lines and filter states; smoothers, flags and coefficients keep their values. */
    virtual void reset() noexcept = 0;

    /** Renders the reverb in place over the wet buffer. */
    virtual void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept = 0;

    /** Takes the block's values; called before process. */
    virtual void setParameters (const Parameters& parameters) noexcept = 0;
};

} // namespace Rorizoroz
