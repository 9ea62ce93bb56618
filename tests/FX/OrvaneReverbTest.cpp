/*
 * Checks what the reverb module does around its engines: pre-delay, crossfades, bypass, mix,
 * ducking, width, clamping and visual frames. Stub engines stand in for the real ones; by default
 * they pass the wet signal on, so the output shows the module's own arithmetic. Tests change the
 * fixture's snapshot, let the glides end with settle, then run a signal and measure it. The legacy
 * algorithm and the newer ones take separate paths that treat tails and bypass differently, so
 * several tests cover both. The last two tests use the module's own engines.
 */
#include "FX/Modules/OrvaneReverb.h"
#include "FX/Reverb/LegacyEngine.h"
#include "FxModuleTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

using orvane::test::processInBlocks;

namespace
{
// At this rate 10 ms are 441 samples and 250 ms are 11025, so the pre-delay test can expect an
// exact sample.
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

/** An engine that shows what the module does around it: it passes the wet buffer on times a
    gain, or replaces it by a constant, and counts its calls.
*/
struct StubEngine final : Rorizoroz::IEngine
{
    float gain = 1.0f;
    // A constant hides the input, so the output shows how much weight the engine has in the mix or
    // the crossfade.
    bool constant = false;
    float value = 0.0f;

    int prepares = 0, resets = 0, blocks = 0;
    Parameters last;

    void prepare (const juce::dsp::ProcessSpec&) override { ++prepares; }
    void reset() noexcept override { ++resets; }
    void setParameters (const Parameters& p) noexcept override { last = p; }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override
    {
        ++blocks;
        auto& block = context.getOutputBlock();

        if (constant)
            block.fill (value);
        else
            block.multiplyBy (gain);
    }
};

/** A reverb of four stub engines on lane 0, prepared at 44.1 kHz for 512-sample stereo
    blocks: mix 1, width 1, no pre-delay, no ducking.
*/
struct ReverbFixture
{
    // Not owning: the engines belong to reverb, so these pointers are valid only as long as it
    // lives.
    std::array<StubEngine*, OrvaneReverb::numAlgorithms> stubs {};
    std::unique_ptr<OrvaneReverb> reverb;
    ParameterSnapshot snapshot;

    explicit ReverbFixture (int algorithm = OrvaneReverb::legacy, int channels = 2)
    {
        OrvaneReverb::EngineSet set;

        for (size_t i = 0; i < set.size(); ++i)
        {
            auto engine = std::make_unique<StubEngine>();
            // Taken before the move, which leaves engine empty.
            stubs[i] = engine.get();
            set[i] = std::move (engine);
        }

        reverb = std::make_unique<OrvaneReverb> (std::move (set));
        reverb->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });

        auto& s = snapshot.fxSlots;
        s.reverbMix[0] = 1.0f;
        s.reverbWidth[0] = 1.0f;
        s.reverbSize[0] = 0.5f;
        s.reverbTone[0] = 0.5f;
        s.reverbAlgorithm[0] = algorithm;
        update();
    }

    StubEngine& stub (int algorithm) { return *stubs[(size_t) algorithm]; }

    void update() { reverb->updateParameters (snapshot); }

    /** Processes a buffer in 512-sample blocks, parameters read before each block. */
    void run (juce::AudioBuffer<float>& buffer)
    {
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            update();
            const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
            juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) buffer.getNumChannels(),
                                                (size_t) start, (size_t) length);
            reverb->process (juce::dsp::ProcessContextReplacing<float> (block));
        }
    }

    /** Runs five 1024-sample frames of silence: every glide (20 ms) and crossfade (80 ms) ends. */
    void settle()
    {
        // 5120 samples are about 116 ms, longer than the 80 ms crossfade. The whole number of
        // 1024-sample frames also keeps the visual test aligned to a frame start.
        juce::AudioBuffer<float> silence (2, 10 * blockSize);
        silence.clear();
        run (silence);
    }

    juce::AudioBuffer<float> runConstant (float left, float right, int length)
    {
        juce::AudioBuffer<float> buffer (2, length);
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), left, length);
        juce::FloatVectorOperations::fill (buffer.getWritePointer (1), right, length);
        run (buffer);
        return buffer;
    }
};

