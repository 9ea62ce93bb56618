/*
 * Maps the module's parameters onto JUCE's reverb and lets it render the block in place;
 * reverbParameters is the working copy, which takes effect once handed to reverb.
 */
#include "LegacyEngine.h"

namespace Rorizoroz
{

LegacyEngine::LegacyEngine()
{
    // In force until the module's first setParameters.
    reverbParameters.roomSize = 0.5f;
    reverbParameters.damping = 0.5f;
    reverbParameters.wetLevel = 0.33f;
    reverbParameters.dryLevel = 0.4f;
    reverbParameters.width = 1.0f;
    reverbParameters.freezeMode = 0.0f;
    reverb.setParameters (reverbParameters);
}

void LegacyEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    reverb.prepare (spec);
}

void LegacyEngine::reset() noexcept
{
    reverb.reset();
}

void LegacyEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const auto channels = context.getOutputBlock().getNumChannels();

    // JUCE's reverb runs one or two channels; any other count is left as it is.
    if (channels == 1 || channels == 2)
        reverb.process (context);
}

void LegacyEngine::setParameters (const Parameters& parameters) noexcept
{
    // The finite test comes first because a NaN fails both comparisons in jlimit and would pass
    // through. 1.7 becomes 1, while NaN and infinity become 0.
    const auto unit = [] (float value) { return juce::jlimit (0.0f, 1.0f, std::isfinite (value) ? value : 0.0f); };

    reverbParameters.roomSize = unit (parameters.size);
    reverbParameters.damping = unit (parameters.tone);
    reverbParameters.wetLevel = unit (parameters.mix);
    reverbParameters.dryLevel = 0.0f;
    reverbParameters.width = unit (parameters.width);
    // JUCE treats values from 0.5 up as frozen, so the flag maps clearly to either side.
    reverbParameters.freezeMode = parameters.freeze ? 1.0f : 0.0f;
    reverb.setParameters (reverbParameters);
}

} // namespace Rorizoroz
