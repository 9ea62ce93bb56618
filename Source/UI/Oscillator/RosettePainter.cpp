#include "RosettePainter.h"

#include "UI/Prism/ImageTurning.h"
#include "UI/Prism/WaveResampling.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace RosettePainter
{
namespace
{
juce::Colour alphaOf (juce::Colour c, float alpha)
{
    return c.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

// Points closer than the figure can show are left out: a line keeps one point per pixel, a
// soft-edged fill one per two, and so does a two-pass line, whose curved joints and glow round
// off its 2 px chords (at most a quarter pixel from the curve wherever it bends wider than 2 px).
constexpr float lineStepSquared = 1.0f, coarseStepSquared = 4.0f;

struct Layer
{
    bool usesPrimary;
    float radiusScale, spin, alpha;
    bool filled;
};

constexpr Layer layers[] = { { true, 1.02f, 1.0f, 0.1f, true }, { false, 0.62f, -0.5f, 0.1f, true }, { true, 1.0f, 1.0f, 0.5f, true }, { false, 0.6f, -0.5f, 0.8f, true }, { true, 1.0f, 1.0f, 1.0f, false }, { false, 0.6f, -0.5f, 1.0f, false } };

/** cos and sin of i x 60 / (n - 1) degrees for i = 0..n-1, rebuilt only when n changes. */
const std::vector<std::pair<float, float>>& fanFor (std::vector<std::pair<float, float>>& fan, int n)
{
    if ((int) fan.size() != n)
    {
        fan.resize ((size_t) n);
        const auto step = juce::MathConstants<double>::pi / 3.0 / (double) (n - 1);

        for (int i = 0; i < n; ++i)
            fan[(size_t) i] = { (float) std::cos (step * i), (float) std::sin (step * i) };
    }

    return fan;
}

/** The layer's turn at the time: the counter runs to billions of milliseconds, so the angle is
    reduced in double precision.
*/
float turnOf (const Layer& layer, double timeMs)
{
    return (float) std::fmod (timeMs * 0.0005 * (double) layer.spin, juce::MathConstants<double>::twoPi);
}

/** The fills' round gradient: the inner colour at the centre, the middle one at 0.4 of the
    radius, clear from 0.9 on.
*/
constexpr float gradientClearFrom = 0.9f;

juce::ColourGradient fillGradient (juce::Colour inner, juce::Colour middle, juce::Point<float> centre, float radius)
{
    juce::ColourGradient gradient (inner, centre, juce::Colours::transparentBlack, centre.translated (radius, 0.0f), true);
    gradient.addColour (0.4, middle);
    gradient.addColour (gradientClearFrom, juce::Colours::transparentBlack);
    return gradient;
}

/** The context's physical pixel scale. A turned context's comes out a rounding error off the
    true one: held to a 4096th, it is the same in every frame.
*/
float heldPixelScale (juce::Graphics& g)
{
    return std::round (g.getInternalContext().getPhysicalPixelScaleFactor() * 4096.0f) / 4096.0f;
}

// How far from the centre a kept gradient reaches, in radii: past where the gradient is clear
// (0.9), so that nothing of a petal beyond it would show.
constexpr float keptGradientReach = 0.92f;

/** Fills the path with the gradient from its kept picture, laid on whole device pixels of the
    context's upright frame so that it is copied, not resampled: what the renderer's round
    gradient gives, but a copy a pixel instead of a square root.
*/
void fillFromKeptGradient (juce::Graphics& g, const juce::Path& path, const juce::AffineTransform& pathTurn, const Style& style,
                           juce::Colour inner, juce::Colour middle, const juce::AffineTransform& contextTurn, CachedLayerImage& kept)
{
    const auto scale = heldPixelScale (g);
    const auto reach = keptGradientReach * style.radius;

    if (! (scale > 0.0f) || ! (reach > 0.0f))
        return;

    // A pixel of margin round the reach for the petals' anti-aliased edges.
    const auto centre = style.centre.transformedBy (contextTurn);
    const auto left = std::floor ((centre.x - reach) * scale) - 1.0f, top = std::floor ((centre.y - reach) * scale) - 1.0f;
    const auto size = (int) std::ceil (2.0f * reach * scale) + 3;

    // The centre on the picture, held to a 1024th of a pixel so that the turn's rounding does
    // not paint it afresh.
    const auto held = [] (float v) { return std::round (v * 1024.0f) / 1024.0f; };
    const juce::Point<float> onPicture (held (centre.x * scale - left), held (centre.y * scale - top));
    const auto radius = style.radius * scale;
    const auto key = CachedLayerImage::Key().add (inner).add (middle).add (onPicture.x).add (onPicture.y).add (radius).get();
    const auto& picture = kept.prepare (size, size, 1.0f, key, [&] (juce::Graphics& pg) {
        pg.setGradientFill (fillGradient (inner, middle, onPicture, radius));
        pg.fillAll();
    });

    // The renderer copies a picture whose place is within an eighth of a pixel past a whole one
    // (and resamples it otherwise), so it is placed a sixteenth past: the turn's rounding can
    // not take it below. Drawn through the path as a clip, not as the path's fill: a fill
    // repeats its picture, which costs a division a pixel.
    constexpr auto past = 1.0f / 16.0f;
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (path, pathTurn);
    g.setOpacity (1.0f);
    g.drawImageTransformed (picture, juce::AffineTransform::scale (1.0f / scale)
                                         .translated ((left + past) / scale, (top + past) / scale)
                                         .followedBy (contextTurn.inverted()));
}

/** How far from the centre the path's farthest point lies (its segments are straight). */
float reachOf (const juce::Path& path, juce::Point<float> centre)
{
    auto reach = 0.0f;

    for (juce::Path::Iterator i (path); i.next();)
        if (i.elementType != juce::Path::Iterator::closePath)
            reach = juce::jmax (reach, centre.getDistanceFrom ({ i.x1, i.y1 }));

    return reach;
}

/** The context's turn angle when it only turns (and moves) its upright frame. */
std::optional<float> rigidTurnOf (const juce::AffineTransform& t) noexcept
{
    constexpr auto tolerance = 1.0e-4f;

    if (std::abs (t.mat00 - t.mat11) > tolerance || std::abs (t.mat01 + t.mat10) > tolerance
        || std::abs (t.mat00 * t.mat00 + t.mat10 * t.mat10 - 1.0f) > tolerance)
        return std::nullopt;

    return std::atan2 (t.mat10, t.mat00);
}

/** The two fills of each turn from the turn's kept picture, turned by the layer's angle and
    the context's: where the picture is copied onto the device's pixels, as in
    fillFromKeptGradient.
*/
void fillTurnedPictures (juce::Graphics& g, const Scratch::KeptLayers& kept, const Style& style, juce::Colour primary,
                         juce::Colour secondary, double timeMs, float contextAngle, const juce::AffineTransform& contextTurn,
                         std::array<Scratch::TurnedFills, 2>& pictures)
{
    const auto scale = heldPixelScale (g);

    if (! (scale > 0.0f) || ! (style.radius > 0.0f))
        return;

    const auto centre = style.centre.transformedBy (contextTurn);
    const auto held = [] (float v) { return std::round (v * 1024.0f) / 1024.0f; };
    const auto strength = style.fillFactor * style.overallFactor;

    for (int turnIndex = 0; turnIndex < 2; ++turnIndex)
    {
        const auto& first = layers[turnIndex];
        const auto reach = juce::jmin (keptGradientReach * style.radius, kept.petalReach[turnIndex]) * scale;

        if (! (reach > 0.0f))
            continue;

        const auto left = std::floor (centre.x * scale - reach) - 1.0f, top = std::floor (centre.y * scale - reach) - 1.0f;
        const auto size = (int) std::ceil (2.0f * reach) + 3;
        const juce::Point<float> onPicture (held (centre.x * scale - left), held (centre.y * scale - top));
        const auto colour = first.usesPrimary ? primary : secondary;
        const auto radius = style.radius * scale;
        const auto toPicture = juce::AffineTransform::translation (-style.centre).scaled (scale).translated (onPicture);

        CachedLayerImage::Key key;
        key.add (onPicture.x).add (onPicture.y).add (radius).add (kept.generation).add (colour);

        for (int k = turnIndex; k < 4; k += 2)
            key.add (layers[k].alpha * strength);

        auto& picture = pictures[(size_t) turnIndex];
        const auto& upright = picture.upright.prepare (size, size, 1.0f, key.get(), [&] (juce::Graphics& pg) {
            for (int k = turnIndex; k < 4; k += 2)
            {
                const auto fill = layers[k].alpha * strength;
                pg.setGradientFill (fillGradient (alphaOf (colour, 0.8f * fill), alphaOf (colour, 0.2f * fill), onPicture, radius));
                pg.fillPath (kept.petals[k], toPicture);
            }
        });

        // Only the disc the petals reach is turned: outside it both pictures stay clear, and a
        // smaller disc than the last leaves nothing of the last frame round it.
        const auto disc = reach + 1.0f;

        if (picture.turned.getWidth() != size || picture.turned.getHeight() != size)
            picture.turned = juce::Image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
        else if (picture.disc != disc)
            picture.turned.clear (picture.turned.getBounds());

        picture.disc = disc;

        {
            const juce::Image::BitmapData source (upright, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData target (picture.turned, juce::Image::BitmapData::readWrite);
            const ImageTurning::Turn turn (turnOf (first, timeMs) + contextAngle, onPicture);

            for (int y = 0; y < size; ++y)
            {
                const auto nearest = juce::jlimit ((float) y, (float) (y + 1), onPicture.y) - onPicture.y;
                const auto half = std::sqrt (juce::jmax (0.0f, disc * disc - nearest * nearest));
                const auto x0 = juce::jlimit (0, size, (int) std::floor (onPicture.x - half));
                const auto x1 = juce::jlimit (x0, size, (int) std::ceil (onPicture.x + half));
                ImageTurning::resampleRow (source, target, turn, y, x0, x1);
            }
        }

        constexpr auto past = 1.0f / 16.0f;
        g.setOpacity (1.0f);
        g.drawImageTransformed (picture.turned, juce::AffineTransform::scale (1.0f / scale)
                                                    .translated ((left + past) / scale, (top + past) / scale)
                                                    .followedBy (contextTurn.inverted()));
    }
}

void buildLayerPath (Scratch& scratch, const float* x, int n, const Style& style, const Layer& layer, float rho)
{
    const auto& fan = fanFor (scratch.fan, n);
    auto& path = scratch.path;
    constexpr auto sector = juce::MathConstants<float>::pi / 3.0f;
    const auto scale = layer.radiusScale * style.radius;
    const auto span = 0.95f - style.base;
    const auto cx = style.centre.x, cy = style.centre.y;

    path.clear();
    const auto minimumStepSquared = layer.filled || style.twoPassLines ? coarseStepSquared : lineStepSquared;

    for (int j = 0; j < 6; ++j)
    {
        // Every copy turns the same fan of sample angles: rotate the unit vectors of copy 0.
        const auto start = (float) j * sector + rho;
        const auto rotationCos = std::cos (start), rotationSin = std::sin (start);
        juce::Point<float> last;

        for (int i = 0; i < n; ++i)
        {
            const auto [c0, s0] = fan[(size_t) i];
            const auto c = c0 * rotationCos - s0 * rotationSin, sn = s0 * rotationCos + c0 * rotationSin;
            const auto r = (style.base + span * (x[i] + 1.0f) * 0.5f) * scale;
            const juce::Point<float> p { cx + r * c, cy + r * sn };

            if (i == 0)
                path.startNewSubPath (last = p);
            else if (i == n - 1 || p.getDistanceSquaredFrom (last) >= minimumStepSquared)
                path.lineTo (last = p);
        }

        if (layer.filled)
        {
            path.lineTo (cx, cy);
            path.closeSubPath();
        }
    }
}
} // namespace

bool resampleCycle (const juce::AudioBuffer<float>& block, float* output, int length) noexcept
{
    if (! WaveResampling::resampleChannelZero (block, output, length))
        return false;

    for (int j = 0; j < length; ++j)
        if (! std::isfinite (output[j]))
            output[j] = 0.0f;

    return true;
}

juce::Path makeHexagon (juce::Point<float> centre, float radius)
{
    juce::Path hexagon;

    for (int k = 0; k < 6; ++k)
    {
        const auto a = juce::degreesToRadians (30.0f + 60.0f * (float) k);
        const juce::Point<float> corner { centre.x + radius * std::sin (a), centre.y - radius * std::cos (a) };

        if (k == 0)
            hexagon.startNewSubPath (corner);
        else
            hexagon.lineTo (corner);
    }

    hexagon.closeSubPath();
    return hexagon;
}

void paintLayers (juce::Graphics& g, const float* samples, int n, const Style& style, juce::Colour primary,
                  juce::Colour secondary, double timeMs, Scratch& scratch, const juce::AffineTransform& contextTurn,
                  const Clip& clip)
{
    if (n < 2)
        return;

    const auto cx = style.centre.x, cy = style.centre.y;
    const auto strength = style.overallFactor;
    auto& kept = scratch.keptLayers;
    const auto scale = heldPixelScale (g);

    if (kept.style != style || kept.scale != scale || kept.samples.size() != (size_t) n
        || ! std::equal (samples, samples + n, kept.samples.begin()))
    {
        kept.samples.assign (samples, samples + n);
        kept.style = style;
        kept.scale = scale;
        const juce::PathStrokeType glow (2.5f * style.widthFactor, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        const juce::PathStrokeType core = style.twoPassLines
                                              ? juce::PathStrokeType (0.8f * style.widthFactor, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
                                              : juce::PathStrokeType (0.8f * style.widthFactor, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        int fillLayer = 0, lineLayer = 0;
        ++kept.generation;
        kept.fresh = true;

        for (const auto& layer : layers)
        {
            buildLayerPath (scratch, samples, n, style, layer, 0.0f);

            if (layer.filled)
            {
                auto& reach = kept.petalReach[fillLayer % 2];
                reach = juce::jmax (fillLayer < 2 ? 0.0f : reach, reachOf (scratch.path, style.centre));
                kept.petals[fillLayer++] = scratch.path;
                continue;
            }

            if (style.twoPassLines)
                glow.createStrokedPath (kept.glow[lineLayer], scratch.path, {}, scale);

            core.createStrokedPath (kept.core[lineLayer], scratch.path, {}, scale);
            kept.lineReach[lineLayer] = juce::jmax (reachOf (kept.core[lineLayer], style.centre),
                                                    style.twoPassLines ? reachOf (kept.glow[lineLayer], style.centre) : 0.0f);
            ++lineLayer;
        }
    }

    int lineLayer = 0, fillLayer = 0;
    const auto held = ! std::exchange (kept.fresh, false);
    const auto contextAngle = scratch.turnFills && scratch.keepGradients && held ? rigidTurnOf (contextTurn) : std::nullopt;

    // The fills are clear from 0.9 of the radius on, the lines end where their outlines do;
    // a pixel of margin for the edges' anti-aliasing (and the turned pictures' resampling).
    const auto margin = 1.5f / juce::jmax (scale, 0.25f);
    const auto reachesClip = [&] (float reach) { return clip.outline != nullptr && reach + margin > clip.clearRadius; };
    std::optional<juce::Graphics::ScopedSaveState> fillsClipped, lineClipped;
    const auto clipIfReached = [&] (std::optional<juce::Graphics::ScopedSaveState>& clipped, float reach) {
        if (reachesClip (reach))
        {
            clipped.emplace (g);
            g.reduceClipRegion (*clip.outline);
        }
    };

    clipIfReached (fillsClipped, juce::jmin (gradientClearFrom * style.radius, juce::jmax (kept.petalReach[0], kept.petalReach[1])));

    if (contextAngle)
        fillTurnedPictures (g, kept, style, primary, secondary, timeMs, *contextAngle, contextTurn, scratch.turnedFills);

    for (const auto& layer : layers)
    {
        const auto colour = layer.usesPrimary ? primary : secondary;
        const auto turn = juce::AffineTransform::rotation (turnOf (layer, timeMs), cx, cy);

        if (! layer.filled)
        {
            fillsClipped.reset();
            lineClipped.reset();
            clipIfReached (lineClipped, kept.lineReach[lineLayer]);
        }

        if (layer.filled && contextAngle)
            continue;

        if (layer.filled)
        {
            const auto fill = layer.alpha * style.fillFactor * strength;
            const auto inner = alphaOf (colour, 0.8f * fill), middle = alphaOf (colour, 0.2f * fill);
            const auto& petal = kept.petals[fillLayer];
            auto& gradient = scratch.fills[(size_t) fillLayer++];

            if (scratch.keepGradients)
            {
                fillFromKeptGradient (g, petal, turn, style, inner, middle, contextTurn, gradient);
            }
            else
            {
                g.setGradientFill (fillGradient (inner, middle, style.centre, style.radius));
                g.fillPath (petal, turn);
            }

            continue;
        }

        if (style.twoPassLines)
        {
            g.setColour (alphaOf (colour.brighter (0.4f), 0.4f * layer.alpha * style.glowFactor * strength));
            g.fillPath (kept.glow[lineLayer], turn);
        }

        g.setColour (alphaOf (colour.brighter (1.0f), layer.alpha * style.lineFactor * strength));
        g.fillPath (kept.core[lineLayer], turn);
        ++lineLayer;
    }
}
} // namespace RosettePainter
