#include "Parameters/ParameterLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::params;

TEST (SharedChoiceLists, SizesAndKeyEntries)
{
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
        EXPECT_EQ ((*c.list)[c.index], c.text);
    }
}

TEST (RangeForms, CentredRangePutsItsCentreAtHalfTravel)
{
    // The envelope time range: skew ln 0.5 / ln ((0.25 - 0.0005) / 3.9995).
    const auto range = centredRange (0.0005f, 4.0f, 0.0f, 0.25f);
    EXPECT_NEAR (range.skew, 0.24983f, 1.0e-5f);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 0.25f, 1.0e-5f);
    EXPECT_FALSE (range.symmetricSkew);
}

TEST (RangeForms, SkewedRangeMapsProportionThroughItsPower)
{
    const auto range = skewedRange (20.0f, 20000.0f, 0.0f, 0.3f);
    // p maps to min + (max - min) * p^(1/k)
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 20.0f + 19980.0f * std::pow (0.5f, 1.0f / 0.3f), 0.01f);
    EXPECT_NEAR (range.convertTo0to1 (20000.0f), 1.0f, 1.0e-6f);
}

TEST (RangeForms, LogarithmicRangeIsGeometric)
{
    const auto range = logarithmicRange (20.0f, 20000.0f);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), std::sqrt (20.0f * 20000.0f), 0.01f);
    EXPECT_NEAR (range.convertFrom0to1 (1.5f), 20000.0f, 0.01f);
    EXPECT_NEAR (range.convertTo0to1 (2.0f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (range.convertTo0to1 (200.0f), 1.0f / 3.0f, 1.0e-5f);
}

TEST (RangeForms, SteppedRangeSnapsFromItsMinimum)
{
    const auto range = steppedRange (-48.0f, 48.0f, 1.0f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (12.4f), 12.0f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (60.0f), 48.0f);
}

TEST (ParameterIds, NumberedIdsHaveNoLeadingZeros)
{
    EXPECT_EQ (numberedId ("MOD", 7, "_DST"), "MOD7_DST");
    EXPECT_EQ (numberedId ("arpStepProb_", 0), "arpStepProb_0");
    EXPECT_EQ (numberedId ("LFO", 12, "_RATE"), "LFO12_RATE");
}
