#include "FractureVisualizer.h"

#include "UI/Foundation/EmbeddedFonts.h"

namespace Rorizoroz
{
FractureVisualizer::FractureVisualizer()
{
    setInterceptsMouseClicks (false, false);
}

FractureVisualizer::~FractureVisualizer() = default;

void FractureVisualizer::setVisualState (const FractureVisualState& state)
{
    visualState = state;
    ++numRecords;
    repaint();
}

void FractureVisualizer::setExpanded (bool shouldBeExpanded)
{
    if (shouldBeExpanded == expanded)
        return;

    expanded = shouldBeExpanded;
    repaint();
}

void FractureVisualizer::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;

    bypassed = shouldBeBypassed;
    repaint();
}

void FractureVisualizer::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (1.0f);

    if (area.isEmpty())
        return;

    g.setColour (juce::Colour (0xff0c0b08));
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (juce::Colour (0xffffd24a).withAlpha (bypassed ? 0.18f : 0.35f));
    g.drawRoundedRectangle (area, 6.0f, 1.0f);
    g.setColour (juce::Colour (0xffffe684).withAlpha (bypassed ? 0.4f : 0.8f));
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, expanded ? 12.0f : 10.0f));
    g.drawFittedText ("FRACTURE MONITOR", area.toNearestInt().reduced (6, 2), juce::Justification::centred, 1);
}
} // namespace Rorizoroz
