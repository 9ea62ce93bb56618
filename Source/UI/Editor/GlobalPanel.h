#pragma once

#include "FeatureHelpHotspot.h"
#include "LogoPanel.h"
#include "StandInPage.h"
#include "UI/Envelopes/LfoHubPanel.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/PanelBase.h"

#include <memory>

class CopperWrenAudioProcessor;

/*  The GLOBAL page: the product logo, the instrument-wide oversampling quality ("OVERSAMPLING":
    1x, 2x or 4x), below them the LFO hub (two tabs of four LFO editors) and, at the bottom, a
    strip listing the page's parameters no control shows yet, which opens over the hub. The
    quality box has a look-and-feel of its own that follows the editor's skin. Message thread.
*/
class GlobalPanel : public PanelBase
{
public:
    GlobalPanel (ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                 ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons);
    ~GlobalPanel() override;

    /** Help mode: shows or hides the page's help marks. */
    void setFeatureHelpVisible (bool visible);

    /** Recolours the quality box, its menu and the LFO editors. */
    void applySkin (const SkinDescriptor& skin);

    juce::ComboBox& getOversamplingBox() noexcept { return oversamplingBox; }
    LogoPanel& getLogoPanel() noexcept { return *logoPanel; }
    LfoHubPanel& getLfoHub() noexcept { return *lfoHubPanel; }

    /** The strip of the page's parameters that no control shows yet. */
    StandInPage& getStandInStrip() noexcept { return *standInStrip; }

    /** The page's parameters the logo, the quality box and the LFO editors show. */
    static juce::StringArray boundParameterIds();

    static constexpr int stripHeight = 80;
    orvane::help::FeatureHelpHotspot& getHelpHotspot() noexcept { return *helpHotspot; }

    void resized() override;

private:
    CopperWrenAudioProcessor& processor;
    std::unique_ptr<LogoPanel> logoPanel;
    juce::ComboBox oversamplingBox;
    juce::Label qualityLabel;
    std::unique_ptr<LfoHubPanel> lfoHubPanel;
    std::unique_ptr<StandInPage> standInStrip;
    std::unique_ptr<orvane::help::FeatureHelpHotspot> helpHotspot;
    CustomLookAndFeel menuLookAndFeel { ThemeID::OrvaneBlack };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalPanel)
};
