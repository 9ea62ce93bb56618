/*
 * Paints the bay in two layers: a backdrop beneath the child components, with the card, display
 * frame, overview well and control strip, and a hexagon pattern over the children while the slot
 * is empty or missing. Each layer is kept as a picture and painted again only when its key
 * changes, so a fact that alters the drawing has to reach the key. The layout rectangles, the
 * focus flag and sampleState feed both layers. The palette is synced before a key is built, since
 * the key starts from the palette's colours.
 */
#include "SampleEditorBay.h"

#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Oscillator/RosettePainter.h"

#include <cmath>

namespace
{
using SampleChrome::colour;
namespace Role = SampleChrome;

using SampleChrome::at;
using SampleChrome::byte;

/** The gap rule of the empty pattern: what is left between a and b after the pattern's margins. */
int gapBetween (int a, int b)
{
    // Takes 6 off the distance and stops at 0: from 10 to 40 gives 24, which with the callers'
    // start at a + 3 covers 13 to 37 and leaves 3 on each side. From 10 to 15 gives 0.
    return std::max (0, std::max (0, b - a - 4) - 2);
}

bool showsEmptyPattern (int slot) noexcept
{
    // The slot's state is held as a plain int, hence the casts. Both paint and paintOverChildren
    // rely on this test, so the two pattern layers appear and vanish together.
    return slot == (int) OscillatorSampleSlotState::empty || slot == (int) OscillatorSampleSlotState::missing;
}

/** The badge's hexagon: pointed at the top and bottom, its first corner straight below the centre. */
juce::Path hexagon (juce::Point<float> centre, float radius)
{
    auto path = RosettePainter::makeHexagon (centre, radius);
    // With y growing downwards a positive quarter turn is clockwise on screen, so a corner to the
    // right of the centre ends up below it.
    path.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, centre.x, centre.y));
    return path;
}
} // namespace

juce::Colour SampleEditorBay::accent() const
{
    // The focus alone decides between the warm and the cool accent, which is why the focus flag
    // belongs in both picture keys.
    return colour (focused ? Role::accentWarm : Role::accentCool);
}

juce::uint64 SampleEditorBay::shownFactsKey() const
{
    // Gathers what the backdrop shows besides its size: focus, engine, slot facts and the state of
    // the peaks. When paintBackdrop or one of its helpers starts to show something new, mix it in
    // here, or the old picture stays on screen.
    SampleChrome::PictureKey key;
    key.mix ((juce::uint64) focused);
    key.mix ((juce::uint64) isGrainfieldActive());
    key.mix ((juce::uint64) sampleState.state);
    key.mix ((juce::uint64) sampleState.statusRevision);
    key.mix ((juce::uint64) sampleState.displayName.hashCode64());
    key.mix ((juce::uint64) sampleState.originalPath.hashCode64());
    key.mix ((juce::uint64) sampleState.lengthSamples);
    key.mix ((juce::uint64) sampleState.numChannels);
    key.mix ((float) sampleState.sampleRate);
    // The miniature waveform is part of the kept picture, so newly published peaks must change the
    // key.
    key.mix ((juce::uint64) peakCache.getPublishedKey());
    key.mix ((juce::uint64) peakCache.hasPeaks());
    return key.hash;
}

void SampleEditorBay::paint (juce::Graphics& g)
{
    // Must come before the key: PictureKey's constructor reads the current palette, and a stale
    // one would match the picture of the previous skin.
    syncChromePalette (*this);
    SampleChrome::PictureKey key;
    key.mix (shownFactsKey());
    // The size and the pixel scale are not mixed in here because KeptPicture::draw adds them
    // itself.
    backdrop.draw (g, getWidth(), getHeight(), key, [this] (juce::Graphics& picture) { paintBackdrop (picture); });
}

