/*
 * Works out, as plain numbers, how large the render targets are, how sharply and in how much
 * detail the genome is drawn, where the camera stands and which composite stages run. Most
 * functions depend on their arguments alone; state lives in RenderScaleGovernor and
 * GenomeLevelOfDetail, which both wait for more than one frame to agree before they change. The
 * sizes from renderTargetSizes go to backdropBlurBoxes, which takes its bands from
 * compositeGlassBands. The result of compositeValues goes to compositeSwitches, and that string to
 * compositeSwitchesOutsideGlass. The star functions repeat the background shader's arithmetic, so
 * the two must be changed together.
 */
#include "GenomeRenderMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

namespace orvane::performance
{
namespace
{
    int framePixels (int logical, double scale) noexcept
    {
        // In the default rounding mode 335 at scale 1.5 is 502.5 and gives 502, while 333 is 499.5
        // and gives 500.
        const auto scaled = std::nearbyint (static_cast<double> (std::max (1, logical)) * scale); // ties to even
        // The cap is applied before the cast, because converting a double beyond int's range is
        // undefined; a scale that is NaN or infinite ends at 16.
        return std::max (16, std::isfinite (scaled) ? static_cast<int> (std::min (scaled, 65536.0)) : 16);
    }

    Matrix4 identity() noexcept { return { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }; }

    // Returns a * b for column vectors, so b acts on the point first and a last. Element (row,
    // column) is stored at column * 4 + row.
    Matrix4 multiply (const Matrix4& a, const Matrix4& b) noexcept
    {
        Matrix4 r {};
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
            {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += a[static_cast<size_t> (k * 4 + row)] * b[static_cast<size_t> (column * 4 + k)];
                r[static_cast<size_t> (column * 4 + row)] = sum;
            }
        return r;
    }

    // The offset goes in the fourth column, elements 12 to 14, which transformPoint adds without
    // multiplying by the point.
    Matrix4 translation (float x, float y, float z) noexcept
    {
        auto m = identity();
        m[12] = x;
        m[13] = y;
        m[14] = z;
        return m;
    }

    Matrix4 scaling (float s) noexcept
    {
        auto m = identity();
        m[0] = m[5] = m[10] = s;
        return m;
    }

    // A positive angle turns +y towards +z.
    Matrix4 rotationX (float radians) noexcept
    {
        auto m = identity();
        const auto c = std::cos (radians), s = std::sin (radians);
        m[5] = c;
        m[6] = s;
        m[9] = -s;
        m[10] = c;
        return m;
    }

    // A positive angle turns +z towards +x, which is why the minus sign sits in element 2 here and
    // not in the later column as in the other two rotations.
    Matrix4 rotationY (float radians) noexcept
    {
        auto m = identity();
        const auto c = std::cos (radians), s = std::sin (radians);
        m[0] = c;
        m[2] = -s;
        m[8] = s;
        m[10] = c;
        return m;
    }

    // A positive angle turns +x towards +y.
    Matrix4 rotationZ (float radians) noexcept
    {
        auto m = identity();
        const auto c = std::cos (radians), s = std::sin (radians);
        m[0] = c;
        m[1] = s;
        m[4] = -s;
        m[5] = c;
        return m;
    }

    constexpr float degrees = 3.14159265f / 180.0f;
} // namespace

// The reduced sizes come from the frame size after rounding, by truncating division: a frame 1000
// wide gives 333, 125 and 250. At the smallest frame, 16, all three would fall below 8 and are
// raised to it.
RenderTargetSizes renderTargetSizes (int width, int height, double scale) noexcept
{
    RenderTargetSizes sizes;
    sizes.frameWidth = framePixels (width, scale);
    sizes.frameHeight = framePixels (height, scale);
    sizes.bloomWidth = std::max (8, sizes.frameWidth / 3);
    sizes.bloomHeight = std::max (8, sizes.frameHeight / 3);
    sizes.wideWidth = std::max (8, sizes.frameWidth / 8);
    sizes.wideHeight = std::max (8, sizes.frameHeight / 8);
    sizes.backdropWidth = std::max (8, sizes.frameWidth / 4);
    sizes.backdropHeight = std::max (8, sizes.frameHeight / 4);
    return sizes;
}

namespace
{
    // Ordered from sharpest to coarsest, so a higher rung is a smaller scale: rung + 1 steps down
    // and rung - 1 steps up.
    constexpr float renderScaleLadder[] = { 1.0f, 0.875f, 0.75f, 0.625f, 0.5f };
    constexpr int lowestRung = (int) std::size (renderScaleLadder) - 1;

