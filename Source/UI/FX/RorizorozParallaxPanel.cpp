/*
 * Builds, lays out, feeds and paints the Parallax card. The constructor binds nine knobs from one
 * table and starts a timer, whose ticks carry scope frames and visual state from the processor to
 * the field visualizer, or slow down when there is nothing to feed. layoutContent places the scope
 * and knobs by integer arithmetic, and paintCard repeats part of it, so the two must change
 * together. paint recolours the labels and then draws the background through a cached picture,
 * whose key has to cover whatever paintCard reads. The helpers ahead of the class code draw the
 * cut-corner scope frame and the hexagon lattice.
 */
#include "RorizorozParallaxPanel.h"

#include "FX/Modules/ModulationFxTelemetry.h"
#include "FX/Modules/Parallax.h"
#include "FxVisualizerRoles.h"
#include "ParallaxFieldDrawing.h"
#include "ParallaxFieldVisualizer.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Modulation/ModulatableKnob.h"

#include <cmath>

namespace Rorizoroz
{
namespace
{
using namespace fielddraw;

// One row per knob: spec supplies the parameter id, modulation destination and caption, and
// tooltip goes on both the knob and its caption label. Rows are looked up by index, so moving one
// without the enum would bind a knob to another knob's parameter.
struct KnobRow
{
    FxKnobSpec spec;
    const char* tooltip;
};

// In RorizorozParallaxPanel::Knob order; the captions end the display names too.
constexpr std::array<KnobRow, RorizorozParallaxPanel::numKnobs> knobRows { {
    { { "PARALLAX_WIDTH", 153, "WIDTH", nullptr }, "Stereo span of the Parallax field. Low values stay centered; higher values push energy outward." },
    { { "PARALLAX_DEPTH", 154, "DEPTH", nullptr }, "Front-to-back field depth and decorrelation density. Higher values feel larger and more immersive." },
    { { "PARALLAX_MIX", 158, "MIX", nullptr }, "Dry/wet balance for the Parallax field. Use lower values for enhancement and higher values for full transformation." },
    { { "PARALLAX_BLOOM", 155, "BLOOM", nullptr }, "How far the widened field blooms beyond the anchor. Higher values feel larger, softer, and more cinematic." },
    { { "PARALLAX_AIR", 157, "AIR", nullptr }, "Upper-band sheen on the wet field. Adds gloss, lift, and perceived openness." },
    { { "PARALLAX_SKEW", 156, "SKEW", nullptr }, "Left/right field bias. Lean the image without collapsing the dry center." },
    { { "PARALLAX_CENTER_LOCK", 239, "CENTER LOCK", nullptr }, "Preserve mono image and vocal/core material in the center." },
    { { "PARALLAX_PRECEDENCE", 240, "PRECEDENCE", nullptr }, "Micro-timing lead bias that nudges the field forward or back." },
    { { "PARALLAX_ANCHOR", 241, "ANCHOR", nullptr }, "Center frequency where the field anchors before widening blooms outward." },
} };

constexpr const char* titleTooltip = "Parallax stereo-field sculptor. Compact mode is for fast width/depth shaping; expand for bloom, air, "
                                     "skew, anchor, and image utility control.";
constexpr const char* compactScopeTooltip = "Live stereo-field scope for compact Parallax. Read width, depth, and wet balance from the "
                                            "motion of the image itself.";
constexpr const char* expandedScopeTooltip = "Live field monitor for expanded Parallax. The holographic scope visualises stereo width, "
                                             "focus, skew, correlation, and image energy in real time.";

// The scheme's roles as the card names them.
juce::Colour cardTop (const SkinColourScheme& s) { return s.fxRack.surface; }
juce::Colour cardBase (const SkinColourScheme& s) { return s.fxRack.background; }
juce::Colour cardGlow (const SkinColourScheme& s) { return s.fxRack.halo; }
juce::Colour cardAccent (const SkinColourScheme& s) { return s.fxRack.accent; }

/** The caption takes the top of the area (its height clamped to the area's), the control the rest. */
void layoutCaptionAbove (juce::Component& control, juce::Component& caption, juce::Rectangle<int> area, int captionHeight)
{
    // Both components get empty bounds here, so neither keeps a stale position from an earlier,
    // larger layout.
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
    {
        control.setBounds ({});
        caption.setBounds ({});
        return;
    }

    // The caption wins when space is short: with a 10 px high area and a caption height of 15, c
    // is 10 and the control is left with no height.
    const auto c = juce::jlimit (0, area.getHeight(), captionHeight);
    caption.setBounds (area.withHeight (c));
    control.setBounds (area.withTrimmedTop (c));
}

/** An 18 px caption on top, the control the largest square centred in what is left (inset 2). */
void layoutCaptionAboveSquare (juce::Component& control, juce::Component& caption, juce::Rectangle<int> area)
{
    // For a 40 by 60 area, c is 18, the space left after a 2 px inset on each side is a = 38 high
    // and b = 36 wide, and the square is 36 px, placed at x + 2 and y + 21.
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto c = juce::jmin (h, 18);
    caption.setBounds (x, y, w, c);
    const auto a = juce::jmax (0, h - c - 4), b = w >= 5 ? w - 4 : 0, s = juce::jmin (a, b);

    // With no room for a square at least one of a and b is 0, so the other branch gives the
    // control bounds without area instead of leaving its old ones.
    if (s > 0)
        control.setBounds (x + 2 + b / 2 - s / 2, y + c + 2 + a / 2 - s / 2, s, s);
    else
        control.setBounds (x + 2, y + c + 2, b, a);
}

// Cuts negative sizes to zero, so callers can subtract their insets freely; the path and grid
// functions then treat the result as an empty area and draw nothing.
juce::Rectangle<float> frameArea (float x, float y, float w, float h)
{
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}

// The three nested outlines of the scope frame, with the rectangles of the inner two, which the
// painters need for gradients, grid and sheen.
struct ScopeFramePaths
{
    juce::Path outer, middle, inner;
    juce::Rectangle<float> middleArea, innerArea;
};

// Outer lies 2 px outside f, middle 1 px inside and inner 4 px inside: a 200 by 100 frame gives
// 204 by 104, 198 by 98 and 192 by 92. The cut grows and shrinks with them, so e = 11 gives 12.2,
// 11 and 9.2, before makeScopeFramePath limits each one to its own area.
ScopeFramePaths makeScopeFramePaths (juce::Rectangle<float> f, float e)
{
    ScopeFramePaths p;
    const auto x = f.getX(), y = f.getY(), w = f.getWidth(), h = f.getHeight();
    p.middleArea = frameArea (x + 1.0f, y + 1.0f, w - 2.0f, h - 2.0f);
    p.innerArea = frameArea (x + 4.0f, y + 4.0f, p.middleArea.getWidth() - 6.0f, p.middleArea.getHeight() - 6.0f);
    p.outer = makeScopeFramePath (frameArea (x - 2.0f, y - 2.0f, w + 4.0f, h + 4.0f), e + 1.2f);
    p.middle = makeScopeFramePath (p.middleArea, e);
    p.inner = makeScopeFramePath (p.innerArea, juce::jmax (e - 1.8f, 4.0f));
    return p;
}

// White that fades from the given alpha at the top edge to nothing at the bottom. The fill is a
// plain rectangle, so callers clip to the inner path first to keep it out of the cut corners.
void fillSheenRect (juce::Graphics& g, juce::Rectangle<float> r, juce::uint8 alpha)
{
    g.setGradientFill (linear (juce::Colours::white.withAlpha (alpha), r.getCentreX(), r.getY(), juce::Colour (0x00ffffff), r.getCentreX(), r.getBottom()));
    g.fillRect (r);
}

// Paints from back to front: shadow, body gradient, accent tint, then grid and sheen inside the
// inner outline, and the three strokes last so that the fills don't cover them. The two alpha
// parameters are fractions from 0 to 1, unlike the byte values used elsewhere here.
void drawScopeFrameDark (juce::Graphics& g, juce::Rectangle<float> f, juce::Colour accent, float e, float edgeAlpha, float tintAlpha)
{
    if (f.getWidth() <= 0.0f || f.getHeight() <= 0.0f)
        return;

    const auto p = makeScopeFramePaths (f, e);
    const auto& m = p.middleArea;
    const auto& in = p.innerArea;

    // The cast selects the byte overload of withAlpha, where 0x57 means 87 out of 255. A bare
    // integer would be ambiguous between the byte and float overloads, so the casts throughout
    // this code have to stay.
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x57), 6, { 0, 3 }).drawForPath (g, p.outer);
    g.setGradientFill (linear (juce::Colour (0xf50a1017), m.getX(), m.getY(), juce::Colour (0xf705080d), m.getRight(), m.getBottom()));
    g.fillPath (p.middle);
    g.setColour (accent.withAlpha (tintAlpha));
    g.fillPath (p.middle);

