/*
 * Turns mouse events on a knob into edits by letting the press choose one gesture that the later
 * events follow. The press stores a start position and a marker for a Note DNA write, a depth drag
 * or a cutoff drag; dragging and releasing test the markers in that order and otherwise leave the
 * event to the slider. The custom drags compute each step from the distance since the press, not
 * from the previous step. A host change gesture opened by the press must be closed on release or
 * by abandonGestures. Menu choices arrive separately, through handleMenuResult.
 */
#include "ModulatableKnob.h"

#include "ModulationMaths.h"
#include "ModulationRouteWriters.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/ControlContextMenu.h"
#include "UI/Foundation/ControlContextMenuServices.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/ReadoutMode.h"

#include <utility>

/*  What the knob does with the mouse: a press grabs a route's handle (a depth drag), opens a
    Note DNA write, drags a filter cutoff along the cutoff law or is the slider's own; a
    double-click removes the route under the pointer or the selected note's lock; the
    right-click menu adds and removes routes, switches the readout style and learns a MIDI
    controller.
*/

namespace
{
// Drag lengths in pixels for the full 0 to 1 travel; the fine factors below scale the movement
// while Shift is held, so a fine cutoff drag needs 800 pixels instead of 200.
constexpr float depthDragPixels = 400.0f;
constexpr float cutoffDragPixels = 200.0f;
constexpr float fineDepthFactor = 0.1f;
constexpr float fineCutoffFactor = 0.25f;
constexpr float fineSliderFactor = 0.1f;
constexpr float minimumHitRadius = 10.0f;
// Add-route menu items use the source index itself as their item ID, so this bounds both the
// submenu and the results accepted from it.
constexpr int maxMenuSourceId = 25;
const juce::String noteDnaGestureName ("Note DNA Control Gesture");

// Plain means neither a grain target nor an OEQ band from 1 to 30; a band outside that range
// counts as none. Only plain routes have their travel looked up and can be refused for having kind
// 0.
bool isPlainRoute (const ModulationRouteInfo& route) noexcept
{
    return route.grainTarget == 0 && (route.oeqBand < 1 || route.oeqBand > 30);
}

/** Pixels dragged upwards since the press. */
float upwardDistance (const juce::MouseEvent& e) noexcept
{
    // Screen y grows downwards, so the sign is flipped: a pointer 40 pixels above the press gives
    // 40.
    return (float) -e.getDistanceFromDragStartY();
}
} // namespace

//==============================================================================
juce::RangedAudioParameter* ModulatableKnob::getCutoffParameter() const
{
    if (! isCutoffKnob())
        return nullptr;

    if (knobParameter != nullptr)
        return knobParameter;

    // A cutoff knob without its own parameter finds one by ID; destination 8 selects filter 1 and
    // any other value filter 2.
    return processor.getValueTreeState().getParameter (destinationIndex == 8 ? "FILTER1_CUTOFF" : "FILTER2_CUTOFF");
}

// Maps a 0 to 1 position linearly onto the rotary arc, on the circle of the given ring. Angles run
// clockwise from twelve o'clock, hence sine for x and negative cosine for y: angle 0 lies straight
// above the centre.
juce::Point<float> ModulatableKnob::handlePosition (const ModKnobRingLayout& layout, int ring, float endPosition) const
{
    const auto rotary = getRotaryParameters();
    const auto angle = rotary.startAngleRadians + (rotary.endAngleRadians - rotary.startAngleRadians) * endPosition;
    const auto bounds = layout.ringBounds (ring);
    const auto radius = std::min (bounds.getWidth(), bounds.getHeight()) * 0.5f;
    return { layout.centre.x + std::sin (angle) * radius, layout.centre.y - std::cos (angle) * radius };
}

juce::Point<float> ModulatableKnob::getRouteHandlePosition (int index)
{
    const auto layout = computeRingLayout();

    // A bad index or an unusable layout yields the centre, so callers get a point and no error
    // signal.
    if (index < 0 || index >= (int) routes.size() || ! layout.isUsable())
        return layout.centre;

    return handlePosition (layout, index, modulatedPosition (routes[(size_t) index], getRouteDepth (index)));
}

