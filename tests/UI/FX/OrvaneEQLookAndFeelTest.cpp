/*
 * Checks how a look-and-feel paints buttons, combo boxes and rotary sliders according to
 * properties set on the component. The fixture's tag() attaches the look and stores a role and a
 * compact flag, and the look reads these when it paints. Results are judged by comparing pictures
 * of two states, by sampling single pixels, or by recording which text was drawn in which font.
 * Controls without a role must still come out in the inherited style. Knobs have a cache of
 * painted faces as well, whose render counter shows when a face is reused.
 */
#include "UI/FX/OrvaneEQLookAndFeel.h"

#include "UI/FX/OrvaneEqTestSupport.h"
#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

using namespace Rorizoroz;
using namespace Rorizoroz::OrvaneEQVisuals;
using orvane::test::GlyphRecorder;
using orvane::test::sameImage;

namespace
{
// gui comes first because the look needs JUCE running, and lookAndFeel comes before palette
// because the palette is read from it. Controls are locals of the test bodies, so they are gone
// before the look they point to is destroyed.
struct OrvaneEqLookFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    LookAndFeel lookAndFeel;
    const OrvaneEQPalette palette = lookAndFeel.getPalette();

    template <typename ComponentType>
    void tag (ComponentType& component, const char* role, bool compact = false)
    {
        component.setLookAndFeel (&lookAndFeel);
        // Role and compact flag are plain component properties, so an ordinary JUCE control can
        // take on any role. Calling tag() again replaces the earlier values.
        component.getProperties().set ("oeqRole", role);
        component.getProperties().set ("oeqCompact", compact);
    }

    static juce::Image paintButton (juce::TextButton& button, juce::Button::ButtonState state)
    {
        // No real mouse is involved, so the hovered or pressed state has to be forced before the
        // paint.
        button.setState (state);
        return orvane::test::renderComponent (button);
    }

    static std::unique_ptr<GlyphRecorder> record (juce::Component& component, juce::Image& image)
    {
        image = juce::Image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
        auto recorder = std::make_unique<GlyphRecorder> (image);
        juce::Graphics g (*recorder);
        // The children are painted too, which matters for a combo box: its text can come from a
        // label inside it, and a recorder on the box alone would miss that.
        component.paintEntireComponent (g, false);
        return recorder;
    }
};
} // namespace

TEST_F (OrvaneEqLookFixture, EveryButtonRoleShowsItsStates)
{
    // Which states each role shows, as its look gives them.
    struct Case { const char* role; const char* text; bool onShows, hoverShows, pressShows, disabledShows; };
    // Hover is compared with the normal state, but press is compared with hover. A false
    // pressShows therefore means that pressing adds nothing to the hover picture, not that a
    // pressed button looks idle.
    const Case cases[] = {
        { "rail", "B1", true, true, false, false },     { "shell", "RESET", true, true, true, false },
        { "segment", "MID", true, true, false, true },  { "switch", "", true, false, false, true },
        { "status", "", true, false, false, false },    { "arrow", "<", false, true, false, true },
    };

    for (const auto& c : cases)
        for (const bool compact : { false, true })
        {
            SCOPED_TRACE (juce::String (c.role) + (compact ? " compact" : " full"));
            juce::TextButton button (c.text);
            tag (button, c.role, compact);
            button.setSize (compact ? 40 : 96, compact ? 14 : 26);

            const auto off = paintButton (button, juce::Button::buttonNormal);
            const auto hovered = paintButton (button, juce::Button::buttonOver);
            const auto pressed = paintButton (button, juce::Button::buttonDown);
            button.setToggleState (true, juce::dontSendNotification);
            const auto on = paintButton (button, juce::Button::buttonNormal);
            // The toggle goes back to off before the button is disabled. The disabled picture then
            // differs from the off picture in one respect only, and a difference between them can
            // be put down to that.
            button.setToggleState (false, juce::dontSendNotification);
            button.setEnabled (false);
            const auto disabled = paintButton (button, juce::Button::buttonNormal);

            // Each line compares two booleans, so a state that shows although the table says it
            // should not fails just like one that is missing.
            EXPECT_EQ (! sameImage (off, on), c.onShows);
            EXPECT_EQ (! sameImage (off, hovered), c.hoverShows);
            EXPECT_EQ (! sameImage (hovered, pressed), c.pressShows);
            EXPECT_EQ (! sameImage (off, disabled), c.disabledShows);
        }
}

