#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  The words of a prompt that Genesis recognises but has no way to make: each such word names a
    character (the hiss and wear of a worn recording for lofi and its kin, a crushing FX module
    for bitcrushed, an effect's module for its name when the chain is full without one) together
    with the parameters that would carry it, and the word is left out of a run when none of the
    run's candidates carries it. The panel shows those words as left out rather than as heard.
    Pure functions; message thread or a worker.
*/
namespace orvane::intent
{

struct PromptAnalysis;

/** The prompt's recognised terms, in the analysis's term order, whose character none of the
    candidate states carries. A term the prompt negates ("no lofi") asks for nothing and is never
    left out; with no candidate states nothing is left out either.
*/
juce::StringArray findTermsLeftOut (const PromptAnalysis& analysis, const juce::Array<juce::ValueTree>& candidateStates);

} // namespace orvane::intent
