#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"

#include "RenderProbe.h"
#include "ReadoutTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Overlay = OrvaneNativeReadoutOverlay;
using Rect = juce::Rectangle<float>;

NativeReadoutContent makeContent (juce::String title, juce::String value, juce::String detail = {}, juce::String badge = {})
{
    NativeReadoutContent c;
    c.title = std::move (title);
    c.value = std::move (value);
    c.detail = std::move (detail);
    c.badge = std::move (badge);
    c.accent = juce::Colour (0xffff3020);
    return c;
}

/** An 800 x 600 host with two 40 x 40 controls, A at (100, 100) and B at (400, 300), and two
    overlays, on a clock that stands still until moved.
*/
struct ReadoutFixture : ::testing::Test
{
    orvane::test::ManualReadoutClock clock;
    orvane::test::ReadoutModeScope mode;
    juce::Component host, a, b;
    Overlay first, second;

    ReadoutFixture()
    {
        host.setSize (800, 600);
        a.setBounds (100, 100, 40, 40);
        b.setBounds (400, 300, 40, 40);
        host.addAndMakeVisible (a);
        host.addAndMakeVisible (b);
    }

    void show (Overlay& overlay, juce::Component& control, int phase, const NativeReadoutContent& content, bool force = false)
    {
        overlay.showReadout (&control, &host, { 20.0f, 20.0f }, control.getLocalBounds().toFloat(), content, phase, force);
    }

    void hover (Overlay& overlay, juce::Component& control, const juce::String& value = "1.5 kHz")
    {
        show (overlay, control, ReadoutPhase::hover, makeContent ("Cutoff", value));
    }

    /** Moves the clock on and runs the timer once, as the 16 or 33 ms ticks would. */
    void tick (Overlay& overlay, double milliseconds)
    {
        clock.advance (milliseconds);
        overlay.timerCallback();
    }
};

TEST (NativeReadoutSize, WidthFollowsTheTextsWithin164And316AndHeightFollowsTheDetail)
{
    const juce::String longText ("A readout value text that runs on much longer than any panel may become wide");

    struct Case
    {
        NativeReadoutContent content;
        int width, height;
    };

    const Case cases[] = {
        { makeContent ("Q", "1"), 164, 44 },
        { makeContent ("Q", "1", "Clamped from Q 12.00"), 164, 58 },
        { makeContent ("Q", longText), 316, 44 },
        { makeContent ("Q", "1", {}, longText), 316, 44 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.content.value + " / " + c.content.detail + " / " + c.content.badge);
        EXPECT_EQ (Overlay::measurePanel (c.content), juce::Point<int> (c.width, c.height));
    }

    // Between the clamps the badge adds its own width and 28 pixels of room.
    const auto plain = makeContent ("Filter A Env", "Q 0.71 with a value long enough to widen");
    auto badged = plain;
    badged.badge = "BASE";
    const auto w = Overlay::measurePanel (plain).x;
    ASSERT_GT (w, 164);
    EXPECT_GT (Overlay::measurePanel (badged).x, w + 28);
}

