#pragma once

#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace orvane::test
{
/** Every visible component of the type under the root, depth first. */
template <typename Type>
std::vector<Type*> findVisible (juce::Component& root)
{
    std::vector<Type*> found;

    for (auto* child : root.getChildren())
    {
        if (! child->isVisible())
            continue;

        if (auto* typed = dynamic_cast<Type*> (child))
            found.push_back (typed);

        for (auto* deeper : findVisible<Type> (*child))
            found.push_back (deeper);
    }

    return found;
}

/** The catalogue's light skin (the one whose scheme is in light mode). */
inline const SkinDescriptor& findLightSkin()
{
    for (const auto& skin : getSkinCatalogue())
        if (resolveSkinColourScheme (skin).isLightScheme())
            return skin;

    jassertfalse;
    return getSkinCatalogue().front();
}
} // namespace orvane::test
