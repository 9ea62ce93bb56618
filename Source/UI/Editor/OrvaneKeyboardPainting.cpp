// The keyboard's drawing: grid, keys with their glows and expression bars, the pulse that
// invites a key press while Note DNA WRITE waits for a note, the Note DNA marks and the control
// strip with its two value strips.

#include "OrvaneKeyboard.h"

#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/NoteDnaInteractionService.h"

#include <cmath>

namespace
{
/** kN at alpha a: the keyboard colour with its alpha replaced. */
juce::Colour k (const KeyboardColours& colours, int index, float alpha)
{
    // Limiting alpha lets callers scale a glow without checking its range; the index is not
    // checked, so it must name an existing entry.
    return colours.entries[(size_t) index].withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

juce::Colour k (const KeyboardColours& colours, int index)
{
    return colours.entries[(size_t) index];
}

float perceivedBrightness (juce::Colour c)
{
    // The three weights add up to 1, so black gives 0 and white gives 1. Alpha plays no part in
    // the result.
    const auto r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

/** Darkens step by step (at most eight times) until it stands threshold below brightness. */
juce::Colour darkenUntilContrast (juce::Colour colour, float brightness, float threshold)
{
    for (int step = 0; step < 8; ++step)
    {
        // Testing before darkening returns a colour that already contrasts unchanged. The gap
        // can't exceed brightness itself, so with brightness 0.62 and threshold 0.66 even black
        // falls short and the step limit ends the loop.
        if (brightness - perceivedBrightness (colour) >= threshold)
            break;

        // Each step keeps about 86 per cent of a channel, and the cast drops the fraction: 142
        // becomes 122. Eight steps leave roughly 30 per cent, and alpha is carried over unchanged.
        colour = juce::Colour ((juce::uint8) (colour.getRed() * 0.862069f), (juce::uint8) (colour.getGreen() * 0.862069f),
                               (juce::uint8) (colour.getBlue() * 0.862069f), colour.getAlpha());
    }

    return colour;
}

/** The WRITE-wait pulse's colours and alpha ranges, contrasting with the keyboard background. */
struct KeyboardContrastPalette
{
    bool light = false;
    juce::Colour p1, p2, p3 { 0xfff6ae3e }, p4 { 0xfff6ae3e };
    // Each pair holds the alpha at the pulse's low point, then at its high point. The arrays have
    // no initial values, so both branches of makeKeyboardContrastPalette must fill all four.
    float whiteBand[2], whiteAccent[2], blackBand[2], blackLine[2];
};

KeyboardContrastPalette makeKeyboardContrastPalette (juce::Colour background)
{
    KeyboardContrastPalette p;
    const auto brightness = perceivedBrightness (background);
    p.light = brightness >= 0.62f;

    if (p.light)
    {
        // Light backgrounds need marks darker than themselves, so the starting colours are checked
        // against the measured brightness. On white (1.0) they stand at about 0.31 and 0.16 and
        // both pass without darkening.
        p.p1 = darkenUntilContrast (juce::Colour (0xff8e1a72), brightness, 0.58f);
        p.p2 = darkenUntilContrast (juce::Colour (0xff4a0c3c), brightness, 0.66f);
        p.whiteBand[0] = 0.145f; p.whiteBand[1] = 0.285f;
        p.whiteAccent[0] = 0.22f; p.whiteAccent[1] = 0.42f;
        p.blackBand[0] = 0.06f; p.blackBand[1] = 0.125f;
        p.blackLine[0] = 0.13f; p.blackLine[1] = 0.285f;
    }
    else
    {
        p.p1 = juce::Colour (0xfff4ae3a);
        p.p2 = juce::Colour (0xffffbe52);
        p.whiteBand[0] = 0.05f; p.whiteBand[1] = 0.115f;
        p.whiteAccent[0] = 0.105f; p.whiteAccent[1] = 0.245f;
        p.blackBand[0] = 0.06f; p.blackBand[1] = 0.145f;
        p.blackLine[0] = 0.13f; p.blackLine[1] = 0.33f;
    }

    return p;
}

juce::Rectangle<int> roundedRect (float x, float y, float w, float h)
{
    // Position and size are rounded separately, so the right edge may differ from the rounded
    // float edge: x 10.4 with width 5.4 ends at 15, not 16.
    return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h) };
}
} // namespace

