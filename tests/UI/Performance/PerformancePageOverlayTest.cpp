/*
 * Tests how the performance page lays out, hit-tests, paints and acts on its overlay controls, by
 * sending it made-up mouse and key events and reading its state back. One fixture holds a page
 * that is not activated and checks the header and the settings menu, building a second page where
 * stored values have to be read back. The other holds an active page with a genome and checks the
 * map strip, section list, inspector and Escape order. Plain tests cover the layout functions
 * without a page. The settings file is shared between tests, so both fixtures clear the page's
 * keys around each test.
 */
#include "PerformancePageTestSupport.h"

#include "Processor/State/GlobalSettingsFile.h"

#include <gtest/gtest.h>

#include <cmath>

/*  The performance page's header, SETTINGS menu, GENOME MAP strip, section list and function
    inspector, on pages that are never put on a window.
*/
namespace
{
using namespace orvane::performance;

// A setting that a test changes through the page has to be listed here, or its value would stay in
// the settings file and alter the defaults the next test expects.
const char* const storedKeys[] = { "performanceQualityTier",      "performanceBrightnessMode", "performanceBloomEnabled",
                                   "performanceBloomAmountMode",  "genomeAutoOrbitEnabled",    "genomeSemanticSurfaceVisible",
                                   "genomeStartupCamera" };

/** The page's stored settings removed before and after a test, so every test starts from the
    defaults and leaves them.
*/
struct FreshSettings
{
    FreshSettings() { clear(); }
    ~FreshSettings() { clear(); }

    static void clear()
    {
        for (const auto* key : storedKeys)
            getGlobalSettingsFile()->removeValue (key);
    }

    static void store (const char* key, const juce::var& value) { getGlobalSettingsFile()->setValue (key, value); }
};

/** A page that is never activated, on a real processor. */
struct PerformanceHeaderFixture : ::testing::Test
{
    // Declared first on purpose: members are built in this order, so the keys are gone before the
    // page reads them. Destruction runs backwards, so the final clear comes after the page and the
    // processor are gone and removes whatever they stored until then.
    FreshSettings settings;
    CopperWrenAudioProcessor processor;
    // The initialiser calls makePage(), which uses the processor, so this has to stay below it.
    // The callbacks capture the fixture by pointer and touch the counters declared further down,
    // which is fine because they run on later clicks.
    std::unique_ptr<PerformancePagePanel> page = makePage();
    int exits = 0, browses = 0, geneses = 0;

    std::unique_ptr<PerformancePagePanel> makePage()
    {
        auto made = std::make_unique<PerformancePagePanel> (processor, processor.getPresetManager());
        made->setBounds (0, 0, 1340, 832);
        made->onExit = [this] { ++exits; };
        made->onBrowse = [this] { ++browses; };
        made->onGenesis = [this] { ++geneses; };
        return made;
    }

    // Builds a single, undragged click whose press position equals its current position, in the
    // page's own coordinates because the page is both the event's component and its originator.
    // Pass 0 as modifiers for a release or a hover, where no button is held.
    juce::MouseEvent mouseAt (juce::Point<float> position, int modifiers = juce::ModifierKeys::leftButtonModifier) const
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys (modifiers), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 page.get(), page.get(), now, position, now, 1, false };
    }

    void click (juce::Point<float> at)
    {
        page->mouseDown (mouseAt (at));
        page->mouseUp (mouseAt (at, 0));
    }

    void openMenu()
    {
        // The SETTINGS button toggles, so clicking it while the menu is open would close it. The
        // assertion below ends this helper alone, not the test that called it.
        if (! page->isSettingsMenuOpen())
            click (settingsButton());
        ASSERT_TRUE (page->isSettingsMenuOpen());
    }

    // The centre of the button, which starts 204 px from the right edge and is 78 px wide: at a
    // width of 1340 that is x = 1136 + 39 = 1175. It follows the current page width, so it stays
    // right after a resize.
    juce::Point<float> settingsButton() const { return { (float) page->getWidth() - 204.0f + 39.0f, 48.0f }; }
};
} // namespace

TEST_F (PerformanceHeaderFixture, StoredSettingsAreClampedOnReadAndReachTheEngine)
{
    struct Case
    {
        const char* key;
        int stored;
        int tier, brightness, bloomAmount;
        float exposureRequest, bloomRequest;
    };
    // Each row stores one key and expects the other values at their defaults, which is why the
    // tier is 1 in the brightness and bloom rows. A brightness of 4 is clamped to 1 and asks the
    // engine for an exposure offset of 0.2; a bloom amount of 9 is clamped to 1 and asks for 0.18.
    const Case cases[] = {
        { "performanceQualityTier", 7, 3, 0, 0, 0.0f, 0.0f },     { "performanceQualityTier", -5, 0, 0, 0, 0.0f, 0.0f },
        { "performanceBrightnessMode", 4, 1, 1, 0, 0.2f, 0.0f },  { "performanceBrightnessMode", -1, 1, -1, 0, -0.2f, 0.0f },
        { "performanceBloomAmountMode", -3, 1, 0, -1, 0.0f, -0.18f }, { "performanceBloomAmountMode", 0, 1, 0, 0, 0.0f, 0.0f },
        { "performanceBloomAmountMode", 9, 1, 0, 1, 0.0f, 0.18f },
    };
    for (const auto& c : cases)
    {
        // Without this the key stored by the row before would still be there, and the row would no
        // longer test one value against defaults.
        FreshSettings::clear();
        FreshSettings::store (c.key, c.stored);
        // The settings are read when a page is made, so a new page is needed here; the fixture's
        // own page was built before the value was stored.
        const auto read = makePage();
        EXPECT_EQ (read->getQualityTier(), c.tier) << c.key << " " << c.stored;
        EXPECT_EQ (read->getBrightnessMode(), c.brightness) << c.key << " " << c.stored;
        EXPECT_EQ (read->getBloomAmountMode(), c.bloomAmount) << c.key << " " << c.stored;
        // The page is not activated, so the check is on the request waiting in the engine rather
        // than on a value it already renders with.
        EXPECT_EQ (read->getRenderEngine().getPendingQualityTier(), c.tier);
        EXPECT_FLOAT_EQ (read->getRenderEngine().getPendingExposureOffset(), c.exposureRequest) << c.key << " " << c.stored;
        EXPECT_FLOAT_EQ (read->getRenderEngine().getPendingBloomOffset(), c.bloomRequest) << c.key << " " << c.stored;
    }

    // Nothing stored: the defaults, and the page starts in the FREE camera.
    FreshSettings::clear();
    const auto fresh = makePage();
    EXPECT_EQ (fresh->getQualityTier(), 1);
    EXPECT_TRUE (fresh->isBloomEnabled());
    EXPECT_TRUE (fresh->isAutoOrbitEnabled());
    EXPECT_TRUE (fresh->isSemanticSurfaceVisible());
    EXPECT_EQ (fresh->getStartupCamera(), 1);
    EXPECT_EQ (fresh->getCameraStage(), cameraFree);
}

