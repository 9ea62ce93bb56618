/*
 * Draws the panel from state that has been set elsewhere and changes none of it. paint lays down
 * an opaque base, the frame and the header, then either a single notice card, which ends the
 * painting, or the content sections from the prompt frame to the status strip. The sections read
 * stored rectangles, skipping themselves when theirs is empty, along with the last run's result
 * and the tile indexes, so new state shows only at the next repaint. Colours are derived from the
 * skin on each paint, with helpers replacing the fixed dark values on a light skin. Later strokes
 * cover earlier ones, so the order of shadow, fill, glow and line matters.
 */
#include "OrvaneDevIntentPanel.h"

#include "GenesisCandidateNaming.h"

#include "UI/Browser/GeneratedArtwork.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Foundation/UiGlyphs.h"

namespace orvane::intent
{
namespace
{
    juce::Rectangle<float> nonNegative (float x, float y, float w, float h)
    {
        return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
    }

    juce::Font plainFont (float height) { return juce::Font (height, juce::Font::plain); }
    juce::Font boldFont (float height) { return juce::Font (height, juce::Font::bold); }

    // These four do not follow the skin, so a cyan, orange or danger mark keeps its meaning
    // whichever skin is chosen.
    const juce::Colour cyan = juce::Colour::fromFloatRGBA (0.08f, 0.78f, 0.90f, 1.0f);
    const juce::Colour orange = juce::Colour::fromFloatRGBA (1.0f, 0.42f, 0.08f, 1.0f);
    const juce::Colour danger = juce::Colour::fromFloatRGBA (1.0f, 0.18f, 0.10f, 1.0f);
    const juce::Colour grey = juce::Colour::fromFloatRGBA (0.48f, 0.57f, 0.62f, 1.0f);

    // The cast selects Colour's overload for 0 to 255; the float overload expects 0 to 1. An alpha
    // of 173 is thus about 0.68.
    juce::Colour alpha255 (juce::Colour colour, int alpha) { return colour.withAlpha ((juce::uint8) alpha); }

    /** The panel's light text colour; the light skin takes its own primary text instead, which
        the fixed light would vanish on.
    */
    juce::Colour lightTextOf (const juce::Component& panel, const GenesisPanelColours& c)
    {
        return getPanelSkinColourScheme (panel).isLightScheme() ? c.textPrimary.withAlpha (1.0f)
                                                               : juce::Colour::fromFloatRGBA (0.86f, 0.92f, 0.96f, 1.0f);
    }

    /** One of the content painters' fixed near-black fills at its alpha; the light skin takes
        its raised surface instead, so its cards do not turn into grey blocks.
    */
    juce::Colour contentFill (const juce::Component& panel, const GenesisPanelColours& c, float r, float g, float b, float alpha)
    {
        // On a light skin r, g and b are ignored and only the alpha carries over, so the relative
        // strength of the fills is kept.
        return getPanelSkinColourScheme (panel).isLightScheme() ? c.surfaceRaised.withAlpha (alpha)
                                                               : juce::Colour::fromFloatRGBA (r, g, b, alpha);
    }

    /** The grey of labels and hints; the light skin takes its own secondary text. */
    juce::Colour labelGreyOf (const juce::Component& panel, const GenesisPanelColours& c)
    {
        return getPanelSkinColourScheme (panel).isLightScheme() ? c.textSecondary.withAlpha (1.0f) : grey;
    }

    /** A hexagon of the radius around the centre, its first corner at the angle (radians,
        from the positive x axis, y down).
    */
    juce::Path makeHexagon (juce::Point<float> centre, float radius, float firstCornerAngle)
    {
        juce::Path p;
        // The corners are laid out around the origin and moved to the centre afterwards.
        addRegularPolygon (p, 6, radius, firstCornerAngle);
        p.applyTransform (juce::AffineTransform::translation (centre));
        return p;
    }

