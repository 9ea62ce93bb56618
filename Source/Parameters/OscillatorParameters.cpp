/*
 * Appends the 68 oscillator parameters to the caller's list, where the order of the calls fixes
 * each parameter's host position. Three helpers each add one block for a given oscillator, a
 * fourth adds the parameters without an oscillator number, and addOscillatorParameters runs them
 * in sequence. Ids and display names are put together from the oscillator number, so both
 * oscillators get the same set under different numbers.
 */
#include "ParameterLayout.h"

namespace orvane::params
{

namespace
{
    // The suffix brings its own underscore: oscillator 2 with "_FINE" gives "OSC2_FINE".
    juce::String oscillatorId (int oscillator, const char* suffix)
    {
        return numberedId ("OSC", oscillator, suffix);
    }

    // Inserts the space itself, so 2 and "Fine" give "Osc2 Fine".
    juce::String oscillatorName (int oscillator, const char* label)
    {
        return "Osc" + juce::String (oscillator) + " " + label;
    }

    // Adds 20 parameters per call, so oscillator 1 fills positions 1 to 20 and oscillator 2 fills
    // 21 to 40. Inserting or moving a line shifts the positions of those that follow.
    void addOscillatorCore (ParameterList& list, const SharedChoiceLists& lists, int osc)
    {
        const juce::StringArray waveChoices { "Saw", "Square", "Sine", "Triangle" };

        // Oscillator 2 starts a few cents sharp so that a fresh patch beats gently.
        const auto fineDefaultCents = osc == 2 ? 7.0f : 0.0f;

        // Index 1 is "Wavetable" in engineChoices, the class sanitiseEngineType also falls back
        // to.
        addChoice (list, oscillatorId (osc, "_ENGINE_TYPE"), oscillatorName (osc, "Engine"), lists.engineChoices, 1);
        // The only lower-case id of the oscillator block; stored states address it exactly so.
        addBool (list, numberedId ("osc", osc, "_forge_mode"), oscillatorName (osc, "Forge Mode"), false);
        addInt (list, oscillatorId (osc, "_WT_TABLE"), oscillatorName (osc, "Wavetable"), 1, maxWavetableSlots, 1);
        addPlainFloat (list, oscillatorId (osc, "_WT_POSITION"), oscillatorName (osc, "WT Position"), 0.0f, 1.0f, 0.5f);
        addChoice (list, oscillatorId (osc, "_WAVE"), oscillatorName (osc, "Wave"), waveChoices, 0);
        addFloat (list, oscillatorId (osc, "_SEMITONE"), oscillatorName (osc, "Semitone"), steppedRange (-48.0f, 48.0f, 1.0f), 0.0f);
        addPlainFloat (list, oscillatorId (osc, "_FINE"), oscillatorName (osc, "Fine"), -100.0f, 100.0f, fineDefaultCents);
        addPlainFloat (list, oscillatorId (osc, "_LEVEL"), oscillatorName (osc, "Level"), 0.0f, 1.0f, 1.0f);
        addPlainFloat (list, oscillatorId (osc, "_PW"), oscillatorName (osc, "PW"), 0.05f, 0.95f, 0.5f);
        addInt (list, oscillatorId (osc, "_UNISON_VOICES"), oscillatorName (osc, "Unison"), 1, 16, 1);
        // A zero step leaves Blend, Phase Rand and Drift unsnapped, whereas Detune and Spread
        // below move in steps of 0.01.
        addFloat (list, oscillatorId (osc, "_UNISON_BLEND"), oscillatorName (osc, "Unison Blend"), steppedRange (0.0f, 1.0f, 0.0f), 0.0f);
        addFloat (list, oscillatorId (osc, "_UNISON_PHASE_RAND"), oscillatorName (osc, "Phase Rand"), steppedRange (0.0f, 1.0f, 0.0f), 0.0f);
        addFloat (list, oscillatorId (osc, "_UNISON_DRIFT"), oscillatorName (osc, "Drift"), steppedRange (0.0f, 1.0f, 0.0f), 0.0f);
        addInt (list, oscillatorId (osc, "_UNISON_MODE"), oscillatorName (osc, "Unison Mode"), 0, 6, 0);
        addPlainFloat (list, oscillatorId (osc, "_UNISON_DETUNE"), oscillatorName (osc, "Detune"), 0.0f, 1.0f, 0.2f);
        addPlainFloat (list, oscillatorId (osc, "_UNISON_SPREAD"), oscillatorName (osc, "Spread"), 0.0f, 1.0f, 0.5f);
        addChoice (list, oscillatorId (osc, "_WARP_MODE"), oscillatorName (osc, "Warp Mode"), lists.warpModes, 0);
        addPlainFloat (list, oscillatorId (osc, "_WARP_AMOUNT"), oscillatorName (osc, "Warp Amount"), -1.0f, 1.0f, 0.0f);
        addChoice (list, oscillatorId (osc, "_MUTATE_MODE"), oscillatorName (osc, "Mutate Mode"), lists.mutateModes, 2);
        addPlainFloat (list, oscillatorId (osc, "_MUTATE_AMOUNT"), oscillatorName (osc, "Mutate Amount"), 0.0f, 1.0f, 0.0f);
    }

