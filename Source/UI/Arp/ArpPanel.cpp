/*
 * Builds the arpeggiator page, ties its controls to plugin parameters, places them at fixed pixel
 * positions and paints the cards and titles behind them. The constructor creates the captions,
 * step grid and help hotspot that resized and setFeatureHelpVisible then use without null checks.
 * Colours flow through paint, which derives a palette from the current skin and hands it to the
 * shared look-and-feel and the mandalizer before JUCE paints the children. Live playback data
 * comes in separately through attachArpRuntime. The coordinates in resized and paint describe one
 * picture and must be changed together.
 */
#include "ArpPanel.h"

#include "UI/Editor/FeatureHelpHotspot.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/OrvanePlainSliderReadoutAdapter.h"

namespace
{
using namespace OrvaneUI::ArpCore;

// Reads the names from the parameter itself, so a combo box lists them in the parameter's own
// order. An unknown id or a parameter of another type gives an empty list, because dynamic_cast
// yields null for both.
juce::StringArray choicesOf (juce::AudioProcessorValueTreeState& state, const char* id)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (id)))
        return choice->choices;

    return {};
}
} // namespace

ArpPanel::ArpPanel (juce::AudioProcessorValueTreeState& s, SliderAttachments& sliders, ComboBoxAttachments& comboBoxes,
                    ButtonAttachments& buttons)
    : PanelBase (s, sliders, comboBoxes, buttons)
{
    addAndMakeVisible (miniMandalizer);

    addAndMakeVisible (powerButton);
    powerButton.setLookAndFeel (&arpLookAndFeel);
    powerButton.getProperties().set ("arpCorePower", true);
    // The attachment refers to both the parameter and powerButton, so it has to be destroyed
    // before the button is.
    buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameterState, "ARP_ON", powerButton));

    // The captions have to exist before the setup calls below, which dereference them.
    for (auto& caption : captionLabels)
    {
        caption = std::make_unique<juce::Label>();
        addAndMakeVisible (*caption);
    }

    addAttachedComboBox (modeBox, choicesOf (parameterState, "ARP_MODE"), "ARP_MODE");
    setupPanelLabel (*captionLabels[modeCaption], "Mode");
    addParameterKnob (octavesSlider, *captionLabels[octavesCaption], "Octaves", true, "ARP_OCTAVES");
    // The knob has no text box because paint draws its value underneath.
    octavesSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    addAttachedComboBox (rateBox, choicesOf (parameterState, "ARP_RATE_SYNC"), "ARP_RATE_SYNC");
    setupPanelLabel (*captionLabels[rateCaption], "Rate");
    addParameterKnob (gateSlider, *captionLabels[gateCaption], "Gate", false, "ARP_GATE");
    addParameterKnob (swingSlider, *captionLabels[swingCaption], "Swing", false, "ARP_SWING");

    // Runs after the setup helpers so that these caption settings have the last word. Ignoring
    // mouse clicks lets them reach whatever lies beneath a caption.
    for (auto& caption : captionLabels)
    {
        caption->setLookAndFeel (&arpLookAndFeel);
        caption->getProperties().set ("arpCoreSmall", true);
        caption->setJustificationType (juce::Justification::centred);
        caption->setInterceptsMouseClicks (false, false);
    }

    // Each row points at the unique_ptr member to fill, so the loop below stores the adapters in
    // the panel itself, where the destructor can release them in a chosen order.
    const std::tuple<std::unique_ptr<OrvanePlainSliderReadoutAdapter>*, juce::Slider*, const char*, const char*, juce::uint32> readouts[] {
        { &octavesReadout, &octavesSlider, "ARP_OCTAVES", "Octaves", 0xFF70E8FF },
        { &gateReadout, &gateSlider, "ARP_GATE", "Gate", 0xFFFF9A2E },
        { &swingReadout, &swingSlider, "ARP_SWING", "Swing", 0xFFFF9A2E }
    };

    for (const auto& [readout, slider, id, caption, accent] : readouts)
    {
        *readout = std::make_unique<OrvanePlainSliderReadoutAdapter>();
        (*readout)->attach (slider, this, &parameterState, id, caption, juce::Colour (accent));
    }

    // The octave number belongs to the panel's own painting, not to the slider, so a value change
    // has to repaint that part of the panel.
    octavesSlider.onValueChange = [this] { repaint (octaveValueArea().getIntersection (getLocalBounds())); };

    for (auto* toggle : { &colorsToggle, &visualizerToggle })
    {
        addAndMakeVisible (*toggle);
        toggle->setLookAndFeel (&arpLookAndFeel);
        // Neither toggle is tied to a parameter here, so a new panel starts with both on. No
        // notification is sent; the grid is given the matching state directly once it exists.
        toggle->setToggleState (true, juce::dontSendNotification);
    }

    colorsToggle.onClick = [this] {
        // The grid is created further down, after these callbacks are installed.
        if (stepGrid != nullptr)
        {
            stepGrid->showColours = colorsToggle.getToggleState();
            stepGrid->repaint();
        }
    };
    visualizerToggle.onClick = [this] {
        if (stepGrid != nullptr)
            stepGrid->setVisualizerEnabled (visualizerToggle.getToggleState());
    };

    stepGrid = std::make_unique<HeliosArpComponent> (parameterState);
    stepGrid->showColours = true;
    stepGrid->repaint();
    stepGrid->setVisualizerEnabled (true);
    addAndMakeVisible (*stepGrid);

    helpHotspot = std::make_unique<orvane::help::FeatureHelpHotspot> ("help.arp");
    // Unlike addAndMakeVisible, this leaves the hotspot hidden until setFeatureHelpVisible shows
    // it.
    addChildComponent (*helpHotspot);
}

