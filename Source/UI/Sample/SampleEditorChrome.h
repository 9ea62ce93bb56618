#pragma once

#include "UI/Foundation/CustomLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  The sample editor's chrome: the look-and-feels of its header buttons, of a bay's rail (rail
    buttons, direction toggle, mode chooser, root-note box) and of the advanced dock's collapse
    button, and the two drawing routines its views share, the sample-view well and the status
    pill.

    Everything paints from the process-wide chrome palette, refreshed from the component's skin
    at the start of each call (syncChromePalette); nothing else is kept between calls. Fonts are
    Rajdhani bold. Buttons choose a variant through their properties:
      - "orvaneStrong" (bool, header buttons): lit on hover, not only when toggled;
      - "orvanePrimary" (bool, rail buttons): lit like a toggled button, in the warm accent;
      - "orvaneRole" (text, rail buttons): "danger" draws the button in the error colour.
    Message thread only.
*/
namespace SampleChrome
{
/** The chrome palette entries the sample editor paints with, by role. */
enum Role : int
{
    baseDeep = 21,
    baseDark = 22,
    baseMid = 23,
    panelFace = 24,
    raisedFace = 25,
    wellMid = 27,
    wellTop = 28,
    accentWarm = 29,
    accentWarmBright = 30,
    accentCool = 31,
    accentCoolBright = 32,
    accentCoolDeep = 33,
    textPrimary = 34,
    textSecondary = 35,
    textMuted = 36,
    hairline = 37,
    shadow = 38,
    lightBaseTop = 39,
    lightBaseBottom = 40,
    lightPanelTop = 41,
    lightPanelBottom = 42,
    lightStroke = 43,
    hexGridStrength = 44,
    lightFaceTop = 45,
    lightFill = 46,
    lightHairline = 47,
    lightTextPrimary = 48,
    lightTextMuted = 49,
    lightBadgeBottom = 50,
    lightBadgeTop = 51,
    markerEnd = 61,
    statusReady = 62,
    accentCoolWash = 64,
    loopFill = 69,
    lightMarkerBadge = 71,
    statusWarning = 72,
    statusError = 73,
};

/** The palette colour of a role. */
juce::Colour colour (Role role) noexcept;

/** The palette colour of a role at an alpha fraction (clamped to 0..1, then rounded). */
juce::Colour colour (Role role, float alpha) noexcept;

/** The muted text of the palette (file facts, idle states, empty slots): the light skin's own on
    a light palette.
*/
juce::Colour mutedText() noexcept;

/** The skin's hex-grid strength, the one palette entry that holds a number. */
float hexGridStrengthOfPalette() noexcept;

/** About the colour of a section's face (drawChromeSectionFill at the strength) a little way
    down from its top, over its drop shadow and the colour under it: where a section's title and
    first rows stand. The caller has synced the chrome palette.
*/
juce::Colour sectionFaceOver (juce::Colour under, float strength) noexcept;

/** A colour at an alpha byte 0..255. */
inline juce::Colour byte (juce::Colour c, int alpha) noexcept
{
    return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha));
}

/** A colour at an alpha fraction, clamped to 0..1. */
inline juce::Colour at (juce::Colour c, float alpha) noexcept
{
    return c.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

/** A hash of what a kept picture shows: the chrome palette and light flag, then the values the
    owner mixes in.
*/
struct PictureKey
{
    PictureKey() noexcept;

    void mix (juce::uint64 value) noexcept
    {
        hash ^= value;
        hash *= 1099511628211ull;
    }

    void mix (float value) noexcept;

    juce::uint64 hash = 14695981039346656037ull;
};

/** A picture painted once at the context's device scale and drawn again until its key changes.
    Message thread only.
*/
class KeptPicture
{
public:
    /** An opaque picture (its painter covers every pixel) is kept without an alpha channel,
        which is cheaper to draw.
    */
    explicit KeptPicture (bool isOpaque = false) noexcept : opaque (isOpaque) {}

    /** Draws the picture of the size (component pixels), repainting it with paint first when
        the key (mixed with the size and scale here) differs from the kept one.
    */
    void draw (juce::Graphics& g, int width, int height, PictureKey key, const std::function<void (juce::Graphics&)>& paint);

private:
    const bool opaque;
    juce::Image image;
    juce::uint64 keptKey = 0;
};

/** The button's face: (0.75, 0.75) inset by 1.5 in each size, never negative. */
juce::Rectangle<float> buttonFaceArea (const juce::Component& button) noexcept;
} // namespace SampleChrome

//==============================================================================
/** The sample editor page's header buttons (SAMPLER, OSC A, OSC B, SNAP ZERO, FIT, X). */
class SampleChromeLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SampleChromeLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    /** The label in the palette's primary text at the time of painting (white on the dark
        skins' faces, ink on the light skin's), full when toggled, a little softer when not.
    */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleChromeLookAndFeel)
};

//==============================================================================
/** A sample bay's rail buttons, direction toggle, mode chooser and root-note box; the rest
    comes from the shared look-and-feel.
*/
class SampleRailLookAndFeel : public CustomLookAndFeel
{
public:
    SampleRailLookAndFeel() : CustomLookAndFeel (ThemeID::OrvaneBlack) {}

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    juce::Label* createSliderTextBox (juce::Slider&) override;
    /** The mode chooser's and root-note box's value in the shared look-and-feel's text colour,
        held at the body text's ratio on the chooser's face or the box's fill, enabled or not
        (a disabled control keeps its dimmed face).
    */
    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleRailLookAndFeel)
};

//==============================================================================
/** The advanced dock's round collapse button: a glyph, and a soft disc on hover and press. */
class SampleDockLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SampleDockLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleDockLookAndFeel)
};

//==============================================================================
/** The framed, shaded well behind a sample view; with content, a faint accent outline and top
    line. The caller has synced the chrome palette.
*/
void drawSampleViewBackdrop (juce::Graphics&, juce::Rectangle<float> area, juce::Colour accent, bool hasContent, float corner);

/** A small status label: plate, tint and accent bar in the colour (0.48 of their alpha when
    not active), the text upper-cased, in the colour when active and muted when not. The caller
    has synced the chrome palette.
*/
void drawStatusPill (juce::Graphics&, juce::Rectangle<float> area, const juce::String& text, juce::Colour colour, bool active);
