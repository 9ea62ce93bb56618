/*
 * Covers the unison particle view from feature input to pixels. Frames go in through the view,
 * ticks on a fake clock move the particles towards their targets, and the tests read particles,
 * clock, inputs and colours from Impl. The static layer rules and the scheme roles are checked
 * without ticking. Rendering is used where clipping and brackets have to be seen. The scheme test
 * also ties the numbered fields used by the view tests to named roles.
 */
#include "UI/Foundation/RenderProbe.h"
#include "UI/Prism/HyperUnisonViz.h"
#include "UI/Prism/VisualizerSchemeRoles.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Impl = HyperUnisonViz::Impl;

struct HyperCoreFixture : ::testing::Test
{
    HyperUnisonViz view;
    Impl& impl = *view.impl;
    orvane::test::FakeTickClock time;

    HyperCoreFixture()
    {
        time.attach (impl.clock);
        view.setSize (170, 170);
    }

    // The remaining features keep their defaults, which leaves motion at 0 and the view's clock at
    // its slowest step.
    void feed (int voices, float spread, float level = 0.0f)
    {
        VisualizerFeatureFrame f;
        f.unisonVoices = voices;
        f.unisonSpread = spread;
        f.level = level;
        view.setFeatureFrame (f);
    }

    /** Ticks 60 Hz frames apart. */
    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            time.seconds += 1.0 / 60.0;
            impl.tick();
        }
    }
};

} // namespace

TEST (HyperCoreSchemeRoles, ReadTheSchemeFieldsTheViewsAreSpecifiedBy)
{
    auto scheme = orvane::test::lightSkinScheme();
    ASSERT_TRUE (scheme.isLightScheme());
    EXPECT_EQ (orvane::test::schemeField (scheme, 13), 1u);
    EXPECT_EQ (orvane::test::schemeField (scheme, 577), scheme.status.neutral.getARGB()); // the disabled control colour
    EXPECT_EQ (orvane::test::schemeField (scheme, 569), VisualizerSchemeRoles::hyperCorePrimary (scheme).getARGB());
    EXPECT_EQ (orvane::test::schemeField (scheme, 570), VisualizerSchemeRoles::hyperCoreSecondary (scheme).getARGB());
    EXPECT_EQ (orvane::test::schemeField (scheme, 571), VisualizerSchemeRoles::hyperCoreAccent (scheme).getARGB());

    // Fields 39 to 58 are palette entries 0 to 19, so field 44 is entry 5 and field 51 is entry
    // 12.
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ (orvane::test::schemeField (scheme, 39 + k), VisualizerSchemeRoles::visualizerPaletteEntry (scheme, k).getARGB()) << k;

    // A default scheme has fixed palette colours of its own for these entries.
    const SkinColourScheme dark;
    EXPECT_EQ (VisualizerSchemeRoles::visualizerPaletteEntry (dark, 5), juce::Colour (0xff081b2e));
    EXPECT_EQ (VisualizerSchemeRoles::visualizerPaletteEntry (dark, 6), juce::Colour (0xff06111d));
}

// A single voice is not placed by its spread: the 0.8 fed here appears nowhere in the expected
// positions, which depend on the clock and the particle's index.
TEST_F (HyperCoreFixture, OneVoiceSwingsTwelveParticlesAlongTheirArcsAnOneSixteenthTurnApart)
{
    feed (1, 0.8f);
    tick (40);
    const auto clock = impl.getClock();
    EXPECT_NEAR (clock, 40 * 0.015f, 1e-4f); // motion 0

    const auto& particles = impl.getParticles();

    for (int i = 0; i < Impl::numParticles; ++i)
    {
        SCOPED_TRACE (i);
        const auto& p = particles[(size_t) i];

        // Particles past the idle ones were never lit, so their brightness is exactly 0 and not a
        // faded remainder.
        if (i >= Impl::idleParticles)
        {
            EXPECT_EQ (p.brightness, 0.0f);
            continue;
        }

        EXPECT_TRUE (p.idle);
        // After 40 ticks the clock is 0.6. For particle 4 the angle is 0.36 plus a quarter turn,
        // so targetX is about 0.328, the arc about -0.226 and, the index being even, targetY the
        // same.
        const auto a = 0.6f * clock + juce::MathConstants<float>::twoPi * (float) i / 16.0f;
        EXPECT_NEAR (p.targetX, 0.35f * std::sin (a), 1e-5f);
        const auto arc = 0.3f - 0.6f * (p.targetX / 0.35f) * (p.targetX / 0.35f);
        EXPECT_NEAR (p.targetY, (i % 2 == 0 ? 1.0f : -0.8f) * arc, 1e-4f);
        EXPECT_GE (p.brightness, 0.2f);
        EXPECT_LE (p.brightness, 0.5f);
    }
}

