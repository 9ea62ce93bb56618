/*
 * Pins down the oscillator parameters as a host sees them: how many there are, where they sit,
 * what kind and range they have, and how written values are corrected. The expected rows are
 * literals, and the type named in expectRows picks the matching expectRow overload, which looks
 * the parameter up by id and compares it. A missing or mistyped parameter is reported without
 * ending the test, so the remaining rows still run. Each test builds its own list, so the values
 * written by the last test cannot reach the default checks.
 */
#include "ParameterExpectations.h"

using namespace orvane::params;
using namespace orvane::test;

namespace
{
    // The arrays are compared whole, so both the order and the spelling of the entries count.
    // Default indices in the rows count from 0: index 1 here is "Wavetable".
    const juce::StringArray engineTexts { "Virtual Analog", "Wavetable", "Sample" };
    // Applies to OSC1_WAVE. SUB_WAVE has its own three entries in another order, so index 0 means
    // "Saw" here but "Sine" there.
    const juce::StringArray waveTexts { "Saw", "Square", "Sine", "Triangle" };
    const juce::StringArray warpTexts { "Off", "Bend +/-", "Sync", "Mirror", "FM", "Quantize", "Formant Shift", "Soft Sync" };
    // Shared by the mutate and the DNA Flux mode rows. Their default index 2 is "Wavefold", so an
    // entry inserted before it would change what that default selects.
    const juce::StringArray mutateTexts { "Spectral FM", "HCM", "Wavefold", "Spectral Resonator", "Genesis Recomb",
                                          "Chaos Core", "Spectral Lattice", "Harmonic Manifold" };
} // namespace

// The total is made of 20 parameters for each of two oscillators, 6 SMF values, 14 DNA Flux values
// and 8 shared ones: 40 + 6 + 14 + 8 = 68.
TEST (OscillatorParameters, FamilyHoldsSixtyEightParameters)
{
    // Starts empty, so the size afterwards counts just what this one family appends.
    ParameterList family;
    addOscillatorParameters (family, SharedChoiceLists::build());
    EXPECT_EQ (family.size(), 68u);
}

