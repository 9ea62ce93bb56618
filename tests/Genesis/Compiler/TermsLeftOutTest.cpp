/*
 * Checks which prompt terms are reported as left out, given the analysis and the states of all
 * candidates. Each row pairs a prompt with candidate states and the terms expected back; one
 * candidate that hisses or crushes is enough to clear the report for the whole set.
 */
#include "CompilerTestSupport.h"
#include "PromptTestSupport.h"

#include "Genesis/Compiler/TermsLeftOut.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using orvane::intent::testing::makeAnalysis;
using orvane::intent::testing::makeSeedState;

TEST (TermsLeftOut, AWornRecordingOrCrushedWordIsLeftOutUnlessSomeCandidateHissesOrCrushes)
{
    // Noise of 0.06 does not count as hiss, while the 0.2 of the next state does.
    const auto plain = makeSeedState ({ { "NOISE_LEVEL", 0.06 }, { "FILTER1_CUTOFF", 3000.0 } });
    const auto hiss = makeSeedState ({ { "NOISE_LEVEL", 0.2 } });
    // The chain's module slot crushes; the fixed distortion controls alone play nothing.
    const auto crushed = makeSeedState ({ { "rorizoroz_3_dist_algo", 4.0 }, { "rorizoroz_3_dist_mix", 0.4 } });
    const auto fixedOnly = makeSeedState ({ { "DIST_ALGO", 4.0 }, { "DIST_MIX", 0.6 } });
    // Crushing needs both a crushing algorithm and an audible mix: algorithm 0 at mix 0.8 fails
    // the first condition, and algorithm 5 at mix 0 in the next state fails the second.
    const auto tapeDrive = makeSeedState ({ { "rorizoroz_0_dist_algo", 0.0 }, { "rorizoroz_0_dist_mix", 0.8 } });
    const auto crushedDry = makeSeedState ({ { "rorizoroz_1_dist_algo", 5.0 }, { "rorizoroz_1_dist_mix", 0.0 } });

    // The rows share the state trees, because a copied ValueTree refers to the same data, so the
    // function under test must only read them.
    const struct
    {
        const char* prompt;
        juce::StringArray terms;
        juce::Array<juce::ValueTree> states;
        juce::StringArray leftOut;
    } cases[] {
        { "lofi pad", { "lofi" }, { plain, plain }, { "lofi" } },
        { "dusty vinyl keys", { "dusty", "vinyl", "warm" }, { plain }, { "dusty", "vinyl" } },
        { "degraded cassette lead", { "Degraded", "cassette" }, { tapeDrive, crushedDry }, { "Degraded", "cassette" } },
        { "lofi pad, one candidate hisses", { "lofi" }, { plain, hiss }, {} },
        { "lofi pad, one candidate crushes", { "lofi" }, { crushed, plain }, {} },
        { "bitcrushed lead", { "bitcrushed" }, { fixedOnly, tapeDrive }, { "bitcrushed" } },
        { "bitcrushed lead, one candidate crushes", { "bitcrushed" }, { plain, crushed }, {} },
        { "no lofi", { "lofi" }, { plain }, {} },
        { "warm pad", { "warm" }, { plain }, {} },
        { "lofi pad without candidates", { "lofi" }, {}, {} },
    };

    // The comparison is sensitive to case and order, so terms must come back as the prompt's list
    // spells them: Degraded keeps its capital, and warm is dropped from between no others. A
    // negated term or an empty candidate list gives an empty result.
    for (const auto& c : cases)
        EXPECT_EQ (findTermsLeftOut (makeAnalysis ({ c.prompt, rolePad, c.terms, {} }), c.states), c.leftOut) << c.prompt;
}
