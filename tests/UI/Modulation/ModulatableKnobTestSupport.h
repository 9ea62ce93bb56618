#pragma once

#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Modulation/ModulatableKnob.h"
#include "UI/Modulation/ModulationTestSupport.h"

#include <memory>

namespace orvane::test
{
/** What a knob needs of an editor, without the editor: a real processor with an ORVANE EQ on
    lane 2, a route index over its parameters, a host for pop-ups and a readout overlay.
*/
struct KnobContext : ProcessorWithEq
    , ModulatableKnobContext
{
    ModulationManager manager { parameters };
    juce::Component host;
    OrvaneNativeReadoutOverlay overlay;
    std::vector<std::pair<juce::String, juce::String>> alerts;

    KnobContext()
    {
        host.setSize (800, 600);
        host.setVisible (true);
        ModulatableKnob::alertPresenter() = [this] (const juce::String& title, const juce::String& message) {
            alerts.emplace_back (title, message);
        };
    }

    ~KnobContext() override { ModulatableKnob::alertPresenter() = nullptr; }

    CopperWrenAudioProcessor& getSynthProcessor() override { return processor; }
    ModulationManager& getModulationManager() override { return manager; }
    juce::Component& getPopupParent() override { return host; }
    const SkinDescriptor* getActiveSkin() const override { return &getSkinCatalogue().front(); }
    OrvaneNativeReadoutOverlay& getKnobReadoutOverlay() override { return overlay; }

    /** A knob on the host, shown as far as a test without a screen can show it. */
    std::unique_ptr<ModulatableKnob> makeKnob (int destination, int lane = -1, const juce::String& parameterId = {},
                                               int grainTarget = 0)
    {
        auto knob = std::make_unique<ModulatableKnob> (*this, destination, lane, parameterId, juce::String(), grainTarget);
        knob->isOnScreen = [k = knob.get()] { return k->isVisible() && k->getParentComponent() != nullptr; };
        knob->setBounds (100, 100, 60, 60);
        host.addAndMakeVisible (*knob);
        return knob;
    }

    /** Writes slot's route from a source to a destination. */
    void route (int slot, int source, int destination, float depth = 0.5f, int lane = -1)
    {
        set (slot, "_SRC", (float) source);
        set (slot, "_DST", (float) destination);
        set (slot, "_DEPTH", depth);

        if (lane >= 0)
            setProperty (slot, "_LANE", lane);
    }
};
} // namespace orvane::test
