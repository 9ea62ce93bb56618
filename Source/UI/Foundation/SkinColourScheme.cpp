/*
 * Turns a skin's small palette into the full colour scheme that the interface paints from.
 * resolveSkinColourScheme looks the skin's id up in a table of hand-made fillers, and a skin not
 * listed there goes through resolveFromPalette. That route first writes the defaults and then lays
 * palette-derived and fixed colours over them, so an entry no helper writes keeps its default. The
 * make helpers return a record by value, while the apply helpers write into one that must already
 * hold its defaults. The long tables further down supply those defaults, and their order is the
 * layout that the indexed writes rely on. No state is kept between calls.
 */
#include "UI/Foundation/SkinColourScheme.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/SkinColourSchemeFillers.h"

#include <bit>

namespace
{
using C = juce::Colour;

// Used only in applyMasterDetailTail to recognise the black palette. They repeat the background
// and accent of that skin, so a change to either colour in its palette has to be made here too, or
// the special case stops matching.
constexpr juce::uint32 blackPaletteBackground = 0xFF12141A;
constexpr juce::uint32 blackPaletteAccent = 0xFFD86A00;

// Replaces the alpha and keeps red, green and blue: 0x8020A0E0 becomes 0xFF20A0E0. Nothing is
// blended with a background.
C opaque (C c) noexcept
{
    // withAlpha takes either a byte or a float from 0 to 1. The cast selects the byte form, since
    // a plain integer literal would be ambiguous between the two.
    return c.withAlpha ((juce::uint8) 0xFF);
}

HeaderColours makeHeader (const SkinPalette& p)
{
    // Filled by position, so the order must follow the declaration of HeaderColours. The values
    // are all colours, and two swapped ones would still compile. Only the background, the control
    // colour and the two accents follow the palette; alpha 0xD9 is 217 of 255, about 85 percent.
    return { p.background, C (0xF2F5F7FA), C (0xC7B4B9C4), C (0xFF145077), p.control,
             C (0xFF111317), C (0xFF145077), C (0xFFD3D3D3), C (0xFFFFFFFF), C (0x1AFFFFFF),
             p.accent.withAlpha ((juce::uint8) 0xD9), p.accent };
}

ControlColours makeControls (const SkinPalette& p)
{
    // Dim texts (units, secondary values) still read as text on the fields of a low-contrast accent.
    const auto dimText = withAlphaHoldingContrast (p.text, 0xA6, p.field, textContrastRatio);

    // Only dimText goes through the contrast helper. The fainter text after it has the fixed alpha
    // 0x6B, about 42 percent, whatever the field colour is.
    return { p.control, p.outline, C (0x59000000), p.thumb, p.text,
             dimText, p.text.withAlpha ((juce::uint8) 0x6B),
             p.field, p.outline.withAlpha ((juce::uint8) 0x59), p.control,
             p.accent.withAlpha ((juce::uint8) 0x38), p.accent };
}

VisualizerPalette makeVisualizer (const SkinPalette& p)
{
    // Starts from the record's own defaults. Fields not assigned below, such as grid, shadow and
    // white, are therefore the same in every palette-derived skin.
    VisualizerPalette v;
    v.background = p.surface;
    // darker divides each channel by 1 + amount and leaves alpha alone. A background of 0xFF12141A
    // gives 0xFF0F1016 here, and the 0.3 used for the well below goes deeper still.
    v.backgroundDeep = p.background.darker (0.18f);
    v.trace = p.outline.withAlpha ((juce::uint8) 0x73);
    v.well = p.background.darker (0.3f);
    v.sheen = p.outline.withAlpha ((juce::uint8) 0x29);
    v.sheenSoft = p.outline.withAlpha ((juce::uint8) 0x14);
    // Built from a fixed cyan, so it does not follow p.secondary. brighter divides each channel's
    // distance from 255 by 1.35, which makes 0xFF20A0E0 into 0xFF59B8E8.
    v.secondaryHot = C (0xFF20A0E0).brighter (0.35f);
    v.traceLine = opaque (p.secondary);
    v.traceHaze = p.secondary.withAlpha ((juce::uint8) 0x1F);
    v.traceFill = p.secondary.withAlpha ((juce::uint8) 0x33);
    v.label = p.text;
    return v;
}

AccentColourSet makeAccents (const SkinPalette& p)
{
    // The slot order is the same as in makeLane, which puts a lane colour and its tints in the
    // first, fifth and seventh places. Keep the two lists in step.
    return { p.accent, opaque (p.secondary), p.textMuted, p.textFaint, p.outline, C (0x66000000), p.glow, p.accentAltDim };
}

// Builds the Forge block from the same helpers as the main scheme, so its panel, controls and
// visualizer start out equal to those of the skin. The four corners take the palette's lane
// colours in order, 1 to 4.
void applyForge (ThemePalette& forge, const SkinPalette& p)
{
    setPanelBlock (forge, makeBaseSkinColourScheme (p));
    setControlBlock (forge, makeControls (p));
    forge.visualizer = makeVisualizer (p);
    setGlowBlock (forge, { p.accent, p.accent.withAlpha ((juce::uint8) 0x47), C (0xFF20A0E0),
                           p.accent.withAlpha ((juce::uint8) 0x2E), p.text });
    forge.corners = { PaletteRules::makeLane (p, p.laneColour1), PaletteRules::makeLane (p, p.laneColour2),
                      PaletteRules::makeLane (p, p.laneColour3), PaletteRules::makeLane (p, p.laneColour4) };
}

void applyModulation (ModulationColours& modulation, const SkinPalette& p)
{
    modulation.panel = makeBaseSkinColourScheme (p);
    // Only entries 0 to 12 and 29 are written. Entries 13 to 28 and 30 stay as the caller left
    // them, which in resolveFromPalette means the values of makeDefaultEntries.
    auto& e = modulation.entries;
    e[0] = p.background;
    e[1] = p.accent.withAlpha ((juce::uint8) 0x0F);
    e[2] = p.accent.withAlpha ((juce::uint8) 0x4C);
    e[3] = p.background.darker (0.7f);
    e[4] = p.background.brighter (0.35f).withAlpha ((juce::uint8) 0xD9);
    e[5] = p.text.withAlpha ((juce::uint8) 0xE6);
    e[6] = p.control;
    e[7] = p.accent.withAlpha ((juce::uint8) 0x38);
    e[8] = p.text;
    e[9] = p.background;
    e[10] = C (0xFF131416);
    e[11] = C (0xFF1E1F21);
    e[12] = C (0xFF111214);
    e[29] = p.accent.withAlpha ((juce::uint8) 0x40);
}

/** The on-screen keyboard of a palette-derived skin: ivory white keys (a touch of the accent)
    beside near-black black keys, with the glows, strips and markers in the skin's accents.
*/
KeyboardColours makeKeyboard (const SkinPalette& p)
{
    // A fresh record replaces the scheme's keyboard as a whole, so the entries skipped below (1, 6
    // to 10, 15, 18 and 20) come from the keyboard defaults.
    KeyboardColours keyboard;
    auto& e = keyboard.entries;
    // The accent is made opaque once, before it is mixed or tinted. A translucent accent would
    // otherwise lower the alpha of the white keys in the mix for entry 3.
    const auto accent = opaque (p.accent);

    e[0] = p.background.darker (0.5f);
    e[2] = accent.withAlpha ((juce::uint8) 0x80);
    // Six percent of the way from ivory to the accent. With an accent of 0xFFD86A00 the blue
    // channel moves most, from 226 to roughly 212, while red falls by only about one step.
    e[3] = C (0xFFECE8E2).interpolatedWith (accent, 0.06f);
    e[4] = p.background.darker (0.3f);
    e[5] = accent;
    e[11] = opaque (p.accentBright);
    e[12] = accent;
    e[13] = accent;
    e[14] = p.background.darker (0.4f);
    e[16] = accent.withAlpha ((juce::uint8) 0x1F);
    e[17] = accent.withAlpha ((juce::uint8) 0x40);
    e[19] = accent.withAlpha ((juce::uint8) 0xB3);
    return keyboard;
}

// Writes entries 0 to 9; PaletteRules::applyMasterTail writes 10 to 28. Neither reads what the
// other wrote, so here the order of the two calls does not matter, unlike in the master-detail
// pair.
void applyMasterHead (MasterColours& m, const SkinPalette& p)
{
    m[0] = p.background;
    m[1] = p.accent.withAlpha ((juce::uint8) 0x80);
    m[2] = C (0x0FFFFFFF);
    m[3] = p.control;
    m[4] = p.accent.withAlpha ((juce::uint8) 0x80);
    m[5] = p.accent;
    m[6] = p.accent.withAlpha ((juce::uint8) 0x8C);
    m[7] = p.accent;
    m[8] = p.accent;
    m[9] = p.text;
}

// Takes no palette: these colours are the same in every palette-derived skin. A tail index k is
// block entry 21 + k, so tail[42] is entry 63, the trace accent.
void applyChrome (ChromeColours& chrome)
{
    chrome.palette.well = C (0xFF020507);
    chrome.palette.glowInner = C (0xFF071018);
    chrome.palette.glowOuter = C (0xFF010204);
    chrome.palette.sheen = C (0x1FFFFFFF);
    chrome.palette.sheenSoft = C (0x0DFFFFFF);
    chrome.palette.secondaryHot = C (0xFF23B8E3);
    chrome.palette.traceLine = C (0xFFD16D14);
    chrome.palette.white = C (0xFF4DD0F4);
    chrome.tail[18] = C (0xFF010204);
    chrome.tail[19] = C (0xFF03060A);
    chrome.tail[42] = C (0xFFD16D14);
}

// Writes entries 0 to 11 and must run before PaletteRules::applyMasterDetailTail, which derives
// entry 18 from entry 11.
void applyMasterDetailHead (MasterDetailColours& d, const SkinPalette& p)
{
    d[0] = p.control;
    d[1] = p.background;
    d[2] = p.accent;
    d[3] = p.accent;
    d[4] = C (0x8CFFFFFF);
    d[5] = C (0x99000000);
    d[6] = p.accent.withAlpha ((juce::uint8) 0x40);
    d[7] = p.text;
    d[8] = p.accent.withAlpha ((juce::uint8) 0x2E);
    d[9] = p.accent;
    d[10] = p.background;
    d[11] = p.text;
}

SkinColourScheme resolveFromPalette (const SkinPalette& p)
{
    SkinColourScheme s;
    // Has to come first, because it replaces the whole scheme and would wipe anything set earlier.
    // The console, EQ, help, status and arpeggiator colours are not touched after this, so they
    // keep their defaults in every palette-derived skin.
    fillDefaultColourScheme (s);

    s.panel = makeBaseSkinColourScheme (p);
    s.header = makeHeader (p);
    s.controls = makeControls (p);
    s.visualizer = makeVisualizer (p);
    // Copies the finished visualizer, so it must stay below the line that builds it. A later
    // change to s.visualizer would not reach this copy.
    s.visualizerAlt.palette = s.visualizer;
    s.visualizerAlt.accentFill = p.accent.withAlpha ((juce::uint8) 0x8C);
    // Fully transparent, but with the accent's own red, green and blue rather than those of
    // transparent black.
    s.visualizerAlt.accentClear = p.accent.withAlpha ((juce::uint8) 0x00);
    s.visualizerAlt.steel = C (0xFF2D3D4D);
    s.visualizerAlt.steelDeep = C (0xFF071829);
    s.visualizerAlt.secondaryWash = C (0x3820A0E0);
    s.visualizerAlt.sheenFaint = C (0x05FFFFFF);
    s.accents = makeAccents (p);
    // Twelve colours by position. Counted from 0, only 4, 5, 6 and 11 follow the palette; the
    // others are fixed blues and oranges. The accent keeps its own alpha here, while the secondary
    // and light accent are forced opaque.
    s.oscillatorPairs = { C (0xFF1CA3F7), C (0xFFFF8C00), C (0xFFFF8C00), C (0xFF1CA3F7),
                          p.accent, opaque (p.secondary), p.accent, C (0xFF20A0E0),
                          C (0xFF20A0E0), C (0xFFFF8C00), C (0xFF1CA3F7), opaque (p.accentLight) };

    applyForge (s.forge, p);
    applyModulation (s.modulation, p);
    applyMasterHead (s.master, p);
    PaletteRules::applyMasterTail (s.master, p);

    s.fxRack.background = p.background;
    s.fxRack.halo = p.accent.withAlpha ((juce::uint8) 0x80);
    s.fxRack.text = p.text;
    s.fxRack.surface = p.background.brighter (0.04f);
    s.fxRack.accent = p.accent;
    s.fxRack.active = p.accent;

    s.keyboard = makeKeyboard (p);

    // Entries 2, 3 and 7 to 11 are not written and keep the values of
    // XyPadColours::makeDefaultEntries.
    auto& xy = s.xyPad.entries;
    xy[0] = p.background.brighter (0.03f);
    xy[1] = p.background.darker (0.06f);
    xy[4] = p.outline.withAlpha ((juce::uint8) 0x29);
    xy[5] = p.outline.withAlpha ((juce::uint8) 0x12);
    xy[6] = p.outline.withAlpha ((juce::uint8) 0x24);

    s.dropdown.body = p.field;
    s.dropdown.bodyRaised = p.field.brighter (0.08f);
    s.dropdown.outline = p.outline.withAlpha ((juce::uint8) 0x59);
    s.dropdown.arrow = p.accent;
    s.dropdown.text = p.text;
    s.dropdown.textDim = p.text.withAlpha ((juce::uint8) 0x8C);
    s.dropdown.accent = p.accent;

    applyChrome (s.chrome);

    // Changes only the fill of each style; its other fields keep their defaults.
    for (auto& style : s.surfaceStyles)
        style.fill = p.background;

    // Head before tail: the tail reads entry 11, which this call sets to the palette's text
    // colour. In the other order entry 18 would be derived from the default entry 11.
    applyMasterDetailHead (s.masterDetail, p);
    PaletteRules::applyMasterDetailTail (s.masterDetail, p);
    return s;
}
} // namespace

