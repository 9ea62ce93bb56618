/*
 * A two-axis pad whose position, x and y from 0 to 1, is shown by a mandala that moves over it and
 * takes its colour from the four corner colours. A press or drag goes through
 * setPositionFromMouse, which updates the position, recolours and moves the mandala, and then
 * tells the listener; onDragEnd follows on release if the position changed. An alternate click
 * leaves the position alone and starts a glow that the timer fades out. The pad paints only its
 * background, lines and glow, in a light or a dark style.
 */
#include "XY_PadComponent.h"

#include "OscillatorSkinRoles.h"
#include "UI/Foundation/SaturatingColour.h"

namespace
{
// Filters out rounding noise only. With 150 pixels of travel, one pixel changes the position by
// about 0.0067, far above this limit.
constexpr float positionEpsilon = 0.0001f;

juce::Colour withHueShiftedByHalf (juce::Colour c)
{
    auto hue = c.getHue() + 0.5f;

    // Hue is a circle from 0 to 1, so 0.7 becomes 1.2 and wraps to 0.2.
    if (hue >= 1.0f)
        hue -= 1.0f;

    return juce::Colour::fromHSV (hue, c.getSaturation(), c.getBrightness(), c.getFloatAlpha());
}
} // namespace

juce::Colour deepSaturatedColour (juce::Colour colour, float alpha)
{
    // Darkening by 0.44 divides the channels by 1.44. Saturation is then raised by 1.55 and
    // capped, so 0.5 becomes about 0.78 and anything above roughly 0.65 becomes full. The given
    // alpha replaces the colour's own.
    const auto deep = colour.darker (0.44f);
    return deep.withSaturation (juce::jmin (1.0f, deep.getSaturation() * 1.55f)).withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

XY_PadComponent::XY_PadComponent()
{
    mandala = std::make_unique<MandalaVisualizer>();
    // The mandala covers part of the pad; if it took clicks, a press on it would not reach the
    // mouse handlers here.
    mandala->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*mandala);
    mandala->setLightScheme (false);
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

XY_PadComponent::~XY_PadComponent()
{
    // The timer is stopped first so that no tick arrives during teardown. The child is then
    // deleted while this component, its parent, is still whole.
    stopTimer();
    mandala.reset();
    onPositionChanged = nullptr;
    onAlternateClick = nullptr;
    onDragEnd = nullptr;
}

void XY_PadComponent::setCornerColours (juce::Colour topLeft, juce::Colour topRight, juce::Colour bottomLeft,
                                        juce::Colour bottomRight)
{
    // This order matters: updateMandalaStyle reads indices 0 and 1 as the top edge and 2 and 3 as
    // the bottom edge, left before right.
    cornerColours = { topLeft, topRight, bottomLeft, bottomRight };
    updateMandalaStyle();
}

void XY_PadComponent::setDarkStyleAccent (juce::Colour skinAccent)
{
    // A fully transparent accent means the skin has none: the frame and the glow then get two
    // different default oranges, otherwise both use the accent.
    const auto own = ! skinAccent.isTransparent();
    const juce::Colour frame { own ? skinAccent : juce::Colour (0xffffa500) }, glowColour { own ? skinAccent : juce::Colour (0xffff8c00) };

    if (frame == darkFrame && glowColour == darkGlow)
        return;

    darkFrame = frame;
    darkGlow = glowColour;
    repaint();
}

void XY_PadComponent::applyVisualState (const SkinColourScheme& visualiserScheme, const SkinColourScheme& pageScheme)
{
    const auto newLight = pageScheme.isLightScheme();
    const auto newAccent = newLight ? OscillatorSkinRoles::mandalaAccentA (visualiserScheme).brighter (0.16f)
                                    : juce::Colour (0xffff8c00);
    const Styling newStyling { pageScheme.panel, pageScheme.controls, visualiserScheme.xyPad };
    // Must be worked out before the members are overwritten below, or nothing would ever count as
    // changed.
    const auto changed = newLight != lightStyle || newAccent != accent || ! (newStyling == styling);

    lightStyle = newLight;
    accent = newAccent;
    styling = newStyling;

    if (mandala != nullptr)
    {
        mandala->setVisualState (visualiserScheme);
        // Stays false even for a light page; the light look comes from the colours and the style
        // override set in updateMandalaStyle.
        mandala->setLightScheme (false);
        mandala->setDisplayMode (0);
        // Runs after lightStyle and styling are stored, since it reads both. It is done even when
        // nothing changed here, because setVisualState has just been applied to the mandala.
        updateMandalaStyle();
    }

    if (changed)
        repaint();
}

void XY_PadComponent::updateMandalaStyle()
{
    if (mandala == nullptr)
        return;

    // Blends along the top and bottom edges by x, then between the two results by y. At x 0.5 and
    // y 0 the mix is halfway between the two top corners and the bottom ones add nothing.
    const auto top = cornerColours[0].interpolatedWith (cornerColours[1], x);
    const auto bottom = cornerColours[2].interpolatedWith (cornerColours[3], x);
    const auto mix = top.interpolatedWith (bottom, y);
    const auto complement = withHueShiftedByHalf (mix);

    if (! lightStyle)
    {
        mandala->setColours (mix, complement);
        // Drops the override that an earlier light style may have left, so that it does not carry
        // over into the dark one.
        mandala->clearStyleOverride();
        return;
    }

    const auto first = deepSaturatedColour (mix, 0.96f);
    const auto second = deepSaturatedColour (complement, 0.8f);
    mandala->setColours (first, second);

    const auto& pad = styling.pad;
    MandalaStyleOverride style;
    // The casts choose the overload that takes alpha as 0 to 255; 250 is about 0.98. These values
    // replace the alphas given to deepSaturatedColour above.
    style.primary = first.withAlpha ((juce::uint8) 250);
    style.secondary = second.withAlpha ((juce::uint8) 214);
    style.halo = pad.entries[11].withAlpha ((juce::uint8) 76).interpolatedWith (styling.page.scrim.withAlpha ((juce::uint8) 56), 0.35f);
    style.lineFactor = 1.32f * pad.amount1;
    style.widthFactor = 1.56f;
    style.glowFactor = 0.44f * pad.amount2;
    style.fillFactor = 0.58f;
    style.overallFactor = 1.0f;
    mandala->setStyleOverride (style);
}

bool XY_PadComponent::setPositionFromMouse (juce::Point<int> point)
{
    // Pads less than 2 pixels wide or high have no room for a mandala, so the position stays put
    // and no callback runs.
    const auto m = juce::jmin (getWidth(), getHeight());

    if (m / 2 <= 0)
        return false;

    const auto oldX = x, oldY = y;
    // The mandala is half the short side wide, so its centre can come no nearer to an edge than a
    // quarter of that side. On a 200 by 100 pad, pointer x runs from 25 to 175: 100 gives 75 / 150
    // = 0.5, and resized then puts the left edge at 75, with the centre back under the pointer.
    const auto quarter = m / 4, half = m / 2;
    x = juce::jlimit (0.0f, 1.0f, (float) (point.x - quarter) / (float) juce::jmax (getWidth() - half, 1));
    y = juce::jlimit (0.0f, 1.0f, (float) (point.y - quarter) / (float) juce::jmax (getHeight() - half, 1));

    updateMandalaStyle();
    // The pad's own size has not changed, so the layout is called directly to move the mandala.
    resized();

    // Called after the position and the mandala are up to date, and also when clamping left the
    // position unchanged; only the return value tells the two apart.
    if (onPositionChanged)
        onPositionChanged();

    return std::abs (x - oldX) > positionEpsilon || std::abs (y - oldY) > positionEpsilon;
}

void XY_PadComponent::resized()
{
    const auto c = juce::jmin (getWidth(), getHeight()) / 2;

    if (c > 0 && mandala != nullptr)
        mandala->setBounds ((int) ((float) (getWidth() - c) * x), (int) ((float) (getHeight() - c) * y), c, c);
}

//==============================================================================
void XY_PadComponent::updateMouseCursor (const juce::ModifierKeys& mods)
{
    // A running drag wins over the modifier, so the pointer stays hidden even if the alternate key
    // is pressed midway.
    const auto wanted = dragging ? juce::MouseCursor::NoCursor
                                 : (isAlternate (mods) ? juce::MouseCursor::CopyingCursor : juce::MouseCursor::NormalCursor);

    if (wanted != cursorType)
    {
        cursorType = wanted;
        setMouseCursor (wanted);
    }
}

void XY_PadComponent::mouseMove (const juce::MouseEvent& e)
{
    updateMouseCursor (e.mods);
}

void XY_PadComponent::mouseEnter (const juce::MouseEvent& e)
{
    updateMouseCursor (e.mods);
}

void XY_PadComponent::mouseExit (const juce::MouseEvent&)
{
    // The remembered type is reset along with the cursor; otherwise updateMouseCursor could see no
    // difference on return and skip setting it.
    cursorType = juce::MouseCursor::NormalCursor;
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void XY_PadComponent::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    updateMouseCursor (mods);
}

void XY_PadComponent::mouseDown (const juce::MouseEvent& e)
{
    if (isAlternate (e.mods))
    {
        // Without a handler there is no glow either, but the press is still swallowed and does not
        // move the pad.
        if (onAlternateClick)
        {
            onAlternateClick();
            glow = 1.0f;
            startTimer (glowIntervalMs);
            repaint();
        }

        return;
    }

    // Set before the cursor update, which reads it to hide the pointer.
    dragging = true;
    moved = false;
    updateMouseCursor (e.mods);
    // The jump to the pressed point counts as movement, so a plain click can also lead to
    // onDragEnd.
    moved = setPositionFromMouse (e.getPosition());
}

void XY_PadComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (isAlternate (e.mods))
        return;

    // Happens when the press was an alternate click and the modifier was let go while the button
    // stayed down: the gesture turns into a normal drag.
    if (! dragging)
    {
        dragging = true;
        moved = false;
    }

    updateMouseCursor (e.mods);
    // The call comes first so that it runs on every drag event, while an earlier movement is still
    // remembered if this step changes nothing.
    moved = setPositionFromMouse (e.getPosition()) || moved;
}

