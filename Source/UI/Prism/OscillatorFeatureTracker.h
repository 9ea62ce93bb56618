#pragma once

#include "VisualizerFeatureFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class CopperWrenAudioProcessor;

/*  Gathers what one oscillator is doing into a VisualizerFeatureFrame, once per UI tick: the
    smoothed amplitude envelope level and its onsets, the first four LFOs' phases, the FM, warp
    and mutation amounts, the unison settings, filter 1's modulated cutoff and how far it moved
    since the last tick, and the larger filter resonance.

    The processor's published values are single atomic words written after each block; each is
    read once per update without a lock, so one frame may mix two consecutive blocks. Message
    thread only.
*/
class OscillatorFeatureTracker
{
public:
    /** The processor's published values that a frame is made from. */
    struct PublishedValues
    {
        float envelopeLevel = 0.0f;        // the amplitude envelope, 0..1
        float cutoffHz = 20000.0f;         // filter 1's modulated cutoff
        std::array<float, 4> lfoPhases {}; // LFO 1 to 4, 0..1
    };

    /** oscillator: 1 or 2 (anything else counts as 1); picks the oscillator's parameter ids. */
    explicit OscillatorFeatureTracker (int oscillator);

    /** Reads the processor's published values and its parameter state and refreshes the frame. */
    void update (CopperWrenAudioProcessor& processor);

    /** The same from values already read. */
    void update (const PublishedValues& published, juce::AudioProcessorValueTreeState& state);

    /** One atomic read of each published value the frame needs. Any thread. */
    static PublishedValues readPublishedValues (const CopperWrenAudioProcessor& processor) noexcept;

    const VisualizerFeatureFrame& getFrame() const noexcept { return frame; }
    int getOscillator() const noexcept { return oscillator; }

    /** The divisor of the onset threshold: 1.7 with the panel's "Boost key flashes" on, else 1.
        Values at or below 0 count as 1.
    */
    void setOnsetSensitivity (float divisor) noexcept { onsetSensitivity = divisor > 0.0f ? divisor : 1.0f; }
    float getOnsetSensitivity() const noexcept { return onsetSensitivity; }

    static constexpr float levelGain = 1.4f;
    static constexpr float levelSmoothing = 0.85f;
    static constexpr float onsetRise = 0.06f;
    static constexpr float cutoffMotionPerHz = 0.0001f;

private:
    /** The parameter values the frame copies, looked up once per parameter state. */
    struct ParameterSources
    {
        const juce::AudioProcessorValueTreeState* state = nullptr;
        std::atomic<float>* fmAmount = nullptr;
        std::atomic<float>* warpAmount = nullptr;
        std::atomic<float>* mutateAmount = nullptr;
        std::atomic<float>* unisonSpread = nullptr;
        std::atomic<float>* unisonVoices = nullptr;
        std::atomic<float>* resonance1 = nullptr;
        std::atomic<float>* resonance2 = nullptr;
    };

    const ParameterSources& sourcesFor (juce::AudioProcessorValueTreeState& state);

    int oscillator = 1;
    float smoothedLevel = 0.0f;
    float previousLevel = 0.0f;
    float previousCutoff = 20000.0f;
    float onsetSensitivity = 1.0f;
    VisualizerFeatureFrame frame;
    ParameterSources sources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscillatorFeatureTracker)
};
