/*
 * Drives a whole processor through the life of an oscillator sample: loading a file, recording its
 * identity in the state tree, restoring it and playing it from a voice. Loads finish
 * asynchronously, so a test starts an action, pumps messages until the slot settles, then compares
 * the places that must agree: the reported slot state, the "SampleAssets" child and the source
 * slot the voices read. Slot calls number the oscillators from 1, source slots count from 0, so
 * oscillator 2 is checked at source slot 1. Files and cached copies stay on disk between the steps
 * of a test, so the order of those steps matters.
 */
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/OscillatorSampleSlots.h"
#include "Support/AudioThreadGuard.h"
#include "Support/MessagePump.h"
#include "Voice/SynthVoice.h"
#include "Wavetables/ContentFolders.h"
#include "Wavetables/SampleCache.h"
#include "Wavetables/SampleFixtures.h"
#include "Wavetables/WavFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using orvane::test::pumpMessagesUntil;
using orvane::test::ScratchFolder;
using State = OscillatorSampleSlotState;

namespace
{
const juce::Identifier sampleAssetsType { "SampleAssets" };

// The slot reports its state as a plain int, so the enum is cast for the comparison.
bool hasState (CopperWrenAudioProcessor& processor, int oscillator, State state)
{
    return processor.getSampleSlots().getOscillatorSampleState (oscillator).state == (int) state;
}

// The result of a load arrives while messages are pumped, so a single check straight after the
// call would still see the loading state. False means that the wait ended without the state being
// reached.
bool settlesAt (CopperWrenAudioProcessor& processor, int oscillator, State state)
{
    return pumpMessagesUntil ([&] { return hasState (processor, oscillator, state); });
}

// Looks the child up anew on each call, because a restore can replace it and a kept handle would
// go on showing the old one. If there is no such child the returned tree is invalid, which reads
// as zero children and void properties.
juce::ValueTree sampleAssets (CopperWrenAudioProcessor& processor)
{
    return processor.getValueTreeState().state.getChildWithName (sampleAssetsType);
}

/** Replaces the live "SampleAssets" child by one stored identity and runs both restore steps. */
void restoreIdentity (CopperWrenAudioProcessor& processor, int oscillator, const ORVANE::Sampling::SampleAssetIdentity& identity)
{
    auto& slots = processor.getSampleSlots();
    // The old publication has to be gone first, or a sample of the previous restore could be
    // mistaken for the result of this one. A failed ASSERT leaves this helper only; the calling
    // test runs on.
    ASSERT_TRUE (slots.clearSamplePublicationForRestore());

    // A ValueTree copy refers to the same node, so edits made here reach the processor's live
    // state. The old child is removed before the new one is added because a lookup by name returns
    // the first match. Removing an invalid tree does nothing, so a state without the child is fine
    // too.
    auto state = processor.getValueTreeState().state;
    state.removeChild (state.getChildWithName (sampleAssetsType), nullptr);
    juce::ValueTree assets (sampleAssetsType);
    juce::ValueTree child ("OscSample");
    child.setProperty ("osc", oscillator, nullptr);
    child.setProperty ("displayName", identity.displayName, nullptr);
    child.setProperty ("cachedRelativePath", identity.cachedRelativePath, nullptr);
    child.setProperty ("originalPath", identity.originalPath, nullptr);
    child.setProperty ("contentHash", identity.contentHash, nullptr);
    assets.appendChild (child, nullptr);
    state.appendChild (assets, nullptr);

    // The restore takes no arguments and finds the identity in the tree, so it can run only after
    // the child has been attached.
    slots.restoreOscillatorSamples();
}
} // namespace

