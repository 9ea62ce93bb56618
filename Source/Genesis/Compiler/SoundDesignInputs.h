#pragma once

#include "PromptPhrases.h"

/*  The working values the sound-type mapping and the semantic FX layer share for one candidate:
    the intent scores (each bounded to 0..1), the candidate's index and lane, the mapped sound
    type and the flags both read. Built once per candidate; message thread.
*/
namespace orvane::intent
{

struct PromptAnalysis;
struct RecipePlan;

/** What the plan of one candidate sets beyond its recipe. */
struct PlanTargets
{
    float motion = 0.0f;            // 0..1
    float drive = 0.0f;             // 0..0.55
    float width = 0.0f;             // 0..1
    float glideMs = 0.0f;
    float delayAmount = 0.0f;       // 0..1
    float reverbAmount = 0.0f;      // 0..1
    bool monophonic = false;
    juce::String seedMode { "CreateFromInit" };
    juce::String variationName;
    juce::String plannerNote;       // empty, or one warning line for the report
};

struct SoundDesignInputs
{
    SoundDesignInputs (const PromptAnalysis& promptAnalysis, const RecipePlan& recipePlan) noexcept
        : analysis (promptAnalysis), recipe (recipePlan)
    {
    }

    const PromptAnalysis& analysis;
    const RecipePlan& recipe;
    AbsoluteSuppressors suppressors;
    int candidateIndex = 0;     // k; every per-candidate choice uses k mod 4
    int variationLane = 0;      // L
    int soundType = 0;          // S: the analysed role with riser mapped to fx

    float brightness = 0, motion = 0, drive = 0, width = 0, wetness = 0, sustain = 0, pluckiness = 0, warmth = 0,
          digital = 0, metallic = 0, formant = 0, bassEnergy = 0, noisiness = 0;

    PlanTargets targets;

    bool acid = false;          // the analysis holds "acid"
    bool spatial = false;       // an explicit FX prompt, a spatial style or a spatial word

    /** The lower-cased phrase occurs anywhere in the lower-cased redacted prompt. */
    bool promptContainsText (const char* phrase) const;
};

/** The inputs of one candidate: scores from the analysis and the plan's targets (M = max(motion
    target, movement), D = drive target / 2 + aggression, W = max(width target, width)).
*/
SoundDesignInputs makeSoundDesignInputs (const PromptAnalysis& analysis, const RecipePlan& recipe,
                                         const AbsoluteSuppressors& suppressors, int candidateIndex, int variationLane,
                                         const PlanTargets& targets);

} // namespace orvane::intent
