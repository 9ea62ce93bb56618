/*
 * Checks how the processor's whole state is saved to a blob and restored from one: the byte
 * layout, round trips, refused and hostile input, host calls from another thread, leases, undo and
 * MIDI learn bindings. The fixture gives each test its own processor; customise() moves one off
 * its defaults, save() takes its bytes, and setStateInformation() or restoreStateUnderLease()
 * feeds bytes back, often into a second instance. Comparing whole blobs works because equal states
 * save to equal bytes. Part of a restore may finish later on the message loop, so tests call
 * settle() before they check what comes last.
 */
#include "Processor/CopperWrenAudioProcessor.h"

#include "Processor/Midi/MidiLearnManager.h"
#include "Processor/Modulation/MsegShapeJson.h"
#include "Processor/Modulation/MsegShapePublication.h"
#include "Processor/State/StateBlob.h"
#include "Support/DeadlockWatchdog.h"
#include "Support/HostileJson.h"
#include "Support/MessagePump.h"
#include "Voice/SampleTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>

namespace
{
using orvane::test::pumpMessagesUntil;

// Every mutated blob is a full save and restore; under the thread checker, which adds nothing
// to a single-threaded fuzz, a smaller run keeps the suite within its time limit.
#if defined(__SANITIZE_THREAD__)
constexpr int fuzzIterations = 60;
#else
constexpr int fuzzIterations = 300;
#endif

// Four points joined by three segments. The round-trip test expects 4 points and a grid of 3 steps
// from it, while the envelope left at its default has 3 points.
const juce::String stepShape = R"({"points": [{"t": 0, "l": 0}, {"t": 0.25, "l": 1}, {"t": 0.5, "l": 0.5}, {"t": 0.75, "l": 0}], "segments": [16, 16, 16]})";

// Builds the locks of one note, MIDI 60. With valid false, a second lock on the same target is
// added, differing from the first only in its value (0.5 against 0.25), so the duplicate target is
// what the compile refuses.
juce::ValueTree noteDnaTree (bool valid)
{
    juce::ValueTree note ("Note", { { "midi", 60 } });
    note.appendChild (juce::ValueTree ("Lock", { { "target", "OSC1_FINE" }, { "mode", "rel" }, { "value", 0.25 } }), nullptr);

    if (! valid)
        note.appendChild (juce::ValueTree ("Lock", { { "target", "OSC1_FINE" }, { "mode", "rel" }, { "value", 0.5 } }), nullptr);

    juce::ValueTree noteDna ("NoteDNA", { { "version", 1 } });
    noteDna.appendChild (note, nullptr);
    return noteDna;
}

struct ProcessorStateFixture : ::testing::Test
{
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();

