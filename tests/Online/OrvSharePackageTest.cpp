/*
 * Checks what the package validator accepts and refuses, how the ZIP directory scan compares with
 * JUCE's own reader, and how slugs, package ids and stable ids are derived. Most tests start from
 * three good entries, spoil one of them, let the fixture write the archive into a temporary folder
 * and compare the validator's result with a table row. A row is an Expect, and check runs it; an
 * empty code in a row stands for success. The entries keep a fixed order of manifest, preset and
 * sidecar, which the tests rely on when they change one by index.
 */
#include "Online/OrvSharePackage.h"
#include "ZipFixture.h"

#include "Support/HostileText.h"
#include "Support/Waits.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

using namespace orvane::online;

/*  Packages made byte by byte by the tests' small ZIP writer, so that each refusal has a
    fixture that shows it.
*/
namespace
{
using namespace orvane::test;

// A community manifest with eleven members, among them a nested meta object. Purchased mode
// refuses this same text, while community mode accepts it.
const juce::String manifestText = R"({"package_schema_version": 2, "format": "orvane.orvshare", "asset_class": "pure_synth", "package_id": "community-ada-glass-0123456789abcdef", "preset_id": "preset-0123456789abcdef", "title": "Glass", "name": "Glass", "creator": "Ada", "author": "Ada", "source": "community", "meta": {"name": "Glass"}})";
// Exactly ten members, the set that purchased mode accepts. The table for both modes adds an
// eleventh, or changes the type or value of one, to get the contract refusal.
const juce::String purchasedText = R"({"asset_class": "pure_synth", "author": "Maker", "creator": "Maker", "format": "orvane.orvshare", "name": "Warm", "package_id": "warm-pads-001", "package_schema_version": 2, "preset_id": "warm-001", "source": "official_premium", "title": "Warm"})";
const std::string presetXml = R"(<?xml version="1.0" encoding="UTF-8"?><PRESET name="Glass"/>)";
// The sidecar's author is read back at the end of the JUCE builder test, so a change here has to
// be matched there.
const std::string metaText = R"({"name": "Glass", "author": "Ada"})";

// Index 0 is the manifest, 1 the preset and 2 the sidecar. Callers overwrite entries by these
// positions, so a new order here would make them spoil the wrong file.
std::vector<Entry> entriesWith (const juce::String& manifest = manifestText, const std::string& meta = metaText)
{
    return { { "manifest.json", manifest.toStdString(), true }, { "preset.orvpreset", presetXml, true },
             { "preset.orvpreset.meta.json", meta, true } };
}

/** The manifest with one member replaced by raw JSON text (or removed when rawValue is empty). */
juce::String manifestWith (const juce::String& baseManifest, const juce::String& key, const juce::String& rawValue)
{
    auto value = juce::JSON::parse (baseManifest);
    // This points into the object that value holds, so the edits below show up when value is
    // printed. It is null unless baseManifest parses to a JSON object, so callers have to pass
    // one.
    auto* object = value.getDynamicObject();

    // The raw text is parsed inside a one-element array because JSON::parse takes only an object
    // or an array at the top. For example 3 becomes [3] and yields the integer 3, while "2" in
    // quotes yields a string, which lets a test change a member's type as well as its value.
    if (rawValue.isEmpty())
        object->removeProperty (key);
    else
        object->setProperty (key, juce::JSON::parse ("[" + rawValue + "]")[0]);

    return juce::JSON::toString (value, true);
}

// The package id is set in both places where a row carries one, and the preset id only in the
// delivery part. An empty argument leaves that id blank, so a test can make one identity differ
// without the other.
DetailResponse catalogueRow (const juce::String& packageId, const juce::String& presetId)
{
    DetailResponse row;
    row.delivery.packageId = packageId;
    row.packageId = packageId;
    row.delivery.presetId = presetId;
    return row;
}

// A depth of 33 gives 32 arrays, which with the manifest object make 33 levels, one more than the
// validator accepts. The depth must be at least 1, because the subtraction is unsigned and 0 would
// wrap round to an enormous length.
std::string nested (int depth)
{
    // The manifest object is the first level.
    return std::string ((size_t) depth - 1, '[') + std::string ((size_t) depth - 1, ']');
}

// Gives each test an empty temporary folder and deletes it with its contents afterwards. The write
// overloads put packages there and return the file to hand to the validator.
class OrvSharePackageFixture : public ::testing::Test
{
protected:
    juce::File write (const juce::MemoryBlock& bytes)
    {
        // The counter gives each package its own name (p1, p2 and so on), so a table can hold many
        // files at once without one replacing another.
        const auto file = folder.getChildFile ("p" + juce::String (++count) + ".orvshare");

        // JUCE deletes a file it is asked to fill with nothing.
        if (bytes.isEmpty())
            file.create();
        else
            file.replaceWithData (bytes.getData(), bytes.getSize());

        return file;
    }