TEST_F (PerformanceHeaderFixture, EveryMenuChoiceIsStoredAtOnceAndReadBackByANewPage)
{
    struct Case
    {
        // The chip to click, followed by the full set of values a new page must then read back, so
        // a click that changes a second setting by accident fails too.
        PerformanceOverlayHit chip;
        int tier, brightness, bloomAmount, startup;
        bool bloom, orbit;
    };
    // Each click changes one value from the state the row before left.
    const Case cases[] = {
        { overlayQualityUltra, 3, 0, 0, 1, true, true },    { overlayQualityLow, 0, 0, 0, 1, true, true },
        { overlayBrightnessDim, 0, -1, 0, 1, true, true },  { overlayBrightnessBright, 0, 1, 0, 1, true, true },
        { overlayBloom, 0, 1, 0, 1, false, true },          { overlayBloomMore, 0, 1, 1, 1, false, true },
        { overlayBloomLess, 0, 1, -1, 1, false, true },     { overlayStartupOverview, 0, 1, -1, 0, false, true },
        { overlayAutoOrbit, 0, 1, -1, 0, false, false },    { overlayStartupFree, 0, 1, -1, 1, false, false },
    };
    // The bloom switch and the bloom amount are separate settings: after overlayBloom turns bloom
    // off, the MORE and LESS rows still move the amount to 1 and then to -1 while bloom stays
    // false.
    for (const auto& c : cases)
    {
        openMenu();
        const auto chip = page->settingsChipBounds (c.chip);
        // A chip the menu does not lay out gives an empty rectangle, and clicking its centre would
        // hit something unrelated, so the test stops here instead.
        ASSERT_FALSE (chip.isEmpty()) << c.chip;
        EXPECT_EQ (page->hitTestOverlay (chip.getCentre()), c.chip);
        click (chip.getCentre());
        EXPECT_TRUE (page->isSettingsMenuOpen()) << "the menu stays open after a choice";

        // Made while the first page still exists and its menu is open, which shows that the choice
        // was written at the click and not when the menu closed or the page went away.
        const auto read = makePage();
        EXPECT_EQ (read->getQualityTier(), c.tier) << c.chip;
        EXPECT_EQ (read->getBrightnessMode(), c.brightness) << c.chip;
        EXPECT_EQ (read->getBloomAmountMode(), c.bloomAmount) << c.chip;
        EXPECT_EQ (read->getStartupCamera(), c.startup) << c.chip;
        EXPECT_EQ (read->isBloomEnabled(), c.bloom) << c.chip;
        EXPECT_EQ (read->isAutoOrbitEnabled(), c.orbit) << c.chip;
    }
    // The rows ended with bloom amount -1 and brightness 1. The bloom offset of -0.18 is requested
    // although bloom itself is switched off by then.
    EXPECT_FLOAT_EQ (page->getRenderEngine().getPendingBloomOffset(), -0.18f);
    EXPECT_FLOAT_EQ (page->getRenderEngine().getPendingExposureOffset(), 0.2f);

    // The developer rows are not stored; REGENERATE asks the engine for a new seed.
    click (page->settingsChipBounds (overlayInspector).getCentre());
    EXPECT_TRUE (page->isInspectorVisible());
    click (page->settingsChipBounds (overlayDebugOverlay).getCentre());
    EXPECT_TRUE (page->isDebugOverlayVisible());
    EXPECT_TRUE (page->getRenderEngine().getSettings().statisticsOverlay);
    // Checked before the click, so the pending seed seen afterwards must come from REGENERATE and
    // not from an earlier choice.
    EXPECT_FALSE (page->getRenderEngine().isReseedPending());
    click (page->settingsChipBounds (overlayRegenerate).getCentre());
    EXPECT_TRUE (page->getRenderEngine().isReseedPending());
    const auto read = makePage();
    EXPECT_FALSE (read->isInspectorVisible());
    EXPECT_FALSE (read->isDebugOverlayVisible());
}

