#pragma once

#include "Generators/AionGenome.h"

#include <vector>

namespace ORVANE::Generators::aion
{

inline constexpr int numLayers = 5;
inline constexpr int numKeys = 8;

/** The morphogenetic field: five scalar layers over 64 frame rows by 256 log-spaced bins,
    the eight key spectra shaped from them, and one spectral distribution per frame moved
    between adjacent keys. Sized once at construction; a build allocates nothing.
*/
struct Field
{
    Field();

    float layer (int m, int row, int bin) const noexcept { return layers[index (m, row, bin)]; }
    float* keyRow (int n) noexcept { return keys.data() + (size_t) n * numFieldBins; }
    const float* keyRow (int n) const noexcept { return keys.data() + (size_t) n * numFieldBins; }
    float* transportedRow (int row) noexcept { return transported.data() + (size_t) row * numFieldBins; }
    const float* transportedRow (int row) const noexcept { return transported.data() + (size_t) row * numFieldBins; }

    static size_t index (int m, int row, int bin) noexcept
    {
        return ((size_t) m * numFrames + (size_t) row) * numFieldBins + (size_t) bin;
    }

    std::vector<float> layers;      // L0..L4, each in [0, 1]
    std::vector<float> rawLayers;   // the layers before diffusion
    std::vector<float> keys;        // 8 rows, each positive and summing to 1
    std::vector<float> transported; // 64 rows, each at least 1e-8 and summing to 1
};

/** Grows the raw layers from travelling waves and lattice noise, then diffuses them. */
void growField (Field& field, const Parameters& parameters, const Genome& genome) noexcept;

/** Blurs one raw layer into the layers by a small cross-shaped kernel; zCoherence sets how
    much of the blur replaces each cell (25 % to 97 %).
*/
void diffuseLayer (Field& field, int m, const Parameters& parameters) noexcept;

void sculptFieldForWorld (Field& field, const Parameters& parameters, const Genome& genome) noexcept;

void buildSpectralKeys (Field& field, const Parameters& parameters, const Genome& genome) noexcept;

/** One distribution per frame between its two adjacent keys, by crossfade (mode 0) or by
    quantile transport.
*/
void buildTransportedSpectra (Field& field, const Parameters& parameters, const Genome& genome) noexcept;

/** Moves the mass of distribution a towards distribution b (256 bins each) by quantiles,
    the fraction s of the way, for frame frameIndex; mode is 1 (anchored), 2 (split) or 3
    (plain). The result in out is normalised.
*/
void transportKeys (const float* a, const float* b, float s, int mode, int frameIndex,
                    const Parameters& parameters, const Genome& genome, float* out) noexcept;

/** Every stage of the field in order. */
void buildField (Field& field, const Parameters& parameters, const Genome& genome) noexcept;

} // namespace ORVANE::Generators::aion
