/*
 * Checks the words and colours that genome nodes show. Entries and readouts are put together by
 * hand around the processor's real parameters, then turned into value and range texts. A second
 * test registers a wavetable file, asks for its name by index, deletes the file and asks again.
 * The last one maps region names to the label and colour of the section they fold into.
 */
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/TestSandbox.h"
#include "UI/Performance/Genome/GenomeValues.h"
#include "UI/Performance/GenomeNodeTexts.h"
#include "UI/Performance/GenomeSections.h"
#include "Wavetables/WavetableRegistry.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::performance;

/** The entry and readout of a real parameter at a value in its own units. */
struct NodeOf
{
    GenomeEntry entry;
    GenomeReadout readout;
    // Not owned: it points into the processor's parameters and must not outlive the processor. It
    // is null when the id is unknown.
    const juce::RangedAudioParameter* parameter = nullptr;
};

// The value goes into the readout only; the parameter itself is never set. The region is FILTER
// whatever the id, so these texts cannot be used to check anything that depends on the region.
NodeOf nodeOf (CopperWrenAudioProcessor& processor, const char* id, float realValue, const char* rangeText = "",
               const char* controlType = "unipolar", const char* readoutText = "")
{
    NodeOf node;
    node.parameter = processor.getValueTreeState().getParameter (id);
    node.entry = GenomeEntry::of (id, "FILTER");
    node.entry.rangeOrChoices = rangeText;
    node.entry.controlType = controlType;
    // An unknown id keeps the entry's default range. The NO_SUCH_PARAMETER cases rely on that
    // being 0 to 1, which reads as 0% - 100%.
    if (node.parameter != nullptr)
    {
        node.entry.rangeStart = node.parameter->getNormalisableRange().start;
        node.entry.rangeEnd = node.parameter->getNormalisableRange().end;
    }
    node.readout.id = node.entry.id;
    node.readout.realValue = realValue;
    node.readout.text = readoutText;
    return node;
}
} // namespace

TEST (GenomeNodeTexts, ValueAndRangeTextsFollowTheParameterKind)
{
    CopperWrenAudioProcessor processor;
    // Casting to a reference throws if FILTER1_TYPE is no longer a choice parameter. The expected
    // names come from its own list, so renaming a filter type does not break the test.
    const auto& filterTypes = dynamic_cast<const juce::AudioParameterChoice&> (*processor.getValueTreeState().getParameter ("FILTER1_TYPE"));
    const auto lastType = filterTypes.choices.size() - 1;

    struct Case
    {
        const char* id;
        float value;
        const char* rangeText;
        const char* controlType;
        const char* readoutText;
        juce::String valueText, range;
    };
    // Choices are counted from one in the text: 1.4 becomes index 1 and reads "Choice 2". Value
    // and range can use different units, as with EQ_LOW_GAIN, where 0.75 reads +6 dB but the range
    // stays in percent. Signs are written on both ends of a bipolar range.
    const Case cases[] = {
        // A choice: the nearest choice, clamped to the last, with its place among all.
        { "FILTER1_TYPE", 1.4f, "filterChoices", "stepped_enum", "", filterTypes.choices[1], "Choice 2 / " + juce::String (lastType + 1) },
        { "FILTER1_TYPE", 99.0f, "filterChoices", "stepped_enum", "", filterTypes.choices[lastType],
          "Choice " + juce::String (lastType + 1) + " / " + juce::String (lastType + 1) },
        // A frequency and its fixed range.
        { "FILTER1_CUTOFF", 1500.0f, "20.f..20000.f", "unipolar", "", "1.5 kHz", "20 Hz - 20 kHz" },
        { "FILTER1_ENV_AMOUNT", 2500.0f, "-10000.f..10000.f", "bipolar", "", "+2.5 kHz", "-10 kHz - +10 kHz" },
        // Levels in dB: a formatter's text, else the genome readout's own; the map's range as a
        // musician reads it.
        { "EQ_LOW_GAIN", 0.75f, "0.f..1.f", "unipolar", "", "+6 dB", "0% - 100%" },
        { "MASTER_LEVEL", -6.0f, "-48.f..6.f", "level_db", "-6.0 dB", "-6.0 dB", "-48 - 6" },
        // A 0..1 float reads in percent.
        { "OSC1_WT_POSITION", 0.25f, "0.f..1.f", "unipolar", "", "25%", "0% - 100%" },
        { "OSC1_WT_POSITION", 0.25f, "", "unipolar", "", "25%", "0% - 100%" },
        // A toggle: its readout's text over its 0..1 range.
        { "osc1_forge_mode", 1.0f, "", "toggle", "On", "On", "0% - 100%" },
        // Without a parameter: the readout's text, else the number.
        { "NO_SUCH_PARAMETER", 0.5f, "", "unipolar", "half", "half", "0% - 100%" },
        { "NO_SUCH_PARAMETER", 0.125f, "", "stepped_int", "", "0.125", "0% - 100%" },
    };

    for (const auto& c : cases)
    {
        // The parameter is null for the made-up ids, so both functions have to cope without one
        // and fall back on the entry and the readout.
        auto node = nodeOf (processor, c.id, c.value, c.rangeText, c.controlType, c.readoutText);
        EXPECT_EQ (genomeNodeValueText (node.entry, node.readout, node.parameter), c.valueText) << c.id << " at " << c.value;
        EXPECT_EQ (genomeNodeRangeText (node.entry, node.readout, node.parameter), c.range) << c.id << " at " << c.value;
    }

    // A range other than 0..1 without any text shows the control type.
    auto node = nodeOf (processor, "NO_SUCH_PARAMETER", 3.0f, "", "stepped_int");
    // The control type alone does not decide this: the stepped_int case in the table above, still
    // at 0 to 1, reads 0% - 100%.
    node.entry.rangeEnd = 8.0f;
    EXPECT_EQ (genomeNodeRangeText (node.entry, node.readout, nullptr), "stepped_int");
}

