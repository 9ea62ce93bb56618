/*
 * Exercises the state kept beside the oscillators: live Forge tables, DNA flux tables, stored
 * mutations and the recipes in the parameter tree. Requests go into the ForgeExchange as jobs; a
 * test takes a job out, fills in its result, pushes it back and calls tick, and the state installs
 * or drops it then. Time moves only through tick, which makes the spacing of flux requests exact.
 * Side effects are counted by callbacks, so a test can also prove that nothing happened. The last
 * two tests check the queue helpers without the fixture.
 */
#include "Processor/OscillatorSideState.h"

#include "Parameters/ParameterLayout.h"
#include "Support/BareProcessor.h"
#include "Support/HostileJson.h"
#include "Wavetables/WavFixtures.h"
#include "Wavetables/WavetableMutation.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Gives each frame the same rising ramp, from -0.5 towards 0.5 times the slope: with slope 1.5 it
// starts at -0.75. Different slopes and names keep the tables of a test apart.
std::shared_ptr<WavetableSet> rampTable (const juce::String& name, int numFrames, float slope)
{
    std::vector<float> samples ((size_t) (numFrames * WavetableSet::frameSize));

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = slope * ((float) (i % WavetableSet::frameSize) / (float) WavetableSet::frameSize - 0.5f);

    auto table = std::make_shared<WavetableSet>();
    table->loadFramesNamed (samples, name);
    return table;
}

// The length is free and need not be a multiple of the frame size, which the installation test
// relies on.
juce::AudioBuffer<float> someFrames (int numSamples)
{
    juce::AudioBuffer<float> frames (1, numSamples);

    for (int i = 0; i < numSamples; ++i)
        frames.setSample (0, i, std::sin ((float) i * 0.01f));

    return frames;
}

/*  The oscillator state over a real parameter layout, a three-table registry, counters for
    what it asks of the processor and a clock the test moves. The Forge worker is played by
    the test through the exchange.
*/
struct OscillatorStateFixture : ::testing::Test
{
    // Members are initialised in the order of declaration. The state comes last because it takes
    // the parameters by reference and its callbacks use the registry, the counters and the clock,
    // which must exist by then.
    orvane::test::BareProcessor processor;
    juce::AudioProcessorValueTreeState parameters { processor, nullptr, "PARAMS_V2", orvane::params::createLayout() };
    std::vector<std::shared_ptr<WavetableSet>> registry { rampTable ("T1", 2, 1.0f), rampTable ("T2", 2, 1.5f), rampTable ("T3", 3, 2.0f) };
    int publications = 0, changeMessages = 0, wakes = 0;
    uint32_t nowMs = 1000;

    OscillatorSideState state { parameters, {
        [this] (int slot) -> std::shared_ptr<WavetableSet>
        {
            // Slots count from 0. Outside 0 to 4095 there is no table at all, while a slot in that
            // range but past the three tables falls back to the first: slot 5 gives T1, slot 4999
            // gives null.
            if (! juce::isPositiveAndBelow (slot, 4096))
                return nullptr;

            return registry[(size_t) (juce::isPositiveAndBelow (slot, (int) registry.size()) ? slot : 0)];
        },
        [this] { ++publications; },
        [this] { ++changeMessages; },
        [this] { ++wakes; },
        [this] { return nowMs; } } };

    ForgeExchange& exchange() { return state.getExchange(); }

    // Takes the plain value and normalises it, as the parameter expects. An unknown ID fails the
    // assertion and leaves this helper before the null pointer is used.
    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // The clock moves before the call, so the time passed in and the time the state reads through
    // its callback are the same.
    void tick (uint32_t advanceMs = 16)
    {
        nowMs += advanceMs;
        state.timerTick (nowMs);
    }

    /** Renders the queued mutation job as the worker would; false when none was queued. */
    bool renderQueuedMutation()
    {
        auto job = exchange().takeMutationJob();

        if (! job)
            return false;

        // The request is read through a reference into the job, so the job may be moved into the
        // exchange only after rendering is done.
        const auto& r = job->request;
        job->result = ORVANE::Generators::renderMutatedWavetable (job->source, r.mode, r.amount, r.seed, r.smfDensity, r.smfDecay, r.smfGain);
        exchange().pushMutationResult (std::move (*job));
        return true;
    }

