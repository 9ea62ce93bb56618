/*
 * Draws an animated round ornament that follows a synthesiser's feature frames and waveform.
 * pushFeatureFrame stores the newest values, tick eases them into a MotionState and asks for a
 * repaint, and paint copies that state once and lays its shapes over one another from the back
 * forwards. The waveform's webs cost the most, so paintWebs keeps them in two pictures: webLayer,
 * painted unturned, and turnedLayer, made from it at the current angle. While the wave keeps
 * changing they are painted directly instead. A new size rebuilds the clip hexagon first and then
 * the particles that are tested against it.
 */
#include "Mandalizer_V2.h"
#include "UI/Foundation/EditorActivity.h"

#include "ImageTurning.h"
#include "UI/Foundation/CachedLayerImage.h"
#include "ViewDrawing.h"
#include "WaveResampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "UI/Foundation/ScreenVisibility.h"

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
using namespace ViewDrawing;

// Appends to a path instead of drawing, so a group of translucent dots goes out in one fill and
// overlapping dots do not build up a darker patch.
void addCircle (juce::Path& path, juce::Point<float> centre, float radius)
{
    path.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}
} // namespace

//==============================================================================
Mandalizer_V2::Mandalizer_V2()
{
    impl = std::make_unique<Impl> (*this);
}

Mandalizer_V2::~Mandalizer_V2() = default;

void Mandalizer_V2::paint (juce::Graphics& g)
{
    impl->paint (g);
}

void Mandalizer_V2::resized()
{
    impl->rebuildClip();
}

//==============================================================================
Mandalizer_V2::Impl::Impl (juce::Component& ownerComponent)
    : owner (ownerComponent), random (std::random_device {}())
{
    clipHexagon.setUsingNonZeroWinding (true);
    clock.isOnScreen = [this] { return isShownOnScreen (owner); };
    // Large parts of the area stay unpainted, so whatever lies behind has to be drawn first.
    owner.setOpaque (false);
    primaryColour = juce::Colour (0xff1ca3f7);
    accentColour = juce::Colour (0xffe39a28);
    // Run here so the hexagon and corners are filled from the start; with no size yet no particles
    // are seeded, and resized() runs it again.
    rebuildClip();
    startTimer (AnimationTickClock::ornamentIntervalMs);
}

Mandalizer_V2::Impl::~Impl()
{
    // Stopped before the members that a tick reads and writes are destroyed.
    stopTimer();
}

// Never waits: if the feed lock is held elsewhere the whole frame is dropped and the previous
// values stay until a later frame gets through. Readers should therefore hold the lock only as
// long as a copy takes.
void Mandalizer_V2::Impl::pushFeatureFrame (const VisualizerFeatureFrame& frame, const juce::AudioBuffer<float>& block)
{
    const juce::ScopedTryLock lock (feedLock);

    if (! lock.isLocked())
        return;

    features.level = frame.level;
    features.fmAmount = frame.fmAmount;
    features.warpAmount = frame.warpAmount;
    features.mutateAmount = frame.mutateAmount;
    features.cutoff = frame.cutoff;
    features.resonance = frame.resonance;
    features.unisonSpread = frame.unisonSpread;
    features.unisonVoices = (float) frame.unisonVoices;
    features.lfoPhases = { frame.lfoPhase1, frame.lfoPhase2, frame.lfoPhase3, frame.lfoPhase4 };
    features.fmActivity = frame.fmActivity;
    features.warpActivity = frame.warpActivity;
    features.mutateActivity = frame.mutateActivity;
    features.cutoffMotion = frame.cutoffMotion;
    features.transient = frame.transient;
    features.detune = frame.detune;

    // A block of fewer than two samples, or a failed resampling, leaves hasWave as it was. Nothing
    // here lowers the flag, so once a wave has arrived the ornament goes on showing one.
    if (block.getNumSamples() >= 2 && WaveResampling::resampleChannelZero (block, wave.data(), wavePoints))
        hasWave = true;
}

// Hands out a copy, so a caller works from one consistent state and the spin lock is held no
// longer than the copy takes.
Mandalizer_V2::Impl::MotionState Mandalizer_V2::Impl::getMotion() const
{
    const juce::SpinLock::ScopedLockType lock (motionLock);
    return motion;
}

void Mandalizer_V2::Impl::setMotion (const MotionState& state)
{
    const juce::SpinLock::ScopedLockType lock (motionLock);
    motion = state;
}

// Unlike pushFeatureFrame this waits for the lock, since a tick needs a complete set of values.
Mandalizer_V2::Impl::Features Mandalizer_V2::Impl::getFeatures() const
{
    const juce::ScopedLock lock (feedLock);
    return features;
}

