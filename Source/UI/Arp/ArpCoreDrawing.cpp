/*
 * Derives the palette from a skin and paints wells, cards, lane cells and a hexagon lattice with
 * it. One geometry function places the parts of a lane cell, so the fixed background and the
 * moving value drawn over it line up. Wells and lane backgrounds pass through a small cache of
 * pictures, looked up by everything that shapes them; when a picture can't be kept, the same
 * painters draw straight into the caller's context.
 */
#include "ArpCoreDrawing.h"

#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/PageSkinRoles.h"
#include "UI/Modulation/SpriteContextMaker.h"

#include <array>
#include <cmath>

namespace OrvaneUI::ArpCore
{
namespace
{
using juce::Colour;
using juce::Rectangle;

// Mitred joins keep the chamfered corners pointed, and butt ends stop a line exactly at its end
// points.
juce::PathStrokeType crisp (float thickness)
{
    return { thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}

// The cast picks withAlpha's byte overload, where 255 is opaque, over the float one that runs from
// 0 to 1: 51 gives an alpha of 0.2.
Colour withByte (Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }

// Insets can exceed a small cell, so negative sizes become 0: a width of 6 less 7 makes an empty
// box, not one that is turned inside out.
Rectangle<float> box (float x, float y, float w, float h) { return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) }; }

/** A horizontal line with butt ends as a rectangle: what stroking it gives, without a path. */
Rectangle<float> horizontalLine (float x1, float x2, float y, float thickness)
{
    // y is the middle of the line: y 10 with thickness 2 covers 9 to 11.
    return { x1, y - 0.5f * thickness, x2 - x1, thickness };
}

juce::ColourGradient vertical (Colour top, Colour bottom, Rectangle<float> r)
{
    return { top, r.getCentreX(), r.getY(), bottom, r.getCentreX(), r.getBottom(), false };
}
} // namespace

// Only the bold flag is read from styleFlags; italic or underline has no effect.
juce::Font makeArpCoreFont (float height, int styleFlags, float extraKerning)
{
    auto font = makeRajdhaniFont (height, (styleFlags & juce::Font::bold) != 0 ? 1 : 0);
    return extraKerning != 0.0f ? font.withExtraKerningFactor (extraKerning) : font;
}

juce::Path makeChamferedRect (Rectangle<float> r, float cut)
{
    // The cut is held to 28% of the shorter side so that opposite corners can't meet: a cut of 10
    // on a 100 by 20 rectangle becomes 5.6. A negative cut gives square corners.
    return makeCutCornerPath (r, cut < 0.0f ? 0.0f : juce::jmin (cut, 0.28f * juce::jmin (r.getWidth(), r.getHeight())));
}

