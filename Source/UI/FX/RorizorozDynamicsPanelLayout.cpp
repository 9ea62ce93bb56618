/*
 * Places the Dynamics card's child components and works out the plate rectangles that the painting
 * code draws behind them. layoutContent is the entry: it positions the header buttons, tells the
 * visualizer of a mode change, clears the plate rectangles, sets visibility and hands the
 * remaining body to the compact or the expanded layout. Both cut fixed or clamped rows off the
 * body and leave the rest to the visualizer. sectionBounds, compactSectionBounds and
 * systemStripBounds are shared with painting, so the insets used here have to agree with the title
 * boxes drawn there.
 */
#include "RorizorozDynamicsPanel.h"

#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Modulation/ModulatableKnob.h"

// The Dynamics card's arrangement, compact on the rack and focused.

namespace Rorizoroz
{
namespace
{
void setCaptionText (juce::Label& label, const juce::String& text, float height)
{
    // No notification, so a pure change of looks does not reach the label's listeners.
    label.setText (text, juce::dontSendNotification);
    label.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, height, juce::Font::bold));
    label.setMinimumHorizontalScale (0.48f);
}

// Negative sizes become zero here, so callers can subtract margins without checking each result.
void place (juce::Component& c, int x, int y, int w, int h)
{
    c.setBounds (x, y, juce::jmax (0, w), juce::jmax (0, h));
}

/** One knob in a plate: caption on top, value label (if any) at the bottom, the knob as a
    square between them at 52 % of the free height.
*/
void layoutKnobCell (juce::Component& knob, juce::Component& caption, juce::Component* value, juce::Rectangle<int> area, int maximum)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // A cell without area empties its parts, so that none keeps the bounds of an earlier, larger
    // layout.
    if (w <= 0 || h <= 0)
    {
        caption.setBounds ({});
        knob.setBounds ({});

        if (value != nullptr)
            value->setBounds ({});

        return;
    }

    // Each part takes at most what the earlier ones left. With a value, a cell 50 wide and 81 high
    // gives 12 to the caption, 11 to the value and 1 to each gap, leaving 56. The width allows
    // only 46, so the knob is 46 square and moves down by round (0.52 * 10) = 5.
    const auto capH = juce::jmin (h, 12);
    place (caption, x, y, w, capH);
    auto rest = h - capH;

    if (value != nullptr)
    {
        const auto valH = juce::jmin (rest, 11);
        rest -= valH;
        place (*value, x, y + h - valH, w, valH);
    }

    const auto g1 = juce::jmin (rest, 1);
    const auto g2 = value != nullptr ? juce::jmin (rest - g1, 1) : 0;
    rest = juce::jmax (0, rest - g1 - g2);
    const auto kw = juce::jmax (0, w - 4);
    const auto size = juce::jmin (maximum, rest, kw);

    // No square fits when the height is used up or the cell is at most 4 wide; the knob then gets
    // a strip that is empty in at least one direction.
    if (size <= 0)
        place (knob, x + 2, y + capH + g1, kw, rest);
    else
        place (knob, x + 2 + kw / 2 - size / 2, y + capH + g1 + juce::roundToInt (0.52f * (float) juce::jmax (0, rest - size)), size, size);
}

// Holds references and owns nothing, so the components must outlive the cell.
struct KnobCell
{
    juce::Component& knob;
    juce::Component& caption;
    juce::Component& value;
};

void layoutSectionRow (juce::Rectangle<int> area, std::initializer_list<KnobCell> cells)
{
    // The band of up to 19 px stays free for the title that drawDynamicsSection paints at the top
    // of the plate.
    const auto band = juce::jmin (juce::jmax (0, area.getHeight() - 12), 19);
    const auto innerW = juce::jmax (0, area.getWidth() - 28), innerH = juce::jmax (0, area.getHeight() - 12) - band;
    const auto n = (int) cells.size();

    // The test for zero cells also guards the division below.
    if (n == 0 || innerW <= 0 || innerH <= 0)
        return;

    const auto colW = innerW / n, innerY = area.getY() + 6 + band;
    auto x = area.getX() + 14, remaining = innerW, i = 0;

    for (const auto& cell : cells)
    {
        // The last cell takes whatever is left, which absorbs the integer division: 100 px for
        // three cells gives 33, 33 and 34.
        const auto wi = ++i < n ? juce::jmin (colW, remaining) : remaining;
        remaining -= wi;
        layoutKnobCell (cell.knob, cell.caption, &cell.value, { x + 1, innerY, juce::jmax (0, wi - 2), innerH }, 68);
        x += wi;
    }
}
} // namespace

