/*
 * Draws the step grid in two passes: a cached backdrop of frames and footer, then a live pass with
 * what each step shows now. paint resolves the palette first and hands the same one to both
 * passes, so a skin change reaches them in one frame. Both passes ask computeStepCellLayout for
 * the cells and then apply the same literal insets, which is what keeps a bar inside the outline
 * painted for it. The live pass reads the arpeggiator's state through getShownStep, stepColour and
 * the pulse, and changes none of it.
 */
#include "HeliosArpComponent.h"

#include "UI/Foundation/CustomLookAndFeel.h"

#include <cmath>

namespace
{
using namespace OrvaneUI::ArpCore;
using juce::Colour;

Colour withByte (Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }

// The size stops at zero but the origin still moves by the full inset: a 12 px wide cell inset by
// 9 becomes an empty rectangle at x + 9. Very narrow columns therefore lose their bars instead of
// getting negative widths.
juce::Rectangle<float> insetBy (juce::Rectangle<float> r, float dx, float dy)
{
    return { r.getX() + dx, r.getY() + dy, juce::jmax (0.0f, r.getWidth() - 2.0f * dx), juce::jmax (0.0f, r.getHeight() - 2.0f * dy) };
}

// The position in this table is the lane number used by focusedLane and getLaneTab, so its order
// has to match the lanes' order elsewhere in the class.
const char* const laneTabs[] { "PITCH", "RATCHET", "PROB", "H-T", "H-V" };
} // namespace

ArpCorePalette HeliosArpComponent::resolvePalette() const
{
    // getLookAndFeel gives the nearest look-and-feel up the parent chain. Under one that is not
    // the editor's own, the cast fails and the default palette is used.
    if (auto* custom = dynamic_cast<const CustomLookAndFeel*> (&getLookAndFeel()))
        return makeArpCorePalette (custom->getColourScheme());

    return {};
}

juce::Colour HeliosArpComponent::stepColour (int step, const ArpStepState& s, const ArpCorePalette& p) const
{
    if (! showColours || arpRuntime == nullptr)
        return p.coolAccent;

    const auto note = arpRuntime->stepNote (step);
    // 7 and 12 share no factor, so the twelve pitch classes get twelve different hues and octaves
    // share one. Note 60 gives 420 % 12 = 0 and hue 0.58; its neighbour 61 gives 7 and hue 0.81,
    // far enough apart to tell them. Velocity only lifts the brightness, from 0.72 at 0 to 1.0 at
    // full.
    return Colour::fromHSV ((float) ((note * 7) % 12) / 12.0f * 0.4f + 0.58f, 0.78f, 0.72f + 0.28f * juce::jlimit (0.0f, 1.0f, s.velocity),
                            1.0f);
}

void HeliosArpComponent::paint (juce::Graphics& g)
{
    const auto palette = resolvePalette();
    // JUCE paints children after their parent, so a child drawn with this look-and-feel already
    // gets the new palette in the same paint.
    arpLookAndFeel.palette = palette;
    arpLookAndFeel.setColour (juce::Slider::textBoxTextColourId, palette.labelBright);
    arpLookAndFeel.setColour (juce::Slider::textBoxBackgroundColourId, palette.wellTop);
    arpLookAndFeel.setColour (juce::Slider::textBoxOutlineColourId, palette.fineLine);

    // The palette is not part of the cache key below, so a change has to drop the cached layer by
    // hand; without this the old skin's frames would stay under newly coloured steps.
    if (! (palette == backdropPalette))
    {
        backdropPalette = palette;
        backdrop.invalidate();
    }

    // The key must name whatever paintBackdrop reads besides the palette and the size. The focused
    // lane is in it because the footer, with its lit tab, is painted into the layer; new state
    // used there has to be added here.
    CachedLayerImage::Key key;
    key.add (getNumSteps()).add (focusedLane);
    backdrop.draw (g, getWidth(), getHeight(), key.get(), [this, &palette] (juce::Graphics& layer) { paintBackdrop (layer, palette); });
    paintSteps (g, palette);
}

