/*
 * Turns the module's settings and its latest output block into an animated card of readouts around
 * a stereo-field stage. Records and blocks only set targets; the timer's tick then eases the shown
 * values towards them and asks for a repaint while something moves. Painting reads the eased
 * values, never the targets, so numbers, mode word and bars move together. Plates and background
 * go into a cached picture made by drawCard, and the texts and bars are drawn over it on each
 * paint. Three places list the twelve values by position and must agree with the Field enum: the
 * rules table, withFiniteFields and setVisualState.
 */
#include "ParallaxFieldVisualizer.h"

#include "FX/Modules/Parallax.h"
#include "FxVisualizerRoles.h"
#include "ParallaxFieldDrawing.h"
#include "Platform/MessageThread.h"
#include "UI/Foundation/EditorActivity.h"
#include "RorizorozFXModuleBase.h"
#include "UI/Foundation/ChromePainters.h"

#include <cmath>
#include "UI/Foundation/ScreenVisibility.h"

namespace Rorizoroz
{
namespace
{
using Field = ParallaxFieldVisualizer::Field;

// One row per Field value. The k is the share of the remaining distance covered in one tick, so it
// must stay between 0 and 1 for the easing to approach its target without overshooting.
struct FieldRule
{
    float low, high, k, floor;
};

// In Field order: the clamp of the target, the easing coefficient per tick and the floor of a
// non-finite field (a setting's default as the module maps it, 0 for what is measured).
constexpr std::array<FieldRule, ParallaxFieldVisualizer::numFields> fieldRules { {
    { 0.0f, 1.0f, 0.17f, (1.2f - 0.5f) / 1.5f },  // width 1.2
    { 0.0f, 1.0f, 0.17f, 0.24f },                 // depth
    { 0.0f, 1.0f, 0.17f, 0.22f },                 // bloom
    { 0.0f, 1.0f, 0.17f, 0.72f },                 // centre lock
    { -1.0f, 1.0f, 0.17f, 0.0f },                 // correlation
    { 0.0f, 1.0f, 0.17f, 0.0f },                  // mid share
    { 0.0f, 1.0f, 0.17f, 0.0f },                  // side share
    { 0.0f, 1.0f, 0.1275f, (140.0f - 60.0f) / 240.0f }, // anchor 140 Hz
    { 0.0f, 1.0f, 0.119f, 6.0f / 25.0f },         // precedence 6 ms
    { -1.0f, 1.0f, 0.17f, 0.0f },                 // skew
    { 0.0f, 1.0f, 0.17f, 0.18f },                 // air
    { 0.0f, 1.0f, 0.17f, 0.0f },                  // mix
} };

// Easing by a fraction only creeps closer to its target, so this distance counts as arrived and
// lets the repaints stop. A full step of 1 at k = 0.17 shrinks as 0.83 to the power n and gets
// below it after 50 ticks, about 0.8 s.
constexpr float settledDistance = 1.0e-4f;
constexpr float bypassDim = 0.38f;

// The targets are stored as they came in, so whoever compares or eases must go through here. A
// width target of 1.5 is read as 1.
float clampTarget (Field field, float v) noexcept
{
    const auto& rule = fieldRules[(size_t) field];
    return juce::jlimit (rule.low, rule.high, v);
}
} // namespace

//==============================================================================
float computeFieldEnergy (const juce::AudioBuffer<float>& block)
{
    const auto n = block.getNumSamples();

    if (block.getNumChannels() < 1 || n < 1)
        return 0.0f;

    // A one-channel block reads channel 0 twice, so its side is 0 and its mid is the sample
    // itself.
    const auto* left = block.getReadPointer (0);
    const auto* right = block.getReadPointer (block.getNumChannels() > 1 ? 1 : 0);
    double sum = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const auto mid = ((double) left[i] + right[i]) * 0.5;
        const auto side = ((double) left[i] - right[i]) * 0.5;
        // The sum of both squares equals (left² + right²) / 2, so swapping the channels or
        // inverting one of them leaves the energy the same.
        sum += side * side + mid * mid;
    }

    // A steady 0.5 in both channels gives mid 0.5 and side 0, a root of 0.5 and an energy of
    // 0.875. Above a root of about 0.57 the result is held at 1.
    return juce::jlimit (0.0f, 1.0f, (float) (std::sqrt (sum / n) * 1.75));
}

juce::String formatWholePercent (float value)
{
    // Clamping comes before the rounding, so a value of 1.2 reads "100".
    return juce::String (juce::roundToInt (juce::jlimit (0.0f, 1.0f, value) * 100.0f));
}

