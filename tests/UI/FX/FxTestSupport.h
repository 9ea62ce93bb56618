#pragma once

#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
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

/** One change to what a kept picture shows. */
struct PictureChange
{
    const char* what;
    std::function<void()> apply;
};

/** For each change in turn: the component's next paint changes its picture and paints it afresh
    once (renders() counts those), and painting it afresh again after a look-and-feel change
    gives exactly the kept picture.
*/
inline void expectEachChangeRepaintsThePictureOnce (juce::Component& component, const std::function<int()>& renders,
                                                    std::initializer_list<PictureChange> changes)
{
    for (const auto& change : changes)
    {
        const auto count = renders();
        const auto before = renderComponent (component);
        change.apply();
        const auto warm = renderComponent (component);
        EXPECT_EQ (renders(), count + 1) << change.what;
        EXPECT_FALSE (sameImage (before, warm)) << change.what;

        component.sendLookAndFeelChange();
        EXPECT_TRUE (sameImage (warm, renderComponent (component))) << change.what;
        EXPECT_EQ (renders(), count + 2) << change.what;
    }
}
} // namespace orvane::test
