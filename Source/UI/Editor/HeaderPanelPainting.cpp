/*
 * Paints everything in the header that lies behind or in place of its child buttons, and gives the
 * popup menus their look. Each paint derives one set of colour roles from the colour scheme and
 * passes it to the tab, preset strip and badge painters in turn. These read bounds, hover, press
 * and toggle state straight from the buttons, so layout and button state decide what appears, and
 * nothing is cached between paints. The menu look keeps its colours under JUCE's popup menu colour
 * ids: they are set first, and the drawing methods look them up.
 */
#include "HeaderPanel.h"

#include "HeaderPainter.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/MenuPainter.h"

namespace
{
// A fraction of the font height added between letters: at the 13 px section header font about 1 px
// (13 * 0.08 = 1.04).
constexpr float sectionHeaderKerning = 0.08f;
// Colours here are ARGB: alpha 0x1f is 31 of 255, about 12 % white, so the outline tints whichever
// menu background the skin sets.
const juce::Colour menuOutline (0x1fffffffu);
const juce::Colour menuSeparator (0x1affffffu);
// 153 of 255, or 60 %. The uint8 type matters: it selects the Colour::withAlpha overload that
// takes 0..255, where the float overload expects 0..1.
constexpr juce::uint8 inactiveTextAlpha = 0x99;

// These three badge accents are fixed and do not follow the skin; the undo, redo and help badges
// take theirs from the roles instead.
const juce::Colour genomeAccent (0xff3ed6e8);
const juce::Colour genesisAccent (0xfff0ae34);
const juce::Colour noteDnaAccent (0xfff2ac40);

using HeaderPainter::alphaTimes;
using HeaderPainter::ButtonLook;

// The gradient is linear, and p1 and p2 are in the same coordinates as r. Callers pass two corners
// of r: top left to bottom left for a vertical fade, top left to bottom right for a diagonal one.
void fillRoundedGradient (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour c1, juce::Point<float> p1,
                          juce::Colour c2, juce::Point<float> p2)
{
    g.setGradientFill (juce::ColourGradient (c1, p1, c2, p2, false));
    g.fillRoundedRectangle (r, corner);
}

void drawLine (juce::Graphics& g, float x1, float y1, float x2, float y2, juce::Colour c, float thickness)
{
    g.setColour (c);
    g.drawLine (x1, y1, x2, y2, thickness);
}

// Callers inset rectangles by fixed margins, which turns the size negative on a very small button.
// Clamping keeps the position and makes the size zero: a width of 6 less a margin of 8 gives 0,
// not -2, and isEmpty() then reports it.
juce::Rectangle<float> nonNegative (float x, float y, float w, float h)
{
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}
} // namespace

// Starting colours, so that the menus can be drawn before a skin has been applied;
// applySkinColours replaces all five.
HeaderPanel::MenuLookAndFeel::MenuLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff111317));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffd3d7dd));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffd86a00));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff145077));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
}

// Must set the same five ids as the constructor, or a colour of the previous skin would stay. The
// header text id takes the palette's accent and serves more than headers: the left bar, the
// underline, ticks and ticked text read it too.
void HeaderPanel::MenuLookAndFeel::applySkinColours (const SkinColourScheme& skinScheme, const SkinPalette& palette)
{
    const auto& header = skinScheme.header;
    setColour (juce::PopupMenu::backgroundColourId, header.menuBackground);
    setColour (juce::PopupMenu::textColourId, header.menuText);
    setColour (juce::PopupMenu::headerTextColourId, palette.accent);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, header.menuHighlight);
    setColour (juce::PopupMenu::highlightedTextColourId, header.menuHighlightedText);
}

juce::Font HeaderPanel::MenuLookAndFeel::getPopupMenuFont()
{
    // drawPopupMenuItem draws with this font as well; section headers use their own bold one at 13
    // px.
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f);
}

void HeaderPanel::MenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (menuOutline);
    g.drawRect (0, 0, width, height);
    // Drawn after the outline, so that the 2 px accent bar covers the outline's left edge.
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.fillRect (0, 0, 2, height);
}

