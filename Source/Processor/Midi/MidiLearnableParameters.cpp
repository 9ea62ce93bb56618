/*
 * Sorts a parameter id into continuous, stepped or not learnable by comparing its text with
 * constant tables. An id is first looked up in the fixed table, and a hit is then checked against
 * the stepped list. Only a miss is taken apart as a chain id, whose last part has a table of its
 * own. Nothing is stored between calls, so they may run on several threads at once.
 */
#include "MidiLearnManager.h"

#include <array>

// Which parameters MIDI learn takes: the fixed ids and the FX chain's suffixes at every chain
// position, and which of them step.

namespace
{
// The declared size must equal the number of strings. One string too many fails to compile, but
// one too few leaves a null pointer at the end, and contains would build a string_view from it,
// which is undefined.
const std::array<const char*, 127> fixedLearnableIds { {
    "OSC1_WT_POSITION", "OSC1_SAMPLE_START", "OSC1_SEMITONE", "OSC1_FINE", "OSC1_LEVEL", "OSC1_PW",
    "OSC1_UNISON_DETUNE", "OSC1_UNISON_SPREAD", "OSC1_UNISON_BLEND", "OSC1_UNISON_DRIFT", "OSC1_SAMPLE_GAIN",
    "OSC1_SAMPLE_LOOP_XFADE_MS", "OSC1_SAMPLE_START_RANDOM", "OSC1_WARP_AMOUNT", "OSC1_DNAFLUX_AMOUNT",
    "OSC2_WT_POSITION", "OSC2_SAMPLE_START", "OSC2_SEMITONE", "OSC2_FINE", "OSC2_LEVEL", "OSC2_PW",
    "OSC2_UNISON_DETUNE", "OSC2_UNISON_SPREAD", "OSC2_UNISON_BLEND", "OSC2_UNISON_DRIFT", "OSC2_SAMPLE_GAIN",
    "OSC2_SAMPLE_LOOP_XFADE_MS", "OSC2_SAMPLE_START_RANDOM", "OSC2_WARP_AMOUNT", "OSC2_DNAFLUX_AMOUNT",
    "OSC1_GRAIN_POSITION", "OSC1_GRAIN_SCAN_RATE", "OSC1_GRAIN_SIZE_MS", "OSC1_GRAIN_DENSITY",
    "OSC1_GRAIN_SPRAY", "OSC1_GRAIN_PITCH_SPREAD", "OSC1_GRAIN_COHERENCE", "OSC1_GRAIN_STEREO_FIELD",
    "OSC1_GRAIN_ANCHOR", "OSC2_GRAIN_POSITION", "OSC2_GRAIN_SCAN_RATE", "OSC2_GRAIN_SIZE_MS",
    "OSC2_GRAIN_DENSITY", "OSC2_GRAIN_SPRAY", "OSC2_GRAIN_PITCH_SPREAD", "OSC2_GRAIN_COHERENCE",
    "OSC2_GRAIN_STEREO_FIELD", "OSC2_GRAIN_ANCHOR", "FILTER1_CUTOFF", "FILTER1_RESONANCE", "FILTER1_DRIVE",
    "FILTER2_CUTOFF", "FILTER2_RESONANCE", "FILTER2_DRIVE", "FILTER_BALANCE", "FILTER1_ENV_AMOUNT",
    "FILTER2_ENV_AMOUNT", "KEYTRACK", "DELTA_RATIO", "DELTA_AMOUNT", "DELTA_FEEDBACK", "DELTA_LEVEL",
    "FM_DEPTH_A_B", "FM_DEPTH_B_A", "FM_DEPTH_D_A", "FM_DEPTH_D_B", "SYNC_AMOUNT", "MIX", "PAN", "SUB_LEVEL",
    "NOISE_LEVEL", "NOISE_COLOR", "MACRO1", "MACRO2", "MACRO3", "MACRO4", "MACRO5", "MACRO6", "MACRO7",
    "MACRO8", "LFO1_RATE", "LFO2_RATE", "LFO3_RATE", "LFO4_RATE", "LFO5_RATE", "LFO6_RATE", "LFO7_RATE",
    "LFO8_RATE", "AMP_DELAY", "ATTACK", "AMP_HOLD", "DECAY", "SUSTAIN", "RELEASE", "AMP_CURVE",
    "AMP_MSEG_TIME", "AMP_MSEG_RELEASE_TIME", "FILTER_DELAY", "FILTER_ATTACK", "FILTER_HOLD", "FILTER_DECAY",
    "FILTER_SUSTAIN", "FILTER_RELEASE", "FILTER_CURVE", "FILTER_MSEG_TIME", "FILTER_MSEG_RELEASE_TIME",
    "MOD1_DELAY", "MOD1_ATTACK", "MOD1_HOLD", "MOD1_DECAY", "MOD1_SUSTAIN", "MOD1_RELEASE", "MOD1_CURVE",
    "MOD1_MSEG_TIME", "MOD1_MSEG_RELEASE_TIME", "MOD2_DELAY", "MOD2_ATTACK", "MOD2_HOLD", "MOD2_DECAY",
    "MOD2_SUSTAIN", "MOD2_RELEASE", "MOD2_CURVE", "MOD2_MSEG_TIME", "MOD2_MSEG_RELEASE_TIME", "DELTA_WAVE",
    "OSC1_UNISON_VOICES", "OSC2_UNISON_VOICES"
} };

// Entries hold only what follows the position digit and its underscore, so one entry covers eight
// ids: dist_drive stands for rorizoroz_0_dist_drive to rorizoroz_7_dist_drive. The size rule of
// the fixed table holds here too.
const std::array<const char*, 102> chainLearnableSuffixes { {
    "dist_drive", "dist_tone", "dist_mix", "eq_low_gain", "eq_mid_freq", "eq_mid_gain", "eq_mid_q",
    "eq_high_gain", "delay_time", "delay_feedback", "delay_mix", "delay_tone", "delay_rhythm",
    "delay_spread", "delay_character", "reverb_size", "reverb_tone", "reverb_mix", "reverb_pre_delay",
    "reverb_width", "reverb_low_decay", "reverb_character", "chorus_rate", "chorus_depth", "chorus_feedback",
    "chorus_centre_delay", "chorus_mix", "phaser_rate", "phaser_depth", "phaser_feedback",
    "phaser_centre_freq", "phaser_mix", "parallax_width", "parallax_depth", "parallax_mix", "parallax_bloom",
    "parallax_air", "parallax_skew", "parallax_center_lock", "parallax_precedence", "parallax_anchor",
    "fracture_rate", "fracture_slice", "fracture_gate", "fracture_chance", "fracture_swing",
    "fracture_jitter", "fracture_reverse", "fracture_spread", "fracture_mix", "prism_focus", "prism_span",
    "prism_warp", "prism_diffuse", "prism_memory", "prism_tilt", "prism_split", "prism_mix", "dyn_threshold",
    "dyn_amount", "dyn_mix", "dyn_drive", "dyn_ratio", "dyn_attack", "dyn_release", "dyn_output", "dyn_knee",
    "dyn_sc_hpf", "dyn_updown_balance", "dyn_ceiling", "dyn_makeup", "oeq_b1_freq", "oeq_b1_q",
    "oeq_b1_gain", "oeq_b1_dyn_thresh", "oeq_b1_dyn_amt", "oeq_b2_freq", "oeq_b2_q", "oeq_b2_gain",
    "oeq_b2_dyn_thresh", "oeq_b2_dyn_amt", "oeq_b3_freq", "oeq_b3_q", "oeq_b3_gain", "oeq_b3_dyn_thresh",
    "oeq_b3_dyn_amt", "oeq_b4_freq", "oeq_b4_q", "oeq_b4_gain", "oeq_b4_dyn_thresh", "oeq_b4_dyn_amt",
    "oeq_b5_freq", "oeq_b5_q", "oeq_b5_gain", "oeq_b5_dyn_thresh", "oeq_b5_dyn_amt", "oeq_b6_freq",
    "oeq_b6_q", "oeq_b6_gain", "oeq_b6_dyn_thresh", "oeq_b6_dyn_amt", "oeq_output"
} };

// Consulted only after a hit in fixedLearnableIds, so an id listed here alone still yields 0. A
// chain suffix has no effect here; the stepped one is named in getMidiLearnParameterKind.
constexpr std::string_view steppedIds[] { "OSC1_SEMITONE", "OSC2_SEMITONE", "DELTA_WAVE", "OSC1_UNISON_VOICES",
                                          "OSC2_UNISON_VOICES" };

// Scans linearly and compares whole strings, so an id that merely begins like an entry does not
// match.
bool contains (const auto& table, std::string_view text) noexcept
{
    for (const std::string_view entry : table)
        if (text == entry)
            return true;
    return false;
}
} // namespace

int getMidiLearnParameterKind (std::string_view parameterId) noexcept
{
    if (contains (fixedLearnableIds, parameterId))
        return contains (steppedIds, parameterId) ? 2 : 1;

    // Chain parameters: "rorizoroz_" + chain position 0..7 + "_" + suffix
    constexpr std::string_view prefix ("rorizoroz_");
    // The size test comes first because it makes the two index reads below valid and leaves at
    // least one character of suffix: rorizoroz_3_ has 12 characters, fails 12 > 12 and yields 0.
    if (parameterId.size() > prefix.size() + 2 && parameterId.substr (0, prefix.size()) == prefix)
    {
        const auto digit = parameterId[prefix.size()];
        // One digit is read at index 10 and index 11 must be an underscore, so position 8 and a
        // two-digit position such as 12 both yield 0. For rorizoroz_3_delay_mix the suffix starts
        // at index 12 and gives delay_mix, hence 1.
        if (digit >= '0' && digit <= '7' && parameterId[prefix.size() + 1] == '_')
        {
            const auto suffix = parameterId.substr (prefix.size() + 2);
            if (contains (chainLearnableSuffixes, suffix))
                return suffix == "delay_rhythm" ? 2 : 1;
        }
    }

    return 0;
}