    {
        // The saved state ends with this block and takes the clip with it; otherwise the middle
        // and outer strokes below would be cut away by the inner outline.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (p.inner);
        // The grid area sits 2 px inside the inner rectangle, but hexagons at its rim reach past
        // it, so the clip above is what gives the lattice its edge.
        drawParallaxHexGrid (g, frameArea (f.getX() + 6.0f, f.getY() + 6.0f, in.getWidth() - 4.0f, in.getHeight() - 4.0f), accent.withAlpha (tintAlpha * 0.9f), 13.0f);
        fillSheenRect (g, frameArea (in.getX(), in.getY(), in.getWidth(), 0.18f * in.getHeight()), 0x08);
    }

    g.setColour (juce::Colours::white.withAlpha (edgeAlpha));
    g.strokePath (p.middle, juce::PathStrokeType (1.0f));
    g.setColour (accent.withAlpha (edgeAlpha * 0.65f));
    g.strokePath (p.outer, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x09));
    g.strokePath (p.inner, juce::PathStrokeType (1.0f));
}

// The light counterpart of drawScopeFrameDark: same geometry and painting order, but with a softer
// shadow, body colours passed in by the caller, a stronger sheen and no hexagon grid.
void drawScopeFrameLight (juce::Graphics& g, juce::Rectangle<float> f, juce::Colour top, juce::Colour bottom, juce::Colour edge, juce::Colour glow, float e)
{
    if (f.getWidth() <= 0.0f || f.getHeight() <= 0.0f)
        return;

    const auto p = makeScopeFramePaths (f, e);
    const auto& m = p.middleArea;
    const auto& in = p.innerArea;

    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x1f), 5, { 0, 2 }).drawForPath (g, p.outer);
    g.setGradientFill (linear (top, m.getX(), m.getY(), bottom, m.getRight(), m.getBottom()));
    g.fillPath (p.middle);
    g.setColour (glow.withAlpha ((juce::uint8) 0x1a));
    g.fillPath (p.middle);

    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (p.inner);
        fillSheenRect (g, frameArea (in.getX(), in.getY(), in.getWidth(), 0.2f * in.getHeight()), 0x29);
    }

    g.setColour (edge);
    g.strokePath (p.middle, juce::PathStrokeType (1.0f));
    g.setColour (glow.withAlpha ((juce::uint8) 0x2e));
    g.strokePath (p.outer, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
    g.strokePath (p.inner, juce::PathStrokeType (1.0f));
}

