/*
 * Tests the functions that turn parsed session records into telemetry events, from single value
 * parsers up to whole projected events. Records are written as JSON text, parsed and handed to a
 * project function with a TelemetryProjectionContext; results are often compared as single-line
 * text, so key order and number format count too. The context carries state between calls:
 * projecting a generate record fills in the generation id and the per-candidate indexes and hashes
 * that later events read. Tests that depend on those values therefore project a generate first. A
 * void event means that the record yields nothing to send.
 */
#include "Genesis/Telemetry/TelemetryEvents.h"

#include "Core/JsonText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace orvane::intent;

namespace
{
// Both ids are valid but differ in form: idA is 16 lower-case hex digits, idB is 16 upper-case
// ones split by hyphens. Tests that use the pair cover both spellings.
const juce::String idA = "candidate_0123456789abcdef";
const juce::String idB = "candidate_FEDCBA98-7654-3210";

// The check does not stop the test: bad JSON is reported together with its text and the value is
// returned anyway. Callers that need an array wrap it in an object and index into it, since the
// check asks for an object at the top.
juce::var parse (const juce::String& text)
{
    auto value = juce::JSON::parse (text);
    EXPECT_TRUE (orvane::json::isObject (value)) << text;
    return value;
}

// Comparing this text pins key order, quoting and number form in one go, for example 2.0 against
// 2, which a comparison of values would let pass.
juce::String text (const juce::var& value) { return orvane::json::toSingleLineText (value); }

// Keys come back in the order in which they were added to the object, which the envelope test
// relies on. A value that is not an object gives an empty list.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;

    if (auto* o = object.getDynamicObject())
        for (const auto& member : o->getProperties())
            keys.add (member.name.toString());

    return keys;
}

// Tells a key that is present with a null value from one that is absent, which operator[] cannot
// do because it gives a void value for both. The value must be an object, as the pointer is used
// without a check.
bool has (const juce::var& object, const char* key) { return object.getDynamicObject()->hasProperty (key); }

/** Sets an environment variable for the life of the object (unset when value is null). */
struct ScopedVariable
{
    // The variable name is kept as a pointer, not copied, so it must outlive the object; the
    // string literals used here do.
    ScopedVariable (const char* variableName, const char* value) : name (variableName)
    {
        // The old value is copied into a string before the variable is changed, because the
        // pointer from getenv may no longer be valid after setenv or unsetenv.
        if (const char* current = std::getenv (name))
            previous = current;

        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    // Nested objects for the same variable unwind correctly because C++ destroys locals in reverse
    // order: the inner one puts back the outer one's value, then the outer one puts back the
    // original.
    ~ScopedVariable()
    {
        if (previous.has_value())
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

    const char* name;
    // Stays empty when the variable was not set at all, so that the destructor can unset it again
    // instead of leaving an empty value behind.
    std::optional<std::string> previous;
};

/** A generate record of session s1 at the given seq with two candidates. */
juce::String generateRecord (int seq)
{
    // The record holds traps for the projection: keys marked "not sent" must be dropped,
    // userMessage is a number where text is expected, and candidatePlanHash appears both at the
    // top of the report and under diversity with different values. The second candidate has no
    // index, order, diversity or snapshot, so it exercises the defaults.
    return R"({"event": "generate", "sessionId": "s1", "seq": )" + juce::String (seq) + R"(, "tsUtc": "2026-03-14T09:30:05.250+01:00",
        "timestampMs": 1773477005250, "build": {"intentEngine": "intent-engine-0.5.0", "compiler": "patch-compiler-0.5.0"},
        "prompt": {"redacted": "warm pad", "hash": "sha256:abc", "raw": "warm pad"},
        "request": {"candidateCount": 4, "seedMode": "CreateFromInit", "prompt": "not sent"},
        "intent": {"soundType": "pad", "polyphony": "poly", "targets": {"brightness": 0.4}, "redactedPrompt": "not sent"},
        "result": {"passed": true, "userMessage": "ok", "genesisBaseState": "not sent", "identityDriftWarnings": []},
        "candidates": [
          {"candidateId": ")" + idA + R"(", "candidateIndex": 0, "presentationOrder": 0, "variationName": "Safe Core / warm",
           "report": {"variationAxis": "SafeCore", "candidatePlanHash": "sha256:top", "userMessage": 5,
                      "compile": {"parameterChanges": ["CUTOFF: 1000.000000 -> 800.000000", "NOISE_LEVEL: (absent in seed) -> 0.1"]},
                      "diversity": {"candidatePlanHash": "sha256:plan", "finalValueSignatureHash": "sha256:sig", "planDistance": 0.25}},
           "fullParameterSnapshot": [{"id": "CUTOFF", "value": 800}]},
          {"candidateId": ")" + idB + R"(", "report": {"variationName": "From report"}}]})";
}
} // namespace