// Positions ease towards their targets, hence 200 ticks before anything is compared. Full spread
// puts the two voices at -1 and 1.
TEST_F (HyperCoreFixture, TwoVoicesAtFullSpreadSettleAtTheEdgesAndDroppedVoicesFadeToTheCentre)
{
    feed (2, 1.0f, 0.5f);
    tick (200);
    EXPECT_NEAR (impl.getParticles()[0].x, -1.0f, 1e-3f);
    EXPECT_NEAR (impl.getParticles()[1].x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ (impl.getParticles()[0].brightness, 0.7f);
    EXPECT_FALSE (impl.getParticles()[0].idle);

    feed (8, 0.5f, 0.5f);
    tick (200);
    // A copy, since the next ticks change the particles it is compared with.
    const auto before = impl.getParticles();
    feed (3, 0.5f, 0.5f);
    tick (3);

    // Going from 8 voices to 3 drops particles 3 to 7. Each tick keeps 0.85 of the brightness,
    // about 0.614 after three, while x moves towards 0. Starting from eight voices matters: a
    // particle already at the centre could not come any closer.
    for (int i = 3; i < 8; ++i)
    {
        SCOPED_TRACE (i);
        const auto& p = impl.getParticles()[(size_t) i];
        EXPECT_NEAR (p.brightness, before[(size_t) i].brightness * 0.85f * 0.85f * 0.85f, 1e-6f);
        EXPECT_EQ (p.targetX, 0.0f);
        EXPECT_LT (std::abs (p.x), std::abs (before[(size_t) i].x));
    }
}

TEST_F (HyperCoreFixture, AHiddenViewStandsStillAndContinuesWhereItStopped)
{
    feed (4, 0.5f);
    tick (10);
    const auto clock = impl.getClock();
    const auto x = impl.getParticles()[1].x;

    time.showing = false;
    tick (10);
    EXPECT_EQ (impl.getClock(), clock);
    EXPECT_EQ (impl.getParticles()[1].x, x);

    // The first tick after showing adds a single step of 0.015; the ten frames that passed while
    // hidden are not caught up.
    time.showing = true;
    tick();
    EXPECT_NEAR (impl.getClock(), clock + 0.015f, 1e-6f);
}

// Both limits are checked from each side: links still show at exactly 0.85, and the ring is still
// hidden at exactly 0.15.
TEST (HyperCoreLayers, LinksHideAboveMotionPointEightFiveAndTheShockRingShowsAbovePointOneFive)
{
    EXPECT_TRUE (Impl::drawsVoiceLinks (0.85f));
    EXPECT_FALSE (Impl::drawsVoiceLinks (0.86f));
    EXPECT_FALSE (Impl::drawsShockRing (0.15f));
    EXPECT_TRUE (Impl::drawsShockRing (0.16f));

    // Motion is the mutation and FM amounts plus half the warp, clamped to 1.
    HyperUnisonViz view;
    VisualizerFeatureFrame f;
    // The negative amounts count by size: 0.3 + 0.2 + 0.4 / 2 = 0.7. With an FM amount of 1 the
    // sum is 1.5, which is cut to 1.
    f.mutateAmount = 0.3f;
    f.fmAmount = -0.2f;
    f.warpAmount = -0.4f;
    view.setFeatureFrame (f);
    EXPECT_NEAR (view.impl->getInputs().motion, 0.7f, 1e-6f);
    f.fmAmount = 1.0f;
    view.setFeatureFrame (f);
    EXPECT_EQ (view.impl->getInputs().motion, 1.0f);
}

TEST_F (HyperCoreFixture, TheMasterStyleClipsToARoundedRectangleWithCornerBrackets)
{
    view.setSize (200, 100);
    auto hexagonImage = orvane::test::renderComponent (view, juce::Colours::transparentBlack);
    EXPECT_FALSE (impl.getHexagon().isEmpty());
    EXPECT_EQ (hexagonImage.getPixelAt (30, 3).getAlpha(), 0); // outside the hexagon's slanted edge
    EXPECT_GT (hexagonImage.getPixelAt (100, 50).getAlpha(), 200);

    // The hexagon is already empty before the next paint, so the style change itself discards it.
    view.setStyle (1);
    EXPECT_TRUE (impl.getHexagon().isEmpty());
    const auto image = orvane::test::renderComponent (view, juce::Colours::transparentBlack);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);    // outside the rounded corner
    EXPECT_GT (image.getPixelAt (30, 3).getAlpha(), 200); // the rectangle fills where the hexagon did not

    // Brackets in the secondary (orange) colour along both edges of each corner; the frame
    // between them in the primary (blue).
    for (const auto& p : { juce::Point<int> (9, 0), juce::Point<int> (0, 9), juce::Point<int> (190, 99), juce::Point<int> (199, 90) })
    {
        const auto c = image.getPixelAt (p.x, p.y);
        // Compares channels with a margin instead of an exact colour, because edge pixels are
        // blended with what lies beneath them.
        EXPECT_GT (c.getRed(), c.getBlue() + 40) << p.toString();
    }

    const auto frame = image.getPixelAt (100, 1);
    EXPECT_GT (frame.getBlue(), frame.getRed() + 20);
}