void HeaderPanel::MenuLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                               const juce::String& name)
{
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f, juce::Font::bold).withExtraKerningFactor (sectionHeaderKerning));
    g.drawFittedText (name, area.getX() + 8, area.getY(), area.getWidth() - 16, area.getHeight(),
                      juce::Justification::centredLeft, 1);
    // Uses the colour set for the text above. The underline starts 6 px in, 2 px further out than
    // the text on both sides, and fills the area's last pixel row.
    g.fillRect (area.getX() + 6, area.getBottom() - 1, area.getWidth() - 12, 1);
}

void HeaderPanel::MenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                      bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                      const juce::String& text, const juce::String&, const juce::Drawable*,
                                                      const juce::Colour* textColour)
{
    // A separator is a single 1 px line at the top of its area; returning here keeps the text,
    // arrow and tick code from running for it.
    if (isSeparator)
    {
        g.setColour (menuSeparator);
        g.fillRect (area.getX() + 5, area.getY(), juce::jmax (0, area.getWidth() - 10), 1);
        return;
    }

    // The inset is 2 px but at most half the size, so it cannot turn the row inside out: a width
    // of 3 is reduced by 1 on each side and leaves 1.
    const auto r = area.reduced (juce::jmin (2, area.getWidth() / 2), juce::jmin (2, area.getHeight() / 2));

    // An inactive item gets no highlight plate, though its text still takes the highlighted colour
    // below before it is dimmed.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRoundedRectangle (r.toFloat(), 3.0f);
    }

    // The current choice (skin, scale, camera) reads in the accent, as the section headers do.
    const auto tickColour = findColour (juce::PopupMenu::headerTextColourId);
    // The first match wins: highlight, then the item's own colour, then the tick accent, then
    // plain text. A ticked item with its own colour therefore shows that colour, and its tick mark
    // alone carries the accent.
    auto colour = isHighlighted ? findColour (juce::PopupMenu::highlightedTextColourId)
                  : textColour != nullptr ? *textColour
                  : isTicked              ? tickColour
                                          : findColour (juce::PopupMenu::textColourId);

    // Comes after the choice of colour so that it dims each of the four cases; withAlpha replaces
    // the alpha a colour already had.
    if (! isActive)
        colour = colour.withAlpha (inactiveTextAlpha);

    g.setColour (colour);
    g.setFont (getPopupMenuFont());
    g.drawFittedText (text, r.getX() + 8, r.getY(), juce::jmax (0, r.getWidth() - 16), r.getHeight(),
                      juce::Justification::centredLeft, 1);

    if (hasSubMenu)
    {
        // The arrow is centred in a strip at the row's right end, or in the whole row when that is
        // no wider than the strip. It is filled with the text colour still set above, so it dims
        // with an inactive item.
        const auto strip = r.getWidth() > MenuPainter::submenuArrowSpace ? r.withLeft (r.getRight() - MenuPainter::submenuArrowSpace) : r;
        const auto cx = (float) strip.getCentreX();
        const auto cy = (float) r.getCentreY();
        juce::Path arrow;
        arrow.addTriangle (cx - 3.0f, cy - 4.0f, cx - 3.0f, cy + 4.0f, cx + 4.0f, cy);
        g.fillPath (arrow);
    }

    // The marks keep the accent even on a highlighted or inactive row. With a submenu the arrow's
    // strip is cut off first, so that the marks are placed clear of it.
    if (isTicked)
        MenuPainter::drawTickMarks (g, hasSubMenu ? r.withTrimmedRight (MenuPainter::submenuArrowSpace) : r, tickColour);
}