    // Zero means that no seed has been stored yet, which is also what a missing property gives.
    int64_t fluxSeed (int oscillator) const
    {
        return (juce::int64) parameters.state.getProperty ("OSC" + juce::String (oscillator) + "_DNAFLUX_SEED", 0);
    }
};
} // namespace

//==============================================================================
TEST_F (OscillatorStateFixture, TheTimerInstallsOneFinishedForgeTablePerTickInOrder)
{
    // Before any Forge result each oscillator plays one frame of the Classic Saw.
    for (const auto& [oscillator, name] : { std::pair { 1, "Forge 1" }, std::pair { 2, "Forge 2" } })
    {
        const auto initial = state.getLiveForgeTable (oscillator);
        ASSERT_NE (initial, nullptr);
        EXPECT_EQ (initial->name, name);
        EXPECT_EQ (initial->getNumFrames(), 1);
    }

    // Two commits, two request numbers and two wakes. Both results are finished before the first
    // tick, so the ticks alone decide when each is installed.
    ForgePresetSnapshot snapshot;
    const int first = state.commitForgeToOscillator (snapshot, 1);
    const int second = state.commitForgeToOscillator (snapshot, 2);
    EXPECT_EQ (wakes, 2);
    std::vector<std::shared_ptr<WavetableSet>> finished;

    for (int i = 0; i < 2; ++i)
    {
        auto job = exchange().takeGenerationJob();
        ASSERT_TRUE (job.has_value());
        job->table = rampTable ("Finished " + juce::String (i), 2, 1.0f);
        finished.push_back (job->table);
        exchange().pushGenerationResult (std::move (*job));
    }

    // Both results are waiting, yet this tick takes the older one only. Oscillator 2 keeps its
    // initial table and there is one change message, not two.
    tick();
    EXPECT_EQ (state.getLiveForgeTable (1), finished[0]) << "the worker's table is installed as it is";
    EXPECT_EQ (state.getLiveForgeTable (2)->name, "Forge 2");
    EXPECT_EQ (state.getLastAppliedForgeRequest(), first);
    EXPECT_EQ (changeMessages, 1);

    tick();
    EXPECT_EQ (state.getLiveForgeTable (2), finished[1]);
    EXPECT_EQ (state.getLastAppliedForgeRequest(), second);
    EXPECT_EQ (changeMessages, 2);

    // A result without a table (the worker never leaves one) installs nothing.
    state.commitForgeToOscillator (snapshot, 1);
    auto job = exchange().takeGenerationJob();
    // The job carries two whole frames of samples but no table. Samples alone are not turned into
    // a table at this point, so the live table, the last applied request and the message count all
    // stay as they were.
    job->renderedSamples = someFrames (WavetableSet::frameSize * 2);
    exchange().pushGenerationResult (std::move (*job));
    tick();
    EXPECT_EQ (state.getLiveForgeTable (1), finished[0]);
    EXPECT_EQ (state.getLastAppliedForgeRequest(), second);
    EXPECT_EQ (changeMessages, 2);
}

TEST_F (OscillatorStateFixture, ForgeResultsOfAReplacedStateAreDropped)
{
    state.commitForgeToOscillator ({}, 3);
    auto job = exchange().takeGenerationJob();
    ASSERT_TRUE (job.has_value());
    EXPECT_EQ (job->epoch, 1);

    // The job was stamped with epoch 1 when it was committed. Cancelling raises the epoch to 2,
    // and the tick compares the two and discards the late result, even though it has a valid
    // table.
    state.cancelPendingForgeWork();     // a restore after the commit
    EXPECT_EQ (exchange().getEpoch(), 2);

    job->table = rampTable ("Finished", 1, 1.0f);
    exchange().pushGenerationResult (std::move (*job));
    // Counted from here, so that only what the tick itself publishes matters.
    const int publicationsBefore = publications;
    tick();

    EXPECT_EQ (state.getLiveForgeTable (1)->name, "Forge 1");
    EXPECT_EQ (state.getLastAppliedForgeRequest(), 0);
    EXPECT_EQ (changeMessages, 0);
    EXPECT_EQ (publications, publicationsBefore);
}

