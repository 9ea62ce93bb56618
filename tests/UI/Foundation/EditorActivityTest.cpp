#include "UI/Foundation/EditorActivity.h"

#include "Support/MessagePump.h"
#include "UI/Foundation/ActivityHost.h"
#include "UI/Foundation/RepaintCounter.h"
#include "UI/Oscillator/MandalaVisualizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

using orvane::test::ActivityHost;

TEST (EditorActivity, OrnamentsRestTenSecondsAfterTheLastSoundOrInputAndAudioViewsOneSecondAfterTheSound)
{
    ActivityHost host;
    juce::Component view;
    host.addAndMakeVisible (view);

    EXPECT_TRUE (EditorActivity::ornamentsMayMove (view)) << "an editor just touched moves";
    EXPECT_FALSE (EditorActivity::audioViewsMayMove (view)) << "nothing has sounded yet";

    host.now += 9.9;
    EXPECT_TRUE (EditorActivity::ornamentsMayMove (view));
    host.now += 0.2;
    EXPECT_FALSE (EditorActivity::ornamentsMayMove (view)) << "ten seconds without sound or touch";

    host.activity.noteInput();
    EXPECT_TRUE (EditorActivity::ornamentsMayMove (view)) << "a touch wakes them at once";

    host.now += 20.0;
    host.peakDecibels = -30.0f;
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return host.activity.isAudioLive(); }, 60000))
        << "the output's level is read on the activity's own timer";
    EXPECT_TRUE (EditorActivity::ornamentsMayMove (view)) << "a sound wakes them too";

    host.peakDecibels = -120.0f;
    host.now += 1.1;
    EXPECT_FALSE (EditorActivity::audioViewsMayMove (view)) << "a second of silence stops the pictures of the audio";
    EXPECT_TRUE (EditorActivity::ornamentsMayMove (view));

    juce::Component outside;
    EXPECT_TRUE (EditorActivity::ornamentsMayMove (outside) && EditorActivity::audioViewsMayMove (outside))
        << "a view outside an editor moves as it always did";
}

// What lives only while the ornaments move (the editor's tooltip window) hears once of each
// rest and each return, from an input or a sound alike.
TEST (EditorActivity, TellsOnceWhenTheOrnamentsComeToRestAndWhenTheyMoveAgain)
{
    ActivityHost host;
    std::vector<bool> told;
    host.activity.onOrnamentsMovingChanged = [&told] (bool moving) { told.push_back (moving); };

    host.activity.noteInput();
    EXPECT_TRUE (told.empty()) << "moving already";

    const auto restAndNotice = [&]
    {
        host.now += EditorActivity::ornamentRestSeconds + 0.5;
        const auto before = told.size();
        return orvane::test::pumpMessagesUntil ([&] { return told.size() > before; }, 60000);
    };

    ASSERT_TRUE (restAndNotice()) << "the rest is noticed on the activity's own timer";
    host.activity.noteInput();
    host.activity.noteInput();

    ASSERT_TRUE (restAndNotice());
    host.peakDecibels = -30.0f;
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return told.size() == 4; }, 60000));
    host.peakDecibels = -120.0f;

    EXPECT_EQ (told, (std::vector<bool> { false, true, false, true }));
}

// A turning mandala in an editor at rest asks for no frame until the musician comes back.
TEST (EditorActivity, AMandalaAtRestAsksForNoFrames)
{
    ActivityHost host;
    host.setSize (300, 300);
    MandalaVisualizer mandala;
    mandala.isOnScreen = [] { return true; };
    host.addAndMakeVisible (mandala);
    mandala.setBounds (0, 0, 200, 200);

    juce::AudioBuffer<float> wave (1, 256);
    for (int i = 0; i < 256; ++i)
        wave.setSample (0, i, std::sin (juce::MathConstants<float>::twoPi * (float) i / 256.0f));
    mandala.pushWaveform (wave);

    orvane::test::RepaintCounter counter (mandala);
    mandala.timerCallback();
    EXPECT_GT (counter.take(), 0) << "moving while just touched";

    host.now += 11.0;
    for (int i = 0; i < 5; ++i)
        mandala.timerCallback();
    EXPECT_EQ (counter.take(), 0) << "at rest";

    host.activity.noteInput();
    mandala.timerCallback();
    EXPECT_GT (counter.take(), 0) << "a touch resumes the motion at once";
}

