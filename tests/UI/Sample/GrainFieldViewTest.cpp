/*
 * Checks a view that draws a sample's loudness columns with live grains over them and lets the
 * user drag a position. The tests push in a sample, a grain state and a snapshot, then read back
 * the status text, the column values, the callback order or a rendered image. Samples are
 * generated from small formulas, so the expected columns can be worked out by hand. The peak cache
 * test also needs the message loop, because long samples get their columns later than the call
 * that sets them.
 */
#include "UI/Sample/GrainFieldView.h"

#include "SampleTestSupport.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"
#include "Wavetables/SampleAsset.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using orvane::test::leftButton;
using orvane::test::mouseEvent;

using orvane::test::makeTestSample;

GrainDisplaySnapshot liveSnapshot (int grains, float density)
{
    GrainDisplaySnapshot s;
    // Sets up the whole structure first, since the lines below fill only some of its fields and
    // entries.
    initGrainDisplayState (s);
    s.activeCount = grains;
    s.activeDensity = density;
    s.grainEntries = std::min (grains, 32);

    for (int i = 0; i < s.grainEntries; ++i)
        s.grains[(size_t) i] = { (float) i / 32.0f, (float) (i % 4) * 0.25f, 0.2f, (float) (i % 3) - 1.0f };

    return s;
}
} // namespace

