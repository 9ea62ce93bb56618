/*
 * Paints a slider as a hexagonal bar with a mode track above and, for a UnisonModeStrip, a voice
 * meter below. applySkin fills the colour members; drawLinearSlider then derives the geometry from
 * the slider area, reads the slider's state into a view, and draws the unchanging body, either
 * from the strip's kept picture or directly. The moving parts go on top: highlight, hover outline,
 * active plate and lit cells. Kept and live parts take their positions from one BarGeometry, which
 * is what makes them line up.
 */
#include "UnisonModeStripLookAndFeel.h"

#include "OscillatorSkinRoles.h"
#include "UI/Foundation/SaturatingColour.h"
#include "UI/Modulation/ScaledSprite.h"
#include "UnisonModeStrip.h"

#include <cmath>

namespace
{
using SaturatingColour::withScaledAlpha;

const juce::Colour chromeBase { 0xff0b0d12 };
const juce::Colour innerBase { 0xff111317 };

// Mitred joins keep the hexagons' corners pointed.
juce::PathStrokeType hairStroke (float width = 1.0f)
{
    return { width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}

// Takes alphas that are products of voice and pulse terms and can pass 1, beyond what
// juce::Colour::withAlpha accepts: the lit cells' alpha reaches 0.94 * 1.17 = 1.1 at 16 voices and
// full pulse.
juce::Colour alphaOf (juce::Colour c, float alpha)
{
    return SaturatingColour::withAlpha (c, alpha);
}

/** What the painter reads of the slider: the strip's state, or a plain slider's value. */
struct StripView
{
    bool isStrip = false;
    int hover = -1;
    int voices = 1;
    float pulse = 0.0f;
    float position = 0.0f;
    juce::Colour modeColour (int mode) const
    {
        // A plain slider has no mode colours, so it gets the first dark colour whatever the mode.
        return strip != nullptr ? strip->getModeColour (mode) : UnisonModeStrip::getDarkModeColour (0);
    }

    // Not owned: the view is built and dropped within one paint call.
    const UnisonModeStrip* strip = nullptr;
};

StripView viewOf (const juce::Slider& slider)
{
    StripView view;

    if (const auto* strip = dynamic_cast<const UnisonModeStrip*> (&slider))
    {
        view.isStrip = true;
        view.strip = strip;
        view.hover = strip->getHoverIndex();
        view.voices = strip->getVoiceCount();
        view.pulse = strip->getPulse();
        view.position = strip->getPosition();
    }
    else
    {
        // A plain slider has no smoothed position, so its plate jumps to a new value instead of
        // sliding. Hover stays -1 and voices 1.
        view.position = (float) slider.getValue();
    }

    return view;
}

/** The plate of one segment: inset 2 px left, 1.6 px top; the outer segments give up a part of
    their outer end to the bar's bevel (scaled by the fades for the sliding plate).
*/
juce::Rectangle<float> segmentPlate (float left, float trackTop, float segmentWidth, float trackHeight, float endInset,
                                     float leftFade, float rightFade)
{
    // A 30 px segment on a 20 px track gives a plate of 26 by 16.8 px. The limits at 0 keep a tiny
    // bar from producing negative sizes.
    auto plate = juce::Rectangle<float> (left + 2.0f, trackTop + 1.6f, juce::jmax (segmentWidth - 4.0f, 0.0f),
                                         juce::jmax (trackHeight - 3.2f, 0.0f));
    // Each trim is bounded by the width still left, so the two insets together cannot turn a
    // narrow plate inside out.
    plate = plate.withTrimmedLeft (juce::jmin (endInset * leftFade, plate.getWidth()));
    return plate.withTrimmedRight (juce::jmin (endInset * rightFade, plate.getWidth()));
}

float plateBevel (juce::Rectangle<float> plate)
{
    // Bounded by both sides, so narrow and flat plates keep a hexagon's shape: 26 by 16.8 px gives
    // min (6.5, 9.24) = 6.5.
    return juce::jmin (0.25f * plate.getWidth(), 0.55f * plate.getHeight());
}
} // namespace

UnisonModeStripLookAndFeel::UnisonModeStripLookAndFeel()
{
    // Gives the colour members values at once, so the painter can draw before a skin is applied
    // from outside.
    applySkin (SkinColourScheme {});
}

// Only stores colours and asks for no repaint. The strip's kept picture needs no explicit reset,
// because these colours are part of its key and the next paint sees the difference.
void UnisonModeStripLookAndFeel::applySkin (const SkinColourScheme& scheme)
{
    using namespace OscillatorSkinRoles;

    if (scheme.isLightScheme())
    {
        outerFillTop = panelSurface (scheme).brighter (0.06f);
        outerFillBottom = panelBase (scheme);
        innerFillTop = insetTop (scheme);
        innerFillBottom = insetBottom (scheme);
        outerOutline = withScaledAlpha (hairline (scheme), 1.1f);
        offsetInnerLine = withScaledAlpha (shadow (scheme), 0.85f);
        cellBackground = recess (scheme).withAlpha ((juce::uint8) 0xb2);
        cellOutline = withScaledAlpha (faintLine (scheme), 0.55f);
        separatorDark = withScaledAlpha (shadow (scheme), 0.55f);
        separatorLight = withScaledAlpha (hairline (scheme), 0.55f);
        return;
    }

    // A dark skin takes nothing further from the scheme: its colours come from the two fixed bases
    // and from black and white at set alphas.
    outerFillTop = chromeBase.brighter (0.14f);
    outerFillBottom = chromeBase.darker (0.14f);
    innerFillTop = juce::Colours::black.withAlpha ((juce::uint8) 0xf2);
    innerFillBottom = innerBase;
    outerOutline = juce::Colours::white.withAlpha ((juce::uint8) 0x1f);
    offsetInnerLine = juce::Colours::black.withAlpha ((juce::uint8) 0x8c);
    cellBackground = juce::Colours::black.withAlpha ((juce::uint8) 0x66);
    cellOutline = juce::Colours::white.withAlpha ((juce::uint8) 0x14);
    separatorDark = juce::Colours::black.withAlpha ((juce::uint8) 0x59);
    separatorLight = juce::Colours::white.withAlpha ((juce::uint8) 0x0f);
}

// Walks six points clockwise from the upper left, with the side points at half height. The bevel
// is held to 45 % of the width and half the height so the slanted ends cannot cross: an area 10 px
// wide and 20 px high with bevel 8 uses 4.5 and keeps a 1 px flat edge. A negative bevel counts as
// 0, which gives a rectangle.
juce::Path UnisonModeStripLookAndFeel::makeHexBar (juce::Rectangle<float> area, float bevel)
{
    const auto k = bevel < 0.0f ? 0.0f : juce::jmin (bevel, 0.45f * area.getWidth(), 0.5f * area.getHeight());
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    juce::Path bar;
    bar.startNewSubPath (x + k, y);
    bar.lineTo (x + w - k, y);
    bar.lineTo (x + w, y + h * 0.5f);
    bar.lineTo (x + w - k, y + h);
    bar.lineTo (x + k, y + h);
    bar.lineTo (x, y + h * 0.5f);
    bar.closeSubPath();
    return bar;
}

namespace
{
/** Where the bar's parts lie for a slider area. */
struct BarGeometry
{
    // Later members are computed from earlier ones, and C++ initialises them in declaration order,
    // so the fields below must keep their order. For 210 by 40 px: outerArea is 209 by 39, bevel
    // min (41.8, 21.45) = 21.45, innerArea 205 by 35, meterHeight min (7.7, 7) = 7 and trackHeight
    // 35 - 10.8 = 24.2. segmentWidth divides the full width, here into 30 px, as
    // UnisonModeStrip::segmentAt does with the strip's width.
    BarGeometry (int x, int y, int width, int height)
        : left ((float) x),
          outerArea ((float) x + 0.5f, (float) y + 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0)),
          bevel (juce::jmin (0.2f * outerArea.getWidth(), 0.55f * outerArea.getHeight())),
          segmentWidth ((float) width / (float) UnisonModeStrip::numModes),
          innerArea ((float) x + 2.5f, (float) y + 2.5f, juce::jmax (outerArea.getWidth() - 4.0f, 0.0f),
                     juce::jmax (outerArea.getHeight() - 4.0f, 0.0f)),
          innerBevel (juce::jmax (bevel - 2.0f, 0.0f)),
          outer (UnisonModeStripLookAndFeel::makeHexBar (outerArea, bevel)),
          inner (UnisonModeStripLookAndFeel::makeHexBar (innerArea, innerBevel)),
          meterHeight (juce::jmin (0.22f * innerArea.getHeight(), 7.0f)),
          trackHeight (juce::jmax (innerArea.getHeight() - (meterHeight + 3.8f), 0.0f)),
          track (innerArea.withHeight (trackHeight)),
          meterTop (innerArea.getBottom() - meterHeight - 1.6f),
          band (innerArea.getX(), meterTop, innerArea.getWidth(), meterHeight + 1.6f),
          pitch (juce::jmax (innerArea.getWidth() - 6.0f, 0.0f) / (float) UnisonModeStrip::numMeterCells),
          cellWidth (juce::jmax (pitch - 0.7f, 0.0f)),
          cellHeight (juce::jmax (meterHeight - 1.2f, 0.0f)),
          cellBevel (juce::jmin (cellHeight * 0.5f, 0.3f * cellWidth))
    {
    }

