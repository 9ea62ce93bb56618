/*
 * Turns a skin's colour scheme into the fifty page colours, and condenses a scheme into a 64-bit
 * digest that moves when its colours do. A dark scheme starts from a fixed table whose oranges may
 * be shifted to the skin's accent; a light scheme has each entry derived from the skin's own
 * panel, control, menu and visualiser colours. Both the light derivation and the digest reach
 * panel and control colours by index through the same two lookup helpers, so the order inside
 * those helpers matters to both.
 */
#include "RdPagePalette.h"

#include "UI/Foundation/ColourContrast.h"

namespace
{
using Palette = std::array<juce::Colour, RdPagePalette::numEntries>;

// Built once, on the first call, and shared from then on; callers that want changes must copy it,
// as recolourDarkEntries does.
const Palette& darkEntries() noexcept
{
    static const Palette dark = [] {
        const juce::uint32 argb[] {
            0xff080b10, 0xff030507, 0x06ffffff, 0xff11151a, 0xff070b0f, 0x0fffffff, 0x52000000, 0xff06080b, 0xff06080b, 0xbf000000,
            0xff0a0e13, 0xb8000000, 0xff0c1117, 0xb2000000, 0x0bffffff, 0xffe0e6ee, 0xff919ba6, 0xff8a949f, 0xff0b0f14, 0xff161009,
            0xff30200a, 0xff090b0d, 0xff8c96a0, 0xffde7a00, 0xff161009, 0xffde7a00, 0xff4b535c, 0xff70d7ff, 0xff090c11, 0x0dffffff,
            0x52de7a00, 0xffd3d9e0, 0xffde7a00, 0x38000000, 0xff111317, 0xffe0e6ee, 0x99e0e6ee, 0x33ff8c00, 0xffe0e6ee, 0x1affffff,
            0xffde7a00, 0xd9de7a00, 0x94000000, 0xffde7a00, 0xb2000000, 0xff161c24, 0xff090d12, 0x0affffff, 0xa8000000, 0xffff9c1a
        };
        // The copy loop runs over the palette's size, so a shorter table would be read past its
        // end without this check.
        static_assert (std::size (argb) == RdPagePalette::numEntries);
        Palette p;

        for (size_t k = 0; k < p.size(); ++k)
            p[k] = juce::Colour (argb[k]);

        return p;
    }();

    return dark;
}

/** The dark entries with their oranges in a dark skin's own accent: the full oranges (lit
    texts, marks and outlines) become the accent at their own alpha, the faces washed with
    orange take its hue at their own depth.
*/
Palette recolourDarkEntries (juce::Colour accent)
{
    // Hue is on JUCE's 0 to 1 circle, where the reference orange sits near 0.09, so the reach
    // accepts roughly 0.04 to 0.14. The saturation floor leaves greys and whites untouched.
    constexpr float orangeHueReach = 0.05f, washedSaturation = 0.3f, fullBrightness = 0.5f;
    const auto orangeHue = juce::Colour (0xffde7a00).getHue();
    auto p = darkEntries();

    for (auto& c : p)
    {
        if (hueDistance (c.getHue(), orangeHue) > orangeHueReach || c.getSaturation() < washedSaturation)
            continue;

        // For example, 0x52de7a00 has brightness 0.87 and becomes the accent at alpha 0x52, while
        // 0xff30200a has brightness 0.19 and keeps its saturation and brightness, taking only the
        // accent's hue.
        c = c.getBrightness() > fullBrightness ? accent.withAlpha (c.getAlpha())
                                               : juce::Colour (accent.getHue(), c.getSaturation(), c.getBrightness(), c.getFloatAlpha());
    }

    return p;
}

/** Set colour k (0..12) of a colour set. */
juce::Colour setColour (const PanelColours& set, int k) noexcept
{
    // The position in this array is the index used by makeRdPagePalette and foldSet. Reordering it
    // would recolour light pages and change digests; k is not range-checked.
    const juce::Colour colours[] { set.background, set.surface, set.surfaceRaised, set.surfaceSunken, set.border,
                                   set.accentHalo, set.textPrimary, set.textSecondary, set.shadow, set.outline,
                                   set.divider, set.tint, set.scrim };
    return colours[k];
}

/** Companion colour k (0..11) of a colour set. */
juce::Colour companionColour (const ControlColours& c, int k) noexcept
{
    const juce::Colour colours[] { c.controlBody, c.controlOutline, c.controlShadow, c.controlThumb, c.controlText,
                                   c.controlTextDim, c.controlTextFaint, c.fieldBackground, c.fieldOutline,
                                   c.trackBackground, c.trackFill, c.controlAccent };
    return colours[k];
}

juce::Colour withAlphaByte (juce::Colour c, int alpha) noexcept
{
    // The cast picks JUCE's 0 to 255 overload rather than the float one, which expects 0 to 1; 140
    // therefore means about 55% opacity.
    return c.withAlpha ((juce::uint8) alpha);
}
} // namespace

