/*
 * Turns the modulation routes into additive offsets in one flat array of destination fields. A
 * lookup built at static initialisation maps a destination code to its scalar field and factor,
 * its chain array, or neither. ModulationMatrix::evaluate() works in a fixed order: shape the
 * depths, let routes raise other routes' depths, add the contributions, then clamp the EQ fields.
 * CompiledModulationMatrix records those passes as short lists in compile() and replays them in
 * its own evaluate(), so a change to one path has to be made in the other. applyNoteLocks()
 * rewrites the routes, so its effect is only seen by an evaluation or a compile that comes after
 * it.
 */
#include "ModulationMatrix.h"

#include "Parameters/ModulationDepth.h"
#include "Parameters/ModulationTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Codes 191..222 stand for slots 0..31: the code minus 191 indexes the routes directly, so 200
// means slot 9. The span must match the number of slots, because that index gets no further bounds
// check.
constexpr int firstRouteDepthCode = 191;
constexpr int lastRouteDepthCode = 222;
constexpr int numChainPositions = 8;
constexpr int numEqBands = 6;
constexpr int numEqBandParameters = 5;
constexpr int grainTargetsPerOscillator = 9;

bool inRange (int v, int lo, int hi) noexcept { return v >= lo && v <= hi; }

/** Where a destination code lands: a scalar field with its factor, and/or a chain array. */
struct DestinationSlot
{
    // Both indices use -1 for "none". The chain array is an ordinal that still has to be
    // multiplied by the eight chain positions, not a field index.
    int16_t field = -1;
    int16_t chainArray = -1;
    float factor = 1.0f;
};

using DestinationLookup = std::array<DestinationSlot, numModDestinationCodes>;
using D = ModDestinationValues;

// What one unit of route depth moves a destination by, in the destination's own units.
constexpr float plainUnit = 1.0f;
constexpr float fineCentsPerUnit = 100.0f;
constexpr float loopCrossfadeMsPerUnit = 200.0f;
constexpr float phaseSweepHzPerUnit = 8000.0f;
constexpr float envelopeSecondsPerUnit = 2.0f;     // envelope and MSEG times
constexpr float lfoRateHzPerUnit = 20.0f;
constexpr float fmRoutingDepthPerUnit = 4.0f;      // the full FM routing depth range

/** Consecutive destination codes that add into consecutive scalar fields, one row each. */
struct DestinationRun
{
    int firstCode, lastCode;
    int firstField;
    float factor;
};

// A code's field is firstField plus its distance from firstCode: code 23 in the row 21..32 lands
// on field 6 + 2 = 8. If the declared size exceeded the number of rows, the extra zero row would
// visit code 0 and fail the static_assert below. Codes 84..111 are left to the envelope table,
// whose order differs from the field order.
constexpr std::array<DestinationRun, 24> destinationRuns { {
    { 1, 3, D::pitch, plainUnit },                          // Pitch, Osc1 Pitch, Osc2 Pitch
    { 4, 4, D::fineTune, plainUnit },
    { 5, 6, D::oscFine, fineCentsPerUnit },
    { 7, 7, D::fmAmount, plainUnit },
    { 8, 14, D::filter, plainUnit },                        // Cutoff 1 .. Filt Bal
    { 15, 15, D::mix, plainUnit },
    { 16, 17, D::pulseWidth, plainUnit },
    { 18, 20, D::panSubNoise, plainUnit },
    { 21, 32, D::oscLevelAndUnison, plainUnit },
    { 33, 40, D::wavetablePosition, plainUnit },            // WT Pos 1, 2, Forge 1, 2, Warp, DNA Flux
    { 41, 53, D::fixedEffects, plainUnit },
    { 57, 64, D::lfoRates, lfoRateHzPerUnit },
    { 65, 66, D::reverbSizeMix, plainUnit },
    { 67, 72, D::chorusPhaser, plainUnit },
    { 73, 74, D::phaseFilterSweep, phaseSweepHzPerUnit },
    { 75, 79, D::msegTime, envelopeSecondsPerUnit },
    { 80, 83, D::msegRelease, envelopeSecondsPerUnit },
    { 112, 119, D::macros, plainUnit },
    { 120, 123, D::delta, plainUnit },
    { 124, 127, D::fmRouting, fmRoutingDepthPerUnit },
    { 128, 128, D::syncAmount, plainUnit },
    { 129, 133, D::reverbExtra, plainUnit },
    { 183, 186, D::sample, plainUnit },
    { 187, 188, D::sample + 4, loopCrossfadeMsPerUnit },    // the two loop crossfades
} };

