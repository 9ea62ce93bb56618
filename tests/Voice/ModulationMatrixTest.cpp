/*
 * Checks how modulation routes turn source values into destination fields, in the plain matrix and
 * in its compiled form. A table of cases, built from small route helpers and one fixed set of
 * source values, drives both forms; a second test packs those routes into one matrix and compares
 * the forms bit for bit while the sources move. The remaining tests cover the source code mapping,
 * which routes belong to a voice, how note locks rewrite routes, and the destination table. A
 * compiled matrix must be compiled again after its routes change, before it is evaluated.
 */
#include "Voice/ModulationMatrix.h"

#include "Parameters/ModulationTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Source codes and destination codes are separate number ranges: 5 is the amplitude envelope as a
// source but Osc1 Fine as a destination.
constexpr int lfo1 = 1, lfo2 = 2, lfo3 = 3, ampEnv = 5, modWheel = 25, delta = 24;
constexpr int cutoff1 = 8, osc1Fine = 5;

// A lane of -1 means the route has no chain position. Chain destinations contribute nothing
// without a lane, while a voice destination stops counting as the voice's once it has one.
ModRoute route (int source, int destination, float depth, int lane = -1)
{
    ModRoute r;
    r.source = source;
    r.destination = destination;
    r.depth = depth;
    r.lane = lane;
    return r;
}

// The destination stays 0 because a grain route is recognised by its grainTarget; the sub-target
// alone decides which oscillator's grain engine it needs.
ModRoute grainRoute (int source, int subTarget, float depth)
{
    ModRoute r = route (source, 0, depth);
    r.grainTarget = subTarget;
    return r;
}

// The target is given by lane and eqParameter, with destination 0. Two routes with the same pair
// add up before the sum is limited to -1..1, and a route with bound false contributes nothing.
ModRoute eqRoute (int source, int lane, int eqParameter, float depth, bool bound = true)
{
    ModRoute r = route (source, 0, depth, lane);
    r.eqParameter = eqParameter;
    r.eqBound = bound;
    r.eqInstanceSerial = 7;
    r.eqEpoch = 3;
    return r;
}

