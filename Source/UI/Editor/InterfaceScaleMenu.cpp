/*
 * Fills a caller's popup menu with one percentage item per scale choice, so 1.25 reads "125%".
 */
#include "InterfaceScaleMenu.h"

#include "EditorGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float scaleTickTolerance = 0.01f;

juce::String percentText (float scale) { return juce::String (juce::roundToInt (scale * 100.0f)) + "%"; }
} // namespace

void addInterfaceScaleItems (juce::PopupMenu& menu, float currentScale, const std::function<std::function<void()> (float)>& actionFor)
{
    const auto isCurrent = [currentScale] (float scale) { return std::abs (currentScale - scale) < scaleTickTolerance; };
    const auto& choices = EditorGeometry::interfaceScaleChoices;

    // Runs before the steps are added, so the unmatched scale heads the menu.
    if (std::none_of (std::begin (choices), std::end (choices), isCurrent))
        menu.addItem (percentText (currentScale) + " (fits the screen)", false, true, [] {});

    // actionFor is called here while the menu is built, once per step.
    for (const auto scale : choices)
        menu.addItem (percentText (scale), true, isCurrent (scale), actionFor (scale));
}
