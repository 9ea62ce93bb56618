// SynthVoice, continued: the per-sample render of one sub-block. The sources run on blocks of
// samples wherever the signal flow allows it (so each source picks its compiled loop once per
// block); only feedback of oscillator 2 into oscillator 1, or a Delta modulator that feeds
// oscillator 1 while oscillator sync restarts it, needs the sample-by-sample order.

#include "SynthVoice.h"

#include "VoiceMath.h"
#include "VoiceTargets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using Ramp = VoiceRampBank::Ramp;

constexpr float deltaActivity = 1.0e-4f;

float clamp01 (float x) noexcept
{
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

bool sameBits (float a, float b) noexcept
{
    uint32_t x, y;
    std::memcpy (&x, &a, sizeof (x));
    std::memcpy (&y, &b, sizeof (y));
    return x == y;
}

bool anyNonZero (const float* values, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (values[i] != 0.0f)
            return true;

    return false;
}
} // namespace

//==============================================================================
void SynthVoice::reseedSources (uint32_t seed) noexcept
{
    // The stacks take the new note's copy count and phase randomness first, so that the
    // reseed lays out and starts the copies this note plays.
    configureSources();

    vaOscillators[0].reseed (seed ^ 0x11A2B3C4u);
    vaOscillators[1].reseed (seed ^ 0x55D6E7F8u);
    wavetableSources[0].reseed (seed ^ 0x13579BDFu);
    wavetableSources[1].reseed (seed ^ 0x2468ACE0u);
    forgeSources[0].reseed (seed ^ 0xCAFEBABEu);
    forgeSources[1].reseed (seed ^ 0x8BADF00Du);
}

void SynthVoice::pinTables() noexcept
{
    // Pinned once per render call: the blocks, and the tables they hold, stay alive until
    // releaseTables(), however often the message thread publishes meanwhile. Only the source an
    // oscillator plays reads a table, and the flux table only while flux is on; the other
    // sources are handed their tables again when they next play.
    auto tableOf = [] (const PublishedWavetable* block) noexcept { return block != nullptr ? block->table.get() : nullptr; };
    auto versionOf = [] (const PublishedWavetable* block) noexcept { return block != nullptr ? block->generation : 0; };

    for (size_t k = 0; k < 2; ++k)
    {
        const auto& engine = engines[k];

        if (engine.kind != EngineKind::table)
            continue;

        auto& slots = tableSlots.oscillators[k];
        auto& pinned = pinnedTables[k];
        const bool forge = engine.table == &forgeSources[k];
        pinned[forge ? 1 : 0] = forge ? slots.forge.pin() : slots.wavetable.pin();

        if (engine.fluxEnabled)
            pinned[2] = slots.dnaFlux.pin();

        const auto* played = pinned[forge ? 1 : 0];
        engine.table->setTables (tableOf (played), versionOf (played), tableOf (pinned[2]), versionOf (pinned[2]));
        tableReaders[k] = engine.table;
    }
}

void SynthVoice::releaseTables() noexcept
{
    for (size_t k = 0; k < 2; ++k)
    {
        if (tableReaders[k] != nullptr)
            tableReaders[k]->setTables (nullptr, nullptr);

        tableReaders[k] = nullptr;

        for (auto*& block : pinnedTables[k])
        {
            WavetableSlot::unpin (block);
            block = nullptr;
        }
    }
}

//==============================================================================
void SynthVoice::configureEngines() noexcept
{
    const auto& t = VoiceTargets::get();
    const auto& s = *snapshot;

    for (size_t k = 0; k < 2; ++k)
    {
        const auto& osc = s.oscillators[k];
        const auto& ot = t.oscillators[k];

        vaOscillators[k].setWaveform (oscillatorWaveform[k]);
        unisonMode[k] = resolveDiscrete (ot.unisonMode, osc.unisonMode);

        auto& engine = engines[k];
        const int type = sanitiseEngineType (osc.engineType);
        engine.kind = type == 0 ? EngineKind::virtualAnalog
                                : (type != 2 ? EngineKind::table
                                             : (locks.isGrainFieldActive ((int) k) ? EngineKind::grain : EngineKind::sample));
        engine.table = osc.forgeModeActive ? static_cast<TableOscillatorSource*> (&forgeSources[k])
                                           : static_cast<TableOscillatorSource*> (&wavetableSources[k]);
        engine.warpMode = resolveDiscrete (ot.warpMode, osc.warpMode);
        engine.fluxEnabled = osc.dnaFluxEnabled;
    }

    subOscillator.setWaveform (subWaveform);
    deltaModulator.setWaveform (deltaWaveform);

    const int mode = resolveDiscrete (t.syncMode, s.syncMode);
    syncKind = (mode == 1 || mode == 2) ? SyncKind::hard : ((mode == 3 || mode == 4) ? SyncKind::soft : SyncKind::off);
}

