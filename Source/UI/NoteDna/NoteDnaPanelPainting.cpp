/*
 * Paints the Note DNA panel from the layout, the skin's colours and the current locks. paint first
 * draws a cached backdrop, then the changing contents over it, and the status last so that it lies
 * on top. The note bar and the lock list are each painted by one method called in both passes,
 * with backdropPart choosing the half, so the two halves share their geometry. Whatever follows
 * locks, selection, mouse or pulse belongs in the second pass, because the cached image would keep
 * its old look. Cards, wells and buttons come from shared helpers, and most small text passes
 * through readable to keep its contrast.
 */
#include "NoteDnaPanel.h"

#include "Parameters/ParameterValueText.h"
#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/PageSkinRoles.h"

#include <cmath>

namespace
{
using namespace PageSkinRoles;
using namespace NoteDnaColours;

// The smallest text the page draws, in pixels: the canvas shrinks with the window (to 0.87 in
// the editor at scale 1), and no text goes below what stays readable.
constexpr float smallestTextHeight = 9.0f;

// The floor applies after scaling: a caption of 8.8 at scale 0.87 would be 7.66 pixels high and is
// set at 9 instead. Text can therefore take more room than its scaled area suggests, which the
// ellipsis or the fitting then absorbs.
juce::Font pageFont (float height, bool bold)
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, std::max (height, smallestTextHeight),
                                    bold ? juce::Font::bold : juce::Font::plain);
}

/** One line, an ellipsis when it does not fit. */
void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour, float height, bool bold,
               juce::Justification justification)
{
    g.setColour (colour);
    g.setFont (pageFont (height, bold));
    g.drawText (text, area, justification, true);
}

/** Squeezed into at most lines lines. */
void drawFitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour, float height, bool bold,
                 juce::Justification justification, int lines)
{
    g.setColour (colour);
    g.setFont (pageFont (height, bold));
    // JUCE fits text into whole-pixel rectangles, hence the rounding of the area.
    g.drawFittedText (text, area.toNearestInt(), justification, lines);
}

juce::ColourGradient vertical (juce::Colour top, juce::Colour bottom, juce::Rectangle<float> r)
{
    return juce::ColourGradient::vertical (top, r.getY(), bottom, r.getBottom());
}

juce::ColourGradient diagonal (juce::Colour topLeft, juce::Colour bottomRight, juce::Rectangle<float> r)
{
    // The last argument keeps the gradient linear; true would make it radial around the top left
    // corner.
    return { topLeft, r.getTopLeft(), bottomRight, r.getBottomRight(), false };
}

juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

void ring (juce::Graphics& g, juce::Point<float> centre, float diameter, float width)
{
    // The stroke is centred on the circle, so the ring reaches half its width beyond the diameter:
    // 18 with a stroke of 1.4 measures 19.4 across.
    g.drawEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre), width);
}

void dot (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}
} // namespace

//==============================================================================
void NoteDnaPanel::drawTextWithDelta (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour,
                                      float height, juce::Justification justification)
{
    // The page's face has no Greek letters: the delta sign is set in the embedded sans-serif.
    const auto font = pageFont (height, true);
    // Takes the same height floor as pageFont, so that the sign does not shrink away from the text
    // beside it.
    const auto deltaFont = EmbeddedFonts::makeFont (EmbeddedFonts::verdana, std::max (height, smallestTextHeight), juce::Font::bold);
    const auto delta = deltaSignText();
    juce::GlyphArrangement glyphs;
    auto x = 0.0f;

    // Cuts the text into runs of one font each. For "VALUE / " followed by the sign, indexOf gives
    // 8, so the first pass lays out those eight characters in the page font; the second finds the
    // sign at 0 and uses the other font. Without a further sign the rest goes in one piece. Each
    // pass removes at least one character, provided the delta sign is not empty.
    for (auto rest = text; rest.isNotEmpty();)
    {
        const auto at = rest.indexOf (delta);
        const auto piece = at == 0 ? delta : rest.substring (0, at < 0 ? rest.length() : at);
        const auto& pieceFont = at == 0 ? deltaFont : font;
        glyphs.addLineOfText (pieceFont, piece, x, 0.0f);
        // Advances by the width in the font just used, so the next run starts where this one ends.
        x += pieceFont.getStringWidthFloat (piece);
        rest = rest.substring (piece.length());
    }

    // The runs were laid out from the origin and are moved into the area as one line here. Nothing
    // is shortened, so a text wider than the area runs over its edges.
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification);
    g.setColour (colour);
    glyphs.draw (g);
}

// Layers a sunken field from the bottom up: a dropped shadow, the face, the outline and a thin
// sheen along the top edge. The order matters, as each fill covers part of the one before.
void NoteDnaPanel::paintWell (juce::Graphics& g, juce::Rectangle<float> r, const WellStyle& w) const
{
    const auto& s = scheme;
    // The pairs in WellStyle hold the light skin's value first and the dark skin's second.
    const auto pick = [&s] (std::pair<float, float> lightDark) { return isLight (s) ? lightDark.first : lightDark.second; };

    g.setColour (shadow (s).withMultipliedAlpha (pick (w.shadow)));
    g.fillRoundedRectangle (r.translated (0.0f, w.drop), w.corner + w.shadowGrow);
    g.setGradientFill (vertical (surfaceDeep (s).interpolatedWith (surfaceRaised (s), pick (w.topMix)),
                                 surfaceDeep (s).interpolatedWith (shadow (s), pick (w.bottomMix)), r));
    g.fillRoundedRectangle (r, w.corner);
    g.setColour (outline (s).withMultipliedAlpha (pick (w.outline)));
    g.drawRoundedRectangle (r.reduced (0.5f), w.corner, w.outlineWidth);
    g.setColour (highlightFaint (s).withMultipliedAlpha (pick (w.sheen)));
    // The inset at both ends keeps the sheen off the rounded corners.
    g.drawLine (r.getX() + w.sheenInset, r.getY() + 1.0f, r.getRight() - w.sheenInset, r.getY() + 1.0f, w.sheenWidth);
}

