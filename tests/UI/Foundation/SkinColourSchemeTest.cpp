/*
 * Pins the colour schemes resolved from the catalogue's skins, by exact colours for chosen entries
 * and by relations between skins, palettes and the defaults. Most tests get a scheme by id through
 * schemeOf, or resolve the catalogue's records in a loop, and compare it with a
 * default-constructed SkinColourScheme as the baseline. The tests share no mutable state, so they
 * can run in any order. A change to a default, a palette rule or a skin's own values can therefore
 * show up in several tests at once.
 */
#include "UI/Foundation/SkinColourScheme.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Entry = std::function<juce::Colour (const SkinColourScheme&)>;

SkinColourScheme schemeOf (const char* id)
{
    const auto* skin = findSkin (id);
    // EXPECT is used because GoogleTest's ASSERT macros return without a value and so do not
    // compile in a function that returns a scheme.
    EXPECT_NE (skin, nullptr) << id;
    // An unknown id has already been recorded as a failure; the default scheme lets the calling
    // test run on without reading through a null pointer.
    return skin != nullptr ? resolveSkinColourScheme (*skin) : SkinColourScheme {};
}

// The cases are filled by position, and ENTRY supplies entryName and entry together, so these two
// fields must stay next to each other and in this order.
struct NamedEntryCase
{
    const char* skinId;
    const char* entryName;
    Entry entry;
    // Alpha comes first: 0x80E0B853 is the colour E0B853 at alpha 0x80, about half.
    juce::uint32 expected;
};

// GoogleTest finds this overload through the parameter's namespace, so it must stay beside
// NamedEntryCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo (const NamedEntryCase& c, std::ostream* os) { *os << c.skinId << " " << c.entryName; }

class SkinSchemeEntry : public ::testing::TestWithParam<NamedEntryCase> {};

TEST_P (SkinSchemeEntry, MatchesTheSkinsDesign)
{
    const auto& c = GetParam();
    // The raw ARGB value is compared, so a wrong alpha fails as well as a wrong colour. The
    // message resolves the scheme again, but only when the check has failed.
    EXPECT_EQ (c.entry (schemeOf (c.skinId)).getARGB(), c.expected)
        << c.skinId << " " << c.entryName << ": got " << c.entry (schemeOf (c.skinId)).toDisplayString (true);
}

// Expands to two initialisers separated by a comma: ENTRY (panel.border) gives the text
// "panel.border" and a lambda returning s.panel.border. The name in a failure message thus cannot
// drift from the entry read, and a path that does not exist fails to compile.
#define ENTRY(path) #path, [] (const SkinColourScheme& s) { return s.path; }

