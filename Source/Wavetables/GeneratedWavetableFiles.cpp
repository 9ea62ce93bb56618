/*
 * Stores a converted table on disk and finds it again from its record. Writing goes from the
 * conversion output to the WAV file and then to the metadata that describes it, so metadata is
 * written only once its WAV is in place. Reading runs the other way: the metadata text is parsed
 * under limits, turned into a record, and the record's path is checked against its id before a
 * file is looked up. One property list and one field reader serve both the state-tree and JSON
 * forms, so a new field must be added to both helpers.
 */
#include "GeneratedWavetableFiles.h"

#include "ContentFolders.h"
#include "SampleCache.h"
#include "Core/JsonText.h"
#include "Platform/FileAccess.h"

#include <cmath>

namespace
{
constexpr const char* generatedFolderPath = "Generated/Wavetables";
constexpr const char* metadataFileName = "metadata.json";
constexpr double minimumWavRate = 8000.0;
constexpr double maximumWavRate = 384000.0;
// The record is one flat object, so this leaves ample room while bounding how deep the parser can
// go on outside input.
constexpr int maxJsonNesting = 8;

/** The 17 fields in their order, as name/value pairs. */
juce::NamedValueSet toProperties (const GeneratedWavetableMetadata& m)
{
    // The set keeps insertion order, which gives the tree and the JSON object their field order.
    // The names here must match those in readFields, or a field would be written and then read
    // back as its default.
    juce::NamedValueSet p;
    p.set ("schemaVersion", m.schemaVersion);
    p.set ("generatedId", m.generatedId);
    p.set ("displayName", m.displayName);
    p.set ("cacheRelativePath", m.cacheRelativePath);
    p.set ("metadataRelativePath", m.metadataRelativePath);
    p.set ("sourceSampleHash", m.sourceSampleHash);
    p.set ("sourceSampleDisplayName", m.sourceSampleDisplayName);
    p.set ("sourceSampleOriginalPath", m.sourceSampleOriginalPath);
    p.set ("modeName", m.modeName);
    p.set ("frameSize", m.frameSize);
    p.set ("frameCount", m.frameCount);
    p.set ("regionStart01", (double) m.regionStart01);
    p.set ("regionEnd01", (double) m.regionEnd01);
    p.set ("sourceSampleRate", m.sourceSampleRate);
    p.set ("sourceChannels", m.sourceChannels);
    p.set ("sourceLengthSamples", m.sourceLengthSamples);
    p.set ("missing", m.missing);
    return p;
}

/** Reads the 17 fields through get (name, default), converting as juce::var does. */
template <typename Getter>
GeneratedWavetableMetadata readFields (Getter&& get)
{
    // An untouched record supplies the fallbacks. Whether they are used is up to the getter: the
    // tree getter passes them on, the JSON getter ignores them.
    const GeneratedWavetableMetadata d;
    GeneratedWavetableMetadata m;
    // The casts convert instead of checking types, so a number stored as text, such as "2048",
    // still reads as 2048.
    m.schemaVersion = (int) get ("schemaVersion", d.schemaVersion);
    m.generatedId = get ("generatedId", d.generatedId).toString();
    m.displayName = get ("displayName", d.displayName).toString();
    m.cacheRelativePath = get ("cacheRelativePath", d.cacheRelativePath).toString();
    m.metadataRelativePath = get ("metadataRelativePath", d.metadataRelativePath).toString();
    m.sourceSampleHash = get ("sourceSampleHash", d.sourceSampleHash).toString();
    m.sourceSampleDisplayName = get ("sourceSampleDisplayName", d.sourceSampleDisplayName).toString();
    m.sourceSampleOriginalPath = get ("sourceSampleOriginalPath", d.sourceSampleOriginalPath).toString();
    m.modeName = get ("modeName", d.modeName).toString();
    m.frameSize = (int) get ("frameSize", d.frameSize);
    m.frameCount = (int) get ("frameCount", d.frameCount);
    // Regions come back through double, the type they were stored as; widening a float and
    // narrowing it again gives the same value.
    m.regionStart01 = (float) (double) get ("regionStart01", (double) d.regionStart01);
    m.regionEnd01 = (float) (double) get ("regionEnd01", (double) d.regionEnd01);
    m.sourceSampleRate = (double) get ("sourceSampleRate", d.sourceSampleRate);
    m.sourceChannels = (int) get ("sourceChannels", d.sourceChannels);
    m.sourceLengthSamples = (juce::int64) get ("sourceLengthSamples", d.sourceLengthSamples);
    m.missing = (bool) get ("missing", d.missing);
    return m;
}

bool isSanitisedWavFileName (const juce::String& name)
{
    // A name passes only if sanitising leaves it unchanged. "a/b.wav" would turn into "a_b.wav"
    // and is refused, which also keeps out path separators. A bare ".wav" has no stem and is
    // excluded separately.
    return name.isNotEmpty() && name != ".wav" && makeGeneratedWavFileName (name) == name;
}
} // namespace

