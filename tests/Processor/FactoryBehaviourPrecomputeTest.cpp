/*
 * Checks the analysis that writes a JSON document describing the factory wavetables, run by a
 * direct call and through an environment variable at construction. The direct run covers which
 * tables are included, their order, the file's form, the restored table selection and two refused
 * paths. The second run's output is then compared, model by model, with the document built into
 * the binary. A change to the analysis or to the built-in tables therefore needs that document to
 * be produced again.
 */
#include "Processor/CopperWrenAudioProcessor.h"

#include "Wavetables/WavFixtures.h"
#include "Wavetables/WavetableBehaviourData.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

using orvane::test::framedRamp;
using orvane::test::ScratchFolder;
using orvane::test::writeWav;

namespace
{
juce::RangedAudioParameter& tableParameter (CopperWrenAudioProcessor& processor)
{
    return *processor.getValueTreeState().getParameter ("OSC1_WT_TABLE");
}

// A failed parse is recorded with its message but does not stop the test; the caller's checks on
// the number of models then catch the missing data.
WavetableBehaviourData load (const juce::String& text)
{
    WavetableBehaviourData data;
    juce::String error;
    EXPECT_TRUE (data.loadFromJson (text, &error)) << error;
    return data;
}
} // namespace

TEST (FactoryBehaviourPrecompute, WritesEveryBuiltInTableInBrowserOrderAndRestoresTheSelection)
{
    ScratchFolder folder;
    CopperWrenAudioProcessor processor;

    // A pack table is analysed (loaded on the way); a pack table whose file has gone and a
    // user table are not.
    const auto fileEntry = [&folder] (const char* name, WavetableOrigin origin, bool writeFile)
    {
        // Only the pack entry and the user entry get a real file. The third names a path that was
        // never written, which makes it the missing one.
        const auto file = folder[name];
        if (writeFile)
        {
            EXPECT_TRUE (writeWav (file, { framedRamp (2) }));
        }
        WavetableRegistryEntry e;
        e.id = juce::String ("test:") + name;
        e.origin = origin;
        e.categoryPath = { "Test" };
        e.filePath = file.getFullPathName();
        return e;
    };
    auto& registry = processor.getWavetables().registry;
    const auto packIndex = registry.registerWavetable (fileEntry ("pack.wav", WavetableOrigin::NativeFactory, true));
    ASSERT_GT (packIndex, 34);
    registry.registerWavetable (fileEntry ("gone.wav", WavetableOrigin::NativeFactory, false));
    ASSERT_GT (registry.registerWavetable (fileEntry ("user.wav", WavetableOrigin::UserFile, true)), 34);
    // Run after the registrations, since the expected order below is taken from the registry's
    // entries and their missing flags.
    registry.rebuildAvailableWavetables();

    auto& table = tableParameter (processor);
    // Table 7 is not the one a new processor starts on, so a run that reset the selection instead
    // of restoring it would be noticed.
    table.setValueNotifyingHost (table.convertTo0to1 (7.0f));
    const auto before = table.getValue();

    const auto output = folder["nested/behaviour.json"];
    // Starts with text in it to show that a successful run clears the message.
    juce::String error = "stale";
    ASSERT_TRUE (processor.precomputeFactoryBehaviour (output, &error)) << error;
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (table.getValue(), before);

    const auto text = output.loadFileAsString();
    EXPECT_TRUE (text.endsWith ("}\r\n"));
    // The first newline being the last character proves that there is no other, so the document is
    // one line.
    EXPECT_EQ (text.indexOfChar ('\n'), text.length() - 1);   // one line

    const auto data = load (text);
    EXPECT_EQ (data.getSchemaVersion(), "1.0.0");
    // 34 built-in tables and the one pack table with a file; the missing and the user table add
    // nothing.
    ASSERT_EQ (data.getModels().size(), 35u);
    ASSERT_NE (data.findBySlot (packIndex), nullptr);
    EXPECT_EQ (data.findBySlot (packIndex)->origin, (int) WavetableOrigin::NativeFactory);
    EXPECT_EQ (data.findByStableId ("test:gone.wav"), nullptr);
    EXPECT_EQ (data.findByStableId ("test:user.wav"), nullptr);

    // The expectation is built from the registry with the same exclusions, so the order is checked
    // without a fixed list of indices.
    std::vector<int> expectedOrder;
    for (const auto& entry : registry.getWavetableEntries())
        if (entry.origin != WavetableOrigin::UserFile && ! entry.missing)
            expectedOrder.push_back (entry.index);

    std::vector<int> order;
    for (const auto& model : data.getModels())
    {
        order.push_back (model.slot);
        EXPECT_EQ (model.analysisVersion, "atlas-structure-r1_behavior-r2_regions-provisional-1");
        EXPECT_TRUE (model.aggregate.available) << model.stableId;
        EXPECT_TRUE (model.curve.authoritative) << model.stableId;
        EXPECT_EQ (model.aggregate.brightnessConfidence01, 1.0f);
    }
    EXPECT_EQ (order, expectedOrder);

    const auto* shapes = data.findBySlot (1);
    ASSERT_NE (shapes, nullptr);
    EXPECT_EQ (shapes->stableId, "orvane.basic.shapes");
    EXPECT_EQ (shapes->aggregate.displayClass, (int) AtlasClass::turbulent);
    EXPECT_EQ (shapes->curve.points, 4);
    EXPECT_NE (data.findByStableId ("orvane.factory.procedural.slot_34"), nullptr);

    // Refusals leave the written document alone.
    const auto folderInTheWay = folder["taken"];
    ASSERT_TRUE (folderInTheWay.createDirectory());
    EXPECT_FALSE (processor.precomputeFactoryBehaviour (folderInTheWay, &error));
    EXPECT_EQ (error, "Could not atomically write: " + folderInTheWay.getFullPathName());
    EXPECT_TRUE (folderInTheWay.isDirectory());

    // The parent of this path is the JSON file written above, so no folder can be created there.
    // The error names that parent, hence output's path in the message.
    const auto blocked = folder["nested/behaviour.json/inner.json"];
    EXPECT_FALSE (processor.precomputeFactoryBehaviour (blocked, &error));
    EXPECT_EQ (error, "Could not create output directory: " + output.getFullPathName());
    EXPECT_EQ (output.loadFileAsString(), text);
    EXPECT_EQ (table.getValue(), before);
}

