// SynthVoice, continued: how a parameter value reaches the voice's DSP. Each value passes the
// block's snapshot, then the sounding note's lock (while the voice's configuration uses the
// parameter), then the voice's own modulation; the results become ramp targets once per
// 16-sample sub-block.

#include "SynthVoice.h"

#include "VoiceTargets.h"
#include "Parameters/ModulationDepth.h"

#include <algorithm>
#include <cmath>

namespace
{
using Ramp = VoiceRampBank::Ramp;
using Field = ModDestinationValues;

constexpr int numFilterRamps = 7;   // cutoff, resonance, drive of slot A and B, balance

/** The field of a destination code among the oscillator level and unison codes 21..32. */
constexpr int levelAndUnisonField (int code) noexcept { return Field::oscLevelAndUnison + code - 21; }

/** The field of a code among "WT Pos 1" .. "DNA Flux 2" (33..40). */
constexpr int tableField (int code) noexcept { return Field::wavetablePosition + code - 33; }

/** The field of a code among the sample destinations 183..190. */
constexpr int sampleField (int code) noexcept { return Field::sample + code - 183; }

// Per envelope, the fields of its DAHDSR destinations (attack, hold, decay, sustain, release,
// delay, curve in the matrix's layout).
constexpr int envelopeAttack = 0, envelopeHold = 1, envelopeDecay = 2, envelopeSustain = 3,
              envelopeRelease = 4, envelopeDelay = 5, envelopeCurve = 6, fieldsPerEnvelope = 7;

// The envelope parameters read only the MSEG time scale and times, the MSEG releases and the
// envelope fields, which lie in one run.
static_assert (Field::msegRelease == Field::msegTime + 5 && Field::envelopes == Field::msegRelease + 4);

/** applyModulationDepth, skipping the trip through the range's normalised space when there
    is no modulation (most values of most sub-blocks): the value is then only clamped.
*/
float modulateInRange (float value, float depth, const juce::NormalisableRange<float>& range) noexcept
{
    if (depth == 0.0f && std::isfinite (value))
        return std::clamp (value, range.start, range.end);

    return applyModulationDepth (value, depth, range);
}

/** applyCutoffModulation with the same shortcut; cutoffs live in 20..20000 Hz. */
float modulateCutoff (float hz, float depth, CutoffModulator& modulator) noexcept
{
    if (depth == 0.0f && std::isfinite (hz))
        return std::clamp (hz, 20.0f, 20000.0f);

    return modulator.apply (hz, depth);
}


/** The ramps a block first sets to their plain parameter values: all but the glide and the
    pitch offsets.
*/
constexpr uint32_t plainTargetRamps = ((1u << Ramp::numRamps) - 1u)
                                      & ~((1u << Ramp::glide) | (1u << Ramp::pitchOffset1) | (1u << Ramp::pitchOffset2));

float plainTargetOf (const ParameterSnapshot& s, int ramp) noexcept
{
    const auto& o1 = s.oscillators[0];
    const auto& o2 = s.oscillators[1];

    switch (ramp)
    {
        case Ramp::fine1:           return o1.fine;
        case Ramp::fine2:           return o2.fine;
        case Ramp::tablePosition1:  return o1.wavetablePosition;
        case Ramp::tablePosition2:  return o2.wavetablePosition;
        case Ramp::pulseWidth1:     return o1.pulseWidth;
        case Ramp::pulseWidth2:     return o2.pulseWidth;
        case Ramp::warpAmount1:     return o1.warpAmount;
        case Ramp::warpAmount2:     return o2.warpAmount;
        case Ramp::dnaFlux1:        return o1.dnaFluxAmount;
        case Ramp::dnaFlux2:        return o2.dnaFluxAmount;
        case Ramp::deltaRatio:      return s.deltaRatio;
        case Ramp::deltaFeedback:   return s.deltaFeedback;
        case Ramp::deltaLevel:      return s.deltaLevel;
        case Ramp::deltaAmount:     return s.deltaAmount;
        case Ramp::fmAToB:          return s.fmDepthAB;
        case Ramp::fmBToA:          return s.fmDepthBA;
        case Ramp::fmDeltaToA:      return s.fmDepthDA;
        case Ramp::fmDeltaToB:      return s.fmDepthDB;
        case Ramp::mix:             return s.mix;
        case Ramp::subLevel:        return s.subLevel;
        case Ramp::noiseLevel:      return s.noiseLevel;
        case Ramp::noiseColour:     return s.noiseColour;
        case Ramp::sampleGain1:     return o1.sample.gain;
        case Ramp::sampleGain2:     return o2.sample.gain;
        case Ramp::level1:          return o1.level;
        case Ramp::level2:          return o2.level;
        case Ramp::fmAmount:        return s.fmAmount;
        default:                    return 0.0f;
    }
}

const juce::NormalisableRange<float> semitoneRange { -48.0f, 48.0f };
const juce::NormalisableRange<float> pulseWidthRange { 0.05f, 0.95f };
const juce::NormalisableRange<float> unitRange { 0.0f, 1.0f };
const juce::NormalisableRange<float> deltaRatioRange { 0.25f, 32.0f, 0.01f, 0.3f };
} // namespace

