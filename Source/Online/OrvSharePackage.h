#pragma once

#include "Platform/FileAccess.h"

#include "CatalogRecords.h"

#include <optional>

/*  The ".orvshare" share package: a ZIP of exactly "manifest.json", "preset.orvpreset" and
    "preset.orvpreset.meta.json", and the one validation every reader runs before it trusts a
    byte of one, whether downloaded, built or part of a purchased pack.

    validateOrvSharePackage checks, in order and stopping at the first failure: the file, its
    size (1..50 MiB), its digest, the archive's three regular entries at safe paths, their
    declared expansion (the directory alone, before anything is inflated), the bounded JSON
    of the manifest and the sidecar (no duplicate keys), the purchased-pack contract when asked,
    the identities against the catalogue's, the schema and the asset class. It never extracts
    and never writes; extractors copy with their own bounds, since declared sizes can lie.
    Plain functions: any thread, no shared state.
*/
namespace orvane::online
{

struct OrvSharePackageCheck
{
    bool ok = false;
    int phase = 0;              // a CommunityInstallPhase: 0, PackageInvalid or UnsupportedClient
    juce::String code;          // stable failure code; empty on success
    juce::String message;       // "Package verified." on success
    juce::var manifest, meta;
    juce::String packageId, presetId;
    int schemaVersion = 0;
};

static constexpr juce::int64 maxOrvSharePackageBytes = 52428800;
static constexpr juce::int64 maxOrvShareExpandedBytes = 104857600;
static constexpr juce::int64 orvShareExpansionRatio = 20;
static constexpr juce::int64 maxOrvShareJsonEntryBytes = 1048576;

/** The validation; see the note at the top. expected supplies the catalogue's identity
    (delivery.packageId, packageId, delivery.presetId, packageSchemaVersion, assetClass).
*/
OrvSharePackageCheck validateOrvSharePackage (const juce::File& packageFile, const DetailResponse& expected,
                                              const juce::String& expectedSha256, bool purchasedPackContract);

/** The lower-case hex SHA-256 of a file (Platform/FileAccess.h). */
using platform::computeFileSha256Hex;

/** What juce::ZipFile will list from an archive, found from its central directory's bytes
    before any name becomes a String: the number of entries and whether every stored name is
    well-formed UTF-8. (JUCE makes each name a String of the raw bytes, and a name ending in a
    lone lead byte or in 0xFF bytes then makes every later read of it run past its end.) The
    directory is found and walked exactly as JUCE 7 does it.
*/
struct ZipDirectoryScan
{
    int numEntries = 0;
    bool namesWellFormed = true;
};

ZipDirectoryScan scanZipDirectory (juce::InputStream& archive);

/** The archive over the package's opened file, or null when the file cannot be opened or a
    stored name is not well-formed UTF-8. Every reader of a package opens it here.
*/
std::unique_ptr<juce::ZipFile> openZipArchive (const juce::File& packageFile);

/** The bounded JSON object of one entry: declared 0..1 MiB, read in 8 KiB chunks and stopped
    past 1 MiB, nesting at most 32, no key twice in one object. False, and out left void, when
    any rule fails or the text is not one object.
*/
bool readZipEntryJson (juce::ZipFile& archive, int entryIndex, juce::var& out);

/** The index of the entry stored under exactly this name (case-sensitive), or -1. */
int findZipEntry (juce::ZipFile& archive, const juce::String& name);

/** The inflated bytes of an entry, stopped past its declared size and past maxBytes; nothing
    when the entry is missing, declares more than maxBytes or cannot be read.
*/
std::optional<juce::MemoryBlock> readZipEntryBytes (juce::ZipFile& archive, int entryIndex, juce::int64 maxBytes);

/** The stored name with every backslash made a slash. */
juce::String normaliseZipEntryName (const juce::String& name);

/** False for an empty name, a leading "/" or "\", ".." anywhere, ":", a leading ".", a name
    under "__MACOSX/", and any piece between slashes that is empty, ".", ".." or starts with
    "." (so a folder's name, ending in "/", is unsafe).
*/
bool isSafeZipEntryPath (const juce::String& normalisedName);

//==============================================================================
/** Trimmed and lower-cased; a-z, 0-9, "_" and "-" kept, any other run made one "-", no "-" at
    either end nor twice in a row; "preset" when nothing is left.
*/
juce::String makeSlug (const juce::String& text);

/** The slug cut to maximum characters (at least 1), then "-" and "_" trimmed from its end. */
juce::String makeBoundedSlug (const juce::String& text, int maximum);

/** The first 16 hex digits of the SHA-256 of the source preset file and its sidecar (or,
    without a sidecar file, the preset's name, author, pack id and source name).
*/
juce::String computeOrvShareStableId (const juce::File& presetFile, const juce::File& sidecarFile, const juce::String& name,
                                      const juce::String& author, const juce::String& packId, const juce::String& sourceName);

/** "community-" + author and name slugs + "-" + the stable id, at most 64 characters. */
juce::String makeOrvSharePackageId (const juce::String& stableId, const juce::String& author, const juce::String& name);

/** "preset-" + the stable id, at most 64 characters. */
juce::String makeOrvSharePresetId (const juce::String& stableId);

/** After trimming, 1..64 characters of A-Z, a-z, 0-9, "_" and "-". */
bool isServerSafeId (const juce::String& id);

} // namespace orvane::online