TEST (GrainFieldView, StatusTextFollowsThePrecedenceAndRounding)
{
    // The two samples differ in onsetsReady alone, so a change of text between rows that swap them
    // comes from that flag.
    const auto pending = makeTestSample (1, 100, 44100.0, [] (int, int) { return 0.1f; });
    auto ready = makeTestSample (1, 100, 44100.0, [] (int, int) { return 0.1f; });
    ready->onsetsReady = true;

    struct Case
    {
        const char* expected;
        bool active, frozenParameter, snapshotFrozen, valid;
        float anchor;
        std::shared_ptr<ORVANE::Sampling::SampleAsset> sample;
        int grains;
        float density;
    };

    // Rows are built to overlap, which pins the order of the checks. The first is frozen, valid
    // and has an anchor, yet reads DORMANT because it is not active. Anchor 0.002 with a pending
    // sample waits, while 0.001 does not, so the limit lies between them. Halves round up: 0.125
    // is 12.5 and shows 13%, 0.375 shows 38%. The 40 grain row shows the count, not the 32 stored
    // entries.
    const Case cases[] {
        { "DORMANT", false, true, true, true, 0.5f, pending, 3, 0.5f },
        { "FROZEN", true, true, false, false, 0.0f, ready, 0, 0.0f },
        { "FROZEN", true, false, true, true, 0.5f, pending, 12, 0.25f },
        { "ANCHOR PENDING", true, false, false, true, 0.002f, pending, 12, 0.25f },
        { "12 GRAINS  25%", true, false, false, true, 0.002f, ready, 12, 0.25f },
        { "12 GRAINS  25%", true, false, false, true, 0.001f, pending, 12, 0.25f },
        { "3 GRAINS  13%", true, false, false, true, 0.0f, nullptr, 3, 0.125f },
        { "40 GRAINS  38%", true, false, false, true, 0.0f, ready, 40, 0.375f },
        { "READY", true, false, false, false, 0.0f, ready, 0, 0.0f },
        { "READY", true, false, false, false, 0.7f, nullptr, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        // A new view for each row keeps the sample, state and snapshot of one case from deciding
        // the text of the next.
        GrainFieldView view;
        view.setSample (c.sample, 1);
        view.setGrainState (0.5f, 0.1f, 90.0f, 0.0f, 0.7f, c.anchor, 0, c.frozenParameter, c.active);
        auto snapshot = liveSnapshot (c.grains, c.density);
        // Freeze reaches the view by two routes, the parameter above and this snapshot flag. The
        // second and third rows set one without the other, and either is enough for FROZEN.
        snapshot.freeze = c.snapshotFrozen;
        view.setGrainSnapshot (snapshot, c.valid);
        EXPECT_EQ (view.statusText(), c.expected);
    }
}

TEST (GrainFieldView, ColumnsHoldTheLoudestSampleOfEachColumn)
{
    // 100 samples: every column holds at least one sample; stereo takes the louder channel.
    const auto shortSample = makeTestSample (2, 100, 44100.0, [] (int c, int i) { return c == 0 ? -(float) i / 100.0f : 0.5f; });
    GrainFieldView view;
    view.setSample (shortSample, 1);

    // With 100 samples for 256 columns, neighbouring columns often share a sample, and from + 1
    // keeps a range from being empty. Column 200 starts at 20000 / 256 = 78 and ends before 79, so
    // it holds sample 78: the left channel's -0.78 counts as 0.78 and beats the right channel's
    // 0.5. Column 0 has 0 on the left and therefore shows 0.5.
    for (int j = 0; j < 256; ++j)
    {
        const auto from = j * 100 / 256;
        const auto to = std::min (100, std::max (from + 1, (j + 1) * 100 / 256));
        EXPECT_FLOAT_EQ (view.getColumns()[(size_t) j], std::max ((float) (to - 1) / 100.0f, 0.5f)) << j;
    }

    // Values above 1 are clamped; 1000 samples, column j covers floor (j 1000 / 256) onwards.
    const auto loud = makeTestSample (1, 1000, 44100.0, [] (int, int i) { return i == 999 ? -3.0f : (float) (i % 7) * 0.01f; });
    view.setSample (loud, 2);
    // Column 255 starts at 255000 / 256 = 996 and so includes sample 999, whose -3 becomes 3 by
    // magnitude and is then limited to 1.
    EXPECT_FLOAT_EQ (view.getColumns()[255], 1.0f);
    EXPECT_FLOAT_EQ (view.getColumns()[0], 0.02f); // samples 0..2

    // An unusable sample gives zeros.
    auto broken = makeTestSample (1, 10, 44100.0, [] (int, int) { return 0.9f; });
    // The length now claims one sample more than was generated. The view still holds the loud
    // sample's columns here, so zeros also prove that the old ones were dropped.
    broken->lengthSamples = 11;
    view.setSample (broken, 3);
    EXPECT_FLOAT_EQ (*std::max_element (view.getColumns().begin(), view.getColumns().end()), 0.0f);
}

TEST (GrainFieldView, LongSamplesTakeTheirColumnsFromThePeakCache)
{
    const auto minutes = makeTestSample (2, 300 * 48000, 48000.0, [] (int c, int i) { return (float) ((i + c * 17) % 2000) / 1000.0f - 1.0f; });
    // The cache is declared before the view that gets a pointer to it, so the view is destroyed
    // first.
    SamplePeakCache cache;
    GrainFieldView view;
    view.setColumnSource (&cache);

    // This flag is static and outlives the test, so it has to be cleared again below. The checks
    // in between use EXPECT, which carries on after a failure and still reaches that line.
    SamplePeakCache::holdComputationsForTesting = true;
    cache.requestPeaks (minutes, 9);
    view.setSample (minutes, 9);
    EXPECT_TRUE (view.areColumnsPending()) << "setSample does not read five minutes of samples";
    EXPECT_FLOAT_EQ (*std::max_element (view.getColumns().begin(), view.getColumns().end()), 0.0f);
    SamplePeakCache::holdComputationsForTesting = false;

    // The columns arrive through the message loop. Once they are in, they must equal a direct scan
    // of the same sample.
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return ! view.areColumnsPending(); }));
    SamplePeakCache::GrainColumns inline_ {};
    SamplePeakCache::scanGrainColumns (*minutes, inline_);
    EXPECT_EQ (view.getColumns(), inline_);

    // A short sample beside the cache is scanned at once.
    const auto shortSample = makeTestSample (1, 4800, 48000.0, [] (int, int i) { return (float) (i % 10) * 0.05f; });
    view.setSample (shortSample, 10);
    EXPECT_FALSE (view.areColumnsPending());
    // Column 3 covers samples 56 to 74, which is more than one full cycle of ten, so it contains
    // the peak 9 * 0.05 = 0.45.
    EXPECT_FLOAT_EQ (view.getColumns()[3], 0.45f);
}

