/*
 * Draws a picture for a preset from its text alone, with no image file. makeGeneratedArtworkStyle
 * hashes pack and name into a seed and picks a glyph and an accent; the two draw functions turn
 * that style into a small or a large picture, sharing paintGlyph and buildArtworkGlyph. The seed
 * decides colours and line positions, so a change to the hash, to mix or to the offsets added
 * before it alters the pictures of existing presets. A style without an accent gets only the
 * background and border.
 */
#include "GeneratedArtwork.h"

#include "BrowserTags.h"

namespace orvane
{
namespace
{

const juce::Colour cyan (0xff3fc6f2);
const juce::Colour orange (0xffff8c1a);

// Scrambles the seed so that neighbouring values give unrelated bits. Each step is reversible, so
// two different inputs never give the same output; zero stays zero.
uint32_t mix (uint32_t h) noexcept
{
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

// Expects a lower-case role, since the comparison is exact. Roles may share a glyph, as pluck and
// stab do, and one not listed gets 0, the plain hexagon.
uint8_t glyphForRole (const juce::String& role)
{
    static const std::pair<const char*, uint8_t> glyphs[] {
        { "bass", 1 }, { "lead", 4 }, { "pad", 2 }, { "pluck", 3 }, { "stab", 3 }, { "keys", 5 },
        { "arp", 7 }, { "fx", 8 }, { "riser", 8 }, { "drone", 9 }, { "texture", 6 },
    };

    for (const auto& [name, glyph] : glyphs)
        if (role == name)
            return glyph;

    return 0;
}

// Replaces the colour's own alpha rather than scaling it; the clamp keeps the product within the 0
// to 1 that withAlpha expects.
juce::Colour faded (juce::Colour colour, float alpha, float opacity)
{
    return colour.withAlpha (juce::jlimit (0.0f, 1.0f, alpha * opacity));
}

juce::Colour accentOf (const GeneratedArtworkStyle& style)
{
    return style.accent.value_or (cyan);
}

void addLine (juce::Path& path, float x1, float y1, float x2, float y2)
{
    path.startNewSubPath (x1, y1);
    path.lineTo (x2, y2);
}

void addCircle (juce::Path& path, float cx, float cy, float radius)
{
    path.addEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
}

void paintGlyph (juce::Graphics& g, const GeneratedArtworkStyle& style, juce::Point<float> centre, float size, bool detailed,
                 std::initializer_list<std::pair<float, float>> strokes, float opacity)
{
    juce::Path stroke, fill;
    buildArtworkGlyph (style.glyph, stroke, fill, detailed);
    // The paths are scaled before they are stroked, so line thickness does not grow with the
    // glyph.
    const auto placement = juce::AffineTransform::scale (size).translated (centre);
    stroke.applyTransform (placement);
    fill.applyTransform (placement);

    const auto accent = accentOf (style);

    for (const auto& [thickness, alpha] : strokes)
    {
        g.setColour (faded (accent, alpha, opacity));
        g.strokePath (stroke, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    }

    // Solid parts take the alpha of the last stroke, so the list must not be empty.
    g.setColour (faded (accent, std::data (strokes)[strokes.size() - 1].second, opacity));
    g.fillPath (fill);
}

} // namespace

uint32_t hashTextFnv1a32 (const juce::String& text) noexcept
{
    uint32_t hash = 0x811c9dc5u;

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        // Only the low eight bits of each character count, so U+0141 hashes like "A" (0x41). Empty
        // text returns the starting value.
        hash ^= (uint32_t) t.getAndAdvance() & 0xffu;
        hash *= 16777619u;
    }

    return hash;
}

GeneratedArtworkStyle makeGeneratedArtworkStyle (const PresetInfo& preset)
{
    GeneratedArtworkStyle style;

    if (preset.name.trim().isEmpty())
        return style;

    // The separator keeps pack "ab" with name "c" apart from pack "a" with name "bc". Names that
    // differ only in case or outer spaces share a seed.
    style.seed = hashTextFnv1a32 (preset.packId.trim().toLowerCase() + "|" + preset.name.trim().toLowerCase());

    const auto role = firstNonEmptyTypeTag (preset).toLowerCase();
    style.glyph = glyphForRole (role);

    // Different offsets give separate draws from one seed: this one picks between the two hues,
    // the one below gives the role colour to about one seed in three. A fully transparent role
    // colour counts as none.
    const auto hue = (mix (style.seed + 0x9e3779b9u) & 1u) != 0 ? orange : cyan;
    const auto roleColour = getRoleAccentColour (role);

    if (roleColour.getAlpha() == 0)
        style.accent = hue;
    else
        style.accent = mix (style.seed + 0x3c6ef372u) % 3u == 0 ? roleColour : hue;

    return style;
}

void drawGeneratedArtworkThumbnail (juce::Graphics& g, juce::Rectangle<float> bounds, const GeneratedArtworkStyle& style,
                                    bool selected, float opacity)
{
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    // The negated form also turns away NaN sizes, which a test for w <= 0 would let through.
    if (! (w > 0.0f && h > 0.0f))
        return;

    const auto radius = juce::jmin (0.14f * h, 5.0f);
    const auto accent = accentOf (style);

    g.setGradientFill (juce::ColourGradient (faded (juce::Colour (0xff171d23), 1.0f, opacity), x, y,
                                             faded (juce::Colour (0xff0a1016).interpolatedWith (accent, 0.1f), 1.0f, opacity),
                                             x + w, y + h, false));
    g.fillRoundedRectangle (bounds, radius);

    g.setColour (faded (juce::Colours::white, selected ? 0.12f : 0.06f, opacity));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), radius, 1.0f);

