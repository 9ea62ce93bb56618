#pragma once

#include "Parameters/NoteDnaRuntimeTable.h"

#include <array>
#include <cstdint>

struct ParameterSnapshot;

/*  The sounding note's Note DNA locks, as a voice applies them.

    A voice keeps a copy of its note's lock set (copied only when the published table or the
    note's set changed) and resolves every value it reads through it. A lock applies only while
    the voice's configuration uses the parameter it locks: a DAHDSR time is not locked while that
    envelope runs its MSEG, a grain setting only while the grain field runs, and so on. That
    rule is the applicability code each target carries, evaluated against the voice's state.

    Audio thread only: lookups are a byte index into the copied set, nothing is allocated.
*/
class NoteLockResolver
{
public:
    using TargetId = ORVANE::NoteDNA::TargetId;

    /** What the applicability codes read of the voice. The voice keeps it current. */
    struct Context
    {
        const ParameterSnapshot* snapshot = nullptr;
        std::array<bool, 4> msegActive {};                // per envelope: the note runs its MSEG
        std::array<int, 4> msegShapePoints {};            // points of each envelope's MSEG shape
        std::array<bool, 2> dnaFluxAvailable {};          // per oscillator: a flux table is present
    };

    NoteLockResolver() = default;

    //==============================================================================
    /** Copies the lock set of `note` (clamped to 0..127) from the pinned table when forced or
        when the table's generation or the note's lock hash differs from the copy's; clears the
        copy when no table is pinned. Returns whether the copy changed.
    */
    bool refresh (const ORVANE::NoteDNA::RuntimeTable* table, int note, bool force) noexcept;

    uint64_t getTableGeneration() const noexcept { return tableGeneration; }
    uint32_t getSerial() const noexcept { return serial; }

    /** Whether the note holds any lock at all. */
    bool hasLocks() const noexcept { return locks.lockCount != 0; }

    //==============================================================================
    Context& getContext() noexcept { return context; }
    const Context& getContext() const noexcept { return context; }

    /** Whether a lock on the target would act now (its applicability code holds). */
    bool isLockApplicable (TargetId target) const noexcept;

    /** The value of a continuous target under the note's lock, or the base value. */
    float resolveContinuous (TargetId target, float base) const noexcept
    {
        return locks.lockCount == 0 ? base : resolveLockedContinuous (target, base);
    }

    /** The index of a discrete target under the note's lock, or the base value. */
    int resolveDiscrete (TargetId target, int base) const noexcept
    {
        return locks.lockCount == 0 ? base : resolveLockedDiscrete (target, base);
    }

    /** Whether a discrete lock may take this index: in the target's range, and "MSEG" on a mode
        switch only while that envelope has a shape of at least two points.
    */
    bool isDiscreteLockValueAllowed (TargetId target, int value) const noexcept;

    /** The applicable lock on a target, or nullptr. */
    const ORVANE::NoteDNA::NoteLock* findApplicableLock (TargetId target) const noexcept;

    //==============================================================================
    /** Engine type of an oscillator 0..1 as the codes read it: 0 VA, 1 wavetable, 2 sample;
        any other value counts as 1, and every engine counts as 0 without a snapshot.
    */
    int getEngineType (int oscillator) const noexcept;

    /** Whether an oscillator's grain field runs: a sample engine with the (resolved) grain field
        switch on.
    */
    bool isGrainFieldActive (int oscillator) const noexcept;

private:
    float resolveLockedContinuous (TargetId target, float base) const noexcept;
    int resolveLockedDiscrete (TargetId target, int base) const noexcept;
    bool isCodeApplicable (int code, TargetId target) const noexcept;
    bool msegRunsAsEnvelope (int envelope) const noexcept;

    ORVANE::NoteDNA::NoteLockSet locks;
    uint64_t tableGeneration = 0;
    uint32_t serial = 0;
    Context context;
};