TEST (GrainFieldView, DragsReportInOrderOnlyWhileTheEngineRuns)
{
    GrainFieldView view;
    // A width of 262 leaves 256 pixels between 3 pixel insets, so x = 3 + 64 means position 0.25
    // and x = 3 + 128 means 0.5.
    view.setSize (262, 80);
    std::vector<juce::String> calls;
    view.onPositionDragStarted = [&] { calls.push_back ("start"); };
    view.onPositionChanged = [&] (float p) { calls.push_back (juce::String (p, 3)); };
    view.onPositionDragEnded = [&] { calls.push_back ("end"); };
    view.onClickedWithoutSample = [&] { calls.push_back ("no sample"); };
    view.onRightClicked = [&] { calls.push_back ("right"); };
    view.onDoubleClicked = [&] { calls.push_back ("double"); };
    const auto press = [&] (float x, juce::ModifierKeys mods = leftButton) { view.mouseDown (mouseEvent (view, { x, 40.0f }, mods, { x, 40.0f })); };

    press (50.0f);
    view.setSample (makeTestSample (1, 1000, 44100.0, [] (int, int i) { return std::sin ((float) i); }), 1);
    press (50.0f); // the engine is off: nothing
    view.setGrainState (0.5f, 0.1f, 90.0f, 0.0f, 0.7f, 0.0f, 0, false, true);
    // One press gives two calls, the start and then the position under the pointer, before the
    // mouse has moved.
    press (3.0f + 64.0f);
    view.mouseDrag (mouseEvent (view, { 3.0f + 128.0f, 40.0f }, leftButton, { 67.0f, 40.0f }));
    // Far outside the view the position stops at 1 instead of growing with x.
    view.mouseDrag (mouseEvent (view, { 900.0f, 40.0f }, leftButton, { 67.0f, 40.0f }));
    view.mouseUp (mouseEvent (view, { 900.0f, 40.0f }, leftButton, { 67.0f, 40.0f }));
    press (10.0f, orvane::test::rightButton);
    view.mouseDoubleClick (mouseEvent (view, { 10.0f, 40.0f }, leftButton, { 10.0f, 40.0f }, 2));

    const std::vector<juce::String> expected { "no sample", "start", "0.250", "0.500", "1.000", "end", "right", "double" };
    EXPECT_EQ (calls, expected);
    EXPECT_FLOAT_EQ (view.getPosition(), 1.0f);

    // Clamped state; a disabled view does not start a drag.
    view.setGrainState (3.0f, -1.0f, 1.0f, 9.0f, 2.0f, -4.0f, 7, false, true);
    EXPECT_FLOAT_EQ (view.getPosition(), 1.0f);
    view.setEnabled (false);
    calls.clear();
    press (60.0f);
    EXPECT_TRUE (calls.empty());
}

TEST (GrainFieldView, FullAndCompactPaintsDifferAndSkipBrokenGrains)
{
    juce::Component host;
    host.setSize (300, 120);
    GrainFieldView view;
    view.setBounds (host.getLocalBounds());
    host.addAndMakeVisible (view);
    view.setSample (makeTestSample (2, 44100, 44100.0, [] (int, int i) { return 0.6f * std::sin ((float) i * 0.01f); }), 1);
    view.setGrainState (0.4f, 0.2f, 120.0f, 1.0f, 0.5f, 0.0f, 0, false, true);

    const auto render = [&] { return orvane::test::renderComponent (view); };
    // Rendered before a snapshot arrives, as the baseline without grains.
    const auto quiet = render();
    auto snapshot = liveSnapshot (12, 0.25f);
    view.setGrainSnapshot (snapshot, true);
    const auto live = render();
    EXPECT_FALSE (orvane::test::sameImage (quiet, live)) << "grains are drawn";

    // Entries past 32 are ignored and entries that are not finite are skipped.
    auto broken = snapshot;
    // The entry count must not be used as a loop limit unchecked, since it can exceed the array. A
    // NaN pan would spread into whatever is calculated from it.
    broken.grainEntries = 500;
    broken.grains[3].pan = std::numeric_limits<float>::quiet_NaN();
    view.setGrainSnapshot (broken, true);
    const auto withBroken = render();
    EXPECT_FALSE (orvane::test::sameImage (withBroken, live));

    view.style = GrainFieldView::Style::Compact;
    // The unbroken snapshot goes back in, so that style is the one difference from the live
    // picture.
    view.setGrainSnapshot (snapshot, true);
    const auto compact = render();
    EXPECT_FALSE (orvane::test::sameImage (compact, live));
    EXPECT_EQ (view.getViewArea(), juce::Rectangle<float> (0.5f, 0.5f, 299.0f, 119.0f));

    // Full style draws the title; compact does not: the top-left label box differs.
    const auto labelChroma = [] (const juce::Image& image) {
        // Takes the strongest colour found in x 10 to 59 and y 5 to 15, so a few coloured title
        // pixels are enough and their exact place does not matter.
        int best = 0;
        for (int y = 5; y < 16; ++y)
            for (int x = 10; x < 60; ++x)
                best = std::max (best, orvane::test::chroma (image.getPixelAt (x, y)));
        return best;
    };
    EXPECT_GT (labelChroma (live), labelChroma (compact));
}
