/*
 * Plans modulation as data, in two independent parts. Macro plans are built by a switch over the
 * lane, with route depths that may depend on the role, the prompt's scores and an already decided
 * filter plan. Motion plans come from a fixed table that gives each family two routes. Both append
 * to the plan they fill and keep counts of what was requested, so each should start from a fresh
 * plan. Destinations are plain names here; nothing is looked up or applied.
 */
#include "PerformancePlanner.h"

#include "Genesis/Prompt/PromptAnalysis.h"

#include <array>

namespace orvane::intent
{

namespace
{
// Applies to either sign. The depths planned below peak at 0.28, so it acts only on larger values
// passed to addMacro.
constexpr float maxMacroRouteDepth = 0.7f;

// One row of motion data. The table fills the fields by position, so reordering them changes the
// meaning of every row.
struct MotionRoute
{
    const char* role;
    const char* source;
    const char* destination;
    float depth;
    const char* clocking;
    const char* polarity;
    // Above 0 in the "free" rows and 0 in the others.
    float rateHz;
    // Set in the "sync" rows; -1 in the others, which have no division.
    int syncDivision;
    // 1 for the first route of each family and 2 for the second, so the pair does not ask for the
    // same slot.
    int preferredSlot;
    int shape;
};

// The two routes of a family use different sources, so neither depends on the other's rate or
// shape.
struct MotionFamily
{
    const char* family;
    MotionRoute first, second;
};

// The last row serves every family not listed.
constexpr std::array<MotionFamily, 12> motionFamilies { {
    { "alive", { "breathing_filter", "LFO3", "Cutoff1", 0.14f, "free", "bipolar", 0.16f, -1, 1, 0 },
      { "subtle_wavetable_wander", "LFO4", "WT1Position", 0.1f, "free", "bipolar", 0.09f, -1, 2, 3 } },
    { "human", { "analog_fine_drift", "LFO3", "Osc1Fine", 0.03f, "free", "bipolar", 0.08f, -1, 1, 5 },
      { "velocity_filter_touch", "Velocity", "Cutoff1", 0.1f, "performance", "unipolar", 0.0f, -1, 2, 0 } },
    { "wobbling", { "clocked_filter_wobble", "LFO3", "Cutoff1", 0.38f, "sync", "unipolar", 0.0f, 9, 1, 0 },
      { "clocked_wavetable_pulse", "LFO4", "WT1Position", 0.18f, "sync", "bipolar", 0.0f, 6, 2, 3 } },
    { "neuro", { "neuro_filter_motion", "LFO3", "Cutoff1", 0.48f, "sync", "bipolar", 0.0f, 12, 1, 3 },
      { "neuro_warp_motion", "LFO4", "Warp1Amount", 0.28f, "sync", "bipolar", 0.0f, 9, 2, 4 } },
    { "psychedelic", { "psychedelic_filter_steps", "LFO3", "Cutoff1", 0.34f, "sync", "bipolar", 0.0f, 12, 1, 4 },
      { "psychedelic_echo_build", "LFO4", "DelayFeedback", 0.12f, "sync", "unipolar", 0.0f, 10, 2, 3 } },
    { "cinematic", { "cinematic_space_gesture", "LFO3", "ReverbWidth", 0.12f, "free", "unipolar", 0.05f, -1, 1, 0 },
      { "cinematic_spectral_drift", "LFO4", "WT1Position", 0.12f, "free", "bipolar", 0.08f, -1, 2, 3 } },
    { "organic", { "organic_filter_wander", "LFO3", "Cutoff1", 0.12f, "free", "bipolar", 0.18f, -1, 1, 5 },
      { "organic_velocity_air", "Velocity", "NoiseLevel", 0.08f, "performance", "unipolar", 0.0f, -1, 2, 0 } },
    { "glitch", { "glitch_wavetable_steps", "LFO3", "WT1Position", 0.48f, "sync", "bipolar", 0.0f, 15, 1, 4 },
      { "glitch_delay_steps", "LFO4", "DelayTime", 0.24f, "sync", "unipolar", 0.0f, 12, 2, 2 } },
    { "industrial", { "industrial_drive_pulse", "LFO3", "Filter1Drive", 0.3f, "sync", "unipolar", 0.0f, 12, 1, 2 },
      { "industrial_fm_motion", "LFO4", "FMAmount", 0.22f, "sync", "bipolar", 0.0f, 9, 2, 3 } },
    { "liquid", { "liquid_filter_flow", "LFO3", "Cutoff1", 0.28f, "sync", "bipolar", 0.0f, 9, 1, 0 },
      { "liquid_wavetable_flow", "LFO4", "WT1Position", 0.2f, "free", "bipolar", 0.25f, -1, 2, 3 } },
    { "metallic", { "metallic_fm_strike", "ModEnv1", "FMAmount", 0.3f, "envelope", "unipolar", 0.0f, -1, 1, 0 },
      { "metallic_spectral_shimmer", "LFO4", "WT1Position", 0.14f, "free", "bipolar", 0.7f, -1, 2, 0 } },
    { "evolving", { "evolving_wavetable_morph", "LFO3", "WT1Position", 0.18f, "free", "bipolar", 0.12f, -1, 1, 3 },
      { "evolving_filter_morph", "LFO4", "Cutoff1", 0.16f, "free", "bipolar", 0.07f, -1, 2, 0 } },
} };

ModRoutePlan toRoutePlan (const MotionRoute& r)
{
    // Matched by position, so the order here has to follow ModRoutePlan; several neighbours share
    // a type, and a swap could still compile.
    return { r.role, r.source, r.destination, r.depth, r.clocking, r.polarity, r.rateHz, r.syncDivision, r.preferredSlot, r.shape };
}
} // namespace

void PerformancePlan::addMacro (int index, const juce::String& role, const juce::String& label,
                                std::initializer_list<std::pair<juce::String, float>> macroRoutes)
{
    PerformanceMacroPlan macro;
    // Both indexes start equal, so the requested one still tells what was asked for if the other
    // is changed later.
    macro.macroIndex = macro.requestedMacroIndex = index;
    macro.role = role;
    macro.label = label;

    for (const auto& [destination, depth] : macroRoutes)
    {
        PerformanceMacroRoute route;
        route.destination = destination;
        route.depth = juce::jlimit (-maxMacroRouteDepth, maxMacroRouteDepth, depth);
        macro.routes.add (route);
        // Counts over all macros of the plan, not per macro.
        ++routesRequested;
    }

    // A macro without routes would control nothing, so it is left out and adds nothing to either
    // count.
    if (! macro.routes.isEmpty())
        macros.add (macro);
}

void ModulationPlan::planForFamily (const juce::String& family)
{
    // The fallback is whatever row stands last, so a new family belongs above "evolving". The
    // array size must equal the number of rows, or the last element would be an empty row.
    const auto* row = &motionFamilies.back();

    // The match is exact and case-sensitive. Family names are unique in the table, so going on
    // after a match changes nothing.
    for (const auto& candidate : motionFamilies)
        if (family == candidate.family)
            row = &candidate;

    // Takes the name from the row, not the argument: an unlisted family is recorded as "evolving".
    routeFamily = row->family;
    clocking = "role_family_calibrated";
    allocationMode = "create_mod1_8_variation_empty_first";
    routes.add (toRoutePlan (row->first));
    routes.add (toRoutePlan (row->second));
    // Set, not added, so it is right only when the plan had no routes before the call.
    routesRequested = 2;
}

PerformancePlan planPerformanceMacros (const PromptAnalysis& analysis, GenesisSoundRole role, VariationLane lane,
                                       const FilterPlan& filterPlan)
{
    PerformancePlan plan;
    plan.strategyId = "performance_" + variationLaneName (lane).toLowerCase().replace (" ", "_");

    // At most 0.1, added to fixed base depths. Aggression 0.5 gives 0.05, so on the performance
    // lane Resonance1 gets 0.17 and Filter1Drive 0.15.
    const auto bite = juce::jlimit (0.0f, 1.0f, analysis.aggression) * 0.1f;
    const auto movement = juce::jlimit (0.0f, 1.0f, analysis.movement);
    const auto wetness = juce::jlimit (0.0f, 1.0f, analysis.wetness);
    const bool bass = role == roleBass;
    // The filter plan must be finished before this call, as these two flags choose between macros
    // for one stage and for two.
    const bool twoStages = filterPlan.filterB.active;
    const bool parallel = filterPlan.routing == routingParallel;

    // Macros are numbered from 1 without gaps within each lane. A lane value outside these cases
    // yields a plan with no macros.
    switch (lane)
    {
        case laneSafeCore:
            plan.addMacro (1, "brightness", "BRIGHTNESS", { { "Cutoff1", 0.22f } });
            // A bass gets a deeper sub route than other roles, 0.2 against 0.12.
            plan.addMacro (2, "body", "BODY", { { "SubLevel", bass ? 0.2f : 0.12f } });
            break;

        case laneHarmonicBody:
            plan.addMacro (1, "body", "BODY", { { "SubLevel", bass ? 0.24f : 0.14f }, { "Filter1Drive", 0.1f } });
            // The balance between stages means something only with two of them; a single stage
            // gets a cutoff macro in the same place. The sign flips with the routing, so the macro
            // moves the balance up when parallel and down when serial.
            if (twoStages)
                plan.addMacro (2, "topology", "TOPOLOGY", { { "FilterBalance", parallel ? 0.2f : -0.18f } });
            else
                plan.addMacro (2, "brightness", "BRIGHTNESS", { { "Cutoff1", 0.18f } });
            plan.addMacro (3, "air", "AIR", { { "NoiseLevel", 0.12f } });
            break;

        case laneMotionMatrix:
            // Movement deepens the wavetable route from 0.18 to 0.26; a score of 0.5 gives 0.22.
            plan.addMacro (1, "motion", "MOTION", { { "WT1Position", movement * 0.08f + 0.18f }, { "LFO1_Rate", 0.1f } });
            plan.addMacro (2, "brightness", "BRIGHTNESS", { { "Cutoff1", 0.18f } });
            plan.addMacro (3, "body", "BODY", { { "SubLevel", 0.14f } });
            plan.addMacro (4, "level", "LEVEL", { { "Osc1Level", 0.12f } });
            break;

        case laneFxDepth:
            // A dry request gets no reverb, delay or distortion routes; tone macros fill the three
            // places instead.
            if (isDryRequest (analysis))
            {
                plan.addMacro (1, "brightness", "BRIGHTNESS", { { "Cutoff1", 0.18f } });
                plan.addMacro (2, "body", "BODY", { { "SubLevel", 0.12f } });
                plan.addMacro (3, "air", "AIR", { { "NoiseLevel", 0.1f } });
            }
            else
            {
                // Wetness adds up to 0.1 to the reverb mix route, so 0.5 gives 0.19; the width
                // depth is fixed.
                plan.addMacro (1, "space", "SPACE", { { "ReverbMix", wetness * 0.1f + 0.14f }, { "ReverbWidth", 0.14f } });
                plan.addMacro (2, "echo", "ECHO", { { "DelayMix", 0.14f }, { "DelayFeedback", 0.12f } });
                plan.addMacro (3, "drive", "DRIVE", { { "DistMix", 0.12f }, { "DistDrive", 0.14f } });
            }
            break;

        case lanePerformanceShape:
            plan.addMacro (1, "brightness", "BRIGHTNESS", { { "Cutoff1", 0.24f } });
            plan.addMacro (2, "bite", "BITE", { { "Resonance1", bite + 0.12f }, { "Filter1Drive", bite + 0.1f } });
            // As on the harmonic-body lane, with slightly smaller depths; a single stage gets a
            // body macro here instead of a cutoff one, as macro 1 already drives Cutoff1.
            if (twoStages)
                plan.addMacro (3, "topology", "TOPOLOGY", { { "FilterBalance", parallel ? 0.18f : -0.16f } });
            else
                plan.addMacro (3, "body", "BODY", { { "SubLevel", 0.14f } });
            plan.addMacro (4, "weight", "WEIGHT", { { "SubLevel", 0.12f }, { "Osc1Level", 0.1f } });
            plan.addMacro (5, "air", "AIR", { { "NoiseLevel", 0.1f } });
            break;

        case laneExperimentalEdge:
            // Full aggression makes this 0.28, the deepest route of any lane.
            plan.addMacro (1, "edge", "EDGE", { { "Filter1Drive", bite + 0.18f }, { "DistDrive", 0.16f } });
            plan.addMacro (2, "tension", "TENSION", { { "Resonance1", bite + 0.14f } });
            // Filter2Drive belongs to the second stage, so without one the place goes to the
            // cutoff.
            if (twoStages)
                plan.addMacro (3, "character", "CHARACTER", { { "Filter2Drive", 0.16f } });
            else
                plan.addMacro (3, "brightness", "BRIGHTNESS", { { "Cutoff1", 0.18f } });
            plan.addMacro (4, "texture", "TEXTURE", { { "NoiseLevel", 0.12f } });
            break;
    }

    // Taken after the switch, so it counts the macros actually added; routesRequested was already
    // kept up to date by addMacro.
    plan.macrosRequested = plan.macros.size();
    return plan;
}

} // namespace orvane::intent
