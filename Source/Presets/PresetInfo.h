#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

/*  The preset record and its parts.

    Every part of the preset library, the browser, the share and install flows and Genesis
    exchange presets as one plain value, PresetInfo: where its files are, where it came from,
    its texts, tags, analysis numbers, macro snapshot, user data and, for generated presets,
    their provenance. Copying copies every member deeply; nothing is shared between records.
    The sidecar (PresetSidecar.h) maps a record to JSON; the index fills, filters and ranks them.
*/
namespace orvane
{

/** Where a record belongs. The values are stored. */
enum class PresetSourceType : int32_t
{
    Factory = 0,
    User = 1,
    Pack = 2,
    Favorites = 3,
    Recents = 4,
    OnlineCatalog = 5,
    Installed = 6,
    StoreCatalog = 7
};

/** "Factory", "User", .. "StoreCatalog"; "User" for a value outside 0..7. */
juce::String presetSourceToString (PresetSourceType source);

/** Trims, lower-cases and matches the accepted texts (also "online" and "community" for
    OnlineCatalog, "installedcommunity" and "communityinstalled" for Installed); User otherwise.
*/
PresetSourceType presetSourceFromString (const juce::String& text);

/** Trims every entry, drops empty ones and keeps the first letter-case form of each tag,
    in list order.
*/
void normaliseTagList (juce::StringArray& tags);

/** Trims, drops empty entries, sorts case-insensitively and drops case-insensitive repeats:
    for lists that are sets of identifiers rather than user tags.
*/
void normaliseSortedStringList (juce::StringArray& entries);

//==============================================================================
/** A preset's tags; the sidecar uses the same five names. */
struct TagSet
{
    juce::StringArray type;         // kind of sound: bass, lead, pluck, keys ..
    juce::StringArray genre;
    juce::StringArray character;    // descriptive words
    juce::StringArray engine;       // synthesis engines or features used
    juce::StringArray freeform;

    /** Every tag in the order type, genre, character, engine, freeform, duplicates kept. */
    juce::StringArray allTags() const;
};

/** Numbers that describe a sound, for similarity ranking. */
struct PresetAnalysis
{
    float brightness = 0.0f;
    float movement = 0.0f;
    float noisiness = 0.0f;
    float bassEnergy = 0.0f;
    float polyphony = 0.0f;
    int32_t lfoCount = 0;
    int32_t msegCount = 0;
    std::vector<int32_t> macroUsed;     // the macros in use, by number
    bool forgeUsed = false;
    juce::StringArray wtSets;           // the wavetable sets in use

    /** True when every number is exactly zero (NaN is not), forgeUsed is off and both lists
        are empty.
    */
    bool isEmpty() const noexcept;
};

/** One macro of a record's macro snapshot. */
struct MacroSnapshotEntry
{
    juce::String name;
    float value = 0.0f;
};

/** Provenance of a preset the Genesis engine produced. */
struct PresetGenerationInfo
{
    juce::String system { "OrvaneIntentEngine" };
    juce::String generatorVersion;
    juce::String intentSchemaVersion;
    juce::String recipeSchemaVersion;
    juce::String compilerVersion;
    juce::String sourcePromptHash;
    juce::String sourcePromptRedacted;
    juce::StringArray sourcePresetIds;
    juce::String candidateReportJson;
    juce::String createdUtc;
};

/** What the index scan found when it read a record's state file. */
enum class PresetValidationStatus : int32_t
{
    Unchecked = 0,
    Valid = 1,
    Unreadable = 2,     // the state file did not parse
    Invalid = 3         // the state failed validatePresetState
};

//==============================================================================
/** The preset record. */
struct PresetInfo
{
    juce::File file;                    // the ".orvpreset" state file
    juce::File sidecarFile;             // the ".orvpreset.meta.json" sidecar
    PresetSourceType source = PresetSourceType::User;
    juce::String packId { "User" };     // "FactoryCore", "User", the pack folder's name, ..
    juce::String name;
    juce::String author;
    juce::String description;
    TagSet tags;
    PresetAnalysis analysis;
    std::vector<MacroSnapshotEntry> macroSnapshot;
    bool favorite = false;
    double rating = 0.0;
    int32_t usageCount = 0;
    int64_t createdUtc = 0;             // milliseconds since 1970-01-01 UTC
    int64_t modifiedUtc = 0;
    juce::String productId;
    juce::String purchasedPackRef;      // the purchased-pack fields and the store fields are
    juce::String purchasedItemId;       // carried for the online subsystem; the sidecar does
    juce::String purchasedManifestSha256;   // not store them
    bool purchasedPackVerified = false;
    PresetValidationStatus validationStatus = PresetValidationStatus::Unchecked;
    juce::String validationMessage;
    double price = 0.0;
    juce::String currency;
    juce::String coverImage;
    std::optional<PresetGenerationInfo> generated;

    /** True when the file path names an existing file (not a folder) and the name is not
        empty. Asks the file system: message thread.
    */
    bool isLoadable() const;
};

} // namespace orvane
