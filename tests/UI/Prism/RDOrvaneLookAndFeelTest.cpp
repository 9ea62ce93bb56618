/*
 * Checks the look-and-feel by its pixels: the tests call a drawing method on a blank image, or
 * render a styled component, and compare chosen pixels with entries of the palette that the
 * look-and-feel itself reports. Most of this runs on two instances, one left at its default dark
 * scheme and one given the light scheme. A scheme takes effect in two steps, setting the field and
 * then calling applySchemeColours, and the tests keep to that order. Further tests count how often
 * knob bodies are painted and read back what the style functions set on plain components.
 */
#include "UI/Foundation/RenderProbe.h"
#include "UI/Prism/RDOrvaneLookAndFeel.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** Paints into a transparent image of the size with the look-and-feel's drawing call. */
template <typename Draw>
juce::Image paintWith (int w, int h, Draw&& draw)
{
    auto image = orvane::test::makeCanvas (w, h);
    juce::Graphics g (image);
    draw (g);
    return image;
}

void expectNear (juce::Colour actual, juce::Colour expected, int tolerance, const char* what)
{
    EXPECT_LE (orvane::test::colourDistance (actual, expected), tolerance)
        << what << ": " << actual.toDisplayString (true) << " instead of " << expected.toDisplayString (true);
}

struct LookAndFeelFixture : ::testing::Test
{
    RDOrvaneLookAndFeel dark;
    RDOrvaneLookAndFeel light;

    LookAndFeelFixture()
    {
        // Setting the scheme alone is not enough: applySchemeColours brings the component colours
        // and the kept palette in line with it. The dark instance stays as it was constructed.
        light.scheme = orvane::test::lightSkinScheme();
        light.applySchemeColours();
    }

    /** A 60 x 60 lane knob at a position 0..1. */
    static juce::Image knobAt (RDOrvaneLookAndFeel& lookAndFeel, double position)
    {
        juce::Slider knob;
        styleLaneKnob (knob, lookAndFeel);
        // The range comes before the value because a slider limits its value to the range it has;
        // with 0 to 1 the position is also the fraction of the knob's turn.
        knob.setRange (0.0, 1.0);
        knob.setValue (position, juce::dontSendNotification);
        knob.setSize (60, 60);
        auto image = orvane::test::renderComponent (knob, juce::Colours::transparentBlack);
        // The knob does not own the look-and-feel, so it lets go of it before it is destroyed. The
        // other tests detach their components in the same way.
        knob.setLookAndFeel (nullptr);
        return image;
    }
};
} // namespace

TEST_F (LookAndFeelFixture, DefaultColoursAndFontsComeFromThePaletteAndTheLabelNames)
{
    const auto p = dark.palette();
    EXPECT_EQ (dark.findColour (juce::Label::textColourId), p[15]);
    EXPECT_EQ (dark.findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xff090c11));
    EXPECT_EQ (dark.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0x33ff8c00));
    EXPECT_EQ (dark.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff8c96a0));
    EXPECT_EQ (dark.findColour (juce::Slider::thumbColourId), juce::Colour (0xffde7a00));
    EXPECT_EQ (light.findColour (juce::Label::textColourId), light.palette()[15]);
    // Without a difference between the two skins here, the check above would also pass if the
    // light instance had kept the dark colours.
    EXPECT_NE (light.findColour (juce::Label::textColourId), p[15]);

    // The label's name picks the font. The second entry holds both words and still gets 15 bold,
    // so LaneTitle goes before SecondaryTitle; a name with neither gets 10.5 plain.
    const std::tuple<const char*, float, bool> labels[] {
        { "OSC1 LaneTitle", 15.0f, true }, { "SecondaryTitle LaneTitle", 15.0f, true }, { "SecondaryTitle", 9.5f, true }, { "AMOUNT", 10.5f, false }
    };

    for (const auto& [name, height, bold] : labels)
    {
        juce::Label label (name);
        const auto font = dark.getLabelFont (label);
        EXPECT_FLOAT_EQ (font.getHeight(), height) << name;
        EXPECT_EQ (font.isBold(), bold) << name;
    }

    EXPECT_EQ (dark.getPopupMenuFont().getTypefaceName(), "Rajdhani");
    EXPECT_FLOAT_EQ (dark.getPopupMenuFont().getHeight(), 16.0f);
}

