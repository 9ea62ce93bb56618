/*
 * Renders one synthesiser voice. startNote fixes the note's settings, seed and envelopes; each
 * block then goes through beginBlock, the sources, the filter pass, the mix and endBlock, which
 * frees the voice once its amplitude envelope is idle. The sources write into renderBuffer, or
 * into an oversampler's buffer that its down-sampler or the filters bring back to the base rate.
 * The filter values of each sub-block are kept in subBlocks until the filter pass, so renderVoices
 * can hold voices back and filter up to four together. attachToLink belongs before prepare, which
 * chooses between the link's shared pools and the voice's own, and a note needs a snapshot to
 * sound.
 */
#include "SynthVoice.h"

#include "ResidentPages.h"
#include "SynthSound.h"
#include "VoiceOversampling.h"
#include "VoiceTargets.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double fallbackSampleRate = 44100.0;
constexpr double panRampSeconds = 0.03;
constexpr double parameterRampSeconds = 0.005;

// Shape generations start here so that the first render call always builds a shape.
constexpr uint64_t noShapeYet = std::numeric_limits<uint64_t>::max();

/** The shape an envelope plays while the processor publishes none: silent, 1 ms long. */
const ORVANE::Envelopes::ModPoint defaultShapePoints[] { { 0.0, 0.0, 0.0f }, { 0.001, 0.0, 0.0f } };
// One segment joins the two points above. refreshMsegShapes passes the counts 2 and 1 as literals,
// so they must change along with these arrays.
const ORVANE::Envelopes::SegmentShape defaultShapeSegments[] { ORVANE::Envelopes::SegmentShape::Linear };

// Returns the first usable value of rate, fallback and fallbackSampleRate, so callers can divide
// by the result without a check of their own.
double usableRate (double rate, double fallback) noexcept
{
    // The finite test turns away infinity; NaN already fails the comparison with zero.
    if (rate > 0.0 && std::isfinite (rate))
        return rate;

    return fallback > 0.0 && std::isfinite (fallback) ? fallback : fallbackSampleRate;
}

// Rounds down to whole samples: 0.005 s at 44100 Hz is 220.5, which gives 220 steps. A time
// shorter than one sample gives 0, which the glide code treats as no ramp at all.
int stepsFor (double seconds, double rate) noexcept
{
    return (int) std::floor (seconds * rate);
}

} // namespace

//==============================================================================
SynthVoice::SynthVoice()
{
    // Builds the target lookup here, on the message thread, never first on the audio thread.
    VoiceTargets::get();

    noiseRandom.setSeed (1);
    noiseRandom.setSeedRandomly();
    noteRandom.setSeedRandomly();
    // noteRandom must have its random seed by now, because the modulator's noise seed is drawn
    // from it.
    deltaModulator.setNoiseSeed ((uint64_t) noteRandom.nextInt64());
    msegShapeGenerations.fill (noShapeYet);
}

SynthVoice::~SynthVoice() = default;

// Copies the link, so later changes to the caller's struct do not reach the voice. prepare reads
// the pool pointers from this copy, so a voice attached after prepare keeps using its own pools
// until it is prepared again.
void SynthVoice::attachToLink (const VoiceProcessorLink& newLink, int index) noexcept
{
    link = newLink;
    voiceIndex = index;
    attached = true;
}

