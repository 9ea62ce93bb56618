/*
 * Animates and paints a compass figure inside a hexagon, driven by audio features.
 * pushFeatureFrame stores the newest features, tick eases them into a CompassState in steps of
 * 1/60 s and asks for a repaint, and paint draws from its own copy of that state. feedLock guards
 * the features and stateLock the state; they are never held together, nor during drawing. The
 * component forwards its callbacks to Impl, which also rebuilds the clip hexagon when the size
 * changes.
 */
#include "AlienCompassViz.h"

#include "ViewDrawing.h"
#include "VisualizerSchemeRoles.h"

#include <cmath>
#include "UI/Foundation/ScreenVisibility.h"

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
using namespace ViewDrawing;

const juce::Colour darkPrimary (0xff00e5ff), darkAccent (0xffff0055), darkBackground (0xff050607);

/** Six diamonds on a ring; each diamond is two triangles about its centre. */
void fillDiamondRing (juce::Graphics& g, juce::Point<float> c, float distance, float offset, float spin, float d)
{
    juce::Path diamonds;

    for (int k = 0; k < 6; ++k)
    {
        // The ring turns at half the spin. Only the centres move round; the diamonds stay upright,
        // 2d high and 1.2d wide.
        const auto p = polar (c, distance, juce::degreesToRadians (60.0f * (float) k) + offset + 0.5f * spin);
        diamonds.addTriangle (p.x, p.y - d, p.x + 0.6f * d, p.y, p.x - 0.6f * d, p.y);
        diamonds.addTriangle (p.x, p.y + d, p.x + 0.6f * d, p.y, p.x - 0.6f * d, p.y);
    }

    g.fillPath (diamonds);
}
} // namespace

//==============================================================================
AlienCompassViz::AlienCompassViz()
{
    // impl is still null while Impl's constructor runs, so that constructor must not cause a call
    // to paint, resized or visibilityChanged, which use impl without a check.
    impl = std::make_unique<Impl> (*this);
}

AlienCompassViz::~AlienCompassViz() = default;

void AlienCompassViz::paint (juce::Graphics& g)
{
    impl->paint (g);
}

void AlienCompassViz::resized()
{
    impl->rebuildClip();
}

void AlienCompassViz::visibilityChanged()
{
    AnimationTickClock::wakeWhenShown (*this, *impl);
}

//==============================================================================
AlienCompassViz::Impl::Impl (juce::Component& ownerComponent)
    : owner (ownerComponent), random (std::random_device {}())
{
    clipHexagon.setUsingNonZeroWinding (true);
    clock.isOnScreen = [this] { return isShownOnScreen (owner); };
    owner.setOpaque (false);
    // The dark look applies until setVisualState supplies a scheme.
    setColours (darkPrimary, darkAccent);
    backgroundColour = darkBackground;
    rebuildClip();
    // Started last, so colours, background and clip are ready before the first tick.
    startTimer (AnimationTickClock::ornamentIntervalMs);
}

AlienCompassViz::Impl::~Impl()
{
    // Stops callbacks before the members they use are destroyed.
    stopTimer();
}

void AlienCompassViz::Impl::pushFeatureFrame (const VisualizerFeatureFrame& f, const juce::AudioBuffer<float>& block)
{
    // Held only for the copy. Each frame replaces the one before, so tick sees just the newest and
    // frames between two ticks are not merged.
    const juce::ScopedLock lock (feedLock);
    features.level = f.level;
    features.fmAmount = f.fmAmount;
    features.warpAmount = f.warpAmount;
    features.mutateAmount = f.mutateAmount;
    features.cutoff = f.cutoff;
    features.lfoPhases = { f.lfoPhase1, f.lfoPhase2, f.lfoPhase3, f.lfoPhase4 };
    features.fmActivity = f.fmActivity;
    features.transient = f.transient;

    // The samples are not read. A block with at least one channel and two samples only marks that
    // audio has arrived, which lets waveFade rise in tick.
    if (block.getNumChannels() >= 1 && block.getNumSamples() >= 2)
        hasWave = true;
}

void AlienCompassViz::Impl::setColours (juce::Colour primary, juce::Colour accent)
{
    primaryColour = primary;
    accentColour = accent;
    // Derived here, so changing accentColour directly would leave this one stale. paint blends it
    // in on light skins only.
    tertiaryColour = accent.brighter (0.35f);
}

