/*
 * Tests how generated wavetables are registered, found on disk, stored in the parameter state and
 * restored from it. Each test works with a real parameter layout and registry, and writes its
 * tables into a sandboxed content folder. Tables reach the library by direct registration, by a
 * folder scan or from the "GeneratedWavetables" state child; the tests then compare the library's
 * records, the registry's entries and the oscillator parameters. A generated id is 64 lowercase
 * hex digits, and a table that cannot be loaded keeps its record but has index 0.
 */
#include "Processor/GeneratedWavetableLibrary.h"

#include "Parameters/ParameterLayout.h"
#include "Support/BareProcessor.h"
#include "Support/TestSandbox.h"
#include "Wavetables/BuiltInWavetables.h"
#include "Wavetables/ContentFolders.h"
#include "Wavetables/WavFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using orvane::test::framedRamp;

namespace
{
juce::String hashOf (char digit)
{
    // hashOf ('a') is 64 times "a", the form of a valid id; 'A' or 'g' gives one of the right
    // length that is refused.
    return juce::String::repeatedString (juce::String::charToString (digit), 64);
}

/*  A generated-table library over a real parameter layout and a registry holding the built-in
    tables, with the content folder in the test's sandbox.
*/
struct GeneratedLibraryFixture : ::testing::Test
{
    GeneratedLibraryFixture()
    {
        // The built-in tables go into the bank first, so what a test registers later gets an index
        // above 34.
        for (auto& set : makeBuiltInWavetableSets())
            registry.appendToBank (std::move (set));

        registry.registerBuiltInWavetables();
        registry.rebuildAvailableWavetables();
    }

    /** Writes a table of numFrames frames with its metadata, as a conversion does. */
    GeneratedWavetableMetadata writeTable (const juce::String& id, const juce::String& name, int numFrames)
    {
        ORVANE::Conversion::SampleToWavetableConverterOutput output;
        output.code = 0;
        // The id names the table's folder and the display name its WAV file: id 3 named "Gone"
        // lies in the folder of 64 threes as Gone.wav, beside metadata.json.
        output.contentHash = id;
        output.displayName = name;
        output.frameCount = numFrames;
        output.samples = framedRamp (numFrames);
        ORVANE::Sampling::SampleAsset source;
        const auto result = cacheGeneratedWavetable (getGeneratedWavetablesFolder(), source, output);
        EXPECT_TRUE (result.ok) << result.error;
        return result.metadata;
    }

    void setMetadataProperty (const juce::String& id, const juce::String& property, const juce::var& value)
    {
        const auto file = getGeneratedWavetablesFolder().getChildFile (id).getChildFile ("metadata.json");
        auto json = juce::JSON::parse (file.loadFileAsString());
        // The dynamic object is shared with json, not copied, so the change shows in the text
        // written back. Call this before the scan, which reads the file.
        json.getDynamicObject()->setProperty (property, value);
        ASSERT_TRUE (file.replaceWithText (juce::JSON::toString (json)));
    }

    std::shared_ptr<WavetableSet> table (const juce::String& name, int numFrames)
    {
        // Lives in memory only; use writeTable where the library must find a file.
        auto set = std::make_shared<WavetableSet>();
        set->loadFramesNamed (framedRamp (numFrames), name);
        return set;
    }

    float plain (const juce::String& id) const { return parameters.getRawParameterValue (id)->load(); }