    juce::File write (const std::vector<Entry>& entries) { return write (makeZip (entries)); }

    /** The entries with the preset padded so that the package has exactly the given size. */
    juce::File writeOfSize (std::vector<Entry> entries, juce::int64 size, juce::int64 declaredPresetSize = -1)
    {
        // The preset must be stored, not deflated: only then does one byte of padding make the
        // package exactly one byte longer.
        entries[1].deflate = false;
        entries[1].declaredSize = declaredPresetSize;
        // The overhead is everything but the preset's own bytes, measured on a trial archive. With
        // an overhead of 900 and a wanted size of 4194304, the preset is brought to 4193404 bytes.
        // The wanted size must not be below the overhead, or the cast to size_t would wrap.
        const auto overhead = (juce::int64) makeZip (entries).getSize() - (juce::int64) entries[1].data.size();
        entries[1].data.resize ((size_t) (size - overhead), ' ');
        const auto file = write (entries);
        // The bound tests depend on the exact byte count, so the arithmetic above is confirmed on
        // the written file.
        EXPECT_EQ (file.getSize(), size);
        return file;
    }

    OrvSharePackageFixture() { folder.createDirectory(); }
    ~OrvSharePackageFixture() override { folder.deleteRecursively(); }

    // This only picks a name that is not in use yet; the constructor's body creates the folder.
    // GoogleTest builds a new fixture for each test, so the tests share neither folder nor
    // counter.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("orvshare", {});
    int count = 0;
};

// One row of a test table. Rows are brace lists filled by position, so the order of these members
// matters, and a row that needs a late member has to spell out the earlier ones, as in 8, false,
// {}, digest.
struct Expect
{
    const char* what;
    juce::File file;
    // Empty means that the package is expected to pass; check derives the expected ok flag from
    // it.
    juce::String code;
    juce::String message;
    // Used only for refusals, since a passing result must report phase 0. The community row with
    // schema 3 is the one that gives another value, 9.
    int phase = 8;
    bool purchased = false;
    // Left empty, the catalogue row names no identity, so the manifest's ids have nothing to
    // disagree with.
    DetailResponse expected = {};
    juce::String sha256 = {};
};

// Uses EXPECT, not ASSERT, so that one failing row does not hide the rows after it; the label
// tells which row it was.
void check (const Expect& e)
{
    const auto result = validateOrvSharePackage (e.file, e.expected, e.sha256, e.purchased);
    EXPECT_EQ (result.code, e.code) << e.what;
    EXPECT_EQ (result.message, e.message) << e.what;
    EXPECT_EQ (result.phase, e.code.isEmpty() ? 0 : e.phase) << e.what;
    EXPECT_EQ (result.ok, e.code.isEmpty()) << e.what;
}

const juce::String verified = "Package verified.";
const juce::String unreadableEntry = "Community package contains an unreadable ZIP entry.";

// The refused name is appended after its backslashes have become slashes, so "..\\evil.json" is
// reported as "../evil.json".
const juce::String traversal = "Community package contains an unsafe ZIP path: ";
const juce::String invalidManifest = "Community package manifest.json is not valid JSON.";
// The single sentence for each contract refusal in purchased mode, whichever member is at fault.
const juce::String contract = "Purchased preset package contract is invalid.";
const juce::String idMismatch = "Downloaded Community package identity does not match the selected catalog row.";
} // namespace

