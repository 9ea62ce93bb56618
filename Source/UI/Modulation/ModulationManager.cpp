/*
 * Keeps an index from modulation destinations to the slots that drive them, so a lookup need not
 * scan the slots. Parameter and tree callbacks do not touch the index; they go through
 * slotChanged, which queues an update or, off the message thread, sets a flag that the timer turns
 * into one. rebuildIndex then reads all slots afresh and files each active one under a
 * destination, a grain target or an EQ band, and a change message follows. The finders return
 * references into these maps, so a caller must not keep one across a rebuild.
 */
#include "ModulationManager.h"

#include "ModSlotState.h"

#include "Parameters/ModulationTables.h"
#include "Platform/MessageThread.h"
#include "UI/Foundation/EditorActivity.h"

namespace
{
constexpr int maxBandCode = ModEqRouteTable::maxEqParameter;

// Packs both numbers into one key: lane -1 becomes 0 in the upper half, so destination 8 without a
// lane is 8, and on lane 2 it is (3 << 16) | 8 = 196616. Destinations must fit in 16 bits or they
// would collide.
int makeDestinationKey (int destination, int lane) noexcept
{
    return ((lane + 1) << 16) | (destination & 0xFFFF);
}

// Here band is the whole band code, not a band index: instance "a1" with code 8 gives "a1#8". The
// digits after the last "#" are the code, so two different pairs cannot share a key.
std::string makeOeqBandKey (const juce::String& oeqInstanceId, int band)
{
    return oeqInstanceId.toStdString() + "#" + std::to_string (band);
}

// Tests the ending so that one check serves all slots. A slot property that rebuildIndex starts to
// read must have its ending added here, or edits to it would leave the index stale.
bool isIndexedProperty (const juce::Identifier& property)
{
    const auto& name = property.toString();

    for (const char* suffix : { "_LANE", "_PARAM_ID", "_DISPLAY", "_OEQ_INSTANCE_ID" })
        if (name.endsWith (suffix))
            return true;

    return false;
}
} // namespace

//==============================================================================
ModulationManager::ModulationManager (juce::AudioProcessorValueTreeState& state) : parameterState (state)
{
    orvane::platform::noteMessageThread();

    // Yields null for an id that is missing or not a choice parameter; rebuildIndex skips a slot
    // with such a gap.
    const auto choice = [&state] (const juce::String& id) { return dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (id)); };

    for (int i = 0; i < ModEqRouteTable::numSlots; ++i)
    {
        // Slots are stored from 0, but their ids are numbered from 1.
        auto& slot = slots[(size_t) i];
        slot.ids = ModulationSlotIds::forSlot (i + 1);
        slot.source = choice (slot.ids.source);
        slot.destination = choice (slot.ids.destination);
        slot.grain = choice (slot.ids.grainDestination);
        slot.eqBand = choice (slot.ids.eqDestination);
        slot.depth = state.getParameter (slot.ids.depth);

        for (const auto* id : { &slot.ids.source, &slot.ids.destination, &slot.ids.depth, &slot.ids.grainDestination,
                                &slot.ids.eqDestination })
            parameterState.addParameterListener (*id, this);
    }

    parameterState.state.addListener (this);
    // Built directly, not queued, so the finders give real answers as soon as the constructor
    // returns.
    rebuildIndex();
    orvane::platform::keepTimerEvery (*this, pollIntervalMs);
}

ModulationManager::~ModulationManager()
{
    stopTimer();
    cancelPendingUpdate();
    parameterState.state.removeListener (this);

    // Must cover the same ids as the constructor's loop: the state keeps plain listener pointers,
    // and one left behind would be called after this object is gone.
    for (const auto& slot : slots)
        for (const auto* id : { &slot.ids.source, &slot.ids.destination, &slot.ids.depth, &slot.ids.grainDestination,
                                &slot.ids.eqDestination })
            parameterState.removeParameterListener (*id, this);
}

//==============================================================================
const ModulationManager::RouteList& ModulationManager::findRoutes (int destination, int lane) const
{
    // The lane must be the one rebuildIndex files under: -1 for a destination that is not per
    // lane, whatever lane the slot's property holds.
    const auto found = routesByDestination.find (makeDestinationKey (destination, lane));
    return found != routesByDestination.end() ? found->second : emptyRoutes;
}

const ModulationManager::RouteList& ModulationManager::findGrainRoutes (int grainTarget) const
{
    const auto found = routesByGrainTarget.find (grainTarget);
    return found != routesByGrainTarget.end() ? found->second : emptyRoutes;
}

