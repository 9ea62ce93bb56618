/*
 * Draws the controls in four states into one image of two by two panels. Each panel is built on
 * the same processor, brought into its state by calling mouse handlers directly, copied as an
 * image and destroyed before the next one is built. Values written to the processor therefore stay
 * for later panels, and the writing state comes last. The readouts take their time from a variable
 * that the panels advance by hand.
 */
#include "AwareControlsSheet.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"
#include "UI/Foundation/OrvaneNoteDnaDiscreteButtons.h"
#include "UI/Foundation/OrvaneNoteDnaDiscreteComboBox.h"
#include "UI/Foundation/OrvaneNoteDnaPlainSlider.h"
#include "UI/Foundation/OrvanePlainSliderReadoutAdapter.h"

namespace
{
using Apvts = juce::AudioProcessorValueTreeState;

constexpr int panelWidth = 520, panelHeight = 180, sheetScale = 2;
// The order matches the loop index in renderAwareControlsSheet, which picks the action for each
// state by number.
constexpr const char* stateNames[] { "IDLE", "HOVER", "ARMED", "WRITING" };

/** The readout clock of the sheet: it only moves when the sheet moves it. */
double sheetTime = 1000.0;
// Takes no arguments, so the time it reads has to live outside any panel. The value is not reset
// between sheets; a second sheet goes on from where the first one stopped.
double readSheetTime() { return sheetTime; }

// The event counts as dragged as soon as the position differs from the press point. Both points
// are relative to c, which is also given as the component the event came from.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> pressedAt)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                             now, pressedAt, now, 1, position != pressedAt);
}

/** One state of the Note DNA aware controls: a combo box, a toggle, a text button and a plain
    slider with its readout adapter, bound to real parameters of the processor.
*/
class StatePanel final : public juce::Component
{
public:
    StatePanel (CopperWrenAudioProcessor& p, CustomLookAndFeel& skin, const juce::String& stateName)
        : processor (p), title (stateName)
    {
        auto& state = processor.getValueTreeState();
        setLookAndFeel (&skin);
        setSize (panelWidth, panelHeight);

        // The items must be there before the attachment is made, because the attachment selects
        // the parameter's current choice at once. Ids start at 1, since JUCE keeps 0 for no
        // selection.
        combo.addItemList ({ "Off", "Legacy", "Hard", "Soft", "Windowed" }, 1);
        comboAttachment = std::make_unique<Apvts::ComboBoxAttachment> (state, "SYNC_MODE", combo);
        combo.setNoteDnaBinding (&processor, &state, "SYNC_MODE");

        toggle.setButtonText ("FILTER LINK");
        toggleAttachment = std::make_unique<Apvts::ButtonAttachment> (state, "FILTER_LINK", toggle);
        toggle.setNoteDnaBinding (&processor, &state, "FILTER_LINK");

        loop.setButtonText ("MSEG LOOP");
        // A text button does not keep a toggle state by itself, and the attachment needs one to
        // follow the parameter.
        loop.setClickingTogglesState (true);
        loopAttachment = std::make_unique<Apvts::ButtonAttachment> (state, "AMP_MSEG_LOOP_ENABLE", loop);
        loop.setNoteDnaBinding (&processor, &state, "AMP_MSEG_LOOP_ENABLE");

        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        sliderAttachment = std::make_unique<Apvts::SliderAttachment> (state, "OSC1_FINE", slider);

        for (auto* c : std::initializer_list<juce::Component*> { &combo, &toggle, &loop, &slider })
            addAndMakeVisible (c);

        combo.setBounds (20, 44, 170, 26);
        toggle.setBounds (20, 84, 130, 24);
        loop.setBounds (20, 120, 110, 24);
        slider.setBounds (210, 60, 70, 70);

        adapter.attach (&slider, this, &state, "OSC1_FINE", "Osc 1 Fine", juce::Colour (0xffff9a2e));
        adapter.processor = &processor;
        adapter.connectNoteDna (&processor);
        service = std::make_unique<NoteDnaInteractionService> (processor, this);
    }

    // The adapter lets go of the slider, and the attachments stop listening, while the controls
    // still exist. The look and feel belongs to the caller and is cleared so that the panel keeps
    // no reference to it.
    ~StatePanel() override
    {
        adapter.detach();
        service.reset();
        comboAttachment.reset();
        toggleAttachment.reset();
        loopAttachment.reset();
        sliderAttachment.reset();
        setLookAndFeel (nullptr);
    }

    void hover()
    {
        // The point is the centre of the 70 x 70 slider. The overlay's timer callback is then
        // called by hand after the clock has moved, so the readout does not wait for a real timer.
        adapter.mouseMove (mouseAt (slider, { 35.0f, 35.0f }, { 35.0f, 35.0f }));
        sheetTime += 150.0;
        adapter.getOverlay()->timerCallback();
    }

