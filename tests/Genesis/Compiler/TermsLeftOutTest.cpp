#include "CompilerTestSupport.h"
#include "PromptTestSupport.h"

#include "Genesis/Compiler/TermsLeftOut.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using orvane::intent::testing::makeAnalysis;
using orvane::intent::testing::makeSeedState;

TEST (TermsLeftOut, AWornRecordingWordIsLeftOutUnlessSomeCandidateHissesOrCrushes)
{
    const auto plain = makeSeedState ({ { "NOISE_LEVEL", 0.06 }, { "FILTER1_CUTOFF", 3000.0 } });
    const auto hiss = makeSeedState ({ { "NOISE_LEVEL", 0.2 } });
    const auto crushed = makeSeedState ({ { "DIST_ALGO", 4.0 }, { "DIST_MIX", 0.4 } });
    const auto tapeDrive = makeSeedState ({ { "DIST_ALGO", 0.0 }, { "DIST_MIX", 0.8 } });
    const auto crushedDry = makeSeedState ({ { "DIST_ALGO", 5.0 }, { "DIST_MIX", 0.0 } });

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
        { "no lofi", { "lofi" }, { plain }, {} },
        { "warm pad", { "warm" }, { plain }, {} },
        { "lofi pad without candidates", { "lofi" }, {}, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (findTermsLeftOut (makeAnalysis ({ c.prompt, rolePad, c.terms, {} }), c.states), c.leftOut) << c.prompt;
}