//==============================================================================
TEST (OscillatorSampleSlots, LoadRecordsTheSampleInStateAndClearRemovesIt)
{
    ScratchFolder folder;
    const auto file = folder["Stereo Pad.wav"];
    ASSERT_TRUE (orvane::test::writeWav (file, { orvane::test::sine (4800, 480.0, 0.5f), orvane::test::sine (4800, 240.0, 0.5f) }));

    CopperWrenAudioProcessor processor;
    auto& slots = processor.getSampleSlots();

    // There is no oscillator 3, so the query answers with defaults: state 0, root note 60 and
    // revision 0. The load that follows must be ignored as well, which the unchanged status
    // revision shows.
    const auto none = slots.getOscillatorSampleState (3);
    EXPECT_EQ (none.state, 0);
    EXPECT_EQ (none.rootNote, 60);
    EXPECT_EQ (none.statusRevision, 0);
    const auto revision = slots.getStatusRevision();
    slots.loadOscillatorSample (3, file);
    EXPECT_EQ (slots.getStatusRevision(), revision) << "oscillator 3 does nothing";

    slots.loadOscillatorSample (2, file);
    // Checked before any message is pumped: the loading text has to be set by the call itself, not
    // by the result that comes later.
    EXPECT_EQ (slots.getOscillatorSampleState (2).statusText, "Loading Stereo Pad.wav");
    ASSERT_TRUE (settlesAt (processor, 2, State::loaded));

    const auto loaded = slots.getOscillatorSampleState (2);
    EXPECT_EQ (loaded.statusText, "Sample loaded.");
    EXPECT_TRUE (loaded.present);
    EXPECT_EQ (loaded.displayName, "Stereo Pad.wav");
    EXPECT_EQ (loaded.numChannels, 2);
    EXPECT_EQ (loaded.lengthSamples, 4800);
    EXPECT_EQ (loaded.sampleRate, 48000.0);
    EXPECT_TRUE (getOrvaneAppDataFolder().getChildFile (loaded.cachedRelativePath).existsAsFile());
    // A loaded status alone does not prove that voices can reach the sample, so the source slot is
    // asked too. Oscillator 2 is index 1 there.
    ASSERT_NE (processor.getVoices().getSampleSourceSlot (1).acquire(), nullptr);

    const auto assets = sampleAssets (processor);
    ASSERT_TRUE (assets.isValid());
    EXPECT_EQ ((int) assets["schemaVersion"], 1);
    ASSERT_EQ (assets.getNumChildren(), 1) << "an empty oscillator 1 writes no child";
    const auto child = assets.getChild (0);
    EXPECT_EQ ((int) child["osc"], 2);
    EXPECT_EQ ((int) child["numChannels"], 2);
    EXPECT_FALSE ((bool) child["missing"]);
    // The stored hash is what a later restore compares the audio with, so the tree and the slot
    // must hold the same one.
    EXPECT_EQ (child["contentHash"].toString(), loaded.contentHash);

    // Clearing takes effect at once: the status, the voices' slot and the state tree are checked
    // without pumping messages in between.
    slots.clearOscillatorSample (2);
    EXPECT_TRUE (hasState (processor, 2, State::empty));
    EXPECT_EQ (processor.getVoices().getSampleSourceSlot (1).acquire(), nullptr);
    EXPECT_EQ (sampleAssets (processor).getNumChildren(), 0);
}

TEST (OscillatorSampleSlots, StaleResultsNeverOverwriteANewerChoice)
{
    ScratchFolder folder;
    const auto a = folder["A.wav"];
    const auto b = folder["B.wav"];
    const auto threeChannels = folder["Three.wav"];
    // A has 96000 samples and B has 960, a hundred times fewer, which gives the older request
    // every chance to finish after the newer one. The third file has three channels of one sample
    // and is there to be rejected.
    ASSERT_TRUE (orvane::test::writeWav (a, { orvane::test::sine (96000, 100.0, 0.5f) }));
    ASSERT_TRUE (orvane::test::writeWav (b, { orvane::test::sine (960, 100.0, 0.5f) }));
    ASSERT_TRUE (orvane::test::writeWav (threeChannels, { { 0.1f }, { 0.1f }, { 0.1f } }));

    CopperWrenAudioProcessor processor;
    auto& slots = processor.getSampleSlots();

    slots.loadOscillatorSample (1, a);
    // The second load is requested before any message is pumped, so the first is superseded while
    // its result is still outstanding. If that result were accepted, the slot could also settle at
    // loaded, but under the name A.wav, which is why the name is checked.
    slots.loadOscillatorSample (1, b);
    ASSERT_TRUE (settlesAt (processor, 1, State::loaded));
    EXPECT_EQ (slots.getOscillatorSampleState (1).displayName, "B.wav");

    // Cleared while decoding: the late result is dropped.
    slots.loadOscillatorSample (1, a);
    slots.clearOscillatorSample (1);
    // Here the wait is meant to run out. False means that the slot stayed empty throughout, so the
    // dropped result never showed up, not even briefly.
    EXPECT_FALSE (pumpMessagesUntil ([&] { return ! hasState (processor, 1, State::empty); }, 500));

    // A rejected file leaves the playing sample and its identity.
    slots.loadOscillatorSample (1, b);
    ASSERT_TRUE (settlesAt (processor, 1, State::loaded));
    // Holding the pointer lets the later check compare objects: after the rejection the slot must
    // give out this very sample, not a newly decoded equal one.
    const auto playing = processor.getVoices().getSampleSourceSlot (0).acquire();
    slots.loadOscillatorSample (1, threeChannels);
    // The error describes the last request, not what is playing. State and audio differ on purpose
    // here: the status is error while B.wav still sounds and stays in the state tree.
    ASSERT_TRUE (settlesAt (processor, 1, State::error));
    EXPECT_EQ (slots.getOscillatorSampleState (1).statusText, "ORVANE V1 accepts mono or stereo samples only.");
    EXPECT_EQ (processor.getVoices().getSampleSourceSlot (0).acquire(), playing);
    EXPECT_EQ (sampleAssets (processor).getChild (0)["displayName"].toString(), "B.wav");

    // An empty message falls back to a general text, so the error state is not left without an
    // explanation.
    slots.setOscillatorSampleError (1, {});
    EXPECT_EQ (slots.getOscillatorSampleState (1).statusText, "Unsupported sample file.");
}

