#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

/*  The sample cache and the content hashes of samples and of tables converted from samples.

    Every loaded sample is kept as a canonical 32-bit float WAV copy under the content folder at
    "Samples/User/<content hash>/<cache file name>", so that a saved state finds its audio again
    after the original file has moved. Samples and converted tables are identified by SHA-256
    hashes of their decoded audio (never of names or paths), each over a byte sequence that
    starts with its own domain tag.

    Everything here is stateless and may run on any thread except the audio thread.
*/
namespace ORVANE::Sampling
{

/** The folder of the cache below the content folder, with forward slashes and no trailing one. */
inline constexpr const char* sampleCacheFolder = "Samples/User";

/** Writes value as four bytes, least significant first. */
void writeUInt32LE (juce::OutputStream& stream, uint32_t value);

/** The name a source file is cached under: trimmed, the nine characters \ / : * ? " < > |
    replaced by '_', and ending in ".wav" (an existing ".wav" in any case is kept, another last
    extension is replaced); "sample.wav" for an empty name.
    sourceFileName is the name only, without folders.
*/
juce::String makeSampleCacheFileName (const juce::String& sourceFileName);

/** "Samples/User/" + contentHash + "/" + cacheFileName. */
juce::String makeSampleCacheRelativePath (const juce::String& contentHash, const juce::String& cacheFileName);

/** True for exactly 64 lower-case hexadecimal digits. */
bool isContentHashText (const juce::String& text);

/** Writes buffer (1 or 2 channels, at least one sample) as a canonical 32-bit float WAV file
    with a 44-byte header; non-finite samples are written as +0. The file is written beside the
    target under a temporary name and renamed over it, so the target is either the old file or
    the complete new one. On failure returns false and sets error to a user-facing sentence.
*/
/** Why writeFloatWavFile failed, if it did. */
enum class FloatWavWriteFailure
{
    none,
    cannotCreateFolder,     // the target's folder could not be made
    cannotOpen,             // the temporary file beside the target could not be opened
    writeFailed,            // a write or the flush failed; detail says how
    cannotReplace           // the complete temporary file could not replace the target
};

struct FloatWavWriteResult
{
    FloatWavWriteFailure failure = FloatWavWriteFailure::none;
    juce::String detail;
};

/** Writes interleaved 32-bit float samples with the canonical 44-byte header (format 3, no
    other chunk); non-finite samples become +0. The file is written under a temporary name beside
    the target and renamed over it, so the target is either the old file or the complete new one
    and no temporary file is left behind. The caller checks that the data size fits 32 bits.
*/
FloatWavWriteResult writeFloatWavFile (const juce::File& target, const float* const* channelData, int numChannels,
                                       int numSamples, uint32_t sampleRate);

bool writeCanonicalSampleWav (const juce::File& target, const juce::AudioBuffer<float>& buffer,
                              double sampleRate, juce::String& error);

/** The sample content hash ("ORVANE_SAMPLE_HASH_V1") of a decoded buffer: 64 lower-case hex
    digits. The channel count, the length and the exact sample rate enter the hash; non-finite
    samples count as +0 (-0 keeps its own bits).
*/
juce::String computeSampleContentHash (const juce::AudioBuffer<float>& buffer, double sampleRate);

/** The content hash ("ORVANE_GENERATED_WT_V1") of a table converted from a sample. The region
    ends enter as round (value x 1000000), the product formed in single precision.
*/
juce::String computeGeneratedWavetableHash (const std::vector<float>& samples, int frameSize, int frameCount,
                                            int conversionMode, int channelMode, int textureFlag,
                                            const juce::String& sourceSampleHash,
                                            float regionStart01, float regionEnd01);

/** The file a stored relative path names inside a content-hash cache folder, or an empty File
    when the path does not read exactly cacheFolderPath + "/" + expectedHash + "/" + one ".wav"
    name (no separators, no dot names), expectedHash is not a content hash, or the file, with
    every link resolved, is not a regular file inside contentRoot's cacheFolderPath.
*/
juce::File resolveHashedCacheFile (const juce::File& contentRoot, const juce::String& cacheFolderPath,
                                  const juce::String& relativePath, const juce::String& expectedHash);

/** The cache file a stored relative path names, or an empty File when the path is not a safe
    cache path: it must read "Samples/User/<expectedHash>/<name>.wav" with expectedHash a content
    hash, the name free of separators and dot names, and the file, with every link resolved, a
    regular file inside contentRoot's cache folder.
*/
juce::File resolveSampleCacheFile (const juce::File& contentRoot, const juce::String& relativePath,
                                   const juce::String& expectedHash);

} // namespace ORVANE::Sampling
