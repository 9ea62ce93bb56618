/*
 * Checks the browser's colour palette, its painted cards, shadows and buttons, its fonts and its
 * shop texts. The palette is one process-wide object: applying a skin's scheme rewrites it, and
 * the painters and the look-and-feel take their colours from it. Building a BrowserLookAndFeel
 * also resets it to the dark table, so a test that wants light colours applies the light scheme
 * after that. Painting is tested by drawing into small images and reading pixels back, often as
 * alpha on a transparent ground. Blurred shadows and cached copies are compared with a tolerance
 * of one level per channel.
 */
#include "UI/Browser/BrowserLookAndFeel.h"
#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Browser/BrowserStoreText.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/SkinCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using namespace orvane;

/** Puts the process-wide palette back to the dark one when a test ends. */
struct PaletteScope
{
    // Running in a destructor, the reset also happens when a failed ASSERT leaves the test early.
    // Nothing is reset on entry, so a test that changes the palette without this scope would leak
    // its colours into the next one.
    ~PaletteScope() { getBrowserPalette() = makeDefaultBrowserPalette(); }
};

// Picks the first skin whose resolved scheme is light. With none in the catalogue it records a
// failure and still returns the default skin, so callers hold a valid reference. The result refers
// into the catalogue, which must outlive the call.
const SkinDescriptor& lightSkin()
{
    for (const auto& skin : getSkinCatalogue())
        if (resolveSkinColourScheme (skin).isLightScheme())
            return skin;

    ADD_FAILURE() << "no light skin";
    return getDefaultSkin();
}

TEST (BrowserPalette, EveryDarkSkinGivesTheDarkTable)
{
    PaletteScope scope;

    for (const auto& skin : getSkinCatalogue())
    {
        SCOPED_TRACE (skin.id);
        const auto scheme = resolveSkinColourScheme (skin);

        if (scheme.isLightScheme())
            continue;

        // The palette is shared, so each round overwrites the last; comparing with a freshly made
        // default catches any colour that a dark skin lets through.
        const auto& palette = applySchemeToBrowserPalette (scheme);
        EXPECT_TRUE (palette == makeDefaultBrowserPalette());
        EXPECT_EQ (palette.accent.getARGB(), 0xff3fc6f2u);
        EXPECT_EQ (palette.highlight.getARGB(), 0xffff8c1au);
        EXPECT_EQ (palette.scrim.getARGB(), 0xa8000000u);
        EXPECT_FALSE (palette.isLight);
    }
}

TEST (BrowserPalette, LightSkinDerivesFromItsBlockAndOverrideText)
{
    PaletteScope scope;
    // This is a copy, so the edits below leave the catalogue's skin as it was. Each edit needs a
    // new derivation, since a palette made earlier does not follow the scheme.
    auto scheme = resolveSkinColourScheme (lightSkin());
    const auto& palette = applySchemeToBrowserPalette (scheme);

    EXPECT_TRUE (palette.isLight);
    EXPECT_EQ (palette.accent, getControlBlock (scheme.forge).controlAccent);
    // The cast selects the integer overload, where 0xc2 means 194 of 255, about 76 % opaque. A
    // plain int would be ambiguous between that overload and the one taking a float from 0 to 1.
    EXPECT_EQ (palette.scrim, getPanelBlock (scheme.forge).background.withAlpha ((juce::uint8) 0xc2));
    EXPECT_EQ (palette.text, scheme.dropdown.text);

    // A transparent override keeps the block's own text colour.
    scheme.dropdown.text = juce::Colours::transparentBlack;
    EXPECT_EQ (makeBrowserPaletteFromScheme (scheme).text, getControlBlock (scheme.forge).controlText);

    // The second block is taken before a light first block.
    scheme.controls.controlAccent = juce::Colour (0xff102030);
    // The block is edited as a copy and takes effect only when it is set back into the scheme.
    auto forgeControls = getControlBlock (scheme.forge);
    forgeControls.controlAccent = juce::Colour (0xff405060);
    setControlBlock (scheme.forge, forgeControls);
    EXPECT_EQ (makeBrowserPaletteFromScheme (scheme).accent.getARGB(), 0xff405060u);
    auto forgePanel = getPanelBlock (scheme.forge);
    // While the forge panel is marked light its control accent, 0xff405060, wins. With the mark
    // cleared, the same scheme yields the accent of scheme.controls, 0xff102030.
    forgePanel.lightMode = 0;
    setPanelBlock (scheme.forge, forgePanel);
    EXPECT_EQ (makeBrowserPaletteFromScheme (scheme).accent.getARGB(), 0xff102030u);
}