TEST (TelemetryValues, CandidateIdsLooseBoolsAndTags)
{
    // The valid cases set the length limits at 16 and 64 hex digits, with 15 and 65 failing just
    // outside them. Spaces around an id are tolerated, but the prefix is case-sensitive. The ids
    // ending in g and _ have the right length, so it is the last character alone that fails them.
    struct IdCase { juce::String id; bool valid; };
    const IdCase ids[] = {
        { "candidate_" + juce::String::repeatedString ("a", 15), false },
        { "candidate_" + juce::String::repeatedString ("a", 16), true },
        { "candidate_" + juce::String::repeatedString ("F", 64), true },
        { "candidate_" + juce::String::repeatedString ("0", 65), false },
        { "  " + idB + " ", true },
        { "candidate_0123456789abcdeg", false },
        { "candidate_0123456789abcde_", false },
        { "Candidate_0123456789abcdef", false },
        { "", false },
    };

    for (const auto& c : ids)
        EXPECT_EQ (isValidCandidateId (c.id), c.valid) << c.id;

    // Text counts as true when it is "1" or "true" in any letter case, and it is not trimmed, so "
    // 1" is false. Numbers are true when not zero; 0.5 shows that they are not cut to an integer
    // first.
    struct BoolCase { juce::var value; bool expected; };
    const BoolCase bools[] = {
        { true, true }, { false, false }, { "TrUe", true }, { "1", true }, { 2, true }, { 0.5, true }, { (juce::int64) 0, false },
        { "yes", false }, { 0, false }, { juce::var(), false }, { " 1", false }, { "0", false },
    };

    for (const auto& c : bools)
        EXPECT_EQ (toLooseBool (c.value), c.expected) << c.value.toString();

    // The lookup neither trims nor lower-cases. The feedback projection does that before it asks,
    // which is why " Nailed_It " gets through in the feedback test below.
    EXPECT_TRUE (isAllowedFeedbackTag ("wanted_more_variety"));
    EXPECT_FALSE (isAllowedFeedbackTag ("Nailed_It")) << "membership itself is exact";
    EXPECT_FALSE (isAllowedFeedbackTag ("amazing"));
}

