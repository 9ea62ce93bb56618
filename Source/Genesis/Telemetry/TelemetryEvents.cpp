/*
 * Turns one parsed datalog record into one reduced telemetry event, or into a void var when the
 * record fails a check. Builders read the record through lookups that accept a var of any shape,
 * put down the shared envelope and then add the keys they name. Three copy helpers decide what a
 * missing key looks like in the event: null, an empty string, or no key. A generate record refills
 * the shared context, in which later records look up candidate indexes and hashes by id, so
 * records must come in logged order.
 */
#include "TelemetryEvents.h"

#include "IntentDatalogWriter.h"

#include "Platform/FileAccess.h"
#include "Updater/ProductVersion.h"

#include <cmath>

namespace orvane::intent
{

static constexpr const char* telemetrySchema = "orvane.intent.telemetry";
static constexpr const char* telemetrySchemaVersion = "1.0.0";
// Feedback text of 2048 characters still passes; one more drops the whole feedback event, as
// nothing is cut to length.
static constexpr int maxFeedbackTextCharacters = 2048;
// Counts accepted tags only; further ones are ignored and the event is kept.
static constexpr int maxFeedbackTags = 6;

using Object = juce::DynamicObject;

//==============================================================================
juce::var getPropertyCopy (const juce::var& value, const juce::Identifier& key)
{
    // The null check lets lookups be chained: a missing parent gives void, and a lookup in void
    // gives void again. A nested object or array comes back as a shared reference, not a deep
    // copy, so changing it in place would change the record too.
    if (auto* object = value.getDynamicObject())
        return object->getProperty (key);

    return {};
}

juce::String getStringProperty (const juce::var& value, const juce::Identifier& key)
{
    const auto property = getPropertyCopy (value, key);
    // A key that is there but holds void reads the same as a missing one.
    return property.isVoid() ? juce::String() : property.toString();
}

int getIntProperty (const juce::var& value, const juce::Identifier& key, int defaultValue)
{
    const auto property = getPropertyCopy (value, key);
    // The default covers void only. Text that is no number converts to 0, not to the default.
    return property.isVoid() ? defaultValue : (int) property;
}

// Tests for the key, not its value, so a key holding void counts as present. That is how it
// differs from comparing getPropertyCopy with void.
static bool hasProperty (const juce::var& value, const juce::Identifier& key)
{
    auto* object = value.getDynamicObject();
    return object != nullptr && object->hasProperty (key);
}

bool toLooseBool (const juce::var& value)
{
    if (value.isBool())
        return (bool) value;

    if (value.isInt() || value.isInt64() || value.isDouble())
        return (double) value != 0.0;

    if (value.isVoid())
        return false;

    // The text is compared untrimmed, so "TRUE" and "1" are true while "yes", "1.0" and " true"
    // are false.
    const auto text = value.toString();
    return text.equalsIgnoreCase ("true") || text == "1";
}

juce::var copyListedProperties (const juce::var& source, std::initializer_list<const char*> keys)
{
    // The var made at the end takes ownership by reference count. Until then nothing owns the
    // object, so an early return in between would leak it.
    auto pick = new Object();

    // A source that is no object gives an empty object rather than void, so the caller's key still
    // holds an object.
    if (auto* object = source.getDynamicObject())
        for (auto* key : keys)
            if (object->hasProperty (key))
                pick->setProperty (key, object->getProperty (key));

    return juce::var (pick);
}

bool isValidCandidateId (const juce::String& text)
{
    // The trim serves this check alone. Callers go on with the id as recorded, which is also the
    // form the context maps are keyed by.
    const auto trimmed = text.trim();

    if (! trimmed.startsWith ("candidate_"))
        return false;

    // 10 is the length of "candidate_". For "candidate_0123456789abcdef" the rest has 16
    // characters, the shortest that passes; a dashed UUID has 36 and passes too.
    const auto rest = trimmed.substring (10);
    return rest.length() >= 16 && rest.length() <= 64 && rest.containsOnly ("0123456789abcdefABCDEF-");
}

bool hasIdentifyingToken (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, " \t\r\n", {});

