/*
 * Draws sections, panels, buttons, orbs and a hexagon grid by stacking translucent fills and
 * strokes, so the order of calls inside a painter is part of the look. Colours come from one
 * shared table by index, or from black, white and the caller's accent. applyChromeBlock replaces
 * the table and its light flag together, and syncChromePalette calls it with the scheme it finds,
 * so that has to happen before a paint draws anything. The section fill, and the panel frame built
 * on it, branch on the flag.
 */
#include "ChromePainters.h"

#include "CustomLookAndFeel.h"
#include "SaturatingColour.h"

#include <cmath>

namespace
{
namespace Entry
{
    // Positions in the scheme's chrome block, so they have to follow any reordering of it. The
    // button face reads the dark entries whatever the light flag says.
    constexpr int lightInnerEdge = 43, lightTop = 45, lightBottom = 46;
    constexpr int darkBottom = 21, darkLow = 22, darkMid = 24, darkTop = 25;
} // namespace Entry

bool paletteIsLight = false;

juce::Colour at (juce::Colour c, float alpha) noexcept
{
    return SaturatingColour::withAlpha (c, alpha);
}

juce::Colour entry (int index, float alpha) noexcept
{
    return at (getChromePalette()[index], alpha);
}

const juce::Colour black (0xff000000), white (0xffffffff);

juce::Rectangle<float> insetBox (juce::Rectangle<float> r, float dx, float dy, float dw, float dh)
{
    // dw and dh are the totals taken off the size, not amounts per side. With dx 1 and dw 2 both
    // sides move in by 1, while dy 2 with dh 2 lowers the top and leaves the bottom where it was.
    // A box too small for this ends at size 0, not below.
    return { r.getX() + dx, r.getY() + dy, std::max (r.getWidth() - dw, 0.0f), std::max (r.getHeight() - dh, 0.0f) };
}

void fillVertical (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom,
                   std::initializer_list<std::pair<double, juce::Colour>> stops)
{
    // The gradient runs over the height of r, with stops given as fractions of it. It only becomes
    // the current fill; the caller draws the shape afterwards.
    juce::ColourGradient gradient (top, r.getCentreX(), r.getY(), bottom, r.getCentreX(), r.getBottom(), false);

    for (const auto& [position, colour] : stops)
        gradient.addColour (position, colour);

    g.setGradientFill (gradient);
}

void topLine (juce::Graphics& g, juce::Rectangle<float> r, float inset, float dy, float thickness)
{
    g.drawLine (r.getX() + inset, r.getY() + dy, r.getRight() - inset, r.getY() + dy, thickness);
}

void fillPalette (ChromePalette& palette, const SkinColourScheme& scheme)
{
    for (int i = 0; i < ChromePalette::numColours; ++i)
        palette.colours[(size_t) i] = scheme.chrome.getBlockEntry (i);
}
} // namespace

ChromePalette& getChromePalette()
{
    static ChromePalette palette = []
    {
        ChromePalette first;
        fillPalette (first, makeDefaultSkinColourScheme());
        return first;
    }();

    return palette;
}

bool isChromePaletteLight() noexcept
{
    return paletteIsLight;
}

void applyChromeBlock (const SkinColourScheme& scheme)
{
    fillPalette (getChromePalette(), scheme);
    paletteIsLight = scheme.isLightScheme();
}

void syncChromePalette (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        // A component with some other look-and-feel does not end the search; its parents are still
        // tried.
        if (auto* lf = dynamic_cast<CustomLookAndFeel*> (&c->getLookAndFeel()))
        {
            applyChromeBlock (lf->getColourScheme());
            return;
        }
    }

    // Without this, a component outside any skin would be painted in the colours of whichever
    // component synced last.
    applyChromeBlock (makeDefaultSkinColourScheme());
}

//==============================================================================
juce::Path makeCutCornerPath (juce::Rectangle<float> r, float c)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    juce::Path path;
    // The points run clockwise from the top edge. c must not exceed half the shorter side, or the
    // cuts overlap and the outline crosses itself.
    path.startNewSubPath (x + c, y);
    path.lineTo (x + w - c, y);
    path.lineTo (x + w, y + c);
    path.lineTo (x + w, y + h - c);
    path.lineTo (x + w - c, y + h);
    path.lineTo (x + c, y + h);
    path.lineTo (x, y + h - c);
    path.lineTo (x, y + c);
    path.closeSubPath();
    return path;
}

