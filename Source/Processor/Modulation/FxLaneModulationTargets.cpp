/*
 * Turns the modules on the FX lanes into a flat list of parameters that a modulation route can aim
 * at. buildFxLaneModulationTargets walks the engine's entries in order, picks the table rows whose
 * type text equals the module's, and has laneParameterId find the parameter id on that module's
 * lane. A row becomes a target only when such an id exists. Nothing is kept between calls, so a
 * list describes the chain as it stood when built and must be built again after a layout change.
 */
#include "FxLaneModulationTargets.h"

#include "FX/RorizorozEngine.h"
#include "Parameters/FxParameterIds.h"

#include <array>

namespace
{
// Joins a numeric destination to a parameter by way of its older id. The rows hold bare pointers
// to string literals, which lets the table be constexpr.
struct FxLaneModulationRow
{
    // Compared as exact text with the engine's module type, so a difference in case or spelling
    // silently drops the row.
    const char* moduleType;
    int destinationId;
    // Serves only as the key that laneParameterId looks up; it does not appear in the finished
    // target.
    const char* legacyId;
    const char* label;
};

// The modulatable parameters of each module type, grouped by type, in menu order.
constexpr std::array<FxLaneModulationRow, 73> fxLaneModulationTable { {
    { "Delay", 134, "DELAY_TIME", "Time" },
    { "Delay", 135, "DELAY_FEEDBACK", "Feedback" },
    { "Delay", 136, "DELAY_MIX", "Mix" },
    { "Delay", 137, "DELAY_TONE", "Tone" },
    { "Delay", 138, "DELAY_MOD_RATE", "Mod Rate" },
    { "Delay", 139, "DELAY_MOD_DEPTH", "Mod Depth" },
    { "Delay", 244, "DELAY_RHYTHM", "Rhythm" },
    { "Delay", 245, "DELAY_SPREAD", "Spread" },
    { "Delay", 246, "DELAY_CHARACTER", "Character" },
    { "Reverb", 140, "REVERB_SIZE", "Size" },
    { "Reverb", 141, "REVERB_MIX", "Mix" },
    { "Reverb", 142, "REVERB_TONE", "Tone" },
    { "Reverb", 143, "REVERB_PRE_DELAY", "Pre Delay" },
    { "Reverb", 144, "REVERB_WIDTH", "Width" },
    { "Reverb", 145, "REVERB_LOW_DECAY", "Low Decay" },
    { "Reverb", 146, "REVERB_CHARACTER", "Character" },
    { "Chorus", 147, "CHORUS_RATE", "Rate" },
    { "Chorus", 148, "CHORUS_DEPTH", "Depth" },
    { "Chorus", 235, "CHORUS_FEEDBACK", "Feedback" },
    { "Chorus", 236, "CHORUS_CENTRE_DELAY", "Delay" },
    { "Chorus", 149, "CHORUS_MIX", "Mix" },
    { "Phaser", 150, "PHASER_RATE", "Rate" },
    { "Phaser", 151, "PHASER_DEPTH", "Depth" },
    { "Phaser", 237, "PHASER_FEEDBACK", "Feedback" },
    { "Phaser", 238, "PHASER_CENTRE_FREQ", "Centre" },
    { "Phaser", 152, "PHASER_MIX", "Mix" },
    { "Parallax", 153, "PARALLAX_WIDTH", "Width" },
    { "Parallax", 154, "PARALLAX_DEPTH", "Depth" },
    { "Parallax", 155, "PARALLAX_BLOOM", "Bloom" },
    { "Parallax", 239, "PARALLAX_CENTER_LOCK", "Center Lock" },
    { "Parallax", 156, "PARALLAX_SKEW", "Skew" },
    { "Parallax", 240, "PARALLAX_PRECEDENCE", "Precedence" },
    { "Parallax", 157, "PARALLAX_AIR", "Air" },
    { "Parallax", 241, "PARALLAX_ANCHOR", "Anchor" },
    { "Parallax", 158, "PARALLAX_MIX", "Mix" },
    { "Distortion", 159, "DIST_DRIVE", "Drive" },
    { "Distortion", 160, "DIST_MIX", "Mix" },
    { "Distortion", 161, "DIST_TONE", "Tone" },
    { "EQ", 162, "EQ_LOW_GAIN", "Low Gain" },
    { "EQ", 163, "EQ_MID_FREQ", "Mid Freq" },
    { "EQ", 164, "EQ_MID_GAIN", "Mid Gain" },
    { "EQ", 234, "EQ_MID_Q", "Mid Q" },
    { "EQ", 165, "EQ_HIGH_GAIN", "High Gain" },
    { "Fracture", 166, "FRACTURE_RATE", "Rate" },
    { "Fracture", 167, "FRACTURE_SWING", "Swing" },
    { "Fracture", 168, "FRACTURE_SLICE", "Slice" },
    { "Fracture", 169, "FRACTURE_GATE", "Gate" },
    { "Fracture", 170, "FRACTURE_CHANCE", "Chance" },
    { "Fracture", 171, "FRACTURE_JITTER", "Jitter" },
    { "Fracture", 172, "FRACTURE_REVERSE", "Reverse" },
    { "Fracture", 173, "FRACTURE_SPREAD", "Spread" },
    { "Fracture", 174, "FRACTURE_MIX", "Mix" },
    { "Prism", 175, "PRISM_FOCUS", "Focus" },
    { "Prism", 176, "PRISM_SPAN", "Span" },
    { "Prism", 177, "PRISM_WARP", "Warp" },
    { "Prism", 178, "PRISM_DIFFUSE", "Diffuse" },
    { "Prism", 179, "PRISM_MEMORY", "Memory" },
    { "Prism", 180, "PRISM_TILT", "Tilt" },
    { "Prism", 181, "PRISM_SPLIT", "Split" },
    { "Prism", 182, "PRISM_MIX", "Mix" },
    { "Dynamics", 223, "DYN_DRIVE", "Drive" },
    { "Dynamics", 224, "DYN_THRESHOLD", "Threshold" },
    { "Dynamics", 225, "DYN_RATIO", "Ratio" },
    { "Dynamics", 226, "DYN_AMOUNT", "Amount" },
    { "Dynamics", 227, "DYN_ATTACK", "Attack" },
    { "Dynamics", 228, "DYN_RELEASE", "Release" },
    { "Dynamics", 229, "DYN_KNEE", "Knee" },
    { "Dynamics", 243, "DYN_MAKEUP", "Makeup" },
    { "Dynamics", 230, "DYN_OUTPUT", "Output" },
    { "Dynamics", 242, "DYN_CEILING", "Ceiling" },
    { "Dynamics", 231, "DYN_MIX", "Mix" },
    { "Dynamics", 232, "DYN_UPDOWN_BALANCE", "Up/Down" },
    { "Dynamics", 233, "DYN_SC_HPF", "SC HPF" },
} };

// Finds the map entry of the type whose fixedChainId matches the row's id and builds the lane's id
// from that entry's suffix. An empty result means the map has no such entry, and the caller must
// test for it.
juce::String laneParameterId (int lane, const juce::String& moduleType, const char* legacyId)
{
    for (const auto& entry : getRorizorozModuleParamMap (moduleType))
        if (entry.fixedChainId == legacyId)
            return makeRorizorozSlotParamId (lane, moduleType, entry.suffix);

    return {};
}
} // namespace

