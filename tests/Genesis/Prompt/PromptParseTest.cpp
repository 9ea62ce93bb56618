/*
 * Tests the parser step by step and then as a whole: normalising the text, correcting typos,
 * rewriting synonyms, reading negations and intensity, and applying descriptor rows to scores and
 * term lists. The helpers for the middle steps are given text that is already normalised, with one
 * blank at each end, because words are recognised by the blanks around them. The last tests run
 * parsePrompt from end to end, where an early step can change what a later one sees.
 */
#include "Genesis/Prompt/PromptParse.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace orvane::intent;

namespace
{
using Terms = std::vector<juce::String>;

// Keeps the order of the terms, so the expected lists below also fix the order in which the parser
// adds them.
Terms termsOf (const juce::StringArray& list) { return Terms (list.begin(), list.end()); }

// The notes are compared in full, so a change to their wording in the parser has to be repeated
// here.
const juce::String genreNote { "Genre-only prompt: SoundType defaulted from genre bias (D4)." };
const juce::String riserNote { "Riser is routed through the safe FX recipe class in Phase 2C." };
const juce::String chordNote { "Chord request routed to Keys recipe class for this APVTS-only prototype." };
} // namespace

TEST (PromptParse, NormalisesToWholeWordsBetweenBlanks)
{
    struct Case { const char* text; const char* normal; };
    // Any run of separators shrinks to one blank. A text without a usable character leaves just
    // the opening and closing blanks, hence the two blanks for "" and "!!".
    const Case cases[] = {
        { "Warm, WIDE pad!!", " warm wide pad " },
        { "", "  " },
        { "!!", "  " },
        { "  --TR-808--  bass\t\n", " tr 808 bass " },
        { "Caf\xc3\xa9 au lait", " caf au lait " }, // letters outside a-z are separators
    };
    // Decoding as UTF-8 makes the accented letter one character, which then acts as a separator.
    for (const auto& c : cases)
        EXPECT_EQ (normalizePromptText (juce::String::fromUTF8 (c.text)), c.normal) << c.text;
}

