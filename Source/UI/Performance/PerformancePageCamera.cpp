/*
 * Keeps the genome page's focus, pinned marker and camera in step with the strand model and the
 * render engine. Input picks a strand; setGenomeFocus records it and pushSectionBands turns it
 * into positions in the visible window. The camera side computes a goal pose from the stage and
 * focus, glides towards it in updateCamera, and writes the result to engineSettings, which
 * pushEngineSettings hands on. SNIPE is a temporary close-up laid over the current stage, with its
 * own target and return pose. Pick frames link the two halves: they supply the world positions
 * that the poses aim at.
 */
#include "PerformancePagePanel.h"

#include "GenomePicking.h"
#include "GenomeSections.h"
#include "PerformancePageDrawing.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/GlobalSettingsFile.h"

#include <cmath>

namespace orvane::performance
{
namespace
{
    // Wheel movements no larger than this count as no movement: stepFocusByWheel consumes them
    // without stepping.
    constexpr float wheelEpsilon = 1.0e-4f;

    juce::Colour hudRim (int stage) { return stage == cameraInspection || stage == cameraFree ? performanceColours::orange : performanceColours::cyan; }

    struct StageButton
    {
        int stage;
        const char* label;
        PerformanceOverlayHit hit;
    };

    // Array order is column order: painting and hit testing both loop over this table and use the
    // index as the column, so a reordered entry moves its button and its hit together.
    constexpr StageButton stageButtons[] = {
        { cameraOverview, "OVR", overlayStageOverview }, { cameraRegion, "REG", overlayStageRegion },
        { cameraDetail, "DET", overlayStageDetail },     { cameraInspection, "INS", overlayStageInspection },
        { cameraFree, "FREE", overlayStageFree },
    };

