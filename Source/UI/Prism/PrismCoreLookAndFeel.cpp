/*
 * Paints the Prism core's small controls: hexagonal toggle buttons, rotary knobs, combo boxes,
 * value bubbles and popup menus. setSkin stores the colour scheme that most of the drawing reads
 * directly, and also fills the JUCE colour ids. The page state, mutatePage and dnaView, is read at
 * paint time by pageIconColour and drawRotarySlider, so a change of page or DNA view shows only
 * once the controls repaint. Toggle buttons share drawToggleButton, which builds the hexagon,
 * settles its fill and then picks a label or an icon helper by component id.
 */
#include "PrismCoreLookAndFeel.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour amber (0xffd86a00);
const juce::Colour violet (0xff8b7bff);
const juce::Colour lilac (0xffb195ff);
// Near-black that is mixed into other colours to dull them: the accented button fill, the reroll
// icon's hexagon and the knob face in the DNA view.
const juce::Colour ink (0xff0b0f14);

juce::Font rajdhani (float height, int style = juce::Font::plain)
{
    return EmbeddedFonts::makeFont ("Rajdhani", height, style);
}

/** The hexagon with vertices at 30 + 60 i degrees clockwise from 12 o'clock (flat top). */
juce::Path flatTopHexagon (juce::Point<float> c, float r)
{
    juce::Path p;

    for (int i = 0; i < 6; ++i)
    {
        const auto t = juce::degreesToRadians (30.0f + 60.0f * (float) i);
        // Sine on x and negated cosine on y put zero degrees at 12 o'clock, growing clockwise: i =
        // 0 gives (+0.5 r, -0.866 r) and i = 1 gives (r, 0). The path is thus 2 r wide but only
        // about 1.73 r high.
        const juce::Point<float> v (c.x + r * std::sin (t), c.y - r * std::cos (t));

        if (i == 0)
            p.startNewSubPath (v);
        else
            p.lineTo (v);
    }

    p.closeSubPath();
    return p;
}

// Paints a faint halo of radius 1.65 q first, then a disc of radius q over it in the colour's own
// alpha. The halo's alpha replaces the colour's alpha instead of scaling it, so highlighting
// brightens the disc but not the halo.
void glowDot (juce::Graphics& g, juce::Point<float> c, float q, juce::Colour colour)
{
    // The cast selects the byte overload of withAlpha, where 76 of 255 is about 30%. A plain int
    // would be ambiguous between the byte and the float overload.
    g.setColour (colour.withAlpha ((juce::uint8) 76));
    g.fillEllipse (juce::Rectangle<float> (3.3f * q, 3.3f * q).withCentre (c));
    g.setColour (colour);
    g.fillEllipse (juce::Rectangle<float> (2.0f * q, 2.0f * q).withCentre (c));
}
} // namespace

PrismCoreLookAndFeel::PrismCoreLookAndFeel() = default;

juce::Colour PrismCoreLookAndFeel::dnaAccentColour()
{
    return violet.interpolatedWith (lilac, 0.28f);
}

// Keeps the scheme for the drawing methods here and mirrors part of it into colour ids for code
// that looks colours up by id. A colour used both ways has to be changed in both places. Setting
// ids on a look-and-feel repaints nothing by itself.
void PrismCoreLookAndFeel::setSkin (const SkinPalette& palette, const SkinColourScheme& scheme)
{
    skinPalette = palette;
    skinScheme = scheme;
    const auto& c = scheme.controls;
    const auto& h = scheme.header;
    setColour (juce::ComboBox::backgroundColourId, c.fieldBackground);
    setColour (juce::ComboBox::outlineColourId, c.controlAccent);
    setColour (juce::ComboBox::arrowColourId, c.controlAccent);
    setColour (juce::ComboBox::textColourId, c.controlText);
    setColour (juce::PopupMenu::backgroundColourId, h.menuBackground);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, h.menuHighlight);
    setColour (juce::PopupMenu::textColourId, h.menuText);
    setColour (juce::PopupMenu::highlightedTextColourId, h.menuHighlightedText);
    setColour (juce::TextButton::buttonColourId, c.trackBackground);
    setColour (juce::TextButton::textColourOffId, c.controlAccent);
    setColour (juce::TextButton::textColourOnId, c.controlAccent.brighter (0.2f));
}

juce::Font PrismCoreLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Text takes 70% of the button's height up to a cap of 15: a height of 20 gives 14, and from
    // about 21.5 upwards the size stays at 15.
    return rajdhani (juce::jmin (0.7f * (float) buttonHeight, 15.0f));
}

