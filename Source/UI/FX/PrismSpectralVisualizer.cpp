/*
 * Draws an effect's spectra and settings as a display that eases towards the latest values.
 * setTelemetry() limits a record into target; tick() moves shown a step closer, advances the pulse
 * and asks for a repaint while something still moves or a record has arrived. paint() reads shown,
 * never target, and splits the area into header, spectrum and, when expanded, lanes, passing on a
 * dimming factor that the drawing methods multiply into their alphas. While hidden, tick() does
 * none of this. These members are shared without a lock, so the setters, the timer and painting
 * belong on one thread.
 */
#include "PrismSpectralVisualizer.h"

#include "FxVisualizerRoles.h"
#include "Platform/MessageThread.h"
#include "UI/Foundation/EditorActivity.h"
#include "RorizorozFXModuleBase.h"
#include "UI/Foundation/EmbeddedFonts.h"

#include <cmath>
#include <utility>
#include "UI/Foundation/ScreenVisibility.h"

namespace Rorizoroz
{
namespace
{
constexpr float pulseStep = 0.0065f;      // one pulse in about 154 ticks (2.5 s)
constexpr float bypassDimming = 0.42f;
constexpr float minHz = 120.0f, maxHz = 12000.0f;

// Differences below these are invisible at any size the display takes: the value is settled.
constexpr float levelSettled = 1.0e-4f;
// Frequencies need a coarser tolerance than levels: near 12000 Hz neighbouring floats lie about
// 0.001 apart, so a difference of 1.0e-4 might never be reached and the repaints would not stop.
constexpr float focusSettledHz = 0.01f;

const juce::Colour spectrumAccent { 0xff6ae7ff };
const juce::Colour traceLine { 0xffb8ffff };
const juce::Colour inputFill { 0xff2a96b5 };
const juce::Colour markerColour { 0xffd6fdff };

/** The display's colours in the skin: fixed on dark skins, the visualiser palette on light. */
struct Palette
{
    juce::Colour backgroundTop, backgroundBottom, accent, rim, outline, text, veil, veilText;
    float rimWeight;
};

// Only outline is returned with the dimming in its alpha; callers multiply a into the other
// colours as they draw, so dimming outline again would apply it twice.
Palette paletteOf (const juce::Component& component, float a)
{
    const auto& s = getComponentSkinColourScheme (&component);

    if (s.isLightScheme())
        return { FxVisualizerRoles::background (s).darker (0.22f), FxVisualizerRoles::panelShade (s), FxVisualizerRoles::primary (s),
                 FxVisualizerRoles::secondary (s), FxVisualizerRoles::frame (s).withAlpha (0.58f * a), FxVisualizerRoles::label (s),
                 s.panel.background, FxVisualizerRoles::label (s), 0.13f };

    return { juce::Colour (0xff0a171f), juce::Colour (0xff050e13), spectrumAccent, juce::Colour (0xffc7fbff),
             juce::Colours::white.withAlpha (0.05f * a), juce::Colour (0xffd6fdff), juce::Colours::black, juce::Colours::white, 0.055f };
}

juce::Font defaultFace (float height, int style)
{
    return EmbeddedFonts::makeFont (juce::Font::getDefaultSansSerifFontName(), height, style);
}

// Runs before jlimit(), whose comparisons are false for a NaN and would let it through. An
// infinity also takes the fallback and not the nearer limit.
float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

// Returns the distance left after the step, not before it: from 0 to 1 with a coefficient of 0.25,
// value becomes 0.25 and 0.75 is returned. The gap shrinks by the same share each call and is not
// snapped shut, so callers compare it with a tolerance.
float easeTowards (float& value, float goal, float coefficient) noexcept
{
    const auto step = (goal - value) * coefficient;
    value += step;
    return std::abs (goal - value);
}
} // namespace

// Makes a record fit to draw: a band that is not finite becomes 0, a setting takes the display's
// default, and then the limits apply. The alphas and the warp exponent in drawSpectrum() rely on
// these ranges. The loop goes by the display's band count, so the record's arrays have to be at
// least that long.
PrismSpectrumDisplayState makePrismDisplayTarget (const PrismVisualState& record) noexcept
{
    const PrismSpectrumDisplayState defaults;
    PrismSpectrumDisplayState t;

    for (size_t i = 0; i < t.inputSpectrum.size(); ++i)
    {
        t.inputSpectrum[i] = juce::jlimit (0.0f, 1.0f, finiteOr (record.inputSpectrum[i], 0.0f));
        t.outputSpectrum[i] = juce::jlimit (0.0f, 1.0f, finiteOr (record.outputSpectrum[i], 0.0f));
    }

    t.focusHz = juce::jlimit (minHz, maxHz, finiteOr (record.focus, defaults.focusHz));
    t.spanOctaves = juce::jlimit (0.5f, 5.0f, finiteOr (record.span, defaults.spanOctaves));
    t.warp = juce::jlimit (-1.0f, 1.0f, finiteOr (record.warp, defaults.warp));
    t.diffuse = juce::jlimit (0.0f, 1.0f, finiteOr (record.diffuse, defaults.diffuse));
    t.memory = juce::jlimit (0.0f, 1.0f, finiteOr (record.memory, defaults.memory));
    t.split = juce::jlimit (0.0f, 1.0f, finiteOr (record.split, defaults.split));
    t.bloom = juce::jlimit (0.0f, 1.0f, finiteOr (record.energyChange, defaults.bloom));
    return t;
}

PrismSpectralVisualizer::PrismSpectralVisualizer()
    : titleFont (defaultFace (11.0f, juce::Font::bold)),
      compactTitleFont (defaultFace (10.0f, juce::Font::bold)),
      readoutFont (defaultFace (9.3f, juce::Font::plain)),
      compactReadoutFont (defaultFace (9.0f, juce::Font::plain)),
      laneFont (defaultFace (9.2f, juce::Font::plain)),
      veilFont (defaultFace (12.0f, juce::Font::bold))
{
    isOnScreen = [this] { return isShownOnScreen (*this); };

    // A move or line takes three floats and closing takes one, so the bands, two corners and the
    // close need 3 * numBands + 7 and fit in this. Painting can then refill the paths without
    // growing them.
    for (auto* path : { &fillPath, &linePath, &inputFillPath, &inputLinePath, &contourPath })
        path->preallocateSpace (3 * (PrismSpectrumDisplayState::numBands + 3));

    startTimer (timerIntervalMs);
}

PrismSpectralVisualizer::~PrismSpectralVisualizer()
{
    stopTimer();
}

void PrismSpectralVisualizer::setExpanded (bool shouldBeExpanded)
{
    const auto mode = shouldBeExpanded ? 1 : 0;

    if (mode == displayMode)
        return;

    displayMode = mode;
    askRepaint();
}

void PrismSpectralVisualizer::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;

