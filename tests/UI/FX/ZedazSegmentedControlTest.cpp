/*
 * Drives a segmented control with synthetic mouse events and compares rendered images. Items carry
 * a label, a value and an enabled flag; a press is mapped from pixel to segment and reports the
 * segment's value to the callback, while the selection changes only when the owner calls
 * setSelectedValue. Hover highlights, compact labels and the selected look are checked by
 * comparing two renders that differ in one respect.
 */
#include "UI/FX/ZedazSegmentedControl.h"

#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
using Rorizoroz::ZedazSegmentedControl;
using Item = ZedazSegmentedControl::Item;
using orvane::test::leftButton;
using orvane::test::mouseEvent;

// Values equal positions here, so a reported value also tells which cell was hit. GLUE is the one
// disabled item.
std::vector<Item> modeItems()
{
    return { { "CLEAN", 0, true }, { "PUNCH", 1, true }, { "GLUE", 2, false }, { "UP/DN MB", 3, true }, { "LIMIT", 4, true } };
}

void press (ZedazSegmentedControl& c, float x, float y = 10.0f)
{
    c.mouseDown (mouseEvent (c, { x, y }, leftButton, { x, y }));
}

void move (ZedazSegmentedControl& c, float x, float y = 10.0f)
{
    c.mouseMove (mouseEvent (c, { x, y }, {}, { x, y }));
}
} // namespace

TEST (ZedazSegmentedControl, CellsAndHitsTruncateThePointer)
{
    ZedazSegmentedControl control;
    // A border of 1 pixel leaves 100 for five cells of 20, so cell 1 spans 21 to 41.
    control.setSize (102, 24);
    EXPECT_EQ (control.getSegmentIndexAt ({ 10, 10 }), -1); // no items
    EXPECT_TRUE (control.getSegmentBounds (0).isEmpty());

    control.setItems (modeItems());
    EXPECT_EQ (control.getSegmentBounds (1), juce::Rectangle<float> (21.0f, 1.0f, 20.0f, 22.0f));
    EXPECT_TRUE (control.getSegmentBounds (5).isEmpty());

    struct Hit
    {
        juce::Point<int> at;
        int index;
    };

    // Border pixels belong to the nearest cell: x = 0 counts as cell 0, and x = 101, where (101 -
    // 1) / 20 = 5, is held at the last index, 4. Points outside the 102 by 24 area give -1.
    for (const auto& h : { Hit { { 0, 5 }, 0 }, Hit { { 20, 5 }, 0 }, Hit { { 21, 5 }, 1 }, Hit { { 101, 23 }, 4 }, Hit { { 102, 5 }, -1 },
                           Hit { { -1, 5 }, -1 }, Hit { { 50, 24 }, -1 } })
        EXPECT_EQ (control.getSegmentIndexAt (h.at), h.index) << h.at.toString();

    // A press at 20.9 is in the first cell's last pixel: rounding would have hit the second.
    std::vector<int> reported;
    control.setOnSelect ([&] (int v) { reported.push_back (v); });
    press (control, 20.9f);
    press (control, 50.6f); // GLUE, disabled
    press (control, 0.0f);  // the selected one reports too
    press (control, 101.4f);
    // 20.9 becomes 20 and hits cell 0, 50.6 hits the disabled cell 2 and reports nothing, 0.0 hits
    // cell 0, and 101.4 becomes 101 and hits cell 4.
    EXPECT_EQ (reported, (std::vector<int> { 0, 0, 4 }));
    EXPECT_EQ (control.getSelectedValue(), 0); // it never selects by itself

    ZedazSegmentedControl silent;
    silent.setSize (102, 24);
    silent.setItems (modeItems());
    press (silent, 30.0f); // no callback: nothing happens
    EXPECT_EQ (silent.getSelectedValue(), 0);
}

TEST (ZedazSegmentedControl, HoverFollowsEverySegmentButOnlyEnabledOnesLightUp)
{
    ZedazSegmentedControl control;
    control.setSize (102, 24);
    control.setItems (modeItems());
    control.setSelectedValue (4);
    const auto idle = orvane::test::renderComponent (control);

    move (control, 30.5f);
    EXPECT_EQ (control.getHoverIndex(), 1);
    EXPECT_FALSE (orvane::test::sameImage (idle, orvane::test::renderComponent (control)));

    move (control, 50.0f); // GLUE is disabled: hovered, not highlighted
    EXPECT_EQ (control.getHoverIndex(), 2);
    // Matching the idle image also shows that the highlight on cell 1 is gone.
    EXPECT_TRUE (orvane::test::sameImage (idle, orvane::test::renderComponent (control)));

    control.mouseExit (mouseEvent (control, { 200.0f, 10.0f }, {}, { 200.0f, 10.0f }));
    EXPECT_EQ (control.getHoverIndex(), -1);
}

