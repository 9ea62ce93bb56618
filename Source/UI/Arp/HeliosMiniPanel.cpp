/*
 * Builds a strip of parameter-bound controls, lays it out by cutting pieces off a shrinking
 * rectangle, and paints the plate behind it. Values travel through the attachments alone, so no
 * code here copies a parameter to a control or back. The constructor sets the dark skins' colours;
 * lookAndFeelChanged sets the skin-dependent ones again, with the same dark values, so those must
 * be changed in both places. paint looks the skin up afresh each time.
 */
#include "HeliosMiniPanel.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/CustomLookAndFeel.h"

namespace
{
using Apvts = juce::AudioProcessorValueTreeState;

const juce::Colour stripText { 0xFFDBE9FF };

// Must run before the box gets its attachment, which selects the parameter's current choice on
// creation and needs the items to be there. Item ids start at 1 because a ComboBox uses 0 for no
// selection. If the parameter is missing or not a choice, the cast gives null and the box stays
// empty.
void fillChoices (juce::ComboBox& box, Apvts& state, const juce::String& parameterId)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (parameterId)))
        box.addItemList (choice->choices, 1);

    box.setJustificationType (juce::Justification::centredLeft);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFF0F1724));
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x55C6D6FF));
    box.setColour (juce::ComboBox::textColourId, stripText);
}

/** Cuts up to n px from the left of the area (never more than is left). */
juce::Rectangle<int> takeLeft (juce::Rectangle<int>& area, int n) { return area.removeFromLeft (juce::jmin (area.getWidth(), n)); }

juce::Rectangle<int> inset (juce::Rectangle<int> r, int dx, int dy)
{
    return { r.getX() + dx, r.getY() + dy, juce::jmax (0, r.getWidth() - 2 * dx), juce::jmax (0, r.getHeight() - 2 * dy) };
}
} // namespace

HeliosMiniPanel::HeliosMiniPanel (Apvts& s) : state (s)
{
    addAndMakeVisible (arpToggle);
    arpToggle.setButtonText ("ARP");
    arpToggle.setClickingTogglesState (true);
    arpToggle.setColour (juce::ToggleButton::textColourId, stripText);
    arpToggle.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xFF2B6FFF));
    arpToggle.setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF101827));
    arpAttachment = std::make_unique<Apvts::ButtonAttachment> (state, "ARP_ON", arpToggle);

    addAndMakeVisible (modeBox);
    fillChoices (modeBox, state, "ARP_MODE");
    modeAttachment = std::make_unique<Apvts::ComboBoxAttachment> (state, "ARP_MODE", modeBox);

    addAndMakeVisible (rateBox);
    fillChoices (rateBox, state, "ARP_RATE_SYNC");
    rateAttachment = std::make_unique<Apvts::ComboBoxAttachment> (state, "ARP_RATE_SYNC", rateBox);

    configureKnob (gateKnob, gateAttachment, "ARP_GATE");
    configureKnob (swingKnob, swingAttachment, "ARP_SWING");
    configureKnob (octavesKnob, octavesAttachment, "ARP_OCTAVES");

    octLabel.setText ("OCT", juce::dontSendNotification);
    octLabel.setJustificationType (juce::Justification::centredLeft);
    octLabel.setFont (juce::Font (10.0f, juce::Font::bold));
    octLabel.setColour (juce::Label::textColourId, juce::Colour (0xFFD7ECFF));
    addAndMakeVisible (octLabel);

    addAndMakeVisible (openButton);
    openButton.setButtonText ("OPEN");
    openButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF141E30));
    openButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xFF1D2A42));
    openButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xFFCFE4FF));
    // onOpen is looked up at the click, so the owner may set or replace it after construction;
    // while it is empty the button does nothing.
    openButton.onClick = [this] {
        if (onOpen)
            onOpen();
    };
}

HeliosMiniPanel::~HeliosMiniPanel()
{
    // These run before any member is destroyed, so each attachment can still unregister from a
    // living control.
    octavesAttachment.reset();
    swingAttachment.reset();
    gateAttachment.reset();
    rateAttachment.reset();
    modeAttachment.reset();
    arpAttachment.reset();
}

// The strip keeps its own blue-black console look in the dark skins; the light skin's strip is
// one of its raised off-white panels with ink texts, as the rest of that skin.
void HeliosMiniPanel::lookAndFeelChanged()
{
    const auto& scheme = findSkinColourScheme (*this);
    const bool light = scheme.isLightScheme();
    const auto& panel = scheme.panel;

    octLabel.setColour (juce::Label::textColourId, light ? panel.textPrimary : juce::Colour (0xFFD7ECFF));
    openButton.setColour (juce::TextButton::buttonColourId, light ? panel.surfaceRaised : juce::Colour (0xFF141E30));
    openButton.setColour (juce::TextButton::buttonOnColourId, light ? panel.surfaceSunken : juce::Colour (0xFF1D2A42));
    // The light skin's OPEN is its lit tab text, held at 4.5:1 on the button's face.
    const auto openText = holdingContrast (scheme.header.tabTextOn, panel.surfaceRaised, textContrastRatio);
    openButton.setColour (juce::TextButton::textColourOffId, light ? openText : juce::Colour (0xFFCFE4FF));
    // The plate, the scan lines and the rims take their colours in paint, so they need a repaint
    // to follow the skin.
    repaint();
}

