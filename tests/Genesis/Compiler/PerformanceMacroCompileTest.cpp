/*
 * Compiles planned performance macros into a seed state and checks which macros and routes
 * survive, where they are written and how losses are reported. PerformanceFixture snapshots its
 * state as the seed, then lets the compiler write into the state, the result and the report. Tests
 * compare the result with the stored MOD slot values and macro labels, and read the degradation
 * reasons as one joined string. They go from a plain success through context rules, macro
 * identity, pruning and depth raising to the limits set by free slots and by the schema.
 */
#include "Genesis/Compiler/PerformanceMacroCompile.h"

#include "CompilerTestSupport.h"
#include "PromptTestSupport.h"

#include "Genesis/Compiler/ModRouteSlots.h"
#include "Genesis/IntentParameterSchema.h"
#include "Genesis/Planner/RouteEffect.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
// The index is the macro number the plan asks for; the compiler may apply another. In the state,
// macro n appears as modulation source n + 15: macro 1 is 16, macro 2 is 17, macro 3 is 18.
PerformanceMacroPlan macroPlan (int index, const char* role, const char* label,
                                std::initializer_list<std::pair<const char*, float>> routes)
{
    PerformanceMacroPlan m;
    m.macroIndex = index;
    m.role = role;
    m.label = label;
    for (const auto& [destination, depth] : routes)
        m.routes.add ({ destination, depth });
    return m;
}

/** One compile of a planned performance plan into a seed state. */
struct PerformanceFixture
{
    // A juce::ValueTree is a handle to shared data, so a tree passed in here by a test and the
    // state member are the same tree, and compile() writes into both.
    PerformanceFixture (PromptAnalysis promptAnalysis, juce::ValueTree seed, std::initializer_list<PerformanceMacroPlan> macros)
        : analysis (std::move (promptAnalysis)), state (std::move (seed))
    {
        planned.strategyId = "semantic_macros";
        for (const auto& m : macros)
            planned.macros.add (m);
        // The filter setup against which route effects are judged; with it a Cutoff2 route counts
        // as ineffective.
        filterPlan = singleLowpass();
    }

    void compile()
    {
        // createCopy() is a deep copy, which is needed because plain assignment would share the
        // data, and the compiler's writes to state would then change the seed as well. Taking it
        // here rather than in the constructor picks up earlier edits to state.
        seedState = state.createCopy();
        // Filled by position, so this order has to follow the field order of
        // PerformanceCompileInputs.
        const PerformanceCompileInputs inputs { seedState, seedMode, analysis, lane, namedAuthority, planned, filterPlan, schema };
        compilePerformanceMacroPlan (context, state, inputs, report, result);
    }

    // Joining the reasons into one string lets a single comparison check their number, order and
    // text; an empty string means nothing was degraded.
    juce::String degradations() const { return result.skippedReasons.joinIntoString (","); }

    // Matches a complete log line, not a fragment.
    bool hasAction (const juce::String& text) const { return report.appliedActions.contains (text); }

    PromptAnalysis analysis;
    juce::ValueTree state, seedState;
    juce::String seedMode { "CreateFromInit" };
    int lane = 0;
    bool namedAuthority = false;
    // The plan as asked for and the plan as applied are kept apart, so requested and surviving
    // macros can be compared.
    PerformancePlan planned, result;
    FilterPlan filterPlan;
    // A full schema by default; the last test swaps in one with an entry left out before it
    // compiles.
    ParameterSchema schema = buildIntentParameterSchema();
    IntentCompilerContext context;
    PatchCompileReport report;
};

// Closes the action log even when every macro was dropped, as the identity conflict shows, but is
// absent when the validation ahead of the writes fails.
const juce::String finalLine = "Applied atomic native-effectiveness + A1 primary-impact semantic Macro plan using exact "
                               "32-destination authority and MOD9..16 allocation.";
} // namespace