//==============================================================================
AccentColourSet makeDefaultAccentColourSet()
{
    return {};
}

// The last 18 entries are six accents in three runs of the same order: solid at 30 to 35, alpha
// 0x40 at 36 to 41 and alpha 0x1A at 42 to 47. An accent at position i has its tints at i + 6 and
// i + 12, so change all three together. The solid deep and light cyan, at 33 and 34, are repeated
// as arpAccent and arpAccentBright in SkinColourScheme.
ConsoleColours makeDefaultConsoleColours()
{
    return { // deep console surfaces
             C (0xFF091014), C (0xFF05080B), C (0xFF0C1217), C (0xFF070B0F), C (0xFF091318),
             C (0xFF05090D), C (0xFF0E161C), C (0xFF111B22), C (0xFF03060A), C (0xFF162029),
             // white lines and text (the filter page's minor grid, grid, border, separator,
             // hover fill, zero line, muted, label and primary text among them)
             C (0x0DFFFFFF), C (0x1BFFFFFF), C (0x29FFFFFF), C (0x13FFFFFF), C (0x1AFFFFFF),
             C (0x24FFFFFF), C (0x33FFFFFF), C (0x47FFFFFF), C (0x6BFFFFFF), C (0x75FFFFFF),
             C (0x9EFFFFFF), C (0xE6FFFFFF), C (0xCCFFFFFF), C (0xDBFFFFFF), C (0xEBFFFFFF),
             // shadows
             C (0x57000000), C (0xAD000000), C (0x8F000000), C (0x40000000), C (0x26000000),
             // accents: cyan, violet, amber, deep cyan, light cyan, orange
             C (0xFF21D8EF), C (0xFF9D4DFF), C (0xFFF2962F), C (0xFF20BFE8), C (0xFF58DCFF), C (0xFFF19A2D),
             C (0x4021D8EF), C (0x409D4DFF), C (0x40F2962F), C (0x4020BFE8), C (0x4058DCFF), C (0x40F19A2D),
             C (0x1A21D8EF), C (0x1A9D4DFF), C (0x1AF2962F), C (0x1A20BFE8), C (0x1A58DCFF), C (0x1AF19A2D)
    };
}