    bypassed = shouldBeBypassed;
    askRepaint();
}

// Just the latest record counts: one that comes before the next tick replaces its predecessor. The
// flag makes tick() repaint once even when the new values equal the shown ones.
void PrismSpectralVisualizer::setTelemetry (const PrismVisualState& record) noexcept
{
    target = makePrismDisplayTarget (record);
    recordArrived = true;
}

void PrismSpectralVisualizer::tick()
{
    // Returning here leaves shown, the pulse and recordArrived as they were, so a record that came
    // in while hidden still causes a repaint on the first visible tick.
    if (isOnScreen != nullptr && ! isOnScreen())
    {
        EditorActivity::restWhileHidden (*this, *this, hiddenIntervalMs);
        return;
    }

    orvane::platform::keepTimerEvery (*this, timerIntervalMs);
    // The wrap keeps the phase below 1, so it does not lose precision as ticks add up; pulse is 1
    // at phase 0.25 and 0 at 0.75. The pulse by itself asks for no repaint below, so it is seen
    // moving while something else causes one.
    pulsePhase = std::fmod (pulsePhase + pulseStep, 1.0f);
    pulse = 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * pulsePhase);

    const auto moving = ease();

    if (moving || recordArrived)
        askRepaint();

    recordArrived = false;
}

bool PrismSpectralVisualizer::ease() noexcept
{
    auto moving = false;

    for (size_t i = 0; i < shown.inputSpectrum.size(); ++i)
    {
        // The |= evaluates its right side even when moving is already true. A short-circuiting ||
        // would skip the call, and the later values would stop easing until the earlier ones had
        // settled.
        moving |= easeTowards (shown.inputSpectrum[i], target.inputSpectrum[i], spectrumEasing) > levelSettled;
        moving |= easeTowards (shown.outputSpectrum[i], target.outputSpectrum[i], spectrumEasing) > levelSettled;
    }

    moving |= easeTowards (shown.focusHz, target.focusHz, stateEasing) > focusSettledHz;

    for (auto [value, goal] : { std::pair { &shown.spanOctaves, target.spanOctaves }, std::pair { &shown.warp, target.warp },
                                std::pair { &shown.diffuse, target.diffuse }, std::pair { &shown.memory, target.memory },
                                std::pair { &shown.split, target.split }, std::pair { &shown.bloom, target.bloom } })
        moving |= easeTowards (*value, goal, stateEasing) > levelSettled;

    return moving;
}

