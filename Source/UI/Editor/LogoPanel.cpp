/*
 * Draws a logo from vector shapes and text into a cached image, then paints by scaling that image
 * over the component. paint takes the name colour from the skin and getLogoImage redraws just when
 * that colour differs from the cached one.
 */
#include "LogoPanel.h"

#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Modulation/SpriteContextMaker.h"

LogoPanel::LogoPanel() = default;

const juce::Image& LogoPanel::getLogoImage (juce::Colour nameColour)
{
    // Validity is tested as well as the colour, because before the first render there is a stored
    // colour but no image.
    if (logoImage.isValid() && nameColour == logoNameColour)
        return logoImage;

    logoNameColour = nameColour;
    logoImage = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true);
    const juce::Colour accent (0xffff8c00);
    const auto context = makeSpriteContext (logoImage);
    juce::Graphics g (*context);

    juce::Path hexagon;
    hexagon.addPolygon ({ 35.0f, 50.0f }, 6, 25.0f, 0.0f);
    // The cast selects the 0 to 255 alpha overload, so 76 gives about 30% opacity.
    g.setColour (accent.withAlpha ((juce::uint8) 76));
    g.strokePath (hexagon, juce::PathStrokeType (3.0f));

    juce::Path triangle;
    triangle.addTriangle (35.0f, 30.0f, 52.0f, 60.0f, 18.0f, 60.0f);
    g.setColour (accent);
    g.fillPath (triangle);

    g.setColour (nameColour);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::verdana, 50.0f, juce::Font::bold));
    g.drawText ("ORVANE", juce::Rectangle<int> (75, 20, 250, 60), juce::Justification::centredLeft, true);

    g.setColour (nameColour.withAlpha ((juce::uint8) 0x99));
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::verdana, 12.0f));
    g.drawText ("by Hollowbeam", juce::Rectangle<int> (235, 65, 150, 20), juce::Justification::centredLeft, true);
    return logoImage;
}

void LogoPanel::paint (juce::Graphics& g)
{
    if (g.getClipBounds().isEmpty() || getLocalBounds().isEmpty())
        return;

    const auto& scheme = findSkinColourScheme (*this);
    const auto& image = getLogoImage (scheme.isLightScheme() ? scheme.panel.textPrimary.withAlpha (1.0f) : juce::Colour (0xfff5f5f5));
    // stretchToFit ignores the aspect ratio: a 200 x 100 panel halves the width and keeps the
    // height.
    g.drawImageTransformed (image, juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                                       .getTransformToFit (image.getBounds().toFloat(), getLocalBounds().toFloat()));
}
