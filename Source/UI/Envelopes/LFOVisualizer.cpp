/*
 * Draws one LFO's cycle as a card with its curve, the part already played, a moving marker and an
 * index label. A phase and value handed to showPosition are stored, the smallest area that must
 * change is repainted, and paint then draws from the stored pair. paint gets its paths from
 * history and lays them down from back to front, with the still parts coming from two cached
 * layers under one key. showPosition, paint and clipToCard share playedReach and cornerReach, so a
 * change to either constant, or to the sizes drawn, affects all three.
 */
#include "LFOVisualizer.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/CustomLookAndFeel.h"

namespace
{
// The value is limited before the cast because a juce::uint8 wraps: 256 would come out as 0, fully
// clear, instead of 255.
juce::Colour alpha (juce::Colour colour, int value) { return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, value)); }

/** A 0..1 alpha as the picture sets it: 0 at or below 0, 255 at or above 1, else rounded. */
juce::Colour alphaOf (juce::Colour colour, float a)
{
    return colour.withAlpha ((juce::uint8) (a <= 0.0f ? 0 : (a >= 1.0f ? 255 : juce::roundToInt (255.0f * a))));
}

/** How far the marker and the played part's strokes and fill reach around a point of it. */
constexpr float playedReach = 9.0f;

/** How far in from the card's sides its rounded corners reach, with a pixel to spare. */
constexpr float cornerReach = 7.0f;

// Shapes 4 and 5 take their curve from the random history. They are stroked with butt ends, get no
// played fill and are repainted whole.
bool isRandomShape (int shape) noexcept { return shape == 4 || shape == 5; }

/** The colour a linear gradient paints at a point. */
juce::Colour colourAt (const juce::ColourGradient& gradient, juce::Point<float> point)
{
    const auto span = gradient.point2 - gradient.point1;
    const auto length = span.getDistanceSquaredFromOrigin();
    // Projects the point onto the gradient's line as a fraction of its length. From (3, 3) to
    // (100, 50), the point (10, 80) gives (7 * 97 + 77 * 47) / 11618, about 0.37. A gradient with
    // no length gives 0, which avoids a division by zero.
    const auto along = length > 0.0f ? (point - gradient.point1).getDotProduct (span) / length : 0.0f;
    // Points before the start or past the end take the end colours, as a painted linear gradient
    // does.
    return gradient.getColourAtPosition (juce::jlimit (0.0, 1.0, (double) along));
}

juce::Path cardPathOf (juce::Rectangle<float> card)
{
    juce::Path path;
    path.addRoundedRectangle (card, 6.0f);
    return path;
}
} // namespace

void followSkinOfLookAndFeel (const juce::Component& component, SkinColourScheme& scheme)
{
    // With any other look and feel the scheme is left as it was, so colours set through applySkin
    // stay in use.
    if (auto* skinned = dynamic_cast<const CustomLookAndFeel*> (&component.getLookAndFeel()))
        scheme = skinned->getColourScheme();
}

juce::Colour lfoPanelInnerColour (const SkinColourScheme& scheme)
{
    return scheme.isLightScheme() ? scheme.panel.surfaceSunken : scheme.panel.background.darker (0.45f);
}

// Keeps plain pointers into the processor's parameters and LFO trace and owns none of them, so the
// processor must outlive this component.
LFOVisualizer::LFOVisualizer (CopperWrenAudioProcessor& p, const juce::String& shapeId, const juce::String& bipolarId,
                              const juce::String& envelopeId, int index)
    : processor (p), lfoIndex (index)
{
    auto& state = processor.getValueTreeState();
    // The result is null if the parameter is missing or is not a choice; getShapeIndex then
    // answers shape 0.
    shapeParameter = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (shapeId));
    bipolarValue = state.getRawParameterValue (bipolarId);
    envelopeValue = state.getRawParameterValue (envelopeId);

    // An index outside the bank gets no trace or sources. paint takes null sources as not live and
    // draws the curve without a played part or marker.
    if (juce::isPositiveAndBelow (lfoIndex, LfoBank::numLfos))
    {
        trace = &processor.getModulationSources().getLfoBank().getTrace (lfoIndex);
        lfoValueSource = &trace->lastValue;
        lfoPhaseSource = &trace->lastPhase;
    }

    // Clicks pass through to whatever lies beneath, for this component and its children alike.
    setInterceptsMouseClicks (false, false);
    repaint();
}