juce::Font orbitronBold (float height)
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, height, juce::Font::bold);
}
} // namespace

juce::Path makeScopeFramePath (juce::Rectangle<float> area, float cut)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return {};

    // The cap keeps opposite cuts from meeting on flat areas: a cut of 11 on a 200 by 30 area
    // becomes 7.5.
    return makeCutCornerPath (area, cut < 2.0f ? 2.0f : juce::jmin (cut, 0.25f * juce::jmin (area.getWidth(), area.getHeight())));
}

void drawParallaxHexGrid (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float size)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // The size check also protects the loops below: with a size of zero both steps would be zero
    // and the loops would never end.
    if (w <= 0.0f || h <= 0.0f || size <= 0.0f)
        return;

    // r is the distance from centre to corner, e the full width of a hexagon standing on a corner,
    // and rowStep three quarters of its height. Size 18 gives r = 9, e about 15.59 and rowStep =
    // 13.5.
    const auto r = size / 2.0f, e = std::sqrt (3.0f) * size / 2.0f, rowStep = 0.75f * size;
    std::array<juce::Point<float>, 6> corners;

    for (size_t i = 0; i < corners.size(); ++i)
    {
        const auto angle = juce::degreesToRadians (60.0f * (float) i);
        corners[i] = { r * std::sin (angle), -r * std::cos (angle) };
    }

    // The cells never touch, so one path stroked twice draws each of them twice.
    juce::Path cells;

    // Rows start one size above the area and run to one size below it, so the lattice is complete
    // at the edges but also spills over them; both callers here set a clip for that.
    for (auto rowY = y - size; rowY < y + h + size; rowY += rowStep)
    {
        // The first row lies above the area, where k is -1 and k % 2 is -1 as well, so the parity
        // test below compares with 0 and not with 1.
        const auto k = (int) ((rowY - y) / rowStep);

        // Centres in a row are two hexagon widths apart, which leaves a gap one cell wide, and
        // rows with odd k move right by half a width.
        for (auto cx = x - e + (k % 2 != 0 ? e / 2.0f : 0.0f); cx < x + w + e; cx += 2.0f * e)
        {
            cells.startNewSubPath (cx + corners[0].x, rowY + corners[0].y);

            for (size_t i = 1; i < corners.size(); ++i)
                cells.lineTo (cx + corners[i].x, rowY + corners[i].y);

            cells.closeSubPath();
        }
    }

    g.setColour (juce::Colours::black.withAlpha (colour.getFloatAlpha() * 0.5f));
    g.strokePath (cells, juce::PathStrokeType (0.8f));
    g.setColour (colour);
    g.strokePath (cells, juce::PathStrokeType (0.6f), juce::AffineTransform::translation (0.4f, 0.4f));
}

