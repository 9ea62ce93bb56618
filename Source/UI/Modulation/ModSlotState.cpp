/*
 * Turns the raw parameters and root properties of one modulation slot into a classified snapshot
 * for the UI. A read gathers the raw values by id, then one classifier picks the kind and sets the
 * state flags, asking the FX chain whether an EQ binding still resolves. A separate table folds
 * FX-chain destination ids onto older ones. Nothing is stored between calls, so a snapshot goes
 * stale with the next edit.
 */
#include "ModSlotState.h"

#include "FX/OrvaneEqChainRecords.h"
#include "Parameters/OrvaneEqStateRepair.h"
#include "Processor/Modulation/ModEqRouteTable.h"
#include "Processor/Modulation/ModulationRouteEditor.h"

#include <array>

namespace
{
int readChoiceIndex (const juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    // A dynamic_cast of a null pointer gives null, so one test covers both a missing id and a
    // parameter of another type.
    const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (state.getParameter (id));
    return choice != nullptr ? readModulationChoiceIndex (*choice) : 0;
}

/** A run of FX-chain destinations and the first classic destination it folds onto. */
struct FoldRun
{
    // Both chain ends are inclusive, and the classic ids must follow in the same order, because
    // folding only adds an offset.
    int firstChain, lastChain, firstClassic;
};

// Ids between the runs, such as 153, stay as they are. No result falls inside a run, so folding
// twice equals folding once.
constexpr std::array<FoldRun, 5> foldRuns { {
    { 134, 139, 48 },  // delay time, feedback, mix, tone, mod rate, mod depth
    { 140, 141, 65 },  // reverb size, mix
    { 142, 146, 129 }, // reverb tone, pre-delay, width, low decay, character
    { 147, 152, 67 },  // chorus rate, depth, mix; phaser rate, depth, mix
    { 159, 165, 41 },  // distortion drive, mix, tone; EQ low, mid frequency, mid gain, high
} };
} // namespace

ModSlotState readModSlotState (const juce::AudioProcessorValueTreeState& parameterState, int slot)
{
    if (! juce::isPositiveAndBelow (slot, ModEqRouteTable::numSlots))
        return {};

    // Parameter ids count slots from 1, so slot 0 reads the MOD1 set.
    const auto ids = ModulationSlotIds::forSlot (slot + 1);
    const auto& root = parameterState.state;

    return classifyModSlot (readChoiceIndex (parameterState, ids.source), readChoiceIndex (parameterState, ids.destination),
                            readChoiceIndex (parameterState, ids.grainDestination),
                            readChoiceIndex (parameterState, ids.eqDestination), (int) root.getProperty (ids.lane, -1),
                            root.getProperty (ids.eqInstance, juce::String()).toString(), root);
}

ModSlotState classifyModSlot (int source, int destination, int grainTarget, int oeqBand, int lane,
                              const juce::String& oeqInstanceId, const juce::ValueTree& state)
{
    ModSlotState s;
    s.source = source;
    s.destination = destination;
    s.grainTarget = grainTarget;
    s.oeqBand = oeqBand;
    s.lane = lane;
    s.oeqInstanceId = oeqInstanceId;

    s.hasEqBinding = oeqBand != 0 || varHasText (oeqInstanceId);
    // The band range is tested first, so a slot without a band never searches the FX chain.
    s.eqBindingLive = oeqBand >= 1 && oeqBand <= ModEqRouteTable::maxEqParameter && isEqBindingLive (state, oeqInstanceId, lane);

    // The order is the precedence: a live EQ binding wins over a plain destination, while a dead
    // one yields to it. Destination 0 with band 3 and an instance that is gone ends as
    // UnresolvedEqBinding.
    if (grainTarget >= 1)
        s.kind = ModSlotKind::Grain;
    else if (s.eqBindingLive)
        s.kind = ModSlotKind::EqBand;
    else if (destination >= 1)
        s.kind = ModSlotKind::Parameter;
    else if (s.hasEqBinding)
        s.kind = ModSlotKind::UnresolvedEqBinding;

    // A stale lane alone does not occupy a slot.
    s.isFree = source == 0 && destination == 0 && grainTarget == 0 && oeqBand == 0 && oeqInstanceId.isEmpty();
    // Source 3 with no target keeps kind None and so counts as incomplete, not active.
    s.isActive = ! s.isFree && source >= 1
                 && (s.kind == ModSlotKind::Parameter || s.kind == ModSlotKind::EqBand || s.kind == ModSlotKind::Grain);
    s.isIncomplete = ! s.isFree && ! s.isActive;
    return s;
}

bool isEqBindingLive (const juce::ValueTree& state, const juce::String& oeqInstanceId, int lane)
{
    if (! varHasText (oeqInstanceId) || ! juce::isPositiveAndBelow (lane, ModEqRouteTable::numLanes))
        return false;

    RorizorozLaneRef ref;
    // An instance that has moved to another lane than the slot's stored one no longer counts as
    // live.
    return resolveRorizorozParameterLane (state, oeqInstanceId, ref) && ref.lane == lane;
}

int foldFxChainDestination (int destination) noexcept
{
    // Destination 143 falls in the third run and becomes 129 + 143 - 142 = 130.
    for (const auto& run : foldRuns)
        if (destination >= run.firstChain && destination <= run.lastChain)
            return run.firstClassic + destination - run.firstChain;

    return destination;
}
