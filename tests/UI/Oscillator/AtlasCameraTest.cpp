/*
 * Checks how the atlas camera turns a point of the frame stack into a pixel, how the stack is
 * scaled to fill its plot, and when the view's own camera moves. The first tests call
 * projectPoint, projectedBounds and computeFitScale on a hand-made camera, so the expected pixels
 * can be worked out on paper. The later ones go through a WavetableAtlasVisualizer, whose
 * fitCamera also records its outcome in fitState. There a preview is set and evaluateForPaint run
 * before buildCamera is asked for a camera.
 */
#include "UI/Oscillator/AtlasCamera.h"
#include "UI/Oscillator/WavetableAtlasVisualizer.h"

#include "AtlasTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane::ui;

namespace
{
const juce::Rectangle<float> square (0.0f, 0.0f, 100.0f, 100.0f);

/** A camera looking straight at the stack, orthographic. */
AtlasCamera straightOn()
{
    AtlasCamera c;
    c.distance = 2.0f;
    c.widthScale = 2.0f;
    c.heightScale = 1.0f;
    c.depthScale = 1.0f;
    return c;
}
} // namespace

TEST (AtlasCamera, AnOrthographicViewScalesEveryPointByTheInverseDistance)
{
    auto c = straightOn();

    // x = 1 is one model unit right of the centre: 50 + (1 / 2) x 100 x 0.5.
    for (const auto depth : { 0.0f, 0.5f, 1.0f })
        EXPECT_NEAR (projectPoint (c, 1.0f, 0.0f, depth, square).x, 75.0f, 1.0e-3f);

    c.distance = 0.1f; // the orthographic scale is limited to 1 / 0.25
    EXPECT_NEAR (projectPoint (c, 1.0f, 0.0f, 0.5f, square).x, 250.0f, 1.0e-3f);
    // The limited scale of 4 gives 4 x 0.5 x 50 = 100 pixels above the centre, so y is -50: points
    // may land outside the rectangle.
    EXPECT_NEAR (projectPoint (c, 0.5f, 0.5f, 0.5f, square).y, 50.0f - 4.0f * 0.5f * 50.0f, 1.0e-3f) << "up is up";
}

TEST (AtlasCamera, PerspectiveDepthAndGuards)
{
    auto c = straightOn();
    c.perspective = 1.0f;
    c.fieldOfView = 5.0f;
    auto wide = c;
    wide.fieldOfView = 10.0f;
    EXPECT_FLOAT_EQ (projectPoint (c, 0.9f, 0.3f, 0.2f, square).x, projectPoint (wide, 0.9f, 0.3f, 0.2f, square).x)
        << "a field of view under 10 degrees acts as 10";

    c.fieldOfView = 30.0f;
    EXPECT_GT (projectPoint (c, 0.5f, 0.0f, 1.0f, square).depth, projectPoint (c, 0.5f, 0.0f, 0.0f, square).depth)
        << "the last frame is nearest";

    // With equal planes the depth range has no length to divide by, so each depth must come out as
    // one end of 0..1 and not as NaN.
    c.farPlane = c.nearPlane;
    for (const auto depth : { 0.0f, 0.5f, 1.0f })
    {
        const auto d = projectPoint (c, 0.5f, 0.0f, depth, square).depth;
        EXPECT_TRUE (d == 0.0f || d == 1.0f) << d;
    }

    // A zoom that is not a number gives the centre of the rectangle and depth 0 and does not
    // spread into the pixel.
    c = straightOn();
    c.zoomX = std::numeric_limits<float>::quiet_NaN();
    const auto fallback = projectPoint (c, 1.0f, 0.0f, 0.5f, square);
    EXPECT_FLOAT_EQ (fallback.x, 50.0f);
    EXPECT_FLOAT_EQ (fallback.depth, 0.0f);
}

