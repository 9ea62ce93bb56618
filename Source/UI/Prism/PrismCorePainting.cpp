/*
 * Lays out and paints a card with two header tabs, a honeycomb body, a hexagon that turns over and
 * a foot strip holding a dropdown and a row of small knobs. resized builds the hexagon and spoke
 * paths and places the controls; paint works inwards from the card and moves those stored paths
 * onto the centre of the body. Layout and painting both derive their rectangles from the current
 * size, so the strip height and the card margins have to stay in step between them. The honeycomb
 * and the hexagon shadows are kept as images, while the fills, tabs and pulse rings are drawn
 * afresh on each paint. The page, DNA view and flip position are shared state that decides which
 * controls show and which colours are used.
 */
#include "PrismCoreComponent.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Modulation/ModulatableKnob.h"
#include "UI/Modulation/ScaledSprite.h"
#include "UI/Oscillator/MandalaVisualizer.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// Height reserved at the foot for the dropdown and knob row. The card geometry, the control layout
// and the corner buttons all subtract it, so changing it moves the three together.
constexpr int stripHeight = 65;
const juce::Colour dnaViolet (0xff8b7bff);
const juce::Colour dnaLilac (0xffb195ff);
const juce::Colour amber (0xffd86a00);
const juce::Colour dnaPanel (0xff0b0f14);

// Comes to about #ff9582ff: 0.28 of the way from 0x8b to 0xb1 in red and from 0x7b to 0x95 in
// green, with blue the same at both ends.
juce::Colour dnaAccent()
{
    return dnaViolet.interpolatedWith (dnaLilac, 0.28f);
}

// Scales the alpha the colour already has, so a translucent skin colour stays proportionally
// translucent. The product is clamped because a factor above 1 could push it out of range.
juce::Colour alphaTimes (juce::Colour c, float factor)
{
    return c.withAlpha (juce::jlimit (0.0f, 1.0f, c.getFloatAlpha() * factor));
}

// Replaces the alpha outright, on a 0 to 255 scale: 76 gives about 0.30. The cast selects the byte
// overload of withAlpha, and a value above 255 would wrap round.
juce::Colour alphaByte (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8) alpha);
}

/** The geometry of the card for a component size. */
struct CardGeometry
{
    // T is the top band, at most 24 pixels, and hPrime is what remains between it and the foot
    // strip. At 200 by 200, T is 24 and hPrime is 200 - 24 - 65 = 111. Members initialise in
    // declaration order, so T must stay after H, and hPrime after both.
    int W, H, T, hPrime;
    juce::Rectangle<float> card, inner, header, body;
    juce::Point<int> hexCentre;
    float hexRadius;

    // Negative sizes count as zero and every width and height is clamped, so a tiny component
    // gives empty rectangles, not inverted ones. At 200 by 200 the header is 186 by 16 at (7, 6)
    // and the body is 186 by 103 at (7, 28), ending 4 pixels above the strip.
    CardGeometry (int width, int height)
        : W (juce::jmax (0, width)), H (juce::jmax (0, height)), T (juce::jmin (H, 24)), hPrime (juce::jmax (H - T - stripHeight, 0))
    {
        const auto clamp = [] (float v) { return juce::jmax (0.0f, v); };
        card = { 4.0f, 3.0f, clamp ((float) W - 8.0f), clamp ((float) H - 6.0f) };
        inner = { 7.0f, 6.0f, clamp ((float) W - 14.0f), clamp ((float) H - 12.0f) };
        header = { 7.0f, 6.0f, inner.getWidth(), juce::jmin (clamp ((float) T - 8.0f), inner.getHeight()) };
        const auto bodyTop = (float) juce::jmax (6, T + 4);
        const auto bodyHeight = clamp ((float) (H - T - juce::jmin (H - T, stripHeight) - 8));
        body = juce::Rectangle<float> (7.0f, bodyTop, inner.getWidth(), bodyHeight).getIntersection (inner);

        // An intersection that misses comes back at the origin. Putting the body's left and top
        // back keeps its centre meaningful for the AUTO button and the pulse, which read it
        // without checking for an empty body.
        if (body.isEmpty())
            body = { 7.0f, bodyTop, 0.0f, 0.0f };

        // Integer halves can leave this a little off the body's centre: at 200 by 200 it is (100,
        // 79) against (100, 79.5). The painting code measures that difference and moves the paths
        // by it.
        hexCentre = { W / 2, 24 + hPrime / 2 };
        // The smaller side sets the radius, so the hexagon fits a narrow card as well as a low
        // one: 0.45 * 111 is about 50 pixels at 200 by 200.
        hexRadius = 0.45f * (float) juce::jmin (hPrime, W);
    }
};
} // namespace

//==============================================================================
juce::Colour PrismCoreComponent::baseColour() const noexcept
{
    return isLight() ? skinScheme.panel.surface : skinPalette[2];
}