//==============================================================================
RorizorozParallaxPanel::RorizorozParallaxPanel (CopperWrenAudioProcessorEditor& e, CopperWrenAudioProcessor* p,
                                                juce::AudioProcessorValueTreeState& state, int slot)
    : RorizorozFXModuleBase (e, "Parallax", "Parallax", slot), processor (p)
{
    // Made before anything else because layoutContent and tick work through this pointer. It
    // ignores the mouse, so clicks over the display go to the card.
    fieldVisualizer = std::make_unique<ParallaxFieldVisualizer>();
    fieldVisualizer->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*fieldVisualizer);

    styleScopeHeaderLabel ("STEREO FIELD");
    getTitleLabel().setTooltip (titleTooltip);

    // The shown number counts from one: slot 0 yields "Parallax 1 · WIDTH". The separator is not
    // ASCII, hence fromUTF8.
    const auto namePrefix = "Parallax " + juce::String (slot + 1) + juce::String::fromUTF8 (" \xc2\xb7 ");

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& row = knobRows[i];
        const auto tooltip = juce::String (row.tooltip);
        // The setup lambda holds the loop's tooltip by reference, so it may only run before this
        // iteration ends and must not be stored.
        bindFxKnob (knobs[i],
                    std::make_unique<ModulatableKnob> (e, row.spec.destination, fxKnobLane (*this), resolveParameterId (row.spec.fixedChainId),
                                                       namePrefix + row.spec.caption, 0),
                    *this, state, [&tooltip] (ModulatableKnob& knob) {
                        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
                        knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
                        knob.setTooltip (tooltip);
                    });

        auto& caption = knobLabels[i];
        styleFxCaption (caption, *this, row.spec.caption, orbitronBold (10.6f), 0xc7);
        caption.setInterceptsMouseClicks (false, false);
        caption.setTooltip (tooltip);
    }

    // Started last, when the visualizer and knobs exist.
    startTimer (timerIntervalMs);
}

RorizorozParallaxPanel::~RorizorozParallaxPanel()
{
    // Ends the ticks before the members that tick uses, the visualizer among them, are destroyed.
    stopTimer();
}

// Gives the header its first look. layoutContent later replaces the text and tooltip to suit the
// view, and colourLabels sets the colours again on paint; its dark colours are the same two as
// here, so change them in both places.
void RorizorozParallaxPanel::styleScopeHeaderLabel (const juce::String& text)
{
    scopeHeaderLabel.setText (text, juce::dontSendNotification);
    scopeHeaderLabel.setJustificationType (juce::Justification::centred);
    scopeHeaderLabel.setFont (orbitronBold (9.2f));
    scopeHeaderLabel.setColour (juce::Label::textColourId, juce::Colour (0xffd7eeff));
    scopeHeaderLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xeb0e1d2b));
    scopeHeaderLabel.setInterceptsMouseClicks (false, false);
    scopeHeaderLabel.setTooltip (compactScopeTooltip);
    addAndMakeVisible (scopeHeaderLabel);
}

