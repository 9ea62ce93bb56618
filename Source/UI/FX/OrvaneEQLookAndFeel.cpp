/*
 * Draws the card's buttons, combo boxes and rotary knobs according to a role read from each
 * component's properties, and hands untagged buttons and boxes to the base classes. For a button
 * the background is painted first and the text over it, both from the same ButtonLook, so the two
 * methods have to agree on where things such as the switch knob lie. A combo box is split likewise
 * between drawComboBox, positionComboBoxText and drawLabel, which share offsets and the "N/A"
 * test. Knobs share a small store of painted faces, and only the value is drawn anew for each one.
 */
#include "UI/FX/OrvaneEQLookAndFeel.h"

#include "UI/Foundation/EmbeddedFonts.h"

namespace Rorizoroz::OrvaneEQVisuals
{
namespace
{
const juce::Identifier roleKey ("oeqRole"), bandKey ("oeqBand"), bandOnKey ("oeqBandOn"), compactKey ("oeqCompact");

// A missing property counts as false, so a control has to opt in.
bool flag (const juce::Component& component, const char* key)
{
    return (bool) component.getProperties().getWithDefault (juce::Identifier (key), false);
}

// Insets by half a unit so that a one-unit outline falls inside the component: a width of 20 gives
// 0.5 to 19.5. The max keeps a tiny component from producing a negative size.
juce::Rectangle<float> r1 (float w, float h) { return { 0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f) }; }
juce::Rectangle<float> r2 (float w, float h) { return { 1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f) }; }

void fillDisc (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

void centredText (juce::Graphics& g, const juce::String& text, float x, float width, float h, const juce::Font& font, juce::Colour colour)
{
    drawFittedText (g, text, x, width, h / 2.0f, font, colour, 36, 0.86f);
}

// A combo box shows its text in a child label. Returns null for a label with another parent or in
// a box without a role, which sends drawLabel to the base look.
const juce::ComboBox* taggedParentBox (const juce::Label& label)
{
    if (auto* box = dynamic_cast<const juce::ComboBox*> (label.getParentComponent()))
        if (LookAndFeel::roleOf (*box).isNotEmpty())
            return box;

    return nullptr;
}
/** What every button role reads of its button. */
struct ButtonLook
{
    // Both button methods unpack this struct by position, so the field order matters. Swapping
    // compact, on and enabled would still compile and silently mix up the states.
    juce::String role;
    OrvaneEQPalette palette;
    float w, h;
    bool compact, on, enabled;

    ButtonLook (const juce::Button& button, const OrvaneEQPalette& p)
        : role (LookAndFeel::roleOf (button)), palette (p), w ((float) button.getWidth()), h ((float) button.getHeight()),
          compact (isCompact (button)), on (button.getToggleState()), enabled (button.isEnabled())
    {
    }
};
} // namespace

// The theme given here is only the starting scheme: getPalette reads the current one at each call,
// so a later change of scheme takes effect at the next paint.
LookAndFeel::LookAndFeel() : CustomLookAndFeel (ThemeID::OrvaneBlack) {}

// An absent property yields a void var, whose string is empty; callers test for that to recognise
// untagged controls.
juce::String LookAndFeel::roleOf (const juce::Component& component)
{
    return component.getProperties().getWithDefault (roleKey, {}).toString();
}

