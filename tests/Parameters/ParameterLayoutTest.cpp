/*
 * Checks the building blocks of the parameter layout first, then the finished layout as a whole.
 * The early tests cover the shared choice lists, the range helpers and the numbered ids, each on
 * objects of their own. The later ones read one list that layoutList() builds once and shares,
 * looking at its size, distinct ids, positions, defaults and common attributes. The last test
 * writes to a parameter of that shared list, so tests on it should not assume that current values
 * are still defaults.
 */
#include "Parameters/ParameterLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace orvane::params;

// Each row pins a list's length and one entry in it. The length catches an added or removed entry,
// and the probed entry catches some reorderings that leave the length alone.
TEST (SharedChoiceLists, SizesAndKeyEntries)
{
    // Must outlive the table below, which holds pointers into it.
    const auto lists = SharedChoiceLists::build();

    struct Case { const juce::StringArray* list; int size; int index; const char* text; };
    const Case cases[] = {
        { &lists.syncChoices, 16, 6, "1/4" },
        { &lists.filterChoices, 13, 12, "Varislope LPF" },
        { &lists.qualityChoices, 3, 2, "4x (Ultra)" },
        { &lists.filterCharacterChoices, 4, 0, "Mode 1" },
        { &lists.lfoShapeChoices, 6, 5, "S&G" },
        { &lists.arpModeChoices, 4, 2, "Up/Down" },
        { &lists.distAlgos, 7, 6, "Wavefold" },
        { &lists.modSrcChoices, 26, 0, "Off" },
        { &lists.modDstChoices, 247, 54, "" },
        { &lists.engineChoices, 3, 1, "Wavetable" },
        { &lists.sampleModes, 3, 2, "Loop" },
        { &lists.warpModes, 8, 1, "Bend +/-" },
        { &lists.mutateModes, 8, 2, "Wavefold" },
        { &lists.wtQualityModes, 2, 1, "Cubic (High Fidelity)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.list->size(), c.size);
        // An index past the end does not read out of bounds, because juce::StringArray returns an
        // empty string for it.
        EXPECT_EQ ((*c.list)[c.index], c.text);
    }
}

TEST (RangeForms, CentredRangePutsItsCentreAtHalfTravel)
{
    // The envelope time range: skew ln 0.5 / ln ((0.25 - 0.0005) / 3.9995).
    const auto range = centredRange (0.0005f, 4.0f, 0.0f, 0.25f);
    EXPECT_NEAR (range.skew, 0.24983f, 1.0e-5f);
    // Worked through: 0.5^(1 / 0.24983) is about 0.0624, and 0.0005 + 3.9995 * 0.0624 gives 0.25.
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 0.25f, 1.0e-5f);
    // Symmetric skew would bend the range outwards from its middle, and the formula above would no
    // longer hold.
    EXPECT_FALSE (range.symmetricSkew);
}

TEST (RangeForms, SkewedRangeMapsProportionThroughItsPower)
{
    // With skew 0.3, half travel gives 0.5^(1 / 0.3), about 0.0992, so the value is close to 2002
    // and far below the linear midpoint of 10010.
    const auto range = skewedRange (20.0f, 20000.0f, 0.0f, 0.3f);
    // p maps to min + (max - min) * p^(1/k)
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 20.0f + 19980.0f * std::pow (0.5f, 1.0f / 0.3f), 0.01f);
    EXPECT_NEAR (range.convertTo0to1 (20000.0f), 1.0f, 1.0e-6f);
}

// Equal travel multiplies the value by an equal factor: p maps to 20 * 1000^p, so half travel
// gives about 632.5, the geometric mean of the ends.
TEST (RangeForms, LogarithmicRangeIsGeometric)
{
    const auto range = logarithmicRange (20.0f, 20000.0f);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), std::sqrt (20.0f * 20000.0f), 0.01f);
    // Proportions above 1 and values below the minimum are clamped. Without that, 1.5 would give
    // about 632,000 here, and the value 2 below would give a negative proportion.
    EXPECT_NEAR (range.convertFrom0to1 (1.5f), 20000.0f, 0.01f);
    EXPECT_NEAR (range.convertTo0to1 (2.0f), 0.0f, 1.0e-6f);
    // 200 is 10 times the minimum and the whole range spans a factor of 1000, so the position is
    // ln 10 / ln 1000 = 1/3.
    EXPECT_NEAR (range.convertTo0to1 (200.0f), 1.0f / 3.0f, 1.0e-5f);
}

TEST (RangeForms, SteppedRangeSnapsFromItsMinimum)
{
    const auto range = steppedRange (-48.0f, 48.0f, 1.0f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (12.4f), 12.0f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (60.0f), 48.0f);
}

// The number is used as given, without padding or an offset, so 0 stays 0. The suffix may be left
// out.
TEST (ParameterIds, NumberedIdsHaveNoLeadingZeros)
{
    EXPECT_EQ (numberedId ("MOD", 7, "_DST"), "MOD7_DST");
    EXPECT_EQ (numberedId ("arpStepProb_", 0), "arpStepProb_0");
    EXPECT_EQ (numberedId ("LFO", 12, "_RATE"), "LFO12_RATE");
}

