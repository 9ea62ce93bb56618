/*
 * Builds picture files in memory and passes each to decodeArtworkImage, then judges the image that
 * comes back. JPEG and PNG results are compared byte for byte with what JUCE's loader makes of the
 * same file, and GIF results with a picture painted from the indices that were written. Malformed
 * or oversized files have to give an invalid image, and where allocation counting is available
 * they may ask for less than 2 MiB on the way. The helpers come first: writers that drive JUCE,
 * libpng, giflib and TurboJPEG, hand-assembled headers, and largestPixelDifference, which the
 * comparisons go through.
 */
#include "UI/Media/ArtworkDecoder.h"

#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <gif_lib.h>
#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <functional>
#include <iterator>
#include <vector>

namespace
{
using namespace orvane;
using Bytes = std::vector<unsigned char>;

juce::MemoryBlock block (const Bytes& bytes) { return { bytes.data(), bytes.size() }; }

/** A picture with every channel varying, and a ramp of alpha when it has alpha. */
juce::Image testPicture (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, true);

    // Red and green rise along x and y without reaching 255: at width 61 the last column gives 60
    // * 255 / 61 = 250. Blue wraps at 256, so neighbouring pixels differ in all but a smooth ramp.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 255 / width), (juce::uint8) (y * 255 / height), (juce::uint8) ((x * 7 + y * 13) & 0xff), format == juce::Image::ARGB ? (juce::uint8) ((x + y) * 255 / (width + height)) : (juce::uint8) 0xff));

    return image;
}

// The format is taken by rvalue reference because writeImageToStream is not const, which lets
// callers pass a temporary or a moved local whose quality was set beforehand.
juce::MemoryBlock writtenByJuce (juce::ImageFileFormat&& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (format.writeImageToStream (image, out));
    return out.getMemoryBlock();
}

/** A PNG of raw rows, written by libpng in any of its colour types, depths and interlacing. */
juce::MemoryBlock writtenByLibpng (int width, int height, int colourType, int bitDepth, bool interlaced,
                                   const std::function<void (int y, unsigned char* row)>& fillRow, int paletteSize = 0,
                                   int transparentEntries = 0)
{
    auto png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto info = png_create_info_struct (png);
    juce::MemoryOutputStream out;
    // libpng hands the stream back through png_get_io_ptr, since a captureless lambda is needed to
    // convert to its C function pointer.
    png_set_write_fn (
        png, &out, [] (png_structp p, png_bytep data, size_t size) { static_cast<juce::MemoryOutputStream*> (png_get_io_ptr (p))->write (data, size); },
        nullptr);
    png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, bitDepth, colourType,
                  interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    std::vector<png_color> palette ((size_t) paletteSize);
    std::vector<png_byte> alphas ((size_t) transparentEntries);

    // Entry 5, for example, becomes (200, 105, 85). Red is i * 40 in a byte, so a palette of more
    // than seven entries would start to wrap.
    for (int i = 0; i < paletteSize; ++i)
        palette[(size_t) i] = { (png_byte) (i * 40), (png_byte) (255 - i * 30), (png_byte) (i * 17) };

    // Alphas run 0, 60, 120, 180 for four entries. Palette entries beyond the transparent ones
    // have no alpha stored, and PNG treats those as opaque.
    for (int i = 0; i < transparentEntries; ++i)
        alphas[(size_t) i] = (png_byte) (i * 60);

    if (paletteSize > 0)
        png_set_PLTE (png, info, palette.data(), paletteSize);

    if (transparentEntries > 0)
        png_set_tRNS (png, info, alphas.data(), transparentEntries, nullptr);

    png_write_info (png, info);
    // The row length comes from libpng, so it follows depth and colour type: 19 grey pixels of 4
    // bits take 10 bytes, and 13 pixels of 16-bit grey and alpha take 52. The fillRow callbacks
    // below write exactly those lengths.
    std::vector<std::vector<unsigned char>> rows ((size_t) height, std::vector<unsigned char> (png_get_rowbytes (png, info)));
    std::vector<png_bytep> pointers;

    for (int y = 0; y < height; ++y)
    {
        fillRow (y, rows[(size_t) y].data());
        // The outer vector has its full size before this loop, so the row pointers stay valid
        // until the image is written.
        pointers.push_back (rows[(size_t) y].data());
    }

    // An interlaced image is written in several passes over the same rows, so png_write_image
    // needs all of them at once and makes the passes itself.
    png_write_image (png, pointers.data());
    png_write_end (png, nullptr);
    png_destroy_write_struct (&png, &info);
    return out.getMemoryBlock();
}

