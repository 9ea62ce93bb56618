/*
 * Runs the family functions in host order to build one list, then moves the parameters into JUCE's
 * layout.
 */
#include "ParameterLayout.h"

#include "OrvaneEqLaneParameters.h"

namespace orvane::params
{

ParameterList createParameterList()
{
    ParameterList list;
    list.reserve ((size_t) totalParameterCount);

    const auto lists = SharedChoiceLists::build();

    // Each family appends at the end, so swapping two calls changes host positions.
    addOscillatorParameters (list, lists);
    addEnvelopeParameters (list, lists);
    addFilterAndLfoParameters (list, lists);
    addArpeggiatorAndModulationSlotParameters (list, lists);
    addFxModuleParameters (list, lists);
    addFxRackSlotParameters (list, lists);
    addGlobalParameters (list, lists);
    addOscillatorGrainParameters (list, 1);
    addOscillatorGrainParameters (list, 2);
    addGrainDestinationParameters (list, lists);
    addOrvaneEqLaneParameters (list);

    return list;
}

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    auto list = createParameterList();
    // unique_ptr cannot be copied, so move iterators hand ownership over and leave null pointers
    // in the list.
    return { std::make_move_iterator (list.begin()), std::make_move_iterator (list.end()) };
}

} // namespace orvane::params
