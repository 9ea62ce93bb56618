#pragma once

#include "FX/RorizorozEngine.h"
#include "Genesis/Transactions/IntentTransactionReport.h"
#include "Genesis/Transactions/IntentTransactions.h"
#include "Parameters/StoredStateParameters.h"
#include "Processor/CopperWrenAudioProcessor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace orvane::test
{

/** A prepared processor that has rendered a few blocks, as a host would hold it while the
    Genesis panel previews candidates.
*/
struct TransactionFixture : ::testing::Test
{
    static constexpr int blockSize = 256;

    CopperWrenAudioProcessor processor;

    void SetUp() override
    {
        processor.prepareToPlay (48000.0, blockSize);
        render (4);
        processor.copyStateForSave();
    }

    void render (int blocks)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

        for (int i = 0; i < blocks; ++i)
        {
            processor.processBlock (buffer, midi);
            midi.clear();
        }
    }

    RorizorozEngine& engine() { return processor.getFxChain().getEngine(); }

    /** What a host reads: every parameter's normalised value, in the host's order. */
    juce::Array<float> hostValues()
    {
        juce::Array<float> values;

        for (auto* parameter : processor.getParameters())
            values.add (parameter->getValue());

        return values;
    }

    float live (const juce::String& id)
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);
        EXPECT_NE (parameter, nullptr) << id;
        return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
    }

    /** The normalised value a host reads once the parameter holds the plain value. */
    float hostValueFor (const juce::String& id, float plain)
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);
        return parameter->convertTo0to1 (parameter->getNormalisableRange().snapToLegalValue (plain));
    }

    /** The live state's hash once its derived children (module states, table ids) are brought
        up to date, as every lease's pre-session capture does.
    */
    juce::String liveHash()
    {
        processor.copyStateForSave();
        return CopperWrenAudioProcessor::hashState (processor.copyParameterState());
    }

    /** The seed Genesis would plan from, with some values changed. */
    juce::ValueTree candidateWith (std::initializer_list<std::pair<const char*, float>> values)
    {
        auto candidate = processor.captureIntentSeedState();

        for (const auto& [id, value] : values)
            EXPECT_TRUE (orvane::params::writeParameterValueToState (candidate, id, value)) << id;

        return candidate;
    }

    int countModulesOfType (const juce::String& type)
    {
        int count = 0;

        for (int i = 0; i < engine().getNumModules(); ++i)
            count += engine().getEntry (i).moduleType == type ? 1 : 0;

        return count;
    }
};

} // namespace orvane::test