TEST (BrowserPalette, NewLookAndFeelResetsThePaletteToTheFirstSkin)
{
    PaletteScope scope;
    applySchemeToBrowserPalette (resolveSkinColourScheme (lightSkin()));
    ASSERT_TRUE (getBrowserPalette().isLight);

    // The constructor itself rewrites the shared palette, which is why the light palette is
    // applied and asserted first: otherwise the check after it would prove nothing.
    BrowserLookAndFeel lookAndFeel;
    EXPECT_FALSE (getBrowserPalette().isLight);
    EXPECT_EQ (lookAndFeel.findColour (juce::ComboBox::arrowColourId), getBrowserPalette().accent);
}

//==============================================================================
/** A card painted on transparent black: the shadow shows as alpha outside the card. */
juce::Image paintCard (bool elevated)
{
    // The card spans x 30 to 90, so the pixels sampled at x 20 and 25 lie 10 and 5 px outside its
    // left edge, level with its middle.
    juce::Image image (juce::Image::ARGB, 120, 80, true);
    juce::Graphics g (image);
    drawBrowserCard (g, { 30.0f, 20.0f, 60.0f, 40.0f }, elevated);
    return image;
}

TEST (BrowserPainters, CardShadowRadiusFollowsTheSkin)
{
    PaletteScope scope;
    // The blur of radius 18 (dark) reaches further than that of radius 12 (light): a pixel
    // 10 px left of the card holds shadow only on a dark skin; plain cards cast none.
    EXPECT_GT (paintCard (true).getPixelAt (20, 40).getAlpha(), 0);
    EXPECT_EQ (paintCard (false).getPixelAt (20, 40).getAlpha(), 0);

    applySchemeToBrowserPalette (resolveSkinColourScheme (lightSkin()));
    EXPECT_EQ (paintCard (true).getPixelAt (20, 40).getAlpha(), 0);
    // At 5 px from the card the light shadow must still show, which rules out that the empty pixel
    // at 10 px means no shadow was drawn.
    EXPECT_GT (paintCard (true).getPixelAt (25, 40).getAlpha(), 0);
}

TEST (BrowserPainters, ShadowCacheRendersOnlyOnChange)
{
    PaletteScope scope;
    BrowserPanelShadowCache cache;
    juce::Image canvas (juce::Image::ARGB, 400, 300, true);
    juce::Graphics g (canvas);

    cache.draw (g, { 40, 40, 300, 200 });
    // A juce::Image is a handle to shared pixels and == compares the handles, so equality means
    // that nothing was rendered again. Keeping this handle also stops the old pixel data from
    // being freed and its address reused by a new image.
    const auto first = cache.image;
    // The image holds the panel plus a margin on both sides: 300 + 68 = 368 px. The margin is the
    // blur radius plus 8, so 26 gives 34 here and 14 gives 22 for the light skin below.
    EXPECT_EQ (first.getWidth(), 300 + 2 * 34);

    cache.draw (g, { 50, 60, 300, 200 }); // moved, same size
    EXPECT_TRUE (cache.image == first);

    cache.draw (g, { 50, 60, 301, 200 });
    EXPECT_FALSE (cache.image == first);

    const auto resized = cache.image;
    // Position and size stay the same here, so only the changed shadow colour can make the cache
    // render again.
    getBrowserPalette().shadow = juce::Colours::black.withAlpha (0.5f);
    cache.draw (g, { 50, 60, 301, 200 });
    EXPECT_FALSE (cache.image == resized);

    const auto recoloured = cache.image;
    applySchemeToBrowserPalette (resolveSkinColourScheme (lightSkin()));
    cache.draw (g, { 50, 60, 301, 200 });
    EXPECT_FALSE (cache.image == recoloured);
    EXPECT_EQ (cache.radius, 14);
    EXPECT_EQ (cache.image.getWidth(), 301 + 2 * 22);
}

