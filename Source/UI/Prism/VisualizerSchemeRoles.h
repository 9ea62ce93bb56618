#pragma once

#include "UI/Foundation/SkinColourScheme.h"

/*  The skin colours the animated views take by role on the light skin. The scheme's records
    are named for the components that first read them; these names say what the views use
    them for (the scheme's own word index in the comment, counted in 32-bit fields).
*/
namespace VisualizerSchemeRoles
{
inline juce::Colour hyperCorePrimary (const SkinColourScheme& s) noexcept { return s.help.hotspot; }            // 569
inline juce::Colour hyperCoreSecondary (const SkinColourScheme& s) noexcept { return s.help.hotspotHighlight; } // 570
inline juce::Colour hyperCoreAccent (const SkinColourScheme& s) noexcept { return s.help.hotspotGlyph; }        // 571

/** Entry k of the scheme's visualiser palette (0..19, as the palette lists its colours). */
inline juce::Colour visualizerPaletteEntry (const SkinColourScheme& s, int k) noexcept
{
    const juce::Colour entries[] { s.visualizer.background, s.visualizer.backgroundDeep, s.visualizer.trace, s.visualizer.grid,
                                   s.visualizer.well, s.visualizer.glowInner, s.visualizer.glowOuter, s.visualizer.sheen,
                                   s.visualizer.sheenSoft, s.visualizer.secondaryFill, s.visualizer.secondaryHaze,
                                   s.visualizer.secondaryGlow, s.visualizer.secondaryLine, s.visualizer.secondaryHot,
                                   s.visualizer.traceLine, s.visualizer.traceHaze, s.visualizer.traceFill, s.visualizer.shadow,
                                   s.visualizer.white, s.visualizer.label };
    return entries[juce::jlimit (0, 19, k)];
}
} // namespace VisualizerSchemeRoles
