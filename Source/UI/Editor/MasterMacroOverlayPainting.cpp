/*
 * Paints the macro bay and the orbs inside it, taking colours by index from the master block of
 * the skin's scheme. Each paint looks the scheme up again through findSkinColourScheme, so nothing
 * of the skin is cached between paints. Both paint methods work from back to front, and later
 * layers rely on covering earlier ones. An orb also reads state of the bay that owns it, such as
 * whether coloured rings are on, and mixes it with its own animated values for flash, hover and
 * displayed value.
 */
#include "MasterMacroOverlay.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/ReadoutMode.h"

namespace
{
// Entries of the skin's master colour block that the bay paints with.
enum MasterColour
{
    // Unscoped, so that a name serves directly as an index into the block. The numbers follow the
    // block's layout: ReactorKnobLookAndFeel reads entries 3 and 23 by plain number, so a change
    // of layout must reach it too.
    lightFaceBase = 0,
    darkFaceBase = 3,
    accent = 8,
    overlayBackground = 15,
    overlayBorder = 16,
    gridLine = 17,
    gridHighlight = 18,
    titleStrip = 19,
    firstTitleRule = 20,
    secondTitleRule = 21,
    titleText = 22,
    orbTrack = 23,
    orbOutline = 24,
    discOutline = 25,
    handleFill = 26,
    handleOutline = 27,
    nameText = 28
};

constexpr float hexagonRadius = 20.0f;
constexpr float hexagonColumnStep = 34.641014f;   // 20 * sqrt (3): neighbouring centres of a row
// One and a half radii. A hexagon reaches 20 above and below its centre, so neighbouring rows
// overlap by 10 in height.
constexpr float hexagonRowStep = 30.0f;
constexpr float trackStart = juce::MathConstants<float>::pi * 0.75f;
// Three quarters of a turn. A value of 0.5 therefore lies at 0.75 pi + 0.75 pi = 1.5 pi.
constexpr float trackSweep = juce::MathConstants<float>::pi * 1.5f;

const juce::PathStrokeType mitred (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

// A start angle of 0 puts the first corner straight above the centre, so the hexagon stands on a
// point and is sqrt (3) radii wide.
juce::Path makeHexagon (juce::Point<float> centre, float radius)
{
    juce::Path hexagon;
    hexagon.addPolygon (centre, 6, radius, 0.0f);
    return hexagon;
}

// Angles are in radians, clockwise from 12 o'clock. The last argument starts a new sub-path;
// without it the arc would be joined to the path's previous point.
juce::Path makeArc (juce::Point<float> centre, float radius, float from, float to)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    return arc;
}
} // namespace

// A straight gradient from a lighter top left to a darker bottom right. The light skin starts from
// its own base and is shaded less, 0.03 up and 0.08 down against 0.05 and 0.1.
juce::ColourGradient makeOrbFaceGradient (juce::Rectangle<float> area, const MasterColours& colours, bool light)
{
    const auto base = light ? colours[lightFaceBase] : colours[darkFaceBase];
    return juce::ColourGradient (light ? base.brighter (0.03f) : base.brighter (0.05f), area.getTopLeft(),
                                 light ? base.darker (0.08f) : base.darker (0.1f), area.getBottomRight(), false);
}