// Compares the cache with a direct blur twice: first the stored image itself, then what draw puts
// on a canvas. The second pass matters because draw may assemble the picture from parts, where a
// seam or a shifted piece would not show in the stored image.
TEST (BrowserPainters, CachedShadowMatchesAFullSizeBlur)
{
    PaletteScope scope;

    for (const auto light : { false, true })
    {
        SCOPED_TRACE (light ? "light" : "dark");

        if (light)
            applySchemeToBrowserPalette (resolveSkinColourScheme (lightSkin()));

        const auto& p = getBrowserPalette();
        const auto margin = light ? 22 : 34, radius = light ? 14 : 26;
        BrowserPanelShadowCache cache;
        // This canvas only gives draw a target. Its 10 by 10 px clip must not shrink the cached
        // image, which is compared at full size.
        juce::Image canvas (juce::Image::ARGB, 10, 10, true);
        juce::Graphics g (canvas);
        cache.draw (g, { 0, 0, 310, 203 });

        juce::Image reference (juce::Image::ARGB, 310 + 2 * margin, 203 + 2 * margin, true);
        {
            juce::Graphics rg (reference);
            juce::Path shape;
            shape.addRoundedRectangle ((float) margin, (float) margin, 310.0f, 203.0f, 12.0f);
            // The reference repeats the panel's shadow settings by hand: corners of 12 px, the
            // skin's radius and a shift of 4 px down. Changing any of them in the painter needs
            // the same change here.
            juce::DropShadow (p.shadow, radius, { 0, 4 }).drawForPath (rg, shape);
        }

        ASSERT_EQ (cache.image.getBounds(), reference.getBounds());
        int worst = 0;

        for (int y = 0; y < reference.getHeight(); ++y)
            for (int x = 0; x < reference.getWidth(); ++x)
                worst = juce::jmax (worst, std::abs ((int) cache.image.getPixelAt (x, y).getAlpha()
                                                     - (int) reference.getPixelAt (x, y).getAlpha()));

        EXPECT_LE (worst, 1);

        // Drawn, the frame and the plain middle give the same picture as the whole image.
        juce::Image drawn (juce::Image::ARGB, reference.getWidth() + 20, reference.getHeight() + 20, true);
        juce::Image whole (juce::Image::ARGB, drawn.getWidth(), drawn.getHeight(), true);
        {
            juce::Graphics dg (drawn);
            // The cache draws its image one margin up and left of the panel, so a panel at 10 +
            // margin puts the image at (10, 10), where the reference is drawn. On the dark skin
            // that is 44 - 34 = 10.
            cache.draw (dg, { 10 + margin, 10 + margin, 310, 203 });
            juce::Graphics wg (whole);
            wg.drawImageAt (reference, 10, 10);
        }

        worst = 0;

        for (int y = 0; y < drawn.getHeight(); ++y)
            for (int x = 0; x < drawn.getWidth(); ++x)
                worst = juce::jmax (worst, std::abs ((int) drawn.getPixelAt (x, y).getAlpha() - (int) whole.getPixelAt (x, y).getAlpha()));

        EXPECT_LE (worst, 1);
        // The sampled point is the panel's middle, 155 of 310 px across and 100 of 203 down, so a
        // shadow drawn as a frame alone would fail here.
        EXPECT_GT (drawn.getPixelAt (10 + margin + 155, 10 + margin + 100).getAlpha(), 0) << "the shadow fills under the panel";
    }
}

