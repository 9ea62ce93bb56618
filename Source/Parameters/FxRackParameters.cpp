/*
 * Appends the parameters of the eight FX rack slots to a parameter list. Each slot adds, in order,
 * the leading copies, the delay taps, the trailing copies and the Dynamics rows: 24 + 32 + 49 + 24
 * = 129 parameters, or 1032 for the rack. Copied rows hold only a suffix and a module-wide id;
 * kind, range, choices and base name come from the descriptor found by that id, so a change there
 * reaches all slots. The ids must agree with those makeRorizorozSlotParamId builds, or captures
 * and resets skip the parameter.
 */
#include "FxModuleParameters.h"
#include "ParameterLayout.h"

#include <span>

namespace orvane::params
{

namespace
{
    using Form = FxParameterForm;
    using List = FxChoiceList;

    // Slots are numbered 0 to 7 in the ids, matching the lanes that the id and state functions
    // accept; a ninth slot would need those limits raised too.
    constexpr int numRackSlots = 8;

    /** A per-slot parameter that copies a module-wide one. */
    struct SlotCopy
    {
        // Follows the slot prefix and starts with the type's own prefix: "dist_drive" here is
        // prefix "dist" plus suffix "drive" in the type's parameter map.
        const char* suffix;
        // Key for findFxModuleParameterSpec; for the taps it is the descriptor's prefix without
        // the number.
        const char* moduleWideId;
    };

    // The per-slot order differs from the module-wide one in the delay and reverb groups,
    // and stored chains address these by id, so the table keeps its own order.
    constexpr SlotCopy leadingCopies[] = {
        { "dist_algo", "DIST_ALGO" },
        { "dist_drive", "DIST_DRIVE" },
        { "dist_tone", "DIST_TONE" },
        { "dist_mix", "DIST_MIX" },
        { "dist_bitdepth", "DIST_BITDEPTH" },
        { "dist_ratereduce", "DIST_RATEREDUCE" },
        { "dist_downsample", "DIST_DOWNSAMPLE" },

        { "eq_low_gain", "EQ_LOW_GAIN" },
        { "eq_mid_freq", "EQ_MID_FREQ" },
        { "eq_mid_gain", "EQ_MID_GAIN" },
        { "eq_mid_q", "EQ_MID_Q" },
        { "eq_high_gain", "EQ_HIGH_GAIN" },

        { "delay_time", "DELAY_TIME" },
        { "delay_feedback", "DELAY_FEEDBACK" },
        { "delay_mix", "DELAY_MIX" },
        { "delay_tone", "DELAY_TONE" },
        { "delay_mod_rate", "DELAY_MOD_RATE" },
        { "delay_mod_depth", "DELAY_MOD_DEPTH" },
        { "delay_rate_sync", "DELAY_RATE_SYNC" },
        { "delay_sync", "DELAY_SYNC" },
        { "delay_ping_pong", "DELAY_PING_PONG" },
        { "delay_rhythm", "DELAY_RHYTHM" },
        { "delay_spread", "DELAY_SPREAD" },
        { "delay_character", "DELAY_CHARACTER" },
    };

    // Tap rows; the tap number 1..8 follows the suffix.
    constexpr SlotCopy tapCopies[] = {
        { "delay_tap_time_mult_", "DELAY_TAP_TIME_" },
        { "delay_tap_level_", "DELAY_TAP_LEVEL_" },
        { "delay_tap_pan_", "DELAY_TAP_PAN_" },
        { "delay_tap_feedback_", "DELAY_TAP_FB_" },
    };

    // Unlike the module-wide taps (all 0.5), a slot's tap feedbacks start as a falling series.
    constexpr float tapFeedbackDefaults[numFxDelayTaps] = { 1.0f, 0.85f, 0.72f, 0.61f, 0.52f, 0.44f, 0.37f, 0.31f };

