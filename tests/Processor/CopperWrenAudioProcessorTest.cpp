/*
 * Runs whole processors through their life as a host would and checks what shows from outside:
 * worker threads, bus layouts, tail length, silence, sample playback and modulation routes. The
 * test thread serves as JUCE's message thread, so timer work such as publishing a wavetable waits
 * until a test pumps messages, and a test that is joining another thread holds that work back.
 * Parameter edits go in through the value tree in normalised form and are read back through the
 * snapshot, the route slots or the voices. Thread counts come from /proc, which ties the lifecycle
 * checks to Linux.
 */
#include "Processor/CopperWrenAudioProcessor.h"

#include "Processor/State/GlobalSettingsFile.h"
#include "Support/AudioThreadGuard.h"
#include "Updater/ProductUpdaterCoordinator.h"
#include "Voice/SampleTestSupport.h"
#include "Voice/SynthVoice.h"

#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <pthread.h>
#include <thread>

namespace
{
using orvane::test::pumpMessagesUntil;

/** The names of the processor's worker threads, in the order they start. */
const juce::StringArray expectedWorkerNames { "ORVANE EQ Analyzer",
                                              "ORVANE Filter Core Analyzer",
                                              "OrvaneGenesisDataSubmitter",
                                              "ORVANE SampleAssetManager",
                                              "ORVANE SampleToWavetableConversion",
                                              "ORVANE Forge Generator" };

/** What the system calls the processor's workers once labelled. Linux keeps 15 bytes of a
    thread's name and refuses longer ones, which every worker name is, so the workers would
    otherwise carry the name of the thread that started them, like many others.
*/
const char* const workerLabel = "orvane-worker";

// Call this while the workers run: a juce::Thread has a usable id only then, and on Linux that id
// is the pthread handle, hence the cast. The two-argument pthread_setname_np is the Linux form.
// The label has 13 characters, so it fits the limit.
void labelWorkersForTheSystem (const juce::Array<const juce::Thread*>& workers)
{
    for (auto* worker : workers)
        pthread_setname_np ((pthread_t) worker->getThreadId(), workerLabel);
}

/** The threads of this process that are labelled workers or pool threads (the preview pool's
    thread names itself "Pool"). Threads that JUCE or the test runner start and end meanwhile
    carry other names, so they cannot disturb the count.
*/
int countProductThreads()
{
    int count = 0;

    // The kernel keeps one entry here per live thread of the process. A thread that ends between
    // the listing and the read leaves no file to load, so its name comes back empty and it is not
    // counted.
    for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/task"))
    {
        // The comm file ends its name with a newline, which must go before the comparisons below
        // can match.
        const auto name = juce::File (entry.path().string()).getChildFile ("comm").loadFileAsString().trimEnd();
        count += name == workerLabel || name == "Pool" ? 1 : 0;
    }

    return count;
}

/** The documented stop timeouts: submitter, both sample managers, Forge, both analyzers,
    preset scan, preview pool.
*/
constexpr int sumOfStopTimeoutsMs = 750 + 5000 + 5000 + 500 + 1500 + 1500 + 2000 + 5000;
} // namespace

