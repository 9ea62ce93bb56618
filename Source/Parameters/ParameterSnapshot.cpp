/*
 * Sorts engine types into three classes, folding other numbers such as 7 or -1 into 1, wavetable.
 */
#include "ParameterSnapshot.h"

int sanitiseEngineType (int engineType) noexcept
{
    return engineType == 0 || engineType == 2 ? engineType : 1;
}

bool isSampleEngine (int engineType) noexcept
{
    return sanitiseEngineType (engineType) == 2;
}

bool isWavetableEngine (int engineType) noexcept
{
    return sanitiseEngineType (engineType) == 1;
}