TEST_F (PerformanceHeaderFixture, HeaderAndMenuGeometryFollowThePageWidth)
{
    struct Item
    {
        PerformanceOverlayHit hit;
        juce::Rectangle<float> area;
    };
    for (const auto w : { 800.0f, 1340.0f, 2000.0f })
    {
        page->setSize ((int) w, 832);
        // The header's centre block takes 46 % of the width, held between 560 and 720. At 800 the
        // 368 px are raised to 560, at 1340 the 616.4 px are used as they are, and at 2000 the 920
        // px are cut to 720. The preset arrows sit relative to its left edge bx.
        const auto c = juce::jlimit (560.0f, 720.0f, 0.46f * w), bx = w / 2 - c / 2;
        EXPECT_FLOAT_EQ (c, w == 800.0f ? 560.0f : (w == 2000.0f ? 720.0f : 0.46f * w));
        const Item items[] = {
            { overlayPreviousPreset, { bx + 30, 82, 42, 42 } }, { overlayNextPreset, { bx + c - 72, 82, 42, 42 } },
            { overlayStar, { w / 2 - 7, 59, 14, 14 } },        { overlayBrowse, { w / 2 - 82, 142, 164, 28 } },
            { overlayGenesis, { w - 306, 31, 88, 34 } },       { overlaySettings, { w - 204, 31, 78, 34 } },
            { overlayExit, { w - 112, 31, 72, 34 } },
        };
        for (const auto& item : items)
        {
            const auto& r = item.area;
            EXPECT_EQ (page->hitTestOverlay (r.getTopLeft()), item.hit) << w << " " << item.hit;
            // Areas include their left and top edges but not their right and bottom ones, so the
            // last point inside is taken a hundredth of a pixel short of the corner.
            EXPECT_EQ (page->hitTestOverlay ({ r.getRight() - 0.01f, r.getBottom() - 0.01f }), item.hit) << w << " " << item.hit;
            EXPECT_NE (page->hitTestOverlay ({ r.getRight(), r.getY() }), item.hit) << "right edges are outside";
            EXPECT_NE (page->hitTestOverlay ({ r.getX(), r.getBottom() }), item.hit) << "bottom edges are outside";
        }
        if (w == 800.0f)
        {
            // A worked position: at 800 the block starts at 400 - 280 = 120, and the button 30 px
            // further in, at 150.
            EXPECT_EQ (page->hitTestOverlay ({ 150.0f, 82.0f }), overlayPreviousPreset);
        }
    }

    // The menu: x = max (W - 446, 12), 320 x 436 from y = 79, the rows where they belong.
    for (const auto w : { 300, 458, 1340 })
    {
        // The widths cover both sides of the limit and the limit itself: 300 would give -146 and
        // is held at 12, 458 gives exactly 12, and 1340 gives 894. At 300 the menu reaches x =
        // 332, past the page's right edge, and the hit test still answers for that part.
        page->setSize (w, 832);
        openMenu();
        const auto menuX = juce::jmax ((float) w - 446.0f, 12.0f);
        EXPECT_EQ (PerformancePagePanel::settingsMenuBounds ((float) w), juce::Rectangle<float> (menuX, 79, 320, 436));
        EXPECT_EQ (page->hitTestOverlay ({ menuX + 1, 79 }), overlaySettingsPanel) << w;
        EXPECT_EQ (page->hitTestOverlay ({ menuX + 319.9f, 514.9f }), overlaySettingsPanel) << w;
        // The bottom edge is 79 + 436 = 515 and lies outside, like the edges of the header
        // buttons.
        EXPECT_NE (page->hitTestOverlay ({ menuX + 1, 515 }), overlaySettingsPanel) << w;

        // Rows step by 32 px, except that the step after rows 0, 5 and 8 is 22 px and the step
        // leading to rows 5 and 8 is 42 px. Inserting a row moves the ones below it and the menu's
        // height with them.
        const float rowY[] = { 121, 143, 175, 207, 239, 281, 303, 335, 377, 399, 431, 463 };
        for (int row = 0; row < 12; ++row)
            EXPECT_EQ (page->settingsRowBounds (row).getY(), rowY[row]) << row;
        // A row number outside 0 to 11 gives an empty rectangle instead of a position beyond the
        // menu.
        EXPECT_TRUE (page->settingsRowBounds (12).isEmpty());
        EXPECT_TRUE (page->settingsRowBounds (-1).isEmpty());

        // Chips: four of 39 px on the quality row, the ON/OFF chip 100 px, REGENERATE 168 px.
        EXPECT_EQ (page->settingsChipBounds (overlayQualityLow), juce::Rectangle<float> (menuX + 16 + 120, 149, 39, 20));
        // Chips start 6 px below the top of their row, here 143 + 6 = 149. The four quality chips
        // are 43 px apart, so the last starts at 120 + 3 * 43 = 249 and ends at 288, the same
        // right edge as the ON/OFF chip (188 + 100) and REGENERATE (120 + 168).
        EXPECT_EQ (page->settingsChipBounds (overlayQualityUltra), juce::Rectangle<float> (menuX + 16 + 249, 149, 39, 20));
        EXPECT_EQ (page->settingsChipBounds (overlayBloom), juce::Rectangle<float> (menuX + 16 + 188, 213, 100, 20));
        EXPECT_EQ (page->settingsChipBounds (overlayRegenerate), juce::Rectangle<float> (menuX + 16 + 120, 469, 168, 20));
        EXPECT_EQ (page->hitTestOverlay ({ menuX + 16 + 120, 148.9f }), overlaySettingsPanel) << "above a chip is the panel";
        // The first chip ends at 120 + 39 = 159 and the next starts at 163, so 159.5 falls in the
        // 4 px between them.
        EXPECT_EQ (page->hitTestOverlay ({ menuX + 16 + 159.5f, 150 }), overlaySettingsPanel) << "the gap between chips";
        click ({ menuX + 16 + 159.5f, 150 });
        EXPECT_TRUE (page->isSettingsMenuOpen()) << "a click on the panel keeps it open";
        // The tier is still the default 1, so the click in the gap was swallowed by the panel and
        // did not pick the chip next to it.
        EXPECT_EQ (page->getQualityTier(), 1);
    }
}