LFOVisualizer::~LFOVisualizer() = default;

void LFOVisualizer::applySkin (const SkinDescriptor& skin)
{
    // These colours last only until the next paint if the look and feel is a CustomLookAndFeel,
    // since paint reads its scheme afresh.
    colours = resolveSkinColourScheme (skin);
    repaint();
}

void LFOVisualizer::setPaintsPanelUnder (bool paints)
{
    paintsPanelUnder = paints;
    // An opaque component promises to cover every pixel, as JUCE then skips painting what is
    // behind it. paint keeps that promise by filling the backdrop layer with the panel colour, so
    // the flag and the fill must change together.
    setOpaque (paints);
    repaint();
}

int LFOVisualizer::getShapeIndex() const noexcept
{
    if (shapeParameter == nullptr)
        return 0;

    // The limit keeps later shape tests within 0 to 5 even if the choice parameter has more
    // entries.
    return juce::jlimit (0, 5, shapeParameter->getIndex());
}

void LFOVisualizer::updateRandomHistory (int shape, bool bipolar, float phase, float value) noexcept
{
    history.updateRandomHistory (trace, shape, bipolar, phase, value);
}

// Returns the area it repainted: a full-height strip if the played part merely grew, otherwise the
// whole component. The old position must be read before the new one is stored, because the strip
// has to cover both.
juce::Rectangle<int> LFOVisualizer::showPosition (float phase, float value)
{
    const auto shape = getShapeIndex();
    const auto bipolar = isBipolar();
    const auto envelope = isEnvelope();
    const auto from = wrapUnitPhase (shownPhase), to = wrapUnitPhase (phase);
    // A finished one-shot puts its marker back at the cycle's start.
    const auto finished = [envelope] (float p) { return envelope && std::isfinite (p) && p >= 1.0f; };
    // A strip is enough only when nothing but the position has moved, and moved forward. Going
    // from 0.98 to 0.02 starts a new cycle, so the old played part must be cleared across the
    // whole width. A changed shape, polarity or envelope setting alters the curve itself.
    const auto bounded = positionShown && shape == shownShape && bipolar == shownBipolar && envelope == shownEnvelope
                         && ! isRandomShape (shape) && to >= from && ! finished (shownPhase) && ! finished (phase);

    // From here on paint uses the stored pair in place of the live sources, so the marker cannot
    // land outside the strip being repainted.
    positionShown = true;
    shownPhase = phase;
    shownValue = value;
    shownShape = shape;
    shownBipolar = bipolar;
    shownEnvelope = envelope;

    auto area = getLocalBounds();

    if (bounded)
    {
        const auto geometry = geometryFor (getWidth(), getHeight());
        const auto& plot = geometry.plot;
        // For a component 200 wide the plot starts at 8.5 and is 183 wide. A new phase of 0.5 puts
        // the right edge at 8.5 + 91.5 + 9 = 109. The left edge starts from the corner that
        // lfoPlayedCornerBefore gives for the old phase, less the same 9 pixels.
        const auto left = plot.getX() + lfoPlayedCornerBefore (shape, from) * plot.getWidth() - playedReach;
        const auto right = plot.getX() + to * plot.getWidth() + playedReach;

        // Only a strip between the card's rounded corners: paint clips it to a rectangle there.
        if (left >= geometry.card.getX() + cornerReach && right <= geometry.card.getRight() - cornerReach)
            area = juce::Rectangle<float>::leftTopRightBottom (left, 0.0f, right, (float) getHeight()).getSmallestIntegerContainer();
    }

    repaint (area);
    return area;
}

