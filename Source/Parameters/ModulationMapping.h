#pragma once

/*  Moving a value by a bipolar modulation amount, and the five maps of the ORVANE EQ band
    parameters.

    The ORVANE EQ applies its band modulation with these, and the modulation UI previews an
    EQ-band route with the same functions, so the preview lands where the EQ goes. An amount
    a in -1..1 moves a normalised value v towards 1 (a > 0) or 0 (a < 0) by that fraction of
    the room left: v + a (1 - v) or v + a v. Frequency and Q move in the logarithmic domain of
    their ranges, gain, dynamic threshold and dynamic amount linearly.

    Pure functions of floats: any thread, the audio thread included; nothing is allocated and
    non-finite inputs never produce a non-finite result unless a range bound itself is one.
*/

/** v + a (1 - v) for a >= 0, v + a v for a < 0, with v the value clamped to 0..1 and a the
    amount clamped to -1..1; a non-finite value or amount counts as 0.
*/
float applyBipolarModulation (float value, float amount) noexcept;

/** ln (clamp (hz, lo, hi) / lo) / ln (hi / lo); 0 when any argument is not finite, lo <= 0
    or lo >= hi.
*/
float frequencyToNormalisedLog (float hz, float lo, float hi) noexcept;

/** lo x (hi / lo)^min (n, 1), an n that is not finite or below 0 counting as 0; lo when a
    bound is not finite, lo <= 0 or lo >= hi.
*/
float normalisedLogToFrequency (float n, float lo, float hi) noexcept;

//==============================================================================
/** The ORVANE EQ band maps: the value moved by a depth (-1..1) within its range. A depth
    that is not finite or is 0 only clamps the value into the range (a non-finite value
    gives the range's lower end).
*/
float modulateEqFrequency (float hz, float depth) noexcept;          // 20..20000 Hz, logarithmic
float modulateEqQ (float q, float depth) noexcept;                   // 0.1..18, logarithmic
float modulateEqGain (float decibels, float depth) noexcept;         // -24..24 dB
float modulateEqDynThreshold (float decibels, float depth) noexcept; // -60..0 dB
float modulateEqDynAmount (float amount, float depth) noexcept;      // -1..1

/** The map of an EQ band code 1..30: (code - 1) mod 5 picks frequency, Q, gain, dynamic
    threshold or dynamic amount. Any other code returns the value unchanged.
*/
float applyOeqBandModulation (int bandCode, float value, float depth) noexcept;