TEST_F (PerformanceHeaderFixture, APressOutsideClosesTheMenuAndStillActs)
{
    openMenu();
    // Inside BROWSE, which spans x 588 to 752 and y 142 to 170 at this width, and clear of the
    // menu, which starts at x = 894.
    const auto browse = juce::Point<float> (670, 150);
    page->mouseDown (mouseAt (browse));
    // Checked between press and release: the menu closes on the press, and the same press still
    // arms the button under it, so the release counts as a full click.
    EXPECT_FALSE (page->isSettingsMenuOpen());
    page->mouseUp (mouseAt (browse, 0));
    EXPECT_EQ (browses, 1);

    // SETTINGS closes it too; a press on a chip released elsewhere changes nothing.
    openMenu();
    click (settingsButton());
    EXPECT_FALSE (page->isSettingsMenuOpen());
    openMenu();
    // Press and release land on two different chips, so neither choice may be taken and the tier
    // has to stay at its default of 1.
    page->mouseDown (mouseAt (page->settingsChipBounds (overlayQualityHigh).getCentre()));
    page->mouseUp (mouseAt (page->settingsChipBounds (overlayQualityLow).getCentre(), 0));
    EXPECT_EQ (page->getQualityTier(), 1);
    EXPECT_TRUE (page->isSettingsMenuOpen());

    // Without callbacks the header buttons do nothing.
    page->onExit = page->onBrowse = page->onGenesis = nullptr;
    // The menu is still open from the step above, so the first of these clicks also closes it. The
    // points lie inside EXIT, BROWSE and GENESIS.
    for (const auto& at : { juce::Point<float> (1340 - 112 + 30, 48), juce::Point<float> (670, 150), juce::Point<float> (1340 - 306 + 40, 48) })
        click (at);
    // The browse counter is left out of the sum because the first part of this test already raised
    // it to 1.
    EXPECT_EQ (exits + geneses, 0);
}

TEST_F (PerformanceHeaderFixture, TheOpenMenuPaintsItsChoicesAndCostsNothingUnchanged)
{
    // Paints the page and its children into a fresh transparent image at scale 1, so page
    // coordinates can be used directly as pixel positions.
    const auto paintPage = [this]
    {
        juce::Image image (juce::Image::ARGB, page->getWidth(), page->getHeight(), true);
        juce::Graphics g (image);
        page->paintEntireComponent (g, false);
        return image;
    };
    const auto closed = paintPage();
    openMenu();
    const auto open = paintPage();
    const auto low = page->settingsChipBounds (overlayQualityLow), standard = page->settingsChipBounds (overlayQualityStandard);
    // The same point, 3 px inside the chip's left edge, is compared with the menu closed and open,
    // which shows that the chip was painted there at all.
    EXPECT_NE (closed.getPixelAt ((int) low.getX() + 3, (int) low.getCentreY()), open.getPixelAt ((int) low.getX() + 3, (int) low.getCentreY()));

    // The selected chip (STD) has the orange rim, LOW a cyan one.
    const auto rim = [&open] (juce::Rectangle<float> chip) { return open.getPixelAt ((int) chip.getCentreX(), (int) chip.getY()); };
    // The rim is sampled at the middle of the chip's top edge. Comparing red with blue tells
    // orange from cyan without fixing an exact colour, so blending with the background does not
    // matter.
    EXPECT_GT (rim (standard).getRed(), rim (standard).getBlue());
    EXPECT_LT (rim (low).getRed(), rim (low).getBlue());

    click (low.getCentre());
    const auto chosen = paintPage();
    // After the click the rim of LOW has more red than blue, the reverse of what it had before, so
    // the highlight follows the choice on the next paint.
    EXPECT_GT (chosen.getPixelAt ((int) low.getCentreX(), (int) low.getY()).getRed(), chosen.getPixelAt ((int) low.getCentreX(), (int) low.getY()).getBlue());
}

//==============================================================================
TEST (GenomeMapLayout, SegmentsShareTheUsableWidthByCount)
{
    // Makes n spans of equal count that follow one another without gaps: with a count of 3 they
    // start at 0, 3, 6 and so on. The region names alternate, so neighbouring spans differ.
    const auto spans = [] (int n, int count)
    {
        std::vector<GenomeRegionSpan> made;
        for (int i = 0; i < n; ++i)
            made.push_back ({ i % 2 == 0 ? "OSC" : "FILTER", i * count, count, 0, 0, 0, count, false, false });
        return made;
    };
    // The strip keeps 10 px free at either end, so the usable widths are 1160 and 280.
    const juce::Rectangle<float> wide (80, 700, 1180, 66), narrow (44, 700, 300, 66);

    struct Case
    {
        int n, count;
        juce::Rectangle<float> strip;
        float firstWidth;
    };
    // A segment normally gets at least 14 px. Forty of them would need 560 of the 280 px
    // available, so the minimum gives way and they share evenly at 7 px; twenty fit at exactly 14,
    // and four get 280 / 4 = 70.
    for (const auto& c : { Case { 1, 9, wide, 1160 }, Case { 40, 3, narrow, 7 }, Case { 4, 5, narrow, 70 }, Case { 20, 1, narrow, 14 } })
    {
        const auto segments = layOutGenomeMapSegments (spans (c.n, c.count), c.strip, false);
        ASSERT_EQ ((int) segments.size(), c.n);
        EXPECT_FLOAT_EQ (segments.front().x, c.strip.getX() + 10);
        EXPECT_FLOAT_EQ (segments.front().w, c.firstWidth) << c.n;
        // Compared with a tolerance because the position of the last segment is a sum of many
        // float widths.
        EXPECT_NEAR (segments.back().x + segments.back().w, c.strip.getRight() - 10, 1.0e-3f) << c.n;
        // In an expanded strip the segments start 18 px down and are 42 px high, which leaves 6 px
        // of its 66 below them.
        EXPECT_FLOAT_EQ (segments.front().y, c.strip.getY() + 18);
        EXPECT_FLOAT_EQ (segments.front().h, 42);
    }
    // Uneven spans: each gets the minimum plus its share of the rest.
    std::vector<GenomeRegionSpan> uneven { { "OSC", 0, 30, 0, 0, 0, 30, false, false }, { "LFO", 30, 10, 0, 0, 0, 10, false, false } };
    const auto segments = layOutGenomeMapSegments (uneven, wide.withHeight (16), true);
    // Two minimums take 28 of the 1160 px and the remaining 1132 are shared 30 to 10: 14 + 849 =
    // 863 and 14 + 283 = 297, which add up to 1160 again.
    EXPECT_FLOAT_EQ (segments[0].w, 14 + (1160 - 28) * 0.75f);
    EXPECT_FLOAT_EQ (segments[1].w, 14 + (1160 - 28) * 0.25f);
    // A collapsed strip, selected by the last argument, has its segments 6 px down and 4 px high.
    EXPECT_FLOAT_EQ (segments[0].y, 706);
    EXPECT_FLOAT_EQ (segments[0].h, 4);
}

