/*
 * Draws the unison display and moves its particles. The component forwards its calls to the Impl,
 * where the setters store inputs and colours under a lock, the timer's tick moves the particles
 * and asks for a repaint, and paint copies the stored values and draws from back to front: cached
 * backdrop, moving layers, scanlines, cached frame. Particles live in abstract units around 0,
 * with y pointing up, and become pixels only while painting, so a resize leaves them alone. The
 * particles, the clock and the style are not locked, because ticks and paints both run on the
 * message thread. The hexagon path depends on size and style and must be rebuilt when either
 * changes.
 */
#include "HyperUnisonViz.h"

#include "ViewDrawing.h"
#include "VisualizerSchemeRoles.h"

#include <cmath>
#include "UI/Foundation/ScreenVisibility.h"

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
// The same pair as the defaults in Colours. It applies on dark skins as long as setColours has not
// locked another pair.
const juce::Colour darkPrimary (0xff1ca3f7), darkSecondary (0xffff8c00);
using ViewDrawing::alpha;
using ViewDrawing::strokeCircle;

// Takes a diameter, not a radius, so callers that think in radii pass twice the value.
void fillDisc (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter, diameter);
}
} // namespace

//==============================================================================
HyperUnisonViz::HyperUnisonViz()
{
    impl = std::make_unique<Impl> (*this);
}

// The Impl is a member and so is destroyed before the Component base it refers to; its destructor
// stops the timer first.
HyperUnisonViz::~HyperUnisonViz() = default;

void HyperUnisonViz::setFeatureFrame (const VisualizerFeatureFrame& frame)
{
    impl->setFeatureFrame (frame);
}

void HyperUnisonViz::setColours (juce::Colour primary, juce::Colour secondary)
{
    impl->setColours (primary, secondary);
}

void HyperUnisonViz::setStyle (int newStyle)
{
    // Any value other than 1 becomes the hexagon style, so the rest of the code can test for just
    // 0 and 1.
    impl->style = newStyle == 1 ? 1 : 0;
    // Must come after the new style is stored, since the rebuild reads it to decide between
    // filling the path and leaving it empty.
    impl->rebuildHexagon();
    repaint();
}

void HyperUnisonViz::paint (juce::Graphics& g)
{
    impl->paint (g);
}

void HyperUnisonViz::resized()
{
    impl->rebuildHexagon();
}

void HyperUnisonViz::visibilityChanged()
{
    AnimationTickClock::wakeWhenShown (*this, *impl);
}

//==============================================================================
HyperUnisonViz::Impl::Impl (HyperUnisonViz& ownerComponent)
    : owner (ownerComponent), particles ((size_t) numParticles), random (std::random_device {}())
{
    // Spaces the phases evenly, 22.5 degrees apart for 16 particles. Only the idle figure uses
    // them, to keep its particles from sitting on top of each other.
    for (int k = 0; k < numParticles; ++k)
        particles[(size_t) k].phase = twoPi * (float) k / (float) numParticles;

    // Set before the timer starts: a clock without this function counts as hidden, and the first
    // tick would put the timer to rest.
    clock.isOnScreen = [this] { return isShownOnScreen (owner); };
    setDefaultColours (darkPrimary, darkSecondary);
    startTimer (AnimationTickClock::ornamentIntervalMs);
}

HyperUnisonViz::Impl::~Impl()
{
    stopTimer();
}

void HyperUnisonViz::Impl::setFeatureFrame (const VisualizerFeatureFrame& f)
{
    const juce::ScopedLock sl (lock);
    inputs.spread = f.unisonSpread;
    inputs.lift = f.unisonLift;
    inputs.density = f.unisonDensity;
    inputs.voices = f.unisonVoices;
    inputs.level = f.level;
    inputs.warp = f.warpAmount;
    // Magnitudes are added so that opposite signs do not cancel, and warp counts half. Mutation
    // 0.2, FM -0.3 and warp 0.4 give 0.2 + 0.3 + 0.2 = 0.7. The warp stored above keeps its sign,
    // which the drawing needs for its direction.
    inputs.motion = juce::jlimit (0.0f, 1.0f, std::abs (f.mutateAmount) + std::abs (f.fmAmount) + 0.5f * std::abs (f.warpAmount));
}

