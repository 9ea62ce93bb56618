#pragma once

#include "DeltaCoreComponent.h"
#include "DeltaRoutingComponent.h"
#include "OscillatorPanel.h"
#include "UI/Envelopes/AdvancedEnvelopePanel.h"
#include "UI/Envelopes/LfoHubPanel.h"
#include "UI/Filter/FilterPanel.h"
#include "UI/Foundation/OrvaneNoteDnaDiscreteButtons.h"
#include "UI/Prism/PrismCoreComponent.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

/*  The editor's synth page: the two oscillator panels with the Delta column between them (the
    Delta core, its FM routing strip, the sync mode and the Amount, Delta, Mix and Pan knobs),
    the two filter panels with the routing strip (captions toggle, LINK, routing, balance), the
    two compact dual envelope panels, the LFO hub, the two Prism cores and four help marks.
    It paints nothing itself: five group frames draw the sections.
    Message thread only.
*/
class SynthPanel final : public PanelBase
{
public:
    SynthPanel (ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons);
    ~SynthPanel() override;

    std::function<void (const juce::String&)> onAmpMsegShapeChanged, onFilterMsegShapeChanged, onMod1MsegShapeChanged,
        onMod2MsegShapeChanged;
    std::function<void()> onOpenAdvancedFilter;
    std::function<void()> onOpenEnvelopeTestPage;

    void setFeatureHelpVisible (bool visible);
    void setCaptionsVisible (bool visible);
    void applySkin (const SkinDescriptor& skin);

    /** Stops (true) or restarts (false) the oscillator panels' animation. */
    void setSuspended (bool suspended);

    void resized() override;

    //==============================================================================
    juce::GroupComponent oscillatorsFrame { {}, "Oscillators" }, mixerFrame { {}, "Mixer" }, filterFrame { {}, "Filter" }, lfoFrame,
        prismFrame;
    std::unique_ptr<OscillatorPanel> oscillator1, oscillator2;
    std::unique_ptr<DeltaCoreComponent> deltaCore;
    std::unique_ptr<DeltaRoutingComponent> deltaRouting;
    std::unique_ptr<HexagonalToggleLookAndFeel> hexLookAndFeel;
    juce::ToggleButton legacySyncToggle;
    juce::Label syncCaption;
    OrvaneNoteDnaDiscreteComboBox syncModeCombo;
    std::unique_ptr<juce::ParameterAttachment> syncModeAttachment;
    std::unique_ptr<ModulatableKnob> syncAmountKnob, deltaLevelKnob, mixKnob, panKnob;
    juce::Label syncAmountCaption, deltaLevelCaption, mixCaption, panCaption;
    std::unique_ptr<FilterPanel> filter1, filter2;
    OrvaneNoteDnaDiscreteComboBox routingCombo;
    std::unique_ptr<ModulatableKnob> balanceKnob;
    juce::Label balanceCaption;
    OrvaneNoteDnaDiscreteToggleButton linkToggle { "LINK" };
    juce::ToggleButton captionsToggle;
    std::unique_ptr<AdvancedEnvelopePanel> envelopes1, envelopes2;
    std::unique_ptr<LfoHubPanel> lfoHub;
    std::unique_ptr<PrismCoreComponent> prism1, prism2;
    std::array<std::unique_ptr<orvane::help::FeatureHelpHotspot>, 4> hotspots; // synth, prism core, filter core, envelopes

    bool areCaptionsVisible() const noexcept { return captionsVisible; }
    bool isFeatureHelpVisible() const noexcept { return featureHelpVisible; }

    /** The synth page's own parameters (those a host can automate) that no control of the page
        shows: the performance page lists them.
    */
    static juce::StringArray unboundParameterIds (const juce::AudioProcessorValueTreeState& state);

    /** The parameters the page's controls show, its stand-ins included. */
    static juce::StringArray boundParameterIds();

    /** The centre column's width for an "Oscillators" frame width. */
    static int centreWidthFor (int frameWidth) noexcept { return juce::jlimit (0, 140, juce::jmax (0, frameWidth - 4) - 450); }

private:
    std::unique_ptr<ModulatableKnob> addMixerKnob (int destination, const juce::String& parameterId, juce::Label& caption,
                                                   const juce::String& captionText, const juce::String& tooltip);
    void layoutCentreColumn (juce::Rectangle<int> frame, int x, int width);
    void layoutFilterRow (juce::Rectangle<int> frame);
    void placeHotspots();

public:
    /** Where the Prism core help mark sits: the second core's help anchor, in this page's
        coordinates (empty while the core is too small for one).
    */
    juce::Rectangle<int> prismHelpBounds() const
    {
        const auto anchor = prism2->getHelpAnchorBounds();
        return anchor.isEmpty() ? juce::Rectangle<int>() : anchor + prism2->getPosition();
    }

private:
    ModulatableKnobContext& editor;
    CopperWrenAudioProcessor& processor;
    bool captionsVisible = true, featureHelpVisible = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthPanel)
};
