/*
 * Turns addressing map JSON into a table of records keyed by parameter id. loadAddressingMapTable
 * takes the file that resolveAddressingMapPath finds through the environment, or an embedded
 * resource when there is none, and hands its text to parseAddressingMap with a label for the
 * source. A failure comes back as a result with ok false, a message and an empty table, so callers
 * test ok first. No state is kept between calls, so a later load reads its source again.
 */
#include "GenomeAddressingMap.h"

#include "Core/JsonText.h"
#include "Platform/FileAccess.h"

#include <BinaryData.h>

namespace orvane::performance
{
namespace
{
    // The map loader's stable messages (map authors search for them).
    const juce::String noMapTextMessage { "ADDRESSING_MAP.json BinaryData resource not found; regenerate the Projucer "
                                          "project after adding Source/Resources/ADDRESSING_MAP.json" };
    const juce::String notAnObjectMessage { "ADDRESSING_MAP.json did not parse as an object: " };
    const juce::String passFalseMessage { "ADDRESSING_MAP.json validation.PASS is false" };
    const juce::String noParametersMessage { "ADDRESSING_MAP.json has no parameters array" };
    const juce::String noEntriesMessage { "ADDRESSING_MAP.json produced zero metadata entries" };

    // The map is four levels deep; a little room for authors' extra blocks.
    constexpr int maxMapNesting = 16;

    juce::String readEnvironment (const char* name)
    {
        return juce::SystemStats::getEnvironmentVariable (name, {});
    }

    // A value that is not an absolute path names no file (juce::File would resolve it
    // against whatever the host's working folder happens to be).
    juce::File toFile (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    // Members are read as their text form; objects and arrays have none worth keeping.
    juce::String memberText (const juce::var& object, const juce::Identifier& name)
    {
        // A missing member reads as void and becomes empty text, while numbers and booleans are
        // kept as text, so 12 gives "12".
        const auto& value = object[name];
        return value.isObject() || value.isArray() || value.isVoid() ? juce::String() : value.toString();
    }

    // The load is passed by value so that callers can move it in and get it back. Its sourceLabel
    // survives, but the table is emptied, so a failure never carries a partial map.
    AddressingMapLoad failed (AddressingMapLoad load, const juce::String& message)
    {
        load.ok = false;
        load.error = message;
        load.table.clear();
        return load;
    }
} // namespace

juce::String resolveAddressingMapPath()
{
    juce::StringArray candidates;

    // The order of adding is the priority: the file variable is tried before the folder variable.
    if (const auto file = readEnvironment (addressingMapFileVariable); file.isNotEmpty())
        candidates.add (file);

    if (const auto folderText = readEnvironment (livingGenomeFolderVariable); folderText.isNotEmpty())
    {
        const auto folder = toFile (folderText);
        // Only an existing folder gets the fixed subpath; other text is passed on as written,
        // which lets the variable name the map file itself. Relative text gives an empty file here
        // and is skipped in the loop below.
        candidates.add (folder.isDirectory()
                            ? folder.getChildFile ("01_PROGRAM_current_spine").getChildFile ("contracts").getChildFile ("ADDRESSING_MAP.json").getFullPathName()
                            : folderText);
    }

    // Case counts in this comparison, because paths differing only in case can be two files on
    // some systems. The first of two equal paths stays, which keeps the priority.
    candidates.removeDuplicates (false);

    for (const auto& candidate : candidates)
        if (const auto file = toFile (candidate); file != juce::File() && platform::isRegularFile (file))
            return file.getFullPathName();

    return {};
}

AddressingMapLoad parseAddressingMap (const juce::String& text, const juce::String& sourceLabel)
{
    AddressingMapLoad load;
    load.sourceLabel = sourceLabel;

    if (text.isEmpty())
        return failed (std::move (load), noMapTextMessage);

    // The size limit is given here too, since embedded text reaches this point without passing the
    // capped file read. The cast fits: 16 * 1024 * 1024 is 16777216, well inside an int.
    const auto root = json::parseBounded (text, maxMapNesting, nullptr, (int) maxAddressingMapBytes);

    if (! json::isObject (root))
        return failed (std::move (load), notAnObjectMessage + sourceLabel);

    // Only a boolean false rejects the map. A missing block, a missing PASS or the text "false"
    // lets the load go on.
    if (const auto& validation = root["validation"]; json::isObject (validation))
        if (const auto& pass = validation["PASS"]; pass.isBool() && ! (bool) pass)
            return failed (std::move (load), passFalseMessage);

    // The array belongs to root, so root must stay alive until the loop is done.
    const auto* parameters = root["parameters"].getArray();

    if (parameters == nullptr)
        return failed (std::move (load), noParametersMessage);

    load.table.reserve ((size_t) parameters->size());

    for (const auto& element : *parameters)
    {
        // An element that is no object or has no id is skipped without failing the whole map.
        if (! json::isObject (element))
            continue;

        const auto id = memberText (element, "id");

        if (id.isEmpty())
            continue;

        // A repeated id overwrites the earlier record, so of two elements with the same id the
        // later one counts. Members that are absent stay as empty text.
        load.table[id.toStdString()] = GenomeAddressRecord { memberText (element, "display"), memberText (element, "region"),
                                                             memberText (element, "control_type"),
                                                             memberText (element, "range_or_choices"),
                                                             memberText (element, "default"), false };
    }

    if (load.table.empty())
        return failed (std::move (load), noEntriesMessage);

    load.ok = true;
    return load;
}

AddressingMapLoad loadAddressingMapTable()
{
    const auto mapPath = resolveAddressingMapPath();
    juce::String text, sourceLabel;

    if (const auto file = toFile (mapPath); mapPath.isEmpty() || ! platform::isRegularFile (file))
    {
        // The first name that yields bytes wins. If none does, the text stays empty and the parse
        // step reports the missing resource.
        for (const auto* name : { "ADDRESSING_MAP_json", "_ADDRESSING_MAP_json", "ADDRESSING_MAP" })
        {
            int size = 0;

            if (const auto* bytes = BinaryData::getNamedResource (name, size); bytes != nullptr && size > 0)
            {
                text = juce::String::fromUTF8 (bytes, size);
                sourceLabel = juce::String ("BinaryData::") + name;
                break;
            }
        }
    }
    else
    {
        // Set before the read, so that a file which cannot be read is still named in the result.
        sourceLabel = mapPath;

        // An unreadable, oversized or ill-formed file leaves the text empty, which fails the load below.
        text = platform::readRegularTextFile (file, maxAddressingMapBytes).value_or (juce::String());
    }

    auto load = parseAddressingMap (text, sourceLabel);
    // Added after parsing, which knows only the text and label, and on failure as well.
    load.mapPath = mapPath;
    return load;
}

} // namespace orvane::performance
