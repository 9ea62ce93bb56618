/*
 * Checks the schema of parameters that an intent may write: its fixed order, its agreement with
 * the real parameter layout, and the limits applied to requested values. A lookup yields a
 * specification whose rule does the limiting, and the allowed range may be narrower than that of
 * the parameter itself.
 */
#include "Genesis/IntentParameterSchema.h"

#include "Parameters/ParameterLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace orvane::intent;

TEST (IntentParameterSchema, HoldsItsEntriesInTheirFixedOrder)
{
    const auto schema = buildIntentParameterSchema();
    const auto& entries = schema.entries();
    ASSERT_EQ (entries.size(), 186u);

    // The plain block, the two route families slot by slot, then the second plain block.
    const std::pair<size_t, const char*> landmarks[] = { { 0, "ATTACK" }, { 91, "LFO4_ENVELOPE" }, { 92, "MOD1_SRC" },
                                                         { 94, "MOD1_DEPTH" }, { 115, "MOD8_DEPTH" }, { 116, "MOD9_SRC" },
                                                         { 139, "MOD16_DEPTH" }, { 140, "OSC2_LEVEL" }, { 185, "OSC2_WT_TABLE" } };
    for (const auto& [index, id] : landmarks)
        EXPECT_EQ (entries[index].id, id) << index;
    // Index 96 is the destination of slot 2 and 117 that of slot 9, one from each route family.
    EXPECT_EQ (entries[96].description, "R3.2 P0 modulation route destination.");
    EXPECT_EQ (entries[117].description, "Genesis semantic performance route destination.");

    std::set<juce::String> ids;
    for (const auto& e : entries)
    {
        // insert reports false in second when the ID is already in the set, which exposes a
        // duplicate.
        EXPECT_TRUE (ids.insert (e.id).second) << "twice: " << e.id.toStdString();
        EXPECT_FALSE (e.isDiscrete && e.isToggle) << e.id.toStdString();
        EXPECT_LE (e.minValue, e.defaultValue) << e.id.toStdString();
        EXPECT_LE (e.defaultValue, e.maxValue) << e.id.toStdString();
        EXPECT_TRUE (e.description.endsWithChar ('.')) << e.id.toStdString();
    }
}

TEST (IntentParameterSchema, EveryEntryIsAParameterAndWritesOnlyInsideItsRange)
{
    std::map<juce::String, juce::NormalisableRange<float>> ranges;
    for (const auto& parameter : orvane::params::createParameterList())
        ranges.emplace (parameter->getParameterID(), parameter->getNormalisableRange());

    const auto schema = buildIntentParameterSchema();
    for (const auto& e : schema.entries())
    {
        const auto found = ranges.find (e.id);
        if (found == ranges.end())
        {
            ADD_FAILURE() << e.id.toStdString() << " is not a parameter";
            // Skipping ahead avoids reading through the end iterator and lets the loop report
            // further unknown IDs in the same run.
            continue;
        }
        EXPECT_GE (e.minValue, found->second.start) << e.id.toStdString();
        EXPECT_LE (e.maxValue, found->second.end) << e.id.toStdString();
    }
}

TEST (IntentParameterSchema, LookupAndWritingRules)
{
    const auto schema = buildIntentParameterSchema();
    // Surrounding spaces and tabs are trimmed, but letter case counts.
    EXPECT_EQ (schema.find ("  ATTACK \t")->id, "ATTACK");
    EXPECT_FALSE (schema.find ("attack").has_value());
    EXPECT_FALSE (schema.find ("").has_value());

    struct Case { const char* id; float requested, written; };
    // Requests outside the range land on its nearest end: 300 becomes 246 for MOD5_DST, and an
    // ATTACK of 0 becomes 0.0005. Inside the range, whole numbers are rounded, so 2.4 octaves
    // become 2.
    const Case cases[] = {
        { "FILTER_ROUTING", 0.7f, 1.0f }, // a whole number, not a switch
        { "FILTER_ROUTING", 3.0f, 1.0f },
        { "FILTER_LINK", 0.7f, 1.0f },    // a switch
        { "FILTER_LINK", 0.4f, 0.0f },
        { "OSC1_ENGINE_TYPE", 2.0f, 1.0f }, // never the sample engine
        { "OSC2_ENGINE_TYPE", 2.0f, 1.0f },
        { "MOD31_DST", 200.0f, 12.0f },   // the intent LFO slots reach only the first destinations
        { "MOD5_DST", 246.0f, 246.0f },
        { "MOD5_DST", 300.0f, 246.0f },
        { "ARP_OCTAVES", 2.4f, 2.0f },
        { "ATTACK", 0.0f, 0.0005f },
        { "DELAY_FEEDBACK", 1.0f, 0.99f },
    };
    for (const auto& c : cases)
    {
        const auto spec = schema.find (c.id);
        ASSERT_TRUE (spec.has_value()) << c.id;
        EXPECT_FLOAT_EQ (spec->rule().constrain (c.requested), c.written) << c.id << " " << c.requested;
    }
}
