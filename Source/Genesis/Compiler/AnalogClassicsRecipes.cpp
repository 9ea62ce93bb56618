/*
 * Picks the recipe by an ordered chain of phrase and role tests in which the first match wins. The
 * phrase flags are worked out first, a gate turns away prompts that raise none of them, and the
 * tests then run from particular wordings down to the defaults of a sound role. Nothing is stored
 * between calls.
 */
#include "AnalogClassicsRecipes.h"

#include "PromptPhrases.h"

#include "Genesis/GenesisVocabulary.h"
#include "Genesis/Prompt/PromptAnalysis.h"

namespace orvane::intent
{

namespace
{
AnalogClassicsRecipe recipe (AnalogClassicsKind kind, const char* recipeId, const char* family)
{
    return { kind, recipeId, family };
}
} // namespace

AnalogClassicsRecipe selectAnalogClassicsRecipe (const PromptAnalysis& analysis, bool transform)
{
    const auto analog = promptHasAnyPhrase (analysis, { "analog", "classic", "virtual analog", "warm analog", "detuned analog" });
    const auto acid = promptHasAnyPhrase (analysis, { "acid", "303", "tb303" });
    const auto pwm = promptHasAnyPhrase (analysis, { "pwm", "pulse width", "square lead" });
    const auto juno = promptHasPhrase (analysis, "juno");
    const auto sawLead = promptHasPhrase (analysis, "saw lead");
    const auto role = (int) analysis.soundType;

    // An arp role leaves here even when its prompt says "acid", unless the candidate is a
    // Transform.
    if (! (analog || acid || pwm || juno || sawLead) || (role == roleArp && ! transform))
        return {};

    // Acid is tested before the other wordings, so "acid juno" gives an acid recipe and not
    // junoPad.
    if (acid && (role == roleLead || promptHasPhrase (analysis, "acid lead")))
        return recipe (acidLead, "acid_lead_va", "acid_lead");
    if (acid)
        return recipe (acidBass, "acid_bass_va", "acid_bass");
    if (juno)
        return recipe (junoPad, "juno_pad_va", "juno_pad");
    if (pwm && role != rolePad && ! promptHasPhrase (analysis, "pad"))
        return recipe (pwmLead, "pwm_lead_va", "pwm_lead");
    if (pwm)
        return recipe (pwmPad, "pwm_pad_va", "pwm_pad");
    if (role == roleBass)
        return recipe (monoAnalogBass, "mono_analog_bass_va", "mono_analog_bass");
    if (role == roleKeys)
        return recipe (warmAnalogKeys, "warm_analog_keys_va", "warm_analog_keys");
    // Shares kind and family with the Juno recipe; the separate id shows that the role and not the
    // word chose it.
    if (role == rolePad)
        return recipe (junoPad, "juno_style_analog_pad_va", "juno_pad");

    const auto leadish = role == roleLead || sawLead;
    if (leadish && promptHasPhrase (analysis, "detuned analog"))
        return recipe (detunedDualSaw, "detuned_dual_saw_va", "detuned_dual_saw");
    if (leadish)
        return recipe (classicSawLead, "classic_saw_lead_va", "classic_saw_lead");
    if (transform)
        return recipe (classicSawLead, "analogize_current_va", "classic_saw_lead");
    // Transforms have already returned above, so these words turn away Create candidates alone.
    if (promptHasAnyPhrase (analysis, { "arp", "texture", "drone", "riser", "fx" }))
        return {};

    return recipe (classicSawLead, "classic_saw_lead_va", "classic_saw_lead");
}

} // namespace orvane::intent