void HeliosArpComponent::paintBackdrop (juce::Graphics& g, const ArpCorePalette& p)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The layer is an RGB image without alpha, so the gradient has to cover it whole before the
    // translucent parts go on.
    g.setGradientFill ({ p.panelTop, 0.0f, 0.0f, p.panelBottom, 0.0f, h, false });
    g.fillAll();
    drawArpCoreCard (g, { 0.5f, 0.5f, w - 1.0f, h - 1.0f }, p, 11.0f, false, false);
    drawArpCoreCard (g, getFooterPanel(), p, 7.0f, true, false);

    const auto area = getStepArea();
    const auto n = getNumSteps();
    const auto W = area.getWidth(), H = area.getHeight();
    drawArpCoreWell (g, area, p, 5.0f);

    g.setColour (p.faint.withMultipliedAlpha (0.58f));

    // The lines start at fixed component coordinates, not at the area's origin, so moving the step
    // area would leave them behind. With H = 200 they run from 22 to 206, the last one below 214.
    for (float y = 22.0f; y < H + 14.0f; y += 8.0f)
        g.fillRect (17.0f, y, juce::jmax (0.0f, W - 2.0f), 1.0f);

    for (int i = 0; i < n; ++i)
    {
        const auto cell = computeStepCellLayout (area, i, n);
        drawArpCoreWell (g, cell.inner, p, 3.5f);

        // These outlines are the empty frames that paintSteps fills. Their insets (9 by 15, 9 by
        // 8, 9 by 10 and 8 by 4) appear there again and must be changed in both places.
        g.setColour (p.mutedLine.withMultipliedAlpha (0.92f));
        g.drawRoundedRectangle (insetBy (cell.toggle, 9.0f, 15.0f), 2.5f, 1.0f);
        g.setColour (p.edgeLine.withMultipliedAlpha (0.92f));
        g.drawRoundedRectangle (insetBy (cell.velocity, 9.0f, 8.0f), 2.5f, 1.0f);
        g.drawRoundedRectangle (insetBy (cell.gate, 9.0f, 10.0f), 2.3f, 1.0f);

        const auto trigger = insetBy (cell.trigger, 8.0f, 4.0f);
        g.setColour (withByte (p.wellTop, 194));
        g.fillRoundedRectangle (trigger, 2.2f);
        g.setColour (p.edgeLine.withMultipliedAlpha (0.72f));
        g.drawRoundedRectangle (trigger, 2.2f, 0.8f);
    }

    // One line under each row crosses the whole grid, placed from the first column alone; this
    // relies on the columns sharing their row heights. The lane is the last row and gets no line.
    if (n > 0)
    {
        const auto cell = computeStepCellLayout (area, 0, n);
        g.setColour (p.edgeLine.withMultipliedAlpha (0.54f));

        for (auto row : { cell.header, cell.toggle, cell.velocity, cell.gate, cell.trigger })
            g.fillRect (18.0f, std::round (row.getBottom()), juce::jmax (0.0f, W - 4.0f), 1.0f);
    }

    paintFooter (g, p);
}

