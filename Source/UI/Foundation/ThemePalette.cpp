/*
 * Builds the Forge's default palette and moves blocks of palette colours to and from skin records
 * and plain arrays. The copying runs on tables of member pointers: entry i of a palette table is
 * matched with entry i of a record table or array, so the order of the entries is the mapping
 * itself. Getters return fresh values, while setters overwrite their own block and leave the rest
 * of the palette as it was. The test for Forge orange measures against the accent that
 * makeForgePalette sets, so changing that accent moves the test with it.
 */
#include "ThemePalette.h"

#include <cmath>

namespace
{
using C = juce::Colour;
using Field = juce::Colour ThemePalette::*;

// Paired by position with panelRecordFields. The copy loops take their count from this table and
// index both, so an entry added, removed or moved here needs the same change there.
constexpr Field panelFields[] { &ThemePalette::background, &ThemePalette::backgroundRaised, &ThemePalette::backgroundLight,
                                &ThemePalette::backgroundDeep, &ThemePalette::glassTint, &ThemePalette::backgroundHighlight,
                                &ThemePalette::highlightStrong, &ThemePalette::highlightMedium, &ThemePalette::shadow,
                                &ThemePalette::highlightSoft, &ThemePalette::highlightFaint, &ThemePalette::highlightTrace,
                                &ThemePalette::shadowStrong };

// The names on the two sides often differ, so go by position: glassTint travels as border,
// backgroundHighlight as accentHalo and highlightStrong as textPrimary.
constexpr juce::Colour PanelColours::*panelRecordFields[] { &PanelColours::background, &PanelColours::surface,
                                                            &PanelColours::surfaceRaised, &PanelColours::surfaceSunken,
                                                            &PanelColours::border, &PanelColours::accentHalo,
                                                            &PanelColours::textPrimary, &PanelColours::textSecondary,
                                                            &PanelColours::shadow, &PanelColours::outline,
                                                            &PanelColours::divider, &PanelColours::tint, &PanelColours::scrim };

constexpr Field controlFields[] { &ThemePalette::panelFill, &ThemePalette::accentTranslucent, &ThemePalette::shadowSoft,
                                  &ThemePalette::accent, &ThemePalette::text, &ThemePalette::textSecondary,
                                  &ThemePalette::textMuted, &ThemePalette::controlFill, &ThemePalette::controlOutline,
                                  &ThemePalette::accentDark, &ThemePalette::secondaryAccent, &ThemePalette::activeAccent };

// The two controlOutline names are not partners: the record's controlOutline carries
// accentTranslucent, while the palette's controlOutline travels as fieldOutline. Reordering either
// table to line the names up would swap colours.
constexpr juce::Colour ControlColours::*controlRecordFields[] {
    &ControlColours::controlBody, &ControlColours::controlOutline, &ControlColours::controlShadow,
    &ControlColours::controlThumb, &ControlColours::controlText, &ControlColours::controlTextDim,
    &ControlColours::controlTextFaint, &ControlColours::fieldBackground, &ControlColours::fieldOutline,
    &ControlColours::trackBackground, &ControlColours::trackFill, &ControlColours::controlAccent
};

constexpr Field glowFields[] { &ThemePalette::glowAccent, &ThemePalette::glowAccentSoft, &ThemePalette::glowSecondary,
                               &ThemePalette::glowAccentFaint, &ThemePalette::glowText };

// The order here is the index order of the widget array, from groupOutline at 0 to warmGlow at 21.
// clearColour is not in the table, so setWidgetBlock leaves it untouched.
constexpr Field widgetFields[] { &ThemePalette::groupOutline, &ThemePalette::groupText, &ThemePalette::comboBackground,
                                 &ThemePalette::comboOutline, &ThemePalette::comboArrow, &ThemePalette::comboText,
                                 &ThemePalette::buttonFill, &ThemePalette::buttonOnFill, &ThemePalette::buttonText,
                                 &ThemePalette::buttonOnText, &ThemePalette::sliderThumb, &ThemePalette::sliderTrack,
                                 &ThemePalette::labelText, &ThemePalette::menuBackground, &ThemePalette::menuHighlight,
                                 &ThemePalette::menuText, &ThemePalette::menuHighlightText, &ThemePalette::previewAccent,
                                 &ThemePalette::attentionAccent, &ThemePalette::baseFill, &ThemePalette::softGrey,
                                 &ThemePalette::warmGlow };

// n is deduced from the table and becomes the size of the returned array, so a table whose length
// no longer matches the 5 or 22 in a getter's signature fails to compile.
template <size_t n>
std::array<juce::Colour, n> readFields (const ThemePalette& palette, const Field (&fields)[n]) noexcept
{
    std::array<juce::Colour, n> out;

    for (size_t i = 0; i < n; ++i)
        out[i] = palette.*fields[i];

    return out;
}

// n is deduced from both the table and the values, which must agree, so an array of the wrong
// length is rejected at compile time.
template <size_t n>
void writeFields (ThemePalette& palette, const Field (&fields)[n], const std::array<juce::Colour, n>& values) noexcept
{
    for (size_t i = 0; i < n; ++i)
        palette.*fields[i] = values[i];
}

AccentColourSet makeCorner (C primary, C secondary)
{
    AccentColourSet set;
    set.primary = primary;
    set.secondary = secondary;
    set.primaryHalo = primary.withAlpha (0.5f);
    set.primaryGlow = primary.withAlpha (0.28f);
    return set;
}
} // namespace

