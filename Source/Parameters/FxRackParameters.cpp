#include "ParameterLayout.h"

namespace orvane::params
{

void addFxRackSlotParameters (ParameterList&, const SharedChoiceLists&)
{
}

} // namespace orvane::params
