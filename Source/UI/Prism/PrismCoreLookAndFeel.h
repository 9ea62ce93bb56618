#pragma once

#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The Prism core's own look: its toggle buttons as small hexagonal badges whose icon follows
    the button's component id (a DNA molecule for Reroll DNA, an eight-pointed star for Reforge,
    an eye for Audition, the button's text for HQ and DNA, a circular arrow otherwise), and its
    menus, combo boxes, flat knobs and tooltip bubbles in the skin's colours, all in "Rajdhani".

    The component owns one, hands it the skin with setSkin and tells it which page it shows
    (mutatePage, dnaView); the look-and-feel never repaints anything itself. Message thread.
*/
class PrismCoreLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PrismCoreLookAndFeel();

    /** The smallest text the core draws, in pixels: what stays readable in the editor. */
    static constexpr float smallestTextHeight = 9.0f;

    /** 1 while the component shows its MUTATE page. */
    int mutatePage = 0;
    /** True while the MUTATE page is in DNA flux view. */
    bool dnaView = false;

    /** Copies the skin and sets the look-and-feel's combo box, menu and button colours. */
    void setSkin (const SkinPalette& palette, const SkinColourScheme& scheme);

    const SkinColourScheme& getScheme() const noexcept { return skinScheme; }

    /** The DNA flux accent: #ff8b7bff mixed 0.28 towards #ffb195ff. */
    static juce::Colour dnaAccentColour();

    //==============================================================================
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip, const juce::Rectangle<float>& body) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted,
                            bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH,
                       juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;

private:
    void drawRerollDnaIcon (juce::Graphics&, juce::Rectangle<float> s, bool highlighted, bool down) const;
    void drawAuditionEyeIcon (juce::Graphics&, juce::Rectangle<float> s, bool on) const;
    void drawReforgeStarIcon (juce::Graphics&, juce::Rectangle<float> s, bool highlighted, bool down) const;
    void drawCycleIcon (juce::Graphics&, juce::Rectangle<float> s) const;
    juce::Colour pageIconColour() const;

    SkinPalette skinPalette {};
    SkinColourScheme skinScheme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrismCoreLookAndFeel)
};
