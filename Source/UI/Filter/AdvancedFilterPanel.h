#pragma once

#include "AdvancedFilterGraph.h"
#include "FilterPagePainters.h"
#include "UI/Foundation/OrvaneNoteDnaPlainSlider.h"
#include "UI/Foundation/OrvanePlainSliderReadoutAdapter.h"
#include "UI/Modulation/ModulatableKnob.h"
#include "UI/Modulation/SourceOrbs.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace orvane::help
{
class FeatureHelpHotspot;
}

/** The page's fixed rectangles. */
namespace AdvancedFilterLayout
{
inline const juce::Rectangle<int> header { 0, 0, 1060, 56 };
inline const juce::Rectangle<int> footer { 0, 581, 1060, 89 };
inline const juce::Rectangle<int> cardA { 18, 319, 403, 236 };
inline const juce::Rectangle<int> routingCard { 429, 319, 233, 250 };
inline const juce::Rectangle<int> cardB { 671, 319, 389, 236 };
inline const juce::Rectangle<int> characterRowA { 240, 512, 173, 30 };
inline const juce::Rectangle<int> characterRowB { 882, 512, 178, 30 };
} // namespace AdvancedFilterLayout
class ModulatableKnobContext;

/*  The "FILTER CORE" page: both filter slots side by side over the live response graph.

    Filter A (FILTER1_) and filter B (FILTER2_) each have a type menu, cutoff, resonance and
    drive knobs that take modulation, an envelope amount and a row of four character cells;
    the routing card between them switches SERIAL and PARALLEL, links the slots, and holds the
    balance and key tracking. The footer carries the sixteen modulation source orbs and OPEN
    MATRIX. Every value lives in the parameter state; the page reads it when it paints and
    writes it through attachments or inside one change gesture.

    A fixed 1060 x 670 page; message thread only.
*/
class AdvancedFilterPanel final : public juce::Component
{
public:
    static constexpr int pageWidth = 1060, pageHeight = 670;

    /** The page's painted controls, in hit-test order. */
    enum PanelTarget
    {
        noTarget = 0,
        closeTarget = 1,
        openMatrixTarget = 2,
        typeATarget = 3,
        typeBTarget = 4,
        linkTarget = 5,
        characterAFirst = 6, // cells 0..3 of filter A: 6..9
        characterBFirst = 10 // cells 0..3 of filter B: 10..13
    };

    /** The texts of one filter card for a type and character. */
    struct FilterCaptionSet
    {
        juce::String cutoffCaption, resonanceCaption, driveCaption, characterCaption;
        std::array<juce::String, 4> characterOptions;
        bool characterEnabled = true;
    };

    static FilterCaptionSet makeFilterCaptions (int type, int character);

    AdvancedFilterPanel (ModulatableKnobContext& context, juce::AudioProcessorValueTreeState& parameters);
    ~AdvancedFilterPanel() override;

    std::function<void()> onCloseRequested;
    std::function<void()> onOpenMatrixRequested;

    /** Shows or hides the page's help button with the editor's help mode. */
    void setFeatureHelpVisible (bool visible);

    /** The balance knob's value text ("A ONLY 70%  A->B 30%", "B ONLY", ...) for the routing now. */
    juce::String formatBalanceText (float value) const;

    /** FILTER_ROUTING as 0 (serial) or 1 (parallel). */
    int getRoutingMode() const;

    /** Writes the routing (inside one gesture, only when it changes) and re-syncs both buttons. */
    void setRoutingMode (int mode);

    /** The type menu of a slot: one ticked item per type (ids from 1). Its answer goes to
        selectFilterType.
    */
    juce::PopupMenu buildTypeMenu (bool filterA) const;
    void showTypeMenu (bool filterA);
    void selectFilterType (bool filterA, int index);

    /** Writes a choice index inside one gesture; nothing when it is out of range or unchanged. */
    void setChoiceParameter (const juce::String& parameterId, int index);
    int getChoiceIndex (const juce::String& parameterId) const;
    juce::String getChoiceName (const juce::String& parameterId, const juce::String& fallback) const;

    juce::String formatSliderReadout (const juce::String& parameterId, juce::Slider& slider) const;

    int hitTestControl (juce::Point<int> position) const;

    AdvancedFilterGraph graph;

    //==============================================================================
    // For the editor's layout and for tests.
    ModulatableKnob& getKnob (int index) noexcept { return *knobs[(size_t) juce::jlimit (0, 6, index)]; }
    juce::Slider& getPlainSlider (int index) noexcept { return plainSliders[(size_t) juce::jlimit (0, 2, index)]; }
    juce::TextButton& getSerialButton() noexcept { return serialButton; }
    juce::TextButton& getParallelButton() noexcept { return parallelButton; }
    juce::ToggleButton& getLabelsToggle() noexcept { return labelsToggle; }
    const juce::OwnedArray<SourceOrb>& getSourceOrbs() const noexcept { return sourceOrbs; }
    orvane::help::FeatureHelpHotspot* getHelpHotspot() noexcept { return helpHotspot.get(); }
    bool areLabelsVisible() const noexcept { return labelsVisible; }

    /** Shows or hides every caption (the labels toggle's action). */
    void setLabelsVisible (bool visible);
    int getHoverTarget() const noexcept { return hoverTarget; }
    int getPressedTarget() const noexcept { return pressedTarget; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void applyAccentColours();
    void layoutSourceOrbs();
    void syncRoutingButtons();
    void performTarget (int target);
    void toggleLink();
    void repaintCard (juce::Rectangle<int> card);
    void paintFilterCard (juce::Graphics&, const SkinColourScheme&, bool filterA);
    void paintRoutingCard (juce::Graphics&, const SkinColourScheme&);
    void paintStaticLayer (juce::Graphics&, const SkinColourScheme&);
    void paintPageButtons (juce::Graphics&, const SkinColourScheme&);

    ModulatableKnobContext& context;
    juce::AudioProcessorValueTreeState& parameters;

    juce::OwnedArray<SourceOrb> sourceOrbs;
    std::unique_ptr<orvane::help::FeatureHelpHotspot> helpHotspot;
    bool featureHelpVisible = false;

    // Cutoff, resonance, drive of A; the same of B; balance.
    std::array<std::unique_ptr<ModulatableKnob>, 7> knobs;
    // Env A, env B, keytrack.
    std::array<OrvaneNoteDnaPlainSlider, 3> plainSliders;
    juce::TextButton serialButton { "SERIAL" }, parallelButton { "PARALLEL" };
    std::unique_ptr<AdvancedFilterLabelsToggleLookAndFeel> labelsToggleLookAndFeel;
    juce::ToggleButton labelsToggle;
    bool labelsVisible = true;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::array<std::unique_ptr<OrvanePlainSliderReadoutAdapter>, 3> readouts;
    std::vector<std::unique_ptr<juce::ParameterAttachment>> parameterAttachments;

    int hoverTarget = noTarget, pressedTarget = noTarget;

    CachedLayerImage staticLayer { juce::Image::RGB }; // opaque: the page covers its whole area

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedFilterPanel)
};
