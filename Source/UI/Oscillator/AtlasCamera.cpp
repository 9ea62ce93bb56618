/*
 * Projects points of a surface to screen positions and works out how far to scale the view to fill
 * an area. AtlasProjection prepares the camera's angles and limits once, and project then rotates,
 * scales and places each point. projectedBounds runs a grid of sample points through it to get a
 * screen box, and computeFitScale compares that box with the wanted fill.
 */
#include "AtlasCamera.h"

#include "AtlasPresentationProfiles.h"

#include <cmath>

namespace orvane::ui
{
namespace
{
constexpr float degreesToRadiansFactor = 0.017453292f;

float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}
} // namespace

// Does the trigonometry once, so project needs only arithmetic for each point. Angles and
// distances that are not finite fall back to fixed values here.
AtlasProjection::AtlasProjection (const AtlasCamera& camera, juce::Rectangle<float> areaToUse) noexcept
    : cam (camera), area (areaToUse)
{
    const auto yaw = finiteOr (cam.yaw, 0.0f) * degreesToRadiansFactor;
    const auto pitch = finiteOr (cam.pitch, 0.0f) * degreesToRadiansFactor;
    const auto roll = finiteOr (cam.roll, 0.0f) * degreesToRadiansFactor;
    cosYaw = std::cos (yaw);
    sinYaw = std::sin (yaw);
    cosPitch = std::cos (pitch);
    sinPitch = std::sin (pitch);
    cosRoll = std::cos (roll);
    sinRoll = std::sin (roll);

    nearPlane = finiteOr (cam.nearPlane, 0.1f);
    const auto distance = finiteOr (cam.distance, 0.0f);
    // Keeps the eye at least 0.15 behind the near plane: with a near plane of 0.1, a distance of 0
    // becomes 0.25.
    eyeDistance = std::max (distance, nearPlane + 0.15f);
    minDepth = nearPlane + 0.001f;
    // The floor of 0.25 limits this scale to 4; a distance of 2 gives 0.5.
    ortho = 1.0f / std::max (distance, 0.25f);
    // The field of view is held to at least 10 degrees, as the tangent nears zero for smaller
    // angles. At 90 degrees the gain is 1.
    perspectiveGain = 1.0f / std::tan (std::max (finiteOr (cam.fieldOfView, 0.0f), 10.0f) * 0.5f * degreesToRadiansFactor);
    perspective = atlasClamp (cam.perspective, 0.0f, 1.0f);
    depthRange = std::max (finiteOr (cam.farPlane, 0.0f) - nearPlane, 0.001f);
    // Half the area maps to one projected unit, so an unzoomed view reaches the edges at -1 and 1.
    halfWidth = std::max (area.getWidth(), 1.0f) * 0.5f * cam.zoomX;
    halfHeight = std::max (area.getHeight(), 1.0f) * 0.5f * cam.zoomY;
}

ProjectedPoint AtlasProjection::project (float x, float b, float c) const noexcept
{
    // Moves the origin to the middle, so x and c from 0 to 1 become -0.5 to 0.5. The sign of c is
    // turned: before rotation, with a positive depth scale, c = 0 lies farthest away.
    const auto X = (x - 0.5f) * cam.widthScale;
    const auto Y = b * cam.heightScale;
    const auto Z = (0.5f - c) * cam.depthScale;

    // Yaw, then pitch, then roll. Rotations do not commute, so another order gives another view.
    const auto X1 = cosYaw * X + sinYaw * Z;
    const auto Z1 = cosYaw * Z - sinYaw * X;
    const auto Y2 = cosPitch * Y - sinPitch * Z1;
    const auto Z2 = cosPitch * Z1 + sinPitch * Y;
    const auto Xr = cosRoll * X1 - sinRoll * Y2;
    const auto Yr = sinRoll * X1 + cosRoll * Y2;

    // Points at or behind the near plane are held just in front of it, which limits the division
    // below.
    const auto d = std::max (Z2 + eyeDistance, minDepth);
    // Blends flat and perspective scale: with 0.5 and 0.7 at a perspective of 0.5, s is 0.6.
    const auto s = ortho + (perspectiveGain / d - ortho) * perspective;

    ProjectedPoint p;
    p.x = area.getX() + area.getWidth() * 0.5f + (s * Xr + cam.offsetX) * halfWidth;
    // Screen y grows downwards, hence the minus.
    p.y = area.getY() + area.getHeight() * 0.5f - (s * Yr + cam.offsetY) * halfHeight;
    // Depth is 1 at the near plane and falls to 0 at the far end of the range.
    p.depth = 1.0f - atlasClamp ((d - nearPlane) / depthRange, 0.0f, 1.0f);

    if (! std::isfinite (p.x) || ! std::isfinite (p.y))
        return { area.getCentreX(), area.getCentreY(), 0.0f };

    return p;
}

