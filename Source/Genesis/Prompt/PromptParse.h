#pragma once

#include "Genesis/GenesisVocabulary.h"
#include "Genesis/Prompt/PromptLexicons.h"

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>
#include <vector>

/*  The word-level reading of a Genesis prompt. parsePrompt normalises the text, corrects typing
    errors against the lexicon's own words, rewrites synonym phrases, looks the result up in the
    lexicons and applies negations and intensity words. It is deterministic and local, keeps no
    state between calls and never fails; the tables it builds on first use are immutable after.
    Every function here may run on any thread, never on the audio thread (they allocate).
*/
namespace orvane::intent
{

/** The parsed prompt. The fourteen scores always lie within 0..1; every list except
    fallbackNotes holds each text at most once.
*/
struct PromptParse
{
    GenesisSoundRole soundType = roleTexture;
    std::uint32_t namedRoles = 0; ///< bit r set when the prompt holds a word of sound role r
    int polyphony = voicingMono; ///< 0 mono, 1 poly, 2 chordal

    float brightness = 0.5f;
    float movement = 0.0f;
    float bassEnergy = 0.0f;
    float noisiness = 0.0f;
    float aggression = 0.0f;
    float warmth = 0.5f;
    float width = 0.5f;
    float wetness = 0.2f;
    float pluckiness = 0.0f;
    float sustain = 0.5f;
    float analog = 0.0f;
    float digital = 0.0f;
    float metallic = 0.0f;
    float formant = 0.0f;

    juce::StringArray descriptors;            ///< labels of the descriptors found, plus derived labels
    juce::StringArray genreContext;           ///< genre and scene tags
    juce::StringArray performanceDescriptors; ///< playing and shape tags (poly, mono, remove-arp ...)
    juce::StringArray fxDescriptors;          ///< effect tags (reverb, no-delay, less-wet ...)
    juce::StringArray fallbackNotes;          ///< notes on defaults and re-routings, in the order added
    juce::StringArray canonicalIntents;       ///< suppression intents (suppress.delay ... remove.arp)

    /** The prompt as read: trimmed and cut to maxPromptCharacters. */
    juce::String promptText;

    /** The score of a PromptScore index, in the order descriptor deltas apply. */
    float& score (PromptScore which) noexcept;
    float score (PromptScore which) const noexcept;
};

/** The length of prompt the parser reads; the rest of a longer prompt is ignored. */
constexpr int maxPromptCharacters = 160;

/** Lower case, only a-z and 0-9 kept, every other run of characters turned into one blank, and
    one blank added at each end: "Warm, WIDE pad!!" gives " warm wide pad ", an empty text "  ".
*/
juce::String normalizePromptText (const juce::String& text);

/** True when the phrase (normalised here) occurs in the normalised text as whole words. An
    empty phrase is never contained.
*/
bool containsPromptPhrase (const juce::String& normalisedText, const juce::String& phrase);

/** The whole-word test of containsPromptPhrase for a phrase already in normal form without its
    outer blanks (as the tables hold them), without normalising or allocating.
*/
bool containsNormalPhrase (std::string_view normalisedText, std::string_view phrase) noexcept;

/** Appends the trimmed text when it is not empty and the list does not hold it yet (exact,
    case-sensitive comparison).
*/
void addUniqueTerm (juce::StringArray& list, const juce::String& text);

/** True when a negation word ("no", "without", "turn off" ...) stands directly before the word
    or phrase (normalised here; an empty one is never negated).
*/
bool isPromptWordNegated (const juce::String& normalisedText, const juce::String& word);

/** The factor a modifier directly before the phrase (normalised here) gives it: 0 for "no", 0.4 for "not too" or
    "slightly", 1.6 for "very", 1.3 for "more", else 1.
*/
float phraseIntensity (const juce::String& normalisedText, const juce::String& phrase);

/** The Levenshtein distance of a and b, or some value above limit as soon as it must exceed it. */
int boundedEditDistance (const juce::String& a, const juce::String& b, int limit);

/** Replaces each word of 5 or more characters that is one or two edits from exactly one word of
    the typo vocabulary by that word; the input comes back unchanged when nothing was replaced.
*/
juce::String correctPromptTypos (const juce::String& normalisedText);

/** Rewrites the synonym phrases of the normalised text, longest phrase first. */
juce::String applyPromptSynonyms (const juce::String& normalisedText);

/** Adds factor times the entry's deltas to the scores (each kept within 0..1) and files its
    label and tags.
*/
void applyDescriptorEntry (PromptParse& parse, const DescriptorEntry& entry, float factor);

/** Reads a prompt. Never fails: an empty prompt gives the defaults with the descriptor
    "safe default".
*/
PromptParse parsePrompt (const juce::String& prompt);

/** The typo vocabulary in its order (a list: some words occur more than once). */
const std::vector<std::string>& promptTypoVocabulary();

} // namespace orvane::intent
