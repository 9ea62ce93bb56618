#pragma once

#include "UI/Filter/FilterResponseWorker.h"

#include <memory>
#include <vector>

/*  What the voices play for a set of filter settings, measured from audio: quiet sines rendered
    through a filter pair set up as a voice sets up its own.
*/
namespace orvane::test
{
constexpr float sineAmplitude = 1.0e-5f; // -100 dBFS: every saturator runs at its slope at rest
constexpr double settleSeconds = 0.6;
constexpr double measureSeconds = 0.5;


double toDb (double gain);

/** A gain in dB within the curves' range (-60..+24). */
double toCurveDb (double gain);

/** A filter pair set up as a voice runs it for the request's settings. */
std::unique_ptr<ORVANEFilters::FilterSlotPair> makeVoicePair (const ResponseRequest& r);

/** Renders the sum of quiet sines at the given frequencies through a freshly prepared pair
    with the request's settings, as a voice runs its pair, and returns each sine's gain
    through it, measured by a Blackman-Harris windowed correlation after the pair has settled.
*/
std::vector<double> measurePairGains (const ResponseRequest& r, const std::vector<double>& frequencies);

} // namespace orvane::test