void Mandalizer_V2::Impl::tick()
{
    // When the clock says no, neither time nor easing moves and no repaint is asked for; the last
    // state stands.
    if (! clock.ornamentMayMove (owner, *this))
        return;

    const auto dt = (float) clock.advance (maxStepSeconds);
    // The decay factors below are given per sixtieth of a second, and f is the number of sixtieths
    // that passed. Raising them to f makes the easing independent of the tick rate: at dt = 1/30,
    // f is 2 and 0.9 becomes 0.81.
    const auto f = dt * 60.0f;
    const auto in = getFeatures();
    auto m = getMotion();

    m.time += dt;
    // Rotation counts turns, not radians: 0.012 a second is a full turn in about 83 seconds.
    // Taking off the floor below keeps it in [0, 1), which the lag test in paintWebs relies on.
    m.rotation = m.rotation + 0.012f * dt;
    m.rotation -= std::floor (m.rotation);

    const auto warpN = clamp01 (0.5f + 0.5f * in.warpAmount);
    // The weights add up to 1. A level of 0.5, a spread of 0.4 and 8 voices give 0.325 + 0.1 +
    // 0.05 = 0.475.
    const auto energyTarget = clamp01 (0.65f * std::abs (in.level) + 0.25f * clamp01 (in.unisonSpread)
                                       + 0.1f * clamp01 (in.unisonVoices / 16.0f));
    // With fmAmount within -1 to 1 the target tops out at 0.22, so the twist terms in paint work
    // in the low part of their range. With every amount at zero warpN is 0.5, and the target rests
    // at 0.22 x 0.15 = 0.033, not at zero.
    const auto twistTarget = clamp01 (0.22f * (0.3f * warpN + 0.4f * std::abs (in.fmAmount) + 0.3f * clamp01 (in.mutateAmount)));
    const auto activity = clamp01 (0.35f * std::abs (in.fmActivity) + 0.35f * std::abs (in.warpActivity)
                                   + 0.2f * std::abs (in.mutateActivity) + 0.1f * clamp01 (0.25f * std::abs (in.cutoffMotion)));
    const auto onset = clamp01 (in.transient);
    // Detune moves the gain from 0.9 at -2400 through 1.0 at zero to 1.1 at 2400, and holds it
    // there beyond.
    const auto gain = 0.9f + 0.2f * clamp01 (0.5f + 0.5f * juce::jlimit (-1.0f, 1.0f, in.detune / 2400.0f));

    const auto a = std::pow (0.82f, f), b = std::pow (0.9f, f), c = std::pow (0.86f, f);
    // At f = 1 the first factor is 1 and a fifth of the input is added per step; dividing by 0.18
    // scales that for other step lengths. A held input x settles at 0.2 / 0.18 = 1.11 x, so the
    // pulse can pass 1 and its users clamp it.
    m.pulse = (1.0f - a) / 0.18f * 0.2f * juce::jmax (onset, activity) + a * m.pulse;
    m.energy = gain * energyTarget * (1.0f - b) + b * m.energy;
    m.twist = (1.0f - c) * twistTarget + c * m.twist;

    // Fires on the rise through 0.5 and not while the transient stays high, which is why the last
    // value is kept. Repeated onsets add up, but no further than 1 before the decay below.
    if (onset > 0.5f && m.lastTransient <= 0.5f)
        m.flash = juce::jmin (1.0f, m.flash + 0.2f * gain);

    m.flash *= b;
    m.lastTransient = onset;
    m.morph = clamp01 (0.6f * clamp01 (0.5f + 0.5f * in.mutateAmount) + 0.4f * warpN);
    m.spread = clamp01 (in.unisonSpread);
    m.arms = juce::jlimit (1.0f, 8.0f, in.unisonVoices);
    // Held at a faint 0.12 until the first wave has arrived, and from 0.22 upwards after that.
    // Most layers in paint scale their alpha by it.
    m.bloom = hasWave ? clamp01 (0.22f + 0.78f * juce::jmax (energyTarget, 1.6f * m.pulse)) : 0.12f;

    {
        // The step was worked out on a local copy and is published in one go, so a reader gets the
        // old state or the new one and never a mixture.
        const juce::SpinLock::ScopedLockType lock (motionLock);
        motion = m;
    }

    if (m.bloom > 0.001f)
        owner.repaint();
}

//==============================================================================
void Mandalizer_V2::Impl::rebuildClip()
{
    clipHexagon.clear();
    const auto w = (float) owner.getWidth(), h = (float) owner.getHeight();
    // This is 0.9 of the outer ring's radius in paint, so the particles stay inside the ring.
    const auto r = 0.47f * 0.9f * juce::jmin (w, h);
    const juce::Point<float> centre (w * 0.5f, h * 0.5f);

    // The corners are kept beside the path because paint tests each particle against the convex
    // corner list in every frame, while seeding asks the path itself.
    for (int k = 0; k < 6; ++k)
        clipCorners[(size_t) k] = polar (centre, r, juce::degreesToRadians (30.0f + 60.0f * (float) k));

    ViewDrawing::addPoints (
        clipHexagon, 6, [&] (int k) { return clipCorners[(size_t) k]; }, true);
    // Comes last, since candidates are tested against the hexagon just built.
    seedParticles();
}

void Mandalizer_V2::Impl::seedParticles()
{
    // Emptied before the size check, so a component without an area ends up with no particles
    // instead of those of its former size.
    particles.clear();
    particles.reserve ((size_t) maxParticles);
    const auto w = (float) owner.getWidth(), h = (float) owner.getHeight();

    if (w <= 0.0f || h <= 0.0f)
        return;

    // Points are drawn over the whole rectangle and kept if they fall in the hexagon. That covers
    // about 46% of a square component and less of a long one, so the attempts are bounded and the
    // list may end up shorter than maxParticles.
    for (int attempt = 0; attempt < seedingAttempts && (int) particles.size() < maxParticles; ++attempt)
    {
        const auto x = draw() * w;
        const auto y = draw() * h;

        if (clipHexagon.isEmpty() || clipHexagon.contains (x, y, 1.0f))
        {
            Particle p;
            p.x = x;
            p.y = y;
            p.depth = 0.2f + 0.8f * draw();
            p.alpha = 0.18f * (0.6f + 0.8f * draw());
            particles.push_back (p);
        }
    }
}

