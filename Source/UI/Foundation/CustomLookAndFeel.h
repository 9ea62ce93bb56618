#pragma once

#include "UI/Foundation/ModKnobRingStyle.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <span>

struct MenuStyle;

/** Where the parts of a combo box lie, for a box of W x H (see CustomLookAndFeel::drawComboBox):
    a bezel of width `bezel` around the inner area, the arrow zone at the right of the inner
    area and the text well left of it (0.9 apart; no width when there is no room).
*/
struct ComboBoxLayout
{
    float corner = 0.0f, bezel = 0.0f, innerCorner = 0.0f;
    float innerWidth = 0.0f, innerHeight = 0.0f, arrowWidth = 0.0f;
    juce::Rectangle<float> arrowZone, well;
    juce::Rectangle<float> screen;   // inside the well, where the text stands; may be empty

    static ComboBoxLayout forSize (float width, float height) noexcept;
};

/** Marks the slider class of modulatable parameters: the look-and-feel draws its value arc
    closer to the dial to leave room for the modulation rings around it.
*/
class ModulatableKnobTag
{
public:
    virtual ~ModulatableKnobTag() = default;
};

/** The shared look-and-feel of the editor. Holds one skin's palette and resolved colour scheme,
    publishes them as JUCE colour ids and draws knobs, linear sliders, labels, text editors,
    bubbles, group outlines, toggle buttons and popup menus in that skin; it also paints the
    modulation rings of modulatable knobs. Panels derive their own look-and-feels from it.

    Panels tune its drawing through properties of the control being drawn:
    "orvaneLabelPadPx" (int, extra label padding), "orvaneDiscreteSteps" (int, detent count),
    "orvaneQuietDetentCrown" (bool, draws the detent ticks) and "drawBipolar" (bool).

    Message thread only. Painting allocates nothing of its own: fonts are built when the
    look-and-feel is made and copied (reference-counted) when drawing.
*/
class CustomLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Builds the look-and-feel of the first non-overlay skin of that theme (2 reads as 0; a
        theme no skin carries gives the first catalogue skin).
    */
    explicit CustomLookAndFeel (ThemeID themeId = ThemeID::OrvaneBlack);
    ~CustomLookAndFeel() override;

    /** Re-skins: copies the palette, resolves the scheme and sets the standard colour ids.
        Allocates nothing once every colour id has been set once.
    */
    void applySkin (const SkinDescriptor& skin);

    const SkinPalette& getSkinPalette() const noexcept { return skinPalette; }
    const SkinColourScheme& getColourScheme() const noexcept { return scheme; }

    //==============================================================================
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::BorderSize<int> getLabelBorderSize (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;

    /** The combo box: a raised body with a recessed text well holding a dark screen with faint
        scan lines, an arrow zone with a chevron, a gloss band that follows the mouse and an
        accent glow that grows with hover, focus and press. An OrvaneDropdown supplies eased
        amounts; any other box switches them on and off. The button rectangle is ignored.
    */
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    /** A box's prompt ("Load...", "- Empty..."): the skin's dim control text, raised until it
        reads as text (4.5:1) on the box's screen, not JUCE's half of the text colour.
    */
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;

    /** The top and bottom of the gradient of a combo box's screen, where its text stands. */
    std::pair<juce::Colour, juce::Colour> getComboBoxScreenColours (bool enabled) const;

    /** The colour of a box's prompt on its screen. */
    juce::Colour getComboBoxPromptColour (bool enabled) const;

    /** The light band across a combo box's well; strength 0..1, offset in pixels. */
    static void drawComboGloss (juce::Graphics&, juce::Rectangle<float> area, float corner, float strength,
                                float horizontalOffset, juce::Colour colour);

    /** The combo box's down chevron, with its shadow and highlight; intensity 0..1. */
    static void drawComboChevron (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour, float intensity,
                                  bool isButtonDown);

    void drawGroupComponentOutline (juce::Graphics&, int width, int height, const juce::String& text,
                                    const juce::Justification&, juce::GroupComponent&) override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    //==============================================================================
    /** Paints a modulatable knob's routes, one ring each, outermost first: the sweep segments,
        the arc from the value to the depth end, the live dot and the depth handle. Routes stop
        at the first ring not larger than four ring widths.
    */
    void drawModulationRings (juce::Graphics&, const ModKnobRingGeometry&, juce::Slider& knob,
                              std::span<const ModRingRouteDisplay> routes);

    /** How many of that many routes get a ring: up to the first ring that does not fit. */
    static int countModulationRings (const ModKnobRingGeometry&, size_t routes) noexcept;

    /*  The parts drawModulationRings paints, in its order: the glows of every shown ring, then
        ring by ring the body (sweep segments and the arc), the live dot and the depth handle.
        A knob that keeps the parts that do not move with its sources as images paints the
        live dots between them.
    */
    void drawModulationRingGlows (juce::Graphics&, const ModKnobRingGeometry&, std::span<const ModRingRouteDisplay> shownRoutes);
    void drawModulationRingBody (juce::Graphics&, const ModKnobRingGeometry&, juce::Slider& knob,
                                 const ModRingRouteDisplay&, int ringIndex);
    void drawModulationRingLiveDot (juce::Graphics&, const ModKnobRingGeometry&, juce::Slider& knob,
                                    const ModRingRouteDisplay&, int ringIndex);
    void drawModulationRingHandle (juce::Graphics&, const ModKnobRingGeometry&, juce::Slider& knob,
                                   const ModRingRouteDisplay&, int ringIndex);

    /** Paints one sweep segment (positions 0..1 along the knob's travel) on a ring. */
    void drawModulationRingSegment (const ModRingSegmentContext&, float start, float end, juce::Colour colour,
                                    float alpha);

    /** Paints the drop highlight while a modulation source is dragged over the knob, in the
        look-and-feel's thumb colour; a disabled knob shows none.
    */
    void drawModulationDropHalo (juce::Graphics&, const ModKnobRingGeometry&, bool knobEnabled);

private:
    MenuStyle makeMenuStyle() const;

    SkinPalette skinPalette {};
    SkinColourScheme scheme;
    int defaultLabelPadding = 1;

    juce::Font menuFont, sectionHeaderFont, groupFont, lightPopupFont, toggleFont, comboFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeel)
};

/** The square dial area of a rotary slider, in the slider's coordinates: the slider's size
    less a text box below it, less a margin of 8% (2..6 px) on each side, centred.
*/
juce::Rectangle<float> getModKnobDialBounds (const juce::Slider& slider);

/** The bubble background used when a bubble sets none: the light skin's accent darkened by
    0.12, else #FF111317.
*/
juce::Colour getDefaultBubbleBackground (const SkinColourScheme& scheme);

/** The scheme a component paints with: that of the first CustomLookAndFeel found from the
    component up through its parents, else the first catalogue skin's (resolved once).
*/
const SkinColourScheme& findSkinColourScheme (const juce::Component& component);