    // Any tier other than 0 and 1, including an unknown number, gets rung 0, the full scale.
    int tierRung (int qualityTier) noexcept
    {
        return qualityTier == 0 ? 3 : qualityTier == 1 ? 2 : 0;
    }
} // namespace

float tierRenderScale (int qualityTier) noexcept
{
    return renderScaleLadder[tierRung (qualityTier)];
}

// Besides the frame history this forgets what was learnt about failed recoveries: the window is 90
// frames again.
void RenderScaleGovernor::setTier (int newTier) noexcept
{
    tier = newTier;
    // Qualified because the member of the same name hides the free function here.
    tierRung = orvane::performance::tierRung (newTier);
    recoveryFrames = firstRecoveryFrames;
    lastStepWasUp = false;
    moveTo (tierRung);
}

float RenderScaleGovernor::getScale() const noexcept
{
    return adapts() ? renderScaleLadder[rung] : 1.0f;
}

// Both counts restart with every move, since frames timed at the old scale say nothing about the
// new one. The callers set lastStepWasUp themselves.
void RenderScaleGovernor::moveTo (int newRung) noexcept
{
    rung = std::clamp (newRung, 0, lowestRung);
    overruns = 0;
    fittingFrames = 0;
}

// Tests for a step down first and returns if it takes one, so a single frame can't move the scale
// both ways.
float RenderScaleGovernor::update (double frameMs) noexcept
{
    if (! adapts() || ! std::isfinite (frameMs) || frameMs < 0.0)
        return getScale();

    // The late frames among the last few at this scale, a frame far over the tick counted twice,
    // so that a scale far too large for the machine is left after three frames.
    constexpr unsigned windowBits = (1u << (2 * overrunWindow)) - 1u;
    // With a budget of 33 ms, 33 ms is on time, 40 ms sets one bit and 50 ms, over the far limit
    // of 49.5, sets both.
    const auto late = frameMs > farOverrunFactor * frameBudgetMs ? 3u : frameMs > frameBudgetMs ? 1u : 0u;
    // Each frame takes two bits, so the mask drops the ninth frame back as the new one enters.
    overruns = ((overruns << 2) | late) & windowBits;

    // Counting set bits gives the weight: three frames of 50 ms reach 6, and so do six of 40 ms.
    // On the lowest rung there is nowhere to go and the frame falls through to the recovery test.
    if (std::popcount (overruns) >= overrunsToStepDown && rung < lowestRung)
    {
        // Repeated failures lengthen the window 90, 180, 360, 720, 1440, 1800. Two steps down in a
        // row double it at most once, as the flag is cleared below.
        if (lastStepWasUp)
            recoveryFrames = std::min (2 * recoveryFrames, longestRecoveryFrames);
        lastStepWasUp = false;
        moveTo (rung + 1);
        return getScale();
    }

    // Holds only below the tier's own scale, which also keeps rung - 1 inside the ladder.
    if (rung > tierRung)
    {
        const auto ratio = (double) renderScaleLadder[rung - 1] / (double) renderScaleLadder[rung];
        // From 0.625 to 0.75 the ratio is 1.2 and the pixel count grows 1.44 times, so a frame
        // counts if it took at most 24.75 / 1.44, about 17.2 ms. One frame that misses sends the
        // count back to zero.
        fittingFrames = frameMs * ratio * ratio <= recoveryHeadroom * frameBudgetMs ? fittingFrames + 1 : 0;
        if (fittingFrames >= recoveryFrames)
        {
            lastStepWasUp = true;
            moveTo (rung - 1);
        }
    }
    return getScale();
}

std::optional<float> offsetFromRequest (float request) noexcept
{
    // Must come before the clamp, which would pass NaN through and turn infinity into a full
    // offset.
    if (! std::isfinite (request))
        return std::nullopt;
    return std::clamp (request, -0.3f, 0.3f);
}

//==============================================================================
float genomeDetailScale (int level) noexcept
{
    constexpr float scales[] = { 1.0f, 1.6f, 2.4f, 3.0f, 3.6f };
    // The clamp also covers level -1, which GenomeLevelOfDetail holds before its first change; it
    // gives scale 1.0.
    return scales[std::clamp (level, 0, 4)];
}

// Nearer means a higher level, so the tests run from the nearest threshold outwards. Each has a
// tighter limit for entering a level from below and a looser one for staying: at distance 1.9,
// level 2 stays at 2 (below 2.02) while level 1 stays at 1 (not below 1.8). A NaN distance fails
// every test and gives 0.
int genomeTargetLevel (float d, int current) noexcept
{
    if (d < (current < 4 ? 1.18f : 1.3449999f))
        return 4;
    if (d < (current < 3 ? 1.42f : 1.64f))
        return 3;
    if (d < (current < 2 ? 1.8f : 2.02f))
        return 2;
    if (d < (current < 1 ? 2.45f : 2.67f))
        return 1;
    return 0;
}

// From level 2, a distance of 1.3 asks for 3: the first such frame returns -1, the second returns
// 3. The starting level -1 matches no target, so the first level is confirmed the same way.
int GenomeLevelOfDetail::update (float cameraDistance) noexcept
{
    const auto target = genomeTargetLevel (cameraDistance, level);

    if (target == level)
    {
        // One frame back at the current level discards the pending change, so a camera trembling
        // at a threshold causes no rebuild.
        pendingLevel = -1;
        pendingCount = 0;
        return -1;
    }

    if (target == pendingLevel)
    {
        if (++pendingCount > 1)
        {
            pendingLevel = -1;
            pendingCount = 0;
            level = target;
            return target;
        }
        return -1;
    }

    // A target different from the pending one starts its own count at 1; it doesn't inherit the
    // frames of the last.
    pendingLevel = target;
    pendingCount = 1;
    return -1;
}

// Also drops a half-confirmed change, which was judged against the old level. The value is stored
// without a range check.
void GenomeLevelOfDetail::setLevel (int newLevel) noexcept
{
    level = newLevel;
    pendingLevel = -1;
    pendingCount = 0;
}

//==============================================================================
GenomeMatrices computeGenomeMatrices (const GenomeCamera& camera, float space, float timeSeconds, int width, int height) noexcept
{
    const auto s = 1.05f + 0.05f * space;
    const auto w = std::clamp (camera.pivotWeight, 0.0f, 1.0f);
    // The sway swings by 0.05 radians at space 0 and 0.075 at space 1.
    const auto sway = camera.swayDisabled ? 0.0f : std::sin (0.055f * timeSeconds) * (0.05f + 0.025f * space);

    GenomeMatrices m;
    // Read from the inside out: the pivot is moved towards the origin by its weight, then come
    // scale, pitch, yaw, roll and last the pan and distance. Weight 1 makes the pivot the centre
    // of rotation. The pan follows the rotations, so it moves along the screen's axes whatever the
    // pose.
    m.modelView = multiply (translation (camera.panX, camera.panY, -(camera.distance + 0.1f * space)),
                            multiply (rotationZ (camera.rollDegrees * degrees),
                                      multiply (rotationY (camera.yawDegrees * degrees + sway + camera.orbitYawOffsetRadians),
                                                multiply (rotationX (camera.pitchDegrees * degrees),
                                                          multiply (scaling (s), translation (-w * camera.pivot.x, -w * camera.pivot.y,
                                                                                             -w * camera.pivot.z))))));

    // The angle is half the lens in radians, 18 degrees, giving a focal factor of about 3.08.
    const auto focal = 1.0f / std::tan (0.31415927f);
    // An empty viewport uses 1.6, and the floor keeps the division below finite for extremely
    // narrow ones.
    const auto aspect = std::max (0.001f, width > 0 && height > 0 ? (float) width / (float) height : 1.6f);
    m.projection = {};
    m.projection[0] = focal / aspect;
    m.projection[5] = focal;
    // Together with element 14 this maps view depth 0.05 to -1 and 16 to +1 after the division by
    // w; the two must change as a pair.
    m.projection[10] = -1.0062696f;
    // Copies the distance in front of the camera into clip w.
    m.projection[11] = -1.0f;
    m.projection[14] = -0.1003135f;
    m.modelViewProjection = multiply (m.projection, m.modelView);
    return m;
}

CompositeValues compositeValues (const CompositeInputs& in) noexcept
{
    // The same distance as in computeGenomeMatrices' translation, kept at 0.05 or more.
    const auto d = std::max (0.05f, 0.1f * in.space + in.cameraDistance);
    const auto bloomOn = in.bloomEnabled && in.bloomReady;
    CompositeValues v {};
    v.exposure = in.exposure;
    v.bloomStrength = in.bloomStrength;
    v.bloomWideStrength = in.wideReady ? (in.regionColouringActive ? 0.42f : 0.36f) : 0.0f;
    v.bloomEnabled = bloomOn ? 1.0f : 0.0f;
    // The blur weakens by 0.08 per unit of distance: 0.26 at 3.15, and its floor of 0.16 from 4.4
    // on. Without a depth texture it is 0, which makes compositeSwitches leave the stage out.
    v.dofStrength = in.depthOfField && in.sceneHasDepthTexture ? std::clamp ((2.9f - d) * 0.08f + 0.28f, 0.16f, 0.54f) : 0.0f;
    v.dofFocusDepth = 0.62f;
    v.cameraDistance = d;
    v.depthFogAmount = in.regionColouringActive ? 0.405f : 0.48f;
    v.groundStageEnabled = in.groundStage ? 1.0f : 0.0f;
    v.groundStageOpacity = 0.13f;
    v.semanticColourGradeEnabled = in.regionColouringActive ? 1.0f : 0.0f;
    v.macroBackdropGlassEnabled = in.backdropReady && in.style == 1 ? 1.0f : 0.0f;
    v.time = in.time;
    v.texelX = 1.0f / (float) std::max (1, in.frameWidth);
    v.texelY = 1.0f / (float) std::max (1, in.frameHeight);
    return v;
}

// Decides from the finished values, not the inputs, so a stage is left out exactly when its
// strength or flag is off. The fixed order gives equal settings equal text.
std::string compositeSwitches (const CompositeValues& v)
{
    const std::pair<bool, std::string_view> lines[] = {
        { v.dofStrength <= 0.0f, "#define NO_DEPTH_OF_FIELD\n" },
        { v.macroBackdropGlassEnabled < 0.5f, "#define NO_BACKDROP_GLASS\n" },
        { v.bloomEnabled < 0.5f, "#define NO_BLOOM\n" },
        { v.semanticColourGradeEnabled < 0.5f, "#define NO_COLOUR_GRADE\n" },
        { v.groundStageEnabled < 0.5f, "#define NO_GROUND_STAGE\n" },
    };

    std::string switches;
    for (const auto& [off, line] : lines)
        if (off)
            switches.append (line);
    return switches;
}

std::string compositeSwitchesOutsideGlass (const std::string& switches)
{
    constexpr const char* glassOff = "#define NO_BACKDROP_GLASS\n";
    // Added only when absent, so the define never appears twice.
    return switches.find (glassOff) == std::string::npos ? switches + glassOff : switches;
}

namespace
{
    // Uses floor, so negative input also lands in the unit range: -0.25 gives 0.75.
    float fract (float x) noexcept { return x - std::floor (x); }

