#pragma once

#include "FilterDisplay.h"
#include "UI/Foundation/OrvaneNoteDnaPlainSlider.h"
#include "UI/Foundation/OrvanePlainSliderReadoutAdapter.h"
#include "UI/Foundation/PanelBase.h"
#include "UI/Modulation/ModulatableKnob.h"

#include <atomic>
#include <functional>
#include <memory>

class CopperWrenAudioProcessor;
class ModulatableKnobContext;

/*  The synth page's compact editor of one filter slot: a type selector, the slot's hexagonal
    response display, Cutoff, Resonance and Drive knobs with modulation, and Env, Key and Char
    sliders that write per-note locks while Note DNA WRITE is armed, each with a caption. Drive
    and Char take the type's own names ("Fdbk" and "Damp" for Comb, "Stages" for Phase Filter).

    The selector is filled from the type parameter's choices and follows the parameter
    (automation, presets, undo, the filter page) without writing it back; only a pick made in
    it writes the parameter, as one change gesture. A type change noticed on another thread
    (the host's automation may call on the audio thread) only raises a flag, which the
    display's tick applies. The page paints the background. Message thread, except
    parameterChanged.
*/
class FilterPanel final : public PanelBase,
                          public juce::AudioProcessorValueTreeState::Listener,
                          public juce::ChangeListener
{
public:
    /** The seven ids of a slot: type, cutoff, resonance, envelope amount, keytrack, drive, character. */
    struct ParameterIds
    {
        juce::String type, cutoff, resonance, envelopeAmount, keytrack, drive, character;

        /** Slot 1 or 2 as the synth page binds it (both share KEYTRACK). */
        static ParameterIds forSlot (int slot);
    };

    FilterPanel (CopperWrenAudioProcessor& processor, ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state,
                 SliderAttachments& sliders, ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons, const ParameterIds& ids);
    ~FilterPanel() override;

    /** Called when the response display is double-clicked; empty at construction. */
    std::function<void()> onDisplayDoubleClick;

    /** Shows or hides the six captions (a type change keeps what this chose). */
    void setCaptionsVisible (bool visible);
    bool areCaptionsVisible() const noexcept { return captionsVisible; }

    void resized() override;

    //==============================================================================
    ModulatableKnob cutoffKnob, resonanceKnob, driveKnob;
    OrvaneNoteDnaPlainSlider envSlider, keySlider, characterSlider;
    std::unique_ptr<OrvanePlainSliderReadoutAdapter> envReadout, keyReadout, characterReadout;
    juce::Label cutoffCaption, resonanceCaption, driveCaption, envCaption, keyCaption, characterCaption;
    juce::ComboBox typeBox;
    std::unique_ptr<FilterDisplay> display;

    /** The parameter ids the panel's controls show. */
    const ParameterIds& getParameterIds() const noexcept { return ids; }

    /** Any thread (host automation included): a type change only raises a flag. */
    void parameterChanged (const juce::String& parameterId, float newValue) override;

    /** The processor's change broadcasts (message thread) rebuild the type list. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:

    juce::AudioParameterChoice* findTypeParameter() const;
    void rebuildTypeList();
    void applySelectedType();
    void refreshTypeCaptions();
    void selectCurrentType();

    /** Applies a type change flagged by parameterChanged (the display's tick calls it). */
    void applyPendingTypeChange();

    CopperWrenAudioProcessor& processor;
    const ParameterIds ids;
    std::atomic<bool> typeChanged { false };
    bool ignoreTypeBoxChanges = false;
    bool captionsVisible = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterPanel)
};
