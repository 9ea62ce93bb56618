/*
 * Checks the words that stand for the numeric values of the intent vocabulary, and how text lists
 * are turned into JSON arrays. The name functions take a plain integer, so a value outside the
 * known range can reach them and must still give a defined result.
 */
#include "Genesis/GenesisVocabulary.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvane::intent;

TEST (GenesisVocabulary, EveryValueHasItsWordAndStrayValuesTheDefault)
{
    using Name = std::function<juce::String (std::int32_t)>;
    // std::function lets one table hold both plain functions and lambdas; what is only a label for
    // the failure message.
    struct Case { const char* what; Name name; std::int32_t value; const char* word; };
    // The fallback differs by function and is not always the word for 0. An unknown outcome reads
    // as HardSafetyFailure, so it cannot pass for a success. An unknown role reads as texture,
    // which is value 9, although 10 is still a known role. For filter models 12 is known and 13
    // gives an empty string.
    const Case cases[] = {
        { "seed", seedModeName, 0, "CreateFromInit" },
        { "seed", seedModeName, 2, "RetrievalSeed" },
        { "seed", seedModeName, 3, "CreateFromInit" },
        { "seed", seedModeName, -1, "CreateFromInit" },
        { "task", transformTaskTypeName, 0, "None" },
        { "task", transformTaskTypeName, 3, "FxDelta" },
        { "task", transformTaskTypeName, 6, "NewSoundInTransform" },
        { "task", transformTaskTypeName, 7, "None" },
        { "outcome", userOutcomeKindName, 0, "Success" },
        { "outcome", userOutcomeKindName, 5, "PreviewRestored" },
        { "outcome", userOutcomeKindName, 6, "HardSafetyFailure" },
        { "outcome", userOutcomeKindName, 42, "HardSafetyFailure" },
        { "outcome", userOutcomeKindName, outcomeHardSafetyFailure, "HardSafetyFailure" },
        { "outcome", userOutcomeKindName, -1, "HardSafetyFailure" },
        { "role", genesisSoundRoleName, 0, "bass" },
        { "role", genesisSoundRoleName, 9, "texture" },
        { "role", genesisSoundRoleName, 10, "stab" },
        { "role", genesisSoundRoleName, 11, "texture" },
        { "role", genesisSoundRoleName, -1, "texture" },
        { "voicing", voicingName, 2, "chordal" },
        { "voicing", voicingName, 3, "mono" },
        { "lane", variationLaneName, 3, "FXDepth" },
        { "lane", variationLaneName, 5, "ExperimentalEdge" },
        { "lane", variationLaneName, 6, "SafeCore" },
        { "label", variationLaneDisplayLabel, 1, "Richer Body" },
        { "label", variationLaneDisplayLabel, 5, "Character Edge" },
        { "model", [] (std::int32_t i) { return filterCoreModelToken (i); }, 0, "lp24_ladder" },
        { "model", [] (std::int32_t i) { return filterCoreModelToken (i); }, filterCoreMorphModel, "morph" },
        { "model", [] (std::int32_t i) { return filterCoreModelToken (i); }, 12, "varislope_lpf" },
        { "model", [] (std::int32_t i) { return filterCoreModelToken (i); }, 13, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.name (c.value), c.word) << c.what << " " << c.value;
}

TEST (GenesisVocabulary, TextListsBecomeArraysEvenWhenEmpty)
{
    // An empty list must still be an array, as a default var would be void and not appear as [] in
    // JSON.
    const auto empty = stringArrayToVar ({});
    EXPECT_TRUE (empty.isArray());
    EXPECT_EQ (empty.size(), 0);

    const auto words = stringArrayToVar ({ "dry", "close" });
    ASSERT_TRUE (words.isArray());
    EXPECT_EQ (juce::JSON::toString (words, true), "[\"dry\", \"close\"]");
}
