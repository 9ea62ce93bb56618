// The oscillator panel's look: the engine colours, the engine buttons, the chooser menus and
// the skin application that recolours every look-and-feel, button and view of the panel.

#include "OscillatorPanel.h"

#include "OscillatorSkinRoles.h"
#include "RosettePainter.h"
#include "SampleDisplayPalette.h"
#include "UI/Foundation/SaturatingColour.h"
#include "UI/Foundation/UiGlyphs.h"

namespace
{
namespace Roles = OscillatorSkinRoles;
using SaturatingColour::brighter;

// The order is a contract: entry i names the engine whose colour is entry i of makeEngineColours,
// and getEngineAccent pairs the two by index. The same strings also pick the glyph, in
// makeEngineGlyphPath or in the SMP case of drawToggleButton, so changing a button's text means
// changing it in all of these places.
const char* const engineTexts[] = { "VA", "WT", "FORGE", "SMP" };
constexpr int sampleGlyph = 1;

void strokeMitered (juce::Graphics& g, const juce::Path& path, float thickness)
{
    // Mitred joints keep the corners of the hexagons and glyphs sharp, and butt caps end an open
    // glyph exactly at its first and last point.
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void fillGradient (juce::Graphics& g, const juce::Path& path, juce::Colour from, juce::Point<float> start, juce::Colour to,
                   juce::Point<float> end)
{
    // The final false makes the gradient linear, running from start to end. Both points are in the
    // same coordinates as the path, so callers pass opposite corners of the box around the shape.
    g.setGradientFill (juce::ColourGradient (from, start, to, end, false));
    g.fillPath (path);
}
} // namespace

//==============================================================================
std::array<juce::Colour, 4> OscillatorPanel::makeEngineColours (const SkinColourScheme& scheme)
{
    // Dark skins share one fixed set of colours; only light skins go on to consult the scheme.
    if (! scheme.isLightScheme())
        return { juce::Colour (0xffe040fb), juce::Colour (0xffff8c00), juce::Colour (0xff3cc8ff), juce::Colour (0xffe39a28) };

    const auto primary = Roles::primaryAccent (scheme);
    // Only the third colour follows the skin. A fully transparent primary accent counts as not set
    // and gives way to the fixed red, so that engine never ends up with an invisible colour.
    return { juce::Colour (0xffb46f4c), juce::Colour (0xffd84a3a), primary.getAlpha() != 0 ? primary : juce::Colour (0xffc92f2f),
             juce::Colour (0xff567386) };
}

juce::Path OscillatorPanel::makeEngineGlyphPath (const juce::String& text, float x, float y, float w, float h)
{
    // Text that matches no case returns an empty path, which strokes to nothing. SMP is one such
    // text, because its glyph is drawn by drawUiGlyph instead.
    juce::Path path;

    if (text == "VA")
    {
        // In a 10 by 10 box at the origin this runs (0,5), (5,0), (5,10), (10,5): a ramp, a
        // vertical drop and a second ramp.
        path.startNewSubPath (x, y + h / 2);
        path.lineTo (x + w / 2, y);
        path.lineTo (x + w / 2, y + h);
        path.lineTo (x + w, y + h / 2);
    }
    else if (text == "WT")
    {
        path.startNewSubPath (x, y + h / 2);
        // A quadratic curve reaches only halfway to its control point, so with h = 10 the crest
        // lies at y + 2.5 and the trough at y + 7.5. The wave fills the middle half of the box
        // even though its control points sit on the edges.
        path.quadraticTo (x + w / 4, y, x + w / 2, y + h / 2);
        path.quadraticTo (x + 3 * w / 4, y + h, x + w, y + h / 2);
    }
    else if (text == "FORGE")
    {
        path.startNewSubPath (x, y);
        path.lineTo (x + w / 2, y + h);
        path.lineTo (x + w, y);
    }

    return path;
}

//==============================================================================
void OscillatorPanel::EngineBayChromeLookAndFeel::applySkin (const SkinColourScheme& newScheme)
{
    scheme = newScheme;
    lightSkin = scheme.isLightScheme();
    glyphBaseLight = Roles::accentMuted (scheme);
    // These values are set before the dark branch returns, since both kinds of skin need them when
    // a button is drawn.
    engineColours = makeEngineColours (scheme);

    if (! lightSkin)
    {
        // A default-constructed object supplies the dark values, so going from a light skin back
        // to a dark one leaves no light colour behind. The ten colours copied here are the same
        // ten the light path assigns below; a colour added to one branch has to be added to the
        // other.
        const EngineBayChromeLookAndFeel dark;
        outerTop = dark.outerTop, outerBottom = dark.outerBottom, middleTop = dark.middleTop, middleBottom = dark.middleBottom;
        innerTop = dark.innerTop, innerBottom = dark.innerBottom, outerOutline = dark.outerOutline, outerGlint = dark.outerGlint;
        glyphDark = dark.glyphDark, glyphOn = dark.glyphOn;
        return;
    }

    // White would vanish on the pale wash of a lit core: the lit glyph is the skin's ink.
    glyphOn = Roles::primaryText (scheme);

    outerTop = brighter (Roles::panelSurface (scheme), 0.06f);
    outerBottom = Roles::panelBase (scheme);
    middleTop = brighter (Roles::insetTop (scheme), 0.08f);
    middleBottom = brighter (Roles::insetBottom (scheme), 0.04f);
    innerTop = brighter (Roles::insetTop (scheme), 0.26f);
    innerBottom = brighter (Roles::insetBottom (scheme), 0.12f);
    outerOutline = SaturatingColour::withScaledAlpha (Roles::hairline (scheme), 1.15f);
    outerGlint = SaturatingColour::withScaledAlpha (Roles::shadow (scheme), 0.85f);
    glyphDark = SaturatingColour::withScaledAlpha (Roles::secondaryText (scheme), 0.7f);
}

juce::Colour OscillatorPanel::EngineBayChromeLookAndFeel::getEngineAccent (const juce::Button& button) const
{
    for (size_t i = 0; i < engineColours.size(); ++i)
        if (button.getButtonText() == engineTexts[i])
            return engineColours[i];

    // A button whose text is not in the table uses its own tick colour, and if that is fully
    // transparent, the second engine colour.
    const auto own = button.findColour (juce::ToggleButton::tickColourId);
    return own.getAlpha() != 0 ? own : engineColours[1];
}

void OscillatorPanel::EngineBayChromeLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted,
                                                                     bool isDown)
{
    // Hover and press become factors of 0 or 1, so each colour and offset below can be written as
    // a base plus a weighted step instead of a branch.
    const float hl = isHighlighted ? 1.0f : 0.0f, dn = isDown ? 1.0f : 0.0f;
    const bool on = button.getToggleState();
    const float w0 = juce::jmax ((float) button.getWidth() - 4.0f, 0.0f), h0 = juce::jmax ((float) button.getHeight() - 4.0f, 0.0f);

    // Too little room is left for three nested hexagons, so nothing is painted at all.
    if (w0 <= 2.0f || h0 <= 2.0f)
        return;

    // Each ring's box shrinks by twice its inset, which keeps the three concentric: origins 2.0,
    // 4.2 and 5.8 go with shrink steps of 4.4 and 3.2. A button 44 wide gives w0 = 40, w1 = 35.6
    // and w2 = 32.4, and 5.8 + 32.4 + 5.8 is 44 again.
    const float w1 = juce::jmax (w0 - 4.4f, 0.0f), h1 = juce::jmax (h0 - 4.4f, 0.0f);
    const float w2 = juce::jmax (w1 - 3.2f, 0.0f), h2 = juce::jmax (h1 - 3.2f, 0.0f);
    // Pressing lowers the core by 1.4 pixels while the two outer rings stay put. Whatever belongs
    // to the core has to be placed from py to move with it.
    const float py = 5.8f + 1.4f * dn;
    const auto accent = getEngineAccent (button);

    const auto outer = RosettePainter::makeHexagon ({ w0 / 2 + 2.0f, h0 / 2 + 2.0f }, juce::jmin (w0, h0) / 2);
    const auto middle = RosettePainter::makeHexagon ({ w1 / 2 + 4.2f, h1 / 2 + 4.2f }, juce::jmin (w1, h1) / 2);
    const auto inner = RosettePainter::makeHexagon ({ w2 / 2 + 5.8f, h2 / 2 + py }, juce::jmin (w2, h2) / 2);
    // Path::applyTransform changes the path in place, so the shift works on a copy; the unshifted
    // outlines are still needed for later strokes.
    const auto moved = [] (const juce::Path& p, float dx, float dy) {
        auto copy = p;
        copy.applyTransform (juce::AffineTransform::translation (dx, dy));
        return copy;
    };

    // The drop shadow goes down first, so the outer hexagon covers all of it but the offset rim.
    g.setColour (juce::Colours::black.withAlpha (0.4f + 0.1f * dn));
    g.fillPath (moved (outer, 1.2f, 1.6f));

    fillGradient (g, outer, brighter (outerTop, 0.04f * hl), { 2.0f, 2.0f }, outerBottom.darker (0.02f * dn), { w0 + 2.0f, h0 + 2.0f });
    g.setColour (SaturatingColour::withScaledAlpha (outerOutline, 1.0f + 0.33f * hl));
    strokeMitered (g, outer, 1.0f);
    g.setColour (outerGlint);
    strokeMitered (g, moved (outer, 0.6f, 0.8f), 1.0f);

    fillGradient (g, middle, middleTop, { 4.2f, 4.2f }, middleBottom, { w1 + 4.2f, h1 + 4.2f });
    g.setColour (juce::Colours::black.withAlpha (0.6f + 0.1f * dn));
    strokeMitered (g, middle, 2.2f);
    g.setColour (juce::Colours::black.withAlpha (0.35f + 0.1f * dn));
    strokeMitered (g, moved (middle, 0.5f, 0.7f), 2.0f);

    fillGradient (g, inner, brighter (innerTop, 0.08f * hl), { 5.8f, py }, innerBottom.darker (0.1f * dn), { w2 + 5.8f, h2 + py });
    // The alpha runs from 0.08, pressed without hover, to 0.16, hovered without press.
    g.setColour (SaturatingColour::withAlpha (juce::Colours::white, 0.1f + 0.06f * hl - 0.02f * dn));
    strokeMitered (g, inner, 1.0f);

    if (on)
    {
        // The final true makes this gradient radial: it is centred on the core and fades from 0.32
        // to 0.05 alpha at the distance of the box's corner.
        g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.32f), { w2 / 2 + 5.8f, h2 / 2 + py }, accent.withAlpha (0.05f),
                                                 { w2 + 5.8f, h2 + py }, true));
        g.fillPath (inner);
        g.setColour (accent.withAlpha (0.85f));
        strokeMitered (g, inner, 1.25f);
        g.setColour (accent.withAlpha (0.1f));
        strokeMitered (g, outer, 2.6f);
        // The glint's radius is 5 percent of the core width but at least 1.4, a floor that applies
        // to cores narrower than 28 pixels.
        const float r = juce::jmax (0.05f * w2, 1.4f);
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        g.fillEllipse (0.32f * w2 + 5.8f - r, 0.28f * h2 + py - r, 2 * r, 2 * r);
    }
    else if (isHighlighted)
    {
        g.setColour (accent.withAlpha (0.16f));
        strokeMitered (g, inner, 1.0f);
    }

    // Margins of 0.34 on both sides of a 0.32 span centre the glyph in the core, and starting from
    // py makes it sink with a press.
    const juce::Rectangle<float> glyphBox (5.8f + 0.34f * w2, py + 0.34f * h2, 0.32f * w2, 0.32f * h2);
    // An unlit glyph on a light skin is the muted accent moved 22 percent towards the engine
    // colour, at alpha 0.5 or 0.74 when hovered. On a dark skin it is glyphDark at 0.3 or 0.55.
    const auto glyphColour = on ? glyphOn
                             : lightSkin ? glyphBaseLight.interpolatedWith (accent, 0.22f).withAlpha (0.5f + 0.24f * hl)
                                         : glyphDark.withAlpha (0.3f + 0.25f * hl);

    if (button.getButtonText() == "SMP")
        return drawUiGlyph (g, glyphBox.expanded (1.0f), sampleGlyph, glyphColour, 1.0f, 0.0);

    const auto glyph = makeEngineGlyphPath (button.getButtonText(), glyphBox.getX(), glyphBox.getY(), glyphBox.getWidth(),
                                            glyphBox.getHeight());
    // An unlit glyph on a dark skin gets no shadow, and the zero skips the extra stroke below.
    const float shadowAlpha = on ? 0.3f : lightSkin ? 0.16f : 0.0f;

    if (shadowAlpha > 0.0f)
    {
        g.setColour (juce::Colours::black.withAlpha (shadowAlpha));
        strokeMitered (g, moved (glyph, 0.5f, 0.6f), 1.5f);
    }

    g.setColour (glyphColour);
    strokeMitered (g, glyph, 1.6f);
}

