#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/*  The sub-records of SkinColourScheme, one per family of components. Every field's default
    member initialiser is the default scheme's value (what fillDefaultColourScheme writes), so
    a value-initialised record is the default record. Colours are written #AARRGGBB.
*/

/** General panel surfaces and texts; also the first part of the Forge and modulation records. */
struct PanelColours
{
    juce::Colour background { 0xFF12141A };
    juce::Colour surface { 0xFF161920 };
    juce::Colour surfaceRaised { 0xFF1B1F27 };
    juce::Colour surfaceSunken { 0xFF0F1117 };
    juce::Colour border { 0x1AFFFFFF };
    juce::Colour accentHalo { 0x80D86A00 };
    juce::Colour textPrimary { 0xDBFFFFFF };
    juce::Colour textSecondary { 0x85FFFFFF };
    juce::Colour shadow { 0xFF050607 };
    juce::Colour outline { 0x24FFFFFF };
    juce::Colour divider { 0x1AFFFFFF };
    juce::Colour tint { 0x12FFFFFF };
    juce::Colour scrim { 0x70000000 };
    int lightMode = 0;  // 1 marks the light skin: every light-skin branch tests it

    bool operator== (const PanelColours&) const = default;
};

/** Header tabs and the popup menus of the header and the look-and-feels. */
struct HeaderColours
{
    juce::Colour headerBackground { 0xFF12141A };
    juce::Colour tabTextOn { 0xE6D86A00 };
    juce::Colour tabTextOff { 0x80D86A00 };
    juce::Colour tabAccent { 0xFFD86A00 };
    juce::Colour tabBase { 0xFF242629 };
    juce::Colour menuBackground { 0xFF111317 };
    juce::Colour menuHighlight { 0x2ED86A00 };
    juce::Colour menuText { 0xD9D86A00 };
    juce::Colour menuHighlightedText { 0xFFFFFFFF };
    juce::Colour menuSeparator { 0x1AFFFFFF };
    juce::Colour menuAccentSoft { 0xD9D86A00 };
    juce::Colour menuAccent { 0xFFD86A00 };

    bool operator== (const HeaderColours&) const = default;
};

/** The seven menu roles of HeaderColours, as the menu look-and-feels keep them. */
struct MenuColours
{
    juce::Colour menuBackground { 0xFF111317 };
    juce::Colour menuHighlight { 0x2ED86A00 };
    juce::Colour menuText { 0xD9D86A00 };
    juce::Colour menuHighlightedText { 0xFFFFFFFF };
    juce::Colour menuSeparator { 0x1AFFFFFF };
    juce::Colour menuAccentSoft { 0xD9D86A00 };
    juce::Colour menuAccent { 0xFFD86A00 };

    bool operator== (const MenuColours&) const = default;
};

/** Standard controls as the light skin paints them (dark skins paint them from the palette). */
struct ControlColours
{
    juce::Colour controlBody { 0xFF242629 };
    juce::Colour controlOutline { 0x80D86A00 };
    juce::Colour controlShadow { 0x59000000 };
    juce::Colour controlThumb { 0xFFD86A00 };
    juce::Colour controlText { 0xD9D86A00 };
    juce::Colour controlTextDim { 0xA6D86A00 };
    juce::Colour controlTextFaint { 0x6BD86A00 };
    juce::Colour fieldBackground { 0xFF1A1C22 };
    juce::Colour fieldOutline { 0x59D86A00 };
    juce::Colour trackBackground { 0xFF242629 };
    juce::Colour trackFill { 0x38D86A00 };
    juce::Colour controlAccent { 0xFFD86A00 };

    bool operator== (const ControlColours&) const = default;
};