//==============================================================================
TEST (ProcessorLifecycle, RepeatedConstructionStartsAndStopsEveryWorker)
{
    // The first instance creates what JUCE keeps for the whole process (its timer thread),
    // which is not counted: only the processor's labelled workers and pool threads are.
    std::make_unique<CopperWrenAudioProcessor>().reset();
    // Taken after the warm-up instance is gone, so pool threads that other code in the process
    // keeps alive are part of the baseline and are not blamed on a processor below.
    const auto baseline = countProductThreads();

    // Rounds repeat so that a thread left behind by one instance shows up as a count above the
    // baseline in that round. Odd rounds also play audio before teardown, so both a used and an
    // unused processor are destroyed.
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        auto processor = std::make_unique<CopperWrenAudioProcessor>();

        const auto workers = processor->getWorkerThreads();
        // The lists must be equally long before the loop below indexes one by the other's size.
        ASSERT_EQ (workers.size(), expectedWorkerNames.size());

        for (int i = 0; i < workers.size(); ++i)
        {
            EXPECT_EQ (workers[i]->getThreadName(), expectedWorkerNames[i]);
            EXPECT_TRUE (workers[i]->isThreadRunning()) << expectedWorkerNames[i];
        }

        // The preview pool's thread is not in the worker list, so it is checked here and added as
        // the extra one in expectedThreads: with six workers the count must reach baseline + 7.
        EXPECT_EQ (processor->getPreviewPlayer().getNumPoolThreads(), 1);
        labelWorkersForTheSystem (workers);
        const auto expectedThreads = baseline + workers.size() + 1;
        // The count is polled rather than read once because a new thread gives itself its name
        // after it has started; until then the pool's thread would not be recognised as "Pool".
        EXPECT_TRUE (pumpMessagesUntil ([&] { return countProductThreads() == expectedThreads; }))
            << countProductThreads() << " threads where the named workers and the preview pool make " << expectedThreads;
        EXPECT_GT (processor->getProcessorTimerInterval(), 0) << "the processor's timer runs";

        if (round % 2 == 1)
        {
            // Eight blocks of 256 samples at 48 kHz, about 43 ms of audio, put the processor
            // through prepare, process and release in the order a host uses.
            processor->prepareToPlay (48000.0, 256);
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;

            for (int block = 0; block < 8; ++block)
                processor->processBlock (buffer, midi);

            processor->releaseResources();
        }

        // Only the destructor is timed. The clock is steady, so a change of the system time cannot
        // distort the result.
        const auto started = std::chrono::steady_clock::now();
        processor.reset();
        const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - started).count();

        // The bound is 21250 ms, the sum of the limits above. Reaching it would mean the stops had
        // used up their full waits one after another. Update the sum when a worker or its timeout
        // changes.
        EXPECT_LT (tookMs, sumOfStopTimeoutsMs);
        // The kernel may list a thread for a moment after it has been joined, so the return to the
        // baseline is waited for instead of being asserted at once.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return countProductThreads() == baseline; }))
            << countProductThreads() - baseline << " threads outlived their processor";
    }
}

// A host may build the plug-in on a thread of its own while its message thread runs, or while
// that thread waits for the building one; either way the instance comes out whole.
TEST (ProcessorLifecycle, BuildsOnAHostThreadWhetherTheMessageThreadRunsOrWaitsForIt)
{
    // In the second pass nothing dispatches messages while the constructor runs. A constructor
    // that waited for the message thread would then hang in the join below, since that thread is
    // itself waiting for the builder.
    for (const bool messageThreadRuns : { true, false })
    {
        SCOPED_TRACE (messageThreadRuns ? "message thread runs" : "message thread waits");
        std::unique_ptr<CopperWrenAudioProcessor> processor;
        std::atomic<bool> built { false };

        std::thread builder ([&] {
            processor = std::make_unique<CopperWrenAudioProcessor>();
            // Set after the pointer is stored, so the pumping loop cannot end before construction
            // has finished. It is atomic because two threads use it at the same time.
            built = true;
        });

        if (messageThreadRuns)
        {
            EXPECT_TRUE (pumpMessagesUntil ([&] { return built.load(); }));
        }

        // The join orders the builder's write to the plain unique_ptr before the reads below, so
        // the pointer itself needs no lock.
        builder.join();
        ASSERT_NE (processor, nullptr);

        // A flush over the half-built parameter table would leave values out of the tree.
        int parameterChildren = 0;

        // copyState writes the current parameter values into the tree before copying it, so a
        // parameter that is not properly connected shows up as a PARAM child without a value.
        for (const auto& child : processor->getValueTreeState().copyState())
            if (child.hasType ("PARAM"))
            {
                ++parameterChildren;
                ASSERT_TRUE (child.hasProperty ("value")) << child["id"].toString();
            }

        // Without this check an empty tree would pass, as the loop would have nothing to look at.
        EXPECT_GT (parameterChildren, 0);
    }
}