// Returns the index in routes of the handle under the pointer, or -1. Where handles overlap, the
// lowest index wins, and the search ends at the first ring that does not fit.
int ModulatableKnob::hitTestRoute (juce::Point<float> position)
{
    const auto layout = computeRingLayout();

    if (routes.empty() || ! layout.isUsable())
        return -1;

    const auto hitRadius = std::max (ModKnobRingLayout::handleBaseRadius + 4.0f, minimumHitRadius);

    for (int i = 0; i < (int) routes.size() && layout.ringFits (i); ++i)
    {
        const auto& route = routes[(size_t) i];

        // A plain route with no cached travel, or with travel kind 0, cannot be grabbed. The
        // length check matters because routeTravels may be shorter than routes.
        if (isPlainRoute (route) && (i >= (int) routeTravels.size() || routeTravels[(size_t) i].travelKind == 0))
            continue;

        const auto handle = handlePosition (layout, i, modulatedPosition (route, getRouteDepth (i)));

        if (position.getDistanceFrom (handle) <= hitRadius)
            return i;
    }

    return -1;
}

void ModulatableKnob::updateHoveredRoute()
{
    const auto hovered = hitTestRoute (lastPointerPosition);

    if (hovered != hoveredRouteIndex)
    {
        hoveredRouteIndex = hovered;
        repaint();
    }
}

// Gives the depth that takes the knob from its present position b to the target, as a share of the
// room on that side. With b at 0.25, a target of 0.625 gives 0.375 / 0.75 = 0.5, and 0.125 gives
// -0.125 / 0.25 = -0.5.
float ModulatableKnob::depthForTargetPosition (const ModulationRouteInfo& route, float target)
{
    if (isPlainRoute (route) && getModulationTravel (route.destination, route.lane, route.parameterId).travelKind == 0)
        return 0.0f;

    const auto b = proportionOfValue ((float) getValue());
    // A target that is not finite falls back to the base position, which gives depth 0.
    const auto t = juce::jlimit (0.0f, 1.0f, std::isfinite (target) ? target : b);
    float depth = 0.0f;

    // With the base at an end of the range there is no room on that side, so the depth is 0
    // instead of a division by nearly zero.
    if (t >= b)
        depth = 1.0f - b <= 1.0e-6f ? 0.0f : (t - b) / (1.0f - b);
    else
        depth = b <= 1.0e-6f ? 0.0f : (t - b) / b;

    return juce::jlimit (-1.0f, 1.0f, depth);
}

// Slot numbers and positions in routes are different things; this converts the first to the
// second, or gives -1 when no listed route uses the slot.
int ModulatableKnob::findRouteOfSlot (int slot) const noexcept
{
    for (int i = 0; i < (int) routes.size(); ++i)
        if (routes[(size_t) i].slotIndex == slot)
            return i;

    return -1;
}

//==============================================================================
void ModulatableKnob::syncPopupDisplay()
{
    // Only the Legacy mode uses the slider's own pop-up. This runs on every press that is not a
    // menu press, so a changed mode takes effect by the next drag.
    if (getReadoutMode() == ReadoutMode::Legacy)
        setPopupDisplayEnabled (true, false, &context.getPopupParent(), 2000);
    else
        setPopupDisplayEnabled (false, false, nullptr);
}

