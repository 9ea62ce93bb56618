/*
 * Logs accept, save, feedback and refinement events with an enabled writer and checks the lines
 * they leave in the sandboxed session file. The helpers parse the whole file again for each look,
 * so counts and contents come from disk. The order of calls matters: feedback is dropped until a
 * generate event has been logged in the session, and then carries that event's seq. A refinement
 * is written once per session, so a second line needs a changed edit.
 */
#include "Genesis/Telemetry/IntentDatalogWriter.h"

#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{

// The test framework builds a new fixture for each test, so the seq, the last generate number and
// the remembered refinements of one test's writer do not reach the next.
struct OutcomeEvents : ::testing::Test
{
    orvane::test::TestSandbox sandbox;
    IntentDatalogWriter writer;

    OutcomeEvents() { writer.enabled = true; }

    // A session file that does not exist yet gives an empty array, which the tests use to show
    // that an event was dropped.
    juce::Array<juce::var> lines() const
    {
        juce::StringArray texts;
        texts.addLines (writer.getSessionFile().loadFileAsString());
        texts.removeEmptyStrings();
        juce::Array<juce::var> parsed;

        for (const auto& text : texts)
            parsed.add (juce::JSON::parse (text));

        return parsed;
    }

    // Gives a void value when there are no lines, so check that a line was written before passing
    // this to payloadKeys.
    juce::var last() const { return lines().getLast(); }

    // The line must be a parsed object. Keys are returned in file order, so comparing the lists
    // checks their sequence too.
    static juce::StringArray payloadKeys (const juce::var& line)
    {
        // The envelope's members come first; the payload follows "build".
        juce::StringArray keys;
        bool inPayload = false;

        for (const auto& member : line.getDynamicObject()->getProperties())
        {
            if (inPayload)
                keys.add (member.name.toString());

            // The flag is set after the key has been considered, so "build" itself is left out and
            // the next member is the first one kept.
            inPayload = inPayload || member.name.toString() == "build";
        }

        return keys;
    }

    // Children keep the order given here, which lets a test pass ids unsorted and see whether the
    // writer sorts them.
    static juce::ValueTree state (std::initializer_list<std::pair<const char*, double>> values)
    {
        juce::ValueTree tree ("PARAMS_V2");

        for (const auto& [id, value] : values)
            tree.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", value } }), nullptr);

        return tree;
    }

    // An empty generate event is enough to unlock feedback; its seq is what later feedback lines
    // refer to.
    void generate() { writer.appendEvent ("generate", new juce::DynamicObject()); }
};

} // namespace

TEST_F (OutcomeEvents, AcceptAndSaveCarryTheirMembersInOrder)
{
    // B is listed before A, while the logged parameters are expected to start with A.
    const auto accepted = state ({ { "B", 2.0 }, { "A", 1.0 } });
    writer.logAccept ("cand-2", 1, "accepted", accepted);
    auto line = last();
    EXPECT_EQ (line["event"].toString(), "accept");
    EXPECT_EQ (payloadKeys (line), (juce::StringArray { "candidateId", "acceptedCandidateId", "acceptedCandidateIndex", "success",
                                                        "report", "acceptedBaseStateHash", "acceptedBaseParameters" }));
    EXPECT_TRUE (line["acceptedCandidateIndex"].isInt());
    EXPECT_EQ (line["acceptedBaseStateHash"].toString(), hashParameterList (accepted));
    EXPECT_EQ (line["acceptedBaseParameters"][0]["id"].toString(), "A");

    // An empty candidate id leaves out the acceptedCandidateId key instead of writing an empty
    // text, as the next call with an id shows.
    writer.logSaveOutcome ("saved", {}, accepted);
    EXPECT_EQ (payloadKeys (last()), (juce::StringArray { "outcome", "presetStateHash" }));
    writer.logSaveOutcome ("saved", "cand-2", accepted);
    EXPECT_EQ (payloadKeys (last()), (juce::StringArray { "outcome", "acceptedCandidateId", "presetStateHash" }));

    writer.enabled = false;
    writer.logAccept ("cand-2", 1, "accepted", accepted);
    writer.logSaveOutcome ("saved", "cand-2", accepted);
    // One accept and two saves were written while enabled; the two calls after switching off add
    // nothing.
    EXPECT_EQ (lines().size(), 3);
}

TEST_F (OutcomeEvents, FeedbackNeedsAGenerateLineAKnownStageAndSentiment)
{
    writer.logFeedback ("cand-1", "after_accept", "positive", {}, {}, {});
    EXPECT_TRUE (lines().isEmpty()) << "no generate line yet in this session";

    generate();
    struct Case { const char* stage; const char* sentiment; bool written; };
    // The stage is trimmed and both words are compared without regard to case, so " After_Accept "
    // with "POSITIVE" counts. An unknown word in either place drops the event.
    const Case cases[] { { " After_Accept ", "POSITIVE", true }, { "after_save", "mixed", true }, { "on_candidate", "negative", true },
                         { "before", "positive", false }, { "after_accept", "neutral", false }, { "", "", false } };

    for (const auto& c : cases)
    {
        const auto before = lines().size();
        writer.logFeedback ("cand-1", c.stage, c.sentiment, {}, {}, {});
        EXPECT_EQ (lines().size(), before + (c.written ? 1 : 0)) << c.stage << " " << c.sentiment;
    }

    auto line = last();
    // The three refused cases ran after this one, so finding on_candidate last confirms that they
    // left no line.
    EXPECT_EQ (line["stage"].toString(), "on_candidate");
    // The first line is the one from generate(); both keys carry its seq.
    EXPECT_EQ ((int) line["referencedGenerationSeq"], (int) lines()[0]["seq"]);
    EXPECT_EQ ((int) line["generationSeq"], (int) lines()[0]["seq"]);
}

