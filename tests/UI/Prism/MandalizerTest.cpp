#include "UI/Foundation/RenderProbe.h"
#include "UI/Prism/Mandalizer_V2.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
using Impl = Mandalizer_V2::Impl;

struct MandalizerFixture : ::testing::Test
{
    Mandalizer_V2 view;
    Impl& impl = *view.impl;
    orvane::test::FakeTickClock time;

    MandalizerFixture()
    {
        time.attach (impl.clock);
        view.setSize (170, 170);
    }

    void tick (int count = 1, double stepSeconds = 1.0 / 60.0)
    {
        for (int i = 0; i < count; ++i)
        {
            time.seconds += stepSeconds;
            impl.tick();
        }
    }

    /** The largest distance from black at the centre, where the core and webs are drawn. */
    int centreInk()
    {
        const auto image = orvane::test::renderComponent (view);
        int best = 0;

        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
                best = std::max (best, orvane::test::colourDistance (image.getPixelAt (85 + dx, 85 + dy), juce::Colours::black));

        return best;
    }
};
} // namespace

TEST_F (MandalizerFixture, SeedsAtMostOneHundredAndTwentyParticlesInsideTheHexagonAndNoneWithoutASize)
{
    ASSERT_EQ ((int) impl.getParticles().size(), Impl::maxParticles);

    for (const auto& p : impl.getParticles())
        EXPECT_TRUE (impl.getClipHexagon().contains (p.x, p.y, 1.0f)) << p.x << ", " << p.y;

    const auto r = impl.getClipHexagon().getBounds();
    const auto radius = 0.47f * 0.9f * 170.0f;
    EXPECT_NEAR (r.getHeight(), 2.0f * radius, 0.01f); // corners at the top and bottom
    EXPECT_NEAR (r.getWidth(), std::sqrt (3.0f) * radius, 0.01f);

    view.setSize (0, 0);
    EXPECT_TRUE (impl.getParticles().empty());
}

TEST_F (MandalizerFixture, WebsCoreAndHaloWaitForABlockOfTwoSamplesAndBloomFollowsTheAudio)
{
    VisualizerFeatureFrame loud;
    loud.level = 1.0f;
    impl.pushFeatureFrame (loud, orvane::test::makeWaveBlock (1));
    tick (10);
    EXPECT_FALSE (impl.hasWaveform());
    EXPECT_FLOAT_EQ (impl.getMotion().bloom, 0.12f);
    EXPECT_EQ (impl.getFeatures().level, 1.0f); // the one-sample block still brought the frame
    EXPECT_LT (centreInk(), 12);

    impl.pushFeatureFrame (loud, orvane::test::makeWaveBlock (2));
    EXPECT_TRUE (impl.hasWaveform());
    EXPECT_FLOAT_EQ (impl.getWave().front(), 0.0f);
    tick();
    EXPECT_NEAR (impl.getMotion().bloom, 0.22f + 0.78f * (0.65f + 0.1f / 16.0f), 1e-5f); // level 1, one voice
    EXPECT_GT (centreInk(), 60);

    // Bloom at or below a thousandth paints nothing at all.
    auto m = impl.getMotion();
    m.bloom = 0.001f;
    impl.setMotion (m);
    EXPECT_FALSE (orvane::test::hasInk (orvane::test::renderComponent (view, juce::Colours::transparentBlack)));
}

TEST_F (MandalizerFixture, StepsAreOneFrameFirstAtMostFiftyMillisecondsAndNoneWhileHidden)
{
    tick();
    EXPECT_NEAR (impl.getMotion().time, 1.0 / 60.0, 1e-6);

    tick (1, 0.8); // a long pause
    EXPECT_NEAR (impl.getMotion().time, 1.0 / 60.0 + 0.05, 1e-6);

    time.showing = false;
    tick (5);
    EXPECT_NEAR (impl.getMotion().time, 1.0 / 60.0 + 0.05, 1e-6);

    time.showing = true;
    tick (1, 3.0); // shown again: one 60 Hz frame, not the time it was hidden
    EXPECT_NEAR (impl.getMotion().time, 2.0 / 60.0 + 0.05, 1e-6);
}

