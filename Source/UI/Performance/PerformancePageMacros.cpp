/*
 * Ties eight host parameters to knobs in two columns of four, from reading and writing the values
 * to hit testing and drawing. Mouse input goes through beginMacroGesture, setMacroValue and
 * endMacroGesture, in that order, so the host sees each edit inside a gesture. While a macro is
 * held its own value overrides the parameter; refreshMacroState otherwise reads the parameter and
 * eases the displayed value towards it. The knobs are painted from that displayed value through
 * one cached layer each, whose key must cover whatever changes the picture. The static geometry
 * functions serve both painting and hit testing, so the two agree.
 */
#include "PerformancePagePanel.h"

#include "Genome/GenomeValues.h"
#include "PerformancePageDrawing.h"
#include "Presets/PresetManager.h"
#include "Processor/CopperWrenAudioProcessor.h"

namespace orvane::performance
{
namespace
{
// Indexed directly by macroLabel, so there must be one entry for each macro.
constexpr const char* defaultMacroLabels[] = { "EVOLUTION", "MORPH", "ENERGY", "TEXTURE", "SPACE", "PULSE", "CHAOS", "OUTPUT" };

// The knob scale's sweep: from 2.2619469 radians through 4.9637165 radians.
constexpr float scaleStart = 2.2619469f, scaleSweep = 4.9637165f;
// Each step is 284.4 / 31, about 9.2 degrees; paintMacroKnob draws 0.62 of it, about 5.7 degrees,
// and leaves the rest as the gap.
constexpr int scaleTicks = 31;

bool isMacroIndex (int index) { return index >= 0 && index < PerformancePagePanel::numMacros; }

// Parameter names count from 1 while indices count from 0: index 0 gives "MACRO1".
juce::String macroParameterId (int index) { return "MACRO" + juce::String (index + 1); }

juce::Colour knobColour (int index)
{
    return (index == 0 || index == 2 || index == 5 || index == 7) ? performanceColours::orange : performanceColours::cyan;
}

} // namespace

//==============================================================================
juce::String PerformancePagePanel::patchTitleFor (const juce::String& presetName)
{
    return presetName.trim().isEmpty() ? juce::String ("INIT PERFORMANCE") : presetName;
}

float PerformancePagePanel::readMacroValue (int index) const
{
    if (! isMacroIndex (index))
        return 0.0f;
    // Works in the parameter's normalised 0 to 1 range. An unknown ID gives a null pointer, and
    // the macro then reads as 0.
    if (auto* parameter = processor.getValueTreeState().getParameter (macroParameterId (index)))
        return juce::jlimit (0.0f, 1.0f, parameter->getValue());
    return 0.0f;
}

juce::String PerformancePagePanel::macroLabel (int index) const
{
    if (! isMacroIndex (index))
        return "MACRO";
    const auto& state = processor.getValueTreeState().state;
    // Custom names are properties of the state tree, such as "MACRO1_LABEL". A missing or blank
    // one falls through to the default text.
    const juce::Identifier key (macroParameterId (index) + "_LABEL");
    if (state.hasProperty (key))
        if (const auto text = state.getProperty (key).toString().trim(); text.isNotEmpty())
            return text.toUpperCase();
    return defaultMacroLabels[index];
}

// Opens a host gesture, at most one at a time, with gestureMacro holding its index or -1. Asking
// again for the open macro does nothing, so begin calls do not pile up, and asking for another
// closes the first, since JUCE expects each begin to be matched by one end.
void PerformancePagePanel::beginMacroGesture (int index)
{
    if (! isMacroIndex (index))
        return;
    if (gestureMacro == index)
        return;
    if (gestureMacro >= 0)
        endMacroGesture (gestureMacro);
    if (auto* parameter = processor.getValueTreeState().getParameter (macroParameterId (index)))
    {
        parameter->beginChangeGesture();
        gestureMacro = index;
    }
}

// Takes a value from the user and shows it at once, without easing. It also marks the macro as
// held, so callers follow it with endMacroGesture, which clears the mark; until then
// refreshMacroState ignores what the parameter says.
void PerformancePagePanel::setMacroValue (int index, float value)
{
    if (! isMacroIndex (index))
        return;
    const auto i = (size_t) index;
    const auto a = juce::jlimit (0.0f, 1.0f, value);
    macroHeldValue[i] = a;
    macroHeld[i] = true;
    // Must run before the displayed value is overwritten, or the difference would be zero. A move
    // from 0.4 to 0.5 gives 0.1 * 30 = 3.
    macroVelocity[i] = (a - macroDisplayValue[i]) * 30.0f;
    macroDisplayValue[i] = a;
    macroValue[i] = a;
    macroSmoothingPrimed = true;
    if (auto* parameter = processor.getValueTreeState().getParameter (macroParameterId (index)))
        parameter->setValueNotifyingHost (a);
    // Sampled after the new value has been stored and sent to the parameter, and before the
    // repaint, so the paint that follows has a frame taken after the change.
    telemetry = telemetryPublisher.sampleTelemetryFrame();
    repaintBoth();
}

void PerformancePagePanel::endMacroGesture (int index)
{
    // An index without the open gesture is ignored, -1 included, so a second call for the same
    // macro is harmless.
    if (! isMacroIndex (index) || gestureMacro != index)
        return;
    if (auto* parameter = processor.getValueTreeState().getParameter (macroParameterId (index)))
        parameter->endChangeGesture();
    gestureMacro = -1;
    // From here refreshMacroState reads the parameter again. The displayed value already equals
    // the last one set, so the knob does not jump.
    macroHeld[(size_t) index] = false;
    if (draggedMacro == index)
        draggedMacro = -1;
}

void PerformancePagePanel::releaseHeldMacros()
{
    if (gestureMacro >= 0)
        endMacroGesture (gestureMacro);
    // Clears the flags of all macros, also any set without an open gesture, which endMacroGesture
    // would leave alone.
    macroHeld.fill (false);
    draggedMacro = -1;
}

void PerformancePagePanel::refreshMacroState()
{
    const auto title = patchTitleFor (presetManager.getCurrentPresetName());
    if (title != patchTitle)
        patchTitle = title;

    telemetryPublisher.readTelemetryFrame (telemetry);

    for (size_t i = 0; i < (size_t) numMacros; ++i)
    {
        const auto target = macroHeld[i] ? macroHeldValue[i] : readMacroValue ((int) i);
        // Compares with the previous target, so it must come before macroValue is replaced. For a
        // held macro that has not moved since setMacroValue the result is 0.
        macroVelocity[i] = (target - macroValue[i]) * 30.0f;
        macroValue[i] = target;
        // Each call covers 34% of the remaining distance: from 0 towards 1 the knob shows 0.34,
        // 0.56, then 0.71. The first call jumps straight to the target, so knobs do not sweep up
        // from their initial values.
        if (macroSmoothingPrimed && ! macroHeld[i])
            macroDisplayValue[i] += (target - macroDisplayValue[i]) * 0.34f;
        else
            macroDisplayValue[i] = target;
    }
    macroSmoothingPrimed = true;
}

//==============================================================================
float PerformancePagePanel::macroKnobSize (float pageHeight) { return juce::jlimit (92.0f, 120.0f, 0.118f * pageHeight); }

juce::Point<float> PerformancePagePanel::macroKnobCentre (int index, float w, float h)
{
    // For a page of 1600 by 900 the inset is 124.8, the first row lies at 274.5 and rows are 136.8
    // apart, so index 6, third on the right, sits at (1475.2, 548.1). The limits stop the columns
    // from spreading or closing up on extreme page sizes.
    const auto inset = juce::jlimit (108.0f, 142.0f, 0.078f * w);
    const auto x = index <= 3 ? inset : w - inset;
    const auto row = (float) (index <= 3 ? index : index - 4);
    return { x, juce::jlimit (246.0f, 300.0f, 0.305f * h) + row * juce::jlimit (118.0f, 146.0f, 0.152f * h) };
}

int PerformancePagePanel::macroIndexAt (juce::Point<float> point) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // A circle larger than the knob's half size: at a height of 900 the knob is 106.2 across and
    // reacts within 68 px. On tall pages neighbouring circles can overlap, 76.8 px of reach
    // against rows 146 apart at 1100, and the lower index then wins.
    const auto reach = juce::jmax (0.64f * macroKnobSize (h), 56.0f);
    for (int i = 0; i < numMacros; ++i)
        if (macroKnobCentre (i, w, h).getDistanceFrom (point) <= reach)
            return i;
    return -1;
}