    // The first hit settles the answer, and text without tokens gives false.
    for (const auto& token : tokens)
        if (isIdentifyingToken (token))
            return true;

    return false;
}

bool isAllowedFeedbackTag (const juce::String& tag)
{
    return IntentDatalogWriter::getFeedbackTagVocabulary().contains (tag);
}

juce::var parseParameterChangeText (const juce::String& text)
{
    // Traced for "cutoff: 0.2 -> 0.5": the colon is at 6 and the arrow at 12, so the id is
    // "cutoff", the old value "0.2" and the new one "0.5", taken from position 14 on. Both values
    // stay text.
    const auto colon = text.indexOfChar (':');
    const auto arrow = text.indexOf ("->");

    // A search that finds nothing gives -1, so these two comparisons also reject a missing colon
    // or arrow. They further reject an empty id and an arrow that comes before the colon.
    if (colon <= 0 || arrow <= colon)
        return {};

    const auto id = text.substring (0, colon).trim();
    const auto from = text.substring (colon + 1, arrow).trim();
    const auto to = text.substring (arrow + 2).trim();

    // Only the id and the new value are required. "cutoff: -> 0.5" passes and gets an empty
    // "from".
    if (id.isEmpty() || to.isEmpty())
        return {};

    // Allocated after the checks, so that no return can leave the object without an owner.
    auto entry = new Object();
    entry->setProperty ("id", id);

    if (! from.containsIgnoreCase ("absent"))
        entry->setProperty ("from", from);

    entry->setProperty ("to", to);
    return juce::var (entry);
}

juce::var parseParameterChangeList (const juce::var& changes)
{
    juce::Array<juce::var> entries;

    // Entries that do not parse are dropped, so the result can be shorter than the input and its
    // positions need not match.
    if (auto* list = changes.getArray())
        for (const auto& change : *list)
            if (const auto entry = parseParameterChangeText (change.toString()); ! entry.isVoid())
                entries.add (entry);

    // An input that is no array still gives an empty array, not void.
    return juce::var (std::move (entries));
}

juce::var buildRefinementDeltas (const juce::var& edits)
{
    juce::Array<juce::var> deltas;

    if (auto* list = edits.getArray())
    {
        for (const auto& edit : *list)
        {
            // Either spelling of the key is accepted, with "id" tried first; an edit with neither
            // is skipped.
            auto id = getStringProperty (edit, "id");

            if (id.isEmpty())
                id = getStringProperty (edit, "paramId");

            if (id.isEmpty())
                continue;

            // Presence decides here, not the value, so an edit from 0 or to an empty value still
            // counts. An edit with only one side is skipped because no delta can be formed from
            // it.
            const bool hasBefore = hasProperty (edit, "from") || hasProperty (edit, "before");
            const bool hasAfter = hasProperty (edit, "to") || hasProperty (edit, "after");

            if (! hasBefore || ! hasAfter)
                continue;

            // When an edit carries both spellings, "from" wins over "before" and "to" over
            // "after".
            const auto before = hasProperty (edit, "from") ? getPropertyCopy (edit, "from") : getPropertyCopy (edit, "before");
            const auto after = hasProperty (edit, "to") ? getPropertyCopy (edit, "to") : getPropertyCopy (edit, "after");

            auto entry = new Object();
            entry->setProperty ("paramId", id);
            entry->setProperty ("before", before);
            entry->setProperty ("after", after);
            // Both sides go through var's number conversion, so numeric text works as well: before
            // 0.25 and after "0.75" give 0.5. The values above keep their recorded type.
            entry->setProperty ("delta", (double) after - (double) before);
            deltas.add (juce::var (entry));
        }
    }

    return juce::var (std::move (deltas));
}

