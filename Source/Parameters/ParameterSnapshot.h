#pragma once

#include "ModRoute.h"

#include <array>
#include <atomic>
#include <vector>

/*  The per-block parameter snapshot.

    Once per block, before anything that depends on parameters, the processor copies every
    parameter value the audio path uses into one processor-resident record, converted to its
    working type. Voices, FX modules and the arpeggiator read that record by pointer while the
    block renders; nothing on the audio path reads the parameter state itself.

    Conversions: a float is stored as the parameter's value (in its own units), an int as the
    value truncated toward zero, a bool as value > 0.5. A parameter the layout does not hold
    reads as 0 or false.
*/

/** Engine classes of an oscillator: any engine type other than 0 (Virtual Analog) and
    2 (Sample) is a wavetable engine.
*/
int sanitiseEngineType (int engineType) noexcept;
bool isSampleEngine (int engineType) noexcept;
bool isWavetableEngine (int engineType) noexcept;

struct SampleSettings
{
    int mode = 0;               // 0..2
    float start = 0.0f;
    float end = 0.0f;
    float loopStart = 0.0f;
    float loopEnd = 0.0f;
    float loopCrossfadeMs = 0.0f;
    int rootNote = 0;           // 0..127
    bool reverse = false;
    float startRandom = 0.0f;
    float gain = 0.0f;
};

struct GrainSettings
{
    float position = 0.0f;
    float scanRate = 0.0f;
    float sizeMs = 0.0f;
    float density = 0.0f;
    float spray = 0.0f;
    float pitchSpread = 0.0f;
    float coherence = 0.0f;
    float stereoField = 0.0f;
    float anchor = 0.0f;
    float seed = 0.0f;
    int direction = 0;          // 0..3
    int window = 0;             // 0..2
    bool freeze = false;
};

struct OscillatorSnapshot
{
    int wave = 0;
    float semitone = 0.0f;
    float fine = 0.0f;
    float pulseWidth = 0.0f;
    float level = 0.0f;
    int unisonVoices = 1;       // 1..16
    float unisonDetune = 0.0f;
    float unisonSpread = 0.0f;
    float unisonBlend = 0.0f;
    float unisonPhaseRandom = 0.0f;
    float unisonDrift = 0.0f;
    int unisonMode = 0;
    int engineType = 0;         // as the parameter holds it; see sanitiseEngineType
    float wavetablePosition = 0.0f;
    int warpMode = 0;
    float warpAmount = 0.0f;
    float mutateAmount = 0.0f;
    bool dnaFluxEnabled = false;
    int dnaFluxMode = 0;
    float dnaFluxAmount = 0.0f;
    bool dnaFluxSourceIsForge = false;
    float dnaFluxDensity = 0.0f; // 0.5..2: kept as a float, like decay and gain
    float dnaFluxDecay = 0.0f;
    float dnaFluxGain = 0.0f;
    bool forgeModeActive = false;   // forge mode on and a wavetable engine
    SampleSettings sample;
    bool grainFieldRequested = false;
    bool grainFieldActive = false;  // requested and a sample engine
    GrainSettings grain;
};

struct EnvelopeSnapshot
{
    float delay = 0.0f;
    float attack = 0.0f;
    float hold = 0.0f;
    float decay = 0.0f;
    float sustain = 0.0f;
    float release = 0.0f;
    float curve = 0.0f;
    int modeSwitch = 0;
    int msegPlayMode = 0;
    bool msegLoopEnabled = false;
    int msegRateSync = 0;
};

struct FilterSnapshot
{
    int type = 0;
    float cutoff = 0.0f;
    float resonance = 0.0f;
    float envAmount = 0.0f;
    float drive = 0.0f;
    int character = 0;
};

/** Written by the processing block from the host transport or the free-running clock. */
struct TransportSnapshot
{
    double tempo = 120.0;
    double ppqPosition = 0.0;
    double ppqPositionOfLastBarStart = 0.0;
    double samplePosition = 0.0;
    bool playing = false;
    bool started = false;
    bool jumped = false;
    bool freeRunning = false;
    double movementPpqPosition = 0.0;
    bool hostMoving = false;
    bool runningWithTempo = false;
};

struct ArpeggiatorSnapshot
{
    static constexpr int numSteps = 16;

    bool on = false;
    int mode = 0;
    int octaves = 0;
    int rateSync = 0;
    float gate = 0.0f;
    float swing = 0.0f;
    std::array<bool, numSteps> stepEnabled {};
    std::array<float, numSteps> stepVelocity {};
    std::array<float, numSteps> stepGate {};
    std::array<float, numSteps> stepProbability {};
    std::array<int, numSteps> stepRatchet {};
    std::array<int, numSteps> stepPitch {};
    std::array<float, numSteps> stepHumaniseTiming {};
    std::array<float, numSteps> stepHumaniseVelocity {};
    int currentStep = 0;        // written by the processing block, for display
};

