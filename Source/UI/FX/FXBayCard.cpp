/*
 * Draws a card with a title, subtitle, icon and count badge, and tells a click on it from the
 * start of a drag. The mouse handlers only change flags, ask for a repaint and call onClick or
 * onDragStart. paint then compares a key built from those flags and the colours, and redraws the
 * stored picture through the light or the dark painter. Both painters take their positions from
 * getGeometry and share the text, icon and badge steps. mouseDown must come first in a gesture, as
 * it sets the start point and clears dragStarted for the two handlers after it.
 */
#include "FXBayCard.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"

namespace Rorizoroz
{
namespace
{
constexpr float cardCorner = 6.0f;

juce::Font sansFont (float height, int style)
{
    return EmbeddedFonts::makeFont (juce::Font::getDefaultSansSerifFontName(), height, style);
}
} // namespace

FXBayCard::FXBayCard (int type, const juce::String& cardTitle, const juce::String& cardSubtitle, juce::Colour cardAccent)
    : moduleType (type), title (cardTitle), subtitle (cardSubtitle), accent (cardAccent), titleFont (sansFont (14.0f, juce::Font::bold)), subtitleFont (sansFont (11.0f, juce::Font::plain)), badgeFont (sansFont (11.0f, juce::Font::bold))
{
    // The card takes the mouse itself and its child components get none, so presses over them
    // reach the handlers below.
    setInterceptsMouseClicks (true, false);
}

FXBayCard::Geometry FXBayCard::getGeometry() const noexcept
{
    const auto W = getWidth(), H = getHeight();
    // The width of the accent stripe, which paintLight and paintDark each work out again as their
    // own s; the three must agree or the text shifts against the stripe.
    const auto s = isSelected() ? 5 : 4;
    const auto textW = juce::jmax (W - 2 * s - 16, 0);
    // The title takes up to 18 px of the height inside the 8 px margins and the subtitle gets the
    // rest: a 48 px card gives 18 and 14, a 30 px card 14 and 0.
    const auto t = juce::jmin (juce::jmax (H - 16, 0), 18);
    const auto i = juce::jmin (juce::jmax (W - 20, 0), isSelected() ? 20 : 18);
    // Keeps the icon's right edge 10 px from the card's at either icon size: at width 200 a
    // selected card's icon runs from 180 - 20 + 10 = 170 to 190, an unselected one's from 172 to
    // 190.
    const auto x0 = juce::jmax (W - 20, 0) - i + 10;

    Geometry geometry;
    geometry.titleArea = { s + 8, 8, textW, t };
    geometry.subtitleArea = { s + 8, 8 + t, textW, juce::jmax (H - 16, 0) - t };
    geometry.badge = { W - 22, 4, 18, 18 };
    geometry.iconLeft = (float) x0;
    geometry.iconSize = (float) i;
    geometry.iconCentreX = (float) x0 + (float) i / 2.0f;
    geometry.iconCentreY = (float) (juce::jmax (H - 20, 0) / 2 + 10);
    return geometry;
}

void FXBayCard::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void FXBayCard::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void FXBayCard::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    repaint();
    // Kept in screen coordinates, so the drag distance stays right even if the card moves under
    // the pointer.
    pressScreenPosition = localPointToGlobal (e.mouseDownPosition).roundToInt();
    dragStarted = false;
}

void FXBayCard::mouseDrag (const juce::MouseEvent& e)
{
    if (! onDragStart || dragStarted)
        return;

    const auto now = localPointToGlobal (e.getEventRelativeTo (this).position);

    // The distance is cut to whole pixels before the test, so 4.9 counts as 4.
    if ((int) now.getDistanceFrom (pressScreenPosition.toFloat()) < dragStartDistance)
        return;

    // Set before the callback, so drag events that arrive while it runs cannot start a second
    // drag. It stays set until the next mouseDown, which also keeps mouseUp from reporting a
    // click.
    dragStarted = true;
    onDragStart (e);
}

void FXBayCard::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    repaint();

    // A movement that JUCE counts as a drag rules out the click even when onDragStart is empty.
    // The callback comes last, after the pressed state is cleared, so nothing here touches the
    // card once the handler has run.
    if (! dragStarted && onClick && ! e.mouseWasDraggedSinceMouseDown())
        onClick (e);
}

void FXBayCard::paint (juce::Graphics& g)
{
    // The whole card (its selected glow is a blurred shadow) is kept as a picture and painted
    // afresh only when something it is drawn from changed.
    picture.draw (g, getWidth(), getHeight(), pictureKey(), [this] (juce::Graphics& layer) {
        const auto geometry = getGeometry();

        if (lightSkin)
            paintLight (layer, geometry);
        else
            paintDark (layer, geometry);
    });
}

void FXBayCard::lookAndFeelChanged()
{
    // A new look and feel can change drawing details that the key does not hold, so the picture is
    // dropped outright.
    picture.invalidate();
}