OscillatorColourPairs makeDefaultOscillatorPairs()
{
    return { C (0xFFD86A00), C (0xFFB85A00), C (0xFF20A0E0), C (0xFF60C0FF), C (0xFFD86A00), C (0xFF20A0E0),
             C (0xFFD86A00), C (0xFF20A0E0), C (0xFF20A0E0), C (0xFFFF8C00), C (0xFF1CA3F7), C (0xFFFF8C00) };
}

// Entries 0 to 8 equal what applyMasterHead produces for background 0xFF12141A, control 0xFF242629
// and accent 0xFFD86A00. Tints are stored with their alpha already in place, so 0x80D86A00 is that
// accent at alpha 0x80.
MasterColours makeDefaultMasterColours()
{
    return { C (0xFF12141A), C (0x80D86A00), C (0x0FFFFFFF), C (0xFF242629), C (0x80D86A00), C (0xFFD86A00),
             C (0x8CD86A00), C (0xFFD86A00), C (0xFFD86A00), C (0xD9D86A00), C (0xB2FFFFFF), C (0x12FFFFFF),
             C (0x80FFFFFF), C (0xE6FFFFFF), C (0xFFFFFFFF), C (0xFA12141A), C (0x4CD86A00), C (0x80090A0D),
             C (0x08D86A00), C (0xFF1D2028), C (0x80000000), C (0x0DD86A00), C (0xCCD86A00), C (0xFF050607),
             C (0x33D86A00), C (0x1AD86A00), C (0xFF090A0D), C (0x1AD86A00), C (0x99D86A00) };
}

