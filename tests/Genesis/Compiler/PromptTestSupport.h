#pragma once

#include "Genesis/Prompt/PromptAnalysis.h"

/*  An analysed prompt given its text, role, terms and cues directly, so that a test states
    exactly what the parser would have found.
*/
namespace orvane::intent::testing
{

struct AnalysisSpec
{
    juce::String prompt;
    int role = roleTexture;
    juce::StringArray terms;        // descriptors the parser found
    juce::StringArray cues;         // canonical intents
};

inline PromptAnalysis makeAnalysis (const AnalysisSpec& spec)
{
    PromptAnalysis analysis;
    analysis.redactedPrompt = spec.prompt;
    analysis.soundType = (GenesisSoundRole) spec.role;
    analysis.descriptors = spec.terms;
    analysis.canonicalIntents = spec.cues;
    return analysis;
}

inline PromptAnalysis makeAnalysis (const juce::String& prompt, int role = roleTexture)
{
    return makeAnalysis (AnalysisSpec { prompt, role, {}, {} });
}

} // namespace orvane::intent::testing
