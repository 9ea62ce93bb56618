#pragma once

#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/DelayedCalls.h"
#include "UI/Foundation/FrameTimer.h"
#include "UI/Foundation/OrvaneDropdown.h"
#include "UI/Foundation/OrvaneNoteDnaDiscreteComboBox.h"
#include "UI/Foundation/OrvanePlainSliderReadoutAdapter.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "PrismCoreLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CopperWrenAudioProcessor;
class MandalaVisualizer;
class ModulatableKnob;
class ModulatableKnobContext;

/*  An oscillator's Prism core: the card on the synth page that edits how the oscillator's
    wavetable is transformed, on two pages sharing one hexagonal face. WARP (page 0): the warp
    algorithm and the modulatable warp amount. MUTATE (page 1): the mutation algorithm, its
    amount and, for the spectral algorithms, three SMF knobs; with DNA flux on, the same
    drop-down and SMF knobs and a modulatable DNA flux amount follow the DNA flux parameters.

    The two tabs switch the page at once while the hexagon turns over in about 0.22 s; the
    hidden Flip button turns it first and switches at the middle of the turn. The corner
    buttons: Audition (a mandala preview of the transformed cycle), Quality (the wavetable
    interpolation), Reforge (a new mutation; Reroll DNA in DNA flux mode) and DNA (DNA flux on or
    off). A reforge that succeeded shows pulse rings for a second.

    The attachments follow the page and the DNA flux state; every knob and slider is drawn by
    the editor's look-and-feel. A 16 ms timer drives the turn, the pulse and the syncing with
    the processor, and repaints only while something moves. Message thread only, except
    valueTreePropertyChanged, which posts work from other threads through a safe pointer.
*/
class PrismCoreComponent : public juce::Component
    , public FrameTimer
    , public juce::Button::Listener
    , public juce::ComboBox::Listener
    , public juce::ValueTree::Listener
{
public:
    /** The core's tick: it follows the processor and turns its face at 30 frames a second. */
    static constexpr int tickIntervalMs = 33;

    PrismCoreComponent (CopperWrenAudioProcessor& processor, ModulatableKnobContext& editor, int osc);
    ~PrismCoreComponent() override;

    void bindWarpParameters (const juce::String& amountId, const juce::String& modeId);
    void bindMutateParameters (const juce::String& amountId, const juce::String& modeId, const juce::String& densityId,
                               const juce::String& decayId, const juce::String& gainId);

    /** The editor's skin change. */
    void applySkin (const SkinPalette& palette, const SkinDescriptor& skin);

    //==============================================================================
    /** The AUTO switch: a small hexagonal badge that flashes for 360 ms after each automatic
        re-apply of the mutation.
    */
    class AutoMutateOverlayButton : public juce::Button
    {
    public:
        AutoMutateOverlayButton();

        /** When the last automatic re-apply happened (clockMs); -1: never. */
        double lastAutoApplyMs = -1.0;

        /** True for 360 ms after lastAutoApplyMs. */
        bool isFlashing() const;

        /** 1 just after a re-apply, falling linearly to 0 over 360 ms. */
        float flashAmount() const;

        /** The high-resolution millisecond clock; tests hold it. */
        std::function<double()> clockMs = [] { return juce::Time::getMillisecondCounterHiRes(); };

        static constexpr double flashMs = 360.0;

        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    /** The look of the two algorithm drop-downs: the editor's, with centred "Rajdhani" text. */
    class PrismDropdownLookAndFeel : public CustomLookAndFeel
    {
    public:
        PrismDropdownLookAndFeel();

        juce::Font getComboBoxFont (juce::ComboBox&) override;
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    };

    /** The honeycomb under the card: a dark rounded field with rows of point-up hexagons
        (circumradius 7, rows 10.5 apart, odd rows shifted by half a hexagon).
    */
    static void drawHexGridBackdrop (juce::Graphics& g, juce::Rectangle<float> area);

    /** The centres of the backdrop's hexagons, row by row from 14 px above the area. */
    static std::vector<juce::Point<float>> hexGridCentres (juce::Rectangle<float> area);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeRedirected (juce::ValueTree&) override;

    /** -1 outside the tab strip (y 24 or more, x outside the component), else the tab half. */
    int tabIndexAt (int x, int y) const;
    void setPage (int newPage);

    /** The Reforge / Reroll DNA action. */
    void triggerMutation();

    /** Where the page's help hotspot goes; empty on a small component. */
    juce::Rectangle<int> getHelpAnchorBounds() const;

    //==============================================================================
    // State the tests and the owner read.
    int getPage() const noexcept { return page; }
    bool isDnaFluxActive() const noexcept { return dnaFluxActive; }
    float getFlipPosition() const noexcept { return flipPosition; }
    bool isFlipAnimating() const noexcept { return flipAnimating; }
    bool isPulseActive() const noexcept { return pulseActive; }
    bool isAuditionEnabled() const noexcept { return auditionEnabled; }
    int getSelectedWarpId() const noexcept { return selectedWarpId; }
    int getSelectedMutateId() const noexcept { return selectedMutateId; }
    const juce::Path& getOuterHexagon() const noexcept { return outerHexagon; }
    const juce::Path& getInnerHexagon() const noexcept { return innerHexagon; }
    const std::vector<juce::Path>& getSpokes() const noexcept { return spokes; }
    int getNumShadowRenders() const noexcept { return shadowRenders; }

    /** The key of the oscillator's current mutation inputs; empty while auto-mutation is not
        allowed (warp page, DNA flux, AUTO off, set-up).
    */
    juce::String buildMutateTriggerKey() const;

    /** How the component defers work (saves, previews, auto re-applies): a one-shot call after
        a delay in ms. Tests hold it to step time themselves.
    */
    std::function<void (int, std::function<void()>)> postDelayed = [this] (int delayMs, std::function<void()> call) {
        delayedCalls.callAfterDelay (delayMs, std::move (call));
    };

    const juce::AudioBuffer<float>& getPreviewBuffer() const noexcept { return previewBuffer; }
    PrismCoreLookAndFeel& getCoreLookAndFeel() noexcept { return coreLookAndFeel; }

    /** How Reforge asks the processor for a new variation of the oscillator's Forge (true) or
        wavetable (false) table; true when one was made. Tests hold it to see a refusal.
    */
    std::function<bool (bool forge)> requestVariation;

    /** The seconds clock of the pulse (the high-resolution counter); tests hold it. */
    std::function<double()> clockSeconds = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };

    /** The SMF value prefixes of a mutation algorithm item (1..8); empty for 1..3. */
    static std::array<juce::String, 3> smfPrefixesFor (int itemId);

    struct SmfControl
    {
        std::unique_ptr<juce::Slider> slider;
        std::unique_ptr<juce::Label> label;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

        ~SmfControl()
        {
            attachment.reset();
            label.reset();
            slider.reset();
        }
    };

    //==============================================================================
    // The children, in declaration order (construction follows it).
private:
    CopperWrenAudioProcessor& processor;
    ModulatableKnobContext& editor;
    const int osc;
    int page = 0;
    int hoveredTab = -1;
    SkinPalette skinPalette;
    SkinColourScheme skinScheme;
    PrismCoreLookAndFeel coreLookAndFeel;
    PrismDropdownLookAndFeel dropdownLookAndFeel;

public:
    std::unique_ptr<MandalaVisualizer> mandala;
    std::unique_ptr<ModulatableKnob> warpAmountKnob;
    std::unique_ptr<ModulatableKnob> dnaFluxAmountKnob;
    juce::Slider mutationAmountSlider;
    std::unique_ptr<OrvanePlainSliderReadoutAdapter> mutationAmountReadout;
    std::array<std::unique_ptr<OrvanePlainSliderReadoutAdapter>, 3> smfReadouts;
    OrvaneNoteDnaDiscreteDropdown warpDropdown;
    OrvaneDropdown mutateDropdown;
    juce::ToggleButton flipButton;
    juce::ToggleButton auditionButton;
    juce::ToggleButton qualityButton;
    juce::ToggleButton rerollButton;
    juce::ToggleButton dnaFluxButton;
    AutoMutateOverlayButton autoButton;
    std::array<SmfControl, 3> smfControls;

private:
    juce::ComponentAnimator animator;
    float flipPosition = 0.0f, flipTarget = 0.0f;
    bool flipAnimating = false, flipCommitted = false;
    bool pulseActive = false;
    double pulseStartSeconds = 0.0, pulseDurationSeconds = 1.0;
    juce::Path outerHexagon, innerHexagon;
    std::vector<juce::Path> spokes;
    juce::AudioBuffer<float> previewBuffer;
    juce::AudioBuffer<float> previewSource { 1, 256 }, previewFrame { 1, 256 };
    bool auditionEnabled = false;
    juce::Random previewRandomState;
    juce::uint32 previewSeed = 0;

    juce::String warpAmountParamId, warpModeParamId, mutateAmountParamId, mutateModeParamId;
    juce::String mutateDensityParamId, mutateDecayParamId, mutateGainParamId;
    juce::String dnaFluxEnableParamId, dnaFluxModeParamId, dnaFluxAmountParamId, dnaFluxSourceForgeParamId;
    juce::String dnaFluxDensityParamId, dnaFluxDecayParamId, dnaFluxGainParamId;

    bool dnaFluxActive = false;
    std::atomic<bool> uiStateSavePending { false };
    juce::String lastAutoMutateKey;
    std::atomic<int> autoMutateSequence { 0 };
    int selectedWarpId = 1;
    int selectedMutateId = 1;
    bool suppressUpdates = true;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> amountAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> warpModeAttachment, mutateModeAttachment,
        dnaFluxModeAttachment;

    // The hexagon's two drop shadows, kept at the context's pixel scale and drawn under the flip
    // transform; painted again on a resize or a new scale.
    juce::Image outerShadow, innerShadow;
    int shadowWidth = 0, shadowHeight = 0;
    float shadowScale = 0.0f;
    int shadowRenders = 0;
    CachedLayerImage backdropLayer;

    //==============================================================================
    juce::AudioProcessorValueTreeState& parameterState() const;
    juce::ValueTree stateTree() const;
    juce::Identifier autoMutateProperty() const;
    juce::Identifier uiStateProperty() const;

    void bindDnaFluxParameters();
    void syncAutoMutateFromState();
    void setUpKnobLike (juce::Slider& slider);
    void onWarpAmountChanged();
    void onGenerationControlChanged();
    void onAuditionClicked();
    void onQualityClicked();
    void onDnaFluxClicked();
    void onAutoClicked();
    void startPulse();
    void postPreviewRefresh (int delayMs);
    bool isAutoMutateAllowed() const;

    /** Holds suppressUpdates on for a scope and restores it however the scope ends. */
    struct ScopedSuppression
    {
        explicit ScopedSuppression (PrismCoreComponent& c) : core (c), saved (c.suppressUpdates) { core.suppressUpdates = true; }
        ~ScopedSuppression() { core.suppressUpdates = saved; }
        PrismCoreComponent& core;
        const bool saved;
    };

    void layoutControls();
    void layoutCornerButtons();
    void layoutAutoButton();
    void rebuildAttachments();
    void dropAttachments();
    void updateRerollButton();
    void updateMandalaColours();
    void syncDnaFluxModeDropdown();
    bool readDnaFluxEnable() const;
    bool syncDnaFluxState();
    bool syncQualityButton();
    void drawPulseRings (juce::Graphics& g, juce::Point<float> centre, float size, float t) const;
    void paintTabs (juce::Graphics& g, juce::Rectangle<float> header);
    void paintHexagon (juce::Graphics& g, juce::Rectangle<float> body);
    void renderShadows (float scale);
    bool isDnaView() const noexcept { return page == 1 && dnaFluxActive; }
    bool isLight() const noexcept { return skinScheme.isLightScheme(); }
    juce::Colour baseColour() const noexcept;
    juce::Colour schemeColour (int field) const noexcept;

public:
    // Auto-mutation, the wave preview and the page and audition state.
    void refreshAutoButton();
    void scheduleAutoMutate (int delayMs);
    void runAutoMutate();
    void refreshWavePreview();
    void applyUiState (const juce::String& json);
    void scheduleUiStateSave();
    void saveUiState();

private:
    DelayedCalls delayedCalls; // what postDelayed posts; cancelled with the component

    JUCE_DECLARE_WEAK_REFERENCEABLE (PrismCoreComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrismCoreComponent)
};