TEST_F (OscillatorStateFixture, InstallingFromSamplesNeedsAWholeFrameAndUsesWholeFramesOnly)
{
    const auto initial = state.getLiveForgeTable (1);
    // Neither call may install anything: the first buffer is one sample short of a frame, and
    // target 0 names no oscillator.
    state.installLiveForgeTable (someFrames (WavetableSet::frameSize - 1), 1);
    state.installLiveForgeTable (someFrames (WavetableSet::frameSize * 2), 0);
    EXPECT_EQ (state.getLiveForgeTable (1), initial);

    // Two frames and 100 samples give a table of two frames; the remainder is dropped. Target 3
    // combines 1 and 2 and so means both oscillators.
    state.installLiveForgeTable (someFrames (WavetableSet::frameSize * 2 + 100), 3);
    const auto both = state.getLiveForgeTable (1);
    EXPECT_EQ (both->getNumFrames(), 2);
    EXPECT_EQ (both->name, "Live Forge Both");
    EXPECT_EQ (state.getLiveForgeTable (2), both) << "one table object serves both oscillators";
}

TEST_F (OscillatorStateFixture, ACommitDuringAResetIsRefusedAndWritesNothing)
{
    ASSERT_TRUE (exchange().beginReset());
    EXPECT_FALSE (exchange().beginReset()) << "a second reset while one runs does nothing";

    // Zero is the refusal, since real request numbers start at 1. The refusal comes before any
    // effect: no recipe is written, no job queued, no number used up and the worker is not woken.
    EXPECT_EQ (state.commitForgeToOscillator ({}, 3), 0);
    EXPECT_FALSE (parameters.state.hasProperty ("OSC1_FORGE_JSON"));
    EXPECT_FALSE (parameters.state.hasProperty ("OSC2_FORGE_JSON"));
    EXPECT_EQ (exchange().getCounts().generationJobs, 0u);
    EXPECT_EQ (exchange().getRequestCounter(), 0);
    EXPECT_EQ (wakes, 0);

    exchange().endReset();
    // The same call succeeds once the reset has ended. It gets number 1, which confirms that the
    // refused commit did not consume one.
    EXPECT_EQ (state.commitForgeToOscillator ({}, 3), 1);
    EXPECT_EQ (parameters.state["OSC1_FORGE_JSON"].toString(), ForgePresetSnapshot().toText());
}

TEST_F (OscillatorStateFixture, ANewCommitReplacesQueuedWorkOfTheSameOscillator)
{
    // The commits get the numbers 1, 2 and 3. The third removes the first, which has the same
    // target, and joins at the end, so the queue holds request 2 for oscillator 2 and then request
    // 3 for oscillator 1.
    state.commitForgeToOscillator ({}, 1);
    state.commitForgeToOscillator ({}, 2);
    state.commitForgeToOscillator ({}, 1);

    auto job = exchange().takeGenerationJob();
    EXPECT_EQ (job->target, 2);
    job = exchange().takeGenerationJob();
    EXPECT_EQ (job->target, 1);
    EXPECT_EQ (job->requestId, 3);
    EXPECT_FALSE (exchange().takeGenerationJob().has_value());
}