/** LFO1 = 1, LFO2 = 0.5, LFO3 = -1, amplitude envelope 0.25, mod wheel 0.8, Delta 0.6. */
ModSourceValues fixtureSources()
{
    ModSourceValues s;
    s.lfo = { 1.0f, 0.5f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    s.ampEnvelope = 0.25f;
    s.modWheel = 0.8f;
    s.delta = 0.6f;
    return s;
}

struct MatrixCase
{
    std::string name;
    std::vector<std::pair<int, ModRoute>> routes;   // slot 0..31, route
    std::map<int, float> expected;                  // field index -> value; every other field 0
    // These say which oscillators run a grain engine; grain routes for an oscillator without one
    // are expected to contribute nothing.
    bool osc1Grain = false;
    bool osc2Grain = false;
};

// An expected value is source times depth times the destination's scale: LFO2 at 0.5 with depth 1
// on grain size gives 0.5 * 495 = 247.5. Destination 191 + n raises the depth of slot n, so code
// 193 driven by LFO2 lifts slot 2 from 0.4 to 0.9 and leaves its own 0.5 in field 56. EQ
// parameters count from 1, five to a group and six groups to a lane: parameter 7 is group 1, item
// 1, which on lane 3 is field 86 + 19 * 5 + 1 = 182.
std::vector<MatrixCase> matrixCases()
{
    return {
        { "tiny depth contributes nothing", { { 0, route (lfo1, cutoff1, 0.0004f) } }, {} },
        { "depth 0.985 acts as 1", { { 0, route (lfo2, cutoff1, 0.985f) } }, { { 326, 0.5f } } },
        { "depth -0.99 acts as -1", { { 0, route (lfo1, cutoff1, -0.99f) } }, { { 326, -1.0f } } },
        { "source Off contributes nothing", { { 0, route (0, cutoff1, 1.0f) } }, {} },
        { "no destination, no grain, no EQ", { { 0, route (lfo1, 0, 1.0f) } }, {} },
        { "routes on one destination add up",
          { { 0, route (lfo1, cutoff1, 0.5f) }, { 5, route (lfo1, cutoff1, 0.25f) } },
          { { 326, 0.75f } } },
        { "Osc1 Fine scales to cents", { { 0, route (lfo2, osc1Fine, 1.0f) } }, { { 4, 50.0f } } },
        { "LFO rate scales by 20 Hz", { { 0, route (lfo1, 57, 0.5f) } }, { { 411, 10.0f } } },
        { "phase filter sweep scales by 8000", { { 0, route (lfo2, 74, 1.0f) } }, { { 365, 4000.0f } } },
        { "envelope delay is after release in the field order", { { 0, route (lfo1, 84, 0.5f) } }, { { 380, 1.0f } } },
        { "envelope sustain is not scaled", { { 0, route (lfo1, 95, 0.5f) } }, { { 385, 0.5f } } },
        { "sample crossfade scales by 200", { { 0, route (lfo2, 188, 1.0f) } }, { { 33, 100.0f } } },
        { "FM routing scales by 4", { { 0, route (lfo1, 127, 0.25f) } }, { { 426, 1.0f } } },
        { "macro value", { { 0, route (modWheel, 114, 0.5f) } }, { { 405, 0.4f } } },
        { "Delta and envelopes read their source values",
          { { 0, route (delta, 1, 1.0f) }, { 1, route (ampEnv, 15, 1.0f) } },
          { { 1, 0.6f }, { 333, 0.25f } } },
        { "unused codes 54..56 do nothing",
          { { 0, route (lfo1, 54, 1.0f) }, { 1, route (lfo1, 55, 1.0f) }, { 2, route (lfo1, 56, 1.0f) } }, {} },
        { "route depth raises its target's depth",
          { { 0, route (lfo2, 193, 1.0f) }, { 2, route (lfo1, cutoff1, 0.4f) } },
          { { 56, 0.5f }, { 326, 0.9f } } },
        { "route depth saturates its target at 1",
          { { 0, route (lfo1, 193, 1.0f) }, { 2, route (lfo1, cutoff1, 0.4f) } },
          { { 56, 1.0f }, { 326, 1.0f } } },
        { "route depth aimed at its own slot", { { 0, route (lfo1, 191, 1.0f) } }, {} },
        { "route depth aimed at an empty slot", { { 0, route (lfo1, 194, 1.0f) } }, {} },
        { "route depth never chains",
          { { 0, route (lfo1, 192, 1.0f) }, { 1, route (lfo2, 193, 1.0f) }, { 2, route (lfo1, cutoff1, 0.25f) } },
          { { 56, 0.5f }, { 326, 0.75f } } },
        { "chain destination without a lane", { { 0, route (lfo1, 134, 1.0f) } }, {} },
        { "chain destination at lane 2 changes only that element",
          { { 0, route (lfo2, 134, 1.0f, 2) } }, { { 430, 0.5f } } },
        { "last chain destination sits at 1004", { { 0, route (lfo1, 233, 1.0f, 7) } }, { { 1011, 1.0f } } },
        { "chain order follows the table, not the code", { { 0, route (lfo1, 244, 1.0f, 0) } }, { { 428 + 6 * 8, 1.0f } } },
        { "EQ routes saturate at 1",
          { { 0, eqRoute (lfo1, 3, 7, 0.9f) }, { 1, eqRoute (lfo1, 3, 7, 0.8f) } },
          { { 86 + (3 * 6 + 1) * 5 + 1, 1.0f } } },
        { "EQ routes saturate at -1",
          { { 0, eqRoute (lfo3, 0, 30, 0.9f) }, { 1, eqRoute (lfo3, 0, 30, 0.9f) } },
          { { 86 + 5 * 5 + 4, -1.0f } } },
        { "an unbound EQ route does nothing", { { 0, eqRoute (lfo1, 3, 7, 1.0f, false) } }, {} },
        { "grain route without a grain engine", { { 0, grainRoute (lfo1, 3, 1.0f) } }, {} },
        { "grain size scales by 495 where oscillator 1 runs grains",
          { { 0, grainRoute (lfo2, 3, 1.0f) }, { 1, grainRoute (lfo1, 12, 1.0f) } },
          { { 38, 247.5f } }, true, false },
        { "grain density of oscillator 2", { { 0, grainRoute (lfo1, 13, 1.0f) } }, { { 48, 119.75f } }, false, true },
    };
}
} // namespace