//==============================================================================
void PerformancePagePanel::pressMacro (int index, const juce::MouseEvent& e)
{
    draggedMacro = index;
    macroDragStartY = e.position.y;
    // Read before the gesture starts, as the base for the whole drag.
    macroDragStartValue = readMacroValue (index);
    beginMacroGesture (index);
    if (isShowing())
        e.source.enableUnboundedMouseMovement (true, false);
    // With the pointer still at the start this sets the value the macro already has. It marks the
    // macro as held from the press on, so automation cannot move it before the first drag event.
    dragMacro (e);
    repaint();
}

void PerformancePagePanel::dragMacro (const juce::MouseEvent& e)
{
    if (draggedMacro < 0)
        return;
    // 62 px upwards adds 0.1 normally and about 0.03 with Shift or Alt.
    const auto pixelsForRange = (e.mods.isShiftDown() || e.mods.isAltDown()) ? 2200.0f : 620.0f;
    // Measured from the press each time and not added to the last value, so rounding does not
    // build up. The minus makes upward movement, where y falls, raise the value.
    setMacroValue (draggedMacro, juce::jlimit (0.0f, 1.0f, macroDragStartValue + (macroDragStartY - e.position.y) / pixelsForRange));
}

void PerformancePagePanel::releaseMacro (const juce::MouseEvent& e)
{
    // Relies on draggedMacro, so it has to come before the reset below.
    endMacroGesture (draggedMacro);
    if (isShowing())
        e.source.enableUnboundedMouseMovement (false, true);
    // Needed as well as the reset in endMacroGesture, which returns early when no gesture is open
    // for this macro.
    draggedMacro = -1;
    repaint();
}