void AlienCompassViz::Impl::setVisualState (const SkinColourScheme& scheme)
{
    lightSkin = scheme.isLightScheme();

    if (lightSkin)
    {
        // Scheme colours 45 and 44 (the visualiser palette's glow pair), then a trace of 51.
        backgroundColour = VisualizerSchemeRoles::visualizerPaletteEntry (scheme, 6)
                               .interpolatedWith (VisualizerSchemeRoles::visualizerPaletteEntry (scheme, 5), 0.38f)
                               .interpolatedWith (VisualizerSchemeRoles::visualizerPaletteEntry (scheme, 12), 0.035f);
        setColours (VisualizerSchemeRoles::hyperCorePrimary (scheme), VisualizerSchemeRoles::hyperCoreSecondary (scheme));
    }
    else
    {
        backgroundColour = darkBackground;
        setColours (darkPrimary, darkAccent);
    }

    // tick asks for no repaint while the animation rests, so a skin change has to ask for its own.
    owner.repaint();
}

int AlienCompassViz::Impl::compassTicks (float fm) noexcept
{
    // Expects fm in 0..1, giving 12 to 60 ticks; 0.5 gives 36.
    return 12 + (int) std::floor (48.0f * fm);
}

AlienCompassViz::Impl::CompassState AlienCompassViz::Impl::getState() const
{
    // Returns a copy, so the lock is released before the caller draws or computes with it.
    const juce::ScopedLock lock (stateLock);
    return state;
}

void AlienCompassViz::Impl::tick()
{
    if (! clock.ornamentMayMove (owner, *this))
        return;

    const auto frames = clock.advanceFrames();
    Features in;
    {
        const juce::ScopedLock lock (feedLock);
        in = features;
    }

    // Copied, changed and written back in two separate locks. That works because tick is the one
    // writer here; a change made elsewhere in between would be overwritten.
    auto s = getState();

    for (int frame = 0; frame < frames; ++frame)
    {
        // The factors below are per step of 1/60 s, so several elapsed frames repeat the step
        // instead of scaling it. The level covers half the way to a new value in about 7 steps, fm
        // in about 14.
        s.time += 1.0f / 60.0f;
        s.level = 0.9f * s.level + 0.1f * clamp01 (in.level);
        s.fm = 0.95f * s.fm + 0.05f * clamp01 (std::abs (in.fmAmount));

        // Jumps up at once and dies away slowly. With no new input a full kick drops below paint's
        // 0.03 limit after 43 steps, about 0.7 s.
        if (const auto x = clamp01 (std::abs (in.fmActivity) + in.transient); x > s.kick)
            s.kick = x;
        else
            s.kick *= 0.92f;

        // The idle turn is 0.002 radians a step; full fm raises it to 0.012.
        s.spin += 0.01f * s.fm + 0.002f;
        s.waveFade = 0.85f * s.waveFade + 0.15f * (hasWave ? 1.0f : 0.0f);
    }

    // Logarithmic position between 20 Hz and 20 kHz, with about 632 Hz at 0.5. The jmax keeps zero
    // or negative cutoffs out of the logarithm. This and the next three values are taken over
    // without smoothing.
    s.cutoffNorm = clamp01 ((std::log10 (juce::jmax (20.0f, in.cutoff)) - std::log10 (20.0f)) / (std::log10 (20000.0f) - std::log10 (20.0f)));
    s.warp = in.warpAmount;
    s.mutate = in.mutateAmount;
    s.phases = in.lfoPhases;

    {
        const juce::ScopedLock lock (stateLock);
        state = s;
    }

    // Zero elapsed frames leave the animation where it was, so no repaint is needed.
    if (frames > 0)
        owner.repaint();
}

void AlienCompassViz::Impl::rebuildClip()
{
    // The path is reused, so the old outline must go before the new one is added.
    clipHexagon.clear();
    const auto w = (float) owner.getWidth(), h = (float) owner.getHeight();
    const juce::Point<float> c (w * 0.5f, h * 0.5f);
    const auto r = 0.48f * juce::jmin (w, h);

    ViewDrawing::addPoints (
        clipHexagon, 6, [&] (int j) {
            return polar (c, r, juce::degreesToRadians (60.0f * (float) j + 30.0f));
        },
        true);
}