//==============================================================================
void SynthVoice::updateLockContext() noexcept
{
    auto& context = locks.getContext();
    context.snapshot = snapshot;
    context.msegActive = msegActive;

    for (size_t e = 0; e < numEnvelopes; ++e)
        context.msegShapePoints[e] = msegEnvelopes[e].getNumShapePoints();

    for (size_t k = 0; k < 2; ++k)
        context.dnaFluxAvailable[k] = tableSlots.oscillators[k].dnaFluxPresent.load (std::memory_order_relaxed);
}

void SynthVoice::refreshNoteLocks (bool force) noexcept
{
    locks.refresh (noteDnaTable, note, force);
}

void SynthVoice::resetParameterRamps (double rate) noexcept
{
    ramps.resetParameterRamps ((int) std::floor (0.005 * rate));
}

SynthVoice::DerivationInputs SynthVoice::currentDerivationInputs() const noexcept
{
    // Without locks every value is the snapshot's own; with them it also hangs on the voice's
    // configuration, which these inputs do not hold.
    if (snapshot == nullptr || locks.hasLocks())
        return {};

    return { snapshot, snapshot->valuesVersion, snapshot->transport.tempo, pitchBend };
}

//==============================================================================
void SynthVoice::refreshFilterCache() noexcept
{
    const auto generation = link.filterParameterGeneration != nullptr ? link.filterParameterGeneration->load (std::memory_order_relaxed) : 0;

    if (! snapshotChanged && generation == seenCacheGeneration && locks.getTableGeneration() == seenLockGeneration
        && locks.getSerial() == seenLockSerial)
        return;

    const auto& t = VoiceTargets::get();
    const auto& s = *snapshot;
    auto& f = filterCache;

    f.cutoffA = s.filters[0].cutoff;
    f.resonanceA = s.filters[0].resonance;
    f.driveA = s.filters[0].drive;
    f.cutoffB = s.filters[1].cutoff;
    f.resonanceB = s.filters[1].resonance;
    f.driveB = s.filters[1].drive;
    f.balance = s.filterBalance;
    f.keytrack = resolve (t.keytrack, s.keyTracking);
    f.envAmountA = resolve (t.filter1EnvAmount, s.filters[0].envAmount);
    f.envAmountB = resolve (t.filter2EnvAmount, s.filters[1].envAmount);
    f.characterA = resolveDiscrete (t.filter1Character, s.filters[0].character);
    f.characterB = resolveDiscrete (t.filter2Character, s.filters[1].character);
    f.link = resolveDiscrete (t.filterLink, s.filterLink ? 1 : 0) != 0;

    seenCacheGeneration = generation;
    seenLockGeneration = locks.getTableGeneration();
    seenLockSerial = locks.getSerial();
    snapshotChanged = false;
}