TEST (ProcessorLifecycle, FreshInstanceHoldsItsDocumentedStartState)
{
    CopperWrenAudioProcessor processor;

    auto& synth = processor.getVoices().getSynth();
    ASSERT_EQ (synth.getNumVoices(), CopperWrenAudioProcessor::numVoices);
    EXPECT_EQ (synth.getNumSounds(), 1);

    // Voices are matched by position: voice i must report index i, and each must point at the
    // processor's own snapshot object. The pointers are compared, so a voice holding an equal copy
    // would fail, as it would miss later updates.
    for (int i = 0; i < synth.getNumVoices(); ++i)
    {
        auto* voice = dynamic_cast<SynthVoice*> (synth.getVoice (i));
        ASSERT_NE (voice, nullptr);
        EXPECT_EQ (voice->getVoiceIndex(), i);
        EXPECT_TRUE (voice->isAttached());
        EXPECT_EQ (voice->getSnapshot(), &processor.getParameterSnapshot());
    }

    // Oscillators are numbered from 1 in this call, while the table slots elsewhere in these tests
    // are indexed from 0.
    EXPECT_EQ (processor.getOscillatorTableIndex (1), 1);
    EXPECT_EQ (processor.getOscillatorTableIndex (2), 1);
    EXPECT_EQ (processor.getStateRevision().load(), 1u);
    EXPECT_EQ (processor.getCutoffEnvLawVersion(), 2);
    EXPECT_EQ (processor.getValueTreeState().state.getType().toString(), "PARAMS_V2");
    EXPECT_NE (processor.getModEqRouteTable().getCurrentEpoch(), 0u) << "the routes were synchronised once";
}

TEST (ProcessorLifecycle, InstancesShareOneUpdaterCoordinator)
{
    // A build configured with a release service (the shipped one has none, and no updater).
    fernquartz::updater::setUpdaterBuildSettingsForTesting (fernquartz::updater::UpdaterBuildSettings { "updates.example.org", std::string (64, 'a') });
    // The settings are global to the process, so they must be put back even when an ASSERT leaves
    // the test early. Being declared before the processors, the guard also runs after both are
    // destroyed.
    const juce::ScopeGuard shippedSettings { [] { fernquartz::updater::setUpdaterBuildSettingsForTesting (std::nullopt); } };

    auto first = std::make_unique<CopperWrenAudioProcessor>();
    auto second = std::make_unique<CopperWrenAudioProcessor>();

    ASSERT_NE (first->getUpdaterLease(), nullptr);
    const auto coordinator = first->getUpdaterLease()->getCoordinator();
    ASSERT_NE (coordinator, nullptr);
    EXPECT_EQ (coordinator, second->getUpdaterLease()->getCoordinator());
    EXPECT_EQ (coordinator->getConfiguration().productId, "orvane");
    EXPECT_EQ (coordinator->getConfiguration().currentVersion, "2.3.0");
    // The local coordinator variable does not count as a lease: two processors make two, and
    // destroying the first leaves one. The variable keeps the later queries independent of the
    // first processor's lease.
    EXPECT_EQ (coordinator->getNumLeases(), 2);

    first.reset();
    EXPECT_EQ (coordinator->getNumLeases(), 1);
    EXPECT_EQ (coordinator->getStatusSnapshot().status, (int) fernquartz::updater::UpdaterStatus::Idle)
        << "building a processor starts no check";
}

//==============================================================================
TEST (ProcessorIdentity, PresentsItselfAsOneStereoInstrumentWithOneProgram)
{
    CopperWrenAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "ORVANE");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());

    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabled());

    // Both calls must have no effect: there is one program, so selecting index 2 leaves program 0
    // current, and the new name is dropped. Index 3 is out of range and still answers "Default".
    processor.setCurrentProgram (2);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    for (int index : { 0, 3 })
        EXPECT_EQ (processor.getProgramName (index), "Default") << index;
}

TEST (ProcessorIdentity, AcceptsOnlyStereoOutWithoutInput)
{
    struct Case
    {
        const char* what;
        juce::AudioChannelSet input;
        juce::AudioChannelSet output;
        bool accepted;
    };

    const Case cases[] = {
        { "stereo out, no input", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), true },
        { "mono out", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::mono(), false },
        { "5.1 out", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::create5point1(), false },
        { "disabled out", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::disabled(), false },
        { "stereo in", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), false },
        { "mono in", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
    };

    CopperWrenAudioProcessor processor;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        // Each layout names exactly one input and one output bus. "No input" is therefore a
        // disabled bus with zero channels, not an empty list of buses.
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted) << c.what;
    }
}

