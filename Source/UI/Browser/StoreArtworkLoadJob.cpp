#include "UI/Browser/StoreArtworkLoadJob.h"

#include "Platform/FileAccess.h"

#include <cstring>
#include <optional>

namespace orvane
{
namespace
{
juce::uint32 bigEndian (const juce::uint8* p, int bytes) noexcept
{
    juce::uint32 value = 0;

    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];

    return value;
}

/** The width and height a PNG, GIF or JPEG header states; nothing for anything else. */
std::optional<std::pair<juce::uint32, juce::uint32>> readImageSize (const juce::MemoryBlock& data)
{
    const auto* p = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();

    if (size >= 24 && std::memcmp (p, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp (p + 12, "IHDR", 4) == 0)
        return std::pair { bigEndian (p + 16, 4), bigEndian (p + 20, 4) };

    if (size >= 10 && std::memcmp (p, "GIF8", 4) == 0)
        return std::pair { (juce::uint32) (p[6] | (p[7] << 8)), (juce::uint32) (p[8] | (p[9] << 8)) };

    if (size < 4 || p[0] != 0xff || p[1] != 0xd8)
        return std::nullopt;

    // JPEG: walk the marker segments up to the first start-of-frame.
    for (size_t at = 2; at + 9 <= size;)
    {
        if (p[at] != 0xff)
            return std::nullopt;

        const auto marker = p[at + 1];
        const auto length = bigEndian (p + at + 2, 2);
        const auto isFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;

        if (isFrame)
            return std::pair { bigEndian (p + at + 7, 2), bigEndian (p + at + 5, 2) };

        if (length < 2)
            return std::nullopt;

        at += 2 + length;
    }

    return std::nullopt;
}

} // namespace

juce::Image decodeArtworkImage (const juce::MemoryBlock& data)
{
    const auto stated = readImageSize (data);

    if (! stated.has_value() || stated->first == 0 || stated->second == 0 || stated->first > maxArtworkSide
        || stated->second > maxArtworkSide)
        return {};

    return juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
}

juce::File getExistingArtworkFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);
    return file.existsAsFile() ? file : juce::File();
}

//==============================================================================
StoreArtworkLoadJob::StoreArtworkLoadJob (juce::String filePath, Callback callback)
    : juce::ThreadPoolJob ("ORVANE store artwork decode"), file (std::move (filePath)), onDecoded (std::move (callback))
{
}

StoreArtworkLoadJob::StoreArtworkLoadJob (const store::StoreArtworkCache::Result& result, Callback callback)
    : juce::ThreadPoolJob ("ORVANE store artwork decode"), file (result.file == juce::File() ? juce::String() : result.file.getFullPathName()),
      data (result.data), onDecoded (std::move (callback))
{
}

juce::ThreadPoolJob::JobStatus StoreArtworkLoadJob::runJob()
{
    if (shouldExit())
        return jobHasFinished;

    juce::Image image;

    if (const auto local = getExistingArtworkFile (file); local != juce::File())
    {
        // The type and size are checked on the opened file: a FIFO or a device never blocks.
        if (const auto content = platform::readRegularFile (local, maxFileBytes))
            image = decodeArtworkImage (*content);
    }
    else if (data.getSize() >= 5)
    {
        image = decodeArtworkImage (data);
    }

    if (! shouldExit() && onDecoded)
        juce::MessageManager::callAsync ([done = onDecoded, image] { done (image); });

    return jobHasFinished;
}

} // namespace orvane
