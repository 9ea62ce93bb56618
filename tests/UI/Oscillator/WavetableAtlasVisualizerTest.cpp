/*
 * Drives one atlas visualizer without a window and checks the state it derives, not the pixels.
 * Tests feed it frames and settings through its setters, which store the input and raise dirty
 * flags for the caches they affect. A call to evaluateForPaint then turns the stored input into
 * the policy, layer plan, showcase plan and layout rectangles that the assertions read, so it has
 * to follow the last input change. Animation tests replace the showing check, and the framing test
 * replaces the clock too, which lets them control visibility and elapsed time directly.
 */
#include "UI/Oscillator/WavetableAtlasVisualizer.h"

#include "AtlasTestSupport.h"
#include "OscillatorTestSupport.h"
#include "Support/CapturingLogger.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane::ui;

namespace
{
// A snapshot of the eight dirty flags, so one comparison covers both the flags that must rise and
// those that must stay down. Flags {} is the all-clean state, because value initialisation sets
// every bool to false.
struct Flags
{
    // The order matters: flagsOf and the literals in the tests fill these by position, so a
    // swapped pair would still compile and silently compare the wrong caches.
    bool content, framePaths, patches, layout, pane, ribbon, density, spectrum;
    bool operator== (const Flags&) const = default;
};

Flags flagsOf (const WavetableAtlasVisualizer& v)
{
    return { v.contentDirty, v.framePathsDirty, v.patchesDirty, v.layoutDirty, v.paneDirty, v.ribbonDirty, v.densityDirty, v.spectrumDirty };
}

// Brings every cache flag to clean without evaluating anything, so the flags seen afterwards come
// only from the calls a test makes next.
void clearFlags (WavetableAtlasVisualizer& v)
{
    v.contentDirty = v.framePathsDirty = v.patchesDirty = v.layoutDirty = false;
    v.paneDirty = v.ribbonDirty = v.densityDirty = v.spectrumDirty = false;
}

// Compares with a tolerance because values such as 31.32 have no exact float form and come out of
// several multiplications.
void expectRect (juce::Rectangle<float> r, float x, float y, float w, float h)
{
    EXPECT_NEAR (r.getX(), x, 1.0e-3f);
    EXPECT_NEAR (r.getY(), y, 1.0e-3f);
    EXPECT_NEAR (r.getWidth(), w, 1.0e-3f);
    EXPECT_NEAR (r.getHeight(), h, 1.0e-3f);
}

/** A visualizer in a parent that the test shows and hides. */
struct AtlasFixture : ::testing::Test
{
    juce::Component parent;
    WavetableAtlasVisualizer atlas;
    bool parentShown = false;

    AtlasFixture()
    {
        atlas.showingTest = [this] { return parentShown && atlas.isVisible(); };
        parent.setSize (400, 300);
        // addChildComponent leaves the child hidden, unlike addAndMakeVisible, so each test starts
        // with an invisible atlas and makes it visible itself where that matters.
        parent.addChildComponent (atlas);
        atlas.setBounds (0, 0, 300, 200);
    }
};
} // namespace

TEST_F (AtlasFixture, TheLayoutInsetsTheFrameAndScalesThePlotAboutItsCentre)
{
    const auto layout = atlas.computeLayout();
    expectRect (layout.frame, 12.0f, 12.0f, 276.0f, 176.0f);
    // Both axes shrink by 0.86 about the frame's centre (150, 100): 276 * 0.86 = 237.36, so x =
    // 150 - 118.68 = 31.32, and 176 * 0.86 = 151.36, so y = 100 - 75.68 = 24.32.
    expectRect (layout.plot, 31.32f, 24.32f, 237.36f, 151.36f);
    EXPECT_FALSE (layout.shaped);

    atlas.setFrameShape (1);
    const auto hexagon = atlas.computeLayout();
    EXPECT_TRUE (hexagon.shaped);
    // The plot has to lie within the hexagon's bounding box; the 0.01 margin absorbs rounding
    // where their edges coincide.
    EXPECT_TRUE (hexagon.outline.getBounds().expanded (0.01f).contains (hexagon.plot));

    // Two insets of 12 would take 24 from a size of zero, so this is the case where the
    // subtraction has to be clamped.
    atlas.setSize (0, 0);
    atlas.setFrameShape (0);
    EXPECT_TRUE (atlas.computeLayout().frame.isEmpty()) << "a frame never gets a negative size";
}

