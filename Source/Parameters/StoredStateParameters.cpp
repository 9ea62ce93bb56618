#include "StoredStateParameters.h"

namespace orvane::params
{

} // namespace orvane::params