//==============================================================================
juce::Path Mandalizer_V2::Impl::makeWebOutline (juce::Point<float> centre, float startAngle, const float* radii, int numPoints)
{
    // The web's points lie 60 degrees apart and go round the centre again and again. This traces
    // the outermost edge of the segments between consecutive points, one 60 degree sector at a
    // time, so the fill has few edges to deal with. An empty path means no outline could be made,
    // and paintWebsTurned then fills the full web.
    juce::Path outline;
    constexpr int sectors = 6;

    // From twelve points on every sector holds at least one segment, so the search below has a
    // line to start from.
    if (numPoints < 2 * sectors)
        return outline;

    // The radii are divided by below. Written as a negation, the test turns away NaN as well as
    // zero and negative values.
    for (int j = 0; j < numPoints; ++j)
        if (! (radii[j] > 0.0f))
            return outline;

    // Along a sector's spokes, with tau = tan of the angle from its first spoke, a segment from
    // radius ra on the first spoke to rb on the second is the line 1 / (r cos) = a + b tau.
    const auto cos60 = 0.5f, sin60 = std::sqrt (3.0f) * 0.5f, tauEnd = std::sqrt (3.0f);
    // a is 1 / r on the first spoke and b the slope in tau. A lower value means a larger radius,
    // so the outermost edge is the lowest of the lines.
    struct Line
    {
        float a, b;
    };
    std::array<Line, 64> lines;
    auto first = true;

    for (int s = 0; s < sectors; ++s)
    {
        int numLines = 0;

        // Every sixth segment falls in the same sector, one winding further on. The second
        // condition keeps the count within the array.
        for (int j = s; j + 1 < numPoints && numLines < (int) lines.size(); j += sectors)
        {
            const auto a = 1.0f / radii[j];
            // Solves the line at the second spoke, where tau is the root of 3. For ra = rb = 100,
            // a is 0.01 and b 0.00577; halfway, at 30 degrees, tau is 0.577 and r comes out as
            // 86.6, the distance of the chord's middle.
            lines[(size_t) numLines++] = { a, (1.0f / radii[j + 1] - a * cos60) / sin60 };
        }

        const auto spoke = startAngle + (float) s * juce::MathConstants<float>::twoPi / (float) sectors;
        // Turns a tau back into a point. The divisor stays positive: the line is positive at both
        // spokes because the radii are, and so also between them.
        const auto vertex = [&] (const Line& l, float tau) {
            const auto psi = std::atan (tau);
            const auto r = 1.0f / ((l.a + l.b * tau) * std::cos (psi));
            return juce::Point<float> (centre.x + r * std::cos (spoke + psi), centre.y + r * std::sin (spoke + psi));
        };

        // The lowest line at tau 0 (of equal ones the one that falls fastest), then at each step
        // the line that crosses below the current one first.
        int current = 0;

        for (int k = 1; k < numLines; ++k)
            if (lines[(size_t) k].a < lines[(size_t) current].a
                || (lines[(size_t) k].a == lines[(size_t) current].a && lines[(size_t) k].b < lines[(size_t) current].b))
                current = k;

        auto tau = 0.0f;
        const auto add = [&] (juce::Point<float> p) {
            if (first)
                outline.startNewSubPath (p);
            else
                outline.lineTo (p);

            first = false;
        };

        add (vertex (lines[(size_t) current], 0.0f));

        // Each step moves to a line with a smaller slope, so no line is taken twice and the loop
        // ends after at most numLines - 1 changes.
        for (;;)
        {
            const auto& l = lines[(size_t) current];
            auto next = -1;
            auto nextTau = tauEnd;

            for (int k = 0; k < numLines; ++k)
            {
                const auto& m = lines[(size_t) k];

                // A line that falls no faster than the current one cannot get below it further
                // along. Skipping it also keeps the divisor of the crossing above zero.
                if (m.b >= l.b)
                    continue;

                const auto crossing = (m.a - l.a) / (l.b - m.b);

                // Of lines crossing at the same tau the fastest falling wins, as it is the lowest
                // straight after. Since nextTau starts at tauEnd with next at -1, a crossing
                // exactly on the second spoke is left to the next sector.
                if (crossing > tau && (crossing < nextTau || (crossing == nextTau && next >= 0 && m.b < lines[(size_t) next].b)))
                {
                    nextTau = crossing;
                    next = k;
                }
            }

            if (next < 0)
                break;

            tau = nextTau;
            current = next;
            add (vertex (lines[(size_t) current], tau));
        }

        // Ends on the spoke where the next sector starts. The wave's first point belongs to a
        // start only and its last to an end only, so the two radii can differ there; the path then
        // steps along the spoke.
        add (vertex (lines[(size_t) current], tauEnd));
    }

    outline.closeSubPath();
    return outline;
}