TEST (TelemetryValues, ParameterChangesAndRefinementDeltas)
{
    // An empty expected text stands for a void result. The first colon ends the id, so "A: 1:2 ->
    // 3" gives from "1:2", and the arrow must come after that colon. A blank id or a blank new
    // value rejects the text, whereas a blank old value is kept as an empty "from". The
    // absent-in-seed marker, in any letter case, leaves "from" out altogether.
    struct Case { const char* change; const char* expected; };
    const Case cases[] = {
        { "CUTOFF: 1000.000000 -> 800.000000", R"({"id": "CUTOFF", "from": "1000.000000", "to": "800.000000"})" },
        { " NOISE: (ABSENT in seed) -> 0.1 ", R"({"id": "NOISE", "to": "0.1"})" },
        { "A: 1:2 -> 3", R"({"id": "A", "from": "1:2", "to": "3"})" },
        { "A: -> 3", R"({"id": "A", "from": "", "to": "3"})" },
        { "A -> 3: x", "" },
        { ": 1 -> 2", "" },
        { "A: 1 -> ", "" },
        { " : 1 -> 2", "" },
        { "no arrow: here", "" },
    };

    for (const auto& c : cases)
    {
        const auto entry = parseParameterChangeText (c.change);
        EXPECT_EQ (entry.isVoid() ? juce::String() : text (entry), c.expected) << c.change;
    }

    // The number and the text that does not parse are skipped without spoiling the rest of the
    // list.
    EXPECT_EQ (text (parseParameterChangeList (parse (R"({"l": ["A: 1 -> 2", 5, "bad"]})")["l"])), R"([{"id": "A", "from": "1", "to": "2"}])");
    EXPECT_EQ (text (parseParameterChangeList ("A: 1 -> 2")), "[]") << "a value that is not an array";

    // Each edit may name its fields in either of two ways: id or paramId, from or before, to or
    // after. The delta is worked out as after minus before, so A gets 0.75 - 0.25 = 0.5 and its
    // own 99 is ignored. Numeric text counts, giving B 3 - 1 = 2. An empty id falls through to
    // paramId, as for C. D has no old value and the fifth edit no id, so both are dropped. E is
    // kept because its null is present; null and "x" both count as 0.
    const auto deltas = buildRefinementDeltas (parse (R"({"e": [
        {"id": "A", "from": 0.25, "to": 0.75, "delta": 99},
        {"paramId": "B", "before": "1", "after": 3},
        {"id": "", "paramId": "C", "from": 1, "after": 2},
        {"id": "D", "to": 1},
        {"from": 1, "to": 2},
        {"id": "E", "from": null, "to": "x"}]})")["e"]);
    EXPECT_EQ (text (deltas), R"([{"paramId": "A", "before": 0.25, "after": 0.75, "delta": 0.5}, )"
                              R"({"paramId": "B", "before": "1", "after": 3, "delta": 2.0}, )"
                              R"({"paramId": "C", "before": 1, "after": 2, "delta": 1.0}, )"
                              R"({"paramId": "E", "before": null, "after": "x", "delta": 0.0}])");
}

TEST (TelemetryEnvelope, ComesFirstInOrderWithItsDefaultsAndFingerprint)
{
    // Set for the whole test so that the fingerprint has a known commit, whatever the environment
    // of the machine is.
    const ScopedVariable commit ("ORVANE_GIT_COMMIT", "0badc0de");
    TelemetryProjectionContext context;
    context.generationId = "generation_x";

    const auto event = projectSaveDialogEvent (parse (R"({"event": "save_dialog", "sessionId": "s1", "seq": 7,
        "tsUtc": "2026-03-14T09:30:05.250+01:00", "timestampMs": 12, "build": {"intentEngine": "engine-9"}})"), context);

    // The first twelve keys are the envelope that the key counts further down add as 12; outcome
    // and success belong to the save dialog itself.
    EXPECT_EQ (keysOf (event), juce::StringArray ({ "eventType", "sessionId", "generationId", "seq", "schema", "schemaVersion", "tsUtc",
                                                    "timestampMs", "pluginVersion", "intentEngineVersion", "compilerVersion",
                                                    "generatorFingerprint", "outcome", "success" }));
    // The text is cut before the fingerprint, which is checked on its own next. The record's build
    // names the engine but not the compiler, so engine-9 is taken over while the compiler version
    // falls back to its default.
    EXPECT_EQ (text (event).upToFirstOccurrenceOf (", \"generatorFingerprint\"", false, false),
               R"({"eventType": "save_dialog", "sessionId": "s1", "generationId": "generation_x", "seq": 7, )"
               R"("schema": "orvane.intent.telemetry", "schemaVersion": "1.0.0", "tsUtc": "2026-03-14T09:30:05.250+01:00", )"
               R"("timestampMs": 12, "pluginVersion": "2.3.0", "intentEngineVersion": "engine-9", "compilerVersion": "patch-compiler-0.5.0")");
    EXPECT_EQ (text (event["generatorFingerprint"]),
               R"({"pluginBuild": "2.3.0", "gitCommit": "0badc0de", "lexiconVersion": "", "recipePlannerVersion": "", )"
               R"("parameterCatalogVersion": "", "featureFlagHash": "", "intentEngineVersion": "engine-9"})");
    // The record has no outcome, so this is the default of a save dialog event.
    EXPECT_EQ (event["outcome"].toString(), "opened");

    // The variable changes between two projections in the same process, so a commit value
    // remembered from the first one would show up in the second.
    const ScopedVariable noCommit ("ORVANE_GIT_COMMIT", nullptr);
    // With no build, seq or time in the record, the checks below see the defaults alone. The
    // generation id is not among them, since it comes from the context.
    const auto bare = projectSaveOutcomeEvent (parse (R"({"outcome": "saved"})"), context);
    EXPECT_EQ (bare["gitCommit"].toString(), "");
    EXPECT_EQ (bare["generatorFingerprint"]["gitCommit"].toString(), "");
    EXPECT_EQ ((int) bare["seq"], 0);
    EXPECT_EQ (bare["intentEngineVersion"].toString(), "intent-engine-0.5.0");
    EXPECT_FALSE (has (bare["generatorFingerprint"], "compilerVersion")) << "no default in the fingerprint";
    // A record without a time gets the current one. The margin of one minute allows for the time
    // that passes between the projection and this check.
    EXPECT_LE (std::abs (juce::Time::fromISO8601 (bare["tsUtc"].toString()).toMilliseconds() - juce::Time::currentTimeMillis()), (juce::int64) 60000);
}

