#include "ModulationSheet.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"
#include "UI/Modulation/ModulatableKnob.h"
#include "UI/Modulation/SourceOrbs.h"

namespace
{
constexpr int sheetWidth = 800, sheetHeight = 300, orbSize = 44, orbPitch = 48, left = 16, knobSize = 90;

/** What the sheet's knobs need of an editor. */
struct SheetKnobContext final : ModulatableKnobContext
{
    SheetKnobContext (CopperWrenAudioProcessor& p, juce::Component& h, const SkinDescriptor& s)
        : processor (p), manager (p.getValueTreeState()), host (h), skin (s)
    {
    }

    CopperWrenAudioProcessor& getSynthProcessor() override { return processor; }
    ModulationManager& getModulationManager() override { return manager; }
    juce::Component& getPopupParent() override { return host; }
    const SkinDescriptor* getActiveSkin() const override { return &skin; }
    OrvaneNativeReadoutOverlay& getKnobReadoutOverlay() override { return overlay; }

    CopperWrenAudioProcessor& processor;
    ModulationManager manager;
    juce::Component& host;
    const SkinDescriptor& skin;
    OrvaneNativeReadoutOverlay overlay;
};

/** Routes from LFO 1, velocity and the mod wheel to oscillator 1's fine tune, once. */
void routeThreeSourcesToFineTune (CopperWrenAudioProcessor& processor)
{
    auto& state = processor.getValueTreeState();

    if (state.getRawParameterValue ("MOD1_SRC")->load() > 0.0f)
        return;

    const int sources[] = { 1, 13, 25 };
    const float depths[] = { 0.8f, -0.6f, 0.4f };

    for (int i = 0; i < 3; ++i)
    {
        const auto slot = processor.setModulationRoute (sources[i], 5, -1, "OSC1_FINE", {});
        auto* depth = state.getParameter ("MOD" + juce::String (slot + 1) + "_DEPTH");
        depth->setValueNotifyingHost (depth->convertTo0to1 (depths[i]));
    }
}

class ModulationSheet final : public juce::Component
{
public:
    ModulationSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor)
        : knobContext (processor, *this, skin)
    {
        lookAndFeel.applySkin (skin);
        setLookAndFeel (&lookAndFeel);
        setSize (sheetWidth, sheetHeight);
        title = skin.displayName;

        for (auto* row : { &idleOrbs, &hoveredOrbs })
        {
            buildSourceOrbs (*row, processor.getValueTreeState(), &processor);

            for (int i = 0; i < row->size(); ++i)
            {
                auto* orb = (*row)[i];
                addAndMakeVisible (orb);
                orb->setBounds (left + i * orbPitch, row == &idleOrbs ? 40 : 110, orbSize, orbSize);

                if (orb->hasValueRing())
                    orb->setRingValue ((float) ((i * 5) % 16) / 15.0f);

                if (row == &hoveredOrbs)
                {
                    const auto centre = orb->getLocalBounds().getCentre().toFloat();
                    orb->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0.0f,
                                                       0.0f, 0.0f, 0.0f, orb, orb, juce::Time::getCurrentTime(), centre,
                                                       juce::Time::getCurrentTime(), 0, false));
                }
            }
        }

        // Knobs of oscillator 1's fine tune: one without routes (another destination), one with
        // the three routes, the same with LFO 1 bipolar, and one under a hovering source drag.
        for (int i = 0; i < 4; ++i)
        {
            auto knob = std::make_unique<ModulatableKnob> (knobContext, i == 0 ? 6 : 5, -1, i == 0 ? "OSC2_FINE" : "OSC1_FINE",
                                                           juce::String(), 0);
            knob->setRange (-100.0, 100.0);
            knob->setValue (i == 0 ? 0.0 : 20.0, juce::dontSendNotification);
            knob->setBounds (left + i * 140, 184, knobSize, knobSize);
            addAndMakeVisible (*knob);

            if (i == 3)
                knob->itemDragEnter ({ juce::var (2), nullptr, { 45, 45 } });

            knobs.push_back (std::move (knob));
        }
    }

    ~ModulationSheet() override
    {
        knobs.clear();
        idleOrbs.clear();
        hoveredOrbs.clear();
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (lookAndFeel.findColour (juce::Label::textColourId));
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f, juce::Font::bold));
        g.drawText (title + "  /  SOURCE ORBS", left, 8, 500, 22, juce::Justification::centredLeft);
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f, juce::Font::bold));
        g.drawText ("IDLE", left, 86, 100, 18, juce::Justification::centredLeft);
        g.drawText ("HOVERED", left, 154, 100, 16, juce::Justification::centredLeft);

        const char* knobTitles[] = { "NO ROUTES", "THREE ROUTES", "BIPOLAR LFO", "DROP HIGHLIGHT" };
        for (int i = 0; i < 4; ++i)
            g.drawText (knobTitles[i], left + i * 140, 276, knobSize + 40, 18, juce::Justification::centredLeft);
    }

private:
    CustomLookAndFeel lookAndFeel;
    juce::String title;
    juce::OwnedArray<SourceOrb> idleOrbs, hoveredOrbs;
    SheetKnobContext knobContext;
    std::vector<std::unique_ptr<ModulatableKnob>> knobs;
};
} // namespace

juce::Image renderModulationSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor)
{
    routeThreeSourcesToFineTune (processor);
    ModulationSheet sheet (skin, processor);
    juce::Image image (juce::Image::RGB, sheetWidth, sheetHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    auto* bipolar = processor.getValueTreeState().getParameter ("LFO1_BIPOLAR");

    // The third knob shows LFO 1 bipolar: paint the sheet twice, keeping that knob from the second.
    bipolar->setValueNotifyingHost (0.0f);
    sheet.paintEntireComponent (g, false);
    bipolar->setValueNotifyingHost (1.0f);
    juce::Image second (juce::Image::RGB, sheetWidth, sheetHeight, true, juce::SoftwareImageType());
    {
        juce::Graphics g2 (second);
        sheet.paintEntireComponent (g2, false);
    }
    bipolar->setValueNotifyingHost (0.0f);
    g.drawImage (second, left + 280, 180, knobSize + 20, 100, left + 280, 180, knobSize + 20, 100);
    return image;
}
