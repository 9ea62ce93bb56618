/*
 * Checks which callbacks a parameter or state property change leads to, in what order and on which
 * thread. A rig passes changes from a real parameter state to the reactions and records each
 * callback as a short text, so a test compares one joined string. On the message thread the
 * callbacks run within the change itself. From another thread the change is only noted, except for
 * modulation slot routes, and performPendingReactions does the rest, which the tests call in place
 * of the timer.
 */
#include "Processor/ParameterReactions.h"

#include "Parameters/ListenedParameters.h"
#include "Parameters/ParameterLayout.h"
#include "Platform/MessageThread.h"
#include "Support/AudioThreadGuard.h"
#include "Support/BareProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/*  A parameter state with the real layout, wired to the reactions the way the processor wires
    them, with callbacks that record what they were asked to do and on which thread.
*/
struct ReactionRig final : juce::AudioProcessorValueTreeState::Listener, juce::ValueTree::Listener
{
    ReactionRig()
    {
        // Marks the constructing thread as the message thread before any listener is attached, so
        // a rig has to be built on the thread whose changes should react at once.
        orvane::platform::noteMessageThread();

        for (const auto& id : orvane::params::listenedParameterIds())
            parameters.addParameterListener (id, this);

        parameters.state.addListener (this);
    }

    // Detaches while every member still exists. The reactions are declared last and so destroyed
    // first, and a later notification would reach a dead object.
    ~ReactionRig() override
    {
        parameters.state.removeListener (this);

        for (const auto& id : orvane::params::listenedParameterIds())
            parameters.removeParameterListener (id, this);
    }

    void parameterChanged (const juce::String& id, float value) override { reactions.parameterChanged (id, value); }
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override { reactions.propertyChanged (tree, property); }

    // Takes a plain value such as table index 5 and normalises it, because the host interface
    // works in 0 to 1. The change comes back through parameterChanged on the calling thread. A
    // failed assertion leaves only this helper, not the test.
    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float value (const juce::String& id) const { return parameters.getRawParameterValue (id)->load(); }

    // Routes are exempt from the thread check because they are meant to run on whichever thread
    // made the change. The arrays have no lock, so a test must join its thread before it reads
    // them.
    void record (juce::String event)
    {
        if (! juce::MessageManager::existsAndIsCurrentThread() && ! event.startsWith ("route"))
            offThreadEvents.add (event);

        events.add (event);
    }

    orvane::test::BareProcessor processor;
    juce::AudioProcessorValueTreeState parameters { processor, nullptr, "PARAMS_V2", orvane::params::createLayout() };
    std::atomic<bool> loadGuard { false };
    std::atomic<uint64_t> revision { 1 };
    juce::StringArray events, offThreadEvents;

    // Declared after the members it takes by reference, so that they are constructed before it and
    // outlive it. The callbacks are matched by position, and several share a signature, so
    // swapping two of them can still compile.
    ParameterReactions reactions { parameters, loadGuard, revision, {
        [this] (const juce::String& id, float value)
        {
            // The suffix matters as much as the prefix: MOD3_SRC is a slot's id, but
            // MOD2_MODE_SWITCH also starts with MOD and has to go on to the envelope reaction.
            const bool slotId = id.startsWith ("MOD") && (id.endsWith ("_SRC") || id.endsWith ("_DST") || id.endsWith ("_DEPTH"));

            if (slotId)
                record ("route " + id + " " + juce::String (value));

            return slotId;
        },
        [this] (int envelope, bool msegOn) { record ("ensure " + juce::String (envelope) + (msegOn ? " on" : " off")); },
        [this] (int envelope, const juce::String& json) { record ("mseg " + juce::String (envelope) + " " + json); },
        [this] { record ("tables"); },
        [this] (int slot) { record ("rebind " + juce::String (slot)); },
        [this] { record ("change"); },
        [this] (int oscillator) { record ("unmutate " + juce::String (oscillator)); } } };
};

struct Step
{
    const char* id;
    float value;
};

// The expected list is complete and in order; an empty one means that the change must cause no
// callback at all.
struct ParameterCase
{
    const char* name;
    std::vector<Step> before;        // on the message thread, not recorded
    Step change;
    std::vector<const char*> expected;
};

