#pragma once

#include "DeltaModulator.h"
#include "GrainSource.h"
#include "ModulationMatrix.h"
#include "MsegEnvelope.h"
#include "MsegShapeTypes.h"
#include "NoteLockResolver.h"
#include "PolyBlepOscillator.h"
#include "SampleUnisonSource.h"
#include "SharedMsegShapes.h"
#include "Synth.h"
#include "TableOscillatorSource.h"
#include "UnisonVaOscillator.h"
#include "VoiceProcessorLink.h"
#include "VoiceRampBank.h"
#include "VoiceStageEnvelope.h"
#include "Parameters/ModulationDepth.h"
#include "Parameters/ParameterSnapshot.h"
#include "Voice/Filters/FilterSlotPair.h"
#include "Wavetables/SampleSourceSlot.h"
#include "Wavetables/VoiceTableSlots.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <typeinfo>

/** The filter ramps of one 16-sample render unit, as the filter pass uses them after the
    unit has been rendered.
*/
struct VoiceSubBlock
{
    int32_t offset = 0;
    int32_t length = 0;
    float cutoffA = 20000.0f, resonanceA = 0.0f, driveA = 0.0f;
    float cutoffB = 20000.0f, resonanceB = 0.0f, driveB = 0.0f;
    float balance = 0.0f;
    float filterEnvelopeLevel = 0.0f;
    float phaseSweepA = 0.0f, phaseSweepB = 0.0f;
    float baseFrequency = 440.0f;
};

