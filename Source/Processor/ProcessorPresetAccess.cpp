/*
 * Lets the preset manager save, restore and undo through a narrow interface, by forwarding each
 * call to the processor. Restoring is the one call with a step of its own: once it succeeds, the
 * state kept from before a Genesis preview is dropped. Callers get the adapter only through
 * makePresetAccess, as the class is local to this file.
 */
#include "ProcessorPresetAccess.h"

#include "CopperWrenAudioProcessor.h"

#include "Genesis/Transactions/IntentTransactions.h"

namespace
{
class ProcessorPresetAccess final : public PresetManager::ProcessorAccess
{
public:
    // Keeps a reference and owns nothing, so the processor must outlive this object.
    explicit ProcessorPresetAccess (CopperWrenAudioProcessor& p) : processor (p) {}

    juce::ValueTree copyStateForSave() override { return processor.copyStateForSave(); }

    StateLease acquireLease (StateLeaseReason reason, int maxWaitMs) override
    {
        return processor.acquireStateLease (reason, maxWaitMs);
    }

    void releaseLease (StateLease lease) override { processor.releaseStateLease (lease); }
    bool isLeaseCurrent (StateLease lease) override { return processor.isStateLeaseCurrent (lease); }

    bool restoreStateUnderLease (const juce::MemoryBlock& state, StateLease lease) override
    {
        // A preset the user loads ends a Genesis preview as a host's project does: the sound
        // its restore would bring back is no longer the one the user chose.
        const auto restored = processor.restoreStateUnderLease (state.getData(), (int) state.getSize(), lease);

        // A failed restore leaves the pre-preview state in place, so the preview can still be
        // ended by going back to it.
        if (restored)
            processor.getIntentTransactions().dropPrePreviewState();

        return restored;
    }

    RestoreStatus::Value getRestoreStatus() override { return processor.getRestoreStatus(); }
    UndoSnapshot capturePresetLoadUndoSnapshot() override { return processor.capturePresetLoadUndoSnapshot(); }
    UndoSnapshot captureUndoSnapshot() override { return processor.captureUndoSnapshot(); }
    void pushUndoSnapshot (const UndoSnapshot& snapshot) override { processor.pushUndoSnapshot (snapshot); }
    void resetUndoHistory() override { processor.resetUndoHistory(); }
    // Points into the engine owned by the processor's chain; the caller must not delete it or keep
    // it beyond the processor.
    RorizorozEngine* getFxEngine() override { return &processor.getFxChain().getEngine(); }
    bool clearNoteDna() override { return processor.getNoteDnaAuthoring().clearAll(); }

private:
    CopperWrenAudioProcessor& processor;
};
} // namespace

std::unique_ptr<PresetManager::ProcessorAccess> makePresetAccess (CopperWrenAudioProcessor& processor)
{
    return std::make_unique<ProcessorPresetAccess> (processor);
}
