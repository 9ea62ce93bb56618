/*
 * Draws a planet with a turning diamond, waveform-shaped orbits around it and arcs on top, all
 * clipped to a hexagon. pushFeatureFrame only sets smoothing targets and, at a limited rate,
 * refreshes the scope buffer. The tick then advances the smoothed values and the free-running
 * phases in fixed steps of a sixtieth of a second, and paint reads their current values without
 * advancing them, so an extra repaint does not speed anything up. Nothing is drawn until a
 * waveform has been captured.
 */
#include "OrreryVAModeVisualizer.h"

#include "ViewDrawing.h"
#include "WaveResampling.h"

#include <cmath>
#include "UI/Foundation/ScreenVisibility.h"

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float pi = juce::MathConstants<float>::pi;
using namespace ViewDrawing;

juce::Colour blend (juce::Colour from, juce::Colour to, float amount) noexcept
{
    return from.interpolatedWith (to, amount);
}

const juce::Colour transparent (0x00000000);
juce::PathStrokeType roundStroke (float thickness)
{
    return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

/** The ramp of each eased input, in seconds at 60 Hz steps: 5, 2 or 3 steps. */
double rampSeconds (int which) noexcept
{
    if (which == OrreryVAModeVisualizer::transient)
        return 0.04;

    if (which == OrreryVAModeVisualizer::cutoffMotion)
        return 0.06;

    // The smoother drops the fraction of a step: 0.09 s at 60 Hz is 5.4, so 5 steps, while 0.04 s
    // gives 2 and 0.06 s gives 3.
    return 0.09;
}
} // namespace

OrreryVAModeVisualizer::OrreryVAModeVisualizer()
{
    setOpaque (false);
    clock.isOnScreen = [this] { return isShownOnScreen (*this); };
    scope.clear();

    for (int i = 0; i < numSmoothed; ++i)
        smoothed[(size_t) i].reset (60.0, rampSeconds (i));

    // An open filter and a single voice are the resting state. Setting current and target together
    // skips the ramp, so the first frames do not sweep up from zero.
    smoothed[(size_t) cutoffNorm].setCurrentAndTargetValue (1.0f);
    smoothed[(size_t) voices].setCurrentAndTargetValue (1.0f);
    startTimer (AnimationTickClock::ornamentIntervalMs);
}

OrreryVAModeVisualizer::~OrreryVAModeVisualizer()
{
    // No tick may arrive once the members it uses start to be destroyed.
    stopTimer();
}

float OrreryVAModeVisualizer::normaliseCutoff (float cutoffHz) noexcept
{
    // Equal frequency ratios give equal distances: 20 Hz is 0, about 632 Hz is 0.5 and 20 kHz is
    // 1. The clamp comes before the logarithm, so a cutoff of zero or below also gives 0.
    const auto lo = std::log10 (20.0f), hi = std::log10 (20000.0f);
    return (std::log10 (juce::jlimit (20.0f, 20000.0f, cutoffHz)) - lo) / (hi - lo);
}

float OrreryVAModeVisualizer::hashNoise (float x) noexcept
{
    // The large factor leaves the fraction of the sine looking random, and the result lies between
    // -0.5 and 0.5. Equal x gives equal noise, so a repaint without a step in between shows the
    // same picture.
    const auto v = 43758.547f * std::sin (12.9898f * x);
    return v - std::floor (v) - 0.5f;
}

int OrreryVAModeVisualizer::ringCount (float voiceCount) noexcept
{
    // Rounds to the nearest whole voice and draws at most six rings: 2.6 gives 3, and 16 voices
    // give 6.
    return juce::jmin (6, juce::jlimit (1, 12, (int) std::round (voiceCount)));
}

