// SynthVoice, continued: the "Sample" engine of each oscillator, played by its sample source or,
// with the grain field on, by its grain source. The note pins the oscillator's published sample
// when it starts and lets go of it when the voice ends.

#include "SynthVoice.h"

#include "VoiceTargets.h"

#include <algorithm>
#include <cmath>

namespace
{
using Field = ModDestinationValues;

// The sample destinations in the matrix's layout: start and gain of oscillator 1, then of
// oscillator 2, then the two crossfades and the two start randomisations.
constexpr int sampleStartField (int k) noexcept { return Field::sample + 2 * k; }
// Start and gain interleave per oscillator, so oscillator 2 (k = 1) has its start at sample + 2
// and its gain at sample + 3; the crossfades follow at + 4 and + 5, and the start randomisations
// at + 6 and + 7.
constexpr int sampleGainField (int k) noexcept { return Field::sample + 1 + 2 * k; }
constexpr int sampleCrossfadeField (int k) noexcept { return Field::sample + 4 + k; }
constexpr int sampleVariationField (int k) noexcept { return Field::sample + 6 + k; }
} // namespace

//==============================================================================
void SynthVoice::startSampleSources() noexcept
{
    // Pins from the previous note must go first: the loop below assigns a pin only when the
    // oscillator uses the sample engine and has a slot, so an old pointer would otherwise survive
    // or be overwritten without being unpinned.
    releaseSamples();

    const auto& targets = VoiceTargets::get();

    for (size_t k = 0; k < 2; ++k)
    {
        const auto& osc = snapshot->oscillators[k];

        if (isSampleEngine (osc.engineType) && link.sampleSlots[k] != nullptr)
            pinnedSamples[k] = link.sampleSlots[k]->pin();

        // Without a pin the asset is null, and both sources are still started with it. Both start
        // whichever one will render, so each has been given this note's asset.
        const auto* asset = pinnedSamples[k] != nullptr ? pinnedSamples[k]->source.get() : nullptr;
        // The two constants give the oscillators different seeds from the same noteSeed, so their
        // random choices need not match.
        sampleSources[k].noteOn (asset, noteSeed ^ (k == 0 ? 0x51A7E001u : 0x51A7E002u), note);

        const float seed = resolve (targets.oscillators[k].grainSeed, osc.grain.seed);
        // The finite test comes before the clamp because std::clamp passes NaN through; NaN and
        // infinity both become 0.5. The last member of the note identity counts oscillators from
        // 1.
        grainSources[k].noteOn (asset, { voiceIndex, noteCounter, note, (int) k + 1 }, std::isfinite (seed) ? std::clamp (seed, 0.0f, 1.0f) : 0.5f);
        grainSources[k].setStatusFlags (osc.grainFieldActive, locks.isGrainFieldActive ((int) k));
    }
}

void SynthVoice::releaseSamples() noexcept
{
    // The order matters: the sources hold a raw pointer into the pinned sample, so both are
    // stopped before the pin is given up.
    for (size_t k = 0; k < 2; ++k)
    {
        sampleSources[k].stop();
        grainSources[k].release();
        SampleSourceSlot::unpin (pinnedSamples[k]);
        // Clearing the pointer keeps a second call, such as the one at the next note start, from
        // giving the same pin back twice.
        pinnedSamples[k] = nullptr;
    }
}

