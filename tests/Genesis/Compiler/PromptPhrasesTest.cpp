/*
 * Checks how prompt text and the analysis made from it become decisions: whether a phrase occurs,
 * whether a term is negated or reduced, which effects are suppressed outright, and which factory
 * wavetable suits the sound. The analyses come from makeAnalysis, so no parser runs, and a word in
 * the prompt becomes a term or cue only if the row lists it. The tests are tables whose rows often
 * come in pairs on either side of a rule or limit, so changing one value can remove what its
 * neighbour proves.
 */
#include "Genesis/Compiler/PromptPhrases.h"

#include "PromptTestSupport.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using orvane::intent::testing::AnalysisSpec;
using orvane::intent::testing::makeAnalysis;

TEST (PromptPhrases, PhrasesMatchWholeWordsOfTheNormalisedPrompt)
{
    const auto analysis = makeAnalysis ("no-reverb, Warm  PAD!");
    // The hyphen, the comma and the double space each end up as a single space between words, and
    // the text is lower-cased. Two spaces remain at both ends, so the first and last words have a
    // space on each side as well.
    EXPECT_EQ (paddedPromptText (analysis), "  no reverb warm pad  ");

    // The phrase is normalised like the prompt, so "Warm, Pad" finds "warm pad". Spaces around the
    // words keep "verb" out of "reverb". Phrases that normalise to nothing, such as "?!", must be
    // turned away, since blanks do occur at the ends of the padded text.
    struct Case { const char* phrase; bool found; };
    const Case cases[] = {
        { "reverb", true }, { "verb", false }, { "warm pad", true }, { "Warm, Pad", true }, { "no reverb", true },
        { "pa", false },    { "", false },     { "  ", false },      { "?!", false },        { "pad warm", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (promptHasPhrase (analysis, c.phrase), c.found) << c.phrase;

    EXPECT_TRUE (promptHasAnyPhrase (analysis, { "verb", "bass", "pad" }));
    EXPECT_FALSE (promptHasAnyPhrase (analysis, { "verb", "bass" }));
    // An empty list matches nothing, unlike an empty family list in the writer, which admits
    // everything.
    EXPECT_FALSE (promptHasAnyPhrase (analysis, juce::StringArray()));
    EXPECT_FALSE (promptHasPhrase (makeAnalysis (""), "pad"));
}

TEST (PromptPhrases, NegationAndReductionCues)
{
    // A negated term also counts as reduced, but not the other way round: "reduce drive" lowers
    // the drive without ruling it out. The cue has to stand next to the term, so "no long delay"
    // gives neither. The term must begin a word, which rejects "unnoise", yet a longer ending is
    // accepted, as in "shorter releases". An empty term gives false for both.
    struct Case { const char* prompt; const char* term; bool negated, reduced; };
    const Case cases[] = {
        { "no-reverb, warm pad", "reverb", true, true },
        { "pad without noise", "noise", true, true },
        { "not too bright lead", "bright", true, true },
        { "less grit please", "grit", true, true },
        { "remove delay", "delay", true, true },
        { "make the release shorter", "release", false, true },
        { "make release shorter", "release", false, true },
        { "release shorter", "release", false, true },
        { "shorter releases", "release", false, true },
        { "reduce drive", "drive", false, true },
        { "cut hiss", "hiss", false, true },
        { "fewer voices", "voices", false, true },
        { "no long delay", "delay", false, false },
        { "noise pad", "noise", false, false },
        { "unnoise", "noise", false, false },
        { "no reverb", "", false, false },
    };
    for (const auto& c : cases)
    {
        const auto analysis = makeAnalysis (c.prompt);
        EXPECT_EQ (promptNegatesTerm (analysis, c.term), c.negated) << c.prompt;
        EXPECT_EQ (promptReducesTerm (analysis, c.term), c.reduced) << c.prompt;
    }
}

TEST (PromptPhrases, AbsoluteSuppressorsOfDryCloseAndNamedEffects)
{
    struct Case
    {
        // Filled as prompt, role, terms, cues. Rows that leave terms and cues empty test the
        // prompt text alone.
        AnalysisSpec spec;
        bool delay, reverb, chorus, phaser, arp;
    };
    // Suppressions add up: "suppress.wet" covers delay and reverb, and "no phaser" in the prompt
    // adds the phaser. Ruling out the ensemble takes the phaser with it, while ruling out the
    // phaser leaves the chorus. Neither "dry" nor "suppress.fx" removes the arpeggiator, which
    // needs its own wording, term or cue.
    const Case cases[] = {
        { { "dry pluck", rolePluck, { "dry" }, {} }, true, true, true, true, false },
        { { "close echo lead", roleLead, {}, {} }, false, false, false, false, false },
        // The comma follows the word, so " close " is not in the raw text.
        { { "close, airy pad", rolePad, {}, {} }, false, false, false, false, false },
        { { "close, airy pad", rolePad, { "close" }, {} }, true, true, true, true, false },
        { { "close and intimate lead", roleLead, {}, {} }, true, true, true, true, false },
        { { "upfront bass", roleBass, {}, {} }, true, true, true, true, false },
        { { "pad", rolePad, {}, { "suppress.wet" } }, true, true, false, false, false },
        { { "pad no phaser", rolePad, {}, { "suppress.wet" } }, true, true, false, true, false },
        { { "pad", rolePad, {}, { "suppress.fx" } }, true, true, true, true, false },
        { { "pad", rolePad, { "no-delay" }, {} }, true, false, false, false, false },
        { { "pad", rolePad, {}, { "suppress.reverb" } }, false, true, false, false, false },
        { { "turn off reverb pad", rolePad, {}, {} }, false, true, false, false, false },
        { { "pad without ensemble", rolePad, {}, {} }, false, false, true, true, false },
        { { "pad", rolePad, {}, { "suppress.phaser" } }, false, false, false, true, false },
        { { "pad", rolePad, { "no-phaser" }, {} }, false, false, false, true, false },
        { { "arp no arp", roleArp, {}, {} }, false, false, false, false, true },
        { { "arp", roleArp, { "remove-arp" }, {} }, false, false, false, false, true },
        { { "arp", roleArp, {}, { "remove.arp" } }, false, false, false, false, true },
        // Cues match exactly; terms ignore case.
        { { "pad", rolePad, {}, { "Suppress.delay" } }, false, false, false, false, false },
        { { "pad", rolePad, { "DRY" }, {} }, true, true, true, true, false },
    };
    for (const auto& c : cases)
    {
        // Many rows share the prompt "pad", so the terms and cues are needed to identify a failing
        // one.
        SCOPED_TRACE (c.spec.prompt + " " + c.spec.terms.joinIntoString (",") + " " + c.spec.cues.joinIntoString (","));
        const auto flags = detectAbsoluteSuppressors (makeAnalysis (c.spec));
        EXPECT_EQ (flags.suppressDelay, c.delay);
        EXPECT_EQ (flags.suppressReverb, c.reverb);
        EXPECT_EQ (flags.suppressChorus, c.chorus);
        EXPECT_EQ (flags.suppressPhaser, c.phaser);
        EXPECT_EQ (flags.removeArp, c.arp);
    }
}

TEST (PromptPhrases, TimbreWordsAndRolesPickFactoryWavetables)
{
    struct Case
    {
        AnalysisSpec spec;
        float aggression, metallic, digital, width, warmth;
        int table;
    };
    // Rows with a term mostly leave the scores at zero so that the word decides alone; "acid" on a
    // bass also beats an aggression of 0.9, giving 7 instead of 10. The other rows bracket limits:
    // a bass moves to table 10 at aggression 0.46 but not at 0.45, and a pad to table 5 at warmth
    // 0.56 but not at 0.55. Where two scores compete, the row fixes the priority, as for the
    // drone, whose metallic 0.31 wins over warmth 0.9.
    const Case cases[] = {
        { { "", rolePad, { "bell", "choir" }, {} }, 0, 0, 0, 0, 0, 15 },   // the first row wins
        { { "", roleBass, { "vox" }, {} }, 0, 0, 0, 0, 0, 16 },
        { { "", roleBass, { "nasal" }, {} }, 0, 0, 0, 0, 0, 10 },
        { { "", roleLead, { "crystalline" }, {} }, 0, 0, 0, 0, 0, 17 },
        { { "", roleLead, { "granular" }, {} }, 0, 0, 0, 0, 0, 13 },
        { { "", roleLead, { "horror" }, {} }, 0, 0, 0, 0, 0, 34 },
        { { "", roleLead, { "chaotic" }, {} }, 0, 0, 0, 0, 0, 24 },
        { { "", roleBass, { "acid" }, {} }, 0.9f, 0, 0, 0, 0, 7 },
        { { "", roleBass, {}, {} }, 0.46f, 0, 0, 0, 0, 10 },
        { { "", roleBass, {}, {} }, 0.45f, 0.35f, 0, 0, 0, 6 },
        { { "", roleLead, {}, {} }, 0, 0.35f, 0, 0.7f, 0, 23 },   // metallic 0.35 exactly falls through
        { { "", roleLead, {}, {} }, 0, 0.36f, 0, 0.7f, 0, 14 },
        { { "", roleLead, {}, {} }, 0, 0, 0.41f, 0.6f, 0, 3 },
        { { "", roleLead, {}, {} }, 0, 0, 0, 0, 0, 9 },
        { { "", roleDrone, {}, {} }, 0, 0.31f, 0, 0, 0.9f, 17 },
        { { "", rolePad, {}, {} }, 0, 0, 0, 0, 0.56f, 5 },
        { { "", rolePad, {}, {} }, 0, 0, 0, 0, 0.55f, 2 },
        { { "", roleKeys, {}, {} }, 0, 0.31f, 0.9f, 0, 0, 15 },
        { { "", rolePluck, {}, {} }, 0, 0, 0.41f, 0, 0, 3 },
        { { "", rolePluck, {}, {} }, 0, 0, 0, 0, 0, 5 },
        { { "", roleArp, { "acid" }, {} }, 0, 0, 0, 0, 0, 7 },
        { { "", roleArp, {}, {} }, 0, 0, 0.41f, 0, 0, 3 },
        { { "", roleArp, {}, {} }, 0, 0, 0, 0, 0, 2 },
        { { "", roleFx, { "laser" }, {} }, 0, 0, 0, 0, 0, 3 },
        { { "", roleRiser, {}, {} }, 0, 0, 0, 0, 0, 34 },
        { { "", roleRiser, { "zap" }, {} }, 0, 0, 0, 0, 0, 3 },
        { { "", roleTexture, {}, {} }, 0, 0, 0.9f, 0, 0, 19 },
        { { "", roleStab, {}, {} }, 0, 0, 0.41f, 0, 0, 3 },
        { { "", roleStab, {}, {} }, 0, 0, 0, 0, 0, 5 },
        { { "", 42, {}, {} }, 0, 0, 0, 0, 0, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "role " << c.spec.role << " " << c.spec.terms.joinIntoString (",").toStdString());
        auto analysis = makeAnalysis (c.spec);
        // makeAnalysis does not set these scores, so all five are assigned here; a default left in
        // place could push a row across a limit.
        analysis.aggression = c.aggression;
        analysis.metallic = c.metallic;
        analysis.digital = c.digital;
        analysis.width = c.width;
        analysis.warmth = c.warmth;
        // The role is passed separately from the analysis, which already holds the same value as
        // its soundType.
        EXPECT_EQ (selectTimbreWavetable (analysis, c.spec.role), c.table);
    }
}