const ModulationManager::RouteList& ModulationManager::findOeqBandRoutes (int band, const juce::String& oeqInstanceId) const
{
    if (band < 1 || band > maxBandCode || oeqInstanceId.isEmpty())
        return emptyRoutes;

    const auto found = routesByOeqBand.find (makeOeqBandKey (oeqInstanceId, band));
    return found != routesByOeqBand.end() ? found->second : emptyRoutes;
}

void ModulationManager::rebuildNow()
{
    // Drops an update already queued, which would only repeat this rebuild and its message.
    cancelPendingUpdate();
    rebuildIndex();
    sendChangeMessage();
}

//==============================================================================
void ModulationManager::parameterChanged (const juce::String& parameterId, float)
{
    // Depth is not indexed; rebuilding on it would repaint every knob under depth automation.
    if (! parameterId.endsWith ("_DEPTH"))
        slotChanged();
}

void ModulationManager::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The listener also hears changes in child trees, while the route properties are read from the
    // root alone.
    if (tree == parameterState.state && isIndexedProperty (property))
        slotChanged();
}

void ModulationManager::valueTreeRedirected (juce::ValueTree&)
{
    // The state object now refers to another tree, so all slots may differ without a callback for
    // each property.
    slotChanged();
}

void ModulationManager::slotChanged()
{
    // Posting a message may block or allocate, which the audio thread must not do, so other
    // threads only set the flag. On the message thread, a burst of changes collapses into one
    // pending update.
    if (orvane::platform::isMessageThread())
        triggerAsyncUpdate();
    else
        changedOffMessageThread.store (true);
}

void ModulationManager::timerCallback()
{
    if (restingEditor != nullptr)
        EditorActivity::slowDownWhileResting (*restingEditor, *this);

    // Reads and clears in one step: a change that lands just afterwards sets the flag again and is
    // caught on the next tick, where a separate read and clear could lose it.
    if (changedOffMessageThread.exchange (false))
        triggerAsyncUpdate();
}

void ModulationManager::handleAsyncUpdate()
{
    rebuildIndex();
    sendChangeMessage();
}

//==============================================================================
void ModulationManager::rebuildIndex()
{
    routesByDestination.clear();
    routesByGrainTarget.clear();
    routesByOeqBand.clear();

    const auto& root = parameterState.state;

    for (int i = 0; i < ModEqRouteTable::numSlots; ++i)
    {
        const auto& slot = slots[(size_t) i];

        if (slot.source == nullptr || slot.destination == nullptr || slot.grain == nullptr || slot.eqBand == nullptr
            || slot.depth == nullptr)
            continue;

        const int source = readModulationChoiceIndex (*slot.source);

        // Choice 0 stands for no source, so the slot drives nothing and is left out.
        if (source < 1)
            continue;

        const int destination = readModulationChoiceIndex (*slot.destination);
        const int grain = readModulationChoiceIndex (*slot.grain);
        const int band = readModulationChoiceIndex (*slot.eqBand);
        // A missing property reads as lane -1, and the missing instance id below as an empty
        // string.
        const int lane = (int) root.getProperty (slot.ids.lane, -1);
        const auto instanceId = root.getProperty (slot.ids.eqInstance, juce::String()).toString();
        // The kind picks one map at most, so a slot is never listed twice; a slot of any other
        // kind is not indexed.
        const auto kind = classifyModSlot (source, destination, grain, band, lane, instanceId, root).kind;

        ModulationRouteInfo route;
        route.slotIndex = i;
        route.source = source;
        route.depthParameterId = slot.ids.depth;
        route.parameterId = root.getProperty (slot.ids.parameterId, juce::String()).toString();
        route.displayName = root.getProperty (slot.ids.display, juce::String()).toString();

        if (kind == ModSlotKind::Grain)
        {
            route.grainTarget = grain;
            routesByGrainTarget[grain].push_back (std::move (route));
        }
        else if (kind == ModSlotKind::EqBand)
        {
            route.oeqBand = band;
            route.lane = lane;
            route.oeqInstanceId = instanceId;
            routesByOeqBand[makeOeqBandKey (instanceId, band)].push_back (std::move (route));
        }
        else if (kind == ModSlotKind::Parameter && destination != 0)
        {
            route.destination = destination;
            // A lane left over from an earlier route is dropped for destinations that are not per
            // lane; otherwise findRoutes with lane -1 would miss the route.
            route.lane = isRorizorozModDestination (destination) ? lane : -1;
            // Reading route.lane here is valid although the route is moved: std::move is just a
            // cast, and the contents move inside push_back, after the key is made. Slots are
            // visited in ascending order, so each list is too.
            routesByDestination[makeDestinationKey (destination, route.lane)].push_back (std::move (route));
        }
    }

    // Counts finished rebuilds, including the constructor's first one.
    ++rebuildCount;
}
