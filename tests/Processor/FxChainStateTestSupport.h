/*
 * Helpers to drive a whole processor by parameter id, load a state tree and compare the result.
 * restoreTree packs the tree into a blob and passes it to setStateInformation, the entry a host
 * uses; plainOf and describeChain then read back what came of it.
 */
#pragma once

#include "FX/RorizorozEngine.h"
#include "FX/RorizorozStateTrees.h"
#include "Parameters/FxParameterIds.h"
#include "Parameters/StoredStateParameters.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/StateBlob.h"

#include <gtest/gtest.h>

namespace orvane::test
{

inline void setPlain (CopperWrenAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    // ASSERT_NE leaves this helper alone, not the test that called it, so a caller runs on after
    // an unknown id.
    ASSERT_NE (parameter, nullptr) << id;
    orvane::params::setParameterPlainValue (parameter, value);
}

inline float plainOf (CopperWrenAudioProcessor& processor, const juce::String& id)
{
    const auto* value = processor.getValueTreeState().getRawParameterValue (id);
    // NaN equals nothing, itself included, so an unknown id fails an equality check.
    return value != nullptr ? value->load() : std::numeric_limits<float>::quiet_NaN();
}

inline juce::String laneId (int lane, const juce::String& type, const juce::String& suffix)
{
    return makeRorizorozSlotParamId (lane, type, suffix);
}

inline void restoreTree (CopperWrenAudioProcessor& processor, const juce::ValueTree& tree)
{
    const auto blob = StateBlob::fromTree (tree);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

/** The engine's modules as "type@lane" texts in chain order, "!" marking a bypassed one. */
inline juce::StringArray describeChain (CopperWrenAudioProcessor& processor)
{
    juce::StringArray modules;
    auto* engine = &processor.getFxChain().getEngine();

    for (int i = 0; i < engine->getNumModules(); ++i)
    {
        const auto& entry = engine->getEntry (i);
        // A bypassed Delay on lane 2 reads "Delay@2!".
        modules.add (entry.moduleType + "@" + juce::String (entry.lane) + (entry.bypassed ? "!" : ""));
    }

    return modules;
}

} // namespace orvane::test
