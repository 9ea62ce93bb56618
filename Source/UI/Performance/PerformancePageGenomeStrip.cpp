/*
 * Lays out and paints a strip near the page's bottom that shows the strands as segments, plus a
 * list of sections tied to the focus card, and turns input on both into navigation.
 * rebuildGenomeMapLayout makes mapSegments from the strand set and folds them into sectionRows;
 * painting the strip, pressing it and toggling the list run it first, so they work on the current
 * layout. The bounds functions compute their rectangles afresh from the page size, which keeps
 * painting and hit testing in step. Presses on the strip or a row and wheel steps end in
 * navigateToIndex.
 */
#include "PerformancePagePanel.h"

#include "PerformancePageDrawing.h"

/*  The GENOME MAP strip and the section list. The strip's segments, labels, ticks and legend
    are a cached layer painted again only when the layout or the focused segment changes; the
    window box, the pinned marker and the focus bar move every tick and are drawn over it.
*/
namespace orvane::performance
{
namespace
{
    /** The segments' union: the strip's band the window, the marker and the focus stand on. */
    juce::Rectangle<float> segmentsUnion (const std::vector<GenomeMapSegment>& segments)
    {
        // front() and back() are undefined on an empty vector. The union also relies on the
        // segments being in left-to-right order and sharing the first one's top and height.
        if (segments.empty())
            return {};
        const auto& first = segments.front();
        const auto& last = segments.back();
        return { first.x, first.y, last.x + last.w - first.x, first.h };
    }

    /** Each 8-bit channel moved towards white: c becomes 255 - (255 - c) / 1.3. */
    juce::Colour lightened (juce::Colour c)
    {
        // 0.7692308 is 1 / 1.3, and the cast drops the fraction: 0 gives 255 - 196 = 59, while 255
        // stays 255. The colour built from the three channels is opaque, whatever alpha came in.
        const auto channel = [] (juce::uint8 v) { return (juce::uint8) (255 - (int) ((float) (255 - v) * 0.7692308f)); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()));
    }

    // Callers draw the dot when either flag is set but pass only the modulation flag, so orange
    // wins when both are set and cyan means arp alone.
    void paintMarkerDot (juce::Graphics& g, bool modulation, juce::Rectangle<float> dot)
    {
        g.setColour (withAlpha8 (modulation ? performanceColours::orange : performanceColours::cyan, 217));
        g.fillEllipse (dot);
    }

    /** A legend item: an 8 x 3 swatch, then its text 3 px after it; takes up to 96 px. */
    void paintLegendItem (juce::Graphics& g, juce::Rectangle<float>& row, const char* text, juce::Colour swatch)
    {
        // The row is taken by reference and shortened here, so consecutive calls place their items
        // side by side.
        auto item = row.removeFromLeft (juce::jmin (96.0f, row.getWidth()));
        g.setColour (withAlpha8 (swatch, 230));
        g.fillRect (item.getX(), item.getCentreY() - 1.5f, 8.0f, 3.0f);
        g.setColour (withAlpha8 (performanceColours::text, 128));
        g.drawText (text, item.withTrimmedLeft (11.0f), juce::Justification::centredLeft, false);
    }
} // namespace

//==============================================================================
juce::Rectangle<float> PerformancePagePanel::genomeMapBounds (float w, float h, bool collapsed)
{
    // An empty rectangle stands for "no strip" on a small page, and the press, wheel and toggle
    // code test for it.
    if (w < 360.0f || h < 240.0f)
        return {};
    // The side margin is 6% of the width within 44 to 150 px. A 1200 x 800 page gives x = 72, a
    // width of 1056 and y = 800 - 18 - 66 = 716; collapsed, y is 766, so the bottom edge stays at
    // 782 either way.
    const auto x = juce::jlimit (44.0f, 150.0f, 0.06f * w);
    const auto height = collapsed ? 16.0f : 66.0f;
    return { x, h - 18.0f - height, juce::jmax (w - 2.0f * x, 160.0f), height };
}

