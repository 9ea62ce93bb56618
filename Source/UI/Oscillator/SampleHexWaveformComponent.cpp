#include "SampleHexWaveformComponent.h"

#include "RosettePainter.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/EmbeddedFonts.h"

#include <cmath>

namespace
{
float unitFraction (float value) noexcept
{
    return std::isfinite (value) && value > 0.0f ? juce::jmin (value, 1.0f) : 0.0f;
}

/** The record as the display keeps it. */
SampleHexWaveformComponent::SampleInfo clamped (SampleHexWaveformComponent::SampleInfo info)
{
    info.playbackMode = juce::jlimit (0, 2, info.playbackMode);
    info.start = unitFraction (info.start);
    info.end = unitFraction (info.end);
    info.loopStart = unitFraction (info.loopStart);
    info.loopEnd = unitFraction (info.loopEnd);
    info.lengthSamples = juce::jmax<std::int64_t> (0, info.lengthSamples);
    info.sampleRate = std::isfinite (info.sampleRate) && info.sampleRate > 0.0 ? info.sampleRate : 0.0;
    return info;
}

bool differsInWhatIsDrawn (SampleHexWaveformComponent::SampleInfo a, SampleHexWaveformComponent::SampleInfo b)
{
    a.loopCrossfadeMs = b.loopCrossfadeMs; // kept, not drawn
    return ! (a == b);
}
} // namespace

//==============================================================================
SampleHexWaveformComponent::SampleHexWaveformComponent (int oscillatorNumber)
    : oscillator (juce::jlimit (1, 2, oscillatorNumber))
{
    setPalette (makeSampleDisplayPalette());
    addChildComponent (grainView);
}

SampleHexWaveformComponent::~SampleHexWaveformComponent() = default;

void SampleHexWaveformComponent::setSampleInfo (const SampleInfo& incoming)
{
    const auto changed = differsInWhatIsDrawn (incoming, info);
    info = clamped (incoming);

    if (changed)
        repaint();
}

void SampleHexWaveformComponent::rebuildOverview()
{
    builtSample = shownSample;
    builtRevision = shownSampleRevision;
    ++overviewBuilds;
}

void SampleHexWaveformComponent::setPalette (const SampleDisplayPalette& newPalette)
{
    palette = newPalette;
}

juce::Path SampleHexWaveformComponent::makeHexagonOutline() const
{
    const auto bounds = getLocalBounds().toFloat();
    return RosettePainter::makeHexagon (bounds.getCentre(), 0.41f * juce::jmin (bounds.getWidth(), bounds.getHeight()));
}

juce::Path SampleHexWaveformComponent::makeChamferedRectPath (juce::Rectangle<float> r, float cut)
{
    const auto c = cut < 1.5f ? 1.5f : juce::jmin (cut, 0.32f * juce::jmin (r.getWidth(), r.getHeight()));
    return makeCutCornerPath (r, c);
}

juce::String SampleHexWaveformComponent::getShownText() const
{
    switch (info.state)
    {
        case 1: return "LOADING";
        case 2: return info.displayName.isNotEmpty() ? info.displayName : juce::String ("SAMPLE");
        case 3: return "MISSING";
        case 4: return "ERROR";
        default: return "DROP SAMPLE";
    }
}

void SampleHexWaveformComponent::paint (juce::Graphics& g)
{
    const auto hexagon = makeHexagonOutline();
    const auto bounds = hexagon.getBounds();
    g.setGradientFill (juce::ColourGradient::vertical (palette[0], bounds.getY(), palette[3], bounds.getBottom()));
    g.fillPath (hexagon);
    g.setColour (palette[4]);
    g.strokePath (hexagon, juce::PathStrokeType (1.2f));

    const auto stateColour = info.state == 3 ? palette[14] : (info.state == 4 ? palette[15] : palette[12]);
    auto textArea = bounds.reduced (bounds.getWidth() * 0.18f, bounds.getHeight() * 0.3f);
    g.setColour (stateColour);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 14.0f, juce::Font::bold));
    g.drawFittedText (getShownText(), textArea.removeFromTop (textArea.getHeight() * 0.6f).toNearestInt(),
                      juce::Justification::centred, 1);

    if (info.statusText.isNotEmpty())
    {
        g.setColour (palette[17]);
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 12.0f));
        g.drawFittedText (info.statusText, textArea.toNearestInt(), juce::Justification::centred, 2);
    }
}
