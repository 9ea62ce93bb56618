#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

struct LfoScopeTrace;

/*  The geometry of an LFO display: one cycle of a fixed shape with the played part and the
    play-head marker, and for the two random shapes (S&H, S&G), which have no fixed curve, a
    short history of recent cycles drawn as slices, newest on the left. The fixed shapes use
    the formulas of the processor's LFOs, so the picture is what the LFO outputs. Shapes are
    the index of an LFO's SHAPE choice: 0 sine, 1 saw, 2 square, 3 triangle, 4 S&H, 5 S&G.
    Message thread only.
*/

/** A phase folded into 0..1; a completed cycle (1 up to just above it) stays at 1, a non-finite
    phase gives 0.
*/
float wrapUnitPhase (float phase) noexcept;

/** The LFO's output at a phase: -1..1 when bipolar, 0..1 when unipolar. */
float evaluateLfoShape (int shape, float phase, bool bipolar) noexcept;

/** A value held in the LFO's range; a non-finite value gives 0. */
float clampLfoValue (float value, bool bipolar) noexcept;

/** The height of a value in an area: bipolar 0 on the middle line, unipolar 0 on the bottom. */
float lfoValueToY (juce::Rectangle<float> area, float value, bool bipolar) noexcept;

/** Adds (phase, value) to the path, as a new sub-path when start is true. */
void plotLfoPoint (juce::Path& path, juce::Rectangle<float> area, bool bipolar, float phase, float value, bool start);

/** The phase of the played part's last corner before a phase (0 at or below 0): the played part
    of a fixed shape runs through the corners of its curve and ends at the phase, so up to that
    corner it stays the same while the phase moves on within the cycle.
*/
float lfoPlayedCornerBefore (int shape, float phase) noexcept;

struct LfoHistoryBin
{
    float value = 0.0f;
    bool filled = false;
    int cycleNumber = 0;
};

struct LfoHistoryCycle
{
    std::array<LfoHistoryBin, 256> bins {};
    int filledCount = 0;
    int cycleNumber = 0;
    float value = 0.0f;   // the level the cycle is drawn at
    bool valid = false;
};

/** What one paint draws. */
struct LfoDisplayPaths
{
    juce::Path curve, played, remainder;
    float markerX = 0.0f, markerY = 0.0f, markerValue = 0.0f, zeroLineY = 0.0f;
    bool slicesActive = false;
    float sliceX = 0.0f, sliceWidth = 0.0f;
};

/*  The recent cycles of a random LFO, kept in fixed arrays: the cycle being recorded and a ring
    of seven archived ones. A cycle ends when the trace's cycle counter moves (the LFO wrapped, or
    its shape, polarity or envelope setting changed); it is archived with the value held before
    that update, so each slice shows the level its own cycle played. An update allocates nothing.
*/
class LfoCycleHistory
{
public:
    static constexpr int numBins = 256;
    static constexpr int numArchived = 7;
    static constexpr int maxShown = 6;

    /** Starts afresh when the shape or the polarity differs from the history's. */
    void setShapeAndPolarity (int shape, bool bipolar) noexcept;

    /** For shapes 4 and 5 only: notes the published phase and value and reads the trace's bins
        of the current cycle (null trace: nothing is read and no cycle is ever archived).
    */
    void updateRandomHistory (const LfoScopeTrace* trace, int shape, bool bipolar, float phase, float value) noexcept;

    void clearCurrentCycle() noexcept;
    void recordCurrentSample (float phase, float value, bool bipolar) noexcept;

    /** The archived cycles, oldest first, then the current one at currentValue: at most six. */
    std::vector<LfoHistoryCycle> collectHistoryCycles (float currentValue) const;

    /** The curve, played part, marker and slices of one paint. A fixed shape's played part may
        leave out what lies before playedFrom (a phase): it then starts at its last corner
        before that, for a paint clipped to the right of it.
    */
    LfoDisplayPaths buildDisplayPaths (juce::Rectangle<float> area, int shape, bool bipolar, bool envelope, float phase, float value,
                                       float playedFrom = 0.0f) const;

    const std::array<LfoHistoryBin, numBins>& getCurrentBins() const noexcept { return currentBins; }
    int getCurrentFilledCount() const noexcept { return currentFilled; }
    int getCurrentCycleNumber() const noexcept { return currentCycleNumber; }

private:
    void reset() noexcept;
    void archiveCurrentCycle (float value) noexcept;

    int historyShape = -1;
    bool historyBipolar = true;
    std::array<LfoHistoryBin, numBins> currentBins {};
    int currentFilled = 0;
    std::array<LfoHistoryCycle, numArchived> archivedCycles {};
    int archiveWriteIndex = 0;
    int currentCycleNumber = 0;
    bool historyStarted = false;
    float lastRandomValue = 0.0f;
};
