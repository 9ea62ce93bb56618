/*
 * Checks the EQ's drawing code in two ways: helper results such as colours, fonts, fitted text and
 * paths are compared directly, while painters are run on small off-screen images whose pixels are
 * then measured. The pixel tests go through paintInto, which makes the canvas and runs a painting
 * callback, and then ask inkBounds where something was drawn or peakChromaNear how colourful a
 * spot is. One default-constructed palette is shared by all tests and also serves as the reference
 * that the dark skins must equal. The pixel thresholds leave room for antialiasing, so they tell
 * coloured from grey and drawn from blank rather than matching exact shades.
 */
#include "UI/FX/OrvaneEQVisuals.h"

#include "UI/FX/FxTestSupport.h"
#include "UI/Foundation/EmbeddedFonts.h"

#include <gtest/gtest.h>

using namespace Rorizoroz;
using namespace Rorizoroz::OrvaneEQVisuals;
using orvane::test::makeCanvas;
using orvane::test::peakChromaNear;
using orvane::test::pointAtAngle;

namespace
{
// Never modified, so the tests can share it in whatever order they run.
const OrvaneEQPalette palette;

/** The area of the image holding pixels more opaque than the alpha, or empty. */
juce::Rectangle<int> inkBounds (const juce::Image& image, int alpha = 0x30)
{
    juce::Rectangle<int> found;

    // The comparison is strict: the default of 0x30 ignores faint glows and soft edges, while
    // passing 0 counts a pixel with the slightest opacity. The "draws nothing" checks pass 0 for
    // that reason, and they need a canvas that starts out fully transparent.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alpha)
                found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : found.getUnion ({ x, y, 1, 1 });

    return found;
}

// Accepts any callable taking a juce::Graphics&. The callback runs before the function returns, so
// callers can capture their locals by reference.
template <typename Paint>
juce::Image paintInto (int width, int height, Paint&& paint)
{
    auto image = makeCanvas (width, height);
    juce::Graphics g (image);
    paint (g);
    // A juce::Image is a counted handle to shared pixels, so the returned object shows what g has
    // drawn into it.
    return image;
}
} // namespace

