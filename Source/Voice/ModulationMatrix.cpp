#include "ModulationMatrix.h"

#include "Parameters/ModulationDepth.h"
#include "Parameters/ModulationTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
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
    int16_t field = -1;
    int16_t chainArray = -1;
    float factor = 1.0f;
};

using DestinationLookup = std::array<DestinationSlot, numModDestinationCodes>;

DestinationLookup makeDestinationLookup()
{
    using D = ModDestinationValues;
    DestinationLookup lookup {};

    auto put = [&lookup] (int code, int field, float factor = 1.0f)
    {
        lookup[(size_t) code].field = (int16_t) field;
        lookup[(size_t) code].factor = factor;
    };
    auto putRun = [&put] (int firstCode, int lastCode, int firstField, float factor = 1.0f)
    {
        for (int code = firstCode; code <= lastCode; ++code)
            put (code, firstField + code - firstCode, factor);
    };

    put (4, D::fineTune);
    putRun (1, 3, D::pitch);
    putRun (5, 6, D::oscFine, 100.0f);
    putRun (21, 32, D::oscLevelAndUnison);
    putRun (16, 17, D::pulseWidth);
    putRun (33, 40, D::wavetablePosition);
    putRun (183, 190, D::sample);
    put (187, D::sample + 4, 200.0f);   // loop crossfades, in ms
    put (188, D::sample + 5, 200.0f);
    putRun (8, 14, D::filter);
    put (15, D::mix);
    put (7, D::fmAmount);
    putRun (18, 20, D::panSubNoise);
    putRun (41, 53, D::fixedEffects);
    putRun (65, 66, D::reverbSizeMix);
    putRun (129, 133, D::reverbExtra);
    putRun (67, 72, D::chorusPhaser);
    putRun (73, 74, D::phaseFilterSweep, 8000.0f);
    putRun (75, 79, D::msegTime, 2.0f);
    putRun (80, 83, D::msegRelease, 2.0f);

    // Each envelope's codes run delay, attack, hold, decay, sustain, release, curve; its fields
    // run attack, hold, decay, sustain, release, delay, curve. Times scale by 2, levels by 1.
    for (int env = 0; env < 4; ++env)
    {
        const int delayCode = 84 + env * 7;
        const int base = D::envelopes + env * 7;
        put (delayCode + 1, base + 0, 2.0f);
        put (delayCode + 2, base + 1, 2.0f);
        put (delayCode + 3, base + 2, 2.0f);
        put (delayCode + 4, base + 3, 1.0f);
        put (delayCode + 5, base + 4, 2.0f);
        put (delayCode + 0, base + 5, 2.0f);
        put (delayCode + 6, base + 6, 1.0f);
    }

    putRun (112, 119, D::macros);
    putRun (57, 64, D::lfoRates, 20.0f);
    putRun (120, 123, D::delta);
    putRun (124, 127, D::fmRouting, 4.0f);
    put (128, D::syncAmount);

    // Chain arrays stand in the order of the chain destinations in the destination table.
    int16_t chainArray = 0;
    for (const auto& entry : ModDestinationTable)
        if (isRorizorozModDestination (entry.id))
            lookup[(size_t) entry.id].chainArray = chainArray++;

    jassert (chainArray == D::numChainCodes);
    return lookup;
}

// Built during static initialisation (the destination table is constant-initialised), so the
// audio thread only ever reads it.
const DestinationLookup destinationLookup = makeDestinationLookup();

constexpr std::array<float, grainTargetsPerOscillator> grainFactors { 1.0f, 4.0f, 495.0f, 119.75f, 1.0f,
                                                                      24.0f, 1.0f, 1.0f, 1.0f };

bool isGrainRoute (const ModRoute& r) noexcept { return inRange (r.grainTarget, 1, 18); }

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

uint32_t sourceBit (int source) noexcept { return inRange (source, 0, 31) ? 1u << source : 0u; }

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
    out[ModDestinationValues::grain - 1 + subTarget] += value * factor;
}
} // namespace