void SampleEditorBay::paintBackdrop (juce::Graphics& g) const
{
    const auto light = isChromePaletteLight();
    const auto w = (float) getWidth(), h = (float) getHeight();

    drawChromePanelFrame (g, { 1.0f, 1.0f, w - 2.0f, h - 2.0f }, accent(), focused, 12.0f, focused ? 0.98f : 0.78f);

    // The inner face sits 4 inside the bounds; a bay smaller than 8 gives a zero size instead of a
    // negative one.
    const auto inner = makeChamferedRectPath ({ 4.0f, 4.0f, std::max (0.0f, w - 8.0f), std::max (0.0f, h - 8.0f) }, 13.0f);
    juce::ColourGradient fill;

    if (light)
    {
        fill = juce::ColourGradient (at (colour (Role::lightFaceTop), focused ? 0.96f : 0.88f), w / 2.0f, 4.0f,
                                     byte (colour (Role::lightFill), 250), w / 2.0f, h - 4.0f, false);
        fill.addColour (0.58, byte (colour (Role::lightPanelTop), 214));
    }
    else
    {
        fill = juce::ColourGradient (at (colour (Role::panelFace), focused ? 0.74f : 0.54f), w / 2.0f, 4.0f, byte (colour (Role::baseDeep), 245),
                                     w / 2.0f, h - 4.0f, false);
        fill.addColour (0.58, byte (colour (Role::baseDark), 224));
    }

    g.setGradientFill (fill);
    g.fillPath (inner);

    if (light)
    {
        g.setColour (at (colour (Role::lightStroke), focused ? 0.3f : 0.18f));
        g.strokePath (inner, juce::PathStrokeType (0.9f));
    }

    // The pattern goes on before the card and the frames, so these cover it where they overlap.
    if (showsEmptyPattern (sampleState.state))
        paintEmptyPattern (g, inner);

    if (focused)
    {
        // The focus wash is laid over face and pattern but under the card and frames painted
        // below.
        g.setColour (byte (colour (Role::accentWarm), 14));
        g.fillPath (inner);
        g.setColour (byte (colour (Role::accentWarm), 128));
        g.drawLine (15.0f, 2.5f, w - 15.0f, 2.5f, 1.2f);
    }

    // An area that is empty after the layout is skipped, here and for the parts that follow.
    if (! cardArea.isEmpty())
        paintCard (g);

    if (! displayArea.isEmpty())
        paintDisplayFrame (g);

    if (! overviewArea.isEmpty())
    {
        const auto o = overviewArea.toFloat();
        // The well reaches 1 above and 1 below the overview, so its edge shows around the child.
        drawSampleViewBackdrop (g, { o.getX(), o.getY() - 1.0f, o.getWidth(), o.getHeight() + 2.0f }, accent(), focused, 5.0f);
    }

    if (! controlStripArea.isEmpty())
        paintControlStrip (g);
}

void SampleEditorBay::paintEmptyPattern (juce::Graphics& g, const juce::Path& inner) const
{
    // Restores the clip on return; without it the card and frames painted afterwards would stay
    // cut to the inner face.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (inner);

    // The focus sets the overall strength and each gap scales it: the top gap of a focused bay
    // gets 0.92 * 0.72, about 0.66.
    const auto k = focused ? 0.92f : 0.66f;
    const auto m = mainArea, d = displayArea, o = overviewArea, c = controlStripArea;
    const auto x = m.getX() + 3, width = std::max (0, m.getWidth() - 6);
    const auto sideHeight = std::max (0, d.getHeight() - 2);

    // The gaps around the display, then those below the overview and below the control strip. Each
    // starts 3 past its first edge, the margin that gapBetween leaves at the other end.
    const struct
    {
        int x, y, width, height;
        float factor;
    } gaps[] {
        { x, m.getY() + 3, width, gapBetween (m.getY(), d.getY()), 0.72f },
        { m.getX() + 3, d.getY() + 1, gapBetween (m.getX(), d.getX()), sideHeight, 0.62f },
        { d.getRight() + 3, d.getY() + 1, gapBetween (d.getRight(), m.getRight()), sideHeight, 0.62f },
        { x, d.getBottom() + 3, width, gapBetween (d.getBottom(), o.getY()), 0.86f },
        { x, o.getBottom() + 3, width, gapBetween (o.getBottom(), c.getY()), 0.82f },
        { x, c.getBottom() + 3, width, gapBetween (c.getBottom(), m.getBottom()), 0.52f },
    };

    for (const auto& gap : gaps)
        if (gap.width >= 10 && gap.height >= 10)
            drawChromeHexGrid (g, juce::Rectangle<int> (gap.x, gap.y, gap.width, gap.height).toFloat(), accent(), k * gap.factor, 14.0f);
}

