/*
 * Follows the oscillators' tables through the processor: mutations, Forge tables, DNA flux and
 * MSEG shapes, from the edit to what each voice holds. Settings live partly in parameters and
 * partly in properties of the state tree, and the saved state carries both. A library mutation
 * reaches the voices within the call, but Forge tables and DNA flux are rendered by a worker and
 * put in place later on the message thread, so those tests pump messages until the result appears.
 * Tables are compared by name, by pointer or sample by sample, depending on what has to be proved.
 */
#include "Processor/CopperWrenAudioProcessor.h"
#include "Wavetables/WavetableMutation.h"

#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using orvane::test::pumpMessagesUntil;

void setPlain (CopperWrenAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Reads the value in the parameter's own units, the counterpart to setPlain. The id must exist, as
// the pointer is used unchecked.
float plain (CopperWrenAudioProcessor& processor, const juce::String& id)
{
    return processor.getValueTreeState().getRawParameterValue (id)->load();
}

/** What every voice's slot for oscillator n holds: the names of its tables, or "" when the
    voices disagree.
*/
juce::String playedTable (CopperWrenAudioProcessor& processor, int oscillator, bool forgeSlot)
{
    juce::String name;

    for (int v = 0; v < CopperWrenAudioProcessor::numVoices; ++v)
    {
        auto& slots = processor.getVoices().getTableSlots (v)->oscillators[(size_t) oscillator - 1];
        // The pin holds the slot's content while its name is copied, so the table cannot be
        // replaced and freed in between.
        const WavetableSlot::ScopedPin pin (forgeSlot ? slots.forge : slots.wavetable);
        // A slot without a table reads as "-", which keeps "no voice has a table" apart from "the
        // voices disagree".
        const juce::String here = pin.get() != nullptr && pin.get()->table != nullptr ? juce::String (pin.get()->table->name) : "-";

        if (v > 0 && here != name)
            return {};

        name = here;
    }

    return name;
}

// True only once every voice has the table. The negated form therefore means that at least one
// voice lacks it, not that all have let go of it.
bool dnaFluxReachesEveryVoice (CopperWrenAudioProcessor& processor, int oscillator)
{
    for (int v = 0; v < CopperWrenAudioProcessor::numVoices; ++v)
        if (! processor.getVoices().getTableSlots (v)->oscillators[(size_t) oscillator - 1].dnaFluxPresent.load())
            return false;

    return true;
}
} // namespace

TEST (ProcessorOscillatorState, ForgeMutationDnaFluxAndPrismStateSurviveSaveAndRestore)
{
    juce::MemoryBlock saved;
    ForgePresetSnapshot recipe;
    recipe.presetName = "Glass";
    const juce::String prism = R"({"page":"spectral","zoom":2})";

    {
        // The inner scope destroys this processor before the restore, so the second one can only
        // know what the saved block holds.
        CopperWrenAudioProcessor original;
        auto& root = original.getValueTreeState().state;
        root.setProperty ("OSC1_IS_MUTATED", true, nullptr);
        root.setProperty ("OSC1_MUTATE_SRC_TABLE", 3, nullptr);
        root.setProperty ("OSC1_MUTATE_SEED", (juce::int64) 12345, nullptr);
        root.setProperty ("OSC1_PRISM_UI_JSON", prism, nullptr);
        // This seed does not fit in 32 bits, so the check after the restore also shows that it is
        // not cut short on the way.
        root.setProperty ("OSC2_DNAFLUX_SEED", (juce::int64) 987654321987, nullptr);
        setPlain (original, "osc2_forge_mode", 1);
        original.commitForgeToOscillator (recipe, 2);
        original.getStateInformation (saved);
    }

    CopperWrenAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    const auto& root = restored.getValueTreeState().state;
    auto& oscillators = restored.getOscillatorState();

    // The mutation is rebuilt from its stored source and seed and is what oscillator 1 plays.
    ASSERT_TRUE (oscillators.isMutationActive (1));
    // The stored source table 3 is slot 2, and a mutated table takes its source's name with " (M)"
    // added.
    EXPECT_EQ (oscillators.getMutatedTable (1)->name, restored.getWavetableSetForSlot (2)->name + " (M)");
    // No messages are pumped before this check, so the mutation must already be in place when
    // setStateInformation returns.
    EXPECT_EQ (playedTable (restored, 1, false), juce::String (oscillators.getMutatedTable (1)->name));

    EXPECT_EQ (root["OSC1_PRISM_UI_JSON"].toString(), prism);
    EXPECT_EQ ((juce::int64) root["OSC2_DNAFLUX_SEED"], (juce::int64) 987654321987);

    // The recipe is committed again and its table, rendered by the Forge worker, goes live
    // on the timer.
    EXPECT_EQ (oscillators.getForgeSnapshot (2).presetName, "Glass");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return playedTable (restored, 2, true) == "Live Forge 2"; }));
    // The last request applied is the newest one made, so no Forge result is still on its way.
    EXPECT_EQ (oscillators.getLastAppliedForgeRequest(), oscillators.getExchange().getRequestCounter());
}

