/*
 * Turns an LFO's phase and output into the paths and marker position that one paint draws. Fixed
 * shapes come from their formulas alone, while the two random shapes draw levels from a ring that
 * updateRandomHistory fills as the trace's cycle counter moves. setShapeAndPolarity has to run
 * before those updates when the settings change, or levels of the old setting stay among the
 * slices. buildDisplayPaths only reads the history, so painting again without an update gives the
 * same picture.
 */
#include "LfoDisplayModel.h"

#include "Processor/Modulation/LfoBank.h"

#include <cmath>

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr int curveSteps = 240;

/** The index of the last step of the curve strictly before a phase (0 at or below 0). */
int curveStepBefore (float phase) noexcept
{
    // Written as a negation so that a NaN phase also returns 0 instead of reaching the cast to
    // int.
    if (! (phase > 0.0f))
        return 0;

    auto step = juce::jlimit (0, curveSteps, (int) (phase * (float) curveSteps));

    // The product can round to either side of a step, and a phase exactly on a step must give the
    // one before it: 0.5 gives 120 at first, but 120 / 240 is not below 0.5, so the result is 119.
    while (step > 0 && (float) step / (float) curveSteps >= phase)
        --step;

    while (step < curveSteps && (float) (step + 1) / (float) curveSteps < phase)
        ++step;

    return step;
}
} // namespace

float lfoPlayedCornerBefore (int shape, float phase) noexcept
{
    if (shape == 0 || shape == 1)
        return (float) curveStepBefore (phase) / (float) curveSteps;

    // The square and the triangle have one inner corner. At exactly 0.5 the result is 0, in step
    // with buildDisplayPaths, which adds that corner only past 0.5.
    if (shape == 2 || shape == 3)
        return phase > 0.5f ? 0.5f : 0.0f;

    return 0.0f;
}

float wrapUnitPhase (float phase) noexcept
{
    if (! std::isfinite (phase))
        return 0.0f;

    // Keeps the end of a cycle at the right edge; fmod would turn 1 into 0 and send the curve's
    // last point back to the left. A phase of 2 does fold to 0.
    if (phase >= 1.0f && phase < 1.000001f)
        return 1.0f;

    auto r = std::fmod (phase, 1.0f);

    if (r < 0.0f)
        r += 1.0f;

    return r < 0.0f ? 0.0f : juce::jmin (r, 1.0f);
}

float evaluateLfoShape (int shape, float phase, bool bipolar) noexcept
{
    const auto p = wrapUnitPhase (phase);
    float b = 0.0f;

    // The shapes are computed as bipolar first: at phase 0.25 the sine gives 1, the saw -0.5, the
    // square 1 and the triangle 0. Phase 0.5 already belongs to the square's low half. An index
    // without a case leaves b at 0.
    switch (shape)
    {
        case 0: b = std::sin (twoPi * p); break;
        case 1: b = 2.0f * p - 1.0f; break;
        case 2: b = p < 0.5f ? 1.0f : -1.0f; break;
        case 3: b = 1.0f - 4.0f * std::abs (p - 0.5f); break;
        default: break;
    }

    if (bipolar)
        return juce::jlimit (-1.0f, 1.0f, b);

    const auto unipolar = shape == 1 ? p : (shape == 3 ? (b + 1.0f) * 0.5f : 0.5f * b + 0.5f);
    return juce::jlimit (0.0f, 1.0f, unipolar);
}

float clampLfoValue (float value, bool bipolar) noexcept
{
    if (! std::isfinite (value))
        return 0.0f;

    return juce::jlimit (bipolar ? -1.0f : 0.0f, 1.0f, value);
}

float lfoValueToY (juce::Rectangle<float> area, float value, bool bipolar) noexcept
{
    const auto v = std::isfinite (value) ? value : 0.0f;

    // In an area from y 0 to 100, a bipolar 0.5 gives 100 - 1.5 * 0.5 * 100 = 25, while a unipolar
    // 0.5 gives 50.
    if (bipolar)
        return area.getBottom() - (juce::jlimit (-1.0f, 1.0f, v) + 1.0f) * 0.5f * area.getHeight();

    return area.getBottom() - juce::jlimit (0.0f, 1.0f, v) * area.getHeight();
}

void plotLfoPoint (juce::Path& path, juce::Rectangle<float> area, bool bipolar, float phase, float value, bool start)
{
    const juce::Point<float> point { area.getX() + wrapUnitPhase (phase) * area.getWidth(), lfoValueToY (area, value, bipolar) };

    if (start)
        path.startNewSubPath (point);
    else
        path.lineTo (point);
}

//==============================================================================
void LfoCycleHistory::reset() noexcept
{
    clearCurrentCycle();
    archivedCycles.fill (LfoHistoryCycle {});
    archiveWriteIndex = 0;
    currentCycleNumber = 0;
    historyStarted = false;
    lastRandomValue = 0.0f;
}

