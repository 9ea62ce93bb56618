#include "HeldNoteAliasing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using orvane::test::HeldNote;
using orvane::test::measureHeldNote;

/*  Oversampling never adds aliasing, measured at the processor's output (HeldNoteAliasing.h):
    an oversampled voice reads only the harmonics its output rate holds, so what reaches its
    filters after the down-sampling is what a voice at 1x plays, and every note measures at
    least as clean at 2x and 4x as at 1x, line and energy (to within half a dB, the spread of the line measure between renders). The
    notes: the bottom and the top of the keyboard and one between, on the default table
    between its saw and its square, where the oscillator plays the most harmonics the filters'
    saturation can fold back. Below -115 dB a note counts as clean at any oversampling: that
    deep the measure finds the rounding of the filters' float arithmetic, which moves by about
    a dB whenever that arithmetic is rearranged, not images.
*/
TEST (OutputAliasing, OversamplingNeverAddsAliasing)
{
    static constexpr double arithmeticFloorDb = -115.0;
    const auto ceilingFrom = [] (double atOnce) { return std::max (atOnce + 0.5, arithmeticFloorDb); };
    CopperWrenAudioProcessor processor;

    for (const int note : { 36, 72, 108 })
    {
        HeldNote held { 1, 0.5f, 0, 1, 48000.0, note };
        const auto once = measureHeldNote (processor, held);

        for (const int oversampling : { 1, 2 })
        {
            SCOPED_TRACE (testing::Message() << "note " << note << ", oversampling " << oversampling);
            held.oversampling = oversampling;
            const auto m = measureHeldNote (processor, held);
            EXPECT_LE (m.strongestLineDb, ceilingFrom (once.strongestLineDb));
            EXPECT_LE (m.shareDb, ceilingFrom (once.shareDb));
        }
    }
}

/*  What a musician hears stays within the ceilings of "Cubic (High Fidelity)": on the default
    table between its saw and its square, at 1x and at 4x, no note puts a line between its
    harmonics above -80 dB, and the median note's strongest line and its non-harmonic energy
    stay at or below -100 dB. Every filter model saturates, even at no drive; running them at
    twice the rate is what keeps their saturation from folding back. The notes spread over the
    keyboard and end at its top, where a note's harmonics fold soonest.
*/
TEST (OutputAliasing, HeldNotesStayWithinTheCeilingsOfTheHighFidelityQuality)
{
    CopperWrenAudioProcessor processor;

    for (const int oversampling : { 0, 2 })
    {
        std::vector<double> lines, shares;

        for (const int note : { 36, 60, 84, 96, 108 })
        {
            SCOPED_TRACE (testing::Message() << "note " << note << ", oversampling " << oversampling);
            const auto m = measureHeldNote (processor, { 1, 0.5f, oversampling, 1, 48000.0, note });
            EXPECT_LE (m.strongestLineDb, -80.0);
            lines.push_back (m.strongestLineDb);
            shares.push_back (m.shareDb);
        }

        std::nth_element (lines.begin(), lines.begin() + 2, lines.end());
        std::nth_element (shares.begin(), shares.begin() + 2, shares.end());
        EXPECT_LE (lines[2], -100.0) << "oversampling " << oversampling;
        EXPECT_LE (shares[2], -100.0) << "oversampling " << oversampling;
    }
}

/*  A bright table at the output, note by note, against the worst-note ceiling of its quality
    ("Cubic (High Fidelity)" -80 dB, "Linear (Fast)" -60 dB). "Digital Aggression" holds
    strong harmonics up to the top of its frames' band, so each note here has once shown one
    source of images: a harmonic just above the output's half, which the filters' saturation
    makes and a half-band alone lets fold back to just below it (note 58 at 48 kHz, 64 at
    44.1 kHz); the image of a harmonic just below the output's half, which the saturation mixes
    with the harmonic into a low line (102); and the input saturators' own upper harmonics,
    folding at the filters' rate (96, 106).
*/
TEST (OutputAliasing, ABrightTableStaysWithinTheCeilingOfEachQuality)
{
    constexpr int brightTable = 3;
    struct Case { float position; int quality; double rate; int note; };
    const Case cases[] = { { 1.0f, 1, 48000.0, 58 }, { 1.0f, 1, 44100.0, 64 }, { 0.5f, 1, 48000.0, 102 },
                           { 0.5f, 1, 48000.0, 96 }, { 0.5f, 0, 44100.0, 106 }, { 1.0f, 0, 48000.0, 96 } };

    CopperWrenAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "position " << c.position << ", quality " << c.quality << ", " << c.rate
                                         << " Hz, note " << c.note);
        const auto m = measureHeldNote (processor, { brightTable, c.position, 0, c.quality, c.rate, c.note });
        EXPECT_LE (m.strongestLineDb, c.quality == 1 ? -80.0 : -60.0) << m.strongestLineHz << " Hz";
    }
}