    void pressWithoutNote()
    {
        service->toggleWrite();
        const juce::Point<float> at (35.0f, 35.0f);
        slider.mouseDown (mouseAt (slider, at, at));
        // Calling a component's mouseDown directly does not reach its mouse listeners, so the
        // adapter has to be given the same event itself.
        adapter.mouseDown (mouseAt (slider, at, at));
    }

    void dragWhileWriting()
    {
        service->toggleWrite();
        // The note is selected before the press, which is what sets this state apart from
        // pressWithoutNote.
        service->setSelectedNote (64);
        const juce::Point<float> at (35.0f, 35.0f);
        slider.mouseDown (mouseAt (slider, at, at));
        adapter.mouseDown (mouseAt (slider, at, at));
        sheetTime += 100.0;
        // Moves 50 pixels to the right, from x 35 to 85. The slider's style takes horizontal
        // travel, so the value rises although the pointer ends up outside its 70 pixel width.
        slider.mouseDrag (mouseAt (slider, at + juce::Point<float> (50.0f, 0.0f), at));
        adapter.mouseDrag (mouseAt (slider, at + juce::Point<float> (50.0f, 0.0f), at));
    }

    void paint (juce::Graphics& g) override
    {
        const auto& scheme = findSkinColourScheme (*this);
        g.fillAll (scheme.panel.background);
        g.setColour (scheme.panel.surface);
        g.fillRoundedRectangle (getLocalBounds().reduced (6).toFloat(), 6.0f);
        g.setColour (scheme.panel.textSecondary);
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, 13.0f, juce::Font::bold));
        g.drawText (title, 20, 14, panelWidth - 40, 20, juce::Justification::centredLeft);
    }

private:
    CopperWrenAudioProcessor& processor;
    juce::String title;
    OrvaneNoteDnaDiscreteComboBox combo;
    OrvaneNoteDnaDiscreteToggleButton toggle;
    OrvaneNoteDnaDiscreteTextButton loop;
    OrvaneNoteDnaPlainSlider slider;
    // Declared after the controls, so the attachments would also be destroyed before them without
    // the explicit resets.
    std::unique_ptr<Apvts::ComboBoxAttachment> comboAttachment;
    std::unique_ptr<Apvts::ButtonAttachment> toggleAttachment, loopAttachment;
    std::unique_ptr<Apvts::SliderAttachment> sliderAttachment;
    OrvanePlainSliderReadoutAdapter adapter;
    std::unique_ptr<NoteDnaInteractionService> service;
};
} // namespace

juce::Image renderAwareControlsSheet (const SkinDescriptor& skin)
{
    // Set before the first panel exists, so that no readout starts on another clock and then jumps
    // to the sheet's time.
    OrvaneNativeReadoutOverlay::setClock (&readSheetTime);
    CopperWrenAudioProcessor processor;
    CustomLookAndFeel lookAndFeel;
    lookAndFeel.applySkin (skin);

    // A base value away from the middle, so that a note's own value reads differently.
    auto* fine = processor.getValueTreeState().getParameter ("OSC1_FINE");
    // The host call takes a value from 0 to 1, so -30 in the parameter's own units is converted
    // first.
    fine->setValueNotifyingHost (fine->convertTo0to1 (-30.0f));

    // Four panels at double size make 520 * 2 * 2 = 2080 by 180 * 2 * 2 = 720 pixels. The software
    // image type keeps the pixels in ordinary memory.
    juce::Image sheet (juce::Image::RGB, panelWidth * 2 * sheetScale, panelHeight * 2 * sheetScale, true, juce::SoftwareImageType());

    for (int i = 0; i < 4; ++i)
    {
        StatePanel panel (processor, lookAndFeel, juce::String (stateNames[i]) + "  " + skin.displayName.toUpperCase());

        if (i == 1)
            panel.hover();
        else if (i == 2)
            panel.pressWithoutNote();
        else if (i == 3)
            panel.dragWhileWriting();

        const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, (float) sheetScale);
        juce::Graphics g (sheet);
        // The remainder gives the column and the quotient the row: panel 3 goes to x = 1 * 520 * 2
        // = 1040 and y = 1 * 180 * 2 = 360.
        g.drawImageAt (image, (i % 2) * panelWidth * sheetScale, (i / 2) * panelHeight * sheetScale);
    }

    // Without this, readouts shown after the sheet would keep reading a clock that no longer
    // moves.
    OrvaneNativeReadoutOverlay::setClock (nullptr);
    return sheet;
}