TEST (NativeReadoutPlacement, TakesTheFirstSideThatFitsAndFallsBackToTheBottomCorners)
{
    const Rect usable (8.0f, 8.0f, 784.0f, 584.0f);
    const float w = 164.0f, h = 44.0f;

    struct Case
    {
        const char* what;
        juce::Point<float> anchor;
        Rect target;
        int previousSide;
        int side;
        Rect bounds;
    };

    const Case cases[] = {
        // Right of the widened control at the anchor's height: x = 148 + 12, y = 120 - 22.
        { "anchor at the centre goes right", { 120.0f, 120.0f }, { 92.0f, 94.0f, 56.0f, 52.0f }, 0, 1, { 160.0f, 98.0f, w, h } },
        { "anchor left of the centre goes left", { 400.0f, 120.0f }, { 392.0f, 94.0f, 56.0f, 52.0f }, 0, 2, { 392.0f - 12.0f - w, 98.0f, w, h } },
        { "no room on the right", { 760.0f, 300.0f }, { 720.0f, 280.0f, 80.0f, 40.0f }, 0, 2, { 720.0f - 12.0f - w, 278.0f, w, h } },
        // 140 px left on the right: a whole panel on the left beats one cut to 140 px, whose
        // text would be cut off.
        { "whole on the left before cut on the right", { 600.0f, 300.0f }, { 560.0f, 280.0f, 80.0f, 40.0f }, 0, 2, { 560.0f - 12.0f - w, 278.0f, w, h } },
        { "a remembered side that would cut the panel is left", { 600.0f, 300.0f }, { 560.0f, 280.0f, 80.0f, 40.0f }, 1, 2, { 560.0f - 12.0f - w, 278.0f, w, h } },
        // Where no place holds it whole, the panel is narrowed to end at the usable edge, not moved.
        { "narrowed when nothing holds it whole", { 600.0f, 300.0f }, { 8.0f, 8.0f, 700.0f, 584.0f }, 0, 1, { 720.0f, 278.0f, 72.0f, h } },
        // Right at the edge the cut would leave no width at all: that place is not taken.
        { "no width left", { 740.0f, 300.0f }, { 700.0f, 280.0f, 80.0f, 40.0f }, 0, 2, { 524.0f, 278.0f, w, h } },
        // Sticking out at the top: moved down to the usable edge, same size.
        { "moved in at the top", { 300.0f, 10.0f }, { 250.0f, 4.0f, 100.0f, 30.0f }, 0, 1, { 362.0f, 8.0f, w, h } },
        // A remembered side that still fits is kept even where another side comes first.
        { "previous side kept", { 120.0f, 120.0f }, { 92.0f, 94.0f, 56.0f, 52.0f }, 4, 4, { 38.0f, 158.0f, w, h } },
        { "control covers everything", { 400.0f, 300.0f }, { 0.0f, 0.0f, 800.0f, 600.0f }, 0, 8, { 8.0f, 540.0f, w, h } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto [bounds, side] = Overlay::findPlacement (w, h, c.anchor, c.target, usable, c.previousSide);
        EXPECT_EQ (side, c.side);
        EXPECT_EQ (bounds, c.bounds);
    }
}

TEST_F (ReadoutFixture, AGestureShowsAtOnceBesideTheControlAndOwnsTheReadout)
{
    show (first, a, ReadoutPhase::begin, makeContent ("Cutoff", "1.5 kHz"));

    EXPECT_TRUE (first.isVisible());
    EXPECT_EQ (first.getParentComponent(), &host);
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (160, 98, 164, 44));
    EXPECT_EQ (first.getPlacementSide(), 1);
    EXPECT_EQ (Overlay::getCurrentOverlay(), &first);
    EXPECT_EQ (Overlay::getReadoutOwner(), &a);
    EXPECT_TRUE (isNativeReadoutVisible());

    // While A is dragged the panel keeps its place even when the anchor moves.
    first.showReadout (&a, &host, { 30.0f, 35.0f }, a.getLocalBounds().toFloat(), makeContent ("Cutoff", "1.6 kHz"),
                       ReadoutPhase::drag, false);
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (160, 98, 164, 44));

    // Hover requests of other controls are ignored while A owns the readout.
    hover (second, b);
    EXPECT_FALSE (second.hasPendingRequest());

    first.hideNow();
    EXPECT_FALSE (first.isVisible());
    EXPECT_EQ (Overlay::getCurrentOverlay(), nullptr);
    EXPECT_EQ (Overlay::getReadoutOwner(), nullptr);
    EXPECT_FALSE (isNativeReadoutVisible());
}

