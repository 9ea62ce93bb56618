/*
 * Supplies the look of the sample section: palette lookups, the kept pictures, three
 * look-and-feels for its buttons, toggles, choosers and labels, and the well and status pill its
 * views share. The drawing reads one current palette, so the entry points sync it from the
 * component being drawn before they ask for a colour. Much of the text colouring first rebuilds
 * the ground behind the text by stacking the painted layers, then passes it to holdingContrast.
 * That estimate has to follow the painting when alphas change.
 */
#include "SampleEditorChrome.h"

#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/SaturatingColour.h"
#include "UI/Foundation/UiGlyphs.h"
#include "UI/Modulation/SpriteContextMaker.h"

#include <cmath>
#include <cstring>

namespace
{
using SampleChrome::colour;
namespace Role = SampleChrome;

const juce::Colour black (0xff000000), white (0xffffffff);

juce::Colour at (juce::Colour c, float alpha) noexcept
{
    return SaturatingColour::withAlpha (c, alpha);
}

juce::Font boldFont (float height)
{
    return makeRajdhaniFont (height, 1);
}

/** About the colour under the chrome's controls: the section's lower colour under the header's
    buttons, and the control strip's shaded well under a bay's rail.
*/
juce::Colour groundUnder (bool rail)
{
    // The 56 is the alpha of the black well that the bay paints in its control strip.
    const auto section = colour (isChromePaletteLight() ? Role::lightFill : Role::baseDeep);
    return rail ? section.overlaidWith (black.withAlpha ((juce::uint8) 56)) : section;
}

/** About the colour of a button face behind its text: the face's gradient halfway between its
    top and its middle (its deeper half on the light skin), over its drop shadow and the ground
    under both, with the accent's wash when the face is lit.
*/
juce::Colour faceGround (bool rail, juce::Colour accent, bool lit, bool enabled = true)
{
    // For a lit, enabled face the alphas come to 0.64 + 0.06 * 0.55 = 0.673 at the top, 0.8075 in
    // the middle and 0.0625 for the wash. Disabled, each is scaled by 0.34, so more of the ground
    // shows through.
    const auto emphasis = lit ? 0.55f : 0.0f, strength = enabled ? 1.0f : 0.34f;
    const auto shadowed = groundUnder (rail).overlaidWith (at (black, 0.54f * strength));
    const auto top = shadowed.overlaidWith (colour (Role::raisedFace, (0.64f + 0.06f * emphasis) * strength));
    const auto middle = shadowed.overlaidWith (colour (Role::panelFace, (0.78f + 0.05f * emphasis) * strength));
    return top.interpolatedWith (middle, 0.5f).overlaidWith (at (accent, lit ? (0.035f + 0.05f * emphasis) * strength : 0.0f));
}

/** The text colour of the chrome's buttons: warm when toggled, else the palette's primary text
    (white on the dark skins' faces, ink on the light skin's). Enabled, it holds the body text's
    ratio on its face (the warm accent deepens on the light skin's); disabled, it dims with it.
*/
juce::Colour buttonTextColour (const juce::Button& button, float enabledAlpha, bool rail)
{
    const auto toggled = button.getToggleState();
    const auto text = colour (toggled ? Role::accentWarmBright : Role::textPrimary);

    // Leaves before the contrast step on purpose, since that step would lift the text back up and
    // hide that the button is disabled.
    if (! button.isEnabled())
        return at (text, 0.38f);

    return holdingContrast (at (text, enabledAlpha), faceGround (rail, colour (toggled ? Role::accentWarm : Role::accentCool), toggled),
                            textContrastRatio);
}

/** The rail look-and-feel is itself a CustomLookAndFeel of the first theme: its controls take
    the palette of the skin above them, from the first component that does not use it.
*/
void syncAbove (const juce::Component& component, const juce::LookAndFeel& own)
{
    // Controls inherit the look-and-feel of their parents, so the walk goes up past each one that
    // resolves to the rail's own. For a button in a rail within a bay, it stops at the bay if that
    // uses another one.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (&c->getLookAndFeel() != &own)
        {
            syncChromePalette (*c);
            return;
        }
    }

    // Reached when the whole chain uses the rail's look; the component itself then has to supply
    // the palette.
    syncChromePalette (component);
}

/** Upper-cased text on one line in the box, without ellipsis. */
void drawCentredLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box)
{
    g.drawText (text.toUpperCase(), box, juce::Justification::centred, false);
}

// What differs between the two toggle looks: the limits of the font height, the side inset, the
// alpha of enabled text, and whether the button stands on a rail, which selects the ground for the
// contrast.
struct ToggleText
{
    float minHeight, maxHeight, inset, alpha;
    bool rail;
};

