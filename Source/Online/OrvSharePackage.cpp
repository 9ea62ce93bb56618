/*
 * Decides whether a downloaded .orvshare package may be installed, and derives the ids and slugs
 * such packages carry. validateOrvSharePackage looks at the file, its digest, the raw zip
 * directory, the entries, the two JSON documents and finally the identity, and stops at the first
 * refusal. scanZipDirectory reads the directory bytes before juce::ZipFile makes strings of them,
 * and both must count the same entries. For ids, computeOrvShareStableId hashes the content, and
 * makeOrvSharePackageId and makeOrvSharePresetId shape that hash into bounded text through
 * makeBoundedSlug.
 */
#include "OrvSharePackage.h"

#include "Core/JsonText.h"
#include "Core/Utf8Text.h"
#include "Platform/FileAccess.h"
#include "Presets/CommunityPresets.h"

#include <juce_cryptography/juce_cryptography.h>
#include <sodium.h>

#include <cstring>
#include <set>

namespace orvane::online
{

namespace
{
    constexpr int packageInvalid = (int) CommunityInstallPhase::PackageInvalid;
    constexpr int unsupportedClient = (int) CommunityInstallPhase::UnsupportedClient;

    const char* const manifestName = "manifest.json";
    const char* const presetName = "preset.orvpreset";
    const char* const metaName = "preset.orvpreset.meta.json";

    // A fixed code for programs paired with the sentence shown to the user; refuse copies both
    // into a check.
    struct Refusal
    {
        const char* code;
        const char* message;
    };

    constexpr Refusal missingPackage { "missing_package", "Downloaded Community package is missing." };
    constexpr Refusal sizeOutOfRange { "package_size_out_of_range", "Downloaded package exceeds the supported size bound." };
    constexpr Refusal hashMismatch { "hash_mismatch", "Downloaded Community package failed SHA256 verification." };
    constexpr Refusal zipOpenFailed { "zip_open_failed", "Downloaded Community package is not a readable .orvshare ZIP file." };
    constexpr Refusal zipEntryCount { "zip_entry_count", "A schema-1 .orvshare package must contain exactly three files." };
    constexpr Refusal zipEntryInvalid { "zip_entry_invalid", "Community package contains an unreadable ZIP entry." };
    constexpr Refusal zipEntryType { "zip_entry_type", "Community package contains a link or non-regular file." };
    // Ends in a colon and a space because refuse appends the entry's name.
    constexpr Refusal zipTraversal { "zip_traversal", "Community package contains an unsafe ZIP path: " };
    constexpr Refusal zipDuplicatePath { "zip_duplicate_path", "Community package contains duplicate ZIP paths." };
    constexpr Refusal zipSizeInvalid { "zip_size_invalid", "Community package contains an invalid entry size." };
    constexpr Refusal zipExpansionBound { "zip_expansion_bound", "Community package exceeds the extraction bound." };
    constexpr Refusal missingManifest { "missing_manifest", "Community package is missing manifest.json." };
    constexpr Refusal missingPreset { "missing_preset", "Community package is missing preset.orvpreset." };
    constexpr Refusal missingMeta { "missing_meta", "Community package is missing preset.orvpreset.meta.json." };
    constexpr Refusal manifestJsonInvalid { "manifest_json_invalid", "Community package manifest.json is not valid JSON." };
    constexpr Refusal metaJsonInvalid { "meta_json_invalid", "Community package preset metadata JSON is invalid." };
    constexpr Refusal contractInvalid { "package_contract_invalid", "Purchased preset package contract is invalid." };
    constexpr Refusal packageIdMismatch { "package_id_mismatch", "Downloaded Community package identity does not match the selected catalog row." };
    constexpr Refusal presetIdMismatch { "preset_id_mismatch", "Downloaded Community preset identity does not match the selected catalog row." };
    constexpr Refusal unsupportedSchema { "unsupported_schema", "This Community package requires a newer ORVANE client." };
    constexpr Refusal unsupportedAssetClass { "unsupported_asset_class", "This Community package contains unsupported assets for the first install lane." };

    // Builds a fresh check, so a refusal carries none of the manifest, metadata or ids gathered
    // before it. The phase is PackageInvalid unless the caller names another, as the schema test
    // does.
    OrvSharePackageCheck refuse (const Refusal& refusal, const juce::String& detail = {}, int phase = packageInvalid)
    {
        OrvSharePackageCheck check;
        check.phase = phase;
        check.code = refusal.code;
        check.message = juce::String (refusal.message) + detail;
        return check;
    }