// Sets the card 3 pixels in from each side and the plot 5.5 pixels inside the card. At 200 by 100
// the card is 194 by 94, the plot 183 by 83 from (8.5, 8.5), and the label box starts at (10, 80).
// Very small sizes give empty rectangles, not negative ones.
LFOVisualizer::Geometry LFOVisualizer::geometryFor (int width, int height) noexcept
{
    Geometry geometry;
    geometry.card = { 3.0f, 3.0f, (float) juce::jmax (0, width - 6), (float) juce::jmax (0, height - 6) };
    geometry.plot = { 8.5f, 8.5f, juce::jmax (0.0f, geometry.card.getWidth() - 11.0f), juce::jmax (0.0f, geometry.card.getHeight() - 11.0f) };

    const auto& c = geometry.card;
    geometry.labelBox = { juce::roundToInt (c.getX() + 7.0f),
                          juce::roundToInt (c.getY() + 5.0f) + juce::roundToInt (juce::jmax (0.0f, c.getHeight() - 10.0f)) - 12, 26, 11 };
    return geometry;
}

LFOVisualizer::Inks LFOVisualizer::resolveInks() const
{
    Inks inks;
    const auto& palette = colours.visualizer;
    // Palette mode 1 selects the light inks even under a dark scheme, whereas lfoPanelInnerColour
    // looks at the scheme alone.
    inks.light = colours.isLightScheme() || palette.mode == 1;

    if (inks.light)
    {
        inks.line = palette.secondaryLine;
        inks.accent = palette.secondaryHot;
    }
    else
    {
        // The dark inks follow the slider thumb colour, so overriding that colour on the component
        // or its look and feel recolours the curve too.
        inks.line = findColour (juce::Slider::thumbColourId);
        inks.accent = inks.line.brighter (0.48f);
    }

    return inks;
}

//==============================================================================
void LFOVisualizer::paint (juce::Graphics& g)
{
    followSkinOfLookAndFeel (*this, colours);

    const auto inks = resolveInks();

    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto geometry = geometryFor (getWidth(), getHeight());
    const auto live = lfoValueSource != nullptr && lfoPhaseSource != nullptr;
    const auto shape = getShapeIndex();
    const auto bipolar = isBipolar();
    const auto envelope = isEnvelope();
    // The position showPosition was handed last, so that a paint shows what it repainted for.
    const auto rawPhase = ! live ? 0.0f : positionShown ? shownPhase : lfoPhaseSource->load (std::memory_order_relaxed);
    const auto rawValue = ! live ? 0.0f : positionShown ? shownValue : lfoValueSource->load (std::memory_order_relaxed);
    const auto phase = wrapUnitPhase (rawPhase);
    const auto value = live ? clampLfoValue (rawValue, bipolar) : 0.0f;

    // history has to know the shape and polarity before it takes a new random value or builds
    // paths for them.
    history.setShapeAndPolarity (shape, bipolar);

    if (live && (shape == 4 || shape == 5))
        history.updateRandomHistory (trace, shape, bipolar, phase, value);

    // A paint clipped to a strip (showPosition's) leaves out the played part well left of it.
    const auto playedFrom = ((float) g.getClipBounds().getX() - playedReach - geometry.plot.getX()) / juce::jmax (1.0f, geometry.plot.getWidth());
    auto paths = history.buildDisplayPaths (geometry.plot, shape, bipolar, envelope, phase, value, playedFrom);

    if (! live)
        paths.played.clear();

    const auto cardPath = cardPathOf (geometry.card);

    // What stays from frame to frame, the card with its grid and the cycle's curve, is kept in
    // two layers; only the played part and the marker are drawn each frame.
    CachedLayerImage::Key key;
    // Whatever the two layers draw from must be in this key, or a stale image stays on screen. The
    // label and marker are drawn outside the layers, so their values are not needed here.
    key.add (getWidth()).add (getHeight()).add (shape).add (bipolar).add (inks.light).add (inks.line).add (inks.accent);
    key.add (colours.visualizer.well).add (colours.visualizer.sheen).add (colours.visualizer.sheenSoft);
    key.add (colours.visualizer.secondaryFill).add (colours.visualizer.secondaryHaze).add (paintsPanelUnder);
    const auto under = lfoPanelInnerColour (colours);
    key.add (under);

    // The curve's own points are added because a random curve can change while size, shape and
    // colours stay the same.
    for (juce::Path::Iterator it (paths.curve); it.next();)
        key.add (it.x1).add (it.y1);

    // Two layers are needed because the played fill goes between them, over the curve's fill but
    // under its strokes.
    backdropLayer.draw (g, getWidth(), getHeight(), key.get(), [&] (juce::Graphics& layer) {
        if (paintsPanelUnder)
            layer.fillAll (under.withAlpha (1.0f));

        // The card is drawn before the clip is set, since its shadow falls outside cardPath and
        // would be cut off.
        drawCard (layer, geometry, cardPath);
        layer.reduceClipRegion (cardPath);
        drawGrid (layer, geometry.plot, paths.zeroLineY, inks.line);
        drawCurveFill (layer, geometry.plot, paths, shape, inks);
    });

    juce::Graphics::ScopedSaveState saved (g);
    clipToCard (g, geometry.card, cardPath);
    drawPlayedFill (g, geometry.plot, paths, shape, inks);

    // The faint sheen over the card's top left is kept with the curve, under the played part
    // and the marker: at 9/255 of white it cannot be told apart from drawing it last.
    curveLayer.draw (g, getWidth(), getHeight(), key.get(), [&] (juce::Graphics& layer) {
        layer.reduceClipRegion (cardPath);
        drawCurveStrokes (layer, paths, shape, inks);

        layer.setGradientFill (cardSheenGradient (geometry.card));
        layer.fillPath (cardPath);
    });

    drawPlayedStrokes (g, geometry.plot, paths, shape, inks);

    if (live)
        drawPhaseMarker (g, paths, bipolar, inks.accent);

    drawIndexLabel (g, geometry, shape, inks);
}