// Sizes every buffer for the largest block and returns the voice to the base rate with no
// oversampling. It allocates, unlike the render path, which splits long calls to stay within these
// sizes.
void SynthVoice::prepare (double sampleRate, int blockSize, int numOutputChannels)
{
    baseSampleRate = sampleRate;
    renderSampleRate = sampleRate;
    maximumBlockSize = std::max (1, blockSize);
    channelCount = std::max (1, numOutputChannels);
    // Index 0 means no oversampling; index i above 0 stands for oversamplers[i - 1]. The choice in
    // the snapshot is adopted later, by applyOversamplingChoice.
    oversamplingIndex = 0;
    oversamplingChosen = 0;
    // Makes the next startNote set rampsSettle, which happens for the first note after each
    // prepare only.
    soundedSincePrepared = false;

    oversamplers[0] = makeVoiceOversampler (channelCount, 1);
    oversamplers[1] = makeVoiceOversampler (channelCount, 2);

    for (auto& chain : oversamplers)
        chain->initProcessing ((size_t) maximumBlockSize);

    // A voice without the processor's shared rows (a lone voice) keeps its own: a slot per
    // level for each oscillator's table and DNA-flux table.
    auto* rows = link.morphedRows;

    if (rows == nullptr)
    {
        // Made once and kept over later calls of prepare, as are the voice's own layouts and
        // shapes below.
        if (ownRows == nullptr)
            ownRows = std::make_unique<MorphedRowPool> (4);

        rows = ownRows.get();
    }

    for (auto& source : wavetableSources)
        source.useRowPool (*rows);

    for (auto& source : forgeSources)
        source.useRowPool (*rows);

    // Likewise the unison layouts: the stacks of the voices starting notes together lay out
    // each oscillator's settings once.
    auto* layouts = link.unisonLayouts;

    if (layouts == nullptr)
    {
        if (ownLayouts == nullptr)
            ownLayouts = std::make_unique<UnisonLayoutMemo>();

        layouts = ownLayouts.get();
    }

    for (size_t k = 0; k < 2; ++k)
    {
        vaOscillators[k].getStack().useLayoutMemo (layouts);
        wavetableSources[k].getStack().useLayoutMemo (layouts);
        forgeSources[k].getStack().useLayoutMemo (layouts);
    }

    msegShapeSource = link.msegRuntimeShapes;

    if (msegShapeSource == nullptr)
    {
        if (ownMsegShapes == nullptr)
            ownMsegShapes = std::make_unique<SharedMsegShapes>();

        msegShapeSource = ownMsegShapes.get();
    }

    renderBuffer.setSize (channelCount, maximumBlockSize);
    // Rounds up so that a shorter last sub-block has an entry too: 100 samples in pieces of 32
    // would need 4. One chunk's worth is enough, because renderChunkSources starts counting from
    // zero for each chunk.
    subBlocks.assign ((size_t) (maximumBlockSize + subBlockLength - 1) / subBlockLength, {});
    filterSubBlocks.assign (subBlocks.size(), {});
    numSubBlocksRendered = 0;
    channelPointers.assign ((size_t) channelCount, nullptr);

    const auto rate = usableRate (sampleRate, fallbackSampleRate);
    // mixIntoOutput takes one pan value per output sample, so this ramp is counted at the base
    // rate whatever the oversampling.
    pan.reset (stepsFor (panRampSeconds, rate));

    for (auto& ramp : filterRamps)
        ramp.reset (stepsFor (parameterRampSeconds, rate));

    // The filters are set up for the base rate and base block length. Their pass always delivers
    // base-rate samples, even when it takes its input from the oversampled buffer.
    filters.prepare ({ rate, (juce::uint32) maximumBlockSize, (juce::uint32) channelCount });
    filters.reset();

    setRenderSampleRate (sampleRate);
    lastOscillator2Output = 0.0f;

    // setRenderSampleRate leaves the grain sources out, so their rate is set separately here and
    // in applyOversamplingChoice.
    for (auto& grains : grainSources)
    {
        grains.setSampleRate (rate);
        grains.clearCounters();
    }

    // What a note writes is written once here: the voice's own lanes, envelopes and source
    // state (held by value, and never written before a note renders) and its render buffer.
    makeResident (renderBuffer);
    makeResident (*this);
}

// Moves the envelopes, ramps, modulator and sample sources to a new rate. Ramps count in samples,
// so a glide under way is measured in seconds first and rebuilt with the step count that fills the
// same time at the new rate.
void SynthVoice::setRenderSampleRate (double rate) noexcept
{
    const auto r = usableRate (rate, baseSampleRate);

    // The glide's state has to be read before anything below resets the ramps.
    const bool glideRunning = ramps.getCountdown (VoiceRampBank::glide) > 0 && glideRate > 0.0f;
    const auto glideTarget = ramps.getTarget (VoiceRampBank::glide);
    const auto glideCurrent = ramps.getCurrent (VoiceRampBank::glide);
    // With 6 semitones to go at 120 semitones per second, 0.05 s remain, which becomes 4800 steps
    // at 96 kHz.
    const auto remainingSeconds = glideRunning ? std::abs (glideTarget - glideCurrent) / glideRate : 0.0f;

    renderSampleRate = r;
    envelopeInputsPending = true;

    for (auto& envelope : stageEnvelopes)
        envelope.setSampleRate (r);

    for (auto& envelope : msegEnvelopes)
        envelope.setSampleRate (r);

    if (glideRunning)
    {
        const auto steps = stepsFor (remainingSeconds, r);
        const auto distance = std::abs (glideTarget - glideCurrent);

        // With less than one step or practically no distance left, the pitch lands on the target
        // at once.
        if (steps >= 1 && distance > 1.0e-6f)
        {
            ramps.reset (VoiceRampBank::glide, steps);
            ramps.setCurrentAndTarget (VoiceRampBank::glide, glideCurrent);
            ramps.setTarget (VoiceRampBank::glide, glideTarget);
            // The speed is worked out again from the rounded step count, so that it matches the
            // ramp that really runs and the next change of rate measures the remaining time
            // correctly.
            glideRate = (float) (distance / (steps / r));
        }
        else
        {
            ramps.setCurrentAndTarget (VoiceRampBank::glide, glideTarget);
            glideRate = 0.0f;
        }
    }
    else
    {
        glideRate = 0.0f;
    }

    resetParameterRamps (r);
    deltaModulator.prepare (r);

    for (auto& source : sampleSources)
        source.setSampleRate (r);
}

//==============================================================================
void SynthVoice::setSnapshot (const ParameterSnapshot* newSnapshot) noexcept
{
    // Compares pointers, not contents: handing over the same snapshot again costs nothing and
    // marks nothing as changed.
    if (newSnapshot == snapshot)
        return;

    snapshot = newSnapshot;
    snapshotChanged = true;
    // Clears the generation remembered from the old snapshot, since it says nothing about the new
    // one.
    seenCacheGeneration = 0;
}

