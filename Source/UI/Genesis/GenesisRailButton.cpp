/*
 * Draws and configures a compact button with a label, an icon or both, along with the icon set it
 * uses. The setters store a property and ask for a repaint. At paint time makeColours turns the
 * skin's roles and the button state into finished colours, layoutContent turns the size and icon
 * settings into areas and font limits, and paintButton combines the two. Neither of those helpers
 * draws anything, so colour and geometry can be changed apart from each other.
 */
#include "GenesisRailButton.h"

namespace orvane::intent
{
namespace
{
    // Multiplies the alphas of a disabled button. The two glow values are alphas for the accent
    // line: a disabled, selected button ends at 0.74 x 0.34, about 0.25.
    constexpr float disabledFactor = 0.34f;
    constexpr float selectedGlow = 0.74f;
    constexpr float hoverGlow = 0.48f;

    // Mixing a colour with itself keeps it exactly (juce's interpolation rounds it down).
    juce::Colour mix (juce::Colour from, juce::Colour to, float proportion)
    {
        return from == to ? from : from.interpolatedWith (to, proportion);
    }

    // Minus cosine, because y grows downwards on screen. From centre (10, 10) with radius 5, 90
    // degrees gives (15, 10).
    juce::Point<float> polar (juce::Point<float> centre, float radius, float degreesClockwiseFromUp)
    {
        const auto a = juce::degreesToRadians (degreesClockwiseFromUp);
        return { centre.x + radius * std::sin (a), centre.y - radius * std::cos (a) };
    }

    void addLine (juce::Path& p, float x1, float y1, float x2, float y2)
    {
        p.startNewSubPath (x1, y1);
        p.lineTo (x2, y2);
    }

    // With an inner radius of zero this is a plain polygon. A positive one adds a corner halfway
    // between each two outer ones, so corners counts only the points of the star, not its
    // vertices.
    juce::Path closedPolygon (juce::Point<float> centre, int corners, float firstDegrees, float outer, float inner)
    {
        juce::Path p;
        const auto step = 360.0f / (float) corners;

        for (int i = 0; i < corners; ++i)
        {
            const auto corner = polar (centre, outer, firstDegrees + step * (float) i);

            if (i == 0)
                p.startNewSubPath (corner);
            else
                p.lineTo (corner);

            // Half a step on from the outer corner: with four corners starting at 45 degrees, the
            // inner ones lie at 90, 180, 270 and 360.
            if (inner > 0.0f)
                p.lineTo (polar (centre, inner, firstDegrees + step * ((float) i + 0.5f)));
        }

        p.closeSubPath();
        return p;
    }
} // namespace

void drawRailIcon (juce::Graphics& g, juce::Rectangle<float> area, int iconId, juce::Colour colour)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // The range is checked before the number is cast to RailIcon, so the switch sees only ids from
    // 1 to 10. An area without width or height draws nothing.
    if (w <= 0.0f || h <= 0.0f || iconId < 1 || iconId > 10)
        return;

    // Follows the icon width between 8.5 and 12.5 px and stays fixed outside that range.
    const auto t = juce::jlimit (0.85f, 1.25f, 0.1f * w);
    const auto centre = area.getCentre();
    const auto cx = centre.x, cy = centre.y;
    // Guards the shapes that are inset by 1 px on both sides, which would get a negative size in
    // an area less than 2 px wide or high.
    const auto nonNegative = [] (float v) { return juce::jmax (0.0f, v); };
    const auto stroke = [&g] (const juce::Path& p, float width)
    {
        g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };

    g.setColour (colour);
    juce::Path p;

