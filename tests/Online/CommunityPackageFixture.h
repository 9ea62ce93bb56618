#pragma once

#include "Online/CommunityPresetInstaller.h"
#include "ZipFixture.h"

#include <string>
#include <vector>

/*  The "Glass" community package of the installer's tests: its entries, its catalogue detail
    and a listing of what a folder holds.
*/
namespace orvane::test
{

inline const juce::String glassManifest = R"({"package_schema_version": 2, "format": "orvane.orvshare", "asset_class": "pure_synth", "package_id": "community-ada-glass-0123456789abcdef", "preset_id": "preset-0123456789abcdef", "title": "Glass", "name": "Glass", "creator": "Ada", "author": "Ada", "source": "community"})";
inline const std::string glassPreset = R"(<?xml version="1.0" encoding="UTF-8"?><PRESET name="Glass"/>)";
inline const std::string glassMeta = R"({"name": "Glass", "author": "Ada"})";
inline const juce::String glassKey = "community-ada-glass-0123456789abcdef";

inline std::vector<Entry> glassEntries()
{
    return { { "manifest.json", glassManifest.toStdString(), true }, { "preset.orvpreset", glassPreset, true },
             { "preset.orvpreset.meta.json", glassMeta, true } };
}

inline online::DetailResponse glassDetail()
{
    online::DetailResponse detail;
    detail.slug = "glass";
    detail.title = "Glass";
    detail.creator = "Ada";
    detail.excerpt = "A glassy pad.";
    detail.delivery.packageId = glassKey;
    detail.packageId = glassKey;
    detail.delivery.presetId = "preset-0123456789abcdef";
    detail.delivery.version = "1.0.0";
    return detail;
}

inline juce::StringArray strings (std::initializer_list<juce::String> texts)
{
    juce::StringArray array;

    for (const auto& text : texts)
        array.add (text);

    return array;
}

/** Every file and folder below the folder, as sorted relative paths; none when it is missing. */
inline juce::StringArray treeOf (const juce::File& folder)
{
    juce::StringArray paths;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        paths.add (entry.getFile().getRelativePathFrom (folder));

    paths.sort (false);
    return paths;
}

/** The member names of a JSON object's text, in their order. */
inline juce::StringArray memberNames (const juce::String& jsonText)
{
    juce::StringArray names;

    if (const auto parsed = juce::JSON::parse (jsonText); auto* object = parsed.getDynamicObject())
        for (const auto& member : object->getProperties())
            names.add (member.name.toString());

    return names;
}

inline const juce::StringArray installStateKeys = strings ({ "schemaVersion", "installedUtc", "packageKey", "package_id", "preset_id",
                                                            "slug", "title", "sha256", "version", "source" });

} // namespace orvane::test
