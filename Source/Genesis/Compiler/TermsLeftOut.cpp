#include "TermsLeftOut.h"

#include "Genesis/Compiler/PromptPhrases.h"
#include "Genesis/Planner/FxRouteResolution.h"
#include "Genesis/Planner/RouteTargets.h"
#include "Genesis/Prompt/PromptAnalysis.h"

namespace orvane::intent
{

namespace
{
/** A distortion module of the FX chain that reduces the bit depth or the sample rate, at
    least a tenth wet. The chain's own slots are read: what the fixed distortion controls hold
    is not played by a new sound's chain.
*/
bool carriesCrush (const juce::ValueTree& state)
{
    for (int lane = 0; lane < 8; ++lane)
    {
        const auto slot = "rorizoroz_" + juce::String (lane) + "_dist_";
        const auto algorithm = juce::roundToInt (readStateValueOr (state, slot + "algo", 0.0f));

        if ((algorithm == 4 || algorithm == 5) && readStateValueOr (state, slot + "mix", 0.0f) >= 0.1f)
            return true;
    }

    return false;
}

/** A worn recording: a hiss under the note (a noise layer of at least 0.12), or crushed bits.
    The compiler writes neither for these words: their scores only darken the filter a little
    and add a trace of noise.
*/
bool carriesWear (const juce::ValueTree& state)
{
    return readStateValueOr (state, "NOISE_LEVEL", 0.0f) >= 0.12f || carriesCrush (state);
}

struct UnmadeCharacter
{
    std::initializer_list<const char*> terms;
    bool (*carried) (const juce::ValueTree&);
};

// An effect is carried where the sound's chain has a module of its type or a place for one.
const UnmadeCharacter unmadeCharacters[] {
    { { "lofi", "degraded", "cassette", "vinyl", "dusty" }, carriesWear },
    { { "bitcrushed", "bitcrush", "crushed" }, carriesCrush },
    { { "reverb" }, [] (const juce::ValueTree& s) { return chainCanPlayModuleType (s, "Reverb"); } },
    { { "delay", "echo" }, [] (const juce::ValueTree& s) { return chainCanPlayModuleType (s, "Delay"); } },
    { { "chorus" }, [] (const juce::ValueTree& s) { return chainCanPlayModuleType (s, "Chorus"); } },
    { { "phaser" }, [] (const juce::ValueTree& s) { return chainCanPlayModuleType (s, "Phaser"); } },
    { { "distortion", "distorted" }, [] (const juce::ValueTree& s) { return chainCanPlayModuleType (s, "Distortion"); } },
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