ArpCorePalette makeArpCorePalette (const SkinColourScheme& s)
{
    using namespace PageSkinRoles;
    const Colour blackGround { 0xFF12141A };

    // A skin whose background and raised surface both match this ground brings its own finished
    // palette. Both must match; a skin that shares only the background gets a derived one.
    if (background (s) == blackGround && surfaceRaised (s) == blackGround.brighter (0.06f))
        return s.arpCorePalette;

    const bool light = isLight (s);
    // The light skin's value comes first in every call, the dark skin's second.
    const auto pick = [light] (float l, float d) { return light ? l : d; };
    const Colour black { 0xFF000000 };

    ArpCorePalette p;
    p.base = background (s);
    p.baseDeep = light ? surfaceRaised (s) : background (s).darker (0.16f);
    p.panelTop = surfaceHigh (s);
    p.panelBottom = light ? surfaceRaised (s) : surfaceRaised (s).darker (0.18f);
    p.wellBottom = surfaceDeep (s);
    // The top of a well is darker than its bottom, which makes it look sunken. darker divides the
    // channels by 1 plus the amount, so 0.16 leaves about 86% of each.
    p.wellTop = surfaceDeep (s).darker (pick (0.055f, 0.16f));
    // withMultipliedAlpha scales the alpha the role already has, so a line that is translucent in
    // the skin grows fainter still.
    p.toggleIdle = outline (s).withMultipliedAlpha (pick (0.82f, 0.48f));
    p.fineLine = hairline (s).withMultipliedAlpha (pick (0.72f, 0.42f));
    p.gridLine = outline (s).withMultipliedAlpha (pick (0.55f, 0.34f));
    p.mutedLine = outline (s).withMultipliedAlpha (pick (0.76f, 0.4f));
    p.edgeLine = hairline (s).withMultipliedAlpha (pick (0.52f, 0.28f));
    p.highlight = surfaceHigh (s).brighter (pick (0.035f, 0.12f)).withAlpha (pick (0.24f, 0.13f));
    // The alpha is about 23% on a light ground and 66% on a dark one, where a faint black would
    // hardly show.
    p.castShadow = withByte (black, light ? 59 : 168);
    p.innerShadow = black.withAlpha (pick (0.28f, 0.58f));
    p.glint = surfaceHigh (s).brighter (pick (0.055f, 0.2f)).withAlpha (pick (0.28f, 0.16f));
    p.labelBright = accentText (s);
    p.labelDim = accentTextSoft (s);
    p.labelFaint = accentCaption (s);
    // On a light ground the cyan accents are deep teals, so that a lit lane tab, the step values
    // and the page title read; "bright" stays the stronger of the two.
    p.coolAccent = light ? Colour (0xFF0A7E96) : s.arpAccent;
    p.coolAccentBright = light ? Colour (0xFF086A80) : s.arpAccentBright;
    p.warmAccent = accent (s);
    p.faint = hairline (s).withMultipliedAlpha (pick (0.46f, 0.3f));
    p.panelRaised = surfaceControl (s).brighter (pick (0.015f, 0.04f));
    p.panelSunken = surfaceControl (s).darker (pick (0.04f, 0.18f));
    p.rule = accentHalf (s).withMultipliedAlpha (pick (0.82f, 0.52f));
    p.deepest = panelAlt (s);
    // A value reads off a dark readout in a dark skin, off the field's face in the light one.
    p.valueBox = light ? panelAlt (s) : p.wellTop.darker (0.2f);
    return p;
}

// The text is held to the contrast against both ends of the well's gradient, the second pass
// starting from the first one's result. The base lies underneath because well colours may be
// translucent, and the wash goes on top as it does on screen.
Colour readableOnWell (Colour text, const ArpCorePalette& p, Colour wash)
{
    for (const auto end : { p.wellTop, p.wellBottom })
        text = holdingContrast (text, p.base.overlaidWith (end).overlaidWith (wash), textContrastRatio);

    return text;
}

// Draws four straight edges and leaves the corners open, so the lines stop short of the chamfers
// instead of crossing them. Swapping the two colours turns a raised look into a sunken one.
void drawChamferBevel (juce::Graphics& g, Rectangle<float> bounds, float cut, const Colour& topLeft, const Colour& bottomRight,
                       float thickness)
{
    // The inset is at least a pixel: thickness 1 gives 1, thickness 2 gives 1.3.
    const auto inset = juce::jmax (0.65f * thickness, 1.0f);
    const auto r = box (bounds.getX() + inset, bounds.getY() + inset, bounds.getWidth() - 2.0f * inset,
                        bounds.getHeight() - 2.0f * inset);
    // The gap at each corner follows the cut up to 24% of the shorter side. A cut of 5 on 40 by 20
    // bounds with thickness 1 leaves 38 by 18, so the gap is 4.32.
    const auto arm = cut < 1.0f ? 1.0f : juce::jmin (cut, 0.24f * juce::jmin (r.getWidth(), r.getHeight()));
    const auto x = r.getX(), y = r.getY(), right = r.getRight(), bottom = r.getBottom();

    g.setColour (topLeft);
    g.drawLine (x + arm, y, right - arm, y, thickness);
    g.drawLine (x, y + arm, x, bottom - arm, thickness);
    g.setColour (bottomRight);
    g.drawLine (x + arm, bottom, right - arm, bottom, thickness);
    g.drawLine (right, y + arm, right, bottom - arm, thickness);
}