// Maps the field numbers used by the painting code to skin colours. A number without a case here
// asserts in a debug build and yields a transparent colour, so add the case before using a new
// number.
juce::Colour PrismCoreComponent::schemeColour (int field) const noexcept
{
    switch (field)
    {
        case 1: return skinScheme.panel.surface;
        case 2: return skinScheme.panel.surfaceRaised;
        case 3: return skinScheme.panel.surfaceSunken;
        case 7: return skinScheme.panel.textSecondary;
        case 9: return skinScheme.panel.outline;
        case 14: return skinScheme.header.headerBackground;
        case 15: return skinScheme.header.tabTextOn;
        case 16: return skinScheme.header.tabTextOff;
        case 17: return skinScheme.header.tabAccent;
        case 30: return skinScheme.controls.controlText;
        case 37: return skinScheme.controls.controlAccent;
        default: jassertfalse; return {};
    }
}

//==============================================================================
void PrismCoreComponent::resized()
{
    const CardGeometry geo (getWidth(), getHeight());

    // The same top and height as the card's body, 28 and hPrime - 8, but 3 pixels wider on each
    // side.
    if (mandala != nullptr)
        mandala->setBounds (4, 28, juce::jmax (geo.W - 8, 0), juce::jmax (geo.hPrime - 8, 0));

    const auto c = geo.hexCentre.toFloat();
    const auto R = geo.hexRadius;
    outerHexagon.clear();
    // Starting at 30 degrees clockwise from the top puts corners at three and nine o'clock, so the
    // hexagon has flat top and bottom edges and is wider than it is tall.
    outerHexagon.addPolygon (c, 6, R, pi / 6.0f);
    innerHexagon = outerHexagon;
    // Scaled about the shared centre, not the origin, so the rim between the two hexagons stays
    // even and one translation later moves both.
    innerHexagon.applyTransform (juce::AffineTransform::scale (0.92f, 0.92f, c.x, c.y));

    spokes.clear();

    for (int i = 0; i < 6; ++i)
    {
        const auto angle = (float) i * pi / 3.0f;
        // Each spoke is 15 pixels long and starts 3 pixels further out than the one before, so
        // they step outwards clockwise from the top. With a radius of 50 the first runs from 25.5
        // to 40.5 and the last from 40.5 to 55.5.
        const auto r1 = 0.35f * R + 8.0f + 3.0f * (float) i;
        juce::Path spoke;
        spoke.startNewSubPath (c.getPointOnCircumference (r1, angle));
        spoke.lineTo (c.getPointOnCircumference (r1 + 15.0f, angle));
        spokes.push_back (spoke);
    }

    shadowWidth = 0; // the shadows follow the new size
    layoutControls();
    layoutCornerButtons();
    layoutAutoButton();
    refreshAutoButton();
}

// Hides the page-dependent controls first and then shows only what the current page and mutation
// need, so nothing is left over from the previous state. It has to run again whenever the page,
// the DNA flux state or the selected mutation changes.
void PrismCoreComponent::layoutControls()
{
    const auto W = getWidth(), H = getHeight();
    const auto T = juce::jmin (H, 24);
    const auto w = juce::jmax (W - 8, 0);
    const auto dw = juce::jmin (w, 112);
    const auto x = (w - dw) / 2 + 4;
    const auto s = juce::jmax (0, juce::jmin (H - T, stripHeight));
    const auto y0 = H + 4 - s;
    const auto rh = juce::jmin (juce::jmax (s - 8, 0), 20);
    const auto dropdownY = y0 + (rh - 17) / 2;
    // Both dropdowns get the same place; this method leaves their visibility alone. At 200 by 200
    // they sit at (44, 140), 112 wide.
    warpDropdown.setBounds (x, dropdownY, dw, 17);
    mutateDropdown.setBounds (x, dropdownY, dw, 17);

    const auto ky = y0 + rh + 4;
    const auto c = juce::jmax (s - 8, 0);
    // Height left for the knobs under the dropdown row, or 0 when there is no room beyond the 4
    // pixel gap. With a full strip it is 57 - 20 - 4 = 33.
    const auto kh = c - rh < 5 ? 0 : c - rh - 4;
    // The knobs keep their 28 pixels and are centred on the row: at height 200 this gives 163 + 2
    // = 165. In a lower row the offset turns negative and they spread over both edges instead of
    // shrinking.
    const auto knobY = ky + (kh - 28) / 2;

    juce::Component* hidden[] { warpAmountKnob.get(), dnaFluxAmountKnob.get(), &mutationAmountSlider, &auditionButton,
                                &qualityButton, &rerollButton, &dnaFluxButton, &autoButton };

    for (auto* component : hidden)
        if (component != nullptr)
            component->setVisible (false);

    for (auto& control : smfControls)
    {
        control.slider->setVisible (false);
        control.label->setVisible (false);
    }

    const auto centred = (w - 28) / 2 + 4;

    if (page == 0)
    {
        warpAmountKnob->setBounds (centred, knobY, 28, 28);
        warpAmountKnob->setVisible (true);
        auditionButton.setVisible (true);
        qualityButton.setVisible (true);
    }
    else
    {
        // One amount control stands in the slot at a time: the DNA flux knob while that mode is
        // active and the knob exists, otherwise the plain mutation slider. The cast gives both
        // branches a common pointer type.
        juce::Slider* amount = dnaFluxActive && dnaFluxAmountKnob != nullptr ? static_cast<juce::Slider*> (dnaFluxAmountKnob.get())
                                                                             : &mutationAmountSlider;
        amount->setVisible (true);

        for (auto* b : { &auditionButton, &qualityButton, &rerollButton, &dnaFluxButton })
            b->setVisible (true);

        const auto item = mutateDropdown.getSelectedItemIndex();

        // Only the items at index 3 to 7 have extra parameters. The prefixes are looked up by
        // one-based number, so index 3 asks for 4.
        if (item >= 3 && item <= 7)
        {
            const auto prefixes = smfPrefixesFor (item + 1);
            const auto g = w / 2;
            // The amount knob and the extra ones share a pitch of 34 pixels. With three extra
            // knobs and a width of 200, g is 96 and they start at 35, 69, 103 and 137, which
            // centres the row of four on 100.
            amount->setBounds (g - 61, knobY, 28, 28);

            for (size_t k = 0; k < smfControls.size(); ++k)
            {
                auto& slider = *smfControls[k].slider;
                slider.setVisible (true);
                // The prefix is copied into the function because the slider keeps calling it after
                // the local list is gone. There must be a prefix for every extra control.
                slider.textFromValueFunction = [prefix = prefixes[k]] (double v) { return prefix + juce::String (v, 2); };
                slider.setBounds (g - 27 + 34 * (int) k, knobY, 28, 28);
            }
        }
        else
        {
            amount->setBounds (centred, knobY, 28, 28);
        }
    }

    refreshAutoButton();
}