TEST_F (AtlasFixture, FramesMarkOnlyTheCachesTheirChangeInvalidatesAndAlwaysRepaint)
{
    // JUCE ignores repaint requests on an invisible component, so the atlas must be visible before
    // repaints can be counted. parentShown stays false, which keeps the animation from adding
    // repaints of its own.
    atlas.setVisible (true);
    const auto preview = orvane::test::makeRealAtlasPreview (0, 0.8f, 0.8f);
    atlas.setAtlasFrame (preview);
    clearFlags (atlas);

    // Created after the first frame is set, so that frame's repaint is not in the count.
    orvane::test::RepaintCounter repaints (atlas);
    atlas.setAtlasFrame (preview);
    EXPECT_EQ (flagsOf (atlas), (Flags {})) << "the same frame keeps every cache";
    EXPECT_EQ (repaints.take(), 1);

    auto selected = preview;
    selected.selectedFrame = 5;
    atlas.setAtlasFrame (selected);
    // A new selected frame touches only the pane, density and spectrum. The frame paths and
    // patches stay valid because the table itself is the same.
    EXPECT_EQ (flagsOf (atlas), (Flags { false, false, false, false, true, false, true, true }));
    EXPECT_EQ (repaints.take(), 1);

    clearFlags (atlas);
    // Each variant copies the previous one and changes a single field, so the flags that rise can
    // be put down to that field.
    auto newer = selected;
    newer.previewRevision += 1;
    atlas.setAtlasFrame (newer);
    // A new preview revision marks everything except the frame paths and patches, which the setter
    // leaves unmarked.
    EXPECT_EQ (flagsOf (atlas), (Flags { true, false, false, true, true, true, true, true }));

    clearFlags (atlas);
    auto nudged = newer;
    // The preview revision stays as it was, so content must be marked from the analysis values and
    // not from the revision alone.
    nudged.analysis.confidence += 0.5f;
    atlas.setAtlasFrame (nudged);
    EXPECT_TRUE (atlas.contentDirty) << "a new analysis is new content";
}

TEST_F (AtlasFixture, SettersStoreMarkAndIgnoreWhatStaysTheSame)
{
    clearFlags (atlas);
    atlas.setHostProfile (0);
    // Profile 0 is already the starting value, so the setter has to return without marking
    // anything.
    EXPECT_EQ (flagsOf (atlas), (Flags {}));
    atlas.setHostProfile (1);
    EXPECT_EQ (flagsOf (atlas), (Flags { true, true, true, true, true, true, true, true }));

    clearFlags (atlas);
    atlas.setMaterialPreset (0);
    // A material preset changes how the table is drawn and not what it holds, so content is the
    // one flag left clean.
    EXPECT_EQ (flagsOf (atlas), (Flags { false, true, true, true, true, true, true, true }));
    EXPECT_FLOAT_EQ (atlas.materialTuning[1], 0.38f);
    atlas.setMaterialPreset (7);
    EXPECT_FLOAT_EQ (atlas.materialTuning[1], 0.38f) << "other presets keep the constants";

    // Revisions 3 and 4 share flags 0..3: no geometry is rebuilt; 1 -> 2 changes them.
    clearFlags (atlas);
    atlas.setPresentationFlags (makeAtlasPresentationFlags (3));
    atlas.setPresentationFlags (makeAtlasPresentationFlags (4));
    // One check covers both calls, so the flags the atlas starts with must also agree with
    // revision 3 wherever geometry depends on them.
    EXPECT_EQ (flagsOf (atlas), (Flags {}));
    atlas.setPresentationFlags (makeAtlasPresentationFlags (1));
    // Going from revision 4 to 1 changes flags that shape geometry, so paths, patches and layout
    // are rebuilt while the table content is kept.
    EXPECT_TRUE (atlas.framePathsDirty && atlas.patchesDirty && atlas.layoutDirty);
    EXPECT_FALSE (atlas.contentDirty);
    EXPECT_EQ (atlasPresentationRevisionName (8), "Full Presentation V2");
    EXPECT_EQ (atlasPresentationRevisionName (0), "Full First Milestone");
}