void NoteDnaPanel::paint (juce::Graphics& g)
{
    // Without a positive scale there is no area to draw into, and the sizes below are multiples of
    // the scale.
    if (layoutScale() <= 0.0f)
        return;

    // What changes only with the size and the skin is kept as an opaque layer; the note bar's
    // and the list's contents, the buttons and the status are drawn over it.
    const auto layout = computeLayout();
    // The key and the size passed below decide when the layer is drawn anew. Anything else that
    // paintBackdrop comes to depend on must be added to the key, or the old image stays on screen.
    const auto key = CachedLayerImage::Key().add (skin.id.hashCode64()).add (scheme.panel.lightMode).get();
    backdrop.draw (g, getWidth(), getHeight(), key, [&] (juce::Graphics& layer) { paintBackdrop (layer, layout); });

    // Passing false draws the changing half of what paintBackdrop drew with true.
    paintNoteBar (g, layout, false);
    paintLockList (g, layout, false);
    paintLockInspector (g, layout);

    if (statusText.isNotEmpty())
        paintStatus (g);
}

// Draws bottom up: the page gradient, the large frame, then the header and the cards that lie on
// it. The mixing amounts of the page gradient are repeated in findTextGrounds, so the two must be
// changed together.
void NoteDnaPanel::paintBackdrop (juce::Graphics& g, const Layout& layout) const
{
    const auto& s = scheme;
    const auto light = isLight (s);
    const auto h = (float) getHeight();

    g.setGradientFill (juce::ColourGradient::vertical (background (s).interpolatedWith (surfaceHigh (s), light ? 0.18f : 0.1f), 0.0f,
                                                       background (s).interpolatedWith (shadow (s), light ? 0.035f : 0.16f), h));
    // Without a colour argument fillAll uses the gradient just set and covers the whole layer,
    // which keeps it opaque.
    g.fillAll();

    // The numbers are in the units of the unscaled design; designRect places and scales them.
    const auto frame = designRect (6, 63, 1204, 665);
    g.setGradientFill (vertical (surfaceRaised (s).withMultipliedAlpha (light ? 0.22f : 0.18f),
                                 surfaceDeep (s).withMultipliedAlpha (light ? 0.12f : 0.2f), frame));
    g.fillRoundedRectangle (frame, 9.0f);
    g.setColour (highlightFaint (s).withMultipliedAlpha (light ? 0.3f : 0.18f));
    g.drawRoundedRectangle (frame.reduced (0.5f), 9.0f, 0.65f);

    paintHeader (g, layout);
    paintNoteBar (g, layout, true);
    paintLockList (g, layout, true);
    paintInspectorCard (g, layout);
}

void NoteDnaPanel::paintHeader (juce::Graphics& g, const Layout& layout) const
{
    const auto& s = scheme;
    const auto light = isLight (s);
    const auto k = layoutScale();
    const auto band = layout.headerBand;

    g.setColour (shadow (s).withMultipliedAlpha (light ? 0.12f : 0.36f));
    // The dark line lies on the band's lower edge and the hairline one pixel above it, so the pair
    // reads as a groove.
    g.drawLine (band.getX() + 15.0f * k, band.getBottom(), band.getRight() - 15.0f * k, band.getBottom(), 1.5f * k);
    g.setColour (hairline (s).withMultipliedAlpha (light ? 0.54f : 0.36f));
    g.drawLine (band.getX() + 15.0f * k, band.getBottom() - 1.0f, band.getRight() - 15.0f * k, band.getBottom() - 1.0f, 0.75f * k);

    // The emblem: a hexagon around an eighth note, its amber deepened on a light skin's pale
    // band as far as a graphic needs to stand out (3:1).
    const auto emblem = light ? darkenedToContrast (amber, background (s), 3.0) : amber;
    const auto square = designRect (17, 12, 40, 40);
    const auto centre = square.getCentre();
    const auto e = 40.0f * k;
    juce::Path hexagon;

    // Starts at -90 degrees, which is the top, and steps by 60. At scale 1 the radius is 0.48 * 40
    // = 19.2, so the first corner lies 19.2 pixels above the centre and the hexagon stands on a
    // point.
    for (int v = 0; v < 6; ++v)
    {
        const auto angle = juce::degreesToRadians (60.0f * (float) v - 90.0f);
        const juce::Point<float> corner (centre.x + 0.48f * e * std::cos (angle), centre.y + 0.48f * e * std::sin (angle));

        if (v == 0)
            hexagon.startNewSubPath (corner);
        else
            hexagon.lineTo (corner);
    }

    hexagon.closeSubPath();
    g.setColour (shadow (s).withMultipliedAlpha (light ? 0.2f : 0.58f));
    // The shadow is the same outline moved down, drawn first so that the fill and the amber stroke
    // cover its upper part.
    g.strokePath (hexagon, roundStroke (3.2f * k), juce::AffineTransform::translation (0.0f, 1.5f * k));
    g.setGradientFill (diagonal (amber.withAlpha (light ? 0.1f : 0.16f), orange.withAlpha (light ? 0.035f : 0.07f), square));
    g.fillPath (hexagon);
    g.setColour (emblem.withAlpha ((juce::uint8) 240));
    g.strokePath (hexagon, roundStroke (1.9f * k));
    g.setColour (orange.withAlpha (light ? 0.18f : 0.25f));
    // Scaling about the emblem's centre keeps the inner hexagon concentric; scaled about the
    // origin it would slide towards the top left of the page.
    g.strokePath (hexagon, roundStroke (0.7f * k), juce::AffineTransform::scale (0.86f, 0.86f, centre.x, centre.y));

    // The box of the note, 21 by 25 at scale 1. The head, stem and flag are given as fractions of
    // it, so the glyph keeps its proportions at any size.
    const auto b = square.reduced (9.5f * k, 7.5f * k);
    const juce::Rectangle<float> head (b.getX() + 0.1f * b.getWidth(), b.getY() + 0.62f * b.getHeight(), 0.46f * b.getWidth(),
                                       0.29f * b.getHeight());
    // Places the stem 73 percent across the head, whose width is 0.46 of the box.
    const auto stemX = head.getX() + 0.46f * 0.73f * b.getWidth();
    // The lower limit keeps the stem from becoming thinner than 1.4 scaled pixels.
    const auto stemWidth = std::max (0.115f * b.getWidth(), 1.4f * k);
    const auto stemTop = b.getY() + 0.11f * b.getHeight();
    juce::Path note;
    note.addEllipse (head);
    // The stem ends 55 percent down the head, so the two shapes overlap and no gap shows between
    // them.
    note.addRectangle (stemX, stemTop, stemWidth, head.getY() + 0.55f * head.getHeight() - stemTop);
    note.startNewSubPath (stemX + 0.18f * stemWidth, stemTop);
    note.lineTo (stemX + stemWidth, stemTop);
    // The first curve is the flag's outer edge, running from the top of the stem to its tip at
    // 0.86 by 0.43 of the box. The second returns to the stem at 0.29, which gives the flag its
    // thickness there.
    note.cubicTo (b.getX() + 0.8f * b.getWidth(), b.getY() + 0.13f * b.getHeight(), b.getX() + 0.94f * b.getWidth(),
                  b.getY() + 0.27f * b.getHeight(), b.getX() + 0.86f * b.getWidth(), b.getY() + 0.43f * b.getHeight());
    note.cubicTo (b.getX() + 0.79f * b.getWidth(), b.getY() + 0.35f * b.getHeight(), b.getX() + 0.69f * b.getWidth(),
                  b.getY() + 0.31f * b.getHeight(), stemX + 0.4f * stemWidth, b.getY() + 0.29f * b.getHeight());
    note.closeSubPath();
    g.setColour (emblem.withAlpha ((juce::uint8) 250));
    g.fillPath (note);

    // Rounded to whole pixels, unlike the line below it.
    drawLine (g, "NOTE DNA", designRect (69, 7, 250, 34).toNearestInt().toFloat(), accentText (s).withAlpha ((juce::uint8) 250),
              28.0f * k, true, juce::Justification::centredLeft);
    drawLine (g, "PER-NOTE SOUND STATES", designRect (70, 39, 280, 17), readable (accentTextSoft (s).withAlpha ((juce::uint8) 184)),
              11.2f * k, true, juce::Justification::centredLeft);
}