//==============================================================================
void SynthVoice::applyBlockParameters (bool reuseDerivation) noexcept
{
    if (snapshot == nullptr)
        return;

    const auto& s = *snapshot;

    if (reuseDerivation)
    {
        // The first sub-block would derive the targets each ramp holds now (anything that moved
        // since is derived anew there). Setting a resting ramp's plain value and then its target
        // again leaves it as it is; a running one restarts from where it is, as in every block.
        // The unison and sync settings, the engines and the filter routing keep what the
        // derivation left.
        for (auto running = ramps.getRunning() & plainTargetRamps; running != 0; running &= running - 1)
        {
            const int ramp = __builtin_ctz (running);
            const float target = ramps.getTarget (ramp);
            ramps.setTarget (ramp, plainTargetOf (s, ramp));
            ramps.setTarget (ramp, target);
        }

        const float panTarget = pan.getTargetValue();
        pan.setTargetValue (s.pan);
        pan.setTargetValue (panTarget);
        return;
    }

    const auto& t = VoiceTargets::get();

    for (size_t k = 0; k < 2; ++k)
    {
        const auto& osc = s.oscillators[k];
        oscillatorWaveform[k] = resolveDiscrete (t.oscillators[k].wave, osc.wave);
        unisonVoices[k] = std::clamp (unisonVoices[k], 1, 16);
    }

    const auto sub = resolveDiscrete (t.subWave, s.subWave);
    subWaveform = sub == 1 ? 1 : (sub == 2 ? 3 : 2);

    // The block's plain values; the first sub-block replaces them with the resolved and
    // modulated ones, so a ramp whose modulated target differs from its plain value restarts
    // from where it is in every block.
    for (auto bits = plainTargetRamps; bits != 0; bits &= bits - 1)
        ramps.setTarget (__builtin_ctz (bits), plainTargetOf (s, __builtin_ctz (bits)));

    pan.setTargetValue (s.pan);

    for (size_t k = 0; k < 2; ++k)
    {
        const auto& osc = s.oscillators[k];
        unisonDetune[k] = osc.unisonDetune;
        unisonSpread[k] = osc.unisonSpread;
        unisonBlend[k] = osc.unisonBlend;
        unisonDrift[k] = osc.unisonDrift;
        unisonPhaseRandomTarget[k] = unisonPhaseRandom[k];
    }

    syncAmount = s.syncAmount;
    deltaWaveform = std::clamp (resolveDiscrete (t.deltaWave, s.deltaWave), 0, 5);
    filters.setRoutingMode (resolveDiscrete (t.filterRouting, s.filterRouting) == ORVANEFilters::FilterSlotPair::parallelRouting
                                ? ORVANEFilters::FilterSlotPair::parallelRouting
                                : 0);

    configureEngines();
}

//==============================================================================
float SynthVoice::envelopeLevelForModulation (int envelope) const noexcept
{
    return getEnvelopeValue (envelope);
}