/** The effects of the fixed chain. */
struct FixedEffectsSnapshot
{
    int distAlgo = 0;
    float distDrive = 0.0f, distTone = 0.0f, distMix = 0.0f, distBitDepth = 0.0f, distRateReduce = 0.0f, distDownsample = 0.0f;

    float eqLowGain = 0.0f, eqMidFreq = 0.0f, eqMidGain = 0.0f, eqHighGain = 0.0f, eqMidQ = 0.0f;

    float delayTime = 0.0f;
    int delayRateSync = 0;
    bool delaySync = false, delayPingPong = false;
    float delayFeedback = 0.0f, delayTone = 0.0f, delayModRate = 0.0f, delayModDepth = 0.0f, delayMix = 0.0f;

    float reverbSize = 0.0f, reverbTone = 0.0f, reverbPreDelay = 0.0f, reverbWidth = 0.0f, reverbMix = 0.0f;
    int reverbAlgorithm = 0;
    float reverbLowDecay = 0.0f, reverbCharacter = 0.0f;
    bool reverbFreeze = false;
    float reverbDucking = 0.0f;
    bool reverbBypass = false;

    float chorusRate = 0.0f, chorusDepth = 0.0f, chorusFeedback = 0.0f, chorusCentreDelay = 0.0f, chorusMix = 0.0f;

    float phaserRate = 0.0f, phaserDepth = 0.0f, phaserFeedback = 0.0f, phaserCentreFreq = 0.0f, phaserMix = 0.0f;

    float parallaxWidth = 0.0f, parallaxDepth = 0.0f, parallaxBloom = 0.0f, parallaxCenterLock = 0.0f, parallaxSkew = 0.0f,
          parallaxPrecedence = 0.0f, parallaxAir = 0.0f, parallaxAnchor = 0.0f, parallaxMix = 0.0f;

    float fractureRate = 0.0f;
    bool fractureSync = false;
    float fractureSwing = 0.0f, fractureSlice = 0.0f;
    int fractureRepeat = 0;
    float fractureGate = 0.0f, fractureChance = 0.0f, fractureJitter = 0.0f, fractureReverse = 0.0f, fractureSpread = 0.0f,
          fractureMix = 0.0f;

    float prismFocus = 0.0f, prismSpan = 0.0f, prismWarp = 0.0f, prismDiffuse = 0.0f, prismMemory = 0.0f, prismTilt = 0.0f,
          prismSplit = 0.0f, prismMix = 0.0f;
};

/** The FX rack's per-slot parameters, one array element per chain slot 0..7. */
struct FxSlotsSnapshot
{
    static constexpr int numSlots = 8;
    static constexpr int numDelayTaps = 8;

    template <typename T> using PerSlot = std::array<T, numSlots>;
    using PerTap = std::array<PerSlot<float>, numDelayTaps>;

    PerSlot<int> distAlgo {};
    PerSlot<float> distDrive {}, distTone {}, distMix {}, distBitDepth {}, distRateReduce {}, distDownsample {};

    PerSlot<float> eqLowGain {}, eqMidFreq {}, eqMidGain {}, eqMidQ {}, eqHighGain {};

    PerSlot<float> delayTime {}, delayFeedback {}, delayMix {}, delayTone {}, delayModRate {}, delayModDepth {};
    PerSlot<int> delayRateSync {};
    PerSlot<bool> delaySync {}, delayPingPong {};
    PerSlot<float> delayRhythm {}, delaySpread {}, delayCharacter {};
    PerTap delayTapTimeMult {}, delayTapLevel {}, delayTapPan {}, delayTapFeedback {};  // [tap 0..7][slot]

    PerSlot<float> reverbSize {}, reverbTone {}, reverbPreDelay {}, reverbWidth {}, reverbMix {};
    PerSlot<int> reverbAlgorithm {};
    PerSlot<float> reverbLowDecay {}, reverbCharacter {};
    PerSlot<bool> reverbFreeze {};
    PerSlot<float> reverbDucking {};
    PerSlot<bool> reverbBypass {};

    PerSlot<float> chorusRate {}, chorusDepth {}, chorusFeedback {}, chorusCentreDelay {}, chorusMix {};
    PerSlot<float> phaserRate {}, phaserDepth {}, phaserFeedback {}, phaserCentreFreq {}, phaserMix {};

    PerSlot<float> parallaxWidth {}, parallaxDepth {}, parallaxBloom {}, parallaxCenterLock {}, parallaxSkew {},
                   parallaxPrecedence {}, parallaxAir {}, parallaxAnchor {}, parallaxMix {};