// Dispatches on the role. "status" has an empty branch of its own because its light is drawn with
// the text; without that branch it would get the stock button background.
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                        bool highlighted, bool down)
{
    const ButtonLook look (button, getPalette());
    const auto& [role, p, w, h, compact, on, enabled] = look;

    if (role == "rail")
    {
        const auto corner = compact ? 3.0f : 4.0f;
        if (on)
        {
            // A selected tab is drawn as a raised box alone, without the flat fill and outline
            // below.
            drawRaisedBox (g, r1 (w, h), corner, p, 1.0f);
            return;
        }

        g.setColour (highlighted ? p[30] : p[29]);
        g.fillRoundedRectangle (r1 (w, h), corner);
        g.setColour (p[32]);
        g.drawRoundedRectangle (r1 (w, h), corner, 1.0f);
    }
    else if (role == "shell")
    {
        const auto corner = compact ? 2.5f : 4.0f;
        const auto accent = flag (button, "oeqAccent");

        // A lit button is a solid block without outline, and drawButtonText switches to p[1] to
        // stand out against it.
        if (on)
        {
            g.setColour (p[24]);
            g.fillRoundedRectangle (r1 (w, h), corner);
            return;
        }

        // Pressing changes the fill, while hovering changes the outline strength of a button
        // without accent.
        g.setColour (down ? p[30] : p[31]);
        g.fillRoundedRectangle (r1 (w, h), corner);

        // The wider stroke goes under the outline, which then covers its middle and leaves a soft
        // edge.
        if (compact && accent)
        {
            g.setColour (times (p[27], 0.6f));
            g.drawRoundedRectangle (r1 (w, h), corner, 2.0f);
        }

        const auto outline = accent ? times (p[24], compact ? 1.0f : 0.85f)
                                    : times (p[32], compact ? (highlighted ? 2.4f : 1.9f) : (highlighted ? 1.9f : 1.25f));
        g.setColour (outline);
        g.drawRoundedRectangle ({ 0.75f, 0.75f, std::max (w - 1.5f, 0.0f), std::max (h - 1.5f, 0.0f) }, corner, 1.0f);
    }
    else if (role == "segment")
    {
        // The corner follows the height: 5.4 for a compact height of 12, 4.4 for a normal height
        // of 20. A segment that is neither on nor hovered paints nothing, so whatever is behind it
        // shows through.
        const auto corner = compact ? 0.45f * h : 0.22f * h;
        if (on)
        {
            drawRaisedBox (g, r1 (w, h), corner, p, 1.0f);
        }
        else if (highlighted && enabled)
        {
            g.setColour (times (p[28], 0.5f));
            g.fillRoundedRectangle (r2 (w, h), corner);
        }
    }
    else if (role == "switch")
    {
        const auto r = 0.36f * h;
        // A disabled switch takes the other branch even when its toggle is on, so its knob rests
        // on the left. drawButtonText uses the same test to place the label.
        if (on && enabled)
        {
            g.setColour (times (p[27], 0.7f));
            g.drawRoundedRectangle (r1 (w, h), h / 2.0f, 2.4f);
            g.setColour (p[31]);
            g.fillRoundedRectangle (r2 (w, h), h / 2.0f - 1.0f);
            g.setColour (p[24]);
            g.drawRoundedRectangle (r2 (w, h), h / 2.0f - 1.0f, 1.25f);
            // At 40 by 20 the knob is centred at 40 - 10 - 1 = 29 when on and at 10 + 1 = 11 when
            // off, with a radius of 7.2.
            const juce::Point<float> knob (w - h / 2.0f - 1.0f, h / 2.0f);
            g.setColour (p[27]);
            fillDisc (g, knob, 1.9f * r);
            g.setColour (p[36]);
            fillDisc (g, knob, r);
        }
        else
        {
            g.setColour (p[31]);
            g.fillRoundedRectangle (r2 (w, h), h / 2.0f - 1.0f);
            g.setColour (times (p[32], enabled ? 1.4f : 0.8f));
            g.drawRoundedRectangle (r2 (w, h), h / 2.0f - 1.0f, 1.0f);
            g.setColour (enabled ? p[22] : p[23]);
            fillDisc (g, { h / 2.0f + 1.0f, h / 2.0f }, r);
        }
    }
    else if (role == "status")
    {
    }
    else if (role == "arrow")
    {
        if (highlighted && enabled)
        {
            g.setColour (p[28]);
            g.fillRoundedRectangle ({ 1.5f, 1.5f, std::max (w - 3.0f, 0.0f), std::max (h - 3.0f, 0.0f) }, 3.0f);
        }
    }
    else
    {
        // Reached by untagged buttons and by roles not handled above, such as a misspelt one.
        juce::LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, highlighted, down);
    }
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const ButtonLook look (button, getPalette());
    const auto& [role, p, w, h, compact, on, enabled] = look;
    const auto text = button.getButtonText();

    if (role == "rail")
    {
        const auto m = compact ? 11.0f : 17.0f, t = compact ? 2.0f : 4.0f, o = compact ? 2.6f : 3.2f;
        // Centres the label, gap and dot as one group. At width 60 the group is 17 + 4 + 6.4 =
        // 27.4 wide and starts at 16.3; the dot is centred at 40.5 and ends at 43.7, leaving 16.3
        // on the right as well.
        const auto x = w / 2.0f - (m + t + 2.0f * o) / 2.0f;
        drawFittedText (g, text, x, m, h / 2.0f, makeFont (compact ? 8.2f : 12.6f, medium, 0.0f),
                        on ? p[25] : times (p[19], highlighted ? 1.0f : 0.92f), juce::Justification::left, 0.86f);

        // The clamp keeps the lookup within the six band colours, entries 59 to 64, whatever the
        // property holds.
        const auto band = juce::jlimit (0, 5, (int) button.getProperties().getWithDefault (bandKey, 0));
        const auto dot = p[59 + band];
        const juce::Point<float> centre (x + m + t + o, h / 2.0f);

        if ((bool) button.getProperties().getWithDefault (bandOnKey, false))
        {
            g.setColour (times (dot, 0.28f));
            fillDisc (g, centre, 1.8f * o);
            g.setColour (dot);
        }
        else
        {
            // An inactive band keeps a trace of its hue but is mostly grey and darker.
            g.setColour (dot.withMultipliedSaturation (0.1f).withMultipliedBrightness (0.7f));
        }
        // Uses the colour left by whichever branch ran, so the active branch has to set it again
        // after painting the halo.
        fillDisc (g, centre, o);
    }
    else if (role == "shell")
    {
        // The lit state wins over the accent, and the accent over the plain colour.
        const auto colour = on ? p[1] : flag (button, "oeqAccent") ? p[25] : (compact ? p[37] : p[20]);
        centredText (g, text, 0.0f, w, h, makeFont (compact ? 12.5f : 15.5f, medium, 0.0f), colour);
    }
    else if (role == "segment")
    {
        centredText (g, text, 0.0f, w, h, makeFont (compact ? 7.4f : 12.0f, medium, 0.0f), ! enabled ? p[23] : on ? p[25] : p[20]);
    }
    else if (role == "switch")
    {
        const auto label = ! enabled && flag (button, "oeqNA") ? "N/A" : on ? "ON" : "OFF";
        // The label takes the side without the knob. At 40 by 20 it spans 0 to 20 when on and 20
        // to 40 otherwise.
        const auto left = on && enabled ? 0.0f : h;
        centredText (g, label, left, std::max (w - h, 0.0f), h, makeFont (compact ? 7.4f : 11.4f, medium, 0.0f),
                     ! enabled ? p[23] : on ? p[25] : p[22]);
    }
    else if (role == "status")
    {
        // The row is laid out from the right edge: the text ends at w - 40, the light's halo spans
        // w - 37 to w - 27, and the state word starts at w - 24. Changing one offset means
        // checking the others.
        drawFittedText (g, text.isEmpty() ? juce::String ("ANALYZER") : text, 0.0f, w - 40.0f, h / 2.0f, makeFont (11.6f, medium, 0.06f),
                        p[22], juce::Justification::right, 0.86f);
        const juce::Point<float> light (w - 32.0f, h / 2.0f);
        if (on)
        {
            g.setColour (p[27]);
            fillDisc (g, light, 5.0f);
        }
        g.setColour (on ? p[24] : p[23]);
        fillDisc (g, light, 2.6f);
        drawFittedText (g, on ? "ON" : "OFF", w - 24.0f, 24.0f, h / 2.0f, makeFont (11.6f, medium, 0.0f), on ? p[25] : p[22],
                        juce::Justification::left, 0.86f);
    }
    else if (role == "arrow")
    {
        // The button text is never shown; it only picks the direction, "<" for -1 and anything
        // else for 1.
        drawChevron (g, { w / 2.0f, h / 2.0f }, compact ? 7.0f : 10.0f, text == "<" ? -1 : 1,
                     ! enabled ? p[23] : times (p[19], highlighted ? 1.0f : 0.85f), compact ? 1.2f : 1.5f);
    }
    else
    {
        juce::LookAndFeel_V2::drawButtonText (g, button, highlighted, down);
    }
}