TEST (OrvaneEQVisuals, PaletteIsTheSkinsEqBlockInThePartsRoles)
{
    // The defaults every dark skin carries, entry by entry.
    const juce::uint32 expected[] = {
        0xff13181b, 0xff0c1012, 0x16ffffff, 0x0bffffff, 0x8c000000, 0xff1c2124, 0xff0e1214, 0xff0c1012, 0xff0e1315, 0x13ffffff,
        0x0effffff, 0xff080b0c, 0xff111517, 0xff0b0f11, 0x0fffffff, 0x16ffffff, 0x09ffffff, 0x2bffffff, 0xc7ffffff, 0xebffffff,
        0xbdffffff, 0x8fffffff, 0x80ffffff, 0x4cffffff, 0xffe8ac3c, 0xfff5bf55, 0xffffe7b0, 0x52ffb43a, 0x14e8ac3c, 0xff111517,
        0xff171c1f, 0xff090c0d, 0x1cffffff, 0xdbffffff, 0xff0b0e10, 0x29ffffff, 0xfffff0cf, 0xe6ffffff, 0xff2a2d30, 0xff0a0c0e,
        0xff8d9094, 0xff121518, 0xb2000000, 0x38ffffff, 0x73000000, 0xfff0a535, 0xfff6ad3a, 0xccffffff, 0x859aa6b2, 0x3d7e8994,
        0xeb7cc0dc, 0x4cffffff, 0x143bb4e0, 0xeb7cc0dc, 0x9ec2c5c9, 0xfffff0d4, 0x3dffd99e, 0xffffffff, 0x8c000000, 0xff3a9df9,
        0xff909196, 0xfff9a93c, 0xffcf5cfb, 0xfffcdd22, 0xff96999c, 0xffffc857, 0xffe8ac3c, 0x8c080b0c, 0xfff3c46c, 0xff9a5a1c,
        0xff8e9398, 0xff1b1f23, 0xffe4e6e8, 0xff8f9399, 0xfff2bd5c, 0xffc98a2c, 0xc7ffffff,
    };
    // The expected list carries no size of its own, so this stops the build when the palette gains
    // or loses an entry without the list following, before the loop below could read past its end.
    static_assert (std::size (expected) == OrvaneEQPalette::numColours);

    for (int i = 0; i < OrvaneEQPalette::numColours; ++i)
        EXPECT_EQ (palette[i].getARGB(), expected[i]) << "entry " << i;

    EXPECT_FALSE (palette.light);
    // With 77 entries the last valid index is 76, so 77 is the first one out of range. It has to
    // give the default transparent colour rather than read beyond the array.
    EXPECT_EQ (palette[77], juce::Colour());

    const auto& lightSkin = orvane::test::findLightSkin();
    for (const auto& skin : getSkinCatalogue())
    {
        // Each skin goes through the same two steps that the sheets use, resolving its scheme and
        // then deriving the palette, so this covers the conversion as well as the skin's data.
        const auto fromSkin = OrvaneEQPalette::fromScheme (resolveSkinColourScheme (skin));

        // Compares addresses, not contents. This works as long as findLightSkin refers to the
        // element inside the catalogue itself; given a copy, the light skin would fall into the
        // dark branch and fail there.
        if (&skin == &lightSkin)
        {
            EXPECT_TRUE (fromSkin.light) << skin.id;
            EXPECT_NE (fromSkin.colours, palette.colours) << skin.id;

            // A light ground under dark texts and lines: card, graph and plot surfaces against
            // the axis labels, readouts and grid.
            for (const int surface : { 0, 1, 11, 12, 13, 29, 31 })
                for (const int ink : { 18, 19, 20, 33 })
                    EXPECT_GT (fromSkin[surface].getPerceivedBrightness() - fromSkin[ink].getPerceivedBrightness(), 0.4f)
                        << skin.id << " surface " << surface << " text " << ink;
        }
        else
        {
            // Whole-palette equality: a dark skin that changes a single EQ colour fails here, even
            // if the result would look fine.
            EXPECT_EQ (fromSkin, palette) << skin.id;
        }
    }
}

TEST (OrvaneEQVisuals, FontsFallBackByWeight)
{
    // The candidates are the style names a typeface offers. None gives an empty name, a match is
    // returned in the list's own spelling ("Semibold"), and weight 1 without a Medium takes
    // SemiBold before Bold. The unknown weight 7 picks Medium, just as weight 1 would.
    EXPECT_EQ (pickRajdhaniStyleName (2, {}), juce::String());
    EXPECT_EQ (pickRajdhaniStyleName (2, { "Regular", "Semibold" }), "Semibold");
    EXPECT_EQ (pickRajdhaniStyleName (1, { "Bold", "SemiBold" }), "SemiBold");
    EXPECT_EQ (pickRajdhaniStyleName (7, { "Medium", "Bold" }), "Medium");

    // The embedded set: Medium draws as Regular, SemiBold as Bold.
    struct Case { int weight; const char* style; bool bold; };
    for (const auto& c : { Case { 0, "Regular", false }, Case { 1, "Regular", false }, Case { 2, "Bold", true }, Case { 3, "Bold", true } })
    {
        EXPECT_EQ (findRajdhaniStyleName (c.weight), c.style) << c.weight;
        const auto font = makeFont (12.0f, c.weight, 0.16f);
        EXPECT_EQ (font.isBold(), c.bold) << c.weight;
        EXPECT_EQ (font.getTypefaceName(), "Rajdhani");
        EXPECT_FLOAT_EQ (font.getHeight(), 12.0f);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.16f);
        // Compares typeface pointers, since a system font that happens to have the same name would
        // pass the name check above while drawing different glyphs.
        EXPECT_EQ (font.getTypefacePtr(), EmbeddedFonts::findTypeface (font)) << "the embedded face draws it";
    }

    // No text of the card is drawn under 9 px, the compact sizes of 7 to 8.5 px included.
    EXPECT_FLOAT_EQ (makeFont (0.0f, 0, 0.0f).getHeight(), 9.0f);
    EXPECT_FLOAT_EQ (makeFont (7.4f, 0, 0.0f).getHeight(), 9.0f);
    // Just above the floor the size passes through unchanged, so the limit is a minimum and does
    // not round to whole pixels.
    EXPECT_FLOAT_EQ (makeFont (9.4f, 0, 0.0f).getHeight(), 9.4f);
}