//==============================================================================
void MasterMacroOverlay::paint (juce::Graphics& g)
{
    const auto& scheme = findSkinColourScheme (*this);
    const auto& c = scheme.master;
    const auto light = scheme.isLightScheme();
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (c[overlayBackground]);
    g.fillRoundedRectangle (bounds, 4.0f);

    {
        // Puts the clip region back at the end of the block, so that the border and title are not
        // bound by it.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (getLocalBounds());

        // Rows and columns run past the far edges because a hexagon centred outside still reaches
        // in by up to its radius. The near edges need no extra row: one at -30 would end at -10.
        for (float y = 0.0f; y < h + 40.0f; y += hexagonRowStep)
        {
            const auto oddRow = ((int) (y / hexagonRowStep)) % 2 == 1;

            // Centres lie two column steps apart and odd rows shift by one step: row 0 has x = 0,
            // 69.3, 138.6 and row 1 has 34.6, 103.9.
            for (float x = oddRow ? hexagonColumnStep : 0.0f; x < w + hexagonColumnStep; x += 2.0f * hexagonColumnStep)
            {
                const auto hexagon = makeHexagon ({ x, y }, hexagonRadius);
                g.setColour (c[gridLine]);
                g.strokePath (hexagon, mitred);
                g.setColour (c[gridHighlight]);
                g.strokePath (hexagon, mitred, juce::AffineTransform::translation (0.5f, 0.5f));
            }
        }

        const auto rim = light ? c[gridLine].withMultipliedAlpha (1.15f) : juce::Colours::black.withAlpha ((juce::uint8) 128);
        // A radial gradient whose radius runs from the centre to a corner, so the full rim colour
        // is reached in the corners alone. In a 300 by 400 bay the radius is 250, and the middle
        // of the left edge gets 150 / 250 = 60% of it.
        juce::ColourGradient vignette (juce::Colours::transparentBlack, bounds.getCentre(), rim, { 0.0f, 0.0f }, true);
        g.setGradientFill (vignette);
        g.fillRoundedRectangle (bounds, 4.0f);
    }

    g.setColour (c[overlayBorder]);
    // The inset of 1 keeps the whole line inside the bay, and jmax keeps the size from going
    // negative in a bay narrower than 2 pixels.
    g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f), 4.0f, 1.0f);

    // A bay lower than the title shrinks the strip to its own height.
    const auto stripHeight = juce::jmin (h, (float) titleHeight);
    g.setColour (c[titleStrip]);
    g.fillRect (0.0f, 0.0f, w, stripHeight);

    if (w > 0.0f)
    {
        // Whole pixel rows keep the two rules sharp. They sit directly below the strip, one under
        // the other.
        const auto ruleY = std::floor (stripHeight);
        g.setColour (light ? c[firstTitleRule] : juce::Colours::black.withAlpha ((juce::uint8) 128));
        g.fillRect (0.0f, ruleY, w, 1.0f);
        g.setColour (c[secondTitleRule]);
        g.fillRect (0.0f, ruleY + 1.0f, w, 1.0f);
    }

    // The contrast is measured against the strip, since that is what lies behind the title.
    g.setColour (holdingContrast (c[titleText], c[titleStrip], textContrastRatio));
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 12.0f, juce::Font::bold).withExtraKerningFactor (0.15f));
    g.drawText ("MACRO // MATRIX", juce::Rectangle<float> (0.0f, 0.0f, w, stripHeight), juce::Justification::centred, true);
}

//==============================================================================
juce::Colour MasterMacroOverlay::MacroOrb::getRingColour (const SkinColourScheme& scheme) const
{
    // The light skin overrides the coloured rings and uses its accent. The modulo lets the palette
    // repeat: with eight colours, index 9 would take colour 1.
    if (overlay.isShowingColoredRings() && ! scheme.isLightScheme())
        return juce::Colour (macroColours[(size_t) index % macroColours.size()]);

    return scheme.master[accent];
}

juce::Image MasterMacroOverlay::MacroOrb::createDragImage() const
{
    // Cleared to transparent, so the corners around the dot stay see-through. The outline is 2
    // thick on a circle from 2 to 13, so it spans 1 to 14 and fits the 15 pixels.
    juce::Image image (juce::Image::ARGB, 15, 15, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (macroColours[(size_t) index % macroColours.size()]));
    g.fillEllipse (2.0f, 2.0f, 11.0f, 11.0f);
    g.setColour (juce::Colours::white);
    g.drawEllipse (2.0f, 2.0f, 11.0f, 11.0f, 2.0f);
    return image;
}