TEST (TelemetryEnvelope, TheTimestampIsTheRecordsIntegerElseItsTimeText)
{
    const auto ts = juce::String ("2026-03-14T09:30:05.250+01:00");
    const auto tsMs = juce::Time::fromISO8601 (ts).toMilliseconds();
    // A failed parse would make the fallback cases below compare against a meaningless time, so
    // the test stops here instead.
    ASSERT_GT (tsMs, 0);

    // The value is spliced into the JSON unquoted, so each case chooses its own JSON type. A
    // fraction is cut, 12.9 giving 12, and negative integers are kept as they are. Text, booleans,
    // null, a negative fraction and a number too large for 64 bits fall back to tsUtc.
    struct Case { const char* value; bool withTs; juce::int64 expected; };
    const Case cases[] = {
        { "12.9", true, 12 },
        { "0", true, 0 },
        { "-5", true, -5 },
        { "1773477005250", true, 1773477005250 },
        { "\"123\"", true, tsMs },
        { "true", true, tsMs },
        { "-2.5", true, tsMs },
        { "1e300", true, tsMs },
        { "null", true, tsMs },
    };

    for (const auto& c : cases)
    {
        const auto record = parse (juce::String ("{\"timestampMs\": ") + c.value + ", \"tsUtc\": \"" + ts + "\"}");
        EXPECT_EQ (resolveTelemetryTimestampMs (record), c.expected) << c.value;
    }

    // When neither field gives a time, the current time is used.
    EXPECT_LE (std::abs (resolveTelemetryTimestampMs (parse ("{\"tsUtc\": \"not a time\"}")) - juce::Time::currentTimeMillis()), (juce::int64) 60000);
}

