/*
 * Turns the modulation matrix's flat result into offsets that an FX module can look up by
 * parameter and lane. The reader's constructor resolves the destination names of the table into
 * field indices once, by string comparison; read then only indexes and adds, which suits the audio
 * thread. A fixed destination that is null or unknown gets index -1 and contributes 0.
 */
#include "ModulatedFxBlock.h"

#include "Parameters/ModulationTables.h"
#include "Voice/ModulationMatrix.h"

#include <cstring>

using T = FxModTarget;

// Each target appears once, and from parallax on no row has a fixed destination. If a row were
// left out, the array would end in a zeroed row, whose target is distDrive (value 0) with null
// names, and the constructor would overwrite distDrive's places with it.
const std::array<FxModTargetDestinations, numFxModTargets> fxModTargetDestinations { {
    { T::distDrive, "DistDrive", "Mx Dist Drive" },
    { T::distMix, "DistMix", "Mx Dist Mix" },
    { T::distTone, "DistTone", "Mx Dist Tone" },

    { T::eqLow, "EQLow", "Mx EQ Low" },
    { T::eqMidFreq, "EQMidF", "Mx EQ Mid Freq" },
    { T::eqMidGain, "EQMidG", "Mx EQ Mid Gain" },
    { T::eqMidQ, nullptr, "Mx EQ Mid Q" },
    { T::eqHigh, "EQHigh", "Mx EQ High" },

    { T::delayTime, "DelayTime", "Mx Delay Time" },
    { T::delayFeedback, "DelayFdbk", "Mx Delay Fdbk" },
    { T::delayMix, "DelayMix", "Mx Delay Mix" },
    { T::delayTone, "DelayTone", "Mx Delay Tone" },
    { T::delayModRate, "DelayModRate", "Mx Delay ModRate" },
    { T::delayModDepth, "DelayModDepth", "Mx Delay ModDepth" },
    { T::delayRhythm, nullptr, "Mx Delay Rhythm" },
    { T::delaySpread, nullptr, "Mx Delay Spread" },
    { T::delayCharacter, nullptr, "Mx Delay Character" },

    { T::reverbSize, "ReverbSize", "Mx Reverb Size" },
    { T::reverbMix, "ReverbMix", "Mx Reverb Mix" },
    { T::reverbTone, "ReverbTone", "Mx Reverb Tone" },
    { T::reverbPreDelay, "ReverbPreDelay", "Mx Reverb Pre" },
    { T::reverbWidth, "ReverbWidth", "Mx Reverb Width" },
    { T::reverbLowDecay, "ReverbLowDecay", "Mx Reverb LowDecay" },
    { T::reverbCharacter, "ReverbCharacter", "Mx Reverb Char" },

    { T::chorusRate, "ChorusRate", "Mx Chorus Rate" },
    { T::chorusDepth, "ChorusDepth", "Mx Chorus Depth" },
    { T::chorusFeedback, nullptr, "Mx Chorus Fdbk" },
    { T::chorusCentreDelay, nullptr, "Mx Chorus Delay" },
    { T::chorusMix, "ChorusMix", "Mx Chorus Mix" },

    { T::phaserRate, "PhaserRate", "Mx Phaser Rate" },
    { T::phaserDepth, "PhaserDepth", "Mx Phaser Depth" },
    { T::phaserFeedback, nullptr, "Mx Phaser Fdbk" },
    { T::phaserCentreFreq, nullptr, "Mx Phaser Centre" },
    { T::phaserMix, "PhaserMix", "Mx Phaser Mix" },

    { T::parallaxWidth, nullptr, "Mx Parallax Width" },
    { T::parallaxDepth, nullptr, "Mx Parallax Depth" },
    { T::parallaxBloom, nullptr, "Mx Parallax Bloom" },
    { T::parallaxCenterLock, nullptr, "Mx Parallax Center" },
    { T::parallaxSkew, nullptr, "Mx Parallax Skew" },
    { T::parallaxPrecedence, nullptr, "Mx Parallax Prec" },
    { T::parallaxAir, nullptr, "Mx Parallax Air" },
    { T::parallaxAnchor, nullptr, "Mx Parallax Anchor" },
    { T::parallaxMix, nullptr, "Mx Parallax Mix" },

    { T::fractureRate, nullptr, "Mx Fracture Rate" },
    { T::fractureSwing, nullptr, "Mx Fracture Swing" },
    { T::fractureSlice, nullptr, "Mx Fracture Slice" },
    { T::fractureGate, nullptr, "Mx Fracture Gate" },
    { T::fractureChance, nullptr, "Mx Fracture Chance" },
    { T::fractureJitter, nullptr, "Mx Fracture Jitter" },
    { T::fractureReverse, nullptr, "Mx Fracture Reverse" },
    { T::fractureSpread, nullptr, "Mx Fracture Spread" },
    { T::fractureMix, nullptr, "Mx Fracture Mix" },

    { T::prismFocus, nullptr, "Mx Prism Focus" },
    { T::prismSpan, nullptr, "Mx Prism Span" },
    { T::prismWarp, nullptr, "Mx Prism Warp" },
    { T::prismDiffuse, nullptr, "Mx Prism Diffuse" },
    { T::prismMemory, nullptr, "Mx Prism Memory" },
    { T::prismTilt, nullptr, "Mx Prism Tilt" },
    { T::prismSplit, nullptr, "Mx Prism Split" },
    { T::prismMix, nullptr, "Mx Prism Mix" },

    { T::dynDrive, nullptr, "Mx Dyn Drive" },
    { T::dynThreshold, nullptr, "Mx Dyn Threshold" },
    { T::dynRatio, nullptr, "Mx Dyn Ratio" },
    { T::dynAmount, nullptr, "Mx Dyn Amount" },
    { T::dynAttack, nullptr, "Mx Dyn Attack" },
    { T::dynRelease, nullptr, "Mx Dyn Release" },
    { T::dynKnee, nullptr, "Mx Dyn Knee" },
    { T::dynMakeup, nullptr, "Mx Dyn Makeup" },
    { T::dynOutput, nullptr, "Mx Dyn Output" },
    { T::dynCeiling, nullptr, "Mx Dyn Ceiling" },
    { T::dynMix, nullptr, "Mx Dyn Mix" },
    { T::dynUpDownBalance, nullptr, "Mx Dyn Up/Down" },
    { T::dynScHpf, nullptr, "Mx Dyn SC HPF" },
} };

