#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

/*  The fixed set of parameters that a note can lock ("Note DNA"): 296 rows, each tying a
    target to one automatable parameter by id and carrying what is needed to validate, store
    and apply a lock on it.

    The table is built once during static initialisation and never changes; every function
    here is free of side effects and safe on any thread, the audio thread included (lookup by
    id is direct indexing and applyLock allocates nothing). Lookup by parameter id is a linear
    scan meant for the message thread.
*/
namespace ORVANE::NoteDNA
{

/** A row number of the target table, 0..295. */
enum class TargetId : uint16_t
{
};

static constexpr int kTargetCount = 296;

constexpr TargetId toTargetId (int row) noexcept { return static_cast<TargetId> (row); }
constexpr int toIndex (TargetId id) noexcept { return static_cast<int> (id); }

/** How a lock's stored value is read: an offset -1..1 from the parameter's current value, or
    a position 0..1 in the target's range (an index for discrete targets). Any value other than
    Relative counts as Absolute.
*/
enum class LockMode : uint8_t
{
    Relative = 0,
    Absolute = 1
};

/** The value classes of the targets (TargetDescriptor::kind). */
namespace TargetKind
{
    static constexpr uint8_t proportion = 0;    // 0..1 levels, amounts, positions, macros
    static constexpr uint8_t bipolar = 1;       // -1..1 amounts (grain scan rate -4..4)
    static constexpr uint8_t scalar = 2;        // cents, widths, depths, gains, glide ...
    static constexpr uint8_t cutoff = 3;        // filter cutoffs in Hz: relative locks use the cutoff law
    static constexpr uint8_t timeScale = 4;     // time-scale factors and the Delta ratio
    static constexpr uint8_t envelopeTime = 5;  // envelope and MSEG times in seconds
    static constexpr uint8_t wholeNumber = 6;   // semitones, unison voices, root note: snapped to the interval
    static constexpr uint8_t choice = 7;        // discrete choices: locks hold an index
} // namespace TargetKind

/** One row of the target table. */
struct TargetDescriptor
{
    TargetId id;
    const char* parameterId;            // the parameter layout's id, matched exactly
    const char* displayName;
    uint8_t kind;                       // TargetKind
    uint8_t section;                    // 0 osc 1, 1 osc 2, 2 mix/voice, 3 filters, 4 Delta/FM/sync,
                                        // 5..8 the four envelopes, 9 MSEG time, 10 glide and slots, 11 macros
    uint8_t category;                   // carried as data only
    uint8_t context;                    // the voice-side activity code under which a lock takes effect
    bool allowsRelative;
    bool allowsAbsolute;
    juce::NormalisableRange<float> range;   // continuous rows; 0..1 on discrete rows
    bool discrete;
    int32_t discreteMin;                // index bounds of a discrete row (0 on continuous rows)
    int32_t discreteMax;

    /** Discrete rows accept only Absolute locks; continuous rows what their flags allow. */
    bool isModeAllowed (LockMode mode) const noexcept;

    /** True on a discrete row whose bounds hold the index. */
    bool isIndexInRange (int32_t index) const noexcept;

    /** A discrete index as 0..1 in the row's bounds (clamped); 0 where that means nothing. */
    float normalisedFromIndex (int32_t index) const noexcept;

    /** 0..1 to the nearest discrete index, exact halves going to the even neighbour. */
    int32_t indexFromNormalised (float normalised) const noexcept;

    /** The value the target takes under a lock, given the parameter's current plain value.
        Discrete rows return the clamped base (the voices apply discrete locks as indices).
        Stepped whole-number results round halves away from zero.
    */
    float applyLock (float base, LockMode mode, float lockValue) const noexcept;
};

/** The row of an id; an id of 296 or more yields row 0. */
const TargetDescriptor& getTargetDescriptor (TargetId id) noexcept;

/** The first row whose parameter id equals the text exactly (case-sensitive, untrimmed). */
std::optional<TargetId> findTargetByParameterId (juce::StringRef parameterId) noexcept;

/** A finite value in 0..1 for Absolute or in -1..1 for Relative, both ends included. */
bool isLockValueValid (LockMode mode, float value) noexcept;

} // namespace ORVANE::NoteDNA