/*  One of the 16 voices.

    The processor's synthesiser starts, stops and renders it on the audio thread. Per render
    call the voice refreshes its MSEG shapes from the processor's publications, its note's Note
    DNA locks and its filter cache, applies the block-level settings, filter types and
    oversampling, then walks the call in 16-sample sub-blocks: per-voice modulation, envelope
    parameters and filter ramps once per sub-block, the sources sample by sample (at the
    oversampled rate), then the two filter slots (their models run at twice the base rate: at
    2x they take the voice's own samples, otherwise the base rate, down-sampled from 4x) and
    the panned output mix. A note whose sources are wavetables that nothing bends (no warp,
    FM, sync, Delta or DNA flux, no sub oscillator or noise) renders them at the base rate
    whatever the oversampling: its tables hold only what the base rate can, and the filter
    slots oversample themselves.
    The voice frees itself at the end of the call in which its amplitude envelope went idle.

    Real-time rules: everything is sized in prepare(); a call longer than the prepared block
    size, or onto more channels, is rendered in pieces within what was prepared; shared shapes
    are pinned once per call; nothing on the render path allocates, frees, locks or waits.

    Threads: construction, attachToLink() and prepare() on the message thread while audio
    is stopped; everything else on the audio thread unless its comment says otherwise.
*/
class SynthVoice final : public juce::SynthesiserVoice,
                         public GlideOriginTarget
{
public:
    static constexpr int subBlockLength = 16;
    static constexpr int numEnvelopes = 4;
    static constexpr int amplitudeEnvelope = 0, filterEnvelope = 1, modEnvelope1 = 2, modEnvelope2 = 3;

    SynthVoice();
    ~SynthVoice() override;

    //==============================================================================
    /** Called once by its owner right after construction: the processor hands every voice the
        link it builds, tests and previews a link of their own.
    */
    void attachToLink (const VoiceProcessorLink& link, int index) noexcept;

    /** Points the voice at the slots where the processor publishes each oscillator's sample.
        Message thread, before audio runs.
    */
    void setSampleSourceSlots (SampleSourceSlot* oscillator1, SampleSourceSlot* oscillator2) noexcept { link.sampleSlots = { oscillator1, oscillator2 }; }

    int getVoiceIndex() const noexcept { return voiceIndex; }
    bool isAttached() const noexcept { return attached; }

    /** Builds the oversampling chains, sizes every buffer for `blockSize` samples of
        `numOutputChannels` channels (each at least 1) and prepares the filters. Audio stopped.
    */
    void prepare (double sampleRate, int blockSize, int numOutputChannels);

    //==============================================================================
    /** Points the voice at the processor's parameter snapshot. A change of pointer makes the
        voice re-read its cached settings: it raises snapshotChanged and forgets the cache
        generation it last saw. Audio thread (or the message thread before processing starts).
    */
    void setSnapshot (const ParameterSnapshot* newSnapshot) noexcept;
    const ParameterSnapshot* getSnapshot() const noexcept { return snapshot; }
    bool hasSnapshotChanged() const noexcept { return snapshotChanged; }
    int getSeenCacheGeneration() const noexcept { return seenCacheGeneration; }

    /** The block's per-sample modulation sources: channels 0..7 LFO 1..8, 8..15 macros. */
    void setModulationSources (const juce::AudioBuffer<float>* sources) noexcept { modulationSources = sources; }

    /** The Note DNA table the processor holds pinned for this render call, or null. */
    void setNoteDnaTable (const ORVANE::NoteDNA::RuntimeTable* table) noexcept { noteDnaTable = table; }

    /** The previous note of the MIDI channel the next note starts on, written by the
        synthesiser just before startNote(); startNote() reads and clears it.
    */
    void setGlideOrigin (const GlideOrigin& origin) noexcept override { glideOrigin = origin; }

    /** Tempo and position for the MSEG envelopes; the processor calls it once per block. */
    void setTempo (const TransportSnapshot& transport) noexcept;

    /** The arpeggiator step (0..15) that the "Arp Pos" source reads. */
    void setArpStep (int step) noexcept { arpStep = step; }

    /** The table slots the processor's table publication writes into. Any thread. */
    VoiceTableSlots& getTableSlots() noexcept { return tableSlots; }

    //==============================================================================
    bool canPlaySound (juce::SynthesiserSound*) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newPitchWheelValue) override;
    void controllerMoved (int controllerNumber, int newControllerValue) override;

    using juce::SynthesiserVoice::renderNextBlock;
    void renderNextBlock (juce::AudioBuffer<float>&, int startSample, int numSamples) override;

    /** renderNextBlock in two steps, so that the synth can run two voices' filter passes side
        by side: renders the block's sources and leaves the filter pass and the mix into the
        output for finishDeferredBlock, returning true; or, for a block it cannot split (a free
        voice, a block longer than prepared), renders all of it as renderNextBlock and returns
        false. Audio thread.
    */
    bool renderUntilFilterPass (juce::AudioBuffer<float>& output, int startSample, int numSamples);

    /** True when renderUntilFilterPass would leave the block's filter pass to finish. */
    bool canDeferFilterPass (const juce::AudioBuffer<float>& output, int numSamples) const noexcept;

    /** Completes a block renderUntilFilterPass left: its filter pass unless filterPassDone,
        the mix into the output and the block's end. Audio thread. */
    void finishDeferredBlock (juce::AudioBuffer<float>& output, bool filterPassDone) noexcept;

    /** A synth's voices over a range of the output, as each voice's renderNextBlock in turn
        would, but with up to four sounding voices' filter passes at a time side by side
        (applyFilterPassesTogether); the voices still add into the output one after another in
        their order. Audio thread.
    */
    static void renderVoices (juce::SynthesiserVoice* const* voices, size_t numVoices, juce::AudioBuffer<float>& output,
                              int startSample, int numSamples);

    /** Runs the pending filter passes of two or four voices together
        (FilterSlotPair::processGroup); false, with no pass run, when any voice rendered
        nothing or the voices' blocks differ in their layout. Audio thread. */
    static bool applyFilterPassesTogether (SynthVoice* const* voices, size_t count) noexcept;

    //==============================================================================
    /** Advances modulation envelope 1 (2) by one rendered sample and returns its value. */
    float getModEnvelope1Value() noexcept { return advanceEnvelope (modEnvelope1); }
    float getModEnvelope2Value() noexcept { return advanceEnvelope (modEnvelope2); }

    /** An envelope's current value for displays and telemetry, without advancing it. */
    float getEnvelopeValue (int envelope) const noexcept;

    /** Time since the envelope's note-on, in seconds: the MSEG position while it runs its
        MSEG, else the DAHDSR's sample count over its rate.
    */
    double getEnvelopeTimeSeconds (int envelope) const noexcept;

    bool isMsegActive (int envelope) const noexcept { return msegActive[(size_t) envelope]; }
    const VoiceStageEnvelope& getStageEnvelope (int envelope) const noexcept { return stageEnvelopes[(size_t) envelope]; }
    const MsegEnvelope& getMsegEnvelope (int envelope) const noexcept { return msegEnvelopes[(size_t) envelope]; }

    //==============================================================================
    /** Display readouts; written on the audio thread, read from any thread. */
    float getPitchDisplay() const noexcept { return pitchDisplay.load (std::memory_order_relaxed); }
    float getCutoffDisplay() const noexcept { return cutoffDisplay.load (std::memory_order_relaxed); }
    float getResonanceDisplay() const noexcept { return resonanceDisplay.load (std::memory_order_relaxed); }
    float getFmDepthDisplay() const noexcept { return fmDepthDisplay.load (std::memory_order_relaxed); }
    float getWarpDisplay() const noexcept { return warpDisplay.load (std::memory_order_relaxed); }
    float getTablePositionDisplay (int oscillator) const noexcept { return tablePositionDisplay[(size_t) (oscillator & 1)].load (std::memory_order_relaxed); }

    //==============================================================================
    /** State read by tests and the processor's displays. */
    int getNote() const noexcept { return note; }
    float getVelocity() const noexcept { return velocity; }
    float getPitchBend() const noexcept { return pitchBend; }
    float getModWheel() const noexcept { return modWheel; }
    float getGlideNote() const noexcept { return ramps.getCurrent (VoiceRampBank::glide); }
    float getGlideRate() const noexcept { return glideRate; }
    double getRenderSampleRate() const noexcept { return renderSampleRate; }
    int getOversamplingIndex() const noexcept { return oversamplingIndex; }
    bool playsSourcesAtBaseRate() const noexcept { return sourcesAtBaseRate; }
    int getUnisonVoices (int oscillator) const noexcept { return unisonVoices[(size_t) (oscillator & 1)]; }
    int getNoteCounter() const noexcept { return noteCounter; }
    const VoiceRampBank& getRamps() const noexcept { return ramps; }
    const ModDestinationValues& getDestinations() const noexcept { return destinations; }
    float getPanTarget() const noexcept { return pan.getTargetValue(); }
    float getPanValue() const noexcept { return pan.getCurrentValue(); }
    int getNumSubBlocksRendered() const noexcept { return numSubBlocksRendered; }
    const VoiceSubBlock* getSubBlocks() const noexcept { return subBlocks.data(); }
    int getFilterType (int slot) const noexcept { return filterTypes[(size_t) (slot & 1)]; }
    const UnisonVaOscillator& getVaOscillator (int oscillator) const noexcept { return vaOscillators[(size_t) (oscillator & 1)]; }
    const DeltaModulator& getDeltaModulator() const noexcept { return deltaModulator; }
    const SampleUnisonSource& getSampleSource (int oscillator) const noexcept { return sampleSources[(size_t) (oscillator & 1)]; }
    const GrainSource& getGrainSource (int oscillator) const noexcept { return grainSources[(size_t) (oscillator & 1)]; }
    /** Whether the note holds a sample for the oscillator (pinned until the voice ends). */
    bool holdsSample (int oscillator) const noexcept { return pinnedSamples[(size_t) (oscillator & 1)] != nullptr; }

    /** Any thread: makes the oscillator's grain source publish its display snapshot (while a
        grain view watches it) or stop publishing.
    */
    void setGrainTelemetryCapture (int oscillator, bool shouldCapture) noexcept
    {
        grainSources[(size_t) (oscillator & 1)].setDisplayEnabled (shouldCapture);
    }

    /** Any thread: the latest grain display snapshot of an oscillator; false when none. */
    bool readGrainSnapshot (int oscillator, GrainDisplaySnapshot& out) const noexcept
    {
        return grainSources[(size_t) (oscillator & 1)].getDisplayPublisher().readSnapshot (out);
    }

