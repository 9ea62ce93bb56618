#include "RorizorozPhaserPanel.h"

#include "FX/Modules/Phaser.h"
#include "FX/RorizorozEngine.h"
#include "FXVisualizerHost.h"
#include "Platform/MessageThread.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Modulation/ModulatableKnob.h"

namespace Rorizoroz
{
namespace
{
struct KnobSpec
{
    const char* fixedChainId;
    int destination;
    const char* caption;
    const char* nameEnding;
};

// In RorizorozPhaserPanel::Knob order.
constexpr std::array<KnobSpec, RorizorozPhaserPanel::numKnobs> knobSpecs { {
    { "PHASER_RATE", 150, "RATE", " \xc2\xb7 Rate" },
    { "PHASER_DEPTH", 151, "DEPTH", " \xc2\xb7 Depth" },
    { "PHASER_FEEDBACK", 237, "FEEDBACK", " \xc2\xb7 Feedback" },
    { "PHASER_CENTRE_FREQ", 238, "CENTRE", " \xc2\xb7 Centre" },
    { "PHASER_MIX", 152, "MIX", " \xc2\xb7 Mix" },
} };

constexpr int startView = 1;
} // namespace

RorizorozPhaserPanel::RorizorozPhaserPanel (CopperWrenAudioProcessorEditor& e, CopperWrenAudioProcessor* p,
                                            juce::AudioProcessorValueTreeState& state, int slot)
    : RorizorozFXModuleBase (e, "Phaser", "Phaser", slot), processor (p)
{
    isOnScreen = [this] { return isShowing(); };

    visualizerHost = std::make_unique<FXVisualizerHost>();
    visualizerHost->setColours (juce::Colour (0xFFD05C00), juce::Colour (0xFF20A0E0));
    visualizerHost->setDisplayModeImmediately (startView);
    addAndMakeVisible (*visualizerHost);

    addAndMakeVisible (modeButton);
    modeButton.onClick = [this] { visualizerHost->setDisplayMode ((visualizerHost->getDisplayMode() + 1) % 3); };

    const auto namePrefix = "Phaser " + juce::String (slot + 1);
    const auto lane = juce::isPositiveAndBelow (slot, 8) ? slot : -1;

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& spec = knobSpecs[i];
        const auto id = resolveParameterId (spec.fixedChainId);
        auto& knob = knobs[i];
        knob = std::make_unique<ModulatableKnob> (e, spec.destination, lane, id, namePrefix + juce::String::fromUTF8 (spec.nameEnding), 0);
        addAndMakeVisible (*knob);

        if (state.getParameter (id) != nullptr)
            attachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, *knob);

        auto& caption = captions[i];
        caption.setText (spec.caption, juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centredBottom);
        caption.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha ((juce::uint8) 0xBF));
        caption.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, 11.0f));
        addAndMakeVisible (caption);
        caption.attachToComponent (knob.get(), false);
    }

    startTimer (timerIntervalMs);
}

RorizorozPhaserPanel::~RorizorozPhaserPanel()
{
    stopTimer();
}

void RorizorozPhaserPanel::tick()
{
    if (isOnScreen != nullptr && ! isOnScreen())
    {
        orvane::platform::keepTimerEvery (*this, hiddenIntervalMs);
        return;
    }

    orvane::platform::keepTimerEvery (*this, timerIntervalMs);
    feedDisplay();
}

void RorizorozPhaserPanel::feedDisplay()
{
    if (processor == nullptr)
        return;

    // The Phaser on this card's own lane; its rings have this card as their one reader.
    auto* phaser = dynamic_cast<Phaser*> (processor->getFxChain().getEngine().findModule ("Phaser", getModuleSlot()));

    if (phaser == nullptr)
        return;

    auto& telemetry = phaser->getTelemetry();
    FxScopeFrame frame;

    if (telemetry.readScope (frame))
    {
        const auto channels = juce::jlimit (0, FxScopeFrame::maxChannels, frame.numChannels);
        frameBlock.setSize (channels, FxScopeFrame::length, false, false, true);

        for (int channel = 0; channel < channels; ++channel)
            frameBlock.copyFrom (channel, 0, frame.samples[(size_t) channel].data(), FxScopeFrame::length);

        if (channels > 0)
            visualizerHost->pushAudioBlock (frameBlock);
    }

    ModulationFxState values;

    if (telemetry.readState (values))
        visualizerHost->pushModulationState (values);
}

void RorizorozPhaserPanel::layoutContent()
{
    const auto headerH = juce::jmin (getHeight(), 28);
    const auto innerW = juce::jmax (0, getWidth() - 16);
    const auto contentH = juce::jmax (0, getHeight() - headerH - 12);

    if (innerW == 0 || contentH == 0)
        return;

    const auto bh = juce::jmin (contentH, 20), bw = juce::jmin (innerW, 50);
    modeButton.setBounds (innerW - bw + 10, headerH + 8, juce::jmax (0, bw - 4), juce::jmax (0, bh - 4));

    const auto top = headerH + 6 + bh;
    const auto rest = contentH - bh;
    knobs[feedbackKnob]->setVisible (isExpanded());
    knobs[centreKnob]->setVisible (isExpanded());

    if (! isExpanded())
    {
        const auto visH = juce::jmin (rest, (int) (rest * 0.65));
        visualizerHost->setBounds (12, top + 4, juce::jmax (0, innerW - 8), juce::jmax (0, visH - 8));
        const auto y = top + visH + 4;
        const auto kh = juce::jmax (0, rest - visH - 8);
        const auto col = innerW / 3;
        const auto c1 = juce::jmin (innerW, col), c2 = juce::jmin (innerW - c1, col);
        knobs[rateKnob]->setBounds (12, y, juce::jmax (0, c1 - 8), kh);
        knobs[depthKnob]->setBounds (c1 + 12, y, juce::jmax (0, c2 - 8), kh);
        knobs[mixKnob]->setBounds (c1 + c2 + 12, y, juce::jmax (0, innerW - c1 - c2 - 8), kh);
        return;
    }

    const auto visH = juce::jmin (rest, (int) (rest * 0.6));
    visualizerHost->setBounds (16, top + 8, juce::jmax (0, innerW - 16), juce::jmax (0, visH - 16));
    const auto y1 = top + 4 + visH;
    const auto gw = juce::jmax (0, innerW - 8);
    const auto rowsH = juce::jmax (0, rest - visH - 8);
    const auto row1 = rowsH / 2, row2 = juce::jmax (0, rowsH - row1 - 10);
    const auto col = gw / 3;
    const auto c1 = juce::jmin (gw, col), r1 = gw - c1, c2 = juce::jmin (r1, col), r2 = r1 - c2;
    const auto h1 = juce::jmax (0, row1 - 10);

    knobs[rateKnob]->setBounds (17, y1 + 5, juce::jmax (0, c1 - 10), h1);
    knobs[depthKnob]->setBounds (c1 + 17, y1 + 5, juce::jmax (0, c2 - 10), h1);
    knobs[mixKnob]->setBounds (c1 + c2 + 17, y1 + 5, juce::jmax (0, r2 - 10), h1);
    knobs[feedbackKnob]->setBounds (r2 + 17, y1 + row1 + 5, juce::jmax (0, c2 - 10), row2);
    knobs[centreKnob]->setBounds (r1 + 17, y1 + row1 + 5, juce::jmax (0, c1 - 10), row2);
}
} // namespace Rorizoroz
