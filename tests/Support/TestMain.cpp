#include "Support/TestSandbox.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
/** Starts JUCE's message manager once for the whole run: processors, timers and
    async updaters need it even without a display.
*/
class JuceEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};
} // namespace

int main (int argc, char** argv)
{
    // Before anything reads the environment: no test ever sees the real home folder.
    orvane::test::TestSandbox sandbox;

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
