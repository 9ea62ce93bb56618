/*
 * Builds the popup tree from which a route slot picks its target, and carries out the grain and
 * band picks. The tree is assembled afresh on every request from the value tree, the parameters
 * and the effect chain, so ticks and dormant marks show the state at that moment. Its items hold
 * copied ids, lanes and codes and call back into setDestination, setGrainDestination or
 * bindOeqBand when chosen. A grain pick is first offered to the Note DNA gesture and reaches the
 * slot's global parameters and bindings only if that gesture did not start.
 */
#include "SynapseComponent.h"

#include "ModSlotState.h"
#include "ModulationDestinationNames.h"
#include "ModulationRouteWriters.h"
#include "FX/OrvaneEqChainRecords.h"
#include "Parameters/ModulationTables.h"
#include "Parameters/OrvaneEqLaneParameters.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/Modulation/FxLaneModulationTargets.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"

#include <map>

/*  The route node's destination menu and the writes behind its items: an ordinary destination
    (with an FX-chain target's lane, parameter id and display), a grain sub-target of a granular
    oscillator and a band of an ORVANE EQ module. Each write leaves the slot with one kind of
    target, globally or, with Note DNA WRITE armed on a note, in that note's locks.
*/

namespace
{
/** A menu action that reaches the node only while it lives. */
template <typename Write>
std::function<void()> onLivingNode (SynapseComponent& node, Write write)
{
    // The menu runs asynchronously, so the node may be deleted before an item is chosen; the safe
    // pointer then reads null and the action does nothing. The write is copied into the item, so
    // it must capture values and not references to locals of the menu builder.
    return [safeNode = juce::Component::SafePointer<SynapseComponent> (&node), write] {
        if (auto* living = safeNode.getComponent())
            write (*living);
    };
}
} // namespace