void RorizorozParallaxPanel::tick()
{
    const auto bypassed = getBypassButton().getToggleState();

    // Hidden the card rests (outside an editor it looks in now and then); disabled or bypassed
    // it looks in now and then. None of them feeds anything.
    if (restIfHidden (*this, idleIntervalMs))
        return;

    // Passed on ahead of the early return below, so the display learns of a bypass on the very
    // tick that stops its feed.
    if (isEnabled())
        fieldVisualizer->setBypassed (bypassed);

    // The timer slows down but keeps running, because polling is how the card notices that it has
    // been enabled or that bypass has been switched off, within about 250 ms.
    if (bypassed || ! isEnabled())
        return startTimer (idleIntervalMs);

    // Brings the period back to 33 ms after an idle spell; without it the display would go on at
    // the slow rate.
    startTimer (timerIntervalMs);

    // A panel without a processor is allowed: it lays out and paints as usual, and its display
    // just receives no data.
    if (processor == nullptr)
        return;

    const auto lane = getModuleSlot();
    FxScopeFrame frame;

    if (processor->getParallaxScopeFrame (lane, frame))
    {
        // The count becomes an index into frame.samples, so it is held to the array's size; zero
        // channels means no snapshot is pushed.
        const auto channels = juce::jlimit (0, FxScopeFrame::maxChannels, frame.numChannels);

        if (channels > 0)
        {
            // The last argument reuses the allocation where it suffices. Old contents are neither
            // kept nor cleared, which is fine because the loop below overwrites the full length of
            // each channel.
            frameBlock.setSize (channels, FxScopeFrame::length, false, false, true);

            for (int channel = 0; channel < channels; ++channel)
                frameBlock.copyFrom (channel, 0, frame.samples[(size_t) channel].data(), FxScopeFrame::length);

            // A single non-finite sample drops the whole block for this tick, while the visual
            // state below goes through withFiniteFields and is still delivered.
            if (hasOnlyFiniteSamples (frameBlock))
                fieldVisualizer->pushAudioSnapshot (frameBlock);
        }
    }

    ParallaxVisualState state {};

    // Fetched separately from the scope frame, so either can reach the display in a tick when the
    // other has nothing.
    if (processor->getParallaxVisualState (lane, state))
        fieldVisualizer->setVisualState (withFiniteFields (state));
}

