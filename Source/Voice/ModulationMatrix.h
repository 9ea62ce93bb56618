#pragma once

#include "Parameters/ModRoute.h"

#include <array>
#include <cstddef>
#include <cstdint>

/*  The 32-route modulation matrix.

    evaluate() turns the routes into additive offsets for about a thousand destination values.
    It is a pure computation over a copy of the routes, the two grain flags and 25 source
    values: no lock, no allocation, no state between calls. Three callers run it on the audio
    thread each block: the processing block once for the block-rate destinations (FX, macros,
    LFO rates), once more for the displays, and every active voice with its own sources and a
    per-note copy of the routes.

    Depth shaping snaps depths near the ends to exactly +-1 and tiny depths to 0, so a knob at
    its end stop gives the full range and a knob at rest gives none. A route may aim at another
    route's depth (destinations 191..222); depth modulation never chains.
*/

/** The source values one evaluation reads, in this order. Envelopes and the arpeggiator
    position are 0..1, the note is (MIDI note - 60) / 60; the matrix uses every value as given.
*/
struct ModSourceValues
{
    std::array<float, 8> lfo {};
    float ampEnvelope = 0.0f;
    float filterEnvelope = 0.0f;
    float modEnvelope1 = 0.0f;
    float modEnvelope2 = 0.0f;
    float velocity = 0.0f;
    float note = 0.0f;
    float arpPosition = 0.0f;
    float modWheel = 0.0f;
    std::array<float, 8> macros {};
    float delta = 0.0f;
};

/** The result of one evaluation, laid out by destination. */
struct ModDestinationValues
{
    static constexpr int size = 1012;

    // Field indices of the layout (the field of a destination code is found by the matrix).
    static constexpr int fineTune = 0;
    static constexpr int pitch = 1;               // 1..3: "Pitch", "Osc1 Pitch", "Osc2 Pitch"
    static constexpr int oscFine = 4;             // 4, 5, in cents (x100)
    static constexpr int oscLevelAndUnison = 6;   // 6..17: codes 21..32
    static constexpr int pulseWidth = 18;         // 18, 19
    static constexpr int wavetablePosition = 20;  // 20..27: codes 33..40 (WT Pos 1, 2, Forge 1, 2, ...)
    static constexpr int sample = 28;             // 28..35: codes 183..190
    static constexpr int grain = 36;              // 36..53: grain sub-targets 1..18
    static constexpr int routeDepth = 54;         // 54..85: depth modulation sums of slots 1..32
    static constexpr int orvaneEq = 86;           // 86..325: lane x 6 bands x 5 parameters
    static constexpr int numOrvaneEqFields = 240;
    static constexpr int filter = 326;            // 326..332: Cutoff 1 .. Filt Bal
    static constexpr int mix = 333;
    static constexpr int fmAmount = 334;
    static constexpr int panSubNoise = 335;       // 335..337
    static constexpr int fixedEffects = 338;      // 338..350: codes 41..53
    static constexpr int reverbSizeMix = 351;     // 351, 352
    static constexpr int reverbExtra = 353;       // 353..357: codes 129..133
    static constexpr int chorusPhaser = 358;      // 358..363: codes 67..72
    static constexpr int phaseFilterSweep = 364;  // 364, 365
    static constexpr int msegTime = 366;          // 366..370
    static constexpr int msegRelease = 371;       // 371..374
    static constexpr int envelopes = 375;         // 4 envelopes x {attack, hold, decay, sustain, release, delay, curve}
    static constexpr int numEnvelopes = 4;
    static constexpr int fieldsPerEnvelope = 7;
    static constexpr int macros = 403;            // 403..410
    static constexpr int lfoRates = 411;          // 411..418, in Hz (x20)
    static constexpr int delta = 419;             // 419..422
    static constexpr int fmRouting = 423;         // 423..426
    static constexpr int syncAmount = 427;
    static constexpr int chain = 428;             // 73 arrays of 8 chain positions
    static constexpr int numChainCodes = 73;

    std::array<float, size> values {};

    float& operator[] (int index) noexcept { return values[(std::size_t) index]; }
    float operator[] (int index) const noexcept { return values[(std::size_t) index]; }

