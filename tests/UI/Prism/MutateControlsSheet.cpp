/*
 * Draws a still picture of one skin's controls into an off-screen image, with no window and no
 * mouse. A local look-and-feel takes on the skin, and its palette supplies the backdrop, caption
 * and button colours. Buttons and menu rows are painted by calling the look-and-feel's draw
 * methods directly, so that hover, press and highlight can be passed as plain flags. The combo
 * box, knobs and labels are real components that paint themselves at a shifted origin. Positions
 * are fixed pixels, so a control that grows may run into its neighbour.
 */
#include "MutateControlsSheet.h"

#include "UI/Prism/RDOrvaneLookAndFeel.h"

namespace orvane::test
{
namespace
{
constexpr int width = 560, height = 280;

/** A lane button painted as the look-and-feel paints it in one mouse state. */
void paintButton (juce::Graphics& g, RDOrvaneLookAndFeel& lf, juce::TextButton& button, juce::Point<int> at, bool hovered, bool down)
{
    // Restores the origin on return; without it each button's offset would add to the next one's.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (at);
    // The fill is the button's off colour whatever its toggle state, so a lit look has to come
    // from recolouring the button.
    lf.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), hovered, down);
    lf.drawButtonText (g, button, hovered, down);
}

void paintCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (RDOrvaneLookAndFeel::sansFont (10.0f));
    g.drawFittedText (text, area, juce::Justification::centred, 1);
}
} // namespace

juce::Image paintMutateControlsSheet (const SkinDescriptor& skin)
{
    RDOrvaneLookAndFeel lf;
    // The scheme has to be in place before its colours are applied and the palette is read.
    lf.scheme = resolveSkinColourScheme (skin);
    lf.applySchemeColours();
    const auto p = lf.palette();

    juce::Image sheet (juce::Image::ARGB, width, height, true);
    juce::Graphics g (sheet);
    g.setGradientFill (juce::ColourGradient (p[0], 0.0f, 0.0f, p[1], 0.0f, (float) height, false));
    g.fillAll();
    g.setColour (p[10]);
    g.fillRect (8, 8, width - 16, height - 16);
    const auto caption = p[16];

    // Lane buttons.
    juce::TextButton dna ("DNA"), mutate ("MUTATE");
    styleLaneButton (dna, false, lf);
    styleLaneButton (mutate, true, lf);
    // The page colours its switches and MUTATE from the palette, as here.
    dna.setColour (juce::TextButton::buttonColourId, p[18]);
    dna.setColour (juce::TextButton::textColourOffId, p[22]);
    mutate.setColour (juce::TextButton::buttonColourId, p[24]);
    mutate.setColour (juce::TextButton::textColourOffId, p[25]);
    dna.setSize (64, 22);
    mutate.setSize (84, 22);
    const char* states[] { "IDLE", "HOVER", "PRESSED" };

    // Frame 1 is hovered only, frame 2 hovered and pressed, since a pressed button is also under
    // the mouse. The 76 px step is the 64 px button plus a 12 px gap: x = 20, 96, 172.
    for (int i = 0; i < 3; ++i)
    {
        paintButton (g, lf, dna, { 20 + 76 * i, 24 }, i >= 1, i == 2);
        paintCaption (g, states[i], { 20 + 76 * i, 48, 64, 14 }, caption);
    }

    // Recolouring the same button is harmless to the three frames already drawn, which are now
    // just pixels.
    dna.setColour (juce::TextButton::buttonColourId, p[19]);
    dna.setColour (juce::TextButton::textColourOffId, p[23]);
    paintButton (g, lf, dna, { 248, 24 }, false, false);
    paintCaption (g, "LIT", { 248, 48, 64, 14 }, caption);
    paintButton (g, lf, mutate, { 330, 24 }, false, false);
    paintCaption (g, "PRIMARY", { 330, 48, 84, 14 }, caption);

    // The algorithm box with its text label.
    {
        juce::ComboBox box;
        box.setLookAndFeel (&lf);
        box.addItem ("Wavefold", 3);
        box.setSelectedId (3, juce::dontSendNotification);
        box.setSize (150, 24);
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (20, 80);
            // Paints child components too, which the box needs because its text is a child label.
            box.paintEntireComponent (g, false);
        }
        box.setLookAndFeel (nullptr);
        paintCaption (g, "ALGO", { 20, 106, 150, 14 }, caption);
    }

    // The popup menu.
    {
        juce::Graphics::ScopedSaveState state (g);
        constexpr int menuWidth = 180, itemHeight = 24, menuHeight = 4 * itemHeight + 10;
        g.setOrigin (360, 150);
        g.reduceClipRegion (0, 0, menuWidth, menuHeight); // the menu's background fills its whole window
        struct Item
        {
            const char* text;
            bool separator, active, highlighted, ticked, sub;
        };
        const Item items[] { { "Spectral FM", false, true, false, false, false }, { "Wavefold", false, true, true, true, false }, { "Chaos Core", false, false, false, false, false }, { "", true, false, false, false, false }, { "More", false, true, false, false, true } };
        lf.drawPopupMenuBackground (g, menuWidth, menuHeight);
        // Rows run from 3 to 103: three of 24, a separator of 4, then one of 24. That leaves 3 px
        // below in the 106 px menu.
        auto y = 3;

        for (const auto& item : items)
        {
            const auto h = item.separator ? 4 : itemHeight;
            lf.drawPopupMenuItem (g, { 0, y, menuWidth, h }, item.separator, item.active, item.highlighted, item.ticked, item.sub,
                                  item.text, {}, nullptr, nullptr);
            y += h;
        }
    }

    // Knobs at 0, 0.5 and 1 with their labels.
    const char* names[] { "AMOUNT", "WAVE", "SEMI" };
    const double positions[] { 0.0, 0.5, 1.0 };

    for (int i = 0; i < 3; ++i)
    {
        juce::Slider knob;
        styleLaneKnob (knob, lf);
        // The range comes before the value because a slider clamps a new value to its current
        // range.
        knob.setRange (0.0, 1.0);
        knob.setValue (positions[i], juce::dontSendNotification);
        knob.setSize (64, 64);
        juce::Label label;
        label.setLookAndFeel (&lf);
        styleLaneLabel (label, names[i]);
        label.setSize (64, 14);
        const juce::Point<int> at (20 + 84 * i, 150);
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (at);
            knob.paintEntireComponent (g, false);
            // Origins accumulate, so this is relative to the knob: 150 + 66 = 216, 2 px under its
            // 64 px height.
            g.setOrigin (0, 66);
            label.paintEntireComponent (g, false);
        }
        // Detached only after painting, as both components draw through lf.
        knob.setLookAndFeel (nullptr);
        label.setLookAndFeel (nullptr);
    }

    juce::Label secondary;
    secondary.setLookAndFeel (&lf);
    styleSecondaryLabel (secondary, "DENSITY");
    secondary.setName ("SecondaryTitle");
    secondary.setSize (80, 14);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (270, 175);
        secondary.paintEntireComponent (g, false);
    }
    secondary.setLookAndFeel (nullptr);
    return sheet;
}
} // namespace orvane::test
