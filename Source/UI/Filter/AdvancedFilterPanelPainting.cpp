/*
 * Draws the page in two layers: a cached picture of the background, logo, legends, footer and
 * empty cards, and over it the page buttons, both filter cards and the routing card, redrawn on
 * each paint. The live part takes its state from the parameter choices, the knob and slider
 * values, the hover and pressed targets and the labels switch. Most coordinates are fixed page
 * pixels, but knob captions and routing buttons follow the bounds of their components, so a layout
 * change has to be checked against both kinds.
 */
#include "AdvancedFilterPanel.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/CustomLookAndFeel.h"

namespace
{
using namespace FilterPageColours;
using namespace FilterPagePainters;

// In page pixels: the close box ends at x 1060, flush with the page's right edge, and the matrix
// button spans y 607 to 647 inside the footer.
const juce::Rectangle<int> closeArea { 1038, 18, 22, 24 };
const juce::Rectangle<int> openMatrixArea { 956, 607, 92, 40 };

juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// Leaves its colour and font set on the graphics context, so later drawing must set its own. The
// final false turns ellipsis off for text that is too wide.
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Colour colour, float height,
               int style, juce::Justification justification)
{
    g.setColour (colour);
    g.setFont (makePanelFont (height, style));
    g.drawText (text, area, justification, false);
}
} // namespace

void AdvancedFilterPanel::paint (juce::Graphics& g)
{
    applyAccentColours();
    const auto& s = findSkinColourScheme (*this);

    // The graph paints every pixel of its area opaquely: nothing of the page under it is drawn.
    if (graph.isVisible())
        g.excludeClipRegion (graph.getBounds());

    // What never changes with the parameters or the mouse is drawn once per scale and skin.
    staticLayer.draw (g, pageWidth, pageHeight, CachedLayerImage::Key().add (s.console).get(),
                      [&] (juce::Graphics& layer) { paintStaticLayer (layer, s); });
    // These go on top of the cached layer, which fills the whole page and would cover them if it
    // were drawn later.
    paintPageButtons (g, s);
    paintFilterCard (g, s, true);
    paintFilterCard (g, s, false);
    paintRoutingCard (g, s);
}

// The result is reused between paints, so anything that reads a parameter, the mouse targets or
// labelsVisible would go stale here and belongs in the other paint methods.
void AdvancedFilterPanel::paintStaticLayer (juce::Graphics& g, const SkinColourScheme& s)
{
    g.setGradientFill (juce::ColourGradient::vertical (pageBackgroundTop (s), 0.0f, pageBackgroundBottom (s), (float) pageHeight));
    // Covers every pixel, which the layer needs because its RGB image has no alpha to let anything
    // show through.
    g.fillAll();
    g.setColour (separator (s));
    g.fillRect (0, 55, 1060, 1);

    const auto a = accentA (s);

    // The logo: a hexagon around three waves.
    const auto hexagon = makeHexagon ({ 32.0f, 27.5f }, 23.0f);
    g.setColour (a.withAlpha (0.12f));
    g.fillPath (hexagon);
    g.setColour (a.withAlpha (0.72f));
    g.strokePath (hexagon, juce::PathStrokeType (1.2f));

    for (int j = 0; j < 3; ++j)
    {
        // Baselines fall at y 19, 25 and 31, while the opacity below drops from 0.85 to 0.69 and
        // 0.53.
        const auto y = 19.0f + 6.0f * (float) j;
        juce::Path wave;
        wave.startNewSubPath (18.0f, y);
        wave.cubicTo (24.0f, y - 3.5f, 29.0f, y + 3.5f, 35.0f, y);
        wave.cubicTo (39.0f, y - 2.3f, 43.0f, y + 1.5f, 47.0f, y);
        g.setColour (a.withAlpha (0.85f - 0.16f * (float) j));
        g.strokePath (wave, juce::PathStrokeType (1.3f));
    }

    drawText (g, "FILTER CORE", { 69, 8, 185, 24 }, a, 22.0f, 1, juce::Justification::centredLeft);
    drawText (g, "DUAL SPECTRAL PROCESSOR", { 69, 32, 190, 14 }, textLabel (s), 10.5f, 0, juce::Justification::centredLeft);

    drawViewLegend (g, s, 421, 82, accentA (s), "FILTER A");
    drawViewLegend (g, s, 538, 82, accentB (s), "FILTER B");
    drawViewLegend (g, s, 658, 104, accentShared (s), "COMBINED");

    // Contrast is taken against the top background colour because this label sits in the header,
    // near the start of the page gradient.
    drawText (g, "VIEW", { 891, 19, 36, 23 }, holdingContrast (textMuted (s), pageBackgroundTop (s), textContrastRatio), 9.5f, 1,
              juce::Justification::centredRight);
    drawSelectorBox (g, { 930, 19, 106, 23 }, "FREQUENCY", s, a, false, false, false, false);

    // Footer.
    const auto footer = AdvancedFilterLayout::footer;
    // The gradient starts at the footer's top, y 581, and ends at 670, which is also the footer's
    // bottom edge, so it runs its full range inside the rectangle.
    g.setGradientFill (juce::ColourGradient::vertical (cardTop (s), (float) footer.getY(), pageBackgroundBottom (s), (float) pageHeight));
    g.fillRect (footer);
    g.setColour (separator (s));
    g.fillRect (0, footer.getY(), 1060, 1);
    g.setColour (textLabel (s));
    g.setFont (makePanelFont (11.0f, 1));
    // Here 623 is the baseline of the first line, not the top of a text box as in drawText above.
    g.drawMultiLineText ("MODULATION\nSOURCES", 17, 623, 93, juce::Justification::left);


    // Only the card bodies are cached; their contents change with the parameters and are painted
    // over them later.
    drawSectionCard (g, AdvancedFilterLayout::cardA, s, accentA (s));
    drawSectionCard (g, AdvancedFilterLayout::routingCard, s, accentShared (s));
    drawSectionCard (g, AdvancedFilterLayout::cardB, s, accentB (s));
}