UnisonSettings SynthVoice::unisonSettingsFor (size_t k) const noexcept
{
    UnisonSettings unison;
    unison.voices = unisonVoices[k];
    unison.detune = clamp01 (unisonDetune[k]);
    unison.spread = clamp01 (unisonSpread[k]);
    unison.blend = clamp01 (unisonBlend[k]);
    unison.phaseRandom = clamp01 (unisonPhaseRandomTarget[k]);
    unison.drift = clamp01 (unisonDrift[k]);
    unison.mode = unisonMode[k];
    return unison;
}

bool SynthVoice::keepsUnisonSettings() const noexcept
{
    // "Chaos" lays its copies out afresh whenever it takes settings, equal ones too.
    for (size_t k = 0; k < 2; ++k)
    {
        const UnisonSettings unison = unisonSettingsFor (k);

        if (! (unison == unisonSettings[k]) || unison.mode == 4)
            return false;
    }

    return true;
}

void SynthVoice::configureSources() noexcept
{
    for (size_t k = 0; k < 2; ++k)
    {
        const UnisonSettings unison = unisonSettingsFor (k);

        // Kept from one sub-block to the next and written only when it changes, so that the
        // sources copy settings stored long before rather than read these back while their
        // narrower stores are still in flight, which the processor cannot forward. The values
        // are clamped or whole, never NaN or -0, so equal values are the same bits.
        if (! (unison == unisonSettings[k]))
            unisonSettings[k] = unison;

        const UnisonSettings& settings = unisonSettings[k];
        vaOscillators[k].setSettings (settings);
        wavetableSources[k].setSettings (settings);
        forgeSources[k].setSettings (settings);

        const auto kind = engines[k].kind;

        if (kind == EngineKind::sample || kind == EngineKind::grain)
            configureSampleEngine ((int) k, settings);
    }
}

//==============================================================================
template <typename Clamp>
bool SynthVoice::fillLane (int ramp, float* lane, int at, int n, Clamp clamp) noexcept
{
    auto& held = lanes.held[(size_t) ramp];

    if (ramps.isRunning (ramp))
    {
        ramps.fill (ramp, lane + at, n);

        for (int i = at; i < at + n; ++i)
            lane[i] = clamp (lane[i]);

        held.length = 0;
        return false;
    }

    // A resting ramp's lane already holds its value from an earlier sub-block, most of the time.
    // The lane holds one value from its start as far as held.length; a fill further on extends
    // that only where it joins it.
    const float value = clamp (ramps.getCurrent (ramp));
    const bool same = sameBits (held.value, value);

    if (held.length < at + n || ! same)
    {
        std::fill_n (lane + at, n, value);
        held.length = at == 0 || (same && held.length >= at) ? at + n : 0;
        held.value = value;
    }

    return true;
}