// The palette is kept between paints and filled again whenever another skin is applied.
TEST_F (LookAndFeelFixture, ThePaletteFollowsEveryAppliedSkin)
{
    auto blue = SkinColourScheme {};
    blue.forge.glowAccent = juce::Colour (0xff3080ff);
    // Makes sure that the changed accent really alters the palette; otherwise the loop below could
    // pass on entries left from another skin.
    ASSERT_NE (makeRdPagePalette (blue).entries, dark.palette().entries);

    RDOrvaneLookAndFeel lf;

    // Neighbouring skins in this list differ, so each step needs a refill, and blue comes back at
    // the end to show that returning to an earlier skin refills as well.
    for (const auto& scheme : { blue, orvane::test::lightSkinScheme(), SkinColourScheme {}, blue })
    {
        lf.scheme = scheme;
        lf.applySchemeColours();
        EXPECT_EQ (lf.palette().entries, makeRdPagePalette (scheme).entries);
        EXPECT_EQ (lf.findColour (juce::Label::textColourId), lf.palette()[15]);
    }
}

TEST_F (LookAndFeelFixture, LaneButtonsIdleHoveredPressedAndLitInDarkAndLightSkins)
{
    for (auto* lf : { &dark, &light })
    {
        SCOPED_TRACE (lf == &dark ? "dark" : "light");
        const auto p = lf->palette();
        const auto isLight = lf == &light;
        juce::TextButton button ("DNA");
        styleLaneButton (button, false, *lf);
        button.setSize (60, 24);
        const auto fill = p[18];

        // The flags are hovered, then down. The pressed case sets both, as a mouse press does, and
        // expects the pressed brightness, so down takes precedence over hover.
        const std::tuple<const char*, bool, bool, juce::Colour> states[] {
            { "idle", false, false, fill },
            { "hovered", true, false, fill.brighter (isLight ? 0.025f : 0.04f) },
            { "pressed", true, true, fill.brighter (isLight ? 0.035f : 0.1f) },
        };

        for (const auto& [name, hovered, down, expected] : states)
        {
            // Calling the drawing method directly lets the test choose the hover and press flags
            // without a mouse, and leaves the text out of the picture.
            const auto image = paintWith (60, 24, [&] (juce::Graphics& g) { lf->drawButtonBackground (g, button, fill, hovered, down); });
            expectNear (image.getPixelAt (4, 12), expected, 1, name);
        }

        // Lit: the page gives the button the on colours; a toggled button's text still follows
        // textColourOffId, never textColourOnId.
        button.setColour (juce::TextButton::buttonOnColourId, p[19]);
        button.setColour (juce::TextButton::textColourOffId, p[23]);
        // Pure green serves as a marker: it is set only so that text drawn from this colour id
        // would miss the expected colour.
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff00ff00));
        button.setToggleState (true, juce::dontSendNotification);
        const auto lit = orvane::test::renderComponent (button, juce::Colours::transparentBlack);
        expectNear (lit.getPixelAt (4, 12), p[19], 4, "lit fill"); // translucent on the light skin: premultiplied rounding
        int textInk = 0;

        // Glyph edges are blended, so the pixel closest to the text colour decides. A distance of
        // 40 gives 215 and passes; the limit of 200 needs at least one pixel nearer than 55.
        for (int x = 10; x < 50; ++x)
            for (int y = 6; y < 18; ++y)
                textInk = std::max (textInk, 255 - orvane::test::colourDistance (lit.getPixelAt (x, y), p[23]));

        EXPECT_GT (textInk, 200) << "the lit text in the on colour";
        button.setLookAndFeel (nullptr);
    }
}