    // Kept apart from leadingCopies because the numbered tap rows go in between. A new row also
    // needs its suffix in the type's list of literal suffixes, otherwise lane captures and resets
    // do not touch the parameter.
    constexpr SlotCopy trailingCopies[] = {
        { "reverb_size", "REVERB_SIZE" },
        { "reverb_tone", "REVERB_TONE" },
        { "reverb_pre_delay", "REVERB_PRE_DELAY" },
        { "reverb_width", "REVERB_WIDTH" },
        { "reverb_mix", "REVERB_MIX" },
        { "reverb_algorithm", "REVERB_ALGORITHM" },
        { "reverb_low_decay", "REVERB_LOW_DECAY" },
        { "reverb_character", "REVERB_CHARACTER" },
        { "reverb_freeze", "REVERB_FREEZE" },
        { "reverb_ducking", "REVERB_DUCKING" },
        { "reverb_bypass", "REVERB_BYPASS" },

        { "chorus_rate", "CHORUS_RATE" },
        { "chorus_depth", "CHORUS_DEPTH" },
        { "chorus_feedback", "CHORUS_FEEDBACK" },
        { "chorus_centre_delay", "CHORUS_CENTRE_DELAY" },
        { "chorus_mix", "CHORUS_MIX" },

        { "phaser_rate", "PHASER_RATE" },
        { "phaser_depth", "PHASER_DEPTH" },
        { "phaser_feedback", "PHASER_FEEDBACK" },
        { "phaser_centre_freq", "PHASER_CENTRE_FREQ" },
        { "phaser_mix", "PHASER_MIX" },

        { "parallax_width", "PARALLAX_WIDTH" },
        { "parallax_depth", "PARALLAX_DEPTH" },
        { "parallax_bloom", "PARALLAX_BLOOM" },
        { "parallax_center_lock", "PARALLAX_CENTER_LOCK" },
        { "parallax_skew", "PARALLAX_SKEW" },
        { "parallax_precedence", "PARALLAX_PRECEDENCE" },
        { "parallax_air", "PARALLAX_AIR" },
        { "parallax_anchor", "PARALLAX_ANCHOR" },
        { "parallax_mix", "PARALLAX_MIX" },

        { "fracture_rate", "FRACTURE_RATE" },
        { "fracture_sync", "FRACTURE_SYNC" },
        { "fracture_swing", "FRACTURE_SWING" },
        { "fracture_slice", "FRACTURE_SLICE" },
        { "fracture_repeat", "FRACTURE_REPEAT" },
        { "fracture_gate", "FRACTURE_GATE" },
        { "fracture_chance", "FRACTURE_CHANCE" },
        { "fracture_jitter", "FRACTURE_JITTER" },
        { "fracture_reverse", "FRACTURE_REVERSE" },
        { "fracture_spread", "FRACTURE_SPREAD" },
        { "fracture_mix", "FRACTURE_MIX" },

        { "prism_focus", "PRISM_FOCUS" },
        { "prism_span", "PRISM_SPAN" },
        { "prism_warp", "PRISM_WARP" },
        { "prism_diffuse", "PRISM_DIFFUSE" },
        { "prism_memory", "PRISM_MEMORY" },
        { "prism_tilt", "PRISM_TILT" },
        { "prism_split", "PRISM_SPLIT" },
        { "prism_mix", "PRISM_MIX" },
    };

    // The Dynamics module exists only in the rack: its rows carry the suffix and the full name.
    constexpr FxParameterSpec dynamicsSpecs[] = {
        { "dyn_mode", "Rorizoroz Dynamics Mode", Form::choice, 0, 0, 0, 0, 0, List::dynamicsModes },
        { "dyn_drive", "Rorizoroz Dynamics Drive", Form::stepped, -12.0f, 24.0f, 0.1f, 0, 0.0f },
        { "dyn_threshold", "Rorizoroz Dynamics Threshold", Form::stepped, -60.0f, 0.0f, 0.1f, 0, -18.0f },
        { "dyn_ratio", "Rorizoroz Dynamics Ratio", Form::centred, 1.0f, 20.0f, 0.01f, 4.0f, 4.0f },
        { "dyn_amount", "Rorizoroz Dynamics Amount", Form::stepped, 0.0f, 1.0f, 0.001f, 0, 0.5f },
        { "dyn_attack", "Rorizoroz Dynamics Attack", Form::centred, 0.1f, 100.0f, 0.01f, 10.0f, 10.0f },
        { "dyn_release", "Rorizoroz Dynamics Release", Form::centred, 10.0f, 1500.0f, 0.1f, 120.0f, 120.0f },
        { "dyn_knee", "Rorizoroz Dynamics Knee", Form::stepped, 0.0f, 24.0f, 0.1f, 0, 6.0f },
        { "dyn_makeup", "Rorizoroz Dynamics Makeup", Form::stepped, -24.0f, 24.0f, 0.1f, 0, 0.0f },
        { "dyn_auto_makeup", "Rorizoroz Dynamics Auto Makeup", Form::toggle, 0, 0, 0, 0, 1 },
        { "dyn_output", "Rorizoroz Dynamics Output", Form::stepped, -24.0f, 12.0f, 0.1f, 0, 0.0f },
        { "dyn_ceiling", "Rorizoroz Dynamics Ceiling", Form::stepped, -24.0f, 0.0f, 0.1f, 0, -1.0f },
        { "dyn_mix", "Rorizoroz Dynamics Mix", Form::stepped, 0.0f, 1.0f, 0.001f, 0, 1.0f },
        { "dyn_sc_hpf", "Rorizoroz Dynamics SC HPF", Form::centred, 20.0f, 300.0f, 1.0f, 80.0f, 80.0f },
        { "dyn_detector", "Rorizoroz Dynamics Detector", Form::choice, 0, 0, 0, 0, 2, List::dynamicsDetectors },
        { "dyn_updown_balance", "Rorizoroz Dynamics Up/Down", Form::stepped, -1.0f, 1.0f, 0.001f, 0, 0.0f },
        { "dyn_band_mode", "Rorizoroz Dynamics Band Mode", Form::choice, 0, 0, 0, 0, 0, List::dynamicsBandModes },
        { "dyn_low_xover", "Rorizoroz Dynamics Low Xover", Form::centred, 60.0f, 400.0f, 1.0f, 120.0f, 120.0f },
        { "dyn_high_xover", "Rorizoroz Dynamics High Xover", Form::centred, 800.0f, 8000.0f, 1.0f, 2500.0f, 2500.0f },
        { "dyn_low_trim", "Rorizoroz Dynamics Low Trim", Form::stepped, -12.0f, 12.0f, 0.1f, 0, 0.0f },
        { "dyn_mid_trim", "Rorizoroz Dynamics Mid Trim", Form::stepped, -12.0f, 12.0f, 0.1f, 0, 0.0f },
        { "dyn_high_trim", "Rorizoroz Dynamics High Trim", Form::stepped, -12.0f, 12.0f, 0.1f, 0, 0.0f },
        { "dyn_clip", "Rorizoroz Dynamics Clip", Form::choice, 0, 0, 0, 0, 1, List::dynamicsClip },
        { "dyn_quality", "Rorizoroz Dynamics Quality", Form::choice, 0, 0, 0, 0, 1, List::dynamicsQuality },
    };

