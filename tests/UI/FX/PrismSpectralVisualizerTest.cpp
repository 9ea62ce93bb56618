/*
 * Checks the spectral display's path from a telemetry record to the picture: a record is clamped
 * and cleaned into targets, tick() eases the shown values towards them and asks for repaints, and
 * painting and the readout follow. The tests call tick() themselves, so values, timer interval and
 * repaint counts follow from the number of ticks. A change to the easing rates, the defaults or
 * the clamping ranges needs new expected numbers here. Painting is checked by comparing freshly
 * rendered images with one another, not with stored ones.
 */
#include "UI/FX/PrismSpectralVisualizer.h"

#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace
{
using Rorizoroz::PrismSpectralVisualizer;

/** A record of the module: flat spectra at the levels, and its six settings and bloom. */
PrismVisualState makeRecord (float input, float output, float focus, float span, float warp, float bloom)
{
    PrismVisualState r;
    r.inputSpectrum.fill (input);
    r.outputSpectrum.fill (output);
    r.focus = focus;
    r.span = span;
    r.warp = warp;
    // Memory, diffuse and split differ from one another, so a test that reads one of them back
    // notices a mix-up.
    r.memory = 0.6f;
    r.diffuse = 0.4f;
    r.split = 0.8f;
    r.energyChange = bloom;
    return r;
}

/** A display that counts as on screen, at a size. */
struct Display
{
    PrismSpectralVisualizer v;

    Display (int w = 300, int h = 80)
    {
        // tick() eases and repaints nothing while this returns false, so it is replaced before a
        // test ticks a display that has no window.
        v.isOnScreen = [] { return true; };
        v.setSize (w, h);
    }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            v.tick();
    }
};
} // namespace

TEST (PrismSpectralVisualizer, DefaultsBandAndReadoutFollowFocusAndSpan)
{
    Display d;
    // The values fit a logarithmic axis from 120 to 12000 Hz: log10 (2600 / 120) / 2 = 0.668. The
    // band reaches a tenth of the span to either side, so 2 octaves give 0.668 - 0.2 and 0.668 +
    // 0.2.
    const auto band = PrismSpectralVisualizer::bandOf (d.v.getShown().focusHz, d.v.getShown().spanOctaves);
    EXPECT_NEAR (band.position, 0.668f, 1.0e-3f);
    EXPECT_NEAR (band.lo, 0.468f, 1.0e-3f);
    EXPECT_NEAR (band.hi, 0.868f, 1.0e-3f);
    EXPECT_EQ (d.v.getReadoutText(), "2600 Hz");
    d.v.setExpanded (true);
    EXPECT_EQ (d.v.getReadoutText(), juce::String::fromUTF8 ("2600 Hz  \xc2\xb7  2.0 oct"));

    for (auto level : d.v.getShown().outputSpectrum)
        EXPECT_EQ (level, 0.0f);

    struct Case
    {
        float focusHz, spanOctaves, position, lo, hi;
    };

    // Positions and edges are held to 0..1: 100 Hz lies below the axis and gives 0, with the band
    // cut to 0..0.2. A span of 0.1 would reach 0.01 to either side, but the band keeps at least
    // 0.02.
    for (const auto& c : { Case { 100.0f, 2.0f, 0.0f, 0.0f, 0.2f }, Case { 20000.0f, 2.0f, 1.0f, 0.8f, 1.0f },
                           Case { 1200.0f, 0.5f, 0.5f, 0.45f, 0.55f }, Case { 1200.0f, 5.0f, 0.5f, 0.0f, 1.0f },
                           Case { 1200.0f, 0.1f, 0.5f, 0.48f, 0.52f } })
    {
        const auto b = PrismSpectralVisualizer::bandOf (c.focusHz, c.spanOctaves);
        EXPECT_NEAR (b.position, c.position, 1.0e-4f) << c.focusHz;
        EXPECT_NEAR (b.lo, c.lo, 1.0e-4f) << c.focusHz << " " << c.spanOctaves;
        EXPECT_NEAR (b.hi, c.hi, 1.0e-4f) << c.focusHz << " " << c.spanOctaves;
    }
}