std::array<SampleEditorBay::PatternStrip, 4> SampleEditorBay::emptyOverlayStrips() const
{
    // Works out the strips in one place for both the clip and key in paintOverChildren and the
    // drawing in paintEmptyOverlay; if the two disagreed, the pattern would be cut off or kept out
    // of date.
    const auto m = mainArea, d = displayArea, o = overviewArea, c = controlStripArea;
    const auto x = m.getX() + 1, width = std::max (0, m.getWidth() - 2);
    const auto strip = [x, width] (int y, int height, float strength) {
        // A strip that is too small becomes an empty rectangle but keeps its place in the array,
        // so callers must cope with empty areas.
        return PatternStrip { width >= 14 && height >= 8 ? juce::Rectangle<int> (x, y, width, height) : juce::Rectangle<int>(), strength };
    };

    // The outer strips run to 1 from the main area's edge and stop 3 short of their neighbour.
    // With the main area at 10 and the display at 40, the first covers 11 to 37.
    return { strip (m.getY() + 1, std::max (0, std::max (0, d.getY() - m.getY() - 2) - 2), 0.62f),
             strip (d.getBottom() + 3, gapBetween (d.getBottom(), o.getY()), 0.86f),
             strip (o.getBottom() + 3, gapBetween (o.getBottom(), c.getY()), 0.82f),
             strip (c.getBottom() + 3, std::max (0, std::max (0, m.getBottom() - c.getBottom() - 2) - 2), 0.58f) };
}

void SampleEditorBay::paintOverChildren (juce::Graphics& g)
{
    // JUCE calls this after the children are painted, so a bay with a sample must leave at once to
    // keep its children uncovered.
    if (! showsEmptyPattern (sampleState.state))
        return;

    // The pattern over the children changes only with the layout, the focus and the skin; it
    // is kept as a picture and drawn only where its strips lie.
    syncChromePalette (*this);
    SampleChrome::PictureKey key;
    key.mix ((juce::uint64) focused);
    juce::RectangleList<int> strips;

    for (const auto& strip : emptyOverlayStrips())
    {
        // The strips' positions go into the key as text hashes, because the layout can move them
        // while the bay's size stays the same.
        key.mix ((juce::uint64) strip.area.toString().hashCode64());
        strips.add (strip.area);
    }

    juce::Graphics::ScopedSaveState saved (g);

    // The call returns false when nothing of the strips lies in the region being repainted, and
    // then the picture is neither built nor drawn.
    if (g.reduceClipRegion (strips))
        emptyOverlay.draw (g, getWidth(), getHeight(), key, [this] (juce::Graphics& picture) { paintEmptyOverlay (picture); });
}

void SampleEditorBay::paintEmptyOverlay (juce::Graphics& g) const
{
    for (const auto& strip : emptyOverlayStrips())
        if (! strip.area.isEmpty())
            drawChromeHexGrid (g, strip.area.toFloat(), accent(), strip.strength, 13.0f);
}

