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

/** The context a kept picture is painted through: the maker's, or the picture's own. Every
    kept picture is painted through one, so that what a test records covers them all.
*/
std::unique_ptr<juce::LowLevelGraphicsContext> makeSpriteContext (juce::Image& sprite);

/** Counts the makers set: pictures kept beyond one component's life (a process-wide cache)
    are painted anew when it changes, so that they are painted through the new maker.
*/
juce::uint32 getSpriteContextGeneration() noexcept;
