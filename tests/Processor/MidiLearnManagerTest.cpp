/*
 * Drives a MidiLearnManager by hand through learning, value delivery, timer pacing, saving and
 * restoring, suspension and detaching, and checks what its parameters receive. Controllers enter
 * through processMidi, which only records them; parameters move later, when a tick calls
 * timerCallback. The usual sequence is therefore to arm a learn, feed a controller, tick, and then
 * look at the binding or at a probe listening to the parameter. A clock owned by the rig replaces
 * real time, so gesture timeouts can be checked to the millisecond.
 */
#include "Processor/Midi/MidiLearnManager.h"

#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** A processor holding only the parameters the MIDI learn cases need. */
class LearnFixtureProcessor final : public juce::AudioProcessor
{
public:
    LearnFixtureProcessor()
        : state (*this, nullptr, "PARAMS_V2", makeLayout())
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        using namespace juce;
        AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<AudioParameterFloat> (ParameterID { "FILTER1_CUTOFF", 1 }, "Cutoff",
                                                           NormalisableRange<float> (20.0f, 20000.0f), 20000.0f));
        layout.add (std::make_unique<AudioParameterFloat> (ParameterID { "OSC1_SEMITONE", 1 }, "Semitone",
                                                           NormalisableRange<float> (-48.0f, 48.0f, 1.0f), 0.0f));
        layout.add (std::make_unique<AudioParameterFloat> (ParameterID { "OSC1_GRAIN_DENSITY", 1 }, "Density",
                                                           NormalisableRange<float> (0.25f, 120.0f), 12.0f));
        // Three choices sit at normalised 0, 0.5 and 1. The default index 1 is not the engine that
        // grains need, and the grain switch below starts off, so grain parameters begin
        // unlearnable.
        layout.add (std::make_unique<AudioParameterChoice> (ParameterID { "OSC1_ENGINE_TYPE", 1 }, "Engine",
                                                            StringArray { "Virtual Analog", "Wavetable", "Sample" }, 1));
        layout.add (std::make_unique<AudioParameterBool> (ParameterID { "OSC1_GRAINFIELD_ENABLE", 1 }, "Grain", false));
        layout.add (std::make_unique<AudioParameterFloat> (ParameterID { "MACRO1", 1 }, "Macro 1", NormalisableRange<float> (0.0f, 1.0f), 0.0f));
        layout.add (std::make_unique<AudioParameterFloat> (ParameterID { "MACRO2", 1 }, "Macro 2", NormalisableRange<float> (0.0f, 1.0f), 0.0f));
        layout.add (std::make_unique<AudioParameterBool> (ParameterID { "ARP_ON", 1 }, "Arp On", false));
        return layout;
    }

    const juce::String getName() const override { return "fixture"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState state;
};

/** Records the gestures and host-notified values of one parameter. */
struct ParameterProbe final : juce::AudioProcessorParameter::Listener
{
    // Declare a probe after its rig, so that it is destroyed first and unregisters while the
    // parameter still exists.
    explicit ParameterProbe (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterProbe() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float newValue) override
    {
        values.push_back (newValue);
        actingManager = MidiLearnManager::getManagerActingOnThisThread();
    }

    // A probe attached while a gesture is open counts its end but not its beginning, which several
    // tests make use of.
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }

    juce::AudioProcessorParameter& parameter;
    std::vector<float> values;
    MidiLearnManager* actingManager = nullptr;
    int begins = 0, ends = 0;
};

juce::MidiBuffer controller (int channel, int number, int value, int position = 0)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, value), position);
    return midi;
}

// A manager whose processor and clock are under the test's control. Member order matters: the
// manager refers to the processor and its state, so it must be built after them and destroyed
// before them.
struct LearnRig
{
    LearnFixtureProcessor processor;
    MidiLearnManager manager { processor, processor.state };
    uint32_t millis = 1000;

    // The clock reads millis through this, so the rig has to stay where it was constructed.
    LearnRig() { manager.setClockForTesting ([this] { return millis; }); }

    // The id must be one from makeLayout: getParameter returns null for others, and the result is
    // dereferenced here.
    juce::RangedAudioParameter& param (const char* id) { return *processor.state.getParameter (id); }
    int index (const char* id) { return manager.findParameterIndex (id); }
    // Advances the clock before calling the callback directly, so the manager sees the new time
    // during that very tick.
    void tick (uint32_t advanceMs = 8) { millis += advanceMs; manager.timerCallback(); }

