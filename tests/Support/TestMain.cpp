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
    const auto failed = RUN_ALL_TESTS();

    // A run whose every selected test skipped (ctest runs a suite or a test at a time) ends with
    // 77, which ctest reports as skipped; one where any test passed or failed ends as gtest says.
    const auto& run = *::testing::UnitTest::GetInstance();
    if (failed == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
        return 77;

    return failed;
}