//==============================================================================
namespace
{
    // Linear search by exact, case-sensitive name, where the first match wins. It runs only while
    // a reader is constructed, so read never pays for it.
    int findDestinationCode (const char* name) noexcept
    {
        // Many rows have no fixed name, and strcmp must not receive a null pointer.
        if (name == nullptr)
            return -1;

        for (const auto& entry : ModDestinationTable)
            if (std::strcmp (entry.name, name) == 0)
                return entry.id;

        // An unknown name gives the same -1 as a null one, so a misspelt destination raises no
        // error here.
        return -1;
    }
} // namespace

// Fills places by target rather than by row position, so the result does not depend on the order
// of the table.
ModulatedFxBlockReader::ModulatedFxBlockReader()
{
    for (const auto& row : fxModTargetDestinations)
    {
        auto& place = places[(size_t) row.target];
        const auto fixedCode = findDestinationCode (row.fixedDestination);
        const auto laneCode = findDestinationCode (row.laneDestination);

        // The code identifies the destination, while the field index says where its value lies in
        // the matrix result. Only a code that was found is translated.
        place.fixedField = fixedCode >= 0 ? ModDestinationValues::scalarFieldIndex (fixedCode) : -1;

        // One positional destination expands into eight fields, one per lane, all from the same
        // code.
        for (int lane = 0; lane < ModulatedFxBlock::numLanes; ++lane)
            place.laneFields[(size_t) lane] = ModDestinationValues::chainFieldIndex (laneCode, lane);
    }
}

// Assigns every offset and every EQ band, so nothing from the previous block remains and the
// caller need not clear the block first.
void ModulatedFxBlockReader::read (const ModDestinationValues& modulation, ModulatedFxBlock& block) const noexcept
{
    for (size_t target = 0; target < places.size(); ++target)
    {
        const auto& place = places[target];
        // The fixed value is the same on all lanes, so it is fetched once per target.
        const auto fixed = place.fixedField >= 0 ? modulation[place.fixedField] : 0.0f;

        for (size_t lane = 0; lane < place.laneFields.size(); ++lane)
        {
            const auto field = place.laneFields[lane];
            // With a fixed value of 0.3 and 0.5 routed to lane 2, lane 2 gets 0.8 and the other
            // lanes 0.3. The sum is left unclamped here.
            block.offsets[target][lane] = fixed + (field >= 0 ? modulation[field] : 0.0f);
        }
    }

    // The EQ fields run lane by lane, band by band, in the order of OeqBandModulation.
    for (int lane = 0; lane < ModulatedFxBlock::numLanes; ++lane)
    {
        for (int band = 0; band < ModulatedFxBlock::numEqBands; ++band)
        {
            // Each band takes five fields, counted from 1: band 0 starts at 1, band 1 at 6 and
            // band 5 at 26.
            const auto first = ModDestinationValues::orvaneEqFieldIndex (lane, band * 5 + 1);
            // The braces fill OeqBandModulation by position, so reordering its members would
            // silently swap the amounts.
            block.eqBands[(size_t) lane][(size_t) band] = { modulation[first], modulation[first + 1], modulation[first + 2],
                                                            modulation[first + 3], modulation[first + 4] };
        }
    }
}
