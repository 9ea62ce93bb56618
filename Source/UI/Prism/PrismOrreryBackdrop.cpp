#include "PrismOrreryHybrid.h"

#include "UI/Foundation/EmbeddedFonts.h"
#include "ViewDrawing.h"

#include <algorithm>
#include <cmath>

/*  What the orrery view paints itself, under its layers: the hexagonal plate with its two
    shadows, and inside it the drifting motes, the orbit marker and the mode label's flash.
*/

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
using ViewDrawing::alpha;
} // namespace

void PrismOrreryHybrid::Impl::seedMotes()
{
    motes.clear();
    motes.reserve ((size_t) numMotes);
    moteStrokes.clear();
    moteStrokes.reserve ((size_t) numMotes);
    moteDraws.reserve ((size_t) numMotes);
    const auto draw = [this] { return ViewDrawing::unitFromDraw ((juce::uint32) rng()); };
    const juce::PathStrokeType stroke (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    for (int i = 0; i < numMotes; ++i)
    {
        Mote m;
        m.x = draw();
        m.y = draw();
        m.s = 0.2f + 0.8f * draw();
        m.alpha = 0.14f + 0.22f * draw();
        motes.push_back (m);

        // A mote keeps its shape and size: it is stroked once and only moved after.
        const auto k = (1.0f - m.s) * 1.1f + 1.0f;
        juce::Path shape;

        switch (moteShape (m.x))
        {
            case 0: shape.addTriangle (0.0f, -0.8f * k, 0.7f * k, 0.4f * k, -0.7f * k, 0.4f * k); break;
            case 1: shape.addPolygon ({}, 6, k, juce::MathConstants<float>::pi / 6.0f); break;
            default:
                shape.startNewSubPath (0.0f, -k);
                shape.lineTo (0.0f, k);
                shape.startNewSubPath (-k, 0.0f);
                shape.lineTo (k, 0.0f);
                break;
        }

        moteStrokes.emplace_back();
        stroke.createStrokedPath (moteStrokes.back(), shape);
    }
}

float PrismOrreryHybrid::Impl::labelEnvelope (float tau) noexcept
{
    const auto e = tau < 0.1f ? tau / 0.1f : tau < 0.24f ? 1.0f
                                                         : 1.0f - (tau - 0.24f) / 0.45f;
    return juce::jlimit (0.0f, 1.0f, e);
}

float PrismOrreryHybrid::Impl::markerAlpha (float markerLevel) noexcept
{
    return juce::jlimit (0.1f, 0.26f, 0.16f + 0.06f * markerLevel);
}

int PrismOrreryHybrid::Impl::moteShape (float x) noexcept
{
    return (int) (100.0f * x) % 3;
}

//==============================================================================
std::uint64_t PrismOrreryHybrid::Impl::plateKey() const
{
    CachedLayerImage::Key key;
    key.add (getWidth()).add (getHeight()).add (lightScheme);

    if (lightScheme)
        key.add (scheme.visualizer.background).add (scheme.visualizer.backgroundDeep).add (scheme.visualizer.well);

    return key.get();
}

void PrismOrreryHybrid::Impl::paintPlate (juce::Graphics& g) const
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 178), 8, { 0, 4 }).drawForPath (g, outerFrame);

    const auto outer = outerFrame.getBounds();
    const auto c1 = lightScheme ? scheme.visualizer.background : juce::Colour::fromHSV (0.62f, 0.08f, 0.08f, 1.0f);
    const auto c2 = lightScheme ? scheme.visualizer.backgroundDeep : juce::Colour::fromHSV (0.62f, 0.06f, 0.14f, 1.0f);
    g.setGradientFill (juce::ColourGradient (c1, outer.getTopLeft(), c2, outer.getBottomRight(), false));
    g.fillPath (outerFrame);

    g.setColour (lightScheme ? scheme.visualizer.well : juce::Colour (0xff111213));
    g.fillPath (innerFrame);

    // The well's own shadow falls inside it: on a light well it would grey the whole face.
    if (! lightScheme)
        juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 128), 4, { 0, 2 }).drawForPath (g, innerFrame);
}

void PrismOrreryHybrid::Impl::paint (juce::Graphics& g)
{
    if (! platePaintedByOwner)
        plateLayer.draw (g, getWidth(), getHeight(), plateKey(), [this] (juce::Graphics& pg) { paintPlate (pg); });

    if (atlasShown || mode == 2)
        return;

    // The motes well inside the frame are drawn without its clip, which costs more than they
    // do; the motes share one colour, so they blend alike in either order.
    const auto b = innerFrame.getBounds();
    paintMotes (g, b, false);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (innerFrame);
    paintMotes (g, b, true);
    paintOrbitMarker (g, b);
    paintModeFlash (g, b);
}