    // The shaders' hash21, step for step in single precision.
    float shaderHash21 (float x, float y) noexcept
    {
        float q[3] = { fract (x * 0.1031f), fract (y * 0.1031f), fract (x * 0.1031f) };
        // Must be complete before the loop changes q, as all three terms use the old values.
        const auto d = q[0] * (q[1] + 33.33f) + q[1] * (q[2] + 33.33f) + q[2] * (q[0] + 33.33f);
        for (auto& value : q)
            value += d;
        return fract ((q[0] + q[1]) * q[2]);
    }
} // namespace

CompositeGlassBands compositeGlassBands (int width, int height) noexcept
{
    // Negative sizes become 0, since the clamps in edge need an upper bound that is not below the
    // lower.
    width = std::max (0, width);
    height = std::max (0, height);
    // A pixel's centre is at (i + 0.5) / size; a pixel to spare on each side of the edges.
    auto edge = [] (double fraction, int size, int spare)
    { return std::clamp ((int) (fraction < 0.5 ? std::ceil (fraction * size) : std::floor (fraction * size)) + spare, 0, size); };
    // The spare pixel always widens the glass: at width 101 the left edge is 30 + 1 = 31 and the
    // right edge 71 - 1 = 70.
    const auto left = edge (0.295, width, 1);
    // On tiny targets the edges can cross; at width 1 left is 1 and right would be 0. The maximum
    // makes the middle box empty instead of negative.
    const auto right = std::max (left, edge (0.705, width, -1));
    const auto bottom = edge (0.215, height, -1);
    const auto top = std::max (bottom, edge (0.900, height, 1));

    CompositeGlassBands bands;
    bands.glass = { { { 0, bottom, left, top - bottom }, { right, bottom, width - right, top - bottom } } };
    // The middle column takes the full height; the other four are the corners below and above the
    // glass.
    bands.clear = { { { left, 0, right - left, height },
                      { 0, 0, left, bottom },
                      { right, 0, width - right, bottom },
                      { 0, top, left, height - top },
                      { right, top, width - right, height - top } } };
    return bands;
}

std::array<std::array<std::array<int, 4>, 2>, 4> backdropBlurBoxes (const RenderTargetSizes& sizes) noexcept
{
    const auto bands = compositeGlassBands (sizes.frameWidth, sizes.frameHeight);
    const auto width = sizes.backdropWidth, height = sizes.backdropHeight;

    // Boxes as corners, clamped to the target; an empty box stays empty.
    struct Box
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::array<int, 4> toArray() const noexcept { return { x0, y0, std::max (0, x1 - x0), std::max (0, y1 - y0) }; }
    };
    auto clamped = [&] (Box b)
    {
        b.x0 = std::clamp (b.x0, 0, width);
        b.x1 = std::clamp (b.x1, 0, width);
        b.y0 = std::clamp (b.y0, 0, height);
        b.y1 = std::clamp (b.y1, 0, height);
        // An empty box becomes all zeros, which grown recognises and returns as it is; otherwise
        // its margins would turn nothing into an area to draw.
        return b.x1 > b.x0 && b.y1 > b.y0 ? b : Box {};
    };
    auto grown = [&] (Box b, int across, int along, bool horizontal)
    {
        if (b.x1 <= b.x0)
            return b;
        const auto dx = horizontal ? along : across, dy = horizontal ? across : along;
        return clamped ({ b.x0 - dx, b.y0 - dy, b.x1 + dx, b.y1 + dy });
    };