TEST (PrismSpectralVisualizer, ValuesEaseTickByTickTowardsClampedTargets)
{
    Display d;
    // Levels above 1 and settings out of range are clamped; a negative bloom shows as none.
    d.v.setTelemetry (makeRecord (2.0f, 0.5f, 50000.0f, 0.1f, -3.0f, -0.5f));
    EXPECT_EQ (d.v.getTarget().inputSpectrum[7], 1.0f);
    EXPECT_EQ (d.v.getTarget().focusHz, 12000.0f);
    EXPECT_EQ (d.v.getTarget().spanOctaves, 0.5f);
    EXPECT_EQ (d.v.getTarget().warp, -1.0f);
    EXPECT_EQ (d.v.getTarget().bloom, 0.0f);
    EXPECT_EQ (d.v.getTarget().memory, 0.6f) << "each setting under its own name";
    EXPECT_EQ (d.v.getTarget().diffuse, 0.4f);

    struct Row
    {
        float input, output, focusHz, span, warp, memory, bloom;
    };
    // Three ticks starting from the defaults (2600 Hz, 2 octaves, warp 0.1, memory 0.2). Levels
    // move 18 % of the remaining way per tick: 0.18, then 0.18 + 0.82 * 0.18 = 0.3276. Settings
    // move 28 %: 2600 + 9400 * 0.28 = 5232 Hz.
    const Row rows[] = {
        { 0.18f, 0.09f, 5232.0f, 1.58f, -0.208f, 0.312f, 0.0f },
        { 0.3276f, 0.1638f, 7127.04f, 1.2776f, -0.42976f, 0.39264f, 0.0f },
        { 0.448632f, 0.224316f, 8491.469f, 1.059872f, -0.5894272f, 0.4507008f, 0.0f },
    };

    for (const auto& row : rows)
    {
        d.v.tick();
        const auto& s = d.v.getShown();
        EXPECT_NEAR (s.inputSpectrum[0], row.input, 1.0e-5f);
        EXPECT_NEAR (s.outputSpectrum[63], row.output, 1.0e-5f);
        EXPECT_NEAR (s.focusHz, row.focusHz, 0.01f);
        EXPECT_NEAR (s.spanOctaves, row.span, 1.0e-5f);
        EXPECT_NEAR (s.warp, row.warp, 1.0e-5f);
        EXPECT_NEAR (s.memory, row.memory, 1.0e-4f);
        EXPECT_EQ (s.bloom, row.bloom) << "no alpha falls below its value at bloom 0";
    }

    // The pulse turns once in about 154 ticks.
    EXPECT_NEAR (d.v.getPulse(), 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * 3.0f * 0.0065f), 1.0e-5f);
}

