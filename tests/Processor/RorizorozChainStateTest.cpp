/*
 * Checks that the saved chain trees, the per-lane parameters, the fixed-chain parameters and the
 * running engine stay in step. The restore tests take a state from one processor, edit its trees,
 * load it into a second one and compare the modules the engine then runs with the chain tree. The
 * other tests go the opposite way: they change the engine or the trees first, then call the
 * capture, write or restore step, and read the live state. Lanes and positions in the trees count
 * from 0, and so do the active ordinals, where -1 means that a type has no active module.
 */
#include "Processor/FxChainStateTestSupport.h"

#include "Parameters/FxModuleTypes.h"
#include "FX/OrvaneEqChainRecords.h"
#include "Processor/ProcessorFxChain.h"

#include <thread>

using namespace orvane::test;
using namespace rorizoroz;

namespace
{
/** A saved state as an older version wrote it: no per-lane parameters, the given chain (none
    when slots is empty and withChain is false) and the given fixed-chain values.
*/
juce::ValueTree makeStateWithoutLaneParameters (CopperWrenAudioProcessor& processor,
                                                const std::vector<std::pair<juce::String, int>>& slots, bool withChain,
                                                const std::vector<std::pair<juce::String, float>>& fixedValues)
{
    auto tree = processor.copyStateForSave();

    // Counts down because removeChild moves the later children one place forward; counting up
    // would skip the child after each removed one.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);

        if ((child.hasType ("PARAM") && child["id"].toString().startsWith ("rorizoroz_")) || child.hasType (chainType)
            || child.hasType (moduleStatesType))
            tree.removeChild (i, nullptr);
    }

    // withChain alone decides whether a chain is stored. With true and no slots the state holds an
    // empty chain, which is a different input from a state with no chain tree at all.
    if (withChain)
    {
        auto chain = createDefaultRorizorozChainTree();

        // The Slots carry a type and a lane but no bypass and no instance id, so a restore has to
        // cope without them.
        for (const auto& [type, lane] : slots)
            chain.appendChild (juce::ValueTree (slotType, { { typeProperty, type }, { laneProperty, lane } }), nullptr);

        tree.appendChild (chain, nullptr);
    }

    for (const auto& [id, value] : fixedValues)
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);
        // Going to 0..1 and back stores the value the parameter itself would hold, limited to its
        // range and snapped to its steps, so that later comparisons don't fail on a value it could
        // not take. The id must name an existing parameter, since the pointer is used directly.
        tree.getChildWithProperty ("id", id).setProperty ("value", parameter->convertFrom0to1 (parameter->convertTo0to1 (value)), nullptr);
    }

    return tree;
}

// Reads the lanes from the live state's chain tree, whereas describeChain is used for the modules
// themselves; comparing both shows whether tree and engine agree. A missing chain gives an invalid
// tree without children, hence an empty array.
juce::Array<int> chainLanes (CopperWrenAudioProcessor& processor)
{
    juce::Array<int> lanes;

    for (const auto& slot : processor.getValueTreeState().state.getChildWithName (chainType))
        lanes.add (readLane (slot));

    return lanes;
}
} // namespace

TEST (RorizorozChainState, ANewProcessorCarriesTheThreeChainTrees)
{
    CopperWrenAudioProcessor processor;
    const auto& root = processor.getValueTreeState().state;

    const auto chain = root.getChildWithName (chainType);
    ASSERT_TRUE (chain.isValid());
    // A missing property would convert to 0, so comparing with 1 also proves that the version was
    // written.
    EXPECT_EQ ((int) chain[versionProperty], 1);
    EXPECT_EQ (chain.getNumChildren(), 0);

    const auto ui = root.getChildWithName (uiType);
    ASSERT_TRUE (ui.isValid());
    EXPECT_EQ ((int) ui[versionProperty], 1);
    EXPECT_EQ ((int) ui[focusedIndexProperty], -1);

    const auto states = root.getChildWithName (moduleStatesType);
    ASSERT_TRUE (states.isValid());
    EXPECT_EQ ((int) states[versionProperty], 1);
    EXPECT_EQ (states.getNumChildren(), 0);

    // The fallback of 99 tells a missing property apart from a real ordinal: without it, absence
    // would be reported as 0, which elsewhere means the first module of the type.
    for (const auto& type : fxModuleTypes)
        EXPECT_EQ ((int) states.getProperty (makeActiveOrdinalProperty (type.name), 99), -1) << type.name;
}

