/*  Writes one PNG per skin showing the shared look-and-feel's widgets, for checking by eye:
    knobs, toggles, a combo box, labels, a text editor, a group, a linear slider, the hexagonal
    buttons, a knob with modulation rings, a drop halo, a value bubble and a popup menu. Then,
    again per skin, the combo box in its states ("combo-<skin>.png") and the Note DNA aware
    controls idle, hovered, armed and writing ("aware-<skin>.png") and the modulation controls
    ("modulation-<skin>.png") with the modulatable knob's readouts ("modulation-readouts-<skin>.png")
    the source dock over the destination footer ("modulation-dock-<skin>.png") and the route nodes
    ("modulation-nodes-<skin>.png"), the oscillator panels' mandala, unison strip and XY pad
    ("oscillator-<skin>.png");
    last the UI glyphs
    ("glyphs.png").

        orvane_skin_sheet <output folder>

    Headless: everything is painted into images, no display is needed.
*/

#include "AwareControlsSheet.h"
#include "ComboSheet.h"
#include "GlyphSheet.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Modulation/ModulationSheet.h"
#include "UI/Oscillator/OscillatorSheet.h"
#include "Support/TestSandbox.h"
#include "UI/Foundation/CanonicalMenuLookAndFeel.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/HexagonalToggleLookAndFeel.h"
#include "UI/Foundation/IconicHexLookAndFeel.h"
#include "UI/Foundation/ParameterValueFormatting.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// Widths and heights in pixels. layOut and paint place everything by fixed coordinates for this
// size, and main makes its image from the same two constants, so changing them moves nothing by
// itself: it only adds or cuts room at the right and bottom.
constexpr int sheetWidth = 760, sheetHeight = 430;

/** A rotary knob that shows modulation rings the way a modulatable knob does. */
class RingKnob final : public juce::Slider, public ModulatableKnobTag
{
public:
    RingKnob() : juce::Slider (RotaryHorizontalVerticalDrag, NoTextBox) {}

    // A route's index is also its ring's index, so the order of this list decides which ring a
    // route takes.
    std::vector<ModRingRouteDisplay> routes;
    bool dropHover = false;

    // Layers go on from back to front: the plain knob, a faint full track per ring, the modulation
    // arcs, then the halo. Drawing the knob later would cover the rings.
    void paint (juce::Graphics& g) override
    {
        juce::Slider::paint (g);

        // The look and feel is inherited from the sheet. Under one that isn't a CustomLookAndFeel
        // there is nothing to draw rings with, so the knob stays plain.
        auto* skin = dynamic_cast<CustomLookAndFeel*> (&getLookAndFeel());

        if (skin == nullptr)
            return;

        const auto geometry = ModKnobRingGeometry::forKnob (getModKnobDialBounds (*this), (float) getWidth(), (float) getHeight());

        // Stops at the first ring that has no room, so a long route list on a small knob gets
        // tracks for its leading routes only.
        for (size_t i = 0; i < routes.size() && geometry.ringFits ((int) i); ++i)
        {
            // 0x2E is 46 of 255, about 18 percent opaque. The cast picks the 8-bit overload of
            // withAlpha; a bare int would be ambiguous with the float one.
            g.setColour (routes[i].colour.withAlpha ((juce::uint8) 0x2E));
            g.drawEllipse (geometry.ringRect ((int) i), geometry.trackStroke);
        }

        skin->drawModulationRings (g, geometry, *this, routes);

        if (dropHover)
            skin->drawModulationDropHalo (g, geometry, isEnabled());
    }
};