TEST (BrowserPainters, PanelAndCardLookTheSameWithTheCachedShadow)
{
    PaletteScope scope;

    for (const auto card : { false, true })
    {
        SCOPED_TRACE (card ? "elevated card" : "panel");
        // Paints the same scene with or without a cache; passing nullptr makes the painter work
        // without one, which gives the picture to compare against. The opaque ground turns
        // differences in shadow alpha into differences in colour.
        const auto paint = [card] (BrowserPanelShadowCache* cache) {
            juce::Image image (juce::Image::ARGB, 500, 400, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff405060));

            if (card)
                drawBrowserCard (g, { 60.0f, 50.0f, 380.0f, 290.0f }, true, cache);
            else
                drawBrowserPanel (g, { 60.0f, 50.0f, 380.0f, 290.0f }, cache);

            return image;
        };

        BrowserPanelShadowCache cache;
        // Set before the first draw, since cards and panels cast different shadows and the cache
        // has to know which one to render.
        cache.forCard = card;
        const auto cached = paint (&cache), direct = paint (nullptr);
        int worst = 0;

        for (int y = 0; y < cached.getHeight(); ++y)
            for (int x = 0; x < cached.getWidth(); ++x)
            {
                const auto a = cached.getPixelAt (x, y), b = direct.getPixelAt (x, y);
                // The channels are unsigned bytes but are promoted to int before subtracting, so a
                // negative difference survives until std::abs.
                worst = std::max ({ worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                    std::abs (a.getBlue() - b.getBlue()) });
            }

        EXPECT_LE (worst, 1);
    }
}

TEST (BrowserPainters, HeartTakesItsSizeFromTheSmallerSide)
{
    // The heart keeps a 20 to 18 proportion and is scaled by the tighter side. Here the height of
    // 18 limits it to 20 px wide, centred at 50; in the tall area the width of 20 is the limit and
    // the spare height stays unused.
    const auto wide = makeBrowserHeartPath ({ 0.0f, 0.0f, 100.0f, 18.0f }).getBounds();
    EXPECT_NEAR (wide.getWidth(), 20.0f, 0.01f);
    EXPECT_NEAR (wide.getCentreX(), 50.0f, 0.01f);

    const auto tall = makeBrowserHeartPath ({ 0.0f, 0.0f, 20.0f, 100.0f }).getBounds();
    EXPECT_NEAR (tall.getWidth(), 20.0f, 0.01f);
    EXPECT_LE (tall.getHeight(), 18.0f);
}

TEST (BrowserPainters, RolesAndButtonColours)
{
    PaletteScope scope;
    juce::Component root;
    // The two buttons differ only in their text, so the different colours they get below come from
    // that text.
    juce::TextButton clear ("  clear "), load ("LOAD");
    root.addAndMakeVisible (clear);
    root.addAndMakeVisible (load);

    applyBrowserColours (root);
    const auto& p = getBrowserPalette();
    EXPECT_EQ (clear.findColour (juce::TextButton::textColourOffId), p.textMuted);
    EXPECT_EQ (clear.findColour (juce::TextButton::textColourOnId), p.text);
    EXPECT_EQ (load.findColour (juce::TextButton::textColourOffId), p.accent);

    setBrowserRole (load, BrowserRoles::outline, juce::Colours::red);
    EXPECT_EQ (load.getProperties()[getBrowserRoleId()].toString(), "outline");
    EXPECT_TRUE (load.getProperties().contains (getBrowserOutlineId()));
    // A transparent outline colour removes the property instead of storing it, so the red set just
    // before cannot linger after a change of role.
    setBrowserRole (load, BrowserRoles::ghost, juce::Colours::transparentBlack);
    EXPECT_FALSE (load.getProperties().contains (getBrowserOutlineId()));

    styleBrowserButton (load, BrowserRoles::solid, juce::Colours::transparentBlack, juce::Colour (0xff112233), {});
    // The colour for the "on" state is the text colour, 0x112233, at alpha 0x1a, about a tenth of
    // full strength.
    EXPECT_EQ (load.findColour (juce::TextButton::buttonOnColourId).getARGB(), 0x1a112233u);
}

