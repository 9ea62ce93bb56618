/*
 * Pins down how raw audio state becomes the telemetry frame that the performance view reads. The
 * first two tests call the conversion functions directly: voice blocks and decibel levels to view
 * ranges, then a filled frame to its derived estimates and gate. The last two go through
 * PerformanceTelemetryPublisher, first sampling a real processor on one thread, then publishing
 * hand-made frames while a second thread reads them. The threaded test also drives
 * GenomePickFrameExchange, which hands over frames by shared pointer and reports unusable ones as
 * absent.
 */
#include "FX/Modules/Fracture.h"
#include "FX/Modules/Parallax.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Performance/Render/GenomePickFrame.h"
#include "UI/Performance/Render/PerformanceTelemetryPublisher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using namespace orvane::performance;
// Stands for a damaged input. A result that stayed NaN would fail the comparisons below, since NaN
// compares false with every number.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

// Each row writes one raw slot and checks one normalised entry. The numbering differs: raw slot 2
// supplies entries 2 and 3, so the later slots used here, such as 8 and 18, are read back one
// entry higher.
TEST (PerformanceTelemetry, VoiceBlocksAndMetersAreNormalisedAsTheViewReadsThem)
{
    struct Case
    {
        const char* what;
        int input;
        float value;
        int entry;
        float expected;
    };

    // The cutoff position is logarithmic from 20 Hz to 20 kHz: 1000 Hz gives log(1000 / 20) /
    // log(20000 / 20), about 0.566. Phases wrap instead of clamping, so 2.25 becomes 0.25 and
    // -0.25 becomes 0.75. A NaN cutoff falls back to fully open, while a NaN amount falls back to
    // 0.
    const Case cases[] = {
        { "cutoff below 20 Hz", 2, 10.0f, 2, 20.0f },
        { "its position", 2, 10.0f, 3, 0.0f },
        { "a non-finite cutoff's position", 2, notANumber, 3, 1.0f },
        { "a non-finite cutoff", 2, notANumber, 2, 20000.0f },
        { "1 kHz position", 2, 1000.0f, 3, (float) (std::log (50.0) / std::log (1000.0)) },
        { "sixteen voices", 8, 16.0f, 9, 1.0f },
        { "one voice", 8, 1.0f, 9, 0.0f },
        { "level above 1", 0, 3.0f, 0, 1.0f },
        { "pitch unchanged", 1, -7.5f, 1, -7.5f },
        { "a phase past 1", 11, 2.25f, 12, 0.25f },
        { "a negative phase", 14, -0.25f, 15, 0.75f },
        { "a change taken by size", 18, -0.4f, 19, 0.4f },
        { "a non-finite amount", 6, notANumber, 7, 0.0f },
    };

    for (const auto& c : cases)
    {
        OscillatorVisualTelemetry input {};
        // A zeroed block would mean a closed cutoff. This has to come before the row's own value,
        // which overwrites it when the row tests slot 2.
        input[2] = 20000.0f;
        input[(size_t) c.input] = c.value;
        EXPECT_NEAR (normaliseVoiceTelemetry (input)[(size_t) c.entry], c.expected, 1.0e-5f) << c.what;
    }

    // The meter is linear in decibels over 72 dB: -36 gives (-36 + 72) / 72 = 0.5. Values outside
    // the range clamp, and NaN reads as silence.
    for (const auto& [decibels, expected] : { std::pair { -72.0f, 0.0f }, std::pair { 0.0f, 1.0f }, std::pair { -36.0f, 0.5f }, std::pair { -100.0f, 0.0f },
                                             std::pair { 6.0f, 1.0f }, std::pair { notANumber, 0.0f } })
        EXPECT_FLOAT_EQ (meterLevelToUnit (decibels), expected) << decibels;
}

