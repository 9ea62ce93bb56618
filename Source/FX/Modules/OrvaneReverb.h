#pragma once

#include "Core/SlotRing.h"
#include "FX/TableFxModule.h"
#include "FX/Reverb/IEngine.h"

#include <array>
#include <memory>

/** What the reverb panel draws of 1024 samples of the module's channel 0. */
struct ReverbVisualFrame
{
    static constexpr int envelopeLength = 512;
    static constexpr int numDecayPoints = 5;

    struct DecayPoint
    {
        float position = 0.0f;      // 0..1 along the tail
        float decay = 0.0f;         // 0..1, 0.5 neutral
    };

    std::array<float, envelopeLength> inputEnvelope {};     // mean |x| of each pair of samples
    std::array<float, envelopeLength> outputEnvelope {};
    double sampleRate = 44100.0;
    int algorithm = 0;
    std::array<DecayPoint, numDecayPoints> decayCurve {};
};

/*  The Reverb module (type "Reverb", parameters "reverb_..."): everything around the four
    reverb engines. It smooths and modulates the parameters, delays the wet path by the
    pre-delay, runs the engine chosen by the algorithm (crossfading over 80 ms when it changes),
    and applies ducking, stereo width and the dry/wet mix after it.

    Algorithm 0 (Legacy) keeps the older signal path: its size, tone and pre-delay glide per
    block, its pre-delay line is skipped below one sample, and it mixes with its own smoothers.
    Algorithms 1 to 3 share the newer path, which glides pre-delay, mix and width per sample and
    clears its engines' tails on entering bypass.

    The module owns one engine per algorithm. An algorithm without an engine renders no wet
    signal on the newer path and leaves the block as it is on the Legacy path.

    A block with more samples or channels than prepared passes unchanged: the work buffers are
    sized in prepare. Every 1024 samples a ReverbVisualFrame goes to a four-slot ring that the
    reverb panel's timer drains with readVisualFrame.
*/
class OrvaneReverb final : public TableFxModule<8>
{
public:
    enum Algorithm { legacy, eventHorizon, prism, singularity, numAlgorithms };

    using EngineSet = std::array<std::unique_ptr<Rorizoroz::IEngine>, numAlgorithms>;

    /** The product's engines, one per algorithm. Message thread. */
    static EngineSet makeEngines();

    /** Owns the given engines; the Legacy one becomes current without a reset. */
    explicit OrvaneReverb (EngineSet engineSet = makeEngines());
    ~OrvaneReverb() override;

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void updateParameters (const ParameterSnapshot& snapshot) noexcept override;

    /** Copies the oldest unread visual frame; false when none is waiting. The reverb panel's
        timer (one reader).
    */
    bool readVisualFrame (ReverbVisualFrame& destination) noexcept { return visualRing.pop (destination); }

private:
    using Smoother = juce::SmoothedValue<float>;
    using PreDelayLine = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    void selectEngine() noexcept;
    void updateEngineParameters (int numSamples) noexcept;
    void computeDecayCurve() noexcept;

    /** Render the block into wetBuffer; false when the block is to stay as it is. */
    bool processLegacy (int numSamples, int numChannels) noexcept;
    bool processNewer (int numSamples, int numChannels) noexcept;
    void runEngines (int numSamples, int numChannels, bool resetDroppedEngine) noexcept;
    void bypassNewerPath() noexcept;
    float followDucking (float level) noexcept;

    void publishVisualFrame (const juce::AudioBuffer<float>& input, const juce::dsp::AudioBlock<float>& output,
                             int numSamples) noexcept;

    double sampleRate = 44100.0;
    int preparedChannels = 0;
    int preparedBlockSize = 0;
    int algorithm = legacy;

    float size = 0.5f, tone = 0.5f, preDelayMs = 0.0f, mix = 0.5f, width = 1.0f, lowDecay = 0.5f, character = 0.0f,
          ducking = 0.0f;
    bool bypass = false, freeze = false;

    Rorizoroz::IEngine::Parameters engineParameters;
    float workingDucking = 0.0f;

    EngineSet engines;
    Rorizoroz::IEngine* currentEngine = nullptr;
    Rorizoroz::IEngine* previousEngine = nullptr;
    int crossfadeRemaining = 0;
    int crossfadeLength = 1;

    Smoother preDelaySmooth, mixSmooth, widthSmooth;
    Smoother legacySizeSmooth, legacyToneSmooth, legacyPreDelaySmooth, legacyMixSmooth, legacyWidthSmooth;

    PreDelayLine preDelayLine, legacyPreDelayLine;
    int maxPreDelaySamples = 0;

    juce::AudioBuffer<float> dryBuffer, wetBuffer, crossfadeBuffer;

    float duckEnvelope = 0.0f;
    float duckAttack = 0.0f, duckRelease = 0.0f;   // one-pole coefficients
    bool bypassLatched = false;

    std::array<ReverbVisualFrame::DecayPoint, ReverbVisualFrame::numDecayPoints> decayCurve {};
    static constexpr int visualBlockLength = 2 * ReverbVisualFrame::envelopeLength;
    std::array<float, visualBlockLength> inputAccumulator {}, outputAccumulator {};
    int visualFill = 0;
    SlotRing<ReverbVisualFrame> visualRing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneReverb)
};
