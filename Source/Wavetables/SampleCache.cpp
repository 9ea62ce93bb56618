/*
 * Computes content hashes for samples and generated tables, writes float WAV files and resolves
 * stored cache paths to files. Both hashes feed a tagged prefix and then the sample values through
 * HashInputStream into SHA-256, and the hex digest names the folder a cached file lies in. The WAV
 * writer and the hashes turn floats into bytes with the same helpers, so the sample bits written
 * are the bits hashed. Path resolution accepts only the layout that makeSampleCacheRelativePath
 * builds.
 */
#include "SampleCache.h"

#include "Platform/FileAccess.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

namespace ORVANE::Sampling
{
namespace
{
// The two tags keep sample and table digests apart even for equal values. Changing one changes
// every hash made with it, so stored hashes and cache folder names would no longer match.
constexpr char sampleHashTag[] = "ORVANE_SAMPLE_HASH_V1";
constexpr char generatedTableHashTag[] = "ORVANE_GENERATED_WT_V1";
// Must equal the bytes writeFloatWavFile writes before the samples, as its final size check relies
// on it.
constexpr int wavHeaderBytes = 44;
constexpr int cacheWriteBufferBytes = 32768;
// Region bounds are hashed as whole millionths, so 0.25 becomes 250000.
constexpr int regionHashScale = 1000000;
// A SHA-256 digest has 32 bytes, written as two hex digits each.
constexpr int hashTextLength = 64;

// Gives the float's bit pattern, with NaN and infinities mapped to 0: 1.0f yields 0x3f800000.
// memcpy reads the bits without breaking the aliasing rules.
uint32_t canonicalBits (float value) noexcept
{
    if (! std::isfinite (value))
        value = 0.0f;

    uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// Shifts out one byte at a time, so the result is the same on any host byte order: 0x3f800000 is
// stored as 00 00 80 3f.
void putUInt32LE (uint8_t* dest, uint32_t value) noexcept
{
    dest[0] = (uint8_t) value;
    dest[1] = (uint8_t) (value >> 8);
    dest[2] = (uint8_t) (value >> 16);
    dest[3] = (uint8_t) (value >> 24);
}

void appendUInt32LE (juce::MemoryBlock& block, uint32_t value)
{
    uint8_t bytes[4];
    putUInt32LE (bytes, value);
    block.append (bytes, sizeof (bytes));
}

void appendUInt64LE (juce::MemoryBlock& block, uint64_t value)
{
    // The low half goes first, which makes the eight bytes little-endian as a whole.
    appendUInt32LE (block, (uint32_t) value);
    appendUInt32LE (block, (uint32_t) (value >> 32));
}

/** Feeds the digest a fixed prefix followed by samples produced a chunk at a time, so a
    128 MiB sample is hashed without a second copy of its bytes.
*/
class HashInputStream final : public juce::InputStream
{
public:
    /** fill writes up to maxValues sanitised sample bit patterns starting at index first and
        returns how many it wrote.
    */
    using Filler = std::function<size_t (int64_t first, uint32_t* dest, size_t maxValues)>;

    HashInputStream (juce::MemoryBlock prefixBytes, int64_t numValues, Filler filler)
        : prefix (std::move (prefixBytes)), totalValues (numValues), fill (std::move (filler))
    {
    }

    juce::int64 getTotalLength() override { return (juce::int64) prefix.getSize() + totalValues * 4; }
    bool isExhausted() override { return position >= getTotalLength(); }
    juce::int64 getPosition() override { return position; }
    // The stream runs forward only and serves a single digest, since neither the prefix nor the
    // values can be rewound.
    bool setPosition (juce::int64) override { return false; }

    int read (void* destBuffer, int maxBytesToRead) override
    {
        auto* dest = static_cast<uint8_t*> (destBuffer);
        int written = 0;

        // Keeps going across refills until the request is met, so a short count means the data has
        // ended. A digest reader may take a short read as the end, so returning early at a staging
        // boundary could cut the hash off.
        while (written < maxBytesToRead)
        {
            if (stagedPos == stagedEnd && ! refill())
                break;

            const auto n = std::min ((size_t) (maxBytesToRead - written), stagedEnd - stagedPos);
            std::memcpy (dest + written, staging.data() + stagedPos, n);
            stagedPos += n;
            written += (int) n;
        }

        position += written;
        return written;
    }

private:
    // Called only when all staged bytes are consumed, as it overwrites them. It stages the prefix
    // first, in several pieces if it exceeds the staging array, and then the values; false means
    // nothing is left.
    bool refill()
    {
        stagedPos = stagedEnd = 0;

        if (prefixSent < prefix.getSize())
        {
            const auto n = std::min (staging.size(), prefix.getSize() - prefixSent);
            std::memcpy (staging.data(), static_cast<const uint8_t*> (prefix.getData()) + prefixSent, n);
            prefixSent += n;
            stagedEnd = n;
            return true;
        }

        if (nextValue >= totalValues)
            return false;

        std::array<uint32_t, chunkValues> values;
        // Never asks for more values than remain, which lets the fillers index without their own
        // bounds check: 10000 values are fetched as 4096, 4096 and 1808.
        const auto wanted = (size_t) std::min<int64_t> ((int64_t) chunkValues, totalValues - nextValue);
        const auto got = fill (nextValue, values.data(), wanted);

        // A filler that delivers nothing ends the stream instead of leaving read in an endless
        // loop.
        if (got == 0)
            return false;

        for (size_t i = 0; i < got; ++i)
            putUInt32LE (staging.data() + i * 4, values[i]);

        nextValue += (int64_t) got;
        stagedEnd = got * 4;
        return true;
    }

    static constexpr size_t chunkValues = 4096;

    juce::MemoryBlock prefix;
    int64_t totalValues;
    Filler fill;
    std::array<uint8_t, chunkValues * 4> staging {};
    size_t stagedPos = 0, stagedEnd = 0;
    size_t prefixSent = 0;
    int64_t nextValue = 0;
    juce::int64 position = 0;
};

// Consumes the stream. The lower-case form matters because isContentHashText accepts no capitals.
juce::String digestHex (HashInputStream& stream)
{
    // juce::SHA256 writes lower-case digits, two per byte, first byte first.
    return juce::SHA256 (stream).toHexString();
}

/** Fills interleaved sanitised sample bits from a buffer: frame outer, channel inner. */
HashInputStream::Filler interleavedFiller (const juce::AudioBuffer<float>& buffer)
{
    // Holds the buffer by reference, so the buffer must outlive the filler.
    return [&buffer] (int64_t first, uint32_t* dest, size_t maxValues)
    {
        const auto channels = buffer.getNumChannels();
        // Turns a running value index into a position: in stereo, index 5 is frame 2, channel 1.
        // The division is never reached without channels, because the stream then has no values to
        // fetch.
        auto frame = (int) (first / channels);
        auto channel = (int) (first % channels);

        for (size_t written = 0; written < maxValues; ++written)
        {
            dest[written] = canonicalBits (buffer.getReadPointer (channel)[frame]);

            if (++channel == channels)
            {
                channel = 0;
                ++frame;
            }
        }

        return maxValues;
    };
}

} // namespace

//==============================================================================
void writeUInt32LE (juce::OutputStream& stream, uint32_t value)
{
    uint8_t bytes[4];
    putUInt32LE (bytes, value);
    stream.write (bytes, sizeof (bytes));
}

juce::String makeSampleCacheFileName (const juce::String& sourceFileName)
{
    return orvane::platform::makeWavFileName (sourceFileName, "sample.wav");
}

// Uses "/" on every platform, so a stored path reads the same everywhere and matches the prefix
// resolveHashedCacheFile expects.
juce::String makeSampleCacheRelativePath (const juce::String& contentHash, const juce::String& cacheFileName)
{
    return juce::String (sampleCacheFolder) + "/" + contentHash + "/" + cacheFileName;
}

// Text that passes holds no separators or dots and can therefore serve as a single folder name.
bool isContentHashText (const juce::String& text)
{
    return text.length() == hashTextLength && text.containsOnly ("0123456789abcdef");
}

// Writes to a temporary file and moves it over the target only once complete, so a failure during
// writing leaves an existing target as it was. The caller must make sure the sizes fit the 32-bit
// RIFF fields, as writeCanonicalSampleWav does.
FloatWavWriteResult writeFloatWavFile (const juce::File& target, const float* const* channelData, int numChannels,
                                       int numSamples, uint32_t sampleRate)
{
    FloatWavWriteResult result;
    const auto folder = target.getParentDirectory();

    if (! folder.createDirectory().wasOk())
    {
        result.failure = FloatWavWriteFailure::cannotCreateFolder;
        return result;
    }

    // Widened before multiplying so that large buffers do not overflow int. Two channels of 1000
    // frames give 8000 bytes.
    const auto dataBytes = (uint64_t) numChannels * (uint64_t) numSamples * 4u;
    juce::TemporaryFile temporary (target, juce::TemporaryFile::putNumbersInBrackets);

    {
        juce::FileOutputStream stream (temporary.getFile(), cacheWriteBufferBytes);

        if (stream.failedToOpen())
        {
            result.failure = FloatWavWriteFailure::cannotOpen;
            return result;
        }

        stream.write ("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes, hence 36 of the 44 header bytes: 8036
        // for 8000 data bytes.
        writeUInt32LE (stream, (uint32_t) (36u + dataBytes));
        stream.write ("WAVEfmt ", 8);
        writeUInt32LE (stream, 16);
        stream.writeShort (3);                       // IEEE float
        stream.writeShort ((short) numChannels);
        writeUInt32LE (stream, sampleRate);
        // Bytes per second: 2 channels at 48000 Hz give 384000.
        writeUInt32LE (stream, (uint32_t) numChannels * 4u * sampleRate);
        stream.writeShort ((short) (numChannels * 4));
        stream.writeShort (32);
        stream.write ("data", 4);
        writeUInt32LE (stream, (uint32_t) dataBytes);

        std::array<uint8_t, 4096> chunk;
        size_t used = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            for (int c = 0; c < numChannels; ++c)
            {
                putUInt32LE (chunk.data() + used, canonicalBits (channelData[c][i]));
                used += 4;

                // The chunk size is a multiple of 4, so used meets it exactly and no value
                // straddles two chunks.
                if (used == chunk.size())
                {
                    stream.write (chunk.data(), used);
                    used = 0;
                }
            }
        }

        // Writes the remainder, which is empty when the samples filled whole chunks.
        stream.write (chunk.data(), used);
        stream.flush();

        // The writes above go unchecked; this one test after the flush catches their errors and
        // any missing bytes.
        if (stream.getStatus().failed() || stream.getPosition() != (juce::int64) (wavHeaderBytes + dataBytes))
        {
            result.failure = FloatWavWriteFailure::writeFailed;
            result.detail = stream.getStatus().failed() ? stream.getStatus().getErrorMessage() : juce::String ("short write");
            return result;
        }
    }

    // The stream was closed at the end of the scope above, which matters because Windows can
    // refuse to move a file that is still open.
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        result.failure = FloatWavWriteFailure::cannotReplace;
        result.detail = "could not move the written file into place";
    }

