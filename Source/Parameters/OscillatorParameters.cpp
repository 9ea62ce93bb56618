#include "ParameterLayout.h"

namespace orvane::params
{

void addOscillatorParameters (ParameterList&, const SharedChoiceLists&)
{
}

} // namespace orvane::params
