#include "Platform/TimerCallbackHold.h"

#include "Support/BareProcessor.h"
#include "Support/MessagePump.h"
#include "Support/Waits.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace
{
using orvane::platform::TimerCallbackHold;
using orvane::test::pollUntil;
using orvane::test::pumpMessagesUntil;

struct CountingTimer final : juce::Timer
{
    ~CountingTimer() override { stopTimer(); }
    void timerCallback() override { ++calls; }
    std::atomic<int> calls { 0 };
};

/** A parameter that runs a step of the test the first time the parameter tree reads its
    default, which the tree does while it adds its parameters.
*/
struct SteppingParameter final : juce::AudioParameterFloat
{
    SteppingParameter (const juce::String& id, std::function<void()> s)
        : AudioParameterFloat (juce::ParameterID { id, 1 }, id, 0.0f, 1.0f, 0.25f), step (std::move (s))
    {
    }

    float getDefaultValue() const override
    {
        if (! stepped.exchange (true))
            step();

        return convertTo0to1 (0.25f);
    }

    std::function<void()> step;
    mutable std::atomic<bool> stepped { false };
};
} // namespace

// The parameter tree starts its flush timer and only then adds its parameters. Built on another
// thread, the tree stops halfway until the message thread either waits in the hold or calls back
// a timer started after the flush timer with a longer interval, which it does only after the
// flush had its turn. A flush over the half-built table would leave the values of the parameters
// added before out of the tree.
TEST (TimerCallbackHold, AParameterTreeBuiltOffTheMessageThreadIsCompleteBeforeItsFlushTimerRuns)
{
    orvane::test::BareProcessor processor;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree;
    CountingTimer later;
    std::atomic<bool> built { false }, heldHalfway { false };

    std::thread builder ([&] {
        TimerCallbackHold hold;
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        for (const auto* id : { "A", "B", "C" })
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, 0.0f, 1.0f, 0.5f));

        layout.add (std::make_unique<SteppingParameter> ("HALFWAY", [&] {
            later.startTimer (300);
            heldHalfway = pollUntil ([&] { return later.calls > 0 || hold.isHoldingMessageThread(); });
        }));

        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "D", 1 }, "D", 0.0f, 1.0f, 0.5f));
        tree = std::make_unique<juce::AudioProcessorValueTreeState> (processor, nullptr, "PARAMS", std::move (layout));
        hold.release();
        built = true;
    });

    ASSERT_TRUE (pumpMessagesUntil ([&] { return built.load(); }));
    builder.join();

    EXPECT_TRUE (heldHalfway);
    EXPECT_EQ (later.calls, 0) << "no timer started after the hold ran while it held";
    EXPECT_TRUE (pumpMessagesUntil ([&] { return later.calls > 0; })) << "timers go on once the hold is released";
    later.stopTimer();

    const auto state = tree->copyState();

    for (const auto* id : { "A", "B", "C", "HALFWAY", "D" })
        EXPECT_TRUE (state.getChildWithProperty ("id", id).hasProperty ("value")) << id;
}

// A hold never waits for the message thread: a host's message thread may wait for the thread
// that builds, and a hold made on the message thread itself holds nothing.
TEST (TimerCallbackHold, NeverWaitsForTheMessageThreadAndHoldsNothingOnIt)
{
    CountingTimer later;

    std::thread builder ([&] {
        TimerCallbackHold hold;
        later.startTimer (1);
    });

    builder.join(); // the message thread waits, as a host's may
    EXPECT_TRUE (pumpMessagesUntil ([&] { return later.calls > 0; })) << "the hold ended by itself once reached";

    const auto before = later.calls.load();
    TimerCallbackHold onMessageThread;
    EXPECT_TRUE (pumpMessagesUntil ([&] { return later.calls > before; }));
    EXPECT_FALSE (onMessageThread.isHoldingMessageThread());
}
