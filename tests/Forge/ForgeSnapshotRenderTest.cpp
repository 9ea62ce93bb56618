/*
 * Renders whole snapshots to frames and checks how the morph range, the pad position and the
 * corners shape the result. Most checks compare one render with another: a pad at a corner must
 * equal a snapshot with that recipe in all four corners, and the centre must lie close to their
 * mean. Exact zero differences are expected wherever two routes should give the same samples.
 */
#include "Forge/ForgeRecipes.h"
#include "Forge/ForgeSnapshotRender.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int frameSize = WavetableSet::frameSize;

// Fills the corners from index 0 in the order given, without a bounds check, so pass no more
// recipes than there are corners. Corners not named keep their empty recipe.
ForgePresetSnapshot corners (std::initializer_list<const char*> recipes, float x, float y)
{
    ForgePresetSnapshot snapshot;
    snapshot.finishMode = ForgeFinishMode::raw;
    snapshot.xyPadX = x;
    snapshot.xyPadY = y;
    size_t c = 0;

    for (const auto* recipe : recipes)
        snapshot.corners[c++].recipe = recipe;

    return snapshot;
}

// A negative count means the whole length of the first buffer. The offsets allow two frames of the
// same buffer to be compared.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int offsetA = 0, int offsetB = 0,
                         int count = -1)
{
    if (count < 0)
        count = a.getNumSamples();

    float largest = 0.0f;

    for (int i = 0; i < count; ++i)
        largest = std::max (largest, std::abs (a.getSample (0, offsetA + i) - b.getSample (0, offsetB + i)));

    return largest;
}
} // namespace

TEST (ForgeSnapshotRender, AnEmptyMorphRangeRendersOnePositionInEveryFrame)
{
    auto snapshot = corners ({ "Glassy Pad", "Glassy Pad", "FM Growl", "FM Growl" }, 0.3f, 0.6f);
    snapshot.zStart = snapshot.zEnd = 0.4f;
    const auto frames = renderForgeSnapshotFrames (snapshot, forgeTableFrames);
    ASSERT_EQ (frames.getNumSamples(), forgeTableFrames * frameSize);

    // Frames are laid end to end in one channel, so frame f starts at f * frameSize. Each is
    // compared with frame 0 and has to match it exactly.
    for (int f = 1; f < forgeTableFrames; ++f)
        ASSERT_EQ (largestDifference (frames, frames, 0, f * frameSize, frameSize), 0.0f) << f;

    // Without this a renderer that ignored the range would pass the loop above. Moving the
    // position from 0.4 to 0 must change the frame by more than 0.01.
    snapshot.zStart = snapshot.zEnd = 0.0f;
    EXPECT_GT (largestDifference (frames, renderForgeSnapshotFrames (snapshot, 1), 0, 0, frameSize), 0.01f) << "and it is the position asked for";
}

TEST (ForgeSnapshotRender, ThePadWeighsTheCornersAndCornersAlikeRenderAlike)
{
    // With the same recipe in all four corners the weights do not matter, which makes this the
    // reference for that recipe alone.
    const auto alone = [] (const char* recipe) { return renderForgeSnapshotFrames (corners ({ recipe, recipe, recipe, recipe }, 0.5f, 0.5f), 8); };
    const std::initializer_list<const char*> four { "Glassy Pad", "Classic Saw", "Gritty PWM", "Buzzy Reed" };

    // Fixes the layout of the pad: corner 0 sits at (0, 0), corner 1 at (1, 0) and corner 3 at (1,
    // 1). At a corner the other three must add nothing at all, so the difference is exactly 0.
    EXPECT_EQ (largestDifference (renderForgeSnapshotFrames (corners (four, 0.0f, 0.0f), 8), alone ("Glassy Pad")), 0.0f);
    EXPECT_EQ (largestDifference (renderForgeSnapshotFrames (corners (four, 1.0f, 1.0f), 8), alone ("Buzzy Reed")), 0.0f);
    EXPECT_EQ (largestDifference (renderForgeSnapshotFrames (corners (four, 1.0f, 0.0f), 8), alone ("Classic Saw")), 0.0f);

    // A pad position that is not finite counts as 0.
    EXPECT_EQ (largestDifference (renderForgeSnapshotFrames (corners (four, std::nanf (""), -INFINITY), 8), alone ("Glassy Pad")), 0.0f);

    // The centre weighs each a quarter (the raw finish may lower a hot frame a little).
    const auto centre = renderForgeSnapshotFrames (corners (four, 0.5f, 0.5f), 8);
    // Builds the expected mix by hand, adding each recipe's own render at a gain of 0.25.
    juce::AudioBuffer<float> mean (1, 8 * frameSize);
    mean.clear();

    for (const auto* recipe : four)
        mean.addFrom (0, 0, alone (recipe), 0, 0, mean.getNumSamples(), 0.25f);

    EXPECT_LT (largestDifference (centre, mean), 0.05f);

    // Corners rendered once for several give what each would give alone: a stateful engine,
    // once as four alike corners and once as four that differ only by a tweak to the value the
    // parameter has anyway.
    auto glass = corners ({ "Aetheric Glass", "Aetheric Glass", "Aetheric Glass", "Aetheric Glass" }, 0.3f, 0.7f);
    const auto shared = renderForgeSnapshotFrames (glass, 6);
    const auto defaultValue = createForgeGenerator ("Aetheric Glass")->getParameterById (3);

    // The last number is the schema version, here 3, 4 and 5, so no two corners hold equal data
    // although they sound alike. Corner 0 keeps no tweaks.
    for (int c = 1; c < 4; ++c)
        glass.corners[(size_t) c].tweaks = { { 3, {}, defaultValue, 2 }, { 3, {}, defaultValue, 2 + c } };

    EXPECT_EQ (largestDifference (shared, renderForgeSnapshotFrames (glass, 6)), 0.0f);
}
