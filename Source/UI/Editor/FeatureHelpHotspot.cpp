/*
 * Draws a round question-mark button and turns its click into a request to the nearest enclosing
 * help host, passing on the record id and section key it was built with. It starts hidden; show()
 * sets its visibility and then raises it, and keepInFront() can raise it again once siblings have
 * changed. The colours are looked up on each paint, so none are cached here.
 */
#include "FeatureHelpHotspot.h"

#include "FeatureHelpCallout.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/CustomLookAndFeel.h"

namespace orvane::help
{

FeatureHelpHotspot::FeatureHelpHotspot (juce::String id, juce::String key)
    : juce::Button ("Contextual help"), helpId (std::move (id)), sectionKey (std::move (key))
{
    setVisible (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    onClick = [this] { openHelp(); };
}

void FeatureHelpHotspot::openHelp()
{
    // Walks outwards from the direct parent, so the innermost host answers; with no host on the
    // way up the click does nothing.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        if (auto* host = dynamic_cast<FeatureHelpHost*> (parent))
        {
            host->showFeatureHelp (helpId, *this, sectionKey);
            return;
        }
    }
}

void FeatureHelpHotspot::show (bool shouldBeVisible)
{
    setVisible (shouldBeVisible);
    keepInFront();
}

void FeatureHelpHotspot::keepInFront()
{
    // Passing false changes the stacking order without taking keyboard focus from the control in
    // use.
    if (isVisible())
        toFront (false);
}

void FeatureHelpHotspot::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (getWidth() <= 0)
        return;

    const auto& scheme = findSkinColourScheme (*this);
    const auto surface = scheme.panel.surface;
    const auto ringAccent = highlighted ? scheme.help.hotspotHighlight : scheme.help.hotspot;

    // The disc takes 68% of the shorter side, up to 14 pixels: a 20 by 30 button gives 13.6, a 24
    // by 24 one gives 14 instead of 16.32.
    const auto e = juce::jmin (0.68f * (float) juce::jmin (getWidth(), getHeight()), 14.0f);
    auto disc = juce::Rectangle<float> (e, e).withCentre (getLocalBounds().toFloat().getCentre());

    if (down)
        disc = disc.translated (0.0f, 0.45f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 71));
    g.fillEllipse (disc.translated (0.0f, 1.0f));

    const auto discFill = surface.interpolatedWith (juce::Colours::black, 0.18f).withMultipliedAlpha (highlighted ? 0.96f : 0.88f);
    g.setColour (discFill);
    g.fillEllipse (disc);

    g.setColour (ringAccent.withAlpha ((juce::uint8) (highlighted ? 230 : 148)));
    g.drawEllipse (disc.reduced (0.55f), highlighted ? 1.15f : 0.9f);

    // The disc lets a little of what lies under it through, and its shadow misses its top: the
    // mark reads on it over anything from black to white.
    const auto mark = ringAccent.withAlpha (down ? 0.78f : 0.94f);
    const auto overDark = juce::Colours::black.overlaidWith (discFill), overLight = juce::Colours::white.overlaidWith (discFill);
    g.setColour (holdingContrastOnBoth (mark, overDark, overLight, textContrastRatio));
    g.setFont (juce::Font (0.72f * e, juce::Font::bold));
    g.drawText ("?", disc.translated (0.0f, -1.0f), juce::Justification::centred, false);
}

} // namespace orvane::help
