/*
 * Checks the questions that can be asked of a finished analysis: whether it holds a term or
 * mentions a word, whether it wants a dry, psy or aggressive sound, which delay, reverb and motion
 * style fits, how specific it is and which lane a candidate takes. Records from withText isolate
 * one rule at a time. Records from analyzePrompt also depend on the parser and its word tables, so
 * a change there can move results here.
 */
#include "Genesis/Prompt/PromptAnalysis.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
/** A hand-made analysis: the redacted text and the terms, nothing parsed. */
PromptAnalysis withText (const char* redacted, juce::StringArray descriptors = {}, juce::StringArray fx = {})
{
    // The text is stored as given, without redaction, and the targets keep their defaults, such as
    // 0.5 for aggression. Unlike the result of analyzePrompt, the descriptors may be empty.
    PromptAnalysis analysis;
    analysis.redactedPrompt = redacted;
    analysis.descriptors = descriptors;
    analysis.fxDescriptors = fx;
    return analysis;
}
} // namespace

TEST (PromptKeywords, TermsMatchWholeEntriesAndMentionsAnySubstring)
{
    // One term goes into each of the four lists, so the checks below show that hasTerm searches
    // descriptors, effects, genres and performance terms, ignoring case.
    auto analysis = withText ("", { "Dry" }, { "no-delay" });
    // Runs the real redaction, so the stored text becomes "A Shallow PAD [redacted]".
    analysis.redactedPrompt = redactPromptText ("A Shallow PAD https://x.test");
    analysis.genreContext.add ("trance");
    analysis.performanceDescriptors.add ("mono");

    EXPECT_TRUE (analysis.hasTerm ("dry"));
    EXPECT_TRUE (analysis.hasTerm ("NO-DELAY"));
    EXPECT_TRUE (analysis.hasTerm ("trance"));
    EXPECT_TRUE (analysis.hasTerm ("mono"));
    // A term has to equal the whole entry: neither a shorter piece nor an extra blank is forgiven.
    EXPECT_FALSE (analysis.hasTerm ("dr"));
    EXPECT_FALSE (analysis.hasTerm (" dry"));

    EXPECT_TRUE (analysis.mentionsAny ({ "hall" })); // inside "shallow"
    EXPECT_TRUE (analysis.mentionsAny ({ "zzz", "PAD" }));
    // An empty word is contained in every text, so a stray empty entry in a word list makes the
    // answer true.
    EXPECT_TRUE (analysis.mentionsAny ({ "" }));
    EXPECT_FALSE (analysis.mentionsAny ({ "x.test" })); // the address was redacted
    // An empty list has nothing to find, so the answer is false.
    EXPECT_FALSE (analysis.mentionsAny (std::initializer_list<const char*> {}));
    EXPECT_TRUE (analysis.mentionsAny (juce::StringArray { "nothing", "shal" }));
}

TEST (PromptKeywords, DryRequestsAndChorusSuppression)
{
    struct Case { const char* prompt; bool dry; bool noChorus; };
    // The two answers are independent: "pad without chorus" suppresses the chorus but is not a dry
    // request. "no ensemble" counts as well, because the parser turns it into the effect term
    // no-chorus.
    const Case cases[] = {
        { "warm pad, close reverb", false, false }, // close comes with close reverb
        { "close and intimate lead", true, false },
        { "minimal techno stab", true, false },
        { "lead without space", true, false },
        { "pad no reverb", true, false },            // the term no-reverb
        { "pad without wet", true, false },          // the term less-wet
        { "pad without chorus", false, true },
        { "no ensemble strings", false, true },
        { "lush wide pad", false, false },
    };
    // Both answers rest on terms the parser produced, so a failure here may start in the parser's
    // rules and not in these queries.
    for (const auto& c : cases)
    {
        const auto analysis = analyzePrompt (c.prompt);
        EXPECT_EQ (isDryRequest (analysis), c.dry) << c.prompt;
        EXPECT_EQ (analysis.suppressesChorus(), c.noChorus) << c.prompt;
    }
}

TEST (PromptKeywords, PsyMovementAndAggressionReadTermsAndTargets)
{
    EXPECT_TRUE (withText ("", { "psy" }).wantsPsyMovement());
    // The term is found in the effect list too, and in any letter case.
    EXPECT_TRUE (withText ("", {}, { "Wobbling" }).wantsPsyMovement());
    EXPECT_FALSE (withText ("psy", {}).wantsPsyMovement()); // a mention is not a term

    // The default aggression of 0.5 is below the limit, so the term alone decides here.
    EXPECT_TRUE (withText ("", { "distorted" }).isAggressive());
    auto analysis = withText ("");
    // Values of 0.58 and 0.46 are not enough even together. Either target 0.01 higher is enough by
    // itself, as the two checks that follow show.
    analysis.aggression = 0.58f;
    analysis.metallic = 0.46f;
    EXPECT_FALSE (analysis.isAggressive());
    analysis.aggression = 0.59f;
    EXPECT_TRUE (analysis.isAggressive());
    analysis.aggression = 0.0f;
    analysis.metallic = 0.47f;
    EXPECT_TRUE (analysis.isAggressive());
}