void PrismSpectralVisualizer::askRepaint()
{
    ++repaintsAsked;
    repaint();
}

PrismSpectralVisualizer::Band PrismSpectralVisualizer::bandOf (float focusHz, float spanOctaves) noexcept
{
    // Position is logarithmic: 1200 Hz gives log2(10) / log2(100) = 0.5, and a span of 2 octaves a
    // half width of 0.2, so the band runs from 0.3 to 0.7. The inner limit keeps the logarithm
    // away from zero and negative frequencies. At an edge the band is cut on one side: 120 Hz with
    // the same span gives 0 to 0.2.
    const auto p = juce::jlimit (0.0f, 1.0f, std::log2 (juce::jlimit (minHz, maxHz, focusHz) / minHz) / std::log2 (maxHz / minHz));
    const auto halfWidth = juce::jlimit (0.02f, 0.5f, spanOctaves / 10.0f);
    return { p, juce::jlimit (0.0f, 1.0f, p - halfWidth), juce::jlimit (0.0f, 1.0f, p + halfWidth) };
}

juce::String PrismSpectralVisualizer::getReadoutText() const
{
    auto text = juce::String (juce::roundToInt (shown.focusHz)) + " Hz";

    if (isExpanded())
        text << juce::String::fromUTF8 ("  \xc2\xb7  ") << juce::String (shown.spanOctaves, 1) << " oct";

    return text;
}

juce::String PrismSpectralVisualizer::formatLaneValue (float value)
{
    // From whole hundredths, so that a value rounding to zero prints "0.00", never "-0.00".
    const auto hundredths = juce::roundToInt (juce::jlimit (-1.0e6f, 1.0e6f, finiteOr (value, 0.0f)) * 100.0f);
    // An int has no negative zero: -0.004 becomes 0 and prints 0.00, -0.256 becomes -26 and prints
    // -0.26. The limits above keep the product within 1.0e8, inside the int range.
    return juce::String ((double) hundredths / 100.0, 2);
}

//==============================================================================
void PrismSpectralVisualizer::paint (juce::Graphics& g)
{
    const auto w = juce::jmax (0.0f, (float) getWidth() - 1.0f);
    const auto h = juce::jmax (0.0f, (float) getHeight() - 1.0f);

    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto a = bypassed ? bypassDimming : 1.0f;
    const juce::Rectangle<float> outer (0.5f, 0.5f, w, h);
    drawBackground (g, outer, a);

    if (isExpanded())
    {
        const auto iw = juce::jmax (w - 20.0f, 0.0f), ih = juce::jmax (h - 20.0f, 0.0f);
        // When the height is short the header takes its share first, then the lanes, then the gap,
        // and the spectrum gets what remains, so no part goes negative. With ih = 120: header 18,
        // lanes 24, gap 4, spectrum 74.
        const auto headerH = juce::jmin (ih, 18.0f);
        const auto rest = ih - headerH;
        const auto laneH = juce::jmin (rest, 24.0f);
        const auto gap = juce::jmin (rest - laneH, 4.0f);
        drawHeader (g, { 10.5f, 10.5f, iw, headerH }, a);
        drawSpectrum (g, { 10.5f, 10.5f + headerH, iw, rest - laneH - gap }, a);
        drawLanes (g, { 10.5f, 10.5f + headerH + rest - laneH, iw, laneH }, a);
    }
    else
    {
        const auto iw = juce::jmax (w - 16.0f, 0.0f), ih = juce::jmax (h - 16.0f, 0.0f);
        const auto headerH = juce::jmin (ih, 12.0f);
        drawHeader (g, { 8.5f, 8.5f, iw, headerH }, a);
        drawSpectrum (g, { 8.5f, 8.5f + headerH, iw, ih - headerH }, a);
    }

    if (bypassed)
        drawBypassOverlay (g, outer);
}

