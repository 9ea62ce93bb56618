#include "ParameterLayout.h"

namespace orvane::params
{

void addGlobalParameters (ParameterList&, const SharedChoiceLists&)
{
}

} // namespace orvane::params

namespace orvane::params
{

void addOscillatorGrainParameters (ParameterList&, int)
{
}

} // namespace orvane::params
