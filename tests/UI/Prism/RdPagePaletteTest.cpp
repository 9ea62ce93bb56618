/*
 * Checks how a skin's colour scheme becomes the RD page's numbered palette, and how that scheme is
 * found and digested. The dark branch is compared with fixed ARGB values and then, skin by skin,
 * with the scheme's glow accent. The light branch is compared with raw 32-bit words of the scheme,
 * addressed by field number, so these tests depend on the declaration order of SkinColourScheme.
 * The remaining tests cover which of two light flags picks the colour set, the walk up a
 * component's parents to a skin, and which scheme edits change the digest.
 */
#include "UI/Prism/RdPagePalette.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
const juce::Colour white (0xffffffff), black (0xff000000);

// The cast picks the byte overload of withAlpha; the float overload takes a proportion from 0 to
// 1. An alpha of 82 here therefore means 82/255, about 0.32, and the colour channels stay as they
// are.
juce::Colour alphaByte (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8) alpha);
}
} // namespace

TEST (RdPagePalette, AFreshPaletteIsTransparentBlackUntilFilled)
{
    const RdPagePalette fresh;

    for (int k = 0; k < RdPagePalette::numEntries; ++k)
        EXPECT_EQ (fresh[k].getARGB(), 0u) << k;
}

TEST (RdPagePalette, DarkSkinsGetTheFixedDarkSetWithItsOrangesInTheirOwnAccent)
{
    // A default-constructed scheme takes the dark branch, so this palette doubles as the reference
    // for the catalogue skins below.
    const auto palette = makeRdPagePalette (SkinColourScheme {});

    // Entries the page's look leans on.
    const std::pair<int, juce::uint32> named[] { { 0, 0xff080b10 }, { 15, 0xffe0e6ee }, { 20, 0xff30200a }, { 23, 0xffde7a00 }, { 27, 0xff70d7ff }, { 34, 0xff111317 }, { 37, 0x33ff8c00 }, { 45, 0xff161c24 }, { 46, 0xff090d12 }, { 49, 0xffff9c1a } };

    for (const auto& [entry, argb] : named)
        EXPECT_EQ (palette[entry], juce::Colour (argb)) << entry;

    // The translucent entries are white or black with only the alpha byte set.
    const std::tuple<int, juce::Colour, int> translucent[] {
        { 2, white, 6 }, { 5, white, 15 }, { 6, black, 82 }, { 9, black, 191 }, { 11, black, 184 }, { 13, black, 178 }, { 14, white, 11 }, { 29, white, 13 }, { 33, black, 56 }, { 39, white, 26 }, { 42, black, 148 }, { 44, black, 178 }, { 47, white, 10 }, { 48, black, 168 }, { 30, juce::Colour (0xffde7a00), 82 }, { 36, juce::Colour (0xffe0e6ee), 153 }, { 41, juce::Colour (0xffde7a00), 217 }
    };

    // The last three rows are not black or white: 30 and 41 are entry 23's orange at two
    // strengths, and 36 is entry 15's pale grey at alpha 153.
    for (const auto& [entry, base, alpha] : translucent)
        EXPECT_EQ (palette[entry], alphaByte (base, alpha)) << entry;

    // The dark skins of the Forge's orange (and the overlay skin over the black one) share the
    // set; the others (arctic ion's cyan,
    // amethyst's violet, black & gold's gold) paint its oranges in their accent: the MUTATE
    // button's text and the lit view buttons' text the accent itself, their faces dark washes
    // of its hue; the blues, greys and translucent whites and blacks stay.
    const juce::StringArray orange { "orvane.black", "orvane.classic", "orvane.pro", "orvane.cobalt" };

    for (const auto& skin : getSkinCatalogue())
    {
        const auto scheme = resolveSkinColourScheme (skin);

        // Light skins take their entries from scheme fields and have their own test below.
        if (isRdPageLightScheme (scheme))
            continue;

        SCOPED_TRACE (skin.id);
        const auto own = makeRdPagePalette (scheme);

        if (orange.contains (skin.id) || skin.overlay)
        {
            // Whole arrays are compared, so one differing entry fails the skin. The accent checks
            // further down are skipped for this group.
            EXPECT_EQ (own.entries, palette.entries);
            continue;
        }

        // Entries 23 and 25 are expected opaque, so any alpha the scheme's glow accent carries is
        // dropped before comparing.
        const auto accent = scheme.forge.glowAccent.withAlpha (1.0f);
        EXPECT_EQ (own[25], accent) << "MUTATE text";
        EXPECT_EQ (own[23], accent) << "lit view button text";
        EXPECT_EQ (own[41], alphaByte (accent, 217));

        // Hue runs from 0 to 1, so 0.01 allows 3.6 degrees of drift from rounding to bytes. A
        // brightness under 0.25 means the strongest channel is at most 63 of 255.
        for (const auto face : { 19, 24 })
        {
            EXPECT_NEAR (own[face].getHue(), accent.getHue(), 0.01f) << face;
            EXPECT_LT (own[face].getBrightness(), 0.25f) << face;
        }

        for (const auto kept : { 0, 2, 15, 27, 34, 36, 45 })
            EXPECT_EQ (own[kept], palette[kept]) << kept;
    }
}