TEST (ProcessorIdentity, TailLengthFollowsDelayAndReverbMixesOfTheSnapshot)
{
    struct Setting { juce::String id; float value; };
    struct Case { const char* what; std::vector<Setting> settings; double seconds; };

    // The longest active tail wins; tails are not added. A delay counts 20 s, a reverb 15 s and a
    // frozen reverb 30 s. Delay in slot 0 with reverb in slot 7 gives 20, not 35, and a delay
    // beside a frozen reverb gives 30, not 50. Freeze alone gives 0, as the reverb's mix is zero.
    // Fixed effects and rack slots follow the same rule.
    const Case cases[] = {
        { "everything dry", {}, 0.0 },
        { "fixed delay", { { "DELAY_MIX", 0.01f } }, 20.0 },
        { "fixed reverb", { { "REVERB_MIX", 0.4f } }, 15.0 },
        { "fixed reverb frozen", { { "REVERB_MIX", 0.4f }, { "REVERB_FREEZE", 1.0f } }, 30.0 },
        { "frozen reverb in rack slot 5", { { "rorizoroz_5_reverb_mix", 0.2f }, { "rorizoroz_5_reverb_freeze", 1.0f } }, 30.0 },
        { "freeze without reverb mix", { { "rorizoroz_5_reverb_freeze", 1.0f } }, 0.0 },
        { "delay in slot 0, reverb in slot 7", { { "rorizoroz_0_delay_mix", 0.5f }, { "rorizoroz_7_reverb_mix", 0.5f } }, 20.0 },
        { "frozen fixed reverb beats a delay", { { "DELAY_MIX", 1.0f }, { "REVERB_MIX", 0.1f }, { "REVERB_FREEZE", 1.0f } }, 30.0 },
    };

    CopperWrenAudioProcessor processor;
    auto& state = processor.getValueTreeState();

    // Takes plain values and converts them, since setValueNotifyingHost expects the 0 to 1 range.
    // The ASSERT leaves only this lambda, so a missing id is reported while the case goes on.
    const auto set = [&state] (const juce::String& id, float value)
    {
        auto* parameter = state.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };

    for (const auto& c : cases)
    {
        // One processor serves all the cases, so the three fixed parameters and the 24 rack ones
        // (8 slots of 3) go back to zero first. Otherwise a freeze from an earlier case would
        // lengthen a later tail.
        set ("DELAY_MIX", 0.0f);
        set ("REVERB_MIX", 0.0f);
        set ("REVERB_FREEZE", 0.0f);

        for (int k = 0; k < 8; ++k)
            for (const char* suffix : { "_delay_mix", "_reverb_mix", "_reverb_freeze" })
                set ("rorizoroz_" + juce::String (k) + suffix, 0.0f);

        for (const auto& s : c.settings)
            set (s.id, s.value);

        // No audio block runs here to refresh the snapshot, so it is rebuilt by hand before the
        // tail length is read.
        processor.updateParameterSnapshot();
        EXPECT_EQ (processor.getTailLengthSeconds(), c.seconds) << c.what;
    }
}

TEST (ProcessorIdentity, EveryEditorIsNewAndOwnedByTheCaller)
{
    CopperWrenAudioProcessor processor;

    // createEditor is called directly, so JUCE does not register an active editor, which the last
    // check relies on. The editors are declared after the processor and so are destroyed before
    // it, as an editor refers to its processor.
    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());

    ASSERT_NE (first, nullptr);
    EXPECT_NE (first.get(), second.get());
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

TEST (ProcessorIdentity, ForwardsTheFxChainInterfaceToItsEngine)
{
    CopperWrenAudioProcessor processor;
    ModularFXEngine& chain = processor;

    // The suffix of a module's id does not follow the first argument: the EQ is added with 0 and
    // still becomes "EQ_1". An unknown type gives an empty id instead of a module.
    EXPECT_EQ (chain.addModule (-1, "Distortion"), "Distortion_0");
    EXPECT_EQ (chain.addModule (0, "EQ"), "EQ_1");
    EXPECT_TRUE (chain.addModule (0, "NoSuchModule").isEmpty());
    chain.moveModule (0, 1);
    chain.setModuleBypassed ("EQ_1", true);
    chain.removeModule ("Distortion_0");

    // The cross-cast from the chain must land on the processor's own ChangeBroadcaster base. Were
    // there two such bases, a listener added through one would miss changes sent through the
    // other.
    EXPECT_EQ (dynamic_cast<juce::ChangeBroadcaster*> (&chain), static_cast<juce::ChangeBroadcaster*> (&processor));
}

