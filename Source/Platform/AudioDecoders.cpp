#include "AudioDecoders.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace orvane::platform
{
namespace
{
/*  A reader over a decoder that yields interleaved float frames: it deinterleaves into the
    caller's channels through one scratch block sized when it was opened, seeks only when a read
    does not continue the last one, and gives silence past the end.
*/
class InterleavedFloatReader : public juce::AudioFormatReader
{
public:
    InterleavedFloatReader (const juce::String& name, int channels, double rate, juce::int64 length, unsigned int bits)
        : juce::AudioFormatReader (nullptr, name)
    {
        numChannels = (unsigned int) channels;
        sampleRate = rate;
        lengthInSamples = length;
        bitsPerSample = bits;
        usesFloatingPointData = true;
        chunkFrames = juce::jmax (1, scratchFloats / channels);
        scratch.resize ((size_t) (chunkFrames * channels));
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                      int numSamples) override
    {
        const auto channels = (int) numChannels;
        auto ok = true;
        auto stopped = false;

        if (startSampleInFile != position)
        {
            stopped = startSampleInFile < 0 || startSampleInFile >= lengthInSamples || ! seekTo (startSampleInFile);
            ok = ! stopped || startSampleInFile >= lengthInSamples;
            position = stopped ? -1 : startSampleInFile;
        }

        for (int done = 0; done < numSamples;)
        {
            const auto wanted = juce::jmin (chunkFrames, numSamples - done);
            auto got = stopped ? 0 : readInterleaved (scratch.data(), wanted);

            if (got < 0 || got > wanted)
            {
                ok = false;
                got = 0;
            }

            for (int c = 0; c < juce::jmin (numDestChannels, channels); ++c)
            {
                if (destChannels[c] == nullptr)
                    continue;

                auto* dest = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer + done;

                for (int i = 0; i < got; ++i)
                    dest[i] = scratch[(size_t) (i * channels + c)];

                std::fill (dest + got, dest + wanted, 0.0f);
            }

            if (! stopped)
                position += got;

            if (got < wanted && ! stopped)
            {
                // Running dry before the stated length is a broken file; after it, silence.
                ok = ok && position >= lengthInSamples;
                stopped = true;
                position = -1;
            }

            done += wanted;
        }

        return ok;
    }

protected:
    /** Reads up to frames interleaved frames into out: the count read (0 at the end), or -1. */
    virtual int readInterleaved (float* out, int frames) = 0;

    /** Moves to a frame; false when the decoder could not. */
    virtual bool seekTo (juce::int64 frame) = 0;

private:
    static constexpr int scratchFloats = 16384;
    std::vector<float> scratch;
    int chunkFrames = 1;
    juce::int64 position = 0;
};

//==============================================================================
bool isAcceptedSndfileFormat (int format) noexcept
{
    const auto major = format & SF_FORMAT_TYPEMASK;
    const auto sub = format & SF_FORMAT_SUBMASK;

    if (major == SF_FORMAT_OGG)
        return sub == SF_FORMAT_VORBIS;

    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64 && major != SF_FORMAT_AIFF
        && major != SF_FORMAT_FLAC)
        return false;

    switch (sub)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
            return true;
        default:
            return false;
    }
}

unsigned int bitsOfSndfileFormat (int format) noexcept
{
    switch (format & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return 8;
        case SF_FORMAT_PCM_16: return 16;
        case SF_FORMAT_PCM_24: return 24;
        case SF_FORMAT_DOUBLE: return 64;
        default: return 32;
    }
}

/** True when the first bytes open a container this reader accepts: the decoders of every other
    format libsndfile knows (MPEG among them) are never reached.
*/
bool hasAcceptedContainer (const unsigned char* head, size_t size) noexcept
{
    const auto is = [head, size] (size_t at, const char* tag) { return size >= at + 4 && std::memcmp (head + at, tag, 4) == 0; };

    return ((is (0, "RIFF") || is (0, "RF64")) && is (8, "WAVE")) || (is (0, "FORM") && (is (8, "AIFF") || is (8, "AIFC")))
           || is (0, "fLaC") || is (0, "OggS");
}

