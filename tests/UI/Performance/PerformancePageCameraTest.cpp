/*
 * Checks the genome page's camera at two levels: the free functions behind its stages, glides and
 * limits, and a whole page driven by keys, wheel and mouse. The page tests read the result back as
 * the applied pose and as the camera in the render engine's settings. Time stands still until a
 * test moves the fixture's now, and the glide follows at the next updateCamera or timerCallback.
 * publishFrame puts nodes at screen points, which picking, hovering and orbiting need first.
 * spaceDown plays the physical Space key, whose release pollSnipeHold notices.
 */
#include "PerformancePageTestSupport.h"

#include "Processor/State/GlobalSettingsFile.h"

namespace
{
using namespace orvane::performance;

// Empty on purpose: it gives these tests a suite name of their own, while set-up and helpers come
// from GenomePageFixture.
struct CameraFixture : orvane::test::GenomePageFixture
{
};
} // namespace

TEST (GenomeCameraStages, TheTableNamesTimesAndLimitsEachStage)
{
    struct Case
    {
        int stage;
        const char* name;
        float distance;
        double ms;
        GenomeStagedLimits limits;
    };
    // Stages 9 and -1 lie outside the table and fall back to OVERVIEW's name, distance and time.
    // Their drag limits do not follow: they are the default ones, as for SNIPE and FREE, and not
    // OVERVIEW's 12, 8 and 0.3.
    for (const auto& c : { Case { 0, "OVERVIEW", 6.35f, 180, { 12, 8, 0.3f } }, Case { 1, "REGION", 3.25f, 180, { 18, 12, 0.22f } },
                           Case { 2, "DETAIL", 1.58f, 180, { 20, 14, 0.15f } }, Case { 3, "INSPECTION", 1.06f, 220, { 14, 10, 0.1f } },
                           Case { 4, "SNIPE", 1.035f, 160, {} }, Case { 5, "FREE", 0.0f, 180, {} }, Case { 9, "OVERVIEW", 6.35f, 180, {} },
                           Case { -1, "OVERVIEW", 6.35f, 180, {} } })
    {
        EXPECT_EQ (genomeCameraStageName (c.stage), c.name) << c.stage;
        EXPECT_FLOAT_EQ (genomeCameraStageDistance (c.stage), c.distance) << c.stage;
        EXPECT_EQ (genomeCameraTransitionMs (c.stage), c.ms) << c.stage;
        const auto limits = genomeStagedCameraLimits (c.stage);
        EXPECT_FLOAT_EQ (limits.yaw, c.limits.yaw) << c.stage;
        EXPECT_FLOAT_EQ (limits.pitch, c.limits.pitch) << c.stage;
        EXPECT_FLOAT_EQ (limits.pan, c.limits.pan) << c.stage;
    }
}

TEST (GenomeCameraStages, GlidesEaseByTheSmootherstepWithoutWrappingAngles)
{
    // The curve is 6t^5 - 15t^4 + 10t^3. At 0.25 that is 0.015625 * 6.625 = 0.103515625, and 0.75
    // mirrors it as 1 minus the same number. Inputs outside 0 to 1 are clamped, so a late frame
    // cannot overshoot the goal.
    for (const auto& [t, e] : { std::pair { 0.0f, 0.0f }, { 0.25f, 0.103515625f }, { 0.5f, 0.5f }, { 0.75f, 0.896484375f }, { 1.0f, 1.0f },
                                { 1.5f, 1.0f }, { -0.5f, 0.0f } })
        EXPECT_FLOAT_EQ (smootherstep (t), e) << t;

    GenomeCameraPose a, b;
    a.yaw = 170.0f;
    b.yaw = -170.0f;
    b.stage = cameraDetail;
    b.focusIndex = 4;
    // Numbers blend, so 170 and -170 meet at 0 rather than at 180. Stage and focus index cannot
    // blend; halfway through they already have the goal's values.
    const auto half = interpolateGenomePoses (a, b, 0.5f);
    EXPECT_FLOAT_EQ (half.yaw, 0.0f) << "degrees run straight through 0, never the short way round";
    EXPECT_EQ (half.stage, cameraDetail);
    EXPECT_EQ (half.focusIndex, 4);

    // Goals count as moved beyond 0.0015 in any number.
    auto c = a;
    // The steps add up in c while a stays put: 0.0014 is under the threshold, and the further
    // 0.001 makes 0.0024, which is over it. The second step alone would not count as a move.
    c.panY += 0.0014f;
    EXPECT_FALSE (genomePosesDiffer (a, c));
    c.panY += 0.001f;
    EXPECT_TRUE (genomePosesDiffer (a, c));

    // The render camera's limits.
    GenomeCamera camera;
    GenomeCameraPose pose;
    // The nearest distance depends on the mode: a free camera stops at 1.25, a staged one may go
    // in to 1.02, which leaves room for SNIPE's 1.035. The far limit tested is 8. Pan is held to
    // 1.5 either way and the pivot weight to at most 1.
    for (const auto& [free, distance, expected] : { std::tuple { true, 0.5f, 1.25f }, { false, 0.5f, 1.02f }, { false, 9.0f, 8.0f } })
    {
        pose.free = free;
        pose.distance = distance;
        pose.panX = 2.0f;
        pose.panY = -2.0f;
        pose.targetWeight = 1.5f;
        applyGenomePoseToCamera (pose, camera);
        EXPECT_FLOAT_EQ (camera.distance, expected);
        EXPECT_FLOAT_EQ (camera.panX, 1.5f);
        EXPECT_FLOAT_EQ (camera.panY, -1.5f);
        EXPECT_FLOAT_EQ (camera.pivotWeight, 1.0f);
    }

    // The modified wheel's steps (FREE steps from the last staged stage).
    struct Step
    {
        int current, lastStaged;
        float delta;
        int expected;
    };
    // A positive delta moves closer. The walk stops at OVERVIEW and INSPECTION, so the wheel does
    // not step on into SNIPE or FREE. SNIPE, like FREE, steps from the last staged stage: with 0
    // remembered, one step in gives REGION.
    for (const auto& s : { Step { cameraFree, cameraDetail, 1, cameraInspection }, Step { cameraFree, cameraDetail, -1, cameraRegion },
                           Step { cameraOverview, 0, -1, cameraOverview }, Step { cameraOverview, 0, 1, cameraRegion },
                           Step { cameraRegion, 1, 1, cameraDetail }, Step { cameraInspection, 3, 1, cameraInspection },
                           Step { cameraInspection, 3, -1, cameraDetail }, Step { cameraSnipe, 0, 1, cameraRegion } })
        EXPECT_EQ (steppedGenomeCameraStage (s.current, s.lastStaged, s.delta), s.expected) << s.current << " " << s.delta;
}