// Positions are the contract: an entry inserted in the middle would shift every later one. Band n
// sits at 58 + n, so band 1 is entry 59 and band 6 is entry 64.
EqColours makeDefaultEqColours()
{
    return { // 0..10 card gradient, outline, highlight, shadow, glow, strip fills, separators, strip lines
             C (0xFF13181B), C (0xFF0C1012), C (0x16FFFFFF), C (0x0BFFFFFF), C (0x8C000000), C (0xFF1C2124),
             C (0xFF0E1214), C (0xFF0C1012), C (0xFF0E1315), C (0x13FFFFFF), C (0x0EFFFFFF),
             // 11..18 graph background, plot gradient, grid, 0 dB line, axis labels
             C (0xFF080B0C), C (0xFF111517), C (0xFF0B0F11), C (0x0FFFFFFF), C (0x16FFFFFF), C (0x09FFFFFF),
             C (0x2BFFFFFF), C (0xC7FFFFFF),
             // 19..23 text steps
             C (0xEBFFFFFF), C (0xBDFFFFFF), C (0x8FFFFFFF), C (0x80FFFFFF), C (0x4CFFFFFF),
             // 24..28 amber, its text, pale, glow and tint
             C (0xFFE8AC3C), C (0xFFF5BF55), C (0xFFFFE7B0), C (0x52FFB43A), C (0x14E8AC3C),
             // 29..37 tabs, shells, outlines, combo text, readout boxes, switch knob, compact text
             C (0xFF111517), C (0xFF171C1F), C (0xFF090C0D), C (0x1CFFFFFF), C (0xDBFFFFFF), C (0xFF0B0E10),
             C (0x29FFFFFF), C (0xFFFFF0CF), C (0xE6FFFFFF),
             // 38..47 knob cap, body, shadow, ticks, arc, pointer, end dot
             C (0xFF2A2D30), C (0xFF0A0C0E), C (0xFF8D9094), C (0xFF121518), C (0xB2000000), C (0x38FFFFFF),
             C (0x73000000), C (0xFFF0A535), C (0xFFF6AD3A), C (0xCCFFFFFF),
             // 48..58 spectra, curves and handles
             C (0x859AA6B2), C (0x3D7E8994), C (0xEB7CC0DC), C (0x4CFFFFFF), C (0x143BB4E0), C (0xEB7CC0DC),
             C (0x9EC2C5C9), C (0xFFFFF0D4), C (0x3DFFD99E), C (0xFFFFFFFF), C (0x8C000000),
             // 59..64 bands 1 to 6
             C (0xFF3A9DF9), C (0xFF909196), C (0xFFF9A93C), C (0xFFCF5CFB), C (0xFFFCDD22), C (0xFF96999C),
             // 65..67 badges and the bypass veil
             C (0xFFFFC857), C (0xFFE8AC3C), C (0x8C080B0C),
             // 68..76 emblem, wordmark and subtitle
             C (0xFFF3C46C), C (0xFF9A5A1C), C (0xFF8E9398), C (0xFF1B1F23), C (0xFFE4E6E8), C (0xFF8F9399),
             C (0xFFF2BD5C), C (0xFFC98A2C), C (0xC7FFFFFF) };
}