class SndfileReader final : public InterleavedFloatReader
{
public:
    SndfileReader (SNDFILE* openedFile, const SF_INFO& info)
        : InterleavedFloatReader (formatName (info.format), info.channels, (double) info.samplerate, (juce::int64) info.frames,
                                  bitsOfSndfileFormat (info.format)),
          file (openedFile)
    {
    }

    ~SndfileReader() override { sf_close (file); }

private:
    static juce::String formatName (int format)
    {
        switch (format & SF_FORMAT_TYPEMASK)
        {
            case SF_FORMAT_AIFF: return "AIFF";
            case SF_FORMAT_FLAC: return "FLAC";
            case SF_FORMAT_OGG: return "Ogg-Vorbis";
            default: return "WAV";
        }
    }

    int readInterleaved (float* out, int frames) override
    {
        const auto got = sf_readf_float (file, out, frames);
        return got < 0 || sf_error (file) != SF_ERR_NO_ERROR ? -1 : (int) got;
    }

    bool seekTo (juce::int64 frame) override { return sf_seek (file, (sf_count_t) frame, SEEK_SET) == (sf_count_t) frame; }

    SNDFILE* file;
};

//==============================================================================
/** The bytes of an MPEG stream and the read position the decoder's callbacks move. */
struct MemoryCursor
{
    juce::MemoryBlock bytes;
    size_t at = 0;

    static ssize_t read (void* handle, void* buffer, size_t count)
    {
        auto& cursor = *static_cast<MemoryCursor*> (handle);
        const auto n = std::min (count, cursor.bytes.getSize() - cursor.at);

        if (n > 0)
            std::memcpy (buffer, static_cast<const char*> (cursor.bytes.getData()) + cursor.at, n);

        cursor.at += n;
        return (ssize_t) n;
    }

    static off_t seek (void* handle, off_t offset, int whence)
    {
        auto& cursor = *static_cast<MemoryCursor*> (handle);
        const auto size = (off_t) cursor.bytes.getSize();
        const auto base = whence == SEEK_SET ? (off_t) 0 : (whence == SEEK_CUR ? (off_t) cursor.at : (whence == SEEK_END ? size : (off_t) -1));

        if (base < 0 || offset < -base || offset > size - base)
            return -1;

        cursor.at = (size_t) (base + offset);
        return (off_t) cursor.at;
    }
};

class MpegReader final : public InterleavedFloatReader
{
public:
    MpegReader (mpg123_handle* openedHandle, std::unique_ptr<MemoryCursor> source, int channels, double rate, juce::int64 length)
        : InterleavedFloatReader ("MPEG audio", channels, rate, length, 32), handle (openedHandle), cursor (std::move (source))
    {
    }

    ~MpegReader() override
    {
        mpg123_close (handle);
        mpg123_delete (handle);
    }

private:
    int readInterleaved (float* out, int frames) override
    {
        const auto frameBytes = sizeof (float) * numChannels;
        auto* const bytes = reinterpret_cast<unsigned char*> (out);
        const auto wanted = frameBytes * (size_t) frames;
        size_t filled = 0;

        while (filled < wanted)
        {
            size_t done = 0;
            const auto result = mpg123_read (handle, bytes + filled, wanted - filled, &done);
            filled += done;

            if (result == MPG123_DONE)
                break;

            if (result == MPG123_NEW_FORMAT)
            {
                // A stream that changes its channel count or rate part-way is not one recording.
                long rate = 0;
                int channels = 0, encoding = 0;

                if (mpg123_getformat (handle, &rate, &channels, &encoding) != MPG123_OK || channels != (int) numChannels
                    || (double) rate != sampleRate)
                    return -1;

                continue;
            }

            if (result != MPG123_OK)
                return -1;

            if (done == 0)
                break;
        }

        return (int) (filled / frameBytes);
    }

    bool seekTo (juce::int64 frame) override { return mpg123_seek (handle, (off_t) frame, SEEK_SET) == (off_t) frame; }