TEST (ModulationMatrix, RoutesProduceExactlyTheirDestinationValues)
{
    const auto sources = fixtureSources();

    // A voice's compiled matrix runs through every case with one output, as a voice whose
    // routes change between blocks does: each case must still see only its own fields.
    CompiledModulationMatrix compiled;
    ModDestinationValues compiledOut;
    // The marker value is written once, so from the second case on this output holds the fields of
    // the case before, and a field that is not cleared fails the check for 0.
    compiledOut.values.fill (99.0f);

    for (const auto& c : matrixCases())
    {
        SCOPED_TRACE (c.name);
        // A fresh matrix per case keeps slots that the case does not name at their defaults.
        ModulationMatrix matrix;
        matrix.osc1GrainActive = c.osc1Grain;
        matrix.osc2GrainActive = c.osc2Grain;
        for (const auto& [slot, r] : c.routes)
            matrix.routes[(size_t) slot] = r;

        ModDestinationValues out;
        out.values.fill (99.0f);   // evaluate must clear what a previous block left
        matrix.evaluate (out, sources);

        compiled.compile (matrix);
        compiled.evaluate (compiledOut, sources);

        for (int i = 0; i < ModDestinationValues::size; ++i)
        {
            const auto it = c.expected.find (i);
            // Fields absent from the map must be 0, so a route that also spills into a
            // neighbouring field fails too.
            const float want = it == c.expected.end() ? 0.0f : it->second;
            EXPECT_NEAR (out[i], want, 1e-4f) << "field " << i;
            EXPECT_NEAR (compiledOut[i], want, 1e-4f) << "compiled, field " << i;
        }
    }
}

