#pragma once

#include "UI/Modulation/ScaledSprite.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

/*  A layer of a component's picture that changes less often than the component repaints (a
    backdrop, a grid, a curve under a moving playhead), kept as a sprite at the context's
    physical pixel scale (ScaledSprite.h). The owner describes what the layer shows by a key;
    the layer is painted afresh only when the key, the size or the scale changed, and is
    otherwise copied at full opacity, whatever colour the context holds. At scale 1 the copy is
    pixel for pixel what painting the layer directly gives, as long as the layer paints every
    pixel opaquely. A layer that covers its whole area opaquely can be kept without an alpha
    channel (RGB), which copies back faster than a blend. Message thread only.
*/
class CachedLayerImage
{
public:
    explicit CachedLayerImage (juce::Image::PixelFormat formatToUse = juce::Image::ARGB) noexcept : format (formatToUse) {}

    /** Accumulates a 64-bit FNV-1a hash of the values a layer is drawn from. */
    class Key
    {
    public:
        template <typename Value>
        Key& add (const Value& value) noexcept
        {
            static_assert (std::is_arithmetic_v<Value> || std::is_enum_v<Value>, "add fields one at a time");
            unsigned char bytes[sizeof (Value)];
            std::memcpy (bytes, &value, sizeof (Value));

            for (const auto b : bytes)
                hash = (hash ^ b) * 0x100000001b3ull;

            return *this;
        }

        Key& add (juce::Colour colour) noexcept { return add (colour.getARGB()); }

        template <typename Value, std::size_t size>
        Key& add (const std::array<Value, size>& values) noexcept
        {
            for (const auto& value : values)
                add (value);

            return *this;
        }

        std::uint64_t get() const noexcept { return hash; }

    private:
        std::uint64_t hash = 0xcbf29ce484222325ull;
    };

    /** Paints the layer into g at (0, 0), calling paintLayer on the image's own context first
        when key, the size or the context's scale differ from the last call.
    */
    template <typename Painter>
    void draw (juce::Graphics& g, int width, int height, std::uint64_t key, Painter&& paintLayer)
    {
        if (width <= 0 || height <= 0)
            return;

        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        drawScaledSprite (g, prepare (width, height, scale, key, paintLayer), scale);
    }

    /** The kept picture of a size at a scale, painted afresh by paintLayer (on the image's own
        context, scaled) only when key, the size or the scale differ from the last call; for an
        owner that uses the picture otherwise than copying it over its area (as a fill's image).
        The size must be above 0.
    */
    template <typename Painter>
    const juce::Image& prepare (int width, int height, float scale, std::uint64_t key, Painter&& paintLayer)
    {
        jassert (width > 0 && height > 0);

        if (needsPainting (width, height, scale, key))
            renderScaledSprite (image, width, height, scale, format, paintLayer);

        return image;
    }

    /** The kept picture (a handle sharing its pixels), at the scale it was last painted at; a
        painter may write its pixels directly while the layer is being painted.
    */
    juce::Image getImage() const noexcept { return image; }

    /** Paints the layer over an area of g (in g's coordinates), calling paintLayer, which draws
        in g's coordinates too, only when key, the area or the context's scale differ from the
        last call. The layer's image starts on a whole physical pixel, so at any integer scale it
        is copied back pixel for pixel. An area outside g's clip is neither painted nor drawn.
    */
    template <typename Painter>
    void drawOver (juce::Graphics& g, juce::Rectangle<float> area, std::uint64_t key, Painter&& paintLayer)
    {
        if (area.isEmpty() || ! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
            return;

        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto origin = pixelOrigin (area, scale);
        const auto width = (int) std::ceil (area.getRight() - origin.x), height = (int) std::ceil (area.getBottom() - origin.y);
        const auto placedKey = Key().add (key).add (origin.x).add (origin.y).get();

        const juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::translation (origin));

        if (needsPainting (width, height, scale, placedKey))
            renderScaledSprite (image, width, height, scale, format, [&] (juce::Graphics& layer) {
                layer.addTransform (juce::AffineTransform::translation (-origin));
                paintLayer (layer);
            });

        drawScaledSprite (g, image, scale);
    }

    /** The next draw paints the layer afresh. */
    void invalidate() noexcept { valid = false; }

    /** Lets the image go (a hidden owner keeps no pixels); the next draw paints it afresh. */
    void release()
    {
        image = {};
        valid = false;
    }

    /** How many times the layer has been painted afresh. */
    int getNumRenders() const noexcept { return renders; }

private:
    /** True (and the key remembered) when the image must be painted afresh. */
    bool needsPainting (int width, int height, float scale, std::uint64_t key);

    /** The area's top left corner moved up and left onto the nearest whole physical pixel. */
    static juce::Point<float> pixelOrigin (juce::Rectangle<float> area, float scale) noexcept;

    juce::Image::PixelFormat format;
    juce::Image image;
    std::uint64_t lastKey = 0;
    int lastWidth = 0, lastHeight = 0;
    float lastScale = 0.0f;
    bool valid = false;
    int renders = 0;
};