void LFOVisualizer::clipToCard (juce::Graphics& g, juce::Rectangle<float> card, const juce::Path& cardPath)
{
    // Between the rounded corners of a card on whole pixels the card is a rectangle. There a
    // strip narrower than the card is clipped to that rectangle: clipped to the card's path it
    // would lose a 256th in its last column, into which the renderer folds the card's far side.
    const auto clip = g.getClipBounds().toFloat();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The card's edges count as whole if they fall on physical pixels: its top at 3 gives 6 at a
    // scale of 2, but 4.5 at 1.5, which goes to the path clip instead.
    const auto onWholePixels = [scale] (float v) { return std::abs (v * scale - std::round (v * scale)) < 1.0e-3f; };

    // The same limits as in showPosition. With the card's sides on whole units, they are whole
    // numbers too, so rounding a strip outwards there cannot push it past them.
    if (clip.getX() >= card.getX() + cornerReach && clip.getRight() <= card.getRight() - cornerReach && onWholePixels (card.getY())
        && onWholePixels (card.getBottom()))
        g.reduceClipRegion (card.toNearestInt());
    else
        g.reduceClipRegion (cardPath);
}

void LFOVisualizer::drawCard (juce::Graphics& g, const Geometry& geometry, const juce::Path& cardPath) const
{
    const auto& c = geometry.card;
    const auto base = colours.visualizer.well;

    juce::DropShadow (alpha (juce::Colours::black, 235), 10, { 0, 4 }).drawForPath (g, cardPath);

    g.setGradientFill ({ base.brighter (0.055f), c.getX(), c.getY(), base.darker (0.28f), c.getX(), c.getBottom(), false });
    g.fillPath (cardPath);
    g.setColour (alpha (juce::Colours::black, 199));
    g.strokePath (cardPath, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (alpha (juce::Colours::white, 19));
    g.drawRoundedRectangle (c.getX() + 1.6f, c.getY() + 1.6f, juce::jmax (0.0f, c.getWidth() - 3.2f), juce::jmax (0.0f, c.getHeight() - 3.2f),
                            4.2f, 1.0f);

    // The highlight fades out over the 12 pixels that the rectangle below is high, so its lower
    // edge does not show.
    g.setGradientFill ({ alpha (juce::Colours::white, 26), c.getX() + 3.0f, c.getY() + 3.0f, juce::Colours::white.withAlpha (0.0f),
                         c.getX() + 3.0f, c.getY() + 15.0f, false });
    g.fillRoundedRectangle (c.getX() + 3.0f, c.getY() + 3.0f, juce::jmax (0.0f, c.getWidth() - 6.0f), 12.0f, 4.0f);
}

void LFOVisualizer::drawGrid (juce::Graphics& g, juce::Rectangle<float> plot, float zeroLineY, juce::Colour line) const
{
    const auto& palette = colours.visualizer;
    const auto x = plot.getX(), y = plot.getY(), w = plot.getWidth(), h = plot.getHeight();

    g.setGradientFill (plotGradient (plot));
    g.fillRect (x, y - 0.5f, juce::jmax (0.0f, w), juce::jmax (0.0f, h + 1.0f));

    g.setGradientFill (washGradient (plot));
    g.fillRect (plot);

    // Five lines each way divide the plot into quarters, with the middle one (i == 2) stronger.
    // Positions are rounded so that a one-unit line does not smear over two: with x at 8.5 and w
    // at 183, the second vertical line moves from 54.25 to 54.
    for (int i = 0; i <= 4; ++i)
    {
        if (w > 0.0f)
        {
            g.setColour (i == 2 ? alpha (palette.sheen, 66) : alpha (palette.sheenSoft, 13));
            g.fillRect (x, (float) juce::roundToInt (y + h - (float) i * h / 4.0f), w, 1.0f);
        }

        if (h > 0.0f)
        {
            g.setColour (i == 2 ? alpha (palette.sheen, 71) : alpha (palette.sheenSoft, 13));
            g.fillRect ((float) juce::roundToInt (x + (float) i * w / 4.0f), y, 1.0f, h);
        }
    }

    g.setColour (alpha (line, 41));
    g.drawLine (x, zeroLineY, x + w, zeroLineY, 1.1f);
}

namespace
{
void strokeLfoPath (juce::Graphics& g, const juce::Path& path, int shape, juce::Colour colour, float width)
{
    g.setColour (colour);
    // Rounded ends reach half the stroke's width past the path, 4 pixels for the widest one. Butt
    // ends stop a random curve exactly where its path stops.
    g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved,
                                              isRandomShape (shape) ? juce::PathStrokeType::butt : juce::PathStrokeType::rounded));
}
} // namespace

