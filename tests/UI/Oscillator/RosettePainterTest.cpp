#include "UI/Oscillator/RosettePainter.h"

#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
/** A 200 x 200 frame of a rosette on black, at a scale and under an owner's turn. */
struct RosetteFrame
{
    RosetteFrame()
    {
        for (size_t i = 0; i < cycle.size(); ++i)
            cycle[i] = std::sin (0.11f * (float) i) * std::cos (0.03f * (float) i);

        style.centre = { 100.0f, 100.0f };
        style.radius = 70.0f;
    }

    juce::Image render (RosettePainter::Scratch& scratch) const
    {
        auto image = orvane::test::makeCanvas (juce::roundToInt (200.0f * scale), juce::roundToInt (200.0f * scale), juce::Colours::black);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.addTransform (turn);
        RosettePainter::paintLayers (g, cycle.data(), (int) cycle.size(), style, primary, secondary, timeMs, scratch, turn);
        return image;
    }

    std::vector<float> cycle = std::vector<float> (256);
    RosettePainter::Style style;
    juce::Colour primary { 0xff20a0e0 }, secondary { 0xffd05c00 };
    float scale = 1.0f;
    juce::AffineTransform turn;
    double timeMs = 1000.0;
};
} // namespace

// Each fill's round gradient is kept as a picture. Every input it is drawn from paints it
// afresh, nothing else does (the figure turning, a new cycle, the owner's turn about the
// centre), and what is filled from it is what working the gradient out pixel by pixel gives,
// at both scales and under an owner's turn, also for a cycle past full scale, whose petals
// reach beyond the pictures (into the clear part of the gradient). The kept
// centre is held to a 1024th of a pixel, which can move a pixel to the next of the gradient's
// colours (three a pixel), 2 levels where it is steepest.
TEST (RosetteFills, KeptGradientsArePaintedAfreshForEachInputAndFillAsTheGradientDoes)
{
    RosetteFrame frame;
    auto& [cycle, style, primary, secondary, scale, turn, timeMs] = frame;
    RosettePainter::Scratch kept, direct;
    kept.turnFills = false;
    direct.keepGradients = false;

    const auto render = [&] (RosettePainter::Scratch& scratch) { return frame.render (scratch); };
    const auto renders = [&] {
        int n = 0;

        for (const auto& fill : kept.fills)
            n += fill.getNumRenders();

        return n;
    };

    struct Step
    {
        const char* name;
        std::function<void()> change;
        int paintedAfresh;
    };

    const Step steps[] = {
        { "first frame", [] {}, 4 },
        { "the figure turned", [&] { timeMs += 777.0; }, 0 },
        { "a new cycle", [&] { std::rotate (cycle.begin(), cycle.begin() + 40, cycle.end()); }, 0 },
        { "primary colour", [&] { primary = juce::Colours::red; }, 2 },
        { "secondary colour", [&] { secondary = juce::Colours::lime; }, 2 },
        { "fill factor", [&] { style.fillFactor = 1.6f; }, 4 },
        { "overall factor", [&] { style.overallFactor = 0.7f; }, 4 },
        { "radius", [&] { style.radius = 64.0f; }, 4 },
        { "centre off the pixel grid", [&] { style.centre = { 100.3f, 99.6f }; }, 4 },
        { "scale 2", [&] { scale = 2.0f; }, 4 },
        { "turned about the centre", [&] { turn = juce::AffineTransform::rotation (0.012f, style.centre.x, style.centre.y); }, 0 },
        { "turned about another point", [&] { turn = juce::AffineTransform::rotation (-0.012f, 40.0f, 30.0f); }, 4 },
        { "a cycle past full scale", [&] { for (auto& v : cycle) v *= 3.0f; }, 0 },
    };

    for (const auto& [name, change, paintedAfresh] : steps)
    {
        SCOPED_TRACE (name);
        change();
        const auto before = renders();
        const auto image = render (kept);
        EXPECT_EQ (renders() - before, paintedAfresh);
        EXPECT_LE (orvane::test::largestDifference (image, render (direct)), 2);
    }
}

// The fills of each turn are kept as one picture at no turn and turned into place. Only the
// inputs they are drawn from paint them afresh (a colour only its own turn's), never the
// figure turning or the owner turning it about its centre; a new cycle is filled petal by
// petal for its first frame and kept from its second. What they show is what filling every
// petal gives but for two things: the turn's resampling moves an anti-aliased edge by a
// fraction of a pixel, and a pair lying over the other turn's first fill, instead of under
// it, tints the few pixels where both are densest (at the centre) by up to 13 levels in the
// view's own colours, 26 with the fill factor at 1.6 and red over lime. Under 1 % of the
// pixels differ by more than 6 levels, and a frame by a third of a level on average.
TEST (RosetteFills, TurnedPicturesArePaintedAfreshForEachInputAndShowWhatEachPetalGives)
{
    RosetteFrame frame;
    auto& [cycle, style, primary, secondary, scale, turn, timeMs] = frame;
    RosettePainter::Scratch kept, direct;
    direct.turnFills = false;

    const auto render = [&] (RosettePainter::Scratch& scratch) { return frame.render (scratch); };
    const auto renders = [&] { return kept.turnedFills[0].upright.getNumRenders() + kept.turnedFills[1].upright.getNumRenders(); };

    struct Step
    {
        const char* name;
        std::function<void()> change;
        int firstFrame, secondFrame;
    };

    const Step steps[] = {
        { "first cycle", [] {}, 0, 2 },
        { "the figure turned", [&] { timeMs += 777.0; }, 0, 0 },
        { "turned about the centre", [&] { turn = juce::AffineTransform::rotation (0.012f, style.centre.x, style.centre.y); }, 0, 0 },
        { "primary colour", [&] { primary = juce::Colours::red; }, 1, 0 },
        { "secondary colour", [&] { secondary = juce::Colours::lime; }, 1, 0 },
        { "fill factor", [&] { style.fillFactor = 1.6f; }, 0, 2 },
        { "a new cycle", [&] { std::rotate (cycle.begin(), cycle.begin() + 40, cycle.end()); }, 0, 2 },
        { "centre off the pixel grid", [&] { style.centre = { 100.3f, 99.6f }; }, 0, 2 },
        { "scale 2", [&] { scale = 2.0f; }, 0, 2 },
        { "a cycle past full scale", [&] { for (auto& v : cycle) v *= 3.0f; }, 0, 2 },
    };

    for (const auto& [name, change, firstFrame, secondFrame] : steps)
    {
        SCOPED_TRACE (name);
        change();

        for (const auto expected : { firstFrame, secondFrame })
        {
            const auto before = renders();
            const auto image = render (kept);
            EXPECT_EQ (renders() - before, expected);
            const auto reference = render (direct);
            EXPECT_LE (orvane::test::largestDifference (image, reference), 28);
            EXPECT_LE (orvane::test::countPixelsApart (image, reference, 6), image.getWidth() * image.getHeight() / 100);

            double total = 0.0;

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    total += orvane::test::colourDistance (image.getPixelAt (x, y), reference.getPixelAt (x, y));

            EXPECT_LT (total / (image.getWidth() * image.getHeight()), 0.5);
        }

        timeMs += 33.0;
    }
}