void paintArpCoreWellDirect (juce::Graphics& g, Rectangle<float> bounds, const ArpCorePalette& p, float r)
{
    g.setColour (p.castShadow.withMultipliedAlpha (0.72f));

    // An opaque well hides the shadow under it: only its rim, overlapping the well's edge by a
    // pixel, is filled, which halves the pixels a cell fills.
    if (p.wellTop.isOpaque() && p.wellBottom.isOpaque() && bounds.getWidth() > 4.0f && bounds.getHeight() > 4.0f)
    {
        juce::Path rim;
        rim.addRoundedRectangle (bounds.expanded (1.25f), r + 1.25f);
        rim.addRoundedRectangle (bounds.reduced (1.0f), juce::jmax (0.0f, r - 1.0f));
        // Even-odd filling makes the inner rectangle a hole. With non-zero winding both outlines,
        // which run the same way round, would fill as one solid shape.
        rim.setUsingNonZeroWinding (false);
        g.fillPath (rim);
    }
    else
    {
        g.fillRoundedRectangle (bounds.expanded (1.25f), r + 1.25f);
    }

    g.setGradientFill (vertical (p.wellTop, p.wellBottom, bounds));
    g.fillRoundedRectangle (bounds, r);

    const auto inner = box (bounds.getX() + 0.8f, bounds.getY() + 0.8f, bounds.getWidth() - 1.6f, bounds.getHeight() - 1.6f);
    // Rounding puts the one-pixel edge lines on whole pixels, where they stay sharp. The far sides
    // take one off so that the line ends at the edge: an inner bottom of 23.2 gives 22, and the
    // line covers 22 to 23.
    const auto top = std::round (inner.getY()), left = std::round (inner.getX());
    const auto bottom = std::round (inner.getBottom()) - 1.0f, right = std::round (inner.getRight()) - 1.0f;
    // The lines span only the straight part between the rounded corners. With r 3 a well 7.6 wide
    // or narrower has none left, and the tests below then draw no line.
    const auto spanX = inner.getWidth() - 2.0f * r, spanY = inner.getHeight() - 2.0f * r;

    const auto edges = [&] (Colour colour, float y, float x) {
        g.setColour (colour);

        if (spanX > 0.0f)
            g.fillRect (Rectangle<float> (inner.getX() + r, y, spanX, 1.0f));

        if (spanY > 0.0f)
            g.fillRect (Rectangle<float> (x, inner.getY() + r, 1.0f, spanY));
    };
    // Dark along the top and left with light along the bottom and right makes the well look
    // pressed in.
    edges (p.innerShadow.withMultipliedAlpha (0.78f), top, left);
    edges (p.highlight.withMultipliedAlpha (0.45f), bottom, right);

    g.setColour (p.edgeLine);
    g.drawRoundedRectangle (bounds, r, 0.55f);
}

namespace
{
/*  A step grid paints the same wells, tracks, ticks and labels in every cell on every frame: those
    are kept as pictures per kind, size, sub-pixel position, labels and palette, each drawn with one
    blit. Pictures are kept for paints on the message thread into an unscaled context; any other
    paint draws everything itself. The pictures go when the GUI shuts down.
*/
struct KeptPictureKey
{
    // Tells a well (0) from a lane cell's background (1), which could otherwise match in size and
    // palette.
    int kind = 0;
    // Width, height and the two sub-pixel offsets are filled in by drawKeptPicture; the last entry
    // belongs to the caller, such as a well's corner radius.
    std::array<float, 5> geometry {};
    bool flag = false;
    std::array<juce::String, 3> labels;
    ArpCorePalette palette;

    // Every member takes part in the match. Anything new that changes what a painter draws has to
    // become a member here, or an old picture would be shown in its place.
    bool operator== (const KeptPictureKey&) const = default;
};

struct KeptPicture
{
    KeptPictureKey key;
    juce::Image image;
    // The cache's clock at the last draw. An entry never used holds 0, below any drawn one, so
    // free entries are taken before a picture is dropped.
    juce::uint32 lastUse = 0;
};

struct KeptPictureCache : private juce::DeletedAtShutdown
{
    // Clearing the instance pointer keeps getInstance from handing out the deleted cache.
    ~KeptPictureCache() override { clearSingletonInstance(); }

    std::array<KeptPicture, 32> entries;
    juce::uint32 clock = 0;
    juce::uint32 generation = 0;   // of the sprite context the pictures were painted through