juce::Path makeChamferedRectPath (juce::Rectangle<float> r, float cut)
{
    // A 100 by 20 box with a cut of 12 gets min (9, 25, 12) = 9. Both factors are below a half, so
    // two cuts on one side never meet.
    return makeCutCornerPath (r, std::min ({ r.getHeight() * 0.45f, r.getWidth() * 0.25f, cut }));
}

void drawChromeSectionFill (juce::Graphics& g, juce::Rectangle<float> r, float corner, float s)
{
    if (paletteIsLight)
    {
        g.setColour (at (black, 0.18f * s));
        g.fillRoundedRectangle (r.translated (0.0f, 2.0f), corner + 1.0f);

        const auto top = getChromePalette()[Entry::lightTop], bottom = getChromePalette()[Entry::lightBottom];
        // The stop at 0.42 is only 28% of the way from top to bottom colour, so the upper part
        // changes slowly and the rest faster.
        fillVertical (g, r, at (top, 0.98f * s), at (bottom, s), { { 0.42, at (top.interpolatedWith (bottom, 0.28f), 0.99f * s) } });
        g.fillRoundedRectangle (r, corner);

        g.setColour (entry (Entry::lightInnerEdge, 0.34f * s));
        g.drawRoundedRectangle (insetBox (r, 1.0f, 2.0f, 2.0f, 2.0f), corner - 1.0f, 1.0f);
        g.setColour (at (white, 0.42f * s));
        g.drawRoundedRectangle (insetBox (r, 0.5f, 0.5f, 1.0f, 1.0f), corner, 1.0f);
        g.setColour (at (white, 0.34f * s));
        topLine (g, r, corner, 1.0f, 1.0f);
        return;
    }

    g.setColour (at (black, 0.48f * s));
    g.fillRoundedRectangle (r.translated (0.0f, 2.5f), corner + 1.0f);

    // Even at full strength the top is only 0.72 opaque, so the shadow drawn before it darkens the
    // upper part; the fill grows nearly solid towards the bottom.
    fillVertical (g, r, entry (Entry::darkTop, 0.72f * s), entry (Entry::darkBottom, s),
                  { { 0.40, entry (Entry::darkMid, 0.88f * s) }, { 0.74, entry (Entry::darkLow, 0.98f * s) } });
    g.fillRoundedRectangle (r, corner);

    g.setColour (at (black, 0.42f * s));
    g.drawRoundedRectangle (insetBox (r, 1.0f, 2.0f, 2.0f, 2.0f), corner - 1.0f, 1.0f);
    g.setColour (at (white, 0.042f * s));
    g.drawRoundedRectangle (insetBox (r, 0.5f, 0.5f, 1.0f, 1.0f), corner, 1.0f);
    g.setColour (at (white, 0.045f * s));
    topLine (g, r, corner, 1.0f, 1.0f);
}

void drawChromePanelFrame (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour accent, bool glow, float corner, float s)
{
    // The section goes first, since its fill would cover the accent layers.
    drawChromeSectionFill (g, r, corner, s);

    if (glow)
    {
        g.setColour (at (accent, 0.05f * s));
        g.fillRoundedRectangle (insetBox (r, 2.0f, 2.0f, 4.0f, 4.0f), std::max (corner - 2.0f, 2.0f));
        g.setColour (at (accent, 0.44f * s));
        topLine (g, r, corner, 1.5f, 1.15f);
    }

    g.setColour (at (accent, (glow ? 0.18f : 0.055f) * s));
    g.drawRoundedRectangle (insetBox (r, 0.75f, 0.75f, 1.5f, 1.5f), corner, glow ? 1.0f : 0.75f);
}

void drawChromeHexGrid (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour, float s, float cellSize)
{
    // Written as a negated comparison so that a NaN strength is turned away too.
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || ! (s > 0.0f))
        return;

    juce::Graphics::ScopedSaveState saved (g);
    // The loops below start and end outside the area so that its edges are covered; the clip trims
    // the excess, and the saved state lifts it again on return.
    g.reduceClipRegion (area.toNearestInt());

    s = std::min (s, 1.0f);
    // e is the height from point to point, r the radius and t the width between the flat sides. A
    // cell size of 24 gives r = 12, t = 20.8 and a row step of 18, at which the points of one row
    // reach in between the cells of the next.
    const auto e = juce::jlimit (8.0f, 24.0f, cellSize);
    const auto r = e * 0.5f;
    const auto t = std::sqrt (3.0f) * e * 0.5f;
    const auto rowStep = 0.75f * e;

    juce::Path cell;
    for (int i = 0; i < 6; ++i)
    {
        const auto angle = juce::MathConstants<float>::pi / 3.0f * (float) i;
        // Angles run clockwise from straight up, as y grows downwards: i = 0 gives (0, -r), the
        // top point, and i = 1 gives (0.87 r, -0.5 r).
        const juce::Point<float> vertex (r * std::sin (angle), -r * std::cos (angle));

        if (i == 0)
            cell.startNewSubPath (vertex);
        else
            cell.lineTo (vertex);
    }
    cell.closeSubPath();

    const auto dark = at (black, 0.3f * s), light = at (white, 0.04f * s);

    for (auto cy = area.getY() - e; cy < area.getBottom() + e; cy += rowStep)
    {
        const auto row = (int) ((cy - area.getY()) / rowStep);
        const auto offset = (row % 2 != 0) ? t * 0.5f : 0.0f;

        for (auto cx = area.getX() - t + offset; cx < area.getRight() + t; cx += 2.0f * t)
        {
            g.setColour (dark);
            g.strokePath (cell, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (cx, cy));
            // The light copy lies half a unit down and right of the dark one, which makes the
            // lines look cut in.
            g.setColour (light);
            g.strokePath (cell, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (cx + 0.5f, cy + 0.5f));
        }
    }
}