//==============================================================================
juce::ValueTree GeneratedWavetableMetadata::toValueTree (const juce::Identifier& type) const
{
    juce::ValueTree tree (type);

    for (const auto& property : toProperties (*this))
        tree.setProperty (property.name, property.value, nullptr);

    return tree;
}

GeneratedWavetableMetadata GeneratedWavetableMetadata::fromValueTree (const juce::ValueTree& tree)
{
    return readFields ([&tree] (const char* name, const juce::var& fallback) { return tree.getProperty (name, fallback); });
}

juce::var GeneratedWavetableMetadata::toJson() const
{
    // Whether the WAV is missing describes one lookup, not the stored table, so the flag is
    // cleared on a copy and the caller's record keeps its own value.
    auto copy = *this;
    copy.missing = false;

    auto object = std::make_unique<juce::DynamicObject>();

    for (const auto& property : toProperties (copy))
        object->setProperty (property.name, property.value);

    // The object is reference counted, and the returned var takes over its ownership from the
    // unique_ptr.
    return juce::var (object.release());
}

GeneratedWavetableMetadata GeneratedWavetableMetadata::fromJson (const juce::File& metadataFile, const juce::DynamicObject& object)
{
    // The fallback is ignored here, so an absent frameSize reads as 0 and not as the record's
    // 2048.
    auto m = readFields ([&object] (const char* name, const juce::var&) { return object.getProperty (name); });

    // Absent, zero and negative versions all end up as 1, while 2 and above are kept as read.
    if (m.schemaVersion < 2)
        m.schemaVersion = 1;

    m.generatedId = m.generatedId.trim();
    m.displayName = m.displayName.trim();
    // Resolving compares this path with a prefix written with "/", so a stored
    // "Generated\Wavetables\..." must be converted before it can match.
    m.cacheRelativePath = normaliseRelativePath (m.cacheRelativePath);
    m.metadataRelativePath = normaliseRelativePath (m.metadataRelativePath);

    if (m.metadataRelativePath.isEmpty())
        m.metadataRelativePath = normaliseRelativePath (metadataFile.getFileName());

    return m;
}

//==============================================================================
juce::String makeGeneratedWavFileName (const juce::String& name)
{
    return orvane::platform::makeWavFileName (name, "Generated WT.wav");
}

bool writeGeneratedWavetableWav (const juce::File& target, const std::vector<float>& samples, double sampleRate,
                                 juce::String& error)
{
    using ORVANE::Sampling::FloatWavWriteFailure;

    // A data size beyond 32 bits cannot be stated in the header.
    if (samples.empty() || samples.size() > (size_t) (0xffffffffu - 36u) / 4u)
    {
        error = "Generated wavetable buffer is empty.";
        return false;
    }

    // The rate is limited before rounding, so the result fits the header's integer field. Infinity
    // and NaN become 8000, 1000000 becomes 384000, and 44100.5 rounds to the even 44100.
    const auto rate = std::nearbyint (juce::jlimit (minimumWavRate, maximumWavRate,
                                                    std::isfinite (sampleRate) ? sampleRate : minimumWavRate));
    const float* channel = samples.data();
    // The size check above admits at most 1073741814 samples, which fits an int, so this cast
    // cannot overflow.
    const auto written = ORVANE::Sampling::writeFloatWavFile (target, &channel, 1, (int) samples.size(), (uint32_t) rate);

    // Each failure gets its own text, and error is left untouched on success. The open failure
    // names the ".tmp" path, because the samples go to a temporary file before the target is
    // replaced.
    switch (written.failure)
    {
        case FloatWavWriteFailure::none:
            return true;
        case FloatWavWriteFailure::cannotCreateFolder:
            error = "Could not create generated wavetable directory: " + target.getParentDirectory().getFullPathName();
            return false;
        case FloatWavWriteFailure::cannotOpen:
            error = "Could not open generated wavetable cache file: " + target.getFullPathName() + ".tmp";
            return false;
        case FloatWavWriteFailure::writeFailed:
            error = "Failed while writing generated wavetable cache: " + written.detail;
            return false;
        case FloatWavWriteFailure::cannotReplace:
        default:
            error = "Could not finalize generated wavetable cache file: " + target.getFullPathName();
            return false;
    }
}

juce::String makeGeneratedRelativePath (const juce::String& generatedId, const juce::String& fileName)
{
    // An empty file name gives the folder prefix with its closing "/", which the resolver relies
    // on.
    return juce::String (generatedFolderPath) + "/" + generatedId + "/" + fileName;
}