TEST (OscillatorSampleSlots, SavedStateReloadsFromTheCacheOrTheOriginal)
{
    ScratchFolder folder;
    const auto original = folder["Keys.wav"];
    ASSERT_TRUE (orvane::test::writeWav (original, { orvane::test::sine (2400, 120.0, 0.7f) }));

    juce::MemoryBlock saved;
    juce::String hash, cachedRelative;
    {
        // The first processor lives in its own block and is destroyed before any restore, so the
        // restored samples can come only from the saved bytes and the files on disk.
        CopperWrenAudioProcessor processor;
        processor.getSampleSlots().loadOscillatorSample (1, original);
        ASSERT_TRUE (settlesAt (processor, 1, State::loaded));
        hash = processor.getSampleSlots().getOscillatorSampleState (1).contentHash;
        cachedRelative = processor.getSampleSlots().getOscillatorSampleState (1).cachedRelativePath;
        processor.getStateInformation (saved);
    }

    // Waits for the slot to leave both empty and loading, so loaded, missing and error all end the
    // wait. The outcome of the wait is ignored here because the callers check the state they
    // expect, which also catches a timeout.
    const auto restoreInto = [&saved] (CopperWrenAudioProcessor& processor)
    {
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
        pumpMessagesUntil ([&] { return ! hasState (processor, 1, State::empty) && ! hasState (processor, 1, State::loading); });
    };

    {
        SCOPED_TRACE ("from the cached copy, with the original gone");
        // The original is moved away, not deleted, because the next block needs it back at its
        // stored path.
        ASSERT_TRUE (original.moveFileTo (folder["elsewhere.wav"]));
        CopperWrenAudioProcessor processor;
        restoreInto (processor);
        const auto state = processor.getSampleSlots().getOscillatorSampleState (1);
        EXPECT_EQ (state.state, (int) State::loaded) << state.statusText;
        EXPECT_EQ (state.contentHash, hash);
        EXPECT_EQ (state.originalPath, original.getFullPathName()) << "the stored original stays recorded";
        ASSERT_TRUE (folder["elsewhere.wav"].moveFileTo (original));
    }

    {
        SCOPED_TRACE ("from the original, with the cache gone");
        // With the cached copies deleted, the stored original path is the one way left to the
        // audio. The restore must also fill the cache again, at the same relative path as before.
        ASSERT_TRUE (getOrvaneAppDataFolder().getChildFile ("Samples").deleteRecursively());
        CopperWrenAudioProcessor processor;
        restoreInto (processor);
        EXPECT_TRUE (hasState (processor, 1, State::loaded));
        EXPECT_TRUE (getOrvaneAppDataFolder().getChildFile (cachedRelative).existsAsFile()) << "a fresh copy is cached";
    }

    {
        SCOPED_TRACE ("neither");
        // The block above has just filled the cache again, so it is emptied once more before the
        // original is deleted.
        ASSERT_TRUE (getOrvaneAppDataFolder().getChildFile ("Samples").deleteRecursively());
        ASSERT_TRUE (original.deleteFile());
        CopperWrenAudioProcessor processor;
        restoreInto (processor);
        const auto state = processor.getSampleSlots().getOscillatorSampleState (1);
        EXPECT_EQ (state.state, (int) State::missing);
        EXPECT_EQ (state.statusText, "Sample file is missing.");
        // A failed restore keeps the entry with its hash instead of dropping it, so saving the
        // project again does not lose the record of which sample belonged there.
        EXPECT_TRUE ((bool) sampleAssets (processor).getChild (0)["missing"]) << "saved again, marked missing";
        EXPECT_EQ (sampleAssets (processor).getChild (0)["contentHash"].toString(), hash);
    }
}

