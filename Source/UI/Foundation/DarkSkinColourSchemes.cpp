/*
 * Builds the colour schemes of four dark skins from fixed colour tables and a palette. Each public
 * fill function hands its skin's constant record to fillDarkSkin, which starts from the default
 * scheme, overwrites parts of it with the record, and derives further colours from record and
 * palette. The accent hue thus comes from two places, literals in the tables and palette.accent,
 * and a change of hue has to reach both. Literals read alpha, red, green, blue: 0x8038C7E6 is
 * 38C7E6 at 128/255, about half opaque.
 */
#include "UI/Foundation/SkinColourSchemeFillers.h"

#include <algorithm>

namespace
{
using C = juce::Colour;
using Entries10 = std::array<juce::Colour, 10>;
using Entries12 = std::array<juce::Colour, 12>;
using Entries21 = std::array<juce::Colour, 21>;

/** What gives one of the four newer dark skins its look: its own records, tables and a few
    single values. The rest of its scheme follows from these and its palette.
*/
struct DarkSkinValues
{
    // The tables below fill these members by position, so member order and initialiser order must
    // change together. Neighbouring colours share one type, so two swapped ones still compile.
    PanelColours panel;
    HeaderColours header;
    ControlColours controls;
    VisualizerPalette visualizer;
    AccentColourSet accents;
    FxRackColours fxRack;
    HelpColours help;
    // Replaces the whole keyboard table, while the two head tables are copied to the start of
    // theirs. A list one colour short would still compile and leave the last entry transparent
    // black.
    Entries21 keyboard;
    Entries10 masterHead;        // master entries 0..9
    OscillatorColourPairs oscillatorPairs;
    Entries12 masterDetailHead;  // master-detail entries 0..11
    juce::Colour statusGood;
    bool deepShadow = false;     // modulation border and entry 30 from the skin
    SurfaceStyle surfaceShade;   // shade and amounts of the LFO surfaces (fill: the surface)
};

// One hue, 38C7E6, recurs at many strengths, for instance 0x2E (18%), 0x59 (35%) and 0x80 (50%).
// To change the hue, replace the last six digits of each literal and leave the first two.
const DarkSkinValues& arcticIonValues()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid and later fills only read it.
    static const DarkSkinValues values {
        PanelColours { C (0xFF0E141A), C (0xFF161F28), C (0xFF1E2A36), C (0xFF0A0F14), C (0x1AFFFFFF), C (0x8038C7E6),
          C (0xDBFFFFFF), C (0x85FFFFFF), C (0xFF050607), C (0x24FFFFFF), C (0x1AFFFFFF), C (0x12FFFFFF),
          C (0x70000000), 0 },
        HeaderColours { C (0xFF0E141A), C (0xFF38C7E6), C (0x80EAF2F6), C (0xFF38C7E6), C (0xFF161F28), C (0xFF1A2530),
          C (0x2E38C7E6), C (0xFFEAF2F6), C (0xFF38C7E6), C (0x14FFFFFF), C (0xD938C7E6), C (0xFF38C7E6) },
        ControlColours { C (0xFF1E2A36), C (0x5938C7E6), C (0x59000000), C (0xFF38C7E6), C (0xFFEAF2F6), C (0xA6EAF2F6),
          C (0x6BEAF2F6), C (0xFF0A0F14), C (0x5938C7E6), C (0xFF1E2A36), C (0x2E38C7E6), C (0xFF38C7E6) },
        VisualizerPalette { 0, C (0xFF161F28), C (0xFF090E13), C (0x5938C7E6), C (0x1AFFFFFF), C (0xFF0A0F14),
          C (0xFF0A1822), C (0xFF060F16), C (0x3838C7E6), C (0x1A38C7E6), C (0x5938C7E6), C (0x0A38C7E6),
          C (0x4738C7E6), C (0xFF38C7E6), C (0xFF7FE3F5), C (0xFF8AB0C8), C (0x1A8AB0C8), C (0x338AB0C8),
          C (0x66000000), C (0xFFFFFFFF), C (0xE0EAF2F6) },
        AccentColourSet { C (0xFF38C7E6), C (0xFF8AB0C8), C (0xB3FFFFFF), C (0x4DFFFFFF), C (0x8038C7E6), C (0x66000000),
          C (0x4738C7E6), C (0x388AB0C8) },
        FxRackColours { C (0xFF161F28), C (0x8038C7E6), C (0xFFEAF2F6), C (0xFF1E2A36), C (0xFF38C7E6), C (0xFF38C7E6),
          C (0xFFD86A00), C (0xFF20A0E0), C (0x40D86A00) },
        HelpColours { C (0xFF38C7E6), C (0xFF7FE3F5), C (0xFFFFFFFF), C (0xFF38C7E6) },
        Entries21 { C (0xFF0A0F14), C (0x0AFFFFFF), C (0x8038C7E6), C (0xFFDCE6EC), C (0xFF10161C), C (0xFFFFFFFF),
          C (0x66000000), C (0xFF090D11), C (0xFF05080A), C (0x80000000), C (0x1FFFFFFF), C (0xFF00E0FF),
          C (0xFF38C7E6), C (0xA638C7E6), C (0xFF0A0F14), C (0x1AFFFFFF), C (0x1F38C7E6), C (0x4738C7E6),
          C (0x99EAF2F6), C (0x6638C7E6), C (0x4DFFFFFF) },
        Entries10 { C (0xFF161F28), C (0x8038C7E6), C (0x0FFFFFFF), C (0xFF1E2A36), C (0x5938C7E6), C (0xFF38C7E6),
          C (0x8C38C7E6), C (0xFF38C7E6), C (0xFF38C7E6), C (0xFFEAF2F6) },
        OscillatorColourPairs { C (0xFF1CA3F7), C (0xFFFF8C00), C (0xFFFF8C00), C (0xFF1CA3F7), C (0xFF38C7E6), C (0xFF8AB0C8),
          C (0xFF38C7E6), C (0xFF20A0E0), C (0xFF38C7E6), C (0xFFFF8C00), C (0xFF1CA3F7), C (0xFF7FE3F5) },
        Entries12 { C (0xFF1E2A36), C (0xFF0E141A), C (0xFF38C7E6), C (0xFF38C7E6), C (0x8CFFFFFF), C (0x99000000),
          C (0x4038C7E6), C (0xFFEAF2F6), C (0x14FFFFFF), C (0xFF38C7E6), C (0xFF0E141A), C (0xFFEAF2F6) },
        C (0xFF45D483), false, // status good; modulation keeps the default border and entry 30
        SurfaceStyle {}
    };

