/*
 * Lets the user pick a range inside 0 to 1 and scrub a preview cursor within it, on a track
 * between two percent readouts and a link switch. resized lays out the areas that hitTest and the
 * paint methods read, so drawing and picking agree. A press chooses dragTarget and stores the
 * starting values, drags work from those, and the release reports the end of the gesture. The
 * setters and drags keep zStart at or below zEnd, and preview is a fraction of that range, not a
 * track position, so the cursor travels with the range.
 */
#include "ForgeZDomainRail.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"

#include <cmath>

namespace
{
using Target = ForgeZDomainRail::RailTarget;

float clamp01 (float v) noexcept { return juce::jlimit (0.0f, 1.0f, v); }

juce::Font railFont (float height, bool bold, float kerning)
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, height, bold ? juce::Font::bold : juce::Font::plain)
        .withExtraKerningFactor (kerning);
}

/** The rail's colours, derived once per paint from the palette and the style. */
struct RailColours
{
    bool light = false;
    juce::Colour caption, value, dim, frame, well, track, dropShadow, handle, marker;

    explicit RailColours (const ThemePalette& p)
        : light (p.isLightStyle())
    {
        caption = light ? p.text : p.labelText;
        // The readouts stand on the page's background.
        value = holdingContrast (light ? p.textSecondary : p.labelText.withMultipliedAlpha (0.8f), p.background, textContrastRatio);
        dim = light ? p.textMuted : p.labelText.withMultipliedAlpha (0.56f);
        frame = light ? p.highlightSoft.withMultipliedAlpha (0.95f) : p.groupOutline.withMultipliedAlpha (0.72f);
        well = light ? p.shadow.withMultipliedAlpha (0.82f) : p.background.withMultipliedAlpha (0.78f);
        track = light ? p.backgroundLight.withMultipliedAlpha (0.96f) : p.sliderTrack.withMultipliedAlpha (0.74f);
        dropShadow = p.shadowStrong.withMultipliedAlpha (light ? 0.1f : 0.34f);
        handle = light ? p.textSecondary.withMultipliedAlpha (0.94f) : p.sliderThumb.withMultipliedAlpha (0.94f);
        marker = light ? p.activeAccent.withMultipliedAlpha (0.98f) : p.sliderThumb.withMultipliedAlpha (0.98f);
    }

    float pick (float lightValue, float darkValue) const noexcept { return light ? lightValue : darkValue; }
};

juce::Path makeDiamond (float x, float cy, float w, float h)
{
    juce::Path p;
    p.startNewSubPath (x, cy - h * 0.5f);
    p.lineTo (x + w * 0.5f, cy);
    p.lineTo (x, cy + h * 0.5f);
    p.lineTo (x - w * 0.5f, cy);
    p.closeSubPath();
    return p;
}

void drawFitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification j)
{
    g.drawFittedText (text, area.toNearestInt(), j, 1);
}
} // namespace

ForgeZDomainRail::ForgeZDomainRail()
{
    setWantsKeyboardFocus (false);
    setRepaintsOnMouseActivity (true);
}

ForgeZDomainRail::~ForgeZDomainRail()
{
    onRangeChange = nullptr;
    onPreviewChange = nullptr;
    onLinkToggle = nullptr;
}

void ForgeZDomainRail::setPalette (const ThemePalette& newPalette)
{
    palette = newPalette;
    repaint();
}

// Accepts the ends in either order: 0.8 and 0.2 become 0.2 to 0.8. No callback fires, so an owner
// can feed a reported value back without a loop. preview keeps its fraction, which moves the
// cursor on screen: at 0.5 it stands at 0.5 in a full range and at 0.4 once the range is 0.2 to
// 0.6.
void ForgeZDomainRail::setRange (float a, float b)
{
    a = clamp01 (a);
    b = clamp01 (b);
    const auto newStart = juce::jmin (a, b), newEnd = juce::jmax (a, b, newStart);
    const auto moved = std::abs (newStart - zStart) > 1.0e-6f || std::abs (newEnd - zEnd) > 1.0e-6f;
    zStart = newStart;
    zEnd = newEnd;
    preview = clamp01 (preview);

    if (moved)
        repaint();
}

