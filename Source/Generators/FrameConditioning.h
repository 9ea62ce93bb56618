#pragma once

/*  Conditioning of rendered wavetable frames before they are blended or stored: DC
    removal, RMS levelling towards a target, a soft or hard peak ceiling, and level
    statistics. Plain functions on float arrays; they allocate nothing, keep no state and
    may run on any thread.
*/
namespace ORVANE::Generators
{

struct FrameStats
{
    float mean = 0.0f;
    float rms = 0.0f;
    float peak = 0.0f;
    float crestFactor = 0.0f;   // peak / rms, 0 for a silent frame
    bool softClipped = false;   // only conditionWavetableFrame sets it
};

/** Settings of conditionWavetableFrame. */
struct FrameConditioningOptions
{
    int quality = 1;                    // 0 measures only
    bool removeDc = true;
    bool normaliseRms = true;
    bool softClip = true;
    float targetRms = 0.18f;            // 0 or less disables the levelling
    float softClipThreshold = 0.98f;    // only values strictly inside 0..1 enable the clipper
};

/** Settings of conditionFrameSamples. */
struct FrameLevelOptions
{
    bool removeDc = false;
    bool normaliseRms = false;
    float targetRms = 0.22f;            // 0 or less disables the gain
    float minGain = 1.0f;               // the two bounds may come in either order
    float maxGain = 1.0f;
    float gainSmoothing = 0.15f;        // share of the step towards each new gain, 0..1
    float peakCeiling = 0.98f;          // 0 or less disables the ceiling
    float minRms = 0.001f;              // quieter frames get no gain

    /** The Forge's finish modes. */
    static FrameLevelOptions raw()      { return { false, false, 0.22f, 1.0f,  1.0f, 0.15f, 0.98f, 0.001f }; }
    static FrameLevelOptions gentle()   { return { true,  true,  0.18f, 0.6f,  1.6f, 0.15f, 0.98f, 0.001f }; }
    static FrameLevelOptions standard() { return { true,  true,  0.22f, 0.35f, 2.5f, 0.15f, 0.98f, 0.001f }; }
};

/** The largest gain conditionWavetableFrame applies to reach its RMS target. */
static constexpr float maxFrameRmsGain = 8.0f;

/** Conditions one frame of exactly 2048 samples in place: DC removal, RMS levelling with
    the gain capped at 8, then a tanh soft clipper above the threshold. With quality 0 the
    frame is only measured. Non-finite samples become 0 before the other steps.
*/
FrameStats conditionWavetableFrame (float* frame, const FrameConditioningOptions& options);

/** Conditions count samples in place: DC removal, an RMS gain within the bounds (smoothed
    from frame to frame through smoothedGain when given), then a plain scale under the peak
    ceiling. Non-finite samples become 0 first. Null or empty input changes nothing.
*/
FrameStats conditionFrameSamples (float* samples, int count, const FrameLevelOptions& options, float* smoothedGain);

FrameStats measureFrame (const float* samples, int count);

/** Subtracts the mean when its magnitude is at least 1e-6. */
void removeFrameDc (float* samples, int count);

float computeFrameRms (const float* samples, int count);

/** The level finish of the additive generators' frames: the mean (summed in double) is
    subtracted; then, with ceilingOnly false, a frame is scaled by 0.988 / peak limited to
    0.2 .. 1 (a quiet frame is never raised, a loud one lowered at most fivefold), and with
    ceilingOnly true only a frame peaking above 0.99 is brought down to 0.988.
*/
void finishAdditiveFrame (float* samples, int count, bool ceilingOnly) noexcept;

} // namespace ORVANE::Generators
