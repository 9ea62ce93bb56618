/*
 * Paints single menu items, separators and section headers into off-screen images and probes their
 * pixels against the colours of the skin in use. drawItem lays the background and then the item,
 * and textColourOf recovers the text colour from the result, so the painting tests need no window.
 * Other tests apply skins and compare the resulting colours, palette and font, and follow the
 * default look-and-feel as scopes open and close. Where allocations matter, a guard is set just
 * before the measured calls and disarmed before anything is asserted.
 */
#include "UI/Foundation/CanonicalMenuLookAndFeel.h"
#include "UI/Foundation/CustomLookAndFeel.h"

#include "Support/AudioThreadGuard.h"
#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;
using C = juce::Colour;

constexpr int itemWidth = 200, itemHeight = 24;

// Kept an aggregate so tests can give states by position: { true } is a highlighted item, { false,
// true } a ticked one, and a fourth value passes the item's own colour.
struct ItemState
{
    bool highlighted = false, ticked = false, separator = false;
    // Null means the item has no colour of its own. Only the address is held, so the colour has to
    // live until drawItem returns.
    const C* textColour = nullptr;
};

// The background goes down first because the probes compare the item with the menu's fill. The
// item is drawn active, with no submenu, shortcut or icon, so two images differ only through the
// state, the width or the look-and-feel passed in.
template <typename LookAndFeel>
juce::Image drawItem (LookAndFeel& lookAndFeel, ItemState state, int width = itemWidth)
{
    auto image = makeCanvas (width, itemHeight);
    juce::Graphics g (image);
    lookAndFeel.drawPopupMenuBackground (g, width, itemHeight);
    lookAndFeel.drawPopupMenuItem (g, { 0, 0, width, itemHeight }, state.separator, true, state.highlighted, state.ticked,
                                   false, "Legacy", {}, nullptr, state.textColour);
    return image;
}

/** The colour of the item's text: the text pixel farthest from the fill behind it. */
C textColourOf (const juce::Image& image, C fill)
{
    // Anti-aliasing blends glyph edges into the fill, so the pixel farthest from the fill is the
    // closest to the real text colour. The area starts at x = 12 to leave out the strip probed at
    // x = 1 and the tick bar probed at x = 3, which would otherwise win.
    return mostDifferentPixel (image, { 12, 4, 60, 16 }, fill);
}

TEST (CanonicalMenuLookAndFeel, StartsWithTheFirstSkinsMenuColoursAndFollowsAppliedSkins)
{
    CanonicalMenuLookAndFeel menu;
    const auto black = resolveSkinColourScheme (getDefaultSkin());

    // No skin has been applied yet, so these values come from construction alone and must already
    // match the default skin.
    EXPECT_EQ (menu.getMenuColours(), black.getMenuColours());
    EXPECT_EQ (menu.getSkinPalette(), makeSkinPalette (ThemeID::OrvaneBlack));
    EXPECT_EQ (menu.findColour (juce::PopupMenu::highlightedBackgroundColourId), C (0xFF145077));
    EXPECT_EQ (menu.getPopupMenuFont().getTypefaceName(), "Rajdhani");
    EXPECT_FLOAT_EQ (menu.getPopupMenuFont().getHeight(), 16.0f);

    const auto& pro = *findSkin ("orvane.pro");
    const auto proScheme = resolveSkinColourScheme (pro);
    // One call has to update three things that are read separately: the menu colours, the JUCE
    // colour ids and the palette. The expectations below check at least one value from each.
    applySkinToMenuLookAndFeel (menu, proScheme, pro.palette);

    EXPECT_EQ (menu.getMenuColours().menuAccent, C (0xFF3EE0A8));
    EXPECT_EQ (menu.findColour (juce::PopupMenu::backgroundColourId), C (0xFF1B1D20));
    EXPECT_EQ (menu.findColour (juce::PopupMenu::textColourId), C (0xFFE8E5DF));
    EXPECT_EQ (menu.getSkinPalette().accent, C (0xFFB87333));
    EXPECT_EQ (makeDefaultMenuColours().menuHighlight, C (0xFFD86A00).withAlpha (0.18f));
}

