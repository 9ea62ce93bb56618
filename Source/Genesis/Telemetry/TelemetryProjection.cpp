/*
 * Turns datalog lines into one batch body: a header line followed by one JSON line per event. Each
 * line is parsed, matched by its event name to a builder and projected with a context that lives
 * for the whole batch, so the lines must be in logged order. Lines that are blank, malformed or of
 * an unknown event are passed over without failing the batch.
 */
#include "TelemetryProjection.h"

#include "TelemetryEvents.h"

#include "Core/JsonText.h"
#include "Updater/ProductVersion.h"

namespace orvane::intent
{

static constexpr int maxRecordNesting = 64;

/** The platform this build runs on, as the header names it. */
static constexpr const char* platformName = "Linux";

static juce::String makeRandomHexId()
{
    // 32 hex digits without dashes.
    return juce::Uuid().toString().toLowerCase();
}

juce::var makeTelemetryBatchHeader (const juce::String& batchId, const juce::String& anonymousId)
{
    auto header = new juce::DynamicObject();
    header->setProperty ("type", "batch_header");
    header->setProperty ("batchId", batchId);
    header->setProperty ("pluginVersion", fernquartz::updater::getProductVersionString());
    header->setProperty ("pluginFormat", "unknown");
    header->setProperty ("platform", platformName);
    header->setProperty ("osVersion", juce::SystemStats::getOperatingSystemName());
    // Schema and version must stay equal to the constants the event envelope uses in
    // TelemetryEvents.cpp.
    header->setProperty ("schema", "orvane.intent.telemetry");
    header->setProperty ("schemaVersion", "1.0.0");
    // Without an id the batch gets a fresh random one, so such batches do not share an id.
    header->setProperty ("anonId", anonymousId.isNotEmpty() ? anonymousId : makeRandomHexId());
    header->setProperty ("createdAt", currentIsoTimestamp());
    return juce::var (header);
}

using Builder = juce::var (*) (const juce::var&, TelemetryProjectionContext&);

static Builder findBuilder (const juce::String& eventName)
{
    static const std::pair<const char*, Builder> builders[] = {
        { "generate", projectGenerateEvent },       { "preview", projectPreviewEvent },
        { "accept", projectAcceptEvent },           { "refinement_delta", projectRefinementDeltaEvent },
        { "save_dialog", projectSaveDialogEvent },  { "save_outcome", projectSaveOutcomeEvent },
        { "feedback", projectFeedbackEvent },
    };

    // The match is exact and case-sensitive; a new event kind needs a row in the table.
    for (const auto& [name, builder] : builders)
        if (eventName == name)
            return builder;

    return nullptr;
}

TelemetryProjectionResult projectTelemetryBatch (const juce::StringArray& lines, const juce::String& anonymousId,
                                                 int afterSeq, int throughSeq)
{
    TelemetryProjectionResult result;
    result.batchId = makeRandomHexId();

    TelemetryProjectionContext context;
    juce::StringArray eventLines;

    for (const auto& raw : lines)
    {
        const auto line = raw.trim();

        if (line.isEmpty())
            continue;

        const auto record = json::parseBounded (line, maxRecordNesting, nullptr, std::numeric_limits<int>::max());

        if (! json::isObject (record))
            continue;

        // A missing seq reads as 0.
        const auto seq = (int) record["seq"];

        // Checked before building, so a generate beyond the window cannot reset the context.
        if (seq > throughSeq)
            continue;

        const auto builder = findBuilder (record["event"].toString());

        if (builder == nullptr)
            continue;

        // Earlier records are built too, so the context follows every generate up to the window.
        const auto event = builder (record, context);

        // With afterSeq 10 and throughSeq 12, records 11 and 12 are written while 10 only feeds
        // the context.
        if (seq > afterSeq && json::isObject (event))
            eventLines.add (json::toSingleLineText (event));
    }

    // Tested before the header goes in, so a header is never sent alone.
    if (eventLines.isEmpty())
    {
        result.error = "No projectable telemetry events found.";
        return result;
    }

    eventLines.insert (0, json::toSingleLineText (makeTelemetryBatchHeader (result.batchId, anonymousId)));
    result.body = eventLines.joinIntoString ("\n") + "\n";
    // The header line is not an event.
    result.eventCount = eventLines.size() - 1;
    result.ok = true;
    return result;
}

} // namespace orvane::intent
