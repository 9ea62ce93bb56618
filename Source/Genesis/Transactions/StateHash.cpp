/*
 * Serialises a state tree to XML and hashes the text, giving fixed words instead of a hash on
 * failure.
 */
#include "StateHash.h"

#include "Platform/FileAccess.h"

namespace orvane::intent
{

juce::String hashStateSnapshot (const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return "invalid";

    const auto xml = tree.createXml();

    if (xml == nullptr)
        return "unserializable";

    return orvane::platform::makeSha256Tag (xml->toString());
}

} // namespace orvane::intent