TEST (MenuPainting, HighlightedItemsShowTheBarAndTheHighlightedTextColour)
{
    CustomLookAndFeel lookAndFeel;
    const auto& header = lookAndFeel.getColourScheme().header;

    const auto plain = drawItem (lookAndFeel, {});
    // x = 6 lies between the tick bar and the text, and y = 12 is the middle of the 24 px row, so
    // this pixel shows the bare fill.
    EXPECT_EQ (plain.getPixelAt (6, 12), header.menuBackground);
    // Thin strokes may never reach the pure text colour, hence a distance below 24 instead of
    // equality.
    EXPECT_LT (colourDistance (textColourOf (plain, header.menuBackground), header.menuText), 24);

    const auto highlighted = drawItem (lookAndFeel, { true });
    EXPECT_EQ (highlighted.getPixelAt (6, 12), header.menuHighlight);
    // A second probe near the right end shows that the highlight spans the row and does not stop
    // behind the text.
    EXPECT_EQ (highlighted.getPixelAt (190, 12), header.menuHighlight);
    EXPECT_LT (colourDistance (textColourOf (highlighted, header.menuHighlight), header.menuHighlightedText), 24);

    // The strip and outline frame every item row.
    EXPECT_EQ (plain.getPixelAt (1, 12), lookAndFeel.getSkinPalette().accent);
}

TEST (MenuPainting, TickedItemsAddTheAccentBarAndKeepTheHighlight)
{
    CustomLookAndFeel lookAndFeel;
    const auto& header = lookAndFeel.getColourScheme().header;
    const auto accent = lookAndFeel.getSkinPalette().accent;

    const auto ticked = drawItem (lookAndFeel, { false, true });
    EXPECT_EQ (ticked.getPixelAt (3, 12), accent);
    EXPECT_LT (colourDistance (textColourOf (ticked, header.menuBackground), accent), 24);

    const auto both = drawItem (lookAndFeel, { true, true });
    EXPECT_EQ (both.getPixelAt (3, 12), accent);
    EXPECT_EQ (both.getPixelAt (8, 12), header.menuHighlight);
    // When both states hold, the highlight decides the text colour and the tick keeps only its
    // bar; ticked alone, the text takes the accent.
    EXPECT_LT (colourDistance (textColourOf (both, header.menuHighlight), header.menuHighlightedText), 24);
}

