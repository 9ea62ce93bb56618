/*
 * Exercises the effect chain engine with probe modules that log their creation, processing and
 * deletion. An edit changes the message side's chain at once and queues a command. The audio side
 * applies it when it drains the queue, and puts removed modules into a return ring, which
 * serviceQueues empties by deleting them on the message thread. The tests therefore edit first,
 * then run a block or settle, and only then compare the two sides. Most of them play both roles on
 * one thread, so the order of drains and services is exact. The last test runs a real second
 * thread.
 */
#include "FxModuleTestSupport.h"
#include "ProbeModule.h"
#include "Support/AudioThreadGuard.h"
#include "Support/DeadlockWatchdog.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

using orvane::test::ProbeLog;
using orvane::test::ProbeModule;

namespace
{
/** A probe engine, its log, and a stereo block to run through it on the calling thread. */
struct ProbeChain
{
    // Declared before the engine and so destroyed after it: modules deleted by the engine's
    // destructor still find the log and its scope alive.
    ProbeLog log;
    ProbeLog::Scope scope { log };
    RorizorozEngine engine { &ProbeModule::make };
    juce::AudioBuffer<float> buffer { 2, 64 };
    ParameterSnapshot snapshot;
    ModulatedFxBlock offsets;

    /** One block as the processor runs it: drain, offsets, parameters, drain and process. */
    void runBlock()
    {
        // Both are reset per block, so processedLanes() reports the latest block only, and a
        // sample's value tells how many modules ran, as each active probe adds 1.0 to it.
        log.numProcessed = 0;
        buffer.clear();
        orvane::test::runChainBlock (engine, buffer, snapshot, offsets);
    }

    /** Applies everything queued, retiring and deleting removed modules as the timer would. */
    void settle()
    {
        // Limited to 100 rounds, so a queue that never empties shows up as a failed expectation in
        // the test and not as an endless loop.
        for (int round = 0; round < 100 && engine.getNumPendingCommands() > 0; ++round)
        {
            // Servicing comes first because a drain cannot get past a removal while the return
            // ring is full, and commands waiting behind the command ring need room in it.
            engine.serviceQueues();
            engine.drainCommandQueue();
        }

        // The last drain may have retired modules after the last service. Without this call they
        // would still be alive when a test compares created with destroyed.
        engine.serviceQueues();
    }

    // The position must be a valid one in the message side's chain. The cast holds because
    // ProbeChain's engine gets its modules from ProbeModule::make.
    ProbeModule& probeAt (int position) const
    {
        return *dynamic_cast<ProbeModule*> (engine.getEntry (position).module);
    }

    std::vector<juce::String> ids() const
    {
        std::vector<juce::String> result;
        for (int i = 0; i < engine.getNumModules(); ++i)
            result.push_back (engine.getEntry (i).moduleId);
        return result;
    }

    std::vector<int> processedLanes() const
    {
        // Only the first numProcessed entries belong to the latest block; what lies beyond them is
        // left out.
        return { log.processedLanes.begin(), log.processedLanes.begin() + log.numProcessed };
    }
};

/** The audio side describes the same chain as the message side: order, modules, lanes, bypass. */
void expectViewsAgree (const RorizorozEngine& engine)
{
    // Needs a drained queue, since pending edits make the two sides differ. A mismatch leaves this
    // helper before the loop can ask for processing positions that don't exist, but the calling
    // test goes on.
    ASSERT_EQ (engine.getProcessingCount(), engine.getNumModules());

    for (int position = 0; position < engine.getNumModules(); ++position)
    {
        const auto& entry = engine.getEntry (position);
        // Two steps: the chain position gives a slot index, and the slot holds the module. The
        // lane is a separate field of the slot, so a move can reorder positions while the lane
        // stays.
        const auto& slot = engine.getSlot (engine.getProcessingSlot (position));

        SCOPED_TRACE (entry.moduleId);
        EXPECT_TRUE (slot.occupied);
        EXPECT_EQ (slot.module.get(), entry.module);
        EXPECT_EQ (slot.moduleNumber, entry.moduleNumber);
        EXPECT_EQ (slot.lane, entry.lane);
        EXPECT_EQ (slot.bypassed, entry.bypassed);
    }
}

} // namespace

