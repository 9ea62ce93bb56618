/*
 * Checks the hexagon button shape and the two look-and-feels that paint hexagons, from geometry up
 * to rendered pixels. The shape is measured directly; the painting goes off screen onto black,
 * where single pixels or a small box are compared with expected colours. The accent is looked up
 * through the button's parent, so the painting tests put the button in a parent that carries a
 * CustomLookAndFeel, and detach that again before it is destroyed.
 */
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/HexButtonShape.h"
#include "UI/Foundation/HexagonalToggleLookAndFeel.h"
#include "UI/Foundation/IconicHexLookAndFeel.h"

#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;
using C = juce::Colour;

TEST (HexButtonShape, IsCentredWithPointsLeftAndRightAndKeepsItsProportions)
{
    const auto square = HexButtonShape::forSize (24, 24);
    EXPECT_EQ (square.centre, juce::Point<float> (12.0f, 12.0f));
    EXPECT_FLOAT_EQ (square.radius, 10.0f);
    const auto bounds = square.hexagon.getBounds();
    EXPECT_NEAR (bounds.getX(), 2.0f, 1.0e-4f);
    EXPECT_NEAR (bounds.getRight(), 22.0f, 1.0e-4f);
    EXPECT_NEAR (bounds.getHeight(), 10.0f * std::sqrt (3.0f), 1.0e-4f) << "flat top and bottom";

    // The shorter side sets the radius. The sizes tested fit half of it less 2: 24 gives 10, 20
    // gives 8, and 3, which would give -0.5, stops at 0.
    const auto wide = HexButtonShape::forSize (40, 20);
    EXPECT_FLOAT_EQ (wide.radius, 8.0f);
    EXPECT_EQ (wide.hexagon.getBounds().getCentre(), juce::Point<float> (20.0f, 10.0f));

    const auto tiny = HexButtonShape::forSize (3, 3);
    EXPECT_FLOAT_EQ (tiny.radius, 0.0f);
}

TEST (HexButtonShape, AccentComesFromTheParentsLookAndFeel)
{
    juce::TextButton orphan;
    EXPECT_EQ (HexButtonShape::findAccent (orphan), C (0xFFFF8C00));

    CustomLookAndFeel pro (ThemeID::Pro);
    juce::Component parent;
    parent.setLookAndFeel (&pro);
    parent.addChildComponent (orphan);
    EXPECT_EQ (HexButtonShape::findAccent (orphan), C (0xFFB87333));
    parent.removeChildComponent (&orphan);
    parent.setLookAndFeel (nullptr);
}

// The toggle carries the hexagon look-and-feel itself while its parent carries the skin, so the
// skin's colour can reach a render only by way of the parent.
struct ToggleFixture
{
    explicit ToggleFixture (const juce::String& text, int width = 40, int height = 40)
    {
        parent.setLookAndFeel (&skin);
        parent.setSize (width, height);
        toggle.setButtonText (text);
        toggle.setLookAndFeel (&hexagons);
        toggle.setBounds (0, 0, width, height);
        parent.addAndMakeVisible (toggle);
    }

    // Components do not own their look-and-feel, so both are detached while everything still
    // exists. The look-and-feels are also declared first, which destroys them after the
    // components.
    ~ToggleFixture()
    {
        toggle.setLookAndFeel (nullptr);
        parent.setLookAndFeel (nullptr);
    }

    juce::Image render (bool on)
    {
        toggle.setToggleState (on, juce::dontSendNotification);
        return renderComponent (toggle, juce::Colours::black);
    }

    CustomLookAndFeel skin { ThemeID::OrvaneBlack };
    HexagonalToggleLookAndFeel hexagons;
    juce::Component parent;
    juce::ToggleButton toggle;
};

TEST (HexagonalToggleLookAndFeel, OnFillsTheHexagonOffOutlinesIt)
{
    ToggleFixture fixture ("");
    const auto on = fixture.render (true);
    const auto off = fixture.render (false);

    // 0.7 of the black skin's thumb over black.
    const auto filled = on.getPixelAt (10, 20);
    // At 0.7 over black, 0xD86A00 (216, 106, 0) comes to about (151, 74, 0); the small tolerance
    // leaves room for rounding in the blend.
    EXPECT_LT (colourDistance (filled, juce::Colours::black.overlaidWith (C (0xFFD86A00).withAlpha (0.7f))), 3);
    EXPECT_EQ (off.getPixelAt (10, 20), juce::Colours::black);
    EXPECT_GT (colourDistance (off.getPixelAt (2, 20), juce::Colours::black), 40) << "outline at the left point";
    EXPECT_EQ (off.getPixelAt (20, 1), juce::Colours::black) << "outside the flat top";
}

TEST (HexagonalToggleLookAndFeel, IconFollowsTheExactButtonText)
{
    const juce::Rectangle<int> iconBox (12, 12, 16, 16);  // inside the hexagon, across the icon

    // The pixel at (20, 34) lies below the icon box, in plain fill, so whatever differs strongly
    // from it inside the box is icon.
    for (auto* text : { "VA", "WT", "FORGE" })
    {
        ToggleFixture fixture (text);
        const auto on = fixture.render (true);
        EXPECT_GT (countDifferentPixels (on, iconBox, on.getPixelAt (20, 34), 60), 8) << text;
    }

    // Lower case "va" shows that the match is case-sensitive, and "SAMPLE" that an unknown text
    // draws no icon: the box stays plain fill even at a tolerance of 2.
    for (auto* text : { "va", "SAMPLE" })
    {
        ToggleFixture fixture (text);
        const auto on = fixture.render (true);
        EXPECT_EQ (countDifferentPixels (on, iconBox, on.getPixelAt (20, 34), 2), 0) << text;
    }
}

TEST (IconicHexLookAndFeel, PressedIsDarkerAndHoverBrighterThanRest)
{
    CustomLookAndFeel skin;
    IconicHexLookAndFeel hexagon;
    juce::Component parent;
    parent.setLookAndFeel (&skin);
    juce::TextButton button;
    parent.addChildComponent (button);
    button.setSize (40, 40);

    // Passing the hover and pressed flags straight to the paint method needs no mouse events, and
    // a new canvas each time keeps one state's paint out of the next.
    auto draw = [&] (bool highlighted, bool down) {
        auto image = makeCanvas (40, 40, juce::Colours::black);
        juce::Graphics g (image);
        hexagon.drawButtonBackground (g, button, juce::Colours::green, highlighted, down);
        return image.getPixelAt (10, 26);
    };

    const auto rest = draw (false, false);
    const auto hover = draw (true, false);
    const auto down = draw (false, true);
    EXPECT_GT (rest.getPerceivedBrightness(), down.getPerceivedBrightness());
    EXPECT_GT (hover.getPerceivedBrightness(), rest.getPerceivedBrightness());
    // The green passed in has equal red and blue, both 0, so more red than blue can't have come
    // from it.
    EXPECT_GT (rest.getRed(), rest.getBlue()) << "the orange accent, not the button's green";

    parent.removeChildComponent (&button);
    parent.setLookAndFeel (nullptr);
}
} // namespace