void SynthVoice::fillRampLanes (int at, int n) noexcept
{
    auto& w = lanes;
    auto& shape = w.shape;
    auto& resting = w.restingFill;

    // While no ramp moves and none was set since a fill that found them all at rest, every
    // lane, the base frequency and the shape are still what that fill left.
    const bool changed = ramps.takeChanges();
    const bool atRest = ! ramps.isAnyRunning();
    const std::array<EngineKind, 2> kinds { engines[0].kind, engines[1].kind };

    const bool sameRest = atRest && ! changed && resting.engines == kinds && resting.semitone1 == snapshot->oscillators[0].semitone
                          && resting.semitone2 == snapshot->oscillators[1].semitone;

    if (sameRest && resting.length >= at + n)
        return;

    // The fill below writes every lane from `at` on; the lanes before hold the same rest only
    // where an earlier fill at rest reached this far and nothing changed since.
    const int restingFrom = at == 0 || (sameRest && resting.length >= at) ? 0 : -1;
    resting.length = 0;

    if (atRest && restingFrom == 0)
        resting = { at + n, kinds, snapshot->oscillators[0].semitone, snapshot->oscillators[1].semitone };

    // Pitch: f = 440 x 2^((N - 69) / 12 + P / 12 + (semitone x 100 + C) / 1200), in double
    // precision. While none of its ramps moves, one evaluation serves the whole sub-block, and
    // the lanes keep it while nothing changes.
    const bool pitchMoving = ramps.isRunning (Ramp::glide) || ramps.isRunning (Ramp::pitchOffset1)
                             || ramps.isRunning (Ramp::pitchOffset2) || ramps.isRunning (Ramp::fine1)
                             || ramps.isRunning (Ramp::fine2);
    shape.steadyPitch = ! pitchMoving;

    const float semitone1 = snapshot->oscillators[0].semitone;
    const float semitone2 = snapshot->oscillators[1].semitone;

    auto frequencyOf = [] (double glideNote, double offset, double semitone, double cents) noexcept
    {
        return 440.0 * std::exp2 ((glideNote - 69.0) / 12.0 + offset / 12.0 + (semitone * 100.0 + cents) / 1200.0);
    };

    if (pitchMoving)
    {
        ramps.fill (Ramp::glide, w.glide.data() + at, n);
        ramps.fill (Ramp::pitchOffset1, w.pitch1.data() + at, n);
        ramps.fill (Ramp::pitchOffset2, w.pitch2.data() + at, n);
        ramps.fill (Ramp::fine1, w.fine1.data() + at, n);
        ramps.fill (Ramp::fine2, w.fine2.data() + at, n);

        for (int i = at; i < at + n; ++i)
        {
            const auto k = (size_t) i;
            w.frequency1[k] = (float) frequencyOf (w.glide[k], w.pitch1[k], semitone1, w.fine1[k]);
            w.frequency2[k] = (float) frequencyOf (w.glide[k], w.pitch2[k], semitone2, w.fine2[k]);
            w.halfFrequency[k] = w.frequency1[k] * 0.5f;
        }

        w.heldPitch.length = 0;
    }
    else
    {
        RenderLanes::PitchInputs inputs { ramps.getCurrent (Ramp::glide),
                                          ramps.getCurrent (Ramp::pitchOffset1), ramps.getCurrent (Ramp::fine1), semitone1,
                                          ramps.getCurrent (Ramp::pitchOffset2), ramps.getCurrent (Ramp::fine2), semitone2,
                                          at + n };

        if (! w.heldPitch.holds (inputs))
        {
            const double glideNote = inputs.glide;
            const auto f1 = (float) frequencyOf (glideNote, inputs.pitch1, semitone1, inputs.fine1);
            std::fill_n (w.frequency1.data() + at, n, f1);
            std::fill_n (w.frequency2.data() + at, n, (float) frequencyOf (glideNote, inputs.pitch2, semitone2, inputs.fine2));
            std::fill_n (w.halfFrequency.data() + at, n, f1 * 0.5f);

            // Held from the lanes' start only where the same pitch already reached `at`.
            auto before = inputs;
            before.length = at;
            const bool joins = at == 0 || w.heldPitch.holds (before);
            w.heldPitch = inputs;
            w.heldPitch.length = joins ? at + n : 0;
        }
    }

    const float glideNow = ramps.getCurrent (Ramp::glide);

    if (glideNow != w.baseFrequencyGlide)
    {
        baseFrequency = 440.0 * std::exp2 (((double) glideNow - 69.0) / 12.0);
        w.baseFrequencyGlide = glideNow;
    }

    // The engines' own lanes; a lane no engine reads only has its ramp moved on.
    const auto pulseWidthOf = [] (float x) noexcept { return std::clamp (x, 0.05f, 0.95f); };
    const auto warpOf = [] (float x) noexcept { return std::clamp (x, -1.0f, 1.0f); };
    const auto plain = [] (float x) noexcept { return x; };

    for (int k = 0; k < 2; ++k)
    {
        const auto kind = engines[(size_t) k].kind;
        const bool table = kind == EngineKind::table, analog = kind == EngineKind::virtualAnalog;

        auto lane = [&] (int ramp, RenderLanes::Lane& values, bool used, auto clamp) noexcept
        {
            if (used)
                fillLane (ramp + k, values.data(), at, n, clamp);
            else
                ramps.skip (ramp + k, n);
        };

        lane (Ramp::tablePosition1, k == 0 ? w.position1 : w.position2, table, clamp01);
        lane (Ramp::pulseWidth1, k == 0 ? w.pulseWidth1 : w.pulseWidth2, analog, pulseWidthOf);
        lane (Ramp::warpAmount1, k == 0 ? w.warp1 : w.warp2, table, warpOf);
        lane (Ramp::dnaFlux1, k == 0 ? w.flux1 : w.flux2, table, clamp01);

        // The sample gain ramp scales the grain engine; the sample source smooths its own gain.
        lane (Ramp::sampleGain1, k == 0 ? w.sampleGain1 : w.sampleGain2, kind == EngineKind::grain, plain);
    }

    ramps.skip (Ramp::fmAmount, n);

    // Cross-modulation. The Delta modulator runs only in samples where its level or a Delta FM
    // path uses it; a sub-block where neither can, skips it and its lanes altogether.
    const auto first = (size_t) at;
    const bool feedbackSteady = fillLane (Ramp::fmBToA, w.fmBA.data(), at, n, plain);
    shape.feedback = feedbackSteady ? w.fmBA[first] != 0.0f : anyNonZero (w.fmBA.data() + at, n);
    shape.noFmAToB = fillLane (Ramp::fmAToB, w.fmAB.data(), at, n, plain) && w.fmAB[first] == 0.0f;

    const bool deltaSteady = fillLane (Ramp::deltaLevel, w.deltaLevel.data(), at, n, plain)
                             & fillLane (Ramp::deltaAmount, w.deltaAmount.data(), at, n, plain)
                             & fillLane (Ramp::fmDeltaToA, w.fmDA.data(), at, n, plain)
                             & fillLane (Ramp::fmDeltaToB, w.fmDB.data(), at, n, plain);

    auto deltaActiveAt = [&w] (size_t k) noexcept
    {
        const float amount = w.deltaAmount[k];
        return w.deltaLevel[k] > deltaActivity || (amount > deltaActivity && (w.fmDA[k] > deltaActivity || w.fmDB[k] > deltaActivity));
    };

    shape.noDelta = deltaSteady && ! deltaActiveAt (first);

    if (shape.noDelta)
    {
        ramps.skip (Ramp::deltaRatio, n);
        ramps.skip (Ramp::deltaFeedback, n);
    }
    else
    {
        fillLane (Ramp::deltaRatio, w.deltaRatio.data(), at, n, plain);
        fillLane (Ramp::deltaFeedback, w.deltaFeedback.data(), at, n, plain);

        for (int i = at; i < at + n; ++i)
        {
            const auto k = (size_t) i;
            w.deltaFrequency[k] = w.frequency1[k] * w.deltaRatio[k];
            w.deltaActive[k] = deltaActiveAt (k) ? 1 : 0;
        }
    }

    // The mix: oscillator 1 takes level 1 x (1 - mix), oscillator 2 level 2 x mix.
    const bool mixSteady = fillLane (Ramp::mix, w.mix.data(), at, n, plain);
    const bool level1Steady = fillLane (Ramp::level1, w.level1.data(), at, n, plain);
    const bool level2Steady = fillLane (Ramp::level2, w.level2.data(), at, n, plain);
    shape.steadyGains = mixSteady && level1Steady && level2Steady;
    shape.unheard = { (level1Steady && clamp01 (w.level1[first]) == 0.0f) || (mixSteady && clamp01 (w.mix[first]) == 1.0f),
                      (level2Steady && clamp01 (w.level2[first]) == 0.0f) || (mixSteady && clamp01 (w.mix[first]) == 0.0f) };
    shape.subHeard = ! (fillLane (Ramp::subLevel, w.subLevel.data(), at, n, plain) && clamp01 (w.subLevel[first]) == 0.0f);
    shape.noiseHeard = ! (fillLane (Ramp::noiseLevel, w.noiseLevel.data(), at, n, plain) && clamp01 (w.noiseLevel[first]) == 0.0f);

    if (shape.noiseHeard)
        fillLane (Ramp::noiseColour, w.noiseColour.data(), at, n, plain);
    else
        ramps.skip (Ramp::noiseColour, n);
}

