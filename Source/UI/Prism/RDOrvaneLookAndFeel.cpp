/*
 * Draws buttons, popup menus, combo boxes and rotary knobs from one palette derived from the skin
 * scheme, and offers helpers that style the lanes' labels, knobs and buttons. applySchemeColours
 * builds the palette and copies some entries into the JUCE colour ids; the draw methods mostly
 * read the palette by index, and the style helpers set fixed colours on single components, which
 * win over those defaults. Knob bodies are kept as pictures per size, while their arcs and pointer
 * are drawn live.
 */
#include "RDOrvaneLookAndFeel.h"

#include "UI/Foundation/EmbeddedFonts.h"

namespace
{
juce::Colour withAlphaByte (juce::Colour c, int alpha) noexcept
{
    // Replaces the alpha instead of scaling it. The cast picks the byte overload of withAlpha
    // rather than the 0 to 1 float one; alpha should be within 0..255, as a larger value would
    // wrap.
    return c.withAlpha ((juce::uint8) alpha);
}

void setJustification (juce::Label& label, juce::Justification justification)
{
    if (label.getJustificationType() != justification)
    {
        label.setJustificationType (justification);
        label.repaint();
    }
}

void styleLabel (juce::Label& label, const juce::String& text, juce::Colour colour, float height)
{
    // No listener hears of the text, so styling a label can't set off its change handlers.
    label.setText (text, juce::dontSendNotification);
    setJustification (label, juce::Justification::centred);
    // Clicks on the label go to whatever lies behind it.
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::Label::textColourId, colour);
    label.setFont (RDOrvaneLookAndFeel::sansFont (height));
}

void useLookAndFeel (juce::Component& component, juce::LookAndFeel& lookAndFeel)
{
    // getLookAndFeel also finds one inherited from a parent; in that case nothing is set on the
    // component itself, and it goes on following its parent. The component doesn't own the object,
    // so lookAndFeel must outlive its use there.
    if (&component.getLookAndFeel() != &lookAndFeel)
    {
        component.setLookAndFeel (&lookAndFeel);
        component.sendLookAndFeelChange();
    }
}
} // namespace

//==============================================================================
RDOrvaneLookAndFeel::RDOrvaneLookAndFeel()
{
    applySchemeColours();
}

juce::Font RDOrvaneLookAndFeel::sansFont (float height, int styleFlags)
{
    return EmbeddedFonts::makeFont (juce::Font::getDefaultSansSerifFontName(), height, styleFlags);
}

juce::Font RDOrvaneLookAndFeel::menuFont()
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f);
}

void RDOrvaneLookAndFeel::applySchemeColours()
{
    const auto digest = skinSchemeDigest (scheme);

    // The filled flag makes the first call build the palette whatever value the stored digest
    // starts with. With an unchanged scheme, colours set on this object since then are left alone.
    if (schemePaletteFilled && digest == schemePaletteDigest)
        return;

    schemePaletteDigest = digest;
    schemePaletteFilled = true;
    schemePalette = makeRdPagePalette (scheme);
    const auto& p = schemePalette;
    // Pairs of a JUCE colour id and the palette entry it takes. Components see these unless they
    // set the colour themselves, as styleLaneButton does.
    const std::pair<int, int> defaults[] {
        { juce::Label::textColourId, 15 },
        { juce::ComboBox::backgroundColourId, 28 },
        { juce::ComboBox::textColourId, 31 },
        { juce::ComboBox::outlineColourId, 29 },
        { juce::PopupMenu::backgroundColourId, 34 },
        { juce::PopupMenu::textColourId, 35 },
        { juce::PopupMenu::highlightedBackgroundColourId, 37 },
        { juce::PopupMenu::highlightedTextColourId, 38 },
        { juce::TextButton::buttonColourId, 18 },
        { juce::TextButton::textColourOffId, 22 },
        { juce::Slider::thumbColourId, 43 },
    };

    for (const auto& [id, entry] : defaults)
        setColour (id, p[entry]);
}

