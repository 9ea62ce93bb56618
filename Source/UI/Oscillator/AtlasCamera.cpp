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

ProjectedPoint projectPoint (const AtlasCamera& cam, float x, float b, float c, juce::Rectangle<float> area) noexcept
{
    const auto yaw = finiteOr (cam.yaw, 0.0f) * degreesToRadiansFactor;
    const auto pitch = finiteOr (cam.pitch, 0.0f) * degreesToRadiansFactor;
    const auto roll = finiteOr (cam.roll, 0.0f) * degreesToRadiansFactor;

    const auto X = (x - 0.5f) * cam.widthScale;
    const auto Y = b * cam.heightScale;
    const auto Z = (0.5f - c) * cam.depthScale;

    const auto X1 = std::cos (yaw) * X + std::sin (yaw) * Z;
    const auto Z1 = std::cos (yaw) * Z - std::sin (yaw) * X;
    const auto Y2 = std::cos (pitch) * Y - std::sin (pitch) * Z1;
    const auto Z2 = std::cos (pitch) * Z1 + std::sin (pitch) * Y;
    const auto Xr = std::cos (roll) * X1 - std::sin (roll) * Y2;
    const auto Yr = std::sin (roll) * X1 + std::cos (roll) * Y2;

    const auto nearPlane = finiteOr (cam.nearPlane, 0.1f);
    const auto d = std::max (Z2 + std::max (finiteOr (cam.distance, 0.0f), nearPlane + 0.15f), nearPlane + 0.001f);
    const auto ortho = 1.0f / std::max (finiteOr (cam.distance, 0.0f), 0.25f);
    const auto persp = 1.0f / std::tan (std::max (finiteOr (cam.fieldOfView, 0.0f), 10.0f) * 0.5f * degreesToRadiansFactor) / d;
    const auto s = ortho + (persp - ortho) * atlasClamp (cam.perspective, 0.0f, 1.0f);

    ProjectedPoint p;
    p.x = area.getX() + area.getWidth() * 0.5f + (s * Xr + cam.offsetX) * std::max (area.getWidth(), 1.0f) * 0.5f * cam.zoomX;
    p.y = area.getY() + area.getHeight() * 0.5f - (s * Yr + cam.offsetY) * std::max (area.getHeight(), 1.0f) * 0.5f * cam.zoomY;
    p.depth = 1.0f - atlasClamp ((d - nearPlane) / std::max (finiteOr (cam.farPlane, 0.0f) - nearPlane, 0.001f), 0.0f, 1.0f);

    if (! std::isfinite (p.x) || ! std::isfinite (p.y))
        return { area.getCentreX(), area.getCentreY(), 0.0f };

    return p;
}

juce::Rectangle<float> projectedBounds (const AtlasCamera& camera, juce::Rectangle<float> area, bool depthShowcase) noexcept
{
    if (! (area.getWidth() > 0.0f && area.getHeight() > 0.0f))
        return {};

    const auto a = depthShowcase ? 1.02f : 1.08f;
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    bool any = false;

    for (const auto x : { 0.0f, 0.5f, 1.0f })
        for (const auto c : { 0.0f, 0.5f, 1.0f })
            for (const auto b : { -a, 0.0f, a })
            {
                const auto p = projectPoint (camera, x, b, c, area);

                if (! std::isfinite (p.x) || ! std::isfinite (p.y))
                    continue;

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

    if (! (fit.coverageX > 0.001f && fit.coverageY > 0.001f))
        return fit;

    const auto rx = fit.targetFillX / fit.coverageX;
    const auto ry = fit.targetFillY / fit.coverageY;
    const auto minScale = finiteOr (isometric ? t.isometricMinScale : t.standardMinScale, 1.0f);
    const auto maxScale = std::max (minScale, finiteOr (isometric ? t.isometricMaxScale : t.standardMaxScale, 1.0f));

    if (! isometric && t.separateAxes)
    {
        fit.scaleX = juce::jlimit (minScale, maxScale, rx);
        fit.scaleY = juce::jlimit (minScale, std::max (finiteOr (t.verticalMaxScale, maxScale), maxScale), ry);
    }
    else
    {
        fit.scaleX = fit.scaleY = juce::jlimit (minScale, maxScale, std::min (rx, ry));
    }

    fit.projectedBounds = bounds;
    fit.ok = true;
    return fit;
}
} // namespace orvane::ui