TEST (GenomeNodeTexts, WavetableTablesAreNamedByTheirRegistryEntry)
{
    // Declared before the processor, so it is destroyed after it and its folder outlasts the
    // registry that refers to the file.
    orvane::test::TestSandbox sandbox;
    CopperWrenAudioProcessor processor;
    auto& registry = processor.getWavetables().registry;
    // Read from the registry rather than written out, so the test does not depend on what the
    // first table is called.
    const auto firstName = wavetableEntryDisplayName (registry.findWavetableEntry (1));
    ASSERT_TRUE (firstName.isNotEmpty());

    const juce::File file (juce::String (sandbox.getRoot().string()) + "/glass.wav");
    // Four bytes are enough for the file to be registered and named; this test needs it to exist,
    // not to hold sound.
    ASSERT_TRUE (file.replaceWithText ("RIFF"));
    WavetableRegistryEntry user;
    user.id = "user:glass";
    // The folder part and the spaces around the name must not be shown: "Pads/ Glass Choir "
    // becomes "Glass Choir".
    user.displayName = "Pads/ Glass Choir ";
    user.origin = WavetableOrigin::UserFile;
    user.filePath = file.getFullPathName();
    const auto index = registry.registerWavetable (user);
    ASSERT_GT (index, 0);

    struct Case
    {
        const char* id;
        float value;
        juce::String text;
    };
    // The parameter's value is the table index, so 1.2 is taken as table 1. Values without a
    // table, here 0.4 and 4000, give an empty text, and so do an id in lower case and a parameter
    // that does not pick a table.
    for (const auto& c : { Case { "OSC1_WT_TABLE", 1.2f, firstName }, Case { "OSC2_WT_TABLE", (float) index, "Glass Choir" },
                           Case { "OSC1_WT_TABLE", 0.4f, "" }, Case { "OSC2_WT_TABLE", 4000.0f, "" },
                           Case { "osc1_wt_table", 1.0f, "" }, Case { "OSC1_WT_POSITION", 1.0f, "" } })
        EXPECT_EQ (formatWavetableTableValue (registry, c.id, c.value), c.text) << c.id << " " << c.value;

    // Its file gone, the table keeps its index and says so.
    ASSERT_TRUE (file.deleteFile());
    // The same id must get its old index back, since parameter values refer to tables by index and
    // would otherwise point at another table.
    ASSERT_EQ (registry.registerWavetable (user), index);
    EXPECT_EQ (formatWavetableTableValue (registry, "OSC1_WT_TABLE", (float) index), "Missing: Glass Choir");
}

TEST (GenomeSections, EveryRegionFoldsIntoItsSection)
{
    // juce::Colour holds 8 bits per channel, so going through it lets the comparison ignore tiny
    // differences between floats.
    const auto colourOf = [] (const char* region)
    {
        const auto c = genomeRegionColour (region);
        return juce::Colour::fromFloatRGBA (c.r, c.g, c.b, 1.0f);
    };
    struct Case
    {
        const char* region;
        const char* label;
        // The region whose own colour the section must take over: DELTA_FM, for example, has to
        // appear in the colour of OSC.
        const char* colourOf;
    };
    for (const auto& c : { Case { "OSC", "OSCILLATOR", "OSC" }, Case { "DELTA_FM", "OSCILLATOR", "OSC" }, Case { "MIXER", "OSCILLATOR", "OSC" },
                           Case { "FILTER", "FILTER", "FILTER" }, Case { "ENV_MSEG", "ENVELOPE", "ENV_MSEG" },
                           Case { "LFO", "MODULATION", "LFO" }, Case { "MOD_MATRIX", "MODULATION", "LFO" },
                           Case { "MACRO", "MODULATION", "LFO" }, Case { "FX", "FX", "FX" }, Case { "DELAY", "FX", "FX" },
                           Case { "GLOBAL", "GLOBAL", "GLOBAL" }, Case { "RORIZOROZ", "TAIL", "RORIZOROZ" }, Case { "ARP", "TAIL", "RORIZOROZ" },
                           // Exact case only: anything else is its own section.
                           Case { "UI", "UI", "UI" }, Case { "osc", "OSC", "osc" }, Case { "Lfo", "LFO", "Lfo" } })
    {
        // A region that is not folded keeps its own colour and gets its name in capitals as the
        // label. "osc" therefore reads "OSC", not "OSCILLATOR".
        const auto section = genomeSectionForRegion (c.region);
        EXPECT_EQ (section.label, c.label) << c.region;
        EXPECT_EQ (juce::Colour::fromFloatRGBA (section.r, section.g, section.b, 1.0f), colourOf (c.colourOf)) << c.region;
    }
}
