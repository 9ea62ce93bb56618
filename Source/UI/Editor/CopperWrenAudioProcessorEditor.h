#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class CopperWrenAudioProcessor;

/*  The editor window of one processor.

    Its pages are not part of this build: it lists the processor's parameters with JUCE's
    generic controls, which is enough to play and automate every parameter.
*/
class CopperWrenAudioProcessorEditor final : public juce::GenericAudioProcessorEditor
{
public:
    explicit CopperWrenAudioProcessorEditor (CopperWrenAudioProcessor& processor);
    ~CopperWrenAudioProcessorEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CopperWrenAudioProcessorEditor)
};
