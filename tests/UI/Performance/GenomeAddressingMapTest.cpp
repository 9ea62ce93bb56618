/*
 * Checks both ends of the addressing map: the generator that classifies the layout's parameters,
 * and the loader that turns map text into a table. The generator tests go from single ids to
 * counts over the whole layout, then compare a fresh text with the checked-in file and the
 * embedded resource. The loader tests first pick a source through two environment variables, then
 * parse texts directly to pin how records are read. Those variables belong to the whole process,
 * so each case sets them through a scoped object that clears them before the next case starts.
 */
#include "AddressingMapGenerator.h"

#include "Parameters/ParameterLayout.h"
#include "Support/TestSandbox.h"
#include "UI/Performance/Genome/GenomeAddressingMap.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace
{
using namespace orvane::performance;

// Compared word for word with the loader's error. The cases below expect it for a map file that is
// empty or over the size cap too, not just for a lacking resource.
const juce::String noMapText { "ADDRESSING_MAP.json BinaryData resource not found; regenerate the Projucer project "
                               "after adding Source/Resources/ADDRESSING_MAP.json" };

// Linear search by exact id. The result refers into the caller's vector, so that vector must
// outlive the reference.
const addressing::GeneratedRecord& recordOf (const std::vector<addressing::GeneratedRecord>& records, const juce::String& id)
{
    for (const auto& record : records)
        if (record.id == id)
            return record;

    // Static, because the function returns a reference that has to stay valid after the call.
    static const addressing::GeneratedRecord none;
    // A non-fatal failure: the caller goes on with the empty record, so its later comparisons fail
    // as well, after this message has named the id.
    ADD_FAILURE() << "no record for " << id;
    return none;
}

//==============================================================================
TEST (AddressingMapGenerator, ClassifiesParametersByTheirTypeRangeAndId)
{
    struct Case
    {
        const char* id;
        const char* region;
        const char* type;
        const char* controlType;
        const char* rangeOrChoices; // nullptr: not checked
        // Here too nullptr means not checked. The text keeps the layout's literal form, as in
        // "-6.f".
        const char* defaultText;
    };

    // The range alone does not settle the control type: MOD1_DEPTH and MASTER_LEVEL both span
    // zero, yet one is bipolar and the other level_db. The two threshold ids, "threshold" and
    // "thresh", must both give level_db.
    const Case cases[] {
        { "OSC1_ENGINE_TYPE", "OSC", "Choice", "stepped_enum", "engineChoices", "1" },
        { "osc1_forge_mode", "OSC", "Bool", "toggle", "", "false" },
        { "MOD1_DEPTH", "MOD_MATRIX", "Float", "bipolar", "-1.f..1.f", nullptr },
        { "MASTER_LEVEL", "GLOBAL", "Float", "level_db", "-48.f..6.f", "-6.f" },
        { "rorizoroz_0_dist_drive", "RORIZOROZ", "Float", "unipolar", "0.f..36.f", "0.f" },
        { "rorizoroz_3_dyn_threshold", "RORIZOROZ", "Float", "level_db", nullptr, nullptr },
        { "rorizoroz_7_oeq_b3_dyn_thresh", "RORIZOROZ", "Float", "level_db", nullptr, nullptr },
        { "ADVANCED_VISUALIZATION", "UI", "Bool", "toggle", "", "false" },
    };

    const auto records = addressing::buildRecords();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto& record = recordOf (records, c.id);
        EXPECT_EQ (record.region, c.region);
        EXPECT_EQ (record.type, c.type);
        EXPECT_EQ (record.controlType, c.controlType);

        if (c.rangeOrChoices != nullptr)
        {
            EXPECT_EQ (record.rangeOrChoices, c.rangeOrChoices);
        }

        if (c.defaultText != nullptr)
        {
            EXPECT_EQ (record.defaultText, c.defaultText);
        }
    }

    EXPECT_EQ (recordOf (records, "OSC1_ENGINE_TYPE").display, "Osc1 Engine");

    // The first matching rule decides.
    const std::pair<const char*, const char*> regions[] {
        { "DELAY_TAP_TIME_1", "DELAY" }, { "DELAY_MIX", "FX" },     { "MOD32_DST", "MOD_MATRIX" },
        { "MOD33_DST", "" },             { "MOD1_ATTACK", "MOD_MATRIX" }, { "LFO12_RATE", "LFO" },
        { "LFO_RATE", "" },              { "FILTER_MODE_SWITCH", "FILTER" }, { "KEYTRACK", "FILTER" },
        { "AMP_MODE_SWITCH", "ENV_MSEG" }, { "SYNC_MODE", "DELTA_FM" }, { "OSC_SYNC", "MIXER" },
        { "MACRO8", "MACRO" },           { "MACRO9", "" },
    };

    // The ids go straight to regionForId, so they need not exist in the layout. The pairs probe
    // rule order and number limits: DELAY_TAP_TIME_1 is DELAY but DELAY_MIX is FX, and MOD32_DST
    // and MACRO8 match while MOD33_DST and MACRO9 give an empty region.
    for (const auto& [id, region] : regions)
        EXPECT_EQ (addressing::regionForId (id), region) << id;
}

