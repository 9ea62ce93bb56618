#pragma once

#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/*  The look-and-feels of the master section: its level knob, its two invisible buttons (the
    panel paints the MACROS strip and the shield glyph itself) and its settings menu.
    Message thread.
*/

/** The master level knob: a dark body with a value arc running green through cyan to orange,
    or the skin's reactor colours on the light skin. The panel copies its skin's 29 reactor
    colours and light flag in before every paint.
*/
class ReactorKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ReactorKnobLookAndFeel();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** The colour of the value arc and pointer at a position 0..1. */
    juce::Colour valueColour (float position) const;

    MasterColours reactorPalette;
    bool lightScheme = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReactorKnobLookAndFeel)
};

/** Buttons that stay clickable and keep their tooltips but draw nothing. */
class StealthButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    StealthButtonLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StealthButtonLookAndFeel)
};

/** The settings menu: a flat panel with an accent stripe down its left edge, rounded
    highlights, and a bar at the left of a ticked item in place of a tick mark.
*/
class ReactorMenuLookAndFeel : public CustomLookAndFeel
{
public:
    ReactorMenuLookAndFeel();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** The stripe down the left edge and the bar of a ticked item. */
    juce::Colour getMenuAccent() const;
    juce::Colour getMenuTickMark() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReactorMenuLookAndFeel)
};

/** The master section's roles in a scheme's master-detail block. */
namespace MasterSectionColours
{
juce::Colour masterBorder (const SkinColourScheme&);
juce::Colour macroStripLine (const SkinColourScheme&);
juce::Colour macroCaption (const SkinColourScheme&);
juce::Colour macroCaptionHover (const SkinColourScheme&);
juce::Colour shieldGlyphIdle (const SkinColourScheme&);
juce::Colour shieldGlyphHover (const SkinColourScheme&);
juce::Colour shieldGlyphActive (const SkinColourScheme&);
juce::Colour brandText (const SkinColourScheme&);
} // namespace MasterSectionColours