// x is a fraction of the range, like preview. The callback fires only when the value moved by more
// than a millionth and the caller passed previewChange; any other gesture updates silently.
void ForgeZDomainRail::setPreviewPosition (float x, ChangeGesture gesture)
{
    x = clamp01 (x);
    const auto moved = std::abs (x - preview) > 1.0e-6f;
    preview = x;

    if (! moved)
        return;

    repaint();

    if (gesture == previewChange && onPreviewChange)
        onPreviewChange (preview, previewChange);
}

// Maps a 0 to 1 value onto the track; trackPosition is its inverse. For a track of no width, this
// returns the left edge and trackPosition returns 0 instead of dividing by zero.
float ForgeZDomainRail::pixelOf (float value) const noexcept
{
    return trackW > 0.0f ? trackX + trackW * clamp01 (value) : trackX;
}

float ForgeZDomainRail::trackPosition (float x) const noexcept
{
    return trackW > 0.0f ? clamp01 ((x - trackX) / trackW) : 0.0f;
}

// nearbyint rounds halves to the even number in the default rounding mode, so 0.125 shows as 12%
// and 0.375 as 38%.
juce::String ForgeZDomainRail::formatPercent (float value)
{
    return juce::String ((int) std::nearbyint (clamp01 (value) * 100.0f)) + "%";
}

//==============================================================================
void ForgeZDomainRail::resized()
{
    // The columns take their width in turn (caption, start readout, link, end readout, with the
    // gaps between) and the track gets what is left. Each jmin limits a column to the space still
    // free, so a narrow rail shrinks columns to zero instead of giving negative widths.
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto avail = juce::jmax (W - 4.0f, 0.0f);
    const auto s = avail < 330.0f ? 0.88f : 1.0f;
    const auto h = juce::jmax (H - 2.0f, 0.0f);

    const auto c = juce::jmin (avail, 72.0f * s);
    captionArea = { 2.0f, 1.0f, c, h };

    const auto r1 = juce::jmin (avail - c, 46.0f * s);
    startReadoutArea = { c + 2.0f, 1.0f, r1, h };
    auto R = avail - c - r1;
    const auto g1 = juce::jmin (R, 4.0f);
    R -= g1;
    // At width 400, c is 72, r1 46 and g1 4, so base is 124. The 274 pixels left lose 72 for the
    // link, 5 for its gap and 46 for the end readout, leaving 151. The track starts at 125 and is
    // 145 wide, ending at 270, with the end readout at 275.
    const auto base = c + 2.0f + r1 + g1;

    const auto L = juce::jmin (R, juce::jlimit (58.0f, 78.0f, 72.0f * s));
    linkArea = { W - 2.0f - L, 1.0f, L, h };
    R -= L;
    const auto g2 = juce::jmin (R, 5.0f);
    R -= g2;

    const auto r2 = juce::jmin (R, 46.0f * s);
    endReadoutArea = { W - 2.0f - L - g2 - r2, 1.0f, r2, h };
    R -= r2;
    const auto g3 = juce::jmin (R, 4.0f);

    trackX = base + 1.0f;
    // Starting at 6 and taking 10 off h below centres the track on the rail's middle line.
    trackY = 6.0f;
    trackW = juce::jmax (R - g3 - 2.0f, 0.0f);
    trackH = juce::jmax (h - 10.0f, 0.0f);
}