TEST_F (AtlasFixture, OnlyTheLightSchemeGivesTheAtlasItsOwnColours)
{
    const auto light = orvane::test::findScheme (true);
    const auto dark = orvane::test::findScheme (false);
    ASSERT_TRUE (light.isLightScheme());

    atlas.setVisualState (light);
    EXPECT_EQ (atlas.primaryColour, light.oscillatorPairs[2]);
    EXPECT_EQ (atlas.secondaryColour, light.oscillatorPairs[3]);
    EXPECT_EQ (atlas.keyColour, light.visualizer.well);

    atlas.setVisualState (dark);
    // Under a dark scheme the two trace colours are fixed constants; only the key colour still
    // follows the scheme, taken from the panel background instead of the visualizer well.
    EXPECT_EQ (atlas.primaryColour, juce::Colour (0xff1CA3F7));
    EXPECT_EQ (atlas.secondaryColour, juce::Colour (0xffE39A28));
    EXPECT_EQ (atlas.keyColour, dark.panel.background);
}

TEST_F (AtlasFixture, TheAnimationRunsExactlyWhileVisibleInAShownParent)
{
    EXPECT_FALSE (atlas.isAnimationTimerRunning()) << "created hidden, it does not animate";

    atlas.setPerformanceGuard (true);
    EXPECT_FALSE (atlas.isAnimationTimerRunning()) << "a hidden view only stores the guard";
    // Put back to off so that switching the guard on later, while animating, is a real change.
    atlas.setPerformanceGuard (false);

    parentShown = true;
    atlas.setVisible (true);
    EXPECT_TRUE (atlas.animating);
    EXPECT_EQ (atlas.getAnimationTimerIntervalMs(), 33) << "an ornament: at most 30 frames a second";

    atlas.setPerformanceGuard (true);
    // The guard does not slow the timer: it stays at 33 ms, about 30 ticks a second.
    EXPECT_EQ (atlas.getAnimationTimerIntervalMs(), 33);
    EXPECT_EQ (atlas.slowPaintCount, 0);

    // Written straight to the member, so nothing reacts until updateAnimationState is called by
    // hand.
    atlas.atlasVisible = false;
    atlas.updateAnimationState();
    EXPECT_FALSE (atlas.isAnimationTimerRunning());

    atlas.atlasVisible = true;
    atlas.updateAnimationState();
    EXPECT_EQ (atlas.getAnimationTimerIntervalMs(), 33);

    atlas.setVisible (false);
    EXPECT_FALSE (atlas.isAnimationTimerRunning());
    EXPECT_FALSE (atlas.animating);
}

TEST_F (AtlasFixture, SetActiveStartsTheAnimationOnlyWhereTheViewShowsAndStopsIt)
{
    atlas.setVisible (true);
    atlas.setActive (true);
    EXPECT_FALSE (atlas.isAnimationTimerRunning()) << "active but not showing";

    parentShown = true;
    // The same value as before, yet the animation must start: setActive has to check the showing
    // state again even when the active state does not change, since parentShown changed without
    // any notification.
    atlas.setActive (true);
    EXPECT_TRUE (atlas.isAnimationTimerRunning());

    atlas.setActive (false);
    EXPECT_FALSE (atlas.isAnimationTimerRunning());
    EXPECT_FALSE (atlas.animating);
    // Hiding and showing runs the visibility path again, which must respect the inactive state and
    // not restart the timer.
    atlas.setVisible (false);
    atlas.setVisible (true);
    EXPECT_FALSE (atlas.isAnimationTimerRunning()) << "an inactive view stays still when shown again";
}