    /** The purchased-pack contract: exactly ten keys, nine strings and the integer 2. */
    bool meetsPurchasedContract (const juce::var& manifest)
    {
        static const std::set<juce::String> keys { "asset_class", "author", "creator", "format", "name", "package_id",
                                                   "package_schema_version", "preset_id", "source", "title" };
        auto* object = manifest.getDynamicObject();

        // An equal count together with every name being known means no key is missing, since an
        // object holds each name once.
        if (object == nullptr || (size_t) object->getProperties().size() != keys.size())
            return false;

        for (const auto& property : object->getProperties())
        {
            const auto name = property.name.toString();

            if (keys.count (name) == 0 || (name != "package_schema_version" && ! property.value.isString()))
                return false;
        }

        // The number must be stored as an integer: a floating-point 2 is refused, and so is the
        // text "2".
        const auto schema = manifest["package_schema_version"];
        return manifest["format"].toString() == "orvane.orvshare"
            && (schema.isInt() || schema.isInt64()) && (juce::int64) schema == 2
            && manifest["source"].toString() == "official_premium";
    }

    // Purchased packs must match to the letter; for catalogue downloads "Pad-1" and "pad-1" are
    // the same id.
    bool sameId (const juce::String& a, const juce::String& b, bool exact)
    {
        return exact ? a == b : a.equalsIgnoreCase (b);
    }

    // Returns one of its arguments by reference. A caller that passes a temporary, as
    // validateOrvSharePackage does with manifest values, has to copy the result within the same
    // statement.
    const juce::String& firstNonEmpty (const juce::String& a, const juce::String& b)
    {
        return a.isNotEmpty() ? a : b;
    }

    /** Bytes of a file for the stable id; nothing when it is not a readable regular file. */
    juce::MemoryBlock readPart (const juce::File& file)
    {
        return platform::readRegularFile (file, maxOrvSharePackageBytes).value_or (juce::MemoryBlock());
    }