// Order decides where targets overlap: link first, then the start handle, then the end handle, and
// the preview takes the rest of the zone. In a very narrow range the start handle wins over the
// end handle. Alt between the handles picks the whole window, and outside them it still means the
// preview.
Target ForgeZDomainRail::hitTest (juce::Point<float> pos, const juce::ModifierKeys& mods) const noexcept
{
    if (linkArea.contains (pos))
        return Target::link;

    // The zone reaches 7 pixels past the track's ends, so a handle at 0 or 1 can be caught within
    // its full 6.5 pixels, and 10 pixels above and below.
    const auto zoneX = trackX - 7.0f, zoneY = trackY - 10.0f;

    if (! (pos.x >= zoneX && pos.y >= zoneY && pos.x < zoneX + juce::jmax (trackW + 14.0f, 0.0f)
           && pos.y < zoneY + juce::jmax (trackH + 20.0f, 0.0f)))
        return Target::none;

    const auto a = pixelOf (zStart), b = pixelOf (zEnd);

    if (std::abs (pos.x - a) <= 6.5f)
        return Target::startHandle;

    if (std::abs (pos.x - b) <= 6.5f)
        return Target::endHandle;

    if (mods.isAltDown() && pos.x >= juce::jmin (a, b))
        return pos.x <= juce::jmax (a, b) ? Target::window : Target::preview;

    return Target::preview;
}

//==============================================================================
void ForgeZDomainRail::updateCursor()
{
    switch (cursorTarget())
    {
        case Target::startHandle:
        case Target::endHandle: setMouseCursor (juce::MouseCursor::LeftRightResizeCursor); break;
        case Target::window: setMouseCursor (juce::MouseCursor::DraggingHandCursor); break;
        case Target::preview:
        case Target::link: setMouseCursor (juce::MouseCursor::PointingHandCursor); break;
        case Target::none: setMouseCursor (juce::MouseCursor::NormalCursor); break;
    }
}

// t is a track position and preview a fraction of the range, so t is held inside the range and
// rescaled: with 0.2 to 0.6, t 0.5 gives 0.75 and t 0.9 gives 1. A range of no width has no
// fraction to compute, and the cursor takes 0.5. Returns false, with no repaint or callback, when
// nothing moved.
bool ForgeZDomainRail::movePreviewTo (float t)
{
    const auto span = zEnd - zStart;
    const auto next = span > 1.0e-6f ? clamp01 ((juce::jlimit (zStart, zEnd, t) - zStart) / span) : 0.5f;

    if (std::abs (next - preview) <= 1.0e-6f)
        return false;

    preview = next;
    repaint();

    if (onPreviewChange)
        onPreviewChange (preview, previewChange);

    return true;
}

void ForgeZDomainRail::reportRange (ChangeGesture gesture)
{
    if (onRangeChange)
        onRangeChange (zStart, zEnd, gesture);
}

void ForgeZDomainRail::mouseMove (const juce::MouseEvent& e)
{
    // JUCE sends mouseMove only while no button is held, so hoverTarget keeps its value throughout
    // a drag.
    hoverTarget = hitTest (e.position, e.mods);
    updateCursor();
    repaint();
}

void ForgeZDomainRail::mouseExit (const juce::MouseEvent&)
{
    hoverTarget = Target::none;
    updateCursor();
    repaint();
}

void ForgeZDomainRail::mouseDown (const juce::MouseEvent& e)
{
    // What a drag measures against is captured here, before any value changes. grabbedValue serves
    // the two handles; a window drag uses startAtPress and endAtPress.
    dragTarget = hitTest (e.position, e.mods);
    pressPosition = trackPosition (e.position.x);
    grabbedValue = dragTarget == Target::endHandle ? zEnd : zStart;
    startAtPress = zStart;
    endAtPress = zEnd;
    rangeDirty = false;

    // The link acts on the press. Resetting dragTarget keeps the following mouseDrag and mouseUp
    // from treating it as a gesture.
    if (dragTarget == Target::link)
    {
        linkEnabled = ! linkEnabled;
        repaint();

        if (onLinkToggle)
            onLinkToggle (linkEnabled);

        dragTarget = Target::none;
        return;
    }

    if (dragTarget == Target::preview)
    {
        // previewBegin carries the old position and comes before the jump to the pointer, so the
        // owner sees begin, then any changes, then previewEnd from mouseUp.
        if (onPreviewChange)
            onPreviewChange (preview, previewBegin);

        movePreviewTo (pressPosition);
    }

    updateCursor();
    repaint();
}