void Mandalizer_V2::Impl::paint (juce::Graphics& g)
{
    // One copy serves all layers, so a tick cannot change the state halfway through a frame.
    const auto m = getMotion();

    if (m.bloom <= 0.001f)
        return;

    const auto w = (float) owner.getWidth(), h = (float) owner.getHeight();
    const juce::Point<float> c (w * 0.5f, h * 0.5f);
    const auto R = 0.47f * juce::jmin (w, h);
    const auto I = clamp01 (m.bloom);
    const auto white = juce::Colours::white;
    std::array<float, 4> phases;
    float cutoff, resonance;
    {
        // Copied out instead of holding the lock while drawing, because pushFeatureFrame gives up
        // its frame whenever it finds the lock taken.
        const juce::ScopedLock lock (feedLock);
        phases = features.lfoPhases;
        cutoff = features.cutoff;
        resonance = features.resonance;
    }

    // 1. Particles.
    for (const auto& p : particles)
    {
        const auto a = m.rotation * twoPi * 0.06f * p.depth;
        const juce::Point<float> q (p.x + std::cos (a) * 12.0f * p.depth, p.y + std::sin (a) * 12.0f * p.depth);

        if (! clipHexagon.isEmpty() && ! ViewDrawing::isInsideConvex (clipCorners.data(), (int) clipCorners.size(), q))
            continue;

        // Shallow particles are drawn larger: a depth of 1 gives 1 pixel and a depth of 0.2 gives
        // 2. They also drift on a smaller circle.
        const auto s = 1.0f + 1.25f * (1.0f - p.depth);
        g.setColour (alpha (white, I * p.alpha));
        g.fillRect (q.x, q.y, s, s);
    }

    // 2. Constellation on the first four LFOs.
    {
        const auto half = 0.55f * R;
        const juce::Point<float> anchors[] { { c.x, c.y - half }, { c.x + half, c.y }, { c.x, c.y + half }, { c.x - half, c.y } };
        juce::Point<float> points[4];

        // Each LFO's phase, counted in turns, moves its point round a circle of 12 pixels about
        // its own anchor, so 0.25 is a quarter of the way round.
        for (int k = 0; k < 4; ++k)
            points[k] = polar (anchors[k], 12.0f, twoPi * phases[(size_t) k]);

        g.setColour (alpha (white, 0.28f * I));
        shapes.clear();

        for (const auto& p : points)
            addCircle (shapes, p, 2.0f);

        g.fillPath (shapes);

        // The lines meet only at the points' centres, inside their dots.
        shapes.clear();

        for (int k = 0; k < 4; ++k)
            shapes.addLineSegment ({ points[k], points[(k + 1) % 4] }, 0.6f);

        g.fillPath (shapes);
    }

    // 3. Satellites, one per unison arm.
    {
        const auto n = juce::jlimit (1, 8, juce::roundToInt (m.arms));
        // The orbit runs from 1.12 R to 1.52 R as the unison spreads, and each satellite swings
        // between 0.86 and 1 of it.
        const auto orbit = (1.12f + 0.4f * m.spread) * R;
        const auto size = 3.0f + 9.0f * m.twist;
        g.setColour (alpha (accentColour, 0.35f * I));
        shapes.clear();

        for (int i = 0; i < n; ++i)
        {
            const auto u = (float) i / (float) n;
            const auto A = ((0.4f + 0.4f * m.twist) * m.rotation + u) * twoPi;
            const auto r = (0.93f + 0.07f * std::sin (0.7f * m.time + 6.28f * u)) * orbit;
            const auto angle = A + 0.06f * std::sin ((0.5f + 0.8f * u) * m.time);
            addCircle (shapes, polar (c, r, angle), size * 0.5f);
        }

        g.fillPath (shapes);
    }

    // 4. Outer ring and its wobble.
    {
        g.setColour (alpha (accentColour, 0.32f * I));
        strokeCircle (g, c, R, 1.25f);

        juce::Path wobble;

        // The path is left open, so 129 points are needed for 128 steps: the last lies at a full
        // turn and meets the first, as the eight waves fit the circle exactly.
        ViewDrawing::addPoints (
            wobble, 129, [&] (int i) {
                const auto theta = (float) i / 128.0f * twoPi;
                return polar (c, R * (1.0f + 0.03f * m.twist * std::sin (8.0f * theta + 1.2f * m.time)), theta);
            },
            false);

        g.setColour (alpha (accentColour, clamp01 (0.25f + 0.35f * m.twist)));
        g.strokePath (wobble, juce::PathStrokeType (1.0f));
    }

    // 5. Glyphs.
    if (const auto n = juce::jmin (8, juce::roundToInt (8.0f * m.twist)); n > 0)
    {
        // The count is the twist times eight, rounded: none appears below a twist of about 0.06,
        // and 0.22 gives two.
        g.setColour (alpha (primaryColour, 0.4f * I).withRotatedHue (0.2f * m.morph));

        for (int k = 0; k < n; ++k)
        {
            const auto u = (float) k / (float) n;
            const auto A = (u + 0.15f * std::sin (0.8f * m.time + 3.7f * u)) * twoPi + 0.4f * std::sin (2.1f * u + m.time);

            // Drawn anew for each glyph in each frame, so now and then one drops out for a single
            // frame: about once in 500 at a twist of 0.2.
            if (draw() < 0.01f * m.twist)
                continue;

            const auto position = polar (c, (0.96f + 0.04f * std::sin (5.0f * u + 0.6f * m.time)) * 1.24f * R, A);
            const auto radius = 8.0f * (0.8f + 0.6f * m.twist);
            juce::Path triangle;
            triangle.addTriangle (polar (position, radius, A), polar (position, radius, A + twoPi / 3.0f),
                                  polar (position, radius, A + 2.0f * twoPi / 3.0f));
            g.strokePath (triangle, juce::PathStrokeType (1.2f));
        }
    }

    // 6. Twist ring and beads.
    if (const auto tw = clamp01 (m.twist); tw > 0.001f)
    {
        const auto ringR = (0.9f + 0.1f * tw) * R;
        g.setColour (alpha (accentColour, 0.26f * tw));
        strokeCircle (g, c, ringR, 0.6f + 1.4f * tw);

        const auto n = juce::jlimit (4, 9, juce::roundToInt (4.0f + 5.0f * tw));
        const auto diameter = 3.0f + 7.0f * tw;
        g.setColour (accentColour);
        shapes.clear();

        for (int i = 0; i < n; ++i)
        {
            const auto u = (float) i / (float) n;
            const auto A = (m.rotation + u + 0.08f * std::sin (0.5f * m.time + 3.0f * u)) * twoPi;
            addCircle (shapes, polar (c, (0.97f + 0.03f * std::sin (7.0f * u + 0.9f * m.time)) * ringR, A), diameter * 0.5f);
        }

        g.fillPath (shapes);
    }

    // 7. Breathing hexagon.
    {
        const auto R0 = 0.47f * juce::jmin (w, h);
        // Both waves run through whole cycles in one turn, so the radius does not jump when the
        // rotation wraps from 1 to 0.
        const auto hexR = R0 * (0.88f + 0.04f * std::sin (twoPi * m.rotation)) * (1.0f + 0.04f * std::sin (3.0f * twoPi * m.rotation));
        juce::Path hexagon;

        ViewDrawing::addPoints (
            hexagon, 6, [&] (int j) {
                const auto theta = juce::degreesToRadians (30.0f + 60.0f * (float) j);
                return polar (c, (0.98f + 0.02f * std::sin (3.0f * theta + m.time)) * hexR, theta + 0.35f * m.rotation);
            },
            true);
        g.setColour (alpha (accentColour, 0.22f * I));
        g.strokePath (hexagon, juce::PathStrokeType (1.25f));
    }

    // 8. The waveform's layers.
    if (hasWave)
    {
        const auto C = alpha (primaryColour, 0.92f * I);
        // Painted before the core, spokes and halo, which lie on top of the webs.
        paintWebs (g, m);

        // Core and spokes.
        const auto coreR = (0.18f + 0.14f * m.energy + 0.06f * m.twist + 0.02f * std::sin (2.0734513f * m.time)) * R;
        const auto K = alpha (C.withRotatedHue (0.3f * m.morph).brighter (1.1f + 0.5f * m.twist), clamp01 (0.5f + 0.38f * m.energy));
        g.setGradientFill (juce::ColourGradient (K, c, K.darker (0.85f), c + juce::Point<float> (0.55f * coreR, 0.55f * coreR), true));
        fillCircle (g, c, coreR);

        const auto spokes = juce::jlimit (6, 18, juce::roundToInt (6.0f + 24.0f * m.twist));
        g.setColour (alpha (white, clamp01 (0.06f + 0.12f * m.twist)));
        shapes.clear();

        for (int i = 0; i < spokes; ++i)
        {
            const auto angle = (float) i / (float) spokes * twoPi + 0.9f * m.rotation;
            shapes.addLineSegment ({ polar (c, 0.25f * coreR, angle), polar (c, (0.6f + 0.25f * m.twist) * coreR, angle) }, 1.0f);
        }

        g.fillPath (shapes);

        // Tick halo on the filter.
        const auto fN = clamp01 (0.25f * std::log10 (juce::jmax (10.0f, cutoff)));
        const auto res = clamp01 (resonance);
        // fN grows by a quarter for each factor of ten in the cutoff: 1000 gives 0.75 and a halo
        // factor of 1.04. The floor of 10 above keeps the logarithm away from zero.
        const auto haloR = (0.18f + 0.14f * m.energy) * R * juce::jlimit (0.5f, 1.4f, 0.7f + 0.45f * fN);
        const auto len = (0.25f + 0.75f * fN) * haloR;
        g.setColour (alpha (C, 0.15f + 0.25f * res));

        shapes.clear();

        for (int i = 0; i < 24; ++i)
        {
            const auto angle = (0.6f + 1.2f * res) * m.rotation + (float) i / 24.0f * twoPi;
            const auto outer = haloR + len * (0.9f + 0.045f * std::sin (2.0f * m.time + 6.0f * (float) i / 24.0f));
            shapes.addLineSegment ({ polar (c, haloR, angle), polar (c, outer, angle) }, 1.0f + 1.2f * res);
        }

        g.fillPath (shapes);

        g.setColour (alpha (C.brighter (0.6f), clamp01 (0.1f + 0.3f * res)));
        strokeCircle (g, c, haloR, 1.0f + 1.5f * res);
    }

    // 9. Flash glow.
    if (m.flash >= 0.001f)
    {
        const auto glowR = (0.4f + 0.6f * m.flash) * R;
        const auto G = primaryColour.withRotatedHue (0.35f * m.morph);
        const auto A = (float) primaryColour.getAlpha();

        // Three discs of growing radius and falling alpha lie over one another, so the middle,
        // covered by all of them, glows strongest.
        for (int i = 0; i < 3; ++i)
        {
            const auto t = (float) i / 3.0f;
            const auto byte = juce::jlimit (0, 255, juce::roundToInt ((0.7f - 0.2f * t) * 0.35f * m.flash * A));
            g.setColour (G.withAlpha ((juce::uint8) byte));
            fillCircle (g, c, (0.7f + 0.5f * t) * glowR);
        }
    }

    // 10. Ripples.
    if (const auto p = clamp01 (m.pulse); p > 0.02f)
    {
        g.setColour (alpha (accentColour, clamp01 (0.7f * p)));
        strokeCircle (g, c, juce::jlimit (0.75f * R, 0.95f * R, (0.75f + 0.3f * p) * R), 1.4f);

        const auto n = juce::jlimit (2, 6, juce::roundToInt (2.0f + 4.0f * p));
        g.setColour (alpha (accentColour, clamp01 (0.25f + 0.55f * p)));

        for (int s = 0; s < n; ++s)
        {
            const auto base = (1.0f + 0.6f * (float) s) * twoPi * m.rotation;
            juce::Path spiral;
            spiral.startNewSubPath (polar (c, 0.4f * R, base));

            for (int k = 1; k <= 5; ++k)
            {
                // The arm winds outwards from 0.4 R, further for a stronger pulse, and is held
                // inside the ring: at p = 1 its fourth point would reach 1.0 R and stays at 0.95
                // R.
                const auto rk = juce::jmin (0.95f * R, 0.4f * R + 0.15f * (float) k * p * R);
                spiral.lineTo (polar (c, rk, base + 0.35f * (float) k + 0.35f * std::sin ((float) k + 0.8f * base)));
            }

            g.strokePath (spiral, juce::PathStrokeType (1.75f));
        }
    }
}

