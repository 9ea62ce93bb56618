/*
 * Turns a press on a genome node into an edit. beginNodeDrag picks and focuses the node and leaves
 * the drag pending; continueNodeDrag opens the gesture once the pointer has really moved and feeds
 * it an amount measured from the press; finishNodeDrag closes it and settles focus and readout.
 * dragPending and dragEditing hold the phase, and validateDragTarget drops the drag when its node
 * has left the strand.
 */
#include "PerformancePagePanel.h"

#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"

namespace orvane::performance
{

juce::Point<float> PerformancePagePanel::dragNodeOnPanel() const
{
    // The node's screen position belongs to the viewport size stored at the press, so mixing it
    // with a newer size would misplace the anchor.
    GenomePickFrame frame;
    frame.viewportWidth = dragViewportWidth;
    frame.viewportHeight = dragViewportHeight;
    return viewportToPanel (frame, { dragNode.screenX, dragNode.screenY });
}

// Opens no gesture yet, so a plain click moves focus and pin but edits nothing. False lets
// mouseDown go on, outside SNIPE, to a camera drag.
bool PerformancePagePanel::beginNodeDrag (const juce::MouseEvent& e)
{
    if (! viewReady || ! semanticSurfaceVisible)
        return false;
    if (! genomeModel.isReady())
        syncGenome();
    if (! genomeModel.isReady() || ! genomeModel.isPrimed())
        return false;

    // A changed strand leaves the model unprimed until its readouts are read again.
    genomeModel.rebuildStrandIfChanged();
    genomeModel.prime();
    uploadWindow (false);

    GenomePickFrame frame;
    if (! readCurrentPickFrame (frame))
        return false;
    const auto node = pickNodeAt (e.position);
    if (! node.has_value())
        return false;

    focusNodeById (node->label, 3, 3, true);
    setPinnedMarker (node->label);
    focusPoint = node->worldCentre;
    focusPointValid = true;
    updateCamera();

    dragPending = true;
    dragNode = *node;
    dragFrameToken = genomeModel.getStrandSet().generation;
    dragViewportWidth = frame.viewportWidth;
    dragViewportHeight = frame.viewportHeight;
    pressPosition = e.position;
    readoutAnchor = dragNodeOnPanel();
    showNodeReadout (dragNode, readoutAnchor, 0, true);
    return true;
}

void PerformancePagePanel::continueNodeDrag (const juce::MouseEvent& e)
{
    // validateDragTarget returns true when it has just cancelled the drag, which leaves nothing to
    // continue.
    if (! isNodeEditInProgress() || validateDragTarget())
        return;

    // Right and up raise the amount, counted from the press and not from the last event: 64 px
    // right gives 0.2, with Shift or Alt about 0.07, with Ctrl about 0.36.
    const auto divisor = e.mods.isShiftDown() || e.mods.isAltDown() ? 920.0f : (e.mods.isCtrlDown() ? 180.0f : 320.0f);
    const auto amount = ((e.position.x - pressPosition.x) - (e.position.y - pressPosition.y)) / divisor;
    const auto noteDnaLock = [this] { return genomeGesture.getState().has_value() && genomeGesture.getState()->mode == 1; };

    if (dragPending)
    {
        // Ten pixels right and ten down pass the distance test but cancel to an amount of 0, so
        // the drag stays pending.
        if (e.position.getDistanceFrom (pressPosition) < 4.0f || std::abs (amount) <= 1.0e-6f)
            return;
        if (! genomeGesture.begin (genomeModel.getStrandSet(), dragNode.label, dragFrameToken, this))
        {
            dragPending = false;
            if (! genomeGesture.getState().has_value())
                showNodeReadout (dragNode, readoutAnchor, 0, true);
            resized();
            return;
        }
        // Control falls through from here, so the movement that opened the gesture is also its
        // first drag value.
        dragPending = false;
        dragEditing = true;
        if (snipeActive)
        {
            snipeTargetId = dragNode.label;
            snipeTargetIndex = genomeModel.indexOfStrandId (dragNode.label);
            snipeTargetPoint = dragNode.worldCentre;
            snipeTargetPointValid = true;
        }
        focusNodeById (dragNode.label, 4, 3, true);
        focusPoint = dragNode.worldCentre;
        focusPointValid = true;
        updateCamera();
        readoutAnchor = dragNodeOnPanel();
        if (! noteDnaLock())
            showNodeReadout (dragNode, readoutAnchor, 1, true);
        pushEngineSettings();
    }

    if (! genomeGesture.drag (dragFrameToken, amount))
    {
        dragPending = dragEditing = false;
        hideHoverReadout();
        pushEngineSettings();
        resized();
        return;
    }

    if (! noteDnaLock())
    {
        if (genomeModel.refreshLive())
        {
            // The refresh may have changed the strand, so the target is checked again before focus
            // and upload rely on it.
            if (validateDragTarget())
                return;
            focusByStep (3, true);
            uploadWindow (false);
        }
        readoutAnchor = dragNodeOnPanel();
        showNodeReadout (dragNode, readoutAnchor, 1, true);
    }
    resized();
}

void PerformancePagePanel::finishNodeDrag()
{
    // Read before end(), because the branch below needs the mode the gesture had while it ran.
    const auto noteDnaLock = genomeGesture.getState().has_value() && genomeGesture.getState()->mode == 1;
    genomeGesture.end (false);
    dragPending = dragEditing = false;
    pushEngineSettings();

    if (noteDnaLock)
    {
        focusNodeById (dragNode.label, 3, 3, true);
    }
    else if (genomeModel.refreshLive())
    {
        if (genomeModel.indexOfStrandId (dragNode.label) < 0)
            focusByStep (8, false);
        else
            focusNodeById (dragNode.label, 3, 3, true);
        uploadWindow (false);
        showNodeReadout (dragNode, dragNodeOnPanel(), 2, true);
        if (readoutOverlay != nullptr)
            readoutOverlay->beginFadeOut (this);
    }
    // With this cleared, the timer no longer refreshes the readout while it fades out.
    hoverReadoutShown = false;
    hoverReadoutId = {};
}

bool PerformancePagePanel::validateDragTarget()
{
    if (! isNodeEditInProgress())
        return false;
    // A pending drag has no gesture to ask for an id yet, so the picked node's label stands in.
    const auto id = dragEditing ? poolGenomeId (genomeGesture.activeId()) : dragNode.label;
    if (genomeModel.isReady() && genomeModel.indexOfStrandId (id) >= 0)
        return false;

    genomeGesture.end (true);
    dragPending = dragEditing = false;
    hideHoverReadout();
    focusByStep (8, false);
    pushEngineSettings();
    repaintBoth();
    return true;
}

} // namespace orvane::performance
