/*
 * Times one engine running eight effect modules in series, where the other benchmarks here time
 * modules on their own. Setup prepares the engine, queues the modules and drains that queue, then
 * fills one parameter snapshot and one block of noise that stay fixed for the whole run. Each
 * timed iteration copies the noise into a work buffer, hands offsets and parameters to the engine
 * and processes the buffer in place. Elapsed time is then turned into two inverted rate counters.
 */
#include "FX/Modules/Dynamics.h"
#include "FX/RorizorozEngine.h"
#include "FxBenchSupport.h"

/*  The whole chain at its costliest: eight modules (Event Horizon reverb, three-band
    Dynamics, Spectral Prism, Delay, Fracture, Parallax, Chorus, Phaser), all fully wet, per
    stereo sample at 48 kHz in 256-sample blocks of noise. "core_percent" is the share of one
    core that real time at 48 kHz takes (ns_per_sample / 20833 x 100).
*/
namespace
{
void fullChain (benchmark::State& state)
{
    // Declared before the engine so that it is destroyed after it; the engine's timer needs JUCE's
    // message manager alive throughout.
    const juce::ScopedJuceInitialiser_GUI messageManager;   // the engine's timer
    RorizorozEngine engine;
    engine.prepare ({ orvane::bench::benchRate, (juce::uint32) orvane::bench::benchBlock, 2 });

    // Passing the current module count as the position appends each module, so the chain follows
    // the order of this list.
    for (const auto* type : { "Reverb", "Dynamics", "Prism", "Delay", "Fracture", "Parallax", "Chorus", "Phaser" })
        engine.addModule (engine.getNumModules(), type);

    // The adds are only queued until a drain applies them, so draining here keeps that work out of
    // the timed loop.
    engine.drainCommandQueue();

    ParameterSnapshot snapshot;
    auto& s = snapshot.fxSlots;

    // All eight lanes get the same values for every module type, so the result does not depend on
    // which lane a module reads.
    for (size_t lane = 0; lane < 8; ++lane)
    {
        s.reverbAlgorithm[lane] = 1;
        s.reverbSize[lane] = s.reverbTone[lane] = s.reverbLowDecay[lane] = 0.7f;
        s.reverbCharacter[lane] = 0.6f;
        s.reverbMix[lane] = s.reverbWidth[lane] = 1.0f;
        s.reverbPreDelay[lane] = 20.0f;

        s.dynMode[lane] = Dynamics::upDown;
        s.dynDetector[lane] = Dynamics::hybridDetector;
        s.dynClip[lane] = Dynamics::clipSoft;
        s.dynBandMode[lane] = Dynamics::threeBand;
        s.dynQuality[lane] = Dynamics::highQuality;
        s.dynThreshold[lane] = -24.0f;
        s.dynRatio[lane] = 4.0f;
        s.dynAmount[lane] = 0.8f;
        s.dynAttack[lane] = 10.0f;
        s.dynRelease[lane] = 120.0f;
        s.dynKnee[lane] = 6.0f;
        s.dynCeiling[lane] = -1.0f;
        s.dynMix[lane] = 1.0f;
        s.dynScHpf[lane] = 80.0f;
        s.dynLowXover[lane] = 120.0f;
        s.dynHighXover[lane] = 2500.0f;

        s.prismFocus[lane] = s.prismSpan[lane] = s.prismWarp[lane] = s.prismDiffuse[lane] = 0.6f;
        s.prismMemory[lane] = s.prismTilt[lane] = s.prismSplit[lane] = 0.5f;
        s.prismMix[lane] = 1.0f;

        s.delayTime[lane] = 300.0f;
        s.delayFeedback[lane] = 0.6f;
        s.delayMix[lane] = 1.0f;
        s.delayTone[lane] = 0.3f;
        s.delayModRate[lane] = 0.7f;
        s.delayModDepth[lane] = 0.4f;
        s.delayPingPong[lane] = true;
        s.delaySpread[lane] = 0.8f;
        s.delayRhythm[lane] = s.delayCharacter[lane] = 0.5f;

        for (auto& tapLevel : s.delayTapLevel)
            tapLevel[lane] = 0.5f;

        s.fractureRate[lane] = 0.6f;
        s.fractureSlice[lane] = s.fractureGate[lane] = s.fractureChance[lane] = s.fractureReverse[lane] = 0.6f;
        s.fractureRepeat[lane] = 4;
        s.fractureSpread[lane] = 0.5f;
        s.fractureMix[lane] = 1.0f;

        s.parallaxWidth[lane] = s.parallaxDepth[lane] = s.parallaxBloom[lane] = s.parallaxAir[lane] = 0.7f;
        s.parallaxPrecedence[lane] = s.parallaxSkew[lane] = 0.4f;
        s.parallaxMix[lane] = 1.0f;

        s.chorusRate[lane] = 0.8f;
        s.chorusDepth[lane] = 0.6f;
        s.chorusFeedback[lane] = 0.4f;
        s.chorusCentreDelay[lane] = 12.0f;
        s.chorusMix[lane] = 1.0f;

        s.phaserRate[lane] = 0.6f;
        s.phaserDepth[lane] = 0.7f;
        s.phaserFeedback[lane] = 0.5f;
        s.phaserCentreFreq[lane] = 1000.0f;
        s.phaserMix[lane] = 1.0f;
    }

    juce::AudioBuffer<float> input (2, orvane::bench::benchBlock), work (2, orvane::bench::benchBlock);
    juce::Random random (1);

    // nextFloat() lies in [0, 1), so samples fall in [-0.5, 0.5): a draw of 0.75 gives 0.25. The
    // fixed seed repeats the same noise in every run.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < orvane::bench::benchBlock; ++i)
            input.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    ModulatedFxBlock offsets;

    for (auto _ : state)
    {
        // Processing overwrites the work buffer, so without this copy each block would be fed the
        // previous block's output. The copy is part of the measured time.
        for (int ch = 0; ch < 2; ++ch)
            work.copyFrom (ch, 0, input, ch, 0, orvane::bench::benchBlock);

        // Nothing is queued inside the loop, so this adds just the cost of a drain that finds no
        // new edits.
        engine.drainCommandQueue();
        engine.updateModulatedParameters (offsets);
        engine.updateParameters (snapshot);
        juce::dsp::AudioBlock<float> audio (work);
        engine.processChain (juce::dsp::ProcessContextReplacing<float> (audio));
        benchmark::DoNotOptimize (work.getReadPointer (0));
    }

    const auto samples = (double) orvane::bench::benchBlock;
    state.counters["ns_per_sample"] = benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsIterationInvariantRate
                                                                                  | benchmark::Counter::kInvert);
    // Inverting the rate gives time / (iterations x value), here ns_per_sample x 100 / 20833.3. A
    // block taking 533 µs costs about 2083 ns per sample, which reads as 10 percent.
    state.counters["core_percent"] = benchmark::Counter (samples * 1.0e-9 * 20833.3 / 100.0,
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (fullChain);