//==============================================================================
std::uint64_t Mandalizer_V2::Impl::webKey (const MotionState& m) const
{
    // Takes in everything paintWebsTurned draws from except the angle and the pixel scale.
    // Rotation is left out so that turning alone does not make the kept layer stale, and paintWebs
    // compares the scale itself. Anything new that alters the webs' look has to be added here, or
    // an old picture would go on being shown.
    CachedLayerImage::Key key;
    key.add (owner.getWidth()).add (owner.getHeight()).add (primaryColour);
    key.add (webEnergy (m)).add (m.spread).add (webCount (m));

    for (const auto v : wave)
        key.add (v);

    return key.get();
}

// The key and the painting both use this value, so a kept layer matches its key. The clamp matters
// because the gain lets the energy settle as high as 1.1.
float Mandalizer_V2::Impl::webEnergy (const MotionState& m) noexcept
{
    // Held to 1/1024 steps (under a twentieth of a pixel at any size), so a settling energy
    // stops repainting the webs once it no longer visibly moves them.
    return std::round (clamp01 (m.energy) * 1024.0f) / 1024.0f;
}

// At least 1, since paintWebsTurned divides by it.
int Mandalizer_V2::Impl::webCount (const MotionState& m) noexcept
{
    return juce::jlimit (1, 8, juce::roundToInt (m.arms));
}