//==============================================================================
void RDOrvaneLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                                bool highlighted, bool down)
{
    const auto& p = palette();
    const auto light = isLight();
    const auto w1 = (float) juce::jmax (button.getWidth() - 1, 0), h1 = (float) juce::jmax (button.getHeight() - 1, 0);
    // Half a pixel in on every side, so the one-pixel outline lands on whole pixels: an 80 px wide
    // button has its edges at 0.5 and 79.5, and the strokes cover 0 to 1 and 79 to 80.
    const juce::Rectangle<float> body (0.5f, 0.5f, w1, h1);

    auto fill = backgroundColour;

    // Tested before highlighted, because a pressed button is usually under the mouse too and
    // should show the stronger change.
    if (down)
        fill = fill.brighter (light ? 0.035f : 0.1f);
    else if (highlighted)
        fill = fill.brighter (light ? 0.025f : 0.04f);

    g.setColour (fill);
    g.fillRoundedRectangle (body, 2.0f);

    g.setColour (light ? withAlphaByte (p[5], 148) : juce::Colour (0x0dffffff));
    g.drawRoundedRectangle (body, 2.0f, 1.0f);

    g.setColour (light ? withAlphaByte (p[6], 46) : juce::Colour (0x8f000000));
    g.drawLine (0.5f, h1, w1 + 0.5f, h1, 1.0f);
}

void RDOrvaneLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The off colour is used whatever the toggle state, so a toggled button's text looks no
    // different.
    g.setColour (button.findColour (juce::TextButton::textColourOffId));
    g.setFont (sansFont (11.0f, juce::Font::bold));
    g.drawFittedText (button.getButtonText(), 4, 1, juce::jmax (button.getWidth() - 8, 0), juce::jmax (button.getHeight() - 2, 0),
                      juce::Justification::centred, 1);
}

//==============================================================================
void RDOrvaneLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& p = palette();
    g.fillAll (p[34]);
    g.setColour (isLight() ? p[39] : juce::Colour (0x1fffffff));
    g.drawRect (0, 0, width, height, 1);
    // Drawn after the border, so the accent stripe covers its left edge.
    g.setColour (p[40]);
    g.fillRect (0, 0, 2, height);
}

// A tick is shown as a bar at the left edge. The shortcut text, icon and item colour are unnamed
// parameters and are not drawn.
void RDOrvaneLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                             bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                             const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    const auto& p = palette();

    if (isSeparator)
    {
        g.setColour (p[39]);
        // One pixel at the top of the area, inset by 5 px at either end; the rest of the
        // separator's height stays background.
        g.fillRect (area.getX() + 5, area.getY(), juce::jmax (area.getWidth() - 10, 0), 1);
        return;
    }

    const auto iw = juce::jmax (area.getWidth() - 4, 0), ih = juce::jmax (area.getHeight() - 4, 0);
    const juce::Rectangle<int> inner (area.getX() + 2, area.getY() + 2, iw, ih);
    // A disabled item under the mouse gets neither the highlight nor its text colour.
    const auto lit = isHighlighted && isActive;

    if (lit)
    {
        g.setColour (p[37]);
        g.fillRoundedRectangle (inner.toFloat(), 3.0f);
    }

    const auto textColour = lit ? p[38] : (isActive ? p[35] : p[36]);
    g.setColour (textColour);
    g.setFont (menuFont());
    g.drawFittedText (text, area.getX() + 10, area.getY() + 2, juce::jmax (iw - 16, 0), ih, juce::Justification::centredLeft, 1);

    if (isTicked)
    {
        g.setColour (p[40]);
        // In a 24 px high item ih is 20, so the bar is 12 px high and runs from 6 to 18, centred.
        g.fillRect (area.getX() + 2, area.getY() + 6, 3, ih - 8);
    }

    if (hasSubMenu)
    {
        const auto s = (float) juce::jmin (iw, 18);
        // The arrow's centre, in a slot of up to 18 px at the right of the inner area. For a 120
        // px wide item at x 0, iw is 116 and cx is 2 + 116 - 18 + 9 = 109, so the arrow spans 106
        // to 113.
        const auto cx = (float) (area.getX() + 2 + iw) - s + s / 2.0f;
        const auto cy = (float) (area.getY() + 2) + (float) ih / 2.0f;
        juce::Path arrow;
        arrow.addTriangle (cx - 3.0f, cy - 4.0f, cx - 3.0f, cy + 4.0f, cx + 4.0f, cy);
        g.setColour (withAlphaByte (textColour, 217));
        g.fillPath (arrow);
    }
}

juce::Font RDOrvaneLookAndFeel::getPopupMenuFont()
{
    // The same font that drawPopupMenuItem uses, so widths measured with it match the text drawn.
    return menuFont();
}