TEST (PrismSpectralVisualizer, ValuesThatAreNotFiniteStopAtTheIntake)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    Display d;
    d.v.setTelemetry (makeRecord (0.8f, 0.8f, 4000.0f, 3.0f, 0.5f, 0.5f));
    d.ticks (5);

    // A NaN that got into an eased value would stay there, as a sum with NaN is NaN again. So bad
    // fields fall back before the easing: levels and bloom to 0, settings to their defaults.
    // Infinity is treated alike: -inf gives a span of 2, not the lower limit of 0.5.
    auto broken = makeRecord (nan, inf, nan, -inf, nan, nan);
    broken.memory = broken.diffuse = broken.split = nan;
    d.v.setTelemetry (broken);
    const auto& t = d.v.getTarget();
    EXPECT_EQ (t.inputSpectrum[3], 0.0f);
    EXPECT_EQ (t.outputSpectrum[3], 0.0f);
    EXPECT_EQ (t.focusHz, 2600.0f);
    EXPECT_EQ (t.spanOctaves, 2.0f);
    EXPECT_EQ (t.warp, 0.1f);
    EXPECT_EQ (t.memory, 0.2f);
    EXPECT_EQ (t.diffuse, 0.25f);
    EXPECT_EQ (t.split, 0.25f);
    EXPECT_EQ (t.bloom, 0.0f);
    d.ticks (3);

    // ASSERT_TRUE returns from this lambda, not from the test, so the checks after a failed call
    // still run.
    const auto expectFinite = [&d] {
        const auto& s = d.v.getShown();
        for (size_t i = 0; i < s.inputSpectrum.size(); ++i)
            ASSERT_TRUE (std::isfinite (s.inputSpectrum[i]) && std::isfinite (s.outputSpectrum[i])) << i;
        for (auto value : { s.focusHz, s.spanOctaves, s.warp, s.diffuse, s.memory, s.split, s.bloom })
            ASSERT_TRUE (std::isfinite (value));
    };
    expectFinite();

    // The next record is drawn as usual: one tick moves 28 % of the way to its focus.
    d.v.setTelemetry (makeRecord (0.5f, 0.5f, 8000.0f, 2.0f, 0.0f, 0.0f));
    const auto before = d.v.getShown().focusHz;
    d.v.tick();
    expectFinite();
    EXPECT_NEAR (d.v.getShown().focusHz, before + (8000.0f - before) * 0.28f, 0.01f);
    EXPECT_NE (d.v.getReadoutText(), "0 Hz");
}

TEST (PrismSpectralVisualizer, LaneValuesHaveTwoDecimalsAndNoMinusOnZero)
{
    struct Case
    {
        float value;
        const char* text;
    };

    // -0.004 rounds to zero, which plain formatting would print as "-0.00"; -0.006 rounds to -0.01
    // and keeps its sign.
    for (const auto& c : { Case { -0.004f, "0.00" }, Case { 0.004f, "0.00" }, Case { -0.0f, "0.00" }, Case { -0.006f, "-0.01" },
                           Case { -0.25f, "-0.25" }, Case { 0.1f, "0.10" }, Case { 1.0f, "1.00" } })
        EXPECT_EQ (PrismSpectralVisualizer::formatLaneValue (c.value), c.text) << c.value;
}

TEST (PrismSpectralVisualizer, RepaintsOnlyWhileMovingOrFedAndRestsOffScreen)
{
    Display d;
    d.v.setTelemetry (makeRecord (0.7f, 0.6f, 3000.0f, 2.0f, 0.3f, 0.2f));
    auto asked = d.v.getNumRepaintsAsked();
    d.v.tick();
    EXPECT_EQ (d.v.getNumRepaintsAsked(), ++asked);

    // 200 ticks bring the values to rest: at 18 % a tick, the gap between a level and its target
    // shrinks to 0.82 of itself each time.
    d.ticks (200);
    asked = d.v.getNumRepaintsAsked();
    d.ticks (10);
    EXPECT_EQ (d.v.getNumRepaintsAsked(), asked) << "a settled display asks for nothing";

    // The same record again still shows it arrived.
    d.v.setTelemetry (makeRecord (0.7f, 0.6f, 3000.0f, 2.0f, 0.3f, 0.2f));
    d.v.tick();
    EXPECT_EQ (d.v.getNumRepaintsAsked(), asked + 1);
    d.v.tick();
    EXPECT_EQ (d.v.getNumRepaintsAsked(), asked + 1);

    // The flags repaint only when they change.
    for (const auto& [expanded, bypassed, repaints] : { std::tuple { false, false, 0 }, std::tuple { true, false, 1 },
                                                        std::tuple { true, true, 1 }, std::tuple { true, true, 0 } })
    {
        // The rows run on one display and build on each other: the last asks for nothing because
        // the third already set both flags.
        const auto count = d.v.getNumRepaintsAsked();
        d.v.setExpanded (expanded);
        d.v.setBypassed (bypassed);
        EXPECT_EQ (d.v.getNumRepaintsAsked(), count + repaints);
    }

    // Off screen: slow polling, nothing eased, nothing repainted, until shown again.
    d.v.setTelemetry (makeRecord (0.1f, 0.1f, 500.0f, 1.0f, 0.0f, 0.0f));
    d.v.isOnScreen = [] { return false; };
    const auto shownFocus = d.v.getShown().focusHz;
    // Read after the record came in, so the counts below cover the ticks alone.
    asked = d.v.getNumRepaintsAsked();
    d.v.tick();
    EXPECT_EQ (d.v.getTimerIntervalMs(), PrismSpectralVisualizer::hiddenIntervalMs);
    EXPECT_EQ (d.v.getShown().focusHz, shownFocus);
    EXPECT_EQ (d.v.getNumRepaintsAsked(), asked);
    d.v.isOnScreen = [] { return true; };
    // The record that waited while the display was hidden is taken up at the first tick back:
    // focus drops from about 3000 to about 2300 Hz, 28 % of the way to 500.
    d.v.tick();
    EXPECT_EQ (d.v.getTimerIntervalMs(), PrismSpectralVisualizer::timerIntervalMs);
    EXPECT_LT (d.v.getShown().focusHz, shownFocus);
    EXPECT_EQ (d.v.getNumRepaintsAsked(), asked + 1);
}

