#pragma once

#include "ArpCoreLookAndFeel.h"
#include "HeliosArpComponent.h"
#include "MiniMandalizerCore.h"

#include "UI/Foundation/PanelBase.h"

#include <array>
#include <memory>

class OrvanePlainSliderReadoutAdapter;

namespace orvane::help
{
class FeatureHelpHotspot;
}

/*  The arpeggiator page ("ARP CORE"): a header with the mandala and the help button over a
    control strip (ARP ON, Mode, Rate, Octaves, Gate, Swing and the grid's Colors and
    Visualizer switches) and the 16-step grid. Its colours are derived from the skin on every
    paint and copied into its look-and-feel, captions and mandala, so a skin change shows at the
    next repaint. Its attachments go into the editor's lists. Message thread.
*/
class ArpPanel : public PanelBase
{
public:
    ArpPanel (juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders, ComboBoxAttachments& comboBoxes,
              ButtonAttachments& buttons);
    ~ArpPanel() override;

    /** Hands the grid the running arpeggiator (null clears it) and sets its step length. */
    void attachArpRuntime (const ArpRuntime* runtime);

    void setFeatureHelpVisible (bool visible);

    HeliosArpComponent& getStepGrid() noexcept { return *stepGrid; }
    juce::Slider& getOctavesSlider() noexcept { return octavesSlider; }
    juce::ToggleButton& getColorsToggle() noexcept { return colorsToggle; }
    juce::ToggleButton& getVisualizerToggle() noexcept { return visualizerToggle; }
    juce::ToggleButton& getPowerButton() noexcept { return powerButton; }
    juce::Component* getHelpHotspot() noexcept;
    OrvaneUI::ArpCore::MiniMandalizerCore& getMandala() noexcept { return miniMandalizer; }

    /** The octave value as painted: truncated toward zero. */
    static juce::String octaveValueText (double value) { return juce::String ((int) value); }

    /** Where the octave value is painted; the Octaves knob repaints only this. */
    static juce::Rectangle<int> octaveValueArea() noexcept { return { 510, 150, 76, 19 }; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    enum Caption
    {
        modeCaption,
        octavesCaption,
        rateCaption,
        gateCaption,
        swingCaption
    };

    OrvaneUI::ArpCore::LookAndFeel arpLookAndFeel;
    juce::ToggleButton powerButton { "ARP ON" };
    juce::ComboBox modeBox;
    juce::Slider octavesSlider;
    juce::ComboBox rateBox;
    juce::Slider gateSlider, swingSlider;
    std::unique_ptr<OrvanePlainSliderReadoutAdapter> octavesReadout, gateReadout, swingReadout;
    std::array<std::unique_ptr<juce::Label>, 5> captionLabels;
    juce::ToggleButton colorsToggle { "Colors" }, visualizerToggle { "Visualizer" };
    std::unique_ptr<HeliosArpComponent> stepGrid;
    std::unique_ptr<orvane::help::FeatureHelpHotspot> helpHotspot;
    OrvaneUI::ArpCore::MiniMandalizerCore miniMandalizer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpPanel)
};