TEST (PerformanceMacroCompile, PerceptibleRoutesLandInThePerformanceSlotsWithTheirLabel)
{
    PerformanceFixture f (makeAnalysis ("warm pad", rolePad), makeSeedState ({ { "FILTER1_CUTOFF", 800 } }),
                          { macroPlan (2, "brightness", " Bright ", { { "Cutoff1", 0.3f }, { "Osc1Level", 0.2f } }) });
    f.compile();

    // Stops the test here if the compile reported an error, so the indexed reads below are not
    // reached on an empty result.
    ASSERT_TRUE (f.report.errors.isEmpty());
    EXPECT_EQ (f.result.strategyId, "semantic_macros");
    EXPECT_EQ (f.result.macrosRequested, 1);
    EXPECT_EQ (f.result.routesRequested, 2);
    EXPECT_EQ (f.result.macrosApplied, 1);
    EXPECT_EQ (f.result.routesApplied, 2);
    EXPECT_EQ (f.result.routesSkipped, 0);
    ASSERT_EQ (f.result.macros.size(), 1);
    const auto& macro = f.result.macros.getReference (0);
    EXPECT_EQ (macro.appliedMacroIndex, 2);
    EXPECT_FALSE (macro.macroRemapped);
    EXPECT_EQ (macro.ownershipStatus, "free");
    // Routes are placed in destination order from MOD9 on; macro 2 is source 17.
    ASSERT_EQ (macro.routes.size(), 2);
    EXPECT_EQ (macro.routes[0].destination, "Cutoff1");
    EXPECT_EQ (macro.routes[0].appliedSlot, 9);
    EXPECT_EQ (macro.routes[1].appliedSlot, 10);
    EXPECT_EQ (storedValue (f.state, "MOD9_SRC"), 17.0);
    // 8 is the destination number of Cutoff1 and 21, found in MOD10, that of Osc1Level; the lower
    // number takes the lower slot.
    EXPECT_EQ (storedValue (f.state, "MOD9_DST"), 8.0);
    EXPECT_NEAR (storedValue (f.state, "MOD9_DEPTH"), 0.3, 1e-6);
    EXPECT_EQ (storedValue (f.state, "MOD10_DST"), 21.0);
    // The planned label " Bright " is trimmed before it is stored.
    EXPECT_EQ (f.state["MACRO2_LABEL"].toString(), "Bright");
    EXPECT_EQ (f.report.appliedActions[f.report.appliedActions.size() - 1], finalLine);
    EXPECT_EQ (f.report.degradationCount, 0);
}

