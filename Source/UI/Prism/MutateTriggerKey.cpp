/*
 * Reads one oscillator's mutation parameters and saved properties and joins them in a fixed order
 * into a single string, so two calls with the same inputs give the same text.
 */
#include "MutateTriggerKey.h"

juce::String makeMutateTriggerKey (const juce::AudioProcessorValueTreeState& state, int oscillator, bool dnaFluxActive)
{
    const juce::String n ("OSC" + juce::String (oscillator));
    const auto read = [&] (const juce::String& id, float fallback) {
        // A parameter ID the state does not know yields a null pointer; the fallback then takes
        // its place in the key.
        const auto* value = state.getRawParameterValue (id);
        return value != nullptr ? value->load() : fallback;
    };
    const auto& tree = state.state;
    const auto forge = read (oscillator == 1 ? "osc1_forge_mode" : "osc2_forge_mode", 0.0f) > 0.5f;
    const auto dna = dnaFluxActive || read (n + "_DNAFLUX_ENABLE", 0.0f) > 0.5f;
    const juce::Identifier seedId (n + (forge ? "_FORGE_MUTATE_SEED" : "_MUTATE_SEED"));
    const juce::Identifier sourceTableId (n + "_MUTATE_SRC_TABLE");
    const auto mutated = (bool) tree.getProperty (juce::Identifier (n + "_IS_MUTATED"), false);

    juce::String source;

    // The Forge JSON enters as a 64-bit hash, which keeps the key short. Outside Forge, a mutated
    // oscillator names its stored source table, since that is what the mutation started from.
    if (forge)
        source = "forge:" + juce::String (tree.getProperty (juce::Identifier (n + "_FORGE_JSON")).toString().hashCode64());
    else if (mutated && tree.hasProperty (sourceTableId))
        source = "table:" + tree.getProperty (sourceTableId).toString();
    else
        source = "table:" + juce::String ((int) read (n + "_WT_TABLE", 0.0f));

    const auto seed = (juce::int64) tree.getProperty (seedId, 0);
    // A seed of 0 counts as none, and outside Forge a seed left in the tree is ignored unless the
    // oscillator is marked mutated.
    const auto hasSeed = tree.hasProperty (seedId) && seed != 0 && (forge || mutated);
    const auto number = [] (float v) { return juce::String ((double) v, 7); };

    return "osc=" + juce::String (oscillator) + "|forge=" + (forge ? "1" : "0") + "|dna=" + (dna ? "1" : "0")
           + "|mode=" + juce::String ((int) read (n + "_MUTATE_MODE", 0.0f)) + "|amt=" + number (read (n + "_MUTATE_AMOUNT", 0.0f))
           + "|a=" + number (read (n + "_MUTATE_SMF_DENSITY", 1.0f)) + "|b=" + number (read (n + "_MUTATE_SMF_DECAY", 1.0f))
           + "|c=" + number (read (n + "_MUTATE_SMF_GAIN", 1.0f)) + "|seed="
           + (hasSeed ? tree.getProperty (seedId).toString() : "auto_bootstrap:" + source) + "|" + source;
}