/** The sample run resumes after the crossfades. */
constexpr DestinationRun lastSampleRun { 189, 190, D::sample + 6, plainUnit };

// The four envelopes' destination codes: seven per envelope from code 84, ordered delay,
// attack, hold, decay, sustain, release, curve; their fields (D::envelopes, seven per
// envelope) are ordered attack, hold, decay, sustain, release, delay, curve.
constexpr int firstEnvelopeCode = 84;
constexpr int codesPerEnvelope = 7;

struct EnvelopeDestination
{
    int fieldOffset;
    float factor;
};

// Indexed by the code's place within its envelope, since a simple run cannot express the
// reordering. Code 93 is 9 past the first envelope code, so it is place 2 (hold) of envelope 1 and
// lands on field 375 + 7 + 1 = 383.
constexpr std::array<EnvelopeDestination, codesPerEnvelope> envelopeDestinations { {
    { 5, envelopeSecondsPerUnit },    // delay
    { 0, envelopeSecondsPerUnit },    // attack
    { 1, envelopeSecondsPerUnit },    // hold
    { 2, envelopeSecondsPerUnit },    // decay
    { 3, plainUnit },                 // sustain
    { 4, envelopeSecondsPerUnit },    // release
    { 6, plainUnit },                 // curve
} };

/** Every scalar (code, field, factor) in one list: the runs, then the envelopes. */
template <typename Visit>
constexpr void forEachScalarDestination (Visit&& visit)
{
    const auto visitRun = [&visit] (const DestinationRun& run)
    {
        for (int code = run.firstCode; code <= run.lastCode; ++code)
            visit (code, run.firstField + code - run.firstCode, run.factor);
    };

    for (const auto& run : destinationRuns)
        visitRun (run);

    visitRun (lastSampleRun);

    for (int envelope = 0; envelope < D::numEnvelopes; ++envelope)
        for (int k = 0; k < codesPerEnvelope; ++k)
            visit (firstEnvelopeCode + envelope * codesPerEnvelope + k,
                   D::envelopes + envelope * D::fieldsPerEnvelope + envelopeDestinations[(size_t) k].fieldOffset,
                   envelopeDestinations[(size_t) k].factor);
}

/** The chain destinations ("Mx" entries). */
constexpr bool isChainCode (int code)
{
    // The two ranges hold 49 and 24 codes, which together make the 73 of numChainCodes. The gap
    // between them belongs to the sample fields and the route-depth codes.
    return (code >= 134 && code <= 182) || (code >= 223 && code <= 246);
}

/** No code lands twice, no two codes share a field, every field lies below the chain arrays,
    and no scalar code is a chain or route-depth code.
*/
constexpr bool scalarDestinationsAreDisjoint()
{
    // One flag per code and per field, set at the first visit so that a second visit is detected.
    // All of it runs at compile time, so an overlapping table row stops the build instead of
    // mixing two destinations at run time.
    std::array<bool, numModDestinationCodes> codeSeen {};
    std::array<bool, D::chain> fieldSeen {};
    bool ok = true;

    forEachScalarDestination ([&] (int code, int field, float)
    {
        const bool codeFits = code > 0 && code < numModDestinationCodes && ! isChainCode (code)
                              && ! (code >= firstRouteDepthCode && code <= lastRouteDepthCode);
        const bool fieldFits = field >= 0 && field < D::chain;

        // The fit tests come first so that the short-circuit keeps an out-of-range code or field
        // from indexing the arrays.
        if (! codeFits || ! fieldFits || codeSeen[(size_t) code] || fieldSeen[(size_t) field])
        {
            // The return leaves only the lambda for this pair. The visit goes on, and ok stays
            // false because nothing sets it back.
            ok = false;
            return;
        }

        codeSeen[(size_t) code] = true;
        fieldSeen[(size_t) field] = true;
    });

    return ok;
}

