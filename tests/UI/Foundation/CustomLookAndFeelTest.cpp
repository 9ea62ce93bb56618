/*
 * Checks the product's look-and-feel from skin selection to finished pixels. Choosing a theme or
 * applying a skin fills a colour scheme, from which the standard JUCE widget colours are set, and
 * components reach that scheme through their parents. The drawing tests render real widgets and
 * probe points whose positions repeat the proportions used by the painting code, so a change to
 * those proportions has to be made here too. Colour strength is mostly judged by chroma or colour
 * distance, since antialiasing makes exact matches unreliable outside flat fills.
 */
#include "UI/Foundation/CustomLookAndFeel.h"

#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;
using C = juce::Colour;

TEST (CustomLookAndFeel, ThemeTwoAndUnknownThemesFallBackToTheFirstSkin)
{
    // The casts make theme values that have no skin of their own, one inside the range of known
    // themes' numbers and one far beyond it.
    CustomLookAndFeel zero (ThemeID::OrvaneBlack), two (static_cast<ThemeID> (2)), unknown (static_cast<ThemeID> (42));
    const auto black = resolveSkinColourScheme (getDefaultSkin());

    for (auto* lookAndFeel : { &zero, &two, &unknown })
    {
        EXPECT_EQ (lookAndFeel->getColourScheme(), black);
        EXPECT_EQ (lookAndFeel->getSkinPalette(), getDefaultSkin().palette);
        EXPECT_EQ (lookAndFeel->findColour (juce::Slider::thumbColourId), C (0xFFD86A00));
    }

    // The counter-check: a theme that does have a skin must not end up with the fallback.
    CustomLookAndFeel gold (ThemeID::BlackGold);
    EXPECT_EQ (gold.getSkinPalette().accent, C (0xFFE0B853));
}

TEST (CustomLookAndFeel, LightSkinTakesStandardWidgetColoursFromTheScheme)
{
    CustomLookAndFeel lookAndFeel;
    const auto& black = getDefaultSkin().palette;

    EXPECT_EQ (lookAndFeel.findColour (juce::Label::textColourId), black.text);
    EXPECT_EQ (lookAndFeel.findColour (juce::ComboBox::textColourId), black.text);
    // The first byte of a juce::Colour value is its alpha. 0x99 is 153 of 255, so this is the
    // orange accent at 60 percent; 0x73 below is 45 percent and 0xB8 is 72 percent.
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::textBoxOutlineColourId), C (0x99D86A00));
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::highlightColourId), C (0x73D86A00));
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::highlightedTextColourId), juce::Colours::white);
    EXPECT_EQ (lookAndFeel.findColour (juce::BubbleComponent::backgroundColourId), C (0xFF111317));
    EXPECT_EQ (lookAndFeel.findColour (juce::BubbleComponent::outlineColourId), C (0xB8D86A00));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId), C (0xFF145077));
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::rotarySliderOutlineColourId), black.background.brighter (0.2f));

    // The same object changes its skin, so every colour checked below must replace the dark value
    // checked above.
    lookAndFeel.applySkin (*findSkin ("orvane.albino"));
    const auto& scheme = lookAndFeel.getColourScheme();

    EXPECT_EQ (lookAndFeel.findColour (juce::Label::textColourId), C (0xFF2A1A1A));
    // In the light skin a combo box is written in the crimson accent, while a plain label keeps
    // the dark text colour.
    EXPECT_EQ (lookAndFeel.findColour (juce::ComboBox::textColourId), C (0xFFC8102E));
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::textBoxOutlineColourId), scheme.controls.fieldOutline);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::highlightColourId), C (0x24C8102E));
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::backgroundColourId), C (0xFFFCF8F4));
    EXPECT_EQ (lookAndFeel.findColour (juce::BubbleComponent::backgroundColourId), C (0xFFC8102E).darker (0.12f));
    EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), C (0xFFF5F2EE));
}

TEST (CustomLookAndFeel, ComponentsFindTheNearestSkinThroughTheirParents)
{
    CustomLookAndFeel cobalt (ThemeID::Cobalt);
    juce::Component parent, child, orphan;
    parent.addChildComponent (child);
    parent.setLookAndFeel (&cobalt);

    // Compares addresses: the child must get the very scheme held by its parent's look-and-feel,
    // not an equal copy. The orphan has no such owner, so only the values are compared.
    EXPECT_EQ (&findSkinColourScheme (child), &cobalt.getColourScheme());
    EXPECT_EQ (findSkinColourScheme (orphan), resolveSkinColourScheme (getDefaultSkin()));

    parent.setLookAndFeel (nullptr);
}

