#include "OrvaneEqSettings.h"

#include "OrvaneEqLaneTable.h"

namespace
{
constexpr int valuesPerBand = 9;
static_assert (numOeqLaneParameters == numOeqBands * valuesPerBand + 2);   // the bands, then mode and output

float tableDefault (int band, int parameter) noexcept
{
    return oeqLaneParameterSpecs[(size_t) (band * valuesPerBand + parameter)].defaultValue;
}
} // namespace

void resetOrvaneEQBandSettings (OrvaneEqLaneSnapshot& settings) noexcept
{
    settings.bands.fill (OrvaneEqBandSnapshot {});
    settings.mode = 0;
    settings.output = 0.0f;
}

OrvaneEqLaneSnapshot makeDefaultOrvaneEQBandSettings() noexcept
{
    OrvaneEqLaneSnapshot settings;
    resetOrvaneEQBandSettings (settings);

    // The table keeps type, frequency, Q and on per band first in each band's row; the other
    // band values are the same on every band and equal the band default above.
    for (int b = 0; b < numOeqBands; ++b)
    {
        auto& band = settings.bands[(size_t) b];
        band.type = (int) tableDefault (b, 0);
        band.frequency = tableDefault (b, 1);
        band.q = tableDefault (b, 2);
        band.on = tableDefault (b, 4) >= 0.5f;
    }

    return settings;
}
