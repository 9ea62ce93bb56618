/*
 * Paints the interface's JUCE widgets in the colours of one skin. The constructor picks the skin,
 * and applySkin turns it into a palette and a colour scheme and fills JUCE's colour ids from them.
 * The draw methods read that stored state at paint time, so applySkin has to run before anything
 * is drawn. Menus go through a MenuStyle built from the same state and handed to MenuPainter. The
 * free functions at the end give the knob's dial geometry, the default bubble fill and the scheme
 * that applies to a component.
 */
#include "UI/Foundation/CustomLookAndFeel.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/MenuPainter.h"
#include "UI/Foundation/SaturatingColour.h"

#include <cmath>

namespace
{
using C = juce::Colour;

constexpr float cornerSize = 4.0f;
// Upper limit in pixels for the padding getLabelBorderSize adds on top of a label's own border.
constexpr int maxLabelPadding = 8;

C at (C c, float alpha) noexcept
{
    return SaturatingColour::withAlpha (c, alpha);
}

// Angles follow JUCE's rotary convention: radians, clockwise from twelve o'clock. Angle 0 gives
// the point straight above the centre and pi / 2 the point to its right, hence sin for x and minus
// cos for y.
juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle) noexcept
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// The angles mean the same as in pointOnCircle, so arcs and crown ticks line up. The rounded caps
// reach half the stroke width past both ends.
void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float width)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

/** The knob's value arc: from the value's origin (the centre of a bipolar knob, else value 0,
    else the start) to the current angle.
*/
void drawValueArc (juce::Graphics& g, juce::Slider& slider, juce::Point<float> centre, float radius,
                   float width, float startAngle, float endAngle, float angle, C colour)
{
    const auto minimum = slider.getMinimum();
    const auto maximum = slider.getMaximum();
    const bool forcedBipolar = (bool) slider.getProperties().getWithDefault ("drawBipolar", false);
    // Zero has to lie strictly inside the range: 0 to 1 is not bipolar and fills from the start
    // angle, while -6 to 18 is.
    const bool bipolar = forcedBipolar || (minimum < 0.0 && maximum > 0.0);

    auto originProportion = 0.0f;

    // The "drawBipolar" property puts the origin at mid travel whatever the range. Otherwise the
    // slider's own mapping places value 0, skew included: on a linear range of -6 to 18 it lands
    // at 0.25 of the sweep.
    if (forcedBipolar)
        originProportion = 0.5f;
    else if (bipolar)
        originProportion = (float) slider.valueToProportionOfLength (0.0);

    const auto origin = startAngle + originProportion * (endAngle - startAngle);
    // The value may lie on either side of the origin, so the two angles are sorted before the arc
    // is drawn from the smaller to the larger.
    const auto from = juce::jmin (angle, origin);
    const auto to = juce::jmax (angle, origin);

    // At the origin there is nothing to show. Without this check the rounded caps could leave a
    // dot there.
    if (to - from > 0.001f)
    {
        g.setColour (colour);
        strokeArc (g, centre, radius, from, to, width);
    }
}

// Insets all four sides but never returns a negative size. A width of 10 shrunk by 2 becomes 6; a
// width of 3 becomes 0, with its left edge still moved by 2.
juce::Rectangle<float> shrinkClamped (juce::Rectangle<float> r, float amount) noexcept
{
    return { r.getX() + amount, r.getY() + amount, juce::jmax (0.0f, r.getWidth() - 2.0f * amount),
             juce::jmax (0.0f, r.getHeight() - 2.0f * amount) };
}
} // namespace

//==============================================================================
CustomLookAndFeel::CustomLookAndFeel (ThemeID themeId)
    : menuFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f)),
      sectionHeaderFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f, juce::Font::bold).withExtraKerningFactor (0.08f)),
      groupFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 14.0f)),
      lightPopupFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f, juce::Font::bold)),
      toggleFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 15.0f, juce::Font::bold)),
      comboFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 14.0f).withExtraKerningFactor (0.06f))
{
    fillDefaultColourScheme (scheme);

    // Theme value 2 is redirected to OrvaneBlack, and this must happen before the lookup below.
    if (themeId == static_cast<ThemeID> (2))
        themeId = ThemeID::OrvaneBlack;

    // The lookup may return null, in which case the default skin is used, so a palette and a
    // scheme are set on every path.
    const auto* skin = findSkinByThemeId (themeId);
    applySkin (skin != nullptr ? *skin : getDefaultSkin());
}