void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                                int buttonH, juce::ComboBox& box)
{
    const auto role = roleOf (box);

    if (role.isEmpty())
    {
        CustomLookAndFeel::drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);
        return;
    }

    const auto p = getPalette();
    const auto w = (float) width, h = (float) height;
    const auto compact = isCompact (box);
    const auto enabled = box.isEnabled();
    const auto corner = compact ? 3.0f : 4.0f;

    // isMouseOver(true) counts child components too. The text label covers much of the box, and
    // without the flag hovering over it would not register.
    g.setColour (! enabled ? times (p[29], 0.7f) : box.isMouseOver (true) ? p[30] : p[29]);
    g.fillRoundedRectangle (r1 (w, h), corner);
    g.setColour (times (p[32], enabled ? 1.0f : 0.7f));
    g.drawRoundedRectangle (r1 (w, h), corner, 1.0f);

    const auto iconColour = enabled ? p[19] : p[23];
    const auto thickness = compact ? 1.0f : 1.4f;

    if (role == "type")
    {
        // The icon ends at 14 when compact and at 36 otherwise, just before the text positions 15
        // and 43 in positionComboBoxText. Move them together.
        const auto area = compact ? juce::Rectangle<float> (3.5f, 3.5f, 10.5f, h - 7.0f) : juce::Rectangle<float> (13.0f, 4.0f, 23.0f, h - 9.0f);
        g.setColour (iconColour);
        g.strokePath (makeBandTypeIconPath (box.getSelectedItemIndex(), area),
                      juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Returns before the chevron is drawn. drawLabel makes the same test and leaves out the item
    // text, which would otherwise overprint "N/A".
    if (! enabled && flag (box, "oeqNA"))
    {
        drawFittedText (g, "N/A", compact ? 3.0f : 14.0f, 60.0f, h / 2.0f, makeFont (compact ? 8.5f : 13.5f, medium, 0.0f), p[23],
                        juce::Justification::left, 0.86f);
        return;
    }

    drawChevron (g, { compact ? w - 6.0f : w - 13.0f, h / 2.0f }, compact ? 5.0f : 8.0f, 0, iconColour, thickness);
}

// positionComboBoxText also takes the label's font from here, so size changes belong in this
// method.
juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    if (roleOf (box).isNotEmpty())
        return makeFont (isCompact (box) ? 7.4f : 12.4f, medium, 0.0f);

    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 14.0f).withExtraKerningFactor (0.06f);
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto role = roleOf (box);

    if (role.isEmpty())
    {
        CustomLookAndFeel::positionComboBoxText (box, label);
        return;
    }

    const auto compact = isCompact (box);
    const auto left = role == "type" ? (compact ? 15 : 43) : (compact ? 3 : 7);
    // Leaves room for the chevron that drawComboBox centres at w - 13, or w - 6 when compact. A
    // normal "type" box 100 wide gives its text 43 to 81; in a very narrow box the width stops at
    // 0.
    const auto right = box.getWidth() - (compact ? 10 : 19);
    const juce::Rectangle<int> bounds (left, 0, std::max (right - left, 0), box.getHeight());
    const auto font = getComboBoxFont (box);

    // Only a real change repaints the label.
    if (label.getBounds() != bounds)
        label.setBounds (bounds);
    if (label.getFont() != font)
        label.setFont (font);
    if (label.getJustificationType() != juce::Justification::centredLeft)
        label.setJustificationType (juce::Justification::centredLeft);
    if (label.getBorderSize() != juce::BorderSize<int> (0))
        label.setBorderSize (juce::BorderSize<int> (0));
}

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto* box = taggedParentBox (label);

    // While the text is being edited the base class takes over, since the label then contains a
    // live text editor.
    if (box == nullptr || label.isBeingEdited())
    {
        CustomLookAndFeel::drawLabel (g, label);
        return;
    }

    if (! box->isEnabled() && flag (*box, "oeqNA"))
        return;

    const auto p = getPalette();
    drawFittedText (g, label.getText(), 0.0f, (float) label.getWidth(), (float) label.getHeight() / 2.0f, label.getFont(),
                    box->isEnabled() ? p[33] : p[23], juce::Justification::left, 0.72f);
}