TEST_F (LookAndFeelFixture, TheAlgorithmBoxWithItsArrowZoneAndTheNarrowBoxes)
{
    juce::ComboBox box;
    box.setSize (140, 24);
    // The four zeros are the arrow button's rectangle. The arrow zone still appears at the right,
    // so its place comes from the width and height passed in.
    const auto image = paintWith (140, 24, [&] (juce::Graphics& g) { dark.drawComboBox (g, 140, 24, false, 0, 0, 0, 0, box); });
    expectNear (image.getPixelAt (5, 12), juce::Colour (0xff090c11), 1, "body");
    // Black at alpha 56 of 255 takes the body from (9, 12, 17) to about (7, 9, 13). The step is
    // small, so the tolerance has to stay at 1 to tell the zone from the body.
    expectNear (image.getPixelAt (132, 6), juce::Colour (0xff090c11).overlaidWith (juce::Colour (0x38000000)), 1, "arrow zone");

    // Left edge of the 22 pixel arrow zone: 139.5 - 22 = 117.5. The chevron is then sampled at
    // (128, 14), where only its hue is tested because its edges are blended.
    const auto zx = 139.0f + 0.5f - 22.0f;
    const auto chevron = image.getPixelAt ((int) (zx + 11.0f), (int) (11.5f + 1.0f + 2.0f));
    EXPECT_GT (chevron.getRed(), chevron.getBlue() + 80) << "the orange chevron";

    juce::Label label;
    box.setSize (40, 24);
    dark.positionComboBoxText (box, label);
    // Both widths fit a text area 40 pixels narrower than the box: 140 leaves 100, and 40 leaves
    // nothing.
    EXPECT_EQ (label.getWidth(), 0);
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centredLeft);
    box.setSize (140, 24);
    dark.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (9, 1, 100, 22));

    // Narrower than 23 pixels: the arrow zone covers the whole box.
    const auto narrow = paintWith (20, 24, [&] (juce::Graphics& g) { dark.drawComboBox (g, 20, 24, false, 0, 0, 0, 0, box); });
    // By the sum above, the zone of a 20 pixel box starts at 19.5 - 22 = -2.5, so even pixel 4 is
    // darkened. The box component is still 140 wide here: the width passed in counts.
    expectNear (narrow.getPixelAt (4, 6), juce::Colour (0xff090c11).overlaidWith (juce::Colour (0x38000000)), 1, "narrow box");
}

TEST_F (LookAndFeelFixture, PopupItemsHighlightedTickedAndTheMenuBackgroundInDarkAndLightSkins)
{
    for (auto* lf : { &dark, &light })
    {
        SCOPED_TRACE (lf == &dark ? "dark" : "light");
        const auto p = lf->palette();
        const juce::Rectangle<int> area (0, 0, 200, 28);
        const auto item = paintWith (200, 28, [&] (juce::Graphics& g) {
            // The item is drawn over the menu's own fill, as its highlight is blended with what
            // lies below. The flags in the next call are separator, active, highlighted, ticked
            // and submenu.
            g.fillAll (p[34]);
            lf->drawPopupMenuItem (g, area, false, true, true, true, false, "Wavefold", {}, nullptr, nullptr);
        });
        // Pixel 190 lies far to the right of the short text, so it shows the highlight alone;
        // pixel 3 lies in the tick bar at the left edge.
        expectNear (item.getPixelAt (190, 6), p[34].overlaidWith (p[37]), 1, "highlight");
        expectNear (item.getPixelAt (3, 14), p[40], 1, "tick bar");

        const auto plain = paintWith (200, 28, [&] (juce::Graphics& g) {
            g.fillAll (p[34]);
            lf->drawPopupMenuItem (g, area, false, true, false, false, false, "Wavefold", {}, nullptr, nullptr);
        });
        expectNear (plain.getPixelAt (190, 6), p[34], 1, "not highlighted");
        expectNear (plain.getPixelAt (3, 14), p[34], 1, "not ticked");

        const auto background = paintWith (120, 80, [&] (juce::Graphics& g) { lf->drawPopupMenuBackground (g, 120, 80); });
        expectNear (background.getPixelAt (60, 40), p[34], 0, "menu fill");
        expectNear (background.getPixelAt (1, 40), p[40], 0, "accent strip");
        // The outline is blended over the fill and depends on the skin: a palette entry on the
        // light one, white at alpha 31 on the dark one.
        expectNear (background.getPixelAt (60, 0), p[34].overlaidWith (lf == &light ? p[39] : juce::Colour (0x1fffffff)), 1, "outline");
    }
}