ArpPanel::~ArpPanel()
{
    // The adapters were attached to the sliders, to this panel and to the parameter state, so they
    // go first, while all of those still exist.
    swingReadout.reset();
    gateReadout.reset();
    octavesReadout.reset();

    // JUCE expects no component to be using a look-and-feel when that object is destroyed, so the
    // references are cleared here without relying on member order. Clearing a control that never
    // had one set changes nothing. The casts give the braced list a single element type.
    for (juce::Component* c : { static_cast<juce::Component*> (&powerButton), static_cast<juce::Component*> (&modeBox),
                                static_cast<juce::Component*> (&rateBox), static_cast<juce::Component*> (&octavesSlider),
                                static_cast<juce::Component*> (&gateSlider), static_cast<juce::Component*> (&swingSlider),
                                static_cast<juce::Component*> (&colorsToggle), static_cast<juce::Component*> (&visualizerToggle) })
        c->setLookAndFeel (nullptr);

    for (auto& caption : captionLabels)
        caption->setLookAndFeel (nullptr);
}

juce::Component* ArpPanel::getHelpHotspot() noexcept
{
    return helpHotspot.get();
}

void ArpPanel::attachArpRuntime (const ArpRuntime* runtime)
{
    // Null is stored too, which is how a caller detaches. The panel does not own the runtime, so
    // it must stay alive until it is replaced or detached.
    if (stepGrid != nullptr)
        stepGrid->arpRuntime = runtime;

    if (runtime == nullptr)
        return;

    stepGrid->repaint();
    // The period is worked out once, from the rate and tempo at the time of this call.
    stepGrid->stepPeriodSeconds = arpStepPeriodSeconds (runtime->rateIndex(), runtime->tempoBpm());
    stepGrid->repaint (stepGrid->getStepArea().toNearestInt());
}

void ArpPanel::setFeatureHelpVisible (bool visible)
{
    helpHotspot->show (visible);
}