// Palette-derived skins (their values follow from the palette by the shared rules) and the newer
// skins' own values, as the skin designs give them.
INSTANTIATE_TEST_SUITE_P (Designs, SkinSchemeEntry,
                          ::testing::Values (
                              NamedEntryCase { "orvane.black", ENTRY (panel.surfaceRaised), 0xFF27292E },
                              NamedEntryCase { "orvane.classic", ENTRY (panel.surfaceRaised), 0xFF292B40 },
                              NamedEntryCase { "black.gold", ENTRY (panel.surfaceRaised), 0xFF1E1E1E },
                              NamedEntryCase { "orvane.black", ENTRY (panel.surfaceSunken), 0xFF101117 },
                              NamedEntryCase { "orvane.classic", ENTRY (panel.surfaceSunken), 0xFF0E1025 },
                              NamedEntryCase { "black.gold", ENTRY (panel.surfaceSunken), 0xFF080808 },
                              NamedEntryCase { "black.gold", ENTRY (panel.accentHalo), 0x80E0B853 },
                              NamedEntryCase { "orvane.black", ENTRY (header.tabTextOn), 0xF2F5F7FA },
                              NamedEntryCase { "black.gold", ENTRY (header.tabBase), 0xFF2A2A2A },
                              NamedEntryCase { "orvane.classic", ENTRY (header.menuAccentSoft), 0xD9FF8C00 },
                              NamedEntryCase { "orvane.black", ENTRY (controls.fieldBackground), 0xFF27292E },
                              NamedEntryCase { "orvane.classic", ENTRY (controls.controlTextDim), 0xA6FFFFFF },
                              NamedEntryCase { "black.gold", ENTRY (controls.fieldOutline), 0x59E0B853 },
                              NamedEntryCase { "orvane.classic", ENTRY (controls.trackFill), 0x38FF8C00 },
                              NamedEntryCase { "orvane.black", ENTRY (visualizer.secondaryHot), 0xFF59B8E8 },
                              NamedEntryCase { "orvane.black", ENTRY (chrome.palette.traceLine), 0xFFD16D14 },
                              NamedEntryCase { "orvane.black", ENTRY (chrome.tail[18]), 0xFF010204 },
                              NamedEntryCase { "orvane.black", ENTRY (chrome.tail[42]), 0xFFD16D14 },
                              NamedEntryCase { "orvane.black", ENTRY (masterDetail[18]), 0xCCA0A8B0 },
                              NamedEntryCase { "etched.shield", ENTRY (masterDetail[18]), 0xCCA0A8B0 },
                              NamedEntryCase { "orvane.classic", ENTRY (masterDetail[18]), 0xCCFFFFFF },
                              NamedEntryCase { "black.gold", ENTRY (masterDetail[18]), 0xCCE0B853 },
                              NamedEntryCase { "orvane.arctic_ion", ENTRY (masterDetail[18]), 0xCCEAF2F6 },
                              NamedEntryCase { "orvane.arctic_ion", ENTRY (masterDetail[0]), 0xFF1E2A36 },
                              NamedEntryCase { "orvane.cobalt", ENTRY (masterDetail[2]), 0xFF325A7D },
                              NamedEntryCase { "orvane.pro", ENTRY (masterDetail[6]), 0x33B87333 },
                              NamedEntryCase { "orvane.arctic_ion", ENTRY (panel.surfaceRaised), 0xFF1E2A36 },
                              NamedEntryCase { "orvane.cobalt", ENTRY (panel.border), 0x14FFFFFF },
                              NamedEntryCase { "orvane.pro", ENTRY (header.menuAccent), 0xFF3EE0A8 },
                              NamedEntryCase { "orvane.cobalt", ENTRY (header.menuHighlightedText), 0xFFFFF2E3 },
                              NamedEntryCase { "orvane.nocturne_amethyst", ENTRY (header.menuBackground), 0xFF241B33 },
                              NamedEntryCase { "orvane.cobalt", ENTRY (controls.controlTextDim), 0xFFB7C5D1 },
                              NamedEntryCase { "orvane.pro", ENTRY (controls.controlShadow), 0x66000000 },
                              NamedEntryCase { "orvane.nocturne_amethyst", ENTRY (visualizer.secondaryHot), 0xFFF2D08A },
                              NamedEntryCase { "orvane.cobalt", ENTRY (visualizer.background), 0xFF0F1A27 },
                              NamedEntryCase { "orvane.arctic_ion", ENTRY (visualizerAlt.palette.label), 0xE0EAF2F6 },
                              NamedEntryCase { "orvane.cobalt", ENTRY (accents.secondaryGlow), 0x3C8C4A1E },
                              NamedEntryCase { "orvane.nocturne_amethyst", ENTRY (fxRack.active), 0xFFE6B45C },
                              NamedEntryCase { "orvane.pro", ENTRY (fxRack.brand), 0xFFD86A00 },
                              NamedEntryCase { "orvane.pro", ENTRY (help.hotspotHighlight), 0xFF8CF4D1 },
                              NamedEntryCase { "orvane.cobalt", ENTRY (keyboard.entries[13]), 0xAA55D2FF },
                              NamedEntryCase { "orvane.nocturne_amethyst", ENTRY (master[6]), 0x8CE6B45C },
                              NamedEntryCase { "orvane.pro", ENTRY (master[15]), 0xFA121416 },
                              NamedEntryCase { "orvane.cobalt", ENTRY (oscillatorPairs[7]), 0xFF325A7D },
                              NamedEntryCase { "orvane.pro", ENTRY (status.good), 0xFF45D097 },
                              NamedEntryCase { "orvane.pro", ENTRY (status.focus), 0xD9B87333 },
                              NamedEntryCase { "orvane.arctic_ion", ENTRY (status.good), 0xFF45D483 },
                              NamedEntryCase { "orvane.cobalt", ENTRY (surfaceStyles[2].fill), 0xFF0B1320 },
                              NamedEntryCase { "orvane.cobalt", ENTRY (surfaceStyles[0].shade), 0x68000000 },
                              NamedEntryCase { "orvane.albino", ENTRY (panel.textPrimary), 0xFF1A1216 },
                              NamedEntryCase { "orvane.albino", ENTRY (header.menuHighlight), 0x24C8102E },
                              NamedEntryCase { "orvane.albino", ENTRY (controls.fieldBackground), 0xFFFCF8F4 },
                              NamedEntryCase { "orvane.albino", ENTRY (visualizerAlt.palette.secondaryHot), 0xFF8A0A20 },
                              NamedEntryCase { "orvane.albino", ENTRY (visualizerAlt.steel), 0xFFE8ECF1 },
                              NamedEntryCase { "orvane.albino", ENTRY (dropdown.body), 0xFFE3DDD4 },
                              NamedEntryCase { "orvane.albino", ENTRY (keyboard.entries[11]), 0x99C8102E },
                              NamedEntryCase { "orvane.albino", ENTRY (master[6]), 0xFF18B884 },
                              NamedEntryCase { "orvane.albino", ENTRY (oscillatorPairs[0]), 0xFFC66A48 },
                              NamedEntryCase { "orvane.albino", ENTRY (status.warning), 0xFF8B5D0D },
                              NamedEntryCase { "orvane.albino", ENTRY (surfaceStyles[3].shade), 0x2E1A1216 }));