// Puts the four badges 12 pixels in from the sides, two below the header and two above the strip.
// At 200 by 200 the upper pair starts at y 34 and the lower at 103, ending 6 pixels above the
// body's lower edge.
void PrismCoreComponent::layoutCornerButtons()
{
    const auto W = getWidth(), H = getHeight();
    const auto T = juce::jmin (H, 24);
    const auto yb = H - juce::jmin (H - T, stripHeight) - 32;
    auditionButton.setBounds (12, T + 10, 22, 22);
    rerollButton.setBounds (W - 34, T + 10, 22, 22);
    qualityButton.setBounds (12, yb, 22, 22);
    dnaFluxButton.setBounds (W - 34, yb, 22, 22);
}

// Centres the 38 by 12 badge across the body, and vertically between the header and the top of the
// hexagon's radius. The later limits keep it near the card on very small sizes.
void PrismCoreComponent::layoutAutoButton()
{
    const CardGeometry geo (getWidth(), getHeight());
    const auto bw = geo.body.getWidth(), bh = geo.body.getHeight();
    const auto bodyCentreX = geo.body.getCentreX(), cy = geo.body.getCentreY();
    auto x = juce::jmin (juce::roundToInt (bodyCentreX) - 19, geo.W - 42);

    if (bodyCentreX < 23.0f)
        x = 4;

    const auto hb = geo.header.getHeight() > 0.0f && geo.header.getWidth() > 0.0f ? geo.header.getBottom() : 24.0f;
    // Half the space left after the badge's 12 pixels is added below the header. At 200 by 200 the
    // gap runs from 26 to 31.15, so the space left is negative and the badge lands at y 23,
    // overlapping both the header's side and the body.
    auto y = juce::roundToInt (hb + 4.0f + ((cy - 0.45f * juce::jmin (bh, bw) - 2.0f) - (hb + 4.0f) - 12.0f) / 2.0f);
    y = juce::jmin (y, geo.H - 14);

    if (y <= 1)
        y = 2;

    autoButton.setBounds (x, y, juce::jmin (38, geo.W), juce::jmin (12, geo.H));
}

// Finds a spot for a 24 pixel anchor at the right edge, beside the hexagon and above the DNA flux
// button. It reads the hexagon and the button's bounds, so resized must have run for this size.
// Components under 9 wide or 98 high get an empty rectangle.
juce::Rectangle<int> PrismCoreComponent::getHelpAnchorBounds() const
{
    const auto W = getWidth(), H = getHeight();

    if (W < 9 || H < 98)
        return {};

    const auto m = juce::jmax (W - 12, 0), r = juce::jmax (H - 101, 0);
    const auto hex = outerHexagon.getBounds();
    const auto dna = dnaFluxButton.getBounds();

    auto x0 = hex.isEmpty() ? m - 6 : juce::jmax (m - 6, juce::roundToInt (hex.getRight()) + 11);
    const auto x = juce::jlimit (6, juce::jmax (6, m >= 25 ? m - 18 : 6), x0 - 12);

    auto y0 = dna.isEmpty() ? r + 18 : juce::jmin (dna.getY() - 16, r + 18);

    // The anchor's centre is kept at least 12 pixels below the hexagon's centre, even if that
    // brings it closer to the button. At 200 by 200 the button asks for 87, the hexagon raises it
    // to 91, and the result is (170, 79), ending where the button starts at 103.
    if (! hex.isEmpty() && juce::roundToInt (hex.getCentreY()) + 12 > y0)
        y0 = juce::roundToInt (hex.getCentreY()) + 12;

    const auto y = juce::jlimit (30, juce::jmax (r - 24, 0) + 30, y0 - 12);
    return { x, y, juce::jmin (m, 24), juce::jmin (r, 24) };
}