/** The colours of the GIFs below, and the colour index of each of their pixels. */
const GifColorType gifColours[] = { { 10, 20, 30 }, { 200, 100, 50 }, { 0, 255, 0 }, { 255, 255, 255 },
                                    { 1, 2, 3 }, { 128, 0, 255 }, { 77, 66, 55 }, { 0, 0, 0 } };
// giflib makes colour maps only for a power of two, and the 3 bits of colour resolution passed
// below also fit eight colours.
constexpr int gifColourCount = (int) std::size (gifColours);

// The x * y term makes the step between neighbours change from row to row, so swapped or shifted
// rows show up as wrong colours. At (2, 1) the index is (6 + 5 + 2) % 8 = 5.
int gifIndexAt (int x, int y) { return (x * 3 + y * 5 + x * y) % gifColourCount; }

/** A GIF of one frame of gifIndexAt's indices over gifColours, written by giflib. */
juce::MemoryBlock writtenByGiflib (int width, int height, int transparentIndex, bool interlaced)
{
    juce::MemoryOutputStream out;
    int error = 0;
    // giflib compares the returned count with the size it asked for, so a failed stream write is
    // reported as 0.
    auto* gif = EGifOpen (
        &out, [] (GifFileType* g, const GifByteType* data, int size) { return static_cast<juce::MemoryOutputStream*> (g->UserData)->write (data, (size_t) size) ? size : 0; },
        &error);
    auto* map = GifMakeMapObject (gifColourCount, gifColours);
    // Selects GIF89a, the version that has graphics control extensions. It has to come before the
    // screen descriptor, since the version is written with it.
    EGifSetGifVersion (gif, true);
    EXPECT_EQ (EGifPutScreenDesc (gif, width, height, 3, 0, map), GIF_OK);

    if (transparentIndex >= 0)
    {
        // The first byte sets the transparent colour flag, the next two are a delay of zero and
        // the last is the transparent index. The block applies to the image after it, so it is
        // written before the image descriptor.
        const GifByteType control[] = { 1, 0, 0, (GifByteType) transparentIndex };
        EXPECT_EQ (EGifPutExtension (gif, GRAPHICS_EXT_FUNC_CODE, 4, control), GIF_OK);
    }

    EXPECT_EQ (EGifPutImageDesc (gif, 0, 0, width, height, interlaced, nullptr), GIF_OK);
    std::vector<GifPixelType> row ((size_t) width);
    // EGifPutLine stores lines in the order it gets them, so an interlaced file has to be fed in
    // GIF's four passes. For 13 rows these are 0, 8, then 4, 12, then 2, 6, 10, then the odd rows.
    const int starts[] = { 0, 4, 2, 1 }, steps[] = { 8, 8, 4, 2 };

    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
    {
        for (int y = interlaced ? starts[pass] : 0; y < height; y += interlaced ? steps[pass] : 1)
        {
            for (int x = 0; x < width; ++x)
                row[(size_t) x] = (GifPixelType) gifIndexAt (x, y);

            EXPECT_EQ (EGifPutLine (gif, row.data(), width), GIF_OK);
        }
    }

    // Closing writes the trailer and frees the GIF handle, so the bytes are complete only after
    // it. The colour map made above is still the caller's and is freed separately.
    EXPECT_EQ (EGifCloseFile (gif, &error), GIF_OK);
    GifFreeMapObject (map);
    return out.getMemoryBlock();
}

/** What a GIF of writtenByGiflib shows: each index's colour, fully clear for the transparent index. */
juce::Image gifAsWritten (int width, int height, int transparentIndex)
{
    // The format is ARGB as soon as a transparent index is given, because largestPixelDifference
    // treats a different format as a mismatch even where the colours agree.
    juce::Image image (transparentIndex >= 0 ? juce::Image::ARGB : juce::Image::RGB, width, height, true);

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto index = gifIndexAt (x, y);
            const auto& c = gifColours[index];
            image.setPixelAt (x, y, index == transparentIndex ? juce::Colour() : juce::Colour (c.Red, c.Green, c.Blue));
        }
    }

    return image;
}