TEST_F (LookAndFeelFixture, KnobsShowTheirValueArcAndPointerAtZeroHalfAndFull)
{
    for (auto* lf : { &dark, &light })
    {
        SCOPED_TRACE (lf == &dark ? "dark" : "light");
        const auto p = lf->palette();
        const auto value = p[43], track = p[42];
        // With equal colours both distances in the test below would be the same, and no pixel
        // could ever count as lit.
        ASSERT_NE (value, track);

        // Centre (30, 30), radius 24: the arcs run at 25.4 (pixels centred on them at 12 and 9
        // o'clock), the pointer from 19.8 to 8.8 above the centre when it points up.
        const juce::Point<int> twelve (30, 4), nine (4, 30), pointer (30, 16);
        // A pixel counts as lit when it is nearer to the value colour than to the track colour, so
        // blended arc edges need no exact match.
        const auto lit = [&] (const juce::Image& image, juce::Point<int> at) {
            const auto c = image.getPixelAt (at.x, at.y);
            return orvane::test::colourDistance (c, value) < orvane::test::colourDistance (c, track);
        };

        const auto zero = knobAt (*lf, 0.0);
        EXPECT_FALSE (lit (zero, nine));
        EXPECT_FALSE (lit (zero, twelve));
        expectNear (zero.getPixelAt (twelve.x, twelve.y), track, 2, "the track");
        // At zero the pointer stands at the start angle, about 212 degrees clockwise from the top,
        // so it points down to the left and leaves this pixel free.
        EXPECT_GT (orvane::test::colourDistance (zero.getPixelAt (pointer.x, pointer.y), p[49]), 60) << "pointer away from the top";

        // Halfway between the start and end angles is a full turn, 12 o'clock. The arc passes 9
        // o'clock at about 0.2 of its range, so that pixel is lit; the one at 12 is not tested
        // because the arc ends right there.
        const auto half = knobAt (*lf, 0.5);
        EXPECT_TRUE (lit (half, nine));
        expectNear (half.getPixelAt (pointer.x, pointer.y), p[49], 10, "pointer at 12 o'clock");

        const auto full = knobAt (*lf, 1.0);
        EXPECT_TRUE (lit (full, nine));
        EXPECT_TRUE (lit (full, twelve));
    }
}

// The body is painted once per size and scheme; the value parts stay live over it.
TEST_F (LookAndFeelFixture, KnobBodiesArePaintedOncePerSizeAndSchemeAndTheValueStaysLive)
{
    // A new instance, so that its count of body renders starts without those of other knobs.
    RDOrvaneLookAndFeel lf;
    const auto first = knobAt (lf, 0.5);
    knobAt (lf, 0.0);
    knobAt (lf, 1.0);
    EXPECT_EQ (lf.getNumKnobBodyRenders(), 1);

    // A fresh look-and-feel paints the same knob: nothing of the other values stays behind.
    RDOrvaneLookAndFeel fresh;
    EXPECT_TRUE (orvane::test::sameImage (knobAt (lf, 0.5), knobAt (fresh, 0.5)));
    // The same value painted again after others must match the first picture, which shows that
    // value arcs and pointers are not drawn into the kept body.
    EXPECT_TRUE (orvane::test::sameImage (knobAt (lf, 0.5), first));

    // Another size is a body of its own; a new scheme paints the bodies afresh.
    juce::Slider small;
    styleLaneKnob (small, lf);
    small.setSize (36, 40);
    orvane::test::renderComponent (small, juce::Colours::transparentBlack);
    EXPECT_EQ (lf.getNumKnobBodyRenders(), 2);
    knobAt (lf, 0.5);
    // Going back to 60 x 60 adds no render: the bodies of both sizes are kept side by side.
    EXPECT_EQ (lf.getNumKnobBodyRenders(), 2);

    lf.scheme = orvane::test::lightSkinScheme();
    lf.applySchemeColours();
    EXPECT_TRUE (orvane::test::sameImage (knobAt (lf, 0.5), knobAt (light, 0.5)));
    // One render for each of the two dark sizes and one for 60 x 60 in the light scheme. The 36 x
    // 40 body is not painted again, since no knob of that size has been drawn since the change.
    EXPECT_EQ (lf.getNumKnobBodyRenders(), 3);
    small.setLookAndFeel (nullptr);
}