    juce::String trimEnd (juce::String text, juce::juce_wchar c)
    {
        while (text.isNotEmpty() && text.getLastCharacter() == c)
            text = text.dropLastCharacters (1);

        return text;
    }
} // namespace

//==============================================================================
juce::String normaliseZipEntryName (const juce::String& name)
{
    // With backslashes turned into slashes, the path check and the name comparisons have one
    // separator to deal with.
    return name.replaceCharacter ('\\', '/');
}

// Refuses absolute paths, drive letters and streams through ":", hidden names, and anything that
// could climb out of the target folder. The ".." test is deliberately broad and turns away "a..b"
// as well as "a/../b"; "dir/" and "a//b" fail on an empty piece, "a/.b" on a hidden one.
bool isSafeZipEntryPath (const juce::String& name)
{
    if (name.isEmpty() || name.startsWithChar ('/') || name.startsWithChar ('\\') || name.contains ("..")
        || name.containsChar (':') || name.startsWithChar ('.') || name.startsWith ("__MACOSX/"))
        return false;

    // A name ending in "/" leaves an empty last piece.
    juce::StringArray pieces;
    pieces.addTokens (name, "/", {});

    for (const auto& piece : pieces)
        if (piece.isEmpty() || piece == "." || piece == ".." || piece.startsWithChar ('.'))
            return false;

    return true;
}

namespace
{
constexpr juce::uint32 endOfDirectorySignature = 0x06054b50;
constexpr juce::uint32 directoryEntrySignature = 0x02014b50;
// The fixed part of a directory header; the name, extra field and comment of varying length follow
// it.
constexpr size_t directoryEntryBytes = 46;

juce::uint32 readUint32 (const char* bytes) noexcept
{
    return juce::ByteOrder::littleEndianInt (bytes);
}

juce::uint16 readUint16 (const char* bytes) noexcept
{
    return juce::ByteOrder::littleEndianShort (bytes);
}

/** Where juce::ZipFile takes the central directory to start, and how many entries it
    declares: the first end-of-directory record found scanning back in 22-byte windows over
    the last MiB, with JUCE's allowance for an offset that points past the first header.
*/
juce::int64 findDirectory (juce::InputStream& input, int& numEntries)
{
    juce::BufferedInputStream in (input, 8192);
    in.setPosition (in.getTotalLength());
    auto pos = in.getPosition();
    const auto lowestPos = juce::jmax ((juce::int64) 0, pos - 1048576);
    char buffer[32] = {};

    while (pos > lowestPos)
    {
        in.setPosition (pos - 22);
        pos = in.getPosition();
        // The first four bytes of the window read before, which lies later in the file, are kept
        // behind the new one, so a signature split between two windows is still found: at i = 20,
        // two of its bytes come from each.
        std::memcpy (buffer + 22, buffer, 4);

        if (in.read (buffer, 22) != 22)
            return 0;

        for (int i = 0; i < 22; ++i)
        {
            if (readUint32 (buffer + i) != endOfDirectorySignature)
                continue;

            in.setPosition (pos + i);
            in.read (buffer, 22);
            // In the end record, offset 10 holds the total number of entries and offset 16 the
            // start of the directory. numEntries is written only here, so a caller's 0 stays when
            // no record is found.
            numEntries = readUint16 (buffer + 10);
            auto offset = (juce::int64) readUint32 (buffer + 16);

            if (offset >= 4)
            {
                in.setPosition (offset);

                // When no header starts at the recorded offset but one starts four bytes earlier,
                // that earlier place is used; otherwise the offset stays as recorded.
                if ((juce::uint32) in.readInt() != directoryEntrySignature)
                {
                    in.setPosition (offset - 4);

                    if ((juce::uint32) in.readInt() == directoryEntrySignature)
                        offset -= 4;
                }
            }

            return offset;
        }
    }

    return 0;
}
} // namespace

ZipDirectoryScan scanZipDirectory (juce::InputStream& input)
{
    ZipDirectoryScan scan;
    // Remains 0 when no end record is found, so the loop below then counts nothing.
    int declared = 0;
    const auto start = findDirectory (input, declared);
    const auto total = input.getTotalLength();

    // The offset comes from the file and can point past its end, which would make the size below
    // wrap around.
    if (start < 0 || start >= total)
        return scan;

    const auto size = (size_t) (total - start);
    juce::MemoryBlock directory;
    input.setPosition (start);

    if (input.readIntoMemoryBlock (directory, (ssize_t) size) != size)
        return scan;

    // The entries juce::ZipFile adds: each whole header with its whole name inside the directory.
    const auto* bytes = static_cast<const char*> (directory.getData());
    size_t pos = 0;

    for (int i = 0; i < declared; ++i)
    {
        // A header cut off by the end of the data ends the count and is no error in itself: five
        // declared entries with three whole ones give 3, which is then compared with what the
        // archive lists.
        if (pos + directoryEntryBytes > size)
            break;

        const auto* header = bytes + pos;
        const size_t nameBytes = readUint16 (header + 28);

        if (pos + directoryEntryBytes + nameBytes > size)
            break;

        ++scan.numEntries;
        // One malformed name settles it: the flag cannot become true again for later entries.
        scan.namesWellFormed = scan.namesWellFormed && text::isWellFormedUtf8 (header + directoryEntryBytes, nameBytes);
        // Offsets 28, 30 and 32 hold the lengths of name, extra field and comment. For
        // "manifest.json" with neither of the other two, the step is 46 + 13 = 59 bytes.
        pos += directoryEntryBytes + nameBytes + readUint16 (header + 30) + readUint16 (header + 32);
    }

    return scan;
}

// Gives null when the file cannot be opened or an entry name is not well-formed UTF-8.
std::unique_ptr<juce::ZipFile> openZipArchive (const juce::File& packageFile)
{
    // The archive reads the stream that was checked, so the names it makes are the ones seen.
    auto stream = std::make_unique<juce::FileInputStream> (packageFile);

    if (! stream->openedOk() || ! scanZipDirectory (*stream).namesWellFormed)
        return {};

    // The true makes the archive delete the stream, hence the release.
    return std::make_unique<juce::ZipFile> (stream.release(), true);
}

// Compares the stored name exactly, case included, and returns the first match or -1.
int findZipEntry (juce::ZipFile& archive, const juce::String& name)
{
    for (int i = 0; i < archive.getNumEntries(); ++i)
        if (const auto* entry = archive.getEntry (i); entry != nullptr && entry->filename == name)
            return i;

    return -1;
}

// Inflates one entry into memory, or gives nothing when the entry is absent, declares more than
// maxBytes, or fails while being read.
std::optional<juce::MemoryBlock> readZipEntryBytes (juce::ZipFile& archive, int entryIndex, juce::int64 maxBytes)
{
    const auto* entry = archive.getEntry (entryIndex);
    const std::unique_ptr<juce::InputStream> in (entry != nullptr ? archive.createStreamForEntry (entryIndex) : nullptr);

    if (entry == nullptr || in == nullptr || entry->uncompressedSize < 0 || entry->uncompressedSize > maxBytes)
        return std::nullopt;

    juce::MemoryBlock data;
    char buffer[16384];

    for (;;)
    {
        const auto count = in->read (buffer, (int) sizeof (buffer));

        if (count < 0)
            return std::nullopt;

        if (count == 0)
            break;

        // The declared size was held to maxBytes above, so keeping to it also keeps the data
        // within maxBytes. An entry that declares 100 bytes is given up as soon as its stream
        // yields the 101st.
        if ((juce::int64) data.getSize() + count > entry->uncompressedSize)
            return std::nullopt;

        data.append (buffer, (size_t) count);
    }

    return data;
}

// out is cleared first and set only on success, so after false it is void and never a half-read
// document.
bool readZipEntryJson (juce::ZipFile& archive, int entryIndex, juce::var& out)
{
    out = juce::var();
    const auto* entry = archive.getEntry (entryIndex);

    if (entry == nullptr || entry->uncompressedSize < 0 || entry->uncompressedSize > maxOrvShareJsonEntryBytes)
        return false;

    const std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (entryIndex));