// Locking covers the primary and secondary colours. What the skin still controls is derived from
// the skin's own primary, not from the locked one.
TEST_F (HyperCoreFixture, LockedColoursSurviveSkinChangesWhileBackgroundAndAccentFollowTheSkin)
{
    const auto light = orvane::test::lightSkinScheme();

    // Before any colours are assigned, the skin sets primary and secondary too, which shows that
    // the later difference comes from setColours.
    impl.applySkinScheme (light);
    EXPECT_EQ (impl.getColours().primary, VisualizerSchemeRoles::hyperCorePrimary (light));
    EXPECT_EQ (impl.getColours().secondary, VisualizerSchemeRoles::hyperCoreSecondary (light));
    EXPECT_TRUE (impl.getColours().lightSkin);

    const juce::Colour red (0xffff0000), green (0xff00ff00);
    view.setColours (red, green);
    // The default skin arrives after the lock and still changes the background and accent.
    impl.applySkinScheme (SkinColourScheme {});
    EXPECT_EQ (impl.getColours().primary, red);
    EXPECT_EQ (impl.getColours().backgroundTop, juce::Colour (0xff070910));
    EXPECT_EQ (impl.getColours().accent, juce::Colours::white);

    impl.applySkinScheme (light);
    const auto c = impl.getColours();
    EXPECT_EQ (c.primary, red);
    EXPECT_EQ (c.secondary, green);
    EXPECT_EQ (c.accent, VisualizerSchemeRoles::hyperCoreAccent (light));
    // A 3.5 % tint of the light skin's primary; using the locked red here would give a different
    // background. The scanline follows the same rule.
    EXPECT_EQ (c.backgroundTop, light.visualizer.glowInner.interpolatedWith (VisualizerSchemeRoles::hyperCorePrimary (light), 0.035f));
    EXPECT_EQ (c.scanline, VisualizerSchemeRoles::hyperCorePrimary (light).withAlpha ((juce::uint8) 0x13));
}
