/*
 * Draws buttons, toggles and horizontal sliders in layers: a recessed well first, then tint,
 * outline and focus ring. Insets grow from layer to layer, so the rings nest inside the well. The
 * painters take their colours from the palette member at the moment of painting, so the palette
 * must be current before a control paints. Slider text box colours work differently: they are
 * copied into JUCE colour slots when the constructor or createSliderTextBox runs. Text goes on
 * last, in a colour adjusted for contrast against the well plus the tint drawn on it.
 */
#include "ArpCoreLookAndFeel.h"

namespace OrvaneUI::ArpCore
{
namespace
{
// A property that was never set reads as false, so an unmarked control gets the standard look.
bool flag (const juce::Component& c, const char* key) { return (bool) c.getProperties().getWithDefault (key, false); }

// Clamps the size but not the position, so insets larger than a tiny control give an empty
// rectangle instead of a negative one.
juce::Rectangle<float> box (float x, float y, float w, float h) { return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) }; }

// The cast selects JUCE's 0 to 255 overload of withAlpha; without it the number could be taken as
// a 0 to 1 float. An alpha of 26 is about 10% opacity.
juce::Colour withByte (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }
} // namespace

LookAndFeel::LookAndFeel()
{
    setDefaultSansSerifTypefaceName ("Rajdhani");
    setColour (juce::Slider::textBoxTextColourId, palette.labelBright);
    setColour (juce::Slider::textBoxBackgroundColourId, palette.wellTop);
    setColour (juce::Slider::textBoxOutlineColourId, palette.fineLine);
}

LookAndFeel::~LookAndFeel() = default;

bool LookAndFeel::hasFocusWithin (const juce::Component& c) const
{
    return focusTest ? focusTest (c) : c.hasKeyboardFocus (true);
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    // The 0.75 px margin on each side keeps the well's edge inside the component. Each later layer
    // steps in 1 px more per side by adding 1 to the origin and taking 2 from the size: a 100 px
    // wide button has its well from 0.75 to 99.25 and its outline from 1.75 to 98.25.
    const auto e = juce::jmax ((float) button.getWidth() - 1.5f, 0.0f), f = juce::jmax ((float) button.getHeight() - 1.5f, 0.0f);
    drawArpCoreWell (g, { 0.75f, 0.75f, e, f }, palette, 4.0f);

    const auto quiet = flag (button, "arpCoreQuiet");
    g.setColour (quiet ? palette.mutedLine.withMultipliedAlpha (highlighted ? 1.0f : 0.72f)
                       : palette.warmAccent.withAlpha (highlighted ? 0.9f : 0.64f));
    g.drawRoundedRectangle (box (1.75f, 1.75f, e - 2.0f, f - 2.0f), 3.5f, down ? 1.6f : 1.05f);

    if (down)
    {
        // drawButtonText passes this same colour and alpha as its wash, so change both together or
        // the text contrast is worked out for the wrong background.
        g.setColour (withByte (palette.warmAccent, 26));
        g.fillRoundedRectangle (box (2.75f, 2.75f, e - 4.0f, f - 4.0f), 3.0f);
    }

    if (hasFocusWithin (button))
    {
        g.setColour (withByte (palette.coolAccentBright, 178));
        g.drawRoundedRectangle (box (3.75f, 3.75f, e - 6.0f, f - 6.0f), 3.0f, 1.0f);
    }
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A 29 px button gives about 11 px; the limits take over below roughly 26 px and above roughly
    // 33 px. drawButtonText sets its own 11.5 px font, so this size does not affect the text drawn
    // there.
    return makeArpCoreFont (juce::jlimit (10.0f, 12.5f, 0.38f * (float) buttonHeight), juce::Font::bold, 0.025f);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    // When the button is up the wash has alpha 0, so contrast is measured against the bare well.
    g.setColour (readableOnWell (flag (button, "arpCoreQuiet") ? palette.labelDim : palette.labelBright, palette,
                                 withByte (palette.warmAccent, down ? 26 : 0)));
    g.setFont (makeArpCoreFont (11.5f, juce::Font::bold, 0.035f));
    g.drawFittedText (button.getButtonText(), { 8, 2, juce::jmax (button.getWidth() - 16, 0), juce::jmax (button.getHeight() - 4, 0) },
                      juce::Justification::centred, 1);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& toggle, bool highlighted, bool down)
{
    const auto e = juce::jmax ((float) toggle.getWidth() - 2.0f, 0.0f), d = juce::jmax ((float) toggle.getHeight() - 2.0f, 0.0f);
    const auto on = toggle.getToggleState();
    const auto power = flag (toggle, "arpCorePower");

    drawArpCoreWell (g, { 1.0f, 1.0f, e, d }, palette, power ? 3.0f : 4.0f);

    if (on)
    {
        // These two alphas are repeated in the wash given to readableOnWell below and have to stay
        // equal to it.
        g.setColour (palette.warmAccent.withAlpha (down ? 0.22f : 0.13f));
        g.fillRoundedRectangle (box (3.0f, 3.0f, e - 4.0f, d - 4.0f), 3.0f);
        g.setColour (withByte (palette.warmAccent, 235));
        g.drawRoundedRectangle (box (2.5f, 2.5f, e - 3.0f, d - 3.0f), 3.0f, 1.25f);
    }
    else
    {
        g.setColour (palette.fineLine);
        g.drawRoundedRectangle (box (2.5f, 2.5f, e - 3.0f, d - 3.0f), 3.0f, 1.0f);
    }

    if (highlighted)
    {
        g.setColour (withByte (on ? palette.warmAccent : palette.coolAccent, 46));
        g.drawRoundedRectangle (box (4.0f, 4.0f, e - 6.0f, d - 6.0f), 3.0f, 1.0f);
    }

    if (hasFocusWithin (toggle))
    {
        g.setColour (withByte (palette.coolAccentBright, 184));
        g.drawRoundedRectangle (box (4.5f, 4.5f, e - 7.0f, d - 7.0f), 2.75f, 1.0f);
    }

    const auto textHeight = juce::jmax (d - 4.0f, 0.0f);
    // Leaves 7 px between the text and the well on both sides; the power variant replaces this
    // area.
    auto textArea = box (8.0f, 3.0f, e - 14.0f, textHeight);

    if (power)
    {
        // Reserves up to 25 px for the power symbol and leaves the rest to the text. For a 107 x
        // 55 toggle, e is 105 and d is 53, so slot is 25, the circle's corner is at (14.5, 18.5),
        // and the text starts at x 36 with a width of 60.
        const auto slot = juce::jmin (juce::jmax (e - 20.0f, 0.0f), 25.0f);
        const juce::Rectangle<float> circle { (slot - 18.0f) / 2.0f + 11.0f, (textHeight - 18.0f) / 2.0f + 3.0f, 18.0f, 18.0f };
        g.setColour ((on ? palette.warmAccent : palette.toggleIdle).withAlpha (on ? 0.98f : 0.55f));
        g.drawEllipse (circle, 1.6f);
        // The stem starts 1 px above the circle and ends 1 px below its centre.
        g.drawLine (circle.getCentreX(), circle.getY() - 1.0f, circle.getCentreX(), circle.getY() + 10.0f, 1.6f);
        textArea = box (11.0f + slot, 3.0f, juce::jmax (e - 20.0f, 0.0f) - slot, textHeight);
    }

    g.setColour (readableOnWell (on ? palette.labelBright : palette.labelDim, palette,
                                 on ? palette.warmAccent.withAlpha (down ? 0.22f : 0.13f) : juce::Colour()));
    g.setFont (makeArpCoreFont (power ? 12.0f : 11.0f, juce::Font::bold, 0.035f));
    g.drawFittedText (toggle.getButtonText(), textArea.toNearestInt(), juce::Justification::centred, 1);
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    if (label.getProperties().contains ("arpCoreSmall"))
        return makeArpCoreFont (10.5f, juce::Font::bold, 0.055f);

    return makeArpCoreFont (11.5f, juce::Font::plain, 0.015f);
}

