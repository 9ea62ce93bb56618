#pragma once

#include "UI/Foundation/SkinColourScheme.h"

/*  The visualiser palette's colours by what the FX module displays use them for. The scheme's
    records are named for the components that first read them; these names say what a display
    draws with them on the light skin.
*/
namespace Rorizoroz::FxVisualizerRoles
{
inline juce::Colour background (const SkinColourScheme& s) noexcept { return s.visualizer.background; }
inline juce::Colour backgroundShade (const SkinColourScheme& s) noexcept { return s.visualizer.backgroundDeep; }
inline juce::Colour frame (const SkinColourScheme& s) noexcept { return s.visualizer.trace; }
inline juce::Colour outline (const SkinColourScheme& s) noexcept { return s.visualizer.grid; }
inline juce::Colour panel (const SkinColourScheme& s) noexcept { return s.visualizer.glowInner; }
inline juce::Colour panelShade (const SkinColourScheme& s) noexcept { return s.visualizer.glowOuter; }
inline juce::Colour centreLine (const SkinColourScheme& s) noexcept { return s.visualizer.sheen; }
inline juce::Colour gridLine (const SkinColourScheme& s) noexcept { return s.visualizer.sheenSoft; }
inline juce::Colour primary (const SkinColourScheme& s) noexcept { return s.visualizer.secondaryLine; }
inline juce::Colour secondary (const SkinColourScheme& s) noexcept { return s.visualizer.secondaryHot; }
inline juce::Colour label (const SkinColourScheme& s) noexcept { return s.visualizer.label; }

/** The scheme's drop-shadow colour. */
inline juce::Colour shadow (const SkinColourScheme& s) noexcept { return s.panel.scrim; }
} // namespace Rorizoroz::FxVisualizerRoles
