#include "ListenedParameters.h"

namespace orvane::params
{

} // namespace orvane::params