void PerformancePagePanel::resetMacro (int index)
{
    // A complete gesture of its own, so the host gets the reset as one edit. The default is in the
    // same normalised range as the value.
    beginMacroGesture (index);
    auto value = 0.0f;
    if (auto* parameter = processor.getValueTreeState().getParameter (macroParameterId (index)))
        value = juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue());
    setMacroValue (index, value);
    endMacroGesture (index);
    repaint();
}

void PerformancePagePanel::wheelMacro (int index, const juce::MouseEvent& e, float delta)
{
    // Shift or Alt wins over Ctrl. A delta of 0.5 moves the value by 0.0425 without modifiers,
    // 0.0225 with Shift and 0.08 with Ctrl.
    const auto step = (e.mods.isShiftDown() || e.mods.isAltDown()) ? 0.045f : (e.mods.isCtrlDown() ? 0.16f : 0.085f);
    beginMacroGesture (index);
    // Starts from the parameter and not from the eased display, so quick steps add up in full.
    // setMacroValue limits the sum to 0 to 1.
    setMacroValue (index, readMacroValue (index) + step * delta);
    endMacroGesture (index);
    draggedMacro = -1;
    repaint();
}

//==============================================================================
juce::Rectangle<float> PerformancePagePanel::macroKnobArea (int index, juce::Point<float> c, float s)
{
    // The knob's glow reaches 0.59 s from its centre; the label card starts 0.58 s beside it on
    // the page's side and is 132 wide and 50 high. Two pixels spare for the strokes.
    const auto reach = 0.6f * s + 2.0f;
    // The 134 is the card's 132 plus the two spare pixels. With s at 106.2 the area reaches about
    // 196 px on the label's side and 66 px on the others. Drawing added to paintMacroKnob or
    // paintMacroLabel has to fit inside it.
    const auto labelReach = 0.58f * s + 134.0f;
    return index <= 3 ? juce::Rectangle<float>::leftTopRightBottom (c.x - reach, c.y - reach, c.x + labelReach, c.y + reach)
                      : juce::Rectangle<float>::leftTopRightBottom (c.x - labelReach, c.y - reach, c.x + reach, c.y + reach);
}

