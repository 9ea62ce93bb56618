#pragma once

#include "FxPanelControls.h"
#include "RorizorozFXModuleBase.h"

#include <array>
#include <memory>

namespace Rorizoroz
{
class EQResponseDisplay;

/*  The three-band EQ's card on the FX rack: the response curve over the low, mid and high gain
    knobs; in the focus view the curve sits on the left and the mid frequency and mid Q join on
    the right. Mid frequency and mid Q stay bound while hidden and still shape the curve. Each
    knob is a modulation target of the chain position's own parameter, named like
    "EQ 3 · Mid Q". Message thread only.
*/
class RorizorozEQPanel final : public RorizorozFXModuleBase
{
public:
    RorizorozEQPanel (CopperWrenAudioProcessorEditor& editor, juce::AudioProcessorValueTreeState& state, int moduleSlot);
    ~RorizorozEQPanel() override;

    enum Knob
    {
        lowGainKnob,
        midFreqKnob,
        midGainKnob,
        highGainKnob,
        midQKnob,
        numKnobs
    };

    ModulatableKnob& getKnob (Knob knob) noexcept { return *knobs[(size_t) knob].knob; }
    juce::Label& getCaption (Knob knob) noexcept { return captions[(size_t) knob]; }
    EQResponseDisplay& getResponseDisplay() noexcept { return *responseDisplay; }

protected:
    void layoutContent() override;

private:
    std::array<FxBoundKnob, numKnobs> knobs;
    std::array<PanelCaption, numKnobs> captions;
    std::unique_ptr<EQResponseDisplay> responseDisplay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozEQPanel)
};
} // namespace Rorizoroz
