/*
 * Runs three moving views on a fake clock and checks that how far they move depends on elapsed
 * time rather than on the number of ticks, and that they stop when they should. Each view is
 * wrapped in a record of callbacks, so one loop can feed it, tick it and read its motion without
 * knowing its type. A pass attaches the clock first, then advances time, feeds a frame and ticks,
 * and compares the motion values at the end. The second test drives the same records inside an
 * editor host to follow resting, hiding and waking.
 */
#include "UI/Foundation/ActivityHost.h"
#include "UI/Foundation/RepaintCounter.h"
#include "UI/Prism/AlienCompassViz.h"
#include "UI/Prism/HyperUnisonViz.h"
#include "UI/Prism/OrreryVAModeVisualizer.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

/*  The oscillator panel's moving views are ornaments: they tick at no more than 30 frames a
    second, move as far in a second as they did at 60, and rest their timers with the editor's
    ornaments and while hidden.
*/
namespace
{
using orvane::test::ActivityHost;

// Owns one view; `timer`, `clock` and the callbacks all point into that view's heap object. They
// stay valid when the record moves inside the vector, because moving the unique_ptr leaves the
// component at its address, but they must not be used once `view` is gone.
struct Ornament
{
    const char* name;
    std::unique_ptr<juce::Component> view;
    FrameTimer* timer = nullptr;
    AnimationTickClock* clock = nullptr;
    std::function<void()> tick;
    /** A frame of a played note, with a block where the view takes one. */
    std::function<void()> feed;
    /** What moves: clocks, phases and eased inputs. */
    std::function<std::vector<float>()> motion;
};

// Builds a fresh set in a fixed order, so the same index means the same kind of view in any two
// sets and their motion values can be compared one by one.
std::vector<Ornament> makeOrnaments()
{
    std::vector<Ornament> views;
    const auto frame = orvane::test::recordedFrame (30);

    {
        auto view = std::make_unique<AlienCompassViz>();
        auto& impl = *view->impl;
        views.push_back ({ "alien compass", nullptr, &impl, &impl.clock, [&impl] { impl.tick(); },
                           [&impl, frame] { impl.pushFeatureFrame (frame, orvane::test::makeWaveBlock (64)); },
                           [&impl] {
                               const auto s = impl.getState();
                               return std::vector<float> { s.time, s.spin, s.fm, s.level, s.kick, s.waveFade };
                           } });
        views.back().view = std::move (view);
    }

    {
        auto view = std::make_unique<HyperUnisonViz>();
        auto& impl = *view->impl;
        auto steady = frame;
        steady.mutateAmount = steady.fmAmount = steady.warpAmount = 0.0f; // no jitter
        views.push_back ({ "hyper core", nullptr, &impl, &impl.clock, [&impl] { impl.tick(); },
                           [&impl, steady] { impl.setFeatureFrame (steady); },
                           [&impl] {
                               const auto& p = impl.getParticles();
                               return std::vector<float> { impl.getClock(), p[1].x, p[1].y, p[6].vx, p[6].brightness };
                           } });
        views.back().view = std::move (view);
    }

    {
        auto view = std::make_unique<OrreryVAModeVisualizer>();
        auto& orrery = *view;
        // The capture clock stands still at 1000, so wall time has no influence on the result. The
        // first block is captured and the later ones arrive 0 ms after it, inside the view's 16 ms
        // spacing, while the frame that comes with each of them still sets the targets.
        orrery.captureMilliseconds = [] { return (juce::uint32) 1000; };
        views.push_back ({ "VA orrery", nullptr, &orrery, &orrery.clock, [&orrery] { orrery.tick(); },
                           [&orrery, frame] { orrery.pushFeatureFrame (frame, orvane::test::makeWaveBlock (256)); },
                           [&orrery] {
                               return std::vector<float> { orrery.getDrift(), orrery.getExcitation(), orrery.getCurrent (OrreryVAModeVisualizer::level),
                                                           orrery.getCurrent (OrreryVAModeVisualizer::cutoffNorm) };
                           } });
        views.back().view = std::move (view);
    }

    for (auto& v : views)
        v.view->setSize (170, 170);

    return views;
}

/** Ticks a view every `interval` seconds for `seconds` on the test's clock. */
void run (Ornament& ornament, orvane::test::FakeTickClock& time, double interval, double seconds)
{
    // Rounding absorbs the floating-point error of the division: 0.99 / 0.0165 gives 60 ticks and
    // 0.2 s at 30 a second gives 6, where truncation could lose the last one.
    const auto ticks = juce::roundToInt (seconds / interval);

    for (int i = 0; i < ticks; ++i)
    {
        // Time moves before the tick, so each tick sees exactly one interval since the tick before
        // it.
        time.seconds += interval;
        ornament.feed();
        ornament.tick();
    }
}
} // namespace