    // Tables and descriptors are joined only by id text, so a misspelt id shows up at run time,
    // where the assertion stops a debug build at the row concerned. Every row must therefore name
    // an existing descriptor.
    const FxParameterSpec& moduleWideSpec (const SlotCopy& copy)
    {
        const auto* spec = findFxModuleParameterSpec (copy.moduleWideId);
        jassert (spec != nullptr);
        return *spec;
    }

    void addCopies (ParameterList& list, const FxChoiceLists& choices, const juce::String& prefix,
                    std::span<const SlotCopy> copies)
    {
        for (const auto& copy : copies)
        {
            const auto& spec = moduleWideSpec (copy);
            // The display name carries no slot number, so the eight slots' copies of a row share
            // one name and are told apart by id. Starting with a juce::String is required, as two
            // plain character pointers cannot be added.
            addFxParameter (list, choices, spec, prefix + copy.suffix, juce::String ("Rorizoroz ") + spec.name,
                            spec.defaultValue);
        }
    }

    void addSlot (ParameterList& list, const FxChoiceLists& choices, int slot)
    {
        // For slot 2 the prefix is "rorizoroz_2_", so "eq_mid_q" becomes "rorizoroz_2_eq_mid_q".
        const auto prefix = numberedId ("rorizoroz_", slot, "_");

        addCopies (list, choices, prefix, leadingCopies);

        // Taps are the outer loop: the time, level, pan and feedback of tap 1 come before those of
        // tap 2.
        for (int tap = 1; tap <= numFxDelayTaps; ++tap)
        {
            for (const auto& copy : tapCopies)
            {
                // One descriptor serves all eight taps, so the lookup uses the bare prefix and the
                // number is added only to id and name.
                const auto& spec = moduleWideSpec (copy);
                // Wrapping in StringRef compares the text; comparing the two char pointers
                // directly would compare addresses.
                const bool isFeedback = juce::StringRef (copy.moduleWideId) == juce::StringRef ("DELAY_TAP_FB_");

                // Only the default is replaced; kind and range still come from the descriptor. Tap
                // numbers start at 1 and the array at 0, so tap 3 reads index 2 and starts at
                // 0.72.
                addFxParameter (list, choices, spec, prefix + numberedId (copy.suffix, tap),
                                "Rorizoroz " + numberedId (spec.name, tap),
                                isFeedback ? tapFeedbackDefaults[tap - 1] : spec.defaultValue);
            }
        }

        addCopies (list, choices, prefix, trailingCopies);

        // No lookup or added name prefix is needed, since these rows are complete. In a centred
        // row the shape is the value at mid-travel: dyn_ratio runs from 1 to 20 with 4 in the
        // middle, which is also its default. For a choice row the default is an index, so
        // dyn_detector starts on the third entry of its list.
        for (const auto& spec : dynamicsSpecs)
            addFxParameter (list, choices, spec, prefix + spec.id, spec.name, spec.defaultValue);
    }
} // namespace

void addFxRackSlotParameters (ParameterList& list, const SharedChoiceLists& lists)
{
    // Built once outside the loop, so all eight slots draw on the same lists.
    const auto choices = FxChoiceLists::build (lists);

    for (int slot = 0; slot < numRackSlots; ++slot)
        addSlot (list, choices, slot);
}

} // namespace orvane::params