//==============================================================================
TEST_F (OrvSharePackageFixture, EachRuleRefusesWithItsCodeMessageAndPhase)
{
    const auto good = write (entriesWith());
    const auto digest = computeFileSha256Hex (good);
    // Stops the test here, because computeFileSha256Hex returns an empty string on failure and the
    // digest row below would then hold nothing but spaces.
    ASSERT_EQ (digest.length(), 64);

    auto four = entriesWith();
    four.push_back ({ "readme.txt", "hello" });

    // Replaces the preset instead of adding an entry, so the count stays at three and the
    // duplicate rule is what answers. The two names differ only in case, which shows that
    // duplicates are found without regard to case.
    auto duplicate = entriesWith();
    duplicate[1] = { "Manifest.json", "{}" };

    // Required names, unlike duplicates, are matched with case: one capital makes the sidecar
    // count as missing.
    auto capitalMeta = entriesWith();
    capitalMeta[2].name = "Preset.orvpreset.meta.json";

    // Swaps out the sidecar, so the archive still has three entries. Most of the names tried also
    // leave the package without a sidecar, and the path refusal they get shows that paths are
    // judged before required files. The link, directory and FIFO rows keep the right name and
    // change only the Unix mode, which sits in the upper 16 bits of the attributes; a mode of zero
    // is accepted.
    const auto withThird = [&] (Entry third) { auto e = entriesWith(); e[2] = std::move (third); return write (e); };

    // The wrapper text takes 11 bytes, 9 before the padding and 2 after it, so the whole is
    // 1048577 bytes, one more than a mebibyte.
    const auto hugeManifest = "{\"pad\": \"" + juce::String::repeatedString ("x", 1048577 - 11) + "\"}";
    ASSERT_EQ (hugeManifest.getNumBytesAsUTF8(), 1048577u);

    // Stored, so that the package is large enough for the expansion bound.
    auto huge = entriesWith (hugeManifest);
    huge[0].deflate = false;

    // The declared sizes add up to very little here, so a check of the directory alone would let
    // this through. The refusal has to come from counting the bytes while they are inflated.
    auto liar = entriesWith();
    liar[0].declaredSize = 100;     // inflates to more than a mebibyte
    liar[0].data = "{\"pad\": \"" + std::string (1200000, 'x') + "\"}";

    // In the expansion rows, the lengths of the manifest and sidecar are taken off the preset's
    // declared size so that the total is exact. A total of 104857600 bytes passes in a 5 MiB
    // package, 20 to 1, and fails in a 4 MiB one, 25 to 1. One byte more fails in 5 MiB as well,
    // so there is a fixed limit besides the ratio.
    const std::vector<Expect> cases = {
        { "missing file", folder.getChildFile ("none.orvshare"), "missing_package", "Downloaded Community package is missing." },
        { "a folder", folder, "missing_package", "Downloaded Community package is missing." },
        { "empty file", write (juce::MemoryBlock()), "package_size_out_of_range", "Downloaded package exceeds the supported size bound." },
        { "digest in upper case with spaces", good, {}, verified, 8, false, {}, "  " + digest.toUpperCase() + " " },
        { "another digest", good, "hash_mismatch", "Downloaded Community package failed SHA256 verification.", 8, false, {}, juce::String::repeatedString ("0", 64) },
        { "not a ZIP", write (juce::MemoryBlock ("not a zip file", 14)), "zip_open_failed", "Downloaded Community package is not a readable .orvshare ZIP file." },
        { "four entries", write (four), "zip_entry_count", "A schema-1 .orvshare package must contain exactly three files." },
        { "Manifest.json beside manifest.json", write (duplicate), "zip_duplicate_path", "Community package contains duplicate ZIP paths." },
        { "sidecar name with a capital", write (capitalMeta), "missing_meta", "Community package is missing preset.orvpreset.meta.json." },
        { "no sidecar", withThird ({ "manifest2.json", "{}" }), "missing_meta", "Community package is missing preset.orvpreset.meta.json." },
        { "dots and a backslash", withThird ({ "..\\evil.json", "{}" }), "zip_traversal", traversal + "../evil.json" },
        { "leading slash", withThird ({ "/etc/x", "{}" }), "zip_traversal", traversal + "/etc/x" },
        { "leading backslash", withThird ({ "\\x", "{}" }), "zip_traversal", traversal + "/x" },
        { "drive letter", withThird ({ "C:/x", "{}" }), "zip_traversal", traversal + "C:/x" },
        { "leading dot", withThird ({ ".hidden", "{}" }), "zip_traversal", traversal + ".hidden" },
        { "single-dot piece", withThird ({ "a/./b", "{}" }), "zip_traversal", traversal + "a/./b" },
        { "two slashes", withThird ({ "a//b", "{}" }), "zip_traversal", traversal + "a//b" },
        { "dot-led piece", withThird ({ "a/.b", "{}" }), "zip_traversal", traversal + "a/.b" },
        { "two dots inside", withThird ({ "a..b", "{}" }), "zip_traversal", traversal + "a..b" },
        { "under __MACOSX", withThird ({ "__MACOSX/x", "{}" }), "zip_traversal", traversal + "__MACOSX/x" },
        { "a folder entry", withThird ({ "folder/", "" }), "zip_traversal", traversal + "folder/" },
        { "a symbolic link", withThird ({ "preset.orvpreset.meta.json", "/etc/passwd", false, 0120777u << 16 }), "zip_entry_type", "Community package contains a link or non-regular file." },
        { "a directory type", withThird ({ "preset.orvpreset.meta.json", metaText, false, 040755u << 16 }), "zip_entry_type", "Community package contains a link or non-regular file." },
        { "a FIFO type", withThird ({ "preset.orvpreset.meta.json", metaText, false, 010644u << 16 }), "zip_entry_type", "Community package contains a link or non-regular file." },
        { "no Unix mode at all", withThird ({ "preset.orvpreset.meta.json", metaText, false, 0 }), {}, verified },
        { "declared 100 MiB in 4 MiB", writeOfSize (entriesWith(), 4194304, 104857600 - (juce::int64) manifestText.length() - (juce::int64) metaText.size()),
          "zip_expansion_bound", "Community package exceeds the extraction bound." },
        { "declared 100 MiB in 5 MiB", writeOfSize (entriesWith(), 5242880, 104857600 - (juce::int64) manifestText.length() - (juce::int64) metaText.size()), {}, verified },
        { "declared over 100 MiB in 5 MiB", writeOfSize (entriesWith(), 5242880, 104857601 - (juce::int64) manifestText.length() - (juce::int64) metaText.size()),
          "zip_expansion_bound", "Community package exceeds the extraction bound." },
        { "manifest of 1,048,577 bytes", write (huge), "manifest_json_invalid", invalidManifest },
        { "manifest declared small, inflating past a mebibyte", write (liar), "manifest_json_invalid", invalidManifest },
        { "manifest an array", write (entriesWith ("[1, 2]")), "manifest_json_invalid", invalidManifest },
        { "manifest nested 32", write (entriesWith (manifestWith (manifestText, "deep", nested (32)))), {}, verified },
        { "manifest nested 33", write (entriesWith (manifestWith (manifestText, "deep", nested (33)))), "manifest_json_invalid", invalidManifest },
        { "a key twice in one object", write (entriesWith (R"({"package_id": "a", "package_id": "b"})")), "manifest_json_invalid", invalidManifest },
        { "a key in two objects", write (entriesWith (R"({"a": {"k": 1}, "b": {"k": 2}, "k": 3})")), {}, verified },
        { "an escaped key equal to another", write (entriesWith (R"({"k": 1, "\u006b": 2})")), "manifest_json_invalid", invalidManifest },
        { "sidecar not JSON", write (entriesWith (manifestText, "{oops")), "meta_json_invalid", "Community package preset metadata JSON is invalid." },
        { "sidecar empty", write (entriesWith (manifestText, "")), "meta_json_invalid", "Community package preset metadata JSON is invalid." },
        { "sidecar of ill-formed UTF-8", write (entriesWith (manifestText, "{\"name\": \"Gl\xc3\"}")), "meta_json_invalid",
          "Community package preset metadata JSON is invalid." },
        // Names are checked as bytes before they become Strings.
        { "a name ending in a lone lead byte", withThird ({ stringOfRawBytes ("preset.orvpreset.meta.json\xc3"), metaText }), "zip_entry_invalid", unreadableEntry },
        { "a name ending in 0xFF bytes", withThird ({ stringOfRawBytes ("meta\xff\xff"), "{}" }), "zip_entry_invalid", unreadableEntry },
        { "a name with a surrogate", withThird ({ stringOfRawBytes ("m\xed\xa0\x80.json"), "{}" }), "zip_entry_invalid", unreadableEntry },
        { "a well-formed name beyond ASCII", withThird ({ juce::String::fromUTF8 ("pr\xc3\xa9set.json"), "{}" }), "missing_meta",
          "Community package is missing preset.orvpreset.meta.json." },
    };

    // In community mode with an empty catalogue row the usual members are not demanded: the row
    // with one key in two objects has no id, schema or format and still passes.
    for (const auto& c : cases)
        check (c);
}

