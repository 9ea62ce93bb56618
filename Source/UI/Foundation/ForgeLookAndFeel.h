#pragma once

#include "UI/Foundation/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The look-and-feel of the Forge page and of the compact panels that draw the standard
    widgets in the product's own face (the source dock, the route nodes, the living matrix
    page). It carries one theme palette and turns it into the colour settings of group boxes,
    buttons, sliders, labels, combo boxes and menus; texts are Rajdhani, pinned through
    EmbeddedFonts::makeFont. Only the Forge page changes its palette; the others keep the
    Forge's. Message thread only.
*/
class ForgeLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ForgeLookAndFeel();

    /** Copies the palette and registers its colour settings on this look-and-feel. Repaints
        nothing: the owner does.
    */
    void setPalette (const ThemePalette& newPalette);
    const ThemePalette& getPalette() const noexcept { return palette; }

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    void drawGroupComponentOutline (juce::Graphics&, int width, int height, const juce::String& text,
                                    const juce::Justification&, juce::GroupComponent&) override;

    /** The V4 tick box with its text on one line, squeezed rather than shrunk below 9.5 px,
        so that a narrow toggle stays readable.
    */
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    // The V4 sizes in Rajdhani, so that labels, menus and boxes match the buttons.
    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    /** A box's menu rows are as tall as its text up to a menu row's height: the corner choosers
        are tall boxes, and rows as tall as they are showed six recipes to a screen. */
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    static constexpr int maxComboMenuRowHeight = 26;

private:
    ThemePalette palette;

    JUCE_DECLARE_NON_COPYABLE (ForgeLookAndFeel)
};