// The mode selector shows in both states, the other selectors, nine knobs and the readouts only
// when expanded. The threshold, amount and mix knobs are not touched, as both layouts place them.
void RorizorozDynamicsPanel::applyVisibility()
{
    const auto e = isExpanded();
    sectionLabels[modeChoice].setVisible (true);
    selectors[modeChoice].setVisible (true);

    for (auto k : { driveKnob, ratioKnob, attackKnob, releaseKnob, outputKnob, kneeKnob, scHpfKnob, ceilingKnob, makeupKnob })
    {
        getKnob (k).setVisible (e);
        knobLabels[(size_t) k].setVisible (e);
    }

    for (auto& readout : readouts)
        readout.setVisible (e);

    for (auto c : { detectorChoice, bandModeChoice, clipChoice, qualityChoice })
    {
        sectionLabels[(size_t) c].setVisible (e);
        selectors[(size_t) c].setVisible (e);
    }

    makeupModeButton.setVisible (e);
    // From here on the parts are hidden in both states.
    getKnob (upDownBalanceKnob).setVisible (false);
    knobLabels[upDownBalanceKnob].setVisible (false);

    for (size_t i = 0; i < sliders.size(); ++i)
    {
        sliders[i].setVisible (false);
        sliderLabels[i].setVisible (false);
    }

    for (auto& box : boxes)
        box.setVisible (false);

    hintLabel.setVisible (false);
    // paintHeader draws the title itself, so a visible label would put a second one over it.
    getTitleLabel().setVisible (false);
}

void RorizorozDynamicsPanel::layoutContent()
{
    const auto w = getWidth(), h = getHeight();
    const auto headerH = juce::jmin (h, 28);
    const auto innerW = juce::jmax (0, w - 16), bodyH0 = juce::jmax (0, h - headerH - 12);
    auto top = headerH + 6, bodyH = bodyH0;

    if (innerW == 0 || bodyH == 0 || visualizer == nullptr)
        return;

    const auto e = isExpanded();
    // The 340 px limit and the values of t and ph repeat those in paintHeader; they must change
    // together or the buttons leave the middle of the plate. Expanded, bY is (50 - 25) / 2 + 10 =
    // 22.
    const auto s = e ? 25 : (w >= 340 ? 19 : 17), g = e ? 7 : (w >= 340 ? 5 : 4), r = e ? 24 : (w >= 340 ? 15 : 16);
    const auto t = e ? 10 : 7, ph = e ? 50 : (w >= 340 ? 40 : 36);
    const auto bY = (ph - s) / 2 + t;
    getRemoveButton().setVisible (true);
    // The buttons are chained from the right edge, each placed from the one before, so this order
    // matters. At a compact width of 400 they start at 366, 342 and 318.
    getRemoveButton().setBounds (w - r - s, bY, s, s);
    getFocusButton().setBounds (getRemoveButton().getX() - g - s, bY, s, s);
    getBypassButton().setBounds (getFocusButton().getX() - g - s, bY, s, s);

    // Only a real change of state invalidates the visualizer's layout; a plain resize leaves the
    // flag alone.
    if (visualizer->expanded != e)
    {
        visualizer->expanded = e;
        visualizer->layoutValid = false;
        visualizer->repaint();
    }

    updateMakeupModeButton();
    refreshSegmentSelectors();
    // Each layout fills only its own rectangles. Clearing all of them first keeps plates of the
    // other state from being painted, since painting skips empty ones.
    sectionBounds = {};
    compactSectionBounds = {};
    systemStripBounds = {};

    // A tall enough body starts below the painted header plate: expanded at 34 + 30 = 64, where
    // the plate ends at 60. A shorter body keeps its full height instead.
    if (bodyH > (e ? 150 : 140))
    {
        const auto shift = e ? 30 : 20;
        top += shift;
        bodyH -= shift;
    }

    applyVisibility();
    hintLabel.setBounds ({});

    if (e)
        layoutExpanded (innerW, top, bodyH);
    else
        layoutCompact (innerW, top, bodyH);
}