void RorizorozParallaxPanel::layoutContent()
{
    // The card keeps 28 px for its header, 8 px on each side and 12 px of height around the
    // content. At 300 by 200 that leaves cw = 284 and ch = 160.
    const auto W = getWidth(), H = getHeight();
    const auto hdr = juce::jmin (H, 28);
    const auto cw = juce::jmax (0, W - 16), ch = juce::jmax (0, H - hdr - 12);

    // At a width of 16 or less, or a height of 40 or less, there is no content area, and the
    // children stay where they were.
    if (cw == 0 || ch == 0 || fieldVisualizer == nullptr)
        return;

    const auto e = isExpanded();
    fieldVisualizer->setExpanded (e);
    scopeHeaderLabel.setText (e ? "FIELD MONITOR" : "STEREO FIELD", juce::dontSendNotification);
    scopeHeaderLabel.setTooltip (e ? expandedScopeTooltip : compactScopeTooltip);

    // Relies on the enum order: the three knobs before bloomKnob belong to both views, those from
    // it onwards only to the expanded one.
    for (auto k = (size_t) bloomKnob; k < knobs.size(); ++k)
    {
        knobs[k].knob->setVisible (e);
        knobLabels[k].setVisible (e);
    }

    const auto scopeH = juce::jmin (ch, juce::roundToInt (0.6 * ch));
    const auto innerW = juce::jmax (0, cw - 10);
    const auto rw = juce::jmax (0, cw - 12);
    // The last column takes what integer division leaves over, so the three fill rw exactly: 272
    // splits into 90, 90 and 92.
    const auto c1 = rw / 3, c2 = juce::jmin (rw - c1, rw / 3), c3 = rw - c1 - c2;
    const auto place = [this] (Knob k, juce::Rectangle<int> area, int captionHeight) {
        layoutCaptionAbove (*knobs[(size_t) k].knob, knobLabels[(size_t) k], area, captionHeight);
    };

    if (! e)
    {
        // With a content height of 160 the scope block gets 96: the header label takes y 38 to 58,
        // the display 58 to 126, and the knobs start at t = 132 with 60 px of height.
        const auto scopeInner = juce::jmax (0, scopeH - 8), capH = juce::jmin (scopeInner, 20), ht = hdr + 10;
        scopeHeaderLabel.setBounds (13, ht, juce::jmin (innerW, 124), capH);
        fieldVisualizer->setBounds (14, ht + capH, juce::jmax (0, innerW - 2), juce::jmax (0, scopeInner - capH));

        const auto t = hdr + 8 + scopeH, rh = juce::jmax (0, ch - scopeH - 4);
        place (widthKnob, { 18, t, juce::jmax (0, c1 - 8), rh }, 15);
        place (depthKnob, { 18 + c1, t, juce::jmax (0, c2 - 8), rh }, 15);
        place (mixKnob, { 18 + c1 + c2, t, juce::jmax (0, c3 - 8), rh }, 15);
        return;
    }

    const auto scopeInner = juce::jmax (0, scopeH - 6), capH = juce::jmin (scopeInner, 18), ht = hdr + 9;
    scopeHeaderLabel.setBounds (13, ht, juce::jmin (innerW, 132), capH);
    fieldVisualizer->setBounds (14, ht + capH, juce::jmax (0, innerW - 2), juce::jmax (0, scopeInner - capH));

    const auto t = hdr + 8 + scopeH, r = juce::jmax (0, ch - scopeH - 4);
    // Each row is taken from what the earlier ones left, so rounding can't push the total past r.
    // A card 500 high has r = 180, which splits into 72, 56 and 52.
    const auto r1 = juce::jmin (r, juce::roundToInt (0.4 * r));
    const auto r2 = juce::jmin (r - r1, juce::roundToInt (0.52 * (r - r1)));
    const auto r3 = r - r1 - r2;
    const int columnX[] { 18, 18 + c1, 18 + c1 + c2 };
    const int columnW[] { juce::jmax (0, c1 - 8), juce::jmax (0, c2 - 8), juce::jmax (0, c3 - 8) };
    const Knob row1[] { widthKnob, depthKnob, mixKnob }, row2[] { bloomKnob, airKnob, skewKnob }, row3[] { centerLockKnob, precedenceKnob, anchorKnob };

    for (int i = 0; i < 3; ++i)
    {
        place (row1[i], { columnX[i], t + 4, columnW[i], juce::jmax (0, r1 - 8) }, 18);
        place (row2[i], { columnX[i], t + r1 + 4, columnW[i], juce::jmax (0, r2 - 8) }, 18);
    }

    // The third row has its own, slightly narrower columns and square knobs. In a row 52 px high
    // the caption takes 18 and the insets 4, which leaves knobs of 30 px if the column is wide
    // enough.
    const auto g = juce::jmax (0, rw - 4);
    const auto d1 = g / 3, d2 = juce::jmin (g - d1, g / 3), d3 = g - d1 - d2;
    const int squareX[] { 20, 20 + d1, 20 + d1 + d2 };
    const int squareW[] { juce::jmax (0, d1 - 8), juce::jmax (0, d2 - 8), juce::jmax (0, d3 - 8) };

    for (int i = 0; i < 3; ++i)
        layoutCaptionAboveSquare (*knobs[(size_t) row3[i]].knob, knobLabels[(size_t) row3[i]], { squareX[i], t + r1 + r2, squareW[i], r3 });
}

// Called on each paint, so a skin change needs no listener here. JUCE passes on a colour change
// only when the value differs, so repeated calls don't trigger endless repaints.
void RorizorozParallaxPanel::colourLabels()
{
    const auto& scheme = getSkinColourScheme();
    const auto light = scheme.isLightScheme();
    const auto strong = light ? scheme.controls.controlText.withAlpha ((juce::uint8) 0xf2) : juce::Colours::white.withAlpha ((juce::uint8) 0xc7);
    const auto soft = light ? scheme.controls.controlTextDim.withAlpha ((juce::uint8) 0xe0) : juce::Colours::white.withAlpha ((juce::uint8) 0x9e);

    // Again a matter of enum order: the first two rows of knobs get the strong caption colour,
    // centerLockKnob and those after it the soft one.
    for (size_t k = 0; k < knobLabels.size(); ++k)
        knobLabels[k].setColour (juce::Label::textColourId, k < (size_t) centerLockKnob ? strong : soft);

    scopeHeaderLabel.setColour (juce::Label::textColourId, light ? scheme.controls.controlText.withAlpha ((juce::uint8) 0xeb) : juce::Colour (0xffd7eeff));
    scopeHeaderLabel.setColour (juce::Label::backgroundColourId,
                                light ? scheme.panel.surfaceRaised.withAlpha ((juce::uint8) 0xd1) : juce::Colour (0xeb0e1d2b));
}

