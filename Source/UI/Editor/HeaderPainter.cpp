/*
 * Paints the header's hexagonal badges and small vector icons, and derives the colours they use
 * from the active skin. makeRoles flattens a colour scheme into roles, from which makePresetScreen
 * and drawHexBadge take their colours. drawHexBadge returns the rectangle of the badge's core,
 * which is the area an icon function expects, so a badge is drawn before its icon. A badge too
 * small to draw returns an empty rectangle, and the icon functions draw nothing for one. No state
 * is kept between calls: a ButtonLook passed in carries the enabled, hovered and pressed flags.
 */
#include "HeaderPainter.h"

#include "UI/Foundation/ColourContrast.h"

#include <cmath>

namespace HeaderPainter
{
namespace
{
// With 1.15 lost on both sides, a badge must be more than 6.3 pixels wide and high to be drawn.
constexpr float minBadgeSide = 4.0f;   // after the 1.15 inset on each side

void fillGradient (juce::Graphics& g, const juce::Path& p, juce::Colour c1, juce::Point<float> p1, juce::Colour c2,
                   juce::Point<float> p2)
{
    g.setGradientFill (juce::ColourGradient (c1, p1, c2, p2, false));
    g.fillPath (p);
}

void stroke (juce::Graphics& g, const juce::Path& p, juce::Colour c, float width)
{
    // Rounded caps extend an open path by half the stroke width at both ends, so short lines come
    // out slightly longer than their coordinates.
    g.setColour (c);
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void line (juce::Graphics& g, float x1, float y1, float x2, float y2, juce::Colour c, float width)
{
    juce::Path p;
    p.startNewSubPath (x1, y1);
    p.lineTo (x2, y2);
    stroke (g, p, c, width);
}

void glowDisc (juce::Graphics& g, juce::Point<float> centre, juce::Colour accent, float alpha, float radius)
{
    if (radius <= 0.0f)
        return;

    // Fades to the same hue at zero alpha exactly at the ellipse's edge, so the disc has no
    // visible rim.
    g.setGradientFill (juce::ColourGradient (accent.withAlpha (alpha), centre, accent.withAlpha (0.0f),
                                             centre.translated (radius, 0.0f), true));
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
}

/** Centre snapped to a half pixel, as the small icons are drawn. */
juce::Point<float> halfPixelCentre (juce::Rectangle<float> r)
{
    // Any centre from 12.0 up to just under 13.0 becomes 12.5, which keeps thin centred lines in
    // the middle of a pixel at 1x scale.
    return { std::floor (r.getCentreX()) + 0.5f, std::floor (r.getCentreY()) + 0.5f };
}
} // namespace

//==============================================================================
juce::Colour alphaTimes (juce::Colour c, float factor)
{
    // Scales the existing alpha, where withAlpha would replace it. The clamp allows factors above
    // 1: alpha 200 times 1.15 gives 230, but 240 gives 276 and is held at 255.
    return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) c.getAlpha() * factor)));
}

// Copies the colours out of the scheme, so a Roles value does not follow a later skin change and
// has to be made again.
Roles makeRoles (const SkinColourScheme& s)
{
    Roles r;
    r.light = s.isLightScheme();
    r.surface = s.panel.surface;
    r.surfaceRaised = s.panel.surfaceRaised;
    r.surfaceSunken = s.panel.surfaceSunken;
    r.textPrimary = s.panel.textPrimary;
    r.textSecondary = s.panel.textSecondary;
    r.highlight = s.panel.tint;
    r.shadow = s.panel.shadow;
    r.headerBase = s.header.headerBackground;
    r.accent = s.header.menuAccent;
    // Taken from the scheme's menuAccentSoft, while accentSoft below is computed from menuAccent
    // at 65% of its alpha, 255 becoming 166.
    r.accentStrong = s.header.menuAccentSoft;
    r.accentSoft = alphaTimes (s.header.menuAccent, 0.65f);
    r.chromeAccent = s.chrome.palette.secondaryLine;
    r.wellTop = s.visualizer.background;
    r.wellBottom = s.visualizer.backgroundDeep;
    r.wellAccent = s.visualizer.trace;
    r.wellOutline = s.visualizer.grid;
    r.displayTop = s.visualizer.glowInner;
    r.displayBottom = s.visualizer.glowOuter;
    r.displayText = s.visualizer.white;
    r.displayAccent = s.visualizer.label;
    r.secondaryAccent = s.visualizer.secondaryLine;
    return r;
}