//==============================================================================
TEST (RorizorozEngineEditing, IdsCountAcrossTypesAndInsertPositionsAreClamped)
{
    ProbeChain chain;

    EXPECT_EQ (chain.engine.addModule (0, "Delay"), "Delay_0");
    EXPECT_EQ (chain.engine.addModule (1, "EQ"), "EQ_1");
    // Step by step: Delay_0, EQ_1 becomes Reverb_2, Delay_0, EQ_1; then Delay_3 goes to the end,
    // and OrvaneEQ_4 at index 1 pushes Delay_0 to index 2. The number is counted over the whole
    // engine, not per type.
    EXPECT_EQ (chain.engine.addModule (-5, "Reverb"), "Reverb_2") << "a negative index inserts first";
    EXPECT_EQ (chain.engine.addModule (99, "Delay"), "Delay_3") << "an index past the end appends";
    EXPECT_EQ (chain.engine.addModule (1, "OrvaneEQ"), "OrvaneEQ_4");

    const std::vector<juce::String> expected { "Reverb_2", "OrvaneEQ_4", "Delay_0", "EQ_1", "Delay_3" };
    EXPECT_EQ (chain.ids(), expected);

    // Lanes follow the order of adding, not the chain order; the audio side processes in chain order.
    chain.runBlock();
    EXPECT_EQ (chain.processedLanes(), (std::vector<int> { 2, 4, 0, 1, 3 }));
    expectViewsAgree (chain.engine);
    EXPECT_EQ (chain.buffer.getSample (1, 10), 5.0f) << "every module processed the block once";
}

TEST (RorizorozEngineEditing, LanesPreferTheRequestedFreeLaneElseTheLowestFree)
{
    ProbeChain chain;
    auto& engine = chain.engine;

    engine.addModuleAtSlot (0, "Delay", 3);
    engine.addModuleAtSlot (1, "Delay", 5);

    struct Case { int preferred; int expectedLane; };
    // The cases build on each other, as each module added keeps its lane. With 3 and 5 taken at
    // the start, the first three cases use up 0, 1 and 2, while 7 and 4 are still free when asked
    // for. Reordering the rows changes the expected lanes.
    const Case cases[] = {
        { 3, 0 },   // taken: lowest free
        { 9, 1 },
        { -1, 2 },
        { 7, 7 },
        { 4, 4 },
    };

    for (const auto& c : cases)
    {
        const auto id = engine.addModuleAtSlot (engine.getNumModules(), "Chorus", c.preferred);
        EXPECT_EQ (engine.getEntry (engine.findEntryIndexById (id)).lane, c.expectedLane) << "preferred " << c.preferred;
    }

    // The earlier modules keep their lanes, even the one whose lane was asked for again.
    EXPECT_EQ (engine.getEntry (0).lane, 3);
    EXPECT_EQ (engine.getEntry (1).lane, 5);
}

TEST (RorizorozEngineEditing, ANinthModuleAndUnknownTypesAreRefusedWithoutUsingAnId)
{
    ProbeChain chain;
    auto& engine = chain.engine;

    // Type names must match exactly: wrong case, a trailing space or a longer name is refused with
    // an empty id.
    for (const auto* name : { "distortion", "Distortion ", "", "Spectral Prism" })
        EXPECT_TRUE (engine.addModule (0, name).isEmpty()) << "'" << name << "'";

    // Numbering from Phaser_0 also shows that the four refusals above took no number.
    for (int i = 0; i < RorizorozEngine::maxModules; ++i)
        EXPECT_EQ (engine.addModule (i, "Phaser"), "Phaser_" + juce::String (i));

    EXPECT_TRUE (engine.addModule (0, "Phaser").isEmpty());
    EXPECT_EQ (engine.getNumModules(), 8);

    // Frees both a place in the chain and lane 3. The next module takes that lane but not the
    // number 3: numbers go on counting, lanes are reused.
    engine.removeModule ("Phaser_3");
    EXPECT_EQ (engine.addModule (0, "Prism"), "Prism_8") << "refusals used up no id";
    EXPECT_EQ (engine.getEntry (0).lane, 3) << "the freed lane is reused";

    chain.settle();
    expectViewsAgree (engine);
    // Eight Phasers and one Prism. The refused calls created no module at all, and the one
    // deletion is Phaser_3, which needs the settle above to get through the return ring.
    EXPECT_EQ (chain.log.created.load(), 9);
    EXPECT_EQ (chain.log.destroyed.load(), 1);
}

