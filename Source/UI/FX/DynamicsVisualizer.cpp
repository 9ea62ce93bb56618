/*
 * Handles the layout, the pointer drags and the value texts of a dynamics display. New settings
 * are made finite and partly mirrored into the telemetry. Bounds are computed lazily: a resize or
 * a change of view only marks them invalid, so ensureLayout has to run before hit testing reads
 * them. A press picks one drag target and records the starting values. Each move then updates the
 * local settings and reports them through the target's callback, with a phase that tells begin,
 * update and end apart.
 */
#include "DynamicsVisualizer.h"

#include "RorizorozFXModuleBase.h"

#include <cmath>

namespace Rorizoroz
{
namespace
{
// The two ranges do not overlap, so a clamped low crossover is always below a clamped high one.
// applyDrag uses their products as plain numbers, 60 * 800 = 48000 and 400 * 8000 = 3200000, which
// must change along with these limits.
constexpr float minLowHz = 60.0f, maxLowHz = 400.0f, minHighHz = 800.0f, maxHighHz = 8000.0f;

float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

/** Every setting finite: a non-finite one takes its default. */
DynamicsVisualizerParams makeFinite (DynamicsVisualizerParams p) noexcept
{
    const DynamicsVisualizerParams d;

    // The list pairs a pointer into the local copy with the default for that field, so writing
    // through the pointer changes the value returned. A new float setting has to be added here, or
    // it would pass unchecked.
    for (auto [value, fallback] : { std::pair { &p.drive, d.drive }, { &p.thresholdDb, d.thresholdDb }, { &p.ratio, d.ratio },
                                    { &p.amount, d.amount }, { &p.attackMs, d.attackMs }, { &p.releaseMs, d.releaseMs }, { &p.kneeDb, d.kneeDb },
                                    { &p.makeupDb, d.makeupDb }, { &p.outputDb, d.outputDb }, { &p.ceilingDb, d.ceilingDb }, { &p.mix, d.mix },
                                    { &p.sidechainHpfHz, d.sidechainHpfHz }, { &p.balance, d.balance }, { &p.lowCrossoverHz, d.lowCrossoverHz },
                                    { &p.highCrossoverHz, d.highCrossoverHz }, { &p.lowTrimDb, d.lowTrimDb }, { &p.midTrimDb, d.midTrimDb },
                                    { &p.highTrimDb, d.highTrimDb } })
        *value = finiteOr (*value, fallback);

    return p;
}

juce::String oneDecimal (float v)
{
    return juce::String (v, 1);
}

/** Six significant digits without trailing zeros: 120, 137.235. */
juce::String generalNumber (float v)
{
    return juce::String::formatted ("%.6g", (double) v);
}

juce::String frequencyNumber (float hz, bool& kilo)
{
    // From 1000 Hz the number is in kilohertz with two decimals, and from 10000 Hz with one: 1234
    // gives 1.23 and 12345 gives 12.3. The caller reads kilo to choose the unit.
    kilo = hz >= 1000.0f;

    if (kilo)
        return juce::String (hz / 1000.0f, hz >= 10000.0f ? 1 : 2);

    return generalNumber (hz);
}
} // namespace

DynamicsVisualizer::DynamicsVisualizer() = default;
DynamicsVisualizer::~DynamicsVisualizer() = default;

bool DynamicsVisualizer::isMultibandView() const noexcept
{
    // Any one of the three is enough, so turning the setting off leaves the view on while the
    // telemetry or the band layout still asks for it.
    return params.multiband || telemetry.multiband || params.bandLayout > 0;
}

void DynamicsVisualizer::setParameters (const ParameterSnapshot& snapshot)
{
    // Taken before params is replaced, because the answer depends on it. The comparison further
    // down then sees whether this call switched the view.
    const auto wasMultiband = isMultibandView();
    const auto next = makeFinite (snapshot);
    const auto changed = ! (next == params);
    params = next;
    // Mirrored at once, so that code reading the telemetry sees the new settings without waiting
    // for another record.
    telemetry.thresholdDb = params.thresholdDb;
    telemetry.ceilingDb = params.ceilingDb;
    telemetry.mode = params.mode;
    telemetry.detector = params.detector;
    telemetry.amount = params.amount;
    telemetry.mix = params.mix;

    if (isMultibandView() != wasMultiband)
        layoutValid = false;

    ++numParameterUpdates;

    // The owner syncs on every tick; a paint is asked only when something shown moved: a
    // setting, or the dimming of a display whose records stopped or came back.
    const auto stale = isStale (currentTimeMs());

    if (changed || stale != shownStale)
        repaint();

    shownStale = stale;
}

//==============================================================================
void DynamicsVisualizer::computeLayout()
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // Empty bounds make findDragTarget answer None, and the layout stays invalid so that the next
    // ensureLayout tries again.
    if (w <= 0.0f || h <= 0.0f)
    {
        outerBounds = headerBounds = graphBounds = inputMeterBounds = outputMeterBounds = footerBounds = multibandStripBounds = {};
        layoutValid = false;
        return;
    }

