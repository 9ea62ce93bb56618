#pragma once

#include "DeltaLookAndFeel.h"
#include "UI/Foundation/FrameTimer.h"
#include "UI/Foundation/NoteDnaDiscreteBinding.h"
#include "UI/Foundation/PanelBase.h"
#include "UI/Modulation/ModulatableKnob.h"

#include <atomic>
#include <functional>
#include <memory>

class CopperWrenAudioProcessor;

/*  The synth page's Delta modulator oscillator: the ratio knob in the middle, the amount and
    feedback knobs and a round wave stepper around it, on a Delta chassis whose glow follows how
    hard the oscillator is driven. The stepper cycles the six waves as one host gesture, writes
    the selected note's lock while Note DNA WRITE is armed and offers MIDI learn on a right
    click; it follows automation, presets and undo on the 33 ms tick. The palette follows the
    editor's skin. The tick does nothing while the panel is not on screen and repaints only when
    the glow's inks, the wave or the skin changed (for the glow alone, only the well). Message
    thread.
*/
class DeltaCoreComponent final : public juce::Component
    , public juce::SettableTooltipClient
    , private FrameTimer
{
public:
    /** The wave button: draws the wave's glyph on the Delta look. */
    class WaveStepper final : public juce::Button
    {
    public:
        WaveStepper (DeltaLookAndFeel& look, CopperWrenAudioProcessor& processor, juce::AudioProcessorValueTreeState& state);

        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
        void mouseDown (const juce::MouseEvent&) override;

        int wave = 0;

        /** Shows a menu (menu, result); empty: showMenuAsync. Tests set it. */
        std::function<void (juce::PopupMenu, std::function<void (int)>)> launchMenu;

    private:
        DeltaLookAndFeel& look;
        CopperWrenAudioProcessor& processor;
        NoteDnaDiscreteBinding noteDnaBinding;
    };

    DeltaCoreComponent (ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state, PanelBase::SliderAttachments& attachments);
    ~DeltaCoreComponent() override;

    /** Installs the palette of the editor's active skin when the skin changed (then true). */
    bool refreshSkin();

    /** One 33 ms tick (public so that tests and benchmarks drive it). */
    void tick();

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    /** The editor announces a new skin through a look-and-feel change: the chassis follows at
        once rather than on its next tick (once its children exist).
    */
    void lookAndFeelChanged() override
    {
        if (waveStepper != nullptr)
            refreshSkin();
    }

    /** Whether the panel is on screen; empty: isShowing. */
    std::function<bool()> isOnScreen;

    /** The clock of the ticks in ms; empty: the millisecond counter. The chassis breathes with
        the time of the last tick, so two paints between ticks are the same picture.
    */
    std::function<juce::uint32()> nowMs;

    DeltaLookAndFeel lookAndFeel;
    std::unique_ptr<ModulatableKnob> ratioKnob, amountKnob, feedbackKnob;
    std::unique_ptr<WaveStepper> waveStepper;

    float getGlow() const noexcept { return glow; }
    float getGlowTarget() const noexcept { return glowTarget; }
    const juce::String& getSkinId() const noexcept { return skinId; }

private:
    void timerCallback() override { tick(); }
    void cycleWave();
    /** The chassis: a centred square of 0.8 of the smaller side. */
    juce::Rectangle<float> chassisArea() const noexcept;

    ModulatableKnobContext& editor;
    juce::AudioProcessorValueTreeState& state;
    std::atomic<float>* rawWaveValue = nullptr;
    juce::AudioParameterChoice* waveParameter = nullptr;
    int lastWave = -1;
    juce::uint32 frameMs = 0;
    juce::String skinId;
    float glowTarget = 0.0f, glow = 0.0f, paintedGlow = 0.0f;
    DeltaLookAndFeel::GlowInks paintedInks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeltaCoreComponent)
};