    juce::Rectangle<float> cellArea (int cell) const
    {
        // The 3 px start and the 6 px taken off in pitch leave equal margins at both ends. A pitch
        // holds one cell and a 0.7 px gap: with innerArea 205 px wide it is 199 / 16 = 12.44 and
        // the cell 11.74.
        return { innerArea.getX() + 3.0f + (float) cell * pitch, meterTop + 0.6f, cellWidth, cellHeight };
    }

    float left;
    juce::Rectangle<float> outerArea;
    float bevel, segmentWidth;
    juce::Rectangle<float> innerArea;
    float innerBevel;
    juce::Path outer, inner;
    float meterHeight, trackHeight;
    juce::Rectangle<float> track;
    float meterTop;
    juce::Rectangle<float> band;
    float pitch, cellWidth, cellHeight, cellBevel;
};

/** The part of the bar that changes only with its size, skin and hover: body, well, separators,
    hatching, segment dividers and the meter's cell wells.
*/
void paintBarBody (juce::Graphics& g, const UnisonModeStripLookAndFeel& lf, const BarGeometry& bar, bool hovered)
{
    const auto& outer = bar.outer;
    const auto& inner = bar.inner;
    const auto& outerArea = bar.outerArea;
    const auto& innerArea = bar.innerArea;
    const auto& track = bar.track;

    // Bar body: shadow, bevelled outer plate, its outline and the offset inner line.
    g.setColour (juce::Colours::black.withAlpha (0.38f));
    g.fillPath (outer, juce::AffineTransform::translation (1.2f, 1.6f));
    g.setGradientFill (juce::ColourGradient (hovered ? lf.outerFillTop.brighter (0.02f) : lf.outerFillTop,
                                             outerArea.getTopLeft(), lf.outerFillBottom, outerArea.getBottomRight(), false));
    g.fillPath (outer);
    g.setColour (hovered ? withScaledAlpha (lf.outerOutline, 1.33f) : lf.outerOutline);
    g.strokePath (outer, hairStroke());
    g.setColour (lf.offsetInnerLine);
    g.strokePath (outer, hairStroke(), juce::AffineTransform::translation (0.6f, 0.8f));

    // Inset well.
    g.setGradientFill (juce::ColourGradient (lf.innerFillTop, innerArea.getTopLeft(), lf.innerFillBottom,
                                             innerArea.getBottomRight(), false));
    g.fillPath (inner);
    // The bevel shrinks by the same 0.8 px as the area, so the edge line keeps close to the well's
    // outline.
    const auto innerEdge = UnisonModeStripLookAndFeel::makeHexBar (innerArea.reduced (0.8f), juce::jmax (bar.innerBevel - 0.8f, 0.0f));
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (innerEdge, hairStroke (2.0f));
    g.setColour (juce::Colours::black.withAlpha (0.32f));
    g.strokePath (innerEdge, hairStroke (2.0f), juce::AffineTransform::translation (0.5f, 0.7f));

    // The separator between the mode track above and the voice meter below.
    const auto separatorLeft = innerArea.getX() + 6.0f, separatorRight = innerArea.getRight() - 6.0f;

    // With an inner width of 12 px or less the two 6 px margins meet, and there is no line to
    // draw.
    if (separatorRight > separatorLeft)
    {
        g.setColour (lf.separatorDark);
        // The two 1 px lines touch without overlapping: they cover 0.71 to 1.71 and 1.71 to 2.71
        // px below the track, just above the meter cells, which begin 2.8 px below it.
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (separatorLeft, track.getBottom() + 1.21f - 0.5f, separatorRight,
                                                                track.getBottom() + 1.21f + 0.5f));
        g.setColour (lf.separatorLight);
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (separatorLeft, track.getBottom() + 2.21f - 0.5f, separatorRight,
                                                                track.getBottom() + 2.21f + 0.5f));
    }

    {
        // The block ends the clip together with the hatching and dividers; both must stay inside
        // the hexagon and above the meter.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (inner);
        g.reduceClipRegion (track.getSmallestIntegerContainer());

        // Diagonal hatching, both ways.
        const auto left = track.getX(), top = track.getY(), bottom = track.getBottom(), h = track.getHeight();
        juce::Path downRight, upRight;

        // Starts one track height left of the edge, because the lines run at 45 degrees: beginning
        // at the edge itself would leave a bare triangle in a left corner. With left 2.5 and h
        // 24.2 the first start is -21.7.
        for (auto start = left - h; start < track.getRight(); start += 7.0f)
        {
            downRight.addLineSegment ({ start, top, start + h, bottom }, 1.0f);
            upRight.addLineSegment ({ start, bottom, start + h, top }, 1.0f);
        }

        g.setColour (juce::Colours::white.withAlpha (0.018f));
        g.fillPath (downRight);
        g.setColour (juce::Colours::white.withAlpha (0.01f));
        g.fillPath (upRight);

        // Segment dividers.
        for (int k = 1; k < UnisonModeStrip::numModes; ++k)
        {
            // Dividers are measured from the slider area's left edge, not from the inset track, so
            // they fall on the segment boundaries: with 30 px segments, at 30, 60 and so on up to
            // 180. The light pixel right of each dark one gives a grooved look.
            const auto dx = bar.left + (float) k * bar.segmentWidth;
            g.setColour (juce::Colours::black.withAlpha (0.34f));
            g.fillRect (juce::Rectangle<float> (dx, top + 2.4f, 1.0f, juce::jmax (h - 4.8f, 0.0f)));
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.fillRect (juce::Rectangle<float> (dx + 1.0f, top + 2.4f, 1.0f, juce::jmax (h - 4.8f, 0.0f)));
        }
    }
}