    /** The field of chain destination code (134..182, 223..246) at chain position 0..7;
        -1 for any other code or position.
    */
    static int chainFieldIndex (int code, int chainPosition) noexcept;

    /** The scalar field a destination code adds into (its values scaled by the code's factor),
        or -1 for a code with none.
    */
    static int scalarFieldIndex (int code) noexcept;

    /** The ORVANE EQ field of a lane 0..7 and an EQ band parameter 1..30; -1 otherwise. */
    static int orvaneEqFieldIndex (int lane, int eqParameter) noexcept;
};

// Each run of fields starts where the one before it ends, and the chain arrays fill the rest.
static_assert (ModDestinationValues::pitch == ModDestinationValues::fineTune + 1);
static_assert (ModDestinationValues::oscFine == ModDestinationValues::pitch + 3);
static_assert (ModDestinationValues::oscLevelAndUnison == ModDestinationValues::oscFine + 2);
static_assert (ModDestinationValues::pulseWidth == ModDestinationValues::oscLevelAndUnison + 12);
static_assert (ModDestinationValues::wavetablePosition == ModDestinationValues::pulseWidth + 2);
static_assert (ModDestinationValues::sample == ModDestinationValues::wavetablePosition + 8);
static_assert (ModDestinationValues::grain == ModDestinationValues::sample + 8);
static_assert (ModDestinationValues::routeDepth == ModDestinationValues::grain + 18);
static_assert (ModDestinationValues::orvaneEq == ModDestinationValues::routeDepth + 32);
static_assert (ModDestinationValues::numOrvaneEqFields == 8 * 6 * 5);   // lanes x bands x band parameters
static_assert (ModDestinationValues::filter == ModDestinationValues::orvaneEq + ModDestinationValues::numOrvaneEqFields);
static_assert (ModDestinationValues::mix == ModDestinationValues::filter + 7);
static_assert (ModDestinationValues::fmAmount == ModDestinationValues::mix + 1);
static_assert (ModDestinationValues::panSubNoise == ModDestinationValues::fmAmount + 1);
static_assert (ModDestinationValues::fixedEffects == ModDestinationValues::panSubNoise + 3);
static_assert (ModDestinationValues::reverbSizeMix == ModDestinationValues::fixedEffects + 13);
static_assert (ModDestinationValues::reverbExtra == ModDestinationValues::reverbSizeMix + 2);
static_assert (ModDestinationValues::chorusPhaser == ModDestinationValues::reverbExtra + 5);
static_assert (ModDestinationValues::phaseFilterSweep == ModDestinationValues::chorusPhaser + 6);
static_assert (ModDestinationValues::msegTime == ModDestinationValues::phaseFilterSweep + 2);
static_assert (ModDestinationValues::msegRelease == ModDestinationValues::msegTime + 5);
static_assert (ModDestinationValues::envelopes == ModDestinationValues::msegRelease + 4);
static_assert (ModDestinationValues::macros == ModDestinationValues::envelopes + ModDestinationValues::numEnvelopes * ModDestinationValues::fieldsPerEnvelope);
static_assert (ModDestinationValues::lfoRates == ModDestinationValues::macros + 8);
static_assert (ModDestinationValues::delta == ModDestinationValues::lfoRates + 8);
static_assert (ModDestinationValues::fmRouting == ModDestinationValues::delta + 4);
static_assert (ModDestinationValues::syncAmount == ModDestinationValues::fmRouting + 4);
static_assert (ModDestinationValues::chain == ModDestinationValues::syncAmount + 1);
static_assert (ModDestinationValues::size == ModDestinationValues::chain + ModDestinationValues::numChainCodes * 8);

/** Sets all 1012 fields to 0. */
void clearModDestinationValues (ModDestinationValues& out) noexcept;

/** The value of a source code (1..25); 0 for any other code. */
float getModulationSourceValue (int code, const ModSourceValues& sources) noexcept;

/** Whether a voice applies the route itself: an LFO, envelope, note, performance or macro source
    (1..23 or 25), no chain position, and a voice destination or a grain sub-target of an
    oscillator whose grain engine runs.
*/
bool modRouteAppliesToVoice (const ModRoute& route, bool osc1GrainActive, bool osc2GrainActive) noexcept;

