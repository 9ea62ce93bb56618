#pragma once

#include "FX/OrvaneEQ/OrvaneEQ.h"
#include "FX/OrvaneEQ/OrvaneEQTelemetry.h"

#include <complex>

namespace Rorizoroz
{
/*  The exact frequency response of an ORVANE EQ's biquad cascades, for the EQ panel's graph:
    the curve a running module publishes in its band snapshots, and the curve its parameters
    ask for (buildTargetSnapshot designs that snapshot the way the module would). Pure
    functions on values; nothing allocates, any thread.
*/

/** Which of a band's two filter sets to evaluate: the one the module runs (or fades to) and
    the one it fades away from while a crossfade runs.
*/
enum class OrvaneEQFilterSet
{
    target,
    previous
};

/** The module's own band design (the same function the audio thread calls), in the form that
    fills `out` and reports success; on failure `out` is left untouched.
*/
inline bool designBandBiquad (int type, double sampleRate, double frequencyHz, double q, double gainDb,
                              ORVANE::DSP::BiquadCoefficients& out) noexcept
{
    if (const auto designed = ORVANE::DSP::computeBiquadCoefficients (type, sampleRate, frequencyHz, q, gainDb))
    {
        out = *designed;
        return true;
    }

    return false;
}

/** One stage's complex response at a frequency (Hz); frequencies above half the rate are taken
    at half the rate. An invalid stage, rate or frequency is transparent (1); a vanishing
    denominator or a non-finite quotient gives 0.
*/
std::complex<double> evaluateBiquadResponse (const ORVANE::DSP::BiquadCoefficients& coefficients, double sampleRate,
                                             double frequencyHz) noexcept;

/** The product of every enabled band's stages of one filter set, at the snapshot's rate. */
std::complex<double> evaluateChannelResponse (const ORVANE::DSP::OrvaneEQAnalyzerSnapshot& snapshot, double frequencyHz,
                                              OrvaneEQFilterSet set) noexcept;

/** The snapshot's magnitude in dB at a frequency: the target set, mixed as complex values with
    the previous set by the crossfade's progress while one runs, times the output gain; never
    below floorDb (also for a non-finite or zero magnitude).
*/
double evaluateSnapshotResponseDb (const ORVANE::DSP::OrvaneEQAnalyzerSnapshot& snapshot, double frequencyHz,
                                   double floorDb) noexcept;

/** The snapshot a module would run for these settings at this rate (48000 when the rate is not
    finite and above 0), without dynamics: values clamped as the module clamps them, types and
    slopes out of range taken from the default layout's band, frequencies limited to
    min (0.45 rate, 20000) Hz, low- and high-pass slopes as cascades of identical stages.
*/
ORVANE::DSP::OrvaneEQAnalyzerSnapshot buildTargetSnapshot (const ORVANE::DSP::OrvaneEQ::BandSettings& settings,
                                                           double sampleRate) noexcept;
} // namespace Rorizoroz
