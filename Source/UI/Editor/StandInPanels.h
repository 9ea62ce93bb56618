#pragma once

#include "StandInPage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class CopperWrenAudioProcessor;

/*  Small panels that take the places of the sample editor and the performance page until their
    own panels are part of the build. Each offers the controls its place must not lose: the
    sample and grain parameters of either oscillator, the performance view's parameters.
    Message thread.
*/

/** The sample editor's place: the sample and grain parameters of the selected oscillator. */
class StandInSampleEditor : public juce::Component
{
public:
    explicit StandInSampleEditor (CopperWrenAudioProcessor& processor);

    std::function<void()> onClose;

    /** Shows oscillator 1 or 2 (values below 1 give 1, above 2 give 2). */
    void selectOscillator (int oscillator);
    int getSelectedOscillator() const noexcept { return selected; }

    void resized() override;

private:
    int selected = 1;
    StandInPage oscillator1, oscillator2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandInSampleEditor)
};

/** The performance page's place: a full-window view with a way back, listing the parameters
    whose controls belong to it (the synth page's leftovers: sub oscillator, noise, FM algorithm
    and amount, unison phase, voice count) so that they stay reachable.
*/
class StandInPerformancePage : public juce::Component
{
public:
    StandInPerformancePage (juce::AudioProcessorValueTreeState* state = nullptr, juce::StringArray parameterIds = {},
                            CopperWrenAudioProcessor* processor = nullptr);

    /** The list of the page's parameters; null without any. */
    StandInPage* getList() noexcept { return list.get(); }

    std::function<void()> onClose;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::TextButton closeButton { "CLOSE" };
    std::unique_ptr<StandInPage> list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandInPerformancePage)
};
