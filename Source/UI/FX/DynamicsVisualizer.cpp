#include "DynamicsVisualizer.h"

#include "RorizorozFXModuleBase.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/EmbeddedFonts.h"

namespace Rorizoroz
{
DynamicsVisualizer::DynamicsVisualizer() = default;
DynamicsVisualizer::~DynamicsVisualizer() = default;

bool DynamicsVisualizer::isMultibandView() const noexcept
{
    return params.multiband || telemetry.multiband || params.bandLayout > 0;
}

void DynamicsVisualizer::setParameters (const ParameterSnapshot& snapshot)
{
    const auto wasMultiband = isMultibandView();
    params = snapshot;
    telemetry.thresholdDb = params.thresholdDb;
    telemetry.ceilingDb = params.ceilingDb;
    telemetry.mode = params.mode;
    telemetry.detector = params.detector;
    telemetry.amount = params.amount;
    telemetry.mix = params.mix;

    if (isMultibandView() != wasMultiband)
        layoutValid = false;

    ++numParameterUpdates;
    repaint();
}

void DynamicsVisualizer::resized()
{
    layoutValid = false;
}

void DynamicsVisualizer::paint (juce::Graphics& g)
{
    layoutValid = true;
    const auto area = getLocalBounds().toFloat().reduced (expanded ? 3.0f : 1.0f);

    if (area.isEmpty())
        return;

    const auto& scheme = getComponentSkinColourScheme (this);
    const auto light = scheme.isLightScheme();
    const auto plate = makeChamferedRectPath (area, expanded ? 10.0f : 7.0f);

    g.setColour (light ? scheme.panel.surfaceSunken : juce::Colour (0xff02070d));
    g.fillPath (plate);
    g.setColour (light ? scheme.panel.outline : juce::Colour (0xff1a2c3c));
    g.strokePath (plate, juce::PathStrokeType (1.0f));

    g.setColour ((light ? scheme.panel.textSecondary : juce::Colour (0xff7e98a8)).withMultipliedAlpha (bypassed ? 0.4f : 1.0f));
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, expanded ? 11.0f : 9.0f, juce::Font::bold));
    g.drawFittedText (isMultibandView() ? "DYNAMICS / MULTIBAND" : "DYNAMICS / TRANSFER", area.toNearestInt(), juce::Justification::centred, 1, 0.72f);
}
} // namespace Rorizoroz
