#include "OscillatorTestSupport.h"
#include "Support/AudioThreadGuard.h"
#include "VoiceTestRig.h"
#include "Voice/VoiceSimdWide.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>

using orvane::test::VoiceRig;

namespace
{
/** Both oscillators virtual-analogue saws at one copy; oscillator 1 heard alone, no sub, no
    noise, no Delta.
*/
void plainSaws (ParameterSnapshot& s)
{
    for (auto& osc : s.oscillators)
    {
        osc.engineType = 0;
        osc.wave = 0;
        osc.unisonVoices = 1;
        osc.unisonDetune = 0.0f;
        osc.unisonPhaseRandom = 0.0f;
        osc.unisonDrift = 0.0f;
    }

    s.oscillators[0].level = 1.0f;
    s.oscillators[1].level = 1.0f;
    s.mix = 0.0f;
    s.subLevel = 0.0f;
    s.noiseLevel = 0.0f;
    s.deltaLevel = 0.0f;
    s.deltaAmount = 0.0f;
    s.deltaRatio = 1.0f;
}

/** Both oscillators on wavetables at unison 16 without phase randomness, oscillator 2 a fifth
    up, mixed half and half. */
void tableStacks (ParameterSnapshot& s, float detune, float spread, float position)
{
    for (auto& osc : s.oscillators)
    {
        osc.engineType = 1;
        osc.unisonVoices = 16;
        osc.unisonDetune = detune;
        osc.unisonSpread = spread;
        osc.unisonPhaseRandom = 0.0f;
        osc.wavetablePosition = position;
    }

    s.oscillators[1].semitone = 7.0f;
    s.mix = 0.5f;
}

void publish (WavetableSlot& slot, const std::shared_ptr<WavetableSet>& table)
{
    slot.publish (std::make_unique<PublishedWavetable> (table));
}

float peakOf (const juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getMagnitude (channel, 0, buffer.getNumSamples());
}

float differenceOf (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float worst = 0.0f;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

    return worst;
}

/** Renders one note of a rig configured by `setup` and returns the output after the first
    8192 samples, in which the parameter ramps settle from their prepared values and the
    filters' resamplers (whose narrow band edges keep the longest memory of what the ramps let
    through) forget.
*/
template <typename Setup>
juce::AudioBuffer<float> renderNote (Setup&& setup, int numSamples = 2048, int numChannels = 2)
{
    VoiceRig rig (1, 512, numChannels);
    plainSaws (rig.snapshot);
    setup (rig);
    rig.noteOn (60);

    for (int settled = 0; settled < 8192; settled += 512)
        rig.render (512, numChannels);

    juce::AudioBuffer<float> out (numChannels, numSamples);
    rig.render (out, 512);
    return out;
}
} // namespace

TEST (SynthVoiceRender, PlainSettingsChangedAfterSteadyBlocksReachTheSources)
{
    // Long steady stretches let the voice keep its per-sample values between sub-blocks; a
    // semitone or engine change, which moves no ramp, must still reach the sources at once.
    VoiceRig rig (1, 256);
    plainSaws (rig.snapshot);
    rig.noteOn (60);
    rig.render (2048);

    auto cyclesIn = [] (const juce::AudioBuffer<float>& out)
    {
        int rises = 0;   // a saw rises through zero once per cycle and falls back at its wrap

        for (int i = 1; i < out.getNumSamples(); ++i)
            rises += out.getSample (0, i - 1) < 0.0f && out.getSample (0, i) >= 0.0f ? 1 : 0;

        return rises;
    };

    const int before = cyclesIn (rig.render (4096));   // 261.6 Hz: about 22 cycles
    rig.snapshot.oscillators[0].semitone = 12.0f;
    const int octaveUp = cyclesIn (rig.render (4096));
    EXPECT_GE (before, 21);
    EXPECT_NEAR (octaveUp, 2 * before, 2);

    rig.snapshot.oscillators[0].engineType = 1;   // a wavetable engine without a table: silence
    rig.render (2048);                            // once the filters' tails have died away
    EXPECT_LT (peakOf (rig.render (1024), 0), 1.0e-6f);

    rig.snapshot.oscillators[0].engineType = 0;
    EXPECT_NEAR (cyclesIn (rig.render (4096)), octaveUp, 1);
}