private:
    //==============================================================================
    // Lifecycle and render driver
    void setRenderSampleRate (double rate) noexcept;
    void refreshMsegShapes() noexcept;
    void applyOversamplingChoice() noexcept;
    bool beginBlock (int numSamples);
    void endBlock() noexcept;
    void renderChunk (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept;
    void renderChunkSources (int startSample, int numSamples) noexcept;
    size_t fillFilterSubBlocks() noexcept;
    void renderSubBlocks (float* const* channels, int numChannels, int numSamples, int factor) noexcept;
    void applyFilterPass() noexcept;
    void mixIntoOutput (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept;
    bool freeIfAmplitudeIdle() noexcept;
    void endVoice() noexcept;
    void startGlide (bool fromPreviousNote, float previousNote) noexcept;
    float advanceEnvelope (int envelope) noexcept;
    void advanceEnvelope (int envelope, float* values, int numSamples) noexcept;
    void advanceEnvelopes (float* amplitudeValues, int numSamples) noexcept;
    void prepareSubBlock (int at, int numSamples) noexcept;

    //==============================================================================
    // Parameter resolution and per-voice modulation
    void refreshNoteLocks (bool force) noexcept;
    void refreshFilterCache() noexcept;
    void applyBlockParameters (bool reuseDerivation) noexcept;
    bool oversamplingChoiceChanges() const noexcept;
    double renderRateFor (int oversamplingChoice) const noexcept;
    int renderIndexFor (int oversamplingChoice) const noexcept { return sourcesAtBaseRate ? 0 : oversamplingChoice; }
    bool nothingBendsTheSources() noexcept;
    void evaluateModulation (int offset, int length) noexcept;
    void updateEnvelopeParameters() noexcept;
    void advanceFilterRamps (VoiceSubBlock& entry, int offset, int length) noexcept;
    void resetParameterRamps (double rate) noexcept;
    void updateLockContext() noexcept;
    float resolve (ORVANE::NoteDNA::TargetId target, float base) const noexcept { return locks.resolveContinuous (target, base); }
    int resolveDiscrete (ORVANE::NoteDNA::TargetId target, int base) const noexcept { return locks.resolveDiscrete (target, base); }
    float envelopeLevelForModulation (int envelope) const noexcept;
    void fillModulationSources (ModSourceValues& sources, int offset, int length) const noexcept;
    void fillVoiceRoutes() noexcept;

    /** What a call's first sub-block derives its ramp targets and envelope settings from,
        besides the modulation: with a counted snapshot and no Note DNA locks, equal inputs give
        equal results. A version of 0 marks inputs that cannot be compared.
    */
    struct DerivationInputs
    {
        const ParameterSnapshot* snapshot = nullptr;
        uint32_t valuesVersion = 0;
        double tempo = 0.0;
        float pitchBend = 0.0f;

        bool operator== (const DerivationInputs&) const noexcept = default;
        bool reusableAs (const DerivationInputs& earlier) const noexcept { return valuesVersion != 0 && *this == earlier; }
    };

    DerivationInputs currentDerivationInputs() const noexcept;

    //==============================================================================
    // Sound sources and the per-sample render
    enum class EngineKind { virtualAnalog, table, sample, grain, silent };
    enum class SyncKind { off, hard, soft };

    /** What an oscillator plays in the current sub-block. */
    struct EngineChoice
    {
        EngineKind kind = EngineKind::virtualAnalog;
        TableOscillatorSource* table = nullptr;
        int warpMode = 0;
        bool fluxEnabled = false;
    };

    /** The per-sample values of one render sub-block (up to 16 samples at 4x), as the sources
        take them.
    */
    struct RenderLanes
    {
        // A span of sub-blocks at the render rate: two at 4x, four at 2x, eight at 1x.
        static constexpr int maxLength = subBlockLength * 8;
        using Lane = std::array<float, maxLength>;

        Lane glide, pitch1, pitch2, fine1, fine2, frequency1, frequency2, halfFrequency;
        Lane sampleGain1, sampleGain2;
        Lane position1, position2, pulseWidth1, pulseWidth2, warp1, warp2, flux1, flux2;
        Lane deltaRatio, deltaFeedback, deltaLevel, deltaAmount, deltaFrequency, delta;
        Lane fmAB, fmBA, fmDA, fmDB, mix, subLevel, noiseLevel, noiseColour, level1, level2;
        Lane offset1, offset2, left1, right1, left2, right2, sub, common, amplitude, outLeft, outRight;
        std::array<uint8_t, maxLength> wrap1, wrap2, deltaActive;
        Lane zero {};   // the phase offset of an oscillator nothing modulates; never written

        /** The value a resting ramp's lane holds, over how many samples (0: none). */
        struct Held
        {
            float value = 0.0f;
            int32_t length = 0;
        };

        std::array<Held, VoiceRampBank::numRamps> held {};

        /** What the frequency lanes were last filled from while the pitch rested. */
        struct PitchInputs
        {
            float glide = 0.0f, pitch1 = 0.0f, fine1 = 0.0f, semitone1 = 0.0f;
            float pitch2 = 0.0f, fine2 = 0.0f, semitone2 = 0.0f;
            int32_t length = 0;

            bool holds (const PitchInputs& o) const noexcept
            {
                return length >= o.length && glide == o.glide && pitch1 == o.pitch1 && fine1 == o.fine1 && semitone1 == o.semitone1
                       && pitch2 == o.pitch2 && fine2 == o.fine2 && semitone2 == o.semitone2;
            }
        } heldPitch;

        float baseFrequencyGlide = std::numeric_limits<float>::quiet_NaN();   // the glide note baseFrequency was taken at

        /** The last fill that found every ramp at rest: its length (0: none since), engines
            and semitones. Until a ramp moves or is set, the lanes hold all of it.
        */
        struct RestingFill
        {
            int32_t length = 0;
            std::array<EngineKind, 2> engines {};
            float semitone1 = 0.0f, semitone2 = 0.0f;
        } restingFill;

        /** Which paths of the sub-block can be heard or modulate, as fillRampLanes found them. */
        struct Shape
        {
            bool steadyPitch = false;    // both frequency lanes hold one value
            bool feedback = false;       // oscillator 2 feeds oscillator 1
            bool noFmAToB = true;        // the A to B depth rests at 0
            bool noDelta = true;         // the Delta modulator is inactive throughout
            bool steadyGains = true;     // mix and both levels rest
            std::array<bool, 2> unheard { false, false };   // a level, or the mix, rests where the
                                                            // mix takes nothing of the oscillator
            bool subHeard = false, noiseHeard = false;
        } shape;
    };

    /** A sub-block whose lanes are filled, waiting for its span's sources: where its samples
        lie in the lanes and in the render channels, and the shape its fill found.
    */
    struct PendingSubBlock
    {
        int at = 0, length = 0, channelOffset = 0;
        RenderLanes::Shape shape;
        std::array<bool, 2> steadyPosition {};   // a table oscillator's position holds one value
    };

    static constexpr int maxPendingSubBlocks = RenderLanes::maxLength / subBlockLength;

    void reseedSources (uint32_t seed) noexcept;
    void configureEngines() noexcept;
    UnisonSettings unisonSettingsFor (size_t oscillator) const noexcept;
    void configureSources() noexcept;
    bool keepsUnisonSettings() const noexcept;
    bool canRenderInSpan (const RenderLanes::Shape& shape) const noexcept;
    PendingSubBlock pendingSubBlockAt (int at, int numSamples, int channelOffset) const noexcept;
    bool joinsSpan (const PendingSubBlock& next) const noexcept;
    void renderPendingSources (float* const* channels, int numChannels) noexcept;
    void finishSubBlock (float* const* channels, int numChannels, const PendingSubBlock& entry) noexcept;
    void fillRampLanes (int at, int numSamples) noexcept;
    template <typename Clamp>
    bool fillLane (int ramp, float* lane, int at, int numSamples, Clamp clamp) noexcept;
    template <bool SteadyGains, bool WithCommon>
    void mixSources (int at, int numSamples) noexcept;
    void renderOscillator (int oscillator, int start, int numSamples, const float* phaseOffset) noexcept;
    void silenceOscillator (int oscillator, int start, int numSamples) noexcept;
    void renderDelta (int start, int numSamples, bool restartAtWraps) noexcept;
    void applySync (bool restartDelta) noexcept;
    void renderSourceSpan (int start, int numSamples, bool oscillator1First) noexcept;
    void pinTables() noexcept;
    void releaseTables() noexcept;
    void startSampleSources() noexcept;
    void releaseSamples() noexcept;
    void configureSampleEngine (int oscillator, const UnisonSettings& unison) noexcept;
    void renderSampleEngine (int oscillator, int start, int numSamples) noexcept;

    //==============================================================================
    // Displays: written on the audio thread, read by the editor's timers.
    std::array<std::atomic<float>, 2> tablePositionDisplay {};
    std::atomic<float> pitchDisplay { 0.0f };
    std::atomic<float> cutoffDisplay { 20000.0f };
    std::atomic<float> resonanceDisplay { 0.0f };
    std::atomic<float> fmDepthDisplay { 0.0f };
    std::atomic<float> warpDisplay { 0.0f };

    VoiceProcessorLink link;
    bool attached = false;
    const ParameterSnapshot* snapshot = nullptr;
    const juce::AudioBuffer<float>* modulationSources = nullptr;
    const ORVANE::NoteDNA::RuntimeTable* noteDnaTable = nullptr;
    NoteLockResolver locks;

    std::array<int32_t, 2> unisonVoices { { 1, 1 } };
    std::array<float, 2> unisonPhaseRandom {};
    std::array<int32_t, 2> sampleRootNote { { 60, 60 } };
    std::array<int32_t, 2> sampleMode { { 1, 1 } };
    std::array<bool, 2> sampleReverse {};
    float glideTimeMs = 0.0f;

    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 2> oversamplers;
    int32_t oversamplingIndex = 0;  // the choice the voice renders at
    int32_t oversamplingChosen = 0; // the patch's choice it follows
    bool sourcesAtBaseRate = false; // decided while free and at a note's start
    bool startingNote = false;
    bool rampsJumpToTargets = false; // set as a note starts: see evaluateModulation()
    bool rampsSettle = false;        // set as the first note since prepare() starts: likewise
    bool soundedSincePrepared = false;
    int32_t maximumBlockSize = 0;
    int32_t channelCount = 2;

    // Settings the sound sources take once per block.
    std::array<int32_t, 2> oscillatorWaveform {};
    int32_t subWaveform = 2;
    int32_t deltaWaveform = 0;
    std::array<float, 2> unisonDetune {}, unisonSpread {}, unisonBlend {}, unisonDrift {}, unisonPhaseRandomTarget {};
    std::array<int32_t, 2> unisonMode {};
    std::array<UnisonSettings, 2> unisonSettings {};  // the last the sources took, see configureSources()
    float syncAmount = 0.0f;

    juce::Random noiseRandom;
    juce::Random noteRandom;
    uint32_t noteSeed = 0;

    VoiceTableSlots tableSlots;
    ORVANEFilters::FilterSlotPair filters;
    ModulationMatrix modulation;
    CompiledModulationMatrix compiledModulation;
    bool allTargetsPending = true;   // the next sub-block sets every ramp target, changed or not
    bool envelopeInputsPending = true;   // the next sub-block reads every envelope input, changed or not
    DerivationInputs targetsDerivedFrom, envelopesDerivedFrom;   // the inputs of the last full derivations
    std::array<CutoffModulator, 2> cutoffModulators;   // the filter slots' modulated cutoffs
    bool routesBuilt = false;        // modulation holds routes built for a render call
    const ParameterSnapshot* routesSource = nullptr;   // the snapshot and routes version they
    uint32_t routesVersionBuilt = 0;                   // were built from
    ModRouteLocks routeLocks;
    ModDestinationValues destinations;

    std::array<VoiceStageEnvelope, numEnvelopes> stageEnvelopes;
    // The envelopes play the shapes of the processor's SharedMsegShapes, or of ownMsegShapes.
    std::unique_ptr<SharedMsegShapes> ownMsegShapes;
    SharedMsegShapes* msegShapeSource = nullptr;
    std::array<MsegEnvelope, numEnvelopes> msegEnvelopes { MsegEnvelope (MsegEnvelope::PlaysSharedShapes {}),
                                                           MsegEnvelope (MsegEnvelope::PlaysSharedShapes {}),
                                                           MsegEnvelope (MsegEnvelope::PlaysSharedShapes {}),
                                                           MsegEnvelope (MsegEnvelope::PlaysSharedShapes {}) };

    double baseSampleRate = 44100.0;
    double renderSampleRate = 0.0;
    int32_t note = 60;
    int32_t arpStep = 0;
    int32_t voiceIndex = 0;
    int32_t noteCounter = 0;
    float velocity = 1.0f;
    float noiseState = 0.0f;
    float pitchBend = 0.0f;
    float modWheel = 0.0f;
    double baseFrequency = 0.0;

    GlideOrigin glideOrigin;
    float glideRate = 0.0f;

    VoiceRampBank ramps;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> pan;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, 7> filterRamps;

    /** The filter settings that change only with the snapshot or the note's locks. */
    struct FilterCache
    {
        float cutoffA = 20000.0f, resonanceA = 0.0f, driveA = 0.0f;
        float cutoffB = 20000.0f, resonanceB = 0.0f, driveB = 0.0f;
        float balance = 0.5f;
        float keytrack = 1.0f, envAmountA = 0.0f, envAmountB = 0.0f;
        int characterA = 0, characterB = 0;
        bool link = false;
    } filterCache;

    bool snapshotChanged = true;
    int32_t seenCacheGeneration = 0;
    uint64_t seenLockGeneration = 0;
    uint32_t seenLockSerial = 0;

    std::array<float, 2> phaseSweep {};
    float filterEnvelopeLevel = 0.0f;
    std::array<float, 2> modEnvelopeLevel {};
    std::array<int32_t, 2> filterTypes {};

    juce::AudioBuffer<float> renderBuffer;
    std::vector<VoiceSubBlock> subBlocks;
    std::vector<ORVANEFilters::FilterSubBlock> filterSubBlocks; // the filter pass's view of subBlocks
    int deferredStart = 0, deferredLength = 0;                  // the block renderUntilFilterPass left
    int numSubBlocksRendered = 0;
    int chunkStartSample = 0;   // where the chunk being rendered starts in the host's block
    std::vector<float*> channelPointers;
    bool filtersTakeRenderRate = false; // the chunk was rendered at the filter models' rate, into channelPointers

    /** The chunk rendered at the filter models' rate, while filtersTakeRenderRate. */
    juce::dsp::AudioBlock<float> getRenderRateBlock (size_t numBaseSamples) noexcept;

    /** What an envelope's parameters were last derived from. */
    struct EnvelopeInputs
    {
        float delay = -1.0f, attack = 0.0f, hold = 0.0f, decay = 0.0f, sustain = 0.0f, release = 0.0f, curve = 0.0f;
        float msegTime = 0.0f, msegRelease = 0.0f;
        int playMode = -1;
        double sampleRate = 0.0;

        bool operator== (const EnvelopeInputs&) const = default;
    };

    std::array<EnvelopeInputs, numEnvelopes> envelopeInputs {};
    std::array<uint64_t, numEnvelopes> msegShapeGenerations;
    std::array<bool, numEnvelopes> msegLoopSeen {};
    std::array<bool, numEnvelopes> msegActive {};

    float lastOscillator2Output = 0.0f;

    std::array<UnisonVaOscillator, 2> vaOscillators;
    // The table sources read the morphed rows of the processor's pool, or of ownRows.
    std::unique_ptr<MorphedRowPool> ownRows;
    std::unique_ptr<UnisonLayoutMemo> ownLayouts;   // a lone voice's, standing in for the processor's
    std::array<WavetableOscillatorSource, 2> wavetableSources { WavetableOscillatorSource (nullptr), WavetableOscillatorSource (nullptr) };
    std::array<ForgeOscillatorSource, 2> forgeSources { ForgeOscillatorSource (nullptr), ForgeOscillatorSource (nullptr) };
    PolyBlepOscillator subOscillator;
    DeltaModulator deltaModulator;
    std::array<EngineChoice, 2> engines {};
    SyncKind syncKind = SyncKind::off;

    /** The table blocks pinned for the current render call: per oscillator its wavetable,
        Forge and DNA-flux slot.
    */
    std::array<std::array<PublishedWavetable*, 3>, 2> pinnedTables {};
    std::array<TableOscillatorSource*, 2> tableReaders {};   // the sources handed the pinned tables

    std::array<SampleUnisonSource, 2> sampleSources;
    std::array<GrainSource, 2> grainSources;

    /** The samples this note plays, pinned from note start until the voice ends, so that the
        sources can read them without a pin per block and the audio thread never drops the
        last reference to one.
    */
    std::array<PublishedSampleSource*, 2> pinnedSamples {};

    /** The sample and grain settings of the current sub-block, with their modulation. */
    std::array<SamplePlaybackSettings, 2> sampleSettings {};
    std::array<std::array<float, 4>, 2> sampleOffsets {};   // start, gain, crossfade (ms), start random
    std::array<GrainSettings, 2> grainSettings {};
    std::array<GrainModulationOffsets, 2> grainOffsets {};
    RenderLanes lanes;

    // The sub-blocks whose sources run as one span.
    std::array<PendingSubBlock, maxPendingSubBlocks> pendingSubBlocks {};
    int numPendingSubBlocks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthVoice)
};

/** The voice as a SynthVoice, or null: what a dynamic_cast gives, by one comparison of types
    (the class is final), for the audio thread's calls made per voice and per note.
*/
inline SynthVoice* asSynthVoice (juce::SynthesiserVoice* voice) noexcept
{
    return voice != nullptr && typeid (*voice) == typeid (SynthVoice) ? static_cast<SynthVoice*> (voice) : nullptr;
}