    const auto e = expanded, mb = isMultibandView();
    outerBounds = getLocalBounds().toFloat().reduced (e ? 3.0f : 1.0f);
    // Header, footer and meters are cut from the remaining space in turn, each capped by what is
    // left. In a small component the later ones shrink to nothing instead of going negative, and
    // the graph gets the rest.
    auto content = outerBounds.reduced (e ? 13.0f : 7.0f, e ? 10.0f : 5.0f);
    headerBounds = content.removeFromTop (juce::jmin (content.getHeight(), e ? 33.0f : 17.0f));
    footerBounds = content.removeFromBottom (juce::jmin (content.getHeight(), e ? (mb ? 38.0f : 24.0f) : (mb ? 18.0f : 12.0f)));
    // In the multiband view the strip is the footer itself. Otherwise it is empty, which makes
    // multibandCellBounds return empty cells.
    multibandStripBounds = mb ? footerBounds : juce::Rectangle<float>();

    auto body = content.reduced (e ? 7.0f : 2.0f, e ? 4.0f : 1.0f);
    const auto meterW = e ? 42.0f : 14.0f;
    inputMeterBounds = body.removeFromLeft (juce::jmin (body.getWidth(), meterW));
    outputMeterBounds = body.removeFromRight (juce::jmin (body.getWidth(), meterW));
    graphBounds = body.reduced (e ? 9.0f : 3.0f, e ? 7.0f : 2.0f);

    layoutLight = getColourScheme().isLightScheme();

    // Only the expanded view in a light skin gives up 18 pixels on the left, so the layout depends
    // on the skin and layoutLight has to be remembered with it.
    if (e && layoutLight)
        graphBounds.setLeft (juce::jmin (graphBounds.getRight(), graphBounds.getX() + 18.0f));

    layoutMultiband = mb;
    layoutValid = true;
}

void DynamicsVisualizer::ensureLayout()
{
    // A record that switches the view on its own leaves the strip of the other view cached,
    // and a switch between a dark and a light skin the graph's left edge of the other.
    if (! layoutValid || layoutMultiband != isMultibandView() || layoutLight != getColourScheme().isLightScheme())
        computeLayout();
}

void DynamicsVisualizer::resized()
{
    layoutValid = false;
}

float DynamicsVisualizer::limit (float lo, float hi, float v) noexcept
{
    // A non-finite value gives the lower bound, even positive infinity, so the positions computed
    // from it stay inside the graph.
    return std::isfinite (v) ? std::max (lo, std::min (v, hi)) : lo;
}

float DynamicsVisualizer::levelX (float db) const noexcept
{
    // The axis covers 66 dB, from -60 at the left edge to +6 at the right, which puts 0 dB at 60 /
    // 66 of the width. applyDrag turns a position back into decibels with the same numbers.
    return graphBounds.getX() + graphBounds.getWidth() * limit (0.0f, 1.0f, (db + 60.0f) / 66.0f);
}

float DynamicsVisualizer::levelY (float db) const noexcept
{
    // The same scale as levelX, measured upwards from the bottom edge.
    return graphBounds.getBottom() - graphBounds.getHeight() * limit (0.0f, 1.0f, (db + 60.0f) / 66.0f);
}

float DynamicsVisualizer::frequencyX (float hz) const noexcept
{
    // The axis is logarithmic over three decades, and 1000 is the ratio of its ends. 200 Hz lies a
    // third of the way across and 2 kHz two thirds.
    return graphBounds.getX() + graphBounds.getWidth() * std::log (limit (20.0f, 20000.0f, hz) / 20.0f) / std::log (1000.0f);
}