// Runs the same kinds of change through both modes. Community mode tolerates ids that differ in
// case, a schema given as a string and extra members; purchased mode refuses all three.
TEST_F (OrvSharePackageFixture, IdentitiesSchemaAndAssetClassInBothModes)
{
    const auto community = catalogueRow ("community-ada-glass-0123456789abcdef", "preset-0123456789abcdef");
    const auto purchased = catalogueRow ("warm-pads-001", "warm-001");
    // Only the package id is in capitals, so the outcome of these rows depends on how that one id
    // is compared.
    const auto communityUpper = catalogueRow ("COMMUNITY-ADA-GLASS-0123456789ABCDEF", "preset-0123456789abcdef");
    const auto purchasedUpper = catalogueRow ("WARM-PADS-001", "warm-001");

    const auto file = [&] (const juce::String& manifest) { return write (entriesWith (manifest)); };

    // Rows that give only one id test that id alone. The purchased row with a community manifest
    // also has ids that do not match, yet the contract refusal is the one expected, so the
    // contract is judged before the identities. With package_id removed from the manifest,
    // community mode accepts the package under whatever id the catalogue gives.
    const std::vector<Expect> cases = {
        { "community, matching", file (manifestText), {}, verified, 8, false, community },
        { "community, id differing in case", file (manifestText), {}, verified, 8, false, communityUpper },
        { "community, another id", file (manifestText), "package_id_mismatch", idMismatch, 8, false, catalogueRow ("other", {}) },
        { "community, another preset id", file (manifestText), "preset_id_mismatch",
          "Downloaded Community preset identity does not match the selected catalog row.", 8, false, catalogueRow ({}, "preset-x") },
        { "community, no package id takes the catalogue's", file (manifestWith (manifestText, "package_id", {})), {}, verified, 8, false, catalogueRow ("any-id", {}) },
        { "purchased, matching", file (purchasedText), {}, verified, 8, true, purchased },
        { "purchased, id differing in case", file (purchasedText), "package_id_mismatch", idMismatch, 8, true, purchasedUpper },
        { "purchased, preset id differing in case", file (purchasedText), "preset_id_mismatch",
          "Downloaded Community preset identity does not match the selected catalog row.", 8, true, catalogueRow ("warm-pads-001", "WARM-001") },
        { "community, schema 3", file (manifestWith (manifestText, "package_schema_version", "3")), "unsupported_schema",
          "This Community package requires a newer ORVANE client.", 9, false, community },
        { "purchased, schema 3", file (manifestWith (purchasedText, "package_schema_version", "3")), "package_contract_invalid", contract, 8, true, purchased },
        { "community, schema \"2\"", file (manifestWith (manifestText, "package_schema_version", "\"2\"")), {}, verified, 8, false, community },
        { "purchased, schema \"2\"", file (manifestWith (purchasedText, "package_schema_version", "\"2\"")), "package_contract_invalid", contract, 8, true, purchased },
        { "purchased, schema 2.0", file (manifestWith (purchasedText, "package_schema_version", "2.0")), "package_contract_invalid", contract, 8, true, purchased },
        { "purchased, an eleventh key", file (manifestWith (purchasedText, "extra", "\"x\"")), "package_contract_invalid", contract, 8, true, purchased },
        { "purchased, a numeric title", file (manifestWith (purchasedText, "title", "7")), "package_contract_invalid", contract, 8, true, purchased },
        { "purchased, another source", file (manifestWith (purchasedText, "source", "\"community\"")), "package_contract_invalid", contract, 8, true, purchased },
        { "purchased, a community manifest", file (manifestText), "package_contract_invalid", contract, 8, true, purchased },
        { "asset class with a capital", file (manifestWith (manifestText, "asset_class", "\"Pure_synth\"")), "unsupported_asset_class",
          "This Community package contains unsupported assets for the first install lane.", 8, false, community },
        { "asset class factory_reference", file (manifestWith (manifestText, "asset_class", "\"factory_reference\"")), {}, verified, 8, false, community },
        { "no asset class anywhere", file (manifestWith (manifestText, "asset_class", {})), {}, verified, 8, false, community },
    };

    for (const auto& c : cases)
        check (c);

    // The schema falls back to the catalogue's below 1, in community mode.
    auto row = community;
    // The manifest says 0 and the row says 2, so the 2 in the result can only have come from the
    // catalogue.
    row.packageSchemaVersion = 2;
    const auto fallback = validateOrvSharePackage (file (manifestWith (manifestText, "package_schema_version", "0")), row, {}, false);
    EXPECT_TRUE (fallback.ok);
    EXPECT_EQ (fallback.schemaVersion, 2);
}

