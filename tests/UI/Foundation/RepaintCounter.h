#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace orvane::test
{

/** Counts the repaints that a visible component asks for, for itself or any child, without a
    window: every repaint passes the component's cached image first, and the counter puts a
    counting one there. The component must not be painted while the counter is attached.
*/
class RepaintCounter
{
public:
    explicit RepaintCounter (juce::Component& c) : component (c)
    {
        component.setCachedComponentImage (new Counting (count));
        count = 0;   // attaching repaints once
    }

    ~RepaintCounter() { component.setCachedComponentImage (nullptr); }

    /** The repaints since the last call. */
    int take() noexcept { return std::exchange (count, 0); }

private:
    struct Counting final : juce::CachedComponentImage
    {
        explicit Counting (int& c) : counted (c) {}

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            ++counted;
            return true;
        }

        bool invalidate (const juce::Rectangle<int>&) override
        {
            ++counted;
            return true;
        }
        void releaseResources() override {}

        int& counted;
    };

    juce::Component& component;
    int count = 0;

    JUCE_DECLARE_NON_COPYABLE (RepaintCounter)
};

} // namespace orvane::test
