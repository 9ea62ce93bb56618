/*
 * Pins down what planIntentCandidates, buildRecipePlan and makeVariationName return for hand-set
 * analysis figures. The analysis usually comes from analysisOf and gets just the fields a case
 * needs. planIntentCandidates takes a candidate index and settles the lane itself, while
 * buildRecipePlan is handed role and lane directly, so lane rules are tested there. The last test
 * runs prompt text through analyzePrompt instead and checks rules that must hold whatever the
 * prompt gives. Table rows are named by SCOPED_TRACE in a failure, and no state is shared between
 * tests.
 */
#include "Genesis/Planner/CandidatePlanner.h"

#include "Genesis/Planner/RouteTargets.h"
#include "Genesis/Prompt/PromptAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::intent;

namespace
{
// The single descriptor and the bare prompt carry none of the words these tests use as triggers,
// so a test sees only the terms it adds. Numeric fields keep whatever PromptAnalysis starts with;
// a test whose result hangs on one has to set it first.
PromptAnalysis analysisOf (GenesisSoundRole role)
{
    PromptAnalysis analysis;
    analysis.soundType = role;
    analysis.descriptors = juce::StringArray ("generated");
    analysis.redactedPrompt = "a sound";
    return analysis;
}

/** A candidate index that the planner gives the lane: from the fifth candidate on, the lanes
    take turns in their order.
*/
int indexForLane (VariationLane lane)
{
    // Six is one full turn of the lanes, so adding it leaves the lane's place in the turn
    // unchanged and only moves the index past the first candidates: lane 0 becomes index 6, lane 5
    // index 11.
    return 6 + (int) lane;
}

// indexOf returns the first match, so an entry passes only where it first appears. In { a, b, a }
// the entry at 2 is found at 0 and fails. The comparison is case-sensitive, an empty list passes,
// and EXPECT lets the loop go on to report further repeats.
void expectNoRepeats (const juce::StringArray& list, const char* name)
{
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ (list.indexOf (list[i]), i) << name << " repeats " << list[i];
}
} // namespace

TEST (CandidatePlanner, ARecipeStartsFromTheRequestAndItsPrompt)
{
    auto analysis = analysisOf (roleLead);
    analysis.redactedPrompt = "glassy lead [redacted]";
    analysis.descriptors = juce::StringArray ("glassy", "bright");
    // The second "glassy" repeats a descriptor on purpose: the character tags below must hold it
    // once.
    analysis.performanceDescriptors = juce::StringArray ("legato", "glassy");
    analysis.fxDescriptors = juce::StringArray ("no-delay");
    analysis.genreContext = juce::StringArray ("trance");
    analysis.canonicalIntents = juce::StringArray ("suppress.delay");
    analysis.variationAxes = juce::StringArray ("brightness");
    analysis.wetness = 0.5f;

    const auto recipe = planIntentCandidates (analysis, 3);
    EXPECT_EQ (recipe.recipeSchemaVersion, "1.0.0");
    EXPECT_EQ (recipe.seedMode, "CreateFromInit");
    EXPECT_EQ (recipe.seedSource, "unset");
    EXPECT_TRUE (recipe.loadedPatchIndependent);
    EXPECT_EQ (recipe.candidateIndex, 3);
    // The expected lane is asked of the analysis rather than written out. This checks that the
    // planner hands on role and index, and it stays true if the lane choice itself changes.
    EXPECT_EQ (recipe.lane, analysis.chooseVariationLane (roleLead, 3));
    EXPECT_EQ (recipe.prompt, "glassy lead [redacted]");
    EXPECT_EQ (recipe.descriptors, analysis.descriptors);
    EXPECT_EQ (recipe.canonicalIntents, analysis.canonicalIntents);
    EXPECT_EQ (recipe.variationAxes, analysis.variationAxes);
    EXPECT_EQ (recipe.recipeClass, "lead");
    EXPECT_TRUE (recipe.routingNote.isEmpty());

    // No delay whatever the wetness; the reverb keeps its share.
    EXPECT_FLOAT_EQ (recipe.delaySend, 0.0f);
    // Half wetness gives half of the 0.58 that the sends test below expects at full wetness. What
    // the delay loses is not moved over to the reverb.
    EXPECT_NEAR (recipe.reverbSend, 0.29f, 1.0e-6f);
    EXPECT_EQ (recipe.glideMs, 65.0f);   // legato

    EXPECT_EQ (recipe.tags.type, juce::StringArray ("lead"));
    EXPECT_EQ (recipe.tags.genre, juce::StringArray ("trance"));
    // Descriptors, performance terms and effect terms are joined in that order and the later
    // duplicate is dropped. The genre stays out, as it has a tag list of its own.
    EXPECT_EQ (recipe.tags.character, juce::StringArray ({ "glassy", "bright", "legato", "no-delay" }));
    EXPECT_EQ (recipe.tags.engine, juce::StringArray ("wavetable"));
    // "generated" cannot come from the descriptors here, since this test replaced the one that
    // analysisOf sets; the planner adds both entries itself.
    EXPECT_EQ (recipe.tags.freeform, juce::StringArray ({ "generated", "Phase2C" }));

    // ASSERT ends the test if the array is empty, so the lines below never index a missing
    // oscillator.
    ASSERT_EQ (recipe.oscillators.size(), 1);
    EXPECT_EQ (recipe.oscillators[0].engine, "wavetable");
    EXPECT_TRUE (recipe.oscillators[0].sourceAliasId.isEmpty());

    // The same analysis and index give the same recipe.
    const auto again = planIntentCandidates (analysis, 3);
    EXPECT_EQ (again.displayName, recipe.displayName);
    EXPECT_EQ (again.variationName, recipe.variationName);
    EXPECT_EQ (again.plan.filterCorePlan.strategyId, recipe.plan.filterCorePlan.strategyId);
    EXPECT_EQ (again.plan.performancePlan.macros.size(), recipe.plan.performancePlan.macros.size());
}