//==============================================================================
int ModDestinationValues::chainFieldIndex (int code, int chainPosition) noexcept
{
    if (! inRange (code, 0, numModDestinationCodes - 1) || ! inRange (chainPosition, 0, numChainPositions - 1))
        return -1;

    const auto array = destinationLookup[(size_t) code].chainArray;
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

    for (int i = 0; i < numModulationSlots; ++i)
    {
        const auto& r = routes[(size_t) i];
        const int t = depthTermTarget (routes, i);

        if (t < 0)
            continue;

        const auto& target = routes[(size_t) t];
        const float acc = out[ModDestinationValues::routeDepth + t]
                          + shapeModulationDepth (r.depth) * getModulationSourceValue (r.source, sources);
        out[ModDestinationValues::routeDepth + t] = acc;
        effectiveDepth[(size_t) t] = shapeModulationDepth (std::clamp (shapeModulationDepth (target.depth) + acc, -1.0f, 1.0f));
    }

    for (int i = 0; i < numModulationSlots; ++i)
    {
        const auto& r = routes[(size_t) i];
        const float depth = effectiveDepth[(size_t) i];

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
            const auto& slot = destinationLookup[(size_t) r.destination];

            if (slot.field >= 0)
                out[slot.field] += v * slot.factor;

            if (slot.chainArray >= 0 && inRange (r.lane, 0, numChainPositions - 1))
                out[ModDestinationValues::chain + slot.chainArray * numChainPositions + r.lane] += v;
        }
    }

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
                const int t = r.destination - firstRouteDepthCode;
                const auto& target = routes[(size_t) t];
                ok = t != k && target.lane < 0 && isVoiceTarget (target);
            }
        }

        eligible[(size_t) k] = ok;
    }

    std::array<int32_t, numModulationSlots> pendingRouteDepth {};

    for (int k = 0; k < numModulationSlots; ++k)
    {
        if (! eligible[(size_t) k])
            continue;

        auto& r = routes[(size_t) k];
        const auto& lock = locks.slots[(size_t) k];

        if (lock.hasSource && inRange (lock.source, 0, 25) && lock.source != 24)
            r.source = lock.source;

        if (lock.hasDestination)
        {
            if (lock.destination == 0 || isVoiceModDestination (lock.destination))
            {
                r.destination = lock.destination;
                r.grainTarget = 0;
                r.lane = -1;
            }
            else if (isRouteDepthCode (lock.destination))
            {
                pendingRouteDepth[(size_t) k] = lock.destination;
            }
        }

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
        if (t != k && pendingRouteDepth[(size_t) t] == 0 && isVoiceTarget (routes[(size_t) t]))
            routes[(size_t) k].destination = code;
    }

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

        if (! modulatedDepth && depth > -0.000001f && depth < 0.000001f)
            continue;

        auto add = [&] (int field, float factor) noexcept
        {
            contributions[(size_t) numContributions++] = { (int16_t) field, r.source, modulatedDepth ? i : -1, depth, factor };
            usedSources |= sourceBit (r.source);
            writtenFields[(size_t) numWrittenFields++] = (int16_t) field;
        };

        if (isGrainRoute (r))
        {
            const bool firstOscillator = r.grainTarget <= grainTargetsPerOscillator;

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
    everythingChanged = clearAll;

    if (clearAll)
    {
        clearModDestinationValues (out);
        clearAll = false;
    }
    else
    {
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

            for (int j = 0; j < k && ! repeated; ++j)
                repeated = writtenFields[(size_t) j] == field;

            if (! repeated && std::memcmp (&previousValues[(size_t) k], &out.values[(size_t) field], sizeof (float)) != 0)
                changedFields[(size_t) numChangedFields++] = field;
        }
    }

    return out;
}

int CompiledModulationMatrix::countChanged (int firstField, int lastField) const noexcept
{
    if (everythingChanged)
        return lastField - firstField + 1;

    int count = 0;

    for (int k = 0; k < numChangedFields; ++k)
        count += inRange (changedFields[(size_t) k], firstField, lastField) ? 1 : 0;

    return count;
}