void HyperUnisonViz::Impl::setColours (juce::Colour primary, juce::Colour secondary)
{
    const juce::ScopedLock sl (lock);
    colours.primary = primary;
    colours.secondary = secondary;
    // From here on setDefaultColours returns early, so a skin change can no longer replace this
    // pair. Nothing in this class clears the flag again.
    colours.locked = true;
}

void HyperUnisonViz::Impl::setDefaultColours (juce::Colour primary, juce::Colour secondary)
{
    const juce::ScopedLock sl (lock);

    if (colours.locked)
        return;

    colours.primary = primary;
    colours.secondary = secondary;
}

void HyperUnisonViz::Impl::applySkinScheme (const SkinColourScheme& s)
{
    const auto light = s.isLightScheme();
    {
        const juce::ScopedLock sl (lock);
        colours.lightSkin = light;

        if (light)
        {
            // Taken from the scheme, not from the stored pair, so the background tint and the
            // scanlines follow the skin even when the pair is locked.
            const auto primary = VisualizerSchemeRoles::hyperCorePrimary (s);
            colours.backgroundTop = VisualizerSchemeRoles::visualizerPaletteEntry (s, 5).interpolatedWith (primary, 0.035f);
            colours.backgroundBottom = VisualizerSchemeRoles::visualizerPaletteEntry (s, 6).interpolatedWith (primary, 0.025f);
            colours.scanline = primary.withAlpha ((juce::uint8) 0x13);
            colours.accent = VisualizerSchemeRoles::hyperCoreAccent (s);
        }
        else
        {
            // A fresh Colours carries the dark defaults, which undoes whatever an earlier light
            // skin has stored.
            const Colours dark;
            colours.backgroundTop = dark.backgroundTop;
            colours.backgroundBottom = dark.backgroundBottom;
            colours.scanline = dark.scanline;
            colours.accent = dark.accent;
        }
    }

    if (light)
        setDefaultColours (VisualizerSchemeRoles::hyperCorePrimary (s), VisualizerSchemeRoles::hyperCoreSecondary (s));
    else
        setDefaultColours (darkPrimary, darkSecondary);

    owner.repaint();
}

HyperUnisonViz::Impl::Inputs HyperUnisonViz::Impl::getInputs() const
{
    const juce::ScopedLock sl (lock);
    return inputs;
}

HyperUnisonViz::Impl::Colours HyperUnisonViz::Impl::getColours() const
{
    const juce::ScopedLock sl (lock);
    return colours;
}

//==============================================================================
void HyperUnisonViz::Impl::tick()
{
    // Comes before advanceFrames, because a refused move also makes the clock forget its last
    // tick; the time spent resting is then not caught up later.
    if (! clock.ornamentMayMove (owner, *this))
        return;

    const auto frames = clock.advanceFrames();
    // One copy serves all steps of this tick, so they agree on the inputs and the lock is not held
    // while the particles move.
    const auto in = getInputs();

    for (int frame = 0; frame < frames; ++frame)
        step (in);

    // A tick that comes early can yield no whole frame; nothing has moved then, and the clock
    // keeps the fraction for the next tick.
    if (frames > 0)
        owner.repaint();
}

