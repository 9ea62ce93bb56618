#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{

/** Writes the image as a PNG file in place of whatever stood there; false when it cannot. */
inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}

} // namespace orvane::test