//==============================================================================
void RDOrvaneLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    const auto& p = palette();
    const auto w1 = (float) juce::jmax (width - 1, 0), h1 = (float) juce::jmax (height - 1, 0);
    const juce::Rectangle<float> body (0.5f, 0.5f, w1, h1);

    g.setColour (p[28]);
    g.fillRoundedRectangle (body, 2.0f);
    g.setColour (p[29]);
    g.drawRoundedRectangle (body, 2.0f, 1.0f);

    // The arrow zone is at most 22 px wide and shrinks with a narrower box. At a width of 100, w1
    // is 99 and the zone runs from 77.5 to 99.5. JUCE's own button rectangle is ignored.
    const auto zw = juce::jmin (w1, 22.0f);
    const auto zx = w1 + 0.5f - zw;
    g.setColour (p[33]);
    g.fillRect (juce::Rectangle<float> (zx, 0.5f, zw, h1));

    if (h1 > 0.0f)
    {
        g.setColour (p[30]);
        // The divider's x is cut to a whole pixel, 77 in that example, so the line stays sharp.
        g.fillRect (juce::Rectangle<float> ((float) (int) zx, 0.5f, 1.0f, h1));
    }

    const auto cx = zx + zw / 2.0f, cy = h1 / 2.0f + 1.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 4.0f, cy - 2.0f);
    chevron.lineTo (cx, cy + 2.5f);
    chevron.lineTo (cx + 4.0f, cy - 2.0f);
    g.setColour (p[32]);
    g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Font RDOrvaneLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return sansFont (11.0f, juce::Font::bold);
}

void RDOrvaneLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The 22 px match the arrow zone in drawComboBox and must change with it. In a 100 px wide box
    // the text gets 100 - 18 - 22 = 60 px, from 9 to 69, clear of the zone at 77.5.
    label.setBounds (9, 1, juce::jmax (juce::jmax (box.getWidth() - 18, 0) - 22, 0), juce::jmax (box.getHeight() - 2, 0));
    label.setFont (sansFont (11.0f, juce::Font::bold));
    setJustification (label, juce::Justification::centredLeft);
}

juce::Font RDOrvaneLookAndFeel::getLabelFont (juce::Label& label)
{
    // The component's name decides the font, not the font set on the label. The match is
    // case-sensitive, and a name holding both words takes the first, at 15 px.
    const auto name = label.getName();

    if (name.contains ("LaneTitle"))
        return sansFont (15.0f, juce::Font::bold);

    if (name.contains ("SecondaryTitle"))
        return sansFont (9.5f, juce::Font::bold);

    return sansFont (10.5f);
}

//==============================================================================
RDOrvaneLookAndFeel::KnobBody& RDOrvaneLookAndFeel::knobBodyFor (int width, int height)
{
    // The size picks the slot because the key built in drawRotarySlider holds only colours and the
    // light flag.
    for (auto& body : knobBodies)
        if (body.width == width && body.height == height)
            return body;

    // A size not seen yet takes the oldest slot.
    auto& body = knobBodies[nextKnobBody];
    // Slots are reused in the order they were filled, however recently they were drawn. Cycling
    // through more sizes than there are slots renders a body on every draw.
    nextKnobBody = (nextKnobBody + 1) % knobBodies.size();
    body.width = width;
    body.height = height;
    // Drops the picture of the slot's former size, which could otherwise match on colours alone.
    body.layer.invalidate();
    return body;
}

int RDOrvaneLookAndFeel::getNumKnobBodyRenders() const noexcept
{
    auto renders = 0;

    for (const auto& body : knobBodies)
        renders += body.layer.getNumRenders();

    return renders;
}

void RDOrvaneLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle,
                                            float endAngle, juce::Slider&)
{
    if (width <= 0 || height <= 0)
        return;

    const auto& p = palette();
    const auto light = isLight();
    // Leaves 6 px around the body for the arcs. A 60 px box gives d 48, r 24 and a centre at (30,
    // 30). Under 12 px d is negative, which is why the ellipse sizes below are held at 0 or more.
    const auto d = (float) juce::jmin (width, height) - 12.0f;
    const auto r = d / 2.0f;
    // The knob in its own box at (0, 0): the box is moved to (x, y) by whole pixels, so the
    // cached body and the live parts line up exactly.
    const auto left = (float) width / 2.0f - r, top = (float) height / 2.0f - r;
    const auto cx = left + r, cy = top + r;
    // Position is the slider's proportion from 0 to 1; at 0.5 the angle is midway between start
    // and end.
    const auto a = startAngle + position * (endAngle - startAngle);
    const juce::PathStrokeType arcStroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (x, y);

    juce::Path track;
    // With r at 24 the 2 px stroke is centred on 25.4 and covers 24.4 to 26.4; the body's disc, 25
    // in radius, then hides its inner 0.6 px.
    track.addCentredArc (cx, cy, r + 1.4f, r + 1.4f, 0.0f, startAngle, endAngle, true);
    g.setColour (p[42]);
    g.strokePath (track, arcStroke);

    juce::Path value;
    value.addCentredArc (cx, cy, r + 1.4f, r + 1.4f, 0.0f, startAngle, a, true);
    g.setColour (p[43]);
    g.strokePath (value, arcStroke);

    // The body covers the inner edge of the arcs and lies under the pointer; the pointer stays
    // 4.2 px inside the rim, so it never meets the outer ring drawn with the body.
    CachedLayerImage::Key key;

    // Every palette entry the body is painted with must be in the key, or a skin change would
    // leave the old picture. Entries 42, 43 and 49 are drawn live and stay out.
    for (int k = 44; k <= 48; ++k)
        key.add (p[(size_t) k]);

    // Needed besides the colours, since the outer ring's alpha depends on it.
    key.add (light);
    knobBodyFor (width, height).layer.draw (g, width, height, key.get(), [&] (juce::Graphics& bg) {
        bg.setColour (p[44]);
        bg.fillEllipse (left - 1.0f, top - 1.0f, juce::jmax (d + 2.0f, 0.0f), juce::jmax (d + 2.0f, 0.0f));

        const juce::Rectangle<float> body (left, top, juce::jmax (d, 0.0f), juce::jmax (d, 0.0f));
        bg.setGradientFill (juce::ColourGradient (p[45], cx, top, p[46], cx, top + d, false));
        bg.fillEllipse (body);
        bg.setColour (p[47]);
        bg.drawEllipse (body, 1.0f);
        bg.setColour (p[48]);
        bg.drawEllipse (left + 1.0f, top + 1.0f, juce::jmax (d - 2.0f, 0.0f), juce::jmax (d - 2.0f, 0.0f), 1.0f);
        bg.setColour (p[48].withAlpha (light ? 0.32f : 0.45f));
        bg.drawEllipse (left - 0.5f, top - 0.5f, juce::jmax (d + 1.0f, 0.0f), juce::jmax (d + 1.0f, 0.0f), 1.0f);
    });

    const auto b = juce::jmax (0.13f * r, 1.5f);
    juce::Path pointer;
    // Built pointing up around the origin, then turned by a and moved to the centre. With r at 24
    // it runs from 19.8 to 8.76 px above the centre and is 3.12 px wide; the 1.5 px minimum
    // applies when r is below about 11.5.
    pointer.addRoundedRectangle (-b / 2.0f, 4.2f - r, b, 0.46f * r, 0.75f);
    g.setColour (p[49]);
    g.fillPath (pointer, juce::AffineTransform::rotation (a).translated (cx, cy));
}

//==============================================================================
void styleLaneLabel (juce::Label& label, const juce::String& text)
{
    // A fixed colour, so a scheme change doesn't alter labels styled here.
    styleLabel (label, text, juce::Colour (0xff919ba6), 10.0f);
}

void styleSecondaryLabel (juce::Label& label, const juce::String& text)
{
    styleLabel (label, text, juce::Colour (0xff8a949f), 9.5f);
}

void styleLaneKnob (juce::Slider& knob, RDOrvaneLookAndFeel& lookAndFeel)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    useLookAndFeel (knob, lookAndFeel);
    // These angles come back to drawRotarySlider as startAngle and endAngle; true stops a drag at
    // the ends instead of wrapping round.
    knob.setRotaryParameters (RDOrvaneLookAndFeel::knobStartAngle, RDOrvaneLookAndFeel::knobEndAngle, true);
}

void styleLaneButton (juce::TextButton& button, bool primary, RDOrvaneLookAndFeel& lookAndFeel)
{
    button.setClickingTogglesState (false);
    useLookAndFeel (button, lookAndFeel);
    // Set on the button itself, so it takes precedence over the palette's defaults and stays
    // through scheme changes.
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (primary ? 0xff161009 : 0xff0b0f14));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (primary ? 0xffde7a00 : 0xff96a0ab));
}