PresetScreen makePresetScreen (const Roles& r)
{
    PresetScreen screen;
    // Mixes 24% of the sunken surface into the display colour; the bottom takes 34% and is a shade
    // less than opaque.
    screen.top = r.displayTop.interpolatedWith (r.surfaceSunken, 0.24f);
    screen.bottom = alphaTimes (r.displayBottom.interpolatedWith (r.surfaceSunken, 0.34f), 0.995f);

    // A colour must reach the required contrast against both ends of the gradient, as the name is
    // drawn over the blend between them.
    const auto reads = [&screen] (juce::Colour c) {
        return contrastRatioOver (c, screen.top) >= textContrastRatio && contrastRatioOver (c, screen.bottom) >= textContrastRatio;
    };

    // displayText is the fallback and is used without being tested itself.
    screen.name = reads (r.displayAccent) ? r.displayAccent : r.displayText;
    return screen;
}

// Dark skins derive these surfaces from the header background, while light skins use their own
// panel colours.
juce::Colour Roles::base() const            { return light ? headerBase : headerBase.brighter (0.06f); }
juce::Colour Roles::shade() const           { return light ? surface : headerBase.darker (0.18f); }
// The amount a has an effect only in dark skins; light skins return a fixed surface here and in
// sunken.
juce::Colour Roles::raised (float a) const  { return light ? alphaTimes (surfaceRaised, 0.96f) : base().brighter (a); }
juce::Colour Roles::sunken (float a) const  { return light ? surface : shade().darker (a); }
juce::Colour Roles::lineAccent() const      { return light ? chromeAccent : accent; }

ButtonLook ButtonLook::of (const juce::Button& b)
{
    // A button held down under the mouse is both hovered and pressed, so code that treats the two
    // differently must test pressed first. Passing false leaves the mouse over child components
    // out of hovered.
    return { b.isEnabled(), b.isMouseOver (false), b.getState() == juce::Button::buttonDown };
}

// Builds a hexagon with points at top and bottom and upright sides between 25.5% and 74.5% of the
// height: in a 20 by 20 area the sides run from y 5.1 to 14.9. An area without width or height
// gives an empty path, which draws nothing.
juce::Path makeHeaderHexagon (juce::Rectangle<float> a)
{
    juce::Path p;

    if (a.getWidth() <= 0.0f || a.getHeight() <= 0.0f)
        return p;

    const auto x = a.getX(), y = a.getY(), w = a.getWidth(), h = a.getHeight();
    p.startNewSubPath (x + w / 2.0f, y);
    p.lineTo (x + w, y + 0.255f * h);
    p.lineTo (x + w, y + h - 0.255f * h);
    p.lineTo (x + w / 2.0f, y + h);
    p.lineTo (x, y + h - 0.255f * h);
    p.lineTo (x, y + 0.255f * h);
    p.closeSubPath();
    return p;
}

