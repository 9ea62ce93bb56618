/*
 * Paints a push button's background in three layers, back to front: the hexagon from
 * HexButtonShape, a dark arch inside it, then a translucent outline.
 */
#include "UI/Foundation/IconicHexLookAndFeel.h"

#include "UI/Foundation/HexButtonShape.h"

void IconicHexLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool highlighted, bool down)
{
    const auto shape = HexButtonShape::forSize (button.getWidth(), button.getHeight());
    const auto c = HexButtonShape::findAccent (button).withAlpha (0.7f);

    // Pressed is tested first, so it wins when the button is also hovered. Only the fill takes the
    // shade; the outline below uses c unchanged.
    g.setColour (down ? c.darker (0.3f) : highlighted ? c.brighter (0.2f) : c);
    g.fillPath (shape.hexagon);

    const auto r = shape.radius;
    const auto f = 2.0f + 0.5f * r;
    const auto iconWidth = juce::jmax (shape.innerWidth - r, 0.0f);
    const auto baseline = f + juce::jmax (shape.innerHeight - r, 0.0f) / 2.0f;

    juce::Path arch;
    arch.startNewSubPath (f, baseline);
    // A quadratic curve rises only halfway to its control point, so the arch peaks midway between
    // f and baseline.
    arch.quadraticTo (f + iconWidth / 2.0f, f, f + iconWidth, baseline);
    g.setColour (juce::Colour (0xFF0D2C54));
    g.strokePath (arch, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Half of this stroke lies in the 2-pixel margin around the hexagon: the glow's edge.
    g.setColour (c);
    g.strokePath (shape.hexagon, juce::PathStrokeType (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