    PerSlot<float> fractureRate {};
    PerSlot<bool> fractureSync {};
    PerSlot<float> fractureSwing {}, fractureSlice {};
    PerSlot<int> fractureRepeat {};
    PerSlot<float> fractureGate {}, fractureChance {}, fractureJitter {}, fractureReverse {}, fractureSpread {}, fractureMix {};

    PerSlot<float> prismFocus {}, prismSpan {}, prismWarp {}, prismDiffuse {}, prismMemory {}, prismTilt {}, prismSplit {},
                   prismMix {};

    PerSlot<int> dynMode {};
    PerSlot<float> dynDrive {}, dynThreshold {}, dynRatio {}, dynAmount {}, dynAttack {}, dynRelease {}, dynKnee {}, dynMakeup {};
    PerSlot<bool> dynAutoMakeup {};
    PerSlot<float> dynOutput {}, dynCeiling {}, dynMix {}, dynScHpf {};
    PerSlot<int> dynDetector {};
    PerSlot<float> dynUpDownBalance {};
    PerSlot<int> dynBandMode {};
    PerSlot<float> dynLowXover {}, dynHighXover {}, dynLowTrim {}, dynMidTrim {}, dynHighTrim {};
    PerSlot<int> dynClip {}, dynQuality {};
};

/** One band of an ORVANE EQ lane. */
struct OrvaneEqBandSnapshot
{
    int type = 4;
    float frequency = 1000.0f;
    float q = 1.0f;
    float gain = 0.0f;
    bool on = true;
    int slope = 1;
    bool dynamicOn = false;
    float dynamicThreshold = -12.0f;
    float dynamicAmount = 0.0f;
};

/** One ORVANE EQ lane: six bands, the mode (0..2) and the output in dB (-24..24). */
struct OrvaneEqLaneSnapshot
{
    static constexpr int numBands = 6;

    std::array<OrvaneEqBandSnapshot, numBands> bands {};
    int mode = 0;
    float output = 0.0f;
};

struct LfoSnapshot
{
    int shape = 0;
    float rateHz = 0.0f;
    bool sync = false;
    int rateSync = 0;
    bool bipolar = false;
    bool envelope = false;
};

struct ParameterSnapshot
{
    static constexpr int numOscillators = 2;
    static constexpr int numEnvelopes = 4;      // amplitude, filter, modulation 1, modulation 2
    static constexpr int numFilters = 2;
    static constexpr int numLfos = 8;
    static constexpr int numMacros = 8;
    static constexpr int numEqLanes = 8;

    std::array<OscillatorSnapshot, numOscillators> oscillators {};

    float mix = 0.0f, pan = 0.0f, fmAmount = 0.0f;
    bool hardSyncOn = false;                    // SYNC_MODE is not 0
    int subWave = 0;
    float subLevel = 0.0f, noiseLevel = 0.0f, noiseColour = 0.0f;
    int wavetableQuality = 0;
    int oversampling = 0;                       // 0 "1x (Off)", 1 "2x (High)", 2 "4x (Ultra)"
    float glideTime = 0.0f;

    std::array<EnvelopeSnapshot, numEnvelopes> envelopes {};
    float msegTimeScale = 0.0f;
    std::array<float, numEnvelopes> msegTime {};
    std::array<float, numEnvelopes> msegReleaseTime {};

    std::array<FilterSnapshot, numFilters> filters {};
    int filterRouting = 0;
    float filterBalance = 0.0f;
    bool filterLink = false;
    float keyTracking = 0.0f;

    TransportSnapshot transport;

    uint32_t valuesVersion = 0;                 // moved on by each re-read of the parameter-fed
                                                // fields; 0: not counted, a reader of those fields
                                                // cannot tell that they stayed put

    std::array<ModRoute, numModulationSlots> routes {};
    uint32_t routesVersion = 0;                 // moved on by whoever rewrites the routes; 0: not
                                                // counted, readers compare the routes themselves

    ArpeggiatorSnapshot arpeggiator;

    FixedEffectsSnapshot effects;
    int currentFxChainPosition = 0;             // set by the processing block per module
    FxSlotsSnapshot fxSlots;
    std::array<OrvaneEqLaneSnapshot, numEqLanes> eqLanes {};

    int deltaWave = 0;
    float deltaRatio = 0.0f, deltaLevel = 0.0f, deltaFeedback = 0.0f, deltaAmount = 0.0f;
    int fmAlgo = 0;
    float fmDepthAB = 0.0f, fmDepthDA = 0.0f, fmDepthDB = 0.0f, fmDepthBA = 0.0f;
    int syncMode = 0;
    float syncAmount = 0.0f;

    std::array<LfoSnapshot, numLfos> lfos {};

    std::array<float, numMacros> macros {};
    std::array<float, numMacros> macroModulationOffsets {};   // written by the processing block
};
