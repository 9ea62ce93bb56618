#include "ImageTurning.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace ImageTurning
{
namespace
{
// Positions along a row are stepped in fixed point with 32 fractional bits: across the widest
// row the steps' rounding stays far below the 1/256 pixel the weights resolve.
constexpr int fractionBits = 32;
constexpr double unit = 4294967296.0;

bool isInside (int index, int limit) noexcept
{
    return index >= 0 && index < limit;
}

void averageFour (std::uint8_t* out, const std::uint8_t* top, int lineStride, std::uint32_t subX, std::uint32_t subY) noexcept
{
    const auto* bottom = top + lineStride;
    const auto w00 = (256 - subX) * (256 - subY), w10 = subX * (256 - subY);
    const auto w11 = subX * subY, w01 = (256 - subX) * subY;

   #if defined(__SSE2__)
    // The four channels at once in single precision, which holds the sums exactly: every
    // product and partial sum is a whole number below 65536 x 255 + 32768, under 2^24.
    const auto zero = _mm_setzero_si128();
    const auto pair = [&] (const std::uint8_t* p, __m128& first, __m128& second) {
        const auto words = _mm_unpacklo_epi8 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p)), zero);
        first = _mm_cvtepi32_ps (_mm_unpacklo_epi16 (words, zero));
        second = _mm_cvtepi32_ps (_mm_unpackhi_epi16 (words, zero));
    };
    __m128 t0, t1, b0, b1;
    pair (top, t0, t1);
    pair (bottom, b0, b1);
    auto sum = _mm_add_ps (_mm_mul_ps (t0, _mm_set1_ps ((float) w00)), _mm_mul_ps (t1, _mm_set1_ps ((float) w10)));
    sum = _mm_add_ps (sum, _mm_add_ps (_mm_mul_ps (b1, _mm_set1_ps ((float) w11)), _mm_mul_ps (b0, _mm_set1_ps ((float) w01))));
    const auto channels = _mm_srli_epi32 (_mm_cvttps_epi32 (_mm_add_ps (sum, _mm_set1_ps (256.0f * 128.0f))), 16);
    const auto packed = _mm_packus_epi16 (_mm_packs_epi32 (channels, zero), zero);
    const auto word = (std::uint32_t) _mm_cvtsi128_si32 (packed);
    std::memcpy (out, &word, sizeof (word));
   #else
    for (int k = 0; k < 4; ++k)
        out[k] = (std::uint8_t) ((256u * 128u + w00 * top[k] + w10 * top[4 + k] + w11 * bottom[4 + k] + w01 * bottom[k]) >> 16);
   #endif
}

void averageTwo (std::uint8_t* out, const std::uint8_t* first, int stride, std::uint32_t sub) noexcept
{
    for (int k = 0; k < 4; ++k)
        out[k] = (std::uint8_t) ((128u + (256 - sub) * first[k] + sub * first[stride + k]) >> 8);
}
} // namespace

Turn::Turn (float angleRadians, juce::Point<float> centreInPixels) noexcept
    : cosine (std::cos ((double) angleRadians)), sine (std::sin ((double) angleRadians)), centre (centreInPixels.toDouble())
{
}

void resampleRow (const juce::Image::BitmapData& source, const juce::Image::BitmapData& destination, const Turn& turn, int y,
                  int x0, int x1) noexcept
{
    if (x1 <= x0 || source.width <= 0 || source.height <= 0)
        return;

    // The source position of the first pixel's centre, less half a pixel (where the weights of
    // its four neighbours start), and its step along the row: the turn's inverse.
    const auto dx = (double) x0 + 0.5 - turn.centre.x, dy = (double) y + 0.5 - turn.centre.y;
    auto u = (std::int64_t) std::floor ((turn.centre.x + turn.cosine * dx + turn.sine * dy - 0.5) * unit);
    auto v = (std::int64_t) std::floor ((turn.centre.y - turn.sine * dx + turn.cosine * dy - 0.5) * unit);
    const auto du = (std::int64_t) std::llround (turn.cosine * unit), dv = (std::int64_t) std::llround (-turn.sine * unit);

    const auto maxX = source.width - 1, maxY = source.height - 1;
    const auto pixelStride = source.pixelStride, lineStride = source.lineStride;
    auto* out = destination.getPixelPointer (x0, y);

    for (int x = x0; x < x1; ++x, u += du, v += dv, out += destination.pixelStride)
    {
        const auto loX = (int) (u >> fractionBits), loY = (int) (v >> fractionBits);
        const auto subX = (std::uint32_t) ((u >> (fractionBits - 8)) & 255), subY = (std::uint32_t) ((v >> (fractionBits - 8)) & 255);

        if (isInside (loX, maxX) && isInside (loY, maxY))
        {
            averageFour (out, source.getPixelPointer (loX, loY), lineStride, subX, subY);
        }
        else if (isInside (loX, maxX))
        {
            averageTwo (out, source.getPixelPointer (loX, loY < 0 ? 0 : maxY), pixelStride, subX);
        }
        else if (isInside (loY, maxY))
        {
            averageTwo (out, source.getPixelPointer (loX < 0 ? 0 : maxX, loY), lineStride, subY);
        }
        else
        {
            const auto* nearest = source.getPixelPointer (juce::jlimit (0, maxX, loX), juce::jlimit (0, maxY, loY));

            for (int k = 0; k < 4; ++k)
                out[k] = nearest[k];
        }
    }
}
} // namespace ImageTurning
