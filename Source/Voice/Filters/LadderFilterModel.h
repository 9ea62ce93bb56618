#pragma once

#include "Voice/Filters/BaseFilter.h"
#include "Voice/Filters/HalfBandResampler.h"

#include <array>
#include <cmath>
#include <vector>

namespace ORVANEFilters
{
class MultiModeLadderModel;

/** "LP24 Ladder": a four-pole ladder in its 24 dB low-pass mode (the design of JUCE's
    juce::dsp::LadderFilter at its default drive, with a smooth tanh for its saturators),
    behind a pre-drive whose gain follows the drive and the cutoff and whose curve follows
    the character. The pre-drive and the input saturator, outside the ladder's loop, run at
    twice the ladder's rate.
*/
class LadderFilterModel final : public BaseFilter
{
public:
    /** A linear glide stepped once a sample: juce::SmoothedValue<float>'s linear ramp and its
        values to the bit, with its state open so that the eight-lane loop can step four glides
        in the lanes of one register. */
    struct Glide
    {
        float current = 0.0f, target = 0.0f, step = 0.0f;
        int countdown = 0, stepsToTarget = 0;

        void reset (double rate, double seconds) noexcept
        {
            stepsToTarget = (int) std::floor (seconds * rate);
            setCurrentAndTargetValue (target);
        }

        void setCurrentAndTargetValue (float value) noexcept
        {
            target = current = value;
            countdown = 0;
        }

        void setTargetValue (float value) noexcept
        {
            if (value == target)
                return;

            if (stepsToTarget <= 0)
            {
                setCurrentAndTargetValue (value);
                return;
            }

            target = value;
            countdown = stepsToTarget;
            step = (target - current) / (float) countdown;
        }

        bool isSmoothing() const noexcept { return countdown > 0; }
        float getCurrentValue() const noexcept { return current; }
        float getTargetValue() const noexcept { return target; }

        float getNextValue() noexcept
        {
            if (! isSmoothing())
                return target;

            --countdown;
            current = isSmoothing() ? current + step : target;
            return current;
        }
    };

    LadderFilterModel();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (const juce::dsp::AudioBlock<float>& block) noexcept override;
    void setParameters (float cutoffHz, float resonance, float drive, int character,
                        float noteFrequencyHz) noexcept override;
    StereoResponse getResponseForFrequency (double frequencyHz, double sampleRate) const override;
    void restoreInitialState() noexcept override;
    void takeSettingsAtOnce() noexcept override;

    /** Filters a stereo block through each of two ladders (blocks of the same length), both
        ladders' channels side by side in the lanes of one vector: the samples are those of
        a.process (blockA) and b.process (blockB). Audio thread.
    */
    static void processTogether (LadderFilterModel& a, const juce::dsp::AudioBlock<float>& blockA,
                                 LadderFilterModel& b, const juce::dsp::AudioBlock<float>& blockB) noexcept;

    /** Filters the stereo blocks of four ladders (blocks of the same length), as processTogether
        (m[0], blocks[0], m[1], blocks[1]) and processTogether (m[2], blocks[2], m[3], blocks[3])
        would, to the bit: where the processor runs eight lanes, all four ladders' channels
        share the lanes of one register, so the four cost about what two did. Audio thread.
    */
    static void processFour (LadderFilterModel* const* m, const juce::dsp::AudioBlock<float>* blocks) noexcept;

    /** processFour, then each ladder's output, with its non-finite samples made 0, copied to
        copies[k] and filtered on in place through "Varislope LPF" next[k] as
        MultiModeLadderModel::processFour would, non-finite samples made 0 again: the same
        samples, but the ladders' and the models' recursions overlap in one loop. Only where the
        processor runs eight lanes and none of the models ramps; false (nothing done) otherwise.
        Audio thread.
    */
    static bool processFourThrough (LadderFilterModel* const* m, const juce::dsp::AudioBlock<float>* blocks,
                                    const juce::dsp::AudioBlock<float>* copies, MultiModeLadderModel* const* next) noexcept;

    /** The gain and curve put in front of the ladder: drive 0..1, cutoff in Hz, character 0..3.
        Audio thread.
    */
    static void applyPreDrive (const juce::dsp::AudioBlock<float>& block, float drive, float cutoffHz,
                               int character) noexcept;

private:
    /** The input, the four poles and the output of one channel. */
    using ChannelState = std::array<float, 5>;

    void setTargets() noexcept;

    /** The pre-drive and the input saturator over the block's first numChannels channels. */
    void runInputStage (const juce::dsp::AudioBlock<float>& block, size_t numChannels) noexcept;

    /** process on a stereo block: each sample through the input stage's up-sampler, the
        pre-drive and the input saturator, the down-sampler and the ladder in one pass, so that
        the stage's recursions overlap the ladder's. The samples and states are those of
        runInputStage and the ladder's loop in turn, to the bit. False (nothing done) where the
        stage cannot run that way. */
    bool processStereoInOnePass (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** runInputStage over count (2 or 4) ladders' stereo blocks of the same length, as each
        one's runInputStage (block, 2) would. */
    static void runInputStagesInGroup (LadderFilterModel* const* models, const juce::dsp::AudioBlock<float>* blocks, size_t count) noexcept;

    /** Whether four ladders' input stages can run inside their eight-lane loop through the
        next models (their down-samplers stepped there, the saturators before them) for blocks
        of numSamples: what runInputStagesInGroup gives, to the bit. */
    static bool stagesRunInLoop (LadderFilterModel* const* models, size_t numSamples) noexcept;

    /** The up-sampling of runInputStagesInGroup for four ladders' stereo blocks, into their
        stages' buffers, for the loop of stagesRunInLoop. */
    static void runStagesUp (LadderFilterModel* const* models, const juce::dsp::AudioBlock<float>* blocks) noexcept;

    /** processFour (next null) or processFourThrough where the processor runs eight lanes and the
        four ladders (and next's models) fit them; false (nothing done) otherwise. */
    static bool runInEightLanes (LadderFilterModel* const* m, const juce::dsp::AudioBlock<float>* blocks,
                                 const juce::dsp::AudioBlock<float>* copies, MultiModeLadderModel* const* next) noexcept;

    std::vector<ChannelState> state;
    HalfBandResampler saturatorStage; // the input saturators run at twice the ladder's rate
    size_t stageChannels = 0, stageSamples = 0;
    Glide poleSmoother, feedbackSmoother; // a1 of every pole; feedback 0.1..1
    float targetCutoffHz = 200.0f;
    double sampleRate = 44100.0;
    float cutoff = 20000.0f;
    float resonance = 0.0f;
    float drive = 0.0f;
    int character = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LadderFilterModel)
};

} // namespace ORVANEFilters
