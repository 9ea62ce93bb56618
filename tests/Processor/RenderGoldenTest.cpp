#include "Processor/CopperWrenAudioProcessor.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <cmath>

/*  A fixed 16-voice patch rendered through the whole processor, pinned bit for bit.

    The patch reaches most of the render path: a factory wavetable at unison 4, a
    virtual-analogue saw a fifth up, the sub oscillator, both filter
    slots, an LFO on the first cutoff, 16 held notes, their release and the tail. Every random
    source (noise, unison phases and drift) stays off, so the render is reproducible. Changes that
    only move code (folders, links, names) must leave these bytes alone. A change meant to
    alter the sound updates expectedDigest, after its author has listened to and measured the
    new render; the level checks below still have to hold. Taken again when a note began to
    read its tables at its own positions from its first sample instead of gliding there from
    the voice's last note (here from 0, each voice's first): only the notes' first
    milliseconds and the filters' memory of them changed. Taken again when a new processor
    began on the init sound, whose amplitude and filter envelopes are the DAHDSR ones rather
    than the parameters' default MSEG: the held notes measure the same (held RMS 0.6188, peak
    2.337); the whole render's RMS went from 0.5030 to 0.5027, the two renders differing by an
    RMS of 0.0107, in the notes' release. Taken again when a voice's first note after preparing
    began to find its parameter ramps and its filters at rest at its own settings, as a later
    note finds them, instead of fading its levels in, gliding oscillator 2's 7 cents of fine
    tuning up from 0 (which left that oscillator a little behind in phase for the whole note)
    and gliding the ladders in from 200 Hz (over 50 ms, and under the LFO's moving cutoff
    closing on it only gradually): the renders differ most, by 2.56, 21 ms in, by less than
    0.001 from 0.48 s on; the whole render's RMS went from 0.5027 to 0.5106.
*/
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int heldBlocks = 40;      // about 0.43 s
constexpr int releaseBlocks = 24;
constexpr const char* expectedDigest = "8559008b7e0f6693d576f0ff697e780c1780bd2d3d09f41cea982522a33bf0ff";

void setPlain (CopperWrenAudioProcessor& processor, const char* id, float plainValue)
{
    auto* p = processor.getValueTreeState().getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
}

struct Render
{
    std::vector<float> samples;     // left and right interleaved per block
    double heldRms = 0.0;
    float peak = 0.0f;
};

Render renderPatch()
{
    CopperWrenAudioProcessor processor;
    auto set = [&processor] (const char* id, float value) { setPlain (processor, id, value); };

    set ("OSC1_ENGINE_TYPE", 1.0f);     // wavetable
    set ("OSC1_WT_TABLE", 12.0f);       // a procedural factory table
    set ("OSC1_WT_POSITION", 0.3f);
    set ("OSC1_UNISON_VOICES", 4.0f);
    set ("OSC1_UNISON_DETUNE", 0.3f);
    set ("OSC2_ENGINE_TYPE", 0.0f);     // virtual analogue
    set ("OSC2_WAVE", 0.0f);            // saw
    set ("OSC2_SEMITONE", 7.0f);
    set ("MIX", 0.4f);
    set ("SUB_LEVEL", 0.2f);
    set ("FILTER1_CUTOFF", 1800.0f);
    set ("FILTER1_RESONANCE", 0.4f);
    set ("MOD1_SRC", 1.0f);             // LFO1
    set ("MOD1_DST", 8.0f);             // Cutoff 1
    set ("MOD1_DEPTH", 0.3f);

    processor.prepareToPlay (sampleRate, blockSize);

    Render render;
    render.samples.reserve ((size_t) (heldBlocks + releaseBlocks) * blockSize * 2);
    juce::AudioBuffer<float> buffer (2, blockSize);
    double heldSquares = 0.0;

    for (int block = 0; block < heldBlocks + releaseBlocks; ++block)
    {
        juce::MidiBuffer midi;

        for (int v = 0; v < CopperWrenAudioProcessor::numVoices; ++v)
        {
            const auto note = 36 + 3 * v;

            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (70 + v)), 7 * v);
            else if (block == heldBlocks)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 5 * v);
        }

        buffer.clear();
        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = buffer.getSample (ch, i);
                render.samples.push_back (x);
                render.peak = std::max (render.peak, std::abs (x));

                if (block >= heldBlocks / 2 && block < heldBlocks)
                    heldSquares += (double) x * x;
            }
    }

    render.heldRms = std::sqrt (heldSquares / ((double) (heldBlocks / 2) * blockSize * 2));
    return render;
}

juce::String digestOf (const std::vector<float>& samples)
{
    return juce::SHA256 (samples.data(), samples.size() * sizeof (float)).toHexString().removeCharacters (" ");
}

