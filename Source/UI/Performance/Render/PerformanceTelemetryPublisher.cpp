/*
 * Turns the processor's oscillator, macro, controller, meter and effect readings into one
 * normalised frame and hands it to readers on other threads. Levels and amounts pass through small
 * helpers that clamp them and replace non-finite input, then fill a local frame. The derived
 * estimates read those filled fields, so they are computed last, just before the frame is
 * published as a shared immutable copy. The sampler and its readers meet only at the published
 * pointer, which is stored and loaded atomically.
 */
#include "PerformanceTelemetryPublisher.h"

#include "FX/Modules/Fracture.h"
#include "FX/Modules/Parallax.h"
#include "Processor/CopperWrenAudioProcessor.h"

#include <cmath>

namespace orvane::performance
{
namespace
{
    // The finite test comes first because clamping does not reliably remove a NaN, which would
    // then spread through the estimates.
    float unit (float x) noexcept
    {
        return std::isfinite (x) ? juce::jlimit (0.0f, 1.0f, x) : 0.0f;
    }

    float signedUnit (float x) noexcept
    {
        return std::isfinite (x) ? juce::jlimit (-1.0f, 1.0f, x) : 0.0f;
    }

    float finiteOrZero (float x) noexcept
    {
        return std::isfinite (x) ? x : 0.0f;
    }

    // Subtracting the floor wraps negative phases upwards: 1.25 gives 0.25 and -0.25 gives 0.75.
    float fractionalPart (float x) noexcept
    {
        return std::isfinite (x) ? x - std::floor (x) : 0.0f;
    }

