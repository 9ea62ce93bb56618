/*
 * Paints a route node in layers, from the card through the preview and texts to the depth strip.
 * rebuildPreviewPath turns the sample buffer into a path in pixel coordinates beforehand, and
 * paint merely strokes it, so the path has to be rebuilt when the size, the buffer or the shown
 * depth changes. Path and tracer rely on the same margins, 32 pixels above the plot and 14 below,
 * and must be changed together. The depth is shaped once in paint and handed to paintDepthBar,
 * which places its fill, marker and handle from it.
 */
#include "SynapseComponent.h"

#include "Parameters/ModulationDepth.h"
#include "Parameters/ModulationTables.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"

/*  How a route node draws itself: the card with its header, grip and slot number, the preview
    of the source scaled by the depth with its tracer, the source and destination texts, and the
    depth strip with its handle, the band other routes add and the values readout; and the
    options button's dots. A light skin paints with the scheme's synapse roles, every other skin
    with fixed colours.
*/

namespace
{
/** The synapse roles among the scheme's modulation entries, in their order. */
enum Role
{
    // The values are indices into the scheme's modulation entries, running from 10 to 28.
    // Inserting or reordering a role shifts those after it onto other entries.
    cardFill = 10,
    headerTop,
    headerBottom,
    outerOutline,
    innerOutline,
    grip,
    slotText,
    plotFill,
    centreLine,
    labelText,
    trackFill,
    modBand,
    centreTick,
    handleTop,
    handleMid,
    handleBottom,
    handleOutline,
    valueText,
    optionDots
};

struct Palette
{
    // A reference, so a palette must not outlive the scheme; the painters here make one per call
    // and do not keep it.
    const SkinColourScheme& scheme;
    bool light;

    juce::Colour operator() (Role role, juce::Colour dark) const
    {
        return light ? scheme.modulation.entries[(size_t) role] : dark;
    }
};

Palette paletteFor (const juce::Component& c)
{
    const auto& scheme = findSkinColourScheme (c);
    return { scheme, scheme.isLightScheme() };
}

juce::Colour sourceColourOf (int source)
{
    const auto* entry = findModSource (source);
    // A source without a table entry falls back to a common colour, so callers need no null test.
    return juce::Colour (entry != nullptr ? entry->colour : unknownModSourceColour);
}

juce::Colour withAlphaByte (juce::Colour c, int alpha)
{
    // Clamped before the cast, as a byte would wrap 256 round to 0. The cast also selects the byte
    // overload rather than the one taking a fraction.
    return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha));
}

juce::Rectangle<int> textArea (juce::Rectangle<int> box)
{
    // Insets the text by 8 pixels on the left and keeps 32 free on the right: a box 100 wide gives
    // 88 - 2 - 26 = 60. The nested minimums stop the width at 0 for narrow boxes, so a box 20 wide
    // gives 6 - 6 = 0.
    const auto i = std::max (0, box.getWidth() - 12), j = std::min (i, 2);
    return { box.getX() + 6 + j, box.getY() + 1, i - j - std::min (i - j, 26), std::max (0, box.getHeight() - 2) };
}
} // namespace

//==============================================================================
void HexButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto palette = paletteFor (*this);
    auto base = palette (optionDots, juce::Colour (0xffD05C00));

    if (down)
        base = base.darker (0.3f);
    else if (highlighted)
        base = base.brighter (0.2f);

    // Applied after the pressed and hover shades, so on dark skins those shades are brightened as
    // well.
    if (! palette.light)
        base = base.brighter (0.9f);

    // Integer division puts the centre on a whole pixel: widths of 20 and 21 both give 10.
    const auto cx = (float) (std::max (0, getWidth() - 4) / 2 + 2), cy = (float) (std::max (0, getHeight() - 4) / 2 + 2);
    g.setColour (base);

    for (const auto dy : { -4.0f, 0.0f, 4.0f })
        g.fillEllipse (cx - 1.0f, cy + dy, 2.0f, 2.0f);
}