TEST_F (AtlasFixture, TheViewScaleFramesTheFittedCameraAndEasesThereWhileAnimating)
{
    double now = 1000.0;
    // Time moves only when the test adds to now, so points within a transition can be hit exactly.
    atlas.clockMs = [&now] { return now; };
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (0, 0.8f, 0.8f));
    atlas.evaluateForPaint();
    // The baseline for the later comparisons, taken after an evaluation so that the camera already
    // contains the fit for this frame.
    const auto plain = atlas.buildCamera();

    // Hidden, a new scale shows at once, on top of the same fit.
    atlas.setViewScale (0.1f, 1.0f, 1.04f);
    EXPECT_FALSE (atlas.cameraTransition.active);
    const auto framed = atlas.buildCamera();
    EXPECT_NEAR (framed.zoomX, plain.zoomX, 1.0e-5f);
    // The view scale is layered on the fit: scales multiply the zoom, while the offset is added.
    EXPECT_NEAR (framed.zoomY, plain.zoomY * 1.04f, 1.0e-5f);
    EXPECT_NEAR (framed.offsetY, plain.offsetY + 0.1f, 1.0e-5f);

    // Animating, it eases from the shown framing to the new one and comes to rest.
    parentShown = true;
    atlas.setVisible (true);
    atlas.setViewScale (0.0f, 1.0f, 1.0f);
    ASSERT_TRUE (atlas.cameraTransition.active);
    EXPECT_NEAR (atlas.getShownViewScale().scaleY, 1.04f, 1.0e-5f);
    now += WavetableAtlasVisualizer::cameraTransitionMs * 0.5;
    // Half the duration gives half the distance: scaleY goes from 1.04 to 1.0 and shows 1.02, and
    // the offset goes from 0.1 to 0 and shows 0.05.
    EXPECT_NEAR (atlas.getShownViewScale().scaleY, 1.02f, 1.0e-5f);
    EXPECT_NEAR (atlas.getShownViewScale().offsetY, 0.05f, 1.0e-5f);
    now += WavetableAtlasVisualizer::cameraTransitionMs * 0.5;
    atlas.tick();
    // The tick that finds the duration used up resets the whole transition to its default, not
    // just the active flag.
    EXPECT_EQ (atlas.cameraTransition, AtlasCameraTransition {});
    EXPECT_NEAR (atlas.buildCamera().zoomY, plain.zoomY, 1.0e-5f);

    // snapCamera, camera animation off and a stopped animation each end a transition at its target.
    const auto target = AtlasViewScale { 0.0f, 1.0f, 1.04f };
    const std::function<void()> enders[] = { [this] { atlas.snapCamera(); },
                                             [this] { atlas.setCameraAnimationEnabled (false); },
                                             [this] { atlas.setActive (false); } };

    for (const auto& end : enders)
    {
        // The second and third enders switch off camera animation and activity, so both must be
        // turned on again before each pass or no transition would start.
        atlas.setCameraAnimationEnabled (true);
        atlas.setActive (true);
        atlas.setViewScale (0.0f, 1.0f, 1.0f);
        // Settles the view at scale 1.0. Without this, later passes would begin at the 1.04 target
        // left by the previous one and the next change would be no change.
        atlas.snapCamera();
        atlas.setViewScale (target.offsetY, target.scaleX, target.scaleY);
        ASSERT_TRUE (atlas.cameraTransition.active);
        end();
        EXPECT_FALSE (atlas.cameraTransition.active);
        EXPECT_EQ (atlas.getShownViewScale(), target);
    }

    // With camera animation off a change shows at once.
    atlas.setCameraAnimationEnabled (false);
    // The last ender left the atlas inactive. Activating it again shows that the missing
    // transition comes from the camera setting and not from a stopped animation.
    atlas.setActive (true);
    atlas.setViewScale (0.0f, 1.0f, 1.0f);
    EXPECT_FALSE (atlas.cameraTransition.active);
}