// Entries 12 to 18 hold the same values that applyMasterDetailTail gives for the black palette,
// including the grey in entry 18.
MasterDetailColours makeDefaultMasterDetailColours()
{
    return { C (0xFF242629), C (0xFF12141A), C (0xFFD86A00), C (0xFFD86A00), C (0x8CFFFFFF), C (0x99000000),
             C (0x40D86A00), C (0xD9D86A00), C (0x2ED86A00), C (0xFFD86A00), C (0xFF12141A), C (0xD9D86A00),
             C (0x59000000), C (0x12FFFFFF), C (0x80FFFFFF), C (0xE6FFFFFF), C (0x26FFFFFF), C (0x80FFFFFF),
             C (0xCCA0A8B0) };
}

// The array has a fixed size of 31. One value too many fails to compile, but one too few does not:
// the last entries would become transparent black.
std::array<juce::Colour, 31> ModulationColours::makeDefaultEntries()
{
    return { C (0xFF12141A), C (0x0FD86A00), C (0x4CD86A00), C (0xFF12141A), C (0x1FFFFFFF), C (0xE6FFFFFF),
             C (0xFF242629), C (0x38D86A00), C (0xD9D86A00), C (0xFF12141A), C (0xFF101218), C (0xFF15171A),
             C (0xFF101114), C (0x12FFFFFF), C (0x99000000), C (0x0AFFFFFF), C (0x40FFFFFF), C (0x80000000),
             C (0x0DFFFFFF), C (0xD1FFFFFF), C (0xE6000000), C (0x21FFFFFF), C (0x26FFFFFF), C (0xFF4B4B4B),
             C (0xFF555555), C (0xFF000000), C (0xFF000000), C (0xCCFFFFFF), C (0xFFD05C00), C (0x40D86A00),
             C (0x59000000) };
}

