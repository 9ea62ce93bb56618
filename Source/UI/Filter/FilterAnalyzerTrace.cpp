/*
 * Smooths each incoming spectrum into per-band levels and, at a fixed count of spectra, saves the
 * levels as they stood before the new one into a newest-first history.
 */
#include "FilterAnalyzerTrace.h"

#include <algorithm>
#include <cmath>

bool FilterAnalyzerTrace::take (const ORVANE::Visualization::AnalyzerSpectrum& spectrum) noexcept
{
    bool historyChanged = false;

    if (dataTaken && ++spectraSincePush >= spectraPerHistoryEntry)
    {
        // Shifts entries one slot older, from the back because the ranges overlap; a full history
        // drops its oldest.
        std::copy_backward (history.begin(), history.begin() + std::min (historyCount, historyDepth - 1),
                            history.begin() + std::min (historyCount, historyDepth - 1) + 1);
        history[0] = levels;
        spectraSincePush = 0;
        historyCount = std::min (historyCount + 1, historyDepth);
        historyChanged = true;
    }

    for (int band = 0; band < numBands; ++band)
    {
        const auto raw = spectrum.bandLevelDb[(size_t) band];
        // A NaN let through would stay in the smoothed level for good.
        const auto target = std::isfinite (raw) ? juce::jlimit (floorDb, 0.0f, raw) : floorDb;
        auto& level = levels[(size_t) band];

        // The first spectrum is taken unsmoothed.
        if (! dataTaken || std::abs (level - target) <= snapDb)
            level = target;
        else
            level += (target - level) * (target > level ? riseFactor : fallFactor);
    }

    dataTaken = true;
    return historyChanged;
}

void FilterAnalyzerTrace::clear() noexcept
{
    levels.fill (floorDb);

    for (auto& entry : history)
        entry.fill (floorDb);

    spectraSincePush = 0;
    historyCount = 0;
    dataTaken = false;
}