juce::AudioBuffer<float> impulse (int length, int at = 0)
{
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    buffer.setSample (0, at, 1.0f);
    buffer.setSample (1, at, 1.0f);
    return buffer;
}

// Compares exactly with 0, so the smallest leak ahead of the expected sample counts as an arrival.
// Returns -1 for a silent channel.
int firstNonZero (const juce::AudioBuffer<float>& buffer, int channel)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (channel, i) != 0.0f)
            return i;

    return -1;
}

// Covers start up to but not including end; end must be greater than start, or the mean has no
// samples to divide by.
double rms (const float* samples, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / (double) (end - start));
}
} // namespace

//==============================================================================
TEST (OrvaneReverb, PreDelayDelaysTheWetPathOnBothPaths)
{
    struct Case { int algorithm; float preDelayMs; int expectedSamples; };
    const Case cases[] = {
        { OrvaneReverb::legacy, 0.0f, 0 },
        { OrvaneReverb::legacy, 0.01f, 0 },         // 0.44 samples: the line is skipped
        { OrvaneReverb::legacy, 10.0f, 441 },
        { OrvaneReverb::legacy, 250.0f, 11025 },
        { OrvaneReverb::legacy, 900.0f, 11025 },    // clamped to 250 ms
        { OrvaneReverb::eventHorizon, 0.0f, 0 },
        { OrvaneReverb::eventHorizon, 0.01f, 0 },   // below one sample: the input itself
        { OrvaneReverb::eventHorizon, 10.0f, 441 },
        { OrvaneReverb::prism, 250.0f, 11025 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "algorithm " << c.algorithm << ", " << c.preDelayMs << " ms");
        ReverbFixture fixture (c.algorithm);
        // Set before settle, so the delay has reached its target and the line holds silence when
        // the impulse arrives.
        fixture.snapshot.fxSlots.reverbPreDelay[0] = c.preDelayMs;
        fixture.settle();

        // 12288 samples leave room for the longest delay, 11025.
        auto buffer = impulse (24 * blockSize);
        fixture.run (buffer);

        EXPECT_EQ (firstNonZero (buffer, 0), c.expectedSamples);
        // The full 1.0 on a single sample shows that the impulse is not spread over its neighbours
        // by interpolation.
        EXPECT_NEAR (buffer.getSample (0, c.expectedSamples), 1.0f, 1e-6f);
        EXPECT_NEAR (buffer.getSample (1, c.expectedSamples), 1.0f, 1e-6f);
    }
}

TEST (OrvaneReverb, SwitchingBetweenNewerEnginesCrossfadesOverEightyMilliseconds)
{
    ReverbFixture fixture (OrvaneReverb::eventHorizon);
    // The outgoing engine gives 1 and the incoming one 0, so each output sample is the outgoing
    // engine's weight.
    fixture.stub (OrvaneReverb::eventHorizon).constant = true;
    fixture.stub (OrvaneReverb::eventHorizon).value = 1.0f;
    fixture.stub (OrvaneReverb::prism).constant = true;
    fixture.stub (OrvaneReverb::prism).value = 0.0f;
    fixture.settle();

    const auto eventHorizonResets = fixture.stub (OrvaneReverb::eventHorizon).resets;
    const auto prismResets = fixture.stub (OrvaneReverb::prism).resets;

    fixture.snapshot.fxSlots.reverbAlgorithm[0] = OrvaneReverb::prism;
    // The switch is seen at the first block of this run, so sample 0 is the start of the fade;
    // 4096 samples leave 568 after its end.
    auto output = fixture.runConstant (0.0f, 0.0f, 8 * blockSize);

    // round (0.08 x 44100) = 3528 samples, the outgoing engine from weight 1 down to 0.
    constexpr int length = 3528;
    // The weight at k is (3528 - k) / 3528: 1 at k = 0, 0.7166 at 1000 and about 0.00028 at 3527.
    for (const auto k : { 0, 1, 1000, 2000, 3527 })
        EXPECT_NEAR (output.getSample (0, k), (float) (length - k) / length, 1e-5f) << k;

    for (int k = length; k < output.getNumSamples(); ++k)
        ASSERT_EQ (output.getSample (0, k), 0.0f) << k;

    // The incoming engine starts clean; the outgoing one is cleared once it has faded out.
    EXPECT_EQ (fixture.stub (OrvaneReverb::prism).resets, prismResets + 1);
    EXPECT_EQ (fixture.stub (OrvaneReverb::eventHorizon).resets, eventHorizonResets + 1);
}

