/*
 * Checks the VA orrery from the outside: frames and audio blocks go in, and the tests read its
 * targets, glided values, captured scope and painted pixels. A pushed frame sets the targets, and
 * ticks then move the current values towards them. The fixture replaces both of the view's clocks,
 * one for animation and one for spacing the captures, so a test moves each on its own. The ring
 * count and noise helpers are static and tested without a view.
 */
#include "UI/Foundation/RenderProbe.h"
#include "UI/Prism/OrreryVAModeVisualizer.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Viz = OrreryVAModeVisualizer;

struct VaOrreryFixture : ::testing::Test
{
    Viz view;
    orvane::test::FakeTickClock time;
    // Separate from `time`: ticking never moves it, so a test that wants a second capture has to
    // advance it by hand.
    juce::uint32 nowMs = 1000;

    VaOrreryFixture()
    {
        time.attach (view.clock);
        view.captureMilliseconds = [this] { return nowMs; };
        view.setSize (170, 170);
    }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            time.seconds += 1.0 / 60.0;
            view.tick();
        }
    }
};
} // namespace

TEST_F (VaOrreryFixture, PaintsNothingBeforeTheFirstCaptureAndInsideItsHexagonAfter)
{
    view.pushFeatureFrame (orvane::test::recordedFrame (10), juce::AudioBuffer<float>());
    tick (3);
    EXPECT_FALSE (view.hasCapturedAudio());
    EXPECT_FALSE (orvane::test::hasInk (orvane::test::renderComponent (view, juce::Colours::transparentBlack)));

    view.pushFeatureFrame (orvane::test::recordedFrame (10), orvane::test::makeWaveBlock (480));
    tick (3);
    ASSERT_TRUE (view.hasCapturedAudio());
    const auto image = orvane::test::renderComponent (view, juce::Colours::transparentBlack);
    EXPECT_GT (image.getPixelAt (85, 85).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);                                                   // outside the window
    // The half height is 0.48 x 0.85 x 170 = 69.36, rounded to 69, so the probe sits at y = 85 -
    // 69 - 2 = 14, two pixels above the edge.
    EXPECT_EQ (image.getPixelAt (85, 85 - juce::roundToInt (0.48f * 0.85f * 170.0f) - 2).getAlpha(), 0); // above its flat top
}

TEST_F (VaOrreryFixture, CapturesAtMostEverySixteenMillisecondsButEveryFrameSetsTheTargets)
{
    view.pushFeatureFrame ({}, orvane::test::makeWaveBlock (256, 0.5f));
    const auto first = view.getScope().getSample (0, 64);

    nowMs += 10;
    VisualizerFeatureFrame louder;
    louder.level = 0.9f;
    view.pushFeatureFrame (louder, orvane::test::makeWaveBlock (256, 1.0f));
    EXPECT_EQ (view.getScope().getSample (0, 64), first);
    EXPECT_EQ (view.getTarget (Viz::level), 0.9f);

    // Now 16 ms after the first capture but only 6 ms after the refused one. The block is
    // accepted, so the limit is inclusive and a refused block does not restart the interval. Twice
    // the amplitude then shows up as twice the sample.
    nowMs += 6;
    view.pushFeatureFrame (louder, orvane::test::makeWaveBlock (256, 1.0f));
    EXPECT_NEAR (view.getScope().getSample (0, 64), 2.0f * first, 0.02f);
}

TEST_F (VaOrreryFixture, InputsClampAndGlideOverTheirTickCounts)
{
    VisualizerFeatureFrame f;
    f.cutoff = 10.0f;
    f.transient = 1.0f;
    f.level = 4.0f;
    f.detune = -5000.0f;
    f.unisonVoices = 40;
    f.cutoffMotion = -3.0f;
    // The empty buffer shows that targets are set without any audio. Each input lies outside its
    // range apart from the transient: the 10 Hz cutoff is below the 20 Hz that maps to 0, and 40
    // voices become 16.
    view.pushFeatureFrame (f, {});

    EXPECT_EQ (view.getTarget (Viz::cutoffNorm), 0.0f);
    EXPECT_EQ (view.getTarget (Viz::level), 1.5f);
    EXPECT_EQ (view.getTarget (Viz::detune), -2400.0f);
    EXPECT_EQ (view.getTarget (Viz::voices), 16.0f);
    EXPECT_EQ (view.getTarget (Viz::cutoffMotion), -1.0f);

    // cutoffNorm starts at 1 and reaches 0 on the fifth tick; the transient on the second.
    tick();
    EXPECT_GT (view.getCurrent (Viz::transient), 0.0f);
    EXPECT_LT (view.getCurrent (Viz::transient), 1.0f);
    tick();
    EXPECT_EQ (view.getCurrent (Viz::transient), 1.0f);
    tick (2);
    EXPECT_GT (view.getCurrent (Viz::cutoffNorm), 0.0f);
    tick();
    EXPECT_EQ (view.getCurrent (Viz::cutoffNorm), 0.0f);

    EXPECT_EQ (Viz::normaliseCutoff (20000.0f), 1.0f);
    EXPECT_EQ (Viz::normaliseCutoff (96000.0f), 1.0f);
    EXPECT_NEAR (Viz::normaliseCutoff (632.456f), 0.5f, 1e-4f); // the geometric middle
}

TEST (VaOrrery, DrawsOneOrbitPerVoiceUpToSix)
{
    // No voices still draw one orbit, and 5.6 gives 6, so a fractional count is not cut down to 5.
    // From there on the count stays at 6.
    const std::pair<float, int> cases[] { { 0.0f, 1 }, { 1.0f, 1 }, { 3.0f, 3 }, { 5.6f, 6 }, { 8.0f, 6 }, { 16.0f, 6 } };

    for (const auto& [voices, rings] : cases)
        EXPECT_EQ (Viz::ringCount (voices), rings) << voices;
}

TEST (VaOrrery, NoiseStaysInHalfOpenUnitAroundZeroForNegativeSinesToo)
{
    // The 40000 inputs run from -274 to just under 274. An even spread would put about 20000 on
    // each side of zero, so a floor of 15000 catches a noise that leans to one side.
    int negative = 0, positive = 0;

    for (int i = -20000; i < 20000; ++i)
    {
        const auto x = (float) i * 0.0137f;
        const auto n = Viz::hashNoise (x);
        ASSERT_GE (n, -0.5f) << x;
        ASSERT_LT (n, 0.5f) << x;
        (n < 0.0f ? negative : positive)++;
    }

    EXPECT_GT (negative, 15000);
    EXPECT_GT (positive, 15000);
}

TEST_F (VaOrreryFixture, AnOnsetExcitesAndTheExcitationDecays)
{
    view.pushFeatureFrame ({}, orvane::test::makeWaveBlock (64));
    VisualizerFeatureFrame onset;
    onset.transient = 1.0f;
    view.pushFeatureFrame (onset, {});
    // Two ticks bring the transient to its full value of 1, as the glide test shows, so the
    // excitation is read once the onset has fully arrived.
    tick (2);
    const auto excited = view.getExcitation();
    EXPECT_GT (excited, 0.02f);

    // An empty frame sets the transient's target back to 0; the 60 ticks after it make up one
    // second of decay.
    view.pushFeatureFrame ({}, {});
    tick (60);
    EXPECT_LT (view.getExcitation(), excited * 0.1f);

    time.showing = false;
    const auto before = view.getExcitation();
    tick (5);
    EXPECT_EQ (view.getExcitation(), before); // hidden: nothing moves
}
