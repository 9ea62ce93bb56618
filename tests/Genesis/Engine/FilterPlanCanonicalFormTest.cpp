/*
 * Checks how filter plans are brought into canonical form and how far apart two filter plans or
 * two performance plans measure. The canonical-form tests build a plan by hand, canonicalize it
 * and compare the fields with literals. The distance tests run tables of pairs, and each pair is
 * measured in both orders, so a term that depended on argument order would fail. The small
 * builders supply slots and plans that are already switched on, so a case states little beyond
 * what it changes. The tests share no mutable state and can run in any order.
 */
#include "Genesis/Engine/FilterPlanCanonicalForm.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane::intent;

namespace
{
// NaN never compares equal, even to itself, so it serves only as input here; the expected value
// for it is always a finite fallback.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// The fixed "body" role matters to the distance tests: two slots built here differ in no role term
// until a case overwrites one.
FilterSlotPlan activeSlot (const char* model, float cutoffHz = 1000.0f)
{
    FilterSlotPlan slot;
    slot.active = true;
    slot.role = "body";
    slot.model = model;
    slot.cutoffHz = cutoffHz;
    return slot;
}

// Leaving out the second slot gives a default, inactive Filter-B. The cases that expect a link to
// be dropped, or no Filter-B share in a distance, rely on that.
FilterPlan enabledPlan (FilterSlotPlan a, FilterSlotPlan b = {})
{
    FilterPlan plan;
    plan.enabled = true;
    plan.strategyId = "two_stage";
    plan.filterA = a;
    plan.filterB = b;
    return plan;
}

// The index decides whether the macro counts in a distance: the tests use 1 to 3 for macros that
// may count, and 0 and 9 for ones that must be left out whatever their routes say.
PerformanceMacroPlan appliedMacro (int index, const char* role, std::initializer_list<PerformanceMacroRoute> routes)
{
    PerformanceMacroPlan macro;
    macro.appliedMacroIndex = index;
    macro.role = role;
    for (auto route : routes)
        macro.routes.add (route);
    return macro;
}

// Filled by position, so reordering the fields of PerformanceMacroRoute would silently change what
// these routes mean. Only destination, depth and the applied mark vary between tests.
PerformanceMacroRoute applied (const char* destination, float depth, bool isApplied = true)
{
    return { destination, depth, isApplied, false, 9 };
}
} // namespace

