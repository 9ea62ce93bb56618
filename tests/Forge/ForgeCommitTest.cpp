/*
 * Runs a whole processor through Forge commits and judges them from outside, by the live tables,
 * the saved state text and the audio of processBlock. A commit returns a request number. The tests
 * then pump messages until the processor's last applied number has reached it, and only then look
 * at the table or measure sound. In the last test the blocks run on a second thread, so tables are
 * replaced while audio is being rendered.
 */
#include "Forge/ForgeGenerationThread.h"
#include "Processor/CopperWrenAudioProcessor.h"

#include "Support/AudioThreadGuard.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using orvane::test::pumpMessagesUntil;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

void setPlain (CopperWrenAudioProcessor& processor, const juce::String& id, float value)
{
    // setValueNotifyingHost takes a normalised value, hence the conversion from plain units. A
    // failed ASSERT returns from this helper only, so after an unknown ID the calling test still
    // runs on.
    auto* parameter = processor.getValueTreeState().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Four corners of one recipe swept over a single morph position. */
ForgePresetSnapshot allCorners (const char* recipe, float z)
{
    ForgePresetSnapshot snapshot;
    snapshot.presetName = recipe;
    // Equal ends leave nothing to sweep, so the whole table is rendered at one morph position.
    snapshot.zStart = snapshot.zEnd = z;

    for (auto& corner : snapshot.corners)
        corner.recipe = recipe;

    return snapshot;
}

bool applied (CopperWrenAudioProcessor& processor, int id, int limitMs = orvane::test::conditionLimitMs)
{
    // Compared with >= because the applied number can move past an earlier request when several
    // are pending. The result is false if the limit runs out first.
    return pumpMessagesUntil ([&] { return processor.getForgeLastAppliedRequestId() >= id; }, limitMs);
}

/** Oscillator 1 alone, in Forge mode, prepared. */
void forgeModeOnOscillator1 (CopperWrenAudioProcessor& processor)
{
    setPlain (processor, "OSC2_LEVEL", 0);
    setPlain (processor, "OSC1_ENGINE_TYPE", 1);
    // A condition that never holds keeps the pump going for its full 50 ms, which lets messages
    // posted by the engine change be delivered before Forge mode is switched on.
    pumpMessagesUntil ([] { return false; }, 50);
    setPlain (processor, "osc1_forge_mode", 1);
    pumpMessagesUntil ([] { return false; }, 50);
    processor.prepareToPlay (sampleRate, blockSize);
}

/** Energy of the first difference over the energy of the signal: grows with the partials. */
double brightness (CopperWrenAudioProcessor& processor, int blocks)
{
    // Works on channel 0 and moves the processor on by the given blocks, so it also serves to let
    // time pass. For a sine the result is about the square of its phase step: note 60 at 48 kHz
    // steps 0.034 radians per sample, giving roughly 0.0012. Higher partials step further and
    // raise it.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer none;
    double energy = 0.0, differences = 0.0;
    float previous = 0.0f;

    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        processor.processBlock (buffer, none);

        for (int i = 0; i < blockSize; ++i)
        {
            const auto x = buffer.getSample (0, i);
            energy += (double) x * x;
            differences += (double) (x - previous) * (x - previous);
            previous = x;
        }
    }

    // Silence gives 0 instead of a division by zero.
    return energy > 0.0 ? differences / energy : 0.0;
}
} // namespace

//==============================================================================
TEST (ForgeCommit, RequestsAreNumberedAndBothOscillatorsShareOneTableAndOneText)
{
    CopperWrenAudioProcessor processor;
    const auto& root = processor.getValueTreeState().state;

    // Before a commit each oscillator already has a table, named after itself.
    for (const auto& [oscillator, name] : { std::pair { 1, "Forge 1" }, std::pair { 2, "Forge 2" } })
    {
        ASSERT_NE (processor.getLiveForgeTable (oscillator), nullptr);
        EXPECT_EQ (processor.getLiveForgeTable (oscillator)->name, name);
    }

    auto snapshot = allCorners ("Glassy Pad", 0.0f);
    snapshot.zEnd = 1.0f;
    // Target 3 reaches both oscillators. Target 0 names none, and the commit answers 0 instead of
    // a request number.
    EXPECT_EQ (processor.commitForgeToOscillator (snapshot, 1), 1);
    EXPECT_EQ (processor.commitForgeToOscillator (snapshot, 2), 2);
    snapshot.presetName = "Both";
    EXPECT_EQ (processor.commitForgeToOscillator (snapshot, 3), 3);
    EXPECT_EQ (processor.commitForgeToOscillator (snapshot, 0), 0);

    // Read before any messages are pumped: the text must be in the state when the commit returns,
    // not when the render is done.
    EXPECT_EQ (root["OSC1_FORGE_JSON"].toString(), snapshot.toText());
    EXPECT_EQ (root["OSC2_FORGE_JSON"].toString(), snapshot.toText());

    ASSERT_TRUE (applied (processor, 3));
    const auto both = processor.getLiveForgeTable (1);
    // Equal pointers prove one shared table, not two with the same content.
    EXPECT_EQ (processor.getLiveForgeTable (2), both);
    EXPECT_EQ (both->name, "Live Forge Both");
    EXPECT_EQ (both->getNumFrames(), 256);

    // The preview copy is the oscillator scope's: any other oscillator clears and keeps the size.
    juce::AudioBuffer<float> preview (1, 64);
    preview.clear();
    // The non-zero sample makes the clearing visible; on a silent buffer the check would pass even
    // if nothing happened.
    preview.setSample (0, 3, 1.0f);
    processor.copyForgePreviewBuffer (3, preview);
    EXPECT_EQ (preview.getNumSamples(), 64);
    EXPECT_EQ (preview.getMagnitude (0, 0, 64), 0.0f);
}