// Called twice per repaint of the layer: with true it draws the card, the well, the map's ground
// and the octave lines, and with false the names, counts, note marks and the WRITE block. The lane
// is worked out before the split so that the marks land on the ground drawn for them.
void NoteDnaPanel::paintNoteBar (juce::Graphics& g, const Layout& layout, bool backdropPart) const
{
    const auto& s = scheme;
    const auto light = isLight (s);
    const auto k = layoutScale();
    const auto strip = layout.noteStrip;
    // The width is held at zero or more, because a strip narrower than the two insets of 13 would
    // give a negative lane.
    const juce::Rectangle<float> lane (strip.getX() + 13.0f * k, strip.getY() + 28.0f * k, std::max (strip.getWidth() - 26.0f * k, 0.0f),
                                       29.0f * k);
    // The 128 MIDI notes share the lane evenly, and note i starts i cells from its left edge.
    const auto cellWidth = lane.getWidth() / 128.0f;
    const auto caption = readable (accentCaption (s).withAlpha (0.78f));

    if (backdropPart)
    {
        paintCard (g, layout.noteBar, 7.0f, true, false);
        // The style's values are given by position, so their order must follow WellStyle.
        paintWell (g, layout.currentNoteBlock, { 1.3f, 5.0f, 0.5f, { 0.12f, 0.34f }, { 0.3f, 0.12f }, { 0.02f, 0.15f }, { 0.82f, 0.58f }, 0.85f, 7.0f * k, 0.7f, { 0.44f, 0.36f } });

        g.setColour (surfaceRaised (s).withMultipliedAlpha (light ? 0.62f : 0.74f));
        g.fillRoundedRectangle (strip, 5.0f);
        g.setColour (outline (s).withMultipliedAlpha (light ? 0.62f : 0.38f));
        g.drawRoundedRectangle (strip.reduced (0.5f), 5.0f, 0.7f);
        drawLine (g, "NOTE MAP", designRect (291, 84, 100, 13), caption, 8.8f * k, true, juce::Justification::centredLeft);

        g.setColour (surfaceDeep (s).withMultipliedAlpha (light ? 0.24f : 0.34f));
        g.fillRoundedRectangle (lane, 2.0f);
        g.setColour (outline (s).withMultipliedAlpha (light ? 0.32f : 0.2f));
        g.drawRoundedRectangle (lane.reduced (0.5f), 2.0f, 0.55f);
        g.setColour (textPrimary (s).withMultipliedAlpha (light ? 0.07f : 0.09f));
        const auto middle = std::round (lane.getY() + lane.getHeight() / 2.0f);
        g.drawLine (lane.getX() + k, middle, lane.getRight() - k, middle);

        // The C of each octave.
        g.setColour (textPrimary (s).withMultipliedAlpha (light ? 0.032f : 0.042f));

        // Marks notes 0, 12 and so on up to 120, eleven lines in all. Rounding x to a whole pixel
        // keeps each one-pixel line sharp, at the price of being up to half a pixel off its cell.
        for (int i = 0; i < 128; i += 12)
            g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (lane.getX() + (float) i * cellWidth), lane.getY() + 3.0f * k, 1.0f,
                                                std::max (lane.getHeight() - 6.0f * k, 0.0f)));
        // Ends the cached half: nothing above this point may depend on the current note or the
        // locks.
        return;
    }

    const auto note = currentNote();
    const auto lockedNotes = lockedNoteCount();
    // Both arrows are enabled on the same condition, that at least one note holds a lock; with
    // none they are drawn faint.
    paintArrowButton (g, designRect (33, 93, 34, 34), -1, lockedNotes > 0);
    paintArrowButton (g, designRect (221, 93, 34, 34), 1, lockedNotes > 0);
    drawLine (g, formatMidiNoteName (note), designRect (82, 86, 128, 36), accentText (s).withAlpha (0.99f), 24.5f * k, true,
              juce::Justification::centred);
    drawLine (g, noteLockLine ((int) locks.size(), note), designRect (82, 123, 128, 20), readable (accentTextSoft (s).withAlpha (0.76f)),
              9.2f * k, true, juce::Justification::centred);
    drawLine (g, notesWithDnaText (lockedNotes), designRect (750, 84, 151, 13), caption, 8.8f * k, true,
              juce::Justification::centredRight);

    // Read once so that the halo and the bar of this pass share the same phase. With p between 0
    // and 1 the alpha values stay in range: the dark bar goes from 0.86 to 0.86 + 0.14 = 1.
    const auto p = pulse();
    // Leaves a gap of 0.35 pixels between cells but draws at least one pixel. A cell 1.2 wide
    // would come to 0.85 and is drawn 1.0 wide, so a lock stays visible on a narrow panel.
    const auto drawn = std::max (cellWidth - 0.35f, 1.0f);

    for (int i = 0; i < 128; ++i)
    {
        const auto x = lane.getX() + (float) i * cellWidth;

        // The current note is tested first, so it shows the amber bar even when it holds locks as
        // well.
        if (i == note)
        {
            const auto glow = amber.interpolatedWith (highlightFaint (s), light ? 0.02f + 0.03f * p : 0.06f + 0.07f * p);
            g.setColour (glow.withAlpha (light ? 0.04f + 0.1f * p : 0.06f + 0.19f * p));
            // The halo reaches 1.8 beyond the cell on the left, and the added 3.6 gives it the
            // same reach on the right.
            g.fillRoundedRectangle ({ x - 1.8f * k, lane.getY() - 2.6f * k, drawn + 3.6f * k, lane.getHeight() + 5.2f * k }, 1.8f * k);
            const juce::Rectangle<float> bar (x - 0.7f * k, lane.getY() - 1.1f * k, drawn + 1.4f * k, lane.getHeight() + 2.2f * k);
            g.setColour (glow.withAlpha (light ? 0.88f + 0.1f * p : 0.86f + 0.14f * p));
            g.fillRoundedRectangle (bar, 1.2f * k);
            g.setColour (highlightFaint (s).withMultipliedAlpha (light ? 0.3f : 0.22f));
            g.drawRoundedRectangle (bar.reduced (0.35f * k), k, 0.55f * k);
        }
        else if (interactionService.lockedNotes[(size_t) i])
        {
            const auto top = lane.getY() + 0.24f * lane.getHeight();
            // The mark covers the middle of the lane: it starts 24 percent down and stops 20
            // percent above the bottom, leaving 56 percent. In a lane 29 high that is 16.24.
            const auto height = std::max (lane.getBottom() - top, 0.0f) - 0.2f * lane.getHeight();
            g.setColour (cyan.withAlpha (light ? 0.08f : 0.12f));
            g.fillRoundedRectangle ({ x - k, top - 1.4f * k, drawn + 2.0f * k, height + 2.8f * k }, 1.2f * k);
            g.setColour (cyan.withAlpha ((juce::uint8) 209));
            g.fillRoundedRectangle ({ x, top, drawn, std::max (height, 0.0f) }, 0.8f * k);
        }
    }

    // WRITE.
    const auto w = layout.writeBlock;
    const auto state = interactionService.writeState;
    // Any state but Off counts as armed, so a state added to the service would light the block and
    // offer DISARM.
    const auto armed = state != NoteDnaInteractionService::Off;
    paintCard (g, w, 6.0f, true, armed);

    if (armed)
    {
        g.setColour (amber.withAlpha (light ? 0.06f : 0.1f));
        g.fillRoundedRectangle (w.reduced (1.5f), 4.5f);
        g.setColour (amber.withAlpha ((juce::uint8) 224));
        // An amber bar inside the left edge, shortened by 11 at either end and held at zero height
        // on a very low block.
        g.fillRoundedRectangle ({ w.getX() + 4.0f * k, w.getY() + 11.0f * k, 2.4f * k, std::max (w.getHeight() - 22.0f * k, 0.0f) }, 1.0f);
    }

    drawLine (g, "WRITE", designRect (947, 90, 88, 20), armed ? amber.withAlpha (0.99f) : accentText (s).withAlpha (0.94f), 16.0f * k,
              true, juce::Justification::centredLeft);
    drawFitted (g, writeHintText(), designRect (947, 113, 150, 22), readable (accentCaption (s).withAlpha ((juce::uint8) 184)), 8.9f * k,
                false, juce::Justification::centredLeft, 2);
    // The button names the action, not the state, so its caption is the reverse of what the block
    // shows.
    paintPageButton (g, designRect (1108, 93, 70, 44), armed ? "DISARM" : "ARM", true, armed, false);
}

