/*
 * Applies one ThemePalette to JUCE's V4 widgets, partly as registered colours and partly in
 * overridden methods. setPalette stores the palette and fills the colour table that inherited
 * drawing code reads, while the combo box and slider text methods consult the stored palette
 * directly and branch on its light style. Colours those methods put on a single label stay there
 * until JUCE calls them again or the label is replaced.
 */
#include "ForgeLookAndFeel.h"

#include "EmbeddedFonts.h"

namespace
{
juce::Font rajdhani (float height, int style = juce::Font::plain)
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, height, style);
}

// Walks up through the parents, so a box inside a disabled panel counts as disabled too.
bool isEffectivelyDisabled (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isEnabled())
            return true;

    return false;
}
} // namespace

ForgeLookAndFeel::ForgeLookAndFeel()
    : palette (makeForgePalette())
{
    // The initialiser only fills the member; this call registers the colours.
    setPalette (makeForgePalette());
}

void ForgeLookAndFeel::setPalette (const ThemePalette& newPalette)
{
    palette = newPalette;

    // The table reads the member, so the copy above has to come first.
    const std::pair<int, juce::Colour> settings[] {
        { juce::ResizableWindow::backgroundColourId, palette.background },
        { juce::GroupComponent::outlineColourId, palette.groupOutline },
        { juce::GroupComponent::textColourId, palette.groupText },
        { juce::ComboBox::backgroundColourId, palette.comboBackground },
        { juce::ComboBox::outlineColourId, palette.comboOutline },
        { juce::ComboBox::arrowColourId, palette.comboArrow },
        { juce::ComboBox::textColourId, palette.comboText },
        { juce::TextButton::buttonColourId, palette.buttonFill },
        { juce::TextButton::buttonOnColourId, palette.buttonOnFill },
        { juce::TextButton::textColourOffId, palette.buttonText },
        { juce::TextButton::textColourOnId, palette.buttonOnText },
        { juce::Slider::thumbColourId, palette.sliderThumb },
        { juce::Slider::trackColourId, palette.sliderTrack },
        { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
        { juce::Label::textColourId, palette.labelText },
        { juce::PopupMenu::backgroundColourId, palette.menuBackground },
        { juce::PopupMenu::highlightedBackgroundColourId, palette.menuHighlight },
        { juce::PopupMenu::textColourId, palette.menuText },
        { juce::PopupMenu::highlightedTextColourId, palette.menuHighlightText },
    };

    for (const auto& [id, colour] : settings)
        setColour (id, colour);
}

juce::Font ForgeLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A 20 px button gets 14 px text; from 23 px up the cap of 16 holds.
    return rajdhani (juce::jmin (16.0f, (float) buttonHeight * 0.7f));
}

void ForgeLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // In a box of 120 by 24 the label covers x 1 to 91 and is 22 high, which leaves 29 px on the
    // right for the arrow.
    label.setBounds (1, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));

    if (! palette.isLightStyle())
    {
        // Colours set on a label win over the look-and-feel's, so those a light palette left
        // behind are removed and the label falls back to the registered ones.
        for (const auto id : { juce::Label::textColourId, juce::Label::backgroundColourId, juce::Label::outlineColourId })
            label.removeColour (id);

        return;
    }

    // Replaces the font set above with a slightly smaller one: a 20 px box gets 14 px here instead
    // of 16.
    label.setFont (rajdhani (juce::jmin (15.0f, (float) box.getHeight() * 0.7f)));
    label.setColour (juce::Label::textColourId, palette.comboText.withMultipliedAlpha (isEffectivelyDisabled (box) ? 0.66f : 1.0f));
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
}

juce::Label* ForgeLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);

    if (palette.isLightStyle())
    {
        // The base class has already given the label its colours; a light style overrides them on
        // the label itself.
        label->setOpaque (true);
        label->setColour (juce::Label::backgroundColourId, palette.controlFill);
        label->setColour (juce::Label::textColourId, palette.text);
        label->setColour (juce::Label::outlineColourId, palette.controlOutline);
    }

    return label;
}

juce::Font ForgeLookAndFeel::getSliderPopupFont (juce::Slider& slider)
{
    return palette.isLightStyle() ? rajdhani (13.0f, juce::Font::bold) : juce::LookAndFeel_V2::getSliderPopupFont (slider);
}

void ForgeLookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
                                                  const juce::Justification&, juce::GroupComponent&)
{
    const auto headerHeight = juce::jmin (height, 25);
    // Reads this look-and-feel's own settings, so a colour set on a single group box has no effect
    // here. The check supplies black for an unregistered id, on which findColour would assert.
    const auto own = [this] (int id) { return isColourSpecified (id) ? findColour (id) : juce::Colours::black; };

    g.setColour (own (juce::GroupComponent::outlineColourId).brighter (0.1f));
    // No frame is drawn round the group, only a one-pixel rule below its header.
    g.drawRect (juce::Rectangle<float> (0.0f, (float) headerHeight, (float) width, 1.0f), 1.0f);

    g.setColour (own (juce::GroupComponent::textColourId));
    g.setFont (rajdhani (16.0f, juce::Font::bold));
    g.drawText (text.toUpperCase(), juce::Rectangle<int> (0, 0, width, headerHeight), juce::Justification::centred, true);
}

void ForgeLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // For a 16 px high button the font size is 12, the tick box 13.2 wide at y 1.4, and the text
    // starts at x 23. The box follows the unclamped size, while the text is held between 9.5 and
    // 13 px.
    const auto fontSize = juce::jmin (15.0f, (float) button.getHeight() * 0.75f);
    const auto tickWidth = fontSize * 1.1f;
    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth, button.getToggleState(),
                 button.isEnabled(), highlighted, down);

    g.setColour (button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.setFont (rajdhani (juce::jlimit (9.5f, 13.0f, fontSize)));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10).withTrimmedRight (2),
                      juce::Justification::centredLeft, 1, 0.6f);
}

juce::Font ForgeLookAndFeel::getLabelFont (juce::Label& label)
{
    // Keeps the label's height and style but replaces its family, whatever that was.
    return rajdhani (label.getFont().getHeight(), label.getFont().getStyleFlags());
}

juce::Font ForgeLookAndFeel::getPopupMenuFont() { return rajdhani (17.0f); }

juce::PopupMenu::Options ForgeLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // A 24 px box has a 22 px label and so 22 px rows; a 40 px box has a 38 px label, and its rows
    // stop at 26.
    return LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label)
        .withStandardItemHeight (juce::jmin (label.getHeight(), maxComboMenuRowHeight));
}

juce::Font ForgeLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return rajdhani (juce::jmin (16.0f, (float) box.getHeight() * 0.85f));
}