    // This kind of singleton takes no lock, so callers have to pass canKeepPictures first, which
    // admits the message thread only.
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (KeptPictureCache)
};

JUCE_IMPLEMENT_SINGLETON (KeptPictureCache)

constexpr int keptPicturePad = 3;

// Pictures hold one pixel per unit, so in a scaled context they would be stretched and look
// blurred.
bool canKeepPictures (juce::Graphics& g)
{
    return juce::MessageManager::existsAndIsCurrentThread() && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
}

/** Draws the picture for key, painting it first when it is not kept yet. painter draws the
    picture's content with its top-left at (x, y). */
template <typename Painter>
void drawKeptPicture (juce::Graphics& g, Rectangle<float> bounds, KeptPictureKey key, Painter&& painter)
{
    auto& cache = *KeptPictureCache::getInstance();

    // Pictures painted through an earlier sprite context are all dropped. The fresh entries have
    // invalid images and so can't match any key.
    if (cache.generation != getSpriteContextGeneration())
    {
        cache.entries = {};
        cache.generation = getSpriteContextGeneration();
    }

    // Splits the position into a whole pixel for the blit and a fraction painted into the picture.
    // Steps of 1/64 let nearly equal positions share a picture: x 10.26 gives left 10 and 17/64,
    // about 0.266. floor also suits negative positions: -0.25 gives -1 and 0.75.
    const auto left = std::floor (bounds.getX()), top = std::floor (bounds.getY());
    const auto fracX = std::round ((bounds.getX() - left) * 64.0f) / 64.0f;
    const auto fracY = std::round ((bounds.getY() - top) * 64.0f) / 64.0f;
    key.geometry = { bounds.getWidth(), bounds.getHeight(), fracX, fracY, key.geometry[4] };
    ++cache.clock;
    auto* chosen = &cache.entries[0];
    bool found = false;

    for (auto& entry : cache.entries)
    {
        if (entry.image.isValid() && entry.key == key)
        {
            chosen = &entry;
            found = true;
            break;
        }

        // While no match turns up, chosen moves to the entry drawn longest ago, which is the one
        // painted over when the search fails.
        if (entry.lastUse < chosen->lastUse)
            chosen = &entry;
    }

    if (! found)
    {
        const auto pad = keptPicturePad;
        // The padding leaves room for the shadow, which reaches 1.25 beyond a well. A width of
        // 40.5 at fraction 0.25 rounds up to 41 and makes a picture 47 pixels wide. It starts out
        // transparent, so the corners let the page through.
        chosen->image = juce::Image (juce::Image::ARGB, (int) std::ceil (bounds.getWidth() + fracX) + 2 * pad,
                                     (int) std::ceil (bounds.getHeight() + fracY) + 2 * pad, true, juce::SoftwareImageType());
        const auto context = makeSpriteContext (chosen->image);
        juce::Graphics ig (*context);
        painter (ig, (float) pad + fracX, (float) pad + fracY);
        chosen->key = std::move (key);
    }

    // An image is drawn at the opacity of the context's colour: the picture goes down whole,
    // as the strokes it keeps would, whatever colour the caller left set.
    chosen->lastUse = cache.clock;
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    // The content starts at the padding plus the fraction inside the picture, so taking the
    // padding off here puts it back at the position asked for.
    g.drawImageAt (chosen->image, (int) left - keptPicturePad, (int) top - keptPicturePad);
}
} // namespace

void drawArpCoreWell (juce::Graphics& g, Rectangle<float> bounds, const ArpCorePalette& p, float r)
{
    // Empty bounds are painted directly and never take up one of the cache's entries.
    if (bounds.isEmpty() || ! canKeepPictures (g))
        return paintArpCoreWellDirect (g, bounds, p, r);

    KeptPictureKey key;
    key.geometry[4] = r;
    key.palette = p;
    drawKeptPicture (g, bounds, std::move (key), [&] (juce::Graphics& ig, float x, float y) {
        paintArpCoreWellDirect (ig, { x, y, bounds.getWidth(), bounds.getHeight() }, p, r);
    });
}

