/*
 * Runs the whole transform lane over a small seed state and checks the values it leaves and the
 * report it writes. LaneFixture turns a prompt specification, a seed and a candidate index into
 * the analysis and plan that run() hands to the lane, which edits the state in place. The tests go
 * from narrow requests, where nothing else may change, through weighted descriptor rules and a
 * modulation route, to the fallbacks for prompts that would otherwise change too little. Counts of
 * parameter changes matter as much as values, since they show that no extra edit slipped in.
 */
#include "Genesis/Compiler/TransformLane.h"

#include "CompilerTestSupport.h"
#include "PromptTestSupport.h"

#include "Genesis/Compiler/OscillatorBody.h"
#include "Genesis/IntentParameterSchema.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
/** One run of the lane over a seed state for a candidate index. */
struct LaneFixture
{
    LaneFixture (AnalysisSpec spec, juce::ValueTree seed, int candidateIndex) : analysis (makeAnalysis (spec)), state (std::move (seed))
    {
        // The index reaches the lane only through the plan, where it selects the weight of the
        // candidate: 1 for index 0, 0.82 for 1 and 0.62 for 3 in the cases below.
        plan.isTransform = true;
        plan.candidateIndex = candidateIndex;
        // Scores that fire no nudge, unless a test raises one.
        analysis.movement = analysis.noisiness = analysis.bassEnergy = analysis.aggression = 0.3f;
    }

    void run() { runTransformLane (context, state, plan, analysis, schema, report); }

    double value (const char* id) const { return storedValue (state, id); }

    PromptAnalysis analysis;
    juce::ValueTree state;
    IntentCandidatePlan plan;
    ParameterSchema schema = buildIntentParameterSchema();
    IntentCompilerContext context;
    PatchCompileReport report;
};

// Expected as the last applied action of a removal, so nothing may be reported after it.
const juce::String atomicLine = "R2-f atomic cleanup emitted only semantic-contract parameters; no unrelated support edits were added.";
} // namespace