    return result;
}

bool writeCanonicalSampleWav (const juce::File& target, const juce::AudioBuffer<float>& buffer,
                              double sampleRate, juce::String& error)
{
    const auto channels = buffer.getNumChannels();
    const auto length = buffer.getNumSamples();

    // The upper bound keeps the RIFF size, 36 plus the data bytes, within 32 bits.
    if ((channels != 1 && channels != 2) || length < 1
        || (uint64_t) channels * (uint64_t) length * 4u > (uint64_t) 0xffffffffu - 36u)
    {
        error = "Invalid canonical sample buffer.";
        return false;
    }

    const auto written = writeFloatWavFile (target, buffer.getArrayOfReadPointers(), channels, length,
                                            (uint32_t) juce::roundToInt (sampleRate));

    // Folder and open failures are described by their path alone; the others add the writer's
    // detail. On success error is left untouched.
    switch (written.failure)
    {
        case FloatWavWriteFailure::none:
            return true;
        case FloatWavWriteFailure::cannotCreateFolder:
            error = "Could not create sample cache directory: " + target.getParentDirectory().getFullPathName();
            return false;
        case FloatWavWriteFailure::cannotOpen:
            error = "Could not open sample cache file for writing: " + target.getFullPathName();
            return false;
        case FloatWavWriteFailure::writeFailed:
        case FloatWavWriteFailure::cannotReplace:
        default:
            error = "Failed while writing sample cache file: " + target.getFullPathName() + ": " + written.detail;
            return false;
    }
}

juce::String computeSampleContentHash (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    juce::MemoryBlock prefix (sampleHashTag, sizeof (sampleHashTag));   // the tag and its zero byte
    // The counts separate layouts with equal sample bytes: four mono samples and two stereo frames
    // would otherwise hash alike.
    appendUInt32LE (prefix, (uint32_t) (int32_t) buffer.getNumChannels());
    appendUInt64LE (prefix, (uint64_t) (int64_t) buffer.getNumSamples());

    uint64_t rateBits = 0;
    // Hashes the exact bits of the rate, so the same samples at 44100 and 48000 Hz get different
    // hashes.
    std::memcpy (&rateBits, &sampleRate, sizeof (rateBits));
    appendUInt64LE (prefix, rateBits);

    const auto numValues = (int64_t) buffer.getNumChannels() * (int64_t) buffer.getNumSamples();
    HashInputStream stream (std::move (prefix), numValues, interleavedFiller (buffer));
    return digestHex (stream);
}

juce::String computeGeneratedWavetableHash (const std::vector<float>& samples, int frameSize, int frameCount,
                                            int conversionMode, int channelMode, int textureFlag,
                                            const juce::String& sourceSampleHash,
                                            float regionStart01, float regionEnd01)
{
    juce::MemoryBlock prefix (generatedTableHashTag, sizeof (generatedTableHashTag));

    // The order of these fields is part of the hash; reordering them would change the digest of a
    // given table.
    for (const auto value : { frameSize, frameCount, conversionMode, channelMode, textureFlag })
        appendUInt32LE (prefix, (uint32_t) value);

    const auto utf8 = sourceSampleHash.toRawUTF8();
    prefix.append (utf8, std::strlen (utf8));

    // Rounding absorbs tiny float differences: 0.25 and 0.2500001 both become 250000.
    appendUInt32LE (prefix, (uint32_t) juce::roundToInt (regionStart01 * (float) regionHashScale));
    appendUInt32LE (prefix, (uint32_t) juce::roundToInt (regionEnd01 * (float) regionHashScale));

    HashInputStream stream (std::move (prefix), (int64_t) samples.size(),
                            [&samples] (int64_t first, uint32_t* dest, size_t maxValues)
                            {
                                for (size_t i = 0; i < maxValues; ++i)
                                    dest[i] = canonicalBits (samples[(size_t) first + i]);

                                return maxValues;
                            });
    return digestHex (stream);
}

// Returns an empty File unless the path is exactly cache folder, expected hash and one .wav name,
// and a regular file exists there inside the cache folder.
juce::File resolveHashedCacheFile (const juce::File& contentRoot, const juce::String& cacheFolderPath,
                                  const juce::String& relativePath, const juce::String& expectedHash)
{
    if (contentRoot == juce::File() || ! isContentHashText (expectedHash))
        return {};

    const auto prefix = cacheFolderPath + "/" + expectedHash + "/";

    if (! relativePath.startsWith (prefix))
        return {};

    const auto name = relativePath.substring (prefix.length());

    if (name.isEmpty() || name == "." || name == ".." || ! name.endsWithIgnoreCase (".wav"))
        return {};

    // Both separators are refused on every platform, so the name stays a single path component.
    if (name.containsAnyOf ("/\\"))
        return {};

    const auto cacheFolder = contentRoot.getChildFile (cacheFolderPath);
    // Rebuilt from the checked parts instead of the stored text, then tested on disk for lying
    // inside the cache folder.
    const auto file = cacheFolder.getChildFile (expectedHash).getChildFile (name);
    return orvane::platform::isRegularFileInside (file, cacheFolder) ? file : juce::File();
}

juce::File resolveSampleCacheFile (const juce::File& contentRoot, const juce::String& relativePath,
                                   const juce::String& expectedHash)
{
    return resolveHashedCacheFile (contentRoot, sampleCacheFolder, relativePath, expectedHash);
}

} // namespace ORVANE::Sampling