juce::String formatFieldSkew (float skew)
{
    // The sign is chosen after rounding: 0.004 becomes 0 and reads "0", not "+0". Negative numbers
    // bring their own minus sign.
    const auto n = juce::roundToInt (juce::jlimit (-1.0f, 1.0f, skew) * 100.0f);
    return n > 0 ? "+" + juce::String (n) : juce::String (n);
}

juce::String formatFieldCorrelation (float correlation)
{
    // The check is made on the finished text because the sign survives rounding: -0.004 is a
    // negative number, yet prints as "-0.00".
    const auto text = juce::String ((double) correlation, 2);
    return text == "-0.00" ? juce::String ("0.00") : text;
}

ParallaxVisualState withFiniteFields (const ParallaxVisualState& state) noexcept
{
    auto s = state;
    // The order must be that of Field, since the index picks the fallback from fieldRules. The
    // assertion below catches a missing entry but not two that are swapped.
    float* fields[] { &s.width, &s.depth, &s.bloom, &s.centerLock, &s.correlation, &s.midShare, &s.sideShare,
                      &s.anchor, &s.precedence, &s.skew, &s.air, &s.mix };
    static_assert (std::size (fields) == ParallaxFieldVisualizer::numFields);

    for (size_t i = 0; i < std::size (fields); ++i)
        if (! std::isfinite (*fields[i]))
            *fields[i] = fieldRules[i].floor;

    return s;
}

juce::Path makeFieldFramePath (juce::Rectangle<float> area, float cut)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return {};

    // The quarter limit keeps opposite corners from meeting on a flat area: a cut of 11 on 300 x
    // 40 becomes 10. It may also take the cut below 3, as on an area 8 high, where it becomes 2.
    const auto d = cut < 3.0f ? 3.0f : juce::jmin (cut, juce::jmin (area.getWidth(), area.getHeight()) * 0.25f);
    return makeCutCornerPath (area, d);
}

//==============================================================================
ParallaxFieldVisualizer::ParallaxFieldVisualizer()
{
    // The display is only a picture: clicks on it pass to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
    isOnScreen = [this] { return isShownOnScreen (*this); };
    // The timer runs from the start, but with all targets and values at 0 the ticks find the
    // display settled and ask for no repaint until a record or block arrives.
    startTimer (tickMs);
}

ParallaxFieldVisualizer::~ParallaxFieldVisualizer()
{
    // Stopped here while the members still exist, because a tick reads and writes them.
    stopTimer();
}

void ParallaxFieldVisualizer::setExpanded (bool shouldBeExpanded)
{
    // An unchanged view costs no repaint. A changed one must ask for its own, because tick stays
    // silent once the values have settled.
    if (expanded == shouldBeExpanded)
        return;

    expanded = shouldBeExpanded;
    repaint();
}

void ParallaxFieldVisualizer::setBypassed (bool shouldBeBypassed)
{
    if (bypassed == shouldBeBypassed)
        return;

    bypassed = shouldBeBypassed;
    repaint();
}

void ParallaxFieldVisualizer::pushAudioSnapshot (const juce::AudioBuffer<float>& block)
{
    // This must come before the energy is taken: a NaN target would make the eased energy NaN, and
    // no later block could bring it back, since each step adds to the old value.
    if (! hasOnlyFiniteSamples (block))
        return;

    audioSnapshot.makeCopyOf (block, true);
    energyTarget = computeFieldEnergy (audioSnapshot);
    liveTicksLeft = liveTicks;
    // The new block is shown without waiting for the next tick. This repaint is not counted in
    // repaintsAsked, which counts those of tick alone.
    repaint();
}

void ParallaxFieldVisualizer::setVisualState (const ParallaxVisualState& state)
{
    const auto s = withFiniteFields (state);
    // Listed in Field order. Only non-finite values have been replaced at this point, so getTarget
    // can return a number outside the field's range; clampTarget holds it in range when it is
    // used. No repaint is asked for here, as the live ticks set below do that.
    targets = { s.width, s.depth, s.bloom, s.centerLock, s.correlation, s.midShare, s.sideShare, s.anchor, s.precedence, s.skew, s.air, s.mix };
    liveTicksLeft = liveTicks;
}

juce::String ParallaxFieldVisualizer::getFieldModeName() const
{
    // The first match wins, so the order of the tests is part of the rule. Width 0.8 with depth
    // 0.6 is IMMERSIVE, with depth 0.5 it is WIDE, and width 0.7 with depth 0.7 is WIDE too
    // because that test precedes DEEP. The eased values are used, so the word can change on the
    // way to a target.
    if (value (centerLock) > 0.72f && value (width) < 0.48f)
        return "FOCUSED";

    if (value (width) > 0.78f && value (depth) > 0.56f)
        return "IMMERSIVE";

    if (value (width) > 0.68f)
        return "WIDE";

    if (value (depth) > 0.68f)
        return "DEEP";

    if (value (air) > 0.6f)
        return "AIRLIT";

    return "BALANCED";
}