//==============================================================================
juce::String currentIsoTimestamp()
{
    return juce::Time::getCurrentTime().toISO8601 (true);
}

// The recorded text is passed on without being parsed; the clock is read only when it is missing
// or empty.
static juce::String resolveTsUtc (const juce::var& record)
{
    const auto recorded = getStringProperty (record, "tsUtc");
    return recorded.isNotEmpty() ? recorded : currentIsoTimestamp();
}

juce::int64 resolveTelemetryTimestampMs (const juce::var& record)
{
    const auto value = getPropertyCopy (record, "timestampMs");

    if (value.isInt() || value.isInt64())
        return (juce::int64) value;

    if (value.isDouble())
    {
        const auto d = (double) value;

        // Converting a double outside the 64-bit range to an integer is undefined in C++, so
        // infinities, NaN and values too large must be stopped before the cast. The cast drops the
        // fraction: 1500.9 becomes 1500.
        if (std::isfinite (d) && d > 0.0 && d < 9.223372036854775e18)
            return (juce::int64) d;
    }

    // fromISO8601 gives time 0 for text it cannot parse, hence the test for a positive result. A
    // missing "tsUtc" has already become the present time in resolveTsUtc, so the last return
    // serves recorded text that does not parse or lies no later than 1970.
    if (const auto parsed = juce::Time::fromISO8601 (resolveTsUtc (record)).toMilliseconds(); parsed > 0)
        return parsed;

    return juce::Time::currentTimeMillis();
}

juce::String makeGenerationId (const juce::var& record)
{
    // Depends on nothing but the record, so projecting the same generate record again gives the
    // same id. Session "s1" with seq 3 hashes "s1:3", and a missing seq counts as 0.
    const auto text = getStringProperty (record, "sessionId") + ":" + juce::String (getIntProperty (record, "seq", 0));
    return "generation_" + platform::computeTextSha256Hex (text).substring (0, 24);
}

static juce::String buildText (const juce::var& record, const char* key)
{
    return getStringProperty (getPropertyCopy (record, "build"), key);
}

juce::var makeGeneratorFingerprint (const juce::var& record)
{
    auto fingerprint = new Object();
    fingerprint->setProperty ("pluginBuild", fernquartz::updater::getProductVersionString());
    // Read from the process environment on each call, with an empty string when the variable is
    // not set.
    fingerprint->setProperty ("gitCommit", juce::SystemStats::getEnvironmentVariable ("ORVANE_GIT_COMMIT", {}));
    fingerprint->setProperty ("lexiconVersion", "");
    fingerprint->setProperty ("recipePlannerVersion", "");
    fingerprint->setProperty ("parameterCatalogVersion", "");
    fingerprint->setProperty ("featureFlagHash", "");

    // Both versions come from the record's "build" object and are left out when it lacks them. The
    // envelope differs here, as it falls back to this build's own constants.
    if (const auto engine = buildText (record, "intentEngine"); engine.isNotEmpty())
        fingerprint->setProperty ("intentEngineVersion", engine);

    if (const auto compiler = buildText (record, "compiler"); compiler.isNotEmpty())
        fingerprint->setProperty ("compilerVersion", compiler);

    return juce::var (fingerprint);
}

void addTelemetryEnvelope (Object& event, const juce::var& record, const juce::String& eventName, const TelemetryProjectionContext& context)
{
    const auto engine = buildText (record, "intentEngine");
    const auto compiler = buildText (record, "compiler");

    event.setProperty ("eventType", eventName);
    event.setProperty ("sessionId", getStringProperty (record, "sessionId"));
    // Comes from the context, not from this record: events after a generate carry that generate's
    // id. It is empty until a first generate has been projected.
    event.setProperty ("generationId", context.generationId);
    event.setProperty ("seq", getIntProperty (record, "seq", 0));
    event.setProperty ("schema", telemetrySchema);
    event.setProperty ("schemaVersion", telemetrySchemaVersion);
    event.setProperty ("tsUtc", resolveTsUtc (record));
    event.setProperty ("timestampMs", resolveTelemetryTimestampMs (record));
    // The version of the running product, whereas the engine and compiler versions below prefer
    // what the record says about the build that wrote it.
    event.setProperty ("pluginVersion", fernquartz::updater::getProductVersionString());
    event.setProperty ("intentEngineVersion", engine.isNotEmpty() ? engine : juce::String (intentEngineVersion));
    event.setProperty ("compilerVersion", compiler.isNotEmpty() ? compiler : juce::String (patchCompilerVersion));
    event.setProperty ("generatorFingerprint", makeGeneratorFingerprint (record));
}