TEST (PrismSpectralVisualizer, PaintsItsAreasOnlyWhereTheyFitAndVeilsWhenBypassed)
{
    using orvane::test::renderComponent;
    using orvane::test::sameImage;
    const auto clear = juce::Colours::transparentBlack;

    // One pixel wide or high: nothing at all.
    for (const auto& size : { juce::Point { 1, 60 }, juce::Point { 200, 1 } })
    {
        Display d (size.x, size.y);
        EXPECT_TRUE (sameImage (renderComponent (d.v, clear), orvane::test::makeCanvas (size.x, size.y)));
    }

    // Expanded and 21 px high the content has no room: the spectra, focus and warp change nothing.
    const auto expandedImage = [] (int height, const PrismVisualState& record) {
        // A new display and 40 ticks for each image put the pulse at the same point, so a
        // difference between two pictures of one height comes from the record.
        Display d (240, height);
        d.v.setExpanded (true);
        d.v.setTelemetry (record);
        d.ticks (40);
        return renderComponent (d.v, juce::Colours::transparentBlack);
    };
    const auto quiet = makeRecord (0.0f, 0.0f, 300.0f, 1.0f, -0.8f, 0.0f);
    const auto loud = makeRecord (0.9f, 0.7f, 6000.0f, 4.0f, 0.9f, 0.0f);
    EXPECT_TRUE (sameImage (expandedImage (21, quiet), expandedImage (21, loud)));
    // The same two records must differ at 80 px, otherwise the match at 21 px would prove nothing.
    EXPECT_FALSE (sameImage (expandedImage (80, quiet), expandedImage (80, loud)));

    // The frequency grid is as faint as the level grid: a line column barely differs from its
    // neighbour above the traces.
    {
        Display d (300, 120);
        d.v.setExpanded (true);
        const auto image = renderComponent (d.v);
        EXPECT_LE (orvane::test::colourDistance (image.getPixelAt (150, 50), image.getPixelAt (153, 50)), 16);
    }

    // Bypassed, the veil darkens the display and its traces dim.
    for (const auto expanded : { false, true })
    {
        Display live (300, 120), veiled (300, 120);

        for (auto* d : { &live, &veiled })
        {
            d->v.setExpanded (expanded);
            d->v.setTelemetry (loud);
            d->ticks (40);
        }

        // Set after both displays had the same record and the same 40 ticks, so the two pictures
        // differ by this flag alone.
        veiled.v.setBypassed (true);
        const auto a = renderComponent (live.v), b = renderComponent (veiled.v);
        EXPECT_FALSE (sameImage (a, b)) << expanded;
        // A sum over the whole picture lets the test ask for a darker result without fixing how
        // strong the veil is.
        const auto brightness = [] (const juce::Image& image) {
            double sum = 0.0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    sum += image.getPixelAt (x, y).getBrightness();
            return sum;
        };
        EXPECT_LT (brightness (b), brightness (a)) << expanded;
    }
}