// Builds a projection for a single point; for many points, build one AtlasProjection and reuse it,
// as projectedBounds does.
ProjectedPoint projectPoint (const AtlasCamera& camera, float x, float b, float c, juce::Rectangle<float> area) noexcept
{
    return AtlasProjection (camera, area).project (x, b, c);
}

juce::Rectangle<float> projectedBounds (const AtlasCamera& camera, juce::Rectangle<float> area, bool depthShowcase) noexcept
{
    // Written as a negated test so that a NaN size is turned away too.
    if (! (area.getWidth() > 0.0f && area.getHeight() > 0.0f))
        return {};

    // The heights sampled reach slightly past -1 and 1, which leaves some headroom in the box.
    const auto a = depthShowcase ? 1.02f : 1.08f;
    const AtlasProjection projection (camera, area);
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    bool any = false;

    for (const auto x : { 0.0f, 0.5f, 1.0f })
        for (const auto c : { 0.0f, 0.5f, 1.0f })
            for (const auto b : { -a, 0.0f, a })
            {
                const auto p = projection.project (x, b, c);

                if (! std::isfinite (p.x) || ! std::isfinite (p.y))
                    continue;

                // The first point sets all four edges; starting from the zeros would stretch the
                // box to the origin.
                left = any ? std::min (left, p.x) : p.x;
                right = any ? std::max (right, p.x) : p.x;
                top = any ? std::min (top, p.y) : p.y;
                bottom = any ? std::max (bottom, p.y) : p.y;
                any = true;
            }

    if (! any || ! (right - left > 0.0f && bottom - top > 0.0f))
        return {};

    return { left, top, right - left, bottom - top };
}

// ok becomes true only at the end, so an early return hands back a fit without it. The camera's
// zoom is already in the measured bounds, so the scales are relative to that zoom.
AtlasCameraFit computeFitScale (const AtlasCamera& camera, juce::Rectangle<float> area, const AtlasFitTuning& t,
                                bool isometric, bool depthShowcase) noexcept
{
    AtlasCameraFit fit;

    if (! (area.getWidth() > 1.0f && area.getHeight() > 1.0f))
        return fit;

    const auto margin = atlasClamp (t.edgeMargin, 0.0f, 0.2f);
    fit.targetFillX = atlasClamp (isometric ? t.isometricFillX : t.standardFillX, 0.1f, 1.0f - margin);
    fit.targetFillY = atlasClamp (isometric ? t.isometricFillY : t.standardFillY, 0.1f, 1.0f - margin);

    const auto bounds = projectedBounds (camera, area, depthShowcase);

    if (bounds.isEmpty())
        return fit;

    fit.coverageX = bounds.getWidth() / std::max (area.getWidth(), 1.0f);
    fit.coverageY = bounds.getHeight() / std::max (area.getHeight(), 1.0f);

    // Near-zero coverage would make the ratios below explode.
    if (! (fit.coverageX > 0.001f && fit.coverageY > 0.001f))
        return fit;

    // A target fill of 0.9 with a coverage of 0.6 asks for a scale of 1.5.
    const auto rx = fit.targetFillX / fit.coverageX;
    const auto ry = fit.targetFillY / fit.coverageY;
    const auto minScale = finiteOr (isometric ? t.isometricMinScale : t.standardMinScale, 1.0f);
    // The maximum is raised to the minimum if needed, because jlimit needs ordered bounds.
    const auto maxScale = std::max (minScale, finiteOr (isometric ? t.isometricMaxScale : t.standardMaxScale, 1.0f));

    if (! isometric && t.separateAxes)
    {
        fit.scaleX = juce::jlimit (minScale, maxScale, rx);
        // The vertical limit can raise the common maximum but not lower it.
        fit.scaleY = juce::jlimit (minScale, std::max (finiteOr (t.verticalMaxScale, maxScale), maxScale), ry);
    }
    else
    {
        // The smaller ratio keeps both axes within their fill, unless minScale lifts it: 1.5 and
        // 1.2 give 1.2.
        fit.scaleX = fit.scaleY = juce::jlimit (minScale, maxScale, std::min (rx, ry));
    }

    fit.projectedBounds = bounds;
    fit.ok = true;
    return fit;
}
} // namespace orvane::ui