// Builders that can reject a record call this after their checks, so a rejected one never gets an
// event object. The envelope keys are set first and so lead the event.
static juce::var makeEvent (const juce::var& record, const juce::String& eventName, const TelemetryProjectionContext& context)
{
    auto event = new Object();
    addTelemetryEnvelope (*event, record, eventName, context);
    return juce::var (event);
}

/** Sets each key to the source's value, void (written null) where the source lacks it. */
static void copyAsIs (Object& event, const juce::var& source, std::initializer_list<const char*> keys)
{
    for (auto* key : keys)
        event.setProperty (key, getPropertyCopy (source, key));
}

// A missing key is written as an empty string, so the event has every listed key with a text
// value.
static void copyText (Object& event, const juce::var& source, std::initializer_list<const char*> keys)
{
    for (auto* key : keys)
        event.setProperty (key, getStringProperty (source, key));
}

// A missing key stays out of the event; a key that is there but void is still copied.
static void copyIfPresent (Object& event, const juce::var& source, std::initializer_list<const char*> keys)
{
    for (auto* key : keys)
        if (hasProperty (source, key))
            event.setProperty (key, getPropertyCopy (source, key));
}

static void setPromptKeys (Object& event, const juce::var& record)
{
    // The raw prompt is sent only when the record holds a non-empty one. The hash and the redacted
    // form are written in either case, empty when missing.
    const auto prompt = getPropertyCopy (record, "prompt");

    if (const auto raw = getStringProperty (prompt, "raw"); raw.isNotEmpty())
        event.setProperty ("rawPrompt", raw);

    event.setProperty ("promptHash", getStringProperty (prompt, "hash"));
    event.setProperty ("promptRedacted", getStringProperty (prompt, "redacted"));
}

// A template because one context map holds integers and the others strings. An unknown id leaves
// the key out; find is used since operator[] would add an entry and does not work on a const map.
template <typename Map>
static void setFromContext (Object& event, const char* key, const Map& map, const juce::String& id)
{
    if (const auto found = map.find (id); found != map.end())
        event.setProperty (key, found->second);
}