// Each table below adds up to 2139, the number of records. A new parameter therefore raises one
// count in both tables, and one that changes class moves a count from one entry to another.
TEST (AddressingMapGenerator, CountsOfTheLayoutAreTheDocumentedOnes)
{
    const std::map<juce::String, int> expectedRegions {
        { "OSC", 108 }, { "MIXER", 7 },    { "DELTA_FM", 13 }, { "ENV_MSEG", 14 },   { "FILTER", 29 },
        { "MOD_MATRIX", 186 }, { "LFO", 48 }, { "ARP", 134 }, { "FX", 73 },        { "DELAY", 32 },
        { "RORIZOROZ", 1480 }, { "GLOBAL", 5 }, { "UI", 2 }, { "MACRO", 8 },
    };
    const std::map<juce::String, int> expectedControlTypes {
        { "stepped_enum", 366 }, { "toggle", 209 }, { "stepped_int", 42 },
        { "unipolar", 1118 },    { "bipolar", 307 }, { "level_db", 97 },
    };

    const auto records = addressing::buildRecords();
    // Stops here when the totals differ, before the per-class counts are compared.
    ASSERT_EQ ((int) records.size(), orvane::params::totalParameterCount);

    // Holds ids instead of plain counts so that a failing class can print its members, which shows
    // which parameter moved.
    std::map<juce::String, juce::StringArray> idsByRegion, idsByControlType;

    for (const auto& record : records)
    {
        idsByRegion[record.region].add (record.id);
        idsByControlType[record.controlType].add (record.id);
    }

    // Checks in both directions. The first loop reports classes the table does not list, including
    // the empty region of an id that no rule matched; the second compares the counts. The actual
    // map is taken by non-const reference because operator[] inserts an empty list for a missing
    // class, which then counts as 0.
    const auto compare = [] (const std::map<juce::String, int>& expected, std::map<juce::String, juce::StringArray>& actual)
    {
        for (const auto& [name, ids] : actual)
            if (expected.count (name) == 0)
                ADD_FAILURE() << "unexpected class \"" << name << "\": " << ids.joinIntoString (" ");

        for (const auto& [name, count] : expected)
            EXPECT_EQ (actual[name].size(), count) << name << " holds: " << actual[name].joinIntoString (" ");
    };

    compare (expectedRegions, idsByRegion);
    compare (expectedControlTypes, idsByControlType);
}

// Compares the fresh text with two copies, since they go stale separately: the checked-in file
// until the script is run, the embedded resource until the next build.
TEST (AddressingMapGenerator, TheEmbeddedMapIsAFreshRunOfTheGenerator)
{
    const auto fresh = addressing::generateAddressingMapText().toStdString();
    const auto* command = "the parameter layout changed: run scripts/generate-addressing-map.sh and rebuild";

    // The comparison sits inside EXPECT_TRUE, so a mismatch prints the command to run and not two
    // whole documents.
    const auto checkedIn = juce::File (ORVANE_CHECKED_IN_ADDRESSING_MAP).loadFileAsString().toStdString();
    EXPECT_TRUE (checkedIn == fresh) << command;

    int size = 0;
    const auto* bytes = BinaryData::getNamedResource ("ADDRESSING_MAP_json", size);
    ASSERT_NE (bytes, nullptr) << command;
    // The string is built with the explicit size, so trailing or missing bytes count as a
    // difference.
    EXPECT_TRUE (std::string (bytes, (size_t) size) == fresh) << command;

    // The document's form: CR LF throughout, two-space indent, the validation passing.
    for (size_t i = 0; i < fresh.size(); ++i)
    {
        const auto lineEnd = fresh[i] == '\n' || fresh[i] == '\r';
        // A CR needs an LF after it and an LF needs a CR before it; the index checks keep both
        // looks inside the text. In "a\n" the LF at byte 1 follows 'a', so the test fails there.
        const auto partOfCrLf = (fresh[i] == '\r' && i + 1 < fresh.size() && fresh[i + 1] == '\n')
                                || (fresh[i] == '\n' && i > 0 && fresh[i - 1] == '\r');
        ASSERT_TRUE (! lineEnd || partOfCrLf) << "a bare line end at byte " << i;
    }
    // Pins indents of two, four and six spaces for the array, its records and their members, with
    // "id" as the first member.
    EXPECT_NE (fresh.find ("\r\n  \"parameters\": [\r\n    {\r\n      \"id\": \""), std::string::npos);
    EXPECT_NE (fresh.find ("\"PASS\": true"), std::string::npos);
}