void PrismSpectralVisualizer::drawBackground (juce::Graphics& g, juce::Rectangle<float> r, float a)
{
    const auto c = paletteOf (*this, a);

    // The body and its outline change only with the size, the skin and the dimming: kept as a
    // picture, since the diagonal gradient is the frame's dearest fill.
    CachedLayerImage::Key key;
    // The key has to hold what the lambda draws with, or a stale picture would stay. The accent
    // glow and pulsing rim depend on bloom and pulse, which can change from frame to frame, so
    // they are drawn afterwards, outside the picture.
    key.add (getWidth()).add (getHeight()).add (a).add (c.backgroundTop).add (c.backgroundBottom).add (c.outline);
    backdrop.draw (g, getWidth(), getHeight(), key.get(), [&] (juce::Graphics& layer) {
        layer.setGradientFill ({ c.backgroundTop.withMultipliedAlpha (a), r.getX(), r.getY(), c.backgroundBottom.withMultipliedAlpha (a),
                                 r.getRight(), r.getBottom(), false });
        layer.fillRoundedRectangle (r, 8.0f);
        layer.setColour (c.outline);
        layer.drawRoundedRectangle (r, 8.0f, 1.0f);
    });

    const auto inner = r.reduced (juce::jmin (1.6f, r.getWidth() * 0.5f), juce::jmin (1.6f, r.getHeight() * 0.5f));
    g.setGradientFill ({ c.accent.withAlpha ((0.05f + 0.05f * shown.bloom) * a), inner.getCentreX(), inner.getY(),
                         juce::Colours::transparentBlack, inner.getCentreX(), inner.getBottom(), false });
    g.fillRoundedRectangle (inner, 7.0f);
    g.setColour (c.rim.withAlpha (c.rimWeight * pulse * a));
    g.drawRoundedRectangle (inner, 7.0f, 0.9f);
}

void PrismSpectralVisualizer::drawHeader (juce::Graphics& g, juce::Rectangle<float> r, float a) const
{
    if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
        return;

    const auto c = paletteOf (*this, a);
    const auto expanded = isExpanded();
    const auto& font = expanded ? titleFont : compactTitleFont;
    const juce::String title (expanded ? "INPUT / OUTPUT SPECTRUM" : "PRISM BAND");

    // The title takes at least its width where the header has room: the embedded face is wider
    // than the title's nominal column.
    const auto tw = juce::jmin (r.getWidth(), juce::jmax (expanded ? 138.0f : 94.0f, std::ceil (font.getStringWidthFloat (title)) + 2.0f));
    g.setColour (c.text.withAlpha (0.92f * a));
    g.setFont (font);
    g.drawText (title, juce::Rectangle<float> (r.getX(), r.getY(), tw, r.getHeight()), juce::Justification::centredLeft, true);

    const auto pw = juce::jmin (r.getWidth() - tw, expanded ? 96.0f : 62.0f);
    const juce::Rectangle<float> pill (r.getRight() - pw + 1.0f, r.getY(), juce::jmax (pw - 2.0f, 0.0f), r.getHeight());
    g.setColour (c.accent.withAlpha (0.12f * a));
    g.fillRoundedRectangle (pill, 4.0f);
    g.setColour (c.accent.withAlpha (0.24f * a));
    g.drawRoundedRectangle (pill, 4.0f, 0.9f);
    g.setColour (juce::Colours::white.withAlpha (0.74f * a));
    g.setFont (expanded ? readoutFont : compactReadoutFont);
    g.drawText (getReadoutText(), pill, juce::Justification::centred, true);
}

void PrismSpectralVisualizer::buildSpectrumPath (juce::Path& path, const std::array<float, PrismSpectrumDisplayState::numBands>& values,
                                                 juce::Rectangle<float> r, float floor, bool closed) const
{
    // An exponent below 1 lifts quiet bands: 0.25 is drawn at about 0.35 of the height when
    // expanded and 0.32 when compact.
    const auto exponent = isExpanded() ? 0.75f : 0.82f;
    // floor raises the zero level, so a silent spectrum still shows a strip: for a height of 100
    // and floor 0.08, value 0 lies 92 below the top edge and value 1 lies 2 below it.
    const auto base = r.getBottom() - r.getHeight() * floor;
    const auto top = r.getY() + 2.0f;
    const auto last = (float) (values.size() - 1);
    path.clear();

    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto px = r.getX() + r.getWidth() * (float) i / last;
        const auto py = base + (top - base) * std::pow (juce::jlimit (0.0f, 1.0f, values[i]), exponent);
        i == 0 ? path.startNewSubPath (px, py) : path.lineTo (px, py);
    }

    if (closed)
    {
        path.lineTo (r.getRight(), r.getBottom());
        path.lineTo (r.getX(), r.getBottom());
        path.closeSubPath();
    }
}

