/*
 * Paints the monitor from the eased display values and the texts that describe() derives from
 * them. Each paint computes the layout, gives up on an empty card, then lays down the cached
 * background, the header, the step bars and the capture window, so later layers cover earlier
 * ones. The focus view swaps the compact header for the chip row and adds the slice strip. Bypass
 * acts twice: dimmed() weakens the alphas on their way to a colour, and an undimmed overlay goes
 * on top at the end.
 */
#include "FractureVisualizer.h"

#include "RorizorozFXModuleBase.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/SaturatingColour.h"

#include <cmath>

namespace Rorizoroz
{
namespace
{
// Accents for both skins, stored opaque. Most uses give them an alpha through withAlpha, but the
// step bars also mix toward the opaque white itself.
const juce::Colour amber { 0xffffd24a };
const juce::Colour cream { 0xffffe78a };
const juce::Colour white { 0xffffffff };
const juce::Colour black { 0xff000000 };
const juce::Colour transparentBlack { 0x00000000 };

// The card's own dark colours; the light skin takes its plate colours instead.
const juce::Colour outerTop { 0xff14171c };
const juce::Colour innerTop { 0xff1a1408 };
const juce::Colour cardBottom { 0xff0b0d10 };

// No text of the monitor is drawn under the interface's smallest size.
constexpr float smallestText = 9.0f;

juce::Font monitorFont (float height, bool bold = true)
{
    // Requests for 8, 8.3 and 8.5 all come out as 9, so lowering those numbers at a call changes
    // nothing.
    return EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, juce::jmax (height, smallestText),
                                    bold ? juce::Font::bold : juce::Font::plain);
}

/** Every channel, alpha included, moved linearly toward the other colour. */
juce::Colour mix (juce::Colour from, juce::Colour to, float proportion) noexcept
{
    // The clamp keeps each channel between its two ends, so the cast to eight bits below cannot
    // wrap. From 100 to 255 at 0.18 gives 127.9, stored as 128.
    const auto p = juce::jlimit (0.0f, 1.0f, proportion);
    const auto channel = [p] (juce::uint8 a, juce::uint8 b) {
        return (juce::uint8) juce::roundToInt ((float) a + ((float) b - (float) a) * p);
    };
    return juce::Colour (channel (from.getRed(), to.getRed()), channel (from.getGreen(), to.getGreen()),
                         channel (from.getBlue(), to.getBlue()), channel (from.getAlpha(), to.getAlpha()));
}

juce::Rectangle<int> wholePixels (float x, float y, float w, float h) noexcept
{
    // Position and size are rounded separately, so the right edge may differ from the rounded
    // float edge: x 10.4 with width 20.4 ends at 30, although 30.8 would round to 31.
    return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h) };
}

juce::Rectangle<int> wholePixels (juce::Rectangle<float> r) noexcept
{
    return wholePixels (r.getX(), r.getY(), r.getWidth(), r.getHeight());
}

void diagonalFill (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour from, juce::Colour to, float corner)
{
    // A linear gradient from corner to corner. It stays the current fill, so a caller must set its
    // own colour before drawing anything else.
    g.setGradientFill ({ from, r.getTopLeft(), to, r.getBottomRight(), false });
    g.fillRoundedRectangle (r, corner);
}

/** Text that fits its chip: squeezed a little, on two lines where one is too narrow. */
void drawChipText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    g.drawFittedText (text, wholePixels (area), juce::Justification::centred, 2, 0.85f);
}

juce::PathStrokeType stroke (float thickness) noexcept
{
    // Butt ends stop at the path's own end points, so a thicker stroke does not lengthen the line.
    return { thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}
} // namespace

const SkinColourScheme& FractureVisualizer::getColourScheme() const
{
    return getComponentSkinColourScheme (this);
}

juce::Colour FractureVisualizer::withAlpha (juce::Colour colour, float alpha) const noexcept
{
    // Callers pass the undimmed alpha. While bypassed 0.5 becomes 0.2 here; dimming it beforehand
    // as well would apply the 0.4 twice.
    return SaturatingColour::withAlpha (colour, dimmed (alpha));
}

