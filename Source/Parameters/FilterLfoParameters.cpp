#include "ParameterLayout.h"

namespace orvane::params
{

void addFilterAndLfoParameters (ParameterList&, const SharedChoiceLists&)
{
}

} // namespace orvane::params