void ForgeZDomainRail::mouseDrag (const juce::MouseEvent& e)
{
    if (dragTarget == Target::none || dragTarget == Target::link)
        return;

    const auto t = trackPosition (e.position.x);

    if (dragTarget == Target::preview)
    {
        movePreviewTo (t);
        return;
    }

    const auto fine = e.mods.isShiftDown();
    // Shift slows a handle to a fifth, measured from the press: grabbed at 0.5, a pointer moving
    // from 0.5 to 0.6 gives 0.52. Without Shift the handle goes to the pointer itself.
    const auto v = fine ? grabbedValue + 0.2f * (t - pressPosition) : t;

    if (dragTarget == Target::startHandle)
    {
        zStart = v < 0.0f ? 0.0f : juce::jmin (v, zEnd);
    }
    else if (dragTarget == Target::endHandle)
    {
        zEnd = v < zStart ? zStart : juce::jmin (v, 1.0f);
    }
    else
    {
        // The window moves from its press position, not from its last one, so overshooting an edge
        // is undone when the pointer comes back.
        const auto move = fine ? 0.2f * (t - pressPosition) : t - pressPosition;
        auto s = startAtPress + move, en = endAtPress + move;

        if (s < 0.0f)
        {
            en -= s;
            s = 0.0f;
        }

        // The excess is taken off both ends to keep the width: 0.7 to 0.9 moved by 0.2 would be
        // 0.9 to 1.1, and becomes 0.8 to 1.
        if (en > 1.0f)
        {
            s -= en - 1.0f;
            en = 1.0f;
        }

        // Catches what float rounding may leave outside the limits or out of order.
        zStart = clamp01 (s);
        zEnd = juce::jlimit (zStart, 1.0f, en);
    }

    // Set by dragging only, so a press on a handle without movement commits nothing on release.
    rangeDirty = true;
    repaint();
    reportRange (rangeChange);
}

void ForgeZDomainRail::mouseUp (const juce::MouseEvent&)
{
    if (dragTarget == Target::preview && onPreviewChange)
        onPreviewChange (preview, previewEnd);

    if (rangeDirty)
        reportRange (rangeCommit);

    dragTarget = Target::none;
    rangeDirty = false;
    updateCursor();
    repaint();
}

void ForgeZDomainRail::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (linkArea.contains (e.position))
        return;

    // Restores the full range and reports it as a commit straight away, without a rangeChange
    // first. preview keeps its fraction, so its cursor may land elsewhere on the track without a
    // preview callback.
    zStart = 0.0f;
    zEnd = 1.0f;
    rangeDirty = false;
    repaint();
    reportRange (rangeCommit);
}

juce::String ForgeZDomainRail::getTooltip()
{
    switch (cursorTarget())
    {
        case Target::startHandle: return "Sets the beginning of the procedural Z range baked into the wavetable.";
        case Target::endHandle: return "Sets the end of the procedural Z range baked into the wavetable.";
        case Target::window: return "Option-drag moves the selected Z domain window while preserving its width.";
        case Target::preview: return "Scrubs the selected Z domain for visual and audible preview.";
        case Target::link: return "When enabled, moving the Z preview cursor also moves the selected oscillator WT INDEX.";
        case Target::none: break;
    }

    return "Z DOMAIN selects the procedural Z range baked into the wavetable. Drag the diamond or rail to preview. "
           "Drag the end brackets to limit the bake range.";
}

