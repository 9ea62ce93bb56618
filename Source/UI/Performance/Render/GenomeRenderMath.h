#pragma once

#include "GenomeHelixMesh.h"

#include <array>
#include <optional>
#include <string>

/*  The arithmetic of the performance page's renderer that needs no OpenGL: the sizes of the
    render targets, the offset requests, the genome's level of detail with its hysteresis and
    the camera matrices, so each is tested headless.
*/
namespace orvane::performance
{

struct RenderTargetSizes
{
    int frameWidth = 16, frameHeight = 16;
    int bloomWidth = 8, bloomHeight = 8;       // a third of the frame
    int wideWidth = 8, wideHeight = 8;         // an eighth
    int backdropWidth = 8, backdropHeight = 8; // a quarter
};

/** The frame is the component's size times the display scale (rounded half to even), at
    least 16 pixels; each reduced target at least 8.
*/
RenderTargetSizes renderTargetSizes (int width, int height, double scale) noexcept;

//==============================================================================
/** The share of the screen's pixels (per side) a quality tier's scene and composite are drawn
    at before the last pass stretches them over the screen: Low 0.625, Standard 0.75, High and
    Ultra 1 (drawn straight onto the screen).
*/
float tierRenderScale (int qualityTier) noexcept;

/** The render scale of the lower two tiers, following the measured frame time. While frames
    take longer than the page's tick it steps down the ladder 1, 0.875, 0.75, 0.625, 0.5, one
    rung at a time and never below 0.5: a step needs 6 of the last 8 frames at this scale over
    the tick, a frame over one and a half ticks counting as two (so a scale far too large is
    left after three frames), and single slow frames do not count. It steps back up, never above the tier's own
    scale, once every frame of a recovery window would have fitted in three quarters of the
    tick at the next scale up (its time times the ratio of the pixel counts); the window is 90
    frames and doubles, up to 1800, each time a step up is followed by a step down, so a scale
    that cannot hold is tried ever more rarely. High and Ultra stay at 1.
*/
class RenderScaleGovernor
{
public:
    static constexpr double frameBudgetMs = 33.0; // the page's tick
    static constexpr float minimumScale = 0.5f;
    static constexpr int overrunWindow = 8, overrunsToStepDown = 6;
    static constexpr double farOverrunFactor = 1.5; // a frame this far over the tick counts as two late ones
    static constexpr int firstRecoveryFrames = 90, longestRecoveryFrames = 1800;
    static constexpr double recoveryHeadroom = 0.75;

    /** Back to the tier's own scale, with the frame history cleared. */
    void setTier (int qualityTier) noexcept;

    /** A finished frame's time in milliseconds (all its work done); returns the scale for the
        next frame. Times that are not finite or are negative are ignored.
    */
    float update (double frameMs) noexcept;

    float getScale() const noexcept;
    bool adapts() const noexcept { return tier == 0 || tier == 1; }
    int getRecoveryFrames() const noexcept { return recoveryFrames; }

private:
    void moveTo (int newRung) noexcept;

    int tier = 1, rung = 2, tierRung = 2;
    unsigned overruns = 0; // two bits per frame at this scale (none, one or both set), newest lowest
    int fittingFrames = 0;
    int recoveryFrames = firstRecoveryFrames;
    bool lastStepWasUp = false;
};

/** An exposure or bloom offset request: NaN (or any non-finite value) is no request, any
    other value is clamped to -0.3..0.3.
*/
std::optional<float> offsetFromRequest (float request) noexcept;

//==============================================================================
/** The mesh scale of a level of detail: 1.0, 1.6, 2.4, 3.0, 3.6 for levels 0..4. */
float genomeDetailScale (int level) noexcept;

/** The level a camera distance asks for, with hysteresis against the current level. */
int genomeTargetLevel (float cameraDistance, int currentLevel) noexcept;

/** The current level, changed only once a new target was seen on two frames in a row. */
class GenomeLevelOfDetail
{
public:
    /** The frame's camera distance; returns the level to rebuild the mesh at when a change is
        confirmed (the level is then current whether or not the rebuild succeeds), else -1.
    */
    int update (float cameraDistance) noexcept;

