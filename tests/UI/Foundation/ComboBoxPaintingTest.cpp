/*
 * Checks the combo box from its geometry up to its finished pixels. ComboBoxLayout turns a width
 * and height into the bezel, well, screen and arrow zone, and the painting tests take their probe
 * points from that same layout, so they follow it when its proportions change. drawComboBox paints
 * the body and arrows, while the text is a child label that positionComboBoxText places and
 * colours. The text tests therefore work on a label or on a fully rendered component, and the
 * others call the drawing methods directly.
 */
#include "UI/Foundation/CustomLookAndFeel.h"

#include "UI/Foundation/OrvaneDropdown.h"
#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;

TEST (ComboBoxLayout, BezelCornerAndArrowZoneFollowTheHeight)
{
    // At height 20 the corner is 0.22 and the bezel 0.09 of the height, both between their limits.
    // At 60 the same shares would give 13.2 and 5.4, so the maxima 10 and 3.5 apply; at 10 they
    // would give 2.2 and 0.9, so the minima 3 and 1 apply.
    struct Case
    {
        float width, height, corner, bezel, arrowWidth;
    };

    const Case cases[] = {
        { 200.0f, 20.0f, 4.4f, 1.8f, 18.0f },  // round (16) is below the 18 minimum
        { 200.0f, 60.0f, 10.0f, 3.5f, 28.0f }, // corner and bezel at their maxima
        { 200.0f, 10.0f, 3.0f, 1.0f, 18.0f },  // and at their minima
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        const auto l = ComboBoxLayout::forSize (c.width, c.height);
        EXPECT_NEAR (l.corner, c.corner, 1.0e-5f);
        EXPECT_NEAR (l.bezel, c.bezel, 1.0e-5f);
        EXPECT_NEAR (l.arrowWidth, c.arrowWidth, 1.0e-5f);
        // The arrows end where the right bezel begins: 200 - 1.8 = 198.2 in the first case.
        EXPECT_NEAR (l.arrowZone.getRight(), c.width - c.bezel, 1.0e-4f);
        EXPECT_NEAR (l.well.getX(), c.bezel, 1.0e-5f);
        EXPECT_NEAR (l.well.getRight(), l.arrowZone.getX() - 0.9f, 1.0e-4f) << "the well stops 0.9 short of the arrows";
    }

    // So narrow that the arrows take everything: the well has no width, nothing is negative.
    const auto narrow = ComboBoxLayout::forSize (20.0f, 20.0f);
    // The arrow width, otherwise at least 18, is cut to what lies between the bezels: 20 - 2 x 1.8
    // = 16.4.
    EXPECT_NEAR (narrow.arrowWidth, 16.4f, 1.0e-4f);
    EXPECT_EQ (narrow.well.getWidth(), 0.0f);
}

// The text of a low box was as tall as a 28 px box's, so the screen's edges ran through its
// letters: in every skin it stands inside the screen, down to 9 px.
TEST (ComboBoxLayout, TheTextFitsTheScreenInEverySkin)
{
    for (const auto& skin : getThemeMenuSkins())
    {
        SCOPED_TRACE (skin.id);
        CustomLookAndFeel lookAndFeel;
        lookAndFeel.applySkin (skin);
        juce::ComboBox box;
        box.setLookAndFeel (&lookAndFeel);
        box.addItem ("Basic Shapes", 1);
        box.setSelectedId (1, juce::dontSendNotification);

        for (const auto height : { 16, 18, 20, 22, 26, 30, 40 })
        {
            SCOPED_TRACE (height);
            // Resizing makes the box lay out its label through the look-and-feel, so each round
            // measures a fresh font and position.
            box.setSize (120, height);
            const auto screen = ComboBoxLayout::forSize (120.0f, (float) height).screen;
            // The box's text is its first child, a label it creates itself. The cast is asserted
            // because the lines below dereference it.
            const auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
            ASSERT_NE (label, nullptr);
            const auto font = label->getFont().getHeight();
            // The font stays 2.2 px lower than the screen until that would take it under 9 px.
            // Below that point the 9 px minimum wins over the fit.
            EXPECT_LE (font, juce::jmax (9.0f, screen.getHeight() - 2.2f) + 1.0e-4f) << "inside the screen's edge line";
            EXPECT_GE (font, 9.0f);
            // Label bounds are whole pixels while the screen's are fractional, hence the tolerance
            // of one pixel.
            EXPECT_NEAR ((float) label->getBounds().getCentreY(), screen.getCentreY(), 1.0f) << "centred on the screen";
        }

        box.setLookAndFeel (nullptr);
    }
}