TEST_F (CameraFixture, EachStageGlidesToItsPoseInItsTime)
{
    ASSERT_EQ (page.getCameraStage(), cameraFree) << "a fresh settings file starts the camera free";

    struct Case
    {
        char key;
        int stage;
        float distance;
        double ms;
    };
    for (const auto& c : { Case { '1', 0, 6.35f, 180 }, Case { '2', 1, 3.25f, 180 }, Case { '3', 2, 1.58f, 180 }, Case { '4', 3, 1.06f, 220 } })
    {
        // Read before the key is typed, as the glide starts from wherever the camera is now: the
        // free pose for the first case, the previous stage's pose for the later ones.
        const auto start = page.getAppliedPose();
        const auto t0 = now;
        EXPECT_TRUE (typeKey (c.key));
        EXPECT_EQ (page.getCameraStage(), c.stage);
        EXPECT_TRUE (page.isTransitionRunning());
        EXPECT_EQ (page.getTransitionDurationMs(), c.ms) << c.key;

        for (const auto t : { 0.25f, 0.5f, 0.75f })
        {
            // From OVERVIEW to REGION, t = 0.5 is 90 of 180 ms and the distance is 6.35 + (3.25 -
            // 6.35) * 0.5 = 4.8. The quarter points prove the easing, since a linear glide would
            // also pass through the middle.
            now = t0 + t * c.ms;
            page.updateCamera();
            const auto e = smootherstep (t);
            EXPECT_NEAR (page.getAppliedPose().distance, start.distance + (c.distance - start.distance) * e, 1.0e-4f) << c.key << " " << t;
            EXPECT_NEAR (page.getAppliedPose().yaw, start.yaw + (-18.0f - start.yaw) * e, 1.0e-3f) << c.key << " " << t;
        }

        // The end is inclusive: at exactly the duration the glide is over and the pose equals the
        // goal, so the checks below need no tolerance for a remaining fraction.
        now = t0 + c.ms;
        page.updateCamera();
        EXPECT_FALSE (page.isTransitionRunning());
        const auto& pose = page.getAppliedPose();
        EXPECT_FLOAT_EQ (pose.distance, c.distance);
        EXPECT_EQ (pose.stage, c.stage);
        // The four stages share one set of angles and pans and differ in distance. The target
        // weight is 0 even for the close stages here, because no frame has placed the focused node
        // yet.
        for (const auto& [value, expected] : { std::pair { pose.yaw, -18.0f }, { pose.pitch, 8.0f }, { pose.roll, -11.5f },
                                               { pose.panX, -0.08f }, { pose.panY, -0.04f }, { pose.targetWeight, 0.0f } })
            EXPECT_FLOAT_EQ (value, expected) << c.key;

        const auto settings = page.getRenderEngine().getSettings();
        EXPECT_FLOAT_EQ (settings.camera.distance, c.distance) << "the pose reaches the engine's settings record";
        EXPECT_EQ (settings.cameraStage, c.stage);
        EXPECT_TRUE (settings.cameraPoseGiven);
    }

    // With the focused node in the pick frame the closer stages orbit it; OVERVIEW never does.
    const auto focused = page.getFocus().pooledId;
    ASSERT_TRUE (focused.isNotEmpty());
    const juce::Point<float> at (600.0f, 420.0f);
    publishFrame ({ { focused, at } });
    // OVERVIEW comes between two orbiting stages so that the weight has to fall to 0 and rise
    // again. The target position is kept at weight 0 too; the weight alone decides whether the
    // camera turns about it.
    for (const auto& [typed, weight] : { std::pair { '2', 1.0f }, { '1', 0.0f }, { '4', 1.0f } })
    {
        typeKey (typed);
        settle();
        EXPECT_FLOAT_EQ (page.getAppliedPose().targetWeight, weight) << typed;
        EXPECT_FLOAT_EQ (page.getAppliedPose().targetX, worldAt (at).x) << typed;
        EXPECT_FLOAT_EQ (engineCamera().pivotWeight, weight) << typed;
    }
}

