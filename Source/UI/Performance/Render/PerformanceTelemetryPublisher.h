#pragma once

#include "PerformanceVisualTelemetryFrame.h"
#include "Wavetables/WavetableAtlasDataProvider.h"

#include <memory>

class CopperWrenAudioProcessor;
struct FractureVisualState;
struct ParallaxVisualState;

namespace orvane::performance
{

/** An oscillator's 23 display values as the frame's 24-entry block: levels and amounts
    clamped to 0..1, the cutoff to 20..20000 Hz with its logarithmic position beside it,
    the voice count as (count - 1) / 15, the LFO phases reduced to 0..1.
*/
std::array<float, 24> normaliseVoiceTelemetry (const OscillatorVisualTelemetry& input) noexcept;

/** Output meter level in dB to 0..1 over -72..0 dB; 0 when not finite. */
float meterLevelToUnit (float decibels) noexcept;

/** The Parallax module's visual state: each value 0..1, correlation and skew -1..1. */
std::array<float, 12> parallaxTelemetryValues (const ParallaxVisualState& state) noexcept;

/** The Fracture module's visual state: values 0..1, flags and counts copied. */
PerformanceFractureTelemetry fractureTelemetry (const FractureVisualState& state) noexcept;

/** The four estimates and the gate, from a frame whose other fields are filled. */
void deriveTelemetryEstimates (PerformanceVisualTelemetryFrame& frame) noexcept;

//==============================================================================
/*  Samples the processor into immutable frames for the render thread. Sampling and the
    sequence counter belong to the message thread; any thread may read the latest frame.
*/
class PerformanceTelemetryPublisher
{
public:
    explicit PerformanceTelemetryPublisher (CopperWrenAudioProcessor& processor);

    /** Fills a new frame from the processor, publishes a copy and returns the frame. */
    PerformanceVisualTelemetryFrame sampleTelemetryFrame();

    /** Publishes an immutable copy; the previous frame goes when its last reader lets go. */
    void publishTelemetryFrame (const PerformanceVisualTelemetryFrame& frame);

    /** Copies the latest frame; false when none was published. Any thread. */
    bool readTelemetryFrame (PerformanceVisualTelemetryFrame& out) const;

private:
    CopperWrenAudioProcessor& processor;
    std::uint64_t counter = 1;
    std::shared_ptr<const PerformanceVisualTelemetryFrame> published;

    JUCE_DECLARE_NON_COPYABLE (PerformanceTelemetryPublisher)
};

} // namespace orvane::performance
