#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Oscillator/SampleHexWaveformComponent.h"
#include "UI/Sample/GrainFieldView.h"
#include "UI/Sample/SampleAdvancedDock.h"
#include "UI/Sample/SampleEditorBay.h"
#include "UI/Sample/SampleEditorChrome.h"
#include "UI/Sample/SampleEditorPanel.h"
#include "UI/Sample/SamplePeakCache.h"
#include "UI/Sample/SampleWaveformEditor.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Wavetables/SampleAsset.h"
#include "BenchEditorContext.h"
#include "Support/KnobContextHost.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RepaintCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** Five minutes of a stereo tone with a little noise at 48 kHz: crossings every few dozen samples. */
std::shared_ptr<ORVANE::Sampling::SampleAsset> makeLongStereoSample()
{
    constexpr int length = 300 * 48000;
    auto sample = std::make_shared<ORVANE::Sampling::SampleAsset>();
    sample->buffer.setSize (2, length);
    sample->numChannels = 2;
    sample->lengthSamples = length;
    juce::Random random (11);

    for (int c = 0; c < 2; ++c)
    {
        auto* d = sample->buffer.getWritePointer (c);

        for (int i = 0; i < length; ++i)
            d[i] = 0.6f * std::sin ((float) i * (c == 0 ? 0.0523f : 0.0611f)) + 0.05f * (random.nextFloat() - 0.5f);
    }

    return sample;
}

/** Ten seconds of two slow tones at 44.1 kHz, a channel each. */
std::shared_ptr<ORVANE::Sampling::SampleAsset> makeTenSecondStereoSample()
{
    constexpr int length = 441000;
    auto sample = std::make_shared<ORVANE::Sampling::SampleAsset>();
    sample->buffer.setSize (2, length);
    sample->numChannels = 2;
    sample->lengthSamples = length;
    sample->sampleRate = 44100.0;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            sample->buffer.setSample (c, i, 0.7f * std::sin ((float) i * (c == 0 ? 0.003f : 0.0041f)));

    return sample;
}

size_t bytesOf (const SamplePeakCache::PeakSet& set)
{
    size_t bytes = set.crossings.capacity() * sizeof (SamplePeakCache::CrossingRun);

    for (const auto& level : set.levels)
        bytes += level.buckets.capacity() * sizeof (SamplePeakCache::PeakBucket);

    return bytes;
}
} // namespace

// The worker's computation of six levels and the crossings of 300 s of stereo at 48 kHz; the
// counter gives the result's memory (the levels and the crossing runs).
static void BM_SamplePeakCacheCompute (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto sample = makeLongStereoSample();
    SamplePeakCache cache;
    size_t bytes = 0;

    for (auto _ : state)
    {
        const auto set = cache.computePeaks (sample, 1, 1);
        bytes = bytesOf (set);
        benchmark::DoNotOptimize (set.levels.data());
    }

    state.counters["resultMB"] = (double) bytes / (1024.0 * 1024.0);
}
BENCHMARK (BM_SamplePeakCacheCompute)->Unit (benchmark::kMillisecond)->Iterations (5);

// One waveform editor's copy of the level for 714 columns, under the cache's lock.
static void BM_SamplePeakCacheCopyForWidth (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SamplePeakCache cache;
    cache.requestPeaks (makeLongStereoSample(), 1);

    while (! cache.hasPeaks())
        juce::Thread::sleep (5);

    std::vector<SamplePeakCache::PeakBucket> buckets;
    buckets.reserve (8192);

    for (auto _ : state)
    {
        cache.copyPeaksForWidth (714, buckets);
        benchmark::DoNotOptimize (buckets.data());
    }
}
BENCHMARK (BM_SamplePeakCacheCopyForWidth)->Unit (benchmark::kMicrosecond);

// One rail button (LOAD, 52 x 26) painted idle by the bay's rail look-and-feel, in the dark skin.
static void BM_SampleRailButtonPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CustomLookAndFeel skin;
    skin.applySkin (getDefaultSkin());
    juce::Component host;
    host.setLookAndFeel (&skin);
    SampleRailLookAndFeel rail;
    juce::TextButton button ("LOAD");
    button.setLookAndFeel (&rail);
    button.setBounds (0, 0, 52, 26);
    host.addAndMakeVisible (button);
    juce::Image frame (juce::Image::ARGB, 52, 26, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        button.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    button.setLookAndFeel (nullptr);
    host.removeChildComponent (&button);
    host.setLookAndFeel (nullptr);
}
BENCHMARK (BM_SampleRailButtonPaint)->Unit (benchmark::kMicrosecond);