//==============================================================================
void PrismCoreLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // Leaves 2 px free on each side for the outline. The clamp to 0 keeps the radius from going
    // negative on a button smaller than 4 px.
    const auto w = (float) juce::jmax (button.getWidth() - 4, 0), h = (float) juce::jmax (button.getHeight() - 4, 0);
    const juce::Point<float> centre (2.0f + w / 2.0f, 2.0f + h / 2.0f);
    const auto hexagon = flatTopHexagon (centre, juce::jmin (w, h) / 2.0f);
    const auto& id = button.getComponentID();
    const auto on = button.getToggleState();
    // The reroll button is accented in either toggle state, the DNA flux toggle only while it is
    // on. The component ids must match these strings exactly, or the button gets the neutral
    // style.
    const auto accent = id == "PrismCore.RerollDNA" || (id == "PrismCore.DNAFluxToggle" && on);

    // The fill is adjusted in steps: hover, accent, toggle state, then press. It has to be final
    // before the label is drawn, because the label's contrast is worked out against this same
    // colour.
    auto fill = (skinScheme.isLightScheme() ? skinScheme.panel.surface : juce::Colour (0xff0e1218)).brighter (highlighted ? 0.2f : 0.1f);

    if (accent)
        fill = fill.interpolatedWith (ink, 0.26f).brighter (highlighted ? 0.08f : 0.02f);

    if (on)
        fill = fill.brighter (accent ? 0.04f : 0.1f);

    if (down)
        fill = fill.darker (0.12f);

    g.setColour (fill);
    g.fillPath (hexagon);

    if (accent)
    {
        g.setColour (dnaAccentColour().interpolatedWith (amber, 0.22f).withAlpha (highlighted ? 0.56f : 0.34f));
        g.strokePath (hexagon, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    else
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 76));
        g.strokePath (hexagon, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    const auto box = hexagon.getBounds();
    // The hexagon is flatter than it is wide, so its height sets the icon size. A 28 x 28 button
    // has radius 12 and bounds of 24 x 20.8, which gives an icon square of about 11.4.
    const auto u = 0.55f * juce::jmin (box.getWidth(), box.getHeight());
    const auto icon = juce::Rectangle<float> (u, u).withCentre (box.getCentre());

    // The order of the tests matters: the reroll icon wins even over a button text, while any
    // other button with text shows that text instead of its icon. A button without text whose id
    // matches nothing here gets the cycle icon.
    if (id == "PrismCore.RerollDNA")
    {
        drawRerollDnaIcon (g, icon, highlighted, down);
    }
    else if (button.getButtonText().isNotEmpty())
    {
        // Never under the editor's smallest readable text; the word then spans the hexagon's
        // width rather than the icon square.
        g.setFont (rajdhani (juce::jmax (0.7f * u, smallestTextHeight), juce::Font::bold));
        // Lilac marks the DNA flux toggle while on, white any other button that is on, and grey a
        // button that is off. These are starting colours, passed through holdingContrast with the
        // fill before use.
        const auto text = id == "PrismCore.DNAFluxToggle" && on ? lilac.withAlpha ((juce::uint8) 240)
                                                                : (on ? juce::Colours::white : juce::Colour (0xff808080));
        g.setColour (holdingContrast (text, fill, textContrastRatio));
        g.drawText (button.getButtonText(), icon.withX (box.getX()).withWidth (box.getWidth()), juce::Justification::centred, false);
    }
    else if (id == "PrismCore.Audition")
    {
        drawAuditionEyeIcon (g, icon, on);
    }
    else if (id == "PrismCore.Reforge")
    {
        drawReforgeStarIcon (g, icon, highlighted, down);
    }
    else
    {
        drawCycleIcon (g, icon);
    }
}

juce::Colour PrismCoreLookAndFeel::pageIconColour() const
{
    // The warp page is tested first, so dnaView has no effect on the icon colour there.
    if (mutatePage == 0)
        return juce::Colour (0xff3cc8dc);

    return dnaView ? amber.interpolatedWith (violet, 0.32f) : amber;
}