float DynamicsVisualizer::twoBandSplitFrequency (float lowHz, float highHz) noexcept
{
    // The geometric mean of the two crossovers, each clamped to its range first: 100 Hz and 1600
    // Hz give the square root of 160000, which is 400 Hz.
    return std::sqrt (juce::jlimit (minLowHz, maxLowHz, lowHz) * juce::jlimit (minHighHz, maxHighHz, highHz));
}

float DynamicsVisualizer::firstSplitFrequency() const noexcept
{
    // With two bands a single handle stands for both crossovers and sits at their mean.
    return params.bandLayout == 1 ? twoBandSplitFrequency (params.lowCrossoverHz, params.highCrossoverHz) : params.lowCrossoverHz;
}

float DynamicsVisualizer::firstSplitX() const noexcept
{
    const auto x = frequencyX (firstSplitFrequency());
    // The handle keeps 24 pixels from the left edge and 38 from the right. In a graph narrower
    // than 62 pixels these limits cross, a case juce::jlimit asserts against.
    return x < graphBounds.getX() + 24.0f ? graphBounds.getX() + 24.0f : juce::jmin (x, graphBounds.getRight() - 38.0f);
}

float DynamicsVisualizer::secondSplitX() const noexcept
{
    const auto x1 = firstSplitX(), x = frequencyX (params.highCrossoverHz);
    // A second split too near the first is shown 46 pixels to its right, so that their grab zones
    // of at most 12 pixels a side stay apart. A handle can thus stand away from its true
    // frequency, and applyDrag works from the pointer's travel, not from its position.
    return x < x1 + 46.0f ? x1 + 46.0f : juce::jmin (x, graphBounds.getRight() - 24.0f);
}

juce::Rectangle<float> DynamicsVisualizer::multibandCellBounds (int index) const noexcept
{
    const auto& s = multibandStripBounds;

    if (! juce::isPositiveAndBelow (index, 6) || s.isEmpty())
        return {};

    const auto side = expanded ? 18.0f : 8.0f, top = expanded ? 7.0f : 4.0f, gap = expanded ? 6.0f : 3.0f;
    // Six equal cells with five gaps between them. A compact strip 200 pixels wide leaves 200 - 16
    // - 15 = 169, or about 28 for each cell.
    const auto cellW = juce::jmax (0.0f, (juce::jmax (s.getWidth() - 2.0f * side, 0.0f) - 5.0f * gap) / 6.0f);
    return { s.getX() + side + (cellW + gap) * (float) index, s.getY() + top, cellW, juce::jmax (s.getHeight() - 2.0f * top, 0.0f) };
}

DynamicsVisualizer::DragTarget DynamicsVisualizer::findDragTarget (juce::Point<float> p) const noexcept
{
    // The first match wins, in the order strip cells, split handles, band trims, then threshold
    // and ceiling. The answer is only as fresh as the cached bounds, which is why the mouse
    // handlers call ensureLayout first.
    if (outerBounds.isEmpty())
        return DragTarget::None;

    const auto layout = params.bandLayout;
    const auto d = expanded ? 10.0f : 12.0f;

    if (dragsBands())
    {
        for (int i = 0; i < 6; ++i)
        {
            // In the compact view the cells are 3 pixels apart, so their 2 pixel margins overlap
            // and the lower index takes the shared pixel.
            if (! multibandCellBounds (i).expanded (2.0f).contains (p))
                continue;

            // Two bands have no middle trim, so cell 4 then drags the high trim and cell 5
            // nothing. A cell without a control in the current layout answers None and does not
            // fall through to the graph.
            switch (i)
            {
                case 0: return DragTarget::Balance;
                case 1: return layout >= 1 ? DragTarget::LowSplit : DragTarget::None;
                case 2: return layout == 2 ? DragTarget::HighSplit : DragTarget::None;
                case 3: return layout >= 1 ? DragTarget::LowTrim : DragTarget::None;
                case 4: return layout == 1 ? DragTarget::HighTrim : layout == 2 ? DragTarget::MidTrim : DragTarget::None;
                default: return layout == 2 ? DragTarget::HighTrim : DragTarget::None;
            }
        }
    }

    if (! graphBounds.contains (p))
        return DragTarget::None;

    if (dragsBands())
    {
        // While bands are dragged, a layout other than 1 or 2 offers no target in the graph,
        // threshold and ceiling included.
        if (layout != 1 && layout != 2)
            return DragTarget::None;

        const auto x1 = firstSplitX();
        const auto g = graphBounds;

        if (std::abs (p.x - x1) <= d)
            return DragTarget::LowSplit;

        const auto x2 = secondSplitX();

        if (layout == 2 && std::abs (p.x - x2) <= d)
            return DragTarget::HighSplit;

        const auto wide = 1.4f * d;
        // A trim is grabbed in a stripe around the middle of its band, 14 pixels to each side when
        // expanded. Only x is compared, so the height of the pointer within the graph does not
        // matter.
        const auto inColumn = [&p, wide, &g] (float left, float right) {
            return right - left > 0.0f && g.getHeight() > 0.0f && std::abs (p.x - 0.5f * (left + right)) <= wide;
        };

        if (inColumn (g.getX(), x1))
            return DragTarget::LowTrim;

        if (layout == 2)
        {
            if (inColumn (x1, x2))
                return DragTarget::MidTrim;

            if (inColumn (x2, g.getRight()))
                return DragTarget::HighTrim;
        }
        else if (inColumn (x1, g.getRight()))
        {
            return DragTarget::HighTrim;
        }
        // The threshold and ceiling stay reachable between the band handles.
    }

    const auto dx = std::abs (p.x - levelX (params.thresholdDb)), dy = std::abs (p.y - levelY (params.ceilingDb));

    // Near the crossing both lines are in reach and the closer one wins. A tie goes to the
    // threshold.
    if (dx <= d && dy <= d)
        return dx > dy ? DragTarget::Ceiling : DragTarget::Threshold;

    if (dy <= d)
        return DragTarget::Ceiling;

    return dx <= d ? DragTarget::Threshold : DragTarget::None;
}

