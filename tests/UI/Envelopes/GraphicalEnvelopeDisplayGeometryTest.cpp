/*
 * Checks the outline that GraphicalEnvelopeDisplay builds in curvePath, by reading the finished
 * path back as geometry instead of painting it. The tests write points, segments and view values
 * straight into the display, call rebuildCurvePath and then count or locate the pieces of the
 * path. A fixed scale turns times and levels into round pixel numbers, so expected counts and
 * positions can be worked out by hand. The segment tests work in MSEG mode, and the last test
 * checks the DAHDSR outline, which has a time scale of its own.
 */
#include "UI/Envelopes/GraphicalEnvelopeDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using ORVANE::Envelopes::SegmentShape;

namespace
{
// In MSEG mode level 1 lies at y 6 and level 0 at y 206 with this height, so a full level spans
// 200 pixels.
constexpr int height = 206;

/** An MSEG display with time 0 at x 0 and 100 pixels a second. */
struct MsegDisplay
{
    GraphicalEnvelopeDisplay display;

    MsegDisplay()
    {
        display.setSize (1200, height);
        display.setMsegMode (true);
        // The view is set after the resize, which can fit it anew. 1200 pixels at 0.01 s each show
        // 12 s, so a centre of 6 s puts time 0 at the left edge.
        display.secondsPerPixel = 0.01;
        display.viewCentre = 6.0;
    }
};

/** The line pieces and every vertex of a path. */
struct PathSummary
{
    int lines = 0;
    std::vector<juce::Point<float>> vertices;
};

PathSummary summarise (const juce::Path& path)
{
    PathSummary summary;
    juce::Path::Iterator it (path);

    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::lineTo)
            ++summary.lines;

        // A closePath element carries no coordinates. For a move or a line x1, y1 is the end
        // point, but for a quadratic or cubic piece it is a control point, so the vertices are
        // only meaningful for outlines made of straight pieces.
        if (it.elementType != juce::Path::Iterator::closePath)
            summary.vertices.push_back ({ it.x1, it.y1 });
    }

    return summary;
}

TEST (EnvelopeCurveGeometry, SamplesCurvesByTheirOnScreenLength)
{
    struct PiecesCase
    {
        SegmentShape shape;
        double pixels;
        int pieces;
    };
    // A curve gets a piece for every 2 pixels, within limits: 40 pixels give 20 pieces, 3 pixels
    // are raised to 8, and 1000 pixels stop at 256 for CustomCurve and at 128 for Sine. A Linear
    // segment stays a single line however long it is.
    const PiecesCase cases[] { { SegmentShape::CustomCurve, 40.0, 20 }, { SegmentShape::CustomCurve, 3.0, 8 }, { SegmentShape::CustomCurve, 1000.0, 256 }, { SegmentShape::Sine, 1000.0, 128 }, { SegmentShape::Linear, 1000.0, 1 }, { SegmentShape::Stair, 400.0, 17 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.shape);
        MsegDisplay fixture;
        auto& display = fixture.display;
        // Equal levels make the chord horizontal, so its length is exactly c.pixels. The longest
        // case runs from x 100 to x 1100 and stays inside the 1200-pixel view, where a segment is
        // sampled in full.
        display.points = { { 1.0, 0.5, 0.0f }, { 1.0 + c.pixels / 100.0, 0.5, 0.0f } };
        display.segments = { { (int) c.shape, 0.0f } };
        display.rebuildCurvePath();
        EXPECT_EQ (summarise (display.curvePath).lines, c.pieces);
    }
}

TEST (EnvelopeCurveGeometry, RandomStepsRepeatTheVoicesValues)
{
    EXPECT_EQ (GraphicalEnvelopeDisplay::hashedRandom (0), 0.0f);
    EXPECT_FLOAT_EQ (GraphicalEnvelopeDisplay::hashedRandom (1), 495.0f / 999.0f);
    EXPECT_FLOAT_EQ (GraphicalEnvelopeDisplay::hashedRandom (2), 72.0f / 999.0f);
    EXPECT_FLOAT_EQ (GraphicalEnvelopeDisplay::hashedRandom (3), 549.0f / 999.0f);

    // Sample & Hold stair j stands at hashedRandom (j) of the way from the start to the end.
    MsegDisplay fixture;
    auto& display = fixture.display;
    // Going from level 0 to level 1 makes a stair's level equal to its random fraction, with no
    // further scaling.
    display.points = { { 0.0, 0.0, 0.0f }, { 3.2, 1.0, 0.0f } };
    display.segments = { { (int) SegmentShape::SampleAndHold, 0.0f } };
    display.rebuildCurvePath();
    const auto vertices = summarise (display.curvePath).vertices;
    // Stair j is read at vertex 2j + 1, so vertices 3 and 7 belong to stairs 1 and 3. The
    // assertion stops the test before it could index past the end.
    ASSERT_EQ (vertices.size(), 66u);
    EXPECT_FLOAT_EQ (vertices[3].y, display.toScreen (0.0, 495.0 / 999.0).y);
    EXPECT_FLOAT_EQ (vertices[7].y, display.toScreen (0.0, 549.0 / 999.0).y);
}