//==============================================================================
TEST (ProcessorAudio, SilentSteadyStateBlockNeitherAllocatesNorLocks)
{
    CopperWrenAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // Four blocks run before the guard is armed, so that work done once on the first blocks does
    // not count against the steady state.
    for (int block = 0; block < 4; ++block)
        processor.processBlock (buffer, midi);

    orvane::test::AudioThreadGuard guard;

    for (int block = 0; block < 16; ++block)
        processor.processBlock (buffer, midi);

    // Disarmed before the checks, because test assertions may allocate and would be counted as the
    // processor's work.
    guard.disarm();

    // The test never clears the buffer, so exact zeros mean that processBlock itself wrote silence
    // over whatever the buffer held.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        EXPECT_EQ (buffer.getMagnitude (channel, 0, buffer.getNumSamples()), 0.0f);

    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}

//==============================================================================
// A sample published in oscillator 1's slot is what a note on the "Sample" engine plays: every
// voice was pointed at both slots when the processor was built.
TEST (ProcessorAudio, PublishedSampleReachesTheVoicesOfTheSampleEngine)
{
    CopperWrenAudioProcessor processor;

    // Both channels carry the same sine at half amplitude: 0.06 radians per sample at 48 kHz is
    // about 458 Hz, for one second. That outlasts the eight blocks played below, about 43 ms.
    std::shared_ptr<ORVANE::Sampling::SampleAsset> sample = orvane::test::makeSampleAsset (
        2, 48000, [] (int, int i) { return 0.5f * std::sin (0.06f * (float) i); }, 48000.0);
    // Slot 0 belongs to oscillator 1. The sample is in place before the note starts, so the voice
    // finds it at note-on.
    ASSERT_TRUE (processor.getVoices().getSampleSourceSlot (0).publish (sample));

    auto* engine = processor.getValueTreeState().getParameter ("OSC1_ENGINE_TYPE");
    ASSERT_NE (engine, nullptr);
    engine->setValueNotifyingHost (engine->convertTo0to1 (2.0f));

    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);

    float loudest = 0.0f;

    // The note-on goes in with the first block only; clearing the MIDI afterwards keeps it from
    // retriggering. No note-off follows, so the voice is still holding its sample when the voices
    // are counted. The loudest block is kept, so a quiet start of the note does not matter.
    for (int block = 0; block < 8; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
        loudest = std::max (loudest, buffer.getMagnitude (0, 0, buffer.getNumSamples()));
    }

    int holding = 0;

    for (int i = 0; i < processor.getVoices().getSynth().getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<SynthVoice*> (processor.getVoices().getSynth().getVoice (i)); voice != nullptr && voice->holdsSample (0))
            ++holding;

    EXPECT_EQ (holding, 1) << "the one sounding note pins oscillator 1's sample";
    EXPECT_GT (loudest, 0.01f);

    processor.releaseResources();
}