TEST (GenomeMapLayout, IndicesAndPositionsMapBothWaysAndSectionsFoldIntoRows)
{
    // The counts 10, 1, 4 and 6 make indices 0 to 20. The span of one node and the two spans that
    // belong to the same section are the special cases tested below.
    std::vector<GenomeRegionSpan> spans { { "OSC", 0, 10, 0, 0, 0, 10, false, false },
                                          { "FILTER", 10, 1, 0, 0, 0, 1, false, false },
                                          { "MIXER", 11, 4, 0, 0, 0, 4, false, false },
                                          { "MOD_MATRIX", 15, 6, 0, 0, 0, 6, true, true } };
    const auto segments = layOutGenomeMapSegments (spans, { 100, 600, 800, 66 }, false);

    for (const auto& s : segments)
        for (int i = s.firstIndex; i < s.firstIndex + s.count; ++i)
        {
            const auto x = genomeMapXForIndex (segments, i);
            EXPECT_GE (x, s.x);
            EXPECT_LE (x, s.x + s.w);
            if (s.count >= 2 && i < s.firstIndex + s.count - 1) // a segment's last index lies on the next one's edge
            {
                EXPECT_EQ (genomeMapIndexAtX (segments, x), i) << s.region << " " << i;
            }
        }
    EXPECT_FLOAT_EQ (genomeMapXForIndex (segments, 10), segments[1].x + segments[1].w / 2) << "a segment of one: its middle";
    // Indices outside the strand are held at the strip's ends: -3 gives the left edge of the first
    // segment and 99 the right edge of the last.
    EXPECT_FLOAT_EQ (genomeMapXForIndex (segments, -3), segments[0].x);
    EXPECT_FLOAT_EQ (genomeMapXForIndex (segments, 99), segments[3].x + segments[3].w);
    EXPECT_EQ (genomeMapIndexAtX (segments, 0), 0);
    // Positions are held in the same way, so x = 5000 gives the last index, 20. With no segments
    // there is nothing to hold to, and the result is -1, which callers must not use as an index.
    EXPECT_EQ (genomeMapIndexAtX (segments, 5000), 20);
    EXPECT_EQ (genomeMapIndexAtX ({}, 300), -1);

    // OSC and MIXER are both OSCILLATOR: two segments, one row with their sum and the lower index.
    const auto rows = foldSectionListRows (segments);
    // The first and third segments fold together although FILTER lies between them: 10 + 4 = 14
    // entries, and the lower first index, 0 rather than 11. Rows keep the order in which their
    // section first appears.
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[0].section, "OSCILLATOR");
    EXPECT_EQ (rows[0].entryCount, 14);
    EXPECT_EQ (rows[0].firstIndex, 0);
    EXPECT_EQ (rows[1].section, "FILTER");
    EXPECT_EQ (rows[2].section, "MODULATION");
    // A row takes over the flags of the spans folded into it; here they come from MOD_MATRIX, the
    // one span that sets them.
    EXPECT_TRUE (rows[2].modulationFlag && rows[2].arpFlag);
    EXPECT_FALSE (rows[0].modulationFlag || rows[0].arpFlag);
}

//==============================================================================
namespace
{
/** An active page with its genome, the strip at the bottom. */
struct GenomeMapStripFixture : orvane::test::GenomePageFixture
{
    FreshSettings settings;
    int exits = 0;

    // The base set-up has to run first because it prepares the page. The camera change is then
    // left to settle before the layout is rebuilt by hand, so the segments exist without waiting
    // for a paint. If the assertion fails, the test body is not run, so tests may use the first
    // segment unchecked.
    void SetUp() override
    {
        GenomePageFixture::SetUp();
        page.onExit = [this] { ++exits; };
        page.setCameraStage (cameraRegion, true);
        settle();
        page.rebuildGenomeMapLayout();
        ASSERT_FALSE (page.getGenomeMapSegments().empty());
    }

    void click (juce::Point<float> at)
    {
        page.mouseDown (mouseAt (at));
        page.mouseUp (mouseAt (at, 0));
    }
};
} // namespace

