#include "UI/Oscillator/RosettePainter.h"

#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// Each fill's round gradient is kept as a picture. Every input it is drawn from paints it
// afresh, nothing else does (the figure turning, a new cycle, the owner's turn about the
// centre), and what is filled from it is what working the gradient out pixel by pixel gives,
// at both scales and under an owner's turn, also for a cycle past full scale, whose petals
// reach beyond the pictures (into the clear part of the gradient). The kept
// centre is held to a 1024th of a pixel, which can move a pixel to the next of the gradient's
// colours (three a pixel), 2 levels where it is steepest.
TEST (RosetteFills, KeptGradientsArePaintedAfreshForEachInputAndFillAsTheGradientDoes)
{
    std::vector<float> cycle (256);

    for (size_t i = 0; i < cycle.size(); ++i)
        cycle[i] = std::sin (0.11f * (float) i) * std::cos (0.03f * (float) i);

    RosettePainter::Style style;
    style.centre = { 100.0f, 100.0f };
    style.radius = 70.0f;
    auto primary = juce::Colour (0xff20a0e0), secondary = juce::Colour (0xffd05c00);
    auto scale = 1.0f;
    juce::AffineTransform turn;
    auto timeMs = 1000.0;
    RosettePainter::Scratch kept, direct;
    direct.keepGradients = false;

    const auto render = [&] (RosettePainter::Scratch& scratch) {
        auto image = orvane::test::makeCanvas (juce::roundToInt (200.0f * scale), juce::roundToInt (200.0f * scale), juce::Colours::black);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.addTransform (turn);
        RosettePainter::paintLayers (g, cycle.data(), (int) cycle.size(), style, primary, secondary, timeMs, scratch, turn);
        return image;
    };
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
