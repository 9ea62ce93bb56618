#pragma once

#include "Generators/AionPartials.h"

namespace ORVANE::Generators::aion
{

/** The 64 conditioned frames of a table, with each frame's level after crest control and
    the loudness contour the frames were brought to. Sized once at construction.
*/
struct FrameTable
{
    FrameTable();

    float* frame (int i) noexcept { return frames.data() + (size_t) i * frameSize; }
    const float* frame (int i) const noexcept { return frames.data() + (size_t) i * frameSize; }

    std::vector<float> frames;
    std::array<float, numFrames> rms {};
    std::array<float, numFrames> loudnessTargets {};
};

/** Frame i of the spectrum by inverse FFT: partial b contributes
    (magnitude / 1024) cos (2 pi b n / 2048 + phase) to sample n.
*/
void synthesiseSpectrumFrame (const Spectrum& spectrum, int i, float* frame) noexcept;

/** Non-finite samples become 0, then the frame's mean is removed. */
void sanitiseFrameDc (float* frame) noexcept;

/** The crest factor a frame is brought under, 4.3 to 7.8. */
float crestCeiling (const Parameters& parameters, const Genome& genome) noexcept;

/** Nudges the phases of spectrum frame i towards a spread-out pattern while frame i of the
    table is too peaky (at most two rounds), re-synthesising it after each round.
*/
void limitFrameCrest (Spectrum& spectrum, FrameTable& table, int i, const Parameters& parameters, const Genome& genome) noexcept;

/** Normalised circular correlation of a with b shifted by lag samples (lag may be negative). */
float circularCorrelation (const float* a, const float* b, int lag) noexcept;

/** frame[j] becomes the old frame[(j + lag) mod 2048]. */
void rotateFrame (float* frame, int lag) noexcept;

/** Shifts each frame to line up best with the one before it, so that a morph between them
    does not comb-filter, and pulls incoherent neighbours together when zCoherence is high.
*/
void alignAdjacentFrames (FrameTable& table, const Parameters& parameters, const Genome& genome) noexcept;

/** Brings every frame to a smoothed loudness contour around 0.185 RMS. */
void shapeLoudness (FrameTable& table, const Parameters& parameters, const Genome& genome) noexcept;

/** Soft-limits each frame's peak and crest, replaces broken frames, and with high
    zCoherence holds frame-to-frame loudness steps within 0.72 to 1.38.
*/
void limitPeaks (FrameTable& table, const Parameters& parameters, const Genome& genome) noexcept;

/** A plain decaying harmonic frame of peak 0.7, used in place of a broken one. */
void fallbackFrame (int i, float* frame, const Parameters& parameters) noexcept;

/** Synthesises, crest-limits and measures every frame, then runs the set-wide passes. */
void synthesiseTable (FrameTable& table, Spectrum& spectrum, const Parameters& parameters, const Genome& genome) noexcept;

} // namespace ORVANE::Generators::aion