// Passes tempo and song position to the MSEG envelopes. A tempo of zero or less is ignored, so the
// envelopes keep the one they had.
void SynthVoice::setTempo (const TransportSnapshot& transport) noexcept
{
    const auto tempo = transport.tempo;

    if (tempo > 0.0)
        for (auto& envelope : msegEnvelopes)
            envelope.setTempo (tempo);

    // A stopped transport still hands over its position, flagged as not playing.
    if (! transport.playing)
    {
        for (auto& envelope : msegEnvelopes)
            envelope.setTransportPosition (transport.ppqPosition, false);

        return;
    }

    auto position = transport.ppqPosition;

    // Without a positive musical position, one is worked out from the sample position: 96000
    // samples at 48 kHz are 2 s, which at 120 BPM is 4 quarter notes. The negated comparison also
    // catches NaN.
    if (! (position > 0.0) && tempo > 0.0 && baseSampleRate > 0.0)
        position = transport.samplePosition / baseSampleRate * tempo / 60.0;

    // Still no positive position, so the envelopes keep the last one they were given.
    if (! (position > 0.0))
        return;

    for (auto& envelope : msegEnvelopes)
        envelope.setTransportPosition (position, true);
}

//==============================================================================
bool SynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    // The sound class is final: one comparison of types where a dynamic_cast would walk the
    // hierarchy, for every voice a note-on looks at.
    return sound != nullptr && typeid (*sound) == typeid (SynthSound);
}

// Sets the note up in a fixed order: note settings, parameters, render rate, glide, seeds, sources
// and finally envelopes. The sound and the pitch-wheel argument are ignored; an attached voice
// reads the wheels from the link instead.
void SynthVoice::startNote (int midiNoteNumber, float newVelocity, juce::SynthesiserSound*, int)
{
    // The glide origin serves one note only. It is taken and cleared before the early return
    // below, so an abandoned start cannot pass it on to a later note.
    const auto origin = glideOrigin;
    glideOrigin = {};

    // Without parameters there is nothing to play, so the voice is given back straight away
    // instead of staying allocated and silent.
    if (snapshot == nullptr)
    {
        endVoice();
        return;
    }

    velocity = newVelocity;
    note = midiNoteNumber;
    updateLockContext();
    refreshNoteLocks (true);

    const auto& targets = VoiceTargets::get();
    const auto& s = *snapshot;

    // Whole-number settings arrive as floats, so they are rounded before the clamp: a resolved
    // unison count of 3.6 gives 4 voices, and 20 is held to 16.
    for (size_t k = 0; k < 2; ++k)
    {
        const auto& osc = s.oscillators[k];
        const auto& t = targets.oscillators[k];
        unisonVoices[k] = std::clamp ((int32_t) std::nearbyint (resolve (t.unisonVoices, (float) osc.unisonVoices)), 1, 16);
        unisonPhaseRandom[k] = std::clamp (resolve (t.unisonPhaseRandom, osc.unisonPhaseRandom), 0.0f, 1.0f);
        sampleRootNote[k] = std::clamp ((int32_t) std::nearbyint (resolve (t.sampleRootNote, (float) osc.sample.rootNote)), 0, 127);
        sampleMode[k] = resolveDiscrete (t.sampleMode, osc.sample.mode);
        sampleReverse[k] = resolveDiscrete (t.sampleReverse, osc.sample.reverse ? 1 : 0) != 0;
    }

    glideTimeMs = std::max (0.0f, resolve (targets.glideTime, s.glideTime));

    // Forces everything to be derived afresh: results kept from the previous note must not be
    // reused for this one.
    allTargetsPending = true;
    envelopeInputsPending = true;
    rampsJumpToTargets = true;
    rampsSettle = ! soundedSincePrepared;
    soundedSincePrepared = true;
    applyBlockParameters (false);
    // JUCE already counts the voice as active inside startNote. This flag lets
    // applyOversamplingChoice treat the moment like a free voice, when a change of rate cannot cut
    // a sounding note.
    startingNote = true;
    applyOversamplingChoice();
    startingNote = false;
    // Comes after the oversampling choice because the glide's steps are counted at the final
    // render rate.
    startGlide (origin.valid, origin.previousNote);

    if (attached)
    {
        // The link holds the wheel as 0 to 1 with its centre at 0.5: 0.5 gives a bend of 0 and
        // 0.75 gives 0.5.
        if (link.lastPitchWheel != nullptr)
            pitchBend = std::clamp (2.0f * link.lastPitchWheel->load (std::memory_order_relaxed) - 1.0f, -1.0f, 1.0f);

        if (link.lastModWheel != nullptr)
            modWheel = std::clamp (link.lastModWheel->load (std::memory_order_relaxed), 0.0f, 1.0f);
    }

    // Clears what the previous note left in the filters, so that it does not ring into this one.
    filters.reset();

    // Every note draws its own seed from the voice's engine; the sources derive their streams
    // from it.
    noteSeed = (uint32_t) noteRandom.nextInt();
    reseedSources (noteSeed);
    ++noteCounter;
    startSampleSources();

    for (size_t e = 0; e < numEnvelopes; ++e)
    {
        const auto mode = resolveDiscrete (targets.envelopes[e].modeSwitch, s.envelopes[e].modeSwitch);

        // The MSEG plays only with at least two shape points; otherwise the DAHDSR takes over,
        // even if the mode asks for the MSEG. The choice is stored in msegActive, which the
        // advancing and reading methods follow for the rest of the note.
        if (mode == 1 && msegEnvelopes[e].getNumShapePoints() >= 2)
        {
            msegActive[e] = true;
            msegEnvelopes[e].noteOn();
        }
        else
        {
            msegActive[e] = false;
            stageEnvelopes[e].noteOn();
        }
    }

    updateLockContext();

    // The DAHDSRs take no tempo or position, so the transport is read only when an MSEG plays.
    if (attached && link.transport != nullptr && std::any_of (msegActive.begin(), msegActive.end(), [] (bool b) { return b; }))
        setTempo (*link.transport);
}