// Builds the card from the back: shadow, body, an inner panel when raised and large enough,
// outline, bevel and a short glint. sunken wins over elevated wherever the two meet.
void drawArpCoreCard (juce::Graphics& g, Rectangle<float> bounds, const ArpCorePalette& p, float cut, bool sunken, bool elevated)
{
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const auto shape = makeChamferedRect (bounds, cut);

    // Only a raised, elevated card gets the blurred shadow; the others make do with a stroke along
    // the outline, half of which the body then covers.
    if (elevated && ! sunken)
    {
        juce::DropShadow (p.castShadow.withMultipliedAlpha (0.92f), 8, { 0, 3 }).drawForPath (g, shape);
    }
    else
    {
        g.setColour (p.castShadow.withMultipliedAlpha (sunken ? 0.54f : 0.32f));
        g.strokePath (shape, crisp (sunken ? 2.2f : 1.8f));
    }

    const auto top = sunken ? p.wellTop : p.panelTop;
    const auto bottom = sunken ? p.wellBottom : p.panelBottom;
    auto body = vertical (top, bottom, bounds);
    body.addColour (0.42, top.interpolatedWith (bottom, 0.24f));
    body.addColour (0.78, bottom.interpolatedWith (p.wellTop, sunken ? 0.05f : 0.1f));
    g.setGradientFill (body);
    g.fillPath (shape);

    if (! sunken && w > 30.0f && h > 22.0f)
    {
        const auto j = elevated ? 3.4f : 2.5f;
        const auto inner = box (x + j, y + j, w - 2.0f * j, h - 2.0f * j);
        // The inner cut shrinks with the inset but keeps at least 2: with an inset of 2.5 a cut of
        // 8 becomes 5.5 and a cut of 3 becomes 2.
        const auto innerCut = juce::jmax (cut - j, 2.0f);
        const auto panel = makeChamferedRect (inner, innerCut);

        if (elevated)
        {
            g.setColour (p.innerShadow.withMultipliedAlpha (0.62f));
            g.strokePath (panel, crisp (2.2f));
        }

        const auto c1 = p.panelTop.interpolatedWith (p.wellBottom, elevated ? 0.15f : 0.06f);
        const auto c2 = p.panelBottom.interpolatedWith (p.wellTop, elevated ? 0.24f : 0.1f);
        juce::ColourGradient diagonal (c1, inner.getX(), inner.getY(), c2, inner.getRight(), inner.getBottom(), false);
        diagonal.addColour (0.54, c1.interpolatedWith (c2, 0.4f));
        g.setGradientFill (diagonal);
        g.fillPath (panel);

        if (elevated)
            drawChamferBevel (g, inner, innerCut, p.highlight.withMultipliedAlpha (0.62f), p.innerShadow.withMultipliedAlpha (0.58f),
                              0.78f);
    }

    g.setColour (p.edgeLine);
    g.strokePath (shape, crisp (0.65f));

    if (sunken)
    {
        // The colours are swapped against the raised bevel below, and a sunken card ends here
        // without a glint.
        drawChamferBevel (g, bounds, cut, p.innerShadow.withMultipliedAlpha (0.72f), p.highlight.withMultipliedAlpha (0.42f), 1.0f);
        return;
    }

    drawChamferBevel (g, bounds, cut, p.highlight, p.innerShadow.withMultipliedAlpha (0.72f), 1.0f);
    const auto tickStart = x + cut + 12.0f;
    // The glint takes 23% of the width but stays clear of the right corner. At x 0 with cut 8, a
    // card 200 wide has it from 20 to 66; at 40 wide both ends fall on 20 and none is drawn.
    const auto tickEnd = juce::jmin (tickStart + 0.23f * w, x + w - cut - 12.0f);

    if (tickEnd > tickStart)
    {
        g.setColour (p.glint.withMultipliedAlpha (elevated ? 1.0f : 0.76f));
        g.drawLine (tickStart, y + 1.5f, tickEnd, y + 1.5f, 0.8f);
    }
}

