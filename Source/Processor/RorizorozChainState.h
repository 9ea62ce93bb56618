#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class RorizorozEngine;

/*  The FX chain's state trees kept in step with the chain engine.

    The engine owns the live chain; the parameter state carries its description in three
    children of the root (FX/RorizorozStateTrees.h). This class makes sure a state always has
    them, captures the modules' values into "RorizorozModuleStates" before every save, rebuilds
    the engine from "RorizorozChain" after a restore, makes a module the active one of its
    type, and carries the values of states saved before every module had its own lane of
    parameters into the per-lane parameters (lane normalisation and the legacy migration).

    A module's live values are its per-lane parameters; a "ModuleState" mirrors them under the
    fixed-chain ids ("DIST_DRIVE"), so a state does not depend on the lane it was captured
    from. Every operation runs on the thread that edits or restores the state (the message
    thread, or a thread holding the message manager's lock), never on the audio thread, and
    does nothing when the engine is absent.
*/
class RorizorozChainState
{
public:
    struct Callbacks
    {
        /** The chain engine, or nullptr while there is none. */
        std::function<RorizorozEngine*()> getEngine;

        /** Refreshes the parameter snapshot so the audio thread sees newly written values. */
        std::function<void()> refreshParameterSnapshot;

        /** Moves an ORVANE EQ instance (its chain record and modulation routes) to another
            lane at a chain position; true when it moved.
        */
        std::function<bool (const juce::String& instanceId, int position, int lane)> moveOrvaneEqInstance;
    };

    RorizorozChainState (juce::AudioProcessorValueTreeState& parameters, Callbacks callbacks);

    //==============================================================================
    /** Adds the empty chain and UI trees when the state has none. */
    void initialiseStateTrees();

    /** For a state with a chain but no per-lane parameters: resets every lane, gives each
        usable Slot a distinct lane (its own when valid and free, else the lowest free one,
        first come first served) and seeds its parameters there from the fixed-chain ones;
        falls back to the legacy migration when no Slot was usable.
    */
    void normaliseChainTree();

    /** For a state without per-lane parameters and without a usable chain: resets every lane,
        seeds the six legacy modules' lanes 0..5 from the fixed-chain parameters and adds the
        legacy chain when the state has no chain at all.
    */
    void rebuildLegacyChain();

    //==============================================================================
    /** Rebuilds "RorizorozModuleStates" from the engine's modules and active ordinals. */
    void syncModuleStates();

    /** Makes the module the active one of its type and copies its stored values into the
        type's fixed-chain parameters (an ORVANE EQ only becomes active). Nothing unless both
        texts are non-empty.
    */
    void restoreModuleParameters (const juce::String& moduleId, const juce::String& typeName);

    /** Writes a stored "ModuleState" into the type's per-lane parameters at the lane, silently
        and clamped; nothing for a lane outside 0..7 or an unrecognised type.
    */
    static void applyModuleStateToLaneParameters (juce::AudioProcessorValueTreeState& parameters, const juce::String& typeName,
                                                  int lane, const juce::ValueTree& moduleState);

    /** After a rebuild: carries stored module values into the per-lane parameters of a state
        saved without them, re-applies every type's active module and captures.
    */
    void migrateLegacyModuleStates();

    /** Empties the engine and adds the modules "RorizorozChain" describes (the six legacy
        modules when there is no chain), then migrates. The chain tree itself is never
        changed. Returns one message per Slot the engine refused; empty when every Slot became
        a module.
    */
    juce::StringArray restoreChain();

    /** The rack's record of an edit: writes "RorizorozChain" from the engine's modules in
        chain order, replaces "RorizorozUI" by uiTree (or adds the empty one when uiTree is
        invalid and the state has none), both as the last children, and captures.

        An ORVANE EQ Slot keeps its instance id: the one the previous chain tree gave the
        module's id, else the one recorded on the module's lane. When the engine has put the
        module on another lane than the one recorded, the instance moves there first; a move
        that fails leaves the Slot without an instance id.
    */
    void writeChainTreeFromEngine (const juce::ValueTree& uiTree = {});

private:
    RorizorozEngine* getEngine() const { return callbacks.getEngine ? callbacks.getEngine() : nullptr; }
    juce::ValueTree& root() noexcept { return parameters.state; }
    bool stateHasLaneParameters();
    juce::String resolveOrvaneEqInstanceId (const juce::ValueTree& previousChain, const juce::String& moduleId, int position,
                                            int lane);

    juce::AudioProcessorValueTreeState& parameters;
    Callbacks callbacks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozChainState)
};