//==============================================================================
void SynapseComponent::rebuildPreviewPath()
{
    // Cleared before the early returns, so a node too small or a buffer too short leaves an empty
    // path, which paint skips.
    previewPath.clear();
    const auto n = previewBuffer.getNumSamples();
    const auto w = getWidth(), h = getHeight();
    const auto pw = (float) std::max (0, w - 4);

    // Two samples are the least that make a line, and the division by n - 1 below needs them.
    if (pw <= 0.0f || n < 2)
        return;

    const auto top = std::min (h, 32);
    // Takes off the top and bottom margins and 2 pixels of padding at either edge: a height of 100
    // gives 100 - 32 - 14 - 4 = 50. The path then runs from y 34 to 84 around 59, which is also
    // the middle of the 54-pixel plot in paint.
    const auto ah = (float) std::max (0, h - top - std::min (h - top, 14) - 4);

    if (ah <= 0.0f)
        return;

    const auto y0 = (float) top + 2.0f, centre = y0 + ah / 2.0f;
    const auto s = shapeModulationDepth (shownDepth);
    const auto* data = previewBuffer.getReadPointer (0);

    for (int i = 0; i < n; ++i)
    {
        // Spreads the samples over the width with 2 pixels free at both ends: with 5 samples and a
        // width of 104, sample 2 lands at 2 / 4 * 100 + 2 = 52.
        const auto x = (float) i / (float) (n - 1) * pw + 2.0f;
        // The shaped depth scales the wave about the centre, and a negative one turns it upside
        // down. Samples beyond the plot are flattened at its edge.
        const auto y = juce::jlimit (y0, y0 + ah, centre - s * data[i] * ah * 0.45f);

        if (i == 0)
            previewPath.startNewSubPath (x, y);
        else
            previewPath.lineTo (x, y);
    }
}

void SynapseComponent::paintCard (juce::Graphics& g)
{
    const auto palette = paletteFor (*this);
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The header is 12 pixels high, or the full height of a smaller node; grip and slot number are
    // placed by it.
    const auto hd = (float) std::min (getHeight(), 12);
    const auto fill = palette (cardFill, juce::Colour (0xff131416));

    g.setColour (fill);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
    g.setColour (palette (outerOutline, withAlphaByte (juce::Colours::white, 18)));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 6.0f, 1.0f);
    g.setColour (palette (innerOutline, withAlphaByte (juce::Colours::black, 153)));
    g.drawRoundedRectangle (1.5f, 1.5f, w - 3.0f, h - 3.0f, 5.0f, 1.0f);

    g.setGradientFill (juce::ColourGradient::vertical (palette (headerTop, fill.brighter (0.05f)), 0.0f,
                                                       palette (headerBottom, fill.darker (0.1f)), hd));
    // Painted after the outlines, so it covers their upper part; grip and slot number must follow
    // it to stay visible.
    g.fillRoundedRectangle (0.0f, 0.0f, w, hd + 2.0f, 6.0f);

    g.setColour (palette (grip, withAlphaByte (juce::Colours::white, 10)));
    for (const auto dy : { -2.0f, 0.0f, 2.0f })
        g.drawLine (4.0f, hd / 2.0f + dy, w - 4.0f, hd / 2.0f + dy, 1.0f);

    g.setColour (palette (slotText, withAlphaByte (juce::Colours::white, 64)));
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 9.0f, juce::Font::bold));
    g.drawText (getSlotLabel(), 6, 0, std::max (0, getWidth() - 12), std::max (0, (int) hd), juce::Justification::centredLeft, false);

    if (hovered || dragHover)
    {
        // The outline takes the source's colour, so it follows the chosen source. The light skin
        // uses a stronger alpha, 255 * 0.42, which rounds to 107.
        g.setColour (sourceColourOf (getSourceIndex()).withAlpha ((juce::uint8) juce::roundToInt (255.0f * (palette.light ? 0.42f : 0.3f))));
        g.drawRoundedRectangle (0.0f, 0.0f, w, h, 6.0f, 1.5f);
    }
}

