#include "Processor/CopperWrenAudioProcessor.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

/*  Patches rendered through the whole processor in uneven host blocks, pinned bit for bit.

    The voices skip work whose inputs did not change from one block to the next (targets,
    envelope coefficients, filter designs, kernel set-up). Such shortcuts must give exactly the
    samples the full work gives, at every block size and across the events that do change the
    inputs: notes starting and stopping part-way into a block, pitch bend and mod wheel,
    parameter moves between blocks. Each patch is rendered in blocks of 1, 7, 32, 113 and 256
    samples in turn and its bytes compared with a digest.

    The digests were recorded from the renders of the code as it stood before any of those
    shortcuts, where each block recomputed everything (commit 600c76b, and 2cdc604 for the
    block-rate routes; test build, assertions on), and must not be regenerated to make a
    change pass: a change meant to alter the sound says so and updates them after it has been
    listened to and measured. They were taken again when a note began to read its tables at
    its own positions from its first sample instead of gliding there from the voice's last
    note: the renders differ only in each note's first milliseconds and in what the filters
    and effects keep of them. Taken again when a new processor began on the init sound,
    whose amplitude and filter envelopes are the DAHDSR ones rather than the parameters'
    default MSEG (the patch that sets the envelopes itself is unchanged): the same change as
    in the render goldens, mostly in the notes' release. Taken again when a voice's first note
    after preparing began to find its parameter ramps and its filters at rest at its own
    settings, as a later note does, instead of fading its levels in, gliding its tuning (the
    init sound's 7 cents on oscillator 2, whose phase then lagged for the whole note), offsets
    and cutoffs up from 0 and its ladder in from 200 Hz over 50 ms (more slowly under a moving
    cutoff): each render differs most (by 0.54 to 1.62) 10 to 25 ms in, and by less than 0.001
    from 0.20 to 0.26 s on, in the release. Every random source (noise, Delta modulator, unison phases and
    drift) stays off, so the renders are reproducible, and the stacks stay at four lanes or
    fewer, which every x86-64 machine reads with the same instructions.
*/
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int maximumBlock = 256;
constexpr int totalSamples = 14000;
constexpr int releaseAt = 9000;
constexpr int moveAt = 4500;
constexpr std::array<int, 5> blockSizes { 1, 7, 32, 113, 256 };
constexpr int numNotes = 8;

using Settings = std::vector<std::pair<const char*, float>>;

struct Patch
{
    const char* name;
    Settings settings;
    Settings moves;     // set between blocks once the render passes moveAt
    const char* digest;
};

void setPlain (CopperWrenAudioProcessor& processor, const char* id, float plainValue)
{
    auto* p = processor.getValueTreeState().getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
}

std::vector<float> renderInUnevenBlocks (const Patch& patch)
{
    CopperWrenAudioProcessor processor;

    for (const auto& [id, value] : patch.settings)
        setPlain (processor, id, value);

    processor.prepareToPlay (sampleRate, maximumBlock);

    std::vector<float> samples;
    samples.reserve ((size_t) totalSamples * 2);
    juce::AudioBuffer<float> buffer (2, maximumBlock);
    bool moved = false;

    // Events at absolute sample times, each delivered inside the block that holds it.
    auto eventsIn = [] (int start, int length)
    {
        juce::MidiBuffer midi;

        auto add = [&] (const juce::MidiMessage& message, int time)
        {
            if (time >= start && time < start + length)
                midi.addEvent (message, time - start);
        };

        for (int v = 0; v < numNotes; ++v)
        {
            const int note = 38 + 5 * v;
            add (juce::MidiMessage::noteOn (1, note, (juce::uint8) (60 + 7 * v)), 3 + 29 * v);
            add (juce::MidiMessage::noteOff (1, note), releaseAt + 41 * v);
        }

        add (juce::MidiMessage::pitchWheel (1, 11000), 2100);
        add (juce::MidiMessage::controllerEvent (1, 1, 90), 3300);
        add (juce::MidiMessage::pitchWheel (1, 8192), 6100);
        return midi;
    };

    for (int start = 0, b = 0; start < totalSamples; ++b)
    {
        const int length = std::min (blockSizes[(size_t) b % blockSizes.size()], totalSamples - start);

        if (! moved && start >= moveAt)
        {
            for (const auto& [id, value] : patch.moves)
                setPlain (processor, id, value);

            moved = true;
        }

        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, 0, length);
        block.clear();
        auto midi = eventsIn (start, length);
        processor.processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            samples.insert (samples.end(), block.getReadPointer (ch), block.getReadPointer (ch) + length);

        start += length;
    }

    return samples;
}