namespace
{
/** A waveform editor over five minutes of stereo, loaded and focused, and its strip. */
struct WaveformViews
{
    WaveformViews() : editor (processor, processor.getValueTreeState(), 1, &cache), strip (&cache)
    {
        skin.applySkin (getDefaultSkin());
        host.setLookAndFeel (&skin);
        host.setSize (714, 340);
        editor.setBounds (0, 0, 714, 300);
        strip.setBounds (0, 300, 714, 40);
        host.addAndMakeVisible (editor);
        host.addAndMakeVisible (strip);
        const auto sample = makeLongStereoSample();
        editor.sample = sample;
        editor.sampleState.state = 2;
        editor.sampleState.lengthSamples = sample->lengthSamples;
        editor.sampleState.sampleRate = 48000.0;
        editor.sampleState.numChannels = 2;
        editor.focused = true;
        cache.requestPeaks (sample, 1);

        while (! cache.hasPeaks())
            juce::Thread::sleep (5);
    }

    ~WaveformViews() { host.setLookAndFeel (nullptr); }

    juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    SamplePeakCache cache;
    CustomLookAndFeel skin;
    juce::Component host;
    SampleWaveformEditor editor;
    SampleOverviewStrip strip;
};
} // namespace

// One waveform editor repaint at 714 x 300 while the wheel zooms in and out about its middle
// (each frame copies its level from the cache under the lock).
static void BM_SampleWaveformEditorWheelZoomFrame (benchmark::State& state)
{
    WaveformViews views;
    juce::Image frame (juce::Image::ARGB, 714, 300, true, juce::SoftwareImageType());
    const juce::Point<float> middle (357.0f, 150.0f);
    int step = 0;

    for (auto _ : state)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = (step++ / 8) % 2 == 0 ? 1.0f : -1.0f;
        views.editor.mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), middle,
                                                       juce::ModifierKeys::ctrlModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &views.editor,
                                                       &views.editor, juce::Time(), middle, juce::Time(), 1, false),
                                     wheel);
        juce::Graphics g (frame);
        views.editor.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SampleWaveformEditorWheelZoomFrame)->Unit (benchmark::kMicrosecond);

// One overview strip paint at 714 x 40.
static void BM_SampleOverviewStripFrame (benchmark::State& state)
{
    WaveformViews views;
    juce::Image frame (juce::Image::ARGB, 714, 40, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        views.strip.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SampleOverviewStripFrame)->Unit (benchmark::kMicrosecond);

// One Full grain field frame at 872 x 200 with 32 live grains, the scan window and the onsets.
static void BM_GrainFieldViewFullFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CustomLookAndFeel skin;
    skin.applySkin (getDefaultSkin());
    juce::Component host;
    host.setLookAndFeel (&skin);
    host.setSize (872, 200);
    GrainFieldView view;
    view.setBounds (host.getLocalBounds());
    host.addAndMakeVisible (view);

    auto sample = std::make_shared<ORVANE::Sampling::SampleAsset>();
    sample->buffer.setSize (2, 441000);
    sample->numChannels = 2;
    sample->lengthSamples = 441000;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 441000; ++i)
            sample->buffer.setSample (c, i, 0.7f * std::sin ((float) i * 0.003f));

    for (int k = 0; k < 64; ++k)
        sample->onsets.push_back ((float) k / 64.0f);

    sample->onsetsReady = true;
    view.setSample (sample, 1);
    view.setGrainState (0.45f, 0.2f, 120.0f, 0.8f, 0.5f, 0.4f, 0, false, true);
    GrainDisplaySnapshot grains;
    initGrainDisplayState (grains);
    grains.activeCount = 40;
    grains.activeDensity = 0.8f;
    grains.grainEntries = 32;

    for (int i = 0; i < 32; ++i)
        grains.grains[(size_t) i] = { (float) i / 32.0f, (float) (i % 8) / 8.0f, 0.1f, std::sin ((float) i) };

    view.setGrainSnapshot (grains, true);
    juce::Image frame (juce::Image::ARGB, 872, 200, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        view.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    host.setLookAndFeel (nullptr);
}
BENCHMARK (BM_GrainFieldViewFullFrame)->Unit (benchmark::kMicrosecond);

