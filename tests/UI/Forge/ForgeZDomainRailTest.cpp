/*
 * Drives the rail with made-up mouse events and checks its layout, stored values, reports,
 * tooltips and painting. The fixture sends the rail's three callbacks into one list, so a test can
 * check the order of the reports as well as their values. Mouse positions come from the rail's own
 * mapping of values to pixels, which ties them to its present size. A gesture runs press, drag,
 * release, because the press stores the point that the later events carry as their origin.
 */
#include "UI/Forge/ForgeZDomainRail.h"

#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Rail = ForgeZDomainRail;
using Target = Rail::RailTarget;
using orvane::test::mouseEvent;

const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys leftAlt { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };

// One callback in a form that compares as a whole. Slots a callback has no value for hold 0, and a
// link report has gesture -1 because its callback carries none.
struct Report
{
    char kind; // 'r' range, 'p' preview, 'l' link
    // A range report holds start and end, a preview report holds its position in a, and a link
    // report holds 1 or 0 in a.
    float a, b;
    int gesture;
    // Compares the floats exactly. Values that went through a pixel position and back are
    // therefore checked field by field with EXPECT_NEAR instead.
    bool operator== (const Report&) const = default;
};

struct ForgeZRail : ::testing::Test
{
    Rail rail;
    std::vector<Report> reports;

    void SetUp() override
    {
        rail.setSize (452, 32);
        rail.onRangeChange = [this] (float s, float e, Rail::ChangeGesture g) { reports.push_back ({ 'r', s, e, (int) g }); };
        rail.onPreviewChange = [this] (float p, Rail::ChangeGesture g) { reports.push_back ({ 'p', p, 0.0f, (int) g }); };
        rail.onLinkToggle = [this] (bool on) { reports.push_back ({ 'l', on ? 1.0f : 0.0f, 0.0f, -1 }); };
    }

    // Asks the rail for the pixel at each call, so a point taken before a setSize does not fit the
    // rail afterwards.
    juce::Point<float> at (float value) const { return { rail.pixelOf (value), rail.getTrackArea().getCentreY() }; }

    void press (juce::Point<float> p, juce::ModifierKeys mods = left)
    {
        rail.mouseDown (mouseEvent (rail, p, mods, p));
        pressedAt = p;
    }
    // Passes the stored press point next to the current one, so that the event shows how far the
    // mouse has travelled since the press.
    void drag (juce::Point<float> p, juce::ModifierKeys mods = left) { rail.mouseDrag (mouseEvent (rail, p, mods, pressedAt)); }
    void release (juce::Point<float> p, juce::ModifierKeys mods = left) { rail.mouseUp (mouseEvent (rail, p, mods, pressedAt)); }

    juce::Point<float> pressedAt;
};

// Counts even the faintest pixel, since an alpha above 0 is enough. It tells painted from
// unpainted only when the image starts out transparent.
int opaquePixels (const juce::Image& image)
{
    int n = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    return n;
}

void expectRect (juce::Rectangle<float> r, float x, float y, float w, float h)
{
    EXPECT_NEAR (r.getX(), x, 1.0e-3f);
    EXPECT_NEAR (r.getY(), y, 1.0e-3f);
    EXPECT_NEAR (r.getWidth(), w, 1.0e-3f);
    EXPECT_NEAR (r.getHeight(), h, 1.0e-3f);
}
} // namespace