TEST_F (OrvSharePackageFixture, SizeBoundIsInclusiveAndTheValidatorChangesNothing)
{
    // The size is 50 × 1024 × 1024. The padding is stored, so the contents are hardly larger than
    // the package and the expansion rule stays out of the way.
    const auto atBound = writeOfSize (entriesWith(), 52428800);
    const auto overBound = writeOfSize (entriesWith(), 52428801);
    check ({ "exactly 50 MiB", atBound, {}, verified });
    check ({ "one byte more", overBound, "package_size_out_of_range", "Downloaded package exceeds the supported size bound." });
    overBound.deleteFile();

    // The time and the number of files are noted before the call, so that a rewritten package or a
    // leftover extracted file would show afterwards.
    const auto before = atBound.getLastModificationTime();
    const auto files = folder.findChildFiles (juce::File::findFilesAndDirectories, true).size();
    // Modification times are whole seconds here: a write by the validator shows only once the
    // clock has left the second the file was written in.
    ASSERT_TRUE (orvane::test::pollUntil ([&] { return juce::Time::getCurrentTime().toMilliseconds() / 1000
                                                       > before.toMilliseconds() / 1000; }))
        << "the clock stayed at " << juce::Time::getCurrentTime().toISO8601 (true) << ", the file's time "
        << before.toISO8601 (true);

    // The file's own digest is passed in so that the run includes the hash comparison as well as
    // the reading of the archive.
    EXPECT_TRUE (validateOrvSharePackage (atBound, {}, computeFileSha256Hex (atBound), false).ok);
    EXPECT_EQ (atBound.getSize(), 52428800);
    EXPECT_EQ (atBound.getLastModificationTime(), before);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, true).size(), files);

    // The streamed digest is the whole file's.
    juce::MemoryBlock whole;
    // Reads all 50 MiB at once to get a reference digest that does not depend on how the streaming
    // version splits its reads.
    ASSERT_TRUE (atBound.loadFileAsData (whole));
    EXPECT_EQ (computeFileSha256Hex (atBound), juce::SHA256 (whole).toHexString());
    // A missing file and a folder both give an empty string, not the digest of zero bytes, so
    // callers can tell a failure from a result.
    EXPECT_TRUE (computeFileSha256Hex (folder.getChildFile ("none")).isEmpty());
    EXPECT_TRUE (computeFileSha256Hex (folder).isEmpty());
}