void PerformancePagePanel::paintMacroKnobs (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto s = macroKnobSize (h);
    for (int i = 0; i < numMacros; ++i)
    {
        const auto c = macroKnobCentre (i, w, h);
        const auto label = macroLabel (i);
        // Lists what paintMacroKnob depends on; a new input must be added here or the cached
        // picture goes stale. Drag and hover enter as a yes or no for this knob, so moving the
        // pointer from one knob to another leaves the keys of the rest unchanged.
        const auto key = CachedLayerImage::Key()
                             .add (c.x)
                             .add (c.y)
                             .add (s)
                             .add (macroDisplayValue[(size_t) i])
                             .add (draggedMacro == i)
                             .add (hoveredMacro == i)
                             .add (label.hashCode64())
                             .get();
        overlayLayers.macroKnobs[(size_t) i].drawOver (g, macroKnobArea (i, c, s), key,
                                                       [&] (juce::Graphics& layer) { paintMacroKnob (layer, i, c, s, label); });
    }
}

// Draws the backdrop for one column, sized from its first and last knob so that it follows them
// when the page is resized. The right side uses the same widths measured back from w.
void PerformancePagePanel::paintMacroRail (juce::Graphics& g, bool left) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto s = macroKnobSize (h);
    const auto first = macroKnobCentre (left ? 0 : 4, w, h), last = macroKnobCentre (left ? 3 : 7, w, h);
    const auto railColour = left ? performanceColours::cyan : performanceColours::orange;

    // Edge shade.
    const auto edgeX = left ? 0.0f : w;
    const auto midY = (first.y + last.y) / 2;
    // The shade fades out 282 px in, inside the 292 px rectangle, so the rectangle's inner edge
    // does not show.
    g.setGradientFill (juce::ColourGradient (withAlpha8 (juce::Colours::black, 64), edgeX, midY, juce::Colours::transparentBlack,
                                             left ? 282.0f : w - 282.0f, midY, false));
    g.fillRect (left ? 0.0f : w - 292.0f, first.y - 0.9f * s, 292.0f, last.y - first.y + 1.8f * s);

    // Card and rims.
    const juce::Rectangle<float> card (left ? 26.0f : w - 340.0f, first.y - 0.82f * s, 314.0f, last.y - first.y + 1.64f * s);
    juce::ColourGradient fill (withAlpha8 (juce::Colours::black, 54), card.getTopLeft(),
                               juce::Colour::fromFloatRGBA (0.004f, 0.012f, 0.018f, 0.055f), left ? card.getBottomRight() : card.getBottomLeft(),
                               false);
    fill.addColour (0.52, juce::Colour::fromFloatRGBA (0.002f, 0.006f, 0.01f, 0.13f));
    g.setGradientFill (fill);
    g.fillRoundedRectangle (card, 24.0f);
    g.setColour (withAlpha8 (railColour, 14));
    g.drawRoundedRectangle (card.reduced (0.7f), 23.0f, 0.8f);
    g.setColour (withAlpha8 (performanceColours::text, 9));
    g.drawRoundedRectangle (card.reduced (2.2f), 21.0f, 0.7f);
}

