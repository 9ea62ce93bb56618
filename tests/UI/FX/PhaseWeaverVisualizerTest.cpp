/*
 * Checks the display that draws stereo blocks as traces of left against right: how a block becomes
 * a path, how the ring of traces ages and empties, and what reaches the pixels. The tests use
 * blocks whose shape is known beforehand (a line, a circle) and read the result back as path
 * points, intensities or rendered pixels. Time passes only through explicit tick() calls, so the
 * order of pushAudioBlock() and tick() decides the intensities and repaint counts expected.
 */
#include "UI/FX/PhaseWeaverVisualizer.h"

#include "UI/Foundation/CustomLookAndFeel.h"

#include "FxTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
using Rorizoroz::PhaseWeaverVisualizer;

/** A block of sines on both channels, the right one shifted by the phase (radians). */
juce::AudioBuffer<float> sineBlock (int channels, int samples, float phase = 0.0f, float gain = 0.5f)
{
    juce::AudioBuffer<float> block (channels, samples);

    for (int i = 0; i < samples; ++i)
    {
        // One period lasts 64 samples, so sample 16 falls on the sine's crest and its value is the
        // gain itself. The peak of 1 expected for the mono trace depends on this.
        const auto angle = juce::MathConstants<float>::twoPi * (float) i / 64.0f;
        block.setSample (0, i, gain * std::sin (angle));

        if (channels > 1)
            block.setSample (1, i, gain * std::sin (angle + phase));
    }

    return block;
}

// Collects a path's vertices from its move and line elements, so traces can be counted and
// compared point by point; curve and close elements are skipped.
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it (path);

    while (it.next())
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (it.x1, it.y1);

    return points;
}
} // namespace