// The light branch, written in the scheme's own field numbers: each entry is field f, with its
// alpha byte replaced when a is not -1.
TEST (RdPagePalette, TheLightSkinTakesEveryEntryFromItsSchemeFields)
{
    const auto scheme = orvane::test::lightSkinScheme();
    // If the catalogue had no light skin, lightSkinScheme would return a default scheme, which is
    // dark. Stopping here avoids a long list of misleading mismatches from the table.
    ASSERT_TRUE (isRdPageLightScheme (scheme));
    const auto palette = makeRdPagePalette (scheme);

    // Fields 0..12 and 26..37 are the first colour set's; the second set (156.., 170..) stands
    // in when its own light flag is set.
    const auto secondSet = orvane::test::schemeField (scheme, 169) == 1;
    // Maps a first-set field number to the set in use. With the second set, 0..12 become 156..168
    // and 26..37 become 170..181; 169 between them is the flag itself. Other numbers, such as 19
    // or 242, belong to neither range and pass through unchanged.
    const auto field = [&] (int f) {
        if (secondSet && f <= 12)
            f += 156;
        else if (secondSet && f >= 26 && f <= 37)
            f += 170 - 26;

        return juce::Colour (orvane::test::schemeField (scheme, f));
    };

    struct Source
    {
        int entry, field, alpha;
    };

    // Numbers are written for the first set and go through the field lambda. For example { 2, 9,
    // 14 } says entry 2 is field 9 at alpha byte 14, read from field 165 when the second set is
    // active.
    const Source sources[] {
        { 0, 0, -1 },
        { 1, 1, -1 },
        { 3, 2, -1 },
        { 4, 1, -1 },
        { 10, 1, -1 },
        { 12, 8, -1 },
        { 2, 9, 14 },
        { 5, 9, 217 },
        { 9, 9, 140 },
        { 11, 9, 158 },
        { 13, 9, 178 },
        { 48, 9, 87 },
        { 6, 12, 56 },
        { 44, 12, 71 },
        { 14, 4, 41 },
        { 33, 8, 178 },
        { 7, 39, -1 },
        { 8, 40, -1 },
        { 15, 30, -1 },
        { 16, 31, -1 },
        { 17, 32, -1 },
        { 18, 35, -1 },
        { 19, 36, -1 },
        { 22, 31, -1 },
        { 42, 28, -1 },
        { 43, 29, -1 },
        { 47, 27, -1 },
        { 49, 37, -1 },
        { 26, 32, 138 },
        { 21, 3, 199 },
        { 27, 576, -1 },
        { 28, 242, -1 },
        { 29, 243, -1 },
        { 31, 30, -1 },
        { 32, 37, -1 },
        { 30, 243, 148 },
        { 34, 19, -1 },
        { 35, 21, -1 },
        { 37, 20, -1 },
        { 38, 22, -1 },
        { 39, 23, -1 },
        { 40, 25, -1 },
        { 41, 24, -1 },
        { 36, 21, 140 },
    };

    for (const auto& s : sources)
        EXPECT_EQ (palette[s.entry], s.alpha < 0 ? field (s.field) : alphaByte (field (s.field), s.alpha)) << "entry " << s.entry;

    // overlaidWith puts its argument on top, so the accent at 66/255 lies beneath field 2 at
    // 199/255. The result stays slightly translucent, about 0.84 opaque.
    EXPECT_EQ (palette[20], alphaByte (field (37), 66).overlaidWith (alphaByte (field (2), 199)));

    // The primary lane button (MUTATE) is a light face washed with the accent; its text and the
    // lit view buttons' are the accent, deepened until they read as text on their faces.
    EXPECT_EQ (palette[24], field (2).interpolatedWith (field (37), 0.16f));
    EXPECT_GT (palette[24].getPerceivedBrightness(), 0.6f);

    // Contrast has to be measured against the colour seen behind the text. For the lit view
    // buttons that is entry 19 laid over entry 10, with entry 10 made opaque first so that the
    // face has no transparency left.
    for (const auto& [text, face] : { std::pair { palette[25], palette[24] },
                                      { palette[23], palette[10].withAlpha (1.0f).overlaidWith (palette[19]) } })
    {
        // Deepening may lower the brightness but must keep the accent's hue; the contrast floor
        // then shows it went far enough.
        EXPECT_NEAR (text.getHue(), field (37).getHue(), 0.01f);
        EXPECT_LE (text.getBrightness(), field (37).getBrightness());
        EXPECT_GE (contrastRatioOver (text, face), textContrastRatio);
    }

    // 45 and 46: companion colour 0 brightened by 0.06 and darkened by 0.04, channels truncated.
    const auto body = field (26);
    const auto lifted = palette[45], lowered = palette[46];
    // Brightening shrinks each channel's distance to 255 by 1.06. A channel of 200 gives 255 - 55
    // / 1.06 = 203.11, stored as 203; darkening gives 200 / 1.04 = 192.3, stored as 192. Rounding
    // instead of truncating would be off by one for some colours.
    EXPECT_EQ (lifted.getRed(), (juce::uint8) (255 - (255 - body.getRed()) / 1.06f));
    EXPECT_EQ (lifted.getBlue(), (juce::uint8) (255 - (255 - body.getBlue()) / 1.06f));
    EXPECT_EQ (lowered.getGreen(), (juce::uint8) (body.getGreen() / 1.04f));
    EXPECT_EQ (lifted.getAlpha(), body.getAlpha());
}