TEST_F (GenomeMapStripFixture, TheStripFollowsTheRegionSpansAndMovesTheFocus)
{
    const auto strip = page.genomeMapBounds();
    // The strip leaves 6 % of the page width free on either side: 80.4 px of 1340, twice that
    // taken off the width.
    EXPECT_NEAR (strip.getX(), 80.4f, 1.0e-4f);
    EXPECT_NEAR (strip.getWidth(), 1340 - 160.8f, 1.0e-3f);
    // Measured from the bottom: 18 px of margin and 66 px of height put the top at 748.
    EXPECT_EQ (strip.getY(), 832.0f - 18 - 66);
    EXPECT_EQ (strip.getHeight(), 66.0f);
    const auto& segments = page.getGenomeMapSegments();
    ASSERT_EQ (segments.size(), strands().regionSpans.size());
    for (size_t i = 0; i < segments.size(); ++i)
    {
        EXPECT_EQ (segments[i].firstIndex, strands().regionSpans[i].firstIndex);
        // The entry count shown comes from the span's active nodes, while the segment's first
        // index is a position along the whole strand.
        EXPECT_EQ (segments[i].entryCount, strands().regionSpans[i].activeCount);
    }

    // A press focuses the first node of the segment under it; a drag moves along the strand.
    const auto& target = segments.size() > 1 ? segments[1] : segments[0];
    // The press lands 60 % into the segment and still picks its first node, unlike a drag, which
    // takes the node at the pointer. The focus source is 4 after this press, 5 after a choice in
    // the section list and 6 after a wheel step.
    page.mouseDown (mouseAt ({ target.x + target.w * 0.6f, target.y + 4 }));
    EXPECT_TRUE (page.isGenomeMapScrubbing());
    EXPECT_EQ (page.getFocus().index, target.firstIndex);
    EXPECT_EQ (page.getFocus().source, 4);
    // Like target, this refers into the page's own segment list, so it must not be used after the
    // layout is rebuilt.
    const auto& last = segments.back();
    const auto dragX = last.x + last.w * 0.5f;
    page.mouseDrag (mouseAt ({ dragX, target.y + 4 }));
    EXPECT_EQ (page.getFocus().index, page.genomeMapIndexAtX (dragX));
    page.mouseUp (mouseAt ({ dragX, target.y + 4 }, 0));
    EXPECT_FALSE (page.isGenomeMapScrubbing());

    // The wheel steps one node: down is forward.
    const auto before = page.getFocus().index;
    wheel (-1.0f, 0, { strip.getCentreX(), strip.getY() + 30 });
    // The drag may have reached the end of the strand, and a step forward must then stay on the
    // last node.
    EXPECT_EQ (page.getFocus().index, juce::jmin (before + 1, (int) strands().strandIds.size() - 1));
    EXPECT_EQ (page.getFocus().source, 6);
    wheel (1.0f, 0, { strip.getCentreX(), strip.getY() + 30 });
    EXPECT_EQ (page.getFocus().index, before);

    // Collapsed: 16 px high, the wheel does nothing, a click anywhere on it expands it.
    click (page.genomeMapToggleBounds().getCentre());
    ASSERT_TRUE (page.isGenomeMapCollapsed());
    const auto collapsed = page.genomeMapBounds();
    EXPECT_EQ (collapsed.getHeight(), 16.0f);
    wheel (-1.0f, 0, collapsed.getCentre());
    // The wheel was turned over the collapsed strip, and the focus is the one from before it was
    // collapsed.
    EXPECT_EQ (page.getFocus().index, before);
    click ({ collapsed.getX() + 40, collapsed.getCentreY() });
    EXPECT_FALSE (page.isGenomeMapCollapsed());
    EXPECT_EQ (page.getFocus().index, before) << "expanding does not move the focus";

    // No strip on a small page, nor on a hidden surface.
    for (const auto& size : { juce::Point<int> (359, 600), juce::Point<int> (800, 239) })
    {
        // Either limit is enough to remove the strip: the first size is one pixel too narrow, the
        // second one pixel too low. The toggle goes with it, so no invisible button is left to
        // hit.
        page.setSize (size.x, size.y);
        EXPECT_TRUE (page.genomeMapBounds().isEmpty()) << size.toString();
        EXPECT_TRUE (page.genomeMapToggleBounds().isEmpty());
    }
    // Exactly 360 x 240 is the first size that has a strip.
    EXPECT_FALSE (PerformancePagePanel::genomeMapBounds (360, 240, false).isEmpty());
    // The full size is restored first, so the empty layout below is caused by the hidden surface
    // and not by the small page.
    page.setSize (1340, 832);
    page.toggleSemanticSurface();
    page.rebuildGenomeMapLayout();
    EXPECT_TRUE (page.getGenomeMapSegments().empty());
    page.toggleSemanticSurface();
}

TEST_F (GenomeMapStripFixture, TheCardOpensTheSectionListAndARowNavigates)
{
    ASSERT_TRUE (page.getFocus().isSet());
    const auto card = PerformancePagePanel::focusCardBounds (1340, 832);
    EXPECT_EQ (page.hitTestOverlay (card.getCentre()), overlayFocusCard);
    click (card.getCentre());
    ASSERT_TRUE (page.isSectionListOpen());
    const auto& rows = page.getSectionListRows();
    ASSERT_FALSE (rows.empty());

    // Below the card on a tall page, above it where it would not fit.
    const auto height = 26.0f * (float) rows.size() + 12.0f;
    // The list takes 26 px for each row and 12 px of padding, and starts 44 px below the top of
    // the card.
    EXPECT_EQ (page.sectionListBounds(), juce::Rectangle<float> (44, card.getY() + 44, 286, height));
    page.setSize (1340, 200);
    // On this low page the list has to end at 118 - 6 = 112, but may not start above 10: three
    // rows are 90 px high and start at 22, four rows are 116 px high and would start at -4, so
    // they start at 10.
    EXPECT_EQ (page.sectionListBounds().getY(), juce::jmax (118.0f - 6.0f - height, 10.0f));
    page.setSize (219, 600);
    EXPECT_TRUE (page.sectionListBounds().isEmpty());
    EXPECT_TRUE (PerformancePagePanel::focusCardBounds (219, 600).isEmpty());
    EXPECT_TRUE (PerformancePagePanel::focusCardBounds (600, 179).isEmpty());
    // The small sizes emptied the rectangles but did not close the list, so at the full size its
    // rows can be clicked without opening it again.
    page.setSize (1340, 832);

    // A press on a row closes the list and focuses the section's first node.
    const auto row = (int) rows.size() - 1;
    // Copied before the click, because rows refers to the page's own list and the click closes
    // that list.
    const auto target = rows[(size_t) row].firstIndex;
    click (page.sectionListRowBounds (row).getCentre());
    EXPECT_FALSE (page.isSectionListOpen());
    EXPECT_EQ (page.getFocus().index, target);
    EXPECT_EQ (page.getFocus().source, 5);

    // The card closes it again; a press elsewhere closes it and acts.
    click (card.getCentre());
    ASSERT_TRUE (page.isSectionListOpen());
    click (card.getCentre());
    EXPECT_FALSE (page.isSectionListOpen());
    click (card.getCentre());
    // This fixture sets no browse callback, so the check is limited to the list closing.
    click ({ 670, 150 }); // BROWSE
    EXPECT_FALSE (page.isSectionListOpen());
}

