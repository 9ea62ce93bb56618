// What an open editor costs on each of its eight tabs, on a private Xvfb as a new user sees
// it: the editor in a window of its own, the processor rendering on a thread of its own at the
// pace of a 48 kHz, 256-sample audio device. First with nothing playing, after the page came to
// rest (its ornaments rest 10 s after the last sound or input), then with eight notes held.
// Each figure is CPU time per second of wall time over 5 s, in % of one core: the message
// thread (every paint and every timer callback), the process without the audio thread (the
// editor's whole cost, with JUCE's timer thread and the X connection's), and the audio thread
// beside. Goal: the editor at most 5 % idle and at most 15 % with eight notes on every page.
// With arguments, only the pages named run (synth sample filter matrix arp fx forge global),
// and "idle" or "notes" runs one of the two; "mode=N" shows the oscillator panels' visual
// mode N (0..5) instead of the one the processor starts with.
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/EditorActivity.h"
#include "UI/Performance/Gl/VirtualDisplay.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
double cpuMs (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

/** Runs the message loop as an idle editor's runs: messages as they come, asleep between. */
void runMessagesFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** The processor played as a device plays it: one 256-sample block every 5.3 ms. */
class DeviceThread
{
public:
    static constexpr int blockSize = 256;
    static constexpr double sampleRate = 48000.0;

    explicit DeviceThread (CopperWrenAudioProcessor& p) : processor (p)
    {
        processor.prepareToPlay (sampleRate, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~DeviceThread()
    {
        stop = true;
        thread.join();
        processor.releaseResources();
    }

    /** Holds eight notes from the next block on (or lets them go). */
    void holdNotes (bool hold) { wantHeld = hold; }

    double getCpuMs() const { return cpuMsSoFar.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        auto next = std::chrono::steady_clock::now();
        const auto period = std::chrono::microseconds ((long long) (1.0e6 * blockSize / sampleRate));
        bool held = false;

        while (! stop)
        {
            const auto start = cpuMs (CLOCK_THREAD_CPUTIME_ID);
            midi.clear();

            if (const bool want = wantHeld; want != held)
            {
                for (int n = 0; n < 8; ++n)
                    midi.addEvent (want ? juce::MidiMessage::noteOn (1, 48 + n * 3, (juce::uint8) 100)
                                        : juce::MidiMessage::noteOff (1, 48 + n * 3),
                                   0);
                held = want;
            }

            buffer.clear();
            processor.processBlock (buffer, midi);
            cpuMsSoFar = cpuMsSoFar.load() + cpuMs (CLOCK_THREAD_CPUTIME_ID) - start;
            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    CopperWrenAudioProcessor& processor;
    std::thread thread;
    std::atomic<bool> stop { false }, wantHeld { false };
    std::atomic<double> cpuMsSoFar { 0.0 };
};

struct Page
{
    const char* name;
    std::function<void (CopperWrenAudioProcessorEditor&)> show;
};
} // namespace

int main (int argc, char** argv)
{
    auto wanted = [&] (const char* word, std::initializer_list<const char*> kind) {
        bool anyOfKind = false;

        for (int i = 1; i < argc; ++i)
            for (auto* k : kind)
                if (std::strcmp (argv[i], k) == 0)
                {
                    anyOfKind = true;

                    if (std::strcmp (argv[i], word) == 0)
                        return true;
                }

        return ! anyOfKind;
    };

    // The editor keeps its settings under the home folder: a private one, removed at the end.
    char homeTemplate[] = "/tmp/orvane-idle-bench-XXXXXX";
    if (mkdtemp (homeTemplate) == nullptr)
        return 1;
    setenv ("HOME", homeTemplate, 1);

    orvane::test::VirtualDisplay display;
    if (! display.isAvailable())
    {
        std::printf ("skipped: %s\n", display.getProblem().c_str());
        return 0;
    }

    {
        juce::ScopedJuceInitialiser_GUI gui;
        CopperWrenAudioProcessor processor;
        DeviceThread device (processor);
        std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
        auto* editor = dynamic_cast<CopperWrenAudioProcessorEditor*> (created.get());

        if (editor == nullptr)
            return 1;

        // No welcome card or tour: the pages are measured, not the cards over them.
        editor->getOnboarding().setOnScreenCheck ([] { return false; });
        editor->getOnboarding().dismissCard();
        for (int i = 1; i < argc; ++i)
            if (std::strncmp (argv[i], "mode=", 5) == 0)
                for (auto* parameter : processor.getParameters())
                    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getParameterID() == "VISUALIZATION_MODE")
                        ranged->setValueNotifyingHost (ranged->convertTo0to1 ((float) std::atoi (argv[i] + 5)));

        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
        runMessagesFor (2000);

        using Editor = CopperWrenAudioProcessorEditor;
        const Page pages[] = {
            { "synth", [] (Editor& e) { e.showPage (Editor::synthPage); } },
            { "sample", [] (Editor& e) { e.showSampleEditor (1); } },
            { "filter", [] (Editor& e) { e.showFilterPage(); } },
            { "matrix", [] (Editor& e) { e.showPage (Editor::livingMatrixPage); } },
            { "arp", [] (Editor& e) { e.showPage (Editor::arpeggiatorPage); } },
            { "fx", [] (Editor& e) { e.showPage (Editor::fxPage); } },
            { "forge", [] (Editor& e) { e.showPage (Editor::forgePage); } },
            { "global", [] (Editor& e) { e.showPage (Editor::globalPage); } },
        };
        const std::initializer_list<const char*> pageNames { "synth", "sample", "filter", "matrix", "arp", "fx", "forge", "global" };

        std::printf ("%-8s %-6s %12s %12s %12s\n", "page", "sound", "message %", "editor %", "audio %");

        for (const bool notes : { false, true })
        {
            if (! wanted (notes ? "notes" : "idle", { "idle", "notes" }))
                continue;

            device.holdNotes (notes);

            for (const auto& page : pages)
            {
                if (! wanted (page.name, pageNames))
                    continue;

                page.show (*editor);
                // Idle: past the ornaments' rest after the page's own first paints; with notes
                // the pictures move all along, and a second lets the voices start.
                runMessagesFor (notes ? 1500 : (int) (EditorActivity::ornamentRestSeconds * 1000.0) + 1500);

                constexpr int windowMs = 5000;
                const auto message = cpuMs (CLOCK_THREAD_CPUTIME_ID), process = cpuMs (CLOCK_PROCESS_CPUTIME_ID);
                const auto audio = device.getCpuMs();
                runMessagesFor (windowMs);
                const auto audioShare = (device.getCpuMs() - audio) / windowMs * 100.0;
                const auto messageShare = (cpuMs (CLOCK_THREAD_CPUTIME_ID) - message) / windowMs * 100.0;
                const auto editorShare = (cpuMs (CLOCK_PROCESS_CPUTIME_ID) - process) / windowMs * 100.0 - audioShare;
                const auto goal = notes ? 15.0 : 5.0;
                std::printf ("%-8s %-6s %12.2f %12.2f %12.2f%s\n", page.name, notes ? "8 held" : "silent", messageShare, editorShare,
                             audioShare, editorShare > goal ? "   over the goal" : "");
                std::fflush (stdout);
            }
        }

        editor->removeFromDesktop();
        created.reset();
    }

    juce::File (homeTemplate).deleteRecursively();
    return 0;
}
