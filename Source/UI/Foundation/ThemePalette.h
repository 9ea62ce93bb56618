#pragma once

#include "UI/Foundation/SkinColourRecords.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/*  The theme palette: the colour record the Forge page and its widgets paint from, and the
    Forge block of every SkinColourScheme. Its fields lie in the scheme's order: a panel block
    (thirteen colours and the style mode), a control block (twelve colours), the visualiser
    block, five glow colours, the four corner accent sets and the widget colours. Every default
    member initialiser is the default scheme's value; makeForgePalette gives the Forge's own
    defaults. A plain value without heap storage.
*/
struct ThemePalette
{
    // The panel block.
    juce::Colour background { 0xFF12141A };
    juce::Colour backgroundRaised { 0xFF161920 };
    juce::Colour backgroundLight { 0xFF1B1F27 };
    juce::Colour backgroundDeep { 0xFF0F1117 };
    juce::Colour glassTint { 0x1AFFFFFF };
    juce::Colour backgroundHighlight { 0x80D86A00 };
    juce::Colour highlightStrong { 0xDBFFFFFF };
    juce::Colour highlightMedium { 0x85FFFFFF };
    juce::Colour shadow { 0xFF050607 };
    juce::Colour highlightSoft { 0x24FFFFFF };
    juce::Colour highlightFaint { 0x1AFFFFFF };
    juce::Colour highlightTrace { 0x12FFFFFF };
    juce::Colour shadowStrong { 0x70000000 };
    int styleMode = 0; // 1 the light style, any other value the dark style

    // The control block.
    juce::Colour panelFill { 0xFF242629 };
    juce::Colour accentTranslucent { 0x80D86A00 };
    juce::Colour shadowSoft { 0x59000000 };
    juce::Colour accent { 0xFFD86A00 };
    juce::Colour text { 0xD9D86A00 };
    juce::Colour textSecondary { 0xA6D86A00 };
    juce::Colour textMuted { 0x6BD86A00 };
    juce::Colour controlFill { 0xFF1A1C22 };
    juce::Colour controlOutline { 0x59D86A00 };
    juce::Colour accentDark { 0xFF242629 };
    juce::Colour secondaryAccent { 0x38D86A00 };
    juce::Colour activeAccent { 0xFFD86A00 };

    VisualizerPalette visualizer;

    juce::Colour glowAccent { 0xFFD86A00 };
    juce::Colour glowAccentSoft { 0x47D86A00 };
    juce::Colour glowSecondary { 0xFF20A0E0 };
    juce::Colour glowAccentFaint { 0x2ED86A00 };
    juce::Colour glowText { 0xD9D86A00 };

    std::array<AccentColourSet, 4> corners {};

    // The widget colours.
    juce::Colour groupOutline { 0xFF393B40 };
    juce::Colour groupText { 0xCCC0C0C0 };
    juce::Colour comboBackground { 0xFF27292E };
    juce::Colour comboOutline { 0xFF393B40 };
    juce::Colour comboArrow { 0xFFD05C00 };
    juce::Colour comboText { 0xFFC0C0C0 };
    juce::Colour buttonFill { 0xFFA04600 };
    juce::Colour buttonOnFill { 0xFF20A0E0 };
    juce::Colour buttonText { 0xFFC0C0C0 };
    juce::Colour buttonOnText { 0xFF000000 };
    juce::Colour sliderThumb { 0xFFD05C00 };
    juce::Colour sliderTrack { 0xFF303237 };
    juce::Colour labelText { 0xB2C0C0C0 };
    juce::Colour menuBackground { 0xFF1D1F24 };
    juce::Colour menuHighlight { 0x9920A0E0 };
    juce::Colour menuText { 0xFFC0C0C0 };
    juce::Colour menuHighlightText { 0xFFFFFFFF };
    juce::Colour previewAccent { 0xFF20A0E0 };
    juce::Colour attentionAccent { 0xEBFF8C00 };
    juce::Colour baseFill { 0xFF12141A };
    juce::Colour softGrey { 0x8CD3D3D3 };
    juce::Colour warmGlow { 0xF2FFA500 };
    juce::Colour clearColour { 0x00000000 };

    bool isLightStyle() const noexcept { return styleMode == 1; }

    bool operator== (const ThemePalette&) const = default;
};

/** The Forge's palette: the shared defaults overwritten by the Forge's greys, its orange
    accent #FFD05C00, its blue #FF20A0E0 and its four corner accent sets.
*/
ThemePalette makeForgePalette();

/** How far apart two hues (0..1) lie round the colour circle: 0 to 0.5. */
float hueDistance (float hue, float otherHue) noexcept;

/** True for an accent of the Forge's own orange family (the black, classic, pro and cobalt
    skins), within 0.035 of its hue: the pages drawn in fixed oranges keep them for these.
*/
bool isForgeOrange (juce::Colour accent);

//==============================================================================
/*  The palette's blocks as the skin records hold them, for the skin fillers and the readers
    that treat the Forge block like the scheme's other panel and control records.
*/
PanelColours getPanelBlock (const ThemePalette& palette) noexcept;
void setPanelBlock (ThemePalette& palette, const PanelColours& panel) noexcept;

ControlColours getControlBlock (const ThemePalette& palette) noexcept;
void setControlBlock (ThemePalette& palette, const ControlColours& controls) noexcept;

/** glowAccent to glowText. */
std::array<juce::Colour, 5> getGlowBlock (const ThemePalette& palette) noexcept;
void setGlowBlock (ThemePalette& palette, const std::array<juce::Colour, 5>& glows) noexcept;

/** groupOutline to warmGlow: the 22 widget colours before clearColour. */
std::array<juce::Colour, 22> getWidgetBlock (const ThemePalette& palette) noexcept;
void setWidgetBlock (ThemePalette& palette, const std::array<juce::Colour, 22>& widgets) noexcept;