void HeliosMiniPanel::configureKnob (juce::Slider& knob, std::unique_ptr<Apvts::SliderAttachment>& attachment,
                                     const juce::String& parameterId)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // JUCE measures these angles clockwise from the top: the knob runs from 207 to 513 degrees, a
    // 306 degree sweep with a 54 degree gap centred at the bottom. The last argument stops a drag
    // at the ends instead of wrapping.
    knob.setRotaryParameters (juce::MathConstants<float>::pi * 1.15f, juce::MathConstants<float>::pi * 2.85f, true);
    addAndMakeVisible (knob);
    // Made last, since the attachment gives the slider the parameter's range and value. It is kept
    // in the caller's member, because the binding lasts only as long as that object.
    attachment = std::make_unique<Apvts::SliderAttachment> (state, parameterId, knob);
}

void HeliosMiniPanel::resized()
{
    // The rows need 23 + 4 + 43 = 70 px, so with the 6 px margins the strip shows in full from a
    // height of 82. Each cut below is limited to what is left, so a smaller strip yields smaller
    // or empty controls.
    juce::Rectangle<int> area { 8, 6, juce::jmax (0, getWidth() - 16), juce::jmax (0, getHeight() - 12) };

    auto top = area.removeFromTop (juce::jmin (area.getHeight(), 23));
    auto block = takeLeft (top, 78);
    octavesKnob.setBounds (inset (takeLeft (block, 34), 1, 1));
    // The label takes what the knob left of the 78 px block: 44 px when there is room.
    octLabel.setBounds (inset (block, 2, 2));
    openButton.setBounds (inset (top.removeFromRight (juce::jmin (top.getWidth(), 60)), 2, 1));

    area.removeFromTop (juce::jmin (area.getHeight(), 4));
    auto row = area.removeFromTop (juce::jmin (area.getHeight(), 43));
    arpToggle.setBounds (inset (takeLeft (row, 48), 0, 1));

    // With the 48 px toggle and the gaps the row adds up to 308 px, so a width of 324 fits it all.
    // Narrower strips lose space from the right: at 300 the row is 284 px and Swing gets the last
    // 12.
    const std::pair<juce::Component*, int> controls[] = { { &modeBox, 82 }, { &rateBox, 82 }, { &gateKnob, 36 }, { &swingKnob, 36 } };
    const int gaps[] = { 6, 6, 7, 5 };

    for (size_t i = 0; i < std::size (controls); ++i)
    {
        // Each gap is cut before the control with the same index, so the two tables must keep the
        // same length and order.
        takeLeft (row, gaps[i]);
        controls[i].first->setBounds (inset (takeLeft (row, controls[i].second), 1, 1));
    }
}

juce::Array<int> HeliosMiniPanel::scanLineRows (int height)
{
    juce::Array<int> rows;

    // Height 60 gives a limit of 54 and the rows 8, 22, 36 and 50. At height 14 or less the limit
    // is at most 8, so there are no rows.
    for (int y = 8; y < juce::jmax (0, height - 8) + 2; y += 14)
        rows.add (y);

    return rows;
}

void HeliosMiniPanel::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The half pixel offset puts the 1 px outline on whole pixels, so it stays sharp; the inner
    // rim below does the same at 4.5.
    const juce::Rectangle<float> outer { 0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) };
    const auto plateW = juce::jmax (0.0f, w - 8.0f), plateH = juce::jmax (0.0f, h - 8.0f);

    const auto& scheme = findSkinColourScheme (*this);
    const bool light = scheme.isLightScheme();
    const auto& panel = scheme.panel;

    g.setGradientFill ({ light ? panel.surfaceRaised : juce::Colour (0xFF090C12), 0.0f, 0.0f,
                         light ? panel.surfaceSunken : juce::Colour (0xFF05070B), w, h, false });
    g.fillRoundedRectangle (outer, 9.0f);
    g.setColour (light ? panel.surface : juce::Colour (0xF70D121B));
    g.fillRoundedRectangle ({ 4.0f, 4.0f, plateW, plateH }, 7.0f);

    g.setColour (light ? panel.divider.withMultipliedAlpha (0.5f) : juce::Colour (0x14D6E5FF));

    for (auto y : scanLineRows (getHeight()))
        g.drawLine (10.0f, (float) y, plateW - 2.0f, (float) y, 0.5f);

    g.setColour (light ? panel.outline : juce::Colour (0x33A6B6D8));
    g.drawRoundedRectangle (outer, 9.0f, 1.0f);
    // The plate's inner rim is the skin's accent: an orange skin's orange, arctic ion's ice.
    g.setColour (light ? panel.accentHalo : scheme.header.menuAccent.withAlpha (0.4f));
    g.drawRoundedRectangle ({ 4.5f, 4.5f, juce::jmax (0.0f, plateW - 1.0f), juce::jmax (0.0f, plateH - 1.0f) }, 7.0f, 1.0f);
}
