#pragma once

#include "Generators/AionParameters.h"

#include <array>
#include <cstdint>

namespace ORVANE::Generators::aion
{

/** The values a world brings to every stage: eleven preset constants c0 to c10 and the
    transport mode that transport mode 3 stands for.
*/
struct WorldPreset
{
    std::array<float, 11> c {};
    int defaultTransportMode = 1;
};

/** Everything random in a table, drawn from hashes of a seed made of the world and the
    genome variant, plus the world's preset values. Rebuilt at every table build, so a
    table is a pure function of the parameters.
*/
struct Genome
{
    int world = 0;                          // the world W, 0..8
    int genomeQuant = 0;                    // the genome variant in 24 bits
    uint32_t genomeSeed = 0;
    uint32_t worldSeed = 0;
    std::array<float, 16> genomeVector {};  // [-1, 1)
    std::array<float, 3> genomeBias {};     // [0, 1]
    std::array<float, 16> partialRatios {};
    std::array<float, 8> formantCentres {}; // in partial numbers, 14..760
    std::array<float, 8> formantWidths {};
    std::array<float, 32> genomePhases {};  // [-pi, pi]
    std::array<float, 16> binJitter {};     // [-0.38, 0.38)
    std::array<float, 16> bandGates {};     // [0.18, 1)
    std::array<float, 12> cycleWeights {};  // [0.62, 1.42)
    std::array<float, 8> traits {};         // t0..t7
    std::array<float, numPartialBins> bodyCurve {};
    WorldPreset preset;
    std::array<float, 8> worldIntensity {}; // w0..w7; each world owns one slot (world 8 four)
    float worldPhaseDepth = 0.0f;           // wA
    float worldSculptGain = 0.0f;           // wB
    float worldLowGain = 0.0f;              // wC

    float c (int index) const noexcept { return preset.c[(size_t) index]; }
    float w (int index) const noexcept { return worldIntensity[(size_t) index]; }
    float t (int index) const noexcept { return traits[(size_t) index]; }
    float g (int index) const noexcept { return genomeVector[(size_t) index]; }
    float bias (int index) const noexcept { return genomeBias[(size_t) index]; }
};

/** The genome seed, genome vector and bias, then buildGenomeTables. */
void deriveGenome (Genome& genome, const Parameters& parameters) noexcept;

/** The world seed and every table drawn from it. */
void buildGenomeTables (Genome& genome) noexcept;

/** The world preset row and the world's intensities. */
void applyWorldPreset (Genome& genome) noexcept;

/** The whole genome stage of a table build: deriveGenome, then applyWorldPreset. */
void prepareGenome (Genome& genome, const Parameters& parameters) noexcept;

} // namespace ORVANE::Generators::aion