static_assert (scalarDestinationsAreDisjoint());

DestinationLookup makeDestinationLookup()
{
    DestinationLookup lookup {};

    forEachScalarDestination ([&lookup] (int code, int field, float factor)
    {
        lookup[(size_t) code].field = (int16_t) field;
        lookup[(size_t) code].factor = factor;
    });

    // Chain arrays stand in the order of the chain destinations in the destination table.
    int16_t chainArray = 0;
    // Ordinals are handed out in table order, not code order, so moving a table entry moves its
    // eight fields. Code that needs such a field should get it from chainFieldIndex(), which reads
    // this same lookup.
    for (const auto& entry : ModDestinationTable)
        if (isRorizorozModDestination (entry.id))
            lookup[(size_t) entry.id].chainArray = chainArray++;

    // A larger count would write past the result: array number 73 would begin at field 428 + 73 *
    // 8 = 1012, which is already the size of the values.
    jassert (chainArray == D::numChainCodes);
    return lookup;
}

// Built during static initialisation (the destination table is constant-initialised), so the
// audio thread only ever reads it.
const DestinationLookup destinationLookup = makeDestinationLookup();

// Both oscillators share these nine factors. Sub-target 12 is the third of the second oscillator:
// (12 - 1) % 9 = 2, so its factor is 495.
constexpr std::array<float, grainTargetsPerOscillator> grainFactors { 1.0f, 4.0f, 495.0f, 119.75f, 1.0f,
                                                                      24.0f, 1.0f, 1.0f, 1.0f };

// The grain test is made before the EQ and destination tests wherever a route is applied, so a
// route with a grain sub-target ignores its other targets.
bool isGrainRoute (const ModRoute& r) noexcept { return inRange (r.grainTarget, 1, 18); }

// All conditions must hold together. A route that fails one of them is treated as an ordinary
// destination route and then depends on its destination code alone.
bool isEqRouteValid (const ModRoute& r) noexcept
{
    return inRange (r.eqParameter, 1, 30) && r.eqBound && inRange (r.lane, 0, numChainPositions - 1)
           && r.eqInstanceSerial != 0 && r.eqEpoch != 0;
}

bool isActive (const ModRoute& r) noexcept
{
    return r.source != 0 && (isGrainRoute (r) || isEqRouteValid (r) || r.destination != 0);
}

bool isDestinationRoute (const ModRoute& r) noexcept { return ! isGrainRoute (r) && ! isEqRouteValid (r); }

bool isRouteDepthCode (int code) noexcept { return inRange (code, firstRouteDepthCode, lastRouteDepthCode); }

// Codes outside 0..31 give an empty mask, because shifting a 32-bit value by a negative count or
// by 32 and more is undefined.
uint32_t sourceBit (int source) noexcept { return inRange (source, 0, 31) ? 1u << source : 0u; }

// Code 24, the delta source, is the one left out between 1 and 25.
bool isVoiceSource (int source) noexcept { return inRange (source, 1, 23) || source == 25; }