juce::PopupMenu SynapseComponent::createDestinationMenu()
{
    juce::PopupMenu menu;
    auto* processor = getProcessor();
    auto* destination = dynamic_cast<juce::AudioParameterChoice*> (own.destination);
    const auto slot = getSlotIndex();

    // Without a processor or a choice parameter the menu comes back empty, without even "Off";
    // showDestinationMenu tests the same two conditions before opening it.
    if (processor == nullptr || destination == nullptr)
        return menu;

    const auto state = readModSlotState (valueTreeState, slot);
    const auto root = valueTreeState.state;
    // The slot index counts from 0 but the property keys count from 1, so slot 0 reads the keys
    // made for 1.
    const auto n = slot + 1;
    const auto chosen = destination->getIndex();
    const auto laneKey = rorizoroz::makeModLaneKey (n);
    // A missing property would convert to 0, which is a valid lane number, so absence is turned
    // into -1, meaning no lane.
    const auto lane = root.hasProperty (laneKey) ? (int) root.getProperty (laneKey) : -1;
    const auto boundParameterId = root.getProperty (rorizoroz::makeModParamIdKey (n)).toString();
    const auto boundInstanceId = getOeqInstanceId();
    // Ordinary and chain items are ticked only for a slot of this kind; a slot held by a grain
    // target or an EQ band leaves them all unticked.
    const bool isParameter = state.kind == ModSlotKind::Parameter;

    menu.addItem ("Off", true, state.isFree, onLivingNode (*this, [] (SynapseComponent& node) { node.setDestination (0, -1, {}, {}); }));
    menu.addSeparator();

    // Global: the ordinary destinations by section, in table order.
    std::map<int, juce::PopupMenu> sections;

    for (const auto& entry : ModDestinationTable)
    {
        const auto id = (int) entry.id;

        // Id 0 and below is covered by "Off" above. Chain destinations need a lane as well as an
        // id and get their own submenu further down; route depth destinations are left out.
        if (id <= 0 || isRorizorozModDestination (id) || isRouteDepthModDestination (id))
            continue;

        // The tick also asks for no lane, since an id stored together with a lane belongs to a
        // chain module's entry.
        sections[(int) entry.category].addItem (entry.name, true, isParameter && chosen == id && lane < 0,
                                                onLivingNode (
                                                    *this, [id] (SynapseComponent& node) { node.setDestination (id, -1, {}, {}); }));
    }

    juce::PopupMenu global;

    // The map orders the sections by category number, whatever order the table first mentions them
    // in.
    for (auto& [category, section] : sections)
        global.addSubMenu (getModDestinationCategoryName (category), section);

    menu.addSubMenu ("Global", global);

    // Grainfield: the grain sub-targets, dormant while their oscillator does not play grains.
    if (auto* grain = dynamic_cast<juce::AudioParameterChoice*> (own.grain))
    {
        juce::PopupMenu grainfield;

        // Choice 0 stands for no grain target, so the list starts at 1 and the loop index is the
        // value handed to setGrainDestination.
        for (int i = 1; i < grain->choices.size(); ++i)
        {
            const auto available = isGrainTargetAvailable (i);
            grainfield.addItem (grain->choices[i] + (available ? "" : "  [DORMANT]"), available,
                                state.kind == ModSlotKind::Grain && grain->getIndex() == i,
                                onLivingNode (*this, [i] (SynapseComponent& node) { node.setGrainDestination (i); }));
        }

        menu.addSubMenu ("Grainfield", grainfield);
    }

    // Rorizoroz: the chain modules' parameters by module, then each ORVANE EQ's bands.
    std::map<juce::String, juce::PopupMenu> modules;

    for (const auto& target : buildFxLaneModulationTargets (&processor->getFxChain().getEngine()))
    {
        // A stored parameter id has to match, but an empty one is accepted on destination and lane
        // alone, so a binding without an id still shows its tick.
        const bool ticked = isParameter && chosen == target.destinationId && lane == target.lane
                            && (boundParameterId.isEmpty() || boundParameterId == target.parameterId);
        // Modules are grouped by their label, so two targets with equal lane labels share a
        // submenu. The target is copied into the action because the loop variable is gone by the
        // time an item is chosen.
        modules[target.laneLabel].addItem (target.parameterLabel, true, ticked, onLivingNode (*this, [target] (SynapseComponent& node) {
                                               node.setDestination (target.destinationId, target.lane, target.parameterId, target.displayName);
                                           }));
    }

    juce::PopupMenu chain;

    for (auto& [group, items] : modules)
        chain.addSubMenu (group, items);

    const auto equalisers = listOeqInstances (root);

    for (const auto& eq : equalisers)
    {
        juce::PopupMenu bands;

        for (int band = 0; band < numOeqBands; ++band)
        {
            juce::PopupMenu parameters;

            for (int kind = 0; kind < numOeqBandParameterKinds; ++kind)
            {
                // Packs band and kind into one number from 1 up: band 0, kind 0 gives 1, and if
                // there were 3 kinds, band 1, kind 2 would give 3 * 1 + 2 + 1 = 6. bindOeqBand
                // receives this same code.
                const auto code = numOeqBandParameterKinds * band + kind + 1;
                // The code repeats across EQ modules, so the instance id and the lane must match
                // too before an item is ticked.
                const bool ticked = state.kind == ModSlotKind::EqBand && getOeqBand() == code && boundInstanceId == eq.oeqInstanceId
                                    && lane == eq.lane;
                parameters.addItem (getOeqBandParameterName (kind), true, ticked,
                                    onLivingNode (*this, [id = eq.oeqInstanceId, code] (SynapseComponent& node) { node.bindOeqBand (id, code); }));
            }

            bands.addSubMenu ("B" + juce::String (band + 1), parameters);
        }

        chain.addSubMenu (eq.label, bands);
    }

    // The submenu is left out when the chain offers neither module targets nor an EQ.
    if (! modules.empty() || ! equalisers.empty())
        menu.addSubMenu ("Rorizoroz", chain);

    return menu;
}

void SynapseComponent::showDestinationMenu()
{
    if (getProcessor() == nullptr || dynamic_cast<juce::AudioParameterChoice*> (own.destination) == nullptr)
        return;

    // The items carry their actions; the menu goes with the node (JUCE 7 leaves it open).
    if (launchMenu)
        launchMenu (createDestinationMenu(), [] (int) {});
    else
        createDestinationMenu().showMenuAsync (juce::PopupMenu::Options()
                                                   .withTargetComponent (&destinationBox)
                                                   .withTargetScreenArea (destinationBox.getScreenBounds())
                                                   .withDeletionCheck (*this));
}