    // Completes a whole learn: arm, receive, commit on the tick. The learned controller's own
    // value is applied too, and its gesture is still open on return. With the default value 0, a
    // macro stays where it started.
    void learn (const char* id, int channel, int number, int value = 0)
    {
        manager.beginLearn (index (id));
        manager.processMidi (controller (channel, number, value));
        tick();
    }

    void enableGrains()
    {
        param ("OSC1_ENGINE_TYPE").setValueNotifyingHost (1.0f);   // "Sample"
        param ("OSC1_GRAINFIELD_ENABLE").setValueNotifyingHost (1.0f);
    }
};
} // namespace

// Kind 0 means not learnable, 1 continuous and 2 stepped. The function gets only the id, so ids
// that the fixture lacks can be tested as well.
TEST (MidiLearnManager, KindsFollowTheLearnableSets)
{
    // The near misses pin down the matching: case counts, the numbered prefix must start the id,
    // its index runs from 0 to 7 and is followed by an underscore, and an empty remainder is
    // refused.
    const std::pair<const char*, int> cases[] = {
        { "FILTER1_CUTOFF", 1 }, { "OSC1_SEMITONE", 2 }, { "OSC2_UNISON_VOICES", 2 }, { "DELTA_WAVE", 2 },
        { "MACRO8", 1 }, { "MOD2_MSEG_RELEASE_TIME", 1 }, { "ARP_ON", 0 }, { "MASTER_LEVEL", 0 },
        { "rorizoroz_0_delay_rhythm", 2 }, { "rorizoroz_7_oeq_output", 1 }, { "rorizoroz_8_dist_drive", 0 },
        { "rorizoroz_3_dyn_mode", 0 }, { "rorizoroz_3_", 0 }, { "", 0 },
        { "OSC1_FINE", 1 }, { "OSC1_ENGINE_TYPE", 0 }, { "osc1_semitone", 0 }, { "rorizoroz_3_delay_rhythm", 2 },
        { "rorizoroz_8_delay_rhythm", 0 }, { "rorizoroz_0_dist_drive", 1 }, { "rorizoroz_0_dist_algo", 0 },
        { "rorizoroz_1_oeq_b1_type", 0 }, { "rorizoroz_7_oeq_b6_dyn_amt", 1 }, { "rorizoroz_10_dist_drive", 0 },
        { "rorizoroz_2-delay_time", 0 }, { "xrorizoroz_2_delay_time", 0 },
    };
    for (const auto& [id, kind] : cases)
        EXPECT_EQ (getMidiLearnParameterKind (id), kind) << id;
}

TEST (MidiLearnManager, LearnsAControllerAndDrivesTheParameterFromTheNextTick)
{
    LearnRig rig;
    ParameterProbe probe (rig.param ("FILTER1_CUTOFF"));

    rig.manager.beginLearn (rig.index ("FILTER1_CUTOFF"));
    EXPECT_TRUE (rig.manager.getBinding ("FILTER1_CUTOFF").learning);

    rig.manager.processMidi (controller (3, 74, 100));
    EXPECT_TRUE (probe.values.empty());   // the audio thread only records
    rig.tick();

    const auto info = rig.manager.getBinding ("FILTER1_CUTOFF");
    EXPECT_TRUE (info.bound);
    EXPECT_FALSE (info.learning);
    EXPECT_EQ (info.channel, 3);
    EXPECT_EQ (info.cc, 74);
    ASSERT_EQ (probe.values.size(), 1u);
    EXPECT_FLOAT_EQ (probe.values[0], 100.0f / 127.0f);
    EXPECT_EQ (probe.actingManager, &rig.manager);

    // The second message comes later and carries 127, so ignoring the channel would leave 1.0 as
    // the last value instead of 0.
    rig.manager.processMidi (controller (3, 74, 0));
    rig.manager.processMidi (controller (4, 74, 127));   // another channel: not bound
    rig.tick();
    EXPECT_EQ (probe.values.back(), 0.0f);

    juce::ValueTree state ("PARAMS_V2");
    rig.manager.writeMap (state);
    const auto map = state.getChildWithName ("MidiLearnMap");
    ASSERT_EQ (map.getNumChildren(), 1);
    EXPECT_EQ ((int) map["version"], 1);
    EXPECT_EQ (map.getChild (0)["parameterId"].toString(), "FILTER1_CUTOFF");
    EXPECT_EQ ((int) map.getChild (0)["channel"], 3);
    EXPECT_EQ ((int) map.getChild (0)["cc"], 74);
}