TEST_F (MandalizerFixture, AHeldOnsetFlashesOnceAndDecaysByNinePercentAFrame)
{
    VisualizerFeatureFrame onset;
    onset.transient = 1.0f;
    impl.pushFeatureFrame (onset, orvane::test::makeWaveBlock (64));
    tick();
    const auto first = impl.getMotion().flash;
    EXPECT_NEAR (first, 0.2f * 0.9f, 1e-6f); // gain 1 without detune

    tick();
    EXPECT_NEAR (impl.getMotion().flash, first * 0.9f, 1e-6f); // still held: no second flash
}

TEST_F (MandalizerFixture, UnisonVoicesGiveOneToEightArms)
{
    const std::pair<int, float> cases[] { { 0, 1.0f }, { -3, 1.0f }, { 1, 1.0f }, { 5, 5.0f }, { 12, 8.0f } };

    for (const auto& [voices, arms] : cases)
    {
        VisualizerFeatureFrame f;
        f.unisonVoices = voices;
        impl.pushFeatureFrame (f, {});
        tick();
        EXPECT_EQ (impl.getMotion().arms, arms) << voices;
    }
}

TEST_F (MandalizerFixture, AFeedWhileTheTickHoldsItsLockIsDroppedWithoutWaiting)
{
    std::atomic<bool> held { false }, release { false };
    std::thread tickSide ([&] {
        const juce::ScopedLock lock (impl.getFeedLock());
        held = true;

        while (! release)
            std::this_thread::yield();
    });

    while (! held)
        std::this_thread::yield();

    VisualizerFeatureFrame f;
    f.level = 0.7f;
    impl.pushFeatureFrame (f, orvane::test::makeWaveBlock (16));
    release = true;
    tickSide.join();

    EXPECT_EQ (impl.getFeatures().level, 0.0f);
    EXPECT_FALSE (impl.hasWaveform());
}

TEST_F (MandalizerFixture, PaintsTheColoursItsOwnerAssigns)
{
    impl.pushFeatureFrame ({}, orvane::test::makeWaveBlock (64));
    tick();
    impl.accentColour = juce::Colour (0xff00ff00);
    impl.primaryColour = juce::Colour (0xffff0000);
    auto image = orvane::test::renderComponent (view);

    // The outer ring at radius 0.47 x 170 in the accent colour.
    const auto ring = image.getPixelAt (85 + juce::roundToInt (0.47f * 170.0f), 85);
    EXPECT_GT (ring.getGreen(), ring.getRed() + 20);
    EXPECT_GT (ring.getGreen(), ring.getBlue() + 20);

    // The core at the centre in the primary colour.
    const auto core = image.getPixelAt (85, 85);
    EXPECT_GT (core.getRed(), core.getGreen() + 20);
}