    if (stream == nullptr)
        return false;

    // Declared sizes can lie: the inflated stream is read in chunks and stopped past the bound.
    juce::MemoryBlock bytes;
    char chunk[8192];

    for (;;)
    {
        const auto n = stream->read (chunk, (int) sizeof (chunk));

        if (n <= 0)
            break;

        // Tested before the chunk is appended, so the block itself never grows past the bound.
        if ((juce::int64) bytes.getSize() + n > maxOrvShareJsonEntryBytes)
            return false;

        bytes.append (chunk, (size_t) n);
    }

    if (bytes.isEmpty())
        return false;

    const auto text = text::readUtf8 (bytes, text::ByteOrderMark::kept);

    if (! text.has_value())
        return false;

    // Nesting is counted before each level is entered; every key is read as a JSON string and
    // a key repeated within one object refuses the text.
    json::Bounds bounds;
    bounds.maxNesting = 32;
    bounds.maxLength = (int) maxOrvShareJsonEntryBytes;
    bounds.duplicateNamesRefused = true;

    auto value = json::parseBounded (*text, bounds);

    // An array, a bare number or unparsable text ends here: only an object has the properties that
    // callers go on to read.
    if (value.getDynamicObject() == nullptr)
        return false;

    out = std::move (value);
    return true;
}