// Each page owns its look-and-feel: two at once, with different skins, draw in their own colours.
TEST_F (LookAndFeelFixture, TwoInstancesWithDifferentSchemesPaintTheirOwnColoursAtTheSameTime)
{
    juce::Slider a, b;
    styleLaneKnob (a, dark);
    styleLaneKnob (b, light);

    for (auto* knob : { &a, &b })
    {
        knob->setRange (0.0, 1.0);
        knob->setValue (0.5, juce::dontSendNotification);
        knob->setSize (60, 60);
    }

    // The pointer colours have to differ, or the two checks below could not tell one instance's
    // drawing from the other's.
    ASSERT_NE (dark.palette()[49], light.palette()[49]);
    // Both knobs are styled before either is painted, so colours shared between the instances
    // would show up as a wrong pointer here.
    const auto imageA = orvane::test::renderComponent (a, juce::Colours::transparentBlack);
    const auto imageB = orvane::test::renderComponent (b, juce::Colours::transparentBlack);
    expectNear (imageA.getPixelAt (30, 16), dark.palette()[49], 10, "first page's pointer");
    expectNear (imageB.getPixelAt (30, 16), light.palette()[49], 10, "second page's pointer");

    a.setLookAndFeel (nullptr);
    b.setLookAndFeel (nullptr);
}

TEST (MutatePageStyles, LabelsKnobsAndButtonsTakeTheLaneStyle)
{
    RDOrvaneLookAndFeel lookAndFeel;
    juce::Label label, secondary;
    styleLaneLabel (label, "AMOUNT");
    styleSecondaryLabel (secondary, "DENSITY");
    EXPECT_EQ (label.getText(), "AMOUNT");
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff919ba6));
    // This is the font stored in the label itself. It is separate from the look-and-feel's
    // getLabelFont, which answers 10.5 for a label named AMOUNT.
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 10.0f);
    EXPECT_FLOAT_EQ (secondary.getFont().getHeight(), 9.5f);
    EXPECT_EQ (secondary.findColour (juce::Label::textColourId), juce::Colour (0xff8a949f));
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
    bool self = true, children = true;
    // The call overwrites both flags. They start as true, so finding them false proves that the
    // style lets clicks pass through the label.
    label.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    juce::Slider knob;
    styleLaneKnob (knob, lookAndFeel);
    EXPECT_EQ (&knob.getLookAndFeel(), &lookAndFeel);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    // About 212.4 degrees here and 507.6 below, measured clockwise from the top. The end angle
    // goes beyond a full turn so that the 295.2 degree sweep runs clockwise over 12 o'clock.
    EXPECT_NEAR (knob.getRotaryParameters().startAngleRadians, 3.7070792f, 1e-6f);
    EXPECT_NEAR (knob.getRotaryParameters().endAngleRadians, 8.8592911f, 1e-6f);
    EXPECT_TRUE (knob.getRotaryParameters().stopAtEnd);

    juce::TextButton mutate, dna;
    styleLaneButton (mutate, true, lookAndFeel);
    styleLaneButton (dna, false, lookAndFeel);
    // A click does not change the lit state by itself; it has to be set from outside, as the lit
    // button test does with setToggleState.
    EXPECT_FALSE (mutate.getClickingTogglesState());
    EXPECT_EQ (mutate.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff161009));
    // The flag passed to styleLaneButton picks the text colour: orange for true, grey for false.
    EXPECT_EQ (mutate.findColour (juce::TextButton::textColourOffId), juce::Colour (0xffde7a00));
    EXPECT_EQ (dna.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff96a0ab));

    knob.setLookAndFeel (nullptr);
    mutate.setLookAndFeel (nullptr);
    dna.setLookAndFeel (nullptr);
}
