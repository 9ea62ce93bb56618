/*
 * Exercises TransformWriter, the layer through which a transform edits a candidate's state and
 * reports each edit. The first tests cover the candidate arithmetic and the small relative writes;
 * the later ones cover what is built from them, namely the delay and reverb contracts, the support
 * write and the modulation routes. The writer scales its changes by an intensity taken from the
 * candidate index, so most expected numbers hold for one index only. Its boolean results tell
 * whether a write was accepted, not whether the value moved.
 */
#include "Genesis/Compiler/TransformWrites.h"

#include "CompilerTestSupport.h"

#include "Genesis/Compiler/ModRouteSlots.h"
#include "Genesis/Compiler/OscillatorBody.h"
#include "Genesis/IntentParameterSchema.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
// The writer works on the fixture's own state and report, which the tests read after each call, so
// the fixture must not be copied or moved.
struct TransformFixture
{
    TransformFixture (int candidateIndex, juce::ValueTree seed = makeSeedState ({}), AbsoluteSuppressors flags = {})
        : state (std::move (seed)), writer (schema, context, state, report, flags, candidateIndex)
    {
    }

    double value (const char* id) const { return storedValue (state, id); }

    ParameterSchema schema = buildIntentParameterSchema();
    IntentCompilerContext context;
    juce::ValueTree state;
    PatchCompileReport report;
    // Declared last on purpose of construction order: members are built in the order of
    // declaration, and the writer's constructor takes the schema, context, state and report above
    // it.
    TransformWriter writer;
};
} // namespace

TEST (TransformWrites, CandidateIndexGivesVariantRoundAndIntensity)
{
    struct Case { int index, variant, round; float intensity; };
    // The variant is the index modulo 4 and the round is the index divided by 4: 13 gives 1 and 3,
    // 30 gives 2 and 7. Rounds 3 and 7 both multiply the variant's weight by 1.24. A negative
    // index counts as 0, which has to be handled apart since the remainder of -2 by 4 is -2 in
    // C++.
    const Case cases[] = { { 0, 0, 0, 1.0f }, { 1, 1, 0, 0.82f }, { 2, 2, 0, 1.18f }, { 3, 3, 0, 0.62f },
                           { 13, 1, 3, 1.24f * 0.82f }, { 30, 2, 7, 1.24f * 1.18f }, { -2, 0, 0, 1.0f } };
    for (const auto& c : cases)
    {
        TransformFixture f (c.index);
        EXPECT_EQ (f.writer.getRefinementVariant(), c.variant) << c.index;
        EXPECT_EQ (f.writer.getRefinementRound(), c.round) << c.index;
        EXPECT_NEAR (f.writer.getTransformIntensity(), c.intensity, 1e-6) << c.index;
    }
}

TEST (TransformWrites, RelativePrimitivesAndMissingParameters)
{
    TransformFixture f (2, makeSeedState ({ { "ATTACK", 0.5 }, { "DECAY", 1.0 }, { "SUSTAIN", 0.4 }, { "RELEASE", 2.0 } }));
    // The delta is scaled, not the result: 0.5 plus 0.1 times 1.18 is 0.618.
    EXPECT_TRUE (f.writer.addScaledDelta ("ATTACK", 0.1f));           // intensity 1.18
    EXPECT_NEAR (f.value ("ATTACK"), 0.618, 1e-6);
    // The distance of the factor from 1 is scaled, so 0.5 acts as 0.41 on this candidate.
    EXPECT_TRUE (f.writer.scaleTowardFactor ("DECAY", 0.5f));          // 1 - 0.5 * 1.18
    EXPECT_NEAR (f.value ("DECAY"), 0.41, 1e-6);
    // The stored 0.4 already meets the bound and stays, yet the call returns true.
    EXPECT_TRUE (f.writer.raiseToAtLeast ("SUSTAIN", 0.3f));
    EXPECT_NEAR (f.value ("SUSTAIN"), 0.4, 1e-6);
    EXPECT_TRUE (f.writer.lowerToAtMost ("RELEASE", 1.5f));
    EXPECT_NEAR (f.value ("RELEASE"), 1.5, 1e-6);

    // What the candidate does not hold: no relative write, a bound is written as it stands.
    EXPECT_FALSE (f.writer.addScaledDelta ("GLIDE_TIME", 10.0f));
    EXPECT_FALSE (f.writer.scaleTowardFactor ("DIST_DRIVE", 2.0f));
    EXPECT_FALSE (readParameterValueFromState (f.state, "GLIDE_TIME").found);
    EXPECT_TRUE (f.writer.lowerToAtMost ("DIST_MIX", 0.3f));
    EXPECT_NEAR (f.value ("DIST_MIX"), 0.3, 1e-6);
    EXPECT_TRUE (f.writer.raiseToAtLeast ("NOISE_LEVEL", 0.1f));
    EXPECT_NEAR (f.value ("NOISE_LEVEL"), 0.1, 1e-6);

    // a, or b when a is already stored or nothing is.
    EXPECT_TRUE (f.writer.setOrAlternate ("SUSTAIN", 0.4f, 0.7f));
    // The state left by one call decides the next. SUSTAIN holds 0.4, which equals the first
    // choice, so 0.7 is written; the second call then finds 0.7 and can go back to 0.4. OSC1_LEVEL
    // is not stored at all and takes its second choice.
    EXPECT_NEAR (f.value ("SUSTAIN"), 0.7, 1e-6);
    EXPECT_TRUE (f.writer.setOrAlternate ("SUSTAIN", 0.4f, 0.9f));
    EXPECT_NEAR (f.value ("SUSTAIN"), 0.4, 1e-6);
    EXPECT_TRUE (f.writer.setOrAlternate ("OSC1_LEVEL", 0.6f, 0.2f));
    EXPECT_NEAR (f.value ("OSC1_LEVEL"), 0.2, 1e-6);

    EXPECT_TRUE (f.writer.hasParameterChange ("ATTACK"));
    // The id must match as a whole; a prefix of a changed id does not count.
    EXPECT_FALSE (f.writer.hasParameterChange ("ATTAC"));

    // Suppressed effects stay silent through every primitive.
    TransformFixture dry (0, makeSeedState ({ { "DELAY_MIX", 0.0 } }), { true, false, false, false, false });
    // Only the delay suppressor is set. The call still reports true, so the stored value is what
    // proves the silence.
    EXPECT_TRUE (dry.writer.raiseToAtLeast ("DELAY_MIX", 0.5f));
    EXPECT_EQ (dry.value ("DELAY_MIX"), 0.0);
}