void ParallaxFieldVisualizer::snapToTargets()
{
    // Takes the clamped targets, the same ones isSettled compares with, so the display counts as
    // settled straight afterwards. The pulse and the remaining live ticks are left as they are.
    for (size_t i = 0; i < smoothed.size(); ++i)
        smoothed[i] = clampTarget ((Field) i, targets[i]);

    energy = energyTarget;
    repaint();
}

bool ParallaxFieldVisualizer::isSettled() const noexcept
{
    for (size_t i = 0; i < smoothed.size(); ++i)
        if (std::abs (clampTarget ((Field) i, targets[i]) - smoothed[i]) > settledDistance)
            return false;

    return std::abs (energyTarget - energy) <= settledDistance;
}

void ParallaxFieldVisualizer::tick()
{
    // An empty isOnScreen counts as visible. While hidden, the values, the pulse and the live
    // count all stand still, so the easing carries on from the same place when the display is seen
    // again.
    if (isOnScreen != nullptr && ! isOnScreen())
    {
        EditorActivity::restWhileHidden (*this, *this, hiddenTickMs);
        return;
    }

    // Asked for on each visible tick, because the hidden path above hands over the slower interval
    // of 250 ms.
    orvane::platform::keepTimerEvery (*this, tickMs);

    // Read before the count goes down, so one record or block gives exactly eight live ticks,
    // about 128 ms. After them a value still on its way keeps the ticks working, but the pulse
    // stands still.
    const auto live = liveTicksLeft > 0;

    if (! live && isSettled())
        return;

    // Held at 0 because the easing often goes on after the live ticks have run out.
    liveTicksLeft = juce::jmax (0, liveTicksLeft - 1);

    // The field breathes while it is fed; a still field holds its breath.
    if (live)
    {
        // One breath takes 1 / 0.0065, about 154 live ticks or 2.5 s. The wrap at 1 is a whole
        // turn of the sine, so it causes no jump, and the next line maps the sine to 0..1.
        pulsePhase = std::fmod (pulsePhase + 0.0065f, 1.0f);
        pulse = std::sin (pulsePhase * juce::MathConstants<float>::twoPi) * 0.5f + 0.5f;
    }

    for (size_t i = 0; i < smoothed.size(); ++i)
        smoothed[i] += (clampTarget ((Field) i, targets[i]) - smoothed[i]) * fieldRules[i].k;

    // The energy has its own coefficient because it is not one of the twelve fields. Its target is
    // already held within 0..1 by computeFieldEnergy.
    energy += (energyTarget - energy) * 0.14f;

    ++repaintsAsked;
    repaint();
}

//==============================================================================
ParallaxFieldVisualizer::FieldColours ParallaxFieldVisualizer::makeFieldColours() const
{
    // A light scheme gives all the colours through its roles; a dark one uses the fixed set at the
    // end, so changes to the dark scheme's own colours do not reach these fields.
    const auto& scheme = getComponentSkinColourScheme (this);
    FieldColours c;
    c.light = scheme.isLightScheme();
    c.dim = bypassed ? bypassDim : 1.0f;

    if (c.light)
    {
        c.fieldBase = FxVisualizerRoles::panelShade (scheme).darker (0.1f);
        c.fieldTop = FxVisualizerRoles::background (scheme).darker (0.25f);
        // The cast picks the 0..255 form of withAlpha instead of the 0..1 one; 189 is about 0.74.
        c.fieldFrame = FxVisualizerRoles::frame (scheme).withAlpha ((juce::uint8) 189);
        c.fieldAccent = FxVisualizerRoles::primary (scheme);
        c.fieldAccentAlt = FxVisualizerRoles::secondary (scheme);
        c.fieldHighlight = fielddraw::schemeAccent (scheme).interpolatedWith (FxVisualizerRoles::secondary (scheme), 0.32f);
        c.fieldText = FxVisualizerRoles::label (scheme);
        c.stageFill = FxVisualizerRoles::panel (scheme);
        c.stageShade = FxVisualizerRoles::panelShade (scheme);
        return c;
    }

    c.fieldBase = juce::Colour (0xff02060b);
    c.fieldTop = juce::Colour (0xff081119);
    c.fieldFrame = juce::Colour (0xff182a38);
    c.fieldAccent = juce::Colour (0xff59c5ff);
    c.fieldAccentAlt = juce::Colour (0xffa7f2ff);
    c.fieldHighlight = juce::Colour (0xffb8c6ff);
    c.fieldText = juce::Colour (0xffeef8ff);
    c.stageFill = juce::Colour (0xff0a1520);
    c.stageShade = juce::Colour (0xff040a10);
    return c;
}