TEST (OrvaneEQVisuals, FittedTextShrinksThenSqueezesToItsLimit)
{
    const auto font = makeFont (20.0f, bold, 0.0f);
    const juce::String text ("SPECTRAL DYNAMIC PROCESSOR");
    const auto natural = font.getStringWidthFloat (text);
    // The widths below are all fractions of this measurement, so a font that measures next to
    // nothing ends the test here instead of giving meaningless results further down.
    ASSERT_GT (natural, 150.0f);

    // Room enough: untouched, left, right and centred.
    const auto roomy = fitText (text, 10.0f, natural + 40.0f, 50.0f, font, juce::Justification::left, 0.86f);
    EXPECT_FLOAT_EQ (roomy.font.getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (roomy.horizontalScale, 1.0f);
    EXPECT_FLOAT_EQ (roomy.x, 10.0f);
    // The y argument is the vertical middle of the text, not its baseline. The baseline lies half
    // a capital height lower, with capitals taken as 0.504 of the font height: 50 + 0.504 x 20 / 2
    // = 55.04.
    EXPECT_FLOAT_EQ (roomy.baseline, 50.0f + 0.504f * 20.0f / 2.0f);
    const auto right = fitText (text, 10.0f, natural + 40.0f, 50.0f, font, juce::Justification::right, 0.86f);
    EXPECT_NEAR (right.x, 10.0f + natural + 40.0f - right.naturalWidth, 0.01f);
    // 36 is the numeric value of juce::Justification::centred, 4 for horizontal plus 32 for
    // vertical. The plain 1 passed to drawFittedText further down is left.
    const auto centred = fitText (text, 10.0f, natural + 40.0f, 50.0f, font, 36, 0.86f);
    EXPECT_NEAR (centred.x, 10.0f + (natural + 40.0f - centred.naturalWidth) / 2.0f, 0.01f);

    // Twice too wide: the height drops to 72 %, then the squeeze stops at 0.82 x 0.86.
    const auto tight = fitText (text, 0.0f, natural / 2.0f, 0.0f, font, juce::Justification::left, 0.86f);
    // The height stops at 20 x 0.72 = 14.4 and the scale at 0.82 x 0.86 = 0.7052. Together they
    // bring the text to about 0.72 x 0.7052 = 0.508 of its natural width, still just over the half
    // available, so the last check expects it to overflow slightly.
    EXPECT_FLOAT_EQ (tight.font.getHeight(), 20.0f * 0.72f);
    EXPECT_FLOAT_EQ (tight.horizontalScale, 0.82f * 0.86f);
    EXPECT_GT (tight.horizontalScale * tight.naturalWidth, natural / 2.0f);

    // A little too wide: shrinking the height alone makes it fit, no squeeze.
    const auto slight = fitText (text, 0.0f, natural * 0.9f, 0.0f, font, juce::Justification::left, 0.86f);
    // Nine tenths of the width needs nine tenths of the height, 18 px, which is above the 14.4 px
    // limit. The half pixel allowed below covers glyph widths that do not scale exactly with the
    // height.
    EXPECT_NEAR (slight.font.getHeight(), 18.0f, 0.01f);
    EXPECT_LE (slight.horizontalScale * slight.naturalWidth, natural * 0.9f + 0.5f);

    // Nothing for an empty text or a width of 1.
    for (const auto& [what, width] : { std::pair { "", 100.0f }, std::pair { "TEXT", 1.0f } })
    {
        // The structured bindings are copied into w and t because C++17 does not let a lambda
        // capture them directly.
        const auto image = paintInto (120, 40, [&, w = width, t = what] (juce::Graphics& g)
                                      { drawFittedText (g, t, 5.0f, w, 20.0f, font, juce::Colours::white, 1, 0.86f); });
        EXPECT_TRUE (inkBounds (image, 0).isEmpty()) << what;
    }
}

TEST (OrvaneEQVisuals, PaintersStayInsideTheirBoxesAndSkipEmptyOnes)
{
    using Painter = std::function<void (juce::Graphics&, juce::Rectangle<float>)>;
    // The aspect is width divided by height, so one case can be tried at several heights while
    // keeping the proportions its painter is meant for.
    struct Case { const char* name; float aspect; Painter paint; };
    const Case cases[] = {
        { "wordmark", 14.0f, [] (auto& g, auto r) { drawWordmark (g, r, palette); } },
        { "emblem", 0.87f, [] (auto& g, auto r) { drawHexEmblem (g, r, palette); } },
        { "well", 4.0f, [] (auto& g, auto r) { drawWell (g, r, 4, 3.0f, palette); } },
        { "raised box", 3.0f, [] (auto& g, auto r) { drawRaisedBox (g, r, 3.0f, palette, 1.0f); } },
        { "range strip", 6.0f, [] (auto& g, auto r) { drawRangeStrip (g, r, r.getHeight() * 0.5f, palette); } },
        { "band icon", 1.5f, [] (auto& g, auto r)
          {
              g.setColour (juce::Colours::white);
              g.strokePath (makeBandTypeIconPath (4, r), juce::PathStrokeType (1.0f));
          } },
    };

    for (const auto& c : cases)
        for (const float height : { 12.0f, 30.0f, 64.0f })
        {
            // The box keeps 40 px free on every side. The largest margin accepted below is 3 + 7 =
            // 10 px at height 64, so paint that strays too far still lands on the canvas and is
            // caught instead of being clipped away.
            const juce::Rectangle<float> box (40.0f, 40.0f, height * c.aspect, height);
            const auto image = paintInto ((int) box.getRight() + 40, (int) box.getBottom() + 40, [&] (juce::Graphics& g) { c.paint (g, box); });
            const auto ink = inkBounds (image);
            // Outlines are stroked on the box's edge and glows reach a little beyond it.
            const auto margin = 3 + (int) (0.12f * height);
            EXPECT_FALSE (ink.isEmpty()) << c.name << " at " << height;
            EXPECT_TRUE (box.toNearestInt().expanded (margin).contains (ink)) << c.name << " at " << height << ": " << ink.toString();

            // A box of zero width but full height, the case a layout produces when it runs out of
            // room.
            const auto empty = paintInto (100, 100, [&] (juce::Graphics& g) { c.paint (g, { 50.0f, 50.0f, 0.0f, height }); });
            // The icon is left out because its function returns a path, which the test strokes
            // itself, so there is no painter that could skip the empty box.
            if (std::string (c.name) != "band icon")
            {
                EXPECT_TRUE (inkBounds (empty, 0).isEmpty()) << c.name;
            }
        }

    // The hexagon stands on a corner: point up and down, flat sides left and right.
    const auto hexagon = makeHexagonPath ({ 50.0f, 50.0f }, 10.0f).getBounds();
    EXPECT_NEAR (hexagon.getY(), 40.0f, 1.0e-4f);
    EXPECT_NEAR (hexagon.getHeight(), 20.0f, 1.0e-4f);
    // The radius of 10 runs from the centre to a corner, so the height is 2 x 10 and the width
    // between the flat sides is 2 x 10 x cos 30° = 17.3205.
    EXPECT_NEAR (hexagon.getWidth(), 17.3205f, 1.0e-3f);

    // Seven distinct icon shapes; any other type draws the peak.
    const juce::Rectangle<float> icon (0.0f, 0.0f, 30.0f, 20.0f);
    // Compares the 21 pairs by their path text, so two types that came to share an outline would
    // be reported with both numbers.
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b)
            EXPECT_NE (makeBandTypeIconPath (a, icon).toString(), makeBandTypeIconPath (b, icon).toString()) << a << " " << b;
    EXPECT_EQ (makeBandTypeIconPath (9, icon).toString(), makeBandTypeIconPath (4, icon).toString());

    // The range strip marks the middle segment: its amber outline, grey on the others.
    const juce::Rectangle<float> strip (10.0f, 10.0f, 150.0f, 24.0f);
    const auto stripImage = paintInto (170, 44, [&] (juce::Graphics& g) { drawRangeStrip (g, strip, 11.0f, palette); });
    // Both probes sit 0.6 px below the top edge, on the outline: one at the strip's centre, x =
    // 85, the other at x = 35, within its left third.
    EXPECT_GT (peakChromaNear (stripImage, { strip.getCentreX(), strip.getY() + 0.6f }), 60);
    EXPECT_LT (peakChromaNear (stripImage, { strip.getX() + 25.0f, strip.getY() + 0.6f }), 20);
}

