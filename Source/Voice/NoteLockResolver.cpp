/*
 * Decides, for a value the voice reads, whether the note's lock or the base value counts.
 * refresh() copies the note's lock set; a resolve call then finds the target's slot in that copy,
 * tests the code from the target's descriptor against the context, and applies the lock. Codes
 * that depend on the grain field resolve the grain switch through the same path, so a check can
 * re-enter the resolver. That switch's own target must therefore not carry a code that asks
 * isGrainFieldActive(), or the calls would not end.
 */
#include "NoteLockResolver.h"

#include "MsegEnvelope.h"
#include "VoiceTargets.h"
#include "Parameters/ParameterSnapshot.h"

namespace
{
using ORVANE::NoteDNA::kTargetCount;
using ORVANE::NoteDNA::toIndex;

// These numbers are compared with the context number in the target descriptors, so both must
// change together. Where a range is noted, the entry is its base and the envelope index is added:
// 7 + 1 = 8 stands for the filter envelope's MSEG times.
enum Applicability : int
{
    always = 0,
    dnaFlux1 = 1,
    dnaFlux2 = 2,
    envelopeStages = 3,         // 3..6: amplitude, filter, modulation 1, modulation 2
    ampMsegTimes = 7,           // 7..10: each envelope's MSEG times
    msegTimeScale = 11,
    sampleEngine1 = 12,
    sampleEngine2 = 13,
    samplePlayback1 = 14,
    samplePlayback2 = 15,
    grainField1 = 16,
    grainField2 = 17,
    routeDepth = 18,
    vaEngine1 = 19,
    vaEngine2 = 20,
    wavetableEngine1 = 21,
    wavetableEngine2 = 22,
    sampleOnly1 = 23,
    sampleOnly2 = 24,
    msegLoop = 25,              // 25..28
    msegSync = 29               // 29..31: filter, modulation 1, modulation 2
};

constexpr int vaEngine = 0;
constexpr int sampleEngine = 2;

bool isValidTarget (ORVANE::NoteDNA::TargetId target) noexcept
{
    return toIndex (target) < kTargetCount;
}
} // namespace

//==============================================================================
bool NoteLockResolver::refresh (const ORVANE::NoteDNA::RuntimeTable* table, int note, bool force) noexcept
{
    if (table != nullptr)
    {
        const auto& set = table->getNote (note);

        // The generation catches another table, the hash a change of note within the same one. Two
        // notes with equal hashes share the copy.
        if (! force && table->generation == tableGeneration && set.lockHash == serial)
            return false;

        locks = set;
        tableGeneration = table->generation;
        serial = set.lockHash;
        return true;
    }

    // Generation 0 with no locks is the cleared state: without a table, unforced calls after the
    // clearing one report no change.
    if (! force && tableGeneration == 0 && locks.lockCount == 0)
        return false;

    locks = {};
    tableGeneration = 0;
    serial = 0;
    return true;
}

//==============================================================================
int NoteLockResolver::getEngineType (int oscillator) const noexcept
{
    if (context.snapshot == nullptr)
        return vaEngine;

    const auto type = context.snapshot->oscillators[(size_t) (oscillator == 0 ? 0 : 1)].engineType;
    return type == vaEngine || type == sampleEngine ? type : 1;
}

// The switch is read through the locks, so a note can differ from the snapshot. With the
// snapshot's switch off and an applicable lock of index 1, this returns true; the oscillator's
// grain targets then accept locks and its sample playback targets refuse them.
bool NoteLockResolver::isGrainFieldActive (int oscillator) const noexcept
{
    if (context.snapshot == nullptr || getEngineType (oscillator) != sampleEngine)
        return false;

    const auto k = (size_t) (oscillator == 0 ? 0 : 1);
    const auto requested = context.snapshot->oscillators[k].grainFieldRequested ? 1 : 0;
    return resolveDiscrete (VoiceTargets::get().oscillators[k].grainFieldEnable, requested) != 0;
}

// Dereferences the snapshot unchecked: callers must test for one first, as isCodeApplicable()
// does.
bool NoteLockResolver::msegRunsAsEnvelope (int envelope) const noexcept
{
    const auto& s = *context.snapshot;

    if (! context.msegActive[(size_t) envelope])
        return false;

    if (envelope == 0)
        return resolveAmpMsegPlayMode (s.envelopes[0].modeSwitch, s.envelopes[0].msegPlayMode) == MsegEnvelope::envelopeMode;

    return s.envelopes[(size_t) envelope].msegPlayMode == MsegEnvelope::envelopeMode;
}

