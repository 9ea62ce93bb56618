#pragma once

#include "Online/StoreArtworkCache.h"
#include "UI/Media/ArtworkDecoder.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

/*  Decoding store artwork off the message thread. The store shelf's pool runs one job per
    image, for the cards and the expansion header alike; each job works on its own copy of the
    path or bytes and hands the picture back in a posted message, whose receiver checks that it
    still wants it.
*/
namespace orvane
{

/** The file a path names when it is a full path of an existing file (not a folder); else none. */
juce::File getExistingArtworkFile (const juce::String& path);

/** Decodes a local image file or the answer of the artwork cache on a pool thread. */
class StoreArtworkLoadJob final : public juce::ThreadPoolJob
{
public:
    using Callback = std::function<void (juce::Image)>;

    /** The image of a local file (a full path). */
    StoreArtworkLoadJob (juce::String filePath, Callback onDecoded);

    /** The image of a cache answer: its file when there is one, else its bytes. */
    StoreArtworkLoadJob (const store::StoreArtworkCache::Result& result, Callback onDecoded);

    /** Decodes, unless asked to exit, and posts the image (invalid when it could not be read)
        to the message thread.
    */
    JobStatus runJob() override;

    /** The largest local file read: product pictures are kept at most this large. */
    static constexpr juce::int64 maxFileBytes = 32 * 1024 * 1024;

private:
    juce::String file;
    juce::MemoryBlock data;
    Callback onDecoded;
};

} // namespace orvane