// Split in two like the note bar: the card and the column captions belong to the cached layer,
// while the title, rows, buttons and scroll bar are drawn on each paint.
void NoteDnaPanel::paintLockList (juce::Graphics& g, const Layout& layout, bool backdropPart) const
{
    const auto& s = scheme;
    const auto light = isLight (s);
    const auto k = layoutScale();
    const auto count = (int) locks.size();

    if (backdropPart)
    {
        paintCard (g, layout.lockListCard, 7.0f, true, false);
        paintListColumns (g, layout.columnBand);
        return;
    }

    drawLine (g, currentNoteName() + " DIFFERENCES", designRect (29, 185, 280, 23), accentText (s).withAlpha (0.96f), 15.2f * k, true,
              juce::Justification::centredLeft);
    drawLine (g, lockCountText (count), designRect (600, 187, 185, 18),
              readable (accentCaption (s).withAlpha (0.74f)), 9.2f * k, true, juce::Justification::centredRight);

    // Stops at the end of the visible rows or of the locks, whichever comes first. With 14 locks
    // and an offset of 10, v can go no further than 3, so at most four rows are drawn and the
    // index stays inside the vector.
    for (int v = 0; v < visibleRows && listOffset + v < count; ++v)
        paintLockRow (g, lockRowBounds (v), locks[(size_t) (listOffset + v)]);

    const auto r = layout.rowsArea;

    if (locks.empty())
    {
        const auto inner = r.reduced (8.0f * k, 12.0f * k);
        // The placeholder takes 82 percent of the width and 58 percent of the height left after
        // the margins of 8 and 12 on each side, centred in that area.
        const auto box = juce::Rectangle<float> (0.82f * (r.getWidth() - 16.0f * k), 0.58f * std::max (r.getHeight() - 24.0f * k, 0.0f))
                             .withCentre (inner.getCentre());
        g.setColour (surfaceDeep (s).withMultipliedAlpha (light ? 0.38f : 0.52f));
        g.fillRoundedRectangle (box, 6.0f);
        g.setColour (outline (s).withMultipliedAlpha (light ? 0.48f : 0.3f));
        g.drawRoundedRectangle (box.reduced (0.5f), 6.0f, 0.7f);
        const juce::Point<float> mark (box.getCentreX(), box.getY() + 34.0f * k);
        g.setColour (orange.withAlpha (0.54f));
        ring (g, mark, 18.0f * k, 1.4f * k);
        dot (g, mark, 4.6f * k);
        drawLine (g, emptyListTitle(), { box.getX(), box.getY() + 52.0f * k, box.getWidth(), 31.0f * k },
                  readable (accentText (s).withAlpha (0.78f)), 16.0f * k, true, juce::Justification::centred);
        // The hint starts 88 below the top of the box and takes what remains; on a low box its
        // height is held at zero instead of turning negative.
        const auto top = box.getY() + 88.0f * k;
        drawFitted (g, "Add a target below, or arm WRITE and move a supported control.",
                    { box.getX() + 34.0f * k, top, box.getWidth() - 68.0f * k, std::max (box.getBottom() - top, 0.0f) },
                    readable (accentCaption (s).withAlpha (0.68f)), 10.5f * k, false, juce::Justification::centredTop, 2);
    }

    // The action buttons, split as the hit test splits the row.
    const auto a = layout.actionRow;
    const auto gap = 8.0f * k;
    // The first button takes 29 percent and the other three share the rest after three gaps. In a
    // row 600 wide at scale 1 these are 174 and (600 - 174 - 24) / 3 = 134, which add up to 600
    // with the gaps. Changing a fraction here without the hit test would move the picture away
    // from the clickable area.
    const auto first = 0.29f * a.getWidth();
    const auto each = std::max ((a.getWidth() - first - 3.0f * gap) / 3.0f, 0.0f);
    // Disabled at the same limit at which showAddLockMenu refuses to open.
    paintPageButton (g, a.withWidth (first), "+ ADD LOCK", count < maximumLocks, true, false);
    paintPageButton (g, { a.getX() + first + gap, a.getY(), each, a.getHeight() }, "COPY NOTE", true, false, false);
    paintPageButton (g, { a.getX() + first + 2.0f * gap + each, a.getY(), each, a.getHeight() }, "PASTE NOTE", true, false, false);
    const auto lastX = a.getX() + first + 3.0f * gap + 2.0f * each;
    // Its width runs to the row's right edge instead of using each, so rounding cannot leave a
    // sliver there.
    paintPageButton (g, { lastX, a.getY(), std::max (a.getRight() - lastX, 0.0f), a.getHeight() }, "CLEAR NOTE", count > 0, false, true);

    // Drawn only when some locks are out of view, which also keeps the divisor count - visibleRows
    // at 1 or more.
    if (count > visibleRows)
    {
        const juce::Rectangle<float> track (r.getRight() - 4.0f * k, r.getY(), 2.0f * k, r.getHeight());
        g.setColour (outlineSoft (s).withMultipliedAlpha (0.32f));
        g.fillRoundedRectangle (track, 1.0f);
        const auto thumb = std::max ((float) visibleRows / (float) count * r.getHeight(), 0.0f);
        // Maps the offset onto the travel left beside the thumb. If 10 of 20 locks were visible in
        // an area 400 high, the thumb would be 200, and an offset of 5 would put it half way along
        // the free 200, at 100.
        const auto y = r.getY() + (float) listOffset / (float) (count - visibleRows) * (r.getHeight() - thumb);
        g.setColour (orange.withAlpha (0.64f));
        g.fillRoundedRectangle (track.withY (y).withHeight (thumb), 1.0f);
    }
}