    void setLevel (int newLevel) noexcept;
    int getLevel() const noexcept { return level; }
    int getPendingLevel() const noexcept { return pendingLevel; }

private:
    int level = -1;
    int pendingLevel = -1;
    int pendingCount = 0;
};

//==============================================================================
struct GenomeCamera
{
    float yawDegrees = -24.0f, pitchDegrees = 8.0f, rollDegrees = -11.5f;
    float distance = 3.15f;
    float panX = 0.0f, panY = -0.03f;
    HelixVector pivot;
    float pivotWeight = 0.0f;
    bool swayDisabled = false;
    float orbitYawOffsetRadians = 0.0f;
};

using Matrix4 = std::array<float, 16>; // column-major

struct GenomeMatrices
{
    Matrix4 modelView {}, projection {}, modelViewProjection {};
};

/** The helix's matrices for a frame: the camera pose with its idle sway (time in seconds),
    scaled by the space value, viewed through a 36 degree lens at the viewport's aspect.
*/
GenomeMatrices computeGenomeMatrices (const GenomeCamera& camera, float space, float timeSeconds, int viewportWidth,
                                      int viewportHeight) noexcept;

//==============================================================================
/** What the composite pass is given besides its textures. */
struct CompositeInputs
{
    float exposure = 0.92f, bloomStrength = 0.45f;
    bool bloomEnabled = true, bloomReady = false, wideReady = false;
    bool regionColouringActive = false;
    bool depthOfField = false, sceneHasDepthTexture = false;
    float space = 0.0f, cameraDistance = 3.15f;
    bool groundStage = false, backdropReady = false;
    int style = 1;
    float time = 0.0f;
    int frameWidth = 16, frameHeight = 16;
};

struct CompositeValues
{
    float exposure, bloomStrength, bloomWideStrength, bloomEnabled, dofStrength, dofFocusDepth, cameraDistance,
        depthFogAmount, groundStageEnabled, groundStageOpacity, semanticColourGradeEnabled, macroBackdropGlassEnabled,
        time, texelX, texelY;
};

CompositeValues compositeValues (const CompositeInputs& inputs) noexcept;

/** The composite program's switches for these values: one "#define NO_..." line for each stage
    they switch off (depth of field, backdrop glass, bloom, colour grade, ground stage), so the
    program the engine draws with carries only the stages that change the picture.
*/
std::string compositeSwitches (const CompositeValues& values);

/** The switches of the composite program drawn where the backdrop glass cannot reach (its
    mask is zero there): the frame's own switches with the glass left out.
*/
std::string compositeSwitchesOutsideGlass (const std::string& switches);

/** Where the composite's macro backdrop glass can reach on a width x height screen: its mask
    is zero outside the side bands (x below 0.295 or above 0.705 of the width, y between 0.215
    and 0.900 of the height). The seven boxes (x, y, width, height in pixels, origin at the
    lower left; some may be empty) cover every pixel once: the glass draws over the first two
    and can be left out over the other five, each kept a pixel clear of the bands' edges.
*/
struct CompositeGlassBands
{
    std::array<std::array<int, 4>, 2> glass {};
    std::array<std::array<int, 4>, 5> clear {};
};

CompositeGlassBands compositeGlassBands (int width, int height) noexcept;

/** The texels (x, y, width, height in backdrop texels, two boxes each, some may be empty) that
    each of the four backdrop blur passes must write for the glass bands to read a whole blur:
    the last pass's boxes hold every texel the glass samples, and each earlier pass's boxes
    every texel the next one reads (five texels along its direction, one across). The
    backdrop is only ever read by the glass, so the rest of it need not be drawn.
*/
std::array<std::array<std::array<int, 4>, 2>, 4> backdropBlurBoxes (const RenderTargetSizes& sizes) noexcept;

/** The background has this many stars. */
inline constexpr int genomeBackgroundStars = 20;

/** Star i of the background (0 .. 19) where its shader places it: x and y in 0..1 of the
    target, origin at the lower left.
*/
std::array<float, 2> genomeStarPosition (int star) noexcept;

/** The scissor box (x, y, width, height in pixels, origin at the lower left) that holds every
    pixel star i lights in a target of this size (a dot of 1.6 pixels), with a pixel to spare.
*/
std::array<int, 4> genomeStarBox (int star, int width, int height) noexcept;

/** A point through a matrix: clip x, y, z, w. */
std::array<float, 4> transformPoint (const Matrix4& matrix, HelixVector point) noexcept;

} // namespace orvane::performance