void PerformancePagePanel::paintMacroKnob (juce::Graphics& g, int index, juce::Point<float> c, float s, const juce::String& label) const
{
    const auto r = s / 2;
    const auto v = juce::jlimit (0.0f, 1.0f, macroDisplayValue[(size_t) index]);
    const auto dragged = draggedMacro == index, hovered = hoveredMacro == index;
    // Strength of the highlight, which feeds most of the alphas below; dragging wins over
    // hovering. The ring's alpha, for example, goes from 0.206 at rest to 0.243 hovered and 0.28
    // dragged.
    const auto m = dragged ? 0.52f : (hovered ? 0.36f : 0.2f);
    const auto k = knobColour (index);
    const auto alpha = [] (float a) { return juce::jlimit (0.0f, 1.0f, a); };
    // Takes a diameter, while makeHexagonPath and paintRingArc take a radius: the glow of 2.36 r
    // here reaches just as far as the hexagon's corners at 1.18 r before its vertical squeeze.
    const auto circle = [&c] (float diameter) { return juce::Rectangle<float> (diameter, diameter).withCentre (c); };

    const auto hexagon = makeHexagonPath (c, 1.18f * r, 0.92f);
    g.setColour (withAlpha8 (juce::Colours::black, 107));
    g.fillPath (hexagon);
    g.setColour (k.withAlpha (alpha (m * 0.22f + 0.12f)));
    g.strokePath (hexagon, juce::PathStrokeType (1.35f));

    g.setColour (k.withAlpha (alpha (m * 0.055f + 0.035f)));
    g.fillEllipse (circle (2.36f * r));

    juce::ColourGradient body (juce::Colour::fromFloatRGBA (0.032f, 0.045f, 0.056f, 0.995f), c.x - 0.3f * r, c.y - 0.4f * r,
                               withAlpha8 (juce::Colours::black, 254), c.x + 0.36f * r, c.y + 0.52f * r, true);
    body.addColour (0.48, juce::Colour::fromFloatRGBA (0.01f, 0.016f, 0.024f, 0.998f));
    g.setGradientFill (body);
    g.fillEllipse (circle (1.4f * r));
    g.setColour (withAlpha8 (juce::Colours::white, 18));
    g.drawEllipse (circle (1.38f * r), 1.0f);

    g.setColour (k.withAlpha (alpha (m * 0.23f + 0.16f)));
    g.drawEllipse (circle (1.72f * r), 1.2f);

    for (int j = 0; j < scaleTicks; ++j)
    {
        const auto from = scaleStart + scaleSweep * (float) j / (float) scaleTicks;
        const auto to = scaleStart + scaleSweep * juce::jmin (((float) j + 0.62f) / (float) scaleTicks, 1.0f);
        // A tick lights once the value reaches its start. At 0.5 ticks 0 to 15 are lit, 16 of 31;
        // at 0 the first one still is.
        const auto lit = v >= (float) j / (float) scaleTicks;
        paintRingArc (g, c, 0.88f * r, from, to, lit ? 3.2f : 1.1f,
                      lit ? k.withAlpha (alpha (m * 0.22f + 0.7f)) : withAlpha8 (performanceColours::text, 29));
    }

    // A thin arc that follows the exact value, between the steps of the ticks.
    if (hovered || dragged)
        paintRingArc (g, c, r, scaleStart, scaleStart + scaleSweep * v, 1.5f, k.withAlpha (dragged ? 0.45f : 0.2f));

    const auto centreHexagon = makeHexagonPath (c, 0.22f * r, 0.9f);
    g.setColour (k.withAlpha (alpha (m * 0.2f + 0.26f)));
    g.fillPath (centreHexagon);
    g.setColour (withAlpha8 (performanceColours::text, 54));
    g.strokePath (centreHexagon, juce::PathStrokeType (0.8f));

    g.setColour (juce::Colours::white.withAlpha (hovered || dragged ? 0.25f : 0.14f));
    g.fillEllipse (c.x - 0.24f * r, c.y - 0.42f * r, 0.22f * r, 0.11f * r);

    paintMacroLabel (g, index, c, s, v, label);
}

