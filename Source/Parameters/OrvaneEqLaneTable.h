#pragma once

#include <array>
#include <cstdint>

/*  The automatable parameters of the ORVANE EQ lanes.

    Up to eight ORVANE EQ modules sit in the FX chain, each on its own lane 0..7, and every
    lane owns the same 56 parameters, "rorizoroz_" + lane + "_oeq_" + suffix. The static
    table below describes them once; its order is the order of the parameters in the layout
    and of every loop over a lane's parameters. Each modulation slot n also has
    "MOD" + n + "_OEQ_DST", which picks one of 30 band parameters as its destination.
*/

/** How a lane value is stored and shown. The numbers are stored in captured module states. */
enum class OeqLaneKind : int32_t
{
    choice = 0,
    continuous = 1,
    toggle = 2
};

/** The scale of a lane value: frequency and Q are logarithmic, everything else linear. */
struct OeqLaneScale
{
    static constexpr int32_t choice = 0;
    static constexpr int32_t frequency = 1;
    static constexpr int32_t q = 2;
    static constexpr int32_t linear = 3;
    static constexpr int32_t toggle = 4;
};

/** One lane parameter. For a choice, minimum, maximum and default are indices. */
struct OeqLaneParameterSpec
{
    const char* suffix;     // the end of the parameter id, "b1_type" .. "output"
    const char* stateKey;   // the key of the same value in a captured module state, "OEQ_B1_TYPE" ..
    OeqLaneKind kind;
    int32_t scale;
    float minimum;
    float maximum;
    float defaultValue;

    constexpr bool isLogarithmic() const noexcept
    {
        return scale == OeqLaneScale::frequency || scale == OeqLaneScale::q;
    }
};

static constexpr int numOeqLanes = 8;
static constexpr int numOeqBands = 6;
static constexpr int numOeqLaneParameters = 56;
static constexpr int numOeqModDestinationChoices = 31;
static constexpr int numOeqModulationSlots = 32;

/** The 56 lane parameters: for bands 1..6 type, freq, q, gain, on, slope, dyn_on, dyn_thresh
    and dyn_amt, then mode and output. The defaults are the layout of a fresh EQ.
*/
extern const std::array<OeqLaneParameterSpec, numOeqLaneParameters> oeqLaneParameterSpecs;