    return values;
}

// Two hues share this skin: B36BE0 tints the header and control records, while E6B45C leads the
// accent and help records. Both occur in the visualizer and effects rack records, so neither can
// be changed in one place.
const DarkSkinValues& nocturneAmethystValues()
{
    static const DarkSkinValues values {
        PanelColours { C (0xFF15101D), C (0xFF1E1729), C (0xFF281E36), C (0xFF0F0B16), C (0x1AFFFFFF), C (0x80B36BE0),
          C (0xDBFFFFFF), C (0x85FFFFFF), C (0xFF050607), C (0x24FFFFFF), C (0x1AFFFFFF), C (0x12FFFFFF),
          C (0x70000000), 0 },
        HeaderColours { C (0xFF15101D), C (0xFFB36BE0), C (0x80F0EAF6), C (0xFFB36BE0), C (0xFF1E1729), C (0xFF241B33),
          C (0x2EB36BE0), C (0xFFF0EAF6), C (0xFFD3A6F0), C (0x14FFFFFF), C (0xD9B36BE0), C (0xFFB36BE0) },
        ControlColours { C (0xFF281E36), C (0x59B36BE0), C (0x59000000), C (0xFFB36BE0), C (0xFFF0EAF6), C (0xA6F0EAF6),
          C (0x6BF0EAF6), C (0xFF0F0B16), C (0x59B36BE0), C (0xFF281E36), C (0x2EB36BE0), C (0xFFB36BE0) },
        VisualizerPalette { 0, C (0xFF1E1729), C (0xFF0C0813), C (0x59B36BE0), C (0x1AFFFFFF), C (0xFF100C16),
          C (0xFF1A1226), C (0xFF120C1A), C (0x38B36BE0), C (0x1AB36BE0), C (0x59E6B45C), C (0x0AE6B45C),
          C (0x47E6B45C), C (0xFFE6B45C), C (0xFFF2D08A), C (0xFFB36BE0), C (0x1AB36BE0), C (0x33B36BE0),
          C (0x66000000), C (0xFFFFFFFF), C (0xE0F0EAF6) },
        AccentColourSet { C (0xFFE6B45C), C (0xFFB36BE0), C (0xB3FFFFFF), C (0x4DFFFFFF), C (0x80B36BE0), C (0x66000000),
          C (0x47E6B45C), C (0x38B36BE0) },
        FxRackColours { C (0xFF1E1729), C (0x80B36BE0), C (0xFFF0EAF6), C (0xFF281E36), C (0xFFB36BE0), C (0xFFE6B45C),
          C (0xFFD86A00), C (0xFF20A0E0), C (0x40D86A00) },
        HelpColours { C (0xFFE6B45C), C (0xFFF2D08A), C (0xFFFFFFFF), C (0xFFE6B45C) },
        Entries21 { C (0xFF0C0912), C (0x0AFFFFFF), C (0x80B36BE0), C (0xFFE4DCEC), C (0xFF140F1C), C (0xFFFFFFFF),
          C (0x66000000), C (0xFF09060D), C (0xFF050309), C (0x80000000), C (0x1FFFFFFF), C (0xFF00E0FF),
          C (0xFFB36BE0), C (0xA6B36BE0), C (0xFF0C0912), C (0x1AFFFFFF), C (0x1FB36BE0), C (0x47B36BE0),
          C (0x99F0EAF6), C (0x66B36BE0), C (0x4DFFFFFF) },
        Entries10 { C (0xFF1E1729), C (0x80B36BE0), C (0x0FFFFFFF), C (0xFF281E36), C (0x59B36BE0), C (0xFFB36BE0),
          C (0x8CE6B45C), C (0xFFE6B45C), C (0xFFB36BE0), C (0xFFF0EAF6) },
        OscillatorColourPairs { C (0xFF1CA3F7), C (0xFFFF8C00), C (0xFFFF8C00), C (0xFF1CA3F7), C (0xFFB36BE0), C (0xFFE6B45C),
          C (0xFFB36BE0), C (0xFF20A0E0), C (0xFFE6B45C), C (0xFFB36BE0), C (0xFF1CA3F7), C (0xFFE6B45C) },
        Entries12 { C (0xFF281E36), C (0xFF15101D), C (0xFFB36BE0), C (0xFFB36BE0), C (0x8CFFFFFF), C (0x99000000),
          C (0x40B36BE0), C (0xFFF0EAF6), C (0x14FFFFFF), C (0xFFB36BE0), C (0xFF15101D), C (0xFFF0EAF6) },
        C (0xFF45D483), false,
        SurfaceStyle {}
    };

    return values;
}