void PrismSpectralVisualizer::drawSpectrum (juce::Graphics& g, juce::Rectangle<float> r, float a)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth();
    auto h = r.getHeight();

    if (w <= 0.0f || h <= 0.0f)
        return;

    g.setColour (juce::Colours::white.withAlpha (0.05f * a));

    for (int i = 0; i <= 6; ++i)
        g.fillRect (x, (float) juce::roundToInt (y + h * (float) i / 6.0f), w, 1.0f);

    // The frequency grid's inner lines at 0.8 of the level lines' weight, dimmed with the rest
    // (at a fixed 0.8 alpha they would outshine the traces, bypassed too); the outer two are the
    // frame's edges and stay clear.
    g.setColour (juce::Colours::white.withAlpha (0.8f * 0.05f * a));

    for (int j = 1; j <= 7; ++j)
        g.fillRect ((float) juce::roundToInt (x + w * juce::jlimit (0.0f, 1.0f, (float) j * 0.125f)), y, 1.0f, h);

    const auto band = bandOf (shown.focusHz, shown.spanOctaves);
    const auto t = band.hi - band.lo;
    // The centre of the drawn band, which differs from the focus once an edge cuts it: a band from
    // 0 to 0.2 has its centre at 0.1 while the marker stays at 0.
    const auto bandCentre = x + w * (band.lo + 0.5f * t);
    g.setGradientFill ({ spectrumAccent.withAlpha ((0.07f + 0.1f * shown.bloom) * a), bandCentre, y, juce::Colours::transparentBlack,
                         bandCentre, y + h, false });
    g.fillRoundedRectangle ({ x + w * band.lo, y, w * t, h }, 4.0f);

    if (! isExpanded())
    {
        for (size_t i = 0; i < blend.size(); ++i)
            blend[i] = juce::jlimit (0.0f, 1.0f, 0.45f * shown.inputSpectrum[i] + 0.55f * shown.outputSpectrum[i]);

        buildSpectrumPath (fillPath, blend, r, 0.02f, true);
        g.setColour (spectrumAccent.withAlpha ((0.08f + 0.05f * shown.diffuse + 0.1f * shown.bloom) * a));
        g.fillPath (fillPath);
        buildSpectrumPath (linePath, blend, r, 0.0f, false);
        g.setColour (traceLine.withAlpha ((0.72f + 0.14f * shown.bloom) * a));
        g.strokePath (linePath, juce::PathStrokeType (1.6f));
    }
    else
    {
        // Both fills come before both lines, so the translucent output fill does not cover the
        // input line. The lines use floor 0 and so start from the bottom, below the fills' zero
        // level.
        buildSpectrumPath (inputFillPath, shown.inputSpectrum, r, 0.08f, true);
        g.setColour (inputFill.withAlpha ((0.12f + 0.1f * shown.memory) * a));
        g.fillPath (inputFillPath);
        buildSpectrumPath (fillPath, shown.outputSpectrum, r, 0.08f, true);
        g.setColour (spectrumAccent.withAlpha ((0.16f + 0.08f * shown.diffuse + 0.22f * shown.bloom) * a));
        g.fillPath (fillPath);
        buildSpectrumPath (inputLinePath, shown.inputSpectrum, r, 0.0f, false);
        g.setColour (juce::Colours::white.withAlpha (0.38f * a));
        g.strokePath (inputLinePath, juce::PathStrokeType (1.15f));
        buildSpectrumPath (linePath, shown.outputSpectrum, r, 0.0f, false);
        g.setColour (traceLine.withAlpha ((0.86f + 0.08f * shown.bloom) * a));
        g.strokePath (linePath, juce::PathStrokeType (1.55f));

        // The warp contour rises across the band: steeply for a negative warp, late for a
        // positive one; left of the band it lies on the base, right of it at the top.
        const auto yBase = y + h - 5.0f, yTop = y + 6.0f;
        // Warp -1, 0 and 1 give exponents 0.55, 1.1 and 1.65, so halfway through the band the
        // contour has risen by about 0.68, 0.47 and 0.32 of its height.
        const auto ew = 0.55f + 0.55f * (shown.warp + 1.0f);
        const auto tm = juce::jmax (t, 0.001f);
        const auto last = (float) (PrismSpectrumDisplayState::numBands - 1);
        contourPath.clear();

        for (int i = 0; i < PrismSpectrumDisplayState::numBands; ++i)
        {
            const auto u = juce::jlimit (0.0f, 1.0f, ((float) i / last - band.lo) / tm);
            // px comes from the limited u, so points outside the band gather on its nearer edge
            // and the drawn curve stays within the band.
            const auto px = x + w * juce::jlimit (0.0f, 1.0f, band.lo + t * u);
            const auto py = yBase + (yTop - yBase) * std::pow (u, ew);
            i == 0 ? contourPath.startNewSubPath (px, py) : contourPath.lineTo (px, py);
        }

        g.setColour (markerColour.withAlpha ((0.22f + 0.16f * std::abs (shown.warp)) * a));
        g.strokePath (contourPath, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

        const auto barH = juce::jmin (h, 7.0f);
        // h shrinks here, after the curves were built on the full r, so that the focus marker
        // below ends above the split bar. The compact view skips this and its marker runs down the
        // full height.
        h -= barH;
        const auto barCentreY = y + h + barH * 0.5f;
        g.setGradientFill ({ spectrumAccent.withAlpha ((0.08f + 0.25f * shown.split) * a), x, barCentreY, juce::Colours::transparentBlack,
                             x + w * 0.5f, barCentreY, true });
        g.fillRoundedRectangle ({ x, y + h + 1.0f, w, juce::jmax (barH - 2.0f, 0.0f) }, 3.0f);
    }

    if (h - 4.0f > 0.0f)
    {
        g.setColour (markerColour.withAlpha ((0.42f + 0.2f * pulse) * a));
        g.fillRect ((float) juce::roundToInt (x + w * band.position), y + 2.0f, 1.0f, h - 4.0f);
    }
}

