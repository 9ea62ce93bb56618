#pragma once

#include "FxPanelControls.h"
#include "ReverbNebulaVisualizer.h"
#include "RorizorozFXModuleBase.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/FrameTimer.h"

#include <array>
#include <functional>
#include <memory>

class CopperWrenAudioProcessor;
struct ReverbVisualFrame;

namespace Rorizoroz
{
/*  The Reverb's card on the FX rack: the nebula of the reverb's recent levels over size, tone
    and mix; in the focus view also the banner, the algorithm menu, "TT" (the knob tooltips on
    or off), pre-delay, width, low decay, character and Freeze. The size, tone and character
    captions and tooltips follow the algorithm.

    Every 33 ms while the card is on screen it empties the ring of the Reverb on its own lane and
    turns the newest record into a frame of the nebula: the input levels become the bright
    line, the output levels the history. The first tick after the card is shown only empties
    the ring. Off screen it only looks in now and then. Message thread only.
*/
class RorizorozReverbPanel final : public RorizorozFXModuleBase
    , private FrameTimer
{
public:
    RorizorozReverbPanel (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor* processor,
                          juce::AudioProcessorValueTreeState& state, int moduleSlot);
    ~RorizorozReverbPanel() override;

    enum Knob
    {
        sizeKnob,
        toneKnob,
        mixKnob,
        preDelayKnob,
        widthKnob,
        lowDecayKnob,
        characterKnob,
        numKnobs
    };

    void applySkin (const SkinDescriptor& skin) override;
    void paint (juce::Graphics& g) override;

    ModulatableKnob& getKnob (Knob knob) noexcept { return *knobs[(size_t) knob].knob; }
    juce::Label& getCaption (Knob knob) noexcept { return captions[(size_t) knob]; }
    juce::ComboBox& getAlgorithmBox() noexcept { return algorithmBox; }
    juce::ToggleButton& getFreezeButton() noexcept { return freezeButton; }
    juce::ToggleButton& getTooltipsButton() noexcept { return tooltipsButton; }
    juce::Label& getBanner() noexcept { return engineTitleLabel; }
    ReverbNebulaVisualizer& getNebula() noexcept { return *nebula; }
    bool isFeedPrimed() const noexcept { return feedPrimed; }

    /** One tick of the timer. */
    void tick();


    int getPollInterval() const noexcept { return getTimerInterval(); }

    /** The lane's Reverb parameters the card has no control for (ducking and the module's own
        bypass), which the editor lists elsewhere so that every parameter stays reachable.
    */
    static juce::StringArray unboundParameterIds (int lane);

    /** The level of a run of magnitudes: 0.65 of its peak and 0.35 of its RMS level, in dB,
        -100..0; a run whose mean is not finite gives -100.
    */
    static float segmentLevelDb (const float* values, int count) noexcept;

    /** The nebula's frame of a record: the input envelope as the first levels, the output
        envelope as the second, each 512 magnitudes in 128 runs of four.
    */
    static ReverbNebulaVisualizer::NebulaFrame computeNebulaFrame (const ReverbVisualFrame& record) noexcept;

    static constexpr int timerIntervalMs = 33;
    static constexpr int hiddenIntervalMs = 250;

protected:
    void layoutContent() override;

private:
    void timerCallback() override { tick(); }
    void applyAlgorithmLabels (int itemIndex);
    void paintSection (juce::Graphics& g) const;

    CopperWrenAudioProcessor* processor;
    CustomLookAndFeel menuLookAndFeel;
    std::unique_ptr<ReverbNebulaVisualizer> nebula;
    bool feedPrimed = false;
    std::array<FxBoundKnob, numKnobs> knobs;
    juce::ComboBox algorithmBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> algorithmAttachment;
    juce::ToggleButton freezeButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> freezeAttachment;
    std::array<PanelCaption, numKnobs> captions;
    juce::Label engineTitleLabel;
    juce::ToggleButton tooltipsButton { "TT" };
    bool tooltipsEnabled = false;
    std::unique_ptr<ReverbVisualFrame> record;
    CachedLayerImage section;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozReverbPanel)
};
} // namespace Rorizoroz