TEST_F (OrvSharePackageFixture, APackageWrittenByJucesZipBuilderIsVerified)
{
    const auto manifest = juce::JSON::toString (juce::JSON::parse (manifestText), true);
    juce::ZipFile::Builder builder;
    // The builder takes ownership of each stream. The last constructor argument makes the stream
    // copy its data, so it does not depend on the String or std::string it was made from when the
    // archive is written.
    builder.addEntry (new juce::MemoryInputStream (manifest.toRawUTF8(), manifest.getNumBytesAsUTF8(), true), 9, "manifest.json", {});
    builder.addEntry (new juce::MemoryInputStream (presetXml.data(), presetXml.size(), true), 9, "preset.orvpreset", {});
    builder.addEntry (new juce::MemoryInputStream (metaText.data(), metaText.size(), true), 9, "preset.orvpreset.meta.json", {});

    juce::MemoryOutputStream out;
    ASSERT_TRUE (builder.writeToStream (out, nullptr));
    const auto file = write (out.getMemoryBlock());

    // Here the catalogue row is complete, so both identities, the asset class and the schema are
    // compared in one passing run.
    DetailResponse row;
    row.delivery.packageId = row.packageId = "community-ada-glass-0123456789abcdef";
    row.delivery.presetId = "preset-0123456789abcdef";
    row.assetClass = "pure_synth";
    row.packageSchemaVersion = 2;

    const auto result = validateOrvSharePackage (file, row, {}, false);
    EXPECT_TRUE (result.ok) << result.code;
    EXPECT_EQ (result.message, verified);
    EXPECT_EQ (result.packageId, "community-ada-glass-0123456789abcdef");
    EXPECT_EQ (result.presetId, "preset-0123456789abcdef");
    EXPECT_EQ (result.schemaVersion, 2);
    // On success the parsed manifest and sidecar come back in the result, so a caller need not
    // open the package again.
    EXPECT_EQ (result.manifest["title"].toString(), "Glass");
    EXPECT_EQ (result.meta["author"].toString(), "Ada");
}