TEST_F (OrvaneEqLookFixture, UntaggedControlsKeepTheBaseLook)
{
    juce::TextButton button ("PLAIN");
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (80, 24);

    auto ours = orvane::test::makeCanvas (80, 24), base = orvane::test::makeCanvas (80, 24);
    const auto colour = button.findColour (juce::TextButton::buttonColourId);
    {
        juce::Graphics g (ours);
        lookAndFeel.drawButtonBackground (g, button, colour, true, false);
        lookAndFeel.drawButtonText (g, button, true, false);
    }
    {
        juce::Graphics g (base);
        // The qualified names bypass virtual dispatch and run JUCE's own drawing code on the same
        // object, with the same colours. Both sides are drawn as highlighted and not pressed, so
        // the images must match pixel for pixel.
        lookAndFeel.juce::LookAndFeel_V4::drawButtonBackground (g, button, colour, true, false);
        lookAndFeel.juce::LookAndFeel_V2::drawButtonText (g, button, true, false);
    }
    EXPECT_TRUE (sameImage (ours, base));

    // An untagged box keeps the house combo box and font.
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    EXPECT_FLOAT_EQ (lookAndFeel.getComboBoxFont (box).getHeight(), 14.0f);
    // Only the role changes between the two font checks, as the look was already attached. The
    // height going from 14 to 12.4 shows that the role alone selects the style.
    tag (box, "type");
    EXPECT_FLOAT_EQ (lookAndFeel.getComboBoxFont (box).getHeight(), 12.4f);
    box.setLookAndFeel (nullptr);
    button.setLookAndFeel (nullptr);
}

TEST_F (OrvaneEqLookFixture, BandTabsSwitchesAndTypeBoxes)
{
    // The tab's dot takes the band's colour, its index clamped to the six bands.
    juce::TextButton tab ("B1");
    tag (tab, "rail");
    tab.setSize (60, 26);
    tab.getProperties().set ("oeqBandOn", true);
    // A row of 17 + 4 + 6.4 = 27.4 px is centred in the 60 px tab and so starts at 16.3. The dot's
    // centre is 17 + 4 + 3.2 further on, at 40.5, and halfway down the 26 px height.
    const auto dotX = 30.0f - (17.0f + 4.0f + 6.4f) / 2.0f + 17.0f + 4.0f + 3.2f;
    // Band colours start at palette entry 59. Band 9 is clamped to 5 and gives 64, band -1 is
    // clamped to 0 and gives 59, and band 2 is used as it is and gives 61.
    for (const auto& [band, entry] : { std::pair { 9, 64 }, std::pair { -1, 59 }, std::pair { 2, 61 } })
    {
        tab.getProperties().set ("oeqBand", band);
        const auto image = orvane::test::renderComponent (tab);
        EXPECT_LT (orvane::test::colourDistance (image.getPixelAt (juce::roundToInt (dotX), 13), palette[entry]), 40) << band;
    }

    juce::TextButton toggle;
    tag (toggle, "switch");
    toggle.setSize (60, 18);
    const auto switchFont = makeFont (11.4f, medium, 0.0f);
    juce::Image image;
    EXPECT_TRUE (record (toggle, image)->drew ("OFF", switchFont));
    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (record (toggle, image)->drew ("ON", switchFont));
    toggle.setEnabled (false);
    EXPECT_TRUE (record (toggle, image)->drew ("ON", switchFont)) << "disabled without N/A";
    // Being disabled is not enough to replace the text; this property is what asks for it. N/A
    // then takes the place of ON and is not drawn beside it.
    toggle.getProperties().set ("oeqNA", true);
    auto na = record (toggle, image);
    EXPECT_TRUE (na->drew ("N/A", switchFont));
    EXPECT_FALSE (na->drew ("ON", switchFont));

    // A disabled type box with N/A: the text "N/A", no chevron, its label silent.
    juce::ComboBox box;
    tag (box, "type");
    box.addItemList ({ "LowPass", "HighPass", "LowShelf", "HighShelf", "Peak", "Notch", "BandPass" }, 1);
    // Item ids start at 1 but this index starts at 0, so 4 selects "Peak", whose id is 5.
    box.setSelectedItemIndex (4, juce::dontSendNotification);
    box.setSize (120, 26);
    const auto chevron = juce::Point<float> (120.0f - 13.0f, 13.0f);
    const auto enabled = orvane::test::renderComponent (box);
    const auto itemFont = makeFont (12.4f, medium, 0.0f);
    EXPECT_TRUE (record (box, image)->drew ("Peak", itemFont));
    box.setEnabled (false);
    box.getProperties().set ("oeqNA", true);
    auto disabled = record (box, image);
    EXPECT_TRUE (disabled->drew ("N/A", makeFont (13.5f, medium, 0.0f)));
    EXPECT_FALSE (disabled->drew ("Peak", itemFont));
    // The peak difference from a black canvas serves as a measure of how bright the spot around
    // the chevron is. image still holds the disabled painting recorded just above, and it has to
    // be darker there than the enabled one.
    EXPECT_LT (orvane::test::peakDifferenceNear (image, orvane::test::makeCanvas (120, 26, juce::Colours::black), chevron, 1),
               orvane::test::peakDifferenceNear (enabled, orvane::test::makeCanvas (120, 26, juce::Colours::black), chevron, 1));
    box.setLookAndFeel (nullptr);
}