/** The voice meter's wells, under its lit cells. */
void paintMeterWells (juce::Graphics& g, const UnisonModeStripLookAndFeel& lf, const BarGeometry& bar)
{
    // The hexagon's slanted ends cut across the outermost cells, so the wells are clipped to it,
    // as the lit cells are later.
    juce::Graphics::ScopedSaveState clipped (g);
    g.reduceClipRegion (bar.inner);
    g.reduceClipRegion (bar.band.getSmallestIntegerContainer());

    juce::Path cells;

    for (int c = 0; c < UnisonModeStrip::numMeterCells; ++c)
        cells.addPath (UnisonModeStripLookAndFeel::makeHexBar (bar.cellArea (c), bar.cellBevel));

    g.setColour (lf.cellBackground);
    g.fillPath (cells);
}
} // namespace

// The slider positions that JUCE passes are left unnamed: the plate is placed from the view's
// position, which for a strip lags behind the value during a slide.
void UnisonModeStripLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float, float,
                                                   float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const BarGeometry bar (x, y, width, height);

    // outerArea is 1 px smaller than the slider area, so anything under 11 px in width or height
    // draws nothing.
    if (bar.outerArea.getWidth() < 10.0f || bar.outerArea.getHeight() < 10.0f)
        return;

    const auto view = viewOf (slider);
    const auto hovered = slider.isMouseOverOrDragging();
    const auto pressed = slider.isMouseButtonDown();
    const auto segmentWidth = bar.segmentWidth;
    const auto bevel = bar.bevel;
    const auto& inner = bar.inner;
    const auto& innerArea = bar.innerArea;
    const auto& track = bar.track;
    const auto innerBevel = bar.innerBevel;
    const auto trackHeight = bar.trackHeight;

    const auto t = juce::jlimit (0.0f, 6.0f, view.position);
    const auto i = (int) std::floor (t);
    // Blends the colours of the two modes the plate lies between: at t = 2.25, three quarters of
    // mode 2 and one quarter of mode 3. At t = 6 the second index stays at 6 and the blend weight
    // is 0.
    const auto active = view.modeColour (i).interpolatedWith (view.modeColour (juce::jmin (i + 1, 6)), t - (float) i);
    // Maps 1..16 voices to 0..1, so 4 voices give 3 / 15 = 0.2.
    const auto v = (float) (juce::jlimit (1, 16, view.voices) - 1) / 15.0f;
    const auto p = view.pulse;
    // Voices set the general brightness and the pulse swings around it: glow runs from 0.85 * 0.7
    // = 0.6 with v and p at 0 to 1.2 * 1.5 = 1.8 with both at 1.
    const auto glow = (0.85f + 0.35f * p) * (0.7f + 0.8f * v);
    const auto litAlpha = (0.64f + 0.3f * v) * (0.92f + 0.25f * p);
    const auto topLineAlpha = (0.65f + 0.9f * v) * (0.9f + 0.25f * p);

    // Cast again without const, because the view holds a const pointer and the layer is written
    // here.
    if (auto* strip = dynamic_cast<UnisonModeStrip*> (&slider))
    {
        // The strip repaints every frame while its voices pulse: its unchanging part is kept as
        // a picture at the pixel scale.
        auto& layer = strip->getBarLayer();
        // Whatever changes the look of the body or the wells has to be in this key, or the strip
        // goes on showing an old picture. Hover is here because it brightens the plate and its
        // outline; position, voices and pulse are left out because they affect only the parts
        // drawn live.
        const UnisonModeStrip::BarLayer::Key key { strip->getWidth(),
                                                   strip->getHeight(),
                                                   g.getInternalContext().getPhysicalPixelScaleFactor(),
                                                   hovered,
                                                   this,
                                                   { outerFillTop, outerFillBottom, innerFillTop, innerFillBottom, outerOutline,
                                                     offsetInnerLine, cellBackground, cellOutline, separatorDark, separatorLight } };

        if (! (key == layer.key) || ! layer.image.isValid())
        {
            layer.key = key;
            // Draws with the same geometry object as the live parts below, so a picture kept from
            // an earlier paint still matches them while the key is equal.
            renderScaledSprite (layer.image, key.width, key.height, key.scale, juce::Image::ARGB, [&] (juce::Graphics& sg) {
                paintBarBody (sg, *this, bar, hovered);
                paintMeterWells (sg, *this, bar);
            });
        }

        drawScaledSprite (g, layer.image, key.scale);
    }
    else
    {
        // A plain slider has no layer to keep, so its body is painted on each call, and without
        // meter wells.
        paintBarBody (g, *this, bar, hovered);
    }

    {
        // This clip ends before the plates are drawn, so the active plate's halo is not cut off at
        // the track's edge.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (inner);
        g.reduceClipRegion (track.getSmallestIntegerContainer());
        const auto left = track.getX();

        // The highlight along the track's top in the active colour.
        juce::ColourGradient highlight (active.withAlpha (0.0f), left, 0.0f, active.withAlpha (0.0f), track.getRight(), 0.0f, false);
        // Clear at both ends and strongest in the middle, where the alpha peaks at 0.28 * 1.78 =
        // 0.5 with 16 voices and full pulse.
        highlight.addColour (0.5, alphaOf (active, 0.28f * topLineAlpha));
        g.setGradientFill (highlight);
        g.fillRect (juce::Rectangle<float> (left, innerArea.getY() + 2.0f, track.getWidth(), 1.0f));

        // End markers pointing inwards.
        const auto midY = track.getCentreY();
        juce::Path markers;
        // The markers' horizontal extent scales with the inner bevel, which keeps them within the
        // bar's tapered ends; their height is a fixed 4.4 px.
        markers.addTriangle (left + 0.18f * innerBevel, midY - 2.2f, left + 0.18f * innerBevel, midY + 2.2f,
                             left + 0.62f * innerBevel, midY);
        markers.addTriangle (track.getRight() - 0.18f * innerBevel, midY - 2.2f, track.getRight() - 0.18f * innerBevel,
                             midY + 2.2f, track.getRight() - 0.62f * innerBevel, midY);
        g.setColour (active.withAlpha (0.07f));
        g.fillPath (markers);
    }

    // How much the first and last plates give up to the bevel. At 210 by 40 px it is min (15.0,
    // 6.6) = 6.6, leaving 19.4 of the plate's 26 px.
    const auto endInset = juce::jmin (0.7f * bevel, 0.22f * segmentWidth);
    const auto value = juce::roundToInt (slider.getValue());

    // Compared with the slider's value, not the sliding position, so a newly chosen segment loses
    // its hover outline at once, before the plate arrives.
    if (view.hover >= 0 && view.hover != value)
    {
        const auto plate = segmentPlate ((float) x + (float) view.hover * segmentWidth, track.getY(), segmentWidth, trackHeight,
                                         endInset, view.hover == 0 ? 1.0f : 0.0f, view.hover == 6 ? 1.0f : 0.0f);
        g.setColour (view.modeColour (view.hover).withAlpha (0.42f));
        g.strokePath (makeHexBar (plate, plateBevel (plate)), hairStroke());
    }

    // The active plate, sliding with the strip's position.
    {
        // The end insets fade with the slide so the plate changes width smoothly: the left one is
        // full at mode 0 and gone at mode 1, and the right one grows from mode 5 to 6. At t = 0.25
        // the left fade is 0.75, which trims 4.95 of 6.6 px.
        const auto plate = segmentPlate ((float) x + t * segmentWidth, track.getY(), segmentWidth, trackHeight, endInset,
                                         juce::jlimit (0.0f, 1.0f, 1.0f - t), juce::jlimit (0.0f, 1.0f, t - 5.0f));
        const auto plateBevelSize = plateBevel (plate);

        // Two stacked halos imitate a soft glow. The wide one comes first, 1.6 px out at 0.03 *
        // glow, then the tight one, 0.8 px out at 0.06 * glow, so the tint builds up towards the
        // plate.
        for (const auto k : { 2.0f, 1.0f })
        {
            g.setColour (alphaOf (active, (0.06f / k) * glow));
            g.fillPath (makeHexBar (plate.expanded (0.8f * k, 0.45f * k), plateBevelSize + 0.3f * k));
        }

        const auto core = makeHexBar (plate, plateBevelSize);
        g.setGradientFill (juce::ColourGradient (alphaOf (active, (0.84f + 0.1f * v) * (0.92f + 0.08f * p)), 0.0f, plate.getY(),
                                                 active.darker (0.7f).withAlpha (0.95f), 0.0f, plate.getBottom(), false));
        g.fillPath (core);
        g.setColour (juce::Colours::white.withAlpha (pressed ? 0.1f : 0.18f));
        // The gleam covers only the flat top edge between the bevels, and nothing when the bevels
        // use up the width.
        g.fillRect (juce::Rectangle<float> (plate.getX() + plateBevelSize, plate.getY(),
                                            juce::jmax (plate.getWidth() - 2.0f * plateBevelSize, 0.0f), 1.0f));
        g.setColour (active.withAlpha (0.65f));
        g.strokePath (core, hairStroke());
        // The same outline again in thin white, which lightens the coloured stroke beneath it.
        g.setColour (juce::Colours::white.withAlpha (0.22f));
        g.strokePath (core, hairStroke());
    }

    // A plain slider has no voice count; the view's 1 is only a default and must not light a cell.
    if (! view.isStrip)
        return;

    // The voice meter: one lit cell per voice over the wells in the kept picture.
    juce::Graphics::ScopedSaveState clipped (g);
    g.reduceClipRegion (inner);
    g.reduceClipRegion (bar.band.getSmallestIntegerContainer());

    // Cells never overlap, so each kind of fill and stroke is one path.
    juce::Path lit, dots, unlit;

    for (int c = 0; c < UnisonModeStrip::numMeterCells; ++c)
    {
        // Same area and bevel as the wells, so a lit cell covers its well exactly.
        const auto cellArea = bar.cellArea (c);
        const auto cell = makeHexBar (cellArea, bar.cellBevel);

        if (c < view.voices)
        {
            lit.addPath (cell);
            // The 0.8 px minimum keeps the glint visible in narrow cells; at a cell width of 11.74
            // px the radius is 0.94.
            const auto radius = juce::jmax (0.08f * bar.cellWidth, 0.8f);
            dots.addEllipse (cellArea.getX() + 0.3f * bar.cellWidth - radius, cellArea.getY() + 0.28f * bar.cellHeight - radius,
                             2.0f * radius, 2.0f * radius);
        }
        else
        {
            unlit.addPath (cell);
        }
    }

    g.setColour (alphaOf (active, litAlpha));
    g.fillPath (lit);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.fillPath (dots);
    // Uses the faint white still set for the dots, so it has to stay before the next colour
    // change.
    g.strokePath (lit, hairStroke());
    g.setColour (cellOutline);
    // Unlit cells get an outline only, since their fill is already there as the wells.
    g.strokePath (unlit, hairStroke());
}
