#include "PresetStateFile.h"

#include "Platform/FileAccess.h"
#include "Processor/NoteDna/NoteDnaCompiler.h"
#include "Processor/State/StateBlob.h"

#include <cstring>
#include <memory>
#include <unordered_set>

namespace orvane
{

namespace
{
    const juce::Identifier stateRootType { "PARAMS_V2" };
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };

    /** The text after a UTF-8 byte-order mark, which some editors add. */
    juce::String textWithoutByteOrderMark (const juce::MemoryBlock& content, bool& validUtf8)
    {
        auto* data = static_cast<const char*> (content.getData());
        auto size = content.getSize();

        if (size >= 3 && (juce::uint8) data[0] == 0xef && (juce::uint8) data[1] == 0xbb && (juce::uint8) data[2] == 0xbf)
        {
            data += 3;
            size -= 3;
        }

        validUtf8 = juce::CharPointer_UTF8::isValidString (data, (int) size)
                    && std::memchr (data, 0, size) == nullptr
                    && StateBlob::isSafeStateXml (data, size, maxStateXmlNesting);

        return validUtf8 ? juce::String::fromUTF8 (data, (int) size) : juce::String();
    }
} // namespace

juce::ValueTree readPresetStateFile (const juce::File& file)
{
    const auto content = platform::readRegularFile (file, maxStateFileBytes);

    if (! content.has_value())
        return {};

    bool safe = false;
    const auto text = textWithoutByteOrderMark (*content, safe);

    if (! safe)
        return {};

    juce::XmlDocument document (text);

    if (auto element = document.getDocumentElement())
        return juce::ValueTree::fromXml (*element);

    return {};
}

PresetStateValidation validatePresetState (const juce::ValueTree& state)
{
    if (! state.isValid())
        return { 1, "Preset state is not a valid ValueTree." };

    if (state.getType() != stateRootType)
        return { 2, "Preset state root is '" + state.getType().toString() + "', expected 'PARAMS_V2'." };

    std::unordered_set<juce::String> seenIds;

    for (const auto& child : state)
    {
        if (child.getType() != paramType)
            continue;

        const auto id = child.getProperty (idProperty).toString();

        if (id.isEmpty())
            return { 3, "Preset contains a PARAM without an id." };

        if (! seenIds.insert (id).second)
            return { 3, "Preset contains duplicate PARAM id '" + id + "'." };
    }

    // The compiled table (tens of kilobytes) is only needed for the verdict.
    auto table = std::make_unique<ORVANE::NoteDNA::RuntimeTable>();
    ORVANE::NoteDNA::CompileDiagnostics diagnostics;

    if (! ORVANE::NoteDNA::compile (state, *table, &diagnostics))
    {
        auto message = diagnostics.messages.joinIntoString (" ");
        return { 4, message.isNotEmpty() ? message : juce::String ("NOTE DNA semantic validation failed.") };
    }

    return {};
}

} // namespace orvane