TEST (PhaseWeaver, TracesTakeAboutFiveHundredPointsAndPlotLeftAgainstRight)
{
    // Long blocks are thinned by a whole step: 2048 samples at a step of 4 leave 512 points. 1023
    // samples are fewer than twice 512, so the step stays 1 and each sample gives a point.
    EXPECT_EQ (pointsOf (PhaseWeaverVisualizer::buildTracePath (sineBlock (2, 2048))).size(), 512u);
    EXPECT_EQ (pointsOf (PhaseWeaverVisualizer::buildTracePath (sineBlock (2, 1023))).size(), 1023u);

    // Mono lies on y = x, reaching the square's edge at the block's peak.
    float largest = 0.0f;

    for (const auto& p : pointsOf (PhaseWeaverVisualizer::buildTracePath (sineBlock (1, 256))))
    {
        EXPECT_FLOAT_EQ (p.x, p.y);
        largest = juce::jmax (largest, p.x);
    }

    EXPECT_FLOAT_EQ (largest, 1.0f);

    // Opposite channels lie on y = -x; a quarter period apart they run round the unit circle.
    for (const auto& p : pointsOf (PhaseWeaverVisualizer::buildTracePath (sineBlock (2, 256, juce::MathConstants<float>::pi))))
        EXPECT_NEAR (p.y, -p.x, 1.0e-5f);

    // The right channel is now a cosine, and sine and cosine squared add up to 1. The radius is 1
    // although the gain is 0.5, because the block is scaled to its peak.
    for (const auto& p : pointsOf (PhaseWeaverVisualizer::buildTracePath (sineBlock (2, 256, juce::MathConstants<float>::halfPi))))
        EXPECT_NEAR (p.getDistanceFromOrigin(), 1.0f, 1.0e-3f);

    // Silence, a single sample and samples that are not numbers give no trace.
    juce::AudioBuffer<float> silent (2, 256);
    silent.clear();
    EXPECT_TRUE (PhaseWeaverVisualizer::buildTracePath (silent).isEmpty());
    EXPECT_TRUE (PhaseWeaverVisualizer::buildTracePath (sineBlock (2, 1)).isEmpty());
    // One bad sample among 512 is enough to drop the whole trace.
    auto broken = sineBlock (2, 256);
    broken.setSample (1, 17, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (PhaseWeaverVisualizer::buildTracePath (broken).isEmpty());
    broken.setSample (1, 17, std::numeric_limits<float>::infinity());
    EXPECT_TRUE (PhaseWeaverVisualizer::buildTracePath (broken).isEmpty());
}

TEST (PhaseWeaver, TheRingKeepsThirtyTwoTracesFadingWithAgeAndEmptiesItselfWhenFedNothing)
{
    PhaseWeaverVisualizer weaver;
    weaver.setSize (184, 159);
    const auto idle = weaver.getNumRepaintsAsked();

    for (int i = 0; i < 100; ++i)
        weaver.tick();

    EXPECT_EQ (weaver.getNumRepaintsAsked(), idle) << "nothing to show, nothing repainted";

    // 33 blocks go into a ring of 32, so the one with phase 0 falls out. Index 0 is the newest,
    // with phase 0.1 * 32 = 3.2, and index 31 the oldest, with phase 0.1.
    for (int i = 0; i < 33; ++i)
        weaver.pushAudioBlock (sineBlock (2, 256, 0.1f * (float) i));

    juce::AudioBuffer<float> silent (2, 256);
    silent.clear();
    // The silent block must leave the ring as it is: had it taken a slot, index 0 would not hold
    // phase 3.2 below.
    weaver.pushAudioBlock (silent);

    EXPECT_EQ (weaver.getTraceCount(), 32);
    EXPECT_EQ (pointsOf (weaver.getTrace (0)), pointsOf (PhaseWeaverVisualizer::buildTracePath (sineBlock (2, 256, 3.2f))));
    EXPECT_EQ (pointsOf (weaver.getTrace (31)), pointsOf (PhaseWeaverVisualizer::buildTracePath (sineBlock (2, 256, 0.1f))))
        << "the first trace was replaced";
    EXPECT_FLOAT_EQ (weaver.intensityOf (0), 0.9f);
    EXPECT_FLOAT_EQ (weaver.intensityOf (31), 0.09f);

    // Without new traces the picture fades, repainting each tick, and is empty after 64 ticks.
    const auto asked = weaver.getNumRepaintsAsked();

    // Each tick multiplies the flash by 0.94: after 63 ticks it is about 0.0203 and the traces are
    // still held, after 64 about 0.0191 and the ring is emptied. The tick that empties it still
    // asks for a repaint, which clears the picture; the 65th asks for none.
    for (int i = 0; i < 63; ++i)
        weaver.tick();

    EXPECT_EQ (weaver.getTraceCount(), 32);
    EXPECT_NEAR (weaver.intensityOf (0), 0.9f * std::pow (0.94f, 63.0f), 1.0e-5f);
    weaver.tick();
    EXPECT_EQ (weaver.getTraceCount(), 0);
    EXPECT_EQ (weaver.getNumRepaintsAsked(), asked + 64);
    weaver.tick();
    EXPECT_EQ (weaver.getNumRepaintsAsked(), asked + 64);

    // One trace alone is drawn at 0.9 of the flash.
    weaver.pushAudioBlock (sineBlock (2, 256));
    EXPECT_EQ (weaver.getTraceCount(), 1);
    EXPECT_FLOAT_EQ (weaver.intensityOf (0), 0.9f);
}

TEST (PhaseWeaver, PaintsAFaintRingWhenEmptyAndTheTracesInsideItsHexagon)
{
    for (const auto* skinId : { "orvane.black", "light" })
    {
        SCOPED_TRACE (skinId);
        CustomLookAndFeel lookAndFeel;
        // The id "light" picks the light skin; the other id just labels the run, which takes
        // whichever skin comes first in the catalogue.
        lookAndFeel.applySkin (juce::String (skinId) == "light" ? orvane::test::findLightSkin() : getSkinCatalogue().front());
        juce::Component host;
        host.setLookAndFeel (&lookAndFeel);
        PhaseWeaverVisualizer weaver;
        host.addAndMakeVisible (weaver);
        weaver.setSize (184, 159);

        const auto empty = orvane::test::renderComponent (weaver);
        weaver.pushAudioBlock (sineBlock (2, 512, juce::MathConstants<float>::halfPi));
        const auto traced = orvane::test::renderComponent (weaver);
        EXPECT_GT (orvane::test::largestDifference (empty, traced), 60);

        // The corners lie outside the hexagon and stay untouched.
        EXPECT_EQ (traced.getPixelAt (1, 1), juce::Colour (juce::Colours::black));
        EXPECT_EQ (traced.getPixelAt (182, 157), juce::Colour (juce::Colours::black));
        host.removeChildComponent (&weaver);
        host.setLookAndFeel (nullptr);
    }
}

TEST (PhaseWeaver, TracesShowInTheCurrentColourToTheirEndsAndOlderOnesOnlyAddLight)
{
    CustomLookAndFeel lookAndFeel;
    lookAndFeel.applySkin (getSkinCatalogue().front());
    juce::Component host;
    host.setLookAndFeel (&lookAndFeel);
    PhaseWeaverVisualizer weaver;
    host.addAndMakeVisible (weaver);
    weaver.setSize (184, 159);

    // Left sweeps across, right stays at 0: a line across the middle, from corner to corner.
    juce::AudioBuffer<float> sweep (2, 512);
    sweep.clear();

    for (int i = 0; i < 512; ++i)
        sweep.setSample (0, i, -1.0f + 2.0f * (float) i / 511.0f);

    weaver.setTraceColour (juce::Colours::red);
    weaver.pushAudioBlock (sweep);
    const auto red = orvane::test::renderComponent (weaver);
    const auto middle = weaver.getHeight() / 2;

    for (const auto x : { 20, weaver.getWidth() / 2, weaver.getWidth() - 20 }) // the hexagon's corners lie 16 px in
    {
        SCOPED_TRACE (x);
        const auto pixel = red.getPixelAt (x, middle);
        EXPECT_GT (pixel.getRed(), 150);
        EXPECT_LT (pixel.getBlue(), 40);
    }

    // No new block is pushed here: the trace already in the ring must turn blue, so the colour is
    // not fixed when a block arrives.
    weaver.setTraceColour (juce::Colours::blue);
    const auto blue = orvane::test::renderComponent (weaver).getPixelAt (weaver.getWidth() / 2, middle);
    EXPECT_GT (blue.getBlue(), 150);
    EXPECT_LT (blue.getRed(), 40);

    // Older traces lie with the new one: a pixel only gains light as traces are added.
    const auto before = orvane::test::renderComponent (weaver);
    weaver.pushAudioBlock (sineBlock (2, 512, juce::MathConstants<float>::halfPi, 0.9f));
    weaver.pushAudioBlock (sweep);
    const auto after = orvane::test::renderComponent (weaver);

    // Blue is compared because the traces are blue, and 2 levels of slack absorb rounding. No
    // tick() is called between the two pictures, so fading plays no part.
    for (int y = 0; y < before.getHeight(); y += 3)
        for (int x = 0; x < before.getWidth(); x += 3)
            ASSERT_GE (after.getPixelAt (x, y).getBlue() + 2, before.getPixelAt (x, y).getBlue()) << x << ", " << y;

    host.removeChildComponent (&weaver);
    host.setLookAndFeel (nullptr);
}
