#pragma once

#include <juce_graphics/juce_graphics.h>

/*  The product's one reader of outside pictures: store, catalogue and pack artwork, from a file
    or the web service, is decoded here and never by JUCE's own image formats. JPEG goes through
    TurboJPEG, PNG through libpng and GIF through giflib, each through an interface that leaves
    the decoder on every error; the stated size is checked before a pixel is allocated.
*/
namespace orvane
{

/** The widest and tallest artwork decoded: a few kilobytes of PNG can claim a picture of
    gigabytes, which would be allocated before a single row is read.
*/
static constexpr int maxArtworkSide = 4096;

/** The most memory one decoded picture may take. */
static constexpr juce::int64 maxArtworkDecodedBytes = 64 * 1024 * 1024;

/** The picture the bytes hold, or an invalid image when they hold none this can show: a JPEG
    (RGB), a PNG (ARGB, premultiplied, when it has alpha or a transparent colour, else RGB) or
    the first frame of a GIF (ARGB when it has a transparent colour, else RGB), at most
    maxArtworkSide a side (a GIF's screen too, and its frame inside the screen). A damaged
    JPEG that its decoder can still finish is shown as decoded. Any thread.
*/
juce::Image decodeArtworkImage (const juce::MemoryBlock& data);

} // namespace orvane