/** The slot whose depth route i raises, or -1: a route-depth route never aims at its own
    slot, nor at a slot without a route of its own or that itself aims at a depth.
*/
int depthTermTarget (const std::array<ModRoute, numModulationSlots>& routes, int i) noexcept
{
    const auto& r = routes[(size_t) i];

    if (r.source == 0 || ! isDestinationRoute (r) || ! isRouteDepthCode (r.destination))
        return -1;

    const int t = r.destination - firstRouteDepthCode;
    if (t == i)
        return -1;

    const auto& target = routes[(size_t) t];
    // Refusing a target that itself aims at a depth keeps modulation one level deep. A modulating
    // route's own depth is therefore never modulated, and the depth terms can be worked out in one
    // pass without sorting the slots.
    const bool qualifies = target.source != 0
                           && (isGrainRoute (target) || isEqRouteValid (target)
                               || (target.destination != 0 && ! isRouteDepthCode (target.destination)));
    return qualifies ? t : -1;
}

void applyGrainModulation (int subTarget, float value, ModDestinationValues& out, bool osc1, bool osc2) noexcept
{
    const bool firstOscillator = subTarget <= grainTargetsPerOscillator;
    if (! (firstOscillator ? osc1 : osc2))
        return;

    const auto factor = grainFactors[(size_t) ((subTarget - 1) % grainTargetsPerOscillator)];
    // Sub-targets count from 1, hence the -1: sub-target 12 goes to field 36 - 1 + 12 = 47.
    out[ModDestinationValues::grain - 1 + subTarget] += value * factor;
}
} // namespace

//==============================================================================
int ModDestinationValues::chainFieldIndex (int code, int chainPosition) noexcept
{
    if (! inRange (code, 0, numModDestinationCodes - 1) || ! inRange (chainPosition, 0, numChainPositions - 1))
        return -1;

    const auto array = destinationLookup[(size_t) code].chainArray;
    // Array 2 at position 3 gives field 428 + 2 * 8 + 3 = 447.
    return array < 0 ? -1 : chain + array * numChainPositions + chainPosition;
}

int ModDestinationValues::scalarFieldIndex (int code) noexcept
{
    return inRange (code, 0, numModDestinationCodes - 1) ? destinationLookup[(size_t) code].field : -1;
}

int ModDestinationValues::orvaneEqFieldIndex (int lane, int eqParameter) noexcept
{
    if (! inRange (lane, 0, numChainPositions - 1) || ! inRange (eqParameter, 1, 30))
        return -1;

    // Parameters count from 1 and run through all five of a band before the next band starts. For
    // lane 2 and parameter 14, band is 13 / 5 = 2 and parameter is 13 % 5 = 3, so the field is 86
    // + (2 * 6 + 2) * 5 + 3 = 159.
    const int band = (eqParameter - 1) / numEqBandParameters;
    const int parameter = (eqParameter - 1) % numEqBandParameters;
    return orvaneEq + (lane * numEqBands + band) * numEqBandParameters + parameter;
}

void clearModDestinationValues (ModDestinationValues& out) noexcept
{
    out.values.fill (0.0f);
}

float getModulationSourceValue (int code, const ModSourceValues& s) noexcept
{
    if (inRange (code, 1, 4))
        return s.lfo[(size_t) (code - 1)];
    // The LFO codes are split in two groups around the envelopes, so codes 9..12 continue at index
    // 4: code 10 reads lfo[5].
    if (inRange (code, 9, 12))
        return s.lfo[(size_t) (code - 5)];
    if (inRange (code, 16, 23))
        return s.macros[(size_t) (code - 16)];

    switch (code)
    {
        case 5:  return s.ampEnvelope;
        case 6:  return s.filterEnvelope;
        case 7:  return s.modEnvelope1;
        case 8:  return s.modEnvelope2;
        case 13: return s.velocity;
        case 14: return s.note;
        case 15: return s.arpPosition;
        case 24: return s.delta;
        case 25: return s.modWheel;
        default: return 0.0f;
    }
}

// A route with a chain position is refused whatever its destination. A grain sub-target outside
// 0..18 matches neither range and is refused as well.
bool modRouteAppliesToVoice (const ModRoute& route, bool osc1GrainActive, bool osc2GrainActive) noexcept
{
    if (! isVoiceSource (route.source) || route.lane >= 0)
        return false;

    if (route.grainTarget == 0)
        return isVoiceModDestination (route.destination);

    return (inRange (route.grainTarget, 1, 9) && osc1GrainActive)
           || (inRange (route.grainTarget, 10, 18) && osc2GrainActive);
}