CustomLookAndFeel::~CustomLookAndFeel() = default;

// Can be called again to change skin: it replaces the palette, the scheme and the colour ids it
// sets. LookAndFeel::setColour only stores a value and notifies no component, so widgets already
// on screen show the change when they next repaint.
void CustomLookAndFeel::applySkin (const SkinDescriptor& skin)
{
    // These two members come first because the references below, and getDefaultBubbleBackground
    // further down, read from them. With a light scheme most ids take the scheme's control
    // colours; with a dark one they take the palette's.
    skinPalette = skin.palette;
    scheme = resolveSkinColourScheme (skin);

    const auto& p = skinPalette;
    const bool light = scheme.isLightScheme();
    const auto& controls = scheme.controls;
    const auto& header = scheme.header;

    setColour (juce::ResizableWindow::backgroundColourId, p.background);
    setColour (juce::Label::textColourId, light ? controls.controlText : p.text);
    setColour (juce::GroupComponent::textColourId, p.textStrong);
    setColour (juce::TextButton::textColourOffId, p.text);
    setColour (juce::Slider::thumbColourId, p.thumb);
    setColour (juce::Slider::rotarySliderFillColourId, p.control);
    setColour (juce::Slider::rotarySliderOutlineColourId, p.background.brighter (0.2f));
    setColour (juce::TextButton::buttonColourId, p.background.brighter (0.1f));
    setColour (juce::ComboBox::outlineColourId, light ? controls.controlAccent : p.accent);
    setColour (juce::ComboBox::arrowColourId, light ? controls.controlAccent : p.accent);
    setColour (juce::ComboBox::textColourId, light ? controls.controlAccent : p.text);
    setColour (juce::ComboBox::backgroundColourId, light ? controls.fieldBackground : p.field);
    setColour (juce::PopupMenu::backgroundColourId, header.menuBackground);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, header.menuHighlight);
    setColour (juce::PopupMenu::textColourId, header.menuText);
    setColour (juce::PopupMenu::highlightedTextColourId, header.menuHighlightedText);
    setColour (juce::GroupComponent::outlineColourId, p.outline);
    setColour (juce::Slider::textBoxBackgroundColourId, light ? controls.fieldBackground : p.field);
    setColour (juce::Slider::textBoxOutlineColourId, light ? controls.fieldOutline : p.accent.withAlpha (0.6f));
    setColour (juce::Slider::textBoxTextColourId, light ? controls.controlText : p.text);
    setColour (juce::Slider::textBoxHighlightColourId, light ? header.menuHighlight : p.accent.withAlpha (0.45f));
    setColour (juce::TextEditor::textColourId, light ? controls.controlText : p.text);
    setColour (juce::TextEditor::backgroundColourId, light ? controls.fieldBackground : p.field);
    setColour (juce::TextEditor::outlineColourId, light ? controls.fieldOutline : p.accent.withAlpha (0.6f));
    setColour (juce::TextEditor::highlightColourId, light ? header.menuHighlight : p.accent.withAlpha (0.45f));
    setColour (juce::TextEditor::highlightedTextColourId, light ? controls.controlText : juce::Colours::white);
    // The same function supplies drawBubble's fallback, so a bubble with a transparent background
    // ends up with the fill set here.
    setColour (juce::BubbleComponent::backgroundColourId, getDefaultBubbleBackground (scheme));
    setColour (juce::BubbleComponent::outlineColourId, light ? controls.controlAccent : p.accent.withAlpha (0.72f));
    setColour (juce::TooltipWindow::backgroundColourId, header.menuBackground);
    setColour (juce::TooltipWindow::textColourId, header.menuText);
    setColour (juce::TooltipWindow::outlineColourId, light ? controls.controlAccent : p.accent.withAlpha (0.72f));

    // Text being edited (a label's editor copies these), the caret, toggle texts and scroll bars
    // follow the skin too: JUCE's own values are white text and blue fills, which would show as
    // white on a light field and blue in every skin.
    const auto editedText = findColour (juce::TextEditor::textColourId);
    // findColour returns what the setColour calls above have just stored, so this block has to
    // stay after the TextEditor ids. Moved up, it would pick up the previous skin's values.
    const auto editedBackground = findColour (juce::TextEditor::backgroundColourId);
    const auto focusOutline = light ? controls.controlAccent : p.accent;
    setColour (juce::TextEditor::focusedOutlineColourId, focusOutline);
    setColour (juce::Label::textWhenEditingColourId, editedText);
    setColour (juce::Label::backgroundWhenEditingColourId, editedBackground);
    setColour (juce::Label::outlineWhenEditingColourId, focusOutline);
    setColour (juce::CaretComponent::caretColourId, light ? controls.controlText : p.accent);
    setColour (juce::ToggleButton::textColourId, light ? controls.controlText : p.text);
    setColour (juce::PopupMenu::headerTextColourId, header.menuText);
    setColour (juce::ScrollBar::thumbColourId, light ? controls.controlText.withAlpha (0.5f) : p.accent.withAlpha (0.8f));
    // A transparent track lets whatever lies behind the scroll bar show through, so only the thumb
    // is visible. List boxes get the same treatment below, and their parent's background shows.
    setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::ListBox::textColourId, light ? controls.controlText : p.text);
}