//==============================================================================
/** Sets or clears the two map variables for the life of the object. */
class MapEnvironment
{
public:
    // An empty argument leaves that variable unset. Objects must not overlap, because they share
    // the process environment.
    MapEnvironment (const juce::String& file, const juce::String& folder)
    {
        set (addressingMapFileVariable, file);
        set (livingGenomeFolderVariable, folder);
    }

    // Removes both variables whatever they held before the object was made, so the next case
    // starts without them.
    ~MapEnvironment()
    {
        unsetenv (addressingMapFileVariable);
        unsetenv (livingGenomeFolderVariable);
    }

private:
    static void set (const char* name, const juce::String& value)
    {
        // Unsetting, and not storing an empty value, makes a case behave as if the variable had
        // never been given, even when the calling shell had set it.
        if (value.isEmpty())
            unsetenv (name);
        else
            setenv (name, value.toRawUTF8(), 1);
    }
};

// Joins the pieces without escaping, so both arguments must already be JSON text. Malformed or
// wrongly typed values can be passed on purpose.
juce::String smallMap (const juce::String& parameters, const juce::String& validation = R"({"PASS": true})")
{
    return R"({"validation": )" + validation + R"(, "parameters": )" + parameters + "}";
}

const juce::String oneRecord { R"([{"id": "OSC1_WAVE", "display": "Osc1 Wave", "region": "OSC", "control_type": "stepped_enum"}])" };

