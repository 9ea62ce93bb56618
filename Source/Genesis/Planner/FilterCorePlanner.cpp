/*
 * Turns prompt scores, a sound role and a lane into a one- or two-stage filter plan by thresholds
 * and weighted sums. The first filter is filled in before the stage count is decided, because on
 * one lane that count depends on the first filter's model. For two stages, the second filter's
 * model and role are chosen next, then the routing and link that follow from them, then its
 * numeric values, which read both model and link. That order must stay. Nothing here keeps state
 * between calls.
 */
#include "FilterCorePlanner.h"

#include "Genesis/Prompt/PromptAnalysis.h"

#include <cmath>

namespace orvane::intent
{

namespace
{
/** The analysis targets the filter plan reads; most clamped to 0..1, digital and sustain as stored. */
struct FilterScores
{
    explicit FilterScores (const PromptAnalysis& a)
        : brightness (unit (a.brightness)), movement (unit (a.movement)), bassEnergy (unit (a.bassEnergy)),
          aggression (unit (a.aggression)), warmth (unit (a.warmth)), pluckiness (unit (a.pluckiness)),
          metallic (unit (a.metallic)), formant (unit (a.formant)), digital (a.digital), sustain (a.sustain)
    {
    }

    // Bounds a score so that the weighted sums below have known extremes; a score of 1.3 counts as
    // 1.
    static float unit (float value) { return juce::jlimit (0.0f, 1.0f, value); }