TEST (TelemetryGenerate, CopiesTheListedKeysAndFillsTheContext)
{
    TelemetryProjectionContext context;
    // Planted so that the check on the whole map further down fails if the projection adds to the
    // old entries instead of replacing them.
    context.candidateIndexById["stale"] = 3;
    const auto event = projectGenerateEvent (parse (generateRecord (1)), context);

    // The id follows from the session and seq, not from the prompt or the candidates: the much
    // shorter generate line for s1 and seq 1 in TelemetryProjectionTest.cpp expects the same one.
    // A change to how it is derived breaks the fixed ids in both files.
    EXPECT_EQ (event["generationId"].toString(), "generation_ea4cb38773dbeb62118b1a71");
    EXPECT_EQ (context.generationId, "generation_ea4cb38773dbeb62118b1a71");
    EXPECT_EQ (event["rawPrompt"].toString(), "warm pad");
    EXPECT_EQ (text (event["request"]), R"({"candidateCount": 4, "seedMode": "CreateFromInit"})");
    EXPECT_EQ (text (event["intent"]), R"({"soundType": "pad", "polyphony": "poly", "targets": {"brightness": 0.4}})");
    EXPECT_EQ (text (event["result"]), R"({"passed": true, "userMessage": "ok"})") << "missing keys are left out, unlisted ones dropped";

    // The asserts stop the test before the pointer is used or the elements are indexed.
    const auto* candidates = event["candidates"].getArray();
    ASSERT_NE (candidates, nullptr);
    ASSERT_EQ (candidates->size(), 2);

    const auto first = (*candidates)[0];
    // The report holds just a few of these fields, so the count shows that the remaining keys are
    // written as well, with empty or null values. The optional fullParameterSnapshot is part of
    // the 62 and comes last.
    EXPECT_EQ (keysOf (first).size(), 62);
    EXPECT_EQ (first["variationName"].toString(), "Safe Core / warm");
    EXPECT_EQ (first["userMessage"].toString(), "5") << "a text kind takes the text form";
    EXPECT_TRUE (first["missingCapabilities"].isVoid()) << "an as-is key the report lacks is null";
    EXPECT_TRUE (has (first, "missingCapabilities"));
    EXPECT_EQ (text (first["parameters"]), R"([{"id": "CUTOFF", "from": "1000.000000", "to": "800.000000"}, {"id": "NOISE_LEVEL", "to": "0.1"}])");
    // The event and the context disagree here on purpose: the event's candidate takes
    // "sha256:plan" from diversity, while the context below keeps "sha256:top" from the top of the
    // report.
    EXPECT_EQ (first["candidatePlanHash"].toString(), "sha256:plan") << "the candidate's own hash comes from diversity";
    EXPECT_EQ ((double) first["planDistance"], 0.25);
    EXPECT_EQ (text (first["fullParameterSnapshot"]), R"([{"id": "CUTOFF", "value": 800}])");
    EXPECT_EQ (keysOf (first)[0], "candidateId");
    EXPECT_EQ (keysOf (first)[keysOf (first).size() - 1], "fullParameterSnapshot");

    const auto second = (*candidates)[1];
    EXPECT_EQ ((int) second["candidateIndex"], 1) << "the element's position by default";
    EXPECT_EQ ((int) second["presentationOrder"], 1);
    EXPECT_EQ (second["variationName"].toString(), "From report");
    EXPECT_EQ (second["candidatePlanHash"].toString(), "") << "no diversity: empty texts";
    EXPECT_TRUE (second["diversity"].isVoid());
    EXPECT_TRUE (second["planDistance"].isVoid());
    EXPECT_FALSE (has (second, "fullParameterSnapshot"));

    EXPECT_EQ (context.candidateIndexById, (std::map<juce::String, int> { { idA, 0 }, { idB, 1 } })) << "stale entries cleared";
    // The second candidate has no hash, so it gets no entry at all rather than an empty one.
    EXPECT_EQ (context.candidatePlanHashById, (std::map<juce::String, juce::String> { { idA, "sha256:top" } })) << "the report's top level first";
    // This hash is present under diversity alone, so the context looks there once the report's top
    // level has nothing.
    EXPECT_EQ (context.finalValueSignatureHashById, (std::map<juce::String, juce::String> { { idA, "sha256:sig" } }));

    // The same context is used again so that the clearing can be seen. With no seq the id is built
    // from 0, which makes it differ from the one above.
    const auto empty = projectGenerateEvent (parse (R"({"sessionId": "s1", "prompt": {"raw": ""}})"), context);
    EXPECT_EQ (text (empty["candidates"]), "[]");
    EXPECT_EQ (empty["generationId"].toString(), "generation_18df7fca41372b56535e7e9f");
    EXPECT_FALSE (has (empty, "rawPrompt"));
    EXPECT_EQ (text (empty["result"]), "{}");
    EXPECT_TRUE (context.candidateIndexById.empty()) << "a generate without candidates still clears the context";
}

