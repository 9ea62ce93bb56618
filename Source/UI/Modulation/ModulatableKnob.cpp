/*
 * Runs the core of a modulatable knob: its target, its copy of the routes, drops that create
 * routes, and its timer. A drop writes a slot, has the shared route index rebuilt and then copies
 * the matching routes back; changes made elsewhere arrive through the index's change message.
 * Per-route travels and depth pointers sit in vectors parallel to the route list, so they are
 * rebuilt together. Interaction flags decide whether the timer runs, so a flag has to be set
 * before the timer is updated.
 */
#include "ModulatableKnob.h"
#include "UI/Foundation/EditorActivity.h"

#include "ModSlotState.h"
#include "ModulationRouteWriters.h"
#include "Parameters/ModulationTables.h"
#include "Parameters/OrvaneEqStateRepair.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/ReadoutMode.h"
#include "UI/Foundation/ScreenVisibility.h"

namespace
{
// Caps the copied route list, which keeps it within the capacity the constructor reserves.
constexpr int maxRoutes = 32;
constexpr int maxSourceId = 25;
} // namespace

// The processor reference is bound before the source monitor is built from it, which relies on the
// member declaration order.
ModulatableKnob::ModulatableKnob (ModulatableKnobContext& c, int destination, int lane, const juce::String& newParameterId,
                                  const juce::String& newDisplayName, int newGrainTarget)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
      context (c),
      processor (c.getSynthProcessor()),
      destinationIndex (destination),
      fxLane (lane),
      grainTarget (juce::jlimit (0, 18, newGrainTarget)),
      displayName (newDisplayName),
      sources (processor)
{
    // Set before the first updateTimer call, because calling an empty std::function throws.
    isOnScreen = [this] { return isShownOnScreen (*this); };
    sourceChoices = dynamic_cast<const juce::AudioParameterChoice*> (processor.getValueTreeState().getParameter ("MOD1_SRC"));

    // Legacy mode uses the slider's own pop-up, shown on drags but not on hover. Other modes
    // switch it off so that it does not double the knob's readout.
    if (getReadoutMode() == ReadoutMode::Legacy)
        setPopupDisplayEnabled (true, false, &context.getPopupParent(), 2000);
    else
        setPopupDisplayEnabled (false, false, nullptr);

    routes.reserve (maxRoutes);
    routeTravels.reserve (maxRoutes);
    routeDepthValues.reserve (maxRoutes);
    arcs.reserve (maxRoutes);

    context.getModulationManager().addChangeListener (this);
    assignModulationTarget (newParameterId, newDisplayName);
    refreshRoutes();

    if (! routes.empty())
        updateTimer();

    repaint();
}

// Open gestures are closed first, while the knob's members still exist. Leaving the listener list
// keeps the index from calling a destroyed knob.
ModulatableKnob::~ModulatableKnob()
{
    abandonGestures();
    resetReadout();
    stopTimer();
    context.getModulationManager().removeChangeListener (this);
}

//==============================================================================
void ModulatableKnob::assignModulationTarget (const juce::String& newParameterId, const juce::String& newDisplayName)
{
    // An empty name keeps the current one, so the parameter can change without losing its label.
    if (newDisplayName.isNotEmpty())
        displayName = newDisplayName;

    const auto trimmed = newParameterId.trim();
    // The pointer and the id are set as a pair: an id that names no parameter leaves both empty.
    knobParameter = trimmed.isNotEmpty() ? processor.getValueTreeState().getParameter (trimmed) : nullptr;
    parameterId = knobParameter != nullptr ? trimmed : juce::String();
}

void ModulatableKnob::setModulationTarget (juce::String newParameterId, juce::String newDisplayName)
{
    assignModulationTarget (newParameterId, newDisplayName);
    refreshRoutes();
    repaint();
}

void ModulatableKnob::setOeqBandTarget (int band, const juce::String& instanceId)
{
    const bool valid = band >= 1 && band <= 30;
    oeqBand = valid ? band : 0;
    oeqInstanceId = valid ? instanceId.trim() : juce::String();
    refreshRoutes();
    repaint();
}

void ModulatableKnob::setValueFormatter (std::function<juce::String (float)> formatter)
{
    valueFormatter = std::move (formatter);
}

void ModulatableKnob::setAcceptsModulationDrops (bool accepts)
{
    acceptsModulationDrops = accepts;
}