TEST (ForgeCommit, ANoteInForgeModeSoundsTheNewTable)
{
    CopperWrenAudioProcessor processor;
    forgeModeOnOscillator1 (processor);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    processor.processBlock (buffer, midi);
    // Result ignored: 20 blocks, about 107 ms, carry the note past its start before the next 16
    // are measured.
    brightness (processor, 20);
    const auto saw = brightness (processor, 16);
    ASSERT_GT (saw, 0.0);

    // Digital Aggression at morph position 0 is its carrier alone: a sine.
    ASSERT_TRUE (applied (processor, processor.commitForgeToOscillator (allCorners ("Digital Aggression", 0.0f), 1)));
    brightness (processor, 8);
    const auto sine = brightness (processor, 16);

    // Checked first, because silence measures 0 and would pass the comparison below.
    EXPECT_GT (sine, 0.0) << "the note still sounds";
    EXPECT_LT (sine * 4.0, saw) << "the saw's partials are gone";
}

TEST (ForgeCommit, TheResetDropsWorkAndLaterCommitsRenderAgain)
{
    CopperWrenAudioProcessor processor;
    auto& exchange = processor.getOscillatorState().getExchange();
    const auto epoch = exchange.getEpoch();

    EXPECT_TRUE (processor.resetForge());
    EXPECT_EQ (exchange.getEpoch(), epoch + 1);
    EXPECT_TRUE (processor.getForgeThread().isThreadRunning());

    const auto id = processor.commitForgeToOscillator (allCorners ("Classic Saw", 0.0f), 2);
    EXPECT_GT (id, 0);
    ASSERT_TRUE (applied (processor, id));
    EXPECT_EQ (processor.getLiveForgeTable (2)->name, "Live Forge 2");
}

TEST (ForgeCommit, TheAudioThreadStaysCleanWhileTablesArePublished)
{
    CopperWrenAudioProcessor processor;
    forgeModeOnOscillator1 (processor);

    std::atomic<bool> stop { false };
    std::atomic<int> guardedBlocks { 0 };
    // A plain object is enough: the audio thread writes it and this thread reads it after join,
    // which orders the two.
    orvane::test::AudioThreadGuard::Counts counts;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 67, 1.0f), 0);

        // Eight blocks run before the guard exists, so starting the notes is not counted. Clearing
        // the MIDI each time plays the two note-ons once.
        for (int i = 0; i < 8; ++i)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            midi.clear();
        }

        orvane::test::AudioThreadGuard guard;

        while (! stop.load())
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            ++guardedBlocks;
            std::this_thread::yield();
        }

        guard.disarm();
        counts = guard.getCounts();
    });

    int id = 0;

    // Only the last number is kept. Numbers rise with each commit, so waiting for it covers the
    // two before.
    for (const auto* recipe : { "Glassy Pad", "FM Growl", "Dirty Sub" })
        id = processor.commitForgeToOscillator (allCorners (recipe, 0.3f), 1);

    // Stored now and asserted after join. A fatal assertion here would return while the thread is
    // still joinable, and its destructor would terminate the program.
    const auto installed = applied (processor, id);
    pumpMessagesUntil ([&] { return guardedBlocks.load() > 50; });
    stop = true;
    audio.join();

    ASSERT_TRUE (installed);
    EXPECT_GT (guardedBlocks.load(), 0);

    if (orvane::test::AudioThreadGuard::isAvailable())
    {
        EXPECT_EQ (counts.allocations, 0);
        EXPECT_EQ (counts.frees, 0);
        EXPECT_EQ (counts.lockWaits, 0);
    }
}