//==============================================================================
static juce::var projectCandidate (const juce::var& c, int position)
{
    // A candidate without a report still gives a full entry: the four lookups below then yield
    // void, and the copy helpers write null or empty strings.
    const auto report = getPropertyCopy (c, "report");
    const auto compile = getPropertyCopy (report, "compile");
    const auto plan = getPropertyCopy (report, "candidatePlan");
    const auto fidelity = getPropertyCopy (report, "intentFidelity");
    const auto diversity = getPropertyCopy (report, "diversity");

    auto candidate = new Object();
    candidate->setProperty ("candidateId", getStringProperty (c, "candidateId"));
    // The zero-based list position stands in for a missing index. projectGenerateEvent uses the
    // same default for its index map, so later events name the same index as this entry.
    candidate->setProperty ("candidateIndex", getIntProperty (c, "candidateIndex", position));
    candidate->setProperty ("presentationOrder", getIntProperty (c, "presentationOrder", position));

    const auto variationName = getStringProperty (c, "variationName");
    candidate->setProperty ("variationName", variationName.isNotEmpty() ? variationName : getStringProperty (report, "variationName"));

    // The runs of copyAsIs and copyText alternate because the helper chosen fixes the form of a
    // missing value, null or an empty string. Moving a key to the other kind of list also turns
    // its arrays, numbers or booleans into text or back.
    copyAsIs (*candidate, report, { "missingCapabilities", "requestedCapabilities", "appliedCapabilities", "degradationReasons",
                                    "substitutePlans", "degradationCount", "changedParameterCount" });
    copyText (*candidate, report, { "transformTaskType", "userOutcomeKind", "developerFailureReason", "userMessage", "intentClass" });
    copyAsIs (*candidate, report, { "minimumPublicCandidateCount", "partialCandidateSet" });
    copyText (*candidate, report, { "partialCandidateSetReason" });
    copyAsIs (*candidate, report, { "atomicTransformIntent", "semanticContractSatisfied" });
    copyText (*candidate, report, { "semanticContractType" });
    copyAsIs (*candidate, report, { "previewApplyAttempted", "previewApplyVerified", "previewApplyFailedParamIds", "verifiedLiveParamValues",
                                    "rorizorozProjectionApplied", "rorizorozDelayCleared", "rorizorozReverbCleared" });
    copyText (*candidate, report, { "fallbackReason" });
    copyAsIs (*candidate, report, { "validationErrors", "hardValidationErrors", "repairValidationIssues", "validationWarnings",
                                    "validationDiagnostics" });
    candidate->setProperty ("parameters", parseParameterChangeList (getPropertyCopy (compile, "parameterChanges")));
    copyText (*candidate, report, { "variationAxis" });
    // The plan goes in whole, and the lines below repeat chosen keys of it at the candidate's top
    // level. "intentFidelity" and "diversity" are handled the same way.
    copyAsIs (*candidate, report, { "candidatePlan" });
    copyAsIs (*candidate, plan, { "promptSpecificity01", "adaptiveDiversityTarget", "bodyOverlays", "fxPlan", "modPlan" });
    copyText (*candidate, plan, { "textureFamily" });
    copyAsIs (*candidate, plan, { "primaryParamFamilies", "suppressedFamilies" });
    copyAsIs (*candidate, report, { "intentFidelity" });
    copyAsIs (*candidate, fidelity, { "intentFidelityScore", "promptDriftScore", "passedIntentFidelity" });
    copyAsIs (*candidate, report, { "diversity" });
    copyText (*candidate, diversity, { "candidatePlanHash", "paramSetHash", "finalValueSignatureHash" });
    copyAsIs (*candidate, diversity, { "familyDistance", "planDistance", "finalValueDistance", "duplicateSignatureCount", "mutationPasses",
                                       "diversityTargetMet", "bestEffortAccepted" });
    // Read from the candidate itself rather than its report, and left out, not null, when missing.
    copyIfPresent (*candidate, c, { "fullParameterSnapshot" });
    return juce::var (candidate);
}

/** A hash from the report's top level when it is there, else from its diversity object. */
static juce::String reportHash (const juce::var& report, const char* key)
{
    const auto top = getStringProperty (report, key);
    return top.isNotEmpty() ? top : getStringProperty (getPropertyCopy (report, "diversity"), key);
}

