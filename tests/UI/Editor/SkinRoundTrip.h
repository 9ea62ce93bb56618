#pragma once

#include "UI/Editor/CopperWrenAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The screenshot sheet's round trip through the light skin: an editor painted in its skin is
    taken to the light skin and back and painted again, and the two pictures are compared.
*/
namespace orvane::test
{
/** What the round trip through the light skin found in one view: the parts that move at rest,
    which are not compared, and the parts that did not paint as before.
*/
struct SkinRoundTrip
{
    juce::StringArray moving, differing;
    juce::Image after;
};

/** Takes the editor through the light skin and back to its own skin and paints it again, for
    comparison with the picture it painted before in its own skin. The parts that paint otherwise
    when painted again at rest (a clock drives them), a moment later or after the round trip, are
    left out of the comparison.
*/
SkinRoundTrip takeSkinRoundTrip (CopperWrenAudioProcessorEditor& editor, const juce::Image& before, const juce::String& ownSkin,
                                const juce::String& lightSkin);
} // namespace orvane::test
