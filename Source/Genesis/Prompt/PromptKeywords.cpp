/*
 * Answers the planners' questions about an analysed prompt: whether it is dry, aggressive or
 * specific, which lane suits a candidate, and which delay, reverb and motion style it names. Two
 * sources feed the answers: the term lists, compared entry by entry, and the lower-cased redacted
 * text, searched for substrings. The parse may have corrected or rewritten words before filing
 * terms, while the text keeps the user's wording, so several predicates ask both. The delay and
 * reverb choosers ask isDryRequest first, and a dry request overrides their style phrases.
 */
#include "Genesis/Prompt/PromptAnalysis.h"

#include <algorithm>
#include <array>
#include <span>

/*  The keyword predicates and style tables the planners read from an analysed prompt. Phrase
    rows are tested in order and the first hit decides.
*/
namespace orvane::intent
{

namespace
{

/** A row of up to six phrases (unused places null); wishOnly rows count only when the prompt
    asks for a delay at all.
*/
struct StyleRow
{
    // Filled from the front: mentionsRow counts the non-null places and takes that many from the
    // start, so a null between two phrases would be passed on and the last phrase dropped.
    std::array<const char*, 6> phrases;
    const char* style;
    bool wishOnly = false;
};

bool mentionsRow (const PromptAnalysis& analysis, const StyleRow& row)
{
    // The unused nulls must not reach mentionsAny: each would turn into an empty phrase, and an
    // empty phrase matches every text.
    const auto used = (size_t) std::count_if (row.phrases.begin(), row.phrases.end(), [] (const char* p) { return p != nullptr; });
    return analysis.mentionsAny (std::span<const char* const> (row.phrases.data(), used));
}

// Lower-cases the phrase but not the text, which the caller has to pass already lower-cased.
bool mentionsIn (const juce::String& lowerText, const juce::String& phrase)
{
    return phrase.isEmpty() || lowerText.contains (phrase.toLowerCase());
}

// Negative, so it cannot equal one of the codes 0..5 that chooseVariationLane makes with % 6.
constexpr int defaultLane = -1;

/** Lanes of the first four candidates per role (GenesisSoundRole order); defaultLane stands for
    the role's default lane.
*/
constexpr std::array<std::array<int, 4>, 11> lanesByRole { {
    { laneSafeCore, laneHarmonicBody, laneMotionMatrix, defaultLane },         // bass
    { laneSafeCore, laneHarmonicBody, lanePerformanceShape, defaultLane },     // lead
    { laneSafeCore, laneHarmonicBody, laneMotionMatrix, laneFxDepth },         // pad
    { laneSafeCore, lanePerformanceShape, laneHarmonicBody, laneFxDepth },     // pluck
    { laneSafeCore, lanePerformanceShape, laneHarmonicBody, laneFxDepth },     // keys
    { laneSafeCore, lanePerformanceShape, laneMotionMatrix, laneFxDepth },     // arp
    { laneSafeCore, laneHarmonicBody, laneMotionMatrix, laneFxDepth },         // drone
    { laneSafeCore, laneFxDepth, laneMotionMatrix, laneExperimentalEdge },     // fx
    { laneSafeCore, laneMotionMatrix, laneFxDepth, laneExperimentalEdge },     // riser
    { laneSafeCore, laneHarmonicBody, laneMotionMatrix, defaultLane },         // texture
    { laneSafeCore, laneHarmonicBody, lanePerformanceShape, laneFxDepth },     // stab
} };
} // namespace

//==============================================================================
bool PromptAnalysis::hasTerm (const juce::String& word) const
{
    // An entry has to equal the word as a whole: the parser's "dry close" does not answer to
    // "dry".
    for (const auto* list : { &descriptors, &fxDescriptors, &performanceDescriptors, &genreContext })
        if (list->contains (word, true))
            return true;
    return false;
}

bool PromptAnalysis::hasAnyTerm (std::initializer_list<const char*> words) const
{
    return std::any_of (words.begin(), words.end(), [this] (const char* word) { return hasTerm (word); });
}

bool PromptAnalysis::mentionsAny (std::initializer_list<const char*> phrases) const
{
    return mentionsAny (std::span<const char* const> (phrases.begin(), phrases.size()));
}

bool PromptAnalysis::mentionsAny (std::span<const char* const> phrases) const
{
    const auto lowerText = redactedPrompt.toLowerCase();
    return std::any_of (phrases.begin(), phrases.end(), [&] (const char* phrase) { return mentionsIn (lowerText, phrase); });
}

bool PromptAnalysis::mentionsAny (const juce::StringArray& phrases) const
{
    const auto lowerText = redactedPrompt.toLowerCase();
    return std::any_of (phrases.begin(), phrases.end(), [&] (const juce::String& phrase) { return mentionsIn (lowerText, phrase); });
}

bool PromptAnalysis::suppressesChorus() const
{
    // The parser files "no-chorus" for a negated chorus or ensemble and for negated effects, which
    // covers wordings such as "remove chorus" that the phrases here do not hold.
    return hasTerm ("no-chorus") || mentionsAny ({ "no chorus", "without chorus", "no ensemble", "without ensemble" });
}

bool PromptAnalysis::wantsPsyMovement() const
{
    return hasAnyTerm ({ "psy", "psychedelic", "psytrance", "hitech", "moving", "movement", "evolving", "wobble",
                                "wobbling", "modulated" });
}

bool PromptAnalysis::isAggressive() const
{
    return hasAnyTerm ({ "neuro", "glitch", "stutter", "industrial", "aggressive", "distorted" }) || aggression > 0.58f
           || metallic > 0.46f;
}

VariationLane PromptAnalysis::defaultLaneForRole (std::int32_t role) const
{
    // chooseVariationLane comes here just for the rows that hold defaultLane: bass, lead and
    // texture. The other roles matter to direct callers.
    switch (role)
    {
        case roleBass: return isAggressive() || wantsPsyMovement() ? laneExperimentalEdge : lanePerformanceShape;
        case roleLead: return wantsPsyMovement() || isDryRequest (*this) ? laneMotionMatrix : laneFxDepth;
        case roleTexture: return isAggressive() ? laneExperimentalEdge : laneFxDepth;
        case roleFx:
        case roleRiser: return laneExperimentalEdge;
        default: return laneFxDepth;
    }
}

VariationLane PromptAnalysis::chooseVariationLane (std::int32_t role, int candidateIndex) const
{
    // Tested before the role, so even an unknown role cycles from the fifth candidate on: index 4
    // gives lane 4, 5 gives 5, 6 gives 0 and 7 gives 1.
    if (candidateIndex >= 4)
        return (VariationLane) (candidateIndex % 6);
    // Keeps both table indices in range: eleven rows from roleBass to roleStab, four columns for
    // candidates 0..3.
    if (role < roleBass || role > roleStab || candidateIndex < 0)
        return laneSafeCore;

    const auto lane = lanesByRole[(size_t) role][(size_t) candidateIndex];
    return lane == defaultLane ? defaultLaneForRole (role) : (VariationLane) lane;
}

//==============================================================================
bool isDryRequest (const PromptAnalysis& analysis)
{
    // The four phrases in which "close" describes an effect are exempt, which lets "close echo"
    // reach the slapback row and "close space" the room row. The exemption skips just this test; a
    // dry term or phrase below still answers true.
    if (analysis.mentionsAny ({ "close" }) && ! analysis.mentionsAny ({ "close echo", "close delay", "close space", "close reverb" }))
        return true;
    if (analysis.hasAnyTerm ({ "dry", "no-delay", "no-reverb", "no-space", "less-wet", "minimal", "upfront", "close" }))
        return true;
    return analysis.mentionsAny ({ "minimal", "upfront", "no space", "without space" });
}

float computePromptSpecificity (const PromptAnalysis& analysis)
{
    const auto& text = analysis.redactedPrompt;
    auto tokens = 0;
    if (text.isNotEmpty())
    {
        // Each separator starts a new token, so "dark plucky bass" counts 3 and a doubled blank
        // would count one more.
        tokens = 1;
        for (auto c : text)
            tokens += (c == ' ' || c == '\t' || c == '\r' || c == '\n') ? 1 : 0;
    }

    auto terms = 0;
    for (const auto* list : { &analysis.descriptors, &analysis.performanceDescriptors, &analysis.fxDescriptors, &analysis.genreContext })
        for (const auto& term : *list)
            terms += term.isNotEmpty() && ! term.equalsIgnoreCase ("generated") ? 1 : 0;

    // The shares are capped at 8 tokens (0.48) and 7 terms (0.63). Three tokens and two terms give
    // 0.18 + 0.18 = 0.36, and a dry request lifts that to 0.5.
    auto specificity = (float) juce::jmin (tokens, 8) * 0.06f + (float) juce::jmin (terms, 7) * 0.09f;
    if (isDryRequest (analysis))
        specificity += 0.14f;
    if (analysis.polyphony != voicingMono)
        specificity += 0.05f;
    if (analysis.pluckiness > 0.45f || analysis.analog > 0.45f || analysis.digital > 0.45f || analysis.metallic > 0.45f
        || analysis.formant > 0.35f)
        specificity += 0.08f;
    // Full token and term shares already add up to 1.11, hence the upper limit.
    return juce::jlimit (0.0f, 1.0f, specificity);
}

juce::String chooseDelayStyle (const PromptAnalysis& analysis)
{
    if (analysis.hasAnyTerm ({ "no-delay", "dry", "no-space" }) || isDryRequest (analysis))
        return "none";

    const auto delayWanted = analysis.hasAnyTerm ({ "delay", "echo" }) || analysis.mentionsAny ({ "delay", "echo" });
    // The wishOnly rows hold words that need not mean a delay: with no delay term filed, "triplet
    // lead" gives "none", while "triplet echo" gives "clocked". The other rows name a style even
    // without a delay word, as "ping pong lead" does.
    const StyleRow rows[] = {
        { { "slapback", "rockabilly", "short echo", "close echo" }, "slapback" },
        { { "dub", "reggae delay", "psychedelic echo", "feedback delay" }, "dub" },
        { { "ping pong", "ping-pong", "stereo delay", "bouncing delay", "wide echo" }, "ping_pong" },
        { { "clocked", "tempo synced", "tempo-synced", "dotted", "triplet", "trance" }, "clocked", true },
        { { "dotted delay", "triplet delay", "trance delay" }, "clocked" },
        { { "tape delay", "analog echo", "old echo", "warm delay" }, "tape" },
        { { "wow", "flutter" }, "tape", true },
    };
    for (const auto& row : rows)
        if ((delayWanted || ! row.wishOnly) && mentionsRow (analysis, row))
            return row.style;
    return delayWanted ? "generic_delay" : "none";
}

juce::String chooseReverbStyle (const PromptAnalysis& analysis)
{
    if (analysis.hasAnyTerm ({ "no-reverb", "dry", "no-space" }) || isDryRequest (analysis))
        return "none";

    const StyleRow rows[] = {
        { { "small room", "room reverb", "close space", "ambience" }, "room" },
        { { "plate", "vocal plate", "shiny plate", "bright verb" }, "plate" },
        { { "cathedral", "huge church", "sacred", "cavernous" }, "cathedral" },
        { { "ambient reverb", "washed", "endless reverb", "drone space", "cinematic pad" }, "ambient" },
        { { "hall", "concert space" }, "hall" },
    };
    for (const auto& row : rows)
        if (mentionsRow (analysis, row))
            return row.style;

    // "space" counts as a filed term alone; unlike "reverb" and "shimmer" it is not searched for
    // in the text.
    if (analysis.hasAnyTerm ({ "reverb", "space", "shimmer" }) || analysis.mentionsAny ({ "reverb", "shimmer" }))
        return "generic_reverb";
    return "none";
}

juce::String chooseMotionFamily (const PromptAnalysis& analysis)
{
    // Row order settles overlapping phrases: "metallic grit" also contains "metallic" but hits the
    // industrial row first, and "rhythmic movement" is taken as wobbling before the evolving row
    // can see "movement". Dry requests are not turned away here.
    const StyleRow rows[] = {
        { { "neuro", "growl", "talking bass", "reese movement", "formant motion" }, "neuro" },
        { { "psychedelic", "psytrance", "trippy", "swirling", "lysergic", "alien" }, "psychedelic" },
        { { "glitch", "broken", "stutter", "digital errors", "fragment", "chaotic" }, "glitch" },
        { { "industrial", "machine", "mechanical", "factory", "metallic grit" }, "industrial" },
        { { "liquid", "flowing", "watery", "liquid bass", "fluid" }, "liquid" },
        { { "metallic", "bell", "clang", "steel", "glassy", "resonant" }, "metallic" },
        { { "wobble", "wobbling", "wub", "pulsing bass", "rhythmic movement" }, "wobbling" },
        { { "cinematic", "trailer", "epic", "spacious", "film" }, "cinematic" },
        { { "organic", "natural", "wood", "breathy", "living", "earthy" }, "organic" },
        { { "human-like", "human", "imperfect", "analog drift" }, "human" },
        { { "alive", "breathing", "not static" }, "alive" },
        { { "evolving", "morphing", "slowly changing", "progressive", "movement", "moving" }, "evolving" },
    };
    for (const auto& row : rows)
        if (mentionsRow (analysis, row))
            return row.style;
    return "none";
}

} // namespace orvane::intent