//==============================================================================
TEST_F (OscillatorStateFixture, DnaFluxStartsSettlesResubmitsAtMostEvery40MsAndStops)
{
    set ("OSC1_DNAFLUX_ENABLE", 1);

    // First use: a seed is chosen and stored, the request goes out and the editor is told.
    tick();
    // A seed of 0 stands for none, so the chosen one must differ from it. This tick happens at
    // 1016 ms, which is also the time of the first submission.
    const auto seed = fluxSeed (1);
    EXPECT_NE (seed, 0);
    EXPECT_TRUE (state.isDnaFluxActive (1));
    EXPECT_EQ (exchange().getCounts().mutationJobs, 1u);
    EXPECT_EQ (changeMessages, 1);
    EXPECT_EQ (wakes, 1);

    tick();
    EXPECT_EQ (wakes, 1) << "unchanged settings are not submitted again";

    // The result is pushed now but becomes the flux table only in the tick after it. The name
    // comes from the source, T1, with a suffix for the mutation.
    ASSERT_TRUE (renderQueuedMutation());
    tick();
    ASSERT_NE (state.getDnaFluxTable (1), nullptr);
    EXPECT_EQ (state.getDnaFluxTable (1)->name, "T1 (M)");
    const auto running = state.getDnaFluxTable (1);

    // A changed setting goes out once; another change waits until 40 ms have passed since.
    set ("OSC1_DNAFLUX_SMF_GAIN", 1.5f);
    tick();
    // This tick is at 1064 ms, 48 ms after the first submission, so the change goes out at once.
    EXPECT_EQ (wakes, 2);
    EXPECT_EQ (state.getDnaFluxTable (1), running) << "the running table plays on until its successor arrives";

    // The last submission was at 1064 ms, so the ticks at 1080 and 1096 hold this change back and
    // the one at 1112 sends it. A change that comes too early is delayed, not lost.
    set ("OSC1_DNAFLUX_SMF_GAIN", 1.25f);
    tick();
    tick();
    EXPECT_EQ (wakes, 2) << "16 and 32 ms after the last submission";
    tick();
    EXPECT_EQ (wakes, 3) << "48 ms after it";
    EXPECT_EQ (exchange().getCounts().mutationJobs, 1u) << "a new request replaces the waiting one";
    // The value went through the normalised range and back, so it is compared with a tolerance.
    // Taking the job also empties the queue for the next step.
    EXPECT_NEAR (exchange().takeMutationJob()->request.smfGain, 1.25f, 1.0e-5f);

    // Disabling removes the queued work and the table.
    ASSERT_TRUE (state.applyDnaFlux (1, false) >= 0);
    // The explicit call has queued a job again, so the disabling below has something to remove.
    EXPECT_EQ (exchange().getCounts().mutationJobs, 1u);
    set ("OSC1_DNAFLUX_ENABLE", 0);
    const int publicationsBefore = publications;
    // Disabling is noticed by the tick, not by the parameter change. It drops the queued job,
    // clears the table and publishes once, so that the voices stop using the flux table.
    tick();

    EXPECT_FALSE (state.isDnaFluxActive (1));
    EXPECT_EQ (state.getDnaFluxTable (1), nullptr);
    EXPECT_EQ (exchange().getCounts().mutationJobs, 0u);
    EXPECT_EQ (publications, publicationsBefore + 1);
    EXPECT_EQ (fluxSeed (1), seed) << "the seed stays stored";
}

TEST_F (OscillatorStateFixture, AMutationResultWithoutATableChangesNothing)
{
    // The job names a valid oscillator but has no result. It must neither publish nor mark the
    // flux as active.
    ForgeMutationJob job;
    job.oscillator = 2;
    exchange().pushMutationResult (std::move (job));
    tick();

    EXPECT_EQ (publications, 0);
    EXPECT_FALSE (state.isDnaFluxActive (2));
}

TEST_F (OscillatorStateFixture, ApplyDnaFluxRefusesAndRerolls)
{
    // A refusal is -1, which no mode can be. It applies to an unknown oscillator and to a disabled
    // one, and even with a reroll requested it leaves the seed unset.
    EXPECT_EQ (state.applyDnaFlux (3, true), -1);
    EXPECT_EQ (state.applyDnaFlux (1, true), -1) << "disabled";
    EXPECT_EQ (fluxSeed (1), 0);

    set ("OSC2_DNAFLUX_ENABLE", 1);
    set ("OSC2_DNAFLUX_MODE", 5);
    parameters.state.setProperty ("OSC2_DNAFLUX_SEED", (juce::int64) 777, nullptr);

    // Success returns the mode in use, here 5. Without a reroll the stored seed 777 is kept; with
    // one it is replaced by another seed that is not 0.
    EXPECT_EQ (state.applyDnaFlux (2, false), 5);
    EXPECT_EQ (fluxSeed (2), 777);
    EXPECT_EQ (state.applyDnaFlux (2, true), 5);
    EXPECT_NE (fluxSeed (2), 777);
    EXPECT_NE (fluxSeed (2), 0);
}

TEST_F (OscillatorStateFixture, EffectiveMutationModeKeepsTheEightModesOnly)
{
    // Modes 0 to 7 pass through unchanged. Anything outside, such as 8 or -1, becomes mode 2 and
    // is not clamped to the nearest valid one.
    const std::pair<int, int> cases[] { { 0, 0 }, { 7, 7 }, { 3, 3 }, { 8, 2 }, { -1, 2 }, { 1000, 2 } };

    for (const auto& [requested, used] : cases)
        EXPECT_EQ (OscillatorSideState::effectiveMutationMode (requested), used) << requested;
}

