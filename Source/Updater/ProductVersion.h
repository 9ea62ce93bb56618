#pragma once

#include <juce_core/juce_core.h>

namespace fernquartz::updater
{

/** The product version, "2.3.0": the one text every client reports as the version (User-Agent
    headers, share documents, the updater's configuration). Built once on first use; any thread.
*/
const juce::String& getProductVersionString();

} // namespace fernquartz::updater