const std::vector<ParameterCase>& parameterCases()
{
    // Envelope numbers start with AMP at 0 and FILTER at 1, so MOD2 is 3. A table change counts as
    // later only once an earlier one has set the index to compare with. With forge mode on, a
    // later change publishes twice: switching forge mode off is itself a change that records
    // "tables", then comes "unmutate 1", then the "tables" of the new index.
    static const std::vector<ParameterCase> cases {
        { "slot source goes to the route table only", {}, { "MOD3_SRC", 4 }, { "route MOD3_SRC 4" } },
        { "slot depth", {}, { "MOD32_DEPTH", 0.5f }, { "route MOD32_DEPTH 0.5" } },
        { "envelope switched to MSEG", {}, { "MOD2_MODE_SWITCH", 1 }, { "ensure 3 on" } },
        { "envelope switched to DAHDSR", {}, { "FILTER_MODE_SWITCH", 0 }, { "ensure 1 off" } },
        { "play mode without a shape property", {}, { "MOD2_MSEG_PLAY_MODE", 1 }, {} },
        { "first table change is heard and resets nothing", { { "osc1_forge_mode", 1 } }, { "OSC1_WT_TABLE", 5 }, { "tables" } },
        { "later table change ends forge mode and mutation",
          { { "OSC1_WT_TABLE", 5 }, { "osc1_forge_mode", 1 } }, { "OSC1_WT_TABLE", 7 },
          { "tables", "unmutate 1", "tables" } },
        { "later table change without forge mode", { { "OSC2_WT_TABLE", 3 } }, { "OSC2_WT_TABLE", 9 }, { "unmutate 2", "tables" } },
        { "forge mode", {}, { "osc2_forge_mode", 1 }, { "tables" } },
        { "engine type", {}, { "OSC1_ENGINE_TYPE", 0 }, { "tables" } },
        { "listened id without a reaction", {}, { "OSC1_WARP_MODE", 2 }, {} },
    };

    return cases;
}

// Runs one case on a fresh rig, making the change either here or on a second thread followed by a
// simulated tick. Both ways must end with the same events and the same state.
void runParameterCase (const ParameterCase& c, bool fromHostThread)
{
    SCOPED_TRACE (c.name + juce::String (fromHostThread ? " (host thread)" : " (message thread)"));
    ReactionRig rig;
    // Both flags start set, so a reset that should happen and one that should not can each be
    // seen. Setting them records no event.
    rig.parameters.state.setProperty ("OSC1_IS_MUTATED", true, nullptr);
    rig.parameters.state.setProperty ("OSC2_IS_MUTATED", true, nullptr);

    for (const auto& step : c.before)
        rig.set (step.id, step.value);

    rig.events.clear();

    if (fromHostThread)
    {
        std::thread host ([&] { rig.set (c.change.id, c.change.value); });
        host.join();
        // Checked before the tick, so that work done too early on the host thread is not mistaken
        // for the deferred work.
        EXPECT_TRUE (rig.offThreadEvents.isEmpty()) << rig.offThreadEvents.joinIntoString (", ");
        rig.reactions.performPendingReactions();
    }
    else
    {
        // The preparing steps ran on the message thread and must have left nothing waiting.
        EXPECT_FALSE (rig.reactions.hasPendingReactions());
    }

    if (! fromHostThread)
        rig.set (c.change.id, c.change.value);

    juce::StringArray expected;
    for (const auto* e : c.expected)
        expected.add (e);

    EXPECT_EQ (rig.events.joinIntoString (" | "), expected.joinIntoString (" | "));
    EXPECT_FALSE (rig.reactions.hasPendingReactions());

    // The state the reactions own or reset.
    const juce::String id (c.change.id);
    // Reads from the expected events whether the case resets: "unmutate" stands just before the
    // final "tables". The size test comes first because a list of one entry would make size() - 2
    // wrap round to a huge index.
    const bool resets = c.expected.size() > 1 && juce::String (c.expected[c.expected.size() - 2]).startsWith ("unmutate");

    if (id.endsWith ("_WT_TABLE"))
    {
        const int oscillator = id.startsWith ("OSC1") ? 1 : 2;
        const auto n = juce::String (oscillator);
        EXPECT_EQ (rig.reactions.getCurrentTableIndex (oscillator), juce::roundToInt (c.change.value));
        // The rig's unmutate callback only records, so it is the reactions themselves that clear
        // this property.
        EXPECT_EQ ((bool) rig.parameters.state["OSC" + n + "_IS_MUTATED"], ! resets);

        if (resets)
        {
            EXPECT_EQ (rig.value ("osc" + n + "_forge_mode"), 0.0f);
        }
        else if (! c.before.empty())
        {
            // Reached by the first table change, where forge mode was switched on beforehand and
            // has to survive.
            EXPECT_EQ (rig.value ("osc" + n + "_forge_mode"), 1.0f);
        }
    }
    else
    {
        EXPECT_TRUE ((bool) rig.parameters.state["OSC1_IS_MUTATED"]);
        EXPECT_TRUE ((bool) rig.parameters.state["OSC2_IS_MUTATED"]);
    }
}
} // namespace