//==============================================================================
void SynthVoice::renderOscillator (int k, int start, int n, const float* phaseOffset) noexcept
{
    auto& w = lanes;
    const auto& engine = engines[(size_t) k];
    float* left = (k == 0 ? w.left1 : w.left2).data() + start;
    float* right = (k == 0 ? w.right1 : w.right2).data() + start;
    uint8_t* wrapped = (k == 0 ? w.wrap1 : w.wrap2).data() + start;

    switch (engine.kind)
    {
        case EngineKind::virtualAnalog:
            vaOscillators[(size_t) k].render ((k == 0 ? w.frequency1 : w.frequency2).data() + start,
                                              (k == 0 ? w.pulseWidth1 : w.pulseWidth2).data() + start,
                                              phaseOffset + start, left, right, wrapped, n, renderSampleRate);
            break;

        case EngineKind::table:
        {
            TableOscillatorSource::BlockInputs in;
            in.frequency = (k == 0 ? w.frequency1 : w.frequency2).data() + start;
            in.position = (k == 0 ? w.position1 : w.position2).data() + start;
            in.phaseOffset = phaseOffset + start;
            in.warpAmount = (k == 0 ? w.warp1 : w.warp2).data() + start;
            in.fluxAmount = (k == 0 ? w.flux1 : w.flux2).data() + start;
            in.warpMode = engine.warpMode;
            in.interpolation = snapshot->wavetableQuality;
            in.fluxEnabled = engine.fluxEnabled;
            // An oversampled voice reads only what its output rate can hold, so that its
            // down-sampling filter has nothing above that rate's half to fold back.
            in.bandRate = (float) baseSampleRate;
            // The readers' stretches lie on a grid of the lanes as long as the drift's steps,
            // wherever a span starts or oscillator 2 is cut at a sync point: at the base rate
            // one stretch takes two sub-blocks.
            in.cutEvery = UnisonStack::driftSteps;
            in.cutPhase = start % UnisonStack::driftSteps;
            engine.table->render (in, left, right, wrapped, n, renderSampleRate);
            break;
        }

        case EngineKind::sample:
        case EngineKind::grain:
            renderSampleEngine (k, start, n);
            break;

        case EngineKind::silent:
            silenceOscillator (k, start, n);
            break;
    }
}