//==============================================================================
void PrismCoreComponent::paint (juce::Graphics& g)
{
    const CardGeometry geo (getWidth(), getHeight());

    if (geo.W <= 0 || geo.H <= 0)
        return;

    const auto light = isLight();
    const auto B = baseColour();

    // 1. Card.
    {
        juce::Path card;
        card.addRoundedRectangle (geo.card, 6.0f);
        g.setGradientFill (juce::ColourGradient (light ? schemeColour (2) : juce::Colours::black.withAlpha (0.95f), 4.0f, 3.0f,
                                                 light ? schemeColour (1) : juce::Colours::black.withAlpha (0.85f),
                                                 (float) geo.W - 4.0f, (float) geo.H - 3.0f, false));
        g.fillPath (card);
        g.setColour (light ? alphaTimes (schemeColour (9), 0.9f) : B.brighter (0.1f).withAlpha (0.25f));
        g.strokePath (card, juce::PathStrokeType (1.0f));
    }

    // 2. Inner panel.
    {
        juce::Path inner;
        inner.addRoundedRectangle (geo.inner, 5.0f);
        g.setColour (light ? schemeColour (1) : B.darker (0.45f));
        g.fillPath (inner);
        g.setColour (light ? alphaTimes (schemeColour (9), 0.78f) : juce::Colours::white.withAlpha (0.06f));
        g.strokePath (inner, juce::PathStrokeType (0.9f));
    }

    // 3 and 4. Header and tabs.
    if (geo.header.getWidth() > 0.0f && geo.header.getHeight() > 0.0f)
        paintTabs (g, geo.header);

    // 5. Body.
    if (! geo.body.isEmpty())
    {
        // The honeycomb only changes with the size: it is kept as a layer.
        const auto grid = geo.body.reduced (2.0f);
        // The key holds the rectangle the honeycomb fills. Anything else that came to affect its
        // drawing would have to be added here, or the old layer would go on being shown.
        CachedLayerImage::Key key;
        key.add (grid.getX()).add (grid.getY()).add (grid.getWidth()).add (grid.getHeight());
        backdropLayer.draw (g, geo.W, geo.H, key.get(), [grid] (juce::Graphics& lg) { drawHexGridBackdrop (lg, grid); });
        juce::Path body;
        body.addRoundedRectangle (geo.body, 6.0f);
        const auto dna = isDnaView();
        const auto tint = dna ? (light ? schemeColour (3) : dnaPanel) : B;

        // Translucent on purpose of the layering: the honeycomb beneath has to show through, and
        // the light skin needs a stronger tint over its near-black ground.
        if (light)
            g.setColour (tint.withAlpha (dna ? 0.62f : 0.72f));
        else
            g.setColour (dna ? tint.darker (0.05f).withAlpha (0.38f) : tint.darker (0.7f).withAlpha (0.35f));

        g.fillPath (body);

        if (dna)
        {
            g.setColour (alphaByte (dnaViolet, 14));
            g.fillPath (body);
            g.setColour (alphaByte (amber, 26));
            g.strokePath (body, juce::PathStrokeType (1.05f));
        }

        g.setColour (light ? alphaTimes (schemeColour (9), 0.9f) : alphaByte (juce::Colours::black, 76));
        g.strokePath (body, juce::PathStrokeType (1.5f));

        // 6. Hexagon.
        paintHexagon (g, geo.body);
    }

    // 7. Pulse.
    if (pulseActive)
    {
        // Progress from 0 to 1. A clock reading before the start counts as 0, and the first paint
        // at or past the end draws no rings and clears the flag itself.
        const auto t = juce::jlimit (0.0, 1.0, (clockSeconds() - pulseStartSeconds) / pulseDurationSeconds);

        if (t < 1.0)
            drawPulseRings (g, geo.body.getCentre(), 0.6f * juce::jmin (geo.body.getWidth(), geo.body.getHeight()), (float) t);
        else
            pulseActive = false;
    }
}

