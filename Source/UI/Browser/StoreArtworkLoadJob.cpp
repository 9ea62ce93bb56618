/*
 * Turns a path or a block of bytes into an image on a pool thread and posts the result to the
 * message thread. An existing file wins over the bytes, and one that fails to decode does not fall
 * back to them. The callback still runs, with an invalid image, when nothing could be decoded.
 */
#include "UI/Browser/StoreArtworkLoadJob.h"

#include "Platform/FileAccess.h"

namespace orvane
{
juce::File getExistingArtworkFile (const juce::String& path)
{
    // juce::File asserts on relative paths in debug builds, so they are turned away first.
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

    // The message holds its own copy of the callback, as the pool may delete this job before it
    // runs.
    if (! shouldExit() && onDecoded)
        juce::MessageManager::callAsync ([done = onDecoded, image] { done (image); });

    return jobHasFinished;
}

} // namespace orvane