#undef ENTRY

TEST (SkinColourScheme, OverlayResolvesToTheBlackSchemeAndOnlyExactIdsGetTheirOwnFiller)
{
    // The overlay is not a full skin, yet resolving it must still give a complete scheme, equal to
    // the black skin's in every compared member.
    EXPECT_EQ (schemeOf ("etched.shield"), schemeOf ("orvane.black"));
    EXPECT_EQ (makeDefaultSkinColourScheme(), schemeOf ("orvane.black"));

    // The record is copied, so changing the id below leaves the shared catalogue as it was.
    auto lookalike = *findSkin ("orvane.pro");
    // Only the letter case changes and the palette stays the same. findSkin would ignore that
    // difference, but the resolver compares ids exactly, so the copy gets the palette rules
    // instead of the skin's own values.
    lookalike.id = "Orvane.Pro";
    const auto byRules = resolveSkinColourScheme (lookalike);
    EXPECT_NE (byRules, schemeOf ("orvane.pro"));
    EXPECT_EQ (byRules.header.tabTextOn, juce::Colour (0xF2F5F7FA));   // the palette rules' fixed value
    // Shows that the rules read the palette of the record passed in, not that of some catalogue
    // entry looked up by id.
    EXPECT_EQ (byRules.controls.controlBody, lookalike.palette.control);
}

// Two similar names differ here: makeDefaultSkinColourScheme returns the black skin's scheme, as
// the test above checks, while fillDefaultColourScheme writes the baseline values. Swapping one
// for the other would change the colours listed below.
TEST (SkinColourScheme, DefaultSchemeIsNotTheBlackSkinsScheme)
{
    SkinColourScheme defaults;
    fillDefaultColourScheme (defaults);
    const auto black = schemeOf ("orvane.black");

    // This is the black palette's accent, D86A00, at alpha 0xE6, whereas the resolved black skin
    // has the palette rules' near-white F5F7FA on the next line.
    EXPECT_EQ (defaults.header.tabTextOn, juce::Colour (0xE6D86A00));
    EXPECT_EQ (black.header.tabTextOn, juce::Colour (0xF2F5F7FA));
    EXPECT_EQ (defaults.visualizer.secondaryHot, juce::Colour (0xFFFF00FF));
    EXPECT_EQ (black.visualizer.secondaryHot, juce::Colour (0xFF59B8E8));
    EXPECT_EQ (defaults.controls.fieldBackground, juce::Colour (0xFF1A1C22));
    EXPECT_EQ (black.controls.fieldBackground, juce::Colour (0xFF27292E));
    EXPECT_EQ (defaults.master[17], juce::Colour (0x80090A0D));
    // The menu defaults can be reached in two ways, through a default scheme and through a bare
    // MenuColours. They must agree, so a change to one needs the same change in the other.
    EXPECT_EQ (defaults.getMenuColours(), MenuColours {});
}

