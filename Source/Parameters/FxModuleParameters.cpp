/*
 * Describes the effect modules' parameters as constant tables and turns each row into a parameter
 * of the caller's list. A row's form selects which range helper applies and how its remaining
 * numbers are read, and choice rows name a text list that is looked up in a set built beforehand.
 * Registration runs through the leading table, then the delay taps, then the trailing table, so
 * the position of a row in its table fixes its position for the host. The same tables also answer
 * lookups by id.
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

    // Distortion, EQ and the delay's own parameters, in host order.
    constexpr FxParameterSpec leadingSpecs[] = {
        { "DIST_ALGO", "Dist Algo", Form::choice, 0, 0, 0, 0, 0, List::distortionTypes },
        { "DIST_DRIVE", "Dist Drive", Form::plain, 0.0f, 36.0f, 0, 0, 0.0f },
        { "DIST_TONE", "Dist Tone", Form::plain, 0.0f, 1.0f, 0, 0, 0.5f },
        { "DIST_MIX", "Dist Mix", Form::plain, 0.0f, 1.0f, 0, 0, 0.0f },
        { "DIST_BITDEPTH", "Dist Bits", Form::centred, 4.0f, 16.0f, 1.0f, 6.0f, 16.0f },
        { "DIST_RATEREDUCE", "Dist Rate", Form::plain, 0.0f, 1.0f, 0, 0, 0.0f },
        { "DIST_DOWNSAMPLE", "Dist Downsample", Form::plain, 0.0f, 1.0f, 0, 0, 0.0f },

        { "EQ_LOW_GAIN", "EQ Low", Form::plain, 0.0f, 1.0f, 0, 0, 0.5f },
        { "EQ_MID_FREQ", "EQ Mid F", Form::plain, 0.0f, 1.0f, 0, 0, 0.5f },
        { "EQ_MID_GAIN", "EQ Mid G", Form::plain, 0.0f, 1.0f, 0, 0, 0.5f },
        { "EQ_MID_Q", "EQ Mid Q", Form::skewed, 0.1f, 18.0f, 0.01f, 0.5f, 1.0f },
        { "EQ_HIGH_GAIN", "EQ High", Form::plain, 0.0f, 1.0f, 0, 0, 0.5f },

        { "DELAY_TIME", "Delay Time", Form::skewed, 1.0f, 2000.0f, 1.0f, 0.3f, 250.0f },
        { "DELAY_RATE_SYNC", "Delay Rate Sync", Form::choice, 0, 0, 0, 0, 5, List::syncDivisions },
        { "DELAY_SYNC", "Delay Sync", Form::toggle, 0, 0, 0, 0, 0 },
        { "DELAY_PING_PONG", "Delay Ping Pong", Form::toggle, 0, 0, 0, 0, 0 },
        { "DELAY_FEEDBACK", "Delay Feedback", Form::plain, 0.0f, 0.99f, 0, 0, 0.25f },
        { "DELAY_TONE", "Delay Tone", Form::plain, 0.0f, 1.0f, 0, 0, 0.5f },
        { "DELAY_MOD_RATE", "Delay Mod Rate", Form::plain, 0.01f, 10.0f, 0, 0, 0.5f },
        { "DELAY_MOD_DEPTH", "Delay Mod Depth", Form::plain, 0.0f, 1.0f, 0, 0, 0.0f },
        { "DELAY_MIX", "Delay Mix", Form::plain, 0.0f, 1.0f, 0, 0, 0.0f },
        { "DELAY_RHYTHM", "Delay Rhythm", Form::stepped, 0.0f, 1.0f, 0.25f, 0, 0.0f },
        { "DELAY_SPREAD", "Delay Spread", Form::plain, 0.0f, 1.0f, 0, 0, 0.0f },
        { "DELAY_CHARACTER", "Delay Character", Form::centred, 0.0f, 1.0f, 0.0f, 0.65f, 0.0f },
    };

    // One row per tap parameter; the tap number 1..8 follows the id and the name.
    constexpr FxParameterSpec tapSpecs[] = {
        { "DELAY_TAP_TIME_", "Delay Tap Time ", Form::skewed, 0.125f, 4.0f, 0.01f, 0.5f, 1.0f },
        { "DELAY_TAP_LEVEL_", "Delay Tap Level ", Form::plain, 0.0f, 1.0f, 0, 0, 0.5f },
        { "DELAY_TAP_PAN_", "Delay Tap Pan ", Form::plain, -1.0f, 1.0f, 0, 0, 0.0f },
        { "DELAY_TAP_FB_", "Delay Tap Feedback ", Form::plain, 0.0f, 1.0f, 0, 0, 0.5f },
    };

    // Reverb, Chorus, Phaser, Parallax, Fracture and Prism, in host order.
    constexpr FxParameterSpec trailingSpecs[] = {
        { "REVERB_SIZE", "Reverb Size", Form::plain, 0.0f, 1.0f, 0, 0, 0.5f },
        { "REVERB_ALGORITHM", "Reverb Algorithm", Form::choice, 0, 0, 0, 0, 0, List::reverbAlgorithms },
        { "REVERB_TONE", "Reverb Tone", Form::plain, 0.0f, 1.0f, 0, 0, 0.5f },
        { "REVERB_LOW_DECAY", "Reverb Low Decay", Form::plain, 0.0f, 1.0f, 0, 0, 0.5f },
        { "REVERB_CHARACTER", "Reverb Character", Form::plain, 0.0f, 1.0f, 0, 0, 0.0f },
        { "REVERB_FREEZE", "Reverb Freeze", Form::toggle, 0, 0, 0, 0, 0 },
        { "REVERB_DUCKING", "Reverb Ducking", Form::plain, 0.0f, 1.0f, 0, 0, 0.0f },
        { "REVERB_PRE_DELAY", "Reverb Pre Delay", Form::plain, 0.0f, 250.0f, 0, 0, 0.0f },
        { "REVERB_WIDTH", "Reverb Width", Form::plain, 0.0f, 1.0f, 0, 0, 1.0f },
        { "REVERB_MIX", "Reverb Mix", Form::plain, 0.0f, 1.0f, 0, 0, 0.0f },
        { "REVERB_BYPASS", "Reverb Bypass", Form::toggle, 0, 0, 0, 0, 0 },

        { "CHORUS_RATE", "Chorus Rate", Form::plain, 0.01f, 20.0f, 0, 0, 0.5f },
        { "CHORUS_DEPTH", "Chorus Depth", Form::plain, 0.0f, 1.0f, 0, 0, 0.35f },
        { "CHORUS_FEEDBACK", "Chorus Feedback", Form::plain, 0.0f, 0.95f, 0, 0, 0.0f },
        { "CHORUS_CENTRE_DELAY", "Chorus Centre Delay", Form::plain, 1.0f, 100.0f, 0, 0, 7.0f },
        { "CHORUS_MIX", "Chorus Mix", Form::plain, 0.0f, 1.0f, 0, 0, 0.0f },

        { "PHASER_RATE", "Phaser Rate", Form::plain, 0.01f, 20.0f, 0, 0, 1.0f },
        { "PHASER_DEPTH", "Phaser Depth", Form::plain, 0.0f, 1.0f, 0, 0, 0.5f },
        { "PHASER_FEEDBACK", "Phaser Feedback", Form::plain, 0.0f, 0.95f, 0, 0, 0.0f },
        { "PHASER_CENTRE_FREQ", "Phaser Centre Freq", Form::skewed, 20.0f, 20000.0f, 1.0f, 0.3f, 1000.0f },
        { "PHASER_MIX", "Phaser Mix", Form::plain, 0.0f, 1.0f, 0, 0, 0.0f },

        { "PARALLAX_WIDTH", "Parallax Width", Form::centred, 0.5f, 2.0f, 0.01f, 1.0f, 1.2f },
        { "PARALLAX_DEPTH", "Parallax Depth", Form::plain, 0.0f, 1.0f, 0, 0, 0.24f },
        { "PARALLAX_BLOOM", "Parallax Bloom", Form::plain, 0.0f, 1.0f, 0, 0, 0.22f },
        { "PARALLAX_CENTER_LOCK", "Parallax Center Lock", Form::plain, 0.0f, 1.0f, 0, 0, 0.72f },
        { "PARALLAX_SKEW", "Parallax Skew", Form::plain, -1.0f, 1.0f, 0, 0, 0.0f },
        { "PARALLAX_PRECEDENCE", "Parallax Precedence", Form::plain, 0.0f, 25.0f, 0, 0, 6.0f },
        { "PARALLAX_AIR", "Parallax Air", Form::plain, 0.0f, 1.0f, 0, 0, 0.18f },
        { "PARALLAX_ANCHOR", "Parallax Anchor", Form::centred, 60.0f, 300.0f, 1.0f, 140.0f, 140.0f },
        { "PARALLAX_MIX", "Parallax Mix", Form::plain, 0.0f, 1.0f, 0, 0, 0.0f },

        { "FRACTURE_RATE", "Fracture Rate", Form::plain, 0.0f, 1.0f, 0, 0, 0.42f },
        { "FRACTURE_SYNC", "Fracture Sync", Form::toggle, 0, 0, 0, 0, 1 },
        { "FRACTURE_SWING", "Fracture Swing", Form::plain, 50.0f, 75.0f, 0, 0, 56.0f },
        { "FRACTURE_SLICE", "Fracture Slice", Form::plain, 10.0f, 220.0f, 0, 0, 72.0f },
        { "FRACTURE_REPEAT", "Fracture Repeat", Form::choice, 0, 0, 0, 0, 2, List::fractureRepeats },
        { "FRACTURE_GATE", "Fracture Gate", Form::plain, 0.1f, 1.0f, 0, 0, 0.74f },
        { "FRACTURE_CHANCE", "Fracture Chance", Form::plain, 0.0f, 1.0f, 0, 0, 0.65f },
        { "FRACTURE_JITTER", "Fracture Jitter", Form::plain, 0.0f, 1.0f, 0, 0, 0.18f },
        { "FRACTURE_REVERSE", "Fracture Reverse", Form::plain, 0.0f, 1.0f, 0, 0, 0.12f },
        { "FRACTURE_SPREAD", "Fracture Spread", Form::plain, 0.0f, 1.0f, 0, 0, 0.25f },
        { "FRACTURE_MIX", "Fracture Mix", Form::plain, 0.0f, 1.0f, 0, 0, 0.0f },

        { "PRISM_FOCUS", "Prism Focus", Form::centred, 120.0f, 12000.0f, 1.0f, 2600.0f, 2600.0f },
        { "PRISM_SPAN", "Prism Span", Form::plain, 0.5f, 5.0f, 0, 0, 2.0f },
        { "PRISM_WARP", "Prism Warp", Form::plain, -1.0f, 1.0f, 0, 0, 0.1f },
        { "PRISM_DIFFUSE", "Prism Diffuse", Form::plain, 0.0f, 1.0f, 0, 0, 0.25f },
        { "PRISM_MEMORY", "Prism Memory", Form::plain, 0.0f, 1.0f, 0, 0, 0.2f },
        { "PRISM_TILT", "Prism Tilt", Form::plain, -12.0f, 12.0f, 0, 0, 1.5f },
        { "PRISM_SPLIT", "Prism Split", Form::plain, 0.0f, 1.0f, 0, 0, 0.25f },
        { "PRISM_MIX", "Prism Mix", Form::plain, 0.0f, 1.0f, 0, 0, 0.0f },
    };

    // Adds rows whose id, name and default are used exactly as written. The span lets one function
    // take tables of different lengths; the tap rows don't come through here, since they need a
    // number appended first.
    void addSpecs (ParameterList& list, const FxChoiceLists& choices, std::span<const FxParameterSpec> specs)
    {
        for (const auto& spec : specs)
            addFxParameter (list, choices, spec, spec.id, spec.name, spec.defaultValue);
    }
} // namespace

// Builds the text lists that choice rows refer to, each stored at the position given by its enum
// value. A new enum value needs its own line here, otherwise a row naming it has no texts to
// offer.
FxChoiceLists FxChoiceLists::build (const SharedChoiceLists& shared)
{
    FxChoiceLists choices;
    auto set = [&choices] (FxChoiceList which, juce::StringArray texts)
    {
        // The texts arrive by value, so the move takes over this function's own copy and leaves
        // the shared lists intact.
        choices.lists[(size_t) which] = std::move (texts);
    };

    set (List::distortionTypes, shared.distAlgos);
    set (List::syncDivisions, shared.syncChoices);
    // A choice parameter's value is an index into its list, so reordering texts would change what
    // existing values mean; a new text belongs at the end.
    set (List::reverbAlgorithms, { "Legacy", "Event Horizon", "Prism", "Singularity" });
    // The texts count from 1 but the indices from 0: FRACTURE_REPEAT's default of 2 selects "3".
    set (List::fractureRepeats, { "1", "2", "3", "4", "5", "6", "7", "8" });
    // No row of the tables above uses the dynamics lists; they are available to specs that a
    // caller passes to addFxParameter itself.
    set (List::dynamicsModes, { "Clean", "Punch", "Glue", "Up/Down MB", "Limit" });
    set (List::dynamicsDetectors, { "Peak", "RMS", "Hybrid" });
    set (List::dynamicsBandModes, { "Full", "2-Band", "3-Band" });
    set (List::dynamicsClip, { "Off", "Soft", "Hard" });
    set (List::dynamicsQuality, { "Eco", "High", "Oversampled" });
    return choices;
}

// Searches the tables in registration order for an exact, case-sensitive id and returns the first
// match. The pointer refers to a constant table row, so it stays valid for the whole run and the
// caller must not delete it.
const FxParameterSpec* findFxModuleParameterSpec (juce::StringRef id)
{
    // Tap rows hold only the id's stem, so "DELAY_TAP_TIME_" is found but "DELAY_TAP_TIME_3" is
    // not; a caller with a numbered id has to remove the number first.
    const std::span<const FxParameterSpec> groups[] = { leadingSpecs, tapSpecs, trailingSpecs };

    for (const auto group : groups)
        for (const auto& spec : group)
            if (id == juce::StringRef (spec.id))
                return &spec;

    // Null is the normal answer for an id without a row, so callers must check for it.
    return nullptr;
}

// Adds one parameter shaped by the spec. Id, name and default are passed separately and the spec's
// own are not read here, which lets one row serve several parameters, as the delay taps do, or
// lets a caller choose another default.
void addFxParameter (ParameterList& list, const FxChoiceLists& choices, const FxParameterSpec& spec,
                     const juce::String& id, const juce::String& name, float defaultValue)
{
    // There is no default case, so a new form needs its own case here; without one its rows would
    // add nothing and every later parameter would move up.
    switch (spec.form)
    {
        // Only the limits count for this form; step and shape are ignored, which is why such rows
        // leave them at 0.
        case Form::plain:
            addPlainFloat (list, id, name, spec.minimum, spec.maximum, defaultValue);
            break;
        // DELAY_RHYTHM runs from 0 to 1 in steps of 0.25, which gives five positions: 0, 0.25,
        // 0.5, 0.75 and 1.
        case Form::stepped:
            addFloat (list, id, name, steppedRange (spec.minimum, spec.maximum, spec.step), defaultValue);
            break;
        // Here shape is the skew exponent. DELAY_TIME, 1 to 2000 with 0.3, reaches about 199 at
        // the middle of the travel, so short times get finer control.
        case Form::skewed:
            addFloat (list, id, name, skewedRange (spec.minimum, spec.maximum, spec.step, spec.shape), defaultValue);
            break;
        // Here shape is not an exponent but the value at the middle of the travel, and must lie
        // strictly between the limits. DIST_BITDEPTH spans 4 to 16 with 6 in the middle, so half
        // the travel covers 4 to 6.
        case Form::centred:
            addFloat (list, id, name, centredRange (spec.minimum, spec.maximum, spec.step, spec.shape), defaultValue);
            break;
        // The default is an index held as a float, so it is rounded to a whole number; limits,
        // step and shape are not used.
        case Form::choice:
            addChoice (list, id, name, choices[spec.choices], juce::roundToInt (defaultValue));
            break;
        // The default becomes a switch state at a threshold of 0.5: the 1 of FRACTURE_SYNC means
        // on, the 0 of DELAY_SYNC off.
        case Form::toggle:
            addBool (list, id, name, defaultValue >= 0.5f);
            break;
    }
}

void addFxModuleParameters (ParameterList& list, const SharedChoiceLists& lists)
{
    // Built once and passed to every add call below, so the lists are not assembled again for each
    // parameter.
    const auto choices = FxChoiceLists::build (lists);

    addSpecs (list, choices, leadingSpecs);

    // Taps form the outer loop, so time, level, pan and feedback of tap 1 all precede those of tap
    // 2. Swapping the loops would keep the same ids but change their host order. The number is
    // appended to both stems, giving DELAY_TAP_PAN_2 and "Delay Tap Pan 2".
    for (int tap = 1; tap <= numFxDelayTaps; ++tap)
        for (const auto& spec : tapSpecs)
            addFxParameter (list, choices, spec, numberedId (spec.id, tap), numberedId (spec.name, tap),
                            spec.defaultValue);

    // Must follow the taps: these rows start after four parameters per tap, so changing the tap
    // count would shift everything from REVERB_SIZE on.
    addSpecs (list, choices, trailingSpecs);
}

} // namespace orvane::params
