/*
 * Finds wavetable files on disk and describes them as registry entries. loadNativeFactoryPacks
 * searches the catalogue for manifests, and scanPack handles each pack in two passes: first the
 * items its manifest lists, then the remaining WAV files in its folder. Problems with a manifest
 * or an item become registry messages, and the scan goes on. User files take a simpler route:
 * findWavFilesIn lists a folder and makeUserWavetableEntry builds an entry, which the caller has
 * to register.
 */
#include "WavetableLibraryFiles.h"

#include "ContentFolders.h"
#include "SampleCache.h"
#include "Core/JsonText.h"
#include "Platform/FileAccess.h"
#include "Platform/Folders.h"

#include <filesystem>

namespace
{
// The manifest keys read here need four levels: root object, items array, item, and its category
// array.
constexpr int maxManifestNesting = 8;
const juce::String factoryLevel ("Factory");
const juce::String nativeFactoryLevel ("Native Factory");
const juce::String uncategorised ("Uncategorised");

// The extension test ignores case, so "A.WAV" counts too. The searches below therefore ask for all
// files and filter them here.
bool isWavFile (const juce::File& file)
{
    return file.hasFileExtension ("wav");
}

/** Every WAV file below folder, at any depth, without following links. */
juce::Array<juce::File> findWavFilesBelow (const juce::File& folder)
{
    juce::Array<juce::File> found;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        if (isWavFile (file))
            found.add (file);

    return found;
}

/** The item's file inside the pack, or an empty File when its path is absolute, climbs out with
    "..", or leads (through a link) outside the pack or to something that is not a regular file.
    A file that does not exist yet is returned: it is listed as missing.
*/
juce::File resolvePackItemFile (const juce::File& packFolder, const juce::String& rawPath)
{
    const auto trimmed = rawPath.trim();

    // Refuses rooted paths, home paths and drive letters such as "C:" up front, because
    // getChildFile would follow an absolute path instead of staying below the pack folder.
    if (trimmed.startsWithChar ('/') || trimmed.startsWithChar ('\\') || trimmed.startsWithChar ('~')
        || (trimmed.length() >= 2 && trimmed[1] == ':'))
        return {};

    const auto relative = normaliseRelativePath (trimmed);

    // Compares whole path parts, so "../a.wav" is refused while a name like "a..b.wav" passes.
    if (juce::StringArray::fromTokens (relative, "/", {}).contains (".."))
        return {};

    const auto file = packFolder.getChildFile (relative);

    if (! orvane::platform::isInsideFolder (file, packFolder))
        return {};

    // symlink_status examines a link itself and not its target. A link whose target is gone
    // therefore does not count as a missing file and has to pass the regular-file test. The
    // error_code overload reports failure without throwing.
    std::error_code error;
    const auto status = std::filesystem::symlink_status (file.getFullPathName().toStdString(), error);

    if (! error && status.type() != std::filesystem::file_type::not_found && ! orvane::platform::isRegularFileInside (file, packFolder))
        return {};

    return file;
}

// Gives an empty list for anything that is not an array.
juce::StringArray levelsOf (const juce::var& value)
{
    juce::StringArray levels;

    if (const auto* array = value.getArray())
        for (const auto& level : *array)
            levels.add (level.toString());

    return levels;
}

void registerPackFile (WavetableRegistry& registry, const juce::String& id, const juce::String& name,
                       const juce::StringArray& category, const juce::String& version, const juce::File& file)
{
    WavetableRegistryEntry entry;
    entry.id = id;
    entry.displayName = name;
    entry.origin = WavetableOrigin::NativeFactory;
    entry.categoryPath = category;
    entry.manifestVersion = version;
    entry.filePath = file.getFullPathName();
    entry.factoryContent = true;
    registry.registerWavetable (entry);
}

// A pack is the folder that holds the manifest. Unreadable text and malformed JSON end in the same
// message, since both leave json without an object.
void scanPack (WavetableRegistry& registry, const juce::File& manifest)
{
    const auto path = manifest.getFullPathName();
    const auto text = orvane::platform::readRegularTextFile (manifest, maxManifestBytes);
    const auto json = text ? orvane::json::parseBounded (*text, maxManifestNesting) : juce::var();

    if (! orvane::json::isObject (json))
    {
        registry.addMessage ("Invalid Native Factory manifest JSON: " + path);
        return;
    }

    const auto packId = json["packId"].toString().trim();
    const auto packVersion = json["version"].toString().trim();

    // The packId is part of every entry id of the pack, so nothing is registered without it, not
    // even the WAV files lying in the folder.
    if (packId.isEmpty())
    {
        registry.addMessage ("Native Factory manifest missing packId: " + path);
        return;
    }

    const auto packFolder = manifest.getParentDirectory();
    const auto prefix = "native:" + packId + ":";
    // Relative paths of the items handled in the first pass, so that the second pass does not
    // register those files again.
    juce::StringArray listed;

    if (const auto* items = json["items"].getArray())
    {
        for (const auto& item : *items)
        {
            if (! orvane::json::isObject (item))
                continue;

            // A missing key reads as an empty string, so the checks below cover absent and blank
            // values alike.
            const auto rawFile = item["file"].toString();
            const auto relativeFile = normaliseRelativePath (rawFile);
            auto id = item["id"].toString().trim();
            auto name = item["name"].toString().trim();

            if (isPlaceholderWavetableName (relativeFile) || isPlaceholderWavetableName (id) || isPlaceholderWavetableName (name))
            {
                registry.addMessage ("Skipping Native Factory scaffold placeholder item in: " + path);
                continue;
            }

            if (relativeFile.isEmpty())
            {
                registry.addMessage ("Skipping Native Factory manifest item without file path in: " + path);
                continue;
            }

            // Takes the raw text because the resolver has to see a leading separator or drive
            // letter as it was written.
            const auto file = resolvePackItemFile (packFolder, rawFile);

            if (file == juce::File())
            {
                registry.addMessage ("Skipping Native Factory manifest item outside its pack in: " + path);
                continue;
            }

            // Derived again from the resolved file, so it has the same form as the paths computed
            // in the second pass, where the two are compared without regard to case.
            const auto relative = normaliseRelativePath (file.getRelativePathFrom (packFolder));
            listed.addIfNotAlreadyThere (relative, true);

            // The same form that the second pass uses, so a file has one id whether it is listed
            // without an id or discovered. In pack "pads", "Warm/a.wav" becomes
            // "native:pads:file:Warm/a.wav".
            if (id.isEmpty())
                id = "file:" + relative;

            if (name.isEmpty())
                name = file.getFileNameWithoutExtension();

            auto levels = levelsOf (item["categoryPath"]);

            // A categoryPath array wins even when it is empty, which ends as "Uncategorised".
            // Otherwise a category array is used, and failing that the folder names in the path.
            if (! item["categoryPath"].isArray())
                levels = item["category"].isArray() ? levelsOf (item["category"]) : makeCategoryPathFromRelativeFile (relative);

            const auto* object = item.getDynamicObject();
            // Tests for the key and not for text, so an item with an empty version overrides the
            // pack's version.
            const auto version = object->hasProperty ("version") ? item["version"].toString().trim() : packVersion;
            registerPackFile (registry, prefix + id, name, makeNativeFactoryCategoryPath (levels), version, file);
        }
    }
    else
    {
        registry.addMessage ("Native Factory manifest has no items array; auto-discovering WAV files in: " + path);
    }

    // Runs with or without an items array, so WAV files the manifest does not mention are
    // registered too.
    for (const auto& file : findWavFilesBelow (packFolder))
    {
        const auto relative = normaliseRelativePath (file.getRelativePathFrom (packFolder));

        if (listed.contains (relative, true) || ! orvane::platform::isRegularFileInside (file, packFolder))
            continue;

        registerPackFile (registry, prefix + "file:" + relative, file.getFileNameWithoutExtension(),
                          makeCategoryPathFromRelativeFile (relative), packVersion, file);
    }
}
} // namespace