/** The visualisers' colour set. secondaryHot's default is a placeholder every skin replaces. */
struct VisualizerPalette
{
    int mode = 0;
    juce::Colour background { 0xFF151820 };
    juce::Colour backgroundDeep { 0xFF090B10 };
    juce::Colour trace { 0x73D86A00 };
    juce::Colour grid { 0x1AFFFFFF };
    juce::Colour well { 0xFF0D0E12 };
    juce::Colour glowInner { 0xFF081B2E };
    juce::Colour glowOuter { 0xFF06111D };
    juce::Colour sheen { 0x29FFFFFF };
    juce::Colour sheenSoft { 0x14FFFFFF };
    juce::Colour secondaryFill { 0x4C20A0E0 };
    juce::Colour secondaryHaze { 0x0D20A0E0 };
    juce::Colour secondaryGlow { 0x4020A0E0 };
    juce::Colour secondaryLine { 0xFF20A0E0 };
    juce::Colour secondaryHot { 0xFFFF00FF };
    juce::Colour traceLine { 0xFF60C0FF };
    juce::Colour traceHaze { 0x1F60C0FF };
    juce::Colour traceFill { 0x3360C0FF };
    juce::Colour shadow { 0x66000000 };
    juce::Colour white { 0xFFFFFFFF };
    juce::Colour label { 0xD9D86A00 };

    bool operator== (const VisualizerPalette&) const = default;
};

/** The second visualiser palette: a VisualizerPalette and eight more colours. */
struct VisualizerAltColours
{
    VisualizerPalette palette;
    juce::Colour accentFill { 0x8CD86A00 };
    juce::Colour accentClear { 0x00D86A00 };
    juce::Colour wellInner { 0xFF131314 };
    juce::Colour wellEdge { 0xFF222224 };
    juce::Colour steel { 0xFF394857 };
    juce::Colour steelDeep { 0xFF061423 };
    juce::Colour secondaryWash { 0x5920A0E0 };
    juce::Colour sheenFaint { 0x1FFFFFFF };

    bool operator== (const VisualizerAltColours&) const = default;
};

/** A primary and a secondary accent with their companions. */
struct AccentColourSet
{
    juce::Colour primary { 0xFFD86A00 };
    juce::Colour secondary { 0xFF20A0E0 };
    juce::Colour text { 0xB2FFFFFF };
    juce::Colour textDim { 0x59FFFFFF };
    juce::Colour primaryHalo { 0x80D86A00 };
    juce::Colour shadow { 0x66000000 };
    juce::Colour primaryGlow { 0x47D86A00 };
    juce::Colour secondaryGlow { 0x3820A0E0 };

    bool operator== (const AccentColourSet&) const = default;
};

/** The eight default colours of an AccentColourSet. */
AccentColourSet makeDefaultAccentColourSet();

/** The FX rack's module bay cards and module panels. */
struct FxRackColours
{
    juce::Colour background { 0xFF12141A };
    juce::Colour halo { 0x80D86A00 };
    juce::Colour text { 0xD9D86A00 };
    juce::Colour surface { 0xFF161920 };
    juce::Colour accent { 0xFFD86A00 };
    juce::Colour active { 0xFFD86A00 };
    juce::Colour brand { 0xFFD86A00 };
    juce::Colour secondary { 0xFF20A0E0 };
    juce::Colour brandGlow { 0x40D86A00 };

    bool operator== (const FxRackColours&) const = default;
};

/** The dropdown look-and-feels. */
struct DropdownColours
{
    juce::Colour body { 0xFF1A1C22 };
    juce::Colour bodyRaised { 0xFF242629 };
    juce::Colour outline { 0x59D86A00 };
    juce::Colour arrow { 0xFFD86A00 };
    juce::Colour text { 0xFFC0C0C0 };
    juce::Colour textDim { 0x8CC0C0C0 };
    juce::Colour accent { 0xFFD86A00 };
    juce::Colour shadow { 0x1A000000 };
    juce::Colour sheen { 0x14FFFFFF };
    juce::Colour drop { 0x59000000 };

    bool operator== (const DropdownColours&) const = default;
};

