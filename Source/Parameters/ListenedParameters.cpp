/*
 * Builds the flat list of parameter ids that the processor listens to. listenedParameterIds
 * reserves the full size, then lets each helper append its block to the same vector, so the order
 * of the helper calls and of the loops inside them is the order of the result. Most ids are
 * assembled from a prefix, a number and a suffix, and have to match the registered ids letter for
 * letter, case included. The ORVANE EQ ids come from a shared table instead of being spelled here.
 * A debug check at the end compares the total with listenedParameterCount.
 */
#include "ListenedParameters.h"

#include "ParameterFactories.h"

#include "OrvaneEqLaneParameters.h"

namespace orvane::params
{

namespace
{

using IdList = std::vector<juce::String>;

// For ids without a common prefix. The literals have to be plain ASCII, which juce::String expects
// of a const char pointer.
void appendAll (IdList& ids, std::initializer_list<const char*> literals)
{
    for (const auto* id : literals)
        ids.emplace_back (id);
}

// Joins the prefix to each suffix as it stands, so a separating underscore has to be in one of the
// two.
void appendWithPrefix (IdList& ids, const juce::String& prefix, std::initializer_list<const char*> suffixes)
{
    for (const auto* suffix : suffixes)
        ids.push_back (prefix + suffix);
}

/** Oscillators, mixer, envelopes, filters, LFOs, arpeggiator and the fixed FX modules. */
void appendFixedIds (IdList& ids)
{
    for (int osc = 1; osc <= 2; ++osc)
    {
        // Yields OSC1_ and OSC2_, so the suffixes below start without an underscore, unlike those
        // passed to numberedId directly.
        const auto prefix = numberedId ("OSC", osc, "_");

        // The SAMPLE_ entries repeat the ids that addGlobalParameters registers per oscillator.
        appendWithPrefix (ids, prefix, { "WAVE", "SEMITONE", "FINE", "PW", "LEVEL", "UNISON_VOICES",
                                         "UNISON_DETUNE", "UNISON_SPREAD", "UNISON_BLEND", "UNISON_DRIFT",
                                         "UNISON_PHASE_RAND", "UNISON_MODE", "ENGINE_TYPE", "SAMPLE_MODE",
                                         "SAMPLE_START", "SAMPLE_END", "SAMPLE_LOOP_START", "SAMPLE_LOOP_END",
                                         "SAMPLE_LOOP_XFADE_MS", "SAMPLE_ROOT_NOTE", "SAMPLE_REVERSE",
                                         "SAMPLE_START_RANDOM", "SAMPLE_GAIN" });
        // This id is lower case (osc1_forge_mode), so it cannot share the upper-case prefix. It is
        // pushed between the two groups to hold its place in the order, which is why the wavetable
        // ids follow in a call of their own.
        ids.push_back (numberedId ("osc", osc, "_forge_mode"));
        appendWithPrefix (ids, prefix, { "WT_TABLE", "WT_POSITION" });
    }

    // The warp and mutate ids are written out because they come after the shared mixer ids, not
    // inside the oscillator loop above; moving them into it would change the order.
    appendAll (ids, { "SUB_WAVE", "SUB_LEVEL", "NOISE_COLOR", "NOISE_LEVEL", "MIX", "PAN", "FM_AMOUNT", "OSC_SYNC",
                      "OSC1_WARP_MODE", "OSC1_WARP_AMOUNT", "OSC1_MUTATE_AMOUNT",
                      "OSC2_WARP_MODE", "OSC2_WARP_AMOUNT", "OSC2_MUTATE_AMOUNT",
                      "GLOBAL_WT_QUALITY" });

    for (int macro = 1; macro <= 8; ++macro)
        ids.push_back (numberedId ("MACRO", macro));

    appendAll (ids, { "ATTACK", "DECAY", "SUSTAIN", "RELEASE", "AMP_DELAY", "AMP_HOLD", "AMP_CURVE",
                      "AMP_MODE_SWITCH", "AMP_MSEG_PLAY_MODE", "AMP_MSEG_LOOP_ENABLE", "AMP_MSEG_RATE_SYNC" });

    // The filter and modulation envelopes share one id pattern; the amplitude envelope predates it.
    for (const auto* prefix : { "FILTER_", "MOD1_", "MOD2_" })
        appendWithPrefix (ids, prefix, { "ATTACK", "DECAY", "SUSTAIN", "RELEASE", "DELAY", "HOLD", "CURVE",
                                         "MODE_SWITCH", "MSEG_PLAY_MODE", "MSEG_LOOP_ENABLE", "MSEG_RATE_SYNC" });

    appendAll (ids, { "MSEG_TIME_SCALE", "AMP_MSEG_TIME", "FILTER_MSEG_TIME", "MOD1_MSEG_TIME", "MOD2_MSEG_TIME",
                      "AMP_MSEG_RELEASE_TIME", "FILTER_MSEG_RELEASE_TIME", "MOD1_MSEG_RELEASE_TIME",
                      "MOD2_MSEG_RELEASE_TIME" });

    appendAll (ids, { "FILTER1_TYPE", "FILTER1_CUTOFF", "FILTER1_RESONANCE", "FILTER1_ENV_AMOUNT",
                      "FILTER2_TYPE", "FILTER2_CUTOFF", "FILTER2_RESONANCE", "FILTER2_ENV_AMOUNT",
                      "FILTER_ROUTING", "FILTER_BALANCE", "KEYTRACK", "FILTER_LINK",
                      "FILTER1_DRIVE", "FILTER1_CHARACTER", "FILTER2_DRIVE", "FILTER2_CHARACTER",
                      "OVERSAMPLING", "GLIDE_TIME" });

    // LFOs 1 and 2 are registered interleaved, the others one after another.
    const char* const lfoSuffixes[] = { "_SHAPE", "_RATE", "_SYNC", "_RATE_SYNC", "_BIPOLAR", "_ENVELOPE" };

    // The suffix is the outer loop here: LFO1_SHAPE, LFO2_SHAPE, LFO1_RATE, LFO2_RATE and so on.
    for (const auto* suffix : lfoSuffixes)
        for (int lfo = 1; lfo <= 2; ++lfo)
            ids.push_back (numberedId ("LFO", lfo, suffix));

    // The loops are swapped for the rest, so LFO3 gets its six ids before LFO4 starts. Together
    // the two blocks give 8 x 6 = 48 ids.
    for (int lfo = 3; lfo <= 8; ++lfo)
        for (const auto* suffix : lfoSuffixes)
            ids.push_back (numberedId ("LFO", lfo, suffix));

    appendAll (ids, { "ARP_ON", "ARP_MODE", "ARP_OCTAVES", "ARP_RATE_SYNC", "ARP_GATE", "ARP_SWING" });

    // These upper-case ids belong to the fixed modules; the rack slots have their own lower-case
    // ids for the same effects. With these 70 the fixed block comes to 270 ids.
    appendAll (ids, { "DIST_ALGO", "DIST_DRIVE", "DIST_TONE", "DIST_MIX", "DIST_BITDEPTH", "DIST_RATEREDUCE",
                      "DIST_DOWNSAMPLE",
                      "EQ_LOW_GAIN", "EQ_MID_FREQ", "EQ_MID_GAIN", "EQ_MID_Q", "EQ_HIGH_GAIN",
                      "DELAY_TIME", "DELAY_RATE_SYNC", "DELAY_SYNC", "DELAY_PING_PONG", "DELAY_FEEDBACK",
                      "DELAY_TONE", "DELAY_MOD_RATE", "DELAY_MOD_DEPTH", "DELAY_MIX",
                      "REVERB_SIZE", "REVERB_ALGORITHM", "REVERB_TONE", "REVERB_LOW_DECAY", "REVERB_CHARACTER",
                      "REVERB_FREEZE", "REVERB_DUCKING", "REVERB_PRE_DELAY", "REVERB_WIDTH", "REVERB_MIX",
                      "REVERB_BYPASS",
                      "CHORUS_RATE", "CHORUS_DEPTH", "CHORUS_FEEDBACK", "CHORUS_CENTRE_DELAY", "CHORUS_MIX",
                      "PHASER_RATE", "PHASER_DEPTH", "PHASER_FEEDBACK", "PHASER_CENTRE_FREQ", "PHASER_MIX",
                      "PARALLAX_WIDTH", "PARALLAX_DEPTH", "PARALLAX_BLOOM", "PARALLAX_CENTER_LOCK",
                      "PARALLAX_SKEW", "PARALLAX_PRECEDENCE", "PARALLAX_AIR", "PARALLAX_ANCHOR", "PARALLAX_MIX",
                      "FRACTURE_RATE", "FRACTURE_SYNC", "FRACTURE_SWING", "FRACTURE_SLICE", "FRACTURE_REPEAT",
                      "FRACTURE_GATE", "FRACTURE_CHANCE", "FRACTURE_JITTER", "FRACTURE_REVERSE",
                      "FRACTURE_SPREAD", "FRACTURE_MIX",
                      "PRISM_FOCUS", "PRISM_SPAN", "PRISM_WARP", "PRISM_DIFFUSE", "PRISM_MEMORY", "PRISM_TILT",
                      "PRISM_SPLIT", "PRISM_MIX" });
}

/** Every parameter of the eight FX rack slots, slot by slot, in layout order. */
void appendFxRackSlotIds (IdList& ids)
{
    // Slots count from 0, unlike the oscillators, macros, LFOs and modulation slots, which count
    // from 1. Each slot adds 24 ids, then 32 for the delay taps, then 73, so 129 per slot and 1032
    // in all.
    for (int slot = 0; slot <= 7; ++slot)
    {
        const auto prefix = numberedId ("rorizoroz_", slot, "_");

        appendWithPrefix (ids, prefix, { "dist_algo", "dist_drive", "dist_tone", "dist_mix", "dist_bitdepth",
                                         "dist_ratereduce", "dist_downsample",
                                         "eq_low_gain", "eq_mid_freq", "eq_mid_gain", "eq_mid_q", "eq_high_gain",
                                         "delay_time", "delay_feedback", "delay_mix", "delay_tone",
                                         "delay_mod_rate", "delay_mod_depth", "delay_rate_sync", "delay_sync",
                                         "delay_ping_pong", "delay_rhythm", "delay_spread", "delay_character" });

        // Runs tap by tap, with time, level, pan and feedback together:
        // rorizoroz_0_delay_tap_time_mult_1 is followed by rorizoroz_0_delay_tap_level_1. The tap
        // ids sit between the delay and the reverb ids, which is why the suffix list is split in
        // two.
        for (int tap = 1; tap <= 8; ++tap)
            for (const auto* tapPrefix : { "delay_tap_time_mult_", "delay_tap_level_", "delay_tap_pan_",
                                           "delay_tap_feedback_" })
                ids.push_back (prefix + numberedId (tapPrefix, tap));

        appendWithPrefix (ids, prefix, { "reverb_size", "reverb_tone", "reverb_pre_delay", "reverb_width",
                                         "reverb_mix", "reverb_algorithm", "reverb_low_decay", "reverb_character",
                                         "reverb_freeze", "reverb_ducking", "reverb_bypass",
                                         "chorus_rate", "chorus_depth", "chorus_feedback", "chorus_centre_delay",
                                         "chorus_mix",
                                         "phaser_rate", "phaser_depth", "phaser_feedback", "phaser_centre_freq",
                                         "phaser_mix",
                                         "parallax_width", "parallax_depth", "parallax_bloom",
                                         "parallax_center_lock", "parallax_skew", "parallax_precedence",
                                         "parallax_air", "parallax_anchor", "parallax_mix",
                                         "fracture_rate", "fracture_sync", "fracture_swing", "fracture_slice",
                                         "fracture_repeat", "fracture_gate", "fracture_chance", "fracture_jitter",
                                         "fracture_reverse", "fracture_spread", "fracture_mix",
                                         "prism_focus", "prism_span", "prism_warp", "prism_diffuse",
                                         "prism_memory", "prism_tilt", "prism_split", "prism_mix",
                                         "dyn_mode", "dyn_drive", "dyn_threshold", "dyn_ratio", "dyn_amount",
                                         "dyn_attack", "dyn_release", "dyn_knee", "dyn_makeup",
                                         "dyn_auto_makeup", "dyn_output", "dyn_ceiling", "dyn_mix", "dyn_sc_hpf",
                                         "dyn_detector", "dyn_updown_balance", "dyn_band_mode", "dyn_low_xover",
                                         "dyn_high_xover", "dyn_low_trim", "dyn_mid_trim", "dyn_high_trim",
                                         "dyn_clip", "dyn_quality" });
    }
}

// Goes slot by slot, with all the given suffixes for MOD1 before MOD2. It is called twice, as the
// grain targets come much later in the order than source, destination and depth.
void appendModulationSlotIds (IdList& ids, std::initializer_list<const char*> suffixes)
{
    for (int slot = 1; slot <= 32; ++slot)
        for (const auto* suffix : suffixes)
            ids.push_back (numberedId ("MOD", slot, suffix));
}

/** The ORVANE EQ lane parameters, lane by lane, from the same table the layout is built from,
    then the slots' EQ destinations.
*/
void appendOrvaneEqIds (IdList& ids)
{
    // A lane and table row for which makeOeqLaneParamId returns an empty string add nothing, so
    // the number of ids can be smaller than lanes times rows. The total has to count only the ids
    // really made.
    for (uint32_t lane = 0; lane < (uint32_t) numOeqLanes; ++lane)
        for (const auto& spec : oeqLaneParameterSpecs)
            if (auto id = makeOeqLaneParamId (lane, spec.suffix); id.isNotEmpty())
                ids.push_back (std::move (id));

    // Slots count from 1 here, while the lanes above count from 0.
    for (uint32_t slot = 1; slot <= (uint32_t) numOeqModulationSlots; ++slot)
        ids.push_back (makeModOeqDestinationParamId (slot));
}

} // namespace

std::vector<juce::String> listenedParameterIds()
{
    IdList ids;
    // Room for the whole list is taken once, so the vector does not reallocate and move its
    // strings while about two thousand ids are appended.
    ids.reserve ((size_t) listenedParameterCount);

    appendFixedIds (ids);
    appendFxRackSlotIds (ids);
    appendModulationSlotIds (ids, { "_SRC", "_DST", "_DEPTH" });

    // Grouped by step: ARP_STEP_1, ARP_VEL_1, ARP_GATE_1, then step 2, giving 16 x 3 = 48 ids.
    // ARP_GATE without a number is a separate id from the fixed block.
    for (int step = 1; step <= 16; ++step)
        for (const auto* prefix : { "ARP_STEP_", "ARP_VEL_", "ARP_GATE_" })
            ids.push_back (numberedId (prefix, step));

    // The 14 grain ids per oscillator match those of addOscillatorGrainParameters. They are kept
    // apart from the other oscillator ids because their place is after the arpeggiator steps.
    for (int osc = 1; osc <= 2; ++osc)
        appendWithPrefix (ids, numberedId ("OSC", osc, "_"),
                          { "GRAINFIELD_ENABLE", "GRAIN_POSITION", "GRAIN_SCAN_RATE", "GRAIN_SIZE_MS",
                            "GRAIN_DENSITY", "GRAIN_SPRAY", "GRAIN_PITCH_SPREAD", "GRAIN_COHERENCE",
                            "GRAIN_STEREO_FIELD", "GRAIN_ANCHOR", "GRAIN_SEED", "GRAIN_DIRECTION",
                            "GRAIN_WINDOW", "GRAIN_FREEZE" });

    appendModulationSlotIds (ids, { "_GRAIN_DST" });
    appendOrvaneEqIds (ids);

    // Before the EQ block the sum is 270 + 1032 + 96 + 48 + 28 + 32 = 1506, which leaves 480 for
    // the EQ ids. Adding or removing an id means changing listenedParameterCount too; release
    // builds do not check it.
    jassert (ids.size() == (size_t) listenedParameterCount);
    return ids;
}

} // namespace orvane::params