    std::array<std::array<std::array<int, 4>, 2>, 4> passes {};
    for (size_t side = 0; side < 2; ++side)
    {
        const auto& glass = bands.glass[side];
        if (glass[2] <= 0 || glass[3] <= 0)
            continue;
        // The texels a filtered read at the glass pixels' centres touches, with one to spare.
        auto texel = [] (int pixel, int frame, int target) { return (int) std::floor (((double) pixel + 0.5) / frame * target - 0.5); };
        // The upper corner is exclusive, so the 3 is made up of the filter's second texel, one to
        // spare and one to pass the end. With a frame of 400 and a target of 100, pixel 100 falls
        // at 24.625 and reads texels 24 and 25.
        Box read { texel (glass[0], sizes.frameWidth, width) - 1, texel (glass[1], sizes.frameHeight, height) - 1,
                   texel (glass[0] + glass[2] - 1, sizes.frameWidth, width) + 3,
                   texel (glass[1] + glass[3] - 1, sizes.frameHeight, height) + 3 };
        // Backwards from the last pass (vertical): each pass writes what the next one reads.
        auto box = clamped (read);
        for (int pass = 3; pass >= 0; --pass)
        {
            // Stored before growing, because the box at this point is what the pass must write. A
            // box from (10, 30) to (20, 40) in pass 3 makes pass 2 cover (9, 25) to (21, 45), and
            // pass 1 (4, 24) to (26, 46), if the target is large enough.
            passes[(size_t) pass][side] = box.toArray();
            box = grown (box, 1, 5, pass % 2 == 0); // what this pass (horizontal when even) reads of the one before
        }
    }
    return passes;
}