// Starts the pitch ramp, or sets the pitch directly when there is no previous note, no glide time
// or no interval.
void SynthVoice::startGlide (bool fromPreviousNote, float previousNote) noexcept
{
    const auto m = (float) note;
    const auto seconds = std::max (0.0f, glideTimeMs / 1000.0f);
    const auto r = usableRate (renderSampleRate, baseSampleRate);

    // The glide time is the same whatever the interval: the speed follows the interval.
    if (fromPreviousNote && seconds > 0.0f && std::abs (m - previousNote) > 1.0e-6f)
    {
        const auto steps = stepsFor (seconds, r);

        if (steps >= 1)
        {
            ramps.reset (VoiceRampBank::glide, steps);
            ramps.setCurrentAndTarget (VoiceRampBank::glide, previousNote);
            ramps.setTarget (VoiceRampBank::glide, m);
            // Semitones per second: from note 60 to 72 in 100 ms at 48 kHz is 4800 steps, or 120
            // semitones per second. setRenderSampleRate relies on this value to carry the glide
            // over to another rate.
            glideRate = (float) (std::abs (m - previousNote) / (steps / r));
            return;
        }
    }

    ramps.setCurrentAndTarget (VoiceRampBank::glide, m);
    glideRate = 0.0f;
}

// Without a tail the voice is free at once. With one, the envelopes enter their release and the
// voice stays active until endBlock finds the amplitude envelope idle.
void SynthVoice::stopNote (float, bool allowTailOff)
{
    if (! allowTailOff)
    {
        endVoice();
        return;
    }

    for (auto& envelope : stageEnvelopes)
        if (! envelope.isIdle())
            envelope.noteOff();

    for (auto& envelope : msegEnvelopes)
        envelope.noteOff();
}

// Maps the 14-bit wheel to -1 to 1 around its centre: 0 gives -1, 8192 gives 0 and 16383 just
// under 1.
void SynthVoice::pitchWheelMoved (int newPitchWheelValue)
{
    pitchBend = std::clamp ((float) (newPitchWheelValue - 8192) / 8192.0f, -1.0f, 1.0f);
}

void SynthVoice::controllerMoved (int controllerNumber, int newControllerValue)
{
    // Controller 1 is the MIDI modulation wheel; other controllers are ignored here.
    if (controllerNumber == 1)
        modWheel = std::clamp ((float) newControllerValue / 127.0f, 0.0f, 1.0f);
}

// The common way out for a note: a start without a snapshot, a stop without a tail and an idle
// amplitude envelope all end here, so the samples are let go each time.
void SynthVoice::endVoice() noexcept
{
    releaseSamples();
    clearCurrentNote();
}

//==============================================================================
float SynthVoice::advanceEnvelope (int envelope) noexcept
{
    const auto e = (size_t) envelope;
    return msegActive[e] ? msegEnvelopes[e].getNextSample() : stageEnvelopes[e].getNextSample();
}

// Block form of the call above. advanceEnvelopes passes a null values pointer for every envelope
// but the amplitude, whose output alone is needed sample by sample.
void SynthVoice::advanceEnvelope (int envelope, float* values, int numSamples) noexcept
{
    const auto e = (size_t) envelope;

    if (! msegActive[e])
    {
        stageEnvelopes[e].advance (values, numSamples);
        return;
    }

    msegEnvelopes[e].advance (values, numSamples);
}

// Advances all envelopes by numSamples and writes only the amplitude's values. The settling
// DAHDSRs are gathered first and then advanced in a single call.
void SynthVoice::advanceEnvelopes (float* amplitudeValues, int numSamples) noexcept
{
    static_assert (amplitudeEnvelope == 0, "the amplitude takes the first lane");

    // DAHDSRs that only decay, hold or release run side by side; the others step alone.
    std::array<VoiceStageEnvelope*, numEnvelopes> settling {};
    int numSettling = 0;
    float* settlingValues = nullptr;

    for (int e = 0; e < numEnvelopes; ++e)
    {
        auto* values = e == amplitudeEnvelope ? amplitudeValues : nullptr;
        auto& stage = stageEnvelopes[(size_t) e];

        if (! msegActive[(size_t) e] && stage.isSettling())
        {
            // The group has one output pointer, which belongs to its first member. The amplitude
            // is visited first, so if it is settling it leads the group; if not, the pointer stays
            // null and the group writes no values.
            settlingValues = numSettling == 0 ? values : settlingValues;
            settling[(size_t) numSettling++] = &stage;
        }
        else
        {
            advanceEnvelope (e, values, numSamples);
        }
    }

    VoiceStageEnvelope::advanceSettlingTogether (settling.data(), numSettling, settlingValues, numSamples);
}

