#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

/*  The questions the patch compiler's rules ask of a prompt: does it hold this phrase, is this
    word negated (no reverb, without noise) or reduced (less grit, shorter release), does it ask
    for a sound without delay, reverb, chorus, phaser or arpeggiator, which factory wavetable
    suits its timbre words.

    Phrases are matched as whole words in the padded prompt: the analysis's redacted prompt put
    through the prompt parser's normalisation (lower case, letters and digits, single blanks)
    with one more blank on each side. A phrase is normalised the same way before it is looked
    for; one that normalises to nothing never matches. Pure functions of the analysis; message
    thread or a worker, never the audio thread.
*/
namespace orvane::intent
{

struct PromptAnalysis;

/** The normalised prompt with two blanks on each side. */
juce::String paddedPromptText (const PromptAnalysis& analysis);

/** True when the phrase occurs in the prompt as whole words. */
bool promptHasPhrase (const PromptAnalysis& analysis, const juce::String& phrase);

/** True when any of the phrases occurs (tried in order); false for an empty list. */
bool promptHasAnyPhrase (const PromptAnalysis& analysis, std::initializer_list<const char*> phrases);
bool promptHasAnyPhrase (const PromptAnalysis& analysis, const juce::StringArray& phrases);

/** True when "no", "without", "remove", "not", "not too" or "less" directly precedes the term. */
bool promptNegatesTerm (const PromptAnalysis& analysis, const juce::String& term);

/** True when the prompt asks for less of the term: "less grit", "no noise", "shorter release",
    "shorter releases", "make the release shorter" and the other reduction forms.
*/
bool promptReducesTerm (const PromptAnalysis& analysis, const juce::String& term);

/** True when any phrase of the list, lower-cased and not empty, occurs in text as a plain
    substring.
*/
bool phraseListInLowerText (const juce::String& text, std::initializer_list<const char*> phrases);

//==============================================================================
/** The effects a prompt forbids outright. No later rule of the compiler may bring them back. */
struct AbsoluteSuppressors
{
    bool suppressDelay = false;
    bool suppressReverb = false;
    bool suppressChorus = false;
    bool suppressPhaser = false;
    bool removeArp = false;

    bool any() const noexcept { return suppressDelay || suppressReverb || suppressChorus || suppressPhaser || removeArp; }
};

/** The suppressors of a prompt, from its terms, its suppression cues and its own words. A dry or
    close prompt silences delay, reverb, chorus and phaser; the arpeggiator is removed only by
    its own words.
*/
AbsoluteSuppressors detectAbsoluteSuppressors (const PromptAnalysis& analysis);

//==============================================================================
/** The OSCn_WT_TABLE value (1 Basic Shapes, 2..34 the factory tables in registration order) for
    a Create candidate's wavetable oscillators: the first timbre word that names a table, else
    the table the sound role and the prompt's scores call for.
*/
int selectTimbreWavetable (const PromptAnalysis& analysis, int soundRole);

} // namespace orvane::intent
