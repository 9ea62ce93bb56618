/*
 * Renders a component's picture into a software image at the target's pixel scale and copies it
 * back, so an unchanged picture need not be painted again. The low-level context for that image
 * comes from a replaceable maker, or from the image itself when none is set. Each replacement
 * raises a generation number that callers can compare with one they kept.
 */
#include "ScaledSprite.h"
#include "SpriteContextMaker.h"

#include <algorithm>
#include <cmath>

namespace
{
SpriteContextMaker& spriteContextMaker()
{
    static SpriteContextMaker maker;
    return maker;
}

juce::uint32 spriteContextGeneration = 0;
} // namespace

void setSpriteContextMaker (SpriteContextMaker maker)
{
    spriteContextMaker() = std::move (maker);
    ++spriteContextGeneration;
}

juce::uint32 getSpriteContextGeneration() noexcept
{
    return spriteContextGeneration;
}

std::unique_ptr<juce::LowLevelGraphicsContext> makeSpriteContext (juce::Image& sprite)
{
    if (const auto& maker = spriteContextMaker())
        return maker (sprite);

    return sprite.createLowLevelContext();
}

void renderScaledSprite (juce::Image& sprite, int width, int height, float scale, juce::Image::PixelFormat format,
                         const std::function<void (juce::Graphics&)>& painter)
{
    // Rounding up keeps partly covered edge pixels: 101 wide at scale 1.25 is 126.25, so 127
    // pixels. The minimum of 1 keeps an empty size a valid image.
    const auto w = std::max (1, (int) std::ceil ((float) width * scale));
    const auto h = std::max (1, (int) std::ceil ((float) height * scale));

    if (! sprite.isValid() || sprite.getWidth() != w || sprite.getHeight() != h || sprite.getFormat() != format)
        sprite = juce::Image (format, w, h, true, juce::SoftwareImageType());
    else
        sprite.clear (sprite.getBounds());

    const auto paintInto = [&] (juce::Graphics& sg) {
        sg.addTransform (juce::AffineTransform::scale (scale));
        painter (sg);
    };

    const auto context = makeSpriteContext (sprite);
    juce::Graphics sg (*context);
    paintInto (sg);
}

void drawScaledSprite (juce::Graphics& g, const juce::Image& sprite, float scale)
{
    // An image is drawn at the alpha of the context's current colour: the last fill's.
    g.setOpacity (1.0f);

    // Shrinking by 1 / scale cancels the context's own scale, so sprite pixels land one for one.
    if (scale == 1.0f)
        g.drawImageAt (sprite, 0, 0);
    else
        g.drawImageTransformed (sprite, juce::AffineTransform::scale (1.0f / scale));
}