// Reads the last value without advancing. The mask wraps the index into 0 to 3, so 5 reads
// envelope 1.
float SynthVoice::getEnvelopeValue (int envelope) const noexcept
{
    const auto e = (size_t) (envelope & 3);
    return msegActive[e] ? msegEnvelopes[e].getLastOutput() : stageEnvelopes[e].getCurrentValue();
}

double SynthVoice::getEnvelopeTimeSeconds (int envelope) const noexcept
{
    const auto e = (size_t) (envelope & 3);

    if (msegActive[e])
        return msegEnvelopes[e].getPosition();

    // The DAHDSR counts samples, so 24000 at 48 kHz reads as 0.5 s. A rate of zero gives 0 instead
    // of a division by zero.
    const auto rate = stageEnvelopes[e].getSampleRate();
    return rate > 0.0 ? (double) stageEnvelopes[e].getSampleCounter() / rate : 0.0;
}

//==============================================================================
void SynthVoice::refreshMsegShapes() noexcept
{
    for (size_t e = 0; e < numEnvelopes; ++e)
    {
        if (link.msegShapes[e] == nullptr || msegShapeSource == nullptr)
            continue;

        // The pin lasts until the end of this pass of the loop, so the block stays valid while its
        // points and segments are read.
        const ORVANE::Envelopes::ShapePublisher::ScopedPin pin (*link.msegShapes[e]);
        const auto* block = pin.get();
        // Nothing published counts as generation 0, which still differs from noShapeYet, so the
        // silent default is installed on the first call.
        const auto generation = block != nullptr ? block->generation : 0;

        if (generation == msegShapeGenerations[e])
            continue;

        if (block != nullptr && ! block->points.empty())
        {
            msegEnvelopes[e].useShape (msegShapeSource->get ((int) e, generation, block->points.data(), (int) block->points.size(),
                                                             block->segments.data(), (int) block->segments.size()));
            msegEnvelopes[e].setStepGrid (block->stepGrid);
        }
        else
        {
            msegEnvelopes[e].useShape (msegShapeSource->get ((int) e, generation, defaultShapePoints, 2, defaultShapeSegments, 1));
        }

        msegShapeGenerations[e] = generation;
    }
}

// Gives the rate for an oversampling index; index 0 or an absent oversampler means the base rate.
double SynthVoice::renderRateFor (int index) const noexcept
{
    const auto* chain = index > 0 ? oversamplers[(size_t) index - 1].get() : nullptr;
    const auto factor = chain != nullptr ? (int) chain->getOversamplingFactor() : 1;
    return factor * baseSampleRate;
}

// Needs a snapshot, which the callers check first. The rate is compared besides the choice,
// because the same choice can lead to another render index once sourcesAtBaseRate has been decided
// anew.
bool SynthVoice::oversamplingChoiceChanges() const noexcept
{
    const auto index = std::clamp (snapshot->oversampling, 0, 2);
    return index != oversamplingChosen || std::abs (renderRateFor (renderIndexFor (index)) - renderSampleRate) > 1.0e-9;
}

void SynthVoice::applyOversamplingChoice() noexcept
{
    // Whether the sources play at the base rate is decided only where a rate change cannot
    // cut a note: while the voice is free and as a note starts. A note keeps its rate while
    // its patch changes; only a new oversampling choice moves it (and restarts its DAHDSR
    // envelopes, as any change of rate does).
    if (! isVoiceActive() || startingNote)
    {
        // A starting note gets here right after applyBlockParameters. A free voice comes from
        // beginBlock without it, so its engines are brought up to date before the question below
        // is asked.
        if (! startingNote)
            configureEngines();

        fillVoiceRoutes();
        sourcesAtBaseRate = nothingBendsTheSources();
    }

    if (! oversamplingChoiceChanges())
        return;

    oversamplingChosen = std::clamp (snapshot->oversampling, 0, 2);
    oversamplingIndex = renderIndexFor (oversamplingChosen);
    const auto rate = renderRateFor (oversamplingIndex);

    for (auto& grains : grainSources)
        grains.setSampleRate (rate);

    setRenderSampleRate (rate);
}

// Adds the voice to the output. With a prepared size of 512, a call for 1200 samples runs as 512,
// 512 and 176, all between one beginBlock and one endBlock.
void SynthVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    if (! beginBlock (numSamples))
        return;

    // A call longer than the prepared block runs in pieces, so that no buffer grows and no
    // oversampler is handed more than it was prepared for.
    for (int done = 0; done < numSamples; done += maximumBlockSize)
        renderChunk (output, startSample + done, std::min (maximumBlockSize, numSamples - done));

    endBlock();
}