void AdvancedFilterPanel::paintPageButtons (juce::Graphics& g, const SkinColourScheme& s)
{
    const auto a = accentA (s);
    const auto closeHovered = getHoverTarget() == closeTarget;
    if (closeHovered)
    {
        g.setColour (hoverFill (s));
        g.fillRoundedRectangle (closeArea.toFloat(), 3.0f);
    }
    g.setColour (closeHovered ? a : textLabel (s));
    g.drawLine (1045.0f, 25.0f, 1053.0f, 33.0f, 1.4f);
    g.drawLine (1053.0f, 25.0f, 1045.0f, 33.0f, 1.4f);

    const auto shared = accentShared (s);
    const auto pressed = getPressedTarget() == openMatrixTarget, hovered = getHoverTarget() == openMatrixTarget;
    // Pressed is tested before hovered, so a button that is both gets the stronger 0.24 tint; the
    // outline below follows the same order.
    const auto face = pressed ? shared.withAlpha (0.24f) : (hovered ? shared.withAlpha (0.16f) : fieldFill (s));
    g.setColour (face);
    g.fillRoundedRectangle (openMatrixArea.toFloat(), 5.0f);
    g.setColour (shared.withAlpha (pressed ? 1.0f : (hovered ? 0.9f : 0.58f)));
    // Insetting by half a pixel keeps the one-pixel outline within the button area, from x 956.5
    // to 1047.5.
    g.drawRoundedRectangle (openMatrixArea.toFloat().reduced (0.5f), 5.0f, 1.0f);
    // The footer under the button shades from the cards' top colour to the page's bottom one.
    const auto text = holdingContrastOnBoth (shared.withAlpha (pressed || hovered ? 1.0f : 0.88f), cardTop (s).overlaidWith (face),
                                             pageBackgroundBottom (s).overlaidWith (face), textContrastRatio);
    drawText (g, "OPEN MATRIX", openMatrixArea, text, 11.0f, 1, juce::Justification::centred);
}