TEST (RorizorozEngineEditing, NoOpEditsChangeNothingAndReportNoChange)
{
    ProbeChain chain;
    auto& engine = chain.engine;
    engine.addModule (0, "Delay");
    engine.addModule (1, "EQ");
    engine.addModule (2, "Reverb");

    int changes = 0;
    engine.onChainChanged = [&changes] { ++changes; };
    // Nothing has been drained, so the three adds are still pending. The comparison below is
    // against that count, not against zero.
    const int pendingBefore = engine.getNumPendingCommands();

    engine.moveModule (2, 2);
    // With three modules, 8 is no valid target. A move is ignored when out of range, unlike an
    // insert, whose index is clamped.
    engine.moveModule (0, 8);
    engine.moveModule (-1, 0);
    engine.moveModule (0, -1);
    engine.removeModule ("Delay_7");
    // This is a type name and not an id; the module is called Reverb_2, so nothing matches.
    engine.setModuleBypassed ("Reverb", true);

    EXPECT_EQ (changes, 0);
    EXPECT_EQ (engine.getNumPendingCommands(), pendingBefore);
    EXPECT_EQ (chain.ids(), (std::vector<juce::String> { "Delay_0", "EQ_1", "Reverb_2" }));

    // The second index is the position after the move: the first module ends up last and the other
    // two close up. One edit gives one notification.
    engine.moveModule (0, 2);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (chain.ids(), (std::vector<juce::String> { "EQ_1", "Reverb_2", "Delay_0" }));
}

TEST (RorizorozEngineEditing, MovesAndBypassReachTheAudioSideInOrder)
{
    ProbeChain chain;
    auto& engine = chain.engine;

    for (int i = 0; i < 5; ++i)
        engine.addModule (i, "Delay");

    engine.moveModule (0, 4);
    engine.moveModule (3, 1);
    // This pair checks the order of commands. If the two were applied the other way round, lane 2
    // would stay bypassed and be missing from the processed lanes.
    engine.setModuleBypassed ("Delay_2", true);
    engine.setModuleBypassed ("Delay_2", false);
    engine.setModuleBypassed ("Delay_3", true);

    // Chain order by lane: 1 2 3 4 0, then 4 moves to position 1: 1 4 2 3 0; lane 3 bypassed.
    chain.runBlock();
    // Lane 3 is bypassed and so not processed, but it keeps its place in the chain, which the
    // comparison of both sides confirms.
    EXPECT_EQ (chain.processedLanes(), (std::vector<int> { 1, 4, 2, 0 }));
    expectViewsAgree (engine);
}

