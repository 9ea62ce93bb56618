/*
 * Exercises reading and writing of the JSON sidecar that accompanies a preset state file, using
 * real files in a sandbox folder. Reading starts from values derived from the state file, such as
 * its name and modification time, and lets well-formed sidecar members replace them. The tests go
 * from sidecars refused as a whole, through single members of the wrong type, to a full round trip
 * and the exact text. The last ones cover where a sidecar is written and what remains when a write
 * fails.
 */
#include "Presets/PresetSidecar.h"
#include "Support/HostileJson.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace orvane;

namespace
{
// Members initialise in declaration order, and each path builds on the one before: the sandbox
// must exist before the folder, and the folder before the two files. googletest constructs a new
// fixture for each test, so files do not carry over.
struct PresetSidecarTest : ::testing::Test
{
    test::PresetSandbox box;
    juce::File folder = box.folder ("presets");
    juce::File stateFile = folder.getChildFile ("Bass.orvpreset");
    juce::File sidecarFile = folder.getChildFile ("Bass.orvpreset.meta.json");

    void SetUp() override
    {
        // These checks sit in SetUp because ASSERT macros return from the function, which a
        // constructor does not allow.
        ASSERT_TRUE (test::writeStateFile (stateFile, test::makePresetState()));
        // The time is set after writing, since the write would replace it. It is a whole number of
        // seconds, so a file system without milliseconds keeps it exactly, and expectDerived can
        // compare against it.
        ASSERT_TRUE (stateFile.setLastModificationTime (juce::Time (1700000000000)));
    }

    // Replaces any earlier sidecar, so a loop can call it repeatedly. The reader gets the state
    // file's path and has to find the sidecar itself. The check is an EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    PresetInfo readWithSidecar (const juce::String& json) const
    {
        EXPECT_TRUE (sidecarFile.replaceWithText (json));
        return readPresetSidecar (stateFile);
    }

    // Asserts the complete fallback record. Several refused sidecars carry the name "X", so
    // finding "Bass" here shows that nothing was taken from them before the refusal.
    static void expectDerived (const PresetInfo& record)
    {
        EXPECT_EQ (record.name, "Bass");
        EXPECT_EQ (record.author, "Unknown");
        EXPECT_EQ (record.source, PresetSourceType::User);
        EXPECT_EQ (record.packId, "User");
        EXPECT_EQ (record.createdUtc, 1700000000000);
        EXPECT_EQ (record.modifiedUtc, 1700000000000);
        EXPECT_FALSE (record.favorite);
        EXPECT_TRUE (record.tags.allTags().isEmpty());
    }

    /** Limits the size of files this process writes, so that writes beyond it fail as on a
        full disk (the signal that would end the process is ignored meanwhile).
    */
    struct ScopedFileSizeLimit
    {
        explicit ScopedFileSizeLimit (rlim_t bytes)
        {
            // The old limit is read first because the new one reuses its hard maximum; an
            // unprivileged process that lowered the hard limit could not raise it again in the
            // destructor.
            getrlimit (RLIMIT_FSIZE, &previous);
            // Ignored before the limit drops, so that no write can meet the limit while the signal
            // still ends the process. With it ignored, the write call returns an error instead.
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            rlimit limit { bytes, previous.rlim_max };
            setrlimit (RLIMIT_FSIZE, &limit);
        }

