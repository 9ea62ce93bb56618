#pragma once

#include "StandInPage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class CopperWrenAudioProcessor;

/*  The panel that takes the place of the performance page until its own panel is part of the
    build. It offers the controls its place must not lose: the performance view's parameters.
    Message thread.
*/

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