// MIDI reserves controllers 120 to 127 for channel mode messages such as All Notes Off, so they
// are no knobs to bind. They must neither use up the armed learn nor reach MACRO1, which is
// already bound to controller 1.
TEST (MidiLearnManager, ChannelModeControllersNeitherLearnNorDrive)
{
    LearnRig rig;
    rig.learn ("MACRO1", 1, 1, 10);
    ParameterProbe probe (rig.param ("MACRO1"));

    rig.manager.beginLearn (rig.index ("MACRO2"));
    for (const int cc : { 120, 121, 123, 127 })
        rig.manager.processMidi (controller (1, cc, 64));
    rig.tick();

    EXPECT_TRUE (rig.manager.getBinding ("MACRO2").learning);
    EXPECT_FALSE (rig.manager.getBinding ("MACRO2").bound);
    EXPECT_TRUE (probe.values.empty());
}

// Learning a controller for a second parameter adds a binding and leaves the first in place, so
// one message has to move both in one tick.
TEST (MidiLearnManager, EveryParameterBoundToAControllerFollowsIt)
{
    LearnRig rig;
    rig.learn ("MACRO1", 1, 1);
    rig.learn ("MACRO2", 1, 1);

    rig.manager.processMidi (controller (1, 1, 127));
    rig.tick();
    EXPECT_EQ (rig.param ("MACRO1").getValue(), 1.0f);
    EXPECT_EQ (rig.param ("MACRO2").getValue(), 1.0f);
}

// Hosts group automation by gesture, so a sweep should not become one gesture per value. Values 10
// ms apart keep the same gesture open, and the 250 ms count restarts with each.
TEST (MidiLearnManager, ASweepIsOneGestureEndingAQuarterSecondAfterTheLastValue)
{
    LearnRig rig;
    rig.learn ("MACRO1", 1, 7, 0);
    // Attached after the learn, so that gesture's begin goes uncounted. The 300 ms tick delivers
    // its end, which is then reset to zero before the sweep.
    ParameterProbe probe (rig.param ("MACRO1"));
    rig.tick (300);   // the learn's own gesture has ended
    ASSERT_EQ (probe.ends, 1);
    probe.ends = 0;

    for (int v = 10; v <= 50; v += 10)
    {
        rig.manager.processMidi (controller (1, 7, v));
        rig.tick (10);
    }
    EXPECT_EQ (probe.begins, 1);
    EXPECT_EQ (probe.values.size(), 5u);

    // The last value was applied at the previous tick. After 249 ms the gesture is still open; one
    // more millisecond reaches 250 and closes it.
    rig.tick (249);
    EXPECT_EQ (probe.ends, 0);
    rig.tick (1);
    EXPECT_EQ (probe.ends, 1);
}

// Walks the tick interval through its states: resting with nothing bound, fast during a learn or
// an open gesture, slow when a binding merely has to be watched, and 0 after detach.
TEST (MidiLearnManager, TheTimerOnlyWatchesSlowlyWhileNothingIsArmedOpenOrWaiting)
{
    LearnRig rig;
    constexpr auto fast = MidiLearnManager::timerIntervalMs;
    constexpr auto slow = MidiLearnManager::idlePollIntervalMs;
    static_assert (slow > fast);

    rig.tick();
    EXPECT_EQ (rig.manager.getTickIntervalMs(), MidiLearnManager::restingIntervalMs) << "nothing to do, nothing bound";

    rig.manager.beginLearn (rig.index ("MACRO1"));
    // beginLearn raises the rate itself, before any tick, so an armed learn does not have to wait
    // out the resting interval.
    EXPECT_EQ (rig.manager.getTickIntervalMs(), fast) << "a learn waits for its controller";
    rig.tick();
    EXPECT_EQ (rig.manager.getTickIntervalMs(), fast) << "still waiting";

    // The learn commits, then its gesture stays open for a quarter of a second.
    rig.manager.processMidi (controller (1, 7, 0));
    rig.tick();
    EXPECT_EQ (rig.manager.getTickIntervalMs(), fast);
    rig.tick (300);
    EXPECT_EQ (rig.manager.getTickIntervalMs(), slow);

    // A value seen by the slow poll is applied at once and brings the fast ticks back.
    ParameterProbe probe (rig.param ("MACRO1"));
    rig.manager.processMidi (controller (1, 7, 127));
    // Advances by one slow interval, as if the poll had just fired. Applying the value also opens
    // a new gesture, which is why the fast rate returns.
    rig.tick (slow);
    ASSERT_EQ (probe.values.size(), 1u);
    EXPECT_FLOAT_EQ (probe.values.back(), 1.0f);
    EXPECT_EQ (rig.manager.getTickIntervalMs(), fast);

    rig.tick (300);
    EXPECT_EQ (probe.ends, 1);
    EXPECT_EQ (rig.manager.getTickIntervalMs(), slow);

    rig.manager.detach();
    rig.tick();
    EXPECT_EQ (rig.manager.getTickIntervalMs(), 0) << "a detached manager stays stopped";
}

