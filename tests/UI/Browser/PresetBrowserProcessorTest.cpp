/*
 * Loads saved presets in a fast burst through the browser while no audio runs, and checks that the
 * effect chain still ends up right on both sides of the engine. The fixture owns a real processor
 * and pumps messages until its index scan, state load and undo commit are done, so later steps
 * start from a quiet state. One helper reads the chain from the engine's module entries, another
 * from the slots the audio side processes. The test compares the first after each load, and the
 * second once processBlock has worked off the pending commands.
 */
#include "UI/Browser/PresetBrowserOverlay.h"

#include "FX/RorizorozEngine.h"
#include "Presets/PresetTestSupport.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane;
using test::pumpMessagesUntil;

/** The browser over the real processor's preset manager in a sandboxed home. */
struct BrowserProcessorTest : ::testing::Test
{
    // Member order matters: the sandbox must exist before the processor is built and outlive it,
    // and the two references below point into the processor.
    test::PresetSandbox box;
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();
    PresetManager& manager = processor->getPresetManager();
    RorizorozEngine& engine = processor->getFxChain().getEngine();

    void SetUp() override { settle(); }

    void settle()
    {
        // A failed ASSERT returns from settle() alone, so a caller still runs on after a time-out,
        // with the test marked as failed.
        ASSERT_TRUE (pumpMessagesUntil ([this] {
            return ! manager.getIndex().hasScanThread() && ! processor->isStateLoadGuardRaised()
                && ! processor->getUndoHistory().isCommitPending();
        }));
    }

    juce::StringArray messageSideChain() const
    {
        juce::StringArray types;

        for (int i = 0; i < engine.getNumModules(); ++i)
            types.add (engine.getEntry (i).moduleType);

        return types;
    }

    juce::StringArray audioSideChain() const
    {
        juce::StringArray types;
        // The engine's slots give a type index, so names are found by trying this table. A type
        // missing from it would be left out of the result without a failure here.
        const juce::StringArray table { "Distortion", "EQ", "Delay", "Reverb", "Chorus", "Phaser" };

        for (int i = 0; i < engine.getProcessingCount(); ++i)
        {
            const auto typeIndex = engine.getSlot (engine.getProcessingSlot (i)).typeIndex;

            for (const auto& name : table)
                if (RorizorozEngine::getModuleTypeIndex (name) == typeIndex)
                    types.add (name);
        }

        return types;
    }

    /** Saves the live sound with this chain as a new user preset. */
    PresetInfo saveWithChain (const juce::String& name, const juce::StringArray& chain)
    {
        // Takes entry 0 until none is left, so no index has to be kept right while the list
        // shrinks.
        while (engine.getNumModules() > 0)
            processor->removeModule (engine.getEntry (0).moduleId);

        for (const auto& type : chain)
            EXPECT_FALSE (processor->addModule (engine.getNumModules(), type).isEmpty()) << type;

        processor->writeRorizorozChainFromEngine(); // as the rack does after an edit

        PresetManager::SaveResult result;
        // The callback writes into a local by reference; settle() pumps messages before the status
        // is read, so an answer that comes as a message is still seen.
        manager.saveNewPreset (name, [&] (const auto& r) { result = r; });
        settle();
        EXPECT_EQ (result.status, PresetManager::SaveResult::Saved) << result.message;

        for (const auto& r : manager.getIndex().getPresets())
            if (r.name == name)
                return r;

        ADD_FAILURE() << name << " is not listed";
        return {};
    }
};

TEST_F (BrowserProcessorTest, RapidLoadsWithoutAudioLoseNoChainEdit)
{
    const std::vector<juce::StringArray> chains { { "Distortion", "EQ", "Delay" },
                                                  { "Reverb" },
                                                  { "Chorus", "Phaser", "EQ", "Delay", "Reverb", "Distortion" },
                                                  {} };
    std::vector<PresetInfo> presets;

    for (size_t i = 0; i < chains.size(); ++i)
        presets.push_back (saveWithChain ("Chain " + juce::String ((int) i), chains[i]));

    PresetBrowserOverlay browser (manager, nullptr, [] (juce::Component&, const OrvaneDialog::Request&, OrvaneDialog::Callback) {});
    browser.setBounds (0, 0, 1170, 745);
    browser.show();

    // The host processes nothing meanwhile: every load's chain waits for the audio side.
    for (int n = 0; n < 50; ++n)
    {
        // Goes round the four chains: n = 3 loads the empty chain, n = 4 starts again at chain 0,
        // and the last load, n = 49, gives 49 % 4 = 1.
        const auto i = (size_t) n % chains.size();
        ASSERT_TRUE (browser.loadPresetFromBrowser (presets[i], false)) << n;
        ASSERT_EQ (messageSideChain(), chains[i]) << "load " << n;
    }

    // The last load was chain 1 (Reverb); an edit after the burst is kept as well.
    ASSERT_FALSE (processor->addModule (0, "Delay").isEmpty());
    processor->writeRorizorozChainFromEngine();
    // The edit inserted at position 0, so Delay stands before the Reverb of chain 1.
    const juce::StringArray wanted { "Delay", "Reverb" };
    settle();
    EXPECT_EQ (messageSideChain(), wanted);
    juce::StringArray stored;

    for (const auto& slot : processor->getValueTreeState().state.getChildWithName ("RorizorozChain"))
        stored.add (slot["type"].toString());

    EXPECT_EQ (stored, wanted) << "the saved state holds the edit";

    processor->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    // The limit of 8 blocks makes a queue that does not drain fail at the check below instead of
    // looping for ever.
    for (int block = 0; block < 8 && engine.getNumPendingCommands() > 0; ++block)
    {
        buffer.clear();
        processor->processBlock (buffer, midi);
        engine.serviceQueues();
    }

    EXPECT_EQ (engine.getNumPendingCommands(), 0);
    EXPECT_EQ (audioSideChain(), wanted) << "the audio side ends on the chain the message side shows";
    EXPECT_EQ (manager.getCurrentPreset().name, "Chain 1");
    processor->releaseResources();
}

} // namespace
