/*
 * Checks how the parameter locks of a note reach the values a voice reads. Most tests build a
 * table with one lock on note 60, let refresh copy that note's locks into the resolver, and then
 * resolve a target, handing in the base value that comes back when no lock applies. Whether a lock
 * applies depends on the resolver's context, which points to a snapshot and carries flags for
 * envelopes, shapes and flux tables; it is filled before refresh, and the snapshot must outlive
 * its use. The last test checks the set of target ids in VoiceTargets for gaps and duplicates.
 */
#include "Voice/NoteLockResolver.h"

#include "Parameters/ParameterSnapshot.h"
#include "Voice/VoiceTargets.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace ORVANE::NoteDNA;

namespace
{
// Looks a target up by its parameter id. An unknown id is recorded as a failure and replaced by
// target 0, so that the test runs on instead of reading an empty optional; ASSERT_TRUE is no
// choice here, as it needs a function returning void.
TargetId target (const char* parameterId)
{
    const auto id = findTargetByParameterId (parameterId);
    EXPECT_TRUE (id.has_value()) << parameterId;
    return id.value_or (toTargetId (0));
}

/** A table in which note 60 holds one lock. */
RuntimeTable tableWithLock (TargetId lockedTarget, LockMode mode, float value, int32_t index)
{
    RuntimeTable table;
    auto& set = table.notes[60];
    set.lockCount = 1;
    set.locks[0].targetId = lockedTarget;
    set.locks[0].mode = (uint8_t) mode;

    // A lock carries either an index or a value, chosen by the kind of its target. The argument of
    // the other kind is ignored, which lets callers pass both without knowing which one counts.
    if (getTargetDescriptor (lockedTarget).discrete)
        set.locks[0].index = index;
    else
        set.locks[0].value = value;

    // This maps the target back to its position in locks, so it must name the entry filled above:
    // 0 is the first lock, not a mark for "none".
    set.slotOfTarget[(size_t) toIndex (lockedTarget)] = 0;
    // Computed once the lock is complete, because a later change to the set would leave the hash
    // out of date.
    set.lockHash = set.computeLockHash();
    // An arbitrary starting generation; the copy test raises it to 8 to announce a changed table.
    table.generation = 7;
    return table;
}
} // namespace

