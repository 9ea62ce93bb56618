#pragma once

#include "Genesis/GenesisVocabulary.h"

#include <juce_core/juce_core.h>

#include <initializer_list>

/*  The analysed Genesis prompt: the one view of the prompt that the planners, the keyword
    predicates and the datalog see. analyzePrompt fills it from parsePrompt and adds the
    variation axes, a redacted copy of the prompt and the hash of the prompt as received (the
    prompt itself is not kept). A value type; analysing runs on the thread of the Genesis run
    (never the audio thread).
*/
namespace orvane::intent
{

struct PromptAnalysis
{
    juce::String version { "1.0.0" };
    GenesisSoundRole soundType = roleTexture;
    juce::StringArray genreContext;
    juce::StringArray descriptors; ///< never empty after analysis ("generated" stands in)
    juce::StringArray performanceDescriptors;
    juce::StringArray fxDescriptors;
    juce::StringArray fallbackNotes;
    juce::StringArray canonicalIntents;

    // The fourteen targets, each 0..1, in the order the datalog writes them.
    float brightness = 0.5f;
    float movement = 0.5f;
    float bassEnergy = 0.5f;
    float noisiness = 0.5f;
    float width = 0.5f;
    float aggression = 0.5f;
    float warmth = 0.5f;
    float wetness = 0.2f;
    float pluckiness = 0.0f;
    float sustain = 0.5f;
    float analog = 0.0f;
    float digital = 0.0f;
    float metallic = 0.0f;
    float formant = 0.0f;

    Voicing polyphony = voicingMono;
    juce::StringArray variationAxes;
    juce::String redactedPrompt; ///< redactPromptText of the prompt
    juce::String promptHash;     ///< "sha256:" digest of the prompt exactly as received
};

/** Analyses a prompt: parses it, copies the parse, and adds the variation axes, the redacted
    text and the hash. Never fails.
*/
PromptAnalysis analyzePrompt (const juce::String& prompt);

/** The trimmed prompt cut to 512 characters, split at every space, tab, CR and LF, with each
    token that looks like a web address, holds an "@" or holds four or more digits replaced by
    "[redacted]", joined with single spaces (runs of separators stay runs of spaces).
*/
juce::String redactPromptText (const juce::String& prompt);

/** The characters of a prompt redactPromptText keeps. */
constexpr int maxRedactedPromptCharacters = 512;

} // namespace orvane::intent