TEST (ParameterReactions, EachParameterChangeCausesItsReactionOnTheMessageThread)
{
    for (const auto& c : parameterCases())
        runParameterCase (c, false);
}

TEST (ParameterReactions, AChangeFromAHostThreadHasTheSameOutcomeAfterTheTimerTick)
{
    for (const auto& c : parameterCases())
        runParameterCase (c, true);
}

TEST (ParameterReactions, PlayModeRepublishesTheStoredShapeFromAnyThread)
{
    ReactionRig rig;
    rig.parameters.state.setProperty ("AMP_MSEG_JSON", "{\"points\":[]}", nullptr);
    // Storing the shape already published it once, so that event is dropped before the play mode
    // is tried.
    rig.events.clear();

    rig.set ("AMP_MSEG_PLAY_MODE", 1);
    EXPECT_EQ (rig.events.joinIntoString (" | "), "mseg 0 {\"points\":[]} | change");

    rig.events.clear();
    std::thread host ([&] { rig.set ("AMP_MSEG_PLAY_MODE", 0); });
    host.join();
    EXPECT_TRUE (rig.events.isEmpty());

    rig.reactions.performPendingReactions();
    EXPECT_EQ (rig.events.joinIntoString (" | "), "mseg 0 {\"points\":[]} | change");
}

TEST (ParameterReactions, AnUnchangedTableNotificationOnlyPublishes)
{
    ReactionRig rig;
    rig.set ("OSC1_WT_TABLE", 4);
    rig.set ("osc1_forge_mode", 1);
    rig.events.clear();

    // Calls the reactions directly with the index they already hold. An equal index is no new
    // choice, so forge mode stays on.
    rig.reactions.parameterChanged ("OSC1_WT_TABLE", 4.0f);

    EXPECT_EQ (rig.events.joinIntoString (" | "), "tables");
    EXPECT_EQ (rig.value ("osc1_forge_mode"), 1.0f);
}

TEST (ParameterReactions, DuringARestoreTableChangesOnlyPublish)
{
    ReactionRig rig;
    rig.set ("OSC2_WT_TABLE", 3);
    rig.set ("osc2_forge_mode", 1);
    rig.loadGuard = true;
    rig.events.clear();

    rig.set ("OSC2_WT_TABLE", 8);

    EXPECT_EQ (rig.events.joinIntoString (" | "), "tables");
    // The index still reads 3 although the parameter is at 8, because a change under the load
    // guard is not taken over.
    EXPECT_EQ (rig.reactions.getCurrentTableIndex (2), 3);
    EXPECT_EQ (rig.value ("osc2_forge_mode"), 1.0f);

    // The restore writes the index itself; the next change compares against it.
    rig.reactions.setCurrentTableIndex (2, 8);
    rig.loadGuard = false;
    rig.events.clear();
    // Had the index stayed at 3, this 8 would count as a later change and record "unmutate 2" as
    // well.
    rig.reactions.parameterChanged ("OSC2_WT_TABLE", 8.0f);
    EXPECT_EQ (rig.events.joinIntoString (" | "), "tables");
}

TEST (ParameterReactions, AHostTableChangeDoesNotResetAStateReplacedBeforeTheTick)
{
    ReactionRig rig;
    rig.set ("OSC1_WT_TABLE", 2);
    rig.set ("osc1_forge_mode", 1);
    rig.events.clear();

    std::thread host ([&] { rig.set ("OSC1_WT_TABLE", 6); });
    host.join();

    // The waiting change was noted under the old revision. With the number moved on, the tick
    // still publishes the tables but must not reset forge mode in a state that the change did not
    // belong to.
    ++rig.revision;     // a preset load ran on the message thread before the timer
    rig.reactions.performPendingReactions();

    EXPECT_EQ (rig.events.joinIntoString (" | "), "tables");
    EXPECT_EQ (rig.value ("osc1_forge_mode"), 1.0f);
}