    if (! style.accent.has_value())
        return;

    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (bounds.getSmallestIntegerContainer());
        // The top 24 bits divided by 2^24 give u from 0 to just under 1, which puts the line's
        // foot between -0.2 and 0.4 of the width. With u = 0.5 it climbs from 0.1 of the width to
        // the right edge; other seeds can overshoot either side, hence the clip.
        const auto u = (float) (mix ((style.seed ^ 0x5bd1e995u) + 0x9e3779b9u) >> 8) / 16777216.0f;
        const auto sx = (0.6f * u - 0.2f) * w + x;
        g.setColour (faded (accent, 0.1f, opacity));
        g.drawLine (sx, y + h, sx + 0.9f * w, y, 0.8f);
    }

    // The width sets the inset on all four sides. A 100 by 60 thumbnail gets 18, leaving 64 by 24,
    // so the glyph has size 24 around (50, 30).
    const auto inset = 0.18f * w;
    const auto w2 = juce::jmax (0.0f, w - 2.0f * inset), h2 = juce::jmax (0.0f, h - 2.0f * inset);
    paintGlyph (g, style, { x + inset + w2 * 0.5f, y + inset + h2 * 0.5f }, juce::jmin (w2, h2), false,
                { { 1.25f, 0.95f } }, opacity);
}

void drawGeneratedArtwork (juce::Graphics& g, juce::Rectangle<float> bounds, const GeneratedArtworkStyle& style, float opacity)
{
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    if (! (w > 0.0f && h > 0.0f))
        return;

    const auto accent = accentOf (style);
    const auto centre = bounds.getCentre();

    g.setColour (faded (juce::Colour (0xff070c11), 1.0f, opacity));
    g.fillRoundedRectangle (bounds, 6.0f);
    // The gradient is radial with its edge at the top left corner, so the glow fades to nothing
    // just at the four corners.
    g.setGradientFill (juce::ColourGradient (faded (accent, 0.07f, opacity), centre.x, centre.y,
                                             faded (accent, 0.0f, opacity), x, y, true));
    g.fillRoundedRectangle (bounds, 6.0f);

    g.setColour (faded (accent, 0.42f, opacity));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 6.0f, 1.0f);

    if (! style.accent.has_value())
        return;

    // Holds until the function returns, so the corner lines, ring and glyph all stay inside the
    // border.
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (juce::Rectangle<float> (x + 1.0f, y + 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f))
                            .getSmallestIntegerContainer());

    // In a 200 by 100 area at the origin this spans 44 to 156 across and 22 to 78 down; the lines
    // run from the outer corners to these.
    const auto inner = bounds.reduced (0.22f * w, 0.22f * h);
    juce::Path corners;
    addLine (corners, x, y, inner.getX(), inner.getY());
    addLine (corners, x + w, y, inner.getRight(), inner.getY());
    addLine (corners, x, y + h, inner.getX(), inner.getBottom());
    addLine (corners, x + w, y + h, inner.getRight(), inner.getBottom());
    g.setColour (faded (cyan, 0.16f, opacity));
    g.strokePath (corners, juce::PathStrokeType (0.8f));

    g.setColour (faded (cyan, 0.11f, opacity));
    const auto ring = 0.37f * juce::jmin (w, h);
    g.drawEllipse (centre.x - ring, centre.y - ring, 2.0f * ring, 2.0f * ring, 0.8f);

    // The wide faint stroke goes first and forms a glow beneath the thin, nearly opaque one.
    paintGlyph (g, style, centre, 0.34f * juce::jmin (w, h), true, { { 4.0f, 0.1f }, { 1.7f, 0.96f } }, opacity);
}