TEST (MenuPainting, SeparatorsInNarrowAreasDrawNothing)
{
    CustomLookAndFeel lookAndFeel;
    const auto background = lookAndFeel.getColourScheme().header.menuBackground;

    // The separator's area covers rows 4 and 5 of a canvas ten rows high, which leaves rows on
    // both sides to reveal a line that is too thick or misplaced.
    auto drawSeparator = [&] (int width) {
        auto image = makeCanvas (width, 10, background);
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuItem (g, { 0, 4, width, 2 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        return image;
    };

    // The line is inset at both ends, as the wide case shows at x = 2 and x = 197. At a width of 8
    // nothing may remain, not even a stray pixel.
    EXPECT_EQ (countDifferentPixels (drawSeparator (8), { 0, 0, 8, 10 }, background, 0), 0);

    const auto wide = drawSeparator (200);
    EXPECT_NE (wide.getPixelAt (100, 4), background);
    EXPECT_EQ (wide.getPixelAt (2, 4), background);
    EXPECT_EQ (wide.getPixelAt (197, 4), background);
    EXPECT_EQ (countDifferentPixels (wide, { 0, 5, 200, 5 }, background, 0), 0) << "one pixel high";
}

TEST (MenuPainting, SectionHeadersAreDrawnInUpperCase)
{
    CustomLookAndFeel lookAndFeel;

    auto drawHeader = [&] (const juce::String& name) {
        auto image = makeCanvas (itemWidth, 20, juce::Colours::black);
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuSectionHeader (g, { 0, 0, itemWidth, 20 }, name);
        return image;
    };

    const auto mixed = drawHeader ("Readouts");
    const auto upper = drawHeader ("READOUTS");
    EXPECT_EQ (countDifferentPixels (mixed, { 0, 0, itemWidth, 20 }, juce::Colours::black), countDifferentPixels (upper, { 0, 0, itemWidth, 20 }, juce::Colours::black));

    // Every seventh column is compared over its full height. ASSERT ends the test at the first
    // mismatch, so one shifted glyph does not report hundreds of pixels.
    for (int x = 0; x < itemWidth; x += 7)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ (mixed.getPixelAt (x, y), upper.getPixelAt (x, y)) << x << "," << y;

    EXPECT_EQ (upper.getPixelAt (100, 19), lookAndFeel.getSkinPalette().accent) << "underline";
}

TEST (MenuPainting, LightSkinUsesTheMenuAccentWhileTheCanonicalMenuKeepsItsPalette)
{
    CustomLookAndFeel light (ThemeID::Albino);
    const auto& scheme = light.getColourScheme();
    const auto lightItem = drawItem (light, { false, true });

    EXPECT_EQ (lightItem.getPixelAt (1, 12), scheme.header.menuAccent);
    EXPECT_EQ (lightItem.getPixelAt (3, 12), scheme.header.menuAccent);
    EXPECT_EQ (lightItem.getPixelAt (100, 12), scheme.header.menuBackground);

    CanonicalMenuLookAndFeel canonical;
    // The light scheme is paired with the black skin's palette on purpose: the strip and tick bar
    // must then come from the palette, while the background still follows the scheme.
    applySkinToMenuLookAndFeel (canonical, scheme, makeSkinPalette (ThemeID::OrvaneBlack));
    const auto canonicalItem = drawItem (canonical, { false, true });

    EXPECT_EQ (canonicalItem.getPixelAt (1, 12), C (0xFFD86A00));
    EXPECT_EQ (canonicalItem.getPixelAt (3, 12), C (0xFFD86A00));
    EXPECT_EQ (canonicalItem.getPixelAt (100, 12), scheme.header.menuBackground);

    // Only the canonical menu honours an item's own colour.
    const C own (0xFF00FF00);
    EXPECT_LT (colourDistance (textColourOf (drawItem (canonical, { false, false, false, &own }),
                                             scheme.header.menuBackground), own), 24);
    EXPECT_GT (colourDistance (textColourOf (drawItem (light, { false, false, false, &own }),
                                             scheme.header.menuBackground), own), 60);
}

TEST (SharedLookAndFeelScope, TheLastEditorToCloseRestoresJucesDefault)
{
    auto& canonical = getCanonicalMenuLookAndFeel();
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), &canonical);

    // Held by pointer so that the scope opened first can be closed last, at a chosen point. The
    // count goes 1, 2, 1, 0, and only the step to 0 may give the default back.
    auto first = std::make_unique<SharedLookAndFeelScope>();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &canonical);

    {
        SharedLookAndFeelScope second;
        EXPECT_EQ (SharedLookAndFeelScope::getNumOpenScopes(), 2);
    }

    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &canonical) << "one editor still open";

    // Under the canonical default, plain named fonts resolve to the embedded faces.
    EXPECT_EQ (juce::Font ("Rajdhani", 15.0f, juce::Font::plain).getTypefacePtr()->getName(), "Rajdhani");

    first.reset();
    EXPECT_EQ (SharedLookAndFeelScope::getNumOpenScopes(), 0);
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), &canonical);
}

TEST (CustomLookAndFeel, SwitchingSkinsAllocatesNothing)
{
    CustomLookAndFeel lookAndFeel;
    // Fetched before the guard exists, so that any work done on first use of the catalogue is not
    // counted against switching.
    const auto& catalogue = getSkinCatalogue();

    AudioThreadGuard guard;

    for (const auto& skin : catalogue)
        lookAndFeel.applySkin (skin);

    // Disarmed before the assertions, which may allocate themselves.
    guard.disarm();
    EXPECT_EQ (lookAndFeel.getSkinPalette(), catalogue.back().palette);
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}

// Menu painting allocates only what JUCE's own painting of the same item does.
TEST (MenuPainting, AllocatesNoMoreThanJucesOwnMenuPainting)
{
    CustomLookAndFeel ours;
    juce::LookAndFeel_V4 juces;
    auto image = makeCanvas (itemWidth, itemHeight);
    juce::Graphics g (image);

    auto paintItem = [&] (juce::LookAndFeel& lookAndFeel) {
        lookAndFeel.drawPopupMenuBackground (g, itemWidth, itemHeight);
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, itemWidth, itemHeight }, false, true, true, true, true, "Legacy",
                                       {}, nullptr, nullptr);
    };

    // One unmeasured pass each fills font and glyph caches, so the guards compare repeated
    // painting and not first-time setup.
    paintItem (ours);
    paintItem (juces);

    AudioThreadGuard ourGuard;
    paintItem (ours);
    ourGuard.disarm();

    AudioThreadGuard jucesGuard;
    paintItem (juces);
    jucesGuard.disarm();

    // The skip comes after the painting, so both paths still run in builds that cannot count.
    if (! AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";

    EXPECT_LE (ourGuard.getCounts().allocations, jucesGuard.getCounts().allocations)
        << "ours " << ourGuard.describe() << ", JUCE's " << jucesGuard.describe();
}
} // namespace
