/*
 * Builds share packages from preset files on disk and checks the result, the archive's entries and
 * what is left in the folders. The fixture writes a preset and optionally its sidecar, the tests
 * pass the record to buildOrvSharePackage, and the archive is then read back or given to the
 * validator. The stable id is recomputed here from the same files, so a change in the byte
 * sequence shows as a failed id check. Refused and killed builds are also run against an existing
 * output, which has to keep its old content.
 */
#include "Online/OrvSharePackageBuilder.h"
#include "CommunityPackageFixture.h"
#include "Core/JsonText.h"
#include "Platform/Folders.h"
#include "Presets/PresetSidecar.h"
#include "Presets/PresetTestSupport.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <unistd.h>

using namespace orvane::online;
using namespace orvane::test;

/*  Share packages built from real preset files in the sandbox's home folder. */
namespace
{
// Gives each test its own sandbox, preset library and output path. The build step hook is global
// to the process, so the destructor clears it and no hook outlasts the test that set it.
class ShareBuild : public ::testing::Test
{
protected:
    ~ShareBuild() override { setOrvShareBuildStepHookForTesting ({}); }

    /** A user preset: its state file and, when author is given, its sidecar. */
    orvane::PresetInfo writePreset (const juce::String& name, std::optional<juce::String> author,
                                    const juce::ValueTree& state = makePresetState())
    {
        // The record's sidecarFile is set only when an author is given. Without one it stays a
        // default File, which does not exist, and expectedStableId then takes its branch for
        // presets without a sidecar. An empty author still counts as given and writes a sidecar.
        orvane::PresetInfo record;
        record.file = library.getChildFile (name + ".orvpreset");
        record.name = name;
        EXPECT_TRUE (writeStateFile (record.file, state));

        if (author.has_value())
        {
            record.author = *author;
            record.sidecarFile = orvane::getSidecarFileFor (record.file);
            EXPECT_TRUE (orvane::writePresetSidecar (record));
        }

        return record;
    }

    /** The text of a package entry. */
    static juce::String entryText (const juce::File& package, const juce::String& name)
    {
        juce::ZipFile zip (package);
        const auto index = zip.getIndexOfFileName (name);
        // An entry that is not in the archive gives a negative index and so an empty text, the
        // same as an entry without content.
        std::unique_ptr<juce::InputStream> in (index >= 0 ? zip.createStreamForEntry (index) : nullptr);
        return in != nullptr ? in->readEntireStreamAsString() : juce::String();
    }

    /** The stable id worked out here from the rule's byte sequence. */
    static juce::String expectedStableId (const orvane::PresetInfo& preset, const juce::StringArray& linesWithoutSidecar)
    {
        // The hash covers a version line, then each entry name and file content, each ended by a
        // newline. The first 16 hex digits of the SHA-256 are kept, which is 8 of its 32 bytes.
        // Changing a name, a newline or the order here changes every expected id.
        juce::MemoryOutputStream bytes;
        bytes << "orvane.orvshare.c2.stable-id.v2\n" << "preset.orvpreset\n";
        bytes << preset.file.loadFileAsString() << "\n";

        // A sidecar's content takes the place of the fallback lines, so linesWithoutSidecar has no
        // effect when the file exists.
        if (preset.sidecarFile.existsAsFile())
            bytes << "preset.orvpreset.meta.json\n" << preset.sidecarFile.loadFileAsString() << "\n";
        else
            for (const auto& line : linesWithoutSidecar)
                bytes << line << "\n";

        return juce::SHA256 (bytes.getData(), bytes.getDataSize()).toHexString().substring (0, 16);
    }