TEST (FactoryBehaviourPrecompute, TheEnvironmentVariableRunsItAtConstruction)
{
    ScratchFolder folder;
    const auto output = folder["from-environment.json"];
    // The spaces around the path check that the value is trimmed before use. setenv copies the
    // string, so the temporary may go.
    setenv (OscillatorAtlasSource::precomputeVariable, ("  " + output.getFullPathName() + " ").toRawUTF8(), 1);

    {
        CopperWrenAudioProcessor processor;
    }
    // Removed straight after construction, so that processors built by later tests in this process
    // do not run the analysis too.
    unsetenv (OscillatorAtlasSource::precomputeVariable);
    ASSERT_TRUE (output.existsAsFile());

    // The shipped document is this run's output: the same tables, classes and curves.
    const auto produced = load (output.loadFileAsString());
    int size = 0;
    const auto* bytes = BinaryData::getNamedResource ("WAVETABLE_BEHAVIOR_MODELS_json", size);
    ASSERT_NE (bytes, nullptr);
    const auto shipped = load (juce::String::fromUTF8 (bytes, size));

    // Equal counts are required before the loop uses one index for both lists. Models are paired
    // by position, so a different order fails as well.
    ASSERT_EQ (shipped.getModels().size(), produced.getModels().size());
    for (size_t i = 0; i < produced.getModels().size(); ++i)
    {
        const auto& a = produced.getModels()[i];
        const auto& b = shipped.getModels()[i];
        SCOPED_TRACE (a.stableId);
        EXPECT_EQ (a.stableId, b.stableId);
        EXPECT_EQ (a.slot, b.slot);
        EXPECT_EQ (a.aggregate.displayClass, b.aggregate.displayClass);
        // Ids, slots, classes and point counts must match exactly, while measured values may
        // differ a little: for continuity, 0.50005 against 0.5 passes and 0.5002 does not.
        EXPECT_NEAR (a.aggregate.continuity01, b.aggregate.continuity01, 1e-4);
        EXPECT_NEAR (a.aggregate.brightnessProxy01, b.aggregate.brightnessProxy01, 1e-4);
        EXPECT_EQ (a.curve.points, b.curve.points);
        EXPECT_NEAR (a.curve.dangerOnset01, b.curve.dangerOnset01, 1e-6);
    }
}
