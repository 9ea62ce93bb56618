#include "Phaser.h"


namespace
{
    // The rows of fxtables::phaser.
    namespace rows { enum : std::size_t { rate, depth, feedback, mix, centre }; }
} // namespace

Phaser::Phaser()
    : TableFxModule (fxtables::phaser, { 1.0f, 0.5f, 0.0f, 0.0f, 1000.0f })
{
}

void Phaser::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto used = limits.prepare (spec, maxChannels);
    telemetry.prepare (0);

    if (! used)
        return;

    sampleRate = used->sampleRate;
    preparedChannels = (int) used->numChannels;

    // The phaser starts at the module's values instead of gliding in from its own defaults;
    // the centre is mapped again for the new sample rate.
    applyWorkingValues();
    phaser.prepare (*used);
    applyWorkingValues();
    monoPartner.setSize (1, (int) used->maximumBlockSize);
    telemetry.prepare (preparedChannels);
    limits.accept (*used);
}

void Phaser::updateParameters (const ParameterSnapshot& snapshot) noexcept
{
    readParameterRows (snapshot);
}

ModulationFxState Phaser::applyWorkingValues() noexcept
{
    const auto working = workingModulationFxState (parameters);
    const auto centre = parameters.modulated (rows::centre);

    phaser.setRate (working.rate);
    phaser.setDepth (working.depth);
    phaser.setFeedback (working.feedback);
    phaser.setCentreFrequency (juce::jmin (centre, (float) (0.49 * sampleRate)));
    phaser.setMix (working.mix);
    return working;
}

void Phaser::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = limits.usableBlock (context);
    const auto numSamples = block.getNumSamples();

    if (numSamples == 0)
        return;

    const auto working = applyWorkingValues();

    if ((int) block.getNumChannels() == preparedChannels)
    {
        phaser.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    else
    {
        // A mono block through a phaser prepared for stereo: the second side runs on a copy.
        auto* partner = monoPartner.getWritePointer (0);
        std::copy_n (block.getChannelPointer (0), numSamples, partner);
        float* channels[] = { block.getChannelPointer (0), partner };
        juce::dsp::AudioBlock<float> pair (channels, 2, numSamples);
        phaser.process (juce::dsp::ProcessContextReplacing<float> (pair));
    }

    telemetry.capture (block, working);
}
