/*
 * Table-driven checks of the free functions that place an FX panel's control and label and measure
 * what is visible. The first three tests run rows of LayoutCase through a fresh pair of components
 * and compare both results with exact integers, so a changed margin or label height fails a named
 * row. The last test keeps two components and changes their visibility and size from row to row.
 */
#include "UI/FX/FxPanelLayout.h"

#include <gtest/gtest.h>

using juce::Rectangle;

namespace
{
struct Placed
{
    juce::Component control, label;
};

// size is the label or strip height handed to the layout call; the label-below test leaves it at 0
// and does not pass it.
struct LayoutCase
{
    const char* what;
    Rectangle<int> area;
    int size;
    Rectangle<int> control, label;
};
} // namespace

TEST (FxPanelLayout, ControlWithABottomLabel)
{
    // With a margin of 4, the first row puts the control at 10 + 4 with width 100 - 8 and height
    // 60 - 14 - 8 = 38, and the label's top at 20 + 60 - 14 = 66.
    const LayoutCase cases[] = {
        { "label strip, control inset by the margin", { 10, 20, 100, 60 }, 14, { 14, 24, 92, 38 }, { 10, 66, 100, 14 } },
        { "label taller than the area takes it all", { 10, 20, 100, 60 }, 100, { 14, 24, 92, 0 }, { 10, 20, 100, 60 } },
        { "negative label height is zero at the bottom", { 10, 20, 100, 60 }, -3, { 14, 24, 92, 52 }, { 10, 80, 100, 0 } },
        { "empty area empties both", { 10, 20, 0, 60 }, 14, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Placed p;
        // Starts non-empty, so the empty-area row passes only if the call really clears these
        // bounds.
        p.control.setBounds (1, 1, 1, 1);
        Rorizoroz::layoutWithBottomLabel (p.control, p.label, c.area, c.size, 4);
        EXPECT_EQ (p.control.getBounds(), c.control);
        EXPECT_EQ (p.label.getBounds(), c.label);
    }
}

TEST (FxPanelLayout, BottomStrip)
{
    const LayoutCase cases[] = {
        { "strip at the bottom, component above", { 0, 0, 100, 50 }, 10, { 0, 0, 100, 40 }, { 0, 40, 100, 10 } },
        { "strip taller than the area takes it all", { 0, 0, 100, 50 }, 80, { 0, 0, 100, 0 }, { 0, 0, 100, 50 } },
        { "negative strip height is zero at the bottom", { 0, 0, 100, 50 }, -5, { 0, 0, 100, 50 }, { 0, 50, 100, 0 } },
        { "empty area empties both", { 5, 5, 30, 0 }, 10, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Placed p;
        p.label.setBounds (1, 1, 1, 1);
        Rorizoroz::layoutBottomStrip (p.control, p.label, c.area, c.size);
        EXPECT_EQ (p.control.getBounds(), c.control);
        EXPECT_EQ (p.label.getBounds(), c.label);
    }
}

TEST (FxPanelLayout, LabelBelowLiesOutsideTheArea)
{
    // The label height of 14 comes from the function itself; its top is 20 + 40 = 60.
    const LayoutCase cases[] = {
        { "label directly under the area", { 10, 20, 100, 40 }, 0, { 10, 20, 100, 40 }, { 10, 60, 100, 14 } },
        { "no height empties both", { 10, 20, 100, 0 }, 0, {}, {} },
        { "negative width empties both", { 10, 20, -4, 40 }, 0, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Placed p;
        p.control.setBounds (1, 1, 1, 1);
        p.label.setBounds (1, 1, 1, 1);
        Rorizoroz::placeWithLabelBelow (p.control, p.label, c.area);
        EXPECT_EQ (p.control.getBounds(), c.control);
        EXPECT_EQ (p.label.getBounds(), c.label);
    }
}

TEST (FxPanelLayout, UnionOfVisibleBoundsIgnoresHiddenAndEmptyComponents)
{
    juce::Component a, b;
    a.setBounds (10, 20, 100, 40);
    b.setBounds (200, 0, 10, 10);

    struct Case
    {
        const char* what;
        bool aVisible, bVisible;
        Rectangle<int> bBounds;
        Rectangle<float> expected;
    };
    // In the "both" row the union spans x 10 to 210 and y 0 to 60; growing it by 5 on every side
    // gives { 5, -5, 210, 70 }.
    const Case cases[] = {
        { "both hidden", false, false, { 200, 0, 10, 10 }, {} },
        { "one visible, grown by 5", true, false, { 200, 0, 10, 10 }, { 5, 15, 110, 50 } },
        { "only the second", false, true, { 200, 0, 10, 10 }, { 195, -5, 20, 20 } },
        { "both", true, true, { 200, 0, 10, 10 }, { 5, -5, 210, 70 } },
        { "a visible empty one adds nothing", true, true, { 200, 0, 0, 10 }, { 5, 15, 110, 50 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        a.setVisible (c.aVisible);
        b.setVisible (c.bVisible);
        b.setBounds (c.bBounds);
        EXPECT_EQ (Rorizoroz::unionOfVisibleBounds (&a, &b), c.expected);
    }

    a.setVisible (true);
    // A null pointer is skipped rather than counted as an empty rectangle at the origin.
    EXPECT_EQ (Rorizoroz::unionOfVisibleBounds (nullptr, &a), Rectangle<float> (5, 15, 110, 50));
    EXPECT_TRUE (Rorizoroz::unionOfVisibleBounds (nullptr, nullptr).isEmpty());
}
