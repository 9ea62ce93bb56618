#pragma once

#include "Parameters/ParameterFactories.h"

/** Appends the ORVANE EQ lane parameters (8 lanes) and MOD1_OEQ_DST to MOD32_OEQ_DST. */
void addOrvaneEqLaneParameters (orvane::params::ParameterList& list);
