#pragma once

#include "Genesis/GenesisVocabulary.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <span>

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
    std::uint32_t namedRoles = 0; ///< bit r set when the prompt holds a word of sound role r (a "plucky bass" names two)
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

    //==============================================================================
    // Keyword predicates of the planners: they read the term lists, the redacted text, the
    // voicing and a few targets, and change nothing.

    /** True when the word equals an entry of descriptors, fxDescriptors,
        performanceDescriptors or genreContext, ignoring case (no trimming, no partial match).
    */
    bool hasTerm (const juce::String& word) const;

    /** True when any of the words is a term (hasTerm). */
    bool hasAnyTerm (std::initializer_list<const char*> words) const;

    /** True when a word of the prompt names the sound role, whichever role won. */
    bool namesRole (std::int32_t role) const noexcept { return role >= 0 && role < 32 && ((namedRoles >> role) & 1u) != 0; }

    /** True for an arp sound type, or when the prompt names an arpeggiator or a sequence as a
        whole word ("arp", "arpeggio", "seq" ...). Defined with the Transform cues
        (Genesis/Engine/TransformIntentCues.cpp).
    */
    bool mentionsArp() const;

    /** True when a phrase occurs anywhere in the lower-cased redacted text (plain substring, no
        word boundaries; an empty phrase always does). Words inside redacted tokens are never found.
    */
    bool mentionsAny (std::initializer_list<const char*> phrases) const;
    bool mentionsAny (std::span<const char* const> phrases) const;
    bool mentionsAny (const juce::StringArray& phrases) const;

    /** The term "no-chorus", or a mention of chorus or ensemble with "no" or "without". */
    bool suppressesChorus() const;

    /** A term of psy or evolving movement ("psy", "hitech", "wobbling" ...). */
    bool wantsPsyMovement() const;

    /** A term of aggression, or aggression above 0.58, or metallic above 0.46. */
    bool isAggressive() const;

    /** The lane of a role's fourth candidate. */
    VariationLane defaultLaneForRole (std::int32_t role) const;

    /** The lane of candidate candidateIndex (0 first) of a role; index 4 and above cycle
        through the six lanes, a role outside 0..10 or a negative index gives SafeCore.
    */
    VariationLane chooseVariationLane (std::int32_t role, int candidateIndex) const;
};

/** A request for a dry, close sound: a bare "close", a dry or closeness term, or a mention of
    "minimal", "upfront", "no space" or "without space".
*/
bool isDryRequest (const PromptAnalysis& analysis);

/** How specific the prompt is, 0..1: its tokens, recognised terms, dryness, voicing and strong
    timbre targets.
*/
float computePromptSpecificity (const PromptAnalysis& analysis);

/** "none", "slapback", "dub", "ping_pong", "clocked", "tape" or "generic_delay"; a dry or
    no-delay request always gives "none".
*/
juce::String chooseDelayStyle (const PromptAnalysis& analysis);

/** "none", "room", "plate", "cathedral", "ambient", "hall" or "generic_reverb"; a dry or
    no-reverb request always gives "none".
*/
juce::String chooseReverbStyle (const PromptAnalysis& analysis);

/** The semantic motion family ("neuro", "psychedelic", "glitch" ... "evolving") or "none". */
juce::String chooseMotionFamily (const PromptAnalysis& analysis);

/** Analyses a prompt: parses it, copies the parse, and adds the variation axes, the redacted
    text and the hash. Never fails. A prompt whose bytes are not well-formed UTF-8 is analysed
    as text::sanitised makes it (each ill-formed byte a U+FFFD), hash included.
*/
PromptAnalysis analyzePrompt (const juce::String& prompt);

/** The axes the targets call for: "Tone", then "Motion" (movement above 0.45) or "Shape",
    then "Drive" (aggression above 0.35), "Width" (width above 0.58), "Space" (wetness above 0.4).
*/
juce::StringArray variationAxesOf (const PromptAnalysis& analysis);

/** The trimmed prompt cut to 512 characters, split at every space, tab, CR and LF, with each
    token that looks like a web address, holds an "@" or holds four or more digits replaced by
    "[redacted]", joined with single spaces (runs of separators stay runs of spaces).
*/
juce::String redactPromptText (const juce::String& prompt);

/** The characters of a prompt redactPromptText keeps. */
constexpr int maxRedactedPromptCharacters = 512;

} // namespace orvane::intent