//==============================================================================
namespace
{
const ParameterList& layoutList()
{
    // Built on the first call and kept until the program ends. The const covers the list but not
    // the parameters its pointers lead to, so tests can still change their values.
    static const auto list = createParameterList();
    return list;
}
} // namespace

TEST (ParameterLayout, HoldsExactly2139DistinctIds)
{
    const auto& list = layoutList();
    ASSERT_EQ ((int) list.size(), totalParameterCount);

    // A set drops repeats, so it reaches the full count just when no id occurs twice.
    std::set<juce::String> ids;
    for (const auto& p : list)
        ids.insert (p->getParameterID());

    EXPECT_EQ ((int) ids.size(), totalParameterCount);
}

// Most rows mark the first or last parameter of a block, so the first failing row shows roughly
// where something was inserted or removed. Numbered blocks confirm their length too: 2108 to 2139
// is 32 slots.
TEST (ParameterLayout, FamilyBoundariesSitAtTheirHostPositions)
{
    struct Case { int position; const char* id; };
    const Case cases[] = {
        { 1, "OSC1_ENGINE_TYPE" },        { 20, "OSC1_MUTATE_AMOUNT" },
        { 21, "OSC2_ENGINE_TYPE" },       { 40, "OSC2_MUTATE_AMOUNT" },
        { 41, "OSC1_MUTATE_SMF_DENSITY" }, { 46, "OSC2_MUTATE_SMF_GAIN" },
        { 47, "OSC1_DNAFLUX_ENABLE" },    { 60, "OSC2_DNAFLUX_SMF_GAIN" },
        { 61, "SUB_WAVE" },               { 68, "FM_AMOUNT" },
        { 113, "MSEG_TIME_SCALE" },       { 122, "FILTER1_TYPE" },
        { 185, "LFO8_ENVELOPE" },         { 186, "ARP_ON" },
        { 416, "DIST_ALGO" },
        { 1553, "VOICES" },               { 1559, "VISUALIZATION_MODE" },
        { 1560, "MACRO1" },               { 1567, "MACRO8" },
        { 1628, "MOD1_GRAIN_DST" },       { 1659, "MOD32_GRAIN_DST" },
        { 2108, "MOD1_OEQ_DST" },         { 2139, "MOD32_OEQ_DST" },
    };

    const auto& list = layoutList();
    // Stops before the indexing below, which needs the list to reach at least position 2139.
    ASSERT_EQ ((int) list.size(), totalParameterCount);

    for (const auto& c : cases)
        EXPECT_EQ (list[(size_t) c.position - 1]->getParameterID(), c.id) << "position " << c.position;
}

TEST (ParameterLayout, EveryDefaultLiesInsideItsRange)
{
    for (const auto& p : layoutList())
    {
        SCOPED_TRACE (p->getParameterID().toStdString());
        const auto normalisedDefault = p->getDefaultValue();
        EXPECT_GE (normalisedDefault, 0.0f);
        EXPECT_LE (normalisedDefault, 1.0f);

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p.get()))
        {
            // Requires 0 <= index < size, so a choice parameter with no entries fails as well.
            EXPECT_TRUE (juce::isPositiveAndBelow (choice->getIndex(), choice->choices.size()));
        }

        if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (p.get()))
        {
            // Compares the current plain value, which equals the default as long as no test has
            // written to this float parameter.
            EXPECT_GE (f->get(), f->range.start);
            EXPECT_LE (f->get(), f->range.end);
        }
    }
}

TEST (ParameterLayout, CommonAttributesHoldForEveryParameter)
{
    for (const auto& p : layoutList())
    {
        SCOPED_TRACE (p->getParameterID().toStdString());
        EXPECT_TRUE (p->getLabel().isEmpty());
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (p->getVersionHint(), 0);
        // The length limit is generous so that it does not shorten the name.
        EXPECT_FALSE (p->getName (1024).isEmpty());
    }
}

TEST (ParameterLayout, IdsAreCaseSensitiveAndShortIdsExist)
{
    const auto& list = layoutList();
    auto find = [&list] (const juce::String& id)
    {
        for (const auto& p : list)
            if (p->getParameterID() == id)
                return p.get();
        // The cast gives both return statements the same pointer type, which a lambda with a
        // deduced return type needs.
        return static_cast<juce::RangedAudioParameter*> (nullptr);
    };

    EXPECT_NE (find ("MIX"), nullptr);
    EXPECT_NE (find ("PAN"), nullptr);
    EXPECT_NE (find ("osc1_forge_mode"), nullptr);
    EXPECT_EQ (find ("OSC1_FORGE_MODE"), nullptr);
}

TEST (ParameterLayout, IntParametersClampToTheirBounds)
{
    const auto& list = layoutList();
    for (const auto& p : list)
    {
        if (p->getParameterID() != "OSC1_WT_TABLE")
            continue;

        auto* table = dynamic_cast<juce::AudioParameterInt*> (p.get());
        // Ends the test on a wrong kind, before the pointer is dereferenced.
        ASSERT_NE (table, nullptr);
        *table = 0;
        EXPECT_EQ (table->get(), 1);
        *table = 5000;
        EXPECT_EQ (table->get(), 4096);
        // Leaves once the parameter has been checked, so FAIL() is reached just when the loop
        // never found the id.
        return;
    }

    FAIL() << "OSC1_WT_TABLE missing";
}