TEST_F (OscillatorStateFixture, DnaFluxMutatesTheSourceTheOscillatorPlays)
{
    // The table parameter counts from 1 and the registry from 0, so the value 2 means registry[1].
    set ("OSC1_WT_TABLE", 2);
    set ("OSC1_DNAFLUX_ENABLE", 1);
    tick();
    EXPECT_EQ (exchange().takeMutationJob()->source, registry[1]);

    state.publishLiveForgeWavetable (rampTable ("Forged", 1, 1.0f), 1);
    set ("OSC1_DNAFLUX_SOURCE_FORGE", 1);
    // The first request went out one tick earlier, so exactly 40 ms have passed. That is enough:
    // the limit holds back only what comes sooner.
    tick (40);
    EXPECT_EQ (exchange().takeMutationJob()->source->name, "Forged");
}

//==============================================================================
TEST_F (OscillatorStateFixture, AStoredMutationIsRebuiltExactlyFromItsProperties)
{
    parameters.state.setProperty ("OSC1_IS_MUTATED", true, nullptr);
    // The stored source counts from 1 like the table parameter, so 3 is registry[2]. Oscillator 2
    // gets the flag alone, to show what is used when the other properties are absent.
    parameters.state.setProperty ("OSC1_MUTATE_SRC_TABLE", 3, nullptr);
    parameters.state.setProperty ("OSC1_MUTATE_SEED", (juce::int64) 12345, nullptr);
    parameters.state.setProperty ("OSC2_IS_MUTATED", true, nullptr);
    set ("OSC1_MUTATE_AMOUNT", 0.8f);

    state.runMutationSyncStage();

    // One publication covers both rebuilt oscillators.
    EXPECT_EQ (publications, 1);
    ASSERT_TRUE (state.isMutationActive (1));
    const auto rebuilt = state.getMutatedTable (1);
    EXPECT_EQ (rebuilt->name, "T3 (M)");
    EXPECT_EQ (rebuilt->getNumFrames(), 3);
    EXPECT_NE (rebuilt->frames, registry[2]->frames);

    ASSERT_TRUE (state.isMutationActive (2));
    EXPECT_EQ (state.getMutatedTable (2)->name, "T1 (M)") << "no stored source means table 1";

    // The same properties must give the same frames again, or a reopened project would sound
    // different. The frames are compared and not the table pointers, since a rebuild may well make
    // a new object.
    state.runMutationSyncStage();
    EXPECT_EQ (state.getMutatedTable (1)->frames, rebuilt->frames);

    // Another seed is another table.
    parameters.state.setProperty ("OSC1_MUTATE_SEED", (juce::int64) 54321, nullptr);
    state.runMutationSyncStage();
    EXPECT_NE (state.getMutatedTable (1)->frames, rebuilt->frames);
}

TEST_F (OscillatorStateFixture, AMutationWithoutASourceOrFlagStaysCleared)
{
    parameters.state.setProperty ("OSC1_IS_MUTATED", true, nullptr);
    // Table 5000 is slot 4999, beyond the 4096 slots, so the registry gives null. The mutation
    // stays inactive, but the stored flag is left alone, so a later run with a usable source can
    // still bring it back.
    parameters.state.setProperty ("OSC1_MUTATE_SRC_TABLE", 5000, nullptr);
    state.runMutationSyncStage();
    EXPECT_FALSE (state.isMutationActive (1));
    EXPECT_TRUE ((bool) parameters.state["OSC1_IS_MUTATED"]);

    parameters.state.setProperty ("OSC1_MUTATE_SRC_TABLE", 2, nullptr);
    state.runMutationSyncStage();
    EXPECT_TRUE (state.isMutationActive (1));

    // The flag decides: once it is false, the next run removes the mutation, although the source
    // is still valid.
    parameters.state.setProperty ("OSC1_IS_MUTATED", false, nullptr);
    state.runMutationSyncStage();
    EXPECT_FALSE (state.isMutationActive (1));
}

TEST_F (OscillatorStateFixture, ForgeSyncRecommitsOnlyAStoredRecipe)
{
    // Oscillator 1 holds text that cannot be parsed and oscillator 2 a proper recipe. The fault of
    // one must not keep the other from loading.
    parameters.state.setProperty ("OSC1_FORGE_JSON", "not json {", nullptr);
    ForgePresetSnapshot stored;
    stored.presetName = "Glass Pad";
    stored.xyPadX = 0.25f;
    stored.corners[2].recipe = "Classic Saw";
    parameters.state.setProperty ("OSC2_FORGE_JSON", juce::JSON::toString (stored.toJson()), nullptr);

    state.cancelPendingForgeWork();     // as the restore does before its stages
    // The stage returns its messages to the caller. Joining them checks their number as well as
    // the text, since a second message would add a separator.
    EXPECT_EQ (state.runForgeSyncStage().joinIntoString ("|"),
               "The Forge settings of oscillator 1 were not loaded: it is not valid JSON.");

    EXPECT_EQ (exchange().getCounts().generationJobs, 1u);
    auto job = exchange().takeGenerationJob();
    EXPECT_EQ (job->target, 2);
    // The job must carry the epoch after the cancellation. With the older one its finished table
    // would be dropped at the tick.
    EXPECT_EQ (job->epoch, exchange().getEpoch());
    EXPECT_EQ (job->snapshot.presetName, "Glass Pad");
    EXPECT_EQ (state.getForgeSnapshot (2).corners[2].recipe, "Classic Saw");
    // The unreadable recipe leaves oscillator 1 with the default preset name.
    EXPECT_EQ (state.getForgeSnapshot (1).presetName, "Untitled");
}

