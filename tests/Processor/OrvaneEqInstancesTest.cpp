/*
 * Runs whole processors to check that the effect chain, the modulation routes and the analyzer
 * bindings of EQ instances stay in step. An instance is added to the chain, modulation slots are
 * routed to its bands, and then it is moved, detached, removed, or saved and restored, with the
 * state tree, the route slots and the analyzer compared after each change. The restore tests also
 * compare rendered audio and check which thread rebuilds the chain. The closing tests cover
 * reported latency, the Parallax telemetry and the init preset.
 */
#include "Processor/FxChainStateTestSupport.h"

#include "FX/Modules/Parallax.h"
#include "FX/OrvaneEqChainRecords.h"
#include "Presets/PresetManager.h"
#include "Support/DeadlockWatchdog.h"
#include "Support/MessagePump.h"

#include <thread>

using namespace orvane::test;
using namespace rorizoroz;

namespace
{
// The three values the analyzer needs to recognise a binding. They are kept as a snapshot, so a
// test can ask later whether an old binding still holds.
struct AnalyzerBinding
{
    int slot = -1;
    uint64_t serial = 0, generation = 0;
};

AnalyzerBinding findBinding (CopperWrenAudioProcessor& processor, const juce::String& instanceId)
{
    AnalyzerBinding b;
    processor.findOeqAnalyzerSlot (instanceId, b.slot, b.serial, b.generation);
    return b;
}

bool isBound (CopperWrenAudioProcessor& processor, const AnalyzerBinding& b)
{
    return processor.getOeqAnalyzer().isSlotBound (b.slot, b.serial, b.generation);
}

/** Slot index 0..31 routed from LFO 1 to EQ destination 1..30 of the instance. */
bool routeToBand (CopperWrenAudioProcessor& processor, int slot, int eqDestination, const juce::String& instanceId, float depth = 1.0f)
{
    // Slots count from 0 but parameter names from 1: slot 2 writes MOD3_SRC, MOD3_OEQ_DST and
    // MOD3_DEPTH. The parameters are set first, then the slot is tied to the instance, and the
    // result says whether that was accepted.
    const auto prefix = "MOD" + juce::String (slot + 1);
    setPlain (processor, prefix + "_SRC", 1.0f);
    setPlain (processor, prefix + "_OEQ_DST", (float) eqDestination);
    setPlain (processor, prefix + "_DEPTH", depth);
    return processor.routeModulationToOeqParameter (slot, instanceId);
}

const juce::ValueTree& rootOf (CopperWrenAudioProcessor& processor) { return processor.getValueTreeState().state; }

/** Renders a held chord through the processor: 48 kHz, 512-sample blocks. */
std::vector<float> render (CopperWrenAudioProcessor& processor, int blocks)
{
    constexpr int blockSize = 512;
    processor.prepareToPlay (48000.0, blockSize);

    juce::MidiBuffer midi;
    for (const int note : { 48, 55, 64 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        // The note-ons go in with the first block only. Without this clear every block would
        // strike the chord again; as no note-off is sent, the notes stay held.
        midi.clear();

        // Channels are appended one after the other per block, not interleaved: 512 left samples,
        // then 512 right. 24 blocks give 24 * 2 * 512 = 24576 values.
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
    }

    processor.releaseResources();
    return out;
}
} // namespace

TEST (OrvaneEqInstances, AttachMoveAndDetachKeepChainRoutesAndAnalyzerInStep)
{
    CopperWrenAudioProcessor processor;
    processor.addModule (0, "Delay");
    const auto id = processor.getFxChain().addOrvaneEqModule (1);
    ASSERT_EQ (id.length(), 32);
    EXPECT_EQ (describeChain (processor), juce::StringArray ({ "Delay@0", "OrvaneEQ@1" }));

    RorizorozLaneRef ref;
    ASSERT_TRUE (resolveRorizorozParameterLane (rootOf (processor), id, ref));
    EXPECT_EQ (ref.lane, 1);
    EXPECT_EQ (ref.slotIndex, 1);

    const auto attached = findBinding (processor, id);
    EXPECT_EQ (attached.slot, 1);
    EXPECT_TRUE (isBound (processor, attached));

    // Slots 2 and 6 are MOD3 and MOD7, the two prefixes checked after the detach.
    ASSERT_TRUE (routeToBand (processor, 2, 8, id));
    ASSERT_TRUE (routeToBand (processor, 6, 30, id));
    EXPECT_TRUE (processor.getModEqRouteSlot (2).eqBound);
    EXPECT_EQ (processor.getModEqRouteSlot (2).lane, 1);

    // Move: the registration keeps its serial, the routes follow, analyzer slot 1 -> 5.
    ASSERT_TRUE (processor.reassignOrvaneEqLanes (id, 0, 5));
    const auto moved = findBinding (processor, id);
    EXPECT_EQ (moved.slot, 5);
    EXPECT_EQ (moved.serial, attached.serial);
    EXPECT_TRUE (isBound (processor, moved));
    // The serial is unchanged, so it is the slot and generation of the old snapshot that no longer
    // match.
    EXPECT_FALSE (isBound (processor, attached));
    EXPECT_EQ ((int) rootOf (processor)["MOD3_LANE"], 5);
    EXPECT_TRUE (processor.getModEqRouteSlot (2).eqBound);
    EXPECT_EQ (processor.getModEqRouteSlot (2).lane, 5);
    // The call asked for chain position 0 and lane 5, two separate things: the EQ becomes the
    // first chain record while its parameters live on lane 5.
    EXPECT_EQ (rootOf (processor).getChildWithName (chainType).getChild (0)[instanceIdProperty].toString(), id);

    // A lane another module holds is refused and changes nothing.
    EXPECT_FALSE (processor.reassignOrvaneEqLanes (id, 0, 0));
    // The Delay holds lane 0, so the refused call must leave the EQ on lane 5.
    EXPECT_EQ (findBinding (processor, id).slot, 5);

    // Detach: both routed slots lose their EQ destination and binding, the analyzer slot is free.
    processor.refreshOeqModulationDisplayNames();
    // The refresh just before writes the parameter id and display texts of the routed slots.
    // Without it the checks below that those properties are gone would pass with nothing to
    // remove.
    ASSERT_TRUE (processor.detachOrvaneEqInstance (id));
    for (const int n : { 3, 7 })
    {
        const auto prefix = "MOD" + juce::String (n);
        EXPECT_FLOAT_EQ (plainOf (processor, prefix + "_OEQ_DST"), 0.0f);
        EXPECT_FALSE (rootOf (processor).hasProperty (juce::Identifier (prefix + "_OEQ_INSTANCE_ID")));
        EXPECT_FALSE (rootOf (processor).hasProperty (juce::Identifier (prefix + "_PARAM_ID")));
        EXPECT_FALSE (rootOf (processor).hasProperty (juce::Identifier (prefix + "_DISPLAY")));
    }
    EXPECT_FALSE (processor.getModEqRouteSlot (2).eqBound);
    EXPECT_FALSE (isBound (processor, moved));
    EXPECT_FALSE (resolveRorizorozParameterLane (rootOf (processor), id, ref));
    // The id is no longer known, so a second detach reports failure.
    EXPECT_FALSE (processor.detachOrvaneEqInstance (id));
}

TEST (OrvaneEqInstances, RemovingAnEqModuleTakesItsInstanceAndRoutesWithIt)
{
    CopperWrenAudioProcessor processor;
    processor.addModule (0, "Delay");
    // The Delay already holds lane 0. The chain still reads Delay@0 once the EQ is gone, so adding
    // the EQ with 0 does not push the Delay off its lane.
    const auto id = processor.getFxChain().addOrvaneEqModule (0);
    ASSERT_TRUE (routeToBand (processor, 0, 3, id));
    // Taken before the removal, because the check afterwards needs the old slot, serial and
    // generation.
    const auto binding = findBinding (processor, id);

    ASSERT_TRUE (processor.getFxChain().removeOrvaneEqModule (id));
    EXPECT_EQ (describeChain (processor), juce::StringArray ("Delay@0"));
    // The record that remains in each tree is the Delay's.
    EXPECT_EQ (rootOf (processor).getChildWithName (chainType).getNumChildren(), 1);
    EXPECT_EQ (rootOf (processor).getChildWithName (moduleStatesType).getNumChildren(), 1);
    EXPECT_FALSE (isBound (processor, binding));
    EXPECT_FALSE (processor.getModEqRouteSlot (0).eqBound);
    EXPECT_FALSE (processor.getFxChain().removeOrvaneEqModule (id));
}

TEST (OrvaneEqInstances, AnAttachTheRouteTableRefusesLeavesNoChainRecords)
{
    CopperWrenAudioProcessor processor;
    // Registers an id directly on the route table, with no chain record behind it. Lane 2 is then
    // taken as far as the table knows, while the chain itself is empty.
    ASSERT_TRUE (processor.getModEqRouteTable().registerInstance ("stale", 2));

    EXPECT_TRUE (processor.attachOrvaneEqInstance (0, 2).isEmpty());
    // A refused attach must not leave half an instance, with a chain or state record that has no
    // registration.
    EXPECT_EQ (rootOf (processor).getChildWithName (chainType).getNumChildren(), 0);
    EXPECT_EQ (rootOf (processor).getChildWithName (moduleStatesType).getNumChildren(), 0);

    // Being known to the route table is not enough for a route; this id has no module in the
    // chain.
    EXPECT_FALSE (processor.routeModulationToOeqParameter (0, "stale"));
    EXPECT_FALSE (rootOf (processor).hasProperty ("MOD1_OEQ_INSTANCE_ID"));
    // Slot indices end at 31, so 32 is one past the last and must be refused.
    EXPECT_FALSE (processor.routeModulationToOeqParameter (32, "stale"));
}

TEST (OrvaneEqInstances, RouteTextsNameTheLiveRoutesBandParameter)
{
    CopperWrenAudioProcessor processor;
    // Four modules occupy lanes 0 to 3, so the EQ lands on lane 4, the number found in the
    // expected parameter ids.
    processor.addModule (0, "Delay");
    processor.addModule (1, "Reverb");
    processor.addModule (2, "Chorus");
    processor.addModule (3, "Phaser");
    const auto id = processor.getFxChain().addOrvaneEqModule (4);
    ASSERT_EQ (findBinding (processor, id).slot, 4);

    struct Case
    {
        int destination;
        const char* parameterId;
        const char* display;
    };

    // Destinations run from 1 in groups of five per band. For 8, (8 - 1) / 5 = 1 gives band 2 and
    // the remainder 2 gives its third parameter, the gain; 30 is the last one of band 6.
    // Destination 0 means no EQ route and comes last, so it has to empty texts that the earlier
    // cases wrote.
    const Case cases[] { { 8, "rorizoroz_4_oeq_b2_gain", "ORVANE EQ / B2 / OEQ_B2_GAIN" },
                         { 30, "rorizoroz_4_oeq_b6_dyn_amt", "ORVANE EQ / B6 / OEQ_B6_DYN_AMT" },
                         { 1, "rorizoroz_4_oeq_b1_freq", "ORVANE EQ / B1 / OEQ_B1_FREQ" },
                         { 0, "", "" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.destination);
        // The result is not checked, since the list includes destination 0, which is no route; the
        // texts below are what counts.
        routeToBand (processor, 4, c.destination, id);
        processor.refreshOeqModulationDisplayNames();
        EXPECT_EQ (rootOf (processor)["MOD5_PARAM_ID"].toString(), c.parameterId);
        EXPECT_EQ (rootOf (processor)["MOD5_DISPLAY"].toString(), c.display);
    }

    // Texts of a route to another kind of destination stay.
    auto root = processor.getValueTreeState().state;
    // A juce::ValueTree is a handle to shared data, so writing through root changes the
    // processor's live state.
    root.setProperty ("MOD9_PARAM_ID", "rorizoroz_0_delay_time", nullptr);
    root.setProperty ("MOD9_DISPLAY", "Mx Delay Time", nullptr);

    // A route whose stored lane is not its instance's: not live, and its texts are emptied.
    routeToBand (processor, 4, 8, id);
    // The EQ sits on lane 4, so a stored lane of 3 contradicts the instance id. The slot keeps its
    // destination 8 but loses its binding.
    root.setProperty ("MOD5_LANE", 3, nullptr);
    processor.refreshOeqModulationDisplayNames();
    EXPECT_FALSE (processor.getModEqRouteSlot (4).eqBound);
    EXPECT_EQ (processor.getModEqRouteSlot (4).eqParameter, 8);
    EXPECT_EQ (root["MOD5_PARAM_ID"].toString(), "");
    EXPECT_EQ (root["MOD9_PARAM_ID"].toString(), "rorizoroz_0_delay_time");
    EXPECT_EQ (root["MOD9_DISPLAY"].toString(), "Mx Delay Time");
}

TEST (OrvaneEqInstances, AFullChainRestoresInAFreshProcessorWithTheSameRoutesAndSound)
{
    juce::MemoryBlock saved;
    juce::StringArray chain;
    juce::ValueTree moduleStates;
    std::vector<float> original;
    juce::String firstEq, secondEq;

    // The ASSERT macros return from the enclosing function, which must therefore return void. A
    // failure in here leaves only this lambda, and the test goes on after the call.
    const auto buildAndSave = [&] (CopperWrenAudioProcessor& processor)
    {
        for (const auto* type : { "Distortion", "Delay", "Chorus", "Prism", "Parallax", "Phaser" })
            processor.addModule (processor.getFxChain().getEngine().getNumModules(), type);

        firstEq = processor.getFxChain().addOrvaneEqModule (1);
        secondEq = processor.getFxChain().addOrvaneEqModule (8);
        ASSERT_TRUE (firstEq.isNotEmpty() && secondEq.isNotEmpty());
        ASSERT_EQ (processor.getFxChain().getEngine().getNumModules(), 8);

        // The bypassed entry is the one whose description must end in "!" after the restore. The
        // chain is written from the engine next, so that the state saved below reflects it.
        processor.setModuleBypassed (processor.getFxChain().getEngine().getEntry (3).moduleId, true);
        processor.writeRorizorozChainFromEngine();

        setPlain (processor, laneId (0, "Distortion", "drive"), 18.0f);
        setPlain (processor, laneId (0, "Distortion", "mix"), 0.6f);
        setPlain (processor, laneId (1, "Delay", "mix"), 0.4f);
        setPlain (processor, laneId (3, "Prism", "mix"), 0.5f);
        // Parameter ids contain the lane, so the EQ's lane is looked up, not assumed from its
        // place in the chain.
        const auto eqLane = findBinding (processor, firstEq).slot;
        setPlain (processor, makeRorizorozSlotParamId (eqLane, "OrvaneEQ", "b2_gain"), 9.0f);
        setPlain (processor, "LFO1_RATE", 3.0f);
        ASSERT_TRUE (routeToBand (processor, 0, 3, firstEq, 0.8f));    // band 1 gain
        ASSERT_TRUE (routeToBand (processor, 5, 27, secondEq, 0.5f));  // band 6 Q

        processor.getStateInformation (saved);
        chain = describeChain (processor);
        // A plain assignment would share the live tree; the copy keeps the values as they were
        // when saved.
        moduleStates = rootOf (processor).getChildWithName (moduleStatesType).createCopy();
    };

    {
        // The scope ends this processor before the second one is created. It renders only after
        // saving, so the saved state holds nothing that playing might have changed.
        CopperWrenAudioProcessor processor;
        buildAndSave (processor);
        original = render (processor, 24);
    }

    CopperWrenAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_EQ (restored.getRestoreStatus().stage, RestoreStage::Success) << restored.getRestoreStatus().message;

    EXPECT_EQ (describeChain (restored), chain);
    EXPECT_EQ (chain.size(), 8);
    EXPECT_TRUE (chain[3].endsWith ("!"));

    // Brings the module state tree up to date with the restored parameters before it is compared.
    restored.syncRorizorozModuleStates();
    const auto restoredStates = rootOf (restored).getChildWithName (moduleStatesType);
    // The engine numbers its modules anew, so only the module ids may differ.
    const auto withoutIds = [] (juce::ValueTree states)
    {
        // Passing a ValueTree by value still shares its data, so this edits the caller's tree. The
        // live state is therefore copied at the call, while moduleStates is already a private
        // copy.
        for (auto child : states)
            child.removeProperty (idProperty, nullptr);

        return states;
    };

    EXPECT_TRUE (withoutIds (restoredStates.createCopy()).isEquivalentTo (withoutIds (moduleStates)))
        << restoredStates.toXmlString() << moduleStates.toXmlString();

    // The two slots routed before the save, each with the instance it must find again.
    for (const auto& [slot, id] : { std::pair { 0, firstEq }, std::pair { 5, secondEq } })
    {
        const auto route = restored.getModEqRouteSlot (slot);
        EXPECT_TRUE (route.eqBound) << slot;
        EXPECT_EQ (route.lane, findBinding (restored, id).slot);
        EXPECT_TRUE (isBound (restored, findBinding (restored, id)));
    }

    // The chain holds one Prism, which accounts for 192 samples.
    EXPECT_EQ (restored.getLatencySamples(), 192);

    const auto again = render (restored, 24);
    ASSERT_EQ (again.size(), original.size());

    // The energy guards the comparison: two silent renders would also differ by zero.
    double energy = 0.0, difference = 0.0;
    for (size_t i = 0; i < again.size(); ++i)
    {
        energy += (double) original[i] * original[i];
        difference += (double) (again[i] - original[i]) * (again[i] - original[i]);
    }

    EXPECT_GT (energy, 1.0);
    // Equality is exact, with no allowance for rounding, so the restored processor has to repeat
    // the render sample by sample.
    EXPECT_EQ (difference, 0.0);
}

TEST (OrvaneEqInstances, ARestoreBindsOnlyRoutesWhoseLaneStillHoldsTheirInstance)
{
    CopperWrenAudioProcessor source;
    const auto id = source.getFxChain().addOrvaneEqModule (0);
    ASSERT_TRUE (routeToBand (source, 0, 3, id));
    ASSERT_TRUE (routeToBand (source, 1, 4, id));
    auto state = source.copyStateForSave();
    state.setProperty ("MOD2_LANE", 1, nullptr);   // the instance sits on lane 0

    CopperWrenAudioProcessor processor;
    // Both routes name the same instance, but only slot 0 still stores its lane. MOD2, which is
    // slot 1, now says lane 1 and must come back unbound.
    restoreTree (processor, state);

    EXPECT_TRUE (processor.getModEqRouteSlot (0).eqBound);
    EXPECT_FALSE (processor.getModEqRouteSlot (1).eqBound);
    EXPECT_TRUE (isBound (processor, findBinding (processor, id)));

    // An init leaves no instance: every analyzer slot released, no route bound.
    const auto binding = findBinding (processor, id);
    // The binding was read beforehand, as the init removes the instance it is looked up by.
    processor.getPresetManager().initialisePreset();
    EXPECT_FALSE (isBound (processor, binding));
    EXPECT_FALSE (processor.getModEqRouteSlot (0).eqBound);
}

TEST (OrvaneEqInstances, AHostRestoreOnAnotherThreadLeavesTheChainAndTheInstanceBindingToTheMessageThread)
{
    juce::MemoryBlock saved;
    juce::String id;

    {
        CopperWrenAudioProcessor source;
        source.addModule (0, "Prism");
        id = source.getFxChain().addOrvaneEqModule (1);
        ASSERT_TRUE (routeToBand (source, 0, 3, id));
        source.getStateInformation (saved);
    }

    CopperWrenAudioProcessor processor;
    // If the restore waited for the message thread while that thread sits in join, neither could
    // go on. The watchdog limits such a hang to 120 seconds.
    const orvane::test::DeadlockWatchdog watchdog ("a host restore while the message thread waits for the host", std::chrono::seconds (120));
    // Starts as true, so the expected false can only come from the host thread. Reading it after
    // join needs no atomic, because join orders the two threads.
    bool boundWhenReturned = true;

    std::thread host ([&]
    {
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
        boundWhenReturned = processor.getModEqRouteSlot (0).eqBound;
    });

    host.join();   // the message thread waits here: the host's thread sets only the parameters

    EXPECT_NE (describeChain (processor), juce::StringArray ({ "Prism@0", "OrvaneEQ@1" })) << "the chain is the message thread's";
    EXPECT_FALSE (boundWhenReturned) << "the instances are the message thread's";

    // No messages are handled during the join, so the work left to this thread can run only once
    // the pump starts.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return processor.getModEqRouteSlot (0).eqBound; }));
    EXPECT_EQ (describeChain (processor), juce::StringArray ({ "Prism@0", "OrvaneEQ@1" })) << "rebuilt on the message thread";
    EXPECT_TRUE (isBound (processor, findBinding (processor, id)));
    EXPECT_EQ (processor.getLatencySamples(), 192);
}

TEST (ProcessorFxChain, EachSpectralPrismAddsItsDelayToTheReportedLatency)
{
    CopperWrenAudioProcessor processor;
    EXPECT_EQ (processor.getLatencySamples(), 0);

    const auto first = processor.addModule (0, "Prism");
    processor.addModule (1, "Delay");
    // The Delay adds nothing to the figure; the 192 samples are the Prism's, and a second Prism
    // makes 384.
    EXPECT_EQ (processor.getLatencySamples(), 192);
    processor.addModule (2, "Prism");
    EXPECT_EQ (processor.getLatencySamples(), 384);

    // The copy is taken while both Prisms are present, so the restored processor must report 384
    // even though this one drops to 192 below.
    processor.writeRorizorozChainFromEngine();
    const auto saved = processor.copyStateForSave();

    processor.removeModule (first);
    EXPECT_EQ (processor.getLatencySamples(), 192);

    CopperWrenAudioProcessor restored;
    restoreTree (restored, saved);
    EXPECT_EQ (restored.getLatencySamples(), 384);

    processor.getPresetManager().initialisePreset();
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

TEST (ProcessorFxChain, TheParallaxVisualStateIsReadOncePerRecord)
{
    CopperWrenAudioProcessor processor;
    ParallaxVisualState state;
    // With no Parallax in the chain and no audio processed there is no record to read.
    EXPECT_FALSE (processor.getTelemetry().getParallaxVisualState (state));

    processor.addModule (0, "Parallax");
    // Set before playback is prepared. One block is too short to rely on the mix having reached 1,
    // hence the range check further down.
    setPlain (processor, laneId (0, "Parallax", "mix"), 1.0f);
    processor.prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    juce::AudioBuffer<float> buffer (2, 512);
    processor.processBlock (buffer, midi);   // one 512-sample record

    ASSERT_TRUE (processor.getTelemetry().getParallaxVisualState (state));
    EXPECT_GT (state.mix, 0.0f);   // on its way from the default to 1
    EXPECT_LE (state.mix, 1.0f);
    EXPECT_GE (state.midShare, 0.0f);
    // The two shares split one whole, so they add up to 1 within float rounding.
    EXPECT_NEAR (state.midShare + state.sideShare, 1.0f, 1.0e-4f);
    // No block has been processed since the first read, so the same record is not handed out
    // twice.
    EXPECT_FALSE (processor.getTelemetry().getParallaxVisualState (state));
}

TEST (ProcessorFxChain, TheInitPresetLeavesModuleStatesThatMatchItsEmptyChain)
{
    CopperWrenAudioProcessor processor;
    processor.addModule (0, "Delay");
    processor.writeRorizorozChainFromEngine();
    // A value well away from the 250 expected at the end, so the init has something to reset.
    setPlain (processor, laneId (0, "Delay", "time"), 900.0f);
    processor.syncRorizorozModuleStates();

    processor.getPresetManager().initialisePreset();

    EXPECT_EQ (processor.getFxChain().getEngine().getNumModules(), 0);
    const auto states = rootOf (processor).getChildWithName (moduleStatesType);
    // An invalid tree also reports zero children, so without this check a missing tree would pass
    // the next line.
    ASSERT_TRUE (states.isValid());
    EXPECT_EQ (states.getNumChildren(), 0);
    // An ordinal of -1 marks a type with no active module; 0 would be a valid position.
    EXPECT_EQ ((int) states[makeActiveOrdinalProperty ("Delay")], -1);
    EXPECT_EQ (rootOf (processor).getChildWithName (chainType).getNumChildren(), 0);
    EXPECT_NEAR (plainOf (processor, laneId (0, "Delay", "time")), 250.0f, 0.01f);
}