TEST (NoteLockResolver, LocksApplyOnlyWhileTheVoiceUsesTheParameter)
{
    using Setup = std::function<void (ParameterSnapshot&, NoteLockResolver::Context&)>;

    struct Case
    {
        const char* name;
        const char* parameterId;
        int lockIndex;      // discrete targets: the locked index; continuous: an absolute lock at 1.0
        Setup setup;
        bool applies;
    };

    // The setups that take arguments return a lambda that captures them by value, since it is
    // stored in the case table and runs long after the outer call has returned. This one changes
    // the first oscillator only, which is why an OSC2 lock stays without effect under it.
    const auto engine = [] (int type) { return [type] (ParameterSnapshot& s, NoteLockResolver::Context&) { s.oscillators[0].engineType = type; }; };
    // The grain field needs both the sample engine, type 2, and the request flag. The cases below
    // set each without the other and expect the density lock to be ignored.
    const auto grainField = [] (ParameterSnapshot& s, NoteLockResolver::Context&) { s.oscillators[0].engineType = 2; s.oscillators[0].grainFieldRequested = true; };
    const auto ampMseg = [] (ParameterSnapshot& s, NoteLockResolver::Context& c) { s.envelopes[0].modeSwitch = 1; c.msegActive[0] = true; };
    // The MSEG is switched on through the context alone, with the snapshot's modeSwitch left as it
    // was. Play mode 0 runs it as an envelope and 1 as an LFO, which decides whether its time or
    // its sync can be locked.
    const auto filterMseg = [] (int playMode) { return [playMode] (ParameterSnapshot& s, NoteLockResolver::Context& c) { c.msegActive[1] = true; s.envelopes[1].msegPlayMode = playMode; }; };
    // Slot 5 is routes[4], counting from zero. A source of 0 means no source, and a route needs
    // one destination of either kind, so { 13, 0, 3 } is in use while { 13, 0, 0 } is not.
    const auto slot5 = [] (int source, int destination, int grain) { return [=] (ParameterSnapshot& s, NoteLockResolver::Context&) { s.routes[4] = { source, destination, grain }; }; };
    const auto nothing = [] (ParameterSnapshot&, NoteLockResolver::Context&) {};

    // Many cases come in pairs that differ in one condition, to show which condition decides. An
    // engine type of 7 is treated like a wavetable engine for the warp mode. A shape needs two
    // points before a lock may switch its MSEG on. An index outside the target's range, 9 for
    // SUB_WAVE, is dropped and not limited to the nearest valid one, so the base of 0 comes back.
    const Case cases[] {
        { "attack on a DAHDSR amplitude envelope", "ATTACK", 0, nothing, true },
        { "attack while the amplitude envelope runs its MSEG", "ATTACK", 0, ampMseg, false },
        { "amplitude MSEG time while it runs its MSEG", "AMP_MSEG_TIME", 0, ampMseg, true },
        { "amplitude MSEG time on a DAHDSR", "AMP_MSEG_TIME", 0, nothing, false },
        { "amplitude MSEG time, MSEG locked on, LFO play mode", "AMP_MSEG_TIME", 0,
          [] (ParameterSnapshot& s, NoteLockResolver::Context& c) { c.msegActive[0] = true; s.envelopes[0].msegPlayMode = 2; }, false },
        { "MSEG time scale, filter MSEG as an envelope", "MSEG_TIME_SCALE", 0, filterMseg (0), true },
        { "MSEG time scale, filter MSEG as an LFO", "MSEG_TIME_SCALE", 0, filterMseg (1), false },
        { "filter MSEG sync, LFO play mode", "FILTER_MSEG_RATE_SYNC", 3, filterMseg (1), true },
        { "filter MSEG sync, envelope play mode", "FILTER_MSEG_RATE_SYNC", 3, filterMseg (0), false },
        { "filter MSEG loop while it runs", "FILTER_MSEG_LOOP_ENABLE", 1, filterMseg (0), true },
        { "filter MSEG loop on a DAHDSR", "FILTER_MSEG_LOOP_ENABLE", 1, nothing, false },
        { "wave on a virtual analogue engine", "OSC1_WAVE", 2, engine (0), true },
        { "wave on a wavetable engine", "OSC1_WAVE", 2, engine (1), false },
        { "warp mode on a wavetable engine", "OSC1_WARP_MODE", 2, engine (1), true },
        { "warp mode on an unknown engine type", "OSC1_WARP_MODE", 2, engine (7), true },
        { "warp mode on a virtual analogue engine", "OSC1_WARP_MODE", 2, engine (0), false },
        { "grain density with the grain field on", "OSC1_GRAIN_DENSITY", 0, grainField, true },
        { "grain density on a sample engine without grain field", "OSC1_GRAIN_DENSITY", 0, engine (2), false },
        { "grain density, grain field asked for on a VA engine", "OSC1_GRAIN_DENSITY", 0,
          [] (ParameterSnapshot& s, NoteLockResolver::Context&) { s.oscillators[0].grainFieldRequested = true; }, false },
        { "sample start on a sample engine", "OSC1_SAMPLE_START", 0, engine (2), true },
        { "sample start with the grain field on", "OSC1_SAMPLE_START", 0, grainField, false },
        { "sample gain with the grain field on", "OSC1_SAMPLE_GAIN", 0, grainField, true },
        { "sample gain on a wavetable engine", "OSC1_SAMPLE_GAIN", 0, engine (1), false },
        { "oscillator 2 sample gain follows oscillator 2", "OSC2_SAMPLE_GAIN", 0, engine (2), false },
        { "slot 5 depth with a source and a destination", "MOD5_DEPTH", 0, slot5 (13, 8, 0), true },
        { "slot 5 depth with a source and a grain destination", "MOD5_DEPTH", 0, slot5 (13, 0, 3), true },
        { "slot 5 depth with a source only", "MOD5_DEPTH", 0, slot5 (13, 0, 0), false },
        { "slot 5 depth with a destination only", "MOD5_DEPTH", 0, slot5 (0, 8, 0), false },
        { "DNA flux amount with a flux table", "OSC1_DNAFLUX_AMOUNT", 0,
          [] (ParameterSnapshot&, NoteLockResolver::Context& c) { c.dnaFluxAvailable[0] = true; }, true },
        { "DNA flux amount without", "OSC1_DNAFLUX_AMOUNT", 0, nothing, false },
        { "filter MSEG mode lock with a two-point shape", "FILTER_MODE_SWITCH", 1,
          [] (ParameterSnapshot&, NoteLockResolver::Context& c) { c.msegShapePoints[1] = 2; }, true },
        { "filter MSEG mode lock with a one-point shape", "FILTER_MODE_SWITCH", 1,
          [] (ParameterSnapshot&, NoteLockResolver::Context& c) { c.msegShapePoints[1] = 1; }, false },
        { "discrete lock outside the target's range", "SUB_WAVE", 9, nothing, false },
        { "always-applicable target", "PAN", 0, nothing, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto id = target (c.parameterId);
        const auto& entry = getTargetDescriptor (id);

        // Each case gets a fresh snapshot and resolver, so no state carries over. The snapshot is
        // declared first because the context keeps a pointer to it, and locals are destroyed in
        // reverse order.
        ParameterSnapshot snapshot;
        NoteLockResolver resolver;
        auto& context = resolver.getContext();
        context.snapshot = &snapshot;
        c.setup (snapshot, context);

        const auto table = tableWithLock (id, LockMode::Absolute, 1.0f, c.lockIndex);
        // Without this check, a refresh that copied nothing would let the cases that expect no
        // effect pass for the wrong reason.
        ASSERT_TRUE (resolver.refresh (&table, 60, true));

        if (entry.discrete)
        {
            // The base is 0 and the discrete cases that apply lock an index of 1 or more, so a
            // lock that took effect cannot be mistaken for the base.
            const auto result = resolver.resolveDiscrete (id, 0);
            EXPECT_EQ (result, c.applies ? c.lockIndex : 0);
        }
        else
        {
            // The base is the bottom of the range and an absolute lock at 1.0 stands for the top,
            // so the two outcomes lie as far apart as the range allows.
            const auto base = entry.range.start;
            EXPECT_EQ (resolver.resolveContinuous (id, base), c.applies ? entry.range.end : base);
        }
    }
}

TEST (NoteLockResolver, WithoutASnapshotEnginesCountAsVirtualAnalogue)
{
    NoteLockResolver resolver;
    const auto wave = target ("OSC1_WAVE");
    const auto depth = target ("MOD5_DEPTH");
    const auto table = tableWithLock (wave, LockMode::Absolute, 0.0f, 3);
    resolver.refresh (&table, 60, true);

    EXPECT_TRUE (resolver.isLockApplicable (wave));
    EXPECT_EQ (resolver.resolveDiscrete (wave, 0), 3);
    // With no snapshot there is no route to look at, so a slot's depth counts as unused, unlike
    // the wave, which falls back to an engine that has one.
    EXPECT_FALSE (resolver.isLockApplicable (depth));
    EXPECT_FALSE (resolver.isLockApplicable (toTargetId (296)));
    // The base comes back unchanged for a target that has no lock in this table.
    EXPECT_EQ (resolver.resolveContinuous (toTargetId (400), 0.25f), 0.25f);
}

TEST (NoteLockResolver, RelativeLocksMoveWithinTheRange)
{
    NoteLockResolver resolver;
    ParameterSnapshot snapshot;
    resolver.getContext().snapshot = &snapshot;

    const auto fine = target ("OSC1_FINE");   // -100..100 cents
    // On a 0 to 1 scale, 0 cents is 0.5. Moving up by half of what remains gives 0.5 + 0.5 * 0.5 =
    // 0.75, or 50 cents; simply adding 0.5 would reach the top, 100 cents.
    const auto table = tableWithLock (fine, LockMode::Relative, 0.5f, 0);
    resolver.refresh (&table, 60, true);

    // Half the remaining way up from 0: 50 cents.
    EXPECT_FLOAT_EQ (resolver.resolveContinuous (fine, 0.0f), 50.0f);
}

// The result of refresh tells whether the resolver's copy changed, so a repeated call with the
// same table, generation and note must return false.
TEST (NoteLockResolver, CopyFollowsTheTableAndTheNote)
{
    NoteLockResolver resolver;
    const auto pan = target ("PAN");
    auto table = tableWithLock (pan, LockMode::Absolute, 1.0f, 0);

    EXPECT_TRUE (resolver.refresh (&table, 60, false));
    EXPECT_FALSE (resolver.refresh (&table, 60, false));   // nothing changed
    EXPECT_EQ (resolver.resolveContinuous (pan, 0.0f), 1.0f);

    // Another note of the same table has no locks.
    EXPECT_TRUE (resolver.refresh (&table, 61, false));
    EXPECT_EQ (resolver.resolveContinuous (pan, 0.0f), 0.0f);

    // A new generation of the table is copied again.
    resolver.refresh (&table, 60, false);
    // Note 60 has just been copied again, so the generation is the sole difference. The locks are
    // identical, yet the new number alone must cause a fresh copy.
    table.generation = 8;
    EXPECT_TRUE (resolver.refresh (&table, 60, false));
    EXPECT_EQ (resolver.getTableGeneration(), 8u);

    // Unpinned: the copy is cleared once, then left alone.
    EXPECT_TRUE (resolver.refresh (nullptr, 60, false));
    EXPECT_EQ (resolver.resolveContinuous (pan, 0.0f), 0.0f);
    EXPECT_FALSE (resolver.refresh (nullptr, 60, false));
    // The serial reads 0 while no table is held.
    EXPECT_EQ (resolver.getSerial(), 0u);
}

TEST (VoiceTargets, EveryLockableParameterTheVoiceReadsIsFound)
{
    const auto& t = VoiceTargets::get();
    std::vector<TargetId> ids { t.mix, t.pan, t.subWave, t.subLevel, t.noiseLevel, t.noiseColour, t.glideTime, t.msegTimeScale,
                                t.filter1Cutoff, t.filter1Resonance, t.filter1Drive, t.filter1EnvAmount, t.filter1Character,
                                t.filter2Cutoff, t.filter2Resonance, t.filter2Drive, t.filter2EnvAmount, t.filter2Character,
                                t.filterBalance, t.filterRouting, t.filterLink, t.keytrack, t.deltaWave, t.deltaRatio,
                                t.deltaFeedback, t.deltaLevel, t.deltaAmount, t.fmDepthAB, t.fmDepthBA, t.fmDepthDA,
                                t.fmDepthDB, t.syncAmount };

    for (const auto& o : t.oscillators)
        ids.insert (ids.end(), { o.semitone, o.fine, o.pulseWidth, o.level, o.wave, o.unisonVoices, o.unisonDetune,
                                 o.unisonSpread, o.unisonBlend, o.unisonPhaseRandom, o.unisonDrift, o.wavetablePosition,
                                 o.warpMode, o.warpAmount, o.dnaFluxAmount, o.sampleMode, o.sampleRootNote,
                                 o.sampleReverse, o.sampleGain, o.grainFieldEnable, o.grainSeed });

    for (const auto& e : t.envelopes)
    {
        ids.insert (ids.end(), e.stages.begin(), e.stages.end());
        ids.insert (ids.end(), { e.modeSwitch, e.msegTime, e.msegReleaseTime, e.msegLoop });
    }

    // The amplitude envelope's sync is not lockable; the others are.
    for (size_t e = 1; e < 4; ++e)
        ids.push_back (t.envelopes[e].msegRateSync);

    // The four arrays share one type, so a list of pointers can walk them without copying them.
    for (const auto* slots : { &t.slotSource, &t.slotDestination, &t.slotGrainDestination, &t.slotDepth })
        ids.insert (ids.end(), slots->begin(), slots->end());

    ids.insert (ids.end(), t.macros.begin(), t.macros.end());

    // Ids that coincide collapse in the set, so a size below that of the list reveals two members
    // bound to the same target, or several left at the same "none" value.
    std::set<int> distinct;

    for (const auto id : ids)
    {
        EXPECT_LT (toIndex (id), kTargetCount);
        distinct.insert (toIndex (id));
    }

    EXPECT_EQ (distinct.size(), ids.size());
    EXPECT_EQ (t.envelopes[0].msegRateSync, VoiceTargets::none);
    // Stages are ordered delay, attack and so on, hence index 1 here and index 0 for the delay
    // below. Envelope 2 is the first modulation envelope, after amplitude and filter.
    EXPECT_EQ (t.envelopes[0].stages[1], target ("ATTACK"));
    EXPECT_EQ (t.envelopes[2].stages[0], target ("MOD1_DELAY"));
    // The reverse map gives the slot counted from zero, so MOD5_DEPTH yields 4, matching routes[4]
    // in the snapshot.
    EXPECT_EQ (t.depthSlotOfTarget[(size_t) toIndex (target ("MOD5_DEPTH"))], 4);
}