// Ignores the rectangle passed in and uses the slider's full size, which is also what the cached
// face is keyed and drawn by.
void LookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float position, float startAngle, float endAngle,
                                    juce::Slider& slider)
{
    const auto w = (float) slider.getWidth(), h = (float) slider.getHeight();
    const juce::Point<float> centre (w / 2.0f, h / 2.0f);
    // Knob dimensions are relative to a 76-unit square: a slider of 38 by 60 gives a scale of 0.5.
    const auto scale = std::min (w, h) / 76.0f;
    const auto disabled = ! slider.isEnabled(), hovered = slider.isMouseOverOrDragging();
    const auto palette = getPalette();

    CachedLayerImage::Key key;
    // Holds what drawKnobFace is given, with centre and scale following from the size. The slider
    // position is left out, so knobs with different values can share a face. A new input to the
    // face has to be added here, or a knob could show the face of another state.
    key.add (slider.getWidth()).add (slider.getHeight()).add (startAngle).add (endAngle).add (disabled).add (hovered);
    key.add (palette.colours).add (g.getInternalContext().getPhysicalPixelScaleFactor());

    // Looks for a face with this key and on the way remembers the slot used longest ago, which is
    // taken over when none matches. Slots not yet used hold 0 and so go first; with uses of 5, 2
    // and 9 the second would be replaced.
    auto* face = &knobFaces.front();
    for (auto& candidate : knobFaces)
    {
        if (candidate.key == key.get())
        {
            face = &candidate;
            break;
        }

        if (candidate.lastUse < face->lastUse)
            face = &candidate;
    }

    face->key = key.get();
    // Counting up before storing makes the first use 1, which ranks above the 0 of an unused slot.
    face->lastUse = ++knobFaceUses;
    const auto renders = face->picture.getNumRenders();
    face->picture.draw (g, slider.getWidth(), slider.getHeight(), key.get(), [&] (juce::Graphics& layer)
                        { drawKnobFace (layer, centre, scale, startAngle, endAngle, disabled, hovered, palette); });
    // Adds only the renders made by this call, so drawing a stored face leaves the count
    // unchanged.
    knobFaceRenders += face->picture.getNumRenders() - renders;

    // Painted directly over the face, because the value changes while the face stays the same.
    drawKnobValue (g, centre, scale, position, startAngle, endAngle, disabled, palette);
}
} // namespace Rorizoroz::OrvaneEQVisuals