void SynthVoice::fillModulationSources (ModSourceValues& sources, int offset, int length) const noexcept
{
    // The LFOs are read at the sub-block's last sample, counted in the processor's block: the
    // synthesiser may start this render call part-way into it.
    // A source no route reads stays 0.
    const auto* buffer = modulationSources;
    const auto numSamples = buffer != nullptr ? buffer->getNumSamples() : 0;
    const auto used = compiledModulation.getUsedSources();
    auto isUsed = [used] (int code) noexcept { return ((used >> code) & 1u) != 0; };

    for (size_t i = 0; i < sources.lfo.size(); ++i)
    {
        const int code = i < 4 ? (int) i + 1 : (int) i + 5;   // LFO 1..4 are codes 1..4, LFO 5..8 codes 9..12

        if (numSamples <= 0 || (int) i >= buffer->getNumChannels() || ! isUsed (code))
        {
            sources.lfo[i] = 0.0f;
            continue;
        }

        const auto index = std::clamp (chunkStartSample + offset + std::max (length - 1, 0), 0, numSamples - 1);
        sources.lfo[i] = buffer->getSample ((int) i, index);
    }

    sources.ampEnvelope = envelopeLevelForModulation (amplitudeEnvelope);
    sources.filterEnvelope = envelopeLevelForModulation (filterEnvelope);
    sources.modEnvelope1 = envelopeLevelForModulation (modEnvelope1);
    sources.modEnvelope2 = envelopeLevelForModulation (modEnvelope2);
    sources.velocity = velocity;
    sources.note = (float) (note - 60) / 60.0f;
    sources.arpPosition = (float) arpStep / 15.0f;
    sources.modWheel = modWheel;
    sources.delta = 0.0f;

    const auto& targets = VoiceTargets::get();

    for (size_t m = 0; m < sources.macros.size(); ++m)
        if (isUsed (16 + (int) m))
            sources.macros[m] = std::clamp (resolve (targets.macros[m], snapshot->macros[m]) + snapshot->macroModulationOffsets[m], 0.0f, 1.0f);
}

void SynthVoice::fillVoiceRoutes() noexcept
{
    // The routes, the note's locks and the grain flags cannot change within a render call (the
    // snapshot and the pinned table stay put), so the voice's routes are built once per call,
    // and only when they changed: without locks they are the snapshot's routes as they stand.
    // A build makes the next evaluation count every field as changed.
    const bool grain1 = locks.isGrainFieldActive (0), grain2 = locks.isGrainFieldActive (1);

    // A counted version spares the comparison of all 32 routes.
    const bool sameRoutes = snapshot->routesVersion != 0
                                ? snapshot == routesSource && snapshot->routesVersion == routesVersionBuilt
                                : std::equal (snapshot->routes.begin(), snapshot->routes.end(), modulation.routes.begin(), isSameRoute);

    if (! locks.hasLocks() && routesBuilt && grain1 == modulation.osc1GrainActive && grain2 == modulation.osc2GrainActive && sameRoutes)
        return;

    const auto& t = VoiceTargets::get();

    for (size_t k = 0; k < routeLocks.slots.size(); ++k)
    {
        auto& slot = routeLocks.slots[k];
        slot = {};

        if (const auto* lock = locks.findApplicableLock (t.slotSource[k]))
        {
            slot.hasSource = true;
            slot.source = lock->index;
        }

        if (const auto* lock = locks.findApplicableLock (t.slotDestination[k]))
        {
            slot.hasDestination = true;
            slot.destination = lock->index;
        }

        if (const auto* lock = locks.findApplicableLock (t.slotGrainDestination[k]))
        {
            slot.hasGrainTarget = true;
            slot.grainTarget = lock->index;
        }

        if (const auto* lock = locks.findApplicableLock (t.slotDepth[k]))
        {
            const auto& entry = ORVANE::NoteDNA::getTargetDescriptor (t.slotDepth[k]);

            if (! entry.discrete && entry.isModeAllowed (lock->getMode()))
            {
                slot.hasDepth = true;
                slot.depth = entry.applyLock (snapshot->routes[k].depth, lock->getMode(), lock->value);
            }
        }
    }

    modulation.routes = snapshot->routes;
    modulation.osc1GrainActive = grain1;
    modulation.osc2GrainActive = grain2;
    modulation.applyNoteLocks (routeLocks);
    compiledModulation.compile (modulation);
    routesBuilt = true;
    routesSource = snapshot;
    routesVersionBuilt = snapshot->routesVersion;
}

