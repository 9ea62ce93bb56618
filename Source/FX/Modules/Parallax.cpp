/*
 * Widens a block of audio and adds short reflections to it in place, one sample at a time.
 * updateParameters sets the targets of the smoothers; process steps them into `values`, and
 * updateNetwork turns `values` into the gains, coefficients and delays of `network`, which the
 * sample loop reads. prepare sizes the delay lines, clears the filter and capture state and builds
 * the first network, so it has to run before the audio. Each output sample also goes to
 * captureTelemetry, which counts across block borders and publishes once analysisLength samples
 * are in.
 */
#include "Parallax.h"

#include "Voice/Filters/FilterDesign.h"

#include <cmath>

namespace
{
    using Control = Parallax::Control;

    // One value per Control, in the order of the enum, because the smoothers, `values` and
    // control() share that index. The last is a mix of 0, which passes the input through
    // unchanged.
    constexpr std::array<float, Parallax::numControls> constructionValues { 1.2f, 0.24f, 0.22f, 0.72f, 0.0f,
                                                                            6.0f, 0.18f, 140.0f, 0.0f };

    constexpr double airCornerHz = 4200.0;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
} // namespace

Parallax::Parallax()
    : TableFxModule (fxtables::parallax, constructionValues)
{
    values = constructionValues;

    for (size_t i = 0; i < smoothers.size(); ++i)
        smoothers[i].setCurrentAndTargetValue (constructionValues[i]);
}

//==============================================================================
std::array<float, 4> Parallax::reflectionTimesMs (float depth, float bloom, float skew, float precedenceMs) noexcept
{
    // u, widened by bloom, counts in full for the late pair and by 0.35 for the early one. Depth
    // 0.24, bloom 0.22, skew 0.5 and precedence 6 give u = 3.15, v = 6.8 and offset = 1.5, so 6.4
    // and 9.4 ms early, 9.95 and 11.2 ms late. A positive skew brings the left forward and holds
    // the right back; a negative one does the reverse.
    const auto u = 1.5f + 7.5f * bloom;
    const auto v = 4.0f + 8.0f * depth + 4.0f * bloom;
    const auto offset = 0.5f * skew * precedenceMs;

    return { fxmath::limitSafely (0.35f * u + v - offset, 1.0f, 25.0f),
             fxmath::limitSafely (0.35f * u + v + offset, 1.0f, 25.0f),
             fxmath::limitSafely (v + u + 2.5f * juce::jmax (-skew, 0.0f), 1.0f, 30.0f),
             fxmath::limitSafely (v + u + 2.5f * juce::jmax (skew, 0.0f), 1.0f, 30.0f) };
}

void Parallax::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Without usable limits the call ends before the members below are touched; accept() comes
    // last, once the lines, filters and network are in place.
    const auto used = limits.prepare (spec, maxChannels);

    if (! used)
        return;

    sampleRate = juce::jmax (used->sampleRate, 1.0);
    channels = (int) used->numChannels;

    for (auto* line : { &earlyLine, &lateLine })
    {
        line->prepare (*used);
        line->setMaximumDelayInSamples (maxDelaySamples);
        line->reset();
    }

    capturePosition = 0;
    // -1 stands for no slot. With the position at 0, the next captured sample claims new slots and
    // starts a fresh window.
    currentScopeSlot = currentVisualSlot = -1;
    sumLL = sumRR = sumLR = sumMid = sumSide = 0.0f;
    anchorLowpass = airLowpassLeft = airLowpassRight = 0.0f;

    for (auto* allpass : { &allpassL1, &allpassL2, &allpassR1, &allpassR2 })
        allpass->z = 0.0f;

    airCoefficient = (float) std::exp (-juce::MathConstants<double>::twoPi * airCornerHz / sampleRate);

    resetRowSmoothers (smoothers, parameters, sampleRate, constructionValues);
    // process rebuilds the network just while a smoother moves, so the first one is made here from
    // the starting values. It uses sampleRate, which must be set by then.
    values = constructionValues;
    updateNetwork();
    limits.accept (*used);
}

// The targets are taken from `parameters`, so the rows have to be read first. The sound changes
// only as process steps the smoothers.
void Parallax::updateParameters (const ParameterSnapshot& snapshot) noexcept
{
    readParameterRows (snapshot);
    setRowSmootherTargets (smoothers, parameters);
}