void ArpPanel::resized()
{
    // Centres the button, to within a pixel, in the sunken card that paint draws at (35, 91) with
    // size 122 x 66.
    powerButton.setBounds (42, 96, 107, 55);
    captionLabels[modeCaption]->setBounds (177, 84, 128, 16);
    modeBox.setBounds (177, 111, 128, 29);
    captionLabels[rateCaption]->setBounds (324, 84, 136, 16);
    rateBox.setBounds (324, 111, 136, 29);
    captionLabels[octavesCaption]->setBounds (493, 82, 110, 14);
    octavesSlider.setBounds (521, 99, 54, 54);
    captionLabels[gateCaption]->setBounds (645, 82, 92, 14);
    gateSlider.setBounds (664, 99, 54, 54);
    captionLabels[swingCaption]->setBounds (790, 82, 94, 14);
    swingSlider.setBounds (810, 99, 54, 54);
    colorsToggle.setBounds (919, 86, 116, 32);
    visualizerToggle.setBounds (919, 123, 116, 32);
    miniMandalizer.setBounds (24, 10, 48, 48);
    stepGrid->setBounds (18, 172, 1024, 498);
    // The hotspot is the one child placed from the panel's width. At a width of 1060 it spans x
    // 1026 to 1050, inside the header card's right edge at 1056.
    helpHotspot->setBounds (juce::jmax (0, getWidth() - 20) - 14, 8, 24, 24);

    helpHotspot->keepInFront();
}

void ArpPanel::paint (juce::Graphics& g)
{
    const auto palette = makeArpCorePalette (findSkinColourScheme (*this));
    // This works because JUCE paints a parent before its children, so the controls painted after
    // it see the new palette. A skin change therefore shows up at the panel's next paint.
    arpLookAndFeel.palette = palette;
    miniMandalizer.palette = palette;

    for (auto& caption : captionLabels)
        caption->setColour (juce::Label::textColourId, palette.labelBright.withAlpha ((juce::uint8) 199));

    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setGradientFill ({ palette.base, w / 2.0f, 0.0f, palette.baseDeep, w / 2.0f, h, false });
    g.fillRect (getLocalBounds());

    drawArpCoreCard (g, { 4, 3, 1052, 66 }, palette, 10.0f, false, true);
    drawHexLattice (g, { 342, 7, 682, 50 }, palette, 15.0f, 0.82f);

    g.setColour (palette.coolAccentBright.withAlpha ((juce::uint8) 240));
    g.setFont (makeArpCoreFont (22.0f, juce::Font::bold, 0.055f));
    g.drawText ("ARP CORE", juce::Rectangle<int> (88, 11, 250, 27), juce::Justification::centredLeft, false);
    g.setColour (palette.labelDim.withAlpha ((juce::uint8) 184));
    g.setFont (makeArpCoreFont (10.2f, juce::Font::bold, 0.23f));
    g.drawText ("ADVANCED ARPEGGIATOR", juce::Rectangle<int> (89, 37, 260, 18), juce::Justification::centredLeft, false);

    // A dark line with a light one 1 px below it reads as an engraved groove.
    g.setColour (palette.innerShadow.withMultipliedAlpha (0.46f));
    g.drawLine (372.0f, 60.0f, 1028.0f, 60.0f, 0.65f);
    g.setColour (palette.highlight.withMultipliedAlpha (0.34f));
    g.drawLine (372.0f, 61.0f, 1028.0f, 61.0f, 0.55f);

    // This card ends at y 170, 2 px above the step grid.
    drawArpCoreCard (g, { 18, 74, 1024, 96 }, palette, 10.0f, false, true);
    drawHexLattice (g, { 171, 77, 724, 4 }, palette, 10.0f, 0.34f);
    drawArpCoreCard (g, { 35, 91, 122, 66 }, palette, 6.0f, true, false);

    g.setColour (palette.edgeLine.withMultipliedAlpha (0.8f));

    // Each divider stands in a gap between neighbouring groups placed by resized. For example, 314
    // lies between the mode box, which ends at 305, and the rate box, which starts at 324.
    for (auto x : { 165, 314, 470, 620, 765, 900 })
        g.fillRect (x, 85, 1, 73);

    g.setColour (palette.warmAccent.withAlpha ((juce::uint8) 184));
    g.fillRect (juce::Rectangle<float> (25.0f, 101.0f, 1.5f, 38.0f));

    g.setColour (palette.labelDim.withAlpha ((juce::uint8) 224));
    g.setFont (makeArpCoreFont (10.5f, juce::Font::bold, 0.035f));
    // Sits 1 px below the octaves knob, which ends at y 153. The rectangle must stay within
    // octaveValueArea(), the region repainted when the slider moves, or an old number could remain
    // on screen.
    g.drawText (octaveValueText (octavesSlider.getValue()), juce::Rectangle<int> (518, 154, 60, 12), juce::Justification::centred, false);
}