void PrismCoreComponent::paintTabs (juce::Graphics& g, juce::Rectangle<float> header)
{
    const auto light = isLight();
    const auto B = baseColour();
    juce::Path headerPath;
    headerPath.addRoundedRectangle (header, 5.0f);
    g.setGradientFill (juce::ColourGradient (light ? schemeColour (14) : juce::Colours::black.withAlpha (0.95f), header.getTopLeft(),
                                             light ? schemeColour (1) : juce::Colours::black.withAlpha (0.85f), header.getBottomRight(),
                                             false));
    g.fillPath (headerPath);
    g.setColour (light ? alphaTimes (schemeColour (9), 0.86f) : juce::Colours::white.withAlpha (0.08f));
    g.drawRoundedRectangle (header, 5.0f, 1.0f);

    const auto hw = header.getWidth() / 2.0f;

    for (int i = 0; i < 2; ++i)
    {
        const auto selected = page == i;
        const auto dnaSelected = selected && i == 1 && isDnaView();
        const auto hovered = hoveredTab == i;
        // The offsets of 8 assume the header's fixed origin at (7, 6). With a header 186 wide the
        // tabs run from 8 to 99 and from 101 to 192, leaving a pixel at each side and 2 between
        // them.
        const juce::Rectangle<float> tab (8.0f + (float) i * hw, 8.0f, juce::jmax (0.0f, hw - 2.0f), juce::jmax (0.0f, header.getHeight() - 4.0f));

        auto colour = light ? schemeColour (1) : B.darker (0.25f);

        // DNA is tested before plain selection because a DNA tab is also selected; the other way
        // round its tint would never be reached. Hover only lightens a tab that is not selected.
        if (dnaSelected)
            colour = (light ? schemeColour (2) : B.brighter (0.06f)).interpolatedWith (dnaPanel, 0.26f);
        else if (selected)
            colour = light ? schemeColour (2) : B.brighter (0.12f);
        else if (hovered)
            colour = colour.brighter (0.1f);

        // Both ends of the gradient are kept, since the label's contrast is checked against each
        // of them further down.
        const auto tabTop = colour.brighter (dnaSelected ? 0.04f : 0.05f), tabBottom = colour.darker (0.24f);
        g.setGradientFill (juce::ColourGradient (tabTop, tab.getX(), tab.getY(), tabBottom, tab.getX(), tab.getBottom(), false));
        g.fillRoundedRectangle (tab, 4.0f);

        juce::Colour outline;

        if (light)
            outline = selected ? schemeColour (17).withAlpha (dnaSelected ? 0.3f : 0.36f) : alphaTimes (schemeColour (9), 0.82f);
        else
            outline = (dnaSelected ? dnaAccent() : B.brighter (0.2f)).withAlpha (dnaSelected ? 0.3f : (selected ? 0.4f : 0.2f));

        g.setColour (outline);
        g.drawRoundedRectangle (tab, 4.0f, 1.0f);

        if (dnaSelected)
        {
            const juce::Rectangle<float> inset (tab.getX() + 5.0f, 12.0f, juce::jmax (0.0f, tab.getWidth() - 10.0f),
                                                juce::jmax (0.0f, tab.getHeight() - 8.0f));
            g.setColour (alphaByte (dnaViolet, 26));
            g.fillRoundedRectangle (inset, 3.0f);
            g.setColour (alphaByte (dnaLilac, 46));
            g.drawRoundedRectangle (inset, 3.0f, 0.8f);
        }

        const auto text = i == 0 ? "WARP" : (isDnaView() ? "DNA FLUX" : "MUTATE");
        g.setFont (EmbeddedFonts::makeFont ("Rajdhani", dnaSelected ? 10.8f : 11.5f, selected ? juce::Font::bold : juce::Font::plain));

        auto textColour = dnaSelected ? dnaLilac.withAlpha (0.96f)
                          : selected  ? (light ? schemeColour (15) : schemeColour (37))
                                      : (light ? schemeColour (16) : schemeColour (30).withAlpha (0.6f));

        // The label reads on both ends of its tab's gradient, lit or not.
        textColour = holdingContrastOnBoth (textColour, tabTop, tabBottom, textContrastRatio);
        g.setColour (textColour);
        g.drawText (text, tab, juce::Justification::centred, false);

        if (selected)
        {
            const auto indicator = i == 0 ? juce::Colour (0xff3cc8dc) : (isDnaView() ? dnaAccent() : amber);
            // The height 14 is the middle of a 12 pixel tab starting at 8. Three discs shrink from
            // 8 to 2 pixels on this point, growing lighter towards the middle to look like a lit
            // lamp.
            const juce::Point<float> at (tab.getRight() - 6.0f, 14.0f);
            g.setColour (indicator.withAlpha (0.4f));
            g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (at));
            g.setColour (indicator.withAlpha (0.95f));
            g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (at));
            g.setColour (juce::Colours::white.withAlpha (0.6f));
            g.fillEllipse (juce::Rectangle<float> (2.0f, 2.0f).withCentre (at));
        }
    }
}