// The cyan entries (2, 11 to 13, 16, 17 and 19) are among those makeKeyboard replaces with the
// skin's accent, so this cyan shows only where a scheme keeps the defaults.
std::array<juce::Colour, 21> KeyboardColours::makeDefaultEntries()
{
    return { C (0xFF08090B), C (0x05FFFFFF), C (0x8000E0FF), C (0xFF1A1C20), C (0xFF000000), C (0xFFFFFFFF),
             C (0x66000000), C (0xFF050505), C (0xFF030303), C (0x80000000), C (0x1AFFFFFF), C (0xFF00E0FF),
             C (0xFF00E0FF), C (0xFF00E0FF), C (0xFF101113), C (0x1AFFFFFF), C (0x1F00E0FF), C (0x4000E0FF),
             C (0x99FFFFFF), C (0x5900E0FF), C (0x4CFFFFFF) };
}

// Entries 4 to 6 are one orange at alphas 0x29, 0x12 and 0x24. resolveFromPalette uses the same
// three alphas with the palette's outline colour.
std::array<juce::Colour, 12> XyPadColours::makeDefaultEntries()
{
    return { C (0xFF12141A), C (0xFF0F1117), C (0x1AFFFFFF), C (0x0DFFFFFF), C (0x29D05C00), C (0x12D05C00),
             C (0x24D05C00), C (0xFF20A0E0), C (0xFFD05C00), C (0xB8FFFFFF), C (0xE6FFFFFF), C (0x5C000000) };
}

// The empty colour at position 23 (block entry 44) only holds the place, so that later entries
// keep their numbers. getBlockEntry answers that index from tailAmount instead.
std::array<juce::Colour, 55> ChromeColours::makeDefaultTail()
{
    // Position k is block entry 21 + k; the names are the roles the sample editor paints with.
    return { // 21..25 base deep, dark and mid, panel face, raised face; 26 a frame step
             C (0xFF010204), C (0xFF03060A), C (0xFF071018), C (0xFF0A1017), C (0xFF131B26), C (0xFF1C2734),
             // 27..28 well mid and top; 29..30 warm accent and its bright form; 31..33 cool accent,
             // bright and deep
             C (0xFF020507), C (0xFF071018), C (0xFFD16D14), C (0xFFF48C1A), C (0xFF23B8E3), C (0xFF4DD0F4), C (0xFF0A5E74),
             // 34..36 white text steps (primary, secondary, muted), 37 hairline, 38 shadow
             C (0xE0FFFFFF), C (0xADFFFFFF), C (0x78FFFFFF), C (0x0DFFFFFF), C (0x9E000000),
             // 39..43 light-skin base top and bottom, panel top and bottom, stroke (dark values here)
             C (0xFF010204), C (0xFF03060A), C (0xFF0A1017), C (0xFF010204), C (0xFF1C2734),
             // 44 holds tailAmount; 45..51 light-skin face top, fill, hairline, primary and muted
             // text, badge bottom and top
             C(), C (0xFF0A1017), C (0xFF03060A), C (0xFF1C2734), C (0xE0FFFFFF), C (0x66FFFFFF), C (0xFF020507), C (0xFF071018),
             // 52..60 sheens, shadows and accent companions
             C (0x26FFFFFF), C (0x14FFFFFF), C (0x0AFFFFFF), C (0x59000000), C (0x8C000000), C (0xBF000000), C (0x1AD16D14),
             C (0x33D16D14), C (0x80D16D14),
             // 61 end marker, 62 ready status, 63 trace accent, 64 cool wash, 65..68 companions,
             // 69 loop fill, 70 a companion, 71 light-skin marker badge, 72 warning, 73 error
             C (0xFFD16D14), C (0xFF23B8E3), C (0xFFD16D14), C (0x2E23B8E3), C (0x1A23B8E3), C (0x3323B8E3), C (0x8023B8E3),
             C (0xCC4DD0F4), C (0x1823B8E3), C (0x33F48C1A), C (0xFFF48C1A), C (0xFFFFB547), C (0xFFD65B66),
             // 74..75 deep steps
             C (0x1F000000), C (0xFF000000)
    };
}