void NoteDnaPanel::paintListColumns (juce::Graphics& g, juce::Rectangle<float> b) const
{
    const auto& s = scheme;
    const auto k = layoutScale();
    paintWell (g, b, { 1.0f, 3.0f, 0.5f, { 0.1f, 0.28f }, { 0.22f, 0.1f }, { 0.01f, 0.12f }, { 0.84f, 0.55f }, 0.75f, 4.0f * k, 0.6f, { 0.42f, 0.28f } });

    // Six edges for five columns, as fractions of the width. paintLockRow repeats them as 0.43,
    // 0.54, 0.71 and 0.86, so the captions and the cells must be moved together.
    constexpr float columns[] { 0.0f, 0.43f, 0.54f, 0.71f, 0.86f, 1.0f };
    const char* captions[] { "TARGET", "MODE", "VALUE / ", "EFFECTIVE", "STATE" };
    const auto caption = readable (accentCaption (s).withAlpha (0.78f));

    for (int c = 0; c < 5; ++c)
    {
        // Each caption keeps 10 free on both sides of its column.
        const juce::Rectangle<float> area (b.getX() + columns[c] * b.getWidth() + 10.0f * k, b.getY(),
                                           std::max ((columns[c + 1] - columns[c]) * b.getWidth() - 20.0f * k, 0.0f), b.getHeight());

        // This caption ends in the delta sign, which needs a second font; the others go through
        // drawLine.
        if (c == 2)
            drawTextWithDelta (g, juce::String (captions[c]) + deltaSignText(), area, caption, 9.2f * k, juce::Justification::centred);
        else
            drawLine (g, captions[c], area, caption, 9.2f * k, true,
                      c == 0 ? juce::Justification::centredLeft : juce::Justification::centred);
    }
}

