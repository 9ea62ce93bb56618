/*
 * Computes the geometry and accent colour for painting a hexagonal button, from its size and its
 * parent; nothing is cached, so a resized button just asks again.
 */
#include "UI/Foundation/HexButtonShape.h"

#include <cmath>

HexButtonShape HexButtonShape::forSize (int width, int height)
{
    constexpr float margin = 2.0f;

    HexButtonShape shape;
    shape.innerWidth = juce::jmax ((float) width - 2.0f * margin, 0.0f);
    shape.innerHeight = juce::jmax ((float) height - 2.0f * margin, 0.0f);
    shape.centre = { shape.innerWidth / 2.0f + margin, shape.innerHeight / 2.0f + margin };
    shape.radius = juce::jmin (shape.innerWidth, shape.innerHeight) / 2.0f;

    for (int i = 0; i < 6; ++i)
    {
        // Angles run clockwise from straight up. A 44 by 44 button has its centre at (22, 22) and
        // radius 20, so the first corner, at -30 degrees, is the upper left one at about (12,
        // 4.7).
        const auto theta = juce::degreesToRadians ((float) i * 60.0f - 30.0f);
        const juce::Point<float> p { shape.centre.x + shape.radius * std::sin (theta),
                                     shape.centre.y - shape.radius * std::cos (theta) };

        if (i == 0)
            shape.hexagon.startNewSubPath (p);
        else
            shape.hexagon.lineTo (p);
    }

    shape.hexagon.closeSubPath();
    return shape;
}

juce::Colour HexButtonShape::findAccent (const juce::Button& button)
{
    if (auto* parent = button.getParentComponent())
        return parent->getLookAndFeel().findColour (juce::Slider::thumbColourId);

    return juce::Colour (0xFFFF8C00);
}
