#include "ParameterLayout.h"

namespace orvane::params
{

void addFxModuleParameters (ParameterList&, const SharedChoiceLists&)
{
}

} // namespace orvane::params