juce::Rectangle<float> PerformancePagePanel::genomeMapBounds() const
{
    return genomeMapBounds ((float) getWidth(), (float) getHeight(), genomeMapCollapsed);
}

juce::Rectangle<float> PerformancePagePanel::genomeMapToggleBounds() const
{
    const auto strip = genomeMapBounds();
    if (strip.isEmpty())
        return {};
    return { strip.getRight() - 22.0f, strip.getY() + 2.0f, 20.0f, 16.0f };
}

// Empty while there is no focus card or no section, which also keeps the list from being painted.
juce::Rectangle<float> PerformancePagePanel::sectionListBounds() const
{
    const auto h = (float) getHeight();
    const auto card = focusCardBounds ((float) getWidth(), h);
    if (card.isEmpty() || sectionRows.empty())
        return {};
    const auto height = 26.0f * (float) sectionRows.size() + 12.0f;
    // The list goes 44 px below the card's top if it then ends at least 10 px above the page's
    // bottom, otherwise 6 px above the card, but no higher than y = 10. Eight rows are 220 px
    // high: on an 800 px page a card at y = 500 puts the list at 544, while one at 600 would reach
    // 864, so the list moves up to 374.
    const auto y = card.getY() + 38.0f + 6.0f + height > h - 10.0f ? juce::jmax (card.getY() - 6.0f - height, 10.0f) : card.getY() + 44.0f;
    return { 44.0f, y, juce::jmax (224.0f, card.getWidth()), height };
}

juce::Rectangle<float> PerformancePagePanel::sectionListRowBounds (int row) const
{
    if (row < 0 || row >= (int) sectionRows.size())
        return {};
    const auto list = sectionListBounds();
    return { list.getX() + 6.0f, list.getY() + 6.0f + 26.0f * (float) row, list.getWidth() - 12.0f, 26.0f };
}

// Rows touch, and holdsPoint leaves out the bottom edge, so a point on a shared edge belongs to
// the lower row. The 6 px border round the rows gives -1.
int PerformancePagePanel::sectionRowAt (juce::Point<float> point) const
{
    for (int row = 0; row < (int) sectionRows.size(); ++row)
        if (holdsPoint (sectionListRowBounds (row), point))
            return row;
    return -1;
}

//==============================================================================
bool PerformancePagePanel::genomeMapAvailable() const
{
    return viewReady && semanticSurfaceVisible && genomeModel.isReady() && ! genomeModel.getStrandSet().strandIds.empty();
}

// The generation is left alone on purpose of the caches: a later rebuild counts on from it, so the
// new layout can't share a key with a layer painted before the reset.
void PerformancePagePanel::clearGenomeMapLayout()
{
    mapSegments.clear();
    sectionRows.clear();
    mapLayoutValid = false;
    mapLayoutCount = 0;
    sectionListOpen = genomeMapScrubbing = genomeMapCollapsed = false;
    hoveredSectionRow = -1;
}

void PerformancePagePanel::rebuildGenomeMapLayout()
{
    // Without a usable strand set the old segments must go, since they hold indices into it. The
    // open and collapsed flags survive here, unlike in clearGenomeMapLayout.
    if (! genomeMapAvailable())
    {
        mapSegments.clear();
        sectionRows.clear();
        mapLayoutValid = false;
        mapLayoutCount = 0;
        return;
    }

    const auto& strands = genomeModel.getStrandSet();
    const auto strip = genomeMapBounds();
    const auto count = (int) strands.strandIds.size();
    // Comparing the strip covers both a resized page and a collapse, because the height changes
    // between 66 and 16. An empty segment list never counts as up to date, so the layout is tried
    // again on the next call.
    if (mapLayoutValid && ! mapSegments.empty() && strands.strandRevision == mapLayoutRevision && strip == mapLayoutStrip
        && count == mapLayoutCount)
        return;

    mapLayoutValid = true;
    mapLayoutRevision = strands.strandRevision;
    mapLayoutStrip = strip;
    mapLayoutCount = count;
    // Both cached layers have this number in their key, so raising it makes the strip and the
    // section list paint again.
    ++mapLayoutGeneration;
    mapSegments = layOutGenomeMapSegments (strands.regionSpans, strip, genomeMapCollapsed);
    // The rows are folded from the segments just made, so this has to come second.
    sectionRows = foldSectionListRows (mapSegments);
}

