#pragma once

#include "FeatureHelpHotspot.h"
#include "LogoPanel.h"
#include "StandInPage.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/PanelBase.h"

#include <memory>

class CopperWrenAudioProcessor;

/*  The GLOBAL page: the product logo, the instrument-wide oversampling quality ("OVERSAMPLING":
    1x, 2x or 4x) and, below them, the LFO hub. The quality box has a look-and-feel of its own
    that follows the editor's skin. Message thread.
*/
class GlobalPanel : public PanelBase
{
public:
    GlobalPanel (CopperWrenAudioProcessor& processor, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                 ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons);
    ~GlobalPanel() override;

    /** Help mode: shows or hides the page's help marks. */
    void setFeatureHelpVisible (bool visible);

    /** Recolours the quality box and its menu. */
    void applySkin (const SkinDescriptor& skin);

    juce::ComboBox& getOversamplingBox() noexcept { return oversamplingBox; }
    LogoPanel& getLogoPanel() noexcept { return *logoPanel; }
    juce::Component& getLfoHub() noexcept { return *lfoHubPanel; }
    orvane::help::FeatureHelpHotspot& getHelpHotspot() noexcept { return *helpHotspot; }

    void resized() override;

private:
    CopperWrenAudioProcessor& processor;
    std::unique_ptr<LogoPanel> logoPanel;
    juce::ComboBox oversamplingBox;
    juce::Label qualityLabel;
    std::unique_ptr<StandInPage> lfoHubPanel;
    std::unique_ptr<orvane::help::FeatureHelpHotspot> helpHotspot;
    bool featureHelpVisible = false;
    CustomLookAndFeel menuLookAndFeel { ThemeID::OrvaneBlack };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalPanel)
};