// With no binding, no controller can move anything until a learn or a restored map supplies one.
// That allows an interval even longer than the slow poll, but both of those calls must wake the
// timer themselves.
TEST (MidiLearnManager, TheTimerRestsWhileNoControllerIsBoundAndARestoredMapWakesIt)
{
    LearnRig rig;
    constexpr auto resting = MidiLearnManager::restingIntervalMs;
    static_assert (resting > MidiLearnManager::idlePollIntervalMs);

    rig.tick();
    EXPECT_EQ (rig.manager.getTickIntervalMs(), resting);

    rig.learn ("MACRO1", 1, 7, 0);
    rig.tick (300);
    EXPECT_EQ (rig.manager.getTickIntervalMs(), MidiLearnManager::idlePollIntervalMs) << "a bound controller is watched";

    juce::ValueTree stateTree ("PARAMS_V2");
    rig.manager.writeMap (stateTree);
    const auto map = stateTree.getChildWithName ("MidiLearnMap");
    ASSERT_TRUE (map.isValid());

    rig.manager.clearBinding (rig.index ("MACRO1"));
    rig.tick();
    EXPECT_EQ (rig.manager.getTickIntervalMs(), resting) << "the last binding is gone";

    rig.manager.applyMap (map);
    EXPECT_EQ (rig.manager.getTickIntervalMs(), MidiLearnManager::timerIntervalMs) << "a restored binding wakes it";
    rig.tick();
    EXPECT_EQ (rig.manager.getTickIntervalMs(), MidiLearnManager::idlePollIntervalMs);

    ParameterProbe probe (rig.param ("MACRO1"));
    rig.manager.processMidi (controller (1, 7, 127));
    rig.tick (MidiLearnManager::idlePollIntervalMs);
    ASSERT_EQ (probe.values.size(), 1u) << "the restored binding moves its parameter";
    EXPECT_FLOAT_EQ (probe.values.back(), 1.0f);
}

// The value is spread over the range and rounded: 100 / 127 * 96 - 48 is about 27.59, which
// becomes 28. The parameter then receives 76 / 96, the normalised form of 28.
TEST (MidiLearnManager, SteppedParametersSnapToWholeValues)
{
    LearnRig rig;
    rig.learn ("OSC1_SEMITONE", 1, 20, 64);   // 64 / 127 of -48..48 is 0.38 semitones
    ParameterProbe probe (rig.param ("OSC1_SEMITONE"));

    rig.manager.processMidi (controller (1, 20, 100));   // 27.6 semitones
    rig.tick();
    ASSERT_EQ (probe.values.size(), 1u);
    EXPECT_FLOAT_EQ (probe.values[0], (28.0f + 48.0f) / 96.0f);
    EXPECT_EQ (rig.param ("OSC1_SEMITONE").convertFrom0to1 (rig.param ("OSC1_SEMITONE").getValue()), 28.0f);
}

// Whether a grain parameter can be learned depends on the current engine and grain switch, so the
// answer changes here without any call to the manager.
TEST (MidiLearnManager, GrainParametersAreLearnableOnlyWhileTheGrainEngineRuns)
{
    LearnRig rig;
    const int density = rig.index ("OSC1_GRAIN_DENSITY");
    EXPECT_FALSE (rig.manager.isLearnable (density));

    rig.manager.beginLearn (density);   // refused
    EXPECT_FALSE (rig.manager.getBinding ("OSC1_GRAIN_DENSITY").learnable);

    rig.enableGrains();
    EXPECT_TRUE (rig.manager.isLearnable (density));
    // The refused request was dropped, not kept for later, so enabling the engine must not bring
    // it to life.
    EXPECT_FALSE (rig.manager.getBinding ("OSC1_GRAIN_DENSITY").learning);
    rig.learn ("OSC1_GRAIN_DENSITY", 2, 30, 127);
    EXPECT_EQ (rig.param ("OSC1_GRAIN_DENSITY").getValue(), 1.0f);

    rig.param ("OSC1_GRAINFIELD_ENABLE").setValueNotifyingHost (0.0f);
    // Following this 0 would pull the density to its minimum. Finding 1.0 both now and after
    // grains are enabled again shows the value was discarded, not postponed.
    rig.manager.processMidi (controller (2, 30, 0));
    rig.tick();
    EXPECT_EQ (rig.param ("OSC1_GRAIN_DENSITY").getValue(), 1.0f);   // stopped following

    rig.param ("OSC1_GRAINFIELD_ENABLE").setValueNotifyingHost (1.0f);
    rig.tick();
    EXPECT_EQ (rig.param ("OSC1_GRAIN_DENSITY").getValue(), 1.0f);   // nothing waited meanwhile
}