TEST_F (OscillatorStateFixture, ForgePresetFilesLoadIntoOneOscillatorAndReReadBoth)
{
    orvane::test::ScratchFolder folder;
    ForgePresetSnapshot preset;
    preset.presetName = "Bell Forge";
    ASSERT_TRUE (folder["Bell.orvaneforge"].replaceWithText (juce::JSON::toString (preset.toJson())));

    ForgePresetSnapshot other;
    other.presetName = "Osc One";
    // This recipe is only stored as text. Its name can appear in the snapshot later because a
    // successful load reads the recipes of both oscillators again.
    state.setOscillatorForgeJson (1, juce::JSON::toString (other.toJson()));
    // Engine 2 is set beforehand because loading a preset switches its target to engine 1, and a
    // refused load must leave the 2 in place.
    set ("OSC2_ENGINE_TYPE", 2);
    const auto osc1Engine = parameters.getRawParameterValue ("OSC1_ENGINE_TYPE")->load();

    // Unreadable, non-JSON, hostile and oversized files change nothing.
    ASSERT_TRUE (folder["Garbage.orvaneforge"].replaceWithText ("{ not json"));
    ASSERT_TRUE (folder["Bypass.orvaneforge"].replaceWithText (orvane::test::jsonNestingBypass()));
    // A valid JSON string, so the size alone can rule it out: the repeated letters fill the limit
    // and the two quotes take it two bytes over.
    ASSERT_TRUE (folder["Huge.orvaneforge"].replaceWithText ("\"" + juce::String::repeatedString ("x", (int) OscillatorSideState::maxForgePresetBytes) + "\""));

    for (const auto* name : { "Garbage.orvaneforge", "Bypass.orvaneforge", "Huge.orvaneforge", "Absent.orvaneforge" })
        EXPECT_FALSE (state.loadForgePresetIntoOscillator (folder[name], 2)) << name;

    // A preset file goes to one oscillator, so target 3, which means both for a commit, is refused
    // here.
    EXPECT_FALSE (state.loadForgePresetIntoOscillator (folder["Bell.orvaneforge"], 3));
    EXPECT_EQ (parameters.getRawParameterValue ("OSC2_ENGINE_TYPE")->load(), 2.0f);
    EXPECT_EQ (exchange().getCounts().generationJobs, 0u);
    EXPECT_EQ (changeMessages, 0);

    ASSERT_TRUE (state.loadForgePresetIntoOscillator (folder["Bell.orvaneforge"], 2));
    EXPECT_EQ (parameters.getRawParameterValue ("OSC2_ENGINE_TYPE")->load(), 1.0f);
    EXPECT_GT (parameters.getRawParameterValue ("osc2_forge_mode")->load(), 0.5f);
    EXPECT_LE (parameters.getRawParameterValue ("osc1_forge_mode")->load(), 0.5f);
    EXPECT_EQ (parameters.getRawParameterValue ("OSC1_ENGINE_TYPE")->load(), osc1Engine);
    EXPECT_EQ (state.getForgeSnapshot (2).presetName, "Bell Forge");
    EXPECT_EQ (state.getForgeSnapshot (1).presetName, "Osc One") << "both recipes are read again";
    // One job for the loaded preset and one for the recipe of the other oscillator, but a single
    // change message for the whole load.
    EXPECT_EQ (exchange().getCounts().generationJobs, 2u);
    EXPECT_EQ (changeMessages, 1);
}