TEST (OrvaneEQVisuals, KnobShowsItsValueAndState)
{
    // Angles are in radians and the sweep is symmetrical about 0, so a value of 0.5 gives angle 0.
    // Radii are written in unscaled units and multiplied by the scale: 13 becomes 26 px and 20.4
    // becomes 40.8 px.
    constexpr float start = -2.35f, end = 2.35f, scale = 2.0f;
    const juce::Point<float> centre (80.0f, 80.0f);
    const auto knob = [&] (float value, bool disabled = false)
    {
        return paintInto (160, 160, [&] (juce::Graphics& g) { drawKnob (g, centre, scale, value, start, end, disabled, false, palette); });
    };

    // Pins the step in the tick count: a scale of exactly 0.8 still belongs to the smaller knobs.
    EXPECT_EQ (knobTickCount (0.8f), 32);
    EXPECT_EQ (knobTickCount (0.81f), 48);

    // The pointer's middle at the value's angle, and the arc a quarter of the way along.
    const auto arcProbe = pointAtAngle (centre, 20.4f * scale, start + 0.25f * (end - start));
    for (const float value : { 0.0f, 0.5f, 1.0f })
    {
        const auto image = knob (value);
        const auto angle = start + value * (end - start);
        EXPECT_GT (peakChromaNear (image, pointAtAngle (centre, 13.0f * scale, angle)), 80) << value;
        EXPECT_EQ (peakChromaNear (image, arcProbe) > 80, value > 0.0f) << value;
        // The ink must stay within 76 px of the centre, 38 units at scale 2, so a caller can
        // reserve that much room around a knob.
        EXPECT_TRUE (juce::Rectangle<int> (80 - 76, 80 - 76, 152, 152).contains (inkBounds (image))) << value;
    }

    // Below 0.001 no arc is drawn at all; just above, its start shows past the pointer's end.
    const auto arcStart = pointAtAngle (centre, 20.4f * scale + 2.0f, start);
    EXPECT_LT (peakChromaNear (knob (0.0005f), arcStart), 40);
    // At 0.01 the arc spans 0.047 radians, roughly 2 px at a radius of 40.8, so the probe has to
    // sit right at the start angle to find it.
    EXPECT_GT (peakChromaNear (knob (0.01f), arcStart), 80);

    // Disabled: the pointer and arc go grey.
    const auto disabled = knob (0.5f, true);
    EXPECT_LT (peakChromaNear (disabled, pointAtAngle (centre, 13.0f * scale, 0.0f)), 30);
    EXPECT_LT (peakChromaNear (disabled, arcProbe), 30);

    // A scale of zero, as in a collapsed layout, must leave every pixel untouched.
    const auto none = paintInto (40, 40, [&] (juce::Graphics& g) { drawKnob (g, { 20, 20 }, 0.0f, 0.5f, start, end, false, false, palette); });
    EXPECT_TRUE (inkBounds (none, 0).isEmpty());

    juce::Component component;
    // A component without the property counts as full size, so compact drawing has to be asked
    // for.
    EXPECT_FALSE (isCompact (component));
    component.getProperties().set ("oeqCompact", true);
    EXPECT_TRUE (isCompact (component));
}