//==============================================================================
ModDestinationValues& ModulationMatrix::evaluate (ModDestinationValues& out, const ModSourceValues& sources) const noexcept
{
    clearModDestinationValues (out);

    std::array<float, numModulationSlots> effectiveDepth {};

    for (int i = 0; i < numModulationSlots; ++i)
        effectiveDepth[(size_t) i] = isActive (routes[(size_t) i]) ? shapeModulationDepth (routes[(size_t) i].depth) : 0.0f;

    // This pass has to finish before any contribution is added, since a late slot may raise the
    // depth of an early one.
    for (int i = 0; i < numModulationSlots; ++i)
    {
        const auto& r = routes[(size_t) i];
        const int t = depthTermTarget (routes, i);

        if (t < 0)
            continue;

        const auto& target = routes[(size_t) t];
        // The output field doubles as the running sum, so several routes aiming at one slot add
        // up. The sum is stored unclamped and only the resulting depth is limited: with a target
        // depth of 0.5 and terms of 0.3 and 0.4, the sum ends at 0.7 and the depth is clamped from
        // 1.2 to 1 before shaping. Recomputing it at each term leaves the last result standing.
        const float acc = out[ModDestinationValues::routeDepth + t]
                          + shapeModulationDepth (r.depth) * getModulationSourceValue (r.source, sources);
        out[ModDestinationValues::routeDepth + t] = acc;
        effectiveDepth[(size_t) t] = shapeModulationDepth (std::clamp (shapeModulationDepth (target.depth) + acc, -1.0f, 1.0f));
    }

    for (int i = 0; i < numModulationSlots; ++i)
    {
        const auto& r = routes[(size_t) i];
        const float depth = effectiveDepth[(size_t) i];

        // The test uses the effective depth, so a route resting at 0 still contributes once
        // another route has raised it.
        if (! isActive (r) || (depth > -0.000001f && depth < 0.000001f))
            continue;

        const float v = getModulationSourceValue (r.source, sources) * depth;

        if (isGrainRoute (r))
        {
            applyGrainModulation (r.grainTarget, v, out, osc1GrainActive, osc2GrainActive);
        }
        else if (isEqRouteValid (r))
        {
            out[ModDestinationValues::orvaneEqFieldIndex (r.lane, r.eqParameter)] += v;
        }
        else if (inRange (r.destination, 0, numModDestinationCodes - 1))
        {
            // Route-depth codes have neither a field nor a chain array here, so such a route adds
            // nothing in this pass; its effect is already in the depths.
            const auto& slot = destinationLookup[(size_t) r.destination];

            if (slot.field >= 0)
                out[slot.field] += v * slot.factor;

            // A chain destination needs a valid position to write anything, and it takes the value
            // without the slot's factor.
            if (slot.chainArray >= 0 && inRange (r.lane, 0, numChainPositions - 1))
                out[ModDestinationValues::chain + slot.chainArray * numChainPositions + r.lane] += v;
        }
    }

    // Clamping waits until every route has been added, so the order of the slots does not matter
    // much to the result: 0.8 + 0.6 - 0.7 gives 0.7, while clamping after each addition would give
    // 0.3.
    auto* eq = out.values.data() + ModDestinationValues::orvaneEq;
    for (int k = 0; k < ModDestinationValues::numOrvaneEqFields; ++k)
        eq[k] = std::clamp (eq[k], -1.0f, 1.0f);

    return out;
}

