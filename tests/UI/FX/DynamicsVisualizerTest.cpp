#include "UI/FX/DynamicsVisualizer.h"

#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Rorizoroz::DynamicsVisualizer;
using Phase = DynamicsVisualizer::DragPhase;
using Target = DynamicsVisualizer::DragTarget;
using RF = juce::Rectangle<float>;
using orvane::test::leftButton;
using orvane::test::mouseEvent;

struct Call
{
    char handle;
    float value;
    Phase phase;
};

/** A visualiser recording every callback as (handle letter, value, phase). */
struct Recorded
{
    DynamicsVisualizer v;
    std::vector<Call> calls;

    Recorded (int w, int h, bool expanded, int bands)
    {
        const auto wire = [this] (DynamicsVisualizer::DragCallback& c, char handle) {
            c = [this, handle] (float value, Phase phase) { calls.push_back ({ handle, value, phase }); };
        };
        wire (v.onThresholdDrag, 't');
        wire (v.onCeilingDrag, 'c');
        wire (v.onBalanceDrag, 'b');
        wire (v.onLowCrossoverDrag, 'l');
        wire (v.onHighCrossoverDrag, 'h');
        wire (v.onLowTrimDrag, '1');
        wire (v.onMidTrimDrag, '2');
        wire (v.onHighTrimDrag, '3');
        v.expanded = expanded;
        v.params.bandLayout = bands;
        v.params.multiband = bands > 0;
        v.setSize (w, h);
        v.computeLayout();
    }

    void press (juce::Point<float> p) { v.mouseDown (mouseEvent (v, p, leftButton, p)); }
    void drag (juce::Point<float> from, juce::Point<float> to) { v.mouseDrag (mouseEvent (v, to, leftButton, from)); }
    void release (juce::Point<float> from, juce::Point<float> to) { v.mouseUp (mouseEvent (v, to, {}, from)); }
};
} // namespace

TEST (DynamicsVisualizer, LayoutOfTheSevenAreas)
{
    Recorded compact (400, 200, false, 0);
    auto& v = compact.v;
    EXPECT_EQ (v.headerBounds, RF (8, 6, 384, 17));
    EXPECT_EQ (v.footerBounds, RF (8, 182, 384, 12));
    EXPECT_EQ (v.inputMeterBounds, RF (10, 24, 14, 157));
    EXPECT_EQ (v.outputMeterBounds, RF (376, 24, 14, 157));
    EXPECT_EQ (v.graphBounds, RF (27, 26, 346, 153));
    EXPECT_TRUE (v.multibandStripBounds.isEmpty());
    EXPECT_TRUE (v.layoutValid);

    // A value that is not finite lies at the scales' low end, never at NaN.
    EXPECT_EQ (v.levelX (NAN), 27.0f);
    EXPECT_EQ (v.levelY (INFINITY), 179.0f);
    EXPECT_EQ (v.frequencyX (NAN), 27.0f);

    // Expanded, three bands: insets 3, 13/10, header 33, footer 38 (the strip), meters 42.
    Recorded focused (640, 300, true, 2);
    auto& e = focused.v;
    EXPECT_EQ (e.outerBounds, RF (3, 3, 634, 294));
    EXPECT_EQ (e.headerBounds, RF (16, 13, 608, 33));
    EXPECT_EQ (e.footerBounds, RF (16, 249, 608, 38));
    EXPECT_EQ (e.multibandStripBounds, e.footerBounds);
    EXPECT_EQ (e.inputMeterBounds, RF (23, 50, 42, 195));
    EXPECT_EQ (e.outputMeterBounds, RF (575, 50, 42, 195));
    EXPECT_EQ (e.graphBounds, RF (74, 57, 492, 181));

    // In a light skin the focused graph's left edge moves right by 18, its right edge stays;
    // a switch of skin moves it at the next paint, with no new size.
    CustomLookAndFeel light (ThemeID::Albino);
    e.setLookAndFeel (&light);
    orvane::test::renderComponent (e);
    EXPECT_EQ (e.graphBounds, RF (92, 57, 474, 181));
    e.setLookAndFeel (nullptr);
    orvane::test::renderComponent (e);
    EXPECT_EQ (e.graphBounds, RF (74, 57, 492, 181));

    e.setSize (600, 300);
    EXPECT_FALSE (e.layoutValid);

    // A switch of the multiband view asks for a new layout; a size of 0 empties every area.
    auto snapshot = v.params;
    snapshot.bandLayout = 1;
    snapshot.multiband = true;
    v.setParameters (snapshot);
    EXPECT_FALSE (v.layoutValid);
    v.setSize (0, 200);
    v.computeLayout();
    EXPECT_TRUE (v.graphBounds.isEmpty());
    EXPECT_EQ (v.findDragTarget ({ 10.0f, 10.0f }), Target::None);
}

