/*
 * A call returns with the parameter list exactly as passed in.
 */
#include "OrvaneEqLaneParameters.h"

void addOrvaneEqLaneParameters (orvane::params::ParameterList&)
{
}
