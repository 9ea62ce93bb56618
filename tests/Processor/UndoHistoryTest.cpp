/*
 * Drives an UndoHistory against a fake host whose whole state is one integer, so a test can change
 * the state, close a step and compare the value after undo or redo. Steps arrive by three routes:
 * gestures, recorded after a delay that needs the message loop to run; transactions, recorded when
 * the outermost scope ends; and snapshots pushed by hand. The host counts its calls and can refuse
 * a lease, fail a restore or serialise to nothing, which shows what the stacks do when a
 * replacement cannot go ahead.
 */
#include "Processor/State/UndoHistory.h"

#include "Support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
/** A state that is one number; serialising writes it as text. */
struct FakeUndoHost final : UndoHistory::Host
{
    juce::MemoryBlock serializeFullState() override
    {
        ++serialisations;

        if (serialisesNothing)
            return {};

        const auto text = "value=" + juce::String (value);
        // The byte count leaves out the terminating null, so 5 becomes the seven bytes "value=5".
        // Equal values give equal bytes, which lets the history recognise an unchanged state.
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    bool isStateLoadGuardRaised() override { return guardRaised; }

    StateLease acquireReplacementLease (StateLeaseReason reason) override
    {
        // Noted before the refusal is decided, so reasons lists the attempts, not just the leases
        // granted.
        reasons.push_back (reason);
        // A refusal is the default-constructed lease; granted leases carry serials counting up
        // from 1.
        return refuseLeases ? StateLease {} : StateLease { ++serial, false, true };
    }

    void releaseReplacementLease (StateLease) override { ++releases; }

    bool restoreStateUnderLease (const juce::MemoryBlock& state, StateLease) override
    {
        // Fails before value is written, so a failed restore leaves the state as it was.
        if (failRestores)
            return false;

        value = state.toString().fromFirstOccurrenceOf ("=", false, false).getIntValue();
        return true;
    }

    bool isLeaseCurrent (StateLease) override { return true; }
    void undoHistoryChanged() override { ++changes; }

    int value = 0;
    bool guardRaised = false, refuseLeases = false, failRestores = false, serialisesNothing = false;
    uint64_t serial = 0;
    int releases = 0, changes = 0, serialisations = 0;
    std::vector<StateLeaseReason> reasons;
};

struct UndoHistoryFixture : ::testing::Test
{
    // Must stay above history, which is built from it: members are destroyed in reverse order, so
    // the host outlives the history.
    FakeUndoHost host;
    UndoHistory history { host };

    /** One knob turn from start to end. */
    void gesture (int newValue)
    {
        // The value changes between the begin and the end, so undo goes back to what it was before
        // the begin. The step is not there on return; call waitForDeferredCommit() for it.
        history.parameterGestureChanged (true);
        host.value = newValue;
        history.parameterGestureChanged (false);
    }

    void transaction (int newValue)
    {
        // The scope has to be a named local: it closes when the function returns, after value has
        // changed, so the step is already recorded when the caller goes on.
        const UndoTransaction scope (history, "Edit");
        host.value = newValue;
    }

    bool waitForDeferredCommit()
    {
        // Nothing runs the message loop in a test by itself, so the delayed commit would stay
        // pending without this pumping.
        return orvane::test::pumpMessagesUntil ([this] { return ! history.isCommitPending(); });
    }
};
} // namespace

//==============================================================================
TEST_F (UndoHistoryFixture, AGestureBecomesOneStepAfterItsDelayAndUndoRedoRestoreExactly)
{
    gesture (5);
    EXPECT_EQ (history.getNumUndoSteps(), 0) << "nothing is recorded until the delay has passed";
    ASSERT_TRUE (waitForDeferredCommit());
    EXPECT_EQ (history.getNumUndoSteps(), 1);

    history.undo();
    EXPECT_EQ (host.value, 0);
    EXPECT_EQ (history.getNumUndoSteps(), 0);
    EXPECT_EQ (history.getNumRedoSteps(), 1);
    EXPECT_EQ (host.reasons.back(), StateLeaseReason::Undo);

    history.redo();
    EXPECT_EQ (host.value, 5);
    EXPECT_EQ (history.getNumUndoSteps(), 1);
    EXPECT_EQ (history.getNumRedoSteps(), 0);
    EXPECT_EQ (host.reasons.back(), StateLeaseReason::Redo);
    EXPECT_EQ (host.releases, 2) << "every lease taken is released";
}

