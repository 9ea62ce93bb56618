/*
 * Answers what a prompt asks for by matching words and phrases, and turns the answers into effect
 * suppressors and a wavetable choice. The phrase matchers normalise both the prompt and the wanted
 * phrase and surround them with blanks, so that a substring search finds whole words only. The
 * suppressor detection combines analysed terms and canonical intents with its own search in the
 * lowercased raw prompt. The table choice uses no text search here, only the analysed terms,
 * levels and sound role. Nothing is stored between calls.
 */
#include "PromptPhrases.h"

#include "Genesis/Prompt/PromptAnalysis.h"
#include "Genesis/Prompt/PromptParse.h"

namespace orvane::intent
{

namespace
{
/** A phrase or term as the matchers look for it; empty when nothing of it survives. */
juce::String normalisedPhrase (const juce::String& phrase)
{
    // The prompt goes through the same normalisation in paddedPromptText; a phrase that skipped it
    // could miss a prompt with the same words.
    return normalizePromptText (phrase).trim();
}

bool paddedHas (const juce::String& padded, const juce::String& needle)
{
    return padded.contains (needle);
}

bool hasCue (const PromptAnalysis& analysis, const char* cue)
{
    return analysis.canonicalIntents.contains (cue);
}

bool hasAnyCue (const PromptAnalysis& analysis, std::initializer_list<const char*> cues)
{
    for (const auto* cue : cues)
        if (hasCue (analysis, cue))
            return true;
    return false;
}

/** A wording around a term (before + term + after), matched in the padded prompt. */
struct TermForm
{
    // Both strings carry their own blanks, because promptHasTermForm joins them to the term as
    // they are. Leaving one out would let the form match inside a longer word.
    const char* before;
    const char* after;
};

/** The words that turn a directly following term into its absence. */
constexpr TermForm negationForms[] = {
    { " no ", " " }, { " without ", " " }, { " remove ", " " }, { " not ", " " }, { " not too ", " " }, { " less ", " " },
};

/** The wordings that ask for less of a term. */
constexpr TermForm reductionForms[] = {
    { " less ", " " },       { " no ", " " },          { " without ", " " },        { " reduce ", " " },
    { " decrease ", " " },   { " remove ", " " },      { " drop ", " " },           { " cut ", " " },
    { " lower ", " " },      { " fewer ", " " },       { " minus ", " " },          { " shorter ", " " },
    { " shorter ", "s " },   { " ", " shorter " },     { " make the ", " shorter " }, { " make ", " shorter " },
    { " not ", " " },        { " not too ", " " },
};

// The array size is deduced, so both form tables share this matcher. For the term "reverb" the
// first negation form searches for " no reverb ", which "no long reverb" does not contain. A term
// that normalises to nothing gives false before any form is tried.
template <size_t n>
bool promptHasTermForm (const PromptAnalysis& analysis, const juce::String& term, const TermForm (&forms)[n])
{
    const auto wanted = normalisedPhrase (term);
    if (wanted.isEmpty())
        return false;

    const auto padded = paddedPromptText (analysis);
    for (const auto& form : forms)
        if (paddedHas (padded, form.before + wanted + form.after))
            return true;
    return false;
}
} // namespace

juce::String paddedPromptText (const PromptAnalysis& analysis)
{
    // The outer blanks give the first and last word the same borders as the others: the prompt
    // "pad" becomes " pad ", which the search for " pad " finds.
    return " " + normalizePromptText (analysis.redactedPrompt) + " ";
}

bool promptHasPhrase (const PromptAnalysis& analysis, const juce::String& phrase)
{
    const auto wanted = normalisedPhrase (phrase);
    // The emptiness test keeps a blank phrase from becoming a search for two spaces. With the
    // added blanks, "pad" is found in " warm pad " but not in " padded bass ".
    return wanted.isNotEmpty() && paddedHas (paddedPromptText (analysis), " " + wanted + " ");
}

bool promptHasAnyPhrase (const PromptAnalysis& analysis, std::initializer_list<const char*> phrases)
{
    for (const auto* phrase : phrases)
        if (promptHasPhrase (analysis, phrase))
            return true;
    return false;
}

bool promptHasAnyPhrase (const PromptAnalysis& analysis, const juce::StringArray& phrases)
{
    for (const auto& phrase : phrases)
        if (promptHasPhrase (analysis, phrase))
            return true;
    return false;
}

bool promptNegatesTerm (const PromptAnalysis& analysis, const juce::String& term)
{
    // " not too " needs its own form, since " not too bright " does not contain " not bright ".
    return promptHasTermForm (analysis, term, negationForms);
}

bool promptReducesTerm (const PromptAnalysis& analysis, const juce::String& term)
{
    // Every negation form is also in the reduction table, so a negated term always counts as
    // reduced. The reverse does not hold: "reduce reverb" is a reduction only.
    return promptHasTermForm (analysis, term, reductionForms);
}

// Only the phrases are lowercased here, so the caller must pass text that is already lowercase.
// Empty phrases are skipped because JUCE finds an empty string in any text.
bool phraseListInLowerText (const juce::String& text, std::initializer_list<const char*> phrases)
{
    for (const auto* phrase : phrases)
        if (const auto lower = juce::String (phrase).toLowerCase(); lower.isNotEmpty() && text.contains (lower))
            return true;
    return false;
}

//==============================================================================
AbsoluteSuppressors detectAbsoluteSuppressors (const PromptAnalysis& analysis)
{
    // Unlike the whole-word matchers, these phrases are plain substrings of the raw text, so
    // punctuation after a word ("close,") defeats a phrase that carries blanks.
    const auto raw = (" " + analysis.redactedPrompt + " ").toLowerCase();

    const auto closeOnly = raw.contains (" close ")
                        && ! phraseListInLowerText (raw, { "close echo", "close delay", "close space", "close reverb" });
    const auto dry = analysis.hasTerm ("dry");
    // "minimal" and "upfront" carry no blanks in the phrase list, so they also match inside longer
    // words such as "minimalist".
    const auto dryContext = analysis.hasTerm ("no-space")
                         || phraseListInLowerText (raw, { " no space ", " without space ", "minimal", "upfront" })
                         || analysis.hasAnyTerm ({ "minimal", "upfront", "close" }) || closeOnly;
    // Either kind of dryness suppresses delay, reverb, chorus and phaser together, but leaves the
    // arp alone.
    const auto dryish = dry || dryContext;

    AbsoluteSuppressors flags;

    flags.suppressDelay = analysis.hasTerm ("no-delay") || dryish || hasCue (analysis, "suppress.delay")
                       || hasAnyCue (analysis, { "suppress.fx", "suppress.wet" })
                       || phraseListInLowerText (raw, { " remove delay ", " turn off delay ", " disable delay ",
                                                        " delete delay ", " take out delay ", " kill delay ",
                                                        " cut delay ", " strip delay " });

    // The intent "suppress.wet" reaches delay and reverb only, whereas "suppress.fx" also takes
    // out chorus and phaser below.
    flags.suppressReverb = analysis.hasTerm ("no-reverb") || dryish
                        || hasAnyCue (analysis, { "suppress.reverb", "suppress.fx", "suppress.wet" })
                        || phraseListInLowerText (raw, { " remove reverb ", " turn off reverb ", " disable reverb ",
                                                         " delete reverb ", " take out reverb ", " kill reverb ",
                                                         " cut reverb ", " strip reverb " });

    const auto bothModulationEffects =
        analysis.hasTerm ("no-chorus") || dryish || hasAnyCue (analysis, { "suppress.chorus", "suppress.ensemble", "suppress.fx" })
        || phraseListInLowerText (raw, { " no chorus ", " without chorus ", " no ensemble ", " without ensemble ",
                                         " remove chorus ", " remove ensemble ", " turn off chorus ", " disable chorus ",
                                         " turn off ensemble ", " disable ensemble " });

    // Chorus and ensemble wordings switch off the phaser as well, but not the other way round: "
    // no chorus " sets both flags, " no phaser " only the phaser's.
    if (bothModulationEffects)
    {
        flags.suppressChorus = true;
        flags.suppressPhaser = true;
    }
    else
    {
        flags.suppressPhaser = analysis.hasTerm ("no-phaser") || hasCue (analysis, "suppress.phaser")
                            || phraseListInLowerText (raw, { " no phaser ", " without phaser ", " remove phaser ",
                                                             " turn off phaser ", " disable phaser " });
    }

    flags.removeArp = hasCue (analysis, "remove.arp") || analysis.hasTerm ("remove-arp")
                   || phraseListInLowerText (raw, { " no arp ", " without arp ", " remove arp ", " turn off arp ",
                                                    " disable arp ", " delete arp ", " take out arp ", " kill arp ",
                                                    " cut arp ", " strip arp " });
    return flags;
}

//==============================================================================
namespace
{
/** Factory table slots of OSCn_WT_TABLE that the timbre rules name. */
enum TimbreTable : int
{
    // The numbers are the slots that selectTimbreWavetable returns, so they must follow the
    // factory tables' positions and not be renumbered to close the gaps. The enum is unscoped so
    // that its values convert to int without a cast.
    evolvingAnalog = 2,
    digitalAggression = 3,
    junoChorusPad = 5,
    moogBassMorph = 6,
    acidScreamer = 7,
    softSyncLead = 9,
    neuroBassFormant = 10,
    glitchAndStutter = 13,
    fmGrowlMachine = 14,
    metallicBell = 15,
    humanChoir = 16,
    crystalSpires = 17,
    phasedInterference = 19,
    phiSupersaw = 23,
    tamedChaos = 24,
    voidTextureScramble = 34
};

struct TimbreWordRow
{
    std::initializer_list<const char*> terms;
    int table;
};

// Row order is priority, as the first row with a matching term wins: a prompt with both "bell" and
// "glass" gets metallicBell, 15, not crystalSpires, 17.
const TimbreWordRow timbreWordRows[] = {
    { { "bell", "clang" }, metallicBell },
    { { "choir", "vocal", "vox" }, humanChoir },
    { { "formant", "vowel", "nasal" }, neuroBassFormant },
    { { "glass", "glassy", "crystal", "crystalline" }, crystalSpires },
    { { "glitch", "stutter", "granular" }, glitchAndStutter },
    { { "void", "alien", "scramble", "horror" }, voidTextureScramble },
    { { "chaos", "chaotic" }, tamedChaos },
};
} // namespace

int selectTimbreWavetable (const PromptAnalysis& analysis, int soundRole)
{
    // A timbre word outranks the sound role and all levels, so "choir" selects table 16 even for a
    // bass.
    for (const auto& row : timbreWordRows)
        if (analysis.hasAnyTerm (row.terms))
            return row.table;

    const auto acid = analysis.hasTerm ("acid");
    const auto aggression = analysis.aggression, metallic = analysis.metallic, digital = analysis.digital;

    // Within a role the first test that holds decides, so the order of the lines matters. A lead
    // with metallic 0.4 and width 0.7 gets fmGrowlMachine, 14, and never reaches the width test.
    // Comparisons are strict: a bass without "acid" at exactly 0.45 aggression and 0.35 metallic
    // stays on moogBassMorph, 6.
    switch (soundRole)
    {
        case roleBass:
            if (acid) return acidScreamer;
            if (aggression > 0.45f || metallic > 0.35f) return neuroBassFormant;
            return moogBassMorph;

        case roleLead:
            if (acid) return acidScreamer;
            if (metallic > 0.35f) return fmGrowlMachine;
            if (analysis.width > 0.6f) return phiSupersaw;
            if (digital > 0.4f) return digitalAggression;
            return softSyncLead;

        case rolePad:
        case roleDrone:
            // Warmth counts only when the sound is neither digital nor metallic enough: digital
            // 0.5 with warmth 0.6 gives crystalSpires, not junoChorusPad.
            if (digital > 0.45f || metallic > 0.3f) return crystalSpires;
            if (analysis.warmth > 0.55f) return junoChorusPad;
            return evolvingAnalog;

        case rolePluck:
        case roleKeys:
            if (metallic > 0.3f) return metallicBell;
            if (digital > 0.4f) return digitalAggression;
            return junoChorusPad;

        case roleArp:
            if (acid) return acidScreamer;
            if (digital > 0.4f) return digitalAggression;
            return evolvingAnalog;

        case roleFx:
        case roleRiser:
            // Any of "laser", "hitech" or "zap" leads to digitalAggression, 3; without them an
            // effect or riser gets voidTextureScramble, 34.
            if (analysis.hasTerm ("laser")) return digitalAggression;
            if (! analysis.hasTerm ("hitech") && ! analysis.hasTerm ("zap")) return voidTextureScramble;
            return digitalAggression;

        case roleTexture: return phasedInterference;
        case roleStab: return digital > 0.4f ? digitalAggression : junoChorusPad;
        // Roles without a case of their own share the fallback of pads and arps, table 2, so the
        // function always returns a named slot.
        default: return evolvingAnalog;
    }
}

} // namespace orvane::intent
