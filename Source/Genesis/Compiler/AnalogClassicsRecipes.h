#pragma once

#include <juce_core/juce_core.h>

/*  The catalogue of hand-made classic virtual-analogue recipes, and the choice of one for a
    prompt. A chosen recipe is written by the Analog Classics adapter on the virtual-analogue
    oscillator engine instead of the generic wavetable builders; its id and family go into the
    candidate's report.
*/
namespace orvane::intent
{

struct PromptAnalysis;

/** The recipe kinds; none means the prompt is not served by a classic recipe. */
enum AnalogClassicsKind : int
{
    analogClassicsNone = 0,
    monoAnalogBass,
    acidBass,
    acidLead,
    classicSawLead,
    pwmLead,
    pwmPad,
    junoPad,
    warmAnalogKeys,
    detunedDualSaw
};

struct AnalogClassicsRecipe
{
    int kind = analogClassicsNone;
    juce::String recipeId { "none" };
    juce::String family { "none" };
};

/** The recipe for a prompt and its sound role, or kind 0 when none applies. transform is set
    when the candidate varies the current sound: an arp prompt is served only then, and a
    Transform that names no better recipe analogises the current sound. Pure.
*/
AnalogClassicsRecipe selectAnalogClassicsRecipe (const PromptAnalysis& analysis, bool transform);

} // namespace orvane::intent