TEST_F (UndoHistoryFixture, ASecondGestureWithinTheDelayClosesTheFirstStepAtOnce)
{
    gesture (1);
    // No messages have been pumped since the first gesture ended, so a step seen after this call
    // can only have come from the call itself.
    history.parameterGestureChanged (true);
    EXPECT_EQ (history.getNumUndoSteps(), 1) << "the first burst is recorded when the second begins";
    host.value = 2;
    history.parameterGestureChanged (false);
    ASSERT_TRUE (waitForDeferredCommit());
    EXPECT_EQ (history.getNumUndoSteps(), 2);
}

TEST_F (UndoHistoryFixture, OverlappingGesturesMakeOneStep)
{
    history.parameterGestureChanged (true);
    history.parameterGestureChanged (true);
    // Changed while both gestures are open, as when two controls are held together; one step
    // covers the whole overlap.
    host.value = 3;
    history.parameterGestureChanged (false);
    history.parameterGestureChanged (false);
    ASSERT_TRUE (waitForDeferredCommit());
    EXPECT_EQ (history.getNumUndoSteps(), 1);
}

TEST_F (UndoHistoryFixture, NothingIsRecordedWhenTheStateDidNotChange)
{
    gesture (0);
    ASSERT_TRUE (waitForDeferredCommit());
    transaction (0);
    // The undo stack is empty, so there is no newest step to equal, and this push is recorded
    // although value is still 0.
    history.pushCurrentStateAsStep();
    history.pushCurrentStateAsStep();
    EXPECT_EQ (history.getNumUndoSteps(), 1) << "only the first push records; the second equals it";
}