TEST (TransformLane, ARemovalOnlySwitchesTheEffectOff)
{
    struct Case
    {
        const char* name;
        AnalysisSpec spec;
        juce::StringArray zeroed;
        const char* bypassed;   // REVERB_BYPASS becomes 1, or nullptr
    };
    // A removal can be asked for by a term, such as no-delay, or by a semantic tag, such as
    // suppress.reverb or remove.arp. The first row also carries bright, which must not open the
    // filter while a removal is being carried out.
    const Case cases[] = {
        { "no delay, even when bright", { "brighter with no delay", roleLead, { "bright", "no-delay" }, {} }, { "DELAY_MIX", "DELAY_FEEDBACK", "DELAY_SPREAD" }, nullptr },
        { "no reverb", { "remove the reverb", roleLead, {}, { "suppress.reverb" } }, { "REVERB_MIX", "REVERB_FREEZE" }, "REVERB_BYPASS" },
        { "the arp off", { "turn off arp", roleArp, {}, { "remove.arp" } }, { "ARP_ON" }, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LaneFixture f (c.spec,
                       makeSeedState ({ { "DELAY_MIX", 0.4 }, { "DELAY_FEEDBACK", 0.3 }, { "DELAY_SPREAD", 0.5 }, { "REVERB_MIX", 0.3 },
                                        { "REVERB_BYPASS", 0 }, { "REVERB_FREEZE", 1 }, { "ARP_ON", 1 }, { "FILTER1_CUTOFF", 1000 } }),
                       0);
        f.run();
        for (const auto& id : c.zeroed)
            EXPECT_EQ (f.value (id.toRawUTF8()), 0.0) << id;
        if (c.bypassed != nullptr)
        {
            EXPECT_EQ (f.value (c.bypassed), 1.0);
        }
        // Every listed control starts above zero, so each gives one change line. The reverb row
        // expects three: mix, freeze and the bypass. A larger count would mean an unrelated edit.
        EXPECT_EQ (f.report.parameterChanges.size(), c.zeroed.size() + (c.bypassed != nullptr ? 1 : 0));
        EXPECT_EQ (f.value ("FILTER1_CUTOFF"), 1000.0);
        EXPECT_EQ (f.report.appliedActions[f.report.appliedActions.size() - 1], atomicLine);
        EXPECT_TRUE (f.report.warnings.isEmpty());
    }
}

TEST (TransformLane, DescriptorRulesAreWeightedPerCandidate)
{
    struct Case
    {
        const char* name;
        AnalysisSpec spec;
        int index;
        double cutoff;
    };
    // A rule's change is scaled by the candidate's weight before it is applied. Bright adds 0.7,
    // so 1000 becomes 1700 on index 0 and 1434 on index 3. Less bright takes off 0.4, giving 672
    // on index 1. Bright followed by dark gives 1700 times 0.55, which is 935.
    const Case cases[] = {
        { "bright on the first candidate", { "bright", roleLead, { "bright" }, {} }, 0, 1700.0 },
        { "bright on the fourth", { "bright", roleLead, { "bright" }, {} }, 3, 1000.0 * (1.0 + 0.7 * 0.62) },
        { "less bright", { "less bright", roleLead, { "bright" }, {} }, 1, 1000.0 * (1.0 - 0.4 * 0.82) },
        { "bright and dark multiply in order", { "bright but dark", roleLead, { "bright", "dark" }, {} }, 0, 1000.0 * 1.7 * 0.55 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LaneFixture f (c.spec, makeSeedState ({ { "FILTER1_CUTOFF", 1000 } }), c.index);
        f.run();
        EXPECT_NEAR (f.value ("FILTER1_CUTOFF"), c.cutoff, 1e-2);
        // The lane number counts from one, so index 3 reads as 4/4. Only the start of the line is
        // fixed.
        EXPECT_TRUE (f.report.appliedActions[0].startsWith ("R2-c Transform lane " + juce::String (c.index % 4 + 1)
                                                             + "/4 refinement of current sound: " + c.spec.prompt));
    }

    // A prompt that negates harshness and asks for resonance: the rise is bounded and said so.
    LaneFixture f ({ "more resonance, not harsh", roleLead, {}, {} },
                   makeSeedState ({ { "FILTER1_RESONANCE", 0.2 }, { "DIST_MIX", 0.3 }, { "FILTER1_DRIVE", 0.1 } }), 0);
    f.run();
    // Resonance climbs from 0.2 by no more than 0.18. The same wording takes the distortion mix
    // down from 0.3 to 0.16, while a filter drive of 0.1 is left alone.
    EXPECT_NEAR (f.value ("FILTER1_RESONANCE"), 0.38, 1e-6);
    EXPECT_NEAR (f.value ("DIST_MIX"), 0.16, 1e-6);
    EXPECT_NEAR (f.value ("FILTER1_DRIVE"), 0.1, 1e-6);
    EXPECT_TRUE (f.report.appliedActions.contains (
        "R2-c negative constraint honored: resonance increase constrained by not-harsh/not-bright language."));
}

TEST (TransformLane, VibratoRoutesTheThirdLfoToPitch)
{
    LaneFixture f ({ "add vibrato", roleLead, {}, {} }, makeSeedState ({ { "LFO3_RATE", 1.0 } }), 1);
    f.run();
    // The seed holds no route, so MOD1 is free for LFO 3 to destination 2. The depth is weighted
    // for candidate 1: 0.032 times 0.82 is about 0.026.
    EXPECT_EQ (f.value ("MOD1_SRC"), 3.0);
    EXPECT_EQ (f.value ("MOD1_DST"), 2.0);
    EXPECT_NEAR (f.value ("MOD1_DEPTH"), 0.032 * 0.82, 1e-6);
    // The free rate of 0.42 only has effect with sync off, and a bipolar LFO swings the pitch to
    // both sides of the note.
    EXPECT_EQ (f.value ("LFO3_SYNC"), 0.0);
    EXPECT_NEAR (f.value ("LFO3_RATE"), 0.42, 1e-6);
    EXPECT_EQ (f.value ("LFO3_BIPOLAR"), 1.0);
    EXPECT_TRUE (f.report.appliedActions.joinIntoString ("\n").contains ("transform_pitch_lfo_osc_pitch"));
}

TEST (TransformLane, SafetyNetsAndTheNothingChangedWarning)
{
    // Unknown words on a patch holding only the noise level: the noisiness nudge writes one line;
    // no family was recognised, so no fill tops it up and no warning is given.
    LaneFixture nudged ({ "florp zibble", roleLead, {}, {} }, makeSeedState ({ { "NOISE_LEVEL", 0.1 } }), 0);
    // Raises the score from the fixture's resting 0.3, which sets off the single nudge from 0.1 to
    // 0.22.
    nudged.analysis.noisiness = 0.5f;
    nudged.run();
    EXPECT_EQ (nudged.report.parameterChanges.size(), 1);
    EXPECT_NEAR (nudged.value ("NOISE_LEVEL"), 0.22, 1e-6);
    EXPECT_TRUE (nudged.report.warnings.isEmpty());
    EXPECT_FALSE (nudged.report.zeroChangeTransform);

    // Nothing to change at all: the warning names the prompt.
    LaneFixture nothing ({ "  florp zibble ", roleLead, {}, {} }, makeSeedState ({}), 0);
    nothing.run();
    EXPECT_TRUE (nothing.report.parameterChanges.isEmpty());
    // The flag goes together with the empty change list, so a caller can tell a run without effect
    // without reading the warning text.
    EXPECT_TRUE (nothing.report.zeroChangeTransform);
    // The prompt is quoted without the blanks around it.
    EXPECT_EQ (nothing.report.warnings,
               juce::StringArray ("I understood \"florp zibble\" but found nothing to change on the current sound. Try a direction, e.g. "
                                  "brighter / darker, wider, drier, less reverb, more / less movement, less FM, longer."));

    // A recognised family with too few changes: the repair fill tops it up to two lines (a value
    // the patch does not hold takes the alternative).
    LaneFixture filled ({ "longer decay", roleLead, {}, {} }, makeSeedState ({}), 0);
    filled.run();
    // The seed is empty, so both values come from the lane, and the count is exact: topping up
    // stops once two lines are there.
    EXPECT_EQ (filled.report.parameterChanges.size(), 2);
    EXPECT_NEAR (filled.value ("DECAY"), 0.34, 1e-6);
    EXPECT_NEAR (filled.value ("SUSTAIN"), 0.5, 1e-6);
    EXPECT_TRUE (filled.report.appliedActions.contains (
        "R2-d Transform repair/fill added support deltas to satisfy the unchanged two-write floor without weakening the gate."));

    // A broad powerful request on the second candidate sets the unison body.
    LaneFixture powerful ({ "more powerful", roleLead, { "powerful" }, {} }, makeSeedState ({ { "OSC1_UNISON_DETUNE", 0.24 } }), 1);
    powerful.run();
    // The detune goes down from the seeded 0.24 to 0.14 while the voices are set to 3, so a
    // request for more power does not mean that every control rises.
    EXPECT_EQ (powerful.value ("OSC1_UNISON_VOICES"), 3.0);
    EXPECT_NEAR (powerful.value ("OSC1_UNISON_DETUNE"), 0.14, 1e-6);
    EXPECT_TRUE (powerful.report.appliedActions.contains (
        "R2-f recognized broad powerful/strong/intense/massive descriptor fallback materialized controlled body and drive."));
}