//==============================================================================
juce::File getCatalogWavetablesFolder()
{
    // An empty File is passed on as it is; loadNativeFactoryPacks then scans nothing.
    const auto product = orvane::platform::getCommonProductDataFolder();
    return product == juce::File() ? juce::File() : product.getChildFile ("Catalog").getChildFile ("Wavetables");
}

juce::File getUserLibraryFolder()
{
    return orvane::platform::getDocumentsFolder().getChildFile ("ORVANE").getChildFile ("User Library");
}

// Matches anywhere in the text and in any case, so a real name such as "Dummy Bass" is caught as
// well.
bool isPlaceholderWavetableName (const juce::String& text)
{
    const auto lower = text.trim().toLowerCase();

    for (const auto* word : { "replace with", "wavetable name", "dummy", "placeholder" })
        if (lower.contains (word))
            return true;

    return false;
}

juce::StringArray makeNativeFactoryCategoryPath (const juce::StringArray& rawLevels)
{
    juce::StringArray levels;

    for (const auto& level : rawLevels)
        if (level.trim().isNotEmpty())
            levels.add (level.trim());

    if (levels.isEmpty())
        levels.add (uncategorised);

    // A path that already starts with both levels is returned as it is, so they are not doubled. {
    // "Pads" } becomes { "Factory", "Native Factory", "Pads" }.
    if (levels.size() >= 2 && levels[0].equalsIgnoreCase (factoryLevel) && levels[1].equalsIgnoreCase (nativeFactoryLevel))
        return levels;

    // Each insert goes to the front, so the second level has to be inserted before the first.
    levels.insert (0, nativeFactoryLevel);
    levels.insert (0, factoryLevel);
    return levels;
}