// A parameter's position is part of what is checked, so inserting or moving one shifts the rows
// after it and makes them fail. The blocks cover positions 1-20 and 21-40 for the oscillators,
// 41-46 for SMF, 47-60 for DNA Flux and 61-68 for the shared controls. The helper also requires
// version hint 0 on each row.
TEST (OscillatorParameters, HostOrderIdsAndNames)
{
    // Uses the complete layout instead of the family alone, because host positions count across
    // families.
    const auto list = createParameterList();

    // Position 1 is list[0]. With 68 rows the helper first requires at least 1 - 1 + 68 = 68
    // parameters, so a short list fails before it is indexed.
    expectHostOrder (list, 1, {
        { "OSC1_ENGINE_TYPE", "Osc1 Engine" },
        { "osc1_forge_mode", "Osc1 Forge Mode" },
        { "OSC1_WT_TABLE", "Osc1 Wavetable" },
        { "OSC1_WT_POSITION", "Osc1 WT Position" },
        { "OSC1_WAVE", "Osc1 Wave" },
        { "OSC1_SEMITONE", "Osc1 Semitone" },
        { "OSC1_FINE", "Osc1 Fine" },
        { "OSC1_LEVEL", "Osc1 Level" },
        { "OSC1_PW", "Osc1 PW" },
        { "OSC1_UNISON_VOICES", "Osc1 Unison" },
        { "OSC1_UNISON_BLEND", "Osc1 Unison Blend" },
        { "OSC1_UNISON_PHASE_RAND", "Osc1 Phase Rand" },
        { "OSC1_UNISON_DRIFT", "Osc1 Drift" },
        { "OSC1_UNISON_MODE", "Osc1 Unison Mode" },
        { "OSC1_UNISON_DETUNE", "Osc1 Detune" },
        { "OSC1_UNISON_SPREAD", "Osc1 Spread" },
        { "OSC1_WARP_MODE", "Osc1 Warp Mode" },
        { "OSC1_WARP_AMOUNT", "Osc1 Warp Amount" },
        { "OSC1_MUTATE_MODE", "Osc1 Mutate Mode" },
        { "OSC1_MUTATE_AMOUNT", "Osc1 Mutate Amount" },

        { "OSC2_ENGINE_TYPE", "Osc2 Engine" },
        { "osc2_forge_mode", "Osc2 Forge Mode" },
        { "OSC2_WT_TABLE", "Osc2 Wavetable" },
        { "OSC2_WT_POSITION", "Osc2 WT Position" },
        { "OSC2_WAVE", "Osc2 Wave" },
        { "OSC2_SEMITONE", "Osc2 Semitone" },
        { "OSC2_FINE", "Osc2 Fine" },
        { "OSC2_LEVEL", "Osc2 Level" },
        { "OSC2_PW", "Osc2 PW" },
        { "OSC2_UNISON_VOICES", "Osc2 Unison" },
        { "OSC2_UNISON_BLEND", "Osc2 Unison Blend" },
        { "OSC2_UNISON_PHASE_RAND", "Osc2 Phase Rand" },
        { "OSC2_UNISON_DRIFT", "Osc2 Drift" },
        { "OSC2_UNISON_MODE", "Osc2 Unison Mode" },
        { "OSC2_UNISON_DETUNE", "Osc2 Detune" },
        { "OSC2_UNISON_SPREAD", "Osc2 Spread" },
        { "OSC2_WARP_MODE", "Osc2 Warp Mode" },
        { "OSC2_WARP_AMOUNT", "Osc2 Warp Amount" },
        { "OSC2_MUTATE_MODE", "Osc2 Mutate Mode" },
        { "OSC2_MUTATE_AMOUNT", "Osc2 Mutate Amount" },

        { "OSC1_MUTATE_SMF_DENSITY", "Osc1 SMF Density" },
        { "OSC1_MUTATE_SMF_DECAY", "Osc1 SMF Decay" },
        { "OSC1_MUTATE_SMF_GAIN", "Osc1 SMF Gain" },
        { "OSC2_MUTATE_SMF_DENSITY", "Osc2 SMF Density" },
        { "OSC2_MUTATE_SMF_DECAY", "Osc2 SMF Decay" },
        { "OSC2_MUTATE_SMF_GAIN", "Osc2 SMF Gain" },

        { "OSC1_DNAFLUX_ENABLE", "Osc1 DNA Flux Enable" },
        { "OSC1_DNAFLUX_MODE", "Osc1 DNA Flux Mode" },
        { "OSC1_DNAFLUX_AMOUNT", "Osc1 DNA Flux Amount" },
        { "OSC1_DNAFLUX_SOURCE_FORGE", "Osc1 DNA Flux Source Forge" },
        { "OSC1_DNAFLUX_SMF_DENSITY", "Osc1 DNA Flux SMF Density" },
        { "OSC1_DNAFLUX_SMF_DECAY", "Osc1 DNA Flux SMF Decay" },
        { "OSC1_DNAFLUX_SMF_GAIN", "Osc1 DNA Flux SMF Gain" },
        { "OSC2_DNAFLUX_ENABLE", "Osc2 DNA Flux Enable" },
        { "OSC2_DNAFLUX_MODE", "Osc2 DNA Flux Mode" },
        { "OSC2_DNAFLUX_AMOUNT", "Osc2 DNA Flux Amount" },
        { "OSC2_DNAFLUX_SOURCE_FORGE", "Osc2 DNA Flux Source Forge" },
        { "OSC2_DNAFLUX_SMF_DENSITY", "Osc2 DNA Flux SMF Density" },
        { "OSC2_DNAFLUX_SMF_DECAY", "Osc2 DNA Flux SMF Decay" },
        { "OSC2_DNAFLUX_SMF_GAIN", "Osc2 DNA Flux SMF Gain" },

        { "SUB_WAVE", "Sub Wave" },
        { "SUB_LEVEL", "Sub Level" },
        { "NOISE_LEVEL", "Noise Level" },
        { "NOISE_COLOR", "Noise Color" },
        { "MIX", "Mix" },
        { "PAN", "Pan" },
        { "OSC_SYNC", "Osc Sync" },
        { "FM_AMOUNT", "FM Amount" },
    });
}