    // A range test, so it relies on the stage constants running in order from overview to
    // inspection. Only stages that pass have drag offsets applied in stagePose or are remembered
    // in lastStagedStage.
    bool isStaged (int stage) noexcept { return stage >= cameraOverview && stage <= cameraInspection; }
} // namespace

//==============================================================================
double PerformancePagePanel::nowMs() const
{
    // Every glide is timed through this one source, so a clock given to setCameraClock controls
    // transitions completely; without one, JUCE's millisecond counter is used.
    return cameraClock != nullptr ? cameraClock() : juce::Time::getMillisecondCounterHiRes();
}

void PerformancePagePanel::setCameraClock (std::function<double()> clock) { cameraClock = std::move (clock); }

// The query replaces the real keyboard check in pollSnipeHold. An empty function restores the
// keyboard check.
void PerformancePagePanel::setSpaceKeyQuery (std::function<bool()> query) { spaceKeyQuery = std::move (query); }

void PerformancePagePanel::storeSetting (const char* key, const juce::var& value)
{
    // With no settings file the value is dropped silently and the toggle still works for this
    // session. Saving at once means the choice doesn't depend on an orderly shutdown.
    if (auto* settings = getGlobalSettingsFile())
    {
        settings->setValue (key, value);
        settings->saveIfNeeded();
    }
}

//==============================================================================
bool PerformancePagePanel::readCurrentPickFrame (GenomePickFrame& frame) const
{
    // A frame is accepted only if it was made from the current strand revision. Ring labels and
    // positions from an older revision could name strands that have since moved or gone. When this
    // returns false, the caller must not use the contents of frame.
    return genomeModel.isReady() && windowUploaded && renderEngine.readPickFrame (frame)
           && frame.sourceToken == genomeModel.getStrandSet().strandRevision;
}

// The returned pointer refers into frame.rings, so it is valid only while the caller's frame lives
// and its rings are unchanged. Null covers an empty id, a model that isn't ready and a node with
// no ring in this frame.
const GenomePickRing* PerformancePagePanel::findPickNode (const GenomePickFrame& frame, const GenomeId& pooledId) const
{
    if (pooledId.isEmpty() || ! genomeModel.isReady())
        return nullptr;
    for (const auto& ring : frame.rings)
        if (isSameGenomeId (ring.label, pooledId))
            return &ring;
    return nullptr;
}

// Returns a copy of the ring because the frame it was found in is local to this call.
std::optional<GenomePickRing> PerformancePagePanel::pickNodeAt (juce::Point<float> position) const
{
    GenomePickFrame frame;
    if (! readCurrentPickFrame (frame))
        return std::nullopt;
    // The size is held to at least 1 by 1, so a panel that hasn't been laid out yet never passes a
    // zero dimension to the picker.
    const auto index = pickRingAt (frame, position, { juce::jmax ((float) getWidth(), 1.0f), juce::jmax ((float) getHeight(), 1.0f) });
    if (index < 0)
        return std::nullopt;
    return frame.rings[(size_t) index];
}

//==============================================================================
// Focus and pinned marker.

bool PerformancePagePanel::setGenomeFocus (int index, int reason, int source, bool keep)
{
    const auto& strands = genomeModel.getStrandSet();
    if (! genomeModel.isReady() || index < 0 || index >= (int) strands.strandIds.size())
        return false;

    const auto& id = strands.strandIds[(size_t) index];
    const auto* entry = genomeModel.findEntry (id);
    if (entry == nullptr)
        return false;

    // The slot is the strand's place inside the loaded window: index 60 with windowStart 47 gives
    // slot 13. It is kept only if the window really holds the same id there, otherwise -1 marks
    // the strand as outside the window.
    const auto slot = index - strands.windowStart;
    const auto windowSlot = slot >= 0 && slot < (int) strands.windowIds.size() && isSameGenomeId (strands.windowIds[(size_t) slot], id) ? slot : -1;

    // Compared before the fields below are overwritten. The result is false for an unchanged focus
    // as well as for a refused index, so callers can't read false as failure alone. A change of
    // source by itself doesn't count.
    const auto changed = focus.index != index || ! isSameGenomeId (focus.pooledId, id) || focus.reason != reason || focus.keep != keep
                         || focus.sourceToken != strands.strandRevision || focus.strandRevision != strands.strandRevision;
    // The cached world point belongs to one strand in one revision. Once either changes the camera
    // must not aim at it, and stagePose fills it again from a matching pick frame.
    if (! isSameGenomeId (focus.pooledId, id) || focus.strandRevision != strands.strandRevision)
        focusPointValid = false;

    const auto colour = genomeRegionColour (entry->region);
    focus.sourceToken = strands.strandRevision;
    focus.strandRevision = strands.strandRevision;
    focus.generation = strands.generation;
    focus.index = index;
    focus.windowSlot = windowSlot;
    focus.pooledId = id;
    focus.parameterId = entry->parameterId;
    focus.display = entry->display;
    focus.region = entry->region;
    focus.colour = juce::Colour::fromFloatRGBA (colour.r, colour.g, colour.b, 1.0f);
    focus.reason = reason;
    focus.keep = keep;
    focus.hasParameter = processor.getValueTreeState().getParameter (entry->parameterId) != nullptr;
    focus.source = source;

    // Must follow the assignments above, since the markers are worked out from focus.index and
    // focus.windowSlot.
    pushSectionBands();
    return changed;
}

bool PerformancePagePanel::focusNodeById (const GenomeId& pooledId, int reason, int source, bool keep)
{
    // An id that isn't in the model leaves the present focus untouched.
    const auto index = genomeModel.isReady() ? genomeModel.indexOfStrandId (pooledId) : -1;
    return index >= 0 && setGenomeFocus (index, reason, source, keep);
}

void PerformancePagePanel::clearGenomeFocus()
{
    // The pinned marker itself is kept. Only its engine values are blanked here, and the next
    // pushSectionBands works them out again from pinnedMarker.
    focus = GenomeFocus {};
    focusPointValid = false;
    engineSettings.focusS01 = engineSettings.selectedS01 = -1.0f;
    engineSettings.semanticFocusSlot = engineSettings.semanticSelectedSlot = -1;
}

void PerformancePagePanel::setPinnedMarker (const GenomeId& pooledId)
{
    // An id the model doesn't know, or a model that isn't ready, removes the existing pin instead
    // of leaving it in place.
    const auto index = genomeModel.isReady() ? genomeModel.indexOfStrandId (pooledId) : -1;
    if (index < 0)
    {
        clearPinnedMarker();
        return;
    }
    pinnedMarker.active = true;
    pinnedMarker.pooledId = genomeModel.getStrandSet().strandIds[(size_t) index];
    pinnedMarker.index = index;
    pinnedMarker.sourceToken = genomeModel.getStrandSet().strandRevision;
    if (const auto* entry = genomeModel.findEntry (pinnedMarker.pooledId))
        pinnedMarker.parameterId = entry->parameterId;
    // This call also fills pinnedMarker.windowSlot, which isn't set above.
    pushSectionBands();
}

void PerformancePagePanel::clearPinnedMarker()
{
    pinnedMarker = GenomePinnedMarker {};
    pushSectionBands();
}

// Sends the coloured section runs to the renderer when the strands or window have changed, then
// recomputes the focus and pin markers on every call. Call it after anything that moves the
// window, the focus or the pin. It only writes the markers to engineSettings; pushing those
// settings is left to the caller.
void PerformancePagePanel::pushSectionBands()
{
    const auto forgetMarkers = [this]
    {
        engineSettings.focusS01 = engineSettings.selectedS01 = -1.0f;
        engineSettings.semanticFocusSlot = engineSettings.semanticSelectedSlot = -1;
    };

    if (! viewReady || ! semanticSurfaceVisible || ! genomeModel.isReady())
    {
        // The renderer is told to drop its runs once, on the first call after the view, surface or
        // model becomes unavailable. Later calls find bandsSent false and send nothing.
        if (bandsSent)
            renderEngine.setRegionRuns ({}, 0, 0, false);
        bandsSent = false;
        // No real strand count equals -1, so the comparison further down is certain to rebuild the
        // bands when the view comes back.
        sentBandCount = -1;
        forgetMarkers();
        return;
    }

    const auto& strands = genomeModel.getStrandSet();
    const auto count = (int) strands.strandIds.size();
    if (count == 0)
    {
        sentBandCount = -1;
        forgetMarkers();
        return;
    }

    const auto windowSize = strands.windowNodes.empty() ? 1 : juce::jmin (count, (int) strands.windowNodes.size());
    // Keeps the window inside the strands: with 100 strands, a window of 53 and a start of 60, the
    // start becomes 47 so that the last slot is strand 99.
    const auto windowStart = strands.windowStart < 0 ? 0 : juce::jmin (strands.windowStart, juce::jmax (count - windowSize, 0));

    // These four values decide the band geometry, so a change of focus or pin alone skips the
    // rebuild and only updates the markers below.
    if (strands.strandRevision != sentBandRevision || count != sentBandCount || windowStart != sentBandStart || windowSize != sentBandSize)
    {
        std::array<RegionRun, 24> bands {};
        int built = 0;
        for (const auto& span : strands.regionSpans)
        {
            // The array holds 24 runs; further visible spans are left out rather than written past
            // its end.
            if (built >= 24)
                break;
            // Both ends are clamped to real strands, and a span with a count of zero is treated as
            // one strand long.
            const auto first = juce::jlimit (0, count - 1, span.firstIndex);
            const auto last = juce::jlimit (0, count - 1, span.firstIndex + juce::jmax (span.count, 1) - 1);
            // Cuts the span to the window. For a window of 53 starting at 47, a span over strands
            // 40 to 59 becomes 47 to 59, which is slots 0 to 12. A span wholly outside gives hi
            // below lo and is skipped.
            const auto lo = juce::jmax (first, windowStart), hi = juce::jmin (last, windowStart + windowSize - 1);
            if (hi < lo)
                continue;
            const auto t0 = genomeSlotPosition (lo - windowStart, windowSize), t1 = genomeSlotPosition (hi - windowStart, windowSize);
            if (t0 < 0.0f || t1 < 0.0f)
                continue;
            const auto section = genomeSectionForRegion (span);
            auto& band = bands[(size_t) built++];
            // Each end is widened by 0.5/52, about 0.0096. A run of a single strand has equal t0
            // and t1 and would otherwise have no width. The clamp keeps the widened ends within 0
            // to 1.
            band.start = juce::jlimit (0.0f, 1.0f, t0 - 0.5f / 52.0f);
            band.end = juce::jlimit (0.0f, 1.0f, t1 + 0.5f / 52.0f);
            band.enabled = true;
            band.r = section.r;
            band.g = section.g;
            band.b = section.b;
            band.intensity = 1.1f;
        }
        renderEngine.setRegionRuns (bands, built, strands.strandRevision, built > 0);
        bandsSent = true;
        sentBandRevision = strands.strandRevision;
        sentBandCount = count;
        sentBandStart = windowStart;
        sentBandSize = windowSize;
    }

    const auto slots = juce::jmin (53, windowSize);
    // Gives -1 for a strand before the window; the marker code below takes any negative position
    // as not shown.
    const auto positionOf = [&] (int index) { return index >= windowStart && windowSize >= 1 ? genomeSlotPosition (index - windowStart, windowSize) : -1.0f; };

    const auto focusS01 = focus.isSet() ? positionOf (focus.index) : -1.0f;
    engineSettings.focusS01 = juce::jlimit (-1.0f, 1.0f, focusS01);
    // The slot needs both a visible position and a windowSlot below the slot limit, so the
    // shader-side slot and focusS01 can't disagree about whether the focus is in view.
    engineSettings.semanticFocusSlot = focusS01 >= 0.0f && focus.windowSlot >= 0 && focus.windowSlot < slots ? juce::jmin (focus.windowSlot, 63) : -1;

    auto selectedS01 = -1.0f;
    auto selectedSlot = -1;
    if (pinnedMarker.active)
    {
        // The pin is looked up by id on each call because a model change can move the strand to
        // another index. If the strand is gone the pin is switched off here.
        const auto index = genomeModel.indexOfStrandId (pinnedMarker.pooledId);
        if (index < 0)
        {
            pinnedMarker.active = false;
            pinnedMarker.index = pinnedMarker.windowSlot = -1;
        }
        else
        {
            pinnedMarker.index = index;
            selectedS01 = positionOf (index);
            selectedSlot = selectedS01 >= 0.0f && index - windowStart < slots ? index - windowStart : -1;
            pinnedMarker.windowSlot = selectedSlot;
        }
    }
    engineSettings.selectedS01 = juce::jlimit (-1.0f, 1.0f, selectedS01);
    engineSettings.semanticSelectedSlot = juce::jlimit (-1, 63, selectedSlot);
}

//==============================================================================
// Stepping the focus.

void PerformancePagePanel::focusByStep (int source, bool allowNearest)
{
    // Settles which strand has the focus instead of moving it by one. In order it tries the strand
    // being dragged, the old focus carried over to a changed model, the ring nearest the middle of
    // the view, the focus as it stands, and last the middle of the window.
    const auto& strands = genomeModel.getStrandSet();
    if (! viewReady || ! genomeModel.isReady() || strands.strandIds.empty())
    {
        if (focus.isSet())
            clearGenomeFocus();
        return;
    }

    const auto count = (int) strands.strandIds.size();
    const auto modelChanged = focus.strandRevision != strands.strandRevision || focus.generation != strands.generation;

    // An edit in progress holds the focus on its own strand, ahead of any automatic choice, so the
    // focus can't slide to another parameter during the drag.
    if (dragEditing)
    {
        const auto index = genomeModel.indexOfStrandId (poolGenomeId (genomeGesture.activeId()));
        if (index >= 0)
        {
            if (modelChanged && genomeModel.focusStrandIndex (index))
                uploadWindow (false);
            setGenomeFocus (index, 4, source, true);
            return;
        }
    }

    if (modelChanged && focus.isSet())
    {
        // After a model change the same id wins, even at a new index. Reason and keep are passed
        // on, so a focus the user chose stays a chosen one.
        if (const auto index = genomeModel.indexOfStrandId (focus.pooledId); index >= 0)
        {
            setGenomeFocus (index, focus.reason, source, focus.keep);
            return;
        }
        for (const auto& span : strands.regionSpans)
            if (span.region == focus.region && span.count > 0)
            {
                // The strand has gone but its region remains, so the nearest index within that
                // region is taken. For a span starting at 30 with 5 strands, an old index of 40
                // becomes 34.
                setGenomeFocus (juce::jlimit (span.firstIndex, span.firstIndex + span.count - 1, focus.index), focus.reason, source, focus.keep);
                return;
            }
        setGenomeFocus (juce::jlimit (0, count - 1, focus.index), focus.reason, source, focus.keep);
        return;
    }

    // A node the user chose stays focused while the camera moves; an automatic focus follows
    // the node nearest the middle of the view.
    if (allowNearest && ! (focus.isSet() && focus.keep))
    {
        GenomePickFrame frame;
        if (readCurrentPickFrame (frame))
        {
            // The filter passes over rings whose strand the model can't find, so the winner can be
            // turned into an index.
            const auto best = pickNearestVisibleRing (frame, [this] (const GenomePickRing& ring)
                                                      { return genomeModel.indexOfStrandId (ring.label) >= 0; });
            if (best >= 0 && focusNodeById (frame.rings[(size_t) best].label, 1, 1, false))
                return;
        }
    }

    // Also reached when the nearest ring already has the focus, because setGenomeFocus then
    // reports no change. Returning here keeps the window-centre fallback from replacing a valid
    // focus.
    if (focus.isSet() && genomeModel.indexOfStrandId (focus.pooledId) >= 0)
        return;

    // For a window of 53 strands starting at 20 this is strand 46. If that focus isn't taken, the
    // window's first strand is tried.
    const auto centre = juce::jlimit (0, count - 1, strands.windowStart + strands.windowSize / 2);
    if (! setGenomeFocus (centre, 1, source, false))
        setGenomeFocus (juce::jlimit (0, count - 1, strands.windowStart), 1, source, false);
}

void PerformancePagePanel::focusIndexAndCentre (int index, int source)
{
    hideHoverReadout();
    setGenomeFocus (index, 1, source, false);
    // The focus is set again after the window has been centred, because windowSlot was worked out
    // against the earlier window. The upload follows so that the renderer gets the new range.
    if (genomeModel.focusStrandIndex (index))
    {
        setGenomeFocus (index, 1, source, false);
        uploadWindow (false);
    }
    showFocusReadout();
    updateCamera();
    repaintBoth();
}

// The result says whether the wheel event was consumed. It is false when the page should leave the
// wheel to someone else, such as during an edit or with a modifier held, and true even when
// nothing moves.
bool PerformancePagePanel::stepFocusByWheel (float delta, bool modifierHeld)
{
    if (! viewReady || ! semanticSurfaceVisible || isNodeEditInProgress() || modifierHeld)
        return false;
    if (std::abs (delta) <= wheelEpsilon)
        return true;
    if (! genomeModel.isReady())
    {
        syncGenome();
        if (! genomeModel.isReady())
            return true;
    }

    // Brings the focus up to date first, so the step starts from a strand that exists in the
    // current model.
    focusByStep (1, true);
    const auto& strands = genomeModel.getStrandSet();
    const auto count = (int) strands.strandIds.size();
    if (count == 0)
        return true;
    const auto current = focus.isSet() ? focus.index : juce::jlimit (0, count - 1, strands.windowStart + strands.windowSize / 2);
    // A negative delta goes to the next strand and a positive one to the previous. At either end
    // the clamp gives the current index again, so nothing is redrawn.
    const auto next = juce::jlimit (0, count - 1, current + (delta < 0.0f ? 1 : -1));
    if (next != current)
        focusIndexAndCentre (next, 6);
    return true;
}

bool PerformancePagePanel::navigateToIndex (int index, int source)
{
    // Refused while a gesture is under way, so navigation can't pull the window away from the node
    // being edited.
    if (! viewReady || ! semanticSurfaceVisible || ! genomeModel.isReady() || genomeModel.getStrandSet().strandIds.empty()
        || genomeGesture.getState().has_value())
        return false;
    const auto count = (int) genomeModel.getStrandSet().strandIds.size();
    // An index out of range goes to the nearest end: 25 in a set of 10 strands becomes 9.
    focusIndexAndCentre (juce::jlimit (0, count - 1, index), source);
    return true;
}

bool PerformancePagePanel::showFocusReadout()
{
    GenomePickFrame frame;
    // Fails quietly until a frame for the current revision contains the focused ring, since the
    // readout is placed at that ring's screen position.
    if (! focus.isSet() || ! readCurrentPickFrame (frame))
        return false;
    const auto* ring = findPickNode (frame, focus.pooledId);
    if (ring == nullptr)
        return false;
    showNodeReadout (*ring, viewportToPanel (frame, { ring->screenX, ring->screenY }), 0, false);
    return true;
}

// Pins the focused strand and moves one stage closer: the first call goes to detail, and a call
// made from detail or inspection goes to inspection. With no focus it picks one first, and gives
// up if there is none.
void PerformancePagePanel::inspectFocus()
{
    if (! viewReady)
        return;
    if (! focus.isSet())
    {
        focusByStep (1, false);
        if (! focus.isSet())
            return;
    }
    const auto index = focus.index;
    setGenomeFocus (index, 3, 3, true);
    setPinnedMarker (focus.pooledId);
    if (genomeModel.focusStrandIndex (index))
    {
        setGenomeFocus (index, 3, 3, true);
        uploadWindow (false);
    }
    setCameraStage (currentStage == cameraDetail || currentStage == cameraInspection ? cameraInspection : cameraDetail, true);
}

//==============================================================================
// Poses and the glide.

GenomeCameraPose PerformancePagePanel::liveCameraPose (int stage) const
{
    return genomePoseFromCamera (engineSettings.camera, stage, stage == cameraFree);
}

// Builds the goal pose for a stage. It isn't const because it also refreshes focusPoint from the
// pick frame, and may scroll and upload the window when the focused strand has no ring there.
GenomeCameraPose PerformancePagePanel::stagePose (int stage)
{
    GenomePickFrame frame;
    const auto haveFrame = readCurrentPickFrame (frame);
    const GenomePickRing* focusRing = haveFrame && focus.isSet() ? findPickNode (frame, focus.pooledId) : nullptr;
    if (focusRing != nullptr)
    {
        focusPoint = focusRing->worldCentre;
        focusPointValid = true;
    }
    else if (stage != cameraOverview && focus.isSet() && genomeModel.focusStrandIndex (focus.index))
    {
        setGenomeFocus (focus.index, focus.reason, focus.source, focus.keep);
        uploadWindow (false);
        pushSectionBands();
    }

    if (stage == cameraFree)
    {
        auto pose = liveCameraPose (cameraFree);
        pose.focusIndex = focus.index;
        pose.focusId = focus.pooledId;
        return pose;
    }

    if (stage == cameraSnipe)
    {
        // Starting from the return pose keeps its angles and pan, so entering SNIPE changes only
        // the aim and the distance.
        auto pose = snipeReturnPose;
        pose.stage = cameraSnipe;
        if (const auto* ring = haveFrame ? findPickNode (frame, snipeTargetId) : nullptr)
        {
            snipeTargetPoint = ring->worldCentre;
            snipeTargetPointValid = true;
        }
        pose.focusIndex = snipeTargetIndex >= 0 ? snipeTargetIndex : focus.index;
        pose.focusId = snipeTargetId.isNotEmpty() ? snipeTargetId : focus.pooledId;
        const auto aim = [&pose] (const HelixVector& point)
        {
            pose.targetX = point.x;
            pose.targetY = point.y;
            pose.targetZ = point.z;
            pose.targetWeight = 1.0f;
        };
        // The target's last known point is used even if its ring is missing from this frame.
        // Failing that the focus point serves, and with neither the aim of the return pose stays.
        if (snipeTargetPointValid)
            aim (snipeTargetPoint);
        else if (focusPointValid)
            aim (focusPoint);
        pose.distance = genomeCameraStageDistance (cameraSnipe);
        pose.staged = true;
        pose.free = false;
        return pose;
    }

    // Starts from the applied pose so that fields not assigned below keep their present values.
    auto pose = hasPose ? appliedPose : GenomeCameraPose {};
    pose.stage = stage;
    pose.focusIndex = focus.index;
    pose.focusId = focus.pooledId;
    pose.targetX = focusPointValid ? focusPoint.x : 0.0f;
    pose.targetY = focusPointValid ? focusPoint.y : 0.0f;
    pose.targetZ = focusPointValid ? focusPoint.z : 0.0f;
    const auto offsets = isStaged (stage) ? stagedOffsets : GenomeStagedOffsets {};
    // The drag offsets are added to fixed base angles, so clearing stagedOffsets is enough to
    // recentre the view. A yaw offset of 10 gives -8 degrees.
    pose.yaw = -18.0f + offsets.yaw;
    pose.pitch = 8.0f + offsets.pitch;
    pose.roll = -11.5f;
    pose.panX = -0.08f + offsets.panX;
    pose.panY = -0.04f + offsets.panY;
    pose.distance = genomeCameraStageDistance (stage);
    // Overview gives the focus point no weight, and the other stages give it full weight once it
    // is known.
    pose.targetWeight = stage != cameraOverview && focusPointValid ? 1.0f : 0.0f;
    pose.staged = true;
    pose.free = false;
    return pose;
}

void PerformancePagePanel::applyCameraPose (const GenomeCameraPose& pose)
{
    applyGenomePoseToCamera (pose, engineSettings.camera);
    engineSettings.cameraStage = pose.stage;
    engineSettings.cameraPoseGiven = true;
    pushEngineSettings();
}

// Moves the camera one step and must be called repeatedly for a glide to progress. A new goal
// starts a glide from wherever the camera is now; the first pose ever is applied without one.
void PerformancePagePanel::updateCamera()
{
    if (! viewReady || ! genomeModel.isReady())
        return;

    const auto stage = snipeActive ? (int) cameraSnipe : currentStage;
    // The free camera has no goal: the live camera is the pose. While a return from SNIPE is
    // running this branch is skipped, so that glide can finish first.
    if (stage == cameraFree && ! holdingReturn)
    {
        appliedPose = liveCameraPose (cameraFree);
        hasPose = true;
        applyCameraPose (appliedPose);
        return;
    }

    const auto goal = holdingReturn ? snipeReturnPose : stagePose (stage);
    if (hasPose)
    {
        // A goal that moves during a glide restarts it from the current pose, so the view doesn't
        // jump. Clearing goalValid forces a restart even when the goal is the same. A return from
        // SNIPE keeps its fixed goal.
        if (! holdingReturn && (! goalValid || genomePosesDiffer (goal, transitionGoalPose)))
        {
            transitionStartPose = appliedPose;
            transitionGoalPose = goal;
            goalValid = true;
            transitionStartMs = nowMs();
            transitionDurationMs = genomeCameraTransitionMs (stage);
            transitionRunning = true;
        }

        if (transitionRunning)
        {
            // Progress is clamped to 0 to 1, and the divisor is at least 1 ms so a zero duration
            // can't divide by zero. In a 150 ms glide, 75 ms gives t = 0.5.
            const auto t = (float) juce::jlimit (0.0, 1.0, (nowMs() - transitionStartMs) / juce::jmax (transitionDurationMs, 1.0));
            const auto e = smootherstep (t);
            appliedPose = interpolateGenomePoses (transitionStartPose, transitionGoalPose, e);
            // Lands exactly on the goal instead of a rounded interpolation. Clearing holdingReturn
            // lets the next call follow the stage again.
            if (e >= 0.999f)
            {
                appliedPose = transitionGoalPose;
                transitionRunning = holdingReturn = false;
            }
        }
        else
        {
            appliedPose = transitionGoalPose;
        }
    }
    else
    {
        appliedPose = transitionStartPose = transitionGoalPose = goal;
        goalValid = hasPose = true;
    }

    applyCameraPose (appliedPose);
}

// Changes stage, or for cameraSnipe enters the close-up instead. Choosing the current stage
// without force recentres it; with force the stage is entered again and its drag offsets are kept.
void PerformancePagePanel::setCameraStage (int stage, bool force)
{
    if (! viewReady)
        return;
    if (stage == cameraSnipe)
    {
        enterSnipe();
        return;
    }
    stage = stage == cameraFree ? (int) cameraFree : juce::jlimit (0, 3, stage);

    if (snipeActive || snipeExitPending)
    {
        if (! force && stage == currentStage)
        {
            // Choosing the stage SNIPE is laid over doesn't end SNIPE. It only recentres the pose
            // that the camera will return to.
            if (stage != cameraFree)
            {
                stagedOffsets = {};
                snipeReturnPose = stagePose (stage);
                repaint();
            }
            return;
        }
        if (dragEditing)
        {
            snipeReturnPose = stagePose (stage);
            currentStage = stage;
            if (isStaged (stage))
                lastStagedStage = stage;
            snipeExitPending = true;
            repaint();
            return;
        }
        spaceHeld = snipeExitPending = snipeActive = holdingReturn = false;
        clearSnipeTarget();
    }

    if (! force && stage == currentStage)
    {
        if (stage == cameraFree)
            return;
        stagedOffsets = {};
        // Makes updateCamera glide back to the recentred pose from where the camera is.
        goalValid = false;
        updateCamera();
        repaint();
        return;
    }

    if (stage != currentStage)
        stagedOffsets = {};
    if (isStaged (stage))
        lastStagedStage = stage;
    currentStage = stage;
    holdingReturn = false;

    goalValid = false;
    updateCamera();
    if (stage == cameraDetail || stage == cameraInspection)
        showFocusReadout();
    repaintBoth();
}

bool PerformancePagePanel::isCameraAnimating() const
{
    // A staged pose counts even after its glide has ended, because stagePose reads the focused
    // ring's position again on each update and can produce a new goal.
    return viewReady && genomeModel.isReady() && focus.isSet()
           && (snipeActive || transitionRunning || holdingReturn || (currentStage != cameraFree && appliedPose.staged));
}

//==============================================================================
// SNIPE.

void PerformancePagePanel::clearSnipeTarget()
{
    snipeTargetId = {};
    snipeTargetIndex = -1;
    snipeTargetPoint = {};
    snipeTargetPointValid = false;
}

// Prefers the node under the hover readout, then the focus, choosing a focus if there is none. The
// target is stored separately, so a later change of focus doesn't redirect the close-up.
bool PerformancePagePanel::chooseSnipeTarget()
{
    GenomeId candidate;
    if (hoverReadoutShown && hoverReadoutId.isNotEmpty() && genomeModel.indexOfStrandId (hoverReadoutId) >= 0)
    {
        candidate = hoverReadoutId;
    }
    else
    {
        if (! focus.isSet())
            focusByStep (1, false);
        candidate = focus.pooledId;
    }

    const auto index = candidate.isEmpty() || ! genomeModel.isReady() ? -1 : genomeModel.indexOfStrandId (candidate);
    if (index < 0)
    {
        clearSnipeTarget();
        return false;
    }

    snipeTargetId = genomeModel.getStrandSet().strandIds[(size_t) index];
    snipeTargetIndex = index;
    // The old point belongs to the previous target. If the new ring isn't in this frame, stagePose
    // fills the point in from a later one.
    snipeTargetPointValid = false;
    GenomePickFrame frame;
    if (readCurrentPickFrame (frame))
        if (const auto* ring = findPickNode (frame, snipeTargetId))
        {
            snipeTargetPoint = ring->worldCentre;
            snipeTargetPointValid = true;
        }
    hideHoverReadout();
    return true;
}

void PerformancePagePanel::enterSnipe()
{
    if (! viewReady || ! semanticSurfaceVisible)
        return;
    if (snipeActive)
    {
        // Already in the close-up, so only the hold is renewed. The target and return pose must
        // not be captured again, or the camera would return to the close-up itself.
        spaceHeld = true;
        return;
    }
    if (dragEditing || ! chooseSnipeTarget())
        return;
    if (! hasPose)
        updateCamera();

    stageBeforeSnipe = currentStage;
    spaceHeld = true;
    // Captured before snipeActive is set, because the updateCamera call below starts overwriting
    // the live camera. If a glide was running, this is the point it had reached.
    snipeReturnPose = liveCameraPose (currentStage);
    if (currentStage != cameraFree)
    {
        snipeReturnPose.focusIndex = appliedPose.focusIndex;
        snipeReturnPose.focusId = appliedPose.focusId;
    }
    snipeActive = true;
    holdingReturn = false;
    goalValid = false;
    updateCamera();
    repaintBoth();
}

void PerformancePagePanel::leaveSnipe()
{
    snipeExitPending = false;
    if (! snipeActive)
        return;

    snipeActive = false;
    clearSnipeTarget();
    currentStage = stageBeforeSnipe;
    if (isStaged (currentStage))
        lastStagedStage = currentStage;

    // The return starts from the camera as it is now, so leaving during the approach doesn't jump
    // to the full close-up first.
    transitionStartPose = genomePoseFromCamera (engineSettings.camera, cameraSnipe, false);
    transitionGoalPose = snipeReturnPose;
    goalValid = true;
    transitionStartMs = nowMs();
    transitionDurationMs = 150.0;
    // holdingReturn makes updateCamera steer to snipeReturnPose until the glide ends, in place of
    // a fresh stage pose or the free camera.
    transitionRunning = holdingReturn = true;
    pushEngineSettings();
    repaintBoth();
}

void PerformancePagePanel::releaseSnipeHold()
{
    spaceHeld = false;
    if (! snipeActive)
        return;
    // An edit in progress keeps the close-up, since moving the camera would shift the node under
    // the pointer. pollSnipeHold completes the exit once the edit is over.
    if (isNodeEditInProgress())
        snipeExitPending = true;
    else
        leaveSnipe();
}

// Needs calling regularly: it detects the release of Space by asking for the key's state, and
// finishes an exit that an edit had postponed.
void PerformancePagePanel::pollSnipeHold()
{
    if (spaceHeld)
    {
        const auto down = spaceKeyQuery != nullptr ? spaceKeyQuery() : juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey);
        if (! down)
            releaseSnipeHold();
    }
    if (snipeExitPending && ! spaceHeld && ! isNodeEditInProgress())
        leaveSnipe();
}