// A state that serialises to no bytes (an empty block, whose data pointer is null) is an absent
// snapshot with the digest of no bytes.
TEST_F (UndoHistoryFixture, AStateThatSerialisesToNothingIsAbsentWithTheDigestOfNoBytes)
{
    host.serialisesNothing = true;
    const auto snapshot = history.captureSnapshot();
    EXPECT_TRUE (snapshot.isAbsent());
    EXPECT_EQ (snapshot.md5, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F (UndoHistoryFixture, GesturesFromOtherThreadsAndDuringReplacementsAreIgnored)
{
    // Each call has its own thread, joined before the next line, so begin, change and end keep the
    // order of a real gesture and only the calling thread differs.
    std::thread ([this] { history.parameterGestureChanged (true); }).join();
    host.value = 4;
    std::thread ([this] { history.parameterGestureChanged (false); }).join();
    EXPECT_FALSE (history.isCommitPending());

    host.guardRaised = true;
    gesture (6);
    transaction (7);
    EXPECT_FALSE (history.isCommitPending());
    EXPECT_EQ (history.getNumUndoSteps(), 0);

    // A hold (a Genesis preview writing) records nothing either, until it is released.
    host.guardRaised = false;
    history.holdRecording();
    gesture (8);
    transaction (9);
    EXPECT_FALSE (history.isCommitPending());
    EXPECT_EQ (history.getNumUndoSteps(), 0);

    history.releaseRecording();
    // A gesture from 9 to 10 is taken up again, which shows that the silence above came from the
    // hold and not from a history that had stopped working.
    gesture (10);
    EXPECT_TRUE (history.isCommitPending());
}

TEST_F (UndoHistoryFixture, FiftyOneStepsKeepTheNewestFifty)
{
    // Step 1 leads back to 0, step 2 back to 1 and so on; the 51st pushes out step 1, and with it
    // the way back to 0.
    for (int i = 1; i <= 51; ++i)
        transaction (i);

    EXPECT_EQ (history.getNumUndoSteps(), 50);

    // Ten more undos than there are steps: the extra ones find an empty stack and must change
    // neither the value nor the redo count.
    for (int i = 0; i < 60; ++i)
        history.undo();

    EXPECT_EQ (host.value, 1) << "the state before the first step is gone";
    EXPECT_EQ (history.getNumRedoSteps(), 50);
}

TEST_F (UndoHistoryFixture, NestedTransactionsRecordOneStepAtTheOutermostEnd)
{
    {
        const UndoTransaction outer (history, "Outer");
        host.value = 1;
        {
            const UndoTransaction middle (history, "Middle");
            {
                const UndoTransaction inner (history, "Inner");
                host.value = 2;
            }
            // The inner scope has closed on a changed state, yet its end records nothing while
            // outer scopes are open.
            EXPECT_EQ (history.getNumUndoSteps(), 0);
        }
        EXPECT_EQ (history.getNumUndoSteps(), 0);
        EXPECT_EQ (history.getTransactionName(), "Outer");
    }

    EXPECT_EQ (history.getNumUndoSteps(), 1);
    // One step spans both writes, so undo goes from 2 straight to 0 without stopping at 1.
    history.undo();
    EXPECT_EQ (host.value, 0);

    {
        UndoTransaction aborted (history, "Aborted");
        const UndoTransaction nested (history, "Nested");
        host.value = 9;
        // Aborting the outer scope closes the transaction while the nested scope is still alive.
        // Both destructors run afterwards and must find nothing left to record.
        aborted.abort();
        EXPECT_FALSE (history.isTransactionOpen());
    }

    EXPECT_EQ (history.getNumUndoSteps(), 0) << "an aborted transaction records nothing";
}

TEST_F (UndoHistoryFixture, ATransactionMarkedChangedRecordsItsStepWithoutTakingTheStateAgain)
{
    history.markTransactionChanged();
    EXPECT_EQ (history.getNumUndoSteps(), 0) << "outside a transaction the mark is ignored";

    {
        const UndoTransaction outer (history, "Outer");
        const UndoTransaction inner (history, "Inner");
        host.value = 3;
        history.markTransactionChanged();
        // Reset last, so that serialisations made on opening or marking are not counted, only
        // those made while the two scopes close.
        host.serialisations = 0;
    }

    EXPECT_EQ (host.serialisations, 0) << "the end does not take the state to compare";
    ASSERT_EQ (history.getNumUndoSteps(), 1);
    history.undo();
    EXPECT_EQ (host.value, 0);

    {
        UndoTransaction aborted (history, "Aborted");
        history.markTransactionChanged();
        aborted.abort();
    }

    // The value is 0 before and after, so only a mark left over from the aborted transaction could
    // make a step here.
    transaction (0);
    EXPECT_EQ (history.getNumUndoSteps(), 0) << "an aborted mark does not reach the next transaction";
}

TEST_F (UndoHistoryFixture, UndoClosesAnOpenTransactionAndUndoesIt)
{
    transaction (1);
    history.beginTransaction ("Open");
    host.value = 2;
    // The open change from 1 to 2 is first recorded as a second step and then undone, which leaves
    // one step on each stack.
    history.undo();

    EXPECT_FALSE (history.isTransactionOpen());
    EXPECT_EQ (host.value, 1);
    EXPECT_EQ (history.getNumUndoSteps(), 1);
    EXPECT_EQ (history.getNumRedoSteps(), 1);
}

TEST_F (UndoHistoryFixture, ANewStepAfterAnUndoEmptiesRedo)
{
    transaction (1);
    transaction (2);
    history.undo();
    ASSERT_EQ (history.getNumRedoSteps(), 1);
    // One step is left to undo and one to redo; the new edit makes two to undo and drops the redo.
    transaction (3);
    EXPECT_EQ (history.getNumRedoSteps(), 0);
    EXPECT_EQ (history.getNumUndoSteps(), 2);
}

TEST_F (UndoHistoryFixture, RefusedOrFailedRestoresLeaveBothStacksAlone)
{
    transaction (1);

    host.refuseLeases = true;
    history.undo();
    EXPECT_EQ (history.getNumUndoSteps(), 1);

    host.refuseLeases = false;
    host.failRestores = true;
    // This lease is granted and the restore fails, yet the lease must still be given back. It is
    // the first of the two releases counted below; the refused lease adds none.
    history.undo();
    EXPECT_EQ (history.getNumUndoSteps(), 1);
    EXPECT_EQ (history.getNumRedoSteps(), 0);
    EXPECT_EQ (host.value, 1);

    history.redo();
    EXPECT_EQ (host.releases, 2) << "an empty redo stack still releases its lease";
}

TEST_F (UndoHistoryFixture, PresetLoadHooksRecordOnlyRealChanges)
{
    gesture (1);   // a pending gesture step is closed by the preset load
    // Taking this snapshot closes the pending gesture without any pumping. It holds value 1, the
    // state to return to after the load.
    const auto before = history.capturePresetLoadSnapshot();
    EXPECT_EQ (history.getNumUndoSteps(), 1);

    host.value = 2;   // the preset load
    history.pushSnapshot (before);
    EXPECT_EQ (history.getNumUndoSteps(), 2);

    // The newest step holds value 1 and the state is now 2, so this snapshot is recorded; the one
    // on the next line equals it and is dropped, giving 3 steps rather than 4.
    history.pushSnapshot (history.capturePresetLoadSnapshot());
    history.pushSnapshot (history.captureSnapshot());
    EXPECT_EQ (history.getNumUndoSteps(), 3);
    history.pushSnapshot (history.captureSnapshot());
    history.pushSnapshot ({});
    EXPECT_EQ (history.getNumUndoSteps(), 3) << "equal to the newest step, or absent: nothing";
}