void ModulatableKnob::mouseDown (const juce::MouseEvent& e)
{
    // Remembered so that the drag and release belonging to a menu press are swallowed too.
    menuPress = e.mods.isPopupMenu();
    pointerOver = true;
    updateTimer();

    if (menuPress)
    {
        showContextMenu (e.getScreenPosition());
        return;
    }

    syncPopupDisplay();
    lastPointerPosition = e.position;
    // Handles are tested first, so grabbing one takes priority over a Note DNA write and a cutoff
    // drag.
    activeRouteIndex = hitTestRoute (e.position);

    if (activeRouteIndex >= 0)
    {
        const auto& route = routes[(size_t) activeRouteIndex];

        if (auto* depth = processor.getValueTreeState().getParameter (route.depthParameterId))
        {
            depthDragParameter = depth;
            // The route is copied because the list may change during the drag. Starting from the
            // handle's present position keeps it from jumping on the first step.
            depthDragRoute = route;
            depthDragStart = modulatedPosition (route, getRouteDepth (activeRouteIndex));
            depth->beginChangeGesture();
            readoutState = readoutRoute;
            updateReadout (false);
            repaint();
            return;
        }

        // The route's depth parameter was not found, so the press becomes an ordinary slider
        // press.
        activeRouteIndex = -1;
        juce::Slider::mouseDown (e);
        return;
    }

    if (auto* service = parameterId.isNotEmpty() ? NoteDnaInteractionService::findForProcessor (&processor) : nullptr)
    {
        auto& gesture = service->getGesture();
        const auto begun = gesture.begin (this, juce::StringArray (parameterId), noteDnaGestureName);

        // Capturing takes over the press, Rejected stops it below, and any other result falls
        // through to the cutoff and slider handling.
        if (begun == NoteDnaWriteGesture::Capturing)
        {
            const auto* binding = gesture.findBinding (parameterId);
            // A discrete binding starts from its captured index, a continuous one from its
            // captured value.
            const auto start = binding == nullptr ? 0.0f : (binding->discrete ? (float) binding->capturedIndex : binding->capturedValue);
            noteDnaGestureActive = true;
            noteDnaValueBeingWritten = start;
            gestureStartProportion = proportionOfValue (start);
            gestureStartCutoffProportion = isCutoffKnob() ? cutoffHzToNormalised (start) : 0.0f;
            readoutState = readoutNoteDna;
            repaint();
            return;
        }

        if (begun == NoteDnaWriteGesture::Rejected)
            return;
    }

    if (auto* cutoff = getCutoffParameter())
    {
        cutoffDragParameter = cutoff;
        // The parameter value is converted to hertz and then to the cutoff law, because the drag
        // is linear in that law and not in the parameter's own range.
        cutoffDragStart = cutoffHzToNormalised (cutoff->convertFrom0to1 (cutoff->getValue()));
        cutoffDragActive = true;
        readoutState = readoutBase;
        cutoff->beginChangeGesture();
        updateReadout (false);
        return;
    }

    juce::Slider::mouseDown (e);
    readoutState = readoutBase;
    updateReadout (false);
}

void ModulatableKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (menuPress)
        return;

    lastPointerPosition = e.position;

    if (noteDnaGestureActive)
    {
        writeNoteDnaDragStep (e);
        return;
    }

    if (depthDragParameter != nullptr)
    {
        writeDepthDragStep (e);
        return;
    }

    if (cutoffDragActive)
    {
        writeCutoffDragStep (e);
        return;
    }

    if (isEnabledWithParent())
        juce::Slider::mouseDrag (e);

    readoutState = readoutBase;
    updateReadout (false);
}

void ModulatableKnob::writeDepthDragStep (const juce::MouseEvent& e)
{
    // The grabbed route left the list (another writer emptied its slot): nothing to write to.
    if (activeRouteIndex < 0)
        return;

    const auto fine = e.mods.isShiftDown();
    // From a start of 0.3, 100 pixels up gives 0.3 + 100 / 400 = 0.55; with Shift the same
    // movement gives 0.325.
    const auto target = juce::jlimit (0.0f, 1.0f, depthDragStart + upwardDistance (e) / depthDragPixels * (fine ? fineDepthFactor : 1.0f));
    auto depth = depthForTargetPosition (depthDragRoute, target);

    if (isPlainRoute (depthDragRoute) && ! fine)
    {
        const auto travel = getModulationTravel (depthDragRoute.destination, depthDragRoute.lane, depthDragRoute.parameterId);

        // Travel kinds 4 and 5 snap to whole values: the depth is applied to the base, the result
        // rounded, and the depth for that rounded value worked back. Shift skips this.
        if (travel.travelKind == 4 || travel.travelKind == 5)
        {
            const auto base = (float) getValue();
            depth = depthForTarget (travel, base, std::round (applyTravel (travel, base, depth, *this)), *this);
        }
    }

    // The parameter stores depth -1 to 1 as 0 to 1, so a depth of -0.5 is written as 0.25 and no
    // modulation as 0.5.
    depthDragParameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, (depth + 1.0f) * 0.5f));
    updateReadout (false);
    repaint();
}