/** A popup menu painted in place, as the menu window would paint it. */
class MenuPreview final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        auto& lf = getLookAndFeel();
        lf.drawPopupMenuBackground (g, getWidth(), getHeight());

        struct Item
        {
            const char* text;
            bool header, separator, highlighted, ticked, submenu;
        };

        // The flags follow Item's order: header, separator, highlighted, ticked, submenu. Between
        // them the rows show each state once, with "Off" and "MIDI Learn" as plain items for
        // comparison.
        const Item items[] = { { "Readouts", true, false, false, false, false },
                               { "Native", false, false, false, true, false },
                               { "Legacy", false, false, true, false, false },
                               { "Off", false, false, false, false, false },
                               { "", false, true, false, false, false },
                               { "Theme", false, false, false, false, true },
                               { "MIDI Learn", false, false, false, false, false } };
        // Rows stack down from a 4 pixel margin. One header of 22, five items of 24 and a
        // separator of 9 make 151, so the last row ends at 155 inside the 176 that layOut gives
        // the menu. Adding a row means checking that height again.
        int y = 4;

        for (const auto& item : items)
        {
            // The separator is tested first, so a row flagged as both would get the separator's
            // height.
            const auto height = item.separator ? 9 : item.header ? 22 : 24;
            const juce::Rectangle<int> area (4, y, getWidth() - 8, height);

            if (item.header)
                lf.drawPopupMenuSectionHeader (g, area, item.text);
            else
                lf.drawPopupMenuItem (g, item.separator ? area.withTrimmedTop (4) : area, item.separator, true,
                                      item.highlighted, item.ticked, item.submenu, item.text, {}, nullptr, nullptr);

            y += height;
        }
    }
};

/** A value bubble as the slider popup shows it. */
class BubblePreview final : public juce::BubbleComponent
{
public:
    void getContentSize (int& w, int& h) override { w = 90; h = 22; }

    void paintContent (juce::Graphics& g, int w, int h) override
    {
        g.setColour (findColour (juce::Slider::textBoxTextColourId));
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 15.0f, juce::Font::bold));
        g.drawText (formatParameterValue ("FILTER1_ENV_AMOUNT", 1500.0f, nullptr, nullptr).text, 0, 0, w, h,
                    juce::Justification::centred);
    }
};