TEST_F (ReadoutFixture, HoverWaits150MillisecondsWhichRepeatedHoversDoNotPostpone)
{
    hover (first, a);
    EXPECT_TRUE (first.hasPendingRequest());
    EXPECT_FALSE (first.isVisible());

    tick (first, 100.0);
    hover (first, a, "1.6 kHz");
    tick (first, 40.0);
    EXPECT_FALSE (first.isVisible());

    tick (first, 10.0);
    EXPECT_TRUE (first.isVisible());
    EXPECT_EQ (first.getContent().value, "1.6 kHz") << "the latest request is the one shown";
    EXPECT_EQ (Overlay::getReadoutOwner(), nullptr) << "hovering owns nothing";

    // A request for another control starts its own delay.
    hover (first, b);
    tick (first, 140.0);
    EXPECT_EQ (first.getContent().value, "1.6 kHz");
    tick (first, 10.0);
    EXPECT_EQ (first.getBounds().getX(), 400 + 40 + 8 + 12);
}

TEST_F (ReadoutFixture, AReleasedControlHoldsTheReadoutFor150Milliseconds)
{
    show (first, a, ReadoutPhase::drag, makeContent ("Cutoff", "1.5 kHz"));
    show (first, a, ReadoutPhase::end, makeContent ("Cutoff", "1.6 kHz"), true);
    first.beginFadeOut (&a);

    EXPECT_EQ (Overlay::getReadoutOwner(), nullptr);
    EXPECT_EQ (Overlay::getReleaseHolder(), &a);
    EXPECT_TRUE (first.isInReleaseHold());
    EXPECT_TRUE (first.isVisible());

    // B's hover is ignored inside the hold...
    tick (first, 100.0);
    hover (second, b);
    EXPECT_FALSE (second.hasPendingRequest());
    EXPECT_TRUE (first.isVisible());

    // ...the hold ends the readout at its deadline...
    tick (first, 50.0);
    EXPECT_FALSE (first.isVisible());
    EXPECT_EQ (Overlay::getReleaseHolder(), nullptr);

    // ...and then B's hover shows after its own delay.
    hover (second, b);
    tick (second, 149.0);
    EXPECT_FALSE (second.isVisible());
    tick (second, 1.0);
    EXPECT_TRUE (second.isVisible());
}

TEST_F (ReadoutFixture, ANewRequestDuringTheHoldTakesTheReadoutBack)
{
    show (first, a, ReadoutPhase::begin, makeContent ("Cutoff", "1.5 kHz"));
    first.beginFadeOut (&a);
    tick (first, 60.0);

    show (first, a, ReadoutPhase::begin, makeContent ("Cutoff", "1.7 kHz"));
    EXPECT_FALSE (first.isInReleaseHold());
    tick (first, 200.0);
    EXPECT_TRUE (first.isVisible());
}

TEST_F (ReadoutFixture, ADraggedReadoutChangesAtMostTwelveTimesASecondUnlessForced)
{
    show (first, a, ReadoutPhase::begin, makeContent ("Cutoff", "100 Hz"));

    clock.advance (50.0);
    show (first, a, ReadoutPhase::drag, makeContent ("Cutoff", "200 Hz"));
    EXPECT_EQ (first.getContent().value, "100 Hz");

    clock.advance (34.0); // 84 ms since the last change: past 1000 / 12
    show (first, a, ReadoutPhase::drag, makeContent ("Cutoff", "300 Hz"));
    EXPECT_EQ (first.getContent().value, "300 Hz");

    show (first, a, ReadoutPhase::drag, makeContent ("Cutoff", "400 Hz"), true);
    EXPECT_EQ (first.getContent().value, "400 Hz");

    // Another kind of readout of the same control counts apart.
    show (first, a, ReadoutPhase::alternate, makeContent ("Cutoff", "Depth 20%"));
    EXPECT_EQ (first.getContent().value, "Depth 20%");
}

TEST_F (ReadoutFixture, ShowingInASecondOverlayHidesTheFirst)
{
    show (first, a, ReadoutPhase::begin, makeContent ("Cutoff", "1.5 kHz"));
    show (first, a, ReadoutPhase::end, makeContent ("Cutoff", "1.5 kHz"));
    show (second, b, ReadoutPhase::begin, makeContent ("Resonance", "40%"));

    EXPECT_FALSE (first.isVisible());
    EXPECT_TRUE (second.isVisible());
    EXPECT_EQ (Overlay::getCurrentOverlay(), &second);
}