// One frame is derived twice, without and then with the two modules, so the differences in the
// second half come from the module data alone.
TEST (PerformanceTelemetry, TheEstimatesAndTheGateTakeParallaxAndFractureWhenPresent)
{
    PerformanceVisualTelemetryFrame f;
    f.oscillatorA[0] = 0.4f;
    f.oscillatorB[0] = 0.8f;
    f.oscillatorA[8] = 0.2f;
    f.oscillatorB[8] = 0.6f;
    f.oscillatorA[18] = 0.1f;
    f.oscillatorB[18] = 0.3f;
    f.outputPeak = 0.5f;
    f.outputRms = 0.03f;
    f.modWheel = 0.25f;
    f.macros[7] = 0.5f;

    // The energy is 0.3 + 0.225 + 0.05 = 0.575, where 1.2 is the sum of both oscillator levels.
    // Spread and mutation equal the means of entries 8 and 18. Drive builds on the energy: 0.225 +
    // 0.3 * 0.575 = 0.3975.
    deriveTelemetryEstimates (f);
    EXPECT_FLOAT_EQ (f.energyEstimate, 0.25f * 1.2f + 0.45f * 0.5f + 0.2f * 0.25f);
    EXPECT_FLOAT_EQ (f.spreadEstimate, 0.4f);
    EXPECT_FLOAT_EQ (f.mutationEstimate, 0.2f);
    EXPECT_FLOAT_EQ (f.driveEstimate, 0.45f * 0.5f + 0.3f * f.energyEstimate);
    EXPECT_TRUE (f.gate) << "output RMS above 0.02";

    ParallaxVisualState parallax;
    parallax.width = 0.7f;
    parallax.bloom = 0.4f;
    // Out of range on purpose: correlation is clamped to -1, not to 0 as an unsigned amount would
    // be.
    parallax.correlation = -2.0f;
    parallax.skew = 0.5f;
    // The conversion sees just the module state and returns values, so whoever fills the frame
    // must set the presence flag as well.
    f.parallaxPresent = true;
    f.parallaxValues = parallaxTelemetryValues (parallax);
    EXPECT_EQ (f.parallaxValues[4], -1.0f) << "correlation keeps its sign";
    EXPECT_EQ (f.parallaxValues[9], 0.5f);

    FractureVisualState fracture;
    fracture.spread = 0.4f;
    fracture.transportRunning = false;
    fracture.repeatCount = 3;
    fracture.stutterCount = 12;
    // The 1.5 is over range and comes back as a slice gate of 1.
    fracture.events[0] = { true, false, 1.5f, 0.25f };
    f.fracturePresent = true;
    f.fracture = fractureTelemetry (fracture);
    EXPECT_EQ (f.fracture.slices[0].gate, 1.0f);
    EXPECT_TRUE (f.fracture.slices[0].stutter);
    EXPECT_EQ (f.fracture.repeatCount, 3);
    EXPECT_EQ (f.fracture.eventCounter, 12);

    // Deriving again starts from the inputs and does not add to the earlier results: mutation is
    // 0.2 + 0.14 = 0.34, not 0.2 more. The output RMS is still 0.03, which opened the gate before,
    // so a closed gate shows that Fracture's flag has taken over.
    deriveTelemetryEstimates (f);
    EXPECT_FLOAT_EQ (f.spreadEstimate, 0.7f);
    EXPECT_FLOAT_EQ (f.mutationEstimate, 0.2f + 0.35f * 0.4f);
    EXPECT_FLOAT_EQ (f.driveEstimate, 0.45f * 0.5f + 0.3f * f.energyEstimate + 0.25f * 0.4f);
    EXPECT_FALSE (f.gate) << "with Fracture present its fifth flag is the gate";
}