//==============================================================================
void CustomLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // A stroke is centred on the rectangle's edge, so without this inset half of the outline would
    // fall outside the button and be clipped.
    const auto r = shrinkClamped (button.getLocalBounds().toFloat(), 0.5f);
    // Only a tick colour set on this very button replaces the accent; isColourSpecified does not
    // look at parents or at the look-and-feel.
    const auto c = button.isColourSpecified (juce::ToggleButton::tickColourId)
                       ? button.findColour (juce::ToggleButton::tickColourId)
                       : skinPalette.accent;

    // An untoggled button writes its text in the accent itself, since it sits on the neutral
    // button colour. The toggled branch replaces this.
    auto textColour = c;

    if (button.getToggleState())
    {
        const auto fill = c.darker (0.3f);
        g.setColour (fill);
        g.fillRoundedRectangle (r, cornerSize);
        g.setColour (c);
        g.drawRoundedRectangle (r, cornerSize, 1.5f);

        // The accent on its own darkened accent cannot be read: the text takes the fill's
        // contrasting ink (white on the dark fills, black on the light gold one).
        textColour = fill.contrasting (1.0f);
    }
    else
    {
        g.setColour (findColour (juce::TextButton::buttonColourId));
        g.fillRoundedRectangle (r, cornerSize);
        // The cast selects the overload that takes alpha as 0 to 255: 51 / 255 is an outline at 20
        // %, against the full accent of a toggled button.
        g.setColour (c.withAlpha ((juce::uint8) 51));
        g.drawRoundedRectangle (r, cornerSize, 1.5f);
    }

    g.setColour (textColour);
    // "orvaneSymbolToggle" (bool) marks a toggle whose text is a symbol the interface face
    // lacks (the reverb's freeze, the infinity sign): it draws in the default face, made once.
    static const auto symbolFont = EmbeddedFonts::makeFont (EmbeddedFonts::verdana, 15.0f, juce::Font::bold);
    g.setFont ((bool) button.getProperties().getWithDefault ("orvaneSymbolToggle", false) ? symbolFont : toggleFont);
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

void CustomLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // The colour comes straight from the skin, so a background colour set on a single editor has
    // no effect on this fill. The same holds for the outline below.
    g.setColour (scheme.isLightScheme() ? scheme.controls.fieldBackground : skinPalette.field);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerSize);
}

void CustomLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (scheme.isLightScheme() ? scheme.controls.fieldOutline : skinPalette.accent.withAlpha (0.6f));
    // The half-pixel offset centres the 1 px line on the outermost pixels, which keeps it sharp
    // and inside the editor. The clamps stop an editor less than a pixel wide or high from giving
    // a negative size.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, (float) width - 1.0f), juce::jmax (0.0f, (float) height - 1.0f),
                            cornerSize, 1.0f);
}

void CustomLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                                    const juce::Rectangle<float>& bodyArea)
{
    constexpr float arrowHalfWidth = 6.0f;
    constexpr float arrowMargin = 3.0f;
    // The least distance from a body corner to the middle of the arrow's base: 6 px of half width
    // plus a 3 px margin, equal to the body's corner radius, so the base never starts on the
    // curve.
    constexpr float baseOffset = arrowHalfWidth + arrowMargin;

    const juce::Rectangle<float> body (bodyArea.getX() + 0.5f, bodyArea.getY() + 0.5f,
                                       juce::jmax (0.0f, bodyArea.getWidth() - 1.0f),
                                       juce::jmax (0.0f, bodyArea.getHeight() - 1.0f));
    auto background = bubble.findColour (juce::BubbleComponent::backgroundColourId);
    auto outline = bubble.findColour (juce::BubbleComponent::outlineColourId);

    // A fully transparent colour counts as not set, here and for the outline below, and the skin's
    // default takes its place. A bubble therefore cannot be made invisible through these ids.
    if (background.getAlpha() == 0)
        background = getDefaultBubbleBackground (scheme);

    if (outline.getAlpha() == 0)
        outline = scheme.isLightScheme() ? scheme.controls.controlAccent : skinPalette.accent.withAlpha (0.72f);

    g.setColour (background);
    g.fillRoundedRectangle (body, 3.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (body, 3.0f, 1.0f);

    // No arrow is drawn for a tip at (0, 0), which is read as no tip, nor for one inside the body,
    // where there is no edge to point from.
    if (tip.isOrigin() || body.contains (tip))
        return;

    juce::Point<float> baseStart, baseEnd;

    // Above and below are tested first, so a tip diagonally off a corner gets its arrow on the top
    // or bottom edge. The side edges serve only tips level with the body.
    if (tip.y < body.getY() || tip.y > body.getBottom())
    {
        // The base lies 1 px inside the body, so the arrow's fill covers the outline already drawn
        // there and the two shapes join without a line between them.
        const auto baseY = tip.y < body.getY() ? body.getY() + 1.0f : body.getBottom() - 1.0f;
        // The base follows the tip but stays clear of the corners. For a body from x 10 to 110, a
        // tip at x 60 centres it at 60, while a tip at x 12 moves it to 19, with the base running
        // from 13 to 25.
        const auto centreX = tip.x < body.getX() + baseOffset ? body.getX() + baseOffset
                                                              : juce::jmin (body.getRight() - baseOffset, tip.x);
        baseStart = { centreX - arrowHalfWidth, baseY };
        baseEnd = { centreX + arrowHalfWidth, baseY };
    }
    else
    {
        const auto baseX = tip.x < body.getX() ? body.getX() + 1.0f : body.getRight() - 1.0f;
        const auto centreY = tip.y < body.getY() + baseOffset ? body.getY() + baseOffset
                                                              : juce::jmin (body.getBottom() - baseOffset, tip.y);
        baseStart = { baseX, centreY - arrowHalfWidth };
        baseEnd = { baseX, centreY + arrowHalfWidth };
    }

    juce::Path arrow;
    arrow.addTriangle (tip, baseStart, baseEnd);
    g.setColour (background);
    g.fillPath (arrow);

    // Only the two sloping sides are stroked. Closing the triangle would draw a line across the
    // opening between arrow and body.
    juce::Path edge;
    edge.startNewSubPath (baseStart);
    edge.lineTo (tip);
    edge.lineTo (baseEnd);
    g.setColour (outline);
    g.strokePath (edge, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
MenuStyle CustomLookAndFeel::makeMenuStyle() const
{
    // The style is built afresh on each call, so a menu painted after applySkin uses the new skin
    // and there is no cached copy to invalidate.
    const bool light = scheme.isLightScheme();
    const auto& header = scheme.header;
    const auto accent = light ? header.menuAccent : skinPalette.accent;

    MenuStyle style;
    style.background = header.menuBackground;
    // On a dark scheme the outline is white at an alpha of 0x1F, about 12 %. On a light one it is
    // the panel outline at 86 % of its own alpha.
    style.outline = light ? scheme.panel.outline.withMultipliedAlpha (0.86f) : C (0x1FFFFFFF);
    style.strip = accent;
    style.highlight = header.menuHighlight;
    style.text = header.menuText;
    style.highlightedText = header.menuHighlightedText;
    style.separator = header.menuSeparator;
    style.accent = accent;
    return style;
}

void CustomLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    MenuPainter::drawBackground (g, width, height, makeMenuStyle());
}

void CustomLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String&, const juce::Drawable*,
                                           const juce::Colour*)
{
    // The shortcut text, the icon and the item's own text colour that JUCE passes in are left
    // unnamed and dropped, so setting them on a menu item changes nothing on screen.
    MenuPainter::drawItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text, nullptr,
                           getPopupMenuFont(), makeMenuStyle());
}

void CustomLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    const juce::String& sectionName)
{
    MenuPainter::drawSectionHeader (g, area, sectionName, sectionHeaderFont, makeMenuStyle());
}

juce::Font CustomLookAndFeel::getPopupMenuFont()
{
    // Items are drawn in this font, and JUCE's default item sizing asks for it too. Drawing in
    // another font would let texts outgrow the measured width.
    return menuFont;
}

//==============================================================================
juce::BorderSize<int> CustomLookAndFeel::getLabelBorderSize (juce::Label& label)
{
    auto border = label.getBorderSize();
    const auto pad = (int) label.getProperties().getWithDefault ("orvaneLabelPadPx", 0);
    // The default padding applies only when all four sides are zero; a label with a border of its
    // own gets just the padding its property asks for.
    const bool noBorder = border.getTop() == 0 && border.getLeft() == 0 && border.getBottom() == 0 && border.getRight() == 0;
    // The limit covers the added padding, not the label's border. A border of 5 with a property of
    // 10 gives 5 + 8 = 13, and a negative property with that border adds 0.
    const auto extra = juce::jlimit (0, maxLabelPadding, pad + (noBorder ? defaultLabelPadding : 0));

    return { border.getTop() + extra, border.getLeft() + extra, border.getBottom() + extra, border.getRight() + extra };
}

void CustomLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // The text colour is the skin's, not the label's; but a label whose own text colour is
    // fully transparent asks for no text at all (a combo box hiding its selected text).
    const auto hidesText = label.isColourSpecified (juce::Label::textColourId)
                           && label.findColour (juce::Label::textColourId).getAlpha() == 0;

    // While the label is edited, its text editor shows the text, and drawing it here as well would
    // put a second copy underneath.
    if (! label.isBeingEdited() && ! hidesText)
    {
        g.setColour (findColour (juce::Label::textColourId));
        g.setFont (getLabelFont (label));
        // The text is placed inside the padded border, the same area other users of
        // getLabelBorderSize work with, and is cut with an ellipsis when it is too long.
        g.drawText (label.getText(), getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()),
                    label.getJustificationType(), true);
    }

    g.setColour (label.findColour (juce::Label::outlineColourId));
    g.drawRect (label.getLocalBounds(), 1);
}

//==============================================================================
void CustomLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    if (width < 1 || height < 1)
        return;

    const juce::Rectangle<float> area ((float) x, (float) y, (float) width, (float) height);
    g.setColour (skinPalette.background.brighter (0.1f));
    g.fillRoundedRectangle (area, cornerSize);

    // The fill grows from the bottom edge whatever the slider's style.
    const auto top = juce::jlimit (area.getY(), area.getBottom(), sliderPos);
    // The fill's colour is the slider's own track colour, which a single slider can override.
    // Since withTop keeps the bottom edge, an area from y 0 to 100 with a position of 30 is filled
    // from 30 down to 100.
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.fillRoundedRectangle (area.withTop (top), cornerSize);

    // The outline goes on last so that the fill does not paint over its inner half.
    g.setColour (skinPalette.background.brighter (0.4f));
    g.drawRoundedRectangle (area, cornerSize, 1.0f);
}

void CustomLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int width, int height, float sliderPos,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The dial is derived from the slider itself, not from the position JUCE passes in, so callers
    // of getModKnobDialBounds get exactly the circle drawn here. The passed size only serves the
    // emptiness check below.
    const auto dial = getModKnobDialBounds (slider);

    if (width < 1 || height < 1 || dial.getWidth() <= 0.0f)
        return;

    const bool enabled = slider.isEnabled();
    // Passing false leaves out focus held by a child, so typing in the slider's text box does not
    // light up the knob.
    const bool active = slider.isMouseOverOrDragging() || slider.hasKeyboardFocus (false);
    const bool pressed = slider.isMouseButtonDown();

    auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);
    auto thumb = slider.findColour (juce::Slider::thumbColourId);

    if (! enabled)
    {
        fill = fill.withMultipliedAlpha (0.55f);
        thumb = thumb.withMultipliedAlpha (0.35f);
    }

    const auto shadowAlpha = enabled ? 0.55f : 0.35f;
    const auto r = dial.getWidth() / 2.0f;
    const auto centre = dial.getCentre();
    // The position runs from 0 to 1 across the sweep. With a sweep from 1.2 pi to 2.8 pi, a
    // position of 0.5 gives 2 pi, which points straight up.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto black = juce::Colours::black;
    const auto white = juce::Colours::white;

    // The bezel's width follows the dial within limits: a radius of 30 gives 4.8 px, while radii
    // under 12.5 stay at 2 and those above 43.75 at 7.
    const auto inset = juce::jlimit (2.0f, 7.0f, 0.16f * r);
    const auto face = shrinkClamped (dial, inset);
    const bool isModulatable = dynamic_cast<const ModulatableKnobTag*> (&slider) != nullptr;
    // Knobs carrying the tag get a smaller, thinner arc, which leaves the outer rim of the dial
    // free. For r = 30 the arc lies at 25.2 instead of 27.6.
    const auto arcRadius = (isModulatable ? 0.84f : 0.92f) * r;
    const auto arcWidth = juce::jlimit (1.6f, 6.0f, (isModulatable ? 0.11f : 0.12f) * r);

    // Drop shadow below the dial.
    g.setGradientFill (juce::ColourGradient (black.withAlpha (0.0f), centre, at (black, shadowAlpha),
                                             centre.translated (0.0f, r), true));
    g.fillEllipse (dial.expanded (0.1f * r).translated (0.0f, 0.06f * r));

    g.setColour (at (black, shadowAlpha));
    strokeArc (g, centre, arcRadius, rotaryStartAngle, rotaryEndAngle, arcWidth);

    // Bezel ring between the dial and the face.
    juce::Path bezel;
    bezel.addEllipse (dial);
    bezel.addEllipse (face);
    // With the even-odd rule the inner ellipse cuts a hole in the outer one, so the fill below
    // colours only the ring between dial and face.
    bezel.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient::vertical (fill.brighter (0.1f), dial.getY(), fill.darker (0.28f), dial.getBottom()));
    g.fillPath (bezel);

    g.setColour (at (white, enabled ? 0.06f : 0.03f));
    g.drawEllipse (shrinkClamped (dial, 0.6f), 1.0f);
    g.setColour (at (black, shadowAlpha));
    g.drawEllipse (face.expanded (0.6f), 1.2f);

    // The value lights the bezel; a knob with a detent crown shows it by the crown instead.
    const auto steps = (int) slider.getProperties().getWithDefault ("orvaneDiscreteSteps", 0);
    // Both properties are needed for a crown. Requiring more than one step also protects the
    // divisions by steps - 1 in the crown code below.
    const bool drawsCrown = steps > 1 && (bool) slider.getProperties().getWithDefault ("orvaneQuietDetentCrown", false);

    // Drawn after the bezel and before the face: the bezel would otherwise cover it, and the face
    // covers whatever reaches inside its edge. For r = 30 a tagged knob's arc runs along that
    // edge, so its inner half goes under the face.
    if (! drawsCrown)
        drawValueArc (g, slider, centre, arcRadius, arcWidth * 0.7f, rotaryStartAngle, rotaryEndAngle, angle,
                      at (thumb, enabled ? 0.9f : 0.5f));

    // Face: body gradient, shading towards the bottom, gloss at the top, rim.
    g.setGradientFill (juce::ColourGradient::vertical (fill.brighter (0.12f), face.getY(), fill.darker (0.3f), face.getBottom()));
    g.fillEllipse (face);
    // The gradient starts clear at the centre and is darkest at 0.55 of the face's height below
    // it, 1.1 times the face's radius, so the full shade lies just past the rim.
    g.setGradientFill (juce::ColourGradient (black.withAlpha (0.0f), centre, at (black, enabled ? 0.28f : 0.18f),
                                             centre.translated (0.0f, 0.55f * face.getHeight()), true));
    g.fillEllipse (face);
    g.setGradientFill (juce::ColourGradient (at (white, enabled ? 0.06f : 0.03f), centre.x, face.getY() + 0.1f * face.getHeight(),
                                             white.withAlpha (0.0f), centre.x, centre.y, false));
    g.fillEllipse (face);
    g.setColour (at (black, shadowAlpha));
    g.drawEllipse (shrinkClamped (face, 0.5f), 1.2f);

    if (drawsCrown)
    {
        // The crown is placed relative to the arc radius. For r = 30 on an untagged knob, the
        // ticks run from 28.35 to 30.6, just across the edge of the dial.
        const auto outerRadius = arcRadius + juce::jlimit (3.0f, 8.0f, 0.1f * r);
        const auto innerRadius = outerRadius - juce::jlimit (2.0f, 5.0f, 0.075f * r);
        const auto lineWidth = juce::jlimit (0.8f, 1.4f, 0.028f * r);
        // The nearest detent is marked: with 5 steps and a position of 0.6, 4 * 0.6 = 2.4 rounds
        // to tick 2. The limit keeps the index valid if the position strays outside 0 to 1.
        const auto selected = juce::jlimit (0, steps - 1, (int) std::lround ((float) (steps - 1) * sliderPos));
        const auto selectedColour = at (thumb, (active ? 0.62f : 0.44f) * (enabled ? 1.0f : 0.55f));
        const auto otherColour = at (black, enabled ? 0.34f : 0.2f);

        for (int i = 0; i < steps; ++i)
        {
            // Dividing by steps - 1 puts the first and last ticks exactly on the ends of the
            // sweep, so 5 steps fall at 0, 0.25, 0.5, 0.75 and 1. The casts prevent an integer
            // division.
            const auto tickAngle = rotaryStartAngle + ((float) i / (float) (steps - 1)) * (rotaryEndAngle - rotaryStartAngle);
            g.setColour (i == selected ? selectedColour : otherColour);
            g.drawLine ({ pointOnCircle (centre, innerRadius, tickAngle), pointOnCircle (centre, outerRadius, tickAngle) },
                        lineWidth);
        }
    }

    // Pointer, drawn upright and rotated to the value.
    {
        // Restores the untransformed context at the end of this block, so the rotation does not
        // reach later drawing.
        juce::Graphics::ScopedSaveState saved (g);
        // A positive rotation turns clockwise on screen, and angle 0 is the top, so a pointer laid
        // out at twelve o'clock lands on the same angle as the arc and the ticks.
        g.addTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));

        const auto rho = face.getWidth() / 2.0f;
        const auto pointerWidth = juce::jlimit (2.6f, 5.0f, 0.11f * r);
        const auto length = 0.55f * rho;
        // Measured from the centre, the pointer reaches from 0.92 down to 0.37 of the face's
        // radius. With rho = 25.2 that is about 23.2 to 9.3 px, which keeps it clear of both the
        // rim and the middle.
        const juce::Rectangle<float> pointer (centre.x - pointerWidth / 2.0f, centre.y - 0.92f * rho, pointerWidth, length);

        g.setColour (at (black, enabled ? 0.78f : 0.55f));
        g.fillRoundedRectangle (pointer, pointerWidth / 2.0f);
        g.setColour (at (white, enabled ? 0.08f : 0.04f));
        g.drawRoundedRectangle (shrinkClamped (pointer, 0.35f), pointerWidth / 2.0f, 1.0f);

        const auto coreWidth = juce::jmax (0.32f * pointerWidth, 0.0f);
        // The lit core is as long as the pointer but centred at 0.45 of its length, not at half,
        // so it sits 5 % of the length nearer the rim.
        const auto core = juce::Rectangle<float> (coreWidth, length).withCentre ({ centre.x, centre.y - 0.92f * rho + 0.45f * length });
        g.setColour (at (thumb, active || pressed ? 0.85f : 0.62f));
        g.fillRoundedRectangle (core, 0.25f * pointerWidth);
    }

    // A faint ring just inside the dial marks hover, dragging or keyboard focus, slightly stronger
    // while the mouse button is down. It comes last so that nothing covers it.
    if (active)
    {
        g.setColour (at (thumb, pressed ? 0.08f : 0.06f));
        g.drawEllipse (shrinkClamped (dial, 1.25f), 1.5f);
    }
}