void OrreryVAModeVisualizer::pushFeatureFrame (const VisualizerFeatureFrame& frame, const juce::AudioBuffer<float>& block)
{
    // An empty block leaves the last waveform standing, but the targets further down are still
    // updated.
    if (block.getNumChannels() > 0 && block.getNumSamples() > 0)
    {
        const auto now = captureMilliseconds();

        if (now - lastCaptureMs >= (juce::uint32) captureIntervalMs)
        {
            // Stamped before the resampling, so a block that could not be resampled also uses up
            // the interval.
            lastCaptureMs = now;
            // The call stands left of the || so that it runs even when hasAudio is already true;
            // once true, the flag stays true here.
            hasAudio = WaveResampling::resampleChannelZero (block, scope.getWritePointer (0), scopePoints) || hasAudio;
        }
    }

    // Clamps the input and starts a ramp from the present value; the value itself moves only in
    // step().
    const auto set = [this] (Smoothed which, float value, float lo, float hi) { smoothed[(size_t) which].setTargetValue (juce::jlimit (lo, hi, value)); };

    set (level, frame.level, 0.0f, 1.5f);
    set (detune, frame.detune, -2400.0f, 2400.0f);
    set (orbitSpacing, frame.unisonLift, 0.0f, 1.0f);
    set (agitation, frame.unisonDensity, 0.0f, 1.0f);
    set (spread, frame.unisonSpread, 0.0f, 1.0f);
    set (warp, frame.warpAmount, 0.0f, 1.0f);
    set (mutate, frame.mutateAmount, 0.0f, 1.0f);
    // Normalised before smoothing, so a cutoff glide runs evenly in octaves rather than in hertz.
    set (cutoffNorm, normaliseCutoff (frame.cutoff), 0.0f, 1.0f);
    set (resonance, frame.resonance, 0.0f, 1.0f);
    set (fm, frame.fmAmount, 0.0f, 1.0f);
    set (fmActivity, frame.fmActivity, 0.0f, 1.0f);
    set (transient, frame.transient, 0.0f, 1.0f);
    set (cutoffMotion, frame.cutoffMotion, -1.0f, 1.0f);
    set (semitones, frame.pitchOffsetSemitones, -24.0f, 24.0f);
    set (texture, frame.texture, 0.0f, 1.0f);
    set (voices, (float) frame.unisonVoices, 1.0f, 16.0f);

    // The phases are taken over unsmoothed: a ramp across the wrap from 1 to 0 would run backwards
    // through the whole cycle.
    phases = { clamp01 (frame.lfoPhase1), clamp01 (frame.lfoPhase2), clamp01 (frame.lfoPhase3), clamp01 (frame.lfoPhase4) };
}

void OrreryVAModeVisualizer::visibilityChanged()
{
    AnimationTickClock::wakeWhenShown (*this, *this);
}

void OrreryVAModeVisualizer::tick()
{
    if (! clock.ornamentMayMove (*this, *this))
        return;

    const auto frames = clock.advanceFrames();

    // Several frames due at one tick become several equal steps and a single repaint; three of
    // them advance the animation by 0.05 s.
    for (int frame = 0; frame < frames; ++frame)
        step();

    // The motion goes on before the first waveform arrives, but without one paint would draw
    // nothing, so no repaint is asked for.
    if (hasAudio && frames > 0)
        repaint();
}

void OrreryVAModeVisualizer::step()
{
    constexpr auto dt = 1.0f / 60.0f;
    std::array<float, numSmoothed> v;

    // Each smoother must advance exactly once per step, because its ramp length is counted in
    // steps.
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = smoothed[i].getNextValue();

    const auto lvl = juce::jlimit (0.0f, 1.25f, v[level]);
    // The exponent lifts small detunings: 100 cents of 1200 already give about 0.26 instead of
    // 0.08. Beyond an octave either way the amount stays at 1.
    const auto dAmt = std::pow (juce::jlimit (0.0f, 1200.0f, std::abs (v[detune])) / 1200.0f, 0.55f);

    // A leaky sum of the activity inputs. The decay rate runs from 4.5 per second without
    // resonance to 7.5 at full resonance, so a step keeps about 93 or 88 percent. A constant full
    // transient alone settles near 0.29 without resonance, and the glow outlasts the input that
    // caused it.
    excitation = std::exp (-(4.5f + 3.0f * clamp01 (v[resonance])) * dt)
                 * (excitation + dt * (0.85f * std::abs (v[cutoffMotion]) + 1.35f * clamp01 (v[transient]) + (0.35f + 0.75f * v[fm]) * v[fmActivity] + 0.55f * v[texture]));

    // In radians, from 0.22 per second at rest to 1.72 with all inputs full. A step therefore adds
    // less than 0.03, and one subtraction is enough to wrap it.
    orbitAngle += dt * (0.22f + 0.95f * dAmt + 0.35f * clamp01 (std::abs (v[semitones]) / 24.0f) + 0.2f * v[fmActivity]);

    if (orbitAngle > twoPi)
        orbitAngle -= twoPi;

    // Counted in turns, not radians. With the other inputs at rest and the filter open it makes
    // 0.95 turns per second.
    pulsePhase += dt * (0.3f + 0.95f * dAmt + 0.3f * lvl + 0.65f * v[cutoffNorm] + 0.25f * v[fmActivity]);

    if (pulsePhase > 1.0f)
        pulsePhase -= 1.0f;

    // Not wrapped, unlike the two phases above: paint multiplies it by many different factors
    // inside sines and noise, and a wrap would show as a jump in them.
    drift += dt * (0.4f + 0.75f * v[agitation] + 0.35f * v[fmActivity] + 0.15f * v[texture]);
}

