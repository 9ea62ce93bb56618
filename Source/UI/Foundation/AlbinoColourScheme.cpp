#include "UI/Foundation/SkinColourSchemeFillers.h"

#include <algorithm>

namespace
{
using C = juce::Colour;

const C ink { 0xFF1A1216 };
const C crimson { 0xFFC8102E };
const C slate { 0xFF5C7090 };

/** The light counterpart of a dark-skin colour, for the blocks whose entries the light skin
    recolours wholesale: white lines become ink lines, black shadows soft ink shadows, dark
    and grey surfaces warm off-whites, and hues a shade deeper so they hold on a light ground.
*/
C makeLightVariant (C c)
{
    const auto alpha = c.getFloatAlpha();
    const auto lowest = std::min ({ c.getRed(), c.getGreen(), c.getBlue() });
    const auto highest = std::max ({ c.getRed(), c.getGreen(), c.getBlue() });

    if (lowest >= 0xF0)
        return ink.withAlpha (alpha);

    if (highest <= 0x08)
        return ink.withAlpha (alpha * 0.6f);

    if (c.getSaturation() < 0.25f)
        return C (0xFFF5F2EE).interpolatedWith (C (0xFFB8AEA2), std::min (1.0f, c.getPerceivedBrightness() * 1.5f))
                             .withAlpha (alpha);

    return c.darker (0.25f);
}

/** The EQ block's light form. Its surfaces are near-blacks with a faint blue cast, which counts
    as saturation and would only be darkened; they become warm off-whites like the other grey
    surfaces, so that the block's ink texts and lines stand on a light ground.
*/
C makeLightEqVariant (C c)
{
    const auto highest = std::max ({ c.getRed(), c.getGreen(), c.getBlue() });

    if (highest > 0x08 && c.getPerceivedBrightness() < 0.2f)
        return C (0xFFF5F2EE).interpolatedWith (C (0xFFB8AEA2), c.getPerceivedBrightness() * 1.5f).withAlpha (c.getFloatAlpha());

    return makeLightVariant (c);
}

/** The console block's light form: its deep surfaces, lines and texts as the EQ block's, its
    accents (the filter page's slot colours and the source strips' marks) a good deal deeper,
    so that they read as text and lines on an off-white ground.
*/
C makeLightConsoleVariant (C c)
{
    if (c.getSaturation() >= 0.25f && c.getPerceivedBrightness() >= 0.2f)
        return c.darker (0.7f);

    return makeLightEqVariant (c);
}

/** The sample-editor chrome's light form. Its surfaces are opaque near-blacks, some of them with
    a blue cast, which would only be darkened or turned to ink: every opaque colour darker than
    a fifth of full brightness is a surface and becomes a warm off-white, so that the waveform
    cards, wells, rails and buttons are light with ink texts. Translucent blacks stay shadows.
*/
C makeLightChromeVariant (C c)
{
    if (c.isOpaque() && c.getPerceivedBrightness() < 0.2f)
        return C (0xFFF5F2EE).interpolatedWith (C (0xFFB8AEA2), c.getPerceivedBrightness() * 1.5f);

    return makeLightVariant (c);
}

template <size_t size>
void makeLight (std::array<C, size>& colours, size_t first = 0, size_t end = size)
{
    for (auto i = first; i < end; ++i)
        colours[i] = makeLightVariant (colours[i]);
}

PanelColours makeLightPanel()
{
    return PanelColours { C (0xFFF5F2EE), C (0xFFEAE5DE), C (0xFFDFD8CF), C (0xFFD2CAC0), C (0x381A1216), C (0x8CC8102E),
          C (0xFF1A1216), C (0x9E1A1216), C (0xFFEAE5DE), C (0x2E1A1216), C (0x3D1A1216), C (0x73FFFFFF),
          C (0x471A1216), 1 };
}

ControlColours makeLightControls()
{
    return ControlColours { C (0xFFD2CAC0), C (0x591A1216), C (0x381A1216), C (0xFFC8102E), C (0xFF2A1A1A), C (0xA62A1A1A),
          C (0x6B2A1A1A), C (0xFFFCF8F4), C (0x59C8102E), C (0xFFEAE5DE), C (0x38C8102E), C (0xFFC8102E) };
}

VisualizerPalette makeLightVisualizer()
{
    // The displays' wells are light too: a sunken off-white with crimson lines, deep crimson
    // marks and ink labels.
    return VisualizerPalette { 0, C (0xFFEAE5DE), C (0xFFD2CAC0), C (0x591A1216), C (0x40C8102E), C (0xFFE6E0D8),
                               C (0xFFEFEBE5), C (0xFFE3DDD4), C (0x38C8102E), C (0x1AC8102E), C (0x59C8102E), C (0x0AC8102E),
                               C (0x47C8102E), C (0xFFC8102E), C (0xFF8A0A20), C (0xFF5C7090), C (0x295C7090), C (0x385C7090),
                               C (0x661A1216), C (0xFFFFFFFF), C (0xD91A1216) };
}

AccentColourSet makeLightLane (C laneColour)
{
    return { laneColour, slate, C (0xB21A1216), C (0x4C1A1216), laneColour.withAlpha ((juce::uint8) 0x80),
             C (0x661A1216), laneColour.withAlpha ((juce::uint8) 0x47), C (0x385C7090) };
}
} // namespace