juce::var projectGenerateEvent (const juce::var& record, TelemetryProjectionContext& context)
{
    // Must be set before makeEvent, which copies it into the envelope. The maps are emptied with
    // it so that ids from an earlier generate no longer resolve.
    context.generationId = makeGenerationId (record);
    context.candidateIndexById.clear();
    context.candidatePlanHashById.clear();
    context.finalValueSignatureHashById.clear();

    auto event = makeEvent (record, "generate", context);
    // The reference stays valid because the var above keeps the object alive until it is returned.
    auto& object = *event.getDynamicObject();
    setPromptKeys (object, record);
    // Here and in the two objects below, keys the record lacks are left out, unlike the null or
    // empty values in the candidate entries.
    object.setProperty ("request", copyListedProperties (getPropertyCopy (record, "request"),
                                                         { "candidateCount", "seedMode", "refineCurrent", "manuallySelectedMode" }));
    object.setProperty ("intent", copyListedProperties (getPropertyCopy (record, "intent"),
                                                        { "soundType", "polyphony", "targets", "descriptors", "performanceDescriptors",
                                                          "fxDescriptors", "genreContext", "fallbackNotes", "canonicalIntents" }));
    object.setProperty ("result", copyListedProperties (getPropertyCopy (record, "result"), {
        "passed", "resolved", "error", "developerFailureReason", "userMessage", "userOutcomeKind", "transformTaskType", "seedMode",
        "seedSource", "seedStateHash", "loadedPatchIndependent", "attemptedCandidateCount", "targetCandidateCount",
        "actualCandidateCount", "compileFailureReasonCounts", "validationFailureReasonCounts", "zeroChangeRejectCount",
        "belowMinimumChangeRejectCount", "duplicateFinalSignatureRejectCount", "nearDuplicateRejectCount", "planFamilySkipCount",
        "planFamilySkipByParam", "planFamilySkipByFamily", "repairFillAttempted", "repairFillCandidateCount", "firstRejectReasons",
        "finalFailureReason", "hardValidationErrors", "repairValidationIssues", "validationWarnings", "validationDiagnostics",
        "intentClass", "minimumPublicCandidateCount", "partialCandidateSet", "partialCandidateSetReason", "atomicTransformIntent",
        "semanticContractSatisfied", "semanticContractType", "preTransformSnapshotHash", "postFailureSnapshotHash",
        "restoreAppliedOnFailure", "liveStateMutatedDuringFailedGenerate", "candidatePreviewStateCleared", "uiExitedWaitingState",
        "failureWasSafeNoMutation", "previewApplyAttempted", "previewApplyVerified", "previewApplyFailedParamIds",
        "verifiedLiveParamValues", "rorizorozProjectionApplied", "rorizorozDelayCleared", "rorizorozReverbCleared" }));

    juce::Array<juce::var> candidates;

    // The temporary var is gone after this line, but the array lives on because the record still
    // refers to it.
    if (auto* list = getPropertyCopy (record, "candidates").getArray())
    {
        for (int i = 0; i < list->size(); ++i)
        {
            const auto& c = list->getReference (i);
            const auto report = getPropertyCopy (c, "report");

            // A candidate without an id is still projected below; it just cannot be looked up
            // later. If an id occurs twice, the later candidate's index replaces the earlier one.
            if (const auto id = getStringProperty (c, "candidateId"); id.isNotEmpty())
            {
                context.candidateIndexById[id] = getIntProperty (c, "candidateIndex", i);

                // Empty hashes are not stored, so a later feedback event leaves the key out
                // instead of sending an empty one.
                if (const auto planHash = reportHash (report, "candidatePlanHash"); planHash.isNotEmpty())
                    context.candidatePlanHashById[id] = planHash;

                if (const auto signature = reportHash (report, "finalValueSignatureHash"); signature.isNotEmpty())
                    context.finalValueSignatureHashById[id] = signature;
            }

            candidates.add (projectCandidate (c, i));
        }
    }

    // Set even when there are no candidates, as an empty list.
    object.setProperty ("candidates", juce::var (std::move (candidates)));
    return event;
}