// The message thread's share of handing a five-minute stereo sample to the grain view beside
// its bay's peak cache: the columns come later from the cache's worker.
static void BM_GrainFieldViewSetLongSample (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto sample = makeLongStereoSample();
    SamplePeakCache cache;
    GrainFieldView view;
    view.setColumnSource (&cache);
    juce::int64 key = 0;

    for (auto _ : state)
    {
        view.setSample (sample, ++key);
        benchmark::DoNotOptimize (view.areColumnsPending());
    }
}
BENCHMARK (BM_GrainFieldViewSetLongSample)->Unit (benchmark::kMicrosecond);

// One page tick of a sample bay at 872 x 357: refreshSampleState, then a paint of the bay and
// its children; range 0 an empty slot (with the hex pattern), 1 a loaded 10 s stereo sample,
// 2 that loaded bay's own painting without its children (the share of the frame and card).
static void BM_SampleBayRefreshAndPaint (benchmark::State& state)
{
    BenchEditorContext context;
    context.makeManager();
    KnobContextHost host (context);
    host.setLookAndFeel (&context.lookAndFeel);
    host.setSize (872, 357);
    SampleEditorBay bay (*context.processor, context.processor->getValueTreeState(), 1);
    bay.setBounds (host.getLocalBounds());
    host.addAndMakeVisible (bay);

    if (state.range (0) >= 1)
    {
        context.processor->getSampleSlots().installOscillatorSampleAsset (1, makeTenSecondStereoSample(), nullptr);
        bay.refreshSampleState();

        for (int wait = 0; wait < 1000 && ! bay.getPeakCache().hasPeaks(); ++wait)
            juce::Thread::sleep (2);
    }

    juce::Image frame (juce::Image::ARGB, 872, 357, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        bay.refreshSampleState();
        juce::Graphics g (frame);

        if (state.range (0) == 2)
        {
            bay.paint (g);
            bay.paintOverChildren (g);
        }
        else
        {
            host.paintEntireComponent (g, false);
        }

        benchmark::ClobberMemory();
    }

    host.setLookAndFeel (nullptr);
}
BENCHMARK (BM_SampleBayRefreshAndPaint)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

