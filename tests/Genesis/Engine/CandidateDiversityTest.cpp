/*
 * Pins down how candidates are fingerprinted, how far apart two of them are, and how a set is
 * judged for variety. Change entries of the form "ID: old -> new" are reduced to a parameter set
 * and a map of final values, which feed both the hashes and the pairwise measures.
 * applyDiversityGates averages those measures over the pairs of a set, writes them to its
 * candidates and records the first target each one misses. A miss leaves a reason and a warning,
 * not an error, so the gate never removes a candidate.
 */
#include "Genesis/Engine/CandidateDiversity.h"

#include "Core/JsonText.h"
#include "Genesis/Engine/CandidateReportJson.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace orvane::intent;

namespace
{
const juce::String gateWarning {
    "R3.4 bounded mutation gate accepted a best-effort four-candidate set in warning mode; R4 pool selection remains deferred."
};

// Builds a plan from just the three inputs these tests vary: change entries, lane and parameter
// families. Everything else keeps its default, so two such plans differ only by what was passed.
CandidatePlan writing (juce::StringArray changes, int lane = 0, juce::StringArray families = {})
{
    CandidatePlan plan;
    plan.compile.parameterChanges = changes;
    plan.variationAxis = lane;
    plan.candidatePlan.primaryParamFamilies = families;
    return plan;
}
} // namespace