bool SynthVoice::nothingBendsTheSources() noexcept
{
    // Read where a note starts or the voice is free: the engines are configured and the
    // note's locks and routes are built.
    const auto& t = VoiceTargets::get();
    const auto& s = *snapshot;
    const auto& m = compiledModulation;
    const auto silentWithoutRoute = [&m] (float value, int field) noexcept { return value == 0.0f && ! m.writesAny (field, field); };

    for (size_t k = 0; k < 2; ++k)
    {
        const auto& engine = engines[k];

        if (engine.kind == EngineKind::silent)
            continue;

        // An oscillator nobody hears may play anything.
        const bool mixedOut = ! m.writesAny (Field::mix, Field::mix) && resolve (t.mix, s.mix) == (k == 0 ? 1.0f : 0.0f);

        if (mixedOut || silentWithoutRoute (resolve (t.oscillators[k].level, s.oscillators[k].level), levelAndUnisonField (21 + (int) k)))
            continue;

        if (engine.kind != EngineKind::table || engine.fluxEnabled || engine.warpMode != (int) PhaseWarp::off)
            return false;
    }

    return syncKind == SyncKind::off
           && silentWithoutRoute (resolve (t.fmDepthAB, s.fmDepthAB), Field::fmRouting)
           && silentWithoutRoute (resolve (t.fmDepthDA, s.fmDepthDA), Field::fmRouting + 1)
           && silentWithoutRoute (resolve (t.fmDepthDB, s.fmDepthDB), Field::fmRouting + 2)
           && silentWithoutRoute (resolve (t.fmDepthBA, s.fmDepthBA), Field::fmRouting + 3)
           && silentWithoutRoute (resolve (t.deltaLevel, s.deltaLevel), Field::delta + 2)
           && silentWithoutRoute (resolve (t.subLevel, s.subLevel), Field::panSubNoise + 1)
           && silentWithoutRoute (resolve (t.noiseLevel, s.noiseLevel), Field::panSubNoise + 2);
}