/** Paints a combo box of the skin into an image over a transparent background. */
juce::Image paintCombo (CustomLookAndFeel& lookAndFeel, juce::ComboBox& box, bool isButtonDown = false)
{
    auto image = makeCanvas (box.getWidth(), box.getHeight());
    juce::Graphics g (image);
    // Calling the drawing method directly lets a press be passed in without a mouse event. The
    // label is a child component and is not painted here, so no text can fall on a probe point.
    lookAndFeel.drawComboBox (g, box.getWidth(), box.getHeight(), isButtonDown, 0, 0, 0, 0, box);
    return image;
}

// Holds one 200 x 28 box in the default skin together with the layout for exactly that size. The
// two sizes must be kept equal, or the probe points miss the parts they are named after.
struct ComboPaintFixture : ::testing::Test
{
    CustomLookAndFeel lookAndFeel;
    juce::ComboBox box;
    ComboBoxLayout layout;

    ComboPaintFixture()
    {
        box.setBounds (0, 0, 200, 28);
        box.setLookAndFeel (&lookAndFeel);
        layout = ComboBoxLayout::forSize (200.0f, 28.0f);
    }

    // Detaches the box while the look-and-feel still exists. Members go in reverse order, so
    // lookAndFeel has to stay declared before box.
    ~ComboPaintFixture() override { box.setLookAndFeel (nullptr); }

    // The chevron's tip lies 0.2 of the arrow width below the middle of the zone, the same share
    // that drawComboChevron uses.
    juce::Point<float> chevronTip() const { return { layout.arrowZone.getCentreX(), layout.arrowZone.getCentreY() + 0.2f * layout.arrowWidth }; }
    // Sits on the chevron's own axis, 2 px above the bottom of the zone, and serves as the plain
    // background to compare the tip with.
    juce::Point<float> arrowZoneCorner() const { return { layout.arrowZone.getCentreX(), layout.arrowZone.getBottom() - 2.0f }; }
};

TEST_F (ComboPaintFixture, DrawsARaisedBodyADarkScreenAndALitChevron)
{
    const auto image = paintCombo (lookAndFeel, box);

    // The screen inside the well is darker than the body around it.
    const auto body = image.getPixelAt (1, 14);
    // Both samples are on the middle row: x = 1 lies on the bezel left of the well, this one in
    // the centre of the well. The body must also be opaque, or its brightness would say little.
    const auto screen = image.getPixelAt ((int) layout.well.getCentreX(), 14);
    EXPECT_EQ (body.getAlpha(), 255);
    EXPECT_LT (screen.getBrightness(), body.getBrightness());

    // The chevron stands out from the arrow zone it sits in.
    EXPECT_GT (colourDistance (image.getPixelAt ((int) chevronTip().x, (int) chevronTip().y),
                               image.getPixelAt ((int) arrowZoneCorner().x, (int) arrowZoneCorner().y)),
               40);
}

TEST_F (ComboPaintFixture, ADisabledBoxKeepsSixtyPercentOfItsBodyAndLosesItsChevron)
{
    box.setEnabled (false);
    const auto image = paintCombo (lookAndFeel, box);

    // Over a transparent background the pixel's alpha is the body's own opacity: 0.6 x 255 = 153,
    // with a little room for rounding.
    EXPECT_NEAR (image.getPixelAt (1, 14).getAlpha(), 153, 3);

    const auto tip = image.getPixelAt ((int) chevronTip().x, (int) chevronTip().y);
    const auto zone = image.getPixelAt ((int) chevronTip().x, (int) arrowZoneCorner().y);
    EXPECT_LT (colourDistance (tip, zone), 12) << "no chevron on a disabled box";
}