void MasterMacroOverlay::MacroOrb::paint (juce::Graphics& g)
{
    const auto& scheme = findSkinColourScheme (overlay);
    const auto& c = scheme.master;
    const auto light = scheme.isLightScheme();
    const auto w = (float) getWidth(), hf = getFaceHeight();
    const auto centre = juce::Point<float> (w / 2.0f, hf / 2.0f);
    const auto r = getRingRadius();
    const auto ring = getRingColour (scheme);
    // Unlike the ring, the handle keeps the macro's own colour on dark skins even while coloured
    // rings are off.
    const auto handleAccent = light ? c[accent] : juce::Colour (macroColours[(size_t) index % macroColours.size()]);

    const auto face = makeHexagon (centre, r);
    g.setGradientFill (makeOrbFaceGradient ({ 0.0f, 0.0f, w, hf }, c, light));
    g.fillPath (face);
    g.setColour (c[orbOutline]);
    g.strokePath (face, juce::PathStrokeType (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // All ring sizes scale with r. For r = 50 the track lies at 41 and is 5.5 wide, the glow 9.9
    // wide, and the disc's radius is 41 - 6.6 = 34.4, so the glow's inner edge at about 36 clears
    // the disc.
    const auto trackRadius = 0.82f * r, trackWidth = 0.11f * r;
    g.setColour (c[orbTrack]);
    g.strokePath (makeArc (centre, trackRadius, trackStart, trackStart + trackSweep),
                  juce::PathStrokeType (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    const auto v = juce::jlimit (0.0f, 1.0f, displayValue);
    const auto valueAngle = trackStart + v * trackSweep;

    // Near zero there is no arc worth stroking, so both value arc and glow are left out.
    if (v > 0.001f)
    {
        const auto valueArc = makeArc (centre, trackRadius, trackStart, valueAngle);
        g.setColour (ring);
        g.strokePath (valueArc, juce::PathStrokeType (0.7f * trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

        // A negative value stands for no glow. With coloured rings on a dark skin the glow is
        // steady at 0.2 and climbs to 0.6 at full flash; otherwise it appears while a flash lasts.
        // At flash 0.5 that is 0.4 on dark and 0.14 on light.
        auto glow = -1.0f;

        if (overlay.isShowingColoredRings() && ! light)
            glow = 0.2f + 0.4f * flash;
        else if (flash > 0.01f)
            glow = light ? 0.28f * flash : 0.2f + 0.4f * flash;

        if (glow >= 0.0f)
        {
            g.setColour (ring.withAlpha (juce::jlimit (0.0f, 1.0f, glow)));
            g.strokePath (valueArc, juce::PathStrokeType (1.8f * trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    const auto discRadius = trackRadius - 1.2f * trackWidth;
    const auto disc = juce::Rectangle<float> (2.0f * discRadius, 2.0f * discRadius).withCentre (centre);
    // The disc is built from the dark base on both kinds of skin, darkening from its centre to its
    // rim.
    g.setGradientFill (juce::ColourGradient (c[darkFaceBase].brighter (0.1f), centre, c[darkFaceBase].darker (0.2f),
                                             centre.translated (0.0f, discRadius), true));
    g.fillEllipse (disc);
    g.setColour (c[discOutline]);
    g.drawEllipse (disc, 1.0f);

    // getPointOnCircumference measures angles the same way as the arc, so the dot points at the
    // arc's end.
    const auto dotCentre = centre.getPointOnCircumference (0.75f * discRadius, valueAngle);
    const auto dot = 0.08f * r;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 153));
    g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (dotCentre));
    g.setColour (ring.brighter (0.5f));
    g.fillEllipse (juce::Rectangle<float> (0.6f * dot, 0.6f * dot).withCentre (dotCentre));

    const auto handle = getSourceHandle();
    g.setColour (c[handleFill]);
    g.fillEllipse (handle);
    g.setColour (c[handleOutline]);
    g.drawEllipse (handle, 1.0f);
    g.setColour (handleAccent.withAlpha (juce::jlimit (0.0f, 1.0f, 0.4f + 0.6f * handleHover)));
    g.drawEllipse (handle.reduced (1.0f), 1.5f);
    // The sum may pass 1 (0.2 + 0.9 = 1.1 at full hover), hence the clamp; on dark skins the core
    // is opaque from a hover of about 0.89.
    g.setColour (handleAccent.withAlpha (juce::jlimit (0.0f, 1.0f, (light ? 0.12f : 0.2f) + 0.9f * handleHover)));
    g.fillEllipse (handle.reduced (3.5f));

    // The strip is painted while the label component is hidden, so the two texts do not overlap.
    if (! label.isVisible())
    {
        const auto strip = juce::Rectangle<int> (0, getHeight() - nameStripHeight, getWidth(), nameStripHeight);
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, nameFontHeight, juce::Font::bold));

        // The percentage replaces the name while the pointer is on the orb but off its handle. A
        // value drag keeps it up even when the pointer has left.
        if (getReadoutMode() == ReadoutMode::Legacy && overlay.isUsingLegacyDynamicValues()
            && ((hovered && ! overSourceHandle) || draggingValue))
        {
            g.setColour (ring);
            // Shows the slot's value, not the animated displayValue, and the cast cuts decimals
            // off: 0.756 reads 75%.
            g.drawFittedText (juce::String ((int) (slot.value * 100.0f)) + "%", strip, juce::Justification::centred, 1);
        }
        else
        {
            // The name sits on the bay's own background, under the orb's face.
            g.setColour (holdingContrast (c[nameText], c[overlayBackground], largeTextContrastRatio));
            // A long name is squeezed to 85% of its width before it is cut short.
            g.drawFittedText (slot.label, strip, juce::Justification::centred, 1, 0.85f);
        }
    }
}