TEST (ModulationMatrix, CompiledRoutesFollowChangingSourcesExactly)
{
    // Every case's routes together, with route depths, EQ, chain and grain routes, evaluated
    // again and again with new source values: the compiled form must equal the plain one bit
    // for bit each time, including where a source fell to 0 since the previous evaluation.
    ModulationMatrix matrix;
    matrix.osc1GrainActive = matrix.osc2GrainActive = true;
    int slot = 0;

    // Routes are packed into consecutive slots rather than kept in the slots their cases name, so
    // a route-depth code now aims at whichever route landed in that slot. Filling stops when the
    // slots run out.
    for (const auto& c : matrixCases())
        for (const auto& entry : c.routes)
            if (slot < numModulationSlots)
                matrix.routes[(size_t) slot++] = entry.second;

    // Replaces whatever was packed into slot 9. The code 191 + 12 aims at slot 12, so a depth term
    // is met before the route it changes.
    matrix.routes[9] = route (lfo2, 191 + 12, 0.7f);   // a depth term on a route further down

    CompiledModulationMatrix compiled;
    compiled.compile (matrix);
    ModDestinationValues compiledOut, plainOut, previousOut;

    for (int step = 0; step < 8; ++step)
    {
        SCOPED_TRACE (step);
        ModSourceValues s = fixtureSources();
        // Steps 0 to 5 move x from 0 to 1 in fifths; steps 6 and 7 repeat step 5, which gives
        // evaluations where nothing may change.
        const int held = std::min (step, 5);   // the last steps repeat the values
        const float x = (float) held / 5.0f;
        // LFO1 runs from 1 down to -1, while LFO2 alternates between 0 on even steps and 0.5 on
        // odd ones, so its routes keep switching off and on again.
        s.lfo = { 1.0f - 2.0f * x, held % 2 == 0 ? 0.0f : 0.5f, -x, x, 0.3f, 0.0f, 0.0f, 0.0f };
        s.ampEnvelope = x;
        s.modWheel = 1.0f - x;
        s.macros[2] = x;

        compiled.evaluate (compiledOut, s);
        matrix.evaluate (plainOut, s);
        // Comparing bytes is stricter than comparing floats: 0.0f and -0.0f are equal as numbers
        // but differ here.
        EXPECT_EQ (0, std::memcmp (compiledOut.values.data(), plainOut.values.data(), sizeof (plainOut.values)));

        // What changed since the previous evaluation, counted field by field.
        int changed = 0, changedFilters = 0;

        for (int i = 0; i < ModDestinationValues::size; ++i)
        {
            // Uses the same byte comparison, so a field that only changes the sign of its zero
            // counts as changed.
            const bool differs = std::memcmp (&plainOut.values[(size_t) i], &previousOut.values[(size_t) i], sizeof (float)) != 0;
            changed += differs ? 1 : 0;
            // Both ends of the range are included, matching the arguments given to countChanged
            // below.
            changedFilters += differs && i >= 326 && i <= 332 ? 1 : 0;
        }

        // The first evaluation has no predecessor to count against. Later counts refer to the last
        // two evaluations, so each step evaluates the compiled matrix exactly once.
        if (step > 0)
        {
            EXPECT_EQ (compiled.countChanged(), changed);
            EXPECT_EQ (compiled.countChanged (326, 332), changedFilters);
        }

        // Checks both directions: steps 0 to 5 must change at least one field, and steps 6 and 7
        // must change none.
        EXPECT_EQ (step >= 6, changed == 0);
        previousOut = plainOut;
    }

    // The sources the compiled routes do not read can take any value.
    const auto used = compiled.getUsedSources();
    // The mask has one bit per source code, so LFO1 with code 1 is bit 1 and the mod wheel with
    // code 25 is bit 25.
    auto unused = [used] (int code) { return ((used >> code) & 1u) == 0; };
    const ModSourceValues s = fixtureSources();
    ModSourceValues probe = s;
    const float other = -0.77f;

    for (int i = 0; i < 8; ++i)
    {
        // LFO codes come in two runs: indices 0 to 3 are codes 1 to 4, and indices 4 to 7 are
        // codes 9 to 12, with envelopes in between.
        if (unused (i < 4 ? i + 1 : i + 5))
            probe.lfo[(size_t) i] = other;

        if (unused (16 + i))
            probe.macros[(size_t) i] = other;
    }

    // Pairs the codes outside the LFO and macro runs with the member each one reads, so the loop
    // can overwrite the unread ones through a member pointer.
    const std::pair<int, float ModSourceValues::*> scalars[] {
        { 5, &ModSourceValues::ampEnvelope }, { 6, &ModSourceValues::filterEnvelope }, { 7, &ModSourceValues::modEnvelope1 },
        { 8, &ModSourceValues::modEnvelope2 }, { 13, &ModSourceValues::velocity }, { 14, &ModSourceValues::note },
        { 15, &ModSourceValues::arpPosition }, { 24, &ModSourceValues::delta }, { 25, &ModSourceValues::modWheel }
    };

    for (const auto& [code, member] : scalars)
        if (unused (code))
            probe.*member = other;

    // An empty mask would mean that no source is read, and a full one would leave the probe equal
    // to the fixture, so the comparison below would prove nothing.
    EXPECT_NE (used, 0u);
    EXPECT_NE (used, ~0u);
    // The plain matrix does the evaluating here, which tests the compiled mask against an
    // independent reading of the same routes. The two outputs are reused as scratch space.
    matrix.evaluate (previousOut, s);
    matrix.evaluate (plainOut, probe);
    EXPECT_EQ (0, std::memcmp (plainOut.values.data(), previousOut.values.data(), sizeof (plainOut.values)));
}