void XY_PadComponent::mouseUp (const juce::MouseEvent& e)
{
    // Copied before the reset, so the handler below runs with the drag already ended and the
    // cursor restored.
    const auto hadMoved = moved;
    dragging = false;
    moved = false;
    updateMouseCursor (e.mods);

    if (hadMoved && onDragEnd)
        onDragEnd();
}

void XY_PadComponent::timerCallback()
{
    glow -= glowDecayPerTick;

    // Clamping to 0 ends the fade exactly, and the repaint below still runs on this last tick to
    // clear the remaining glow.
    if (glow <= 0.0f)
    {
        glow = 0.0f;
        stopTimer();
    }

    repaint();
}

void XY_PadComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto bounds = getLocalBounds().toFloat();

    if (lightStyle)
    {
        const auto& pad = styling.pad.entries;
        g.setGradientFill (juce::ColourGradient (pad[0], 0.0f, 0.0f, pad[1], w, h, false));
        g.fillAll();
        g.setColour (SaturatingColour::withMultipliedAlpha (pad[3], 0.86f));
        g.fillRect (juce::Rectangle<float> (0.0f, 1.0f, w, 1.0f));
        g.setColour (SaturatingColour::withMultipliedAlpha (pad[2], 0.84f));
        g.drawRect (bounds, 1.0f);
        g.setColour (styling.page.textPrimary.withAlpha ((juce::uint8) 13));
        g.drawRect (juce::Rectangle<float> (1.0f, 1.0f, w - 2.0f, h - 2.0f), 1.0f);
        g.setColour (pad[6]);

        // The lines keep 4 pixels clear at both ends, so they need more than 8 pixels; at 8 or
        // less the length w - 8 would be zero or negative.
        if (w - 4.0f > 4.0f)
            g.fillRect (juce::Rectangle<float> (4.0f, std::floor (h / 2.0f), w - 8.0f, 1.0f));

        if (h - 4.0f > 4.0f)
            g.fillRect (juce::Rectangle<float> (std::floor (w / 2.0f), 4.0f, 1.0f, h - 8.0f));

        // Drawn last, over the lines and border but beneath the mandala, as JUCE paints children
        // after their parent. At glow 0.5 the fill has alpha 0.05 and the frame 0.36.
        if (glow > 0.001f)
        {
            g.setColour (SaturatingColour::withAlpha (accent, glow * 0.1f));
            g.fillAll();
            g.setColour (SaturatingColour::withAlpha (accent, glow * 0.72f));
            g.drawRect (bounds, 3.0f);
        }

        return;
    }

    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId).brighter (0.05f));
    g.setColour (darkFrame.withAlpha ((juce::uint8) 178));
    g.drawRect (bounds, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 38));
    // Unlike in the light style, the centre lines run from edge to edge, so they need no minimum
    // size.
    g.fillRect (juce::Rectangle<float> (0.0f, std::floor (h / 2.0f), w, 1.0f));
    g.fillRect (juce::Rectangle<float> (std::floor (w / 2.0f), 0.0f, 1.0f, h));

    if (glow > 0.001f)
    {
        g.setColour (SaturatingColour::withAlpha (juce::Colours::white, glow * 0.5f));
        g.fillAll();
        g.setColour (SaturatingColour::withAlpha (darkGlow, glow));
        g.drawRect (bounds, 3.0f);
    }
}