TEST (RorizorozEngineEditing, ActiveModuleOfATypeFollowsRemovalsAndExplicitChoice)
{
    ProbeChain chain;
    auto& engine = chain.engine;

    EXPECT_TRUE (engine.getActiveModuleIdForType ("Delay").isEmpty());
    engine.addModule (0, "Delay");
    EXPECT_EQ (engine.getActiveModuleIdForType ("Delay"), "Delay_0") << "the first module of a type is active";
    engine.addModule (0, "Delay");
    // The choice is held as an ordinal among the modules of the type, not as an id. Ordinal 0 now
    // means the newly inserted module.
    EXPECT_EQ (engine.getActiveModuleIdForType ("Delay"), "Delay_1") << "a module inserted in front becomes active";
    engine.addModule (2, "Delay");
    engine.addModule (1, "EQ");

    // Chain: Delay_1, EQ_3, Delay_0, Delay_2.
    engine.setActiveModuleIdForType ("Delay", "Delay_2");
    EXPECT_EQ (engine.getActiveModuleIdForType ("Delay"), "Delay_2");
    // The ordinal counts Delays only, the entry index counts all modules: Delay_2 is ordinal 2 but
    // entry 3, because EQ_3 stands between.
    EXPECT_EQ (engine.getActiveModuleForType ("Delay"), engine.getEntry (3).module);

    engine.setActiveModuleIdForType ("Delay", "EQ_3");
    engine.setActiveModuleIdForType ("Echo", "Delay_0");
    EXPECT_EQ (engine.getActiveModuleIdForType ("Delay"), "Delay_2") << "an id of another type changes nothing";

    engine.removeModule ("Delay_1");    // stood before the active one
    // Removing a Delay in front of the chosen one must lower the ordinal from 2 to 1. Left at 2,
    // it would point past the two Delays that remain.
    EXPECT_EQ (engine.getActiveModuleIdForType ("Delay"), "Delay_2");

    engine.addModule (9, "Delay");      // Delay_0, Delay_2, Delay_4; active ordinal 1
    engine.setActiveModuleIdForType ("Delay", "Delay_4");
    engine.removeModule ("Delay_4");    // the active one, last: limited to the remaining
    // The ordinal was 2 with three Delays. With two left it is limited to 1, which is Delay_2.
    EXPECT_EQ (engine.getActiveModuleIdForType ("Delay"), "Delay_2");

    engine.setActiveModuleIdForType ("Delay", "");
    EXPECT_EQ (engine.getActiveModuleIdForType ("Delay"), "Delay_0") << "no choice reads as the first";

    engine.removeModule ("Delay_0");
    engine.removeModule ("Delay_2");
    EXPECT_TRUE (engine.getActiveModuleIdForType ("Delay").isEmpty());
    EXPECT_EQ (engine.getActiveModuleForType ("Delay"), nullptr);
    // The choice is kept per type, so emptying the Delays leaves the EQ's as it was.
    EXPECT_EQ (engine.getActiveModuleIdForType ("EQ"), "EQ_3");
}

TEST (RorizorozEngineEditing, ModulesAreFoundByClassAndByTypeAndLane)
{
    ProbeChain chain;
    auto& engine = chain.engine;
    engine.addModuleAtSlot (0, "EQ", 6);
    engine.addModuleAtSlot (0, "OrvaneEQ", 2);

    // The second insert at index 0 puts OrvaneEQ in front. Type and lane must both match: lane 6
    // is in use, but by an EQ, so the next lookup gives null.
    EXPECT_EQ (engine.findModule ("OrvaneEQ", 2), engine.getEntry (0).module);
    EXPECT_EQ (engine.findModule ("OrvaneEQ", 6), nullptr);
    EXPECT_EQ (engine.findModule ("EQ", 6), engine.getEntry (1).module);
    // Both modules are probes, so this picks the first in chain order, which is the one added
    // last.
    EXPECT_EQ (engine.findFirstModuleOfClass<ProbeModule>(), engine.getEntry (0).module);
}

//==============================================================================
TEST (RorizorozEngineBlocks, BypassedModulesKeepReceivingValuesAtTheirOwnLane)
{
    ProbeChain chain;
    auto& engine = chain.engine;
    engine.addModuleAtSlot (0, "Distortion", 5);
    engine.addModuleAtSlot (1, "Distortion", 2);
    engine.setModuleBypassed ("Distortion_0", true);

    // 7 is neither module's lane, so a value read at the caller's position, or a position not put
    // back, would show. Drive equals the lane and the offset a tenth of it, which makes each
    // result name the lane it was read from.
    chain.snapshot.currentFxChainPosition = 7;
    chain.snapshot.fxSlots.distDrive = { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f };
    chain.offsets.offsets[(size_t) FxModTarget::distDrive] = { 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f };

    // Two blocks are needed. Offsets are handed over before the parameters, so in the first block
    // the modules haven't yet learned their lane from a parameter update; the second block reads
    // 0.5 at lane 5 and 0.2 at lane 2.
    chain.runBlock();
    chain.runBlock();

    auto& bypassed = chain.probeAt (0);
    auto& active = chain.probeAt (1);

    EXPECT_EQ (chain.snapshot.currentFxChainPosition, 7) << "the caller's lane is put back";
    EXPECT_EQ (bypassed.numParameterUpdates, 2);
    EXPECT_EQ (bypassed.numModulationUpdates, 2);
    EXPECT_EQ (bypassed.numProcessCalls, 0);
    EXPECT_EQ (bypassed.lastDrive, 5.0f);
    EXPECT_EQ (bypassed.lastOffset, 0.5f) << "offsets are read at the lane of the previous update";
    EXPECT_EQ (active.numProcessCalls, 2);
    EXPECT_EQ (active.lastDrive, 2.0f);
    EXPECT_EQ (active.lastOffset, 0.2f);
    // The block is cleared before each run, so 1.0 comes from the second run alone. A bypassed
    // module that processed would make it 2.0.
    EXPECT_EQ (chain.buffer.getSample (0, 0), 1.0f) << "only the active module touched the block";
}

