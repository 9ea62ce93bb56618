#pragma once

#include "Processor/CopperWrenAudioProcessor.h"

/*  The processor's Forge worker, "ORVANE Forge Generator". It renders Forge tables and DNA-flux
    mutations offline and leaves the results for the processor's timer; it never touches the
    voices, the state tree or the UI.

    The Forge's recipes are not part of this build: nothing is ever queued, and the worker
    sleeps on its event until it is woken or asked to exit.
*/
class CopperWrenAudioProcessor::ForgeGenerationThread final : public juce::Thread
{
public:
    static constexpr int stopTimeoutMs = 500;

    explicit ForgeGenerationThread (CopperWrenAudioProcessor& owner);
    ~ForgeGenerationThread() override;

private:
    void run() override;

    CopperWrenAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForgeGenerationThread)
};
