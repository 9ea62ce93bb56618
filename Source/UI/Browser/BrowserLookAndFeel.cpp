/*
 * Paints the browser's scroll thumbs, buttons and combo boxes and supplies their fonts. A button's
 * look depends on a role string stored among its component properties; a button without one goes
 * to JUCE's stock drawing. Background and text are painted in separate calls, and both work out
 * the fill through getRoleFill, so the text colour is judged against the fill that was painted.
 * Painting takes colours from the process-wide palette and from the component itself, while
 * applyPaletteColours copies palette values into the look-and-feel's defaults and so has to run
 * again after the palette changes.
 */
#include "UI/Browser/BrowserLookAndFeel.h"

#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Foundation/EmbeddedFonts.h"

namespace orvane
{
namespace
{
// A component without the property yields a void var, whose string is empty, so an empty result
// means "no role" to the callers.
juce::String getRole (const juce::Component& c)
{
    return c.getProperties()[getBrowserRoleId()].toString();
}

// The insets taken off by the callers would turn a tiny component's size negative; this clamps the
// size to zero and leaves the position alone.
juce::Rectangle<float> nonNegative (float x, float y, float w, float h) noexcept
{
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}

/** The fill a solid, outline or ghost button paints in its state: none for a ghost at rest, the
    control fill for an outline button without a fill of its own, a wash of its text colour
    under the pointer when it has no fill, else its fill a little brighter or darker.
*/
juce::Colour getRoleFill (const juce::Button& button, const juce::String& role, juce::Colour backgroundColour,
                          bool highlighted, bool down)
{
    // A ghost's own background colour is dropped here, so its toggled-on colour has no effect on
    // what is painted.
    auto fill = role == BrowserRoles::ghost ? juce::Colours::transparentBlack : backgroundColour;

    // After this step an outline button has a fill, so the pointer brightens or darkens it below
    // instead of giving it the text-colour wash.
    if (role == BrowserRoles::outline && fill.getAlpha() == 0)
        fill = withAlphaByte (getBrowserPalette().controlFill, 0xb2);

    if (button.isEnabled() && (highlighted || down))
    {
        if (fill.getAlpha() == 0)
            fill = button.findColour (juce::TextButton::textColourOffId).withAlpha (down ? 0.12f : 0.07f);
        else
            fill = down ? fill.darker (0.1f) : fill.brighter (0.1f);
    }

    return fill;
}
} // namespace

BrowserLookAndFeel::BrowserLookAndFeel() : scheme (getDefaultBrowserScheme())
{
    // The palette has to be derived first, because applyPaletteColours reads it.
    applySchemeToBrowserPalette (scheme);
    applyPaletteColours();
}

BrowserLookAndFeel::~BrowserLookAndFeel() = default;

// These are defaults: a colour set on a component itself, as applyBrowserColours does, wins over
// them in findColour.
void BrowserLookAndFeel::applyPaletteColours()
{
    const auto& p = getBrowserPalette();
    const auto light = p.isLight;

    setColour (juce::ListBox::backgroundColourId, p.panel);
    setColour (juce::ScrollBar::thumbColourId, p.accent.withAlpha (light ? 0.36f : 0.4f));

    setColour (juce::TextEditor::highlightColourId, p.accentSoft);
    setColour (juce::TextEditor::textColourId, p.text);
    setColour (juce::TextEditor::backgroundColourId, light ? p.panel.brighter (0.16f) : p.panel.darker (0.3f));
    setColour (juce::TextEditor::outlineColourId, light ? withAlphaByte (p.outline, 0x73) : juce::Colours::transparentBlack);
    setColour (juce::TextEditor::focusedOutlineColourId, light ? withAlphaByte (p.accent, 0x8f) : juce::Colours::transparentBlack);

    setColour (juce::ComboBox::textColourId, p.textMuted);
    setColour (juce::ComboBox::backgroundColourId, light ? p.panel.brighter (0.1f) : p.panel.darker (0.18f));
    setColour (juce::ComboBox::outlineColourId, light ? withAlphaByte (p.outline, 0x6b) : juce::Colours::transparentBlack);
    setColour (juce::ComboBox::arrowColourId, p.accent);
}

void BrowserLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                        bool isMouseDown)
{
    // The thumb is 3 units thick and centred across the bar: a vertical bar at x = 0 and 10 wide
    // puts it from 3.5 to 6.5.
    auto thumb = isScrollbarVertical
                     ? juce::Rectangle<float> ((float) x + (float) width / 2.0f - 1.5f, (float) thumbStartPosition, 3.0f, (float) thumbSize)
                     : juce::Rectangle<float> ((float) thumbStartPosition, (float) y + (float) height / 2.0f - 1.5f, (float) thumbSize, 3.0f);
    thumb = nonNegative (thumb.getX(), thumb.getY() + 1.0f, thumb.getWidth(), thumb.getHeight() - 2.0f);

    g.setColour (getBrowserPalette().accent.withAlpha (isMouseDown ? 0.75f : (isMouseOver ? 0.6f : 0.38f)));
    g.fillRoundedRectangle (thumb, 1.5f);
}

void BrowserLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                               bool highlighted, bool down)
{
    const auto role = getRole (button);
    const auto& p = getBrowserPalette();
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();

    // Buttons without a role keep the standard look, so this look-and-feel can also serve ordinary
    // buttons.
    if (role.isEmpty())
    {
        LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, highlighted, down);
        return;
    }

    // A close button has no fill or outline at rest, just a faint wash under the pointer; its
    // cross is drawn in drawButtonText.
    if (role == BrowserRoles::close)
    {
        if (highlighted || down)
        {
            g.setColour (p.text.withAlpha (down ? 0.12f : 0.07f));
            g.fillRoundedRectangle (nonNegative (1.0f, 1.0f, w - 2.0f, h - 2.0f), 6.0f);
        }

        return;
    }

    // The half-unit inset puts the middle of the one-unit outline on pixel centres, so at scale 1
    // it stays sharp and inside the button.
    const auto bounds = nonNegative (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    // A low button gets fully rounded ends instead of the usual 5: at height 8 the bounds are 7
    // high and the corner is 3.5.
    const auto corner = juce::jmin (bounds.getHeight() / 2.0f, 5.0f);
    const auto textOff = button.findColour (juce::TextButton::textColourOffId);
    const auto fill = getRoleFill (button, role, backgroundColour, highlighted, down);
    const auto enabled = button.isEnabled();

    if (fill.getAlpha() != 0)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (bounds, corner);
    }

    if (role == BrowserRoles::ghost)
        return;

    // The colour is stored as a 64-bit ARGB number and narrowed back to 32 bits here. Without a
    // stored value the outline is the text colour at alpha 0x61.
    const auto& stored = button.getProperties()[getBrowserOutlineId()];
    auto outline = stored.isVoid() ? withAlphaByte (textOff, 0x61) : juce::Colour ((juce::uint32) (juce::int64) stored);

    // Disabled wins over highlighted. Highlighting raises alpha by 35 percent with a cap at 255:
    // 0x61 is 97 and becomes 131, while 200 would give 270 and is held at 255.
    if (! enabled)
        outline = outline.withMultipliedAlpha (0.45f);
    else if (highlighted)
        outline = withAlphaByte (outline, juce::jmin (255, juce::roundToInt (outline.getAlpha() * 1.35f)));

    g.setColour (outline);
    g.drawRoundedRectangle (bounds, corner, 1.0f);
}

// With a role the size is half the height, held between 11 and 14.5: height 26 gives 13, height 20
// gives 11. Without one it is 0.7 of the height up to 15. The test is whether the property exists,
// so a role set to an empty string still gets the browser font.
juce::Font BrowserLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    if (button.getProperties().contains (getBrowserRoleId()))
        return makeBrowserFont (juce::jlimit (11.0f, 14.5f, 0.5f * (float) buttonHeight), true, 0.08f);

    return makeRajdhaniFont (juce::jmin (0.7f * (float) buttonHeight, 15.0f), 1);
}

void BrowserLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto role = getRole (button);
    const auto& ground = button.getProperties()[getBrowserGroundId()];

    // The contrast adjustment needs a known ground, so a role button without one falls through to
    // JUCE's text drawing below, as does a button without a role.
    if (role.isNotEmpty() && role != BrowserRoles::close && ! ground.isVoid())
    {
        // Laid out as JUCE's own button text; the colour reads on the ground the button stands
        // on through the fill it paints there.
        const auto on = button.getToggleState();
        // This is the same choice by toggle state that JUCE's TextButton makes for the colour it
        // passes to drawButtonBackground; if the two differed, the contrast would be judged
        // against the wrong fill.
        const auto background = button.findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
        const auto fill = getRoleFill (button, role, background, highlighted, down);
        const auto font = getTextButtonFont (button, button.getHeight());
        const auto text = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
        // The fill may be translucent, so it is blended over the ground to get the colour that
        // actually lies under the text.
        const auto under = juce::Colour ((juce::uint32) (juce::int64) ground).overlaidWith (fill);

        g.setFont (font);
        // Contrast is settled at full strength and the disabled fade comes afterwards, so disabled
        // text still looks dimmed.
        g.setColour (holdTextContrast (text, under, font).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

        const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
        const auto cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
        const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
        // A side joined to a neighbouring button gets a smaller indent. At 24 high and at least as
        // wide, cornerSize is 12, giving 8 on a free side and 5 on a joined one, before the cap by
        // font height.
        const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
        const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
        const auto textWidth = button.getWidth() - leftIndent - rightIndent;

        // On a very narrow button the indents can use up the whole width, and then no text is
        // drawn.
        if (textWidth > 0)
            g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2,
                              juce::Justification::centred, 2);

        return;
    }

    if (role != BrowserRoles::close)
    {
        LookAndFeel_V2::drawButtonText (g, button, highlighted, down);
        return;
    }

    const auto& p = getBrowserPalette();
    const auto cx = (float) button.getWidth() / 2.0f, cy = (float) button.getHeight() / 2.0f;
    // The cross scales with the shorter side: at 20 by 20 the arms reach 4.4 from the centre each
    // way.
    const auto r = 0.22f * (float) juce::jmin (button.getWidth(), button.getHeight());
    g.setColour (highlighted || down ? p.text : p.textMuted);
    g.drawLine (cx - r, cy - r, cx + r, cy + r, 1.6f);
    g.drawLine (cx - r, cy + r, cx + r, cy - r, 1.6f);
}

// The button rectangle JUCE passes is ignored; the chevron is placed from the right edge, which
// positionComboBoxText has to allow for.
void BrowserLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto& p = getBrowserPalette();
    const auto bounds = nonNegative (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);
    const auto corner = juce::jmin (bounds.getHeight() / 2.0f, 7.0f);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (bounds, corner);

    // Passing true counts the children too; the box's text label covers much of it, and hovering
    // or editing there must also light the outline.
    const auto active = box.isMouseOverOrDragging (true) || box.hasKeyboardFocus (true);
    g.setColour (active ? withAlphaByte (p.accent, 0x73) : p.cardOutline.brighter (0.25f));
    g.drawRoundedRectangle (bounds, corner, 1.0f);

    juce::Path chevron;
    const auto w = (float) width, midY = (float) height / 2.0f;
    // The chevron spans from 20 to 12 units before the right edge and is 4 high, centred
    // vertically.
    chevron.startNewSubPath (w - 20.0f, midY - 2.0f);
    chevron.lineTo (w - 16.0f, midY + 2.0f);
    chevron.lineTo (w - 12.0f, midY - 2.0f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.3f));
    g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Just under half the height, held between 12 and 15: height 30 gives 14.4, height 20 gives 12.
juce::Font BrowserLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return makeBrowserFont (juce::jlimit (12.0f, 15.0f, 0.48f * (float) box.getHeight()), false, 0.02f);
}

void BrowserLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts at 8 and ends 26 before the right edge, 6 short of the chevron. Below a
    // width of 35 it gets no width at all, which also keeps the subtraction from going negative.
    label.setBounds (8, 1, box.getWidth() < 35 ? 0 : box.getWidth() - 34, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

// The label's own font is not consulted; the size is a fixed 14.
juce::Font BrowserLookAndFeel::getLabelFont (juce::Label&)
{
    return makeRajdhaniFont (14.0f, 0);
}

} // namespace orvane