TEST (ModulationMatrix, SourceCodesMapToTheirFields)
{
    // Each field gets a value of its own, so two codes that read each other's field cannot pass.
    ModSourceValues s;
    for (int i = 0; i < 8; ++i)
    {
        s.lfo[(size_t) i] = 1.0f + (float) i;        // 1..8
        s.macros[(size_t) i] = 21.0f + (float) i;    // 21..28
    }
    s.ampEnvelope = 11; s.filterEnvelope = 12; s.modEnvelope1 = 13; s.modEnvelope2 = 14;
    s.velocity = 15; s.note = 16; s.arpPosition = 17; s.modWheel = 18; s.delta = 19;

    // The index is the source code: code 9 expects 5, the value of lfo[4], and codes 24 and 25
    // expect Delta's 19 and the mod wheel's 18. Code 0 reads as 0.
    const float expected[26] = { 0, 1, 2, 3, 4, 11, 12, 13, 14, 5, 6, 7, 8, 15, 16, 17,
                                 21, 22, 23, 24, 25, 26, 27, 28, 19, 18 };
    for (int code = 0; code < 26; ++code)
        EXPECT_EQ (getModulationSourceValue (code, s), expected[code]) << code;

    // Codes just outside the range on either side read as 0 instead of reaching past the known
    // sources.
    EXPECT_EQ (getModulationSourceValue (26, s), 0.0f);
    EXPECT_EQ (getModulationSourceValue (-1, s), 0.0f);
}

TEST (ModulationMatrix, VoiceApplicabilityFollowsSourceLaneAndGrainEngine)
{
    EXPECT_TRUE (modRouteAppliesToVoice (route (lfo1, cutoff1, 1.0f), false, false));
    EXPECT_FALSE (modRouteAppliesToVoice (route (delta, cutoff1, 1.0f), false, false));
    EXPECT_FALSE (modRouteAppliesToVoice (route (lfo1, 41, 1.0f), false, false));         // global destination
    EXPECT_FALSE (modRouteAppliesToVoice (route (lfo1, cutoff1, 1.0f, 0), false, false)); // has a chain position
    // The flags are for oscillator 1 and then oscillator 2. Sub-target 2 needs the first engine
    // and 11 the second, so running the other one does not help.
    EXPECT_FALSE (modRouteAppliesToVoice (grainRoute (lfo1, 2, 1.0f), false, true));
    EXPECT_TRUE (modRouteAppliesToVoice (grainRoute (lfo1, 2, 1.0f), true, false));
    EXPECT_TRUE (modRouteAppliesToVoice (grainRoute (lfo1, 11, 1.0f), false, true));
}

TEST (ModulationMatrix, NoteLocksOverrideOnlyVoiceSideSlots)
{
    ModulationMatrix m;
    m.routes[0] = route (lfo1, cutoff1, 0.5f);          // voice route
    m.routes[1] = route (lfo1, 134, 0.5f, 2);           // chain route: not eligible
    m.routes[2] = route (lfo1, 41, 0.5f);               // global route
    m.routes[3] = route (lfo2, 193, 0.5f);              // route depth aimed at a global route
    m.routes[4] = route (lfo2, cutoff1, 0.5f);

    ModRouteLocks locks;
    // Each part of a lock is judged by itself: the source is refused here, yet the depth in the
    // same slot still takes effect.
    locks.slots[0].hasSource = true;       locks.slots[0].source = 24;     // Delta is never locked in
    locks.slots[0].hasDepth = true;        locks.slots[0].depth = -0.25f;
    locks.slots[1].hasSource = true;       locks.slots[1].source = 3;
    locks.slots[2].hasDepth = true;        locks.slots[2].depth = 1.0f;
    // Slot 3 aims at slot 2, whose destination is global, so slot 3 is not on the voice's side
    // either and keeps its source.
    locks.slots[3].hasSource = true;       locks.slots[3].source = 3;
    locks.slots[4].hasDestination = true;  locks.slots[4].destination = 41;  // not a voice destination
    // The reverse of slot 0: the destination is refused and the source is accepted.
    locks.slots[4].hasSource = true;       locks.slots[4].source = 14;

    m.applyNoteLocks (locks);

    EXPECT_EQ (m.routes[0].source, lfo1);
    EXPECT_EQ (m.routes[0].depth, -0.25f);
    EXPECT_EQ (m.routes[1].source, lfo1);
    EXPECT_EQ (m.routes[2].depth, 0.5f);
    EXPECT_EQ (m.routes[3].source, lfo2);
    EXPECT_EQ (m.routes[4].source, 14);
    EXPECT_EQ (m.routes[4].destination, cutoff1);
}

