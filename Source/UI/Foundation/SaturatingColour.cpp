#include "UI/Foundation/SaturatingColour.h"

#include <cmath>

namespace
{
float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
} // namespace

namespace SaturatingColour
{
juce::Colour withAlpha (juce::Colour c, float alpha) noexcept
{
    return c.withAlpha (juce::jlimit (0.0f, 1.0f, finiteOrZero (alpha)));
}

juce::Colour withMultipliedAlpha (juce::Colour c, float factor) noexcept
{
    return c.withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, finiteOrZero (factor)));
}

juce::Colour withScaledAlpha (juce::Colour c, float factor) noexcept
{
    // Any alpha of 1 or more reaches 255 at a factor of 255, so larger factors change nothing
    // and are kept away from roundToInt's integer range.
    return c.withMultipliedAlpha (juce::jlimit (0.0f, 255.0f, finiteOrZero (factor)));
}

juce::Colour brighter (juce::Colour c, float amount) noexcept
{
    return c.brighter (juce::jmax (0.0f, finiteOrZero (amount)));
}

juce::Colour darker (juce::Colour c, float amount) noexcept
{
    return c.darker (juce::jmax (0.0f, finiteOrZero (amount)));
}
} // namespace SaturatingColour