/*  Both oscillators on wavetables at 2x oversampling, so that the voices read many morphed rows
    at once: oscillator 1 holds a position set per note by its velocity (sixteen positions that
    stay put), oscillator 2 sweeps its position with an LFO. Rendered in uneven host blocks.
    The digest was taken from the render of the code before the voices shared their morphed
    rows; sharing them must not move a single bit. It was taken again when a voice at 2x began
    to hand its own samples to its filter slots, which then down-sample once, instead of
    down-sampling them for the slots to up-sample again, and once more when wavetables that
    nothing bends began to play at the base rate whatever the oversampling (this render is
    now the one at 1x) and a note to read its tables at its own positions from its first
    sample. Taken again when a new processor began on the init sound's DAHDSR envelopes: the
    render's RMS went from 0.4024 to 0.4015, the two differing by an RMS of 0.0180. Taken again
    when a voice's first note after preparing began to find its parameter ramps and its
    filters at rest at its own settings, as a later note does, instead of fading its levels in
    and gliding its ladder in from 200 Hz over 50 ms: the renders differ most, by 1.61, 29 ms
    in, by less than 0.001 from 0.23 s on; the RMS went from 0.4015 to 0.4205.
*/
constexpr const char* expectedTableDigest = "3c7e3960428ba746e8bf9eb78619f595bde08fbff3062c31f9d84ea1a78b00ec";

std::vector<float> renderTablePatch()
{
    CopperWrenAudioProcessor processor;
    auto set = [&processor] (const char* id, float value) { setPlain (processor, id, value); };

    set ("OSC1_ENGINE_TYPE", 1.0f);
    set ("OSC1_WT_TABLE", 12.0f);
    set ("OSC1_WT_POSITION", 0.2f);
    set ("OSC1_UNISON_VOICES", 4.0f);
    set ("OSC1_UNISON_DETUNE", 0.3f);
    set ("OSC2_ENGINE_TYPE", 1.0f);
    set ("OSC2_WT_TABLE", 20.0f);
    set ("OSC2_WT_POSITION", 0.6f);
    set ("OSC2_UNISON_VOICES", 3.0f);
    set ("OSC2_SEMITONE", 12.0f);
    set ("MIX", 0.5f);
    set ("OVERSAMPLING", 1.0f);
    set ("FILTER1_CUTOFF", 6000.0f);
    set ("MOD1_SRC", 13.0f);            // Velocity
    set ("MOD1_DST", 33.0f);            // WT Pos 1
    set ("MOD1_DEPTH", 0.6f);
    set ("MOD2_SRC", 1.0f);             // LFO1
    set ("MOD2_DST", 34.0f);            // WT Pos 2
    set ("MOD2_DEPTH", 0.3f);

    constexpr int maxBlock = 512;
    constexpr int blockSizes[] { 1, 37, 256, 100, 13, 512, 7, 190, 64, 333 };
    constexpr int numBlocks = 90;
    constexpr int releaseBlock = 60;
    processor.prepareToPlay (sampleRate, maxBlock);

    std::vector<float> samples;
    juce::AudioBuffer<float> buffer (2, maxBlock);

    for (int block = 0; block < numBlocks; ++block)
    {
        const auto n = blockSizes[block % (int) std::size (blockSizes)];
        juce::MidiBuffer midi;

        for (int v = 0; v < CopperWrenAudioProcessor::numVoices; ++v)
        {
            const auto note = 30 + 4 * v;

            if (block == 2 + v / 4)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (20 + 6 * v)), 0);
            else if (block == releaseBlock)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        }

        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                samples.push_back (buffer.getSample (ch, i));
    }

    return samples;
}
} // namespace

TEST (RenderGolden, TwoTablePatchInUnevenBlocksMatchesThePinnedRender)
{
    const auto samples = renderTablePatch();
    double squares = 0.0;

    for (auto x : samples)
    {
        ASSERT_TRUE (std::isfinite (x));
        squares += (double) x * x;
    }

    EXPECT_GT (std::sqrt (squares / (double) samples.size()), 0.05);
    EXPECT_EQ (digestOf (samples), digestOf (renderTablePatch()));
    EXPECT_EQ (digestOf (samples), juce::String (expectedTableDigest));
}

TEST (RenderGolden, SixteenVoicePatchRendersTheSameBytesTwice)
{
    const auto first = renderPatch();
    const auto second = renderPatch();

    EXPECT_EQ (digestOf (first.samples), digestOf (second.samples));
}

TEST (RenderGolden, SixteenVoicePatchMatchesThePinnedRender)
{
    const auto render = renderPatch();

    for (auto x : render.samples)
        ASSERT_TRUE (std::isfinite (x));

    // Sixteen full-level voices sum well above one voice's level (RMS 0.63 when pinned), and
    // the filtered stack never blows up.
    EXPECT_GT (render.heldRms, 0.1);
    EXPECT_LT (render.heldRms, 2.0);
    EXPECT_LT (render.peak, 8.0f);
    EXPECT_EQ (digestOf (render.samples), juce::String (expectedDigest));
}