//==============================================================================
void ModulationMatrix::applyNoteLocks (const ModRouteLocks& locks) noexcept
{
    const auto isVoiceTarget = [] (const ModRoute& r)
    { return isVoiceSource (r.source) && (isGrainRoute (r) || isVoiceModDestination (r.destination)); };

    // Eligibility is settled for all slots from the routes as they were before any lock, so a lock
    // on one slot cannot decide whether a later slot may be locked.
    std::array<bool, numModulationSlots> eligible {};
    for (int k = 0; k < numModulationSlots; ++k)
    {
        const auto& r = routes[(size_t) k];
        bool ok = false;

        if (r.lane < 0)
        {
            if (isGrainRoute (r))
                ok = true;
            else if (r.grainTarget == 0 && (r.destination == 0 || isVoiceModDestination (r.destination)))
                ok = true;
            else if (isRouteDepthCode (r.destination))
            {
                // A route aimed at a depth counts as voice-side only through its target, which
                // must be another slot, have no chain position and be something a voice can apply.
                const int t = r.destination - firstRouteDepthCode;
                const auto& target = routes[(size_t) t];
                ok = t != k && target.lane < 0 && isVoiceTarget (target);
            }
        }

        eligible[(size_t) k] = ok;
    }

    // Route-depth destinations are held back here because the slot they aim at may still be
    // changed by its own lock. 0 means nothing is pending.
    std::array<int32_t, numModulationSlots> pendingRouteDepth {};

    for (int k = 0; k < numModulationSlots; ++k)
    {
        if (! eligible[(size_t) k])
            continue;

        auto& r = routes[(size_t) k];
        const auto& lock = locks.slots[(size_t) k];

        // Source 0 is accepted and switches the route off for this note, whereas 24 is ignored and
        // leaves the route's source as it was.
        if (lock.hasSource && inRange (lock.source, 0, 25) && lock.source != 24)
            r.source = lock.source;

        if (lock.hasDestination)
        {
            if (lock.destination == 0 || isVoiceModDestination (lock.destination))
            {
                // The grain sub-target has to be cleared along with this, or it would take
                // precedence and the locked destination would have no effect.
                r.destination = lock.destination;
                r.grainTarget = 0;
                r.lane = -1;
            }
            else if (isRouteDepthCode (lock.destination))
            {
                pendingRouteDepth[(size_t) k] = lock.destination;
            }
        }

        // Handled after the destination lock, so a nonzero grain sub-target wins when a slot locks
        // both, and it also drops a pending route-depth destination. A locked 0 only removes the
        // grain sub-target and keeps the destination.
        if (lock.hasGrainTarget && inRange (lock.grainTarget, 0, 18))
        {
            r.grainTarget = lock.grainTarget;
            if (lock.grainTarget != 0)
            {
                r.destination = 0;
                r.lane = -1;
                pendingRouteDepth[(size_t) k] = 0;
            }
        }
    }

    for (int k = 0; k < numModulationSlots; ++k)
    {
        const int32_t code = pendingRouteDepth[(size_t) k];
        if (code == 0)
            continue;

        const int t = code - firstRouteDepthCode;
        // A target with a pending route-depth lock of its own is refused, which prevents chains
        // and loops. If slot 2 asks for slot 5 while slot 5 asks for slot 2, both keep the
        // destination they had. Pending entries are not erased here, so the outcome does not
        // depend on slot order.
        if (t != k && pendingRouteDepth[(size_t) t] == 0 && isVoiceTarget (routes[(size_t) t]))
            routes[(size_t) k].destination = code;
    }

    // Depth locks come last because whether a slot takes one depends on its final source and
    // target.
    for (int k = 0; k < numModulationSlots; ++k)
    {
        auto& r = routes[(size_t) k];
        const auto& lock = locks.slots[(size_t) k];

        if (! lock.hasDepth || ! inRange (r.source, 1, 25) || r.source == 24)
            continue;

        bool takesDepth = false;
        if (isGrainRoute (r))
            takesDepth = r.grainTarget <= grainTargetsPerOscillator ? osc1GrainActive : osc2GrainActive;
        else if (isVoiceModDestination (r.destination))
            takesDepth = true;
        else if (isRouteDepthCode (r.destination))
        {
            const auto& target = routes[(size_t) (r.destination - firstRouteDepthCode)];
            // The first test also rules out a slot aiming at itself, since its destination is then
            // a route-depth code.
            takesDepth = ! isRouteDepthCode (target.destination)
                         && modRouteAppliesToVoice (target, osc1GrainActive, osc2GrainActive);
        }

        if (takesDepth)
            r.depth = lock.depth;
    }
}