TEST (PerformanceMacroCompile, HiddenNoiseAndSubRoutesNeedTheirContext)
{
    struct Case
    {
        const char* name;
        const char* prompt;
        int role;
        double noiseLevel;
        const char* destination;
        const char* reasons;
        float keptDepth;    // 0 when the route is skipped
    };
    // A tonal noise route may raise the level to 0.12 at most: from 0.05 the depth of 0.3 is cut
    // to 0.12 - 0.05 = 0.07, and from 0.12 nothing is left. The texture has more room and keeps
    // 0.2 of its 0.3. Sub routes are either refused or kept at their full 0.3. A negated noise
    // word is refused under a reason of its own, apart from a prompt that does not mention noise.
    const Case cases[] = {
        { "bounded under the tonal endpoint", "noise pad", rolePad, 0.05, "NoiseLevel", "", 0.07f },
        { "no headroom left", "noise pad", rolePad, 0.12, "NoiseLevel", "hidden_noise_endpoint_bound", 0 },
        { "negated noise", "pad with no noise", rolePad, 0.0, "NoiseLevel", "hidden_noise_negative_intent", 0 },
        { "tonal without noise words", "warm pad", rolePad, 0.0, "NoiseLevel", "hidden_noise_context_unproven", 0 },
        { "a texture is its own noise context", "drifting texture", roleTexture, 0.0, "NoiseLevel", "", 0.2f },
        { "sub on a pad", "warm pad", rolePad, 0.0, "SubLevel", "hidden_sub_context_unproven", 0 },
        { "sub asked for", "pad with sub weight", rolePad, 0.0, "SubLevel", "", 0.3f },
        { "sub of a bass", "warm bass", roleBass, 0.0, "SubLevel", "", 0.3f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The Osc2Level route is a companion that keeps the macro alive when the tested route is
        // refused, and lets a noise route cut to 0.07 pass although it would be too weak alone.
        PerformanceFixture f (makeAnalysis (c.prompt, c.role), makeSeedState ({ { "NOISE_LEVEL", c.noiseLevel } }),
                              { macroPlan (1, "air", "Air", { { c.destination, 0.3f }, { "Osc2Level", 0.3f } }) });
        f.compile();
        EXPECT_EQ (f.degradations(), c.reasons);
        // The list must be checked first, because getReference (0) on an empty array is not valid.
        const auto placed = f.result.macros.isEmpty() ? 0 : f.result.macros.getReference (0).routes.size();
        if (c.keptDepth > 0.0f)
        {
            // A fatal check, so routes[0] below is not read when routes are missing. It returns
            // from the whole test, which also skips the remaining cases.
            ASSERT_EQ (placed, 2);
            EXPECT_NEAR (f.result.macros.getReference (0).routes[0].depth, c.keptDepth, 1e-6);
        }
        else
        {
            EXPECT_EQ (placed, 1);
            EXPECT_EQ (f.result.routesSkipped, 1);
        }
    }

    PerformanceFixture bounded (makeAnalysis ("noise pad", rolePad), makeSeedState ({ { "NOISE_LEVEL", 0.05 } }),
                                { macroPlan (1, "air", "Air", { { "NoiseLevel", 0.3f }, { "Osc2Level", 0.3f } }) });
    bounded.compile();
    // The message names the level the noise may reach, 0.12, not the depth of 0.07 that is left
    // for the route.
    EXPECT_TRUE (bounded.hasAction ("A2 bounded Noise performance endpoint to 0.12."));
}

TEST (PerformanceMacroCompile, ABoundedNoiseRouteIsNeverRaisedPastItsEndpoint)
{
    // Alone in its macro, the bounded noise route (0.05 -> 0.12) is below the 0.08 floor; raising
    // it to be heard would pass the noise endpoint, so the macro is dropped instead.
    PerformanceFixture f (makeAnalysis ("noise pad", rolePad), makeSeedState ({ { "NOISE_LEVEL", 0.05 } }),
                          { macroPlan (1, "air", "Air", { { "NoiseLevel", 0.3f } }) });
    f.compile();
    // 0.12 - 0.05 leaves a depth of 0.07, just under the 0.08 floor, and the endpoint rule wins
    // over the raising of quiet routes.
    EXPECT_EQ (f.degradations(), "performance_primary_impact_unmet");
    EXPECT_TRUE (f.result.macros.isEmpty());
    // A dropped macro must leave no trace: neither its label nor a source in the first performance
    // slot.
    EXPECT_FALSE (f.state.hasProperty ("MACRO1_LABEL"));
    EXPECT_FALSE (readParameterValueFromState (f.state, "MOD9_SRC").found);
}

TEST (PerformanceMacroCompile, MacroIdentityConflictsAndRemapping)
{
    {
        // Two macros asking for macro 3 are both dropped.
        PerformanceFixture f (makeAnalysis ("pad", rolePad), makeSeedState ({}),
                              { macroPlan (3, "motion", "Motion", { { "Osc1Level", 0.3f } }),
                                macroPlan (3, "air", "Air", { { "Osc2Level", 0.3f } }) });
        f.compile();
        EXPECT_EQ (f.degradations(), "macro_route_conflict,no_safe_macro_identity");
        // One route from each of the two macros; neither request is preferred over the other.
        EXPECT_EQ (f.result.routesSkipped, 2);
        EXPECT_TRUE (f.result.macros.isEmpty());
        // The closing line is still logged although no macro was applied.
        EXPECT_EQ (f.report.appliedActions[f.report.appliedActions.size() - 1], finalLine);
    }
    {
        // Macro 2 carries the user's own route to another destination: not free, not ours.
        PerformanceFixture f (makeAnalysis ("pad", rolePad),
                              makeSeedState ({ { "MOD3_SRC", 17 }, { "MOD3_DST", 8 }, { "MOD3_DEPTH", 0.5 } }),
                              { macroPlan (2, "air", "Air", { { "Osc2Level", 0.3f } }) });
        f.compile();
        ASSERT_EQ (f.result.macros.size(), 1);
        const auto& macro = f.result.macros.getReference (0);
        // MOD3 ties source 17, macro 2, to destination 8 (Cutoff1), while the plan wants
        // Osc2Level, so macro 2 is passed over. Macro 1 is free and takes the route as source 16
        // in MOD9.
        EXPECT_EQ (macro.appliedMacroIndex, 1);
        EXPECT_TRUE (macro.macroRemapped);
        EXPECT_EQ (macro.ownershipStatus, "free");
        EXPECT_TRUE (f.hasAction ("Performance Macro safely remapped requested 2 -> 1 without degradation."));
        EXPECT_EQ (storedValue (f.state, "MOD9_SRC"), 16.0);
        EXPECT_EQ (f.report.degradationCount, 0);
    }
    {
        // A macro already carrying this label and this very route is reused in place.
        auto seed = makeSeedState ({ { "MOD3_SRC", 18 }, { "MOD3_DST", 21 }, { "MOD3_DEPTH", 0.3 } });
        // The stored "air" differs from the planned "Air" in case alone and still counts as the
        // same label. Source 18 is macro 3 and destination 21 is Osc1Level, so MOD3 already holds
        // exactly the planned route.
        seed.setProperty ("MACRO3_LABEL", "air", nullptr);
        PerformanceFixture f (makeAnalysis ("pad", rolePad), seed, { macroPlan (3, "air", "Air", { { "Osc1Level", 0.3f } }) });
        f.compile();
        ASSERT_EQ (f.result.macros.size(), 1);
        const auto& macro = f.result.macros.getReference (0);
        EXPECT_EQ (macro.ownershipStatus, "compatible_reuse");
        // A reused route stays in its own slot, even though MOD3 lies outside the MOD9..16 range
        // used for new routes.
        EXPECT_EQ (macro.routes[0].appliedSlot, 3);
        EXPECT_TRUE (macro.routes[0].reusedExisting);
        // The existing depth of 0.3 equals the planned one, so there is nothing to write.
        EXPECT_TRUE (f.report.parameterChanges.isEmpty());
        EXPECT_EQ (f.state["MACRO3_LABEL"].toString(), "air");     // a user's label is never replaced
    }
    {
        // Invalid numbers and blank labels have no safe identity.
        PerformanceFixture f (makeAnalysis ("pad", rolePad), makeSeedState ({}),
                              { macroPlan (9, "air", "Air", { { "Osc1Level", 0.3f } }), macroPlan (4, "tone", "  ", {}) });
        f.compile();
        // Two macros are refused but the reason is expected once. The skipped count is 1 because
        // the macro with the blank label brings no routes.
        EXPECT_EQ (f.degradations(), "no_safe_macro_identity");
        EXPECT_EQ (f.result.routesSkipped, 1);
    }
}

TEST (PerformanceMacroCompile, DegradedRoutesAndMacros)
{
    struct Case
    {
        const char* name;
        // An initializer_list merely refers to its elements. They live as long as the cases array
        // because it is initialised in place with braces; a Case copied out of it would not keep
        // them alive.
        std::initializer_list<PerformanceMacroPlan> macros;
        const char* reasons;
        int macrosApplied;
    };
    // Rows expecting one macro include a healthy route or a second macro that must survive the
    // loss of the other. A depth of 0.5 is refused, not clamped, so its macro is left with
    // nothing. Of two routes to one destination in a macro, one is kept. Macros are redundant when
    // their roles match without regard to case, or when they drive the same destinations, even at
    // different depths.
    const Case cases[] = {
        { "unknown destination", { macroPlan (1, "a", "A", { { "Cutoff3", 0.3f }, { "Osc1Level", 0.3f } }) }, "destination_not_allowlisted", 1 },
        { "not a number", { macroPlan (1, "a", "A", { { "Osc1Level", std::nanf ("") }, { "Osc2Level", 0.3f } }) },
          "performance_depth_out_of_policy", 1 },
        { "too deep", { macroPlan (1, "a", "A", { { "Osc1Level", 0.5f } }) }, "performance_depth_out_of_policy", 0 },
        { "one destination twice", { macroPlan (1, "a", "A", { { "Osc1Level", 0.3f }, { "Osc1Level", 0.2f } }) }, "macro_route_conflict", 1 },
        { "ineffective", { macroPlan (1, "a", "A", { { "Cutoff2", 0.3f }, { "Osc1Level", 0.3f } }) }, "destination_ineffective", 1 },
        { "roles differing in case", { macroPlan (1, "Brightness", "A", { { "Osc1Level", 0.3f } }),
                                       macroPlan (2, "brightness", "B", { { "Osc2Level", 0.3f } }) },
          "performance_redundant_macro", 1 },
        { "the same destinations", { macroPlan (1, "a", "A", { { "Osc1Level", 0.3f } }), macroPlan (2, "b", "B", { { "Osc1Level", 0.2f } }) },
          "performance_redundant_macro", 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PerformanceFixture f (makeAnalysis ("pad", rolePad), makeSeedState ({ { "FILTER1_CUTOFF", 800 } }), c.macros);
        f.compile();
        EXPECT_EQ (f.degradations(), c.reasons);
        EXPECT_EQ (f.result.macrosApplied, c.macrosApplied);
        // Using the reason as the whole tail of the message works because each case yields exactly
        // one; a second reason would change this text and the count below.
        EXPECT_TRUE (f.report.skippedActions.contains ("Performance plan degraded: " + juce::String (c.reasons)));
        EXPECT_EQ (f.report.degradationReasons, juce::StringArray (c.reasons));
        EXPECT_EQ (f.report.degradationCount, 1);
    }
}

TEST (PerformanceMacroCompile, AQuietRouteIsRaisedJustEnoughToBeHeard)
{
    PerformanceFixture f (makeAnalysis ("pad", rolePad), makeSeedState ({ { "FILTER1_CUTOFF", 1000 } }),
                          { macroPlan (1, "tone", "Tone", { { "Cutoff1", 0.01f } }) });
    f.compile();
    ASSERT_EQ (f.result.macros.size(), 1);
    const auto depth = f.result.macros.getReference (0).routes[0].depth;
    EXPECT_GT (depth, 0.01f);
    // 0.35 is the upper bound for a raised depth here, so raising cannot leave the allowed range.
    EXPECT_LE (depth, 0.35f);
    EXPECT_TRUE (f.hasAction ("A1 raised semantic Macro route depth within the frozen R1.2 policy to meet the primary-impact floor: Cutoff1 -> "
                              + juce::String (depth, 6) + "."));
    // The slot must hold the raised depth, not the planned 0.01.
    EXPECT_NEAR (storedValue (f.state, "MOD9_DEPTH"), depth, 1e-6);

    // The raised depth is the perceptibility floor: a little less is no longer heard.
    const auto heard = [&f] (float d)
    {
        // The number 8 has to agree with the name Cutoff1. The route is judged alone, as in the
        // plan, and against the seed copy, since f.state already contains the written route.
        const MacroRouteTarget route { "Cutoff1", 8, d };
        return isPerceptibleRouteChange (8, evaluateRouteEffect (route, { route }, f.seedState, f.seedState, f.seedMode, f.filterPlan));
    };
    // The pair brackets the floor: the chosen depth is heard and one 1 % smaller is not, so the
    // compiler raised by no more than about a hundredth too much.
    EXPECT_TRUE (heard (depth));
    EXPECT_FALSE (heard (depth * 0.99f));
}

TEST (PerformanceMacroCompile, AStaticBrightnessCutoffIsKeptWhenNoRouteCanBeHeard)
{
    // At 19 kHz no legal depth swings the cutoff by 3 semitones.
    PerformanceFixture f (makeAnalysis ("bright pad", rolePad), makeSeedState ({ { "FILTER1_CUTOFF", 19000 } }),
                          { macroPlan (1, "Brightness ", "Bright", { { "Cutoff1", 0.01f } }) });
    // Three semitones above 19 kHz would be about 22.6 kHz. The role "Brightness " has a trailing
    // space and is still recognised, otherwise the brightness message below would not be logged.
    f.compile();
    EXPECT_TRUE (f.report.skippedActions.contains ("A1 preserved static filter intent and omitted under-impact BRIGHTNESS cutoff routing "
                                                   "because no model/role-proven alternate brightness target was planned."));
    // Keeping the static cutoff is explained in the skipped actions, but the macro still counts as
    // degraded because it loses its one route.
    EXPECT_EQ (f.degradations(), "performance_primary_impact_unmet");
    EXPECT_TRUE (f.result.macros.isEmpty());
}

TEST (PerformanceMacroCompile, SlotsAndTheSchemaBoundWhatIsWritten)
{
    {
        // MOD9..16 hold other routes: nothing new fits, the macro is not listed.
        auto seed = makeSeedState ({});
        // Setting a destination without a source is enough to make a slot count as taken.
        for (int slot = 9; slot <= 16; ++slot)
            seed.setProperty (juce::Identifier (modRouteParameterId (slot, "DST")), 5.0, nullptr);
        PerformanceFixture f (makeAnalysis ("pad", rolePad), seed, { macroPlan (1, "a", "A", { { "Osc1Level", 0.3f } }) });
        f.compile();
        EXPECT_EQ (f.degradations(), "no_free_performance_route_slot");
        EXPECT_TRUE (f.result.macros.isEmpty());
        EXPECT_EQ (f.result.macrosApplied, 0);
        // The label belongs to the macro as applied, so it is not written when its route finds no
        // slot.
        EXPECT_FALSE (f.state.hasProperty ("MACRO1_LABEL"));
    }
    {
        // A queued write without a schema entry stops the whole end phase.
        PerformanceFixture f (makeAnalysis ("pad", rolePad), makeSeedState ({}),
                              { macroPlan (1, "a", "A", { { "Osc1Level", 0.3f } }), macroPlan (2, "b", "B", { { "Osc2Level", 0.3f } }) });
        const auto full = buildIntentParameterSchema();
        f.schema = ParameterSchema();
        // Rebuilds the schema without MOD10_DEPTH. The two macros take MOD9 and MOD10 in turn, so
        // the gap hits the second one while the first is fully covered.
        for (const auto& spec : full.entries())
            if (spec.id != "MOD10_DEPTH")
                f.schema.add (spec.id, spec.minValue, spec.maxValue, spec.defaultValue, spec.isDiscrete, spec.isToggle, spec.description);
        f.compile();
        EXPECT_EQ (f.report.errors, juce::StringArray ("Performance compiler pre-write validation lost catalog authority for MOD10_DEPTH."));
        // Validation covers the whole queue before the first write, so the valid MOD9 writes and
        // the label of macro 1 are held back as well, and the state is not left half written.
        EXPECT_TRUE (f.report.parameterChanges.isEmpty());
        EXPECT_FALSE (f.state.hasProperty ("MACRO1_LABEL"));
        EXPECT_FALSE (f.report.appliedActions.contains (finalLine));
    }
}