TEST (RorizorozEngineBlocks, PrepareAppliesQueuedCommandsAndPreparesEveryModuleOnce)
{
    ProbeChain chain;
    auto& engine = chain.engine;

    engine.addModule (0, "Delay");
    engine.addModule (0, "EQ");
    // Leaves three commands pending, so prepare meets both modules while they are still carried by
    // the queue.
    engine.moveModule (0, 1);
    EXPECT_EQ (chain.probeAt (0).numPrepares, 0) << "an engine never prepared prepares nothing at add";

    const juce::dsp::ProcessSpec spec { 96000.0, 256, 2 };
    engine.prepare (spec);

    EXPECT_EQ (engine.getNumPendingCommands(), 0);
    expectViewsAgree (engine);

    for (int i = 0; i < 2; ++i)
    {
        // Exactly one, although a module passes from a queued command into the chain during the
        // same prepare call.
        EXPECT_EQ (chain.probeAt (i).numPrepares, 1);
        EXPECT_EQ (chain.probeAt (i).preparedSpec.sampleRate, 96000.0);
    }

    engine.addModule (2, "Reverb");
    EXPECT_EQ (chain.probeAt (2).numPrepares, 1) << "a prepared engine prepares a new module before queueing it";
    EXPECT_EQ (chain.probeAt (2).preparedSpec.maximumBlockSize, 256u);
}

TEST (RorizorozEngineBlocks, ModulesStillQueuedWhenPrepareRunsArePreparedWithTheNewSpec)
{
    ProbeChain chain;
    auto& engine = chain.engine;

    // The host stopped: the ring fills and more edits wait behind it, removals among them,
    // more than the return ring can take in one go.
    for (int round = 0; round < 30; ++round)
    {
        engine.addModule (0, "Delay");
        engine.addModule (0, "EQ");
        // Index 1 is the Delay just added, so the chain grows by one EQ a round. From the eighth
        // round on the EQ is refused by a full chain, the removal takes the previous front module,
        // and the count stays at seven.
        engine.removeModule (engine.getEntry (1).moduleId);
    }

    EXPECT_GT (engine.getNumPendingCommands(), RorizorozEngine::commandRingSize - 1);

    engine.prepare ({ 48000.0, 128, 2 });

    // Checked before settling: the message side's modules must have the new spec wherever they
    // are, in the chain or still waiting in a command.
    for (int i = 0; i < engine.getNumModules(); ++i)
        EXPECT_EQ (chain.probeAt (i).preparedSpec.sampleRate, 48000.0) << i;

    chain.settle();
    expectViewsAgree (engine);
    EXPECT_EQ (chain.log.destroyedOffMessageThread.load(), 0);
}

