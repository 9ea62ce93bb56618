/*
 * Pins down how the facts about a wavetable preview become drawing decisions.
 * selectPresentationProfile turns an AtlasPolicyInput into a family, shell switches, counts and
 * the reasons for holding back, and buildVisualGrammar turns a similar input into badges, words
 * and levels. The two builders at the top make an input that passes the truth and freshness
 * checks; a test changes a few of its fields, so a different decision can be traced to them. The
 * last tests cover the check for a usable analysis, the small numeric helpers and inputs that are
 * not finite.
 */
#include "UI/Oscillator/AtlasPresentationProfiles.h"

#include "AtlasTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane::ui;

namespace
{
// Gives the baseline for the policy tests: a real, valid, fresh and classified preview, so that
// the family and shell depend on the class and the two scores passed in. Call it with high scores
// and spoil one field to reach a single downgrade.
AtlasPolicyInput freshReal (int atlasClass, float conf, float worth)
{
    AtlasPolicyInput in;
    in.truth = 1;
    in.sourceValid = in.fresh = true;
    in.selectionState = 2;
    in.classificationUsable = true;
    in.atlasClass = atlasClass;
    in.confidence = conf;
    in.shellWorthiness = worth;
    in.materialPreset = 2;
    in.previewRevision = 5;
    return in;
}

// Works on its own copy of the input and adds the host settings and standard counts of 48 and 192;
// without them the baseline hero gets a countA of 24.
AtlasPolicyInput onHexagon (AtlasPolicyInput in)
{
    in.hostProfile = 1;
    in.host = 1;
    in.hostBytes = { true, true, true };
    in.standardCountA = 48;
    in.standardCountB = 192;
    return in;
}
} // namespace

