/*
 * Maps colour roles to fields of a SkinColourScheme, so drawing code asks for a role and one line
 * here decides which field supplies it. The functions keep no state and return colours by value,
 * so a caller that stores a result must ask again when the skin changes. Some roles share a field,
 * and editing that field in a skin moves all of them together.
 */
#pragma once

#include "UI/Foundation/SkinColourScheme.h"

/*  The oscillator panels' colour roles, read from where every skin keeps them in its scheme:
    the panel texts, the header's menu accents, the first visualiser palette (the panel's
    surfaces and insets) and the oscillator colour pairs (the engines' and views' accents).
*/
namespace OscillatorSkinRoles
{
inline juce::Colour primaryText (const SkinColourScheme& s) noexcept { return s.panel.textPrimary; }
inline juce::Colour secondaryText (const SkinColourScheme& s) noexcept { return s.panel.textSecondary; }
// Reads the same field as atlasFrameOutline, so the two cannot differ within a skin.
inline juce::Colour faintLine (const SkinColourScheme& s) noexcept { return s.panel.outline; }
inline juce::Colour shadow (const SkinColourScheme& s) noexcept { return s.panel.scrim; }
inline juce::Colour accentText (const SkinColourScheme& s) noexcept { return s.header.menuText; }
inline juce::Colour accentGlow (const SkinColourScheme& s) noexcept { return s.header.menuAccentSoft; }
inline juce::Colour accentSolid (const SkinColourScheme& s) noexcept { return s.header.menuAccent; }
// The eight roles from here to accentMuted come from the visualizer block. The light VA badge uses
// two of them: recess as its backdrop and accentFaint blended into its outline.
inline juce::Colour panelSurface (const SkinColourScheme& s) noexcept { return s.visualizer.background; }
inline juce::Colour panelBase (const SkinColourScheme& s) noexcept { return s.visualizer.backgroundDeep; }
inline juce::Colour accentFaint (const SkinColourScheme& s) noexcept { return s.visualizer.trace; }
inline juce::Colour hairline (const SkinColourScheme& s) noexcept { return s.visualizer.grid; }
inline juce::Colour recess (const SkinColourScheme& s) noexcept { return s.visualizer.well; }
inline juce::Colour insetTop (const SkinColourScheme& s) noexcept { return s.visualizer.glowInner; }
inline juce::Colour insetBottom (const SkinColourScheme& s) noexcept { return s.visualizer.glowOuter; }
inline juce::Colour accentMuted (const SkinColourScheme& s) noexcept { return s.visualizer.label; }
// Pairs sit in neighbouring slots, the even index first: 0 and 1 wave, 2 and 3 table, 4 and 5
// mandala, 8 and 9 primary and secondary. Slots 6 and 7 have no role here, and the array needs at
// least ten entries.
inline juce::Colour waveAccent (const SkinColourScheme& s) noexcept { return s.oscillatorPairs[0]; }
inline juce::Colour waveAccentDeep (const SkinColourScheme& s) noexcept { return s.oscillatorPairs[1]; }
inline juce::Colour tableAccentA (const SkinColourScheme& s) noexcept { return s.oscillatorPairs[2]; }
inline juce::Colour tableAccentB (const SkinColourScheme& s) noexcept { return s.oscillatorPairs[3]; }
inline juce::Colour mandalaAccentA (const SkinColourScheme& s) noexcept { return s.oscillatorPairs[4]; }
inline juce::Colour mandalaAccentB (const SkinColourScheme& s) noexcept { return s.oscillatorPairs[5]; }
inline juce::Colour primaryAccent (const SkinColourScheme& s) noexcept { return s.oscillatorPairs[8]; }
inline juce::Colour secondaryAccent (const SkinColourScheme& s) noexcept { return s.oscillatorPairs[9]; }
inline juce::Colour atlasFrameOutline (const SkinColourScheme& s) noexcept { return s.panel.outline; } // the light scheme's plain frame
inline juce::Colour atlasPanelOutline (const SkinColourScheme& s) noexcept { return s.panel.border; }  // the rounded panel's outline
// Slots 8 and 9 again, so the Delta colours always equal primaryAccent and secondaryAccent.
inline juce::Colour deltaSignal (const SkinColourScheme& s) noexcept { return s.oscillatorPairs[8]; } // 152, the Delta strips' name
inline juce::Colour deltaAccent (const SkinColourScheme& s) noexcept { return s.oscillatorPairs[9]; } // 153
} // namespace OscillatorSkinRoles