// The controller is captured in processMidi but bound on the tick, and the engine can change in
// between. Enabling grains again afterwards would reveal a capture that had merely been held back.
TEST (MidiLearnManager, ALearnLostBeforeTheTickIsDiscarded)
{
    LearnRig rig;
    rig.enableGrains();
    rig.manager.beginLearn (rig.index ("OSC1_GRAIN_DENSITY"));
    rig.manager.processMidi (controller (1, 5, 90));
    rig.param ("OSC1_ENGINE_TYPE").setValueNotifyingHost (0.0f);   // no longer learnable
    rig.tick();

    rig.enableGrains();
    rig.tick();
    EXPECT_FALSE (rig.manager.getBinding ("OSC1_GRAIN_DENSITY").bound);
}

TEST (MidiLearnManager, ClearingACancelsItsLearnAndUnbinds)
{
    LearnRig rig;
    rig.learn ("MACRO1", 1, 9, 0);
    rig.manager.clearBinding (rig.index ("MACRO1"));
    EXPECT_FALSE (rig.manager.getBinding ("MACRO1").bound);

    rig.manager.processMidi (controller (1, 9, 127));
    rig.tick();
    EXPECT_EQ (rig.param ("MACRO1").getValue(), 0.0f);

    rig.manager.beginLearn (rig.index ("MACRO2"));
    rig.manager.cancelLearn();
    rig.manager.processMidi (controller (1, 9, 127));
    rig.tick();
    EXPECT_FALSE (rig.manager.getBinding ("MACRO2").bound);
}

// A save can fall between processMidi and the tick, so the map has to carry what was received but
// not yet applied. One tick in the target then applies the 77 and commits the pending learn with
// its 33.
TEST (MidiLearnManager, MapRoundTripCarriesWaitingValuesAndAnUncommittedLearn)
{
    juce::ValueTree state ("PARAMS_V2");
    {
        LearnRig source;
        source.learn ("MACRO1", 16, 119, 0);
        // Sent before the cutoff learn is armed, so it is recorded as a value for MACRO1 instead
        // of completing that learn.
        source.manager.processMidi (controller (16, 119, 77));   // waiting for the next tick
        source.manager.beginLearn (source.index ("FILTER1_CUTOFF"));
        source.manager.processMidi (controller (2, 11, 33));     // learned, not yet committed

        state.appendChild (juce::ValueTree ("MidiLearnMap"), nullptr);   // replaced, not duplicated
        source.manager.writeMap (state);
    }

    const auto map = state.getChildWithName ("MidiLearnMap");
    ASSERT_EQ (state.getNumChildren(), 1);
    ASSERT_EQ (map.getNumChildren(), 2);
    EXPECT_EQ ((int) map.getChild (0)["pendingValue7"], 77);
    EXPECT_EQ (map.getChild (1).getType().toString(), "PendingLearn");
    EXPECT_EQ ((int) map.getChild (1)["value7"], 33);

    LearnRig target;
    target.manager.applyMap (map);
    target.tick();

    EXPECT_FLOAT_EQ (target.param ("MACRO1").getValue(), 77.0f / 127.0f);
    const auto cutoff = target.manager.getBinding ("FILTER1_CUTOFF");
    EXPECT_TRUE (cutoff.bound);
    EXPECT_EQ (cutoff.channel, 2);
    EXPECT_EQ (cutoff.cc, 11);
    EXPECT_FLOAT_EQ (target.param ("FILTER1_CUTOFF").getValue(), 33.0f / 127.0f);
}