// 3EE0A8 and B87333 are mixed within the header, control and visualizer records. Two literals
// differ from their relatives and need their own edit: 9A632F in the accent record, and 99EAF2F0
// in the keyboard table where other records use E8E5DF.
const DarkSkinValues& proValues()
{
    static const DarkSkinValues values {
        PanelColours { C (0xFF121416), C (0xFF181A1D), C (0xFF22252A), C (0xFF090B0D), C (0x18FFFFFF), C (0x66B87333),
          C (0xDBFFFFFF), C (0x85FFFFFF), C (0xFF050607), C (0x24FFFFFF), C (0x1AFFFFFF), C (0x12FFFFFF),
          C (0x70000000), 0 },
        HeaderColours { C (0xFF121416), C (0xFFE8E5DF), C (0x80E8E5DF), C (0xFFB87333), C (0xFF181A1D), C (0xFF1B1D20),
          C (0x263EE0A8), C (0xFFE8E5DF), C (0xFF8CF4D1), C (0x14FFFFFF), C (0xD9B87333), C (0xFF3EE0A8) },
        ControlColours { C (0xFF22252A), C (0x4DB87333), C (0x66000000), C (0xFF3EE0A8), C (0xFFE8E5DF), C (0xA6E8E5DF),
          C (0x6BE8E5DF), C (0xFF090B0D), C (0x4DB87333), C (0xFF22252A), C (0x263EE0A8), C (0xFFB87333) },
        VisualizerPalette { 0, C (0xFF181A1D), C (0xFF050607), C (0x4DB87333), C (0x1AFFFFFF), C (0xFF0D0F10),
          C (0xFF07130F), C (0xFF040A08), C (0x383EE0A8), C (0x1A3EE0A8), C (0x5C3EE0A8), C (0x0A3EE0A8),
          C (0x4D3EE0A8), C (0xFF3EE0A8), C (0xFF8CF4D1), C (0xFFB87333), C (0x1AB87333), C (0x33B87333),
          C (0x66000000), C (0xFFFFFFFF), C (0xE0E8E5DF) },
        AccentColourSet { C (0xFF3EE0A8), C (0xFF9A632F), C (0xB3FFFFFF), C (0x4DFFFFFF), C (0x66B87333), C (0x66000000),
          C (0x4D3EE0A8), C (0x2EB87333) },
        FxRackColours { C (0xFF181A1D), C (0x66B87333), C (0xFFE8E5DF), C (0xFF22252A), C (0xFFB87333), C (0xFF3EE0A8),
          C (0xFFD86A00), C (0xFF20A0E0), C (0x40D86A00) },
        HelpColours { C (0xFF3EE0A8), C (0xFF8CF4D1), C (0xFFFFFFFF), C (0xFF3EE0A8) },
        Entries21 { C (0xFF0B0D10), C (0x0AFFFFFF), C (0x803EE0A8), C (0xFFDDE0DE), C (0xFF101114), C (0xFFFFFFFF),
          C (0x66000000), C (0xFF070809), C (0xFF030404), C (0x80000000), C (0x1FFFFFFF), C (0xFF00E0FF),
          C (0xFF3EE0A8), C (0xA63EE0A8), C (0xFF0B0D10), C (0x1AFFFFFF), C (0x1F3EE0A8), C (0x473EE0A8),
          C (0x99EAF2F0), C (0x66B87333), C (0x4DFFFFFF) },
        Entries10 { C (0xFF181A1D), C (0x66B87333), C (0x0DFFFFFF), C (0xFF22252A), C (0x4DB87333), C (0xFF3EE0A8),
          C (0x8C3EE0A8), C (0xFF3EE0A8), C (0xFFB87333), C (0xFFE8E5DF) },
        OscillatorColourPairs { C (0xFF1CA3F7), C (0xFFFF8C00), C (0xFFFF8C00), C (0xFF1CA3F7), C (0xFFB87333), C (0xFF3EE0A8),
          C (0xFFB87333), C (0xFF20A0E0), C (0xFF3EE0A8), C (0xFFB87333), C (0xFF1CA3F7), C (0xFF3EE0A8) },
        Entries12 { C (0xFF22252A), C (0xFF121416), C (0xFFB87333), C (0xFFB87333), C (0x8CFFFFFF), C (0x99000000),
          C (0x33B87333), C (0xFFE8E5DF), C (0x14FFFFFF), C (0xFFB87333), C (0xFF121416), C (0xFFE8E5DF) },
        C (0xFF45D097), false,
        SurfaceStyle {}
    };

    return values;
}