TEST (ParameterReactions, StateTreePropertiesOnAndOffTheMessageThread)
{
    struct PropertyCase
    {
        const char* property;
        juce::var value;
        const char* expected;
    };

    // Slot names count from 1 and the rebind callback from 0, so MOD7 arrives as 6 and MOD32 as
    // 31. An empty expectation means no reaction.
    const PropertyCase cases[] {
        { "MOD7_LANE", 2, "rebind 6" },
        { "MOD32_OEQ_INSTANCE_ID", "eq-1", "rebind 31" },
        { "FILTER_MSEG_JSON", "{}", "mseg 1 {} | change" },
        { "OSC2_PRISM_UI_JSON", "{\"tab\":1}", "change" },
        { "OSC1_IS_MUTATED", true, "" },
        { "SOMETHING_ELSE", 1, "" },
    };

    for (const auto& c : cases)
    {
        for (const bool fromOtherThread : { false, true })
        {
            SCOPED_TRACE (juce::String (c.property) + (fromOtherThread ? " (other thread)" : ""));
            ReactionRig rig;

            if (fromOtherThread)
            {
                std::thread other ([&] { rig.parameters.state.setProperty (c.property, c.value, nullptr); });
                other.join();
                EXPECT_TRUE (rig.events.isEmpty());
                rig.reactions.performPendingReactions();
            }
            else
            {
                rig.parameters.state.setProperty (c.property, c.value, nullptr);
            }

            EXPECT_EQ (rig.events.joinIntoString (" | "), juce::String (c.expected));
        }
    }
}

TEST (ParameterReactions, AutomationOnTheAudioThreadNeitherAllocatesNorWaits)
{
    orvane::platform::noteMessageThread();     // as the processor does when it is built
    orvane::test::BareProcessor processor;
    juce::AudioProcessorValueTreeState parameters { processor, nullptr, "PARAMS_V2", orvane::params::createLayout() };
    std::atomic<bool> loadGuard { false };
    std::atomic<uint64_t> revision { 1 };
    // A plain int is enough, since it is read only after the audio thread has been joined.
    int messageThreadWork = 0;

    // These callbacks allocate nothing and build no text, unlike the rig's, so whatever the guard
    // counts comes from the reactions.
    ParameterReactions reactions { parameters, loadGuard, revision, {
        [] (const juce::String& id, float) { return id.startsWith ("MOD") && id.endsWith ("_SRC"); },
        [&] (int, bool) { ++messageThreadWork; },
        [&] (int, const juce::String&) { ++messageThreadWork; },
        [&] { ++messageThreadWork; },
        [&] (int) { ++messageThreadWork; },
        [&] { ++messageThreadWork; },
        [&] (int) { ++messageThreadWork; } } };

    // Built before the thread starts, because making the strings may allocate. The table id stands
    // twice in a row, so each round covers both a new index and a repeated one.
    const juce::String ids[] { "MOD5_SRC", "OSC1_WT_TABLE", "OSC1_WT_TABLE", "OSC2_ENGINE_TYPE", "AMP_MODE_SWITCH",
                               "FILTER_MSEG_PLAY_MODE", "OSC1_WARP_MODE", "rorizoroz_7_oeq_output" };

    orvane::test::AudioThreadGuard::Counts counts;
    std::string made;
    std::thread audio ([&]
    {
        orvane::test::AudioThreadGuard guard;

        for (int round = 0; round < 3; ++round)
            for (const auto& id : ids)
                reactions.parameterChanged (id, (float) (round + 2));

        // Disarmed before the report is made, so that building its text is not counted.
        guard.disarm();
        counts = guard.getCounts();
        made = guard.describe();
    });
    audio.join();

    // Skipping has to wait until after the join, because destroying a thread that is still
    // joinable ends the program.
    if (! orvane::test::AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "audio-thread guard unavailable in this build (sanitizer runtime)";

    EXPECT_TRUE (counts.isClean()) << made;
    EXPECT_EQ (messageThreadWork, 0);
    // The work must be waiting, not lost: no callback has run, yet the changes are still noted for
    // the message thread.
    EXPECT_TRUE (reactions.hasPendingReactions());
}