    mpg123_handle* handle;
    std::unique_ptr<MemoryCursor> cursor;
};

//==============================================================================
/*  The length a WAV, RF64 or AIFF header declares, read by the product itself: libsndfile
    shortens a data chunk that runs past the end of the file to the bytes the file holds, so a
    limit on the declared length could not be applied to what it reports.
*/
juce::uint32 littleEndian32 (const unsigned char* p) noexcept
{
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24);
}

juce::uint32 bigEndian32 (const unsigned char* p) noexcept
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | (juce::uint32) p[3];
}

/** What a container's header says of its sound data: the bytes of its data chunk (-1 when none
    was found) and, for AIFF, the sample frames its COMM chunk states (-1 when none).
*/
struct DeclaredData
{
    juce::int64 dataBytes = -1;
    juce::int64 statedFrames = -1;
};

/** Walks the chunk headers of a RIFF, RF64 or AIFF file as JUCE's readers do, reading nothing but
    the headers: at most maxHeaderChunks of them, none past the end of the file. The size of each
    chunk is the header's own, so a data chunk may declare far more than the file holds.
*/
DeclaredData readDeclaredData (int fd, juce::int64 fileSize, const unsigned char* head) noexcept
{
    constexpr int maxHeaderChunks = 256;
    const auto isRf64 = std::memcmp (head, "RF64", 4) == 0;
    const auto isAiff = std::memcmp (head, "FORM", 4) == 0;
    const auto size32 = isAiff ? &bigEndian32 : &littleEndian32;
    DeclaredData declared;
    juce::int64 rf64DataBytes = -1;
    juce::int64 at = 12;

    for (int chunk = 0; chunk < maxHeaderChunks && at + 8 <= fileSize; ++chunk)
    {
        unsigned char header[8];

        if (::pread (fd, header, sizeof (header), (off_t) at) != (ssize_t) sizeof (header))
            break;

        const auto size = (juce::int64) size32 (header + 4);
        const auto is = [&header] (const char* id) { return std::memcmp (header, id, 4) == 0; };

        // RF64 keeps the 64-bit data size in the ds64 chunk, which comes first.
        if (isRf64 && chunk == 0 && is ("ds64") && size >= 24)
        {
            unsigned char sizes[16];

            if (::pread (fd, sizes, sizeof (sizes), (off_t) (at + 8)) != (ssize_t) sizeof (sizes))
                break;

            const auto dataBytes = (juce::uint64) littleEndian32 (sizes + 8) | ((juce::uint64) littleEndian32 (sizes + 12) << 32);
            rf64DataBytes = (juce::int64) std::min<juce::uint64> (dataBytes, (juce::uint64) std::numeric_limits<juce::int64>::max());
        }
        else if (isAiff && is ("COMM") && size >= 6)
        {
            unsigned char frames[4];

            if (::pread (fd, frames, sizeof (frames), (off_t) (at + 10)) != (ssize_t) sizeof (frames))
                break;

            declared.statedFrames = (juce::int64) bigEndian32 (frames);
        }
        else if (! isAiff && is ("data"))
        {
            declared.dataBytes = isRf64 && rf64DataBytes >= 0 ? rf64DataBytes : size;
            break;
        }
        else if (isAiff && is ("SSND"))
        {
            // Its data starts after an offset and a block size.
            declared.dataBytes = std::max<juce::int64> (0, size - 8);

            if (declared.statedFrames >= 0)
                break;
        }

        at += 8 + size + (size & 1);
    }

    return declared;
}

/** The frames the header declares for frames of frameBytes bytes, as JUCE's readers take them: a
    WAV's data chunk; the fewer of an AIFF's stated frames and those its SSND chunk holds; -1 when
    the header declares no data.
*/
juce::int64 declaredFrames (const DeclaredData& declared, bool isAiff, int frameBytes) noexcept
{
    if (declared.dataBytes < 0 || frameBytes <= 0)
        return -1;

    const auto dataFrames = declared.dataBytes / frameBytes;
    return isAiff ? (declared.statedFrames >= 0 ? std::min (declared.statedFrames, dataFrames) : -1) : dataFrames;
}