juce::String digestOf (const std::vector<float>& samples)
{
    return juce::SHA256 (samples.data(), samples.size() * sizeof (float)).toHexString().removeCharacters (" ");
}

// Modulation sources: 1 and 2 are LFO 1 and 2, 6 the filter envelope, 7 modulation envelope 1,
// 13 velocity, 14 note, 25 mod wheel. Destinations: 1 pitch, 7 FM amount, 8 and 11 the cutoffs,
// 15 mix, 16 pulse width 1, 18 pan, 21 and 22 the oscillator levels, 23 unison 1 detune, 33
// table position 1, 58 LFO 2's rate. A constant offset (velocity, note) on a ramp that a move
// sets running keeps the ramp running across many block boundaries with unchanged modulation.
const std::vector<Patch>& patches()
{
    static const std::vector<Patch> list {
        { "DefaultPatch", {}, { { "FILTER1_CUTOFF", 2500.0f } },
          "d84b9c0a00ed68ccba1bcfc1cb30e3d83df5056180cf6b4233d6079c1928a7d3" },

        { "LfosOnTablePositionAndCutoff",
          { { "OSC1_WT_POSITION", 0.2f }, { "OSC1_UNISON_VOICES", 3.0f }, { "OSC1_UNISON_DETUNE", 0.25f },
            { "FILTER1_CUTOFF", 1500.0f }, { "FILTER1_RESONANCE", 0.5f },
            { "LFO1_RATE", 7.0f }, { "LFO2_RATE", 3.0f },
            { "MOD1_SRC", 1.0f }, { "MOD1_DST", 33.0f }, { "MOD1_DEPTH", 0.5f },
            { "MOD2_SRC", 2.0f }, { "MOD2_DST", 8.0f }, { "MOD2_DEPTH", 0.4f } },
          { { "OSC1_WT_POSITION", 0.6f }, { "MOD2_DEPTH", -0.3f } },
          "a1b4d748ecb4cd29f15d1b36d55600f892703843a04ada40f67c36b0d2f9866c" },

        { "EnvelopesOnPitchCutoffAndLevels",
          { { "AMP_MODE_SWITCH", 0.0f }, { "ATTACK", 0.02f }, { "DECAY", 0.1f }, { "SUSTAIN", 0.6f }, { "RELEASE", 0.04f },
            { "FILTER_MODE_SWITCH", 0.0f }, { "FILTER_ATTACK", 0.01f }, { "FILTER_DECAY", 0.15f },
            { "FILTER1_CUTOFF", 600.0f }, { "FILTER1_ENV_AMOUNT", 4000.0f },
            { "MOD1_ATTACK", 0.03f }, { "MOD1_DECAY", 0.2f }, { "MOD1_SUSTAIN", 0.3f },
            { "MOD1_SRC", 7.0f }, { "MOD1_DST", 1.0f }, { "MOD1_DEPTH", 0.2f },
            { "MOD2_SRC", 6.0f }, { "MOD2_DST", 15.0f }, { "MOD2_DEPTH", 0.5f },
            { "MOD3_SRC", 13.0f }, { "MOD3_DST", 22.0f }, { "MOD3_DEPTH", -0.4f },
            { "MOD4_SRC", 13.0f }, { "MOD4_DST", 33.0f }, { "MOD4_DEPTH", 0.3f },
            { "MOD5_SRC", 14.0f }, { "MOD5_DST", 18.0f }, { "MOD5_DEPTH", 0.5f } },
          { { "SUSTAIN", 0.4f }, { "MOD1_DECAY", 0.05f }, { "OSC1_WT_POSITION", 0.7f }, { "PAN", 0.3f } },
          "730711b9ee0ff67ca9cd593a0b32fd52e25593ca60a197dd3a194111189d9bfe" },

        { "UnisonFmAndBothFilters",
          { { "OSC1_UNISON_VOICES", 4.0f }, { "OSC1_UNISON_DETUNE", 0.4f }, { "OSC1_UNISON_SPREAD", 0.7f },
            { "OSC2_ENGINE_TYPE", 1.0f }, { "OSC2_UNISON_VOICES", 3.0f }, { "OSC2_SEMITONE", 12.0f },
            { "FM_DEPTH_A_B", 0.6f }, { "FM_AMOUNT", 0.5f },
            { "FILTER1_TYPE", 11.0f }, { "FILTER1_CUTOFF", 3000.0f }, { "FILTER1_RESONANCE", 0.3f },
            { "FILTER2_TYPE", 1.0f }, { "FILTER2_CUTOFF", 900.0f }, { "FILTER2_DRIVE", 0.4f },
            { "FILTER_ROUTING", 1.0f }, { "FILTER_BALANCE", 0.35f },
            { "LFO3_RATE", 4.0f },
            { "MOD1_SRC", 3.0f }, { "MOD1_DST", 11.0f }, { "MOD1_DEPTH", 0.5f },
            { "MOD2_SRC", 1.0f }, { "MOD2_DST", 23.0f }, { "MOD2_DEPTH", 0.3f },
            { "MOD3_SRC", 25.0f }, { "MOD3_DST", 21.0f }, { "MOD3_DEPTH", -0.3f } },
          { { "FM_DEPTH_A_B", 1.2f }, { "FILTER2_CUTOFF", 400.0f }, { "OSC1_UNISON_DETUNE", 0.1f } },
          "0c86a8ffec9cd1385f18820f9b0c4e69be5781958d441805d99f14d94dfc5d3c" },

        { "FeedbackSyncAndOversampling",
          { { "OSC1_ENGINE_TYPE", 0.0f }, { "OSC2_ENGINE_TYPE", 1.0f }, { "OSC2_SEMITONE", 5.0f },
            { "FM_DEPTH_B_A", 0.3f }, { "OSC_SYNC", 1.0f }, { "SUB_LEVEL", 0.3f }, { "MIX", 0.6f },
            { "OVERSAMPLING", 1.0f }, { "FILTER1_TYPE", 7.0f }, { "FILTER1_CUTOFF", 2000.0f },
            { "LFO1_RATE", 5.0f },
            { "MOD1_SRC", 1.0f }, { "MOD1_DST", 16.0f }, { "MOD1_DEPTH", 0.4f },
            { "MOD2_SRC", 1.0f }, { "MOD2_DST", 7.0f }, { "MOD2_DEPTH", 0.3f } },
          { { "FM_DEPTH_B_A", 0.1f }, { "MIX", 0.3f } },
          // Recorded again when a voice at 2x began to hand its own samples to its filter
          // slots, whose down-sampler is then the only one.
          "9f39e28e6945c3de6362588e772615eff089eb3800731add5f9da135565cee01" },

        // Block-rate routes: LFO 1 moves LFO 2's rate, which the processor applies from block
        // to block, and LFO 2 moves the cutoff.
        { "LfoRateModulatedByTheBlockMatrix",
          { { "FILTER1_CUTOFF", 1200.0f }, { "FILTER1_RESONANCE", 0.4f },
            { "LFO1_RATE", 2.0f }, { "LFO2_RATE", 6.0f },
            { "MOD1_SRC", 1.0f }, { "MOD1_DST", 58.0f }, { "MOD1_DEPTH", 0.6f },
            { "MOD2_SRC", 2.0f }, { "MOD2_DST", 8.0f }, { "MOD2_DEPTH", 0.5f } },
          { { "MOD1_DEPTH", -0.4f } },
          "df861fb839091aef2036aceeb8e985b132b1182ca66b92fe420784b9eaa69171" },
    };

    return list;
}
} // namespace

class UnevenBlockRender : public ::testing::TestWithParam<size_t>
{
};

TEST_P (UnevenBlockRender, MatchesTheRenderRecordedBeforeTheBlockShortcuts)
{
    const auto& patch = patches()[GetParam()];
    const auto samples = renderInUnevenBlocks (patch);

    double squares = 0.0;

    for (auto x : samples)
    {
        ASSERT_TRUE (std::isfinite (x));
        squares += (double) x * x;
    }

    // Something is heard: a digest of silence would pin nothing.
    EXPECT_GT (std::sqrt (squares / (double) samples.size()), 1.0e-3) << patch.name;
    EXPECT_EQ (digestOf (samples), juce::String (patch.digest)) << patch.name;
}

INSTANTIATE_TEST_SUITE_P (Patches, UnevenBlockRender, ::testing::Range ((size_t) 0, patches().size()),
                          [] (const auto& instance) { return std::string (patches()[instance.param].name); });