void SynapseComponent::paint (juce::Graphics& g)
{
    const auto palette = paletteFor (*this);
    const auto d = shapeModulationDepth (shownDepth);
    const auto w = getWidth(), h = getHeight();
    const auto source = getSourceIndex();
    const auto colour = sourceColourOf (source);

    paintCard (g);

    // Preview.
    const auto top = (float) std::min (h, 32);
    // What is left between the margins. A height of 100 gives 54; at 46 or less nothing remains
    // and the whole preview is skipped.
    const auto ph = (float) h - top - (float) std::min (h - (int) top, 14);
    const auto bottom = top + ph;

    if (ph > 0.0f && w > 0)
    {
        // Restores the clip region at the end of this block; without it the texts and the depth
        // strip would be cut to the plot area.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (juce::Rectangle<float> (0.0f, top, (float) w, ph).getSmallestIntegerContainer());
        g.setColour (palette (plotFill, withAlphaByte (juce::Colours::black, 128)));
        g.fillRect (juce::Rectangle<float> (0.0f, top, (float) w, ph));

        if (! previewPath.isEmpty())
        {
            // The path is stroked twice, first wide and faint as a glow, then narrow and stronger
            // on top.
            g.setColour (withAlphaByte (colour, 51));
            g.strokePath (previewPath, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            g.setColour (withAlphaByte (colour.brighter (0.3f), 178));
            g.strokePath (previewPath, juce::PathStrokeType (1.2f));
        }

        // An LFO's tracer reads a sample from the preview buffer and so needs it filled; other
        // sources use the live value and can do without.
        if (sourceActive && tracersEnabled() && (! sourceIsLfo || previewBuffer.getNumSamples() > 0))
        {
            float x = 0.0f, y = 0.0f;

            if (sourceIsLfo)
            {
                // The clamped phase keeps the index below inside the buffer: with 65 samples, a
                // phase of 0.5 reads sample 32 and 1.0 reads the last one, 64.
                const auto p = juce::jlimit (0.0f, 1.0f, liveSourcePhase);
                x = p * (float) w;
                const auto sample = previewBuffer.getSample (0, (int) ((float) (previewBuffer.getNumSamples() - 1) * p));
                y = top + ph / 2.0f - d * sample * ph * 0.45f;
            }
            else
            {
                x = (float) w / 2.0f;
                // Other sources stay at mid-width and move vertically, 0 at the bottom and 1 at
                // the top. With the plot from 32 to 86, a value of 0.5 gives 86 - 27 = 59.
                y = bottom + (top - bottom) * liveSourceValue;
            }

            y = juce::jlimit (top, bottom, y);
            // Swings between 0 and 1 about once every 1.05 seconds, taken from the clock, so the
            // vertical line pulses at the same speed however often the node repaints.
            const auto pulse = 0.5f * std::sin (0.006f * (float) juce::Time::getMillisecondCounter()) + 0.5f;
            g.setColour (withAlphaByte (colour, juce::roundToInt (255.0f * pulse * 0.3f)));
            g.drawLine (x, top, x, bottom, 1.0f);
            g.setColour (colour.brighter (0.5f).withAlpha (0.9f));
            g.fillEllipse (x - 3.5f, y - 3.5f, 7.0f, 7.0f);
            // The two strips fade out over 15 pixels on either side of the dot and meet at their
            // strongest at x.
            g.setGradientFill (juce::ColourGradient::horizontal (withAlphaByte (colour, 0), x - 15.0f, withAlphaByte (colour, 128), x));
            g.fillRect (x - 15.0f, y - 1.0f, 15.0f, 2.0f);
            g.setGradientFill (juce::ColourGradient::horizontal (withAlphaByte (colour, 128), x, withAlphaByte (colour, 0), x + 15.0f));
            g.fillRect (x, y - 1.0f, 15.0f, 2.0f);
        }

        g.setColour (palette (centreLine, withAlphaByte (juce::Colours::white, 13)));
        g.fillRect (0, juce::roundToInt (top + ph / 2.0f), w, 1);
    }

    // Source and destination texts.
    g.setColour (palette (labelText, withAlphaByte (juce::Colours::white, 209)));
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 12.0f));
    g.drawText (sourceBox.getText(), textArea (sourceBox.getBounds()), juce::Justification::centredLeft, true);

    // The first text that is not empty wins: grain target, EQ band, route destination, then the
    // box. The box comes last because it reads "Off" while a band binding holds the slot.
    auto destinationText = getGrainTargetLabel();

    if (destinationText.isEmpty())
        destinationText = getOeqBindingLabel();

    if (destinationText.isEmpty())
        destinationText = getRouteDestinationLabel (valueTreeState, getSlotIndex(), destinationBox.getSelectedItemIndex());

    if (destinationText.isEmpty())
        destinationText = destinationBox.getText();

    g.drawText (destinationText, textArea (destinationBox.getBounds()), juce::Justification::centredRight, true);

    int count = 0;
    // The count goes on to the depth strip along with the sum, as routes that cancel out to 0
    // still have to show their marker.
    const auto incoming = computeIncomingDepthModulation (count);
    paintDepthBar (g, getDepthStripBounds(), d, incoming, count, depthDropArmed && isRouteActive(), colour);
}