void PrismSpectralVisualizer::drawLanes (juce::Graphics& g, juce::Rectangle<float> r, float a) const
{
    if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
        return;

    const auto c = paletteOf (*this, a);
    // Warp's brightness goes by its size, so -0.8 and 0.8 look alike while the text keeps the
    // sign.
    const struct
    {
        const char* caption;
        float shownValue, weight;
    } cells[] { { "Warp ", shown.warp, std::abs (shown.warp) },
                { "Mem ", shown.memory, shown.memory },
                { "Diff ", shown.diffuse, shown.diffuse },
                { "Split ", shown.split, shown.split } };

    const auto drawLaneCell = [&] (juce::Rectangle<float> cell, const juce::String& caption, float v) {
        g.setColour (c.accent.withAlpha ((0.1f + 0.08f * v) * a));
        g.fillRoundedRectangle (cell, 4.0f);
        g.setColour (c.accent.withAlpha ((0.22f + 0.12f * v) * a));
        g.drawRoundedRectangle (cell, 4.0f, 0.9f);
        g.setColour (c.text.withAlpha ((0.7f + 0.18f * v) * a));
        g.drawText (caption, cell, juce::Justification::centred, true);
    };

    g.setFont (laneFont);
    const auto cw = r.getWidth() / 4.0f;
    auto cx = r.getX();

    for (size_t i = 0; i < std::size (cells); ++i)
    {
        const auto remaining = r.getRight() - cx;
        // The last cell takes all that remains, so rounding in cw leaves no sliver at the right.
        // With r 200 wide a cell is 50, drawn 46 wide with a gap of 4 between neighbours.
        const auto width = i + 1 < std::size (cells) ? juce::jmin (remaining, cw) : remaining;
        drawLaneCell ({ cx + 2.0f, r.getY(), juce::jmax (width - 4.0f, 0.0f), r.getHeight() },
                      cells[i].caption + formatLaneValue (cells[i].shownValue), cells[i].weight);
        cx += width;
    }
}

void PrismSpectralVisualizer::drawBypassOverlay (juce::Graphics& g, juce::Rectangle<float> r) const
{
    // Full strength here, because the veil lies over a picture that is already dimmed. The casts
    // below pick the overload that takes alpha as 0 to 255, so 0x40 is about 0.25 and 0x8c about
    // 0.55.
    const auto c = paletteOf (*this, 1.0f);
    g.setColour (c.veil.withAlpha ((juce::uint8) 0x40));
    g.fillRoundedRectangle (r, 8.0f);
    g.setColour (c.veilText.withAlpha ((juce::uint8) 0x8c));
    g.setFont (veilFont);
    g.drawText ("BYPASSED", r, juce::Justification::centred, true);
}
} // namespace Rorizoroz