    // Initialised in this order. digital and sustain are not bounded, so formulas using them need
    // their own limit or must tolerate values outside 0..1.
    float brightness, movement, bassEnergy, aggression, warmth, pluckiness, metallic, formant, digital, sustain;
};

/** Nearest whole number, ties to even, limited to the Character selections 0..3. */
int characterOf (float value)
{
    // With the default rounding mode 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2.
    return juce::jlimit (0, 3, (int) std::nearbyint (value));
}

// Asked twice: to decide whether the harmonic-body lane needs a second stage, and whether a bass
// there gets a highpass behind the first filter.
bool isLowpassBody (const juce::String& model)
{
    return model == "lp24_ladder" || model == "lp12";
}

juce::String filterAModelFor (const FilterScores& s, GenesisSoundRole role, VariationLane lane)
{
    switch (lane)
    {
        case laneSafeCore:          return role == roleBass || s.warmth >= 0.56f ? "lp24_ladder" : "lp12";
        // Equal scores choose the ladder.
        case laneHarmonicBody:      return s.warmth >= s.digital ? "lp24_ladder" : "sem";
        case laneMotionMatrix:      return s.movement >= 0.58f ? "morph" : "lp12";
        case laneFxDepth:           return "lp12";
        case lanePerformanceShape:  return role == roleBass ? "lp24_ladder" : "lp12";
        case laneExperimentalEdge:
            // Tested in order, so formant wins over metallic and metallic over aggression; a score
            // exactly on its threshold does not qualify.
            return s.formant > 0.52f ? "formant" : s.metallic > 0.52f ? "phase" : s.aggression > 0.62f ? "varislope_lpf" : "sem";
    }

    return "lp12";
}

// The role follows the sound role alone, so it stays the same whichever model the lane selects.
juce::String filterARoleFor (GenesisSoundRole role)
{
    switch (role)
    {
        case roleBass:                  return "body_containment";
        case rolePad: case roleDrone:   return "harmonic_body";
        case rolePluck:                 return "attack_shape";
        case roleArp:                   return "spectral_gate";
        case roleLead: case roleKeys: case roleFx: case roleRiser: case roleTexture: case roleStab:
        default:                        return "primary_tone";
    }
}

void planFilterA (FilterSlotPlan& a, const FilterScores& s, GenesisSoundRole role, VariationLane lane)
{
    a.active = true;
    a.role = filterARoleFor (role);
    a.model = filterAModelFor (s, role, lane);
    // The power curve gives dark prompts finer steps: brightness 0.5 gives about 0.366 * 17905 +
    // 95, near 6650 Hz. The inner limit keeps the result between roughly 157 and 17480 Hz, inside
    // the outer one.
    a.cutoffHz = juce::jlimit (25.0f, 18000.0f, std::pow (juce::jlimit (0.02f, 0.98f, s.brightness), 1.45f) * 17905.0f + 95.0f);
    // With all three scores at 1 the sum is 0.56, so the upper limit is reached only if the
    // weights grow.
    a.resonance = juce::jlimit (0.0f, 0.82f, s.pluckiness * 0.22f + 0.08f + s.aggression * 0.16f + s.formant * 0.1f);
    a.drive = juce::jlimit (0.0f, 0.82f, s.aggression * 0.34f + 0.025f + s.warmth * 0.08f);
    // Dark prompts get a shallower sweep: sustain 0.5 and pluckiness 1 give 4725, but 2929.5 when
    // brightness is below 0.36. The limit matters because sustain is unbounded.
    a.envAmount = juce::jlimit (-7000.0f, 7000.0f,
                                (s.sustain * 850.0f + s.pluckiness * 4300.0f) * (s.brightness >= 0.36f ? 1.0f : 0.62f));
    // Full aggression gives 2.2 and so selection 2; the experimental lane's 0.8 lifts it to 3.
    a.character = characterOf (s.aggression * 2.2f + (lane == laneExperimentalEdge ? 0.8f : 0.0f));
}

/** Filter-B's model and role; the cleanup request takes precedence over the lane. */
std::pair<juce::String, juce::String> filterBModelAndRole (const FilterScores& s, GenesisSoundRole role, VariationLane lane,
                                                           const juce::String& modelA, bool cleanup)
{
    if (cleanup)
        return { "hp12", "highpass_cleanup" };

    switch (lane)
    {
        case laneHarmonicBody:
            // A bass with a lowpass body gets a highpass as its second stage; with "sem" in front
            // it falls through to the peak colour.
            if (role == roleBass && isLowpassBody (modelA))
                return { "hp12", "highpass_cleanup" };
            return { "peak", "secondary_color" };

        case laneMotionMatrix:
            return s.metallic > 0.4f ? std::pair<juce::String, juce::String> { "sem", "spectral_articulation" }
                                     : std::pair<juce::String, juce::String> { "peak", "resonant_edge" };

        case lanePerformanceShape:
            if (role == roleBass || role == roleLead || role == rolePluck || role == roleArp)
                return { "hp12", "highpass_cleanup" };
            return { "sem", "spectral_articulation" };

        // Without a cleanup request planFilterCore asks for a second stage on the experimental
        // lane but not on the other two, so the choice below serves that lane.
        case laneSafeCore:
        case laneFxDepth:
        case laneExperimentalEdge:
        default:
            break;
    }

    // The same thresholds and precedence as Filter-A on the experimental lane: formant 0.6 pairs
    // "formant" with "comb", while metallic 0.6 alone gives "phase" in both slots.
    if (s.formant > 0.52f)
        return { "comb", "comb_resonance" };
    if (s.metallic > 0.52f)
        return { "phase", "phase_motion" };
    return { "sem", "resonant_edge" };
}

/** Routing, balance, link and strategy of a two-stage plan. */
void planTopology (FilterPlan& plan, VariationLane lane)
{
    // Writes all four fields together, so no branch can leave one unset; link is off unless a
    // branch asks for it.
    const auto set = [&plan] (const char* routing, float balance, const char* strategy, bool link = false)
    {
        plan.routing = routing;
        plan.balance = balance;
        plan.strategyId = strategy;
        plan.link = link;
    };

    // The highpass role is tested before the lane, so a cleanup on the motion lane is serial, not
    // parallel. The linked branch needs both models in the known list; "formant", "phase" and
    // "comb" are not in it.
    if (plan.filterB.role == "highpass_cleanup")
    {
        plan.filterB.model = "hp12";
        set (routingSerial, 0.45f, "serial_body_articulation");
    }
    else if (lane == laneMotionMatrix)
        set (routingParallel, 0.5f, "parallel_dual_color");
    else if (lane == laneHarmonicBody && isKnownFilterModelToken (plan.filterA.model) && isKnownFilterModelToken (plan.filterB.model))
        set (routingSerial, 0.55f, "linked_color_offset", true);
    else if (lane == lanePerformanceShape)
        set (routingSerial, 0.5f, "performance_balance");
    else if (plan.filterB.model == "phase")
        set (routingSerial, 0.6f, "serial_body_phase");
    else if (plan.filterB.model == "comb")
        set (routingSerial, 0.5f, "serial_body_comb");
    else
        set (routingSerial, 0.55f, "serial_body_articulation");
}

// Must run after planTopology: the link decides whether the cutoff is an offset or a frequency.
void planFilterBValues (FilterPlan& plan, const FilterScores& s)
{
    auto& b = plan.filterB;
    b.resonance = juce::jlimit (0.0f, 0.72f, s.aggression * 0.18f + 0.08f + s.metallic * 0.12f);
    // A comb's drive follows aggression, from 0.02 to 0.28. The other models stay near 0.5 and
    // move with brightness, from 0.41 to 0.59.
    b.drive = b.model == "comb" ? juce::jlimit (0.0f, 0.72f, s.aggression * 0.26f + 0.02f)
                                : juce::jlimit (0.38f, 0.62f, (s.brightness - 0.5f) * 0.18f + 0.5f);
    // Movement 0.35 is the neutral point: 0 gives -840 and 1 gives 1560.
    b.envAmount = juce::jlimit (-5000.0f, 5000.0f, (s.movement - 0.35f) * 2400.0f);
    b.character = characterOf (s.metallic * 2.0f + s.aggression * 0.8f);

    // A linked cutoff is stored as an offset from -6 to 6 semitones; brightness 0.75 gives 3. The
    // envelope amount computed above is replaced by 0, and no frequency is written.
    if (plan.link)
    {
        b.cutoffSemantic = cutoffLinkedOffsetSemitones;
        b.linkedOffsetSemitones = juce::jlimit (-12.0f, 12.0f, (s.brightness - 0.5f) * 12.0f);
        b.envAmount = 0.0f;
        return;
    }

    b.cutoffSemantic = cutoffAbsoluteHz;
    // The highpass corner drops as bass energy rises, from 685 Hz at 0 to 35 Hz at 1, so
    // bass-heavy prompts keep their lows. Other models follow brightness and metallic: 0.5 for
    // both gives 6100 Hz.
    b.cutoffHz = juce::jlimit (25.0f, 18000.0f, b.model == "hp12" ? (1.0f - s.bassEnergy) * 650.0f + 35.0f
                                                                  : s.brightness * 9000.0f + 500.0f + s.metallic * 2200.0f);
}

float keytrackFor (GenesisSoundRole role)
{
    return role == roleBass ? 0.82f : role == rolePad || role == roleDrone ? 0.72f : 1.0f;
}
} // namespace

FilterPlan planFilterCore (const PromptAnalysis& analysis, GenesisSoundRole role, VariationLane lane)
{
    const FilterScores scores (analysis);
    FilterPlan plan;
    plan.enabled = true;
    planFilterA (plan.filterA, scores, role, lane);

    // Any one of these phrases forces a second stage, even on lanes that otherwise have one.
    const bool cleanup = analysis.mentionsAny ({ "remove rumble", "cut sub rumble", "high-pass cleanup", "high pass cleanup",
                                                 "remove lows", "thin the lows" });
    // On the harmonic-body lane a bass has two stages whatever its model; other roles have two
    // only when Filter-A is not a lowpass body, which there means "sem".
    const bool twoStages = cleanup || (lane == laneHarmonicBody && (role == roleBass || ! isLowpassBody (plan.filterA.model)))
                           || lane == laneMotionMatrix || lane == lanePerformanceShape || lane == laneExperimentalEdge;

    if (twoStages)
    {
        plan.filterB.active = true;
        std::tie (plan.filterB.model, plan.filterB.role) = filterBModelAndRole (scores, role, lane, plan.filterA.model, cleanup);
        planTopology (plan, lane);
        planFilterBValues (plan, scores);
    }
    else
    {
        plan.routing = routingSerial;
        plan.balance = 0.0f;
        plan.link = false;
        plan.strategyId = "single_stage_safe";
    }

    plan.keytrack = keytrackFor (role);
    // Runs last, when both slots, the routing and the keytrack are set.
    plan.canonicalize();
    return plan;
}

bool isKnownFilterModelToken (const juce::String& model)
{
    // A token added here also becomes eligible for the linked branch of planTopology.
    return juce::StringArray { "lp24_ladder", "lp12", "hp12", "bp12", "notch", "peak", "morph", "sem", "varislope_lpf" }
        .contains (model);
}

} // namespace orvane::intent
