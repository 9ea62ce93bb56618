/*
 * Derives the badge's circle from the bounds, then paints disc, outline and plus in that order,
 * each over the last; painting and outside callers share one geometry, so both work from the same
 * circle.
 */
#include "AddBadge.h"

namespace orvane::online
{

AddBadgeGeometry getAddBadgeGeometry (juce::Rectangle<float> bounds)
{
    // Clamped so that bounds under two pixels give radius 0, not a negative one. A 20 x 12 area
    // leaves 18 x 10, hence radius 4.2.
    const auto width = juce::jmax (0.0f, bounds.getWidth() - 2.0f);
    const auto height = juce::jmax (0.0f, bounds.getHeight() - 2.0f);

    AddBadgeGeometry geometry;
    geometry.centre = { bounds.getX() + 1.0f + width * 0.5f, bounds.getY() + 1.0f + height * 0.5f };
    geometry.radius = 0.42f * juce::jmin (width, height);
    return geometry;
}

void drawAddBadge (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour ink, juce::Colour fill)
{
    const auto [centre, radius] = getAddBadgeGeometry (bounds);
    const auto circle = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    g.setColour (fill.withAlpha ((juce::uint8) 0xd9));
    g.fillEllipse (circle);
    g.setColour (ink.withAlpha ((juce::uint8) 0xf2));
    g.drawEllipse (circle, 1.0f);

    const auto arm = radius * 0.42f;
    g.setColour (ink);
    g.drawLine (centre.x - arm, centre.y, centre.x + arm, centre.y, 1.1f);
    g.drawLine (centre.x, centre.y - arm, centre.x, centre.y + arm, 1.1f);
}

} // namespace orvane::online