bool NoteLockResolver::isCodeApplicable (int code, TargetId target) const noexcept
{
    const bool hasSnapshot = context.snapshot != nullptr;

    switch (code)
    {
        case always:            return true;
        case dnaFlux1:          return context.dnaFluxAvailable[0];
        case dnaFlux2:          return context.dnaFluxAvailable[1];
        case sampleEngine1:     return getEngineType (0) == sampleEngine;
        case sampleEngine2:     return getEngineType (1) == sampleEngine;
        case samplePlayback1:   return getEngineType (0) == sampleEngine && ! isGrainFieldActive (0);
        case samplePlayback2:   return getEngineType (1) == sampleEngine && ! isGrainFieldActive (1);
        case grainField1:       return isGrainFieldActive (0);
        case grainField2:       return isGrainFieldActive (1);
        case vaEngine1:         return getEngineType (0) == vaEngine;
        case vaEngine2:         return getEngineType (1) == vaEngine;
        case wavetableEngine1:  return getEngineType (0) == 1;
        case wavetableEngine2:  return getEngineType (1) == 1;
        case sampleOnly1:       return getEngineType (0) == sampleEngine;
        case sampleOnly2:       return getEngineType (1) == sampleEngine;

        case msegTimeScale:
            return hasSnapshot && (msegRunsAsEnvelope (0) || msegRunsAsEnvelope (1) || msegRunsAsEnvelope (2) || msegRunsAsEnvelope (3));

        case routeDepth:
        {
            if (! hasSnapshot)
                return false;

            // A negative slot marks a target that is not a route's depth.
            const auto slot = VoiceTargets::get().depthSlotOfTarget[(size_t) toIndex (target)];

            if (slot < 0)
                return false;

            const auto& route = context.snapshot->routes[(size_t) slot];
            // A depth lock needs a route with a source and at least one end: source 3, destination
            // 0 and grain target 2 is enough.
            return route.source != 0 && (route.destination != 0 || route.grainTarget != 0);
        }

        default:
            break;
    }

    // A stage lock holds while the envelope does not run its MSEG; code 4 tests envelope 1. The
    // flags live in the context itself, so no snapshot is needed.
    if (code >= envelopeStages && code < envelopeStages + 4)
        return ! context.msegActive[(size_t) (code - envelopeStages)];

    if (code >= ampMsegTimes && code < ampMsegTimes + 4)
        return hasSnapshot && msegRunsAsEnvelope (code - ampMsegTimes);

    if (code >= msegLoop && code < msegLoop + 4)
        return context.msegActive[(size_t) (code - msegLoop)];

    if (code >= msegSync && code < msegSync + 3)
    {
        // The amplitude envelope has no sync code, hence the + 1: code 29 tests envelope 1 and
        // code 31 envelope 3.
        const auto envelope = code - msegSync + 1;
        return hasSnapshot && context.msegActive[(size_t) envelope]
               && context.snapshot->envelopes[(size_t) envelope].msegPlayMode != MsegEnvelope::envelopeMode;
    }

    // A code outside the known values disables the lock, and the target keeps its base value.
    return false;
}

bool NoteLockResolver::isLockApplicable (TargetId target) const noexcept
{
    if (! isValidTarget (target))
        return false;

    return isCodeApplicable (ORVANE::NoteDNA::getTargetDescriptor (target).context, target);
}

const ORVANE::NoteDNA::NoteLock* NoteLockResolver::findApplicableLock (TargetId target) const noexcept
{
    // Most notes hold no locks: every value then resolves without a look-up.
    if (locks.lockCount == 0 || ! isValidTarget (target))
        return nullptr;

    const auto slot = locks.slotOfTarget[(size_t) toIndex (target)];

    // The slot tests come first, so the applicability code, which may read the snapshot and
    // re-enter the resolver, runs just for targets that hold a lock.
    if (slot < 0 || slot >= (int) locks.lockCount || ! isLockApplicable (target))
        return nullptr;

    return &locks.locks[(size_t) slot];
}

//==============================================================================
float NoteLockResolver::resolveLockedContinuous (TargetId target, float base) const noexcept
{
    const auto* lock = findApplicableLock (target);

    if (lock == nullptr)
        return base;

    // The descriptor combines base, mode and value; the result gets no range check here.
    return ORVANE::NoteDNA::getTargetDescriptor (target).applyLock (base, lock->getMode(), lock->value);
}

// The lock's index replaces the base whole, whatever the lock's mode. An index that is not allowed
// is dropped, not limited: with a range of 0..2, index 5 leaves the base.
int NoteLockResolver::resolveLockedDiscrete (TargetId target, int base) const noexcept
{
    if (! isValidTarget (target) || ! ORVANE::NoteDNA::getTargetDescriptor (target).discrete)
        return base;

    const auto* lock = findApplicableLock (target);

    if (lock == nullptr || ! isDiscreteLockValueAllowed (target, lock->index))
        return base;

    return lock->index;
}

bool NoteLockResolver::isDiscreteLockValueAllowed (TargetId target, int value) const noexcept
{
    if (! isValidTarget (target))
        return false;

    const auto& entry = ORVANE::NoteDNA::getTargetDescriptor (target);

    if (! entry.discrete || entry.discreteMin > entry.discreteMax || value < entry.discreteMin || value > entry.discreteMax)
        return false;

    const auto& envelopes = VoiceTargets::get().envelopes;

    // Envelope e of the target list shares its index with msegShapePoints, so that list must not
    // hold more than four envelopes.
    for (size_t e = 0; e < envelopes.size(); ++e)
        if (target == envelopes[e].modeSwitch && value == 1)
            return context.msegShapePoints[e] >= 2;

    return true;
}