TEST (OrvaneReverb, TheLegacyEngineKeepsItsTailAcrossSwitchesAndBypass)
{
    ReverbFixture fixture (OrvaneReverb::legacy);
    auto& legacy = fixture.stub (OrvaneReverb::legacy);
    fixture.settle();

    // Switching to Legacy, and fading Singularity out on the Legacy path, clears neither.
    fixture.snapshot.fxSlots.reverbAlgorithm[0] = OrvaneReverb::singularity;
    fixture.settle();
    // Counted after the fade to Singularity has ended, so what follows measures the way back to
    // Legacy alone.
    const auto legacyResets = legacy.resets;
    const auto singularityResets = fixture.stub (OrvaneReverb::singularity).resets;
    fixture.snapshot.fxSlots.reverbAlgorithm[0] = OrvaneReverb::legacy;
    fixture.settle();
    EXPECT_EQ (legacy.resets, legacyResets);
    EXPECT_EQ (fixture.stub (OrvaneReverb::singularity).resets, singularityResets);

    // Bypass on the Legacy path: the block passes untouched and the engine is not called.
    fixture.snapshot.fxSlots.reverbBypass[0] = true;
    const auto blocksBefore = legacy.blocks;
    auto output = fixture.runConstant (0.3f, -0.2f, 3 * blockSize);
    EXPECT_EQ (legacy.blocks, blocksBefore);
    EXPECT_EQ (legacy.resets, legacyResets);
    EXPECT_EQ (output.getSample (0, 700), 0.3f);
    EXPECT_EQ (output.getSample (1, 700), -0.2f);

    fixture.snapshot.fxSlots.reverbBypass[0] = false;
    fixture.settle();
    EXPECT_GT (legacy.blocks, blocksBefore);
}

TEST (OrvaneReverb, BypassOnTheNewerPathClearsTheEnginesAndPreDelayOnceAndPassesTheBlock)
{
    ReverbFixture fixture (OrvaneReverb::prism);
    auto& prism = fixture.stub (OrvaneReverb::prism);
    fixture.snapshot.fxSlots.reverbPreDelay[0] = 5.0f;
    fixture.settle();
    fixture.runConstant (0.5f, 0.5f, blockSize);    // the pre-delay line now holds 5 ms of 0.5
    const auto resetsBefore = prism.resets;

    fixture.snapshot.fxSlots.reverbBypass[0] = true;
    auto output = fixture.runConstant (0.25f, 0.5f, 4 * blockSize);

    // Four bypassed blocks give one reset: the clearing is done once per bypass, not once per
    // block.
    EXPECT_EQ (prism.resets, resetsBefore + 1);
    EXPECT_EQ (output.getSample (0, 1500), 0.25f);
    EXPECT_EQ (output.getSample (1, 1500), 0.5f);

    // Released: the tail starts from silence, so silence comes out.
    fixture.snapshot.fxSlots.reverbBypass[0] = false;
    // The stub passes its input on, so any 0.5 left in the pre-delay line would come out here
    // within the first 221 samples.
    output = fixture.runConstant (0.0f, 0.0f, blockSize);
    EXPECT_EQ (output.getMagnitude (0, blockSize), 0.0f);
    EXPECT_EQ (prism.resets, resetsBefore + 1);
}

TEST (OrvaneReverb, MixZeroGivesTheDrySignalOnBothPathsOnceSettled)
{
    for (const auto algorithm : { (int) OrvaneReverb::legacy, (int) OrvaneReverb::singularity })
    {
        ReverbFixture fixture (algorithm);
        // A wet level of 0.7 would show in either check if the mix left a trace of it. The fixture
        // starts at mix 1, so settle is needed to let the glide to 0 end.
        fixture.stub (algorithm).constant = true;
        fixture.stub (algorithm).value = 0.7f;
        fixture.snapshot.fxSlots.reverbMix[0] = 0.0f;
        fixture.settle();

        auto output = fixture.runConstant (0.125f, -0.25f, 2 * blockSize);
        EXPECT_EQ (output.getSample (0, 3), 0.125f) << algorithm;
        EXPECT_EQ (output.getSample (1, 900), -0.25f) << algorithm;
    }
}

