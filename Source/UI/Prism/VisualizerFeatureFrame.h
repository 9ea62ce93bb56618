#pragma once

#include <cstdint>

/*  What an oscillator is doing right now, as the animated views see it: one record per UI
    tick, handed with the oscillator's audio block to the views' feeds. Every field is one
    32-bit word; the order is fixed because the views and the master section address the
    fields by their place.

    The oscillator feature tracker fills the named oscillator fields. The words marked as the
    master section's are filled only by the master section's own frame (and read by the Hyper
    Core and the VA orrery); the pitch and texture words are read by the VA orrery but no
    producer fills them yet, so they stay 0.
*/
struct VisualizerFeatureFrame
{
    float level = 0.0f;         // 0: smoothed level, 0..1
    float detune = 0.0f;        // 1: cents
    float cutoff = 20000.0f;    // 2: modulated filter cutoff, Hz
    float resonance = 0.0f;     // 3
    float fmAmount = 0.0f;      // 4
    float warpAmount = 0.0f;    // 5
    float mutateAmount = 0.0f;  // 6
    float unisonSpread = 0.0f;  // 7
    int32_t unisonVoices = 1;   // 8
    float unisonLift = 0.0f;    // 9: the master section's
    float unisonDensity = 0.0f; // 10: the master section's
    float lfoPhase1 = 0.0f;     // 11..14: 0..1
    float lfoPhase2 = 0.0f;
    float lfoPhase3 = 0.0f;
    float lfoPhase4 = 0.0f;
    float fmActivity = 0.0f;           // 15
    float warpActivity = 0.0f;         // 16
    float mutateActivity = 0.0f;       // 17
    float cutoffMotion = 0.0f;         // 18: 0..1
    float transient = 0.0f;            // 19: 1 on a level onset
    float pitchOffsetSemitones = 0.0f; // 20
    float texture = 0.0f;              // 21
    float reserved = 0.0f;             // 22

    bool operator== (const VisualizerFeatureFrame&) const = default;
};

static_assert (sizeof (VisualizerFeatureFrame) == 23 * 4, "the frame is 23 words in a fixed order");