// Places the parts of a lane cell for a value from 0 to 1. A 60 by 120 cell at the origin has its
// track from y 9 to 86 and travel from 13 to 82, so position 0.75 puts the value at y 30.25.
// Painting and any other use of these positions should take them from here.
LaneCellGeometry computeLaneCellGeometry (Rectangle<float> cell, float position, bool bipolar)
{
    const auto x = cell.getX(), y = cell.getY(), w = cell.getWidth(), h = cell.getHeight();
    const auto w8 = juce::jmax (w - 8.0f, 0.0f), h8 = juce::jmax (h - 8.0f, 0.0f);
    const auto p = juce::jlimit (0.0f, 1.0f, position);

    LaneCellGeometry geometry;
    const auto tx = x + 4.0f + w8 / 2.0f - 4.5f, ty = y + 9.0f;
    // Keeps 25 pixels free for the value box and 10 more as a gap; a cell too short for that gets
    // a track of height 0.
    const auto th = juce::jmax (h8 - juce::jmin (h8, 25.0f) - 10.0f, 0.0f);
    geometry.track = { tx, ty, 9.0f, th };
    geometry.travelTop = ty + 4.0f;
    geometry.travelBottom = ty + th - 4.0f;
    geometry.travelMiddle = (geometry.travelTop + geometry.travelBottom) / 2.0f;
    // The travel runs upwards on screen: 0 is at the bottom and 1 at the top.
    geometry.valueY = geometry.travelBottom + (geometry.travelTop - geometry.travelBottom) * p;
    geometry.centreX = tx + 4.5f;

    const auto vy = geometry.valueY;
    const auto from = bipolar ? geometry.travelMiddle : geometry.travelBottom;
    // A bipolar fill grows from the middle and any other from the bottom: in the cell above,
    // position 0.75 fills 17.25 or 51.75 pixels. At least one pixel stays, so a value at its
    // origin still shows.
    geometry.fill = { geometry.centreX - 0.9f, juce::jmin (from, vy), 1.8f, juce::jmax (std::abs (from - vy), 1.0f) };
    geometry.thumb = { geometry.centreX - 12.0f, vy - 9.0f, 24.0f, 18.0f };

    const auto k = juce::jmin (h8, 23.0f);
    // In that cell the box is 50 by 20 at y 94.5, which leaves 8.5 pixels below the track.
    geometry.valueBox = box (x + 5.0f, y + 4.0f + h8 - k + 1.5f, w8 - 2.0f, k - 3.0f);
    return geometry;
}

namespace
{
/** What a lane cell shows whatever its value: the well, the track, the ticks and the labels. */
void paintLaneCellBackground (juce::Graphics& g, Rectangle<float> cell, bool bipolar, const juce::String& topLabel,
                              const juce::String& middleLabel, const juce::String& bottomLabel, const ArpCorePalette& p)
{
    const auto x = cell.getX(), y = cell.getY(), w = cell.getWidth(), h = cell.getHeight();
    // The position given doesn't matter: only the track, the travel and the centre are used, and
    // none of them depends on it.
    const auto geo = computeLaneCellGeometry (cell, 0.0f, bipolar);
    const auto tx = geo.track.getX(), ty = geo.track.getY(), th = geo.track.getHeight();
    const auto t0 = geo.travelTop, t1 = geo.travelBottom, cx = geo.centreX;

    // Uses the direct painter because this often runs while a kept picture is being filled.
    // drawArpCoreWell could enter the cache again at that point and take the very entry in use.
    paintArpCoreWellDirect (g, box (x + 3.5f, y + 2.0f, w - 7.0f, h - 4.0f), p, 3.0f);

    g.setColour (p.castShadow.withMultipliedAlpha (0.82f));
    g.fillRoundedRectangle (box (tx - 2.0f, ty - 2.5f, 13.0f, th + 5.0f), 4.0f);
    g.setColour (p.wellTop.darker (0.34f));
    g.fillRoundedRectangle (geo.track, 3.2f);
    g.setColour (p.innerShadow.withMultipliedAlpha (0.86f));
    g.drawRoundedRectangle (box (tx + 0.5f, ty + 0.5f, 8.0f, th - 1.0f), 3.0f, 0.8f);

    g.setColour (withByte (p.coolAccent, 51));
    g.fillRect (Rectangle<float> (cx - 0.65f, t0, 1.3f, t1 - t0));

    for (int i = 0; i <= 8; ++i)
    {
        // Nine rows divide the travel into eighths. With travel from 13 to 82 they lie 8.625
        // apart, and row 4 falls on 47.5, where the middle label is centred.
        const auto rowY = t0 + (t1 - t0) * (float) i / 8.0f;
        const bool centre = bipolar && i == 4;
        const bool major = i == 0 || i == 4 || i == 8;
        // The zero row of a bipolar lane has a shorter tick than the other major rows but a
        // brighter colour.
        const auto length = centre ? 4.5f : (major ? 6.5f : 3.5f);
        g.setColour (centre ? withByte (p.coolAccentBright, 230)
                            : (major ? withByte (p.labelDim, 199) : p.mutedLine.withMultipliedAlpha (0.74f)));
        const auto thickness = major ? 0.85f : 0.55f;
        g.fillRect (horizontalLine (tx - length - 2.0f, tx - 2.0f, rowY, thickness));

        // The rows that carry a scale label have it on their right in place of a tick.
        if (! major)
            g.fillRect (horizontalLine (tx + 11.0f, tx + 11.0f + length, rowY, thickness));
    }

    g.setFont (makeArpCoreFont (smallestTextHeight, juce::Font::bold, 0.0f));
    g.setColour (readableOnWell (withByte (p.labelFaint, 224), p));
    // Labels get the room between the track and the well's right edge, less 2: 20 pixels in a cell
    // 60 wide. Narrow cells still give them 10, though that may pass the edge.
    const auto labelWidth = juce::jmax ((x + 3.5f + juce::jmax (w - 7.0f, 0.0f)) - (tx + 9.0f) - 2.0f, 10.0f);

    for (auto [text, centreY] : { std::pair { &topLabel, t0 }, { &middleLabel, geo.travelMiddle }, { &bottomLabel, t1 } })
        g.drawFittedText (*text, Rectangle<float> (tx + 9.0f, centreY - 5.0f, labelWidth, 10.0f).toNearestInt(),
                          juce::Justification::centredLeft, 1);
}
} // namespace

