#pragma once

#include "UI/Foundation/OrvaneNoteDnaDiscreteButtons.h"
#include "UI/Foundation/OrvaneNoteDnaDiscreteComboBox.h"
#include "UI/Foundation/OrvaneNoteDnaPlainSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class CopperWrenAudioProcessor;
class ModulatableKnob;
class ModulatableKnobContext;

/*  The thirteen controls of one oscillator's granular engine, in two weighted rows: nine
    modulatable knobs (position, scan, size, density, coherence in the first row; spray, pitch
    spread, stereo field and anchor in the second), the seed, the DIRECTION and WINDOW
    drop-downs and FREEZE. Every control is bound to its OSCn_GRAIN_ parameter and writes the
    selected note's lock instead while Note DNA WRITE is armed.

    The knobs need the editor around them, so they are made by bindEditor, which the sample bay
    calls once it finds the editor among its parents; until then their cells stay empty. A
    parameter that does not exist leaves its control unattached; it is still laid out.
    Message thread only.
*/
class GrainControlDeck : public juce::Component
{
public:
    static constexpr int numKnobs = 9;

    /** A drop-down that shows the deck's short name of its choice. The framework counts a box
        whose text differs from its item as having nothing selected, so the keyboard's steps and
        the pop-up's tick see the item's own text while they run.
    */
    class ChoiceBox : public OrvaneNoteDnaDiscreteDropdown
    {
    public:
        ChoiceBox (const juce::String& name, juce::String (*shortName) (int));

        /** The selected choice's index whatever the box shows; -1 for none. */
        int getChoiceIndex();

        /** Shows the short name of the selected choice; without one the box's own text stays. */
        void showShortName();

        bool keyPressed (const juce::KeyPress&) override;
        void showPopup() override;

    private:
        void showItemText();

        juce::String (*shortName) (int);
    };

    /** The deck of oscillator 1 or 2 (other values are clamped). */
    GrainControlDeck (juce::AudioProcessorValueTreeState& state, int oscillator);
    ~GrainControlDeck() override;

    /** Makes the knobs and the Note DNA bindings; only the first call does anything. */
    void bindEditor (ModulatableKnobContext& editor);

    /** Enables or disables all thirteen controls (knobs not made yet are skipped). */
    void setControlsEnabled (bool enabled);
    bool areControlsEnabled() const noexcept { return controlsEnabled; }

    int getOscillator() const noexcept { return oscillator; }
    bool isBound() const noexcept { return editor != nullptr; }

    //==============================================================================
    /** The knobs' parameter suffixes, labels and value texts, in the deck's knob order. */
    enum Knob
    {
        position = 0,
        scanRate,
        sizeMs,
        density,
        spray,
        pitchSpread,
        coherence,
        stereoField,
        anchor
    };

    /** The knob's value text for a parameter value. */
    static juce::String formatKnobValue (int knobIndex, float value);

    /** The knob's label ("Position", "Scan", ...). */
    static juce::String knobLabel (int knobIndex);

    /** The knob's modulation sub-target: 1 + index for oscillator 1, 10 + index for 2. */
    static int grainSubTarget (int oscillator, int knobIndex) noexcept;

    /** The drop-downs' names of a choice index, or empty for an index without one. */
    static juce::String directionName (int index);
    static juce::String windowName (int index);

    ModulatableKnob* getKnob (int knobIndex) const noexcept;
    OrvaneNoteDnaPlainSlider& getSeedSlider() noexcept { return seed; }
    ChoiceBox& getDirectionBox() noexcept { return directionBox; }
    ChoiceBox& getWindowBox() noexcept { return windowBox; }
    OrvaneNoteDnaDiscreteTextButton& getFreezeButton() noexcept { return freeze; }

    /** A laid-out control with the strip its label is painted in. */
    struct LabelCell
    {
        juce::Component* control;
        juce::Rectangle<int> labelArea;
    };

    const std::vector<LabelCell>& getLabelCells() const noexcept { return labelCells; }

    /** The text painted above a cell's control. */
    juce::String labelTextOf (const juce::Component& control) const;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String parameterId (const char* suffix) const;
    void attachSlider (juce::Slider&, const char* suffix);
    void refreshFreezeText();
    void layoutRow (juce::Rectangle<int> row, const std::vector<juce::Component*>& cells, const std::vector<double>& weights);
    void placeInCell (juce::Component&, juce::Rectangle<int> cell);

    juce::AudioProcessorValueTreeState& parameters;
    const int oscillator;
    bool controlsEnabled = true;
    ModulatableKnobContext* editor = nullptr;

    std::array<std::unique_ptr<ModulatableKnob>, numKnobs> knobs;
    OrvaneNoteDnaPlainSlider seed;
    ChoiceBox directionBox { "DIRECTION", &GrainControlDeck::directionName };
    ChoiceBox windowBox { "WINDOW", &GrainControlDeck::windowName };
    OrvaneNoteDnaDiscreteTextButton freeze;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> comboAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> freezeAttachment;
    std::vector<LabelCell> labelCells;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrainControlDeck)
};