//==============================================================================
void OscillatorPanel::WavetableMenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (juce::Colour (0x1fffffff));
    g.drawRect (0, 0, width, height, 1);
    g.setColour (Roles::accentGlow (getColourScheme()));
    // The accent stripe is painted after the outline, so it lies over the menu's left border.
    g.fillRect (0, 0, 2, height);
}

void OscillatorPanel::WavetableMenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                                   bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                                   const juce::String& text, const juce::String&, const juce::Drawable*,
                                                                   const juce::Colour*)
{
    if (isSeparator)
    {
        g.setColour (juce::Colour (0x1affffff));
        // The line sits at the top of its row, inset by 5 on each side, and the clamp keeps its
        // width from going negative in a menu narrower than 10 pixels.
        g.fillRect (area.getX() + 5, area.getY(), juce::jmax (0, area.getWidth() - 10), 1);
        return;
    }

    auto r = area.reduced (2).toFloat();
    r.setSize (juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()));
    auto textColour = findColour (juce::PopupMenu::textColourId);

    if (isHighlighted)
    {
        textColour = findColour (juce::PopupMenu::highlightedTextColourId);

        // A disabled item under the pointer takes the highlighted text colour but no highlight
        // bar.
        if (isActive)
        {
            g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
            g.fillRoundedRectangle (r, 3.0f);
        }
    }

    auto textArea = r;
    // removeFromRight also shortens textArea, which is how the label below stops short of the
    // arrow. The strip is capped at the row's width.
    const auto arrowStrip = hasSubMenu ? textArea.removeFromRight (juce::jmin (24.0f, r.getWidth())) : juce::Rectangle<float>();
    g.setColour (textColour);
    g.setFont (getPopupMenuFont());
    const float left = r.getX() + 8.0f;
    // For an area 200 wide at x = 0 with a submenu, the row spans 2 to 198, textArea ends at 174
    // and the text gets 10 to 170. In a very narrow row the clamp yields zero width rather than a
    // negative one.
    g.drawText (text, juce::Rectangle<float> (left, r.getY(), juce::jmax (textArea.getRight() - 4.0f, left) - left, r.getHeight()),
                juce::Justification::centredLeft, true);

    if (isTicked)
    {
        g.setColour (Roles::accentSolid (getColourScheme()));
        // The tick is a bar 3 pixels wide inside the 8 pixels of padding left of the text, so
        // ticked and unticked labels line up.
        g.fillRect (r.getX(), r.getY() + 4.0f, 3.0f, r.getHeight() - 8.0f);
    }

    if (hasSubMenu)
    {
        const auto c = arrowStrip.getCentre();
        juce::Path arrow;
        arrow.addTriangle (c.x - 3.0f, c.y - 4.0f, c.x - 3.0f, c.y + 4.0f, c.x + 4.0f, c.y);
        g.setColour (textColour);
        g.fillPath (arrow);
    }
}