void RorizorozDynamicsPanel::layoutCompact (int innerW, int top, int bodyH)
{
    const auto m = juce::jmax (0, innerW - 10), o = juce::jmin (bodyH, 21), t = bodyH - o;
    const auto capW = juce::jmin (m, 39), capH = juce::jmax (0, o - 2);
    place (sectionLabels[modeChoice], 13, top + 2, capW, capH);
    place (selectors[modeChoice], 13 + capW, top + 1, m - capW, capH);

    const auto rowEnd = top + o + juce::jmin (t, 2), u = t - juce::jmin (t, 2);
    // The knob plate takes 23.5 % of the height, held between 88 and 102: 400 px gives 94, while
    // 300 px would give about 71 and is raised to 88.
    const auto plateH = juce::jmin (u, juce::jlimit (88, 102, juce::roundToInt (0.235f * (float) u)));
    compactSectionBounds = { 15, rowEnd + u - plateH + 1, juce::jmax (0, m - 4), juce::jmax (0, plateH - 2) };
    place (*visualizer, 14, rowEnd + 2, m - 2, u - plateH - 4);

    for (auto k : { thresholdKnob, amountKnob, mixKnob })
        setCaptionText (knobLabels[(size_t) k], knobLabels[(size_t) k].getText(), 8.7f);

    const auto& p = compactSectionBounds;
    const auto cw = juce::jmax (0, p.getWidth() - 24), hb = juce::jmax (0, p.getHeight() - 10);
    // 17 px is where the painted title box ends, 4 px down and 13 high. The fixed 29 below is the
    // plate's left edge at 15 plus a 14 px inset.
    const auto band = juce::jmin (hb, 17), cellY = p.getY() + 5 + band, cellH = hb - band;
    const auto c1 = cw / 3, c2 = juce::jmin (cw / 3, cw - c1), c3 = cw - c1 - c2;
    const auto cell = [this, cellY, cellH] (Knob k, int x, int width) {
        layoutKnobCell (getKnob (k), knobLabels[(size_t) k], nullptr, { x, cellY, juce::jmax (0, width), juce::jmax (0, cellH) }, 66);
    };
    cell (thresholdKnob, 29, c1 - 4);
    cell (amountKnob, 29 + c1, c2 - 4);
    cell (mixKnob, 29 + c1 + c2, c3 - 4);
}