TEST (OrvaneReverb, DuckingLowersTheWetPathByTheInputsLevel)
{
    // A steady input of level e settles the detector at e: the wet gain is 1 - ducking x min (2e, 1).
    struct Case { int algorithm; float ducking; float level; float expectedGain; };
    // Ducking 1 at level 0.25 gives 1 - 1 x 0.5 = 0.5; at level 0.75 the doubled level is held at
    // 1, so the gain is 0. Ducking 0.5 at level 0.1 gives 1 - 0.5 x 0.2 = 0.9.
    const Case cases[] = {
        { OrvaneReverb::eventHorizon, 1.0f, 0.25f, 0.5f },
        { OrvaneReverb::eventHorizon, 0.5f, 0.25f, 0.75f },
        { OrvaneReverb::eventHorizon, 1.0f, 0.75f, 0.0f },
        { OrvaneReverb::eventHorizon, 0.0f, 0.75f, 1.0f },
        { OrvaneReverb::legacy, 1.0f, 0.25f, 0.5f },
        { OrvaneReverb::legacy, 0.5f, 0.1f, 0.9f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "algorithm " << c.algorithm << " ducking " << c.ducking);
        ReverbFixture fixture (c.algorithm);
        fixture.snapshot.fxSlots.reverbDucking[0] = c.ducking;
        fixture.settle();

        const auto output = fixture.runConstant (c.level, c.level, 40 * blockSize);   // 93 attack times
        // The detector needs time to reach the level, so only the last sample is compared: 0.25 x
        // 0.5 = 0.125 in the first case.
        const auto last = output.getNumSamples() - 1;
        EXPECT_NEAR (output.getSample (0, last), c.level * c.expectedGain, 2e-4f);
        EXPECT_NEAR (output.getSample (1, last), c.level * c.expectedGain, 2e-4f);
    }
}

TEST (OrvaneReverb, WidthNarrowsTheWetSideSignal)
{
    // A pure side signal (+0.5, -0.5) keeps width x 0.5 on each side.
    for (const auto algorithm : { (int) OrvaneReverb::legacy, (int) OrvaneReverb::eventHorizon })
    {
        for (const auto width : { 0.0f, 0.5f, 1.0f })
        {
            ReverbFixture fixture (algorithm);
            fixture.snapshot.fxSlots.reverbWidth[0] = width;
            fixture.settle();

            // Left and right cancel in the mid signal, so only the side remains: width 0.5 gives
            // 0.25 and -0.25, width 0 gives silence.
            const auto output = fixture.runConstant (0.5f, -0.5f, 4 * blockSize);
            EXPECT_NEAR (output.getSample (0, 2000), 0.5f * width, 1e-6f) << algorithm << " width " << width;
            EXPECT_NEAR (output.getSample (1, 2000), -0.5f * width, 1e-6f) << algorithm << " width " << width;
        }
    }
}

TEST (OrvaneReverb, EnginesReceiveTheClampedAndModulatedValues)
{
    ReverbFixture fixture (OrvaneReverb::eventHorizon);
    auto& s = fixture.snapshot.fxSlots;
    s.reverbSize[0] = 2.0f;
    s.reverbTone[0] = -1.0f;
    s.reverbLowDecay[0] = 0.25f;
    s.reverbCharacter[0] = std::numeric_limits<float>::quiet_NaN();
    s.reverbFreeze[0] = true;
    s.reverbMix[0] = 0.5f;

    // An offset covers a share of the distance to the end of the range: 0.25 + 1 x 0.75 = 1 for
    // low decay, and 0.5 - 0.5 x 0.5 = 0.25 for mix.
    ModulatedFxBlock offsets;
    offsets.offsets[(size_t) FxModTarget::reverbLowDecay][0] = 1.0f;    // to the top
    offsets.offsets[(size_t) FxModTarget::reverbMix][0] = -0.5f;        // half way down
    // Given before the run, which calls updateParameters ahead of its block: the offsets must
    // survive that call.
    fixture.reverb->updateModulatedParameters (offsets);
    fixture.runConstant (0.0f, 0.0f, blockSize);

    const auto& p = fixture.stub (OrvaneReverb::eventHorizon).last;
    EXPECT_EQ (p.size, 1.0f);
    EXPECT_EQ (p.tone, 0.0f);
    EXPECT_EQ (p.lowDecay, 1.0f);
    EXPECT_EQ (p.character, 0.0f);
    EXPECT_FLOAT_EQ (p.mix, 0.25f);
    EXPECT_TRUE (p.freeze);

    // An algorithm index outside the list selects the nearest end.
    for (const auto& [index, expected] : { std::pair { 7, 3 }, std::pair { -2, 0 } })
    {
        ReverbFixture clamped (index);
        clamped.settle();
        EXPECT_GT (clamped.stub (expected).blocks, 0) << index;
    }
}

