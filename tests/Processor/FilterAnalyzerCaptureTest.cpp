#include "Processor/CopperWrenAudioProcessor.h"

#include "Support/AudioThreadGuard.h"
#include "Support/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int twoSecondsOfBlocks = (int) (2.0 * sampleRate) / blockSize;

juce::MidiBuffer noteOn (int note)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    return midi;
}
} // namespace

// The voices' output reaches the analyzer from the real block with capture on, while the
// message thread switches capture and drains spectra and the analyzer thread runs: the audio
// thread's part allocates, frees and waits on nothing.
TEST (FilterAnalyzerCapture, ProcessBlockFeedsTheAnalyzerWithoutAllocatingOrLocking)
{
    CopperWrenAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    auto& analyzer = processor.getFilterAnalyzer();
    analyzer.setCaptureEnabled (true);

    juce::AudioBuffer<float> buffer (2, blockSize);
    auto chord = noteOn (60);
    chord.addEvents (noteOn (67), 0, -1, 0);
    processor.processBlock (buffer, chord);

    std::atomic<bool> audioDone { false };
    orvane::test::AudioThreadGuard::Counts counts;
    std::string described;

    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer none;
        orvane::test::AudioThreadGuard guard;

        for (int i = 0; i < twoSecondsOfBlocks; ++i)
            processor.processBlock (block, none);

        guard.disarm();
        counts = guard.getCounts();
        described = guard.describe();
        audioDone = true;
    });

    ORVANE::Visualization::AnalyzerSpectrum spectrum;
    int toggles = 0;

    while (! audioDone)
    {
        processor.drainFilterResponseQueue (spectrum);

        if (++toggles % 50 == 0)
            analyzer.setCaptureEnabled (! analyzer.isCaptureEnabled());

        std::this_thread::yield();
    }

    audio.join();

    // Capture on again: the voices' chord arrives as spectra with a level above the floor.
    analyzer.setCaptureEnabled (true);
    juce::MidiBuffer none;
    const auto published = orvane::test::pollUntil ([&] {
        processor.processBlock (buffer, none);
        juce::Thread::sleep (1);
        return processor.drainFilterResponseQueue (spectrum);
    });

    ASSERT_TRUE (published) << "no spectrum was published";
    EXPECT_GT (*std::max_element (spectrum.bandLevelDb.begin(), spectrum.bandLevelDb.end()), -60.0f);

    if (! orvane::test::AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "audio-thread guard unavailable in this build (sanitizer runtime)";
    EXPECT_TRUE (counts.isClean()) << "audio thread made " << described;
}