// One skin's page of widgets. It owns the look and feels as well as the widgets, so each skin gets
// a fresh set and nothing carries over from the skin before.
class Sheet final : public juce::Component
{
public:
    explicit Sheet (const SkinDescriptor& skin)
    {
        // The skin goes in before any widget is set up, because later steps read from it: the
        // linear slider copies the accent colour and the text editor takes its text colour as the
        // text is set.
        lookAndFeel.applySkin (skin);
        setLookAndFeel (&lookAndFeel);
        setSize (sheetWidth, sheetHeight);
        title = skin.displayName;

        // Added before the knobs so that it lies behind them; siblings are painted in the order
        // they were added.
        addAndMakeVisible (group);
        group.setText ("OSCILLATOR 1");

        const char* knobNames[] = { "LEVEL", "DETUNE", "PAN", "MODE" };

        for (int i = 0; i < 4; ++i)
        {
            auto& knob = knobs[(size_t) i];
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            // The range comes before the value because a slider clamps its value to the range it
            // has at that moment. The pan knob runs from -1 to 1, so its -0.4 sits at (-0.4 + 1) /
            // 2, or 30 percent of the travel; the others start at the bottom, the middle and the
            // top.
            knob.setRange (i == 2 ? -1.0 : 0.0, 1.0);
            knob.setValue (i == 0 ? 0.0 : i == 1 ? 0.5 : i == 2 ? -0.4 : 1.0, juce::dontSendNotification);
            addAndMakeVisible (knob);

            auto& label = knobLabels[(size_t) i];
            label.setText (knobNames[i], juce::dontSendNotification);
            label.setJustificationType (juce::Justification::centred);
            label.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 14.0f, juce::Font::bold));
            addAndMakeVisible (label);
        }

        // The last knob also carries properties that a plain JUCE slider ignores. Its range has no
        // interval, so the slider itself doesn't snap: 0.6 is kept as given and replaces the 1.0
        // set in the loop.
        knobs[3].getProperties().set ("orvaneDiscreteSteps", 6);
        knobs[3].getProperties().set ("orvaneQuietDetentCrown", true);
        knobs[3].setValue (0.6, juce::dontSendNotification);

        toggleOn.setButtonText ("SYNC");
        toggleOn.setToggleState (true, juce::dontSendNotification);
        toggleOff.setButtonText ("RETRIG");
        addAndMakeVisible (toggleOn);
        addAndMakeVisible (toggleOff);

        // Item ids count from 1 because a combo box keeps 0 for "nothing selected". Id 2 is
        // therefore "Glass Harmonics".
        combo.addItemList ({ "Basic Shapes", "Glass Harmonics", "Vocal Formants" }, 1);
        combo.setSelectedId (2, juce::dontSendNotification);
        addAndMakeVisible (combo);

        valueLabel.setText ("Cutoff  " + formatParameterValue ("PHASER_CENTRE_FREQ", 2400.0f, nullptr, nullptr).text,
                            juce::dontSendNotification);
        valueLabel.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f));
        addAndMakeVisible (valueLabel);

        // Joins the sheet before it gets its text, so that colours are looked up through the
        // sheet's skin. The font also has to precede the text, since it applies to text inserted
        // afterwards.
        addAndMakeVisible (editor);
        editor.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f));
        editor.setText ("Dusty Pad 03");  // text takes the editor's colour when it is set

        linear.setSliderStyle (juce::Slider::LinearBarVertical);
        linear.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        linear.setRange (0.0, 1.0);
        linear.setValue (0.65, juce::dontSendNotification);
        // A colour set on the component wins over the look and feel's own. It is a copy, so
        // applying another skin later would not update it.
        linear.setColour (juce::Slider::trackColourId, lookAndFeel.getSkinPalette().accent.withAlpha (0.55f));
        addAndMakeVisible (linear);

        const char* hexNames[] = { "VA", "WT", "FORGE" };

        for (int i = 0; i < 3; ++i)
        {
            auto& hex = hexToggles[(size_t) i];
            hex.setButtonText (hexNames[i]);
            hex.setToggleState (i == 1, juce::dontSendNotification);
            // A look and feel set on the button itself replaces the one inherited from the sheet,
            // for this button alone.
            hex.setLookAndFeel (&hexagons);
            addAndMakeVisible (hex);
        }

        iconic.setLookAndFeel (&iconicHexagon);
        addAndMakeVisible (iconic);

        ringKnob.setRange (0.0, 1.0);
        ringKnob.setValue (0.45, juce::dontSendNotification);
        // The routes' arcs are written for a knob at 0.45; see makeRoutes before changing the
        // value above.
        ringKnob.routes = makeRoutes();
        addAndMakeVisible (ringKnob);

        haloKnob.setRange (0.0, 1.0);
        haloKnob.setValue (0.7, juce::dontSendNotification);
        // This knob has no routes, so the halo shows without rings.
        haloKnob.dropHover = true;
        addAndMakeVisible (haloKnob);

        addAndMakeVisible (menu);

        bubble.setAllowedPlacement (juce::BubbleComponent::above);
        // Added without being made visible: the bubble belongs to the sheet, but painting the
        // sheet skips it and paintBubble draws it on top afterwards.
        addChildComponent (bubble);

        layOut();
    }

    // Components must let go of a look and feel before it is destroyed. That matters most for the
    // sheet itself, whose base class outlives the lookAndFeel member it points to.
    ~Sheet() override
    {
        for (auto& hex : hexToggles)
            hex.setLookAndFeel (nullptr);

        iconic.setLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
    }

    // Runs before the children are painted, so all of this lies behind the widgets.
    void paint (juce::Graphics& g) override
    {
        const auto& scheme = lookAndFeel.getColourScheme();
        g.fillAll (scheme.panel.background);
        g.setColour (scheme.panel.surface);
        g.fillRoundedRectangle (getLocalBounds().reduced (8).toFloat(), 6.0f);

        g.setColour (lookAndFeel.findColour (juce::GroupComponent::textColourId));
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, 15.0f, juce::Font::bold));
        g.drawText (title.toUpperCase(), 24, 14, 400, 24, juce::Justification::centredLeft);

        g.setColour (scheme.panel.textSecondary);
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f));
        // The captions are centred under their knobs: 305 + 60 is 365, the middle of ringKnob at
        // 310 + 55, and 420 + 60 is 480, the middle of haloKnob at 430 + 50. Moving a knob in
        // layOut means moving its caption here.
        g.drawText ("MOD RINGS", 305, 310, 120, 16, juce::Justification::centred);
        g.drawText ("DROP TARGET", 420, 310, 120, 16, juce::Justification::centred);
    }

    // Call it after the sheet has been painted into the same graphics, with the origin at the
    // sheet's corner, or the widgets would cover the bubble.
    void paintBubble (juce::Graphics& g)
    {
        const juce::Rectangle<int> target (knobs[1].getBounds());
        // The second knob starts at x 112 and y 84 and is 70 wide, so the body is centred on (147,
        // 80) and spans y 66 to 94. The tip below comes out at (147, 94), the middle of the body's
        // lower edge.
        const auto body = juce::Rectangle<float> (100.0f, 28.0f).withCentre ({ (float) target.getCentreX(), (float) target.getY() - 4.0f });
        const juce::Point<float> tip ((float) target.getCentreX(), (float) target.getY() + 10.0f);
        juce::Graphics::ScopedSaveState saved (g);
        lookAndFeel.drawBubble (g, bubble, tip, body);
        g.setColour (lookAndFeel.findColour (juce::Slider::textBoxTextColourId));
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 15.0f, juce::Font::bold));
        g.drawText (formatParameterValue ("FILTER1_ENV_AMOUNT", 1500.0f, nullptr, nullptr).text, body.toNearestInt(),
                    juce::Justification::centred);
    }

