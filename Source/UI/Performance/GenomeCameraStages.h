#pragma once

#include "Genome/GenomeRecords.h"
#include "Render/GenomeRenderMath.h"

/*  The genome camera's stages and poses, and the arithmetic of its transitions, kept apart
    from the page so that every pose along a glide is tested headless with a driven clock.
*/
namespace orvane::performance
{

/** The camera stages: four staged cameras, the SNIPE close-up and the free orbit camera. */
enum GenomeCameraStage
{
    cameraOverview = 0,
    cameraRegion = 1,
    cameraDetail = 2,
    cameraInspection = 3,
    cameraSnipe = 4,
    cameraFree = 5
};

/** A camera: where it looks, from how far, from which angles (degrees). */
struct GenomeCameraPose
{
    int stage = cameraOverview;
    int focusIndex = -1;
    GenomeId focusId;
    float targetX = 0.0f, targetY = 0.0f, targetZ = 0.0f;
    float yaw = -24.0f, pitch = 8.0f, roll = -11.5f;
    float distance = 3.15f;
    float panX = 0.0f, panY = -0.03f;
    float targetWeight = 0.0f; // 0 orbits the helix's centre, 1 the target point
    bool staged = true, free = false;
};

/** How far the user may turn and shift a staged camera (degrees, screen units). */
struct GenomeStagedLimits
{
    float yaw = 0.0f, pitch = 0.0f, pan = 0.0f;
};

/** The user's bounded adjustment of the staged cameras. */
struct GenomeStagedOffsets
{
    float yaw = 0.0f, pitch = 0.0f, panX = 0.0f, panY = 0.0f;
};

/** "OVERVIEW", "REGION", "DETAIL", "INSPECTION", "SNIPE", "FREE"; "OVERVIEW" for any other value. */
juce::String genomeCameraStageName (int stage);

/** The camera distance of a stage (0 for FREE, whose distance is the user's). */
float genomeCameraStageDistance (int stage) noexcept;

/** The glide into a stage in milliseconds: SNIPE 160, INSPECTION 220, the others 180. */
double genomeCameraTransitionMs (int stage) noexcept;

/** The staged limits of OVERVIEW to INSPECTION (zero for the other stages). */
GenomeStagedLimits genomeStagedCameraLimits (int stage) noexcept;

/** t^3 (t (6t - 15) + 10) of t clamped to 0..1. */
float smootherstep (float t) noexcept;

/** Stage, focus or a flag differ, or any of the ten numbers by more than 0.0015. */
bool genomePosesDiffer (const GenomeCameraPose& a, const GenomeCameraPose& b) noexcept;

/** The pose at eased progress e from a to b: numbers linearly (angles too, in degrees and
    without wrapping), stage, focus and flags from b.
*/
GenomeCameraPose interpolateGenomePoses (const GenomeCameraPose& a, const GenomeCameraPose& b, float e);

/** The pose a render camera shows, for a stage. */
GenomeCameraPose genomePoseFromCamera (const GenomeCamera& camera, int stage, bool free);

/** Writes the pose into a render camera: distance within [1.25 for a free pose, else 1.02 ; 8],
    pan within +-1.5, weight within 0..1.
*/
void applyGenomePoseToCamera (const GenomeCameraPose& pose, GenomeCamera& camera) noexcept;

/** The stage a modified wheel step selects: from the current stage (FREE steps from the last
    staged one) one stage further in (delta > 0) or out.
*/
int steppedGenomeCameraStage (int currentStage, int lastStagedStage, float delta) noexcept;

} // namespace orvane::performance