TEST (AtlasCamera, TheFitScalesTheStackToItsTargetShare)
{
    // A stack covering 0.5 x 0.3 of the rectangle: width 2 x 0.5 x 0.5 x 1 = 0.5 of it, height
    // 2 x 1.08 x heightScale x 0.5 = 0.3 of it.
    auto c = straightOn();
    c.distance = 1.0f;
    c.widthScale = 1.0f;
    c.heightScale = 0.3f / 1.08f;

    AtlasFitTuning t;
    // The wanted shares give 0.93 / 0.5 = 1.86 across and 0.92 / 0.3 = 3.0667 up, both between the
    // scale limits 0.1 and 4.
    t.standardFillX = 0.93f;
    t.standardFillY = 0.92f;
    t.standardMinScale = 0.1f;
    t.standardMaxScale = 4.0f;
    t.verticalMaxScale = 4.0f;
    t.separateAxes = true;

    auto fit = computeFitScale (c, square, t, false, false);
    ASSERT_TRUE (fit.ok);
    EXPECT_NEAR (fit.coverageX, 0.5f, 1.0e-4f);
    EXPECT_NEAR (fit.coverageY, 0.3f, 1.0e-4f);
    EXPECT_NEAR (fit.scaleX, 1.86f, 1.0e-3f);
    EXPECT_NEAR (fit.scaleY, 3.0667f, 1.0e-3f);

    // With one shared scale the smaller of 1.86 and 3.0667 serves both axes, so the stack cannot
    // outgrow its width.
    t.separateAxes = false;
    fit = computeFitScale (c, square, t, false, false);
    EXPECT_NEAR (fit.scaleX, 1.86f, 1.0e-3f);
    EXPECT_NEAR (fit.scaleY, 1.86f, 1.0e-3f);

    t.standardMaxScale = 1.04f;
    EXPECT_FLOAT_EQ (computeFitScale (c, square, t, false, false).scaleX, 1.04f);

    // Without width the stack has no bounds to measure, and an empty rectangle has no area to
    // fill; both report ok as false.
    c.zoomX = 0.0f;
    EXPECT_TRUE (projectedBounds (c, square, false).isEmpty());
    EXPECT_FALSE (computeFitScale (c, square, t, false, false).ok);
    EXPECT_FALSE (computeFitScale (straightOn(), {}, t, false, false).ok);
}

TEST (AtlasCamera, TheViewFitsItsCameraAndLimitsTheVerticalBias)
{
    WavetableAtlasVisualizer atlas;
    atlas.setSize (300, 200);
    const auto plot = atlas.computeLayout().plot;

    auto zoomless = straightOn();
    zoomless.zoomX = 0.0f;
    const auto unfitted = atlas.fitCamera (zoomless, plot);
    EXPECT_EQ (unfitted.zoomY, zoomless.zoomY) << "an unfittable camera is returned unchanged";
    EXPECT_FALSE (atlas.fitState.ok);

    // Each call sets the bias before it fits, so the two sides of a comparison may be evaluated in
    // either order.
    const auto offsetFor = [&] (float bias) {
        atlas.fitTuning.standardVerticalBias = bias;
        return atlas.fitCamera (straightOn(), plot).offsetY;
    };

    EXPECT_FLOAT_EQ (offsetFor (0.2f), offsetFor (0.12f));
    EXPECT_FLOAT_EQ (offsetFor (0.00005f), offsetFor (0.0f));
    EXPECT_LT (offsetFor (0.1f), offsetFor (0.0f)) << "a positive bias moves the stack down";
    EXPECT_TRUE (atlas.fitState.ok);

    // fitState.ok was true just before, so this also shows that a call without fitting clears the
    // earlier result.
    atlas.setPresentationFlags (makeAtlasPresentationFlags (1));
    const auto plain = atlas.fitCamera (straightOn(), plot);
    EXPECT_EQ (plain.zoomX, 1.0f) << "without the fit flag the camera stays";
    EXPECT_FALSE (atlas.fitState.ok);
}

TEST (AtlasCamera, TheIsometricAndReducedCamerasHoldStill)
{
    WavetableAtlasVisualizer atlas;
    atlas.setSize (300, 200);
    atlas.cameraOverride = 1;
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (0, 0.8f, 0.8f));
    atlas.evaluateForPaint();
    EXPECT_FLOAT_EQ (atlas.buildCamera().distance, 3.2f) << "the framing flag fixes the distance";
    EXPECT_FLOAT_EQ (atlas.buildCamera().yaw, 45.0f);

    // A reduced decision: the automatic camera does not follow the animation.
    atlas.cameraOverride = 0;
    atlas.setAtlasFrame (orvane::test::makeAnalyticAtlasPreview());
    atlas.evaluateForPaint();
    ASSERT_TRUE (atlas.policyDecision.reducedFidelity);
    const auto still = atlas.buildCamera();
    atlas.animation.shimmerLevel = 0.8f;
    atlas.animation.driftPhaseC = 0.3f;
    const auto moving = atlas.buildCamera();
    EXPECT_EQ (moving.roll, 0.0f);
    EXPECT_FLOAT_EQ (moving.pitch, still.pitch);
    EXPECT_FLOAT_EQ (moving.offsetY, still.offsetY);

    // A real table's camera does move with it.
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (1, 0.6f, 0.6f));
    atlas.evaluateForPaint();
    atlas.animation.shimmerLevel = 0.0f;
    const auto calm = atlas.buildCamera();
    // driftPhaseC still holds 0.3 in both cameras, so the change of roll comes from shimmerLevel
    // alone.
    atlas.animation.shimmerLevel = 0.8f;
    EXPECT_NE (atlas.buildCamera().roll, calm.roll);
}