void PerformancePagePanel::refreshSnipeTarget()
{
    if (! snipeActive)
        return;
    // A model change can move the target to another index, so the index is refreshed by id. If the
    // target has gone SNIPE ends, except during a drag, when the check is left for a later call.
    if (const auto index = genomeModel.indexOfStrandId (snipeTargetId); index >= 0)
    {
        snipeTargetIndex = index;
        return;
    }
    if (dragEditing)
        return;
    dragPending = false;
    snipeTargetPointValid = false;
    leaveSnipe();
}

// Claims key changes while Space is held, so JUCE doesn't pass them on to parent components.
bool PerformancePagePanel::keyStateChanged (bool) { return spaceHeld; }

void PerformancePagePanel::focusLost (FocusChangeType)
{
    // X11 misses a Space release made while another window has the keyboard, so a page that
    // loses the keyboard (its window deactivated included) lets SNIPE go at once.
    if (spaceHeld)
        releaseSnipeHold();
}

//==============================================================================
// Manual cameras.

void PerformancePagePanel::dragStagedCamera (juce::Point<float> position, bool shift)
{
    // Movement is measured from the previous event, so lastStagedDragPosition has to be set when
    // the drag begins or the first step would jump.
    const auto delta = position - lastStagedDragPosition;
    lastStagedDragPosition = position;
    const auto limits = genomeStagedCameraLimits (currentStage);
    if (shift)
    {
        stagedOffsets.panX = juce::jlimit (-limits.pan, limits.pan, stagedOffsets.panX - delta.x * 0.0016f);
        stagedOffsets.panY = juce::jlimit (-limits.pan, limits.pan, stagedOffsets.panY + delta.y * 0.0016f);
    }
    else
    {
        // Dragging 10 pixels right turns the yaw offset by -3 degrees. The offset itself is
        // clamped, so dragging back from a limit responds at once.
        stagedOffsets.yaw = juce::jlimit (-limits.yaw, limits.yaw, stagedOffsets.yaw - delta.x * 0.3f);
        stagedOffsets.pitch = juce::jlimit (-limits.pitch, limits.pitch, stagedOffsets.pitch - delta.y * 0.3f);
    }

    // Start, goal and applied pose are all made equal, so the view follows the pointer directly
    // and the next updateCamera finds no difference to glide over.
    appliedPose = transitionStartPose = transitionGoalPose = stagePose (currentStage);
    goalValid = hasPose = true;
    transitionRunning = holdingReturn = false;
    applyCameraPose (appliedPose);
    repaintBoth();
}

