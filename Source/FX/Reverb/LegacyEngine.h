#pragma once

#include "IEngine.h"

namespace Rorizoroz
{

/*  The legacy reverb engine: JUCE's reverb behind the engine interface. Size is the room size,
    tone the damping, mix the wet level and width the stereo width (each clamped to 0..1);
    the dry level is always 0 (the module mixes the dry signal itself) and freeze holds the
    tail. It processes one or two channels in place and leaves any other channel count alone.
*/
class LegacyEngine final : public IEngine
{
public:
    LegacyEngine();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void setParameters (const Parameters& parameters) noexcept override;

    /** The values JUCE's reverb runs with. */
    const juce::Reverb::Parameters& getReverbParameters() const noexcept { return reverb.getParameters(); }

private:
    juce::dsp::Reverb reverb;
    juce::Reverb::Parameters reverbParameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LegacyEngine)
};

} // namespace Rorizoroz