TEST_F (ReadoutFixture, TextsAreCleanedAndARequestWithNothingToSayHides)
{
    struct Case
    {
        const char* raw;
        const char* clean;
    };

    const Case cases[] = {
        { "  1.5 kHz  ", "1.5 kHz" },
        { "contract", "" },
        { "Native value drag 40%", "40%" },
        { "base normalized 0.5 target-domain truth", "0.5" },
        { "Contract 3", "Contract 3" }, // the match is case-sensitive
    };

    for (const auto& c : cases)
        EXPECT_EQ (Overlay::cleanReadoutText (c.raw), juce::String (c.clean)) << c.raw;

    show (first, a, ReadoutPhase::begin, makeContent ("Cutoff", "1.5 kHz"));
    show (first, a, ReadoutPhase::drag, makeContent ("", "contract", "", "BASE"), true);
    EXPECT_FALSE (first.isVisible()) << "the badge alone is nothing to show";

    auto clear = makeContent ("Cutoff", "1 kHz");
    clear.accent = juce::Colours::transparentBlack;
    show (first, a, ReadoutPhase::begin, clear);
    EXPECT_EQ (first.getContent().accent, juce::Colours::white);
}

TEST_F (ReadoutFixture, LegacyAndOffModesHideEveryReadout)
{
    for (const auto readoutMode : { ReadoutMode::Legacy, ReadoutMode::Off })
    {
        setReadoutMode (ReadoutMode::Native);
        show (first, a, ReadoutPhase::begin, makeContent ("Cutoff", "1.5 kHz"));
        ASSERT_TRUE (first.isVisible());

        setReadoutMode (readoutMode);

        for (const auto phase : { ReadoutPhase::hover, ReadoutPhase::begin, ReadoutPhase::end, 7 })
        {
            show (first, a, phase, makeContent ("Cutoff", "1.5 kHz"), true);
            EXPECT_FALSE (first.isVisible());
            EXPECT_FALSE (first.hasPendingRequest());
        }

        // A hover that was waiting when the mode changed is dropped too.
        setReadoutMode (ReadoutMode::Native);
        hover (first, a);
        setReadoutMode (readoutMode);
        tick (first, 200.0);
        EXPECT_FALSE (first.isVisible());
    }
}

TEST_F (ReadoutFixture, PaintsTheOctagonInTheAccentWithTheTextsInside)
{
    auto content = makeContent ("Cutoff", "1.5 kHz", "Clamped from Q 12.00", "BASE");
    content.accent = juce::Colour (0xff20c040);
    show (first, a, ReadoutPhase::begin, content);
    ASSERT_EQ (first.getHeight(), 58);

    const auto image = orvane::test::renderComponent (first, juce::Colours::black);
    const auto w = first.getWidth();

    // The border runs along the top edge between the cut corners, in the green accent.
    const auto border = image.getPixelAt (w / 2, 1);
    EXPECT_GT (border.getGreen(), border.getRed() + 40);

    // The cut corners stay empty, the body is the dark panel colour.
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::black);
    const auto body = image.getPixelAt (w - 30, 52);
    EXPECT_LT (body.getBrightness(), 0.15f);

    // Text was drawn in the value and detail rows.
    EXPECT_GT (orvane::test::countDifferentPixels (image, { 11, 24, 60, 18 }, body, 40), 10);
    EXPECT_GT (orvane::test::countDifferentPixels (image, { 11, 42, 60, 14 }, body, 40), 10);

    // A hidden overlay draws nothing.
    first.hideNow();
    juce::Image empty (juce::Image::ARGB, w, 58, true);
    juce::Graphics g (empty);
    first.paint (g);
    EXPECT_EQ (orvane::test::countDifferentPixels (empty, { 0, 0, w, 58 }, juce::Colours::transparentBlack, 0), 0);
}
} // namespace