    /** Left-overs of builds: the private staging folders, and temporary archives beside outputs. */
    juce::StringArray leftovers() const
    {
        // Two places are searched: the staging folder's tree, and the output's own folder without
        // its subfolders. The finished package does not match the "*.tmp-*" pattern and is not
        // reported.
        auto found = treeOf (orvane::platform::getPrivateTempFolder().getChildFile ("OrvaneC2Export"));

        for (const auto& file : output.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.tmp-*"))
            found.add (file.getFileName());

        return found;
    }

    // The sandbox is declared first because library and output are initialised from it, and
    // members are built in declaration order.
    const PresetSandbox box;
    const juce::File library = box.folder ("Library");
    const juce::File output = box.folder ("Exports").getChildFile ("Out.orvshare");
};
} // namespace

//==============================================================================
TEST (ShareBuildIds, CapabilityIdsAreRewrittenOnlyInTheirPrefixedForm)
{
    // The prefix matches in any case and comes out in lower case with dots, while the rest keeps
    // its spelling: " orvane-fx-Reverb-Hall " becomes "orvane.fx.Reverb-Hall", with its last dash
    // intact. "orvane-fx" has nothing after the family name and stays as it is, as do ids that
    // already use dots or lack the prefix.
    const std::pair<const char*, const char*> cases[] = {
        { "orvane-engine-forge-wavefold", "orvane.engine.forge.wavefold" },
        { "orvane-env-mseg-amp", "orvane.env.mseg.amp" },
        { " orvane-fx-Reverb-Hall ", "orvane.fx.Reverb-Hall" },
        { "ORVANE-Engine-Forge-X", "orvane.engine.forge.X" },
        { "orvane-engine-forge", "orvane.engine.forge" },
        { "orvane-fx", "orvane-fx" },
        { "orvane--fx--", "orvane--fx--" },
        { "orvane.fx.reverb", "orvane.fx.reverb" },
        { "custom-id", "custom-id" },
        { "", "" },
    };

    for (const auto& [given, expected] : cases)
        EXPECT_EQ (normaliseCapabilityId (given), expected) << given;

    // Five entries become three: the dashed form turns into the dotted one and merges with it, the
    // empty entry goes, and the rest is sorted.
    auto list = strings ({ "orvane.engine.forge.x", " orvane-engine-forge-x", "", "b", "A" });
    normaliseCapabilityIdList (list);
    EXPECT_EQ (list, strings ({ "A", "b", "orvane.engine.forge.x" }));
}

TEST_F (ShareBuild, IdsComeFromThePresetsOwnFilesAndThePackagePassesValidation)
{
    struct Case
    {
        const char* what;
        juce::String name;
        std::optional<juce::String> author;
        juce::String packagePrefix;
    };

    // Author and name of 200 letters each test the 64 character limit. "community-" takes 10
    // characters and the dash with the stable id 17, which leaves 37 for both parts and the dash
    // between them. The shortening must fall on those parts, since the id still has to end in the
    // whole stable id.
    const auto letters = juce::String::repeatedString ("a", 200);

    // Author and name are put in lower case, and runs of other characters become one dash, so
    // "Acid Pad #2" gives "acid-pad-2". A missing author and an empty one both read "unknown" in
    // the package id, though only the empty one comes with a sidecar.
    const Case cases[] = {
        { "a named preset with its sidecar", "Acid Pad #2", juce::String ("DJ Test"), "community-dj-test-acid-pad-2-" },
        { "no sidecar", "Night Keys", std::nullopt, "community-unknown-night-keys-" },
        { "an empty author", "Glass", juce::String(), "community-unknown-glass-" },
        { "200 letters each", letters, juce::String (letters), "community-aaaaaaaa" },
    };

    // All cases build to the same output, so from the second on each build also replaces an
    // earlier package.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto preset = writePreset (c.name, c.author);
        const auto result = buildOrvSharePackage (preset, output);
        ASSERT_TRUE (result.ok) << result.message;
        EXPECT_EQ (result.message, "Exported .orvshare package.");
        EXPECT_EQ (result.outputFile, output.getFullPathName());

        // Without a sidecar the four lines of the export record: name, author, pack, source.
        const auto stable = expectedStableId (preset, strings ({ c.name, "Unknown", "User", "User" }));
        EXPECT_TRUE (result.packageId.startsWith (c.packagePrefix)) << result.packageId;
        EXPECT_TRUE (result.packageId.endsWith ("-" + stable)) << result.packageId;
        EXPECT_LE (result.packageId.length(), 64);
        EXPECT_EQ (result.presetId, "preset-" + stable);

        // The ids returned by the build go to the validator as the expected delivery, which ties
        // the result object to what was written into the archive.
        DetailResponse expected;
        expected.delivery.packageId = result.packageId;
        expected.delivery.presetId = result.presetId;
        const auto check = validateOrvSharePackage (output, expected, {}, false);
        EXPECT_TRUE (check.ok) << check.message;
        EXPECT_EQ (check.packageId, result.packageId);
        EXPECT_EQ (leftovers(), juce::StringArray());
    }
}