//==============================================================================
juce::Rectangle<float> drawHexBadge (juce::Graphics& g, juce::Rectangle<float> b, const Roles& roles, juce::Colour accent,
                                     ButtonLook look, bool active, bool withLed)
{
    // Dims the shadows, strokes, glows and LED of a disabled badge. The three body gradients don't
    // use it, so the body itself stays solid.
    const auto e = look.enabled ? 1.0f : 0.42f;
    const auto pressed = look.pressed, hovered = look.hovered;

    // Three nested rectangles follow: o for the rim, i for the groove, c for the core. A 30 by 30
    // badge gives 27.7 by 27.7, then 23.6 by 24.0, then 20.5 by 21.2.
    const juce::Rectangle<float> o (b.getX() + 1.15f, b.getY() + 1.15f, juce::jmax (0.0f, b.getWidth() - 2.3f),
                                    juce::jmax (0.0f, b.getHeight() - 2.3f));

    if (o.getWidth() <= minBadgeSide || o.getHeight() <= minBadgeSide)
        return {};

    const juce::Rectangle<float> i (o.getX() + 2.05f, o.getY() + 1.85f, juce::jmax (0.0f, o.getWidth() - 4.1f),
                                    juce::jmax (0.0f, o.getHeight() - 3.7f));
    // Pressing moves the core down by 1.05. As c is also the return value, an icon drawn in it
    // moves along.
    const juce::Rectangle<float> c (i.getX() + 1.55f, i.getY() + 1.4f + (pressed ? 1.05f : 0.0f),
                                    juce::jmax (0.0f, i.getWidth() - 3.1f), juce::jmax (0.0f, i.getHeight() - 2.8f));

    const auto outer = makeHeaderHexagon (o), inner = makeHeaderHexagon (i), core = makeHeaderHexagon (c);

    // Style: light skins build the badge from the display colours, dark ones from fixed darks.
    const juce::Colour dark (0xff0b0d12), coreDark (0xff111317);
    const auto outerTop = roles.light ? roles.wellTop.brighter (0.06f) : dark.brighter (0.12f);
    const auto outerBottom = roles.light ? roles.wellBottom : dark.darker (0.12f);
    const auto innerTop = roles.light ? roles.displayTop.brighter (0.08f) : juce::Colour (0xf2000000);
    const auto innerBottom = roles.light ? roles.displayBottom.brighter (0.04f) : coreDark;
    const auto coreTop = roles.light ? roles.displayTop.brighter (0.26f) : coreDark.brighter (0.10f);
    const auto coreBottom = roles.light ? roles.displayBottom.brighter (0.12f) : coreDark.darker (0.10f);
    const auto rimHighlight = roles.light ? alphaTimes (roles.wellOutline, 1.15f) : juce::Colour (0x1fffffff);
    const auto rimShadow = roles.light ? alphaTimes (roles.shadow, 0.85f) : juce::Colour (0x8c000000);

    // The shadow goes down first, so the rim covers all but its offset edge. Pressing shortens the
    // drop from 1.45 to 0.55, which makes the badge look pushed in.
    g.setColour (juce::Colours::black.withAlpha ((pressed ? 0.34f : 0.5f) * e));
    g.fillPath (outer, juce::AffineTransform::translation (0.9f, pressed ? 0.55f : 1.45f));

    fillGradient (g, outer, outerTop.brighter (hovered ? 0.035f : 0.0f), o.getTopLeft(),
                  outerBottom.darker (pressed ? 0.025f : 0.0f), o.getBottomRight());
    stroke (g, outer, alphaTimes (rimHighlight, (hovered ? 1.18f : 1.0f) * e), 0.9f);
    // Offset to the right and down, against the highlight just drawn on the path itself, so the
    // light seems to come from the top left.
    g.setColour (alphaTimes (rimShadow, e));
    g.strokePath (outer, juce::PathStrokeType (0.95f), juce::AffineTransform::translation (0.55f, 0.75f));

    // Rim, groove and core are painted from back to front; each fill covers the middle of the one
    // before.
    fillGradient (g, inner, innerTop, i.getTopLeft(), innerBottom, i.getBottomRight());
    stroke (g, inner, juce::Colours::black.withAlpha ((pressed ? 0.74f : 0.62f) * e), 1.95f);
    g.setColour (juce::Colours::black.withAlpha ((pressed ? 0.44f : 0.35f) * e));
    g.strokePath (inner, juce::PathStrokeType (1.45f), juce::AffineTransform::translation (0.45f, 0.62f));

    // Hover outranks active: the top is brightened by 0.1 when hovered, 0.055 when just active and
    // 0.025 otherwise.
    fillGradient (g, core, coreTop.brighter (0.025f + (hovered ? 0.075f : active ? 0.03f : 0.0f)), c.getTopLeft(),
                  coreBottom.darker (pressed ? 0.1f : 0.015f), c.getBottomRight());
    stroke (g, core, juce::Colours::white.withAlpha ((pressed ? 0.055f : hovered ? 0.145f : 0.095f) * e), 0.88f);
    g.setColour (juce::Colours::black.withAlpha ((pressed ? 0.42f : 0.28f) * e));
    g.strokePath (core, juce::PathStrokeType (0.82f), juce::AffineTransform::translation (0.26f, 0.42f));

    if (active)
    {
        // Radial, almost clear at the centre and strongest at the rectangle's corner. The hexagon
        // doesn't reach that corner, so the tint stays below the outer alpha given here.
        g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.01f * e), c.getCentre(),
                                                 accent.withAlpha ((pressed ? 0.085f : hovered ? 0.155f : 0.115f) * e),
                                                 c.getBottomRight(), true));
        g.fillPath (core);
        stroke (g, core, accent.withAlpha ((pressed ? 0.24f : hovered ? 0.42f : 0.34f) * e), 0.92f);
        stroke (g, outer, accent.withAlpha ((hovered ? 0.07f : 0.045f) * e), 1.55f);
    }
    else if (hovered && ! pressed)
    {
        g.setColour (accent.withAlpha (0.035f * e));
        g.fillPath (core);
        stroke (g, core, accent.withAlpha (0.095f * e), 0.78f);
    }

    // A short glint near the upper left: in a 20 by 20 core it runs from (6, 4.8) to (8, 3.6),
    // measured from the core's corner.
    line (g, c.getX() + 0.3f * c.getWidth(), c.getY() + 0.24f * c.getHeight(), c.getX() + 0.4f * c.getWidth(),
          c.getY() + 0.18f * c.getHeight(), juce::Colours::white.withAlpha ((pressed ? 0.03f : hovered ? 0.135f : 0.072f) * e),
          0.5f);

    if (withLed)
    {
        // Placed relative to the core, so the LED follows it down when pressed. It sits 1.45 below
        // the core's lowest point.
        const juce::Point<float> led (c.getCentreX(), c.getBottom() + 1.45f);
        const auto circle = [&led] (float radius) { return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (led); };

        g.setColour (juce::Colours::black.withAlpha (0.72f * e));
        g.fillEllipse (circle (0.92f));
        g.setColour (juce::Colours::white.withAlpha (0.055f * e));
        g.drawEllipse (circle (0.92f), 0.55f);

        // An inactive badge keeps just the dark socket and faint ring; the halo, lit dot and tiny
        // glint are stacked on top in that order.
        if (active)
        {
            g.setColour (accent.withAlpha ((hovered ? 0.12f : 0.085f) * e));
            g.fillEllipse (circle (hovered ? 1.48f : 1.26f));
            g.setColour (accent.brighter (0.32f).withAlpha (0.92f * e));
            g.fillEllipse (circle (pressed ? 0.4f : 0.5f));
            g.setColour (juce::Colours::white.withAlpha (0.52f * e));
            g.fillEllipse (juce::Rectangle<float> (0.4f, 0.4f).withCentre (led.translated (-0.2f, -0.22f)));
        }
    }

    return c;
}

