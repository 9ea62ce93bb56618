#pragma once

#include "UI/Foundation/ArpCorePalette.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Foundation/SkinColourRecords.h"
#include "UI/Foundation/ThemePalette.h"

/** The full resolved colour set of one skin, one sub-record per family of components. A plain
    value without heap storage: copying or resolving one never allocates. A value-initialised
    scheme is the default scheme (fillDefaultColourScheme).
*/
struct SkinColourScheme
{
    PanelColours panel;
    HeaderColours header;
    ControlColours controls;
    VisualizerPalette visualizer;
    VisualizerAltColours visualizerAlt;
    ConsoleColours console = makeDefaultConsoleColours();
    AccentColourSet accents;
    OscillatorColourPairs oscillatorPairs = makeDefaultOscillatorPairs();
    ThemePalette forge; // the Forge block; the Forge page paints from it in the light skin
    ModulationColours modulation;
    MasterColours master = makeDefaultMasterColours();
    FxRackColours fxRack;
    EqColours eq = makeDefaultEqColours();
    KeyboardColours keyboard;
    XyPadColours xyPad;
    DropdownColours dropdown;
    ChromeColours chrome;
    std::array<SurfaceStyle, 4> surfaceStyles {};
    HelpColours help;
    StatusColours status;
    MasterDetailColours masterDetail = makeDefaultMasterDetailColours();

    // The arpeggiator page's stored palette and its two cyan accents (the console's deep and
    // light cyan), the same in every skin; the page derives the rest from the roles above.
    ArpCorePalette arpCorePalette;
    juce::Colour arpAccent { 0xFF20BFE8 };
    juce::Colour arpAccentBright { 0xFF58DCFF };

    /** True for the one light skin (panel.lightMode is 1). */
    bool isLightScheme() const noexcept { return panel.lightMode == 1; }

    /** The seven menu roles of the header record. */
    MenuColours getMenuColours() const noexcept;

    bool operator== (const SkinColourScheme&) const = default;
};

/** Writes the default of every entry. */
void fillDefaultColourScheme (SkinColourScheme& scheme);

/** The scheme of a skin: the five newer skins (matched by exact id) from their own fillers,
    every other record from its palette by the palette rules. Pure; message thread in practice.
*/
SkinColourScheme resolveSkinColourScheme (const SkinDescriptor& skin);

/** The same as resolveSkinColourScheme. */
SkinColourScheme makeSkinColourScheme (const SkinDescriptor& skin);

/** The scheme of the first catalogue skin, "orvane.black" (not the default scheme). */
SkinColourScheme makeDefaultSkinColourScheme();

/** The panel colours of a palette-derived skin. */
PanelColours makeBaseSkinColourScheme (const SkinPalette& palette);

/** A VisualizerPalette holding the defaults. */
VisualizerPalette makeDefaultVisualizerPalette();

//==============================================================================
/*  The palette rules shared by the palette-derived skins and, for the entries that follow
    the palette in every skin, by the newer skins' fillers.
*/
namespace PaletteRules
{
/** Master entries 10 to 28 from the palette. */
void applyMasterTail (MasterColours& master, const SkinPalette& palette);

/** Master-detail entries 12 to 18; entry 18 is #CCA0A8B0 for the black palette, else entry 11
    at alpha CC.
*/
void applyMasterDetailTail (MasterDetailColours& detail, const SkinPalette& palette);

/** A Forge lane from one of the palette's lane colours. */
AccentColourSet makeLane (const SkinPalette& palette, juce::Colour laneColour);
} // namespace PaletteRules