TEST (DynamicsVisualizer, HitTestingTolerancesAndTheFallThroughInBands)
{
    Recorded compact (400, 200, false, 0);
    auto& v = compact.v;
    v.params.thresholdDb = -27.0f; // x = 27 + 346 x 0.5 = 200
    v.params.ceilingDb = -27.0f;   // y = 179 - 153 x 0.5 = 102.5
    const auto tx = v.levelX (-27.0f), cy = v.levelY (-27.0f);
    EXPECT_FLOAT_EQ (tx, 200.0f);
    EXPECT_FLOAT_EQ (cy, 102.5f);

    struct Hit
    {
        juce::Point<float> p;
        Target target;
    };

    for (const auto& h : { Hit { { tx + 12.0f, 40.0f }, Target::Threshold }, Hit { { tx + 12.5f, 40.0f }, Target::None },
                           Hit { { 60.0f, cy - 12.0f }, Target::Ceiling }, Hit { { tx + 5.0f, cy + 5.0f }, Target::Threshold },
                           Hit { { tx + 6.0f, cy + 3.0f }, Target::Ceiling }, Hit { { tx + 3.0f, cy + 6.0f }, Target::Threshold },
                           Hit { { tx, 190.0f }, Target::None } })
        EXPECT_EQ (v.findDragTarget (h.p), h.target) << h.p.toString();

    Recorded focused (640, 300, true, 0);
    focused.v.params.thresholdDb = -27.0f;
    const auto fx = focused.v.levelX (-27.0f);
    EXPECT_EQ (focused.v.findDragTarget ({ fx + 10.0f, 100.0f }), Target::Threshold);
    EXPECT_EQ (focused.v.findDragTarget ({ fx + 10.5f, 100.0f }), Target::None);

    // Three bands: the markers and columns first, the threshold where none of them is hit.
    Recorded bands (640, 300, true, 2);
    auto& b = bands.v;
    b.params.thresholdDb = -10.0f;
    b.params.ceilingDb = -50.0f;
    const auto x1 = b.firstSplitX(), x2 = b.secondSplitX();
    const auto g = b.graphBounds;
    EXPECT_EQ (b.findDragTarget ({ x1 + 9.0f, 120.0f }), Target::LowSplit);
    EXPECT_EQ (b.findDragTarget ({ x2 - 9.0f, 120.0f }), Target::HighSplit);
    EXPECT_EQ (b.findDragTarget ({ 0.5f * (g.getX() + x1), 120.0f }), Target::LowTrim);
    EXPECT_EQ (b.findDragTarget ({ 0.5f * (x1 + x2), 120.0f }), Target::MidTrim);
    EXPECT_EQ (b.findDragTarget ({ 0.5f * (x2 + g.getRight()), 120.0f }), Target::HighTrim);
    EXPECT_EQ (b.findDragTarget ({ b.levelX (-10.0f), 120.0f }), Target::Threshold);
    EXPECT_EQ (b.findDragTarget ({ x1 + 30.0f, b.levelY (-50.0f) }), Target::Ceiling);
    EXPECT_EQ (b.findDragTarget (b.multibandCellBounds (0).getCentre()), Target::Balance);
    EXPECT_EQ (b.findDragTarget (b.multibandCellBounds (5).getCentre()), Target::HighTrim);

    // Multiband reported by the module alone, band layout 0: nothing in the graph drags.
    Recorded reported (640, 300, true, 0);
    reported.v.telemetry.multiband = true;
    reported.v.computeLayout();
    EXPECT_EQ (reported.v.findDragTarget ({ reported.v.levelX (-18.0f), 120.0f }), Target::None);
    EXPECT_EQ (reported.v.findDragTarget (reported.v.multibandCellBounds (1).getCentre()), Target::None);

    // A record that reports bands on its own switches the view; the next press finds the
    // strip (compact 400 x 200: cell 0 at (16, 180), 353 / 6 by 10) although nobody cleared
    // the layout.
    Recorded fed (400, 200, false, 0);
    fed.v.telemetry.multiband = true;
    fed.press ({ 45.0f, 185.0f });
    EXPECT_EQ (fed.v.activeTarget, Target::Balance);
    ASSERT_EQ (fed.calls.size(), 1u);
    EXPECT_EQ (fed.calls[0].handle, 'b');

    // Cursors by target.
    b.mouseMove (mouseEvent (b, { x1, 120.0f }, {}, { x1, 120.0f }));
    EXPECT_EQ (b.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    b.mouseMove (mouseEvent (b, { 0.5f * (x1 + x2), 120.0f }, {}, { 0.5f * (x1 + x2), 120.0f }));
    EXPECT_EQ (b.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    b.mouseMove (mouseEvent (b, { 2.0f, 2.0f }, {}, { 2.0f, 2.0f }));
    EXPECT_EQ (b.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (DynamicsVisualizer, AGestureIsOneBeginAnUpdatePerDragAndOneEnd)
{
    Recorded r (400, 200, false, 0);
    const auto start = juce::Point<float> (r.v.levelX (-18.0f) + 4.0f, 60.0f);
    r.press (start);
    EXPECT_EQ (r.v.activeTarget, Target::Threshold);
    r.drag (start, { 300.0f, 60.0f });
    r.drag (start, { 500.0f, 60.0f }); // past the right edge: the threshold stops at 0
    r.release (start, { 500.0f, 60.0f });

    ASSERT_EQ (r.calls.size(), 4u);
    EXPECT_EQ (r.calls[0].phase, Phase::Begin);
    EXPECT_NEAR (r.calls[0].value, 66.0f * (start.x - 27.0f) / 346.0f - 60.0f, 1e-4f); // the value under the pointer
    EXPECT_EQ (r.calls[1].phase, Phase::Update);
    EXPECT_EQ (r.calls[2].phase, Phase::Drag);
    EXPECT_EQ (r.calls[2].value, 0.0f);
    EXPECT_EQ (r.calls[3].phase, Phase::End);
    EXPECT_EQ (r.v.activeTarget, Target::None);

    // The ceiling never goes below -24 although the scale reaches -60.
    r.calls.clear();
    r.v.params.ceilingDb = -1.0f;
    const auto top = juce::Point<float> (60.0f, r.v.levelY (-1.0f));
    r.press (top);
    r.drag (top, { 60.0f, 199.0f });
    r.release (top, { 60.0f, 199.0f });
    ASSERT_EQ (r.calls.size(), 3u);
    EXPECT_EQ (r.calls[1].value, -24.0f);
    EXPECT_TRUE (std::all_of (r.calls.begin(), r.calls.end(), [] (const Call& c) { return c.handle == 'c'; }));

    // A press elsewhere starts nothing, and its drag and release send nothing.
    r.calls.clear();
    r.press ({ 2.0f, 2.0f });
    r.drag ({ 2.0f, 2.0f }, { 100.0f, 100.0f });
    r.release ({ 2.0f, 2.0f }, { 100.0f, 100.0f });
    EXPECT_TRUE (r.calls.empty());
}

TEST (DynamicsVisualizer, BandDragsFollowTheirScales)
{
    // Two bands: the pair keeps its ratio while both stay in range; the press sends the
    // unchanged values.
    Recorded two (640, 300, true, 1);
    auto& v = two.v;
    v.params.lowCrossoverHz = 120.0f;
    v.params.highCrossoverHz = 2500.0f;
    const auto marker = juce::Point<float> (v.firstSplitX(), 120.0f);
    two.press (marker);
    ASSERT_EQ (two.calls.size(), 2u);
    EXPECT_EQ (two.calls[0].value, 120.0f);
    EXPECT_EQ (two.calls[1].value, 2500.0f);
    two.drag (marker, marker + juce::Point<float> (21.0f, 0.0f));
    ASSERT_EQ (two.calls.size(), 4u);
    EXPECT_NEAR (two.calls[3].value / two.calls[2].value, 2500.0f / 120.0f, 0.01f);
    EXPECT_GT (two.calls[2].value, 120.0f);

    // At a limit the geometric mean stays on the drag position.
    two.drag (marker, marker + juce::Point<float> (400.0f, 0.0f));
    EXPECT_NEAR (std::sqrt (two.calls[4].value * two.calls[5].value), std::sqrt (3200000.0f), 1.0f);
    two.release (marker, marker + juce::Point<float> (400.0f, 0.0f));

    // Three bands: the high crossover over a decade in 420 px from the graph, 320 px from the strip.
    Recorded three (640, 300, true, 2);
    auto& t = three.v;
    t.params.highCrossoverHz = 800.0f;
    const auto high = juce::Point<float> (t.secondSplitX(), 120.0f);
    three.press (high);
    three.drag (high, high + juce::Point<float> (210.0f, 0.0f));
    EXPECT_NEAR (three.calls.back().value, 800.0f * std::sqrt (10.0f), 1.0f);
    three.release (high, high);
    three.calls.clear();
    const auto cell = t.multibandCellBounds (2).getCentre();
    three.press (cell);
    three.drag (cell, cell + juce::Point<float> (160.0f, 0.0f));
    EXPECT_NEAR (three.calls.back().value, 800.0f * std::sqrt (10.0f), 1.0f);
    three.release (cell, cell);

    // Trims: up raises, 200 px cover 12 dB, clamped at +-12.
    three.calls.clear();
    const auto mid = juce::Point<float> (0.5f * (t.firstSplitX() + t.secondSplitX()), 150.0f);
    three.press (mid);
    three.drag (mid, mid - juce::Point<float> (0.0f, 100.0f));
    three.drag (mid, mid + juce::Point<float> (0.0f, 900.0f));
    three.release (mid, mid + juce::Point<float> (0.0f, 900.0f));
    ASSERT_EQ (three.calls.size(), 4u);
    EXPECT_EQ (three.calls[0].handle, '2');
    EXPECT_NEAR (three.calls[1].value, 6.0f, 1e-4f);
    EXPECT_EQ (three.calls[2].value, -12.0f);
}

TEST (DynamicsVisualizer, TextsAndStatus)
{
    EXPECT_EQ (DynamicsVisualizer::formatDecibels (-120.0f), "-inf dB");
    EXPECT_EQ (DynamicsVisualizer::formatCompactDecibels (-120.0f), "-inf");
    EXPECT_EQ (DynamicsVisualizer::formatCompactDecibels (0.04f), "0");
    EXPECT_EQ (DynamicsVisualizer::formatDecibels (-18.0f), "-18.0 dB");
    EXPECT_EQ (DynamicsVisualizer::formatSignedTenths (2.5f), "+2.5");
    EXPECT_EQ (DynamicsVisualizer::formatSignedTenths (-0.04f), "0.0");
    EXPECT_EQ (DynamicsVisualizer::formatFrequencyLabel (137.23456f), "137.235 Hz");
    EXPECT_EQ (DynamicsVisualizer::formatFrequencyLabel (120.0f), "120 Hz");
    EXPECT_EQ (DynamicsVisualizer::formatFrequencyLabel (2500.0f), "2.50 kHz");
    EXPECT_EQ (DynamicsVisualizer::formatFrequencyLabel (12000.0f), "12.0 kHz");
    EXPECT_EQ (DynamicsVisualizer::formatFrequencyShort (2500.0f), "2.50k");
    EXPECT_EQ (DynamicsVisualizer::describeMode (3, 0), "UP/DN MB / 3-BAND");
    EXPECT_EQ (DynamicsVisualizer::describeMode (3, 1), "UP/DN MB / 2-BAND");
    EXPECT_EQ (DynamicsVisualizer::describeMode (4, 2), "LIMIT / FULL");
    EXPECT_EQ (DynamicsVisualizer::describeMode (2, -1), "GLUE / FULL");
    EXPECT_EQ (DynamicsVisualizer::describeMode (7, 0), "UNKNOWN");

    DynamicsVisualizer v;
    EXPECT_FALSE (v.isStale (100000u)); // no record yet
    v.hasTelemetry = true;
    v.lastTelemetryMs = 1000u;
    EXPECT_FALSE (v.isStale (1500u));
    EXPECT_TRUE (v.isStale (1501u));
    v.lastTelemetryMs = 0xffffff00u; // just before the counter wraps
    EXPECT_FALSE (v.isStale (0x000000f0u));
    EXPECT_TRUE (v.isStale (0x00000300u));
    v.lastTelemetryMs = 1000u;
    v.bypassed = true;
    EXPECT_TRUE (v.isStale (1001u));

    // Non-finite settings become their defaults at the intake.
    auto snapshot = v.params;
    snapshot.thresholdDb = NAN;
    snapshot.highCrossoverHz = INFINITY;
    v.setParameters (snapshot);
    EXPECT_EQ (v.params.thresholdDb, -18.0f);
    EXPECT_EQ (v.params.highCrossoverHz, 2500.0f);
    EXPECT_EQ (v.telemetry.thresholdDb, -18.0f);
}

TEST (DynamicsVisualizer, TheOwnersSyncAsksForAPaintOnlyWhenSomethingShownMoved)
{
    DynamicsVisualizer v;
    v.setSize (400, 200);
    v.setVisible (true);
    orvane::test::RepaintCounter repaints (v);

    auto snapshot = v.params;
    v.setParameters (snapshot);
    EXPECT_EQ (repaints.take(), 0) << "the same settings";
    snapshot.thresholdDb = -30.0f;
    v.setParameters (snapshot);
    EXPECT_EQ (repaints.take(), 1);

    // Records stopped more than 500 ms ago: one paint dims the display, the next syncs none.
    const juce::uint32 now = 100000u;
    v.currentTimeMs = [now] { return now; };
    v.hasTelemetry = true;
    v.lastTelemetryMs = now - 2000u;
    v.setParameters (snapshot);
    EXPECT_EQ (repaints.take(), 1);
    v.setParameters (snapshot);
    EXPECT_EQ (repaints.take(), 0);
    v.lastTelemetryMs = now;
    v.setParameters (snapshot);
    EXPECT_EQ (repaints.take(), 1) << "fresh again";
}
