#include "Genesis/Compiler/CreateRules.h"

#include "Parameters/ModulationDepth.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::intent;

TEST (CreateRules, VariantOffsetAndBrightnessCutoffFollowTheCandidateVariant)
{
    struct Case { int variant; float offset; };
    // Variants wrap every four candidates; a negative variant takes the last offset.
    const Case cases[] = { { 0, 1.0f }, { 1, 2.0f }, { 2, 3.0f }, { 3, 4.0f }, { 4, 1.0f }, { 7, 4.0f }, { -1, 4.0f }, { -6, 4.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (variantOffset (10.0f, c.variant, 1.0f, 2.0f, 3.0f, 4.0f), 10.0f + c.offset) << c.variant;

    EXPECT_FLOAT_EQ (brightnessCutoffHz (1.0f, 2, false), 5680.0f);   // 180 + 4800, then + 700
    EXPECT_FLOAT_EQ (brightnessCutoffHz (0.0f, -1, true), 940.0f);    // 520, then + 420
    EXPECT_FLOAT_EQ (brightnessCutoffHz (0.5f, 0, true), 3740.0f);    // 520 + 3100 + 120
    EXPECT_FLOAT_EQ (brightnessCutoffHz (0.5f, 1, false), 2260.0f);   // 180 + 2400 - 320
    EXPECT_FLOAT_EQ (brightnessCutoffHz (7.0f, 0, true), brightnessCutoffHz (1.0f, 0, true));
    EXPECT_FLOAT_EQ (brightnessCutoffHz (-3.0f, 3, false), 600.0f);
}

TEST (CreateRules, CutoffHeadroomIsTheHighestBaseThatStillSwingsFarEnough)
{
    const auto swing = [] (float baseHz, float depth)
    { return std::abs (12.0 * std::log2 (std::max (20.0f, applyCutoffModulation (baseHz, depth)) / std::max (20.0f, baseHz))); };

    // Nothing to find: no depth, a negative one, or a swing no base reaches.
    EXPECT_EQ (maxCutoffForSemitoneSwing (0.0f, 3.0f), 20.0f);
    EXPECT_EQ (maxCutoffForSemitoneSwing (0.0000005f, 3.0f), 20.0f);
    EXPECT_EQ (maxCutoffForSemitoneSwing (-0.3f, 3.0f), 20.0f);
    EXPECT_EQ (maxCutoffForSemitoneSwing (0.3f, 500.0f), 20.0f);
    // Any base swings by at least nothing.
    EXPECT_EQ (maxCutoffForSemitoneSwing (0.3f, 0.0f), 20000.0f);

    struct Case { float depth, semitones; };
    const Case cases[] = { { 0.3f, 3.0f }, { 0.35f, 12.0f }, { 1.0f, 3.0f }, { 7.0f, 3.0f }, { 0.05f, 1.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.depth << " " << c.semitones);
        const auto limit = maxCutoffForSemitoneSwing (c.depth, c.semitones);
        ASSERT_GT (limit, 20.0f);
        ASSERT_LT (limit, 20000.0f);
        EXPECT_GE (swing (limit, c.depth) + 0.00001, c.semitones);
        EXPECT_LT (swing (limit * 1.001f, c.depth), c.semitones);
    }
    // A deeper route keeps its swing up to a higher base.
    EXPECT_GT (maxCutoffForSemitoneSwing (0.35f, 3.0f), maxCutoffForSemitoneSwing (0.2f, 3.0f));
}