TEST (SkinColourScheme, OnlyTheLightSkinIsLightAndTheDarkSkinsShareTheConsole)
{
    const auto defaults = SkinColourScheme {};

    // Runs over the whole catalogue, the overlay included, so a newly added skin is held to these
    // rules too. A second light skin would need the id test below extended.
    for (const auto& skin : getSkinCatalogue())
    {
        SCOPED_TRACE (skin.id);
        const auto scheme = resolveSkinColourScheme (skin);
        // An int, because most of the mode fields are compared as numbers; the two bool results
        // are compared with light == 1 instead.
        const int light = skin.id == "orvane.albino" ? 1 : 0;

        EXPECT_EQ (scheme.panel.lightMode, light);
        EXPECT_EQ (scheme.forge.styleMode, light);
        // The modulation block carries a panel of its own with its own flag, so setting only
        // scheme.panel.lightMode is not enough.
        EXPECT_EQ (scheme.modulation.panel.lightMode, light);
        EXPECT_EQ (scheme.visualizerAlt.palette.mode, light);
        EXPECT_EQ (scheme.keyboard.lightMode, light == 1);
        EXPECT_EQ (scheme.isLightScheme(), light == 1);
        // The main visualizer stays in mode 0 even on the light skin; only the alternative one
        // above switches. Code that needs to know whether a scheme is light should therefore not
        // read this field.
        EXPECT_EQ (scheme.visualizer.mode, 0);

        // The dark skins share the console; the light skin has its light form, the filter
        // page's and source strips' grounds an off-white.
        if (light == 0)
            EXPECT_EQ (scheme.console, defaults.console);
        else
            EXPECT_GT (scheme.console[0].getPerceivedBrightness(), 0.85f);
    }
}

TEST (SkinColourScheme, NewerDarkSkinsKeepTheSharedBlocksAtTheirDefaults)
{
    const auto defaults = SkinColourScheme {};

    for (const char* id : { "orvane.arctic_ion", "orvane.nocturne_amethyst", "orvane.pro", "orvane.cobalt" })
    {
        SCOPED_TRACE (id);
        const auto scheme = schemeOf (id);

        EXPECT_EQ (scheme.eq, defaults.eq);
        EXPECT_EQ (scheme.xyPad, defaults.xyPad);
        EXPECT_EQ (scheme.dropdown, defaults.dropdown);
        EXPECT_EQ (scheme.chrome, defaults.chrome);
        // These four skins keep the cyan that the palette-derived skins must not show, as the last
        // loop of this test checks.
        EXPECT_EQ (scheme.keyboard.entries[11], juce::Colour (0xFF00E0FF));
        // Unlike the blocks above, this entry departs from the baseline: the default is D86A00,
        // checked after the loop, so the blue has to be set for these skins.
        EXPECT_EQ (scheme.oscillatorPairs[0], juce::Colour (0xFF1CA3F7));
        // In these skins the alternative visualizer repeats the main one, so a colour changed in
        // one must be changed in the other. The light skin differs, since its two palettes have
        // different modes.
        EXPECT_EQ (scheme.visualizerAlt.palette, scheme.visualizer);
        EXPECT_EQ (scheme.fxRack.brandGlow, juce::Colour (0x40D86A00));
    }

    EXPECT_EQ (defaults.oscillatorPairs[0], juce::Colour (0xFFD86A00));
    EXPECT_EQ (schemeOf ("orvane.black").oscillatorPairs[0], juce::Colour (0xFF1CA3F7));

    // The palette-derived skins' keyboards follow their palettes: light white keys beside dark
    // black keys, glows and markers in the skin's accent, none in the default's cyan.
    for (const char* id : { "orvane.black", "orvane.classic", "black.gold" })
    {
        SCOPED_TRACE (id);
        // Binding a reference to a member of the temporary scheme keeps the whole scheme alive to
        // the end of the loop body. This holds only for direct member access; going through a
        // function that returns a reference would leave it dangling.
        const auto& keys = schemeOf (id).keyboard.entries;
        // The accent is made opaque because the key entries compared with it below are opaque.
        const auto accent = findSkin (id)->palette.accent.withAlpha (1.0f);
        EXPECT_GT (keys[3].getPerceivedBrightness(), 0.85f);
        EXPECT_LT (keys[4].getPerceivedBrightness(), 0.1f);

        for (const auto index : { 5, 12, 13 })
            EXPECT_EQ (keys[(size_t) index], accent) << index;

        // Alpha is stripped before comparing, so a translucent form of the cyan, such as
        // 0x9900E0FF, is caught as well.
        for (const auto& c : keys)
            EXPECT_NE (c.withAlpha (1.0f), juce::Colour (0xFF00E0FF));
    }
}

// The palette rules place master entries 10..28 from the palette in every dark skin.
TEST (SkinColourScheme, MasterTailFollowsEachDarkSkinsPalette)
{
    for (const auto& skin : getSkinCatalogue())
    {
        // The light skin is left out, as its master entries do not follow these rules: its entry
        // 6, for one, is a green of its own. The overlay stays in and is checked against its own
        // palette, which equals the black one.
        if (skin.id == "orvane.albino")
            continue;

        SCOPED_TRACE (skin.id);
        const auto scheme = resolveSkinColourScheme (skin);
        const auto& p = skin.palette;

        // The cast selects JUCE's byte overload of withAlpha; a plain int would be ambiguous
        // between the byte and the float one. For orvane.pro the result is 0xFA121416, the value
        // also listed in the table of designs, so its palette's background is 121416.
        EXPECT_EQ (scheme.master[15], p.background.withAlpha ((juce::uint8) 0xFA));
        EXPECT_EQ (scheme.master[19], p.surface);
        EXPECT_EQ (scheme.master[28], p.text.withAlpha ((juce::uint8) 0x99));
        // JUCE's darker (0.8f) divides red, green and blue by 1.8, so a channel of 90 drops to
        // about 50, while the alpha stays.
        EXPECT_EQ (scheme.master[23], p.background.darker (0.8f));
    }
}

