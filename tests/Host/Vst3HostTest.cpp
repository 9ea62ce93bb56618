#include "Parameters/ParameterLayout.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
struct HostFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;

    std::unique_ptr<juce::PluginDescription> findDescription()
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, ORVANE_VST3_BUNDLE);

        if (types.size() != 1)
            return {};

        return std::make_unique<juce::PluginDescription> (*types[0]);
    }
};
} // namespace

TEST_F (HostFixture, ScanFindsOneInstrumentWithItsIdentity)
{
    auto description = findDescription();
    ASSERT_NE (description, nullptr) << "no plug-in found in " << ORVANE_VST3_BUNDLE;

    EXPECT_EQ (description->name, "ORVANE");
    EXPECT_EQ (description->version, "2.3.0");
    EXPECT_EQ (description->category, "Instrument|Synth");
    EXPECT_EQ (description->manufacturerName, "Hollowbeam");
    EXPECT_TRUE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 0);
    EXPECT_EQ (description->numOutputChannels, 2);
}

TEST_F (HostFixture, HostSeesEveryParameterInLayoutOrder)
{
    auto description = findDescription();
    ASSERT_NE (description, nullptr);

    juce::String error;
    auto instance = format.createInstanceFromDescription (*description, 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    const auto expected = orvane::params::createParameterList();
    const auto count = (int) expected.size();

    const auto& hosted = instance->getParameters();
    ASSERT_GE (hosted.size(), count);

    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE ("position " + juce::String (i + 1).toStdString());
        const auto& own = *expected[(size_t) i];
        EXPECT_EQ (hosted[i]->getName (1024), own.getName (1024));
        EXPECT_NEAR (hosted[i]->getDefaultValue(), own.getDefaultValue(), 1.0e-6f);

        // The VST3 wrapper publishes a step count only for discrete parameters (choices and
        // switches); int and float parameters reach the host as continuous.
        const auto expectedSteps = own.isDiscrete() ? own.getNumSteps()
                                                    : juce::AudioProcessor::getDefaultNumParameterSteps();
        EXPECT_EQ (hosted[i]->getNumSteps(), expectedSteps);
    }

    // After the product's own parameters come only the VST3 wrapper's: one host bypass and the
    // MIDI controller parameters through which VST3 delivers controllers (MIDI learn needs them).
    int bypassCount = 0;

    for (int i = count; i < hosted.size(); ++i)
    {
        const auto name = hosted[i]->getName (1024);
        bypassCount += name == "Bypass" ? 1 : 0;
        EXPECT_TRUE (name == "Bypass" || name.startsWith ("MIDI CC ")) << name;
    }

    EXPECT_EQ (bypassCount, 1);
}

TEST_F (HostFixture, RendersFiniteAudioThroughTheHostedInstance)
{
    auto description = findDescription();
    ASSERT_NE (description, nullptr);

    juce::String error;
    auto instance = format.createInstanceFromDescription (*description, 48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;

    instance->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);

    for (int block = 0; block < 8; ++block)
    {
        instance->processBlock (buffer, midi);
        midi.clear();

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }

    instance->releaseResources();
}

int main (int argc, char** argv)
{
    orvane::test::TestSandbox sandbox;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