const SkinColourScheme& OrvaneKeyboard::getPaintScheme() const
{
    // Casting the pointer gives null for another look and feel instead of throwing, and the
    // component's own scheme then serves as the fallback.
    if (auto* custom = dynamic_cast<CustomLookAndFeel*> (&getLookAndFeel()))
        return custom->getColourScheme();

    return colourScheme;
}

//==============================================================================
void OrvaneKeyboard::paint (juce::Graphics& g)
{
    const auto& colours = getPaintScheme().keyboard;
    const auto width = getWidth();

    g.fillAll (k (colours, 0));
    g.setColour (k (colours, 1));

    for (int x = 0; x < width; x += 20)
        g.drawVerticalLine (x, 0.0f, (float) getHeight());

    if (width > 0)
    {
        g.setColour (k (colours, 2));
        g.fillRect (0, 0, width, 1);
    }

    // Painting runs from back to front: the keys cover the grid, and the pulse and marks lie over
    // the keys. Both Note DNA helpers use noteDnaService without a check, so the null tests below
    // must stay in front of them.
    paintKeys (g, colours);

    if (noteDnaService != nullptr && noteDnaService->writeState == NoteDnaInteractionService::WaitingForNote)
        paintWriteWaitPulse (g, colours);

    if (noteDnaService != nullptr && (noteDnaService->writeState != NoteDnaInteractionService::Off || noteDnaService->noteHold))
        paintNoteDnaMarks (g, colours);

    paintControlStrip (g, colours);
}

void OrvaneKeyboard::paintKeys (juce::Graphics& g, const KeyboardColours& colours) const
{
    // White keys are finished in a first pass so that the black keys, drawn in the second, lie
    // over their faces and glows.
    for (const auto& key : keys)
    {
        if (key.black)
            continue;

        const auto b = key.bounds;

        if (! g.getClipBounds().isEmpty() && ! key.shape.isEmpty())
        {
            g.setColour (k (colours, 3));
            g.fillPath (key.shape);
        }

        // The face leaves one pixel free on each side, which keeps neighbouring glows apart. The
        // lower limits stop a very narrow key from producing a negative width.
        const juce::Rectangle<float> face (b.getX() + 1.0f, b.getY(), juce::jmax (b.getWidth() - 2.0f, 0.0f), juce::jmax (b.getHeight(), 0.0f));

        if (key.flashGlow > 0.01f)
        {
            g.setGradientFill (juce::ColourGradient (k (colours, 11, 0.7f * key.flashGlow), face.getX(), face.getBottom(),
                                                     k (colours, 11, 0.0f), face.getX(), face.getY(), false));
            g.fillRect (face);
        }

        // The stronger source wins instead of the two adding up: held 0.8 and pressed 0.5 glow at
        // 0.8.
        const auto glow = juce::jmax (key.heldLevel, key.pressGlow);
        const auto e = key.expression;

        if (glow > 0.01f || e > 0.01f)
        {
            // The clip holds until the end of this block, so the glow and expression bar stay
            // within the face while the root mark below is drawn without it.
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (face.toNearestInt());

            if (glow > 0.01f)
            {
                g.setGradientFill (juce::ColourGradient (k (colours, 5, 0.9f * glow), face.getX(), face.getBottom(),
                                                         k (colours, 5, 0.0f), face.getX(), face.getY(), false));
                g.fillRect (face);
                // A second colour strengthens the lower half; its gradient reaches zero at the
                // centre, where the filled rectangle begins, so no edge shows there.
                g.setGradientFill (juce::ColourGradient (k (colours, 12, 0.6f * glow), face.getX(), face.getBottom(),
                                                         k (colours, 12, 0.0f), face.getX(), face.getCentreY(), false));
                g.fillRect (face.withTrimmedTop (face.getHeight() / 2.0f));
            }

            if (e > 0.01f)
            {
                // The bar grows from the bottom: on a face 100 pixels high, an expression of 0.25
                // covers the lowest 25.
                const auto bar = face.getHeight() * juce::jlimit (0.0f, 1.0f, e);
                // The cast picks the overload that takes alpha from 0 to 255, so 140 is about 55
                // per cent; a float argument would be read on a 0 to 1 scale.
                g.setColour (k (colours, 12).withAlpha ((juce::uint8) 140));
                g.fillRect (face.getX(), face.getBottom() - bar, face.getWidth(), juce::jmax (bar, 0.0f));

                if (face.getWidth() > 0.0f)
                {
                    g.setColour (k (colours, 5).withAlpha ((juce::uint8) 230));
                    g.fillRect (face.getX(), std::round (face.getBottom() - bar), face.getWidth(), 1.0f);
                }
            }
        }

        if (key.root)
        {
            // Drawn last, the root mark stays visible over a glowing key, and it shrinks with a
            // face less than 4 pixels high.
            const auto mark = juce::jmin (face.getHeight(), 4.0f);
            g.setColour (k (colours, 19));
            g.fillRect (face.getX(), face.getBottom() - mark, face.getWidth(), mark);
        }
    }

    for (const auto& key : keys)
    {
        if (! key.black)
            continue;

        const auto b = key.bounds;
        const auto held = juce::jmax (key.heldLevel, key.pressGlow);
        const auto flash = key.flashGlow;
        const auto level = juce::jlimit (0.0f, 1.0f, juce::jmax (held, flash));

        if (held > 0.01f || flash > 0.01f)
        {
            // The halo reaches 4 pixels past the sides and 3 past the top and bottom, and must
            // come before the key's body, which then covers its middle. A tie goes to the held
            // colour; held 0.5 with flash 0.8 gives entry 11 at alpha 0.48.
            g.setColour (k (colours, held >= flash ? 5 : 11, 0.6f * level));
            g.fillRoundedRectangle (b.getX() - 4.0f, b.getY() - 3.0f, juce::jmax (b.getWidth() + 8.0f, 0.0f),
                                    juce::jmax (b.getHeight() + 6.0f, 0.0f), 4.0f);
        }
        else
        {
            // An unlit key gets an offset shadow in place of the halo, also drawn before the body.
            g.setColour (k (colours, 9));
            g.fillRoundedRectangle (b.translated (2.0f, 2.0f), 2.0f);
        }

        if (! g.getClipBounds().isEmpty() && ! key.shape.isEmpty())
        {
            g.setColour (k (colours, 4));
            g.fillPath (key.shape);
        }

        if (b.getWidth() > 0.0f)
        {
            g.setColour (k (colours, 10));
            g.fillRect (b.getX(), std::round (b.getY()), b.getWidth(), 1.0f);
        }

        if (key.expression > 0.01f)
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (b.toNearestInt());
            const auto bar = b.getHeight() * juce::jlimit (0.0f, 1.0f, key.expression);
            g.setColour (k (colours, 12).withAlpha ((juce::uint8) 128));
            g.fillRect (b.getX(), b.getBottom() - bar, b.getWidth(), juce::jmax (bar, 0.0f));
        }
    }
}