void PrismCoreLookAndFeel::drawRerollDnaIcon (juce::Graphics& g, juce::Rectangle<float> s, bool highlighted, bool down) const
{
    const auto inset = 0.16f * s.getWidth();
    const juce::Rectangle<float> r (s.getX() + inset, s.getY() + inset, juce::jmax (0.0f, s.getWidth() - 2.0f * inset),
                                    juce::jmax (0.0f, s.getHeight() - 2.0f * inset));
    // The icon's unit length, to which the shapes below scale. For a square of side 20 the inset
    // is 3.2 per side, leaving 13.6, and m is about 6.3.
    const auto m = 0.46f * juce::jmin (r.getWidth(), r.getHeight());
    const auto o = r.getCentre();

    auto c1 = violet.withAlpha (highlighted ? 0.92f : 0.78f);
    auto c2 = lilac.withAlpha (highlighted ? 0.74f : 0.56f);
    auto c3 = juce::Colour (0xffd08a33).withAlpha (highlighted ? 0.7f : 0.52f);

    if (down)
    {
        c1 = c1.brighter (0.14f);
        c2 = c2.brighter (0.1f);
        c3 = c3.brighter (0.1f);
    }

    const auto hexagon = flatTopHexagon (o, m);
    g.setColour (ink.interpolatedWith (c1, 0.18f).withAlpha ((juce::uint8) 71));
    g.fillPath (hexagon);
    g.setColour (c1.withAlpha (highlighted ? 0.72f : 0.52f));
    g.strokePath (hexagon, juce::PathStrokeType (1.15f));

    const juce::Point<float> a (o.x - 0.34f * m, o.y - 0.24f * m), b (o.x + 0.32f * m, o.y - 0.08f * m), c (o.x - 0.08f * m, o.y + 0.36f * m);
    juce::Path bonds;
    bonds.startNewSubPath (a);
    bonds.lineTo (b);
    bonds.lineTo (c);
    bonds.lineTo (a);
    g.setColour (juce::Colour (0xff59d9ff).withAlpha ((juce::uint8) 61));
    g.strokePath (bonds, juce::PathStrokeType (1.1f));

    // The dots come after the bonds so that they cover the corners where the lines meet.
    glowDot (g, a, 0.1f * m, c1);
    glowDot (g, b, 0.098f * m, c2);
    glowDot (g, c, 0.09f * m, c3);

    juce::Path orbit;
    // JUCE measures arc angles clockwise from 12 o'clock, so this runs from 198 to about 320
    // degrees, up the left side of the hexagon.
    orbit.addCentredArc (o.x, o.y, 0.69f * m, 0.69f * m, 0.0f, 1.1f * pi, 1.78f * pi, true);
    g.setColour (c2.withAlpha ((juce::uint8) 66));
    g.strokePath (orbit, juce::PathStrokeType (0.9f));
}

void PrismCoreLookAndFeel::drawAuditionEyeIcon (juce::Graphics& g, juce::Rectangle<float> s, bool on) const
{
    const auto e = 0.7f * juce::jmin (s.getWidth(), s.getHeight());
    const auto c = s.getCentre();
    // t is the offset of the curves' control points; a quadratic curve reaches only half of it.
    // With a square of side 20, e is 14 and t about 4.5, so each lid rises about 2.2 from the
    // centre line while the pupil's radius is about 2.5.
    const auto l = e / 2.0f, t = 0.32f * e;
    juce::Path eye;
    eye.startNewSubPath (c.x - l, c.y);
    eye.quadraticTo (c.x, c.y - t, c.x + l, c.y);
    eye.quadraticTo (c.x, c.y + t, c.x - l, c.y);
    eye.closeSubPath();

    const auto colour = pageIconColour().withAlpha (on ? 0.95f : 0.45f);
    g.setColour (colour);
    g.strokePath (eye, juce::PathStrokeType (1.7f));

    if (on)
        g.fillEllipse (juce::Rectangle<float> (1.1f * t, 1.1f * t).withCentre (c));
}

void PrismCoreLookAndFeel::drawReforgeStarIcon (juce::Graphics& g, juce::Rectangle<float> s, bool highlighted, bool down) const
{
    const auto r = s.reduced (0.22f * s.getWidth());
    // Two reductions apply in turn: a square of side 20 shrinks to 11.2, then the star's outer
    // radius is 40% of that, about 4.5, and its inner radius about 1.6.
    const auto outer = 0.4f * juce::jmin (r.getWidth(), r.getHeight());
    juce::Path star;
    star.addStar (r.getCentre(), 8, 0.35f * outer, outer, 0.0f);
    g.setColour ((down ? amber.brighter (0.2f) : amber).withAlpha (highlighted ? 1.0f : 0.8f));
    g.fillPath (star);
}