// Draws the fixed background first, then the value's fill, the thumb, the value box and the
// selection outline over it, so later parts cover earlier ones.
void drawLaneCell (juce::Graphics& g, Rectangle<float> cell, float position, bool bipolar, bool selected, bool hovered, bool dragging,
                   const juce::String& topLabel, const juce::String& middleLabel, const juce::String& bottomLabel,
                   const juce::String& valueText, const ArpCorePalette& p)
{
    const auto x = cell.getX(), y = cell.getY(), w = cell.getWidth(), h = cell.getHeight();
    const auto geo = computeLaneCellGeometry (cell, position, bipolar);
    const auto accentColour = selected ? p.warmAccent : p.coolAccent;
    const auto cx = geo.centreX, vy = geo.valueY;

    // The value's fill lies inside the track, clear of the ticks and labels, so painting it over
    // the kept background gives the same pixels as painting it under them.
    if (cell.isEmpty() || ! canKeepPictures (g))
    {
        paintLaneCellBackground (g, cell, bipolar, topLabel, middleLabel, bottomLabel, p);
    }
    else
    {
        // Position, value text and the selected, hovered and dragging states stay out of the key:
        // the background doesn't show them, so dragging a value goes on using the same picture.
        KeptPictureKey key;
        key.kind = 1;
        key.flag = bipolar;
        key.labels = { topLabel, middleLabel, bottomLabel };
        key.palette = p;
        // Inside the picture the cell starts at (px, py), so only its size is taken from the real
        // cell.
        drawKeptPicture (g, cell, std::move (key), [&] (juce::Graphics& ig, float px, float py) {
            paintLaneCellBackground (ig, { px, py, w, h }, bipolar, topLabel, middleLabel, bottomLabel, p);
        });
    }

    g.setColour (withByte (accentColour, 199));
    g.fillRect (geo.fill);

    g.setColour (p.castShadow.withMultipliedAlpha (0.86f));
    // The shadow reaches from 8 above the value to 12 below it, against 9 either way for the
    // thumb, so it shows 3 pixels below and 1.2 at the sides.
    g.fillPath (makeChamferedRect ({ cx - 13.2f, vy - 8.0f, 26.4f, 20.0f }, 3.2f));
    const auto thumb = makeChamferedRect (geo.thumb, 3.0f);
    auto thumbFill = vertical (p.panelTop.brighter (0.06f), p.panelBottom.darker (0.08f), geo.thumb);
    thumbFill.addColour (0.46, p.panelTop.interpolatedWith (p.panelBottom, 0.34f));
    g.setGradientFill (thumbFill);
    g.fillPath (thumb);
    g.setColour (p.highlight.withMultipliedAlpha (hovered || dragging ? 0.98f : 0.86f));
    g.strokePath (thumb, crisp (dragging ? 1.05f : 0.75f));
    g.setColour (p.glint.withMultipliedAlpha (0.92f));
    g.fillRect (horizontalLine (cx - 7.0f, cx + 7.0f, vy - 7.0f, 0.75f));
    // The bar across the thumb marks the value itself and is the thumb's only part in the lane's
    // accent colour.
    g.setColour (accentColour.withAlpha (selected || dragging ? 0.98f : (hovered ? 0.95f : 0.9f)));
    g.fillRoundedRectangle ({ cx - 8.0f, vy - 1.4f, 16.0f, 2.8f }, 1.2f);

    if (dragging)
    {
        g.setColour (withByte (accentColour, 56));
        g.drawRoundedRectangle ({ cx - 14.0f, vy - 10.5f, 28.0f, 21.0f }, 3.5f, 1.0f);
    }

    const auto valueBox = geo.valueBox;
    g.setColour (p.castShadow.withMultipliedAlpha (0.78f));
    g.fillRoundedRectangle (valueBox.expanded (1.0f), 2.5f);
    g.setColour (p.valueBox);
    g.fillRoundedRectangle (valueBox, 2.2f);
    g.setColour (selected ? withByte (p.warmAccent, 209) : p.edgeLine.withMultipliedAlpha (0.88f));
    g.drawRoundedRectangle (valueBox, 2.2f, selected ? 0.95f : 0.65f);

    g.setFont (makeArpCoreFont (smallestTextHeight, juce::Font::bold, 0.015f));
    g.setColour (selected ? withByte (p.warmAccent, 250) : withByte (p.coolAccentBright, 240));
    auto textArea = valueBox.toNearestInt();
    // Leaves 2 pixels free on both sides of the text; the width stops at 0 in a very narrow box.
    textArea = textArea.withX (textArea.getX() + 2).withWidth (juce::jmax (0, textArea.getWidth() - 4));
    g.drawFittedText (valueText, textArea, juce::Justification::centred, 1);

    if (selected)
    {
        g.setColour (withByte (p.warmAccent, 87));
        g.drawRoundedRectangle (box (x + 4.0f, y + 2.5f, w - 8.0f, h - 5.0f), 3.0f, 0.8f);
    }
}

