#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Rorizoroz
{
/*  A control's caption on an FX module card. It draws as the skin draws labels (the look-and-
    feel's text colour, the caption's own font and justification) but squeezes a text too wide
    for a narrow card's column down to 70 % of its width instead of cutting it short.
*/
class PanelCaption final : public juce::Label
{
public:
    void paint (juce::Graphics& g) override;
};

/*  Layout helpers shared by the FX module panels. Integer geometry; an area without positive
    width and height gives every component it places empty bounds (0, 0, 0, 0). Message thread.
*/

/** The label takes a strip of labelHeight (clamped to 0..area height) at the bottom of the area;
    the control takes the rest, inset by margin on every side (never below zero size).
*/
void layoutWithBottomLabel (juce::Component& control, juce::Component& label, juce::Rectangle<int> area,
                            int labelHeight, int margin);

/** The strip takes stripHeight (clamped to 0..area height) at the bottom of the area; the
    component takes the rest above it.
*/
void layoutBottomStrip (juce::Component& component, juce::Component& strip, juce::Rectangle<int> area, int stripHeight);

/** The control takes the whole area, the label the 14 px directly below it (outside the area). */
void placeWithLabelBelow (juce::Component& control, juce::Component& label, juce::Rectangle<int> area);

/** The union of the bounds of the visible, non-empty components (either may be null), grown by 5
    on every side; an empty rectangle when neither counts.
*/
juce::Rectangle<float> unionOfVisibleBounds (const juce::Component* a, const juce::Component* b);
} // namespace Rorizoroz
