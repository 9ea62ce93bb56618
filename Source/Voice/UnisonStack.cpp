/*
 * Turns unison settings into the per-lane constants that the inline sample loops of the class
 * read, and draws the random targets its drift steps through. Changing the settings only marks the
 * layout dirty; reseed at note start or prepareBlock at block start then does the work and clears
 * the mark, skipping a rebuild that would give the same layout. A rebuild has to be followed by
 * refreshLaneConstants, since interval, detune and gain lanes all derive from the layout. Drift
 * targets are drawn lazily, once the step index reaches the end of the set.
 */
#include "UnisonStack.h"

#include "VoiceSimdWide.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
constexpr float activity = 0.000001f;   // drift and phase randomness at or below this are off
}

#if ORVANE_VOICE_WIDE
 #pragma GCC push_options
 #pragma GCC target ("avx2,fma")

// Built for AVX2 and FMA whatever the rest of the file targets, so call it only after
// voicesimd8::isAvailable() has returned true.
static void drawTargetsWide (uint32_t* rng, float* rows, int lanes, uint32_t& shared, float* sharedDraws) noexcept
{
    voicesimd8::drawXorshiftRows (rng, rows, maxUnisonVoices, UnisonStack::driftSteps, lanes, shared, sharedDraws);
}

 #pragma GCC pop_options
#endif

UnisonStack::UnisonStack()
{
    seedVoiceRandomEngine (engine);
    // A xorshift state of 0 stays 0 for good, so the streams need a non-zero value even before the
    // first reseed.
    drift.copyRng.fill (1u);
    refreshLaneConstants();
}

void UnisonStack::setUnisonCharacter (float blend, float phaseRandom, float driftAmount, int mode) noexcept
{
    settings.blend = juce::jlimit (0.0f, 1.0f, blend);
    settings.phaseRandom = juce::jlimit (0.0f, 1.0f, phaseRandom);
    settings.drift = juce::jlimit (0.0f, 1.0f, driftAmount);
    settings.mode = mode;
    layoutDirty = true;
}

//==============================================================================
int UnisonStack::reseed (uint32_t seed, float* startPhases) noexcept
{
    // Seed 0 gets a fixed substitute. Each stream below hashes this base with its own constant or
    // copy number, which gives the stack, the copies and the layout engine different sequences
    // from one seed.
    const uint32_t base = seed != 0 ? seed : 0x6D2B79F5u;
    const bool driftOn = settings.drift > activity;

    drift.rng = ORVANE::mix (base ^ 0xC1F651C6u);
    drift.rng = drift.rng != 0 ? drift.rng : 1u;
    drift.value = driftOn ? ORVANE::xorshiftSigned (drift.rng) : 0.0f;

    const int voices = juce::jlimit (1, maxUnisonVoices, settings.voices);

    for (int i = 0; i < voices; ++i)
    {
        auto& rng = drift.copyRng[(size_t) i];
        rng = ORVANE::mix (base + (uint32_t) (i + 1) * 0x9E3779B9u);
        rng = rng != 0 ? rng : 1u;
        drift.copyValue[(size_t) i] = driftOn ? ORVANE::xorshiftSigned (rng) : 0.0f;
        // A fixed offset of up to 6 cents either way at full drift, 3 at drift 0.5. It is the
        // stream's second draw, so swapping it with the line above would change what a seed gives.
        drift.copyOffsetCents[(size_t) i] = driftOn ? ORVANE::xorshiftSigned (rng) * 6.0f * settings.drift : 0.0f;
    }

    // Marks the old targets as used up: the next drift sample refills from the new streams, by
    // then with the lane count of the layout built below.
    drift.stepIndex = driftSteps;

    // A reseeded engine gives new start phases, so the layout must be built again even
    // when its settings did not change.
    bool engineReseeded = false;

    if (settings.phaseRandom > activity)
    {
        const uint32_t engineSeed = ORVANE::mix (base ^ 0xA3C59AC3u);
        engine.seed (engineSeed != 0 ? engineSeed : 1u);
        layoutDirty = true;
        engineReseeded = true;
    }

    if (layoutDirty)
    {
        if (engineReseeded || settings != builtSettings || settings.mode == 4 || ! layoutEverBuilt)
        {
            updateDetunePow();
            rebuildLayout();
            refreshLaneConstants();
        }

        layoutDirty = false;
    }

    for (int i = 0; i < layout.count; ++i)
    {
        // Only the fraction is kept: a layout start phase of 4.75 starts its copy at 0.75 of a
        // cycle.
        const float start = layout.entries[(size_t) i].startPhase;
        startPhases[i] = start - std::floor (start);
    }

    return layout.count;
}

