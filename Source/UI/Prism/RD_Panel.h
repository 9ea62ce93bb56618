#pragma once

#include "OscillatorFeatureTracker.h"
#include "PrismOrreryHybrid.h"
#include "RDOrvaneLookAndFeel.h"
#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/DelayedCalls.h"
#include "UI/Foundation/FrameTimer.h"
#include "UI/Foundation/OrvaneNoteDnaPlainSlider.h"
#include "UI/Oscillator/WavetableAtlasBinding.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include "UI/Foundation/ScreenVisibility.h"

class CopperWrenAudioProcessor;

/*  The mutate page: both oscillators side by side, each in a lane "OSC n  //  MUTATE" with an
    ORRERY / ATLAS view switch (Alt+ATLAS for the isometric camera), a large visualiser fed every
    33 ms, and the mutation controls: the algorithm, MUTATE (a new variation), DNA (hands the
    oscillator to DNA flux, which makes MUTATE and AUTO dormant), AUTO (re-applies the mutation
    160 ms after the last change of its inputs, 20 ms after being switched on, with a 360 ms
    flash), AMOUNT, WAVE, SEMI, FINE and up to three secondary knobs named by the algorithm.

    AUTO and DNA live in the processor's state (a state-tree property and a parameter), so the
    page stays in step with the Prism cores, presets and automation. The tick runs while the
    page is hidden but then only keeps the skin and buttons in step; the scope copies and the
    views' feeds run only while it shows. Message thread only, except parameterChanged and
    valueTreePropertyChanged, which hand their work to it.
*/
class RD_Panel : public juce::Component
    , public FrameTimer
    , public juce::ValueTree::Listener
    , public juce::AudioProcessorValueTreeState::Listener
    , public juce::AsyncUpdater
{
public:
    explicit RD_Panel (CopperWrenAudioProcessor& processor);
    ~RD_Panel() override;

    struct MutateLane
    {
        int oscillator = 1;
        juce::TextButton orreryButton { "ORRERY" }, atlasButton { "ATLAS" }, mutateButton { "MUTATE" }, dnaButton { "DNA" },
            autoButton { "CLEAR" };
        juce::ComboBox algorithmBox;
        juce::Slider amountSlider, waveSlider;
        OrvaneNoteDnaPlainSlider semiSlider;
        juce::Slider fineSlider, secondarySlider1, secondarySlider2, secondarySlider3;
        juce::Label algoLabel, amountLabel, waveLabel, semiLabel, fineLabel, titleLabel, secondaryLabel1, secondaryLabel2,
            secondaryLabel3;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> algorithmAttachment;
        std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 7> sliderAttachments;
        juce::String lastTriggerKey;
        int autoGeneration = 0;
        double lastAutoApplyMs = -1.0;

        std::array<juce::Slider*, 3> secondarySliders() { return { &secondarySlider1, &secondarySlider2, &secondarySlider3 }; }
        std::array<juce::Label*, 3> secondaryLabels() { return { &secondaryLabel1, &secondaryLabel2, &secondaryLabel3 }; }
        std::array<juce::Component*, 22> controls();
    };

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    /** The editor announces a new skin through a look-and-feel change: the page and its views
        follow at once rather than on the next tick.
    */
    void lookAndFeelChanged() override;
    void timerCallback() override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    /** The Mutate parameters (those a host can automate) that neither this page nor the Prism
        cores show: the performance page lists them.
    */
    static juce::StringArray unboundParameterIds (const juce::AudioProcessorValueTreeState& state);

    /** The Mutate parameters this page's controls show. */
    static juce::StringArray boundParameterIds();

    /** The lane rectangles of a page size (lane 1, lane 2). */
    static std::array<juce::Rectangle<int>, 2> laneBounds (juce::Rectangle<int> page);

    //==============================================================================
    // What the tests and the editor read and drive.
    MutateLane& getLane (int oscillator) noexcept { return oscillator == 2 ? lane2 : lane1; }
    PrismOrreryHybrid& getOrrery (int oscillator) noexcept { return oscillator == 2 ? *orrery2 : *orrery1; }
    WavetableAtlasBinding& getAtlas (int oscillator) noexcept { return oscillator == 2 ? *atlas2 : *atlas1; }
    int getView (int oscillator) const noexcept { return oscillator == 2 ? view2 : view1; }
    bool isIsometric (int oscillator) const noexcept { return oscillator == 2 ? iso2 : iso1; }
    RDOrvaneLookAndFeel& getLookAndFeelOfPage() noexcept { return rdLookAndFeel; }

    void onOrreryClicked (int oscillator);
    void onAtlasClicked (int oscillator, bool altHeld);

    juce::String buildMutateTriggerKey (int oscillator) const;
    bool isDnaFluxEnabled (int oscillator) const;

    /** The high-resolution millisecond clock of the AUTO flash; tests hold it. */
    std::function<double()> clockMs = [] { return juce::Time::getMillisecondCounterHiRes(); };

    /** How AUTO requests are deferred: a one-shot call after a delay in ms; tests hold it. */
    std::function<void (int, std::function<void()>)> postDelayed = [this] (int delayMs, std::function<void()> call) {
        delayedCalls.callAfterDelay (delayMs, std::move (call));
    };

    /** Copies an oscillator's scope cycle under the processor's lock; tests count the takes. */
    std::function<void (int, juce::AudioBuffer<float>&)> copyScope;

    /** Whether the page is on screen; its isShowing unless replaced (tests). */
    std::function<bool()> isPageShowing = [this] { return isShownOnScreen (*this); };

private:
    CopperWrenAudioProcessor& processor;
    RDOrvaneLookAndFeel rdLookAndFeel; // before every control that draws with it

    std::unique_ptr<PrismOrreryHybrid> orrery1, orrery2;
    std::unique_ptr<OscillatorFeatureTracker> tracker1, tracker2;
    std::unique_ptr<WavetableAtlasBinding> atlas1, atlas2;
    int view1 = 1, view2 = 1;
    bool iso1 = false, iso2 = false;
    bool schemeDigestValid = false;
    uint64_t schemeDigest = 0;
    MutateLane lane1, lane2;
    juce::AudioBuffer<float> scope1 { 1, 256 }, scope2 { 1, 256 };
    std::atomic<bool> dnaFluxChangedElsewhere { false };
    CachedLayerImage backdrop { juce::Image::RGB }; // the page paints every pixel opaquely

    juce::AudioProcessorValueTreeState& parameterState() const;
    void buildLane (MutateLane& lane, int oscillator, const juce::String& title);
    void layoutLane (MutateLane& lane, juce::Rectangle<int> r);
    static void layoutKnobColumn (std::initializer_list<std::pair<juce::Label*, juce::Slider*>> pairs, juce::Rectangle<int> labelRow,
                                  juce::Rectangle<int> knobRow, int columnWidth);
    void paintBackdrop (juce::Graphics& g, const RdPagePalette& P) const;
    void paintLaneCard (juce::Graphics& g, const RdPagePalette& P, juce::Rectangle<float> card) const;
    void applyPalette();
    void syncLookAndFeelScheme();
    void refreshViewButtons();
    void syncSkinScheme();
    void feedLane (int oscillator);

    void fillAlgorithmCombo (juce::ComboBox& box, const juce::String& parameterId);
    void updateSecondaryLabels (MutateLane& lane);
    void onAlgorithmChanged (MutateLane& lane);
    void setDnaFluxEnabled (int oscillator, bool on);
    void refreshDnaButton (MutateLane& lane);
    void refreshAutoButton (MutateLane& lane);
    void onMutateClicked (int oscillator);
    void onDnaClicked (int oscillator);
    void onAutoClicked (int oscillator);
    void scheduleAutoMutate (int oscillator, int delayMs);
    void runAutoMutate (int oscillator);
    void onAutoMutatePropertyChanged (const juce::Identifier& property);
    bool isForgeMode (int oscillator) const;

    DelayedCalls delayedCalls; // what postDelayed posts; cancelled with the component

    JUCE_DECLARE_WEAK_REFERENCEABLE (RD_Panel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RD_Panel)
};