void RorizorozParallaxPanel::paint (juce::Graphics& g)
{
    RorizorozFXModuleBase::paint (g);

    if (getWidth() <= 2 || getHeight() <= 2)
        return;

    colourLabels();

    // The card under the children (its hexagon grids and the scope frame's shadow) is one picture
    // until the size, the view, the skin or the scope's place changes.
    const auto& scheme = getSkinColourScheme();
    const auto frame = unionOfVisibleBounds (fieldVisualizer.get(), &scopeHeaderLabel);
    // The key decides when the stored picture is out of date. A scheme colour or position newly
    // read by paintCard has to be added here as well, or the old picture stays after that value
    // changes.
    CachedLayerImage::Key key;
    key.add (scheme.isLightScheme()).add (isExpanded()).add (frame.getX()).add (frame.getY()).add (frame.getWidth()).add (frame.getHeight())
        .add (fieldVisualizer->getBottom()).add (cardTop (scheme)).add (cardBase (scheme)).add (cardGlow (scheme)).add (cardAccent (scheme))
        .add (hairline (scheme)).add (scheme.visualizer.sheen).add (FxVisualizerRoles::shadow (scheme)).add (scheme.panel.surface)
        .add (scheme.panel.surfaceRaised).add (scheme.panel.surfaceSunken);
    card.draw (g, getWidth(), getHeight(), key.get(), [this] (juce::Graphics& layer) { paintCard (layer); });
}

