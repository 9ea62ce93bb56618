/*
 * Turns a box's size, its interaction amounts and the skin into a painted combo box and the
 * placement of its text. ComboBoxLayout::forSize supplies the geometry: drawComboBox paints into
 * its rectangles and getComboBoxFont fits the text to its screen. makeComboColours likewise feeds
 * both the painting and getComboBoxScreenColours, from which the prompt colour is worked out, so a
 * changed screen colour carries the prompt with it. The layers of drawComboBox go back to front,
 * translucent ones blending with what lies below, so their order is part of the look.
 */
#include "UI/Foundation/CustomLookAndFeel.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/OrvaneDropdown.h"
#include "UI/Foundation/SaturatingColour.h"

/*  The combo-box members of CustomLookAndFeel: seventeen layers from the raised body to the
    bottom line, each fading with the box's enablement, and an accent glow driven by the hover,
    focus and press amounts.
*/

namespace
{
constexpr float minimumComboTextHeight = 9.0f;
constexpr float screenEdgeInset = 0.6f, screenEdgeWidth = 1.0f;
// The edge line is centred 0.6 px inside the screen and is 1 px wide, so it reaches 0.6 + 0.5 =
// 1.1 px in. getComboBoxFont takes this off at the top and the bottom, so the inset and width used
// for painting must stay tied to it.
constexpr float screenEdgeDepth = screenEdgeInset + 0.5f * screenEdgeWidth;   // how far the screen's edge line reaches in

// The float alphas computed from hover, focus, press and enablement go through this one helper. It
// has internal linkage, which lets the modulation-ring file define its own of the same name.
juce::Colour at (juce::Colour c, float alpha) noexcept
{
    return SaturatingColour::withAlpha (c, alpha);
}

/** The rectangle reduced on every side, its size never below 0. */
juce::Rectangle<float> shrunk (juce::Rectangle<float> r, float dx, float dy) noexcept
{
    // Only the size is held at 0; the origin still moves by dx and dy, so an over-shrunk rectangle
    // ends up empty rather than inverted.
    return { r.getX() + dx, r.getY() + dy, juce::jmax (0.0f, r.getWidth() - 2.0f * dx), juce::jmax (0.0f, r.getHeight() - 2.0f * dy) };
}

juce::Rectangle<float> shrunk (juce::Rectangle<float> r, float d) noexcept
{
    return shrunk (r, d, d);
}

void strokeRounded (juce::Graphics& g, juce::Rectangle<float> r, float corner, float thickness)
{
    // Callers pass a corner less some inset, so the clamp keeps a small box from handing JUCE a
    // negative radius.
    g.drawRoundedRectangle (r, juce::jmax (0.0f, corner), thickness);
}

void fillVertical (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour top, juce::Colour bottom)
{
    // Both gradient points share x = 0, which makes the blend purely vertical whatever the
    // rectangle's x position.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, juce::jmax (0.0f, corner));
}

// The amounts that drive the accent glow, nominally 0..1. drawComboBox clamps press and the
// weighted sum itself, but uses hover and focus unclamped in the gloss, chevron and edge
// strengths.
struct ComboInteraction
{
    float hover = 0.0f, press = 0.0f, focus = 0.0f;
};

ComboInteraction readInteraction (const juce::ComboBox& box, bool isButtonDown)
{
    // An OrvaneDropdown's own press amount replaces isButtonDown here; the raw flag still reaches
    // drawComboChevron, where it shifts the shadow.
    if (const auto* dropdown = dynamic_cast<const OrvaneDropdown*> (&box))
        return { dropdown->hoverAmount, dropdown->pressAmount, dropdown->focusAmount };

    // The hover test includes child components, so the mouse over the box's label still counts,
    // while the focus test looks at the box alone.
    return { box.isMouseOver (true) ? 1.0f : 0.0f, isButtonDown ? 1.0f : 0.0f, box.hasKeyboardFocus (false) ? 1.0f : 0.0f };
}

struct ComboColours
{
    juce::Colour accent, text, base, bodyTop, bodyBottom, wellTop, wellBottom, screenTop, screenBottom, hi;
};

// Derives the colours of the body, well, screen and arrow zone. A light scheme takes them from the
// resolved scheme, with one colour for accent and text; a dark one mixes them from the raw
// palette. drawComboBox and the prompt colour both depend on it, so it must stay the single place
// where the screen colours are made.
ComboColours makeComboColours (const SkinPalette& palette, const SkinColourScheme& scheme, bool enabled)
{
    ComboColours c;
    const auto black = juce::Colours::black, white = juce::Colours::white;

    if (scheme.isLightScheme())
    {
        c.accent = c.text = scheme.controls.controlAccent;
        c.base = scheme.panel.surfaceRaised;
        c.bodyTop = scheme.panel.surfaceRaised.interpolatedWith (white, 0.16f);
        c.bodyBottom = scheme.panel.surface;
        c.wellTop = c.screenTop = scheme.controls.fieldBackground;
        c.wellBottom = c.screenBottom = scheme.panel.surface;
    }
    else
    {
        c.accent = palette.accent;
        c.text = palette.text;
        // The background goes 38% of the way to black, then 2% towards a nearly grey accent: a
        // channel of 100 falls to about 62 before the tint. The body, well and arrow zone are
        // shades of this one colour.
        const auto f = palette.background.interpolatedWith (black, 0.38f).interpolatedWith (c.accent.withMultipliedSaturation (0.2f), 0.02f);
        c.base = f;
        c.bodyTop = f.brighter (0.1f);
        c.bodyBottom = f.darker (0.12f);
        c.wellTop = f.brighter (0.05f);
        c.wellBottom = f.brighter (0.02f);
        // darker (x) divides each channel by 1 + x, so a background channel of 60 gives about 40
        // at the top and 37 at the bottom before the accent is mixed in.
        c.screenTop = palette.background.darker (0.5f).interpolatedWith (c.accent, 0.04f);
        c.screenBottom = palette.background.darker (0.6f).interpolatedWith (c.accent, 0.02f);
    }

    c.hi = white.interpolatedWith (c.accent, 0.08f);

    // Only the body and the arrow-zone base become translucent. The well and screen colours are
    // the same for an enabled and a disabled box.
    if (! enabled)
    {
        c.base = c.base.withMultipliedAlpha (0.6f);
        c.bodyTop = c.bodyTop.withMultipliedAlpha (0.6f);
        c.bodyBottom = c.bodyBottom.withMultipliedAlpha (0.6f);
    }

    return c;
}
} // namespace