TEST (PromptParse, PhrasesMatchOnlyAsWholeWords)
{
    struct Case { const char* text; const char* phrase; bool contained; };
    // The phrase is normalised too, so "Wide!" is found. "war" is searched with a blank on both
    // sides and does not occur in " warm wide pad ". A phrase with nothing left after normalising
    // matches nothing.
    const Case cases[] = {
        { " warm wide pad ", "wide pad", true },  { " warm wide pad ", "warm", true },   { " warm wide pad ", "pad", true },
        { " warm wide pad ", "war", false },      { " warm wide pad ", "arm wide", false }, { " warm wide pad ", "", false },
        { " warm wide pad ", " -- ", false },     { " warm wide pad ", "Wide!", true },  { " warmer pad ", "warm", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (containsPromptPhrase (c.text, c.phrase), c.contained) << c.text << " / " << c.phrase;
}

TEST (PromptParse, NegationsAndModifiersReachOnlyTheNextWord)
{
    struct Negation { const char* text; const char* word; bool negated; };
    // The negation has to stand directly before the word: "long" shields the delay in the first
    // row, and a "no" after the word has no effect. Negations of two words, such as "turn off",
    // count as well.
    const Negation negations[] = {
        { " no long delay ", "delay", false }, { " no delay ", "delay", true },        { " turn off delay ", "delay", true },
        { " take out reverb ", "reverb", true }, { " not too bright ", "bright", true }, { " strip arp ", "arp", true },
        { " reverb no ", "reverb", false },  { " no delay ", "Delay!", true },    { " no delay ", "", false },
    };
    for (const auto& c : negations)
        EXPECT_EQ (isPromptWordNegated (c.text, c.word), c.negated) << c.text;

    struct Intensity { const char* text; float factor; };
    // A negated word has factor 0, a weakened one 0.4, a plain one 1, "more" or "too" 1.3 and
    // "very" or "so" 1.6. "not too bright" also counts as negated above yet keeps 0.4, so a
    // negation does not by itself mean 0. It has to be recognised before "too", which would give
    // 1.3. In the last row "very" belongs to "dark".
    const Intensity intensities[] = {
        { " no bright ", 0.0f },       { " without bright ", 0.0f }, { " not too bright ", 0.4f }, { " very bright ", 1.6f },
        { " so bright ", 1.6f },       { " too bright ", 1.3f },     { " more bright ", 1.3f },    { " a bit bright ", 0.4f },
        { " hint of bright ", 0.4f },  { " bright ", 1.0f },         { " very dark bright ", 1.0f },
    };
    for (const auto& c : intensities)
        EXPECT_FLOAT_EQ (phraseIntensity (c.text, "bright"), c.factor) << c.text;
    // The phrase may arrive in capitals and with blanks around it.
    EXPECT_FLOAT_EQ (phraseIntensity (" very bright ", " BRIGHT "), 1.6f);
}

TEST (PromptParse, EditDistanceStopsAboveItsLimit)
{
    struct Case { const char* a; const char* b; int limit; int distance; };
    // A pair over its limit gives a number above that limit, so comparing the result with the
    // limit is enough to reject it. Swapped neighbours cost two edits, as in "brigth" and
    // "bright".
    const Case cases[] = {
        { "kitten", "sitting", 3, 3 }, { "kitten", "sitting", 2, 3 }, { "abc", "abcdef", 2, 3 }, { "", "", 0, 0 },
        { "brigth", "bright", 1, 2 },  { "brigth", "bright", 2, 2 },  { "phazer", "phaser", 1, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (boundedEditDistance (c.a, c.b, c.limit), c.distance) << c.a << " / " << c.b << " limit " << c.limit;
    // The accented letter is one character but two bytes, so a distance over bytes would be 2 and
    // exceed the limit.
    EXPECT_EQ (boundedEditDistance (juce::String::fromUTF8 ("caf\xc3\xa9"), "cafe", 1), 1); // characters, not bytes
}

TEST (PromptParse, TyposBecomeTheOneNearestVocabularyWord)
{
    struct Case { const char* text; const char* corrected; };
    // One changed letter, as in "phazer", or one missing or extra letter, as in "glasy" and
    // "warmm", is corrected. The blanks and the neighbouring words stay as they were.
    const Case cases[] = {
        { " distorsion ", " distortion " }, { " phazer ", " phaser " }, { " glasy pad ", " glassy pad " },
        { " warmm ", " warm " },
        // The nearest word occurs twice in the vocabulary, so the tie leaves the token alone.
        { " reverbb ", " reverbb " }, { " choruss ", " choruss " }, { " delai ", " delai " },
        { " brigth ", " brigth " }, // two edits from bright, above the limit of 1
        { " padd ", " padd " },     // four characters: never corrected
        { " please ", " please " },
    };
    for (const auto& c : cases)
        EXPECT_EQ (correctPromptTypos (c.text), c.corrected) << c.text;
}

TEST (PromptParse, SynonymsRewriteLongestPhraseFirstAndNeverTheirOwnOutput)
{
    struct Case { const char* text; const char* canonical; };
    // Each rule makes its own pass. In the first row one rule meets both words, and the blank
    // between them is already used up by the first match. In the second row "big" and "fat" belong
    // to different rules, so both are rewritten.
    const Case cases[] = {
        { " fat fat pad ", " thick fat pad " }, // the second fat shares its leading blank with the first rewrite
        { " big fat pad ", " thick thick pad " },
        { " turn off delay ", " remove delay " },
        { " grand piano ", " acoustic piano " },
        // "electric piano keys" -> "rhodes keys" runs before the shorter "rhodes" -> "electric piano".
        { " rhodes keys ", " electric piano keys " },
        { " trap 808 ", " 808 " },
    };
    for (const auto& c : cases)
        EXPECT_EQ (applyPromptSynonyms (c.text), c.canonical) << c.text;
}

TEST (PromptParse, DescriptorEntriesMoveScoresWithinZeroToOne)
{
    // The empty braces set all score changes to zero, so only the two assigned below can move a
    // score.
    DescriptorEntry loud { "loud", "loud_label", {}, "scene", "drive", "hard" };
    loud.deltas[scoreBrightness] = 0.4f;
    loud.deltas[scoreWetness] = -0.3f;

    PromptParse parse;
    // Brightness would reach 0.5 + 1.6 * 0.4 = 1.14 and wetness 0.2 - 1.6 * 0.3 = -0.28; both are
    // held at the ends of the range. Warmth has no change and keeps its start value.
    applyDescriptorEntry (parse, loud, 1.6f);
    EXPECT_FLOAT_EQ (parse.brightness, 1.0f);
    EXPECT_FLOAT_EQ (parse.wetness, 0.0f);
    EXPECT_FLOAT_EQ (parse.warmth, 0.5f);
    // Applying the same row again must not add its label or tags a second time.
    applyDescriptorEntry (parse, loud, 1.0f);
    EXPECT_EQ (termsOf (parse.descriptors), Terms ({ "loud_label" }));
    EXPECT_EQ (termsOf (parse.genreContext), Terms ({ "scene" }));
    EXPECT_EQ (termsOf (parse.fxDescriptors), Terms ({ "drive" }));
    EXPECT_EQ (termsOf (parse.performanceDescriptors), Terms ({ "hard" }));

    juce::StringArray list;
    // Texts are trimmed before they are compared and blank ones are dropped. Letter case counts
    // here, so "A" is a new term beside "a", although hasTerm ignores case when it searches.
    for (auto text : { " a ", "a", "", "   ", "A" })
        addUniqueTerm (list, text);
    EXPECT_EQ (termsOf (list), Terms ({ "a", "A" }));
}

namespace
{
// One prompt with its expected result. A list left unset is not checked, while an empty Terms()
// demands that the parser's list is empty.
struct ParseCase
{
    const char* prompt;
    GenesisSoundRole role;
    int polyphony;
    std::optional<Terms> descriptors {};
    std::optional<Terms> fx {};
    std::optional<Terms> intents {};
    std::optional<Terms> notes {};
    std::optional<Terms> performance {};
};

// Role, polyphony and the range of all scores are checked for every prompt, the lists only where
// the case gives them.
void expectParse (const ParseCase& c, const PromptParse& parse)
{
    EXPECT_EQ (parse.soundType, c.role);
    EXPECT_EQ (parse.polyphony, c.polyphony);
    if (c.descriptors)
    {
        EXPECT_EQ (termsOf (parse.descriptors), *c.descriptors);
    }
    if (c.fx)
    {
        EXPECT_EQ (termsOf (parse.fxDescriptors), *c.fx);
    }
    if (c.intents)
    {
        EXPECT_EQ (termsOf (parse.canonicalIntents), *c.intents);
    }
    if (c.notes)
    {
        EXPECT_EQ (termsOf (parse.fallbackNotes), *c.notes);
    }
    if (c.performance)
    {
        EXPECT_EQ (termsOf (parse.performanceDescriptors), *c.performance);
    }
    // Runs over every score, so each prompt in the table also tests the limits of 0 and 1.
    for (int i = 0; i < promptScoreCount; ++i)
    {
        EXPECT_GE (parse.score ((PromptScore) i), 0.0f) << "score " << i;
        EXPECT_LE (parse.score ((PromptScore) i), 1.0f) << "score " << i;
    }
}
} // namespace

TEST (PromptParse, PromptsGiveTheirRolesVoicingsAndTerms)
{
    const auto suppressedFx = Terms ({ "suppress.delay", "suppress.reverb", "suppress.chorus", "suppress.phaser", "suppress.fx" });
    // Polyphony is 0 for mono, 1 for poly and 2 for chords. Blank text and text without known
    // words differ: the first gives "safe default" and mono, the second "generated" and poly. A
    // negation acts on the next word only, so "remove delay and reverb" keeps the reverb. A
    // negated word can still set the role, as in "no fx". A genre alone supplies a role and leaves
    // a note saying so. "chord" leads to keys, but a typed bass stays a bass.
    const ParseCase cases[] = {
        { "", roleTexture, 0, Terms ({ "safe default" }), Terms(), Terms(), Terms() },
        { " \t\n ", roleTexture, 0, Terms ({ "safe default" }), Terms(), Terms() },
        { "!!", roleTexture, 1, Terms ({ "generated" }), Terms(), Terms() },
        { "zzqx blorp", roleTexture, 1, Terms ({ "generated" }), Terms(), Terms(), Terms() },
        { "warm pad", rolePad, 1, Terms ({ "warm_analog_pad", "warm" }) },
        { "no reverb", roleTexture, 1, Terms ({ "dry" }), Terms ({ "no-reverb", "no-space" }), Terms ({ "suppress.reverb" }) },
        { "reverb", roleTexture, 1, Terms ({ "reverb" }), Terms ({ "reverb" }), Terms() },
        { "turn off delay", roleTexture, 1, Terms ({ "dry delay-limited" }), Terms ({ "no-delay" }), Terms ({ "suppress.delay" }) },
        { "no long delay", roleTexture, 1, Terms ({ "delay" }), Terms ({ "delay" }), Terms() },
        { "dry close bass", roleBass, 0, Terms ({ "dry", "dry upfront", "dry close" }), Terms ({ "dry", "no-delay", "no-space" }),
          Terms ({ "suppress.delay", "suppress.reverb", "suppress.space", "suppress.wet" }) },
        { "close reverb", roleTexture, 1, Terms ({ "reverb" }), Terms ({ "reverb" }), Terms() },
        { "no fx", roleFx, 0, Terms ({ "dry delay-limited", "dry", "chorus-suppressed", "phaser-suppressed", "fx-suppressed" }),
          Terms ({ "no-delay", "no-reverb", "no-space", "no-chorus", "no-phaser" }), suppressedFx },
        { "remove delay and reverb", roleTexture, 1, Terms ({ "reverb", "dry delay-limited" }), Terms ({ "reverb", "no-delay" }),
          Terms ({ "suppress.delay" }) },
        { "pad without wet", rolePad, 1, Terms ({ "dry" }), Terms ({ "less-wet" }), Terms ({ "suppress.wet" }) },
        { "no ensemble", roleTexture, 1, Terms ({ "chorus-suppressed" }), Terms ({ "no-chorus" }),
          Terms ({ "suppress.chorus", "suppress.ensemble" }) },
        { "arp without arp", roleArp, 0, Terms ({ "arp-suppressed" }), {}, Terms ({ "remove.arp" }), {}, Terms ({ "remove-arp" }) },
        { "trap", roleBass, 0, Terms ({ "trap" }), {}, {}, Terms ({ genreNote }) },
        { "riser", roleRiser, 0, {}, {}, {}, Terms ({ riserNote }) },
        { "chord", roleKeys, 2, Terms ({ "chordal" }), {}, {}, Terms(), Terms ({ "chordal" }) },
        { "texture chord", roleKeys, 2, {}, {}, {}, Terms ({ chordNote }) },
        { "bass chord", roleBass, 2, {}, {}, {}, Terms() },
        { "mono pad", rolePad, 0 },
        { "poly bass", roleBass, 1 },
        { "pad tight unison", rolePad, 0 },
        { "bass pad", roleBass, 0 },   // equal totals: bass comes first
        { "lead pluck", rolePluck, 0 }, // equal totals: pluck before lead
        { "brass", roleStab, 0 },       // brass is rewritten to brass section, yet still counts as typed
        { "glasy pad", rolePad, 1, Terms ({ "glass_pad", "glassy" }) }, // corrected, then rewritten to glass pad
    };
    // The trace puts the prompt into every failure message, since the checks themselves run inside
    // expectParse.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.prompt);
        expectParse (c, parsePrompt (c.prompt));
    }
}

TEST (PromptParse, ScoresFollowIntensityAndCaps)
{
    struct Case { const char* prompt; PromptScore score; float value; };
    // Most values are the start value plus the factor times the change. "very bright" gives 0.5 +
    // 1.6 * 0.32 = 1.012 and is held at 1. Suppressing an effect also holds down its score: "wide
    // no chorus" ends at a width of 0.42, and "remove delay and reverb" at a wetness of 0.12
    // although the reverb remains.
    const Case cases[] = {
        { "", scoreWetness, 0.2f },                    { "", scoreBrightness, 0.5f },
        { "reverb", scoreWetness, 0.4f },              { "no reverb", scoreWetness, 0.1f },
        { "dry close bass", scoreWetness, 0.0f },      { "very wet reverb", scoreWetness, 0.2f + 1.6f * 0.3f + 0.2f },
        { "bright", scoreBrightness, 0.82f },          { "not too bright", scoreBrightness, 0.5f + 0.4f * 0.32f },
        { "too bright", scoreBrightness, 0.5f + 1.3f * 0.32f }, { "very bright", scoreBrightness, 1.0f },
        { "no bright", scoreBrightness, 0.5f },        { "wide chorus", scoreWidth, 1.0f },
        { "wide no chorus", scoreWidth, 0.42f },       { "riser", scoreMovement, 0.72f },
        { "riser", scoreWetness, 0.32f },              { "remove delay and reverb", scoreWetness, 0.12f },
    };
    // The upper limit lets a row state its plain sum, and the tolerance allows for rounding in the
    // float additions.
    for (const auto& c : cases)
        EXPECT_NEAR (parsePrompt (c.prompt).score (c.score), juce::jmin (1.0f, c.value), 1.0e-5f) << c.prompt << " score " << (int) c.score;
}

TEST (PromptParse, ReadsOnlyTheFirst160CharactersOfTheTrimmedPrompt)
{
    // 156 characters that form one unknown word, which leaves room for exactly " pad" before the
    // limit of 160.
    const auto filler = juce::String::repeatedString ("x", maxPromptCharacters - 4);
    // The three leading blanks are trimmed before the characters are counted; otherwise "pad"
    // would be cut off.
    const auto inside = parsePrompt ("   " + filler + " pad" + " bass");
    EXPECT_EQ (inside.promptText.length(), maxPromptCharacters);
    EXPECT_EQ (inside.soundType, rolePad); // " bass" lies beyond the limit
    EXPECT_EQ (inside.polyphony, 1);

    // The blanks count as typed: four of the five fill the 160 characters and "pad" falls outside.
    // Had they been reduced to one before the cut, "pad" would still have fitted.
    const auto beyond = parsePrompt (filler + "     pad");
    EXPECT_EQ (beyond.soundType, roleTexture);
    EXPECT_EQ (termsOf (beyond.descriptors), Terms ({ "generated" }));
}
