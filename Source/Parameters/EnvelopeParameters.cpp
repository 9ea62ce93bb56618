#include "ParameterLayout.h"

namespace orvane::params
{

void addEnvelopeParameters (ParameterList&, const SharedChoiceLists&)
{
}

} // namespace orvane::params