void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                    float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only these two styles get the custom track; the minimum and maximum positions matter just to
    // the styles passed on to the base class.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearBar)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const auto left = (float) x + 3.0f, trackWidth = (float) width - 6.0f;
    // Vertical offsets here are fixed and ignore height. The lowest part, the marker, ends at y +
    // 39, which fits the 45 px row that getSliderLayout reserves.
    drawArpCoreWell (g, { left, (float) y + 10.0f, trackWidth, 27.0f }, palette, 3.0f);

    // The inner jmax keeps the upper limit from falling below the lower one when the slider is
    // narrower than 6 px.
    const auto a = juce::jlimit (left, left + juce::jmax (trackWidth, 0.0f), sliderPos);
    // Taking off 4 px leaves a 2 px gap at the well's left edge and ends the bar 2 px before the
    // marker's centre. With x 0, width 106 and sliderPos 53, left is 3 and fill is 46, so the bar
    // runs from 5 to 51.
    const auto fill = juce::jmax (juce::jmax (a - left, 0.0f) - 4.0f, 0.0f);

    if (fill > 0.5f)
    {
        const auto from = (float) x + 5.0f, centreY = (float) y + 23.5f;
        // The gradient spans the filled part, not the whole track, so its bright end stays next to
        // the marker at any value.
        g.setGradientFill ({ withByte (palette.coolAccent, 143), from, centreY, withByte (palette.coolAccentBright, 245), from + fill,
                             centreY, false });
        g.fillRoundedRectangle ({ from, (float) y + 12.0f, fill, 23.0f }, 1.5f);
    }

    g.setColour (withByte (palette.warmAccent, 240));
    g.fillRoundedRectangle ({ a - 1.5f, (float) y + 8.0f, 3.0f, 31.0f }, 1.0f);

    if (hasFocusWithin (slider))
    {
        g.setColour (withByte (palette.coolAccentBright, 163));
        g.drawRoundedRectangle (box ((float) x + 1.0f, (float) y + 8.0f, (float) width - 2.0f, 31.0f), 3.0f, 1.0f);
    }
}

juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base class allocates the label and the calling slider takes ownership of it, so no
    // pointer is kept here.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (makeArpCoreFont (11.5f, juce::Font::plain, 0.01f));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::backgroundColourId, palette.wellTop);
    label->setColour (juce::Label::textColourId, palette.labelBright);
    label->setColour (juce::Label::outlineColourId, palette.fineLine);
    return label;
}

juce::Slider::SliderLayout LookAndFeel::getSliderLayout (juce::Slider& slider)
{
    if (! flag (slider, "arpCoreFooterLinear"))
        return juce::LookAndFeel_V4::getSliderLayout (slider);

    const auto& properties = slider.getProperties();
    juce::Slider::SliderLayout layout;
    // The rows are fixed at 0 to 45 for the track and 45 to 69 for the text box, so the slider
    // must be at least 69 px high to show both. Without the two properties the box spans x 34 to
    // 124.
    layout.sliderBounds = { 0, 0, slider.getWidth(), 45 };
    layout.textBoxBounds = { (int) properties.getWithDefault ("arpCoreTextX", 34), 45, (int) properties.getWithDefault ("arpCoreTextW", 90),
                             24 };
    return layout;
}
} // namespace OrvaneUI::ArpCore