void SampleEditorBay::paintCard (juce::Graphics& g) const
{
    const auto light = isChromePaletteLight();
    const auto ac = accent();
    // The half-pixel offset, with the size cut by 1, puts thin outlines on pixel centres, where
    // they stay sharp at a scale of 1.
    const auto bx = (float) cardArea.getX() + 0.5f, by = (float) cardArea.getY() + 0.5f;
    const auto cw = (float) std::max (0, cardArea.getWidth() - 1), ch = (float) std::max (0, cardArea.getHeight() - 1);
    const auto card = makeChamferedRectPath ({ bx, by, cw, ch }, 10.0f);

    g.setColour (juce::Colours::black.withAlpha (light ? 0.16f : 0.58f));
    // The shadow is the card's own shape moved down 1.8, so it must be filled before the card.
    g.fillPath (card, juce::AffineTransform::translation (0.0f, 1.8f));

    juce::ColourGradient fill;

    if (light)
    {
        fill = juce::ColourGradient (at (colour (Role::lightFaceTop), focused ? 0.98f : 0.92f), bx + cw / 2.0f, by,
                                     at (colour (Role::lightFill), 0.98f), bx + cw / 2.0f, by + ch, false);
        fill.addColour (0.55, at (colour (Role::lightPanelTop), 0.62f));
    }
    else
    {
        fill = juce::ColourGradient (at (colour (Role::raisedFace), focused ? 0.78f : 0.56f), bx + cw / 2.0f, by,
                                     at (colour (Role::baseDeep), 0.98f), bx + cw / 2.0f, by + ch, false);
        fill.addColour (0.46, at (colour (Role::panelFace), 0.66f));
        fill.addColour (0.82, at (colour (Role::baseDark), 0.96f));
    }

    g.setGradientFill (fill);
    g.fillPath (card);
    g.setColour (light ? at (colour (Role::lightStroke), 0.22f) : juce::Colours::white.withAlpha (0.04f));
    g.strokePath (card, juce::PathStrokeType (0.9f));
    g.setColour (at (ac, focused ? 0.18f : 0.07f));
    g.strokePath (card, juce::PathStrokeType (1.0f));
    g.setColour (at (ac, focused ? 0.42f : 0.22f));
    g.drawLine (bx + 11.0f, by + 1.0f, bx + cw - 11.0f, by + 1.0f, 1.0f);

    // The badge: a hexagon with the oscillator's letter.
    const auto left = bx + 10.0f, top = by + 9.0f;
    // The badge shrinks with a small card. A card of 150 by 200 gives cw 149 and ch 199, so bh is
    // 48 and bw 42, the box is 40 by 46 and the hexagon's radius 0.47 * 40 = 18.8.
    const auto bh = std::min (48.0f, std::max (0.0f, ch - 18.0f)), bw = std::min (42.0f, std::max (0.0f, cw - 20.0f));
    const juce::Rectangle<float> box (left + 1.0f, top + 1.0f, std::max (0.0f, bw - 2.0f), std::max (0.0f, bh - 2.0f));
    const auto hex = hexagon (box.getCentre(), 0.47f * std::min (box.getWidth(), box.getHeight()));

    const auto shadow = juce::Colours::black.withAlpha (light ? 0.18f : 0.52f);
    g.setColour (shadow);
    g.fillPath (hex, juce::AffineTransform::translation (0.0f, 1.5f));

    const auto badgeTop = light ? at (colour (Role::lightBadgeTop), focused ? 0.78f : 0.56f) : at (colour (Role::raisedFace), focused ? 0.44f : 0.22f);
    const auto badgeTint = at (ac, light ? (focused ? 0.16f : 0.072f) : (focused ? 0.115f : 0.052f));
    juce::ColourGradient badge (badgeTop, box.getX(), box.getY(),
                                light ? at (colour (Role::lightBadgeBottom), 0.96f) : at (colour (Role::baseDeep), 0.92f), box.getX(),
                                box.getBottom(), false);
    badge.addColour (0.62, badgeTint);
    g.setGradientFill (badge);
    g.fillPath (hex);

    g.setColour (at (ac, focused ? 0.18f : 0.07f));
    g.strokePath (hex, juce::PathStrokeType (0.72f),
                  juce::AffineTransform::scale (0.76f, 0.76f, box.getCentreX(), box.getCentreY()));
    g.setColour (at (ac, focused ? 0.88f : 0.48f));
    g.strokePath (hex, juce::PathStrokeType (focused ? 1.35f : 1.05f));
    g.setColour (juce::Colours::white.withAlpha (focused ? 0.08f : 0.035f));
    g.strokePath (hex, juce::PathStrokeType (0.55f), juce::AffineTransform::translation (0.45f, 0.45f));

    // The letter's lower half crosses the badge's deepest tint: it reads there, over the badge's
    // shadow and the card's deeper colour; the lit letter deepens on the light skin.
    const auto badgeDeepest = colour (light ? Role::lightFill : Role::raisedFace).overlaidWith (shadow).overlaidWith (badgeTint);
    g.setFont (makeRajdhaniFont (18.5f, 1));
    g.setColour (holdingContrast (at (focused ? colour (Role::accentWarmBright) : colour (light ? Role::lightTextPrimary : Role::textSecondary),
                                      focused ? 0.98f : 0.78f),
                                  badgeDeepest, largeTextContrastRatio));
    g.drawText (oscillator == 1 ? "A" : "B", box, juce::Justification::centred, false);

    // Title column beside the badge: "OSC A", the status LED and ACTIVE or STANDBY.
    auto column = juce::Rectangle<float> (left + bw + 4.0f, top, std::max (0.0f, cw - 20.0f - bw - 8.0f), bh);
    const auto titleHeight = std::min (20.0f, bh);
    g.setFont (makeRajdhaniFont (16.0f, 1));
    g.setColour (colour (light ? Role::lightTextPrimary : Role::textPrimary));
    g.drawText (oscillator == 1 ? "OSC A" : "OSC B", column.withHeight (titleHeight), juce::Justification::centredLeft, true);

    const auto under = column.withTrimmedTop (titleHeight);
    // The LED gets the rightmost 8 of the column below the title, or the whole width when the
    // column is narrower.
    const auto ledColumn = under.withTrimmedLeft (std::max (0.0f, under.getWidth() - std::min (8.0f, column.getWidth())));
    drawChromeOuterGlow (g, juce::Rectangle<float> (5.0f, 5.0f).withCentre (ledColumn.getCentre()), ac, focused);
    // Narrowed only now: the title above may use the full width, while the state word below must
    // stay clear of the LED.
    column.setWidth (std::max (0.0f, column.getWidth() - std::min (8.0f, column.getWidth())));

    // The small state word reads as text: on a light face in the muted text at its own strength,
    // or the warm accent's deeper step.
    g.setFont (makeRajdhaniFont (9.5f, 1));

    if (light)
        g.setColour (focused ? colour (Role::accentWarm) : SampleChrome::mutedText());
    else
        g.setColour (at (colour (focused ? Role::accentWarmBright : Role::textMuted), focused ? 0.82f : 0.52f));

    g.drawText (focused ? "ACTIVE" : "STANDBY", column.withTrimmedTop (titleHeight).withHeight (std::min (14.0f, std::max (0.0f, bh - titleHeight))),
                juce::Justification::centredLeft, true);

    // Under the badge: engine line, status pill, name and details, each within what is left.
    const auto textLeft = bx + 10.0f, textWidth = std::max (0.0f, cw - 20.0f);
    auto y = top + bh;
    const auto bottom = by + ch;
    // Hands out the next slice of the card from the top down and moves y past it. With 12 left, a
    // request for 20 gets 12 and the following ones get 0, so text never runs below the card. The
    // calls must stay in visual order.
    const auto block = [&] (float height) {
        const auto used = std::clamp (bottom - y, 0.0f, height);
        const juce::Rectangle<float> r (textLeft, y, textWidth, used);
        y += used;
        return r;
    };

    // The result is dropped on purpose: the call just moves y on as spacing.
    block (6.0f);
    g.setFont (makeRajdhaniFont (9.5f, 1));
    g.setColour (light ? colour (Role::accentCoolDeep) : byte (colour (Role::accentCool), 0xbc));
    g.drawText (isGrainfieldActive() ? "SAMPLE / GRAINFIELD" : "SAMPLE BAY", block (14.0f), juce::Justification::centredLeft, true);

    static const char* const stateWords[] { "EMPTY", "LOADING", "LOADED", "MISSING", "ERROR" };
    // Keeps the state within the two five-entry tables it indexes; the words and the colours must
    // stay in the same order as the state's numbers.
    const auto slot = juce::jlimit (0, 4, sampleState.state);
    const juce::Colour pillColours[] { juce::Colours::white.withAlpha (0.42f), colour (Role::accentWarmBright), colour (Role::accentCool),
                                       colour (Role::statusWarning), colour (Role::statusError) };
    const auto pill = block (20.0f);
    // Every state but the first is drawn as active; EMPTY gets the pill's dimmed look.
    drawStatusPill (g, pill.withTrimmedTop (2.0f).withHeight (std::max (0.0f, pill.getHeight() - 4.0f)), stateWords[slot], pillColours[slot], slot != 0);

    block (6.0f);
    const auto empty = slot == (int) OscillatorSampleSlotState::empty;
    g.setFont (makeRajdhaniFont (11.0f, 1));
    g.setColour (empty && light ? SampleChrome::mutedText() : at (colour (light ? Role::lightTextPrimary : Role::textSecondary), empty ? 0.48f : 0.78f));
    // The name may take two lines and be squeezed to 0.82 of its width before it is shortened.
    g.drawFittedText (sampleState.displayName.isNotEmpty() ? sampleState.displayName : juce::String ("No sample loaded"),
                      block (30.0f).toNearestInt(), juce::Justification::topLeft, 2, 0.82f);

    g.setFont (makeRajdhaniFont (10.0f, 0));
    g.setColour (SampleChrome::mutedText());
    const auto details = block (33.0f);
    g.drawFittedText (makeSampleDetailsText (sampleState), details.toNearestInt(), juce::Justification::topLeft, 2, 0.78f);

    // The miniature waveform between the details and the engine buttons.
    const auto b = (float) classicButton.getBounds().getUnion (grainButton.getBounds()).getY();
    const auto miniTop = std::max (details.getBottom(), b - 26.0f);
    // The added term works out to the card's bottom, so the waveform ends there or 6 above the
    // buttons, whichever is higher. With details ending at 176.5, the card at 209.5 and buttons at
    // 200, it spans 176.5 to 194, which is 17.5 and enough to draw.
    const auto miniBottom = std::min (details.getBottom() + std::max (0.0f, bottom - details.getBottom()), b - 6.0f);
    const auto span = miniBottom - miniTop;

    if (span > 12.0f)
        paintMiniWaveform (g, { textLeft, miniTop + 2.0f, textWidth, span - 4.0f });
}