void ModulatableKnob::writeCutoffDragStep (const juce::MouseEvent& e)
{
    const auto factor = e.mods.isShiftDown() ? fineCutoffFactor : 1.0f;
    // From 0.5, 50 pixels up gives 0.75, or 0.5625 with Shift. That position becomes hertz and
    // then the parameter's own proportion.
    const auto p = juce::jlimit (0.0f, 1.0f, cutoffDragStart + upwardDistance (e) / cutoffDragPixels * factor);
    cutoffDragParameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, cutoffDragParameter->convertTo0to1 (normalisedToCutoffHz (p))));
    updateReadout (false);
}

// Converts the drag into a change of proportion according to the slider style. Linear styles
// measure against the component's own size, rotary ones against the drag sensitivity: 50 pixels at
// a sensitivity of 250 give 0.2. The floors of 1 prevent division by zero.
float ModulatableKnob::noteDnaDragDistance (const juce::MouseEvent& e) const
{
    const auto dx = (float) e.getDistanceFromDragStartX();
    const auto up = upwardDistance (e);
    const auto sensitivity = (float) std::max (getMouseDragSensitivity(), 1);

    switch (getSliderStyle())
    {
        case LinearHorizontal:
        case LinearBar: return dx / (float) std::max (getWidth(), 1);
        case LinearVertical:
        case LinearBarVertical: return up / (float) std::max (getHeight(), 1);
        case RotaryHorizontalDrag: return dx / sensitivity;
        case RotaryHorizontalVerticalDrag: return (dx + up) / sensitivity;
        case Rotary:
        case RotaryVerticalDrag:
        case IncDecButtons:
        case TwoValueHorizontal:
        case TwoValueVertical:
        case ThreeValueHorizontal:
        case ThreeValueVertical:
        default: return up / sensitivity;
    }
}

void ModulatableKnob::writeNoteDnaDragStep (const juce::MouseEvent& e)
{
    // The service is looked up again on each step, and the step is dropped if it is no longer
    // there.
    auto* service = NoteDnaInteractionService::findForProcessor (&processor);

    if (service == nullptr)
        return;

    float value = 0.0f;

    if (isCutoffKnob())
    {
        const auto factor = e.mods.isShiftDown() ? fineCutoffFactor : 1.0f;
        value = normalisedToCutoffHz (juce::jlimit (0.0f, 1.0f, gestureStartCutoffProportion + upwardDistance (e) / cutoffDragPixels * factor));
    }
    else
    {
        const auto change = noteDnaDragDistance (e) * (e.mods.isShiftDown() ? fineSliderFactor : 1.0f);
        const auto p = juce::jlimit (0.0f, 1.0f, gestureStartProportion + change);
        // Goes through the slider's own mapping and snapping, so a written value obeys the same
        // skew and steps as a normal drag.
        value = (float) snapValue (proportionOfLengthToValue ((double) p), absoluteDrag);
    }

    auto& gesture = service->getGesture();

    // What the knob keeps is read back from the binding, and only after an accepted write, so it
    // follows the value the gesture holds and not the raw request.
    if (gesture.writeValue (parameterId, value))
        if (const auto* binding = gesture.findBinding (parameterId))
            noteDnaValueBeingWritten = binding->currentValue;

    repaint();
}

// Can be called with no drag running. The pointer is cleared before the gesture ends, so a nested
// call during the host notification cannot end it twice.
void ModulatableKnob::endDepthDrag()
{
    if (auto* depth = std::exchange (depthDragParameter, nullptr))
        depth->endChangeGesture();

    activeRouteIndex = -1;
}