// Paints one lock from left to right: marker, name, mode pill, value, effective value and state.
// The background comes first, with the hover or the selection laid over the card.
void NoteDnaPanel::paintLockRow (juce::Graphics& g, juce::Rectangle<float> q, const ORVANE::NoteDNA::LockInfo& lock) const
{
    const auto& s = scheme;
    const auto light = isLight (s);
    const auto k = layoutScale();
    const auto h = q.getHeight(), cy = q.getCentreY();
    // Compared by text rather than by target id, so a lock without a descriptor can be selected
    // too.
    const auto selected = lock.targetText == selectedTargetId;
    // A selected row takes no hover look, so the two overlays below cannot both be drawn.
    const auto hovered = ! selected && isMouseInside (q);
    // Null for a target that is not known, which turns the state dot red and stops its pulse.
    const auto* target = descriptorOf (lock);
    const auto known = target != nullptr;

    paintCard (g, q, 5.0f, selected || hovered, selected);

    if (hovered)
    {
        g.setColour (highlightFaint (s).withMultipliedAlpha (light ? 0.12f : 0.08f));
        g.fillRoundedRectangle (q.reduced (1.2f), 4.0f);
        g.setColour (outline (s).withMultipliedAlpha (light ? 0.88f : 0.7f));
        g.drawRoundedRectangle (q.reduced (0.8f), 4.4f, 0.8f);
    }

    if (selected)
    {
        g.setGradientFill (diagonal (amber.withAlpha (light ? 0.07f : 0.14f), orange.withAlpha (light ? 0.025f : 0.055f), q));
        g.fillRoundedRectangle (q.reduced (1.2f), 4.0f);
        g.setColour (amber.withAlpha (light ? 0.13f : 0.22f));
        // A wide faint bar under a narrow strong one makes the selection edge glow. Both heights
        // are held at zero for a very low row.
        g.fillRoundedRectangle ({ q.getX() + k, q.getY() + 6.0f * k, 7.0f * k, std::max (h - 12.0f * k, 0.0f) }, 2.2f * k);
        g.setColour (amber.withAlpha (0.96f));
        g.fillRoundedRectangle ({ q.getX() + 3.1f * k, q.getY() + 8.0f * k, 2.4f * k, std::max (h - 16.0f * k, 0.0f) }, 1.0f);
    }

    const juce::Point<float> marker (q.getX() + 26.0f * k, cy);
    g.setColour (selected ? amber.withAlpha (0.96f) : textPrimary (s).withAlpha (0.66f));
    ring (g, marker, 16.0f * k, 1.6f * k);
    g.setColour (selected ? amber.withAlpha (0.98f) : textPrimary (s).withAlpha (0.74f));
    dot (g, marker, 4.6f * k);

    // A lock of a target this build does not know is dimmed: its name and effective value are faint.
    const auto texts = rowTexts (lock);
    // Starts 48 in, clear of the marker, and the subtracted 48 makes it end at the 0.43 column
    // edge.
    drawFitted (g, texts.name,
                { q.getX() + 48.0f * k, q.getY() + 5.0f * k, std::max (0.43f * q.getWidth() - 48.0f * k, 0.0f), std::max (h - 10.0f * k, 0.0f) },
                (known ? readable (accentText (s).withAlpha (0.94f)) : accentText (s).withAlpha (0.68f)), 12.5f * k, true,
                juce::Justification::centredLeft, 2);

    // The mode pill.
    const auto pillColour = lock.absolute ? accentTextSoft (s) : orange;
    // Centred at 0.485, the middle of the column from 0.43 to 0.54.
    const auto pill = juce::Rectangle<float> (48.0f * k, 28.0f * k).withCentre ({ q.getX() + 0.485f * q.getWidth(), cy });
    // An absolute pill is filled as faintly as a relative one: filled at 0.58 in its own text
    // colour, its "ABS" could not be read.
    g.setColour (lock.absolute ? pillColour.withAlpha (0.058f) : pillColour.withAlpha (light ? 0.055f : 0.1f));
    g.fillRoundedRectangle (pill, 3.0f * k);
    g.setColour (pillColour.withAlpha (lock.absolute ? 0.32f : 0.68f));
    g.drawRoundedRectangle (pill.reduced (0.5f), 3.0f * k, 0.75f * k);
    drawLine (g, lock.absolute ? "ABS" : "REL", pill, readable (pillColour.withAlpha ((juce::uint8) 230)), 9.8f * k, true,
              juce::Justification::centred);

    // The width of 0.17 is the column from 0.54 to 0.71, with 4 unscaled pixels free on either
    // side.
    drawLine (g, texts.value, { q.getX() + 0.54f * q.getWidth() + 4.0f, q.getY(), 0.17f * q.getWidth() - 8.0f, h },
              readable (accentText (s).withAlpha ((juce::uint8) 230)), 10.8f * k, true, juce::Justification::centred);
    drawLine (g, texts.effective, { q.getX() + 0.71f * q.getWidth() + 4.0f, q.getY(), 0.15f * q.getWidth() - 8.0f, h },
              (known ? readable (accentTextSoft (s).withAlpha (0.82f)) : accentTextSoft (s).withAlpha (0.5f)), 10.8f * k, true,
              juce::Justification::centred);

    // State: a pulsing green dot for a live lock, a red one for a legacy lock.
    const auto x0 = q.getX() + 0.86f * q.getWidth() + 11.0f * k, y0 = cy - 3.5f * k;
    const auto stateColour = known ? green : red;

    if (known)
    {
        const auto p = pulse();
        const auto mixed = stateColour.interpolatedWith (highlightFaint (s), light ? 0.02f + 0.035f * p : 0.06f + 0.08f * p);
        g.setColour (mixed.withAlpha (light ? 0.045f + 0.135f * p : 0.075f + 0.215f * p));
        // The halo is 13 across and starts 3 before the dot, so it shows by 3 all round. Its alpha
        // follows the pulse more strongly than the dot's own.
        g.fillEllipse (x0 - 3.0f * k, y0 - 3.0f * k, 13.0f * k, 13.0f * k);
        g.setColour (mixed.withAlpha (light ? 0.84f + 0.15f * p : 0.8f + 0.2f * p));
        g.fillEllipse (x0, y0, 7.0f * k, 7.0f * k);
        g.setColour (stateColour.interpolatedWith (accentText (s), light ? 0.12f : 0.28f).withAlpha (0.99f));
        dot (g, { x0 + 3.5f * k, y0 + 3.5f * k }, 2.7f * k);
    }
    else
    {
        g.setColour (stateColour.withAlpha (light ? 0.07f : 0.11f));
        g.fillEllipse (x0 - 3.0f * k, y0 - 3.0f * k, 13.0f * k, 13.0f * k);
        g.setColour (stateColour.withAlpha (0.78f));
        g.fillEllipse (x0, y0, 7.0f * k, 7.0f * k);
    }

    // The text begins 24 into the column, past the dot that ends at 18, and the subtracted 29
    // leaves 5 free at the right edge.
    drawLine (g, texts.state, { q.getX() + 0.86f * q.getWidth() + 24.0f * k, q.getY(), 0.14f * q.getWidth() - 29.0f * k, h },
              readable (stateColour.withAlpha (known ? 0.94f : 0.82f)), 9.4f * k, true, juce::Justification::centredLeft);

    g.setColour (accentCaption (s).withAlpha ((juce::uint8) 148));

    // Three small dots stacked 5 apart; taking k off the centre line centres them, since each is 2
    // * k high.
    for (int j = -1; j <= 1; ++j)
        g.fillEllipse (q.getRight() - 10.0f * k, cy - k + (float) j * 5.0f * k, 2.0f * k, 2.0f * k);
}