    // Kept apart from the core because these three follow both core blocks: positions 41 to 43 for
    // oscillator 1, 44 to 46 for oscillator 2.
    void addMutationShaping (ParameterList& list, int osc)
    {
        addPlainFloat (list, oscillatorId (osc, "_MUTATE_SMF_DENSITY"), oscillatorName (osc, "SMF Density"), 0.5f, 2.0f, 1.4f);
        addPlainFloat (list, oscillatorId (osc, "_MUTATE_SMF_DECAY"), oscillatorName (osc, "SMF Decay"), 0.5f, 2.0f, 1.3f);
        addPlainFloat (list, oscillatorId (osc, "_MUTATE_SMF_GAIN"), oscillatorName (osc, "SMF Gain"), 0.5f, 2.0f, 1.5f);
    }

    // Seven parameters per oscillator, at positions 47 to 53 and 54 to 60.
    void addDnaFlux (ParameterList& list, const SharedChoiceLists& lists, int osc)
    {
        addBool (list, oscillatorId (osc, "_DNAFLUX_ENABLE"), oscillatorName (osc, "DNA Flux Enable"), false);
        // Uses the same list as Mutate Mode, so an index names the same mode in both and a change
        // to the list affects both.
        addChoice (list, oscillatorId (osc, "_DNAFLUX_MODE"), oscillatorName (osc, "DNA Flux Mode"), lists.mutateModes, 2);
        addPlainFloat (list, oscillatorId (osc, "_DNAFLUX_AMOUNT"), oscillatorName (osc, "DNA Flux Amount"), 0.0f, 1.0f, 0.0f);
        addBool (list, oscillatorId (osc, "_DNAFLUX_SOURCE_FORGE"), oscillatorName (osc, "DNA Flux Source Forge"), false);
        // Flux shaping starts neutral, unlike the mutation's SMF stage.
        addPlainFloat (list, oscillatorId (osc, "_DNAFLUX_SMF_DENSITY"), oscillatorName (osc, "DNA Flux SMF Density"), 0.5f, 2.0f, 1.0f);
        addPlainFloat (list, oscillatorId (osc, "_DNAFLUX_SMF_DECAY"), oscillatorName (osc, "DNA Flux SMF Decay"), 0.5f, 2.0f, 1.0f);
        addPlainFloat (list, oscillatorId (osc, "_DNAFLUX_SMF_GAIN"), oscillatorName (osc, "DNA Flux SMF Gain"), 0.5f, 2.0f, 1.0f);
    }

    // These eight carry no oscillator number and close the family at positions 61 to 68.
    void addSharedSourcesAndMix (ParameterList& list)
    {
        // The order differs from the oscillators' wave list: index 0 is Sine here but Saw there,
        // so the indexes are not interchangeable.
        addChoice (list, "SUB_WAVE", "Sub Wave", { "Sine", "Square", "Triangle" }, 0);
        addPlainFloat (list, "SUB_LEVEL", "Sub Level", 0.0f, 1.0f, 0.0f);
        addPlainFloat (list, "NOISE_LEVEL", "Noise Level", 0.0f, 1.0f, 0.0f);
        addPlainFloat (list, "NOISE_COLOR", "Noise Color", 0.0f, 1.0f, 0.0f);
        addPlainFloat (list, "MIX", "Mix", 0.0f, 1.0f, 0.5f);
        addPlainFloat (list, "PAN", "Pan", -1.0f, 1.0f, 0.0f);
        addBool (list, "OSC_SYNC", "Osc Sync", false);
        addFloat (list, "FM_AMOUNT", "FM Amount", steppedRange (-1.0f, 1.0f, 0.001f), 0.0f);
    }
} // namespace

void addOscillatorParameters (ParameterList& list, const SharedChoiceLists& lists)
{
    // Host order is block-major: each block lists oscillator 1 and then oscillator 2.
    for (int osc = 1; osc <= 2; ++osc)
        addOscillatorCore (list, lists, osc);

    // Merging this loop into the one above would put OSC1_MUTATE_SMF_DENSITY at position 21
    // instead of 41 and push oscillator 2's core block back by three.
    for (int osc = 1; osc <= 2; ++osc)
        addMutationShaping (list, osc);

    for (int osc = 1; osc <= 2; ++osc)
        addDnaFlux (list, lists, osc);

    addSharedSourcesAndMix (list);
}

} // namespace orvane::params
