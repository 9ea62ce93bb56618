#pragma once

#include "FX/OrvaneEQ/OrvaneEQ.h"
#include "FXModuleComponent.h"
#include "OrvaneEQGraph.h"
#include "OrvaneEQLookAndFeel.h"
#include "RorizorozFXModuleBase.h"
#include "UI/Foundation/FrameTimer.h"

#include <array>
#include <functional>
#include <memory>

class CopperWrenAudioProcessor;
class ModulatableKnob;

namespace Rorizoroz
{
/** Where the expanded ORVANE EQ card puts things, for a card width (clamped to 839..1040). */
struct OrvaneEQPanelLayout
{
    int width = 839;
    juce::Rectangle<int> card, underCard, bandStrip, graphBounds, controlsArea, legendStrip;
    juce::Rectangle<float> emblem, wordmark, subtitle;
    juce::Rectangle<int> bypassBounds, focusBounds, removeBounds;
    std::array<juce::Rectangle<int>, 6> tabs;
    juce::Rectangle<int> modeSegments, analyzerStatus, bandPlate, typeBounds, enableBounds, slopeBounds, dynamicsBounds;
    float separatorX1 = 318.5f, separatorX2 = 0.0f;
    float sectionTitleY = 333.0f, readoutLabelY = 352.0f, readoutBoxY = 427.0f, readoutBoxHeight = 16.0f;
    int knobSize = 64;
    std::array<float, 3> columnX {};
    float dividerTop = 328.0f, dividerBottom = 448.0f;
    std::array<float, 4> sectionX {}, sectionEnd {};
    float labelX = 18.0f, labelWidth = 42.0f;
    /** Frequency, gain, Q, threshold, amount and output. */
    std::array<juce::Point<int>, 6> knobCentres;
    std::array<float, 6> columnWidths {};
    std::array<float, 3> knobDividerX {};
    float legendCentreY = 475.0f, legendStartX = 18.0f, legendAvailable = 0.0f;
    float d = 0.0f, e = 0.0f, f = 0.0f, g = 0.0f;
};

/*  The ORVANE EQ's card on the FX rack. Compact (on the rack, 220 by 320) it shows the band
    tabs B1..B6, the graph and the selected band's type, switch, frequency, gain and Q with the
    analyzer switch; expanded (the rack's focus view, 839..1040 by 520) it adds the band's slope
    and dynamics, the stereo mode, the output and the legend. Every control binds the lane's own
    parameter (rorizoroz_<lane>_oeq_...); controls that do not apply to the band's type are
    disabled and keep their values.

    Every 33 ms the card follows the module's instance id, tells the analyzer whether the card
    is on screen, switched on and bypassed, and hands the graph the response the module runs
    (its published band snapshot), the response the parameters ask for and the spectra. The
    graph rebuilds its curves only when one of those changed. Message thread only; the audio
    thread is reached only through the analyzer's lock-free buffers.
*/
class RorizorozOrvaneEQPanel final : public RorizorozFXModuleBase
    , private FrameTimer
{
public:
    /** The analyzer calls the card makes, by instance id (the processor's, or a test's). */
    struct AnalyzerLink
    {
        virtual ~AnalyzerLink() = default;
        virtual bool findSlot (const juce::String& id, int& slot, uint64_t& serial, uint64_t& generation) = 0;
        virtual void setVisible (const juce::String& id, int demand) = 0;
        virtual void setEnabled (const juce::String& id, bool on) = 0;
        virtual void setModuleBypassed (const juce::String& id, bool bypassed) = 0;
        virtual bool readBandSnapshot (const juce::String& id, ORVANE::DSP::OrvaneEQAnalyzerSnapshot& out) = 0;
        virtual bool readFrame (const juce::String& id, ORVANE::DSP::OrvaneEQSpectrumFrame& out) = 0;
        virtual double getSampleRate() = 0;
    };

    /** The lists may be null: the card then keeps its attachments itself. */
    RorizorozOrvaneEQPanel (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor* processor,
                            juce::AudioProcessorValueTreeState& state, int moduleSlot,
                            FXModuleComponent::SliderAttachments* sliderAttachments = nullptr,
                            FXModuleComponent::ComboAttachments* comboAttachments = nullptr,
                            FXModuleComponent::ButtonAttachments* buttonAttachments = nullptr);
    ~RorizorozOrvaneEQPanel() override;

    struct BandControls
    {
        juce::ComboBox typeBox;
        std::unique_ptr<ModulatableKnob> freqKnob, qKnob, gainKnob;
        juce::TextButton enableButton { "ON" };
        juce::ComboBox slopeBox;
        juce::TextButton dynamicsButton { "DYN" };
        std::unique_ptr<ModulatableKnob> thresholdKnob, amountKnob;
    };

    struct BandUiState
    {
        int type = 4;
        bool enabled = true, gainApplies = true, slopeApplies = false, dynamicsApply = true, dynamicsActive = false;
    };

    /** A change of the selected band or of the analyzer switch (the rack keeps both in its
        card tree).
    */
    std::function<void()> onCardStateChanged;

    /** Makes the band (clamped to 0..5) current. */
    void selectBand (int band);
    int getSelectedBand() const noexcept { return selectedBand; }

    void setAnalyzerEnabled (bool on);
    bool isAnalyzerEnabled() const noexcept { return analyzerEnabled; }

    void setExpanded (bool shouldBeExpanded) override;
    void applySkin (const SkinDescriptor& skin) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    /** The card's own picture (under its controls), painted directly; paint keeps it as a layer
        that is painted afresh only when something it shows changed.
    */
    void paintCard (juce::Graphics& g);
    int getNumCardRenders() const noexcept { return cardLayer.getNumRenders(); }

    BandUiState getBandState (int band) const;
    int readStereoMode() const;
    const juce::String& getInstanceId() const noexcept { return instanceId; }

    /** One tick of the feed (the 33 ms timer runs it). */
    void tick();


    /** Replaces the processor's analyzer calls (a test records or fakes them). */
    void setAnalyzerLink (std::unique_ptr<AnalyzerLink> link);

    /** The settings the lane's parameters hold now. */
    ORVANE::DSP::OrvaneEQ::BandSettings makeBandSettingsFromParameters() const;

    static OrvaneEQPanelLayout computeExpandedLayout (int width);

    static juce::String formatFrequency (double hz);
    static juce::String formatDecibels (double db);
    static juce::String formatAmount (float amount);

    OrvaneEQGraph& getGraph() noexcept { return graph; }
    BandControls& getBandControls (int band) noexcept { return bands[(size_t) juce::jlimit (0, 5, band)]; }
    juce::TextButton& getBandTab (int band) noexcept { return bandTabs[(size_t) juce::jlimit (0, 5, band)]; }
    juce::TextButton& getPreviousBandButton() noexcept { return previousBandButton; }
    juce::TextButton& getNextBandButton() noexcept { return nextBandButton; }
    juce::TextButton& getStereoModeButton (int mode) noexcept { return stereoModeButtons[(size_t) juce::jlimit (0, 2, mode)]; }
    juce::TextButton& getAnalyzerStatusButton() noexcept { return analyzerStatusButton; }
    juce::TextButton& getAnalyzerOnButton() noexcept { return analyzerOnButton; }
    juce::TextButton& getAnalyzerOffButton() noexcept { return analyzerOffButton; }
    ModulatableKnob& getOutputKnob() noexcept { return *outputKnob; }
    /** How many times a tick asked the whole card to repaint. */
    int getPanelRepaintRequests() const noexcept { return panelRepaints; }

protected:
    void layoutContent() override;

private:
    void timerCallback() override { tick(); }

    /** The raw parameter values of one band, looked up once. */
    struct BandValues
    {
        std::atomic<float>*type = nullptr, *freq = nullptr, *q = nullptr, *gain = nullptr, *on = nullptr, *slope = nullptr,
        *dynOn = nullptr, *threshold = nullptr, *amount = nullptr;
    };

    juce::String makeBandParamId (int band, const juce::String& key) const;
    std::unique_ptr<ModulatableKnob> makeBandKnob (int band, int index, const juce::String& key, const juce::String& label);
    void buildBandControls (int band);
    void applyCompactFlags();
    void updateBandVisibility();
    void layoutHeaderButtons();
    void layoutCompact();
    void layoutExpanded();
    bool readBandSwitch (int band, std::atomic<float>* BandValues::*key) const;
    int readBandType (int band) const;
    void refreshBandControlStates();
    juce::String readInstanceIdFromState() const;
    void refreshInstanceId();
    void setBandTargets();
    void stereoModeChanged (float value);
    void updateGraphModeAndBypass (int mode);

    void paintCompact (juce::Graphics& g, const OrvaneEQPalette& palette);
    void paintExpanded (juce::Graphics& g, const OrvaneEQPalette& palette);
    void paintBandPlate (juce::Graphics& g, const OrvaneEQPalette& palette, juce::Rectangle<float> bounds, float inset,
                         float textHeight) const;
    float layoutLegendItems (juce::Graphics* g, const OrvaneEQPalette& palette, float gap);

    CopperWrenAudioProcessor* processor;
    juce::AudioProcessorValueTreeState& parameters;
    OrvaneEQVisuals::LookAndFeel lookAndFeel;
    OrvaneEQGraph graph;
    std::array<juce::TextButton, 6> bandTabs;
    juce::TextButton previousBandButton { "<" }, nextBandButton { ">" };
    std::array<BandControls, 6> bands;
    std::array<juce::TextButton, 3> stereoModeButtons;
    std::unique_ptr<juce::ParameterAttachment> modeAttachment;
    std::unique_ptr<ModulatableKnob> outputKnob;
    juce::TextButton analyzerStatusButton, analyzerOnButton, analyzerOffButton;
    int selectedBand = 0;
    int stateSignature = -1;
    bool analyzerEnabled = false;
    juce::String instanceId;

    std::array<BandValues, 6> values;
    std::atomic<float>*modeValue = nullptr, *outputValue = nullptr;
    std::unique_ptr<AnalyzerLink> analyzerLink;

    // What the graph was last given, so that a tick with nothing new rebuilds nothing.
    struct FedState
    {
        bool valid = false, hasLive = false, hasFrame = false;
        uint64_t liveSequence = 0, frameSequence = 0;
        ORVANE::DSP::OrvaneEQ::BandSettings settings;
        double targetRate = 0.0;
    } fed;
    ORVANE::DSP::OrvaneEQAnalyzerSnapshot scratchSnapshot;
    ORVANE::DSP::OrvaneEQSpectrumFrame scratchFrame;
    int panelRepaints = 0;
    CachedLayerImage cardLayer;
    juce::Rectangle<float> postSwatch; // where the legend's POST swatch goes, set when the card is painted

    // Used only when the owner passes no lists; declared last, so they go first.
    FXModuleComponent::SliderAttachments ownSliderAttachments;
    FXModuleComponent::ComboAttachments ownComboAttachments;
    FXModuleComponent::ButtonAttachments ownButtonAttachments;
    FXModuleComponent::SliderAttachments& sliderAttachments;
    FXModuleComponent::ComboAttachments& comboAttachments;
    FXModuleComponent::ButtonAttachments& buttonAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozOrvaneEQPanel)
};
} // namespace Rorizoroz
