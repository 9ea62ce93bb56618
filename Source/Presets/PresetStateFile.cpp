/*
 * Turns the bytes of a state file into a tree and judges whether a state is acceptable, at two
 * costs. The full way decodes the text, checks its shape, parses it into a tree and lets
 * validatePresetState go through the ids and compile the Note DNA. The quick way walks the raw
 * text once with a visitor and reaches the root and id verdicts without a tree. Both ways share
 * stateBytes and the size and nesting limits, and their codes have to stay in step.
 */
#include "PresetStateFile.h"

#include "Core/Utf8Text.h"
#include "Platform/FileAccess.h"
#include "Processor/NoteDna/NoteDnaCompiler.h"
#include "Processor/State/StateBlob.h"

#include <algorithm>
#include <string_view>
#include <vector>
#include <memory>
#include <unordered_set>

namespace orvane
{

namespace
{
    // QuickCheckVisitor and quickCheckPresetStateContent compare raw text with literals of their
    // own, so a change to one of these names has to be made there too.
    const juce::Identifier stateRootType { "PARAMS_V2" };
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };

    /** The content after a UTF-8 byte-order mark, which some editors add; empty for an empty
        content (whose data pointer is null).
    */
    std::string_view stateBytes (const juce::MemoryBlock& content)
    {
        if (content.isEmpty())
            return {};

        // A view, not a copy: it is valid only as long as the caller's memory block.
        std::string_view bytes (static_cast<const char*> (content.getData()), content.getSize());

        // On content shorter than three bytes substr returns what there is, so the comparison
        // fails without reading past the end.
        if (bytes.substr (0, 3) == "\xef\xbb\xbf")
            bytes.remove_prefix (3);

        return bytes;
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

    // An empty file is no state: it is refused before any byte is looked at.
    const auto bytes = stateBytes (content);
    // stateBytes has already removed one mark. Asking for a further one to be kept leaves the
    // decoded text matching the bytes that isSafeStateXml checks.
    const auto text = bytes.empty() ? std::nullopt : text::readUtf8 (bytes.data(), bytes.size(), text::ByteOrderMark::kept);

    // The check has to come before the parser, because juce::XmlDocument recurses with each nested
    // element and the nesting limit bounds that depth.
    if (! text.has_value() || ! StateBlob::isSafeStateXml (bytes.data(), bytes.size(), maxStateXmlNesting))
        return {};

    juce::XmlDocument document (*text);

    // The pointer is null when the text does not parse, which ends in the invalid tree below.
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
        // These views, like rootType, point into the checked content, so the visitor must not
        // outlive it.
        std::vector<std::string_view> ids;

        bool element (int depth, std::string_view name) override
        {
            if (depth == 0)
                rootType = name;

            // Set anew for each element, so that the attributes that follow are matched to the
            // right one. The root has depth 0; a PARAM inside another PARAM has depth 2 and is not
            // counted, just as validatePresetState looks at direct children only.
            inParameter = depth == 1 && name == "PARAM";

            if (inParameter)
                ++parameters;

            return true;
        }

        bool attribute (int, std::string_view name, std::string_view value) override
        {
            if (! inParameter || name != "id")
                return true;

            // The tree's id is the decoded text; a raw id with a reference is left to the full
            // validation.
            hasReference = hasReference || value.find ('&') != std::string_view::npos;

            // An empty id is not stored, so the list ends up shorter than the parameter count,
            // exactly as for a missing id.
            if (! value.empty())
                ids.push_back (value);

            return true;
        }
    };
} // namespace

PresetStateQuickCheck quickCheckPresetStateContent (const juce::MemoryBlock& content)
{
    PresetStateQuickCheck result;

    if ((int64_t) content.getSize() > maxStateFileBytes)
        return result;

    const auto bytes = stateBytes (content);
    QuickCheckVisitor visitor;

    // The tests run from cheap to costly and stop at the first failure. What the visitor gathered
    // before a failed walk is never used.
    if (bytes.empty() || ! text::isWellFormedUtf8 (bytes.data(), bytes.size())
        || ! StateBlob::isSafeStateXml (bytes.data(), bytes.size(), maxStateXmlNesting, visitor))
        return result;

    // Says only that the text has the saved form; the verdicts below may still fail the content.
    result.readable = true;
    result.parameterCount = visitor.parameters;

    if (visitor.rootType != "PARAMS_V2")
    {
        result.validation = { 2, "Preset state root is '" + juce::String::fromUTF8 (visitor.rootType.data(), (int) visitor.rootType.size()) + "', expected 'PARAMS_V2'." };
        return result;
    }

    // Three PARAM elements of which one has an empty id give 2 ids against 3 parameters, hence
    // code 3.
    if (visitor.ids.size() < (size_t) visitor.parameters)
    {
        result.validation = { 3, "Preset contains a PARAM without an id." };
        return result;
    }

    // Raw ids can differ and yet decode to the same text, so a single reference leaves the whole
    // duplicate check to validatePresetState.
    if (! visitor.hasReference)
    {
        // Sorting brings equal ids together, so comparing neighbours is enough: b, a, b becomes a,
        // b, b and reports b.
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

        // A missing property converts to an empty string, so the next test catches both a missing
        // and an empty id.
        const auto id = child.getProperty (idProperty).toString();

        if (id.isEmpty())
            return { 3, "Preset contains a PARAM without an id." };

        // The insertion reports false when the id is already there. The comparison is
        // case-sensitive, so "Gain" and "gain" are two ids.
        if (! seenIds.insert (id).second)
            return { 3, "Preset contains duplicate PARAM id '" + id + "'." };
    }

    // The compiled table (tens of kilobytes) is only needed for the verdict.
    auto table = std::make_unique<ORVANE::NoteDNA::RuntimeTable>();
    ORVANE::NoteDNA::CompileDiagnostics diagnostics;

    if (! ORVANE::NoteDNA::compile (state, *table, &diagnostics))
    {
        // The compiler's messages become one line; the fixed text stands in when there are none,
        // so code 4 comes with a message.
        auto message = diagnostics.messages.joinIntoString (" ");
        return { 4, message.isNotEmpty() ? message : juce::String ("NOTE DNA semantic validation failed.") };
    }

    return {};
}

} // namespace orvane