    /** Strokes a path twice: a wide faint glow, then the line itself. */
    void strokeWithGlow (juce::Graphics& g, const juce::Path& p, juce::Colour colour, int glowAlpha, float width, int alpha)
    {
        // The glow has to be drawn first, or it would lie over the sharp line and dull it.
        g.setColour (alpha255 (colour, glowAlpha));
        g.strokePath (p, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (alpha255 (colour, alpha));
        g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

} // namespace

//==============================================================================
void paintGenesisEmblem (const juce::Component& panel, juce::Graphics& g, juce::Rectangle<float> area)
{
    if (area.isEmpty())
        return;

    const auto c = makeGenesisPanelColours (getPanelSkinColourScheme (panel));
    const auto centre = area.getCentre();
    // Starting at minus a quarter turn puts a corner at the top, as y runs downwards. In a 28 by
    // 28 area the radius is 13.16, which leaves a little under one pixel above that corner for the
    // stroke.
    const auto hexagon = makeHexagon (centre, 0.47f * juce::jmin (area.getWidth(), area.getHeight()), -juce::MathConstants<float>::halfPi);

    // Shifted down by one pixel and drawn before the body, so only a thin edge of the shadow stays
    // visible below the hexagon.
    g.setColour (withAlphaTimes (c.shadow, 0.7f));
    g.fillPath (hexagon, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (alpha255 (c.panelTop, 245));
    g.fillPath (hexagon);
    g.setColour (alpha255 (c.accent, 173));
    g.strokePath (hexagon, juce::PathStrokeType (1.05f));
    g.setColour (withAlphaTimes (c.highlight, 0.82f));
    g.strokePath (hexagon, juce::PathStrokeType (0.45f));

    juce::Path stem;
    stem.startNewSubPath (centre.x, area.getY() + 2.5f);
    stem.lineTo (centre.x, area.getBottom() - 2.5f);
    strokeWithGlow (g, stem, c.accent, 46, 1.0f, 240);

    // The eye: two curves between the same ends, one bowed up to y + 7, one down to y + h - 7.
    const auto left = area.getX() + 4.0f, right = area.getRight() - 4.0f;
    // For the header's emblem at x 12, 28 wide, the eye runs from 16 to 36 with control points at
    // 21.2 and 30.8. The curves reach only three quarters of the way to their control heights:
    // with the centre at 20 and upper at 13, the top of the eye is at 14.75.
    const auto x1 = left + 0.26f * (right - left), x2 = left + 0.74f * (right - left);
    const auto upper = area.getY() + 7.0f, lower = area.getBottom() - 7.0f;
    juce::Path eye;
    eye.startNewSubPath (left, centre.y);
    eye.cubicTo (x1, upper, x2, upper, right, centre.y);
    // The way back runs from right to left, so the control points come in reverse order; in the
    // forward order the lower lid would loop over itself.
    eye.cubicTo (x2, lower, x1, lower, left, centre.y);
    eye.closeSubPath();
    strokeWithGlow (g, eye, c.accent, 41, 1.1f, 245);

    // Filled after the stem and the eye, so it covers the stem where the two cross. With a first
    // angle of 0 its corners point sideways, unlike those of the outer hexagon.
    const auto pupil = makeHexagon (centre, 3.5f, 0.0f);
    g.setColour (alpha255 (c.panelBottom, 245));
    g.fillPath (pupil);
    g.setColour (alpha255 (c.accent, 240));
    g.strokePath (pupil, juce::PathStrokeType (1.0f));
}

//==============================================================================
void OrvaneDevIntentPanel::paint (juce::Graphics& g)
{
    const auto c = makeGenesisPanelColours (getPanelSkinColourScheme (*this));
    const auto w = (float) getWidth(), h = (float) getHeight();

    // Opaque under the rounded card: a floating panel is its own window, often without a
    // compositor, where unpainted corners would show garbage.
    g.fillAll (c.panelBottom.withAlpha (1.0f));

    // Both ends share the same x, which makes the gradient purely vertical; the surface colour is
    // reached 26 percent of the way down.
    juce::ColourGradient background (c.panelTop.withAlpha ((juce::uint8) 242), w / 2.0f, 0.0f,
                                     c.panelBottom.withAlpha ((juce::uint8) 247), w / 2.0f, h, false);
    background.addColour (0.26, c.surface.withAlpha ((juce::uint8) 242));
    g.setGradientFill (background);
    g.fillRoundedRectangle (nonNegative (0.5f, 0.5f, w - 1.0f, h - 1.0f), 13.0f);

    g.setColour (withAlphaTimes (c.border, 0.92f));
    g.drawRoundedRectangle (nonNegative (0.7f, 0.7f, w - 1.4f, h - 1.4f), 13.0f, 1.0f);
    g.setColour (withAlphaTimes (c.highlight, 0.76f));
    g.drawRoundedRectangle (nonNegative (2.4f, 2.4f, w - 4.8f, h - 4.8f), 10.5f, 0.8f);

    // Line at y 38 that closes the header, with a short accent drawn over it that starts at x 48,
    // in line with the title.
    g.setColour (withAlphaTimes (c.border, 0.62f));
    g.drawLine (12.0f, 38.0f, w - 12.0f, 38.0f, 0.7f);
    g.setColour (c.accent.withAlpha ((juce::uint8) 140));
    g.drawLine (48.0f, 38.0f, 108.0f, 38.0f, 1.0f);

    paintGenesisEmblem (*this, g, { 12.0f, 6.0f, 28.0f, 28.0f });

    g.setColour (c.textPrimary.withAlpha ((juce::uint8) 240));
    g.setFont (boldFont (11.0f));
    // The text starts at 48 and ends 256 before the right edge, keeping that stretch of the header
    // clear. At a width of 304 or less the box is empty, which is why the size goes through
    // nonNegative.
    g.drawText ("ORVANE GENESIS", nonNegative (48.0f, 7.0f, w - 304.0f, 16.0f), juce::Justification::centredLeft, false);

    if (! isGenesisBlocked() && modeDecision.isNotEmpty())
    {
        g.setColour (c.textSecondary.withAlpha ((juce::uint8) 184));
        g.setFont (plainFont (9.0f));
        g.drawText (modeDecision, nonNegative (48.0f, 23.0f, w - 304.0f, 11.0f), juce::Justification::centredLeft,
                    false);
    }

    // Learning off is tested before the welcome, so it wins when both apply. Each notice returns
    // at once; otherwise the prompt, chips and tiles would be painted over the card. The header
    // above is already drawn in either case.
    if (! participationEnabled)
    {
        paintLearningOffCard (g, c);
        return;
    }

    if (! welcomeSeen)
    {
        paintWelcomeCard (g, c);
        return;
    }

    paintPromptFrame (g, c);
    paintHeardChips (g, c);
    paintCandidateCards (g, c);
    paintStatusStrip (g, c);

    if (technicalDetailsShown)
    {
        // Only the outline is drawn here, half a pixel inside the editor's bounds. The editor is a
        // child component and paints itself after this method.
        const auto r = technicalDetailsEditor.getBounds().toFloat();
        g.setColour (withAlphaTimes (c.border, 0.76f));
        g.drawRoundedRectangle (nonNegative (r.getX() + 0.5f, r.getY() + 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f),
                                8.0f, 0.8f);
    }
}

void OrvaneDevIntentPanel::paintPromptFrame (juce::Graphics& g, const GenesisPanelColours& c) const
{
    const auto r = promptFrameArea;

    if (r.isEmpty())
        return;

    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Keyboard focus can sit on a component inside the editor, and isParentOf is false for the
    // editor itself, so both tests are needed.
    const auto hasFocus = focused != nullptr && (focused == &promptEditor || promptEditor.isParentOf (focused));

    g.setGradientFill (juce::ColourGradient (c.panelTop.withAlpha (hasFocus ? 0.82f : 0.72f), 0.0f, r.getY(),
                                             alpha255 (c.panelBottom, 230), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, 7.0f);
    g.setColour (withAlphaTimes (c.border, hasFocus ? 0.92f : 0.72f));
    g.drawRoundedRectangle (r.reduced (0.5f), 7.0f, 0.85f);
    g.setColour (withAlphaTimes (c.highlight, 0.64f));
    g.drawLine (r.getX() + 6.0f, r.getY() + 1.0f, r.getRight() - 6.0f, r.getY() + 1.0f, 0.6f);

    if (hasFocus)
    {
        g.setColour (alpha255 (cyan, 148));
        // The focus mark is 0.9 high and ends 1.7 above the frame's bottom, which keeps it clear
        // of the border.
        g.fillRoundedRectangle (r.getX() + 8.0f, r.getBottom() - 1.7f - 0.9f, 72.0f, 0.9f, 0.45f);
    }
}

void OrvaneDevIntentPanel::paintHeardChips (juce::Graphics& g, const GenesisPanelColours& c) const
{
    const auto row = heardRowArea;

    if (row.isEmpty())
        return;

    g.setFont (boldFont (9.2f));
    g.setColour (alpha255 (labelGreyOf (*this, c), 158));
    g.drawText ("ORVANE heard", row.withWidth (76.0f), juce::Justification::centredLeft, false);

    const auto chipFont = boldFont (8.6f);
    // The label is 76 wide and the first chip starts 6 after it.
    auto x = row.getX() + 82.0f;

    // The list can hold more chips than the four drawn here, so its order decides which ones are
    // seen.
    for (int i = 0; i < juce::jmin (4, heardChips.size()); ++i)
    {
        const auto& text = heardChips[i];
        // The width is estimated from the length and kept between 44 and 86: 5 characters give 40
        // and so 44, 10 give 67, and from 14 on it is 86. Four chips of full width need a row of
        // 82 + 4 * 86 + 3 * 5 = 441.
        const auto width = juce::jlimit (44.0f, 86.0f, (float) text.length() * 5.4f + 13.0f);

        // Stops at the first chip that does not fit instead of trying shorter ones after it, so
        // the chips shown are always the first in the list.
        if (x + width > row.getRight())
            break;

        const juce::Rectangle<float> chip { x, row.getCentreY() - 9.0f, width, 18.0f };
        g.setColour (contentFill (*this, c, 0.018f, 0.036f, 0.044f, 0.64f));
        g.fillRoundedRectangle (chip, 5.5f);
        g.setColour (alpha255 (cyan, 71));
        g.drawRoundedRectangle (chip.reduced (0.4f), 5.5f, 0.8f);
        g.setColour (alpha255 (cyan, 219));
        g.setFont (chipFont);
        // Text too long for its chip is first squeezed to as little as 78 percent of its width and
        // only then shortened.
        g.drawFittedText (text, chip.reduced (5.0f, 0.0f).toNearestInt(), juce::Justification::centred, 1, 0.78f);
        x += width + 5.0f;
    }
}

void OrvaneDevIntentPanel::paintCandidateCards (juce::Graphics& g, const GenesisPanelColours& c) const
{
    // Also skips the action area: without a tile strip, neither its frame nor its heading is
    // drawn.
    if (tileStripArea.isEmpty())
        return;

    const auto strip = tileStripArea;
    g.setColour (contentFill (*this, c, 0.006f, 0.010f, 0.015f, 0.34f));
    g.fillRoundedRectangle (strip, 10.0f);
    g.setColour (withAlphaTimes (c.border, 0.68f));
    g.drawRoundedRectangle (strip, 10.0f, 0.8f);

    if (! actionArea.isEmpty())
    {
        g.setColour (contentFill (*this, c, 0.014f, 0.018f, 0.024f, 0.5f));
        g.fillRoundedRectangle (actionArea, 10.0f);
        g.setColour (withAlphaTimes (c.border, 0.72f));
        g.drawRoundedRectangle (actionArea, 10.0f, 0.8f);
    }

    g.setFont (boldFont (8.4f));
    g.setColour (labelGreyOf (*this, c).withAlpha (0.56f));
    g.drawText ("Candidates", juce::Rectangle<float> (strip.getX() + 10.0f, strip.getY() + 3.0f, 78.0f, 12.0f),
                juce::Justification::centredLeft, false);
    g.setColour (labelGreyOf (*this, c).withAlpha (0.44f));
    g.drawText ("4 previews", juce::Rectangle<float> (strip.getRight() - 10.0f - 74.0f, strip.getY() + 3.0f, 74.0f, 12.0f),
                juce::Justification::centredRight, false);

    if (! actionArea.isEmpty())
    {
        g.setColour (labelGreyOf (*this, c).withAlpha (0.56f));
        // Takes its y from the strip and not from the action area, so the headings share one line
        // even if the two areas start at different heights.
        g.drawText ("Actions", juce::Rectangle<float> (actionArea.getX() + 10.0f, strip.getY() + 3.0f, 74.0f, 12.0f),
                    juce::Justification::centredLeft, false);
    }

    const auto& run = lastRunResult;
    const auto light = lightTextOf (*this, c);

    // Four tiles are drawn whatever the run delivered, so tileBounds and candidatePreviewFailed
    // must both have at least four entries.
    for (int k = 0; k < 4; ++k)
    {
        const auto tile = tileBounds[(size_t) k];
        // A passed run with two candidates fills tiles 0 and 1; the other two are drawn faintly as
        // empty places, and after a run that did not pass all four are.
        const auto populated = run.passed && k < run.candidates.size();
        const auto hovered = populated && k == hoveredTileIndex;
        // An index outside 0 to 3 matches no tile, and the same goes for the accepted candidate
        // below.
        const auto previewed = k == activePreviewCandidateIndex;
        const auto accepted = k == currentCandidateIndex;
        const auto failed = candidatePreviewFailed[(size_t) k];
        const auto p = populated ? 1.0f : 0.34f;
        const auto axisColour = variationAxisAccentColour (candidateVariationAxis (k));

        g.setColour (contentFill (*this, c, 0.010f, 0.014f, 0.019f, populated ? 0.62f : 0.36f));
        g.fillRoundedRectangle (tile, 8.0f);
        // The border is strongest for a previewed or accepted tile, weaker under the mouse and
        // weakest at rest. On an empty tile p scales it down: 0.66 * 0.34 is about 0.22.
        g.setColour (withAlphaTimes (c.border, p * (previewed || accepted ? 0.94f : (hovered ? 0.82f : 0.66f))));
        g.drawRoundedRectangle (tile, 8.0f, accepted ? 1.15f : (previewed ? 1.05f : 0.9f));

        if (populated && ! failed)
        {
            const auto r = accepted ? 0.68f : (previewed ? 0.76f : (hovered ? 0.70f : 0.34f));
            // The bar is 18 wide but keeps 6 free on each side of a narrow tile, so a tile 26 wide
            // gets a bar of 14.
            const auto barWidth = juce::jmin (tile.getWidth() - 12.0f, 18.0f);
            const juce::Rectangle<float> bar { tile.getCentreX() - barWidth / 2.0f, tile.getBottom() - 5.0f, barWidth, 1.5f };

            if (accepted || previewed || hovered)
            {
                // A fifth of the bar's own strength, spread 3.5 to each side and drawn before the
                // bar so that it reads as a glow behind it.
                g.setColour (axisColour.withAlpha (r * 0.2f * p));
                g.fillRoundedRectangle (bar.getX() - 3.5f, bar.getY() - 1.4f, bar.getWidth() + 7.0f, 4.3f, 0.75f);
            }

            g.setColour (axisColour.withAlpha (r * p));
            g.fillRoundedRectangle (bar, 0.75f);
        }

        // Accepted outranks failed: an accepted tile whose preview failed stays orange, and the
        // missing bar is then what sets it apart.
        const auto tone = accepted ? orange : (failed ? danger : axisColour);

        if (previewed || accepted || hovered)
        {
            // The wash follows the same ranking as the tone, so a tile both accepted and previewed
            // gets the accepted strength of 0.18.
            g.setColour (tone.withAlpha (p * (accepted ? 0.18f : (previewed ? 0.13f : 0.07f))));
            g.fillRoundedRectangle (tile.reduced (3.0f), 6.5f);
        }

        drawUiGlyph (g, tile.reduced (8.0f), candidateGlyphKind ((int) run.analysis.soundType, k), tone,
                     populated ? 0.86f : 0.26f, 0.0);

        g.setFont (boldFont (8.2f));
        g.setColour (light.withAlpha (populated ? 0.78f : 0.28f));
        g.drawText (juce::String (k + 1), tile.reduced (4.0f), juce::Justification::topLeft, false);

        const auto x = tile.getX(), y = tile.getY(), w = tile.getWidth(), h = tile.getHeight();

        // Only one mark is drawn per tile, and here the preview comes first: a tile both previewed
        // and accepted shows the triangle without the check, while its orange tint still tells
        // that it is accepted.
        if (previewed)
        {
            juce::Path marker;
            // Points to the right and sits in the top right corner; the check and the cross use
            // the bottom right one.
            marker.addTriangle (x + w - 9.5f, y + 2.0f, x + w - 9.5f, y + 7.5f, x + w - 4.0f, y + 4.75f);
            g.setColour (alpha255 (cyan, 235));
            g.fillPath (marker);
        }
        else if (accepted)
        {
            const juce::Rectangle<float> box { x + w - 5.0f - 10.0f, y + h - 5.0f - 8.0f, 10.0f, 8.0f };
            juce::Path check;
            check.startNewSubPath (box.getX(), box.getCentreY());
            check.lineTo (box.getCentreX() - 1.0f, box.getBottom());
            check.lineTo (box.getRight(), box.getY());
            g.setColour (orange.withAlpha (0.96f));
            g.strokePath (check, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        else if (failed)
        {
            const juce::Rectangle<float> box { x + w - 5.0f - 9.0f, y + h - 5.0f - 9.0f, 9.0f, 9.0f };
            g.setColour (danger.withAlpha (0.92f));
            g.drawLine (box.getX(), box.getY(), box.getRight(), box.getBottom(), 1.4f);
            g.drawLine (box.getRight(), box.getY(), box.getX(), box.getBottom(), 1.4f);
        }
    }
}

void OrvaneDevIntentPanel::paintStatusStrip (juce::Graphics& g, const GenesisPanelColours& c) const
{
    const auto r = statusStripArea;

    if (r.isEmpty())
        return;

    // An error takes precedence over the accent, so a status flagged as both appears in the danger
    // colour.
    const auto tone = statusIsError ? danger : (statusIsAccent ? orange : cyan);
    const auto title = genesisBaseShortLabel();
    auto detail = makeStatusLine (statusText);

    // The label of a focused candidate replaces the status text, but not an error, which would
    // otherwise vanish as soon as a candidate is in focus.
    if (! statusIsError)
        if (const auto focused = focusedCandidateLabel(); focused.isNotEmpty())
            detail = focused;

    g.setColour (contentFill (*this, c, 0.006f, 0.011f, 0.017f, 0.36f));
    g.fillRoundedRectangle (nonNegative (r.getX(), r.getY() + 1.0f, r.getWidth(), r.getHeight() - 2.0f), 8.0f);
    g.setColour (alpha255 (tone, 36));
    g.drawRoundedRectangle (nonNegative (r.getX(), r.getY() + 1.0f, r.getWidth(), r.getHeight() - 2.0f), 8.0f, 0.8f);

    const auto inner = nonNegative (r.getX() + 8.0f, r.getY() + 3.0f, r.getWidth() - 16.0f, r.getHeight() - 6.0f);

    // Without a detail the title gets the whole inner height and a slightly larger font, so the
    // strip does not look half empty.
    if (detail.isEmpty())
    {
        g.setFont (boldFont (9.2f));
        g.setColour (alpha255 (tone, 194));
        g.drawFittedText (title, inner.toNearestInt(), juce::Justification::centredLeft, 1, 0.76f);
        return;
    }

    auto rest = inner;
    // The title takes up to 12 and the detail gets the remainder. A strip 30 high has 24 inside,
    // split 12 and 12; at 16 high the title takes all 10 and the detail has no room left.
    const auto titleBox = rest.removeFromTop (juce::jmin (12.0f, r.getHeight() - 6.0f));
    g.setFont (boldFont (8.8f));
    g.setColour (alpha255 (tone, 194));
    g.drawFittedText (title, titleBox.toNearestInt(), juce::Justification::centredLeft, 1, 0.76f);
    g.setFont (plainFont (8.4f));
    g.setColour (lightTextOf (*this, c).withAlpha (statusIsError ? 0.78f : 0.66f));
    g.drawFittedText (detail, rest.toNearestInt(), juce::Justification::centredLeft, 1, 0.72f);
}

} // namespace orvane::intent
