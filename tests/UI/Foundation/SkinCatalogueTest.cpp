/*
 * Checks how skins are found by name, settings key and theme id, and which records and palettes
 * come back. The lookups hand out pointers into one shared catalogue, so several checks compare
 * addresses, while palettes are built per call and compared by value. A table of names drives
 * findSkin, and the remaining tests fix the catalogue's order, its overlay record and the palette
 * colours.
 */
#include "UI/Foundation/SkinCatalogue.h"

#include <gtest/gtest.h>

namespace
{
struct LookupCase
{
    const char* name;
    const char* expectedId; // nullptr: nothing found
};

class FindSkin : public ::testing::TestWithParam<LookupCase> {};

TEST_P (FindSkin, ResolvesIdsKeysAndLegacyNamesButNeverDisplayNames)
{
    const auto& c = GetParam();
    const auto* skin = findSkin (c.name);

    // A miss is settled first, because the checks below read through the pointer.
    if (c.expectedId == nullptr)
    {
        EXPECT_EQ (skin, nullptr);
        return;
    }

    ASSERT_NE (skin, nullptr) << c.name;
    EXPECT_EQ (skin->id, c.expectedId);
}

// Outer blanks and letter case are ignored, so "  ORVANE.Classic \t" gives orvane.classic. A match
// must cover the whole name: "orvane.black.extra" finds nothing.
INSTANTIATE_TEST_SUITE_P (Names, FindSkin,
    ::testing::Values (
        LookupCase { "orvane.black", "orvane.black" },
        LookupCase { "  ORVANE.Classic \t", "orvane.classic" },
        LookupCase { "orvane.skin.2", "black.gold" },
        LookupCase { " Orvane.Skin.Albino ", "orvane.albino" },
        LookupCase { "orvane.skin.6", "orvane.cobalt" },
        LookupCase { "2", "black.gold" },
        LookupCase { "0", "orvane.black" },
        LookupCase { "1", "orvane.classic" },
        LookupCase { "3", nullptr },
        LookupCase { "OrvaneBlack", "orvane.black" },
        LookupCase { "Orvane Classic", "orvane.classic" },
        LookupCase { "BlackAndGold", "black.gold" },
        LookupCase { "black & gold", "black.gold" },
        LookupCase { "etched.shield", "etched.shield" },
        LookupCase { "orvane.skin.etched_shield", "etched.shield" },
        LookupCase { "Micro-Etched", nullptr },
        LookupCase { "Orvane Arctic Ion", nullptr },
        LookupCase { "", nullptr },
        LookupCase { "   ", nullptr },
        LookupCase { "orvane.black.extra", nullptr }));

TEST (SkinCatalogue, RecordsStayPutAndTheOverlayIsNeverAThemeSkin)
{
    const auto& catalogue = getSkinCatalogue();
    ASSERT_EQ (catalogue.size(), 9u);
    // Callers may keep a pointer to a record, so a second call must return the same storage, not a
    // rebuilt copy.
    EXPECT_EQ (&getSkinCatalogue().front(), &catalogue.front());
    EXPECT_EQ (&getDefaultSkin(), &catalogue.front());
    // The theme menu has orvane.pro at index 5; here it is at 6, because the unlisted overlay
    // comes before it.
    EXPECT_EQ (findSkin ("orvane.pro"), &catalogue[6]);

    ASSERT_NE (findSkinByThemeId (ThemeID::OrvaneBlack), nullptr);
    EXPECT_EQ (findSkinByThemeId (ThemeID::OrvaneBlack)->id, "orvane.black");
    // The name "2" finds black.gold, yet ThemeID value 2 belongs to no record: the two numberings
    // must not be mixed.
    EXPECT_EQ (findSkinByThemeId (static_cast<ThemeID> (2)), nullptr);
    EXPECT_EQ (findSkinByThemeId (ThemeID::Albino)->id, "orvane.albino");

    const auto* overlay = findSkin ("etched.shield");
    ASSERT_NE (overlay, nullptr);
    EXPECT_TRUE (overlay->overlay);
    EXPECT_FALSE (overlay->listedInThemeMenus);
    EXPECT_EQ (overlay->palette, makeSkinPalette (ThemeID::OrvaneBlack));

    // A settings key lookup refuses a plain id, though it still ignores blanks and case, as the
    // next line shows.
    EXPECT_EQ (findSkinBySettingsKey ("orvane.black"), nullptr);
    EXPECT_EQ (findSkinBySettingsKey (" ORVANE.SKIN.4"), findSkin ("orvane.nocturne_amethyst"));
}

TEST (SkinCatalogue, ThemeMenusListTheEightFullSkinsInCatalogueOrder)
{
    const auto skins = getThemeMenuSkins();
    const char* expected[] = { "orvane.black", "orvane.classic", "black.gold", "orvane.arctic_ion",
                               "orvane.nocturne_amethyst", "orvane.pro", "orvane.cobalt", "orvane.albino" };

    // Stops the test on a wrong count, since the loop would otherwise index past the eight
    // expected ids.
    ASSERT_EQ (skins.size(), 8u);

    for (size_t i = 0; i < skins.size(); ++i)
        EXPECT_EQ (skins[i].id, expected[i]);

    EXPECT_EQ (skins[2].displayName, "Black & Gold");
}

TEST (SkinPalette, ThemesWithoutAPaletteOfTheirOwnGetTheBlackOne)
{
    const auto black = makeSkinPalette (ThemeID::OrvaneBlack);

    for (int theme : { 2, 9, 42, -1 })
        EXPECT_EQ (makeSkinPalette (static_cast<ThemeID> (theme)), black) << theme;

    // Without this, a function that returned the black palette for every theme would pass the loop
    // above.
    EXPECT_NE (makeSkinPalette (ThemeID::OrvaneClassic), black);
    EXPECT_EQ (black.accent, juce::Colour (0xFFD86A00));
    EXPECT_EQ (makeSkinPalette (ThemeID::Albino).text, juce::Colour (0xFF2A1A1A));
    EXPECT_EQ (makeSkinPalette (ThemeID::Cobalt).thumb, juce::Colour (0xFF55D2FF));
    // Reading the last slot by index also notices an entry appended to the palette, which would
    // move this colour.
    EXPECT_EQ (black[SkinPalette::numColours - 1], juce::Colour (0xFFF060B0));
}

// The older palettes' derived entries follow from their base colours with JUCE's operations.
TEST (SkinPalette, DerivedEntriesOfTheOlderPalettesFollowTheirBaseColours)
{
    const auto black = makeSkinPalette (ThemeID::OrvaneBlack);
    EXPECT_EQ (black.surface, black.background.brighter (0.06f));
    EXPECT_EQ (black.field, black.background.brighter (0.1f));
    EXPECT_EQ (black.textMuted, juce::Colours::white.withAlpha (0.7f));
    EXPECT_EQ (black.veil, juce::Colours::white.withAlpha (0.15f));
    EXPECT_EQ (black.outline, black.accent.withAlpha (0.5f));
    EXPECT_EQ (black.text, black.accentBright) << "the accent itself would not read as text on the fields";

    const auto classic = makeSkinPalette (ThemeID::OrvaneClassic);
    EXPECT_EQ (classic.surface, classic.background.brighter (0.08f));
    EXPECT_EQ (classic.glow, classic.accent.withAlpha (0.4f));

    const auto gold = makeSkinPalette (ThemeID::BlackGold);
    EXPECT_EQ (gold.surface, gold.background.brighter (0.05f));
    // Both alphas are forced to full so that only red, green and blue are compared; the next line
    // checks the alpha, where 0.6 is stored as the byte 153.
    EXPECT_EQ (gold.veil.withAlpha (1.0f), gold.textDim.withAlpha (1.0f));
    EXPECT_EQ (gold.textDim.getAlpha(), juce::Colours::white.withAlpha (0.6f).getAlpha());
}
} // namespace