void SynthVoice::silenceOscillator (int k, int start, int n) noexcept
{
    auto& w = lanes;
    std::fill_n ((k == 0 ? w.left1 : w.left2).data() + start, n, 0.0f);
    std::fill_n ((k == 0 ? w.right1 : w.right2).data() + start, n, 0.0f);
    std::fill_n ((k == 0 ? w.wrap1 : w.wrap2).data() + start, n, (uint8_t) 0);
}

void SynthVoice::renderDelta (int start, int n, bool restartAtWraps) noexcept
{
    auto& w = lanes;
    const int end = start + n;
    int i = start;

    while (i < end)
    {
        if (w.deltaActive[(size_t) i] == 0)
        {
            w.delta[(size_t) i] = 0.0f;
        }
        else
        {
            // A run of active samples, ending at the first oscillator 1 wrap when that restarts
            // the modulator.
            int last = i;

            while (last + 1 < end && w.deltaActive[(size_t) last + 1] != 0 && ! (restartAtWraps && w.wrap1[(size_t) last] != 0))
                ++last;

            deltaModulator.render (w.deltaFrequency.data() + i, w.deltaFeedback.data() + i, w.delta.data() + i, last - i + 1);
            i = last;
        }

        if (restartAtWraps && w.wrap1[(size_t) i] != 0)
            deltaModulator.restart();

        ++i;
    }
}

void SynthVoice::applySync (bool restartDelta) noexcept
{
    // A sample oscillator 2 restarts its players, a grain one its scan and spawn clock; the
    // Delta modulator follows only a cycling oscillator 2.
    const auto kind2 = engines[1].kind;
    restartDelta = restartDelta && (kind2 == EngineKind::virtualAnalog || kind2 == EngineKind::table);

    if (syncKind == SyncKind::hard || (syncKind == SyncKind::soft && syncAmount >= 0.999f))
    {
        if (kind2 == EngineKind::sample)
            sampleSources[1].syncRestart();
        else if (kind2 == EngineKind::grain)
            grainSources[1].requestReset();
    }

    if (syncKind == SyncKind::hard)
    {
        vaOscillators[1].restartPhases();
        wavetableSources[1].restartPhases();
        forgeSources[1].restartPhases();

        if (restartDelta)
            deltaModulator.restart();
    }
    else if (syncKind == SyncKind::soft)
    {
        const float amount = std::clamp (syncAmount, 0.0f, 1.0f);

        if (amount > 0.0f)
        {
            vaOscillators[1].scalePhases (amount);
            wavetableSources[1].scalePhases (amount);
            forgeSources[1].scalePhases (amount);
        }

        if (restartDelta && amount >= 0.999f)
            deltaModulator.restart();
    }
}