juce::Label* CustomLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    // An opaque component promises to cover all its pixels, and JUCE then skips painting what lies
    // behind it. drawLabel keeps the promise by filling the whole label, which relies on an opaque
    // background colour.
    label->setOpaque (true);

    label->setBorderSize (juce::BorderSize<int> (1));  // repaints only when the border changes

    // A light scheme overrides the colours the base class copied from the slider, including any
    // set on that slider. On a dark scheme the copied ones stay.
    if (scheme.isLightScheme())
    {
        label->setColour (juce::Label::backgroundColourId, scheme.controls.fieldBackground);
        label->setColour (juce::Label::textColourId, scheme.controls.controlText);
        label->setColour (juce::Label::outlineColourId, scheme.controls.fieldOutline);
    }

    return label;
}

juce::Font CustomLookAndFeel::getSliderPopupFont (juce::Slider& slider)
{
    return scheme.isLightScheme() ? lightPopupFont : LookAndFeel_V4::getSliderPopupFont (slider);
}

void CustomLookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
                                                   const juce::Justification&, juce::GroupComponent&)
{
    // The 20 px leave 10 on each side of the title. A text 47.3 px wide gives 48 + 20 = 68, and an
    // empty one still gives a box of 20.
    const auto boxWidth = (int) std::ceil (groupFont.getStringWidthFloat (text)) + 20;
    const auto boxHeight = (int) groupFont.getHeight() + 4;
    // Centred across the group and around y = 10: with a font height of 14 the box is 18 high and
    // runs from y 1 to 19. The justification JUCE passes in is not used.
    const juce::Rectangle<int> titleBox (width / 2 - boxWidth / 2, 10 - boxHeight / 2, boxWidth, boxHeight);

    g.setColour (findColour (juce::GroupComponent::outlineColourId));
    g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, (float) width - 2.0f), juce::jmax (0.0f, (float) height - 2.0f),
                            5.0f, 1.0f);

    // The patch has to come after the outline, which it covers behind the title, and before the
    // text. It blends in only where the group itself sits on the skin's background colour.
    g.setColour (skinPalette.background);
    g.fillRect (titleBox);

    // The title sits on the skin's background, filled just above: it holds the body text's ratio there.
    g.setColour (holdingContrast (findColour (juce::GroupComponent::textColourId), skinPalette.background, textContrastRatio));
    g.setFont (groupFont);
    g.drawText (text, titleBox, juce::Justification::centred, true);
}