/** A toggle button of the chrome: its look-and-feel's background, then its text centred
    between the insets at 0.42 of its height (clamped).
*/
void drawToggle (juce::LookAndFeel& lf, juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down, ToggleText t)
{
    // Goes through the virtual call so that each look-and-feel paints its own face. It must come
    // first for another reason too: it syncs the palette from which the text colour below is
    // taken.
    lf.drawButtonBackground (g, button, juce::Colours::transparentBlack, highlighted, down);
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    // A height of 28 gives 11.76; with limits of 11 and 13, a height of 20 would give 8.4 and is
    // raised to 11.
    g.setFont (boldFont (juce::jlimit (t.minHeight, t.maxHeight, 0.42f * h)));
    g.setColour (buttonTextColour (button, t.alpha, t.rail));
    drawCentredLabel (g, button.getButtonText(), { t.inset, 0.0f, std::max (0.0f, w - 2.0f * t.inset), h });
}
} // namespace

namespace SampleChrome
{
juce::Colour colour (Role role) noexcept
{
    // The role is used directly as the palette index, so the roles must keep the palette's order.
    // The result depends on the last sync.
    return getChromePalette()[(int) role];
}

juce::Colour colour (Role role, float alpha) noexcept
{
    return SaturatingColour::withAlpha (colour (role), alpha);
}

juce::Colour sectionFaceOver (juce::Colour under, float strength) noexcept
{
    // The light face's stop at 0.42 and the dark face's top, the deeper and the lighter of their
    // upper halves, at the section's alphas.
    if (isChromePaletteLight())
        return under.overlaidWith (at (black, 0.18f * strength))
            .overlaidWith (at (colour (Role::lightFaceTop).interpolatedWith (colour (Role::lightFill), 0.28f), 0.98f * strength));

    return under.overlaidWith (at (black, 0.48f * strength)).overlaidWith (colour (Role::raisedFace, 0.72f * strength));
}

juce::Colour mutedText() noexcept
{
    return colour (isChromePaletteLight() ? Role::lightTextMuted : Role::textMuted);
}

float hexGridStrengthOfPalette() noexcept
{
    // This palette entry is no colour: its 32 bits hold a float. The bits 0x3f000000, for
    // instance, would read as 0.5. Copying them with memcpy keeps the reinterpretation well
    // defined.
    const auto bits = colour (Role::hexGridStrength).getARGB();
    float strength = 0.0f;
    std::memcpy (&strength, &bits, sizeof (strength));
    // Bits that form an infinity or a NaN count as 0, so they cannot spread into the alpha
    // arithmetic.
    return std::isfinite (strength) ? strength : 0.0f;
}

juce::Rectangle<float> buttonFaceArea (const juce::Component& button) noexcept
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    // Shared by the section and rail faces: a button of 60 by 24 gets a face of 58.5 by 22.5, with
    // room for the outline inside its bounds.
    return { 0.75f, 0.75f, std::max (0.0f, w - 1.5f), std::max (0.0f, h - 1.5f) };
}

PictureKey::PictureKey() noexcept
{
    // Starting from all palette colours makes every kept picture go stale when the skin changes,
    // without the callers having to mix it in. It also means that a key must be built after the
    // palette sync.
    for (int i = 0; i < ChromePalette::numColours; ++i)
        mix ((juce::uint64) getChromePalette()[i].getARGB());

    mix ((juce::uint64) isChromePaletteLight());
}

void PictureKey::mix (float value) noexcept
{
    // Mixes the exact bits, since a cast to an integer would turn scales of 1.25 and 1.5 into the
    // same key.
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    mix ((juce::uint64) bits);
}

void KeptPicture::draw (juce::Graphics& g, int width, int height, PictureKey key, const std::function<void (juce::Graphics&)>& paint)
{
    // The picture is kept at the screen's physical resolution so that it stays sharp; the limits
    // bound the image's memory and rule out a scale of 0 in the division below.
    const auto scale = juce::jlimit (0.25f, 8.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // The key was passed by value, so these additions do not reach the caller's copy.
    key.mix ((juce::uint64) width);
    key.mix ((juce::uint64) height);
    key.mix (scale);

    // On a match the paint function is not called at all, so whatever it reads must be reflected
    // in the key.
    if (image.isNull() || key.hash != keptKey)
    {
        // An opaque picture has no alpha channel, so its painter has to cover the whole area. The
        // minimum of 1 keeps the image valid for an empty component; at a scale of 1.25, a width
        // of 300 becomes 375 pixels.
        image = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, std::max (1, juce::roundToInt ((float) width * scale)),
                             std::max (1, juce::roundToInt ((float) height * scale)), true);
        const auto context = makeSpriteContext (image);
        juce::Graphics picture (*context);
        // Lets the paint function work in the component's own coordinates whatever the scale.
        picture.addTransform (juce::AffineTransform::scale (scale));
        paint (picture);
        keptKey = key.hash;
    }

    // Undoes the enlargement, so the picture's pixels land on the screen's pixels.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}
} // namespace SampleChrome