TEST (CandidatePlanner, RisersAndTexturesAreRoutedWithANote)
{
    // A riser has no class of its own: it becomes fx in class, name and texture family, and the
    // note tells the user so. A lead leaves the note empty, as the first test checks.
    const auto riser = planIntentCandidates (analysisOf (roleRiser), 0);
    EXPECT_EQ (riser.recipeClass, "fx");
    EXPECT_TRUE (riser.displayName.endsWith (" FX Intent Candidate"));
    EXPECT_EQ (riser.routingNote, "Riser routed to FX because Phase 2C only writes the approved APVTS parameter slice.");
    EXPECT_EQ (riser.plan.textureFamily, "fx");

    const auto texture = planIntentCandidates (analysisOf (roleTexture), 0);
    EXPECT_EQ (texture.recipeClass, "texture");
    EXPECT_EQ (texture.routingNote,
               "Texture routed to Texture/Drone-safe APVTS mapping; no sample or Rorizoroz generation is used.");
    EXPECT_EQ (texture.plan.textureFamily, "textural_motion");

    // One word replaces the neutral descriptor, and that alone moves the texture family from
    // textural_motion to the granular one.
    auto granular = analysisOf (roleTexture);
    granular.descriptors = juce::StringArray ("granular");
    EXPECT_EQ (planIntentCandidates (granular, 0).plan.textureFamily, "granular_spectral_texture");
}

