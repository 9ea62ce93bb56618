#include "ControlContextMenuServices.h"

ControlContextMenuServices& getControlContextMenuServices()
{
    static ControlContextMenuServices services;
    return services;
}

juce::PopupMenu::Options contextMenuOptionsAt (juce::Component& target, juce::Point<int> screenPosition,
                                               juce::Component& watched)
{
    // The target gives the menu its look-and-feel and scale; the area puts it at the pointer.
    return juce::PopupMenu::Options()
        .withTargetComponent (target)
        .withTargetScreenArea (juce::Rectangle<int> (screenPosition.x, screenPosition.y, 1, 1))
        .withDeletionCheck (watched);
}
