#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/*  The component base of the editor's pages. A page reaches the processor's parameter state
    and the editor's three attachment lists through it; every attachment a page makes goes
    into those lists, so it lives as long as the editor and is destroyed with it, after the
    pages' controls are gone from the parameter's listeners. Pages only append. Message thread.
*/
class PanelBase : public juce::Component
{
public:
    using SliderAttachments = std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>>;
    using ComboBoxAttachments = std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>>;
    using ButtonAttachments = std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>>;

    /** The lists are the editor's, in this order; none is owned. */
    PanelBase (juce::AudioProcessorValueTreeState& parameterState, SliderAttachments& sliderAttachments,
               ComboBoxAttachments& comboBoxAttachments, ButtonAttachments& buttonAttachments);

    /** Shows the box on top of the page, adds the texts as items 1, 2, 3 ... and binds it to
        the choice parameter with an attachment appended to the combo-box list.
    */
    void addAttachedComboBox (juce::ComboBox& comboBox, const juce::StringArray& itemTexts, const juce::String& parameterId);

    /** Shows a captioned knob on the page: the label gets the caption (setupPanelLabel), the
        slider becomes a page knob (configureRotarySlider) bound to the parameter with an
        attachment appended to the slider list. A modulatable knob also takes the parameter as
        its modulation target, named by the caption.
    */
    void addParameterKnob (juce::Slider& slider, juce::Label& caption, const juce::String& captionText, bool withTextBox,
                           const juce::String& parameterId);

protected:
    juce::AudioProcessorValueTreeState& parameterState;
    SliderAttachments& sliderAttachments;
    ComboBoxAttachments& comboBoxAttachments;
    ButtonAttachments& buttonAttachments;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelBase)
};

/** A page caption: the text, centred, in opaque white, plain at height 12 in the default face. */
void setupPanelLabel (juce::Label& label, const juce::String& text);

/** A page knob: rotary, dragged either way, opaque white box text; with a text box, an
    editable 50 x 20 box below the knob, else none at all.
*/
void configureRotarySlider (juce::Slider& slider, bool withTextBox);