void OrreryVAModeVisualizer::paint (juce::Graphics& g)
{
    if (! hasAudio)
        return;

    const auto bounds = getLocalBounds().toFloat();
    const auto c = bounds.getCentre();
    const auto mn = juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto value = [this] (Smoothed which) { return smoothed[(size_t) which].getCurrentValue(); };
    const auto white = juce::Colours::white;
    const auto* s = scope.getReadPointer (0);

    // 1. The hexagonal window.
    juce::Path window;
    {
        const auto r = 0.48f * 0.85f * mn;

        ViewDrawing::addPoints (
            window, 6, [&] (int i) {
                // Angles run clockwise from the top and start at 30 degrees, so the hexagon has a
                // flat top and bottom and points to the left and right.
                const auto a = juce::degreesToRadians (60.0f * (float) i + 30.0f);
                return juce::Point<float> (c.x + std::sin (a) * r, c.y - std::cos (a) * r);
            },
            true);
    }

    // Holds until the end of paint, so everything drawn from here on is cut to the hexagon.
    juce::Graphics::ScopedSaveState windowState (g);
    g.reduceClipRegion (window);

    const auto lvl = juce::jlimit (0.0f, 1.25f, value (level));
    // The same curve as in step(), so the drawn shapes and the speed of the motion answer to
    // detune alike.
    const auto dAmt = std::pow (juce::jlimit (0.0f, 1200.0f, std::abs (value (detune))) / 1200.0f, 0.55f);
    const auto rings = ringCount (value (voices));
    const auto fmV = value (fm), fmAct = value (fmActivity), tr = value (transient), sem = value (semitones);
    const auto cutN = value (cutoffNorm), res = value (resonance), agit = value (agitation);

    // 2. Background, glow and rings.
    const auto R48 = 0.48f * mn;
    {
        // The window's background never changes with the sound: it is kept as a layer.
        backgroundLayer.draw (g, getWidth(), getHeight(), 0, [&] (juce::Graphics& lg) {
            // Reads only the component's size and fixed colours. A smoothed value or primaryColour
            // used in here would go stale while the layer is kept.
            lg.reduceClipRegion (window);
            juce::ColourGradient background (juce::Colour (0xd907090c), c, juce::Colour (0xff050506), { c.x, c.y + R48 }, true);
            background.addColour (0.25, juce::Colour (0x8c0b0f16));
            lg.setGradientFill (background);
            lg.fillRect (bounds);
        });

        // A slow breath between 0.1 and 1, shared by the glow and the two rings so that they swell
        // together.
        const auto t = 0.55f + 0.45f * std::sin (0.7f * drift);
        juce::ColourGradient glow (alpha (primaryColour, 0.1f * t), c, transparent, { c.x + 0.12f * mn, c.y }, true);
        glow.addColour (0.35, alpha (accentColour, 0.05f * t));
        glow.addColour (0.85, transparent);
        g.setGradientFill (glow);
        fillCircle (g, c, 0.65f * R48);

        const auto r1 = 0.41f * mn;
        g.setColour (alpha (primaryColour, 0.08f + 0.06f * t));
        strokeCircle (g, c, r1, 1.2f);
        g.setColour (alpha (accentColour, 0.7f * (0.08f + 0.06f * t)));
        strokeCircle (g, c, 0.86f * r1, 0.8f);
    }

    // 3. Planet and core.
    const auto l = 0.115f * mn;
    const auto H = 0.195f * mn;
    const auto pitch = clamp01 (std::abs (sem) / 24.0f);
    // The constant 0.2 keeps a faint glow during silence; the clamp stops loud, excited passages
    // at 1.
    const auto glowAmount = clamp01 (0.35f * excitation + 0.55f * lvl + 0.2f + 0.2f * tr);
    const auto fmAmt = clamp01 (0.65f * fmAct + 0.55f * fmV);
    const auto tex = clamp01 (value (texture));
    // A closed filter shows the accent colour, an open one the primary colour; the planet, the
    // diamond and its trace all derive from this mix.
    const auto base = blend (accentColour, primaryColour, cutN);
    const auto core = blend (base, white, 0.1f + 0.25f * fmAmt);
    float rot = 0.0f;

    {
        juce::ColourGradient halo (alpha (core, 0.2f * glowAmount), c, transparent, { c.x, c.y + H }, true);
        halo.addColour (0.25, alpha (core, 0.14f * glowAmount));
        halo.addColour (0.7, alpha (primaryColour, 0.06f * glowAmount));
        g.setGradientFill (halo);
        fillCircle (g, c, H);

        // The dark centre of the gradient sits up and to the left of the planet's own centre,
        // which puts the colour on the far rim and makes the disc look round. The sine lets that
        // rim light sway slightly.
        juce::ColourGradient body (juce::Colour (0xf20b1018), { c.x - 0.25f * l, c.y - 0.35f * l },
                                   alpha (core, 0.85f + 0.1f * glowAmount),
                                   { c.x + 0.35f * l, c.y + (0.2f + 0.06f * std::sin (1.4f * orbitAngle + 0.6f * drift)) * l }, true);
        body.addColour (0.4, alpha (core, 0.55f + 0.25f * glowAmount));
        g.setGradientFill (body);
        fillCircle (g, c, l);
        g.setColour (alpha (primaryColour, 0.12f + 0.1f * glowAmount));
        strokeCircle (g, c, l, 1.2f);
        g.setColour (alpha (accentColour, 0.08f + 0.08f * glowAmount));
        strokeCircle (g, c, 0.76f * l, 0.9f);

        if (pitch > 0.01f)
        {
            // The number of ticks follows the pitch offset: 7 semitones up or down give 11, and
            // from 12 semitones on it stays at 16.
            const auto n = juce::jlimit (4, 16, (int) std::round (std::abs (sem) + 4.0f));
            g.setColour (alpha (blend (base, white, 0.2f * pitch), 0.03f + 0.1f * pitch));

            for (int i = 0; i < n; ++i)
            {
                const auto a = (float) i / (float) n * twoPi + 0.45f * orbitAngle;
                const juce::Point<float> dir (std::cos (a), 0.9f * std::sin (a));
                g.drawLine ({ c + dir * (1.02f * l), c + dir * ((1.11f + 0.05f * pitch) * l) }, 1.0f);
            }
        }

        // The diamond with its scope trace.
        const auto K = 0.72f * l;
        // The second LFO swings the diamond by up to 0.425 radians either way, with no offset at
        // phase 0.5, and an octave of pitch offset adds 0.35 radians.
        rot = (0.55f + 0.65f * dAmt) * orbitAngle + 0.85f * (phases[1] - 0.5f) + 0.35f * sem / 12.0f;
        const auto sq = 0.92f - 0.01f * std::sin (0.9f * orbitAngle + 2.2f * fmAmt);
        juce::Path diamond;
        const juce::Point<float> corners[] { { 0.0f, -K }, { K, 0.0f }, { 0.0f, K }, { -K, 0.0f } };

        ViewDrawing::addPoints (
            diamond, 4, [&] (int i) {
                const auto& p = corners[i];
                // The squash is applied after the rotation, so the diamond is always flattened
                // along the screen's vertical and not along its own axis.
                return juce::Point<float> (c.x + p.x * std::cos (rot) - p.y * std::sin (rot),
                                           c.y + sq * (p.x * std::sin (rot) + p.y * std::cos (rot)));
            },
            true);
        // The box of the turned diamond changes with its angle: without the squash it is 2 K wide
        // when upright and about 1.41 K at 45 degrees. The lines and the trace are laid out in
        // this box and so shrink and grow with the turn.
        const auto db = diamond.getBounds();
        const auto x0 = db.getX(), y0 = db.getY(), x1 = db.getRight(), y1 = db.getBottom();

        {
            // This narrower clip ends with the block, so the outline drawn afterwards keeps its
            // full stroke width.
            juce::Graphics::ScopedSaveState diamondState (g);
            g.reduceClipRegion (diamond);

            const juce::Rectangle<float> fillArea (x0 - 1.0f, y0 - 1.0f, x1 - x0 + 2.0f, y1 - y0 + 2.0f);
            juce::ColourGradient fill (juce::Colour (0xbf0a0f16), fillArea.getTopLeft(), alpha (core, 0.22f + 0.25f * glowAmount),
                                       fillArea.getBottomRight(), true);
            fill.addColour (0.55, alpha (primaryColour, 0.1f + 0.1f * glowAmount));
            g.setGradientFill (fill);
            g.fillRect (fillArea);

            for (int i = 0; i < 10; ++i)
            {
                const auto y = y0 + ((float) i + 0.5f) * (y1 - y0) / 10.0f;
                g.setColour (alpha (primaryColour, (0.65f + 0.35f * std::sin (0.9f * drift + (float) i)) * (0.04f + 0.05f * glowAmount)));
                g.drawLine (x0, y, x1, y, 1.0f);
            }

            const auto left = x0 + 0.26f * K, top = y0 + 0.26f * K;
            const auto width = juce::jmax (0.0f, x1 - x0 - 0.52f * K), height = juce::jmax (0.0f, y1 - y0 - 0.52f * K);
            // Whole-number division picks every n-th sample without reading past the end: with 256
            // scope points the step is 3 and the last index read is 249.
            constexpr int tracePoints = 84, sampleStep = juce::jmax (1, scopePoints / tracePoints);
            const auto dx = width / (float) (tracePoints - 1);
            const auto A = (0.42f + 0.35f * glowAmount + 0.35f * fmAmt + 0.2f * tex) * height;
            juce::Path trace;

            for (int i = 0; i < tracePoints && sampleStep * i < scopePoints; ++i)
            {
                const auto sample = s[sampleStep * i];
                const auto noise = hashNoise (7.2f * (float) i + drift);
                // The tanh flattens loud samples instead of letting them grow without limit; y
                // runs downwards, so the minus sign draws positive samples upwards. At full glow
                // and FM the swing can exceed half the height, and the diamond's clip cuts it
                // there.
                const juce::Point<float> p (left + (float) i * dx,
                                            top + height / 2.0f
                                                - A * (std::tanh ((1.2f + 1.8f * fmAmt) * sample) + 0.1f * fmAmt * std::sin (0.65f * (float) i + 0.7f * drift) + 0.06f * tex * noise));

                if (i == 0)
                    trace.startNewSubPath (p);
                else
                    trace.lineTo (p);
            }

            const auto traceColour = blend (core, white, 0.55f);
            // A wide, faint stroke lies under a narrow, brighter one, which gives the trace a soft
            // edge.
            g.setColour (alpha (traceColour, 0.22f + 0.22f * glowAmount));
            g.strokePath (trace, juce::PathStrokeType (2.4f + 0.8f * glowAmount));
            g.setColour (alpha (traceColour, 0.55f + 0.25f * glowAmount));
            g.strokePath (trace, roundStroke (1.05f + 0.25f * fmAmt));
        }

        const auto e = blend (core, primaryColour, 0.35f);
        const auto X = 0.1f + 0.16f * glowAmount;
        g.setColour (alpha (blend (e, white, 0.55f), (0.55f + 0.65f * fmAmt) * X));
        g.strokePath (diamond, juce::PathStrokeType (2.2f));
        g.setColour (alpha (e, 1.05f * X));
        g.strokePath (diamond, roundStroke (1.0f));

        if (pitch > 0.02f)
        {
            const auto n = juce::jlimit (2, 12, (int) std::round (std::abs (sem)) + 2);
            // The colour tells the direction of the offset: primary for upwards, accent for
            // downwards.
            g.setColour (alpha (blend (sem >= 0.0f ? primaryColour : accentColour, white, 0.2f + 0.35f * pitch), 0.06f + 0.1f * pitch));

            for (int i = 0; i < n; ++i)
            {
                const auto a = (float) i / (float) n * twoPi + 0.6f * rot;
                const juce::Point<float> dir (std::cos (a), std::sin (a));
                g.drawLine ({ c + dir * (0.92f * l), c + dir * ((1.02f + 0.1f * pitch) * l) }, 1.0f);
            }
        }

        if (tex > 0.02f)
        {
            g.setColour (alpha (blend (primaryColour, white, 0.3f), 0.04f + 0.1f * tex));
            strokeCircle (g, c, (1.1f + 0.35f * tex) * l, 1.0f);
        }
    }

    // 4. Orbits, one per unison voice.
    for (int j = 0; j < rings; ++j)
    {
        // Offset of the ring from the middle one, symmetric about 0 and always within half a unit:
        // a single ring gets 0, three rings get -1/3, 0 and 1/3. Radius, rotation and brightness
        // are all spread by it.
        const auto m = ((float) j - (float) (rings - 1) / 2.0f) / (float) rings;
        const auto baseR = 0.26f * mn + (0.01f + 0.055f * value (orbitSpacing)) * mn * m;
        const auto mut = value (mutate), wp = value (warp);
        const auto amp = (0.055f + 0.08f * lvl) * mn * (0.75f + 0.65f * mut);
        // The spread fans the rings apart by 0.06 to 0.3 of a turn per unit of m, and the first
        // LFO turns them all together by up to an eighth of a turn either way.
        const auto orbitRot = (0.65f + 0.35f * dAmt) * orbitAngle + twoPi * (0.06f + 0.24f * value (spread)) * m
                              + twoPi * (0.25f * phases[0] - 0.125f);
        const auto colour = blend (primaryColour, accentColour, 0.25f + 0.55f * agit);
        const auto alphaBase = (0.55f + 0.45f * (1.0f - 1.2f * std::abs (m))) * (0.12f + 0.24f * lvl);
        const auto E = 0.5f * wp * std::sin (0.8f * drift + 3.0f * m);
        const auto tilt = 0.018f + 0.018f * dAmt;
        juce::Path orbit;

        ViewDrawing::addPoints (
            orbit, scopePoints, [&] (int i) {
                // Dividing by 255 places index 255 exactly one turn after index 0.
                const auto theta = (float) i / 255.0f * twoPi + orbitRot;
                const auto noise = hashNoise (0.7f * drift + 91.0f * (float) i / 255.0f + 17.0f * m);
                // The displacement from the base radius: the waveform, held within amp by the
                // tanh, plus noise that grows with agitation and mutation.
                const auto M = (noise * (0.04f + 0.1f * agit) * (0.25f + 0.75f * mut) + std::tanh ((1.6f + 1.4f * mut) * s[i])) * amp;
                // Warp bends the ring into three lobes of up to 12 percent. The displacement is at
                // full strength at the sides and falls to 70 percent at the top and bottom.
                const auto r = (1.0f + 0.12f * wp * std::sin (3.0f * theta + E)) * baseR + (0.85f + 0.15f * std::cos (2.0f * theta)) * M;
                // The factor 0.74 and the tilt term both flatten the circle, so the orbit seems
                // viewed at a slant: with no displacement, warp or detune, a radius of 0.26 mn
                // reaches 0.174 mn vertically.
                return juce::Point<float> (c.x + r * std::cos (theta), c.y + 0.74f * r * std::sin (theta) + 0.25f * M - mn * tilt * std::sin (theta));
            },
            false);

        g.setColour (alpha (blend (colour, white, 0.5f), 0.25f * (0.4f + 0.55f * agit) * alphaBase));
        g.strokePath (orbit, juce::PathStrokeType (2.0f));
        // Agitation dims this thin line while it strengthens the wide one beneath, so a restless
        // sound looks more blurred.
        g.setColour (alpha (colour.brighter (0.35f), (0.7f + 0.3f * (1.0f - agit)) * alphaBase));
        g.strokePath (orbit, juce::PathStrokeType (0.9f));
    }

    // 5. Overlay: pulse and cutoff arcs, sparks, onset ring, glint.
    {
        const auto half = (0.2f + 0.18f * agit) * pi;
        // The phase counts turns, so its wrap from 1 to 0 lands on the same angle and the arc runs
        // on without a jump.
        const auto centre = twoPi * pulsePhase;
        juce::Path arc;
        arc.addCentredArc (c.x, c.y, 0.39f * mn, 0.39f * 0.74f * mn, 0.0f, centre - half, centre + half, true);
        g.setColour (alpha (blend (primaryColour, white, 0.55f), 0.1f + 0.22f * lvl));
        g.strokePath (arc, roundStroke (1.6f + dAmt));
    }
    {
        const auto half = (0.15f + 0.4f * cutN) * pi;
        // The arc starts at the top for a closed filter, is at the bottom halfway and returns to
        // the top when fully open. The two ends differ by its half width, which grows from 27 to
        // 99 degrees.
        const auto centre = twoPi * cutN;
        juce::Path arc;
        arc.addCentredArc (c.x, c.y, 0.335f * mn, 0.335f * 0.72f * mn, 0.0f, centre - half, centre + half, true);
        g.setColour (alpha (blend (blend (accentColour, primaryColour, 0.4f + 0.6f * cutN), white, 0.25f * res),
                            0.06f + 0.18f * cutN + 0.14f * res));
        g.strokePath (arc, roundStroke (1.1f + 2.1f * res));
    }

    if (fmAct > 0.02f)
    {
        // The FM amount sets how many sparks there are, from 3 to 14, and 0.5 gives 9; the FM
        // activity decides whether they show and sets most of their brightness.
        const auto n = juce::jlimit (3, 14, (int) std::round (3.0f + 11.0f * fmV));
        const auto q = (0.0042f + 0.0065f * fmV + 0.003f * tex) * mn;
        const auto colour = blend (blend (primaryColour, white, 0.55f), accentColour, 0.25f);

        for (int i = 0; i < n; ++i)
        {
            const auto a = (0.65f + 0.45f * fmV) * orbitAngle + (float) i / (float) n * twoPi + 1.2f * (phases[2] - 0.5f);
            const auto noise = hashNoise (0.6f * drift + 81.0f * (float) i / (float) n);
            const auto r = 0.405f * mn + 0.008f * mn * tex + 0.01f * mn * noise;
            // The index shifts the phase of the flicker, so the sparks do not brighten all at
            // once.
            g.setColour (alpha (colour, (0.65f + 0.35f * std::sin (drift + (float) i)) * (0.02f + 0.16f * fmAct) * (0.55f + 0.45f * fmV)));
            fillCircle (g, { c.x + r * std::cos (a), c.y + 0.78f * r * std::sin (a) }, q);
        }
    }

    if (tex > 0.05f || tr > 0.05f)
    {
        g.setColour (alpha (blend (primaryColour, white, 0.4f), 0.03f + 0.12f * tex + 0.1f * tr));
        strokeCircle (g, c, (0.235f + 0.02f * std::sin (1.7f * drift)) * mn, 1.0f);
    }

    // The sine moves between 0.1 and 1, and the excitation adds to it, so the centre stays
    // brighter for a moment after an onset.
    const auto glint = 0.55f + 0.45f * std::sin ((1.1f + 0.7f * dAmt) * drift) + 0.22f * excitation;
    g.setColour (alpha (accentColour, 0.06f + 0.1f * glint));
    strokeCircle (g, c, 0.06f * mn, 1.0f);
    g.setColour (alpha (primaryColour, 0.12f + 0.16f * glint));
    // Drawn last, so the bright centre lies over the planet, the diamond and the trace.
    fillCircle (g, c, 0.018f * mn);
}
