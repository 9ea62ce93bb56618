#pragma once

#include "RorizorozModulationFxPanel.h"

namespace Rorizoroz
{
/*  The Phaser's card on the FX rack: rate, depth and mix, expanded also feedback and centre
    frequency, over the hexagonal display, which starts on the mandalas (view 1). It shows the
    Phaser on its own lane. Message thread only.
*/
class RorizorozPhaserPanel final : public RorizorozModulationFxPanel
{
public:
    RorizorozPhaserPanel (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor* processor,
                          juce::AudioProcessorValueTreeState& state, int moduleSlot);
};

/*  The Chorus's card on the FX rack: rate, depth and mix, expanded also feedback and centre
    delay, over the hexagonal display, which starts on the classic mandala (view 2). It shows
    the Chorus on its own lane. Message thread only.
*/
class RorizorozChorusPanel final : public RorizorozModulationFxPanel
{
public:
    RorizorozChorusPanel (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor* processor,
                          juce::AudioProcessorValueTreeState& state, int moduleSlot);
};
} // namespace Rorizoroz