// Draws both shadows into component-sized images at the display's scale, with the hexagons already
// moved onto the body's centre. They can then be drawn at the origin without a further move. The
// size and scale are recorded at the end so that paintHexagon can tell when the images are out of
// date.
void PrismCoreComponent::renderShadows (float scale)
{
    const auto body = CardGeometry (getWidth(), getHeight()).body;
    const auto offset = body.getCentre() - outerHexagon.getBounds().getCentre();
    const auto move = juce::AffineTransform::translation (offset);
    auto outer = outerHexagon, inner = innerHexagon;
    outer.applyTransform (move);
    inner.applyTransform (move);

    renderScaledSprite (outerShadow, getWidth(), getHeight(), scale, juce::Image::ARGB, [&] (juce::Graphics& sg) {
        juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 5, { 0, 2 }).drawForPath (sg, outer);
    });
    renderScaledSprite (innerShadow, getWidth(), getHeight(), scale, juce::Image::ARGB, [&] (juce::Graphics& sg) {
        juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 4, { 0, 2 }).drawForPath (sg, inner);
    });

    shadowWidth = getWidth();
    shadowHeight = getHeight();
    shadowScale = scale;
    ++shadowRenders;
}

void PrismCoreComponent::paintHexagon (juce::Graphics& g, juce::Rectangle<float> body)
{
    if (outerHexagon.isEmpty())
        return;

    const auto light = isLight();
    const auto B = baseColour();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Blurring is the costly part, so it is repeated only when the size or display scale differs.
    // The scale is compared because moving to another display can change it without a resize.
    if (shadowWidth != getWidth() || shadowHeight != getHeight() || shadowScale != scale)
        renderShadows (scale);

    const juce::Graphics::ScopedSaveState saved (g);
    // Clipped before the flip transform is added, so the clip stays upright on the body while the
    // hexagon leans. The saved state undoes both on leaving.
    g.reduceClipRegion (body.getSmallestIntegerContainer());

    // The card turns over: squeezed across by |cos| about the body centre and leaning as it goes.
    const auto atRest = flipPosition == 0.0f || flipPosition == 1.0f;
    const auto theta = flipPosition * pi;
    // The lean is greatest edge-on and changes sign there, where the hexagon has no width and the
    // jump cannot be seen. At 0.25 the width is 0.71 and the lean -0.11; at 0.75 the width is the
    // same and the lean +0.11.
    auto k = 0.16f * std::sin (theta);

    if (flipPosition < 0.5f)
        k = -k;

    // Squeezed first, then sheared. The shear is measured from the component's top edge, so it
    // also carries the hexagon sideways, by about 9 pixels at a centre height of 79.5 and a lean
    // of 0.11.
    const auto flip = juce::AffineTransform::scale (std::abs (std::cos (theta)), 1.0f, body.getCentreX(), body.getCentreY())
                          .followedBy (juce::AffineTransform::shear (k, 0.0f));

    if (! atRest)
        g.addTransform (flip);

    const auto drawShadow = [&] (const juce::Image& shadow) {
        if (atRest)
            drawScaledSprite (g, shadow, scale);
        else
        {
            // Image drawing takes its opacity from the current fill, so a translucent colour set
            // earlier would fade the shadow. The image is in physical pixels, and dividing by the
            // scale brings it back to component size.
            g.setOpacity (1.0f);
            g.drawImageTransformed (shadow, juce::AffineTransform::scale (1.0f / scale));
        }
    };

    const auto move = juce::AffineTransform::translation (body.getCentre() - outerHexagon.getBounds().getCentre());
    auto outer = outerHexagon, inner = innerHexagon;
    outer.applyTransform (move);
    inner.applyTransform (move);

    drawShadow (outerShadow);
    const auto bounds = outer.getBounds();
    g.setGradientFill (juce::ColourGradient (light ? schemeColour (2) : B.brighter (0.1f), bounds.getTopLeft(),
                                             light ? schemeColour (1) : B.darker (0.3f), bounds.getBottomRight(), false));
    g.fillPath (outer);

    // Position 0 is page 0's face and 1 is page 1's. At exactly 0.5 neither matches, so the well
    // takes the other face's colour for that instant.
    const auto matching = (page == 0 && flipPosition < 0.5f) || (page == 1 && flipPosition > 0.5f);
    // The inner well: a deep blue while the face shown is the page's own, a deep amber while
    // the other face turns past; the light skin's wells are its display off-whites.
    if (light)
        g.setColour (matching ? skinScheme.visualizer.glowInner : skinScheme.visualizer.glowInner.interpolatedWith (amber, 0.14f));
    else
        g.setColour (juce::Colour (matching ? 0xff081b2e : 0xff3a1b00));

    g.fillPath (inner);

    if (! matching && isDnaView())
    {
        g.setColour (alphaByte (dnaViolet, 19));
        g.fillPath (inner);
        g.setColour (alphaByte (dnaLilac, 41));
        g.strokePath (inner, juce::PathStrokeType (0.85f));
    }

    // The well's own shadow falls inside it: on a light well it would grey the whole face.
    if (! light)
        drawShadow (innerShadow);

    g.setColour (light ? alphaTimes (schemeColour (7), 0.18f) : alphaByte (juce::Colours::white, 5));

    // Taken by value because the transform changes the path; the stored spokes must keep their
    // layout position for the next paint.
    for (auto spoke : spokes)
    {
        spoke.applyTransform (move);
        g.strokePath (spoke, juce::PathStrokeType (0.8f));
    }
}