//==============================================================================
void AlienCompassViz::Impl::paint (juce::Graphics& g)
{
    const auto s = getState();

    // Nothing is drawn, not even the background, while waveFade is this low. One step with hasWave
    // set takes it from 0 to 0.15, enough to pass.
    if (s.waveFade <= 0.001f)
        return;

    if (clipHexagon.isEmpty())
        rebuildClip();

    const auto w = (float) owner.getWidth(), h = (float) owner.getHeight();
    const juce::Point<float> c (w * 0.5f, h * 0.5f);
    // Larger than the clip's 0.48, so the hexagon trims the outer parts: with a shorter side of
    // 100, the kick needle's 53.2 is cut at 48 or less.
    const auto R = 0.56f * juce::jmin (w, h);
    const auto t = primaryColour;
    const auto o = lightSkin ? accentColour.interpolatedWith (tertiaryColour, 0.18f) : accentColour;

    juce::Graphics::ScopedSaveState saved (g);
    // Clipping before fillAll confines the background to the hexagon and leaves the corners
    // see-through, as the component is not opaque.
    g.reduceClipRegion (clipHexagon);
    g.fillAll (backgroundColour);

    if (lightSkin)
    {
        // A radial glow: the second point lies about 0.89R from the centre, and there the tint has
        // faded out.
        g.setGradientFill (juce::ColourGradient (primaryColour.withAlpha ((juce::uint8) 28), c, backgroundColour.withAlpha (0.0f),
                                                 c + juce::Point<float> (0.7f * R, 0.55f * R), true));
        g.fillAll();
    }

    // Diamond rings.
    const struct
    {
        float radius, offset;
        // Index into the four LFO phases; the first and last rings share phase 0.
        int phase;
    } rings[] { { 0.3f, 0.0f, 0 }, { 0.6f, 0.1f, 1 }, { 0.8f, -0.15f, 2 }, { 0.45f, 0.2f, 3 }, { 0.7f, 0.5f, 0 } };

    for (const auto& ring : rings)
    {
        const auto ph = s.phases[(size_t) ring.phase];
        // The phase drives both brightness and size: from 0 to 1 the value passed to boosted goes
        // from 0.12 to 0.4 and the diamond's half height from 1.5 to 2.5.
        g.setColour (alpha (t, boosted (0.4f * (0.3f + 0.7f * ph))));
        fillDiamondRing (g, c, ring.radius * R, ring.offset, s.spin, ph + 1.5f);
    }

    // Barcode strips, the same bars every frame.
    for (int strip = 0; strip < 3; ++strip)
    {
        if (strip == 2 && s.level <= 0.6f)
            continue;

        // Reseeded for each strip in each paint, which keeps the bars from flickering. Each bar
        // takes two draws, width then height, so an extra draw in the loop would change all the
        // bars after it.
        std::mt19937 bars ((std::mt19937::result_type) (12345 + strip));
        // Strip 0 lies above the centre and strip 1 below it. Strip 2 sits 8 pixels under strip 0
        // and appears only at levels above 0.6.
        const auto y = strip == 1 ? c.y + 0.75f * R : c.y - 0.75f * R + (strip == 2 ? 8.0f : 0.0f);
        const auto amount = strip == 2 ? s.level : 1.0f;

        for (auto x = c.x - 0.4f * R; x < c.x + 0.4f * R;)
        {
            const auto width = 4.0f + 10.0f * unitFromDraw ((juce::uint32) bars());
            const auto height = 3.0f + 4.0f * unitFromDraw ((juce::uint32) bars());
            // A brightness wave that repeats every 63 pixels or so and drifts left as time grows.
            // At full amount the value before boosted swings between 0.05 and 0.3.
            g.setColour (alpha (primaryColour, boosted (0.05f + 0.25f * amount * (0.5f + 0.5f * std::sin (3.0f * s.time + 0.1f * x)))));
            g.fillRect (x, y, width, height);
            x += width + 2.0f;
        }
    }

    // Nested hexagons.
    g.setColour (alpha (t, boosted (0.1f)));

    for (int i = 1; i <= 4; ++i)
    {
        const auto e = (float) i / 5.0f;
        // Without warp this is simply e * R, giving evenly spaced hexagons at 0.2 to 0.8 of R;
        // warp shifts each by its own amount.
        const auto m = (e + 0.1f * s.warp * std::sin (2.0f * s.warp + 10.0f * e)) * R;
        // Inner hexagons turn faster: 0.9 of the spin for the first, 0.6 for the fourth.
        const auto rot = (1.0f - 0.5f * e) * s.spin + 0.2f * (float) i;
        juce::Path hexagon;

        ViewDrawing::addPoints (
            hexagon, 6, [&] (int j) {
                const auto a = juce::degreesToRadians (60.0f * (float) j) + rot;
                return juce::Point<float> (c.x + std::sin (a) * m, c.y - std::cos (a) * m);
            },
            true);
        g.strokePath (hexagon, juce::PathStrokeType (1.0f));
    }

    // Inner compass: disc, ticks and needles.
    g.setColour (alpha (t, boosted (0.05f)));
    fillCircle (g, c, 0.35f * R);

    const auto n = compassTicks (s.fm);
    g.setColour (alpha (t, boosted (0.4f)));

    for (int i = 0; i < n; ++i)
    {
        // The minus sign turns the ticks against the diamonds, hexagons and needles.
        auto a = (float) i / (float) n * twoPi - s.spin;

        // mutate keeps its sign, so negative amounts leave the ticks still. The generator is kept
        // between paints, so different ticks jump each time, unlike the reseeded bars.
        if (s.mutate > 0.2f && unit (random) < 0.05f)
            a += (unit (random) - 0.5f) * 0.5f;

        g.drawLine ({ polar (c, 0.28f * R, a), polar (c, 0.35f * R, a) }, i % 6 == 0 ? 2.0f : 1.0f);
    }

    g.setColour (alpha (t, boosted (0.8f)));
    const auto rc = 0.175f * R;

    for (int k3 = 0; k3 < 3; ++k3)
    {
        // Three slim triangles 120 degrees apart, turning at twice the spin.
        const auto theta = juce::degreesToRadians (120.0f * (float) k3) + 2.0f * s.spin;
        juce::Path needle;
        needle.addTriangle (polar (c, rc, theta), polar (c, 0.85f * rc, theta - 0.1f), polar (c, 0.85f * rc, theta + 0.1f));
        g.strokePath (needle, juce::PathStrokeType (1.0f));
    }

    // The cutoff ring.
    {
        // From 0.1R at 20 Hz to 0.9R at 20 kHz; 632 Hz gives about 0.5R.
        const auto rf = (0.1f + 0.8f * s.cutoffNorm) * R;
        juce::Path ring;
        ring.addEllipse (c.x - rf, c.y - rf, 2.0f * rf, 2.0f * rf);
        g.setColour (alpha (o, boosted (0.4f)));
        // The copy shifted 2 pixels right goes first, so the main ring covers it and only a
        // coloured fringe stays visible.
        g.strokePath (ring, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (2.0f, 0.0f));
        g.setColour (alpha (t, boosted (0.6f)));
        g.strokePath (ring, juce::PathStrokeType (1.5f));
        g.setColour (alpha (t, boosted (0.2f)));
        g.drawLine (c.x, c.y, c.x, c.y - rf, 1.0f);
    }

    // The kick needle.
    if (s.kick >= 0.03f)
    {
        auto a = twoPi * s.phases[0];

        if (s.mutate > 0.1f)
            a += 0.7f * clamp01 (s.mutate) * std::sin (7.0f * s.time);

        const auto L = 0.95f * R;
        const auto tip = polar (c, L, a);
        g.setColour (alpha (o, boosted (s.kick)));
        g.drawLine ({ c, tip }, 2.0f);

        // After a full kick the tip is marked for 8 steps, since 0.92 to the 8th is 0.513 and the
        // 9th falls below 0.5.
        if (s.kick > 0.5f)
        {
            g.setColour (t);
            g.drawRect (juce::Rectangle<float> (8.0f, 8.0f).withCentre (tip), 1.0f);
        }

        g.setColour (alpha (t, boosted (0.3f * s.kick)));
        g.drawLine ({ c, polar (c, L, a - 0.1f) }, 1.0f);
        g.drawLine ({ c, polar (c, L, a + 0.1f) }, 1.0f);
    }
}
