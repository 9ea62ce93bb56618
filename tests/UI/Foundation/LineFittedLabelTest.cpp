#include "UI/Foundation/LineFittedLabel.h"

#include <gtest/gtest.h>

namespace
{
/** True when every line of the label's text stays on one line in the font it is drawn with. */
bool linesFit (LineFittedLabel& label)
{
    auto& lookAndFeel = label.getLookAndFeel();
    const auto area = lookAndFeel.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    const auto font = lookAndFeel.getLabelFont (label);
    const auto lines = juce::StringArray::fromLines (label.getText());

    for (const auto& line : lines)
        if (font.getStringWidthFloat (line) > (float) area.getWidth())
            return false;

    return (float) lines.size() * font.getHeight() <= (float) area.getHeight();
}

// A two-line status in a small box wrapped its second line into a third and was cut.
TEST (LineFittedLabel, EachLineStaysOnOneLineDownToNinePixels)
{
    struct Case
    {
        const char* text;
        int width, height;
        float expectedHeight;   // 0: below the preferred height, fitted
        bool fits;
    };

    const Case cases[] {
        { "Applied", 200, 40, 15.0f, true },            // room enough: the preferred height
        { "Applied\nForge mode on", 72, 36, 0.0f, true },
        { "Sending...\nForge mode on", 72, 36, 0.0f, true },
        { "Send failed", 40, 36, 9.0f, false },         // too narrow even at the smallest height
        { "One\nTwo\nThree\nFour\nFive", 72, 30, 9.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        LineFittedLabel label;
        label.setSize (c.width, c.height);
        label.setText (c.text, juce::dontSendNotification);
        const auto height = label.getFont().getHeight();

        if (c.expectedHeight > 0.0f)
            EXPECT_EQ (height, c.expectedHeight);
        else
            EXPECT_TRUE (height >= LineFittedLabel::minimumFontHeight && height < 15.0f) << height;

        EXPECT_EQ (linesFit (label), c.fits);
    }

    // A wider box lets the same text grow back.
    LineFittedLabel label;
    label.setSize (72, 36);
    label.setText ("Applied\nForge mode on", juce::dontSendNotification);
    const auto narrow = label.getFont().getHeight();
    label.setSize (200, 36);
    EXPECT_GT (label.getFont().getHeight(), narrow);
}
} // namespace