//==============================================================================
void ModulatableKnob::refreshRoutes()
{
    auto& manager = context.getModulationManager();
    routes.clear();

    // Later lists append behind earlier ones, and routes beyond the cap are dropped.
    const auto append = [this] (const ModulationManager::RouteList& list) {
        for (const auto& route : list)
            if (routes.size() < (size_t) maxRoutes)
                routes.push_back (route);
    };

    // A grain target outranks a band, and a band outranks the plain destination. A band knob with
    // no instance id lists no routes rather than falling back to its destination.
    if (grainTarget >= 1)
        append (manager.findGrainRoutes (grainTarget));
    else if (oeqBand < 1 || oeqBand > 30)
        append (manager.findRoutes (destinationIndex, fxLane));
    else if (oeqInstanceId.isNotEmpty())
        append (manager.findOeqBandRoutes (oeqBand, oeqInstanceId));

    // Routes stored before the FX chain had lanes name the classic twin of an FX-chain
    // destination: the first module shows them too.
    if (fxLane == 0 && grainTarget == 0 && oeqBand == 0 && isRorizorozModDestination (destinationIndex))
        if (const auto folded = foldFxChainDestination (destinationIndex); folded != destinationIndex)
            append (manager.findRoutes (folded, -1));

    // Entry i of both vectors belongs to route i, so any change to the list must refill them too.
    routeTravels.clear();
    routeDepthValues.clear();
    auto& state = processor.getValueTreeState();

    for (const auto& route : routes)
    {
        routeTravels.push_back (getModulationTravel (route.destination, route.lane, route.parameterId));
        // Keeping the pointer to the live value lets depth edits show without another refresh.
        routeDepthValues.push_back (state.getRawParameterValue (route.depthParameterId));
    }

    if (hoveredRouteIndex >= (int) routes.size())
        hoveredRouteIndex = -1;

    // A depth drag follows the slot it grabbed wherever the new list puts it (or nowhere when
    // the slot no longer routes here); the drag itself keeps writing the depth it grabbed.
    if (depthDragParameter != nullptr)
        activeRouteIndex = findRouteOfSlot (depthDragRoute.slotIndex);
    else if (activeRouteIndex >= (int) routes.size())
        activeRouteIndex = -1;
}

float ModulatableKnob::getRouteDepth (int index) const noexcept
{
    if (index < 0 || index >= (int) routeDepthValues.size() || routeDepthValues[(size_t) index] == nullptr)
        return 0.0f;

    // The finite test is needed because jlimit lets NaN through. A stored 1.5 reads as 1.
    const auto depth = routeDepthValues[(size_t) index]->load();
    return std::isfinite (depth) ? juce::jlimit (-1.0f, 1.0f, depth) : 0.0f;
}

//==============================================================================
juce::String ModulatableKnob::resolveOeqInstanceId()
{
    // Cleared before the lookup, so a failed one cannot leave the former module's id behind.
    oeqInstanceId = {};

    if (oeqBand < 1 || oeqBand > 30 || fxLane < 0 || fxLane > 7)
        return {};

    const auto module = findOrvaneEqModuleStateForLane (processor.getValueTreeState().state, fxLane);

    if (module.isValid())
        oeqInstanceId = module.getProperty ("oeqInstanceId").toString().trim();

    return oeqInstanceId;
}

int ModulatableKnob::writeRouteFromSource (int sourceId)
{
    // Targets are chosen in the same order as in refreshRoutes, so a written route is looked up
    // under the target it was written for.
    if (grainTarget >= 1)
        return writeGrainModulationRoute (processor, sourceId, grainTarget, parameterId, displayName);

    if (oeqBand < 1 || oeqBand > 30)
        return processor.setModulationRoute (sourceId, destinationIndex, fxLane, parameterId, displayName);

    // The instance is looked up afresh for each write, since the module on the lane may have
    // changed since the band was set.
    const auto instance = resolveOeqInstanceId();

    if (instance.isEmpty())
        return -1;

    return writeOeqBandModulationRoute (processor, sourceId, oeqBand, instance, parameterId, displayName);
}

std::function<void (const juce::String&, const juce::String&)>& ModulatableKnob::alertPresenter()
{
    // Returned by reference, so assigning to the result replaces the presenter for every knob.
    static std::function<void (const juce::String&, const juce::String&)> presenter;
    return presenter;
}

void ModulatableKnob::showFailedAlert (const juce::String& message)
{
    showAlert (failedTitle, message);
}