int getNumFxLaneModulationRows() noexcept
{
    return (int) fxLaneModulationTable.size();
}

std::vector<FxLaneModulationTarget> buildFxLaneModulationTargets (const RorizorozEngine* engine)
{
    std::vector<FxLaneModulationTarget> targets;

    if (engine == nullptr)
        return targets;

    for (int slot = 0; slot < engine->getNumModules(); ++slot)
    {
        const auto& entry = engine->getEntry (slot);

        // Entries without a type and lanes outside 0 to numLanes - 1 are passed over, so a
        // target's lane can serve as an index.
        if (entry.moduleType.isEmpty() || ! juce::isPositiveAndBelow (entry.lane, RorizorozEngine::numLanes))
            continue;

        // Lanes count from 0 but are shown from 1: a Delay on lane 0 reads "Delay 1".
        const auto laneLabel = entry.moduleType + " " + juce::String (entry.lane + 1);

        for (const auto& row : fxLaneModulationTable)
        {
            if (entry.moduleType != row.moduleType)
                continue;

            auto parameterId = laneParameterId (entry.lane, entry.moduleType, row.legacyId);

            if (parameterId.isEmpty())
                continue;

            // Delays on lanes 0 and 2 both yield destination 134 for Time; the lane and parameter
            // id tell them apart. The escaped bytes are the UTF-8 middle dot, hence fromUTF8.
            targets.push_back ({ row.destinationId, entry.lane, std::move (parameterId),
                                 laneLabel + juce::String::fromUTF8 (" \xc2\xb7 ") + row.label, laneLabel, row.label });
        }
    }

    return targets;
}