TEST_F (OscillatorStateFixture, ForgeJsonGoesToTheTargetedOscillators)
{
    // The target works as a set of bits: 1 is oscillator 1, 2 is oscillator 2 and 3 is both. 0 and
    // 4 contain neither bit, so nothing is written.
    const std::pair<int, std::pair<bool, bool>> cases[] { { 0, { false, false } }, { 4, { false, false } },
                                                          { 1, { true, false } }, { 2, { false, true } },
                                                          { 3, { true, true } } };

    for (const auto& [target, written] : cases)
    {
        // Removed before each case, or a property written by an earlier target would look like the
        // work of this one.
        parameters.state.removeProperty ("OSC1_FORGE_JSON", nullptr);
        parameters.state.removeProperty ("OSC2_FORGE_JSON", nullptr);
        state.setOscillatorForgeJson (target, "{}");
        EXPECT_EQ (parameters.state.hasProperty ("OSC1_FORGE_JSON"), written.first) << target;
        EXPECT_EQ (parameters.state.hasProperty ("OSC2_FORGE_JSON"), written.second) << target;
    }

    state.setOscillatorForgeJson (1, {});
    EXPECT_TRUE (parameters.state.hasProperty ("OSC1_FORGE_JSON")) << "an empty text is stored as given";
}

TEST_F (OscillatorStateFixture, DnaFluxKeepsTheNewestRequestPerOscillatorAndMutatesTheForgeOutputWhenAsked)
{
    // The same request object is changed and queued again, so its mode tells which call a job came
    // from. Mode 3 replaces mode 1 for oscillator 1 and moves behind mode 2, and the call for
    // oscillator 3 is ignored, which leaves 2 and then 1.
    DnaFluxRequest request;
    request.mode = 1;
    state.queueDnaFluxMutation (1, request);
    request.mode = 2;
    state.queueDnaFluxMutation (2, request);
    request.mode = 3;
    state.queueDnaFluxMutation (1, request);
    state.queueDnaFluxMutation (3, request);

    ASSERT_EQ (exchange().getCounts().mutationJobs, 2u);
    const auto first = exchange().takeMutationJob();
    const auto second = exchange().takeMutationJob();
    EXPECT_EQ (first->oscillator, 2);
    EXPECT_EQ (first->request.mode, 2);
    EXPECT_EQ (second->oscillator, 1);
    EXPECT_EQ (second->request.mode, 3);
    EXPECT_EQ (second->request.amount, 1.0f);

    // Before any Forge result the Forge output is the oscillator's initial one-frame table.
    request.forgeSource = true;
    state.queueDnaFluxMutation (2, request);
    EXPECT_EQ (exchange().takeMutationJob()->source, state.getLiveForgeTable (2));
}

//==============================================================================
TEST (ForgeRequests, CoalescingKeepsOnlyRequestsOfOtherOscillatorsInOrder)
{
    struct Case
    {
        int32_t newKind;
        std::vector<int32_t> kept;
    };

    // Kinds overlap when they share an oscillator, and 3 covers both. From the queue 1, 2, 3, 2 a
    // new 2 removes both 2s and the 3 and keeps the 1; a new 1 removes the 1 and the 3; a new 3
    // removes everything.
    const Case cases[] { { 2, { 1 } }, { 1, { 2, 2 } }, { 3, {} } };

    for (const auto& c : cases)
    {
        std::vector<int32_t> queue { 1, 2, 3, 2 };
        // Works like std::remove_if: the kept requests move to the front and the returned iterator
        // marks their end, so the caller has to erase the rest.
        queue.erase (coalesceForgeRequests (queue.begin(), queue.end(), c.newKind, [] (int32_t kind) { return kind; }), queue.end());
        EXPECT_EQ (queue, c.kept) << c.newKind;
    }
}

TEST (ForgeRequests, ErasingOneOscillatorsMutationJobsKeepsTheOthersInOrder)
{
    std::deque<ForgeMutationJob> queue;

    for (const int oscillator : { 1, 2, 1, 2, 1 })
    {
        ForgeMutationJob job;
        job.oscillator = oscillator;
        // The seed records the position at insertion, 0 to 4. Oscillator 2 was added at 1 and 3,
        // so these two seeds in this order prove both the choice and the order of what remains.
        job.request.seed = (int64_t) queue.size();
        queue.push_back (job);
    }

    eraseMutationJobsOf (queue, 1);

    ASSERT_EQ (queue.size(), 2u);
    EXPECT_EQ (queue[0].request.seed, 1);
    EXPECT_EQ (queue[1].request.seed, 3);
}