// The checks depend on their order: the size is known before anything is hashed, names are proven
// well-formed before the archive makes strings of them, and entries are judged before any is
// inflated.
OrvSharePackageCheck validateOrvSharePackage (const juce::File& packageFile, const DetailResponse& expected,
                                              const juce::String& expectedSha256, bool purchasedPackContract)
{
    if (! platform::isRegularFile (packageFile))
        return refuse (missingPackage);

    const auto size = packageFile.getSize();

    if (size <= 0 || size > maxOrvSharePackageBytes)
        return refuse (sizeOutOfRange);

    // An empty expected digest skips the comparison. When one is given, a file that cannot be
    // hashed counts as a mismatch.
    if (const auto wanted = expectedSha256.trim().toLowerCase(); wanted.isNotEmpty())
        if (const auto actual = computeFileSha256Hex (packageFile); actual.isEmpty() || ! actual.equalsIgnoreCase (wanted))
            return refuse (hashMismatch);

    // The names are checked as bytes first: an entry whose name is not well-formed UTF-8 is
    // unreadable, and no String is made of it.
    juce::FileInputStream stream (packageFile);
    const auto directory = stream.openedOk() ? scanZipDirectory (stream) : ZipDirectoryScan();

    if (directory.numEntries == 0)
        return refuse (zipOpenFailed);

    if (directory.numEntries != 3)
        return refuse (zipEntryCount);

    if (! directory.namesWellFormed)
        return refuse (zipEntryInvalid);

    // Reads the very stream that was scanned without owning it, so stream is declared first and
    // outlives the archive.
    juce::ZipFile archive (stream);

    // A difference means the scan and the archive did not see the same directory, and the checks
    // made on one would not hold for the other.
    if (archive.getNumEntries() != directory.numEntries)
        return refuse (zipOpenFailed);

    std::set<juce::String> seen;
    juce::int64 total = 0;
    int manifestIndex = -1, presetIndex = -1, metaIndex = -1;

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto* entry = archive.getEntry (i);

        if (entry == nullptr)
            return refuse (zipEntryInvalid);

        // Bits 28 to 30 hold the Unix file type of anything but a regular file.
        if (entry->isSymbolicLink || ((entry->externalFileAttributes >> 28) & 7u) != 0)
            return refuse (zipEntryType);

        const auto name = normaliseZipEntryName (entry->filename);

        if (! isSafeZipEntryPath (name))
            return refuse (zipTraversal, name);

        // Compared in lower case because "Preset.orvpreset" and "preset.orvpreset" would be one
        // file on a file system that ignores case.
        if (! seen.insert (name.toLowerCase()).second)
            return refuse (zipDuplicatePath);

        if (entry->uncompressedSize < 0)
            return refuse (zipSizeInvalid);

        total += entry->uncompressedSize;

        // Tested after each entry is added. The second limit grows with the package's own size, so
        // a tiny file that declares a very large expansion is refused even below the absolute
        // bound.
        if (total > maxOrvShareExpandedBytes || total > orvShareExpansionRatio * size)
            return refuse (zipExpansionBound);

        // These comparisons respect case, so "Manifest.json" passes the path check but does not
        // count as the manifest.
        if (name == manifestName)
            manifestIndex = i;
        else if (name == presetName)
            presetIndex = i;
        else if (name == metaName)
            metaIndex = i;
    }

    // There are exactly three entries with distinct names, so a stranger among them shows up here
    // as a required one missing.
    if (manifestIndex < 0)
        return refuse (missingManifest);

    if (presetIndex < 0)
        return refuse (missingPreset);

    if (metaIndex < 0)
        return refuse (missingMeta);

    OrvSharePackageCheck check;

    if (! readZipEntryJson (archive, manifestIndex, check.manifest))
        return refuse (manifestJsonInvalid);

    if (! readZipEntryJson (archive, metaIndex, check.meta))
        return refuse (metaJsonInvalid);

    if (purchasedPackContract && ! meetsPurchasedContract (check.manifest))
        return refuse (contractInvalid);

    // The delivery's package id goes before that of the catalogue row. This reference stays valid
    // because both strings belong to expected.
    const auto& reference = firstNonEmpty (expected.delivery.packageId, expected.packageId);
    check.packageId = firstNonEmpty (jsonPropertyToString (check.manifest, "package_id"), reference);

    // Compared only when both sides name an id. If the manifest has none, packageId was just taken
    // from reference and matches by itself.
    if (check.packageId.isNotEmpty() && reference.isNotEmpty() && ! sameId (check.packageId, reference, purchasedPackContract))
        return refuse (packageIdMismatch);

    check.presetId = firstNonEmpty (jsonPropertyToString (check.manifest, "preset_id"), expected.delivery.presetId);

    if (check.presetId.isNotEmpty() && expected.delivery.presetId.isNotEmpty()
        && ! sameId (check.presetId, expected.delivery.presetId, purchasedPackContract))
        return refuse (presetIdMismatch);

    // Outside the purchased contract, which already demands 2, a missing version or one below 1 is
    // replaced by the catalogue's: no version in the manifest and 1 in the row gives 1.
    check.schemaVersion = readJsonInt (check.manifest, "package_schema_version", 0);

    if (! purchasedPackContract && check.schemaVersion < 1)
        check.schemaVersion = expected.packageSchemaVersion;

    // The one refusal with phase UnsupportedClient, which tells the user to update instead of
    // calling the package broken.
    if (check.schemaVersion > 2)
        return refuse (unsupportedSchema, {}, unsupportedClient);

    // The manifest's class wins over the row's; when neither gives one, the package passes.
    const auto assetClass = firstNonEmpty (jsonPropertyToString (check.manifest, "asset_class"), expected.assetClass);

    if (assetClass.isNotEmpty() && assetClass != "pure_synth" && assetClass != "factory_reference")
        return refuse (unsupportedAssetClass);

    check.ok = true;
    check.phase = 0;
    check.message = "Package verified.";
    return check;
}