void PrismCoreComponent::drawPulseRings (juce::Graphics& g, juce::Point<float> centre, float size, float t) const
{
    // Growth eases out: halfway through, the rings have already reached 0.875 of their final size.
    const auto e = 1.0f - std::pow (1.0f - t, 3.0f);
    const auto dna = isDnaView();

    for (int i = 0; i < 4; ++i)
    {
        // Each ring appears 0.18 later than the one inside it, so the fourth waits until 0.54. All
        // share the same growth curve, so a late ring appears already wide, and only its fade runs
        // on its own delayed time.
        auto d = t - 0.18f * (float) i;

        if (d < 0.0f)
            continue;

        d = juce::jmin (d, 1.0f);
        const auto diameter = (0.4f + 0.25f * (float) i) * e * size;
        const auto colour = dna ? juce::Colour (i % 2 == 0 ? 0xff8b7bff : 0xffd08a33) : amber;
        const auto maximum = dna ? 0.36f : 0.45f;
        g.setColour (colour.withAlpha ((1.0f - d) * maximum));
        g.drawEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre), 2.0f);
    }
}

//==============================================================================
PrismCoreComponent::AutoMutateOverlayButton::AutoMutateOverlayButton()
    : juce::Button ("AUTO")
{
    setButtonText ("AUTO");
    setClickingTogglesState (true);
    setTooltip ("Auto re-applies the current mutation when controls change. Reforge creates a new variation.");
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

// Falls in a straight line from 1 at the moment of an automatic apply to 0 after flashMs. A
// negative stamp means there has been none, and a clock reading before the stamp counts as full
// strength.
float PrismCoreComponent::AutoMutateOverlayButton::flashAmount() const
{
    if (lastAutoApplyMs < 0.0)
        return 0.0f;

    const auto elapsed = clockMs() - lastAutoApplyMs;

    if (elapsed >= flashMs)
        return 0.0f;

    return elapsed < 0.0 ? 1.0f : (float) (1.0 - elapsed / flashMs);
}

bool PrismCoreComponent::AutoMutateOverlayButton::isFlashing() const
{
    return lastAutoApplyMs >= 0.0 && clockMs() - lastAutoApplyMs < flashMs;
}

void PrismCoreComponent::AutoMutateOverlayButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Leaves a pixel on each side for the stroke. At 38 by 12 the badge is 36 by 10 with corners
    // cut by 3.5, and its points lie at x 1 and 37, level with y 6.
    const auto w = (float) juce::jmax (getWidth() - 2, 0), h = (float) juce::jmax (getHeight() - 2, 0);

    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto flash = isFlashing() ? flashAmount() : 0.0f;
    const auto m = juce::jmin (0.35f * h, 5.0f);
    juce::Path badge;
    badge.startNewSubPath (m + 1.0f, 1.0f);
    badge.lineTo (w + 1.0f - m, 1.0f);
    badge.lineTo (w + 1.0f, h / 2.0f + 1.0f);
    badge.lineTo (w + 1.0f - m, h + 1.0f);
    badge.lineTo (m + 1.0f, h + 1.0f);
    badge.lineTo (1.0f, h / 2.0f + 1.0f);
    badge.closeSubPath();

    const auto on = getToggleState();
    const auto accent = juce::Colour (on ? 0xffde7a00 : 0xff5e6974);
    const auto hover = highlighted || down ? 0.12f : 0.0f;

    const auto tint = accent.withAlpha (on ? 0.28f + 0.32f * flash : hover + 0.12f);
    auto veil = juce::Colours::black.withAlpha (0.46f + hover);
    auto word = on ? juce::Colours::black.withAlpha (0.88f) : juce::Colours::white.withAlpha (0.7f);

    // The badge straddles the card's frame and its body. Off, its white word reads on the
    // veiled frame, the lighter of the two (the card's surface or its raised surface): on a
    // light card the veil deepens as far as that takes, and the word gains what alpha it needs.
    if (const auto* core = findParentComponentOfClass<PrismCoreComponent>(); core != nullptr && ! on)
    {
        const auto surface = core->baseColour(), raised = core->schemeColour (2);
        const auto lighter = relativeLuminance (raised) > relativeLuminance (surface) ? raised : surface;
        // Lays the veil and then the tint over the surface, in the order they are painted below.
        // It reads the veil by reference, so each pass of the loop measures the deepened one.
        const auto face = [&] { return lighter.overlaidWith (veil).overlaidWith (tint); };

        // A little past the ratio, as the renderer rounds each of the badge's layers.
        while (veil.getFloatAlpha() < 0.8f && contrastRatioOver (juce::Colours::white, face()) < textContrastRatio + 0.05)
            veil = veil.withAlpha (veil.getFloatAlpha() + 0.01f);

        word = holdingContrast (word, face(), textContrastRatio);
    }

    g.setColour (veil);
    g.fillPath (badge);
    g.setColour (tint);
    g.fillPath (badge);
    g.setColour (accent.withAlpha (on ? 0.9f : 0.46f));
    g.strokePath (badge, juce::PathStrokeType (on ? 1.25f : 1.0f));

    if (on || flash > 0.0f)
    {
        // The halo rests 2 pixels outside the badge while on, and a fresh flash pushes it to 5
        // while thickening its line from 1.2 to 2.2.
        const auto d = 2.0f + 3.0f * flash;
        g.setColour (accent.withAlpha (0.16f + 0.22f * flash));
        g.drawRoundedRectangle (1.0f - d, 1.0f - d, w + 2.0f * d, h + 2.0f * d, 7.0f, 1.2f + flash);
    }

    g.setFont (EmbeddedFonts::makeFont ("Rajdhani", PrismCoreLookAndFeel::smallestTextHeight, juce::Font::bold));
    g.setColour (word);
    g.drawText ("AUTO", getLocalBounds(), juce::Justification::centred, false);
}

