/*
 * Parses a prompt into a sound role, a voicing, target scores, tags and intents. parsePrompt
 * normalises the text to lower-case words framed by blanks, corrects typos, applies synonyms, and
 * matches the word tables against both the corrected and the rewritten text. Negations are read
 * before the descriptors because they decide which descriptors are skipped; the caps, the role and
 * the voicing follow, each building on the steps before. The matchers recognise a word by the
 * blank on either side, so they need the normal form. The typo vocabulary and the sorted synonym
 * rules are built on first use and then only read.
 */
#include "PromptParse.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::intent
{

namespace
{
// Normalised texts hold only a-z, 0-9 and single blanks, so the parser works on plain bytes.
std::string toBytes (const juce::String& text) { return text.toStdString(); }

} // namespace

// Accepts a hit when a blank stands on both sides. In " bassy bass " the first hit is followed by
// "y", so the search moves on and accepts the second. The text needs its outer blanks, or its
// first and last words are not found; an empty phrase is never held.
bool containsNormalPhrase (std::string_view text, std::string_view phrase) noexcept
{
    if (phrase.empty())
        return false;

    for (auto at = text.find (phrase); at != std::string_view::npos; at = text.find (phrase, at + 1))
    {
        const auto end = at + phrase.size();
        if (at > 0 && text[at - 1] == ' ' && end < text.size() && text[end] == ' ')
            return true;
    }
    return false;
}

namespace
{
// The modifier has to stand directly before the phrase: "no delay" matches, "no long delay" does
// not.
bool containsModifiedPhrase (std::string_view text, std::string_view modifier, std::string_view phrase)
{
    std::string joined;
    joined.reserve (modifier.size() + 1 + phrase.size());
    joined.append (modifier).append (" ").append (phrase);
    return containsNormalPhrase (text, joined);
}

// Wider than the zero group of intensityOf: "less" and the removal verbs count as negation too, so
// "less delay" suppresses the delay instead of reducing it.
constexpr std::string_view negationPrefixes[] = { "no",   "without", "less", "not",      "not too", "remove", "turn off",
                                                  "disable", "delete", "take out", "kill", "cut",     "strip" };

bool isNegated (std::string_view text, std::string_view word)
{
    if (word.empty())
        return false;
    return std::any_of (std::begin (negationPrefixes), std::end (negationPrefixes),
                        [&] (std::string_view prefix) { return containsModifiedPhrase (text, prefix, word); });
}

struct IntensityGroup
{
    // Refers to an array it does not own. Brace-initialise a group in place, as intensityOf does,
    // so that the array lives as long as the group.
    std::initializer_list<std::string_view> modifiers;
    float factor;
};

// The first group with a modifier directly before the phrase decides, so the order of the groups
// carries meaning. "not too dark" also holds "too dark"; because the "not too" group stands ahead
// of the 1.3 group, the result is 0.4. Without a modifier the factor is 1.
float intensityOf (std::string_view text, std::string_view phrase)
{
    static const IntensityGroup groups[] = {
        { { "no", "without", "not" }, 0.0f },
        { { "not too" }, 0.4f },
        { { "very", "extremely", "super", "really", "ultra", "hyper", "insanely", "so" }, 1.6f },
        { { "more", "quite", "pretty", "fairly", "too" }, 1.3f },
        { { "less", "slightly", "subtle", "a bit", "a touch", "mild", "barely", "hint of", "somewhat", "kinda" }, 0.4f },
    };

    for (const auto& group : groups)
        for (auto modifier : group.modifiers)
            if (containsModifiedPhrase (text, modifier, phrase))
                return group.factor;
    return 1.0f;
}

/** Levenshtein distance over the elements of two sequences, cut short above limit. */
template <typename Sequence>
int editDistance (const Sequence& a, const Sequence& b, int limit)
{
    const auto lengthA = (int) a.size();
    const auto lengthB = (int) b.size();
    // The distance is at least the difference in length, so such a pair is refused without filling
    // a row.
    if (std::abs (lengthA - lengthB) > limit)
        return limit + 1;

    // Two rows stand in for the full table: previous[j] is the distance from the first i - 1
    // elements of a to the first j of b. It starts as j insertions into an empty prefix.
    std::vector<int> previous ((size_t) lengthB + 1), current ((size_t) lengthB + 1);
    for (int j = 0; j <= lengthB; ++j)
        previous[(size_t) j] = j;

    for (int i = 1; i <= lengthA; ++i)
    {
        current[0] = i;
        auto rowMinimum = current[0];
        for (int j = 1; j <= lengthB; ++j)
        {
            const auto substitution = previous[(size_t) j - 1] + (a[(size_t) i - 1] == b[(size_t) j - 1] ? 0 : 1);
            // Deletion, insertion and substitution in turn; equal elements make the last one free.
            current[(size_t) j] = std::min ({ previous[(size_t) j] + 1, current[(size_t) j - 1] + 1, substitution });
            rowMinimum = std::min (rowMinimum, current[(size_t) j]);
        }
        // Row minima never fall from one row to the next, so once a whole row is above the limit
        // the final distance is too.
        if (rowMinimum > limit)
            return limit + 1;
        std::swap (previous, current);
    }
    // The swap has moved the last finished row here. A value above the limit says no more than
    // that the two are further apart than the limit.
    return previous[(size_t) lengthB];
}

std::vector<std::string> buildTypoVocabulary()
{
    std::vector<std::string> words;
    // Phrases of several words cannot serve, as correctTypos compares one token at a time.
    const auto isSingleWord = [] (std::string_view phrase) { return phrase.size() >= 3 && phrase.find (' ') == std::string_view::npos; };

    for (const auto& word : promptSoundTypeWords())
        if (isSingleWord (word.phrase))
            words.emplace_back (word.phrase);
    for (const auto& entry : promptDescriptorLexicon())
        if (isSingleWord (entry.phrase))
            words.emplace_back (entry.phrase);
    for (auto fixed : { "delay", "reverb", "echo", "chorus", "filter", "cutoff", "resonance", "attack", "decay", "sustain",
                        "release", "detune", "glide", "distortion", "phaser", "space", "movement", "noise" })
        words.emplace_back (fixed);
    return words;
}

const std::vector<std::string>& typoVocabulary()
{
    // The vector is not changed after it is built, which lets correctTypos hold pointers to its
    // entries.
    static const auto words = buildTypoVocabulary(); // thread-safe one-time initialisation
    return words;
}

const std::vector<SynonymRule>& orderedSynonymRules()
{
    static const auto rules = []
    {
        const auto table = promptSynonymTable();
        std::vector<SynonymRule> sorted (table.begin(), table.end());
        // Longer phrases have to go first, or a short rule could rewrite a word inside a longer
        // phrase, which the longer rule would then no longer find. Length is counted in
        // characters, not words.
        std::stable_sort (sorted.begin(), sorted.end(), [] (const SynonymRule& a, const SynonymRule& b)
                          { return std::string_view (a.from).size() > std::string_view (b.from).size(); });
        return sorted;
    }();
    return rules;
}

// Gives "  Warm--PAD!" the form " warm pad ": a run of other characters between words becomes one
// blank, and one blank stands at each end. A text without letters or digits gives just the two
// outer blanks.
std::string normalise (const juce::String& text)
{
    std::string result;
    result.reserve ((size_t) text.length() + 2);
    result.push_back (' ');
    auto pendingBlank = false;

    // Characters outside ASCII are separators whatever their lower case is, so the result does
    // not depend on the platform's case tables.
    for (auto c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        {
            // Size 1 means that only the opening blank is there, so separators ahead of the first
            // word add no second one.
            if (pendingBlank && result.size() > 1)
                result.push_back (' ');
            pendingBlank = false;
            result.push_back ((char) c);
        }
        else
        {
            pendingBlank = true;
        }
    }
    result.push_back (' ');
    return result;
}

// Replaces a token when a single vocabulary entry is nearest to it within the limit. Splitting at
// each blank turns " warm pad " into "", "warm", "pad", "", and the empty outer tokens bring the
// outer blanks back on joining.
std::string correctTypos (const std::string& text)
{
    std::vector<std::string> tokens;
    for (size_t start = 0;;)
    {
        const auto blank = text.find (' ', start);
        tokens.push_back (text.substr (start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }

    const auto& vocabulary = typoVocabulary();
    auto replacedAny = false;

    for (auto& token : tokens)
    {
        // One edit can turn a four-letter word into a different valid one, so tokens under five
        // characters stay as typed. A word of the vocabulary stays too.
        if (token.size() < 5 || std::find (vocabulary.begin(), vocabulary.end(), token) != vocabulary.end())
            continue;

        // Tokens of 5 to 7 characters allow one edit, longer ones two.
        const auto limit = token.size() < 8 ? 1 : 2;
        // Starting one above the limit means that an entry further off can never become the
        // candidate.
        auto best = limit + 1;
        const std::string* candidate = nullptr;
        auto unique = false;

        for (const auto& entry : vocabulary)
        {
            if (std::abs ((int) entry.size() - (int) token.size()) > limit)
                continue;
            const auto distance = editDistance (token, entry, limit);
            if (distance < best)
            {
                best = distance;
                candidate = &entry;
                unique = true;
            }
            else if (distance == best)
            {
                // A tie leaves the choice open, so the token is kept unless a nearer entry
                // follows.
                unique = false;
            }
        }

        if (best <= limit && unique && candidate != nullptr && ! candidate->empty())
        {
            token = *candidate;
            replacedAny = true;
        }
    }

    if (! replacedAny)
        return text;

    std::string joined;
    for (size_t i = 0; i < tokens.size(); ++i)
        joined.append (i == 0 ? "" : " ").append (tokens[i]);
    return joined;
}

/** Where the next whole-word occurrence of phrase starts at or after from, or npos. */
size_t findWholeWord (const std::string& text, std::string_view phrase, size_t from) noexcept
{
    // The same test for a blank on both sides as in containsNormalPhrase, but applySynonyms needs
    // the position.
    for (auto at = text.find (phrase.data(), from, phrase.size()); at != std::string::npos;
         at = text.find (phrase.data(), at + 1, phrase.size()))
    {
        const auto end = at + phrase.size();
        if (at > 0 && text[at - 1] == ' ' && end < text.size() && text[end] == ' ')
            return at;
    }
    return std::string::npos;
}

std::string applySynonyms (std::string text)
{
    // The rules run one after another on the same text, so a later rule can act on what an earlier
    // one wrote.
    for (const auto& rule : orderedSynonymRules())
    {
        const std::string_view from (rule.from), to (rule.to);
        // After a rewrite the search resumes behind the inserted phrase and its trailing blank,
        // so a rule never rewrites its own output and two occurrences sharing a blank rewrite
        // only the first.
        for (auto at = findWholeWord (text, from, 1); at != std::string::npos;
             at = findWholeWord (text, from, at + to.size() + 2))
            text.replace (at, from.size(), to);
    }
    return text;
}

// Lowers a score to the cap and never raises it, so several caps may apply and the smallest wins.
void capScore (float& value, float cap) noexcept { value = std::min (value, cap); }

bool holdsIgnoringCase (const juce::StringArray& list, const char* text) { return list.contains (text, true); }

/** Tie order of the role totals: the first of these with the largest total wins. */
constexpr GenesisSoundRole roleTieOrder[] = { roleBass,    rolePad, rolePluck, roleLead, roleArp, roleDrone,
                                              roleTexture, roleFx,  roleRiser, roleStab, roleKeys };
} // namespace

//==============================================================================
float& PromptParse::score (PromptScore which) noexcept
{
    // Has to follow the order of PromptScore, since applyDescriptorEntry finds the score of a
    // delta by its index.
    static constexpr float PromptParse::*members[promptScoreCount] = {
        &PromptParse::brightness, &PromptParse::movement,   &PromptParse::bassEnergy, &PromptParse::noisiness,
        &PromptParse::aggression, &PromptParse::warmth,     &PromptParse::width,      &PromptParse::wetness,
        &PromptParse::pluckiness, &PromptParse::sustain,    &PromptParse::analog,     &PromptParse::digital,
        &PromptParse::metallic,   &PromptParse::formant
    };
    jassert (which >= 0 && which < promptScoreCount);
    // Where jassert is inactive, an out-of-range value lands on the first or last score instead of
    // reading past the table.
    return this->*members[juce::jlimit (0, promptScoreCount - 1, (int) which)];
}

// Shares the non-const lookup, which selects a member and writes nothing; the score is returned by
// value.
float PromptParse::score (PromptScore which) const noexcept { return const_cast<PromptParse&> (*this).score (which); }

juce::String normalizePromptText (const juce::String& text) { return normalise (text); }

namespace
{
/** A caller's phrase in the tables' form: normalised, without its outer blanks. */
std::string normalPhraseOf (const juce::String& phrase) { return toBytes (normalizePromptText (phrase).trim()); }
} // namespace

// The caller has to pass a normalised text, but the phrase is normalised here: "Ping-Pong" is
// searched for as "ping pong".
bool containsPromptPhrase (const juce::String& normalisedText, const juce::String& phrase)
{
    return containsNormalPhrase (toBytes (normalisedText), normalPhraseOf (phrase));
}

// Blank text files nothing, so the empty tags of a DescriptorEntry leave the lists as they are.
// The comparison is case-sensitive, and terms keep the order in which they first arrived.
void addUniqueTerm (juce::StringArray& list, const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isNotEmpty() && ! list.contains (trimmed))
        list.add (trimmed);
}

bool isPromptWordNegated (const juce::String& normalisedText, const juce::String& word)
{
    return isNegated (toBytes (normalisedText), normalPhraseOf (word));
}

float phraseIntensity (const juce::String& normalisedText, const juce::String& phrase)
{
    return intensityOf (toBytes (normalisedText), normalPhraseOf (phrase));
}

int boundedEditDistance (const juce::String& a, const juce::String& b, int limit)
{
    // Over characters, not bytes: a letter outside ASCII is one element.
    const auto codePoints = [] (const juce::String& text)
    {
        std::u32string result;
        for (auto c : text)
            result.push_back ((char32_t) c);
        return result;
    };
    return editDistance (codePoints (a), codePoints (b), limit);
}

juce::String correctPromptTypos (const juce::String& normalisedText) { return correctTypos (toBytes (normalisedText)); }

juce::String applyPromptSynonyms (const juce::String& normalisedText) { return applySynonyms (toBytes (normalisedText)); }

const std::vector<std::string>& promptTypoVocabulary() { return typoVocabulary(); }

// Scores are clamped after each entry, so the order of entries can matter. From 0.9, a delta of
// 0.2 at factor 1.6 gives 1.22, held at 1.0, and a following -0.3 gives 0.7; the other way round
// it is 0.6, then 0.92. The tags are filed whatever the factor.
void applyDescriptorEntry (PromptParse& parse, const DescriptorEntry& entry, float factor)
{
    for (int i = 0; i < promptScoreCount; ++i)
    {
        auto& value = parse.score ((PromptScore) i);
        value = juce::jlimit (0.0f, 1.0f, value + factor * entry.deltas[(size_t) i]);
    }

    addUniqueTerm (parse.descriptors, entry.label);
    addUniqueTerm (parse.genreContext, entry.genreTag);
    addUniqueTerm (parse.fxDescriptors, entry.fxTag);
    addUniqueTerm (parse.performanceDescriptors, entry.performanceTag);
}

PromptParse parsePrompt (const juce::String& prompt)
{
    PromptParse parse;
    parse.promptText = prompt.trim().substring (0, maxPromptCharacters);

    // A blank prompt stops here with its default scores and role. One made of punctuation alone
    // goes on, matches no phrase and gets its role from the scores.
    if (parse.promptText.isEmpty())
    {
        parse.descriptors.add ("safe default");
        return parse;
    }

    // Typos go first so that the synonym rules see the corrected spelling. Both texts are kept: a
    // rule may replace a word that the tables list, and the corrected text still holds it.
    const auto corrected = correctTypos (normalise (parse.promptText));
    const auto canonical = applySynonyms (corrected);
    const auto inEither = [&] (std::string_view phrase)
    { return containsNormalPhrase (canonical, phrase) || containsNormalPhrase (corrected, phrase); };

    std::array<float, 11> roleTotals {};
    // A word adds its weight once, however often it occurs and even when both texts hold it.
    for (const auto& word : promptSoundTypeWords())
        if (inEither (word.phrase))
        {
            roleTotals[(size_t) word.role] += word.weight;
            parse.namedRoles |= 1u << (unsigned) word.role;
        }

    // Effect negations. "no effects" or "no fx" silences every effect but leaves the arpeggio.
    const auto negated = [&] (std::string_view word) { return isNegated (canonical, word); };
    const auto fxNegated = negated ("effects") || negated ("fx");
    // An effect is negated by its own name, by a related word or by the general negation, so "no
    // fx" sets each flag from here to wetNegated.
    const auto delayNegated = fxNegated || negated ("delay") || negated ("echo");
    const auto reverbNegated = fxNegated || negated ("reverb") || negated ("space");
    const auto chorusNegated = fxNegated || negated ("chorus") || negated ("ensemble");
    const auto phaserNegated = fxNegated || negated ("phaser");
    const auto wetNegated = fxNegated || negated ("wet");
    const auto arpNegated = negated ("arp");

    auto& intents = parse.canonicalIntents;
    if (delayNegated) addUniqueTerm (intents, "suppress.delay");
    if (reverbNegated) addUniqueTerm (intents, "suppress.reverb");
    if (chorusNegated) addUniqueTerm (intents, "suppress.chorus");
    // Read on its own, so "no chorus" does not file the ensemble intent, whereas "no ensemble"
    // files both.
    if (negated ("ensemble")) addUniqueTerm (intents, "suppress.ensemble");
    if (phaserNegated) addUniqueTerm (intents, "suppress.phaser");
    if (arpNegated) addUniqueTerm (intents, "remove.arp");
    // fxNegated implies wetNegated, so the narrower intent is filed only in the absence of the
    // general one.
    if (fxNegated)
        addUniqueTerm (intents, "suppress.fx");
    else if (wetNegated)
        addUniqueTerm (intents, "suppress.wet");

    const auto has = [&] (std::string_view phrase) { return containsNormalPhrase (canonical, phrase); };
    // The same four exemptions as in isDryRequest, but matched as whole words in the rewritten
    // text.
    const auto bareClose = has ("close") && ! (has ("close echo") || has ("close delay") || has ("close space") || has ("close reverb"));
    const auto closeness = has ("minimal") || has ("upfront") || bareClose || has ("intimate");
    const auto dryness = has ("dry") || has ("dryer") || has ("drier");
    // Plain dryness has no further effect than these intents; the caps below answer to closeness
    // and the negations.
    if (dryness || closeness)
        for (auto intent : { "suppress.delay", "suppress.reverb", "suppress.space", "suppress.wet" })
            addUniqueTerm (intents, intent);

    for (const auto& entry : promptDescriptorLexicon())
    {
        const auto inCanonical = containsNormalPhrase (canonical, entry.phrase);
        if (! inCanonical && ! containsNormalPhrase (corrected, entry.phrase))
            continue;

        const std::string_view label = entry.label, fxTag = entry.fxTag;
        const auto isOneOf = [] (std::string_view text, std::initializer_list<std::string_view> words)
        { return std::find (words.begin(), words.end(), text) != words.end(); };

        // "remove delay" still contains the word "delay", and "remove" is no intensity modifier,
        // so without this skip a delay entry would apply at full strength.
        if (delayNegated && (fxTag == "delay" || isOneOf (label, { "delay", "echo" })))
            continue;
        if (reverbNegated && (fxTag == "reverb" || isOneOf (label, { "reverb", "space" })))
            continue;
        if (chorusNegated && (fxTag == "chorus" || isOneOf (label, { "chorus", "ensemble", "chorused" })))
            continue;
        if (wetNegated && label == "wet")
            continue;

        // Read from the text that held the phrase, since the modifier has to stand right before it
        // there. A factor of 0, as in "not bright", drops the entry together with its tags.
        const auto factor = intensityOf (inCanonical ? canonical : corrected, entry.phrase);
        if (factor > 0.0f)
            applyDescriptorEntry (parse, entry, factor);
    }

    // Effect caps: a negated or close request keeps the sound dry whatever the descriptors added.
    if (delayNegated || closeness)
    {
        capScore (parse.wetness, closeness ? 0.08f : 0.12f);
        // chooseDelayStyle and isDryRequest look for this exact tag.
        addUniqueTerm (parse.fxDescriptors, "no-delay");
        addUniqueTerm (parse.descriptors, closeness ? "dry upfront" : "dry delay-limited");
    }

    if (reverbNegated || wetNegated || closeness)
    {
        // A negated reverb caps wetness at 0.1, "less wet" by itself at 0.18 and closeness at 0.1.
        // A lower cap from the step before stands: in "minimal pad no reverb" wetness is already
        // at most 0.08.
        if (reverbNegated)
        {
            capScore (parse.wetness, 0.1f);
            addUniqueTerm (parse.fxDescriptors, "no-reverb");
            addUniqueTerm (parse.fxDescriptors, "no-space");
        }
        else if (wetNegated && ! closeness)
        {
            capScore (parse.wetness, 0.18f);
            addUniqueTerm (parse.fxDescriptors, "less-wet");
        }
        else
        {
            capScore (parse.wetness, 0.1f);
            addUniqueTerm (parse.fxDescriptors, "no-space");
        }
        addUniqueTerm (parse.descriptors, closeness ? "dry close" : "dry");
    }

    // Limits the width as well as the wetness. In the chorus case the tag is the one
    // suppressesChorus looks for.
    const auto capModulation = [&] (const char* fxTag, const char* label)
    {
        capScore (parse.width, 0.42f);
        capScore (parse.wetness, 0.12f);
        addUniqueTerm (parse.fxDescriptors, fxTag);
        addUniqueTerm (parse.descriptors, label);
    };
    if (chorusNegated) capModulation ("no-chorus", "chorus-suppressed");
    if (phaserNegated) capModulation ("no-phaser", "phaser-suppressed");

    // Moves no score: the request is passed on through these tags and the "remove.arp" intent.
    if (arpNegated)
    {
        addUniqueTerm (parse.performanceDescriptors, "remove-arp");
        addUniqueTerm (parse.descriptors, "arp-suppressed");
    }

    if (fxNegated)
    {
        for (auto tag : { "no-delay", "no-reverb", "no-chorus", "no-phaser" })
            addUniqueTerm (parse.fxDescriptors, tag);
        addUniqueTerm (parse.descriptors, "fx-suppressed");
    }

    // Sound role: the largest total, else the genre's role, else what the scores suggest.
    auto bestTotal = 0.0f;
    // The strict comparison keeps the earlier role on a tie: bass and pad at 1.0 each give bass.
    for (auto role : roleTieOrder)
        if (roleTotals[(size_t) role] > bestTotal)
        {
            bestTotal = roleTotals[(size_t) role];
            parse.soundType = role;
        }

    // Reached when no sound word added a positive weight. Genre labels are compared with the
    // descriptors filed above, so an entry that was skipped cannot bring in its genre's role. The
    // score tests then run in order: bass energy 0.4 with pluckiness 0.9 gives bass.
    if (bestTotal <= 0.0f)
    {
        const auto genres = promptGenreRoles();
        const auto genre = std::find_if (genres.begin(), genres.end(),
                                         [&] (const GenreRole& g) { return parse.descriptors.contains (g.label); });
        if (genre != genres.end())
        {
            parse.soundType = genre->role;
            parse.fallbackNotes.add ("Genre-only prompt: SoundType defaulted from genre bias (D4).");
        }
        else if (parse.bassEnergy > 0.35f)
            parse.soundType = roleBass;
        else if (parse.pluckiness > 0.3f)
            parse.soundType = rolePluck;
        else if (parse.sustain > 0.65f && parse.movement > 0.12f)
            parse.soundType = rolePad;
        else
            parse.soundType = roleTexture;
    }

    if (parse.soundType == roleRiser)
    {
        parse.fallbackNotes.add ("Riser is routed through the safe FX recipe class in Phase 2C.");
        // These are floors, not fixed values: movement 0.5 becomes 0.72, while 0.9 stays.
        parse.movement = std::max (parse.movement, 0.72f);
        parse.wetness = std::max (parse.wetness, 0.32f);
    }

    if (has ("chord"))
    {
        // Texture is also where an undecided prompt ends up, so a bare chord request becomes keys,
        // while a pad or pluck keeps its role.
        if (parse.soundType == roleTexture)
        {
            parse.soundType = roleKeys;
            parse.fallbackNotes.add ("Chord request routed to Keys recipe class for this APVTS-only prototype.");
        }
        parse.polyphony = voicingChordal;
        addUniqueTerm (parse.performanceDescriptors, "chordal");
        addUniqueTerm (parse.descriptors, "chordal");
    }

    const auto sustainedRole = parse.soundType == rolePad || parse.soundType == roleKeys || parse.soundType == roleDrone
                               || parse.soundType == roleTexture;
    // A role outside the sustained four goes back to mono here even after a chord request; the
    // "chordal" tag filed above restores it in the next test. For a pluck the voicing thus runs
    // chordal, mono, chordal.
    parse.polyphony = sustainedRole ? (parse.polyphony == voicingChordal ? voicingChordal : voicingPoly) : voicingMono;

    const auto& playing = parse.performanceDescriptors;
    if (holdsIgnoringCase (playing, "poly") || holdsIgnoringCase (playing, "chordal") || holdsIgnoringCase (playing, "wide unison"))
        parse.polyphony = holdsIgnoringCase (playing, "chordal") ? voicingChordal : voicingPoly;
    // Tested last, so a mono tag beats poly and chordal ones.
    if (holdsIgnoringCase (playing, "mono") || holdsIgnoringCase (playing, "tight unison"))
        parse.polyphony = voicingMono;

    if (parse.descriptors.isEmpty())
        parse.descriptors.add ("generated");
    return parse;
}

} // namespace orvane::intent
