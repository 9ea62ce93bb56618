#pragma once

#include "RorizorozFXModuleBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CopperWrenAudioProcessor;
class StandInPage;

namespace Rorizoroz
{
/*  The panel of a module type whose own panel is not part of the build: the module card with a
    compact list of the module's parameters at its chain position (rorizoroz_<lane>_...), each
    bound to a control, so that everything the module offers stays reachable from its card.
    Message thread only.
*/
class RorizorozGenericPanel final : public RorizorozFXModuleBase
{
public:
    RorizorozGenericPanel (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor* processor,
                           juce::AudioProcessorValueTreeState& state, const juce::String& moduleType, int moduleSlot);
    ~RorizorozGenericPanel() override;

    /** The ids the list binds, in the module's parameter order. */
    const juce::StringArray& getParameterIds() const;

    StandInPage& getParameterList() noexcept { return *list; }

    /** The title a module type's card shows ("ORVANE EQ" for the ORVANE EQ). */
    static juce::String titleFor (const juce::String& moduleType);

protected:
    void layoutContent() override;

private:
    std::unique_ptr<StandInPage> list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozGenericPanel)
};
} // namespace Rorizoroz