// This and the other gradient builders serve both the drawing and drawIndexLabel, which samples
// them to find the colour behind its text. Changing a gradient here keeps the two in step.
juce::ColourGradient LFOVisualizer::plotGradient (juce::Rectangle<float> plot) const
{
    const auto& well = colours.visualizer.well;
    return { well.darker (0.03f), plot.getX(), plot.getY(), well.darker (0.34f), plot.getX(), plot.getBottom(), false };
}

juce::ColourGradient LFOVisualizer::cardSheenGradient (juce::Rectangle<float> card)
{
    return { alpha (juce::Colours::white, 9), card.getTopLeft(), juce::Colours::white.withAlpha (0.0f), card.getCentre(), false };
}

juce::ColourGradient LFOVisualizer::washGradient (juce::Rectangle<float> plot)
{
    return { alpha (juce::Colour (0xff008b8b), 11), plot.getTopLeft(), juce::Colours::transparentBlack, plot.getBottomRight(), false };
}

juce::ColourGradient LFOVisualizer::curveFillGradient (juce::Rectangle<float> plot, bool random, const Inks& inks) const
{
    const auto& palette = colours.visualizer;
    const auto x = plot.getX(), y = plot.getY(), bottom = plot.getBottom();

    if (inks.light)
        return { palette.secondaryFill, x, y, palette.secondaryHaze, x, bottom, false };

    // The random shapes get a fainter fill, starting at alpha 66 instead of 107.
    return { alpha (inks.line, random ? 66 : 107), x, y, alpha (inks.line, random ? 3 : 4), x, bottom, false };
}

