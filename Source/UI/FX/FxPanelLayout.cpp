/*
 * Places pairs of components inside an integer rectangle and draws a caption that can squeeze its
 * text. The pair helpers take the rectangle by value, split or extend it and set both components'
 * bounds; a degenerate rectangle goes through clearBounds, so no earlier bounds stay behind.
 * unionOfVisibleBounds works the other way round, reading bounds already set, so it belongs after
 * the layout calls.
 */
#include "FxPanelLayout.h"

namespace Rorizoroz
{
namespace
{
void clearBounds (juce::Component& a, juce::Component& b)
{
    a.setBounds ({});
    b.setBounds ({});
}

constexpr int labelBelowHeight = 14;
constexpr int visibleBoundsMargin = 5;
} // namespace

void PanelCaption::paint (juce::Graphics& g)
{
    g.setColour (getLookAndFeel().findColour (juce::Label::textColourId));
    g.setFont (getFont());
    g.drawFittedText (getText(), getLocalBounds(), getJustificationType(), 1, 0.7f);
}

void layoutWithBottomLabel (juce::Component& control, juce::Component& label, juce::Rectangle<int> area,
                            int labelHeight, int margin)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return clearBounds (control, label);

    labelHeight = juce::jlimit (0, area.getHeight(), labelHeight);
    label.setBounds (area.getX(), area.getBottom() - labelHeight, area.getWidth(), labelHeight);
    // The margin counts on both sides, the label height once: a 60 by 50 area with a label of 14
    // and a margin of 4 leaves the control 52 by 28.
    control.setBounds (area.getX() + margin, area.getY() + margin, juce::jmax (0, area.getWidth() - 2 * margin),
                       juce::jmax (0, area.getHeight() - labelHeight - 2 * margin));
}

void layoutBottomStrip (juce::Component& component, juce::Component& strip, juce::Rectangle<int> area, int stripHeight)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return clearBounds (component, strip);

    // removeFromBottom shrinks area itself, so the component has to be placed after the strip.
    strip.setBounds (area.removeFromBottom (juce::jlimit (0, area.getHeight(), stripHeight)));
    component.setBounds (area);
}

void placeWithLabelBelow (juce::Component& control, juce::Component& label, juce::Rectangle<int> area)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return clearBounds (control, label);

    control.setBounds (area);
    label.setBounds (area.getX(), area.getBottom(), area.getWidth(), labelBelowHeight);
}

juce::Rectangle<float> unionOfVisibleBounds (const juce::Component* a, const juce::Component* b)
{
    juce::Rectangle<int> joined;

    for (const auto* c : { a, b })
        if (c != nullptr && c->isVisible() && ! c->getBounds().isEmpty())
            joined = joined.isEmpty() ? c->getBounds() : joined.getUnion (c->getBounds());

    if (joined.isEmpty())
        return {};

    return joined.toFloat().expanded ((float) visibleBoundsMargin);
}
} // namespace Rorizoroz
