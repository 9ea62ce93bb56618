#include "Genesis/Prompt/PromptModeCues.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

TEST (PromptModeCues, TheFirstMatchingListDecidesTheMode)
{
    struct Case { const char* prompt; int mode; bool explicitCue; };
    const Case cases[] = {
        { "a pad similar to my old lead", 2, true }, // a reference beats every later list
        { "In the style of 80s", 2, true },
        { "make a bright pluck", 0, true },
        { "I want a bass!", 0, true },
        { "make it brighter", 1, true },
        { "brighter pad", 1, true }, // transform phrases come before sound words
        { "turn it into a pad", 1, true },
        { "warm pad", 0, true },
        { "viola", 0, true },         // an instrument word, not a sound-type word
        { "viola solo", 0, true },    // solo is a sound-type word
        { "low end", 0, true },       // a two-word sound-type phrase
        { "more reverb", 1, true },
        { "a little grit", 1, true },
        { "hello there", 1, false },
        { "", 1, false },
        { "!!", 1, false },
        { "makeit newish", 1, false }, // only whole words count
    };
    for (const auto& c : cases)
    {
        const auto cue = classifyPromptModeCues (c.prompt);
        EXPECT_EQ (cue.mode, c.mode) << c.prompt;
        EXPECT_EQ (cue.explicitCue, c.explicitCue) << c.prompt;
    }
}

TEST (PromptModeCues, SoundWordsAreMatchedOnThePreparedText)
{
    EXPECT_TRUE (hasSoundOrInstrumentWord ("  glass pad  "));
    EXPECT_TRUE (hasSoundOrInstrumentWord ("  koto  "));
    EXPECT_FALSE (hasSoundOrInstrumentWord ("  padded  "));
    EXPECT_FALSE (hasSoundOrInstrumentWord ("pad")); // not prepared: no blanks around it
}