TEST (PromptKeywords, DelayReverbAndMotionStylesTakeTheFirstMatchingRow)
{
    struct Case { const char* prompt; const char* delay; const char* reverb; const char* motion; };
    // Specific styles are tried before the generic ones, so generic_delay and generic_reverb
    // remain for prompts that name no kind. Some words carry a style alone, such as rockabilly for
    // slapback. Others need a wish for delay: "wow flutter keys" gives none, "wow keys with delay"
    // gives tape. A dry request overrides a named reverb, as in "dry hall lead".
    const Case cases[] = {
        { "dubstep wobble bass", "dub", "none", "wobbling" },         // substring match of dub
        { "slapback lead no delay", "none", "none", "none" },        // the negation wins
        { "rockabilly guitar", "slapback", "none", "none" },
        { "ping-pong echo pluck", "ping_pong", "none", "none" },
        { "dotted pluck", "none", "none", "none" },                   // dotted only counts with a delay wish
        { "dotted echo pluck", "clocked", "none", "none" },
        { "trance delay lead", "clocked", "none", "none" },
        { "tape delay keys", "tape", "none", "none" },
        { "wow flutter keys", "none", "none", "none" },
        { "wow keys with delay", "tape", "none", "none" },
        { "echo lead", "generic_delay", "none", "none" },
        { "small room piano", "none", "room", "none" },
        { "vocal plate", "none", "plate", "none" },
        { "sacred choir", "none", "cathedral", "none" },
        { "washed pad", "none", "ambient", "none" },
        { "concert space strings", "none", "hall", "none" },
        { "shimmer", "none", "generic_reverb", "none" },
        { "shimmering bells", "none", "generic_reverb", "metallic" }, // shimmer found inside shimmering
        { "dry hall lead", "none", "none", "none" },
        { "neuro growl", "none", "none", "neuro" },
        { "trippy alien pad", "none", "none", "psychedelic" },
        { "broken robot", "none", "none", "glitch" },
        { "factory noise", "none", "none", "industrial" },
        { "fluid bass", "none", "none", "liquid" },
        { "epic strings", "none", "none", "cinematic" },
        { "earthy flute", "none", "none", "organic" },
        { "imperfect keys", "none", "none", "human" },
        { "alive pad", "none", "none", "alive" },
        { "slowly changing pad", "none", "none", "evolving" },
    };
    // All three choices are made from the same analysis, so each row also shows that a word meant
    // for one style does not set off another.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.prompt);
        const auto analysis = analyzePrompt (c.prompt);
        EXPECT_EQ (chooseDelayStyle (analysis), c.delay);
        EXPECT_EQ (chooseReverbStyle (analysis), c.reverb);
        EXPECT_EQ (chooseMotionFamily (analysis), c.motion);
    }
}

TEST (PromptKeywords, SpecificityCountsTokensTermsAndStrongTargets)
{
    // Nine tokens at 0.06 would make 0.54, but the share of the text stops at 0.48, which is eight
    // tokens. The placeholder "generated" adds nothing, although it stands in the descriptors.
    auto analysis = withText ("one two three four five six seven eight nine", { "generated" });
    EXPECT_NEAR (computePromptSpecificity (analysis), 0.48f, 1.0e-6f);

    // Seven real terms at 0.09 each give the 0.63.
    analysis.descriptors = { "a", "b", "c", "d", "e", "f", "g" };
    EXPECT_FLOAT_EQ (computePromptSpecificity (analysis), 1.0f); // 0.48 + 0.63, clamped

    struct Case { const char* text; int terms; Voicing voicing; float pluckiness; float expected; };
    // One token is worth 0.06, one term 0.09, a poly voicing 0.05 and a strong target 0.08. A
    // target of 0.45 is not yet strong, 0.46 is.
    const Case cases[] = {
        { "", 0, voicingMono, 0.0f, 0.0f },
        { "a  b", 0, voicingMono, 0.0f, 0.18f },        // the empty piece between two blanks counts
        { "pad", 1, voicingPoly, 0.0f, 0.06f + 0.09f + 0.05f },
        { "pad", 0, voicingMono, 0.46f, 0.06f + 0.08f },
        { "pad", 0, voicingMono, 0.45f, 0.06f },
    };
    for (const auto& c : cases)
    {
        auto a = withText (c.text);
        // The terms go into the genre list, which shows that terms outside the descriptors are
        // counted too.
        for (int i = 0; i < c.terms; ++i)
            a.genreContext.add ("term" + juce::String (i));
        a.polyphony = c.voicing;
        a.pluckiness = c.pluckiness;
        EXPECT_NEAR (computePromptSpecificity (a), c.expected, 1.0e-6f) << c.text;
    }
    // One token and one term make 0.15; the other 0.14 is granted for the dry, close wording.
    EXPECT_NEAR (computePromptSpecificity (withText ("close", { "dry" })), 0.06f + 0.09f + 0.14f, 1.0e-6f);
}