void SynthVoice::evaluateModulation (int offset, int length) noexcept
{
    refreshNoteLocks (false);

    ModSourceValues sources;
    fillModulationSources (sources, offset, length);
    filterEnvelopeLevel = sources.filterEnvelope;
    modEnvelopeLevel = { sources.modEnvelope1, sources.modEnvelope2 };

    compiledModulation.evaluate (destinations, sources);

    const auto& t = VoiceTargets::get();
    const auto& s = *snapshot;
    const auto& d = destinations;

    // The snapshot, the note's locks, the pitch bend and the filter cache stay put within a
    // render call, and from call to call while the derivation's inputs do, so only
    // destinations that changed can move a target; setting the others again would change
    // nothing.
    const int filterChanges = compiledModulation.countChanged (Field::filter, Field::filter + numFilterRamps - 1)
                              + compiledModulation.countChanged (Field::phaseFilterSweep, Field::phaseFilterSweep + 1);
    const bool sourceTargets = allTargetsPending || compiledModulation.countChanged() > filterChanges;
    const bool filterTargets = allTargetsPending || filterChanges > 0;

    if (allTargetsPending)
        targetsDerivedFrom = currentDerivationInputs();

    allTargetsPending = false;

    for (size_t k = 0; k < 2 && sourceTargets; ++k)
    {
        const auto& osc = s.oscillators[k];
        const auto& ot = t.oscillators[k];
        const int shift = (int) k;

        const auto semitone = modulateInRange (resolve (ot.semitone, osc.semitone), d[Field::pitch + 1 + shift] + d[Field::pitch], semitoneRange);
        ramps.setTarget (Ramp::pitchOffset1 + shift, semitone - osc.semitone + d[Field::fineTune] + 2.0f * pitchBend);
        ramps.setTarget (Ramp::fine1 + shift, resolve (ot.fine, osc.fine) + d[Field::oscFine + shift]);
        ramps.setTarget (Ramp::tablePosition1 + shift, resolve (ot.wavetablePosition, osc.wavetablePosition) + d[tableField (33 + shift)] + d[tableField (35 + shift)]);
        ramps.setTarget (Ramp::pulseWidth1 + shift, modulateInRange (resolve (ot.pulseWidth, osc.pulseWidth), d[Field::pulseWidth + shift], pulseWidthRange));
        ramps.setTarget (Ramp::level1 + shift, resolve (ot.level, osc.level) + d[levelAndUnisonField (21 + shift)]);
        ramps.setTarget (Ramp::warpAmount1 + shift, resolve (ot.warpAmount, osc.warpAmount) + d[tableField (37 + shift)]);
        ramps.setTarget (Ramp::dnaFlux1 + shift, std::clamp (resolve (ot.dnaFluxAmount, osc.dnaFluxAmount) + d[tableField (39 + shift)], 0.0f, 1.0f));
        ramps.setTarget (Ramp::sampleGain1 + shift, std::clamp (resolve (ot.sampleGain, osc.sample.gain) + d[sampleField (184 + 2 * shift)], 0.0f, 2.0f));

        // Unison settings are read once per sub-block, unsmoothed.
        const int detuneCode = k == 0 ? 23 : 25, blendCode = k == 0 ? 27 : 30;
        unisonDetune[k] = resolve (ot.unisonDetune, osc.unisonDetune) + d[levelAndUnisonField (detuneCode)];
        unisonSpread[k] = resolve (ot.unisonSpread, osc.unisonSpread) + d[levelAndUnisonField (detuneCode + 1)];
        unisonBlend[k] = resolve (ot.unisonBlend, osc.unisonBlend) + d[levelAndUnisonField (blendCode)];
        unisonPhaseRandomTarget[k] = unisonPhaseRandom[k] + d[levelAndUnisonField (blendCode + 1)];
        unisonDrift[k] = resolve (ot.unisonDrift, osc.unisonDrift) + d[levelAndUnisonField (blendCode + 2)];
    }

    if (sourceTargets)
    {
        ramps.setTarget (Ramp::fmAmount, s.fmAmount + d[Field::fmAmount]);
        ramps.setTarget (Ramp::mix, modulateInRange (resolve (t.mix, s.mix), d[Field::mix], unitRange));
        ramps.setTarget (Ramp::subLevel, resolve (t.subLevel, s.subLevel) + d[Field::panSubNoise + 1]);
        ramps.setTarget (Ramp::noiseLevel, resolve (t.noiseLevel, s.noiseLevel) + d[Field::panSubNoise + 2]);
        ramps.setTarget (Ramp::noiseColour, resolve (t.noiseColour, s.noiseColour));
        pan.setTargetValue (resolve (t.pan, s.pan) + d[Field::panSubNoise]);

        ramps.setTarget (Ramp::deltaRatio, modulateInRange (resolve (t.deltaRatio, s.deltaRatio), d[Field::delta], deltaRatioRange));
        ramps.setTarget (Ramp::deltaFeedback, std::clamp (resolve (t.deltaFeedback, s.deltaFeedback) + d[Field::delta + 1], 0.0f, 1.0f));
        ramps.setTarget (Ramp::deltaLevel, std::clamp (resolve (t.deltaLevel, s.deltaLevel) + d[Field::delta + 2], 0.0f, 1.0f));
        ramps.setTarget (Ramp::deltaAmount, std::clamp (resolve (t.deltaAmount, s.deltaAmount) + d[Field::delta + 3], 0.0f, 1.0f));
        syncAmount = std::clamp (resolve (t.syncAmount, s.syncAmount) + d[Field::syncAmount], 0.0f, 1.0f);
        ramps.setTarget (Ramp::fmAToB, std::clamp (resolve (t.fmDepthAB, s.fmDepthAB) + d[Field::fmRouting], 0.0f, 4.0f));
        ramps.setTarget (Ramp::fmDeltaToA, std::clamp (resolve (t.fmDepthDA, s.fmDepthDA) + d[Field::fmRouting + 1], 0.0f, 4.0f));
        ramps.setTarget (Ramp::fmDeltaToB, std::clamp (resolve (t.fmDepthDB, s.fmDepthDB) + d[Field::fmRouting + 2], 0.0f, 4.0f));
        ramps.setTarget (Ramp::fmBToA, std::clamp (resolve (t.fmDepthBA, s.fmDepthBA) + d[Field::fmRouting + 3], 0.0f, 4.0f));
    }

    // A note reads its tables at its own positions from its first sample: its envelopes
    // start from silence, so the position ramps take their first targets at once instead of
    // gliding there from the voice's last note (on a voice's first note, from 0), and the
    // first block reads the cached rows of a position that holds still.
    if (rampsJumpToTargets)
    {
        for (const int ramp : { Ramp::tablePosition1, Ramp::tablePosition2 })
            ramps.setCurrentAndTarget (ramp, ramps.getTarget (ramp));

        rampsJumpToTargets = false;
    }

    if (! filterTargets)
        return;

    const auto& f = filterCache;
    filterRamps[0].setTargetValue (modulateCutoff (resolve (t.filter1Cutoff, f.cutoffA), d[Field::filter], cutoffModulators[0]));
    filterRamps[1].setTargetValue (modulateInRange (resolve (t.filter1Resonance, f.resonanceA), d[Field::filter + 1], unitRange));
    filterRamps[2].setTargetValue (resolve (t.filter1Drive, f.driveA) + d[Field::filter + 2]);
    filterRamps[3].setTargetValue (modulateCutoff (resolve (t.filter2Cutoff, f.cutoffB), d[Field::filter + 3], cutoffModulators[1]));
    filterRamps[4].setTargetValue (modulateInRange (resolve (t.filter2Resonance, f.resonanceB), d[Field::filter + 4], unitRange));
    filterRamps[5].setTargetValue (resolve (t.filter2Drive, f.driveB) + d[Field::filter + 5]);
    filterRamps[6].setTargetValue (resolve (t.filterBalance, f.balance) + d[Field::filter + 6]);

    phaseSweep = { d[Field::phaseFilterSweep], d[Field::phaseFilterSweep + 1] };

    // A voice's first note finds its ramps where a later note finds them, at rest at the values
    // it plays, instead of fading its levels in and gliding its tuning, offsets and cutoffs up
    // from 0. The glide belongs to the note. A note's start derives every target, the filters'
    // included, so this is reached.
    if (rampsSettle)
    {
        for (int ramp = Ramp::glide + 1; ramp < Ramp::numRamps; ++ramp)
            ramps.setCurrentAndTarget (ramp, ramps.getTarget (ramp));

        for (auto& ramp : filterRamps)
            ramp.setCurrentAndTargetValue (ramp.getTargetValue());

        pan.setCurrentAndTargetValue (pan.getTargetValue());
        rampsSettle = false;
    }
}