void OscillatorPanel::WavetableMenuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                                                           int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = juce::jmax (standardHeight / 2, 4);
        return;
    }

    // The 54 leaves room for padding and the arrow strip. Text 100 wide asks for 154, text 20 wide
    // is raised to 88, and text 400 wide is held at 360, where drawPopupMenuItem shortens it with
    // an ellipsis.
    idealWidth = juce::jlimit (88, 360, juce::roundToInt (getPopupMenuFont().getStringWidthFloat (text)) + 54);
    idealHeight = juce::jmax (standardHeight, 20);
}

//==============================================================================
void OscillatorPanel::applySkin (const SkinDescriptor& skin)
{
    // The menu look takes the skin before the choosers are told of a look change, so anything they
    // read again in response is already up to date.
    wavetableMenuLookAndFeel.applySkin (skin);

    for (auto* chooser : std::initializer_list<juce::Component*> { &wavetableCombo, &recipeCombo, &sampleSlotDropdown })
    {
        chooser->sendLookAndFeelChange();
        chooser->repaint();
    }

    // The stored scheme has to be replaced first: applySkinColours and applyVisualiserColours take
    // no argument and read skinScheme.
    skinScheme = makeSkinColourScheme (skin);
    applySkinColours();
    applyVisualiserColours();

    const auto tickDisabled = skinScheme.isLightScheme() ? skinScheme.status.neutral : juce::Colour (0xff808080);

    for (juce::Button* button : std::initializer_list<juce::Button*> { &engineButtons[0], &engineButtons[1], &engineButtons[2],
                                                                        &engineButtons[3], &visButton, &knobLabelsButton })
        button->setColour (juce::ToggleButton::tickDisabledColourId, tickDisabled);

    // The views are dereferenced without a null test, here and in applyVisualiserColours, so they
    // must exist before a skin is applied.
    wavetableVisualizer->applySkin (skinScheme);
    wavetableVisualizer->repaint();
    mandala->setVisualState (skinScheme);

    if (skinScheme.isLightScheme())
        mandala->setColours (Roles::mandalaAccentA (skinScheme), Roles::mandalaAccentB (skinScheme));
    else
        mandala->setColours (juce::Colour (0xff20a0e0), juce::Colour (0xffd05c00));

    orrery->setVisualState (skinScheme);
}

