/*
 * Sends generate events through a real writer into a session file in the sandbox and checks the
 * JSON read back from disk. The helper logs one event, takes the last line of the file and parses
 * it. One test uses a full result whose three candidates carry a JSON report, a text that is not
 * JSON and an empty one; it runs without and then with the raw prompt. The other logs a nearly
 * empty failed run, first with the writer off and then with it on. Key lists are compared as
 * joined text, so a moved key fails as surely as a missing one.
 */
#include "Genesis/Engine/GenesisRunRecords.h"
#include "Genesis/Telemetry/IntentDatalogWriter.h"

#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
// Returns the member names in the order the object holds them. A value that is not an object gives
// an empty list, so a missing section shows up as a failed comparison and not as a null
// dereference.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;

    if (auto* members = object.getDynamicObject())
        for (const auto& member : members->getProperties())
            keys.add (member.name.toString());

    return keys;
}

// Puts RELEASE before FILTER1_CUTOFF on purpose: the snapshot is expected to start with
// FILTER1_CUTOFF, which shows that the writer sorts by id and does not copy the tree's order.
IntentCandidate candidate (const juce::String& id, const juce::String& report, double cutoff)
{
    IntentCandidate c;
    c.candidateId = id;
    c.reportJson = report;
    c.state = juce::ValueTree ("PARAMS_V2");
    c.state.appendChild (juce::ValueTree ("PARAM", { { "id", "RELEASE" }, { "value", 0.5 } }), nullptr);
    c.state.appendChild (juce::ValueTree ("PARAM", { { "id", "FILTER1_CUTOFF" }, { "value", cutoff } }), nullptr);
    return c;
}

// Members are constructed in declaration order, so the sandbox exists before the writer and
// outlives it. Keep them in this order.
struct GenerateEventFixture : ::testing::Test
{
    orvane::test::TestSandbox sandbox;
    IntentDatalogWriter writer;

    // Returns whatever line is last in the file. A void result therefore proves that nothing was
    // written only while the file has no earlier line; after a first event, a dropped one would
    // return the old line again.
    juce::var writeAndRead (const GenesisRunRequest& request, const GenesisRunResult& result)
    {
        writer.logGenerate (request, result);
        const auto line = lastLine();
        return line.isEmpty() ? juce::var() : juce::JSON::parse (line);
    }

    // Reads the whole file again on each call. A file that does not exist loads as empty text and
    // gives an empty string.
    juce::String lastLine() const
    {
        juce::StringArray lines;
        lines.addLines (writer.getSessionFile().loadFileAsString());
        lines.removeEmptyStrings();
        return lines.isEmpty() ? juce::String() : lines[lines.size() - 1];
    }
};
} // namespace