// JUCE's reader serves as the reference: for each archive whose names are well formed, the scan
// has to count the same number of entries, even where the archive is damaged.
TEST_F (OrvSharePackageFixture, TheDirectoryScanListsWhatJucesZipFileListsAndOnlyWellFormedNamesOpen)
{
    auto badName = entriesWith();
    badName[1].name = stringOfRawBytes ("preset.orvpreset\xff");

    // Four entries are fine here, because the limit of three belongs to the package validator and
    // not to the scan.
    auto fourWithAccent = entriesWith();
    fourWithAccent.push_back ({ juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9.txt"), "x" });

    const auto good = makeZip (entriesWith());
    // The offsets recorded inside the archive do not allow for these 26 extra bytes. What matters
    // is that the scan then agrees with JUCE, whatever JUCE makes of it.
    const auto withPrefix = [&] { juce::MemoryOutputStream out; out << "garbage before the archive"; out << good; return out.getMemoryBlock(); }();
    // A ZIP end record without a comment is 22 bytes long, so cutting 10 leaves a part of it and
    // cutting 22 removes it whole.
    const auto cut = [&] (size_t bytes) { return juce::MemoryBlock (good.getData(), good.getSize() - bytes); };

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        // Also the expected answer to whether the archive opens. It is true for input that is
        // empty or no ZIP at all, so it says only that no bad name was found, not that there is
        // anything to read.
        bool namesWellFormed;
    };
    const Case cases[] = {
        { "three entries", good, true },
        { "four, one beyond ASCII", makeZip (fourWithAccent), true },
        { "an ill-formed name", makeZip (badName), false },
        { "bytes before the archive", withPrefix, true },
        { "the end record cut short", cut (10), true },
        { "no end record", cut (22), true },
        { "not a ZIP", juce::MemoryBlock ("not a zip file", 14), true },
        { "empty", juce::MemoryBlock(), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The stream refers to the row's bytes without copying them, which works because the table
        // outlives the loop.
        juce::MemoryInputStream in (c.bytes, false);
        const auto scan = scanZipDirectory (in);
        EXPECT_EQ (scan.namesWellFormed, c.namesWellFormed);

        const auto file = write (c.bytes);
        const auto archive = openZipArchive (file);
        // A null archive is the sign of an ill-formed name. Damaged or empty data still gives an
        // object, so callers have to look at its number of entries too.
        EXPECT_EQ (archive != nullptr, c.namesWellFormed);

        if (c.namesWellFormed)
        {
            // A new stream is needed because the scan has moved the first one's position. The
            // counts are compared only in this branch, since archive is null in the other.
            juce::MemoryInputStream again (c.bytes, false);
            EXPECT_EQ (scan.numEntries, juce::ZipFile (again).getNumEntries());
            EXPECT_EQ (archive->getNumEntries(), scan.numEntries);
        }
    }
}

TEST (OrvShareIdentifiers, SlugsIdsAndTheStableId)
{
    // Letters become lower case, spaces become hyphens, runs of hyphens shrink to one and hyphens
    // at the ends go. Other characters are dropped, so the accented letter vanishes and leaves
    // "caf". If nothing remains, the slug is "preset".
    const std::pair<const char*, const char*> slugs[] = {
        { "  Deep Bass!  ", "deep-bass" },
        { "a--b", "a-b" },
        { "-a - b-", "a-b" },
        { "Caf\xc3\xa9 Noir", "caf-noir" },
        { "snake_case_ok", "snake_case_ok" },
        { "!!!", "preset" },
        { "", "preset" },
    };

    for (const auto& [text, slug] : slugs)
        EXPECT_EQ (makeSlug (juce::String::fromUTF8 (text)), slug) << text;

    // The cut comes first and then separators at the end are removed: "abc-def" cut to 4 is
    // "abc-", which becomes "abc". A limit of 0 still yields one character, so the result is not
    // empty.
    EXPECT_EQ (makeBoundedSlug ("abc-def", 4), "abc");
    EXPECT_EQ (makeBoundedSlug ("ab_-cd", 4), "ab");
    EXPECT_EQ (makeBoundedSlug ("abcdef", 0), "a");
    EXPECT_EQ (makeBoundedSlug ("-_x", 2), "_x");       // short enough: left as it is
    EXPECT_EQ (makeBoundedSlug ("x_-y", 2), "x");

    EXPECT_EQ (makeOrvSharePresetId ("0123456789abcdef"), "preset-0123456789abcdef");
    EXPECT_EQ (makeOrvSharePackageId ("0123456789abcdef", "Ada", "Glass Pad"), "community-ada-glass-pad-0123456789abcdef");
    // An empty creator falls back to "user" and an empty title to "preset", so the id has no empty
    // piece between its hyphens.
    EXPECT_EQ (makeOrvSharePackageId ("0123456789abcdef", "", ""), "community-user-preset-0123456789abcdef");

    // The prefix takes 10 characters and the hyphen with the stable id 17, which leaves 37 of the
    // 64 for both slugs and the hyphen between them. The slugs are shortened, and the stable id at
    // the end is kept whole.
    const auto longId = makeOrvSharePackageId ("0123456789abcdef", juce::String::repeatedString ("a", 200), juce::String::repeatedString ("n", 200));
    EXPECT_LE (longId.length(), 64);
    EXPECT_TRUE (longId.startsWith ("community-aaaaaaaaaaaaaaaaaa-nnn"));
    EXPECT_TRUE (longId.endsWith ("-0123456789abcdef"));
    EXPECT_TRUE (isServerSafeId (longId));

    // Spaces around the id are ignored. Letters of either case, digits, underscores and hyphens
    // pass; a dot, an empty id and one of 65 characters do not.
    EXPECT_TRUE (isServerSafeId (" Ab_9- "));
    EXPECT_FALSE (isServerSafeId (""));
    EXPECT_FALSE (isServerSafeId ("a.b"));
    EXPECT_FALSE (isServerSafeId (juce::String::repeatedString ("a", 65)));

    // The stable id over its byte sequence, built here by hand.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("stable-id", {});
    folder.createDirectory();
    const auto preset = folder.getChildFile ("Glass.orvpreset");
    const auto sidecar = folder.getChildFile ("Glass.orvpreset.meta.json");
    preset.replaceWithText ("<PRESET/>");

    // The stable id is the first 16 of the digest's 64 hexadecimal characters.
    const auto hashOf = [] (const std::string& bytes) { return juce::SHA256 (bytes.data(), bytes.size()).toHexString().substring (0, 16); };
    const std::string head = "orvane.orvshare.c2.stable-id.v2\npreset.orvpreset\n<PRESET/>\n";

    // The sidecar does not exist yet, so the four texts passed in are hashed in its place, each
    // followed by a newline.
    EXPECT_EQ (computeOrvShareStableId (preset, sidecar, "Glass", "Ada", "User", "User"), hashOf (head + "Glass\nAda\nUser\nUser\n"));

    sidecar.replaceWithText ("{\"a\": 1}");
    const auto withSidecar = computeOrvShareStableId (preset, sidecar, "Glass", "Ada", "User", "User");
    // Once the sidecar exists its content replaces the four texts. It is hashed under the fixed
    // package name and not as Glass.orvpreset.meta.json, so renaming the files does not change the
    // id.
    EXPECT_EQ (withSidecar, hashOf (head + "preset.orvpreset.meta.json\n{\"a\": 1}\n"));
    EXPECT_EQ (withSidecar.length(), 16);

    // A preset that cannot be read counts as empty content and is not reported as an error; the
    // newline after it is still hashed.
    EXPECT_EQ (computeOrvShareStableId (folder.getChildFile ("gone"), sidecar, "", "", "", ""),
               hashOf ("orvane.orvshare.c2.stable-id.v2\npreset.orvpreset\n\npreset.orvpreset.meta.json\n{\"a\": 1}\n"));
    folder.deleteRecursively();
}

TEST (OrvShareEntryPaths, TheRuleAsWritten)
{
    // A space in a name is allowed, and so are subfolders of any depth shown here.
    for (const auto* safe : { "manifest.json", "a/b.json", "a/b/c", "weird name" })
        EXPECT_TRUE (isSafeZipEntryPath (safe)) << safe;

    EXPECT_EQ (normaliseZipEntryName ("a\\b\\c"), "a/b/c");

    // Two dots are refused anywhere in a name, as in "x..", and not only as a piece of their own.
    // The backslash form "\\a" fails like "/a", and a slash at the end fails because it names a
    // folder.
    for (const auto* unsafe : { "", "/a", "\\a", "a/../b", "..", "c:x", ".a", "__MACOSX/a", "a//b", "a/./b", "a/", "a/.b", "x.." })
        EXPECT_FALSE (isSafeZipEntryPath (unsafe)) << unsafe;
}
