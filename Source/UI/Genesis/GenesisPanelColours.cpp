#include "GenesisPanelColours.h"

#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/SkinColourScheme.h"

namespace orvane::intent
{

const SkinColourScheme& getPanelSkinColourScheme (const juce::Component& component)
{
    return findSkinColourScheme (component);
}

GenesisPanelColours makeGenesisPanelColours (const SkinColourScheme& scheme)
{
    const auto& panel = scheme.panel;

    // The panel runs from the skin's surface through its sunken tone into its background, the
    // faint roles are the skin's outline, tint and scrim, so light skins stay light.
    GenesisPanelColours c;
    c.surfaceRaised = panel.surfaceRaised;
    c.surface = panel.surfaceSunken;
    c.border = panel.outline;
    c.highlight = panel.tint;
    c.shadow = panel.scrim;
    c.controlFace = scheme.controls.controlBody;
    c.panelTop = panel.surface;
    c.panelBottom = panel.background;
    c.textPrimary = panel.textPrimary;
    c.textSecondary = panel.textSecondary;
    c.accent = scheme.accents.primary;
    c.hoverTint = panel.tint;
    return c;
}

juce::Colour withAlphaTimes (juce::Colour colour, float factor)
{
    const auto alpha = juce::jlimit (0, 255, juce::roundToInt ((float) colour.getAlpha() * juce::jmax (0.0f, factor)));
    return colour.withAlpha ((juce::uint8) alpha);
}

} // namespace orvane::intent