// Paints the card's background from back to front. It draws into the cached layer and not on each
// paint, so nothing that animates belongs here.
void RorizorozParallaxPanel::paintCard (juce::Graphics& g) const
{
    const auto& scheme = getSkinColourScheme();
    const auto light = scheme.isLightScheme();
    const auto e = isExpanded();
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto bw = juce::jmax (0.0f, W - 2.0f), bh = juce::jmax (0.0f, H - 2.0f);
    // The same header and content sizes as in layoutContent; if they drift apart, the clip and
    // tray below no longer line up with the children.
    const auto hdr = juce::jmin (getHeight(), 28);
    const auto cw = juce::jmax (0, getWidth() - 16), ch = juce::jmax (0, getHeight() - hdr - 12);

    g.setGradientFill (light ? linear (cardTop (scheme).brighter (0.02f), 1.0f, 1.0f, cardBase (scheme), bw + 1.0f, bh + 1.0f)
                             : linear (juce::Colour (0xff070d13), 1.0f, 1.0f, juce::Colour (0xff030508), bw + 1.0f, bh + 1.0f));
    g.fillRoundedRectangle ({ 1.0f, 1.0f, bw, bh }, 8.5f);

    // The inner body is inset by 1.6 px on each side from the outer one, whose corner starts at 1,
    // hence the origin of 2.6 and the 3.2 taken off the size.
    const auto iw = juce::jmax (0.0f, bw - 3.2f), ih = juce::jmax (0.0f, bh - 3.2f);

    if (light)
        g.setColour (cardBase (scheme).withAlpha ((juce::uint8) 0xe6));
    else
        g.setGradientFill (linear (juce::Colour (0xfb0a1118), 2.6f, 2.6f, juce::Colour (0xfc030508), 2.6f + iw, 2.6f + ih));

    g.fillRoundedRectangle ({ 2.6f, 2.6f, iw, ih }, 7.6f);

    const auto hb = juce::jmin (ih, e ? 42.0f : 39.0f);
    g.setGradientFill (linear (light ? scheme.visualizer.sheen.withAlpha ((juce::uint8) 0x6b) : juce::Colours::white.withAlpha ((juce::uint8) 0x0d),
                               2.6f + iw / 2.0f, 2.6f, juce::Colour (0x00ffffff), 2.6f + iw / 2.0f, 2.6f + hb));
    g.fillRoundedRectangle ({ 2.6f, 2.6f, iw, hb }, 7.6f);

    const auto top = hdr + 8, wa = juce::jmax (0, cw - 4), ha = juce::jmax (0, ch - 4);

    if (wa > 0 && ha > 0)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // Keeps the spilling hexagons, the tray and the shade within the content area; for a 300
        // by 200 card that is x 10 to 290 and y 36 to 192.
        g.reduceClipRegion (10, top, wa, ha);
        const auto topF = (float) top, waF = (float) wa, haF = (float) ha;

        if (e)
            drawParallaxHexGrid (g, frameArea (15.0f, topF + 5.0f, waF - 10.0f, haF - 10.0f),
                                 light ? hairline (scheme).withAlpha ((juce::uint8) 0x0f) : juce::Colour (0x035bbcff), 18.0f);

        if (light && e)
        {
            const auto tb = topF + haF - 3.0f;
            // The tray behind the knobs starts 5 px below the display. Limiting it to tb makes its
            // height zero when the display reaches that far down, and then it is skipped.
            const auto tt = juce::jmin (tb, (float) fieldVisualizer->getBottom() + 5.0f);

            if (tb - tt > 0.0f)
            {
                const juce::Rectangle<float> tray (13.0f, tt, juce::jmax (0.0f, waF - 6.0f), tb - tt);
                g.setGradientFill (linear (scheme.panel.surface.withAlpha (0.76f), 10.0f, tt, scheme.panel.surfaceRaised.withAlpha (0.58f), 10.0f, tb));
                g.fillRoundedRectangle (tray, 7.0f);
                g.setColour (hairline (scheme).withAlpha (0.1f));
                g.drawRoundedRectangle (tray, 7.0f, 1.0f);
            }
        }

        // A shade over the lower 46 percent of the content area, growing from clear to its full
        // alpha at the bottom edge.
        const auto y0 = topF + 0.54f * haF, h0 = juce::jmax (0.0f, topF + haF - y0);
        g.setGradientFill (linear (juce::Colours::transparentBlack, 10.0f, y0,
                                   light ? FxVisualizerRoles::shadow (scheme).withAlpha ((juce::uint8) 0x29) : juce::Colours::black.withAlpha ((juce::uint8) 0x38), 10.0f, y0 + h0));
        g.fillRect (10.0f, y0, waF, h0);
    }

    const auto lw = juce::jmax (0.0f, W - 20.0f);
    // The gradient is radial, centred on the strip's left end with half its length as radius, so
    // the colour rises from clear at x = 10 to full strength in the middle and holds it to the
    // right end.
    g.setGradientFill ({ juce::Colour (0x00ffffff), 10.0f, 29.0f, light ? cardAccent (scheme).withAlpha ((juce::uint8) 0x4c) : juce::Colour (0x245bbcff),
                         10.0f + lw / 2.0f, 29.0f, true });
    g.fillRect (10.0f, 29.0f, lw, 1.0f);

    // A glow strip up to 14 px high whose lower edge lies 11 px above the card's bottom: at height
    // 200, gy is 175 and it ends at 189. On very low cards g0 and with it gh fall to zero.
    const auto gw = juce::jmax (0.0f, bw - 24.0f), g0 = juce::jmax (0.0f, bh - 20.0f), gh = juce::jmin (g0, 14.0f), gy = g0 + 11.0f - gh;
    g.setGradientFill (light ? linear (cardAccent (scheme).withAlpha ((juce::uint8) 0), 13.0f, gy, cardAccent (scheme).withAlpha ((juce::uint8) 0x14),
                                       13.0f + gw / 2.0f, gy + gh)
                             : linear (juce::Colour (0x005bbcff), 13.0f, gy, juce::Colour (0x145bbcff), 13.0f + gw / 2.0f, gy + gh));
    g.fillRect (13.0f, gy, gw, gh);

    g.setColour (light ? hairline (scheme).withAlpha ((juce::uint8) 0x4c) : juce::Colours::white.withAlpha ((juce::uint8) 0x0a));
    g.drawRoundedRectangle ({ 1.0f, 1.0f, bw, bh }, 8.5f, 1.0f);
    g.setColour (light ? cardGlow (scheme).withAlpha ((juce::uint8) 0x6b) : juce::Colour (0xc7192531));
    g.drawRoundedRectangle ({ 3.0f, 3.0f, juce::jmax (0.0f, bw - 4.0f), juce::jmax (0.0f, bh - 4.0f) }, 7.5f, 1.0f);

    // The same union that paint puts into the key, so moving the display or its header also renews
    // this frame. Drawn last, it lies over the glow and the card's outlines.
    const auto frame = unionOfVisibleBounds (fieldVisualizer.get(), &scopeHeaderLabel);
    const auto cut = e ? 11.0f : 9.0f;

    if (light)
        drawScopeFrameLight (g, frame, scheme.panel.surfaceRaised.withAlpha (e ? 0.8f : 0.86f), scheme.panel.surfaceSunken.withAlpha (e ? 0.5f : 0.42f),
                             hairline (scheme).withAlpha (e ? 0.18f : 0.14f), cardAccent (scheme), cut);
    else
        drawScopeFrameDark (g, frame, juce::Colour (0xff8de7ff), cut, e ? 0.085f : 0.07f, e ? 0.024f : 0.016f);
}
} // namespace Rorizoroz
