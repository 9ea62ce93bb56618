/*
 * Paints a toggle button in two layers: first the hexagon from HexButtonShape, filled or outlined
 * by the toggle state, then an icon stroked over it.
 */
#include "UI/Foundation/HexagonalToggleLookAndFeel.h"

#include "UI/Foundation/HexButtonShape.h"

void HexagonalToggleLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto shape = HexButtonShape::forSize (button.getWidth(), button.getHeight());
    const juce::PathStrokeType stroke (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const juce::Colour grey (0xFF808080);
    const bool on = button.getToggleState();

    if (on)
    {
        g.setColour (HexButtonShape::findAccent (button).withAlpha (0.7f));
        g.fillPath (shape.hexagon);
    }
    else
    {
        g.setColour (grey);
        g.strokePath (shape.hexagon, stroke);
    }

    const auto r = shape.radius;
    // The icon's box is inset from the button's edges, not the hexagon's: at 44 by 44, r is 20, e
    // is 11 and iw and ih are 22, so it spans 11 to 33 both ways.
    const auto e = 2.0f + 0.45f * r;
    const auto iw = juce::jmax (shape.innerWidth - 0.9f * r, 0.0f);
    const auto ih = juce::jmax (shape.innerHeight - 0.9f * r, 0.0f);
    const auto mid = e + ih / 2.0f;
    const auto text = button.getButtonText();

    juce::Path icon;

    if (text == "VA")
    {
        icon.startNewSubPath (e, mid);
        icon.lineTo (e + iw / 2.0f, e);
        icon.lineTo (e + iw / 2.0f, e + ih);
        icon.lineTo (e + iw, mid);
    }
    else if (text == "WT")
    {
        icon.startNewSubPath (e, mid);
        // A quadratic curve reaches only halfway to its control point, so in that example the
        // crest lies at y 16.5, not 11.
        icon.quadraticTo (e + iw / 4.0f, e, e + iw / 2.0f, mid);
        icon.quadraticTo (e + 0.75f * iw, e + ih, e + iw, mid);
    }
    else if (text == "FORGE")
    {
        icon.startNewSubPath (e, e);
        icon.lineTo (e + iw / 2.0f, e + ih);
        icon.lineTo (e + iw, e);
    }
    else
    {
        // The texts are matched exactly, case included; any other leaves the hexagon bare.
        return;
    }

    g.setColour (on ? juce::Colours::white : grey.brighter (0.8f));
    g.strokePath (icon, stroke);
}
