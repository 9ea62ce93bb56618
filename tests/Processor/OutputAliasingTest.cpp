#include "HeldNoteAliasing.h"

#include <gtest/gtest.h>

using orvane::test::HeldNote;
using orvane::test::measureHeldNote;

/*  Oversampling never adds aliasing, measured at the processor's output (HeldNoteAliasing.h):
    an oversampled voice reads only the harmonics its output rate holds, so what reaches its
    filters after the down-sampling is what a voice at 1x plays, and every note measures at
    least as clean at 2x and 4x as at 1x, line and energy (to within half a dB, the spread of the line measure between renders). The
    notes: the bottom and the top of the keyboard and one between, on the default table
    between its saw and its square, where the oscillator plays the most harmonics the filters'
    saturation can fold back.
*/
TEST (OutputAliasing, OversamplingNeverAddsAliasing)
{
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
            EXPECT_LE (m.strongestLineDb, once.strongestLineDb + 0.5);
            EXPECT_LE (m.shareDb, once.shareDb + 0.5);
        }
    }
}