void drawChromeButtonFace (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour accent, bool highlighted, bool down,
                           bool toggled, bool enabled, float cut)
{
    const auto e = enabled ? 1.0f : 0.34f;
    // The states add up: highlighted and down give 0.83, so the accent fill below has an alpha of
    // 0.035 + 0.05 * 0.83 = 0.077 when enabled.
    const auto a = (highlighted ? 0.55f : 0.0f) + (down ? 0.28f : 0.0f) + (toggled ? 0.45f : 0.0f);
    const auto face = makeChamferedRectPath (r, cut);

    g.setColour (at (black, 0.54f * e));
    g.fillPath (makeChamferedRectPath (r.translated (0.0f, 1.55f), cut));

    fillVertical (g, r, entry (Entry::darkTop, (0.64f + 0.06f * a) * e), entry (Entry::darkBottom, 0.98f * e),
                  { { 0.5, entry (Entry::darkMid, (0.78f + 0.05f * a) * e) } });
    g.fillPath (face);

    if (highlighted || down || toggled)
    {
        g.setColour (at (accent, (0.035f + 0.05f * a) * e));
        g.fillPath (face);
    }

    g.setColour (at (white, (down ? 0.085f : 0.045f) * e));
    g.drawLine (r.getX() + 6.0f, r.getY() + 1.0f, r.getRight() - 6.0f, r.getY() + 1.0f, 1.0f);
    g.setColour (at (black, 0.7f * e));
    g.drawLine (r.getX() + 5.0f, r.getBottom() - 1.0f, r.getRight() - 5.0f, r.getBottom() - 1.0f, 1.0f);
    g.setColour (at (white, 0.05f * e));
    g.strokePath (face, juce::PathStrokeType (0.85f));

    // Highlighting wins over down and toggled here; the accent line does not add the states up as
    // the fill does.
    const auto lineAlpha = highlighted ? 0.48f : (down || toggled) ? 0.3f : 0.16f;
    g.setColour (at (accent, lineAlpha * e));
    g.drawLine (r.getX() + 7.0f, r.getBottom() - 1.5f, r.getRight() - 7.0f, r.getBottom() - 1.5f, highlighted ? 1.25f : 1.0f);
}

void drawChromeOuterGlow (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, bool active)
{
    const auto c = active ? 1.0f : 0.36f;
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    // The shadow keeps its alpha of 133 / 255, about 0.52, when the orb is inactive; only the
    // layers after it are scaled by c. It reaches 1 above the orb and 2.6 below, so it appears to
    // fall downwards.
    g.setColour (black.withAlpha ((juce::uint8) 133));
    g.fillEllipse (x - 1.8f, y - 1.0f, std::max (w + 3.6f, 0.0f), std::max (h + 3.6f, 0.0f));
    g.setColour (at (colour, 0.18f * c));
    g.fillEllipse (x - 3.0f, y - 3.0f, std::max (w + 6.0f, 0.0f), std::max (h + 6.0f, 0.0f));
    g.setColour (at (colour, 0.86f * c));
    g.fillEllipse (r);
    g.setColour (at (white, 0.22f * c));
    // On a 10 by 10 orb the highlight is 5.4 by 5.4, starting 1.1 in from the left and top. An orb
    // flatter than 0.46 of its width gets a highlight of height 0.
    g.fillEllipse (x + 0.11f * w, y + 0.23f * w - 0.12f * h, std::max (0.54f * w, 0.0f), std::max (h - 0.46f * w, 0.0f));
}