// Gets the voice ready for a block and returns whether it will sound. After true the caller must
// reach endBlock, which releases the tables pinned here; after false there is nothing to release
// and nothing to render.
bool SynthVoice::beginBlock (int numSamples)
{
    if (snapshot != nullptr && attached)
        refreshMsegShapes();

    if (snapshot == nullptr || numSamples <= 0 || maximumBlockSize <= 0)
        return false;

    // A free voice takes a new oversampling choice at once: adopting it only when a note plays
    // would restart that note's envelopes in its first block and silence it.
    if (! isVoiceActive())
    {
        applyOversamplingChoice();
        return false;
    }

    updateLockContext();
    refreshNoteLocks (false);
    refreshFilterCache();

    // A call whose inputs equal those of the last derivation keeps its results: its first
    // sub-block derives the targets and envelope settings anew only when the modulation moved.
    // A change of render rate before that sub-block makes every ramp jump to its plain value,
    // so it derives everything again.
    const auto inputs = currentDerivationInputs();
    const bool reuseTargets = ! allTargetsPending && inputs.reusableAs (targetsDerivedFrom) && ! oversamplingChoiceChanges();
    allTargetsPending = ! reuseTargets;
    // The flag is only ever raised here, so a request made earlier, such as by a change of rate,
    // is not lost when the inputs happen to match.
    envelopeInputsPending = envelopeInputsPending || ! inputs.reusableAs (envelopesDerivedFrom);
    applyBlockParameters (reuseTargets);

    if (attached && ! reuseTargets)
    {
        for (int slot = 0; slot < 2; ++slot)
        {
            filters.setFilterType (slot, snapshot->filters[(size_t) slot].type);
            filterTypes[(size_t) slot] = snapshot->filters[(size_t) slot].type;
        }
    }

    applyOversamplingChoice();
    fillVoiceRoutes();
    pinTables();
    return true;
}

void SynthVoice::endBlock() noexcept
{
    releaseTables();
    freeIfAmplitudeIdle();
}

// Tells whether the block can stop short of its filter pass. It must fit in one chunk, because
// renderBuffer and subBlocks hold a single chunk until the pass has run.
bool SynthVoice::canDeferFilterPass (const juce::AudioBuffer<float>& output, int numSamples) const noexcept
{
    return isVoiceActive() && snapshot != nullptr && output.getNumChannels() > 0 && numSamples > 0
        && numSamples <= maximumBlockSize && channelCount == 2;
}

// Returns true when the caller still owes finishDeferredBlock. Until then the tables stay pinned
// and the voice must not render again, as that would overwrite the chunk it holds. False means the
// block is already dealt with.
bool SynthVoice::renderUntilFilterPass (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    if (! canDeferFilterPass (output, numSamples))
    {
        renderNextBlock (output, startSample, numSamples);
        return false;
    }

    if (! beginBlock (numSamples))
        return false;

    renderChunkSources (startSample, numSamples);
    deferredStart = startSample;
    deferredLength = numSamples;
    return true;
}

// Completes a block for which renderUntilFilterPass returned true. filterPassDone says that a
// group has already filtered it; filtering twice would advance the filter state twice.
void SynthVoice::finishDeferredBlock (juce::AudioBuffer<float>& output, bool filterPassDone) noexcept
{
    if (! filterPassDone)
        applyFilterPass();

    mixIntoOutput (output, deferredStart, deferredLength);
    endBlock();
}

// Filters one to four voices in a single call. They must agree in the number of sub-blocks and in
// whether the filters read the oversampled signal. A mismatch returns false before any filter has
// run, so each voice can still run its own pass.
bool SynthVoice::applyFilterPassesTogether (SynthVoice* const* voices, size_t count) noexcept
{
    using Pair = ORVANEFilters::FilterSlotPair;
    std::array<Pair::GroupMember, 4> members;
    // The members point into this array, so it has to outlive the processGroup call.
    std::array<juce::dsp::AudioBlock<float>, 4> upSampled;
    const auto& first = *voices[0];

    for (size_t k = 0; k < count; ++k)
    {
        auto& v = *voices[k];
        const auto length = v.fillFilterSubBlocks();

        if (length == 0 || v.numSubBlocksRendered != first.numSubBlocksRendered || v.filtersTakeRenderRate != first.filtersTakeRenderRate)
            return false;

        upSampled[k] = v.getRenderRateBlock (length);
        members[k] = { &v.filters, v.filtersTakeRenderRate ? &upSampled[k] : nullptr,
                       juce::dsp::AudioBlock<float> (v.renderBuffer).getSubBlock (0, length), v.filterSubBlocks.data() };
    }

    Pair::processGroup (members.data(), count, (size_t) first.numSubBlocksRendered);
    return true;
}

// Views the oversampled samples through the pointers set by renderChunkSources. The view may be
// read only when filtersTakeRenderRate is set, since otherwise those pointers do not lead to
// samples at this rate.
juce::dsp::AudioBlock<float> SynthVoice::getRenderRateBlock (size_t numBaseSamples) noexcept
{
    return { channelPointers.data(), (size_t) channelCount, numBaseSamples * (size_t) ORVANEFilters::FilterSlotPair::modelRateFactor };
}

