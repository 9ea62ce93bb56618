/*
 * Turns the folders of the community library into preset records. listInstalledCommunityPresets
 * walks the root and hands each folder to readInstalledCommunityEntry, which wants four files
 * present, takes the sidecar's record first and fills its gaps from the install state and the
 * manifest. The JSON helpers reduce values of mixed types to text, with empty text standing for
 * nothing usable. The navigation list is the same listing passed through the query's filter.
 * Nothing is remembered between calls, so each listing reads the disk again.
 */
#include "CommunityPresets.h"

#include "Core/JsonText.h"
#include "Platform/FileAccess.h"
#include "Platform/Folders.h"
#include "PresetSidecar.h"

#include <algorithm>

namespace orvane
{

namespace
{
    const juce::String stagingFolderName { "_staging" };
    const juce::String installedPackId { "Installed" };

    bool isFolderNameCharacter (juce::juce_wchar c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    }

    juce::String firstNonEmpty (std::initializer_list<juce::String> texts)
    {
        for (const auto& text : texts)
            if (text.isNotEmpty())
                return text;

        return {};
    }
} // namespace

//==============================================================================
juce::File getCommunityPresetsFolder()
{
    const auto product = platform::getCommonProductDataFolder();
    // An unknown data folder is passed on as an empty File, which listInstalledCommunityPresets
    // tests for before it lists anything.
    return product == juce::File() ? juce::File() : product.getChildFile ("Community Presets");
}

juce::String sanitiseCommunityPresetFolderName (const juce::String& installKey)
{
    const auto trimmed = installKey.trim();
    juce::String name;

    for (auto p = trimmed.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Path separators become "_" too, so the name stays a single path component: "a/b" gives
        // "a_b".
        name << (isFolderNameCharacter (c) ? juce::String::charToString (c) : juce::String ("_"));
    }

    // One pass is not enough for longer runs: "...." becomes ".." and only then ".". Each pass
    // shortens the name, so the loop ends.
    while (name.contains (".."))
        name = name.replace ("..", ".");

    // Runs are already single dots here. The key "../x" has become "._x" and leaves as "_x"; a key
    // of dots alone leaves as an empty name.
    while (name.startsWithChar ('.'))
        name = name.substring (1);

    while (name.endsWithChar ('.'))
        name = name.dropLastCharacters (1);

    return name;
}

juce::String jsonPropertyToString (const juce::var& object, const juce::Identifier& property)
{
    if (auto* members = object.getDynamicObject())
        return jsonValueToString (members->getProperties()[property]);

    return {};
}

juce::String jsonValueToString (const juce::var& value)
{
    // Missing members, null, arrays and objects come out empty, which lets firstNonEmpty and
    // readJsonLabel move on to their next choice.
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return value.toString();

    return {};
}

std::optional<juce::String> readJsonLabel (const juce::var& element)
{
    static const juce::Identifier labelKeys[] { "slug", "name", "label" };

    // A string counts as a label even when empty, whereas an object's empty members are passed
    // over.
    if (element.isString())
        return element.toString();

    if (auto* members = element.getDynamicObject())
    {
        // The order of the keys is the preference: an object with an empty "slug" and the name
        // "Dark" gives "Dark".
        for (const auto& key : labelKeys)
            if (auto label = jsonValueToString (members->getProperties()[key]); label.isNotEmpty())
                return label;

        return std::nullopt;
    }

    if (element.isVoid())
        return std::nullopt;

    return element.toString();
}

juce::StringArray readJsonLabelList (const juce::var& object, const juce::Identifier& property)
{
    juce::StringArray labels;

    if (auto* members = object.getDynamicObject())
        if (const auto* array = members->getProperties()[property].getArray())
            for (const auto& element : *array)
                if (auto label = readJsonLabel (element))
                    labels.add (std::move (*label));

    return labels;
}

void appendJsonLabels (const juce::var& object, const juce::Identifier& property, juce::StringArray& labels)
{
    // A property is either an array or a single value, so at most one of the two steps adds
    // anything.
    labels.addArray (readJsonLabelList (object, property));

    if (auto single = jsonPropertyToString (object, property); single.isNotEmpty())
        labels.add (single);
}

//==============================================================================
PresetInfo readInstalledCommunityEntry (const juce::File& folder, const juce::String& key, juce::String* reason)
{
    // The default record has no name, and that is how the listing recognises a folder it has to
    // skip.
    const auto fail = [reason] (const char* text)
    {
        if (reason != nullptr)
            *reason = text;

        return PresetInfo();
    };

    const auto stateFile = folder.getChildFile ("preset.orvpreset");
    const auto sidecar = folder.getChildFile ("preset.orvpreset.meta.json");
    const auto manifestFile = folder.getChildFile ("manifest.json");
    const auto installStateFile = folder.getChildFile ("install_state.json");

    // The files are tested in a fixed order, so the reason names the first one missing even when
    // several are.
    if (! platform::isRegularFile (stateFile))
        return fail ("missing preset.orvpreset");

    if (! platform::isRegularFile (sidecar))
        return fail ("missing preset.orvpreset.meta.json");

    if (! platform::isRegularFile (manifestFile))
        return fail ("missing manifest.json");

    if (! platform::isRegularFile (installStateFile))
        return fail ("missing install_state.json");

    const auto installState = readJsonObjectFile (installStateFile);

    if (! json::isObject (installState))
        return fail ("invalid install_state.json");

    // An install state without a source is accepted; " Community " passes as well after trimming
    // and lower-casing.
    if (const auto source = jsonPropertyToString (installState, "source").trim().toLowerCase();
        source.isNotEmpty() && source != "community")
        return fail ("install_state.json is not a Community install");

    const auto manifest = readJsonObjectFile (manifestFile);

    if (! json::isObject (manifest))
        return fail ("invalid manifest.json");

    auto record = readPresetSidecar (stateFile);
    // These fields are set after the sidecar has been read, so nothing in the sidecar can decide
    // where the preset lives or which pack it belongs to.
    record.file = stateFile;
    record.sidecarFile = sidecar;
    record.source = PresetSourceType::Installed;
    record.packId = installedPackId;

    // The key comes last, so the name stays empty only if the key is empty too.
    if (record.name.isEmpty())
        record.name = firstNonEmpty ({ jsonPropertyToString (installState, "title"), jsonPropertyToString (manifest, "title"), key });

    if (record.author.isEmpty())
        record.author = firstNonEmpty ({ jsonPropertyToString (manifest, "creator"), jsonPropertyToString (manifest, "author") });

    if (record.description.isEmpty())
        record.description = firstNonEmpty ({ jsonPropertyToString (manifest, "description"),
                                              "Installed locally from the ORVANE Community library." });

    appendJsonLabels (manifest, "tags", record.tags.freeform);
    appendJsonLabels (manifest, "genres", record.tags.genre);

    // Normalising waits until the manifest's labels are appended, so both sources go through it
    // together.
    for (auto* list : { &record.tags.type, &record.tags.genre, &record.tags.character, &record.tags.engine, &record.tags.freeform })
        normaliseTagList (*list);

    // Clears what an earlier call may have left in the caller's string; the check below can still
    // set a new reason.
    if (reason != nullptr)
        reason->clear();

    if (! platform::isRegularFile (record.file) || record.name.isEmpty())
        return fail ("installed preset metadata is invalid");

    return record;
}

std::vector<PresetInfo> listInstalledCommunityPresets (juce::StringArray* reasons)
{
    std::vector<PresetInfo> records;
    const auto root = getCommunityPresetsFolder();

    if (root == juce::File() || ! root.isDirectory())
        return records;

    for (const auto& folder : root.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no))
    {
        // The key serves as fallback name and as label in the reasons. Sanitising leaves
        // "_staging" unchanged, so the comparison still finds it.
        const auto key = sanitiseCommunityPresetFolderName (folder.getFileName());

        if (key.isEmpty() || key == stagingFolderName)
            continue;

        juce::String reason;
        auto record = readInstalledCommunityEntry (folder, key, &reason);

        if (platform::isRegularFile (record.file) && record.name.isNotEmpty())
            records.push_back (std::move (record));
        else if (reasons != nullptr && reason.isNotEmpty())
            reasons->add (key + ": " + reason);
    }

    // Directory order is not dependable, hence the sort. Names that differ only in case compare
    // equal and have no fixed order among themselves.
    std::sort (records.begin(), records.end(), [] (const PresetInfo& a, const PresetInfo& b)
    {
        return a.name.compareIgnoreCase (b.name) < 0;
    });

    return records;
}

std::vector<PresetInfo> buildCommunityNavigationList (const PresetQuery& query)
{
    juce::StringArray reasons;
    const auto installed = listInstalledCommunityPresets (&reasons);

    for (const auto& reason : reasons)
    {
        // DBG expands to nothing in release builds, which would leave the loop variable unused.
        juce::ignoreUnused (reason);
        DBG ("Installed Community navigation skipped: " << reason);
    }

    return filterCommunityPresetRecords (installed, query);
}

} // namespace orvane