void PerformancePagePanel::dragFreeCamera (juce::Point<float> position, bool shift)
{
    const auto delta = position - lastFreeDragPosition;
    lastFreeDragPosition = position;
    auto& camera = engineSettings.camera;
    if (shift)
    {
        camera.panX = juce::jlimit (-1.5f, 1.5f, camera.panX - 0.0016f * delta.x);
        camera.panY = juce::jlimit (-1.5f, 1.5f, camera.panY + 0.0016f * delta.y);
    }
    else
    {
        // Yaw may turn without limit, while pitch stops at 80 degrees either way, short of looking
        // straight along the vertical.
        camera.yawDegrees -= 0.3f * delta.x;
        camera.pitchDegrees = juce::jlimit (-80.0f, 80.0f, camera.pitchDegrees - 0.3f * delta.y);
    }
    engineSettings.cameraPoseGiven = true;
    pushEngineSettings();
    resized();
}

void PerformancePagePanel::doubleClickCamera (juce::Point<float> position)
{
    // With no view ready there is nothing to pick, so a double click simply restores the default
    // camera.
    if (! viewReady)
    {
        engineSettings.camera = GenomeCamera {};
        pushEngineSettings();
        repaintBoth();
        return;
    }
    if (dragEditing)
        return;

    auto& camera = engineSettings.camera;
    if (const auto node = pickNodeAt (position))
    {
        focusNodeById (node->label, 3, 3, true);
        setPinnedMarker (node->label);
        // Set after focusNodeById, which marks the focus point invalid when the node changes. The
        // picked ring already has the position, so the camera needn't wait for another frame.
        focusPoint = node->worldCentre;
        focusPointValid = true;
        if (currentStage == cameraFree)
        {
            camera.pivot = node->worldCentre;
            camera.pivotWeight = 1.0f;
            // Moves in to 2 at most but never closer than 1.25: a distance of 5 becomes 2, 1.6
            // stays, and 1 becomes 1.25.
            camera.distance = juce::jlimit (1.25f, 8.0f, juce::jmin (camera.distance, 2.0f));
            updateCamera();
        }
        else
        {
            inspectFocus();
        }
    }
    else if (currentStage == cameraFree)
    {
        // Empty space releases the free camera from its pivot and leaves its angles and distance
        // alone.
        camera.pivot = {};
        camera.pivotWeight = 0.0f;
        updateCamera();
    }
    else
    {
        setCameraStage (currentStage, true);
    }
    repaintBoth();
}