void SampleEditorBay::paintMiniWaveform (juce::Graphics& g, juce::Rectangle<float> box) const
{
    drawSampleViewBackdrop (g, box, accent(), focused, 4.0f);

    // One column per unit of width, held between 12 and 48: a box 129 wide gets 48, which puts the
    // bars about 2.7 apart.
    const auto columns = juce::jlimit (12, 48, (int) box.getWidth());
    peakCache.copyPeaksForWidth (columns, miniPeaks);

    // Without peaks the empty well stays as the picture.
    if (miniPeaks.empty())
        return;

    const auto n = (int) miniPeaks.size();
    // A peak of 1 reaches 0.38 of the height from the centre, which leaves a margin above and
    // below.
    const auto centre = box.getCentreY(), scale = 0.38f * box.getHeight();
    g.setColour (at (colour (Role::accentCool), focused ? 0.58f : 0.32f));

    for (int j = 0; j < n; ++j)
    {
        const auto& peak = miniPeaks[(size_t) j];
        const auto x = std::round ((float) j / (float) n * box.getWidth() + box.getX());
        // Both channels share one bar that takes the wider reach of the two. The maximum is
        // subtracted because y grows downwards.
        const auto top = centre - std::max (peak.maxL, peak.maxR) * scale;
        const auto bottom = centre - std::min (peak.minL, peak.minR) * scale;

        // A column whose extremes coincide, such as silence, draws nothing.
        if (bottom > top)
            g.fillRect (x, top, 1.0f, bottom - top);
    }
}