TEST (RorizorozEngineBlocks, NoEditIsLostWhileTheAudioThreadStalls)
{
    ProbeChain chain;
    auto& engine = chain.engine;
    // The fixed seed repeats the same edits from run to run, so a failure can be reproduced.
    std::mt19937 random (7);

    // Far more edits than the ring holds, with nothing draining it.
    for (int edit = 0; edit < 400; ++edit)
    {
        const auto count = engine.getNumModules();

        switch (random() % 4)
        {
            // Positions 0 to 8 include the one past the end of a full chain. Adds to a full chain
            // are refused, which is part of the mix.
            case 0:  engine.addModule ((int) (random() % 9), fxModuleTypes[random() % 11].name); break;
            // The check for an empty chain also keeps the modulo from dividing by zero, here and
            // in the cases below.
            case 1:  if (count > 0) engine.removeModule (engine.getEntry ((int) (random() % (unsigned) count)).moduleId); break;
            case 2:  if (count > 1) engine.moveModule ((int) (random() % (unsigned) count), (int) (random() % (unsigned) count)); break;
            default: if (count > 0) engine.setModuleBypassed (engine.getEntry ((int) (random() % (unsigned) count)).moduleId, random() % 2 == 0); break;
        }
    }

    EXPECT_GT (engine.getNumPendingCommands(), RorizorozEngine::commandRingSize);
    EXPECT_EQ (engine.getProcessingCount(), 0) << "the audio side stood still";
    EXPECT_EQ (chain.log.destroyedOffMessageThread.load(), 0) << "replaced waiting modules go on the message thread";

    // The audio side comes back: blocks and timer ticks, in the order the host and the message
    // loop would interleave them.
    chain.settle();

    EXPECT_EQ (engine.getNumPendingCommands(), 0);
    expectViewsAgree (engine);
    // Created minus destroyed is the number of modules alive. If it equals the chain's length,
    // none was leaked and none is left in a queue.
    EXPECT_EQ (chain.log.created - chain.log.destroyed, engine.getNumModules());
}

// A restore or preset load replaces the whole chain. Without audio (no device, a suspended
// plug-in) the ring fills after a few; after that only the newest chain waits, and every chain
// it replaces is deleted at once on the message thread, so memory stays flat.
TEST (RorizorozEngineBlocks, ChainsReplacedWhileNoAudioRunsKeepOnlyTheNewestWaiting)
{
    ProbeChain chain;
    auto& engine = chain.engine;
    engine.prepare ({ 48000.0, 128, 2 });

    const auto loadChain = [&engine] (int round)
    {
        // Removing from the front until empty frees all lanes, so each lane asked for below is
        // granted.
        while (engine.getNumModules() > 0)
            engine.removeModule (engine.getEntry (0).moduleId);

        for (int lane = 0; lane < RorizorozEngine::maxModules; ++lane)
        {
            // Position 0 gets lane 7 and position 7 gets lane 0, so a mix-up of lane and position
            // cannot go unnoticed. The types shift by one each round, so successive chains differ.
            const auto id = engine.addModuleAtSlot (lane, fxModuleTypes[(size_t) ((round + lane) % 11)].name, 7 - lane);
            engine.setModuleBypassed (id, (lane + round) % 3 == 0);
        }
    };

    for (int round = 0; round < 10; ++round)
        loadChain (round);

    // After ten rounds the ring has long been full. These two counts are the level that ninety
    // further rounds must not raise.
    const auto aliveAfterTen = chain.log.created.load() - chain.log.destroyed.load();
    const auto pendingAfterTen = engine.getNumPendingCommands();

    for (int round = 10; round < 100; ++round)
        loadChain (round);

    EXPECT_EQ (chain.log.created.load() - chain.log.destroyed.load(), aliveAfterTen) << "modules piled up";
    // The further rounds make at least 16 adds and removals each, 1440 in all, yet the pending
    // count may grow by no more than eight.
    EXPECT_LE (engine.getNumPendingCommands(), pendingAfterTen + RorizorozEngine::maxModules);
    EXPECT_EQ (chain.log.destroyedOffMessageThread.load(), 0);

    // Audio comes back: the newest chain is what plays, and nothing else is left.
    chain.settle();
    EXPECT_EQ (engine.getNumPendingCommands(), 0);
    expectViewsAgree (engine);
    EXPECT_EQ (chain.log.created.load() - chain.log.destroyed.load(), RorizorozEngine::maxModules);

    for (int i = 0; i < engine.getNumModules(); ++i)
        EXPECT_EQ (chain.probeAt (i).preparedSpec.sampleRate, 48000.0) << i;
}

