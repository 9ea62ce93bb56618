#include "ForgePagePalette.h"

ThemePalette makeForgePagePalette (const SkinColourScheme& scheme)
{
    if (! scheme.forge.isLightStyle())
        return makeForgePalette();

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
    return p;
}