//==============================================================================
bool PerformancePagePanel::handleGenomeMapPress (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || ! genomeMapAvailable())
        return false;
    const auto strip = genomeMapBounds();
    if (strip.isEmpty() || ! holdsPoint (strip, e.position))
        return false;

    // While expanded, just the toggle button collapses the strip; while collapsed, a press
    // anywhere on it opens it. The layout is rebuilt at once because the strip's height has
    // changed.
    if (holdsPoint (genomeMapToggleBounds(), e.position) || genomeMapCollapsed)
    {
        genomeMapCollapsed = ! genomeMapCollapsed;
        rebuildGenomeMapLayout();
        repaint();
        return true;
    }
    // During a drag edit the press is swallowed, so the focus can't move under the edit.
    if (dragEditing)
        return true;

    rebuildGenomeMapLayout();
    // Only x is compared, since the point is already known to be in the strip. A hit jumps to the
    // segment's first index, not to the strand under the pointer; x outside the segments falls
    // back to genomeMapIndexAtX, whose negative result means no move.
    const auto segment = std::find_if (mapSegments.begin(), mapSegments.end(),
                                       [x = e.position.x] (const GenomeMapSegment& s) { return x >= s.x && x < s.x + s.w; });
    const auto index = segment != mapSegments.end() ? segment->firstIndex : genomeMapIndexAtX (e.position.x);
    if (index >= 0)
    {
        genomeMapScrubbing = true;
        navigateToIndex (index, 4);
    }
    repaint();
    return true;
}

bool PerformancePagePanel::handleGenomeMapWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A modifier key or the free camera leaves the wheel to the caller. Past the strip test below,
    // the event is used up even when the strip is collapsed, a drag is running or the delta is too
    // small.
    if (e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isAltDown() || currentStage == cameraFree || ! genomeMapAvailable())
        return false;
    const auto strip = genomeMapBounds();
    if (strip.isEmpty() || ! holdsPoint (strip, e.position))
        return false;
    if (genomeMapCollapsed || dragEditing)
        return true;

    // Horizontal movement counts when there is practically no vertical movement.
    const auto delta = std::abs (wheel.deltaY) > 1.0e-4f ? wheel.deltaY : wheel.deltaX;
    if (std::abs (delta) <= 1.0e-4f)
        return true;

    const auto& strands = genomeModel.getStrandSet();
    const auto last = (int) strands.strandIds.size() - 1;
    // With no focus, the step starts from the middle of the visible window: a start of 40 and a
    // size of 16 give 48.
    const auto current = focus.isSet() ? focus.index : juce::jlimit (0, last, strands.windowStart + strands.windowSize / 2);
    // Each event moves by one strand whatever the size of its delta: negative goes forward,
    // positive back. At either end the clamp gives the same index and no navigation follows.
    const auto next = juce::jlimit (0, last, current + (delta < 0.0f ? 1 : -1));
    if (next != current)
        navigateToIndex (next, 6);
    repaint();
    return true;
}

void PerformancePagePanel::toggleSectionList()
{
    // The rows must be current before they are tested for being empty. The list can open only with
    // a map, a set focus and at least one row; failing that, the call closes it.
    rebuildGenomeMapLayout();
    if (! genomeMapAvailable() || ! focus.isSet())
        sectionListOpen = false;
    else
        sectionListOpen = ! sectionListOpen && ! sectionRows.empty();
    hoveredSectionRow = -1;
    repaint();
}