// Gathers all hexagons in one path, so the whole lattice costs two strokes however many cells it
// has.
void drawHexLattice (juce::Graphics& g, Rectangle<float> bounds, const ArpCorePalette& p, float cellSize, float intensity)
{
    if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f || intensity <= 0.0f)
        return;

    juce::Graphics::ScopedSaveState saved (g);
    // The rows and columns start outside the bounds to leave no gap at the edges; the clip cuts
    // off what sticks out.
    g.reduceClipRegion (bounds.toNearestInt());

    // The lower limit of 8 keeps the loop steps above zero and the number of hexagons within
    // reason when a tiny cell size is passed.
    const auto s = juce::jmax (cellSize, 8.0f);
    const auto hw = std::sqrt (3.0f) * s / 2.0f;
    // At size 16 a hexagon has a radius of 7.04, while rows lie 12 apart and columns about 27.7,
    // so neighbours never touch.
    const auto radius = 0.44f * s;
    const auto lineColour = p.innerShadow.withMultipliedAlpha (0.24f * intensity);
    const auto highlightColour = p.highlight.withMultipliedAlpha (0.18f * intensity);
    const auto x = bounds.getX(), y = bounds.getY();

    juce::Path lattice;
    int row = 0;

    for (auto rowY = y - s; rowY < y + bounds.getHeight() + s; rowY += 0.75f * s, ++row)
    {
        // Every second row is shifted by a quarter of the column step, about 6.9 at size 16, which
        // staggers the hexagons.
        for (auto centreX = x - hw + ((row % 2) != 0 ? hw / 2.0f : 0.0f); centreX < x + bounds.getWidth() + hw; centreX += 2.0f * hw)
        {
            for (int i = 0; i < 6; ++i)
            {
                const auto angle = juce::degreesToRadians (60.0f * (float) i);
                // Sine for x and minus cosine for y put the first corner straight above the
                // centre, so the hexagons stand on a point.
                const juce::Point<float> vertex { centreX + std::sin (angle) * radius, rowY - std::cos (angle) * radius };

                if (i == 0)
                    lattice.startNewSubPath (vertex);
                else
                    lattice.lineTo (vertex);
            }

            lattice.closeSubPath();
        }
    }

    g.setColour (lineColour);
    g.strokePath (lattice, crisp (0.62f));
    g.setColour (highlightColour);
    // The light copy lies just under half a pixel right of and below the dark one, which makes the
    // lines look engraved.
    g.strokePath (lattice, crisp (0.48f), juce::AffineTransform::translation (0.45f, 0.45f));
}
} // namespace OrvaneUI::ArpCore