// The parts follow each other from a margin of 2 with gaps of 2, 5, 5 and 5. At 452 that gives 74
// + 46 + 5 = 125 for the track, which ends at 322, 5 before the end readout. At 300 the caption,
// readouts and link shrink to 0.88 of their width (72 to 63.36, 46 to 40.48) and the track takes
// what is left, 73.32.
TEST_F (ForgeZRail, LaysOutAtNormalAndNarrowWidths)
{
    struct Row
    {
        int width;
        float caption, startX, startW, endX, endW, linkX, linkW, trackX, trackW;
    };
    const Row rows[] {
        { 452, 72.0f, 74.0f, 46.0f, 327.0f, 46.0f, 378.0f, 72.0f, 125.0f, 197.0f },
        { 300, 63.36f, 65.36f, 40.48f, 189.16f, 40.48f, 234.64f, 63.36f, 110.84f, 73.32f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.width);
        rail.setSize (row.width, 32);
        expectRect (rail.getCaptionArea(), 2.0f, 1.0f, row.caption, 30.0f);
        expectRect (rail.getStartReadoutArea(), row.startX, 1.0f, row.startW, 30.0f);
        expectRect (rail.getEndReadoutArea(), row.endX, 1.0f, row.endW, 30.0f);
        expectRect (rail.getLinkArea(), row.linkX, 1.0f, row.linkW, 30.0f);
        expectRect (rail.getTrackArea(), row.trackX, 6.0f, row.trackW, 20.0f);
    }

    rail.setSize (0, 0);
    // A rail without size must give an empty track, not one of negative width or height. The x is
    // compared with itself, so it is left open here.
    expectRect (rail.getTrackArea(), rail.getTrackArea().getX(), 6.0f, 0.0f, 0.0f);
}

TEST (ForgeZDomainRail, RangesAreOrderedAndClampedAndReadoutsRoundHalfToEven)
{
    Rail rail;
    rail.setRange (0.8f, 0.2f);
    EXPECT_FLOAT_EQ (rail.getZStart(), 0.2f);
    EXPECT_FLOAT_EQ (rail.getZEnd(), 0.8f);
    rail.setRange (-1.0f, 2.0f);
    EXPECT_FLOAT_EQ (rail.getZStart(), 0.0f);
    EXPECT_FLOAT_EQ (rail.getZEnd(), 1.0f);

    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties: one goes down to 12 and
    // the other up to 38, each to the even number. Values outside 0 to 1 are clamped before they
    // become text.
    const std::pair<float, const char*> readouts[] { { 0.125f, "12%" }, { 0.375f, "38%" }, { 0.0f, "0%" }, { 1.0f, "100%" }, { -0.3f, "0%" }, { 1.7f, "100%" } };

    for (const auto& [value, text] : readouts)
        EXPECT_EQ (Rail::formatPercent (value), juce::String (text)) << value;
}

TEST_F (ForgeZRail, PreviewReportsOnlyForPreviewChangeAndTheZoneReportsBeginAndEnd)
{
    rail.setPreviewPosition (0.2f, Rail::previewBegin);
    rail.setPreviewPosition (0.3f, Rail::previewEnd);
    EXPECT_TRUE (reports.empty());
    // Of the three gestures only a change is reported when the position is set from code, and it
    // carries the clamped value: 1.4 arrives as 1.0.
    rail.setPreviewPosition (1.4f, Rail::previewChange);
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0], (Report { 'p', 1.0f, 0.0f, Rail::previewChange }));
    reports.clear();

    // A press on the zone begins, moves the cursor to the press (preview relative to the window), ends on release.
    rail.setRange (0.0f, 0.5f);
    press (at (0.25f));
    release (at (0.25f));
    ASSERT_EQ (reports.size(), 3u);
    // The begin report still carries the position from before the press, the 1.0 left by the
    // clamped call above. The change after it carries the new one: 0.25 in a window from 0 to 0.5
    // is (0.25 - 0) / 0.5 = 0.5.
    EXPECT_EQ (reports[0], (Report { 'p', 1.0f, 0.0f, Rail::previewBegin }));
    EXPECT_EQ (reports[1].gesture, Rail::previewChange);
    EXPECT_NEAR (reports[1].a, 0.5f, 1.0e-3f);
    EXPECT_EQ (reports[2].gesture, Rail::previewEnd);

    // With an empty window the preview sits in the middle.
    reports.clear();
    // Start and end are equal, so a position relative to the window would mean dividing by a width
    // of zero.
    rail.setRange (0.6f, 0.6f);
    press (at (0.1f));
    EXPECT_FLOAT_EQ (rail.getPreviewPosition(), 0.5f);
}