void RorizorozDynamicsPanel::layoutExpanded (int innerW, int top, int bodyH)
{
    const auto m = juce::jmax (0, innerW - 20), a = juce::jmax (0, bodyH - 8), o = juce::jmin (a, 32);
    const auto capH = juce::jmax (0, o - 6), segH = juce::jmax (0, capH - 2);
    const auto wide = m >= 1040;

    {
        auto x = 18, rem = m;
        // Hands out the row from left to right and never more than remains; a null component just
        // makes a gap. With m = 600 the band mode caption gets the last 44 px and its selector
        // none.
        const auto take = [&x, &rem] (juce::Component* c, int maximum, int y, int height) {
            const auto width = juce::jmin (rem, maximum);

            if (c != nullptr)
                place (*c, x, y, width, height);

            x += width;
            rem -= width;
        };
        take (&sectionLabels[modeChoice], 48, top + 13, capH);
        take (&selectors[modeChoice], wide ? 292 : 230, top + 8, segH);
        take (nullptr, 14, 0, 0);
        take (&sectionLabels[detectorChoice], 74, top + 13, capH);
        take (&selectors[detectorChoice], wide ? 218 : 176, top + 8, segH);
        take (nullptr, 14, 0, 0);
        take (&sectionLabels[bandModeChoice], 88, top + 13, capH);
        take (&selectors[bandModeChoice], wide ? 214 : 170, top + 8, segH);
    }

    const auto gb = juce::jmin (a - o, 6), y0 = top + 4 + o + gb, b = a - o - gb;
    const auto sysH = juce::jlimit (32, 40, b / 16);
    auto knobH = juce::jlimit (112, 132, juce::roundToInt (0.182f * (float) b));
    const auto visMin = juce::jlimit (242, 360, juce::roundToInt (0.47f * (float) b));

    // When the visualizer would fall below its minimum, the knob row gives way, down to 108. For b
    // = 380 the strip is 32, the row 112 and the minimum 242; 236 would remain, so the row drops
    // to 108.
    if (b - knobH - sysH < visMin)
        knobH = juce::jmax (108, b - visMin - sysH);

    const auto g = juce::jmin (sysH, b);
    systemStripBounds = { 18, y0 + b - g + 1, m, juce::jmax (0, g - 2) };
    const auto b2 = (b - g) - juce::jmin (b - g, 4), h2 = juce::jmin (b2, knobH), rowY = y0 + b2 - h2;
    place (*visualizer, 20, y0 + 1, m - 4, (b2 - h2) - juce::jmin (b2 - h2, 4) - 2);

    const std::pair<Knob, float> captionSizes[] { { thresholdKnob, 8.2f }, { ratioKnob, 8.2f }, { amountKnob, 8.2f }, { mixKnob, 8.2f }, { ceilingKnob, 7.8f }, { attackKnob, 8.0f }, { releaseKnob, 7.0f }, { kneeKnob, 8.0f }, { driveKnob, 8.2f }, { scHpfKnob, 8.0f }, { outputKnob, 8.2f }, { makeupKnob, 8.2f } };

    for (const auto& [k, size] : captionSizes)
        setCaptionText (knobLabels[(size_t) k], knobLabels[(size_t) k].getText(), size);

    // The 30 px are the three gaps between four plates. For p = 1000 the widths are 400, 220, 190
    // and 190.
    const auto i0 = juce::jmax (0, m - 4), p = i0 - 30;
    const auto j = juce::roundToInt (0.4f * (float) p), k = juce::roundToInt (0.22f * (float) p), l = juce::roundToInt (0.19f * (float) p);
    const auto rw = juce::jmax (120, p - j - k - l);
    const std::array<int, 4> widths { j, k, l, rw };
    auto remaining = i0, x = 20;

    for (size_t i = 0; i < 4; ++i)
    {
        if (i > 0)
        {
            const auto gap = juce::jmin (remaining, 10);
            x += gap;
            remaining -= gap;
        }

        const auto width = juce::jmin (remaining, widths[i]);
        sectionBounds[i] = { x, rowY + 2, juce::jmax (0, width), juce::jmax (0, h2 - 4) };
        x += width;
        remaining -= width;
    }

    const auto cellOf = [this] (Knob knob) { return KnobCell { getKnob (knob), knobLabels[(size_t) knob], getReadoutOf (knob) }; };
    // The order of the plates has to match the titles in paintSections.
    layoutSectionRow (sectionBounds[0], { cellOf (thresholdKnob), cellOf (ratioKnob), cellOf (amountKnob), cellOf (mixKnob), cellOf (ceilingKnob) });
    layoutSectionRow (sectionBounds[1], { cellOf (attackKnob), cellOf (releaseKnob), cellOf (kneeKnob) });
    layoutSectionRow (sectionBounds[2], { cellOf (driveKnob), cellOf (scHpfKnob) });
    layoutSectionRow (sectionBounds[3], { cellOf (outputKnob), cellOf (makeupKnob) });

    const auto& sys = systemStripBounds;
    auto rem = juce::jmax (0, sys.getWidth() - 24);
    const auto ch = juce::jmax (0, sys.getHeight() - 12), sh = juce::jmax (0, ch - 2);
    // Up to 70 px are skipped for the painted SYSTEM title.
    auto sx = sys.getX() + 12 + juce::jmin (rem, 70);
    rem -= juce::jmin (rem, 70);
    const auto take = [&sx, &rem] (juce::Component* c, int maximum, int y, int height) {
        const auto width = juce::jmin (rem, maximum);

        if (c != nullptr)
            place (*c, sx, y, width, height);

        sx += width;
        rem -= width;
    };
    take (&sectionLabels[clipChoice], 40, sys.getY() + 10, ch);
    take (&selectors[clipChoice], 178, sys.getY() + 7, sh);
    take (nullptr, 12, 0, 0);
    take (&makeupModeButton, 142, sys.getY() + 7, sh);

    // The quality selector needs more than 70 px after the other controls. Otherwise it gets empty
    // bounds, because applyVisibility has already made it visible.
    if (rem > 70)
    {
        take (nullptr, 12, 0, 0);
        take (&sectionLabels[qualityChoice], 56, sys.getY() + 10, ch);
        take (&selectors[qualityChoice], 150, sys.getY() + 7, sh);
    }
    else
    {
        sectionLabels[qualityChoice].setBounds ({});
        selectors[qualityChoice].setBounds ({});
    }
}
} // namespace Rorizoroz
