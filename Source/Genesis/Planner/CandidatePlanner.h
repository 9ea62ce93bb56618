#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"

/*  The candidate planner: one analysed prompt and one candidate index become the recipe of one
    candidate patch (IntentRecipe), before anything is written into a parameter state: its
    sound role and lane, names, voice and unison shape, envelope and effect profiles, send
    levels, requested capabilities, oscillator plan, preset tags and its RecipePlan (effect,
    modulation, FILTER CORE and performance plans and the parameter families the compiler may
    touch). The same analysis and index always give the same recipe.

    Pure computation on the thread of the Genesis run: it reads only the analysis, allocates only
    the records it returns and has no failure path.
*/
namespace orvane::intent
{

struct PromptAnalysis;

/** One planned oscillator. */
struct OscillatorPlan
{
    juce::String engine;
    juce::String sourceAliasId;     // left empty by the planner; the compiler's to fill
    juce::String toneCharacter;     // "digital_bright", "analog_dark", "analog_warm"
    juce::String formantTrait;      // empty or "formant_shift"
    juce::String spectralTrait;     // empty or "spectral_character"
    float level = 0.8f;
};

/** The recipe of one candidate. */
struct IntentRecipe
{
    juce::String recipeSchemaVersion { "1.0.0" };
    juce::String seedMode { "CreateFromInit" };
    juce::String seedSource { "unset" };
    bool loadedPatchIndependent = true;
    juce::String sourcePresetId;            // left empty by the planner; the engine sets it per attempt
    bool mono = true;
    int unisonVoices = 1;
    float unisonDetune = 0.0f;
    float glideMs = 0.0f;
    juce::Array<OscillatorPlan> oscillators;
    juce::String ampEnvelopeProfile { "organ_flat" };
    juce::String filterEnvelopeProfile { "none" };
    float movement = 0.0f;                  // 0..1
    juce::StringArray modIntents;
    juce::String fxProfile;
    float drive = 0.0f;                     // 0..0.55
    float delaySend = 0.0f;                 // 0..1
    float reverbSend = 0.0f;                // 0..1
    float width = 0.0f;                     // 0..1
    juce::StringArray variationAxes;
    juce::StringArray modRouteAliasIds;     // left empty by the planner; the compiler's to fill
    juce::StringArray capabilities;         // requested capability ids, each once
    int candidateIndex = 0;
    VariationLane lane = laneSafeCore;
    RecipePlan plan;
    juce::String variationName;
    juce::String recipeClass;               // the role's name
    juce::String routingNote;               // empty, or why the role was routed to another
    juce::String prompt;                    // the redacted prompt
    juce::StringArray descriptors;
    juce::StringArray canonicalIntents;
    juce::String displayName;
    orvane::TagSet tags;

    // Set by the engine for each attempt, never by the planner.
    bool isTransform = false;
    juce::String fallbackReason;
};

/** The engine's and the compiler's name for the planner's recipe of one attempt. */
using IntentCandidatePlan = IntentRecipe;

/** The recipe of candidate candidateIndex (0 first) for the analysed prompt. */
IntentRecipe planIntentCandidates (const PromptAnalysis& analysis, int candidateIndex);

/** The RecipePlan of a role and lane: effect styles and suppressions, parameter families and
    body overlays, the motion lanes' modulation plan, and the FILTER CORE and performance plans.
*/
RecipePlan buildRecipePlan (const PromptAnalysis& analysis, GenesisSoundRole role, VariationLane lane);

/** The lane's display name, " / " and the plan's focus word (its motion family, delay or reverb
    style, modulation style, texture family or first parameter family), or the display name
    alone when the plan has none.
*/
juce::String makeVariationName (const juce::String& laneDisplayName, const RecipePlan& plan);

} // namespace orvane::intent