//==============================================================================
void ForgeZDomainRail::paint (juce::Graphics& g)
{
    if (getWidth() < 120 || getHeight() < 20)
        return;

    const RailColours k (palette);
    const auto target = cursorTarget();

    g.setColour (k.caption.withMultipliedAlpha (0.96f));
    g.setFont (railFont (14.0f, true, 0.055f));
    drawFitted (g, "Z DOMAIN", captionArea, juce::Justification::centredLeft);

    g.setColour (k.value);
    g.setFont (railFont (12.8f, false, 0.025f));
    drawFitted (g, formatPercent (zStart), startReadoutArea, juce::Justification::centred);
    drawFitted (g, formatPercent (zEnd), endReadoutArea, juce::Justification::centred);

    // The well and the track.
    const auto inset = juce::jmax ((trackH - 11.0f) * 0.5f, 0.0f);
    // The well is at most 11 pixels high and centred in the track: a trackH of 18 gives an inset
    // of 3.5, and a trackH of 11 or less uses the full height.
    const auto wellY = trackY + inset;
    const auto wellH = juce::jmax (trackH - 2.0f * inset, 0.0f);
    const auto wellW = juce::jmax (trackW, 0.0f);
    const juce::Rectangle<float> outer (trackX - 1.0f, wellY - 2.0f, wellW + 2.0f, wellH + 4.0f);
    const auto outerCorner = outer.getHeight() * 0.5f;

    g.setColour (k.dropShadow);
    g.fillRoundedRectangle (outer.translated (0.0f, k.pick (1.0f, 1.4f)), outerCorner);
    g.setColour (k.well);
    g.fillRoundedRectangle (outer, outerCorner);
    g.setColour (k.frame.withMultipliedAlpha (k.pick (0.62f, 0.5f)));
    g.drawRoundedRectangle (outer, outerCorner, 0.85f);

    const juce::Rectangle<float> well (trackX, wellY, wellW, wellH);
    g.setColour (k.track);
    g.fillRoundedRectangle (well, wellH * 0.5f);
    g.setColour (k.track.brighter (k.pick (0.06f, 0.03f)).withMultipliedAlpha (k.pick (0.55f, 0.36f)));
    g.drawLine (trackX + 4.0f, wellY + 2.0f, trackX + wellW - 4.0f, wellY + 2.0f, 0.75f);
    g.setColour (k.frame.withMultipliedAlpha (k.pick (0.82f, 0.62f)));
    g.drawRoundedRectangle (well, wellH * 0.5f, 0.95f);

    // The selection band.
    auto a = pixelOf (zStart), b = pixelOf (zEnd);

    if (b < a)
        std::swap (a, b);

    // A narrow selection is widened to 4 pixels around its middle so that it stays visible.
    if (b - a < 4.0f)
    {
        const auto m = (a + b) * 0.5f;
        a = juce::jlimit (trackX, trackX + trackW, m - 2.0f);
        b = juce::jlimit (trackX, trackX + trackW, m + 2.0f);
    }

    // At the right end the clamps above leave half of that: for a track from 125 to 270 and a
    // range at 1, a is 268 and b 270. The width is raised to 4 again, reaching 272, and the
    // intersection trims the part past the track.
    const auto band = juce::Rectangle<float> (a, wellY + 2.0f, juce::jmax (b - a, 4.0f), juce::jmax (wellH - 4.0f, 0.0f))
                          .getIntersection (juce::Rectangle<float> (trackX, trackY, trackW, trackH));

    if (target == Target::window)
    {
        g.setColour (palette.previewAccent.withMultipliedAlpha (k.pick (0.11f, 0.16f)));
        g.fillRoundedRectangle (band.expanded (1.2f, 2.6f), band.getHeight() * 0.5f + 2.4f);
    }

    g.setColour (palette.previewAccent.withMultipliedAlpha (k.pick (0.22f, 0.3f)));
    g.fillRoundedRectangle (band, band.getHeight() * 0.5f);
    g.setColour (palette.previewAccent.withMultipliedAlpha (k.pick (0.68f, 0.74f)));
    g.drawLine (band.getX() + 2.0f, band.getCentreY(), band.getRight() - 2.0f, band.getCentreY(), 1.25f);
    g.setColour (palette.previewAccent.withMultipliedAlpha (k.pick (0.36f, 0.3f)));
    g.drawLine (band.getX() + 3.0f, band.getY() + 1.0f, band.getRight() - 3.0f, band.getY() + 1.0f, 0.72f);

    // Quarter ticks.
    const auto wellCentre = wellY + wellH * 0.5f;
    g.setColour (k.frame.withMultipliedAlpha (k.pick (0.22f, 0.18f)));

    for (int q = 1; q <= 3; ++q)
    {
        const auto x = trackX + trackW * (float) q / 4.0f;
        g.drawLine (x, wellCentre - 2.0f, x, wellCentre + 2.0f, 0.7f);
    }

    // Painted back to front: the cursor covers the brackets where they meet, and the bubble comes
    // last, over the rest. A window drag shows no bubble; the readouts follow it.
    paintBracket (g, pixelOf (zStart), true, target == Target::startHandle);
    paintBracket (g, pixelOf (zEnd), false, target == Target::endHandle);
    paintDiamond (g, pixelOf (zStart + (zEnd - zStart) * preview), target == Target::preview);
    paintLink (g);

    if (dragTarget == Target::preview || dragTarget == Target::startHandle || dragTarget == Target::endHandle)
        paintBubble (g);
}

