/*
 * Refits the label's font whenever its text, size or preferred height changes; all three paths end
 * in refit, which measures through fitFontHeight and then sets the font.
 */
#include "UI/Foundation/LineFittedLabel.h"

LineFittedLabel::LineFittedLabel()
{
    setMinimumHorizontalScale (1.0f);
}

void LineFittedLabel::setPreferredFontHeight (float heightPixels)
{
    preferredFontHeight = juce::jmax (minimumFontHeight, heightPixels);
    refit();
}

float LineFittedLabel::fitFontHeight (const juce::Font& font, const juce::String& text, juce::Rectangle<int> area, float preferredHeight)
{
    const auto lines = juce::StringArray::fromLines (text);
    // Empty text yields no lines, so it fits at the first height tried.
    const auto fits = [&] (float height)
    {
        const auto sized = font.withHeight (height);

        if ((float) lines.size() * sized.getHeight() > (float) area.getHeight())
            return false;

        for (const auto& line : lines)
            if (sized.getStringWidthFloat (line.trim()) > (float) area.getWidth())
                return false;

        return true;
    };

    auto height = juce::jmax (minimumFontHeight, preferredHeight);

    // The last step is cut to the minimum: from 10.2 the heights tried are 9.7, 9.2 and then 9.0,
    // which is returned without being tested.
    while (height > minimumFontHeight && ! fits (height))
        height = juce::jmax (minimumFontHeight, height - 0.5f);

    return height;
}

void LineFittedLabel::resized()
{
    juce::Label::resized();
    refit();
}

void LineFittedLabel::textWasChanged()
{
    refit();
}

void LineFittedLabel::refit()
{
    // Measured in the font the look-and-feel draws with, which may change the typeface.
    auto& look = getLookAndFeel();
    const auto area = look.getLabelBorderSize (*this).subtractedFrom (getLocalBounds());
    const auto drawn = look.getLabelFont (*this);
    // Only the height comes from the measurement; the label's own font keeps its typeface and
    // style.
    setFont (getFont().withHeight (fitFontHeight (drawn, getText(), area, preferredFontHeight)));
}