TEST (AtlasPresentationProfiles, FamiliesShellsAndReasonsFollowTruthClassAndScores)
{
    struct Case
    {
        const char* name;
        AtlasPolicyInput input;
        int family;
        bool shell, partialShell;
        const char* downgrade;
        const char* block;
    };

    auto stale = freshReal (0, 0.9f, 0.9f);
    stale.fresh = false;
    auto staleDense = freshReal (2, 0.9f, 0.9f);
    staleDense.fresh = false;
    auto unclassified = freshReal (0, 0.9f, 0.9f);
    unclassified.classificationUsable = false;
    auto fallback = freshReal (0, 0.9f, 0.9f);
    fallback.truth = 2;
    auto empty = freshReal (0, 0.9f, 0.9f);
    empty.truth = 0;
    auto invalidSource = freshReal (1, 0.9f, 0.9f);
    invalidSource.sourceValid = false;

    // The rows bracket the score limits: a hero gets its shell at 0.8 and 0.8, but neither at a
    // worth of 0.69 nor at a confidence of 0.5, and a structured table gets it at a worth of 0.65
    // but not at 0.6. Dense and turbulent tables are refused even at 1.0, so there the class
    // decides and not the scores.
    const Case cases[] = {
        { "hero, worth too low", freshReal (0, 0.9f, 0.69f), 0, false, true, "", "heroShellWorthTooLow" },
        { "hero, confidence too low", freshReal (0, 0.5f, 0.8f), 0, false, true, "", "heroConfidenceTooLow" },
        { "hero with shell", freshReal (0, 0.8f, 0.8f), 0, true, true, "", "" },
        { "structured with shell", freshReal (1, 0.6f, 0.65f), 2, true, true, "", "" },
        { "structured, worth too low", freshReal (1, 0.6f, 0.6f), 2, false, true, "", "structuredShellWorthTooLow" },
        { "dense at full worth", freshReal (2, 1.0f, 1.0f), 3, false, false, "", "denseBlocksShell" },
        { "turbulent at full worth", freshReal (3, 1.0f, 1.0f), 4, false, false, "", "turbulentBlocksShell" },
        { "stale hero", stale, 1, false, false, "stalePreview", "previewNotFresh" },
        { "stale dense", staleDense, 1, false, false, "stalePreview", "previewNotFresh" },
        { "unclassified", unclassified, 1, false, false, "structureUnavailable", "truthLedDefaultNoClassification" },
        { "analytic fallback", fallback, 5, false, false, "analyticFallback", "truthNotReal" },
        { "empty", empty, 6, false, false, "emptyPreview", "truthOrSourceInvalid" },
        { "source not valid", invalidSource, 6, false, false, "emptyPreview", "truthOrSourceInvalid" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto d = selectPresentationProfile (c.input);
        EXPECT_EQ (d.family, c.family);
        EXPECT_EQ (d.shell, c.shell);
        EXPECT_EQ (d.partialShell, c.partialShell);
        EXPECT_EQ (d.downgradeReason, c.downgrade);
        EXPECT_EQ (d.blockReason, c.block);
        // The revision can be computed again from the finished decision. A step that changes one
        // of the fields it covers after the revision is stored would break this.
        EXPECT_EQ (d.policyRevision, computePolicyRevision (d));
    }

    const auto structured = selectPresentationProfile (freshReal (1, 0.6f, 0.65f));
    EXPECT_EQ (structured.materialTier, 3);
    EXPECT_EQ (presentationFamilyName (structured.family), "StructuredBalanced");
    EXPECT_EQ (presentationFamilyName (42), "LegacyHeroPreserving");
    EXPECT_FALSE (selectPresentationProfile (fallback).fullStack) << "a reduced fidelity draws no full stack";
}

TEST (AtlasPresentationProfiles, TheGuardMinimisesEveryFamilyAndTheHexagonRaisesHeroCounts)
{
    for (auto in : { freshReal (1, 0.6f, 0.65f), freshReal (0, 0.9f, 0.69f) })
    {
        in.performanceGuard = true;
        const auto d = selectPresentationProfile (in);
        EXPECT_EQ (d.family, 7);
        EXPECT_FALSE (d.shell || d.partialShell || d.premiumCamera || d.frameTrace || d.frameJump);
        EXPECT_EQ (d.countA, 16);
        EXPECT_EQ (d.countB, 96);
        EXPECT_GE (d.detailTier, 2);
        EXPECT_EQ (d.hostClass, 2);
        EXPECT_EQ (d.templateName, "guard_minimal");
    }

    // The guard gives its reasons only where none stands yet: this input has empty reasons without
    // it, while the stale one below already carries its own.
    auto guardedStructured = freshReal (1, 0.6f, 0.65f);
    guardedStructured.performanceGuard = true;
    EXPECT_EQ (selectPresentationProfile (guardedStructured).downgradeReason, "guardMode");
    EXPECT_EQ (selectPresentationProfile (guardedStructured).blockReason, "guardBudget");

    auto guardedStale = freshReal (0, 0.9f, 0.9f);
    guardedStale.fresh = false;
    guardedStale.performanceGuard = true;
    EXPECT_EQ (selectPresentationProfile (guardedStale).downgradeReason, "stalePreview") << "an earlier reason is kept";
    EXPECT_EQ (selectPresentationProfile (guardedStale).blockReason, "previewNotFresh");

    // On the hexagon, families 0 and 2 get 48 x 1.08 = 51.84 -> 52 frames; others keep 48.
    EXPECT_EQ (selectPresentationProfile (onHexagon (freshReal (0, 0.8f, 0.8f))).countA, 52);
    EXPECT_EQ (selectPresentationProfile (onHexagon (freshReal (1, 0.6f, 0.65f))).countA, 52);
    EXPECT_EQ (selectPresentationProfile (onHexagon (freshReal (1, 0.6f, 0.65f))).countC, 52);
    EXPECT_EQ (selectPresentationProfile (onHexagon (freshReal (2, 0.6f, 0.65f))).countA, 48);
    EXPECT_EQ (selectPresentationProfile (onHexagon (freshReal (2, 0.6f, 0.65f))).countB, 192);
    EXPECT_EQ (selectPresentationProfile (freshReal (0, 0.8f, 0.8f)).countA, 24);
}

TEST (AtlasPresentationProfiles, ShowcaseEligibilityGatesTheTemplateAndProjection)
{
    auto eligible = freshReal (0, 0.8f, 0.8f);
    eligible.variant = 1;
    // The two eligibility flags are separate fields, so both are set to agree here and both are
    // turned round for the ineligible copy; variant stays 1 in both.
    eligible.showcaseEligible = true;
    eligible.showcaseIneligible = false;
    const auto showcase = selectPresentationProfile (eligible);
    EXPECT_EQ (showcase.templateProfile, 1);
    EXPECT_EQ (showcase.projection, 2);
    EXPECT_TRUE (showcase.premiumCamera && showcase.showcaseLegal && showcase.depthCues && showcase.frameJump);
    EXPECT_FALSE (showcase.ribbonAids);

    auto ineligible = eligible;
    ineligible.showcaseEligible = false;
    ineligible.showcaseIneligible = true;
    const auto analyzer = selectPresentationProfile (ineligible);
    EXPECT_EQ (analyzer.templateProfile, 0);
    EXPECT_EQ (analyzer.projection, 1) << "a premium projection becomes the balanced one";
    EXPECT_TRUE (analyzer.ribbonAllowed);

    const auto dense = selectPresentationProfile (freshReal (2, 0.8f, 0.8f));
    EXPECT_TRUE (dense.densityAllowed && dense.ribbonAllowed && dense.spectrumAllowed);
}

TEST (AtlasPresentationProfiles, ThePolicyRevisionFollowsThePreviewRevisionAlone)
{
    auto in = freshReal (1, 0.6f, 0.65f);
    const auto first = selectPresentationProfile (in).policyRevision;
    EXPECT_EQ (selectPresentationProfile (in).policyRevision, first);
    // Equal inputs gave equal revisions above; now the preview revision is the one field changed,
    // so the new value comes from it.
    in.previewRevision = 6;
    EXPECT_NE (selectPresentationProfile (in).policyRevision, first);
    EXPECT_NE (first, 0u);
}

TEST (AtlasPresentationProfiles, TheGrammarGivesBadgesWordsAndTheGuardsDampedLevels)
{
    AtlasVisualGrammarInput in;
    in.primary = juce::Colour (0xff1CA3F7);
    in.secondary = juce::Colour (0xffE39A28);
    in.key = juce::Colour (0xff12141A);

    struct Badge
    {
        int truth;
        const char *badge, *word;
    };

    // Among these values 1 and 2 have badges of their own; 0, the unknown 3 and the negative -1
    // share the no-data wording, so an odd truth value does not claim a real table.
    for (const auto& b : { Badge { 0, "WT NO DATA", "No Data" }, Badge { 1, "WT REAL", "Real" }, Badge { 2, "WT ESTIMATED", "Estimated" },
                           Badge { 3, "WT NO DATA", "No Data" }, Badge { -1, "WT NO DATA", "No Data" } })
    {
        in.truth = b.truth;
        const auto g = buildVisualGrammar (in);
        EXPECT_EQ (g.truthBadge, b.badge);
        EXPECT_EQ (g.truthWord, b.word);
    }

    in.truth = 1;
    in.sourceValid = in.fresh = true;
    in.atlasClass = 0;
    in.showcaseActive = true;
    in.renderTier = 2;
    in.host = 1;
    const auto hero = buildVisualGrammar (in);
    EXPECT_EQ (hero.modeWord, "Showcase");
    EXPECT_EQ (hero.classWord, "Hero");
    EXPECT_EQ (hero.hostWord, "Prism");
    EXPECT_TRUE (hero.heroClassSwitch && hero.showcaseDepthSwitch && hero.prismSwitch);
    EXPECT_FLOAT_EQ (hero.level1, 1.54f);
    EXPECT_FLOAT_EQ (hero.level3, 0.76f);
    EXPECT_FLOAT_EQ (hero.captionFontSize, 9.4f);
    EXPECT_EQ (hero.primaryTone, in.primary) << "a hero table keeps the view's colour";

    // The input stays the same but for the guard, which damps level3 to 0.76 x 0.9 = 0.684 and
    // level17 to 190 x 0.92 = 174.8.
    in.performanceGuard = true;
    const auto guarded = buildVisualGrammar (in);
    EXPECT_FLOAT_EQ (guarded.level3, 0.76f * 0.9f);
    EXPECT_FLOAT_EQ (guarded.level17, 190.0f * 0.92f);

    in = {};
    in.truth = 0;
    const auto empty = buildVisualGrammar (in);
    EXPECT_EQ (empty.classWord, "Empty");
    EXPECT_EQ (empty.modeWord, "Analyzer");
    EXPECT_FLOAT_EQ (empty.level3, 0.0f);
    EXPECT_FLOAT_EQ (empty.captionUnderlineAlpha, 0.34f);
}

TEST (AtlasPresentationProfiles, ClassificationNeedsAFreshRealPreviewAnalysedForItself)
{
    auto p = orvane::test::makeRealAtlasPreview (0, 0.8f, 0.8f);
    EXPECT_TRUE (isClassificationUsable (p));

    // Each copy breaks one condition: an analysis made for revision 6 of a preview at revision 7,
    // a preview that is not fresh, an analysis with a failure reason, and an analytic kind.
    auto older = p;
    older.analysis.sourcePreviewRevision = p.previewRevision - 1;
    auto stale = p;
    stale.fresh = false;
    auto failed = p;
    failed.analysis.failureReason = 4;
    auto analytic = p;
    analytic.kind = 2;

    for (const auto* q : { &older, &stale, &failed, &analytic })
        EXPECT_FALSE (isClassificationUsable (*q));

    // Numbers are compared with a tolerance: 0.000001 more continuity still counts as equal and
    // 0.001 does not. The text has no such slack, so another detailText alone makes the two
    // differ.
    auto nudged = p.analysis;
    nudged.continuity += 0.000001f;
    EXPECT_TRUE (analysisEquals (p.analysis, nudged));
    nudged.continuity += 0.001f;
    EXPECT_FALSE (analysisEquals (p.analysis, nudged));
    auto renamed = p.analysis;
    renamed.detailText = "other";
    EXPECT_FALSE (analysisEquals (p.analysis, renamed));
}

TEST (AtlasPresentationProfiles, HelpersClampAndSmooth)
{
    // 0.5 squared is 0.25, and the lift maps 0..1 to 0.2..1: 0.25 x 0.8 + 0.2 = 0.4. An input of 4
    // is held at 1.
    EXPECT_FLOAT_EQ (shapeLift (0.5f, 0.2f, 2.0f), 0.25f * 0.8f + 0.2f);
    EXPECT_FLOAT_EQ (shapeLift (4.0f, 0.2f, 2.0f), 1.0f);
    // An empty vector has no frame to read, so the fallback 0.4 comes back, even for index 3.
    EXPECT_FLOAT_EQ (smoothedFrameValue ({}, 3, 0.4f), 0.4f);
    // The taps weigh 0.24, 0.52 and 0.24. At index 0 the left tap reads index 0 again, which gives
    // 0.24 + 0.52 = 0.76 in the next line.
    EXPECT_FLOAT_EQ (smoothedFrameValue ({ 0.0f, 1.0f, 0.0f }, 1, 0.0f), 0.52f);
    EXPECT_FLOAT_EQ (smoothedFrameValue ({ 1.0f, 0.0f }, 0, 0.0f), 0.24f + 0.52f) << "taps clamp into the vector";
    EXPECT_FLOAT_EQ (contrastCurve (0.5f), 0.5f);
    EXPECT_LT (contrastCurve (0.0f), 0.1f);
    EXPECT_GT (contrastCurve (1.0f), 0.9f);
    EXPECT_TRUE (makeTrianglePath ({ 0, 0 }, { 4, 0 }, { 0, 3 }).contains (1.0f, 1.0f));
}

TEST (AtlasPresentationProfiles, NonFiniteInputsGiveFiniteResults)
{
    const float hostile[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };

    for (const auto x : hostile)
    {
        // All four classes run since the policy treats them differently, and the hexagon adds the
        // step that scales and rounds the counts.
        for (int atlasClass = 0; atlasClass < 4; ++atlasClass)
        {
            auto in = onHexagon (freshReal (atlasClass, x, x));
            in.cameraScales.fill (x);
            const auto d = selectPresentationProfile (in);
            EXPECT_GE (d.countA, 1);

            AtlasVisualGrammarInput g;
            g.cameraScales.fill (x);
            g.atlasClass = atlasClass;
            (void) buildVisualGrammar (g);
        }

        EXPECT_TRUE (std::isfinite (shapeLift (x, x, 2.0f)));
        EXPECT_TRUE (std::isfinite (smoothedFrameValue ({ x, x }, 0, x)));
        EXPECT_TRUE (std::isfinite (contrastCurve (x)));
        // Positive infinity also gives 0 here and not the upper limit 10: it is not clamped like a
        // large number.
        EXPECT_EQ (atlasRoundClamped (x, 0.0f, 10.0f), 0);
    }
}
