#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace orvane::test
{

/** Counts the repaints that a visible component asks for, for itself or any child, without a
    window, and keeps the areas they cover (in the component's coordinates): every repaint
    passes the component's cached image first, and the counter puts a counting one there. The
    component must not be painted through paintEntireComponent while the counter is attached
    (paint its children, or detach first).
*/
class RepaintCounter
{
public:
    explicit RepaintCounter (juce::Component& c) : component (c)
    {
        component.setCachedComponentImage (new Counting (count, areas, component));
        count = 0;   // attaching repaints once
        areas.clear();
    }

    ~RepaintCounter() { component.setCachedComponentImage (nullptr); }

    /** The repaints since the last call. */
    int take() noexcept { return std::exchange (count, 0); }

    /** The areas asked for since the last call, merged. */
    juce::RectangleList<int> takeAreas()
    {
        auto taken = areas;
        areas.clear();
        return taken;
    }

private:
    struct Counting final : juce::CachedComponentImage
    {
        Counting (int& c, juce::RectangleList<int>& a, juce::Component& o) : counted (c), areas (a), owner (o) {}

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            ++counted;
            areas.add (owner.getLocalBounds());
            return true;
        }

        bool invalidate (const juce::Rectangle<int>& area) override
        {
            ++counted;
            areas.add (area);
            return true;
        }
        void releaseResources() override {}

        int& counted;
        juce::RectangleList<int>& areas;
        juce::Component& owner;
    };

    juce::Component& component;
    int count = 0;
    juce::RectangleList<int> areas;

    JUCE_DECLARE_NON_COPYABLE (RepaintCounter)
};

} // namespace orvane::test