/** The largest difference of one channel between the two pictures' pixels (-1 when their format or size differ). */
int largestPixelDifference (const juce::Image& a, const juce::Image& b)
{
    // The -1 fails the callers' comparison with 0, and returning here also keeps the loop from
    // reading the second picture with the wrong size or stride.
    if (a.getFormat() != b.getFormat() || a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return -1;

    int largest = 0;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);

    // Compares stored bytes, so ARGB pixels are compared with their colours premultiplied by
    // alpha. Only width * pixelStride bytes of a line are read, which leaves out any padding at
    // its end.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth() * pa.pixelStride; ++x)
            largest = std::max (largest, std::abs ((int) pa.getLinePointer (y)[x] - (int) pb.getLinePointer (y)[x]));

    return largest;
}

TEST (ArtworkDecoder, ValidJpegsAndPngsDecodeAsJuceDecodedThem)
{
    // Neither 61 nor 37 is a multiple of 8, so the JPEG's last column and row of blocks are only
    // partly inside the picture.
    const auto rgb = testPicture (juce::Image::RGB, 61, 37), argb = testPicture (juce::Image::ARGB, 61, 37);

    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.9f);

    const struct
    {
        const char* name;
        juce::MemoryBlock file;
        juce::Image::PixelFormat format;
    } cases[] = {
        { "JPEG", writtenByJuce (std::move (jpeg), rgb), juce::Image::RGB },
        { "PNG, RGB", writtenByJuce (juce::PNGImageFormat(), rgb), juce::Image::RGB },
        { "PNG, RGBA", writtenByJuce (juce::PNGImageFormat(), argb), juce::Image::ARGB },
        { "PNG, 4-bit grey, interlaced", writtenByLibpng (19, 11, PNG_COLOR_TYPE_GRAY, 4, true, [] (int y, unsigned char* row) { for (int i = 0; i < 10; ++i) row[i] = (unsigned char) (i * 37 + y * 11); }),
          juce::Image::RGB },
        { "PNG, palette with transparent entries", writtenByLibpng (
                                                       9, 7, PNG_COLOR_TYPE_PALETTE, 8, false, [] (int y, unsigned char* row) { for (int x = 0; x < 9; ++x) row[x] = (unsigned char) ((x + y) % 6); }, 6, 4),
          juce::Image::ARGB },
        { "PNG, 16-bit grey and alpha, interlaced", writtenByLibpng (13, 9, PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, [] (int y, unsigned char* row) { for (int i = 0; i < 52; ++i) row[i] = (unsigned char) (i * 29 + y * 5); }),
          juce::Image::ARGB },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto ours = decodeArtworkImage (c.file);
        const auto juces = juce::ImageFileFormat::loadFrom (c.file.getData(), c.file.getSize());

        // Both images have to be valid before they are compared: two null images have the same
        // format and size, so they would get past the mismatch check.
        ASSERT_TRUE (ours.isValid());
        ASSERT_TRUE (juces.isValid());
        EXPECT_EQ (ours.getFormat(), c.format);
        // The JPEG decoder is the same system library JUCE's loader drives, with the same DCT.
        EXPECT_EQ (largestPixelDifference (ours, juces), 0);
    }
}

