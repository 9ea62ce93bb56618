/*
 * Hosts browser panes and draws their captions. Its constructor turns a skin into a colour scheme
 * and applies it to the browser palette, which paint reads later, so build the sheet before
 * colouring the panes.
 */
#pragma once

#include "UI/Browser/BrowserLookAndFeel.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace orvane::test
{

/** A sheet of browser panes on the panel colour, in one skin, with the browser's look-and-feel. */
class PaneSheet : public juce::Component
{
public:
    PaneSheet (const SkinDescriptor& skin, int width, int height) : title (skin.displayName)
    {
        lookAndFeel.scheme = resolveSkinColourScheme (skin);
        applySchemeToBrowserPalette (lookAndFeel.scheme);
        lookAndFeel.applyPaletteColours();
        setLookAndFeel (&lookAndFeel);
        setSize (width, height);
    }

    // The look-and-feel is a member and is destroyed before the Component base, so the component
    // must let go of it here first.
    ~PaneSheet() override { setLookAndFeel (nullptr); }

    void addCaption (const juce::String& text, int x, int y) { captions.push_back ({ text, { x, y } }); }

    void paint (juce::Graphics& g) override
    {
        const auto& p = getBrowserPalette();
        g.fillAll (p.panel.withAlpha (1.0f));
        g.setColour (p.textMuted);
        g.setFont (makeBrowserFont (11.0f, true, 0.12f));

        // Captions get a fixed box 600 pixels wide, so a long one can run across the neighbouring
        // column.
        for (const auto& [text, at] : captions)
            g.drawText (text, at.x, at.y, 600, 14, juce::Justification::centredLeft);
    }

    BrowserLookAndFeel lookAndFeel;
    juce::String title;

private:
    std::vector<std::pair<juce::String, juce::Point<int>>> captions;
};

} // namespace orvane::test
