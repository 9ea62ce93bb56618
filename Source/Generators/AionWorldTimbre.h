#pragma once

#include "Generators/AionPartials.h"

namespace ORVANE::Generators::aion
{

/** How the world's own partial spectrum is shaped: fertility, comb pressure, edge, body,
    suppression and phase depth, b1 to b6.
*/
struct BlendShape
{
    float fertility, comb, edge, body, suppression, phase;
};

BlendShape worldBlendShape (const Parameters& parameters, const Genome& genome) noexcept;

/** How much of the world's partial spectrum a frame takes, 0.28 to 0.9. */
float worldBlendAmount (const Parameters& parameters, const Genome& genome, int i) noexcept;

/** The values of frame i that the world's per-partial functions share (comb and formant
    centres that move with time), worked out once per frame.
*/
struct WorldFrameTerms
{
    std::array<float, 16> combCentres {};   // world 1's comb (16), world 5's comb (12)
    std::array<float, 16> ratioCentres {};  // world 1's timbre emphasis
    std::array<float, 16> ratioWidths {};
    std::array<float, 6> formantNear {};    // world 4: log2 of the shifted formant centres
    std::array<float, 6> formantLog {};
    std::array<float, 6> formantWidth {};
    std::array<float, 5> suppressionLog {};
    std::array<float, 5> timbreLog {};
};

WorldFrameTerms worldFrameTerms (const Parameters& parameters, const Genome& genome, int i) noexcept;

/** How strongly the world carves partial k of frame i, 0 to 1. */
float worldSuppression (const Parameters& parameters, const Genome& genome, int k, int i) noexcept;
float worldSuppression (const Parameters& parameters, const Genome& genome, const WorldFrameTerms& terms, int k, int i) noexcept;

struct WorldPartial
{
    float amplitude;    // at least 1e-8
    float phaseOffset;
};

WorldPartial worldPartial (const Parameters& parameters, const Genome& genome, const Field& field,
                           const BlendShape& shape, const WorldFrameTerms& terms, int k, int i) noexcept;

/** Blends each frame with the world's partial spectrum, energy-matched to the frame, and
    moves the phases towards the world's phase offsets.
*/
void blendWorldPartials (Spectrum& spectrum, const Parameters& parameters, const Genome& genome, const Field& field) noexcept;

/** The world's second emphasis of the magnitudes, and small phase increments; leaves every
    phase in [-pi, pi].
*/
void applyWorldTimbre (Spectrum& spectrum, const Parameters& parameters, const Genome& genome) noexcept;

} // namespace ORVANE::Generators::aion