TEST (FilterPlanCanonicalForm, ModelWordsBecomeTheirTokens)
{
    // Model words are matched without regard to case or outer spaces: " LP24_LADDER " finds index
    // 0. An unknown or empty word finds -1, and its slot then takes the "lp12" token instead of
    // keeping the word.
    struct Case { const char* word; int index; const char* token; };
    const Case cases[] = {
        { " LP24_LADDER ", 0, "lp24_ladder" }, { "hp12", 2, "hp12" }, { "Morph", 8, "morph" },
        { "varislope_lpf", 12, "varislope_lpf" }, { "wobble", -1, "lp12" }, { "", -1, "lp12" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (filterModelIndex (c.word), c.index) << c.word;
        auto slot = activeSlot (c.word);
        canonicalizeFilterSlot (slot);
        EXPECT_EQ (slot.model, c.token) << c.word;
    }
    // A failed lookup can be passed straight on: -1 gives the same "lp12" that canonicalizing an
    // unknown word gives, and so does 13, one past the highest index looked up above.
    EXPECT_EQ (filterModelToken (13), "lp12");
    EXPECT_EQ (filterModelToken (-1), "lp12");
    EXPECT_EQ (filterModelToken (6), "formant");
}

TEST (FilterPlanCanonicalForm, ActiveSlotValuesAreLimitedAndNonFiniteOnesTakeTheirFallback)
{
    // The pointer to member lets one table drive float fields of different meaning through the
    // same loop.
    struct Case { const char* what; float FilterSlotPlan::*member; float given; float expected; };
    // Finite values move to the nearest limit, while NaN and infinities take a fallback of the
    // field's own. An infinite offset therefore becomes 0 and not the upper limit, and a NaN
    // cutoff becomes 20000 Hz, the open end, and not 20 Hz.
    const Case cases[] = {
        { "cutoff NaN", &FilterSlotPlan::cutoffHz, notANumber, 20000.0f },
        { "cutoff low", &FilterSlotPlan::cutoffHz, 5.0f, 20.0f },
        { "cutoff high", &FilterSlotPlan::cutoffHz, 40000.0f, 20000.0f },
        { "offset low", &FilterSlotPlan::linkedOffsetSemitones, -100.0f, -48.0f },
        { "offset infinity", &FilterSlotPlan::linkedOffsetSemitones, infinity, 0.0f },
        { "spread negative", &FilterSlotPlan::linkedSpreadSemitones, -3.0f, 0.0f },
        { "spread high", &FilterSlotPlan::linkedSpreadSemitones, 90.0f, 60.0f },
        { "resonance high", &FilterSlotPlan::resonance, 2.0f, 1.0f },
        { "resonance NaN", &FilterSlotPlan::resonance, notANumber, 0.0f },
        { "drive negative", &FilterSlotPlan::drive, -0.5f, 0.0f },
        { "env high", &FilterSlotPlan::envAmount, 12000.0f, 10000.0f },
        { "env low", &FilterSlotPlan::envAmount, -12000.0f, -10000.0f },
        { "env -infinity", &FilterSlotPlan::envAmount, -infinity, 0.0f },
        { "env kept", &FilterSlotPlan::envAmount, -2500.0f, -2500.0f },
    };
    for (const auto& c : cases)
    {
        auto slot = activeSlot ("lp12");
        // Only one field is spoiled per case, so a failure points at that field's own limit or
        // fallback.
        slot.*(c.member) = c.given;
        slot.canonicalize();
        EXPECT_EQ (slot.*(c.member), c.expected) << c.what;
    }

    // Character is held to 0 to 3: 7 comes down to 3 and -2 comes up to 0.
    auto slot = activeSlot ("comb");
    slot.character = 7;
    slot.canonicalize();
    EXPECT_EQ (slot.character, 3);
    slot.character = -2;
    slot.canonicalize();
    EXPECT_EQ (slot.character, 0);

    // The morph model has no use for Character, so even the in-range value 2 is reset to 0. The
    // distance test relies on the same rule when it expects two morph slots with Characters 0 and
    // 3 to be equal.
    auto morph = activeSlot ("morph");
    morph.character = 2;
    morph.canonicalize();
    EXPECT_EQ (morph.character, 0);
}

TEST (FilterPlanCanonicalForm, DisabledPlansAndInactiveSlotsReturnToNeutral)
{
    // A disabled plan keeps a strategy that was named, here "planner_choice"; only an empty one is
    // replaced with "none".
    for (const auto* strategy : { "", "planner_choice" })
    {
        auto plan = enabledPlan (activeSlot ("sem", 300.0f), activeSlot ("hp12", 90.0f));
        // From here each field gets a value other than its neutral one, so the checks below can
        // pass only if canonicalize resets it.
        plan.enabled = false;
        plan.strategyId = strategy;
        plan.routing = "parallel";
        plan.balance = 0.5f;
        plan.link = true;
        plan.keytrack = 0.2f;
        plan.filterA.resonance = 0.7f;
        plan.filterA.cutoffSemantic = cutoffLinkedOffsetSemitones;
        plan.canonicalize();

        // Comparing the first character with 0 tests for the empty C string.
        EXPECT_EQ (plan.strategyId, *strategy == 0 ? "none" : strategy);
        EXPECT_EQ (plan.routing, "serial");
        EXPECT_EQ (plan.balance, 0.0f);
        EXPECT_FALSE (plan.link);
        EXPECT_EQ (plan.keytrack, 1.0f);
        // Both slots went in active, so this also shows that disabling the plan switches its slots
        // off.
        for (const auto* slot : { &plan.filterA, &plan.filterB })
        {
            EXPECT_FALSE (slot->active);
            EXPECT_EQ (slot->role, "none");
            EXPECT_EQ (slot->cutoffSemantic, "absolute_hz");
            EXPECT_EQ (slot->cutoffHz, 20000.0f);
            EXPECT_EQ (slot->resonance, 0.0f);
        }
        EXPECT_EQ (plan.filterA.model, "sem");     // the model keeps its canonical token
    }
}

TEST (FilterPlanCanonicalForm, PlanValuesAndLinkModes)
{
    // Routing ignores case but, unlike model words, is not trimmed: "PARALLEL" is accepted while
    // "parallel " with its trailing space falls back to "serial". Balance is held to 0 to 1 with 0
    // for NaN, keytrack to 0 to 2 with 1 for NaN.
    struct Case { const char* routing; float balance; float keytrack; const char* routingOut; float balanceOut; float keytrackOut; };
    const Case cases[] = {
        { "PARALLEL", -1.0f, notANumber, "parallel", 0.0f, 1.0f },
        { "parallel ", 3.0f, -1.0f, "serial", 1.0f, 0.0f },
        { "weird", notANumber, 5.0f, "serial", 0.0f, 2.0f },
        { "serial", 0.4f, 1.5f, "serial", 0.4f, 1.5f },
    };
    for (const auto& c : cases)
    {
        auto plan = enabledPlan (activeSlot ("lp12"));
        plan.routing = c.routing;
        plan.balance = c.balance;
        plan.keytrack = c.keytrack;
        plan.link = true;
        plan.canonicalize();
        EXPECT_EQ (plan.routing, c.routingOut) << c.routing;
        EXPECT_EQ (plan.balance, c.balanceOut) << c.routing;
        EXPECT_EQ (plan.keytrack, c.keytrackOut) << c.routing;
        EXPECT_FALSE (plan.link) << "an inactive Filter-B cannot follow";
    }

    // Three outcomes for Filter-B. A low-pass A linked to a high-pass B is a pair: spread
    // semantic, resonance and envelope cleared. Any other link here gives the offset semantic and
    // clears only the envelope, so 0.6 stays and 800 becomes 0. Without a link both values stay
    // and the cutoff is absolute.
    struct LinkCase { const char* modelA; const char* modelB; bool link; const char* semanticB; float resonanceB; float envB; bool pair; };
    const LinkCase links[] = {
        { "lp12", "hp12", true, "linked_spread_semitones", 0.0f, 0.0f, true },
        { "LP24_LADDER", " HP12", true, "linked_spread_semitones", 0.0f, 0.0f, true },
        { "lp12", "bp12", true, "linked_offset_semitones", 0.6f, 0.0f, false },
        { "hp12", "hp12", true, "linked_offset_semitones", 0.6f, 0.0f, false },
        { "lp12", "hp12", false, "absolute_hz", 0.6f, 800.0f, false },
    };
    for (const auto& c : links)
    {
        SCOPED_TRACE (juce::String (c.modelA) + "+" + c.modelB);
        auto b = activeSlot (c.modelB);
        // Filter-B starts with a semantic that is wrong for its case, so the expected one must
        // come from canonicalize: a linked slot starts as absolute, an unlinked one as spread.
        b.cutoffSemantic = c.link ? cutoffAbsoluteHz : cutoffLinkedSpreadSemitones;
        b.resonance = 0.6f;
        b.envAmount = 800.0f;
        auto plan = enabledPlan (activeSlot (c.modelA), b);
        plan.filterA.cutoffSemantic = cutoffLinkedOffsetSemitones;
        plan.link = c.link;
        // Asked before canonicalize on purpose: the pair must be recognised from raw words such as
        // "LP24_LADDER" and " HP12".
        EXPECT_EQ (plan.isLinkedLowHighPair(), c.pair);
        plan.canonicalize();
        EXPECT_EQ (plan.filterB.cutoffSemantic, c.semanticB);
        EXPECT_EQ (plan.filterB.resonance, c.resonanceB);
        EXPECT_EQ (plan.filterB.envAmount, c.envB);
        EXPECT_EQ (plan.filterA.cutoffSemantic, "linked_offset_semitones") << "Filter-A keeps its cutoff semantic";
    }

    // The models and the link are right for a pair, so the false answer comes from the disabled
    // plan alone.
    auto disabledPair = enabledPlan (activeSlot ("lp12"), activeSlot ("hp12"));
    disabledPair.link = true;
    disabledPair.enabled = false;
    EXPECT_FALSE (disabledPair.isLinkedLowHighPair());
}

TEST (FilterPlanDistance, CutoffDistanceIsLogarithmicAndOneAcrossSemantics)
{
    // Each semantic has its own scale. Absolute cutoffs span three decades, 20 to 20000 Hz, so 200
    // against 2000 is one decade, or 1/3. Offsets span 96 semitones, so -24 against 24 is 48 / 96
    // = 0.5, and spreads span 60, so 15 is 0.25. Semantics that differ or are unknown give 1 even
    // for equal numbers.
    struct Case { const char* semanticA; const char* semanticB; float valueA; float valueB; float expected; };
    const Case cases[] = {
        { "absolute_hz", "absolute_hz", 200.0f, 2000.0f, 1.0f / 3.0f },
        { "absolute_hz", " ABSOLUTE_HZ", 20.0f, 20000.0f, 1.0f },
        { "absolute_hz", "absolute_hz", 5.0f, 20.0f, 0.0f },                // clamped to 20 Hz
        { "absolute_hz", "absolute_hz", notANumber, 20000.0f, 0.0f },
        { "linked_offset_semitones", "linked_offset_semitones", -24.0f, 24.0f, 0.5f },
        { "linked_offset_semitones", "linked_offset_semitones", -90.0f, 90.0f, 1.0f },
        { "linked_spread_semitones", "linked_spread_semitones", 0.0f, 15.0f, 0.25f },
        { "absolute_hz", "linked_offset_semitones", 1000.0f, 1000.0f, 1.0f },
        { "cutoff_free", "cutoff_free", 1000.0f, 1000.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.semanticA) + " " + juce::String (c.valueA) + " / " + juce::String (c.valueB));
        FilterSlotPlan a, b;
        a.cutoffSemantic = c.semanticA;
        b.cutoffSemantic = c.semanticB;
        // The same number goes into all three fields, so the semantic alone decides which scale
        // applies to it.
        a.cutoffHz = a.linkedOffsetSemitones = a.linkedSpreadSemitones = c.valueA;
        b.cutoffHz = b.linkedOffsetSemitones = b.linkedSpreadSemitones = c.valueB;
        EXPECT_NEAR (cutoffDistance (a, b), c.expected, 1.0e-5f);
        EXPECT_NEAR (cutoffDistance (b, a), c.expected, 1.0e-5f);
    }
}