TEST_F (CameraFixture, PressingTheStageAgainRestartsTheGlideAndDropsTheOffsets)
{
    typeKey ('3');
    settle();

    // A drag on empty space turns the staged camera at once, within the stage's limits.
    const juce::Point<float> from (670.0f, 560.0f);
    page.mouseDown (mouseAt (from));
    // Masked, because the mode is a sum of flags and auto orbit's 1 may be set as well. Elsewhere
    // in these tests 2 stands for SNIPE and 4 for a node edit.
    EXPECT_EQ (page.getInteractionMode() & 8, 8) << "a manual drag holds the orbit";
    page.mouseDrag (mouseAt (from.translated (30.0f, 20.0f)));
    // A pixel turns the camera by 0.3 degrees against the drag: 30 px give -9 and 20 px give -6.
    // The offset is added to the stage's yaw of -18, which makes the -27 below, and no glide is
    // started for it.
    EXPECT_FLOAT_EQ (page.getStagedOffsets().yaw, -9.0f);
    EXPECT_FLOAT_EQ (page.getStagedOffsets().pitch, -6.0f);
    EXPECT_FLOAT_EQ (page.getAppliedPose().yaw, -27.0f);
    EXPECT_FALSE (page.isTransitionRunning());
    // Drag distances count from the mouse-down point. 400 px would be -120 degrees and 300 px -90,
    // so both stop at DETAIL's limits of 20 and 14.
    page.mouseDrag (mouseAt (from.translated (400.0f, 300.0f)));
    EXPECT_FLOAT_EQ (page.getStagedOffsets().yaw, -20.0f);
    EXPECT_FLOAT_EQ (page.getStagedOffsets().pitch, -14.0f);
    page.mouseUp (mouseAt (from.translated (400.0f, 300.0f), 0));
    EXPECT_EQ (page.getInteractionMode(), 1) << "auto orbit alone again";

    // With Shift the same drag pans, and the two axes have opposite signs: left raises panX, up
    // lowers panY. 500 px is enough to reach DETAIL's pan limit of 0.15 on both.
    drag (from, from.translated (-500.0f, -500.0f), juce::ModifierKeys::shiftModifier);
    EXPECT_FLOAT_EQ (page.getStagedOffsets().panX, 0.15f);
    EXPECT_FLOAT_EQ (page.getStagedOffsets().panY, -0.15f);

    // 3 again: the offsets go and a fresh 180 ms glide starts back to the plain DETAIL pose.
    const auto start = page.getAppliedPose();
    const auto t0 = now;
    typeKey ('3');
    EXPECT_FLOAT_EQ (page.getStagedOffsets().yaw, 0.0f);
    EXPECT_FLOAT_EQ (page.getStagedOffsets().panX, 0.0f);
    EXPECT_TRUE (page.isTransitionRunning());
    EXPECT_EQ (page.getTransitionDurationMs(), 180.0);
    now = t0 + 90.0;
    page.updateCamera();
    // Half the time is half the way on the easing curve, so each value is the plain mean of its
    // start and its goal.
    EXPECT_NEAR (page.getAppliedPose().yaw, (start.yaw + -18.0f) / 2.0f, 1.0e-4f);
    EXPECT_NEAR (page.getAppliedPose().panX, (start.panX + -0.08f) / 2.0f, 1.0e-5f);
}