    const char* const macroIds[] = { "MACRO1", "MACRO2", "MACRO3", "MACRO4", "MACRO5", "MACRO6", "MACRO7", "MACRO8" };
} // namespace

// Output entry 3 is computed here and has no input of its own, so from entry 4 on each output
// reads the input one index lower.
std::array<float, 24> normaliseVoiceTelemetry (const OscillatorVisualTelemetry& in) noexcept
{
    std::array<float, 24> out {};
    // A non-finite cutoff counts as a fully open filter. The lower limit of 20 Hz also keeps the
    // logarithm below finite.
    const auto cutoff = std::isfinite (in[2]) ? juce::jlimit (20.0f, 20000.0f, in[2]) : 20000.0f;

    out[0] = unit (in[0]);
    out[1] = finiteOrZero (in[1]);
    out[2] = cutoff;
    // Equal frequency ratios take equal distances: 20 Hz gives 0, about 632 Hz gives 0.5 and 20
    // kHz gives 1.
    out[3] = unit ((std::log (cutoff) - std::log (20.0f)) / (std::log (20000.0f) - std::log (20.0f)));
    out[4] = unit (in[3]);

    for (size_t i = 5; i <= 8; ++i)
        out[i] = unit (in[i - 1]);

    // One voice gives 0, four give 0.2 and sixteen give 1; a count of 0 would go negative and is
    // clamped to 0.
    out[9] = unit ((in[8] - 1.0f) / 15.0f);
    out[10] = unit (in[9]);
    out[11] = unit (in[10]);

    for (size_t i = 12; i <= 15; ++i)
        out[i] = fractionalPart (in[i - 1]);

    for (size_t i = 16; i <= 18; ++i)
        out[i] = unit (in[i - 1]);

    out[19] = unit (std::abs (in[18]));
    out[20] = unit (in[19]);
    out[21] = finiteOrZero (in[20]);
    out[22] = unit (in[21]);
    out[23] = unit (in[22]);
    return out;
}

// -36 dB gives 0.5, and levels above 0 dB stay at 1. Silence reported as minus infinity is still
// non-finite after the sum, so it gives 0.
float meterLevelToUnit (float decibels) noexcept
{
    return unit ((decibels + 72.0f) / 72.0f);
}

std::array<float, 12> parallaxTelemetryValues (const ParallaxVisualState& s) noexcept
{
    return { unit (s.width),       unit (s.depth),      unit (s.bloom),     unit (s.centerLock),
             signedUnit (s.correlation), unit (s.midShare), unit (s.sideShare), unit (s.anchor),
             unit (s.precedence),  signedUnit (s.skew), unit (s.air),       unit (s.mix) };
}

PerformanceFractureTelemetry fractureTelemetry (const FractureVisualState& s) noexcept
{
    PerformanceFractureTelemetry t;
    t.progress = unit (s.progress);
    t.stutterActive = s.stutterActive;
    t.reverseActive = s.reverseActive;
    t.sync = s.sync;
    t.hostLocked = s.hostLocked;
    t.transportRunning = s.transportRunning;
    t.lastRejected = s.lastRejected;
    t.rateIndex = s.rateIndex;
    t.gate = unit (s.gate);
    // The clamp comes before the rounding so that a huge value cannot leave the range of an int.
    t.sliceMs = std::isfinite (s.sliceMs) ? juce::roundToInt (juce::jlimit (0.0f, 1.0e6f, s.sliceMs)) : 0;
    t.quality = unit (s.quality);
    t.repeatCount = s.repeatCount;
    t.spread = unit (s.spread);
    t.mix = unit (s.mix);
    t.eventCounter = s.stutterCount;

    // The loop is bounded by the frame's 16 slices, so the source must hold at least that many
    // events.
    for (size_t i = 0; i < t.slices.size(); ++i)
    {
        const auto& e = s.events[i];
        t.slices[i] = { unit (e.gate), unit (e.intensity), e.stutter, e.reverse };
    }

    return t;
}

void deriveTelemetryEstimates (PerformanceVisualTelemetryFrame& f) noexcept
{
    const auto& a = f.oscillatorA;
    const auto& b = f.oscillatorB;

    // Energy comes first because the drive estimate below reads it. With both levels 0.8, a peak
    // of 0.5 and no mod wheel it is 0.4 + 0.225 = 0.625.
    f.energyEstimate = unit (0.25f * (a[0] + b[0]) + 0.45f * f.outputPeak + 0.2f * f.modWheel);
    f.spreadEstimate = f.parallaxPresent ? f.parallaxValues[0] : unit (0.5f * (a[8] + b[8]));
    f.mutationEstimate = unit (0.5f * (a[18] + b[18]) + (f.fracturePresent ? 0.35f * f.fracture.spread : 0.0f));
    f.driveEstimate = unit (0.45f * f.macros[7] + 0.3f * f.energyEstimate + (f.parallaxPresent ? 0.25f * f.parallaxValues[2] : 0.0f));
    // The level is on the 0..1 meter scale, so 0.02 corresponds to about -70.6 dB.
    f.gate = f.fracturePresent ? f.fracture.transportRunning : f.outputRms > 0.02f;
}

//==============================================================================
PerformanceTelemetryPublisher::PerformanceTelemetryPublisher (CopperWrenAudioProcessor& p) : processor (p) {}

PerformanceVisualTelemetryFrame PerformanceTelemetryPublisher::sampleTelemetryFrame()
{
    using Frame = PerformanceVisualTelemetryFrame;
    Frame frame;
    // The counter starts at 1, so a sequence of 0 marks a frame that was not sampled here.
    frame.sequence = counter++;
    frame.timeMs = juce::Time::getMillisecondCounterHiRes();

    auto& atlas = processor.getAtlasSource();
    frame.oscillatorA = normaliseVoiceTelemetry (atlas.getOscillatorVisualTelemetry (1));
    frame.oscillatorB = normaliseVoiceTelemetry (atlas.getOscillatorVisualTelemetry (2));
    frame.present |= Frame::voiceBlockA | Frame::voiceBlockB;

    auto& parameters = processor.getValueTreeState();

    // A macro whose parameter is not found keeps its default of 0.
    for (size_t i = 0; i < frame.macros.size(); ++i)
        if (const auto* value = parameters.getRawParameterValue (macroIds[i]))
            frame.macros[i] = unit (value->load());

    frame.present |= Frame::macrosPresent;

    const auto& midi = processor.getPerformanceMidiState();
    const auto& telemetry = processor.getTelemetry();
    frame.pitchWheel = unit (midi.pitchBend.load());
    frame.modWheel = unit (midi.modWheel.load());
    frame.tempo = telemetry.getTransportTempo();
    frame.transportValue = telemetry.getTransportTimeSeconds();
    frame.present |= Frame::controllersAndTransport;

    const auto& meter = processor.getOutputMeter();
    frame.outputRms = std::max (meterLevelToUnit (meter.getRmsDecibels (0)), meterLevelToUnit (meter.getRmsDecibels (1)));
    frame.outputPeak = std::max (meterLevelToUnit (meter.getPeakDecibels (0)), meterLevelToUnit (meter.getPeakDecibels (1)));
    frame.present |= Frame::outputMeters;

    ParallaxVisualState parallax;
    if (telemetry.getParallaxVisualState (parallax))
    {
        frame.parallaxPresent = true;
        frame.parallaxValues = parallaxTelemetryValues (parallax);
        frame.present |= Frame::parallaxState;
    }

    FractureVisualState fracture;
    if (telemetry.getFractureVisualState (fracture))
    {
        frame.fracturePresent = true;
        frame.fracture = fractureTelemetry (fracture);
        frame.present |= Frame::fractureState;
    }

    deriveTelemetryEstimates (frame);
    publishTelemetryFrame (frame);
    return frame;
}

void PerformanceTelemetryPublisher::publishTelemetryFrame (const PerformanceVisualTelemetryFrame& frame)
{
    // The copy is complete before the pointer is swapped, so a reader gets either the old frame or
    // the new one, not a mixture.
    std::atomic_store (&published, std::shared_ptr<const PerformanceVisualTelemetryFrame> (
                                        std::make_shared<const PerformanceVisualTelemetryFrame> (frame)));
}

bool PerformanceTelemetryPublisher::readTelemetryFrame (PerformanceVisualTelemetryFrame& out) const
{
    // The local pointer keeps this frame alive during the copy, even if a newer one is published
    // meanwhile.
    const auto frame = std::atomic_load (&published);

    if (frame == nullptr)
        return false;

    out = *frame;
    return true;
}

} // namespace orvane::performance