void SampleEditorBay::paintDisplayFrame (juce::Graphics& g) const
{
    // The frame reaches 1 beyond the display on every side, so its rim stays visible around the
    // child.
    const auto fx = (float) displayArea.getX() - 1.0f, fy = (float) displayArea.getY() - 1.0f;
    const auto fw = (float) std::max (0, displayArea.getWidth() + 2), fh = (float) std::max (0, displayArea.getHeight() + 2);
    drawSampleViewBackdrop (g, { fx, fy, fw, fh }, accent(), focused, 7.0f);

    g.setColour (at (colour (Role::accentCool), focused ? 0.052f : 0.028f));

    // Nine lines cut the width into tenths: a frame 400 wide has them at 40, 80 and so on up to
    // 360. They stop 9 short of top and bottom, so a frame of 18 or less gets none.
    if (fh - 18.0f > 0.0f)
        for (int i = 1; i <= 9; ++i)
            g.fillRect (std::round ((float) i * fw / 10.0f + fx), fy + 9.0f, 1.0f, fh - 18.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 6));

    for (int i = 1; i <= 3; ++i)
        g.drawLine (fx + 8.0f, fy + (float) i * fh / 4.0f, fx + fw - 8.0f, fy + (float) i * fh / 4.0f, 1.0f);
}

void SampleEditorBay::paintControlStrip (juce::Graphics& g) const
{
    const auto r = controlStripArea.toFloat();
    // The frame is passed false for the focus, so it is drawn unfocused while its accent colour
    // still follows the focus.
    drawChromePanelFrame (g, { r.getX() + 0.5f, r.getY() + 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f }, accent(), false, 8.0f, 0.66f);
    // This darkening of 56 is repeated in groundUnder of the chrome code, which estimates the
    // colour behind the rail's text; change both together.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 56));
    g.fillRoundedRectangle ({ r.getX() + 6.5f, r.getY() + 4.5f, std::max (0.0f, r.getWidth() - 13.0f), std::max (0.0f, r.getHeight() - 9.0f) }, 6.0f);
    g.setColour (focused ? byte (accent(), 31) : byte (colour (Role::accentCool), 14));
    g.drawLine (r.getX() + 13.5f, r.getY() + 5.5f, r.getRight() - 13.5f, r.getY() + 5.5f, 1.0f);
}
