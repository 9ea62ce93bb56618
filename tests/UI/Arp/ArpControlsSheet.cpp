/*
 * Paints a contact sheet of the arpeggiator controls into one image for a given skin, so that a
 * look can be judged or compared as a picture. The skin becomes a palette, the palette goes into
 * the look-and-feel, and controls are then drawn straight into the sheet at fixed positions,
 * without a window or message loop. A small helper shifts the origin for routines that paint from
 * their own top left corner.
 */
#include "ArpControlsSheet.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Arp/ArpCoreLookAndFeel.h"
#include "UI/Arp/HeliosMiniPanel.h"
#include "UI/Arp/MiniMandalizerCore.h"
#include "UI/Foundation/SkinColourScheme.h"

namespace orvane::test
{
namespace
{
using namespace OrvaneUI::ArpCore;

// The positions further down are plain numbers fitted to this size: the right-hand card ends at x
// = 738 and the strip at y = 510.
constexpr int width = 760, height = 560;

void caption (juce::Graphics& g, const ArpCorePalette& p, const juce::String& text, juce::Rectangle<int> area)
{
    g.setColour (p.labelDim);
    g.setFont (makeArpCoreFont (10.0f, juce::Font::bold, 0.05f));
    g.drawFittedText (text, area, juce::Justification::centredLeft, 1);
}

// Components paint from their own (0, 0), so the origin is moved to where they belong. The saved
// state puts it back on return; without it the offsets of successive calls would add up.
template <typename Paint>
void at (juce::Graphics& g, juce::Point<int> origin, Paint&& paint)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (origin);
    paint();
}
} // namespace

juce::Image paintArpControlsSheet (const SkinDescriptor& skin)
{
    // The palette must be in place before the first draw call. `p` refers into `lf`, so both the
    // look-and-feel calls and the free routines use the same colours.
    LookAndFeel lf;
    lf.palette = makeArpCorePalette (resolveSkinColourScheme (skin));
    const auto& p = lf.palette;

    juce::Image sheet (juce::Image::ARGB, width, height, true);
    juce::Graphics g (sheet);
    g.setGradientFill ({ p.base, 0.0f, 0.0f, p.baseDeep, 0.0f, (float) height, false });
    g.fillAll();

    // Switches: the power switch off and on, a plain switch off and on.
    juce::ToggleButton power ("ARP ON"), plain ("Colors");
    power.getProperties().set ("arpCorePower", true);
    power.setSize (107, 55);
    plain.setSize (116, 32);
    caption (g, p, "SWITCHES", { 20, 10, 200, 14 });

    // The same two buttons are drawn twice, moved by 120 and 130 pixels, with their state set
    // silently in between. The plain switch's second picture is drawn hovered as well as on.
    for (int on = 0; on < 2; ++on)
    {
        power.setToggleState (on == 1, juce::dontSendNotification);
        plain.setToggleState (on == 1, juce::dontSendNotification);
        at (g, { 20 + 120 * on, 28 }, [&] { lf.drawToggleButton (g, power, false, false); });
        at (g, { 260 + 130 * on, 40 }, [&] { lf.drawToggleButton (g, plain, on == 1, false); });
    }

    // Buttons idle, hovered and pressed, plain on the first row and quiet on the second.
    juce::TextButton button ("RND"), quiet ("CLR");
    quiet.getProperties().set ("arpCoreQuiet", true);
    button.setSize (58, 34);
    quiet.setSize (58, 34);
    caption (g, p, "BUTTONS: IDLE, HOVER, PRESSED; PLAIN AND QUIET", { 520, 10, 230, 14 });

    // State 1 is hovered and state 2 is pressed, which also counts as hovered because `s >= 1`
    // holds for both. The row and button are renamed in the capture since C++17 lambdas cannot
    // capture structured bindings.
    for (int state = 0; state < 3; ++state)
        for (auto [row, b] : { std::pair { 0, &button }, { 1, &quiet } })
            at (g, { 520 + 72 * state, 28 + 42 * row }, [&, s = state, bb = b] {
                lf.drawButtonBackground (g, *bb, {}, s >= 1, s == 2);
                lf.drawButtonText (g, *bb, s >= 1, s == 2);
            });

    // Lane cells: plain, bipolar at its centre, selected, dragged and hovered.
    caption (g, p, "LANE CELLS", { 20, 120, 200, 14 });
    struct Cell
    {
        float position;
        bool bipolar, selected, hovered, dragging;
        const char* top;
        const char* mid;
        const char* bottom;
        const char* value;
    };
    const Cell cells[] { { 0.25f, false, false, false, false, "8", "4", "1", "3" },
                         { 0.5f, true, false, false, false, "+24", "0", "-24", "0" },
                         { 0.8f, false, true, false, false, "100", "50", "0", "80.0%" },
                         { 0.65f, true, false, true, true, "+50", "0", "-50", "+12.5ms" },
                         { 0.0f, false, false, true, false, "8", "4", "1", "1" } };

    // A pitch of 64 for cells 62 wide leaves gaps of 2; the fifth cell spans x = 276 to 338, clear
    // of the cards at 360.
    for (int i = 0; i < (int) std::size (cells); ++i)
    {
        const auto& c = cells[i];
        drawLaneCell (g, { 20.0f + 64.0f * (float) i, 138.0f, 62.0f, 150.0f }, c.position, c.bipolar, c.selected, c.hovered, c.dragging,
                      c.top, c.mid, c.bottom, c.value, p);
    }

    // Cards: flat, elevated and sunken; a well.
    caption (g, p, "CARDS: FLAT, ELEVATED, SUNKEN; WELL", { 360, 120, 380, 14 });
    drawArpCoreCard (g, { 360, 140, 110, 66 }, p, 10.0f, false, false);
    drawArpCoreCard (g, { 488, 140, 110, 66 }, p, 10.0f, false, true);
    drawArpCoreCard (g, { 616, 140, 122, 66 }, p, 6.0f, true, false);
    drawArpCoreWell (g, { 360, 222, 378, 60 }, p, 5.0f);

    // The hex lattice at the header's and the strip's settings, and the mandala.
    caption (g, p, "HEX LATTICE; MANDALA", { 20, 300, 300, 14 });
    drawArpCoreCard (g, { 20, 318, 560, 66 }, p, 10.0f, false, true);
    drawHexLattice (g, { 30, 322, 540, 50 }, p, 15.0f, 0.82f);
    drawHexLattice (g, { 30, 376, 540, 4 }, p, 10.0f, 0.34f);
    MiniMandalizerCore mandala;
    mandala.palette = p;
    mandala.setSize (48, 48);
    at (g, { 610, 318 }, [&] { mandala.paint (g); });
    at (g, { 680, 318 }, [&] { drawMiniMandala (g, { 0.5f, 0.5f, 47.0f, 47.0f }, p, 3.7f); });

    // The compact strip at its full width.
    caption (g, p, "COMPACT STRIP", { 20, 410, 300, 14 });
    // The strip works on the processor's state, so the processor is declared first and destroyed
    // last.
    CopperWrenAudioProcessor processor;
    HeliosMiniPanel strip (processor.getValueTreeState());
    strip.setSize (500, 80);
    at (g, { 20, 430 }, [&] { strip.paintEntireComponent (g, false); });

    return sheet;
}
} // namespace orvane::test