TEST_F (GenomeMapStripFixture, EscapeClosesTheMenuThenTheListThenLeaves)
{
    const auto card = PerformancePagePanel::focusCardBounds (1340, 832);
    click (card.getCentre());
    ASSERT_TRUE (page.isSectionListOpen());
    // Opened by calling the action directly, since a press on the SETTINGS button would be a press
    // outside the list and close it. Escape needs both open at once here.
    page.performOverlayAction (overlaySettings);
    ASSERT_TRUE (page.isSettingsMenuOpen());

    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (page.isSettingsMenuOpen());
    EXPECT_TRUE (page.isSectionListOpen());
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (page.isSectionListOpen());
    // Two presses were used up by the menu and the list. With nothing left open, the third reaches
    // the exit callback, once.
    EXPECT_EQ (exits, 0);
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (exits, 1);

    // Hiding the semantic surface closes the list, and so does leaving the page.
    click (card.getCentre());
    ASSERT_TRUE (page.isSectionListOpen());
    page.toggleSemanticSurface();
    EXPECT_FALSE (page.isSectionListOpen());
    // The surface has to be shown again, because the card that opens the list belongs to it.
    page.toggleSemanticSurface();
    click (card.getCentre());
    ASSERT_TRUE (page.isSectionListOpen());
    page.deactivatePage();
    EXPECT_FALSE (page.isSectionListOpen());
    // Leaving the page empties the rows as well as closing the list, so references to them must
    // not be kept across it.
    EXPECT_TRUE (page.getSectionListRows().empty());
}

TEST_F (GenomeMapStripFixture, TheStripAndListPaintTheirSections)
{
    const auto card = PerformancePagePanel::focusCardBounds (1340, 832);
    click (card.getCentre());
    ASSERT_TRUE (page.isSectionListOpen());
    juce::Image image (juce::Image::ARGB, 1340, 832, true);
    {
        // The graphics context lives in its own block, so drawing is finished before the pixels
        // are read.
        juce::Graphics g (image);
        page.paintEntireComponent (g, false);
    }
    // Each row's swatch shows its section's colour; each wide segment is tinted by its own.
    for (int row = 0; row < (int) page.getSectionListRows().size(); ++row)
    {
        const auto r = page.sectionListRowBounds (row);
        const auto colour = page.getSectionListRows()[(size_t) row].colour();
        // Taken 2 px in from the row's left edge at mid height, where the swatch is. The tolerance
        // of 0.2 per channel checks the hue of the section without asking for an exact match.
        const auto swatch = image.getPixelAt ((int) r.getX() + 2, (int) r.getCentreY());
        EXPECT_NEAR (swatch.getFloatRed(), colour.getFloatRed(), 0.2f) << row;
        EXPECT_NEAR (swatch.getFloatGreen(), colour.getFloatGreen(), 0.2f) << row;
        EXPECT_NEAR (swatch.getFloatBlue(), colour.getFloatBlue(), 0.2f) << row;
    }
}

//==============================================================================
TEST (PerformanceInspector, ThirtySevenBarsUnderFiveHeadingsAndTheLastRowsShrink)
{
    PerformanceInspectorValues values;
    values.morph01 = 0.5f;
    // This value and the next lie outside 0 to 1; the layout still gives them a row.
    values.energy01 = 1.7f;
    values.texture01 = -0.4f;
    values.flowDrive = 0.9f;
    const std::array<float, 8> macros { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f };
    const auto rows = PerformancePagePanel::layOutInspector (values, macros, 1340);

    ASSERT_EQ (rows.size(), 1u + 5u + 37u);
    EXPECT_EQ (rows[0].text, "FUNCTION INSPECTOR  (I to hide)");
    juce::StringArray headings;
    int bars = 0;
    // Starts at 1 to leave out the title. Both branches below are cast to void because the two
    // sides of a conditional expression need one common type.
    for (size_t i = 1; i < rows.size(); ++i)
        rows[i].heading ? (void) headings.add (rows[i].text) : (void) ++bars;
    EXPECT_EQ (bars, 37);
    EXPECT_EQ (headings, juce::StringArray ({ "VISUAL FUNCTION FRAME", "MACROS (APVTS)", "KEY TELEMETRY (slow)", "KEY TELEMETRY (fast)", "DERIVED (Pass 2)" }));

    const auto row = [&rows] (const juce::String& text)
    {
        for (const auto& r : rows)
            if (r.text == text)
                return r;
        // An unknown name is recorded as a failure and the title row is returned, so the remaining
        // checks still run and report.
        ADD_FAILURE() << text;
        return rows[0];
    };
    EXPECT_EQ (row ("morph01").value, 0.5f);
    EXPECT_EQ (row ("energy01").colour, performanceColours::orange);
    EXPECT_EQ (row ("exposure01").colour, juce::Colours::white);
    for (int m = 0; m < 8; ++m)
    {
        const juce::String names[] = { "EVOLUTION", "MORPH", "ENERGY", "TEXTURE", "SPACE", "PULSE", "CHAOS", "OUTPUT" };
        // Builds the row's label from a number counted from 1: m = 0 gives "M1 EVOLUTION", which
        // is orange, and m = 1 gives "M2 MORPH", which is cyan.
        const auto r = row ("M" + juce::String (m + 1) + " " + names[m]);
        EXPECT_EQ (r.colour, m % 2 == 0 ? performanceColours::orange : performanceColours::cyan) << m;
        EXPECT_FLOAT_EQ (r.value, macros[(size_t) m]);
    }

    // The panel is 380 x 600 at y = 24; 593 px of rows in 576: the last two get 9 and 0.
    EXPECT_EQ (PerformancePagePanel::inspectorBounds (1340), juce::Rectangle<float> (936, 24, 380, 600));
    // The panel keeps 24 px to the right edge and is not held inside the page: 300 - 24 - 380 =
    // -104.
    EXPECT_EQ (PerformancePagePanel::inspectorBounds (300).getX(), -104.0f);
    // The first bar starts after 12 px of padding, the 22 px title and an 18 px heading, so at y =
    // 24 + 12 + 22 + 18 = 76. It is 14 px in from either side of the panel, which leaves 352 of
    // 380.
    EXPECT_EQ (row ("morph01").bounds, juce::Rectangle<float> (950, 36 + 22 + 18, 352, 13));
    EXPECT_EQ (row ("fractureEvent").bounds.getHeight(), 13.0f);
    // The rows need 22 + 5 * 18 + 37 * 13 = 593 px. Those before the last two use 567 of the 576
    // available, which leaves 9 for this one and nothing for flowDrive, so no row passes the
    // panel's padding at 612.
    EXPECT_EQ (row ("noteAttackBurst").bounds.getHeight(), 9.0f);
    EXPECT_EQ (row ("flowDrive").bounds.getHeight(), 0.0f);
    EXPECT_EQ (row ("noteAttackBurst").bounds.getBottom(), 612.0f);
}