// Serves both slots, with filterA choosing the parameter ids, accent, targets and positions. Card
// B is narrower than card A (389 against 403), so its rectangles are written out separately and a
// move in one card must be made by hand in the other.
void AdvancedFilterPanel::paintFilterCard (juce::Graphics& g, const SkinColourScheme& s, bool filterA)
{
    const auto accent = filterA ? accentA (s) : accentB (s);
    const auto* typeId = filterA ? "FILTER1_TYPE" : "FILTER2_TYPE";
    const auto* characterId = filterA ? "FILTER1_CHARACTER" : "FILTER2_CHARACTER";
    const auto typeTarget = filterA ? typeATarget : typeBTarget;
    const auto first = filterA ? characterAFirst : characterBFirst;
    // Clamped because it picks one of four character cells; the type index below is likewise held
    // to 0..12 before the captions are made.
    const auto character = juce::jlimit (0, 3, getChoiceIndex (characterId));
    const auto captions = makeFilterCaptions (juce::jlimit (0, 12, getChoiceIndex (typeId)), character);
    // Knobs are stored as cutoff, resonance and drive of A at 0 to 2, then the same for B at 3 to
    // 5.
    const size_t knob0 = filterA ? 0 : 3;

    drawText (g, filterA ? "FILTER A" : "FILTER B", { filterA ? 36 : 690, 328, 106, 22 }, accent, 15.0f, 1,
              juce::Justification::centredLeft);
    drawSelectorBox (g, filterA ? juce::Rectangle<int> { 173, 329, 135, 23 } : juce::Rectangle<int> { 827, 329, 128, 23 },
                     getChoiceName (typeId, filterA ? "LP24 LADDER" : "FORMANT"), s, accent, false, true,
                     getHoverTarget() == typeTarget, getPressedTarget() == typeTarget);

    const auto caption = [&] (juce::Slider& control, const juce::String& text, const juce::String& value, bool large) { drawKnobCaption (g, control.getBounds(), text, value, s, large, 116, labelsVisible); };

    caption (*knobs[knob0], captions.cutoffCaption, knobs[knob0]->getTextFromValue (knobs[knob0]->getValue()), true);
    caption (*knobs[knob0 + 1], captions.resonanceCaption, knobs[knob0 + 1]->getTextFromValue (knobs[knob0 + 1]->getValue()), true);
    caption (*knobs[knob0 + 2], captions.driveCaption, knobs[knob0 + 2]->getTextFromValue (knobs[knob0 + 2]->getValue()), false);
    auto& env = plainSliders[filterA ? 0 : 1];
    caption (env, "ENV AMOUNT", formatSliderReadout (filterA ? "FILTER1_ENV_AMOUNT" : "FILTER2_ENV_AMOUNT", env), false);

    // Tested here because drawText knows nothing of the labels switch, whereas the knob captions
    // pass it on. The character cells stay visible either way.
    if (labelsVisible)
        drawText (g, captions.characterCaption, filterA ? juce::Rectangle<int> { 286, 487, 94, 18 } : juce::Rectangle<int> { 921, 487, 96, 18 },
                  captions.characterEnabled ? textLabel (s) : textMuted (s).withAlpha (0.72f), 9.5f, 1, juce::Justification::centred);

    // Turns a page-wide target into a cell of this card, or -1 for none. For filter B, target 12
    // gives 12 - 10 = 2, while target 7 belongs to A and gives -1. A disabled row always gets -1,
    // so it shows no hover or press.
    const auto cellOf = [&] (int target) { return captions.characterEnabled && target >= first && target < first + 4 ? target - first : -1; };
    drawCharacterOptions (g, filterA ? AdvancedFilterLayout::characterRowA : AdvancedFilterLayout::characterRowB, captions.characterOptions,
                          character, accent, s, cellOf (getHoverTarget()), cellOf (getPressedTarget()), captions.characterEnabled);
}