//==============================================================================
void drawHelixIcon (juce::Graphics& g, juce::Rectangle<float> core, juce::Colour a, ButtonLook look, bool active)
{
    // An empty core is what drawHexBadge returns for a badge too small to draw.
    if (core.isEmpty())
        return;

    const auto k = look.pressed ? 0.92f : look.hovered ? 1.02f : 1.0f;
    // Sizes are a share of the core with an upper limit, so the icon stops growing in large
    // badges. A 20.5 by 21.2 core gives 10.2 by about 12.3 before the pressed or hovered scale.
    const auto iw = juce::jmin (core.getWidth() / 2.0f, 10.2f) * k;
    const auto ih = juce::jmin (0.58f * core.getHeight(), 12.4f) * k;
    const auto centre = halfPixelCentre (core);
    const auto top = centre.y - ih / 2.0f;

    float alpha, rho;

    // Pressed is decided first, then hover, and active adjusts the last two. rho is a share of the
    // already scaled icon width.
    if (look.pressed)       { alpha = 0.085f; rho = 0.46f * iw; }
    else if (! look.hovered) { alpha = active ? 0.115f : 0.052f; rho = (active ? 0.68f : 0.5f) * iw; }
    else                     { alpha = active ? 0.165f : 0.125f; rho = (active ? 0.68f : 0.64f) * iw; }

    glowDisc (g, centre, a, alpha, rho);

    const auto offset = [iw] (float t)
    {
        // Sideways distance of a strand from the centre line, t running from 0 at the top to 1 at
        // the bottom. The phase puts the peak at t = 0.5, where an icon 10.2 wide gives about 3.5,
        // and zero crossings near t = 0.26 and 0.74. The second factor narrows the ends to 66%.
        return std::sin (2.12f * juce::MathConstants<float>::pi * t - 1.7592919f) * 0.34f * iw
               * (0.66f + 0.34f * juce::jmax (0.0f, std::sin (juce::MathConstants<float>::pi * t)));
    };
    const auto yAt = [top, ih] (float t) { return top + 0.1f + t * (ih - 0.2f); };

    juce::Path strands[2];

    // The strands are mirror images through the sign, so they cross wherever offset is zero.
    // Nineteen points give eighteen straight segments each.
    for (int side = 0; side < 2; ++side)
    {
        const auto sign = side == 0 ? 1.0f : -1.0f;

        for (int i = 0; i <= 18; ++i)
        {
            const auto t = (float) i / 18.0f;
            const juce::Point<float> p (centre.x + sign * offset (t), yAt (t));

            if (i == 0)
                strands[side].startNewSubPath (p);
            else
                strands[side].lineTo (p);
        }
    }

    // A wide faint halo, laid down before the rungs and strands so that it stays behind them.
    if (look.hovered && ! look.pressed)
        for (const auto& s : strands)
            stroke (g, s, a.withAlpha ((juce::uint8) 0x16), 2.05f);

    for (const auto t : { 0.18f, 0.5f, 0.82f })
    {
        const auto d = offset (t);

        // Skips a rung too short to read as a line, which happens in very small icons. At t = 0.18
        // an icon 10.2 wide has a rung of about 3.1 and keeps it. d may be negative; abs makes the
        // test work for both sides.
        if (2.0f * std::abs (d) < 1.15f)
            continue;

        // A dark line with a thinner bright one over it, which keeps the rung legible on light and
        // dark cores.
        line (g, centre.x - d, yAt (t), centre.x + d, yAt (t), a.darker (0.58f).withAlpha ((juce::uint8) 178), 0.92f);
        line (g, centre.x - d, yAt (t), centre.x + d, yAt (t),
              a.brighter (0.72f).withAlpha (look.pressed ? 0.42f : look.hovered ? 0.75f : 0.54f), 0.4f);
    }

    // Drawn after the rungs so the strands cover the rung ends.
    for (const auto& s : strands)
    {
        stroke (g, s, a.darker (0.72f).withAlpha ((juce::uint8) 230), 1.36f);
        stroke (g, s, a.brighter (0.72f).withAlpha (look.pressed ? 0.84f : look.hovered ? 1.0f : active ? 0.98f : 0.86f), 0.7f);
    }
}