juce::StringArray makeCategoryPathFromRelativeFile (const juce::String& relativePath)
{
    juce::StringArray levels { factoryLevel, nativeFactoryLevel };
    const auto slash = relativePath.lastIndexOfChar ('/');
    bool hasFolder = false;

    // Only folders become levels: "Warm/Soft/a.wav" adds "Warm" and "Soft", while a bare "a.wav"
    // ends under "Uncategorised".
    if (slash > 0)
    {
        for (const auto& level : juce::StringArray::fromTokens (relativePath.substring (0, slash), "/", {}))
        {
            if (level.trim().isNotEmpty())
            {
                levels.add (level.trim());
                hasFolder = true;
            }
        }
    }

    if (! hasFolder)
        levels.add (uncategorised);

    return levels;
}

void loadNativeFactoryPacks (WavetableRegistry& registry, const juce::File& catalogueFolder)
{
    // Old messages go first, because scanPack adds new ones that must survive this call.
    registry.clearMessages();
    registry.removeMissingEntriesIf ([] (const WavetableRegistryEntry& e)
    {
        return e.origin == WavetableOrigin::NativeFactory
            && (isPlaceholderWavetableName (e.displayName)
                || isPlaceholderWavetableName (e.filePath.fromLastOccurrenceOf ("/", false, false)));
    });

    if (catalogueFolder != juce::File())
    {
        if (! catalogueFolder.exists())
            catalogueFolder.createDirectory();

        for (const auto& manifest : catalogueFolder.findChildFiles (juce::File::findFiles, true, "manifest.json",
                                                                    juce::File::FollowSymlinks::no))
            scanPack (registry, manifest);
    }

    // Comes after the scan so that it sees the new entries, and runs even without a catalogue
    // folder because entries may have been removed above.
    registry.rebuildAvailableWavetables();
}

// The id contains the full path, so a moved or renamed file gets a different id.
WavetableRegistryEntry makeUserWavetableEntry (const juce::File& file)
{
    WavetableRegistryEntry entry;
    entry.id = "user:wavetable:" + file.getFullPathName();
    entry.displayName = file.getFileNameWithoutExtension();
    entry.origin = WavetableOrigin::UserFile;
    entry.categoryPath = { "User", "Wavetables" };
    entry.filePath = file.getFullPathName();
    entry.factoryContent = false;
    return entry;
}

// Looks at this folder only, not below it. The result is sorted because a directory search
// promises no order.
juce::Array<juce::File> findWavFilesIn (const juce::File& folder)
{
    juce::Array<juce::File> found;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (isWavFile (file))
            found.add (file);

    found.sort();
    return found;
}