// Chooses between painting the webs directly at their turn and going through the two kept
// pictures. webLayer is renewed when the key or scale changes, turnedLayer when webLayer was
// renewed or the angle has moved too far.
void Mandalizer_V2::Impl::paintWebs (juce::Graphics& g, const MotionState& m)
{
    const auto w = (float) owner.getWidth(), h = (float) owner.getHeight();
    const juce::Point<float> c (w * 0.5f, h * 0.5f);

    // A wave that keeps changing (a chord, a sweep) would paint the layer afresh and resample it
    // turned in frame after frame: while its last two changes came within restlessSeconds of
    // animation and the last within that time of now, the webs are painted straight in their
    // turn, and kept again once they held still that long.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto key = webKey (m);

    // The times are animation time, so they stand still while no tick advances it.
    if (key != lastFrameWebKey)
    {
        lastFrameWebKey = key;
        previousWebChangeTime = lastWebChangeTime;
        lastWebChangeTime = m.time;
    }

    const auto layerStale = ! webLayerValid || key != webLayerKey || scale != webLayerScale;
    const auto restless = lastWebChangeTime > previousWebChangeTime && lastWebChangeTime - previousWebChangeTime < restlessSeconds
                          && m.time - lastWebChangeTime < restlessSeconds;

    // A layer that still fits is used even in a restless spell; it is just not painted afresh
    // until the wave has settled.
    if (! keepWebLayer || (layerStale && restless))
    {
        paintWebsTurned (g, m, twoPi * m.rotation);
        return;
    }

    if (layerStale)
    {
        // Painted at angle 0, and the extent it returns is kept with it, because renderTurnedWebs
        // needs the reach, core and line angles of this very picture.
        renderScaledSprite (webLayer, owner.getWidth(), owner.getHeight(), scale, juce::Image::ARGB,
                            [&] (juce::Graphics& lg) { webExtent = paintWebsTurned (lg, m, 0.0f); });
        webLayerKey = key;
        webLayerScale = scale;
        webLayerValid = true;
        // The turned picture was made from the layer just replaced.
        turnedLayerValid = false;
        ++webLayerRenders;
    }

    // Nothing of the webs lies farther than their reach from the centre, however they turn.
    const auto reach = webExtent.reach;

    // The webs turn slowly (a full turn in over a minute): the turned picture is kept while its
    // rim stays within half a device pixel of where the exact angle would put it.
    auto lag = std::abs (m.rotation - turnedRotation);
    // Takes the shorter way round: from 0.999 to 0.001 the difference is 0.998 but the lag is
    // 0.002.
    lag = juce::jmin (lag, 1.0f - lag);

    // The lag as an arc at the rim, in device pixels. With a reach of 50 at scale 1, half a pixel
    // is 0.0016 turns, or a new picture about every 0.13 seconds; larger webs need one more often.
    if (! turnedLayerValid || twoPi * lag * reach * scale > maxTurnLagPixels)
    {
        renderTurnedWebs (m.rotation, scale);
        turnedRotation = m.rotation;
        turnedLayerValid = true;
        ++turnedLayerRenders;
    }

    // Outside their reach the turned picture is clear, so it is copied whole: a clip to the
    // disc would build an edge table of the disc in every frame to leave out only clear pixels.
    drawScaledSprite (g, turnedLayer, scale);
}