void AdvancedFilterPanel::paintRoutingCard (juce::Graphics& g, const SkinColourScheme& s)
{
    const auto mode = getRoutingMode();
    const auto shared = accentShared (s), a = accentA (s), b = accentB (s);
    const auto link = parameters.getRawParameterValue ("FILTER_LINK");
    // A missing parameter reads as OFF; otherwise the raw value counts as on from 0.5 upwards.
    const auto linked = link != nullptr && link->load() >= 0.5f;

    // The highlight comes from the routing parameter, not from the toggle state of the button
    // components.
    drawRoutingModeButton (g, serialButton.getBounds(), "SERIAL", mode == 0, s, shared);
    drawRoutingModeButton (g, parallelButton.getBounds(), "PARALLEL", mode == 1, s, shared);
    drawText (g, "LINK", { 499, 366, 35, 23 }, textLabel (s), 9.0f, 1, juce::Justification::centredRight);
    drawSelectorBox (g, { 536, 367, 57, 23 }, linked ? "ON" : "OFF", s, shared, linked, false, getHoverTarget() == linkTarget,
                     getPressedTarget() == linkTarget);
    drawText (g, "INPUT", { 438, 417, 42, 18 }, textLabel (s), minimumTextHeight, 1, juce::Justification::centredRight);
    drawText (g, "OUTPUT", { 617, 417, 42, 18 }, textLabel (s), minimumTextHeight, 1, juce::Justification::centredLeft);

    const auto connector = [&] (float x0, float x1) {
        g.setColour (textPrimary (s).withAlpha (0.66f));
        g.drawLine (x0, 426.0f, x1, 426.0f, 1.15f);
    };

    if (mode == 0)
    {
        // The gaps fit the badges drawn below: A at 501 with size 18 reaches from 483 to 519, and
        // B at 560 from 542 to 578. Moving or resizing a badge means changing these ends too.
        connector (480.0f, 483.0f);
        connector (519.0f, 542.0f);
        connector (578.0f, 600.0f);
        connector (614.0f, 619.0f);
        juce::Path bypass;
        // Starts 17.5 pixels from A's centre, just within its 18, and arches over B to the output
        // marker. This is the path of A's signal that skips B.
        bypass.startNewSubPath (516.0f, 417.0f);
        bypass.cubicTo (530.0f, 394.0f, 579.0f, 394.0f, 603.0f, 419.0f);
        g.setColour (a.withAlpha (0.62f));
        g.strokePath (bypass, roundStroke (1.15f));
        drawText (g, "A ONLY", { 536, 388, 56, 12 }, readableOnCard (s, a.withAlpha (0.84f)), minimumTextHeight, 1, juce::Justification::centred);
        drawNodeBadge (g, { 501, 426 }, 18.0f, a, "A");
        drawNodeBadge (g, { 560, 426 }, 18.0f, b, "B");
    }
    else
    {
        const auto curve = [&] (juce::Colour c, float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
            juce::Path path;
            path.startNewSubPath (x0, y0);
            path.cubicTo (x1, y1, x2, y2, x3, y3);
            g.setColour (c.withAlpha (0.58f));
            g.strokePath (path, roundStroke (1.15f));
        };

        // Both branches leave the input at (480, 426), pass through badges centred 17 pixels above
        // and below that line, and meet the marker one pixel either side of it, at y 425 and 427.
        curve (a, 480, 426, 492, 426, 494, 409, 506, 409);
        curve (a, 542, 409, 566, 409, 578, 421, 600, 425);
        curve (b, 480, 426, 492, 426, 494, 443, 506, 443);
        curve (b, 542, 443, 566, 443, 578, 431, 600, 427);
        connector (614.0f, 619.0f);
        drawNodeBadge (g, { 524, 409 }, 16.0f, a, "A");
        drawNodeBadge (g, { 524, 443 }, 16.0f, b, "B");
    }

    // Shared by both modes: the lines above stop at x 600 and resume at 614, leaving 7 pixels on
    // each side of its centre.
    drawOutputMarker (g, { 607.0f, 426.0f }, s);

    auto& keytrack = plainSliders[2];
    drawKnobCaption (g, keytrack.getBounds(), "KEYTRACK", formatSliderReadout ("KEYTRACK", keytrack), s, false, 116, labelsVisible);
    // The value is left empty because the next call draws the balance readout itself, which also
    // depends on the routing mode.
    drawKnobCaption (g, knobs[6]->getBounds(), "BALANCE", {}, s, false, 108, labelsVisible);
    drawBalanceReadout (g, { 548, 545, 108, 22 }, (float) knobs[6]->getValue(), mode, s);

    juce::Path glyph;
    glyph.startNewSubPath (539.0f, 515.0f);
    glyph.lineTo (543.0f, 509.0f);
    glyph.lineTo (547.0f, 520.0f);
    glyph.lineTo (551.0f, 510.0f);
    glyph.lineTo (556.0f, 515.0f);
    // Unlike the captions, this zigzag is dimmed rather than removed when labels are hidden.
    g.setColour (shared.withAlpha (labelsVisible ? 0.62f : 0.3f));
    g.strokePath (glyph, roundStroke (1.05f));
}