bool PerformancePagePanel::pressSectionList (const juce::MouseEvent& e)
{
    if (! sectionListOpen)
        return false;

    if (const auto row = sectionRowAt (e.position); row >= 0 && genomeMapAvailable())
    {
        // The index is copied out first, so sectionRows is not read again once navigateToIndex has
        // run.
        const auto target = sectionRows[(size_t) row].firstIndex;
        sectionListOpen = false;
        hoveredSectionRow = -1;
        navigateToIndex (target, 5);
        repaint();
        return true;
    }
    // A press off the rows closes the list but returns false, so it can still act on what lies
    // there. The focus card is left out because its own action is toggleSectionList: closing here
    // first would make that call open the list again.
    if (! holdsPoint (focusCardBounds ((float) getWidth(), (float) getHeight()), e.position))
    {
        sectionListOpen = false;
        hoveredSectionRow = -1;
        repaint();
    }
    return false;
}

//==============================================================================
void PerformancePagePanel::paintGenomeMap (juce::Graphics& g)
{
    rebuildGenomeMapLayout();
    if (mapSegments.empty())
        return;

    const auto strip = genomeMapBounds();
    const auto& strands = genomeModel.getStrandSet();
    // -1 means no highlighted segment. Ranges are half open: a segment with firstIndex 10 and
    // count 5 covers 10 to 14.
    auto hot = -1;
    if (focus.isSet())
        for (size_t i = 0; i < mapSegments.size(); ++i)
            if (focus.index >= mapSegments[i].firstIndex && focus.index < mapSegments[i].firstIndex + mapSegments[i].count)
            {
                hot = (int) i;
                break;
            }

    CachedLayerImage::Key key;
    // The key has to cover what paintGenomeMapLayer reads; the generation stands for the segments
    // and the strip's place.
    key.add (mapLayoutGeneration).add (hot).add (genomeMapCollapsed);
    // The 12 extra px hold the legend, which is painted below the strip: an open strip gives 66 +
    // 12 = 78 px.
    const auto area = strip.withHeight (juce::jmin (strip.getHeight() + 12.0f, (float) getHeight() - strip.getY()));
    drawCachedLayer (g, mapLayer, area.getSmallestIntegerContainer(), key.get(), [&] (juce::Graphics& lg) { paintGenomeMapLayer (lg, hot); });

    if (genomeMapCollapsed)
        return;

    const auto band = segmentsUnion (mapSegments);
    const auto count = (int) strands.strandIds.size();
    // Segments exist only if the strand set was available, so count is at least 1 and the clamp
    // range is valid. The last index is inclusive: a start of 40 and a size of 16 end at 55. A
    // window of one strand would have no width, hence the 3 px minimum.
    const auto x0 = genomeMapXForIndex (juce::jlimit (0, count - 1, strands.windowStart));
    const auto x1 = genomeMapXForIndex (juce::jlimit (0, count - 1, strands.windowStart + juce::jmax (strands.windowSize, 1) - 1));
    const juce::Rectangle<float> window (x0, band.getY(), juce::jmax (x1 - x0, 3.0f), band.getHeight());
    g.setColour (withAlpha8 (performanceColours::text, 31));
    g.fillRect (window);
    g.setColour (withAlpha8 (performanceColours::text, 128));
    g.drawRect (window, 1.0f);

    const auto top = band.getY();
    if (pinnedMarker.active && pinnedMarker.index >= 0)
    {
        const auto px = genomeMapXForIndex (pinnedMarker.index);
        juce::Path marker;
        marker.addTriangle (px - 4.0f, top - 6.0f, px + 4.0f, top - 6.0f, px, top);
        g.setColour (withAlpha8 (performanceColours::orange, 235));
        g.fillPath (marker);
    }

    if (focus.index >= 0)
    {
        const auto fx = genomeMapXForIndex (focus.index);
        g.setColour (withAlpha8 (lightened (focus.colour), 242));
        g.fillRect (fx - 1.0f, top - 2.0f, 2.0f, band.getHeight() + 4.0f);
    }
}

