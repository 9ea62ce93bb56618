/*
 * Checks what ModulationFxTelemetry hands to a reader: frames of 512 samples per channel, and the
 * parameter state that goes with them. The first two tests drive it directly through the local
 * capture helper, whose numbered samples let a frame prove its origin. The last one runs a whole
 * Chorus and Phaser and compares the published frame with their output buffer. In each test
 * prepare comes before the first capture, and where a state is read, readScope has been called
 * first.
 */
#include "FX/Modules/Chorus.h"
#include "FX/Modules/ModulationFxTelemetry.h"
#include "FX/Modules/Phaser.h"
#include "FxModuleTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** Captures a block of `channels` (1..3) whose sample i of channel c holds 100000 c + first + i,
    so a frame shows where its samples came from.
*/
void capture (ModulationFxTelemetry& telemetry, int channels, int first, int length, float rate)
{
    // The buffer has three channels whatever is asked for; the block below is a view of the first
    // ones, so the count under test is the block's own. The values stay under 2^24, where a float
    // holds each integer exactly, which is why the tests may compare with EXPECT_EQ.
    juce::AudioBuffer<float> buffer (3, length);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, (float) (100000 * c + first + i));

    const auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) channels);
    telemetry.capture (block, { rate, 0.5f, 0.25f, 0.75f });
}
} // namespace

TEST (ModulationFxTelemetry, AnUnreadRingKeepsThreeFramesAndCapturesAgainAfterARead)
{
    ModulationFxTelemetry telemetry;
    telemetry.prepare (2);

    // Six frames' worth in blocks of 384: frames span blocks.
    for (int first = 0; first < 6 * 512; first += 384)
        capture (telemetry, 2, first, 384, (float) first);

    FxScopeFrame frame;
    ModulationFxState state;
    // Eight blocks make 3072 samples, six frames. Nothing is read meanwhile, so frames 0 to 2 fill
    // the ring and the later ones are dropped rather than overwriting the oldest; the first read
    // therefore still starts at sample 0.
    ASSERT_TRUE (telemetry.readScope (frame));
    EXPECT_EQ (frame.numChannels, 2);
    EXPECT_EQ (frame.samples[0][0], 0.0f);
    EXPECT_EQ (frame.samples[1][511], 100511.0f);

    // The state of a frame is that of its last block: the block starting at 384 ends frame 0.
    ASSERT_TRUE (telemetry.readState (state));
    EXPECT_EQ (state.rate, 384.0f);

    for (int k = 1; k < 3; ++k)
    {
        ASSERT_TRUE (telemetry.readScope (frame));
        EXPECT_EQ (frame.samples[0][0], (float) (512 * k)) << k;
        EXPECT_EQ (frame.samples[0][300], (float) (512 * k + 300)) << k;
    }

    EXPECT_FALSE (telemetry.readScope (frame)) << "frames 4 to 6 found the ring full";

    // Room again: the next frame to start is captured.
    capture (telemetry, 2, 6 * 512, 512, 1.0f);
    // Sample 3072 is a frame boundary (8 x 384 = 6 x 512), so this single block of 512 fills a
    // whole frame.
    ASSERT_TRUE (telemetry.readScope (frame));
    EXPECT_EQ (frame.samples[0][0], (float) (6 * 512));
    EXPECT_EQ (frame.samples[0][511], (float) (7 * 512 - 1));
}

TEST (ModulationFxTelemetry, CapturesOnlyTheChannelsThatBothTheModuleAndTheBlockHave)
{
    struct Case { int prepared; int block; int expected; };
    // The expected count is the smallest of prepared, block and two: 8 prepared and 3 in the block
    // still give 2.
    for (const auto& c : { Case { 2, 1, 1 }, Case { 1, 2, 1 }, Case { 8, 3, 2 } })
    {
        ModulationFxTelemetry telemetry;
        telemetry.prepare (c.prepared);
        capture (telemetry, c.block, 0, 512, 1.0f);

        FxScopeFrame frame;
        ASSERT_TRUE (telemetry.readScope (frame));
        EXPECT_EQ (frame.numChannels, c.expected) << c.prepared << " " << c.block;
    }
}

TEST (ModulationFxTelemetry, ChorusAndPhaserPublishTheirOutputAndModulatedValues)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<FXModule> module;
        ModulationFxTelemetry& (*telemetry) (FXModule&);
        void (*set) (ParameterSnapshot&, ModulatedFxBlock&);
        ModulationFxState expected;
    };

    // An offset moves a value by that fraction of the way to the end of its range: depth 0.5 + 0.5
    // x (1 - 0.5) = 0.75, mix 0.4 - 0.5 x 0.4 = 0.2. Values without an offset must be published as
    // set.
    Case cases[2] = {
        { "Chorus", std::make_unique<Chorus>(), [] (FXModule& m) -> ModulationFxTelemetry& { return static_cast<Chorus&> (m).getTelemetry(); },
          [] (ParameterSnapshot& s, ModulatedFxBlock& o)
          {
              s.fxSlots.chorusRate[0] = 2.0f;
              s.fxSlots.chorusDepth[0] = 0.5f;
              s.fxSlots.chorusFeedback[0] = 0.3f;
              s.fxSlots.chorusCentreDelay[0] = 10.0f;
              s.fxSlots.chorusMix[0] = 0.4f;
              o.offsets[(size_t) FxModTarget::chorusDepth][0] = 0.5f;     // half way up: 0.75
              o.offsets[(size_t) FxModTarget::chorusMix][0] = -0.5f;      // half way down: 0.2
          },
          { 2.0f, 0.75f, 0.3f, 0.2f } },
        { "Phaser", std::make_unique<Phaser>(), [] (FXModule& m) -> ModulationFxTelemetry& { return static_cast<Phaser&> (m).getTelemetry(); },
          [] (ParameterSnapshot& s, ModulatedFxBlock& o)
          {
              s.fxSlots.phaserRate[0] = 1.5f;
              s.fxSlots.phaserDepth[0] = 0.6f;
              s.fxSlots.phaserFeedback[0] = 0.5f;
              s.fxSlots.phaserCentreFreq[0] = 800.0f;
              s.fxSlots.phaserMix[0] = 0.5f;
              o.offsets[(size_t) FxModTarget::phaserFeedback][0] = 1.0f;  // to the top: 0.95
          },
          { 1.5f, 0.6f, 0.95f, 0.5f } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ParameterSnapshot snapshot;
        ModulatedFxBlock offsets;
        c.set (snapshot, offsets);
        c.module->prepare ({ 48000.0, 256, 2 });
        c.module->updateModulatedParameters (offsets);
        c.module->updateParameters (snapshot);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::Random random (9);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);

        // Two blocks of 256 make exactly one frame. Processing is in place, so afterwards the
        // buffer holds the output that the frame must equal sample for sample.
        orvane::test::processInBlocks (*c.module, buffer, 256);

        FxScopeFrame frame;
        ModulationFxState state;
        ASSERT_TRUE (c.telemetry (*c.module).readScope (frame));
        ASSERT_TRUE (c.telemetry (*c.module).readState (state));

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (frame.samples[(size_t) ch][(size_t) i], buffer.getSample (ch, i));

        EXPECT_FLOAT_EQ (state.rate, c.expected.rate);
        EXPECT_FLOAT_EQ (state.depth, c.expected.depth);
        EXPECT_FLOAT_EQ (state.feedback, c.expected.feedback);
        EXPECT_FLOAT_EQ (state.mix, c.expected.mix);
    }
}