TEST_F (CameraFixture, TheFreeCameraTurnsPansAndZoomsWithinItsLimits)
{
    ASSERT_EQ (page.getCameraStage(), cameraFree);
    const juce::Point<float> from (670.0f, 560.0f);
    struct Case
    {
        float dx, dy;
        int modifiers;
        float yaw, pitch, panX, panY;
    };
    const auto initial = engineCamera();
    // Carried from case to case, since each drag continues from the camera the previous one left
    // behind.
    auto expected = initial;
    // Yaw has no limit: -1000 px add the full 300 degrees. Pitch would reach 300 and -600 but is
    // held at 80 either way. Shift pans by 0.0016 per pixel, so 100 px give -0.16, while 5000 px
    // would give 8 and stop at 1.5.
    for (const auto& c : { Case { -100, 0, 0, 30, 0, 0, 0 }, Case { -1000, 0, 0, 300, 0, 0, 0 }, Case { 0, -1000, 0, 0, 80, 0, 0 },
                           Case { 0, 2000, 0, 0, -80, 0, 0 }, Case { 100, 50, juce::ModifierKeys::shiftModifier, 0, 0, -0.16f, 0.08f },
                           Case { -5000, 5000, juce::ModifierKeys::shiftModifier, 0, 0, 1.5f, 1.5f } })
    {
        drag (from, from.translated (c.dx, c.dy), c.modifiers);
        expected.yawDegrees += c.yaw;
        // The pitch column is the absolute angle expected after the drag, not a change, and 0
        // means that the pitch stays. A pan of 1.5 is read as absolute in the same way, as it is
        // the limit; other pans are changes.
        expected.pitchDegrees = c.pitch != 0.0f ? c.pitch : expected.pitchDegrees;
        expected.panX = c.panX == 1.5f ? 1.5f : expected.panX + c.panX;
        expected.panY = c.panY == 1.5f ? 1.5f : expected.panY + c.panY;
        const auto camera = engineCamera();
        EXPECT_NEAR (camera.yawDegrees, expected.yawDegrees, 1.0e-3f) << c.dx << "," << c.dy;
        EXPECT_NEAR (camera.pitchDegrees, expected.pitchDegrees, 1.0e-3f) << c.dx << "," << c.dy;
        EXPECT_NEAR (camera.panX, expected.panX, 1.0e-5f) << c.dx << "," << c.dy;
        EXPECT_NEAR (camera.panY, expected.panY, 1.0e-5f) << c.dx << "," << c.dy;
    }

    // One wheel unit moves the camera by 0.9. Ten units in would pass the near limit and stop at
    // 1.25, and twenty units out, 18 in distance, stop at 8.
    for (const auto& [delta, distance] : { std::pair { 1.0f, initial.distance - 0.9f }, { 10.0f, 1.25f }, { -20.0f, 8.0f } })
    {
        wheel (delta);
        EXPECT_FLOAT_EQ (engineCamera().distance, distance) << delta;
    }
    page.updateCamera();
    EXPECT_FALSE (page.isTransitionRunning()) << "the free camera never glides";
    EXPECT_TRUE (page.getAppliedPose().free);
}