TEST_F (ShareBuild, TheManifestAndTheExportedSidecarCarryTheRecordInTheirFixedForm)
{
    auto preset = writePreset ("Bass", juce::String ("Ada"));
    // These fields change only in the record, after the sidecar was written. The description and
    // tags in the manifest must therefore come from the record, whereas the requirement lists
    // below exist only in the sidecar file.
    preset.description = "Deep.";
    preset.tags.type = strings ({ "Bass", " " });
    preset.tags.genre = strings ({ " Techno ", "house" });
    preset.tags.character = strings ({ "bass", "Warm" });
    preset.tags.freeform = strings ({ "HOUSE", "warm ", "Dark" });

    // The user's sidecar with requirement lists and a member of its own.
    preset.sidecarFile.replaceWithText (R"({"name": "Bass", "author": "Ada", "extra": {"keep": [1, 2]},
        "compatibility": {"requiredCapabilities": ["orvane-engine-forge-x", "orvane.engine.forge.x", " orvane-fx-Reverb-Hall"],
                          "strictLock": true, "policyVersion": "p1"},
        "store": {"requiredProducts": [" orvane.presets.core", "orvane.presets.core", ""]}})");

    const auto first = buildOrvSharePackage (preset, output);
    ASSERT_TRUE (first.ok) << first.message;
    const auto manifestText = entryText (output, "manifest.json");
    const auto manifest = juce::JSON::parse (manifestText);

    EXPECT_FALSE (manifestText.containsChar ('\n'));
    // The comparison covers order as well as names, so adding, dropping or moving a manifest
    // member fails here.
    EXPECT_EQ (memberNames (manifestText),
               strings ({ "package_schema_version", "format", "asset_class", "package_id", "preset_id", "title", "name", "creator", "author",
                          "description", "source", "required_product_ids", "required_capabilities", "required_runtime_capabilities",
                          "required_authoring_capabilities", "required_presentation_capabilities", "genres", "tags",
                          "preset_meta_schema_version", "orvane_version_min", "exported_by", "exported_utc", "original_source",
                          "original_pack_id", "meta" }));

    const std::pair<const char*, juce::String> texts[] = {
        { "format", "orvane.orvshare" }, { "asset_class", "pure_synth" }, { "source", "community" }, { "title", "Bass" },
        { "creator", "Ada" }, { "description", "Deep." }, { "orvane_version_min", "2.3.0" }, { "exported_by", "ORVANE C2 client" },
        { "original_source", "User" }, { "original_pack_id", "User" },
    };

    for (const auto& [key, value] : texts)
        EXPECT_EQ (manifest[key].toString(), value) << key;

    // The type is tested before the value because the cast to int would also turn the text "2"
    // into 2.
    EXPECT_TRUE (manifest["package_schema_version"].isInt());
    EXPECT_EQ ((int) manifest["package_schema_version"], 2);
    EXPECT_EQ ((int) manifest["preset_meta_schema_version"], 3);
    EXPECT_EQ (orvane::json::toSingleLineText (manifest["genres"]), R"(["Techno", "house"])");
    // Tags are joined in the order type, genre, character, freeform. Each is trimmed, blanks are
    // dropped, and repeats are matched without regard to case with the first spelling kept: "bass"
    // falls to "Bass", "HOUSE" to "house" and "warm " to "Warm".
    EXPECT_EQ (orvane::json::toSingleLineText (manifest["tags"]), R"(["Bass", "Techno", "house", "Warm", "Dark"])");
    // Three ids in the sidecar give two here, because the dashed and dotted forms of the first are
    // equal once rewritten.
    EXPECT_EQ (orvane::json::toSingleLineText (manifest["required_capabilities"]), R"(["orvane.engine.forge.x", "orvane.fx.Reverb-Hall"])");
    EXPECT_EQ (orvane::json::toSingleLineText (manifest["required_product_ids"]), R"(["orvane.presets.core"])");
    // JUCE returns a zero time for text it cannot parse, so a value above zero shows that the
    // timestamp is valid ISO 8601.
    EXPECT_TRUE (juce::Time::fromISO8601 (manifest["exported_utc"].toString()).toMilliseconds() > 0);

    // The exported sidecar: the members the export sets, the user's others untouched.
    const auto sidecarText = entryText (output, "preset.orvpreset.meta.json");
    const auto sidecar = juce::JSON::parse (sidecarText);
    // Compared as text because two separately parsed JUCE objects are equal as vars only when they
    // are the same instance.
    EXPECT_EQ (orvane::json::toSingleLineText (sidecar), orvane::json::toSingleLineText (manifest["meta"]));
    EXPECT_EQ (orvane::json::toSingleLineText (sidecar["extra"]), R"({"keep": [1, 2]})");
    // strictLock and policyVersion come from the user's compatibility object, and legacyPreset is
    // added beside them, so the export has to merge into that object and not replace it.
    EXPECT_EQ (sidecar["compatibility"]["strictLock"], juce::var (true));
    EXPECT_EQ (sidecar["compatibility"]["legacyPreset"], juce::var (false));
    EXPECT_EQ (sidecar["compatibility"]["policyVersion"].toString(), "p1");
    EXPECT_EQ (orvane::json::toSingleLineText (sidecar["requiredCapabilities"]), R"(["orvane.engine.forge.x", "orvane.fx.Reverb-Hall"])");
    EXPECT_EQ (orvane::json::toSingleLineText (sidecar["store"]["requiredProducts"]), R"(["orvane.presets.core"])");
    EXPECT_FALSE (sidecar["store"].hasProperty ("productId"));
    EXPECT_EQ (orvane::json::toSingleLineText (sidecar["required_runtime"]), "[]");

    // An unchanged preset builds again to the same ids and the same manifest but for the time.
    const auto second = buildOrvSharePackage (preset, output);
    ASSERT_TRUE (second.ok);
    // The stable id hashes the preset and its sidecar, so equal ids also require that the first
    // build left the content of both files alone.
    EXPECT_EQ (second.packageId, first.packageId);
    EXPECT_EQ (second.presetId, first.presetId);
    const auto withoutTime = [] (const juce::String& text)
    {
        auto value = juce::JSON::parse (text);
        // The parsed var and this pointer share one object, so removing the member here changes
        // the value turned into text below.
        value.getDynamicObject()->removeProperty ("exported_utc");
        return orvane::json::toSingleLineText (value);
    };
    EXPECT_EQ (withoutTime (entryText (output, "manifest.json")), withoutTime (manifestText));

    // A sidecar that is no object is replaced by one generated from the record.
    for (const auto* broken : { "[1, 2]", "{\"name\": ", "" })
    {
        SCOPED_TRACE (broken);
        preset.sidecarFile.replaceWithText (broken);
        const auto result = buildOrvSharePackage (preset, output);
        ASSERT_TRUE (result.ok) << result.message;
        const auto generated = juce::JSON::parse (entryText (output, "preset.orvpreset.meta.json"));
        EXPECT_EQ ((int) generated["schemaVersion"], 3);
        EXPECT_EQ (generated["name"].toString(), "Bass");
        EXPECT_TRUE (orvane::json::isObject (generated["compatibility"]));
        EXPECT_EQ (preset.sidecarFile.loadFileAsString(), broken) << "the user's sidecar is never written";
    }
}