void fillAlbinoColourScheme (SkinColourScheme& s, const SkinPalette&)
{
    fillDefaultColourScheme (s);

    s.panel = makeLightPanel();
    s.header = HeaderColours { C (0xFFF5F2EE), C (0xFFC8102E), C (0x8C1A1216), C (0xFFC8102E), C (0xFFEAE5DE), C (0xFFFCF8F4),
          C (0x24C8102E), C (0xFF1A1216), C (0xFF8A0A20), C (0x1F1A1216), C (0xD9C8102E), C (0xFFC8102E) };
    s.controls = makeLightControls();
    s.visualizer = makeLightVisualizer();

    s.visualizerAlt = VisualizerAltColours {
        VisualizerPalette { 1, C (0xFFEAE5DE), C (0xFFD2CAC0), C (0x4C1A1216), C (0x4CC8102E), C (0xFFE8ECF1),
                            C (0xFFE8ECF1), C (0xFFD8E0E8), C (0x381A1216), C (0x1A1A1216), C (0x4CC8102E),
                            C (0x0AC8102E), C (0x40C8102E), C (0xFFC8102E), C (0xFF8A0A20), C (0xFF5C7090),
                            C (0x1F5C7090), C (0x2E5C7090), C (0x2E1A1216), C (0xFF1A1216), C (0xD91A1216) },
        C (0x8CC8102E), C (0x00C8102E), C (0xFFEAE5DE), C (0xFFD8D0C5),
        C (0xFFE8ECF1), C (0xFFD8E0E8), C (0x4C8A0A20), C (0x0F1A1216) };

    s.accents = AccentColourSet { C (0xFFC8102E), C (0xFF5C7090), C (0xB21A1216), C (0x4C1A1216), C (0x80C8102E), C (0x661A1216),
          C (0x47C8102E), C (0x385C7090) };
    s.oscillatorPairs = OscillatorColourPairs { C (0xFFC66A48), C (0xFF5C7090), C (0xFFD84A3A), C (0xFF5C7090), C (0xFFC8102E), C (0xFF5C7090),
          C (0xFFC8102E), C (0xFFF5F2EE), C (0xFFE54360), C (0xFF5C7090), C (0xFF5C7090), C (0xFFE54360) };

    setPanelBlock (s.forge, makeLightPanel());
    setControlBlock (s.forge, makeLightControls());
    s.forge.visualizer = makeLightVisualizer();
    setGlowBlock (s.forge, { crimson, crimson.withAlpha ((juce::uint8) 0x47), slate, crimson.withAlpha ((juce::uint8) 0x2E),
                             C (0xFF2A1A1A) });
    s.forge.corners = { makeLightLane (C (0xFF2080C0)), makeLightLane (C (0xFF308050)),
                        makeLightLane (C (0xFFC07020)), makeLightLane (C (0xFFB02080)) };
    {
        auto widgets = getWidgetBlock (s.forge);
        makeLight (widgets);
        setWidgetBlock (s.forge, widgets);
    }

    s.modulation.panel = makeLightPanel();
    s.modulation.entries = { C (0xFFF5F2EE), C (0x0FC8102E), C (0x4CC8102E), C (0xFFD2CAC0), C (0xD9FFFFFF),
                             C (0xE61A1216), C (0xFFD2CAC0), C (0x38C8102E), C (0xFF2A1A1A), C (0xFFF5F2EE),
                             C (0xFFEAE5DE), C (0xFFDFD8CF), C (0xFFE3DDD4) };
    {
        auto defaults = ModulationColours::makeDefaultEntries();
        makeLight (defaults, 13, 29);
        std::copy (defaults.begin() + 13, defaults.begin() + 29, s.modulation.entries.begin() + 13);
        s.modulation.entries[29] = crimson.withAlpha ((juce::uint8) 0x40);
        s.modulation.entries[30] = C (0x2E1A1216);
    }

    s.master = { C (0xFFEAE5DE), C (0x2E1A1216), C (0x0A1A1216), C (0xFFD2CAC0), C (0x591A1216), C (0xFFC8102E),
          C (0xFF18B884), C (0xFF21B8D8), C (0xFFC8102E), C (0xFF2A1A1A),
                 C (0xB21A1216), C (0x121A1216), C (0x801A1216), C (0xE61A1216), C (0xFF1A1216),
                 C (0xFAF5F2EE), C (0x4CC8102E), C (0x80D2CAC0), C (0x082A1A1A), C (0xFFEAE5DE),
                 C (0x2E1A1216), C (0x0D2A1A1A), C (0xCC2A1A1A), C (0xFFD2CAC0), C (0x33C8102E),
                 C (0x1AC8102E), C (0xFFDFD8CF), C (0x1A2A1A1A), C (0x992A1A1A) };

    s.fxRack = FxRackColours { C (0xFFEAE5DE), C (0x80C8102E), C (0xFF2A1A1A), C (0xFFDFD8CF), C (0xFFC8102E), C (0xFFC8102E),
          C (0xFFC8102E), C (0xFF5C7090), C (0x40C8102E) };

    for (auto& colour : s.eq)
        colour = makeLightEqVariant (colour);

    // The filter page and the modulation source strips paint from the console block. Its
    // field fill, a darkening shadow in the dark skins that the filter page draws nearly
    // opaque (the idle routing button), is the light skin's field body (its drop-downs' body).
    for (auto& colour : s.console)
        colour = makeLightConsoleVariant (colour);

    s.console[25] = C (0xFFE3DDD4);

    s.keyboard.lightMode = true;
    // The keys sit on the skin's sunken surface and the glide and wheel strips on its raised
    // one, with ink lines and captions, as the rest of the light skin.
    s.keyboard.entries = { C (0xFFD2CAC0), C (0x0A1A1216), C (0x73C8102E), C (0xFFF8F5F1), C (0xFF141014), C (0xFFC8102E),
                           C (0x661A1216), C (0xFFD8D0C6), C (0xFF0E0A0D), C (0x61000000), C (0x47FFFFFF), C (0x99C8102E),
                           C (0xFFC8102E), C (0xFFC8102E), C (0xFFEAE5DE), C (0x2E1A1216), C (0x24C8102E), C (0x3DC8102E),
                           C (0xD91A1216), C (0x61C8102E), C (0x4C1A1216) };

    s.xyPad.entries = { C (0xFFF5F2EE), C (0xFFEAE5DE), C (0x1A1A1216), C (0x0D1A1216), C (0x29C8102E), C (0x12C8102E),
                        C (0x24C8102E), slate, crimson, C (0xB81A1216), C (0xE61A1216), C (0x2E1A1216) };
    s.xyPad.amount1 = 1.35f;
    s.xyPad.amount2 = 0.7f;

    s.dropdown = DropdownColours { C (0xFFE3DDD4), C (0xFFEEE8DF), C (0x2E1A1216), crimson, C (0xFF2A1A1A),
                                   C (0x7A1A1216), crimson, C (0x0FC8102E), C (0x6BFFFFFF), C (0x2E1A1216) };

    s.chrome.palette = s.visualizerAlt.palette;
    s.chrome.palette.mode = 0;

    for (auto& colour : s.chrome.tail)
        colour = makeLightChromeVariant (colour);

    s.chrome.tail[22] = C (0xFFB8AEA2);
    s.chrome.tail[26] = C (0x2E1A1216); // the light hairline, an ink line like the skin's others
    s.chrome.tail[ChromeColours::tailAmountIndex] = C();
    s.chrome.tail[24] = C (0xFFFCF9F5);
    s.chrome.tail[25] = C (0xFFE6E0D8);
    s.chrome.tail[28] = ink.withAlpha ((juce::uint8) 0xA0); // the light muted text, strong enough to read on the faces
    s.chrome.tailAmount = 0.45f;

    s.surfaceStyles = { SurfaceStyle { C (0xFFEAE5DE), C (0x381A1216), 0.1f, 0.95f, 0.22f, 0.34f },
                        SurfaceStyle { C (0xFFEAE5DE), C (0x381A1216), 0.1f, 0.95f, 0.22f, 0.34f },
                        SurfaceStyle { C (0xFFEAE5DE), C (0x331A1216), 0.08f, 0.9f, 0.2f, 0.32f },
                        SurfaceStyle { C (0xFFEAE5DE), C (0x2E1A1216), 0.08f, 0.9f, 0.18f, 0.32f } };

    s.help = HelpColours { C (0xFFC8102E), C (0xFFE54360), C (0xFFFFFFFF), C (0xFFC8102E) };
    // Status colours are texts too (the Forge page's send states): deep enough to read as such.
    s.status = StatusColours { C (0xFF217048), C (0xFF8B5D0D), crimson, C (0xFF1A699F), C (0x521A1216), C (0xD9C8102E) };

    // Entry 14, the MACROS caption under the master section, is ink deep enough to read there.
    s.masterDetail = { C (0xFFD2CAC0), C (0xFFF5F2EE), crimson, crimson, C (0x8C1A1216), C (0x2E1A1216),
                       C (0x40C8102E), C (0xFF2A1A1A), C (0x2EC8102E), crimson, C (0xFFF5F2EE), C (0xFF2A1A1A),
                       C (0x2E1A1216), C (0x121A1216), C (0x9F1A1216), C (0xE61A1216), C (0x261A1216),
                       C (0x801A1216), C (0xCC2A1A1A) };
}