void HyperUnisonViz::Impl::step (const Inputs& in)
{
    // Motion speeds up everything that reads this clock, up to threefold: 0.015 a step at rest and
    // 0.045 at full motion, or 0.9 and 2.7 a second at 60 steps.
    animationClock += 0.015f + 0.03f * in.motion;
    // With a single voice or practically no spread the voices would all sit in the centre, so 12
    // particles trace an idle figure instead.
    const auto idleMode = in.voices < 2 || in.spread < 0.001f;
    const auto count = idleMode ? idleParticles : juce::jmin (in.voices, numParticles);

    for (int i = 0; i < numParticles; ++i)
    {
        auto& p = particles[(size_t) i];
        const auto odd = (i & 1) != 0;

        if (i < count)
        {
            if (idleMode)
            {
                // The y target runs at twice the angle of the x target, which makes a looping
                // curve. Odd particles follow a flipped, slightly flatter copy of it, and
                // brightness swings between 0.2 and 0.5.
                const auto a = 0.6f * animationClock + p.phase;
                p.targetX = 0.35f * std::sin (a);
                p.targetY = 0.3f * std::cos (2.0f * a) * (odd ? -0.8f : 1.0f) * (style == 1 ? 1.5f : 1.0f);
                p.brightness = 0.35f + 0.15f * std::sin (3.0f * a);
                p.idle = true;
            }
            else
            {
                const auto g = count < 2 ? 0.5f : (float) i / (float) (count - 1);
                // Maps the voice index to -1..1 across the spread. Five voices give -1, -0.5, 0,
                // 0.5 and 1; with spread 0.8 the outer two aim for x = -0.8 and 0.8.
                const auto u = 2.0f * (g - 0.5f);
                p.targetX = u * in.spread;
                // Lift grows towards the outer voices and alternates in sign between neighbours.
                // Five voices with lift 0.5 in style 0 aim for 0.75, -0.375, 0, -0.375 and 0.75.
                p.targetY = std::abs (u) * in.lift * (style == 1 ? 2.8f : 1.5f) * (odd ? -1.0f : 1.0f);

                // Adds a wave that travels along x with the clock; a negative warp turns it upside
                // down.
                if (std::abs (in.warp) > 0.01f)
                    p.targetY += 0.4f * in.warp * std::sin (3.5f * p.targetX + animationClock);

                p.brightness = 0.4f + 0.6f * in.level;
                p.idle = false;
            }
        }
        else
        {
            p.targetX = p.targetY = 0.0f;
            // Unused particles drift to the centre and fade instead of vanishing. From full
            // brightness it takes 19 steps to fall below 0.05, where the painter skips them. Their
            // idle flag stays as it was, so they keep their look while fading.
            p.brightness *= 0.85f;
        }

        const auto jx = (jitter (random) - 0.5f) * in.motion * 0.04f;
        // A damped spring: the speed takes 0.15 of the distance to the target and then loses 18
        // percent. Without motion, a resting particle 1 away from its target moves 0.123 in the
        // first step and about 0.209 in the second. The factors are per 60 Hz step, so calling
        // this at another rate changes the feel.
        p.vx = ((p.targetX + jx - p.x) * 0.15f + p.vx) * 0.82f;
        p.x += p.vx;
        const auto jy = (jitter (random) - 0.5f) * in.motion * 0.04f;
        p.vy = ((p.targetY + jy - p.y) * 0.15f + p.vy) * 0.82f;
        p.y += p.vy;
    }
}

void HyperUnisonViz::Impl::rebuildHexagon()
{
    hexagon.clear();

    // The rectangle style needs no hexagon; its clip and frame are made directly from the view's
    // size.
    if (style == 1)
        return;

    const auto w = (float) owner.getWidth(), h = (float) owner.getHeight();
    const auto r = juce::jmin (w, h) * 0.5f;

    ViewDrawing::addPoints (
        hexagon, 6, [&] (int k) {
            // Angles run clockwise from the top, starting at 30 degrees, which gives flat top and
            // bottom edges and corners at the far left and right.
            const auto theta = juce::degreesToRadians (30.0f + 60.0f * (float) k);
            return juce::Point<float> (w * 0.5f + r * std::sin (theta), h * 0.5f - r * std::cos (theta));
        },
        true);
}

//==============================================================================
void HyperUnisonViz::Impl::paint (juce::Graphics& g)
{
    const auto in = getInputs();
    const auto c = getColours();
    const auto width = owner.getWidth(), height = owner.getHeight();
    const auto W = (float) width, H = (float) height;

    if (width <= 0 || height <= 0)
        return;

    // Covers a paint that finds no hexagon yet; clipping to an empty path would leave nothing
    // visible.
    if (style == 0 && hexagon.isEmpty())
        rebuildHexagon();

    // The backdrop under the moving layers and the frame over them stay while the view's size,
    // style and colours do: they are kept as pictures and copied each frame.
    const auto light = c.lightSkin;
    // The key has to name everything the drawing reads besides the size. A new colour or setting
    // used inside must be added here, or the old picture stays on screen.
    backdrop.draw (g, width, height, CachedLayerImage::Key().add (style).add (c.backgroundTop).add (c.backgroundBottom).add (light).get(),
                   [&] (juce::Graphics& lg) {
                       clipToFrame (lg);
                       lg.setGradientFill (juce::ColourGradient (c.backgroundTop, W * 0.5f, 0.0f, c.backgroundBottom, W * 0.5f, H, false));
                       lg.fillRect (0.0f, 0.0f, W, H);
                       // A radial shade from clear in the centre to its darkest at the view's
                       // corners; the light skin gets a weaker one.
                       lg.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, W * 0.5f, H * 0.5f,
                                                                 juce::Colours::black.withAlpha (light ? 0.62f : 0.88f), 0.0f, 0.0f, true));
                       lg.fillRect (0.0f, 0.0f, W, H);
                   });

    {
        // Limits the clip to the moving layers. The frame drawn afterwards must not be clipped, or
        // the outer half of its outline would be cut off.
        juce::Graphics::ScopedSaveState state (g);
        clipToFrame (g);
        paintLayers (g, in, c, W, H);

        g.setColour (c.scanline);

        // The offset wraps at 4 pixels, exactly the line spacing, so the lines drift down without
        // a visible jump. They come after the layers and therefore lie over the particles.
        for (auto y = std::fmod (22.0f * animationClock, 4.0f); y < H; y += 4.0f)
            g.fillRect (0.0f, y, W, 1.0f);
    }

    frameLayer.draw (g, width, height, CachedLayerImage::Key().add (style).add (c.primary).add (c.secondary).add (light).get(),
                     [&] (juce::Graphics& lg) { paintFrame (lg, c, W, H); });
}