        ~ScopedFileSizeLimit()
        {
            // Undone in reverse order, so the signal stays ignored until the limit is lifted. The
            // limit covers the whole process, including output redirected to a file, so the scope
            // should stay short.
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };
};
} // namespace

TEST_F (PresetSidecarTest, WithoutAUsableSidecarTheRecordComesFromTheFile)
{
    expectDerived (readPresetSidecar (stateFile));
    // The record names the sidecar path even though no such file exists yet.
    EXPECT_EQ (readPresetSidecar (stateFile).sidecarFile, sidecarFile);

    // Blank text, a truncated object, and valid JSON whose root is an array, a string or null: the
    // root has to be an object.
    const char* unusable[] = { "   ", "[1, 2]", "{\"name\": ", "\"text\"", "null" };

    for (const auto* text : unusable)
    {
        SCOPED_TRACE (text);
        expectDerived (readWithSidecar (text));
    }

    // Downloaded sidecars are bounded: too deep, too long an integer, too big, hostile.
    expectDerived (readWithSidecar (orvane::test::jsonNestingBypass()));
    expectDerived (readWithSidecar ("{\"name\": \"X\", \"a\": " + orvane::test::jsonNestingBypass (50000) + "}"));
    // The enclosing object adds a level, so this reaches maxSidecarNesting + 1. The accepted case
    // below uses one bracket pair fewer and lands exactly on the limit.
    expectDerived (readWithSidecar ("{\"name\": \"X\", \"a\": " + juce::String::repeatedString ("[", maxSidecarNesting)
                                    + juce::String::repeatedString ("]", maxSidecarNesting) + "}"));
    // Twenty-two digits do not fit 64 bits, whose signed maximum has nineteen. The whole sidecar
    // is refused, unlike 99999999999, which fits and is clamped to the field's range in a later
    // test.
    expectDerived (readWithSidecar ("{\"name\": \"X\", \"usageCount\": 1234567890123456789012}"));
    // The description alone fills the byte limit, so the surrounding members push the file over
    // it.
    expectDerived (readWithSidecar ("{\"name\": \"X\", \"description\": \"" + juce::String::repeatedString ("a", (int) maxSidecarBytes) + "\"}"));
    EXPECT_EQ (readWithSidecar ("{\"name\": \"X\", \"a\": " + juce::String::repeatedString ("[", maxSidecarNesting - 1)
                                + juce::String::repeatedString ("]", maxSidecarNesting - 1) + "}").name, "X")
        << "nesting within the limit is read";

    // A folder now takes the sidecar's place. The file must go first, since a directory cannot be
    // created over it.
    ASSERT_TRUE (sidecarFile.deleteFile());
    ASSERT_TRUE (sidecarFile.createDirectory().wasOk());
    expectDerived (readPresetSidecar (stateFile));
}

TEST_F (PresetSidecarTest, AMissingStateFileGivesOnlyItsNames)
{
    const auto missing = folder.getChildFile ("Gone.orvpreset");
    const auto record = readPresetSidecar (missing);
    EXPECT_EQ (record.file, missing);
    EXPECT_EQ (record.sidecarFile, folder.getChildFile ("Gone.orvpreset.meta.json"));
    EXPECT_EQ (record.name, "Gone");
    // With no state file, the author stays empty rather than "Unknown" and the times stay 0.
    EXPECT_TRUE (record.author.isEmpty());
    EXPECT_EQ (record.createdUtc, 0);
}

TEST_F (PresetSidecarTest, MembersOfTheWrongTypeKeepTheDerivedValue)
{
    struct Case { const char* json; std::function<void (const PresetInfo&)> check; };
    // Numbers are cut toward zero (7.9 to 7, -7.9 to -7) and clamped to int32, while a number is
    // not taken for a bool nor a string for a number. An unreadable date gives 0, whereas an
    // absent one keeps the file's time. An offset is applied: 12:00:00.250+01:00 is 11:00:00.250
    // UTC, or 1709290800250 ms. Tags are trimmed and repeats in another case dropped, so " techno"
    // vanishes after "Techno".
    const Case cases[] = {
        { R"({"favorite": 1})", [] (auto& r) { EXPECT_FALSE (r.favorite); } },
        { R"({"favorite": true})", [] (auto& r) { EXPECT_TRUE (r.favorite); } },
        { R"({"usageCount": 7.9})", [] (auto& r) { EXPECT_EQ (r.usageCount, 7); } },
        { R"({"usageCount": -7.9})", [] (auto& r) { EXPECT_EQ (r.usageCount, -7); } },
        { R"({"usageCount": 99999999999})", [] (auto& r) { EXPECT_EQ (r.usageCount, std::numeric_limits<int32_t>::max()); } },
        { R"({"rating": 4})", [] (auto& r) { EXPECT_DOUBLE_EQ (r.rating, 4.0); } },
        { R"({"rating": "5"})", [] (auto& r) { EXPECT_DOUBLE_EQ (r.rating, 0.0); } },
        { R"({"source": 5})", [] (auto& r) { EXPECT_EQ (r.source, PresetSourceType::User); } },
        { R"({"source": " Community "})", [] (auto& r) { EXPECT_EQ (r.source, PresetSourceType::OnlineCatalog); } },
        { R"({"name": 12, "author": null})", [] (auto& r) { EXPECT_EQ (r.name, "Bass"); EXPECT_EQ (r.author, "Unknown"); } },
        { R"({"createdUtc": "yesterday"})", [] (auto& r) { EXPECT_EQ (r.createdUtc, 0); EXPECT_EQ (r.modifiedUtc, 1700000000000); } },
        { R"({"createdUtc": "2024-03-01T12:00:00.250+01:00"})", [] (auto& r) { EXPECT_EQ (r.createdUtc, 1709290800250); } },
        { R"({"tags": {"genre": ["Techno", 3, " techno", "House"], "type": "bass"}})",
          [] (auto& r) { EXPECT_EQ (r.tags.genre, juce::StringArray ({ "Techno", "House" })); EXPECT_TRUE (r.tags.type.isEmpty()); } },
        { R"({"tags": ["bass"]})", [] (auto& r) { EXPECT_TRUE (r.tags.allTags().isEmpty()); } },
        { R"({"store": {"productId": "pack.one"}})", [] (auto& r) { EXPECT_EQ (r.productId, "pack.one"); } },
        { R"({"analysis": {"brightness": 1, "lfoCount": 2.7, "forgeUsed": 1, "macroUsed": [1, "2", 3.9], "wtSets": ["A", 1]}})",
          [] (auto& r)
          {
              EXPECT_FLOAT_EQ (r.analysis.brightness, 1.0f);
              EXPECT_EQ (r.analysis.lfoCount, 2);
              EXPECT_FALSE (r.analysis.forgeUsed);
              // The string "2" is skipped rather than converted, and 3.9 is cut to 3.
              EXPECT_EQ (r.analysis.macroUsed, (std::vector<int32_t> { 1, 3 }));
              EXPECT_EQ (r.analysis.wtSets, juce::StringArray ({ "A" }));
          } },
        { R"({"macroSnapshot": [1, {"name": 2, "value": "x"}, {"name": "Cut", "value": 0.5}]})",
          [] (auto& r)
          {
              // Of three elements, the bare number is dropped, but an object with unusable members
              // stays as an empty name with value 0. The ASSERT stops the lambda before it indexes
              // a shorter vector.
              ASSERT_EQ (r.macroSnapshot.size(), 2u);
              EXPECT_TRUE (r.macroSnapshot[0].name.isEmpty());
              EXPECT_EQ (r.macroSnapshot[0].value, 0.0f);
              EXPECT_EQ (r.macroSnapshot[1].name, "Cut");
          } },
        { R"({"generated": "yes"})", [] (auto& r) { EXPECT_FALSE (r.generated.has_value()); } },
        { R"({"generated": {"system": 1, "sourcePresetIds": ["a", 2]}})",
          [] (auto& r)
          {
              ASSERT_TRUE (r.generated.has_value());
              // The wrong type leaves the default system name in place; an object is enough to
              // make the optional present, while the string in the case above is not.
              EXPECT_EQ (r.generated->system, "OrvaneIntentEngine");
              EXPECT_EQ (r.generated->sourcePresetIds, juce::StringArray ({ "a" }));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        c.check (readWithSidecar (c.json));
    }
}

TEST_F (PresetSidecarTest, ARecordRoundTripsEveryStoredField)
{
    PresetInfo record;
    record.file = stateFile;
    record.sidecarFile = sidecarFile;
    // Combines what a JSON writer must treat differently: two-byte and four-byte UTF-8, quotes, a
    // backslash, a newline and a control character without a short escape.
    record.name = juce::String::fromUTF8 ("Gl\xc3\xa4ss \"Harp\" \\ \xf0\x9f\x8e\xb9\n\x07");
    record.author = "Ann";
    record.description = "line one\r\nline two";
    record.source = PresetSourceType::Pack;
    record.packId = "Pack A";
    record.favorite = true;
    record.rating = 4.5;
    record.usageCount = 12;
    // Both times differ from the state file's 1700000000000, so finding them again shows they came
    // from the sidecar.
    record.createdUtc = 1709290800250;
    record.modifiedUtc = 1709290801999;
    record.tags.type = { "Bass" };
    record.tags.genre = { "Techno", "House" };
    record.tags.character = { "dark" };
    record.tags.engine = { "Forge" };
    record.tags.freeform = { "mine" };
    record.productId = "store.pack";
    // These floats are compared exactly after reading, so the text needs enough digits:
    // 0.333333343f takes nine, and 3.4e38f lies near the float maximum.
    record.analysis.brightness = 0.1f;
    record.analysis.movement = 1.0e-7f;
    record.analysis.noisiness = 3.4e38f;
    record.analysis.bassEnergy = 0.333333343f;
    record.analysis.polyphony = 7.0f;
    record.analysis.lfoCount = 3;
    record.analysis.msegCount = 1;
    record.analysis.macroUsed = { 1, 8 };
    record.analysis.forgeUsed = true;
    record.analysis.wtSets = { "Basic Shapes" };
    record.macroSnapshot = { { "Cutoff", 0.25f }, { "Drive", 1.0f } };
    // emplace creates the value and returns a reference into the record. The system name is left
    // at its default, which must also survive the trip.
    auto& generated = record.generated.emplace();
    generated.generatorVersion = "1.2";
    generated.sourcePresetIds = { "p1", "p2" };
    // JSON held as a string: its quotes must be escaped on writing and come back character for
    // character, not parsed into the sidecar's structure.
    generated.candidateReportJson = R"({"score": 0.9})";
    generated.createdUtc = "2024-03-01T12:00:00Z";

    ASSERT_TRUE (writePresetSidecar (record));
    const auto text = sidecarFile.loadFileAsString();
    // The name and the description both contain line breaks, so this holds only if they are
    // written as escapes.
    EXPECT_FALSE (text.containsChar ('\n')) << "one line";
    EXPECT_TRUE (text.contains ("\xf0\x9f\x8e\xb9")) << "UTF-8 written raw";
    EXPECT_TRUE (text.contains ("\\u0007")) << "control characters in JSON's own escape";

    const auto read = readPresetSidecar (stateFile);
    EXPECT_EQ (read.name, record.name);
    EXPECT_EQ (read.author, record.author);
    EXPECT_EQ (read.description, record.description);
    EXPECT_EQ (read.source, record.source);
    EXPECT_EQ (read.packId, record.packId);
    EXPECT_EQ (read.favorite, record.favorite);
    EXPECT_EQ (read.rating, record.rating);
    EXPECT_EQ (read.usageCount, record.usageCount);
    EXPECT_EQ (read.createdUtc, record.createdUtc);
    EXPECT_EQ (read.modifiedUtc, record.modifiedUtc);
    EXPECT_EQ (read.tags.allTags(), record.tags.allTags());
    EXPECT_EQ (read.tags.genre, record.tags.genre);
    EXPECT_EQ (read.productId, record.productId);
    EXPECT_EQ (read.analysis.brightness, record.analysis.brightness);
    EXPECT_EQ (read.analysis.movement, record.analysis.movement);
    EXPECT_EQ (read.analysis.noisiness, record.analysis.noisiness);
    EXPECT_EQ (read.analysis.bassEnergy, record.analysis.bassEnergy);
    EXPECT_EQ (read.analysis.polyphony, record.analysis.polyphony);
    EXPECT_EQ (read.analysis.lfoCount, 3);
    EXPECT_EQ (read.analysis.msegCount, 1);
    EXPECT_EQ (read.analysis.macroUsed, record.analysis.macroUsed);
    EXPECT_TRUE (read.analysis.forgeUsed);
    EXPECT_EQ (read.analysis.wtSets, record.analysis.wtSets);
    ASSERT_EQ (read.macroSnapshot.size(), 2u);
    EXPECT_EQ (read.macroSnapshot[1].name, "Drive");
    EXPECT_EQ (read.macroSnapshot[0].value, 0.25f);
    ASSERT_TRUE (read.generated.has_value());
    EXPECT_EQ (read.generated->system, "OrvaneIntentEngine");
    EXPECT_EQ (read.generated->generatorVersion, "1.2");
    EXPECT_EQ (read.generated->sourcePresetIds, generated.sourcePresetIds);
    EXPECT_EQ (read.generated->candidateReportJson, generated.candidateReportJson);
    EXPECT_EQ (read.generated->createdUtc, generated.createdUtc);
}

TEST_F (PresetSidecarTest, TheTextHasTheFixedMembersInOrder)
{
    PresetInfo record;
    record.file = stateFile;
    record.name = "Bass";
    record.author = "Ann";
    record.rating = 4.0;
    record.usageCount = 2;

    const auto text = presetSidecarToText (record);
    // toISO8601 prints local time with its offset, so the text for time 0 depends on the machine's
    // zone. West of Greenwich it falls on 1969-12-31, hence the two dates accepted at the end.
    const auto epoch = juce::Time (0).toISO8601 (true);

    // Hand-written from the format: the members in order, blanks after colons and commas.
    const auto expected = juce::String (R"({"schemaVersion": 3, "name": "Bass", "author": "Ann", "description": "", "source": "User", )")
                        + R"("packId": "User", "favorite": false, "rating": 4.0, "usageCount": 2, "createdUtc": ")" + epoch
                        + R"(", "modifiedUtc": ")" + epoch + R"(", )"
                        + R"("tags": {"type": [], "genre": [], "character": [], "engine": [], "freeform": []}, )"
                        + R"("analysis": {"brightness": 0.0, "movement": 0.0, "noisiness": 0.0, "bassEnergy": 0.0, "polyphony": 0.0, )"
                        + R"("lfoCount": 0, "msegCount": 0, "forgeUsed": false, "macroUsed": [], "wtSets": []}, )"
                        + R"("macroSnapshot": [], "preview": {"audioPath": "", "lengthMs": 0, "lufs": 0.0}})";
    EXPECT_EQ (text, expected);
    EXPECT_TRUE (epoch.startsWith ("1970-01-01T") || epoch.startsWith ("1969-12-31T"));
}

TEST_F (PresetSidecarTest, WritingNeedsTheStateFileAndPrefersTheRecordsOwnSidecar)
{
    PresetInfo record;
    record.name = "Bass";
    record.file = folder.getChildFile ("Missing.orvpreset");
    // Refused before anything is created, so no sidecar is left without a preset.
    EXPECT_FALSE (writePresetSidecar (record));
    EXPECT_FALSE (folder.getChildFile ("Missing.orvpreset.meta.json").exists());

    record.file = stateFile;
    record.sidecarFile = folder.getChildFile ("Elsewhere.json");
    ASSERT_TRUE (writePresetSidecar (record));
    EXPECT_TRUE (sidecarFile.existsAsFile()) << "a sidecar that does not exist yet takes the derived name";
    EXPECT_FALSE (record.sidecarFile.exists());

    // Once the record's own sidecar exists, the same call writes there instead of to the derived
    // name.
    ASSERT_TRUE (record.sidecarFile.replaceWithText ("{}"));
    record.author = "Elsewhere";
    ASSERT_TRUE (writePresetSidecar (record));
    EXPECT_TRUE (record.sidecarFile.loadFileAsString().contains ("\"author\": \"Elsewhere\""));
}

TEST_F (PresetSidecarTest, AWriteThatCannotCompleteLeavesTheOldSidecar)
{
    PresetInfo record;
    record.file = stateFile;
    record.name = "Bass";
    record.author = "First";
    ASSERT_TRUE (writePresetSidecar (record));
    const auto before = sidecarFile.loadFileAsString();

    // 400 repeats of five characters make 2000 bytes, far beyond the 16 spare bytes granted below,
    // so the new text cannot fit.
    record.author = juce::String::repeatedString ("long ", 400);

    {
        // The limit is in bytes, hence the UTF-8 size rather than the character count. It lies
        // above the old size, so a write can begin and then fail partway; overwriting in place
        // would damage the old text. The inner scope lifts the limit before the files are
        // examined.
        const ScopedFileSizeLimit diskAlmostFull ((rlim_t) before.getNumBytesAsUTF8() + 16);
        EXPECT_FALSE (writePresetSidecar (record));
    }

    EXPECT_EQ (sidecarFile.loadFileAsString(), before);
    EXPECT_EQ (test::PresetSandbox::namesIn (folder), juce::StringArray ({ "Bass.orvpreset", "Bass.orvpreset.meta.json" }))
        << "no temporary file remains";
}