TEST_F (AtlasFixture, ResettingTheFramingStartsTheCameraAfresh)
{
    parentShown = true;
    atlas.setVisible (true);
    atlas.setViewScale (0.0f, 1.2f, 1.2f);
    // Forced to true so that the reset has a valid fit to discard.
    atlas.fitState.ok = true;
    clearFlags (atlas);
    orvane::test::RepaintCounter repaints (atlas);

    AtlasFitTuning tuning;
    tuning.standardMaxScale = 1.56f;
    atlas.resetCameraFraming (tuning);
    EXPECT_FLOAT_EQ (atlas.fitTuning.standardMaxScale, 1.56f);
    EXPECT_FALSE (atlas.fitState.ok);
    EXPECT_EQ (atlas.cameraTransition, AtlasCameraTransition {});
    // Content stays clean because framing does not alter the table, but all that is drawn through
    // the camera is marked.
    EXPECT_EQ (flagsOf (atlas), (Flags { false, true, true, true, true, true, true, true }));
    EXPECT_GE (repaints.take(), 1);
}

//==============================================================================
TEST_F (AtlasFixture, AnalyzerLayersShowOnTheRectangleFrameAndNeverOnTheHexagon)
{
    // Under the guard the hero table is no showcase, so the analyzer layers stay.
    atlas.setSize (400, 300);
    atlas.analyzerAids = true;
    atlas.setPerformanceGuard (true);
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (0, 0.8f, 0.8f));
    atlas.evaluateForPaint();
    EXPECT_TRUE (atlas.layerPlan.paneEnabled);
    EXPECT_TRUE (atlas.layerPlan.ribbonEnabled);
    EXPECT_TRUE (atlas.layerPlan.captionRailEnabled);
    EXPECT_FALSE (atlas.paneRect.isEmpty());
    EXPECT_FALSE (atlas.captionRailRect.isEmpty());

    atlas.setFrameShape (1);
    atlas.evaluateForPaint();
    EXPECT_FALSE (atlas.layerPlan.paneEnabled || atlas.layerPlan.ribbonEnabled || atlas.layerPlan.spectrumEnabled
                  || atlas.layerPlan.captionRailEnabled);
    EXPECT_EQ (atlas.regionsHexagon, 1);
    // The rectangles filled by the previous evaluation must be emptied, not merely left unused.
    EXPECT_TRUE (atlas.paneRect.isEmpty() && atlas.ribbonRect.isEmpty() && atlas.captionRailRect.isEmpty());
}

TEST_F (AtlasFixture, AHeroShowcaseTakesOverAndRestrainedOrDisabledFollowEligibility)
{
    atlas.analyzerAids = true;
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (0, 0.8f, 0.8f));
    atlas.evaluateForPaint();
    // The same table as in the analyzer layer test, but without the guard: here it reaches the
    // full hero tier, and that switches the layers off although the aids are on.
    EXPECT_EQ (atlas.showcasePlan.renderTier, (int) AtlasRenderTier::fullHero);
    EXPECT_EQ (atlasRenderTierName (atlas.showcasePlan.renderTier), "FullHero");
    EXPECT_FALSE (atlas.layerPlan.paneEnabled || atlas.layerPlan.ribbonEnabled || atlas.layerPlan.spectrumEnabled
                  || atlas.layerPlan.captionRailEnabled);

    // A structured table that passes the structured test, with a shell: Restrained.
    auto structured = orvane::test::makeRealAtlasPreview (1, 0.6f, 0.65f);
    structured.analysis.continuity = 0.62f;
    // Both revisions get the same new number, so the edited analysis still belongs to the preview
    // that carries it.
    structured.previewRevision = structured.analysis.sourcePreviewRevision = 9;
    atlas.setAtlasFrame (structured);
    atlas.evaluateForPaint();
    EXPECT_EQ (atlas.showcasePlan.renderTier, (int) AtlasRenderTier::restrained);

    // Too rough for either test: Disabled; the isometric camera promotes it to Restrained.
    structured.analysis.roughness = 0.9f;
    // The preview revision remains 9, so the analysis gets its own new revision to mark the edited
    // values as new.
    structured.analysis.analysisRevision = 4;
    atlas.setAtlasFrame (structured);
    atlas.evaluateForPaint();
    EXPECT_EQ (atlas.showcasePlan.renderTier, (int) AtlasRenderTier::disabled);
    // Only the camera differs from the evaluation above, so the rise from disabled to restrained
    // is due to the override alone.
    atlas.cameraOverride = 1;
    atlas.evaluateForPaint();
    EXPECT_EQ (atlas.showcasePlan.renderTier, (int) AtlasRenderTier::restrained);
}