// Only the empty card goes into the cached layer; paint draws the inspector's contents over it
// through paintLockInspector.
void NoteDnaPanel::paintInspectorCard (juce::Graphics& g, const Layout& layout) const
{
    paintCard (g, layout.inspectorCard, 7.0f, true, false);
}

// Draws the message box at a fixed place on the canvas, inset by 4 pixels at the sides and 8 above
// and below. Red marks an error and cyan the rest.
void NoteDnaPanel::paintStatus (juce::Graphics& g) const
{
    const auto& s = scheme;
    const auto light = isLight (s);
    const auto k = layoutScale();
    const auto canvas = computeLayout().canvas;
    const juce::Rectangle<float> t (canvas.getX() + 672.0f * k + 4.0f, canvas.getY() + 633.0f * k + 8.0f, std::max (135.0f * k - 8.0f, 0.0f),
                                    std::max (49.0f * k - 16.0f, 0.0f));
    const auto accent = statusIsError ? red : cyan;

    g.setColour (shadow (s).withMultipliedAlpha (light ? 0.16f : 0.42f));
    g.fillRoundedRectangle (t.translated (0.0f, 1.5f), 4.5f);
    g.setColour (accent.withAlpha (light ? 0.08f : 0.12f));
    g.fillRoundedRectangle (t, 4.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 184));
    g.drawRoundedRectangle (t.reduced (0.5f), 4.0f, 0.8f);
    // The text grows with the box but not below 9.5. At scale 1 the box is 49 - 16 = 33 high and
    // gives 9.9; at 0.87 it is 26.6 high, which would give 8, so the limit applies.
    drawFitted (g, statusText, t, readable (accent.withAlpha ((juce::uint8) 230)), std::max (0.3f * t.getHeight(), 9.5f), true,
                juce::Justification::centred, 2);
}

//==============================================================================
void NoteDnaPanel::paintCard (juce::Graphics& g, juce::Rectangle<float> r, float corner, bool raised, bool highlighted) const
{
    const auto& s = scheme;
    const auto light = isLight (s);

    if (raised)
    {
        g.setColour (shadow (s).withMultipliedAlpha (light ? 0.24f : 0.64f));
        g.fillRoundedRectangle (r.translated (0.0f, 2.4f), corner + 1.1f);
        g.setColour (shadow (s).withMultipliedAlpha (light ? 0.1f : 0.26f));
        // A second, fainter shadow that shows one pixel at either side and 1.8 below, which
        // softens the edge of the first.
        g.fillRoundedRectangle ({ r.getX() - 1.0f, r.getY() - 0.2f, r.getWidth() + 2.0f, r.getHeight() + 2.0f }, corner + 1.6f);
    }

    const auto base = raised ? surfaceHigh (s) : surfaceRaised (s);
    g.setGradientFill (vertical (base.interpolatedWith (highlightFaint (s), light ? 0.08f : raised ? 0.11f
                                                                                                   : 0.07f),
                                 base.interpolatedWith (shadow (s), light ? 0.045f : raised ? 0.21f
                                                                                            : 0.15f),
                                 r));
    g.fillRoundedRectangle (r, corner);

    if (highlighted)
    {
        g.setGradientFill (diagonal (amber.withAlpha (light ? 0.055f : 0.11f), orange.withAlpha (light ? 0.025f : 0.055f), r));
        // Inset by a pixel with a corner smaller by as much, so the wash follows the card's edge;
        // the corner does not go below 1.
        g.fillRoundedRectangle (r.reduced (1.0f), std::max (corner - 1.0f, 1.0f));
    }

    g.setColour (highlighted ? amber.withMultipliedAlpha (0.82f) : outline (s).withMultipliedAlpha (light ? 0.78f : 0.62f));
    g.drawRoundedRectangle (r.reduced (0.5f), corner, highlighted ? 1.35f : 0.85f);
    g.setColour (highlightFaint (s).withMultipliedAlpha (light ? 0.54f : 0.58f));
    // The light line at the top and the dark one at the bottom start and end where the corners
    // begin, so neither sticks out of the rounding.
    g.drawLine (r.getX() + corner, r.getY() + 1.0f, r.getRight() - corner, r.getY() + 1.0f, 0.75f);
    g.setColour (shadow (s).withMultipliedAlpha (light ? 0.14f : 0.4f));
    g.drawLine (r.getX() + corner, r.getBottom() - 1.1f, r.getRight() - corner, r.getBottom() - 1.1f, 0.8f);

    if (highlighted)
    {
        g.setColour (amber.withAlpha (light ? 0.22f : 0.3f));
        g.drawRoundedRectangle (r.reduced (2.0f), std::max (corner - 1.4f, 1.0f), 0.7f);
    }
}

// On a light skin the accent is darkened to 4.5:1 against the button surface, since it also serves
// as the label of a primary button. A dark skin keeps it unchanged.
juce::Colour NoteDnaPanel::inkAccent (juce::Colour accent) const noexcept
{
    return isLight (scheme) ? darkenedToContrast (accent, surfaceButton (scheme), 4.5) : accent;
}

// Returns the lightest ground at index 0 and the darkest at index 1. A text colour can then be
// checked against two colours instead of the whole list.
std::array<juce::Colour, 2> NoteDnaPanel::findTextGrounds (const SkinColourScheme& s)
{
    // The ends of the page's gradient, of the raised and the flat cards and the deep surface of
    // the wells, each as it lies on the page.
    const auto light = isLight (s);
    const auto page = background (s);
    const juce::Colour grounds[] {
        // The first two entries repeat the mixes of paintBackdrop and the next four those of
        // paintCard, raised before flat. If a mix changes there and not here, the contrast is
        // measured against a ground that is no longer painted.
        page.interpolatedWith (surfaceHigh (s), light ? 0.18f : 0.1f),
        page.interpolatedWith (shadow (s), light ? 0.035f : 0.16f),
        surfaceHigh (s).interpolatedWith (highlightFaint (s), light ? 0.08f : 0.11f),
        surfaceHigh (s).interpolatedWith (shadow (s), light ? 0.045f : 0.21f),
        surfaceRaised (s).interpolatedWith (highlightFaint (s), light ? 0.08f : 0.07f),
        surfaceRaised (s).interpolatedWith (shadow (s), light ? 0.045f : 0.15f),
        surfaceDeep (s),
    };

    // Starting from the page colour itself gives both slots a real colour even if no ground goes
    // beyond it.
    std::array<juce::Colour, 2> extremes { page, page };

    for (const auto ground : grounds)
    {
        // Skin colours may be translucent, so each is laid over the page first; the luminance is
        // then that of the colour seen.
        const auto opaque = page.overlaidWith (ground);

        if (relativeLuminance (opaque) > relativeLuminance (extremes[0]))
            extremes[0] = opaque;

        if (relativeLuminance (opaque) < relativeLuminance (extremes[1]))
            extremes[1] = opaque;
    }

    return extremes;
}