TEST (PerformanceTelemetry, AProcessorIsSampledIntoNumberedFramesOnlyReadersCopy)
{
    CopperWrenAudioProcessor processor;
    PerformanceTelemetryPublisher publisher (processor);
    PerformanceVisualTelemetryFrame frame;
    EXPECT_FALSE (publisher.readTelemetryFrame (frame)) << "nothing published yet";

    // A default frame already holds resting values, such as an open cutoff and a centred pitch
    // wheel, so a view can draw it before any publication.
    const PerformanceVisualTelemetryFrame fresh;
    EXPECT_EQ (fresh.oscillatorA[2], 20000.0f);
    EXPECT_EQ (fresh.oscillatorB[3], 1.0f);
    EXPECT_EQ (fresh.pitchWheel, 0.5f);
    EXPECT_EQ (fresh.tempo, 120.0);
    EXPECT_EQ (fresh.fracture.repeatCount, 1);

    auto* macro = processor.getValueTreeState().getParameter ("MACRO3");
    ASSERT_NE (macro, nullptr);
    // The host value runs from 0 to 1, while the frame carries the parameter's own range, hence
    // the conversion in the check on macros[2].
    macro->setValueNotifyingHost (0.75f);

    // Sampling also publishes: the read further down succeeds without a separate publish call.
    const auto first = publisher.sampleTelemetryFrame();
    EXPECT_EQ (first.sequence, 1u);
    // The mask comes to 0x4f, leaving bits 0x10 and 0x20 clear.
    EXPECT_EQ (first.present, 0x1u | 0x2u | 0x4u | 0x8u | 0x40u) << "no Fracture or Parallax in the chain";
    EXPECT_NEAR (first.macros[2], macro->convertFrom0to1 (0.75f), 1.0e-6f);
    EXPECT_EQ (first.oscillatorA[2], 20000.0f) << "a silent oscillator reads its open cutoff";
    EXPECT_EQ (first.outputRms, 0.0f);
    EXPECT_FALSE (first.gate);

    ASSERT_TRUE (publisher.readTelemetryFrame (frame));
    EXPECT_EQ (frame.sequence, 1u);
    EXPECT_EQ (publisher.sampleTelemetryFrame().sequence, 2u);
}

// Every published value carries a relation between its own fields, so a mixture of two
// publications gives itself away. With sequence 10 the macro must be 3; a macro of 2 left from
// sequence 9 counts as torn.
TEST (PerformanceTelemetry, FramesCrossThreadsWhole)
{
    CopperWrenAudioProcessor processor;
    PerformanceTelemetryPublisher publisher (processor);
    GenomePickFrameExchange picks;
    std::atomic<bool> running { true };
    std::atomic<int> torn { 0 }, reads { 0 };

    // The thread works on this function's locals by reference, so it has to be joined before they
    // go out of scope.
    std::thread reader ([&]
    {
        PerformanceVisualTelemetryFrame frame;
        GenomePickFrame pick;

        while (running.load())
        {
            if (publisher.readTelemetryFrame (frame))
            {
                ++reads;
                torn += frame.macros[0] != (float) (frame.sequence % 7) ? 1 : 0;
            }

            if (picks.readPickFrame (pick))
                torn += (pick.id != pick.viewportWidth || (int) pick.rings.size() != 1 + (int) (pick.id % 3)) ? 1 : 0;
        }
    });

    PerformanceVisualTelemetryFrame frame;
    const auto until = juce::Time::getMillisecondCounter() + 1000;

    // Runs for at least a second and until 100 frames were read, so a reader that starts late
    // cannot make the test pass without comparing anything.
    for (std::uint64_t n = 1; juce::Time::getMillisecondCounter() < until || reads.load() < 100; ++n)
    {
        frame.sequence = n;
        frame.macros[0] = (float) (n % 7);
        publisher.publishTelemetryFrame (frame);

        // A new object each round, because a reader may still hold the one published before.
        auto pick = std::make_shared<GenomePickFrame>();
        pick->id = pick->viewportWidth = (int) n;
        pick->viewportHeight = 10;
        pick->rings.resize (1 + n % 3);
        picks.publish (std::move (pick));
    }

    running = false;
    // The counters are final only after the join.
    reader.join();
    EXPECT_EQ (torn.load(), 0);
    EXPECT_GT (reads.load(), 0);

    // A frame without rings, without a viewport or not valid reads as absent.
    const auto pickFrame = [] (int rings, int height, int valid)
    {
        auto pick = std::make_shared<GenomePickFrame>();
        pick->viewportWidth = 8;
        pick->viewportHeight = height;
        pick->valid = valid;
        pick->rings.resize ((size_t) rings);
        return pick;
    };

    GenomePickFrame out;
    // A usable frame first, so that each rejection below is due to the one value its row changes.
    // Publishing an unusable frame also hides the good one before it.
    picks.publish (pickFrame (1, 8, 1));
    EXPECT_TRUE (picks.readPickFrame (out));

    for (const auto& [rings, height, valid] : { std::tuple { 0, 8, 1 }, std::tuple { 1, 0, 1 }, std::tuple { 1, 8, 0 } })
    {
        picks.publish (pickFrame (rings, height, valid));
        EXPECT_FALSE (picks.readPickFrame (out)) << rings << " " << height << " " << valid;
    }

    picks.clear();
    EXPECT_FALSE (picks.readPickFrame (out));
}
