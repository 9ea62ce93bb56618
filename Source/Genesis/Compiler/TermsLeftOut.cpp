#include "TermsLeftOut.h"

#include "Genesis/Compiler/PromptPhrases.h"
#include "Genesis/Planner/RouteTargets.h"
#include "Genesis/Prompt/PromptAnalysis.h"

namespace orvane::intent
{

namespace
{
/** A worn recording: a hiss under the note (a noise layer of at least 0.12), or a distortion
    that reduces the bit depth or the sample rate. The compiler writes neither for these words:
    their scores only darken the filter a little and add a trace of noise.
*/
bool carriesWear (const juce::ValueTree& state)
{
    const auto value = [&state] (const char* id, float fallback) { return readStateValueOr (state, id, fallback); };
    const auto algorithm = juce::roundToInt (value ("DIST_ALGO", 0.0f));
    const auto crushes = (algorithm == 4 || algorithm == 5) && value ("DIST_MIX", 0.0f) >= 0.1f;
    return value ("NOISE_LEVEL", 0.0f) >= 0.12f || crushes;
}

struct UnmadeCharacter
{
    std::initializer_list<const char*> terms;
    bool (*carried) (const juce::ValueTree&);
};

const UnmadeCharacter unmadeCharacters[] {
    { { "lofi", "degraded", "cassette", "vinyl", "dusty" }, carriesWear },
};
} // namespace

juce::StringArray findTermsLeftOut (const PromptAnalysis& analysis, const juce::Array<juce::ValueTree>& candidateStates)
{
    juce::StringArray leftOut;

    if (candidateStates.isEmpty())
        return leftOut;

    for (const auto* terms : { &analysis.descriptors, &analysis.performanceDescriptors, &analysis.fxDescriptors })
    {
        for (const auto& term : *terms)
        {
            for (const auto& character : unmadeCharacters)
            {
                const auto named = std::any_of (character.terms.begin(), character.terms.end(),
                                                [&term] (const char* t) { return term.equalsIgnoreCase (t); });

                if (! named || promptNegatesTerm (analysis, term))
                    continue;

                if (std::none_of (candidateStates.begin(), candidateStates.end(), character.carried))
                    leftOut.addIfNotAlreadyThere (term, true);
            }
        }
    }

    return leftOut;
}

} // namespace orvane::intent
