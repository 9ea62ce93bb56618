#include "OrvaneNativeReadoutOverlay.h"

namespace
{
constexpr int releaseHoldMs = 150;
constexpr int panelWidth = 200;
constexpr int gap = 12;
const juce::Colour defaultAccent (0xffffffff);
} // namespace

OrvaneNativeReadoutOverlay::OrvaneNativeReadoutOverlay()
{
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
    setVisible (false);
}

OrvaneNativeReadoutOverlay::~OrvaneNativeReadoutOverlay()
{
    hideNow();
}

void OrvaneNativeReadoutOverlay::showReadout (juce::Component* control, juce::Component* host, juce::Point<float> anchor,
                                              juce::Rectangle<float> targetArea, const NativeReadoutContent& newContent,
                                              int phase, bool)
{
    if (newContent.title.isEmpty() && newContent.value.isEmpty() && newContent.detail.isEmpty())
    {
        hideNow();
        return;
    }

    holdTimer.stopTimer();
    content = newContent;

    if (content.accent.getAlpha() == 0)
        content.accent = defaultAccent;

    lastPhase = phase;
    lastControl = control;

    if (host == nullptr || control == nullptr)
        return;

    if (getParentComponent() != host)
        host->addChildComponent (this, -1);

    const auto area = host->getLocalArea (control, targetArea).getSmallestIntegerContainer();
    const auto centreY = host->getLocalPoint (control, anchor).roundToInt().y;
    const auto height = content.detail.isNotEmpty() ? 58 : 44;
    auto bounds = juce::Rectangle<int> (area.getRight() + gap, centreY - height / 2, panelWidth, height);

    if (bounds.getRight() > host->getWidth())
        bounds.setX (area.getX() - gap - panelWidth);

    setBounds (bounds.constrainedWithin (host->getLocalBounds()));
    toFront (false);
    setVisible (true);
    repaint();
}

void OrvaneNativeReadoutOverlay::beginFadeOut (juce::Component* control)
{
    if (control != lastControl.getComponent())
        return;

    if (isVisible())
        holdTimer.startTimer (releaseHoldMs);
}

void OrvaneNativeReadoutOverlay::hideNow()
{
    holdTimer.stopTimer();
    setVisible (false);
    lastControl = nullptr;
}

void OrvaneNativeReadoutOverlay::paint (juce::Graphics& g)
{
    auto area = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (juce::Colour (0xf00c1219));
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (content.accent.withAlpha (0.78f));
    g.drawRoundedRectangle (area, 6.0f, 1.15f);

    auto text = getLocalBounds().reduced (11, 8);
    g.setColour (juce::Colour (0xffffb05c));
    g.setFont (juce::Font (11.5f, juce::Font::bold));
    g.drawText (content.title.toUpperCase(), text.removeFromTop (15), juce::Justification::centredLeft, false);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawFittedText (content.value, text.removeFromTop (18), juce::Justification::centredLeft, 1, 0.92f);
    g.setColour (juce::Colour (0xff70e8ff).withAlpha (0.8f));
    g.setFont (juce::Font (10.8f));
    g.drawFittedText (content.detail + (content.badge.isNotEmpty() ? "  " + content.badge : juce::String()), text,
                      juce::Justification::centredLeft, 1, 0.9f);
}
