#pragma once

#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/FrameTimer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace Rorizoroz
{
/*  The response curve of the three-band EQ card: a log frequency axis from 20 Hz to 20 kHz, a
    gain axis of -18..+18 dB with its grid, the sum of the low shelf (150 Hz), the mid bell and
    the high shelf (4 kHz) over 160 points, and a marker on each band.

    It polls the five parameters every 33 ms and redraws the curve only when one of them moved;
    a value that is not finite reads as the parameter's default. A parameter the state does not
    hold leaves the curve and markers out. Message thread only.
*/
class EQResponseDisplay final : public juce::Component
    , private FrameTimer
{
public:
    /** The five values as stored: gains and mid frequency 0..1, mid Q 0.1..18. */
    struct Values
    {
        float lowGain = 0.5f, midFreq = 0.5f, midGain = 0.5f, highGain = 0.5f, midQ = 1.0f;

        bool operator== (const Values& other) const noexcept;
        bool operator!= (const Values& other) const noexcept { return ! operator== (other); }
    };

    static constexpr int numPoints = 160;
    static constexpr float minDb = -18.0f, maxDb = 18.0f;
    static constexpr float minQ = 0.1f, maxQ = 18.0f;
    static constexpr float lowShelfHz = 150.0f, highShelfHz = 4000.0f;
    static constexpr int timerIntervalMs = 33;

    EQResponseDisplay (juce::AudioProcessorValueTreeState& state, const juce::String& lowGainId, const juce::String& midFreqId,
                       const juce::String& midGainId, const juce::String& highGainId, const juce::String& midQId);
    ~EQResponseDisplay() override;

    /** The curve in dB at the 160 points, 20 Hz to 20 kHz evenly on the log axis. */
    static std::array<float, numPoints> computeResponseDb (const Values& values) noexcept;

    /** A band's marker (0 low, 1 mid, 2 high) as frequency in Hz and gain in dB. */
    static juce::Point<float> bandMarker (const Values& values, int band) noexcept;

    static float gainDb (float value) noexcept;
    static float midFrequencyHz (float value) noexcept;

    /** True when all five parameters exist. */
    bool hasValues() const noexcept;

    /** The values now, non-finite reads replaced by the defaults. */
    Values readValues() const noexcept;

    /** The values of the curve drawn last. */
    const Values& getDrawnValues() const noexcept { return drawnValues; }

    /** One tick of the timer: takes the values in and repaints when they moved. */
    void tick();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override { tick(); }
    void buildResponsePath (juce::Rectangle<float> plot);
    void paintBackdrop (juce::Graphics& g, float w, float h, juce::Rectangle<float> plot) const;

    struct Source
    {
        const std::atomic<float>* raw = nullptr;
        const juce::RangedAudioParameter* parameter = nullptr;
    };

    std::array<Source, 5> sources;
    Values drawnValues;
    juce::Path responsePath;
    CachedLayerImage backdrop;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQResponseDisplay)
};
} // namespace Rorizoroz
