/*
 * Turns the bytes of a JPEG, PNG or GIF into a juce::Image. decodeArtworkImage picks the decoder
 * by the leading bytes, and each decoder reads the header, checks the size against the shared
 * limits and only then allocates the picture. A failure gives a null image. A finished picture
 * carries the property "originalImageHadAlpha", which tells whether the source had transparency.
 */
#include "UI/Media/ArtworkDecoder.h"

#include <gif_lib.h>
#include <png.h>
#include <turbojpeg.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace orvane
{
namespace
{
// Both sides are checked before the product is formed, and the arithmetic is 64-bit, so it cannot
// overflow. Four bytes per pixel are counted even for pictures stored with three: 1000 by 500
// counts as 2,000,000 bytes.
bool isShowableSize (juce::int64 width, juce::int64 height) noexcept
{
    return width > 0 && height > 0 && width <= maxArtworkSide && height <= maxArtworkSide
           && width * height * 4 <= maxArtworkDecodedBytes;
}

bool startsWith (const juce::MemoryBlock& data, const void* magic, size_t size) noexcept
{
    // The length test comes first, so a block shorter than the signature is never read past its
    // end.
    return data.getSize() >= size && std::memcmp (data.getData(), magic, size) == 0;
}

//==============================================================================
/*  JPEG: TurboJPEG reads the header, then decodes straight into the picture's rows (JUCE's RGB
    pixels lie in memory as blue, green, red). It leaves the decoder on a fatal error; after a
    warning (a damaged but finished scan) the picture is kept, as it always was.
*/
juce::Image decodeJpeg (const juce::MemoryBlock& data)
{
    auto* const handle = tjInitDecompress();

    if (handle == nullptr)
        return {};

    // From here on the handle is released on every return.
    const juce::ScopeGuard destroy { [handle] { tjDestroy (handle); } };
    const auto* bytes = static_cast<const unsigned char*> (data.getData());
    const auto size = (unsigned long) data.getSize();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;

    if (tjDecompressHeader3 (handle, bytes, size, &width, &height, &subsampling, &colourspace) != 0 || ! isShowableSize (width, height))
        return {};

    // The memory is left uncleared because the decoder fills the rows.
    juce::Image image (juce::Image::RGB, width, height, false);
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        // The decoder writes three bytes per pixel. With any other spacing the colours would land
        // in the wrong places.
        if (pixels.pixelStride != 3)
            return {};

        // The line stride is passed because rows may be padded: five pixels take 15 bytes, but the
        // row may occupy 16. The flag makes a progressive file with an unreasonable number of
        // scans fail.
        if (tjDecompress2 (handle, bytes, size, pixels.data, width, pixels.lineStride, height, TJPF_BGR, TJFLAG_LIMITSCANS) != 0
            && tjGetErrorCode (handle) != TJERR_WARNING)
            return {};
    }

    image.getProperties()->set ("originalImageHadAlpha", false);
    return image;
}

//==============================================================================
/*  PNG: libpng with its size limits, an error handler that always leaves through the jump
    buffer, and the rows of the picture itself as its output (blue, green, red and, with alpha,
    then alpha). The two functions that set a jump point hold nothing that needs destroying.
*/
struct PngSource
{
    const unsigned char* bytes;
    size_t size;
    size_t at;
};

void readPngBytes (png_structp png, png_bytep out, size_t count)
{
    auto& source = *static_cast<PngSource*> (png_get_io_ptr (png));

    // libpng expects exactly count bytes. With 4 left and 8 wanted, png_error jumps out and the
    // copy below is not reached.
    if (count > source.size - source.at)
        png_error (png, "truncated");

    std::memcpy (out, source.bytes + source.at, count);
    source.at += count;
}

// libpng requires that an error handler does not return. The jump lands at the setjmp of the
// function now reading, which then returns false.
[[noreturn]] void leavePng (png_structp png, png_const_charp) { png_longjmp (png, 1); }
void ignorePngWarning (png_structp, png_const_charp) {}

// hasAlpha and rowBytes describe the rows after conversion, not as stored in the file.
struct PngHeader
{
    png_uint_32 width = 0, height = 0;
    bool hasAlpha = false;
    size_t rowBytes = 0;
};

// Reads the header and sets up conversions so that any PNG type arrives as 8-bit blue, green, red,
// with alpha where the file has transparency.
bool readPngHeader (png_structp png, png_infop info, PngSource* source, PngHeader* header)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    // Set before png_read_info, so that an oversized header or chunk is refused while it is being
    // read.
    png_set_user_limits (png, maxArtworkSide, maxArtworkSide);
    png_set_chunk_malloc_max (png, 8 * 1024 * 1024);
    png_set_read_fn (png, source, readPngBytes);
    png_read_info (png, info);

    int bitDepth = 0, colourType = 0;
    png_get_IHDR (png, info, &header->width, &header->height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

    png_bytep transAlpha = nullptr;
    png_color_16p transColour = nullptr;
    int numTrans = 0;
    png_get_tRNS (png, info, &transAlpha, &numTrans, &transColour);
    // Transparency can come from an alpha channel or from a tRNS chunk. Without that chunk
    // numTrans stays 0.
    header->hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || numTrans != 0;

    if (bitDepth == 16)
        png_set_strip_16 (png);

    // Expands palette entries to colours, small grey depths to 8 bits, and tRNS data to a full
    // alpha channel.
    if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8 || png_get_valid (png, info, PNG_INFO_tRNS) != 0)
        png_set_expand (png);

    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb (png);

    if (header->hasAlpha)
        png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
    else
        png_set_strip_alpha (png);

    png_set_bgr (png);
    png_set_interlace_handling (png);
    // Must follow the conversions, since only then does the row size include them. A palette
    // picture 10 pixels wide with tRNS gives 40 bytes per row, not 10.
    png_read_update_info (png, info);
    header->rowBytes = png_get_rowbytes (png, info);
    return true;
}