// One refresh and paint of the expanded advanced dock at 252 x 724 with a loaded stereo sample
// (the energy trace moves every frame, as the page's timer makes it).
static void BM_SampleAdvancedDockFrame (benchmark::State& state)
{
    BenchEditorContext context;
    CustomLookAndFeel skin;
    skin.applySkin (getDefaultSkin());
    juce::Component host;
    host.setLookAndFeel (&skin);
    host.setSize (252, 724);
    SampleAdvancedDock dock (*context.processor, context.processor->getValueTreeState());
    dock.setBounds (host.getLocalBounds());
    host.addAndMakeVisible (dock);
    dock.setCollapsed (false);

    auto sample = std::make_shared<ORVANE::Sampling::SampleAsset>();
    sample->buffer.setSize (2, 88200);
    sample->numChannels = 2;
    sample->lengthSamples = 88200;
    sample->sampleRate = 44100.0;
    sample->peak = 0.8f;
    sample->rms = 0.3f;
    context.processor->getSampleSlots().installOscillatorSampleAsset (1, sample, nullptr);

    double now = 0.0;
    dock.clockSeconds = [&now] { return now; };
    juce::Image frame (juce::Image::ARGB, 252, 724, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        now += 0.055;
        dock.refreshSampleState();
        juce::Graphics g (frame);
        host.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    host.setLookAndFeel (nullptr);
}
BENCHMARK (BM_SampleAdvancedDockFrame)->Unit (benchmark::kMicrosecond);

// One 55 ms tick of the sample editor page at 1170 x 832: the timer's refresh of both bays and
// the dock, then the paint it causes. Range 0: 0 both slots empty with the dock collapsed, 1 a
// loaded 10 s stereo sample in each slot with the dock open; range 1 the scale; range 2: 0 the
// areas the tick asked to repaint (as on screen), 1 the whole page with every child, as after
// both slots changed.
static void BM_SampleEditorPageTick (benchmark::State& state)
{
    BenchEditorContext context;
    context.makeManager();
    KnobContextHost host (context);
    host.setLookAndFeel (&context.lookAndFeel);
    host.setSize (1170, 832);
    host.setVisible (true);
    SampleEditorPanel page (*context.processor, context.processor->getValueTreeState());
    page.setBounds (host.getLocalBounds());
    host.addAndMakeVisible (page);
    page.open (1);

    if (state.range (0) == 1)
    {
        for (int n : { 1, 2 })
            context.processor->getSampleSlots().installOscillatorSampleAsset (n, makeTenSecondStereoSample(), nullptr);

        page.getDock().setCollapsed (false);
        page.timerCallback();

        for (int wait = 0; wait < 1000 && ! (page.getBay (1).getPeakCache().hasPeaks() && page.getBay (2).getPeakCache().hasPeaks()); ++wait)
            juce::Thread::sleep (2);
    }

    const auto scale = (float) state.range (1);
    const auto whole = state.range (2) == 1;
    juce::Image frame (juce::Image::ARGB, juce::roundToInt (1170 * scale), juce::roundToInt (832 * scale), true, juce::SoftwareImageType());
    orvane::test::RepaintCounter repaints (host);

    const auto paint = [&] (const juce::RectangleList<int>& areas) {
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (scale));

        if (g.reduceClipRegion (areas))
            page.paintEntireComponent (g, false);
    };

    page.timerCallback();
    paint (page.getBounds()); // the first paint fills the kept pictures
    repaints.takeAreas();

    for (auto _ : state)
    {
        page.timerCallback();
        const auto asked = repaints.takeAreas();
        paint (whole ? juce::RectangleList<int> (page.getBounds()) : asked);
        benchmark::ClobberMemory();
    }

    page.close();
    host.setLookAndFeel (nullptr);
}
BENCHMARK (BM_SampleEditorPageTick)
    ->ArgsProduct ({ { 0, 1 }, { 1, 2 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

// One paint of an oscillator's sample display at 400 x 230 with a loaded stereo sample in LOOP
// mode and START being dragged (body, honeycomb, waveform, markers, readout and buttons).
static void BM_SampleDisplayPaint (benchmark::State& state)
{
    BenchEditorContext context;
    SampleHexWaveformComponent display (1);
    display.setBounds (0, 0, 400, 230);
    context.host.setSize (400, 230);
    context.host.addAndMakeVisible (display);

    SampleHexWaveformComponent::SampleInfo info;
    info.state = 2;
    info.playbackMode = 2;
    info.start = 0.1f;
    info.end = 0.9f;
    info.loopStart = 0.3f;
    info.loopEnd = 0.7f;
    info.lengthSamples = 441000;
    info.sampleRate = 44100.0;
    display.setSampleInfo (info);
    display.setSampleAsset (makeTenSecondStereoSample(), 1);

    const auto a = display.getWaveformArea();
    const juce::Point<float> from (a.getX() + 0.1f * a.getWidth(), a.getCentreY());
    display.mouseDown (orvane::test::mouseEvent (display, from, orvane::test::leftButton, from));
    display.mouseDrag (orvane::test::mouseEvent (display, from.translated (30.0f, 0.0f), orvane::test::leftButton, from));

    juce::Image frame (juce::Image::ARGB, 400, 230, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        context.host.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    context.host.removeChildComponent (&display);
}
BENCHMARK (BM_SampleDisplayPaint)->Unit (benchmark::kMicrosecond);

// The message thread's share of a new 300 s stereo sample on the display: the overview is
// read on a worker, so the call only starts it (the previous worker is told to stop).
static void BM_SampleDisplayLongSampleMessageThread (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SampleHexWaveformComponent display (1);
    display.setSize (400, 230);
    const auto sample = makeLongStereoSample();
    juce::int64 revision = 0;

    for (auto _ : state)
    {
        display.setSampleAsset (sample, ++revision);
        benchmark::DoNotOptimize (display.isOverviewPending());
    }
}
BENCHMARK (BM_SampleDisplayLongSampleMessageThread)->Unit (benchmark::kMicrosecond)->Iterations (50);