// Tries to put the values into the selected note's locks as one gesture. The caller may write
// globally only on NotStarted; every other result means the gesture has dealt with the request.
int SynapseComponent::writeThroughNoteDna (const juce::StringArray& ids, const std::vector<std::pair<juce::String, int>>& values,
                                           const juce::String& undoName)
{
    auto* service = NoteDnaInteractionService::findForProcessor (getProcessor());

    if (service == nullptr)
        return NoteDnaWriteGesture::NotStarted;

    auto& gesture = service->getGesture();
    const auto result = gesture.begin (this, ids, undoName);

    // Values are written only while capturing. Any other started result writes nothing here, yet
    // still repaints and still keeps the caller from its global write.
    if (result == NoteDnaWriteGesture::Capturing)
    {
        gesture.writeDiscreteValues (values);

        // The gesture is shared through the service, so it is ended only if it is still active and
        // still held by this node after the write.
        if (gesture.isActive() && gesture.getControl() == this)
            gesture.end();
    }

    if (result != NoteDnaWriteGesture::NotStarted)
        repaint();

    return result;
}

bool SynapseComponent::isLockedOnSelectedNote (const juce::String& parameterId) const
{
    NoteDnaTargetState target;
    auto* service = NoteDnaInteractionService::findForProcessor (getProcessor());
    // The order of the tests matters: the service must exist before it is queried, and the lock
    // flag is read only after queryTarget has reported success.
    return service != nullptr && getSlotIndex() >= 0 && service->queryTarget (parameterId, target) && target.lockedOnSelectedNote;
}

void SynapseComponent::setGrainDestination (int target)
{
    auto* grain = dynamic_cast<juce::AudioParameterChoice*> (own.grain);
    auto* destination = dynamic_cast<juce::AudioParameterChoice*> (own.destination);

    if (grain == nullptr || destination == nullptr || grain->choices.size() <= 0)
        return;

    const auto choices = grain->choices.size();
    // Out-of-range targets are clamped: with 5 choices, 9 becomes 4 and -1 becomes 0.
    const auto g = target < 0 ? 0 : std::min (target, choices - 1);

    // Availability is tested again because it may have changed while the menu was open. Target 0
    // skips the test, so a dormant target can still be cleared.
    if (g > 0 && ! isGrainTargetAvailable (g))
        return;

    juce::StringArray ids (getGrainTargetParamId());
    std::vector<std::pair<juce::String, int>> values { { getGrainTargetParamId(), g } };

    // If the selected note also locks the destination, that lock is set to 0 ahead of the grain
    // value in the same gesture; otherwise the note would keep an ordinary destination beside its
    // grain target.
    if (g > 0 && isLockedOnSelectedNote (destinationParamId))
    {
        ids.add (destinationParamId);
        values.insert (values.begin(), { destinationParamId, 0 });
    }

    if (writeThroughNoteDna (ids, values, "Note DNA Mod Grain Destination Write") != NoteDnaWriteGesture::NotStarted)
        return;

    const auto slot = getSlotIndex();

    // From here the write is global: the EQ band binding, the ordinary destination and the FX
    // binding are all dropped, so that the grain target alone holds the slot.
    if (auto* processor = getProcessor(); processor != nullptr && slot >= 0)
        clearModulationSlotOeqDestination (*processor, slot);

    destination->setValueNotifyingHost (0.0f);
    // The host expects 0 to 1, so the index is divided by the last index: choice 2 of 5 gives 2 /
    // 4 = 0.5. A single choice would divide by zero and is sent as 0.
    grain->setValueNotifyingHost (choices < 2 ? 0.0f : (float) g / (float) (choices - 1));

    if (slot >= 0)
        removeModulationSlotFxBinding (valueTreeState.state, slot);

    destinationBox.setTooltip (getGrainTargetLabel());
    repaint();
}

void SynapseComponent::bindOeqBand (const juce::String& oeqInstanceId, int bandCode)
{
    auto* processor = getProcessor();
    const auto slot = getSlotIndex();
    OeqBandDestination band;

    // The order counts: resolving fills in the parameter id and text that the binding call then
    // uses. If any step fails, the box, the tooltip and the cached binding stay as they were.
    if (processor == nullptr || slot < 0 || ! resolveOeqBandDestination (valueTreeState.state, oeqInstanceId, bandCode, band)
        || ! bindModulationSlotToOeqBand (*processor, slot, bandCode, oeqInstanceId, band.parameterId, band.displayText))
        return;

    // The destination reads "Off" while a band binding holds the slot.
    destinationBox.setSelectedItemIndex (0, juce::dontSendNotification);
    destinationBox.setTooltip (band.displayText);
    cachedOeqBand = bandCode;
    cachedOeqInstanceId = oeqInstanceId;
    repaint();
}