void drawSparkIcon (juce::Graphics& g, juce::Rectangle<float> core, juce::Colour a, ButtonLook look, bool active)
{
    if (core.isEmpty())
        return;

    const auto k = look.pressed ? 0.92f : look.hovered ? 1.02f : 1.0f;
    const auto iw = juce::jmin (0.56f * core.getWidth(), 11.6f) * k;
    const auto ih = juce::jmin (0.46f * core.getHeight(), 9.6f) * k;
    const auto c = halfPixelCentre (core);
    const auto box = juce::Rectangle<float> (iw, ih).withCentre (c);

    // Both glow strength and radius depend on the state; once active, the radius no longer changes
    // with hover.
    if (look.pressed)
        glowDisc (g, c, a, 0.08f, 0.38f * iw);
    else if (! active)
        glowDisc (g, c, a, look.hovered ? 0.12f : 0.05f, (look.hovered ? 0.54f : 0.42f) * iw);
    else
        glowDisc (g, c, a, look.hovered ? 0.16f : 0.11f, 0.56f * iw);

    // Shared strength of the bright strokes. Active is tested before hover, so an active icon
    // doesn't dim under the mouse.
    const auto h = look.pressed ? 0.84f : active ? 1.0f : look.hovered ? 0.98f : 0.87f;

    line (g, c.x, box.getY() + 0.2f, c.x, box.getBottom() - 0.2f, a.darker (0.7f).withAlpha ((juce::uint8) 0xdb), 1.08f);
    line (g, c.x, box.getY() + 0.2f, c.x, box.getBottom() - 0.2f, a.brighter (0.68f).withAlpha (0.82f * h), 0.46f);

    // Control point height of the lens, limited by width and height so it stays in proportion. A
    // cubic with both controls at m peaks at three quarters of it: m of 2.07 bulges about 1.55.
    const auto m = juce::jmin (0.18f * iw, 0.25f * ih);
    const auto left = box.getX() + 0.1f, right = box.getRight() - 0.1f;
    juce::Path lens;
    lens.startNewSubPath (left, c.y);
    lens.cubicTo (left + 0.245f * iw, c.y - m, right - 0.245f * iw, c.y - m, right, c.y);
    lens.cubicTo (right - 0.245f * iw, c.y + m, left + 0.245f * iw, c.y + m, left, c.y);
    lens.closeSubPath();

    if (look.hovered && ! look.pressed)
        stroke (g, lens, a.withAlpha ((juce::uint8) 0x16), 1.95f);

    stroke (g, lens, a.darker (0.7f).withAlpha ((juce::uint8) 0xe6), 1.28f);
    stroke (g, lens, a.brighter (0.68f).withAlpha (h), 0.66f);

    const auto radius = 0.19f * juce::jmin (iw, ih);
    juce::Path pupil;

    for (int i = 0; i < 6; ++i)
    {
        // Starting at -30 degrees puts corners straight up and down, so the pupil points the same
        // way as the badge's hexagon.
        const auto angle = juce::degreesToRadians (-30.0f + 60.0f * (float) i);
        const juce::Point<float> p (c.x + radius * std::cos (angle), c.y + radius * std::sin (angle));

        if (i == 0)
            pupil.startNewSubPath (p);
        else
            pupil.lineTo (p);
    }

    pupil.closeSubPath();
    // Translucent black, filled after the vertical line and the lens so that it darkens them where
    // they pass through the centre.
    g.setColour (juce::Colour (0xbd000000));
    g.fillPath (pupil);
    stroke (g, pupil, a.darker (0.55f).withAlpha ((juce::uint8) 0xeb), 0.92f);
    stroke (g, pupil, a.brighter (0.68f).withAlpha (look.pressed ? 0.7f : active ? 0.98f : look.hovered ? 0.94f : 0.78f), 0.44f);

    const auto dot = look.pressed ? 0.38f : active ? 0.52f : look.hovered ? 0.5f : 0.42f;
    g.setColour (juce::Colour (0xf0ffffff));
    g.fillEllipse (juce::Rectangle<float> (dot * 2.0f, dot * 2.0f).withCentre (c));
}