juce::var projectPreviewEvent (const juce::var& record, TelemetryProjectionContext& context)
{
    const auto id = getStringProperty (record, "candidateId");

    // A preview that cannot be tied to a candidate is worthless to the reader, so the void result
    // drops the whole event.
    if (! isValidCandidateId (id))
        return {};

    auto event = makeEvent (record, "preview", context);
    auto& object = *event.getDynamicObject();
    object.setProperty ("candidateId", id);
    // Resolves only for candidates of the latest generate; for others the key is left out.
    setFromContext (object, "candidateIndex", context.candidateIndexById, id);
    object.setProperty ("previewSource", "button");
    // A missing "success" counts as false.
    object.setProperty ("success", toLooseBool (getPropertyCopy (record, "success")));
    copyAsIs (object, record, { "previewApplyAttempted", "previewApplyPassed", "previewApplyVerified", "previewApplyFailedParamIds",
                                "verifiedLiveParamValues", "candidateMaterializedLiveValueChecks", "postPreviewLiveParamValues",
                                "rorizorozProjectionApplied", "rorizorozDelayCleared", "rorizorozReverbCleared" });
    copyText (object, record, { "postPreviewSnapshotHash" });
    copyAsIs (object, record, { "candidatePreviewStateCleared", "failureWasSafeNoMutation", "uiExitedWaitingState" });
    return event;
}

/** The accepted candidate's id: "acceptedCandidateId" when not empty, else "candidateId". */
static juce::String acceptedIdOf (const juce::var& record)
{
    const auto accepted = getStringProperty (record, "acceptedCandidateId");
    return accepted.isNotEmpty() ? accepted : getStringProperty (record, "candidateId");
}

juce::var projectAcceptEvent (const juce::var& record, TelemetryProjectionContext& context)
{
    // The record may name the candidate under either key; the event then gets the same id under
    // both.
    const auto id = acceptedIdOf (record);

    if (! isValidCandidateId (id))
        return {};

    auto event = makeEvent (record, "accept", context);
    auto& object = *event.getDynamicObject();
    object.setProperty ("candidateId", id);
    object.setProperty ("acceptedCandidateId", id);

    // The record's own index wins whenever the key is there, and the context is only the fallback.
    if (hasProperty (record, "acceptedCandidateIndex"))
        object.setProperty ("acceptedCandidateIndex", getPropertyCopy (record, "acceptedCandidateIndex"));
    else
        setFromContext (object, "acceptedCandidateIndex", context.candidateIndexById, id);

    object.setProperty ("success", toLooseBool (getPropertyCopy (record, "success")));
    copyIfPresent (object, record, { "acceptedBaseParameters", "acceptedBaseStateHash" });
    return event;
}

juce::var projectRefinementDeltaEvent (const juce::var& record, TelemetryProjectionContext& context)
{
    const auto id = acceptedIdOf (record);
    // Built before the check because the outcome decides it: a list whose edits are all unusable
    // gives size 0, and then there is no event.
    const auto deltas = buildRefinementDeltas (getPropertyCopy (record, "edits"));

    if (! isValidCandidateId (id) || deltas.size() == 0)
        return {};

    auto event = makeEvent (record, "refinement_delta", context);
    auto& object = *event.getDynamicObject();
    object.setProperty ("acceptedCandidateId", id);
    setFromContext (object, "acceptedCandidateIndex", context.candidateIndexById, id);
    setPromptKeys (object, record);
    // Counts the usable deltas, not the recorded edits. With three edits of which one lacks its
    // new value, this is 2.
    object.setProperty ("editCount", deltas.size());
    object.setProperty ("deltas", deltas);
    copyIfPresent (object, record, { "acceptedBaseStateHash", "finalStateHash", "finalSavedParameters", "dedupeKey" });
    return event;
}

juce::var projectSaveDialogEvent (const juce::var& record, TelemetryProjectionContext& context)
{
    auto event = makeEvent (record, "save_dialog", context);
    auto& object = *event.getDynamicObject();
    const auto outcome = getStringProperty (record, "outcome");
    // A record without an outcome is taken as the dialog being opened.
    object.setProperty ("outcome", outcome.isNotEmpty() ? outcome : juce::String ("opened"));

    // An id that fails the check is left out, and the event is still sent, since a dialog can be
    // reported without a candidate.
    if (const auto id = getStringProperty (record, "candidateId"); isValidCandidateId (id))
        object.setProperty ("candidateId", id);

    object.setProperty ("success", toLooseBool (getPropertyCopy (record, "success")));
    return event;
}