//==============================================================================
void UnisonStack::prepareBlock (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    bool refresh = updateDetunePow();

    if (layoutDirty)
    {
        // Unchanged settings give the same layout again in every mode but "Chaos", which draws
        // a new one (the start phases drawn meanwhile only matter after a reseed, which
        // rebuilds anyway).
        if (settings != builtSettings || settings.mode == 4 || ! layoutEverBuilt)
        {
            rebuildLayout();
            refresh = true;
        }

        layoutDirty = false;
    }

    if (refresh || settings.mode != constantsMode)
        refreshLaneConstants();

    drifting = settings.drift > activity && sampleRate > 0.0;
}

bool UnisonStack::updateDetunePow() noexcept
{
    if (settings.detune == cachedDetune)
        return false;

    cachedDetune = settings.detune;
    detunePow = std::pow (settings.detune, 0.65f);
    return true;
}

void UnisonStack::rebuildLayout() noexcept
{
    if (layoutMemo != nullptr && ! unisonLayoutDrawsFromEngine (settings))
        layout = layoutMemo->get (settings);
    else
        rebuildUnisonLayout (engine, settings, layout);

    builtSettings = settings;
    layoutEverBuilt = true;
    // Rounds up to whole groups of four: 1 to 4 copies take 4 lanes, 5 copies take 8.
    laneCount = (layout.count + laneWidth - 1) / laneWidth * laneWidth;
}

void UnisonStack::refreshLaneConstants() noexcept
{
    const float detune = settings.detune;
    const int mode = settings.mode;
    const float cents = unisonStackCentsRange (mode);
    const float hz = unisonHzSpread (mode) * detunePow;

    // Smoothstep from the Hz offset (0 at detune 0.2 and below) to the cents factor (1 from 0.75
    // on). Detune 0.475 gives t = 0.5 and a blend of 2 * 0.25 = 0.5.
    float t = juce::jlimit (0.0f, 1.0f, (detune - 0.2f) / 0.55f);
    detuneBlend = (3.0f - 2.0f * t) * t * t;

    // Covers all 16 lanes, not just the active ones, so that lanes freed by a smaller copy count
    // fall back to gain 0 and no detune.
    for (int c = 0; c < maxUnisonVoices; ++c)
    {
        const bool active = c < layout.count;
        const auto& entry = layout.entries[(size_t) c];
        const float w = active ? juce::jlimit (-1.5f, 1.5f, entry.detunePosition) : 0.0f;
        const float wHz = mode == 4 ? juce::jlimit (-1.0f, 1.0f, w) : w;

        interval[(size_t) c] = active ? entry.intervalRatio : 1.0f;
        centsRatio[(size_t) c] = centsToRatio (cents * w * detune);
        // The Hz offset stops at the mode's full spread while the cents factor follows positions
        // up to 1.5. With a 40 cent and 2.5 Hz mode at detune 1, position 1.5 gives 60 cents but
        // 2.5 Hz, not 3.75.
        hzOffset[(size_t) c] = juce::jmax (-hz, juce::jmin (hz, hz * wHz));
        gainLeft[(size_t) c] = active ? entry.gain * entry.panLeft : 0.0f;
        gainRight[(size_t) c] = active ? entry.gain * entry.panRight : 0.0f;
    }

    constantsMode = mode;
}

void UnisonStack::refillDriftTargets() noexcept
{
    if (settings.drift <= activity || sampleRate <= 0.0)
    {
        drift.stepIndex = driftSteps;
        return;
    }

    // The exponential is worked out again only when drift or rate changed. The low-pass cutoff
    // runs from 0.8 to 6 Hz; full drift at 48 kHz gives a smoothing of about 0.0008 per sample and
    // a common share of 0.3.
    if (settings.drift != drift.lastDrift || sampleRate != drift.lastSampleRate)
    {
        const float cutoff = 0.8f + 5.2f * settings.drift;
        drift.smoothing = 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * cutoff / (float) sampleRate);
        drift.globalShare = 0.15f + 0.15f * settings.drift;
        drift.lastDrift = settings.drift;
        drift.lastSampleRate = sampleRate;
    }

    // Each copy draws from its own stream, as the stack does, so drawing step by step across
    // the copies and the stack gives the same targets as drawing stream by stream. Lanes past
    // the copy count are silent and draw nothing; a note that plays more copies reseeds and
    // refills first.
    static_assert (sizeof (drift.copyTargets[0]) == maxUnisonVoices * sizeof (float), "target rows are contiguous");
    float* rows = drift.copyTargets[0].data();

   #if ORVANE_VOICE_WIDE
    // The wide routine takes whole wide groups only, so other lane counts use the narrow one even
    // where AVX2 is present.
    if (laneCount % voicesimd8::width == 0 && voicesimd8::isAvailable())
        drawTargetsWide (drift.copyRng.data(), rows, laneCount, drift.rng, drift.targets.data());
    else
   #endif
        voicesimd::drawXorshiftRows (drift.copyRng.data(), rows, maxUnisonVoices, driftSteps, laneCount,
                                     drift.rng, drift.targets.data());

    drift.stepIndex = 0;
}
