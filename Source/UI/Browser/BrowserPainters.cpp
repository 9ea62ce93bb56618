/*
 * Draws the browser's cards, main panel and heart, and prepares controls for BrowserLookAndFeel.
 * Cards and panels are painted back to front: shadow, fill, top highlight, outline. The shadow
 * comes from a BrowserPanelShadowCache when the caller passes one and is blurred afresh otherwise,
 * with the same radii and offset in both paths. Styling works through component state instead:
 * roles, outlines and grounds become component properties that the look-and-feel reads when it
 * paints, and applyBrowserColours walks a component tree setting widget colours from the current
 * palette.
 */
#include "UI/Browser/BrowserPainters.h"

#include "UI/Browser/BrowserPalette.h"

#include <cstring>

namespace orvane
{
namespace
{
// The shadow cache uses these radii as well as the painters, so a shadow follows the outline of
// the shape above it.
constexpr float cardCorner = 8.0f, panelCorner = 12.0f;

// Draws a one-unit light line just inside the top edge. Callers pass the corner radius as the
// inset, so the line covers the straight part of the edge and stays off the curves. The y position
// is floored to a whole unit to keep the line crisp: a top of 10.5 gives 11.
void fillTopHighlight (juce::Graphics& g, juce::Rectangle<float> bounds, float inset, float alpha)
{
    const auto width = bounds.getWidth() - 2.0f * inset;

    // A shape no wider than its two corners has no straight edge to light.
    if (width <= 0.0f)
        return;

    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.fillRect (juce::Rectangle<float> (bounds.getX() + inset, std::floor (bounds.getY() + 1.0f), width, 1.0f));
}

juce::Path roundedPath (juce::Rectangle<float> bounds, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (bounds, corner);
    return path;
}
} // namespace

namespace
{
// drawBrowserPanel repeats this offset as a literal for its uncached shadow; change both together,
// or the two paths will look different.
constexpr int panelShadowOffsetY = 4;

/** The blurred shadow of a rounded rectangle at (margin, margin, width, height) in an image
    with that margin all round. The blur only varies near the corners and edges, so a small
    square is blurred and its middle row and column are stretched: the result is the image a
    full-size blur gives, at a fraction of the cost of JUCE's software blur.
*/
juce::Image renderPanelShadow (int width, int height, int margin, int radius, juce::Colour colour, float corner, int offsetY)
{
    // Both the full image and the small patch are drawn through this lambda, so they share margin,
    // corner, radius and offset and their edge pixels agree.
    const auto drawShadow = [&] (juce::Image& target, int w, int h) {
        juce::Graphics g (target);
        juce::DropShadow (colour, radius, { 0, offsetY }).drawForPath (g, roundedPath (juce::Rectangle<int> (margin, margin, w, h).toFloat(), corner));
    };

    const auto fullWidth = width + 2 * margin, fullHeight = height + 2 * margin;
    // The image is cleared on creation because the shadow is blended onto it, and it is at least 1
    // by 1 even for an empty area. The software type matches the patch, so pixels can be copied
    // between the two byte for byte.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, fullWidth), juce::jmax (1, fullHeight), true, juce::SoftwareImageType());

    // The distance from an edge beyond which corner, blur and offset no longer show, with 2 spare.
    // For the dark panel it is 12 + 26 + 4 + 2 = 44, which makes the patch's shape 89 square.
    const auto half = (int) corner + radius + offsetY + 2;
    const auto side = 2 * half + 1;

    // Stretching works only if both dimensions exceed the patch; otherwise the shadow is blurred
    // at its real size, which is cheap when both are small.
    if (width <= side || height <= side)
    {
        drawShadow (image, width, height);
        return image;
    }

    juce::Image patch (juce::Image::ARGB, side + 2 * margin, side + 2 * margin, true, juce::SoftwareImageType());
    drawShadow (patch, side, side);

    const auto edge = margin + half; // the patch's middle row and column
    // Maps a row of the full image to a row of the patch: the start maps to itself, the end is
    // shifted back, and the rest uses the middle row. For the dark panel at height 300 with margin
    // 34, edge is 78, full 368 and small 157: row 50 stays 50, row 200 becomes 78 and row 367
    // becomes 156.
    const auto mapIndex = [edge] (int i, int full, int small) { return i <= edge ? i : (i >= full - edge ? i - (full - small) : edge); };

    const juce::Image::BitmapData source (patch, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dest (image, juce::Image::BitmapData::writeOnly);
    const auto smallSize = side + 2 * margin;
    const auto pixelBytes = (size_t) source.pixelStride;

    for (int y = 0; y < fullHeight; ++y)
    {
        // Each row is assembled in three runs: the left edge up to and including the middle pixel,
        // that middle pixel repeated, then the right edge. The runs meet without gap or overlap
        // because the patch is exactly 2 * edge + 1 wide.
        const auto* from = source.getLinePointer (mapIndex (y, fullHeight, smallSize));
        auto* to = dest.getLinePointer (y);
        std::memcpy (to, from, (size_t) (edge + 1) * pixelBytes);

        const auto* middle = from + (size_t) edge * pixelBytes;

        for (int x = edge + 1; x < fullWidth - edge; ++x)
            std::memcpy (to + (size_t) x * pixelBytes, middle, pixelBytes);

        std::memcpy (to + (size_t) (fullWidth - edge) * pixelBytes, from + (size_t) (smallSize - edge) * pixelBytes,
                     (size_t) edge * pixelBytes);
    }

    return image;
}
} // namespace

// Refreshes the image if its key has changed, then blends it around the area. Callers keep one
// cache per shape size, since alternating sizes through a single cache would blur again on every
// draw.
void BrowserPanelShadowCache::draw (juce::Graphics& g, juce::Rectangle<int> area, bool middleCovered)
{
    const auto& palette = getBrowserPalette();
    const auto shadowRadius = forCard ? (palette.isLight ? 12 : 18) : (palette.isLight ? 14 : 26);
    // The margin exceeds the radius so that the blur, and the panel's downward offset of 4, are
    // not cut off at the image border.
    const auto margin = shadowRadius + (forCard ? 6 : 8);
    const auto corner = forCard ? cardCorner : panelCorner;
    const auto offsetY = forCard ? 0 : panelShadowOffsetY;

    // Position is not part of the key, so moving the shape reuses the image. Nor is forCard, but
    // the card radii (12 and 18) never equal the panel radii (14 and 26), so switching it still
    // triggers a render.
    if (image.isNull() || area.getWidth() != width || area.getHeight() != height || palette.shadow != colour
        || shadowRadius != radius)
    {
        image = renderPanelShadow (area.getWidth(), area.getHeight(), margin, shadowRadius, palette.shadow, corner, offsetY);
        width = area.getWidth();
        height = area.getHeight();
        colour = palette.shadow;
        radius = shadowRadius;
    }

    // Deeper inside than the blur reaches past the corners the shadow is the plain colour: that
    // part is filled, and only the blurred frame around it is blended from the image.
    const auto origin = area.getPosition() - juce::Point<int> (margin, margin);
    // For a dark panel of 300 by 200 the inset is 12 + 26 + 2 = 40 and the margin 34, so the plain
    // part starts at (74, 78) in the image and measures 220 by 120.
    const auto inset = (int) corner + radius + 2;
    const juce::Rectangle<int> imageArea (image.getWidth(), image.getHeight());
    const auto plain = juce::Rectangle<int> (margin, margin + offsetY, width, height).reduced (inset);

    // When the shape is too small to have a plain middle, the whole image is blended, even if
    // middleCovered is set.
    if (plain.isEmpty())
    {
        g.drawImageAt (image, origin.x, origin.y);
        return;
    }

    // The top and bottom strips take the full width and the side strips fill the height between
    // them. They must not overlap, because blending translucent pixels twice would leave darker
    // bands.
    const juce::Rectangle<int> frame[] {
        imageArea.withBottom (plain.getY()),
        imageArea.withTop (plain.getBottom()),
        imageArea.withTop (plain.getY()).withBottom (plain.getBottom()).withRight (plain.getX()),
        imageArea.withTop (plain.getY()).withBottom (plain.getBottom()).withLeft (plain.getRight()),
    };

    // Source and destination sizes are equal, so the pixels are not scaled.
    for (const auto& part : frame)
        g.drawImage (image, origin.x + part.getX(), origin.y + part.getY(), part.getWidth(), part.getHeight(), part.getX(),
                     part.getY(), part.getWidth(), part.getHeight());

    if (! middleCovered)
    {
        g.setColour (colour);
        g.fillRect (plain + origin);
    }
}

// A cache passed here needs forCard set, or the card gets the panel's larger, offset shadow. The
// cache is not used for a card that is not elevated.
void drawBrowserCard (juce::Graphics& g, juce::Rectangle<float> bounds, bool elevated, BrowserPanelShadowCache* cache)
{
    const auto& palette = getBrowserPalette();
    const auto path = roundedPath (bounds, cardCorner);

    if (elevated && cache != nullptr)
        cache->draw (g, bounds.toNearestInt(), true); // the card's fill (the panel's, alpha 0xfb) hides the middle
    else if (elevated)
        juce::DropShadow (palette.shadow, palette.isLight ? 12 : 18, {}).drawForPath (g, path);

    g.setColour (elevated ? palette.panel : palette.cardFill);
    g.fillPath (path);
    fillTopHighlight (g, bounds, cardCorner, palette.isLight ? 0.2f : 0.025f);
    g.setColour (elevated ? palette.outline : palette.cardOutline);
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

void drawBrowserPanel (juce::Graphics& g, juce::Rectangle<float> bounds, BrowserPanelShadowCache* cache)
{
    const auto& palette = getBrowserPalette();
    const auto path = roundedPath (bounds, panelCorner);

    if (cache != nullptr)
        cache->draw (g, bounds.toNearestInt(), true); // the panel's fill (alpha 0xfb) hides the middle
    else
        juce::DropShadow (palette.shadow, palette.isLight ? 14 : 26, { 0, 4 }).drawForPath (g, path);

    // The gradient ends at the bottom edge or 220 down, whichever comes first; a panel 500 high
    // has the flat panel colour over its lower 280.
    g.setGradientFill (juce::ColourGradient (getPanelGradientTop (palette), bounds.getX(), bounds.getY(), palette.panel,
                                             bounds.getX(), bounds.getY() + juce::jmin (bounds.getHeight(), 220.0f), false));
    g.fillPath (path);
    fillTopHighlight (g, bounds, panelCorner, palette.isLight ? 0.22f : 0.035f);
    g.setColour (palette.outline);
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

// Fits a box with height 0.9 times its width into the area: 30 by 18 gives a heart box of 20 by
// 18, and 10 by 18 gives 10 by 9, centred vertically.
juce::Path makeBrowserHeartPath (juce::Rectangle<float> area)
{
    const auto w = juce::jmin (area.getHeight() / 0.9f, area.getWidth());
    const auto h = 0.9f * w;
    const auto left = area.getCentreX() - 0.5f * w;
    const auto top = area.getCentreY() - 0.5f * h;
    const auto at = [&] (float u, float v) { return juce::Point<float> (left + u * w, top + v * h); };

    juce::Path heart;
    // The outline starts at the notch, runs down the left side to the tip at v = 0.97 and returns
    // up the right. The right-hand points mirror the left with u replaced by 1 - u, so a change on
    // one side needs its twin on the other.
    heart.startNewSubPath (at (0.5f, 0.26f));
    heart.cubicTo (at (0.44f, 0.10f), at (0.32f, 0.02f), at (0.22f, 0.02f));
    heart.cubicTo (at (0.09f, 0.02f), at (0.0f, 0.13f), at (0.0f, 0.30f));
    heart.cubicTo (at (0.0f, 0.56f), at (0.28f, 0.74f), at (0.5f, 0.97f));
    heart.cubicTo (at (0.72f, 0.74f), at (1.0f, 0.56f), at (1.0f, 0.30f));
    heart.cubicTo (at (1.0f, 0.13f), at (0.91f, 0.02f), at (0.78f, 0.02f));
    heart.cubicTo (at (0.68f, 0.02f), at (0.56f, 0.10f), at (0.5f, 0.26f));
    heart.closeSubPath();
    return heart;
}

//==============================================================================
namespace BrowserRoles
{
// These strings are built during static initialisation, so static initialisers in other source
// files must not rely on them.
const juce::String solid { "solid" }, outline { "outline" }, ghost { "ghost" }, close { "close" };
}

const juce::Identifier& getBrowserRoleId()
{
    static const juce::Identifier id { "orvaneBrowserRole" };
    return id;
}

const juce::Identifier& getBrowserOutlineId()
{
    static const juce::Identifier id { "orvaneBrowserOutline" };
    return id;
}

const juce::Identifier& getBrowserGroundId()
{
    static const juce::Identifier id { "orvaneBrowserGround" };
    return id;
}

void setBrowserGround (juce::Component& component, juce::Colour ground)
{
    // ARGB goes in as a 64-bit integer because an opaque colour does not fit a signed 32-bit one:
    // 0xff202020 is 4280295456. A translucent ground is refused because text contrast needs a
    // definite colour underneath.
    if (ground.isOpaque())
        component.getProperties().set (getBrowserGroundId(), (juce::int64) ground.getARGB());
    else
        component.getProperties().remove (getBrowserGroundId());
}

// Passing a transparent outline does not hide it: with the property gone, drawButtonBackground
// falls back to the text colour. The ghost role is the one that paints a fill without an outline.
void setBrowserRole (juce::Component& component, const juce::String& role, juce::Colour outline)
{
    auto& properties = component.getProperties();
    properties.set (getBrowserRoleId(), role);

    if (outline.getAlpha() != 0)
        properties.set (getBrowserOutlineId(), (juce::int64) outline.getARGB());
    else
        properties.remove (getBrowserOutlineId());
}

void styleBrowserButton (juce::TextButton& button, const juce::String& role, juce::Colour fill, juce::Colour textColour,
                         juce::Colour outline)
{
    // applyBrowserColours sets these same four colours on text buttons, so a button styled here
    // has to be styled again after a recolouring; its role and outline properties survive.
    button.setColour (juce::TextButton::buttonColourId, fill);
    button.setColour (juce::TextButton::buttonOnColourId,
                      fill.getAlpha() != 0 ? fill.brighter (0.1f) : withAlphaByte (textColour, 0x1a));
    button.setColour (juce::TextButton::textColourOffId, textColour);
    button.setColour (juce::TextButton::textColourOnId, textColour);
    setBrowserRole (button, role, outline);
}

// The match is on the whole text: " Next " counts, "NEXT PAGE" does not.
bool isBrowserNavigationButton (const juce::TextButton& button)
{
    static const juce::StringArray words { "X", "CLEAR", "CANCEL", "PREVIOUS", "NEXT" };
    return words.contains (button.getButtonText().trim().toUpperCase());
}

namespace
{
// The tests are independent and use dynamic_cast, so subclasses of these widgets are coloured as
// well and other components are left untouched.
void colourOne (juce::Component& c, const BrowserPalette& p)
{
    const auto light = p.isLight;

    if (dynamic_cast<juce::ListBox*> (&c) != nullptr)
        c.setColour (juce::ListBox::backgroundColourId, p.panel.darker (light ? 0.025f : 0.12f));

    if (dynamic_cast<juce::TextEditor*> (&c) != nullptr)
    {
        c.setColour (juce::TextEditor::textColourId, p.text);
        c.setColour (juce::TextEditor::backgroundColourId, light ? p.panel.brighter (0.16f) : p.panel.darker (0.3f));
        c.setColour (juce::TextEditor::outlineColourId, light ? withAlphaByte (p.outline, 0x73) : juce::Colours::transparentBlack);
        c.setColour (juce::TextEditor::focusedOutlineColourId,
                     light ? withAlphaByte (p.accent, 0x8f) : juce::Colours::transparentBlack);
        c.setColour (juce::TextEditor::highlightColourId, p.accentSoft);
    }

    if (dynamic_cast<juce::ComboBox*> (&c) != nullptr)
    {
        c.setColour (juce::ComboBox::textColourId, p.textMuted);
        c.setColour (juce::ComboBox::outlineColourId, light ? withAlphaByte (p.outline, 0x6b) : juce::Colours::transparentBlack);
        c.setColour (juce::ComboBox::backgroundColourId, light ? p.panel.brighter (0.1f) : p.panel.darker (0.18f));
        c.setColour (juce::ComboBox::arrowColourId, p.accent);
    }

    if (dynamic_cast<juce::Label*> (&c) != nullptr)
        c.setColour (juce::Label::textColourId, p.textMuted);

    if (auto* button = dynamic_cast<juce::TextButton*> (&c))
    {
        // Navigation buttons are kept quiet, with muted text and no fill. The others use the
        // accent colour and, on light skins, a faint fill.
        const auto navigation = isBrowserNavigationButton (*button);
        c.setColour (juce::TextButton::buttonColourId,
                     navigation || ! light ? juce::Colours::transparentBlack : withAlphaByte (p.panel.brighter (0.07f), 0x6b));
        c.setColour (juce::TextButton::buttonOnColourId, p.accentSoft);
        c.setColour (juce::TextButton::textColourOffId, navigation ? p.textMuted : p.accent);
        c.setColour (juce::TextButton::textColourOnId, navigation ? p.text : p.accent);
    }

    if (dynamic_cast<juce::ToggleButton*> (&c) != nullptr)
    {
        c.setColour (juce::ToggleButton::textColourId, p.textMuted);
        c.setColour (juce::ToggleButton::tickColourId, p.accent);
        c.setColour (juce::ToggleButton::tickDisabledColourId, p.hairline);
    }
}
} // namespace

// Reaches the components that are children at the time of the call; a control added later needs
// its own call.
void applyBrowserColours (juce::Component& root)
{
    colourOne (root, getBrowserPalette());

    for (auto* child : root.getChildren())
        applyBrowserColours (*child);
}

} // namespace orvane
