#pragma once

#include <array>
#include <cstddef>

struct ModDestinationValues;

/*  The block's modulation of the FX modules.

    The modulation matrix gives each modulatable FX parameter a fixed destination (for example
    "DistDrive", the same for every module of the type) and a positional one ("Mx Dist Drive",
    one value per lane). After the matrix has run, the processor adds the two into one offset
    per parameter and lane; a module reads its offsets at its own lane. Offsets are bipolar
    depths for applyModulationDepth (a sum of routes may leave -1..1; the depth rule clamps it).
    Plain data: filled and read on the audio thread.
*/

/** The modulatable FX parameters, in the order of their positional destinations. */
enum class FxModTarget : int
{
    distDrive, distMix, distTone,
    eqLow, eqMidFreq, eqMidGain, eqMidQ, eqHigh,
    delayTime, delayFeedback, delayMix, delayTone, delayModRate, delayModDepth, delayRhythm, delaySpread, delayCharacter,
    reverbSize, reverbMix, reverbTone, reverbPreDelay, reverbWidth, reverbLowDecay, reverbCharacter,
    chorusRate, chorusDepth, chorusFeedback, chorusCentreDelay, chorusMix,
    phaserRate, phaserDepth, phaserFeedback, phaserCentreFreq, phaserMix,
    parallaxWidth, parallaxDepth, parallaxBloom, parallaxCenterLock, parallaxSkew, parallaxPrecedence, parallaxAir,
    parallaxAnchor, parallaxMix,
    fractureRate, fractureSwing, fractureSlice, fractureGate, fractureChance, fractureJitter, fractureReverse,
    fractureSpread, fractureMix,
    prismFocus, prismSpan, prismWarp, prismDiffuse, prismMemory, prismTilt, prismSplit, prismMix,
    dynDrive, dynThreshold, dynRatio, dynAmount, dynAttack, dynRelease, dynKnee, dynMakeup, dynOutput, dynCeiling,
    dynMix, dynUpDownBalance, dynScHpf,
    count
};

static constexpr int numFxModTargets = (int) FxModTarget::count;

/** The two modulation destinations of one FX parameter, by their names in the destination list. */
struct FxModTargetDestinations
{
    FxModTarget target;
    const char* fixedDestination;   // nullptr when the parameter has none
    const char* laneDestination;
};

/** One row per FxModTarget, in enum order. */
extern const std::array<FxModTargetDestinations, numFxModTargets> fxModTargetDestinations;

/** The modulation of one ORVANE EQ band: bipolar amounts (-1..1 is the full travel) for its
    frequency, Q, gain, dynamic threshold and dynamic amount.
*/
struct OeqBandModulation
{
    float frequency = 0.0f;
    float q = 0.0f;
    float gain = 0.0f;
    float dynamicThreshold = 0.0f;
    float dynamicAmount = 0.0f;
};

struct ModulatedFxBlock
{
    static constexpr int numLanes = 8;
    static constexpr int numEqBands = 6;

    /** [target][lane]: the fixed destination's value plus the positional one at that lane. */
    std::array<std::array<float, numLanes>, numFxModTargets> offsets {};

    /** [lane][band]: the ORVANE EQ routes' sums for the EQ on that lane. */
    std::array<std::array<OeqBandModulation, numEqBands>, numLanes> eqBands {};

    /** The offset of a parameter at a lane; a lane outside 0..7 reads lane 0. */
    float get (FxModTarget target, int lane) const noexcept
    {
        const auto safeLane = lane >= 0 && lane < numLanes ? lane : 0;
        return offsets[(std::size_t) target][(std::size_t) safeLane];
    }

    void clear() noexcept
    {
        for (auto& perLane : offsets)
            perLane.fill (0.0f);

        for (auto& bands : eqBands)
            bands.fill (OeqBandModulation {});
    }
};

/** Gathers a ModulatedFxBlock from the modulation matrix's block-rate result. The places of the
    destinations in that result are found once, at construction (message thread); read runs on
    the audio thread and allocates nothing.
*/
class ModulatedFxBlockReader
{
public:
    ModulatedFxBlockReader();

    void read (const ModDestinationValues& modulation, ModulatedFxBlock& block) const noexcept;

private:
    struct Places
    {
        int fixedField = -1;                                        // -1: no fixed destination
        std::array<int, ModulatedFxBlock::numLanes> laneFields {};  // -1: unknown destination
    };

    std::array<Places, numFxModTargets> places;
};
