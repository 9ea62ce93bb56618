/*
 * Checks which parts of the overlay get painted, and with what counts and areas, through the
 * report the layer keeps of its last paint rather than by comparing pixels. Tests set switches and
 * values on the layer, call the fixture's paint() and read that report. Some values pass through
 * clamping setters, while others are plain fields that are limited when painted. The onset state
 * is carried from one paint to the next, so the number and order of paints matter there.
 */
#include "UI/Foundation/RenderProbe.h"
#include "UI/Prism/AdvancedOverlayLayer.h"

#include <gtest/gtest.h>

namespace
{
// Raises the intensity to 1, since a new layer starts at 0 and would paint nothing. Each test then
// changes just what it examines.
struct OverlayFixture : ::testing::Test
{
    AdvancedOverlayLayer overlay;

    OverlayFixture()
    {
        overlay.setSize (200, 200);
        overlay.setOverlayIntensity (1.0f);
    }

    // The canvas is at least one pixel each way, so the layer can be painted even when a test
    // gives it a width of 0.
    const AdvancedOverlayLayer::PaintReport& paint()
    {
        // The layer's own paint: its owner shows it and sets its alpha, which this one skips.
        auto image = orvane::test::makeCanvas (juce::jmax (1, overlay.getWidth()), juce::jmax (1, overlay.getHeight()));
        juce::Graphics g (image);
        overlay.paint (g);
        return overlay.getLastPaint();
    }
};
} // namespace

TEST_F (OverlayFixture, StartsHiddenTransparentAndClickThroughWithOnlyTheHaloOn)
{
    // A separate layer, because the fixture has already changed the intensity of its own.
    AdvancedOverlayLayer fresh;
    EXPECT_FALSE (fresh.isVisible());
    EXPECT_EQ (fresh.getAlpha(), 0.0f);
    bool self = true, children = true;
    fresh.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_EQ (fresh.overlayIntensity, 0.0f);

    // Choosing style 1 does not bring in the gear by itself; it appears in the clockwork test,
    // where features are switched on and a level is set.
    for (int style : { 0, 1 })
    {
        overlay.setOverlayStyle (style);
        const auto& report = paint();
        EXPECT_TRUE (report.drewHalo) << style;
        EXPECT_FALSE (report.drewGear) << style;
        EXPECT_EQ (report.roseDots, 0) << style;
    }
}

TEST_F (OverlayFixture, NothingAtIntensityAThousandthOrWithoutAPaddedArea)
{
    overlay.setOverlayIntensity (0.001f);
    EXPECT_FALSE (paint().drewAnything);

    overlay.setOverlayIntensity (3.0f);
    EXPECT_EQ (overlay.overlayIntensity, 1.0f);
    overlay.setOverlayIntensity (-1.0f);
    EXPECT_EQ (overlay.overlayIntensity, 0.0f);

    // Back to full intensity, or the size cases would pass because of the 0 set just above.
    overlay.setOverlayIntensity (1.0f);
    overlay.setSize (200, 8); // height at most 4 % of the width: the padded area has no height
    EXPECT_FALSE (paint().drewAnything);
    overlay.setSize (0, 100);
    EXPECT_FALSE (paint().drewAnything);
}

// The pad is 2 % of the width and the hexagon inset 6 %, on the vertical sides too: at 200 wide
// that is 4 and 12, which leaves heights of 92 and 76 out of 100.
TEST_F (OverlayFixture, PadsAndTheHexagonInsetAreFractionsOfTheWidth)
{
    overlay.setSize (200, 100);
    const auto& report = paint();
    EXPECT_EQ (report.padded, juce::Rectangle<float> (4.0f, 4.0f, 192.0f, 92.0f));
    EXPECT_EQ (report.hexagonArea, juce::Rectangle<float> (12.0f, 12.0f, 176.0f, 76.0f));
}

// The rose has 4 + 60 * |amount| dots with the amount limited to 1, so -0.5 gives 34 and 3 gives
// 64. Voice dots are held between 1 and 16.
TEST_F (OverlayFixture, RoseDotsFollowTheFmAmountAndVoiceDotsTheUnisonVoices)
{
    overlay.showFmRose = true;
    overlay.showVoiceRing = true;
    const std::pair<float, int> fm[] { { 0.0f, 4 }, { 0.5f, 34 }, { -0.5f, 34 }, { 1.0f, 64 }, { 3.0f, 64 } };

    for (const auto& [amount, dots] : fm)
    {
        overlay.fmAmount = amount;
        EXPECT_EQ (paint().roseDots, dots) << amount;
    }

    const std::pair<int, int> voices[] { { -2, 1 }, { 0, 1 }, { 5, 5 }, { 20, 16 } };

    for (const auto& [count, dots] : voices)
    {
        overlay.unisonVoices = count;
        EXPECT_EQ (paint().voiceDots, dots) << count;
    }
}

TEST_F (OverlayFixture, TheClockworkStyleDrawsOnlyTheHaloAndTheGearAndHoldsTheOnsetState)
{
    overlay.showFmRose = true;
    overlay.showLevelPulse = true;
    overlay.level = 0.9f;

    overlay.setOverlayStyle (1);
    auto report = paint();
    EXPECT_TRUE (report.drewGear);
    EXPECT_EQ (report.roseDots, 0);
    EXPECT_EQ (overlay.previousLevel, 0.0f); // the level pulse was not painted
    EXPECT_EQ (overlay.flash, 0.0f);

    // The earlier paint left previousLevel at 0, so this one sees a rise of 0.9. It sets the flash
    // to 1 and takes off one decay step within the same paint.
    overlay.setOverlayStyle (0);
    report = paint();
    EXPECT_FALSE (report.drewGear);
    EXPECT_EQ (report.roseDots, 4);
    EXPECT_FLOAT_EQ (overlay.flash, 1.0f - AdvancedOverlayLayer::flashDecayPerPaint); // a rise above 0.08 restarts the onset ring
    EXPECT_FLOAT_EQ (overlay.previousLevel, 0.9f);
}

// The limit is exclusive and goes by size: 6 and -6 stay hidden, 6.5 shows. The extreme 4000 must
// still draw.
TEST_F (OverlayFixture, TheDetuneNeedleShowsBeyondSixCents)
{
    overlay.showDetuneSweep = true;
    const std::pair<float, bool> cases[] { { 0.0f, false }, { 6.0f, false }, { -6.0f, false }, { 6.5f, true }, { 4000.0f, true } };

    for (const auto& [cents, needle] : cases)
    {
        overlay.detune = cents;
        EXPECT_EQ (paint().drewDetuneNeedle, needle) << cents;
    }
}

TEST_F (OverlayFixture, FeaturesCopyTheFrameWithoutTheMasterWords)
{
    VisualizerFeatureFrame f;
    f.level = 0.5f;
    f.detune = 12.0f;
    f.cutoff = 900.0f;
    f.unisonVoices = 6;
    // Phases are numbered from 1 in the frame and from 0 in the layer's array.
    f.lfoPhase3 = 0.75f;
    overlay.setFeatures (f);
    EXPECT_EQ (overlay.level, 0.5f);
    EXPECT_EQ (overlay.detune, 12.0f);
    EXPECT_EQ (overlay.cutoff, 900.0f);
    EXPECT_EQ (overlay.unisonVoices, 6);
    EXPECT_EQ (overlay.lfoPhases[2], 0.75f);
}