void ModulatableKnob::showAlert (const juce::String& title, const juce::String& message)
{
    if (auto& present = alertPresenter())
        present (title, message);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

//==============================================================================
bool ModulatableKnob::isInterestedInDragSource (const SourceDetails& details)
{
    // The type is checked before the conversion, so text descriptions are refused instead of being
    // converted to a number.
    const auto& description = details.description;
    return acceptsModulationDrops && (description.isInt() || description.isInt64()) && (int) description >= 1
           && (int) description <= maxSourceId;
}

void ModulatableKnob::itemDragEnter (const SourceDetails& details)
{
    // The flag comes before updateTimer, which asks needsTicks; a knob without routes might
    // otherwise get no timer for the hover.
    dragHover = true;
    updateTimer();
    dragSourceId = details.description.isInt() || details.description.isInt64() ? (int) details.description : 0;
    dragPosition = details.localPosition.toFloat();
    readoutState = readoutDrop;
    updateReadout (false);
    repaint();
}

void ModulatableKnob::itemDragMove (const SourceDetails& details)
{
    if (details.description.isInt() || details.description.isInt64())
        dragSourceId = (int) details.description;

    dragPosition = details.localPosition.toFloat();
    readoutState = readoutDrop;
    updateReadout (false);
    repaint();
}

void ModulatableKnob::endDragHover()
{
    // The timer is left alone here: the next tick finds nothing to follow and stops it.
    dragHover = false;
    dragSourceId = 0;
}

void ModulatableKnob::itemDragExit (const SourceDetails&)
{
    endDragHover();
    resetReadout();
    repaint();
}

void ModulatableKnob::itemDropped (const SourceDetails& details)
{
    endDragHover();
    resetReadout();

    if (acceptsModulationDrops)
        writeRouteOrAlert ((int) details.description);

    repaint();
}

void ModulatableKnob::writeRouteOrAlert (int sourceId)
{
    // Slot 0 is a valid result, so only negative values mean failure. The route list is left
    // untouched then.
    if (writeRouteFromSource (sourceId) < 0)
    {
        showFailedAlert();
        return;
    }

    // The index must hold the new route before refreshRoutes copies from it. The timer comes last
    // because it depends on whether the list is empty.
    context.getModulationManager().rebuildNow();
    refreshRoutes();
    updateTimer();
}

//==============================================================================
bool ModulatableKnob::needsTicks() const
{
    // Each state that the tick must advance or end belongs in this list; otherwise the timer stops
    // while that state is still open.
    return ! routes.empty() || pointerOver || dragHover || depthDragParameter != nullptr || cutoffDragActive || midiLearnWaiting
           || midiLearnPending || midiAssignedUntilMs > 0.0 || readoutState != readoutNone || getActiveReadoutKnob() == this;
}

// A running timer is not started again, since that would restart its countdown and delay the tick.
void ModulatableKnob::updateTimer()
{
    // A page holds a few hundred knobs: only those with something to follow keep a timer.
    if (! isOnScreen() || ! needsTicks())
        stopTimer();
    else if (! isTimerRunning())
        startTimer (timerIntervalMs);
}

void ModulatableKnob::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &context.getModulationManager())
        return;

    refreshRoutes();
    updateTimer();
    repaint();
}

// Unlike the destructor, this keeps the change listener, so the route list stays current while the
// knob is hidden.
void ModulatableKnob::leaveScreen()
{
    abandonGestures();
    resetReadout();
    stopTimer();
}

void ModulatableKnob::parentHierarchyChanged()
{
    juce::Slider::parentHierarchyChanged();

    // Going off screen takes leaveScreen, because updateTimer alone would stop the ticks but leave
    // a gesture or readout open.
    if (isOnScreen())
        updateTimer();
    else
        leaveScreen();
}

void ModulatableKnob::visibilityChanged()
{
    juce::Slider::visibilityChanged();

    if (isOnScreen())
        updateTimer();
    else
        leaveScreen();
}

void ModulatableKnob::timerCallback()
{
    // A page hidden above the knob tells it nothing: the timer notices and stops itself.
    if (! isOnScreen())
    {
        leaveScreen();
        return;
    }

    // Runs before the needsTicks test at the end, so a learn that finishes in this tick can also
    // end the timer.
    stepMidiLearn();

    const auto dragging = depthDragParameter != nullptr || cutoffDragActive;

    // A drag counts even without pointerOver, because the pointer may leave the knob while the
    // button is held.
    if (pointerOver || dragging)
        updateHoveredRoute();

    // Unforced updates may reuse cached texts until 83.333 ms have passed. With 33 ms ticks, that
    // means a rebuild on about every third tick, at 99 ms.
    if (getActiveReadoutKnob() == this || dragging || dragHover
        || (! routes.empty() && pointerOver && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()))
        updateReadout (false);

    // The rings picture the modulation as it sounds: they stop with the audio.
    if (! routes.empty() && isVisible() && EditorActivity::audioViewsMayMove (*this))
        repaint();

    // Tested after the work above, so the last tick still updates the readout and rings before the
    // timer stops.
    if (! needsTicks())
        stopTimer();
}