//==============================================================================
// Toggles and stored settings.

void PerformancePagePanel::toggleAutoOrbit()
{
    autoOrbitEnabled = ! autoOrbitEnabled;
    storeSetting ("genomeAutoOrbitEnabled", autoOrbitEnabled);
    engineSettings.autoOrbit = autoOrbitEnabled;
    pushEngineSettings();
    repaintBoth();
}

void PerformancePagePanel::toggleSemanticSurface()
{
    semanticSurfaceVisible = ! semanticSurfaceVisible;
    storeSetting ("genomeSemanticSurfaceVisible", semanticSurfaceVisible);
    engineSettings.semanticSurface = semanticSurfaceVisible;

    if (! semanticSurfaceVisible)
    {
        sectionListOpen = false;
        // Edits and SNIPE both depend on the visible surface, so hiding it ends the gesture first
        // and then the close-up.
        genomeGesture.end (true);
        dragEditing = dragPending = false;
        if (snipeActive)
            spaceHeld = false;
        leaveSnipe();
        hideHoverReadout();
    }

    if (genomeModel.isReady())
    {
        uploadWindow (true);
        // The visibility flag has already changed, so this call either clears the renderer's runs
        // or builds them again.
        pushSectionBands();
    }
    pushEngineSettings();
    repaintBoth();
}