// The candidate decides which secondary control goes with the mix: feedback for index 0, spread
// for 1, the synced rate for 2, and feedback again in the two cases of index 3.
TEST (TransformWrites, PositiveDelayContractRaisesTheMixAndOneSecondaryControl)
{
    {
        TransformFixture f (1, makeSeedState ({ { "DELAY_MIX", 0.95 } }));
        f.writer.materializePositiveDelayContract ("prompt-positive-delay");
        EXPECT_NEAR (f.value ("DELAY_MIX"), 0.92, 1e-6);        // already high: a fixed target, here lower
        EXPECT_NEAR (f.value ("DELAY_SPREAD"), 0.32, 1e-6);     // not stored: the alternative
        EXPECT_FALSE (f.writer.hasParameterChange ("DELAY_TONE"));
        EXPECT_TRUE (f.report.appliedActions.contains (
            "R2-g positive delay Transform contract materialized DELAY_MIX plus secondary control for prompt-positive-delay."));
    }
    {
        TransformFixture f (0, makeSeedState ({ { "DELAY_MIX", 0.1 }, { "DELAY_FEEDBACK", 0.34 }, { "DELAY_SPREAD", 0.5 } }));
        f.writer.materializePositiveDelayContract ("plan-positive-delay");
        EXPECT_NEAR (f.value ("DELAY_MIX"), 0.25, 1e-6);        // max(0.165, floor 0.25)
        EXPECT_NEAR (f.value ("DELAY_FEEDBACK"), 0.24, 1e-6);
        EXPECT_NEAR (f.value ("DELAY_SPREAD"), 0.5, 1e-6);      // the feedback changed
    }
    {
        // Nothing secondary changes (all at their alternatives already): the character does.
        TransformFixture f (3, makeSeedState ({ { "DELAY_MIX", 0.12 }, { "DELAY_FEEDBACK", 0.14 }, { "DELAY_SPREAD", 0.12 } }));
        f.writer.materializePositiveDelayContract ("x");
        EXPECT_NEAR (f.value ("DELAY_MIX"), 0.155, 1e-6);
        EXPECT_NEAR (f.value ("DELAY_FEEDBACK"), 0.2, 1e-6);
        // The first patch held feedback 0.14 and moved to 0.2. This one already sits at 0.2 and
        // moves to 0.14, so the contract finds an audible difference from either side.
        TransformFixture still (3, makeSeedState ({ { "DELAY_MIX", 0.12 }, { "DELAY_FEEDBACK", 0.2 }, { "DELAY_SPREAD", 0.24 } }));
        still.writer.materializePositiveDelayContract ("x");
        EXPECT_NEAR (still.value ("DELAY_FEEDBACK"), 0.14, 1e-6);
    }
    {
        TransformFixture f (2);
        f.writer.materializePositiveDelayContract ("x");
        // A synced rate needs sync switched on, so the two are written together.
        EXPECT_EQ (f.value ("DELAY_SYNC"), 1.0);
        EXPECT_EQ (f.value ("DELAY_RATE_SYNC"), 9.0);          // not stored: the alternative
        EXPECT_FALSE (f.writer.hasParameterChange ("DELAY_PING_PONG"));
    }
}