// Each bad binding breaks one rule and is otherwise valid. The good one follows them, at the edge
// values channel 16 and controller 0, so a bad child must be skipped without ending the loop.
TEST (MidiLearnManager, StoredChildrenOutOfRangeAreSkipped)
{
    juce::ValueTree map ("MidiLearnMap");
    const auto binding = [&map] (const char* id, int channel, int cc)
    {
        juce::ValueTree child ("Binding");
        child.setProperty ("parameterId", id, nullptr).setProperty ("channel", channel, nullptr).setProperty ("cc", cc, nullptr);
        map.appendChild (child, nullptr);
    };
    binding ("NO_SUCH_ID", 1, 1);
    binding ("ARP_ON", 1, 2);          // not a learnable kind
    binding ("MACRO1", 0, 3);
    binding ("MACRO1", 17, 3);
    binding ("FILTER1_CUTOFF", 1, 120);
    binding ("MACRO2", 16, 0);
    map.appendChild (juce::ValueTree ("Something"), nullptr);

    LearnRig rig;
    rig.manager.applyMap (map);

    EXPECT_FALSE (rig.manager.getBinding ("MACRO1").bound);
    EXPECT_FALSE (rig.manager.getBinding ("FILTER1_CUTOFF").bound);
    const auto macro2 = rig.manager.getBinding ("MACRO2");
    EXPECT_TRUE (macro2.bound);
    EXPECT_EQ (macro2.channel, 16);
    EXPECT_EQ (macro2.cc, 0);
}

// renewAllGenerations keeps the binding but changes its generation. The value 90 was recorded
// before that call, so the next tick must not apply it and MACRO1 stays at 0.
TEST (MidiLearnManager, AStateWithoutAMapKeepsBindingsAndDropsWaitingValues)
{
    LearnRig rig;
    rig.learn ("MACRO1", 1, 12, 0);
    const int generation = rig.manager.getBinding ("MACRO1").generation;

    rig.manager.processMidi (controller (1, 12, 90));
    rig.manager.renewAllGenerations();
    rig.tick();

    const auto info = rig.manager.getBinding ("MACRO1");
    EXPECT_TRUE (info.bound);
    EXPECT_EQ (info.cc, 12);
    EXPECT_NE (info.generation, generation);
    EXPECT_EQ (rig.param ("MACRO1").getValue(), 0.0f);
}

// The flag chooses whether intake stops along with delivery. With true, processMidi records
// nothing; with false, it goes on recording and only the tick holds back. Each resume here gets
// the same flag as the suspend it ends.
TEST (MidiLearnManager, SuspensionStopsBothSidesUntilResumed)
{
    LearnRig rig;
    rig.learn ("MACRO1", 1, 12, 0);

    rig.manager.suspend (true);
    rig.manager.processMidi (controller (1, 12, 100));   // intake paused: not recorded
    rig.manager.resume (true);
    rig.tick();
    EXPECT_EQ (rig.param ("MACRO1").getValue(), 0.0f);

    rig.manager.suspend (false);
    rig.manager.processMidi (controller (1, 12, 100));   // recorded, applied only after resume
    rig.tick();
    EXPECT_EQ (rig.param ("MACRO1").getValue(), 0.0f);
    rig.manager.resume (false);
    rig.tick();
    EXPECT_FLOAT_EQ (rig.param ("MACRO1").getValue(), 100.0f / 127.0f);
}

// A call from another thread must not notify listeners there, so the close is left for the message
// thread. The count is still 0 after the join because this thread has not yet dispatched its
// messages.
TEST (MidiLearnManager, GesturesClosedFromAnotherThreadAreClosedOnTheMessageThread)
{
    LearnRig rig;
    rig.learn ("MACRO1", 1, 12, 64);
    ParameterProbe probe (rig.param ("MACRO1"));

    std::thread other ([&rig] { rig.manager.closeOpenGestures(); });
    other.join();
    EXPECT_EQ (probe.ends, 0);

    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([&probe] { return probe.ends == 1; }));
}

// Called on this thread, detach ends the gesture before it returns. Controllers, ticks and new
// learns may still be sent afterwards but have no effect.
TEST (MidiLearnManager, DetachStopsEverything)
{
    LearnRig rig;
    rig.learn ("MACRO1", 1, 12, 64);
    ParameterProbe probe (rig.param ("MACRO1"));

    rig.manager.detach();
    EXPECT_EQ (probe.ends, 1);   // the open gesture is closed
    rig.manager.processMidi (controller (1, 12, 0));
    rig.tick();
    rig.manager.beginLearn (rig.index ("MACRO2"));
    EXPECT_TRUE (probe.values.empty());
    EXPECT_FALSE (rig.manager.getBinding ("MACRO2").learning);
    rig.manager.detach();   // twice is harmless
}