void ForgeZDomainRail::paintBracket (juce::Graphics& g, float x, bool isStart, bool active) const
{
    const RailColours k (palette);
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto centre = trackY + trackH * 0.5f;
    const auto hb = juce::jmin (H - 8.0f, 20.0f);
    // The body is up to 6 by 20 pixels around x, cut so that it stays a pixel inside the
    // component. If no room is left, it becomes an empty rectangle rather than one with negative
    // size.
    const auto left = juce::jmax (1.0f, x - 3.0f), right = juce::jmin (W - 1.0f, x + 3.0f);
    const auto top = juce::jmax (1.0f, centre - hb * 0.5f), bottom = juce::jmin (H - 1.0f, centre + hb * 0.5f);
    const auto body = (right < left || bottom < top) ? juce::Rectangle<float>() : juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);
    const auto arm = active ? 7.0f : 6.0f;
    // The arms point into the range, so the pair reads as brackets: with 7-pixel arms, a start at
    // 125 reaches to 132 and an end at 270 back to 263.
    const auto armX = isStart ? x : x - arm;
    const juce::Rectangle<float> topArm (armX, body.getY(), arm, 2.0f), bottomArm (armX, body.getBottom() - 2.0f, arm, 2.0f);

    g.setColour (k.handle.withMultipliedAlpha (active ? 1.0f : 0.82f));
    g.fillRoundedRectangle (body, 2.3f);
    g.fillRoundedRectangle (topArm, 1.0f);
    g.fillRoundedRectangle (bottomArm, 1.0f);

    const auto outline = k.frame.withMultipliedAlpha (active ? 1.0f : 0.68f);
    g.setColour (outline);
    g.drawRoundedRectangle (body, 2.3f, active ? 1.2f : 0.9f);
    const auto armLine = active ? 1.15f : 0.9f;
    g.drawLine (topArm.getX(), topArm.getY() + 1.0f, topArm.getRight(), topArm.getY() + 1.0f, armLine);
    g.drawLine (bottomArm.getX(), bottomArm.getBottom() - 1.0f, bottomArm.getRight(), bottomArm.getBottom() - 1.0f, armLine);

    const auto glintX = isStart ? body.getX() + 1.4f : body.getRight() - 1.4f;
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (k.light ? 87 : 41)));
    g.drawLine (glintX, body.getY() + 2.5f, glintX, body.getBottom() - 2.5f, 0.75f);

    const auto shadeX = isStart ? x + 1.8f : x - 1.8f;
    g.setColour ((k.light ? palette.background : juce::Colours::black).withAlpha ((juce::uint8) (k.light ? 107 : 76)));
    g.drawLine (shadeX, body.getY() + 3.0f, shadeX, body.getBottom() - 3.0f, 0.65f);
}