    // Takes the value in the parameter's own units, such as 1234 for a cutoff, and normalises it,
    // because setValueNotifyingHost() expects 0 to 1. The function returns void because ASSERT_NE
    // needs that; a failed assertion leaves this helper but not the calling test.
    static void setPlain (CopperWrenAudioProcessor& p, const juce::String& id, float value)
    {
        auto* parameter = p.getValueTreeState().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Reads the parameter's atomic value rather than the state tree, so the tests can also call it
    // from their host thread. The id must exist, since the pointer is dereferenced at once.
    static float plain (CopperWrenAudioProcessor& p, const juce::String& id)
    {
        return p.getValueTreeState().getRawParameterValue (id)->load();
    }

    // The bytes are not always those of the live state: while a host state is queued, the save
    // returns that blob, and while a lease is held it returns the state from before the lease.
    static juce::MemoryBlock save (CopperWrenAudioProcessor& p)
    {
        juce::MemoryBlock blob;
        p.getStateInformation (blob);
        return blob;
    }

    /** A processor whose state differs from the defaults in parameters, shapes and locks. */
    void customise (CopperWrenAudioProcessor& p)
    {
        setPlain (p, "FILTER1_CUTOFF", 1234.0f);
        setPlain (p, "OSC2_SEMITONE", -7.0f);
        setPlain (p, "MOD3_DST", 48.0f);
        // Together with the step shape stored below, this puts the filter envelope into the LFO
        // role that the round-trip test looks for.
        setPlain (p, "FILTER_MSEG_PLAY_MODE", 1.0f);
        // A ValueTree is a handle to shared data, so the changes made through this copy land in
        // the processor's live state.
        auto state = p.getValueTreeState().state;
        state.setProperty ("FILTER_MSEG_JSON", ORVANE::Envelopes::buildMsegJson (p.getPublishedMsegJson (0), stepShape), nullptr);
        // Quotes, an ampersand, angle brackets, non-ASCII letters, a newline, a tab and a control
        // character all have special meaning or limits in an XML attribute, so this name shows
        // whether escaping is undone exactly on reading.
        state.setProperty ("uiPresetName", juce::String::fromUTF8 ("Glass \"Harp\" & <Bells> \xc3\xa9\n\t\xe6\x97\xa5\x01"), nullptr);
        state.appendChild (noteDnaTree (true), nullptr);
        bindController (p, "FILTER1_CUTOFF", 3, 74);
    }

    // Binds through applyMap(), so no learn session or controller message is needed. The tree has
    // the same type name as the child that a host save carries.
    static void bindController (CopperWrenAudioProcessor& p, const juce::String& parameterId, int channel, int cc)
    {
        juce::ValueTree map ("MidiLearnMap", { { "version", 1 } });
        map.appendChild (juce::ValueTree ("Binding", { { "parameterId", parameterId }, { "channel", channel }, { "cc", cc } }), nullptr);
        p.getMidiLearnManager()->applyMap (map);
    }

    /** How many locks the published Note DNA table holds for a note; -1 before any publication. */
    static int publishedLockCount (CopperWrenAudioProcessor& p, int note)
    {
        // The pin is held until the function returns, so the table stays in place while its count
        // is read.
        const ORVANE::NoteDNA::RuntimeTablePin pin (p.getNoteDnaRuntimeStore());
        return pin.getTable() != nullptr ? (int) pin.getTable()->notes[(size_t) note].lockCount : -1;
    }

    // Needs a blob that readXml() accepts, because the result is dereferenced without a test.
    static juce::ValueTree treeOf (const juce::MemoryBlock& blob)
    {
        return juce::ValueTree::fromXml (*StateBlob::readXml (blob.getData(), (int) blob.getSize()));
    }

    /** Lets the restore's load guard come down and the timer run. */
    static void settle (CopperWrenAudioProcessor& p)
    {
        ASSERT_TRUE (pumpMessagesUntil ([&p]
        {
            // Waiting for the guard alone would let a test go on with an undo commit still to come
            // or a host state still queued, and either would change later comparisons.
            return ! p.isStateLoadGuardRaised() && ! p.getUndoHistory().isCommitPending() && ! p.hasPendingHostState();
        }));
    }
};
} // namespace

//==============================================================================
TEST_F (ProcessorStateFixture, TheBlobIsBinaryXmlOfTheParameterStateWithItsLengthAndZero)
{
    const auto blob = save (*processor);
    // The frame is 8 bytes in front and 1 behind. The assertion stops the test here on a shorter
    // blob, where the unsigned subtraction of 9 below would wrap around.
    ASSERT_GT (blob.getSize(), 9u);

    const auto* bytes = static_cast<const uint8_t*> (blob.getData());
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    // The stored length counts the text alone, without the 8 leading bytes and the final zero: a
    // blob of 1009 bytes stores 1000.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const juce::String text (reinterpret_cast<const char*> (bytes + 8), blob.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << "one line";

    const auto tree = juce::ValueTree::fromXml (*StateBlob::readXml (blob.getData(), (int) blob.getSize()));
    EXPECT_TRUE (tree.hasType ("PARAMS_V2"));
    EXPECT_EQ ((int) tree["cutoffEnvLawVersion"], 2);

    // A new instance stores the envelope default as a plain shape document in all four.
    const auto envelopeDefault = ORVANE::Envelopes::makeEnvelopeDefaultShape();
    for (int e = 0; e < 4; ++e)
    {
        ORVANE::Envelopes::MsegShape stored;
        ORVANE::Envelopes::parseMsegShape (tree[ORVANE::Envelopes::getMsegJsonProperty (e)].toString(), stored.points, stored.shapes);
        // Points are compared by their number only, segment shapes by their full contents.
        EXPECT_EQ (stored.points.size(), envelopeDefault.points.size());
        EXPECT_EQ (stored.shapes, envelopeDefault.shapes);
    }
}

TEST_F (ProcessorStateFixture, AStateSurvivesARoundTripThroughAFreshInstance)
{
    customise (*processor);
    const auto saved = save (*processor);

    auto fresh = std::make_unique<CopperWrenAudioProcessor>();
    fresh->setStateInformation (saved.getData(), (int) saved.getSize());
    settle (*fresh);

    EXPECT_EQ (fresh->getRestoreStatus().stage, RestoreStage::Success) << fresh->getRestoreStatus().message;
    // Comparing bytes covers all that a blob holds. The checks after it look at what the bytes
    // cannot show: that the values also reached the parameters, the lock table, the bindings and
    // the envelope shapes.
    EXPECT_EQ (save (*fresh), saved) << "the restored instance saves the same bytes";
    EXPECT_FLOAT_EQ (plain (*fresh, "FILTER1_CUTOFF"), 1234.0f);
    EXPECT_EQ (plain (*fresh, "OSC2_SEMITONE"), -7.0f);
    EXPECT_EQ (fresh->getValueTreeState().state["uiPresetName"], processor->getValueTreeState().state["uiPresetName"]);

    EXPECT_EQ (publishedLockCount (*fresh, 60), 1) << "the restored locks reach the voices";

    // The MIDI learn bindings travel with the host's save, never with undo steps.
    const auto binding = fresh->getMidiLearnBinding ("FILTER1_CUTOFF");
    EXPECT_TRUE (binding.bound);
    EXPECT_EQ (binding.channel, 3);
    EXPECT_EQ (binding.cc, 74);
    // Exactly one map must be among the root's children, so a save neither drops the bindings nor
    // writes them twice.
    int maps = 0;
    for (const auto& child : treeOf (saved))
        maps += child.hasType ("MidiLearnMap") ? 1 : 0;
    EXPECT_EQ (maps, 1);
    // serializeFullState() is the form the undo tests compare. Neither it nor the live tree holds
    // the map, which is therefore added only when the host's blob is made.
    EXPECT_FALSE (treeOf (processor->serializeFullState()).getChildWithName ("MidiLearnMap").isValid());
    EXPECT_FALSE (fresh->getValueTreeState().state.getChildWithName ("MidiLearnMap").isValid());

    // The filter envelope plays its LFO role: the step shape, with its grid.
    ASSERT_NE (fresh->getMsegPoints (1), nullptr);
    EXPECT_EQ (fresh->getMsegPoints (1)->size(), 4u);
    EXPECT_TRUE (fresh->getMsegShapes().getPublication().getStepGrid (1).enabled);
    EXPECT_EQ (fresh->getMsegShapes().getPublication().getStepGrid (1).steps, 3);
    EXPECT_EQ (fresh->getMsegPoints (0)->size(), 3u);
}

// A restore starts from no published samples, so no voice goes on playing the previous
// project's sample after the new one is in place.
TEST_F (ProcessorStateFixture, ARestoreWithdrawsBothPublishedSamples)
{
    // Saved before any sample is published, so the restore has none to bring back and both slots
    // must end up empty.
    const auto saved = save (*processor);

    for (int oscillator = 0; oscillator < 2; ++oscillator)
        ASSERT_TRUE (processor->getVoices().getSampleSourceSlot (oscillator).publish (
            orvane::test::makeSampleAsset (1, 256, [] (int, int i) { return (float) i / 256.0f; }, 48000.0)));

    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    settle (*processor);

    EXPECT_EQ (processor->getRestoreStatus().stage, RestoreStage::Success) << processor->getRestoreStatus().message;
    EXPECT_EQ (processor->getVoices().getSampleSourceSlot (0).acquire(), nullptr);
    EXPECT_EQ (processor->getVoices().getSampleSourceSlot (1).acquire(), nullptr);
}

TEST_F (ProcessorStateFixture, AProjectWhoseLocksDoNotCompileIsRestoredAndKeepsThem)
{
    customise (*processor);
    auto state = processor->getValueTreeState().state;
    // The valid locks are removed first, so that the state holds a single NoteDNA child, the one
    // that does not compile.
    state.removeChild (state.getChildWithName ("NoteDNA"), nullptr);
    state.appendChild (noteDnaTree (false), nullptr);
    const auto saved = save (*processor);

    auto fresh = std::make_unique<CopperWrenAudioProcessor>();

    // A preset with these locks is refused as a whole, at the Note DNA stage.
    const auto lease = fresh->acquireStateLease (StateLeaseReason::PresetLoad);
    EXPECT_FALSE (fresh->restoreStateUnderLease (saved.getData(), (int) saved.getSize(), lease));
    // The lease has to end before the host's restore below, because a host state that arrives
    // while one is held is queued instead of applied.
    fresh->releaseStateLease (lease);
    EXPECT_EQ (fresh->getRestoreStatus().stage, RestoreStage::NoteDnaPrepareSync);
    EXPECT_EQ (fresh->getRestoreStatus().message, "Note DNA compile: duplicate target 'OSC1_FINE' on MIDI 60.");
    // The refusal comes before the parameters are set, so a preset is taken as a whole or not at
    // all.
    EXPECT_NE (plain (*fresh, "FILTER1_CUTOFF"), 1234.0f);
    settle (*fresh);

    // The host's project is restored all the same, and saves its locks back unchanged.
    fresh->setStateInformation (saved.getData(), (int) saved.getSize());
    settle (*fresh);
    EXPECT_EQ (fresh->getRestoreStatus().stage, RestoreStage::Success);
    // Success with a message: the stage says that the state was applied, and the message says what
    // became of its locks.
    EXPECT_EQ (fresh->getRestoreStatus().message, "Note DNA compile: duplicate target 'OSC1_FINE' on MIDI 60.");
    EXPECT_FLOAT_EQ (plain (*fresh, "FILTER1_CUTOFF"), 1234.0f);
    // Zero, not -1: a table without locks is published, rather than none at all.
    EXPECT_EQ (publishedLockCount (*fresh, 60), 0) << "the voices play without locks";
    EXPECT_EQ (save (*fresh), saved);
}

TEST_F (ProcessorStateFixture, RefusedBlobsLeaveTheStateAsItWas)
{
    customise (*processor);
    const auto before = save (*processor);
    const std::string wrongRoot = "<?xml version=\"1.0\"?><PARAMS_V1 cutoffEnvLawVersion=\"1\"/>";

    // Half the bytes, while the header still states the full length.
    juce::MemoryBlock truncated (before.getData(), before.getSize() / 2);
    juce::MemoryBlock wrongRootBlob;
    // Framed by JUCE itself, so the blob reads as XML and only its root tag can be the reason for
    // refusing it.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (wrongRoot), wrongRootBlob);

    // From almost right to nothing: a cut-off blob, a readable one with the wrong root, 7 bytes
    // that are fewer than the 8-byte header, and an empty block. One processor takes them in turn,
    // so a change left by an earlier blob would show up in the later comparisons too.
    for (const auto& blob : { truncated, wrongRootBlob, juce::MemoryBlock ("garbage", 7), juce::MemoryBlock() })
    {
        processor->setStateInformation (blob.getData(), (int) blob.getSize());
        settle (*processor);
        EXPECT_EQ (save (*processor), before);
    }
}

//==============================================================================
namespace
{
/** Notes the thread the parameter state was replaced on, and every parameter change the
    processor reports to its listeners (which the plug-in wrappers turn into host edits).
*/
struct RestoreObserver final : juce::ValueTree::Listener, juce::AudioProcessorListener
{
    // JUCE calls this when the tree object being listened to is assigned another tree, so the
    // listener has to be added to the processor's own state member; a copy of the handle would not
    // report it.
    void valueTreeRedirected (juce::ValueTree&) override { replacedOn = std::this_thread::get_id(); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++reportedChanges; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Stays the default id, which belongs to no thread, until a replacement happens. One test uses
    // that to show that nothing has been replaced yet.
    std::thread::id replacedOn;
    // Atomic because a parameter change may be reported from whichever thread sets the value.
    std::atomic<int> reportedChanges { 0 };
};
} // namespace

TEST_F (ProcessorStateFixture, AHostStateFromAnotherThreadIsRestoredOnTheMessageThreadBeforeItReturns)
{
    auto source = std::make_unique<CopperWrenAudioProcessor>();
    customise (*source);
    const auto saved = save (*source);
    // Lets work left over from construction finish first, so that it is not mistaken for part of
    // the restore.
    settle (*processor);

    RestoreObserver observer;
    processor->getValueTreeState().state.addListener (&observer);

    std::atomic<bool> returned { false };
    float cutoffWhenReturned = 0.0f;
    std::thread host ([&]
    {
        processor->setStateInformation (saved.getData(), (int) saved.getSize());
        // Read on the host's thread straight after the call, before the message thread can do
        // anything more that would hide a late value.
        cutoffWhenReturned = plain (*processor, "FILTER1_CUTOFF");
        returned = true;
    });

    // The message thread has to pump here rather than join at once, since the host's call is
    // waiting for it to run the restore.
    ASSERT_TRUE (pumpMessagesUntil ([&returned] { return returned.load(); }));
    host.join();

    EXPECT_FLOAT_EQ (cutoffWhenReturned, 1234.0f) << "restored before the call returned";
    EXPECT_EQ (observer.replacedOn, std::this_thread::get_id()) << "on the message thread, which was free";

    // Nothing of the restore is left to happen later, where a wrapper would report it to the
    // host as the user's edits.
    processor->addListener (&observer);
    // The observer was added only after the call returned, so the restore's own parameter changes
    // are not counted and a count above 0 means a late one.
    settle (*processor);
    EXPECT_EQ (observer.reportedChanges.load(), 0);
    processor->removeListener (&observer);
    processor->getValueTreeState().state.removeListener (&observer);

    EXPECT_EQ (save (*processor), saved);
}

// The message thread may be busy (here: saving over and over, as a preset save, an undo
// capture or a message-thread host save do) or waiting for the host's thread. The restore must
// neither wait for it forever nor return with other parameter values than the blob's, and the
// host's thread must not write the trees or the FX chain the message thread is reading: it sets
// the parameters and leaves the rest to the message thread (ThreadSanitizer checks the overlap).
TEST_F (ProcessorStateFixture, AHostStateFromAnotherThreadWhileTheMessageThreadIsBusyLeavesTheTreesToIt)
{
    auto source = std::make_unique<CopperWrenAudioProcessor>();
    customise (*source);
    const auto saved = save (*source);
    settle (*processor);

    const orvane::test::DeadlockWatchdog watchdog ("a host restore while the message thread is busy", std::chrono::minutes (2));
    RestoreObserver observer;
    processor->getValueTreeState().state.addListener (&observer);

    std::atomic<bool> returned { false };
    float cutoffWhenReturned = 0.0f;
    juce::MemoryBlock savedByHostMeanwhile;
    std::thread host ([&]
    {
        processor->setStateInformation (saved.getData(), (int) saved.getSize());
        cutoffWhenReturned = plain (*processor, "FILTER1_CUTOFF");
        processor->getStateInformation (savedByHostMeanwhile);
        returned = true;
    });

    int copies = 0;

    // Does not pump messages, so whatever the host's thread posts cannot run until settle() below.
    // The call must therefore return without the message thread's help.
    while (! returned.load())
    {
        const auto copy = processor->copyStateForSave();
        copies += copy.isValid() ? 1 : 0;
    }

    host.join();

    // At least one valid copy was taken, so the message thread went on reading its state during
    // the host's call.
    EXPECT_GT (copies, 0);
    EXPECT_FLOAT_EQ (cutoffWhenReturned, 1234.0f) << "the host reads the restored values back at once";
    EXPECT_EQ (observer.replacedOn, std::thread::id()) << "the host's thread left the state tree alone";
    EXPECT_EQ (savedByHostMeanwhile, saved) << "a save before the message thread restored returns the blob";
    // This is the halfway point: the parameters hold the new values, the tree is still the old
    // one, and the blob waits for the message loop.
    EXPECT_TRUE (processor->hasPendingHostState());

    settle (*processor);
    processor->getValueTreeState().state.removeListener (&observer);

    EXPECT_EQ (observer.replacedOn, std::this_thread::get_id()) << "restored on the message thread once it was free";
    EXPECT_EQ (processor->getRestoreStatus().stage, RestoreStage::Success);
    EXPECT_EQ (save (*processor), saved);
    ASSERT_NE (processor->getMsegPoints (1), nullptr);
    EXPECT_EQ (processor->getMsegPoints (1)->size(), 4u) << "the later stages ran as well";
}

TEST_F (ProcessorStateFixture, AHostStateRefusedForAPassingReasonIsKeptAndRetried)
{
    customise (*processor);
    const auto project = save (*processor);
    auto fresh = std::make_unique<CopperWrenAudioProcessor>();

    // Voices that never let go of their Note DNA tables fill the store's retirement places.
    std::vector<ORVANE::NoteDNA::PublishedTable*> pins;

    // Each round pins the table it has just published, so the next round has to retire a table
    // still in use. After 17 rounds, 16 pinned tables have been replaced and one is current, and
    // the restore after the loop finds no place left.
    for (int i = 0; i < 17; ++i)
    {
        fresh->setStateInformation (project.getData(), (int) project.getSize());
        ASSERT_EQ (fresh->getRestoreStatus().stage, RestoreStage::Success) << i;
        pins.push_back (fresh->getNoteDnaRuntimeStore().pinCurrent());
        // Moves the cutoff away from the blob's 1234, so that the value shows whether the next
        // restore took effect. After the refused one it must still be 100.
        setPlain (*fresh, "FILTER1_CUTOFF", 100.0f);
    }

    fresh->setStateInformation (project.getData(), (int) project.getSize());
    EXPECT_EQ (fresh->getRestoreStatus().stage, RestoreStage::NoteDnaPrepareSync);
    EXPECT_EQ (fresh->getRestoreStatus().message, "Note DNA runtime publication is saturated; state replacement was not committed.");
    EXPECT_EQ (plain (*fresh, "FILTER1_CUTOFF"), 100.0f);
    EXPECT_TRUE (fresh->hasPendingHostState()) << "the project is kept, not dropped";
    // The live cutoff is 100, so a save of the live state would differ from the project; equal
    // bytes can only come from the queued blob.
    EXPECT_EQ (save (*fresh), project) << "and a save in the meantime returns it";

    // Pins are taken by hand here, without the scoped pin used in publishedLockCount(), so each
    // needs exactly one unpin().
    for (auto* table : pins)
        ORVANE::NoteDNA::RuntimeStore::unpin (table);

    // The blob is not sent again: once the places are free, the processor applies the queued one
    // by itself as messages are pumped.
    ASSERT_TRUE (pumpMessagesUntil ([&fresh] { return ! fresh->hasPendingHostState(); }));
    EXPECT_EQ (fresh->getRestoreStatus().stage, RestoreStage::Success);
    EXPECT_FLOAT_EQ (plain (*fresh, "FILTER1_CUTOFF"), 1234.0f);
}

TEST_F (ProcessorStateFixture, ASaveFromAnotherThreadWritesNothingAndSeesCurrentValues)
{
    settle (*processor);
    setPlain (*processor, "FILTER1_CUTOFF", 777.0f);
    processor->getValueTreeState().state.setProperty ("uiPresetName", "Night Bus", nullptr);
    save (*processor);   // a save on the message thread (like the timer) refreshes the snapshot

    struct Counter final : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
        std::atomic<int> changes { 0 };
    } counter;

