/*
 * Checks that a table choice reaches the sixteen-or-however-many voices an instance has, whichever
 * way it was made: a direct call, automation from another thread, or a restored state. The helpers
 * write small user tables, set the table parameters and read back what a voice plays. A direct
 * selection shows at once, while automation from a host thread is published by the processor's
 * timer, so those tests join the host thread and then pump messages. The timer's resting and fast
 * intervals are checked along the same path.
 */
#include "Processor/CopperWrenAudioProcessor.h"

#include "Support/MessagePump.h"
#include "Wavetables/WavFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using orvane::test::framedRamp;
using orvane::test::pumpMessagesUntil;
using orvane::test::ScratchFolder;
using orvane::test::writeWav;

namespace
{
/** The table voice v's oscillator plays from, read through a pin as the voice reads it. */
const WavetableSet* voiceTable (CopperWrenAudioProcessor& processor, int voice, int oscillator)
{
    // Oscillators count from 1 here and from 0 in the slot array. An empty slot gives null, which
    // allVoicesPlay takes as not playing the table.
    const WavetableSlot::ScopedPin pin (processor.getVoices().getTableSlots (voice)->oscillators[(size_t) oscillator - 1].wavetable);
    return pin.get() != nullptr ? pin.get()->table.get() : nullptr;
}

// Returns a plain bool and records no failure, so it can serve as a pumping condition that is
// false many times before it turns true.
bool allVoicesPlay (CopperWrenAudioProcessor& processor, int oscillator, const std::string& name)
{
    for (int v = 0; v < CopperWrenAudioProcessor::numVoices; ++v)
    {
        const auto* table = voiceTable (processor, v, oscillator);

        if (table == nullptr || table->name != name)
            return false;
    }

    return true;
}

// The id is made from the file's full path, so registering the same file in another processor
// gives the same id even when the index differs. The restore test depends on this.
WavetableRegistryEntry userTable (const juce::File& file)
{
    EXPECT_TRUE (writeWav (file, { framedRamp (2) }));

    WavetableRegistryEntry e;
    e.id = "user:wavetable:" + file.getFullPathName();
    e.displayName = file.getFileNameWithoutExtension();
    e.origin = WavetableOrigin::UserFile;
    e.categoryPath = { "User" };
    e.filePath = file.getFullPathName();
    return e;
}

// Turns a table index into the 0 to 1 range that setValueNotifyingHost expects; oscillator 2
// becomes "OSC2_WT_TABLE". It acts on the calling thread, which is how the tests imitate a host's
// automation.
void setTableParameter (CopperWrenAudioProcessor& processor, int oscillator, float index)
{
    auto* p = processor.getValueTreeState().getParameter ("OSC" + juce::String (oscillator) + "_WT_TABLE");
    p->setValueNotifyingHost (p->convertTo0to1 (index));
}
} // namespace

TEST (ProcessorWavetables, BuiltInTablesHoldTheirIndicesAndEveryVoiceStartsOnBasicShapes)
{
    CopperWrenAudioProcessor processor;
    auto& registry = processor.getWavetables().registry;

    // Adding or reordering built-in tables breaks this on purpose: the indices are what a saved
    // parameter value refers to.
    EXPECT_EQ (registry.getBankSize(), 34);
    EXPECT_EQ (registry.findWavetableEntry (1).id, "orvane.basic.shapes");
    EXPECT_EQ (registry.findWavetableEntry (2).displayName, "Evolving Analog");
    EXPECT_EQ (registry.findWavetableEntry (34).displayName, "Void Texture Scramble");
    EXPECT_EQ (processor.getWavetableSetForSlot (33)->getNumFrames(), registry.getWavetableSetForSlot (33)->getNumFrames());

    EXPECT_TRUE (allVoicesPlay (processor, 1, "Basic Shapes"));
    EXPECT_TRUE (allVoicesPlay (processor, 2, "Basic Shapes"));
}

TEST (ProcessorWavetables, InstancesShareOneCopyOfEveryBuiltInTable)
{
    CopperWrenAudioProcessor first, second;

    // Both processors are alive at once, and the addresses of the sets are compared, so equal but
    // separate copies would fail.
    for (int slot = 1; slot <= first.getWavetables().registry.getBankSize(); ++slot)
    {
        const auto a = first.getWavetableSetForSlot (slot);
        ASSERT_NE (a, nullptr) << slot;
        EXPECT_EQ (a.get(), second.getWavetableSetForSlot (slot).get()) << slot;
        EXPECT_TRUE (a->mipsReady) << slot;
    }
}