void Mandalizer_V2::Impl::renderTurnedWebs (float rotation, float scale)
{
    // Relies on webLayer and webExtent coming from the same rendering at this scale. Equal sizes
    // let the core be copied from and to the same coordinates.
    const auto width = webLayer.getWidth(), height = webLayer.getHeight();

    // Every pixel is written below.
    if (turnedLayer.getWidth() != width || turnedLayer.getHeight() != height)
        turnedLayer = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());

    // Everything here is in device pixels, where the kept webs were painted.
    const auto angle = twoPi * rotation;
    // Taken from the owner's size, since the picture's width is a whole number of pixels and half
    // of it could miss the point the webs were painted about.
    const juce::Point<float> centre ((float) owner.getWidth() * 0.5f * scale, (float) owner.getHeight() * 0.5f * scale);
    const auto reach = webExtent.reach * scale;

    // Inside their round core the webs look the same at every turn, but for the lines through
    // the centre: bands of whole pixels there, less the lines' spans, are copied as they are
    // and only the rest is resampled at the turn. Every pixel comes from one of the two, so
    // there is no seam.
    corePieces.clear();
    const auto coreRadius = webExtent.roundCore * scale;
    const auto lineMargin = 0.5f * scale + 2.5f; // the stroke's half width, its edge and the resampling
    constexpr float bandHeight = 8.0f;

    for (auto top = std::ceil (centre.y - coreRadius); top + bandHeight <= centre.y + coreRadius; top += bandHeight)
    {
        const auto bottom = top + bandHeight;
        // The edge farther from the centre has the shorter chord, so a rectangle that fits there
        // lies wholly in the core. For a radius of 50 and a band 30 to 38 pixels out, half is
        // 32.5.
        const auto farthest = juce::jmax (std::abs (top - centre.y), std::abs (bottom - centre.y));
        const auto half = std::sqrt (juce::jmax (0.0f, coreRadius * coreRadius - farthest * farthest));
        const auto x0 = std::ceil (centre.x - half), x1 = std::floor (centre.x + half);

        if (x1 <= x0)
            continue;

        // A list, because each line taken out may split the band in two.
        juce::RectangleList<int> band (juce::Rectangle<int> ((int) x0, (int) top, (int) (x1 - x0), (int) bandHeight));

        // Each line is left out where the kept picture has it and where the turn puts it.
        for (int k = 0; k < 2 * webExtent.numDiameters; ++k)
        {
            // The line's x across the band, widened by the margin measured across the line.
            const auto direction = webExtent.diameterAngles[(size_t) (k / 2)] + (k % 2 == 0 ? 0.0f : angle);
            const auto dx = std::cos (direction), dy = std::sin (direction);
            float left, right;

            // A nearly level line would make the division below blow up. It either misses the
            // band, margin included, or takes all of it.
            if (std::abs (dy) < 1.0e-3f)
            {
                if (std::abs (centre.y - (top + 0.5f * bandHeight)) > 0.5f * bandHeight + lineMargin)
                    continue;

                left = x0;
                right = x1;
            }
            else
            {
                const auto xAt = [&] (float y) { return centre.x + (y - centre.y) * dx / dy; };
                // The margin is measured across the line, so along x it grows as the line
                // flattens: a margin of 3 at 30 degrees becomes 6.
                const auto widen = lineMargin / std::abs (dy);
                left = juce::jmin (xAt (top), xAt (bottom)) - widen;
                right = juce::jmax (xAt (top), xAt (bottom)) + widen;
            }

            // Rounded outwards and cut over the band's full height, so the remaining pieces keep
            // the band's top and bottom. The row loop below counts on that.
            band.subtract (juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (left), (int) top, (int) std::ceil (right), (int) bottom));
        }

        for (const auto& piece : band)
            if (const auto inside = piece.getIntersection (webLayer.getBounds()); ! inside.isEmpty())
                corePieces.push_back (inside);
    }

    // Row by row, then left to right: a row's pieces are those of its band.
    std::sort (corePieces.begin(), corePieces.end(), [] (const auto& a, const auto& b) {
        return a.getY() != b.getY() ? a.getY() < b.getY() : a.getX() < b.getX();
    });

    // Each row: clear outside the disc the webs reach, the core pieces copied, the rest turned.
    // The disc's span takes every pixel it touches; those at its rim are clear in the kept
    // picture, which reaches farther than its ink.
    const juce::Image::BitmapData source (webLayer, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (turnedLayer, juce::Image::BitmapData::writeOnly);
    const ImageTurning::Turn turn (angle, centre);
    auto piece = corePieces.cbegin();

    for (int y = 0; y < height; ++y)
    {
        auto* row = target.getLinePointer (y);
        // The distance from the centre to the closest part of the row, zero for the row that holds
        // the centre. For row 10 and a centre at 12.5 it is -1.5, which gives the disc's widest
        // span in that row.
        const auto nearest = juce::jlimit ((float) y, (float) (y + 1), centre.y) - centre.y;
        const auto half = std::sqrt (juce::jmax (0.0f, reach * reach - nearest * nearest));
        const auto left = juce::jlimit (0, width, (int) std::floor (centre.x - half));
        // A row outside the disc gets an empty span, and the two clears then cover its whole
        // width.
        const auto right = half > 0.0f ? juce::jlimit (left, width, (int) std::ceil (centre.x + half)) : left;

        std::memset (row, 0, (size_t) (left * target.pixelStride));
        std::memset (row + right * target.pixelStride, 0, (size_t) ((width - right) * target.pixelStride));

        // Rows and pieces both run downwards, so a piece whose band has ended is not needed again.
        while (piece != corePieces.cend() && piece->getBottom() <= y)
            ++piece;

        auto x = left;

        for (auto p = piece; p != corePieces.cend() && p->getY() <= y; ++p)
        {
            // x marks how far the row is written, and the limits keep x <= from <= to <= right.
            // With a span of 10 to 90 and a piece from 30 to 60, 10 to 30 is turned, 30 to 60
            // copied and the last call turns 60 to 90.
            const auto from = juce::jlimit (x, right, p->getX()), to = juce::jlimit (from, right, p->getRight());
            ImageTurning::resampleRow (source, target, turn, y, x, from);
            std::memcpy (row + from * target.pixelStride, source.getPixelPointer (from, y), (size_t) ((to - from) * target.pixelStride));
            x = to;
        }

        ImageTurning::resampleRow (source, target, turn, y, x, right);
    }
}