//==============================================================================
void SynthVoice::updateEnvelopeParameters() noexcept
{
    if (snapshot == nullptr)
        return;

    // While the snapshot, the note's locks, the tempo and the rate stay put, only a changed
    // envelope or MSEG destination can change what follows.
    if (! envelopeInputsPending
        && compiledModulation.countChanged (Field::msegTime, Field::envelopes + (int) numEnvelopes * fieldsPerEnvelope - 1) == 0)
        return;

    if (envelopeInputsPending)
        envelopesDerivedFrom = currentDerivationInputs();

    envelopeInputsPending = false;

    const auto& t = VoiceTargets::get();
    const auto& s = *snapshot;
    const auto& d = destinations;

    const auto timeScale = std::max (resolve (t.msegTimeScale, s.msegTimeScale) + d[Field::msegTime], 0.01f);
    const auto tempo = s.transport.tempo > 0.0 ? s.transport.tempo : 120.0;

    for (size_t e = 0; e < numEnvelopes; ++e)
    {
        const auto& values = s.envelopes[e];
        const auto& et = t.envelopes[e];
        const auto base = Field::envelopes + (int) e * fieldsPerEnvelope;

        const EnvelopeInputs inputs {
            std::clamp (resolve (et.stages[0], values.delay) + d[base + envelopeDelay], 0.0f, 4.0f),
            std::clamp (resolve (et.stages[1], values.attack) + d[base + envelopeAttack], 0.0005f, 4.0f),
            std::clamp (resolve (et.stages[2], values.hold) + d[base + envelopeHold], 0.0f, 4.0f),
            std::clamp (resolve (et.stages[3], values.decay) + d[base + envelopeDecay], 0.0005f, 4.0f),
            modulateInRange (resolve (et.stages[4], values.sustain), d[base + envelopeSustain], unitRange),
            std::clamp (resolve (et.stages[5], values.release) + d[base + envelopeRelease], 0.0005f, 4.0f),
            std::clamp (resolve (et.stages[6], values.curve) + d[base + envelopeCurve], -1.0f, 1.0f),
            std::clamp (std::max (resolve (et.msegTime, s.msegTime[e]) + d[Field::msegTime + 1 + (int) e], 0.01f) * timeScale, 0.01f, 16.0f),
            std::clamp (resolve (et.msegReleaseTime, s.msegReleaseTime[e]) + d[Field::msegRelease + (int) e], 0.001f, 4.0f),
            e == 0 ? resolveAmpMsegPlayMode (values.modeSwitch, values.msegPlayMode) : values.msegPlayMode,
            renderSampleRate
        };

        auto& mseg = msegEnvelopes[e];

        // Deriving coefficients takes exponentials: done only when an input or the rate changed,
        // which gives the same blocks as preparing them every sub-block.
        if (! (inputs == envelopeInputs[e]))
        {
            auto& p = stageEnvelopes[e].getInactiveParameters();
            p.delay = inputs.delay;
            p.attack = inputs.attack;
            p.hold = inputs.hold;
            p.decay = inputs.decay;
            p.sustain = inputs.sustain;
            p.release = inputs.release;
            p.curve = inputs.curve;
            stageEnvelopes[e].activateInactiveParameters();

            mseg.setRateAndRelease (inputs.playMode == MsegEnvelope::envelopeMode ? inputs.msegTime : 1.0f, inputs.msegRelease);
            envelopeInputs[e] = inputs;
        }

        mseg.setPlayMode (inputs.playMode);

        // Only a changed switch is written, so the envelope may change its own loop between.
        const bool loop = resolveDiscrete (et.msegLoop, values.msegLoopEnabled ? 1 : 0) != 0;

        if (loop != msegLoopSeen[e])
        {
            mseg.setLoop (loop);
            msegLoopSeen[e] = loop;
        }

        mseg.setTempo (tempo);
        mseg.setSyncIndex (e == 0 ? values.msegRateSync : resolveDiscrete (et.msegRateSync, values.msegRateSync));
    }
}

//==============================================================================
void SynthVoice::advanceFilterRamps (VoiceSubBlock& entry, int offset, int length) noexcept
{
    entry.offset = offset;
    entry.length = length;
    entry.baseFrequency = 440.0f;

    std::array<float, numFilterRamps> values {};

    for (size_t i = 0; i < numFilterRamps; ++i)
        values[i] = length > 0 ? filterRamps[i].skip (length) : filterRamps[i].getCurrentValue();

    entry.cutoffA = values[0];
    entry.resonanceA = values[1];
    entry.driveA = values[2];
    entry.cutoffB = values[3];
    entry.resonanceB = values[4];
    entry.driveB = values[5];
    entry.balance = values[6];
    entry.filterEnvelopeLevel = filterEnvelopeLevel;
    entry.phaseSweepA = phaseSweep[0];
    entry.phaseSweepB = phaseSweep[1];
}