void ForgeZDomainRail::paintDiamond (juce::Graphics& g, float x, bool active) const
{
    const RailColours k (palette);
    const auto cy = trackY + trackH * 0.5f;
    const auto w = active ? 12.5f : 10.8f, h = active ? 16.8f : 14.6f;
    const auto m = k.marker;
    const auto contrast = k.light ? palette.background : juce::Colours::black;

    // The stem and halo go under the diamond. The stem runs past the track at both ends, and the
    // active one gets caps there.
    g.setColour (m.withMultipliedAlpha (active ? 0.22f : 0.13f));
    g.drawLine (x, trackY - 7.0f, x, trackY + trackH + 7.0f, active ? 2.0f : 1.35f);
    g.setColour ((k.light ? palette.text : palette.labelText).withAlpha ((juce::uint8) (k.light ? 102 : 87)));
    g.drawLine (x, trackY - 8.5f, x, trackY + trackH + 8.5f, 0.62f);

    g.setColour (m.withMultipliedAlpha (active ? 0.25f : 0.14f));
    g.fillEllipse (x - 0.82f * w, cy - 0.66f * h, 1.64f * w, 1.32f * h);

    const auto diamond = makeDiamond (x, cy, w, h);
    g.setColour (contrast.withMultipliedAlpha (k.pick (0.7f, 0.54f)));
    // The stroke is centred on the outline and the fill that follows covers its inner half,
    // leaving about 1.4 pixels of contrast outside when active. The thinner stroke later sharpens
    // the edge over the fill.
    g.strokePath (diamond, juce::PathStrokeType (active ? 2.85f : 2.25f));
    g.setColour (m);
    g.fillPath (diamond);

    g.setColour (contrast.withMultipliedAlpha (k.pick (0.58f, 0.36f)));
    g.fillPath (makeDiamond (x, cy, 0.42f * w, 0.44f * h));
    g.setColour (contrast.withMultipliedAlpha (k.pick (0.86f, 0.68f)));
    g.strokePath (diamond, juce::PathStrokeType (active ? 1.25f : 1.0f));

    if (active)
    {
        g.setColour (m.withMultipliedAlpha (0.86f));
        g.drawLine (x - 4.7f, trackY - 7.0f, x + 4.7f, trackY - 7.0f, 1.15f);
        g.drawLine (x - 4.7f, trackY + trackH + 7.0f, x + 4.7f, trackY + trackH + 7.0f, 1.15f);
    }
}