void drawWriteIcon (juce::Graphics& g, juce::Rectangle<float> core, juce::Colour a, juce::Colour iconColour, ButtonLook look,
                    bool armed, bool noteSelected, bool capturing)
{
    if (core.isEmpty())
        return;

    const auto iw = juce::jmin (0.6f * core.getWidth(), 10.2f);
    const auto ih = juce::jmin (0.68f * core.getHeight(), 11.8f);
    const auto x0 = core.getX() + (core.getWidth() - iw) / 2.0f - 0.15f;
    // This nudge adds to the 1.05 by which drawHexBadge has already lowered a pressed core.
    const auto y0 = core.getY() + (core.getHeight() - ih) / 2.0f + (look.pressed ? 0.34f : 0.0f);

    const juce::Rectangle<float> head (x0 + 0.1f * iw, y0 + 0.62f * ih, 0.46f * iw, 0.29f * ih);
    // The stem starts at 73% of the head's width, inside the head, so the two shapes join without
    // a gap.
    const auto stemX = head.getX() + 0.73f * head.getWidth();
    const auto stemW = juce::jmax (1.0f, 0.115f * iw);
    const auto stemTop = y0 + 0.11f * ih;

    // The halo needs armed. A selected note or a capture without it still changes the note's
    // colour and strength below, but has no halo.
    if (armed)
    {
        const auto radius = capturing ? 3.25f : noteSelected ? 2.85f : 2.55f;
        const auto alpha = (capturing ? 0.18f : noteSelected ? 0.12f : 0.075f) * (look.pressed ? 0.72f : 1.0f);
        g.setColour (a.withAlpha (alpha));
        g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (head.getCentre()));
    }

    // Head, stem and flag share one path and one fill, so a translucent colour isn't laid twice
    // where they overlap.
    juce::Path note;
    note.addEllipse (head);
    note.addRectangle (stemX, stemTop, stemW, head.getCentreY() - stemTop);
    note.startNewSubPath (stemX + stemW, stemTop);
    note.cubicTo (stemX + stemW + 0.1f * iw, stemTop + 0.12f * ih, x0 + 0.9f * iw, y0 + 0.24f * ih, x0 + 0.86f * iw, y0 + 0.43f * ih);
    note.cubicTo (x0 + 0.8f * iw, y0 + 0.32f * ih, stemX + stemW + 0.12f * iw, y0 + 0.3f * ih, stemX + stemW, y0 + 0.32f * ih);
    note.closeSubPath();

    // Capturing outranks a selected note, which outranks armed; iconColour is left for when none
    // applies. Hover affects just the strength of that last case.
    const auto colour = capturing ? a.brighter (0.22f) : noteSelected ? a.brighter (0.08f) : armed ? a : iconColour;
    const auto q = capturing ? 1.0f : noteSelected ? 0.97f : armed ? 0.92f : look.hovered ? 0.8f : 0.6f;
    g.setColour (colour.withAlpha (q * (look.pressed ? 0.78f : 1.0f)));
    g.fillPath (note);
}

