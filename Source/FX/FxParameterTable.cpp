/*
 * Ties each FX parameter's id suffix to its snapshot lanes and, where modulation may move it, to a
 * target, a range and in some tables a ramp. Row order is a contract: FxParameterReading takes the
 * first N rows of a table by position, so the float rows a module reads come first and must keep
 * the order of that module's row enum. The last array gathers the ten module tables as spans,
 * while the delay's tap rows stay apart because they have a type of their own.
 */
#include "FxParameterTable.h"

#include "Modules/ModuleMath.h"

namespace fxtables
{
namespace
{
    using S = FxSlotsSnapshot;
    using T = FxModTarget;
    using Range = juce::NormalisableRange<float>;
    using fxmath::centredRange;

    // Each row copies the range it names, and objects in one source file are constructed in order
    // of definition. These constants must therefore stay above the tables, or the rows would copy
    // ranges that do not exist yet.
    const Range unit { 0.0f, 1.0f };
    const Range bipolar { -1.0f, 1.0f };
    // Shared by the chorus and phaser rate rows. Without a skew the travel is linear, so its
    // middle is about 10.
    const Range modulationFxRate { 0.01f, 20.0f };
    // The top stays below 1 so that a signal fed back through a delay shrinks on every pass: at
    // 0.95, ten passes leave about 0.6 of it.
    const Range modulationFxFeedback { 0.0f, 0.95f };