// Checks a selection of rows, often one oscillator standing for both. Where the two differ, both
// are listed: OSC1_FINE starts at 0 but OSC2_FINE at 7. In the float rows a step of 0 means
// continuous, as for the unison blend, while 0.01 gives a grid.
TEST (OscillatorParameters, KindsRangesAndDefaults)
{
    // The list must be fresh, because expectRow reads the current value and treats it as the
    // default.
    const auto list = createParameterList();

    // The row type has to be spelled out, since the compiler cannot deduce it from nested braces.
    expectRows<ChoiceRow> (list, {
        { "OSC1_ENGINE_TYPE", engineTexts, 1 },
        { "OSC1_WAVE", waveTexts, 0 },
        { "OSC1_WARP_MODE", warpTexts, 0 },
        { "OSC1_MUTATE_MODE", mutateTexts, 2 },
        { "OSC2_ENGINE_TYPE", engineTexts, 1 },
        { "OSC2_MUTATE_MODE", mutateTexts, 2 },
        { "OSC1_DNAFLUX_MODE", mutateTexts, 2 },
        { "OSC2_DNAFLUX_MODE", mutateTexts, 2 },
        { "SUB_WAVE", { "Sine", "Square", "Triangle" }, 0 },
    });

    expectRows<BoolRow> (list, {
        { "osc1_forge_mode", false },
        { "osc2_forge_mode", false },
        { "OSC1_DNAFLUX_ENABLE", false },
        { "OSC2_DNAFLUX_SOURCE_FORGE", false },
        { "OSC_SYNC", false },
    });

    // Both bounds are legal values. Table numbers start at 1, so their default is also their
    // minimum, while the unison mode counts from 0 and 0 to 6 gives seven modes.
    expectRows<IntRow> (list, {
        { "OSC1_WT_TABLE", 1, 4096, 1 },
        { "OSC2_WT_TABLE", 1, 4096, 1 },
        { "OSC1_UNISON_VOICES", 1, 16, 1 },
        { "OSC1_UNISON_MODE", 0, 6, 0 },
    });

    // id, minimum, maximum, step, skew, default
    expectRows<FloatRow> (list, {
        { "OSC1_WT_POSITION", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f },
        { "OSC1_SEMITONE", -48.0f, 48.0f, 1.0f, 1.0f, 0.0f },
        { "OSC1_FINE", -100.0f, 100.0f, 0.01f, 1.0f, 0.0f },
        { "OSC2_FINE", -100.0f, 100.0f, 0.01f, 1.0f, 7.0f },
        { "OSC1_LEVEL", 0.0f, 1.0f, 0.01f, 1.0f, 1.0f },
        { "OSC1_PW", 0.05f, 0.95f, 0.01f, 1.0f, 0.5f },
        { "OSC1_UNISON_BLEND", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
        { "OSC1_UNISON_PHASE_RAND", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
        { "OSC2_UNISON_DRIFT", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
        { "OSC1_UNISON_DETUNE", 0.0f, 1.0f, 0.01f, 1.0f, 0.2f },
        { "OSC1_UNISON_SPREAD", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f },
        { "OSC1_WARP_AMOUNT", -1.0f, 1.0f, 0.01f, 1.0f, 0.0f },
        { "OSC2_MUTATE_AMOUNT", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
        { "OSC1_MUTATE_SMF_DENSITY", 0.5f, 2.0f, 0.01f, 1.0f, 1.4f },
        { "OSC1_MUTATE_SMF_DECAY", 0.5f, 2.0f, 0.01f, 1.0f, 1.3f },
        { "OSC2_MUTATE_SMF_GAIN", 0.5f, 2.0f, 0.01f, 1.0f, 1.5f },
        { "OSC1_DNAFLUX_AMOUNT", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
        // Flux shaping starts neutral, not at the mutation's 1.4 / 1.3 / 1.5.
        { "OSC1_DNAFLUX_SMF_DENSITY", 0.5f, 2.0f, 0.01f, 1.0f, 1.0f },
        { "OSC2_DNAFLUX_SMF_DECAY", 0.5f, 2.0f, 0.01f, 1.0f, 1.0f },
        { "OSC2_DNAFLUX_SMF_GAIN", 0.5f, 2.0f, 0.01f, 1.0f, 1.0f },
        { "SUB_LEVEL", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
        { "NOISE_LEVEL", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
        { "NOISE_COLOR", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
        { "MIX", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f },
        { "PAN", -1.0f, 1.0f, 0.01f, 1.0f, 0.0f },
        { "FM_AMOUNT", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    });
}

// The forge mode ids are lower case while the ids around them are upper case. Lookup compares case
// exactly, so changing the case makes a different id.
TEST (OscillatorParameters, ForgeModeIdIsLowerCaseOnly)
{
    const auto list = createParameterList();
    // Finding the lower-case id first shows that the null results below come from the spelling and
    // not from an absent parameter.
    EXPECT_NE (findParameter (list, "osc2_forge_mode"), nullptr);
    EXPECT_EQ (findParameter (list, "OSC2_FORGE_MODE"), nullptr);
    EXPECT_EQ (findParameter (list, "OSC1_FORGE_MODE"), nullptr);
}

TEST (OscillatorParameters, ValuesSnapAndClampToTheirRanges)
{
    const auto list = createParameterList();

    // Rows run in order on the same objects, so OSC1_SEMITONE goes from its default to 12 and then
    // to 48. Each write replaces the previous value, so no reset is needed between rows.
    expectRows<FloatSetting> (list, {
        { "OSC1_SEMITONE", 12.4f, 12.0f },
        { "OSC1_SEMITONE", 60.0f, 48.0f },
        { "OSC2_SEMITONE", -60.0f, -48.0f },
        { "OSC1_PW", 0.0f, 0.05f },
        { "OSC1_PW", 1.0f, 0.95f },
    });

    // Table slots beyond the registry's 4096 entries cannot be addressed.
    expectRows<IntSetting> (list, {
        { "OSC1_WT_TABLE", 0, 1 },
        { "OSC1_WT_TABLE", 5000, 4096 },
        { "OSC2_UNISON_VOICES", 17, 16 },
        { "OSC2_UNISON_VOICES", 0, 1 },
        { "OSC1_UNISON_MODE", 7, 6 },
    });
}