void drawArrowIcon (juce::Graphics& g, juce::Rectangle<float> core, juce::Colour iconColour, ButtonLook look, bool forwards)
{
    if (core.isEmpty())
        return;

    // Disabled (nothing to undo) the arrow stays visible on the dark cores, fainter than enabled.
    const auto ep = look.enabled ? 1.0f : 0.5f;
    const auto bw = juce::jmin (0.76f * core.getWidth(), 9.2f);
    const auto bh = juce::jmin (0.52f * core.getHeight(), 8.2f);
    const auto cx = core.getCentreX();
    const auto cy = core.getCentreY() + (look.pressed ? 0.34f : 0.0f);
    // Multiplies the horizontal offsets, so one set of numbers draws both directions. With bw at
    // 9.2 the tip lies about 4 to the right of the centre for forwards and 4 to the left
    // otherwise.
    const auto s = forwards ? 1.0f : -1.0f;

    juce::Path shaft;
    shaft.startNewSubPath (cx - 0.31f * s * bw, cy + 0.29f * bh);
    shaft.cubicTo (cx - 0.26f * s * bw, cy - 0.12f * bh, cx + 0.02f * s * bw, cy - 0.2f * bh, cx + 0.29f * s * bw, cy - 0.11f * bh);

    const juce::Point<float> tip (cx + 0.43f * s * bw, cy - 0.12f * bh);
    // The head's base lies 0.21 of bw from the centre and the shaft ends at 0.29, so they overlap
    // and no gap shows.
    const auto baseX = tip.x - 0.22f * s * bw;
    juce::Path head;
    head.addTriangle (tip.x, tip.y, baseX, tip.y - 0.19f * bh, baseX, tip.y + 0.19f * bh);

    // The state and the disabled factor multiply: an idle arrow is 0.66 enabled and 0.33 disabled.
    const auto alpha = (look.pressed ? 0.8f : look.hovered ? 0.94f : 0.66f) * ep;
    stroke (g, shaft, juce::Colours::black.withAlpha (0.62f * ep), 1.62f);
    stroke (g, shaft, iconColour.withAlpha (alpha), 0.78f);

    g.setColour (juce::Colours::black.withAlpha (0.66f * ep));
    g.fillPath (head, juce::AffineTransform::translation (0.0f, 0.3f));
    g.setColour (iconColour.withAlpha (alpha));
    g.fillPath (head);
}