    // Given in seconds, so the sample count follows the rate: 0.035 s is 1680 samples at 48 kHz.
    // Parallax and prism hold equal values in separate constants, so one can change without the
    // other.
    constexpr double parallaxRampSeconds = 0.035;
    constexpr double prismRampSeconds = 0.035;
    constexpr double fractureRampSeconds = 0.02;
} // namespace

// The size is written both here and in the header. An extra row fails to compile, but a missing
// one leaves a last row with a null suffix, so change both sizes together with the rows.
const std::array<FxParameterRow, 7> distortion { {
    { "dist_drive", &S::distDrive, T::distDrive, Range { 0.0f, 36.0f } },
    { "dist_tone", &S::distTone, T::distTone, unit },
    { "dist_mix", &S::distMix, T::distMix, unit },
    { "dist_bitdepth", &S::distBitDepth },
    { "dist_ratereduce", &S::distRateReduce },
    { "dist_downsample", &S::distDownsample },
    { "dist_algo", &S::distAlgo },
} };

// The Q row's skew of 0.5 squares the proportion in JUCE's mapping: half travel gives 0.1 + 17.9 x
// 0.25 = 4.575, so low Q values get more of the travel.
const std::array<FxParameterRow, 5> eq { {
    { "eq_low_gain", &S::eqLowGain, T::eqLow, unit },
    { "eq_mid_freq", &S::eqMidFreq, T::eqMidFreq, unit },
    { "eq_mid_gain", &S::eqMidGain, T::eqMidGain, unit },
    { "eq_mid_q", &S::eqMidQ, T::eqMidQ, Range { 0.1f, 18.0f, 0.0f, 0.5f } },
    { "eq_high_gain", &S::eqHighGain, T::eqHigh, unit },
} };

// The first nine rows match the nine names in Delay's row enum; Delay reads the last three
// straight from the snapshot fields. The time row's skew of 0.3 puts half travel at about 199 ms,
// which gives short times finer control.
const std::array<FxParameterRow, 12> delay { {
    { "delay_time", &S::delayTime, T::delayTime, Range { 1.0f, 2000.0f, 1.0f, 0.3f } },
    { "delay_feedback", &S::delayFeedback, T::delayFeedback, Range { 0.0f, 0.99f } },
    { "delay_mix", &S::delayMix, T::delayMix, unit },
    { "delay_tone", &S::delayTone, T::delayTone, unit },
    { "delay_mod_rate", &S::delayModRate, T::delayModRate, Range { 0.01f, 10.0f } },
    { "delay_mod_depth", &S::delayModDepth, T::delayModDepth, unit },
    { "delay_rhythm", &S::delayRhythm, T::delayRhythm, unit },
    { "delay_spread", &S::delaySpread, T::delaySpread, unit },
    { "delay_character", &S::delayCharacter, T::delayCharacter, centredRange (0.0f, 1.0f, 0.0f, 0.65f) },
    { "delay_rate_sync", &S::delayRateSync },
    { "delay_sync", &S::delaySync },
    { "delay_ping_pong", &S::delayPingPong },
} };

// The tap number is appended directly to the stem, so the trailing underscore is part of the id:
// tap 3's level is delay_tap_level_3.
const std::array<DelayTapRow, 4> delayTaps { {
    { "delay_tap_time_mult_", &S::delayTapTimeMult },
    { "delay_tap_level_", &S::delayTapLevel },
    { "delay_tap_pan_", &S::delayTapPan },
    { "delay_tap_feedback_", &S::delayTapFeedback },
} };

// Seven modulated rows come first, then four without a target.
const std::array<FxParameterRow, 11> reverb { {
    { "reverb_size", &S::reverbSize, T::reverbSize, unit },
    { "reverb_tone", &S::reverbTone, T::reverbTone, unit },
    { "reverb_pre_delay", &S::reverbPreDelay, T::reverbPreDelay, Range { 0.0f, 250.0f } },
    { "reverb_width", &S::reverbWidth, T::reverbWidth, unit },
    { "reverb_mix", &S::reverbMix, T::reverbMix, unit },
    { "reverb_low_decay", &S::reverbLowDecay, T::reverbLowDecay, unit },
    { "reverb_character", &S::reverbCharacter, T::reverbCharacter, unit },
    { "reverb_ducking", &S::reverbDucking },
    { "reverb_algorithm", &S::reverbAlgorithm },
    { "reverb_freeze", &S::reverbFreeze },
    { "reverb_bypass", &S::reverbBypass },
} };

// Chorus's constructor passes five starting values in this order, so moving a row means moving its
// value and its enum name too. The 100 ms top of the centre delay also decides how long the delay
// line in Chorus.cpp has to be.
const std::array<FxParameterRow, 5> chorus { {
    { "chorus_rate", &S::chorusRate, T::chorusRate, modulationFxRate },
    { "chorus_depth", &S::chorusDepth, T::chorusDepth, unit },
    { "chorus_feedback", &S::chorusFeedback, T::chorusFeedback, modulationFxFeedback },
    { "chorus_mix", &S::chorusMix, T::chorusMix, unit },
    { "chorus_centre_delay", &S::chorusCentreDelay, T::chorusCentreDelay, Range { 1.0f, 100.0f } },
} };

// The skew of 0.3 puts the centre frequency's half travel near 2000 Hz, where a linear range would
// have 10010 Hz.
const std::array<FxParameterRow, 5> phaser { {
    { "phaser_rate", &S::phaserRate, T::phaserRate, modulationFxRate },
    { "phaser_depth", &S::phaserDepth, T::phaserDepth, unit },
    { "phaser_feedback", &S::phaserFeedback, T::phaserFeedback, modulationFxFeedback },
    { "phaser_mix", &S::phaserMix, T::phaserMix, unit },
    { "phaser_centre_freq", &S::phaserCentreFreq, T::phaserCentreFreq, Range { 20.0f, 20000.0f, 1.0f, 0.3f } },
} };

// Every row has a target and the same ramp. A row added without the last field would follow at
// once while its neighbours glide.
const std::array<FxParameterRow, 9> parallax { {
    { "parallax_width", &S::parallaxWidth, T::parallaxWidth, centredRange (0.5f, 2.0f, 0.01f, 1.0f), parallaxRampSeconds },
    { "parallax_depth", &S::parallaxDepth, T::parallaxDepth, unit, parallaxRampSeconds },
    { "parallax_bloom", &S::parallaxBloom, T::parallaxBloom, unit, parallaxRampSeconds },
    { "parallax_center_lock", &S::parallaxCenterLock, T::parallaxCenterLock, unit, parallaxRampSeconds },
    { "parallax_skew", &S::parallaxSkew, T::parallaxSkew, bipolar, parallaxRampSeconds },
    { "parallax_precedence", &S::parallaxPrecedence, T::parallaxPrecedence, Range { 0.0f, 25.0f }, parallaxRampSeconds },
    { "parallax_air", &S::parallaxAir, T::parallaxAir, unit, parallaxRampSeconds },
    { "parallax_anchor", &S::parallaxAnchor, T::parallaxAnchor, centredRange (60.0f, 300.0f, 1.0f, 140.0f), parallaxRampSeconds },
    { "parallax_mix", &S::parallaxMix, T::parallaxMix, unit, parallaxRampSeconds },
} };

// The nine modulated rows carry the ramp; sync and repeat have neither target nor ramp.
const std::array<FxParameterRow, 11> fracture { {
    { "fracture_rate", &S::fractureRate, T::fractureRate, Range { 0.0f, 1.0f }, fractureRampSeconds },
    { "fracture_swing", &S::fractureSwing, T::fractureSwing, Range { 50.0f, 75.0f }, fractureRampSeconds },
    { "fracture_slice", &S::fractureSlice, T::fractureSlice, Range { 10.0f, 220.0f }, fractureRampSeconds },
    { "fracture_gate", &S::fractureGate, T::fractureGate, Range { 0.1f, 1.0f }, fractureRampSeconds },
    { "fracture_chance", &S::fractureChance, T::fractureChance, Range { 0.0f, 1.0f }, fractureRampSeconds },
    { "fracture_jitter", &S::fractureJitter, T::fractureJitter, Range { 0.0f, 1.0f }, fractureRampSeconds },
    { "fracture_reverse", &S::fractureReverse, T::fractureReverse, Range { 0.0f, 1.0f }, fractureRampSeconds },
    { "fracture_spread", &S::fractureSpread, T::fractureSpread, Range { 0.0f, 1.0f }, fractureRampSeconds },
    { "fracture_mix", &S::fractureMix, T::fractureMix, Range { 0.0f, 1.0f }, fractureRampSeconds },
    { "fracture_sync", &S::fractureSync },
    { "fracture_repeat", &S::fractureRepeat },
} };

const std::array<FxParameterRow, 8> prism { {
    { "prism_focus", &S::prismFocus, T::prismFocus, centredRange (120.0f, 12000.0f, 1.0f, 2600.0f), prismRampSeconds },
    { "prism_span", &S::prismSpan, T::prismSpan, Range { 0.5f, 5.0f }, prismRampSeconds },
    { "prism_warp", &S::prismWarp, T::prismWarp, bipolar, prismRampSeconds },
    { "prism_diffuse", &S::prismDiffuse, T::prismDiffuse, unit, prismRampSeconds },
    { "prism_memory", &S::prismMemory, T::prismMemory, unit, prismRampSeconds },
    { "prism_tilt", &S::prismTilt, T::prismTilt, Range { -12.0f, 12.0f }, prismRampSeconds },
    { "prism_split", &S::prismSplit, T::prismSplit, unit, prismRampSeconds },
    { "prism_mix", &S::prismMix, T::prismMix, unit, prismRampSeconds },
} };

// The first thirteen rows can be modulated. dyn_sc_hpf stands before dyn_updown_balance here but
// after it in FxModTarget, which works because each row carries its own target and is not matched
// by enum position.
const std::array<FxParameterRow, 24> dynamics { {
    { "dyn_drive", &S::dynDrive, T::dynDrive, Range { -12.0f, 24.0f, 0.1f } },
    { "dyn_threshold", &S::dynThreshold, T::dynThreshold, Range { -60.0f, 0.0f, 0.1f } },
    { "dyn_ratio", &S::dynRatio, T::dynRatio, centredRange (1.0f, 20.0f, 0.01f, 4.0f) },
    { "dyn_amount", &S::dynAmount, T::dynAmount, unit },
    { "dyn_attack", &S::dynAttack, T::dynAttack, centredRange (0.1f, 100.0f, 0.01f, 10.0f) },
    { "dyn_release", &S::dynRelease, T::dynRelease, centredRange (10.0f, 1500.0f, 0.1f, 120.0f) },
    { "dyn_knee", &S::dynKnee, T::dynKnee, Range { 0.0f, 24.0f, 0.1f } },
    { "dyn_makeup", &S::dynMakeup, T::dynMakeup, Range { -24.0f, 24.0f, 0.1f } },
    { "dyn_output", &S::dynOutput, T::dynOutput, Range { -24.0f, 12.0f, 0.1f } },
    { "dyn_ceiling", &S::dynCeiling, T::dynCeiling, Range { -24.0f, 0.0f, 0.1f } },
    { "dyn_mix", &S::dynMix, T::dynMix, unit },
    { "dyn_sc_hpf", &S::dynScHpf, T::dynScHpf, centredRange (20.0f, 300.0f, 1.0f, 80.0f) },
    { "dyn_updown_balance", &S::dynUpDownBalance, T::dynUpDownBalance, bipolar },
    { "dyn_low_xover", &S::dynLowXover },
    { "dyn_high_xover", &S::dynHighXover },
    { "dyn_low_trim", &S::dynLowTrim },
    { "dyn_mid_trim", &S::dynMidTrim },
    { "dyn_high_trim", &S::dynHighTrim },
    { "dyn_mode", &S::dynMode },
    { "dyn_auto_makeup", &S::dynAutoMakeup },
    { "dyn_detector", &S::dynDetector },
    { "dyn_band_mode", &S::dynBandMode },
    { "dyn_clip", &S::dynClip },
    { "dyn_quality", &S::dynQuality },
} };

// Each entry is a pointer and a length into an array above, not a copy; the arrays' static storage
// keeps them valid. A new module table must be added here too, with the size raised, or code that
// walks this array will miss it.
const std::array<FxParameterTable, 10> all { {
    distortion, eq, delay, reverb, chorus, phaser, parallax, fracture, prism, dynamics,
} };
} // namespace fxtables
