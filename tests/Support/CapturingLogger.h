#pragma once

#include <juce_core/juce_core.h>

namespace orvane::test
{
/** Collects log lines for as long as it lives, instead of printing them. */
class CapturingLogger final : public juce::Logger
{
public:
    CapturingLogger() { juce::Logger::setCurrentLogger (this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }

    juce::StringArray lines;

private:
    void logMessage (const juce::String& message) override { lines.add (message); }
};
} // namespace orvane::test