void ModulatableKnob::endCutoffDrag()
{
    if (auto* cutoff = std::exchange (cutoffDragParameter, nullptr); cutoff != nullptr && cutoffDragActive)
        cutoff->endChangeGesture();

    cutoffDragActive = false;
}

void ModulatableKnob::mouseUp (const juce::MouseEvent& e)
{
    if (std::exchange (menuPress, false))
        return;

    if (noteDnaGestureActive)
    {
        // The gesture belongs to the service, so it is ended only while it is active and this knob
        // is its control.
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
            if (auto& gesture = service->getGesture(); gesture.isActive() && gesture.getControl() == this)
                gesture.end();

        noteDnaGestureActive = false;
        // NaN marks that no Note DNA value is being written.
        noteDnaValueBeingWritten = std::numeric_limits<float>::quiet_NaN();
        readoutState = readoutNone;
        repaint();
        return;
    }

    if (depthDragParameter != nullptr)
    {
        // The last readout update comes first because endDepthDrag clears the dragged parameter
        // and the active route index.
        updateReadout (true);
        endDepthDrag();
        fadeReadout();
        repaint();
        return;
    }

    if (cutoffDragActive)
    {
        updateReadout (true);
        endCutoffDrag();
    }
    else
    {
        juce::Slider::mouseUp (e);
        updateReadout (true);
    }

    fadeReadout();
}

// Closes whatever gesture is open without a mouse release. Depth and cutoff values already written
// stay, while a Note DNA write is cancelled, not ended. The readout state is left to the caller.
void ModulatableKnob::abandonGestures()
{
    endDepthDrag();
    endCutoffDrag();

    if (std::exchange (noteDnaGestureActive, false))
    {
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
            if (auto& gesture = service->getGesture(); gesture.isActive() && gesture.getControl() == this)
                gesture.cancel();

        noteDnaValueBeingWritten = std::numeric_limits<float>::quiet_NaN();
    }
}

//==============================================================================
void ModulatableKnob::removeRoute (const ModulationRouteInfo& route)
{
    // A grain route has its destination cleared along with its slot, and an OEQ band route has its
    // own removal call. The callers pass an element of routes, so the reference must not be used
    // once the list is refreshed.
    if (route.grainTarget >= 1)
    {
        clearModulationSlotGrainDestination (processor, route.slotIndex);
        processor.clearModulationSlot (route.slotIndex);
    }
    else if (route.oeqBand >= 1 && route.oeqBand <= 30)
    {
        removeOeqBandRoute (processor, route.slotIndex);
    }
    else
    {
        processor.clearModulationSlot (route.slotIndex);
    }

    context.getModulationManager().rebuildNow();
    refreshRoutes();
}

void ModulatableKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    resetReadout();

    // The first match wins: a route handle, then a lock on this parameter, then the slider's own
    // double-click action.
    if (const auto hit = hitTestRoute (e.position); hit >= 0)
    {
        removeRoute (routes[(size_t) hit]);
        repaint();
        return;
    }

    if (auto* service = parameterId.isNotEmpty() ? NoteDnaInteractionService::findForProcessor (&processor) : nullptr)
        if (service->getGesture().removeLock (this, parameterId))
            return;

    if (isEnabledWithParent())
        juce::Slider::mouseDoubleClick (e);
}

void ModulatableKnob::mouseMove (const juce::MouseEvent& e)
{
    juce::Slider::mouseMove (e);
    pointerOver = true;

    if (! isTimerRunning())
        updateTimer();
    lastPointerPosition = e.position;
    updateHoveredRoute();

    const auto buttonDown = e.mods.isAnyMouseButtonDown();

    // The Note DNA readout shows only with no handle under the pointer, no button down, the
    // service armed, a note selected and a target found for this parameter. It returns early so
    // that the live route readout does not replace it.
    if (hoveredRouteIndex < 0 && ! buttonDown && parameterId.isNotEmpty())
    {
        NoteDnaTargetState target;

        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor);
            service != nullptr && service->isArmed() && service->selectedNote >= 0 && service->queryTarget (parameterId, target))
        {
            showNoteDnaReadout();
            repaint();
            return;
        }
    }

    if (! routes.empty() && depthDragParameter == nullptr && ! buttonDown)
        readoutState = readoutLiveRoutes;
    else if (readoutState == readoutNoteDna)
        readoutState = readoutNone;

    updateReadout (false);

    if (! routes.empty())
        repaint();
}