TEST (ProcessorOscillatorState, DnaFluxReachesTheVoicesThroughTheForgeWorker)
{
    CopperWrenAudioProcessor processor;
    setPlain (processor, "OSC2_DNAFLUX_ENABLE", 1);

    EXPECT_TRUE (pumpMessagesUntil ([&] { return dnaFluxReachesEveryVoice (processor, 2); }));
    // Switching DNA flux on also stores a seed other than 0 in the state, where saving can pick it
    // up.
    EXPECT_NE ((juce::int64) processor.getValueTreeState().state["OSC2_DNAFLUX_SEED"], 0);

    setPlain (processor, "OSC2_DNAFLUX_ENABLE", 0);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! dnaFluxReachesEveryVoice (processor, 2); }));
    EXPECT_EQ (processor.getOscillatorState().getDnaFluxTable (2), nullptr);
}

TEST (ProcessorOscillatorState, HostAutomatedTableChangeEndsForgeModeAndMutationOnTheNextTick)
{
    CopperWrenAudioProcessor processor;
    auto& root = processor.getValueTreeState().state;
    root.setProperty ("OSC1_IS_MUTATED", true, nullptr);
    root.setProperty ("OSC1_MUTATE_SRC_TABLE", 2, nullptr);
    // Properties alone were written, so this stage is run by hand to build the mutation from them.
    processor.getOscillatorState().runMutationSyncStage();
    ASSERT_TRUE (processor.getOscillatorState().isMutationActive (1));

    setPlain (processor, "OSC1_WT_TABLE", 4);     // the first change keeps forge mode and mutation
    EXPECT_TRUE (processor.getOscillatorState().isMutationActive (1));
    setPlain (processor, "osc1_forge_mode", 1);

    // Changing the table from another thread stands for host automation. The join ends the thread
    // before its captured processor is used again.
    std::thread host ([&] { setPlain (processor, "OSC1_WT_TABLE", 6); });
    host.join();

    // Ending forge mode is left to the timer, so it shows only after messages have been pumped.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return plain (processor, "osc1_forge_mode") == 0.0f; }));
    EXPECT_FALSE (processor.getOscillatorState().isMutationActive (1));
    // The stored flag must be cleared too, or a later restore would bring the mutation back.
    EXPECT_FALSE ((bool) root["OSC1_IS_MUTATED"]);
    // The new choice itself must survive the clean-up: table 6 is kept, and the voices play slot
    // 5.
    EXPECT_EQ (processor.getOscillatorTableIndex (1), 6);
    EXPECT_EQ (playedTable (processor, 1, false), juce::String (processor.getWavetableSetForSlot (5)->name));
}

TEST (ProcessorOscillatorState, EditingAnMsegPropertyPublishesTheShapeAndTellsTheEditor)
{
    // Declared before the processor, so the listener outlives the broadcaster it is added to.
    struct Counter final : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;

    CopperWrenAudioProcessor processor;
    // The condition is never met, so this only lets messages left over from construction pass. One
    // arriving after the listener is added would be counted as the edit's notice.
    pumpMessagesUntil ([] { return false; }, 50);
    processor.addChangeListener (&counter);

    // MOD1 has index 2 among the MSEG shapes, matching the numbering of the snapshot's MSEG times.
    const auto before = processor.getMsegPoints (2);
    const juce::String shape = R"({"points": [{"t": 0, "l": 0}, {"t": 0.25, "l": 1}, {"t": 0.5, "l": 0.5}, {"t": 0.75, "l": 0}], "segments": [16, 16, 16]})";
    processor.getValueTreeState().state.setProperty ("MOD1_MSEG_JSON", shape, nullptr);

    // Checked without pumping: the shape is published inside setProperty, and only the editor's
    // notice arrives later as a message.
    EXPECT_NE (processor.getMsegPoints (2), before);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return counter.count > 0; }));
    processor.removeChangeListener (&counter);
}