void SynthVoice::renderSourceSpan (int start, int n, bool oscillator1First) noexcept
{
    auto& w = lanes;
    const auto& shape = w.shape;
    const int end = start + n;
    const bool syncing = syncKind != SyncKind::off && engines[0].kind != EngineKind::silent
                         && engines[1].kind != EngineKind::silent;

    // A cycling oscillator that nothing hears and nothing reads (oscillator 1 through FM or its
    // sync wraps, oscillator 2 through feedback) is not run: while it stays so, its phase
    // cannot be observed, and it comes back with the phase it had, like a note that starts.
    const auto isCycling = [] (EngineKind kind) noexcept { return kind == EngineKind::virtualAnalog || kind == EngineKind::table; };
    const std::array<bool, 2> skipped { shape.unheard[0] && isCycling (engines[0].kind) && shape.noFmAToB && ! syncing,
                                        shape.unheard[1] && isCycling (engines[1].kind) && ! shape.feedback };

    auto run = [this, &skipped] (int k, int from, int length, const float* phaseOffset) noexcept
    {
        if (skipped[(size_t) k])
            silenceOscillator (k, from, length);
        else
            renderOscillator (k, from, length, phaseOffset);
    };

    if (oscillator1First)
    {
        // Chosen only when neither the Delta modulator nor oscillator 2 feeds oscillator 1.
        run (0, start, n, w.zero.data());
        renderDelta (start, n, syncing);
    }
    else if (shape.noDelta)
    {
        for (int i = start; i < end; ++i)
            w.offset1[(size_t) i] = 4.0f * w.fmBA[(size_t) i] * lastOscillator2Output;

        run (0, start, n, shape.feedback ? w.offset1.data() : w.zero.data());
    }
    else
    {
        renderDelta (start, n, false);

        for (int i = start; i < end; ++i)
        {
            const auto k = (size_t) i;
            w.offset1[k] = 4.0f * w.deltaAmount[k] * w.delta[k] * w.fmDA[k] + 4.0f * w.fmBA[k] * lastOscillator2Output;
        }

        run (0, start, n, w.offset1.data());
    }

    const float* offset2 = w.zero.data();

    if (! shape.noDelta)
    {
        for (int i = start; i < end; ++i)
        {
            const auto k = (size_t) i;
            w.offset2[k] = 4.0f * w.fmAB[k] * (w.left1[k] + w.right1[k]) * 0.5f + 4.0f * w.fmDB[k] * w.deltaAmount[k] * w.delta[k];
        }

        offset2 = w.offset2.data();
    }
    else if (! shape.noFmAToB)
    {
        for (int i = start; i < end; ++i)
        {
            const auto k = (size_t) i;
            w.offset2[k] = 4.0f * w.fmAB[k] * (w.left1[k] + w.right1[k]) * 0.5f;
        }

        offset2 = w.offset2.data();
    }

    // Oscillator 2 runs up to each wrap of oscillator 1, then takes the sync.
    int segment = start;

    if (syncing)
    {
        for (int i = start; i < end; ++i)
        {
            if (w.wrap1[(size_t) i] == 0)
                continue;

            run (1, segment, i + 1 - segment, offset2);
            applySync (! oscillator1First);
            segment = i + 1;
        }
    }

    if (segment < end)
        run (1, segment, end - segment, offset2);

    lastOscillator2Output = (w.left2[(size_t) end - 1] + w.right2[(size_t) end - 1]) * 0.5f;
}