void PrismCoreLookAndFeel::drawCycleIcon (juce::Graphics& g, juce::Rectangle<float> s) const
{
    const auto e = 0.7f * juce::jmin (s.getWidth(), s.getHeight());
    const auto c = s.getCentre();
    const auto q = 0.42f * e;
    const auto colour = pageIconColour().withAlpha ((juce::uint8) 242);
    juce::Path arc;
    // Clockwise from 12 o'clock this goes from 45 to 315 degrees, leaving a quarter-turn gap at
    // the top.
    arc.addCentredArc (c.x, c.y, q, q, 0.0f, pi / 4.0f, 7.0f * pi / 4.0f, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (1.6f));

    // Cosine and sine measure from 3 o'clock, unlike the arc above. Here 7 pi / 4 gives (+0.707 q,
    // -0.707 q), the upper right, which is the arc's starting end.
    const juce::Point<float> p (c.x + q * std::cos (7.0f * pi / 4.0f), c.y + q * std::sin (7.0f * pi / 4.0f));
    juce::Path head;
    head.addTriangle (p, p + juce::Point<float> (-0.18f * q, -0.06f * q), p + juce::Point<float> (-0.06f * q, 0.18f * q));
    g.fillPath (head);
}

//==============================================================================
void PrismCoreLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>&,
                                       const juce::Rectangle<float>& body)
{
    // Only the body is painted; the tip position is ignored, so the bubble has no pointer.
    g.setColour (skinScheme.isLightScheme() ? skinScheme.panel.surfaceRaised : juce::Colour (0xff0e1014));
    g.fillRoundedRectangle (body, 3.0f);
    g.setColour (skinScheme.controls.controlAccent.withAlpha ((juce::uint8) 204));
    g.drawRoundedRectangle (body, 3.0f, 1.0f);
}

void PrismCoreLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (skinScheme.header.menuBackground);
    const auto outline = skinScheme.panel.outline;
    // Scales the outline's own alpha, so a translucent outline stays proportionally fainter: 255
    // becomes 219.
    g.setColour (outline.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (outline.getAlpha() * 0.86f))));
    g.drawRect (0, 0, width, height, 1);
    // Drawn after the outline so that the accent strip covers its left edge.
    g.setColour (skinScheme.controls.controlAccent);
    g.fillRect (0, 0, 2, height);
}

void PrismCoreLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                              bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                              const juce::String&, const juce::Drawable*, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 26));
        g.fillRect (area.getX() + 5, area.getY(), juce::jmax (area.getWidth() - 10, 0), 1);
        return;
    }

    // The 2 px inset on each side separates the highlight from neighbouring rows. Text, tick and
    // arrow are sized from these clamped values.
    const auto iw = juce::jmax (area.getWidth() - 4, 0), ih = juce::jmax (area.getHeight() - 4, 0);
    const juce::Rectangle<int> inner (area.getX() + 2, area.getY() + 2, iw, ih);
    juce::Colour colour;

    // An inactive item gets no highlight even under the mouse. For an active one, white overrides
    // both a custom text colour and the tick accent.
    if (isHighlighted && isActive)
    {
        g.setColour (skinScheme.header.menuHighlight);
        g.fillRoundedRectangle (inner.toFloat(), 3.0f);
        colour = juce::Colours::white;
    }
    else
    {
        // A colour given by the caller wins over the tick accent, which wins over the menu's
        // normal text colour.
        colour = textColour != nullptr ? *textColour : (isTicked ? skinScheme.controls.controlAccent : skinScheme.header.menuText);
    }

    if (! isActive)
        colour = colour.withAlpha ((juce::uint8) 153);

    g.setColour (colour);
    g.setFont (getPopupMenuFont());
    g.drawFittedText (text, area.getX() + 10, area.getY() + 2, juce::jmax (iw - 16, 0), ih, juce::Justification::centredLeft, 1);

    if (isTicked)
    {
        g.setColour (skinScheme.controls.controlAccent);
        // For a row 24 high, ih is 20 and the bar 12, from y + 6 to y + 18, so it sits centred. It
        // ends 5 px from the row's left edge, clear of the text that starts at 10.
        g.fillRect (area.getX() + 2, area.getY() + 6, 3, ih - 8);
    }

    if (hasSubMenu)
    {
        const auto s = (float) juce::jmin (iw, 18);
        // Centres the arrow in the last 18 px of the inset row, or in the whole inset width when
        // that is narrower.
        const auto cx = (float) (area.getX() + 2 + iw) - s + s / 2.0f, cy = (float) (area.getY() + 2) + (float) ih / 2.0f;
        juce::Path arrow;
        arrow.addTriangle (cx - 3.0f, cy - 4.0f, cx - 3.0f, cy + 4.0f, cx + 4.0f, cy);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 217));
        g.fillPath (arrow);
    }
}

void PrismCoreLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& name)
{
    g.setColour (skinScheme.controls.controlAccent);
    g.setFont (rajdhani (13.0f).withExtraKerningFactor (0.08f));
    g.drawFittedText (name.toUpperCase(), area.getX() + 8, area.getY(), juce::jmax (area.getWidth() - 16, 0), juce::jmax (area.getHeight(), 0),
                      juce::Justification::centredLeft, 1);
    // Underlines the header on the area's last pixel row, still in the accent colour set above.
    g.fillRect (area.getX() + 6, area.getBottom() - 1, area.getWidth() - 12, 1);
}

juce::Font PrismCoreLookAndFeel::getPopupMenuFont()
{
    return rajdhani (16.0f);
}

void PrismCoreLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int, juce::ComboBox& box)
{
    const auto accent = skinScheme.controls.controlAccent;
    // Pressed wins over focused. Passing true also counts focus held by a child of the box, such
    // as its text label.
    const auto outline = isButtonDown ? accent
                                      : (box.hasKeyboardFocus (true) ? accent.withAlpha ((juce::uint8) 153) : skinScheme.controls.fieldOutline);
    g.setColour (skinScheme.controls.fieldBackground);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);
    g.setColour (outline);
    // The half-pixel inset centres the 1 px line on whole pixels, so it stays crisp and inside the
    // bounds.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0), 3.0f, 1.0f);

    const auto w = (float) width, h = (float) height;
    juce::Path arrow;
    // Spans from 18 to 10 px before the right edge. positionComboBoxText ends the label at the
    // same 18 px, so the two must be changed together.
    arrow.addTriangle (w - 18.0f, h / 2.0f - 2.5f, w - 10.0f, h / 2.0f - 2.5f, w - 14.0f, h / 2.0f + 4.5f);
    g.setColour (box.isEnabled() ? accent : skinScheme.status.neutral);
    g.fillPath (arrow);
}

juce::Font PrismCoreLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return rajdhani (14.0f, juce::Font::bold);
}

void PrismCoreLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Starting at 6 with a width of 24 less than the box, the label ends where the arrow begins:
    // in a box 120 wide both meet at x = 102.
    label.setBounds (6, 0, box.getWidth() - 24, box.getHeight());
    label.setFont (getComboBoxFont (box));

    if (label.getJustificationType() != juce::Justification::centredLeft)
    {
        label.setJustificationType (juce::Justification::centredLeft);
        label.repaint();
    }

    // Lets clicks on the text fall through to the box beneath, so the label does not take them.
    label.setInterceptsMouseClicks (false, false);
}

void PrismCoreLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle,
                                             float endAngle, juce::Slider&)
{
    // The 3 px margin keeps the rim's stroke within the slider's area. It also makes the radius
    // zero or negative once the smaller side is 6 px or less, and nothing is drawn then.
    const auto r = juce::jmin ((float) width / 2.0f, (float) height / 2.0f) - 3.0f;
    const auto cx = (float) x + (float) width / 2.0f, cy = (float) y + (float) height / 2.0f;
    auto base = juce::Colour (mutatePage == 1 ? 0xff3a1b00 : 0xff081b2e);

    if (mutatePage == 1 && dnaView)
        base = base.interpolatedWith (ink, 0.18f);

    if (r <= 0.0f)
        return;

    g.setGradientFill (juce::ColourGradient (base.brighter (0.14f), cx - r, cy - r, base.darker (0.08f), cx + r, cy + r, false));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
    g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 1.4f);

    // Slider angles count clockwise from 12 o'clock, while cosine and sine start at 3 o'clock,
    // hence the quarter turn taken off. With a range of 1.2 pi to 2.8 pi, position 0.5 gives 2 pi,
    // then 1.5 pi, and the pointer stands straight up.
    const auto a = startAngle + position * (endAngle - startAngle) - pi / 2.0f;
    g.setColour (juce::Colour (0xffc2c8d0).withAlpha ((juce::uint8) 230));
    g.drawLine (cx, cy, cx + 0.8f * r * std::cos (a), cy + 0.8f * r * std::sin (a), 2.0f);
}