// With y growing downwards, a start angle of minus half pi puts the first corner at the top.
// Closing the path draws the last edge; zero corners add nothing.
void addRegularPolygon (juce::Path& path, int corners, float radius, float startAngle)
{
    for (int k = 0; k < corners; ++k)
    {
        const auto angle = startAngle + (float) k * juce::MathConstants<float>::twoPi / (float) corners;
        const juce::Point<float> corner (radius * std::cos (angle), radius * std::sin (angle));

        if (k == 0)
            path.startNewSubPath (corner);
        else
            path.lineTo (corner);
    }

    if (corners > 0)
        path.closeSubPath();
}

// Appends the shape around the origin in units of the glyph size, within half a unit each way;
// paintGlyph strokes p and fills f. The detailed flag changes only glyphs 4 and 6, and an unknown
// number adds nothing.
void buildArtworkGlyph (int glyph, juce::Path& p, juce::Path& f, bool detailed)
{
    constexpr auto up = -juce::MathConstants<float>::halfPi;

    switch (glyph)
    {
        case 0:
            addRegularPolygon (p, 6, 0.42f, up);
            break;

        case 1:
            addRegularPolygon (p, 6, 0.42f, up);
            // Spokes go to every other corner: k = 3 turns 180 degrees from the top and points
            // straight down.
            for (const int k : { 1, 3, 5 })
            {
                const auto angle = up + (float) k * juce::MathConstants<float>::twoPi / 6.0f;
                addLine (p, 0.0f, 0.0f, 0.42f * std::cos (angle), 0.42f * std::sin (angle));
            }
            break;

        case 2:
            addCircle (p, 0.0f, 0.0f, 0.42f);
            addCircle (p, 0.0f, 0.0f, 0.27f);
            break;

        case 3:
            addRegularPolygon (p, 3, 0.44f, up);
            addLine (p, -0.16f, 0.1f, 0.16f, 0.1f);
            break;

        case 4:
            addRegularPolygon (p, 4, 0.44f, up);
            // The small picture fills the inner diamond instead of outlining it.
            if (detailed)
                addRegularPolygon (p, 4, 0.22f, up);
            else
                addRegularPolygon (f, 4, 0.2f, up);
            break;

        case 5:
            for (const int i : { -1, 0, 1 })
                addLine (p, 0.2f * (float) i - 0.3f, 0.38f, 0.2f * (float) i + 0.14f, -0.38f);
            break;

        case 6:
        {
            // Half the side of a dot, larger in the small picture. Subtracting 0.5 from j centres
            // the four columns at -0.36, -0.12, 0.12 and 0.36.
            const auto c = detailed ? 0.035f : 0.045f;
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 2; ++j)
                    f.addRectangle (((float) j - 0.5f) * 0.24f - c, (float) i * 0.24f - c, 2.0f * c, 2.0f * c);
            break;
        }

        case 7:
            p.startNewSubPath (-0.4f, -0.3f);
            p.lineTo (-0.06f, 0.0f);
            p.lineTo (-0.4f, 0.3f);
            p.startNewSubPath (0.4f, -0.3f);
            p.lineTo (0.06f, 0.0f);
            p.lineTo (0.4f, 0.3f);
            addLine (p, -0.2f, -0.3f, 0.2f, 0.3f);
            addLine (p, 0.2f, -0.3f, -0.2f, 0.3f);
            break;

        case 8:
        {
            addCircle (p, 0.0f, 0.0f, 0.38f);
            // Minus 45 degrees is the upper right here, so the dot sits on the circle at about
            // (0.27, -0.27).
            const auto angle = -juce::MathConstants<float>::pi / 4.0f;
            addCircle (f, 0.38f * std::cos (angle), 0.38f * std::sin (angle), 0.055f);
            break;
        }

        case 9:
            addRegularPolygon (p, 6, 0.44f, up);
            addRegularPolygon (p, 6, 0.22f, up);
            break;

        default:
            break;
    }
}

} // namespace orvane