TEST (SynthVoiceRender, DeltaModulatorRunsOnlyWhileHeardOrRoutedIntoAnOscillator)
{
    struct Case { const char* name; float level, amount, deltaToA, deltaToB; bool runs; };
    const Case cases[] = {
        { "silent and unrouted", 0.0f, 0.0f, 1.0f, 1.0f, false },
        { "heard", 0.5f, 0.0f, 0.0f, 0.0f, true },
        { "routed into oscillator 1", 0.0f, 0.5f, 1.0f, 0.0f, true },
        { "routed into oscillator 2", 0.0f, 0.5f, 0.0f, 1.0f, true },
        { "an amount without a route", 0.0f, 0.5f, 0.0f, 0.0f, false },
        { "levels at the threshold", 0.0001f, 0.0001f, 1.0f, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VoiceRig rig;
        plainSaws (rig.snapshot);
        rig.snapshot.deltaLevel = c.level;
        rig.snapshot.deltaAmount = c.amount;
        rig.snapshot.fmDepthDA = c.deltaToA;
        rig.snapshot.fmDepthDB = c.deltaToB;
        rig.noteOn (60);
        rig.render (1024);
        EXPECT_EQ (rig.voice().getDeltaModulator().getPhase() != 0.0f, c.runs);
    }
}

TEST (SynthVoiceRender, MixPicksTheOscillatorsSubAndNoiseStayOutsideIt)
{
    auto withOscillator2Square = [] (float mix, float level1, float level2)
    {
        return renderNote ([=] (VoiceRig& rig)
        {
            auto& s = rig.snapshot;
            s.oscillators[1].wave = 1;
            s.oscillators[1].semitone = 7.0f;
            s.mix = mix;
            s.oscillators[0].level = level1;
            s.oscillators[1].level = level2;
            s.subLevel = 0.5f;
            s.subWave = 0;
        });
    };

    EXPECT_EQ (differenceOf (withOscillator2Square (0.0f, 1.0f, 1.0f), withOscillator2Square (0.0f, 1.0f, 0.0f)), 0.0f)
        << "MIX 0 hears oscillator 1 only";
    EXPECT_EQ (differenceOf (withOscillator2Square (1.0f, 1.0f, 1.0f), withOscillator2Square (1.0f, 0.0f, 1.0f)), 0.0f)
        << "MIX 1 hears oscillator 2 only";
    EXPECT_GT (peakOf (withOscillator2Square (1.0f, 0.0f, 0.0f), 0), 0.2f) << "the sub oscillator sounds at its own level";
}

TEST (SynthVoiceRender, FeedbackFromOscillator2NeedsAnOscillator2ThatSounds)
{
    auto render = [] (bool tableless, float depth)
    {
        return renderNote ([=] (VoiceRig& rig)
        {
            rig.snapshot.oscillators[1].engineType = tableless ? 1 : 0;   // a wavetable engine without a table is silent
            rig.snapshot.fmDepthBA = depth;
        });
    };

    EXPECT_EQ (differenceOf (render (true, 0.0f), render (true, 4.0f)), 0.0f);
    EXPECT_GT (differenceOf (render (false, 0.0f), render (false, 4.0f)), 0.1f);
}

TEST (SynthVoiceRender, AnOscillatorNothingHearsOrReadsIsNotRunAndTheOutputStaysTheSame)
{
    struct Case { const char* name; int oscillator; float level1, level2, mix, fmAToB, fmBToA; int syncMode; bool runs; };
    const Case cases[] = {
        { "oscillator 2 at level 0", 1, 1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0, false },
        { "oscillator 2 mixed out", 1, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0, false },
        { "oscillator 2 at level 0 feeding back into oscillator 1", 1, 1.0f, 0.0f, 0.5f, 0.0f, 1.0f, 0, true },
        { "oscillator 1 at level 0", 0, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0, false },
        { "oscillator 1 mixed out", 0, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, false },
        { "oscillator 1 at level 0 modulating oscillator 2", 0, 0.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0, true },
        { "oscillator 1 at level 0 syncing oscillator 2", 0, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f, 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        auto render = [&c] (bool unheardIsSilent, double* phaseMoved)
        {
            VoiceRig rig (1, 512);
            plainSaws (rig.snapshot);
            auto& s = rig.snapshot;
            s.oscillators[1].semitone = 7.0f;
            s.oscillators[0].level = c.level1;
            s.oscillators[1].level = c.level2;
            s.mix = c.mix;
            s.fmDepthAB = c.fmAToB;
            s.fmDepthBA = c.fmBToA;
            s.syncMode = c.syncMode;

            if (unheardIsSilent)
                s.oscillators[(size_t) c.oscillator].engineType = 1;   // a wavetable engine without a table

            rig.noteOn (60);
            rig.render (8192);   // the levels and the mix ramp from their prepared values first, and the filters' resamplers forget them
            const double phaseBefore = rig.voice().getVaOscillator (c.oscillator).getPhase (0);
            juce::AudioBuffer<float> out (2, 2048);
            rig.render (out, 512);

            if (phaseMoved != nullptr)
                *phaseMoved = std::abs (rig.voice().getVaOscillator (c.oscillator).getPhase (0) - phaseBefore);

            return out;
        };

        double phaseMoved = 0.0;
        const auto out = render (false, &phaseMoved);
        EXPECT_EQ (phaseMoved > 0.0, c.runs);
        EXPECT_GT (peakOf (out, 0), 0.1f);

        if (! c.runs)
        {
            EXPECT_EQ (differenceOf (out, render (true, nullptr)), 0.0f) << "the other oscillator alone";
        }
    }
}

TEST (SynthVoiceRender, HardSyncRestartsOscillator2AndTheDeltaModulatorAtEachWrapOfOscillator1)
{
    // After oscillator 1's last wrap both restarted from 0: oscillator 2 (a fifth up) has run
    // 1.5 times as far as oscillator 1 since then, and the Delta modulator (ratio 1) as far.
    // Oscillator 1 had already moved on by less than one increment when it wrapped.
    for (int mode : { 1, 2, 3 })
    {
        SCOPED_TRACE (mode);
        VoiceRig rig;
        plainSaws (rig.snapshot);
        auto& s = rig.snapshot;
        s.oscillators[1].semitone = 7.0f;
        s.mix = 0.5f;   // oscillator 2 heard: one that nothing hears is not run
        s.syncMode = mode;
        s.syncAmount = mode == 3 ? 1.0f : 0.0f;   // "Soft" at full amount restarts as well
        s.deltaLevel = 0.5f;
        rig.noteOn (60);

        const double f1 = 440.0 * std::pow (2.0, -9.0 / 12.0);
        const double ratio = std::pow (2.0, 7.0 / 12.0);
        const double increment = f1 / VoiceRig::sampleRate;

        rig.render (512);   // the Delta ratio ramps up from its prepared value first

        for (int block = 0; block < 6; ++block)
        {
            rig.render (333);
            const double p1 = rig.voice().getVaOscillator (0).getPhase (0);
            const double p2 = rig.voice().getVaOscillator (1).getPhase (0);
            const double pd = rig.voice().getDeltaModulator().getPhase();

            const double behind2 = p1 * ratio - p2 - std::floor (p1 * ratio - p2);
            EXPECT_LT (behind2, increment * ratio + 1.0e-4) << "block " << block;
            EXPECT_GE (p1 - pd, -1.0e-5) << "block " << block;
            EXPECT_LT (p1 - pd, increment + 1.0e-5) << "block " << block;
        }
    }
}

TEST (SynthVoiceRender, NoiseColourIsAOnePoleLowPassWithCoefficientOneHalf)
{
    // Colour 1 filters white noise by 0.5 / (1 - 0.5 z^-1): no change at low frequencies and
    // 0.25 / 1.25, -7 dB, at a quarter of the rate. The voice's filters, kept in their linear
    // range, shape both alike.
    constexpr int order = 17;
    constexpr int size = 1 << order;

    auto spectrum = [] (float colour)
    {
        auto out = renderNote ([=] (VoiceRig& rig)
        {
            auto& s = rig.snapshot;
            s.oscillators[0].level = 0.0f;
            s.oscillators[1].level = 0.0f;
            s.noiseLevel = 0.01f;    // quiet enough for the filters to stay linear
            s.noiseColour = colour;
        }, size + 4096, 1);

        std::vector<float> data ((size_t) size * 2, 0.0f);
        std::copy_n (out.getReadPointer (0, 4096), size, data.data());
        juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data());
        return data;
    };

    const auto white = spectrum (0.0f);
    const auto coloured = spectrum (1.0f);

    auto bandRatioDb = [&] (double lowHz, double highHz)
    {
        double a = 0.0, b = 0.0;

        for (int k = (int) (lowHz / VoiceRig::sampleRate * size); k < (int) (highHz / VoiceRig::sampleRate * size); ++k)
        {
            a += (double) coloured[(size_t) k] * coloured[(size_t) k];
            b += (double) white[(size_t) k] * white[(size_t) k];
        }

        return 10.0 * std::log10 (a / b);
    };

    EXPECT_NEAR (bandRatioDb (200.0, 1000.0), 10.0 * std::log10 (0.25 / (1.25 - std::cos (2.0 * 3.14159265 * 600.0 / 48000.0))), 0.5);
    EXPECT_NEAR (bandRatioDb (11500.0, 12500.0), 10.0 * std::log10 (0.25 / 1.25), 0.5);
}

TEST (SynthVoiceRender, MonoBlockTakesTheLeftMix)
{
    // Two copies panned hard apart: the left copy alone reaches a mono output.
    auto setup = [] (VoiceRig& rig)
    {
        auto& s = rig.snapshot;
        s.oscillators[0].unisonVoices = 2;
        s.oscillators[0].unisonSpread = 1.0f;
        s.oscillators[0].unisonDetune = 0.5f;
    };

    const auto stereo = renderNote (setup, 2048, 2);
    const auto mono = renderNote (setup, 2048, 1);

    float sideDifference = 0.0f;

    for (int i = 0; i < 2048; ++i)
        sideDifference = std::max (sideDifference, std::abs (stereo.getSample (0, i) - stereo.getSample (1, i)));

    EXPECT_GT (sideDifference, 0.1f) << "the copies are apart";

    for (int i = 0; i < 2048; ++i)
        ASSERT_NEAR (mono.getSample (0, i), stereo.getSample (0, i), 1.0e-6f) << i;
}

TEST (SynthVoiceRender, WavetableEnginesPlayThePinnedTableOfTheirSlot)
{
    const auto table = orvane::test::makeSawSet();

    struct Case { const char* name; bool forgeMode; bool intoWavetableSlot; bool intoForgeSlot; bool sounds; };
    const Case cases[] = {
        { "wavetable slot, wavetable engine", false, true, false, true },
        { "no table: silence", false, false, false, false },
        { "Forge mode plays the Forge slot", true, false, true, true },
        { "Forge mode ignores the wavetable slot", true, true, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VoiceRig rig;
        plainSaws (rig.snapshot);
        rig.snapshot.oscillators[0].engineType = 1;
        rig.snapshot.oscillators[0].forgeModeActive = c.forgeMode;

        auto& slots = rig.voice().getTableSlots().oscillators[0];

        if (c.intoWavetableSlot)
            publish (slots.wavetable, table);

        if (c.intoForgeSlot)
            publish (slots.forge, table);

        rig.noteOn (57);
        const auto out = rig.render (2048);
        EXPECT_EQ (peakOf (out, 0) > 0.1f, c.sounds);
    }
}

TEST (SynthVoiceRender, SteadyWavetableRenderingAllocatesNothingWhileTablesAndFiltersChange)
{
    constexpr int numVoices = 16;
    VoiceRig rig (numVoices, 256);
    auto& s = rig.snapshot;

    for (auto& osc : s.oscillators)
    {
        osc.engineType = 1;
        osc.unisonVoices = 16;
        osc.unisonDetune = 0.4f;
        osc.unisonSpread = 1.0f;
        osc.unisonDrift = 0.5f;
        osc.unisonPhaseRandom = 1.0f;
        osc.unisonMode = 4;
        osc.warpMode = 7;
        osc.warpAmount = 0.3f;
        osc.dnaFluxEnabled = true;
        osc.dnaFluxAmount = 0.5f;
        osc.level = 0.5f;
    }

    s.oscillators[1].semitone = 7.0f;
    s.mix = 0.5f;
    s.syncMode = 2;
    s.deltaLevel = 0.2f;
    s.deltaAmount = 0.3f;
    s.fmDepthDA = 0.5f;
    s.fmDepthAB = 0.3f;
    s.oversampling = 1;

    const std::vector<std::shared_ptr<WavetableSet>> tables { orvane::test::makeSawSet(), orvane::test::makeSawSet() };

    auto publishAll = [&] (int which)
    {
        for (auto* voice : rig.voices)
            for (auto& osc : voice->getTableSlots().oscillators)
            {
                publish (osc.wavetable, tables[(size_t) which]);
                publish (osc.dnaFlux, tables[(size_t) (1 - which)]);
            }
    };

    publishAll (0);
    juce::AudioBuffer<float> out (2, 256);
    rig.render (out);

    for (int v = 0; v < numVoices; ++v)
        rig.noteOn (40 + 2 * v, 0.8f, v);

    rig.render (out);

    for (int block = 0; block < 24; ++block)
    {
        publishAll (block % 2);            // the message thread's side: allocates
        s.filters[0].type = block % 13;
        s.filters[1].type = (block * 5) % 13;

        orvane::test::AudioThreadGuard guard;
        rig.render (out);
        guard.disarm();

        SCOPED_TRACE (block);
        EXPECT_GT (out.getMagnitude (0, 0, 256), 0.0f);
        ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
    }
}

// The voices' filter passes run two at a time side by side; the output is still the sum each
// voice's own render would add, sample for sample: with both ladders in both slots and with
// other types, whole and uneven calls, voices that differ in their notes and settings, and a
// voice that falls silent and frees itself on the way; at 1x, at 2x (where the slots take the
// voices' own samples) and at 4x.
TEST (SynthVoiceRender, VoicesFilteredTwoAtATimeSoundAsEachOnItsOwn)
{
    using ORVANEFilters::FilterType;
    struct Case
    {
        FilterType typeA, typeB;
        int callSize, oversampling;
    };
    const Case cases[] {
        { FilterType::lp24Ladder, FilterType::varislopeLpf, 256, 0 },
        { FilterType::lp24Ladder, FilterType::varislopeLpf, 37, 0 },
        { FilterType::varislopeLpf, FilterType::lp24Ladder, 256, 0 },
        { FilterType::varislopeLpf, FilterType::lp24Ladder, 37, 0 },
        { FilterType::lp24Ladder, FilterType::hp12, 256, 0 },
        { FilterType::lp24Ladder, FilterType::hp12, 37, 0 },
        { FilterType::lp24Ladder, FilterType::varislopeLpf, 256, 1 },
        { FilterType::lp24Ladder, FilterType::varislopeLpf, 37, 1 },
        { FilterType::lp24Ladder, FilterType::hp12, 37, 1 },
        { FilterType::lp24Ladder, FilterType::varislopeLpf, 37, 2 },
    };

    for (const auto& [typeA, typeB, callSize, oversampling] : cases)
    {
        {
            SCOPED_TRACE (testing::Message() << "types " << (int) typeA << "/" << (int) typeB << ", calls of " << callSize
                                             << ", oversampling " << oversampling);
            constexpr int numVoices = 5;
            VoiceRig together (numVoices, 256), alone (numVoices, 256);

            for (auto* rig : { &together, &alone })
            {
                auto& s = rig->snapshot;
                plainSaws (s);
                s.filters[0] = { (int) typeA, 1500.0f, 0.6f, 0.3f, 0.0f, 0 };
                s.filters[1] = { (int) typeB, 4000.0f, 0.3f, 0.0f, 0.0f, 0 };
                s.envelopes[0].release = 0.01f;
                s.routes[0] = { 13, 8, 0, 0, 0.5f }; // velocity on the cutoff: every voice filters with its own settings
                s.oversampling = oversampling;
                juce::AudioBuffer<float> warm (2, 256);
                rig->render (warm);

                for (int v = 0; v < numVoices; ++v)
                    rig->noteOn (45 + 5 * v, 0.3f + 0.15f * (float) v, v);
            }

            juce::AudioBuffer<float> a (2, 256), b (2, 256);

            for (int block = 0; block < 12; ++block)
            {
                if (block == 3)
                {
                    together.noteOff (1);
                    alone.noteOff (1);
                }

                together.render (a, callSize);
                b.clear();

                for (int start = 0; start < b.getNumSamples(); start += callSize)
                    for (auto* v : alone.voices)
                        v->renderNextBlock (b, start, std::min (callSize, b.getNumSamples() - start));

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < a.getNumSamples(); ++i)
                        ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "block " << block << ", channel " << ch << ", sample " << i;
            }

            EXPECT_FALSE (together.voice (1).isVoiceActive());
            EXPECT_GT (a.getMagnitude (0, 0, 256), 0.0f);
        }
    }
}

/*  Wavetables nothing bends play at the base rate whatever the oversampling: their tables
    hold only what the base rate can, and the filter slots oversample themselves, so such a
    note at 2x and 4x is the note at 1x, sample for sample. Anything that bends a phase, or a
    source that is no wavetable, holds the note to the oversampled rate, also when only a
    route could bend it; an oscillator nobody hears does not count. A note keeps its rate
    while the patch changes under it; the next note takes the new one.
*/
TEST (SynthVoiceRender, WavetablesNothingBendsPlayAtTheBaseRateWhateverTheOversampling)
{
    const auto table = orvane::test::makeSawSet();
    const auto tables = [&table] (VoiceRig& rig) {
        auto& s = rig.snapshot;

        for (auto& osc : s.oscillators)
        {
            osc.engineType = 1;
            osc.unisonVoices = 4;
            osc.unisonDetune = 0.3f;
            osc.wavetablePosition = 0.4f;
        }

        s.mix = 0.5f;

        for (auto& osc : rig.voice().getTableSlots().oscillators)
            publish (osc.wavetable, table);
    };

    const auto once = renderNote ([&] (VoiceRig& rig) { tables (rig); });
    ASSERT_GT (peakOf (once, 0), 0.05f);

    for (const int oversampling : { 1, 2 })
    {
        SCOPED_TRACE (testing::Message() << "oversampling " << oversampling);
        const auto out = renderNote ([&] (VoiceRig& rig) {
            tables (rig);
            rig.snapshot.oversampling = oversampling;
        });
        EXPECT_EQ (differenceOf (out, once), 0.0f);
    }

    using Setting = void (*) (ParameterSnapshot&);
    const std::pair<const char*, Setting> bending[] {
        { "warp", [] (ParameterSnapshot& s) { s.oscillators[1].warpMode = 1; } },
        { "DNA flux", [] (ParameterSnapshot& s) { s.oscillators[0].dnaFluxEnabled = true; } },
        { "FM", [] (ParameterSnapshot& s) { s.fmDepthAB = 0.5f; } },
        { "a route to FM", [] (ParameterSnapshot& s) { s.routes[0] = { 1, 124, 0, 0, 0.5f }; } },
        { "sync", [] (ParameterSnapshot& s) { s.syncMode = 1; } },
        { "Delta", [] (ParameterSnapshot& s) { s.deltaLevel = 0.5f; } },
        { "sub oscillator", [] (ParameterSnapshot& s) { s.subLevel = 0.5f; } },
        { "noise", [] (ParameterSnapshot& s) { s.noiseLevel = 0.5f; } },
        { "an analogue oscillator", [] (ParameterSnapshot& s) { s.oscillators[1].engineType = 0; } },
    };

    for (const auto& [name, bend] : bending)
    {
        SCOPED_TRACE (name);
        VoiceRig rig (1, 256);
        plainSaws (rig.snapshot);
        tables (rig);
        rig.snapshot.oversampling = 1;
        bend (rig.snapshot);
        rig.noteOn (60);
        rig.render (256);
        EXPECT_EQ (rig.voice().getRenderSampleRate(), 96000.0);
        EXPECT_FALSE (rig.voice().playsSourcesAtBaseRate());
    }

    // Oscillator 2 unheard: its analogue engine does not count.
    VoiceRig rig (1, 256);
    plainSaws (rig.snapshot);
    tables (rig);
    rig.snapshot.oversampling = 1;
    rig.snapshot.oscillators[1].engineType = 0;
    rig.snapshot.mix = 0.0f;
    rig.noteOn (60);
    rig.render (256);
    EXPECT_EQ (rig.voice().getRenderSampleRate(), 48000.0);
    EXPECT_TRUE (rig.voice().playsSourcesAtBaseRate());

    // FM turned up under a held note leaves it playing; the next note renders oversampled.
    rig.snapshot.mix = 0.5f;
    rig.snapshot.oscillators[1].engineType = 1;
    rig.snapshot.fmDepthAB = 0.5f;
    rig.render (256);
    EXPECT_EQ (rig.voice().getRenderSampleRate(), 48000.0);
    EXPECT_GT (peakOf (rig.render (256), 0), 0.01f);
    rig.noteOff (0, false);
    rig.render (256);
    rig.noteOn (64);
    rig.render (256);
    EXPECT_EQ (rig.voice().getRenderSampleRate(), 96000.0);
}

/*  A note reads its tables at its own positions from its first sample: the position ramps
    take the note's first targets at once, on a voice's first note (whose ramps were at 0) and
    on a note whose velocity moves the position away from the last note's, so that the first
    block reads the rows of a position that holds still. Later moves still glide.
*/
TEST (SynthVoiceRender, ANoteReadsItsTablesAtItsOwnPositionsFromItsFirstSample)
{
    using Ramp = VoiceRampBank::Ramp;
    VoiceRig rig (1, 256);
    auto& s = rig.snapshot;
    plainSaws (s);

    for (auto& osc : s.oscillators)
        osc.engineType = 1;

    s.oscillators[0].wavetablePosition = 0.2f;
    s.oscillators[1].wavetablePosition = 0.7f;
    s.routes[0] = { 13, 33, 0, 0, 0.5f }; // velocity on position 1

    for (auto& osc : rig.voice().getTableSlots().oscillators)
        publish (osc.wavetable, orvane::test::makeSawSet());

    const auto& ramps = rig.voice().getRamps();
    std::vector<float> positions;

    for (const float velocity : { 0.2f, 1.0f })
    {
        SCOPED_TRACE (testing::Message() << "velocity " << velocity);
        rig.noteOn (60, velocity);
        rig.render (16);
        EXPECT_FALSE (ramps.isRunning (Ramp::tablePosition1));
        EXPECT_FALSE (ramps.isRunning (Ramp::tablePosition2));
        EXPECT_EQ (ramps.getCurrent (Ramp::tablePosition2), 0.7f);
        positions.push_back (ramps.getCurrent (Ramp::tablePosition1));
        rig.render (256);
    }

    EXPECT_GT (positions[0], 0.2f);
    EXPECT_GT (positions[1], positions[0]);

    s.oscillators[1].wavetablePosition = 0.3f;
    rig.render (16);
    EXPECT_TRUE (ramps.isRunning (Ramp::tablePosition2));
}

// The eight-lane code and the four-lane baseline every x86-64 processor runs give the same
// sound: sixteen voices of two tables at unison 16 through both ladders, at 1x and at 2x,
// rendered once with the eight lanes (where the processor has them) and once held to the
// baseline, differ by less than -100 dB of the output's peak. The lanes differ only in the
// order a sum across them adds up and in a multiply-add rounded once instead of twice.
TEST (SynthVoiceRender, TheBaselineAndTheEightLanePathsSoundTheSame)
{
   #if ! ORVANE_VOICE_WIDE
    GTEST_SKIP() << "this build has no eight-lane code";
   #else
    for (const int oversampling : { 0, 1 })
    {
        SCOPED_TRACE (testing::Message() << "oversampling " << oversampling);
        std::array<juce::AudioBuffer<float>, 2> outputs;
        const auto table = orvane::test::makeSawSet();

        for (const bool eightLanes : { true, false })
        {
            voicesimd8::eightLanesAllowed().store (eightLanes);
            constexpr int numVoices = 4;
            VoiceRig rig (numVoices, 256);
            auto& s = rig.snapshot;

            tableStacks (s, 0.35f, 0.8f, 0.4f);

            for (auto& osc : s.oscillators)
                osc.level = 0.8f;

            s.oversampling = oversampling;
            s.subLevel = oversampling > 0 ? 0.05f : 0.0f; // holds the voices to the oversampled sources
            s.filters[0] = { (int) ORVANEFilters::FilterType::lp24Ladder, 2000.0f, 0.3f, 0.2f, 0.0f, 0 };
            s.filters[1] = { (int) ORVANEFilters::FilterType::varislopeLpf, 5000.0f, 0.1f, 0.0f, 0.0f, 0 };
            s.filterBalance = 0.5f;

            for (auto* voice : rig.voices)
                for (auto& osc : voice->getTableSlots().oscillators)
                    publish (osc.wavetable, table);

            juce::AudioBuffer<float> warm (2, 256);
            rig.render (warm);

            for (int v = 0; v < numVoices; ++v)
                rig.noteOn (40 + 5 * v, 0.8f, v);

            auto& out = outputs[eightLanes ? 0 : 1];
            out.setSize (2, 256 * 24);
            rig.render (out, 256);
        }

        voicesimd8::eightLanesAllowed().store (true);
        const auto peak = outputs[0].getMagnitude (0, outputs[0].getNumSamples());
        ASSERT_GT (peak, 0.05f);
        const auto differenceDb = juce::Decibels::gainToDecibels (differenceOf (outputs[0], outputs[1]) / peak, -300.0f);
        EXPECT_LT (differenceDb, -100.0f);
        std::printf ("[ measured ] baseline against eight lanes, oversampling %d: %.1f dB\n", oversampling, differenceDb);
    }
   #endif
}

// A voice runs the sources of neighbouring sub-blocks together where nothing they read but
// their lanes changes between them: the samples must be those of the sub-blocks one by one,
// which a voice rendered in calls of one sub-block gives (once the note's attack, which an
// envelope steps through by calls, is over). An LFO moves oscillator 1's unison detune part of
// the time (a sub-block's unison settings reach only its own samples); oscillator 2's table
// position steps once, so that sub-blocks reading a position held still meet
// ones whose position glides. High notes, where the reads of a held position differ from the
// gliding reads in their last bits. None drifts: the voices seed their drift afresh per note,
// and a drifting stack at the base rate steps through two sub-blocks as one stretch when they
// run together, as two in calls of one sub-block.
TEST (SynthVoiceRender, SubBlocksRenderedTogetherSoundAsEachOnItsOwn)
{
    const auto table = std::make_shared<WavetableSet>();
    table->initBasicShapes();
    juce::AudioBuffer<float> lfos (1, 256);

    for (int i = 0; i < 256; ++i)
    {
        lfos.setSample (0, i, i < 100 ? 0.0f : 0.5f * std::sin (0.05f * (float) i));
    }

    for (const int oversampling : { 0, 1 })
    {
        SCOPED_TRACE (testing::Message() << "oversampling " << oversampling);
        std::array<juce::AudioBuffer<float>, 2> outputs;

        for (const int callSize : { 16, 256 })
        {
            VoiceRig rig (1, 256);
            auto& s = rig.snapshot;
            plainSaws (s);

            tableStacks (s, 0.3f, 0.5f, 0.3f);
            s.wavetableQuality = 1;
            s.oversampling = oversampling;
            s.subLevel = oversampling > 0 ? 0.05f : 0.0f;   // holds the sources to the oversampled rate
            s.routes[0] = { 1, 23, 0, 0, 0.4f };            // LFO 1 on oscillator 1's unison detune

            for (auto& osc : rig.voice().getTableSlots().oscillators)
                publish (osc.wavetable, table);

            rig.voice().setModulationSources (&lfos);
            rig.noteOn (100);

            auto& out = outputs[callSize == 16 ? 0 : 1];
            out.setSize (2, 256 * 12);
            juce::AudioBuffer<float> block (2, 256);

            for (int b = 0; b < 4; ++b)
                rig.render (block);

            // Calls of callSize samples from `from` to `to` into the block.
            const auto renderCalls = [&rig, &block, callSize] (int from, int to)
            {
                for (int start = from; start < to; start += callSize)
                    SynthVoice::renderVoices (rig.synthVoices.data(), rig.synthVoices.size(), block, start,
                                              std::min (callSize, to - start));
            };

            for (int b = 0; b < 12; ++b)
            {
                // Oscillator 2's position steps once, part-way into a block; its ramp glides
                // there and holds again.
                block.clear();
                renderCalls (0, 96);

                if (b == 3)
                    s.oscillators[1].wavetablePosition = 0.7f;

                renderCalls (96, 256);

                for (int ch = 0; ch < 2; ++ch)
                    out.copyFrom (ch, 256 * b, block, ch, 0, 256);
            }
        }

        ASSERT_GT (outputs[0].getMagnitude (0, outputs[0].getNumSamples()), 0.05f);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < outputs[0].getNumSamples(); ++i)
                ASSERT_EQ (std::memcmp (outputs[0].getReadPointer (ch, i), outputs[1].getReadPointer (ch, i), sizeof (float)), 0)
                    << "channel " << ch << ", sample " << i;
    }
}