//==============================================================================
juce::String makeSlug (const juce::String& text)
{
    juce::String slug;
    bool lastWasDash = false;

    const auto lowered = text.trim().toLowerCase();

    // Each run of other characters becomes one dash, while dashes in the text are copied as they
    // are. "Deep -- Pad!" therefore gives "deep---pad-" at the end of this loop.
    for (auto p = lowered.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
        {
            slug += juce::String::charToString (c);
            lastWasDash = c == '-';
        }
        else if (! lastWasDash)
        {
            slug += "-";
            lastWasDash = true;
        }
    }

    slug = slug.trimCharactersAtStart ("-").trimCharactersAtEnd ("-");

    // Repeated because one pass turns "---" into "--" only. The example ends as "deep-pad", and a
    // text without any usable character, such as "!!!", as "preset".
    while (slug.contains ("--"))
        slug = slug.replace ("--", "-");

    return slug.isEmpty() ? juce::String ("preset") : slug;
}

// Cutting can expose a separator at the new end, which is then removed: "deep-pad" with a maximum
// of 5 is cut to "deep-" and becomes "deep".
juce::String makeBoundedSlug (const juce::String& text, int maximum)
{
    auto slug = makeSlug (text);

    if (slug.length() > maximum)
    {
        slug = trimEnd (trimEnd (slug.substring (0, juce::jmax (1, maximum)), '-'), '_');

        if (slug.isEmpty())
            slug = "preset";
    }

    return slug;
}

// The hash covers an exact sequence of bytes, each part followed by a newline. Changing a label,
// the order or a separator would give existing presets different ids.
juce::String computeOrvShareStableId (const juce::File& presetFile, const juce::File& sidecarFile, const juce::String& name,
                                      const juce::String& author, const juce::String& packId, const juce::String& sourceName)
{
    juce::MemoryOutputStream bytes;
    const auto line = [&bytes] (const juce::String& text)
    {
        bytes.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        bytes.writeByte ('\n');
    };

    const auto part = [&] (const juce::String& partName, const juce::File& file)
    {
        line (partName);
        // A part that cannot be read is hashed like an empty one, so this function reports no
        // failure.
        const auto content = readPart (file);
        bytes.write (content.getData(), content.getSize());
        bytes.writeByte ('\n');
    };

    line ("orvane.orvshare.c2.stable-id.v2");
    part ("preset.orvpreset", presetFile);

    // With a sidecar present, the name, author, pack and source arguments have no influence on the
    // id; they stand in only when there is none.
    if (sidecarFile.existsAsFile())
    {
        part ("preset.orvpreset.meta.json", sidecarFile);
    }
    else
    {
        for (const auto& text : { name, author, packId, sourceName })
            line (text);
    }

    // Sixteen hex digits are the first 8 bytes of the digest.
    return juce::SHA256 (bytes.getData(), bytes.getDataSize()).toHexString().substring (0, 16);
}

juce::String makeOrvSharePackageId (const juce::String& stableId, const juce::String& author, const juce::String& name)
{
    const auto suffix = "-" + makeBoundedSlug (stableId, 16);
    // "community-" takes 10 characters and a suffix from a 16-digit stable id takes 17, which
    // leaves 64 - 10 - 17 = 37 for author and name. Only that middle part is shortened, so the
    // suffix that tells two presets of the same name apart is kept whole.
    const auto room = juce::jmax (1, 64 - 10 - suffix.length());
    const auto authorPart = makeBoundedSlug (author.trim().isEmpty() ? juce::String ("user") : author, 18);
    const auto namePart = makeBoundedSlug (name.trim().isEmpty() ? juce::String ("preset") : name, 36);
    const auto core = makeBoundedSlug (authorPart + "-" + namePart, room);
    return makeBoundedSlug ("community-" + core + suffix, 64);
}

// A 16-digit stable id gives 7 + 16 = 23 characters, well under the limit.
juce::String makeOrvSharePresetId (const juce::String& stableId)
{
    return makeBoundedSlug ("preset-" + stableId, 64);
}

bool isServerSafeId (const juce::String& id)
{
    // Judged without surrounding white space. The minimum of 1 is needed because containsOnly
    // accepts an empty text.
    const auto trimmed = id.trim();
    return trimmed.length() >= 1 && trimmed.length() <= 64
        && trimmed.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-");
}

} // namespace orvane::online