bool isRdPageLightScheme (const SkinColourScheme& scheme) noexcept
{
    // Either flag is enough, so a scheme whose panel is dark still counts as light when the forge
    // style is 1.
    return scheme.panel.lightMode == 1 || scheme.forge.styleMode == 1;
}

RdPagePalette makeRdPagePalette (const SkinColourScheme& scheme) noexcept
{
    RdPagePalette palette;

    if (! isRdPageLightScheme (scheme))
    {
        // The glow's own alpha is dropped here; recoloured entries take their alpha from the dark
        // table instead.
        const auto accent = scheme.forge.glowAccent.withAlpha (1.0f);
        palette.entries = isForgeOrange (accent) ? darkEntries() : recolourDarkEntries (accent);
        return palette;
    }

    // When both light flags are set, the forge colours win over the panel's. The two blocks are
    // kept in locals because the references and lambdas below read from them until the function
    // returns.
    const auto secondSet = scheme.forge.styleMode == 1;
    const auto forgePanel = getPanelBlock (scheme.forge);
    const auto forgeControls = getControlBlock (scheme.forge);
    const auto& set = secondSet ? forgePanel : scheme.panel;
    const auto& companions = secondSet ? forgeControls : scheme.controls;
    const auto fixed = getWidgetBlock (scheme.forge); // scheme colours 240 to 261
    const auto& menu = scheme.header;
    auto& e = palette.entries;
    const auto s = [&set] (int k) { return setColour (set, k); };
    const auto c = [&companions] (int k) { return companionColour (companions, k); };

    e[0] = s (0);
    e[1] = s (1);
    e[3] = s (2);
    e[4] = s (1);
    e[10] = s (1);
    e[12] = s (8);

    // Pairs of palette entry and alpha byte, all applied to the outline colour: entry 2 is a faint
    // 14/255, entry 5 a strong 217/255.
    const std::pair<int, int> outlineAlphas[] { { 2, 14 }, { 5, 217 }, { 9, 140 }, { 11, 158 }, { 13, 178 }, { 48, 87 } };

    for (const auto& [entry, alpha] : outlineAlphas)
        e[(size_t) entry] = withAlphaByte (s (9), alpha);

    e[6] = withAlphaByte (s (12), 56);
    e[44] = withAlphaByte (s (12), 71);
    e[14] = withAlphaByte (s (4), 41);
    e[33] = withAlphaByte (s (8), 178);
    e[7] = scheme.visualizer.background;     // scheme colour 39
    e[8] = scheme.visualizer.backgroundDeep; // scheme colour 40

    // Pairs of palette entry and companion index. Entry 23 is provisional: it is deepened further
    // down, once the colours behind it are known.
    const std::pair<int, int> companionEntries[] { { 15, 4 }, { 16, 5 }, { 17, 6 }, { 18, 9 }, { 19, 10 }, { 22, 5 }, { 23, 11 }, { 42, 2 }, { 43, 3 }, { 47, 1 }, { 49, 11 } };

    for (const auto& [entry, k] : companionEntries)
        e[(size_t) entry] = c (k);

    e[26] = withAlphaByte (c (6), 138);
    // overlaidWith puts its argument on top, so the raised surface at 199 covers the accent at 66.
    // The result is still translucent, at an alpha of about 214.
    e[20] = withAlphaByte (c (11), 66).overlaidWith (withAlphaByte (s (2), 199));
    e[21] = withAlphaByte (s (3), 199);

    // The primary lane button (MUTATE): a raised face washed with the skin's accent, its text in
    // the accent, as the lit view buttons beside it; on these light washes the accent is deepened
    // until the small bold text reads on them.
    e[24] = s (2).interpolatedWith (c (11), 0.16f);
    // Needs e[24] already set, since the contrast is measured against that face.
    e[25] = darkenedToContrast (c (11), e[24], textContrastRatio);
    // Reads e[10], e[19] and the provisional e[23], so it must follow their assignments. The
    // backdrop is made opaque first, so that contrast is measured against e[19] as it looks over a
    // solid surface.
    e[23] = darkenedToContrast (e[23], e[10].withAlpha (1.0f).overlaidWith (e[19]), textContrastRatio);
    e[27] = scheme.status.info; // 576
    e[28] = fixed[2];           // 242
    e[29] = fixed[3];           // 243
    // The algorithm box's text and chevron: the controls' text and accent on the box's light face.
    e[31] = c (4);
    e[32] = c (11);
    e[30] = withAlphaByte (fixed[3], 148);

    e[34] = menu.menuBackground;      // 19
    e[35] = menu.menuText;            // 21
    e[37] = menu.menuHighlight;       // 20
    e[38] = menu.menuHighlightedText; // 22
    e[39] = menu.menuSeparator;       // 23
    e[40] = menu.menuAccent;          // 25
    e[41] = menu.menuAccentSoft;      // 24
    e[36] = withAlphaByte (menu.menuText, 140);

    e[45] = c (0).brighter (0.06f);
    e[46] = c (0).darker (0.04f);
    return palette;
}