GeneratedWavetableCacheResult cacheGeneratedWavetable (const juce::File& root, const ORVANE::Sampling::SampleAsset& source,
                                                       const ORVANE::Conversion::SampleToWavetableConverterOutput& output)
{
    GeneratedWavetableCacheResult result;

    // The hash names a folder: anything but a content hash could lead outside the root.
    if (output.code != 0 || ! ORVANE::Sampling::isContentHashText (output.contentHash))
    {
        result.error = "No valid generated wavetable to cache.";
        return result;
    }

    // The folder follows from the content alone, so converting to identical content again lands in
    // the same folder and its metadata is replaced.
    const auto folder = root.getChildFile (output.contentHash);
    // The extension is added before sanitising so that a dot in the name is not taken for one:
    // "Pad 1.2" becomes "Pad 1.2.wav", not "Pad 1.wav". A blank name is passed as empty to get the
    // default file name.
    const auto wavName = makeGeneratedWavFileName (output.displayName.trim().isEmpty() ? juce::String()
                                                                                       : output.displayName + ".wav");
    const auto wavFile = folder.getChildFile (wavName);
    const auto metadataFile = folder.getChildFile (metadataFileName);

    GeneratedWavetableMetadata m;
    m.generatedId = output.contentHash;
    m.displayName = output.displayName;
    // The stored paths start at the content folder, not at root, so a record resolves only if root
    // is that folder's Generated/Wavetables.
    m.cacheRelativePath = makeGeneratedRelativePath (m.generatedId, wavFile.getFileName());
    m.metadataRelativePath = makeGeneratedRelativePath (m.generatedId, metadataFileName);
    m.sourceSampleHash = source.contentHash;
    m.sourceSampleDisplayName = source.displayName;
    m.sourceSampleOriginalPath = source.originalPath;
    m.modeName = output.modeName;
    m.frameSize = output.frameSize;
    m.frameCount = output.frameCount;
    m.regionStart01 = output.regionStart01;
    m.regionEnd01 = output.regionEnd01;
    m.sourceSampleRate = output.sourceSampleRate;
    m.sourceChannels = output.sourceNumChannels;
    m.sourceLengthSamples = output.sourceLengthSamples;

    // The writer puts its message straight into result.error. Returning here leaves ok false and
    // the file fields empty, and no metadata is written for a failed WAV.
    if (! writeGeneratedWavetableWav (wavFile, output.samples, source.sampleRate, result.error))
        return result;

    if (! metadataFile.getParentDirectory().createDirectory().wasOk())
    {
        result.error = "Could not create generated metadata directory.";
        return result;
    }

    // If this fails, the WAV stays on disk but the caller still gets a failure without any paths.
    if (! orvane::platform::replaceFileWithText (metadataFile, juce::JSON::toString (m.toJson())))
    {
        result.error = "Could not write generated wavetable metadata.";
        return result;
    }

    // Success and the paths are set together, only after both files are written.
    result.ok = true;
    result.wavFile = wavFile;
    result.metadataFile = metadataFile;
    result.metadata = m;
    return result;
}

//==============================================================================
juce::String resolveGeneratedWavetableFile (const GeneratedWavetableMetadata& metadata, const juce::File& contentRoot)
{
    const auto& id = metadata.generatedId;

    // The id is checked before it becomes part of a path, so text such as ".." never reaches the
    // prefix below.
    if (metadata.cacheRelativePath.isEmpty() || ! ORVANE::Sampling::isContentHashText (id))
        return {};

    const auto prefix = makeGeneratedRelativePath (id, {});

    // What follows the prefix must be a single file name. With "<prefix>sub/x.wav" the remainder
    // "sub/x.wav" contains a separator and is refused, as is a path under another table's id.
    if (! metadata.cacheRelativePath.startsWith (prefix) || ! isSanitisedWavFileName (metadata.cacheRelativePath.substring (prefix.length())))
        return {};

    // The checks so far concern only text; this one looks at the disk. A default File means
    // nothing acceptable was found and is reported as an empty string.
    const auto file = ORVANE::Sampling::resolveHashedCacheFile (contentRoot, generatedFolderPath, metadata.cacheRelativePath, id);
    return file == juce::File() ? juce::String() : file.getFullPathName();
}

juce::String resolveGeneratedWavetableFile (const GeneratedWavetableMetadata& metadata)
{
    return resolveGeneratedWavetableFile (metadata, getOrvaneAppDataFolder());
}

std::optional<GeneratedWavetableMetadata> readGeneratedWavetableMetadataFile (const juce::File& metadataFile)
{
    // The size limit applies before parsing, so an oversized file is never handed to the parser.
    const auto text = orvane::platform::readRegularTextFile (metadataFile, maxGeneratedMetadataBytes);

    if (! text)
        return std::nullopt;

    const auto parsed = orvane::json::parseBounded (*text, maxJsonNesting);

    // Valid JSON can also be an array or a plain value, which has no object to dereference below.
    if (! orvane::json::isObject (parsed))
        return std::nullopt;

    return GeneratedWavetableMetadata::fromJson (metadataFile, *parsed.getDynamicObject());
}
