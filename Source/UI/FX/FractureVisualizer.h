#pragma once

#include "FX/Modules/Fracture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Rorizoroz
{
/*  The Fracture card's step monitor. The card writes the newest visual record of its module,
    the focus-view flag and the bypass state; the setters store and repaint when something
    changed. For now it paints a plain card titled "FRACTURE MONITOR". Message thread only.
*/
class FractureVisualizer final : public juce::Component
{
public:
    FractureVisualizer();
    ~FractureVisualizer() override;

    FractureVisualState visualState;
    bool expanded = false;
    bool bypassed = false;

    void setVisualState (const FractureVisualState& state);
    void setExpanded (bool shouldBeExpanded);
    void setBypassed (bool shouldBeBypassed);

    /** How many records the monitor has taken. */
    int getNumRecords() const noexcept { return numRecords; }

    void paint (juce::Graphics& g) override;

private:
    int numRecords = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FractureVisualizer)
};
} // namespace Rorizoroz