void PerformancePagePanel::setStartupCamera (int value)
{
    // Any value other than 1 is stored as overview.
    startupCamera = value == 1 ? 1 : 0;
    storeSetting ("genomeStartupCamera", startupCamera == 1 ? "free" : "overview");
    repaint();
}

// Drops offsets, SNIPE and running glides but keeps the current stage and applied pose. With
// goalValid cleared, the next update of a staged camera glides from that pose.
void PerformancePagePanel::clearCameraState()
{
    stagedOffsets = {};
    snipeActive = spaceHeld = snipeExitPending = stagedDragActive = false;
    clearSnipeTarget();
    transitionRunning = holdingReturn = false;
    focusPointValid = false;
    goalValid = false;
}

//==============================================================================
// The CAMERA STAGE box.

juce::Rectangle<float> PerformancePagePanel::cameraHudBounds (float pageWidth) { return { pageWidth - 238.0f, 88.0f, 198.0f, 104.0f }; }

juce::Rectangle<float> PerformancePagePanel::stageButtonBounds (int column, float pageWidth)
{
    // Columns are 34.8 apart and 30.8 wide, leaving gaps of 4. On a page 1000 wide the last button
    // ends at 946, which is 14 inside the box's right edge at 960, matching the margin on the
    // left.
    return { pageWidth - 238.0f + 14.0f + (float) column * 34.8f, 158.0f, 30.8f, 22.0f };
}

