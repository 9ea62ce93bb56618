#pragma once

#include <juce_core/juce_core.h>

#include <array>

/*  The grain parameters a modulation route can reach: grain sub-targets 1..9 are the nine grain
    parameters of oscillator 1, 10..18 the same of oscillator 2. The span is how far a route
    at full depth and full source output moves the parameter.
*/
struct GrainModTarget
{
    const char* parameterSuffix; // the id is "OSC" + oscillator + "_GRAIN_" + suffix
    const char* displayName;
    float span;
};

inline constexpr std::array<GrainModTarget, 9> GrainModTargetTable { {
    { "POSITION", "Position", 1.0f },
    { "SCAN_RATE", "Scan", 4.0f },
    { "SIZE_MS", "Size", 495.0f },
    { "DENSITY", "Density", 119.75f },
    { "SPRAY", "Spray", 1.0f },
    { "PITCH_SPREAD", "Pitch Spread", 24.0f },
    { "COHERENCE", "Coherence", 1.0f },
    { "STEREO_FIELD", "Stereo Field", 1.0f },
    { "ANCHOR", "Anchor", 1.0f },
} };

/** The row of a grain sub-target 1..18, or null. */
inline const GrainModTarget* findGrainModTarget (int grainTarget) noexcept
{
    return grainTarget >= 1 && grainTarget <= 18 ? &GrainModTargetTable[(size_t) ((grainTarget - 1) % 9)] : nullptr;
}

/** The parameter id of a grain sub-target 1..18 ("OSC2_GRAIN_SPRAY"), or empty. */
inline juce::String getGrainModTargetParameterId (int grainTarget)
{
    const auto* row = findGrainModTarget (grainTarget);
    return row != nullptr ? "OSC" + juce::String (grainTarget <= 9 ? 1 : 2) + "_GRAIN_" + row->parameterSuffix : juce::String();
}