juce::var projectSaveOutcomeEvent (const juce::var& record, TelemetryProjectionContext& context)
{
    auto event = makeEvent (record, "save_outcome", context);
    auto& object = *event.getDynamicObject();
    object.setProperty ("outcome", getStringProperty (record, "outcome"));

    // As with the dialog event, a bad id costs only the key. Unlike there, a missing outcome above
    // stays empty.
    if (const auto id = getStringProperty (record, "acceptedCandidateId"); isValidCandidateId (id))
        object.setProperty ("acceptedCandidateId", id);

    copyIfPresent (object, record, { "presetStateHash" });
    return event;
}

juce::var projectFeedbackEvent (const juce::var& record, TelemetryProjectionContext& context)
{
    const auto id = getStringProperty (record, "acceptedCandidateId");
    const auto sentiment = getStringProperty (record, "sentiment").toLowerCase();
    const auto stage = getStringProperty (record, "stage").toLowerCase();
    // The default 0 fails the check below, so feedback that names no generation is rejected.
    const auto referencedSeq = getIntProperty (record, "referencedGenerationSeq", 0);

    if (! isValidCandidateId (id) || referencedSeq <= 0)
        return {};

    // Sentiment and stage are closed sets. Both were lowercased above but not trimmed, so
    // "Positive" passes and "positive " does not.
    if (sentiment != "positive" && sentiment != "negative" && sentiment != "mixed")
        return {};

    if (stage != "after_accept" && stage != "after_save" && stage != "on_candidate")
        return {};

    const auto text = getStringProperty (record, "text").trim();

    // Text that is too long or holds an identifying token drops the whole event, not just the
    // text. The length is taken after trimming, so blanks at the ends do not count.
    if (text.length() > maxFeedbackTextCharacters || hasIdentifyingToken (text))
        return {};

    juce::Array<juce::var> tags;

    if (auto* list = getPropertyCopy (record, "tags").getArray())
    {
        for (const auto& tag : *list)
        {
            // Tested against the accepted tags, so unknown ones use up no place. A repeated tag
            // does, as duplicates are not removed.
            if (tags.size() >= maxFeedbackTags)
                break;

            // The vocabulary match is exact, so the tag is trimmed and lowercased first, and that
            // form is what gets sent.
            if (const auto normal = tag.toString().trim().toLowerCase(); isAllowedFeedbackTag (normal))
                tags.add (normal);
        }
    }

    auto event = makeEvent (record, "feedback", context);
    auto& object = *event.getDynamicObject();
    // The same number goes out under two keys, as the candidate id does below; a change to one has
    // to be made to the other.
    object.setProperty ("referencedGenerationSeq", referencedSeq);
    object.setProperty ("generationSeq", referencedSeq);
    object.setProperty ("candidateId", id);
    object.setProperty ("acceptedCandidateId", id);
    // The index and both hashes come from the context, and each is left out on its own when the
    // candidate has none.
    setFromContext (object, "candidateIndex", context.candidateIndexById, id);
    setFromContext (object, "candidatePlanHash", context.candidatePlanHashById, id);
    setFromContext (object, "finalValueSignatureHash", context.finalValueSignatureHashById, id);
    object.setProperty ("sentiment", sentiment);
    object.setProperty ("stage", stage);
    object.setProperty ("tags", juce::var (std::move (tags)));
    // Written in any case, so a reader can tell feedback without text from feedback with it by
    // this key; "text" itself appears only when not empty.
    object.setProperty ("freeTextPresent", text.isNotEmpty());

    if (text.isNotEmpty())
        object.setProperty ("text", text);

    if (const auto hash = getStringProperty (record, "currentStateHash"); hash.isNotEmpty())
        object.setProperty ("currentStateHash", hash);

    return event;
}

} // namespace orvane::intent
