#pragma once

#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The note an empty area of a page shows: what to drag or click to fill it. It lies over the
    area without taking its clicks or drops, is painted in the skin's secondary panel text at
    paint time (so it follows a skin change), and shows only while its owner says the area is
    empty.
*/
class EmptyPlaceHint final : public juce::Label
{
public:
    explicit EmptyPlaceHint (const juce::String& text)
    {
        setText (text, juce::dontSendNotification);
        setFont (EmbeddedFonts::makeFont (juce::Font::getDefaultSansSerifFontName(), 15.0f));
        setJustificationType (juce::Justification::centred);
        setInterceptsMouseClicks (false, false);
    }

    /** Lies over the area and shows exactly while it is empty. */
    void showFor (bool empty, juce::Rectangle<int> area)
    {
        setBounds (area);
        setVisible (empty);
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (findSkinColourScheme (*this).panel.textSecondary);
        g.setFont (getFont());
        g.drawFittedText (getText(), getLocalBounds().reduced (20), getJustificationType(), 3);
    }
};