void PerformancePagePanel::paintGenomeMapLayer (juce::Graphics& g, int hot) const
{
    const auto strip = genomeMapBounds();
    paintGlassPanel (g, strip, 12.0f, 0.16f, performanceColours::cyan);

    const auto toggle = genomeMapToggleBounds();
    const auto cx = toggle.getCentreX(), cy = toggle.getCentreY();
    // With y growing downwards, 2 puts the middle point below the ends, so the chevron points down
    // when collapsed; -2 turns it up when expanded.
    const auto tip = genomeMapCollapsed ? 2.0f : -2.0f;
    juce::Path glyph;
    glyph.startNewSubPath (cx - 3.0f, cy - tip);
    glyph.lineTo (cx, cy + tip);
    glyph.lineTo (cx + 3.0f, cy - tip);
    g.setColour (withAlpha8 (performanceColours::text, 128));
    g.strokePath (glyph, juce::PathStrokeType (1.3f));

    // Texts are 9 px at the least, the smallest the UI draws.
    if (genomeMapCollapsed)
    {
        for (const auto& s : mapSegments)
        {
            g.setColour (s.colour().withAlpha (0.62f));
            g.fillRect (s.x, strip.getCentreY() - 2.0f, s.w, 4.0f);
        }
        g.setColour (withAlpha8 (performanceColours::text, 107));
        g.setFont (boldFont (9.0f));
        g.drawText ("GENOME MAP", juce::Rectangle<float> (strip.getX() + 8.0f, strip.getY(), juce::jmax (juce::jmax (strip.getWidth() - 8.0f, 0.0f) - 26.0f, 0.0f), strip.getHeight()),
                    juce::Justification::centredLeft, false);
        return;
    }

    // A label ends before the toggle button, which sits over the last segment's corner.
    g.setFont (boldFont (9.0f));
    const auto labelLimit = toggle.getX() - 2.0f;
    for (size_t i = 0; i < mapSegments.size(); ++i)
    {
        const auto& s = mapSegments[i];
        const auto isHot = (int) i == hot;
        const auto colour = s.colour();
        g.setColour (colour.withAlpha (isHot ? 0.42f : 0.24f));
        g.fillRect (s.bounds());
        g.setColour (colour.withAlpha (isHot ? 0.85f : 0.46f));
        g.drawRect (s.bounds(), 1.0f);

        // One tick per 4 px, at most 40 and no more than the segment has strands: 100 px and 30
        // strands give 25. A single tick is skipped, as the spacing below divides by ticks - 1.
        const auto ticks = juce::jmin (juce::jlimit (0, 40, (int) (0.25f * s.w)), s.count);
        if (ticks > 1)
        {
            g.setColour (withAlpha8 (colour, 76));
            for (int t = 0; t < ticks; ++t)
            {
                const auto x = s.x + (float) t * s.w / (float) (ticks - 1);
                g.drawLine (x, s.y + s.h - 5.0f, x, s.y + s.h, 0.6f);
            }
        }

        if (s.modulationFlag || s.arpFlag)
            paintMarkerDot (g, s.modulationFlag, { s.x + s.w - 7.0f, s.y + 3.0f, 4.0f, 4.0f });

        if (s.w > 42.0f)
        {
            // With the toggle at x = 1106 the limit is 1104, so a segment at 1060 that is 68 px
            // wide gets min (62, 41) = 41 px. A segment starting under the button can get zero or
            // less, and its label is left out.
            const auto labelWidth = juce::jmin (s.w - 6.0f, labelLimit - (s.x + 3.0f));
            g.setColour (performanceColours::text.withAlpha (isHot ? 0.85f : 0.5f));
            if (labelWidth > 0.0f)
                g.drawText (s.section, juce::Rectangle<float> (s.x + 3.0f, strip.getY() + 5.0f, labelWidth, 12.0f),
                            juce::Justification::centredLeft, true);
        }
    }

    if ((float) getHeight() - strip.getBottom() >= 12.0f)
    {
        juce::Rectangle<float> row (strip.getX(), strip.getBottom() + 1.0f, strip.getWidth(), 11.0f);
        g.setFont (plainFont (9.0f));
        paintLegendItem (g, row, "FOCUS", performanceColours::cyan);
        paintLegendItem (g, row, "SELECTED", performanceColours::orange);
        paintLegendItem (g, row, "WINDOW", performanceColours::text);
    }
}