juce::ColourGradient LFOVisualizer::playedFillGradient (juce::Rectangle<float> plot, const Inks& inks)
{
    return { alpha (inks.accent, 61), plot.getX(), plot.getY(), alpha (inks.line, 0), plot.getX(), plot.getBottom(), false };
}

void LFOVisualizer::drawCurveFill (juce::Graphics& g, juce::Rectangle<float> plot, const LfoDisplayPaths& paths, int shape,
                                   const Inks& inks) const
{
    if (paths.curve.isEmpty())
        return;

    const auto x = plot.getX(), w = plot.getWidth();
    // Works on a copy, because the strokes need the curve left open. Closing it along the zero
    // line makes a bipolar fill lie between the curve and that line, both above and below.
    auto area = paths.curve;
    area.lineTo (x + w, paths.zeroLineY);
    area.lineTo (x, paths.zeroLineY);
    area.closeSubPath();

    g.setGradientFill (curveFillGradient (plot, isRandomShape (shape), inks));
    g.fillPath (area);
}

void LFOVisualizer::drawPlayedFill (juce::Graphics& g, juce::Rectangle<float> plot, const LfoDisplayPaths& paths, int shape,
                                    const Inks& inks) const
{
    if (paths.curve.isEmpty() || isRandomShape (shape) || paths.played.isEmpty())
        return;

    const auto x = plot.getX(), w = plot.getWidth();
    auto played = paths.played;
    // The marker's x is limited to the plot so that the fill's edge along the zero line cannot run
    // past it.
    played.lineTo (juce::jlimit (x, x + w, paths.markerX), paths.zeroLineY);
    played.lineTo (x, paths.zeroLineY);
    played.closeSubPath();
    g.setGradientFill (playedFillGradient (plot, inks));
    g.fillPath (played);
}

void LFOVisualizer::drawCurveStrokes (juce::Graphics& g, const LfoDisplayPaths& paths, int shape, const Inks& inks) const
{
    if (paths.curve.isEmpty())
        return;

    const auto random = isRandomShape (shape);
    // The wide, faint strokes go down first to form a glow, and the narrow, nearly solid one is
    // laid over them as the line itself.
    strokeLfoPath (g, paths.curve, shape, alpha (inks.line, random ? 38 : 33), random ? 7.0f : 8.0f);
    strokeLfoPath (g, paths.curve, shape, alpha (inks.line, random ? 64 : 66), random ? 4.0f : 4.6f);
    strokeLfoPath (g, paths.curve, shape, alpha (inks.line, 224), random ? 2.15f : 2.1f);
}

void LFOVisualizer::drawPlayedStrokes (juce::Graphics& g, juce::Rectangle<float> plot, const LfoDisplayPaths& paths, int shape,
                                       const Inks& inks) const
{
    if (paths.curve.isEmpty())
        return;

    const auto random = isRandomShape (shape);

    if (! paths.played.isEmpty())
        strokeLfoPath (g, paths.played, shape, alpha (inks.accent, random ? 158 : 184), random ? 1.05f : 1.15f);

    strokeLfoPath (g, paths.played.isEmpty() ? paths.curve : paths.played, shape, alpha (juce::Colours::white, random ? 51 : 71),
                   random ? 0.48f : 0.65f);

    if (random)
        drawRandomShapeOverlays (g, plot, paths, shape, inks);
}