ParallaxFieldVisualizer::Layout ParallaxFieldVisualizer::computeLayout() const noexcept
{
    // One pixel less than the component and offset by half a pixel, so a one-pixel outline centred
    // on the edge fills whole pixels and is not cut off.
    const auto W = (float) juce::jmax (0, getWidth() - 1), H = (float) juce::jmax (0, getHeight() - 1);
    const auto m = expanded ? 11.0f : 8.0f;
    const auto x0 = 0.5f + m, y0 = 0.5f + m;
    const auto w0 = juce::jmax (0.0f, W - 2.0f * m), h0 = juce::jmax (0.0f, H - 2.0f * m);
    // Header, gap and footer take their heights first and the stage gets what remains, so the four
    // add up to h0 and none is negative. Expanded at 300 x 160, h0 is 137: header 20, gap 5,
    // footer 32, stage 80. In a low component the stage shrinks to 0 first.
    const auto hh = juce::jmin (h0, expanded ? 20.0f : 10.0f);
    auto rest = h0 - hh;
    const auto gap = juce::jmin (rest, expanded ? 5.0f : 2.0f);
    rest -= gap;
    // The compact view keeps a strip of 14 free here as well, although paint draws the footer only
    // when expanded.
    const auto fh = juce::jmin (rest, expanded ? 32.0f : 14.0f);
    const auto sh = rest - fh;

    return { { 0.5f, 0.5f, W, H },
             { x0, y0, w0, hh },
             { x0, y0 + hh + gap, w0, sh },
             { x0, y0 + hh + gap + sh, w0, fh } };
}

void ParallaxFieldVisualizer::paint (juce::Graphics& g)
{
    const auto layout = computeLayout();

    if (layout.field.getWidth() <= 0.0f || layout.field.getHeight() <= 0.0f)
        return;

    const auto colours = makeFieldColours();
    const auto& scheme = getComponentSkinColourScheme (this);

    // The card, the stage's frame under its glow and the readouts' plates never move with the
    // values: one picture.
    CachedLayerImage::Key key;
    // Whatever drawCard reads must be part of this key, or the cached picture stays stale after a
    // change. Bypassing alters the dim factor and so renders the card afresh. The twelve values
    // must stay out, or the card would be rendered anew while they ease.
    key.add (expanded).add (colours.light).add (colours.dim).add (colours.fieldBase).add (colours.fieldTop)
        .add (colours.fieldFrame).add (colours.fieldAccent).add (colours.stageFill).add (colours.stageShade)
        .add (FxVisualizerRoles::shadow (scheme)).add (fielddraw::hairline (scheme))
        // and the plates of the chips and tiles
        .add (FxVisualizerRoles::panel (scheme)).add (FxVisualizerRoles::panelShade (scheme)).add (fielddraw::schemeAccent (scheme))
        .add (scheme.panel.surfaceRaised).add (scheme.panel.surface).add (scheme.panel.surfaceSunken);
    card.draw (g, getWidth(), getHeight(), key.get(), [&] (juce::Graphics& layer) { drawCard (layer, layout, colours); });
    drawHeader (g, layout.header, colours, ReadoutPart::contents);
    drawStageLive (g, layout.stage, colours);

    if (expanded)
        drawFieldFooter (g, layout.footer, colours, ReadoutPart::contents);

    // Drawn last, so that the veil darkens the live contents as well as the cached card.
    if (bypassed)
        drawBypassVeil (g, layout.field, colours);
}

void ParallaxFieldVisualizer::drawCard (juce::Graphics& g, const Layout& layout, const FieldColours& colours) const
{
    // The background comes first because its fills cover nearly the whole field.
    drawFieldBackground (g, layout.field, colours);
    drawStageBase (g, layout.stage, colours);
    // The chips' and tiles' plates do not move with the values (nothing drawn after the card
    // reaches under them, so they may come first).
    drawHeader (g, layout.header, colours, ReadoutPart::plates);

    if (expanded)
        drawFieldFooter (g, layout.footer, colours, ReadoutPart::plates);
}