private:
    // Sample routes for a knob at 0.45, typed in rather than computed. The first has depth 0.35
    // both ways, so its lobes run from 0.45 up to 0.8 and down to 0.1. The second has depth -0.3
    // and sweeps from 0.45 down to 0.15. Value, depths and ends have to change together.
    static std::vector<ModRingRouteDisplay> makeRoutes()
    {
        ModRingRouteDisplay lfo;
        lfo.colour = juce::Colour (0xFF20A0E0);
        lfo.depth = 0.35f;
        lfo.sourceValue = 0.6f;
        lfo.flags.hovered = true;
        lfo.hasPositiveLobe = true;
        lfo.positiveStart = 0.45f;
        lfo.positiveEnd = 0.8f;
        lfo.hasNegativeLobe = true;
        lfo.negativeStart = 0.1f;
        lfo.negativeEnd = 0.45f;

        ModRingRouteDisplay envelope;
        envelope.colour = juce::Colour (0xFF50E080);
        envelope.depth = -0.3f;
        envelope.sourceValue = 0.5f;
        envelope.hasSweep = true;
        envelope.sweepStart = 0.15f;
        envelope.sweepEnd = 0.45f;

        return { lfo, envelope };
    }

    // Knobs are 70 wide at steps of 78, which leaves gaps of 8; the fourth ends at 338, inside the
    // group's right edge at 350. The hexagons are 42 wide at steps of 50, so the third ends at 522
    // and the iconic one follows at 530 with the same gap.
    void layOut()
    {
        group.setBounds (20, 48, 330, 150);

        for (int i = 0; i < 4; ++i)
        {
            knobs[(size_t) i].setBounds (34 + i * 78, 84, 70, 70);
            knobLabels[(size_t) i].setBounds (34 + i * 78, 156, 70, 20);
        }

        toggleOn.setBounds (24, 214, 90, 26);
        toggleOff.setBounds (122, 214, 90, 26);
        combo.setBounds (24, 252, 190, 28);
        valueLabel.setBounds (24, 292, 190, 24);
        editor.setBounds (24, 326, 190, 28);
        linear.setBounds (234, 214, 28, 140);

        for (int i = 0; i < 3; ++i)
            hexToggles[(size_t) i].setBounds (380 + i * 50, 56, 42, 42);

        iconic.setBounds (530, 56, 42, 42);
        ringKnob.setBounds (310, 196, 110, 110);
        haloKnob.setBounds (430, 196, 100, 100);
        menu.setBounds (566, 110, 178, 176);
    }

    // The look and feels are declared ahead of the widgets, so they are built first and destroyed
    // after them.
    CustomLookAndFeel lookAndFeel;
    HexagonalToggleLookAndFeel hexagons;
    IconicHexLookAndFeel iconicHexagon;
    juce::String title;

    juce::GroupComponent group;
    std::array<juce::Slider, 4> knobs;
    std::array<juce::Label, 4> knobLabels;
    juce::ToggleButton toggleOn, toggleOff;
    juce::ComboBox combo;
    juce::Label valueLabel;
    juce::TextEditor editor;
    juce::Slider linear;
    std::array<juce::ToggleButton, 3> hexToggles;
    juce::TextButton iconic;
    RingKnob ringKnob, haloKnob;
    MenuPreview menu;
    BubblePreview bubble;
};

