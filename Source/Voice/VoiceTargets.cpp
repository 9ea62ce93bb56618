/*
 * Turns the parameter ids a voice needs into target ids, so the string work happens once rather
 * than per note. build() composes each id from a prefix and a suffix or number and passes it
 * through find(), which maps a failed lookup to VoiceTargets::none. The slot depth ids are then
 * inverted into depthSlotOfTarget, which is why that step comes after they are filled. get() keeps
 * the finished object in a static, and callers share it by const reference.
 */
#include "VoiceTargets.h"

#include "Parameters/ParameterIds.h"

namespace
{
// A misspelt or renamed id raises no error here: it becomes none, and the field then acts like a
// parameter without a target.
VoiceTargets::TargetId find (const juce::String& parameterId)
{
    return ORVANE::NoteDNA::findTargetByParameterId (parameterId).value_or (VoiceTargets::none);
}

VoiceTargets build()
{
    VoiceTargets t;

    for (int k = 0; k < 2; ++k)
    {
        // Array index k counts from 0 and the ids from 1, so k = 0 fills oscillators[0] from ids
        // such as OSC1_SEMITONE.
        const juce::String p = k == 0 ? "OSC1_" : "OSC2_";
        auto& o = t.oscillators[(size_t) k];
        o.semitone = find (p + "SEMITONE");
        o.fine = find (p + "FINE");
        o.pulseWidth = find (p + "PW");
        o.level = find (p + "LEVEL");
        o.wave = find (p + "WAVE");
        o.unisonVoices = find (p + "UNISON_VOICES");
        o.unisonDetune = find (p + "UNISON_DETUNE");
        o.unisonSpread = find (p + "UNISON_SPREAD");
        o.unisonBlend = find (p + "UNISON_BLEND");
        o.unisonPhaseRandom = find (p + "UNISON_PHASE_RAND");
        o.unisonDrift = find (p + "UNISON_DRIFT");
        o.unisonMode = find (p + "UNISON_MODE");
        o.wavetablePosition = find (p + "WT_POSITION");
        o.warpMode = find (p + "WARP_MODE");
        o.warpAmount = find (p + "WARP_AMOUNT");
        o.dnaFluxAmount = find (p + "DNAFLUX_AMOUNT");
        o.sampleMode = find (p + "SAMPLE_MODE");
        o.sampleRootNote = find (p + "SAMPLE_ROOT_NOTE");
        o.sampleReverse = find (p + "SAMPLE_REVERSE");
        o.sampleGain = find (p + "SAMPLE_GAIN");
        o.grainFieldEnable = find (p + "GRAINFIELD_ENABLE");
        o.grainSeed = find (p + "GRAIN_SEED");
        o.sampleStart = find (p + "SAMPLE_START");
        o.sampleEnd = find (p + "SAMPLE_END");
        o.sampleLoopStart = find (p + "SAMPLE_LOOP_START");
        o.sampleLoopEnd = find (p + "SAMPLE_LOOP_END");
        o.sampleCrossfade = find (p + "SAMPLE_LOOP_XFADE_MS");
        o.sampleStartRandom = find (p + "SAMPLE_START_RANDOM");

        // The order is the meaning of each grainContinuous index, so it must match the order given
        // in the header. The loop below runs to the array's size, so the list needs one name for
        // each of its nine elements.
        const char* grainNames[] { "POSITION", "SCAN_RATE", "SIZE_MS", "DENSITY", "SPRAY", "PITCH_SPREAD",
                                   "COHERENCE", "STEREO_FIELD", "ANCHOR" };
        for (size_t g = 0; g < o.grainContinuous.size(); ++g)
            o.grainContinuous[g] = find (p + "GRAIN_" + grainNames[g]);

        o.grainDirection = find (p + "GRAIN_DIRECTION");
        o.grainWindow = find (p + "GRAIN_WINDOW");
        o.grainFreeze = find (p + "GRAIN_FREEZE");
    }

    // Index e selects both the prefix and the element of envelopes, so this order must stay the
    // one noted at that array.
    const char* prefixes[] { "AMP_", "FILTER_", "MOD1_", "MOD2_" };

    for (int e = 0; e < 4; ++e)
    {
        const juce::String p = prefixes[e];
        auto& env = t.envelopes[(size_t) e];

        // The amplitude envelope's attack, decay, sustain and release carry no prefix.
        const auto stage = [e, &p] (const char* name, bool bareForAmplitude)
        { return find (e == 0 && bareForAmplitude ? juce::String (name) : p + name); };

        // For e = 0 this looks up AMP_DELAY but plain ATTACK; for e = 1 it looks up FILTER_DELAY
        // and FILTER_ATTACK.
        env.stages = { stage ("DELAY", false), stage ("ATTACK", true), stage ("HOLD", false), stage ("DECAY", true),
                       stage ("SUSTAIN", true), stage ("RELEASE", true), stage ("CURVE", false) };
        env.modeSwitch = find (p + "MODE_SWITCH");
        env.msegTime = find (p + "MSEG_TIME");
        env.msegReleaseTime = find (p + "MSEG_RELEASE_TIME");
        env.msegLoop = find (p + "MSEG_LOOP_ENABLE");
        env.msegRateSync = find (p + "MSEG_RATE_SYNC");
    }

    t.mix = find ("MIX");
    t.pan = find ("PAN");
    t.subWave = find ("SUB_WAVE");
    t.subLevel = find ("SUB_LEVEL");
    t.noiseLevel = find ("NOISE_LEVEL");
    t.noiseColour = find ("NOISE_COLOR");
    t.glideTime = find ("GLIDE_TIME");
    t.msegTimeScale = find ("MSEG_TIME_SCALE");

    t.filter1Cutoff = find ("FILTER1_CUTOFF");
    t.filter1Resonance = find ("FILTER1_RESONANCE");
    t.filter1Drive = find ("FILTER1_DRIVE");
    t.filter1EnvAmount = find ("FILTER1_ENV_AMOUNT");
    t.filter1Character = find ("FILTER1_CHARACTER");
    t.filter2Cutoff = find ("FILTER2_CUTOFF");
    t.filter2Resonance = find ("FILTER2_RESONANCE");
    t.filter2Drive = find ("FILTER2_DRIVE");
    t.filter2EnvAmount = find ("FILTER2_ENV_AMOUNT");
    t.filter2Character = find ("FILTER2_CHARACTER");
    t.filterBalance = find ("FILTER_BALANCE");
    t.filterRouting = find ("FILTER_ROUTING");
    t.filterLink = find ("FILTER_LINK");
    t.keytrack = find ("KEYTRACK");

    t.deltaWave = find ("DELTA_WAVE");
    t.deltaRatio = find ("DELTA_RATIO");
    t.deltaFeedback = find ("DELTA_FEEDBACK");
    t.deltaLevel = find ("DELTA_LEVEL");
    t.deltaAmount = find ("DELTA_AMOUNT");
    t.fmDepthAB = find ("FM_DEPTH_A_B");
    t.fmDepthBA = find ("FM_DEPTH_B_A");
    t.fmDepthDA = find ("FM_DEPTH_D_A");
    t.fmDepthDB = find ("FM_DEPTH_D_B");
    t.syncMode = find ("SYNC_MODE");
    t.syncAmount = find ("SYNC_AMOUNT");

    for (int n = 1; n <= 8; ++n)
        t.macros[(size_t) n - 1] = find (orvane::params::numberedId ("MACRO", n));

    for (int n = 1; n <= 32; ++n)
    {
        t.slotSource[(size_t) n - 1] = find (orvane::params::numberedId ("MOD", n, "_SRC"));
        t.slotDestination[(size_t) n - 1] = find (orvane::params::numberedId ("MOD", n, "_DST"));
        t.slotGrainDestination[(size_t) n - 1] = find (orvane::params::numberedId ("MOD", n, "_GRAIN_DST"));
        t.slotDepth[(size_t) n - 1] = find (orvane::params::numberedId ("MOD", n, "_DEPTH"));
    }

    // Targets that are no slot's depth keep this -1, so it must be set before the loop writes the
    // real slots.
    t.depthSlotOfTarget.fill (-1);

    // The range check skips a depth id that resolved to none, whose index would lie outside the
    // array. Slots run from 0 to 31, which fits int8_t.
    for (int slot = 0; slot < 32; ++slot)
        if (const auto row = ORVANE::NoteDNA::toIndex (t.slotDepth[(size_t) slot]); row < ORVANE::NoteDNA::kTargetCount)
            t.depthSlotOfTarget[(size_t) row] = (int8_t) slot;

    return t;
}
} // namespace

const VoiceTargets& VoiceTargets::get()
{
    // The first call composes and looks up about three hundred strings; later calls only return
    // the reference. The language makes this initialisation run once even if threads race to it.
    static const VoiceTargets targets = build();
    return targets;
}