// Works inwards from the box: bezel, inner area, arrow zone, well, screen. A 120 x 24 box gets
// corner 5.28, bezel 2.16, an inner area of 115.68 x 19.68, an 18 px arrow zone from x = 99.84 and
// a well from 2.16 to 98.94.
ComboBoxLayout ComboBoxLayout::forSize (float w, float h) noexcept
{
    ComboBoxLayout l;
    l.corner = juce::jlimit (3.0f, 10.0f, 0.22f * h);
    l.bezel = juce::jlimit (1.0f, 3.5f, 0.09f * h);
    l.innerWidth = juce::jmax (w - 2.0f * l.bezel, 0.0f);
    l.innerHeight = juce::jmax (h - 2.0f * l.bezel, 0.0f);
    // The width is at least 18 px and grows with the height: 24 gives round (17.2) = 17, raised to
    // 18, and 40 gives 22. The outer jmin stops a very narrow box from pushing the zone past its
    // left bezel.
    l.arrowWidth = juce::jmin (l.innerWidth, (float) juce::jmax (18, juce::roundToInt (0.3f * h + 10.0f)));
    l.arrowZone = { l.bezel + l.innerWidth - l.arrowWidth, l.bezel, l.arrowWidth, l.innerHeight };

    const auto wellRight = l.bezel + l.innerWidth - l.arrowWidth - 0.9f;
    // When the arrow zone takes all the inner width, wellRight falls left of the bezel. The well
    // then starts at wellRight with width 0 instead of getting a negative width.
    const auto wellX = juce::jmin (l.bezel, wellRight);
    l.well = { wellX, l.bezel, juce::jmax (0.0f, wellRight - wellX), l.innerHeight };
    l.innerCorner = l.corner - l.bezel;

    const auto sp = juce::jlimit (2.0f, 5.0f, 0.12f * h);
    // The intersection keeps the larger inset on each axis, so the screen is never less than 2 px
    // inside the well. At height 24, sp is 2.88 and the vertical inset 2.07; at height 20 the
    // vertical 1.73 loses to 2. A well too small for the insets gives an empty screen.
    l.screen = shrunk (l.well, 2.0f).getIntersection (shrunk (l.well, sp, 0.72f * sp));
    return l;
}

void CustomLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                      juce::ComboBox& box)
{
    const auto w = (float) width, h = (float) height;

    // Guards the mouse division by w further down as well as the gradients, which need some
    // extent.
    if (w <= 1.0f || h <= 1.0f)
        return;

    const auto enabled = box.isEnabled();
    // Multiplied into the alphas, e takes the highlights, shadows and glows of a disabled box to
    // zero while the main fills remain.
    const auto e = enabled ? 1.0f : 0.0f;
    const auto amounts = readInteraction (box, isButtonDown);
    const auto hover = amounts.hover, focus = amounts.focus;
    const auto pc = juce::jlimit (0.0f, 1.0f, amounts.press);
    // Weighted so that hover alone gives 0.4, focus alone 0.6 and both together the full 1; a
    // press on top of both is cut off by the clamp. Because of e, a disabled box has no accent at
    // all.
    const auto act = juce::jlimit (0.0f, 1.0f, 0.6f * focus + 0.4f * hover + 0.2f * pc) * e;

    const auto l = ComboBoxLayout::forSize (w, h);
    const auto c = makeComboColours (skinPalette, scheme, enabled);
    const auto black = juce::Colours::black, white = juce::Colours::white;
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, w, h);

    // 1-3: body, its highlight and the bezel edge.
    g.setGradientFill (juce::ColourGradient (c.bodyTop, 0.0f, 0.0f, c.bodyBottom, w, h, false));
    g.fillRoundedRectangle (bounds, l.corner);
    g.setColour (at (white, 0.06f * e));
    strokeRounded (g, shrunk (bounds, 0.55f), l.corner, 1.0f);

    const auto k = 0.55f * l.bezel + 0.9f;
    g.setColour (at (black, 0.4f * e));
    strokeRounded (g, shrunk (bounds, k), l.corner - 0.18f * l.bezel, 1.0f);

    // 4-6: the recessed well, its inner shadow and rim.
    fillVertical (g, l.well, l.innerCorner, c.wellTop.interpolatedWith (black, pc * 0.15f),
                  c.wellBottom.interpolatedWith (black, pc * 0.05f));

    // Three outlines, each 1 px further in and fainter, with alphas of about 0.22, 0.147 and
    // 0.073, build a soft shadow without a blur.
    for (int i = 0; i < 3; ++i)
    {
        const auto d = (float) i + 0.6f;
        g.setColour (at (black, (1.0f - (float) i / 3.0f) * 0.22f * e));
        strokeRounded (g, shrunk (l.well, d), l.innerCorner - 0.3f * d, 1.0f);
    }

    g.setColour (at (c.hi, 0.03f * e));
    strokeRounded (g, shrunk (l.well, 0.8f), l.innerCorner - 0.4f, 1.0f);

    // 7-10: the screen, its edge, the accent glow and the scan lines.
    const auto screen = l.screen;
    // The screen's corner is 0.7 of the well's but never under 2 px: at height 24 the well has
    // 3.12, so 2.18 is used.
    const auto screenCorner = 0.7f * l.innerCorner < 2.0f ? 2.0f : juce::jmin (l.corner, 0.7f * l.innerCorner);

    if (! screen.isEmpty())
    {
        fillVertical (g, screen, screenCorner, c.screenTop, c.screenBottom);
        g.setColour (at (black, 0.5f * e));
        strokeRounded (g, shrunk (screen, screenEdgeInset), screenCorner - 0.25f, screenEdgeWidth);

        if (act > 0.001f)
        {
            g.setColour (at (c.accent, 0.08f * act));
            g.fillRoundedRectangle (screen, screenCorner);
        }

        g.setColour (at (white, 0.012f * e));

        // Dividing by 5 puts the four lines at the inner fifths, so none falls on the screen's top
        // or bottom edge.
        for (int i = 1; i <= 4; ++i)
        {
            const auto y = screen.getY() + (float) i * screen.getHeight() / 5.0f;
            g.drawLine (screen.getX() + 3.0f, y, screen.getRight() - 3.0f, y, 0.5f);
        }
    }

    // 11-12: the arrow zone and its separator.
    fillVertical (g, l.arrowZone, l.innerCorner, c.base.brighter (0.02f).interpolatedWith (black, pc * 0.1f),
                  c.base.darker (0.08f).interpolatedWith (black, pc * 0.1f));

    const auto x1 = l.arrowZone.getX() - 0.45f;
    // These two alphas do not contain e, so the separator keeps its full strength on a disabled
    // box.
    g.setColour (black.withAlpha ((juce::uint8) 153));
    g.drawLine (x1, l.bezel + 1.0f, x1, l.bezel + l.innerHeight - 1.0f, 1.0f);
    g.setColour (white.withAlpha ((juce::uint8) 10));
    g.drawLine (x1 + 1.0f, l.bezel + 1.0f, x1 + 1.0f, l.bezel + l.innerHeight - 1.0f, 1.0f);

    // 13: the gloss follows the mouse across the well.
    const auto mouseX = (float) box.getMouseXYRelative().x;
    // The offset runs from -4% to +4% of the well's width as the mouse crosses the box. The band
    // starts at 6% and is 88% wide, so it spans 2%..90% at one end and 10%..98% at the other,
    // staying within the well.
    drawComboGloss (g, l.well, l.innerCorner, (0.35f * hover + 0.3f * focus) * e,
                    (juce::jlimit (0.0f, 1.0f, mouseX / w) - 0.5f) * l.well.getWidth() * 0.08f, c.hi);

    // 14-15: the accent line and the chevron.
    if (act > 0.001f)
    {
        const auto ax = l.arrowZone.getX() + 2.5f;
        g.setColour (at (c.accent, 0.06f * act));
        g.drawLine (ax, l.bezel + 3.0f, ax, l.bezel + l.innerHeight - 3.0f, 3.0f);
        g.setColour (at (c.accent, 0.25f * act));
        g.drawLine (ax, l.bezel + 3.0f, ax, l.bezel + l.innerHeight - 3.0f, 0.8f);
    }

    auto chevron = enabled ? c.text.interpolatedWith (white, 0.1f) : c.text.withAlpha ((juce::uint8) 51);

    if (act > 0.1f)
        chevron = chevron.interpolatedWith (c.accent, juce::jlimit (0.0f, 1.0f, 0.3f * act));

    // The intensity rests at 0.5, gains 0.2 from hover and 0.3 from a press, and so reaches
    // exactly 1 with both. Focus acts only on the colour, through act.
    drawComboChevron (g, l.arrowZone, chevron, juce::jlimit (0.0f, 1.0f, 0.2f * hover + 0.5f + 0.3f * pc) * e, isButtonDown);

    // 16-17: the outer edge and the bottom line.
    juce::ColourGradient edge (at (white, (0.12f * hover + 0.08f) * e), 0.0f, 0.0f, at (black, 0.4f * e), w, h, false);

    if (act > 0.01f)
    {
        // Replaces the white stop at the top left with the accent and adds a faint stop at 0.3, so
        // the tint fades out along the diagonal towards the dark corner.
        edge.setColour (0, at (c.accent, 0.5f * act));
        edge.addColour (0.3, at (c.accent, 0.1f * act));
    }

    g.setGradientFill (edge);
    strokeRounded (g, shrunk (bounds, 0.5f), l.corner, 1.1f);

    g.setColour (at (black, 0.2f * e));
    g.drawLine (2.0f, h - 1.0f, w - 2.0f, h - 1.0f, 1.0f);
}