/** Feature help hotspots. */
struct HelpColours
{
    juce::Colour hotspot { 0xFF20A0E0 };
    juce::Colour hotspotHighlight { 0xFF59B8E8 };
    juce::Colour hotspotGlyph { 0xFFFFFFFF };
    juce::Colour hotspotAttention { 0xFFFF8C00 };

    bool operator== (const HelpColours&) const = default;
};

/** Status texts and marks. */
struct StatusColours
{
    juce::Colour good { 0xFF45D483 };
    juce::Colour warning { 0xFFFFC857 };
    juce::Colour error { 0xFFFF5B5B };
    juce::Colour info { 0xFF20A0E0 };
    juce::Colour neutral { 0x52FFFFFF };
    juce::Colour focus { 0xD9D86A00 };

    bool operator== (const StatusColours&) const = default;
};

/** One surface style of the LFO page. */
struct SurfaceStyle
{
    juce::Colour fill { 0xFF12141A };
    juce::Colour shade { 0x59000000 };
    float amount1 = 0.0f;
    float amount2 = 0.85f;
    float amount3 = 0.25f;
    float amount4 = 0.45f;

    bool operator== (const SurfaceStyle&) const = default;
};

//==============================================================================
/*  Indexed colour blocks. Which element paints with which entry is decided by the component
    that reads the block; the entries with a known reader are named in the comments.
*/
using ConsoleColours = std::array<juce::Colour, 48>;        // identical in every skin
using OscillatorColourPairs = std::array<juce::Colour, 12>; // pair n is entries 2n and 2n + 1
using MasterColours = std::array<juce::Colour, 29>;         // 0 macro orbs, 15 macro overlay
using EqColours = std::array<juce::Colour, 77>;
using MasterDetailColours = std::array<juce::Colour, 19>;   // reactor panel: 9, 12, 13, 18

ConsoleColours makeDefaultConsoleColours();
OscillatorColourPairs makeDefaultOscillatorPairs();
MasterColours makeDefaultMasterColours();
EqColours makeDefaultEqColours();
MasterDetailColours makeDefaultMasterDetailColours();

/** The modulation pages: a PanelColours and 31 colours. Readers: living matrix 0, source bar
    7 and 8, synapses 10, 13, 15 and 20, hexagonal buttons 28.
*/
struct ModulationColours
{
    PanelColours panel;
    std::array<juce::Colour, 31> entries = makeDefaultEntries();

    static std::array<juce::Colour, 31> makeDefaultEntries();

    bool operator== (const ModulationColours&) const = default;
};

/** The on-screen keyboard: a light flag and 21 colours. */
struct KeyboardColours
{
    bool lightMode = false;
    std::array<juce::Colour, 21> entries = makeDefaultEntries();

    static std::array<juce::Colour, 21> makeDefaultEntries();

    bool operator== (const KeyboardColours&) const = default;
};

/** The XY pad: 12 colours and two amounts. */
struct XyPadColours
{
    std::array<juce::Colour, 12> entries = makeDefaultEntries();
    float amount1 = 1.0f;
    float amount2 = 1.0f;

    static std::array<juce::Colour, 12> makeDefaultEntries();

    bool operator== (const XyPadColours&) const = default;
};

/** The sample-editor chrome: a VisualizerPalette followed by 55 entries, of which entry 23 is
    a number (tailAmount) rather than a colour; tail[23] is unused.
*/
struct ChromeColours
{
    VisualizerPalette palette;
    std::array<juce::Colour, 55> tail = makeDefaultTail();
    float tailAmount = 1.0f;

    static constexpr int numBlockEntries = 76;
    static constexpr int tailAmountIndex = 23;

    static std::array<juce::Colour, 55> makeDefaultTail();

    /** The block as the chrome painters index it: 0 the mode, 1..20 the palette's colours,
        21..75 the tail (44 holds the bits of tailAmount).
    */
    juce::Colour getBlockEntry (int index) const noexcept;

    bool operator== (const ChromeColours&) const = default;
};