void ParallaxFieldVisualizer::drawHeader (juce::Graphics& g, juce::Rectangle<float> area, const FieldColours& colours, ReadoutPart part) const
{
    if (expanded)
        drawExpandedHeader (g, area, colours, part);
    else
        drawCompactHeader (g, area, colours, part);
}

void ParallaxFieldVisualizer::drawFieldBackground (juce::Graphics& g, juce::Rectangle<float> a, const FieldColours& c) const
{
    using namespace fielddraw;
    const auto& scheme = getComponentSkinColourScheme (this);
    const auto x = a.getX(), y = a.getY(), w = a.getWidth(), h = a.getHeight();
    const auto outer = makeFieldFramePath (a, expanded ? 11.0f : 8.0f);
    const juce::Rectangle<float> in (x + 2.0f, y + 2.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f));
    const auto inner = makeFieldFramePath (in, expanded ? 9.0f : 6.5f);

    // The shadow goes under the fills, so only the part outside the outer shape remains visible.
    juce::DropShadow (c.light ? FxVisualizerRoles::shadow (scheme).withAlpha (0.28f) : juce::Colours::black.withAlpha (0.56f), 12, { 0, 4 })
        .drawForPath (g, outer);

    g.setGradientFill (linear (c.fieldTop, x, y, c.fieldBase, x + w, y + h));
    g.fillPath (outer);

    g.setGradientFill (c.light ? linear (c.fieldTop.withAlpha ((juce::uint8) 245), in.getX(), in.getY(), c.fieldBase.withAlpha ((juce::uint8) 251),
                                         in.getRight(), in.getBottom())
                               : linear (juce::Colour (0xfa081219), in.getX(), in.getY(), juce::Colour (0xfe04080e), in.getRight(), in.getBottom()));
    g.fillPath (inner);

    const juce::Rectangle<float> sheen (in.getX() + 10.0f, in.getY() + 8.0f, juce::jmax (0.0f, in.getWidth() - 20.0f),
                                        juce::jmin (juce::jmax (0.0f, in.getHeight() - 16.0f), expanded ? 26.0f : 18.0f));
    fillTopSheen (g, sheen, 8.0f, c.dim * 0.055f);

    const auto hi = juce::jmax (0.0f, in.getHeight() - 20.0f);
    // The glow rests 10 pixels above the inner bottom edge. With an inner height of 155, hi is 135
    // and an expanded glow of 30 runs from 115 to 145.
    const auto glowH = juce::jmin (hi, expanded ? 30.0f : 18.0f);
    drawEllipseGlow (g, { in.getX() + 14.0f, in.getY() + 10.0f + hi - glowH, juce::jmax (0.0f, in.getWidth() - 28.0f), glowH },
                     c.fieldAccent.withAlpha (c.dim * 0.05f), 3);

    // withAlpha replaces the alpha the frame colour came with rather than scaling it. Both
    // outlines follow the fills, which would otherwise cover their inner halves.
    g.setColour (c.fieldFrame.withAlpha (c.light ? 0.74f : 0.9f));
    g.strokePath (inner, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (c.light ? hairline (scheme).withAlpha (c.dim * 0.34f) : juce::Colours::white.withAlpha (c.dim * 0.05f));
    g.strokePath (outer, juce::PathStrokeType (1.0f));
}

//==============================================================================
void ParallaxFieldVisualizer::drawReadoutChip (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour base, juce::Colour text,
                                               const juce::String& label, float alpha, ReadoutPart part) const
{
    using namespace fielddraw;

    // The headers rely on this check: in a narrow card they pass chips of width 0, which are
    // skipped here.
    if (a.getWidth() <= 0.0f || a.getHeight() <= 0.0f)
        return;

    const auto& scheme = getComponentSkinColourScheme (this);
    const auto light = scheme.isLightScheme();
    const auto x = a.getX(), y = a.getY(), w = a.getWidth(), h = a.getHeight();
    // On a light scheme base and text are ignored and the scheme's roles are used, which is why
    // the light compact header can pass empty colours for both.
    const auto fillStart = light ? FxVisualizerRoles::panel (scheme).withAlpha (alpha * 0.94f) : base.withAlpha (alpha * 0.68f);
    const auto fillEnd = light ? FxVisualizerRoles::panelShade (scheme).withAlpha (alpha * 0.98f) : juce::Colour (0xff060e15).withAlpha (alpha * 0.86f);
    const auto ink = light ? FxVisualizerRoles::label (scheme).withAlpha (alpha * 0.98f) : text.withAlpha (alpha * 0.96f);
    const auto outline = light ? schemeAccent (scheme).withAlpha (alpha * 0.48f) : juce::Colours::white.withAlpha (alpha * 0.06f);

    // The plates pass must not depend on the label, since its result is cached while the text
    // changes. The callers still build the label for both passes.
    if (part == ReadoutPart::plates)
    {
        g.setGradientFill (linear (fillStart, x, y, fillEnd, x + w, y + h));
        g.fillRoundedRectangle (a, h * 0.45f);
        fillTopSheen (g, { x + 1.0f, y + 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmin (juce::jmax (0.0f, h - 2.0f), h * 0.46f) }, h * 0.38f,
                      alpha * (light ? 0.075f : 0.11f));
        g.setColour (outline);
        g.drawRoundedRectangle (a, h * 0.45f, 1.0f);
        return;
    }

    g.setColour (ink);
    drawFieldText (g, label, { x + 8.0f, y, juce::jmax (0.0f, w - 16.0f), juce::jmax (0.0f, h) }, expanded ? 9.0f : 7.6f,
                   juce::Justification::centred);
}

