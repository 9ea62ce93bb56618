#include "../../tests/Voice/AliasingMeasurement.h"
#include "Wavetables/WavetableSet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

/*  The aliasing sweep: one sustained note per MIDI note 36 to 108 at 44.1, 48 and 96 kHz,
    played by one unison copy of a wavetable oscillator on the "Basic Shapes" saw frame with
    each wavetable quality, and by the PolyBLEP saw for comparison. For each rate and source it
    prints the worst and the median note of the strongest non-harmonic line and of the total
    non-harmonic energy, both in dB relative to the fundamental (see AliasingMeasurement.h).

    Usage: orvane_aliasing_sweep [--notes]   (--notes also prints every note)
*/
namespace
{
struct Source
{
    const char* name;
    int interpolation;      // -1: the PolyBLEP saw
};

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
} // namespace

int main (int argc, char** argv)
{
    const bool everyNote = argc > 1 && std::strcmp (argv[1], "--notes") == 0;

    WavetableSet shapes;
    shapes.initBasicShapes();
    const float sawPosition = 1.0f / 3.0f;     // frame 1 of the four

    size_t levelSamples = 0;

    for (const auto& level : shapes.mipLevels)
        levelSamples += (size_t) level.length;

    std::printf ("Mip levels: %zu samples per frame (the frame itself: %d)\n\n", levelSamples, WavetableSet::frameSize);

    const Source sources[] = { { "PolyBLEP saw", -1 }, { "Linear (Fast)", 0 }, { "Cubic (High Fidelity)", 1 } };
    std::printf ("%-8s %-24s %28s %28s\n", "rate", "source", "strongest line: worst, median", "total: worst, median");

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto& source : sources)
        {
            std::vector<double> lines, totals;
            double worstLine = -1.0e9, worstTotal = -1.0e9;
            int worstLineNote = 0, worstTotalNote = 0;

            for (int note = 36; note <= 108; ++note)
            {
                const auto f0 = (float) orvane::test::noteHz (note);
                const auto signal = source.interpolation < 0
                                        ? orvane::test::renderPolyBlepSaw (f0, rate)
                                        : orvane::test::renderTableNote (shapes, sawPosition, f0, source.interpolation, rate);
                const auto m = orvane::test::measureAliasing (signal, rate, f0);
                lines.push_back (m.strongestLineDb);
                totals.push_back (m.totalDb);

                if (m.strongestLineDb > worstLine)
                {
                    worstLine = m.strongestLineDb;
                    worstLineNote = note;
                }

                if (m.totalDb > worstTotal)
                {
                    worstTotal = m.totalDb;
                    worstTotalNote = note;
                }

                if (everyNote)
                    std::printf ("    %6.0f %-24s note %3d  line %7.1f  total %7.1f\n", rate, source.name, note,
                                 m.strongestLineDb, m.totalDb);
            }

            std::printf ("%-8.0f %-24s %8.1f (note %3d) %7.1f  %8.1f (note %3d) %7.1f\n", rate, source.name, worstLine,
                         worstLineNote, median (lines), worstTotal, worstTotalNote, median (totals));
        }
    }

    return 0;
}