void FractureVisualizer::paint (juce::Graphics& g)
{
    const auto layout = computeLayout();

    if (layout.card.isEmpty())
        return;

    const auto readout = describe();
    const auto& scheme = getColourScheme();
    // Whatever drawBackground reads besides the size has to enter this key, or the kept picture
    // goes stale. The dark skin's colours are constants and need no entry; the light skin's five
    // palette colours can differ between schemes and are added below.
    CachedLayerImage::Key key;
    key.add (scheme.isLightScheme()).add (bypassed);

    if (scheme.isLightScheme())
        key.add (scheme.visualizer.background).add (scheme.visualizer.backgroundDeep).add (scheme.visualizer.glowInner)
            .add (scheme.visualizer.glowOuter).add (scheme.visualizer.trace);

    background.draw (g, getWidth(), getHeight(), key.get(), [this, &layout] (juce::Graphics& layer) { drawBackground (layer, layout.card); });

    if (expanded != 0)
        drawMonitorHeader (g, layout.header, readout);
    else
        drawCompactHeader (g, layout.header, readout);

    drawStepBars (g, layout.steps);
    drawCaptureWindow (g, layout.window, readout);

    if (expanded != 0)
        drawSliceStats (g, layout.strip);

    // Last, so that the veil and its text lie over every other layer.
    if (bypassed)
        drawBypassOverlay (g, layout.card);
}

//==============================================================================
void FractureVisualizer::drawBackground (juce::Graphics& g, juce::Rectangle<float> card) const
{
    const auto& scheme = getColourScheme();
    const auto light = scheme.isLightScheme();
    const auto dim = dimmed (1.0f);
    // Multiplies instead of replacing, so a palette colour keeps its own transparency: one at
    // alpha 0.5 is drawn at 0.2 while bypassed.
    const auto ownAlpha = [dim] (juce::Colour c) { return c.withMultipliedAlpha (dim); };

    // The light skin's panel and plate gradients and its panel outline live in its visualiser palette.
    diagonalFill (g, card, ownAlpha (light ? scheme.visualizer.background : outerTop),
                  ownAlpha (light ? scheme.visualizer.backgroundDeep : cardBottom), 8.0f);

    // Inset by 1.5 px on each side, which leaves the outer gradient visible as a rim. The lower
    // bound of 0 matters for a card under 3 px wide or high.
    const juce::Rectangle<float> inner { card.getX() + 1.5f, card.getY() + 1.5f, juce::jmax (card.getWidth() - 3.0f, 0.0f),
                                         juce::jmax (card.getHeight() - 3.0f, 0.0f) };
    diagonalFill (g, inner, ownAlpha (light ? scheme.visualizer.glowInner : innerTop),
                  ownAlpha (light ? scheme.visualizer.glowOuter : cardBottom), 7.0f);

    g.setColour (light ? withAlpha (scheme.visualizer.trace, 0.58f) : withAlpha (white, 0.05f));
    g.drawRoundedRectangle (card, 8.0f, 1.0f);

    // The sheen covers the top 24% of the card's height, 48 px of 200, and never reaches below the
    // inner card.
    const auto sheen = inner.withHeight (juce::jmin (inner.getHeight(), 0.24f * card.getHeight()));
    // Fades downward to white at alpha 0. The cast picks the 0 to 255 overload; a plain 0 would be
    // ambiguous between that and the float one.
    g.setGradientFill ({ withAlpha (white, 0.07f), sheen.getTopLeft(), white.withAlpha ((juce::uint8) 0), sheen.getBottomLeft(), false });
    g.fillRoundedRectangle (sheen, 7.0f);
}

//==============================================================================
void FractureVisualizer::drawMonitorHeader (juce::Graphics& g, juce::Rectangle<float> area, const Readout& readout) const
{
    const auto titleW = area.getWidth() * 0.32f;
    g.setColour (withAlpha (amber, 0.92f));
    g.setFont (monitorFont (11.0f));
    g.drawText ("FRACTURE MONITOR", wholePixels (area.getX(), area.getY(), titleW, area.getHeight()), juce::Justification::centredLeft, true);

    auto rest = area.withTrimmedLeft (titleW);
    // Cuts the next chip's slot from the right end and takes no more than is left, so the order of
    // the calls below decides who loses width first. In a 500 px header the title takes 160 and
    // the first three slots 292 of the remaining 340, which leaves the grid chip 48 of its 118.
    const auto slot = [&rest] (float widest) { return rest.removeFromRight (juce::jmin (widest, rest.getWidth())); };
    // The gap comes out of the slot's own left side: the 76 px direction slot paints a chip 71 px
    // wide. The grid chip, leftmost and next to the title, goes without.
    const auto chip = [this, &g] (juce::Rectangle<float> s, const Chip& c, bool leaveGap) {
        drawStateChip (g, leaveGap ? s.withTrimmedLeft (juce::jmin (s.getWidth(), 5.0f)) : s, c);
    };

    chip (slot (76.0f), readout.direction, true);
    chip (slot (108.0f), readout.capture, true);
    chip (slot (108.0f), readout.clock, true);
    chip (slot (118.0f), readout.grid, false);
}