TEST_F (CameraFixture, TheWheelStepsTheFocusAndWithAModifierTheStage)
{
    typeKey ('3');
    settle();
    ASSERT_TRUE (page.getFocus().isSet());
    const auto count = (int) strands().strandIds.size();

    // The steps below go one node past this index and one before it, so the focus must not start
    // at either end of the strand.
    const auto first = page.getFocus().index;
    wheel (-1.0f);
    EXPECT_EQ (page.getFocus().index, first + 1) << "wheel down walks along the strand";
    // The source records what moved the focus: the wheel leaves 6, while navigateToIndex stores
    // the number it is given, as the 5 further down shows.
    EXPECT_EQ (page.getFocus().source, 6);
    wheel (1.0f);
    wheel (1.0f);
    EXPECT_EQ (page.getFocus().index, first - 1);
    EXPECT_TRUE (page.isTransitionRunning()) << "the camera glides to the new node";

    // An index beyond the strand is clamped instead of refused, and the call still returns true:
    // count + 50 lands on the last node and -3 on the first.
    EXPECT_TRUE (page.navigateToIndex (count + 50, 4));
    EXPECT_EQ (page.getFocus().index, count - 1);
    wheel (-1.0f);
    EXPECT_EQ (page.getFocus().index, count - 1) << "the strand's end holds";
    EXPECT_TRUE (page.navigateToIndex (-3, 5));
    EXPECT_EQ (page.getFocus().index, 0);
    EXPECT_EQ (page.getFocus().source, 5);

    // Modified: the stage, from the last staged one when free.
    page.setCameraStage (cameraFree, false);
    // Going free does not overwrite the remembered stage; the modified wheel needs it as its
    // starting point.
    ASSERT_EQ (page.getLastStagedStage(), cameraDetail);
    wheel (1.0f, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (page.getCameraStage(), cameraInspection);
    // The step above made INSPECTION the last staged stage. Typing 3 puts DETAIL back, otherwise
    // the wheel step out would end in DETAIL rather than REGION.
    typeKey ('3');
    page.setCameraStage (cameraFree, false);
    wheel (-1.0f, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (page.getCameraStage(), cameraRegion);
    // The camera is staged again by now, so this step starts from REGION itself. Shift, Ctrl and
    // Alt have each been used once, and each turns the wheel from focus to stage.
    wheel (-1.0f, juce::ModifierKeys::altModifier);
    EXPECT_EQ (page.getCameraStage(), cameraOverview);
}

TEST_F (CameraFixture, TheCameraStageBoxHitsItsButtonsWhetherOrNotItIsDrawn)
{
    const auto centreOf = [] (juce::Rectangle<float> r) { return r.getCentre(); };
    struct Case
    {
        int column;
        PerformanceOverlayHit hit;
        int stage;
    };
    // The second height is one pixel short of the 320 the box needs to be drawn. Its buttons must
    // answer there just the same.
    for (const auto& size : { juce::Point<int> (1340, 832), juce::Point<int> (1340, 319) })
    {
        page.setSize (size.x, size.y);
        // Column and stage number part at the last button: SNIPE is stage 4 and has no button, so
        // column 4 selects FREE, which is stage 5. The order makes each click a real change of
        // stage, also when the second size starts from FREE.
        for (const auto& c : { Case { 2, overlayStageDetail, 2 }, Case { 0, overlayStageOverview, 0 }, Case { 1, overlayStageRegion, 1 },
                               Case { 3, overlayStageInspection, 3 }, Case { 4, overlayStageFree, 5 } })
        {
            const auto at = centreOf (PerformancePagePanel::stageButtonBounds (c.column, (float) size.x));
            EXPECT_EQ (page.hitTestOverlay (at), c.hit) << c.column;
            page.mouseDown (mouseAt (at));
            page.mouseUp (mouseAt (at, 0));
            EXPECT_EQ (page.getCameraStage(), c.stage) << c.column;
        }
        // The flag chooses the toggle: false gives the semantic surface's bounds, true the auto
        // orbit's.
        const auto helix = centreOf (PerformancePagePanel::hudToggleBounds (false, (float) size.x));
        const auto orbit = centreOf (PerformancePagePanel::hudToggleBounds (true, (float) size.x));
        EXPECT_EQ (page.hitTestOverlay (helix), overlayHudSemantic);
        EXPECT_EQ (page.hitTestOverlay (orbit), overlayHudOrbit);
    }

    // The box is drawn only on pages of at least 520 x 320.
    const auto paintedAt = [this] (juce::Point<int> size)
    {
        page.setSize (size.x, size.y);
        juce::Image image (juce::Image::ARGB, size.x, size.y, true);
        juce::Graphics g (image);
        page.paintEntireComponent (g, false);
        // Samples the left edge of the first button, where the rim is. Row 169 exists at both
        // heights, so the two pictures can be compared at the same spot.
        return image.getPixelAt (juce::roundToInt (PerformancePagePanel::stageButtonBounds (0, (float) size.x).getX()), 169);
    };
    // Fixes the stage for both pictures, so that a change of the selected button cannot account
    // for the difference in brightness.
    page.setCameraStage (cameraOverview, false);
    // The stage button's rim at its left edge, against the ground a page 1 px lower shows there.
    const auto drawn = paintedAt ({ 1340, 320 }), left = paintedAt ({ 1340, 319 });
    // Absolute, as the rim may be lighter or darker than the ground.
    const auto difference = std::abs (drawn.getBrightness() - left.getBrightness());
    EXPECT_GT (difference, 0.03f) << drawn.toString() << " " << left.toString();

    // The page is still 319 px high, a size at which the buttons answered above, so it is the
    // deactivation that takes the hits away.
    page.deactivatePage();
    EXPECT_EQ (page.hitTestOverlay (centreOf (PerformancePagePanel::stageButtonBounds (0, 1340.0f))), overlayNone)
        << "no camera controls before the view is ready";
}

TEST_F (CameraFixture, ADoubleClickPicksANodeAndAimsTheCameraAtIt)
{
    const auto node = windowNode (2);
    const juce::Point<float> at (520.0f, 380.0f), empty (900.0f, 700.0f);
    publishFrame ({ { node, at } });

    // FREE: the camera orbits the node and never zooms out for it; empty space lets it go.
    wheel (-3.0f);
    // The camera must start farther out than 2, or the double click's move in to 2 would not show.
    // A camera already closer keeps its distance.
    ASSERT_GT (engineCamera().distance, 2.0f);
    page.mouseDoubleClick (mouseAt (at));
    EXPECT_TRUE (isSameGenomeId (page.getFocus().pooledId, node));
    EXPECT_EQ (page.getFocus().reason, 3);
    EXPECT_TRUE (page.getFocus().keep);
    EXPECT_TRUE (isSameGenomeId (page.getPinnedMarker().pooledId, node));
    // Read without moving the clock: a free camera takes its new pivot and distance at once
    // instead of gliding to them.
    EXPECT_FLOAT_EQ (engineCamera().pivotWeight, 1.0f);
    EXPECT_FLOAT_EQ (engineCamera().pivot.x, worldAt (at).x);
    EXPECT_FLOAT_EQ (engineCamera().distance, 2.0f);
    page.mouseDoubleClick (mouseAt (empty));
    EXPECT_FLOAT_EQ (engineCamera().pivotWeight, 0.0f);
    EXPECT_EQ (page.getCameraStage(), cameraFree);

    // Staged: the node is inspected, DETAIL first, then INSPECTION.
    typeKey ('1');
    // The first double click goes from OVERVIEW to DETAIL and the second one stage further,
    // without waiting for the first glide to end.
    page.mouseDoubleClick (mouseAt (at));
    EXPECT_EQ (page.getCameraStage(), cameraDetail);
    page.mouseDoubleClick (mouseAt (at));
    EXPECT_EQ (page.getCameraStage(), cameraInspection);
    settle();
    EXPECT_FLOAT_EQ (page.getAppliedPose().distance, 1.06f);
    EXPECT_FLOAT_EQ (page.getAppliedPose().targetWeight, 1.0f);
}

TEST_F (CameraFixture, SpaceHoldsSnipeAndItsReleaseReturnsToTheCameraItCameFrom)
{
    typeKey ('2');
    settle();
    const auto before = page.getAppliedPose();
    const auto focused = page.getFocus().pooledId;

    const auto t0 = now;
    EXPECT_TRUE (key (juce::KeyPress::spaceKey, ' '));
    EXPECT_TRUE (page.isSnipeActive());
    EXPECT_TRUE (page.isSpaceHeld());
    // Returning true marks the key as used, so that JUCE does not offer the key's state change to
    // other components.
    EXPECT_TRUE (page.keyStateChanged (true)) << "the held key stays with the page";
    EXPECT_TRUE (isSameGenomeId (page.getSnipeTargetId(), focused));
    // The chosen stage and the shown one differ during SNIPE: this getter keeps REGION for the
    // return, while the applied pose reports cameraSnipe once the camera moves.
    EXPECT_EQ (page.getCameraStage(), cameraRegion) << "the stage SNIPE returns to";
    EXPECT_EQ (page.getInteractionMode(), 1 + 2);
    EXPECT_EQ (page.getTransitionDurationMs(), 160.0);
    now = t0 + 80.0;
    page.updateCamera();
    // 80 of 160 ms is half the way: 3.25 + (1.035 - 3.25) * 0.5 = 2.1425.
    EXPECT_NEAR (page.getAppliedPose().distance, 3.25f + (1.035f - 3.25f) * 0.5f, 1.0e-4f);
    now = t0 + 160.0;
    // The page's timer must move the glide as well; the other steps call updateCamera directly.
    page.timerCallback();
    EXPECT_FLOAT_EQ (page.getAppliedPose().distance, 1.035f);
    EXPECT_EQ (page.getAppliedPose().stage, cameraSnipe);
    EXPECT_EQ (page.snipeReturnText(), "Release to return");
    ASSERT_EQ (page.snipeCardLines().size(), 3);
    const auto* entry = page.getGenomeModel().findEntry (focused);
    EXPECT_EQ (page.snipeCardLines()[0], entry->display.toUpperCase());
    EXPECT_EQ (page.snipeCardLines()[1], page.nodeValueText (focused));
    EXPECT_EQ (page.snipeCardLines()[2], entry->region);

    // Released: back to REGION and the exact camera it left, in 150 ms.
    spaceDown = false;
    const auto t1 = now;
    // The release is found by polling the key's state, so the flag alone does nothing until this
    // call.
    page.pollSnipeHold();
    EXPECT_FALSE (page.isSnipeActive());
    EXPECT_EQ (page.getTransitionDurationMs(), 150.0);
    now = t1 + 150.0;
    page.updateCamera();
    for (const auto& [value, expected] : { std::pair { page.getAppliedPose().distance, before.distance }, { page.getAppliedPose().yaw, before.yaw },
                                           { page.getAppliedPose().panY, before.panY }, { page.getAppliedPose().targetX, before.targetX } })
        EXPECT_FLOAT_EQ (value, expected);
    EXPECT_EQ (page.getAppliedPose().stage, cameraRegion);

    // Focus lost while Space is down (another window took the keyboard): SNIPE ends.
    spaceDown = true;
    key (juce::KeyPress::spaceKey, ' ');
    ASSERT_TRUE (page.isSnipeActive());
    // spaceDown is still true here. Losing the focus has to end SNIPE by itself, without waiting
    // for a release.
    page.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_FALSE (page.isSnipeActive());
    EXPECT_FALSE (page.isSpaceHeld());

    // 1 while SNIPE is held: SNIPE drops without its return and the camera glides to OVERVIEW.
    key (juce::KeyPress::spaceKey, ' ');
    ASSERT_TRUE (page.isSnipeActive());
    typeKey ('1');
    EXPECT_FALSE (page.isSnipeActive());
    EXPECT_EQ (page.getCameraStage(), cameraOverview);
    // 180 ms is the stage's own glide. The return from SNIPE would take 150, so the time shows
    // which of the two was started.
    EXPECT_EQ (page.getTransitionDurationMs(), 180.0);
}

TEST_F (CameraFixture, SnipeEndsWhenItsNodeLeavesTheStrand)
{
    auto& engine = *processor.getValueTreeState().getParameter ("OSC1_ENGINE_TYPE");
    // The parameter takes its value normalised from 0 to 1, hence the conversion of the engine's
    // number.
    engine.setValueNotifyingHost (engine.convertTo0to1 (1.0f)); // the wavetable engine
    // The timer brings the strand up to date with the new engine; the table's node must be on it
    // before it can be focused.
    page.timerCallback();
    const auto table = poolGenomeId ("OSC1_WT_TABLE");
    ASSERT_TRUE (page.focusNodeById (table, 3, 3, true));
    typeKey ('1');
    key (juce::KeyPress::spaceKey, ' ');
    ASSERT_TRUE (page.isSnipeActive());
    ASSERT_TRUE (isSameGenomeId (page.getSnipeTargetId(), table));

    engine.setValueNotifyingHost (engine.convertTo0to1 (0.0f)); // no table to choose any more
    page.timerCallback();
    EXPECT_LT (page.getGenomeModel().indexOfStrandId (table), 0);
    // Space has not been released and no key typed: the loss of the target ends SNIPE on its own,
    // and the stage chosen before it remains.
    EXPECT_FALSE (page.isSnipeActive());
    EXPECT_EQ (page.getCameraStage(), cameraOverview);
}

TEST_F (CameraFixture, ReleasingSnipeDuringANodeEditWaitsForTheEditsEnd)
{
    typeKey ('2');
    settle();
    const auto node = page.getFocus().pooledId;
    const juce::Point<float> at (640.0f, 400.0f);
    publishFrame ({ { node, at } });
    key (juce::KeyPress::spaceKey, ' ');
    ASSERT_TRUE (page.isSnipeActive());

    const auto buttons = juce::ModifierKeys::leftButtonModifier;
    page.mouseDown (mouseAt (at, buttons));
    // Pressing on a node starts an edit, whereas a press on empty space turns the camera. The
    // later steps depend on this edit being open.
    ASSERT_TRUE (page.isNodeEditInProgress());
    page.mouseDrag (mouseAt (at.translated (40.0f, 0.0f), buttons));
    EXPECT_EQ (page.getInteractionMode(), 1 + 2 + 4);

    spaceDown = false;
    // With an edit open the poll notes the release but puts off the exit, so the camera does not
    // move away under the node being dragged.
    page.pollSnipeHold();
    EXPECT_TRUE (page.isSnipeActive()) << "the edit keeps SNIPE";
    EXPECT_TRUE (page.isSnipeExitPending());
    EXPECT_EQ (page.snipeReturnText(), "Returns after edit");

    // A stage chosen meanwhile only changes where the return lands.
    typeKey ('1');
    // Without an edit the same key drops SNIPE at once. Here it stays, and the new stage replaces
    // REGION as the place to return to.
    EXPECT_TRUE (page.isSnipeActive());
    EXPECT_EQ (page.getCameraStage(), cameraOverview);

    page.mouseUp (mouseAt (at.translated (40.0f, 0.0f), 0));
    EXPECT_FALSE (page.isNodeEditInProgress());
    // Ending the edit comes first, then the next poll carries out the waiting exit.
    page.pollSnipeHold();
    EXPECT_FALSE (page.isSnipeActive());
    settle();
    // 6.35 is OVERVIEW's distance. Landing at REGION's 3.25 would mean the choice made during the
    // edit was lost.
    EXPECT_FLOAT_EQ (page.getAppliedPose().distance, 6.35f);
    EXPECT_EQ (page.getAppliedPose().stage, cameraOverview);
}

TEST_F (CameraFixture, TheFocusCardNamesTheRegionItsActiveCountAndThePlace)
{
    const auto& focus = page.getFocus();
    ASSERT_TRUE (focus.isSet());
    const GenomeRegionSpan* span = nullptr;
    // A span covers firstIndex up to but not including firstIndex + count. With first index 5 and
    // count 3 it holds 5, 6 and 7, so the next region's first node is not taken for this one's.
    for (const auto& s : strands().regionSpans)
        if (focus.index >= s.firstIndex && focus.index < s.firstIndex + s.count)
            span = &s;
    ASSERT_NE (span, nullptr);
    // The place is counted from 1 for the reader: index 0 of 40 nodes shows as 1 / 40.
    EXPECT_EQ (page.focusCardLines(), (juce::StringArray { focus.region.toUpperCase(),
                                                           juce::String (span->activeCount) + " active  |  " + juce::String (focus.index + 1)
                                                               + " / " + juce::String ((int) strands().strandIds.size()) }));
    EXPECT_EQ (PerformancePagePanel::focusCardBounds (1340, 832), juce::Rectangle<float> (44, 118, 286, 38));
    // The card keeps 44 px free on each side, so a page 300 wide leaves 300 - 88 = 212. Wide pages
    // stop at 286, and at 219 there is no card at all.
    EXPECT_EQ (PerformancePagePanel::focusCardBounds (300, 190), juce::Rectangle<float> (44, 116, 212, 38));
    EXPECT_TRUE (PerformancePagePanel::focusCardBounds (219, 600).isEmpty());
}

TEST_F (CameraFixture, TheTogglesAndTheStartupCameraAreStoredAtOnce)
{
    auto* settings = getGlobalSettingsFile();
    ASSERT_NE (settings, nullptr);
    const auto orbit = page.isAutoOrbitEnabled(), surface = page.isSemanticSurfaceVisible();

    typeKey ('o');
    EXPECT_EQ (page.isAutoOrbitEnabled(), ! orbit);
    // The old value is passed as the fallback, so a key that was not written reads as unchanged
    // and fails the check.
    EXPECT_EQ (settings->getBoolValue ("genomeAutoOrbitEnabled", orbit), ! orbit);
    EXPECT_EQ (page.getRenderEngine().getSettings().autoOrbit, ! orbit);
    typeKey ('l');
    EXPECT_EQ (settings->getBoolValue ("genomeSemanticSurfaceVisible", surface), ! surface);
    EXPECT_EQ (page.getRenderEngine().getSettings().semanticSurface, ! surface);

    page.setStartupCamera (0);
    EXPECT_EQ (settings->getValue ("genomeStartupCamera"), "overview");
    EXPECT_EQ (page.getCameraStage(), cameraFree) << "the current stage stays";
    {
        // A second panel reads the stored choices while it is constructed, which shows that they
        // reached the settings and not just the first page.
        PerformancePagePanel another (processor, processor.getPresetManager());
        EXPECT_EQ (another.getCameraStage(), cameraOverview);
        EXPECT_EQ (another.isAutoOrbitEnabled(), ! orbit);
    }
    // Puts the settings back, as the panels share them: the camera starts free again, which other
    // tests here assert first, and a second press of each key undoes its toggle.
    page.setStartupCamera (1);
    EXPECT_EQ (settings->getValue ("genomeStartupCamera"), "free");
    typeKey ('o');
    typeKey ('l');
}

TEST_F (CameraFixture, SnipeTakesTheHoveredNodeAndItsCardReplacesTheReadout)
{
    typeKey ('3');
    settle();
    const auto focused = page.getFocus().pooledId;
    // Has to differ from the focused node, or the test could not tell which of the two SNIPE took.
    const auto hovered = isSameGenomeId (windowNode (1), focused) ? windowNode (2) : windowNode (1);
    const juce::Point<float> at (420.0f, 300.0f);
    // Both nodes are in the frame, so the focused one is a possible target too and the pointer has
    // to win over it.
    publishFrame ({ { hovered, at }, { focused, { 900.0f, 500.0f } } });

    page.mouseMove (mouseAt (at, 0));
    ASSERT_TRUE (page.isHoverReadoutShown());
    ASSERT_NE (page.getReadoutOverlay(), nullptr);
    page.mouseMove (mouseAt ({ 700.0f, 720.0f }, 0));
    EXPECT_FALSE (page.isHoverReadoutShown()) << "off the node the readout goes";

    page.mouseMove (mouseAt (at, 0));
    key (juce::KeyPress::spaceKey, ' ');
    ASSERT_TRUE (page.isSnipeActive());
    EXPECT_TRUE (isSameGenomeId (page.getSnipeTargetId(), hovered)) << "the node under the pointer, not the focused one";
    EXPECT_FALSE (page.isHoverReadoutShown());
    page.mouseMove (mouseAt (at, 0));
    EXPECT_FALSE (page.isHoverReadoutShown()) << "in SNIPE the card names the node instead";

    // 200 ms is past SNIPE's 160 ms glide, so the pose has arrived and its target can be compared
    // exactly.
    now += 200.0;
    page.timerCallback();
    EXPECT_FLOAT_EQ (page.getAppliedPose().targetX, worldAt (at).x) << "SNIPE aims at its own node";
    EXPECT_EQ (page.getAppliedPose().focusIndex, page.getSnipeTargetIndex());
}