TEST (SkinColourScheme, TheLightSkinRecoloursEveryMemberButTheConsole)
{
    const auto defaults = SkinColourScheme {};
    const auto light = schemeOf ("orvane.albino");

    // Comparing whole blocks passes as soon as one entry differs, so these lines show that a block
    // was touched, not that all of it was recoloured. A member newly added to the scheme needs a
    // line of its own. The console has none because its light form is checked by brightness in an
    // earlier test.
    EXPECT_NE (light.panel, defaults.panel);
    EXPECT_NE (light.header, defaults.header);
    EXPECT_NE (light.controls, defaults.controls);
    EXPECT_NE (light.visualizer, defaults.visualizer);
    EXPECT_NE (light.visualizerAlt, defaults.visualizerAlt);
    EXPECT_NE (light.accents, defaults.accents);
    EXPECT_NE (light.oscillatorPairs, defaults.oscillatorPairs);
    EXPECT_NE (light.forge, defaults.forge);
    EXPECT_NE (light.modulation, defaults.modulation);
    EXPECT_NE (light.master, defaults.master);
    EXPECT_NE (light.fxRack, defaults.fxRack);
    EXPECT_NE (light.keyboard, defaults.keyboard);
    EXPECT_NE (light.xyPad, defaults.xyPad);
    EXPECT_NE (light.dropdown, defaults.dropdown);
    EXPECT_NE (light.chrome, defaults.chrome);
    EXPECT_NE (light.surfaceStyles, defaults.surfaceStyles);
    EXPECT_NE (light.help, defaults.help);
    EXPECT_NE (light.status, defaults.status);
    EXPECT_NE (light.masterDetail, defaults.masterDetail);

    // Every entry of the wholesale-recoloured EQ block changes, and no white line survives on
    // the light ground.
    for (size_t i = 0; i < light.eq.size(); ++i)
    {
        EXPECT_NE (light.eq[i], defaults.eq[i]) << i;
        // A line counts as white when all three channels exceed 240, whatever its alpha. FCF9F5
        // would be refused, while a strong yellow with little blue would pass.
        EXPECT_FALSE (light.eq[i].getRed() > 0xF0 && light.eq[i].getGreen() > 0xF0 && light.eq[i].getBlue() > 0xF0) << i;
    }

    // The amounts are plain floats inside blocks that already differ by their colours, so the
    // inequalities above would not notice a wrong amount.
    EXPECT_FLOAT_EQ (light.xyPad.amount1, 1.35f);
    EXPECT_FLOAT_EQ (light.chrome.tailAmount, 0.45f);
}

TEST (ChromeColours, BlockEntriesFollowThePaintersNumbering)
{
    // The scheme is kept in a named variable because chrome refers into it and is used to the end
    // of the test.
    const auto scheme = schemeOf ("orvane.black");
    const auto& chrome = scheme.chrome;

    // The numbering starts at 1, not 0: entries 1 and 20 come from the palette, and the tail
    // follows from 21. An index into the tail is therefore the entry less 21, as in 75 - 21 = 54.
    EXPECT_EQ (chrome.getBlockEntry (1), chrome.palette.background);
    EXPECT_EQ (chrome.getBlockEntry (20), chrome.palette.label);
    EXPECT_EQ (chrome.getBlockEntry (21), juce::Colour (0xFF010204)); // dark section fill, bottom
    EXPECT_EQ (chrome.getBlockEntry (25), juce::Colour (0xFF131B26)); // dark section fill, top
    EXPECT_EQ (chrome.getBlockEntry (75), chrome.tail[54]);
    // One past the last entry gives JUCE's default colour, transparent black, instead of a read
    // beyond the tail. A painter with a wrong number would draw nothing visible.
    EXPECT_EQ (chrome.getBlockEntry (76), juce::Colour());
    EXPECT_EQ (schemeOf ("orvane.albino").chrome.getBlockEntry (45), juce::Colour (0xFFFCF9F5));
}
} // namespace