TEST_F (AtlasFixture, TheIsometricCameraDropsTheAidsAndRaisesDetail)
{
    atlas.analyzerAids = true;
    atlas.cameraOverride = 1;
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (2, 0.8f, 0.8f));
    atlas.evaluateForPaint();
    EXPECT_FALSE (atlas.layerPlan.ribbonEnabled || atlas.layerPlan.densityEnabled || atlas.layerPlan.spectrumEnabled
                  || atlas.layerPlan.captionRailEnabled);
    EXPECT_GE (atlas.layerPlan.detailLevel, 0.86f);
    EXPECT_TRUE (atlas.layerPlan.traceSuppressed);
}

TEST_F (AtlasFixture, WithoutDataEveryIntensityIsZeroEvenWithAids)
{
    atlas.analyzerAids = true;
    atlas.evaluateForPaint();
    ASSERT_EQ (atlas.getPreviewTruth(), AtlasPreviewTruth::empty);
    EXPECT_EQ (atlas.policyDecision.family, (int) AtlasPresentationFamily::emptyState);
    EXPECT_FALSE (atlas.layerPlan.paneEnabled || atlas.layerPlan.ribbonEnabled || atlas.layerPlan.densityEnabled
                  || atlas.layerPlan.spectrumEnabled);
    // The rail is the exception among the layers: it stays on without data because it carries the
    // message.
    EXPECT_TRUE (atlas.layerPlan.captionRailEnabled) << "the rail still says there is no data";
    EXPECT_EQ (atlas.layerPlan.materialLevel, 0.0f);
    EXPECT_EQ (atlas.layerPlan.densityLevel, 0.0f);
    EXPECT_EQ (atlas.layerPlan.spectrumLevel, 0.0f);
    EXPECT_EQ (atlas.showcasePlan.renderTier, (int) AtlasRenderTier::disabled);
    EXPECT_EQ (atlas.visualGrammar.truthBadge, "WT NO DATA");
}

TEST_F (AtlasFixture, OnAThreeHundredPixelStageThePaneAndRibbonTakeTheirMinimumWidths)
{
    // A plot 324 wide (inner scale 1, inset 12 on 348) leaves an inner stage of 300.
    atlas.setSize (348, 300);
    atlas.setFrameGeometry (12.0f, 0.94f, 1.0f);
    atlas.analyzerAids = true;
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (2, 0.8f, 0.8f));
    atlas.evaluateForPaint();
    ASSERT_FLOAT_EQ (atlas.innerRect.getWidth(), 300.0f);
    EXPECT_FLOAT_EQ (atlas.paneRect.getWidth(), 132.0f);
    EXPECT_FLOAT_EQ (atlas.ribbonRect.getWidth(), 96.0f);
    EXPECT_FLOAT_EQ (atlas.captionRailRect.getWidth(), 60.0f);
    EXPECT_FLOAT_EQ (atlas.captionRailRect.getX(), atlas.innerRect.getX() + 2.0f);
    EXPECT_FALSE (atlas.spectrumRect.isEmpty());
    EXPECT_LE (atlas.spectrumRect.getBottom(), atlas.paneRect.getBottom());
    // evaluateForPaint consumes the layout flag once the rectangles are up to date.
    EXPECT_FALSE (atlas.layoutDirty);
}

