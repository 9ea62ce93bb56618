#pragma once

#include <juce_core/juce_core.h>

namespace orvane::intent
{

/** What a Genesis transaction may write into one parameter: the legal span of its plain
    value and whether that value is an integer or an on/off switch.
*/
struct IntentParameterRule
{
    juce::String parameterId;
    float minimum = 0.0f;
    float maximum = 1.0f;
    bool isInteger = false;
    bool isBoolean = false;

    /** Returns value made legal for this rule: a switch snaps to 0 or 1 first (0.5 and above
        is on), then the value is clamped to minimum..maximum, and an integer rule rounds the
        clamped value to the nearest integer, halfway values to the even neighbour.
        A NaN becomes the minimum. Any thread.
    */
    float constrain (float value) const noexcept;
};

} // namespace orvane::intent