    switch ((RailIcon) iconId)
    {
        case RailIcon::Create:
            // The first corner at -30 degrees gives the hexagon a flat top. The cross is added
            // afterwards, because this assignment replaces the whole path.
            p = closedPolygon (centre, 6, -30.0f, 0.42f * w, 0.0f);
            addLine (p, cx, y + 0.34f * h, cx, y + h - 0.34f * h);
            addLine (p, x + 0.34f * w, cy, x + w - 0.34f * w, cy);
            stroke (p, t);
            break;

        case RailIcon::Transform:
            addLine (p, x + 1, y + 0.34f * h, x + w - 2, y + 0.34f * h);
            addLine (p, x + w - 4, y + 0.17f * h, x + w - 1, y + 0.34f * h);
            addLine (p, x + w - 4, y + 0.51f * h, x + w - 1, y + 0.34f * h);
            addLine (p, x + w - 1, y + 0.7f * h, x + 2, y + 0.7f * h);
            addLine (p, x + 4, y + 0.53f * h, x + 1, y + 0.7f * h);
            addLine (p, x + 4, y + 0.87f * h, x + 1, y + 0.7f * h);
            stroke (p, t);
            break;

        case RailIcon::LibrarySeed:
            // Bars of 0.2 of the height at steps of 0.3, which leaves a tenth between them. They
            // are stroked thinner than the other outlines.
            for (int i = 0; i < 3; ++i)
                p.addRoundedRectangle (x + 1, y + 1 + 0.3f * h * (float) i, nonNegative (w - 2), 0.2f * h, 1.0f);
            stroke (p, 0.85f * t);
            break;

        case RailIcon::Generate:
        case RailIcon::Idea:
            // Four outer points on the diagonals, pulled in to 0.15 of the width between them.
            // Both ids share this star.
            stroke (closedPolygon (centre, 4, 45.0f, 0.42f * w, 0.15f * w), t);
            break;

        case RailIcon::RestorePrevious:
        {
            p.addCentredArc (cx, cy, 0.36f * w, 0.36f * h, 0.0f, juce::degreesToRadians (-135.0f),
                             juce::degreesToRadians (225.0f), true);
            stroke (p, t);
            juce::Path head;
            // The arrow head is filled, so it is kept out of the stroked path. Its x offsets are
            // fixed pixels, while its y offsets scale with the height.
            head.addTriangle (x + 1, y + 0.38f * h, x + 5, y + 0.27f * h, x + 4.6f, y + 0.58f * h);
            g.fillPath (head);
            break;
        }

        case RailIcon::TechnicalDetails:
            p.addEllipse (x + 1, y + 1, nonNegative (w - 2), nonNegative (h - 2));
            addLine (p, cx, y + 4.7f, cx, y + h - 2);
            stroke (p, t);
            // Filled separately as the dot above the stem, which starts at 4.7 px to leave a gap
            // below it.
            g.fillEllipse (cx - 0.7f, y + 2, 1.4f, 1.4f);
            break;

        case RailIcon::Accept:
            p.addEllipse (x + 1, y + 1, nonNegative (w - 2), nonNegative (h - 2));
            p.startNewSubPath (x + 0.23f * w, y + 0.5f * h);
            p.lineTo (x + 0.43f * w, y + h - 0.24f * h);
            p.lineTo (x + w - 0.2f * w, y + 0.25f * h);
            stroke (p, t);
            break;

        case RailIcon::Save:
        {
            p.addRoundedRectangle (x + 1, y + 1, nonNegative (w - 2), nonNegative (h - 2), 1.2f);
            stroke (p, t);
            // A second path, because the label and shutter are stroked with a finer pen than the
            // outline.
            juce::Path inner;
            inner.addRectangle (x + 0.25f * w, y + 1.5f, 0.48f * w, 0.28f * h);
            inner.addRoundedRectangle (x + 0.24f * w, y + 0.58f * h, 0.52f * w, 0.27f * h, 1.0f);
            stroke (inner, 0.8f * t);
            break;
        }

        case RailIcon::Close:
            addLine (p, x + 1, y + 1, x + w - 1, y + h - 1);
            addLine (p, x + w - 1, y + 1, x + 1, y + h - 1);
            stroke (p, t);
            break;

        case RailIcon::None:
            break;
    }
}

//==============================================================================
GenesisRailButton::GenesisRailButton() : GenesisRailButton (juce::String()) {}