// Writes the image as a PNG and prints the path on standard output; on failure it reports to
// standard error and returns false, which callers turn into exit code 1.
bool writeSheet (const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream on an existing file appends to it, so without the deletion a second run
    // would leave the new PNG behind the old one's bytes.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }

    std::cout << file.getFullPathName() << "\n";
    return true;
}
} // namespace

// Returns 0 when every sheet was written, 2 for a wrong argument count and 1 when the folder or a
// file can't be made. The first failure ends the run, and sheets already written stay.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: orvane_skin_sheet <output folder>\n";
        return 2;
    }

    // JUCE has to be running before the first component is made. Declared first, it is also the
    // last to shut down, after the sheets and the processor are gone.
    juce::ScopedJuceInitialiser_GUI gui;
    SharedLookAndFeelScope sharedLookAndFeel;
    // A relative argument is resolved against the working directory; an absolute path is taken as
    // it is.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // A folder that already exists counts as success, so runs can be repeated into the same place.
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& skin : getThemeMenuSkins())
    {
        Sheet sheet (skin);
        // The software image type keeps the pixels in plain memory, so no native graphics surface
        // is involved.
        juce::Image image (juce::Image::RGB, sheetWidth, sheetHeight, true, juce::SoftwareImageType());
        {
            // The inner block ends the Graphics before the image is encoded, so that drawing into
            // it is finished by then.
            juce::Graphics g (image);
            sheet.paintEntireComponent (g, false);
            sheet.paintBubble (g);
        }

        if (! writeSheet (image, folder.getChildFile (skin.id + ".png")))
            return 1;
    }

    // The aware controls run a processor, which keeps settings: give it a home of its own.
    const orvane::test::TestSandbox sandbox;
    // Declared after the sandbox, so it is built inside it and destroyed before it goes. The same
    // processor serves the modulation sheets of all skins, so a change one of them left in it
    // would carry over to the next.
    CopperWrenAudioProcessor processor;

    for (const auto& skin : getThemeMenuSkins())
    {
        // The chain runs from left to right and stops at the first failure; a sheet is rendered
        // only once the one before it has been written.
        if (! writeSheet (renderComboSheet (skin), folder.getChildFile ("combo-" + skin.id + ".png"))
            || ! writeSheet (renderAwareControlsSheet (skin), folder.getChildFile ("aware-" + skin.id + ".png"))
            || ! writeSheet (renderModulationSheet (skin, processor), folder.getChildFile ("modulation-" + skin.id + ".png"))
            || ! writeSheet (renderModulationReadoutSheet (skin, processor),
                             folder.getChildFile ("modulation-readouts-" + skin.id + ".png"))
            || ! writeSheet (renderModulationDockSheet (skin, processor), folder.getChildFile ("modulation-dock-" + skin.id + ".png"))
            || ! writeSheet (renderModulationNodeSheet (skin, processor), folder.getChildFile ("modulation-nodes-" + skin.id + ".png"))
            || ! writeSheet (orvane::test::paintOscillatorPanelsSheet (skin), folder.getChildFile ("oscillator-" + skin.id + ".png")))
            return 1;
    }

    // The glyph sheet takes no skin, so it is written once, and its result decides the exit code.
    return writeSheet (renderGlyphSheet(), folder.getChildFile ("glyphs.png")) ? 0 : 1;
}
