/*
 * Plays mouse gestures on one rack card, sets its state fields directly and checks the callbacks,
 * the geometry and the painted pixels that follow. The fixture wires the click and drag callbacks
 * to counters, and gesture drives them with a press, a run of drags and a release. The paint tests
 * write fields such as lightSkin, focusMode and instanceCount and render the card to an image, so
 * a state stays in force until a test sets it back and the order of the steps matters.
 */
#include "UI/FX/FXBayCard.h"

#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Rorizoroz::FXBayCard;

struct BayCardFixture : ::testing::Test
{
    FXBayCard card { 2, "Delay", "Echo / Rhythms", juce::Colour (0xFF00FFFF) };
    int clicks = 0, dragStarts = 0;

    BayCardFixture()
    {
        card.setSize (172, 64);
        card.onClick = [this] (const juce::MouseEvent&) { ++clicks; };
        card.onDragStart = [this] (const juce::MouseEvent&) { ++dragStarts; };
    }

    /** A press at (20, 20), drags to each offset, then the release at the last. */
    void gesture (std::initializer_list<juce::Point<float>> offsets)
    {
        const juce::Point<float> start { 20.0f, 20.0f };
        auto at = start;
        // Each event of the gesture carries start as its press point, and each offset is added to
        // start, not to the previous position: { 2, 2 } followed by { 0, 4 } visits (22, 22) and
        // (20, 24).
        card.mouseDown (orvane::test::mouseEvent (card, start, orvane::test::leftButton, start));

        for (const auto offset : offsets)
        {
            at = start + offset;
            card.mouseDrag (orvane::test::mouseEvent (card, at, orvane::test::leftButton, start));
        }

        card.mouseUp (orvane::test::mouseEvent (card, at, {}, start));
    }
};
} // namespace

TEST_F (BayCardFixture, AReleaseWithoutMovementClicksOnce)
{
    gesture ({});
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (dragStarts, 0);
}

TEST_F (BayCardFixture, AFourPixelDragStartsOneDragAndNoClick)
{
    // The distances from the press are 2.8, 4 and 31.6 px: the first is too short, the second
    // starts the drag, and the third must not start another one.
    gesture ({ { 2.0f, 2.0f }, { 0.0f, 4.0f }, { 30.0f, 10.0f } });
    EXPECT_EQ (dragStarts, 1);
    EXPECT_EQ (clicks, 0);

    // Three pixels start nothing, and a release JUCE reports as dragged is no click either.
    gesture ({ { 3.0f, 0.0f } });
    // The counters run on from the first gesture, so the same 1 and 0 mean that this one added
    // neither a drag nor a click.
    EXPECT_EQ (dragStarts, 1);
    EXPECT_EQ (clicks, 0);
}