ThemePalette makeForgePalette()
{
    // Starts from the default member initialisers. Fields not assigned below keep them, among them
    // the highlights from highlightStrong to highlightTrace, the shadows, the visualiser block,
    // attentionAccent and baseFill.
    ThemePalette p;
    const C background { 0xff12141a }, accent { 0xffd05c00 }, text { 0xffc0c0c0 }, secondary { 0xff20a0e0 };

    p.background = background;
    p.backgroundRaised = background.brighter (0.06f);
    // brighter (x) divides a channel's distance from 255 by 1 + x: for 0.1, red 18 becomes 255 -
    // 237 / 1.1, which is 39 once truncated. The greys made this way follow a change of
    // background, except baseFill, which keeps its own literal.
    p.backgroundLight = background.brighter (0.1f);
    p.backgroundDeep = background.darker (0.12f);
    p.glassTint = juce::Colours::white.withAlpha (0.1f);
    p.backgroundHighlight = background.brighter (0.2f);
    p.styleMode = 0;
    p.panelFill = background.brighter (0.1f);
    p.accentTranslucent = accent.withAlpha (0.5f);
    p.accent = accent;
    p.text = text;
    p.textSecondary = text.withAlpha (0.8f);
    p.textMuted = text.withAlpha (0.7f);
    p.controlFill = background.brighter (0.1f);
    p.controlOutline = background.brighter (0.2f);
    // accent.darker (0.3f) lands on #ffa04600 (208 / 1.3 is exactly 160); the Forge's stated
    // dark accent is #ff9f4600.
    p.accentDark = C (0xff9f4600);
    p.secondaryAccent = secondary;
    p.activeAccent = accent;
    p.glowAccent = accent;
    p.glowAccentSoft = accent.withAlpha (0.28f);
    p.glowSecondary = secondary;
    p.glowAccentFaint = accent.withAlpha (0.18f);
    p.glowText = text.withAlpha (0.85f);
    p.corners = { makeCorner (C (0xff20a0e0), C (0xffd05c00)), makeCorner (C (0xffd020e0), C (0xff20e0d0)),
                  makeCorner (C (0xff20e0a0), C (0xffe0d020)), makeCorner (C (0xffe08020), C (0xff6020e0)) };
    p.groupOutline = background.brighter (0.2f);
    p.groupText = text.withAlpha (0.8f);
    p.comboBackground = background.brighter (0.1f);
    p.comboOutline = background.brighter (0.2f);
    p.comboArrow = accent;
    p.comboText = text;
    // The same literal as accentDark, not derived from accent, so a new accent has to be carried
    // over to both by hand.
    p.buttonFill = C (0xff9f4600);
    p.buttonOnFill = secondary;
    p.buttonText = text;
    p.buttonOnText = juce::Colours::black;
    p.sliderThumb = accent;
    p.sliderTrack = background.brighter (0.15f);
    p.labelText = text.withAlpha (0.7f);
    p.menuBackground = background.brighter (0.05f);
    p.menuHighlight = secondary.withAlpha (0.6f);
    p.menuText = text;
    p.menuHighlightText = juce::Colours::white.brighter (1.0f);
    p.previewAccent = secondary;
    p.softGrey = juce::Colours::lightgrey.withAlpha (0.55f);
    p.warmGlow = juce::Colours::orange.withAlpha (0.95f);
    p.clearColour = juce::Colours::transparentBlack;
    return p;
}

