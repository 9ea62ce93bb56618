/*
 * Turns the recipe's effect styles, the prompt's wording and the clamped sound inputs into
 * parameter writes for delay, reverb, phaser, ensemble, distortion, filter 1, FM and modulation
 * routes. apply() decides which groups run and in what order; the style tables supply base values,
 * which the group methods then adjust and bound. Parameter writes pass through write(), whose
 * count feeds the closing report line, while modulation routes go straight to the writer and are
 * counted apart. Whether the phaser was applied is handed on to the filter step, so that decision
 * has to be made first.
 */
#include "SemanticFx.h"

#include "CreateRules.h"
#include "ModRouteSlots.h"
#include "PlanAuthoritativeWriter.h"

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Genesis/GenesisVocabulary.h"
#include "Genesis/Prompt/PromptAnalysis.h"

#include <algorithm>
#include <map>

namespace orvane::intent
{

namespace
{
float clamp01 (float v) { return std::clamp (v, 0.0f, 1.0f); }

/** +[a, b, c, d] of candidate k. */
float offsetFor (int k, float a, float b, float c, float d) { return variantOffset (0.0f, k, a, b, c, d); }

// Folds the candidate index into 0..3, so 5 gives 1. A negative index gives 3, because the
// remainder of a negative number would be negative and would pull the delay times below their
// base.
int kMod4 (int k) { return k < 0 ? 3 : k % 4; }

// Filled by position in delayForStyle, so the order of the fields is part of every style row:
// moving one silently shifts the values. The switches are floats because they are written as
// parameter values.
struct DelaySettings
{
    float sync, timeMs, rateDivision, pingPong, tone, modRate, modDepth, rhythm, character, spread, feedback, mix;
};

// Gives the base values of a style. Feedback and mix are not final here: applyDelay adds the
// candidate offset and then clamps them.
DelaySettings delayForStyle (const juce::String& style, const SoundDesignInputs& in)
{
    const auto k = in.candidateIndex;
    const auto odd = k % 2 != 0;
    const auto w = in.width, wet = in.wetness, m = in.motion;

    // Unsynced, with the time stepping by candidate: 78, 92, 106 and 120 ms for candidates 0 to 3,
    // then 78 again for candidate 4.
    if (style == "slapback")
        return { 0, 78.0f + 14.0f * (float) kMod4 (k), 9, 0, 0.44f, 0.34f, 0.03f, 0.08f, 0.24f, 0.12f, 0.12f, 0.12f };
    // Ping-pong switches on for a width above 0.48 or in the FX depth lane; the odd and even
    // candidates differ in their rate division.
    if (style == "dub")
        return { 1, 260, odd ? 10.0f : 7.0f, (w > 0.48f || in.variationLane == laneFxDepth) ? 1.0f : 0.0f, in.warmth * 0.1f + 0.28f,
                 0.22f, 0.11f, 0.54f, 0.72f, w * 0.22f + 0.48f, wet * 0.14f + 0.48f, wet * 0.08f + 0.18f };
    if (style == "ping_pong")
        return { 1, 260, odd ? 6.0f : 9.0f, 1, 0.46f, 0.34f, 0.05f, 0.42f, 0.36f, w * 0.16f + 0.82f, wet * 0.14f + 0.34f,
                 wet * 0.06f + 0.16f };
    if (style == "clocked")
    {
        // Triplet wins over dotted when the prompt holds both; the candidate's parity decides only
        // when it holds neither.
        const auto division = in.promptContainsText ("triplet") ? 11.0f : in.promptContainsText ("dotted") ? 10.0f : odd ? 9.0f : 12.0f;
        return { 1, 260, division, 0, 0.52f, 0.34f, 0.04f, 0.68f, 0.3f, w * 0.36f + 0.28f, wet * 0.12f + 0.26f, wet * 0.06f + 0.14f };
    }
    if (style == "tape")
        return { 1, 260, 9, 0, 0.52f, 0.34f, 0.06f, 0.28f, 0.28f, 0.3f, 0.28f, 0.14f };

    // Fallback row, reached by the "supporting" style and by any name not matched above. It stays
    // synced unless the prompt asks for free time, and the time of 220 to 475 ms is filled in
    // either way.
    const auto unsynced = in.promptContainsText ("milliseconds") || in.promptContainsText ("unsynced");
    return { unsynced ? 0.0f : 1.0f, 220.0f + 85.0f * (float) kMod4 (k), odd ? 7.0f : 9.0f, 0, 0.3f, m * 0.16f + 0.18f,
             m * 0.06f + 0.1f, 0.24f, 0.82f, w * 0.22f + 0.32f, wet * 0.12f + 0.34f, wet * 0.06f + 0.16f };
}

// Filled by position like DelaySettings, so a new field or a new order means editing each style
// row. mixBase is only a starting point; applyReverb adds wetness and the candidate offset.
struct ReverbStyleValues
{
    float mixBase, size, character, lowDecay, tone, preDelayMs, ducking, width;
};

// Unknown names, "supporting" among them, fall through to the last row. Size, low decay and
// character may still be raised, and are then cut to the engine's ceilings.
ReverbStyleValues reverbForStyle (const juce::String& style, const SoundDesignInputs& in)
{
    if (style == "room") return { 0.09f, 0.3f, 0.14f, 0.34f, 0.52f, 8, 0.08f, 0.58f };
    if (style == "hall") return { 0.18f, 0.66f, 0.24f, 0.48f, 0.48f, 30, 0.08f, 0.9f };
    if (style == "plate") return { 0.17f, 0.52f, 0.3f, 0.34f, 0.68f, 18, 0.08f, 0.84f };
    if (style == "cathedral") return { 0.24f, 0.82f, 0.28f, 0.54f, 0.42f, 58, 0.14f, 0.98f };
    // Only the ambient tone follows the sound: 0.62 when brightness exceeds warmth, 0.4 otherwise,
    // a tie included.
    if (style == "ambient") return { 0.3f, 0.86f, 0.36f, 0.52f, in.brightness > in.warmth ? 0.62f : 0.4f, 72, 0.16f, 1.0f };
    return { 0.14f, 0.54f, 0.24f, 0.44f, 0.5f, 18, 0.08f, 0.78f };
}

// These numbers are written as the value of REVERB_ALGORITHM, so renumbering them changes which
// algorithm a patch selects.
enum ReverbEngine : int { legacyEngine = 0, eventHorizonEngine = 1, prismEngine = 2, singularityEngine = 3 };

const char* engineCapability (int engine)
{
    switch (engine)
    {
        case eventHorizonEngine: return "reverb_engine:event_horizon";
        case prismEngine: return "reverb_engine:prism";
        case singularityEngine: return "reverb_engine:singularity";
        default: return "reverb_engine:legacy";
    }
}

// Upper bounds for the three reverb values that applyReverb may have raised. They are applied
// last, at the write, so they win over any floor set before.
struct EngineCeilings
{
    float size, lowDecay, character;
};

// A long tail opens the ceilings of the three advanced engines; the legacy engine has one fixed
// set. An ambient reverb on the legacy engine is therefore cut from size 0.86 to 0.8 and from
// character 0.36 to 0.3.
EngineCeilings ceilingsOf (int engine, bool longTail, bool shimmer)
{
    switch (engine)
    {
        case eventHorizonEngine: return longTail ? EngineCeilings { 0.88f, 0.66f, 0.68f } : EngineCeilings { 0.72f, 0.62f, 0.55f };
        case prismEngine:
        {
            // Shimmer needs the higher ceiling even without a long tail: applyReverb sets its
            // character to 0.58, which a bound of 0.3 would cut.
            const auto character = shimmer || longTail ? 0.8f : 0.3f;
            return longTail ? EngineCeilings { 0.78f, 0.6f, character } : EngineCeilings { 0.58f, 0.55f, character };
        }
        // The short-tail bounds sit below what applyReverb asks for. A plate with only the word
        // "singularity" is raised to size 0.68 and character 0.56, then written as 0.45 and 0.3.
        case singularityEngine: return longTail ? EngineCeilings { 0.92f, 0.58f, 0.75f } : EngineCeilings { 0.45f, 0.55f, 0.3f };
        default: return { 0.8f, 0.55f, 0.3f };
    }
}

// The route endpoints this layer can translate, from plan name to the number stored in the slot. A
// route naming anything else is omitted and recorded as a degradation. A further LFO source would
// also need a case in applyRouteLfoSetup.
const std::map<juce::String, int> routeSources { { "LFO3", 3 }, { "LFO4", 4 }, { "Velocity", 13 }, { "ModEnv1", 7 } };
const std::map<juce::String, int> routeDestinations { { "Cutoff1", 8 },        { "WT1Position", 33 }, { "Osc1Fine", 5 },
                                                      { "Warp1Amount", 37 },   { "DelayFeedback", 49 }, { "ReverbWidth", 131 },
                                                      { "NoiseLevel", 20 },    { "DelayTime", 48 },   { "Filter1Drive", 10 },
                                                      { "FMAmount", 7 } };
} // namespace

//==============================================================================
bool SemanticFxLayer::write (const juce::String& id, float value)
{
    // A suppressed effect's write lands as silence or not at all: it does not count.
    const auto suppressed = isSuppressedParameter (writer.getSuppressors(), id);
    const auto written = writer.writeParameter (id, value);
    if (written && ! suppressed)
        ++params;
    return written && ! suppressed;
}

// Never lowers what the patch already has, and takes a parameter absent from the state as 0. With
// a current mix of 0.3 and a request of 0.24, 0.3 is written again and still counts as a write.
bool SemanticFxLayer::writeRaiseOnly (const juce::String& id, float value)
{
    const auto current = readParameterValueFromState (writer.getState(), id);
    return write (id, std::max (current.found ? current.value : 0.0f, value));
}

// Capability names are kept unique, but each call adds a reason, a substitute and a skipped
// action, so repeated degradations stay visible. An empty requested or applied name is left out of
// the capability lists.
void SemanticFxLayer::recordCapabilityDegradation (const juce::String& requested, const juce::String& applied,
                                                   const juce::String& reason, const juce::String& substitute)
{
    if (requested.isNotEmpty())
        report.requestedCapabilities.addIfNotAlreadyThere (requested);
    if (applied.isNotEmpty())
        report.appliedCapabilities.addIfNotAlreadyThere (applied);
    report.degradationReasons.add (reason);
    report.substitutePlans.add (requested + " -> " + substitute);
    // Taken from the list's size rather than incremented, so it also covers reasons that were in
    // the report before this layer ran.
    report.degradationCount = report.degradationReasons.size();
    report.skippedActions.add ("Capability degradation: " + requested + "; reason=" + reason + "; substitute=" + substitute + ".");
}

void SemanticFxLayer::apply()
{
    if (done)
        return;
    // Set before any work and never cleared, so another candidate needs its own layer object.
    done = true;

    // Held for the whole pass and switched off at the end. An early return added between the two
    // would leave later writes of the same writer bypassing its checks.
    writer.setBypass (true);

    const auto& a = in.analysis;
    const auto& fx = in.recipe.fxPlan;
    const auto& flags = in.suppressors;
    const auto lane = in.variationLane;

    const auto delayBlocked = flags.suppressDelay || promptReducesTerm (a, "delay") || promptReducesTerm (a, "echo");
    const auto reverbBlocked = flags.suppressReverb || promptReducesTerm (a, "reverb") || promptReducesTerm (a, "space");
    // Lets a prompt without explicit effects still get delay and reverb in the FX depth lane,
    // provided the sound is spatial and wet enough. The blocks above still win over it.
    const auto fxDepthSupport = lane == laneFxDepth && ! fx.explicitFxPrompt && in.spatial && in.wetness > 0.35f;
    const auto applyDelayNow = ! delayBlocked && (fx.delayStyle != "none" || fxDepthSupport);
    const auto applyReverbNow = ! reverbBlocked && (fx.reverbStyle != "none" || fxDepthSupport);
    // The chorus suppressor gates both modulation effects; a phaser suppressed on its own is not
    // claimed as applied either.
    const auto applyPhaserNow = fx.modulationStyle == "phaser" && ! flags.suppressChorus && ! flags.suppressPhaser;
    const auto applyEnsembleNow = fx.modulationStyle == "ensemble" && ! flags.suppressChorus;

    // Any of these words is enough on its own, even at low drive and outside the experimental
    // lane.
    const auto distortionWords = a.hasTerm ("distorted") || a.hasTerm ("saturated") || a.hasTerm ("bitcrush") || a.hasTerm ("acid")
                              || in.promptContainsText ("distortion") || in.promptContainsText ("distorted")
                              || in.promptContainsText ("saturat") || in.promptContainsText ("bitcrush")
                              || in.promptContainsText ("bit crush") || in.promptContainsText ("wavefold")
                              || in.promptContainsText ("fuzz");
    // Asking for less distortion or less drive vetoes all three triggers, the lane included.
    const auto applyDistortionNow = ! promptReducesTerm (a, "distortion") && ! promptReducesTerm (a, "drive")
                                 && (lane == laneExperimentalEdge || in.drive > 0.58f || distortionWords);

    if (applyDelayNow)
        applyDelay (fx.delayStyle == "none" ? juce::String ("supporting") : fx.delayStyle);
    if (applyReverbNow)
        applyReverb (fx.reverbStyle == "none" ? juce::String ("supporting") : fx.reverbStyle);
    if (applyPhaserNow)
        applyPhaser();
    if (applyEnsembleNow)
        applyEnsemble();
    if (applyDistortionNow)
        applyDistortion();
    // The last three steps are called unconditionally and test their own conditions inside.
    applyFilterColour (applyPhaserNow);
    applyFmAlgorithm();
    applyModulationRoutes();

    // Stays silent when nothing landed. The degradation figure is the report's total, not only
    // this layer's share.
    if (params > 0 || routes > 0)
        report.appliedActions.add ("R3.4 P0 grammar overlay applied: params=" + juce::String (params) + ", routes=" + juce::String (routes)
                                   + ", degradations=" + juce::String (report.degradationCount) + ", axis=" + variationLaneName (lane)
                                   + ".");

    writer.setBypass (false);
}

void SemanticFxLayer::applyDelay (const juce::String& styleName)
{
    report.requestedCapabilities.addIfNotAlreadyThere ("delay_style:" + styleName);

    auto d = delayForStyle (styleName, in);
    const auto k = in.candidateIndex;
    // Spreads the candidates around the style: a tape feedback of 0.28 becomes 0.26, 0.29, 0.31
    // and 0.33 for candidates 0 to 3.
    d.feedback += offsetFor (k, -0.02f, 0.01f, 0.03f, 0.05f);
    d.mix += offsetFor (k, -0.02f, 0.0f, 0.03f, 0.01f);
    const auto dub = styleName == "dub";

    // Both the free time and the synced division are written whatever the sync switch says, so
    // neither keeps a value from an earlier patch.
    write ("DELAY_SYNC", d.sync);
    write ("DELAY_TIME", d.timeMs);
    write ("DELAY_RATE_SYNC", d.rateDivision);
    write ("DELAY_PING_PONG", d.pingPong);
    write ("DELAY_TONE", d.tone);
    write ("DELAY_MOD_RATE", d.modRate);
    write ("DELAY_MOD_DEPTH", d.modDepth);
    write ("DELAY_RHYTHM", d.rhythm);
    write ("DELAY_CHARACTER", d.character);
    write ("DELAY_SPREAD", clamp01 (d.spread));
    write ("DELAY_FEEDBACK", std::clamp (d.feedback, 0.0f, dub ? 0.78f : 0.62f));
    // The ceiling matters for very wet dub: at wetness 1, candidate 2 reaches 0.18 + 0.08 + 0.03 =
    // 0.29 and is written as 0.28.
    write ("DELAY_MIX", std::clamp (d.mix, 0.04f, dub ? 0.28f : 0.26f));

    report.appliedCapabilities.addIfNotAlreadyThere ("delay_style:" + styleName);
}

// Works in four steps: read the prompt's cues, choose the engine, raise the style's values for an
// advanced engine, then cut them to that engine's ceilings while writing.
void SemanticFxLayer::applyReverb (const juce::String& styleName)
{
    report.requestedCapabilities.addIfNotAlreadyThere ("reverb_style:" + styleName);

    const auto has = [this] (std::initializer_list<const char*> phrases)
    {
        for (const auto* p : phrases)
            if (in.promptContainsText (p))
                return true;
        return false;
    };

    const auto shimmer = in.analysis.hasTerm ("shimmer") || has ({ "shimmer", "octave shimmer" });
    const auto eventHorizon = has ({ "event horizon" });
    const auto prism = has ({ "prism" });
    const auto singularity = has ({ "singularity" });
    const auto blackHole = has ({ "blackhole", "black hole" });
    const auto endless = has ({ "infinite reverb", "endless reverb", "endless tail" });
    // The endless phrases are repeated here on purpose of effect: an endless reverb both selects
    // the singularity engine and turns the freeze on.
    const auto freeze = has ({ "reverb freeze", "freeze reverb", "freeze tail", "tail freeze", "hold reverb", "reverb hold", "hold tail",
                               "infinite reverb", "endless reverb", "endless tail", "blackhole freeze", "black hole freeze" });
    const auto cloud = has ({ "cosmic wash", "ambient cloud", "space drone" });
    // "Huge" alone does not count; it needs cinematic, tail or space beside it, or one of the
    // fixed phrases.
    const auto huge = (has ({ "huge" }) && has ({ "cinematic", "tail", "space" })) || has ({ "huge cinematic", "massive shimmer", "massive space" });
    const auto experimental = has ({ "experimental reverb" }) || (has ({ "experimental" }) && has ({ "reverb", "space" }));

    const auto advanced = eventHorizon || prism || singularity || blackHole || endless || shimmer || cloud || huge || experimental;
    // A cathedral or ambient style, or a phrase such as "huge reverb", makes the tail long without
    // choosing an advanced engine.
    const auto longTail = blackHole || endless || cloud || huge || experimental || styleName == "cathedral" || styleName == "ambient"
                       || has ({ "massive reverb", "huge reverb", "giant reverb", "very long tail" });

    // The first match wins, so "singularity" with "shimmer" runs the singularity engine. The cues
    // tested here are the same nine that make up advanced, so the engine is legacy exactly when
    // advanced is false; a new cue has to go into both.
    const auto engine = (endless || singularity || blackHole || experimental) ? singularityEngine
                      : (prism || shimmer)                                    ? prismEngine
                      : (eventHorizon || cloud || huge)                       ? eventHorizonEngine
                                                                              : legacyEngine;

    auto v = reverbForStyle (styleName, in);
    if (advanced)
    {
        // A floor, not a fixed value. For a hall with "huge cinematic", size rises from 0.66 to
        // 0.82 and low decay from 0.48 to 0.6, both inside the long-tail event horizon ceilings.
        v.size = std::max (v.size, longTail ? 0.82f : 0.68f);
        v.lowDecay += (huge || cloud) ? 0.12f : 0.04f;
        // Shimmer is tested before the engine, so it keeps its own character and bright tone on
        // the singularity engine too. The word "prism" by itself leaves the style's character as
        // it was.
        if (shimmer)
        {
            v.character = 0.58f;
            v.tone = 0.68f;
        }
        else if (engine == singularityEngine)
            v.character = 0.56f;
        else if (eventHorizon || cloud || huge)
            v.character = 0.46f;
    }

    // No style row goes above 0.16, so these three roles end up at 0.18 whatever the style.
    if (in.soundType == roleLead || in.soundType == rolePluck || in.soundType == roleArp)
        v.ducking = std::max (v.ducking, 0.18f);

    const auto mix = in.wetness * 0.06f + v.mixBase + offsetFor (in.candidateIndex, -0.02f, 0.0f, 0.03f, 0.01f);
    // Ambient has the lower cap because its base is the highest: at wetness 1, candidate 2 reaches
    // 0.06 + 0.3 + 0.03 = 0.39 and is written as 0.35.
    const auto reverbMix = mix < 0.04f ? 0.04f : std::min (mix, styleName == "ambient" ? 0.35f : 0.45f);
    const auto ceilings = ceilingsOf (engine, longTail, shimmer);

    write ("REVERB_BYPASS", 0.0f);
    write ("REVERB_ALGORITHM", (float) engine);
    write ("REVERB_FREEZE", freeze ? 1.0f : 0.0f);
    write ("REVERB_TONE", clamp01 (v.tone));
    write ("REVERB_LOW_DECAY", std::min (clamp01 (v.lowDecay), ceilings.lowDecay));
    write ("REVERB_CHARACTER", std::min (clamp01 (v.character), ceilings.character));
    write ("REVERB_DUCKING", clamp01 (v.ducking));
    write ("REVERB_PRE_DELAY", std::clamp (v.preDelayMs, 0.0f, 250.0f));
    write ("REVERB_WIDTH", clamp01 (v.width));
    write ("REVERB_SIZE", std::min (clamp01 (v.size), ceilings.size));
    write ("REVERB_MIX", reverbMix);

    report.appliedCapabilities.addIfNotAlreadyThere ("reverb_style:" + styleName);
    report.appliedCapabilities.addIfNotAlreadyThere (engineCapability (engine));
    if (freeze)
    {
        report.requestedCapabilities.addIfNotAlreadyThere ("reverb_freeze");
        report.appliedCapabilities.addIfNotAlreadyThere ("reverb_freeze");
    }

    // Only the legacy engine approximates the plate; a plate prompt that selected an advanced
    // engine records no degradation here.
    if (styleName == "plate" && engine == legacyEngine)
        recordCapabilityDegradation ("dedicated_plate_algorithm", "reverb_style:plate_approximation", "dedicated_plate_algorithm_unavailable",
                                     "Legacy bright plate approximation with size, width, tone and pre-delay");
    // The phrase "advanced reverb" is not an engine cue, so without one of the cues above the
    // request ends on the legacy engine and is recorded as such.
    if (in.promptContainsText ("advanced reverb") && engine == legacyEngine)
        recordCapabilityDegradation ("reverb_engine:advanced", "reverb_engine:legacy", "advanced_reverb_safety_override",
                                     "Legacy style approximation inside the R2.1 safe operating region");
}

void SemanticFxLayer::applyPhaser()
{
    report.requestedCapabilities.addIfNotAlreadyThere ("modulation_fx:phaser");
    // With motion in 0..1 the rate runs from 0.2 to 2.4, well inside the clamp, which only matters
    // if the formula or its input range changes.
    write ("PHASER_RATE", std::clamp (in.motion * 2.2f + 0.2f, 0.01f, 20.0f));
    write ("PHASER_DEPTH", clamp01 (in.motion * 0.3f + 0.42f));
    write ("PHASER_FEEDBACK", std::clamp (in.drive * 0.22f + 0.12f, 0.0f, 0.95f));
    write ("PHASER_CENTRE_FREQ", std::clamp (in.brightness * 2600.0f + 650.0f, 20.0f, 20000.0f));
    // Raised only, so a stronger phaser mix already in the patch survives.
    writeRaiseOnly ("PHASER_MIX", in.motion * 0.18f + 0.24f);
    report.appliedCapabilities.addIfNotAlreadyThere ("modulation_fx:phaser");
}

void SemanticFxLayer::applyEnsemble()
{
    report.requestedCapabilities.addIfNotAlreadyThere ("modulation_fx:ensemble");
    write ("CHORUS_RATE", std::clamp (in.motion * 0.72f + 0.34f, 0.25f, 1.8f));
    write ("CHORUS_DEPTH", std::clamp (in.width * 0.28f + 0.32f, 0.2f, 0.7f));
    write ("CHORUS_MIX", std::clamp (in.width * 0.16f + 0.16f, 0.12f, 0.35f));
    report.appliedCapabilities.addIfNotAlreadyThere ("modulation_fx:ensemble");
}

void SemanticFxLayer::applyDistortion()
{
    const auto& a = in.analysis;
    const auto edge = in.variationLane == laneExperimentalEdge;
    const auto bitcrush = a.hasTerm ("bitcrush") || in.promptContainsText ("bitcrush") || in.promptContainsText ("bit crush");
    const auto fold = in.promptContainsText ("wavefold") || in.promptContainsText ("fold");
    // Also darkens DIST_TONE below, even when an earlier choice such as bitcrush takes the
    // algorithm.
    const auto warm = a.hasTerm ("warm") || in.promptContainsText ("tube") || in.warmth > 0.58f;

    enum DistAlgo : int { tape = 0, tube, diode, hardClip, bitCrush, rateReduce, wavefold };
    // The first match wins, from the most specific wording down to the general character; the
    // experimental lane picks hard clipping only when nothing above it applies.
    const auto algorithm = bitcrush                                                                    ? bitCrush
                         : (in.promptContainsText ("rate") && in.promptContainsText ("reduce")) ? rateReduce
                         : fold                                                                        ? wavefold
                         : in.acid                                                                     ? diode
                         : warm                                                                        ? tube
                         : edge                                                                        ? hardClip
                                                                                                       : tape;
    write ("DIST_ALGO", (float) algorithm);
    write ("DIST_TONE", warm ? 0.42f : clamp01 (in.brightness * 0.25f + 0.5f - in.warmth * 0.12f));
    // Without bitcrush wording the three reduction controls are still written, at 16, 0 and 0, so
    // crushing from an earlier patch does not linger.
    write ("DIST_BITDEPTH", bitcrush ? 7.0f : 16.0f);
    write ("DIST_RATEREDUCE", bitcrush ? clamp01 (in.digital * 0.34f + 0.26f) : 0.0f);
    write ("DIST_DOWNSAMPLE", bitcrush ? clamp01 (in.drive * 0.24f + 0.18f) : 0.0f);
    // A drive input of 0.6 gives 13.6, or 17.6 in the experimental lane; the largest possible
    // request is 24. An existing higher drive is kept.
    writeRaiseOnly ("DIST_DRIVE", std::clamp (in.drive * 16.0f + 4.0f + (edge ? 4.0f : 0.0f), 0.0f, 36.0f));
    writeRaiseOnly ("DIST_MIX", clamp01 (in.drive * 0.3f + 0.12f + (edge ? 0.08f : 0.0f)));
}

// Leaves the filter type alone unless the lane, the timbre or the wording calls for a colour. An
// applied phaser does not open this gate; it only steers the choice once something else has.
void SemanticFxLayer::applyFilterColour (bool phaserApplied)
{
    const auto lane = in.variationLane;
    if (! (lane == laneHarmonicBody || lane == laneExperimentalEdge || in.acid || in.formant > 0.36f || in.metallic > 0.42f
           || in.promptContainsText ("comb") || in.promptContainsText ("vowel")))
        return;

    enum FilterType : int { lp24Ladder = 0, lp12 = 1, formantType = 6, comb = 7, phaseFilter = 10, sem = 11 };
    // Explicit comb and vowel wording comes before the phaser and acid cases, so a direct request
    // is not overridden by them.
    const auto type = in.promptContainsText ("comb")                                              ? comb
                    : (in.promptContainsText ("vowel") || in.analysis.hasTerm ("formant"))         ? formantType
                    : (phaserApplied || in.promptContainsText ("phase"))                           ? phaseFilter
                    : in.acid                                                                      ? lp24Ladder
                    : (lane == laneHarmonicBody && in.warmth > 0.48f)                              ? sem
                                                                                                   : lp12;
    write ("FILTER1_TYPE", (float) type);
}

void SemanticFxLayer::applyFmAlgorithm()
{
    if (promptReducesTerm (in.analysis, "fm"))
        return;

    if (! (in.analysis.hasTerm ("fm") || in.promptContainsText (" fm") || in.promptContainsText ("operator") || in.metallic > 0.48f
           || in.variationLane == laneExperimentalEdge))
        return;

    // Metallic sounds between 0.48 and 0.52 pass the gate above but still get algorithm 1; above
    // 0.52 they get 2, unless the wording decides first.
    const auto algorithm = in.promptContainsText ("feedback")        ? 6.0f
                         : in.promptContainsText ("double carrier")  ? 5.0f
                         : in.metallic > 0.52f                       ? 2.0f
                                                                     : 1.0f;
    write ("FM_ALGO", algorithm);
}

// Prepares the LFO that drives a route. Velocity and ModEnv1 routes return at once, having no LFO
// to set.
void SemanticFxLayer::applyRouteLfoSetup (const ModRoutePlan& route)
{
    const auto lfo = route.source == "LFO3" ? 3 : route.source == "LFO4" ? 4 : 0;
    if (lfo == 0)
        return;

    const auto prefix = "LFO" + juce::String (lfo) + "_";
    const auto synced = route.syncDivision >= 0 || route.clocking == "sync";
    write ((prefix + "SHAPE"), (float) route.shape);
    write ((prefix + "SYNC"), synced ? 1.0f : 0.0f);
    if (synced)
        write ((prefix + "RATE_SYNC"), (float) route.syncDivision);
    else
        write ((prefix + "RATE"), std::clamp (route.rateHz, 0.01f, 30.0f));
    // Any polarity other than "bipolar" is written as unipolar.
    write ((prefix + "BIPOLAR"), route.polarity == "bipolar" ? 1.0f : 0.0f);
    write ((prefix + "ENVELOPE"), 0.0f);
}

// Handles each route on its own: an unknown endpoint or a refused slot is recorded as a
// degradation and the loop goes on with the rest.
void SemanticFxLayer::applyModulationRoutes()
{
    const auto& plan = in.recipe.modPlan;
    if (plan.routes.isEmpty())
        return;

    const auto family = "mod_route_family:" + plan.routeFamily;
    report.requestedCapabilities.addIfNotAlreadyThere (family);

    auto anyApplied = false;
    for (const auto& route : plan.routes)
    {
        const auto capability = family + ":" + route.role;
        report.requestedCapabilities.addIfNotAlreadyThere (capability);

        const auto source = routeSources.find (route.source);
        const auto destination = routeDestinations.find (route.destination);
        if (source == routeSources.end() || destination == routeDestinations.end())
        {
            recordCapabilityDegradation (capability, "mod_route:omitted", "unsupported_mod_route_endpoint",
                                         "omit route and retain the other complete family routes");
            continue;
        }

        applyRouteLfoSetup (route);
        // The sign survives, so inverted routes stay inverted. In the experimental lane 0.6
        // becomes 0.648, while 0.68 would be 0.734 and is held at 0.7.
        const auto depth = std::clamp (route.depth * (in.variationLane == laneExperimentalEdge ? 1.08f : 1.0f), -0.7f, 0.7f);
        if (writer.writeGenesisModRoute (route.preferredSlot, modRouteSlots::firstPrompt, modRouteSlots::lastPrompt,
                                         (float) source->second, (float) destination->second, depth, route.role,
                                         modRouteSlots::promptDomain))
        {
            ++routes;
            anyApplied = true;
            report.appliedCapabilities.addIfNotAlreadyThere (capability);
        }
        else
        {
            recordCapabilityDegradation (capability, "mod_route:preserved_current_state", "no_empty_genesis_mod_slot",
                                         "preserve existing VariationOfCurrent routes without overwrite");
        }
    }

    // One placed route is enough to claim the family; the per-role capabilities show which ones
    // made it.
    if (anyApplied)
        report.appliedCapabilities.addIfNotAlreadyThere (family);
}

} // namespace orvane::intent
