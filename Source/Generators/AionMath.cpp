/*
 * Supplies the log-spaced column lookup and the level measures of a frame; the crest factor is
 * built from the other two measures.
 */
#include "Generators/AionMath.h"

#include <array>

namespace ORVANE::Generators::aion
{

int logBin (int k) noexcept
{
    static constexpr int numPartials = 1024;

    // Filled once on the first call. Partial 1 lands in column 25 (255 / 10.0014 = 25.5, just
    // under) and partial 1024 in column 255.
    static const auto table = []
    {
        std::array<int, numPartials + 1> bins {};
        const auto top = std::log2 (1025.0f);

        for (int partial = 0; partial <= numPartials; ++partial)
            bins[(size_t) partial] = std::clamp ((int) std::lround (std::log2 ((float) partial + 1.0f) / top * 255.0f), 0, 255);

        return bins;
    }();

    return table[(size_t) std::clamp (k, 0, numPartials)];
}

float frameRms (const float* frame) noexcept
{
    auto sumOfSquares = 0.0;

    for (int n = 0; n < frameSize; ++n)
        sumOfSquares += (double) frame[n] * (double) frame[n];

    return (float) std::sqrt (sumOfSquares / (double) frameSize);
}

float framePeak (const float* frame) noexcept
{
    auto peak = 0.0f;

    for (int n = 0; n < frameSize; ++n)
        peak = std::max (peak, std::abs (frame[n]));

    return peak;
}

float frameCrestFactor (const float* frame) noexcept
{
    // The floor under the RMS makes a silent frame give 0 instead of dividing by zero.
    return framePeak (frame) / std::max (frameRms (frame), 1.0e-8f);
}

} // namespace ORVANE::Generators::aion