//==============================================================================
namespace
{
/** The golden-ratio hash_combine step, widened to 64 bits. */
void fold (uint64_t& seed, uint64_t value) noexcept
{
    // The shifts of the running seed make the result depend on order: folding the same two values
    // the other way round gives a different digest. Unsigned overflow simply wraps.
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

void fold (uint64_t& seed, juce::Colour c) noexcept
{
    // Uses the full ARGB value, so a change of alpha alone also counts.
    fold (seed, (uint64_t) c.getARGB());
}

void foldSet (uint64_t& seed, const PanelColours& set, const ControlColours& companions) noexcept
{
    for (int k = 0; k < 13; ++k)
        fold (seed, setColour (set, k));

    // Passing through uint32_t keeps a negative mode from sign-extending into the upper 32 bits.
    fold (seed, (uint64_t) (uint32_t) set.lightMode);

    for (int k = 0; k < 12; ++k)
        fold (seed, companionColour (companions, k));
}
} // namespace

// Covers more than the palette reads, such as the oscillator pairs and accents. A scheme colour
// newly used by makeRdPagePalette must be folded here too, or it could change while the digest
// stays the same. Equal digests make equal colours very likely, not certain.
uint64_t skinSchemeDigest (const SkinColourScheme& scheme) noexcept
{
    // Two fixed seeds, so that a light and a dark scheme never start from the same state.
    constexpr uint64_t lightSeed = 0x6c69676874736b6eull; // "lightskn"
    constexpr uint64_t darkSeed = 0x6461726b736b696eull;  // "darkskin"
    auto digest = isRdPageLightScheme (scheme) ? lightSeed : darkSeed;

    // Both colour sets are folded whichever one the palette would pick, so a change in the unused
    // set alters the digest as well.
    foldSet (digest, scheme.panel, scheme.controls);
    foldSet (digest, getPanelBlock (scheme.forge), getControlBlock (scheme.forge));

    const auto& v = scheme.visualizer;
    fold (digest, (uint64_t) (uint32_t) v.mode);

    for (const auto c : { v.background, v.backgroundDeep, v.trace, v.grid, v.well, v.glowInner, v.glowOuter, v.sheen, v.sheenSoft,
                          v.secondaryFill, v.secondaryHaze, v.secondaryGlow, v.secondaryLine, v.secondaryHot, v.traceLine,
                          v.traceHaze, v.traceFill, v.shadow, v.white, v.label })
        fold (digest, c);

    const auto& a = scheme.accents;

    for (const auto c : { a.primary, a.secondary, a.text, a.textDim, a.primaryHalo, a.shadow, a.primaryGlow, a.secondaryGlow })
        fold (digest, c);

    for (const auto c : scheme.oscillatorPairs)
        fold (digest, c);

    for (const auto c : getWidgetBlock (scheme.forge))
        fold (digest, c);

    for (const auto c : getGlowBlock (scheme.forge))
        fold (digest, c);

    const auto& h = scheme.header;

    for (const auto c : { h.menuBackground, h.menuHighlight, h.menuText, h.menuHighlightedText, h.menuSeparator, h.menuAccentSoft, h.menuAccent })
        fold (digest, c);

    for (const auto c : { scheme.status.info, scheme.help.hotspot, scheme.help.hotspotHighlight, scheme.help.hotspotGlyph })
        fold (digest, c);

    return digest;
}