void HyperUnisonViz::Impl::clipToFrame (juce::Graphics& g) const
{
    if (style == 0)
    {
        g.reduceClipRegion (hexagon);
        return;
    }

    juce::Path frame;
    frame.addRoundedRectangle (1.0f, 1.0f, (float) owner.getWidth() - 2.0f, (float) owner.getHeight() - 2.0f, 6.0f);
    g.reduceClipRegion (frame);
}

void HyperUnisonViz::Impl::paintFrame (juce::Graphics& g, const Colours& c, float W, float H) const
{
    const auto light = c.lightSkin;

    if (style == 0)
    {
        g.setColour (alpha (c.primary, light ? 0.42f : 0.25f));
        g.strokePath (hexagon, juce::PathStrokeType (1.5f));

        // The marks sit at the middle of the hexagon's edges, not at its corners. In a 200 pixel
        // square they run from 91.2 to 83.2 pixels from the centre, across the edge at about 86.6.
        const auto Rf = 0.48f * 0.95f * juce::jmin (W, H);
        g.setColour (alpha (c.secondary, light ? 0.78f : 0.6f));

        for (int i = 0; i < 6; ++i)
        {
            const auto a = juce::degreesToRadians (30.0f + 60.0f * (float) i);
            const juce::Point<float> dir (std::cos (a), std::sin (a));
            const juce::Point<float> centre (W * 0.5f, H * 0.5f);
            g.drawLine ({ centre + dir * Rf, centre + dir * (Rf - 8.0f) }, 2.0f);
        }

        return;
    }

    g.setColour (alpha (c.primary, light ? 0.42f : 0.3f));
    g.drawRect (juce::Rectangle<float> (1.0f, 1.0f, W - 2.0f, H - 2.0f), 1.0f);

    g.setColour (alpha (c.secondary, light ? 0.7f : 0.5f));
    const float x0 = 1.0f, y0 = 1.0f, x1 = W - 1.0f, y1 = H - 1.0f, len = 15.0f;
    // Two lines for each corner, both starting in the corner and running 15 pixels inwards along
    // the sides.
    const juce::Line<float> brackets[] {
        { x0, y0, x0 + len, y0 }, { x0, y0, x0, y0 + len }, { x1, y0, x1 - len, y0 }, { x1, y0, x1, y0 + len }, { x0, y1, x0 + len, y1 }, { x0, y1, x0, y1 - len }, { x1, y1, x1 - len, y1 }, { x1, y1, x1, y1 - len }
    };

    for (const auto& line : brackets)
        g.drawLine (line, 2.0f);
}

