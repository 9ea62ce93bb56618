/*
 * Draws each white sample from the upper 32 of the generator's 48 state bits, and filters it when
 * pink is asked for.
 */
#include "NoiseGenerator.h"

void NoiseGenerator::renderSample (float& out, bool pink) noexcept
{
    state = (state * 25214903917ull + 11ull) & stateMask;
    float x = (float) (uint32_t) (state >> 16) * (1.0f / 4294967296.0f);
    // The largest integers round up to 2^32 as a float, which would give exactly 1.0; the limit
    // keeps x below that.
    x = x < 0.9999999f ? x : 0.9999999f;
    const float white = 2.0f * x - 1.0f;

    if (! pink)
    {
        out = white;
        return;
    }

    b0 = 0.99886f * b0 + 0.0555179f * white;
    b1 = 0.99332f * b1 + 0.0750759f * white;
    b2 = 0.969f * b2 + 0.153852f * white;
    b3 = 0.8665f * b3 + 0.3104856f * white;
    b4 = 0.55f * b4 + 0.5329522f * white;
    b5 = 0.7616f * b5 - 0.016898f * white;
    const float pinkSum = b0 + b1 + b2 + b3 + b4 + b5 + 0.5362f * white;

    out = (pinkSum - dc) * 0.11f;
    dc = 0.00029999018f * pinkSum + 0.9997f * dc;
}