namespace
{
// Joins all frames into one vector, so that == compares every sample exactly. A null set gives an
// empty vector, so two missing tables would compare as equal; tests should know that a table
// exists.
std::vector<float> framesOf (const std::shared_ptr<WavetableSet>& set)
{
    std::vector<float> all;
    if (set != nullptr)
        for (const auto& frame : set->frames)
            all.insert (all.end(), frame.begin(), frame.end());
    return all;
}
} // namespace

TEST (ProcessorOscillatorState, MutationStoresItsSeedReachesTheVoicesAndRestoresBitIdentical)
{
    juce::MemoryBlock saved;
    std::vector<float> mutatedFrames;
    juce::String mutatedName;

    {
        CopperWrenAudioProcessor processor;
        setPlain (processor, "OSC1_WT_TABLE", 3);
        setPlain (processor, "OSC1_MUTATE_MODE", 4);
        setPlain (processor, "OSC1_MUTATE_AMOUNT", 0.8f);
        const auto& root = processor.getValueTreeState().state;

        // Only oscillators 1 and 2 can be mutated; another number is refused with false.
        EXPECT_FALSE (processor.mutateOscillator (3, false));
        // The second argument chooses the seed: false draws a new variation, true applies the
        // stored one again.
        ASSERT_TRUE (processor.mutateOscillator (1, false));

        EXPECT_TRUE ((bool) root["OSC1_IS_MUTATED"]);
        EXPECT_EQ ((int) root["OSC1_MUTATE_SRC_TABLE"], 3);
        const auto seed = (juce::int64) root["OSC1_MUTATE_SEED"];
        EXPECT_NE (seed, 0);

        const auto mutated = processor.getOscillatorTableIdentity (1);
        ASSERT_NE (mutated, nullptr);
        mutatedName = mutated->name;
        EXPECT_EQ (mutatedName, juce::String (processor.getWavetableSetForSlot (2)->name) + " (M)");
        EXPECT_EQ (playedTable (processor, 1, false), mutatedName) << "the table reaches every voice";
        // The samples are copied out because the processor goes away at the end of this scope, and
        // the restored one is compared with them.
        mutatedFrames = framesOf (mutated);

        // A re-apply renders the stored source and seed again.
        ASSERT_TRUE (processor.mutateOscillator (1, true));
        EXPECT_EQ ((juce::int64) root["OSC1_MUTATE_SEED"], seed);
        EXPECT_EQ (framesOf (processor.getOscillatorTableIdentity (1)), mutatedFrames);

        processor.getStateInformation (saved);
    }

    CopperWrenAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_TRUE (restored.getOscillatorState().isMutationActive (1));
    // Exact equality is possible because source, seed, mode and amount are all restored, and the
    // same inputs render the same samples.
    EXPECT_EQ (framesOf (restored.getOscillatorTableIdentity (1)), mutatedFrames);
    EXPECT_EQ (playedTable (restored, 1, false), mutatedName);
}

TEST (ProcessorOscillatorState, ReapplyOfAnUnmutatedTableAlwaysGivesItsOwnVariation)
{
    CopperWrenAudioProcessor processor;
    setPlain (processor, "OSC2_WT_TABLE", 5);
    setPlain (processor, "OSC2_MUTATE_AMOUNT", 0.6f);
    const auto& root = processor.getValueTreeState().state;

    ASSERT_TRUE (processor.mutateOscillator (2, true));
    const auto first = framesOf (processor.getOscillatorTableIdentity (2));
    // Nothing had been stored to re-apply, so the seed is derived from the oscillator number and
    // its table. It can be predicted and comes out the same every time.
    EXPECT_EQ ((juce::int64) root["OSC2_MUTATE_SEED"], ORVANE::Generators::hashMutationSeed (2, false, "table:5"));

    // A new variation draws a new seed; a later re-apply keeps that one.
    ASSERT_TRUE (processor.mutateOscillator (2, false));
    const auto drawn = (juce::int64) root["OSC2_MUTATE_SEED"];
    // The drawn seed must differ from the derived one, or a new variation would sound like the
    // re-apply.
    EXPECT_NE (drawn, ORVANE::Generators::hashMutationSeed (2, false, "table:5"));
    EXPECT_NE (framesOf (processor.getOscillatorTableIdentity (2)), first);
    ASSERT_TRUE (processor.mutateOscillator (2, true));
    EXPECT_EQ ((juce::int64) root["OSC2_MUTATE_SEED"], drawn);

    EXPECT_FALSE (processor.isAutoMutateEnabled (2));
    processor.setAutoMutateEnabled (2, true);
    EXPECT_TRUE ((bool) root["OSC2_AUTO_MUTATE_ENABLED"]);
    EXPECT_TRUE (processor.isAutoMutateEnabled (2));
    // An oscillator number outside 1 and 2 reads as off.
    EXPECT_FALSE (processor.isAutoMutateEnabled (3));
}