//==============================================================================
void HeaderPanel::paint (juce::Graphics& g)
{
    // Built anew on each paint, so a changed colour scheme takes effect at the next repaint
    // without further bookkeeping.
    const auto roles = HeaderPainter::makeRoles (colourScheme);
    const auto light = roles.light;
    const auto W = (float) getWidth(), H = (float) getHeight();

    // Background and edge lines.
    g.setGradientFill (juce::ColourGradient (roles.base().brighter (light ? 0.0f : 0.018f), 0.0f, 0.0f,
                                             roles.shade().darker (light ? 0.0f : 0.025f), 0.0f, H, false));
    g.fillRect (0.0f, 0.0f, W, H);

    // One row per 1 px line, painted in this order. The third and fourth scale with the height: in
    // a header 40 px tall they lie at y 14.4 and 28. They also stop 8 px short of each side.
    const struct { float y, x, w; juce::Colour c; } edges[] = {
        { 0.0f, 0.0f, W, alphaTimes (roles.highlight, light ? 0.62f : 0.7f) },
        { 1.0f, 0.0f, W, alphaTimes (roles.shadow, light ? 0.32f : 0.78f) },
        { 0.36f * H, 8.0f, W - 16.0f, alphaTimes (roles.highlight, 0.16f) },
        { 0.7f * H, 8.0f, W - 16.0f, alphaTimes (roles.shadow, 0.24f) },
        { H - 1.0f, 0.0f, W, roles.lineAccent().withAlpha (0.25f) },
    };

    for (const auto& e : edges)
    {
        g.setColour (e.c);
        g.fillRect (e.x, e.y, e.w, 1.0f);
    }

    // Outer frame.
    const auto w1 = juce::jmax (0.0f, W - 1.1f), h1 = juce::jmax (0.0f, H - 1.1f);
    g.setColour (alphaTimes (roles.shadow, light ? 0.5f : 0.92f));
    g.drawRoundedRectangle (0.55f, 0.55f, w1, h1, 3.5f, 0.85f);
    // The inner line is inset evenly: at a width of 100 the outer frame runs from 0.55 to 99.45
    // and this one from 1.25 to 98.75.
    g.setColour (alphaTimes (roles.highlight, light ? 0.34f : 0.28f));
    g.drawRoundedRectangle (1.25f, 1.25f, w1 - 1.4f, h1 - 1.4f, 3.0f, 0.55f);

    // These come after the background, which would otherwise cover them. JUCE paints child
    // components after their parent, so whatever the buttons draw lands on top.
    paintTabs (g, roles);
    paintPresetStrip (g, roles);
    paintBadges (g, roles);
}

// Draws one tray behind all laid-out tabs, then a plate for each lit or hovered tab. Every entry
// must hold a valid button, since the pointers are dereferenced unchecked.
void HeaderPanel::paintTabs (juce::Graphics& g, const HeaderPainter::Roles& roles) const
{
    const auto light = roles.light;
    juce::Rectangle<int> tabArea;

    for (const auto& entry : navEntries)
        if (! entry.button->getBounds().isEmpty())
            tabArea = tabArea.isEmpty() ? entry.button->getBounds() : tabArea.getUnion (entry.button->getBounds());

    // With no tab laid out there is nothing to enclose, and the tray's margins alone would
    // otherwise leave a stray 8 by 4 px box.
    if (! tabArea.isEmpty())
    {
        const auto u = tabArea.toFloat();
        const auto t = nonNegative (u.getX() - 4.0f, u.getY() - 2.0f, u.getWidth() + 8.0f, u.getHeight() + 4.0f);
        fillRoundedGradient (g, t, 3.0f, light ? roles.surfaceRaised : roles.base().brighter (0.03f), t.getTopLeft(),
                             light ? roles.surface : roles.shade().darker (0.05f), t.getBottomLeft());
        g.setColour (alphaTimes (roles.shadow, light ? 0.35f : 0.6f));
        g.drawRoundedRectangle (t, 3.0f, 1.0f);
        drawLine (g, t.getX() + 4.0f, t.getY() + 0.75f, t.getRight() - 4.0f, t.getY() + 0.75f, alphaTimes (roles.highlight, 0.32f), 0.55f);
    }

    for (const auto& entry : navEntries)
    {
        const auto& tab = *entry.button;
        const auto lit = tab.getToggleState();
        const auto hovered = tab.isMouseOver (false);

        // An idle tab shows only the tray. A tab both lit and hovered is drawn as lit, without any
        // hover effect.
        if (! lit && ! hovered)
            continue;

        const auto b = tab.getBounds().toFloat();
        // The plate ends 3 px above the tab's bottom edge, leaving room for the accent underline:
        // a tab of 80 by 30 gets a plate of 72 by 24 and, when lit, an underline 64 wide in the 3
        // px beneath.
        const auto r = nonNegative (b.getX() + 4.0f, b.getY() + 3.0f, b.getWidth() - 8.0f, b.getHeight() - 6.0f);

        if (lit)
        {
            fillRoundedGradient (g, r, 4.0f, roles.raised (0.11f), r.getTopLeft(), roles.sunken (0.09f), r.getBottomLeft());
            g.setColour (alphaTimes (roles.shadow, light ? 0.4f : 0.9f));
            g.drawRoundedRectangle (r, 4.0f, 1.0f);
            drawLine (g, r.getX() + 4.0f, r.getY() + 0.7f, r.getRight() - 4.0f, r.getY() + 0.7f, alphaTimes (roles.highlight, 0.48f), 0.6f);
            g.setColour (roles.lineAccent().withAlpha (0.7f));
            g.fillRoundedRectangle (nonNegative (b.getX() + 8.0f, b.getBottom() - 3.0f, b.getWidth() - 16.0f, 3.0f), 1.5f);
        }
        else
        {
            g.setColour (roles.raised (0.05f).withAlpha (0.75f));
            g.fillRoundedRectangle (r, 4.0f);
            g.setColour (roles.lineAccent().withAlpha (0.3f));
            g.fillRoundedRectangle (nonNegative (b.getX() + 10.0f, b.getBottom() - 3.0f, b.getWidth() - 20.0f, 2.0f), 1.0f);
        }
    }
}

