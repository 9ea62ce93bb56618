/*
 * Measures how readable a colour is over a ground and adjusts colours until they reach a requested
 * ratio. The adjusting functions judge candidates through contrastRatioOver, which blends the
 * colour over the ground made opaque before comparing luminances. There is no shared state, and
 * each loop is bounded, so an unreachable ratio still returns a colour.
 */
#include "ColourContrast.h"

#include <cmath>

double relativeLuminance (juce::Colour colour) noexcept
{
    const auto linear = [] (juce::uint8 v) {
        const auto s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };

    return 0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen()) + 0.0722 * linear (colour.getBlue());
}

double contrastRatioOver (juce::Colour drawn, juce::Colour ground) noexcept
{
    const auto base = ground.withAlpha (1.0f);
    const auto a = relativeLuminance (base.overlaidWith (drawn)), b = relativeLuminance (base);
    return (juce::jmax (a, b) + 0.05) / (juce::jmin (a, b) + 0.05);
}

juce::Colour darkenedToContrast (juce::Colour colour, juce::Colour ground, double minimumRatio) noexcept
{
    for (int step = 0; step < 24 && contrastRatioOver (colour, ground) < minimumRatio; ++step)
        colour = colour.darker (0.15f);

    return colour;
}

juce::Colour withAlphaHoldingContrast (juce::Colour text, juce::uint8 alpha, juce::Colour ground, double minimumRatio) noexcept
{
    for (int a = alpha; a < 0xFF; ++a)
        if (const auto drawn = text.withAlpha ((juce::uint8) a); contrastRatioOver (drawn, ground) >= minimumRatio)
            return drawn;

    return text.withAlpha ((juce::uint8) 0xFF);
}

juce::Colour holdingContrast (juce::Colour colour, juce::Colour ground, double minimumRatio) noexcept
{
    if (contrastRatioOver (colour, ground) >= minimumRatio)
        return colour;

    colour = withAlphaHoldingContrast (colour, colour.getAlpha(), ground, minimumRatio);
    // Black and white contrast equally with a ground of luminance near 0.179, where (0.179 + 0.05)
    // / 0.05 and 1.05 / (0.179 + 0.05) both give about 4.6. Above that, black reaches further.
    const auto towards = relativeLuminance (ground.withAlpha (1.0f)) > 0.18 ? juce::Colours::black : juce::Colours::white;
    const auto start = colour;

    // Each step blends from start, not from the previous result, so step 25 is halfway and step 50
    // is exactly black or white.
    for (int step = 1; step <= 50 && contrastRatioOver (colour, ground) < minimumRatio; ++step)
        colour = start.interpolatedWith (towards, (float) step / 50.0f);

    return colour;
}

juce::Colour holdingContrastOnBoth (juce::Colour colour, juce::Colour ground, juce::Colour otherGround, double minimumRatio) noexcept
{
    return holdingContrast (holdingContrast (colour, ground, minimumRatio), otherGround, minimumRatio);
}