void LfoCycleHistory::setShapeAndPolarity (int shape, bool bipolar) noexcept
{
    if (shape == historyShape && bipolar == historyBipolar)
        return;

    historyShape = shape;
    historyBipolar = bipolar;
    reset();
}

void LfoCycleHistory::clearCurrentCycle() noexcept
{
    currentBins.fill (LfoHistoryBin {});
    currentFilled = 0;
}

void LfoCycleHistory::recordCurrentSample (float phase, float value, bool bipolar) noexcept
{
    // A phase of 1 would give bin 256; the limit puts it in the last one, 255.
    auto& bin = currentBins[(size_t) juce::jlimit (0, numBins - 1, (int) std::floor (phase * (float) numBins))];

    if (! bin.filled)
    {
        bin.filled = true;
        ++currentFilled;
    }

    bin.value = clampLfoValue (value, bipolar);
    bin.cycleNumber = 0;
}

void LfoCycleHistory::archiveCurrentCycle (float value) noexcept
{
    auto& slot = archivedCycles[(size_t) archiveWriteIndex];
    slot.bins = currentBins;
    slot.filledCount = currentFilled;
    slot.cycleNumber = currentCycleNumber;
    slot.value = value;
    slot.valid = true;
    // The index now points at the slot to be overwritten next, which is the oldest once all seven
    // are in use. Both readers of the ring rely on this for their order.
    archiveWriteIndex = (archiveWriteIndex + 1) % numArchived;
}

void LfoCycleHistory::updateRandomHistory (const LfoScopeTrace* trace, int shape, bool bipolar, float phase, float value) noexcept
{
    if (shape != 4 && shape != 5)
        return;

    const auto p = wrapUnitPhase (phase);
    const auto v = clampLfoValue (value, bipolar);

    // The cycle that ends is drawn at the level it held, the value seen before this update: for
    // S&H this update's value already belongs to the next cycle.
    const auto heldBefore = lastRandomValue;
    lastRandomValue = v;

    if (trace != nullptr)
    {
        const int n = trace->changeCount.load (std::memory_order_acquire);

        if (! historyStarted)
        {
            historyStarted = true;
            currentCycleNumber = n;
            clearCurrentCycle();
        }
        else if (n != currentCycleNumber)
        {
            // One slice is archived even when the counter moved by several between two updates,
            // because only the last held level is known here. With 0.3 held and -0.6 arriving on a
            // new count, the slice gets 0.3.
            if (currentFilled > 0)
                archiveCurrentCycle (heldBefore);

            clearCurrentCycle();
            currentCycleNumber = n;
        }

        LfoScopeTrace::BucketValue bucket;

        for (int k = 0; k < numBins; ++k)
        {
            if (! trace->readBucket (k, bucket) || bucket.changeCount != n)
                continue;

            auto& bin = currentBins[(size_t) k];

            if (! bin.filled)
            {
                bin.filled = true;
                ++currentFilled;
            }

            bin.value = clampLfoValue (bucket.value, bipolar);
            bin.cycleNumber = bucket.changeCount;
        }
    }
    else if (! historyStarted)
    {
        historyStarted = true;
        currentCycleNumber = 0;
        clearCurrentCycle();
    }

    // Runs last, so the published value wins over the trace in the bin at this phase, and at least
    // one bin is filled even when no bucket matched.
    recordCurrentSample (p, v, bipolar);
}

std::vector<LfoHistoryCycle> LfoCycleHistory::collectHistoryCycles (float currentValue) const
{
    std::vector<LfoHistoryCycle> cycles;
    cycles.reserve (numArchived + 1);

    for (int i = 0; i < numArchived; ++i)
        if (const auto& cycle = archivedCycles[(size_t) ((archiveWriteIndex + i) % numArchived)]; cycle.valid)
            cycles.push_back (cycle);

    auto& current = cycles.emplace_back();
    current.bins = currentBins;
    current.filledCount = currentFilled;
    current.cycleNumber = currentCycleNumber;
    current.value = currentValue;
    current.valid = true;

    // Seven archived cycles and the current one make eight, so the two oldest go.
    if (cycles.size() > (size_t) maxShown)
        cycles.erase (cycles.begin(), cycles.end() - maxShown);

    return cycles;
}

