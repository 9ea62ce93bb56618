#pragma once

#include "FxPanelControls.h"
#include "RorizorozFXModuleBase.h"
#include "UI/Foundation/FrameTimer.h"

#include <array>
#include <functional>
#include <memory>

class CopperWrenAudioProcessor;

namespace Rorizoroz
{
class ParallaxFieldVisualizer;

/** The cut-corner octagon of the Parallax card's scope frame: corners cut by the cut asked for,
    no less than 2 and no more than a quarter of the shorter side; empty for an empty area.
*/
juce::Path makeScopeFramePath (juce::Rectangle<float> area, float cut);

/** A lattice of hexagons (a corner on top) over the area, each stroked twice: a dark shadow at
    half the colour's alpha, then the colour shifted by 0.4 px. Nothing for an empty area.
*/
void drawParallaxHexGrid (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float size);

/*  The Parallax's card on the FX rack: the stereo-field display under its header ("STEREO
    FIELD", in the focus view "FIELD MONITOR") and the knobs WIDTH, DEPTH and MIX; in the focus
    view also BLOOM, AIR, SKEW and CENTER LOCK, PRECEDENCE, ANCHOR. Each knob is bound to the
    parameter of the card's own lane, with its modulation destination.

    Every 33 ms while on screen and enabled the card tells the display whether the module is
    bypassed and, unless it is, hands it at most one output frame and one visual record of the
    Parallax on its own lane, with non-finite values stopped before they reach it; hidden or
    bypassed it only looks in now and then. Message thread only.
*/
class RorizorozParallaxPanel final : public RorizorozFXModuleBase
    , private FrameTimer
{
public:
    RorizorozParallaxPanel (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor* processor,
                            juce::AudioProcessorValueTreeState& state, int moduleSlot);
    ~RorizorozParallaxPanel() override;

    enum Knob
    {
        widthKnob,
        depthKnob,
        mixKnob,
        bloomKnob,
        airKnob,
        skewKnob,
        centerLockKnob,
        precedenceKnob,
        anchorKnob,
        numKnobs
    };

    void paint (juce::Graphics& g) override;

    ModulatableKnob& getKnob (Knob knob) noexcept { return *knobs[(size_t) knob].knob; }
    juce::Label& getKnobLabel (Knob knob) noexcept { return knobLabels[(size_t) knob]; }
    juce::Label& getScopeHeaderLabel() noexcept { return scopeHeaderLabel; }
    ParallaxFieldVisualizer& getFieldVisualizer() noexcept { return *fieldVisualizer; }

    /** One tick of the timer. */
    void tick();


    /** The timer's current period: timerIntervalMs while it feeds the display, else idleIntervalMs. */
    int getTickInterval() const noexcept { return getTimerInterval(); }

    /** How many times the card's picture under the children has been painted afresh. */
    int getNumCardRenders() const noexcept { return card.getNumRenders(); }

    static constexpr int timerIntervalMs = 33;
    static constexpr int idleIntervalMs = 250;

protected:
    void layoutContent() override;

private:
    void timerCallback() override { tick(); }
    void styleScopeHeaderLabel (const juce::String& text);
    void colourLabels();
    void paintCard (juce::Graphics& g) const;

    CopperWrenAudioProcessor* processor;
    std::unique_ptr<ParallaxFieldVisualizer> fieldVisualizer;
    juce::Label scopeHeaderLabel;
    std::array<FxBoundKnob, numKnobs> knobs;
    std::array<PanelCaption, numKnobs> knobLabels;
    juce::AudioBuffer<float> frameBlock;
    CachedLayerImage card;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozParallaxPanel)
};
} // namespace Rorizoroz