juce::Rectangle<float> PerformancePagePanel::hudToggleBounds (bool orbitButton, float pageWidth)
{
    // The surface toggle spans 134 to 156 from the box's left edge and the orbit toggle 160 to
    // 182. The icons are drawn at fixed positions that match, so moving a button means moving its
    // icon too.
    return { pageWidth - 238.0f + (orbitButton ? 160.0f : 134.0f), 97.0f, 22.0f, 18.0f };
}

bool PerformancePagePanel::isCameraStageHudShown() const { return viewReady && getWidth() >= 520 && getHeight() >= 320; }

void PerformancePagePanel::paintCameraStageHud (juce::Graphics& g) const
{
    if (! isCameraStageHudShown())
        return;
    const auto w = (float) getWidth();

    const auto x0 = w - 238.0f;
    paintGlassPanel (g, cameraHudBounds (w), 15.0f, 0.2f, hudRim (currentStage));

    g.setColour (withAlpha8 (performanceColours::text, 138));
    g.setFont (boldFont (10.0f));
    g.drawText ("CAMERA STAGE", juce::Rectangle<float> (x0 + 16.0f, 98.0f, 166.0f, 14.0f), juce::Justification::centredLeft, false);

    g.setColour (withAlpha8 (performanceColours::text, 240));
    g.setFont (plainFont (18.0f));
    g.drawText (genomeCameraStageName (currentStage), juce::Rectangle<float> (x0 + 16.0f, 113.0f, 100.0f, 24.0f),
                juce::Justification::centredLeft, true);

    paintHudToggleButton (g, false);
    paintHudToggleButton (g, true);
    for (int column = 0; column < (int) std::size (stageButtons); ++column)
        paintStageButton (g, column, stageButtons[column].stage, stageButtons[column].label);
}