TEST_F (OutcomeEvents, FeedbackKeepsSixKnownTagsAndRedactsItsText)
{
    generate();
    // Nine tags go in. The first is trimmed and lowered to nailed_it, the second is then a
    // duplicate and made_up is unknown. The next five fill the list to six, so great_start falls
    // off the end. Dropped tags use up no place, or more_variety would be missing.
    const juce::StringArray tags { " Nailed_It", "nailed_it", "made_up", "great_tone", "too_static", "other", "wrong_sound",
                                   "more_variety", "great_start" };
    // The empty candidate id gives no acceptedCandidateId key, while the state given here adds
    // currentStateHash.
    writer.logFeedback ({}, "after_accept", "positive", tags, "mail me at a@b.c please", state ({ { "A", 1.0 } }));
    auto line = last();
    EXPECT_EQ (payloadKeys (line), (juce::StringArray { "referencedGenerationSeq", "generationSeq", "stage", "sentiment", "tags",
                                                        "freeTextPresent", "text", "currentStateHash" }));
    juce::StringArray kept;
    for (const auto& tag : *line["tags"].getArray())
        kept.add (tag.toString());
    EXPECT_EQ (kept, (juce::StringArray { "nailed_it", "great_tone", "too_static", "other", "wrong_sound", "more_variety" }));
    EXPECT_EQ (line["text"].toString(), "mail me at [redacted] please");

    // Text made only of blanks counts as no text, so the flag is false and the text key is absent.
    // The invalid tree likewise leaves out the hash.
    writer.logFeedback ("cand-1", "after_accept", "positive", {}, "   ", {});
    line = last();
    EXPECT_FALSE ((bool) line["freeTextPresent"]);
    EXPECT_FALSE (line.hasProperty ("text"));
    EXPECT_FALSE (line.hasProperty ("currentStateHash"));
    EXPECT_EQ (line["acceptedCandidateId"].toString(), "cand-1");
}

TEST_F (OutcomeEvents, ARefinementListsTheEditsOnceAndNeedsAtLeastOne)
{
    // Against the final state, A moves by 0.0000005, which is under the millionth that counts as
    // an edit. GONE exists only here and NEW only there. That leaves B from 0.5 to 0.75 and C from
    // 0.25 to 0.0, so two edits.
    const auto base = state ({ { "B", 0.5 }, { "A", 1.0 }, { "GONE", 3.0 }, { "C", 0.25 } });
    auto final = state ({ { "A", 1.0000005 }, { "B", 0.75 }, { "C", 0.0 }, { "NEW", 9.0 } });

    writer.logRefinementDelta (base, base, "cand-1", "raw", "redacted", "sha256:x");
    EXPECT_TRUE (lines().isEmpty()) << "no edit, no line";

    writer.logRefinementDelta (base, final, "cand-1", "my prompt", "redacted", "sha256:x");
    auto line = last();
    ASSERT_EQ ((int) line["editCount"], 2) << "below a millionth and one-sided ids are no edits";
    EXPECT_EQ (line["edits"][0]["id"].toString(), "B");
    // The delta is the final value minus the base value: 0.75 - 0.5.
    EXPECT_DOUBLE_EQ ((double) line["edits"][0]["delta"], 0.25);
    EXPECT_EQ (line["edits"][1]["id"].toString(), "C");
    EXPECT_DOUBLE_EQ ((double) line["edits"][1]["from"], 0.25);
    EXPECT_FALSE (line["prompt"].hasProperty ("raw"));
    EXPECT_EQ (line["finalStateHash"].toString(), hashParameterList (final));
    EXPECT_TRUE (line["dedupeKey"].toString().startsWith ("sha256:"));

    writer.logRefinementDelta (base, final, "cand-1", "my prompt", "redacted", "sha256:x");
    EXPECT_EQ (lines().size(), 1) << "the same refinement is written once per session";

    writer.includeRawPrompt = true;
    // Child 1 is B. The child handle shares its node with the tree, so this changes the final
    // state itself. The new value makes it a different refinement; an identical one would be held
    // back as a repeat.
    final.getChild (1).setProperty ("value", 0.8, nullptr);
    writer.logRefinementDelta (base, final, "cand-1", "my prompt", "redacted", "sha256:x");
    ASSERT_EQ (lines().size(), 2);
    EXPECT_EQ (last()["prompt"]["raw"].toString(), "my prompt");
}
