/*
 * Decides from a prompt's wording whether to seed from the library, create a sound or vary the
 * current one. classifyPromptModeCues normalises the text and walks fixed phrase lists by
 * priority, returning at the first list that holds a whole-word match. The priority matters
 * because one prompt can hit several lists: "make a brighter pad" holds a create and a transform
 * phrase, and create wins.
 */
#include "PromptModeCues.h"

#include "Genesis/GenesisVocabulary.h"
#include "Genesis/Prompt/PromptLexicons.h"
#include "Genesis/Prompt/PromptParse.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace orvane::intent
{

namespace
{
using PhraseList = std::span<const std::string_view>;

constexpr std::string_view referencePhrases[] = { "similar to", "sounds like", "kinda like", "based on", "in the style of",
                                          "from the library", "from library", "something like", "reminds me", "a la" };

constexpr std::string_view createPhrases[] = { "create", "make a", "make an", "make some", "new", "generate", "build a", "build an",
                                       "design a", "design an", "i want a", "i want an", "i need a", "give me a",
                                       "give me an", "from scratch", "fresh" };

// Some entries contain others, such as "turn it" and "turn it to". The whole list stands for one
// mode, so the order inside it has no effect.
constexpr std::string_view transformPhrases[] = {
    "make it", "make this", "make them", "turn it", "turn up", "turn down", "give it", "current", "this sound", "keep",
    "remove delay", "turn off delay", "disable delay", "delete delay", "take out delay", "remove reverb",
    "turn off reverb", "disable reverb", "delete reverb", "take out reverb", "remove chorus", "turn off chorus",
    "disable chorus", "delete chorus", "take out chorus", "remove ensemble", "turn off ensemble", "disable ensemble",
    "remove phaser", "turn off phaser", "disable phaser", "remove arp", "turn off arp", "disable arp", "no arp",
    "without arp", "remove effects", "remove fx", "dry", "no space", "change it", "change the", "change this",
    "turn it into", "turn this into", "turn it to", "turn this to", "morph", "convert", "into a", "into an", "brighter",
    "darker", "warmer", "colder", "wider", "narrower", "softer", "harder", "harsher", "smoother", "cleaner", "dirtier",
    "deeper", "thinner", "thicker", "drier", "wetter", "longer", "shorter", "louder", "quieter", "faster", "slower",
    "punchier"
};

// Tested ahead of the adjustment words, so "more piano" asks for a new sound although "more" by
// itself asks for a change.
constexpr std::string_view instrumentWords[] = { "piano", "epiano", "rhodes", "wurli", "organ", "brass", "trumpet", "trombone",
                                         "horn", "sax", "saxophone", "clarinet", "flute", "oboe", "strings", "violin",
                                         "cello", "viola", "guitar", "harp", "marimba", "vibraphone", "xylophone",
                                         "glockenspiel", "bell", "choir", "vocal", "vox", "clav", "clavinet",
                                         "harpsichord", "accordion", "kalimba", "sitar", "koto" };

constexpr std::string_view adjustmentWords[] = { "add", "more", "less", "increase", "decrease", "reduce", "boost", "lower",
                                         "raise", "cut", "remove", "tweak", "adjust", "too", "a bit", "a little",
                                         "slightly", "without", "no", "reverb", "delay", "echo", "chorus", "resonance",
                                         "cutoff", "sustain", "release", "attack", "decay", "detune", "glide",
                                         "distortion", "phaser", "arp" };

/** The phrase with a blank on each side: on a normalised text, a whole-word match. */
bool holdsPhrase (const std::string& text, std::string_view phrase) { return containsNormalPhrase (text, phrase); }

bool holdsAny (const std::string& text, PhraseList phrases)
{
    return std::any_of (phrases.begin(), phrases.end(), [&] (std::string_view phrase) { return holdsPhrase (text, phrase); });
}

bool holdsSoundOrInstrumentWord (const std::string& text)
{
    const auto words = promptSoundTypeWords();
    return std::any_of (words.begin(), words.end(), [&] (const SoundTypeWord& word) { return holdsPhrase (text, word.phrase); })
           || holdsAny (text, instrumentWords);
}
} // namespace

// The match asks for a blank on both sides of a word, so without the outer blanks the first and
// last words of the text would not be found.
bool hasSoundOrInstrumentWord (const juce::String& preparedText)
{
    return holdsSoundOrInstrumentWord (preparedText.toStdString());
}

PromptModeCue classifyPromptModeCues (const juce::String& prompt)
{
    // The normalised text already has a blank at each end; the extra pair changes no match.
    std::string text (" ");
    text.append (normalizePromptText (prompt).toStdString()).append (" ");

    // Reference wording outranks the rest: "create something like a church organ" seeds from the
    // library despite "create".
    if (holdsAny (text, referencePhrases))
        return { retrievalSeed, true };
    if (holdsAny (text, createPhrases))
        return { createFromInit, true };
    // Comes before the sound words, so "make this organ darker" changes the current sound instead
    // of creating an organ.
    if (holdsAny (text, transformPhrases))
        return { variationOfCurrent, true };
    if (holdsSoundOrInstrumentWord (text))
        return { createFromInit, true };
    if (holdsAny (text, adjustmentWords))
        return { variationOfCurrent, true };
    // The mode equals that of a transform cue; explicitCue alone tells the two apart.
    return { variationOfCurrent, false };
}

} // namespace orvane::intent