// The digests are compared as lower-case hex behind a "sha256:" prefix. The last text is one
// character stored as two UTF-8 bytes, so hashing it in another encoding would give a different
// digest.
TEST (CandidateHashes, TagsAreSha256OfTheUtf8Text)
{
    struct Case { const char* text; const char* digest; };
    const Case cases[] = {
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "\xc3\xa9", "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (makeSha256Tag (juce::String::fromUTF8 (c.text)), juce::String ("sha256:") + c.digest);

    // The signature text of a zero delay mix and a quarter reverb mix.
    EXPECT_EQ (hashFinalValues ({ { "REVERB_MIX", "0.250000" }, { "DELAY_MIX", "0" } }),
               "sha256:16fafa97c83c893b46b00a1c10c971c6888e1bcb1ee0ef527e37b8c4171379fc");
    // Text that does not parse as a number enters the signature as zero, written with five
    // decimals like other values.
    EXPECT_EQ (hashFinalValues ({ { "X", "not a number" } }), makeSha256Tag ("X=0.00000;"));

    RecipePlan recipe;
    // The recipe hash is taken over its single-line JSON, so renaming or reordering a key in
    // recipePlanToVar, or changing how numbers are written, changes the hash of every recipe.
    EXPECT_EQ (hashRecipePlan (recipe), makeSha256Tag (orvane::json::toSingleLineText (recipePlanToVar (recipe))));
    recipe.textureFamily = "granular";
    EXPECT_NE (hashRecipePlan (recipe), hashRecipePlan (RecipePlan()));
}

TEST (CandidateHashes, ParameterSetAndFinalValuesComeFromTheChangeEntries)
{
    // The last write to an id wins, so FILTER1_CUTOFF ends at 900 and not 1200. Ids are trimmed
    // and sorted by case, which puts "alpha" after the capitals, and entries without an id or a
    // colon are dropped.
    auto plan = writing ({ "FILTER1_CUTOFF: 1800.000000 -> 1200.000000",
                           "DELAY_MIX: (absent in seed) -> 0.000000",
                           "FILTER1_CUTOFF: 1200.000000 -> 900.000000",
                           ": 1.000000 -> 2.000000",         // no id
                           "NO_COLON 1.0 -> 2.0",
                           "ARP_ON: 0.000000 ->",             // no new value: in the set, not in the values
                           " alpha : 0 -> 1" });
    EXPECT_EQ (collectParamSet (plan), juce::StringArray ({ "ARP_ON", "DELAY_MIX", "FILTER1_CUTOFF", "alpha" }));
    // The map keeps the values as the text found in the entry, so "1" stays "1" here. Numbers are
    // brought to a common form only when the signature is built, where it becomes 1.00000.
    EXPECT_EQ (collectFinalValues (plan), (FinalValueMap { { "DELAY_MIX", "0.000000" }, { "FILTER1_CUTOFF", "900.000000" }, { "alpha", "1" } }));

    plan.computeDiversityHashes();
    // Counts distinct parameters and not entries: seven entries give four. ARP_ON is included
    // although it has no final value, so this number can exceed the size of the value map.
    EXPECT_EQ (plan.diversity.deduplicatedWriteCount, 4);
    EXPECT_EQ (plan.diversity.paramSetHash, makeSha256Tag ("ARP_ON|DELAY_MIX|FILTER1_CUTOFF|alpha"));
    EXPECT_EQ (plan.diversity.finalValueSignatureHash, makeSha256Tag ("DELAY_MIX=0.00000;FILTER1_CUTOFF=900.00000;alpha=1.00000;"));
    EXPECT_EQ (plan.diversity.candidatePlanHash, hashRecipePlan (plan.candidatePlan));

    CandidatePlan silent;
    silent.computeDiversityHashes();
    EXPECT_EQ (silent.diversity.paramSetHash, makeSha256Tag (""));
    EXPECT_EQ (silent.diversity.finalValueSignatureHash, makeSha256Tag (""));
    EXPECT_EQ (silent.diversity.deduplicatedWriteCount, 0);
}

TEST (CandidateHashes, PairwiseMeasures)
{
    // Two empty sets count as identical, which also avoids dividing by an empty union. In the
    // third line two shared names out of four in the union give 0.5, and names are compared with
    // regard to case.
    EXPECT_EQ (stringSetJaccard ({}, {}), 1.0f);
    EXPECT_EQ (stringSetJaccard ({ "A" }, {}), 0.0f);
    EXPECT_FLOAT_EQ (stringSetJaccard ({ "A", "B", "C" }, { "B", "C", "D" }), 0.5f);
    EXPECT_EQ (stringSetJaccard ({ "a" }, { "A" }), 0.0f);

    // Each parameter's difference is divided by one plus the larger magnitude, and the results are
    // averaged over the union of ids. A differs by 0.5 / 1.5, B exists on one side only and counts
    // as 1, so the mean is about 0.667; swapping the arguments must not change it.
    EXPECT_FLOAT_EQ (finalValueMapDistance ({ { "A", "0" }, { "B", "1" } }, { { "A", "0.5" } }), (0.5f / 1.5f + 1.0f) / 2.0f);
    EXPECT_FLOAT_EQ (finalValueMapDistance ({ { "A", "0.5" } }, { { "A", "0" }, { "B", "1" } }), (0.5f / 1.5f + 1.0f) / 2.0f);
    EXPECT_EQ (finalValueMapDistance ({}, {}), 0.0f);
    EXPECT_FLOAT_EQ (finalValueMapDistance ({ { "A", "-100" } }, { { "A", "100" } }), 1.0f);   // 200 / 101, clamped

    const auto base = writing ({}, 1);
    EXPECT_EQ (candidatePlanDistance (base, base), 0.0f);

    // The descriptive weights add up to one: 0.30 for the lane, 0.22 for delay and reverb, 0.30
    // for modulation, motion and texture, 0.18 for overlays. Structural differences only get a
    // share of what the descriptive part leaves over.
    struct Case { const char* what; std::function<void (CandidatePlan&)> change; float expected; };
    const Case cases[] = {
        { "lane", [] (CandidatePlan& p) { p.variationAxis = 4; }, 0.30f },
        { "delay and reverb styles", [] (CandidatePlan& p) { p.candidatePlan.fxPlan.delayStyle = "dub"; p.candidatePlan.fxPlan.reverbStyle = "Hall"; }, 0.22f },
        { "modulation style, motion family, texture", [] (CandidatePlan& p)
          {
              p.candidatePlan.fxPlan.modulationStyle = "chorus";
              p.candidatePlan.modPlan.routeFamily = "neuro";
              p.candidatePlan.textureFamily = "granular";
          }, 0.30f },
        { "half-shared overlays", [] (CandidatePlan& p) { p.candidatePlan.bodyOverlays = { "a", "b" }; }, 0.18f * 0.5f },
        // Only the performance plan differs: a quarter of 0.45 x 0.8 (no shared keys or roles).
        { "performance plan", [] (CandidatePlan& p)
          {
              PerformanceMacroPlan macro;
              macro.appliedMacroIndex = 1;
              macro.role = "brightness";
              macro.routes.add ({ "Cutoff1", 0.2f, true, false, 9 });
              p.candidatePlan.performancePlan.macros.add (macro);
          }, 0.25f * 0.45f * 0.8f },
        // Everything descriptive differs: the structural room is gone.
        { "saturated", [] (CandidatePlan& p)
          {
              p.variationAxis = 5;
              p.candidatePlan.fxPlan.delayStyle = p.candidatePlan.fxPlan.reverbStyle = p.candidatePlan.fxPlan.modulationStyle = "x";
              p.candidatePlan.modPlan.routeFamily = p.candidatePlan.textureFamily = "x";
              p.candidatePlan.bodyOverlays = { "x" };
              // This structural change adds nothing, since the descriptive differences above it
              // already reach 1.0.
              p.candidatePlan.filterCorePlan.enabled = true;
          }, 1.0f },
    };
    // Sharing one overlay of two needs a reference that already has "a". That case is picked out
    // by its name below, so renaming it would compare against base and give 0.18 instead of 0.09.
    auto withOverlay = base;
    withOverlay.candidatePlan.bodyOverlays = { "a" };
    for (const auto& c : cases)
    {
        auto other = base;
        c.change (other);
        const auto& reference = juce::String (c.what) == "half-shared overlays" ? withOverlay : base;
        EXPECT_NEAR (candidatePlanDistance (reference, other), c.expected, 1.0e-5f) << c.what;
        EXPECT_NEAR (candidatePlanDistance (other, reference), c.expected, 1.0e-5f) << c.what;
    }
}

// Targets are tested in order and only the first miss is recorded as the reason. A duplicate
// signature goes before the Jaccard target: the first pair of the table also has a Jaccard of 1.0,
// above 0.82, yet reports the duplicate.
TEST (DiversityGate, MissedTargetsAreRecordedInWarningModeAndNeverReject)
{
    // A set of one: every measure 0, the family distance is the first target it misses.
    juce::Array<CandidatePlan> single { writing ({ "A: 0.000000 -> 1.000000" }) };
    applyDiversityGates (single);
    const auto& alone = single.getReference (0).diversity;
    EXPECT_EQ (alone.avgPairwiseParamJaccard, 0.0f);
    EXPECT_EQ (alone.maxPairwiseParamJaccard, 0.0f);
    EXPECT_EQ (alone.familyDistance, 0.0f);
    EXPECT_EQ (alone.planDistance, 0.0f);
    EXPECT_EQ (alone.finalValueDistance, 0.0f);
    EXPECT_FALSE (alone.diversityTargetMet);
    EXPECT_EQ (alone.mutationReason, "family_distance_below_p0_target");
    EXPECT_TRUE (alone.bestEffortAccepted);
    EXPECT_EQ (alone.mutationPasses, 1);
    // The count includes the candidate itself, so a signature nobody else shares gives one.
    EXPECT_EQ (alone.signatureDuplicateCount, 1);
    EXPECT_EQ (single.getReference (0).validationWarnings, juce::StringArray (gateWarning));
    EXPECT_TRUE (single.getReference (0).validationErrors.isEmpty());

    struct Case
    {
        const char* what;
        CandidatePlan a, b;
        // The reason expected for each candidate of the pair; an empty text means it meets all
        // targets.
        const char* reasonA;
        const char* reasonB;
        float targetA = 0.82f;
        float targetB = 0.82f;
    };
    // "1" and "1.0" make the same signature because both are written as 1.00000. A Jaccard of 1.0
    // still passes a target of 1.0, so equality is allowed. For 100 against 100.5 the distance is
    // 0.5 / 101.5, about 0.005, which misses the value target.
    const Case cases[] = {
        { "same final values", writing ({ "A: 0 -> 1" }, 0, { "fx" }), writing ({ "A: 2 -> 1.0" }, 3, { "filter" }),
          "duplicate_final_value_signature", "duplicate_final_value_signature" },
        { "both write nothing", writing ({}, 0), writing ({}, 4), "duplicate_final_value_signature", "duplicate_final_value_signature" },
        { "same parameters; one candidate's own target allows it", writing ({ "A: 0 -> 0" }, 0, { "fx" }), writing ({ "A: 0 -> 1" }, 3, { "filter" }),
          "", "avg_param_jaccard_above_adaptive_target", 1.0f, 0.82f },
        { "same families", writing ({ "A: 0 -> 1" }, 0, { "fx" }), writing ({ "B: 0 -> 1" }, 3, { "fx" }),
          "family_distance_below_p0_target", "family_distance_below_p0_target" },
        { "same plan", writing ({ "A: 0 -> 1" }, 2, { "fx" }), writing ({ "B: 0 -> 1" }, 2, { "filter" }),
          "plan_distance_below_p0_target", "plan_distance_below_p0_target" },
        { "values barely apart", writing ({ "A: 0 -> 100" }, 0, { "fx" }), writing ({ "A: 0 -> 100.5" }, 3, { "filter" }),
          "final_value_distance_below_p0_target", "final_value_distance_below_p0_target", 1.0f, 1.0f },
        { "a target that is not a number", writing ({ "A: 0 -> 1" }, 0, { "fx" }), writing ({ "B: 0 -> 1" }, 3, { "filter" }),
          "avg_param_jaccard_above_adaptive_target", "", std::numeric_limits<float>::quiet_NaN(), 0.82f },
        { "diverse", writing ({ "A: 0 -> 1" }, 0, { "fx" }), writing ({ "B: 0 -> 1" }, 3, { "filter" }), "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Array<CandidatePlan> set { c.a, c.b };
        set.getReference (0).candidatePlan.adaptiveDiversityTarget = c.targetA;
        set.getReference (1).candidatePlan.adaptiveDiversityTarget = c.targetB;
        // Shows that the gate overwrites an earlier reason only when a target is missed; a
        // candidate that passes keeps the code it came with.
        for (auto& plan : set)
            plan.diversity.mutationReason = "pool_fallback";    // a code the pool selection set

        applyDiversityGates (set);
        applyDiversityGates (set);      // a second run adds no second warning

        const char* reasons[] = { c.reasonA, c.reasonB };
        for (int i = 0; i < 2; ++i)
        {
            const auto& plan = set.getReference (i);
            const auto met = juce::String (reasons[i]).isEmpty();
            EXPECT_EQ (plan.diversity.diversityTargetMet, met) << i;
            EXPECT_EQ (plan.diversity.mutationReason, met ? juce::String ("pool_fallback") : juce::String (reasons[i])) << i;
            EXPECT_EQ (plan.diversity.bestEffortAccepted, ! met) << i;
            // Still one after two runs, so the passes are set and not added up.
            EXPECT_EQ (plan.diversity.mutationPasses, met ? 0 : 1) << i;
            EXPECT_EQ (plan.validationWarnings, met ? juce::StringArray() : juce::StringArray (gateWarning)) << i;
            EXPECT_EQ (plan.diversity.signatureDuplicateCount, plan.diversity.duplicateSignatureCount);
        }
        // Every candidate of the set carries the same set measures.
        EXPECT_EQ (set[0].diversity.planDistance, set[1].diversity.planDistance);
        EXPECT_EQ (set[0].diversity.avgPairwiseParamJaccard, set[1].diversity.avgPairwiseParamJaccard);
    }

    juce::Array<CandidatePlan> noPasses { writing ({ "A: 0 -> 1" }) };
    // The recorded passes are capped by the plan's own maximum, yet the candidate is still
    // accepted as best effort.
    noPasses.getReference (0).candidatePlan.maxMutationPasses = 0;
    applyDiversityGates (noPasses);
    EXPECT_EQ (noPasses[0].diversity.mutationPasses, 0);
    EXPECT_TRUE (noPasses[0].diversity.bestEffortAccepted);

    // A set without candidates has no pairs to average and must simply come back empty.
    juce::Array<CandidatePlan> none;
    applyDiversityGates (none);
    EXPECT_TRUE (none.isEmpty());
}

TEST (DiversityGate, SetMeasuresAreMeansOverEveryPair)
{
    // Three candidates: {A}, {A, B}, {C}. Jaccards 0.5, 0, 0; families fx / fx / filter.
    juce::Array<CandidatePlan> set { writing ({ "A: 0 -> 1" }, 0, { "fx" }),
                                     writing ({ "A: 0 -> 1", "B: 0 -> 2" }, 3, { "fx" }),
                                     writing ({ "C: 0 -> 1" }, 3, { "filter" }) };
    // No hashes are computed beforehand, so the gate has to fill in signatures and write counts
    // itself.
    applyDiversityGates (set);
    for (const auto& plan : set)
    {
        EXPECT_FLOAT_EQ (plan.diversity.avgPairwiseParamJaccard, 0.5f / 3.0f);
        EXPECT_FLOAT_EQ (plan.diversity.maxPairwiseParamJaccard, 0.5f);
        // One pair shares the fx family and two pairs share none, so the distances 0, 1 and 1
        // average to 2/3.
        EXPECT_FLOAT_EQ (plan.diversity.familyDistance, 2.0f / 3.0f);
        EXPECT_NEAR (plan.diversity.planDistance, (0.3f + 0.3f + 0.0f) / 3.0f, 1.0e-6f);
        // The first two candidates agree on A and only one writes B, so their distance is (0 + 1)
        // / 2 = 0.5. The other two pairs have no id in common and count as 1 each.
        EXPECT_FLOAT_EQ (plan.diversity.finalValueDistance, (0.5f + 1.0f + 1.0f) / 3.0f);
        EXPECT_EQ (plan.diversity.deduplicatedWriteCount, plan.compile.parameterChanges.size());
    }
    EXPECT_TRUE (set[0].diversity.diversityTargetMet);
}