// Unlike the other three, this skin gives its own surface style and sets deepShadow. Near-equal
// literals are separate values here: 131F30 opens the control record and the master-detail head,
// while 132033 stands in the panel record.
const DarkSkinValues& cobaltValues()
{
    // The style at the end needs no fill of its own, since fillDarkSkin takes the fill from the
    // panel surface. Its shade 0x68000000 is black at 104/255, about 41%, and the same literal
    // stands in the control record.
    static const DarkSkinValues values {
        PanelColours { C (0xFF05090E), C (0xFF0B1320), C (0xFF132033), C (0xFF02060B), C (0x14FFFFFF), C (0x66325A7D),
          C (0xDBFFFFFF), C (0x85FFFFFF), C (0xFF050607), C (0x24FFFFFF), C (0x1AFFFFFF), C (0x12FFFFFF),
          C (0x70000000), 0 },
        HeaderColours { C (0xFF05090E), C (0xFFEAF1F7), C (0x8CA9B9C8), C (0xFF55D2FF), C (0xFF0B1320), C (0xFF101928),
          C (0x30D97A28), C (0xFFEAF1F7), C (0xFFFFF2E3), C (0x14FFFFFF), C (0xD9D97A28), C (0xFFD97A28) },
        ControlColours { C (0xFF131F30), C (0x59325A7D), C (0x68000000), C (0xFF55D2FF), C (0xFFEAF1F7), C (0xFFB7C5D1),
          C (0xFF6D7C8A), C (0xFF02060B), C (0x59325A7D), C (0xFF132033), C (0x42D97A28), C (0xFFD97A28) },
        VisualizerPalette { 0, C (0xFF0F1A27), C (0xFF04080D), C (0x66325A7D), C (0x1FFFFFFF), C (0xFF03060A),
          C (0xFF071826), C (0xFF03101A), C (0x3455D2FF), C (0x1855D2FF), C (0x6A55D2FF), C (0x0A55D2FF),
          C (0x4455D2FF), C (0xFF55D2FF), C (0xFFC3F3FF), C (0xFFD97A28), C (0x1AD97A28), C (0x33D97A28),
          C (0x66000000), C (0xFFFFFFFF), C (0xE0EAF1F7) },
        AccentColourSet { C (0xFF55D2FF), C (0xFFD97A28), C (0xB3FFFFFF), C (0x52FFF1E0), C (0x66325A7D), C (0x66000000),
          C (0x4455D2FF), C (0x3C8C4A1E) },
        FxRackColours { C (0xFF0B1320), C (0x66325A7D), C (0xFFD8924A), C (0xFF132033), C (0xFFD97A28), C (0xFF55D2FF),
          C (0xFFD86A00), C (0xFF20A0E0), C (0x40D86A00) },
        HelpColours { C (0xFF55D2FF), C (0xFFC3F3FF), C (0xFFFFFFFF), C (0xFF55D2FF) },
        Entries21 { C (0xFF02060B), C (0x0AFFFFFF), C (0x8055D2FF), C (0xFFD8E2EC), C (0xFF081019), C (0xFFFFFFFF),
          C (0x66000000), C (0xFF03070C), C (0xFF010306), C (0x80000000), C (0x1FFFFFFF), C (0xFF00E0FF),
          C (0xFF55D2FF), C (0xAA55D2FF), C (0xFF02060B), C (0x1AFFFFFF), C (0x1F55D2FF), C (0x4455D2FF),
          C (0x99EAF1F7), C (0x70D97A28), C (0x4DFFFFFF) },
        Entries10 { C (0xFF0B1320), C (0x66325A7D), C (0x10FFFFFF), C (0xFF132033), C (0x59325A7D), C (0xFF55D2FF),
          C (0x8C55D2FF), C (0xFF55D2FF), C (0xFFD97A28), C (0xFFEAF1F7) },
        OscillatorColourPairs { C (0xFF1CA3F7), C (0xFFD97A28), C (0xFFD97A28), C (0xFF55D2FF), C (0xFF55D2FF), C (0xFFD97A28),
          C (0xFF55D2FF), C (0xFF325A7D), C (0xFF55D2FF), C (0xFFD97A28), C (0xFF1CA3F7), C (0xFF55D2FF) },
        Entries12 { C (0xFF131F30), C (0xFF05090E), C (0xFF325A7D), C (0xFF55D2FF), C (0x8CFFFFFF), C (0x99000000),
          C (0x3255D2FF), C (0xFFEAF1F7), C (0x16FFFFFF), C (0xFF55D2FF), C (0xFF05090E), C (0xFFEAF1F7) },
        C (0xFF45D483), true, // cobalt's deeper shadow reaches the modulation border and entry 30
        SurfaceStyle { C(), C (0x68000000), 0.0f, 0.88f, 0.28f, 0.48f }
    };

    return values;
}