void CustomLookAndFeel::drawComboGloss (juce::Graphics& g, juce::Rectangle<float> r, float corner, float strength,
                                        float horizontalOffset, juce::Colour colour)
{
    if (strength <= 0.001f)
        return;

    // The band is cut to 1 px inside the area, so neither the offset nor a small box lets it touch
    // the well's rim.
    const auto band = juce::Rectangle<float> (r.getX() + 0.06f * r.getWidth() + horizontalOffset, r.getY() + 0.1f * r.getHeight(),
                                              0.88f * r.getWidth(), juce::jmax (0.25f * r.getHeight(), 0.0f))
                          .getIntersection (shrunk (r, 1.0f));

    if (band.isEmpty())
        return;

    juce::ColourGradient gloss (at (colour, 0.16f * strength), 0.0f, band.getY(), juce::Colours::transparentBlack, 0.0f,
                                band.getBottom(), false);
    gloss.addColour (0.45, at (colour, 0.05f * strength));
    g.setGradientFill (gloss);
    g.fillRoundedRectangle (band, juce::jmax (0.0f, 0.65f * corner));
}

void CustomLookAndFeel::drawComboChevron (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, float intensity,
                                          bool isButtonDown)
{
    // Scaling by the shorter side keeps the chevron inside the zone. For 18 x 19.68, m is 18: the
    // arms reach 6.12 px sideways and 3.6 px up and down, with a stroke of 1.44 px.
    const auto m = juce::jmin (r.getWidth(), r.getHeight());
    const auto centre = r.getCentre();

    juce::Path chevron;
    chevron.startNewSubPath (centre.x - 0.34f * m, centre.y - 0.2f * m);
    chevron.lineTo (centre.x, centre.y + 0.2f * m);
    chevron.lineTo (centre.x + 0.34f * m, centre.y - 0.2f * m);

    const juce::PathStrokeType stroke (juce::jmax (0.08f * m, 1.0f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const auto shadowOffset = isButtonDown ? juce::Point<float> (0.1f, 0.55f) : juce::Point<float> (0.0f, 0.35f);

    // The shadow and highlight are the same path moved slightly down and up. They must precede the
    // coloured stroke, which covers all but their edges.
    g.setColour (at (juce::Colours::black, 0.55f * intensity));
    g.strokePath (chevron, stroke, juce::AffineTransform::translation (shadowOffset));
    g.setColour (at (juce::Colours::white, 0.35f * intensity));
    g.strokePath (chevron, stroke, juce::AffineTransform::translation (0.0f, -0.3f));
    g.setColour (at (colour, 0.9f * intensity));
    g.strokePath (chevron, stroke);
}

juce::Font CustomLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // The text stands inside the screen, whose edges would otherwise cut through its letters;
    // below the smallest readable size a box is too low for its text whatever the font.
    const auto screen = ComboBoxLayout::forSize ((float) box.getWidth(), (float) box.getHeight()).screen;
    const auto inside = screen.getHeight() - 2.0f * screenEdgeDepth;
    // At 120 x 24 the screen is 15.53 px high, leaving 13.33 px for text. The skin's font height
    // is the upper limit, so a tall box does not enlarge the text, and it has to be at least the 9
    // px minimum for the limits to be valid.
    return comboFont.withHeight (juce::jlimit (minimumComboTextHeight, comboFont.getHeight(), inside));
}

std::pair<juce::Colour, juce::Colour> CustomLookAndFeel::getComboBoxScreenColours (bool enabled) const
{
    const auto c = makeComboColours (skinPalette, scheme, enabled);
    return { c.screenTop, c.screenBottom };
}

juce::Colour CustomLookAndFeel::getComboBoxPromptColour (bool enabled) const
{
    // JUCE's half of the box's text colour fades into a dark screen and a light one alike: the
    // prompt is the skin's dim control text, with as much more alpha as it needs to read on
    // either end of the box's screen.
    const auto text = scheme.controls.controlTextDim;
    const auto [top, bottom] = getComboBoxScreenColours (enabled);
    // Contrast is measured at both ends of the gradient and the alpha is raised against the weaker
    // one; a tie takes the bottom.
    const auto worse = contrastRatioOver (text, top) < contrastRatioOver (text, bottom) ? top : bottom;
    return withAlphaHoldingContrast (text, text.getAlpha(), worse, textContrastRatio);
}

void CustomLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    const auto font = getLabelFont (label);
    // Uses the label's own font and border, so the prompt stands where a selected item's text
    // would.
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    g.setColour (getComboBoxPromptColour (box.isEnabled()));
    g.setFont (font);
    // The line count is the number of whole font heights that fit, at least one: 24 px with a 13
    // px font gives 1.
    g.drawFittedText (box.getTextWhenNothingSelected(), area, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())), label.getMinimumHorizontalScale());
}

void CustomLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto h = juce::jmax (box.getHeight(), 1);
    // The same formula as the arrow width in forSize; change them together or the text will drift
    // from the arrow zone. A 120 x 24 box gets 18 on the right and 6 on the left, hence a label 96
    // px wide.
    const auto right = juce::jmax (18, juce::roundToInt (0.3f * (float) h + 10.0f));
    const auto left = juce::jmax (6, juce::roundToInt (0.22f * (float) h));

    label.setBounds (left, 0, juce::jmax (0, box.getWidth() - right - left), h);
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centredLeft);
    // Clicks pass through the label to the box, which opens the menu.
    label.setInterceptsMouseClicks (false, false);

    // A fully transparent text colour set on the box itself is taken as a request to hide the
    // text. It is passed on to the label and wins over the light scheme's accent.
    const auto hidesText = box.isColourSpecified (juce::ComboBox::textColourId)
                           && box.findColour (juce::ComboBox::textColourId).getAlpha() == 0;

    if (hidesText || scheme.isLightScheme())
    {
        label.setColour (juce::Label::textColourId, hidesText ? juce::Colours::transparentBlack : scheme.controls.controlAccent);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    }
}
