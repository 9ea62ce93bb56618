/*
 * Renders a mutated copy of a wavetable through three buffers laid out in frames of 2048 samples:
 * orig holds the source, work is reshaped by the mode, and result is the blend of the two. Modes 0
 * to 3 rework the copied samples, while modes 4 to 7 render a fresh table with a generator and
 * pull it toward the source before it replaces work. One random generator, started from the
 * request's seed, serves the whole render, so the order of its draws is part of what a saved seed
 * means. The seed helpers supply such seeds and keep 0 out of them.
 */
#include "WavetableMutation.h"

#include "Generators/ChaosCore.h"
#include "Generators/GenesisSpectralRecombinator.h"
#include "Generators/HarmonicManifoldEngine.h"
#include "Generators/SpectralLatticeResonator.h"

#include <cmath>

namespace ORVANE::Generators
{

namespace
{
constexpr int frameLength = WavetableSet::frameSize;
// The comparison includes the limit itself, so an amount of exactly 0.001 still returns the plain
// copy.
constexpr float unchangedAmount = 0.001f;

/** The share of the generator's frames kept in the blend with the source (modes 4..7). */
float generatorBlend (int mode) noexcept
{
    switch (mode)
    {
        case 5:  return 0.7f;
        case 7:  return 0.8f;
        default: return 0.75f;
    }
}

void setParameters (IGenerator& generator, std::initializer_list<std::pair<int, float>> values)
{
    for (const auto& [id, value] : values)
        generator.setParameterById (id, value);
}

/** Mode 3: the first frame's partials resynthesised over the table, then scaled by gain. */
void applySpectralModalMode (MutationFrameBuffer& work, int numFrames, juce::Random& rng, float density, float decay, float gain)
{
    PartialSynthesisConfig config;
    config.frameCount = numFrames;
    config.frameSize = frameLength;
    config.fftOrder = 11;
    // Density 0.5 allows 24 partials and 1.0 allows 48; a density near 0 rounds down to none.
    config.maxPartials = (int) std::nearbyint (density * 48.0f);
    config.peakRadius = 3;
    config.outputPeak = 0.988f;
    config.dcCoefficient = 0.995f;
    config.normaliseOutput = true;
    config.keepFrameLevels = 1;

    work.applySpectralModal (decay, rng, config);

    for (auto& x : work.samples)
        x *= gain;
}

/** Modes 4..7: a generator's table pulled toward the source's levels and blended with it. */
void applyGeneratorMode (MutationFrameBuffer& work, const MutationFrameBuffer& orig, const WavetableSet& source, int mode,
                         int numFrames, float amount, juce::Random& rng, float density, float decay, float gain)
{
    MutationFrameBuffer generated;

    // On failure work stays the copy of the source, so the caller still has frames to finish and
    // blend.
    if (! renderGeneratorMutationFrames (mode, source, generated.samples, numFrames, frameLength, amount, rng, density, decay, gain))
        return;

    const auto blend = generatorBlend (mode);
    generated.resampleFrames (orig, numFrames, frameLength);
    // Non-finite samples go before the mean and level steps, because one NaN in a sum would make
    // the value computed for its whole frame NaN.
    generated.replaceNonFiniteSamples();
    generated.removeFrameMeans (frameLength);
    generated.matchFrameRms (orig, frameLength, 3.0f, mode <= 5 ? 0.5f : 0.35f);
    generated.limitFramePeaks (frameLength, MutationFrameBuffer::framePeakCeiling);

    const auto common = std::min (generated.samples.size(), orig.samples.size());

    // Linear blend: with a source sample of 0.2, a generated one of 0.6 and mode 5's share of 0.7,
    // the result is 0.2 + 0.4 * 0.7 = 0.48.
    for (size_t i = 0; i < common; ++i)
        generated.samples[i] = orig.samples[i] + (generated.samples[i] - orig.samples[i]) * blend;

    work = std::move (generated);
}
} // namespace

//==============================================================================
int sanitiseMutationMode (int mode) noexcept
{
    return juce::isPositiveAndBelow (mode, numMutationModes) ? mode : defaultMutationMode;
}

int64_t makeFreshSeed (int64_t previous)
{
    auto& random = juce::Random::getSystemRandom();

    for (int attempt = 0; attempt < 8; ++attempt)
        if (const auto seed = (int64_t) random.nextInt64(); seed != 0 && seed != previous)
            return seed;

    const auto seed = (int64_t) (random.nextInt64() ^ juce::Time::currentTimeMillis());

    if (seed != 0)
        return seed;

    // Reached only when the mixed value is 0. Either answer is non-zero and differs from previous.
    return previous == 1 ? 2 : 1;
}

int64_t hashMutationSeed (int oscillator, bool fromForge, const juce::String& source)
{
    // The prefix keeps a Forge source and a table of the same name apart: for oscillator 1 and
    // source "abc" the texts end in "osc=1|src=forge:abc" and "osc=1|src=wt:abc". Any edit to this
    // text changes the derived seeds, and with them the automatic mutations.
    const auto text = "ORVANE_AUTO_MUTATE_SEED|osc=" + juce::String (oscillator) + "|src=" + (fromForge ? "forge:" : "wt:") + source;
    const auto hash = (int64_t) text.hashCode64();

    if (hash != 0)
        return hash;

    return fromForge ? (int64_t) 0x4f6a9d3b21c5e77dLL : (int64_t) 0x356b8f12d4e90c31LL;
}

float mapSpectralModalSetting (float value) noexcept
{
    // 0.5 maps to 0, 1.25 to 0.5 and 2.0 to 1; values outside are clamped. NaN needs its own test
    // because it fails both of jlimit's comparisons and would pass through.
    const auto mapped = (value - 0.5f) / 1.5f;
    return std::isnan (mapped) ? 0.0f : juce::jlimit (0.0f, 1.0f, mapped);
}

//==============================================================================
std::shared_ptr<WavetableSet> makeWavetableSetFromFrames (const MutationFrameBuffer& frames, const juce::String& name)
{
    auto set = std::make_shared<WavetableSet>();

    if (! set->loadFramesNamed (frames.samples, name))
        return nullptr;

    return set;
}

bool renderGeneratorMutationFrames (int mode, const WavetableSet& source, std::vector<float>& out, int frameCount, int length,
                                    float amount, juce::Random& rng, float density, float decay, float gain)
{
    if (frameCount < 1 || length < 1)
        return false;

    // Zeroed up front, so a refusal further down and any samples a generator does not deliver both
    // read as silence.
    out.assign ((size_t) frameCount * (size_t) length, 0.0f);

    if (mode == 4)
    {
        if (source.frames.empty() || source.frames.front().empty())
            return false;

        // The source frame is only read; the buffer refers to it without copying.
        auto* firstFrame = const_cast<float*> (source.frames.front().data());
        // Offers at most length samples of the frame. The seed cast below keeps the low 32 bits,
        // so seeds that differ only in their upper half look the same to this generator.
        const juce::AudioBuffer<float> sourceFrame (&firstFrame, 1, std::min (length, (int) source.frames.front().size()));

        // Nothing has been drawn yet, so the generator's seed is still the mutation seed.
        GenesisSpectralRecombinator::renderFramesFromSource (sourceFrame, out, frameCount, density, decay, gain, 0.0f, amount,
                                                             (uint32_t) rng.getSeed());
        return true;
    }

    std::unique_ptr<IGenerator> generator;

    if (mode == 5)
    {
        generator = std::make_unique<ChaosCore>();
        setParameters (*generator, { { ChaosCore::driveId, density }, { ChaosCore::chaosId, 0.05f + 0.4f * decay },
                                     { ChaosCore::simRateId, 0.2f + gain }, { ChaosCore::entropyId, amount } });
        // The only draw of mode 5: it picks model 0, 1 or 2 from the seed. Modes 6 and 7 draw
        // nothing from rng here.
        generator->setParameterById (ChaosCore::modelId, (float) rng.nextInt (3));
    }
    else if (mode == 6)
    {
        generator = makeMutationSpectralLatticeResonator();
        using P = SpectralLatticeResonator::ParameterId;
        // Settings of 0 to 1 spread over density 2 to 16, tilt -2 to 2 and focus 1 to 3.
        setParameters (*generator, { { P::densityId, 2.0f + 14.0f * density }, { P::spectralTiltId, 4.0f * decay - 2.0f },
                                     { P::focusId, 1.0f + 2.0f * gain }, { P::diffusionId, 0.5f * amount } });
    }
    else if (mode == 7)
    {
        generator = makeMutationHarmonicManifoldEngine();
        const auto d = juce::jlimit (0.0f, 1.0f, density);
        const auto e = juce::jlimit (0.0f, 1.0f, decay);
        const auto g = juce::jlimit (0.0f, 1.0f, gain);
        using P = HarmonicManifoldEngine::ParameterId;
        // With all three settings at 0.5 this gives density 44, spread motion 0.1 and body 1.475.
        // Body falls as brightness rises, since both follow g.
        setParameters (*generator, { { P::densityId, 16.0f + 56.0f * d }, { P::clusterBaseId, 0.75f * d },
                                     { P::clusterMotionId, 0.15f + 0.85f * amount }, { P::spreadBaseId, 0.28f * e },
                                     { P::spreadMotionId, 0.4f * e - 0.1f }, { P::spreadCurveId, 0.7f + 1.1f * e },
                                     { P::brightnessId, g }, { P::bodyId, 2.2f - 1.45f * g } });
    }
    else
    {
        return false;
    }

    juce::AudioBuffer<float> frame (1, length);

    for (int i = 0; i < frameCount; ++i)
    {
        frame.clear();
        // The position runs from 0 to 1 inclusive, so five frames sit at 0, 0.25, 0.5, 0.75 and 1.
        // A single frame uses 0, which also avoids dividing by zero.
        generator->renderFrame (frameCount > 1 ? (float) i / (float) (frameCount - 1) : 0.0f, frame);
        // The generator may change the buffer's size, so the copy is bounded by what the buffer
        // holds now.
        const auto copied = std::min (length, frame.getNumSamples());
        std::copy (frame.getReadPointer (0), frame.getReadPointer (0) + copied, out.begin() + (ptrdiff_t) i * length);
    }

    return true;
}

std::shared_ptr<WavetableSet> renderMutatedWavetable (const std::shared_ptr<WavetableSet>& source, int mode, float amount,
                                                      int64_t seed, float density, float decay, float gain)
{
    if (source == nullptr || source->frames.empty())
        return nullptr;

    const auto numFrames = (int) source->frames.size();
    MutationFrameBuffer orig (std::vector<float> ((size_t) numFrames * frameLength, 0.0f));

    for (int f = 0; f < numFrames; ++f)
    {
        const auto& frame = source->frames[(size_t) f];

        if (frame.empty())
            return nullptr;

        // A longer frame is cut at 2048 samples and a shorter one keeps zeros at its end.
        std::copy_n (frame.begin(), std::min ((int) frame.size(), frameLength), orig.samples.begin() + (ptrdiff_t) f * frameLength);
    }

    // A non-finite amount (from a damaged state) counts as none.
    const auto amt = std::isfinite (amount) ? juce::jlimit (0.0f, 1.0f, amount) : 0.0f;
    const auto name = juce::String::fromUTF8 (source->name.c_str()) + " (M)";

    if (amt <= unchangedAmount)
        return makeWavetableSetFromFrames (orig, name);

    // The modes write to work alone; orig must stay untouched because the finishing step and the
    // blend below still read it.
    auto work = orig;
    juce::Random rng ((juce::int64) seed);

    // The mode is not sanitised here: a value outside 0 to 7 leaves work as the source copy.
    switch (mode)
    {
        case 0: work.applySpectralFm (amt, rng); break;
        case 1: work.applyHcm (amt, rng); break;
        case 2: work.applyWavefold (amt, rng); break;
        case 3: applySpectralModalMode (work, numFrames, rng, density, decay, gain); break;
        case 4:
        case 5:
        case 6:
        case 7: applyGeneratorMode (work, orig, *source, mode, numFrames, amt, rng, density, decay, gain); break;
        default: break;
    }

    work.finishModeOutput (orig, frameLength, mode);

    auto result = orig;

    // An amount of 0.25 moves a sample from 0.5 toward -0.3 by a quarter of the way, to 0.3. The
    // loop runs over orig's size, so every mode must leave work at least that long.
    for (size_t i = 0; i < result.samples.size(); ++i)
        result.samples[i] = orig.samples[i] + (work.samples[i] - orig.samples[i]) * amt;

    // Must precede the peak search: an infinite peak would divide every finite sample down to 0.
    result.replaceNonFiniteSamples();
    float peak = 0.0f;

    for (auto x : result.samples)
        peak = std::max (peak, std::abs (x));

    // One gain serves the whole table, which keeps the frames' relative levels: a peak of 1.25
    // turns 0.5 into 0.4. Quieter tables are not raised.
    if (peak > 1.0f)
        for (auto& x : result.samples)
            x /= peak;

    return makeWavetableSetFromFrames (result, name);
}

} // namespace ORVANE::Generators