TEST (TransformWrites, PositiveReverbContractOpensTheReverb)
{
    TransformFixture f (0, makeSeedState ({ { "REVERB_BYPASS", 1 } }));
    f.writer.materializePositiveReverbContract ("plan-positive-reverb");
    // The bypass must be cleared too, or the raised mix would stay unheard.
    EXPECT_EQ (f.value ("REVERB_BYPASS"), 0.0);
    EXPECT_NEAR (f.value ("REVERB_MIX"), 0.23, 1e-6);
    EXPECT_NEAR (f.value ("REVERB_SIZE"), 0.42, 1e-6);
    EXPECT_TRUE (f.report.appliedActions.contains (
        "R2-g positive reverb Transform contract materialized REVERB_MIX plus secondary control for plan-positive-reverb."));

    TransformFixture sized (0, makeSeedState ({ { "REVERB_SIZE", 0.3 } }));
    sized.writer.materializePositiveReverbContract ("x");
    // A stored size of 0.3 goes to 0.58, whereas the patch above, which held no size, got 0.42.
    // Once the size has changed, the pre-delay is left alone.
    EXPECT_NEAR (sized.value ("REVERB_SIZE"), 0.58, 1e-6);
    EXPECT_FALSE (sized.writer.hasParameterChange ("REVERB_PRE_DELAY"));

    // A suppressed reverb stays silent, and the contract line is still written.
    TransformFixture dry (1, makeSeedState ({ { "REVERB_MIX", 0.0 } }), { false, true, false, false, false });
    dry.writer.materializePositiveReverbContract ("x");
    EXPECT_EQ (dry.value ("REVERB_MIX"), 0.0);
    // Suppression also leaves the bypass on, the reverse of the first case.
    EXPECT_EQ (dry.value ("REVERB_BYPASS"), 1.0);
    EXPECT_TRUE (stringListAnyContains (dry.report.appliedActions, "positive reverb Transform contract"));
}

TEST (TransformWrites, SupportWriteOnlyWhenTheBlockChangedNothing)
{
    TransformFixture f (1);
    // The first argument is the number of change lines before the block ran. It equals the present
    // count of zero, so the block changed nothing and the support write is due.
    f.writer.writeSaturationSupport (0, "alien", 2);     // (0 + 1 + 2) mod 6 = 3
    EXPECT_NEAR (f.value ("OSC1_WT_POSITION"), 0.34, 1e-6);
    EXPECT_TRUE (f.report.appliedActions.contains ("R2-d saturation-aware Transform support write for alien."));

    const auto lines = f.report.parameterChanges.size();
    // Passing one less than the present count stands for a block that added a line, so no support
    // write may follow.
    f.writer.writeSaturationSupport (lines - 1, "sharp/crisp", 1);
    EXPECT_EQ (f.report.parameterChanges.size(), lines);
}

TEST (TransformWrites, RoutesLandWholeInTheFirstFreePromptSlot)
{
    {
        TransformFixture f (2, makeSeedState ({ { "MOD2_SRC", 4 } }));
        // The arguments are the preferred slot, source, destination, depth and route name. MOD2 is
        // taken by a source alone, so the route moves to MOD1. The depth is weighted: 0.22 times
        // 1.18 is 0.2596.
        ASSERT_TRUE (f.writer.writeTransformModRoute (2, 4, 33, 0.22f, "transform_wavetable_movement"));
        EXPECT_EQ (f.value ("MOD1_SRC"), 4.0);
        EXPECT_EQ (f.value ("MOD1_DST"), 33.0);
        EXPECT_NEAR (f.value ("MOD1_DEPTH"), 0.2596, 1e-6);
        EXPECT_TRUE (f.report.appliedActions.contains (
            "Applied complete Genesis mod route transform_wavetable_movement in MOD1 (R2-c Transform P0 MOD1-8)."));
    }
    {
        TransformFixture f (2);
        // A free preferred slot is used even with lower ones empty. The depth of 5 is far out of
        // range and ends at the bound of 0.7.
        ASSERT_TRUE (f.writer.writeTransformModRoute (4, 4, 33, 5.0f, "deep"));
        EXPECT_NEAR (f.value ("MOD4_DEPTH"), 0.7, 1e-6);
    }
    {
        juce::ValueTree full ("PARAMS_V2");
        // A destination without a source is enough to mark a slot as taken, so filling that one
        // field in slots 1 to 8 leaves no room.
        for (int slot = 1; slot <= 8; ++slot)
            full.setProperty (juce::Identifier (modRouteParameterId (slot, "DST")), 8.0, nullptr);
        TransformFixture f (0, full);
        EXPECT_FALSE (f.writer.writeTransformModRoute (1, 3, 2, 0.032f, "transform_pitch_lfo_osc_pitch"));
        EXPECT_EQ (f.report.skippedActions,
                   juce::StringArray ("transformModRouteSkippedNoEmptyP0Slot: transform_pitch_lfo_osc_pitch"));
        // A route that finds no slot leaves no trace in the state, not even a part of itself.
        EXPECT_TRUE (f.report.parameterChanges.isEmpty());
    }
}