TEST (RorizorozEngineBlocks, AFullReturnRingHoldsTheDrainAtTheRemovalUntilTheTimerEmptiesIt)
{
    ProbeChain chain;
    auto& engine = chain.engine;

    for (int i = 0; i < 8; ++i)
        engine.addModule (i, "Delay");

    // Brings the eight Delays to the audio side first. Their removal then has to go through the
    // return ring.
    chain.runBlock();

    // Two whole chains removed before any timer tick: the ninth removal cannot retire.
    for (int round = 0; round < 2; ++round)
    {
        while (engine.getNumModules() > 0)
            engine.removeModule (engine.getEntry (0).moduleId);

        if (round == 0)
            for (int i = 0; i < 8; ++i)
                engine.addModule (i, "EQ");
    }

    // This drain retires the eight Delays, which fills the return ring, then takes in the eight
    // EQs and stops at the first EQ's removal. Later commands wait behind it, so the order of
    // edits is kept.
    engine.drainCommandQueue();
    EXPECT_GT (engine.getNumPendingCommands(), 0) << "the drain stopped at the removal it could not retire";
    EXPECT_EQ (engine.getProcessingCount(), 8) << "the new chain is in, the first removal waits";
    EXPECT_EQ (chain.log.destroyed.load(), 0);

    engine.drainCommandQueue();
    EXPECT_EQ (engine.getProcessingCount(), 8) << "and stays there until the message thread frees room";

    chain.settle();
    EXPECT_EQ (engine.getProcessingCount(), 0);
    // Eight Delays and eight EQs. Settling alternates services and drains, so the second batch is
    // retired once the first has been deleted.
    EXPECT_EQ (chain.log.destroyed.load(), 16);
    EXPECT_EQ (chain.log.destroyedOffMessageThread.load(), 0);
}

TEST (RorizorozEngineBlocks, RemovedModulesAreDeletedOnTheMessageThreadOnly)
{
    ProbeChain chain;
    auto& engine = chain.engine;

    for (int i = 0; i < 4; ++i)
        engine.addModule (i, "Fracture");

    // Runs the block on another thread and joins at once. The thread is a different one, as the
    // deletion check needs, but nothing overlaps with the test's own thread.
    std::thread ([&] { chain.runBlock(); }).join();

    engine.removeModule ("Fracture_1");
    engine.removeModule ("Fracture_2");
    std::thread ([&] { chain.runBlock(); }).join();

    EXPECT_EQ (engine.getProcessingCount(), 2);
    EXPECT_EQ (chain.log.destroyed.load(), 0) << "the audio side only retires";

    engine.serviceQueues();
    EXPECT_EQ (chain.log.destroyed.load(), 2);
    EXPECT_EQ (chain.log.destroyedOffMessageThread.load(), 0);
}

TEST (RorizorozEngineBlocks, TheTimerRestsWithNothingLeftAndAnEditWakesIt)
{
    using orvane::test::pumpMessagesUntil;

    ProbeChain chain;
    auto& engine = chain.engine;
    const auto resting = [&engine] { return engine.getServiceIntervalMs() == RorizorozEngine::restingIntervalMs; };

    // The timer's callbacks arrive through the message loop, so the interval can only change to
    // resting while messages are pumped.
    ASSERT_TRUE (pumpMessagesUntil (resting)) << "an empty chain leaves the timer nothing to do";

    engine.addModule (0, "Delay");
    // Read without pumping: the edit itself must restore the short interval, not a later tick.
    EXPECT_EQ (engine.getServiceIntervalMs(), RorizorozEngine::timerIntervalMs) << "an edit wakes it";
    // Applies the queued add. As long as a command is pending the timer still has work and may not
    // rest.
    chain.runBlock();
    ASSERT_TRUE (pumpMessagesUntil (resting));

    engine.removeModule (engine.getEntry (0).moduleId);
    EXPECT_EQ (engine.getServiceIntervalMs(), RorizorozEngine::timerIntervalMs);
    // Moves the removed module into the return ring, so the next tick still has a deletion to do
    // before it may rest.
    chain.runBlock();
    ASSERT_TRUE (pumpMessagesUntil (resting));
    EXPECT_EQ (chain.log.destroyed.load(), 1) << "the retired module went before the timer rested";
    EXPECT_EQ (chain.log.destroyedOffMessageThread.load(), 0);
}