TEST (FilterPlanDistance, WeighsPlanSlotAndLinkDifferences)
{
    auto withCharacter = [] (const char* model, int character)
    {
        auto slot = activeSlot (model);
        slot.character = character;
        return slot;
    };

    auto parallel = enabledPlan (activeSlot ("lp12", 2000.0f));
    parallel.routing = "parallel";

    // The resonance and envelope are set so that the linked copy differs from this plan in more
    // than its link once Filter-B is treated as following; the pair case expects those two
    // differences to cost nothing.
    auto unlinked = enabledPlan (activeSlot ("lp12"), activeSlot ("hp12"));
    unlinked.filterB.resonance = 0.5f;
    unlinked.filterB.envAmount = 10000.0f;
    auto linkedPair = unlinked;
    linkedPair.link = true;

    // Only the strategy differs from a default plan, and two disabled plans are expected to be at
    // distance 0 whatever their strategies.
    auto disabledWithStrategy = FilterPlan();
    disabledWithStrategy.strategyId = "other";

    // When just one plan is enabled the cost is 0.15, plus 0.02 for an active Filter-A and 0.03
    // for an active Filter-B, so 0.2 at most here. When both are enabled the differences add up:
    // role and model together cost 0.18 for Filter-A and 0.27 for Filter-B, and the remaining slot
    // values share 0.03 and 0.05.
    struct Case { const char* what; FilterPlan a; FilterPlan b; float expected; };
    const Case cases[] = {
        { "both disabled", FilterPlan(), disabledWithStrategy, 0.0f },
        { "one enabled, no active slot", FilterPlan(), enabledPlan ({}), 0.15f },
        { "one enabled, Filter-A active", FilterPlan(), enabledPlan (activeSlot ("lp12")), 0.17f },
        { "one enabled, both active", FilterPlan(), unlinked, 0.2f },
        { "same plan", unlinked, unlinked, 0.0f },
        // routing 0.1, plus 0.03 x the 0.4 x 1/3 cutoff term of 200 Hz against 2000 Hz
        { "routing and cutoff", enabledPlan (activeSlot ("lp12", 200.0f)), parallel, 0.1f + 0.03f * 0.4f / 3.0f },
        // the Filter-A model 0.1, plus 0.03 x the 0.1 x 2/3 Character term
        { "model and character", enabledPlan (withCharacter ("lp12", 0)), enabledPlan (withCharacter ("sem", 2)), 0.1f + 0.03f * 0.1f * 2.0f / 3.0f },
        { "Character of morph ignored", enabledPlan (withCharacter ("morph", 0)), enabledPlan (withCharacter ("morph", 3)), 0.0f },
        { "Filter-A role", enabledPlan (activeSlot ("lp12")), [] { auto p = enabledPlan (activeSlot ("lp12")); p.filterA.role = "BODY"; return p; }(), 0.0f },
        { "Filter-A role differs", enabledPlan (activeSlot ("lp12")), [] { auto p = enabledPlan (activeSlot ("lp12")); p.filterA.role = "air"; return p; }(), 0.08f },
        { "balance and keytrack", [] { auto p = enabledPlan ({}); p.balance = 0.2f; p.keytrack = 0.0f; return p; }(),
          [] { auto p = enabledPlan ({}); p.balance = 0.6f; p.keytrack = 2.0f; return p; }(), 0.05f * 0.4f + 0.02f },
        // link 0.1; Filter-B differs only in its cutoff semantic (0.4 x 1), the pair's
        // resonance and the linked envelope are left out: 0.05 x 0.4
        { "linked low/high pair", linkedPair, unlinked, 0.1f + 0.05f * 0.4f },
        { "Filter-B role and model", unlinked, [&] { auto p = unlinked; p.filterB.role = "air"; p.filterB.model = "bp12"; return p; }(), 0.12f + 0.15f },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (filterPlanDistance (c.a, c.b), c.expected, 1.0e-5f) << c.what;
        EXPECT_NEAR (filterPlanDistance (c.b, c.a), c.expected, 1.0e-5f) << c.what << " (reversed)";
    }

    // Everything differs: the sum stays within 1.
    auto wild = enabledPlan (withCharacter ("comb", 3), activeSlot ("notch", 20.0f));
    wild.routing = "parallel";
    wild.balance = 1.0f;
    wild.keytrack = 0.0f;
    const auto distance = filterPlanDistance (wild, linkedPair);
    EXPECT_GT (distance, 0.5f);
    EXPECT_LE (distance, 1.0f);
}