float hueDistance (float hue, float otherHue) noexcept
{
    // Hues wrap at 1, so the shorter way round counts: 0.98 and 0.02 differ by 0.96 directly but
    // by 0.04 across the wrap. Both hues must lie in 0..1 for this to hold.
    const auto distance = std::abs (hue - otherHue);
    return juce::jmin (distance, 1.0f - distance);
}

bool isForgeOrange (juce::Colour accent)
{
    // Worked out once, on the first call. #d05c00 has a hue of about 0.074, so accents from
    // roughly 0.039 to 0.109 pass the hue test.
    static const auto forgeHue = makeForgePalette().accent.getHue();
    // The saturation limit keeps out pale tones of the right hue: #d0b090 lies at hue 0.083 but
    // has a saturation of only 0.31. Alpha plays no part.
    return hueDistance (accent.getHue(), forgeHue) < 0.035f && accent.getSaturation() > 0.5f;
}

PanelColours getPanelBlock (const ThemePalette& palette) noexcept
{
    PanelColours panel;

    for (size_t i = 0; i < std::size (panelFields); ++i)
        panel.*panelRecordFields[i] = palette.*panelFields[i];

    // The mode is not a colour, so the member-pointer tables cannot carry it and it is copied by
    // hand, here and in setPanelBlock.
    panel.lightMode = palette.styleMode;
    return panel;
}

void setPanelBlock (ThemePalette& palette, const PanelColours& panel) noexcept
{
    for (size_t i = 0; i < std::size (panelFields); ++i)
        palette.*panelFields[i] = panel.*panelRecordFields[i];

    palette.styleMode = panel.lightMode;
}

ControlColours getControlBlock (const ThemePalette& palette) noexcept
{
    ControlColours controls;

    for (size_t i = 0; i < std::size (controlFields); ++i)
        controls.*controlRecordFields[i] = palette.*controlFields[i];

    return controls;
}

void setControlBlock (ThemePalette& palette, const ControlColours& controls) noexcept
{
    for (size_t i = 0; i < std::size (controlFields); ++i)
        palette.*controlFields[i] = controls.*controlRecordFields[i];
}

std::array<juce::Colour, 5> getGlowBlock (const ThemePalette& palette) noexcept { return readFields (palette, glowFields); }

void setGlowBlock (ThemePalette& palette, const std::array<juce::Colour, 5>& glows) noexcept
{
    writeFields (palette, glowFields, glows);
}

std::array<juce::Colour, 22> getWidgetBlock (const ThemePalette& palette) noexcept { return readFields (palette, widgetFields); }

void setWidgetBlock (ThemePalette& palette, const std::array<juce::Colour, 22>& widgets) noexcept
{
    writeFields (palette, widgetFields, widgets);
}