void FractureVisualizer::drawStateChip (juce::Graphics& g, juce::Rectangle<float> area, const Chip& chip) const
{
    // Emphasis becomes 0 to 0.5. The default 1.0 gives about 0.3 and so a text alpha of 0.912; the
    // top value 1.2 gives 0.96, so no alpha here passes 1.
    const auto e = juce::jlimit (0.7f, 1.2f, chip.emphasis) - 0.7f;
    g.setColour (withAlpha (amber, 0.08f + 0.06f * e));
    g.fillRoundedRectangle (area, 5.0f);
    g.setColour (withAlpha (cream, 0.64f + 0.36f * e));
    g.drawRoundedRectangle (area, 5.0f, 1.0f);
    g.setColour (withAlpha (cream, 0.84f + 0.24f * e));
    g.setFont (monitorFont (9.2f));
    drawChipText (g, chip.text, area);
}

void FractureVisualizer::drawCompactHeader (juce::Graphics& g, juce::Rectangle<float> area, const Readout& readout) const
{
    g.setColour (withAlpha (amber, 0.92f));
    g.setFont (monitorFont (10.5f));
    g.drawText ("STEP ENGINE", wholePixels (area.withWidth (area.getWidth() * 0.42f)), juce::Justification::centredLeft, true);

    // The chips are cut from the whole area and not from what the title leaves. State is served
    // first: at 100 px it keeps its 54, while sync gets 46, less a 4 px gap.
    auto rest = area;
    const auto state = rest.removeFromRight (juce::jmin (rest.getWidth(), 54.0f));
    const auto syncSlot = rest.removeFromRight (juce::jmin (rest.getWidth(), 60.0f));
    drawHeaderChip (g, state, readout.state.text);
    drawHeaderChip (g, syncSlot.withTrimmedRight (juce::jmin (syncSlot.getWidth(), 4.0f)), readout.sync.text);
}

// Takes the text alone, so a chip's emphasis has no effect in the compact view.
void FractureVisualizer::drawHeaderChip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text) const
{
    g.setColour (withAlpha (amber, 0.1f));
    g.fillRoundedRectangle (area, 5.0f);
    g.setColour (withAlpha (cream, 0.75f));
    g.drawRoundedRectangle (area, 5.0f, 1.0f);
    g.setColour (withAlpha (cream, 0.92f));
    g.setFont (monitorFont (9.2f));
    drawChipText (g, text, area);
}