// Paints the webs at the given angle, for the kept layer as well as directly, and returns their
// extent in the owner's coordinates.
Mandalizer_V2::Impl::WebExtent Mandalizer_V2::Impl::paintWebsTurned (juce::Graphics& g, const MotionState& m, float angle)
{
    const auto w = (float) owner.getWidth(), h = (float) owner.getHeight();
    const juce::Point<float> c (w * 0.5f, h * 0.5f);
    const auto R = 0.47f * juce::jmin (w, h);
    // The webs' colours never carry the bloom: their alphas are set outright below.
    const auto C = primaryColour;
    const auto count = webCount (m);
    const auto E = webEnergy (m);
    const auto step = juce::degreesToRadians (60.0f);
    // The farthest vertex of what is filled and stroked: the paths are straight lines, and no
    // point of a line lies farther from the centre than both its ends.
    auto farthest = 0.0f;
    const auto reachOf = [&] (const juce::Path& path) {
        for (juce::Path::Iterator i (path); i.next();)
        {
            // Only x1 and y1 are read below, which is the end point for straight elements but
            // would miss the other points of a curve.
            jassert (i.elementType == juce::Path::Iterator::startNewSubPath || i.elementType == juce::Path::Iterator::lineTo
                     || i.elementType == juce::Path::Iterator::closePath);

            if (i.elementType != juce::Path::Iterator::closePath)
                farthest = juce::jmax (farthest, juce::Point<float> (i.x1, i.y1).getDistanceFrom (c));
        }
    };
    // Each segment joins points 60 degrees apart, so it passes the centre no nearer than
    // ra rb sin 60 / |a - b|; inside the nearest of them the webs are their fills' gradients.
    auto nearest = R;
    const auto turn = juce::AffineTransform::rotation (angle, c.x, c.y);
    std::array<juce::Point<float>, wavePoints> corners;

    for (int i = 0; i < count; ++i)
    {
        const auto v = 0.12f * m.spread * (float) i;
        // Later webs shrink as the unison spreads: with four webs at full spread the scales are 1,
        // 0.9125, 0.825 and 0.7375.
        const auto scale = 1.0f - (float) i * 0.35f * m.spread / (float) count;
        // More webs make each one fainter, as they lie over one another. One web at full energy
        // would reach 0.41 and is held at 0.35; eight get about 0.19.
        const auto alphaA = juce::jlimit (0.06f, 0.35f, 0.16f * E + 0.25f / (float) count);
        const auto Ci = C.withMultipliedBrightness (0.92f - 0.06f * (float) i);
        std::array<float, wavePoints> radii;

        for (size_t j = 0; j < radii.size(); ++j)
            radii[j] = (0.84f + 0.26f * E * (0.5f + 0.5f * wave[j])) * scale * R;

        for (size_t j = 0; j + 1 < radii.size(); ++j)
        {
            const auto a = radii[j], b = radii[j + 1];
            // The law of cosines for 60 degrees, where 2ab cos 60 is just ab. For a = b = 100 the
            // chord is 100 and passes the centre at 86.6.
            const auto chord = std::sqrt (a * a + b * b - a * b);
            nearest = juce::jmin (nearest, chord > 0.0f ? a * b * std::sqrt (3.0f) * 0.5f / chord : 0.0f);
        }

        juce::Path web;

        ViewDrawing::addPoints (
            web, wavePoints, [&] (int j) {
                return polar (c, radii[(size_t) j], v + (float) j * step);
            },
            true);
        const auto outline = makeWebOutline (c, v, radii.data(), wavePoints);
        const auto& filled = outline.isEmpty() ? web : outline;
        {
            // The transform must be gone again before strokeWeb, whose corners are already turned;
            // otherwise the outline would be turned twice.
            const juce::Graphics::ScopedSaveState saved (g);
            g.addTransform (turn);
            // A radial gradient about the centre looks the same at every angle, which is what lets
            // renderTurnedWebs copy the core unturned.
            g.setGradientFill (juce::ColourGradient (alpha (Ci.brighter (0.9f), alphaA), c,
                                                     alpha (Ci.darker (0.7f), alphaA), c + juce::Point<float> (0.65f * scale * R, 0.65f * scale * R),
                                                     true));
            g.fillPath (filled);
        }

        for (size_t j = 0; j < corners.size(); ++j)
            corners[j] = polar (c, radii[j], v + (float) j * step).transformedBy (turn);

        strokeWeb (g, corners.data(), (int) corners.size(), alpha (juce::Colours::white, 0.28f * alphaA));
        // Measured on the unturned paths, which is enough since turning about the centre changes
        // no distance from it.
        reachOf (filled);
        reachOf (web);
    }

    // The farthest vertex widened by the stroke's half width, the edges' anti-aliasing and the
    // turned drawing's resampling; the core narrowed by the same.
    WebExtent extent { farthest + 3.0f, juce::jmax (0.0f, nearest - 3.0f) };
    // One line through the centre per web, at that web's starting angle. The angles are kept
    // without the turn, which renderTurnedWebs adds itself.
    extent.numDiameters = count;

    for (int i = 0; i < count; ++i)
        extent.diameterAngles[(size_t) i] = 0.12f * m.spread * (float) i;

    return extent;
}

// Strokes one web into a kept picture in device pixels and draws that picture through g. The
// picture is reused for web after web, so each call first clears what the last one marked. Needs
// at least one corner.
void Mandalizer_V2::Impl::strokeWeb (juce::Graphics& g, const juce::Point<float>* corners, int numCorners, juce::Colour colour)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto w = juce::jmax (1, (int) std::ceil ((float) owner.getWidth() * scale));
    const auto h = juce::jmax (1, (int) std::ceil ((float) owner.getHeight() * scale));

    if (webLine.getWidth() != w || webLine.getHeight() != h || webLineScale != scale)
    {
        // Released in this order because the filler works on the pixel access, and that on the
        // image about to be replaced.
        webLineFiller.reset();
        webLinePixels.reset();
        webLine = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        webLinePixels = std::make_unique<juce::Image::BitmapData> (webLine, juce::Image::BitmapData::readWrite);
        webLineFiller = std::make_unique<SmallPathFiller> (*webLinePixels, scale);
        webLineScale = scale;
        webLineArea = {};
    }
    else if (! webLineArea.isEmpty())
    {
        // Clears just the rectangle the previous web touched; left in place, its lines would show
        // up again under this one.
        webLine.clear (webLineArea);
    }

    auto left = corners[0].x, right = left, top = corners[0].y, bottom = top;

    for (int i = 1; i < numCorners; ++i)
    {
        left = juce::jmin (left, corners[i].x);
        right = juce::jmax (right, corners[i].x);
        top = juce::jmin (top, corners[i].y);
        bottom = juce::jmax (bottom, corners[i].y);
    }

    // Mitred joins reach up to three line widths past a corner; a pixel more for the edges.
    const auto margin = 4.0f;
    webLineArea = juce::Rectangle<float>::leftTopRightBottom ((left - margin) * scale, (top - margin) * scale,
                                                              (right + margin) * scale, (bottom + margin) * scale)
                      .getSmallestIntegerContainer()
                      .getIntersection (webLine.getBounds());

    // Nothing falls on the picture, and the empty area also tells the next call that there is
    // nothing to clear.
    if (webLineArea.isEmpty())
        return;

    webLineFiller->strokePolygon (corners, numCorners, 1.0f, colour);

    const juce::Graphics::ScopedSaveState saved (g);
    // Back to the owner's coordinates and rounded outwards, so no edge pixel is cut off; whatever
    // extra the clip lets in is clear in the picture.
    g.reduceClipRegion (webLineArea.toFloat().transformedBy (juce::AffineTransform::scale (1.0f / scale)).getSmallestIntegerContainer());
    drawScaledSprite (g, webLine, scale);
}
