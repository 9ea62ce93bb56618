/*
 * Shows a modulation effect's output and working values in a display above its knobs. The
 * constructor builds everything from the Config and starts the timer; each tick on screen finds
 * the module's telemetry again and passes on what is new. Looking it up on each pass means no
 * pointer to a module is kept between ticks.
 */
#include "RorizorozModulationFxPanel.h"

#include "FX/Modules/ModulationFxTelemetry.h"
#include "FX/RorizorozEngine.h"
#include "FXVisualizerHost.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Modulation/ModulatableKnob.h"

namespace Rorizoroz
{
RorizorozModulationFxPanel::RorizorozModulationFxPanel (CopperWrenAudioProcessorEditor& e, CopperWrenAudioProcessor* p,
                                                        juce::AudioProcessorValueTreeState& state, int slot, const Config& config)
    : RorizorozFXModuleBase (e, config.moduleType, config.moduleType, slot), processor (p), findTelemetry (config.findTelemetry)
{
    visualizerHost = std::make_unique<FXVisualizerHost>();
    visualizerHost->setColours (juce::Colour (config.primaryColour), juce::Colour (config.secondaryColour));
    visualizerHost->setDisplayModeImmediately (config.startView);
    addAndMakeVisible (*visualizerHost);

    addAndMakeVisible (modeButton);
    // Steps through views 0, 1 and 2 and wraps: from view 2, (2 + 1) % 3 gives 0.
    modeButton.onClick = [this] { visualizerHost->setDisplayMode ((visualizerHost->getDisplayMode() + 1) % 3); };

    // Slots count from 0 and names from 1, so slot 1 of "Phaser" reads "Phaser 2".
    const auto namePrefix = juce::String (config.moduleType) + " " + juce::String (slot + 1);
    const auto captionFont = EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, 11.0f);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        makeFxKnob (knobs[i], *this, e, state, config.knobs[i], namePrefix);
        styleFxCaption (captions[i], *this, config.knobs[i].caption, captionFont, 0xbf, juce::Justification::centredBottom);
        // An attached JUCE label follows its knob's position and visibility, so layoutContent
        // handles the knobs alone.
        captions[i].attachToComponent (knobs[i].knob.get(), false);
    }

    startTimer (timerIntervalMs);
}

RorizorozModulationFxPanel::~RorizorozModulationFxPanel()
{
    // Members are destroyed after this body, so stopping first keeps a tick from reaching a
    // destroyed display.
    stopTimer();
}

void RorizorozModulationFxPanel::tick()
{
    if (restIfHidden (*this, hiddenIntervalMs))
        return;

    // Restores the 33 ms pace, since a hidden card runs at 250 ms.
    startTimer (timerIntervalMs);
    feedDisplay();
}

void RorizorozModulationFxPanel::feedDisplay()
{
    if (processor == nullptr)
        return;

    // The module on this card's own lane; its rings have this card as their one reader.
    auto* telemetryPointer = findTelemetry (processor->getFxChain().getEngine().findModule (getModuleType(), getModuleSlot()));

    if (telemetryPointer == nullptr)
        return;

    auto& telemetry = *telemetryPointer;
    FxScopeFrame frame;

    if (telemetry.readScope (frame))
    {
        // Limits the reported count before it indexes frame.samples; a negative count becomes 0
        // and nothing is pushed.
        const auto channels = juce::jlimit (0, FxScopeFrame::maxChannels, frame.numChannels);
        // The last argument reuses memory that is already large enough. Old samples need not be
        // kept, as the loop overwrites every channel.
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

void RorizorozModulationFxPanel::layoutContent()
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
    knobs[feedbackKnob].knob->setVisible (isExpanded());
    knobs[centreKnob].knob->setVisible (isExpanded());

    if (! isExpanded())
    {
        // A compact card of 220 x 300 has rest 240: the display takes 156, and the knobs start at
        // y 214 with a height of 76.
        const auto visH = juce::jmin (rest, (int) (rest * 0.65));
        visualizerHost->setBounds (12, top + 4, juce::jmax (0, innerW - 8), juce::jmax (0, visH - 8));
        const auto y = top + visH + 4;
        const auto kh = juce::jmax (0, rest - visH - 8);
        const auto col = innerW / 3;
        const auto c1 = juce::jmin (innerW, col), c2 = juce::jmin (innerW - c1, col);
        knobs[rateKnob].knob->setBounds (12, y, juce::jmax (0, c1 - 8), kh);
        knobs[depthKnob].knob->setBounds (c1 + 12, y, juce::jmax (0, c2 - 8), kh);
        // The last column takes the rounding remainder: innerW 200 gives columns of 66, 66 and 68.
        knobs[mixKnob].knob->setBounds (c1 + c2 + 12, y, juce::jmax (0, innerW - c1 - c2 - 8), kh);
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

    knobs[rateKnob].knob->setBounds (17, y1 + 5, juce::jmax (0, c1 - 10), h1);
    knobs[depthKnob].knob->setBounds (c1 + 17, y1 + 5, juce::jmax (0, c2 - 10), h1);
    knobs[mixKnob].knob->setBounds (c1 + c2 + 17, y1 + 5, juce::jmax (0, r2 - 10), h1);
    // The second row leaves its first column free: with gw 300, feedback starts at x 117 and
    // centre at 217, under depth and mix.
    knobs[feedbackKnob].knob->setBounds (r2 + 17, y1 + row1 + 5, juce::jmax (0, c2 - 10), row2);
    knobs[centreKnob].knob->setBounds (r1 + 17, y1 + row1 + 5, juce::jmax (0, c1 - 10), row2);
}
} // namespace Rorizoroz