//==============================================================================
void OrvaneKeyboard::paintWriteWaitPulse (juce::Graphics& g, const KeyboardColours& colours) const
{
    // One cycle takes 1850 ms of clock time, however often painting happens: phase is 0.5 at 0 ms,
    // 1 at 462.5 ms and 0 at 1387.5 ms.
    const auto phase = 0.5f + 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * clock() / 1850.0);
    const auto palette = makeKeyboardContrastPalette (k (colours, 0));
    // Blends from the low to the high alpha of a pair: 0.05 and 0.115 at phase 0.5 give 0.0825.
    auto pulsed = [phase] (const float (&range)[2]) { return range[0] + (range[1] - range[0]) * phase; };

    for (const auto& key : keys)
    {
        const auto b = key.bounds;
        // The pulse gives way to a key's own light: at a strongest glow of 0.5 it keeps 65 per
        // cent of its strength, and at 1 it keeps 30.
        const auto s = 1.0f - 0.7f * juce::jlimit (0.0f, 1.0f, std::max ({ key.pressGlow, key.flashGlow, key.heldLevel, key.expression }));
        const auto top = b.getY() + 0.8f;
        const auto innerHeight = juce::jmax (b.getHeight() - 1.6f, 0.0f);
        const auto bottom = top + innerHeight;

        if (key.black)
        {
            const auto left = b.getX() + 1.2f;
            const auto innerWidth = juce::jmax (b.getWidth() - 2.4f, 0.0f);
            const auto bandTop = top + 0.38f * innerHeight;

            {
                juce::Graphics::ScopedSaveState saved (g);
                g.setGradientFill (juce::ColourGradient (palette.p3.withAlpha (s * pulsed (palette.blackBand)), left, bottom,
                                                         palette.p3.withAlpha (0.0f), left, bandTop, false));
                // The clip cuts the key's shape down to the band, so the fill follows the shape's
                // outline at the bottom. It ends with this block, leaving the line below
                // unclipped.
                g.reduceClipRegion (roundedRect (left, bandTop, innerWidth, juce::jmax (bottom - bandTop, 0.0f)));
                g.fillPath (key.shape);
            }

            g.setColour (palette.p4.withAlpha (s * pulsed (palette.blackLine)));
            g.drawLine (left + 1.0f, bottom - 2.0f, left + innerWidth - 1.0f, bottom - 2.0f, 1.15f);
            continue;
        }

        const auto left = b.getX() + 2.0f;
        const auto innerWidth = juce::jmax (b.getWidth() - 4.0f, 0.0f);
        const auto bandTop = top + innerHeight * (palette.light ? 0.64f : 0.58f);

        {
            juce::Graphics::ScopedSaveState saved (g);
            g.setGradientFill (juce::ColourGradient (palette.p1.withAlpha (s * pulsed (palette.whiteBand)), left, bottom,
                                                     palette.p1.withAlpha (0.0f), left, bandTop, false));
            g.reduceClipRegion (roundedRect (left, bandTop, innerWidth, bottom - bandTop));
            g.fillPath (key.shape);

            if (palette.light)
            {
                const auto accentTop = top + 0.84f * innerHeight;
                g.setGradientFill (juce::ColourGradient (palette.p2.withAlpha (s * pulsed (palette.whiteAccent)), left, bottom,
                                                         palette.p2.withAlpha (0.0f), left, accentTop, false));
                // This clip is intersected with the band's clip above. The accent starts at 84 per
                // cent of the height, below the band's 64, so it loses nothing by that.
                g.reduceClipRegion (roundedRect (left, accentTop, innerWidth, bottom - accentTop));
                g.fillPath (key.shape);
            }
        }

        if (! palette.light)
        {
            // On a dark background a thin line takes the place of the accent band and pulses
            // through the same whiteAccent range.
            g.setColour (palette.p2.withAlpha (s * pulsed (palette.whiteAccent)));
            g.drawLine (left + 1.6f, bottom - 2.4f, left + innerWidth - 1.6f, bottom - 2.4f, 1.05f);
        }
    }
}