// Builds the strip from back to front: shadow, frame, well, name screen, text, menu plate,
// divider. Hover plates, separators and the menu glyph follow, and the glyph has to come after the
// plate that would hide it.
void HeaderPanel::paintPresetStrip (juce::Graphics& g, const HeaderPainter::Roles& roles) const
{
    const auto light = roles.light;
    const auto& nb = presetNameButton;
    const auto& mb = mainMenuButton;
    const auto n = nb.getBounds().toFloat(), m = mb.getBounds().toFloat();

    // Frame, screen and plate span both buttons, so they are skipped unless both are laid out. The
    // parts after this block make their own checks.
    if (! n.isEmpty() && ! m.isEmpty())
    {
        const auto d = n.getUnion (m);
        const auto f = nonNegative (d.getX() - 3.0f, d.getY() - 2.0f, d.getWidth() + 6.0f, d.getHeight() + 4.0f);

        // The frame's shadow is the same shape moved right and down; filled first, it shows only
        // along the lower right edge.
        g.setColour (alphaTimes (roles.shadow, light ? 0.24f : 0.76f));
        g.fillRoundedRectangle (f.translated (0.7f, 1.0f), 4.2f);
        fillRoundedGradient (g, f, 4.2f, roles.wellTop.interpolatedWith (roles.raised (0.075f), 0.46f), f.getTopLeft(),
                             roles.wellBottom.interpolatedWith (roles.sunken (0.105f), 0.42f), f.getBottomLeft());
        g.setColour (alphaTimes (roles.highlight, light ? 0.52f : 0.66f));
        g.drawRoundedRectangle (f, 4.2f, 0.85f);

        // 1.55 px on each side, hence 3.1 off the size; the band left between the two shapes is
        // the visible bezel.
        const auto f2 = nonNegative (f.getX() + 1.55f, f.getY() + 1.55f, f.getWidth() - 3.1f, f.getHeight() - 3.1f);
        fillRoundedGradient (g, f2, 3.25f, alphaTimes (roles.surfaceSunken.interpolatedWith (roles.wellBottom, 0.42f), light ? 0.94f : 0.99f),
                             f2.getTopLeft(), roles.wellBottom.interpolatedWith (roles.shadow, 0.28f), f2.getBottomRight());
        g.setColour (juce::Colours::black.withAlpha (0.66f));
        g.drawRoundedRectangle (f2, 3.25f, 1.2f);

        // The screen with the preset's name.
        const auto nameHovered = nb.isMouseOver (false);
        // While the button is held down the screen moves down by 0.55 px, and all that is placed
        // relative to s moves with it.
        const auto namePressed = nb.getState() == juce::Button::buttonDown;
        const auto s = nonNegative (n.getX() + 1.0f, n.getY() + 1.0f + (namePressed ? 0.55f : 0.0f), n.getWidth() - 2.0f, n.getHeight() - 2.0f);
        const auto screenColours = HeaderPainter::makePresetScreen (roles);
        const auto c1 = screenColours.top, c2 = screenColours.bottom;
        juce::ColourGradient screen (alphaTimes (c1, 0.98f).brighter (nameHovered ? 0.03f : 0.0f), s.getTopLeft(), c2, s.getBottomLeft(), false);
        // A middle stop at 40 % of the height, 32 % of the way from top to bottom colour, with a
        // trace of the secondary accent that doubles on hover.
        screen.addColour (0.4, c1.interpolatedWith (c2, 0.32f).interpolatedWith (roles.secondaryAccent, nameHovered ? 0.02f : 0.01f));
        g.setGradientFill (screen);
        g.fillRoundedRectangle (s, 2.4f);

        g.setColour (alphaTimes (roles.shadow, namePressed ? 0.92f : 0.72f));
        g.drawRoundedRectangle (s.reduced (0.45f), 2.05f, 1.15f);
        g.setColour (alphaTimes (roles.shadow, 0.46f));
        g.fillRoundedRectangle (nonNegative (s.getX() + 3.0f, s.getBottom() - 3.0f, s.getWidth() - 6.0f, 2.0f), 1.0f);
        g.setColour (alphaTimes (roles.shadow, 0.28f));
        g.fillRoundedRectangle (nonNegative (s.getX(), s.getY() + 2.2f, 1.5f, s.getHeight() - 4.4f), 0.7f);
        g.fillRoundedRectangle (nonNegative (s.getRight() - 1.5f, s.getY() + 2.2f, 1.5f, s.getHeight() - 4.4f), 0.7f);
        g.setColour (alphaTimes (roles.highlight, nameHovered ? 0.72f : 0.46f));
        g.fillRoundedRectangle (nonNegative (s.getX() + 3.0f, s.getY(), s.getWidth() - 6.0f, 1.0f), 0.5f);
        drawLine (g, s.getX() + 0.12f * s.getWidth(), s.getY() + 2.0f, s.getX() + 0.46f * s.getWidth(), s.getY() + 2.0f,
                  alphaTimes (roles.highlight, nameHovered ? 0.3f : 0.18f), 0.55f);
        g.setColour (alphaTimes (roles.wellAccent.interpolatedWith (roles.wellOutline, 0.28f), nameHovered ? 0.42f : 0.25f));
        g.drawRoundedRectangle (s.reduced (0.15f), 2.25f, nameHovered ? 0.7f : 0.52f);
        drawLine (g, s.getX() + 5.0f, s.getY() + 0.38f * s.getHeight(), s.getRight() - 5.0f, s.getY() + 0.38f * s.getHeight(),
                  alphaTimes (roles.wellOutline, nameHovered ? 0.34f : 0.2f), 0.4f);

        // The size follows the screen's height within 12 to 16 px: a height of 24 gives 13.92, 18
        // would give 10.44 and is raised to 12, 30 would give 17.4 and is capped at 16.
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, juce::jlimit (12.0f, 16.0f, 0.58f * s.getHeight()))
                       .withExtraKerningFactor (0.012f));
        const auto textX = juce::roundToInt (s.getX() + 8.0f);
        const auto textW = juce::roundToInt (juce::jmax (0.0f, s.getWidth() - 16.0f));
        const auto textH = juce::roundToInt (juce::jmax (0.0f, s.getHeight() - 3.0f));
        const auto textY = s.getY() + 1.5f + (namePressed ? 0.3f : 0.0f);
        g.setColour (alphaTimes (roles.shadow, 0.82f));
        // The text's shadow, drawn first so that the name covers it. Text is placed on whole
        // pixels, so the 0.7 px offset depends on rounding: pressed, with the name button at y 10,
        // the name goes to 13 (13.35) and the shadow to 14 (13.75).
        g.drawFittedText (nb.getButtonText(), textX, juce::roundToInt (s.getY() + 1.5f + 0.7f), textW, textH, juce::Justification::centred, 1);
        const auto nameColour = screenColours.name;
        g.setColour (nameHovered ? nameColour.interpolatedWith (roles.displayText, 0.1f) : nameColour);
        g.drawFittedText (nb.getButtonText(), textX, juce::roundToInt (textY), textW, textH, juce::Justification::centred, 1);

        // The menu button's plate.
        const auto menuLook = ButtonLook::of (mb);
        const auto p = nonNegative (m.getX() + 1.0f, m.getY() + 1.0f + (menuLook.pressed ? 0.7f : 0.0f), m.getWidth() - 2.0f, m.getHeight() - 2.0f);
        fillRoundedGradient (g, p, 2.5f, roles.raised (menuLook.hovered ? 0.12f : 0.07f), p.getTopLeft(),
                             roles.sunken (menuLook.pressed ? 0.16f : 0.1f), p.getBottomRight());
        g.setColour (alphaTimes (roles.highlight, menuLook.hovered ? 0.72f : 0.42f));
        g.drawRoundedRectangle (p, 2.5f, 0.75f);

        // A pressed plate loses the light line along its top edge, which together with the 0.7 px
        // shift makes it look pushed in.
        if (! menuLook.pressed)
            drawLine (g, p.getX() + 3.0f, p.getY() + 0.65f, p.getRight() - 3.0f, p.getY() + 0.65f,
                      alphaTimes (roles.highlight, menuLook.hovered ? 0.38f : 0.2f), 0.5f);

        // The middle of the gap, rounded to a whole pixel to keep the 1 px lines sharp: a name
        // ending at 200 and a menu starting at 204 give a shadow line at 202 and a highlight at
        // 203.
        const auto x = (float) juce::roundToInt ((n.getRight() + m.getX()) / 2.0f);

        if (f.getHeight() > 6.0f)
        {
            g.setColour (alphaTimes (roles.shadow, 0.72f));
            g.fillRect (x, f.getY() + 3.0f, 1.0f, f.getHeight() - 6.0f);
        }

        // The highlight is 1 px shorter than the shadow line at each end, so it needs 2 px more
        // height before it has any length.
        if (f.getHeight() > 8.0f)
        {
            g.setColour (alphaTimes (roles.highlight, 0.28f));
            g.fillRect (x + 1.0f, f.getY() + 4.0f, 1.0f, f.getHeight() - 8.0f);
        }
    }

    // Hover plates of the strip buttons.
    for (const auto* b : { &previousPresetButton, &nextPresetButton, &saveButton, &deleteButton })
    {
        const auto look = ButtonLook::of (*b);

        // Idle buttons have no plate, and a disabled one gets none even under the mouse.
        if (! look.enabled || ! (look.hovered || look.pressed))
            continue;

        const auto bb = b->getBounds().toFloat();
        const auto r = nonNegative (bb.getX() + 1.5f, bb.getY() + 3.0f, bb.getWidth() - 3.0f, bb.getHeight() - 6.0f);

        // The insets use up a button no wider than 3 px or no taller than 6, and one without
        // bounds; outline and top line would otherwise still be drawn there.
        if (r.isEmpty())
            continue;

        fillRoundedGradient (g, r, 2.4f, roles.raised (look.pressed ? 0.025f : 0.065f), r.getTopLeft(),
                             roles.sunken (look.pressed ? 0.14f : 0.075f), r.getBottomRight());
        g.setColour (alphaTimes (roles.shadow, look.pressed ? 0.68f : 0.42f));
        g.drawRoundedRectangle (r, 2.4f, 0.85f);
        drawLine (g, r.getX() + 3.0f, r.getY() + 0.65f, r.getRight() - 3.0f, r.getY() + 0.65f,
                  alphaTimes (roles.highlight, look.pressed ? 0.26f : 0.52f), 0.55f);
    }

    // Separators around the previous and next buttons.
    const auto separator = [&g, &roles, H = (float) getHeight()] (const juce::Component& left, const juce::Component& right)
    {
        // A button without bounds has no edge to measure from, so its separator is left out.
        if (left.getBounds().isEmpty() || right.getBounds().isEmpty())
            return;

        const auto xi = (float) juce::roundToInt ((float) (left.getRight() + right.getX()) / 2.0f);
        const auto y1 = 8.0f, y2 = H - 8.0f;

        if (y2 > y1)
        {
            g.setColour (alphaTimes (roles.shadow, 0.38f));
            g.fillRect (xi, y1, 1.0f, y2 - y1);
        }

        // Checked apart from the shadow line because the highlight is 2 px shorter: at a header
        // height of 17 the shadow is 1 px long and the highlight is dropped, at 40 they are 24 and
        // 22.
        if (y2 - 1.0f > y1 + 1.0f)
        {
            g.setColour (alphaTimes (roles.highlight, 0.34f));
            g.fillRect (xi + 1.0f, y1 + 1.0f, 1.0f, y2 - y1 - 2.0f);
        }
    };

    separator (mainMenuButton, previousPresetButton);
    separator (nextPresetButton, saveButton);

    // The main menu glyph: three bars centred as a block.
    if (m.getWidth() - 18.0f > 0.0f && m.getHeight() - 16.0f > 0.0f)
    {
        const auto look = ButtonLook::of (mb);
        g.setColour (look.hovered ? alphaTimes (roles.textPrimary, 0.98f) : alphaTimes (roles.textSecondary, 0.82f));
        // The block is 2 * 4.6 + 1.45 = 10.65 px tall and 5.325 is half of that, so it is centred
        // on the button: at y 10 and height 28 it starts at 18.675 and its middle is 24. Change
        // the pitch or bar height and this constant must change too.
        const auto y0 = m.getY() + 8.0f + (look.pressed ? 0.7f : 0.0f) + (m.getHeight() - 16.0f) / 2.0f - 5.325f;

        for (int k = 0; k < 3; ++k)
            g.fillRoundedRectangle (m.getX() + 9.0f, y0 + 4.6f * (float) k, m.getWidth() - 18.0f, 1.45f, 0.65f);
    }
}

