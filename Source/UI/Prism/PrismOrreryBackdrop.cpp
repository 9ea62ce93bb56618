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
    moteSprites.assign ((size_t) numMotes, {});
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

std::uint64_t PrismOrreryHybrid::Impl::backdropKey (bool ringsShown) const
{
    if (! ringsShown)
        return plateKey();

    return CachedLayerImage::Key().add (plateKey()).add (accentPrimary).add (vfoMode).get();
}

void PrismOrreryHybrid::Impl::paint (juce::Graphics& g)
{
    const auto b = innerFrame.getBounds();
    const auto ringsShown = ! atlasShown && mode != 2;

    // The orbit rings stand still: they are kept in one picture with the plate, under the
    // motes. Those are faint, and where one crosses a ring the order of the two blends changes
    // a pixel by a few levels at most.
    if (! platePaintedByOwner)
        plateLayer.draw (g, getWidth(), getHeight(), backdropKey (ringsShown), [this, b, ringsShown] (juce::Graphics& pg) {
            paintPlate (pg);

            if (ringsShown)
            {
                pg.reduceClipRegion (innerFrame);
                paintOrbitRings (pg, b);
            }
        });

    if (! ringsShown)
        return;

    // Under an owner's plate the rings are stroked here, in the same order; they lie inside
    // the frame, their outer edge 0.03 of its height inside its flat sides, and need no clip.
    if (platePaintedByOwner)
        paintOrbitRings (g, b);

    // The motes well inside the frame are drawn without its clip, which costs more than they
    // do; the motes share one colour, so they blend alike in either order.
    placeMotes (b);
    paintMotes (g, false);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (innerFrame);
    paintMotes (g, true);
    paintOrbitMarker (g, b);
    paintModeFlash (g, b);
}

const PrismOrreryHybrid::Impl::MoteSprite& PrismOrreryHybrid::Impl::moteSprite (size_t index, int phaseX, int phaseY, juce::Colour colour)
{
    if (colour.getARGB() != moteSpriteArgb)
    {
        for (auto& sprites : moteSprites)
            sprites = {};

        moteSpriteArgb = colour.getARGB();
    }

    auto& sprite = moteSprites[index][(size_t) (phaseY * spritePhases + phaseX)];

    if (! sprite.image.isValid())
    {
        const auto& shape = moteStrokes[index];
        const juce::Point<float> shift ((float) phaseX / (float) spritePhases, (float) phaseY / (float) spritePhases);
        const auto ink = shape.getBounds().translated (shift.x, shift.y);
        const auto x0 = (int) std::floor (ink.getX()), y0 = (int) std::floor (ink.getY());
        const auto w = std::max (1, (int) std::ceil (ink.getRight()) - x0), h = std::max (1, (int) std::ceil (ink.getBottom()) - y0);
        sprite.image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        sprite.origin = { x0, y0 };
        juce::Graphics sg (sprite.image);
        sg.setColour (colour);
        sg.fillPath (shape, juce::AffineTransform::translation (shift.x - (float) x0, shift.y - (float) y0));
    }

    return sprite;
}

void PrismOrreryHybrid::Impl::placeMotes (juce::Rectangle<float> b)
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
        const auto a = juce::jlimit (0.0f, 1.0f, (0.25f * std::sin ((0.7f * m.s + 1.5f) * t + 11.0f * m.s) + 0.75f) * m.alpha * 0.5f);
        moteDraws.push_back ({ alpha (base, a).getARGB(), (int) i, centre, ! inside });
    }

    // The motes of one colour are filled as one path where they are not copied from sprites.
    std::sort (moteDraws.begin(), moteDraws.end(), [] (const MoteDraw& x, const MoteDraw& y) {
        return x.argb != y.argb ? x.argb < y.argb : x.index < y.index;
    });
}

void PrismOrreryHybrid::Impl::paintMotes (juce::Graphics& g, bool nearTheRim)
{
    const auto base = accentPrimary.interpolatedWith (juce::Colours::white, 0.78f);

    // On the device's own pixels each mote is copied from its kept sprite at the nearest
    // quarter pixel: a copy of a few pixels, where a fill builds an edge table as tall as the
    // motes it fills.
    if (motesFromSprites && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
    {
        const auto quarter = [] (float v) {
            const auto q = (int) std::floor (v * (float) spritePhases + 0.5f);
            const auto whole = (int) std::floor ((float) q / (float) spritePhases);
            return std::pair { whole, q - whole * spritePhases };
        };

        for (const auto& draw : moteDraws)
        {
            if (draw.nearTheRim != nearTheRim)
                continue;

            const auto [x, phaseX] = quarter (draw.centre.x);
            const auto [y, phaseY] = quarter (draw.centre.y);
            const auto& sprite = moteSprite ((size_t) draw.index, phaseX, phaseY, base);
            g.setColour (juce::Colour (draw.argb)); // an image is copied at the alpha of the colour
            g.drawImageAt (sprite.image, x + sprite.origin.x, y + sprite.origin.y);
        }

        return;
    }

    // The motes of one colour are filled as one path: a few dozen fills instead of a hundred.
    for (size_t first = 0; first < moteDraws.size();)
    {
        auto last = first;
        moteBatch.clear();

        for (; last < moteDraws.size() && moteDraws[last].argb == moteDraws[first].argb; ++last)
            if (moteDraws[last].nearTheRim == nearTheRim)
                moteBatch.addPath (moteStrokes[(size_t) moteDraws[last].index], juce::AffineTransform::translation (moteDraws[last].centre));

        if (! moteBatch.isEmpty())
        {
            g.setColour (juce::Colour (moteDraws[first].argb));
            g.fillPath (moteBatch);
        }

        first = last;
    }
}

void PrismOrreryHybrid::Impl::paintOrbitRings (juce::Graphics& g, juce::Rectangle<float> b) const
{
    const auto c = b.getCentre();
    const auto m = juce::jmin (b.getWidth(), b.getHeight());
    auto ring = accentPrimary.withAlpha ((juce::uint8) 56);

    if (vfoMode)
    {
        g.setColour (ring);
        ViewDrawing::strokeCircle (g, c, 0.47f * m, 2.0f);
        ring = accentPrimary.withAlpha ((juce::uint8) 36);
    }

    g.setColour (ring);
    ViewDrawing::strokeCircle (g, c, 0.45f * m, 1.0f);
}

void PrismOrreryHybrid::Impl::paintOrbitMarker (juce::Graphics& g, juce::Rectangle<float> b)
{
    const auto c = b.getCentre();
    const auto r1 = 0.47f * juce::jmin (b.getWidth(), b.getHeight());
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
