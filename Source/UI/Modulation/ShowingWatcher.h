#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  Tells its owner when a component or one of its parents is shown, hidden or moved to another
    parent: the moments the component may come on screen or leave it, which is when timers
    that only matter on screen start or stop. Message thread.
*/
class ShowingWatcher final : private juce::ComponentListener
{
public:
    ShowingWatcher (juce::Component& watched, std::function<void()> onChange);
    ~ShowingWatcher() override;

private:
    void componentVisibilityChanged (juce::Component&) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void watchParents();
    void unwatchParents();

    juce::Component& watched;
    std::function<void()> changed;
    juce::Array<juce::Component*> parents;

    JUCE_DECLARE_NON_COPYABLE (ShowingWatcher)
};