TEST (RorizorozChainState, OldStatesGetDistinctLanesSeededFromTheirFixedChainValues)
{
    // Fixed-chain values every case stores; each seeded lane must take them.
    const std::vector<std::pair<juce::String, float>> fixed { { "DIST_DRIVE", 12.0f }, { "DELAY_TIME", 500.0f },
                                                              { "CHORUS_RATE", 3.0f }, { "PHASER_RATE", 2.0f } };

    struct Case
    {
        const char* name;
        bool withChain;
        std::vector<std::pair<juce::String, int>> slots;
        juce::StringArray expectedModules;    // type@lane after the restore
        juce::Array<int> expectedTreeLanes;   // of the chain tree after the restore
    };

    // In the first case Distortion keeps lane 5. Delay's 9 is no usable lane, so it takes the
    // lowest free one, 0. Chorus wanted 0, now taken, and gets 1; Phaser wanted 5, also taken, and
    // gets 2. Without a chain the six fixed-chain modules appear on lanes 0 to 5 in their fixed
    // order. A Slot with an empty type starts no module, yet stays in the tree with its lane 4
    // untouched.
    const Case cases[] {
        { "lanes 5, 9, 0, 5", true, { { "Distortion", 5 }, { "Delay", 9 }, { "Chorus", 0 }, { "Phaser", 5 } },
          { "Distortion@5", "Delay@0", "Chorus@1", "Phaser@2" }, { 5, 0, 1, 2 } },
        { "no chain", false, {},
          { "Distortion@0", "EQ@1", "Delay@2", "Reverb@3", "Chorus@4", "Phaser@5" }, { 0, 1, 2, 3, 4, 5 } },
        { "only an empty type", true, { { "", 4 } }, {}, { 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CopperWrenAudioProcessor source;
        const auto old = makeStateWithoutLaneParameters (source, c.slots, c.withChain, fixed);

        CopperWrenAudioProcessor processor;
        // No case puts a module on lane 6, so only a reset of the unused lanes can bring this 30
        // back to 0.
        setPlain (processor, laneId (6, "Distortion", "drive"), 30.0f);   // reset by the migration
        restoreTree (processor, old);

        EXPECT_EQ (processor.getRestoreStatus().stage, RestoreStage::Success);
        EXPECT_EQ (describeChain (processor), c.expectedModules);
        EXPECT_EQ (chainLanes (processor), c.expectedTreeLanes);
        EXPECT_FLOAT_EQ (plainOf (processor, laneId (6, "Distortion", "drive")), 0.0f);

        // The legacy modules' lanes hold the fixed-chain values whether or not the chain names them.
        const bool legacyLanes = c.expectedModules.isEmpty() || c.expectedModules.contains ("EQ@1");

        // True for the cases without a chain and with only an empty type. In the latter no module
        // runs, but the lanes 0, 2, 4 and 5 are still seeded.
        if (legacyLanes)
        {
            EXPECT_FLOAT_EQ (plainOf (processor, laneId (0, "Distortion", "drive")), 12.0f);
            EXPECT_NEAR (plainOf (processor, laneId (2, "Delay", "time")), 500.0f, 0.01f);
            EXPECT_FLOAT_EQ (plainOf (processor, laneId (4, "Chorus", "rate")), 3.0f);
            EXPECT_FLOAT_EQ (plainOf (processor, laneId (5, "Phaser", "rate")), 2.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ (plainOf (processor, laneId (5, "Distortion", "drive")), 12.0f);
            EXPECT_NEAR (plainOf (processor, laneId (0, "Delay", "time")), 500.0f, 0.01f);
            EXPECT_FLOAT_EQ (plainOf (processor, laneId (1, "Chorus", "rate")), 3.0f);
            EXPECT_FLOAT_EQ (plainOf (processor, laneId (2, "Phaser", "rate")), 2.0f);
            // Delay sits on lane 0 in this case, so that lane's Distortion drive stays at 0: a
            // lane is seeded for the type it holds, not for every type.
            EXPECT_FLOAT_EQ (plainOf (processor, laneId (0, "Distortion", "drive")), 0.0f);
        }
    }
}

TEST (RorizorozChainState, AStateWithLaneParametersKeepsItsLaneValues)
{
    CopperWrenAudioProcessor source;
    source.addModule (0, "Distortion");
    source.writeRorizorozChainFromEngine();
    // The lane says 7 and the fixed chain 20 on purpose. Were the state mistaken for one without
    // lane parameters, seeding would overwrite the 7 with 20.
    setPlain (source, laneId (0, "Distortion", "drive"), 7.0f);
    setPlain (source, "DIST_DRIVE", 20.0f);
    const auto saved = source.copyStateForSave();

    CopperWrenAudioProcessor processor;
    restoreTree (processor, saved);

    EXPECT_EQ (describeChain (processor), juce::StringArray ("Distortion@0"));
    EXPECT_FLOAT_EQ (plainOf (processor, laneId (0, "Distortion", "drive")), 7.0f);
    // The marker property must not remain in the live state after a restore, or it would be
    // carried along with it.
    EXPECT_FALSE (processor.getValueTreeState().state.hasProperty ("__r22_loaded_had_lane_params"));
}

TEST (RorizorozChainState, CaptureMirrorsEachModulesLaneValuesUnderFixedChainIds)
{
    CopperWrenAudioProcessor processor;
    const auto delay = processor.addModule (0, "Delay");
    const auto distortion = processor.addModule (1, "Distortion");
    setPlain (processor, laneId (0, "Delay", "time"), 800.0f);
    setPlain (processor, laneId (1, "Distortion", "drive"), 9.0f);

    processor.syncRorizorozModuleStates();
    const auto states = processor.getValueTreeState().state.getChildWithName (moduleStatesType);
    ASSERT_EQ (states.getNumChildren(), 2);

    const auto first = states.getChild (0);
    EXPECT_EQ (first[idProperty].toString(), delay);
    EXPECT_EQ (first[typeProperty].toString(), "Delay");
    // Module states hold plain values under the fixed-chain ids, so 800 is stored as 800 and not
    // as a 0..1 position.
    EXPECT_NEAR ((double) first["DELAY_TIME"], 800.0, 0.01);
    EXPECT_EQ (states.getChild (1)[idProperty].toString(), distortion);
    EXPECT_DOUBLE_EQ ((double) states.getChild (1)["DIST_DRIVE"], 9.0);

    // One value per map row whose lane parameter exists.
    int expectedValues = 0;

    for (const auto& row : getRorizorozModuleParamMap ("Delay"))
        expectedValues += processor.getValueTreeState().getParameter (laneId (0, "Delay", row.suffix)) != nullptr ? 1 : 0;

    // The two extra properties are the id and the type. Any other property added to a module state
    // breaks this count.
    EXPECT_EQ (first.getNumProperties(), expectedValues + 2);

    // Ordinals count within one type, not along the chain: Distortion is the second module but the
    // first of its type, so it gets 0 as well.
    EXPECT_EQ ((int) states[makeActiveOrdinalProperty ("Delay")], 0);
    EXPECT_EQ ((int) states[makeActiveOrdinalProperty ("Distortion")], 0);
    EXPECT_EQ ((int) states[makeActiveOrdinalProperty ("Reverb")], -1);
}

TEST (RorizorozChainState, TheActiveModuleOfATypeGivesItsValuesToTheFixedChainParameters)
{
    CopperWrenAudioProcessor processor;
    const auto first = processor.addModule (0, "Delay");
    const auto second = processor.addModule (1, "Delay");
    setPlain (processor, laneId (0, "Delay", "time"), 300.0f);
    setPlain (processor, laneId (1, "Delay", "time"), 1200.0f);
    processor.writeRorizorozChainFromEngine();

    // Makes the second Delay the active one and copies its lane's values to the fixed-chain
    // parameters: the ordinal becomes 1 and DELAY_TIME 1200.
    processor.restoreRorizorozModuleParameters (second, "Delay");
    const auto& root = processor.getValueTreeState().state;
    EXPECT_EQ ((int) root.getChildWithName (moduleStatesType)[makeActiveOrdinalProperty ("Delay")], 1);
    EXPECT_NEAR (plainOf (processor, "DELAY_TIME"), 1200.0f, 0.01f);

    // The rack removes the second: the first becomes active and gives back its own values.
    processor.syncRorizorozModuleStates();
    // Values are captured before the removal, and the chain is rewritten before the remaining
    // module is restored. The first Delay is then ordinal 0, and DELAY_TIME must move from 1200 to
    // 300, so a leftover value can't pass.
    processor.removeModule (second);
    processor.writeRorizorozChainFromEngine();
    processor.restoreRorizorozModuleParameters (first, "Delay");
    EXPECT_EQ ((int) root.getChildWithName (moduleStatesType)[makeActiveOrdinalProperty ("Delay")], 0);
    EXPECT_NEAR (plainOf (processor, "DELAY_TIME"), 300.0f, 0.01f);

    processor.restoreRorizorozModuleParameters ({}, "Delay");   // nothing without an id
    EXPECT_NEAR (plainOf (processor, "DELAY_TIME"), 300.0f, 0.01f);
}

TEST (RorizorozChainState, TheRebuildKeepsLanesAndBypassAndReportsEverySlotItCannotRestore)
{
    CopperWrenAudioProcessor source;
    auto state = source.copyStateForSave();
    auto chain = createDefaultRorizorozChainTree();

    const auto addSlot = [&chain] (const juce::String& type, int lane, int bypass)
    {
        chain.appendChild (juce::ValueTree (slotType, { { typeProperty, type }, { laneProperty, lane }, { bypassProperty, bypass } }),
                           nullptr);
    };

    addSlot ("Reverb", 3, 0);
    addSlot ("Delay", 3, 1);
    addSlot ("", 1, 0);            // skipped without a gap
    addSlot ("Flanger", 2, 0);     // a type this version does not know
    addSlot ("Chorus", 0, 0);

    // The first Phaser gets lane 7 and the next four the free lanes 2, 4, 5 and 6. With Reverb,
    // Delay and Chorus that makes eight modules, so the sixth Phaser has no place.
    for (int i = 0; i < 6; ++i)
        addSlot ("Phaser", 7, 0);  // the last one finds the chain full

    replaceChildOfSameType (state, chain);

    CopperWrenAudioProcessor processor;
    restoreTree (processor, state);

    // The trailing "!" marks a bypassed module. Delay keeps its bypass although it moves from lane
    // 3 to 0. Neither the empty Slot nor the unknown Flanger reserves its lane: Chorus takes 1 and
    // a Phaser takes 2.
    EXPECT_EQ (describeChain (processor),
               juce::StringArray ({ "Reverb@3", "Delay@0!", "Chorus@1", "Phaser@7", "Phaser@2", "Phaser@4", "Phaser@5", "Phaser@6" }));

    const auto status = processor.getRestoreStatus();
    EXPECT_EQ (status.stage, RestoreStage::Success);
    // Reported positions count from 1 over all Slots, the empty one included: Flanger is the
    // fourth, and the last Phaser is 5 + 6 = 11. Slots that can't be restored are reported in the
    // message while the stage remains Success.
    EXPECT_TRUE (status.message.contains ("\"Flanger\" module (position 4)")) << status.message;
    EXPECT_TRUE (status.message.contains ("\"Phaser\" module (position 11)")) << status.message;

    // The chain tree is never shortened: all eleven Slots are still there.
    EXPECT_EQ (processor.getValueTreeState().state.getChildWithName (chainType).getNumChildren(), 11);
}

TEST (RorizorozChainState, MigrationPairsModuleStatesByPositionThenById)
{
    CopperWrenAudioProcessor source;
    // No fixed-chain values are given, so the 900 and 20 expected below have to come from the
    // module states added next.
    auto state = makeStateWithoutLaneParameters (source, { { "Delay", 0 }, { "Distortion", 1 } }, true, {});

    juce::ValueTree states (moduleStatesType, { { versionProperty, 1 } });
    // Renumbered id, same type at the same position: found by position.
    states.appendChild (juce::ValueTree (moduleStateType, { { idProperty, "Delay_77" }, { typeProperty, "Delay" }, { "DELAY_TIME", 900.0 } }), nullptr);
    // Another type at position 1: the Distortion is found by its id (a fresh engine names it Distortion_1).
    states.appendChild (juce::ValueTree (moduleStateType, { { idProperty, "Reverb_5" }, { typeProperty, "Reverb" } }), nullptr);
    states.appendChild (juce::ValueTree (moduleStateType, { { idProperty, "Distortion_1" }, { typeProperty, "Distortion" }, { "DIST_DRIVE", 20.0 } }), nullptr);
    states.setProperty (makeActiveOrdinalProperty ("Delay"), 0, nullptr);
    state.appendChild (states, nullptr);

    CopperWrenAudioProcessor processor;
    restoreTree (processor, state);

    ASSERT_EQ (describeChain (processor), juce::StringArray ({ "Delay@0", "Distortion@1" }));
    // The lookup by id works only if the engine gives the Distortion this very name, so the test
    // stops here if the naming changes.
    ASSERT_EQ (processor.getFxChain().getEngine().getEntry (1).moduleId, "Distortion_1");
    EXPECT_NEAR (plainOf (processor, laneId (0, "Delay", "time")), 900.0f, 0.01f);
    EXPECT_FLOAT_EQ (plainOf (processor, laneId (1, "Distortion", "drive")), 20.0f);
    // The stored ordinal 0 is resolved to the id that the engine's first entry has now; the saved
    // id Delay_77 is not expected to survive.
    EXPECT_EQ (processor.getFxChain().getEngine().getActiveModuleIdForType ("Delay"), processor.getFxChain().getEngine().getEntry (0).moduleId);
}

TEST (RorizorozChainState, AnOrvaneEqTheEngineMovedKeepsItsInstanceAndItsRoutesFollowUnlessTheMoveFails)
{
    CopperWrenAudioProcessor processor;
    const auto instanceId = processor.getFxChain().addOrvaneEqModule (0);
    ASSERT_FALSE (instanceId.isEmpty());
    // A ValueTree copy refers to the same shared data, so the edits made through root change the
    // processor's live state.
    auto root = processor.getValueTreeState().state;
    ASSERT_EQ (readLane (root.getChildWithName (chainType).getChild (0)), 0);

    // Recorded on lane 3 (chain, module state and a modulation route agree), while the engine
    // runs the module on lane 0: the write moves the instance to lane 0.
    const auto recordOnLane = [&root, &instanceId] (int lane, bool moduleStateToo) {
        root.getChildWithName (chainType).getChild (0).setProperty (laneProperty, lane, nullptr);

        // With false, the Slot alone changes and the module state keeps its lane, which makes the
        // two records contradict each other.
        if (moduleStateToo)
            for (auto state : root.getChildWithName (moduleStatesType))
                if (state[instanceIdProperty].toString() == instanceId)
                    state.setProperty (laneProperty, lane, nullptr);
    };

    recordOnLane (3, true);
    root.setProperty (makeModInstanceIdKey (5), instanceId, nullptr);
    root.setProperty (makeModLaneKey (5), 3, nullptr);
    processor.writeRorizorozChainFromEngine();
    // Fetched again after the write, so that the checks read the Slot now in the chain and not an
    // older handle.
    auto slot = root.getChildWithName (chainType).getChild (0);
    EXPECT_EQ (slot[instanceIdProperty].toString(), instanceId);
    EXPECT_EQ (readLane (slot), 0);
    // The route names the instance by id and lane; its lane has to follow from 3 to 0, or the two
    // would no longer point at the same place.
    EXPECT_EQ ((int) root[makeModLaneKey (5)], 0);

    // Records that disagree cannot be moved: the Slot loses its instance id.
    recordOnLane (3, false);
    processor.writeRorizorozChainFromEngine();
    slot = root.getChildWithName (chainType).getChild (0);
    EXPECT_FALSE (slot.hasProperty (instanceIdProperty));
    // Even when the instance can't be moved, the Slot still takes the engine's lane; only its link
    // to the instance is dropped.
    EXPECT_EQ (readLane (slot), 0);
}

TEST (RorizorozChainState, TheRacksWriteReplacesTheUiTreeAndReachesSavesFromOtherThreads)
{
    CopperWrenAudioProcessor processor;
    processor.addModule (0, "Delay");
    juce::ValueTree ui (uiType, { { versionProperty, 1 } });
    ui.appendChild (juce::ValueTree (cardType, { { "expanded", false } }), nullptr);
    ui.setProperty (focusedIndexProperty, -1, nullptr);
    // Passing a tree replaces the stored UI tree in the same call that rewrites the chain.
    processor.writeRorizorozChainFromEngine (ui);

    // A host saving from its own thread reads the copy kept for it: both trees are there.
    juce::ValueTree fromThread;
    std::thread saver ([&] { fromThread = processor.copyStateForSave(); });
    // The thread writes fromThread by reference, so it must have finished before the tree is read
    // here.
    saver.join();
    EXPECT_EQ (fromThread.getChildWithName (chainType).getNumChildren(), 1);
    // Compares type, properties and children, so an equal copy passes; it need not be the same
    // shared tree.
    EXPECT_TRUE (fromThread.getChildWithName (uiType).isEquivalentTo (ui));
}
