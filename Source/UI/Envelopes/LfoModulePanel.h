#pragma once

#include "LFOVisualizer.h"
#include "UI/Foundation/FrameTimer.h"
#include "UI/Foundation/PanelBase.h"
#include "UI/Modulation/ModulatableKnob.h"
#include "UI/Modulation/ShowingWatcher.h"
#include "UI/Modulation/SourceDock.h"

#include <atomic>
#include <functional>
#include <memory>

/** The parameter ids of one LFO. */
struct LfoParameterIds
{
    juce::String shape, rate, sync, rateSync, bipolar, envelope;

    /** The ids of LFO n, 1..8 ("LFO1_SHAPE" ...). */
    static LfoParameterIds forLfo (int number);
};

/*  The editor of one LFO: its live picture, title, shape, a modulatable rate knob (or, with SYNC
    on, the tempo division in its place), bipolar and envelope switches and an orb to drag onto a
    destination. The full form sits four to a page on the Global page, the compact form two to a
    tab on the synth page. Every control follows its parameter through its attachment, so presets,
    undo and automation need nothing here. The 60 Hz timer that feeds the picture runs only while
    the panel is on screen; the card's shadow is kept per size. Message thread only.
*/
class LfoModulePanel final : public PanelBase
    , public juce::SettableTooltipClient
    , private juce::Button::Listener
    , private FrameTimer
{
public:
    LfoModulePanel (ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                    ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons, const juce::String& title, const LfoParameterIds& ids,
                    int lfoIndex, bool compact);
    ~LfoModulePanel() override;

    void applySkin (const SkinDescriptor& skin);
    void applySkinColourScheme (const SkinColourScheme& scheme);

    /** One run of the 60 Hz timer (public so that tests drive it). */
    void tick() { timerCallback(); }

    /** How the panel tells it is on screen; replaced by tests, which have no screen. */
    std::function<bool()> isOnScreen;

    /** Starts or stops the timer as the panel comes on screen or leaves it. */
    void updateTimer();
    bool isTicking() const noexcept { return isTimerRunning(); }

    bool isCompact() const noexcept { return compact; }
    int getLfoIndex() const noexcept { return lfoIndex; }
    int getShadowRenders() const noexcept { return shadow.getNumRenders(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override { updateTimer(); }

    //==============================================================================
    /** A label drawn in its own text colour: the title reads over the picture's dark card, where
        the skin's label colour (dark on the light skin) would vanish.
    */
    class TitleLabel final : public juce::Label
    {
    public:
        void paint (juce::Graphics& g) override;
    };

    std::unique_ptr<LFOVisualizer> visualizer;
    TitleLabel titleLabel;
    juce::ComboBox shapeBox;
    std::unique_ptr<ModulatableKnob> rateKnob;
    juce::Label rateLabel;
    juce::ToggleButton syncButton { "SYNC" };
    juce::ComboBox rateSyncBox;
    juce::ToggleButton bipolarButton { "Bipolar" }, envelopeButton { "Env" };
    std::unique_ptr<ModSourceComponent> sourceOrb;

private:
    void applyTooltips (const juce::String& title);
    void updateSyncVisibility();
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    void addAttachedButton (juce::ToggleButton& button, const juce::String& parameterId);

    const int lfoIndex;
    const bool compact;
    const juce::String shapeParamId;
    const std::atomic<float>* shapeValue = nullptr; // looked up once
    int lastShapeIndex = -1;
    float paintedPhase = -1.0f, paintedValue = 0.0f;
    SkinColourScheme colours;
    CachedLayerImage shadow;
    ShowingWatcher watcher { *this, [this] { updateTimer(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoModulePanel)
};