bool DynamicsVisualizer::isStale (uint32_t nowMs) const noexcept
{
    // An unsigned difference, so the counter's wrap after 49 days changes nothing.
    return bypassed || (hasTelemetry && (uint32_t) (nowMs - lastTelemetryMs) > 500u);
}

//==============================================================================
void DynamicsVisualizer::mouseMove (const juce::MouseEvent& e)
{
    ensureLayout();

    // The arrows follow the axis that applyDrag reads for the target: x for the threshold, the
    // balance and the splits, y for the ceiling and the trims.
    switch (findDragTarget (e.position))
    {
        case DragTarget::Threshold:
        case DragTarget::Balance:
        case DragTarget::LowSplit:
        case DragTarget::HighSplit: setMouseCursor (juce::MouseCursor::LeftRightResizeCursor); break;
        case DragTarget::Ceiling:
        case DragTarget::LowTrim:
        case DragTarget::MidTrim:
        case DragTarget::HighTrim: setMouseCursor (juce::MouseCursor::UpDownResizeCursor); break;
        case DragTarget::None: setMouseCursor (juce::MouseCursor::NormalCursor); break;
    }
}

void DynamicsVisualizer::mouseExit (const juce::MouseEvent&)
{
    // A drag may leave the component, so its cursor is kept until mouseUp resets it.
    if (activeTarget == DragTarget::None)
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void DynamicsVisualizer::mouseDown (const juce::MouseEvent& e)
{
    ensureLayout();
    activeTarget = findDragTarget (e.position);

    if (activeTarget == DragTarget::None)
        return;

    dragStart = e.position;
    dragStartedInStrip = multibandStripBounds.contains (e.position);
    // Band drags are measured from this snapshot and not from the previous move, so clamping along
    // the way leaves no offset and a setParameters call in mid-drag does not shift the base. The
    // order must match the fields of dragStartValues.
    dragStartValues = { params.balance, params.lowCrossoverHz, params.highCrossoverHz, params.lowTrimDb, params.midTrimDb, params.highTrimDb };

    // Reports the current value unchanged, so that a press alone does not move a band control.
    // False means that no callback was there to take it.
    const auto begin = [] (DragCallback& callback, float value) {
        if (! callback)
            return false;

        callback (value, DragPhase::Begin);
        return true;
    };

    auto begun = false;

    switch (activeTarget)
    {
        case DragTarget::Balance: begun = begin (onBalanceDrag, params.balance); break;
        case DragTarget::LowSplit:
            if (params.bandLayout == 1)
            {
                // Both crossovers move together in two bands; nothing moves on the press.
                begin (onLowCrossoverDrag, params.lowCrossoverHz);
                begin (onHighCrossoverDrag, params.highCrossoverHz);
                // Set even when neither callback is installed, so the pair is never moved by the
                // press.
                begun = true;
            }
            else
            {
                begun = begin (onLowCrossoverDrag, params.lowCrossoverHz);
            }
            break;
        case DragTarget::HighSplit: begun = begin (onHighCrossoverDrag, params.highCrossoverHz); break;
        case DragTarget::LowTrim: begun = begin (onLowTrimDrag, params.lowTrimDb); break;
        case DragTarget::MidTrim: begun = begin (onMidTrimDrag, params.midTrimDb); break;
        case DragTarget::HighTrim: begun = begin (onHighTrimDrag, params.highTrimDb); break;
        case DragTarget::Threshold:
        case DragTarget::Ceiling:
        case DragTarget::None: break;
    }

    // The threshold and the ceiling always arrive here. They follow the pointer's position, so the
    // press itself moves the line and the Begin call already carries the new value.
    if (! begun)
        applyDrag (e.position, DragPhase::Begin);

    repaint();
}

void DynamicsVisualizer::mouseDrag (const juce::MouseEvent& e)
{
    if (activeTarget != DragTarget::None)
        applyDrag (e.position, DragPhase::Update);
}

void DynamicsVisualizer::mouseUp (const juce::MouseEvent& e)
{
    if (activeTarget == DragTarget::None)
        return;

    // The release position is applied while the target is still set. Clearing the target first
    // would drop the End call.
    applyDrag (e.position, DragPhase::End);
    activeTarget = DragTarget::None;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void DynamicsVisualizer::applyDrag (juce::Point<float> p, DragPhase phase)
{
    const auto& g = graphBounds;
    const auto send = [phase] (DragCallback& callback, float value) {
        if (callback)
            callback (value, phase);
    };

    switch (activeTarget)
    {
        case DragTarget::Threshold:
        {
            // The inverse of levelX: the middle of the graph gives 66 * 0.5 - 60 = -27 dB.
            // Positions above 0 dB are held at 0, and the minimum width of 1 avoids a division by
            // zero.
            const auto n = juce::jlimit (0.0f, 1.0f, (p.x - g.getX()) / juce::jmax (g.getWidth(), 1.0f));
            params.thresholdDb = telemetry.thresholdDb = juce::jlimit (-60.0f, 0.0f, 66.0f * n - 60.0f);
            send (onThresholdDrag, params.thresholdDb);
            break;
        }
        case DragTarget::Ceiling:
        {
            // The inverse of levelY with a narrower range. The bottom 36 / 66 of the graph, a
            // little over half, all gives -24 dB.
            const auto n = juce::jlimit (0.0f, 1.0f, (g.getBottom() - p.y) / juce::jmax (g.getHeight(), 1.0f));
            params.ceilingDb = telemetry.ceilingDb = juce::jlimit (-24.0f, 0.0f, 66.0f * n - 60.0f);
            send (onCeilingDrag, params.ceilingDb);
            break;
        }
        case DragTarget::None: break;
        case DragTarget::Balance:
        case DragTarget::LowSplit:
        case DragTarget::HighSplit:
        case DragTarget::LowTrim:
        case DragTarget::MidTrim:
        case DragTarget::HighTrim:
        {
            // The band values stay put if band dragging is switched off in the middle of a drag.
            if (! dragsBands())
                break;

            const auto dx = p.x - dragStart.x, dy = p.y - dragStart.y;
            // The travel in pixels that sweeps a split over its whole range. Drags begun in the
            // strip move it faster than those begun in the graph.
            const auto span = dragStartedInStrip ? 320.0f : 420.0f;
            const auto& start = dragStartValues;
            // Dragging up raises the trim by 0.06 dB for each pixel, so 100 pixels add 6 dB.
            const auto trim = [dy] (float startDb) { return juce::jlimit (-12.0f, 12.0f, startDb - 0.06f * dy); };

            if (activeTarget == DragTarget::Balance)
            {
                // A travel of 280 pixels covers the whole range from -1 to 1.
                params.balance = juce::jlimit (-1.0f, 1.0f, start.balance + 2.0f * dx / 280.0f);
                send (onBalanceDrag, params.balance);
            }
            else if (activeTarget == DragTarget::LowSplit && params.bandLayout == 1)
            {
                // The pair moves on a log scale of its geometric mean, keeping its ratio.
                const auto gMin = std::sqrt (48000.0f), gMax = std::sqrt (3200000.0f);
                const auto m0 = juce::jlimit (gMin, gMax, twoBandSplitFrequency (start.lowCrossoverHz, start.highCrossoverHz));
                // The starting mean becomes a position from 0 to 1 on the log scale, to which the
                // travel is added. The clamp on the next line holds it at the ends of the range.
                const auto pos = std::log (m0 / gMin) / std::log (gMax / gMin) + dx / span;
                const auto m = juce::jlimit (gMin, gMax, gMin * std::pow (gMax / gMin, juce::jlimit (0.0f, 1.0f, pos)));
                // r is the square root of high / low, so m / r and m * r have the mean m and the
                // old ratio. From 100 and 1600 Hz, r is 4, and a mean dragged to 800 Hz gives 200
                // and 3200.
                const auto r = std::sqrt (juce::jmax (juce::jlimit (minHighHz, maxHighHz, start.highCrossoverHz)
                                                          / juce::jlimit (minLowHz, maxLowHz, start.lowCrossoverHz),
                                                      1.0e-6f));
                auto low = m / r, high = m * r;

                // At a limit the ratio gives way and the mean is kept, because the other crossover
                // is recomputed from m * m. With r = 4 and m = 1700, low would be 425, so it
                // becomes 400 and high becomes 7225.
                if (low < minLowHz || low > maxLowHz)
                {
                    low = juce::jlimit (minLowHz, maxLowHz, low);
                    high = m * m / low;
                }

                // The same for the high side. As m lies between gMin and gMax, the recomputed low
                // fits its range again, and the clamps that follow only absorb rounding.
                if (high < minHighHz || high > maxHighHz)
                {
                    high = juce::jlimit (minHighHz, maxHighHz, high);
                    low = m * m / high;
                }

                params.lowCrossoverHz = juce::jlimit (minLowHz, maxLowHz, low);
                params.highCrossoverHz = juce::jlimit (minHighHz, maxHighHz, high);
                send (onLowCrossoverDrag, params.lowCrossoverHz);
                send (onHighCrossoverDrag, params.highCrossoverHz);
            }
            else if (activeTarget == DragTarget::LowSplit)
            {
                // The split moves on a log scale from 60 to 400 Hz, where the middle position is
                // about 155 Hz.
                const auto pos = std::log (juce::jlimit (minLowHz, maxLowHz, start.lowCrossoverHz) / minLowHz) / std::log (maxLowHz / minLowHz) + dx / span;
                params.lowCrossoverHz = juce::jlimit (minLowHz, maxLowHz, minLowHz * std::pow (maxLowHz / minLowHz, juce::jlimit (0.0f, 1.0f, pos)));
                send (onLowCrossoverDrag, params.lowCrossoverHz);
            }
            else if (activeTarget == DragTarget::HighSplit)
            {
                // 800 to 8000 Hz is exactly one decade, so log10 gives the position directly and
                // the power below uses 10 as its base. Other limits would need the general form
                // used for the low split.
                const auto pos = std::log10 (juce::jlimit (minHighHz, maxHighHz, start.highCrossoverHz) / minHighHz) + dx / span;
                params.highCrossoverHz = juce::jlimit (minHighHz, maxHighHz, minHighHz * std::pow (10.0f, juce::jlimit (0.0f, 1.0f, pos)));
                send (onHighCrossoverDrag, params.highCrossoverHz);
            }
            else if (activeTarget == DragTarget::LowTrim)
            {
                params.lowTrimDb = trim (start.lowTrimDb);
                send (onLowTrimDrag, params.lowTrimDb);
            }
            else if (activeTarget == DragTarget::MidTrim)
            {
                params.midTrimDb = trim (start.midTrimDb);
                send (onMidTrimDrag, params.midTrimDb);
            }
            else
            {
                params.highTrimDb = trim (start.highTrimDb);
                send (onHighTrimDrag, params.highTrimDb);
            }
            break;
        }
    }

    repaint();
}

//==============================================================================
juce::String DynamicsVisualizer::formatDecibels (float db)
{
    // Levels at or below -99 dB are shown as silence.
    return db <= -99.0f ? juce::String ("-inf dB") : oneDecimal (db) + " dB";
}

juce::String DynamicsVisualizer::formatCompactDecibels (float db)
{
    if (db <= -99.0f)
        return "-inf";

    // Values that would round to zero are written as a plain 0, so -0.04 does not show a minus
    // sign.
    return std::abs (db) < 0.05f ? juce::String ("0") : oneDecimal (db);
}

juce::String DynamicsVisualizer::formatSignedTenths (float value)
{
    // Zero carries no sign here, and neither does a value that rounds to it. Only larger positive
    // values get a plus.
    if (std::abs (value) < 0.05f)
        return "0.0";

    return (value > 0.0f ? "+" : "") + oneDecimal (value);
}

juce::String DynamicsVisualizer::formatFrequencyLabel (float hz)
{
    bool kilo = false;
    const auto number = frequencyNumber (hz, kilo);
    return number + (kilo ? " kHz" : " Hz");
}

juce::String DynamicsVisualizer::formatFrequencyShort (float hz)
{
    bool kilo = false;
    const auto number = frequencyNumber (hz, kilo);
    return number + (kilo ? "k" : "Hz");
}

juce::String DynamicsVisualizer::describeMode (int mode, int bandLayout)
{
    // A layout outside 0..2 takes the nearest label, which also keeps the index inside the table.
    const auto b = juce::jlimit (0, 2, bandLayout);
    static const char* const bands[] { " / FULL", " / 2-BAND", " / 3-BAND" };

    switch (mode)
    {
        case 0: return juce::String ("CLEAN") + bands[b];
        case 1: return juce::String ("PUNCH") + bands[b];
        case 2: return juce::String ("GLUE") + bands[b];
        // This mode has no full-band label: each layout other than two bands reads as three. The
        // next mode ignores the layout altogether.
        case 3: return b == 1 ? "UP/DN MB / 2-BAND" : "UP/DN MB / 3-BAND";
        case 4: return "LIMIT / FULL";
        default: return "UNKNOWN";
    }
}

//==============================================================================
void DynamicsVisualizer::paintHitZones (juce::Graphics& g) const
{
    const std::pair<juce::Rectangle<float>, juce::uint32> areas[] {
        { outerBounds, 0xff808080 },      { headerBounds, 0xff35e7ff },     { graphBounds, 0xff31e58f },   { inputMeterBounds, 0xffffb03a },
        { outputMeterBounds, 0xffffb03a }, { footerBounds, 0xffff3bbd },    { multibandStripBounds, 0xffa66bff },
    };

    // Areas that are empty in the current layout, such as the strip outside the multiband view,
    // are left out.
    for (const auto& [r, colour] : areas)
        if (! r.isEmpty())
        {
            g.setColour (juce::Colour (colour));
            g.drawRect (r, 1.0f);
        }

    // The same grab distances as in findDragTarget. They are repeated here, so a change there must
    // be made here too for the zones to match.
    const auto d = expanded ? 10.0f : 12.0f;
    const auto band = [&g, this] (float x, float half, juce::uint32 colour) {
        g.setColour (juce::Colour (colour).withAlpha (0.22f));
        // Clipped to the graph because findDragTarget accepts no graph target outside it.
        g.fillRect (juce::Rectangle<float> (x - half, graphBounds.getY(), 2.0f * half, graphBounds.getHeight()).getIntersection (graphBounds));
    };

    band (levelX (params.thresholdDb), d, 0xffff850d);
    g.setColour (juce::Colour (0xffff4a3a).withAlpha (0.22f));
    g.fillRect (juce::Rectangle<float> (graphBounds.getX(), levelY (params.ceilingDb) - d, graphBounds.getWidth(), 2.0f * d).getIntersection (graphBounds));

    if (dragsBands() && params.bandLayout >= 1)
    {
        band (firstSplitX(), d, 0xff26d9ff);

        if (params.bandLayout == 2)
            band (secondSplitX(), d, 0xff5e8cff);

        for (int i = 0; i < 6; ++i)
            if (const auto cell = multibandCellBounds (i); ! cell.isEmpty())
            {
                g.setColour (juce::Colour (0xffa66bff).withAlpha (0.5f));
                // Drawn with the 2 pixel margin that the hit test adds around each cell.
                g.drawRect (cell.expanded (2.0f), 1.0f);
            }
    }
}
} // namespace Rorizoroz