// A void padProperty means that the label does not carry the property at all, which is not the
// same as carrying 0.
struct BorderCase
{
    int ownBorder;
    juce::var padProperty;
    int expectedSide;
};

TEST (CustomLookAndFeel, LabelPaddingAddsThePropertyAndOnePixelForBorderlessLabels)
{
    CustomLookAndFeel lookAndFeel;
    // A property that is set takes the place of the default pixel, even when it is limited: -5 on
    // a borderless label gives 0, not 1. Otherwise it adds to the label's own border, as in 2 + 3
    // = 5.
    const BorderCase cases[] = {
        { 0, juce::var(), 1 },  // borderless: the default pixel
        { 2, juce::var(), 2 },  // a border of its own: nothing added
        { 0, 20, 8 },           // clamped to 8
        { 0, -5, 0 },           // never negative
        { 2, 3, 5 },
    };

    for (const auto& c : cases)
    {
        juce::Label label;
        label.setBorderSize (juce::BorderSize<int> (c.ownBorder));

        if (! c.padProperty.isVoid())
            label.getProperties().set ("orvaneLabelPadPx", c.padProperty);

        const auto border = lookAndFeel.getLabelBorderSize (label);
        EXPECT_EQ (border.getTop(), c.expectedSide) << c.ownBorder << " " << c.padProperty.toString();
        EXPECT_EQ (border.getRight(), c.expectedSide);
    }
}