// The second arguments 7 and 13 and the range 0.12 to 0.88 are the shader's own; the shader counts
// stars from 1, so star 0 here is its uStar 1.
std::array<float, 2> genomeStarPosition (int star) noexcept
{
    const auto i = (float) star;
    return { shaderHash21 (i, 7.0f), 0.12f + (0.88f - 0.12f) * shaderHash21 (i, 13.0f) };
}

std::array<int, 4> genomeStarBox (int star, int width, int height) noexcept
{
    // The dot lights pixels whose centres lie within 1.6 pixels of the star; one more pixel
    // on every side covers any rounding between this position and the shader's.
    const auto [x, y] = genomeStarPosition (star);
    // For a star at pixel 50 this is floor (47.4) = 47, and the box covers pixels 47 to 52. Near
    // an edge the box may start below zero.
    const auto left = (int) std::floor (x * (float) width - 2.6f), bottom = (int) std::floor (y * (float) height - 2.6f);
    return { left, bottom, 6, 6 };
}

// The point is taken with w = 1 and the result is not divided, so a caller wanting screen
// positions must divide by the fourth value.
std::array<float, 4> transformPoint (const Matrix4& m, HelixVector p) noexcept
{
    std::array<float, 4> r {};
    for (size_t row = 0; row < 4; ++row)
        r[row] = m[row] * p.x + m[4 + row] * p.y + m[8 + row] * p.z + m[12 + row];
    return r;
}

} // namespace orvane::performance