void ParallaxFieldVisualizer::drawExpandedHeader (juce::Graphics& g, juce::Rectangle<float> area, const FieldColours& c, ReadoutPart part) const
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (w <= 0.0f || h <= 0.0f)
        return;

    // The lock chip has first claim on the width, then the right-hand pair, and the mode chip gets
    // the rest less 10 on either side. At 400 wide that is 116, 132 for the mode and two of 66; at
    // 200 the mode chip has no room and the last one shrinks to 18.
    const auto a = juce::jmin (w, 116.0f), rest = w - a, b = juce::jmin (rest, 132.0f), b1 = juce::jmin (b, 66.0f), b2 = b - b1;
    const auto chipH = juce::jmax (0.0f, h - 2.0f), top = y + 1.0f;

    drawReadoutChip (g, { x, top, a, chipH }, juce::Colour (0xff0b1722), c.fieldText, "CENTER " + formatWholePercent (value (centerLock)) + "%", c.dim, part);
    drawReadoutChip (g, { x + a + 10.0f, top, juce::jmax (0.0f, rest - b - 20.0f), chipH }, juce::Colour (0xff0a141f), c.fieldAccent,
                     getFieldModeName(), c.dim, part);
    // The label holds bytes above 127, so it has to go through fromUTF8; juce::String's plain
    // constructor expects ASCII.
    drawReadoutChip (g, { x + a + rest - b, top, b1, chipH }, juce::Colour (0xff0b1622), c.fieldAccentAlt,
                     juce::String::fromUTF8 ("\xcf\x81 ") + formatFieldCorrelation (value (correlation)), c.dim, part);
    drawReadoutChip (g, { x + a + rest - b + b1, top, juce::jmax (0.0f, b2), chipH }, juce::Colour (0xff0d1925), c.fieldAccent,
                     formatWholePercent (value (mix)) + "% MIX", c.dim, part);
}

void ParallaxFieldVisualizer::drawCompactHeader (juce::Graphics& g, juce::Rectangle<float> area, const FieldColours& c, ReadoutPart part) const
{
    using namespace fielddraw;
    const auto y = area.getY(), h = area.getHeight();

    if (area.getWidth() <= 0.0f || h <= 0.0f)
        return;

    const auto x = area.getX() + 2.0f, w = juce::jmax (0.0f, area.getWidth() - 4.0f);
    const auto centre = "CENTER " + formatWholePercent (value (centerLock)) + "%";
    const auto mixText = "MIX " + formatWholePercent (value (mix)) + "%";

    if (c.light)
    {
        // The outer columns are fixed at up to 70 and the mode chip takes the middle. With w at
        // 279 the middle column is 139, and its chip 131 after a margin of 4 on each side.
        const auto c1 = juce::jmin (w, 70.0f), rest = w - c1, c3 = juce::jmin (rest, 70.0f);
        drawReadoutChip (g, { x + 1.0f, y, juce::jmax (0.0f, c1 - 2.0f), h }, {}, {}, centre, c.dim, part);
        drawReadoutChip (g, { x + c1 + 4.0f, y, juce::jmax (0.0f, rest - c3 - 8.0f), h }, {}, {}, getFieldModeName(), c.dim, part);
        drawReadoutChip (g, { x + c1 + rest - c3 + 1.0f, y, juce::jmax (0.0f, c3 - 2.0f), h }, {}, {}, mixText, c.dim, part);
        return;
    }

    // The dark header's pill follows the mix: all of it is drawn with the contents.
    if (part == ReadoutPart::plates)
        return;

    if (w > 0.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (c.dim * 0.045f));
        // Rounded to a whole pixel so that the one-pixel line stays sharp when the header starts
        // at a fractional height.
        g.fillRect (x, (float) juce::roundToInt (y + h - 1.0f), w, 1.0f);
    }

    const auto c1 = juce::jmin (w, 68.0f), rest = w - c1, c3 = juce::jmin (rest, 68.0f);
    g.setColour (c.fieldText.withAlpha (c.dim * 0.62f));
    drawFieldText (g, centre, { x, y, c1, h }, 7.2f, juce::Justification::centredLeft);
    g.setColour (c.fieldAccent.withAlpha (c.dim * 0.72f));
    drawFieldText (g, getFieldModeName(), { x + c1, y, rest - c3, h }, 7.2f, juce::Justification::centred);

    const juce::Rectangle<float> pill (x + c1 + rest - c3 + 2.0f, y, juce::jmax (0.0f, c3 - 4.0f), h);
    // The fill's alpha runs from 0.24 at no mix to 0.58 at full mix, and the outline's below from
    // 0.58 to 0.88, both scaled by the dim factor. This is what keeps the pill out of the cached
    // plates.
    g.setGradientFill (linear (c.fieldAccent.withAlpha ((value (mix) * 0.34f + 0.24f) * c.dim), pill.getX(), pill.getY(),
                               juce::Colour (0xff08121a).withAlpha (c.dim * 0.86f), pill.getRight(), pill.getBottom()));
    g.fillRoundedRectangle (pill, h * 0.42f);
    g.setColour (c.fieldAccentAlt.withAlpha ((value (mix) * 0.3f + 0.58f) * c.dim));
    g.drawRoundedRectangle (pill, h * 0.42f, 1.0f);
    g.setColour (c.fieldText.withAlpha (c.dim * 0.96f));
    drawFieldText (g, mixText, pill, 7.2f, juce::Justification::centred);
}

