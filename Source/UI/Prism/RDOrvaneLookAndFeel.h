#pragma once

#include "RdPagePalette.h"
#include "UI/Foundation/CachedLayerImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/*  The mutate page's look-and-feel: a dark, compact style of 2-pixel rounded boxes with hairline
    outlines, small bold control fonts, an orange accent and knobs with an outer value arc and a
    bar pointer, for the lane buttons, the algorithm box with its popup menu and the knobs.

    Every colour comes from the mutate page palette of this object's own copy of the skin scheme,
    filled again whenever the scheme is applied; the page that owns the look-and-feel keeps that
    copy current.
    Each page owns its own instance (declared before the controls that use it, so it outlives
    them), never a process-wide one: two plug-in instances with different skins then draw in
    their own colours, and nothing is left when a plug-in library unloads. Message thread only.
*/
class RDOrvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    RDOrvaneLookAndFeel();

    /** The scheme the look-and-feel draws from; assign it, then call applySchemeColours. */
    SkinColourScheme scheme;

    /** Fills the palette from the scheme and sets the look-and-feel's default colours for
        labels, combo boxes, menus, buttons and slider thumbs from it; nothing when the fields
        the palette reads are those of the scheme applied last (skinSchemeDigest).
    */
    void applySchemeColours();

    bool isLight() const noexcept { return isRdPageLightScheme (scheme); }

    /** The palette of the scheme as last applied. */
    const RdPagePalette& palette() const noexcept { return schemePalette; }

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted,
                            bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH,
                       juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;

    //==============================================================================
    /** A font of the default sans-serif face (embedded) at a pixel height. */
    static juce::Font sansFont (float height, int styleFlags = juce::Font::plain);

    /** The popup menu's "Rajdhani" 16 px. */
    static juce::Font menuFont();

    /** Knob angles: 1.18 pi to 2.82 pi, clockwise from 12 o'clock. */
    static constexpr float knobStartAngle = 1.18f * juce::MathConstants<float>::pi;
    static constexpr float knobEndAngle = 2.82f * juce::MathConstants<float>::pi;

    /** How many times a knob body has been painted afresh (the bodies are kept per knob size). */
    int getNumKnobBodyRenders() const noexcept;

private:
    /** A knob's body (its well, dome, rims and outer ring): the same for every value, so it is
        kept per knob size and drawn from the cache; the key holds the palette colours it reads.
    */
    struct KnobBody
    {
        int width = 0, height = 0;
        CachedLayerImage layer;
    };

    RdPagePalette schemePalette;
    uint64_t schemePaletteDigest = 0;
    bool schemePaletteFilled = false;
    std::array<KnobBody, 6> knobBodies;
    size_t nextKnobBody = 0;

    KnobBody& knobBodyFor (int width, int height);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RDOrvaneLookAndFeel)
};

//==============================================================================
// The styles the mutate page gives its lane controls.

/** ALGO, AMOUNT, WAVE, SEMI and FINE: centred, click-through, #ff919ba6, 10 px. */
void styleLaneLabel (juce::Label& label, const juce::String& text);

/** The secondary knobs' labels: as styleLaneLabel in #ff8a949f at 9.5 px. */
void styleSecondaryLabel (juce::Label& label, const juce::String& text);

/** A vertical-drag rotary knob without a text box on the page's look-and-feel. */
void styleLaneKnob (juce::Slider& knob, RDOrvaneLookAndFeel& lookAndFeel);

/** A lane button that does not toggle on click; the primary (MUTATE) style in orange. */
void styleLaneButton (juce::TextButton& button, bool primary, RDOrvaneLookAndFeel& lookAndFeel);