//==============================================================================
void CompiledModulationMatrix::compile (const ModulationMatrix& matrix) noexcept
{
    const auto& routes = matrix.routes;
    numDepthTerms = numContributions = numWrittenFields = numEqFields = 0;
    usedSources = 0;
    // The list of fields written by the previous compilation is about to be overwritten, so the
    // next evaluation can no longer clear them one by one and has to clear everything.
    clearAll = true;

    // The same passes as ModulationMatrix::evaluate, keeping what they would do instead of
    // doing it: first the route-depth terms, then every route's contributions in slot order.
    std::array<bool, numModulationSlots> depthModulated {};

    for (int i = 0; i < numModulationSlots; ++i)
    {
        const auto& r = routes[(size_t) i];
        const int t = depthTermTarget (routes, i);

        if (t < 0)
            continue;

        const auto& target = routes[(size_t) t];
        // Terms are stored in slot order and replayed in that order. Floating-point sums depend on
        // the order of additions, so rearranging them could break the exact match with the plain
        // matrix.
        depthTerms[(size_t) numDepthTerms++] = { r.source, t, shapeModulationDepth (r.depth), shapeModulationDepth (target.depth) };
        usedSources |= sourceBit (r.source);
        depthModulated[(size_t) t] = true;
        writtenFields[(size_t) numWrittenFields++] = (int16_t) (ModDestinationValues::routeDepth + t);
    }

    for (int i = 0; i < numModulationSlots; ++i)
    {
        const auto& r = routes[(size_t) i];

        if (! isActive (r))
            continue;

        const bool modulatedDepth = depthModulated[(size_t) i];
        const float depth = shapeModulationDepth (r.depth);

        // Only a depth nothing modulates can be dropped for good. A modulated one may be 0 now and
        // audible with other source values, so it is kept and tested at each evaluation.
        if (! modulatedDepth && depth > -0.000001f && depth < 0.000001f)
            continue;

        // A route calls this at most twice, for a scalar field and a chain field, and adds at most
        // one depth term before. That bounds the contributions at two per slot and the written
        // fields at three, the sizes of the arrays, so no capacity check is made.
        auto add = [&] (int field, float factor) noexcept
        {
            contributions[(size_t) numContributions++] = { (int16_t) field, r.source, modulatedDepth ? i : -1, depth, factor };
            usedSources |= sourceBit (r.source);
            writtenFields[(size_t) numWrittenFields++] = (int16_t) field;
        };

        if (isGrainRoute (r))
        {
            const bool firstOscillator = r.grainTarget <= grainTargetsPerOscillator;

            // The grain flags are read only here, so a change to them takes effect at the next
            // compile().
            if (firstOscillator ? matrix.osc1GrainActive : matrix.osc2GrainActive)
                add (ModDestinationValues::grain - 1 + r.grainTarget, grainFactors[(size_t) ((r.grainTarget - 1) % grainTargetsPerOscillator)]);
        }
        else if (isEqRouteValid (r))
        {
            const int field = ModDestinationValues::orvaneEqFieldIndex (r.lane, r.eqParameter);
            add (field, 1.0f);
            eqFields[(size_t) numEqFields++] = (int16_t) field;
        }
        else if (inRange (r.destination, 0, numModDestinationCodes - 1))
        {
            const auto& slot = destinationLookup[(size_t) r.destination];

            if (slot.field >= 0)
                add (slot.field, slot.factor);

            if (slot.chainArray >= 0 && inRange (r.lane, 0, numChainPositions - 1))
                add (ModDestinationValues::chain + slot.chainArray * numChainPositions + r.lane, 1.0f);
        }
    }
}

