/*
 * Checks the picture generated for a preset, from its style to its pixels. The style is derived
 * from the preset's name, pack and role tag; the painters and the glyph builder then turn it into
 * a tile, an accent colour and paths. The helpers build a PresetInfo and paint into a transparent
 * image, so a pixel with alpha shows that something was drawn there. The geometry test skips
 * painting and measures the paths directly.
 */
#include "UI/Browser/GeneratedArtwork.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace
{

PresetInfo preset (const juce::String& name, const juce::String& packId, const juce::String& role = {})
{
    PresetInfo p;
    p.name = name;
    p.packId = packId;

    // The role goes behind a blank entry, so the cases with a role also show that blank type tags
    // are passed over.
    if (role.isNotEmpty())
        p.tags.type = { "  ", role };

    return p;
}

juce::Image paint (const std::function<void (juce::Graphics&)>& painter, int w = 64, int h = 48)
{
    // The last argument clears the image, so untouched pixels read back with alpha 0.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    painter (g);
    return image;
}

bool anyPixel (const juce::Image& image, const std::function<bool (juce::Colour)>& test)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (test (image.getPixelAt (x, y)))
                return true;

    return false;
}

} // namespace

TEST (GeneratedArtwork, TheStyleFollowsThePresetsIdentityAndRole)
{
    EXPECT_EQ (makeGeneratedArtworkStyle (preset ("  ", "User")), GeneratedArtworkStyle {}) << "a blank name has the empty style";
    EXPECT_EQ (makeGeneratedArtworkStyle (preset ("Night Drive", "Neon")),
               makeGeneratedArtworkStyle (preset (" NIGHT drive ", " neon")));
    // The pack is part of the identity: the same name in another pack gets another seed.
    EXPECT_NE (makeGeneratedArtworkStyle (preset ("Night Drive", "Neon")).seed,
               makeGeneratedArtworkStyle (preset ("Night Drive", "User")).seed);
    // The seed hashes the lower-cased pack and name joined by a bar, so changing that text changes
    // the look of existing presets.
    EXPECT_EQ (makeGeneratedArtworkStyle (preset ("Low", "User")).seed, hashTextFnv1a32 ("user|low"));

    struct Case { const char* role; int glyph; };
    // Roles match without regard to case or outer blanks, as "Bass " shows; one that is not known,
    // such as "choir", gets glyph 0.
    for (const auto c : { Case { "Bass ", 1 }, Case { "lead", 4 }, Case { "Pad", 2 }, Case { "stab", 3 }, Case { "keys", 5 },
                          Case { "texture", 6 }, Case { "arp", 7 }, Case { "riser", 8 }, Case { "drone", 9 }, Case { "choir", 0 } })
        EXPECT_EQ (makeGeneratedArtworkStyle (preset ("X", "User", c.role)).glyph, c.glyph) << c.role;

    // Without a role colour the accent is always the orange or cyan hue; with one, sometimes the role's.
    int roleColoured = 0;

    for (int i = 0; i < 60; ++i)
    {
        const auto unknown = *makeGeneratedArtworkStyle (preset ("Sound " + juce::String (i), "User", "choir")).accent;
        EXPECT_TRUE (unknown == juce::Colour (0xffff8c1a) || unknown == juce::Colour (0xff3fc6f2));
        // The comparison adds 0 or 1, which makes this a count of presets that took the role's own
        // colour.
        roleColoured += *makeGeneratedArtworkStyle (preset ("Sound " + juce::String (i), "User", "pluck")).accent == juce::Colour (0xff35d0b0);
    }

    // The names are fixed, so the limits ask for a plausible share, 6 to 39 of 60, and not an
    // exact split.
    EXPECT_GT (roleColoured, 5);
    EXPECT_LT (roleColoured, 40);
}

TEST (GeneratedArtwork, HashesAreFnv1aOverTheLowBytesOfCodePoints)
{
    EXPECT_EQ (hashTextFnv1a32 ({}), 0x811c9dc5u);
    EXPECT_EQ (hashTextFnv1a32 ("a"), 0xe40c292cu);
    EXPECT_EQ (hashTextFnv1a32 ("foobar"), 0xbf9cf968u);
    // Different names can therefore share a hash, since 0x0161 cut to one byte equals 0x61.
    EXPECT_EQ (hashTextFnv1a32 (juce::String::charToString (0x0161)), hashTextFnv1a32 (juce::String::charToString (0x61)))
        << "U+0161 contributes its low byte 0x61";
}