TEST_F (ShareBuild, EveryRefusalLeavesTheOutputAsItWasAndNothingBehind)
{
    using Properties = std::vector<std::pair<const char*, const char*>>;
    // Each property list becomes one Asset under SampleAssets, so a case can place a record that
    // must be passed over ahead of one that must be refused.
    const auto withAssets = [] (std::initializer_list<Properties> records)
    {
        auto state = makePresetState();
        juce::ValueTree assets ("SampleAssets");

        for (const auto& properties : records)
        {
            juce::ValueTree asset ("Asset");

            for (const auto& [name, value] : properties)
                asset.setProperty (name, value, nullptr);

            assets.appendChild (asset, nullptr);
        }

        state.appendChild (assets, nullptr);
        return state;
    };

    // Both presets are written whole first and then damaged, so their records look valid and the
    // build can find the fault only by going to the file.
    auto missing = writePreset ("Gone", juce::String ("Ada"));
    missing.file.deleteFile();
    auto unreadable = writePreset ("Broken", juce::String ("Ada"));
    unreadable.file.replaceWithText ("not a state");

    struct Case
    {
        const char* what;
        orvane::PresetInfo preset;
        juce::File output;
        juce::String code, message;
    };

    // This is a plain character pointer, so the text added to it has to be a juce::String for the
    // + to join them.
    const auto external = "External user audio is not exportable in C2 V1: ";
    // The name in the message is the trimmed display name if there is one, otherwise the file name
    // of the first path that is not blank. In case B the first asset has only blanks and is passed
    // over, and "/x/Snare 1.aif" yields "Snare 1.aif". The path "/" has no file name, so the
    // general wording is used.
    const Case cases[] = {
        { "no preset file", missing, output, "missing_preset", "Selected preset file is missing." },
        { "an unreadable state", unreadable, output, "invalid_preset_state", "Selected preset state could not be read." },
        { "external audio with a display name",
          writePreset ("A", juce::String ("Ada"), withAssets ({ { { "displayName", " Kick " }, { "originalPath", "/home/x/kick.wav" } } })),
          output, "external_audio_dependency", external + juce::String ("Kick") },
        { "external audio named by its path, the first non-blank of the three",
          writePreset ("B", juce::String ("Ada"), withAssets ({ { { "sourcePath", "   " } }, { { "originalSourcePath", "/x/Snare 1.aif" } } })),
          output, "external_audio_dependency", external + juce::String ("Snare 1.aif") },
        { "external audio without a file name", writePreset ("C", juce::String ("Ada"), withAssets ({ { { "originalPath", "/" } } })), output,
          "external_audio_dependency", external + juce::String ("external sample path") },
        { "no output", writePreset ("D", juce::String ("Ada")), juce::File(), "missing_output", "No output file was selected." },
    };

    // This text is no valid package, so any write to the output during a refused build shows in
    // the content check. It also guards the case that passes no output at all.
    output.replaceWithText ("the old package");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = buildOrvSharePackage (c.preset, c.output);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.code, c.code);
        EXPECT_EQ (result.message, c.message);
        EXPECT_EQ (result.outputFile, "");
        EXPECT_EQ (result.packageId, "");
        EXPECT_EQ (output.loadFileAsString(), "the old package");
        EXPECT_EQ (leftovers(), juce::StringArray());
    }

    // Records whose paths are all blank are no external audio.
    const auto blank = writePreset ("E", juce::String ("Ada"), withAssets ({ { { "originalPath", "  " }, { "sourcePath", "" } } }));
    // This successful build replaces the marker text with a real package, which the payload scan
    // further down relies on.
    EXPECT_TRUE (buildOrvSharePackage (blank, output).ok);

    // The output takes the package extension; one already there in any case stays.
    const auto zip = output.getSiblingFile ("Bass.ZIP");
    const auto upper = output.getSiblingFile ("Bass.ORVSHARE");
    // The ".ZIP" extension is replaced, not added to. No file is created under the name given,
    // which is why zip can later serve as the archive that cannot be scanned.
    EXPECT_EQ (buildOrvSharePackage (blank, zip).outputFile, output.getSiblingFile ("Bass.orvshare").getFullPathName());
    EXPECT_EQ (buildOrvSharePackage (blank, upper).outputFile, upper.getFullPathName());
    EXPECT_FALSE (zip.exists());

    // The payload scan names an audio entry of an archive.
    const auto archive = output.getSiblingFile ("audio.zip");
    // The entry name uses a backslash and an upper case extension. The scan has to recognise it
    // all the same and report the path with a forward slash.
    const auto bytes = makeZip ({ { "manifest.json", "{}" }, { "Samples\\Kick.WAV", "RIFF" } });
    archive.replaceWithData (bytes.getData(), bytes.getSize());
    EXPECT_EQ (scanArchiveForAudioPayload (archive), "Built .orvshare ZIP contains a disallowed audio payload: Samples/Kick.WAV");
    EXPECT_EQ (scanArchiveForAudioPayload (output), "");
    EXPECT_EQ (scanArchiveForAudioPayload (zip), "Built .orvshare ZIP could not be scanned.");
}