TEST (CustomLookAndFeel, DialBoundsLeaveAMarginAndRoomForATextBoxBelow)
{
    juce::Slider small (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    small.setSize (10, 10);
    // The margin is 2 px on each side here and 6 px for the larger dial below, so 10 - 4 = 6 and
    // 100 - 12 = 88.
    EXPECT_EQ (getModKnobDialBounds (small), juce::Rectangle<float> (2.0f, 2.0f, 6.0f, 6.0f));

    juce::Slider large (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    large.setSize (100, 100);
    EXPECT_EQ (getModKnobDialBounds (large), juce::Rectangle<float> (6.0f, 6.0f, 88.0f, 88.0f));

    juce::Slider withBox (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    withBox.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
    // The height left over decides the size here: 99.5 - 12 = 87.5 is less than 100 - 12 = 88. The
    // dial is square, so it starts at (100 - 87.5) / 2 = 6.25 across.
    withBox.setSize (100, 120);
    // 120 - (20 + 0.5) leaves 99.5 high; the 87.5 dial is centred in that.
    EXPECT_EQ (getModKnobDialBounds (withBox), juce::Rectangle<float> (6.25f, 6.0f, 87.5f, 87.5f));
}

//==============================================================================
struct KnobFixture
{
    // Ties a rotary slider to the look-and-feel of one theme. The range of 0 to 1 matters, because
    // angleOf takes the value directly as the share of the turn.
    explicit KnobFixture (ThemeID theme) : lookAndFeel (theme)
    {
        slider.setLookAndFeel (&lookAndFeel);
        slider.setRange (0.0, 1.0);
        slider.setSize (80, 80);
    }

    // Detaches the slider first. lookAndFeel must also stay declared before slider, so that it is
    // destroyed after it.
    ~KnobFixture() { slider.setLookAndFeel (nullptr); }

    juce::Image render (double value)
    {
        slider.setValue (value, juce::dontSendNotification);
        // Painted over the skin's own background, so the knob's translucent edges blend as they
        // would in the interface.
        return renderComponent (slider, lookAndFeel.getSkinPalette().background);
    }

    float angleOf (double value) const
    {
        const auto rotary = slider.getRotaryParameters();
        // Runs linearly from the start angle to the end angle. With JUCE's default angles of 1.2
        // pi and 2.8 pi, a value of 0.5 gives 2 pi, which points straight up.
        return rotary.startAngleRadians + (float) value * (rotary.endAngleRadians - rotary.startAngleRadians);
    }

    CustomLookAndFeel lookAndFeel;
    juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
};

// The pointer's thumb-coloured core sits about two thirds of the face radius out; the face
// itself is grey. So the saturated pixels near that radius show where the pointer points.
TEST (CustomLookAndFeel, KnobPointerFollowsTheValueInDarkAndLightSkins)
{
    for (auto theme : { ThemeID::OrvaneBlack, ThemeID::Albino })
    {
        KnobFixture knob (theme);
        const auto dial = getModKnobDialBounds (knob.slider);
        // The face is the dial without a rim of 0.16 of its radius, held between 2 and 7 px. For a
        // radius of 35 the rim is 5.6, the face 29.4 and the probe radius about 19.7.
        const auto faceRadius = dial.getWidth() / 2.0f - juce::jlimit (2.0f, 7.0f, 0.16f * dial.getWidth() / 2.0f);
        const auto probeRadius = 0.67f * faceRadius;

        for (double value : { 0.0, 0.5, 1.0 })
        {
            SCOPED_TRACE (juce::String ((int) theme) + " at " + juce::String (value));
            const auto image = knob.render (value);
            const auto angle = knob.angleOf (value);

            EXPECT_GT (peakChromaNear (image, pointAtAngle (dial.getCentre(), probeRadius, angle)), 60);

            // Looks a little under a quarter turn to either side and at the opposite point. Low
            // chroma there shows that the colour belongs to the pointer and not to the whole face.
            for (float away : { 1.5f, -1.5f, 3.14159f })
                EXPECT_LT (peakChromaNear (image, pointAtAngle (dial.getCentre(), probeRadius, angle + away)), 40);
        }
    }
}

TEST (CustomLookAndFeel, DetentCrownDrawsOneTickPerStepAndHighlightsTheNearest)
{
    KnobFixture knob (ThemeID::OrvaneBlack);
    knob.slider.getProperties().set ("orvaneDiscreteSteps", 8);
    const auto dial = getModKnobDialBounds (knob.slider);
    const auto r = dial.getWidth() / 2.0f;
    // Repeats the crown's proportions to find the ticks. For r = 35 this is 32.2 + 3.5 - 0.5 x
    // 2.625, about 34.4, so the probe lies close to the edge of the dial.
    const auto tickRadius = 0.92f * r + juce::jlimit (3.0f, 8.0f, 0.1f * r) - 0.5f * juce::jlimit (2.0f, 5.0f, 0.075f * r);
    const auto rotary = knob.slider.getRotaryParameters();
    // Eight steps have seven gaps between them, so tick 0 stands at the start angle and tick 7 at
    // the end angle.
    auto tickAt = [&] (int i) {
        return pointAtAngle (dial.getCentre(), tickRadius,
                             rotary.startAngleRadians + (float) i / 7.0f * (rotary.endAngleRadians - rotary.startAngleRadians));
    };

    // Taken before the crown property is set, with the steps already in place. The two images then
    // differ by the crown alone, which reveals even dark ticks that chroma would miss.
    const auto quiet = knob.render (0.5);
    knob.slider.getProperties().set ("orvaneQuietDetentCrown", true);
    const auto crowned = knob.render (0.5);

    // lroundf (7 * 0.5) = 4: the fifth tick is the thumb-coloured one, the others are dark.
    EXPECT_GT (peakChromaNear (crowned, tickAt (4)), 40);

    // Ticks 3 and 5 are the neighbours of the highlighted one, so they show that just the nearest
    // tick is coloured. At 0.5 the exact position is 3.5, midway between ticks 3 and 4, and
    // lroundf rounds away from zero.
    for (int i : { 0, 3, 5, 7 })
        EXPECT_LT (peakChromaNear (crowned, tickAt (i)), 20) << i;

    // Ticks beyond the value are drawn only with the crown.
    for (int i : { 5, 6, 7 })
        EXPECT_GT (peakDifferenceNear (crowned, quiet, tickAt (i)), 6) << i;
}

TEST (CustomLookAndFeel, ToggleUsesTheTickColourOrTheAccentAndIgnoresHover)
{
    CustomLookAndFeel lookAndFeel;
    // Without a caption the centre pixel shows the plain fill, so it can be compared exactly.
    juce::ToggleButton toggle ("");
    toggle.setLookAndFeel (&lookAndFeel);
    toggle.setSize (60, 24);

    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (renderComponent (toggle).getPixelAt (30, 12), C (0xFFD86A00).darker (0.3f));

    toggle.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (renderComponent (toggle).getPixelAt (30, 12), lookAndFeel.findColour (juce::TextButton::buttonColourId));

    // A tick colour set on the button itself takes precedence over the skin's accent.
    toggle.setColour (juce::ToggleButton::tickColourId, C (0xFF20A0E0));
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto plain = renderComponent (toggle);
    EXPECT_EQ (plain.getPixelAt (30, 12), C (0xFF20A0E0).darker (0.3f));

    juce::Image hovered = makeCanvas (60, 24, juce::Colours::black);
    {
        juce::Graphics g (hovered);
        // The two true arguments tell the method that the button is hovered and pressed, with no
        // mouse involved. The centre must still match the image painted without them.
        lookAndFeel.drawToggleButton (g, toggle, true, true);
    }
    EXPECT_EQ (hovered.getPixelAt (30, 12), plain.getPixelAt (30, 12));

    toggle.setLookAndFeel (nullptr);
}

// An "on" toggle's text drawn in the accent over the darkened accent could not be read (crimson
// on dark crimson in the light skin): it takes the fill's contrasting ink instead.
TEST (CustomLookAndFeel, OnToggleTextStaysReadableInEverySkin)
{
    for (const auto& skin : getThemeMenuSkins())
    {
        SCOPED_TRACE (skin.id);
        CustomLookAndFeel lookAndFeel;
        lookAndFeel.applySkin (skin);
        juce::ToggleButton toggle ("SYNC");
        toggle.setLookAndFeel (&lookAndFeel);
        toggle.setSize (80, 26);

        for (bool on : { true, false })
        {
            toggle.setToggleState (on, juce::dontSendNotification);
            const auto image = renderComponent (toggle);
            // Taken near the left edge, outside the region searched for the caption, so it shows
            // the fill alone.
            const auto fill = image.getPixelAt (6, 13);
            // Antialiasing mixes ink and fill at the edges of the letters, so the pixel furthest
            // from the fill is the best measure of the true ink colour.
            const auto ink = mostDifferentPixel (image, { 20, 6, 40, 14 }, fill);
            // Compares perceived brightness and not hue, because two shades can differ clearly in
            // colour and still be hard to read on each other.
            const auto contrast = std::abs (ink.getPerceivedBrightness() - fill.getPerceivedBrightness());
            EXPECT_GT (contrast, on ? 0.35f : 0.2f) << (on ? "on" : "off");
        }

        toggle.setLookAndFeel (nullptr);
    }
}

TEST (CustomLookAndFeel, BubbleArrowPointsAtTheTipUnlessTheTipIsInside)
{
    CustomLookAndFeel lookAndFeel;
    // BubbleComponent is abstract, so this gives it the least it needs to exist. Its empty content
    // does not matter, since drawBubble is handed the body rectangle directly.
    struct Bubble final : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 0; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    const auto outline = lookAndFeel.findColour (juce::BubbleComponent::outlineColourId);
    const juce::Rectangle<float> body (10.0f, 20.0f, 60.0f, 30.0f);

    auto drawWithTip = [&] (juce::Point<float> tip) {
        auto image = makeCanvas (80, 80, juce::Colours::black);
        juce::Graphics g (image);
        lookAndFeel.drawBubble (g, bubble, tip, body);
        return image;
    };

    // Covers rows 0 to 18 over the body's full width. The body starts at row 20, and the row
    // between is left out so that its outline cannot be taken for an arrow.
    const juce::Rectangle<int> aboveBody (10, 0, 60, 19);
    EXPECT_GT (countDifferentPixels (drawWithTip ({ 40.0f, 8.0f }), aboveBody, juce::Colours::black), 10);
    EXPECT_EQ (countDifferentPixels (drawWithTip ({ 40.0f, 35.0f }), aboveBody, juce::Colours::black), 0);
    // A tip beyond the corner is neither above the body nor inside it, and no arrow may appear in
    // the area above.
    EXPECT_EQ (countDifferentPixels (drawWithTip ({ 0.0f, 0.0f }), aboveBody, juce::Colours::black), 0);

    // The base edge stays open onto the body: no outline-coloured line across it.
    const auto below = drawWithTip ({ 40.0f, 70.0f });
    EXPECT_GT (countDifferentPixels (below, { 10, 51, 60, 20 }, juce::Colours::black), 10);
    // Row 49 is the last one of the body, which ends at 50, and x = 40 is the middle of the
    // arrow's base. An outline drawn across the base would show its colour here.
    EXPECT_GT (colourDistance (below.getPixelAt (40, 49), outline), 40);
}

TEST (CustomLookAndFeel, GroupTitleSitsCentredOnTheOutline)
{
    CustomLookAndFeel lookAndFeel;
    juce::GroupComponent group ("g", "FILTER");
    group.setLookAndFeel (&lookAndFeel);
    group.setSize (200, 80);

    // Painted over magenta, so a pixel that the group leaves alone stays exactly that colour.
    const auto image = renderComponent (group, juce::Colours::magenta);
    const auto background = lookAndFeel.getSkinPalette().background;

    // The point lies left of the area searched for the caption below, so it falls on the title's
    // box and not on a letter.
    EXPECT_EQ (image.getPixelAt (76, 1), background) << "title box covers the outline";
    EXPECT_GT (colourDistance (image.getPixelAt (1, 40), juce::Colours::magenta), 3) << "left outline";
    EXPECT_EQ (image.getPixelAt (100, 40), juce::Colours::magenta) << "inside stays clear";
    EXPECT_GT (countDifferentPixels (image, { 80, 2, 40, 14 }, background), 5) << "title text";

    group.setLookAndFeel (nullptr);
}

TEST (CustomLookAndFeel, TextEditorsAndSliderTextBoxesUseTheFieldColours)
{
    CustomLookAndFeel lookAndFeel (ThemeID::Albino);
    juce::TextEditor editor;
    editor.setLookAndFeel (&lookAndFeel);
    editor.setSize (100, 24);
    // The editor is empty, so its centre shows the field's background and no text.
    EXPECT_EQ (renderComponent (editor).getPixelAt (50, 12), C (0xFFFCF8F4));
    editor.setLookAndFeel (nullptr);

    juce::Slider slider;
    // The method hands over a new label, which the caller has to delete.
    std::unique_ptr<juce::Label> box (lookAndFeel.createSliderTextBox (slider));
    EXPECT_TRUE (box->isOpaque());
    EXPECT_EQ (box->getBorderSize(), juce::BorderSize<int> (1));
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), C (0xFFFCF8F4));
    EXPECT_EQ (box->findColour (juce::Label::textColourId), C (0xFF2A1A1A));

    EXPECT_EQ (lookAndFeel.getSliderPopupFont (slider).getTypefaceName(), "Rajdhani");
    EXPECT_TRUE (lookAndFeel.getSliderPopupFont (slider).isBold());
}

TEST (EmbeddedFonts, NamedFamiliesResolveToTheEmbeddedFaces)
{
    CustomLookAndFeel lookAndFeel;

    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font ("Rajdhani", 16.0f, juce::Font::plain))->getName(), "Rajdhani");
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font ("Rajdhani", 16.0f, juce::Font::bold))->getStyle(), "Bold");
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font ("Orbitron", 11.0f, juce::Font::plain))->getName(), "Orbitron");
    // Verdana is served by the embedded DejaVu Sans, so a family name that is asked for need not
    // be the name of the face that comes back.
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font ("Verdana", 12.0f, juce::Font::plain))->getName(), "DejaVu Sans");
    // The look-and-feel must return some typeface for every font, whereas findTypeface answers
    // null for a family it does not hold. That null is how a caller can tell a fallback from an
    // embedded face.
    EXPECT_NE (lookAndFeel.getTypefaceForFont (juce::Font ("No Such Family", 12.0f, juce::Font::plain)), nullptr);
    EXPECT_EQ (EmbeddedFonts::findTypeface (juce::Font ("No Such Family", 12.0f, juce::Font::plain)), nullptr);

    // Rajdhani is a narrow face: a fallback to the wide default would measure like DejaVu Sans.
    const auto rajdhani = EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f);
    const auto sans = EmbeddedFonts::makeFont (EmbeddedFonts::verdana, 16.0f);
    EXPECT_EQ (rajdhani.getTypefaceName(), "Rajdhani");
    // Compares measured widths, because a font can report the name it was asked for while another
    // face does the drawing.
    EXPECT_LT (rajdhani.getStringWidthFloat ("ORVANE WAVETABLE"), 0.85f * sans.getStringWidthFloat ("ORVANE WAVETABLE"));
    EXPECT_FLOAT_EQ (EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, 11.0f, juce::Font::bold).getHeight(), 11.0f);
}
} // namespace