//==============================================================================
void Parallax::updateNetwork() noexcept
{
    const auto bloom = control (Control::bloom);
    const auto depth = control (Control::depth);
    const auto lock = control (Control::centerLock);
    const auto skew = control (Control::skew);
    auto& n = network;

    // 140 Hz at 44.1 kHz gives exp (-0.01995) = 0.980.
    n.anchorCoefficient = std::exp (-twoPi * control (Control::anchor) / (float) sampleRate);
    n.midGain = 0.9f + 0.22f * lock;
    n.width = control (Control::width);
    // A lock of 0.72 leaves 0.28 * 0.18 = 0.05 of the side's lows; a lock of 1 removes them.
    n.lowSideGain = (1.0f - lock) * 0.18f;
    // The all-pass gains must stay below 1 or their recursion would grow. The right channel scales
    // the second by 1.04, and 1.04 * 0.87 = 0.905 still holds to that.
    n.allpass1 = fxmath::limitSafely (0.38f + 0.28f * bloom, 0.2f, 0.82f);
    n.allpass2 = fxmath::limitSafely (0.47f + 0.24f * bloom, 0.25f, 0.87f);

    const auto times = reflectionTimesMs (depth, bloom, skew, control (Control::precedence));
    const auto samplesPerMs = (float) (sampleRate * 0.001);

    // At least one sample, since the lines are read before they are written, and short of the
    // buffer's end. 30 ms at 192 kHz is 5760 samples, within the 8190 allowed.
    for (size_t i = 0; i < times.size(); ++i)
        n.delaySamples[i] = fxmath::limitSafely (times[i] * samplesPerMs, 1.0f, (float) (maxDelaySamples - 2));

    n.crossEarly = 0.08f + 0.1f * bloom;
    n.lateDirect = 0.72f + 0.1f * depth;
    n.lateCross = 0.06f + 0.04f * bloom;
    n.reflectionGain = depth * (0.65f + 0.2f * bloom) + 0.2f;
    n.direct = 0.68f + 0.12f * lock;
    // A skew of 1 gives 0.78 on the left and 1.22 on the right: the side whose reflections come
    // earlier is the quieter one.
    n.balanceLeft = 1.0f - 0.22f * skew;
    n.balanceRight = 1.0f + 0.22f * skew;
    n.airAmount = 0.85f * control (Control::air);
    n.mix = control (Control::mix);
}

void Parallax::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = limits.usableBlock (context);
    const auto numSamples = block.getNumSamples();

    if (numSamples == 0)
        return;

    const juce::ScopedNoDenormals noDenormals;
    const bool stereo = block.getNumChannels() > 1;
    auto* leftChannel = block.getChannelPointer (0);
    auto* rightChannel = stereo ? block.getChannelPointer (1) : nullptr;
    const int rightLine = stereo ? 1 : 0;   // mono: the right-hand reads and writes use channel 0
    // A reference, so an updateNetwork inside the loop takes effect from that same sample.
    const auto& n = network;

    for (size_t i = 0; i < numSamples; ++i)
    {
        bool moving = false;

        for (size_t c = 0; c < smoothers.size(); ++c)
        {
            // Asked before getNextValue, so the step that lands on the target still counts as
            // moving and the network is rebuilt for the final value too.
            moving = moving || smoothers[c].isSmoothing();
            values[c] = smoothers[c].getNextValue();
        }

        if (moving)
            updateNetwork();

        const auto inLeft = leftChannel[i];
        const auto inRight = stereo ? rightChannel[i] : inLeft;

        // Mid and side, the side's lows pulled in below the anchor.
        const auto side = (inLeft - inRight) * 0.5f;
        anchorLowpass = n.anchorCoefficient * anchorLowpass + (1.0f - n.anchorCoefficient) * side;
        const auto mid = (inLeft + inRight) * 0.5f * n.midGain;
        const auto wideSide = n.width * (side - anchorLowpass) + n.lowSideGain * anchorLowpass;
        const auto left = mid + wideSide;
        const auto right = mid - wideSide;

        // Diffusion.
        const auto qL = allpassL2.process (allpassL1.process (left, n.allpass1), n.allpass2);
        const auto qR = allpassR2.process (allpassR1.process (right, 0.93f * n.allpass1), 1.04f * n.allpass2);

        // Reflections: read before this sample's writes.
        const auto earlyL = earlyLine.popSample (0, n.delaySamples[0], stereo);
        // In mono both reads share one read position: the left read leaves it in place and this
        // one moves it on, so it advances once per sample, in step with the single write.
        const auto earlyR = earlyLine.popSample (rightLine, n.delaySamples[1], true);
        const auto lateL = lateLine.popSample (0, n.delaySamples[2], stereo);
        const auto lateR = lateLine.popSample (rightLine, n.delaySamples[3], true);

        if (stereo)
        {
            // The lines are fed from the diffused input and not from their own output, so the
            // echoes do not recirculate. The opposite side is added in the early line and
            // subtracted in the late one.
            earlyLine.pushSample (0, qL + qR * n.crossEarly);
            lateLine.pushSample (0, qL * n.lateDirect - qR * n.lateCross);
        }

        // The right-hand write comes last, so on one channel it is the one that stays.
        earlyLine.pushSample (rightLine, qR + qL * n.crossEarly);
        lateLine.pushSample (rightLine, qR * n.lateDirect - qL * n.lateCross);

        // The weights add up to 1, which leaves the reflection level to reflectionGain.
        const auto reflL = (0.42f * lateL + 0.58f * earlyL) * n.reflectionGain;
        const auto reflR = (0.42f * lateR + 0.58f * earlyR) * n.reflectionGain;
        const auto outL = (reflL + n.direct * left) * n.balanceLeft;
        const auto outR = (reflR + n.direct * right) * n.balanceRight;

        // Air into the saturation.
        airLowpassLeft = airCoefficient * airLowpassLeft + (1.0f - airCoefficient) * outL;
        airLowpassRight = airCoefficient * airLowpassRight + (1.0f - airCoefficient) * outR;
        // outL minus its low-pass is the part above the corner; an air of 1 adds 0.85 of it once
        // more.
        const auto wetL = ORVANEFilters::fastTanh (0.95f * (outL + n.airAmount * (outL - airLowpassLeft)));
        const auto wetR = ORVANEFilters::fastTanh (0.95f * (outR + n.airAmount * (outR - airLowpassRight)));

        const auto yL = inLeft + n.mix * (wetL - inLeft);
        const auto yR = inRight + n.mix * (wetR - inRight);

        if (stereo)
        {
            leftChannel[i] = yL;
            rightChannel[i] = yR;
            captureTelemetry (yL, yR);
        }
        else
        {
            const auto monoOut = (yL + yR) * 0.5f;
            leftChannel[i] = monoOut;
            captureTelemetry (monoOut, monoOut);
        }
    }
}