void OrvaneKeyboard::paintNoteDnaMarks (juce::Graphics& g, const KeyboardColours& colours) const
{
    // Judged by the white keys' fill, not by the background the pulse uses, because these marks
    // sit on the key faces.
    const auto lightFaces = perceivedBrightness (k (colours, 3)) >= 0.62f;
    const auto selectedNote = noteDnaService->selectedNote;
    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
    const juce::PathStrokeType::EndCapStyle cap = juce::PathStrokeType::rounded;

    for (const auto& key : keys)
    {
        // Locks are indexed by MIDI note, not by position in keys: the first key reads element 24.
        const auto locked = noteDnaService->lockedNotes[(size_t) key.note];
        const auto selected = key.note == selectedNote;

        if (! locked && ! selected)
            continue;

        const auto inset = key.black ? 1.5f : 2.0f;
        const auto x = key.bounds.getX() + inset;
        const auto y = key.bounds.getY() + 1.0f;
        const auto w = juce::jmax (key.bounds.getWidth() - 2.0f * inset, 0.0f);
        const auto h = juce::jmax (key.bounds.getHeight() - 2.0f, 0.0f);
        const auto lightWhite = ! key.black && lightFaces;

        if (selected)
        {
            const auto t = key.black ? 2.0f : 2.5f;
            g.setColour (lightWhite ? juce::Colour (0xffbe6412).withAlpha (0.92f) : juce::Colour (0xfff6b040).withAlpha (0.96f));
            g.drawLine (x + 2.0f, y + h - t, x + w - 2.0f, y + h - t, key.black ? 1.45f : 1.65f);
        }

        if (! locked)
            continue;

        const auto cx = x + w / 2.0f;
        // The diamond's centre lies well above the selection line, so a note that is both locked
        // and selected shows both marks.
        const auto cy = y + h - (key.black ? 8.8f : 10.0f);
        const auto v = key.black ? 2.0f : 2.35f;
        juce::Path diamond;
        diamond.startNewSubPath (cx, cy - v);
        diamond.lineTo (cx + v, cy);
        diamond.lineTo (cx, cy + v);
        diamond.lineTo (cx - v, cy);
        diamond.closeSubPath();

        // Dark faces get a wide, faint stroke as a halo, laid down first so that the outline and
        // fill stay crisp above it.
        if (! lightWhite)
        {
            g.setColour (juce::Colour (0xfffab23e).withAlpha (selected ? 0.18f : 0.12f));
            g.strokePath (diamond, juce::PathStrokeType (key.black ? 3.6f : 3.2f, joint, cap));
        }

        g.setColour (lightWhite ? juce::Colour (0xff4c2a0e).withAlpha (0.72f) : juce::Colour (0xffffd384).withAlpha (0.58f));
        g.strokePath (diamond, juce::PathStrokeType (lightWhite ? 1.0f : 0.85f, joint, cap));
        g.setColour ((lightWhite ? juce::Colour (0xffb85a0a) : juce::Colour (0xfffab23e))
                         .withAlpha (selected ? 0.98f : lightWhite ? 0.94f : 0.9f));
        g.fillPath (diamond);
    }
}