// Renders a list of voices, holding back those that can share a filter pass. Float sums depend on
// the order of addition, so the voices are added in list order even when some had to wait.
void SynthVoice::renderVoices (juce::SynthesiserVoice* const* voices, size_t numVoices, juce::AudioBuffer<float>& output,
                               int startSample, int numSamples)
{
    std::array<SynthVoice*, 4> waiting {}; // voices whose filter passes wait for partners
    size_t numWaiting = 0;

    // Four voices' passes run at once, two or three as a pair and the rest alone; the voices
    // then add into the output in their order.
    const auto finishWaiting = [&]
    {
        // With three waiting, the first two go as a pair and the third filters alone. If the group
        // call refuses, all of them filter alone.
        const size_t grouped = numWaiting == 4 ? 4 : (numWaiting >= 2 ? 2 : 0);
        const bool together = grouped > 0 && applyFilterPassesTogether (waiting.data(), grouped);

        for (size_t k = 0; k < numWaiting; ++k)
            waiting[k]->finishDeferredBlock (output, together && k < grouped);

        numWaiting = 0;
    };

    for (size_t i = 0; i < numVoices; ++i)
    {
        auto* v = voices[i];
        auto* voice = asSynthVoice (v);

        // A free voice adds nothing; any other voice that cannot wait adds into the output at
        // once, so the voices waiting before it add first.
        if (voice == nullptr || ! voice->canDeferFilterPass (output, numSamples))
        {
            if (v->isVoiceActive())
                finishWaiting();

            v->renderNextBlock (output, startSample, numSamples);
            continue;
        }

        // False means the voice has nothing left to finish, so it does not join the waiting ones.
        if (! voice->renderUntilFilterPass (output, startSample, numSamples))
            continue;

        waiting[numWaiting++] = voice;

        if (numWaiting == waiting.size())
            finishWaiting();
    }

    // Finishes the voices left over when the list ends with fewer than four waiting.
    finishWaiting();
}