void ForgeZDomainRail::paintLink (juce::Graphics& g) const
{
    const RailColours k (palette);
    const auto hover = cursorTarget() == Target::link;
    const auto body = linkArea.reduced (1.0f, 4.0f);

    g.setColour (k.dropShadow.withMultipliedAlpha (k.pick (0.6f, 0.75f)));
    g.fillRoundedRectangle (body.translated (0.0f, k.pick (0.7f, 1.0f)), 5.0f);

    const auto bodyFill = linkEnabled ? palette.previewAccent.withMultipliedAlpha (k.light ? (hover ? 0.28f : 0.22f) : (hover ? 0.32f : 0.25f))
                                      : palette.shadow.withMultipliedAlpha (k.pick (0.58f, 0.42f));
    g.setColour (bodyFill);
    g.fillRoundedRectangle (body, 5.0f);

    g.setColour (linkEnabled ? palette.previewAccent.withMultipliedAlpha (hover ? 0.92f : 0.74f)
                             : k.frame.withMultipliedAlpha (hover ? 0.86f : 0.64f));
    g.drawRoundedRectangle (body, 5.0f, hover ? 1.25f : 0.95f);

    const auto ledWidth = juce::jmin (body.getWidth(), 14.0f);
    const auto ledCentre = juce::Point<float> (body.getRight() - ledWidth * 0.5f, body.getCentreY());
    {
        // The clip holds the glow inside the switch and is undone at the end of the block, so the
        // lamp and caption are drawn without it.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (linkArea.reduced (4.0f).toNearestInt());
        g.setColour (linkEnabled ? palette.previewAccent.withMultipliedAlpha (0.22f) : k.frame.withMultipliedAlpha (0.12f));
        g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (ledCentre));
    }
    const auto led = juce::Rectangle<float> (6.0f, 6.0f).withCentre (ledCentre);
    g.setColour (linkEnabled ? k.marker : k.frame.withMultipliedAlpha (0.35f));
    g.fillEllipse (led);
    g.setColour (linkEnabled ? k.caption.withMultipliedAlpha (0.82f) : k.frame.withMultipliedAlpha (0.46f));
    g.drawEllipse (led, 0.75f);

    // The lit caption reads on the body over the page, with or without the shadow under it.
    auto caption = linkEnabled ? k.caption : k.dim;

    if (linkEnabled)
    {
        // The fill is translucent, so the caption stands on a blend. Both grounds are composed in
        // painting order, and the shadow's factors must match those used at the top of this
        // method, or the contrast is held against a colour that is not on screen.
        const auto ground = palette.background.overlaidWith (bodyFill);
        const auto shadowed = palette.background.overlaidWith (k.dropShadow.withMultipliedAlpha (k.pick (0.6f, 0.75f))).overlaidWith (bodyFill);
        caption = holdingContrastOnBoth (caption, ground, shadowed, textContrastRatio);
    }

    g.setColour (caption);
    g.setFont (railFont (12.4f, true, 0.045f));
    drawFitted (g, "LINK WT", { body.getX() + 6.0f, body.getY(), body.getWidth() - ledWidth - 12.0f, body.getHeight() },
                juce::Justification::centredLeft);
}

void ForgeZDomainRail::paintBubble (juce::Graphics& g) const
{
    const RailColours k (palette);
    juce::String text;
    float x = 0.0f;

    if (dragTarget == Target::preview)
    {
        // The preview is shown as a percentage of the range, not of the track: in 0.2 to 0.6, a
        // cursor at track value 0.4 reads 50%.
        text = "Preview " + formatPercent (preview);
        x = pixelOf (zStart + (zEnd - zStart) * preview);
    }
    else
    {
        const auto v = dragTarget == Target::startHandle ? zStart : zEnd;
        text = "Z " + juce::String (v, 3);
        x = pixelOf (v);
    }

    const auto font = railFont (11.5f, true, 0.0f);
    const auto width = juce::jlimit (42.0f, 64.0f, font.getStringWidthFloat (text) + 14.0f);
    const auto W = (float) getWidth(), H = (float) getHeight();
    // Near a border the bubble is cut at the component's edge, not shifted, so it gets narrower: x
    // 20 with width 60 gives 1 to 50.
    const auto bubble = juce::Rectangle<float>::leftTopRightBottom (juce::jmax (1.0f, x - width * 0.5f), 1.0f,
                                                                    juce::jmin (W - 1.0f, x + width * 0.5f), juce::jmin (H - 1.0f, 16.0f));

    g.setColour (palette.backgroundLight.withMultipliedAlpha (0.96f));
    g.fillRoundedRectangle (bubble, 4.0f);
    g.setColour (k.frame.withMultipliedAlpha (0.82f));
    g.drawRoundedRectangle (bubble, 4.0f, 1.0f);
    g.setColour (k.caption);
    g.setFont (font);
    drawFitted (g, text, bubble, juce::Justification::centred);
}