// The file variable is tried first, then the folder variable, then the embedded map. A missing
// file, a relative path or a FIFO falls through to the next source; a regular file that exists but
// is unusable ends the search with an error that keeps its label.
TEST (GenomeAddressingMap, ResolvesItsSourceAndReportsEachFailureWithItsMessage)
{
    orvane::test::TestSandbox sandbox;
    const juce::File home (sandbox.getRoot().string());
    const auto living = home.getChildFile ("living");
    const auto spineMap = living.getChildFile ("01_PROGRAM_current_spine/contracts/ADDRESSING_MAP.json");
    // The directory has to exist before the map can be written into it.
    spineMap.getParentDirectory().createDirectory();
    spineMap.replaceWithText (smallMap (oneRecord));

    // Returns the full path, which a case uses as the variable's value.
    const auto write = [&] (const juce::String& name, const juce::String& text)
    {
        const auto file = home.getChildFile (name);
        file.replaceWithText (text);
        return file.getFullPathName();
    };

    // Two records against the contract's one, so the record count also tells which file was
    // loaded.
    const auto direct = write ("direct.json", smallMap (R"([{"id": "A"}, {"id": "B"}])"));
    const auto fifo = home.getChildFile ("map.fifo").getFullPathName();
    // Opening a FIFO to read blocks until a writer appears, so a loader that opened it would hang
    // this test.
    ASSERT_EQ (mkfifo (fifo.toRawUTF8(), 0600), 0);

    const auto huge = home.getChildFile ("huge.json");
    {
        // The inner scope closes the stream, so all 20 MiB are on disk before the loader looks at
        // the file. The loader's cap must stay below this size for the case to hold.
        juce::FileOutputStream out (huge);
        out.writeRepeatedByte (' ', 20 * 1024 * 1024);
    }

    struct Case
    {
        const char* name;
        juce::String fileVariable, folderVariable;
        juce::String expectedSource; // the source label
        int expectedRecords;         // 0: the load fails
        juce::String expectedError;
    };

    const auto missing = home.getChildFile ("missing.json").getFullPathName();
    // The write calls run while this table is built, so the files exist before the first load.
    // Only a boolean false in PASS rejects a map; the text "false" is accepted. In the last case
    // all four items are skipped: an empty id, no id, a number and a bare string.
    const Case cases[] {
        { "nothing set", {}, {}, "BinaryData::ADDRESSING_MAP_json", orvane::params::totalParameterCount, {} },
        { "a missing file, then the folder's contract", missing, living.getFullPathName(), spineMap.getFullPathName(), 1, {} },
        { "the folder variable naming a file", {}, direct, direct, 2, {} },
        { "both naming one file", direct, direct, direct, 2, {} },
        { "a relative path names nothing", "direct.json", {}, "BinaryData::ADDRESSING_MAP_json", orvane::params::totalParameterCount, {} },
        { "a FIFO is never opened", fifo, {}, "BinaryData::ADDRESSING_MAP_json", orvane::params::totalParameterCount, {} },
        { "a file over the cap", huge.getFullPathName(), {}, huge.getFullPathName(), 0, noMapText },
        { "an empty file", write ("empty.json", {}), {}, home.getChildFile ("empty.json").getFullPathName(), 0, noMapText },
        { "not JSON", write ("bad.json", "{\"parameters\": ["), {}, home.getChildFile ("bad.json").getFullPathName(), 0,
          "ADDRESSING_MAP.json did not parse as an object: " + home.getChildFile ("bad.json").getFullPathName() },
        { "an array root", write ("array.json", "[]"), {}, home.getChildFile ("array.json").getFullPathName(), 0,
          "ADDRESSING_MAP.json did not parse as an object: " + home.getChildFile ("array.json").getFullPathName() },
        { "PASS false", write ("pass-false.json", smallMap (oneRecord, R"({"PASS": false})")), {},
          home.getChildFile ("pass-false.json").getFullPathName(), 0, "ADDRESSING_MAP.json validation.PASS is false" },
        { "PASS as the text false", write ("pass-text.json", smallMap (oneRecord, R"({"PASS": "false"})")), {},
          home.getChildFile ("pass-text.json").getFullPathName(), 1, {} },
        { "parameters an object", write ("object.json", smallMap (R"({"id": "A"})")), {},
          home.getChildFile ("object.json").getFullPathName(), 0, "ADDRESSING_MAP.json has no parameters array" },
        { "no usable id", write ("no-ids.json", smallMap (R"([{"id": ""}, {"display": "x"}, 3, "A"])")), {},
          home.getChildFile ("no-ids.json").getFullPathName(), 0, "ADDRESSING_MAP.json produced zero metadata entries" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MapEnvironment environment (c.fileVariable, c.folderVariable);
        const auto load = loadAddressingMapTable();

        EXPECT_EQ (load.sourceLabel, c.expectedSource);
        // The embedded map has no path on disk, so mapPath stays empty for it.
        EXPECT_EQ (load.mapPath, c.expectedSource.startsWith ("BinaryData::") ? juce::String() : c.expectedSource);
        EXPECT_EQ (load.ok, c.expectedRecords > 0);
        // A failed load must also leave the table empty, as its expected count is 0.
        EXPECT_EQ ((int) load.table.size(), c.expectedRecords);
        EXPECT_EQ (load.error, c.expectedError);
    }
}

// Three records give two entries, because the second "A" replaces the first. Numbers become text,
// 1.5 as "1.5", while a nested object reads as empty.
TEST (GenomeAddressingMap, KeepsTheLaterOfTwoRecordsAndReadsMembersAsText)
{
    const auto load = parseAddressingMap (smallMap (R"([
        {"id": "A", "display": "first", "default": "0"},
        {"id": "B", "default": 1.5, "range_or_choices": 7, "region": true, "display": {"nested": 1}},
        {"id": "A", "display": "second", "region": "OSC", "control_type": "toggle", "default": "false"}])"),
                                          "test");
    // Fatal, because the at() calls below throw when a record is absent.
    ASSERT_TRUE (load.ok) << load.error;
    ASSERT_EQ (load.table.size(), 2u);

    const auto& a = load.table.at ("A");
    EXPECT_EQ (a.display, "second");
    EXPECT_EQ (a.region, "OSC");
    EXPECT_EQ (a.controlType, "toggle");
    EXPECT_EQ (a.defaultText, "false");
    // Parsing leaves this flag false.
    EXPECT_FALSE (a.matched);

    const auto& b = load.table.at ("B");
    EXPECT_EQ (b.defaultText, "1.5");
    EXPECT_EQ (b.rangeOrChoices, "7");
    EXPECT_TRUE (b.display.isEmpty());

    // Ids are matched exactly: letter case is significant.
    EXPECT_EQ (load.table.count ("a"), 0u);
}

TEST (GenomeAddressingMap, TheEmbeddedMapHoldsTheTellingRecords)
{
    // Parses the resource directly, so the environment variables have no say in which map is
    // tested.
    const auto load = parseAddressingMap (juce::String::fromUTF8 (BinaryData::ADDRESSING_MAP_json, BinaryData::ADDRESSING_MAP_jsonSize), "embedded");
    ASSERT_TRUE (load.ok) << load.error;

    const auto& engine = load.table.at ("OSC1_ENGINE_TYPE");
    EXPECT_EQ (engine.display, "Osc1 Engine");
    EXPECT_EQ (engine.region, "OSC");
    EXPECT_EQ (engine.controlType, "stepped_enum");
    EXPECT_EQ (load.table.at ("MASTER_LEVEL").controlType, "level_db");
    EXPECT_EQ (load.table.at ("VISUALIZATION_MODE").region, "UI");
}

} // namespace
