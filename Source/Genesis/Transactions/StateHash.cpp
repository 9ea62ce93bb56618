#include "StateHash.h"

#include <juce_cryptography/juce_cryptography.h>

namespace orvane::intent
{

juce::String hashStateSnapshot (const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return "invalid";

    const auto xml = tree.createXml();

    if (xml == nullptr)
        return "unserializable";

    const auto text = xml->toString();
    const juce::SHA256 digest (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return "sha256:" + digest.toHexString();
}

} // namespace orvane::intent
