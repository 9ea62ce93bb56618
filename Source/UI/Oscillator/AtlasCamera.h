#pragma once

#include <juce_graphics/juce_graphics.h>

/*  The atlas view's virtual camera: the stack of frames lives in a small model space (sample
    position across, amplitude up, frame position in depth, the first frame farthest) and is
    rotated, placed before the eye and projected into the plot rectangle, blending from an
    orthographic to a perspective view. Pure functions, message thread.
*/
namespace orvane::ui
{
struct AtlasCamera
{
    float yaw = 0.0f;          // degrees about the vertical axis
    float pitch = 0.0f;        // degrees about the horizontal axis
    float roll = 0.0f;         // degrees about the view axis
    float distance = 3.0f;     // eye to the stack's centre
    float fieldOfView = 30.0f; // vertical, degrees (at least 10 is used)
    float nearPlane = 0.1f;
    float farPlane = 10.0f;               // for the depth value only
    float offsetX = 0.0f, offsetY = 0.0f; // in half-rectangle units
    float widthScale = 2.0f, heightScale = 1.0f, depthScale = 1.0f;
    float zoomX = 1.0f, zoomY = 1.0f;
    float perspective = 0.0f; // 0 orthographic .. 1 full perspective
};

/** A projected point in component pixels with its depth (0 farthest .. 1 nearest). */
struct ProjectedPoint
{
    float x = 0.0f, y = 0.0f, depth = 0.0f;
};

/** The camera fit's settings; the isometric ones apply under the TrueIsometric camera. */
struct AtlasFitTuning
{
    float standardFillX = 0.76f, standardFillY = 0.66f, standardMinScale = 0.66f, standardMaxScale = 1.04f;
    bool separateAxes = false;
    float verticalMaxScale = 1.3f, standardVerticalBias = 0.0f;
    float isometricFillX = 0.84f, isometricFillY = 0.8f, isometricMinScale = 0.86f, isometricMaxScale = 1.2f;
    float isometricVerticalBias = 0.0f, edgeMargin = 0.035f, recentringGain = 1.0f;
};

/** The camera fit's last result; a reset fit has every number 0 except both scales 1. */
struct AtlasCameraFit
{
    bool ok = false;
    float targetFillX = 0.0f, targetFillY = 0.0f, coverageX = 0.0f, coverageY = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    juce::Rectangle<float> projectedBounds;
};

/** A camera made ready for projecting many points into one rectangle: its rotation's sines
    and cosines and every per-camera factor are taken once, at construction.
*/
class AtlasProjection
{
public:
    AtlasProjection (const AtlasCamera& camera, juce::Rectangle<float> area) noexcept;

    /** Model point (x 0..1 along the frame, height b, frame position c 0..1) into the area. */
    ProjectedPoint project (float x, float b, float c) const noexcept;

private:
    AtlasCamera cam;
    juce::Rectangle<float> area;
    float cosYaw = 1.0f, sinYaw = 0.0f, cosPitch = 1.0f, sinPitch = 0.0f, cosRoll = 1.0f, sinRoll = 0.0f;
    float nearPlane = 0.1f, eyeDistance = 0.25f, minDepth = 0.101f, ortho = 1.0f, perspectiveGain = 1.0f,
          perspective = 0.0f, depthRange = 0.001f, halfWidth = 0.5f, halfHeight = 0.5f;
};

/** One point through AtlasProjection (camera, area): for single points. */
ProjectedPoint projectPoint (const AtlasCamera& camera, float x, float b, float c, juce::Rectangle<float> area) noexcept;

/** The bounds of the 27 corner, edge and centre points of the stack (heights +-a, a 1.02 for
    the DepthShowcase template, else 1.08); empty when nothing projects or area is empty.
*/
juce::Rectangle<float> projectedBounds (const AtlasCamera& camera, juce::Rectangle<float> area, bool depthShowcase) noexcept;

/** The scales that make the stack fill the settings' target share of area. */
AtlasCameraFit computeFitScale (const AtlasCamera& camera, juce::Rectangle<float> area, const AtlasFitTuning& tuning,
                                bool isometric, bool depthShowcase) noexcept;
} // namespace orvane::ui
