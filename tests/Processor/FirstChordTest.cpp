#include "HeaviestPatch.h"

#include "Support/AudioThreadGuard.h"
#include "Voice/SynthVoice.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

/*  The first chord after preparing costs what any later one does: everything a note touches
    was allocated and written while the processor prepared, so the block that starts sixteen
    notes neither allocates nor takes a page fault of memory touched for the first time.

    The chord is the first block after prepareToPlay, in a process that has rendered nothing
    before (the suite runs in a process of its own), on the plain default patch and on the
    heaviest one. The faults counted are the rendering thread's own minor faults
    (RUSAGE_THREAD); the stack the render can reach is written first, as a host's audio thread
    has long used its own. Before memory was made resident while preparing, the chord took about
    sixty. A fault or two stays possible whatever the product does: the kernel may move a
    resident page (compacting memory) or drop a mapped page of code (reclaiming the page cache
    under pressure), and the next touch of it faults again.

    Nor does the first chord sound different: the voices that play it find their ramps and
    filters where a later chord of the same notes finds them, at rest at the patch's values.
*/
namespace
{
constexpr double sampleRate = 48000.0;
constexpr long faultsTheKernelMayCause = 2;

long minorFaultsOfThisThread()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

/** Writes the next megabyte of this thread's stack, so that its pages are resident before the
    render reaches them.
*/
[[gnu::noinline]] void touchStack()
{
    volatile char region[1024 * 1024];

    for (size_t i = 0; i < sizeof (region); i += 512)
        region[i] = 0;
}

struct ChordCase
{
    const char* name;
    std::function<void (CopperWrenAudioProcessor&)> patch;
    int blockSize;
    int earlierBlockSize = 0; // above 0: prepared first at 44.1 kHz with blocks of this size

    friend void PrintTo (const ChordCase& chord, std::ostream* out) { *out << chord.name; }
};

class FirstChord : public testing::TestWithParam<ChordCase>
{
};

void prepareWithPatch (CopperWrenAudioProcessor& processor, const ChordCase& chordCase)
{
    chordCase.patch (processor);

    if (chordCase.earlierBlockSize > 0)
        processor.prepareToPlay (44100.0, chordCase.earlierBlockSize);

    processor.prepareToPlay (sampleRate, chordCase.blockSize);
}

bool anyVoiceSounds (CopperWrenAudioProcessor& processor)
{
    for (int v = 0; v < CopperWrenAudioProcessor::numVoices; ++v)
        if (processor.getVoices().getVoice (v)->isVoiceActive())
            return true;

    return false;
}

/** The left and right samples of the chord held for 200 ms, then released until every voice is
    free again (the release's own blocks are not kept).
*/
std::array<std::vector<float>, 2> playChord (CopperWrenAudioProcessor& processor, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    auto on = orvane::test::sixteenNoteChord (40);
    juce::MidiBuffer none;
    std::array<std::vector<float>, 2> samples;

    for (int b = 0; b * blockSize < (int) (0.2 * sampleRate); ++b)
    {
        buffer.clear();
        processor.processBlock (buffer, b == 0 ? on : none);

        for (int channel = 0; channel < 2; ++channel)
            samples[(size_t) channel].insert (samples[(size_t) channel].end(), buffer.getReadPointer (channel),
                                              buffer.getReadPointer (channel) + blockSize);
    }

    auto midi = orvane::test::sixteenNoteChord (40, false);

    for (int b = 0; b < 2000 && anyVoiceSounds (processor); ++b)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    return samples;
}
} // namespace

TEST_P (FirstChord, TakesNoAllocationNorPageFaultOnTheRenderingThread)
{
    const auto& chordCase = GetParam();
    CopperWrenAudioProcessor processor;
    prepareWithPatch (processor, chordCase);

    juce::AudioBuffer<float> buffer (2, chordCase.blockSize);
    buffer.clear();
    auto midi = orvane::test::sixteenNoteChord (40);
    juce::MidiBuffer none;
    float peak = 0.0f;

    orvane::test::AudioThreadGuard guard;
    touchStack();
    const auto faultsBefore = minorFaultsOfThisThread();
    guard.reset();

    // The chord's onset: its first block and the blocks while its envelopes open.
    for (int b = 0; b < 8; ++b)
    {
        processor.processBlock (buffer, b == 0 ? midi : none);
        peak = std::max (peak, buffer.getMagnitude (0, chordCase.blockSize));
    }

    const auto faults = minorFaultsOfThisThread() - faultsBefore;
    guard.disarm();

    EXPECT_GT (peak, 0.0f);
    // A sanitizer runtime maps its shadow memory lazily, and the first touch of each shadow page
    // faults whatever the product has made resident: there the count says nothing, as the guard
    // can see nothing.
    if (orvane::test::AudioThreadGuard::isAvailable())
    {
        EXPECT_LE (faults, faultsTheKernelMayCause) << "minor page faults while the first chord rendered";
    }
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}

TEST_P (FirstChord, SoundsAsALaterChordOfTheSameNotes)
{
    // The voices that play the chord after preparing play it again later, every one from where
    // its last note left it: the first chord after loading sounds as every later one does, to
    // the sample.
    const auto& chordCase = GetParam();
    CopperWrenAudioProcessor processor;
    prepareWithPatch (processor, chordCase);

    const auto first = playChord (processor, chordCase.blockSize);
    ASSERT_FALSE (anyVoiceSounds (processor)) << "the chord's release did not end";
    const auto later = playChord (processor, chordCase.blockSize);

    for (size_t channel = 0; channel < 2; ++channel)
    {
        ASSERT_EQ (first[channel].size(), later[channel].size());
        float largest = 0.0f;
        size_t at = 0;

        for (size_t i = 0; i < first[channel].size(); ++i)
        {
            const auto difference = std::abs (first[channel][i] - later[channel][i]);
            at = difference > largest ? i : at;
            largest = std::max (largest, difference);
        }

        EXPECT_EQ (largest, 0.0f) << "channel " << channel << ": the first chord differs by up to " << largest
                                  << ", at sample " << at;
    }
}

INSTANTIATE_TEST_SUITE_P (Patches, FirstChord,
                          testing::Values (ChordCase { "DefaultPatch", [] (CopperWrenAudioProcessor&) {}, 256 },
                                           ChordCase { "HeaviestPatch", orvane::test::setHeaviestPatch, 256 },
                                           ChordCase { "HeaviestPatchInSmallBlocks", orvane::test::setHeaviestPatch, 64 },
                                           ChordCase { "HeaviestPatchPreparedAgain", orvane::test::setHeaviestPatch, 1024, 128 }),
                          [] (const testing::TestParamInfo<ChordCase>& chord) { return std::string (chord.param.name); });