// A handle press alone changes nothing, so it must stay silent on release too. Once a drag has
// moved the handle, the release adds a commit with the final range.
TEST_F (ForgeZRail, HandleDragsStopAtTheOtherHandleAndAStillPressReportsNothing)
{
    rail.setRange (0.2f, 0.6f);
    press (at (0.2f));
    release (at (0.2f));
    EXPECT_TRUE (reports.empty());

    press (at (0.2f));
    EXPECT_EQ (rail.getDragTarget(), Target::startHandle);
    drag (at (0.9f));
    EXPECT_FLOAT_EQ (rail.getZStart(), 0.6f);
    release (at (0.9f));
    ASSERT_EQ (reports.size(), 2u);
    // The pointer went to 0.9, but the start may not pass the end at 0.6. The range closes to zero
    // width and the handles do not swap roles.
    EXPECT_EQ (reports[0], (Report { 'r', 0.6f, 0.6f, Rail::rangeChange }));
    EXPECT_EQ (reports[1], (Report { 'r', 0.6f, 0.6f, Rail::rangeCommit }));

    // Both handles on one pixel: the start handle is grabbed.
    reports.clear();
    press (at (0.6f));
    EXPECT_EQ (rail.getDragTarget(), Target::startHandle);
    release (at (0.6f));

    rail.setRange (0.2f, 0.6f);
    press (at (0.6f));
    EXPECT_EQ (rail.getDragTarget(), Target::endHandle);
    // The same limit from the other side: the end is pulled to 0.05 and stops at the start, 0.2.
    drag (at (0.05f));
    EXPECT_FLOAT_EQ (rail.getZEnd(), 0.2f);
    release (at (0.05f));

    // Shift follows a fifth of the travel.
    rail.setRange (0.2f, 0.6f);
    const juce::ModifierKeys fine { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
    press (at (0.6f), fine);
    drag (at (0.1f), fine);
    // The pointer travels from 0.6 to 0.1, which is -0.5. A fifth of that is -0.1, so the end
    // lands on 0.5.
    EXPECT_NEAR (rail.getZEnd(), 0.5f, 1.0e-3f);
    release (at (0.1f), fine);
}

TEST_F (ForgeZRail, AltDragMovesTheWindowKeepingItsWidth)
{
    rail.setRange (0.2f, 0.6f);
    press (at (0.4f), leftAlt);
    EXPECT_EQ (rail.getDragTarget(), Target::window);
    // The pointer runs 60 pixels past the right end. The window is 0.4 wide, so its start can
    // reach 0.6 at most. Clamping the two ends one by one would squeeze the window instead.
    drag ({ rail.pixelOf (1.0f) + 60.0f, 16.0f }, leftAlt);
    EXPECT_NEAR (rail.getZStart(), 0.6f, 1.0e-5f);
    EXPECT_NEAR (rail.getZEnd(), 1.0f, 1.0e-5f);
    // The same gesture now runs past the left end, and the width of 0.4 has to survive this turn
    // as well.
    drag ({ rail.pixelOf (0.0f) - 60.0f, 16.0f }, leftAlt);
    EXPECT_NEAR (rail.getZStart(), 0.0f, 1.0e-5f);
    EXPECT_NEAR (rail.getZEnd(), 0.4f, 1.0e-5f);
    release ({ 0.0f, 16.0f }, leftAlt);
    EXPECT_EQ (reports.back().gesture, Rail::rangeCommit);

    // Alt beyond the window is still a preview press.
    rail.setRange (0.2f, 0.4f);
    press (at (0.8f), leftAlt);
    EXPECT_EQ (rail.getDragTarget(), Target::preview);
}

TEST_F (ForgeZRail, DoubleClickResetsTheRangeEvenWhenFullAndTheLinkToggles)
{
    const auto p = at (0.5f);
    // The range is still the full one here, so the reset changes no value, yet the commit must be
    // reported all the same.
    rail.mouseDoubleClick (mouseEvent (rail, p, left, p, 2));
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0], (Report { 'r', 0.0f, 1.0f, Rail::rangeCommit }));

    rail.setRange (0.3f, 0.4f);
    // Uses the begin gesture to set the position without a report. The reset below must leave this
    // 0.7 alone.
    rail.setPreviewPosition (0.7f, Rail::previewBegin);
    rail.mouseDoubleClick (mouseEvent (rail, p, left, p, 2));
    EXPECT_FLOAT_EQ (rail.getZStart(), 0.0f);
    EXPECT_FLOAT_EQ (rail.getZEnd(), 1.0f);
    EXPECT_FLOAT_EQ (rail.getPreviewPosition(), 0.7f);

    reports.clear();
    const auto link = rail.getLinkArea().getCentre();
    EXPECT_TRUE (rail.isLinkEnabled());
    press (link);
    release (link);
    // The press has already switched the link. The double-click on the same spot must neither
    // switch it back nor reset the range, so the list keeps its single report.
    rail.mouseDoubleClick (mouseEvent (rail, link, left, link, 2));
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0], (Report { 'l', 0.0f, 0.0f, -1 }));
    EXPECT_FALSE (rail.isLinkEnabled());
}