// Asks for the ratio on both stored grounds at once, so the same caption colour can be used on the
// page, on a card or in a well without knowing which lies beneath.
juce::Colour NoteDnaPanel::readable (juce::Colour text) const noexcept
{
    return holdingContrastOnBoth (text, textGrounds[0], textGrounds[1], textContrastRatio);
}

// Paints a button from its state flags alone; what a click does is decided elsewhere. A disabled
// button ignores the mouse, loses its accent outline and wash, and gets a fainter label.
void NoteDnaPanel::paintPageButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool enabled, bool primary,
                                    bool danger) const
{
    const auto& s = scheme;
    const auto light = isLight (s);
    // Danger wins over primary when both are set, and a button with neither takes cyan.
    const auto accent = inkAccent (danger ? red : primary ? amber : cyan);
    const auto hovered = enabled && isMouseInside (r);

    auto base = enabled ? surfaceButton (s) : surfaceDeep (s);

    // The hover brightens the base before the two face colours are derived, so the label's
    // contrast below is measured on the brightened face.
    if (hovered)
        base = base.interpolatedWith (highlightFaint (s), light ? 0.08f : 0.12f);

    const auto faceTop = base.interpolatedWith (highlightFaint (s), enabled ? (light ? 0.08f : 0.11f) : 0.02f);
    const auto faceBottom = base.interpolatedWith (shadow (s), enabled ? (light ? 0.035f : 0.18f) : 0.06f);
    // Has alpha 0 unless the button is primary and enabled, so laying it over the face in the
    // contrast loop changes nothing for other buttons.
    const auto wash = accent.withAlpha (primary && enabled ? (light ? 0.055f : 0.1f) : 0.0f);

    g.setColour (shadow (s).withMultipliedAlpha (enabled ? (light ? 0.18f : 0.52f) : (light ? 0.08f : 0.22f)));
    g.fillRoundedRectangle (r.translated (0.0f, 1.7f), 4.5f);
    g.setGradientFill (vertical (faceTop, faceBottom, r));
    g.fillRoundedRectangle (r, 4.0f);

    if (primary && enabled)
    {
        g.setColour (wash);
        g.fillRoundedRectangle (r.reduced (1.0f), 3.2f);
    }

    // Primary decides the strength of the outline before hover, and hover before danger, so a
    // primary button's outline looks the same under the mouse.
    g.setColour (! enabled ? textSecondary (s).withAlpha (0.18f)
                           : accent.withAlpha (primary ? 0.78f : hovered ? 0.48f
                                                             : danger    ? 0.42f
                                                                         : 0.34f));
    g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, primary ? 1.15f : 0.8f);
    g.setColour (highlightFaint (s).withMultipliedAlpha (enabled ? (light ? 0.5f : 0.44f) : 0.14f));
    g.drawLine (r.getX() + 5.0f, r.getY() + 1.0f, r.getRight() - 5.0f, r.getY() + 1.0f, 0.65f);
    g.setColour (shadow (s).withMultipliedAlpha (enabled && ! light ? 0.36f : 0.12f));
    g.drawLine (r.getX() + 5.0f, r.getBottom() - 1.0f, r.getRight() - 5.0f, r.getBottom() - 1.0f, 0.7f);

    // paintArrowButton passes no text and draws its own sign on the finished face.
    if (text.isEmpty())
        return;

    // An enabled button's label holds 4.5:1 on either end of its face; a disabled one stays faint.
    auto label = enabled ? (primary ? accent : accentText (s)).withAlpha (0.94f) : accentCaption (s).withAlpha (0.46f);

    // The label is corrected for the top of the face and the result again for the bottom. The
    // ground is built as it is painted: page, face, then wash.
    if (enabled)
        for (const auto face : { faceTop, faceBottom })
            label = holdingContrast (label, background (s).overlaidWith (face).overlaidWith (wash), textContrastRatio);

    drawFitted (g, text, { r.getX() + 5.0f, r.getY() + 1.0f, r.getWidth() - 10.0f, r.getHeight() - 2.0f }, label, 9.6f, true,
                juce::Justification::centred, 1);
}

// A plain button with an open arrowhead on it; a negative direction points left and any other
// value right.
void NoteDnaPanel::paintArrowButton (juce::Graphics& g, juce::Rectangle<float> r, int direction, bool enabled) const
{
    const auto& s = scheme;
    paintPageButton (g, r, {}, enabled, false, false);

    // On a button of 34 by 34 the arrow is 11.56 high and 7.82 wide. It is set 1.2 pixels above
    // the centre.
    const auto h = 0.34f * r.getHeight(), w = 0.23f * r.getWidth();
    const auto box = juce::Rectangle<float> (w, h).withCentre (r.getCentre().translated (0.0f, -1.2f));
    juce::Path arrow;

    if (direction < 0)
    {
        // Runs from one end over the tip to the other end and is left open, so the stroke forms
        // two arms without a back edge.
        arrow.startNewSubPath (box.getTopRight());
        arrow.lineTo (box.getX(), box.getCentreY());
        arrow.lineTo (box.getBottomRight());
    }
    else
    {
        arrow.startNewSubPath (box.getTopLeft());
        arrow.lineTo (box.getRight(), box.getCentreY());
        arrow.lineTo (box.getBottomLeft());
    }

    g.setColour (shadow (s).withMultipliedAlpha (enabled ? 0.42f : 0.16f));
    // The shadow is a wider stroke one pixel lower, drawn first so that the arrow lies over it.
    g.strokePath (arrow, roundStroke (2.2f), juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (enabled ? accentText (s).withAlpha (0.92f) : accentCaption (s).withAlpha (0.42f));
    g.strokePath (arrow, roundStroke (1.7f));
}