TEST (ProcessorWavetables, SelectionsAndAutomationReachEveryVoice)
{
    CopperWrenAudioProcessor processor;

    processor.setOscillatorWavetable (1, 3);
    // Checked without pumping: a selection made on the message thread must have reached the voices
    // when the call returns.
    EXPECT_TRUE (allVoicesPlay (processor, 1, "Digital Aggression"));
    EXPECT_EQ (processor.getOscillatorWavetableStableId (1), "orvane.factory.procedural.slot_03");

    // Automation from a host thread is published by the processor's timer.
    std::thread host ([&processor] { setTableParameter (processor, 2, 13.0f); });
    host.join();

    EXPECT_TRUE (pumpMessagesUntil ([&processor] { return allVoicesPlay (processor, 2, "Glitch & Stutter"); }));
    // Oscillator 1 must keep its table when only oscillator 2 is automated.
    EXPECT_TRUE (allVoicesPlay (processor, 1, "Digital Aggression"));
}

TEST (ProcessorWavetables, SavedTableChoiceSurvivesARestoreWhereItsIndexMoved)
{
    ScratchFolder folder;
    juce::MemoryBlock saved;

    {
        CopperWrenAudioProcessor original;
        const int index = original.getWavetables().registry.registerWavetable (userTable (folder["Glass.wav"]));
        original.setOscillatorWavetable (2, index);
        ASSERT_TRUE (allVoicesPlay (original, 2, "Glass"));
        original.getStateInformation (saved);
    }

    CopperWrenAudioProcessor restored;
    auto& registry = restored.getWavetables().registry;
    // Moss is registered first to push Glass back by one. If the first free index is n, the state
    // was saved with n, but here n is Moss and Glass is n + 1. A restore by number alone would
    // pick Moss.
    const int other = registry.registerWavetable (userTable (folder["Moss.wav"]));
    const int glass = registry.registerWavetable (userTable (folder["Glass.wav"]));
    ASSERT_EQ (glass, other + 1);

    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    // The raw value is the plain index, not the normalised one, so it can be compared with the
    // registry's number directly.
    EXPECT_EQ (restored.getValueTreeState().getRawParameterValue ("OSC2_WT_TABLE")->load(), (float) glass);
    EXPECT_TRUE (allVoicesPlay (restored, 2, "Glass"));
}

// The processor's timer ticks fast only while one of its jobs has work. Work handed over on the
// message thread brings the fast ticks back at once; work another thread leaves, as a host's
// audio thread leaves automation, waits for a resting tick, that thread never touching the timer.
TEST (ProcessorTimer, RestsWithNothingToDoAndWakesForWorkHandedToIt)
{
    CopperWrenAudioProcessor processor;
    const auto interval = [&processor] { return processor.getProcessorTimerInterval(); };
    const auto resting = [&interval] { return interval() == CopperWrenAudioProcessor::restingIntervalMs; };

    ASSERT_TRUE (pumpMessagesUntil (resting)) << "a new processor has nothing left to do";

    int note = 0;
    struct HandOver
    {
        const char* what;
        std::function<void()> act;
    };

    const HandOver handOvers[] {
        { "a parameter edit", [&] { setTableParameter (processor, 1, 3.0f); } },
        { "a property of the state, which the saving snapshot must follow",
          [&] { processor.getValueTreeState().state.setProperty ("timerTestNote", ++note, nullptr); } },
        { "a chain edit, whose latency is reported on the next tick", [&] { processor.addModule (0, "Delay"); } },
    };

    for (const auto& handOver : handOvers)
    {
        SCOPED_TRACE (handOver.what);
        ASSERT_TRUE (pumpMessagesUntil (resting));

        handOver.act();
        // Read straight after the hand-over, with no messages pumped in between, so the fast
        // interval must have been set by the edit itself and not by a later tick.
        EXPECT_EQ (interval(), CopperWrenAudioProcessor::timerIntervalMs);
        EXPECT_TRUE (pumpMessagesUntil (resting)) << "and rests again once the work is done";
    }

    std::thread host ([&processor] { setTableParameter (processor, 2, 13.0f); });
    host.join();

    // No message has been dispatched since the host thread wrote, so the timer still rests here.
    // The change is picked up by the next resting tick while the loop below pumps.
    EXPECT_EQ (interval(), CopperWrenAudioProcessor::restingIntervalMs);
    EXPECT_TRUE (pumpMessagesUntil ([&processor] { return allVoicesPlay (processor, 2, "Glitch & Stutter"); }))
        << "a resting tick publishes what the host's thread changed";
    // Table 3 was chosen by the first hand-over above and must have survived the later ones.
    EXPECT_TRUE (allVoicesPlay (processor, 1, "Digital Aggression"));
}