TEST_F (BayCardFixture, TextIconAndBadgeAreas)
{
    struct Case
    {
        const char* what;
        int width;
        bool selected;
        juce::Rectangle<int> title, subtitle;
        juce::Point<float> iconCentre;
    };
    // The text areas keep 12 px free on both sides, 172 - 24 = 148, and 13 px when selected, 172 -
    // 26 = 146. The icon centre sits 19 px from the right edge, 20 when selected, so a width of 40
    // gives 21.
    const Case cases[] = {
        { "172 wide", 172, false, { 12, 8, 148, 18 }, { 12, 26, 148, 30 }, { 153.0f, 32.0f } },
        { "172 wide, selected", 172, true, { 13, 8, 146, 18 }, { 13, 26, 146, 30 }, { 152.0f, 32.0f } },
        { "40 wide", 40, false, { 12, 8, 16, 18 }, { 12, 26, 16, 30 }, { 21.0f, 32.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        card.setSize (c.width, 64);
        // Both flags together make the selected state; focusMode without isFocusedType is the
        // dimmed one.
        card.focusMode = c.selected;
        card.isFocusedType = c.selected;
        const auto geometry = card.getGeometry();
        EXPECT_EQ (geometry.titleArea, c.title);
        EXPECT_EQ (geometry.subtitleArea, c.subtitle);
        EXPECT_EQ (juce::Point<float> (geometry.iconCentreX, geometry.iconCentreY), c.iconCentre);
    }

    // The last case left the card 40 px wide. At 172 the badge ends 4 px short of the right edge:
    // 172 - 4 - 18 = 150.
    card.setSize (172, 64);
    EXPECT_EQ (card.getGeometry().badge, juce::Rectangle<int> (150, 4, 18, 18));
}

TEST_F (BayCardFixture, TheBadgeShowsTheCountAboveZero)
{
    for (const bool light : { false, true })
    {
        SCOPED_TRACE (light ? "light" : "dark");
        card.lightSkin = light;
        card.rackColours = resolveSkinColourScheme (orvane::test::findLightSkin()).fxRack;
        const juce::Rectangle<int> badge { 150, 4, 18, 18 };

        card.instanceCount = 0;
        const auto none = orvane::test::renderComponent (card);
        card.instanceCount = 12;
        const auto twelve = orvane::test::renderComponent (card);
        card.instanceCount = 1;
        const auto one = orvane::test::renderComponent (card);

        // Nothing of a badge at 0: the card's stripe colour fills the circle only with a count.
        EXPECT_LT (orvane::test::colourDistance (none.getPixelAt (152, 13), none.getPixelAt (120, 13)), 24);
        // (159, 6) lies on the badge's vertical centre line, 7 px above its middle: inside the 9
        // px radius but clear of the digits, so it must show the bare accent.
        EXPECT_EQ (twelve.getPixelAt (159, 6), card.accent);
        // "12" is wider than "1": its text reaches pixels the single digit leaves alone.
        EXPECT_GT (orvane::test::countDifferentPixels (twelve, badge, card.accent, 60),
                   orvane::test::countDifferentPixels (one, badge, card.accent, 60));

        // Outside the badge the three look the same.
        for (int x = 0; x < 140; x += 3)
            for (int y = 0; y < 64; y += 3)
                ASSERT_EQ (none.getPixelAt (x, y), twelve.getPixelAt (x, y));
    }
}

TEST_F (BayCardFixture, TheFiveStatesPaintDifferentlyInLightAndDarkSkins)
{
    card.instanceCount = 2;
    card.rackColours = resolveSkinColourScheme (orvane::test::findLightSkin()).fxRack;
    const auto centre = orvane::test::centreOf (card);

    for (const bool light : { false, true })
    {
        SCOPED_TRACE (light ? "light" : "dark");
        card.lightSkin = light;
        std::vector<std::pair<const char*, juce::Image>> states;

        states.emplace_back ("normal", orvane::test::renderComponent (card));
        card.mouseEnter (orvane::test::mouseEvent (card, centre, {}, centre));
        states.emplace_back ("hovered", orvane::test::renderComponent (card));
        card.mouseDown (orvane::test::mouseEvent (card, centre, orvane::test::leftButton, centre));
        states.emplace_back ("pressed", orvane::test::renderComponent (card));
        // A release on the press point counts as a click, so this also runs that path with no
        // callback set.
        card.onClick = nullptr;
        card.mouseUp (orvane::test::mouseEvent (card, centre, {}, centre));
        // Hover has to end before the next picture, or selected would be compared with the hover
        // look mixed in.
        card.mouseExit (orvane::test::mouseEvent (card, centre, {}, centre));
        card.focusMode = card.isFocusedType = true;
        states.emplace_back ("selected", orvane::test::renderComponent (card));
        card.isFocusedType = false;
        states.emplace_back ("dimmed", orvane::test::renderComponent (card));
        // Back to the normal state, so the light pass starts where the dark one did; isFocusedType
        // is already false.
        card.focusMode = false;

        for (size_t a = 0; a < states.size(); ++a)
            for (size_t b = a + 1; b < states.size(); ++b)
                EXPECT_GT (orvane::test::peakDifferenceNear (states[a].second, states[b].second, { 86.0f, 32.0f }, 30), 4)
                    << states[a].first << " vs " << states[b].first;
    }
}

TEST_F (BayCardFixture, ThePictureIsKeptUntilSomethingItShowsChanges)
{
    juce::LookAndFeel_V4 lookAndFeel;
    // The look-and-feel is a local that dies before the fixture's card, so it has to be taken off
    // again at the end of the test.
    card.setLookAndFeel (&lookAndFeel);
    card.rackColours = resolveSkinColourScheme (orvane::test::findLightSkin()).fxRack;
    const auto centre = orvane::test::centreOf (card);
    card.onClick = nullptr;

    const auto first = orvane::test::renderComponent (card);
    EXPECT_TRUE (orvane::test::sameImage (first, orvane::test::renderComponent (card)));
    EXPECT_EQ (card.getNumPictureRenders(), 1);

    // Each step starts from the state the previous one left; "released", for example, is still
    // hovered. The two dark colours are changed while lightSkin is still false and the rack colour
    // once it is true, so each changes under the skin it belongs to.
    orvane::test::expectEachChangeRepaintsThePictureOnce (
        card, [this] { return card.getNumPictureRenders(); },
        {
            { "hovered", [&] { card.mouseEnter (orvane::test::mouseEvent (card, centre, {}, centre)); } },
            { "pressed", [&] { card.mouseDown (orvane::test::mouseEvent (card, centre, orvane::test::leftButton, centre)); } },
            { "released", [&] { card.mouseUp (orvane::test::mouseEvent (card, centre, {}, centre)); } },
            { "selected", [&] { card.focusMode = card.isFocusedType = true; } },
            { "dimmed", [&] { card.isFocusedType = false; } },
            { "the count", [&] { card.instanceCount = 5; } },
            { "the dark base colour", [&] { lookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff302040)); } },
            { "the dark text colour", [&] { lookAndFeel.setColour (juce::Label::textColourId, juce::Colour (0xff80f080)); } },
            { "the skin", [&] { card.lightSkin = true; } },
            { "a rack colour", [&] { card.rackColours.surface = juce::Colour (0xffe0f0ff); } },
            { "the size", [&] { card.setSize (140, 64); } },
        });

    card.setLookAndFeel (nullptr);
}