TEST_F (ComboPaintFixture, APressDarkensTheWellAndTheArrowZone)
{
    const auto up = paintCombo (lookAndFeel, box, false);
    const auto down = paintCombo (lookAndFeel, box, true);
    // A point 3 px inside the well's left edge and near its top, where the pressed state has to
    // show.
    const juce::Point<int> wellEdge ((int) layout.well.getX() + 3, 4);

    EXPECT_LT (down.getPixelAt (wellEdge.x, wellEdge.y).getBrightness(), up.getPixelAt (wellEdge.x, wellEdge.y).getBrightness());
    EXPECT_LT (down.getPixelAt ((int) arrowZoneCorner().x, (int) arrowZoneCorner().y).getBrightness(),
               up.getPixelAt ((int) arrowZoneCorner().x, (int) arrowZoneCorner().y).getBrightness());
}

TEST_F (ComboPaintFixture, ADropDownFadesItsAccentWhereAPlainBoxSwitchesIt)
{
    OrvaneDropdown dropdown;
    dropdown.setBounds (box.getBounds());
    dropdown.setLookAndFeel (&lookAndFeel);

    // The accent line left of the arrow zone grows with the eased amounts.
    const juce::Point<float> accentLine (layout.arrowZone.getX() + 2.5f, 14.0f);
    // Starts below any possible chroma, so the first round passes even if the accent is not
    // visible at all at focus 0.
    int previous = -1;

    for (const auto focus : { 0.0f, 0.5f, 1.0f })
    {
        // The eased amount is set by hand, so no animation has to run between the images.
        dropdown.focusAmount = focus;
        const auto image = paintCombo (lookAndFeel, dropdown);
        const auto chromaNow = peakChromaNear (image, accentLine, 0);
        EXPECT_GT (chromaNow, previous) << "focus " << focus;
        previous = chromaNow;
    }

    // A plain box that is not hovered, pressed or focused shows none of it.
    const auto plain = paintCombo (lookAndFeel, box);
    // The loop left the amount at 1, so it goes back to 0 before the drop-down is compared with a
    // plain box at rest.
    dropdown.focusAmount = 0.0f;
    const auto rest = paintCombo (lookAndFeel, dropdown);
    EXPECT_EQ (peakChromaNear (plain, accentLine, 0), peakChromaNear (rest, accentLine, 0));

    dropdown.setLookAndFeel (nullptr);
}

TEST_F (ComboPaintFixture, TheGlossNeedsStrengthAndTheChevronPointsDown)
{
    auto image = makeCanvas (40, 40);
    {
        juce::Graphics g (image);
        CustomLookAndFeel::drawComboGloss (g, { 0.0f, 0.0f, 40.0f, 40.0f }, 4.0f, 0.001f, 0.0f, juce::Colours::white);
    }
    // A strength of 0.001 must leave every pixel untouched, which also leaves the canvas clean for
    // the chevron below.
    EXPECT_EQ (countDifferentPixels (image, { 0, 0, 40, 40 }, juce::Colours::transparentBlack, 0), 0);

    {
        juce::Graphics g (image);
        // On a square of 40 the arms reach 0.34 x 40 = 13.6 to each side of the centre, and the
        // chevron spans 0.2 x 40 = 8 above and below it.
        CustomLookAndFeel::drawComboChevron (g, { 0.0f, 0.0f, 40.0f, 40.0f }, juce::Colours::red, 1.0f, false);
    }

    // m = 40: the arms run from (6.4, 12) down to the tip at (20, 28) and up to (33.6, 12).
    EXPECT_GT (image.getPixelAt (20, 27).getRed(), 150);
    EXPECT_GT (image.getPixelAt (7, 12).getRed(), 100);
    EXPECT_EQ (image.getPixelAt (20, 12).getAlpha(), 0) << "open at the top";
}