//==============================================================================
void FractureVisualizer::drawStepBars (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto focus = expanded != 0;
    g.setColour (withAlpha (white, 0.035f));
    g.fillRoundedRectangle (area, 6.0f);

    // The 60 and 45 are the fifteen gaps between sixteen bars, so they must change together with
    // gap and the number of events. A focus width of 380 gives bars of 20 px.
    const auto b = juce::jmax ((w - (focus ? 60.0f : 45.0f)) / 16.0f, 3.0f);
    const auto gap = focus ? 4.0f : 3.0f;
    // Room for a bar of level 1. In a focus area 100 px high that is 84 px, standing on a baseline
    // 94 px down, so the bar's top sits 10 px below the area's.
    const auto hs = h - (focus ? 16.0f : 10.0f);
    const auto baseline = y + h - (focus ? 6.0f : 4.0f);
    // Runs from 0.18 to 1, so the newest bar keeps a faint highlight even when live is 0.
    const auto live = juce::jlimit (0.0f, 1.0f, 0.18f + 0.82f * display.live);
    // The narrowest fill for an open gate: 7 px for a 20 px focus bar, 3.6 px for a 10 px compact
    // one.
    const auto minimumFill = juce::jmin (focus ? 7.0f : 5.0f, 0.36f * b);

    for (int i = 0; i < FractureVisualState::numEvents; ++i)
    {
        const auto& step = display.steps[(size_t) i];
        // The last entry is treated as the newest step, so time runs from left to right.
        const auto newest = i == FractureVisualState::numEvents - 1;
        const auto a = step.active;
        // The eased value is cut at its midpoint, so the arrow and the lighter tint switch at once
        // instead of fading in.
        const auto backwards = step.reversed > 0.5f;
        // A silent step still shows as a bar: a tenth of the full height, and at least 5 px.
        const auto lv = juce::jmax (step.level, 0.1f);
        const auto bh = juce::jmax (lv * hs, 5.0f);
        const auto bx = x + (float) i * (b + gap);
        const auto t = baseline - bh;
        const juce::Rectangle<float> bar { bx, t, b, bh };

        auto body = withAlpha (amber, 0.05f + 0.14f * lv + 0.12f * a);

        // White is opaque and mix moves alpha too, so the bar gets denser as well as paler: an
        // alpha of 79 becomes 97.
        if (backwards)
            body = mix (body, white, 0.1f);

        if (newest)
            body = mix (body, withAlpha (cream, 0.18f), 0.18f * live);

        g.setColour (body);
        g.fillRoundedRectangle (bar, 2.5f);
        g.setColour (withAlpha (cream, 0.1f + 0.16f * lv + 0.18f * a + (newest ? 0.1f * live : 0.0f)));
        g.drawRoundedRectangle (bar, 2.5f, newest ? 1.05f : 0.85f);

        const auto p = juce::jlimit (0.0f, 1.0f, step.gate);
        // The gate sets the fill's width, not its height. In a 20 px bar a gate of 0.6 fills 12
        // px, 0.1 is raised from 2 to the minimum of 7, and anything up to 0.001 draws no fill at
        // all.
        const auto fw = juce::jmin (p > 0.001f ? juce::jmax (p * b, minimumFill) : 0.0f, b);

        if (fw > 0.0f)
        {
            auto fill = withAlpha (amber, 0.18f + 0.7f * a);

            if (backwards)
                fill = mix (fill, white, 0.18f);

            if (newest)
                fill = mix (fill, withAlpha (cream, 0.16f), 0.22f * live);

            g.setColour (fill);
            g.fillRoundedRectangle ({ bx, t, fw, bh }, 2.5f);
            g.setColour (withAlpha (cream, 0.3f + 0.55f * a + (newest ? 0.1f * live : 0.0f)));
            // A brighter cap along the top quarter or so of the fill, kept at 2.2 px or more so
            // that low bars show it too.
            g.fillRoundedRectangle ({ bx, t, fw, juce::jmax (0.26f * bh, 2.2f) }, 2.0f);

            if (newest)
            {
                const auto n = juce::jmax (0.12f * bh, 1.0f);
                // Inset from the fill on all sides. A fill of 2.4 px or less leaves no width, and
                // the check below then skips the glow.
                const juce::Rectangle<float> glow { bx + 1.2f, t + n, juce::jmax (fw - 2.4f, 0.0f), juce::jmax (bh - 2.0f * n, 0.0f) };

                if (glow.getWidth() > 0.0f && glow.getHeight() > 0.0f)
                {
                    // The pulse moves the glow's alpha between 0.08 and 0.16 when it runs from 0
                    // to 1, scaled by the live factor.
                    g.setGradientFill ({ withAlpha (cream, (0.08f + 0.08f * pulse) * live), glow.getTopLeft(), transparentBlack,
                                         glow.getBottomRight(), false });
                    g.fillRoundedRectangle (glow, 2.0f);
                }
            }

            // Marks where the gate ends, but only if more than 1 px of the bar stays unfilled;
            // closer to the edge it would merge with the bar's outline.
            if (focus && fw < b - 1.0f)
            {
                g.setColour (withAlpha (cream, 0.34f + 0.3f * a));
                g.drawVerticalLine (juce::roundToInt (bx + fw), t + 1.0f, t + bh - 1.0f);
            }
        }

        if (backwards)
        {
            // An arrow pointing left: the shaft and the two head strokes are separate sub-paths
            // meeting at the tip, so no mitred join sticks out there.
            juce::Path arrow;
            arrow.startNewSubPath (bx + b - 3.0f, t + 7.0f);
            arrow.lineTo (bx + 3.0f, t + 7.0f);
            arrow.startNewSubPath (bx + 3.0f, t + 7.0f);
            arrow.lineTo (bx + 6.0f, t + 4.0f);
            arrow.startNewSubPath (bx + 3.0f, t + 7.0f);
            arrow.lineTo (bx + 6.0f, t + 10.0f);
            g.setColour (withAlpha (white, 0.8f));
            g.strokePath (arrow, stroke (1.2f));
        }
    }

    // The overall gate as a thin strip near the bottom, drawn over the bars; a gate of 0.5 covers
    // the left half of the width.
    if (focus)
    {
        g.setColour (withAlpha (amber, 0.08f));
        g.fillRoundedRectangle ({ x, y + h - 8.0f, display.gate * w, 4.0f }, 2.0f);
    }
}

