#pragma once

#include "Render/GenomePickFrame.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace orvane::performance
{

/** The ring of a pick frame under a point of the page (page pixels, the page of the given
    size), or -1: a ray is cast from the camera through the point, and of the rings whose
    spheres it meets and whose projected centres lie within max(1.45 x screen radius, 10)
    viewport pixels of the point, the nearest along the ray wins (the first on ties).
*/
int pickRingAt (const GenomePickFrame& frame, juce::Point<float> pagePoint, juce::Point<float> pageSize);

/** The ring most worth focusing of those the filter accepts, or -1: near the viewport's
    centre, in front of the camera and not too small on screen (the first on ties).
*/
int pickNearestVisibleRing (const GenomePickFrame& frame, const std::function<bool (const GenomePickRing&)>& accept);

} // namespace orvane::performance
