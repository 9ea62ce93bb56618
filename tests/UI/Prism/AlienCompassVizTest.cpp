/*
 * Drives the compass view's inner Impl by hand: feature frames and wave blocks are pushed in, a
 * fake clock is moved on, and the resulting state, colours or rendered pixels are checked. A
 * pushed frame takes effect in the animation at the next tick, so tests push, tick and then read.
 * The picture needs a wave block of at least two samples, while features are taken even with an
 * empty block.
 */
#include "UI/Foundation/RenderProbe.h"
#include "UI/Prism/AlienCompassViz.h"
#include "UI/Prism/VisualizerSchemeRoles.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Impl = AlienCompassViz::Impl;

struct CompassFixture : ::testing::Test
{
    AlienCompassViz view;
    Impl& impl = *view.impl;
    orvane::test::FakeTickClock time;
    // Another name for the clock's own flag: setting it false makes the view count as hidden.
    bool& showing = time.showing;

    CompassFixture()
    {
        time.attach (impl.clock);
        view.setSize (170, 170);
    }

    /** Ticks 60 Hz frames apart. */
    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            // Time moves before the tick, so each tick finds one frame elapsed.
            time.seconds += 1.0 / 60.0;
            impl.tick();
        }
    }
};
} // namespace

TEST_F (CompassFixture, NothingBeforeABlockOfTwoSamplesThenTheClippedPicture)
{
    VisualizerFeatureFrame loud;
    loud.level = 1.0f;
    loud.fmActivity = 1.0f;
    impl.pushFeatureFrame (loud, orvane::test::makeWaveBlock (1));
    tick (10);
    EXPECT_FALSE (impl.hasWaveform());
    EXPECT_FALSE (orvane::test::hasInk (orvane::test::renderComponent (view, juce::Colours::transparentBlack)));

    impl.pushFeatureFrame (loud, orvane::test::makeWaveBlock (2));
    tick();
    // One tick brings the fade to 0.15, so the picture comes in gradually rather than at once.
    EXPECT_NEAR (impl.getState().waveFade, 0.15f, 1e-6f);
    const auto image = orvane::test::renderComponent (view, juce::Colours::transparentBlack);
    EXPECT_EQ (image.getPixelAt (85, 85).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (85, 1).getAlpha(), 0); // above the hexagon's top corner
}

// The FM amount is smoothed, reaching 0.05 of a target of 1 after one tick. The kick jumps to 1 at
// a transient and then keeps 0.92 of itself per tick.
TEST_F (CompassFixture, TheAnimationAdvancesAFixedFrameAndStandsStillWhileHidden)
{
    VisualizerFeatureFrame f;
    f.fmAmount = 1.0f;
    f.transient = 1.0f;
    f.cutoff = 10.0f;
    impl.pushFeatureFrame (f, orvane::test::makeWaveBlock (16));
    tick();
    auto s = impl.getState();
    EXPECT_FLOAT_EQ (s.time, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ (s.fm, 0.05f);
    EXPECT_FLOAT_EQ (s.kick, 1.0f);
    EXPECT_EQ (s.cutoffNorm, 0.0f);

    f.transient = 0.0f;
    f.cutoff = 30000.0f;
    impl.pushFeatureFrame (f, {});
    tick();
    s = impl.getState();
    EXPECT_FLOAT_EQ (s.kick, 0.92f);
    EXPECT_EQ (s.cutoffNorm, 1.0f);

    showing = false;
    // The fake time still runs on here, so it is the hidden state that holds the animation.
    tick (5);
    EXPECT_EQ (impl.getState().time, s.time);
}

// The count is 12 + 48 * fm, cut down to a whole number: 0.999 gives 59.95 and so 59.
TEST (AlienCompass, TicksGrowWithTheSmoothedFmFromTwelveToSixty)
{
    const std::pair<float, int> cases[] { { 0.0f, 12 }, { 0.25f, 24 }, { 0.5f, 36 }, { 0.999f, 59 }, { 1.0f, 60 } };

    for (const auto& [fm, ticks] : cases)
        EXPECT_EQ (Impl::compassTicks (fm), ticks) << fm;
}

TEST_F (CompassFixture, TheLightSkinTakesItsColoursAndBoostsEveryAlpha)
{
    EXPECT_FLOAT_EQ (impl.boosted (0.4f), 0.4f);
    const auto light = orvane::test::lightSkinScheme();
    impl.setVisualState (light);
    EXPECT_TRUE (impl.isLightSkin());
    // Matches a factor of 1.85: 0.4 becomes 0.74, and 0.6 would be 1.11, so it stops at 1.
    EXPECT_FLOAT_EQ (impl.boosted (0.4f), 0.74f);
    EXPECT_FLOAT_EQ (impl.boosted (0.6f), 1.0f); // the cutoff ring's main stroke saturates
    EXPECT_EQ (impl.getPrimaryColour(), juce::Colour (orvane::test::schemeField (light, 569)));
    EXPECT_EQ (impl.getAccentColour(), juce::Colour (orvane::test::schemeField (light, 570)));
    // The order of the two blends matters: the second acts on the result of the first.
    const auto background = juce::Colour (orvane::test::schemeField (light, 45))
                                .interpolatedWith (juce::Colour (orvane::test::schemeField (light, 44)), 0.38f)
                                .interpolatedWith (juce::Colour (orvane::test::schemeField (light, 51)), 0.035f);
    EXPECT_EQ (impl.getBackgroundColour(), background);

    // Going back to a default scheme must restore the built-in colours, with nothing left over
    // from the light skin.
    impl.setVisualState (SkinColourScheme {});
    EXPECT_FALSE (impl.isLightSkin());
    EXPECT_EQ (impl.getPrimaryColour(), juce::Colour (0xff00e5ff));
    EXPECT_EQ (impl.getBackgroundColour(), juce::Colour (0xff050607));
}