TEST (ProcessorOscillatorState, ForgeMutationRendersOnTheWorkerAndKeepsItsSeed)
{
    CopperWrenAudioProcessor processor;
    setPlain (processor, "osc1_forge_mode", 1);
    setPlain (processor, "OSC1_MUTATE_AMOUNT", 0.7f);
    processor.commitForgeToOscillator (ForgePresetSnapshot {}, 1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return playedTable (processor, 1, true) == "Live Forge 1"; }));
    // Holding this pointer keeps the old table alive, so its address cannot be reused and a
    // different pointer really means a new table.
    const auto unmutated = processor.getLiveForgeTable (1);
    const auto& root = processor.getValueTreeState().state;

    ASSERT_TRUE (processor.mutateOscillator (1, false));
    // Waits on the pointer because the mutated table is also called "Live Forge 1"; waiting on the
    // name would succeed at once with the old table.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor.getLiveForgeTable (1) != unmutated; }));

    const auto mutated = processor.getLiveForgeTable (1);
    EXPECT_EQ (mutated->name, "Live Forge 1");
    EXPECT_EQ (mutated->getNumFrames(), 256);
    // In forge mode the oscillator's identity is its live Forge table, not the library table
    // chosen by the parameter.
    EXPECT_EQ (processor.getOscillatorTableIdentity (1), mutated);
    EXPECT_EQ (playedTable (processor, 1, true), "Live Forge 1");
    // Forge mutations keep their seed under a property of their own, apart from OSC1_MUTATE_SEED.
    const auto seed = (juce::int64) root["OSC1_FORGE_MUTATE_SEED"];
    EXPECT_NE (seed, 0);
    EXPECT_FALSE ((bool) root["OSC1_IS_MUTATED"]) << "the Forge path leaves the library mutation alone";

    // A re-apply renders the same table from the kept seed.
    ASSERT_TRUE (processor.mutateOscillator (1, true));
    // Even an identical result arrives as a new object, so the change of pointer shows that the
    // worker has finished.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor.getLiveForgeTable (1) != mutated; }));
    EXPECT_EQ (framesOf (processor.getLiveForgeTable (1)), framesOf (mutated));
    EXPECT_EQ ((juce::int64) root["OSC1_FORGE_MUTATE_SEED"], seed);
}

TEST (ProcessorOscillatorState, AForgeMutationStartsFromTheTableTheOscillatorPlays)
{
    CopperWrenAudioProcessor processor;
    setPlain (processor, "osc1_forge_mode", 1);
    // At amount 0 a mutation must change nothing, so any difference found below comes from
    // starting with the wrong table.
    setPlain (processor, "OSC1_MUTATE_AMOUNT", 0.0f);

    ForgePresetSnapshot snapshot;
    // Four different corners, an off-centre pad and a moving z give a table that is easy to tell
    // from a default one.
    snapshot.corners[0].recipe = "Glassy Pad";
    snapshot.corners[1].recipe = "Gritty PWM";
    snapshot.corners[2].recipe = "Metallic Bell";
    snapshot.corners[3].recipe = "Dirty Sub";
    snapshot.xyPadX = 0.3f;
    snapshot.xyPadY = 0.6f;
    snapshot.zStart = 0.1f;
    snapshot.zEnd = 0.9f;
    processor.commitForgeToOscillator (snapshot, 1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return playedTable (processor, 1, true) == "Live Forge 1"; }));
    const auto playing = processor.getLiveForgeTable (1);
    ASSERT_EQ (playing->getNumFrames(), 256);

    // With no mutation amount the mutated table is the one that was playing, sample for sample.
    ASSERT_TRUE (processor.mutateOscillator (1, false));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor.getLiveForgeTable (1) != playing; }));
    EXPECT_EQ (framesOf (processor.getLiveForgeTable (1)), framesOf (playing));

    // The corners' recipes shape the table: the same pad on four plain saws is another table.
    ForgePresetSnapshot saws = snapshot;
    for (auto& corner : saws.corners)
        corner.recipe = "Classic Saw";

    // Taken again here, since the live table is now the mutated one; comparing with the older
    // pointer would end the wait at once.
    const auto before = processor.getLiveForgeTable (1);
    processor.commitForgeToOscillator (saws, 1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor.getLiveForgeTable (1) != before; }));
    EXPECT_NE (framesOf (processor.getLiveForgeTable (1)), framesOf (playing));
}
