/*
 * Runs preset loads through a real audio processor and checks what they do to the sound, the undo
 * history, the state revision and the state lease. A test sets the cutoff, saves or loads through
 * the manager, and compares values taken before and after. Background work must come to rest
 * before undo steps are counted or presets are looked up, so the tests settle between steps. The
 * last test shares one index between several processors.
 */
#include "Presets/PresetManager.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "PresetTestSupport.h"
#include "Support/DeadlockWatchdog.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

using orvane::test::pumpMessagesUntil;

namespace
{
/** Loads through the real processor: its lease, staged restore and undo history. */
struct PresetLoadTest : ::testing::Test
{
    // Declared before the processor, so it is built first and destroyed last.
    orvane::test::PresetSandbox box;
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();
    // Refers into the processor, so it must not be used once a test has reset or replaced that
    // processor.
    PresetManager& manager = processor->getPresetManager();

    void SetUp() override { settle(); }

    // Waits until no index scan runs, no state-load guard is up and no undo commit is pending. A
    // failure ends only this helper when a test calls it, but in SetUp it keeps the test body from
    // running.
    void settle()
    {
        ASSERT_TRUE (pumpMessagesUntil ([this]
        {
            return ! manager.getIndex().hasScanThread() && ! processor->isStateLoadGuardRaised()
                && ! processor->getUndoHistory().isCommitPending();
        }));
    }

    void setCutoff (float hz)
    {
        auto* parameter = processor->getValueTreeState().getParameter ("FILTER1_CUTOFF");
        // The setter takes a normalised value, so the frequency is converted first; cutoff() reads
        // the raw value, which is in Hz again.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (hz));
    }

    float cutoff() const { return processor->getValueTreeState().getRawParameterValue ("FILTER1_CUTOFF")->load(); }

    orvane::PresetInfo save (const juce::String& name)
    {
        PresetManager::SaveResult result;
        // The status is read right after this call, so the helper counts on the completion having
        // run before the call returns.
        manager.saveNewPreset (name, [&] (const auto& r) { result = r; });
        EXPECT_EQ (result.status, PresetManager::SaveResult::Saved) << result.message;
        settle();

        for (const auto& r : manager.getIndex().getPresets())
            if (r.name == name)
                return r;

        ADD_FAILURE() << name << " is not listed";
        return {};
    }
};
} // namespace

TEST_F (PresetLoadTest, ALoadIsOneUndoStepBackToTheSoundBefore)
{
    setCutoff (440.0f);
    const auto pad = save ("Pad");
    EXPECT_EQ (pad.validationStatus, orvane::PresetValidationStatus::Valid) << pad.validationMessage;

    setCutoff (3000.0f);
    // The 3000 Hz change must be committed before the steps are counted, or its own step could be
    // mistaken for the load's.
    settle();
    const auto stepsBefore = processor->getUndoHistory().getNumUndoSteps();
    const auto revisionBefore = processor->getStateRevision().load();

    juce::String error;
    ASSERT_TRUE (manager.loadPreset (pad, orvane::ABSlot::A, &error)) << error;
    EXPECT_NEAR (cutoff(), 440.0f, 0.5f);
    EXPECT_EQ (manager.getCurrentPresetName(), "Pad");
    EXPECT_GT (processor->getStateRevision().load(), revisionBefore);
    EXPECT_EQ (processor->getUndoHistory().getNumUndoSteps(), stepsBefore + 1);
    EXPECT_FALSE (processor->getStateAuthority().isBusy()) << "the lease was released";

    settle();
    processor->undo();
    settle();
    EXPECT_NEAR (cutoff(), 3000.0f, 0.5f);
}