TEST (ComboBoxText, TheLabelSitsLeftOfTheArrowsInRajdhaniAndHidesATransparentText)
{
    CustomLookAndFeel lookAndFeel;
    juce::ComboBox box;
    juce::Label label;
    box.setBounds (0, 0, 200, 40);

    // Called on a free-standing label, so what is read back below was set by this call and not by
    // a combo box.
    lookAndFeel.positionComboBoxText (box, label);
    // left = max (6, round (8.8)) = 9, right = max (18, round (22)) = 22.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (9, 0, 200 - 22 - 9, 40));
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_EQ (label.getFont().getTypefaceName(), "Rajdhani");
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (label.getFont().getExtraKerningFactor(), 0.06f);
    // Both flags start as true, so the checks can only pass if the label really reports false.
    // Clicks then go through the text to the box, which opens its menu.
    bool clicksOnLabel = true, clicksOnChildren = true;
    label.getInterceptsMouseClicks (clicksOnLabel, clicksOnChildren);
    EXPECT_FALSE (clicksOnLabel);
    EXPECT_FALSE (clicksOnChildren);

    // A dark skin leaves the label's colours alone...
    label.setColour (juce::Label::textColourId, juce::Colours::orange);
    lookAndFeel.positionComboBoxText (box, label);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::orange);

    // ...the light skin writes in its control accent...
    lookAndFeel.applySkin (*findSkin ("orvane.albino"));
    // The same label still carries the orange from above, so the light skin has to overwrite it.
    lookAndFeel.positionComboBoxText (box, label);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xFFC8102E));
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);

    // ...and a box whose own text colour is transparent shows no text on any skin.
    box.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);

    for (const auto* skinId : { "orvane.albino", "orvane.black" })
    {
        lookAndFeel.applySkin (*findSkin (skinId));
        lookAndFeel.positionComboBoxText (box, label);
        EXPECT_EQ (label.findColour (juce::Label::textColourId).getAlpha(), 0) << skinId;
        EXPECT_EQ (label.findColour (juce::Label::outlineColourId).getAlpha(), 0) << skinId;
    }
}
TEST (ComboBoxText, ATransparentTextColourLeavesTheSelectionUndrawn)
{
    CustomLookAndFeel lookAndFeel;
    juce::ComboBox shown, hidden, empty;

    for (auto* box : { &shown, &hidden, &empty })
    {
        box->setLookAndFeel (&lookAndFeel);
        box->setBounds (0, 0, 200, 28);
        box->addItemList ({ "Glass Harmonics", "Vocal Formants" }, 1);
    }

    shown.setSelectedId (1, juce::dontSendNotification);
    hidden.setSelectedId (1, juce::dontSendNotification);
    hidden.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
    // The label gets its colours when the box sets it up, so the box does that again after its
    // text colour has changed.
    hidden.lookAndFeelChanged();

    // Covers the left part of the text and stays clear of the arrows on the right.
    const auto textArea = juce::Rectangle<int> (8, 6, 120, 16);
    // The box without a selection is the reference: it looks like the other two except for the
    // text, so any difference in the area is text.
    const auto emptyImage = renderComponent (empty);
    const auto hiddenImage = renderComponent (hidden);
    const auto shownImage = renderComponent (shown);
    int differences = 0, shownDifferences = 0;

    for (int y = textArea.getY(); y < textArea.getBottom(); ++y)
        for (int x = textArea.getX(); x < textArea.getRight(); ++x)
        {
            differences += colourDistance (hiddenImage.getPixelAt (x, y), emptyImage.getPixelAt (x, y)) > 8 ? 1 : 0;
            shownDifferences += colourDistance (shownImage.getPixelAt (x, y), emptyImage.getPixelAt (x, y)) > 8 ? 1 : 0;
        }

    // Proves that the area does hold text when it is shown. Without this, the zero for the hidden
    // text could come from looking in the wrong place.
    EXPECT_GT (shownDifferences, 50);
    EXPECT_EQ (differences, 0);

    for (auto* box : { &shown, &hidden, &empty })
        box->setLookAndFeel (nullptr);
}
} // namespace
