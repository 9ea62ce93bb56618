#pragma once

#include "Parameters/NoteDnaTargetTable.h"

#include <array>

/*  The Note DNA targets a voice resolves, by role. Looked up once by parameter id, so that the
    audio thread indexes lock tables directly; a parameter the target table does not hold gets
    an id past the table's end, which resolves to its base value.
*/
struct VoiceTargets
{
    using TargetId = ORVANE::NoteDNA::TargetId;

    /** An id past the end of the target table: never locked. */
    static constexpr TargetId none = ORVANE::NoteDNA::toTargetId (0xFFFF);

    struct Oscillator
    {
        TargetId semitone, fine, pulseWidth, level, wave, unisonVoices, unisonDetune, unisonSpread, unisonBlend,
            unisonPhaseRandom, unisonDrift, unisonMode, wavetablePosition, warpMode, warpAmount, dnaFluxAmount, sampleMode,
            sampleRootNote, sampleReverse, sampleGain, grainFieldEnable, grainSeed;
        TargetId sampleStart, sampleEnd, sampleLoopStart, sampleLoopEnd, sampleCrossfade, sampleStartRandom;
        /** Grain position, scan rate, size, density, spray, pitch spread, coherence, stereo
            field and anchor, in the order of their modulation destinations. */
        std::array<TargetId, 9> grainContinuous;
        TargetId grainDirection, grainWindow, grainFreeze;
    };

    /** One envelope's DAHDSR values in the order delay, attack, hold, decay, sustain, release,
        curve, then its mode switch and MSEG settings.
    */
    struct Envelope
    {
        std::array<TargetId, 7> stages;
        TargetId modeSwitch, msegTime, msegReleaseTime, msegLoop, msegRateSync;
    };

    std::array<Oscillator, 2> oscillators;
    std::array<Envelope, 4> envelopes;   // amplitude, filter, modulation 1, modulation 2

    TargetId mix, pan, subWave, subLevel, noiseLevel, noiseColour, glideTime, msegTimeScale;
    TargetId filter1Cutoff, filter1Resonance, filter1Drive, filter1EnvAmount, filter1Character;
    TargetId filter2Cutoff, filter2Resonance, filter2Drive, filter2EnvAmount, filter2Character;
    TargetId filterBalance, filterRouting, filterLink, keytrack;
    TargetId deltaWave, deltaRatio, deltaFeedback, deltaLevel, deltaAmount;
    TargetId fmDepthAB, fmDepthBA, fmDepthDA, fmDepthDB, syncMode, syncAmount;
    std::array<TargetId, 8> macros;

    /** Per modulation slot 1..32 (index 0..31): source, destination, grain destination, depth. */
    std::array<TargetId, 32> slotSource, slotDestination, slotGrainDestination, slotDepth;

    /** For each target, the slot (0..31) whose depth it is, or -1. */
    std::array<int8_t, ORVANE::NoteDNA::kTargetCount> depthSlotOfTarget;

    /** The ids, built on first use (call it first on the message thread). */
    static const VoiceTargets& get();
};
