#pragma once

#include "Voice/Filters/AdvancedFilterAnalyzer.h"

#include <array>

/*  What the filter graph draws of the analyzer: the newest spectrum smoothed (quick to rise,
    slow to fall, so peaks read and the trace does not flicker), and a short history of older
    smoothed traces, one kept for every third spectrum. Message thread.
*/
class FilterAnalyzerTrace
{
public:
    static constexpr int numBands = ORVANE::Visualization::AnalyzerSpectrum::numBands;
    static constexpr int historyDepth = 4;
    static constexpr int spectraPerHistoryEntry = 3;
    static constexpr float floorDb = -90.0f;
    static constexpr float riseFactor = 0.46f;
    static constexpr float fallFactor = 0.085f;
    static constexpr float snapDb = 0.035f;

    using Levels = std::array<float, numBands>;

    FilterAnalyzerTrace() noexcept { clear(); }

    /** Takes one spectrum into the trace: every third one first pushes the current trace onto
        the history. True when the history changed.
    */
    bool take (const ORVANE::Visualization::AnalyzerSpectrum& spectrum) noexcept;

    /** Back to no data: every level and history entry at the floor, no history. */
    void clear() noexcept;

    bool hasData() const noexcept { return dataTaken; }
    const Levels& getLevels() const noexcept { return levels; }

    /** Valid history entries, 0..4; entry 0 is the newest. */
    int getHistoryCount() const noexcept { return historyCount; }
    const Levels& getHistory (int entry) const noexcept { return history[(size_t) juce::jlimit (0, historyDepth - 1, entry)]; }

private:
    Levels levels {};
    std::array<Levels, historyDepth> history {};
    int spectraSincePush = 0;
    int historyCount = 0;
    bool dataTaken = false;
};