// Rows run at candidate index 0 with the other figures pinned, so role, width and one extra term
// account for the differences between them.
TEST (CandidatePlanner, EachRoleShapesItsVoiceProfilesAndName)
{
    struct Case
    {
        const char* what;
        GenesisSoundRole role;
        float width;
        const char* extraTerm;
        const char* name;       // after the variation name
        bool mono;
        int voices;
        float detune;
        // Only the bass and lead rows glide, and this does not hang on mono: the poly lead keeps
        // 20 ms, while the mono pluck and impact rows have none.
        float glideMs;
        const char* amp;
        const char* filter;
        const char* fx;
        // In these rows this is true exactly where voices is above one, and detune is non-zero in
        // the same rows. Keep the three in step when adding a row.
        bool advancedUnison;
    };

    // The pad rows fit 4 + 6 x width voices. Width 0.25 gives 5.5 and 0.75 gives 8.5, which come
    // out as 6 and 8, so a tie goes to the even number; rounding halves up would make the second
    // one 9. Their detune fits 0.08 + 0.16 x width, so 0.25 gives 0.12 and 0.75 gives 0.2.
    const Case cases[] = {
        { "bass", roleBass, 0.5f, "", " Bass Intent Candidate", true, 1, 0.0f, 20.0f, "bass_punch", "bass_snap", "dry_weight", false },
        { "neuro bass", roleBass, 0.5f, "neuro", " Bass Intent Candidate", true, 1, 0.0f, 85.0f, "bass_punch", "bass_snap",
          "dry_weight", false },
        { "gliding bass", roleBass, 0.5f, "glide", " Bass Intent Candidate", true, 1, 0.0f, 110.0f, "bass_punch", "bass_snap",
          "dry_weight", false },
        { "narrow lead", roleLead, 0.55f, "", " Lead Intent Candidate", true, 1, 0.0f, 20.0f, "lead_short", "lead_bite", "lead_dry",
          false },
        { "wide poly lead", roleLead, 0.56f, "poly", " Lead Intent Candidate", false, 3, 0.09f, 20.0f, "lead_short", "lead_bite",
          "lead_dry", true },
        { "full-width pad", rolePad, 1.0f, "", " Pad Intent Candidate", false, 10, 0.24f, 0.0f, "pad_slow", "gentle_swell",
          "wide_soft_spatial", true },
        { "quarter-width pad (5.5 voices)", rolePad, 0.25f, "cinematic", " Cinematic Pad Intent Candidate", false, 6, 0.12f, 0.0f,
          "pad_slow", "gentle_swell", "wide_soft_spatial", true },
        { "three-quarter pad (8.5 voices)", rolePad, 0.75f, "", " Pad Intent Candidate", false, 8, 0.2f, 0.0f, "pad_slow",
          "gentle_swell", "wide_soft_spatial", true },
        { "wide acid pluck", rolePluck, 0.7f, "acid", " Acid Pluck Intent Candidate", true, 3, 0.06f, 0.0f, "short_pluck",
          "snappy_decay", "tight_pluck", true },
        { "keys", roleKeys, 0.6f, "", " Keys Intent Candidate", false, 1, 0.0f, 0.0f, "soft_keys", "keys_soft", "keys_dry", false },
        { "arp", roleArp, 0.59f, "", " Arp Intent Candidate", false, 3, 0.06f, 0.0f, "arp_tick", "arp_snap", "tempo_delay", true },
        { "drone", roleDrone, 0.5f, "", " Drone Intent Candidate", false, 6, 0.09f, 0.0f, "drone_long", "none", "deep_space", true },
        { "impact fx", roleFx, 0.61f, "impact", " FX Intent Candidate", true, 3, 0.12f, 0.0f, "fx_hit", "fx_motion", "fx_space",
          true },
        { "texture", roleTexture, 0.1f, "", " Texture Intent Candidate", false, 2, 0.062f, 0.0f, "texture_slow", "soft_static",
          "textural_space", true },
        { "narrow stab", roleStab, 0.0f, "", " Stab Intent Candidate", false, 2, 0.03f, 0.0f, "chord_stab", "stab_snap",
          "tight_stab", true },
        { "wide stab", roleStab, 0.9f, "", " Stab Intent Candidate", false, 4, 0.08f, 0.0f, "chord_stab", "stab_snap",
          "tight_stab", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto analysis = analysisOf (c.role);
        analysis.width = c.width;
        // These figures are pinned because they can change the profiles by themselves: the lead of
        // the next test, with full wetness and sustain at 0.63, gets lead_space and lead_sustain
        // in place of the lead_dry and lead_short expected here.
        analysis.movement = 0.0f;
        analysis.wetness = 0.0f;
        analysis.aggression = 0.0f;
        analysis.sustain = 0.5f;
        // An empty term is skipped, so the row keeps just the neutral descriptor instead of
        // gaining a blank entry.
        if (*c.extraTerm != 0)
            analysis.descriptors.add (c.extraTerm);

        const auto recipe = planIntentCandidates (analysis, 0);
        // The expected name is built on the recipe's own variation name, which keeps the rows
        // independent of the lane that index 0 happens to get.
        EXPECT_EQ (recipe.displayName, recipe.variationName + c.name);
        EXPECT_EQ (recipe.mono, c.mono);
        EXPECT_EQ (recipe.unisonVoices, c.voices);
        EXPECT_NEAR (recipe.unisonDetune, c.detune, 1.0e-5f);
        EXPECT_FLOAT_EQ (recipe.glideMs, c.glideMs);
        EXPECT_EQ (recipe.ampEnvelopeProfile, c.amp);
        EXPECT_EQ (recipe.filterEnvelopeProfile, c.filter);
        EXPECT_EQ (recipe.fxProfile, c.fx);
        EXPECT_EQ (recipe.capabilities.contains ("advanced_unison"), c.advancedUnison);
        // Checked both ways: the arp row must list arp_basic and the other roles must not.
        EXPECT_EQ (recipe.capabilities.contains ("arp_basic"), c.role == roleArp);
        EXPECT_GE (recipe.unisonVoices, 1);
        EXPECT_LE (recipe.unisonVoices, 16);
    }
}

TEST (CandidatePlanner, SendsMovementAndAggressionPickProfilesAndCapabilities)
{
    auto analysis = analysisOf (roleLead);
    analysis.wetness = 1.0f;
    analysis.aggression = 0.5f;
    analysis.movement = 0.7f;
    analysis.sustain = 0.63f;
    // Twice the top of the range: the recipe must bring it back to 1.0 and not carry it through.
    analysis.width = 2.0f;
    analysis.digital = 0.6f;
    analysis.analog = 0.2f;

    const auto lead = planIntentCandidates (analysis, 0);
    // At full wetness the delay takes 0.42 and the reverb 0.58, together 1.
    EXPECT_NEAR (lead.delaySend, 0.42f, 1.0e-6f);
    EXPECT_NEAR (lead.reverbSend, 0.58f, 1.0e-6f);
    EXPECT_NEAR (lead.drive, 0.275f, 1.0e-6f);
    EXPECT_FLOAT_EQ (lead.width, 1.0f);
    EXPECT_FLOAT_EQ (lead.movement, 0.7f);
    EXPECT_EQ (lead.fxProfile, "lead_space");
    EXPECT_EQ (lead.ampEnvelopeProfile, "lead_sustain");
    // Both intents appear, in this order, at a movement of 0.7; the bass below, at zero movement,
    // must have none.
    EXPECT_EQ (lead.modIntents, juce::StringArray ({ "motion_to_wavetable_position", "motion_to_filter_cutoff" }));
    EXPECT_TRUE (lead.capabilities.contains ("lfo_basic"));
    EXPECT_TRUE (lead.capabilities.contains ("filter_drive"));
    expectNoRepeats (lead.capabilities, "capabilities");
    EXPECT_EQ (lead.oscillators[0].toneCharacter, "digital_bright");
    EXPECT_EQ (lead.oscillators[0].spectralTrait, "spectral_character");
    EXPECT_FLOAT_EQ (lead.oscillators[0].level, 0.78f);

    auto bass = analysisOf (roleBass);
    bass.aggression = 0.5f;
    bass.brightness = 0.3f;
    bass.formant = 0.4f;
    bass.movement = 0.0f;
    bass.digital = 0.0f;
    // Poly is asked for on purpose: the bass role must outrank it, so the recipe stays mono with
    // one voice.
    bass.polyphony = voicingPoly;
    const auto neuro = planIntentCandidates (bass, 0);
    // The raised figures give the Neuro name without the word in the prompt. The "neuro" row of
    // the voice table is the reverse: with aggression at zero it keeps the plain Bass name, and
    // only its glide goes up, to 85 ms.
    EXPECT_EQ (neuro.displayName, neuro.variationName + " Neuro Bass Intent Candidate");
    EXPECT_TRUE (neuro.mono);
    EXPECT_EQ (neuro.unisonVoices, 1);
    EXPECT_GE (neuro.glideMs, 20.0f);
    EXPECT_TRUE (neuro.modIntents.isEmpty());
    EXPECT_EQ (neuro.oscillators[0].toneCharacter, "analog_dark");
    EXPECT_EQ (neuro.oscillators[0].formantTrait, "formant_shift");
    EXPECT_TRUE (neuro.oscillators[0].spectralTrait.isEmpty());
    EXPECT_FLOAT_EQ (neuro.oscillators[0].level, 0.92f);

    // With digital at zero the tone is one of the analog kinds, and brightness picks which: 0.3
    // gave dark above, 0.42 gives warm.
    bass.brightness = 0.42f;
    EXPECT_EQ (planIntentCandidates (bass, 0).oscillators[0].toneCharacter, "analog_warm");

    // The voicing decides mono where the role does not.
    auto keys = analysisOf (roleKeys);
    keys.polyphony = voicingMono;
    EXPECT_FALSE (planIntentCandidates (keys, 0).mono);
}

TEST (CandidatePlanner, DryRequestsSuppressTheEffectsTheyName)
{
    struct Case
    {
        const char* what;
        const char* term;
        const char* prompt;
        // Order matters, since StringArray equality compares entry by entry: delay, then reverb,
        // then chorus.
        juce::StringArray suppressed;
        bool modFxSuppressed;
    };

    // The first three rows refuse delay, reverb or both and leave the chorus alone; a dry request
    // adds the chorus and with it mod_fx. "close" counts as dry in "a close lead" but not in front
    // of "reverb", where it describes the effect.
    const Case cases[] = {
        { "no-reverb only", "no-reverb", "a lead", { "reverb" }, false },
        { "no-delay only", "no-delay", "a lead", { "delay" }, false },
        { "less-wet only", "less-wet", "a lead", { "delay", "reverb" }, false },
        { "dry", "dry", "a lead", { "delay", "reverb", "chorus" }, true },
        { "a close sound", "", "a close lead", { "delay", "reverb", "chorus" }, true },
        { "upfront in the prompt", "", "an upfront lead", { "delay", "reverb", "chorus" }, true },
        { "a close reverb is not dry", "", "a lead with close reverb", {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto analysis = analysisOf (roleLead);
        analysis.redactedPrompt = c.prompt;
        if (*c.term != 0)
            analysis.fxDescriptors.add (c.term);

        const auto plan = buildRecipePlan (analysis, roleLead, laneSafeCore);
        EXPECT_EQ (plan.fxPlan.suppressed, c.suppressed);
        EXPECT_EQ (plan.suppressedFamilies.contains ("wet_fx"), ! c.suppressed.isEmpty());
        EXPECT_EQ (plan.suppressedFamilies.contains ("mod_fx"), c.modFxSuppressed);
        // The whole list is compared, so a refused effect has to replace the lane's usual
        // minimal_clean with dry_forward, not add to it.
        EXPECT_EQ (plan.bodyOverlays, juce::StringArray (c.suppressed.isEmpty() ? "minimal_clean" : "dry_forward"));
        expectNoRepeats (plan.suppressedFamilies, "suppressedFamilies");
        expectNoRepeats (plan.fxPlan.suppressed, "suppressed");
    }

    // A chorus the prompt refuses is suppressed without a dry request.
    auto noChorus = analysisOf (rolePad);
    // The prompt names a chorus and the descriptor refuses it, so the refusal must win. Delay and
    // reverb stay available, hence mod_fx is suppressed without wet_fx.
    noChorus.fxDescriptors = juce::StringArray ("no-chorus");
    noChorus.redactedPrompt = "lush chorus pad";
    const auto plan = buildRecipePlan (noChorus, rolePad, laneSafeCore);
    EXPECT_EQ (plan.fxPlan.modulationStyle, "none");
    EXPECT_EQ (plan.fxPlan.suppressed, juce::StringArray ("chorus"));
    EXPECT_EQ (plan.suppressedFamilies, juce::StringArray ("mod_fx"));
}

TEST (CandidatePlanner, EffectStylesAndTheSecondaryControls)
{
    // "a phasey chorus pad" matches two styles and settles that phaser goes before ensemble. A
    // chorus word and "ensemble" share one style.
    const std::tuple<const char*, const char*, bool> modulation[] = {
        { "a swirling phase pad", "phaser", true }, { "a phasey chorus pad", "phaser", true },
        { "an ensemble pad", "ensemble", true },    { "a chorused pad", "ensemble", true },
        { "a plain pad", "none", false },
    };

    for (const auto& [prompt, style, explicitFx] : modulation)
    {
        SCOPED_TRACE (prompt);
        auto analysis = analysisOf (rolePad);
        analysis.redactedPrompt = prompt;
        // Running the six lanes shows that the style comes from the prompt alone and not from the
        // lane.
        for (int lane = 0; lane < 6; ++lane)
        {
            const auto plan = buildRecipePlan (analysis, rolePad, (VariationLane) lane);
            EXPECT_EQ (plan.fxPlan.modulationStyle, style);
            EXPECT_EQ (plan.fxPlan.explicitFxPrompt, explicitFx);
            // Secondary controls are held back unless the prompt names a modulation effect or the
            // lane is the effects one. The plain pad therefore defers in five lanes out of six,
            // and the phaser pad in none.
            EXPECT_EQ (plan.fxPlan.secondaryControlsDeferred, ! explicitFx && lane != laneFxDepth);
        }
    }

    // One trigger per row: a word, wetness at 0.43 or width at 0.63. The row with exactly 0.42 and
    // 0.62 gives none, so neither of those values is enough.
    const std::tuple<const char*, float, float, const char*> spatial[] = {
        { "wide", 0.2f, 0.5f, "polished_width" }, { "", 0.43f, 0.5f, "polished_width" }, { "", 0.2f, 0.63f, "polished_width" },
        { "", 0.42f, 0.62f, "none" }, { "cinematic", 0.2f, 0.5f, "polished_width" },
    };

    for (const auto& [term, wetness, width, style] : spatial)
    {
        SCOPED_TRACE (juce::String (term) + " " + juce::String (wetness) + " " + juce::String (width));
        auto analysis = analysisOf (rolePad);
        analysis.wetness = wetness;
        analysis.width = width;
        if (*term != 0)
            analysis.descriptors.add (term);
        EXPECT_EQ (buildRecipePlan (analysis, rolePad, laneSafeCore).fxPlan.spatialStyle, style);

        analysis.descriptors.add ("dry");   // never for a dry request
        EXPECT_EQ (buildRecipePlan (analysis, rolePad, laneSafeCore).fxPlan.spatialStyle, "none");
    }
}

TEST (CandidatePlanner, LanesAddTheirFamiliesOverlaysAndMotion)
{
    struct Case
    {
        const char* what;
        GenesisSoundRole role;
        VariationLane lane;
        const char* term;
        juce::StringArray families;
        juce::StringArray overlays;
        // nullptr marks a row that expects motion: the family is then worked out through
        // chooseMotionFamily, and two routes are expected instead of zero.
        const char* routeFamily;
    };

    // The role can add to the lane's families: in the richer-body lane the pluck gains envelope
    // where the lead does not, and the arp gains arp. Words work on the overlays: psy_movement
    // takes the place of motion_slow, while cinematic_space is added after polish_wide.
    const Case cases[] = {
        { "safe core lead", roleLead, laneSafeCore, "", { "envelope", "filter", "osc_core" }, { "minimal_clean" }, "none" },
        { "safe core pad", rolePad, laneSafeCore, "", { "envelope", "filter", "osc_core" }, { "minimal_clean" }, "none" },
        { "richer body lead", roleLead, laneHarmonicBody, "", { "osc_body", "wavetable", "unison", "filter" }, { "body_air" }, "none" },
        { "richer body pluck", rolePluck, laneHarmonicBody, "", { "osc_body", "wavetable", "unison", "filter", "envelope" },
          { "body_air" }, "none" },
        { "living motion, psy", roleLead, laneMotionMatrix, "psy", { "modulation", "wavetable", "filter" }, { "psy_movement" },
          nullptr },
        { "living motion", roleLead, laneMotionMatrix, "", { "modulation", "wavetable", "filter" }, { "motion_slow" }, nullptr },
        { "polished space, cinematic", roleLead, laneFxDepth, "cinematic", { "FX_delay", "FX_reverb", "FX_chorus_phaser", "width" },
          { "polish_wide", "cinematic_space" }, "none" },
        { "playable shape", roleKeys, lanePerformanceShape, "", { "envelope", "performance", "filter" }, { "playable_articulation" },
          "none" },
        { "character edge", roleLead, laneExperimentalEdge, "", { "experimental", "distortion", "warp", "modulation" },
          { "grit_drive" }, nullptr },
        { "arp, playable shape", roleArp, lanePerformanceShape, "", { "envelope", "performance", "filter", "arp" },
          { "playable_articulation", "arp_semantic_contract" }, "none" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto analysis = analysisOf (c.role);
        // These three values are just too low to add an overlay. The heavy cases further down go
        // 0.01 higher and gain body_low_weight or metallic_edge.
        analysis.bassEnergy = 0.45f;
        analysis.metallic = 0.35f;
        analysis.digital = 0.45f;
        if (*c.term != 0)
            analysis.descriptors.add (c.term);

        const auto plan = buildRecipePlan (analysis, c.role, c.lane);
        EXPECT_EQ (plan.primaryParamFamilies, c.families);
        EXPECT_EQ (plan.bodyOverlays, c.overlays);
        // A row that expects motion must not end up without a family, so a "none" from
        // chooseMotionFamily becomes "evolving".
        EXPECT_EQ (plan.modPlan.routeFamily, c.routeFamily != nullptr ? juce::String (c.routeFamily) : chooseMotionFamily (analysis) == "none" ? juce::String ("evolving") : chooseMotionFamily (analysis));
        EXPECT_EQ (plan.modPlan.routes.size(), c.routeFamily != nullptr ? 0 : 2);
        EXPECT_EQ (plan.filterCorePlan.strategyId.isNotEmpty(), true);
        EXPECT_TRUE (plan.filterCorePlan.enabled);
        // The id is made from the lane's name in lower case, so renaming a lane changes its id
        // too.
        EXPECT_EQ (plan.performancePlan.strategyId, "performance_" + variationLaneName (c.lane).toLowerCase());
        EXPECT_EQ (plan.maxMutationPasses, 2);
        EXPECT_GE (plan.adaptiveDiversityTarget, 0.78f);
        EXPECT_LE (plan.adaptiveDiversityTarget, 0.82f);
    }

    // Heavier, metallic and digital prompts add their overlays.
    auto heavy = analysisOf (roleBass);
    heavy.bassEnergy = 0.46f;
    heavy.metallic = 0.36f;
    EXPECT_EQ (buildRecipePlan (heavy, roleBass, laneHarmonicBody).bodyOverlays,
               juce::StringArray ({ "body_low_weight", "metallic_edge" }));
    heavy.metallic = 0.0f;
    heavy.digital = 0.46f;
    // bassEnergy is still 0.46, yet body_low_weight is absent: the character-edge lane does not
    // add it. With metallic back at zero, digital alone brings metallic_edge.
    EXPECT_EQ (buildRecipePlan (heavy, roleBass, laneExperimentalEdge).bodyOverlays,
               juce::StringArray ({ "grit_drive", "metallic_edge" }));

    // The plan's FILTER CORE and performance parts are those of the lane.
    auto lead = analysisOf (roleLead);
    const auto plan = buildRecipePlan (lead, roleLead, lanePerformanceShape);
    EXPECT_EQ (plan.performancePlan.macrosRequested, 5);
    EXPECT_EQ (plan.performancePlan.routesRequested, 7);
    // For a lead, this lane's second stage is a high-pass cleanup; the filter planner's own table
    // expects a sem stage for a pad.
    EXPECT_EQ (plan.filterCorePlan.filterB.role, "highpass_cleanup");
}

TEST (CandidatePlanner, VariationNamesJoinTheLaneAndThePlansFocus)
{
    // One plan is filled from the weakest focus to the strongest, and each new field must take
    // over the name while the earlier ones stay set. From the top the order is motion, delay,
    // reverb, modulation effect, texture family, first parameter family.
    RecipePlan plan;
    plan.primaryParamFamilies = juce::StringArray ({ "envelope", "filter" });
    EXPECT_EQ (makeVariationName ("Safe Core", plan), "Safe Core / envelope");

    // A family of just "Texture" is passed over, so the first parameter family still gives the
    // name.
    plan.textureFamily = "Texture";
    EXPECT_EQ (makeVariationName ("Safe Core", plan), "Safe Core / envelope");
    plan.textureFamily = "bass";
    EXPECT_EQ (makeVariationName ("Safe Core", plan), "Safe Core / bass");
    plan.fxPlan.modulationStyle = "phaser";
    EXPECT_EQ (makeVariationName ("Safe Core", plan), "Safe Core / phaser");
    plan.fxPlan.reverbStyle = "plate";
    EXPECT_EQ (makeVariationName ("Safe Core", plan), "Safe Core / plate reverb");
    plan.fxPlan.delayStyle = "dub";
    EXPECT_EQ (makeVariationName ("Safe Core", plan), "Safe Core / dub delay");
    plan.modPlan.routeFamily = "neuro";
    EXPECT_EQ (makeVariationName ("Living Motion", plan), "Living Motion / neuro motion");

    // With nothing to focus on, the label stands alone, without the slash.
    EXPECT_EQ (makeVariationName ("Polished Space", RecipePlan()), "Polished Space");

    // A bass in the safe-core lane is named after its texture family, the role.
    auto calm = analysisOf (roleBass);
    // Zero aggression keeps the plain Bass name; the sends test shows raised figures turning it
    // into Neuro Bass.
    calm.aggression = 0.0f;
    const auto bass = planIntentCandidates (calm, indexForLane (laneSafeCore));
    EXPECT_EQ (bass.lane, laneSafeCore);
    EXPECT_EQ (bass.variationName, "Safe Core / bass");
    EXPECT_EQ (bass.displayName, "Safe Core / bass Bass Intent Candidate");
}

TEST (CandidatePlanner, AnalysedPromptsGiveWholeRecipesForEveryCandidate)
{
    const char* prompts[] = { "dark neuro bass with glide", "wide cinematic pad with shimmer reverb", "dry plucky acid arp",
                              "metallic glitch texture, thin the lows", "riser", "" };

    // Twelve indexes take in the first candidates and a full turn of the lanes from 6 to 11, which
    // makes 72 recipes over the six prompts. The empty prompt is among them, so a whole recipe
    // must come out even when there are no words to go on.
    for (const auto* text : prompts)
        for (int index = 0; index < 12; ++index)
        {
            SCOPED_TRACE (juce::String (text) + " #" + juce::String (index));
            const auto analysis = analyzePrompt (text);
            const auto recipe = planIntentCandidates (analysis, index);

            EXPECT_GE ((int) recipe.lane, 0);
            EXPECT_LE ((int) recipe.lane, 5);
            // Only the lane label at the front can be known here; what follows it depends on the
            // plan the prompt leads to.
            EXPECT_TRUE (recipe.variationName.startsWith (variationLaneDisplayLabel (recipe.lane)));
            EXPECT_TRUE (recipe.displayName.startsWith (recipe.variationName));
            EXPECT_TRUE (recipe.displayName.endsWith ("Intent Candidate"));
            EXPECT_EQ (recipe.oscillators.size(), 1);
            EXPECT_GE (recipe.unisonVoices, 1);
            EXPECT_LE (recipe.unisonVoices, 16);
            EXPECT_TRUE (recipe.plan.filterCorePlan.enabled);
            expectNoRepeats (recipe.capabilities, "capabilities");
            expectNoRepeats (recipe.plan.primaryParamFamilies, "primaryParamFamilies");
            expectNoRepeats (recipe.plan.bodyOverlays, "bodyOverlays");

            // Every planned macro route names a destination the route check allows, within its depth range.
            for (const auto& macro : recipe.plan.performancePlan.macros)
                for (const auto& route : macro.routes)
                {
                    EXPECT_TRUE (resolveRouteDestination (route.destination).found) << route.destination;
                    // A depth may be negative, so its size is compared: -0.7 passes and -0.71 does
                    // not.
                    EXPECT_LE (std::abs (route.depth), 0.7f);
                }
        }
}