void HeliosArpComponent::paintSteps (juce::Graphics& g, const ArpCorePalette& p)
{
    const auto area = getStepArea();
    const auto n = getNumSteps();
    // Read once for the whole pass, so the waves of different steps are drawn for the same
    // instant.
    const auto now = nowMs();
    const auto labels = laneScaleLabels();
    const auto numberFont = makeArpCoreFont (9.8f, juce::Font::bold, 0.04f);
    const auto current = arpRuntime != nullptr ? arpRuntime->currentStep() : -1;

    for (int i = 0; i < n; ++i)
    {
        const auto cell = computeStepCellLayout (area, i, n);
        // A muted step keeps its header and lane cell, but gets only a faint block and no velocity
        // bar, gate bar or wave.
        const auto s = getShownStep (i);
        const auto selected = selection.contains (i);
        const auto colour = stepColour (i, s, p);

        const auto header = insetBy (cell.header, 4.5f, 3.5f);
        g.setColour (selected ? p.warmAccent.withAlpha (0.13f) : p.wellTop.withAlpha (0.58f));
        g.fillRoundedRectangle (header, 2.3f);
        g.setColour (selected ? p.warmAccent.withAlpha (0.92f) : p.mutedLine.withMultipliedAlpha (0.82f));
        g.drawRoundedRectangle (header, 2.3f, selected ? 1.35f : 0.8f);
        g.setFont (numberFont);
        // A step's number reads on its header; a muted step's number is faint.
        g.setColour (selected    ? readableOnWell (p.warmAccent.withAlpha (0.98f), p, p.warmAccent.withAlpha (0.13f))
                     : s.enabled ? readableOnWell (p.labelDim, p)
                                 : p.labelFaint.withAlpha (0.62f));
        g.drawText (stepHeaderText (i), cell.header, juce::Justification::centred, false);

        const auto frame = insetBy (cell.toggle, 9.0f, 15.0f);
        const auto block = insetBy (frame, 2.0f, 2.0f);

        if (s.enabled)
        {
            g.setColour (colour.withAlpha (0.72f));
            g.fillRoundedRectangle (block, 1.8f);
            g.setColour (colour.brighter (0.4f).withAlpha (0.58f));
            g.fillRect (frame.getX() + 3.0f, frame.getY() + 2.0f, juce::jmax (0.0f, frame.getWidth() - 6.0f), 1.0f);
        }
        else
        {
            g.setColour (p.labelFaint.withAlpha (0.08f));
            g.fillRoundedRectangle (block, 1.8f);
        }

        const auto velocityInner = insetBy (insetBy (cell.velocity, 9.0f, 8.0f), 2.0f, 2.0f);
        // Velocity 0.5 in a 40 px well gives a 20 px bar. withTop below keeps the bottom edge, so
        // the bar grows upwards; half a pixel or less is not drawn.
        const auto barHeight = velocityInner.getHeight() * juce::jlimit (0.0f, 1.0f, s.velocity);

        if (s.enabled && barHeight > 0.5f)
        {
            const auto bar = velocityInner.withTop (velocityInner.getBottom() - barHeight);
            // The gradient spans the bar, not the well, so a short bar also ends in the bright
            // colour at its top.
            g.setGradientFill ({ colour.withAlpha (0.42f), 0.0f, bar.getBottom(), colour.brighter (0.35f).withAlpha (0.92f), 0.0f, bar.getY(),
                                 false });
            g.fillRoundedRectangle (bar, 1.8f);
        }

        const auto gateInner = insetBy (insetBy (cell.gate, 9.0f, 10.0f), 2.0f, 2.0f);
        // The lower limit asks for 1 % of the width even at gate 0: 0.6 px in a 60 px track, which
        // is drawn, but 0.4 px in a 40 px track, which the test below drops.
        const auto barWidth = gateInner.getWidth() * juce::jlimit (0.01f, 1.0f, s.gate);

        if (s.enabled && barWidth > 0.5f)
        {
            g.setColour (colour.withAlpha (0.82f));
            g.fillRoundedRectangle (gateInner.withWidth (barWidth), 1.5f);
        }

        const auto trigger = insetBy (cell.trigger, 8.0f, 4.0f);

        // A trigger time of 0 counts as never fired. The time is compared with nowMs, so both must
        // come from the same clock.
        if (const auto a = activityWaveAlpha (now - s.lastTriggerMs); visualizerEnabled && s.enabled && s.lastTriggerMs > 0.0 && a > 0.0f)
        {
            const auto wave = insetBy (trigger, 3.0f, 3.0f);
            const auto cy = wave.getCentreY();
            // The wave flattens as it fades: at 10 px height it swings 3 px while the alpha is
            // 0.72 or more, 1.5 px at 0.36, and never less than 1 px.
            const auto amplitude = juce::jmax (1.0f, wave.getHeight() * 0.3f * juce::jlimit (0.0f, 1.0f, a / 0.72f));
            juce::Path path;
            path.startNewSubPath (wave.getX(), cy);

            for (int k = 1; k <= 18; ++k)
            {
                const auto t = (float) k / 18.0f;
                // Two sine cycles across the strip, shaped by a half sine that is zero at both
                // ends, so the wave meets the centre line there. The time term runs through one
                // cycle in about 314 ms, and the step term keeps neighbours out of phase.
                const auto y = cy + std::sin (4.0f * juce::MathConstants<float>::pi * t + (float) now * 0.02f + (float) i * 0.41f) * amplitude * std::sin (juce::MathConstants<float>::pi * t);
                path.lineTo (wave.getX() + t * wave.getWidth(), y);
            }

            g.setColour (colour.brighter (0.32f).withAlpha (a));
            g.strokePath (path, { 1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
        }

        const auto value = getShownLaneValue (i);
        // The flag is true for PITCH, H-T and H-V (lanes 0, 3 and 4) and false for RATCHET and
        // PROB, so a reordered lane table would have to change it too.
        drawLaneCell (g, cell.lane, laneBarPosition (value), focusedLane == 0 || focusedLane >= 3, selected, i == hoverStep,
                      dragMode == DragMode::lane && i == dragStep, labels[0], labels[1], labels[2], formatLaneValue (value), p);

        if (selected)
        {
            g.setColour (p.warmAccent.withAlpha (0.34f));
            g.drawRoundedRectangle (insetBy (cell.column, 1.5f, 1.5f), 4.0f, 1.0f);
        }

        // Without a runtime current is -1 and matches no step. The frame dims with the pulse and
        // is gone at 0, even while the step is still the current one.
        if (i == current && pulse > 0.0f)
        {
            const auto playhead = insetBy (cell.column, 3.0f, 3.0f);
            g.setColour (p.coolAccentBright.withAlpha (pulse * 0.82f));
            g.drawRoundedRectangle (playhead, 3.0f, 1.3f);
            g.fillRect (playhead.withWidth (juce::jmin (2.0f, playhead.getWidth())));
        }
    }

    // Drawn after the loop so that the rubber band lies over the cells it crosses.
    if (lassoActive)
    {
        g.setColour (withByte (p.coolAccent, 31));
        g.fillRect (lassoBounds);
        g.setColour (withByte (p.coolAccentBright, 209));
        g.drawRect (lassoBounds, 1);
    }
}

void HeliosArpComponent::paintFooter (juce::Graphics& g, const ArpCorePalette& p)
{
    const auto footer = getFooterPanel();
    const auto top = footer.getY(), width = footer.getWidth();

    // The footer is a sunken card: its captions read as on a well.
    g.setColour (readableOnWell (withByte (p.labelFaint, 199), p));
    g.setFont (makeArpCoreFont (smallestTextHeight, juce::Font::bold, 0.12f));
    g.drawText ("STEP FOCUS", juce::Rectangle<float> (28.0f, std::round (top + 11.0f), 88.0f, 42.0f), juce::Justification::centredLeft, false);

    const auto tabFont = makeArpCoreFont (9.0f, juce::Font::bold, 0.055f);

    for (int k = 0; k < 5; ++k)
    {
        const auto tab = getLaneTab (k);
        drawArpCoreWell (g, tab, p, 3.0f);
        const auto focused = k == focusedLane;

        if (focused)
        {
            g.setColour (withByte (p.coolAccent, 28));
            // withHeight replaces the inset height with a fixed one, as the caption's box does
            // below, so a taller tab would leave the tint, the rim and the text at their old
            // height.
            g.fillRoundedRectangle (insetBy (tab, 2.0f, 2.0f).withHeight (42.0f), 2.2f);
            g.setColour (withByte (p.coolAccentBright, 209));
            g.drawRoundedRectangle (insetBy (tab, 1.5f, 1.5f).withHeight (43.0f), 2.5f, 1.0f);
        }
        else
        {
            g.setColour (p.edgeLine.withMultipliedAlpha (0.68f));
            g.drawRoundedRectangle (insetBy (tab, 1.5f, 1.5f).withHeight (43.0f), 2.5f, 0.7f);
        }

        g.setColour (focused ? readableOnWell (withByte (p.coolAccentBright, 245), p, withByte (p.coolAccent, 28))
                             : readableOnWell (withByte (p.labelDim, 209), p));
        g.setFont (tabFont);
        g.drawFittedText (laneTabs[k],
                          juce::Rectangle<float> (tab.getX() + 5.0f, tab.getY() + 2.0f, juce::jmax (0.0f, tab.getWidth() - 10.0f), 42.0f)
                              .toNearestInt(),
                          juce::Justification::centred, 1);
    }

    g.setColour (p.edgeLine.withMultipliedAlpha (0.82f));
    // The divider and the UTILITY caption are both placed back from width + 12. For a 800 px
    // footer the line is at x = 596 and the caption runs from 606 to 804; the cast to int keeps
    // the line on a whole pixel.
    g.fillRect ((float) (int) (width + 12.0f - 216.0f), top + 10.0f, 1.0f, 46.0f);

    g.setColour (readableOnWell (withByte (p.labelFaint, 184), p));
    g.setFont (makeArpCoreFont (smallestTextHeight, juce::Font::bold, 0.1f));
    g.drawText ("UTILITY", juce::Rectangle<int> ((int) (width + 12.0f) - 206, (int) top + 2, 198, 10), juce::Justification::centred, false);
}
