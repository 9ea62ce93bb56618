#pragma once

#include "SampleAsset.h"
#include "SampleToWavetableConverter.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

/*  Wavetables made from samples, kept on disk so that they survive a restart and can be found
    again when a project or preset refers to them.

    Every table has a folder of its own under the generated-wavetable root, named by its
    generated id (the converted table's content hash), holding the table as a mono 32-bit float
    WAV file and a "metadata.json" that says where it came from. Paths inside the metadata are
    relative to the content folder ("Generated/Wavetables/<id>/<file name>").

    Metadata files and the state that refers to them are outside input: a table's file is found
    only when its id is a content hash and its path names one file directly inside that id's
    folder; anything else counts as a missing table.

    The writers run on the conversion worker; the readers on the message thread. Never the
    audio thread.
*/

/** Where a generated table came from. A plain value record; every encoding (the record,
    "metadata.json" and the state-tree form) carries exactly these fields in this order.
*/
struct GeneratedWavetableMetadata
{
    int schemaVersion = 1;
    juce::String generatedId;               // 64 lower-case hex digits; also the folder name
    juce::String displayName;
    juce::String cacheRelativePath;         // the WAV file, relative to the content folder
    juce::String metadataRelativePath;      // "metadata.json", relative to the content folder
    juce::String sourceSampleHash;
    juce::String sourceSampleDisplayName;
    juce::String sourceSampleOriginalPath;
    juce::String modeName;                  // "Single Cycle" or "Texture 64"
    int frameSize = 2048;
    int frameCount = 0;
    float regionStart01 = 0.0f;
    float regionEnd01 = 1.0f;
    double sourceSampleRate = 44100.0;
    int sourceChannels = 0;
    juce::int64 sourceLengthSamples = 0;
    bool missing = false;                   // the WAV file could not be found or loaded

    /** A new tree of the given type with the 17 properties (regions as doubles). */
    juce::ValueTree toValueTree (const juce::Identifier& type) const;

    /** The record a state tree holds; absent properties take the record's defaults. */
    static GeneratedWavetableMetadata fromValueTree (const juce::ValueTree& tree);

    /** The "metadata.json" object: the 17 properties in order, missing always false. */
    juce::var toJson() const;

    /** The record a parsed "metadata.json" holds. Absent properties read as 0, empty or false;
        schemaVersion below 2 reads as 1, the ids are trimmed, paths normalised, and an empty
        metadataRelativePath becomes the file's own name.
    */
    static GeneratedWavetableMetadata fromJson (const juce::File& metadataFile, const juce::DynamicObject& object);
};

/** What cacheGeneratedWavetable did. The files and the record are set only on success. */
struct GeneratedWavetableCacheResult
{
    bool ok = false;
    juce::String error;
    juce::File wavFile, metadataFile;
    GeneratedWavetableMetadata metadata;
};

/** The largest "metadata.json" that is read; larger files are not generated tables. */
inline constexpr juce::int64 maxGeneratedMetadataBytes = 64 * 1024;

/** The WAV file name for a display name: trimmed ("Generated WT.wav" when empty), the nine
    characters \ / : * ? " < > | replaced by "_", and ending in ".wav" (a ".wav" in any case is
    kept; another last extension is replaced).
*/
juce::String makeGeneratedWavFileName (const juce::String& name);

/** Writes samples as a mono 32-bit float WAV at the rate clamped to 8000..384000 Hz and rounded
    to the nearest integer (halves to even); non-finite samples become 0. The file is replaced
    only by a complete copy. On failure returns false with a user-facing error.
*/
bool writeGeneratedWavetableWav (const juce::File& target, const std::vector<float>& samples, double sampleRate,
                                 juce::String& error);

/** Writes a finished conversion's WAV file and "metadata.json" into root/<content hash>/.
    Conversion worker.
*/
GeneratedWavetableCacheResult cacheGeneratedWavetable (const juce::File& root, const ORVANE::Sampling::SampleAsset& source,
                                                       const ORVANE::Conversion::SampleToWavetableConverterOutput& output);

/** The relative path a generated table's WAV file must have: "Generated/Wavetables/<id>/<name>". */
juce::String makeGeneratedRelativePath (const juce::String& generatedId, const juce::String& fileName);

/** The full path of the record's WAV file inside contentRoot's generated-wavetable folder, or
    empty when the id is not a content hash, the path is not that id's folder plus one
    sanitised ".wav" name, or the file (links resolved) is not a regular file inside the folder.
*/
juce::String resolveGeneratedWavetableFile (const GeneratedWavetableMetadata& metadata, const juce::File& contentRoot);
juce::String resolveGeneratedWavetableFile (const GeneratedWavetableMetadata& metadata);

/** Reads and parses one "metadata.json" (a regular file of at most maxGeneratedMetadataBytes);
    nothing when it cannot be read or is not a JSON object.
*/
std::optional<GeneratedWavetableMetadata> readGeneratedWavetableMetadataFile (const juce::File& metadataFile);
