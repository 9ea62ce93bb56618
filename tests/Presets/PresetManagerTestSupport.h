/*
 * Runs a PresetManager against a scripted processor so that tests can steer leases, restores and
 * undo. The fixture builds a two-parameter state, hands it to the manager and to the fake, and
 * keeps a raw pointer to the fake, which the manager owns. Tests write preset files first, then
 * call makeManager, which starts the index and waits for its scan, and afterwards read the outcome
 * from the live parameters and from the fake's counters.
 */
#pragma once

#include "Presets/PresetManager.h"
#include "Presets/PresetSidecar.h"
#include "PresetTestSupport.h"
#include "Support/BareProcessor.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

namespace orvane::test
{

/** The processor side of a manager without the real processor: a parameter state of two
    parameters, and whole-state services whose outcome each test chooses.
*/
struct FakeProcessorAccess final : PresetManager::ProcessorAccess
{
    enum class Restore { succeed, failBeforeChange, failAfterChange };

    explicit FakeProcessorAccess (juce::AudioProcessorValueTreeState& p) : parameters (p) {}

    juce::ValueTree copyStateForSave() override { return parameters.copyState(); }

    StateLease acquireLease (StateLeaseReason reason, int maxWaitMs) override
    {
        lastReason = reason;
        lastWaitMs = maxWaitMs;
        // A refused request gets a default StateLease; granted ones are numbered from 1, since
        // serial is raised before use.
        return refuseLease ? StateLease {} : StateLease { ++serial };
    }

    void releaseLease (StateLease) override { ++releases; }

    // With currentChecksLeft at 2 the answers are true, true, then false from there on, so a test
    // can let a lease lapse between two chosen checks.
    bool isLeaseCurrent (StateLease) override { return --currentChecksLeft >= 0; }

    bool restoreStateUnderLease (const juce::MemoryBlock& state, StateLease) override
    {
        // failAfterChange replaces the live state and still reports failure, which leaves the
        // caller with a half-done restore to undo. Data that does not decode to XML changes
        // nothing, yet succeed still returns true.
        if (restore != Restore::failBeforeChange)
            if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
                parameters.replaceState (juce::ValueTree::fromXml (*xml));

        return restore == Restore::succeed;
    }

    RestoreStatus::Value getRestoreStatus() override { return { RestoreStage::MsegSync, failureDetail }; }

    UndoSnapshot captureUndoSnapshot() override
    {
        UndoSnapshot snapshot;
        juce::AudioProcessor::copyXmlToBinary (*parameters.copyState().createXml(), snapshot.state);
        snapshot.md5 = juce::MD5 (snapshot.state).toHexString();
        return snapshot;
    }

    UndoSnapshot capturePresetLoadUndoSnapshot() override { return captureUndoSnapshot(); }
    void pushUndoSnapshot (const UndoSnapshot& snapshot) override { pushed.push_back (snapshot); }
    void resetUndoHistory() override { ++undoResets; }
    RorizorozEngine* getFxEngine() override { return nullptr; }
    bool clearNoteDna() override { return noteDnaClears; }

    juce::AudioProcessorValueTreeState& parameters;
    Restore restore = Restore::succeed;
    juce::String failureDetail;
    bool refuseLease = false;
    int currentChecksLeft = 1000;       // isLeaseCurrent answers true this many times
    uint64_t serial = 0;
    int releases = 0;
    StateLeaseReason lastReason = StateLeaseReason::StateRead;
    int lastWaitMs = -2;
    std::vector<UndoSnapshot> pushed;
    int undoResets = 0;
    bool noteDnaClears = true;
};

/** A manager on a bare processor inside a sandboxed home. */
struct PresetManagerFixture : ::testing::Test
{
    // Declaration order matters: product is derived from box.root, parameters needs processor, and
    // manager is destroyed before both because it is declared after them.
    PresetSandbox box;
    BareProcessor processor;
    juce::AudioProcessorValueTreeState parameters { processor, nullptr, "PARAMS_V2", makeLayout() };
    FakeProcessorAccess* access = nullptr;
    std::unique_ptr<PresetManager> manager;

    juce::File product = box.root.getChildFile (".local/share/ORVANE/ORVANE");
    juce::File userFolder = product.getChildFile ("Presets");

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> ("FILTER1_CUTOFF", "Cutoff", 20.0f, 20000.0f, 1000.0f));
        layout.add (std::make_unique<juce::AudioParameterFloat> ("OSC1_FINE", "Fine", -1.0f, 1.0f, 0.0f));
        return layout;
    }

    void makeManager (bool withAccess = true)
    {
        manager.reset();
        auto fake = withAccess ? std::make_unique<FakeProcessorAccess> (parameters) : nullptr;
        // Taken before the move, which empties fake. The pointer is null without access and is
        // replaced whenever a new manager is made.
        access = fake.get();
        manager = std::make_unique<PresetManager> (parameters, std::move (fake));
        manager->startIndex();
        settle();
    }

    /** Waits until no scan is running or waiting to be merged. */
    void settle()
    {
        // A failed assertion leaves only this function, so the caller carries on with a scan still
        // pending.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return ! manager->getIndex().hasScanThread(); }));
    }

    void setCutoff (float hz)
    {
        auto* parameter = parameters.getParameter ("FILTER1_CUTOFF");
        // The host-facing setter takes 0 to 1: 1000 Hz becomes 980 / 19980, about 0.049.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (hz));
    }

    float cutoff() const { return parameters.getRawParameterValue ("FILTER1_CUTOFF")->load(); }

    PresetManager::SaveResult saveNew (const juce::String& name)
    {
        PresetManager::SaveResult result;
        // Stays -1 if the callback has not run by the time saveNewPreset returns.
        result.status = -1;
        manager->saveNewPreset (name, [&result] (const auto& r) { result = r; });
        return result;
    }

    const PresetInfo* listed (const juce::String& name) const
    {
        for (const auto& r : manager->getIndex().getPresets())
            if (r.name == name)
                return &r;

        return nullptr;
    }
};

} // namespace orvane::test