// Presents the record as one flat block: 0 is the palette's mode, 1 to 20 its colours and 21 to 75
// the tail. A negative index or one above 75 passes every test and gives a transparent colour.
juce::Colour ChromeColours::getBlockEntry (int index) const noexcept
{
    static constexpr int paletteStart = 1;
    static constexpr int tailStart = paletteStart + 20;

    // The mode travels as raw ARGB bits, not as a visible colour: mode 1 comes back as 0x00000001.
    if (index == 0)
        return C ((juce::uint32) palette.mode);

    if (juce::isPositiveAndBelow (index - paletteStart, 20))
    {
        // The order of this list defines block entries 1 to 20; entry 15, for example, is element
        // 14, traceLine. Pointers are used so that only the requested colour is copied.
        const C* colours[] = { &palette.background, &palette.backgroundDeep, &palette.trace, &palette.grid,
                               &palette.well, &palette.glowInner, &palette.glowOuter, &palette.sheen,
                               &palette.sheenSoft, &palette.secondaryFill, &palette.secondaryHaze,
                               &palette.secondaryGlow, &palette.secondaryLine, &palette.secondaryHot,
                               &palette.traceLine, &palette.traceHaze, &palette.traceFill, &palette.shadow,
                               &palette.white, &palette.label };
        return *colours[index - paletteStart];
    }

    // Must be tested before the general tail lookup, whose range includes this slot and would
    // return the empty placeholder. bit_cast keeps the bit pattern of tailAmount instead of
    // converting its number, so a reader has to turn the bits back the same way.
    if (index - tailStart == tailAmountIndex)
        return C (std::bit_cast<juce::uint32> (tailAmount));

    if (juce::isPositiveAndBelow (index - tailStart, (int) tail.size()))
        return tail[(size_t) (index - tailStart)];

    return {};
}

MenuColours SkinColourScheme::getMenuColours() const noexcept
{
    // Copies by position into the order of MenuColours. The result is a snapshot that does not
    // follow later changes to the header.
    return { header.menuBackground, header.menuHighlight, header.menuText, header.menuHighlightedText,
             header.menuSeparator, header.menuAccentSoft, header.menuAccent };
}

//==============================================================================
void fillDefaultColourScheme (SkinColourScheme& scheme)
{
    // The defaults come from the member initialisers of SkinColourScheme and its records, so a new
    // member with an initialiser is covered without a change here.
    scheme = SkinColourScheme {};
}

PanelColours makeBaseSkinColourScheme (const SkinPalette& p)
{
    // Fields not set below, lightMode among them, keep their defaults. The same record is used for
    // the main panel, the Forge block and the modulation panel.
    PanelColours panel;
    panel.background = p.background;
    panel.surface = p.surface;
    panel.surfaceRaised = p.surface.brighter (0.04f);
    // Darkened from the background, not from the surface: 0xFF12141A becomes 0xFF101117.
    panel.surfaceSunken = p.background.darker (0.12f);
    panel.accentHalo = p.outline;
    return panel;
}

VisualizerPalette makeDefaultVisualizerPalette()
{
    return {};
}