void ParallaxFieldVisualizer::drawFieldFooter (juce::Graphics& g, juce::Rectangle<float> area, const FieldColours& c, ReadoutPart part) const
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    // Four equal tiles with three gaps of 6: a width of 277 gives tiles of 64.75. Below 18 this
    // turns negative, and the limit in the loop makes it 0.
    const auto tw = (area.getWidth() - 3.0f * 6.0f) / 4.0f;
    auto left = area.getWidth(), x = area.getX();

    struct Tile
    {
        const char* label;
        juce::String text;
        float value;
        juce::Colour colour;
        bool bipolar;
    };

    // Text and bar take the same eased value, so they agree at each moment. The last entry marks
    // the fields that run from -1 to 1, whose bars grow from the middle.
    const Tile tiles[] { { "WIDTH", formatWholePercent (value (width)) + "%", value (width), c.fieldAccentAlt, false },
                         { "DEPTH", formatWholePercent (value (depth)) + "%", value (depth), c.fieldHighlight, false },
                         { "SKEW", formatFieldSkew (value (skew)), value (skew), c.fieldAccent, true },
                         { "CORR", formatFieldCorrelation (value (correlation)), value (correlation), c.fieldAccentAlt, true } };

    for (size_t i = 0; i < 4; ++i)
    {
        // The upper limit is kept at 0 or more because rounding may leave a tiny negative
        // remainder, and jlimit needs its lower bound not to exceed the upper.
        const auto tileW = juce::jlimit (0.0f, juce::jmax (0.0f, left), tw);
        drawReadoutTile (g, { x, area.getY(), tileW, area.getHeight() }, tiles[i].label, tiles[i].text, tiles[i].value, tiles[i].colour,
                         c.dim, tiles[i].bipolar, part);
        x += tileW;
        left -= tileW;

        if (i < 3)
        {
            const auto gap = juce::jlimit (0.0f, juce::jmax (0.0f, left), 6.0f);
            x += gap;
            left -= gap;
        }
    }
}