//==============================================================================
void SynthVoice::configureSampleEngine (int oscillator, const UnisonSettings& unison) noexcept
{
    const auto k = (size_t) oscillator;
    const auto& osc = snapshot->oscillators[k];
    const auto& t = VoiceTargets::get().oscillators[k];
    const auto& d = destinations;

    // Only the settings of the engine in use are refreshed; the early return leaves the grain
    // settings as they were.
    if (engines[k].kind == EngineKind::sample)
    {
        auto& settings = sampleSettings[k];
        settings.mode = sampleMode[k];
        settings.start = resolve (t.sampleStart, osc.sample.start);
        settings.end = resolve (t.sampleEnd, osc.sample.end);
        settings.loopStart = resolve (t.sampleLoopStart, osc.sample.loopStart);
        settings.loopEnd = resolve (t.sampleLoopEnd, osc.sample.loopEnd);
        settings.crossfadeMs = resolve (t.sampleCrossfade, osc.sample.loopCrossfadeMs);
        settings.rootNote = sampleRootNote[k];
        settings.reverse = sampleReverse[k];
        settings.startRandom = resolve (t.sampleStartRandom, osc.sample.startRandom);
        settings.gain = resolve (t.sampleGain, osc.sample.gain);

        // These stay apart from the resolved settings and are handed over at render time.
        // renderSampleEngine reads them by index, so the order start, gain, crossfade, variation
        // must match there.
        sampleOffsets[k] = { d[sampleStartField (oscillator)], d[sampleGainField (oscillator)],
                             d[sampleCrossfadeField (oscillator)], d[sampleVariationField (oscillator)] };

        auto& source = sampleSources[k];
        source.setUnisonShape (unison.voices, unison.detune, unison.spread);
        source.setUnisonCharacter (unison.blend, unison.phaseRandom, unison.drift, unison.mode);
        return;
    }

    auto& settings = grainSettings[k];
    const auto& g = osc.grain;
    // This list, the pointers below and t.grainContinuous are paired by index, so a new or moved
    // field must change in all of them, and in the matrix layout too.
    const float plain[] { g.position, g.scanRate, g.sizeMs, g.density, g.spray, g.pitchSpread, g.coherence, g.stereoField, g.anchor };
    float* resolved[] { &settings.position, &settings.scanRate, &settings.sizeMs, &settings.density, &settings.spray,
                        &settings.pitchSpread, &settings.coherence, &settings.stereoField, &settings.anchor };

    for (size_t i = 0; i < t.grainContinuous.size(); ++i)
    {
        *resolved[i] = resolve (t.grainContinuous[i], plain[i]);
        // Each oscillator owns nine consecutive grain slots: the size (i = 2) of oscillator index
        // 1 is at grain + 9 + 2 = grain + 11.
        grainOffsets[k][i] = d[Field::grain + 9 * oscillator + (int) i];
    }

    settings.seed = g.seed;
    settings.direction = resolveDiscrete (t.grainDirection, g.direction);
    settings.window = resolveDiscrete (t.grainWindow, g.window);
    // The switch travels through the discrete resolver as 0 or 1, and any nonzero result freezes.
    settings.freeze = resolveDiscrete (t.grainFreeze, g.freeze ? 1 : 0) != 0;

    // The grain source clamps the unison values itself.
    auto& grains = grainSources[k];
    grains.setVoiceCount (unisonVoices[k]);
    grains.setDetuneAndSpread (unisonDetune[k], unisonSpread[k]);
    grains.setUnisonCharacter (unisonBlend[k], unisonPhaseRandomTarget[k], unisonDrift[k], unison.mode);
}

// Renders n samples from offset start into the voice's lanes. configureSampleEngine must have run
// for the current engine kind first, since the settings and offsets it stored are held fixed for
// the whole call while frequency is read per sample.
void SynthVoice::renderSampleEngine (int oscillator, int start, int n) noexcept
{
    auto& w = lanes;
    const auto k = (size_t) oscillator;
    const float* frequency = (k == 0 ? w.frequency1 : w.frequency2).data() + start;
    float* left = (k == 0 ? w.left1 : w.left2).data() + start;
    float* right = (k == 0 ? w.right1 : w.right2).data() + start;
    uint8_t* wrapped = (k == 0 ? w.wrap1 : w.wrap2).data() + start;

    if (engines[k].kind == EngineKind::grain)
    {
        // A grain cloud has no cycle, so it never drives sync.
        const float* gain = (k == 0 ? w.sampleGain1 : w.sampleGain2).data() + start;
        const auto& region = snapshot->oscillators[k].sample;
        auto& grains = grainSources[k];

        for (int i = 0; i < n; ++i)
        {
            float l = 0.0f, r = 0.0f;
            grains.renderSample (frequency[i], region.start, region.end, sampleRootNote[k], grainSettings[k],
                                 grainOffsets[k], l, r, renderSampleRate);
            // The grain engine takes its level from a per-sample gain lane here, whereas the
            // sample engine receives gain through its settings and offsets.
            left[i] = l * gain[i];
            right[i] = r * gain[i];
        }

        // The flags are cleared explicitly because the lane may still hold wraps written earlier.
        std::fill_n (wrapped, n, (uint8_t) 0);
        return;
    }

    const auto& offsets = sampleOffsets[k];
    auto& source = sampleSources[k];

    for (int i = 0; i < n; ++i)
    {
        source.renderSample (frequency[i], sampleSettings[k], offsets[0], offsets[1], offsets[2], offsets[3],
                             left[i], right[i], renderSampleRate);
        // The flag describes the sample just rendered, so it has to be read before the next
        // renderSample call.
        wrapped[i] = source.wrappedThisSample() ? 1 : 0;
    }
}