// For each button the badge is drawn first and returns the core its icon is drawn into. The
// variable is reused, so an icon must follow its own badge directly.
void HeaderPanel::paintBadges (juce::Graphics& g, const HeaderPainter::Roles& roles) const
{
    using namespace HeaderPainter;

    const auto badge = [&g, &roles] (const juce::Button& b, juce::Colour accent, bool active, bool withLed)
    {
        return drawHexBadge (g, b.getBounds().toFloat(), roles, accent, ButtonLook::of (b), active, withLed);
    };

    auto core = badge (openGenomeButton, genomeAccent, genomeActive, true);
    drawHelixIcon (g, core, genomeAccent, ButtonLook::of (openGenomeButton), genomeActive);

    core = badge (openGenesisButton, genesisAccent, genesisActive, true);
    drawSparkIcon (g, core, genesisAccent, ButtonLook::of (openGenesisButton), genesisActive);

    // Light skins draw the icons in their strong accent, unless the skin's badge cores are
    // dark too: then the display text colour keeps them legible.
    const auto darkCores = roles.displayTop.getPerceivedBrightness() < 0.5f;
    // Three cases: a light skin with bright cores uses the strong accent, a light skin with dark
    // cores (display top brightness 0.3, say) the display text colour, and a dark skin the primary
    // text colour whatever its cores.
    const auto lightIcons = roles.light && ! darkCores;
    const auto badgeAccent = lightIcons ? roles.accentStrong.withAlpha (0.92f) : alphaTimes (roles.light ? roles.displayText : roles.textPrimary, 0.92f);
    // The same choice as badgeAccent but fully opaque; a change to one must be made in both.
    const auto iconColour = (lightIcons ? roles.accentStrong : roles.light ? roles.displayText : roles.textPrimary).withAlpha (1.0f);

    // Only the armed state lights this badge; note selection and capturing are passed to the icon
    // alone.
    core = badge (noteDnaButton, noteDnaAccent, noteDnaWriteArmed, true);
    drawWriteIcon (g, core, noteDnaAccent, iconColour, ButtonLook::of (noteDnaButton), noteDnaWriteArmed, noteDnaNoteSelected,
                   noteDnaCapturing);

    // Undo and redo have no active state, so they pass false throughout; the last argument, false
    // here and true for redo, is what tells the two arrows apart.
    core = badge (undoButton, badgeAccent, false, false);
    drawArrowIcon (g, core, iconColour, ButtonLook::of (undoButton), false);

    core = badge (redoButton, badgeAccent, false, false);
    drawArrowIcon (g, core, iconColour, ButtonLook::of (redoButton), true);

    // With help mode on, badge and icon both switch to the chrome accent; otherwise they match
    // undo and redo.
    const auto helpAccent = helpModeActive ? roles.chromeAccent : badgeAccent;
    core = badge (helpButton, helpAccent, helpModeActive, false);
    drawQuestionIcon (g, core, helpModeActive ? roles.chromeAccent.withAlpha (1.0f) : iconColour, ButtonLook::of (helpButton), helpModeActive);
}