void OscillatorPanel::applySkinColours()
{
    // This has to run before the loop below, because it recomputes the engineColours that the loop
    // copies into the buttons.
    engineBayLookAndFeel->applySkin (skinScheme);
    unisonStripLookAndFeel.applySkin (skinScheme);
    unisonStrip.applyModeColours (skinScheme);

    // The cast selects the withAlpha overload that takes 0 to 255; 0xeb is 235, or about 92
    // percent opaque.
    for (size_t i = 0; i < engineButtons.size(); ++i)
        engineButtons[i].setColour (juce::ToggleButton::tickColourId, engineBayLookAndFeel->engineColours[i].withAlpha ((juce::uint8) 0xeb));

    const auto accent = skinScheme.isLightScheme() ? Roles::secondaryAccent (skinScheme) : juce::Colour (0xffff8c00);
    visButton.setColour (juce::ToggleButton::tickColourId, accent.withAlpha ((juce::uint8) 0xd1));
    knobLabelsButton.setColour (juce::ToggleButton::tickColourId, accent.withAlpha ((juce::uint8) 0xb8));

    // Repainting comes last, once the looks and tick colours are all in place. The engine buttons
    // need it because their rings are painted from the look's own fields, not just from the button
    // colours set above.
    for (juce::Component* child : std::initializer_list<juce::Component*> { &engineButtons[0], &engineButtons[1], &engineButtons[2],
                                                                             &engineButtons[3], &unisonStrip, &visButton, &knobLabelsButton })
        child->repaint();
}

void OscillatorPanel::applyVisualiserColours()
{
    // The palette is assigned straight to a field, so the repaint has to be requested by hand.
    vaWaveformDisplay->palette = makeVaDisplayPalette (skinScheme);
    vaWaveformDisplay->repaint();
    applySampleDisplaySkin (*sampleDisplay, skinScheme);
    alienCompass->impl->setVisualState (skinScheme);
    hyperUnison->impl->applySkinScheme (skinScheme);
}