//==============================================================================
template <bool SteadyGains, bool WithCommon>
void SynthVoice::mixSources (int at, int n) noexcept
{
    auto& w = lanes;
    const float m0 = clamp01 (w.mix[(size_t) at]);
    const float g10 = clamp01 (w.level1[(size_t) at]) * (1.0f - m0);
    const float g20 = clamp01 (w.level2[(size_t) at]) * m0;

    for (int i = at; i < at + n; ++i)
    {
        const auto k = (size_t) i;
        float g1 = g10, g2 = g20;

        if constexpr (! SteadyGains)
        {
            const float m = clamp01 (w.mix[k]);
            g1 = clamp01 (w.level1[k]) * (1.0f - m);
            g2 = clamp01 (w.level2[k]) * m;
        }

        float e = w.amplitude[k];
        e = e >= 0.0f ? (e <= 1.0f ? e : 1.0f) : 0.0f;    // NaN and negative levels silence the sample

        if constexpr (WithCommon)
        {
            w.outLeft[k] = (w.left2[k] * g2 + w.left1[k] * g1 + w.common[k]) * e;
            w.outRight[k] = (w.right2[k] * g2 + w.right1[k] * g1 + w.common[k]) * e;
        }
        else
        {
            w.outLeft[k] = (w.left2[k] * g2 + w.left1[k] * g1) * e;
            w.outRight[k] = (w.right2[k] * g2 + w.right1[k] * g1) * e;
        }
    }
}

//==============================================================================
bool SynthVoice::canRenderInSpan (const RenderLanes::Shape& shape) const noexcept
{
    // The table readers work through a span as through its sub-blocks one by one, only in
    // fewer calls; soft sync reads the sub-block's amount, feedback and the Delta modulator
    // work sample by sample.
    const auto spans = [] (EngineKind kind) noexcept { return kind == EngineKind::table || kind == EngineKind::silent; };
    return spans (engines[0].kind) && spans (engines[1].kind) && syncKind != SyncKind::soft && ! shape.feedback && shape.noDelta;
}

SynthVoice::PendingSubBlock SynthVoice::pendingSubBlockAt (int at, int n, int channelOffset) const noexcept
{
    PendingSubBlock entry { at, n, channelOffset, lanes.shape, {} };

    for (size_t k = 0; k < 2; ++k)
        entry.steadyPosition[k] = engines[k].kind == EngineKind::table
                                  && voicemath::isSteady ((k == 0 ? lanes.position1 : lanes.position2).data() + at, n);

    return entry;
}

bool SynthVoice::joinsSpan (const PendingSubBlock& next) const noexcept
{
    const auto& first = pendingSubBlocks[0];

    // A reader takes the cached rows of a table position steady through its block: a span
    // holds one steady position throughout, or none of its sub-blocks holds one still.
    if (next.shape.unheard != first.shape.unheard || next.shape.noFmAToB != first.shape.noFmAToB
        || next.steadyPosition != first.steadyPosition)
        return false;

    for (size_t k = 0; k < 2; ++k)
    {
        const auto& position = k == 0 ? lanes.position1 : lanes.position2;

        if (next.steadyPosition[k] && position[(size_t) next.at] != position[(size_t) first.at])
            return false;
    }

    return true;
}

void SynthVoice::renderPendingSources (float* const* channels, int numChannels) noexcept
{
    if (numPendingSubBlocks == 0)
        return;

    auto& w = lanes;
    const RenderLanes::Shape current = w.shape;
    const auto& first = pendingSubBlocks[0];
    const auto& last = pendingSubBlocks[(size_t) numPendingSubBlocks - 1];
    const int start = first.at, end = last.at + last.length;
    w.shape = first.shape;

    if (numPendingSubBlocks > 1)
    {
        renderSourceSpan (start, end - start, false);
    }
    else
    {
        // Sample by sample only where one source needs another's output of the same sample
        // before its own: oscillator 2 feeding oscillator 1, or a Delta modulator that both
        // feeds oscillator 1 and is restarted by oscillator 1's sync.
        const auto& shape = w.shape;
        const bool syncRestartsDelta = engines[0].kind != EngineKind::silent && engines[1].kind != EngineKind::silent
                                       && (syncKind == SyncKind::hard || (syncKind == SyncKind::soft && syncAmount >= 0.999f));
        bool anyDelta = false, deltaFeedsOscillator1 = false;

        if (! shape.noDelta)
        {
            for (int i = start; i < end; ++i)
            {
                const auto k = (size_t) i;
                anyDelta |= w.deltaActive[k] != 0;
                deltaFeedsOscillator1 |= w.deltaActive[k] != 0 && w.deltaAmount[k] * w.fmDA[k] != 0.0f;
            }
        }

        if (shape.feedback || (syncRestartsDelta && deltaFeedsOscillator1))
        {
            for (int i = start; i < end; ++i)
                renderSourceSpan (i, 1, false);
        }
        else
        {
            renderSourceSpan (start, end - start, syncRestartsDelta && anyDelta);
        }
    }

    for (int p = 0; p < numPendingSubBlocks; ++p)
    {
        const auto& entry = pendingSubBlocks[(size_t) p];
        w.shape = entry.shape;
        finishSubBlock (channels, numChannels, entry);
    }

    w.shape = current;
    numPendingSubBlocks = 0;
}