// A view at rest, or hidden, stops its timer; what let it rest starting again starts the timer
// at the interval it ran at, and nothing else does.
TEST (EditorActivity, RestingTimersStopUntilTheirRestEnds)
{
    struct TimedView final : juce::Component, juce::Timer
    {
        void timerCallback() override {}
    };

    ActivityHost host;
    TimedView view;
    host.addAndMakeVisible (view);
    using Rest = EditorActivity::Rest;

    struct Case
    {
        Rest why;
        const char* notWaking;
        std::function<void()> wrongWake, rightWake;
    };

    const Case cases[] = {
        { Rest::ornaments, "a change of page", [&] { host.activity.wakeHiddenViews(); }, [&] { host.activity.noteInput(); } },
        { Rest::ornaments, "a change of page", [&] { host.activity.wakeHiddenViews(); }, [&] { host.activity.noteSound(); } },
        { Rest::audio, "an input", [&] { host.activity.noteInput(); }, [&] { host.activity.noteSound(); } },
        { Rest::hidden, "a mouse move or a sound", [&] { host.activity.noteInput(); host.activity.noteSound(); },
          [&] { host.activity.wakeHiddenViews(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.why);
        view.startTimer (40);
        ASSERT_TRUE (EditorActivity::rest (view, view, c.why));
        EXPECT_FALSE (view.isTimerRunning());
        EXPECT_EQ (host.activity.getNumResting(), 1);

        c.wrongWake();
        EXPECT_FALSE (view.isTimerRunning()) << c.notWaking << " leaves it resting";

        c.rightWake();
        EXPECT_TRUE (view.isTimerRunning());
        EXPECT_EQ (view.getTimerInterval(), 40);
        EXPECT_EQ (host.activity.getNumResting(), 0);
    }

    // A view deleted while it rests is forgotten; one outside an editor keeps its timer.
    {
        TimedView gone;
        host.addAndMakeVisible (gone);
        gone.startTimer (20);
        EditorActivity::rest (gone, gone, Rest::ornaments);
    }
    host.activity.noteInput();
    EXPECT_EQ (host.activity.getNumResting(), 0);

    TimedView outside;
    outside.startTimer (20);
    EXPECT_FALSE (EditorActivity::rest (outside, outside, Rest::ornaments));
    EXPECT_TRUE (outside.isTimerRunning());

    // A view found hidden rests in an editor until the page changes; outside one it keeps
    // looking, at the slow interval it asks for.
    view.startTimer (33);
    EditorActivity::restWhileHidden (view, view, 250);
    EXPECT_FALSE (view.isTimerRunning());
    host.activity.wakeHiddenViews();
    EXPECT_EQ (view.getTimerInterval(), 33);

    EditorActivity::restWhileHidden (outside, outside, 250);
    EXPECT_EQ (outside.getTimerInterval(), 250);
}

// A view that takes notices from other threads hands its timer to the editor's slow tick while
// the ornaments rest: one timer calls it a few times a second, and an input or a sound runs it
// at its own interval again. A view that starts its timer itself (something moved) leaves the
// slow tick.
TEST (EditorActivity, AtRestFeedsTakeTheirNoticesOnTheSlowTickUntilAnInputOrASound)
{
    struct Feed : juce::Component
    {
        int calls = 0;
        std::function<void()> onCall;
    };
    struct TimerFeed final : Feed, juce::Timer
    {
        void timerCallback() override { ++calls; if (onCall) onCall(); }
    };
    struct FrameFeed final : Feed, FrameTimer
    {
        void timerCallback() override { ++calls; if (onCall) onCall(); }
    };

    TimerFeed timerFeed;
    FrameFeed frameFeed;
    struct Case
    {
        const char* kind;
        Feed& view;
        std::function<bool()> slowDown, running;
        std::function<void()> start;
    };
    const Case cases[] = {
        { "juce::Timer", timerFeed, [&] { return EditorActivity::slowDownWhileResting (timerFeed, timerFeed); },
          [&] { return timerFeed.isTimerRunning(); }, [&] { timerFeed.startTimer (40); } },
        { "FrameTimer", frameFeed, [&] { return EditorActivity::slowDownWhileResting (frameFeed, frameFeed); },
          [&] { return frameFeed.isTimerRunning(); }, [&] { frameFeed.startTimer (40); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        ActivityHost host;
        host.addAndMakeVisible (c.view);
        c.start();
        c.view.calls = 0;

        EXPECT_FALSE (c.slowDown()) << "moving, the timer keeps its interval";
        EXPECT_TRUE (c.running());

        host.now += EditorActivity::ornamentRestSeconds + 1.0;
        EXPECT_TRUE (c.slowDown());
        EXPECT_FALSE (c.running());
        EXPECT_EQ (host.activity.getNumOnSlowTick(), 1);

        // Called back from the slow tick, the feed stays there.
        c.view.onCall = [&] { EXPECT_TRUE (c.slowDown()); };
        host.activity.runSlowTick();
        host.activity.runSlowTick();
        EXPECT_EQ (c.view.calls, 2);
        EXPECT_FALSE (c.running());

        host.activity.wakeHiddenViews();
        EXPECT_FALSE (c.running()) << "a change of page does not end the rest";

        host.activity.noteSound();
        EXPECT_TRUE (c.running());
        EXPECT_EQ (host.activity.getNumOnSlowTick(), 0);

        // A feed that saw something move starts its timer from the slow tick and leaves it.
        host.now += EditorActivity::ornamentRestSeconds + 1.0;
        EXPECT_TRUE (c.slowDown());
        c.view.onCall = c.start;
        host.activity.runSlowTick();
        EXPECT_TRUE (c.running());
        c.view.onCall = nullptr;
        host.activity.runSlowTick();
        EXPECT_EQ (host.activity.getNumOnSlowTick(), 0);
        EXPECT_EQ (c.view.calls, 3) << "a running timer is not called by the slow tick";

        host.removeChildComponent (&c.view);
    }

    // Outside an editor the timer keeps its interval.
    TimerFeed outside;
    outside.startTimer (40);
    EXPECT_FALSE (EditorActivity::slowDownWhileResting (outside, outside));
    EXPECT_TRUE (outside.isTimerRunning());
}

// A mandala that has had no block runs no timer; the first block starts it.
TEST (EditorActivity, AnUnfedMandalaRunsNoTimerUntilItsFirstBlock)
{
    ActivityHost host;
    MandalaVisualizer mandala;
    mandala.isOnScreen = [] { return true; };
    host.addAndMakeVisible (mandala);
    mandala.setBounds (0, 0, 200, 200);

    mandala.timerCallback();
    EXPECT_FALSE (mandala.isTimerRunning());

    juce::AudioBuffer<float> wave (1, 256);
    for (int i = 0; i < 256; ++i)
        wave.setSample (0, i, std::sin (juce::MathConstants<float>::twoPi * (float) i / 256.0f));

    orvane::test::RepaintCounter counter (mandala);
    mandala.pushWaveform (wave);
    EXPECT_TRUE (mandala.isTimerRunning());
    EXPECT_EQ (mandala.getTimerInterval(), MandalaVisualizer::frameIntervalMs);

    counter.take();
    mandala.timerCallback();
    EXPECT_GT (counter.take(), 0) << "fed, it turns";
}
