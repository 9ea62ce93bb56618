#pragma once

#include "PresetInfo.h"

/*  The preset sidecar: the browser metadata beside a state file. Bass.orvpreset has the
    sidecar Bass.orvpreset.meta.json in the same folder, one JSON object on a single line
    (UTF-8, no byte-order mark) with, in this order: "schemaVersion" (3), "name", "author",
    "description", "source", "packId", "favorite", "rating", "usageCount", "createdUtc",
    "modifiedUtc" (ISO 8601 local time with the UTC offset), "tags", "store" (only with a
    product id), "analysis", "macroSnapshot", "preview" and "generated" (only when present).

    Reading never fails: a missing, oversized, deeply nested or malformed sidecar, or a member
    of the wrong JSON type, leaves the values derived from the state file. Sidecars come with
    packs and downloads, so they are read only as regular files of at most maxSidecarBytes,
    nested at most maxSidecarNesting deep.

    Both operations are reentrant. The reader runs on the scan thread and the message thread
    at once; callers must not write one sidecar from two threads at once.
*/
namespace orvane
{

static constexpr int64_t maxSidecarBytes = 2 * 1024 * 1024;
static constexpr int maxSidecarNesting = 32;

/** The state file's name with ".orvpreset" replaced by ".orvpreset.meta.json". */
juce::File getSidecarFileFor (const juce::File& stateFile);

/** The record used when no sidecar can be read: the file's name, author "Unknown", source
    User, pack "User" and both times the file's last-write time (0 when unknown).
*/
PresetInfo derivePresetInfoFromFile (const juce::File& stateFile);

/** derivePresetInfoFromFile with the state file's last-write time (ms) already known. */
PresetInfo derivePresetInfo (const juce::File& stateFile, int64_t lastWriteMs);

/** Applies the members of a parsed sidecar object to a record, as readPresetSidecar does;
    anything but an object changes nothing.
*/
void readPresetSidecarMembers (const juce::var& sidecar, PresetInfo& record);

/** The record of a state file from its sidecar, falling back to derivePresetInfoFromFile; for
    a path that names no existing file only file, sidecarFile and name are set.
*/
PresetInfo readPresetSidecar (const juce::File& stateFile);

/** Writes the record's sidecar (its sidecarFile when that exists, else the name derived from
    its file) as a whole; false when the state file is missing or the sidecar cannot be
    created or replaced. An existing sidecar keeps its content when the write fails.
*/
bool writePresetSidecar (const PresetInfo& record);

/** The JSON object of a regular file of at most maxSidecarBytes nested at most
    maxSidecarNesting deep, or a void var (missing, oversized, malformed, not an object).
*/
juce::var readJsonObjectFile (const juce::File& file);

/** readJsonObjectFile for a file's content already read. */
juce::var parseJsonObjectContent (const juce::MemoryBlock& content);

/** The single-line JSON text writePresetSidecar stores for a record. */
juce::String presetSidecarToText (const PresetInfo& record);

/** The JSON object presetSidecarToText writes. */
juce::var presetSidecarToVar (const PresetInfo& record);

} // namespace orvane
