/*
 * Paints the button in layers, plate then outline then caption, from one colour looked up on each
 * paint, with the two static alpha functions choosing the strength for the current state.
 */
#include "ResetUtilityButton.h"

#include "UI/Foundation/EmbeddedFonts.h"

#include <cmath>

namespace
{
// Rounds to nearest where a bare cast would truncate: 0.12 gives 30.6, so 31. The fraction must
// stay within 0..1 to fit the byte.
juce::uint8 alphaOf (float fraction) noexcept { return (juce::uint8) std::nearbyint (fraction * 255.0f); }
} // namespace

juce::uint8 ResetUtilityButton::plateAlpha (bool disabled, bool highlighted, bool down) noexcept
{
    return alphaOf (disabled ? 0.015f : down      ? 0.12f
                                    : highlighted ? 0.07f
                                                  : 0.025f);
}

juce::uint8 ResetUtilityButton::outlineAlpha (bool disabled, bool highlighted) noexcept
{
    return (juce::uint8) (disabled ? 26 : highlighted ? 87
                                                      : 46);
}

void ResetUtilityButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto c = findColour (juce::TextButton::textColourOffId);
    const auto disabled = ! isEnabled(); // false as well when a parent is disabled
    // The half-pixel inset keeps the one-pixel outline, centred on its path, inside the bounds;
    // the clamps stop a tiny button giving a negative size.
    const juce::Rectangle<float> plate (0.5f, 0.5f, juce::jmax ((float) getWidth() - 1.0f, 0.0f),
                                        juce::jmax ((float) getHeight() - 1.0f, 0.0f));

    g.setColour (c.withAlpha (plateAlpha (disabled, highlighted, down)));
    g.fillRoundedRectangle (plate, 6.0f);
    g.setColour (c.withAlpha (outlineAlpha (disabled, highlighted)));
    g.drawRoundedRectangle (plate, 6.0f, 1.0f);

    const auto textWidth = getWidth() < 9 ? 0 : getWidth() - 8;

    if (textWidth <= 0)
        return;

    // Multiplying keeps the colour's own alpha, which the plate and outline replace.
    g.setColour (c.withMultipliedAlpha (disabled ? 0.55f : 1.0f));
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::verdana, 9.5f).withExtraKerningFactor (0.02f));
    g.drawFittedText (getButtonText(), { 4, 0, textWidth, getHeight() }, juce::Justification::centred, 1, 1.0f);
}