// Kills a build at two points, each with and without an earlier package, and then checks that a
// normal build recovers from what the killed ones left on disk.
TEST_F (ShareBuild, ABuildKilledWhileWritingOrBeforeTheRenameLeavesTheOldOutput)
{
    const auto preset = writePreset ("Bass", juce::String ("Ada"));

    for (const auto step : { OrvShareBuildStep::writingArchive, OrvShareBuildStep::committing })
    {
        for (const bool hadOutput : { true, false })
        {
            SCOPED_TRACE (juce::String ((int) step) + (hadOutput ? " over an old package" : " with no output yet"));
            // Each round starts without an output, so nothing carries over from the round before.
            output.deleteFile();

            if (hadOutput)
                output.replaceWithText ("the old package");

            // The statement runs in a child process, so the kill and the hook do not touch the
            // test itself. SIGKILL cannot be caught and no destructors run, which leaves the files
            // just as they were at that step. If the step is never reached, the child exits with 0
            // and the check for the signal fails.
            EXPECT_EXIT (
                {
                    setOrvShareBuildStepHookForTesting ([step] (OrvShareBuildStep reached)
                                                        {
                                                            if (reached == step)
                                                                ::kill (::getpid(), SIGKILL);
                                                        });
                    buildOrvSharePackage (preset, output);
                    std::_Exit (0);
                },
                ::testing::KilledBySignal (SIGKILL), "");

            // Without an earlier package nothing may exist under the output name, so an archive in
            // progress has to be written under another one.
            EXPECT_EQ (output.exists(), hadOutput);

            if (hadOutput)
            {
                EXPECT_EQ (output.loadFileAsString(), "the old package");
            }
        }
    }

    // The next build replaces the old package with a whole one and clears the killed builds'
    // staging; their temporary archives beside the output are never taken for the package.
    const auto result = buildOrvSharePackage (preset, output);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_TRUE (validateOrvSharePackage (output, {}, {}, false).ok);
    // Only the staging folder is checked, not leftovers(), because temporary archives of the
    // killed builds may still lie beside the output.
    EXPECT_EQ (treeOf (orvane::platform::getPrivateTempFolder().getChildFile ("OrvaneC2Export")), juce::StringArray());
}
