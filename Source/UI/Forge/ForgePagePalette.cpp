#include "ForgePagePalette.h"

#include "UI/Foundation/ColourContrast.h"

namespace
{
/** The Forge palette with its orange roles in a dark skin's own accent: the accent, its glows,
    the combo arrows, slider thumbs and end brackets, and the button fill, the accent darkened
    until the button text stands at least 4.5:1 on it.
*/
ThemePalette recolourForgePalette (ThemePalette p, juce::Colour accent)
{
    p.accent = p.activeAccent = p.glowAccent = p.comboArrow = p.sliderThumb = accent;
    p.accentTranslucent = accent.withAlpha (0.5f);
    p.glowAccentSoft = accent.withAlpha (0.28f);
    p.glowAccentFaint = accent.withAlpha (0.18f);
    p.warmGlow = accent.withAlpha (0.95f);

    p.accentDark = p.buttonFill = darkenedToContrast (accent.darker (0.3f), p.buttonText.withAlpha (1.0f), 4.5);
    return p;
}

/** The palette with its button text holding 4.5:1 on the face a button of its fill shows: the
    look-and-feel paints an unfocused button at 0.9 of its fill's saturation, a lighter face
    than the fill itself.
*/
ThemePalette withButtonTextOnItsFace (ThemePalette p)
{
    p.buttonText = holdingContrast (p.buttonText, p.buttonFill.withMultipliedSaturation (0.9f), textContrastRatio);
    return p;
}
} // namespace

ThemePalette makeForgePagePalette (const SkinColourScheme& scheme)
{
    if (! scheme.forge.isLightStyle())
    {
        const auto accent = scheme.forge.glowAccent.withAlpha (1.0f);
        return withButtonTextOnItsFace (isForgeOrange (accent) ? makeForgePalette() : recolourForgePalette (makeForgePalette(), accent));
    }

    auto p = scheme.forge;
    p.groupOutline = p.comboOutline = p.highlightSoft;
    p.groupText = p.comboText = p.buttonText = p.menuText = p.text;
    p.comboBackground = p.menuBackground = p.backgroundLight;
    p.comboArrow = p.menuHighlightText = p.previewAccent = p.warmGlow = p.activeAccent;
    p.buttonFill = p.accentDark;
    p.buttonOnFill = p.menuHighlight = p.secondaryAccent;
    p.buttonOnText = p.background;
    p.sliderThumb = p.accent;
    p.sliderTrack = p.shadowSoft;
    p.labelText = p.textSecondary;
    p.softGrey = p.textMuted;
    p.clearColour = juce::Colours::transparentBlack;
    return withButtonTextOnItsFace (p);
}