/** One button painted by the browser look-and-feel on transparent black. */
juce::Image paintButton (const juce::String& role, juce::Colour fill, bool enabled, bool highlighted)
{
    // Building the look-and-feel puts the dark palette in place, so buttons painted here show dark
    // colours whatever skin was applied before.
    BrowserLookAndFeel lookAndFeel;
    juce::TextButton button ("B");
    button.setSize (60, 24);
    button.setEnabled (enabled);
    styleBrowserButton (button, role, fill, juce::Colours::white, {});
    juce::Image image (juce::Image::ARGB, 60, 24, true);
    juce::Graphics g (image);
    // Calling the draw method directly lets the hover state be passed as an argument, with no
    // mouse or window needed.
    lookAndFeel.drawButtonBackground (g, button, fill, highlighted, false);
    return image;
}

TEST (BrowserLookAndFeel, ButtonRolesFillAndOutline)
{
    PaletteScope scope;
    const auto centre = [] (const juce::Image& i) { return i.getPixelAt (30, 12); };
    // The top row is sampled at mid-width, away from the corners, where rounding could leave the
    // pixel empty.
    const auto edge = [] (const juce::Image& i) { return i.getPixelAt (30, 0); };

    // An outline button without a fill gets the control fill at alpha 0xb2.
    EXPECT_EQ (centre (paintButton ("outline", {}, true, false)).getAlpha(), 0xb2);
    // A ghost button has no outline and, idle, no fill.
    const auto ghost = paintButton ("ghost", {}, true, false);
    EXPECT_EQ (centre (ghost).getAlpha(), 0);
    EXPECT_EQ (edge (ghost).getAlpha(), 0);
    EXPECT_GT (centre (paintButton ("ghost", {}, true, true)).getAlpha(), 0);
    // A disabled outline draws fainter than an enabled one and shows no hover fill.
    EXPECT_LT (edge (paintButton ("solid", {}, false, false)).getAlpha(), edge (paintButton ("solid", {}, true, false)).getAlpha());
    EXPECT_EQ (centre (paintButton ("solid", {}, false, true)).getAlpha(), 0);
    // A close button paints nothing while idle.
    EXPECT_EQ (centre (paintButton ("close", juce::Colours::red, true, false)).getAlpha(), 0);
}

/** The strongest contrast any pixel of an outline button's text stands at on the button's own
    fill, the button painted by the light skin's look-and-feel on an opaque ground. */
double strongestTextContrast (int height, juce::Colour text, bool withGround)
{
    // The order matters: the constructor resets the palette to dark, so the light scheme has to be
    // applied after it and before the ground colour is read.
    BrowserLookAndFeel lookAndFeel;
    applySchemeToBrowserPalette (resolveSkinColourScheme (lightSkin()));
    const auto ground = getCardGround (getBrowserPalette());

    juce::TextButton button ("SAVE");
    button.setSize (120, height);
    styleBrowserButton (button, BrowserRoles::outline, {}, text, {});

    if (withGround)
        setBrowserGround (button, ground);

    juce::Image image (juce::Image::ARGB, 120, height, true);
    juce::Graphics g (image);
    // On an opaque ground each pixel holds its final blended colour, which the contrast
    // calculation needs.
    g.fillAll (ground);
    lookAndFeel.drawButtonBackground (g, button, {}, false, false);
    lookAndFeel.drawButtonText (g, button, false, false);

    // Column 6 is inside the outline and left of the scanned columns, which start at 10, so it
    // shows the button's fill without any text.
    const auto fill = image.getPixelAt (6, height / 2);
    // Equal colours have a ratio of 1, the lowest possible, so this start value cannot hide a
    // weaker result.
    auto strongest = 1.0;

    for (int y = 0; y < height; ++y)
        for (int x = 10; x < 110; ++x)
            strongest = std::max (strongest, contrastRatioOver (image.getPixelAt (x, y), fill));

    return strongest;
}

