#include "SkinRoundTrip.h"

#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <memory>
#include <typeinfo>
#include <vector>

namespace
{
/** The component a click at the point would reach, which stands for the one that painted the
    pixel there: overlays that take no clicks are looked through. The editor, never shown on a
    screen, is taken as showing.
*/
juce::Component* clickedComponentAt (juce::Component& editor, juce::Point<int> point)
{
    for (int i = editor.getNumChildComponents(); --i >= 0;)
        if (auto& child = *editor.getChildComponent (i); auto* found = child.getComponentAt (point - child.getPosition()))
            return found;

    return &editor;
}

juce::String describe (const juce::Component& component)
{
    auto status = 0;
    const std::unique_ptr<char, decltype (&std::free)> type (abi::__cxa_demangle (typeid (component).name(), nullptr, nullptr, &status),
                                                             &std::free);
    const juce::String name (status == 0 ? type.get() : typeid (component).name());
    return component.getName().isEmpty() ? name : name + " \"" + component.getName() + "\"";
}

/** The parts of the editor in which two pictures of it differ, outside the areas given: each the
    component that painted there with its area in the editor, or for a component that covers
    most of the editor (a page, a dialog's backdrop) the neighbourhood of the pixels alone.
*/
struct Part
{
    juce::String name;
    juce::Rectangle<int> area;
};

std::vector<Part> partsThatDiffer (juce::Component& editor, const juce::Image& a, const juce::Image& b,
                                   const juce::RectangleList<int>& leftOut)
{
    constexpr int neighbourhood = 12;
    const auto largeArea = editor.getWidth() * editor.getHeight() / 2;
    std::vector<Part> found;
    juce::RectangleList<int> covered (leftOut);

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y) && ! covered.containsPoint ({ x, y }))
            {
                auto* component = clickedComponentAt (editor, { x, y });
                auto area = editor.getLocalArea (component, component->getLocalBounds());
                auto name = describe (*component);

                if (area.getWidth() * area.getHeight() > largeArea)
                {
                    area = juce::Rectangle<int> (x, y, 1, 1).expanded (neighbourhood);
                    name << " (in part)";
                }

                found.push_back ({ name, area });
                covered.add (area);
            }

    return found;
}
} // namespace

namespace orvane::test
{
SkinRoundTrip takeSkinRoundTrip (CopperWrenAudioProcessorEditor& editor, const juce::Image& before, const juce::String& ownSkin,
                                const juce::String& lightSkin)
{
    constexpr int momentMs = 150;
    const auto paint = [&editor] { return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f); };
    SkinRoundTrip trip;
    juce::RectangleList<int> moving;
    std::map<juce::String, juce::Rectangle<int>> movingInPart; // what moves of a large component, in one box

    const auto noteMoving = [&] (const juce::Image& a, const juce::Image& b)
    {
        for (const auto& part : partsThatDiffer (editor, a, b, moving))
        {
            trip.moving.addIfNotAlreadyThere (part.name);

            if (part.name.endsWith ("(in part)"))
            {
                auto& box = movingInPart[part.name];
                box = box.isEmpty() ? part.area : box.getUnion (part.area);
                moving.add (box);
            }
            else
            {
                moving.add (part.area);
            }
        }
    };

    const auto again = paint();
    noteMoving (before, again);
    juce::Thread::sleep (momentMs);
    noteMoving (again, paint());

    // Painted in the light skin, so that whatever a view keeps of the colours it painted with is
    // the light skin's when its own skin comes back.
    editor.applyTheme (lightSkin, 1, false);
    paint();
    editor.applyTheme (ownSkin, 1, false);
    trip.after = paint();
    juce::Thread::sleep (momentMs);
    noteMoving (trip.after, paint());

    for (const auto& part : partsThatDiffer (editor, before, trip.after, moving))
        trip.differing.addIfNotAlreadyThere (part.name);

    return trip;
}
} // namespace orvane::test
