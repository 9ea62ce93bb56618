/*
 * Turns one analysed prompt and a candidate index into a recipe by fixed thresholds and term
 * tests. planIntentCandidates settles the role, then the lane, then the RecipePlan, and names the
 * variation from the last two; levels, role shape, oscillator and tags follow. That order matters,
 * because later steps read what earlier ones stored in the recipe: the role shape looks at the
 * send levels and variation name, and the tags look at the first oscillator. The helpers edit the
 * recipe or plan passed by reference, and their lists skip entries already present, so overlapping
 * rules can request the same thing twice.
 */
#include "CandidatePlanner.h"

#include "FilterCorePlanner.h"
#include "PerformancePlanner.h"

#include "Genesis/Prompt/PromptAnalysis.h"

#include <cmath>

namespace orvane::intent
{

namespace
{
// Bounds a score to 0..1 so that the formulas built on it stay in range; a pad's w * 6 + 4 voices,
// for instance, can only run from 4 to 10.
float unit (float value)
{
    return juce::jlimit (0.0f, 1.0f, value);
}

/** A voice count from a width, to the nearest whole number, ties to even. */
int voicesFrom (float value)
{
    // The tie rule relies on the default floating-point rounding mode: a texture of width 0.5
    // computes 4.5 and gets 4 voices, a drone of the same width computes 5.5 and gets 6.
    return (int) std::nearbyint (value);
}

/** The prompt's own words ask for a close, dry placement: "minimal", "upfront", no space, or
    "close" that is not a close echo, delay, space or reverb.
*/
bool promptAsksForClosePlacement (const PromptAnalysis& analysis)
{
    // One phrase such as "close reverb" cancels "close" for the whole prompt, but not the first
    // list: "minimal" together with "close reverb" still counts as close placement.
    return analysis.mentionsAny ({ "minimal", "upfront", "no space", "without space" })
           || (analysis.mentionsAny ({ "close" })
               && ! analysis.mentionsAny ({ "close echo", "close delay", "close space", "close reverb" }));
}

// Keeps the order of first insertion, which matters for the parameter families: makeVariationName
// may use the first one as the focus word.
void addEach (juce::StringArray& list, std::initializer_list<const char*> entries)
{
    for (const auto* entry : entries)
        list.addIfNotAlreadyThere (entry);
}

// Called only for dry requests. The wet_fx family is suppressed in every such case, while each
// effect needs its own cue: "no-delay" alone suppresses the delay and leaves reverb and chorus
// alone.
void suppressDryEffects (RecipePlan& plan, const PromptAnalysis& analysis)
{
    const bool closePlacement = promptAsksForClosePlacement (analysis);
    plan.suppressedFamilies.addIfNotAlreadyThere ("wet_fx");

    if (closePlacement || analysis.hasAnyTerm ({ "no-delay", "dry", "no-space", "less-wet", "minimal", "upfront", "close" }))
        plan.fxPlan.suppressed.addIfNotAlreadyThere ("delay");

    if (closePlacement || analysis.hasAnyTerm ({ "no-reverb", "dry", "no-space", "less-wet", "minimal", "upfront", "close" }))
        plan.fxPlan.suppressed.addIfNotAlreadyThere ("reverb");

    // The term "less-wet" is absent from this list, so by itself it suppresses delay and reverb
    // but keeps the modulation effects.
    if (closePlacement || analysis.hasAnyTerm ({ "dry", "no-space", "minimal", "upfront", "close" }))
    {
        plan.suppressedFamilies.addIfNotAlreadyThere ("mod_fx");
        plan.fxPlan.suppressed.addIfNotAlreadyThere ("chorus");
    }
}

juce::String modulationStyleFor (const PromptAnalysis& analysis)
{
    // Tested first so that a refusal beats the phrase lists below, which include the word "chorus"
    // itself. It returns "none" for a phaser request too.
    if (analysis.suppressesChorus())
        return "none";
    // Phaser wins over ensemble when a prompt mentions both.
    if (analysis.mentionsAny ({ "phaser", "phasey", "phase sweep", "swirling phase" }))
        return "phaser";
    if (analysis.mentionsAny ({ "ensemble", "lush chorus", "wide chorus", "chorused", "chorus" }))
        return "ensemble";
    return "none";
}

// Adds to the plan what the lane calls for. Only the motion and experimental lanes plan a
// modulation family here, so in the other lanes the plan's modPlan is left as it was.
void addLaneFamilies (RecipePlan& plan, const PromptAnalysis& analysis, VariationLane lane, bool dry)
{
    auto& families = plan.primaryParamFamilies;
    auto& overlays = plan.bodyOverlays;

    switch (lane)
    {
        case laneSafeCore:
            addEach (families, { "envelope", "filter", "osc_core" });
            overlays.addIfNotAlreadyThere (dry ? "dry_forward" : "minimal_clean");
            break;

        case laneHarmonicBody:
            addEach (families, { "osc_body", "wavetable", "unison", "filter" });
            // The comparison is strict, so a bass energy of exactly 0.45 gives body_air. The
            // metallic overlay is decided separately and can join either one.
            overlays.addIfNotAlreadyThere (analysis.bassEnergy > 0.45f ? "body_low_weight" : "body_air");
            if (analysis.metallic > 0.35f)
                overlays.addIfNotAlreadyThere ("metallic_edge");
            break;

        case laneMotionMatrix:
            addEach (families, { "modulation", "wavetable", "filter" });
            overlays.addIfNotAlreadyThere (analysis.wantsPsyMovement() ? "psy_movement" : "motion_slow");
            plan.modPlan.planForFamily (chooseMotionFamily (analysis));
            break;

        case laneFxDepth:
            // These families are added for dry requests too; dryness changes only the overlay
            // here, and the suppressions stay in their own lists.
            addEach (families, { "FX_delay", "FX_reverb", "FX_chorus_phaser", "width" });
            overlays.addIfNotAlreadyThere (dry ? "dry_forward" : "polish_wide");
            if (analysis.hasAnyTerm ({ "cinematic", "space" }))
                overlays.addIfNotAlreadyThere ("cinematic_space");
            break;

        case lanePerformanceShape:
            addEach (families, { "envelope", "performance", "filter" });
            overlays.addIfNotAlreadyThere ("playable_articulation");
            break;

        case laneExperimentalEdge:
            addEach (families, { "experimental", "distortion", "warp", "modulation" });
            overlays.addIfNotAlreadyThere (analysis.wantsPsyMovement() ? "psy_movement" : "grit_drive");
            if (analysis.metallic > 0.35f || analysis.digital > 0.45f)
                overlays.addIfNotAlreadyThere ("metallic_edge");
            plan.modPlan.planForFamily (chooseMotionFamily (analysis));
            break;
    }
}

/** The voice shape, profiles and name of a role. */
struct RoleShape
{
    juce::String name;          // the recipe name of bass, pad and pluck, else the display suffix
    // When true, the name is wrapped as variation name, space, name, " Intent Candidate". When
    // false, it is appended as it stands, so it must bring its own leading space.
    bool nameIsRecipeName;
    bool mono;
    int voices;
    float detune;
    float minimumGlideMs;       // 0: the glide stays as it is
    const char* ampProfile;
    const char* filterProfile;
    const char* fxProfile;
    bool alwaysAdvancedUnison;
};

// Fills the shape and returns true, or returns false for a role without a case, leaving the shape
// unset and unfit to read. The recipe's send levels must already be final, since several effect
// profiles depend on them.
bool shapeForRole (RoleShape& shape, GenesisSoundRole role, const PromptAnalysis& a, const IntentRecipe& recipe)
{
    const auto w = unit (a.width), m = unit (a.movement), s = unit (a.sustain);
    // Picks the wide voice count and detune only strictly above the threshold. A lead of width
    // 0.55 keeps one voice with no detune; at 0.6 it gets three voices detuned by 0.09.
    const auto unison = [w] (float above, int voices, float detune, int otherVoices = 1, float otherDetune = 0.0f)
    { return w > above ? std::pair<int, float> { voices, detune } : std::pair<int, float> { otherVoices, otherDetune }; };
    std::pair<int, float> voices;

    switch (role)
    {
        // Bass is one mono voice at any width. The glide figure is a floor: "neuro" alone raises 0
        // to 85 ms, while "glide" has already set 110 ms, which stands.
        case roleBass:
            shape = { a.aggression > 0.45f ? "Neuro Bass" : "Bass", true, true, 1, 0.0f,
                      a.hasAnyTerm ({ "neuro", "glide" }) ? 85.0f : 20.0f, "bass_punch", "bass_snap", "dry_weight", false };
            return true;

        case roleLead:
            voices = unison (0.55f, 3, 0.09f);
            shape = { " Lead Intent Candidate", false, ! a.hasTerm ("poly"), voices.first, voices.second,
                      a.hasTerm ("legato") ? 65.0f : 20.0f, s > 0.62f ? "lead_sustain" : "lead_short", "lead_bite",
                      recipe.reverbSend > 0.12f ? "lead_space" : "lead_dry", false };
            return true;

        case rolePad:
            // Voices and detune grow with width: 0.5 gives 7 voices and a detune of 0.16.
            shape = { a.hasTerm ("cinematic") ? "Cinematic Pad" : "Pad", true, false, voicesFrom (w * 6.0f + 4.0f),
                      w * 0.16f + 0.08f, 0.0f, "pad_slow", m > 0.4f ? "slow_sweep" : "gentle_swell", "wide_soft_spatial", true };
            return true;

        case rolePluck:
            voices = unison (0.65f, 3, 0.06f);
            // A delay send above 0.12 means a wetness above roughly 0.29, as the send is wetness
            // times 0.42; "no-delay" zeroes the send and so leads to tight_pluck.
            shape = { a.hasTerm ("acid") ? "Acid Pluck" : "Pluck", true, true, voices.first, voices.second, 0.0f, "short_pluck",
                      "snappy_decay", recipe.delaySend > 0.12f ? "delay_pluck" : "tight_pluck", false };
            return true;

        case roleKeys:
            voices = unison (0.6f, 3, 0.06f);
            shape = { " Keys Intent Candidate", false, false, voices.first, voices.second, 0.0f, "soft_keys", "keys_soft",
                      recipe.reverbSend > 0.14f ? "keys_room" : "keys_dry", false };
            return true;

        case roleArp:
            voices = unison (0.58f, 3, 0.06f);
            shape = { " Arp Intent Candidate", false, false, voices.first, voices.second, 0.0f, "arp_tick", "arp_snap",
                      "tempo_delay", false };
            return true;

        case roleDrone:
            shape = { " Drone Intent Candidate", false, false, voicesFrom (w * 5.0f + 3.0f), w * 0.1f + 0.04f, 0.0f,
                      "drone_long", m > 0.25f ? "slow_sweep" : "none", "deep_space", true };
            return true;

        case roleFx:
        case roleRiser:
            voices = unison (0.6f, 3, 0.12f);
            shape = { " FX Intent Candidate", false, true, voices.first, voices.second, 0.0f,
                      a.hasTerm ("impact") ? "fx_hit" : "fx_sweep", "fx_motion", "fx_space", false };
            return true;

        case roleTexture:
            shape = { " Texture Intent Candidate", false, false, voicesFrom (w * 5.0f + 2.0f), w * 0.12f + 0.05f, 0.0f,
                      "texture_slow", m > 0.3f ? "slow_sweep" : "soft_static", "textural_space", true };
            return true;

        case roleStab:
            // Stabs never drop to one voice: at a width of 0.55 or less they use two voices
            // detuned by 0.03, above it four detuned by 0.08.
            voices = unison (0.55f, 4, 0.08f, 2, 0.03f);
            shape = { " Stab Intent Candidate", false, false, voices.first, voices.second, 0.0f, "chord_stab", "stab_snap",
                      recipe.reverbSend > 0.16f ? "stab_space" : "tight_stab", true };
            return true;
    }

    return false;
}

// Overwrites the recipe's provisional voicing and default profiles with those of the role.
// variationName must be set beforehand, as the display name is built from it. A role without a
// shape leaves the recipe untouched.
void applyRoleShape (IntentRecipe& recipe, GenesisSoundRole role, const PromptAnalysis& analysis)
{
    RoleShape shape;

    if (! shapeForRole (shape, role, analysis, recipe))
        return;

    recipe.displayName = shape.nameIsRecipeName ? recipe.variationName + " " + shape.name + " Intent Candidate"
                                                : recipe.variationName + shape.name;
    recipe.mono = shape.mono;
    recipe.unisonVoices = shape.voices;
    recipe.unisonDetune = shape.detune;

    // Only ever raises the glide, so a longer one asked for by the prompt survives.
    if (shape.minimumGlideMs > 0.0f)
        recipe.glideMs = juce::jmax (recipe.glideMs, shape.minimumGlideMs);

    recipe.ampEnvelopeProfile = shape.ampProfile;
    recipe.filterEnvelopeProfile = shape.filterProfile;
    recipe.fxProfile = shape.fxProfile;

    if (shape.alwaysAdvancedUnison || shape.voices > 1)
        recipe.capabilities.addIfNotAlreadyThere ("advanced_unison");

    if (role == roleArp)
        recipe.capabilities.addIfNotAlreadyThere ("arp_basic");
}

OscillatorPlan planOscillator (const PromptAnalysis& a, GenesisSoundRole role)
{
    OscillatorPlan oscillator;
    oscillator.engine = "wavetable";
    oscillator.level = role == roleBass ? 0.92f : 0.78f;
    // Digital must exceed analog outright; on a tie brightness decides, so 0.5 against 0.5 with a
    // brightness of 0.3 gives analog_dark.
    oscillator.toneCharacter = a.digital > a.analog ? "digital_bright" : a.brightness < 0.42f ? "analog_dark" : "analog_warm";

    if (a.formant > 0.3f)
        oscillator.formantTrait = "formant_shift";

    if (a.metallic > 0.25f || a.digital > 0.3f || a.movement > 0.6f)
        oscillator.spectralTrait = "spectral_character";

    return oscillator;
}

// Needs recipeClass and at least one oscillator in the recipe, because the engine tag is taken
// from element 0.
void planTags (IntentRecipe& recipe, const PromptAnalysis& analysis)
{
    auto& tags = recipe.tags;
    tags.type = juce::StringArray (recipe.recipeClass);
    tags.genre = analysis.genreContext;
    tags.character = analysis.descriptors;
    tags.character.addArray (analysis.performanceDescriptors);
    tags.character.addArray (analysis.fxDescriptors);
    tags.engine = juce::StringArray (recipe.oscillators.getReference (0).engine);
    tags.freeform = juce::StringArray ("generated", "Phase2C");

    // Pointers let the loop hand over the recipe's own lists instead of copies.
    for (auto* list : { &tags.type, &tags.genre, &tags.character, &tags.engine, &tags.freeform })
        orvane::normaliseTagList (*list);
}
} // namespace

IntentRecipe planIntentCandidates (const PromptAnalysis& analysis, int candidateIndex)
{
    IntentRecipe recipe;
    recipe.candidateIndex = candidateIndex;
    recipe.prompt = analysis.redactedPrompt;
    recipe.descriptors = analysis.descriptors;
    recipe.canonicalIntents = analysis.canonicalIntents;

    // A working copy that may be rerouted; analysis.soundType keeps the original role, and
    // buildRecipePlan still consults it.
    auto role = analysis.soundType;

    if (role == roleRiser)
    {
        role = roleFx;
        recipe.routingNote = "Riser routed to FX because Phase 2C only writes the approved APVTS parameter slice.";
    }
    else if (role == roleTexture)
    {
        recipe.routingNote = "Texture routed to Texture/Drone-safe APVTS mapping; no sample or Rorizoroz generation is used.";
    }

    recipe.recipeClass = genesisSoundRoleName (role);
    // The lane feeds the plan and both feed the name, so these three steps cannot be swapped. All
    // of them see the rerouted role.
    recipe.lane = analysis.chooseVariationLane (role, candidateIndex);
    recipe.plan = buildRecipePlan (analysis, role, recipe.lane);
    recipe.variationName = makeVariationName (variationLaneDisplayLabel (recipe.lane), recipe.plan);

    const auto wetness = unit (analysis.wetness), aggression = unit (analysis.aggression);
    // Provisional: applyRoleShape replaces it for each role that has a shape.
    recipe.mono = analysis.polyphony == voicingMono;
    recipe.width = unit (analysis.width);
    recipe.movement = unit (analysis.movement);
    // A wetness of 0.5 gives a delay send of 0.21 and a reverb send of 0.29. The refusal terms
    // force an exact zero, whatever the wetness.
    recipe.delaySend = analysis.hasTerm ("no-delay") ? 0.0f : unit (wetness * 0.42f);
    recipe.reverbSend = analysis.hasTerm ("no-reverb") ? 0.0f : unit (wetness * 0.58f);
    recipe.drive = aggression * 0.55f;
    recipe.glideMs = analysis.hasAnyTerm ({ "glide", "sliding" }) ? 110.0f : 0.0f;
    recipe.variationAxes = analysis.variationAxes;

    if (recipe.movement > 0.55f)
    {
        recipe.capabilities.addIfNotAlreadyThere ("lfo_basic");
        addEach (recipe.modIntents, { "motion_to_wavetable_position", "motion_to_filter_cutoff" });
    }

    if (aggression > 0.25f)
        recipe.capabilities.addIfNotAlreadyThere ("filter_drive");

    const auto oscillator = planOscillator (analysis, role);
    applyRoleShape (recipe, role, analysis);
    recipe.unisonVoices = juce::jlimit (1, 16, recipe.unisonVoices);
    // Must come before planTags, which reads this first oscillator.
    recipe.oscillators.add (oscillator);

    planTags (recipe, analysis);
    return recipe;
}

RecipePlan buildRecipePlan (const PromptAnalysis& analysis, GenesisSoundRole role, VariationLane lane)
{
    RecipePlan plan;
    plan.promptSpecificity01 = computePromptSpecificity (analysis);
    // Maps a specificity of 0..1 onto 0.78..0.82, so 0.5 gives 0.80; the clamp holds the range for
    // scores outside 0..1.
    plan.adaptiveDiversityTarget = juce::jlimit (0.78f, 0.82f, plan.promptSpecificity01 * 0.04f + 0.78f);
    plan.maxMutationPasses = 2;

    if (role == roleTexture)
        plan.textureFamily = analysis.hasAnyTerm ({ "granular", "glitch" }) ? "granular_spectral_texture" : "textural_motion";
    else
        plan.textureFamily = genesisSoundRoleName (role);

    const bool dry = isDryRequest (analysis);

    if (dry)
        suppressDryEffects (plan, analysis);

    auto& fx = plan.fxPlan;
    fx.delayStyle = chooseDelayStyle (analysis);
    fx.reverbStyle = chooseReverbStyle (analysis);
    fx.modulationStyle = modulationStyleFor (analysis);

    // Applies to prompts that are not dry as well. Where suppressDryEffects has already added
    // these entries, they are not added twice.
    if (analysis.suppressesChorus())
    {
        plan.suppressedFamilies.addIfNotAlreadyThere ("mod_fx");
        fx.suppressed.addIfNotAlreadyThere ("chorus");
    }

    fx.explicitFxPrompt = fx.delayStyle != "none" || fx.reverbStyle != "none" || fx.modulationStyle != "none";
    const bool spatialCue = analysis.hasAnyTerm ({ "delay", "echo", "dub", "reverb", "space", "spatial", "wide", "shimmer",
                                                    "cinematic", "polished" })
                            || analysis.wetness > 0.42f || analysis.width > 0.62f;
    // A dry request overrides every spatial cue, including high wetness or width.
    fx.spatialStyle = ! dry && spatialCue ? "polished_width" : "none";

    if (fx.explicitFxPrompt || lane == laneFxDepth)
        fx.secondaryControlsDeferred = false;

    addLaneFamilies (plan, analysis, lane, dry);

    if (role == rolePad || role == rolePluck)
        plan.primaryParamFamilies.addIfNotAlreadyThere ("envelope");

    // The performance plan takes the finished FILTER CORE plan as input, so this order is fixed.
    plan.filterCorePlan = planFilterCore (analysis, role, lane);
    plan.performancePlan = planPerformanceMacros (analysis, role, lane, plan.filterCorePlan);

    // Checks the analysed sound type, not the role argument.
    if (analysis.soundType == roleArp)
    {
        addEach (plan.primaryParamFamilies, { "performance", "arp" });
        plan.bodyOverlays.addIfNotAlreadyThere ("arp_semantic_contract");
    }

    return plan;
}

juce::String makeVariationName (const juce::String& laneDisplayName, const RecipePlan& plan)
{
    const auto& fx = plan.fxPlan;
    juce::String focus;

    // The first match wins: a plan with both a motion family and a delay style is named after the
    // motion. The texture families "general" and "Texture" are passed over as focus words, leaving
    // the first parameter family.
    if (plan.modPlan.routeFamily != "none")
        focus = plan.modPlan.routeFamily + " motion";
    else if (fx.delayStyle != "none")
        focus = fx.delayStyle + " delay";
    else if (fx.reverbStyle != "none")
        focus = fx.reverbStyle + " reverb";
    else if (fx.modulationStyle != "none")
        focus = fx.modulationStyle;
    else if (plan.textureFamily != "general" && plan.textureFamily != "Texture")
        focus = plan.textureFamily;
    else if (! plan.primaryParamFamilies.isEmpty())
        focus = plan.primaryParamFamilies[0];

    return focus.isEmpty() ? laneDisplayName : laneDisplayName + " / " + focus;
}

} // namespace orvane::intent
