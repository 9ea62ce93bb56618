#pragma once

#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Modulation/ModulatableKnobContext.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{

/** Both oscillator panels in one skin at scale 2, for checking by eye: oscillator 1 in the
    Wavetable engine (Classic), the Forge engine (Advanced HUD) and the Sample engine, oscillator
    2 in the VA engine (Alien Compass), the Sample engine (Orrery) and its grain field. Uses the
    editor's processor and leaves its engine and visualisation parameters as the last panel set
    them.
*/
juce::Image paintOscillatorPanelPairSheet (ModulatableKnobContext& editor, const SkinDescriptor& skin);

/** The Delta core at 120 and 140 px with its glow at rest (amount and feedback 0) and at full
    (both 1), and the FM routing strip at both sizes, in one skin at scale 2. Leaves the Delta
    amount and feedback at 0.
*/
juce::Image paintDeltaStripSheet (ModulatableKnobContext& editor, const SkinDescriptor& skin);

} // namespace orvane::test