void PerformancePagePanel::paintMacroLabel (juce::Graphics& g, int index, juce::Point<float> c, float s, float v,
                                            const juce::String& label) const
{
    const auto left = index <= 3;
    const auto k = knobColour (index);
    // Left edge of the card on both sides, so the offsets below can be shared. On the right the
    // card's width is taken off too, which puts its inner gap at the same 0.58 s from the knob.
    const auto e = left ? c.x + 0.58f * s : c.x - 0.58f * s - 132.0f;

    g.setColour (withAlpha8 (k, 61));
    if (left)
        g.drawLine (c.x + 0.45f * s, c.y, e + 2.0f, c.y, 1.05f);
    else
        g.drawLine (c.x - 0.45f * s, c.y, e + 130.0f, c.y, 1.05f);

    const juce::Rectangle<float> card (e, c.y - 24.0f, 132.0f, 50.0f);
    g.setGradientFill (juce::ColourGradient (withAlpha8 (juce::Colours::black, 110), e, c.y - 24.0f, withAlpha8 (juce::Colours::black, 69),
                                             e + 132.0f, c.y + 26.0f, false));
    g.fillRoundedRectangle (card, 15.0f);
    g.setColour (withAlpha8 (k, 51));
    g.drawRoundedRectangle (card.reduced (0.6f), 15.0f, 0.95f);

    const auto justification = left ? juce::Justification::centredLeft : juce::Justification::centredRight;
    g.setColour (withAlpha8 (performanceColours::text, 138));
    g.setFont (boldFont (9.2f));
    g.drawText ("MACRO " + juce::String (index + 1), juce::Rectangle<float> (e + 14.0f, c.y - 18.0f, 104.0f, 12.0f), justification, false);
    g.setColour (withAlpha8 (performanceColours::text, 245));
    g.setFont (boldFont (13.0f));
    // The last argument allows an ellipsis, since a label stored in the patch may be longer than
    // the 104 px available.
    g.drawText (label, juce::Rectangle<float> (e + 14.0f, c.y - 5.0f, 104.0f, 16.0f), justification, true);

    g.setColour (withAlpha8 (performanceColours::text, 41));
    g.fillRoundedRectangle (e + 14.0f, c.y + 17.0f, 104.0f, 2.0f, 1.0f);
    g.setColour (withAlpha8 (k, 189));
    const auto filled = 104.0f * v;
    // The bar grows away from the knob's side of the page: rightwards on the left, leftwards on
    // the right. At 0.25 it is 26 px wide and on the right starts at e + 92.
    g.fillRoundedRectangle (left ? e + 14.0f : e + 118.0f - filled, c.y + 17.0f, filled, 2.0f, 1.0f);

    g.setColour (withAlpha8 (performanceColours::text, 168));
    g.setFont (boldFont (9.5f));
    // Placed at the opposite end of the line from the "MACRO" text, which is justified to the
    // other side.
    g.drawText (formatPercentText (v), juce::Rectangle<float> (left ? e + 84.0f : e + 14.0f, c.y - 18.0f, 34.0f, 13.0f),
                juce::Justification::centred, false);
}

//==============================================================================
void PerformancePagePanel::paintRingArc (juce::Graphics& g, juce::Point<float> centre, float radius, float startAngle, float endAngle,
                                         float thickness, juce::Colour colour)
{
    if (g.getClipBounds().isEmpty())
        return;
    // Angles are taken from the positive x axis turning clockwise on screen; juce::Path
    // measures them from straight up, a quarter turn later.
    constexpr auto quarterTurn = juce::MathConstants<float>::halfPi;
    juce::Path arc;
    // The final true starts a new sub-path; without it a line from the origin would be joined to
    // the arc. The scale's start of 129.6 degrees becomes 219.6 here, at the lower left.
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle + quarterTurn, endAngle + quarterTurn, true);
    g.setColour (colour);
    // Rounded ends add half the thickness beyond each angle, so a lit tick is longer as well as
    // thicker than an unlit one.
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Path PerformancePagePanel::makeHexagonPath (juce::Point<float> centre, float radius, float verticalScale)
{
    // The first corner 30 degrees below the positive x axis (juce::Path measures from straight
    // up), then squeezed vertically about the centre.
    juce::Path hexagon;
    hexagon.addPolygon (centre, 6, radius, juce::degreesToRadians (120.0f));
    // The centre is passed as the pivot; scaling about the origin would also move the hexagon
    // upwards.
    hexagon.applyTransform (juce::AffineTransform::scale (1.0f, verticalScale, centre.x, centre.y));
    return hexagon;
}

} // namespace orvane::performance