void SynthVoice::prepareSubBlock (int at, int n) noexcept
{
    fillRampLanes (at, n);

    // The envelopes do not depend on each other nor on the sources, so they run through the
    // sub-block before its sources; only the amplitude's values are used here.
    advanceEnvelopes (lanes.amplitude.data() + at, n);

    tablePositionDisplay[0].store (clamp01 (ramps.getCurrent (Ramp::tablePosition1)), std::memory_order_relaxed);
    tablePositionDisplay[1].store (clamp01 (ramps.getCurrent (Ramp::tablePosition2)), std::memory_order_relaxed);
    pitchDisplay.store (ramps.getTarget (Ramp::pitchOffset1) * 12.0f + ramps.getTarget (Ramp::fine1), std::memory_order_relaxed);
    cutoffDisplay.store (filterRamps[0].getTargetValue(), std::memory_order_relaxed);
    resonanceDisplay.store (filterRamps[1].getTargetValue(), std::memory_order_relaxed);
    fmDepthDisplay.store (ramps.getTarget (Ramp::fmAToB), std::memory_order_relaxed);
    warpDisplay.store (ramps.getTarget (Ramp::warpAmount1), std::memory_order_relaxed);
}

void SynthVoice::finishSubBlock (float* const* channels, int numChannels, const PendingSubBlock& entry) noexcept
{
    auto& w = lanes;
    const auto& shape = w.shape;
    const int at = entry.at, n = entry.length, end = at + n;

    // What sub oscillator, noise and Delta modulator add to both sides. An unheard sub
    // oscillator only moves its phase on. Unheard noise draws nothing: its stream is seeded
    // at random per voice, so the values skipped are unobservable, and its colour filter's
    // memory holds until it is heard again.
    bool withCommon = false;

    if (shape.subHeard)
    {
        subOscillator.render (w.halfFrequency.data() + at, 0.5f, w.sub.data() + at, n, renderSampleRate);

        for (int i = at; i < end; ++i)
            w.common[(size_t) i] = clamp01 (w.subLevel[(size_t) i]) * w.sub[(size_t) i];

        withCommon = true;
    }
    else
    {
        if (shape.steadyPitch)
            subOscillator.advance (w.halfFrequency[(size_t) at], n, renderSampleRate);
        else
            subOscillator.advance (w.halfFrequency.data() + at, n, renderSampleRate);
    }

    if (shape.noiseHeard)
    {
        if (! withCommon)
            std::fill_n (w.common.data() + at, n, 0.0f);

        for (int i = at; i < end; ++i)
        {
            const auto k = (size_t) i;
            const float r = noiseRandom.nextFloat();
            const float c = clamp01 (w.noiseColour[k]) * 0.5f;
            noiseState = (2.0f * r - 1.0f) * (1.0f - c) + c * noiseState;
            w.common[k] += clamp01 (w.noiseLevel[k]) * noiseState;
        }

        withCommon = true;
    }

    if (! shape.noDelta)
    {
        if (! withCommon)
            std::fill_n (w.common.data() + at, n, 0.0f);

        for (int i = at; i < end; ++i)
        {
            const auto k = (size_t) i;
            w.common[k] += (w.deltaActive[k] != 0 && w.deltaLevel[k] > 0.0f ? w.delta[k] * w.deltaLevel[k] : 0.0f);
        }

        withCommon = true;
    }

    if (shape.steadyGains)
        withCommon ? mixSources<true, true> (at, n) : mixSources<true, false> (at, n);
    else
        withCommon ? mixSources<false, true> (at, n) : mixSources<false, false> (at, n);

    std::copy_n (w.outLeft.data() + at, n, channels[0] + entry.channelOffset);

    if (numChannels >= 2)
        std::copy_n (w.outRight.data() + at, n, channels[1] + entry.channelOffset);
}