TEST (RorizorozEngineBlocks, DestroyingTheEngineDeletesEveryModuleWhereverItIs)
{
    ProbeLog log;
    ProbeLog::Scope scope (log);
    {
        // The inner scope ends the engine's life before the counts are read, while the log goes on
        // living.
        RorizorozEngine engine (&ProbeModule::make);

        for (int i = 0; i < 8; ++i)
            engine.addModule (i, "Delay");

        engine.drainCommandQueue();
        engine.removeModule ("Delay_0");
        engine.removeModule ("Delay_1");
        engine.drainCommandQueue();            // two in the return ring

        // True and false alternate from a module that isn't bypassed, so no call is an edit
        // without effect.
        for (int i = 0; i < 70; ++i)           // the ring full and some waiting behind it
            engine.setModuleBypassed ("Delay_5", i % 2 == 0);

        // Accepted because the two removals left six modules. It can't reach the audio side any
        // more, as nothing drains from here on.
        engine.addModule (0, "EQ");            // carried by a waiting command
    }

    EXPECT_EQ (log.created.load(), 9);
    // Six modules in the chain, two in the return ring and one in a waiting command.
    EXPECT_EQ (log.destroyed.load(), 9);
    EXPECT_EQ (log.destroyedOffMessageThread.load(), 0);
}

//==============================================================================
TEST (RorizorozEngineThreads, EditsFromTheMessageThreadWhileAThreadPlaysBlocks)
{
    // The waits on the block counter below have no time limit of their own; they depend on the
    // playing thread making progress.
    orvane::test::DeadlockWatchdog watchdog ("FX chain edits against a playing thread", std::chrono::seconds (120));

    ProbeChain chain;
    chain.log.recordProcessing = false;
    auto& engine = chain.engine;
    // Done before the thread starts, because prepare drains the command queue itself, and that is
    // the playing thread's work once it runs.
    engine.prepare ({ 48000.0, 64, 2 });

    std::atomic<bool> playing { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        // The thread has its own block, snapshot and offsets, so the engine is what the two
        // threads share, besides the log and the two atomics.
        juce::AudioBuffer<float> buffer (2, 64);
        ParameterSnapshot snapshot;
        ModulatedFxBlock offsets;

        while (playing.load())
        {
            buffer.clear();
            orvane::test::runChainBlock (engine, buffer, snapshot, offsets);
            // Counted after the block, so a changed count means a finished block.
            blocks.fetch_add (1);
        }
    });

    std::mt19937 random (11);

    for (int edit = 0; edit < 3000; ++edit)
    {
        const auto count = engine.getNumModules();

        switch (random() % 5)
        {
            // Two of five draws add, against one that removes, so the chain tends to stay filled
            // and full-chain refusals occur too.
            case 0:
            case 1:  engine.addModule ((int) (random() % 9), fxModuleTypes[random() % 11].name); break;
            case 2:  if (count > 0) engine.removeModule (engine.getEntry ((int) (random() % (unsigned) count)).moduleId); break;
            case 3:  if (count > 1) engine.moveModule ((int) (random() % (unsigned) count), (int) (random() % (unsigned) count)); break;
            default: if (count > 0) engine.setModuleBypassed (engine.getEntry ((int) (random() % (unsigned) count)).moduleId, random() % 2 == 0); break;
        }

        if (edit % 16 == 0)
        {
            engine.serviceQueues();     // the timer's work, interleaved with the edits

            // Let the audio thread play at least one block between these edits.
            const int played = blocks.load();
            // Also limits how far the edits can run ahead: at most 16 are made between two
            // finished blocks.
            while (blocks.load() == played)
                std::this_thread::yield();
        }
    }

    // Let the audio side catch up with everything queued, then stop it.
    while (engine.getNumPendingCommands() > 0)
    {
        // This loop occupies the message thread, so the timer can't tick. Without this call a full
        // return ring would hold up the drain and the loop would never end.
        engine.serviceQueues();
        std::this_thread::yield();
    }

    // The queue can read as empty while the block that drained it is still running. The first of
    // the two blocks may be that one; the second began later.
    const int seen = blocks.load();
    while (blocks.load() < seen + 2)
        std::this_thread::yield();

    playing.store (false);
    // The checks below read the audio side's slots directly, which is only valid once the playing
    // thread has ended.
    audio.join();
    // Deletes what the last blocks retired, so the number alive can match the chain's length.
    engine.serviceQueues();

    expectViewsAgree (engine);
    EXPECT_EQ (chain.log.created - chain.log.destroyed, engine.getNumModules());
    EXPECT_EQ (chain.log.destroyedOffMessageThread.load(), 0);
}
