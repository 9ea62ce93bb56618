#pragma once

#include "UI/Foundation/SkinColourScheme.h"

/*  The colour roles of the pages drawn on a design canvas (the Note DNA page, the arpeggiator
    page), read from where every skin keeps them: the panel record's surfaces, lines and texts,
    its scrim as the shadow, and the control record's three text strengths as the accent texts.
*/
namespace PageSkinRoles
{
inline juce::Colour background (const SkinColourScheme& s) noexcept { return s.panel.background; }
inline juce::Colour surfaceRaised (const SkinColourScheme& s) noexcept { return s.panel.surface; }
inline juce::Colour surfaceHigh (const SkinColourScheme& s) noexcept { return s.panel.surfaceRaised; }
inline juce::Colour surfaceDeep (const SkinColourScheme& s) noexcept { return s.panel.surfaceSunken; }
inline juce::Colour hairline (const SkinColourScheme& s) noexcept { return s.panel.border; }
inline juce::Colour textPrimary (const SkinColourScheme& s) noexcept { return s.panel.textPrimary; }
inline juce::Colour textSecondary (const SkinColourScheme& s) noexcept { return s.panel.textSecondary; }
inline juce::Colour outline (const SkinColourScheme& s) noexcept { return s.panel.outline; }
inline juce::Colour outlineSoft (const SkinColourScheme& s) noexcept { return s.panel.divider; }
inline juce::Colour highlightFaint (const SkinColourScheme& s) noexcept { return s.panel.tint; }
inline juce::Colour shadow (const SkinColourScheme& s) noexcept { return s.panel.scrim; }
inline bool isLight (const SkinColourScheme& s) noexcept { return s.panel.lightMode == 1; }
inline juce::Colour accentText (const SkinColourScheme& s) noexcept { return s.controls.controlText; }
inline juce::Colour accentTextSoft (const SkinColourScheme& s) noexcept { return s.controls.controlTextDim; }
inline juce::Colour accentCaption (const SkinColourScheme& s) noexcept { return s.controls.controlTextFaint; }
inline juce::Colour surfaceControl (const SkinColourScheme& s) noexcept { return s.controls.controlBody; }
inline juce::Colour accentHalf (const SkinColourScheme& s) noexcept { return s.controls.controlOutline; }
inline juce::Colour overlayDark (const SkinColourScheme& s) noexcept { return s.controls.controlShadow; }
inline juce::Colour surfaceButton (const SkinColourScheme& s) noexcept { return s.controls.trackBackground; }
inline juce::Colour panelAlt (const SkinColourScheme& s) noexcept { return s.controls.fieldBackground; }
inline juce::Colour accent (const SkinColourScheme& s) noexcept { return s.controls.controlAccent; }

/** f for a light skin, else g. */
inline float lightOrDark (const SkinColourScheme& s, float f, float g) noexcept { return isLight (s) ? f : g; }
} // namespace PageSkinRoles