TEST (ArtworkDecoder, ValidGifsShowTheColoursOfTheirWrittenIndices)
{
    // The one-row case keeps a pixel of its transparent index: over x = 0 to 8 the indices are 0,
    // 3, 6, 1, 4, 7, 2, 5, 0, so index 7 falls at x = 5.
    const struct
    {
        const char* name;
        int width, height, transparentIndex;
        bool interlaced;
    } cases[] = {
        { "opaque", 17, 12, -1, false },
        { "transparent colour, interlaced", 17, 13, 2, true },
        { "one row", 9, 1, 7, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto decoded = decodeArtworkImage (writtenByGiflib (c.width, c.height, c.transparentIndex, c.interlaced));

        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (largestPixelDifference (decoded, gifAsWritten (c.width, c.height, c.transparentIndex)), 0);
    }
}

/** A JPEG's bytes with the table selectors of one scan header replaced. */
juce::MemoryBlock withScanTables (const juce::MemoryBlock& jpeg, unsigned char selectors, int scanIndex)
{
    auto bytes = jpeg;
    auto* p = static_cast<unsigned char*> (bytes.getData());
    int scans = 0;

    // Starts after the two-byte start-of-image marker. The bound keeps the marker and its two
    // length bytes inside the block.
    for (size_t at = 2; at + 4 <= bytes.getSize();)
    {
        const auto marker = p[at + 1];

        // Entropy-coded bytes, stuffed zeros, fill bytes and restart markers are stepped over.
        if (p[at] != 0xff || marker == 0x00 || marker == 0xff || (marker >= 0xd0 && marker <= 0xd7))
        {
            ++at;
            continue;
        }

        // The count goes up only at a start-of-scan marker, because the left side is tested first;
        // scanIndex 0 therefore means the first scan.
        if (marker == 0xda && scans++ == scanIndex)
        {
            // In a scan header the component count follows the length, then come pairs of
            // component id and table selector. The selectors therefore sit two bytes apart from
            // offset 6, and each holds the DC table in its high half and the AC table in its low
            // half.
            for (int c = 0; c < p[at + 4]; ++c)
                p[at + 6 + 2 * (size_t) c] = selectors;

            return bytes;
        }

        // A segment's stated length includes its own two bytes but not the marker, so a length of
        // 17 moves on by 19.
        at += 2 + (size_t) ((p[at + 2] << 8) | p[at + 3]);
    }

    ADD_FAILURE() << "no scan " << scanIndex;
    return bytes;
}

juce::MemoryBlock progressiveJpeg (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    auto* handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The pixels are read as three bytes in blue, green, red order, so the picture has to be RGB.
    // lineStride is passed so that padded lines are read correctly.
    EXPECT_EQ (tjCompress2 (handle, pixels.data, image.getWidth(), pixels.lineStride, image.getHeight(), TJPF_BGR, &out, &size,
                            TJSAMP_420, 90, TJFLAG_PROGRESSIVE),
               0);
    // The block copies the bytes, so TurboJPEG's buffer, which tjCompress2 allocated because out
    // was null, can be freed next.
    juce::MemoryBlock result (out, size);
    tjFree (out);
    tjDestroy (handle);
    return result;
}

// Writes a GIF with one frame whose screen and frame sizes are stated freely. The pixel data is
// the same few bytes for any size, so a frame of 8 x 8 runs out of pixels.
Bytes withScreen (int screenWidth, int screenHeight, int left, int top, int width, int height)
{
    Bytes gif { 'G', 'I', 'F', '8', '9', 'a' };
    // GIF stores its 16-bit numbers low byte first: 5000 is 0x1388 and goes in as 0x88, 0x13.
    const auto le = [&gif] (int v) { gif.insert (gif.end(), { (unsigned char) (v & 0xff), (unsigned char) (v >> 8) }); };
    le (screenWidth);
    le (screenHeight);
    gif.insert (gif.end(), { 0x80, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, ',' }); // a two-colour table
    le (left);
    le (top);
    le (width);
    le (height);
    gif.insert (gif.end(), { 0, 2, 2, 0x4c, 0x01, 0, ';' });
    return gif;
}

TEST (ArtworkDecoder, HostilePicturesAreRefusedBeforeTheirStatedSizeIsAllocated)
{
    const auto picture = testPicture (juce::Image::RGB, 64, 48);
    const auto baseline = writtenByJuce (juce::JPEGImageFormat(), picture);
    auto truncatedPng = writtenByJuce (juce::PNGImageFormat(), picture);
    // Half the file keeps the header whole, so the failure comes while the pixels are read and not
    // from the stated size.
    truncatedPng.setSize (truncatedPng.getSize() / 2);

    // A signature and an IHDR of the given size with its CRC, then nothing.
    const auto pngOfSize = [] (juce::uint32 w, juce::uint32 h) {
        Bytes png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
        // PNG numbers are stored high byte first, the reverse of the GIF helper.
        for (const auto v : { w, h })
            for (int shift = 24; shift >= 0; shift -= 8)
                png.push_back ((unsigned char) (v >> shift));
        png.insert (png.end(), { 8, 2, 0, 0, 0 });
        // A chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes, starting
        // after the 8-byte signature and the 4-byte length. With a correct CRC the header itself
        // gives no reason for a refusal.
        const auto crc = (juce::uint32) crc32 (0, png.data() + 12, 17);
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back ((unsigned char) (crc >> shift));
        return png;
    };

    // The 4097 x 4096 picture would need 4097 * 4096 * 3 = 50,343,936 bytes, far over the limit
    // checked below. The 100000 x 1 one would need only about 300,000, so for it the invalid
    // result is the telling check. The frame at left 6 with width 4 ends at column 10 of an
    // 8-pixel screen.
    const struct
    {
        const char* name;
        juce::MemoryBlock file;
    } cases[] = {
        // A frame of no lines: libjpeg stops in the header.
        { "JPEG erring in its header", block ({ 0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x00, 0x00, 0x10, 0x03, 0x01, 0x22,
                                                0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xd9, 0x00 }) },
        { "JPEG whose scan uses an undefined table", withScanTables (baseline, 0x33, 0) },
        { "progressive JPEG erring in its second scan", withScanTables (progressiveJpeg (picture), 0xee, 1) },
        { "JPEG stating 65500 x 65500", block ({ 0xff, 0xd8, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0xff, 0xdc, 0xff, 0xdc, 0x01, 0x01, 0x11,
                                                 0x00, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0xff, 0xd9 }) },
        { "PNG stating 100000 x 1", block (pngOfSize (100000, 1)) },
        { "PNG stating 4097 x 4096", block (pngOfSize (4097, 4096)) },
        { "PNG cut off in its pixels", truncatedPng },
        { "GIF frame 65535 wide on an 8 x 8 screen", block (withScreen (8, 8, 0, 0, 65535, 1)) },
        { "GIF frame reaching past its screen", block (withScreen (8, 8, 6, 0, 4, 1)) },
        { "GIF screen of 5000 x 1", block (withScreen (5000, 1, 0, 0, 1, 1)) },
        { "GIF whose pixels end early", block (withScreen (8, 8, 0, 0, 8, 8)) },
        { "nothing", {} },
        { "bytes of no picture format", block ({ 'B', 'M', 1, 2, 3, 4, 5, 6 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        test::AudioThreadGuard memory;
        const auto image = decodeArtworkImage (c.file);
        // Disarmed before the checks, because the assertions and the recorded property allocate
        // memory of their own.
        memory.disarm();

        EXPECT_FALSE (image.isValid());
        ::testing::Test::RecordProperty (juce::String (c.name).replaceCharacters (" ,.", "___").toStdString(), std::to_string (memory.getCounts().allocatedBytes));

        // Without the guard's counts the limit would prove nothing, so there only the refusal is
        // checked.
        if (test::AudioThreadGuard::isAvailable())
        {
            EXPECT_LT (memory.getCounts().allocatedBytes, 2u << 20) << "bytes asked for while decoding";
        }
    }
}

TEST (ArtworkDecoder, TheLargestPictureTakesOneBufferOfItsOwnSize)
{
    juce::Image image (juce::Image::ARGB, maxArtworkSide, maxArtworkSide, true);
    // A half-transparent red corner gives the comparison pixels that are neither clear nor opaque,
    // while the rest stays clear.
    image.clear ({ 0, 0, 64, 64 }, juce::Colours::red.withAlpha (0.5f));
    const auto png = writtenByJuce (juce::PNGImageFormat(), image);

    test::AudioThreadGuard memory;
    const auto decoded = decodeArtworkImage (png);
    memory.disarm();

    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getWidth(), maxArtworkSide);
    // JUCE's own decode of the same file runs after the guard is disarmed, so its buffers are not
    // counted.
    EXPECT_EQ (largestPixelDifference (decoded, juce::ImageFileFormat::loadFrom (png.getData(), png.getSize())), 0);

    ::testing::Test::RecordProperty ("allocatedBytes", std::to_string (memory.getCounts().allocatedBytes));

    if (test::AudioThreadGuard::isAvailable())
    {
        // The budget is one decoded picture at the byte limit plus 2 MiB for everything else the
        // decoder asks for.
        EXPECT_LT (memory.getCounts().allocatedBytes, (size_t) maxArtworkDecodedBytes + (2u << 20));
    }
}

} // namespace