TEST (BrowserLookAndFeel, ButtonTextReadsOnItsGroundAtItsFontsRatio)
{
    PaletteScope scope;
    const auto orange = juce::Colours::orange.withSaturation (0.8f);

    // Bold 14.5 px text holds 3:1, bold 11 px text 4.5:1, each hardly more; a button that does
    // not know its ground draws its colour as it is.
    const struct
    {
        // Height chooses the font size, and through it the required ratio. The upper limits show
        // that the colour is moved no further than needed, and the last row shows that the orange
        // itself reaches at most 1.4, so the first two rows really test an adjustment.
        int height;
        bool withGround;
        double lowest, highest;
    } cases[] { { 32, true, 3.0, 3.3 }, { 22, true, 4.5, 4.9 }, { 32, false, 1.0, 1.4 } };

    for (const auto& c : cases)
    {
        const auto ratio = strongestTextContrast (c.height, orange, c.withGround);
        EXPECT_GE (ratio, c.lowest) << c.height << " px high, ground " << c.withGround;
        EXPECT_LE (ratio, c.highest) << c.height << " px high, ground " << c.withGround;
    }

    // Ink already reads: it is drawn as it is.
    EXPECT_NEAR (strongestTextContrast (32, juce::Colour (0xff2a1a1a), true),
                 strongestTextContrast (32, juce::Colour (0xff2a1a1a), false), 1.0e-9);
}

TEST (BrowserLookAndFeel, ScrollThumbIsThinAndReduced)
{
    BrowserLookAndFeel lookAndFeel;
    juce::ScrollBar bar (false);
    juce::Image image (juce::Image::ARGB, 100, 12, true);
    juce::Graphics g (image);
    // The thumb starts at 10 and is 50 long, so it covers columns 10 to 59 and column 30, read
    // below, lies well inside it.
    lookAndFeel.drawScrollbar (g, bar, 0, 0, 100, 12, false, 10, 50, false, false);

    // 3 px less 1 px at top and bottom: one pixel of coverage in all, whatever rows it spans.
    int coverage = 0;

    for (int y = 0; y < 12; ++y)
        coverage += image.getPixelAt (30, y).getAlpha();

    // One fully covered pixel at 38 % opacity gives about 97. Adding up the whole column yields
    // the same total when the thumb straddles two rows with half coverage in each.
    EXPECT_NEAR (coverage, 0.38 * 255, 6);
}

TEST (BrowserLookAndFeel, FontsFollowTheRoleProperty)
{
    BrowserLookAndFeel lookAndFeel;
    juce::TextButton plain ("A"), roled ("A");
    // The value is empty on purpose: the presence of the property, not its text, switches the
    // button to the browser font.
    roled.getProperties().set (getBrowserRoleId(), juce::String());

    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (roled, 40).getHeight(), 14.5f);
    // The size follows the button's height but stops at 11 for low buttons and at 14.5 for high
    // ones.
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (roled, 10).getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (roled, 40).getExtraKerningFactor(), 0.08f);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (plain, 40).getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (plain, 40).getExtraKerningFactor(), 0.0f);
    EXPECT_EQ (lookAndFeel.getTextButtonFont (roled, 40).getTypefaceName(), "Rajdhani");
}