juce::Typeface::Ptr CustomLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Embedded faces take precedence; a font that has none falls through to JUCE's own lookup, so
    // other typefaces keep working.
    if (auto embedded = EmbeddedFonts::findTypeface (font))
        return embedded;

    return LookAndFeel_V4::getTypefaceForFont (font);
}

//==============================================================================
juce::Rectangle<float> getModKnobDialBounds (const juce::Slider& slider)
{
    const auto w = (float) slider.getWidth();
    auto h = (float) slider.getHeight();

    // Only a text box below the dial takes height away; in other positions the full height counts.
    // The extra half pixel separates dial and box, and jmin stops a box taller than the slider
    // from making the height negative.
    if (slider.getTextBoxPosition() == juce::Slider::TextBoxBelow)
        h -= juce::jmin (h, (float) slider.getTextBoxHeight() + 0.5f);

    const auto size = juce::jmin (w, h);
    // For a slider of 60 x 80 with a 16 px box below, h is 63.5 and size 60. The margin is then
    // 4.8, s is 50.4, and the square starts at (4.8, 6.55).
    const auto margin = juce::jlimit (2.0f, 6.0f, 0.08f * size);
    // Below a size of 4 the margins use up everything and s is 0, which drawRotarySlider takes as
    // the sign to draw nothing.
    const auto s = juce::jmax (size - 2.0f * margin, 0.0f);
    return { w / 2.0f - s / 2.0f, h / 2.0f - s / 2.0f, s, s };
}

juce::Colour getDefaultBubbleBackground (const SkinColourScheme& scheme)
{
    // A dark scheme gets one fixed, opaque near-black whatever the skin, while a light one derives
    // its fill from the control accent.
    return scheme.isLightScheme() ? scheme.controls.controlAccent.darker (0.12f) : C (0xFF111317);
}

const SkinColourScheme& findSkinColourScheme (const juce::Component& component)
{
    // getLookAndFeel already returns the nearest one set on the component or its ancestors.
    // Climbing further still matters when that one is of another class: a CustomLookAndFeel set
    // higher up is then found.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (auto* custom = dynamic_cast<const CustomLookAndFeel*> (&c->getLookAndFeel()))
            return custom->getColourScheme();

    // Built once, on the first search that finds no CustomLookAndFeel, and kept for the life of
    // the process. It holds the default skin's colours and does not follow later calls to
    // applySkin.
    static const SkinColourScheme fallback = resolveSkinColourScheme (getDefaultSkin());
    return fallback;
}