TEST (RdPagePalette, EitherLightFlagChoosesTheLightBranchAndTheSecondSetWinsWhenItsFlagIsSet)
{
    // Sets the second flag alone, so the page's light test and isLightScheme disagree. The panel
    // background is given a different colour to show up if the first set were read by mistake.
    SkinColourScheme second;
    second.forge.styleMode = 1;
    second.forge.background = juce::Colour (0xff123456);
    second.forge.text = juce::Colour (0xff654321);
    second.panel.background = juce::Colour (0xffabcdef);
    ASSERT_FALSE (second.isLightScheme());
    ASSERT_TRUE (isRdPageLightScheme (second));

    auto palette = makeRdPagePalette (second);
    EXPECT_EQ (palette[0], juce::Colour (orvane::test::schemeField (second, 156)));
    // Entry 15 comes from field 30, which the second set holds at 30 + 144 = 174.
    EXPECT_EQ (palette[15], juce::Colour (orvane::test::schemeField (second, 174)));

    SkinColourScheme first;
    first.panel.lightMode = 1;
    first.panel.background = juce::Colour (0xffabcdef);
    palette = makeRdPagePalette (first);
    EXPECT_EQ (palette[0], juce::Colour (0xffabcdef));
}

TEST (RdPagePalette, FindSkinColourSchemeTakesTheNearestSkinLookAndFeelElseTheFirstCatalogueSkin)
{
    const auto firstSkin = resolveSkinColourScheme (getSkinCatalogue().front());
    const auto light = orvane::test::lightSkinScheme();
    const SkinDescriptor* lightSkin = nullptr;

    // Without a break this keeps the last light skin, while lightSkinScheme returns the first. The
    // comparison with light below relies on the two having equal schemes.
    for (const auto& skin : getSkinCatalogue())
        if (resolveSkinColourScheme (skin).isLightScheme())
            lightSkin = &skin;

    ASSERT_NE (lightSkin, nullptr);

    juce::Component alone;
    EXPECT_TRUE (findSkinColourScheme (alone) == firstSkin);

    CustomLookAndFeel skinned;
    skinned.applySkin (*lightSkin);
    juce::LookAndFeel_V4 plain;
    juce::Component editor, page, control;
    editor.setLookAndFeel (&skinned);
    page.setLookAndFeel (&plain); // a plain look-and-feel between them is passed over
    // Builds the chain control, page, editor. The search has to pass the plain look-and-feel on
    // the page to reach the skinned one on the editor.
    editor.addChildComponent (page);
    page.addChildComponent (control);
    EXPECT_TRUE (findSkinColourScheme (control) == light);
    EXPECT_EQ (makeRdPagePalette (findSkinColourScheme (control)).entries, makeRdPagePalette (light).entries);

    juce::Component plainParent, child;
    plainParent.setLookAndFeel (&plain);
    plainParent.addChildComponent (child);
    EXPECT_TRUE (findSkinColourScheme (child) == firstSkin);

    // JUCE asserts in debug builds when a look-and-feel is destroyed while a component still
    // refers to it, so the references are cleared first.
    editor.setLookAndFeel (nullptr);
    page.setLookAndFeel (nullptr);
    plainParent.setLookAndFeel (nullptr);
}

