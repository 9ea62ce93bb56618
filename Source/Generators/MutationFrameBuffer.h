#pragma once

#include "Generators/SpectralPartials.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ORVANE::Generators
{

/** The working buffer of a table mutation: consecutive frames of (normally) 2048 samples,
    frame i at samples [2048 i, 2048 i + 2047]. The mutation modes reshape it in place, drawing
    from a caller's juce::Random in a fixed order, and the conditioning steps level it against
    a reference buffer (the source frames). Worker and message threads only.
*/
class MutationFrameBuffer
{
public:
    static constexpr int defaultFrameLength = 2048;

    /** The ceiling of mutated frames, -0.1 dBFS. */
    static constexpr float framePeakCeiling = 0.9885531f;

    MutationFrameBuffer() = default;
    explicit MutationFrameBuffer (std::vector<float> initialSamples) : samples (std::move (initialSamples)) {}

    int getNumWholeFrames (int frameLength = defaultFrameLength) const noexcept;

    //==============================================================================
    // The mutation modes; each does nothing below an amount of 0.001 or without a whole frame.

    /** Mode 0: every frame re-read at positions phase-modulated by a feedback sine whose ratio
        glides between two drawn values; the depth grows from 0 at the first frame.
    */
    void applySpectralFm (float amount, juce::Random& rng);

    /** Mode 1: a Gaussian band of the spectrum cut (or everything outside it raised), its
        centre wandering per frame, then tanh.
    */
    void applyHcm (float amount, juce::Random& rng);

    /** Mode 2: a biased sine fold, mildest at both ends of the table and strongest mid-way. */
    void applyWavefold (float amount, juce::Random& rng);

    /** Mode 3: the first frame's partials, varied and given decays, resynthesised into every
        frame (the first frame most decayed, the last the freshest); the buffer then peaks at
        config.outputPeak.
    */
    void applySpectralModal (float decaySetting, juce::Random& rng, const PartialSynthesisConfig& config);

    //==============================================================================
    // Conditioning.

    void replaceNonFiniteSamples() noexcept;
    void removeFrameMeans (int frameLength) noexcept;

    /** Pulls each frame's RMS toward the reference frame's, by a ratio within 1/maxRatio ..
        maxRatio and the given strength; a silent frame takes the reference frame. Nothing
        when the lengths differ.
    */
    void matchFrameRms (const MutationFrameBuffer& reference, int frameLength, float maxRatio, float strength) noexcept;

    void limitFramePeaks (int frameLength, float ceiling) noexcept;

    /** Brings the buffer to frameCount frames by linear interpolation between its own frames;
        a buffer shorter than one frame becomes a copy of the reference.
    */
    void resampleFrames (const MutationFrameBuffer& reference, int frameCount, int frameLength);

    /** The conditioning that follows a mode's own step. */
    void finishModeOutput (const MutationFrameBuffer& reference, int frameLength, int mode) noexcept;

    std::vector<float> samples;
};

/** sqrt (sum x^2 / count), accumulated in double; 0 for no data. */
float measureRms (const float* data, int count) noexcept;

} // namespace ORVANE::Generators