TEST (TelemetrySessionEvents, PreviewAcceptSaveAndRefinementFollowTheirRules)
{
    TelemetryProjectionContext context;
    projectGenerateEvent (parse (generateRecord (1)), context);

    // The record has no index; the 1 comes from the context filled by the generate above, where
    // idB is the second candidate. The text "TRUE" goes through the loose boolean rule and the
    // hash 7 becomes text.
    const auto preview = projectPreviewEvent (parse (R"({"candidateId": ")" + idB + R"(", "success": "TRUE", "postPreviewSnapshotHash": 7,
        "previewApplyPassed": false, "report": "not sent"})"), context);
    EXPECT_EQ ((int) preview["candidateIndex"], 1);
    EXPECT_EQ (preview["previewSource"].toString(), "button");
    EXPECT_TRUE ((bool) preview["success"]);
    EXPECT_EQ (preview["postPreviewSnapshotHash"].toString(), "7");
    EXPECT_TRUE (preview["previewApplyAttempted"].isVoid());
    EXPECT_FALSE (has (preview, "report"));
    // Twelve envelope keys plus the preview's own eighteen.
    EXPECT_EQ (keysOf (preview).size(), 12 + 18);

    // A malformed id yields no event, whereas a well-formed id that the context does not know
    // still yields one, just without a candidateIndex.
    EXPECT_TRUE (projectPreviewEvent (parse (R"({"candidateId": "candidate_short"})"), context).isVoid());
    EXPECT_FALSE (has (projectPreviewEvent (parse (R"({"candidateId": "candidate_9999999999999999"})"), context), "candidateIndex"));

    // acceptedCandidateId wins over candidateId, which is why the invalid "x" does no harm. A key
    // that is present with null is kept, one that is absent is left out.
    const auto accept = projectAcceptEvent (parse (R"({"candidateId": "x", "acceptedCandidateId": ")" + idA + R"(", "acceptedCandidateIndex": "2",
        "success": 1, "acceptedBaseStateHash": null})"), context);
    EXPECT_EQ (accept["candidateId"].toString(), idA);
    EXPECT_EQ (accept["acceptedCandidateIndex"].toString(), "2") << "the record's own index as it is";
    EXPECT_TRUE (has (accept, "acceptedBaseStateHash"));
    EXPECT_FALSE (has (accept, "acceptedBaseParameters"));
    // With no acceptedCandidateId the plain candidateId is used, and with no index in the record
    // the context supplies it.
    EXPECT_EQ ((int) projectAcceptEvent (parse (R"({"candidateId": ")" + idB + R"("})"), context)["acceptedCandidateIndex"], 1);
    EXPECT_TRUE (projectAcceptEvent (parse (R"({"acceptedCandidateId": "candidate_x"})"), context).isVoid());

    // The record states wrong numbers on purpose: editCount must be the number of usable deltas, 1
    // and not 9, and the index must be the context's 0 and not 3.
    const auto refinement = projectRefinementDeltaEvent (parse (R"({"acceptedCandidateId": ")" + idA + R"(", "editCount": 9, "acceptedCandidateIndex": 3,
        "prompt": {"redacted": "r", "hash": "h"}, "edits": [{"id": "A", "from": 0.25, "to": 0.75}], "dedupeKey": "k"})"), context);
    EXPECT_EQ (keysOf (refinement).size(), 12 + 7) << "absent optional keys are left out";
    EXPECT_EQ ((int) refinement["editCount"], 1);
    EXPECT_EQ ((int) refinement["acceptedCandidateIndex"], 0) << "from the context, not the record";
    EXPECT_FALSE (has (refinement, "rawPrompt"));
    EXPECT_EQ (refinement["dedupeKey"].toString(), "k");
    EXPECT_TRUE (projectRefinementDeltaEvent (parse (R"({"acceptedCandidateId": ")" + idA + R"(", "edits": [{"id": "A", "to": 1}]})"), context).isVoid())
        << "no usable delta, no event";

    // Unlike a preview, a save dialog event does not depend on a candidate: a bad id is dropped
    // and the event is still built.
    const auto dialog = projectSaveDialogEvent (parse (R"({"outcome": "closed", "candidateId": "bad"})"), context);
    EXPECT_EQ (dialog["outcome"].toString(), "closed");
    EXPECT_FALSE (has (dialog, "candidateId"));
    EXPECT_FALSE ((bool) dialog["success"]);

    const auto outcome = projectSaveOutcomeEvent (parse (R"({"outcome": "saved", "acceptedCandidateId": ")" + idA + R"(", "presetStateHash": "sha256:p"})"), context);
    EXPECT_EQ (outcome["acceptedCandidateId"].toString(), idA);
    EXPECT_EQ (outcome["presetStateHash"].toString(), "sha256:p");

    // A second generate in the same session replaces the context's generation id, so events after
    // it belong to the new generation.
    projectGenerateEvent (parse (generateRecord (4)), context);
    const auto later = projectPreviewEvent (parse (R"({"candidateId": ")" + idA + R"("})"), context);
    EXPECT_EQ (later["generationId"].toString(), "generation_3f0a402d90a3fb5a1dbf1a5e") << "the second generation's id";
}