void ParallaxFieldVisualizer::drawReadoutTile (juce::Graphics& g, juce::Rectangle<float> a, const juce::String& label,
                                               const juce::String& valueText, float v, juce::Colour colour, float dim, bool bipolar,
                                               ReadoutPart part) const
{
    using namespace fielddraw;

    if (a.getWidth() <= 0.0f || a.getHeight() <= 0.0f)
        return;

    const auto& scheme = getComponentSkinColourScheme (this);
    const auto light = scheme.isLightScheme();
    const auto x = a.getX(), y = a.getY(), w = a.getWidth(), h = a.getHeight();

    const auto xi = x + 7.0f, yi = y + 4.0f, wi = juce::jmax (0.0f, w - 14.0f), hi = juce::jmax (0.0f, h - 8.0f);
    // The text row takes 45 percent of the inner height and the bar sits at the bottom, at most 6
    // high. In a tile 32 high the text spans 4 to 14.8 and the bar 22 to 28, so they do not touch.
    const auto th = hi * 0.45f, bh = juce::jmin (hi - th, 6.0f), by = yi + hi - bh;
    const auto lw = juce::jmin (wi, w * 0.5f);

    // The plate: its fill, the bar's track and the outline (the texts and the bar lie apart
    // from the track and the outline, so the plate may be drawn before them).
    if (part == ReadoutPart::plates)
    {
        g.setGradientFill (light ? linear (scheme.panel.surfaceRaised.withAlpha ((juce::uint8) 230), x, y,
                                           scheme.panel.surface.withAlpha ((juce::uint8) 240), x + w, y + h)
                                 : linear (juce::Colour (0xe009131c), x, y, juce::Colour (0xf0050911), x + w, y + h));
        g.fillRoundedRectangle (a, 5.0f);
        g.setColour (light ? scheme.panel.surfaceSunken.withAlpha (dim * 0.3f) : juce::Colours::white.withAlpha (dim * 0.05f));
        g.fillRoundedRectangle ({ xi, by, wi, bh }, 3.0f);
        g.setColour (light ? hairline (scheme).withAlpha (dim * 0.38f) : juce::Colours::white.withAlpha (dim * 0.05f));
        g.drawRoundedRectangle (a, 5.0f, 1.0f);
        return;
    }

    g.setColour (light ? scheme.panel.textSecondary.withAlpha (dim * 0.78f) : juce::Colours::white.withAlpha (dim * 0.58f));
    drawFieldText (g, label, { xi, yi, lw, th }, 8.2f, juce::Justification::centredLeft);
    // On the light tiles the pale accents would not read: the value is drawn a shade darker.
    g.setColour ((light ? colour.darker (0.6f) : colour).withAlpha (dim * 0.94f));
    drawFieldText (g, valueText, { xi + lw, yi, wi - lw, th }, 8.2f, juce::Justification::centredRight);

    g.setColour (colour.withAlpha (dim * 0.86f));

    if (! bipolar)
    {
        g.fillRoundedRectangle ({ xi, by, juce::jmax (0.0f, juce::jlimit (0.0f, 1.0f, v) * wi), bh }, 3.0f);
    }
    else
    {
        // The bar starts at the centre and covers the value's share of one half: -0.4 gives u =
        // 0.3 and a bar reaching 40 percent of the left half, 0.25 one reaching 25 percent of the
        // right half. At 0 it has no width and only the centre line shows.
        const auto centre = xi + wi / 2.0f, u = juce::jlimit (-1.0f, 1.0f, v) * 0.5f + 0.5f;
        const auto from = u < 0.5f ? centre - 2.0f * (0.5f - u) * (centre - xi) : centre;
        const auto to = u < 0.5f ? centre : centre + 2.0f * (u - 0.5f) * (xi + wi - centre);
        g.fillRoundedRectangle ({ from, by, to - from, bh }, 3.0f);
        // The centre line is drawn after the bar, so the zero point stays visible at the bar's
        // end.
        g.setColour (light ? hairline (scheme).withAlpha (dim * 0.26f) : juce::Colours::white.withAlpha (dim * 0.09f));
        g.drawLine (centre, by, centre, by + bh, 1.0f);
    }
}

void ParallaxFieldVisualizer::drawBypassVeil (juce::Graphics& g, juce::Rectangle<float> a, const FieldColours& c) const
{
    using namespace fielddraw;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 46));
    g.fillRoundedRectangle (a, 10.0f);

    // The badge has a fixed size of 86 x 18 and is only centred, not fitted: a field 299 wide puts
    // it from 107 to 193.
    const juce::Rectangle<float> badge (a.getX() + a.getWidth() / 2.0f - 43.0f, a.getY() + 9.0f, 86.0f, 18.0f);
    g.setGradientFill (linear (juce::Colour (0xe00c1520), badge.getX(), badge.getY(), juce::Colour (0xf5070d14), badge.getRight(), badge.getBottom()));
    g.fillRoundedRectangle (badge, 9.0f);
    // The badge's alphas are fixed and leave out the dim factor, so it stays legible while the
    // readouts fade to 0.38.
    g.setColour (c.fieldAccent.withAlpha ((juce::uint8) 56));
    g.drawRoundedRectangle (badge, 9.0f, 1.0f);
    g.setColour (c.fieldText.withAlpha ((juce::uint8) 219));
    drawFieldText (g, "BYPASSED", badge, 9.0f, juce::Justification::centred);
}
} // namespace Rorizoroz
