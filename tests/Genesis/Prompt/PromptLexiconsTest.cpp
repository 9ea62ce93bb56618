/*
 * Guards the word tables that the parser reads: their sizes, the form of their phrases, the
 * labels, score changes and tags of chosen rows, and the vocabulary for typo correction. The
 * counts are written out, so adding or removing an entry fails here until the numbers are updated.
 * Phrases have to be in the same normal form as the prompt text they are compared with.
 */
#include "Genesis/Prompt/PromptLexicons.h"
#include "Genesis/Prompt/PromptParse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>

using namespace orvane::intent;

namespace
{
/** Lower-case words of a-z and 0-9 separated by single blanks, nothing at the ends. */
bool isNormalPhrase (std::string_view phrase)
{
    // The test for an empty phrase has to come first, because front() and back() are undefined on
    // an empty view.
    if (phrase.empty() || phrase.front() == ' ' || phrase.back() == ' ' || phrase.find ("  ") != std::string_view::npos)
        return false;
    // Plain character ranges keep the answer independent of the locale.
    return std::all_of (phrase.begin(), phrase.end(), [] (char c) { return c == ' ' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// Returns the first row with exactly this phrase, or nullptr, so callers check the result before
// reading it. The test on duplicates below ensures that there is at most one such row.
const DescriptorEntry* findDescriptor (std::string_view phrase)
{
    for (const auto& entry : promptDescriptorLexicon())
        if (phrase == entry.phrase)
            return &entry;
    return nullptr;
}
} // namespace

TEST (PromptLexicons, TablesHoldTheirEntriesInNormalForm)
{
    // A wrong size ends the test at once, since the counts further down build on these numbers.
    ASSERT_EQ (promptSoundTypeWords().size(), 182u);
    ASSERT_EQ (promptDescriptorLexicon().size(), 431u);
    ASSERT_EQ (promptSynonymTable().size(), 384u);
    ASSERT_EQ (promptGenreRoles().size(), 31u);

    std::map<GenesisSoundRole, int> wordsPerRole;
    for (const auto& word : promptSoundTypeWords())
    {
        EXPECT_TRUE (isNormalPhrase (word.phrase)) << word.phrase;
        EXPECT_GT (word.weight, 0.0f) << word.phrase;
        // A role enters the map only with its first word, so a role that lost all its words would
        // be absent and fail the comparison.
        ++wordsPerRole[word.role];
    }
    // The eleven counts add up to the 182 words asserted above.
    const std::map<GenesisSoundRole, int> expectedPerRole { { roleBass, 19 },  { roleLead, 31 }, { rolePad, 29 },
                                                            { rolePluck, 23 }, { roleKeys, 27 }, { roleArp, 11 },
                                                            { roleDrone, 7 },  { roleFx, 10 },   { roleRiser, 9 },
                                                            { roleTexture, 8 }, { roleStab, 8 } };
    EXPECT_EQ (wordsPerRole, expectedPerRole);

    // The set holds views into the lexicon's own strings, not copies.
    std::set<std::string_view> phrases;
    auto tagged = 0;
    for (const auto& entry : promptDescriptorLexicon())
    {
        EXPECT_TRUE (isNormalPhrase (entry.phrase)) << entry.phrase;
        EXPECT_TRUE (phrases.insert (entry.phrase).second) << "twice: " << entry.phrase;
        EXPECT_FALSE (std::string_view (entry.label).empty()) << entry.phrase;
        // A missing tag is an empty string and must never be a null pointer, since its first
        // character is read here. A row counts once however many tags it has: "cavernous" has
        // three and adds one.
        if (*entry.genreTag != 0 || *entry.fxTag != 0 || *entry.performanceTag != 0)
            ++tagged;
        for (auto delta : entry.deltas)
        {
            // The lower bound is reached by "mono", which has a change of -0.35.
            EXPECT_GE (delta, -0.35f) << entry.phrase;
            EXPECT_LE (delta, 0.48f) << entry.phrase;
        }
    }
    EXPECT_EQ (tagged, 268);

    // Both sides need the normal form, because the output of one rule can be the input of a later
    // one.
    for (const auto& rule : promptSynonymTable())
    {
        EXPECT_TRUE (isNormalPhrase (rule.from)) << rule.from;
        EXPECT_TRUE (isNormalPhrase (rule.to)) << rule.to;
    }
}

TEST (PromptLexicons, LabelsFollowThePhraseUnlessNamed)
{
    struct Case { const char* phrase; const char* label; };
    // The last three rows keep the blanks in their labels; the others name a label of their own.
    const Case named[] = {
        { "sub", "clean_sub" },         { "dark pad", "dark_drone_pad" }, { "riser", "noise_riser" },
        { "brass stabs", "brass_stab" }, { "operator", "fm" },             { "pizzicato", "pizzicato_strings" },
        { "slow movement", "slow movement" }, { "hi fi", "hi fi" },        { "face melting", "face melting" },
    };
    for (const auto& c : named)
    {
        const auto* entry = findDescriptor (c.phrase);
        // Stops before the pointer is read if the phrase has left the lexicon.
        ASSERT_NE (entry, nullptr) << c.phrase;
        EXPECT_STREQ (entry->label, c.label);
    }

    // The other labels are the phrase with its blanks turned into underscores: 40 phrases name
    // their own label, six of them keeping the blanks.
    auto ownLabels = 0, blankLabels = 0;
    for (const auto& entry : promptDescriptorLexicon())
    {
        std::string underscored (entry.phrase);
        std::replace (underscored.begin(), underscored.end(), ' ', '_');
        // A label with a blank is counted in both totals, since the underscored phrase has none:
        // "hi fi" is compared with "hi_fi" and differs.
        ownLabels += underscored != entry.label ? 1 : 0;
        blankLabels += std::string_view (entry.label).find (' ') != std::string_view::npos ? 1 : 0;
    }
    EXPECT_EQ (ownLabels, 40);
    EXPECT_EQ (blankLabels, 6);
}

TEST (PromptLexicons, GivenRowsHoldTheirDeltasAndTags)
{
    struct Case
    {
        const char* phrase;
        // One change per score, in the order of PromptScore. For "reverb" the 0.2 at index 7 is
        // the wetness that lifts an empty prompt's 0.2 to 0.4.
        std::array<float, promptScoreCount> deltas;
        const char* genre;
        const char* fx;
        const char* performance;
    };
    const Case cases[] = {
        { "sub", { -0.11f, 0, 0.25f, 0.15f, 0, 0, 0, 0, 0, 0.08f, 0, 0, 0, 0 }, "", "", "" },
        { "warm pad", { -0.03f, 0, 0, 0, 0, 0.1f, 0.22f, 0, 0, 0.1f, 0.1f, 0, 0, 0 }, "", "", "" },
        { "reverb", { 0, 0.02f, 0, 0, -0.02f, 0, 0.08f, 0.2f, 0, 0.04f, 0, 0, 0, 0 }, "", "reverb", "" },
        { "dry", { 0, 0, 0, 0, 0, 0, -0.02f, -0.22f, 0, 0, 0, 0, 0, 0 }, "", "dry", "" },
        { "mono", { 0, 0, 0.02f, 0, 0, 0, -0.35f, 0, 0, 0, 0, 0, 0, 0 }, "", "", "mono" },
        { "trap", { 0.04f, 0.08f, 0.14f, 0.04f, 0.12f, -0.02f, 0.04f, 0.04f, 0.08f, -0.06f, 0, 0.1f, 0.02f, 0.04f }, "trap", "", "" },
        { "cavernous", {}, "cinematic", "reverb", "large" },
        { "biting", {}, "", "drive", "hard" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.phrase);
        const auto* entry = findDescriptor (c.phrase);
        ASSERT_NE (entry, nullptr);
        // A row written with {} has only zeros here, which stands for "not stated". For such rows
        // the tags are compared but the score changes are not.
        if (std::any_of (c.deltas.begin(), c.deltas.end(), [] (float d) { return d != 0.0f; }))
        {
            for (size_t i = 0; i < c.deltas.size(); ++i)
                EXPECT_FLOAT_EQ (entry->deltas[i], c.deltas[i]) << "score " << i;
        }
        EXPECT_STREQ (entry->genreTag, c.genre);
        EXPECT_STREQ (entry->fxTag, c.fx);
        EXPECT_STREQ (entry->performanceTag, c.performance);
    }
}

TEST (PromptLexicons, EveryGenreRoleNamesAGenreDescriptor)
{
    // The label and the genre tag of one descriptor must both equal the genre's label. The views
    // compare the text, where plain pointers would compare addresses.
    for (const auto& genre : promptGenreRoles())
    {
        const auto& lexicon = promptDescriptorLexicon();
        const auto found = std::any_of (lexicon.begin(), lexicon.end(), [&] (const DescriptorEntry& entry)
                                        { return std::string_view (entry.label) == genre.label && std::string_view (entry.genreTag) == genre.label; });
        EXPECT_TRUE (found) << genre.label;
    }
    // These three fix the order of the table as well as its content, so inserting a row near the
    // front shifts the entry at 18.
    EXPECT_STREQ (promptGenreRoles().front().label, "trap");
    EXPECT_EQ (promptGenreRoles()[18].role, rolePad); // progressive_house, the first pad genre
    EXPECT_EQ (promptGenreRoles().back().role, roleTexture);
}

TEST (PromptLexicons, TypoVocabularyListsSoundWordsDescriptorsAndFixedWords)
{
    const auto& vocabulary = promptTypoVocabulary();
    // The list has three parts: 89 sound words, 314 descriptor phrases at 89 to 402, and 18 fixed
    // words from 403 on.
    ASSERT_EQ (vocabulary.size(), 421u);
    EXPECT_EQ (vocabulary[89], "sub"); // the first descriptor phrase follows the 89 sound-type words
    EXPECT_EQ (vocabulary[421 - 18], "delay");
    EXPECT_EQ (vocabulary.back(), "noise");

    // Words listed twice tie with themselves in the search for the nearest word, so a misspelling
    // such as "reverbb" is left alone.
    for (const char* twice : { "delay", "reverb", "echo", "chorus", "glide", "space", "sub", "piano", "violin", "808" })
        EXPECT_EQ (std::count (vocabulary.begin(), vocabulary.end(), std::string (twice)), 2) << twice;
    // Typo correction works on single tokens, so an entry with a blank in it could never be a
    // match.
    for (const auto& word : vocabulary)
        EXPECT_TRUE (word.size() >= 3 && word.find (' ') == std::string::npos) << word;
}