// The webs are one layer painted once for a steady wave and turned with the mandala; turned by
// a quarter about the centre (a pixel corner) it must match painting them turned.
TEST_F (MandalizerFixture, WebsArePaintedOnceForASteadyWaveAndTurnWithTheMandala)
{
    VisualizerFeatureFrame loud;
    loud.level = 0.9f;
    loud.unisonVoices = 4;
    loud.unisonSpread = 0.5f;
    impl.pushFeatureFrame (loud, orvane::test::makeWaveBlock (256));
    tick (400); // energy settled

    auto m = impl.getMotion();
    m.twist = 0.0f; // no glyphs: nothing random in the frame
    m.pulse = m.flash = 0.0f;

    for (const auto turn : { 0.0f, 0.25f, 0.5f })
    {
        SCOPED_TRACE (turn);
        m.rotation = turn;
        impl.setMotion (m);
        impl.keepWebLayer = true;
        const auto layered = orvane::test::renderComponent (view);
        impl.keepWebLayer = false;
        const auto direct = orvane::test::renderComponent (view);
        // Blending the webs in a layer first rounds a little; turned, the layer is resampled at the edges.
        EXPECT_LE (orvane::test::largestDifference (layered, direct), turn == 0.0f ? 3 : 16);
    }

    impl.keepWebLayer = true;
    const auto renders = impl.getNumWebRenders();
    m.rotation = 0.1234f;
    impl.setMotion (m);
    orvane::test::renderComponent (view);
    EXPECT_EQ (impl.getNumWebRenders(), renders); // turning alone keeps the layer

    // The turned picture is kept while its rim (under 0.6 x 170 from the centre) moves less
    // than half a pixel, and drawn again past that, across the wrap of a full turn too.
    const auto turnedRenders = impl.getNumTurnedWebRenders();
    const auto quarterPixel = 0.25f / (juce::MathConstants<float>::twoPi * 0.6f * 170.0f);
    m.rotation += quarterPixel;
    impl.setMotion (m);
    orvane::test::renderComponent (view);
    EXPECT_EQ (impl.getNumTurnedWebRenders(), turnedRenders);

    for (const auto& [turn, drawnAgain] : { std::pair { 0.1234f + 8.0f * quarterPixel, true }, { 0.9999f, true }, { 0.0001f, false } })
    {
        SCOPED_TRACE (turn);
        const auto before = impl.getNumTurnedWebRenders();
        m.rotation = turn;
        impl.setMotion (m);
        const auto layered = orvane::test::renderComponent (view);
        EXPECT_EQ (impl.getNumTurnedWebRenders(), before + (drawnAgain ? 1 : 0));

        if (drawnAgain)
        {
            impl.keepWebLayer = false;
            EXPECT_LE (orvane::test::largestDifference (layered, orvane::test::renderComponent (view)), 16);
            impl.keepWebLayer = true;
        }
    }

    // Every input of the kept webs paints them afresh, and what is kept then is what painting
    // them directly shows, at a turn and at both pixel scales.
    auto scale = 1.0f;
    const auto render = [&] {
        auto image = orvane::test::makeCanvas (juce::roundToInt ((float) view.getWidth() * scale),
                                               juce::roundToInt ((float) view.getHeight() * scale), juce::Colours::black);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        view.paintEntireComponent (g, false);
        return image;
    };
    const auto setMotion = [&] (auto&& change) {
        auto n = impl.getMotion();
        change (n);
        impl.setMotion (n);
    };
    const std::pair<const char*, std::function<void()>> changes[] {
        { "wave", [&] { impl.pushFeatureFrame (loud, orvane::test::makeWaveBlock (256, 0.5f)); } },
        { "energy", [&] { setMotion ([] (auto& n) { n.energy *= 0.5f; }); } },
        { "arms", [&] { setMotion ([] (auto& n) { n.arms = 6.0f; }); } },
        { "spread", [&] { setMotion ([] (auto& n) { n.spread = 0.9f; }); } },
        { "colour", [&] { impl.primaryColour = juce::Colours::red; } },
        { "size", [&] { view.setSize (120, 120); } },
        { "scale", [&] { scale = 2.0f; } },
        // One web, whose closing segment through the centre is its brightest line, turned off
        // the pixel grid.
        { "one web", [&] { setMotion ([] (auto& n) { n.arms = 1.0f; n.energy = 1.0f; n.rotation = 0.0831f; }); } },
    };

    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE (name);
        const auto before = impl.getNumWebRenders();
        change();
        const auto layered = render();
        EXPECT_EQ (impl.getNumWebRenders(), before + 1);
        impl.keepWebLayer = false;
        // A level more than the turns above: the web's line is blended through an image of its
        // own, in the layer and straight alike, and both round it.
        EXPECT_LE (orvane::test::largestDifference (layered, render()), 17);
        impl.keepWebLayer = true;
    }
}