//==============================================================================
void PerformancePagePanel::paintSectionList (juce::Graphics& g)
{
    if (! sectionListOpen || ! viewReady || ! semanticSurfaceVisible)
        return;
    const auto list = sectionListBounds();
    if (list.isEmpty())
        return;

    CachedLayerImage::Key key;
    // The painter works in page coordinates, so y and width are part of the key. x is fixed at 44,
    // and the height follows from the rows, which the generation covers.
    key.add (mapLayoutGeneration).add (hoveredSectionRow).add (list.getY()).add (list.getWidth());
    drawCachedLayer (g, sectionListLayer, list.getSmallestIntegerContainer(), key.get(), [this] (juce::Graphics& lg) { paintSectionListLayer (lg); });
}

void PerformancePagePanel::paintSectionListLayer (juce::Graphics& g) const
{
    // The list opens over the macro rail: a dark ground under its glass keeps the rows readable.
    const auto list = sectionListBounds();
    g.setColour (juce::Colour::fromFloatRGBA (0.02f, 0.026f, 0.034f, 0.9f));
    g.fillRoundedRectangle (list, 10.0f);
    paintGlassPanel (g, list, 10.0f, 0.32f, performanceColours::cyan);

    for (int i = 0; i < (int) sectionRows.size(); ++i)
    {
        const auto& row = sectionRows[(size_t) i];
        const auto r = sectionListRowBounds (i);
        if (i == hoveredSectionRow)
        {
            g.setColour (withAlpha8 (performanceColours::cyan, 41));
            g.fillRoundedRectangle (r, 4.0f);
        }
        g.setColour (withAlpha8 (row.colour(), 230));
        g.fillRoundedRectangle (r.getX(), r.getY() + 5.0f, 4.0f, juce::jmax (r.getHeight() - 10.0f, 0.0f), 2.0f);

        const auto available = juce::jmax (r.getWidth() - 26.0f, 0.0f);
        // The name leaves 92 px for the count but keeps at least 60 if there is room. A 224 px
        // list has 212 px rows, so 186 are available: 94 for the name and 186 - 94 - 10 = 82 for
        // the count.
        const auto nameWidth = juce::jmin (available, juce::jmax (available - 92.0f, 60.0f));
        g.setColour (withAlpha8 (performanceColours::text, 230));
        g.setFont (boldFont (11.0f));
        g.drawText (row.section, juce::Rectangle<float> (r.getX() + 16.0f, r.getY(), nameWidth, r.getHeight()), juce::Justification::centredLeft,
                    true);
        g.setColour (withAlpha8 (performanceColours::text, 140));
        g.setFont (plainFont (9.5f));
        g.drawText (juce::String (row.entryCount) + " active",
                    juce::Rectangle<float> (r.getX() + 16.0f + nameWidth, r.getY(), juce::jmax (available - nameWidth - 10.0f, 0.0f), r.getHeight()),
                    juce::Justification::centredRight, false);

        if (row.modulationFlag || row.arpFlag)
            paintMarkerDot (g, row.modulationFlag, { r.getRight() - 9.0f, r.getCentreY() - 2.0f, 4.0f, 4.0f });
    }
}

} // namespace orvane::performance