TEST (GeneratedArtwork, PaintersDrawNothingOutsideTheirBoundsOrAtZeroOpacity)
{
    const auto style = makeGeneratedArtworkStyle (preset ("Night Drive", "Neon", "bass"));

    for (const bool large : { false, true })
    {
        auto draw = [&] (juce::Rectangle<float> r, float opacity)
        {
            return paint ([&] (juce::Graphics& g)
            {
                if (large)
                    drawGeneratedArtwork (g, r, style, opacity);
                else
                    drawGeneratedArtworkThumbnail (g, r, style, true, opacity);
            });
        };

        // True for a pixel with any alpha, so anyPixel being false means the image stayed blank.
        const auto transparent = [] (juce::Colour c) { return c.getAlpha() != 0; };
        EXPECT_FALSE (anyPixel (draw ({ 4.0f, 4.0f, 0.0f, 30.0f }, 1.0f), transparent)) << large;
        EXPECT_FALSE (anyPixel (draw ({ 4.0f, 4.0f, 40.0f, 0.0f }, 1.0f), transparent)) << large;
        EXPECT_FALSE (anyPixel (draw ({ 4.0f, 4.0f, 40.0f, 30.0f }, 0.0f), transparent)) << large;

        // These bounds span x 8 to 48 and y 8 to 38, which leaves (2, 2) outside and (20, 20) well
        // clear of the edges.
        const auto image = draw ({ 8.0f, 8.0f, 40.0f, 30.0f }, 1.0f);
        EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0) << "outside the bounds";
        EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 255) << "the tile is opaque inside";
    }
}

TEST (GeneratedArtwork, TheEmptyStyleDrawsTheTileAlone)
{
    const auto accented = makeGeneratedArtworkStyle (preset ("Night Drive", "Neon", "pad"));
    const juce::Rectangle<float> bounds (0.0f, 0.0f, 64.0f, 48.0f);

    auto brightest = [] (const juce::Image& image)
    {
        int best = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                best = juce::jmax (best, juce::roundToInt (image.getPixelAt (x, y).getBrightness() * 255.0f));
        return best;
    };

    // Only the faint outline and the dark gradient: nothing as bright as a glyph's stroke.
    const auto plain = paint ([&] (auto& g) { drawGeneratedArtworkThumbnail (g, bounds, {}, false, 1.0f); });
    const auto glyphed = paint ([&] (auto& g) { drawGeneratedArtworkThumbnail (g, bounds, accented, false, 1.0f); });
    // The wide gap between 60 and 150 lets shades change a little without failing the test.
    EXPECT_LT (brightest (plain), 60);
    EXPECT_GT (brightest (glyphed), 150);
}

TEST (GeneratedArtwork, GlyphGeometryKeepsToTheUnitSquare)
{
    // Kinds 0 to 9 have a glyph; 10 is one past the last and must leave both paths empty.
    for (int kind = 0; kind <= 10; ++kind)
    {
        for (const bool detailed : { false, true })
        {
            juce::Path stroke, fill;
            buildArtworkGlyph (kind, stroke, fill, detailed);
            // getUnion ignores an empty rectangle, so a glyph with only a stroke or only a fill is
            // measured by that path alone.
            const auto box = stroke.getBounds().getUnion (fill.getBounds());

            if (kind == 10)
            {
                EXPECT_TRUE (stroke.isEmpty() && fill.isEmpty());
                continue;
            }

            EXPECT_FALSE (box.isEmpty()) << kind;
            EXPECT_TRUE (juce::Rectangle<float> (-0.5f, -0.5f, 1.0f, 1.0f).contains (box)) << kind << " " << box.toString();
        }
    }

    juce::Path hexagon;
    // Y grows downwards, so an angle of minus a quarter turn puts the first corner at -0.42. Six
    // sides put another at +0.42, hence the height of 0.84.
    addRegularPolygon (hexagon, 6, 0.42f, -juce::MathConstants<float>::halfPi);
    EXPECT_NEAR (hexagon.getBounds().getY(), -0.42f, 1.0e-5f) << "a corner straight up";
    EXPECT_NEAR (hexagon.getBounds().getHeight(), 0.84f, 1.0e-5f);

    juce::Path stroke, lead, detailedLead;
    buildArtworkGlyph (4, stroke, lead, false);
    EXPECT_NEAR (lead.getBounds().getHeight(), 0.4f, 1.0e-5f) << "the small inner square is solid";
    // The stroke comes first in the argument list, so detailedLead receives the outline here; the
    // path named stroke only takes the fill.
    buildArtworkGlyph (4, detailedLead, stroke, true);
    EXPECT_NEAR (juce::Path (detailedLead).getBounds().getHeight(), 0.88f, 1.0e-5f);
}
