/*
 * Checks row by row which recipe selectAnalogClassicsRecipe picks from a prompt, a role and a
 * transform flag. makeAnalysis turns the prompt and role into the analysis, and the result is
 * compared by kind, recipe id and family. Words in the prompt can outweigh the role, and a prompt
 * that matches nothing gives kind 0 with "none" as both id and family.
 */
#include "Genesis/Compiler/AnalogClassicsRecipes.h"

#include "PromptTestSupport.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using orvane::intent::testing::makeAnalysis;

TEST (AnalogClassicsRecipes, PromptWordsAndRolePickTheRecipe)
{
    struct Case
    {
        const char* prompt;
        int role;
        // Decides what happens when the words match no recipe: "classic arp" gives kind 0 without
        // the flag, but kind 4 as analogize_current_va with it.
        bool transform;
        // Does not identify a recipe by itself: 4 stands for both classic_saw_lead_va and
        // analogize_current_va, and 7 for two pad recipes, so the id is compared as well.
        int kind;
        const char* recipeId;
        const char* family;
    };
    const Case cases[] = {
        { "acid bass", roleBass, false, 2, "acid_bass_va", "acid_bass" },
        { "acid lead", rolePad, false, 3, "acid_lead_va", "acid_lead" },   // the phrase wins over the role
        { "303 line", roleLead, false, 3, "acid_lead_va", "acid_lead" },
        { "classic arp", roleArp, false, 0, "none", "none" },
        { "classic arp", roleArp, true, 4, "analogize_current_va", "classic_saw_lead" },
        { "pwm pad", roleLead, false, 6, "pwm_pad_va", "pwm_pad" },
        { "pulse width lead", roleLead, false, 5, "pwm_lead_va", "pwm_lead" },
        { "square lead", rolePad, false, 6, "pwm_pad_va", "pwm_pad" },
        { "juno strings", roleBass, false, 7, "juno_pad_va", "juno_pad" },
        { "warm analog bass", roleBass, false, 1, "mono_analog_bass_va", "mono_analog_bass" },
        { "classic keys", roleKeys, false, 8, "warm_analog_keys_va", "warm_analog_keys" },
        { "analog pad", rolePad, false, 7, "juno_style_analog_pad_va", "juno_pad" },
        { "detuned analog lead", roleLead, false, 9, "detuned_dual_saw_va", "detuned_dual_saw" },
        { "detuned analog saw lead", rolePluck, false, 9, "detuned_dual_saw_va", "detuned_dual_saw" },
        { "big saw lead", rolePluck, false, 4, "classic_saw_lead_va", "classic_saw_lead" },
        { "classic drone texture", roleDrone, false, 0, "none", "none" },
        { "classic drone texture", roleDrone, true, 4, "analogize_current_va", "classic_saw_lead" },
        { "analog", rolePluck, false, 4, "classic_saw_lead_va", "classic_saw_lead" },
        { "analogue pluck", rolePluck, false, 0, "none", "none" },          // whole words only
        { "warm pad", rolePad, false, 0, "none", "none" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.prompt << " role " << c.role << " transform " << c.transform);
        const auto recipe = selectAnalogClassicsRecipe (makeAnalysis (c.prompt, c.role), c.transform);
        EXPECT_EQ (recipe.kind, c.kind);
        EXPECT_EQ (recipe.recipeId, c.recipeId);
        EXPECT_EQ (recipe.family, c.family);
    }
}