bool isUsableLayout (int channels, double rate, juce::int64 length) noexcept
{
    return channels >= 1 && channels <= maxDecodedChannels && rate >= 1.0 && rate <= 768000.0 && length >= 0;
}

} // namespace

//==============================================================================
OpenedAudioFile openAudioFile (const juce::File& file)
{
    // Opened once, without blocking on a FIFO, and then checked to be a regular file.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);

    if (fd < 0)
        return {};

    struct stat status = {};
    unsigned char head[12] {};

    if (::fstat (fd, &status) != 0 || ! S_ISREG (status.st_mode) || ::pread (fd, head, sizeof (head), 0) != (ssize_t) sizeof (head)
        || ! hasAcceptedContainer (head, sizeof (head)))
    {
        ::close (fd);
        return {};
    }

    const auto isChunked = std::memcmp (head, "RIFF", 4) == 0 || std::memcmp (head, "RF64", 4) == 0 || std::memcmp (head, "FORM", 4) == 0;
    const auto declaredData = isChunked ? readDeclaredData (fd, (juce::int64) status.st_size, head) : DeclaredData {};

    SF_INFO info {};
    auto* opened = sf_open_fd (fd, SFM_READ, &info, SF_TRUE);

    if (opened == nullptr)
        return {}; // sf_open_fd closes the descriptor when it fails

    // A length the library cannot tell (it says SF_COUNT_MAX) is refused like any other unusable one.
    if (! isAcceptedSndfileFormat (info.format) || info.frames == SF_COUNT_MAX
        || ! isUsableLayout (info.channels, (double) info.samplerate, (juce::int64) info.frames))
    {
        sf_close (opened);
        return {};
    }

    const auto frameBytes = info.channels * (int) (bitsOfSndfileFormat (info.format) / 8);
    const auto headerFrames = declaredFrames (declaredData, std::memcmp (head, "FORM", 4) == 0, frameBytes);

    OpenedAudioFile result;
    result.reader = std::make_unique<SndfileReader> (opened, info);
    result.declaredLength = std::max (result.reader->lengthInSamples, headerFrames);
    return result;
}

std::unique_ptr<juce::AudioFormatReader> openMpegAudio (const juce::MemoryBlock& bytes)
{
    static std::once_flag initialised;
    std::call_once (initialised, [] { mpg123_init(); });

    if (bytes.isEmpty())
        return nullptr;

    auto* handle = mpg123_new (nullptr, nullptr);

    if (handle == nullptr)
        return nullptr;

    auto cursor = std::make_unique<MemoryCursor>();
    cursor->bytes = bytes;

    const long* rates = nullptr;
    size_t numRates = 0;
    mpg123_rates (&rates, &numRates);

    auto ok = mpg123_param (handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0) == MPG123_OK && mpg123_format_none (handle) == MPG123_OK;

    for (size_t i = 0; ok && i < numRates; ++i)
        ok = mpg123_format (handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) == MPG123_OK;

    long rate = 0;
    int channels = 0, encoding = 0;

    ok = ok && mpg123_replace_reader_handle (handle, &MemoryCursor::read, &MemoryCursor::seek, nullptr) == MPG123_OK
         && mpg123_open_handle (handle, cursor.get()) == MPG123_OK && mpg123_scan (handle) == MPG123_OK
         && mpg123_getformat (handle, &rate, &channels, &encoding) == MPG123_OK && encoding == MPG123_ENC_FLOAT_32;

    const auto length = ok ? (juce::int64) mpg123_length (handle) : (juce::int64) -1;

    if (! ok || ! isUsableLayout (channels, (double) rate, length) || mpg123_seek (handle, 0, SEEK_SET) != 0)
    {
        mpg123_close (handle);
        mpg123_delete (handle);
        return nullptr;
    }

    return std::make_unique<MpegReader> (handle, std::move (cursor), channels, (double) rate, length);
}

} // namespace orvane::platform
