#pragma once

#include "Genesis/Engine/GenesisEngineRun.h"
#include "Genesis/GenesisInitState.h"
#include "Processor/CopperWrenAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvane::intent::testing
{

/** A suite that shares one real processor, and the INIT state Create starts from, across its
    tests: a run reads only its seed, so the tests cannot disturb one another.
*/
struct EngineRunSuite : ::testing::Test
{
    static inline std::unique_ptr<CopperWrenAudioProcessor> processor;
    static inline juce::ValueTree initState;
    static inline juce::String initSource;

    static void SetUpTestSuite()
    {
        processor = std::make_unique<CopperWrenAudioProcessor>();
        auto init = buildInitState (processor->getPresetManager(), processor->getValueTreeState());
        ASSERT_TRUE (init.ok) << init.error;
        initState = init.state;
        initSource = init.source;
    }

    static void TearDownTestSuite()
    {
        initState = {};
        processor.reset();
    }

    static GenesisSeed createSeed()
    {
        GenesisSeed seed;
        seed.state = initState;
        seed.source = initSource;
        return seed;
    }

    /** The INIT state as if it were the loaded patch, with the given values written into it. */
    static GenesisSeed transformSeed (std::initializer_list<std::pair<const char*, float>> values = {})
    {
        GenesisSeed seed;
        seed.seedMode = variationOfCurrent;
        seed.state = initState.createCopy();
        for (const auto& [id, value] : values)
            seed.state.setProperty (id, value, nullptr);     // the defaults' tree keeps values on its root
        seed.source = "current_loaded_patch";
        seed.loadedPatchIndependent = false;
        return seed;
    }

    static GenesisRequest request (const juce::String& prompt, IntentSeedMode mode)
    {
        GenesisRequest r;
        r.prompt = prompt;
        r.seedMode = mode;
        r.refineCurrent = mode == variationOfCurrent;
        return r;
    }
};

} // namespace orvane::intent::testing