GenesisRailButton::GenesisRailButton (const juce::String& label) : juce::Button (label)
{
    setButtonText (label);
    // The first call keeps the button from taking the keyboard focus itself, the second keeps a
    // click from moving it at all, so a text being typed elsewhere stays focused.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void GenesisRailButton::setTone (RailTone newTone)
{
    tone = newTone;
    repaint();
}

void GenesisRailButton::setIcon (RailIcon newIcon)
{
    icon = newIcon;
    repaint();
}

void GenesisRailButton::setSelected (bool shouldBeSelected)
{
    // Painting reads this flag and not the button's toggle state, so the owner has to set it when
    // the selection changes.
    selected = shouldBeSelected;
    repaint();
}

void GenesisRailButton::setShowIcon (bool shouldShowIcon)
{
    // Has an effect only with an icon other than None and while the icon-only mode is off; see the
    // order of the cases in layoutContent.
    showIcon = shouldShowIcon;
    repaint();
}

void GenesisRailButton::setIconOnly (bool shouldDrawIconOnly)
{
    // Takes precedence over the show-icon setting and suppresses the label.
    iconOnly = shouldDrawIconOnly;
    repaint();
}

//==============================================================================
juce::Colour GenesisRailButton::getToneAccent (RailTone t, const GenesisPanelColours& roles)
{
    // The coloured tones are the same in every skin and carry the same values as the cyan, orange
    // and red of genesisPalette, so a change there has to be repeated here. Neutral follows the
    // skin.
    switch (t)
    {
        case RailTone::Accent:  return juce::Colour::fromFloatRGBA (0.08f, 0.78f, 0.90f, 1.0f);
        case RailTone::Primary: return juce::Colour::fromFloatRGBA (1.0f, 0.42f, 0.08f, 1.0f);
        case RailTone::Danger:  return juce::Colour::fromFloatRGBA (1.0f, 0.18f, 0.10f, 1.0f);
        case RailTone::Neutral: break;
    }

    return roles.textSecondary;
}

// Works out every colour for one paint. The face is mixed at full strength first and faded for a
// disabled button last, so tints keep their proportions in both states.
GenesisRailButton::Colours GenesisRailButton::makeColours (const GenesisPanelColours& roles, RailTone t, bool enabled,
                                                           bool isSelected, bool highlighted, bool down)
{
    const auto e = enabled ? 1.0f : disabledFactor;
    Colours c;
    c.accent = getToneAccent (t, roles);
    c.shadow = withAlphaTimes (roles.shadow, 0.58f * e);

    auto face = roles.controlFace;

    // The selection tint goes in before the pressed or hover tone, so a selected button still
    // reacts to the mouse. Pressed wins over highlighted.
    if (isSelected)
        face = mix (face, c.accent, 0.075f);

    if (down)
        face = mix (face, juce::Colours::black, 0.22f);
    else if (highlighted)
        face = mix (face, roles.hoverTint, 0.18f);

    c.face = withAlphaTimes (face, e);
    c.faceBottom = withAlphaTimes (roles.panelBottom, e);
    c.outline = withAlphaTimes (roles.border, (isSelected || highlighted ? 1.0f : 0.72f) * e);
    c.topHighlight = withAlphaTimes (roles.highlight, 0.78f * e);

    // Selection outranks hovering, so a selected button keeps its glow at 0.74 under the mouse.
    // With neither, the value is zero and paintButton skips the glow.
    const auto s = isSelected ? selectedGlow : (highlighted ? hoverGlow : 0.0f);
    c.hasGlow = s > 0.0f;
    // The wide band has 0.16 of the line's alpha, about 0.12 against 0.74 for an enabled, selected
    // button.
    c.glowWide = c.accent.withAlpha (0.16f * s * e);
    c.glowLine = c.accent.withAlpha (s * e);

    c.bright = withAlphaTimes (roles.textPrimary, e);
    c.dim = withAlphaTimes (roles.textSecondary, e);

    const auto idle = ! isSelected && ! highlighted;
    // Uses c.accent and c.dim, so both have to be set before this point. For an enabled Neutral
    // button the two are equal, and mix then returns the colour unchanged.
    c.icon = withAlphaTimes (idle ? mix (c.accent, c.dim, 0.48f) : c.accent, e);
    return c;
}

// Decides what the button shows and where, from its size and settings alone. The cases are tried
// in order: icon only, icon above label, label only. A size of 1 px or less in either direction
// returns the layout as constructed.
GenesisRailButton::ContentLayout GenesisRailButton::layoutContent (int width, int height, RailIcon icon,
                                                                   bool showIcon, bool iconOnly)
{
    ContentLayout layout;
    const auto w = (float) juce::jmax (0, width - 1);
    const auto h = (float) juce::jmax (0, height - 1);

    if (w <= 0.0f || h <= 0.0f)
        return layout;

    if (iconOnly)
    {
        layout.kind = ContentLayout::Kind::iconOnly;
        // Gives a margin of 6.5 px on every side: w is one less than the width, so the icon ends
        // at w - 5.5, which is 6.5 from the edge.
        layout.iconArea = { 6.5f, 6.5f, juce::jmax (0.0f, w - 12.0f), juce::jmax (0.0f, h - 12.0f) };
        return layout;
    }

    if (showIcon && icon != RailIcon::None)
    {
        // At a height of 30, h is 29 and the icon is 9.86 px. The label then starts at 13 and is
        // 30 - 13 - 1 = 16 px high, ending 1 px above the edge.
        const auto z = juce::jlimit (8.0f, 11.5f, 0.34f * h);
        layout.kind = ContentLayout::Kind::iconAndLabel;
        // Adding 0.5 makes up for w being one less than the width, so the icon sits on the
        // button's true centre.
        layout.iconArea = { 0.5f * w + 0.5f - z / 2.0f, 3.0f, z, z };
        const auto labelTop = juce::roundToInt (z + 3.5f);
        layout.labelArea = { 2.0f, (float) labelTop, (float) (width - 4),
                             (float) juce::jmax (8, height - juce::roundToInt (z + 3.0f) - 1) };
        layout.fontHeight = height < 29 ? 7.7f : 8.2f;
        layout.maxLines = 2;
        layout.minimumSqueeze = 0.7f;
        return layout;
    }

    layout.kind = ContentLayout::Kind::labelOnly;
    layout.labelArea = { 3.0f, 1.0f, (float) juce::jmax (0, width - 6), (float) juce::jmax (0, height - 2) };
    // h is the height less one, so the larger font starts at a button height of 24.
    layout.fontHeight = h > 22.0f ? 9.2f : 8.8f;
    layout.maxLines = 1;
    layout.minimumSqueeze = 0.78f;
    return layout;
}

void GenesisRailButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) juce::jmax (0, getWidth() - 1);
    const auto h = (float) juce::jmax (0, getHeight() - 1);

    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto roles = makeGenesisPanelColours (getPanelSkinColourScheme (*this));
    // The highlighted and down flags come from juce, while tone and selected are the button's own.
    const auto c = makeColours (roles, tone, isEnabled(), selected, highlighted, down);
    const auto corner = juce::jmin (0.24f * h, 6.0f);

    g.setColour (c.shadow);
    // Drawn first and 1.1 px lower than the face, which leaves just its lower edge showing.
    g.fillRoundedRectangle (0.5f, 1.6f, w, h, corner);

    g.setGradientFill (juce::ColourGradient (c.face, 0.5f, 0.5f, c.faceBottom, 0.5f, h + 0.5f, false));
    g.fillRoundedRectangle (0.5f, 0.5f, w, h, corner);

    g.setColour (c.outline);
    g.drawRoundedRectangle (0.95f, 0.95f, w - 0.9f, h - 0.9f, corner, 0.9f);

    g.setColour (c.topHighlight);
    g.drawLine (5.5f, 1.5f, w + 0.5f - 5.0f, 1.5f, 0.65f);

    if (c.hasGlow)
    {
        g.setColour (c.glowWide);
        // The band lies along the bottom edge, and the brighter line is drawn over it. Both widths
        // are kept from going negative on very narrow buttons.
        g.fillRoundedRectangle (5.5f, h + 0.5f - 3.4f, juce::jmax (0.0f, w - 10.0f), 2.5f, 1.2f);
        g.setColour (c.glowLine);
        g.fillRoundedRectangle (6.5f, h + 0.5f - 1.6f, juce::jmax (0.0f, w - 12.0f), 0.9f, 0.45f);
    }

    const auto layout = layoutContent (getWidth(), getHeight(), icon, showIcon, iconOnly);
    const auto lit = selected || highlighted;

    switch (layout.kind)
    {
        case ContentLayout::Kind::iconOnly:
            // Uses the bright text colour in every state, not the accent, and returns before the
            // label is drawn.
            drawRailIcon (g, layout.iconArea, (int) icon, c.bright);
            return;

        case ContentLayout::Kind::iconAndLabel:
            drawRailIcon (g, layout.iconArea, (int) icon, c.icon);
            // An idle label under an icon is slightly fainter than a label on its own, which uses
            // the dim colour unscaled.
            g.setColour (lit ? c.bright : withAlphaTimes (c.dim, 0.94f));
            break;

        case ContentLayout::Kind::labelOnly:
            g.setColour (lit ? c.bright : c.dim);
            break;

        case ContentLayout::Kind::nothing:
            return;
    }

    g.setFont (juce::Font (layout.fontHeight, juce::Font::bold));
    // Font height, line limit and squeeze limit come from the same layout as the area, so they
    // suit the case chosen there.
    g.drawFittedText (getButtonText(), layout.labelArea.toNearestInt(), juce::Justification::centred, layout.maxLines,
                      layout.minimumSqueeze);
}

} // namespace orvane::intent
