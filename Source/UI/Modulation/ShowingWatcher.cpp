/*
 * Listens to a component and its whole chain of parents, and calls the owner's callback when
 * visibility or parentage changes. The chain is collected at construction and rebuilt when the
 * watched component's hierarchy changes. The watched component must outlive the watcher, whose
 * destructor still calls it.
 */
#include "ShowingWatcher.h"

ShowingWatcher::ShowingWatcher (juce::Component& c, std::function<void()> onChange) : watched (c), changed (std::move (onChange))
{
    watched.addComponentListener (this);
    watchParents();
}

ShowingWatcher::~ShowingWatcher()
{
    unwatchParents();
    watched.removeComponentListener (this);
}

void ShowingWatcher::watchParents()
{
    for (auto* parent = watched.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        parent->addComponentListener (this);
        parents.add (parent);
    }
}

void ShowingWatcher::unwatchParents()
{
    for (auto* parent : parents)
        parent->removeComponentListener (this);

    parents.clearQuick();
}

void ShowingWatcher::componentVisibilityChanged (juce::Component&)
{
    changed();
}

void ShowingWatcher::componentParentHierarchyChanged (juce::Component& component)
{
    // JUCE also notifies the children of a component that moves, so the watched component's own
    // call is enough and its parents' calls are ignored.
    if (&component != &watched)
        return;

    unwatchParents();
    watchParents();
    changed();
}

void ShowingWatcher::componentBeingDeleted (juce::Component& component)
{
    if (&component != &watched)
    {
        component.removeComponentListener (this);
        // A deleted parent must leave the list before unwatchParents next walks it.
        parents.removeFirstMatchingValue (&component);
    }
}