void SynthVoice::renderChunk (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept
{
    if (output.getNumChannels() <= 0)
        return;

    renderChunkSources (startSample, numSamples);
    applyFilterPass();
    mixIntoOutput (output, startSample, numSamples);
}

// Runs the sources for one chunk and leaves the samples where the filter pass expects them, along
// with the sub-block count and the flag that says which buffer to read.
void SynthVoice::renderChunkSources (int startSample, int numSamples) noexcept
{
    chunkStartSample = startSample;
    numSubBlocksRendered = 0;
    filtersTakeRenderRate = false;

    // The sub-blocks write the first two channels in full, and the down-sampler every channel
    // of the base block, so only what neither writes is cleared.
    if (oversamplingIndex == 0 || oversamplers[(size_t) oversamplingIndex - 1] == nullptr)
    {
        for (int ch = std::min (channelCount, 2); ch < channelCount; ++ch)
            juce::FloatVectorOperations::clear (renderBuffer.getWritePointer (ch), numSamples);

        renderSubBlocks (renderBuffer.getArrayOfWritePointers(), channelCount, numSamples, 1);
    }
    else
    {
        auto& chain = *oversamplers[(size_t) oversamplingIndex - 1];
        auto baseBlock = juce::dsp::AudioBlock<float> (renderBuffer).getSubBlock (0, (size_t) numSamples);

        // The sub-blocks overwrite every up-sampled sample (see VoiceOversampling.h).
        pointAtUpsampledBuffer (chain, baseBlock, channelPointers.data(), channelCount);

        const auto factor = (int) chain.getOversamplingFactor();
        renderSubBlocks (channelPointers.data(), channelCount, numSamples, factor);

        // At the filter models' rate the slots take the samples as they are, and their
        // down-sampler is the only one.
        filtersTakeRenderRate = factor == ORVANEFilters::FilterSlotPair::modelRateFactor;

        // When the filters take the oversampled samples, renderBuffer holds no source signal yet;
        // the filter pass fills it.
        if (! filtersTakeRenderRate)
            chain.processSamplesDown (baseBlock);
    }
}

// Works through the chunk in sub-blocks counted at the base rate, while the sources write factor
// times as many samples. The variable at is the write position in the lanes and is separate from
// the position in the channels.
void SynthVoice::renderSubBlocks (float* const* channels, int numChannels, int numSamples, int factor) noexcept
{
    // Modulation, envelopes and lanes advance sub-block by sub-block; the sources of
    // neighbouring sub-blocks run as one span while nothing they read changes between them but
    // their lanes (see canRenderInSpan and joinsSpan), so that a reader's per-call work is done
    // once for the span. The lanes hold the span's sub-blocks side by side.
    numPendingSubBlocks = 0;
    int at = 0;

    for (int offset = 0; offset < numSamples; offset += subBlockLength)
    {
        const auto length = std::min (subBlockLength, numSamples - offset);
        const int n = std::min (length * factor, RenderLanes::maxLength);

        // Modulation comes first, because the envelope settings, filter ramps and source settings
        // that follow are taken from its result.
        evaluateModulation (offset, length);
        updateEnvelopeParameters();

        auto& entry = subBlocks[(size_t) numSubBlocksRendered];
        advanceFilterRamps (entry, offset, length);

        // The sources take new unison settings only once the span before has run.
        if (at + n > RenderLanes::maxLength)
        {
            renderPendingSources (channels, numChannels);
            at = 0;
        }
        else if (numPendingSubBlocks > 0 && ! keepsUnisonSettings())
        {
            renderPendingSources (channels, numChannels);
        }

        configureSources();
        prepareSubBlock (at, n);
        entry.baseFrequency = (float) baseFrequency;

        // The position in the channels scales with the factor: an offset of 64 at factor 2 lies
        // 128 samples in.
        const auto pending = pendingSubBlockAt (at, n, offset * factor);

        // This sub-block's lanes are already written, but behind those of the waiting span. That
        // span can therefore still be rendered first, and this one opens a new span at its own
        // place.
        if (numPendingSubBlocks > 0 && ! joinsSpan (pending))
            renderPendingSources (channels, numChannels);

        pendingSubBlocks[(size_t) numPendingSubBlocks++] = pending;

        // A sub-block that cannot share a span is rendered at once, so the next one finds nothing
        // pending to join.
        if (! canRenderInSpan (lanes.shape))
            renderPendingSources (channels, numChannels);

        at += n;
        ++numSubBlocksRendered;
    }

    // Nothing may stay pending past the chunk, because the next one writes its lanes from the
    // front again.
    renderPendingSources (channels, numChannels);
}

// Turns the recorded sub-blocks into filter settings, joining values that change per sub-block
// with those of filterCache, which hold for the whole block. It changes no filter state, so it can
// run again after a refused group. Returns the number of base-rate samples covered.
size_t SynthVoice::fillFilterSubBlocks() noexcept
{
    // Versions below 2 select the older envelope law; without a version in the link the newer one
    // applies.
    const bool legacyLaw = link.cutoffEnvLawVersion != nullptr && link.cutoffEnvLawVersion->load (std::memory_order_relaxed) < 2;
    for (int i = 0; i < numSubBlocksRendered; ++i)
    {
        const auto& entry = subBlocks[(size_t) i];
        auto& filterSubBlock = filterSubBlocks[(size_t) i];
        filterSubBlock.offset = (size_t) entry.offset;
        filterSubBlock.length = (size_t) entry.length;
        filterSubBlock.noteFrequencyHz = entry.baseFrequency;

        auto& settings = filterSubBlock.settings;
        settings.cutoffA = entry.cutoffA;
        settings.resonanceA = entry.resonanceA;
        settings.driveA = entry.driveA;
        settings.characterA = filterCache.characterA;
        settings.cutoffB = entry.cutoffB;
        settings.resonanceB = entry.resonanceB;
        settings.driveB = entry.driveB;
        settings.characterB = filterCache.characterB;
        settings.balance = entry.balance;
        settings.link = filterCache.link;
        settings.keyNote = (float) note;
        settings.keytrack = filterCache.keytrack;
        settings.envelopeLevel = entry.filterEnvelopeLevel;
        settings.envelopeAmountA = filterCache.envAmountA;
        settings.envelopeAmountB = filterCache.envAmountB;
        settings.phaseSweepA = entry.phaseSweepA;
        settings.phaseSweepB = entry.phaseSweepB;
        settings.legacyEnvelopeLaw = legacyLaw;
    }

    if (numSubBlocksRendered == 0)
        return 0;

    const auto& last = subBlocks[(size_t) numSubBlocksRendered - 1];
    // Sub-blocks lie end to end, so the end of the last is the total: an offset of 64 and a length
    // of 16 give 80.
    return (size_t) (last.offset + last.length);
}

void SynthVoice::applyFilterPass() noexcept
{
    const auto length = fillFilterSubBlocks();

    if (length == 0)
        return;

    const auto base = juce::dsp::AudioBlock<float> (renderBuffer).getSubBlock (0, length);

    if (filtersTakeRenderRate)
        filters.processUpsampled (getRenderRateBlock (length), base, filterSubBlocks.data(), (size_t) numSubBlocksRendered);
    else
        filters.process (base, filterSubBlocks.data(), (size_t) numSubBlocksRendered);
}


// Adds the filtered chunk to the output. Panning only turns down the side moved away from: at p =
// 0.25 the left gain is 0.75 and the right stays at 1, and in the centre both are 1. A mono output
// receives the left channel, without pan.
void SynthVoice::mixIntoOutput (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept
{
    const auto* left = renderBuffer.getReadPointer (0);

    if (output.getNumChannels() >= 2)
    {
        // A voice with a single channel feeds it to both sides.
        const auto* right = renderBuffer.getReadPointer (std::min (1, channelCount - 1));
        auto* outLeft = output.getWritePointer (0, startSample);
        auto* outRight = output.getWritePointer (1, startSample);

        if (pan.isSmoothing())
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto p = pan.getNextValue();
                outLeft[i] += (p > 0.0f ? 1.0f - p : 1.0f) * left[i];
                outRight[i] += (p > 0.0f ? 1.0f : 1.0f + p) * right[i];
            }
        }
        else
        {
            // With the ramp at rest the gains are constant, so the whole chunk can be added with
            // vector operations.
            const auto p = pan.getTargetValue();
            juce::FloatVectorOperations::addWithMultiply (outLeft, left, p > 0.0f ? 1.0f - p : 1.0f, numSamples);
            juce::FloatVectorOperations::addWithMultiply (outRight, right, p > 0.0f ? 1.0f : 1.0f + p, numSamples);
        }
    }
    else
    {
        output.addFrom (0, startSample, left, numSamples);
    }
}

// Asks only the engine that plays the amplitude envelope in this note. The other envelopes may
// still be running, but without amplitude they cannot be heard.
bool SynthVoice::freeIfAmplitudeIdle() noexcept
{
    const bool idle = msegActive[amplitudeEnvelope] ? msegEnvelopes[amplitudeEnvelope].isIdle()
                                                    : stageEnvelopes[amplitudeEnvelope].isIdle();

    if (idle)
        endVoice();

    return idle;
}