// Needs one writable row of rowBytes for each line. The end of the file is read too, so an error
// after the last row also fails the picture.
bool readPngRows (png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    png_read_image (png, rows);
    png_read_end (png, nullptr);
    juce::ignoreUnused (info);
    return true;
}

juce::Image decodePng (const juce::MemoryBlock& data)
{
    auto png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, leavePng, ignorePngWarning);

    if (png == nullptr)
        return {};

    auto info = png_create_info_struct (png);
    // Captured by reference, so the guard sees the current pointers, and a failed info struct is
    // passed as null.
    const juce::ScopeGuard destroy { [&png, &info] { png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr); } };

    if (info == nullptr)
        return {};

    PngSource source { static_cast<const unsigned char*> (data.getData()), data.getSize(), 0 };
    PngHeader header;

    // The row size must match the picture's pixel layout exactly; otherwise libpng would write
    // past the end of a row.
    if (! readPngHeader (png, info, &source, &header) || ! isShowableSize (header.width, header.height)
        || header.rowBytes != (size_t) header.width * (header.hasAlpha ? 4 : 3))
        return {};

    juce::Image image (header.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, (int) header.width, (int) header.height, false);
    {
        // Read access is needed as well, because premultiplying reads back what libpng wrote.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

        if (pixels.pixelStride != (header.hasAlpha ? 4 : 3))
            return {};

        std::vector<png_bytep> rows ((size_t) header.height);

        for (int y = 0; y < pixels.height; ++y)
            rows[(size_t) y] = pixels.getLinePointer (y);

        if (! readPngRows (png, info, rows.data()))
            return {};

        // libpng delivers straight alpha, while JUCE's ARGB pixels are premultiplied: red 200 at
        // alpha 128 becomes about 100.
        if (header.hasAlpha)
            for (int y = 0; y < pixels.height; ++y)
                for (int x = 0; x < pixels.width; ++x)
                    reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))->premultiply();
    }

    image.getProperties()->set ("originalImageHadAlpha", header.hasAlpha);
    return image;
}

//==============================================================================
/*  GIF: giflib, record by record up to the first frame, whose size and place are checked
    against the screen before its rows are decoded. Later colour tables overwrite earlier
    entries, and a control block's transparent colour stays clear for the frame.
*/
int readGifBytes (GifFileType* gif, GifByteType* out, int count)
{
    auto& source = *static_cast<PngSource*> (gif->UserData);
    // A short read is allowed here: with 10 bytes left and 16 asked for, 10 are copied and
    // returned. A negative count is treated as 0.
    const auto n = (size_t) juce::jmin ((juce::int64) juce::jmax (0, count), (juce::int64) (source.size - source.at));
    std::memcpy (out, source.bytes + source.at, n);
    source.at += n;
    return (int) n;
}

