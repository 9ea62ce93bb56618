#pragma once

#include "UI/Oscillator/OscillatorPanel.h"

#include "Processor/FxChainStateTestSupport.h"
#include "Support/MessagePump.h"
#include "UI/Modulation/ModulatableKnobTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace orvane::test
{
constexpr int pageWidth = 238, pageHeight = 386; // each panel's share of the synth page

/** Counts the change gestures each parameter opens. */
struct GestureCounter final : juce::AudioProcessorParameter::Listener
{
    std::map<int, int> begun;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int index, bool starting) override { begun[index] += starting ? 1 : 0; }
};

/** A real processor, the editor's attachment lists and oscillator panels at their synth page
    size, destroyed in the editor's order.
*/
struct PanelFixture : KnobContext
{
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    std::vector<std::unique_ptr<OscillatorPanel>> panels;
    const SkinDescriptor* activeSkin = nullptr; // empty: the first catalogue skin

    const SkinDescriptor* getActiveSkin() const override { return activeSkin != nullptr ? activeSkin : KnobContext::getActiveSkin(); }

    ~PanelFixture() override
    {
        // The editor's order: the attachments go first, then the pages.
        sliders.clear();
        comboBoxes.clear();
        buttons.clear();
        panels.clear();
    }

    OscillatorPanel& make (int oscillator)
    {
        panels.push_back (std::make_unique<OscillatorPanel> (*this, parameters, sliders, comboBoxes, buttons,
                                                             OscillatorPanel::ParameterIds::forOscillator (oscillator)));
        auto& panel = *panels.back();
        panel.setBounds (0, 0, pageWidth, pageHeight);
        host.addAndMakeVisible (panel);
        return panel;
    }

    void setEngine (int oscillator, int engine, bool forge, bool grainField = false)
    {
        const juce::String n (oscillator);
        setPlain (processor, "OSC" + n + "_ENGINE_TYPE", (float) engine);
        setPlain (processor, "osc" + n + "_forge_mode", forge ? 1.0f : 0.0f);
        setPlain (processor, "OSC" + n + "_GRAINFIELD_ENABLE", grainField ? 1.0f : 0.0f);
    }

    /** Runs the message loop until everything posted before now has been delivered. */
    static void settle()
    {
        bool delivered = false;
        juce::MessageManager::callAsync ([&delivered] { delivered = true; });
        ASSERT_TRUE (pumpMessagesUntil ([&delivered] { return delivered; }));
    }
};

} // namespace orvane::test