TEST (PerformancePlanDistance, ComparesAppliedRouteKeysRolesAndDepths)
{
    auto plan = [] (std::initializer_list<PerformanceMacroPlan> macros)
    {
        PerformancePlan p;
        for (const auto& m : macros)
            p.macros.add (m);
        return p;
    };

    const auto brightness = plan ({ appliedMacro (1, "Brightness", { applied ("Cutoff1", 0.2f) }) });
    // The macro index differs from the one in the first plan, 2 against 1, and the distance is
    // still 0: which macro carries a route does not count, only its role and its applied routes.
    const auto sameAfterTrim = plan ({ appliedMacro (2, " brightness", { applied (" cutoff1 ", 0.2f), applied ("SubLevel", 0.3f, false),
                                                                       applied ("", 0.3f), applied ("OscMix", notANumber) }),
                                       appliedMacro (0, "body", { applied ("SubLevel", 0.2f) }),
                                       appliedMacro (9, "air", { applied ("NoiseLevel", 0.2f) }),
                                       appliedMacro (3, "unused", { applied ("NoiseLevel", 0.2f, false) }) });
    const auto inverted = plan ({ appliedMacro (1, "brightness", { applied ("Cutoff1", -0.2f) }) });
    const auto wider = plan ({ appliedMacro (1, "brightness", { applied ("Cutoff1", 0.1f), applied ("Cutoff1", 0.55f) }),
                               appliedMacro (2, "body", { applied ("SubLevel", 0.2f) }) });
    // Index 0 leaves this macro out although its route is marked as applied, so the plan counts as
    // empty.
    const auto unapplied = plan ({ appliedMacro (0, "brightness", { applied ("Cutoff1", 0.2f) }) });

    // The weights are 0.45 and 0.35 for route keys and roles, and 0.2 for depth. Opposite signs
    // cost the full 0.2, although the gap from 0.2 to -0.2 is only 0.4. With nothing shared there
    // is no depth to compare, so the sum stops at 0.8.
    struct Case { const char* what; PerformancePlan a; PerformancePlan b; float expected; };
    const Case cases[] = {
        { "no applied routes", PerformancePlan(), unapplied, 0.0f },
        { "same keys after trimming; unapplied, empty and NaN routes and macros 0 and 9 left out", brightness, sameAfterTrim, 0.0f },
        { "depths of opposite sign", brightness, inverted, 0.2f },
        // keys and roles half shared; the later 0.55 replaces 0.1, a gap of 0.35 / 0.7
        { "half shared, depth gap one half", brightness, wider, 0.45f * 0.5f + 0.35f * 0.5f + 0.2f * 0.5f },
        { "nothing shared", brightness, PerformancePlan(), 0.45f + 0.35f },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (performancePlanDistance (c.a, c.b), c.expected, 1.0e-5f) << c.what;
        EXPECT_NEAR (performancePlanDistance (c.b, c.a), c.expected, 1.0e-5f) << c.what << " (reversed)";
    }

    EXPECT_EQ (jaccardDistance ({}, {}), 0.0f);
    EXPECT_FLOAT_EQ (jaccardDistance ({ "a", "b", "c" }, { "b", "c", "d" }), 0.5f);
    EXPECT_FLOAT_EQ (jaccardDistance ({ "a" }, { "A" }), 1.0f);
}
