#include "ParameterLayout.h"

namespace orvane::params
{

void addArpeggiatorAndModulationSlotParameters (ParameterList&, const SharedChoiceLists&)
{
}

} // namespace orvane::params

namespace orvane::params
{

void addGrainDestinationParameters (ParameterList&, const SharedChoiceLists&)
{
}

} // namespace orvane::params