TEST (OrnamentViews, TickAtThirtyFramesASecondAndMoveAsFarInASecondAsAtSixty)
{
    // Each pace gets its own set because motion accumulates in the views. The second and third
    // pace can't share a reference run: 30 ticks of 33 ms end at 0.99 s and not at 1 s, so they
    // are compared with 60 ticks of 16.5 ms.
    auto at60 = makeOrnaments(), at30 = makeOrnaments(), at33ms = makeOrnaments(), at16ms = makeOrnaments();

    for (size_t i = 0; i < at60.size(); ++i)
    {
        SCOPED_TRACE (at60[i].name);
        EXPECT_GE (at30[i].timer->getTimerInterval(), 33);

        orvane::test::FakeTickClock clock60, clock30, clock33, clock16;
        clock60.attach (*at60[i].clock);
        clock30.attach (*at30[i].clock);
        clock33.attach (*at33ms[i].clock);
        clock16.attach (*at16ms[i].clock);

        // The first tick after none takes one frame at any pace.
        for (auto* views : { &at60, &at30, &at33ms, &at16ms })
            (*views)[i].tick();

        run (at60[i], clock60, 1.0 / 60.0, 1.0);
        run (at30[i], clock30, 1.0 / 30.0, 1.0);
        // The timer's own 33 ms and a 16.5 ms one: 59.4 frames in 0.99 s either way.
        run (at33ms[i], clock33, 0.033, 0.99);
        run (at16ms[i], clock16, 0.0165, 0.99);

        const auto a = at60[i].motion(), b = at30[i].motion(), c = at33ms[i].motion(), d = at16ms[i].motion();

        for (size_t k = 0; k < a.size(); ++k)
        {
            EXPECT_FLOAT_EQ (b[k], a[k]) << "value " << k << " after a second";
            EXPECT_FLOAT_EQ (c[k], d[k]) << "value " << k << " after 0.99 s";
        }

        // Views that all stood still would pass the comparisons above, so the first value must
        // also differ from that of a view that was never ticked.
        EXPECT_NE (a[0], makeOrnaments()[i].motion()[0]) << "the view moved";
    }
}

TEST (OrnamentViews, RestWithTheEditorsOrnamentsAndWhileHiddenAndWakeAtOnce)
{
    enum class Case
    {
        moving,
        ornamentsRest,
        hiddenInEditor,
        hiddenOutsideEditor
    };

    for (const auto c : { Case::moving, Case::ornamentsRest, Case::hiddenInEditor, Case::hiddenOutsideEditor })
    {
        // The loop keeps the temporary vector alive to its end, so each view outlives the editor
        // declared in the body. The editor's destructor then only detaches the view, which it does
        // not own.
        for (auto& ornament : makeOrnaments())
        {
            SCOPED_TRACE (juce::String (ornament.name) + ", case " + juce::String ((int) c));
            ActivityHost editor;
            editor.setBounds (0, 0, 200, 200);

            if (c != Case::hiddenOutsideEditor)
                editor.addAndMakeVisible (*ornament.view);

            orvane::test::FakeTickClock time;
            time.attach (*ornament.clock);
            // The clock is told whether the view shows. In the hiddenInEditor case the component
            // itself remains a visible child of the editor, so the rest comes from the clock's
            // answer and not from setVisible.
            time.showing = c == Case::moving || c == Case::ornamentsRest;
            run (ornament, time, 1.0 / 30.0, 0.2);

            // Jumps one second past the rest limit without any input, which puts the editor's
            // ornaments to rest before the next ticks.
            if (c == Case::ornamentsRest)
                editor.now += EditorActivity::ornamentRestSeconds + 1.0;

            orvane::test::RepaintCounter repaints (*ornament.view);
            const auto before = ornament.motion();
            // The ticks are called directly, so they arrive even if the timer has stopped.
            // Unchanged motion therefore shows that the tick itself holds still, apart from the
            // timer check below.
            run (ornament, time, 1.0 / 30.0, 0.2);

            if (c == Case::moving)
            {
                EXPECT_TRUE (ornament.timer->isTimerRunning());
                EXPECT_GT (repaints.take(), 0);
                continue;
            }

            EXPECT_EQ (ornament.motion(), before) << "nothing moves";
            EXPECT_EQ (repaints.take(), 0);

            if (c == Case::hiddenOutsideEditor)
            {
                // Outside an editor nothing would wake it: it looks again at the ornaments' pace.
                EXPECT_EQ (ornament.timer->getTimerInterval(), AnimationTickClock::ornamentIntervalMs);
                continue;
            }

            EXPECT_FALSE (ornament.timer->isTimerRunning());

            if (c == Case::ornamentsRest)
                editor.activity.noteInput();
            else
                editor.activity.wakeHiddenViews();

            EXPECT_EQ (ornament.timer->getTimerInterval(), AnimationTickClock::ornamentIntervalMs) << "woken";

            // A view that rested hidden and is shown by a preset or automation wakes itself.
            ornament.view->setVisible (false);
            // The wake just above left the timer running, so it is stopped by hand; otherwise the
            // last check would pass even if becoming visible did nothing. Hiding comes first
            // because setVisible acts only on a change.
            ornament.timer->stopTimer();
            ornament.view->setVisible (true);
            EXPECT_EQ (ornament.timer->getTimerInterval(), AnimationTickClock::ornamentIntervalMs) << "shown";
        }
    }
}