std::uint64_t FXBayCard::pictureKey() const
{
    CachedLayerImage::Key key;
    // Changing state that a painter newly reads must be added to this key, or the card keeps
    // showing the old picture. The colours below are split by skin because each painter reads only
    // its own set.
    key.add (lightSkin).add (isSelected()).add (isDimmed()).add (hovered).add (pressed).add (instanceCount);

    if (lightSkin)
        key.add (rackColours.surface).add (rackColours.background).add (rackColours.halo).add (rackColours.text);
    else
        key.add (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId))
            .add (getLookAndFeel().findColour (juce::Label::textColourId));

    return key.get();
}

void FXBayCard::paintLight (juce::Graphics& g, const Geometry& geometry)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto selected = isSelected(), dimmed = isDimmed();
    const auto s = selected ? 5.0f : 4.0f;

    auto top = rackColours.surface.brighter (selected ? 0.06f : 0.025f);
    auto bottom = rackColours.background;

    if (dimmed)
    {
        // Dimming pulls both ends of the gradient towards the background, which flattens the card
        // instead of making it transparent.
        top = top.interpolatedWith (rackColours.background, 0.28f);
        bottom = rackColours.background.interpolatedWith (rackColours.background.darker (0.03f), 0.2f);
    }

    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cardCorner);

    const auto stripe = dimmed ? accent.withMultipliedAlpha (0.62f) : accent;
    g.setColour (stripe);
    g.fillRect (0.0f, 0.0f, s, h);

    g.setColour (juce::Colours::white.withAlpha (selected ? 0.34f : 0.22f));
    // The sheen covers the top 45%, 21.6 px of a 48 px card; the outer limits keep its size from
    // going negative on a tiny card.
    g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmin (juce::jmax (h - 2.0f, 0.0f), 0.45f * h), 5.0f);

    if (isHighlighted())
    {
        g.setColour (accent.withAlpha (pressed ? 0.16f : 0.09f));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, cardCorner);
    }

    // The half pixel inset puts a 1 px stroke wholly inside the card, from 0 to 1, where the
    // bounds would otherwise cut off its outer half.
    const juce::Rectangle<float> outline (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));

    if (selected)
    {
        // The cast picks the overload that takes 0 to 255; 230 is about 90% opaque.
        g.setColour (accent.withAlpha ((juce::uint8) 230));
        g.drawRoundedRectangle (outline, cardCorner, 1.5f);
    }
    else
    {
        g.setColour (rackColours.halo.withAlpha (dimmed ? 0.42f : 0.6f));
        g.drawRoundedRectangle (outline, cardCorner, 1.0f);
    }

    // Texts, icon and badge come after the sheen and the highlight, so those layers do not tint
    // them.
    paintTexts (g, geometry, rackColours.text.withAlpha (dimmed ? 0.7f : 0.92f), rackColours.text.withAlpha (dimmed ? 0.48f : 0.68f));
    paintIcon (g, geometry, accent.withAlpha (dimmed ? 0.58f : 0.92f));
    paintBadge (g, geometry, stripe, rackColours.background.contrasting (0.85f));
}

void FXBayCard::paintDark (juce::Graphics& g, const Geometry& geometry)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto selected = isSelected(), dimmed = isDimmed();
    const auto s = selected ? 5.0f : 4.0f;
    const auto base = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    const auto text = getLookAndFeel().findColour (juce::Label::textColourId);

    auto top = base.brighter (selected ? 0.18f : 0.1f);
    auto bottom = base.darker (selected ? 0.12f : 0.2f);

    if (dimmed)
    {
        top = top.interpolatedWith (base, 0.35f);
        bottom = bottom.interpolatedWith (base.darker (0.25f), 0.35f);
    }

    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cardCorner);

    const auto stripe = dimmed ? accent.withMultipliedAlpha (0.55f) : accent;
    g.setColour (stripe);
    g.fillRect (0.0f, 0.0f, s, h);

    // This sheen fades to nothing at 40% of the height. The contrast sum further down repeats its
    // 0.13, 0.08 and 0.4, so they must change together.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (selected ? 0.13f : 0.08f), 0.0f, 0.0f,
                                             juce::Colours::transparentBlack, 0.0f, 0.4f * h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cardCorner);

    if (selected)
    {
        // The same alpha of 26 is used again when the colour under the subtitle is worked out.
        g.setColour (accent.withAlpha ((juce::uint8) 26));
        g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), 5.0f);
    }

    if (isHighlighted())
    {
        g.setColour (accent.withAlpha (pressed ? 0.16f : 0.1f));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, cardCorner);
    }

    if (selected)
    {
        g.setColour (accent.brighter (0.18f).withAlpha (0.95f));
        g.drawRoundedRectangle (0.0f, 0.0f, w, h, cardCorner, 1.4f);
        juce::DropShadow (accent.withAlpha ((juce::uint8) 56), 10, {}).drawForRectangle (g, getLocalBounds());
    }
    else
    {
        g.setColour (base.brighter (0.4f).withAlpha (dimmed ? 0.55f : 0.8f));
        g.drawRoundedRectangle (0.0f, 0.0f, w, h, cardCorner, 1.0f);
    }

    // The subtitle of a card in full view holds 4.5:1 on the card as it lies at the subtitle's top:
    // the gradient there, what is left of the sheen and a selected card's wash. A card another
    // focus dims keeps its faint subtitle.
    const auto titleColour = text.brighter (selected ? 0.32f : 0.2f);
    // The top of the subtitle's line as a share of the card's height, which picks the spot on the
    // gradient. On a 48 px card with an 11 px font it is (33 - 5.5) / 48, about 0.57; that is past
    // 0.4, so the sheen there is 0.
    const auto textTop = juce::jlimit (0.0f, 1.0f, ((float) geometry.subtitleArea.getCentreY() - 0.5f * subtitleFont.getHeight()) / h);
    const auto sheen = (selected ? 0.13f : 0.08f) * juce::jmax (0.0f, 1.0f - textTop / 0.4f);
    // The layers go on in the order they were painted: gradient, sheen, wash. An alpha of 0 leaves
    // the colour of an unselected card as it is.
    const auto under = top.interpolatedWith (bottom, textTop)
                           .overlaidWith (juce::Colours::white.withAlpha (sheen))
                           .overlaidWith (accent.withAlpha ((juce::uint8) (selected ? 26 : 0)));
    paintTexts (g, geometry, dimmed ? titleColour.withAlpha ((juce::uint8) 184) : titleColour,
                dimmed ? text.withAlpha (0.48f) : holdingContrast (text.withAlpha (selected ? 0.82f : 0.7f), under, textContrastRatio));

    auto icon = accent.brighter (selected ? 0.7f : 0.5f);
    paintIcon (g, geometry, dimmed ? icon.withMultipliedAlpha (0.55f) : icon);
    paintBadge (g, geometry, stripe, juce::Colours::black);
}

