/*
 * Fills a module card with one parameter list: the ids come from the module type and chain
 * position, the list is built from them in the constructor, and later calls only read its ids or
 * resize it.
 */
#include "RorizorozGenericPanel.h"

#include "Parameters/FxParameterIds.h"
#include "UI/Editor/StandInPage.h"

namespace Rorizoroz
{
namespace
{
constexpr int listTop = 32; // below the header divider
constexpr int listInset = 8;

juce::StringArray slotParameterIds (const juce::String& moduleType, int moduleSlot)
{
    juce::StringArray ids;

    for (const auto& id : getRorizorozSlotParamIds (moduleType, moduleSlot))
        ids.add (id);

    return ids;
}
} // namespace

RorizorozGenericPanel::RorizorozGenericPanel (CopperWrenAudioProcessorEditor& e, CopperWrenAudioProcessor* processor,
                                              juce::AudioProcessorValueTreeState& state, const juce::String& type, int slot)
    : RorizorozFXModuleBase (e, titleFor (type), type, slot),
      list (std::make_unique<StandInPage> (state, juce::String(), slotParameterIds (type, slot), juce::String(), processor))
{
    addAndMakeVisible (*list);
}

RorizorozGenericPanel::~RorizorozGenericPanel() = default;

const juce::StringArray& RorizorozGenericPanel::getParameterIds() const
{
    return list->getParameterIds();
}

juce::String RorizorozGenericPanel::titleFor (const juce::String& moduleType)
{
    // Types other than OrvaneEQ show their type name unchanged.
    return moduleType == "OrvaneEQ" ? juce::String ("ORVANE EQ") : moduleType;
}

void RorizorozGenericPanel::layoutContent()
{
    // Sizes are held at zero or more: a card 30 high gives 30 - 32 - 8 = -10, which becomes 0.
    list->setBounds (listInset, listTop, juce::jmax (0, getWidth() - 2 * listInset),
                     juce::jmax (0, getHeight() - listTop - listInset));
}
} // namespace Rorizoroz