void takeColours (const ColorMapObject* map, juce::PixelARGB* palette)
{
    if (map == nullptr)
        return;

    // Entries beyond the map keep their colour. A frame map of 4 colours replaces indices 0 to 3
    // and leaves 4 to 255 from the screen's table.
    for (int i = 0; i < juce::jmin (256, map->ColorCount); ++i)
        palette[i].setARGB (0xff, map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
}

// Decodes one frame into a picture of the frame's own size; its offset on the screen is checked
// but not applied. transparent is a palette index from 0 to 255, or -1 for none.
juce::Image decodeGifFrame (GifFileType* gif, const juce::PixelARGB* screenPalette, int transparent)
{
    const auto& frame = gif->Image;
    const auto width = frame.Width, height = frame.Height;

    if (! isShowableSize (width, height) || frame.Left < 0 || frame.Top < 0 || frame.Left + width > gif->SWidth
        || frame.Top + height > gif->SHeight)
        return {};

    juce::PixelARGB palette[256];
    std::copy (screenPalette, screenPalette + 256, palette);
    takeColours (frame.ColorMap, palette);

    // Done after the frame's colours are taken, since they would make this entry opaque again.
    if (transparent >= 0)
        palette[transparent].setARGB (0, 0, 0, 0);

    juce::Image image (transparent >= 0 ? juce::Image::ARGB : juce::Image::RGB, width, height, transparent >= 0);
    std::vector<GifPixelType> row ((size_t) width);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
    const int starts[] = { 0, 4, 2, 1 }, steps[] = { 8, 8, 4, 2 };

    // For a height of 10 the passes fill rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and
    // 9. A frame that is not interlaced takes a single pass from top to bottom.
    for (int pass = 0; pass < (frame.Interlace ? 4 : 1); ++pass)
    {
        for (int y = frame.Interlace ? starts[pass] : 0; y < height; y += frame.Interlace ? steps[pass] : 1)
        {
            if (DGifGetLine (gif, row.data(), width) != GIF_OK)
                return {};

            for (int x = 0; x < width; ++x)
            {
                auto* const dest = pixels.getPixelPointer (x, y);

                if (transparent >= 0)
                    reinterpret_cast<juce::PixelARGB*> (dest)->set (palette[row[(size_t) x]]);
                else
                    reinterpret_cast<juce::PixelRGB*> (dest)->set (palette[row[(size_t) x]]);
            }
        }
    }

    image.getProperties()->set ("originalImageHadAlpha", transparent >= 0);
    return image;
}

juce::Image decodeGif (const juce::MemoryBlock& data)
{
    PngSource source { static_cast<const unsigned char*> (data.getData()), data.getSize(), 0 };
    int error = 0;
    auto* const gif = DGifOpen (&source, readGifBytes, &error);

    if (gif == nullptr)
        return {};

    const juce::ScopeGuard close { [gif] { DGifCloseFile (gif, nullptr); } };

    if (! isShowableSize (gif->SWidth, gif->SHeight))
        return {};

    juce::PixelARGB palette[256];

    // Starts as opaque black, so an index that no colour table covers still has a defined colour.
    for (auto& p : palette)
        p.setARGB (0xff, 0, 0, 0);

    takeColours (gif->SColorMap, palette);

    // Walks the records until an image is found. The end of the file or an unexpected record
    // before that gives a null image.
    for (int transparent = -1;;)
    {
        GifRecordType record = UNDEFINED_RECORD_TYPE;

        if (DGifGetRecordType (gif, &record) != GIF_OK)
            return {};

        if (record == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc (gif) == GIF_OK ? decodeGifFrame (gif, palette, transparent) : juce::Image();

        if (record != EXTENSION_RECORD_TYPE)
            return {};

        int code = 0;
        GifByteType* block = nullptr;

        if (DGifGetExtension (gif, &code, &block) != GIF_OK)
            return {};

        // The first byte is the block's length, bit 0 of the next says whether a transparent
        // colour is given, and byte 4 holds its index.
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4 && (block[1] & 1) != 0)
            transparent = block[4];

        // The remaining sub-blocks must be read to the end, or the next record would be looked for
        // in the middle of this extension.
        while (block != nullptr)
            if (DGifGetExtensionNext (gif, &block) != GIF_OK)
                return {};
    }
}

} // namespace

// The content alone decides, so a wrong file extension does not matter. Empty data or an unknown
// signature gives a null image.
juce::Image decodeArtworkImage (const juce::MemoryBlock& data)
{
    if (startsWith (data, "\x89PNG\r\n\x1a\n", 8))
        return decodePng (data);

    if (startsWith (data, "GIF87a", 6) || startsWith (data, "GIF89a", 6))
        return decodeGif (data);

    if (startsWith (data, "\xff\xd8", 2))
        return decodeJpeg (data);

    return {};
}

} // namespace orvane