TEST (PromptKeywords, LanesFollowTheRoleTableAndCycleAfterFourCandidates)
{
    // A default record has no terms or text that could move the fourth lane, so the table shows
    // the neutral choice for each role.
    const PromptAnalysis plain;
    struct Case { GenesisSoundRole role; std::array<VariationLane, 4> lanes; };
    // Every role starts with the safe core lane, and no lane repeats within a row, so the first
    // four candidates always differ.
    const Case cases[] = {
        { roleBass, { laneSafeCore, laneHarmonicBody, laneMotionMatrix, lanePerformanceShape } },
        { roleLead, { laneSafeCore, laneHarmonicBody, lanePerformanceShape, laneFxDepth } },
        { rolePad, { laneSafeCore, laneHarmonicBody, laneMotionMatrix, laneFxDepth } },
        { roleDrone, { laneSafeCore, laneHarmonicBody, laneMotionMatrix, laneFxDepth } },
        { rolePluck, { laneSafeCore, lanePerformanceShape, laneHarmonicBody, laneFxDepth } },
        { roleKeys, { laneSafeCore, lanePerformanceShape, laneHarmonicBody, laneFxDepth } },
        { roleArp, { laneSafeCore, lanePerformanceShape, laneMotionMatrix, laneFxDepth } },
        { roleFx, { laneSafeCore, laneFxDepth, laneMotionMatrix, laneExperimentalEdge } },
        { roleRiser, { laneSafeCore, laneMotionMatrix, laneFxDepth, laneExperimentalEdge } },
        { roleTexture, { laneSafeCore, laneHarmonicBody, laneMotionMatrix, laneFxDepth } },
        { roleStab, { laneSafeCore, laneHarmonicBody, lanePerformanceShape, laneFxDepth } },
    };
    for (const auto& c : cases)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (plain.chooseVariationLane (c.role, k), c.lanes[(size_t) k]) << "role " << (int) c.role << " k " << k;

    // From the fifth candidate on the role no longer matters, which is why the unknown role 42
    // gives the same answers. The results fit a cycle through six lanes: index 6 falls back to 0
    // and index 11 to 5.
    for (auto role : { roleBass, rolePad, (GenesisSoundRole) 42 })
    {
        EXPECT_EQ (plain.chooseVariationLane (role, 4), lanePerformanceShape);
        EXPECT_EQ (plain.chooseVariationLane (role, 6), laneSafeCore);
        EXPECT_EQ (plain.chooseVariationLane (role, 11), laneExperimentalEdge);
    }
    // Below index 4 the role does matter, and one without a row falls back to the safe core. So
    // does a negative index.
    EXPECT_EQ (plain.chooseVariationLane ((GenesisSoundRole) 11, 2), laneSafeCore);
    EXPECT_EQ (plain.chooseVariationLane (rolePad, -1), laneSafeCore);

    // The fourth candidate's default lane moves with the prompt's character.
    EXPECT_EQ (withText ("", { "psy" }).chooseVariationLane (roleLead, 3), laneMotionMatrix);
    // A mere mention of "close" counts as a dry request and moves the lead away from its usual
    // laneFxDepth.
    EXPECT_EQ (withText ("close", {}).chooseVariationLane (roleLead, 3), laneMotionMatrix);
    // Bass would otherwise take lanePerformanceShape as its fourth lane, and texture laneFxDepth.
    EXPECT_EQ (withText ("", { "neuro" }).chooseVariationLane (roleBass, 3), laneExperimentalEdge);
    EXPECT_EQ (withText ("", { "evolving" }).chooseVariationLane (roleBass, 3), laneExperimentalEdge);
    EXPECT_EQ (withText ("", { "glitch" }).chooseVariationLane (roleTexture, 3), laneExperimentalEdge);
    // These are the lanes the table above expects at index 3 for the same roles.
    EXPECT_EQ (plain.defaultLaneForRole (roleFx), laneExperimentalEdge);
    EXPECT_EQ (plain.defaultLaneForRole (roleRiser), laneExperimentalEdge);
    EXPECT_EQ (plain.defaultLaneForRole (rolePad), laneFxDepth);
}