//==============================================================================
PrismCoreComponent::PrismDropdownLookAndFeel::PrismDropdownLookAndFeel()
    : CustomLookAndFeel (ThemeID::OrvaneBlack)
{
}

juce::Font PrismCoreComponent::PrismDropdownLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return EmbeddedFonts::makeFont ("Rajdhani", 11.6f);
}

void PrismCoreComponent::PrismDropdownLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto h = juce::jmax (box.getHeight(), 1);
    // At least 18 pixels stay free for the arrow; taller boxes get more. A 112 by 17 box leaves a
    // label 90 wide, and the text is centred in that, not in the whole box.
    const auto arrowZone = juce::jmax (18, juce::roundToInt (0.3f * (float) h + 10.0f));
    label.setBounds (4, 0, juce::jmax (1, box.getWidth() - arrowZone - 4), h);
    label.setFont (EmbeddedFonts::makeFont ("Rajdhani", 11.6f));
    label.setJustificationType (juce::Justification::centred);
    label.setMinimumHorizontalScale (0.66f);
    label.setBorderSize (juce::BorderSize<int> (0));
    // Clicks pass through the label to the combo box, so pressing on the text opens the menu as
    // well.
    label.setInterceptsMouseClicks (false, false);
}

void PrismCoreComponent::drawHexGridBackdrop (juce::Graphics& g, juce::Rectangle<float> area)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.toNearestInt());
    g.setColour (juce::Colour (0xff101015));
    g.fillRoundedRectangle (area, 4.0f);

    constexpr float radius = 7.0f;
    juce::Path hexagon;

    for (int i = 0; i < 6; ++i)
    {
        const auto a = (float) i * pi / 3.0f;
        // The first corner points straight up, unlike the large hexagon, which has a flat top.
        const juce::Point<float> p (radius * std::sin (a), -radius * std::cos (a));

        if (i == 0)
            hexagon.startNewSubPath (p);
        else
            hexagon.lineTo (p);
    }

    hexagon.closeSubPath();

    const juce::PathStrokeType stroke (1.0f);
    const auto dark = alphaByte (juce::Colours::black, 76), sheen = alphaByte (juce::Colours::white, 10);

    for (const auto c : hexGridCentres (area))
    {
        g.setColour (dark);
        g.strokePath (hexagon, stroke, juce::AffineTransform::translation (c));
        g.setColour (sheen);
        // A faint white copy half a pixel down and right gives each dark line a lit edge.
        g.strokePath (hexagon, stroke, juce::AffineTransform::translation (c + juce::Point<float> (0.5f, 0.5f)));
    }
}

// Rows are 10.5 apart, one and a half radii, and odd rows shift by half a cell width so the cells
// interlock. They start and end beyond the area so that partial cells fill its edges, which relies
// on the caller's clip.
std::vector<juce::Point<float>> PrismCoreComponent::hexGridCentres (juce::Rectangle<float> area)
{
    std::vector<juce::Point<float>> centres;
    const auto w = 7.0f * std::sqrt (3.0f);
    int row = 0;

    for (auto cy = area.getY() - 14.0f; cy < area.getBottom() + 14.0f; cy += 10.5f, ++row)
    {
        const auto shift = row % 2 == 1 ? w / 2.0f : 0.0f;

        // The step is two cell widths, about 24.2 pixels, so every other cell in a row is left
        // out.
        for (auto cx = area.getX() - w + shift; cx < area.getRight() + w; cx += 2.0f * w)
            centres.emplace_back (cx, cy);
    }

    return centres;
}