//==============================================================================
void FractureVisualizer::drawCaptureWindow (juce::Graphics& g, juce::Rectangle<float> area, const Readout& readout)
{
    // Not const, because y and h shrink further down once a status text has taken its band.
    auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto focus = expanded != 0;
    g.setColour (withAlpha (black, 0.14f));
    g.fillRoundedRectangle (area, 5.0f);

    const auto width = captureWindowWidth (display.sliceMs, w, focus);
    // Centred in the area: a window 80 px wide in a 200 px area runs from 60 to 140.
    const juce::Rectangle<float> window { x + w / 2.0f - width / 2.0f, y + 2.0f, width, h - 4.0f };

    g.setColour (withAlpha (amber, focus ? 0.065f : 0.05f));
    g.fillRoundedRectangle (window, 4.0f);
    g.setColour (withAlpha (cream, focus ? 0.34f : 0.26f));
    g.drawRoundedRectangle (window, 4.0f, 1.0f);
    g.setColour (withAlpha (cream, focus ? 0.62f : 0.52f));
    // The sides are drawn again, stronger than the outline, since they mark where the slice begins
    // and ends.
    g.drawVerticalLine (juce::roundToInt (window.getX()), window.getY() + 1.5f, window.getBottom() - 1.5f);
    g.drawVerticalLine (juce::roundToInt (window.getRight()), window.getY() + 1.5f, window.getBottom() - 1.5f);

    if (focus)
    {
        g.setColour (withAlpha (cream, 0.64f));
        g.setFont (monitorFont (8.0f, false));
        g.drawText ("WINDOW",
                    juce::Rectangle<int> (juce::roundToInt (window.getX()) + 6, juce::roundToInt (window.getY()),
                                          juce::jmax (juce::roundToInt (window.getWidth()) - 12, 0),
                                          juce::roundToInt (juce::jmin (window.getHeight(), 12.0f))),
                    juce::Justification::centredRight, false);
    }

    waveformPath.clear();

    for (int j = 0; j < FractureVisualState::waveformLength; ++j)
    {
        // 127 is the last index of a 128-point waveform, so the constant has to follow
        // waveformLength. The trace spans the whole area less 2 px on each side, not just the
        // window. Positive samples go up: at h 50 a value of 1 lies 18 px above the middle.
        const juce::Point<float> point { x + 2.0f + (float) j / 127.0f * (w - 4.0f), y + h / 2.0f - 0.36f * h * display.waveform[(size_t) j] };

        if (j == 0)
            waveformPath.startNewSubPath (point);
        else
            waveformPath.lineTo (point);
    }

    g.setColour (withAlpha (white, 0.08f));
    g.fillRect (x, (float) juce::roundToInt (y + h / 2.0f), w, 1.0f);
    g.setColour (withAlpha (amber, 0.1f));
    // The same centre line, thicker and tinted, but only across the window's width.
    g.fillRoundedRectangle ({ window.getX(), y + h / 2.0f - 1.0f, width, 2.0f }, 1.0f);

    // The path is stroked twice: a wide faint pass as a halo, then a thin bright one that has to
    // come second to stay crisp.
    g.setColour (withAlpha (amber, 0.22f));
    g.strokePath (waveformPath, stroke (focus ? 2.4f : 1.8f));
    g.setColour (withAlpha (cream, 0.85f));
    g.strokePath (waveformPath, stroke (1.0f));

    if (readout.windowStatus.isNotEmpty())
    {
        const auto band = juce::jmin (h, 14.0f);
        const auto font = monitorFont (8.3f);
        // With a font 9 px high, a box of 11 px or more stays inside the area; one of 10 px moves
        // below it and becomes 11 px high.
        juce::Rectangle<int> box (juce::roundToInt (x) + 6, juce::roundToInt (y), juce::jmax (juce::roundToInt (w) - 12, 0), juce::roundToInt (band));

        // A window too low for the text (the compact card's) would strike it through with the
        // waveform: it then sits just under the window, in the band the layout keeps free.
        if ((float) box.getHeight() < font.getHeight() + 2.0f)
            box = box.withY (juce::roundToInt (y + h) + 1).withHeight ((int) std::ceil (font.getHeight()) + 2);

        g.setColour (withAlpha (cream, readout.windowStatusAlpha));
        g.setFont (font);
        g.drawText (readout.windowStatus, box, juce::Justification::topRight, false);
        // Takes the status band off the top so that the spread markers do not cross the text: in a
        // 60 px area they run from 16 to 58.
        y += band;
        h -= band;
    }

    if (focus)
    {
        g.setColour (withAlpha (cream, 0.6f));

        // Spread pushes the two markers apart from the centre. At 0 they coincide; at 1 in a 200
        // px area they stand 48 px to either side.
        for (const auto side : { -1.0f, 1.0f })
            g.drawVerticalLine (juce::roundToInt (x + w / 2.0f + side * 0.24f * w * display.spread), y + 2.0f, y + h - 2.0f);
    }
}

