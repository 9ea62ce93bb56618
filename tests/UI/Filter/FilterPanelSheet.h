#pragma once

#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Modulation/ModulatableKnobContext.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{

/** The synth page's filter panel in one skin at scale 2, for checking by eye: filter A as an
    unlinked LP24 Ladder, filter B as HP12 linked to it (A's curve drawn too) and filter A as a
    Comb with its own captions. Prepares the editor's processor at 48 kHz when it has no rate
    and leaves the filter parameters as the last cell set them.
*/
juce::Image paintFilterPanelSheet (ModulatableKnobContext& editor, const SkinDescriptor& skin);

} // namespace orvane::test