void drawQuestionIcon (juce::Graphics& g, juce::Rectangle<float> core, juce::Colour iconColour, ButtonLook look, bool active)
{
    if (core.isEmpty())
        return;

    const auto ep = look.enabled ? 1.0f : 0.3f;
    const auto bw = juce::jmin (core.getWidth() / 2.0f, 6.1f);
    const auto bh = juce::jmin (0.56f * core.getHeight(), 8.6f);
    const auto x0 = core.getCentreX() - bw / 2.0f;
    const auto y0 = core.getCentreY() - bh / 2.0f + (look.pressed ? 0.34f : 0.0f);
    // px and py turn fractions of the glyph's box into coordinates, so the hook and dot scale and
    // shift together.
    const auto px = [x0, bw] (float f) { return x0 + f * bw; };
    const auto py = [y0, bh] (float f) { return y0 + f * bh; };

    // Three curves run from the left end over the top and down to 73% of the height, leaving a gap
    // above the dot at 90%.
    juce::Path hook;
    hook.startNewSubPath (px (0.18f), py (0.27f));
    hook.cubicTo (px (0.2f), py (0.1f), px (0.36f), py (0.03f), px (0.52f), py (0.03f));
    hook.cubicTo (px (0.74f), py (0.03f), px (0.88f), py (0.2f), px (0.88f), py (0.47f));
    hook.cubicTo (px (0.88f), py (0.62f), px (0.48f), py (0.58f), px (0.48f), py (0.73f));

    const auto w = (look.hovered || active) ? 1.18f : 1.02f;
    const auto alpha = (look.pressed ? 0.8f : active ? 0.98f : look.hovered ? 0.94f : 0.72f) * ep;

    // The shadow is 0.52 wider than the hook and 0.3 lower, so it shows as a dark edge mainly
    // underneath.
    g.setColour (juce::Colours::black.withAlpha (0.58f * ep));
    g.strokePath (hook, juce::PathStrokeType (w + 0.52f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::translation (0.0f, 0.3f));
    stroke (g, hook, iconColour.withAlpha (alpha), w);

    const auto dot = active ? 0.78f : 0.7f;
    g.setColour (iconColour.withAlpha (alpha));
    g.fillEllipse (juce::Rectangle<float> (dot * 2.0f, dot * 2.0f).withCentre ({ px (0.49f), py (0.9f) }));
}

} // namespace HeaderPainter