void PerformancePagePanel::paintHudToggleButton (juce::Graphics& g, bool orbitButton) const
{
    const auto w = (float) getWidth(), x0 = w - 238.0f;
    const auto area = hudToggleBounds (orbitButton, w);
    const auto hovered = hoveredHit == (orbitButton ? overlayHudOrbit : overlayHudSemantic);
    const auto on = orbitButton ? autoOrbitEnabled : semanticSurfaceVisible;
    const auto colour = orbitButton ? performanceColours::cyan : performanceColours::orange;

    g.setColour (juce::Colours::black.withAlpha (hovered ? 0.4f : 0.24f));
    g.fillRoundedRectangle (area, 4.5f);
    g.setColour (colour.withAlpha (on ? 0.74f : (hovered ? 0.44f : 0.22f)));
    g.drawRoundedRectangle (area.reduced (0.5f), 4.5f, 1.0f);

    if (! orbitButton)
    {
        const auto cx = x0 + 145.0f;
        juce::Path strands[2];
        for (int i = 0; i <= 10; ++i)
        {
            const auto t = (float) i / 10.0f, y = 100.6f + 10.8f * t;
            for (int s = 0; s < 2; ++s)
            {
                // The two strands are sine waves half a turn apart, so they cross at the top,
                // middle and bottom of the icon.
                const auto x = cx + 3.0f * std::sin ((s == 0 ? 0.0f : juce::MathConstants<float>::pi) + juce::MathConstants<float>::twoPi * t);
                if (i == 0)
                    strands[s].startNewSubPath (x, y);
                else
                    strands[s].lineTo (x, y);
            }
        }
        g.setColour (colour.withAlpha (on ? (hovered ? 0.92f : 0.76f) : (hovered ? 0.52f : 0.36f)));
        for (const auto& strand : strands)
            g.strokePath (strand, juce::PathStrokeType (1.1f));
        // At a quarter and three quarters of the turn the sine is 1 or -1, so the strands are 3
        // pixels either side of the centre and each rung reaches both.
        for (const auto t : { 0.25f, 0.75f })
            g.drawLine (cx - 3.0f, 100.6f + 10.8f * t, cx + 3.0f, 100.6f + 10.8f * t, 0.9f);
        return;
    }

    const juce::Point<float> centre (x0 + 171.0f, 106.0f);
    // Angles are in radians clockwise from the top, as JUCE measures them. The arc runs from about
    // 61 to 328 degrees, leaving a gap at the upper right for the arrowhead to point into.
    constexpr float radius = 4.6f, from = 1.0681416f, to = 5.717699f;
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.setColour (colour.withAlpha (on ? (hovered ? 0.96f : 0.82f) : (hovered ? 0.56f : 0.4f)));
    g.strokePath (arc, juce::PathStrokeType (1.2f));

    // The arrowhead at the arc's end, pointing along the turn.
    const auto end = centre.getPointOnCircumference (radius, to);
    const auto along = juce::Point<float> (std::cos (to), std::sin (to)); // the tangent's direction in JUCE's clockwise angles
    const auto side = juce::Point<float> (-along.y, along.x);
    constexpr float size = 2.6f;
    juce::Path head;
    // The tip lies 2.6 ahead of the arc's end, and the base 1.04 behind it with 2.08 to each side.
    head.addTriangle (end + along * size, end - along * (size * 0.4f) + side * (size * 0.8f), end - along * (size * 0.4f) - side * (size * 0.8f));
    g.fillPath (head);
}

void PerformancePagePanel::paintStageButton (juce::Graphics& g, int column, int stage, const char* label) const
{
    const auto area = stageButtonBounds (column, (float) getWidth());
    const auto current = currentStage == stage;
    const auto hovered = hoveredHit == stageButtons[column].hit;
    g.setColour (juce::Colours::black.withAlpha (current ? 0.46f : (hovered ? 0.34f : 0.22f)));
    g.fillRoundedRectangle (area, 5.0f);
    const auto rim = stage == cameraInspection || stage == cameraFree ? performanceColours::orange : performanceColours::cyan;
    g.setColour (rim.withAlpha (current ? 0.74f : (hovered ? 0.44f : 0.22f)));
    // Inset by half a pixel on each side of the 30.8 by 22 button, so the one-pixel outline stays
    // within the filled area.
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, 29.8f, 21.0f, 5.0f, 1.0f);
    g.setColour (performanceColours::text.withAlpha (current ? 0.92f : 0.58f));
    g.setFont (boldFont (9.0f)); // no text on the page is drawn under 9 px
    g.drawText (label, area, juce::Justification::centred, false);
}

// Uses the same bounds functions as the painting, so a layout change carries over to both. The
// box's own background isn't a hit and gives overlayNone.
PerformanceOverlayHit PerformancePagePanel::hitTestCameraHud (juce::Point<float> point) const
{
    if (! viewReady)
        return overlayNone;
    const auto w = (float) getWidth();
    const auto inside = [&point] (juce::Rectangle<float> r) { return holdsPoint (r, point); };
    if (inside (hudToggleBounds (false, w)))
        return overlayHudSemantic;
    if (inside (hudToggleBounds (true, w)))
        return overlayHudOrbit;
    for (int column = 0; column < (int) std::size (stageButtons); ++column)
        if (inside (stageButtonBounds (column, w)))
            return stageButtons[column].hit;
    return overlayNone;
}

} // namespace orvane::performance
