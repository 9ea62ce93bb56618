#pragma once

#include "DestinationOrbs.h"
#include "ShowingWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CopperWrenAudioProcessor;

/*  The strip of destinations at the bottom of the living matrix page: five cards
    (OSCILLATOR, FILTER, SHAPE / MIX, SPACE, MOD FX) with 66 destination orbs in a fixed order,
    side by side; the name of the orb under the pointer in a label above it; and a right-click
    menu (on the strip or a card) that switches every orb between glyphs and two-letter labels.

    It paints no background of its own. Its cards animate only while the strip is on screen:
    it watches its own visibility (its parents' included) and starts or stops their timers.
    Message thread only.
*/
class ModulationFooter final : public juce::Component
{
public:
    explicit ModulationFooter (CopperWrenAudioProcessor* processor);
    ~ModulationFooter() override;

    const juce::OwnedArray<OrbCluster>& getClusters() const noexcept { return clusters; }

    /** The orb of a destination id, or null. */
    DestOrbComponent* findOrb (int destinationId) const;

    bool areLabelsVisible() const noexcept { return labelsVisible; }

    /** Shows labels (true) or glyphs on every orb; nothing when unchanged. */
    void setLabelsVisible (bool visible);

    /** The labels menu: "Hide destination labels" (ticked) or "Show destination labels". */
    juce::PopupMenu createLabelsMenu() const;

    /** Opens the labels menu at the target; its answer reaches only a living footer. */
    void showLabelsMenu (juce::Component& target);

    /** Shows a menu and hands its answer (0: dismissed) to the callback; empty means the
        standard asynchronous menu at the target. Tests catch menus here.
    */
    std::function<void (juce::PopupMenu, std::function<void (int)>)> launchMenu;

    /** The orb whose name the label shows now (the first hovered, visible orb), or null. */
    DestOrbComponent* findHoveredOrb() const;

    /** The name label's box for an orb, in footer coordinates. */
    juce::Rectangle<int> getHoverLabelBounds (const DestOrbComponent& orb) const;

    void resized() override;
    void paintOverChildren (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void updateTimers();

    CopperWrenAudioProcessor* processor = nullptr;
    juce::OwnedArray<OrbCluster> clusters;
    bool labelsVisible = true;
    ShowingWatcher watcher { *this, [this] { updateTimers(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationFooter)
};