//==============================================================================
void SampleChromeLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool highlighted, bool down)
{
    syncChromePalette (button);
    const auto area = SampleChrome::buttonFaceArea (button);
    const auto toggled = button.getToggleState();
    // A button without this property yields an empty var, which reads as false. A strong button
    // lights up under the mouse even when it is not toggled.
    const auto strong = (bool) button.getProperties()["orvaneStrong"];
    // A button labelled X keeps the cool accent when toggled, so its caption affects its colour.
    const auto accent = colour (toggled && button.getButtonText() != "X" ? Role::accentWarm : Role::accentCool);

    drawChromeButtonFace (g, area, accent, toggled || (strong && highlighted), highlighted, down, button.isEnabled(), 5.0f);

    if (toggled)
        drawChromeOuterGlow (g, { area.getRight() - 12.5f, area.getCentreY() - 2.5f, 5.0f, 5.0f }, accent, true);
}

juce::Font SampleChromeLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return boldFont (juce::jlimit (11.0f, 13.0f, 0.42f * (float) buttonHeight));
}

void SampleChromeLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    syncChromePalette (button);
    const auto alpha = button.getToggleState() ? 1.0f : 0.88f;
    g.setFont (getTextButtonFont (button, button.getHeight()));
    // Disabling halves the alpha, so an untoggled button goes from 0.88 to 0.44.
    g.setColour (colour (Role::textPrimary, button.isEnabled() ? alpha : 0.5f * alpha));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (4, 2), juce::Justification::centred, 1);
}

void SampleChromeLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    drawToggle (*this, g, button, highlighted, down, { 11.0f, 13.0f, 8.0f, 0.88f, false });
}

//==============================================================================
void SampleRailLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool down)
{
    // A plain sync would take the rail's own theme, so the palette comes from the component above
    // it.
    syncAbove (button, *this);
    const auto area = SampleChrome::buttonFaceArea (button);
    // Both properties are optional. A primary button stays lit without being toggled.
    const auto primary = (bool) button.getProperties()["orvanePrimary"];
    const auto lit = primary || button.getToggleState();
    const auto danger = button.getProperties()["orvaneRole"].toString() == "danger";
    // Danger comes first in the choice: such a button keeps the error colour even when it is lit.
    const auto accent = colour (danger ? Role::statusError : lit ? Role::accentWarm
                                                                 : Role::accentCool);

    drawChromeButtonFace (g, area, accent, lit, highlighted, down, button.isEnabled(), 4.5f);
}

juce::Font SampleRailLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return boldFont (juce::jlimit (10.5f, 12.5f, 0.44f * (float) buttonHeight));
}

void SampleRailLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    syncAbove (button, *this);
    const auto w = button.getWidth(), h = button.getHeight();
    // The size is set here and not taken from getTextButtonFont, so a change there does not alter
    // the text drawn.
    g.setFont (boldFont (juce::jlimit (9.5f, 11.5f, 0.4f * (float) h)));
    g.setColour (buttonTextColour (button, 0.88f, true));
    // A long caption is squeezed to 0.68 of its width at most, on one line, within 5 of each side.
    g.drawFittedText (button.getButtonText().toUpperCase(), { 5, 0, std::max (0, w - 10), std::max (0, h) },
                      juce::Justification::centred, 1, 0.68f);
}

void SampleRailLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    drawToggle (*this, g, button, highlighted, down, { 10.5f, 12.0f, 7.0f, 0.86f, true });
}

void SampleRailLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                          juce::ComboBox& box)
{
    syncAbove (box, *this);
    const auto focused = box.hasKeyboardFocus (true);
    const auto accent = colour (isButtonDown || focused ? Role::accentWarm : Role::accentCool);
    // Keyboard focus is passed in the place of the mouse highlight, so a focused chooser looks
    // hovered and takes the warm accent, while only a pressed one is lit.
    drawChromeButtonFace (g, { 0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f }, accent, isButtonDown, focused,
                          isButtonDown, box.isEnabled(), 4.5f);

    // For a box of 120 by 28 the arrow runs from 101.5 to 109.5 across, with its tip at 105.5 and
    // 16.5.
    const auto cx = (float) width - 14.5f;
    const auto top = ((float) height - 1.0f) / 2.0f - 2.5f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 4.0f, top);
    chevron.lineTo (cx, top + 5.5f);
    chevron.lineTo (cx + 4.0f, top);
    g.setColour (colour (Role::accentWarm, box.isEnabled() ? 0.78f : 0.3f));
    g.strokePath (chevron, juce::PathStrokeType (1.45f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Font SampleRailLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return boldFont (juce::jlimit (11.0f, 13.0f, 0.44f * (float) box.getHeight()));
}

void SampleRailLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = std::max (0, box.getWidth() - 10);
    // Leaves 5 on the left and 20 on the right for the arrow: a box 120 wide gives the label 95,
    // ending at 100, just before the arrow at 101.5. A box of 25 or less leaves the label no
    // width.
    label.setBounds (5, 0, w - std::min (w, 15), std::max (0, box.getHeight()));
    label.setFont (getComboBoxFont (box));
    label.setMinimumHorizontalScale (0.64f);

    if (label.getJustificationType() != juce::Justification::centredLeft)
        label.setJustificationType (juce::Justification::centredLeft);
}

void SampleRailLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    syncAbove (label, *this);
    const auto background = label.findColour (juce::Label::backgroundColourId);
    g.fillAll (background);

    // A label whose own text colour is fully transparent asks for no text (a combo box hiding
    // its selected text).
    const auto hidesText = label.isColourSpecified (juce::Label::textColourId) && label.findColour (juce::Label::textColourId).getAlpha() == 0;

    // During editing the text editor shows the value, so drawing it here as well would double it.
    // Background and outline are drawn in either case.
    if (! label.isBeingEdited() && ! hidesText)
    {
        // The value stands on the chooser's face or on its own box; a disabled control dims its
        // face, and its value still reads there.
        auto ground = groundUnder (true).overlaidWith (background);

        // A chooser's label lies on the button face, so that face replaces the rail ground as the
        // estimate; other labels, such as a slider's value, keep the rail with their own
        // background over it.
        if (auto* box = dynamic_cast<juce::ComboBox*> (label.getParentComponent()))
        {
            const auto lit = box->isPopupActive() || box->hasKeyboardFocus (true);
            ground = faceGround (true, colour (lit ? Role::accentWarm : Role::accentCool), lit, box->isEnabled());
        }

        // The colour comes from this look-and-feel and not from the label, whose own text colour
        // serves above merely as the sign for hidden text.
        g.setColour (holdingContrast (findColour (juce::Label::textColourId), ground, textContrastRatio));
        g.setFont (getLabelFont (label));
        g.drawText (label.getText(), getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()), label.getJustificationType(), true);
    }

    g.setColour (label.findColour (juce::Label::outlineColourId));
    g.drawRect (label.getLocalBounds(), 1);
}

juce::Label* SampleRailLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // Must precede the colours below, which are stored on the label as fixed values from the
    // palette current at this moment.
    syncAbove (slider, *this);
    label->setFont (boldFont (10.5f));
    label->setJustificationType (juce::Justification::centred);
    label->setMinimumHorizontalScale (0.68f);
    label->setColour (juce::Label::textColourId, at (colour (Role::textPrimary), 0.86f));
    // Together with the outline colour, this is what drawLabel later reads back from the label.
    label->setColour (juce::Label::backgroundColourId, at (colour (Role::baseDark).brighter (0.03f), 0.88f));
    label->setColour (juce::Label::outlineColourId, at (white, 0.06f));
    // These two are for the editor that opens when a value is typed in.
    label->setColour (juce::TextEditor::textColourId, at (colour (Role::textPrimary), 0.92f));
    label->setColour (juce::TextEditor::backgroundColourId, colour (Role::baseDark));
    return label;
}

//==============================================================================
void SampleDockLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool down)
{
    // At rest the button has no face; only the mouse over it or a press brings up the round wash.
    if (! button.isVisible() || ! (down || highlighted))
        return;

    syncChromePalette (button);
    // Disabled, the wash fades along with the glyph: a press drops from 0.16 to about 0.058.
    const auto k = button.isEnabled() ? 1.0f : 0.36f;
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    g.setColour (colour (Role::accentWarmBright, (down ? 0.16f : 0.09f) * k));
    g.fillEllipse (2.0f, 2.0f, std::max (0.0f, w - 4.0f), std::max (0.0f, h - 4.0f));
}

