#pragma once

#include "Processor/Modulation/ModulationRouteEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <map>
#include <string>
#include <vector>

/** One indexed route, copied by value into each knob that shows it. */
struct ModulationRouteInfo
{
    int slotIndex = -1;            // 0..31
    int source = 0;                // MODn_SRC, at least 1
    int destination = 0;           // MODn_DST of a normal route; 0 for grain and EQ-band routes
    int grainTarget = 0;           // 1..18 for a grain route, else 0
    int oeqBand = 0;               // 1..30 for an EQ-band route, else 0
    int lane = -1;                 // FX chain lane 0..7 of an EQ-band or FX-chain route, else -1
    juce::String depthParameterId; // "MODn_DEPTH": knobs read the live depth when they paint
    juce::String parameterId;      // MODn_PARAM_ID
    juce::String displayName;      // MODn_DISPLAY
    juce::String oeqInstanceId;    // MODn_OEQ_INSTANCE_ID of an EQ-band route, else empty
};

/*  The editor's index of the routes in the processor's 32 modulation slots: which routes point
    at this control. It is derived from the parameter state alone and rebuilt after every slot
    change, then broadcast to the knobs (ChangeBroadcaster).

    Slot changes arrive from the 160 slot parameters and from the root properties ending in
    "_LANE", "_PARAM_ID", "_DISPLAY" and "_OEQ_INSTANCE_ID". On the message thread a change
    triggers the asynchronous rebuild, so many changes in one message-loop turn give one
    rebuild. Host automation and restores call in on other threads, where posting a message
    would allocate and lock: there a change only sets a flag, which a slow message-thread poll
    turns into the same rebuild. Depth changes are not indexed (knobs read depth live) and
    rebuild nothing.

    The editor owns one manager, made before its pages and destroyed after them. Lookups,
    rebuilds and the broadcast run on the message thread; the lists a lookup returns stay valid
    only until the next rebuild.
*/
class ModulationManager : public juce::AudioProcessorValueTreeState::Listener
    , public juce::ValueTree::Listener
    , public juce::AsyncUpdater
    , public juce::ChangeBroadcaster
    , private juce::Timer
{
public:
    using RouteList = std::vector<ModulationRouteInfo>;

    /** Registers for the slot parameters and the root tree, then indexes once. Message thread. */
    explicit ModulationManager (juce::AudioProcessorValueTreeState& parameterState);
    ~ModulationManager() override;

    //==============================================================================
    /** The normal routes to a destination; lane -1 for a destination outside the FX chain. */
    const RouteList& findRoutes (int destination, int lane) const;

    /** The routes to grain sub-target 1..18. */
    const RouteList& findGrainRoutes (int grainTarget) const;

    /** The routes to band code 1..30 of an ORVANE EQ instance; empty for another band or an
        empty id.
    */
    const RouteList& findOeqBandRoutes (int band, const juce::String& oeqInstanceId) const;

    /** Drops a pending rebuild, rebuilds at once and broadcasts; for writers of the UI that
        need the index current before they return.
    */
    void rebuildNow();

    /** How many times the index was built, the constructor's build included. */
    int getRebuildCount() const noexcept { return rebuildCount; }

    //==============================================================================
    /** Any thread. */
    void parameterChanged (const juce::String& parameterId, float newValue) override;

    /** The thread that changes the tree. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** A restore replaced the whole state: its slot properties may differ while no selector
        changed.
    */
    void valueTreeRedirected (juce::ValueTree& tree) override;

    void handleAsyncUpdate() override;

    /** How often the message thread looks for changes made on other threads. */
    static constexpr int pollIntervalMs = 100;

    /** The editor the manager serves: while its ornaments rest, the poll runs on its slow tick
        (EditorActivity::slowDownWhileResting). Message thread.
    */
    void restWith (juce::Component& editor) { restingEditor = &editor; }

private:
    /** One slot's parameters, looked up once; a missing one (or a non-choice selector) is null
        and keeps the slot out of the index.
    */
    struct Slot
    {
        ModulationSlotIds ids;
        juce::AudioParameterChoice *source = nullptr, *destination = nullptr, *grain = nullptr, *eqBand = nullptr;
        juce::RangedAudioParameter* depth = nullptr;
    };

    void timerCallback() override;
    void slotChanged();
    void rebuildIndex();

    juce::AudioProcessorValueTreeState& parameterState;
    std::array<Slot, ModEqRouteTable::numSlots> slots;

    std::map<int, RouteList> routesByDestination;
    std::map<int, RouteList> routesByGrainTarget;
    std::map<std::string, RouteList> routesByOeqBand;
    const RouteList emptyRoutes;

    std::atomic<bool> changedOffMessageThread { false };
    int rebuildCount = 0;
    juce::Component::SafePointer<juce::Component> restingEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationManager)
};