TEST (OscillatorSampleSlots, HostileStoredPathsEndAsMissingWithoutOpeningAnythingOutside)
{
    ScratchFolder folder;
    const auto content = getOrvaneAppDataFolder();
    const auto bait = folder["bait.wav"];   // valid audio with the stored hash, outside the cache
    ASSERT_TRUE (orvane::test::writeWav (bait, { orvane::test::sine (960, 96.0, 0.5f) }));

    juce::String hash;
    {
        // The hash is computed from the decoded samples and the rate, in this case 960 mono
        // samples at 48000. As it matches the bait, a content check alone would accept that file:
        // following one of the paths below would end in loaded, not in missing.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (bait.createInputStream().release(), true));
        juce::AudioBuffer<float> buffer (1, 960);
        reader->read (&buffer, 0, 960, 0, true, false);
        hash = ORVANE::Sampling::computeSampleContentHash (buffer, 48000.0);
    }

    const auto hashFolder = content.getChildFile ("Samples/User/" + hash);
    ASSERT_TRUE (hashFolder.createDirectory());
    // The link itself lies inside the cache folder while its target lies outside, so comparing the
    // path text is not enough to tell.
    std::filesystem::create_symlink (bait.getFullPathName().toStdString(), hashFolder.getChildFile ("link.wav").getFullPathName().toStdString());
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // A loader that opened it would hang, and the slot would stay at loading until the wait below
    // fails.
    ASSERT_EQ (mkfifo (hashFolder.getChildFile ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);
    const auto outsideFifo = folder["outside-pipe.wav"];
    ASSERT_EQ (mkfifo (outsideFifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto wrongAudio = hashFolder.getChildFile ("wrong.wav");
    ASSERT_TRUE (orvane::test::writeWav (wrongAudio, { orvane::test::sine (960, 48.0, 0.5f) }));

    // The relative path climbs out of the content folder with parent steps. In the second case the
    // three extra steps lead from the hash folder through User and Samples back to the content
    // folder, so it names the same bait although it begins with a valid cache prefix.
    const auto relativeToBait = bait.getRelativePathFrom (content);
    const struct { const char* what; juce::String cached, original; } cases[] = {
        { "parent steps", relativeToBait, {} },
        { "parent steps under the hash", "Samples/User/" + hash + "/../../../" + relativeToBait, {} },
        { "absolute cache path", bait.getFullPathName(), {} },
        { "link out of the cache", "Samples/User/" + hash + "/link.wav", {} },
        { "fifo in the cache", "Samples/User/" + hash + "/pipe.wav", {} },
        { "fifo as original", {}, outsideFifo.getFullPathName() },
        { "cached copy with other audio", "Samples/User/" + hash + "/wrong.wav", {} },
        { "windows original", {}, "C:\\Samples\\bait.wav" },
    };

    // One processor serves all the cases. This works because restoreIdentity clears the
    // publication and replaces the stored child before each restore.
    CopperWrenAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ORVANE::Sampling::SampleAssetIdentity identity;
        identity.displayName = "bait.wav";
        identity.cachedRelativePath = c.cached;
        identity.originalPath = c.original;
        identity.contentHash = hash;
        restoreIdentity (processor, 1, identity);

        // Waits for the end of loading and not for missing, so a case that ends in another state
        // fails at the next check with its status text shown.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! hasState (processor, 1, State::loading); }));
        const auto state = processor.getSampleSlots().getOscillatorSampleState (1);
        EXPECT_EQ (state.state, (int) State::missing) << state.statusText;
        EXPECT_TRUE (state.statusText.startsWith ("Sample file is missing"));
        EXPECT_EQ (processor.getVoices().getSampleSourceSlot (0).acquire(), nullptr);
        EXPECT_TRUE ((bool) sampleAssets (processor).getChild (0)["missing"]);
    }
}

TEST (OscillatorSampleSlots, ARefusedRestoreClearKeepsBothSamplesPlaying)
{
    CopperWrenAudioProcessor processor;
    auto& source = processor.getVoices().getSampleSourceSlot (0);
    // Makes a fresh asset per call, because the test tells samples apart by pointer. The 64 silent
    // samples are never played.
    const auto make = [] { auto asset = std::make_shared<ORVANE::Sampling::SampleAsset>(); asset->buffer.setSize (1, 64); return asset; };

    // Every retirement place and the current sample held by voices: nothing can be let go.
    std::vector<PublishedSampleSource*> pins;

    // Publishing 17 samples replaces the first 16 and leaves the last one current. Each is pinned
    // right after its publication, while it is still the current one.
    for (int i = 0; i < 17; ++i)
    {
        ASSERT_TRUE (source.publish (make()));
        pins.push_back (source.pin());
    }

    const auto first = source.acquire();
    const auto second = make();
    // The second slot has no pins and could be cleared on its own. That makes the refusal
    // meaningful: the call must clear both slots or neither, so this sample has to survive as
    // well.
    ASSERT_TRUE (processor.getVoices().getSampleSourceSlot (1).publish (second));

    EXPECT_FALSE (processor.getSampleSlots().clearSamplePublicationForRestore());
    EXPECT_EQ (source.acquire(), first);
    EXPECT_EQ (processor.getVoices().getSampleSourceSlot (1).acquire(), second);

    // One unpin for each pin. After that nothing is held, and the same call that was refused goes
    // through.
    for (auto* pin : pins)
        SampleSourceSlot::unpin (pin);

    EXPECT_TRUE (processor.getSampleSlots().clearSamplePublicationForRestore());
    EXPECT_EQ (source.acquire(), nullptr);
}

TEST (OscillatorSampleSlots, VoicesPlayThePinnedSampleWithoutAllocatingOrLocking)
{
    ScratchFolder folder;
    const auto file = folder["Tone.wav"];
    ASSERT_TRUE (orvane::test::writeWav (file, { orvane::test::sine (48000, 109.0, 0.5f) }));

    CopperWrenAudioProcessor processor;
    processor.getSampleSlots().loadOscillatorSample (1, file);
    ASSERT_TRUE (settlesAt (processor, 1, State::loaded));
    // A weak pointer, so the test does not keep the sample alive itself and can see whether
    // something else does.
    std::weak_ptr<ORVANE::Sampling::SampleAsset> asset = processor.getVoices().getSampleSourceSlot (0).acquire();

    auto* engine = processor.getValueTreeState().getParameter ("OSC1_ENGINE_TYPE");
    // The host interface takes normalised values, so the plain engine value 2 is converted first.
    engine->setValueNotifyingHost (engine->convertTo0to1 (2.0f));
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    // The note starts in this block, before the guard exists, so the guarded blocks cover a voice
    // that is already playing. The events are cleared afterwards, or each later block would start
    // the note again.
    processor.processBlock (buffer, midi);
    midi.clear();

    // The sample goes from the slot while the note holds it: the voice keeps playing it.
    processor.getSampleSlots().clearOscillatorSample (1);
    EXPECT_FALSE (asset.expired());

    float loudest = 0.0f;
    // The guard watches from here until disarm. The loop therefore does nothing but clear, render
    // and measure, and the expectations wait until after disarm because reporting a failure may
    // itself allocate.
    orvane::test::AudioThreadGuard guard;

    for (int block = 0; block < 8; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        loudest = std::max (loudest, buffer.getMagnitude (0, 0, buffer.getNumSamples()));
    }

    guard.disarm();
    // Without this check a silent voice would pass the guard as well. The eight blocks are 2048
    // samples, well short of the 48000 in the file.
    EXPECT_GT (loudest, 0.01f);
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}