TEST_F (OrvaneEqLookFixture, SizesFollowEachControlAndTheKnobCentresOnTheSlider)
{
    // Both buttons have the same text and size, so only the compact flag can cause the two font
    // heights.
    juce::TextButton full ("MID"), compact ("MID");
    tag (full, "segment", false);
    tag (compact, "segment", true);
    full.setSize (60, 20);
    compact.setSize (60, 20);
    juce::Image image;
    EXPECT_TRUE (record (full, image)->drew ("MID", makeFont (12.0f, medium, 0.0f)));
    EXPECT_TRUE (record (compact, image)->drew ("MID", makeFont (7.4f, medium, 0.0f)));

    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lookAndFeel);
    // A slider that is not square shows both rules at once: the knob is centred at (20, 30), and
    // its scale comes from the shorter side, 40 / 76.
    slider.setSize (40, 60);
    slider.setValue (0.3 * (slider.getMaximum() - slider.getMinimum()) + slider.getMinimum(), juce::dontSendNotification);
    const auto drawn = orvane::test::renderComponent (slider);

    auto expected = orvane::test::makeCanvas (40, 60, juce::Colours::black);
    {
        juce::Graphics g (expected);
        const auto params = slider.getRotaryParameters();
        // The reference is drawn directly by the knob routine for the proportion 0.3. Going
        // through the slider may differ by 2 levels per channel at most, which leaves room for
        // rounding when a kept face is composited.
        drawKnob (g, { 20.0f, 30.0f }, 40.0f / 76.0f, 0.3f, params.startAngleRadians, params.endAngleRadians, false, false, palette);
    }
    EXPECT_LE (orvane::test::largestDifference (drawn, expected), 2);
    slider.setLookAndFeel (nullptr);
}

TEST_F (OrvaneEqLookFixture, KnobsShareAKeptFaceAndPaintTheirValueAndStateOverIt)
{
    juce::Slider first (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox), second (first.getSliderStyle(), first.getTextBoxPosition());
    for (auto* slider : { &first, &second })
    {
        slider->setLookAndFeel (&lookAndFeel);
        slider->setSize (64, 64);
    }

    const auto params = first.getRotaryParameters();
    const auto expected = [&] (float value, bool disabled)
    {
        auto image = orvane::test::makeCanvas (64, 64, juce::Colours::black);
        juce::Graphics g (image);
        drawKnob (g, { 32.0f, 32.0f }, 64.0f / 76.0f, value, params.startAngleRadians, params.endAngleRadians, disabled, false, palette);
        return image;
    };
    // The proportion is turned into a slider value first, because drawKnob takes the position
    // along the arc while the slider stores a value in its own range.
    const auto setProportion = [] (juce::Slider& slider, double proportion)
    { slider.setValue (slider.proportionOfLengthToValue (proportion), juce::dontSendNotification); };

    // Each step: which knob, its value and whether it is enabled, and how many faces were painted by then.
    struct Step
    {
        juce::Slider* slider;
        double value;
        bool enabled;
        int faces;
    };
    // Value changes and the second knob add no face, so the count stays at 1 for three steps.
    // Disabling adds the second face. The last two steps are enabled again and still count 2,
    // which shows that the enabled face was kept while the disabled one was painted.
    const Step steps[] { { &first, 0.3, true, 1 }, { &second, 0.8, true, 1 }, { &first, 0.0, true, 1 },
                         { &second, 0.5, false, 2 }, { &first, 0.6, true, 2 }, { &second, 0.5, true, 2 } };

    for (const auto& step : steps)
    {
        setProportion (*step.slider, step.value);
        step.slider->setEnabled (step.enabled);
        const auto drawn = orvane::test::renderComponent (*step.slider);
        EXPECT_LE (orvane::test::largestDifference (drawn, expected ((float) step.value, ! step.enabled)), 2) << step.value;
        EXPECT_EQ (lookAndFeel.getNumKnobFaceRenders(), step.faces) << step.value;
    }

    // Another scale is another face.
    first.createComponentSnapshot (first.getLocalBounds(), true, 2.0f);
    EXPECT_EQ (lookAndFeel.getNumKnobFaceRenders(), 3);

    for (auto* slider : { &first, &second })
        slider->setLookAndFeel (nullptr);
}
