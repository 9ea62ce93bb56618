/*
 * Checks the dock of modulation sources: the layout of its orbs and route button, the button's
 * click and fill colours, and the drag that a source chip starts. The dock tests share a fixture
 * with a real processor and resize the bar to trigger its layout. The chip test needs no
 * processor; it renders a chip and then presses it outside and inside a drag container, with the
 * mouse source held down so that JUCE accepts the drag.
 */
#include "UI/Modulation/SourceDock.h"

#include "PressedMouseButton.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Modulation/ModulationTestSupport.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
// The bar comes last because its callback uses the click counter and it refers to the processor;
// members are destroyed in reverse, so the bar goes first. A request for source details fails the
// test.
struct Dock : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    int addRouteClicks = 0;
    SourceBar bar { &processor, processor.getValueTreeState(), [] (const SourceDetailRequest&) { FAIL() << "never called"; },
                    [this] { ++addRouteClicks; }, 1 };
};
} // namespace

TEST_F (Dock, LayoutFollowsTheIntegerMaths)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> button;
        int smallestOrb, largestOrb;
    };

    // Button height is the bar's height less 8, at most 40: a bar of 40 gives 32 and one of 12
    // gives 4. Orbs differ by a pixel where the slot width is fractional: 472 / 16 is 29.5, so
    // slots alternate between 29 and 30 px. They stop growing at 44 and vanish to 0 in the 12 px
    // bar.
    const Case cases[] = {
        { 700, 60, { 596, 10, 92, 40 }, 25, 26 },
        { 700, 40, { 596, 4, 92, 32 }, 25, 26 },
        { 1400, 80, { 1296, 20, 92, 40 }, 44, 44 },
        { 700, 12, { 596, 4, 92, 4 }, 0, 0 },
        { 300, 60, { 240, 10, 50, 40 }, 6, 7 },
    };

    ASSERT_EQ (bar.getOrbs().size(), 16);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        bar.setSize (c.width, c.height);
        EXPECT_EQ (bar.getAddRouteButton().getBounds(), c.button);

        // Start values lie outside the sizes tested, so the first orb replaces both.
        int smallest = 1000, largest = -1;
        for (auto* orb : bar.getOrbs())
        {
            EXPECT_EQ (orb->getWidth(), orb->getHeight());
            EXPECT_GE (orb->getX(), SourceBar::titleWidthFor (c.width));
            smallest = std::min (smallest, orb->getWidth());
            largest = std::max (largest, orb->getWidth());
        }

        EXPECT_EQ (smallest, c.smallestOrb);
        EXPECT_EQ (largest, c.largestOrb);
    }

    // 700 x 60: slot i spans i * 472 / 16 from x = 116; orb 0 is 25 px centred in 0..29.
    bar.setSize (700, 60);
    EXPECT_EQ (bar.getOrbs()[0]->getBounds(), juce::Rectangle<int> (116 + 14 - 12, 30 - 12, 25, 25));
    EXPECT_EQ (bar.getOrbs()[0]->getSourceId(), 1);
    // The sixteenth orb carries id 25, so a source id cannot be derived from an orb's position.
    EXPECT_EQ (bar.getOrbs()[15]->getSourceId(), 25);
}

TEST_F (Dock, TheRouteButtonClicksForTheOwnerAndFillsWhenHeld)
{
    auto& button = bar.getAddRouteButton();
    EXPECT_EQ (button.getButtonText(), "+ ROUTE");
    EXPECT_EQ (button.getTooltip(), "Add a new modulation route");
    button.triggerClick();
    // triggerClick posts a message instead of calling the handler directly, so the count changes
    // only once the message loop runs.
    EXPECT_TRUE (pumpMessagesUntil ([this] { return addRouteClicks == 1; }));

    // The button needs its size before the fill is drawn, because the canvas and the sampled pixel
    // are derived from it.
    bar.setSize (700, 60);
    const auto& console = findSkinColourScheme (bar).console;
    const auto accent = console[SourceBar::accentEntry];
    auto& lookAndFeel = button.getLookAndFeel();
    ASSERT_NE (dynamic_cast<FilterDockButtonLookAndFeel*> (&lookAndFeel), nullptr);

    // Draws the background alone, without the label, onto black and samples the middle, so neither
    // text nor border affects the colour.
    const auto fillOf = [&] (bool highlighted, bool down) {
        auto image = makeCanvas (button.getWidth(), button.getHeight(), juce::Colours::black);
        juce::Graphics g (image);
        lookAndFeel.drawButtonBackground (g, button, {}, highlighted, down);
        return image.getPixelAt (button.getWidth() / 2, button.getHeight() / 2);
    };

    // The held fill is stronger than the hovered one: alpha 0x3d is about 24% of the accent, 0x29
    // about 16%. The distance of 3 allows for rounding in the blend.
    EXPECT_LE (colourDistance (fillOf (false, true), juce::Colours::black.overlaidWith (accent.withAlpha ((juce::uint8) 0x3d))), 3);
    EXPECT_LE (colourDistance (fillOf (true, false), juce::Colours::black.overlaidWith (accent.withAlpha ((juce::uint8) 0x29))), 3);
    EXPECT_LE (colourDistance (fillOf (false, false), juce::Colours::black.overlaidWith (console[SourceBar::buttonFillEntry])), 3);
}

TEST (SourceChip, GeometryNameAndDrag)
{
    // Declared before the chip, so it outlives the chip that later becomes its child.
    DragHost host;
    host.setSize (100, 100);
    ModSourceComponent chip;
    chip.setSourceId (7);
    EXPECT_EQ (chip.getName(), "ModSourceComponent id=7");
    EXPECT_EQ (chip.getSourceId(), 7);

    // A 20 x 20 chip: its ring on (2, 2, 16, 16) and its dot on (6, 6, 8, 8).
    chip.setSize (20, 20);
    chip.setColour (juce::Slider::thumbColourId, juce::Colours::white);
    juce::LookAndFeel_V4 lookAndFeel;
    lookAndFeel.setColour (juce::Slider::thumbColourId, juce::Colours::white);
    chip.setLookAndFeel (&lookAndFeel);
    const auto image = renderComponent (chip, juce::Colours::black);
    // The look and feel is declared after the chip and is destroyed before it, so the chip has to
    // let go of it here.
    chip.setLookAndFeel (nullptr);
    EXPECT_GT (image.getPixelAt (10, 10).getBrightness(), 0.6f) << "the dot";
    EXPECT_GT (image.getPixelAt (10, 2).getBrightness(), 0.3f) << "the ring's top";
    // Row 5 lies just above the dot, which starts at 6, and inside the ring, whose top edge is at
    // 2.
    EXPECT_LT (image.getPixelAt (10, 5).getBrightness(), 0.2f) << "between ring and dot";
    EXPECT_LT (image.getPixelAt (0, 0).getBrightness(), 0.1f);

    // Without a drag container a press does nothing; inside one it drags at once.
    const auto centre = centreOf (chip);
    // JUCE refuses to start a drag unless a mouse source is down. Holding it before both presses
    // means the missing container alone explains why the first one starts nothing.
    PressedMouseButton pressed;
    chip.mouseDown (mouseEvent (chip, centre, leftButton, centre));
    EXPECT_FALSE (host.isDragAndDropActive());

    host.addAndMakeVisible (chip);
    chip.mouseDown (mouseEvent (chip, centre, leftButton, centre));
    ASSERT_TRUE (host.isDragAndDropActive());
    // The drag carries the bare source id as its description, which is what a drop target gets to
    // identify the source.
    EXPECT_EQ (host.getCurrentDragDescription(), juce::var (7));
}
