/*
 * Fills channel 0 of a buffer with one of four basic waveforms, computing each sample from its
 * index, so nothing carries over from one frame to the next. The position only moves the pulse
 * width between its start and end values. Setters and mutation overwrite the live ratio and
 * widths, while the base values from construction stay fixed and serve as the centre for mutation
 * and as the reported defaults. Access by id and by key reaches the same two parameters.
 */
#include "Generators/Source_Oscillator.h"

#include <cmath>

namespace ORVANE::Generators
{

namespace
{
constexpr float twoPi = 2.0f * 3.1415927f;
const juce::String ratioKey ("ratio");
const juce::String pulseWidthKey ("pulsewidth");
} // namespace

Source_Oscillator::Source_Oscillator (int waveformToUse, float pulseWidthAtStart, float pulseWidthAtEnd, float cyclesPerFrame)
    : waveform (waveformToUse),
      pulseWidthStart (pulseWidthAtStart),
      pulseWidthEnd (pulseWidthAtEnd),
      ratio (cyclesPerFrame),
      basePulseWidth (pulseWidthAtStart),
      baseRatio (cyclesPerFrame)
{
}

void Source_Oscillator::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    const auto numSamples = output.getNumSamples();

    if (numSamples <= 0 || output.getNumChannels() <= 0)
        return;

    auto* out = output.getWritePointer (0);
    const auto size = (float) numSamples;
    // Phase advance per sample, which sets how wide the edge correction is: ratio 2 over 2048
    // samples gives about 0.00098, so only samples within one step of an edge are changed.
    const auto dt = ratio / size;
    const auto pulseWidth = pulseWidthStart + (pulseWidthEnd - pulseWidthStart) * position;

    for (int i = 0; i < numSamples; ++i)
    {
        // A ratio that is not a whole number leaves a jump at the frame seam by design.
        const auto phase = ((float) i / size) * ratio;
        const auto t = std::fmod (phase, 1.0f);

        switch (waveform)
        {
            case Saw:
                // The ramp drops from 1 to -1 at the wrap. At t = 0 the residual is -1, so the
                // sample becomes -1 + 1 = 0, the middle of the jump.
                out[i] = 2.0f * t - 1.0f - polyBlepResidual (t, dt);
                break;

            case Square:
            {
                const auto level = t < pulseWidth ? 1.0f : -1.0f;
                // The rising edge at t = 0 adds a residual and the falling edge at the pulse width
                // subtracts one, so both edge samples land on 0. Adding 1 before fmod keeps the
                // shifted phase from going negative for t below the pulse width.
                out[i] = level + polyBlepResidual (t, dt) - polyBlepResidual (std::fmod (t - pulseWidth + 1.0f, 1.0f), dt);
                break;
            }

            case Sine:
                out[i] = std::sin (phase * twoPi);
                break;

            case Triangle:
                // Runs from 1 at t = 0 through 0 at 0.25 to -1 at 0.5 and back. It has corners but
                // no jumps, so no residual is applied.
                out[i] = (std::abs (t - 0.5f) * 2.0f - 0.5f) * 2.0f;
                break;

            default:
                out[i] = 0.0f;
                break;
        }
    }
}

juce::String Source_Oscillator::getName() const
{
    switch (waveform)
    {
        case Saw:      return "Saw";
        case Square:   return "Square";
        case Sine:     return "Sine";
        case Triangle: return "Triangle";
        default:       return "Oscillator";
    }
}

void Source_Oscillator::mutate (float amount)
{
    amount = limitMutationAmount (amount);
    juce::Random random;

    const auto ratioRange = amount * 0.2f * (1.0f + 0.1f * random.nextFloat());
    const auto pulseWidthRange = amount * 0.4f * (1.0f + 0.1f * random.nextFloat());

    // Drawn around the construction values, so repeated mutation never drifts away.
    ratio = std::max (minRatio, baseRatio + (2.0f * random.nextFloat() - 1.0f) * ratioRange);
    const auto pulseWidth = juce::jlimit (minPulseWidth, maxPulseWidth,
                                          basePulseWidth + (2.0f * random.nextFloat() - 1.0f) * pulseWidthRange);
    // Both ends get the same width, so after a mutation the pulse width no longer moves with the
    // position.
    pulseWidthStart = pulseWidth;
    pulseWidthEnd = pulseWidth;
}

std::vector<IGenerator::ParameterInfo> Source_Oscillator::getParameterInfos() const
{
    std::vector<ParameterInfo> infos { { ratioId, ratioKey, "Ratio", minRatio, maxRatio, baseRatio } };

    // Only the square reads the pulse width, so only it lists the parameter; setters, getters and
    // the snapshot handle it for every waveform.
    if (waveform == Square)
        infos.push_back ({ pulseWidthId, pulseWidthKey, "Shape/PWM", minPulseWidth, maxPulseWidth, basePulseWidth });

    return infos;
}

void Source_Oscillator::setParameter (const juce::String& key, float value)
{
    if (! std::isfinite (value))
        return;

    if (key == ratioKey)
    {
        ratio = juce::jlimit (minRatio, maxRatio, value);
    }
    else if (key == pulseWidthKey)
    {
        pulseWidthStart = juce::jlimit (minPulseWidth, maxPulseWidth, value);
        pulseWidthEnd = pulseWidthStart;
    }
}

void Source_Oscillator::setParameterById (int id, float value)
{
    // Going through the keyed setter applies the same finite check and limits; an unknown id
    // changes nothing.
    if (id == ratioId)
        setParameter (ratioKey, value);
    else if (id == pulseWidthId)
        setParameter (pulseWidthKey, value);
}

float Source_Oscillator::getParameter (const juce::String& key) const
{
    if (key == ratioKey)
        return ratio;

    if (key == pulseWidthKey)
        return pulseWidthStart;

    return 0.0f;
}

float Source_Oscillator::getParameterById (int id) const
{
    if (id == ratioId)
        return ratio;

    if (id == pulseWidthId)
        return pulseWidthStart;

    return 0.0f;
}

int Source_Oscillator::getParameterIdForKey (const juce::String& key) const
{
    if (key == ratioKey)
        return ratioId;

    if (key == pulseWidthKey)
        return pulseWidthId;

    return -1;
}

std::vector<IGenerator::ParameterSnapshot> Source_Oscillator::getParameterSnapshot() const
{
    return { { ratioId, ratioKey, ratio, currentSnapshotSchema },
             { pulseWidthId, pulseWidthKey, pulseWidthStart, currentSnapshotSchema } };
}

} // namespace ORVANE::Generators