    void setPlain (const juce::String& id, float value)
    {
        auto* p = parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    const GeneratedWavetable* record (const juce::String& id) const
    {
        // Finds missing tables too, unlike library.findIndex, which gives 0 for them. The pointer
        // leads into the library's own list, so fetch it again after a call that changes the list.
        for (const auto& t : library.getGeneratedWavetables())
            if (t.metadata.generatedId == id)
                return &t;

        return nullptr;
    }

    // Members are built in this order: the sandbox must exist before the library asks for the
    // content folder, and the parameters, lock and registry before the library that uses them.
    // Destruction runs the other way.
    orvane::test::TestSandbox sandbox;     // the content folder starts empty for every test
    orvane::test::BareProcessor processor;
    juce::AudioProcessorValueTreeState parameters { processor, nullptr, "PARAMS_V2", orvane::params::createLayout() };
    juce::CriticalSection bankLock;
    WavetableRegistry registry { bankLock };
    int publications = 0, changes = 0;
    GeneratedWavetableLibrary library { parameters, registry, getOrvaneAppDataFolder(),
                                        { [this] { ++publications; }, [this] { ++changes; } } };
};
} // namespace

//==============================================================================
TEST_F (GeneratedLibraryFixture, AnIdRegistersOnceAndOnlyContentHashesAreTaken)
{
    GeneratedWavetableMetadata m;
    m.generatedId = hashOf ('a');
    m.displayName = "First";
    const auto first = table ("First", 1);

    const auto index = library.registerGeneratedWavetable (m, first);
    ASSERT_GT (index, 34);
    EXPECT_EQ (library.registerGeneratedWavetable (m, table ("Second", 2)), index);
    // Indexes count from 1, leaving 0 for "no table", while bank slots count from 0: index 35 is
    // slot 34.
    EXPECT_EQ (registry.getWavetableSetForSlot (index - 1), first) << "the first table stays";
    EXPECT_EQ (library.findIndex (m.generatedId), index);

    const auto bankSize = registry.getBankSize();

    // In turn: empty, uppercase, a path, 63 digits after dropping one, and a letter that is no hex
    // digit.
    for (const auto& id : { juce::String(), hashOf ('A'), juce::String ("../../x"), hashOf ('a').substring (1), hashOf ('g') })
    {
        m.generatedId = id;
        EXPECT_EQ (library.registerGeneratedWavetable (m, table ("X", 1)), 0) << id;
    }

    EXPECT_EQ (registry.getBankSize(), bankSize);
    EXPECT_EQ (library.getGeneratedWavetables().size(), 1u);
}

TEST_F (GeneratedLibraryFixture, TheScanLoadsGoodTablesAndRefusesHostileMetadataWithoutReadingOutside)
{
    const auto root = getGeneratedWavetablesFolder();
    const auto content = getOrvaneAppDataFolder();
    // A readable table outside the generated folder: a scan that followed one of the paths below
    // would load it and show it, instead of failing for lack of a file.
    ASSERT_TRUE (orvane::test::writeWav (content.getChildFile ("Outside.wav"), { framedRamp (2) }));

    writeTable (hashOf ('1'), "Good", 2);

    writeTable (hashOf ('2'), "Counted", 3);
    setMetadataProperty (hashOf ('2'), "frameCount", 0);
    setMetadataProperty (hashOf ('2'), "frameSize", 0);

    writeTable (hashOf ('3'), "Gone", 1);
    root.getChildFile (hashOf ('3')).getChildFile ("Gone.wav").deleteFile();

    writeTable (hashOf ('4'), "Escaping", 1);
    // The path starts as a proper one does, but the three ".." climb from the id's folder through
    // Wavetables and Generated to the content folder, where Outside.wav lies. A check of the
    // prefix alone would let it pass.
    setMetadataProperty (hashOf ('4'), "cacheRelativePath", "Generated/Wavetables/" + hashOf ('4') + "/../../../Outside.wav");

    writeTable (hashOf ('5'), "Absolute", 1);
    setMetadataProperty (hashOf ('5'), "cacheRelativePath", content.getChildFile ("Outside.wav").getFullPathName());

    writeTable (hashOf ('6'), "Garbage", 1);
    // The literal is split before "data" because a hex escape takes every hex digit that follows:
    // "\xffda" would be read as one escape.
    const char garbage[] = "RIFF\xff\xff\xff\xffWAVEfmt \xff\xff\xff\x7f\x03\x00\xff\xff" "data\xff\xff\xff\xff";
    ASSERT_TRUE (root.getChildFile (hashOf ('6')).getChildFile ("Garbage.wav").replaceWithData (garbage, sizeof (garbage)));

    writeTable (hashOf ('7'), "Named", 1);
    setMetadataProperty (hashOf ('7'), "generatedId", "../../../Outside");

    writeTable (hashOf ('8'), "Huge", 1);
    // The name alone is as long as the limit, so with the other properties the file exceeds it.
    setMetadataProperty (hashOf ('8'), "displayName", juce::String::repeatedString ("x", (int) maxGeneratedMetadataBytes));

    // A link in the root is not followed into the folder it points at.
    const auto elsewhere = content.getChildFile ("Elsewhere");
    ASSERT_TRUE (elsewhere.getChildFile (hashOf ('9')).createDirectory());
    ASSERT_TRUE (root.getChildFile (hashOf ('1')).getChildFile ("metadata.json").copyFileTo (elsewhere.getChildFile (hashOf ('9')).getChildFile ("metadata.json")));
    // This overload throws on failure, so the test cannot pass without the link having been made.
    std::filesystem::create_symlink (elsewhere.getFullPathName().toStdString(), root.getChildFile ("link").getFullPathName().toStdString());

    library.scanGeneratedWavetables();

    ASSERT_NE (record (hashOf ('1')), nullptr);
    EXPECT_FALSE (record (hashOf ('1'))->metadata.missing);
    EXPECT_EQ (record (hashOf ('1'))->table->name, "Good");
    EXPECT_EQ (registry.findWavetableEntry (library.findIndex (hashOf ('1'))).displayName, "Good");

    ASSERT_NE (record (hashOf ('2')), nullptr);
    EXPECT_EQ (record (hashOf ('2'))->metadata.frameCount, 3) << "taken from the file";
    EXPECT_EQ (record (hashOf ('2'))->metadata.frameSize, 2048);

    for (const auto digit : { '3', '4', '5', '6' })
    {
        // Each of these keeps a record marked missing, with no table and no index, so a project's
        // reference to it is not lost.
        const auto id = hashOf (digit);
        ASSERT_NE (record (id), nullptr) << digit;
        EXPECT_TRUE (record (id)->metadata.missing) << digit;
        EXPECT_EQ (record (id)->table, nullptr) << digit;
        EXPECT_EQ (library.findIndex (id), 0) << digit;
    }

    for (const auto& entry : registry.getWavetableEntries())
        EXPECT_FALSE (entry.filePath.contains ("Outside")) << entry.id;

    EXPECT_EQ (record (hashOf ('8')), nullptr) << "an oversized metadata file is not read";
    // The six are ids 1 to 6. The false id in folder 7, the oversized file in folder 8 and the
    // linked folder add none.
    EXPECT_EQ (library.getGeneratedWavetables().size(), 6u) << "hostile ids are no tables";
}

TEST_F (GeneratedLibraryFixture, AssignmentsAndTablesTravelInTheStateChild)
{
    library.writeGeneratedWavetablesState();
    EXPECT_FALSE (parameters.state.getChildWithName ("GeneratedWavetables").isValid()) << "nothing to store, no child";

    const auto stored = writeTable (hashOf ('a'), "Stored", 2);
    const auto index = library.registerGeneratedWavetable (stored, table ("Stored", 2));
    library.assignSelectedTable (2, index);
    EXPECT_EQ (library.getAssignedId (2), hashOf ('a'));

    // Index 5 lies among the built-in tables, so selecting it leaves oscillator 1 without a
    // generated id.
    library.assignSelectedTable (1, 5);
    EXPECT_EQ (library.getAssignedId (1), juce::String()) << "a table that is not generated clears the assignment";

    // No write is called for after the first one, so registering and assigning must themselves
    // have brought the child up to date.
    const auto child = parameters.state.getChildWithName ("GeneratedWavetables");
    ASSERT_TRUE (child.isValid());
    EXPECT_EQ ((int) child["schemaVersion"], 1);
    ASSERT_EQ (child.getNumChildren(), 2);
    EXPECT_EQ (child.getChild (1)["generatedId"].toString(), hashOf ('a'));
    EXPECT_EQ ((int) child.getChild (1)["osc"], 2);

    library.clearOscillatorGeneratedAssignment (2);
    // The count was still 0 after both assignments above: selecting a table sends no change,
    // clearing an assigned one does.
    EXPECT_EQ (changes, 1);
    library.clearOscillatorGeneratedAssignment (2);
    EXPECT_EQ (changes, 1) << "nothing to clear, nothing sent";
    // The assignment's entry goes; the table's own stays.
    EXPECT_EQ (parameters.state.getChildWithName ("GeneratedWavetables").getNumChildren(), 1);
}

TEST_F (GeneratedLibraryFixture, TheRestoreRegistersTablesAndHandlesMissingOnesPerOscillator)
{
    const auto good = writeTable (hashOf ('b'), "Good", 2);
    auto changed = writeTable (hashOf ('c'), "Changed", 2);
    changed.frameCount = 3;             // the file now holds another number of frames
    auto gone = good;
    // A copy of the good table's metadata under an id whose folder was never written, so there is
    // no file to load.
    gone.generatedId = hashOf ('d');
    gone.cacheRelativePath = "Generated/Wavetables/" + hashOf ('d') + "/Good.wav";

    juce::ValueTree child ("GeneratedWavetables");
    for (const auto& m : { good, changed, gone })
        child.appendChild (m.toValueTree ("GeneratedWavetable"), nullptr);

    const auto assign = [&child] (int osc, const juce::String& id, bool assigned)
    {
        juce::ValueTree a ("OscGeneratedWT");
        a.setProperty ("osc", osc, nullptr);
        a.setProperty ("generatedId", id, nullptr);
        a.setProperty ("assigned", assigned, nullptr);
        child.appendChild (a, nullptr);
    };

    assign (1, hashOf ('b'), true);
    assign (3, hashOf ('b'), true);
    // Oscillator 2 has two entries. The one not marked assigned must not count, so the missing
    // table d becomes its assignment.
    assign (2, hashOf ('b'), false);
    assign (2, hashOf ('d'), true);
    parameters.state.appendChild (child, nullptr);

    setPlain ("OSC2_ENGINE_TYPE", 2);   // the sample engine: oscillator 2's wavetable bay is inactive
    // Set before the restore to show that an inactive bay's table choice stays at 7 though its
    // generated table is missing.
    setPlain ("OSC2_WT_TABLE", 7);

    library.restoreGeneratedWavetables();

    const auto goodIndex = library.findIndex (hashOf ('b'));
    ASSERT_GT (goodIndex, 34);
    EXPECT_EQ ((int) plain ("OSC1_WT_TABLE"), goodIndex);
    EXPECT_EQ (library.findIndex (hashOf ('c')), 0);
    EXPECT_TRUE (record (hashOf ('c'))->metadata.missing);

    const auto status = library.getStatus (2);
    EXPECT_EQ (status.state, 7);
    EXPECT_EQ (status.message, "Missing generated WT preserved for inactive Wavetable bay.");
    EXPECT_EQ (status.generatedId, hashOf ('d'));
    EXPECT_EQ (plain ("OSC2_WT_TABLE"), 7.0f);
    EXPECT_EQ (library.getAssignedId (2), hashOf ('d'));
    // One publication serves the whole restore, however many tables the child lists.
    EXPECT_EQ (publications, 1);

    library.writeGeneratedWavetablesState();
    const auto written = parameters.state.getChildWithName ("GeneratedWavetables");
    // Tables b, c and d, and the assignments of oscillators 1 and 2; the entry given for
    // oscillator 3 is not written back.
    EXPECT_EQ (written.getNumChildren(), 5) << "three tables, missing ones included, and two assignments";

    // A state without the child clears the assignments and leaves the parameters alone.
    parameters.state.removeChild (written, nullptr);
    library.restoreGeneratedWavetables();
    EXPECT_EQ (library.getAssignedId (1), juce::String());
    EXPECT_EQ (library.getAssignedId (2), juce::String());
    EXPECT_EQ ((int) plain ("OSC1_WT_TABLE"), goodIndex);
    // With no child there is nothing to register, so the count stays at the first restore's 1.
    EXPECT_EQ (publications, 1);
}
