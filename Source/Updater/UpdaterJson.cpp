/*
 * Turns raw bytes into a JSON object and takes typed values out of it. parseUpdaterJsonObject
 * checks the size, then the text encoding, then the structure, and gives a void var at the first
 * failure. The three readers work on the object it returns and treat a wrong type like a missing
 * property.
 */
#include "UpdaterJson.h"

#include "Core/JsonText.h"
#include "Platform/HttpsTransport.h"

namespace fernquartz::updater
{

juce::var parseUpdaterJsonObject (const juce::MemoryBlock& bytes, const UpdaterJsonLimits& limits)
{
    // The size test comes first, so oversized bytes are never decoded. Default limits have
    // maxBytes 0 and refuse everything.
    if ((int64_t) bytes.getSize() > limits.maxBytes || bytes.isEmpty())
        return {};

    bool isText = false;
    const auto text = orvane::platform::getUtf8Body (bytes, isText);

    if (! isText)
        return {};

    // No text has more characters than bytes: the byte limit bounds the length as well.
    const orvane::json::Bounds bounds { maxUpdaterJsonNesting, (int) juce::jmin<int64_t> (limits.maxBytes, std::numeric_limits<int>::max()),
                                        limits.duplicateNamesRefused };
    auto root = orvane::json::parseBounded (text, bounds);
    return orvane::json::isObject (root) ? root : juce::var();
}

//==============================================================================
std::string getStringProperty (const juce::var& object, const juce::Identifier& name)
{
    // A missing property, another type and a stored empty text all give the same empty result.
    auto* dynamicObject = object.getDynamicObject();

    if (dynamicObject == nullptr || object.isArray() || ! dynamicObject->hasProperty (name))
        return {};

    const auto& value = dynamicObject->getProperty (name);
    return value.isString() ? value.toString().toStdString() : std::string();
}

// On false the value stays as it was, here and in getIntegerProperty, so a default set by the
// caller survives.
bool getBoolProperty (const juce::var& object, const juce::Identifier& name, bool& value)
{
    auto* dynamicObject = object.getDynamicObject();

    if (dynamicObject == nullptr || ! dynamicObject->hasProperty (name))
        return false;

    const auto& property = dynamicObject->getProperty (name);

    if (! property.isBool())
        return false;

    value = (bool) property;
    return true;
}

bool getIntegerProperty (const juce::var& object, const juce::Identifier& name, int64_t& value)
{
    auto* dynamicObject = object.getDynamicObject();

    if (dynamicObject == nullptr || ! dynamicObject->hasProperty (name))
        return false;

    const auto& property = dynamicObject->getProperty (name);

    if (! property.isInt() && ! property.isInt64())
        return false;

    // juce::int64 and int64_t can be different types of the same width, hence the two casts.
    value = (int64_t) (juce::int64) property;
    return true;
}

} // namespace fernquartz::updater