//==============================================================================
TEST (ProcessorAudio, AutomationOnTheAudioThreadOnlyTakesInRoutesAndLeavesTablesToTheTimer)
{
    CopperWrenAudioProcessor processor;
    auto* table = processor.getValueTreeState().getParameter ("OSC1_WT_TABLE");
    ASSERT_NE (table, nullptr);

    // Reads the table of voice 0, oscillator 1 as a bare pointer, used only to compare identity. A
    // slot with nothing published gives null.
    const auto playedTable = [&processor]
    {
        return processor.getVoices().getTableSlots (0)->oscillators[0].wavetable.visit (
            [] (const PublishedWavetable* block) { return block != nullptr ? block->table.get() : nullptr; });
    };
    const auto* before = playedTable();
    // The parameter value 5 sent below is expected to bring the set found here under slot 4, one
    // lower. The assertion makes sure that it differs from the starting table; otherwise the last
    // check would pass without any change.
    const auto expected = processor.getWavetableSetForSlot (4);
    ASSERT_NE (before, expected.get());

    // Both strings are built before the guarded section, as creating them there would allocate and
    // be counted.
    const juce::String depthId ("MOD7_DEPTH"), tableId ("OSC1_WT_TABLE");
    orvane::test::AudioThreadGuard::Counts counts;

    std::thread audio ([&]
    {
        // The host's automation write, with its callbacks on this thread.
        const auto normalised = table->convertTo0to1 (5.0f);
        // These two calls store the value and run the listeners on this thread. They stay outside
        // the guard because JUCE takes a lock of its own to call listeners; only the processor's
        // callback is measured.
        table->setValue (normalised);
        table->sendValueChangedMessageToListeners (normalised);

        auto& listener = static_cast<juce::AudioProcessorValueTreeState::Listener&> (processor);
        orvane::test::AudioThreadGuard guard;
        listener.parameterChanged (depthId, 0.5f);
        listener.parameterChanged (tableId, 5.0f);
        guard.disarm();
        counts = guard.getCounts();
    });
    // The message thread is blocked in this join, so the processor's timer cannot run and publish
    // the table before the "nothing published" check.
    audio.join();

    if (orvane::test::AudioThreadGuard::isAvailable())
    {
        EXPECT_TRUE (counts.isClean()) << "allocations " << counts.allocations << ", frees " << counts.frees
                                       << ", lock waits " << counts.lockWaits;
    }

    // MOD7 is route slot 6. The depth parameter itself was never set, so 0.5 can only have come
    // from the callback's argument.
    EXPECT_EQ (processor.getModEqRouteSlot (6).depth, 0.5f);
    EXPECT_EQ (playedTable(), before);   // nothing published from the audio thread
    EXPECT_TRUE (pumpMessagesUntil ([&] { return playedTable() == expected.get(); }));
}

//==============================================================================
TEST (ProcessorRoutes, SlotParameterChangesReachTheNextSnapshot)
{
    CopperWrenAudioProcessor processor;
    auto& state = processor.getValueTreeState();

    const auto set = [&state] (const char* id, float value)
    {
        auto* parameter = state.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };

    // Slot numbers in ids start at 1 and routes at 0: MOD5 is routes[4] and MOD32 is routes[31].
    set ("MOD5_DEPTH", 0.25f);
    set ("MOD5_SRC", 3.0f);
    set ("MOD5_DST", 57.0f);
    set ("MOD32_GRAIN_DST", 4.0f);
    processor.updateParameterSnapshot();

    // A reference, not a copy: the checks after the second updateParameterSnapshot read the
    // refreshed values through it.
    const auto& routes = processor.getParameterSnapshot().routes;
    EXPECT_EQ (routes[4].depth, 0.25f);
    EXPECT_EQ (routes[4].source, 3);
    EXPECT_EQ (routes[4].destination, 57);
    EXPECT_EQ (routes[31].grainTarget, 4);
    EXPECT_EQ (routes[4].lane, -1) << "a slot without a lane property";

    // Called directly, the method takes the plain value, not the normalised one, and returns
    // whether the id names a route field. The whole id must match: "MOD5_DEPTHS" has a letter too
    // many, and slot 33 is past the last one, 32.
    EXPECT_TRUE (processor.updateModRouteFromParameter ("MOD1_OEQ_DST", 7.0f));
    EXPECT_FALSE (processor.updateModRouteFromParameter ("MIX", 0.5f));
    EXPECT_FALSE (processor.updateModRouteFromParameter ("MOD5_DEPTHS", 0.5f));
    EXPECT_FALSE (processor.updateModRouteFromParameter ("MOD33_DEPTH", 0.5f));

    // Near misses: slot 0, a leading zero, three digits, no number, a cut-off or doubled
    // separator, and fields that exist for a slot but are not part of a route.
    for (const auto* other : { "MOD0_SRC", "MOD05_SRC", "MOD100_SRC", "MOD_SRC", "MOD1_SR", "MOD1__SRC", "MOD1_MSEG_JSON", "MOD2_RATE", "MOD" })
        EXPECT_FALSE (processor.updateModRouteFromParameter (other, 1.0f)) << other;

    EXPECT_TRUE (processor.updateModRouteFromParameter ("MOD32_OEQ_DST", 3.0f));
    EXPECT_TRUE (processor.updateModRouteFromParameter ("MOD10_GRAIN_DST", 2.0f));
    processor.updateParameterSnapshot();
    EXPECT_EQ (routes[31].eqParameter, 3);
    EXPECT_EQ (routes[9].grainTarget, 2);
}