ModDestinationValues& CompiledModulationMatrix::evaluate (ModDestinationValues& out, const ModSourceValues& sources) noexcept
{
    // Taken before clearAll is reset, so it stays true for the whole interval up to the next
    // evaluation and countChanged() can report it.
    everythingChanged = clearAll;

    if (clearAll)
    {
        clearModDestinationValues (out);
        clearAll = false;
    }
    else
    {
        // Fields outside the list still hold the 0 of the full clear, as long as no one else
        // writes to the output. The old value is saved before it is zeroed because it is needed
        // for the comparison at the end.
        for (int k = 0; k < numWrittenFields; ++k)
        {
            auto& value = out[writtenFields[(size_t) k]];
            previousValues[(size_t) k] = value;
            value = 0.0f;
        }
    }

    // Only slots a depth term aims at are read from here, after that term wrote them.
    std::array<float, numModulationSlots> modulatedDepth {};

    for (int k = 0; k < numDepthTerms; ++k)
    {
        // The arithmetic mirrors the plain matrix step by step, including the shaping of an
        // already shaped depth plus its sum. Simplifying it here alone would let the two results
        // drift apart.
        const auto& term = depthTerms[(size_t) k];
        const int field = ModDestinationValues::routeDepth + term.target;
        const float acc = out[field] + term.depth * getModulationSourceValue (term.source, sources);
        out[field] = acc;
        modulatedDepth[(size_t) term.target] = shapeModulationDepth (std::clamp (term.targetDepth + acc, -1.0f, 1.0f));
    }

    for (int k = 0; k < numContributions; ++k)
    {
        const auto& c = contributions[(size_t) k];
        const float depth = c.depthSlot >= 0 ? modulatedDepth[(size_t) c.depthSlot] : c.depth;

        if (depth > -0.000001f && depth < 0.000001f)
            continue;

        // A factor of 1 leaves the product exactly as the plain sum has it.
        out[c.field] += getModulationSourceValue (c.source, sources) * depth * c.factor;
    }

    // A field listed twice is simply clamped twice, which changes nothing after the first time.
    for (int k = 0; k < numEqFields; ++k)
        out[eqFields[(size_t) k]] = std::clamp (out[eqFields[(size_t) k]], -1.0f, 1.0f);

    // A field written more than once counts at its first entry, which kept its value from
    // before the clearing.
    numChangedFields = 0;

    if (! everythingChanged)
    {
        for (int k = 0; k < numWrittenFields; ++k)
        {
            const auto field = writtenFields[(size_t) k];
            bool repeated = false;

            // With written fields 2, 7, 2 the first entry saved the old value of field 2 and the
            // third saved the 0 left by the clearing, so the third must be skipped or it would
            // report a false change.
            for (int j = 0; j < k && ! repeated; ++j)
                repeated = writtenFields[(size_t) j] == field;

            // Compares bits rather than values: 0 and -0 count as different, and a NaN with the
            // same bits counts as unchanged.
            if (! repeated && std::memcmp (&previousValues[(size_t) k], &out.values[(size_t) field], sizeof (float)) != 0)
                changedFields[(size_t) numChangedFields++] = field;
        }
    }

    return out;
}

// Answers from the compiled list, not from the values, so it is true even while the contributions
// happen to add up to 0.
bool CompiledModulationMatrix::writesAny (int firstField, int lastField) const noexcept
{
    for (int k = 0; k < numWrittenFields; ++k)
        if (inRange (writtenFields[(size_t) k], firstField, lastField))
            return true;

    return false;
}

int CompiledModulationMatrix::countChanged (int firstField, int lastField) const noexcept
{
    // Both ends are included, so 36..53 counts as 18 fields. The flag is set by the first
    // evaluate() after a compile(), and the list of changed fields is left empty in that case.
    if (everythingChanged)
        return lastField - firstField + 1;

    int count = 0;

    for (int k = 0; k < numChangedFields; ++k)
        count += inRange (changedFields[(size_t) k], firstField, lastField) ? 1 : 0;

    return count;
}