TEST (BrowserFonts, MeasuringGrowsWithKerningAndCountsTrailingBlanks)
{
    // Kerning is a share of the font height, so 0.2 at 14 px adds about 2.8 px per letter, close
    // to 20 px over the seven letters of PRESETS. The 5 px asked for below leaves ample room for
    // rounding.
    const auto tight = makeBrowserFont (14.0f, true, 0.0f), wide = makeBrowserFont (14.0f, true, 0.2f);
    EXPECT_GT (getShapedTextWidth (wide, "PRESETS"), getShapedTextWidth (tight, "PRESETS") + 5.0f);
    EXPECT_EQ (getShapedTextWidth (tight, ""), 0.0f);
    EXPECT_GT (measureTextExtent (tight, "AB   "), measureTextExtent (tight, "AB") + 5.0f);
}

//==============================================================================
TEST (BrowserStoreText, PricesRoundPerCurrency)
{
    struct Case
    {
        double amount;
        const char* code;
        const char* expected;
    };
    // The code is trimmed and upper-cased, and it sets the decimals: none for JPY and KRW, three
    // for BHD, two for EUR or an empty code. A price of 0.01 and values that are not finite give
    // an empty text. 2.125 is exact in binary, so 2.13 shows that halves round up.
    const Case cases[] {
        { 4.5, "EUR", "4.50 EUR" },
        { 5.0, "JPY", "5 JPY" },
        { 12.3, " bhd ", "12.300 BHD" },
        { 7.0, "", "7.00" },
        { 0.01, "EUR", "" },
        { std::numeric_limits<double>::quiet_NaN(), "EUR", "" },
        { std::numeric_limits<double>::infinity(), "EUR", "" },
        { 2.125, "EUR", "2.13 EUR" },
        { 1999.995, "KRW", "2000 KRW" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.amount) + " " + c.code);
        EXPECT_EQ (formatStorePrice (c.amount, c.code), c.expected);
    }
}

TEST (BrowserStoreText, CategoriesAndListingEntry)
{
    struct Case
    {
        int kind;
        const char* id;
        const char* category;
    };
    // Kind 6 depends on the id as well: the lower-case "orvane." ids listed here count as System,
    // while a capital O or another prefix gives no category. Kinds 7 and 42 have no category and
    // give an empty name.
    const Case cases[] {
        { 0, "a", "Expansions" },
        { 1, "a", "Forge DNA" },
        { 2, "a", "Filters" },
        { 3, "a", "FX" },
        { 4, "a", "Wavetables" },
        { 5, "a", "Skins" },
        { 6, "orvane.sysx", "System" },
        { 6, "orvane.engine", "System" },
        { 6, "orvane.viz.pack", "System" },
        { 6, "Orvane.sys.core", "" },
        { 6, "bundle.one", "" },
        { 7, "a", "" },
        { 42, "a", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.kind) + " " + c.id);
        store::ProductMetadata product;
        // The cast lets the table feed in numbers such as 42, so the lookup has to cope with a
        // kind it does not know.
        product.type = static_cast<store::ProductKind> (c.kind);
        product.id = c.id;
        EXPECT_EQ (getStoreCategoryName (product), c.category);
    }

    store::ProductMetadata product;
    product.type = store::ProductKind::PresetPack;
    product.id = " Pack.One ";
    product.name = "  Neon NIGHTS ";
    product.author = "Studio";
    product.description = "Warm pads";
    // Text fields must arrive unchanged, blanks and capitals included. Only the kind is
    // translated, into its own name and into the category that the table above gives for kind 0.
    const auto record = makeStoreListingEntry (product);
    EXPECT_EQ (record.name, "  Neon NIGHTS ") << "the listing rules lower-case and trim, not the entry";
    EXPECT_EQ (record.publisher, "Studio");
    EXPECT_EQ (record.description, "Warm pads");
    EXPECT_EQ (record.id, " Pack.One ");
    EXPECT_EQ (record.kindName, "PresetPack");
    EXPECT_EQ (record.category, "Expansions");
}

} // namespace
