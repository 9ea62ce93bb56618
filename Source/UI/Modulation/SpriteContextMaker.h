#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

/** Makes the context renderScaledSprite (ScaledSprite.h) paints a sprite through; without one
    (the default) it is the sprite's own. Tests set one that records what a kept picture draws
    (the fonts of its texts), since a kept picture is painted outside the context of the
    component it belongs to. Message thread.
*/
using SpriteContextMaker = std::function<std::unique_ptr<juce::LowLevelGraphicsContext> (juce::Image&)>;
void setSpriteContextMaker (SpriteContextMaker maker);