/** The Note DNA locks a note holds on the modulation slots, as plain values. */
struct ModRouteLocks
{
    struct Slot
    {
        bool hasSource = false, hasDestination = false, hasGrainTarget = false, hasDepth = false;
        int32_t source = 0;
        int32_t destination = 0;
        int32_t grainTarget = 0;
        float depth = 0.0f;   // plain -1..1, already read through the depth's range
    };

    std::array<Slot, numModulationSlots> slots {};
};

class ModulationMatrix
{
public:
    bool osc1GrainActive = false;
    bool osc2GrainActive = false;
    std::array<ModRoute, numModulationSlots> routes {};

    /** Evaluates every route into out (cleared first) and returns it. Audio thread, no locks,
        no allocation; reads only the matrix's flags and routes.
    */
    ModDestinationValues& evaluate (ModDestinationValues& out, const ModSourceValues& sources) const noexcept;

    /** Applies a playing note's locks to this (per-voice) copy of the routes. Only slots a voice
        can apply itself are touched; a locked route-depth destination is taken only when the
        slot it aims at is itself voice-side.
    */
    void applyNoteLocks (const ModRouteLocks& locks) noexcept;
};

/*  A per-voice matrix compiled for evaluation every sub-block.

    compile() keeps only what can contribute: the routes that reach a field, with their shaped
    depths, and the route-depth terms. evaluate() then visits those alone and clears only the
    fields they write, instead of clearing about a thousand fields and scanning all 32 routes.
    The values equal ModulationMatrix::evaluate's for the same routes, flags and sources, field
    for field and bit for bit.

    The output handed to evaluate() must be the same object every time: the first evaluation
    after a compile() clears it whole, later ones only the fields written before.
    Audio thread; no allocation.
*/
class CompiledModulationMatrix
{
public:
    /** Takes a copy of what the matrix's routes and grain flags do. */
    void compile (const ModulationMatrix& matrix) noexcept;

    /** Evaluates into out (see above) and returns it. */
    ModDestinationValues& evaluate (ModDestinationValues& out, const ModSourceValues& sources) noexcept;

    /** The source codes the routes read, one bit per code: any other source value is ignored. */
    uint32_t getUsedSources() const noexcept { return usedSources; }

    /** True when a route adds into a field of first..last. */
    bool writesAny (int firstField, int lastField) const noexcept;

    /** How many fields in first..last the last evaluate() left with another value than the
        evaluation before it; after compile() every field counts as changed.
    */
    int countChanged (int firstField, int lastField) const noexcept;

    /** How many fields the last evaluate() changed in all; at least 1 after compile(). */
    int countChanged() const noexcept { return everythingChanged ? ModDestinationValues::size : numChangedFields; }

private:
    /** One route's depth raised by another route: the depth field of `target` accumulates. */
    struct DepthTerm
    {
        int32_t source = 0;
        int32_t target = 0;
        float depth = 0.0f;         // the modulating route's shaped depth
        float targetDepth = 0.0f;   // the target route's own shaped depth
    };

    /** One addition into a field: source value x depth x factor. */
    struct Contribution
    {
        int16_t field = 0;
        int32_t source = 0;
        int32_t depthSlot = -1;   // a slot whose depth the depth terms set, or -1: `depth` holds
        float depth = 0.0f;
        float factor = 1.0f;
    };

    std::array<DepthTerm, numModulationSlots> depthTerms {};
    std::array<Contribution, 2 * numModulationSlots> contributions {};
    std::array<int16_t, 3 * numModulationSlots> writtenFields {};
    std::array<int16_t, 2 * numModulationSlots> eqFields {};
    std::array<float, 3 * numModulationSlots> previousValues {};
    std::array<int16_t, 3 * numModulationSlots> changedFields {};
    int numDepthTerms = 0, numContributions = 0, numWrittenFields = 0, numEqFields = 0, numChangedFields = 0;
    uint32_t usedSources = 0;
    bool clearAll = true, everythingChanged = true;
};