TEST (OrvaneReverb, EveryTenTwentyFourSamplesMakeOneVisualFrameAndAFullRingKeepsTheOldest)
{
    ReverbFixture fixture (OrvaneReverb::eventHorizon);
    auto& s = fixture.snapshot.fxSlots;
    s.reverbLowDecay[0] = 1.0f;
    s.reverbTone[0] = 0.65f;
    s.reverbMix[0] = 0.0f;
    fixture.settle();

    // settle has left frames in the ring. It ended on a frame boundary, so once they are read, the
    // next frame starts with the first input sample.
    ReverbVisualFrame frame;
    while (fixture.reverb->readVisualFrame (frame)) {}

    // Five stretches of 1024 samples at levels 0.1 .. 0.5, in blocks of 300 (frames span blocks).
    juce::AudioBuffer<float> input (2, 5 * 1024);
    // The integer division raises the level by 0.1 after each 1024 samples. The alternating sign
    // keeps the magnitude constant within a stretch, so the envelope is flat there.
    for (int i = 0; i < input.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            input.setSample (c, i, (i % 2 == 0 ? 1.0f : -1.0f) * 0.1f * (float) (1 + i / 1024));

    // 1024 is not a multiple of 300: the first frame ends 124 samples into the fourth block.
    for (int start = 0; start < input.getNumSamples(); start += 300)
    {
        fixture.update();
        const auto length = juce::jmin (300, input.getNumSamples() - start);
        juce::dsp::AudioBlock<float> block (input.getArrayOfWritePointers(), 2, (size_t) start, (size_t) length);
        fixture.reverb->process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    // Three of the five frames were kept, the oldest ones at 0.1, 0.2 and 0.3; those at 0.4 and
    // 0.5 found the ring full and were dropped.
    for (int k = 0; k < 3; ++k)
    {
        ASSERT_TRUE (fixture.reverb->readVisualFrame (frame)) << k;
        EXPECT_NEAR (frame.inputEnvelope[0], 0.1f * (float) (k + 1), 1e-6f);
        EXPECT_NEAR (frame.inputEnvelope[511], 0.1f * (float) (k + 1), 1e-6f);
        EXPECT_NEAR (frame.outputEnvelope[300], 0.1f * (float) (k + 1), 1e-6f);  // mix 0: the dry signal
    }

    // The failed read must leave frame filled, as the checks below still use it.
    EXPECT_FALSE (fixture.reverb->readVisualFrame (frame));

    // Event Horizon, low decay 1, tone 0.65: low factor 2^0.75, high factor 1.
    EXPECT_EQ (frame.algorithm, OrvaneReverb::eventHorizon);
    EXPECT_EQ (frame.sampleRate, sampleRate);
    // Pairs of position and decay. The low decay lifts the first two points above 0.5; the high
    // factor of 1 leaves the others there.
    const float expected[5][2] = { { 0.05f, 0.6875f }, { 0.15f, 0.5328125f }, { 0.4f, 0.5f }, { 0.75f, 0.5f }, { 0.95f, 0.5f } };
    for (size_t k = 0; k < 5; ++k)
    {
        EXPECT_FLOAT_EQ (frame.decayCurve[k].position, expected[k][0]);
        EXPECT_NEAR (frame.decayCurve[k].decay, expected[k][1], 1e-6f) << k;
    }
}

TEST (OrvaneReverb, BlocksBeyondThePreparedSizeOrChannelsPassUnchanged)
{
    ReverbFixture fixture (OrvaneReverb::eventHorizon, 2);
    fixture.stub (OrvaneReverb::eventHorizon).constant = true;
    fixture.stub (OrvaneReverb::eventHorizon).value = 0.9f;
    const auto blocksBefore = fixture.stub (OrvaneReverb::eventHorizon).blocks;

    juce::AudioBuffer<float> tooLong (2, blockSize + 1);
    // 64 samples fit the prepared size, so here the third channel is the reason to skip the block,
    // as the one extra sample is for the other buffer.
    juce::AudioBuffer<float> tooWide (3, 64);
    for (auto* buffer : { &tooLong, &tooWide })
    {
        buffer->clear();
        juce::dsp::AudioBlock<float> block (*buffer);
        fixture.reverb->process (juce::dsp::ProcessContextReplacing<float> (block));
        EXPECT_EQ (buffer->getMagnitude (0, buffer->getNumSamples()), 0.0f);
    }

    EXPECT_EQ (fixture.stub (OrvaneReverb::eventHorizon).blocks, blocksBefore);
}

TEST (OrvaneReverb, TheLegacyEngineRingsLongerForALargerRoom)
{
    // The module's own engines: an impulse into Legacy at mix 1 leaves a tail whose level
    // 0.5 s later grows with the size.
    const auto tailLevel = [] (float size)
    {
        OrvaneReverb reverb;
        reverb.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        ParameterSnapshot snapshot;
        auto& s = snapshot.fxSlots;
        s.reverbSize[0] = size;
        s.reverbTone[0] = 0.5f;
        s.reverbMix[0] = 1.0f;
        s.reverbWidth[0] = 1.0f;

        // The impulse comes after 2048 samples, about 46 ms, so the 20 ms parameter glides have
        // ended.
        auto buffer = impulse (2 * (int) sampleRate, 4 * blockSize);
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            reverb.updateParameters (snapshot);
            const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
            juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, (size_t) start, (size_t) length);
            reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        // Both windows last 4410 samples, or 100 ms. The early one starts at the impulse, the late
        // one at sample 44100, which is 42052 samples or about 0.95 s after it.
        const auto early = rms (buffer.getReadPointer (0), 4 * blockSize, 4 * blockSize + 4410);
        const auto late = rms (buffer.getReadPointer (0), (int) sampleRate, (int) sampleRate + 4410);
        // With almost no early level the ratio would mean nothing. The ASSERT macros can't be used
        // in a lambda that returns a value.
        EXPECT_GT (early, 1e-4);
        // The ratio takes out the difference in loudness between sizes and leaves how far the tail
        // has decayed.
        return late / early;
    };

    const auto small = tailLevel (0.2f);
    const auto large = tailLevel (0.9f);
    EXPECT_LT (small, 0.05);
    EXPECT_GT (large, 4.0 * small);
}

TEST (OrvaneReverb, ProcessingSwitchesAndBypassAllocateNothing)
{
    OrvaneReverb reverb;
    reverb.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    ParameterSnapshot snapshot;
    snapshot.fxSlots.reverbMix[0] = 0.5f;
    snapshot.fxSlots.reverbDucking[0] = 0.5f;
    snapshot.fxSlots.reverbPreDelay[0] = 20.0f;

    // The objects the loop needs are made ahead of the guard, because creating a buffer allocates.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (3);
    ReverbVisualFrame frame;

    orvane::test::AudioThreadGuard guard;
    for (int b = 0; b < 40; ++b)
    {
        // Switches after five blocks, or 2560 samples, which is shorter than the 3528-sample
        // crossfade, so a new switch can arrive while a fade is still running.
        snapshot.fxSlots.reverbAlgorithm[0] = (b / 5) % 4;
        // Bypasses one block in seven: 6, 13, 20, 27 and 34. Block 20 also brings a switch, so
        // both happen together.
        snapshot.fxSlots.reverbBypass[0] = b % 7 == 6;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);

        reverb.updateParameters (snapshot);
        juce::dsp::AudioBlock<float> block (buffer);
        reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
        reverb.readVisualFrame (frame);
    }
    // Disarmed before the check, as reporting a failure may allocate.
    guard.disarm();

    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}