// Copies whole records where the skin defines them and computes the mixed parts from p and v. Both
// must belong to the same skin: with another skin's palette the header would keep the record's hue
// while glow and focus took the palette's.
void fillDarkSkin (SkinColourScheme& s, const SkinPalette& p, const DarkSkinValues& v)
{
    // Fields not set below keep what this call gives them. It has to run before the skin's values
    // go in, or it would overwrite them.
    fillDefaultColourScheme (s);

    s.panel = v.panel;
    s.header = v.header;
    s.controls = v.controls;
    s.visualizer = v.visualizer;

    // One visualizer record serves the plain palette, this one and the forge's, so an edit to it
    // reaches all three.
    s.visualizerAlt.palette = v.visualizer;
    // The cast picks the withAlpha overload that takes 0 to 255; the other takes a float from 0 to
    // 1. The new alpha replaces the old one and is not multiplied with it: 0x8C is 140/255, about
    // 55%.
    s.visualizerAlt.accentFill = p.accent.withAlpha ((juce::uint8) 0x8C);
    // Keeps the accent's red, green and blue at alpha 0, so a blend from accentFill to this loses
    // only opacity, where transparent black could darken it on the way.
    s.visualizerAlt.accentClear = p.accent.withAlpha ((juce::uint8) 0x00);
    // Each channel's distance to 255 is divided by 1.1, so a channel of 10 becomes about 32 while
    // a bright one hardly moves.
    s.visualizerAlt.wellInner = v.visualizer.well.brighter (0.1f);
    s.visualizerAlt.wellEdge = v.panel.surfaceRaised;
    // Each channel is divided by 1 plus the amount, here 1.9: a secondary accent of 8AB0C8, or
    // 138, 176, 200, gives roughly 72, 92, 105.
    s.visualizerAlt.steel = v.accents.secondary.darker (0.9f);
    s.visualizerAlt.steelDeep = v.visualizer.backgroundDeep;
    s.visualizerAlt.secondaryWash = v.visualizer.secondaryLine.withAlpha ((juce::uint8) 0x38);
    s.visualizerAlt.sheenFaint = C (0x05FFFFFF);

    s.accents = v.accents;
    s.oscillatorPairs = v.oscillatorPairs;

    setPanelBlock (s.forge, v.panel);
    setControlBlock (s.forge, v.controls);
    s.forge.visualizer = v.visualizer;
    setGlowBlock (s.forge, { p.accent, p.accent.withAlpha ((juce::uint8) 0x47), v.accents.secondary,
                             p.accent.withAlpha ((juce::uint8) 0x2E), v.controls.controlText });
    // The corners take the palette's four lane colours in lane order; the record has no say in
    // them.
    s.forge.corners = { PaletteRules::makeLane (p, p.laneColour1), PaletteRules::makeLane (p, p.laneColour2),
                        PaletteRules::makeLane (p, p.laneColour3), PaletteRules::makeLane (p, p.laneColour4) };

    // Only part of this block belongs to the skin; panel fields and entries not named here keep
    // their defaults. Assigning the panel whole would also bring in the border, which is meant for
    // deepShadow skins.
    auto& modulation = s.modulation;
    modulation.panel.background = v.panel.background;
    modulation.panel.surface = v.panel.surface;
    modulation.panel.surfaceRaised = v.panel.surfaceRaised;
    modulation.panel.surfaceSunken = v.panel.surfaceSunken;
    modulation.panel.accentHalo = v.panel.accentHalo;
    // Divides by 1.7, so a background of 0E141A, or 14, 20, 26, gives roughly 8, 11, 15.
    modulation.entries[3] = v.panel.background.darker (0.7f);
    modulation.entries[9] = v.panel.background;
    modulation.entries[10] = v.panel.surfaceSunken;
    modulation.entries[29] = p.accent.withAlpha ((juce::uint8) 0x40);

    // Of the four records only Cobalt's sets this. The other skins' shade still reaches the
    // surface styles, but not entry 30.
    if (v.deepShadow)
    {
        modulation.panel.border = v.panel.border;
        modulation.entries[30] = v.surfaceShade.shade;
    }

    // std::copy checks no bounds, so s.master must have room for the ten head entries. The tail
    // follows the head, so its value would win in an entry that both write.
    std::copy (v.masterHead.begin(), v.masterHead.end(), s.master.begin());
    PaletteRules::applyMasterTail (s.master, p);

    s.fxRack = v.fxRack;
    s.keyboard.entries = v.keyboard;

    // The whole style is assigned before its fill, because that assignment replaces the fill too.
    // A record with an empty SurfaceStyle puts that type's own defaults here, not the amounts of
    // the default scheme.
    for (auto& style : s.surfaceStyles)
    {
        style = v.surfaceShade;
        style.fill = v.panel.surface;
    }

    s.help = v.help;
    s.status.focus = p.accent.withAlpha ((juce::uint8) 0xD9);
    s.status.good = v.statusGood;

    std::copy (v.masterDetailHead.begin(), v.masterDetailHead.end(), s.masterDetail.begin());
    PaletteRules::applyMasterDetailTail (s.masterDetail, p);
}
} // namespace

// The palette should match the record's main hue, 38C7E6, since only the derived colours follow
// the palette.
void fillArcticIonColourScheme (SkinColourScheme& scheme, const SkinPalette& palette)
{
    fillDarkSkin (scheme, palette, arcticIonValues());
}

void fillNocturneAmethystColourScheme (SkinColourScheme& scheme, const SkinPalette& palette)
{
    fillDarkSkin (scheme, palette, nocturneAmethystValues());
}

void fillProColourScheme (SkinColourScheme& scheme, const SkinPalette& palette)
{
    fillDarkSkin (scheme, palette, proValues());
}

// The one fill that takes the deepShadow branch, so the modulation border and entry 30 come from
// the record.
void fillCobaltColourScheme (SkinColourScheme& scheme, const SkinPalette& palette)
{
    fillDarkSkin (scheme, palette, cobaltValues());
}
