/*
 * Holds the table of camera stages and the arithmetic that turns a stage or a render camera into a
 * pose and back. A camera is read by genomePoseFromCamera, two poses are blended by
 * interpolateGenomePoses with a progress the caller has already eased, and applyGenomePoseToCamera
 * writes the result back, which is where ranges are enforced. Nothing here keeps state, so the
 * caller holds the clock, both end poses and the last staged stage.
 */
#include "GenomeCameraStages.h"

#include <cmath>

namespace orvane::performance
{
namespace
{
    struct StageRow
    {
        const char* name;
        float distance;
        double transitionMs;
        GenomeStagedLimits limits;
    };

    // The row order must follow GenomeCameraStage, because a stage value is used directly as the
    // index.
    constexpr StageRow stageRows[] = {
        { "OVERVIEW", 6.35f, 180.0, { 12.0f, 8.0f, 0.3f } },
        { "REGION", 3.25f, 180.0, { 18.0f, 12.0f, 0.22f } },
        { "DETAIL", 1.58f, 180.0, { 20.0f, 14.0f, 0.15f } },
        { "INSPECTION", 1.06f, 220.0, { 14.0f, 10.0f, 0.1f } },
        { "SNIPE", 1.035f, 160.0, {} },
        { "FREE", 0.0f, 180.0, {} },
    };

    // A stage outside 0..5 reads the OVERVIEW row, so -1 or 6 cannot index past the table.
    const StageRow& rowOf (int stage) noexcept { return stageRows[stage >= 0 && stage <= cameraFree ? stage : 0]; }

    float lerp (float a, float b, float e) noexcept { return a + (b - a) * e; }
} // namespace

juce::String genomeCameraStageName (int stage) { return rowOf (stage).name; }

float genomeCameraStageDistance (int stage) noexcept { return rowOf (stage).distance; }

double genomeCameraTransitionMs (int stage) noexcept { return rowOf (stage).transitionMs; }

GenomeStagedLimits genomeStagedCameraLimits (int stage) noexcept
{
    // This bypasses rowOf on purpose of range: an unknown stage gets zero limits here, not
    // OVERVIEW's 12, 8 and 0.3.
    return stage >= cameraOverview && stage <= cameraInspection ? stageRows[stage].limits : GenomeStagedLimits {};
}

float smootherstep (float t) noexcept
{
    t = juce::jlimit (0.0f, 1.0f, t);
    // Speed and acceleration are both zero at either end, so a glide starts and stops without a
    // jolt. For t = 0.25 the result is about 0.104, for 0.5 exactly 0.5.
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

bool genomePosesDiffer (const GenomeCameraPose& a, const GenomeCameraPose& b) noexcept
{
    if (a.stage != b.stage || a.focusIndex != b.focusIndex || ! isSameGenomeId (a.focusId, b.focusId) || a.staged != b.staged
        || a.free != b.free)
        return true;

    const float pairs[][2] = { { a.targetX, b.targetX }, { a.targetY, b.targetY }, { a.targetZ, b.targetZ },
                               { a.yaw, b.yaw },         { a.pitch, b.pitch },     { a.roll, b.roll },
                               { a.distance, b.distance }, { a.panX, b.panX },     { a.panY, b.panY },
                               { a.targetWeight, b.targetWeight } };
    // One tolerance serves degrees, distances and weight alike: a yaw change of 0.001 is ignored,
    // one of 0.002 counts.
    for (const auto& pair : pairs)
        if (std::abs (pair[0] - pair[1]) > 0.0015f)
            return true;
    return false;
}

GenomeCameraPose interpolateGenomePoses (const GenomeCameraPose& a, const GenomeCameraPose& b, float e)
{
    // Copying b first means that even at e = 0 the pose already carries the destination's stage,
    // focus and flags.
    auto pose = b;
    pose.targetX = lerp (a.targetX, b.targetX, e);
    pose.targetY = lerp (a.targetY, b.targetY, e);
    pose.targetZ = lerp (a.targetZ, b.targetZ, e);
    // Without wrapping, a yaw from 170 to -170 passes through 0 at e = 0.5 instead of crossing
    // 180.
    pose.yaw = lerp (a.yaw, b.yaw, e);
    pose.pitch = lerp (a.pitch, b.pitch, e);
    pose.roll = lerp (a.roll, b.roll, e);
    pose.distance = lerp (a.distance, b.distance, e);
    pose.panX = lerp (a.panX, b.panX, e);
    pose.panY = lerp (a.panY, b.panY, e);
    pose.targetWeight = lerp (a.targetWeight, b.targetWeight, e);
    return pose;
}

GenomeCameraPose genomePoseFromCamera (const GenomeCamera& camera, int stage, bool free)
{
    // The camera knows no focus, so focusIndex stays -1 and focusId keeps its default until the
    // caller fills them in.
    GenomeCameraPose pose;
    pose.stage = stage;
    pose.targetX = camera.pivot.x;
    pose.targetY = camera.pivot.y;
    pose.targetZ = camera.pivot.z;
    pose.yaw = camera.yawDegrees;
    pose.pitch = camera.pitchDegrees;
    pose.roll = camera.rollDegrees;
    pose.distance = camera.distance;
    pose.panX = camera.panX;
    pose.panY = camera.panY;
    pose.targetWeight = camera.pivotWeight;
    pose.free = free;
    pose.staged = ! free;
    return pose;
}

void applyGenomePoseToCamera (const GenomeCameraPose& pose, GenomeCamera& camera) noexcept
{
    camera.yawDegrees = pose.yaw;
    camera.pitchDegrees = pose.pitch;
    camera.rollDegrees = pose.roll;
    // The lower bound depends on the flag: 1.035, SNIPE's distance, passes unchanged in a staged
    // pose but becomes 1.25 in a free one.
    camera.distance = juce::jlimit (pose.free ? 1.25f : 1.02f, 8.0f, pose.distance);
    camera.panX = juce::jlimit (-1.5f, 1.5f, pose.panX);
    camera.panY = juce::jlimit (-1.5f, 1.5f, pose.panY);
    camera.pivot = { pose.targetX, pose.targetY, pose.targetZ };
    camera.pivotWeight = juce::jlimit (0.0f, 1.0f, pose.targetWeight);
}

int steppedGenomeCameraStage (int currentStage, int lastStagedStage, float delta) noexcept
{
    const auto base = currentStage == cameraFree ? lastStagedStage : currentStage;
    auto position = base == cameraDetail || base == cameraInspection ? base : (base == cameraRegion ? 1 : 0);
    position += delta > 0.0f ? 1 : -1;
    // Both ends hold: INSPECTION stepped in reaches position 4 and stays INSPECTION, OVERVIEW
    // stepped out reaches -1 and stays OVERVIEW.
    return position <= 0 ? cameraOverview : (position == 1 ? cameraRegion : (position == 2 ? cameraDetail : cameraInspection));
}

} // namespace orvane::performance