TEST_F (ForgeZRail, TooltipsFollowTheTargetUnderTheMouse)
{
    rail.setRange (0.2f, 0.6f);
    // The window runs from 0.2 to 0.6, so the first two points lie on its handles and 0.8 lies on
    // the track outside it. The last point is inside the caption, away from every control.
    const std::pair<juce::Point<float>, const char*> rows[] {
        { at (0.2f), "Sets the beginning of the procedural Z range baked into the wavetable." },
        { at (0.6f), "Sets the end of the procedural Z range baked into the wavetable." },
        { at (0.8f), "Scrubs the selected Z domain for visual and audible preview." },
        { rail.getLinkArea().getCentre(), "When enabled, moving the Z preview cursor also moves the selected oscillator WT INDEX." },
        { { 3.0f, 3.0f }, "Z DOMAIN selects the procedural Z range baked into the wavetable. Drag the diamond or rail to preview. "
                          "Drag the end brackets to limit the bake range." },
    };

    for (const auto& [pos, text] : rows)
    {
        rail.mouseMove (mouseEvent (rail, pos, {}, pos));
        EXPECT_EQ (rail.getTooltip(), juce::String (text));
    }

    // 0.4 lies inside the window. Holding Alt is enough to change the text, with no button down.
    const auto mid = at (0.4f);
    rail.mouseMove (mouseEvent (rail, mid, juce::ModifierKeys::altModifier, mid));
    EXPECT_EQ (rail.getTooltip(), juce::String ("Option-drag moves the selected Z domain window while preserving its width."));
}

TEST_F (ForgeZRail, PaintsNothingBelowTheMinimumSizeWhileHitsStillWork)
{
    const auto full = orvane::test::renderComponent (rail, juce::Colours::transparentBlack);
    // The background is transparent, so each pixel counted was painted by the rail. This shows
    // that the zero counts below are not just an empty rendering.
    EXPECT_TRUE (opaquePixels (full) > 500);

    for (const auto size : { juce::Point<int> (119, 32), juce::Point<int> (300, 19) })
    {
        rail.setSize (size.x, size.y);
        const auto image = orvane::test::renderComponent (rail, juce::Colours::transparentBlack);
        EXPECT_EQ (opaquePixels (image), 0);
    }

    // At a width where nothing is painted the link still has its area, and the press alone
    // switches it, before any release.
    rail.setSize (119, 32);
    const auto link = rail.getLinkArea().getCentre();
    press (link);
    EXPECT_FALSE (rail.isLinkEnabled());
}