    // Added after the save above, so the count covers only the steps from here on.
    processor->getValueTreeState().state.addListener (&counter);
    // The value tree state copies parameter values into its tree later, from a timer. As no
    // messages are pumped before the save, 555 is so far held by the parameter alone, and the
    // change itself does not add to the count.
    setPlain (*processor, "FILTER2_CUTOFF", 555.0f);

    juce::MemoryBlock fromHost;
    // Joined at once, so the message thread is blocked for the whole save; a save that waited for
    // it would hang here.
    std::thread ([&] { processor->getStateInformation (fromHost); }).join();
    processor->getValueTreeState().state.removeListener (&counter);

    EXPECT_EQ (counter.changes, 0) << "no write to the live tree from the host's thread";

    const auto tree = juce::ValueTree::fromXml (*StateBlob::readXml (fromHost.getData(), (int) fromHost.getSize()));
    EXPECT_EQ (tree["uiPresetName"].toString(), "Night Bus");
    const auto valueOf = [&tree] (const char* id) { return (float) tree.getChildWithProperty ("id", id)["value"]; };
    EXPECT_FLOAT_EQ (valueOf ("FILTER1_CUTOFF"), 777.0f);
    EXPECT_FLOAT_EQ (valueOf ("FILTER2_CUTOFF"), 555.0f) << "values come from the parameters, not a stale tree";
}

TEST_F (ProcessorStateFixture, TheLeaseHolderSavesTheStateFromBeforeItsSession)
{
    const auto before = save (*processor);
    const auto lease = processor->acquireStateLease (StateLeaseReason::PresetLoad);
    // An empty lease means that it was not granted.
    ASSERT_FALSE (lease.isEmpty());
    setPlain (*processor, "FILTER1_CUTOFF", 99.0f);

    // A save in the middle of a preset load thus holds the complete earlier state and never a
    // half-loaded one. Once the lease is released, the 99 set during it shows up.
    EXPECT_EQ (save (*processor), before);
    processor->releaseStateLease (lease);
    EXPECT_NE (save (*processor), before);
}

TEST_F (ProcessorStateFixture, AHostStateArrivingDuringAPresetLoadSupersedesItAndIsApplied)
{
    auto source = std::make_unique<CopperWrenAudioProcessor>();
    customise (*source);
    const auto hostBlob = save (*source);
    // The two blobs differ in cutoff, 1234 for the host's and 4321 for the preset's, so that one
    // value tells which of them won.
    setPlain (*source, "FILTER1_CUTOFF", 4321.0f);
    const auto presetBlob = save (*source);

    const auto lease = processor->acquireStateLease (StateLeaseReason::PresetLoad);
    processor->setStateInformation (hostBlob.getData(), (int) hostBlob.getSize());   // same thread: queued
    EXPECT_FALSE (processor->restoreStateUnderLease (presetBlob.getData(), (int) presetBlob.getSize(), lease));
    EXPECT_EQ (processor->getRestoreStatus().stage, RestoreStage::StateAuthoritySuperseded);
    EXPECT_EQ (processor->getRestoreStatus().message, "Preset load was superseded by newer session state.");
    processor->releaseStateLease (lease);

    // There is no settle() before this check, so the host's value has to be in place by the time
    // releaseStateLease() returns.
    EXPECT_FLOAT_EQ (plain (*processor, "FILTER1_CUTOFF"), 1234.0f) << "the host's state is applied before the lease ends";
}

//==============================================================================
TEST_F (ProcessorStateFixture, AGestureIsUndoneAndRedoneExactly)
{
    settle (*processor);
    const auto before = processor->serializeFullState();
    auto* cutoff = processor->getValueTreeState().getParameter ("FILTER1_CUTOFF");

    cutoff->beginChangeGesture();
    // Already normalised, unlike the values given to setPlain().
    cutoff->setValueNotifyingHost (0.25f);
    cutoff->endChangeGesture();
    // The step is committed on the message loop after the gesture ends, so undo() called at once
    // might find nothing to undo. The state to compare with redo is taken only after the commit.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return processor->getUndoHistory().getNumUndoSteps() == 1; }));
    const auto after = processor->serializeFullState();

    processor->undo();
    EXPECT_EQ (processor->serializeFullState(), before);
    // The undo itself is complete when undo() returns, as the check above shows. This lets its
    // guard come down before the redo.
    settle (*processor);

    processor->redo();
    EXPECT_EQ (processor->serializeFullState(), after);
    EXPECT_EQ (processor->getRestoreStatus().stage, RestoreStage::Success);
}

TEST_F (ProcessorStateFixture, MidiLearnWaitsWhileALeaseIsHeldAndItsBindingsSurviveUndo)
{
    bindController (*processor, "OSC1_FINE", 1, 20);
    auto& midiLearn = *processor->getMidiLearnManager();
    const auto index = midiLearn.findParameterIndex ("FILTER2_CUTOFF");
    ASSERT_GE (index, 0);

    {
        const auto lease = processor->acquireStateLease (StateLeaseReason::PresetLoad);
        // beginLearn() reports nothing back, so whether it was refused is read from the binding's
        // learning flag.
        midiLearn.beginLearn (index);
        EXPECT_FALSE (processor->getMidiLearnBinding ("FILTER2_CUTOFF").learning) << "refused while the state may change";
        processor->releaseStateLease (lease);
    }

    midiLearn.beginLearn (index);
    EXPECT_TRUE (processor->getMidiLearnBinding ("FILTER2_CUTOFF").learning);
    processor->cancelMidiLearn();
    settle (*processor);

    processor->beginUndoTransaction ("Edit");
    setPlain (*processor, "FILTER1_CUTOFF", 321.0f);
    // Unlike a gesture, a transaction is ready to undo as soon as it ends, without pumping.
    processor->endUndoTransaction();
    processor->undo();
    settle (*processor);

    EXPECT_NE (plain (*processor, "FILTER1_CUTOFF"), 321.0f);
    const auto binding = processor->getMidiLearnBinding ("OSC1_FINE");
    // Undo states carry no bindings, so going back must leave the current ones alone instead of
    // treating their absence as a wish to clear them.
    EXPECT_TRUE (binding.bound);
    EXPECT_EQ (binding.channel, 1);
    EXPECT_EQ (binding.cc, 20);
}

// A saved state is outside input: its JSON texts may be nested to exhaust the parser's stack,
// hold numbers beyond any range, or lists of any length.
TEST_F (ProcessorStateFixture, HostileJsonInAStateIsRefusedAndReportedWhileTheRestRestores)
{
    customise (*processor);
    settle (*processor);
    const auto tree = treeOf (save (*processor));

    const char* const jsonProperties[] = { "OSC1_FORGE_JSON", "OSC2_FORGE_JSON", "AMP_MSEG_JSON",
                                           "FILTER_MSEG_JSON", "MOD1_MSEG_JSON", "MOD2_MSEG_JSON" };

    // 1e999 is valid JSON but lies beyond the range of a double, and the list repeats it 100000
    // times.
    const auto hugeList = "[" + juce::String::repeatedString ("1e999, ", 100000) + "1]";
    // The first text opens 100000 arrays and closes none. The third and fourth are well-formed but
    // full of numbers out of range, the third also very long. The last is balanced and moderately
    // deep: one outer array plus 40 pairs of object and array make 81 levels.
    const juce::String hostileTexts[] = {
        juce::String::repeatedString ("[", 100000),
        orvane::test::jsonNestingBypass(),
        R"({"OrvaneForgePreset": {"xyPadX": 1e999, "zStart": -1e999, "corners": [{"tweaks": )" + hugeList + R"(}]}, "points": )" + hugeList + "}",
        R"({"points": [{"t": 1e999, "l": -1e999}, {"t": 1e308, "l": 99999999999999999}], "segments": [1e999]})",
        "[" + juce::String::repeatedString ("{\"a\": [", 40) + "1e999" + juce::String::repeatedString ("]}", 40) + "]",
    };

    for (const auto& hostile : hostileTexts)
    {
        SCOPED_TRACE (hostile.substring (0, 60));
        // A real copy, because a plain assignment would share the data and carry one round's text
        // into the template for the next.
        auto state = tree.createCopy();

        for (const auto* property : jsonProperties)
            state.setProperty (property, hostile, nullptr);

        const auto blob = StateBlob::fromTree (state);
        processor->setStateInformation (blob.getData(), (int) blob.getSize());
        settle (*processor);

        const auto status = processor->getRestoreStatus();
        EXPECT_EQ (status.stage, RestoreStage::Success) << status.message;
        EXPECT_FLOAT_EQ (plain (*processor, "FILTER1_CUTOFF"), 1234.0f) << "the rest of the state is restored";
        EXPECT_FLOAT_EQ (plain (*processor, "OSC2_SEMITONE"), -7.0f);

        for (int e = 0; e < 4; ++e)
        {
            ASSERT_NE (processor->getMsegPoints (e), nullptr);
            // Whatever became of the text, each envelope must end up with a shape of two points or
            // more.
            EXPECT_GE (processor->getMsegPoints (e)->size(), 2u);
        }

        for (int oscillator = 1; oscillator <= 2; ++oscillator)
        {
            const auto forge = processor->getOscillatorState().getForgeSnapshot (oscillator);
            // Written as comparisons that must hold, so a NaN fails them as well. The line below
            // also requires the start not to lie beyond the end.
            EXPECT_TRUE (forge.xyPadX >= 0.0f && forge.xyPadX <= 1.0f);
            EXPECT_TRUE (forge.zStart >= 0.0f && forge.zStart <= forge.zEnd && forge.zEnd <= 1.0f);
        }

        // Only the texts that the parser turns down must be named in the message; the others are
        // well-formed JSON, and for them the values checked above have to suffice. The restore
        // counts as a success in both cases.
        if (hostile.startsWith ("[[") || hostile.startsWith ("[-"))
        {
            // Every refusal is named; nothing is refused in silence.
            EXPECT_TRUE (status.message.contains ("oscillator 1")) << status.message;
            EXPECT_TRUE (status.message.contains ("oscillator 2")) << status.message;
            EXPECT_TRUE (status.message.contains ("FILTER_MSEG_JSON")) << status.message;
            EXPECT_TRUE (status.message.contains (hostile.startsWith ("[[") ? "nested too deeply" : "not valid JSON")) << status.message;
        }
    }
}

// A broken EQ lane value falls back to the lane's default layout instead of being clamped to
// the nearest end of its range.
TEST_F (ProcessorStateFixture, BrokenEqLaneValuesAreRepairedBeforeAnyValueIsClamped)
{
    auto state = treeOf (save (*processor));

    // The loop variable is a handle to the child, so setting a property on it changes the tree
    // itself.
    for (auto child : state)
        if (child["id"].toString() == "rorizoroz_4_oeq_b1_freq")
            child.setProperty ("value", 50000.0, nullptr);
        else if (child["id"].toString() == "MOD7_OEQ_DST")
            child.setProperty ("value", 31.0, nullptr);

    const auto blob = StateBlob::fromTree (state);
    processor->setStateInformation (blob.getData(), (int) blob.getSize());
    settle (*processor);

    EXPECT_EQ (processor->getRestoreStatus().stage, RestoreStage::Success);
    // If clamping came first, 50000 would become a legal end of the range and no longer look
    // broken. Getting 80 here, and 0 for the other value, shows that the repair sees the raw
    // numbers.
    EXPECT_FLOAT_EQ (plain (*processor, "rorizoroz_4_oeq_b1_freq"), 80.0f);
    EXPECT_FLOAT_EQ (plain (*processor, "MOD7_OEQ_DST"), 0.0f);
}

//==============================================================================
TEST_F (ProcessorStateFixture, MutatedBlobsNeverCrashAndRefusedOnesChangeNothing)
{
    customise (*processor);
    settle (*processor);
    const auto seed = save (*processor);
    // Cuts off the 8 leading bytes and the final zero, so that the mutations hit the XML text and
    // the frame can be rebuilt to match it.
    const std::string seedText (static_cast<const char*> (seed.getData()) + 8, seed.getSize() - 9);

    // The seed is fixed, so the iteration number in a failure's trace leads back to the same blob.
    // Taking remainders rather than using a standard distribution keeps the positions independent
    // of the library's implementation.
    std::mt19937 random (20261217u);
    const auto pick = [&random] (size_t n) { return n == 0 ? (size_t) 0 : (size_t) (random() % n); };
    const char* const hostileValues[] = { "nan", "inf", "-1e999", "1e308", "", "-0", "99999999999999999999999", "&amp;&lt;", "{\"points\":[[[[[[" };

    std::map<juce::String, int> outcomes;

    for (int iteration = 0; iteration < fuzzIterations; ++iteration)
    {
        SCOPED_TRACE ("iteration " + std::to_string (iteration));
        auto text = seedText;

        // Six kinds of damage: overwrite 8 bytes, cut the text short, copy in up to 200 characters
        // from elsewhere, swap attribute values, insert 300 opening brackets, or erase up to 50
        // characters.
        switch (random() % 6)
        {
            case 0: for (int i = 0; i < 8; ++i) text[pick (text.size())] = (char) (random() % 256); break;
            case 1: text.resize (pick (text.size())); break;
            case 2: text.insert (pick (text.size()), text.substr (pick (text.size()), 200)); break;
            case 3:
            {
                // Replace an attribute value with something hostile.
                for (int i = 0; i < 20; ++i)
                {
                    const auto quote = text.find ("=\"", pick (text.size()));
                    // The random start may lie past the last attribute. Such a try is dropped, so
                    // fewer than 20 values may be replaced.
                    if (quote == std::string::npos) continue;
                    const auto end = text.find ('"', quote + 2);
                    if (end == std::string::npos) continue;
                    // For id="X" the search finds position 2, the value starts at 4 and the
                    // closing quote is at 5, which gives a length of 5 - 2 - 2 = 1. Some
                    // replacements keep the XML well-formed, while the one that contains quotes
                    // ends the attribute early.
                    text.replace (quote + 2, end - quote - 2, hostileValues[pick (std::size (hostileValues))]);
                }
                break;
            }
            case 4: text.insert (pick (text.size()), std::string (300, '<')); break;
            default: text.erase (pick (text.size()), 1 + pick (50)); break;
        }

        juce::MemoryBlock blob;
        juce::MemoryOutputStream out (blob, false);
        // Written in little-endian order, this gives the bytes 56 43 32 21 in hex, the "VC2!" that
        // the layout test expects.
        out.writeInt (0x21324356);
        // About one blob in ten gets a random length; the rest state the true one, so that the
        // damaged text itself is put to the test.
        out.writeInt (random() % 10 == 0 ? (int) random() : (int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        // Trims the block to the bytes written; until then it may be larger, and its size is used
        // below.
        out.flush();

        // Taken anew in each round, because a mutated blob that restores becomes the state that
        // the next refusal must preserve.
        const auto before = save (*processor);
        const auto xml = StateBlob::readXml (blob.getData(), (int) blob.getSize());
        // Judged separately from the processor: a blob that cannot be read or has another root is
        // counted as ignored, since the status might still be that of an earlier restore.
        const bool readable = xml != nullptr && xml->hasTagName ("PARAMS_V2");
        processor->setStateInformation (blob.getData(), (int) blob.getSize());
        settle (*processor);

        const auto status = processor->getRestoreStatus();
        const auto outcome = readable ? getRestoreStageName ((int32_t) status.stage) : juce::String ("ignored");
        ++outcomes[outcome];

        // Holds for ignored blobs and for those that fail at a later stage alike.
        if (outcome != "SUCCESS")
        {
            EXPECT_EQ (save (*processor), before) << outcome << ": " << status.message;
        }

        for (int e = 0; e < 4; ++e)
            EXPECT_GE (processor->getMsegPoints (e)->size(), 2u);
    }

    // The mutations reach both sides: refused blobs and blobs that restore.
    EXPECT_GT (outcomes["SUCCESS"], fuzzIterations / 30);
    EXPECT_GT (outcomes["ignored"], fuzzIterations / 30);
}

//==============================================================================
TEST_F (ProcessorStateFixture, AHostThreadSavingAndRestoringBesidePresetLoadsAndUndoNeverDeadlocks)
{
    auto source = std::make_unique<CopperWrenAudioProcessor>();
    customise (*source);
    const auto blobA = save (*source);
    setPlain (*source, "FILTER1_CUTOFF", 200.0f);
    const auto blobB = save (*source);
    source.reset();

    std::atomic<bool> hostDone { false };
    std::atomic<int> hostRounds { 0 };
    const orvane::test::DeadlockWatchdog watchdog ("host restores beside preset loads and undo", std::chrono::minutes (10));

    std::thread host ([&]
    {
        for (int i = 0; i < 150; ++i)
        {
            juce::MemoryBlock saved;
            processor->getStateInformation (saved);
            // Whatever the message thread is doing at that moment, the host must get a blob that
            // can be read back.
            EXPECT_TRUE (StateBlob::readXml (saved.getData(), (int) saved.getSize()) != nullptr);

            const auto& blob = i % 2 == 0 ? blobA : blobB;
            processor->setStateInformation (blob.getData(), (int) blob.getSize());
            ++hostRounds;
        }

        hostDone = true;
    });

    int round = 0;

    // Goes on until the host's thread has finished, and for at least 20 rounds even if that is
    // quick.
    while (! hostDone.load() || round < 20)
    {
        // The order is the reverse of the host thread's, which starts with blobA, so the two sides
        // tend to ask for different states.
        const auto& blob = round % 2 == 0 ? blobB : blobA;
        const auto lease = processor->acquireStateLease (StateLeaseReason::PresetLoad);

        // No lease may be available while another state change is under way. The round then skips
        // its preset load but still pumps, so the host's thread can get on.
        if (! lease.isEmpty())
        {
            // Captured before the restore, so that undo leads back to the state the preset
            // replaced.
            const auto snapshot = processor->capturePresetLoadUndoSnapshot();

            // The snapshot becomes an undo step only if the preset was applied and no newer host
            // state has taken over the lease since; otherwise the step would belong to a load that
            // no longer counts.
            if (processor->restoreStateUnderLease (blob.getData(), (int) blob.getSize(), lease) && processor->isStateLeaseCurrent (lease))
                processor->pushUndoSnapshot (snapshot);

            processor->releaseStateLease (lease);
        }

        // The condition never holds, so this pumps for its whole time limit and gives host states
        // waiting for the message thread their turn.
        pumpMessagesUntil ([] { return false; }, 2);

        if (round % 3 == 0)
            processor->undo();

        ++round;
    }

    host.join();
    settle (*processor);
    EXPECT_EQ (hostRounds, 150);

    // Nothing is left held or half done: a restore still goes through completely.
    EXPECT_FALSE (processor->getStateAuthority().isBusy());
    processor->setStateInformation (blobA.getData(), (int) blobA.getSize());
    // Checked without settle(): with nothing else holding the state, a restore called on the
    // message thread is complete when it returns.
    EXPECT_EQ (processor->getRestoreStatus().stage, RestoreStage::Success);
    EXPECT_FLOAT_EQ (plain (*processor, "FILTER1_CUTOFF"), 1234.0f);
}