TEST_F (GenerateEventFixture, TheLineHoldsPromptRequestIntentResultAndCandidatesInOrder)
{
    writer.enabled = true;

    GenesisRunRequest request;
    request.prompt = "bright pad, see https://example.com";
    request.seedMode = retrievalSeed;
    request.manuallySelectedMode = true;

    GenesisRunResult result;
    result.analysis.redactedPrompt = "bright pad, see [redacted]";
    result.analysis.promptHash = "sha256:" + juce::String::repeatedString ("0", 64);
    result.analysis.soundType = roleStab;
    result.analysis.polyphony = voicingChordal;
    result.analysis.descriptors = { "bright" };
    result.userOutcomeKind = outcomeHardSafetyFailure;
    result.transformTaskType = fxDelta;
    result.compileFailureReasonCounts = { "a=2", "b=1" };
    // One plan for three candidates: the first candidate gets a variationName, while the second is
    // expected to have no such key.
    result.plans.add (CandidatePlan());
    result.plans.getReference (0).variationName = "Safe Core / warm";
    // This report has variationAxis and diversity but neither candidatePlan nor intentFidelity, so
    // one line shows both members that are copied and members that come out as null.
    result.candidates.add (candidate ("c1", R"({"variationAxis": "SafeCore", "diversity": {"distance": 0.5}})", 900.0));
    result.candidates.add (candidate ("c2", "not json", 1200.0));
    result.candidates.add (candidate ("c3", "", 1500.0));

    // Without the raw prompt, then with it.
    for (const auto raw : { false, true })
    {
        SCOPED_TRACE (raw ? "raw" : "redacted only");
        writer.includeRawPrompt = raw;
        const auto line = writeAndRead (request, result);

        EXPECT_EQ (keysOf (line).joinIntoString (","),
                   "schema,schemaVersion,event,tsUtc,timestampMs,sessionId,seq,build,prompt,request,intent,result,candidates");
        EXPECT_EQ (line["event"].toString(), "generate");
        // The writer's remembered number must be the one in the line, because feedback logged
        // later refers to it.
        EXPECT_EQ (writer.getLastGenerateSeq(), (int) line["seq"]);
        EXPECT_EQ (keysOf (line["prompt"]).joinIntoString (","), raw ? "redacted,hash,raw" : "redacted,hash");
        EXPECT_EQ (line["prompt"]["redacted"].toString(), "bright pad, see [redacted]");

        if (raw)
        {
            EXPECT_EQ (line["prompt"]["raw"].toString(), request.prompt);
        }

        EXPECT_EQ (keysOf (line["request"]).joinIntoString (","), "candidateCount,seedMode,refineCurrent,manuallySelectedMode");
        EXPECT_EQ (line["request"]["seedMode"].toString(), "RetrievalSeed");
        EXPECT_EQ (line["request"]["manuallySelectedMode"], juce::var (true));

        const auto intent = line["intent"];
        EXPECT_EQ (keysOf (intent).joinIntoString (","),
                   "soundType,polyphony,targets,descriptors,performanceDescriptors,fxDescriptors,genreContext,fallbackNotes,"
                   "canonicalIntents");
        EXPECT_EQ (intent["soundType"].toString(), "stab");
        EXPECT_EQ (intent["polyphony"].toString(), "chordal");
        EXPECT_EQ (keysOf (intent["targets"]).joinIntoString (","),
                   "brightness,movement,bassEnergy,noisiness,width,aggression,warmth,wetness,pluckiness,sustain,analog,"
                   "digital,metallic,formant");
        // Checked on the raw text because the digits matter: 0.2 stored in single precision is
        // 0.200000002980232 once widened to double, and rounding on the way out would hide that.
        EXPECT_TRUE (lastLine().contains ("\"wetness\": 0.200000002980232")) << "single precision widened";

        const auto keys = keysOf (line["result"]);
        // Only some names and positions are checked below, so the total catches a member added or
        // dropped elsewhere in the result.
        EXPECT_EQ (keys.size(), 69);
        EXPECT_TRUE (keys.joinIntoString (",").startsWith (
            "passed,resolved,error,developerFailureReason,userMessage,userOutcomeKind,transformTaskType,seedMode,"));
        EXPECT_EQ (keys[keys.size() - 1], "identityDriftWarnings");
        // A missing second name gives -1, which can't equal the right-hand side because that is at
        // least 0. The check fails then too, not just when the two are apart.
        EXPECT_EQ (keys.indexOf ("preTransformSnapshotHash"), keys.indexOf ("atomicCleanupNoUnrelatedSupportEdits") + 1);
        EXPECT_EQ (keys.indexOf ("genesisBaseState"), keys.indexOf ("rorizorozReverbCleared") + 1);
        EXPECT_EQ (line["result"]["userOutcomeKind"].toString(), "HardSafetyFailure");
        EXPECT_EQ (line["result"]["transformTaskType"].toString(), "FxDelta");
        EXPECT_EQ (line["result"]["compileFailureReasonCounts"][1].toString(), "b=1");
        // No preview was set in the result, so this is the untouched default, written as -1 and
        // not left out.
        EXPECT_EQ ((int) line["result"]["activePreviewCandidateIndex"], -1);

        const auto candidates = line["candidates"];
        ASSERT_EQ (candidates.size(), 3);
        // The four keys from variationAxis to diversity are taken from the parsed report. They are
        // present for a report that is an object, even when it lacks them, and absent altogether
        // for one that does not parse.
        EXPECT_EQ (keysOf (candidates[0]).joinIntoString (","),
                   "candidateId,candidateIndex,presentationOrder,variationName,report,variationAxis,candidatePlan,"
                   "intentFidelity,diversity,fullParameterSnapshot");
        EXPECT_EQ (candidates[0]["variationAxis"].toString(), "SafeCore");
        // A missing key would also read as void; the key list above is what shows that it is
        // present with null.
        EXPECT_TRUE (candidates[0]["candidatePlan"].isVoid()) << "absent from the report: null";
        EXPECT_EQ ((double) candidates[0]["diversity"]["distance"], 0.5);
        EXPECT_EQ (keysOf (candidates[1]).joinIntoString (","),
                   "candidateId,candidateIndex,presentationOrder,report,fullParameterSnapshot")
            << "no plan for it, and a report that is not JSON";
        // The report key stays in the list above, but text that does not parse becomes null and is
        // not passed on as a string.
        EXPECT_TRUE (candidates[1]["report"].isVoid());
        EXPECT_TRUE (candidates[2]["report"].isVoid());
        EXPECT_EQ ((int) candidates[2]["presentationOrder"], 2);
        EXPECT_EQ (candidates[2]["fullParameterSnapshot"][0]["id"].toString(), "FILTER1_CUTOFF");
        EXPECT_EQ ((double) candidates[2]["fullParameterSnapshot"][0]["value"], 1500.0);
    }
}

// The disabled call has to come first: its void result means something only while the session file
// holds no line.
TEST_F (GenerateEventFixture, AFailedRunWithoutCandidatesStillWritesItsLineAndADisabledWriterNothing)
{
    GenesisRunRequest request;
    request.prompt = "pad";
    GenesisRunResult result;
    result.resolved = true;
    result.error = "no candidate passed";
    // Bare numbers cast into the enums, not named members. The writer still has to give a usable
    // name for each, expected below as texture and mono.
    result.analysis.soundType = (GenesisSoundRole) 42;
    result.analysis.polyphony = (Voicing) 7;

    EXPECT_TRUE (writeAndRead (request, result).isVoid()) << "disabled";
    EXPECT_EQ (writer.getSeq(), 0);

    writer.enabled = true;
    const auto line = writeAndRead (request, result);
    EXPECT_EQ (line["candidates"].size(), 0);
    // A missing member also has size 0, so this check is what tells an empty array from no array.
    EXPECT_TRUE (line["candidates"].isArray());
    EXPECT_EQ (line["result"]["error"].toString(), "no candidate passed");
    EXPECT_EQ (line["result"]["passed"], juce::var (false));
    EXPECT_EQ (line["intent"]["soundType"].toString(), "texture");
    EXPECT_EQ (line["intent"]["polyphony"].toString(), "mono");
    // The request leaves seedMode alone, so this is the name written for its default.
    EXPECT_EQ (line["request"]["seedMode"].toString(), "CreateFromInit");
}