TEST_F (PresetLoadTest, AStateOfAnotherKindFailsItsValidationAndChangesNothing)
{
    const auto file = manager.getUserPresetFolder().getChildFile ("Other.orvpreset");
    auto state = orvane::test::makePresetState();
    // Takes over a good state's properties and children under another root type, so the root type
    // alone is left to refuse.
    juce::ValueTree other ("PARAMS_V3");
    other.copyPropertiesAndChildrenFrom (state, nullptr);
    ASSERT_TRUE (orvane::test::writeStateFile (file, other));
    setCutoff (1234.0f);
    settle();
    const auto stepsBefore = processor->getUndoHistory().getNumUndoSteps();

    // The file was written after the scan, so its record is made by hand instead of being looked
    // up in the index.
    orvane::PresetInfo record;
    record.file = file;
    record.name = "Other";
    juce::String error;
    EXPECT_FALSE (manager.loadPreset (record, orvane::ABSlot::A, &error));
    EXPECT_EQ (error, "Preset load failed at BINARY_STATE_CONVERSION: Preset binary state could not be converted to the expected "
                      "APVTS XML root.")
        << "refused before the restore sees it, in the restore's own words";
    EXPECT_NEAR (cutoff(), 1234.0f, 0.5f);
    EXPECT_EQ (processor->getUndoHistory().getNumUndoSteps(), stepsBefore);
}

TEST_F (PresetLoadTest, ALoadNeverBlocksOnALeaseHeldElsewhere)
{
    const auto pad = save ("Pad");

    // The message thread already holding a lease of another kind.
    const auto held = processor->acquireStateLease (StateLeaseReason::Undo);
    ASSERT_FALSE (held.isEmpty());
    juce::String error;
    EXPECT_FALSE (manager.loadPreset (pad, orvane::ABSlot::A, &error));
    EXPECT_EQ (error, "Preset load could not acquire state authority.");
    processor->releaseStateLease (held);

    // Another thread holding one until the load has given up: the load waits only so long.
    const orvane::test::DeadlockWatchdog watchdog ("a preset load waiting on another thread's lease", std::chrono::seconds (120));
    // The two flags fix the order: the load starts only after the other thread has its lease, and
    // that thread lets go only after the load has returned.
    std::atomic<bool> leaseHeld { false }, loadReturned { false };

    std::thread host ([&]
    {
        const auto lease = processor->getStateAuthority().acquire (StateLeaseReason::StateRead);
        leaseHeld = true;

        while (! loadReturned)
            std::this_thread::yield();

        processor->getStateAuthority().release (lease);
    });

    while (! leaseHeld)
        std::this_thread::yield();

    EXPECT_FALSE (manager.loadPreset (pad, orvane::ABSlot::A, &error));
    EXPECT_EQ (error, "Preset load could not acquire state authority.");
    // Must be set before the join, since the other thread spins until it sees this flag.
    loadReturned = true;
    host.join();

    EXPECT_TRUE (manager.loadPreset (pad, orvane::ABSlot::A, &error)) << error;
}

TEST_F (PresetLoadTest, TwoProcessorsShareOneIndexAndOneScan)
{
    save ("Pad");
    auto second = std::make_unique<CopperWrenAudioProcessor>();
    auto& index = manager.getIndex();
    EXPECT_EQ (&second->getPresetManager().getIndex(), &index);
    EXPECT_EQ (index.getGeneration(), 1) << "the second processor started no scan of its own";

    // A save through one is listed for the other; the index outlives the processor that made it.
    second->getPresetManager().saveNewPreset ("Lead", {});
    // From here on manager refers to a destroyed object, so the index is reached through the
    // second processor.
    processor.reset();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! second->getPresetManager().getIndex().hasScanThread(); }));
    juce::StringArray names;

    for (const auto& r : second->getPresetManager().getIndex().getPresets())
        names.add (r.name);

    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "Lead", "Pad" }));
    second.reset();

    processor = std::make_unique<CopperWrenAudioProcessor>();
    EXPECT_EQ (processor->getPresetManager().getIndex().getGeneration(), 1) << "the last one took the index along; a new one scans";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! processor->getPresetManager().getIndex().hasScanThread(); }));
}