TEST_F (AtlasFixture, ThePolicyLogsOnceForEachNewRevision)
{
    orvane::test::CapturingLogger log;
    atlas.evaluateForPaint();
    atlas.evaluateForPaint();
    // A tick must not log either; repeated evaluations of an unchanged policy stay silent, which
    // keeps the log from filling at the frame rate.
    atlas.tick();
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_TRUE (log.lines[0].startsWith ("[ATLAS][policy] family=EmptyState template=empty_state profile=FrontReadable "
                                          "projection=AnalyticFlat shell=0 partialShell=0 premiumCamera=0 occupancy=1 hero=0 "
                                          "host=StandardOscillator previewRev=0 policyRev="))
        << log.lines[0];
    // The line is checked from both ends, leaving out the policy revision number in between, so
    // the test does not depend on its value.
    EXPECT_TRUE (log.lines[0].endsWith (" downgrade=emptyPreview block=truthOrSourceInvalid")) << log.lines[0];

    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (1, 0.6f, 0.65f));
    atlas.evaluateForPaint();
    atlas.evaluateForPaint();
    ASSERT_EQ (log.lines.size(), 2);
    EXPECT_TRUE (log.lines[1].contains (" family=StructuredBalanced ") && log.lines[1].contains (" previewRev=7 "));
    // An empty reason drops its key as well, so the line has no "block=" without a value.
    EXPECT_FALSE (log.lines[1].contains ("block=")) << "no empty reason is written";

    // Each control character becomes one space, so the carriage return and the \x01 give two in a
    // row. The literal is split because a hex escape takes every hex digit that follows, and
    // "\x01c" would be read as a single character.
    EXPECT_EQ (atlasLogSafeText ("a\nb\r\x01"
                                 "c"),
               "a b  c");
}

TEST_F (AtlasFixture, TheBlendedGrammarReachesEveryEvaluationAlike)
{
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (0, 0.8f, 0.8f));
    atlas.evaluateForPaint();
    const auto layers = atlas.layerPlan;
    const auto showcase = atlas.showcasePlan;
    const auto key = atlas.visualGrammarKey;

    // Nothing changed in between, so a second evaluation must give the same levels; a blend
    // applied to its own previous result would drift here.
    atlas.evaluateForPaint();
    EXPECT_EQ (atlas.visualGrammarKey, key);
    EXPECT_FLOAT_EQ (atlas.layerPlan.detailLevel, layers.detailLevel);
    EXPECT_FLOAT_EQ (atlas.layerPlan.materialLevel, layers.materialLevel);
    EXPECT_FLOAT_EQ (atlas.showcasePlan.showcaseLevel1, showcase.showcaseLevel1);
    EXPECT_FLOAT_EQ (atlas.showcasePlan.showcaseLevel8, showcase.showcaseLevel8);
    EXPECT_GE (atlas.layerPlan.detailLevel, 1.0f) << "the blend's range";
    EXPECT_LE (atlas.layerPlan.materialLevel, 0.64f);
}

TEST_F (AtlasFixture, NonFiniteSettingsAndFramesLeaveEveryResultFinite)
{
    const float hostile[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };

    // The same atlas goes through every pass, so a non-finite value kept in its state by one pass
    // would also show up in the next.
    for (const auto x : hostile)
    {
        for (int shape = 0; shape < 2; ++shape)
        {
            atlas.setFrameShape (shape);
            atlas.setFrameGeometry (x, x, x);
            atlas.analyzerAids = true;
            // Shape 0 gets preview 1 and shape 1 gets preview 2, so each frame shape is tried with
            // a different table.
            auto p = orvane::test::makeRealAtlasPreview (shape + 1, x, x);
            p.confidence = x;
            p.analysis.continuity = p.analysis.roughness = p.analysis.centroidJitter = p.analysis.zeroCrossDensity = x;
            atlas.displayMetrics.values.fill (x);
            atlas.setAtlasFrame (p);
            atlas.evaluateForPaint();

            const auto& l = atlas.layerPlan;
            const auto& s = atlas.showcasePlan;

            // One NaN or infinity in any level fails here, which requires inputs to be sanitised
            // before they reach the plans: a plain clamp by comparisons can let NaN through.
            for (const auto v : { l.detailLevel, l.materialLevel, l.densityLevel, l.spectrumLevel, s.showcaseLevel1,
                                  s.showcaseLevel2, s.showcaseLevel3, s.showcaseLevel4, s.showcaseLevel5, s.showcaseLevel6,
                                  s.showcaseLevel7, s.showcaseLevel8 })
                EXPECT_TRUE (std::isfinite (v));

            for (const auto& r : { atlas.plotRect, atlas.innerRect, atlas.paneRect, atlas.ribbonRect, atlas.spectrumRect,
                                   atlas.captionRailRect })
                EXPECT_TRUE (std::isfinite (r.getX()) && std::isfinite (r.getY()) && std::isfinite (r.getWidth())
                             && std::isfinite (r.getHeight()));
        }
    }
}