void LFOVisualizer::drawRandomShapeOverlays (juce::Graphics& g, juce::Rectangle<float> plot, const LfoDisplayPaths& paths, int shape,
                                             const Inks& inks) const
{
    const auto right = plot.getRight();

    // Slices of a pixel or less get no dividers. The test also keeps the loop below from running
    // forever on a step of zero.
    if (paths.sliceWidth > 1.0f)
    {
        g.setColour (alpha (inks.line, 14));

        // Dividers start at the end of the first slice and stop short of the plot's right edge.
        // With sliceX at 8.5, slices of 22.875 and a right edge of 191.5, seven lines are drawn,
        // the last at 168.625.
        for (auto sx = paths.sliceX + paths.sliceWidth; sx < right - 1.0f; sx += paths.sliceWidth)
            g.drawLine (sx, plot.getY(), sx, plot.getBottom(), 0.75f);
    }

    if (shape == 4)
    {
        // Shape 4 holds one level through a slice: the faint bar spans the slice and the accent
        // line covers it only as far as the marker.
        const auto x0 = paths.sliceX, x1 = paths.sliceX + paths.sliceWidth;
        g.setColour (alpha (inks.line, 26));
        g.drawLine (x0, paths.markerY, x1, paths.markerY, 3.6f);
        g.setColour (alpha (inks.accent, 107));
        g.drawLine (x0, paths.markerY, juce::jlimit (plot.getX(), right, paths.markerX), paths.markerY, 1.05f);
        g.drawEllipse (x0 + 2.0f, paths.markerY - 2.6f, 5.2f, 5.2f, 0.85f);
    }
    else if (! paths.remainder.isEmpty())
    {
        g.setColour (alpha (inks.line, 28));
        g.strokePath (paths.remainder, juce::PathStrokeType (0.9f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }
}

void LFOVisualizer::drawPhaseMarker (juce::Graphics& g, const LfoDisplayPaths& paths, bool bipolar, juce::Colour accent) const
{
    // Brightness follows the distance from zero, so a bipolar -1 shines as strongly as +1.
    const auto v = bipolar ? std::abs (paths.markerValue) : paths.markerValue;
    // A value of 0 gives 0.42, 0.5 gives 0.67 and 1 gives 0.92. The lower limit keeps the marker
    // visible at zero.
    const auto s = juce::jlimit (0.42f, 0.92f, 0.5f * v + 0.42f);
    const juce::Point<float> centre { paths.markerX, paths.markerY };
    const auto circle = [centre] (float diameter) { return juce::Rectangle<float> (diameter, diameter).withCentre (centre); };

    // The largest circle reaches 6.7 pixels from the centre, within playedReach. A bigger marker
    // would need a bigger reach, or strips would leave traces of it behind.
    g.setColour (alphaOf (accent, 0.15f * s));
    g.fillEllipse (circle (13.4f));
    g.setColour (alphaOf (accent, 0.66f * s));
    g.drawEllipse (circle (9.2f), 1.0f);
    g.setColour (alphaOf (juce::Colours::white, 0.92f * s));
    g.fillEllipse (circle (4.5f));
}

void LFOVisualizer::drawIndexLabel (juce::Graphics& g, const Geometry& geometry, int shape, const Inks& inks) const
{
    // The label lies in the plot's lower left corner, where the curve's fill and the played
    // part's may lie under it: it reads on all that the card paints at the label's top left,
    // where each of those gradients is strongest.
    const auto& plot = geometry.plot;
    const auto at = geometry.labelBox.getTopLeft().toFloat();
    // Stacks the colours in the order paint lays them down, leaving out the grid lines, strokes
    // and marker. A new wash or fill under the label has to be added here as well, or the contrast
    // is measured against the wrong ground.
    const auto ground = colourAt (plotGradient (plot), at)
                            .overlaidWith (colourAt (washGradient (plot), at))
                            .overlaidWith (colourAt (curveFillGradient (plot, isRandomShape (shape), inks), at))
                            .overlaidWith (colourAt (playedFillGradient (plot, inks), at))
                            .overlaidWith (colourAt (cardSheenGradient (geometry.card), at));
    g.setColour (holdingContrast (alpha (inks.accent, 184), ground, textContrastRatio));
    // 9 px, the smallest text the interface draws anywhere, rather than a smaller face.
    g.setFont (juce::Font (9.0f, juce::Font::bold));
    g.drawFittedText (getIndexLabel(), geometry.labelBox, juce::Justification::centredLeft, 1);
}
