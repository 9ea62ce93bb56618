#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

/*  Bipolar modulation of a value inside its range, and the perceptual cutoff law.

    A depth d in -1..1 moves a value towards the top of its range (d > 0) or the bottom
    (d < 0) by that fraction of the remaining distance, measured in the range's normalised
    (possibly skewed) space: a value never leaves its range and full depth lands exactly on
    the range's end. Cutoffs use a fixed law instead of a parameter range.

    Pure functions (and CutoffModulator, which remembers one of their results): any thread,
    the audio thread included; nothing is allocated. Non-finite
    inputs are sanitised (a non-finite depth means no modulation) so that a bad modulation
    source can never push NaN into a voice or a module.
*/

/** Hz (clamped to 20..20000) to the cutoff law's 0..1: ((hz - 20) / 19980)^0.45. */
float cutoffHzToNormalised (float hz) noexcept;

/** The inverse law: 0..1 to 20..20000 Hz. */
float normalisedToCutoffHz (float normalised) noexcept;

/** Moves value by depth (-1..1, clamped) inside range, in the range's normalised space. */
float applyModulationDepth (float value, float depth, const juce::NormalisableRange<float>& range) noexcept;

/** The same depth rule in the cutoff law's space; returns Hz in 20..20000. */
float applyCutoffModulation (float hz, float depth) noexcept;

/** applyCutoffModulation for a cutoff already in the law's space (cutoffHzToNormalised of it). */
float applyCutoffModulationToNormalised (float normalised, float depth) noexcept;

/** applyCutoffModulation that keeps the law's value of the last cutoff it was given, for a
    caller whose cutoff holds while its depth moves (a modulated knob): the same results with
    one power function fewer per call. One instance per cutoff; the owner's thread only.
*/
class CutoffModulator
{
public:
    float apply (float hz, float depth) noexcept
    {
        if (! (hz == lastHz))
        {
            lastNormalised = cutoffHzToNormalised (hz);
            lastHz = hz;
        }

        return applyCutoffModulationToNormalised (lastNormalised, depth);
    }

private:
    float lastHz = std::numeric_limits<float>::quiet_NaN();
    float lastNormalised = 0.0f;
};

/** Limits a depth to -1..1, snaps magnitudes of 0.98 or more to the ends and magnitudes
    below 0.0005 to exactly 0.
*/
float shapeModulationDepth (float depth) noexcept;
