#include "../../tests/Processor/HeldNoteAliasing.h"
#include "../../tests/Support/TestSandbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

/*  The aliasing sweep, measured where a musician hears it: at the processor's output. For
    every setting (rate, table, table position, oversampling, wavetable quality) it plays one
    held note per second MIDI note from 36 to 108 through processBlock with the default patch
    and oscillator 1 alone (see HeldNoteAliasing.h), and prints per setting the worst and the
    median note of the strongest non-harmonic line (dB below the fundamental) and of the
    non-harmonic energy (dB below the harmonics' energy), and whether the setting meets its
    goal: with "Cubic (High Fidelity)" no line above -80 dB at any note and the median note's
    line and energy at or below -100 dB; with "Linear (Fast)" -60 and -90 dB.

    Tables: "Basic Shapes" (the default; positions 0, 0.5 and 1 are the sine, the mix of saw
    and square and the triangle) and "Digital Aggression", whose last frame holds strong
    harmonics up to the top of the frame's band.

    Usage: orvane_aliasing_sweep [--notes] [--rate R] [--quality 0|1] [--oversampling 0|1|2]
                                 [--table T] [--position P] [--step S] [--filter TYPE]
    Each option narrows the sweep to one value; --notes also prints every note; --filter sets
    both filter slots to one type (1 "LP12", linear, leaves the sources' own aliasing).
*/
namespace
{
constexpr int brightTable = 3; // "Digital Aggression"

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct Options
{
    bool everyNote = false;
    double rate = 0.0;
    int quality = -1, oversampling = -1, table = 0, step = 2, filterType = -1;
    float position = -1.0f;
};

Options parse (int argc, char** argv)
{
    Options o;

    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";

        if (a == "--notes")
        {
            o.everyNote = true;
            continue;
        }

        if (a == "--rate")
            o.rate = std::atof (value);
        else if (a == "--quality")
            o.quality = std::atoi (value);
        else if (a == "--oversampling")
            o.oversampling = std::atoi (value);
        else if (a == "--table")
            o.table = std::atoi (value);
        else if (a == "--position")
            o.position = (float) std::atof (value);
        else if (a == "--step")
            o.step = std::max (1, std::atoi (value));
        else if (a == "--filter")
            o.filterType = std::atoi (value);
        else
        {
            std::fprintf (stderr, "unknown option %s\n", a.c_str());
            std::exit (2);
        }

        ++i;
    }

    return o;
}
} // namespace

int main (int argc, char** argv)
{
    const auto options = parse (argc, argv);

    // The processor reads and writes its settings under the home folder: a scratch one here.
    const orvane::test::TestSandbox sandbox;
    const juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;

    const char* qualityNames[] = { "Linear", "Cubic" };
    const char* oversamplingNames[] = { "1x", "2x", "4x" };
    const double ceilings[2][2] = { { -60.0, -90.0 }, { -80.0, -100.0 } }; // worst, median per quality

    std::printf ("Held notes %d..108 in steps of %d through processBlock; lines dB re fundamental, energy dB re harmonics\n",
                 36, options.step);
    std::printf ("%-6s %-20s %4s %3s %-6s %26s %26s  %s\n", "rate", "table", "pos", "os", "qual",
                 "line: worst (note), median", "energy: worst (note), med", "goal");

    int failures = 0;

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        if (options.rate > 0.0 && rate != options.rate)
            continue;

        for (const int table : { 1, brightTable })
        {
            if (options.table > 0 && table != options.table)
                continue;

            const auto tableName = processor.getWavetables().registry.findWavetableEntry (table).displayName;

            for (const float position : { 0.0f, 0.5f, 1.0f })
            {
                if (options.position >= 0.0f && position != options.position)
                    continue;

                for (const int oversampling : { 0, 1, 2 })
                {
                    if (options.oversampling >= 0 && oversampling != options.oversampling)
                        continue;

                    for (const int quality : { 0, 1 })
                    {
                        if (options.quality >= 0 && quality != options.quality)
                            continue;

                        std::vector<double> lines, shares;
                        double worstLine = -1.0e9, worstShare = -1.0e9;
                        int worstLineNote = 0, worstShareNote = 0;

                        for (int note = 36; note <= 108; note += options.step)
                        {
                            const orvane::test::HeldNote held { table, position, oversampling, quality, rate, note,
                                                                options.filterType };
                            const auto m = orvane::test::measureHeldNote (processor, held);
                            lines.push_back (m.strongestLineDb);
                            shares.push_back (m.shareDb);

                            if (m.strongestLineDb > worstLine)
                            {
                                worstLine = m.strongestLineDb;
                                worstLineNote = note;
                            }

                            if (m.shareDb > worstShare)
                            {
                                worstShare = m.shareDb;
                                worstShareNote = note;
                            }

                            if (options.everyNote)
                                std::printf ("    note %3d  line %7.1f at %7.0f Hz  energy %7.1f\n", note, m.strongestLineDb,
                                             m.strongestLineHz, m.shareDb);
                        }

                        const double medianLine = median (lines), medianShare = median (shares);
                        const auto& ceiling = ceilings[quality];
                        const bool met = worstLine <= ceiling[0] && medianLine <= ceiling[1] && medianShare <= ceiling[1];
                        failures += met ? 0 : 1;

                        std::printf ("%-6.0f %-20s %4.1f %3s %-6s %8.1f (%3d) %8.1f      %8.1f (%3d) %8.1f   %s\n", rate,
                                     tableName.toRawUTF8(), position, oversamplingNames[oversampling], qualityNames[quality],
                                     worstLine, worstLineNote, medianLine, worstShare, worstShareNote, medianShare,
                                     met ? "met" : "MISSED");
                        std::fflush (stdout);
                    }
                }
            }
        }
    }

    std::printf ("%d setting(s) missed the goal\n", failures);
    return 0;
}
