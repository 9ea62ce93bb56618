#pragma once

#include "ParameterSnapshot.h"

/*  The two default forms of an ORVANE EQ's settings record (OrvaneEqLaneSnapshot, the record
    the parameter snapshot holds per lane and the EQ module keeps as its current settings).
    Any thread; nothing is allocated.
*/

/** Every band at the band default (Peak, 1000 Hz, Q 1, 0 dB, on, slope "24", dynamics off at
    -12 dB with amount 0), mode Stereo, output 0 dB.
*/
void resetOrvaneEQBandSettings (OrvaneEqLaneSnapshot& settings) noexcept;

/** The layout of a fresh EQ, equal to the lane parameters' defaults: a low shelf at 80 Hz,
    peaks at 250, 1000 and 4000 Hz, a high shelf at 8 kHz and a 50 Hz notch that is off.
*/
OrvaneEqLaneSnapshot makeDefaultOrvaneEQBandSettings() noexcept;
