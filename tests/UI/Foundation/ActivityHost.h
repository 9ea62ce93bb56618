#pragma once

#include "UI/Foundation/EditorActivity.h"

#include <atomic>

namespace orvane::test
{

/** An editor stand-in that keeps an activity, with a clock and an output level of the test's;
    it was touched at the clock's start, so its ornaments move until the clock runs past their
    rest.
*/
struct ActivityHost final : juce::Component, EditorActivity::Host
{
    std::atomic<float> peakDecibels { -100.0f };
    double now = 100.0;
    EditorActivity activity { *this, [this] { return peakDecibels.load(); } };

    ActivityHost()
    {
        activity.nowSeconds = [this] { return now; };
        activity.noteInput();
    }

    const EditorActivity& getEditorActivity() const override { return activity; }
};

} // namespace orvane::test