juce::Font SampleDockLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return boldFont (juce::jlimit (10.0f, 12.0f, 0.42f * (float) buttonHeight));
}

void SampleDockLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    if (! button.isVisible())
        return;

    syncChromePalette (button);
    const auto k = button.isEnabled() ? 1.0f : 0.36f;
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto opacity = (down ? 1.0f : highlighted ? 0.95f
                                                    : 0.78f)
                         * k;
    // Draws a glyph in place of the button's text, in a box of 22 centred on the button. On a
    // button 30 wide it starts at 4; one narrower than 22 gives a negative start, so the glyph
    // stays centred and overhangs.
    drawUiGlyph (g, { (w - 22.0f) / 2.0f, (h - 22.0f) / 2.0f, 22.0f, 22.0f }, 16, colour (Role::accentWarmBright), opacity, 0.0);
}

//==============================================================================
void drawSampleViewBackdrop (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, bool hasContent, float c)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // The shadow is filled first and reaches 1 past each side, so a dark rim stays visible around
    // the body.
    g.setColour (at (black, 0.7f));
    g.fillRoundedRectangle (x - 1.0f, y + 0.8f, std::max (0.0f, w + 2.0f), std::max (0.0f, h + 2.0f), c + 1.0f);

    // The lower stop is made fully opaque while the upper ones let a little of the ground through.
    juce::ColourGradient body (colour (Role::wellTop, 0.88f), x + w / 2.0f, y, colour (Role::baseDeep).withAlpha ((juce::uint8) 255),
                               x + w / 2.0f, y + h, false);
    body.addColour (0.52, colour (Role::wellMid, 0.98f));
    body.addColour (0.88, colour (Role::baseDark, 0.98f));
    g.setGradientFill (body);
    g.fillRoundedRectangle (area, c);

    g.setColour (at (black, 0.74f));
    g.drawRoundedRectangle (x + 1.0f, y + 2.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f), c - 1.0f, 1.05f);
    g.setColour (at (white, 0.035f));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), c, 1.0f);

    // The rim and top line in the accent are extras for this flag; the bay passes its focus here.
    if (! hasContent)
        return;

    g.setColour (at (accent, 0.12f));
    // The inner rim's corner follows the outer one, 2 smaller but not below 2: an outer corner of
    // 7 gives 5, and 3 gives 2.
    g.drawRoundedRectangle (x + 2.0f, y + 2.0f, std::max (0.0f, w - 4.0f), std::max (0.0f, h - 4.0f), std::max (c - 2.0f, 2.0f), 1.0f);
    g.setColour (at (accent, 0.08f));
    g.drawLine (x + 10.0f, y + 1.0f, x + w - 10.0f, y + 1.0f, 1.0f);
}

void drawStatusPill (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour c, bool active)
{
    const auto light = isChromePaletteLight();
    // An inactive pill fades its tint, outline and side bar to 0.48, while shadow and plate keep
    // their strength.
    const auto k = active ? 1.0f : 0.48f;
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    constexpr float corner = 4.0f;

    const auto shadow = at (black, light ? 0.18f : 0.42f);
    const auto plate = light ? colour (Role::lightFill, 0.88f) : colour (Role::panelFace, 0.78f);
    const auto tint = at (c, 0.09f * k);
    g.setColour (shadow);
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), corner);
    g.setColour (plate);
    g.fillRoundedRectangle (area, corner);
    g.setColour (tint);
    g.fillRoundedRectangle (area, corner);
    g.setColour (light ? colour (Role::lightStroke, 0.2f * k) : at (white, 0.045f * k));
    g.drawRoundedRectangle (area, corner, 0.85f);
    g.setColour (at (c, 0.62f * k));
    // The bar in the state's colour lies on the plate's left edge, so it is drawn after the plate
    // and tint.
    g.fillRoundedRectangle (x, y, 3.0f, h, 2.0f);

    // The text reads on the tinted plate over its shadow and the section under the pill.
    const auto ground = groundUnder (false).overlaidWith (shadow).overlaidWith (plate).overlaidWith (tint);
    g.setFont (boldFont (9.5f));
    // Only an active pill writes its text in the state's colour; an inactive one uses the muted
    // text.
    g.setColour (holdingContrast (at (active ? c : colour (light ? Role::lightTextMuted : Role::textMuted), 0.86f), ground, textContrastRatio));
    // The inset of 6 on both sides keeps the text off the 3 wide bar and still centred on the
    // pill.
    drawCentredLabel (g, text, { x + 6.0f, y, std::max (0.0f, w - 12.0f), std::max (0.0f, h) });
}
