#pragma once

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Performance/Genome/GenomeModel.h"

#include <gtest/gtest.h>

namespace orvane::test
{

/** A processor and a genome model over its parameter set. */
struct GenomeModelFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    juce::AudioProcessorValueTreeState& parameters = processor.getValueTreeState();
    performance::GenomeModel model { parameters };

    /** Sets a parameter to a value in its own units (snapped as the host would). */
    void setReal (const char* id, float value)
    {
        auto* parameter = parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
};

} // namespace orvane::test