LfoDisplayPaths LfoCycleHistory::buildDisplayPaths (juce::Rectangle<float> area, int shape, bool bipolar, bool envelope, float phase,
                                                    float value, float playedFrom) const
{
    LfoDisplayPaths paths;
    const auto a = wrapUnitPhase (phase);
    const auto d = clampLfoValue (value, bipolar);
    paths.zeroLineY = lfoValueToY (area, 0.0f, bipolar);

    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
    {
        paths.markerX = area.getCentreX();
        paths.markerY = area.getCentreY();
        paths.markerValue = d;
        return paths;
    }

    if (shape == 4 || shape == 5)
    {
        // Only the levels are drawn: gather them newest first without copying the bins.
        std::array<float, maxShown> levels {};
        int count = 0;
        levels[(size_t) count++] = d;

        // Steps backwards from the slot written last. Adding numArchived keeps the index from
        // going negative: with the write index at 0, i = 1 gives slot 6.
        for (int i = 1; i <= numArchived && count < maxShown; ++i)
            if (const auto& cycle = archivedCycles[(size_t) ((archiveWriteIndex - i + numArchived) % numArchived)]; cycle.valid)
                levels[(size_t) count++] = cycle.value;

        paths.slicesActive = true;
        // The current level is already in, so count is at least 1. An area 240 wide holds one
        // slice of 240 at first and six of 40 once enough cycles are archived.
        paths.sliceWidth = area.getWidth() / (float) count;
        paths.sliceX = area.getX();
        float previousLevel = 0.0f;

        for (int m = 0; m < count; ++m)
        {
            const auto x = area.getX() + (float) m * paths.sliceWidth;
            const auto level = lfoValueToY (area, clampLfoValue (levels[(size_t) m], bipolar), bipolar);

            if (m == 0)
                paths.curve.startNewSubPath (x, level);
            else
            {
                // The path reaches the slice's left edge at the old level; from there shape 4
                // jumps to the new one and shape 5 slopes to it over the first quarter of the
                // slice.
                paths.curve.lineTo (x, previousLevel);
                paths.curve.lineTo (shape == 4 ? x : x + 0.25f * paths.sliceWidth, level);
            }

            paths.curve.lineTo (x + paths.sliceWidth, level);
            previousLevel = level;
        }

        const auto yd = lfoValueToY (area, d, bipolar);
        const auto playedX = area.getX() + a * paths.sliceWidth;
        paths.played.startNewSubPath (area.getX(), yd);
        paths.played.lineTo (playedX, yd);

        if (shape == 5 && a < 0.995f)
        {
            paths.remainder.startNewSubPath (playedX, yd);
            paths.remainder.lineTo (area.getX() + paths.sliceWidth, yd);
        }

        paths.markerValue = d;
        paths.markerX = playedX;
        paths.markerY = yd;
        return paths;
    }

    const auto point = [&] (juce::Path& path, float p, bool start) { plotLfoPoint (path, area, bipolar, p, evaluateLfoShape (shape, p, bipolar), start); };

    if (shape == 2)
    {
        // Phase 0.5 evaluates as low, so the falling edge needs both levels plotted at the same x;
        // the point helper above would lose its top corner.
        const auto high = evaluateLfoShape (2, 0.0f, bipolar), low = evaluateLfoShape (2, 0.5f, bipolar);
        plotLfoPoint (paths.curve, area, bipolar, 0.0f, high, true);
        plotLfoPoint (paths.curve, area, bipolar, 0.5f, high, false);
        plotLfoPoint (paths.curve, area, bipolar, 0.5f, low, false);
        plotLfoPoint (paths.curve, area, bipolar, 1.0f, low, false);

        plotLfoPoint (paths.played, area, bipolar, 0.0f, high, true);

        if (a > 0.5f)
        {
            plotLfoPoint (paths.played, area, bipolar, 0.5f, high, false);
            plotLfoPoint (paths.played, area, bipolar, 0.5f, low, false);
            plotLfoPoint (paths.played, area, bipolar, a, low, false);
        }
        else
            plotLfoPoint (paths.played, area, bipolar, a, high, false);
    }
    else if (shape == 3)
    {
        point (paths.curve, 0.0f, true);
        point (paths.curve, 0.5f, false);
        point (paths.curve, 1.0f, false);

        point (paths.played, 0.0f, true);

        if (a > 0.5f)
            point (paths.played, 0.5f, false);

        point (paths.played, a, false);
    }
    else
    {
        for (int i = 0; i <= curveSteps; ++i)
            point (paths.curve, (float) i / (float) curveSteps, i == 0);

        // The played part runs through the curve's own points, so that the part before the
        // phase looks the same from frame to frame, and ends at the phase.
        const auto first = curveStepBefore (juce::jmin (playedFrom, a));
        point (paths.played, (float) first / (float) curveSteps, true);

        for (int i = first + 1; (float) i / (float) curveSteps < a; ++i)
            point (paths.played, (float) i / (float) curveSteps, false);

        point (paths.played, a, false);
    }

    // An envelope that has completed its cycle shows its marker back at the start, though at phase
    // 1 the played part still covers the whole curve. The marker's height comes from the formula,
    // not from the value passed in.
    const auto displayPhase = envelope && std::isfinite (phase) && phase >= 1.0f ? 0.0f : a;
    paths.markerValue = evaluateLfoShape (shape, displayPhase, bipolar);
    paths.markerX = area.getX() + wrapUnitPhase (displayPhase) * area.getWidth();
    paths.markerY = lfoValueToY (area, paths.markerValue, bipolar);
    return paths;
}