void SynapseComponent::paintDepthBar (juce::Graphics& g, juce::Rectangle<float> r, float depth, float incoming, int count,
                                      bool dropArmed, juce::Colour c)
{
    const auto palette = paletteFor (*this);
    // The track is inset by 4 pixels, half the handle's width. A strip 108 wide at x 0 gives a
    // track from 4 to 104 with its centre at 54, and a depth of 0.5 puts dx at 54 + 50 * 0.5 = 79.
    // Keeping the width at 0 or more also keeps the limits in the clamps below in order.
    const auto left = r.getX() + 4.0f, tw = std::max (0.0f, r.getWidth() - 8.0f);
    const auto top = r.getY() + 0.35f * r.getHeight(), th = std::max (0.0f, 0.3f * r.getHeight());
    const auto cx = r.getX() + r.getWidth() / 2.0f, half = tw / 2.0f;
    const auto dx = cx + half * depth;

    g.setColour (palette (trackFill, withAlphaByte (juce::Colours::black, 230)));
    g.fillRoundedRectangle (left, top, tw, th, 2.0f);

    // The fill grows from the centre towards the handle, to the left for a negative depth, and is
    // dropped when it would be a pixel wide or less.
    if (std::abs (dx - cx) > 1.0f)
    {
        g.setColour (c.withAlpha ((juce::uint8) juce::roundToInt (255.0f * (palette.light ? 0.5f : 0.4f))));
        g.fillRect (std::min (cx, dx), top, std::abs (dx - cx), th);
    }

    // Stays equal to the depth unless other routes add to it; the readout at the end uses it as
    // the second value.
    auto e = depth;

    if (count > 0)
    {
        e = shapeModulationDepth (juce::jlimit (-1.0f, 1.0f, depth + incoming));
        const auto mx = cx + half * e;

        if (std::abs (mx - dx) > 1.0f)
        {
            g.setColour (palette (modBand, withAlphaByte (juce::Colours::white, 33)));
            g.fillRect (std::min (mx, dx), top - 1.0f, std::abs (mx - dx), th + 2.0f);
        }

        g.setColour (withAlphaByte (c.brighter (0.6f), 191));
        // The marker is 5 pixels wide and centred on the modulated position; the clamp keeps that
        // centre on the track.
        g.drawRoundedRectangle (juce::jlimit (left - 2.5f, left + tw - 2.5f, mx - 2.5f), r.getY() + r.getHeight() / 2.0f - 5.0f, 5.0f, 10.0f,
                                1.5f, 1.0f);

        const auto markWidth = std::min (r.getWidth(), 24.0f);
        g.setColour (withAlphaByte (c.brighter (0.7f), 204));
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 8.0f, juce::Font::bold));
        g.drawText ("MOD", juce::Rectangle<float> (r.getRight() - markWidth, r.getY(), markWidth, r.getHeight()),
                    juce::Justification::centredRight, false);
    }

    if (dropArmed)
    {
        g.setColour (withAlphaByte (c.brighter (0.7f), 166));
        g.drawRoundedRectangle (left - 3.0f, top - 4.0f, std::max (0.0f, tw + 6.0f), std::max (0.0f, th + 8.0f), 4.0f, 1.5f);
    }

    g.setColour (palette (centreTick, withAlphaByte (juce::Colours::white, 38)));
    g.fillRect (cx - 0.5f, top - 2.0f, 1.0f, th + 4.0f);

    // Handle.
    const auto kh = r.getHeight() - 1.0f;
    const auto kt = r.getY() + r.getHeight() / 2.0f - kh / 2.0f;
    // The handle is 8 pixels wide and centred on dx. At full depth in the 108-pixel strip it
    // starts at 100 and ends at 108, flush with the strip's edge.
    const auto kl = juce::jlimit (left - 4.0f, left + tw - 4.0f, dx - 4.0f);
    juce::ColourGradient handle (palette (handleTop, juce::Colours::white.darker (0.7f)), kl, kt,
                                 palette (handleBottom, juce::Colours::black), kl, kt + kh, false);
    handle.addColour (0.3, palette (handleMid, juce::Colours::white.darker (0.5f)));
    g.setGradientFill (handle);
    g.fillRoundedRectangle (kl, kt, 8.0f, kh, 1.5f);
    g.setColour (palette (handleOutline, juce::Colours::black));
    g.drawRoundedRectangle (kl, kt, 8.0f, kh, 1.5f, 1.0f);
    g.setColour (c.darker (palette.light ? 0.12f : 0.4f));
    // A one-pixel line down the middle of the handle carries the source's colour, darkened less on
    // a light skin.
    g.fillRect (kl + 3.5f, kt + 3.0f, 1.0f, kh - 6.0f);

    // Both the global switch and the node's own flag must be on. With other routes acting, the
    // text shows the set depth, an arrow and the modulated depth.
    if (showSynapseValuesGlobally() && showValuesHere)
    {
        g.setColour (palette (valueText, withAlphaByte (juce::Colours::white, 204)));
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 10.0f, juce::Font::bold));
        const auto text = count < 1 ? depthTravelText (depth) : depthTravelText (depth) + " -> " + depthTravelText (e);
        g.drawText (text, r, juce::Justification::centred, false);
    }
}