void PrismOrreryHybrid::Impl::paintMotes (juce::Graphics& g, juce::Rectangle<float> b, bool nearTheRim)
{
    const auto t = (float) nowSeconds();
    const auto spin = 0.3f * t;
    const auto base = accentPrimary.interpolatedWith (juce::Colours::white, 0.78f);
    moteDraws.clear();

    for (size_t i = 0; i < motes.size(); ++i)
    {
        const auto& m = motes[i];
        const juce::Point<float> centre (b.getX() + b.getWidth() * m.x + std::cos (m.s * spin) * 10.0f * m.s,
                                         b.getY() + b.getHeight() * m.y + std::sin (m.s * spin) * 10.0f * m.s);
        // A pixel of margin for the edges' anti-aliasing; the frame is convex.
        const auto ink = moteStrokes[i].getBounds().translated (centre.x, centre.y).expanded (1.0f);
        const auto within = [this] (juce::Point<float> p) {
            return ViewDrawing::isInsideConvex (innerCorners.data(), (int) innerCorners.size(), p);
        };
        const auto inside = within (ink.getTopLeft()) && within (ink.getTopRight()) && within (ink.getBottomLeft())
                            && within (ink.getBottomRight());

        if (inside == nearTheRim)
            continue;

        const auto a = juce::jlimit (0.0f, 1.0f, (0.25f * std::sin ((0.7f * m.s + 1.5f) * t + 11.0f * m.s) + 0.75f) * m.alpha * 0.5f);
        moteDraws.push_back ({ alpha (base, a).getARGB(), (int) i, centre });
    }

    // The motes of one colour are filled as one path: a few dozen fills instead of a hundred.
    std::sort (moteDraws.begin(), moteDraws.end(), [] (const MoteDraw& x, const MoteDraw& y) {
        return x.argb != y.argb ? x.argb < y.argb : x.index < y.index;
    });

    for (size_t first = 0; first < moteDraws.size();)
    {
        auto last = first;
        moteBatch.clear();

        for (; last < moteDraws.size() && moteDraws[last].argb == moteDraws[first].argb; ++last)
            moteBatch.addPath (moteStrokes[(size_t) moteDraws[last].index], juce::AffineTransform::translation (moteDraws[last].centre));

        g.setColour (juce::Colour (moteDraws[first].argb));
        g.fillPath (moteBatch);
        first = last;
    }
}

void PrismOrreryHybrid::Impl::paintOrbitMarker (juce::Graphics& g, juce::Rectangle<float> b)
{
    const auto c = b.getCentre();
    const auto m = juce::jmin (b.getWidth(), b.getHeight());
    const auto r1 = 0.47f * m, r2 = 0.45f * m;
    auto ring = accentPrimary.withAlpha ((juce::uint8) 56);

    if (vfoMode)
    {
        g.setColour (ring);
        ViewDrawing::strokeCircle (g, c, r1, 2.0f);
        ring = accentPrimary.withAlpha ((juce::uint8) 36);
    }

    g.setColour (ring);
    ViewDrawing::strokeCircle (g, c, r2, 1.0f);

    const auto theta = markerPhase * twoPi;
    const auto q = ViewDrawing::polar (c, r1, theta);
    juce::Path marker;
    ViewDrawing::addPoints (
        marker, 3, [&] (int j) { return ViewDrawing::polar (q, 5.0f, theta + twoPi * (float) j / 3.0f); }, true);
    g.setColour (alpha (accentPrimary, markerAlpha (level)));
    g.fillPath (marker);
}

void PrismOrreryHybrid::Impl::paintModeFlash (juce::Graphics& g, juce::Rectangle<float> b)
{
    if (! labelFlashActive || label.isEmpty())
        return;

    const auto e = labelEnvelope (labelTime);
    const auto p = juce::jlimit (0.0f, 1.0f, labelTime / labelFlashSeconds);
    const auto centre = innerFrame.getBounds().getCentre();
    auto shrunk = innerFrame;
    shrunk.applyTransform (juce::AffineTransform::scale (0.88f, 0.88f, centre.x, centre.y));

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shrunk);
        g.setColour (alpha (accentSecondary, 0.06f * e));
        g.fillPath (shrunk);

        const auto y0 = b.getY() + b.getHeight() * (1.0f - p);
        juce::ColourGradient band (accentSecondary.withAlpha (0.0f), b.getCentreX(), y0 - 0.18f * b.getHeight(),
                                   accentSecondary.withAlpha (0.0f), b.getCentreX(), y0 + 0.18f * b.getHeight(), false);
        band.addColour (0.5, alpha (accentSecondary, 0.22f * e));
        g.setGradientFill (band);
        g.fillRect (b);
    }

    g.setColour (alpha (accentSecondary, 0.22f * e));
    g.strokePath (shrunk, juce::PathStrokeType (1.35f));

    g.setColour (alpha (juce::Colours::white, 0.85f * e));
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 22.0f, juce::Font::bold));
    g.drawFittedText (label, b.toNearestInt(), juce::Justification::centred, 1);
}
