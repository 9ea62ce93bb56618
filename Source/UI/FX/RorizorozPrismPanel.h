#pragma once

#include "FxPanelControls.h"
#include "RorizorozFXModuleBase.h"
#include "UI/Foundation/FrameTimer.h"

#include <array>
#include <functional>
#include <memory>

class CopperWrenAudioProcessor;
class ModulatableKnob;
class SpectralPrism;

namespace Rorizoroz
{
class PrismSpectralVisualizer;

/*  The Prism's card on the FX rack: the spectrum display under its caption over the knobs
    focus, warp and mix; in the focus view two rows of four, focus, span, warp, diffuse and
    memory, tilt, split, mix. Each knob is a modulation target of its chain position's own
    parameter, named like "Prism 2 · Focus"; in the Legacy readout mode focus, warp and mix show
    JUCE's value pop-up.

    Every 33 ms the card hands the display the state of its Bypass button and at most one record
    of the Prism at its own chain position, whose ring has this card as its one reader; without
    one the display holds its last values. Off screen the card only looks in every 250 ms.
    Message thread only.
*/
class RorizorozPrismPanel final : public RorizorozFXModuleBase
    , private FrameTimer
{
public:
    enum Knob
    {
        focusKnob,
        spanKnob,
        warpKnob,
        diffuseKnob,
        memoryKnob,
        tiltKnob,
        splitKnob,
        mixKnob,
        numKnobs
    };

    static constexpr int timerIntervalMs = 33;
    static constexpr int hiddenIntervalMs = 250;

    RorizorozPrismPanel (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor* processor,
                         juce::AudioProcessorValueTreeState& state, int moduleSlot);
    ~RorizorozPrismPanel() override;

    /** One tick of the timer: on screen every 33 ms, feeding the display; off screen every
        250 ms, doing nothing else.
    */
    void tick();


    int getPollInterval() const noexcept { return getTimerInterval(); }

    /** The Prism this card shows: the first chain entry of type "Prism" at the card's chain
        position whose module is a Prism, or null.
    */
    SpectralPrism* findOwnPrism() const noexcept;

    ModulatableKnob& getKnob (Knob knob) noexcept { return *knobs[(size_t) knob].knob; }
    juce::Label& getKnobLabel (Knob knob) noexcept { return labels[(size_t) knob]; }
    juce::Label& getSpectrumCaption() noexcept { return spectrumCaption; }
    PrismSpectralVisualizer& getVisualizer() noexcept { return *visualizer; }

    /** Whether the knob was given JUCE's value pop-up (on drag and on hover). */
    bool showsValuePopup (Knob knob) const noexcept { return valuePopups[(size_t) knob]; }

    void paint (juce::Graphics& g) override;
    void lookAndFeelChanged() override;

    /** How many times the card's own picture (over the base's body) has been painted afresh;
        it is kept between paints.
    */
    int getNumCardRenders() const noexcept { return cardLayer.getNumRenders(); }

protected:
    void layoutContent() override;

private:
    void timerCallback() override { tick(); }
    void updateControlVisibility();
    void paintCard (juce::Graphics& g) const;
    void layoutCell (Knob knob, int cx, int cellWidth, int rowTop, int rowHeight, int labelHeight, int margin);

    CopperWrenAudioProcessor* processor;
    std::unique_ptr<PrismSpectralVisualizer> visualizer;
    juce::Label spectrumCaption;
    std::array<FxBoundKnob, numKnobs> knobs;
    std::array<juce::Label, numKnobs> labels;
    std::array<bool, numKnobs> valuePopups {};
    CachedLayerImage cardLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozPrismPanel)
};
} // namespace Rorizoroz