// A wave that keeps changing from tick to tick paints the webs straight, as painting without the
// layer does; held still for restlessSeconds, it is kept in the layer again.
TEST_F (MandalizerFixture, AWaveThatKeepsChangingIsPaintedStraight)
{
    VisualizerFeatureFrame loud;
    loud.level = 0.9f;
    impl.pushFeatureFrame (loud, orvane::test::makeWaveBlock (256));
    tick (400);
    const auto still = [&] {
        auto m = impl.getMotion();
        m.twist = m.pulse = m.flash = 0.0f; // nothing random in the frame
        impl.setMotion (m);
    };
    still();
    orvane::test::renderComponent (view);
    const auto renders = impl.getNumWebRenders();
    juce::Image drawn;

    for (int frame = 0; frame < 4; ++frame)
    {
        tick (2);
        still();
        impl.pushFeatureFrame (loud, orvane::test::makeWaveBlock (256, 0.4f + 0.1f * (float) frame));
        drawn = orvane::test::renderComponent (view);
        EXPECT_EQ (impl.getNumWebRenders(), renders) << "frame " << frame;
    }

    impl.keepWebLayer = false;
    EXPECT_EQ (orvane::test::largestDifference (drawn, orvane::test::renderComponent (view)), 0);
    impl.keepWebLayer = true;
    tick (juce::roundToInt (Impl::restlessSeconds * 60.0f) + 1);
    still();
    orvane::test::renderComponent (view);
    EXPECT_EQ (impl.getNumWebRenders(), renders + 1) << "held, the wave is kept in the layer";
    orvane::test::renderComponent (view);
    EXPECT_EQ (impl.getNumWebRenders(), renders + 1);
}

// The web's outline covers what the winding web path fills with the non-zero rule.
TEST (MandalizerWebs, TheOutlineFillsWhatTheWindingWebPathFills)
{
    const juce::Point<float> c (85.0f, 85.0f);
    const auto step = juce::degreesToRadians (60.0f);

    for (const auto& [startAngle, energy] : { std::pair<float, float> { 0.3f, 1.0f }, { 2.1f, 0.4f }, { 5.0f, 0.0f } })
    {
        SCOPED_TRACE (startAngle);
        std::array<float, Impl::wavePoints> radii;
        juce::Path web;

        for (int j = 0; j < Impl::wavePoints; ++j)
        {
            const auto wave = std::sin (0.37f * (float) j) * std::cos (0.05f * (float) j);
            radii[(size_t) j] = (0.84f + 0.26f * energy * (0.5f + 0.5f * wave)) * 70.0f;
            const auto p = c + juce::Point<float> (std::cos (startAngle + (float) j * step), std::sin (startAngle + (float) j * step)) * radii[(size_t) j];

            if (j == 0)
                web.startNewSubPath (p);
            else
                web.lineTo (p);
        }

        web.closeSubPath();
        const auto outline = Impl::makeWebOutline (c, startAngle, radii.data(), Impl::wavePoints);
        ASSERT_FALSE (outline.isEmpty());

        const auto fill = [] (const juce::Path& path) {
            auto image = orvane::test::makeCanvas (170, 170);
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.fillPath (path);
            return image;
        };

        const auto expected = fill (web), actual = fill (outline);

        // Inside and outside they agree; along the edge the web's dozens of nearly coincident
        // edges saturate its anti-aliasing, so there the two may differ, within two pixels of
        // the outline's own soft edge, and the outline never covers more.
        const auto nearOutlineEdge = [&actual] (int x, int y) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (const auto a = actual.getPixelAt (x + dx, y + dy).getAlpha(); a > 0 && a < 255)
                        return true;

            return false;
        };

        int covered = 0, awayFromTheEdge = 0, addedByTheOutline = 0;

        for (int y = 0; y < 170; ++y)
            for (int x = 0; x < 170; ++x)
            {
                const int e = expected.getPixelAt (x, y).getAlpha(), a = actual.getPixelAt (x, y).getAlpha();
                covered += a == 255 ? 1 : 0;
                addedByTheOutline += a > e + 8 ? 1 : 0;
                awayFromTheEdge += std::abs (a - e) > 8 && ! nearOutlineEdge (x, y) ? 1 : 0;
            }

        EXPECT_GT (covered, 8000);
        EXPECT_EQ (addedByTheOutline, 0);
        EXPECT_EQ (awayFromTheEdge, 0);
    }

    float zero[Impl::wavePoints] {};
    EXPECT_TRUE (Impl::makeWebOutline (c, 0.0f, zero, Impl::wavePoints).isEmpty());
}
