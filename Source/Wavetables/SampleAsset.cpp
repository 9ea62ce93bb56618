/*
 * Fills an asset's onset list from its buffer, holding the ready flag false meanwhile.
 */
#include "SampleAsset.h"

#include "SampleTransientMarkers.h"

namespace ORVANE::Sampling
{

void SampleAsset::detectOnsets()
{
    onsets.clear();
    onsetsReady = false;
    onsets = findTransientMarkers (buffer);
    onsetsReady = true;
}

} // namespace ORVANE::Sampling