TEST (ModulationMatrix, NoteLocksRetargetRoutesAndRouteDepths)
{
    ModulationMatrix m;
    m.routes[0] = route (lfo1, cutoff1, 0.5f);
    m.routes[1] = route (lfo1, 2, 0.5f);
    // Starts as an ordinary route to destination 2, so the lock has to turn it into another kind
    // of route.
    m.routes[1].grainTarget = 0;
    m.routes[2] = route (lfo1, 1, 0.5f);
    m.routes[5] = route (lfo2, cutoff1, 0.5f);

    ModRouteLocks locks;
    // Route-depth codes count slots from 0, so 192 - 191 = 1 means routes[1].
    locks.slots[0].hasDestination = true;  locks.slots[0].destination = 192;   // aim at slot 2, a voice route
    locks.slots[1].hasGrainTarget = true;  locks.slots[1].grainTarget = 4;     // becomes a grain route
    locks.slots[2].hasDestination = true;  locks.slots[2].destination = 193;   // its own slot: refused
    // 193 - 191 = 2 is this very route, which may not raise its own depth.
    locks.slots[5].hasDestination = true;  locks.slots[5].destination = 191;   // slot 1 is itself pending: refused

    // 191 means routes[0], which becomes a route depth itself in this same call; accepting it
    // would make one route depth act on another.
    m.applyNoteLocks (locks);

    EXPECT_EQ (m.routes[0].destination, 192);
    EXPECT_EQ (m.routes[1].grainTarget, 4);
    // Taking a grain target clears the ordinary destination, so the route keeps a single target.
    EXPECT_EQ (m.routes[1].destination, 0);
    EXPECT_EQ (m.routes[2].destination, 1);
    EXPECT_EQ (m.routes[5].destination, cutoff1);
}

TEST (ModulationMatrix, EveryVoiceAndBlockDestinationAddsIntoAFieldOfItsOwn)
{
    // Voice and block destinations each own one scalar field; chain and route-depth
    // destinations own none (they land in the chain arrays and the depth sums instead).
    std::map<int, int> codeOfField;

    for (const auto& entry : ModDestinationTable)
    {
        SCOPED_TRACE (entry.name);
        const auto field = ModDestinationValues::scalarFieldIndex (entry.id);

        if (isVoiceModDestination (entry.id) || isGlobalModDestination (entry.id))
        {
            // Stops the test on a negative index, before it is entered in the map as a field.
            ASSERT_GE (field, 0);
            EXPECT_LT (field, ModDestinationValues::chain);
            // emplace fails when the field already has an owner, and the message then looks up the
            // code that claimed it first.
            EXPECT_TRUE (codeOfField.emplace (field, entry.id).second) << "field shared with code " << codeOfField[field];
        }
        else
        {
            EXPECT_EQ (field, -1);
        }
    }

    // Codes 1..40, 73..111, 120..128 and 183..190 are the voice's; 41..53, 57..72, 112..119
    // and 129..133 the block's.
    EXPECT_EQ (codeOfField.size(), 40u + 39u + 9u + 8u + 13u + 16u + 8u + 5u);
}