TEST (ZedazSegmentedControl, CompactShowsMBForValueThreeWhateverItsLabel)
{
    // Builds a fresh control for each image, so two renders can differ only through the items and
    // the compact flag.
    const auto render = [] (std::vector<Item> items, bool compact) {
        ZedazSegmentedControl c;
        c.setSize (160, 19);
        c.setItems (std::move (items));
        c.setSelectedValue (0);
        c.setCompact (compact);
        return orvane::test::renderComponent (c);
    };

    // Value 3 reads "MB" in compact whatever its label; other labels are kept.
    EXPECT_TRUE (orvane::test::sameImage (render ({ { "CLEAN", 0 }, { "UP/DN MB", 3 } }, true), render ({ { "CLEAN", 0 }, { "MB", 3 } }, true)));
    EXPECT_FALSE (orvane::test::sameImage (render ({ { "CLEAN", 0 }, { "UP/DN MB", 3 } }, false), render ({ { "CLEAN", 0 }, { "MB", 3 } }, false)));
    EXPECT_FALSE (orvane::test::sameImage (render ({ { "CLEAN", 0 }, { "PUNCH", 1 } }, true), render ({ { "CLEAN", 0 }, { "MB", 1 } }, true)));

    // A control one pixel wide draws nothing.
    ZedazSegmentedControl thin;
    thin.setSize (1, 19);
    thin.setItems (modeItems());
    const auto image = orvane::test::renderComponent (thin, juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (0, 10), juce::Colours::black);
}

TEST (ZedazSegmentedControl, AccentsFollowTheLabelsAndValueThree)
{
    struct Case
    {
        Item item;
        juce::uint32 argb;
    };

    // Value 3 decides before the label, so HARD gets the same colour as UP/DN MB. Otherwise the
    // label must match with its case: RMS and the lower-case limit get the colour CLEAN has.
    for (const auto& c : { Case { { "CLEAN", 0 }, 0xff35e7ff }, Case { { "PUNCH", 1 }, 0xffff3bbd }, Case { { "GLUE", 2 }, 0xffffb03a },
                           Case { { "UP/DN MB", 3 }, 0xffa66bff }, Case { { "HARD", 3 }, 0xffa66bff }, Case { { "LIMIT", 4 }, 0xffff4a3a },
                           Case { { "RMS", 1 }, 0xff35e7ff }, Case { { "limit", 4 }, 0xff35e7ff } })
        EXPECT_EQ (Rorizoroz::getSegmentAccentColour (c.item).getARGB(), c.argb) << c.item.label;

    // Two items with the selected value both show selected; a value no item has selects none.
    ZedazSegmentedControl control;
    // The 120 pixels inside the border make three cells of 40, starting at 1, 41 and 81. The
    // probes at x = 6 and 86 lie 5 pixels into the first and third; 61 is the middle of the
    // second.
    control.setSize (122, 24);
    control.setItems ({ { "LIMIT", 4 }, { "ECO", 0 }, { "LIMIT", 4 } });
    control.setSelectedValue (9);
    const auto none = orvane::test::renderComponent (control);
    control.setSelectedValue (4);
    const auto both = orvane::test::renderComponent (control);
    EXPECT_GT (orvane::test::peakDifferenceNear (none, both, { 6.0f, 5.0f }, 2), 20);
    EXPECT_GT (orvane::test::peakDifferenceNear (none, both, { 86.0f, 5.0f }, 2), 20);
    EXPECT_EQ (orvane::test::peakDifferenceNear (none, both, { 61.0f, 4.0f }, 1), 0);
    control.setSelectedValue (9);
    EXPECT_TRUE (orvane::test::sameImage (none, orvane::test::renderComponent (control)));

    // The light look paints from the owner's colours.
    control.setPalette (true, juce::Colours::white, juce::Colours::white, juce::Colours::grey, juce::Colours::black, juce::Colours::grey,
                        juce::Colours::red);
    EXPECT_TRUE (control.isLightLook());
    // x = 46 is 5 pixels into the middle cell, which is not selected, so a light colour from the
    // palette must show there.
    EXPECT_GT (orvane::test::renderComponent (control).getPixelAt (46, 5).getBrightness(), 0.8f);
}
