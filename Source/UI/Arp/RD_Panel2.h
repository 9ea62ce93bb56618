#pragma once

#include "UI/Foundation/PanelBase.h"

#include <memory>

class CopperWrenAudioProcessorEditor;
class StandInPage;

namespace Rorizoroz
{
class RorizorozPanel;
}

/*  The page behind the FX tab: it owns the FX rack, paints a black ground behind it and passes
    the editor's feature-help switch on to it. A strip under the rack lists the parameters no
    page control edits yet (see fxPageStandInParameterIds), so that they stay reachable; it opens
    over the whole rack. Message thread.
*/
class RD_Panel2 : public PanelBase
{
public:
    RD_Panel2 (CopperWrenAudioProcessorEditor& editor, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
               ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons);
    ~RD_Panel2() override;

    /** Shows or hides the rack's help button. */
    void setFeatureHelpVisible (bool visible);

    Rorizoroz::RorizorozPanel& getRackPanel() noexcept { return *rackPanel; }
    StandInPage& getStandInStrip() noexcept { return *standInStrip; }

    static constexpr int stripHeight = 80;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    CopperWrenAudioProcessorEditor& editor;
    std::unique_ptr<Rorizoroz::RorizorozPanel> rackPanel;
    std::unique_ptr<StandInPage> standInStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RD_Panel2)
};
