/*
 * Keeps one static string, so returned references outlive each call.
 */
#include "ProductVersion.h"

namespace fernquartz::updater
{

const juce::String& getProductVersionString()
{
    static const juce::String version { "2.3.0" };
    return version;
}

} // namespace fernquartz::updater