TEST (TelemetryFeedback, IsSentOnlyWhenEveryScreeningPasses)
{
    TelemetryProjectionContext context;
    projectGenerateEvent (parse (generateRecord (1)), context);

    // Extra fields are appended after the defaults, and JUCE's parser sets properties by name, so
    // a repeated key overrides the default. The rejection cases rely on this to spoil one field at
    // a time.
    const auto feedback = [&] (const juce::String& fields)
    {
        return projectFeedbackEvent (parse (R"({"acceptedCandidateId": ")" + idA + R"(", "referencedGenerationSeq": 1, "generationSeq": 9,
            "sentiment": "Positive", "stage": "AFTER_ACCEPT", "freeTextPresent": false)" + fields + "}"), context);
    };

    // Tags are trimmed and lower-cased before the lookup, unknown ones such as "amazing" are
    // dropped, and duplicates stay.
    const auto sent = feedback (R"(, "text": "  more air please  ", "currentStateHash": "sha256:c",
        "tags": [" Nailed_It ", "amazing", "great_tone", "great_tone", "other", "too_static", "wrong_sound", "more_variety", "missed_request"]})");
    ASSERT_FALSE (sent.isVoid());
    // The two cuts skip the envelope and the fingerprint object, leaving the feedback's own keys.
    // Several of them overrule the record: generationSeq is the referenced 1 and not 9,
    // freeTextPresent follows the actual text, and the index and both hashes come from the
    // context.
    EXPECT_EQ (text (sent).fromFirstOccurrenceOf ("\"generatorFingerprint\"", false, false).fromFirstOccurrenceOf ("}, ", false, false),
               R"("referencedGenerationSeq": 1, "generationSeq": 1, "candidateId": ")" + idA + R"(", "acceptedCandidateId": ")" + idA
               + R"(", "candidateIndex": 0, "candidatePlanHash": "sha256:top", "finalValueSignatureHash": "sha256:sig", "sentiment": "positive", )"
               R"("stage": "after_accept", "tags": ["nailed_it", "great_tone", "great_tone", "other", "too_static", "wrong_sound"], )"
               R"("freeTextPresent": true, "text": "more air please", "currentStateHash": "sha256:c"})");

    const auto blank = feedback ({});
    EXPECT_FALSE ((bool) blank["freeTextPresent"]);
    EXPECT_FALSE (has (blank, "text"));
    EXPECT_FALSE (has (blank, "currentStateHash"));
    EXPECT_EQ (text (blank["tags"]), "[]");

    // A null reference is refused although generationSeq is 9, so that field is no substitute.
    // Sentiment is lower-cased but not trimmed, unlike the tags. Text that looks like a mail
    // address or a link stops the whole event rather than just losing the text, and so does the
    // number 1999, while 303 passes. A tags value that is not an array stops nothing.
    struct Case { const char* fields; bool sent; };
    const Case cases[] = {
        { R"(, "referencedGenerationSeq": 0)", false },
        { R"(, "referencedGenerationSeq": null)", false },
        { R"(, "sentiment": "great")", false },
        { R"(, "sentiment": " positive")", false },
        { R"(, "stage": "later")", false },
        { R"(, "acceptedCandidateId": "candidate_1")", false },
        { R"(, "text": "mail me at a@b")", false },
        { R"(, "text": "see HTTPS://x.io")", false },
        { R"(, "text": "www.x.io")", false },
        { R"(, "text": "back in 1999")", false },
        { R"(, "text": "like a 303")", true },
        { R"(, "tags": "nailed_it")", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (! feedback (c.fields).isVoid(), c.sent) << c.fields;

    // The limit applies after trimming: 2048 letters between two spaces pass, 2049 letters do not.
    const auto longest = juce::String::repeatedString ("a", 2048);
    EXPECT_FALSE (feedback (R"(, "text": " )" + longest + R"( ")").isVoid());
    EXPECT_TRUE (feedback (R"(, "text": ")" + longest + R"(a")").isVoid());
    // Written out in full because the helper above always supplies a referenced generation.
    EXPECT_TRUE (projectFeedbackEvent (parse (R"({"acceptedCandidateId": ")" + idA + R"(", "sentiment": "mixed", "stage": "on_candidate"})"), context).isVoid())
        << "no referenced generation";
}