TEST (EnvelopeCurveGeometry, CurvesAndTensionsAtTheirLimitsStayInsideTheView)
{
    for (int shape = 0; shape <= 17; ++shape)
    {
        for (const auto curve : { -1.0f, 1.0f })
        {
            for (const auto tension : { -1.0f, 1.0f })
            {
                SCOPED_TRACE (juce::String (shape) + " " + juce::String (curve) + " " + juce::String (tension));
                MsegDisplay fixture;
                auto& display = fixture.display;
                // The third segment lasts 0.01 s, a single pixel here, so steep and very short
                // curves are tried along with the 30 and 39 pixel ones.
                display.points = { { 0.0, 0.0, curve }, { 0.3, 1.0, curve }, { 0.6, 0.0, curve }, { 0.61, 1.0, curve }, { 1.0, 0.0, curve } };
                // The last pass stores 99 instead of 17, to show that a shape number far above the
                // others still gives finite points inside the view.
                display.segments.assign (4, { shape == 17 ? 99 : shape, tension });
                display.rebuildCurvePath();

                // Appending the segments again one by one puts the outlines from appendSegmentPath
                // under the same checks as those from rebuildCurvePath.
                for (int i = 0; i < 4; ++i)
                    display.appendSegmentPath (i, display.curvePath);

                for (const auto& v : summarise (display.curvePath).vertices)
                {
                    ASSERT_TRUE (std::isfinite (v.x) && std::isfinite (v.y));
                    ASSERT_GE (v.y, 6.0f - 0.001f);
                    ASSERT_LE (v.y, (float) height + 0.001f);
                }
            }
        }
    }
}

TEST (EnvelopeCurveGeometry, BringsTheSegmentsToOneFewerThanPoints)
{
    MsegDisplay fixture;
    auto& display = fixture.display;
    display.points = { { 0.0, 0.0, 0.0f }, { 0.5, 1.0, 0.0f }, { 1.0, 0.0, 0.0f } };
    display.segments = { { (int) SegmentShape::Sine, 0.5f }, { 1, 0.0f }, { 2, 0.0f } };
    display.rebuildCurvePath();
    // Three points need two segments. The surplus one is dropped from the end, so the segments
    // before it keep their shape and tension.
    EXPECT_EQ (display.segments, (std::vector<MsegSegment> { { (int) SegmentShape::Sine, 0.5f }, { 1, 0.0f } }));

    display.segments.resize (1);
    display.rebuildCurvePath();
    // A missing segment is filled in at the end with a default one, which leaves 0 and 1 as the
    // valid indices for the calls below.
    EXPECT_EQ (display.segments.back(), MsegSegment {});

    // Invalid indices add nothing to a highlight path.
    juce::Path highlight;
    display.appendSegmentPath (-1, highlight);
    display.appendSegmentPath (2, highlight);
    EXPECT_TRUE (highlight.isEmpty());
}

// Zoomed in, only the segments in sight are sampled: the others are a level run and a jump to
// their ends, and what is in sight is outlined exactly as the segment alone would be.
TEST (EnvelopeCurveGeometry, SegmentsOutOfSightAreOutlinedCheaply)
{
    GraphicalEnvelopeDisplay display;
    display.setSize (470, height);
    display.setMsegMode (true);
    display.points.clear();

    // Point i stands at i / 63 s, so a view centred on 0.5 s looks at the middle of segment 31,
    // which runs from 31/63 = 0.492 to 32/63 = 0.508.
    for (int i = 0; i < 64; ++i)
        display.points.push_back ({ i / 63.0, 0.5 + 0.5 * std::sin (i * 0.7), 0.3f });

    display.segments.assign (63, { (int) SegmentShape::CustomCurve, 0.3f });
    display.autoFit = false;
    display.secondsPerPixel = GraphicalEnvelopeDisplay::minSecondsPerPixel;
    display.viewCentre = 0.5;
    display.rebuildCurvePath();

    const auto drawn = summarise (display.curvePath);
    // The bound is 638 lines, whereas sampling all 63 segments at 256 pieces would take 16,128.
    EXPECT_LT (drawn.lines, 2 * 256 + 2 * 63) << "two segments in sight at most, the rest two lines each";
    EXPECT_EQ (drawn.vertices.back(), display.toScreen (1.0, display.points.back().l));

    // Segment 31 holds the view's centre: its own outline is part of the drawn one, point by point.
    juce::Path alone;
    display.appendSegmentPath (31, alone);
    const auto own = summarise (alone);
    // Without this, a segment outlined by a few lines would pass the search below without proving
    // that the visible part is sampled finely.
    ASSERT_GT (own.lines, 200);

    for (const auto& v : own.vertices)
        ASSERT_NE (std::find (drawn.vertices.begin(), drawn.vertices.end(), v), drawn.vertices.end()) << v.toString();
}

TEST (EnvelopeCurveGeometry, DahdsrCurveBendsTheAttackAndRelease)
{
    GraphicalEnvelopeDisplay display;
    display.setSize (500, 200);
    display.dahdsr = { 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 1.0f, 1.0f };
    display.rebuildCurvePath();

    // Curve 1 puts the attack's control point at level 0.1, so half way through the attack the
    // outline stands at (0 + 2 x 0.1 + 1) / 4 = 0.3.
    const auto half = display.dahdsrToScreen (0.5, 0.3);
    juce::PathFlatteningIterator it (display.curvePath, {}, 0.05f);
    float yAtHalf = -1.0f;

    // The first flattened piece that spans the x is used. Upright pieces are skipped, as jmap
    // would divide by their zero width.
    while (it.next() && yAtHalf < 0.0f)
        if (it.x1 <= half.x && it.x2 >= half.x && it.x2 > it.x1)
            yAtHalf = juce::jmap (half.x, it.x1, it.x2, it.y1, it.y2);

    // The tolerance is tight enough to tell a bent attack from a straight one: a straight one
    // would stand at level 0.5, which is 0.2 x 192 = 38 pixels higher. If no piece was found, the
    // -1 fails here as well.
    EXPECT_NEAR (yAtHalf, half.y, 0.5f);

    // A total time of 0 leaves nothing to scale times by, so the outline is emptied.
    display.dahdsrTotalTime = 0.0f;
    display.rebuildCurvePath();
    EXPECT_TRUE (display.curvePath.isEmpty());
}
} // namespace