TEST (RdPagePalette, TheDigestChangesWithEveryReadFieldAndNotWithOthers)
{
    const SkinColourScheme base;
    EXPECT_EQ (skinSchemeDigest (base), skinSchemeDigest (SkinColourScheme {}));
    // Two separately built schemes must agree, so the digest has to depend on content and not on
    // the object.
    EXPECT_EQ (skinSchemeDigest (orvane::test::lightSkinScheme()), skinSchemeDigest (orvane::test::lightSkinScheme()));

    const std::pair<const char*, std::function<void (SkinColourScheme&)>> changes[] {
        { "light flag", [] (SkinColourScheme& s) { s.panel.lightMode = 1; } },
        { "second set's light flag", [] (SkinColourScheme& s) { s.forge.styleMode = 1; } },
        { "first set colour", [] (SkinColourScheme& s) { s.panel.background = juce::Colour (0xff000001); } },
        { "first set companion", [] (SkinColourScheme& s) { s.controls.controlAccent = juce::Colour (0xff000001); } },
        { "second set colour", [] (SkinColourScheme& s) { s.forge.shadowStrong = juce::Colour (0xff000001); } },
        { "visualiser palette", [] (SkinColourScheme& s) { s.visualizer.trace = juce::Colour (0xff000001); } },
        { "accent", [] (SkinColourScheme& s) { s.accents.secondary = juce::Colour (0xff000001); } },
        { "oscillator pair", [] (SkinColourScheme& s) { s.oscillatorPairs[3] = juce::Colour (0xff000001); } },
        { "fixed colour", [] (SkinColourScheme& s) { s.forge.comboText = juce::Colour (0xff000001); } },
        { "menu colour", [] (SkinColourScheme& s) { s.header.menuText = juce::Colour (0xff000001); } },
        { "status colour", [] (SkinColourScheme& s) { s.status.info = juce::Colour (0xff000001); } },
    };

    for (const auto& [name, change] : changes)
    {
        // Starts from a new copy each time, so a difference can come from this one change alone.
        // It also needs the field's default to differ from 0xff000001.
        auto changed = base;
        change (changed);
        EXPECT_NE (skinSchemeDigest (changed), skinSchemeDigest (base)) << name;
    }

    // Colours the page does not read leave the digest alone.
    auto unread = base;
    // A digest taken over the whole record would fail here.
    unread.eq[5] = juce::Colour (0xff000001);
    unread.keyboard.entries[2] = juce::Colour (0xff000001);
    EXPECT_EQ (skinSchemeDigest (unread), skinSchemeDigest (base));
}