TEST (PerformanceInspector, TheStatisticsBoxNeverCoversTheInspectorOrTheGenomeStrip)
{
    // The engine's box is bottom right of the area it is given; the page hands it an area that
    // ends above the strip and, while the inspector shows, left of it.
    struct Case { int w, h; bool collapsed, inspector; };
    // The narrower page moves the inspector's left edge from 936 to 766, and the collapsed strip
    // lets the area reach further down, so both limits are tried in more than one place.
    const Case cases[] = { { 1340, 832, false, true }, { 1340, 832, false, false }, { 1340, 832, true, true },
                           { 1170, 832, false, true }, { 1170, 832, true, false } };
    const auto lines = statisticsOverlayLines ({}).size();
    for (const auto& c : cases)
    {
        const juce::Rectangle<int> page (c.w, c.h);
        const auto strip = PerformancePagePanel::genomeMapBounds ((float) c.w, (float) c.h, c.collapsed);
        const auto box = statisticsOverlayBox (PerformancePagePanel::statisticsOverlayArea (page, strip, c.inspector), lines);
        SCOPED_TRACE (juce::String (c.w) + (c.collapsed ? " collapsed" : "") + (c.inspector ? " inspector" : ""));
        EXPECT_TRUE (page.toFloat().contains (box));
        EXPECT_FALSE (box.intersects (strip));
        // With the inspector hidden the area is not narrowed, so the box keeps its usual 20 px to
        // the right edge, which is x = 1320 on a page of 1340.
        if (c.inspector)
            EXPECT_FALSE (box.intersects (PerformancePagePanel::inspectorBounds ((float) c.w)));
        else
            EXPECT_EQ (box.getRight(), (float) c.w - 20.0f); // where the engine puts it on its own
    }
}

TEST_F (GenomeMapStripFixture, TheInspectorDrawsClampedBarsAndTheKeysReachTheEngine)
{
    EXPECT_TRUE (typeKey ('i'));
    ASSERT_TRUE (page.isInspectorVisible());
    juce::Image image (juce::Image::ARGB, 1340, 832, true);
    {
        juce::Graphics g (image);
        // Called directly on an empty image, so nothing else the page paints can brighten the
        // sampled pixels.
        page.paintFunctionInspector (g);
    }
    // A fresh engine's exposure01 is 0.92: its bar is white up to 92 % of the 178 px ground.
    const auto rows = PerformancePagePanel::layOutInspector (page.getInspectorValues(), {}, 1340);
    const auto exposure = std::find_if (rows.begin(), rows.end(), [] (const auto& r) { return r.text == "exposure01"; })->bounds;
    // The bar's ground starts 130 px into the row, after the label.
    const auto barX = exposure.getX() + 130;
    const auto y = (int) exposure.getCentreY();
    // At 0.92 the fill ends 163.8 px along the ground. The samples at 160.2 and 169.1 px lie just
    // before and just after that end.
    EXPECT_GT (image.getPixelAt ((int) (barX + 0.9f * 178), y).getBrightness(), 0.6f);
    EXPECT_LT (image.getPixelAt ((int) (barX + 0.95f * 178), y).getBrightness(), 0.3f);
    // Row 0 is the title and row 1 the first heading, so row 2 is the first bar.
    const auto morph = rows[2].bounds; // morph01 of a fresh engine is 0: no fill
    EXPECT_LT (image.getPixelAt ((int) (barX + 20), (int) morph.getCentreY()).getBrightness(), 0.3f);

    // D switches the engine's statistics and the menu's chip together; R asks for a new seed.
    EXPECT_TRUE (typeKey ('d'));
    EXPECT_TRUE (page.getRenderEngine().getSettings().statisticsOverlay);
    EXPECT_TRUE (page.isDebugOverlayVisible());
    EXPECT_TRUE (typeKey ('d'));
    EXPECT_FALSE (page.isDebugOverlayVisible());
    // Checked first, so that the pending seed can be put down to the R key and not to the keys
    // typed before it.
    EXPECT_FALSE (page.getRenderEngine().isReseedPending());
    EXPECT_TRUE (typeKey ('r'));
    EXPECT_TRUE (page.getRenderEngine().isReseedPending());
    EXPECT_TRUE (typeKey ('i'));
    EXPECT_FALSE (page.isInspectorVisible());
}