SkinColourScheme resolveSkinColourScheme (const SkinDescriptor& skin)
{
    struct OwnFiller
    {
        const char* id;
        void (*fill) (SkinColourScheme&, const SkinPalette&);
    };

    // A skin with a hand-made scheme needs a row here. Without one its filler is never called from
    // this function and its palette goes through the general rules.
    static constexpr OwnFiller ownFillers[] = {
        { "orvane.albino", fillAlbinoColourScheme },
        { "orvane.arctic_ion", fillArcticIonColourScheme },
        { "orvane.cobalt", fillCobaltColourScheme },
        { "orvane.nocturne_amethyst", fillNocturneAmethystColourScheme },
        { "orvane.pro", fillProColourScheme }
    };

    for (const auto& own : ownFillers)
    {
        if (skin.id == own.id)
        {
            SkinColourScheme scheme;
            own.fill (scheme, skin.palette);
            return scheme;
        }
    }

    // An id that matches no row is the normal case, not an error.
    return resolveFromPalette (skin.palette);
}

SkinColourScheme makeSkinColourScheme (const SkinDescriptor& skin)
{
    return resolveSkinColourScheme (skin);
}

SkinColourScheme makeDefaultSkinColourScheme()
{
    return resolveSkinColourScheme (getDefaultSkin());
}

//==============================================================================
namespace PaletteRules
{
// Reads only the palette, so it can run on any master record, before or after entries 0 to 9 are
// set. Entries 10 to 14 and 20 are fixed; the others follow the background, surface, outline or
// text.
void applyMasterTail (MasterColours& m, const SkinPalette& p)
{
    m[10] = C (0xB2FFFFFF);
    m[11] = C (0x12FFFFFF);
    m[12] = C (0x80FFFFFF);
    m[13] = C (0xE6FFFFFF);
    m[14] = C (0xFFFFFFFF);
    m[15] = p.background.withAlpha ((juce::uint8) 0xFA);
    m[16] = p.outline.withAlpha ((juce::uint8) 0x4C);
    m[17] = p.background.darker (0.5f).withAlpha ((juce::uint8) 0x80);
    m[18] = p.text.withAlpha ((juce::uint8) 0x08);
    m[19] = p.surface;
    m[20] = C (0x80000000);
    m[21] = p.text.withAlpha ((juce::uint8) 0x0D);
    m[22] = p.text.withAlpha ((juce::uint8) 0xCC);
    m[23] = p.background.darker (0.8f);
    m[24] = p.outline.withAlpha ((juce::uint8) 0x33);
    m[25] = p.outline.withAlpha ((juce::uint8) 0x1A);
    m[26] = p.background.darker (0.5f);
    m[27] = p.text.withAlpha ((juce::uint8) 0x1A);
    m[28] = p.text.withAlpha ((juce::uint8) 0x99);
}

// Entry 11 must hold its final value before this call, because entry 18 may be derived from it.
void applyMasterDetailTail (MasterDetailColours& d, const SkinPalette& p)
{
    d[12] = C (0x59000000);
    d[13] = C (0x12FFFFFF);
    d[14] = C (0x80FFFFFF);
    d[15] = C (0xE6FFFFFF);
    d[16] = C (0x26FFFFFF);
    d[17] = C (0x80FFFFFF);

    // Both colours must match exactly, alpha included. A palette with the same background but
    // another accent takes the derived branch below.
    const bool isBlackPalette = p.background == C (blackPaletteBackground) && p.accent == C (blackPaletteAccent);
    // withAlpha replaces the alpha rather than multiplying it, so an entry 11 of 0xD9D86A00 gives
    // 0xCCD86A00. 0xCC is 204 of 255, or 80 percent.
    d[18] = isBlackPalette ? C (0xCCA0A8B0) : d[11].withAlpha ((juce::uint8) 0xCC);
}

AccentColourSet makeLane (const SkinPalette& p, juce::Colour laneColour)
{
    // The lane colour fills the first slot as it is and gives the fifth and seventh at alphas 0x80
    // and 0x47. The other five slots match makeAccents, so the lanes of one skin differ only in
    // those three.
    return { laneColour, opaque (p.secondary), p.textMuted, p.textFaint,
             laneColour.withAlpha ((juce::uint8) 0x80), C (0x66000000),
             laneColour.withAlpha ((juce::uint8) 0x47), p.accentAltDim };
}
} // namespace PaletteRules