void HyperUnisonViz::Impl::paintLayers (juce::Graphics& g, const Inputs& in, const Colours& c, float W, float H)
{
    const auto light = c.lightSkin;
    // Raises an alpha on the light skin by the given factor and leaves it unchanged on the dark
    // one.
    const auto L = [light] (float a) { return light ? a : 1.0f; };
    const auto t = animationClock;
    const auto level = in.level, motion = in.motion;
    const auto s = 1.0f + 0.1f * level;
    // The overall energy, 0..1, that drives ring strength and wobble. Warp enters with its sign,
    // so a negative warp lowers it.
    const auto e = juce::jlimit (0.0f, 1.0f, motion * 0.85f + level * 0.75f + in.warp * 0.35f);
    const auto d = juce::jlimit (0.0f, 1.0f, in.density);
    const auto R = juce::jmin (W, H) * 0.44f * s;
    const juce::Point<float> centre (W * 0.5f, H * 0.5f);
    const auto cx = centre.x, cy = centre.y;

    // 5a Orbit rings, spokes and the core disc.
    {
        const auto base = (0.05f + 0.16f * e) * L (1.85f);
        const auto rot = (0.18f + 0.35f * d) * t;
        // Density adds up to two ring groups to the basic two: 0.5 gives m = 1 and so three
        // groups, each of six circles around the centre.
        const auto m = (int) std::nearbyint (2.0f * d);
        g.setColour (alpha (c.primary, 0.85f * base));

        for (int k = 1; k <= m + 2; ++k)
        {
            const auto rk = (0.92f + std::sin (0.7f * t + (float) k) * (0.08f + 0.18f * e)) * (0.26f + 0.16f * (float) k) * R;

            for (int j = 0; j < 6; ++j)
            {
                const auto a = twoPi * (float) j / 6.0f + rot;
                strokeCircle (g, { cx + rk * std::cos (a), cy + rk * std::sin (a) }, (0.58f + 0.1f * std::sin (1.1f * t + (float) j)) * rk, 1.0f);
            }
        }

        const auto n = (int) std::nearbyint (6.0f * d) + 6;
        g.setColour (alpha (c.secondary, (0.35f + 0.55f * d) * base));

        for (int i = 0; i < n; ++i)
        {
            const auto a = twoPi * (float) i / (float) n + rot;
            // The outer end is turned 30 degrees further than the inner one, so the spokes slant.
            // Their number goes from 6 to 12 with density.
            const auto b = a + juce::MathConstants<float>::pi / 6.0f;
            g.drawLine ({ cx + 0.3f * R * std::cos (a), cy + 0.3f * R * std::sin (a), cx + 0.74f * R * std::cos (b), cy + 0.74f * R * std::sin (b) }, 1.0f);
        }

        g.setColour (alpha (c.primary, (0.06f + 0.1f * e) * L (1.55f)));
        const auto discR = (0.55f + 0.12f * std::sin (0.5f * t)) * R;
        g.fillEllipse (cx - discR, cy - discR, 2.0f * discR, 2.0f * discR);
    }

    // 5b Lattice.
    const auto latticeColour = light ? c.primary : c.primary.darker (0.8f);

    if (style == 0)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::rotation (0.15f * t, cx, cy));
        juce::Path circle, dashed;
        const auto r = juce::jmin (W, H) * 0.42f * s;
        circle.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
        // Dashes lengthen from 15 to 45 pixels with motion while the gaps stay at 10. The dashed
        // stroke is an outline, which is why it is filled below.
        const float dashes[] { 15.0f + 30.0f * motion, 10.0f };
        juce::PathStrokeType (2.0f).createDashedStroke (dashed, circle, dashes, 2);
        g.setColour (alpha (latticeColour, light ? 0.34f : 0.2f));
        g.fillPath (dashed);
    }
    else
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::scale (s, s, cx, cy));
        g.setColour (alpha (latticeColour, light ? 0.13f : 0.08f));

        for (auto y = std::fmod (40.0f * t, 30.0f); y < H; y += 30.0f)
            g.fillRect (0.0f, y, W, 1.5f);

        g.setColour (alpha (latticeColour, light ? 0.3f : 0.2f));

        for (int i = 0; i < 5; ++i)
        {
            const auto x = 0.25f * (float) i * W;
            juce::Path bow;
            bow.startNewSubPath (x, 0.0f);
            // Bows the lines away from the middle one for positive warp and towards it for
            // negative. At warp 1 the rightmost control point moves 20 pixels, which bends the
            // curve by 10 at mid-height before scaling.
            bow.quadraticTo (x + (0.25f * (float) i - 0.5f) * 40.0f * in.warp, cy, x, H);
            g.strokePath (bow, juce::PathStrokeType (1.5f));
        }
    }

    // 5c Voice links.
    if (drawsVoiceLinks (motion))
    {
        const auto sx = 0.35f * W * s;
        const auto sy = H * s * (style == 1 ? 0.8f : 0.42f);
        // The reach is in particle units, before scaling to pixels, and grows with density: 0.154
        // at 0, 0.266 at 0.5 and 0.378 at 1.
        const auto range = juce::jlimit (0.35f, 1.35f, 0.55f + 0.8f * in.density) * 0.28f;
        const auto range2 = range * range;
        const auto colour = c.primary.interpolatedWith (c.secondary, motion);

        for (size_t i = 0; i < particles.size(); ++i)
        {
            const auto& a = particles[i];

            if (a.brightness < 0.05f)
                continue;

            // Starting after i visits each pair once, at most 120 pairs for 16 particles.
            for (size_t j = i + 1; j < particles.size(); ++j)
            {
                const auto& b = particles[j];

                if (b.brightness < 0.05f)
                    continue;

                const auto q = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);

                if (q >= range2)
                    continue;

                // Fades to nothing as the distance nears the reach, so links do not pop in or out
                // when particles cross it.
                const auto linkAlpha = (1.0f - q / range2) * (0.32f + 0.22f * in.density) * a.brightness * L (1.55f) * (a.idle ? 0.5f : 1.0f);
                g.setColour (alpha (colour, linkAlpha));
                g.drawLine (cx + a.x * sx, cy - a.y * sy, cx + b.x * sx, cy - b.y * sy, 1.2f);
            }
        }
    }

    // 5d Voice particles.
    {
        const auto e2 = juce::jlimit (0.0f, 1.0f, 0.7f * motion + 0.8f * level);

        for (const auto& p : particles)
        {
            if (p.brightness < 0.05f)
                continue;

            const juce::Point<float> position (cx + p.x * 0.4f * W * s, cy - p.y * H * s * (style == 1 ? 0.85f : 0.48f));
            // Voices further from the centre take on more of the secondary colour, and density
            // hastens this: x = 0.8 at density 0.5 gives 1.08, limited to 1, the full secondary
            // colour.
            const auto colour = p.idle ? c.primary
                                       : c.primary.interpolatedWith (c.secondary, juce::jlimit (0.0f, 1.0f, std::abs (p.x) * (0.55f + 1.6f * in.density)));
            const auto A = juce::jlimit (0.0f, 1.0f, (0.65f + 0.55f * e2) * p.brightness * L (1.25f));
            // The base size of the discs below. A silent voice has 4.3, so its outer glow is about
            // 27.5 pixels wide; at level 1 it is 10.8 and about 69.
            const auto k = 6.5f * level + (p.idle ? 3.0f : 4.3f);
            g.setColour (alpha (colour, A * (light ? 0.13f : 0.08f)));
            fillDisc (g, position, 6.4f * k);
            g.setColour (alpha (colour, A * (light ? 0.28f : 0.18f)));
            fillDisc (g, position, 3.8f * k);
            g.setColour (alpha (colour.brighter (0.7f), 0.85f * A));
            fillDisc (g, position, 1.1f * k);

            if (! p.idle)
            {
                g.setColour (alpha (juce::Colours::white, 0.55f * A));
                fillDisc (g, position, 0.32f * k);
            }
        }
    }

    // 5e Core.
    {
        const auto e3 = juce::jlimit (0.0f, 1.0f, 0.9f * level + 0.6f * motion);
        // The pulse swings the ring and the dot together by a quarter either way, faster as the
        // energy rises.
        const auto p = 1.0f + 0.25f * std::sin ((2.2f + 3.0f * e3) * t);
        g.setColour (alpha (c.primary, (0.1f + 0.18f * e3) * L (1.35f)));
        fillDisc (g, centre, 2.0f * (18.0f + 40.0f * e3));
        g.setColour (alpha (c.primary.brighter (0.6f), light ? 0.48f : 0.35f));
        strokeCircle (g, centre, (7.0f + 10.0f * e3) * p, 2.2f);

        if (drawsShockRing (motion))
        {
            g.setColour (alpha (c.primary, 0.1f * motion));
            // The ring grows from 14 to 69 and starts over, scaled by motion + 0.7; at motion 0.5
            // that is 16.8 to 82.8.
            strokeCircle (g, centre, (14.0f + std::fmod (35.0f * t, 55.0f)) * (motion + 0.7f), 1.6f);
        }

        const auto dotR = (2.4f + 3.2f * e3) * p;
        g.setColour ((light ? c.accent : juce::Colours::white).withAlpha ((juce::uint8) 0xeb));
        fillDisc (g, centre, 2.0f * dotR);

        // The dot takes the accent colour on the light skin, so a smaller white disc restores the
        // bright centre that the dark skin has already.
        if (light)
        {
            g.setColour (alpha (juce::Colours::white, 0.4f + 0.2f * e3));
            fillDisc (g, centre, 2.0f * 0.42f * dotR);
        }
    }
}