//==============================================================================
void FractureVisualizer::drawSliceStats (juce::Graphics& g, juce::Rectangle<float> area) const
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    // The 18 is the three 6 px gaps between four chips: 218 px gives chips of 50. Under 18 px this
    // turns negative, which the loop raises to 0.
    const auto chipW = juce::jmin (area.getWidth(), (area.getWidth() - 18.0f) / 4.0f);
    const auto values = describeSliceStats();
    // Same order as the array from describeSliceStats, since label and value are paired by index.
    const char* labels[] { "SLICE", "LOOPS", "SPREAD", "MIX" };
    auto rest = area;

    for (int i = 0; i < 4; ++i)
    {
        // The last chip takes whatever remains, so the row ends flush with the area.
        const auto chip = i < 3 ? rest.removeFromLeft (juce::jmax (juce::jmin (chipW, rest.getWidth()), 0.0f)) : rest;
        drawStatChip (g, chip, labels[i], values[(size_t) i]);

        if (i < 3)
            rest.removeFromLeft (juce::jmin (rest.getWidth(), 6.0f));
    }
}

void FractureVisualizer::drawStatChip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label,
                                       const juce::String& value) const
{
    // Rounded once, so that the frame and both texts are placed from the same whole-pixel box.
    const auto r = wholePixels (area);
    const auto chip = r.toFloat();
    g.setColour (withAlpha (amber, 0.08f));
    g.fillRoundedRectangle (chip, 4.5f);
    g.setColour (withAlpha (amber, 0.35f));
    g.drawRoundedRectangle (chip, 4.5f, 1.0f);

    // The label is served first, with up to 10 px, and the value gets the rest: a 26 px chip gives
    // 10 to each, a 12 px chip gives 6 to the label and none to the value.
    const auto inner = juce::jmax (r.getHeight() - 6, 0), lh = juce::jmin (inner, 10), tw = juce::jmax (r.getWidth() - 12, 0);
    g.setColour (withAlpha (white, 0.58f));
    g.setFont (monitorFont (8.5f, false));
    g.drawText (label, r.getX() + 6, r.getY() + 3, tw, lh, juce::Justification::centredLeft, true);
    g.setColour (withAlpha (cream, 0.95f));
    g.setFont (monitorFont (11.0f));
    g.drawText (value, r.getX() + 6, r.getY() + 3 + lh, tw, inner - lh, juce::Justification::centredLeft, true);
}

void FractureVisualizer::drawBypassOverlay (juce::Graphics& g, juce::Rectangle<float> card) const
{
    // Fixed alphas of about 0.46 and 0.88, set without withAlpha. Going through it would dim the
    // overlay to 40%, as it is only drawn while bypassed.
    g.setColour (black.withAlpha ((juce::uint8) 117));
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (cream.withAlpha ((juce::uint8) 224));
    g.setFont (monitorFont (expanded != 0 ? 13.0f : 11.0f));
    g.drawText ("BYPASSED", wholePixels (card), juce::Justification::centred, false);
}
} // namespace Rorizoroz
