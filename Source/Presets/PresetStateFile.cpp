#include "PresetStateFile.h"

#include "Platform/FileAccess.h"
#include "Processor/NoteDna/NoteDnaCompiler.h"
#include "Processor/State/StateBlob.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>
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
    return content.has_value() ? readPresetStateContent (*content) : juce::ValueTree();
}

juce::ValueTree readPresetStateContent (const juce::MemoryBlock& content)
{
    if ((int64_t) content.getSize() > maxStateFileBytes)
        return {};

    bool safe = false;
    const auto text = textWithoutByteOrderMark (content, safe);

    if (! safe)
        return {};

    juce::XmlDocument document (text);

    if (auto element = document.getDocumentElement())
        return juce::ValueTree::fromXml (*element);

    return {};
}

namespace
{
    /** Collects the root's type and its direct PARAM children's ids while the text is checked. */
    struct QuickCheckVisitor final : StateBlob::XmlVisitor
    {
        std::string_view rootType;
        int32_t parameters = 0;
        bool inParameter = false, hasReference = false;
        std::vector<std::string_view> ids;

        void element (int depth, std::string_view name) override
        {
            if (depth == 0)
                rootType = name;

            inParameter = depth == 1 && name == "PARAM";

            if (inParameter)
                ++parameters;
        }

        void attribute (int, std::string_view name, std::string_view value) override
        {
            if (! inParameter || name != "id")
                return;

            // The tree's id is the decoded text; a raw id with a reference is left to the full
            // validation.
            hasReference = hasReference || value.find ('&') != std::string_view::npos;

            if (! value.empty())
                ids.push_back (value);
        }
    };
} // namespace

PresetStateQuickCheck quickCheckPresetStateContent (const juce::MemoryBlock& content)
{
    PresetStateQuickCheck result;

    if ((int64_t) content.getSize() > maxStateFileBytes)
        return result;

    auto* data = static_cast<const char*> (content.getData());
    auto size = content.getSize();

    if (size >= 3 && (juce::uint8) data[0] == 0xef && (juce::uint8) data[1] == 0xbb && (juce::uint8) data[2] == 0xbf)
    {
        data += 3;
        size -= 3;
    }

    QuickCheckVisitor visitor;

    if (! juce::CharPointer_UTF8::isValidString (data, (int) size) || std::memchr (data, 0, size) != nullptr
        || ! StateBlob::isSafeStateXml (data, size, maxStateXmlNesting, visitor))
        return result;

    result.readable = true;
    result.parameterCount = visitor.parameters;

    if (visitor.rootType != "PARAMS_V2")
    {
        result.validation = { 2, "Preset state root is '" + juce::String::fromUTF8 (visitor.rootType.data(), (int) visitor.rootType.size()) + "', expected 'PARAMS_V2'." };
        return result;
    }

    if (visitor.ids.size() < (size_t) visitor.parameters)
    {
        result.validation = { 3, "Preset contains a PARAM without an id." };
        return result;
    }

    if (! visitor.hasReference)
    {
        std::sort (visitor.ids.begin(), visitor.ids.end());

        if (const auto repeat = std::adjacent_find (visitor.ids.begin(), visitor.ids.end()); repeat != visitor.ids.end())
            result.validation = { 3, "Preset contains duplicate PARAM id '" + juce::String::fromUTF8 (repeat->data(), (int) repeat->size()) + "'." };
    }

    return result;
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