//==============================================================================
void OrvaneKeyboard::paintControlStrip (juce::Graphics& g, const KeyboardColours& colours) const
{
    g.setFont (9.0f);
    g.setColour (k (colours, 18));
    g.drawFittedText ("GLIDE", labelArea.toNearestInt(), juce::Justification::centred, 1);

    paintValueStrip (g, pitchStripArea, pitchValue, true, {}, colours);
    paintValueStrip (g, modulationStripArea, modulationValue, false, {}, colours);
}

void OrvaneKeyboard::paintValueStrip (juce::Graphics& g, juce::Rectangle<float> area, float value, bool bipolar,
                                      const juce::String& caption, const KeyboardColours& colours) const
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    g.setColour (k (colours, 14));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (k (colours, 15));
    g.drawRoundedRectangle (area, 3.0f, 1.0f);

    const auto pitch = area.getHeight() / 20.0f;

    for (int i = 0; i < 20; ++i)
    {
        // The cells run from 0 at the bottom to 1 at the top. A bipolar strip lights from the
        // middle towards the value: 0.5 lights none, 0.75 lights cells 10 to 14 and 0.25 lights
        // cells 5 to 9. A unipolar strip at 0 still lights its lowest cell.
        const auto f = (float) i / 19.0f;
        const auto lit = ! bipolar ? value >= f : value >= 0.5f ? (f >= 0.5f && f <= value) : (f >= value && f <= 0.5f);
        g.setColour (k (colours, lit ? 13 : 16));
        g.fillRect (area.getX() + 4.0f, area.getBottom() - (float) (i + 1) * pitch + 1.0f, area.getWidth() - 8.0f, pitch - 2.0f);
    }

    if (bipolar)
        value = juce::jlimit (0.0f, 1.0f, value);

    // The thumb's centre travels between 4 pixels inside either end, and the last 4 turns that
    // centre into the top of an 8 pixel bar. In a strip 108 high, 0.5 puts the centre 54 above the
    // bottom.
    const auto thumbTop = area.getBottom() - 4.0f - (area.getHeight() - 8.0f) * value - 4.0f;
    g.setColour (k (colours, 13).withAlpha ((juce::uint8) 217));
    g.fillRoundedRectangle (area.getX() + 6.0f, thumbTop, area.getWidth() - 12.0f, 8.0f, 3.0f);
    g.setColour (k (colours, 17));
    // This plate is centred on the bar, reaching 3 pixels beyond it above and below, and is
    // painted over it.
    g.fillRoundedRectangle (area.getX() + 4.0f, thumbTop - 3.0f, juce::jmax (area.getWidth() - 8.0f, 0.0f), 14.0f, 4.0f);

    g.setFont (10.0f);
    g.setColour (k (colours, 18));
    g.drawFittedText (caption, (int) area.getX(), (int) (area.getBottom() - 16.0f), (int) area.getWidth(), 12,
                      juce::Justification::centred, 1);
}