void FXBayCard::paintTexts (juce::Graphics& g, const Geometry& geometry, juce::Colour titleColour, juce::Colour subtitleColour) const
{
    g.setColour (titleColour);
    g.setFont (titleFont);
    // Capitals are made only while drawing, so title keeps its own spelling. The limit of one line
    // makes JUCE squeeze a long title and then shorten it with an ellipsis.
    g.drawFittedText (title.toUpperCase(), geometry.titleArea, juce::Justification::centredLeft, 1);

    if (subtitle.isEmpty())
        return;

    g.setColour (subtitleColour);
    g.setFont (subtitleFont);
    g.drawFittedText (subtitle, geometry.subtitleArea, juce::Justification::centredLeft, 1);
}

void FXBayCard::paintIcon (juce::Graphics& g, const Geometry& geometry, juce::Colour colour) const
{
    g.setColour (colour);
    const auto x0 = geometry.iconLeft, i = geometry.iconSize;
    const auto cx = geometry.iconCentreX, cy = geometry.iconCentreY;

    if (isSelected())
    {
        // An arrow pointing left, made of two strokes: the shaft, then the head through its tip.
        // With x0 = 170 and i = 20 the shaft runs from 188.2 to 177 and the tip lies at 171.8.
        juce::Path arrow;
        arrow.startNewSubPath (x0 + i - 1.8f, cy);
        arrow.lineTo (x0 + 7.0f, cy);
        arrow.startNewSubPath (x0 + 6.2f, cy - 4.4f);
        arrow.lineTo (x0 + 1.8f, cy);
        arrow.lineTo (x0 + 6.2f, cy + 4.4f);
        g.strokePath (arrow, juce::PathStrokeType (1.85f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }

    // An unselected card shows a plus instead, two bars of 10 by 2 px crossing at the icon's
    // centre.
    g.fillRect (cx - 5.0f, cy - 1.0f, 10.0f, 2.0f);
    g.fillRect (cx - 1.0f, cy - 5.0f, 2.0f, 10.0f);
}

void FXBayCard::paintBadge (juce::Graphics& g, const Geometry& geometry, juce::Colour fill, juce::Colour text) const
{
    if (instanceCount <= 0)
        return;

    g.setColour (fill);
    g.fillEllipse (geometry.badge.toFloat());

    // The count reads on the module's colour: in the ink asked for where that holds, otherwise
    // in whichever of black and white reads better there.
    const auto ink = fill.withAlpha (1.0f);
    // A dimmed card passes a partly transparent fill, so the contrast is measured against the same
    // colour made opaque.
    const auto white = contrastRatioOver (juce::Colours::white, ink), black = contrastRatioOver (juce::Colours::black, ink);
    // A tie between white and black goes to black.
    g.setColour (contrastRatioOver (text, ink) >= textContrastRatio ? text : (white > black ? juce::Colours::white : juce::Colours::black));
    g.setFont (badgeFont);
    g.drawText (juce::String (instanceCount), geometry.badge, juce::Justification::centred, false);
}
} // namespace Rorizoroz