void ModulatableKnob::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    pointerOver = false;

    if (hoveredRouteIndex >= 0 || dragHover)
    {
        hoveredRouteIndex = -1;
        endDragHover();
        repaint();
    }

    // Only readouts tied to hovering or dropping are cleared here. The Note DNA one lives in the
    // service's overlay and is hidden there.
    if (readoutState == readoutDrop || readoutState == readoutLiveRoutes)
    {
        resetReadout();
    }
    else if (readoutState == readoutNoteDna)
    {
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
            if (auto* overlay = service->getOverlay())
                overlay->hideNow();

        readoutState = readoutNone;
    }
}

//==============================================================================
juce::PopupMenu ModulatableKnob::createContextMenu()
{
    juce::PopupMenu menu;
    addReadoutModeSection (menu, this);

    juce::PopupMenu add;

    // Starts at 1 because a pop-up menu reports 0 when it is dismissed.
    if (sourceChoices != nullptr)
        for (int i = 1; i < sourceChoices->choices.size() && i <= maxMenuSourceId; ++i)
            add.addItem (i, sourceChoices->choices[i]);

    menu.addSubMenu ("Add Modulation", add, acceptsModulationDrops);
    menu.addSeparator();

    if (routes.empty())
        menu.addItem (-1, "No active modulations", false);

    for (int k = 0; k < (int) routes.size(); ++k)
    {
        const auto source = routes[(size_t) k].source;
        const auto name = sourceChoices != nullptr && source >= 0 && source < sourceChoices->choices.size()
                              ? sourceChoices->choices[source]
                              : juce::String ("Unknown");
        // The item ID carries the position in routes: the third route gets firstRemoveRouteItem +
        // 2, which handleMenuResult subtracts again.
        menu.addItem (firstRemoveRouteItem + k, "Remove '" + name + "'");
    }

    showMidiLearnMenu (menu, processor, parameterId, true);
    return menu;
}

void ModulatableKnob::showContextMenu (juce::Point<int> screenPosition)
{
    resetReadout();
    auto menu = createContextMenu();

    // The knob may be deleted while the menu is open; the safe pointer then turns the late result
    // into nothing.
    juce::Component::SafePointer<ModulatableKnob> safeThis (this);
    auto onResult = [safeThis] (int result) {
        if (auto* knob = safeThis.getComponent())
            knob->handleMenuResult (result);
    };

    if (launchMenu)
        launchMenu (std::move (menu), std::move (onResult));
    else
        menu.showMenuAsync (contextMenuOptionsAt (*this, screenPosition, *this), std::move (onResult));
}

void ModulatableKnob::handleMenuResult (int result)
{
    if (result == 0)
        return;

    // MIDI learn gets the first look at the result, and only NotHandled lets it reach the route
    // items.
    switch (handleMidiLearnMenuResult (result, processor, parameterId))
    {
        case MidiLearnMenuResult::LearnArmed: readoutMidiLearnStarted(); return;

        case MidiLearnMenuResult::BindingRemoved:
        case MidiLearnMenuResult::LearnCancelled:
            clearMidiLearn();

            if (readoutState == readoutMidiLearn)
                resetReadout();

            repaint();
            return;

        case MidiLearnMenuResult::Refused: return;
        case MidiLearnMenuResult::NotHandled: break;
    }

    if (result >= 1 && result <= maxMenuSourceId)
    {
        // Checked again here, so a result from a replaced launchMenu cannot add a route to a knob
        // that takes none.
        if (acceptsModulationDrops)
            writeRouteOrAlert (result);
    }
    else if (const auto index = result - firstRemoveRouteItem; index >= 0 && index < (int) routes.size() && result < 3000)
    {
        removeRoute (routes[(size_t) index]);
    }

    repaint();
}