void Parallax::captureTelemetry (float left, float right) noexcept
{
    // Slots are claimed for a whole window. If a ring gives none, that window is skipped for it
    // while the position and sums run on, so both rings keep the same window borders.
    if (capturePosition == 0)
    {
        currentScopeSlot = scopeRing.claim();
        currentVisualSlot = visualRing.claim();
        sumLL = sumRR = sumLR = sumMid = sumSide = 0.0f;
    }

    if (currentScopeSlot >= 0)
    {
        auto& frame = scopeRing.slot (currentScopeSlot);
        frame.numChannels = channels;
        frame.samples[0][(size_t) capturePosition] = left;
        frame.samples[1][(size_t) capturePosition] = right;
    }

    const auto mid = (left + right) * 0.5f;
    const auto side = (left - right) * 0.5f;
    sumLR += left * right;
    sumLL += left * left;
    sumRR += right * right;
    sumMid += mid * mid;
    sumSide += side * side;

    if (++capturePosition < analysisLength)
        return;

    if (currentVisualSlot >= 0)
    {
        // The shares divide by the same sum and add up to 1, except near silence, where this floor
        // lets them fall to 0.
        const auto energy = juce::jmax (sumMid + sumSide, 1.0e-12f);
        auto& state = visualRing.slot (currentVisualSlot);
        // The controls are those of the window's last sample: a width of 1.2 shows as 0.467, an
        // anchor of 140 Hz as 0.333.
        state.width = (control (Control::width) - 0.5f) / 1.5f;
        state.depth = control (Control::depth);
        state.bloom = control (Control::bloom);
        state.centerLock = control (Control::centerLock);
        // Equal channels give 1 and opposite ones -1; in silence the floor under the root makes it
        // 0 / 1e-6 = 0.
        state.correlation = fxmath::limitSafely (sumLR / std::sqrt (juce::jmax (sumLL * sumRR, 1.0e-12f)), -1.0f, 1.0f);
        state.midShare = fxmath::limitSafely (sumMid / energy, 0.0f, 1.0f);
        state.sideShare = fxmath::limitSafely (sumSide / energy, 0.0f, 1.0f);
        state.anchor = (control (Control::anchor) - 60.0f) / 240.0f;
        state.precedence = control (Control::precedence) / 25.0f;
        state.skew = control (Control::skew);
        state.air = control (Control::air);
        state.mix = control (Control::mix);
        visualRing.publish (currentVisualSlot);
    }

    if (currentScopeSlot >= 0)
        scopeRing.publish (currentScopeSlot);

    currentScopeSlot = currentVisualSlot = -1;
    capturePosition = 0;
}
