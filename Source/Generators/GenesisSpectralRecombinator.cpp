/*
 * Turns a 2048-sample source into a table of frames: its spectrum is stretched, blended with a
 * synthetic one, reduced to partials and resynthesised frame by frame. In the object's own path,
 * parameter changes only raise the dirty flag; renderFrame then rebuilds source and table and
 * copies out one stored frame. The preview path takes a source from its caller and keeps 64 frames
 * in a per-thread cache, leaving the object's table alone. Both paths run through the same build
 * function and share per-thread scratch buffers, so a function must be done with a buffer before
 * calling another that uses it.
 */
#include "Generators/GenesisSpectralRecombinator.h"

#include "Generators/GeneratorHash.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

namespace ORVANE::Generators
{

namespace
{
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;
constexpr int fftOrder = 11;
constexpr int frameSize = GenesisSpectralRecombinator::frameSize;
constexpr int halfSize = frameSize / 2;
constexpr float tablePeak = 0.988f;
constexpr int mutationPreviewFrames = 64;

/** Limited to 0..1; NaN reads as 0 so that it never reaches a loop bound or an index. */
float clamp01 (float value) noexcept
{
    return std::isnan (value) ? 0.0f : juce::jlimit (0.0f, 1.0f, value);
}

// Brings an angle into -pi..pi, one loop pass per turn, so it suits angles that are a few turns
// out at most, such as the phase sums and differences below.
float wrapPi (float angle) noexcept
{
    while (angle > pi)
        angle -= twoPi;

    while (angle < -pi)
        angle += twoPi;

    return angle;
}

/** The transform and the normalised Hann window every thread shares; read-only once built. */
struct SharedSpectralTools
{
    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { (size_t) frameSize, juce::dsp::WindowingFunction<float>::hann, true };
};

const SharedSpectralTools& getSharedSpectralTools()
{
    static const SharedSpectralTools tools;
    return tools;
}

/** Every work buffer of a table build, kept per thread and reused. */
struct GenesisScratch
{
    // Twice the frame size, because JUCE's real-only transforms work in place on interleaved real
    // and imaginary parts.
    std::vector<float> fftBuffer = std::vector<float> (2 * frameSize);
    std::vector<std::complex<float>> analysed = std::vector<std::complex<float>> (halfSize + 1);
    std::vector<std::complex<float>> stretched = std::vector<std::complex<float>> (halfSize + 1);
    std::vector<std::complex<float>> synthetic = std::vector<std::complex<float>> (halfSize + 1);
    std::vector<std::complex<float>> blended = std::vector<std::complex<float>> (halfSize + 1);
    std::vector<float> magnitudes = std::vector<float> (halfSize);
    std::vector<int> peaks;
    std::vector<SpectralPartial> partials, jittered;
    std::vector<float> analysedPhases;
    ComplexSpectrum resynthesis = ComplexSpectrum (frameSize);
    std::vector<float> frame = std::vector<float> (frameSize);
    std::vector<float> sourceCopy = std::vector<float> (frameSize);
};

GenesisScratch& getScratch()
{
    thread_local GenesisScratch scratch;
    return scratch;
}

struct GenesisFrameCache
{
    uint64_t key = 0;
    int frameSize = 0;
    int frameCount = 0;
    std::vector<float> frames;
    int builds = 0;
};

GenesisFrameCache& getFrameCache()
{
    thread_local GenesisFrameCache cache;
    return cache;
}

void scaleToPeak (float* samples, size_t count, float target) noexcept
{
    float peak = 0.0f;

    for (size_t i = 0; i < count; ++i)
        peak = std::max (peak, std::abs (samples[i]));

    if (peak > 0.0f)
    {
        const auto gain = target / peak;

        for (size_t i = 0; i < count; ++i)
            samples[i] *= gain;
    }
}

int roundHalfEven (double value) noexcept
{
    return (int) std::nearbyint (value);
}
} // namespace

//==============================================================================
void applyPartialVariation (std::vector<SpectralPartial>& partials, juce::Random& rng, int size, int mode)
{
    const auto half = (float) size / 2.0f;

    // Stable, so that partials sharing a bin keep their order and tables stay reproducible.
    std::stable_sort (partials.begin(), partials.end(), [] (const SpectralPartial& a, const SpectralPartial& b) { return a.bin < b.bin; });

    // The modes draw from one generator in list order, so adding, removing or reordering a
    // nextFloat call changes the values that follow for a given seed. Partials are silenced by
    // amplitude 0 and stay in the list, whose length the caller relies on.
    switch (mode)
    {
        case 0:
        {
            const auto f = 1.0f + 0.02f * rng.nextFloat();

            for (auto& p : partials)
            {
                // The upward shift grows with the bin: with size 2048 and f = 1, bin 100 becomes
                // 100 * (1 + 100 / 1024) = 109.8, rounded to 110.
                p.bin = roundHalfEven ((double) p.bin * (1.0 + (double) f * (double) p.bin / (double) half));
                p.amplitude *= 1.0f - 0.45f * rng.nextFloat();
                p.width += rng.nextFloat();
            }
            break;
        }

        case 1:
            // The lowest partial is spared. Each other one falls silent with a chance of about
            // 0.15 and, independently, moves up one bin with a chance of 0.5.
            for (size_t i = 1; i < partials.size(); ++i)
            {
                if (rng.nextFloat() > 0.85f)
                    partials[i].amplitude = 0.0f;

                if (rng.nextFloat() >= 0.5f)
                    partials[i].bin += 1;
            }
            break;

        case 2:
            for (size_t i = 2; i < partials.size(); i += 2)
                if (rng.nextFloat() < 0.7f)
                    partials[i].amplitude = 0.0f;
            break;

        case 3:
            // Thins out the low quarter of the spectrum, bins below 256 at size 2048; higher
            // partials use up no draw.
            for (auto& p : partials)
                if ((float) p.bin / half < 0.25f && rng.nextFloat() < 0.8f)
                    p.amplitude = 0.0f;
            break;

        default:
            break;
    }

    // Silent partials use up no draw either, so the choice of silenced ones also affects the
    // phases of those after them.
    for (auto& p : partials)
        if (p.amplitude > 0.0f)
            p.phase = twoPi * rng.nextFloat();
}

// The base runs from 0.9 to 0.999 with the stiffness and the exponent grows with the bin, so high
// partials get smaller factors. At stiffness 0.5 and size 2048, bin 0 gets 0.9495 and bin 1024
// gets 0.9495 ^ 1.8, about 0.911.
void setPartialDecays (std::vector<SpectralPartial>& partials, float stiffness, int size)
{
    const auto base = 0.9f + 0.099f * stiffness;
    const auto half = (float) size / 2.0f;

    for (auto& p : partials)
        p.decay = std::pow (base, 1.0f + 0.8f * (float) p.bin / half);
}

//==============================================================================
GenesisSpectralRecombinator::GenesisSpectralRecombinator()
{
    synthesiseFrame (sourceFrame, procShape);
}

// Writes real parts only, 1 / k for odd harmonics and (1 - shape) / k for even ones, and
// transforms them back to samples. Shape 0 keeps the full series; shape 1 leaves only the odd
// harmonics. Overwrites the thread's fftBuffer.
void GenesisSpectralRecombinator::synthesiseFrame (juce::AudioBuffer<float>& frame, float shape)
{
    frame.setSize (1, frameSize, false, false, true);

    auto& buffer = getScratch().fftBuffer;
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    const auto evenLevel = 1.0f - clamp01 (shape);

    for (int k = 1; k < halfSize; ++k)
        buffer[(size_t) (2 * k)] = ((k & 1) != 0 ? 1.0f : evenLevel) / (float) k;

    getSharedSpectralTools().fft.performRealOnlyInverseTransform (buffer.data());

    auto* out = frame.getWritePointer (0);
    float sum = 0.0f;

    for (int i = 0; i < frameSize; ++i)
        sum += (out[i] = buffer[(size_t) i]);

    const auto mean = sum * (1.0f / (float) frameSize);

    for (int i = 0; i < frameSize; ++i)
        out[i] -= mean;

    scaleToPeak (out, (size_t) frameSize, tablePeak);
}

// Builds the whole table in out, resized to max (1, count) frames stored one after another. The
// source must hold 2048 readable samples and must not lie in the scratch fftBuffer, which is
// cleared before the copy. The five shape parameters are limited to 0..1 here, so callers need not
// do it.
void GenesisSpectralRecombinator::recombineSpectralFrames (const float* source, int count, std::vector<float>& out,
                                                           float geneShiftValue, float hybridBlendValue,
                                                           float bodyStiffnessValue, float procShapeValue,
                                                           float instabilityValue, uint32_t seedValue)
{
    auto& s = getScratch();
    const auto& tools = getSharedSpectralTools();

    const auto G = clamp01 (geneShiftValue);
    const auto H = clamp01 (hybridBlendValue);
    const auto S = clamp01 (bodyStiffnessValue);
    const auto P = clamp01 (procShapeValue);
    const auto I = clamp01 (instabilityValue);
    // G = 0 gives 0.25, G = 0.5 gives 1 and leaves the spectrum in place, G = 1 gives 4.
    const auto stretch = std::pow (2.0f, (2.0f * G - 1.0f) * 2.0f);
    const auto power = 2.2f - 1.3f * S;
    // Gives 31 partials at S = 0, 48 at S = 0.5 and 65 at S = 1.
    const auto budget = juce::jlimit (12, 96, (int) std::lroundf ((0.7f * S + 0.65f) * 48.0f));

    // Analysis of the windowed source.
    std::fill (s.fftBuffer.begin(), s.fftBuffer.end(), 0.0f);
    std::copy (source, source + frameSize, s.fftBuffer.begin());
    tools.window.multiplyWithWindowingTable (s.fftBuffer.data(), (size_t) frameSize);
    tools.fft.performRealOnlyForwardTransform (s.fftBuffer.data(), false);

    for (int i = 0; i <= halfSize; ++i)
        s.analysed[(size_t) i] = { s.fftBuffer[(size_t) (2 * i)], s.fftBuffer[(size_t) (2 * i + 1)] };

    // Stretch: content at bin j moves to bin j / stretch.
    s.stretched[0] = s.analysed[0];

    for (int i = 1; i <= halfSize; ++i)
    {
        const auto v = (float) i * stretch;

        // Besides emptying bins whose content would come from above Nyquist, this keeps j + 1
        // within the halfSize + 1 entries read below.
        if (v >= (float) halfSize)
        {
            s.stretched[(size_t) i] = {};
            continue;
        }

        const auto j = (int) std::floor (v);
        const auto f = v - (float) j;
        const auto& a = s.analysed[(size_t) j];
        const auto& b = s.analysed[(size_t) j + 1];
        s.stretched[(size_t) i] = { a.real() + (b.real() - a.real()) * f, a.imag() + (b.imag() - a.imag()) * f };
    }

    // The synthetic power-law spectrum with hashed phases.
    s.synthetic[0] = {};

    for (int k = 1; k <= halfSize; ++k)
    {
        auto level = 1.0f / std::pow ((float) k, power);

        if ((k & 1) == 0)
            level *= 1.0f - P;

        // The phase depends on bin and seed only, so it stays put while the other parameters move.
        const auto theta = twoPi * unit (mix (mix ((uint32_t) k ^ 0x33BDC00Du) ^ seedValue ^ 0xA53A9B7Bu));
        s.synthetic[(size_t) k] = { level * std::cos (theta), level * std::sin (theta) };
    }

    for (int k = 0; k <= halfSize; ++k)
        s.blended[(size_t) k] = H * s.synthetic[(size_t) k] + (1.0f - H) * s.stretched[(size_t) k];

    // The blend carries no DC, and the Nyquist bin of a real signal has no imaginary part.
    s.blended[0] = {};
    s.blended[halfSize].imag (0.0f);

    // Magnitudes, peaks and partials.
    s.magnitudes[0] = 0.0f;
    float largest = 0.0f;

    for (int k = 1; k < halfSize; ++k)
    {
        const auto& z = s.blended[(size_t) k];
        s.magnitudes[(size_t) k] = std::hypot (z.real(), z.imag());
        largest = std::max (largest, s.magnitudes[(size_t) k]);
    }

    if (largest > 0.0f)
        for (auto& m : s.magnitudes)
            m /= largest;

    findSpectralPeaks (s.magnitudes.data(), halfSize, 2 * budget, s.peaks);
    groupPeaksIntoPartials (s.magnitudes.data(), s.peaks, 3, budget, s.partials);

    // Keeps the list from being empty when the grouping yields nothing. The phase, width and decay
    // of this partial are replaced further down.
    if (s.partials.empty())
        s.partials.push_back ({ 3, 1.0f, 2.0f, 0.0f, 0.999f });

    // Analysed phases, recorded by list position before the variation sorts the list.
    s.analysedPhases.resize (s.partials.size());

    for (size_t k = 0; k < s.partials.size(); ++k)
    {
        auto& partial = s.partials[k];
        const auto& z = s.blended[(size_t) juce::jlimit (0, halfSize, partial.bin)];
        const auto phi = std::atan2 (z.imag(), z.real());
        partial.phase = phi;
        s.analysedPhases[k] = phi;
        partial.width = 3.2f - 1.8f * S;
    }

    juce::Random body ((juce::int64) (uint32_t) (seedValue ^ 0xB16B00B5u));
    // The stiffness picks the variation. S = 0.5 gives mode 4, which has no case in
    // applyPartialVariation, so the partials are only sorted and given new phases.
    const auto bodyMode = S < 0.2f ? 1 : S < 0.45f ? 2 : S < 0.65f ? 4 : S < 0.85f ? 3 : 0;
    applyPartialVariation (s.partials, body, frameSize, bodyMode);

    // Phase coherence: each list position is drawn toward the phase recorded at that position.
    const auto coherence = juce::jlimit (0.0f, 0.85f, 0.55f * H + 0.1f + 0.2f * S);

    for (size_t k = 0; k < s.partials.size(); ++k)
    {
        auto& partial = s.partials[k];
        // Wrapping takes the short way round the circle: from a recorded -3.0 to a drawn 3.0 the
        // difference 6.0 becomes -0.28. With H = 0.3 and S = 0.5 the factor is 0.365, which puts
        // the phase at about -3.10.
        const auto d = wrapPi (partial.phase - s.analysedPhases[k]);
        partial.phase = wrapPi (s.analysedPhases[k] + coherence * d);
    }

    // Has to follow the variation, since the decay depends on bins that modes 0 and 1 move.
    setPartialDecays (s.partials, S, frameSize);

    const auto frames = std::max (1, count);
    out.assign ((size_t) frames * (size_t) frameSize, 0.0f);

    PartialSynthesisConfig config;
    config.frameCount = frames;
    config.frameSize = frameSize;
    config.fftOrder = fftOrder;
    config.maxPartials = budget;
    config.peakRadius = 3;
    config.outputPeak = tablePeak;
    config.dcCoefficient = 0.995f;
    config.normaliseOutput = true;
    config.keepFrameLevels = 0;

    for (int l = 0; l < frames; ++l)
    {
        const auto* partials = &s.partials;

        if (I > 0.0001f)
        {
            // Each frame starts from the unjittered list, so deviations do not add up along the
            // table.
            s.jittered = s.partials;
            const auto frameIndex = (uint32_t) l;

            for (size_t m = 0; m < s.jittered.size(); ++m)
            {
                auto& p = s.jittered[m];
                const auto bin = (uint32_t) p.bin;
                const auto position = (uint32_t) m;
                // Hashes take the place of a running generator, so one frame's jitter does not
                // depend on the frames before it. hA leaves out the list position, so partials
                // sharing a bin get the same amplitude change; hB takes both bin and position, and
                // hC leaves out the bin.
                const auto hA = mix (mix (mix (bin) ^ frameIndex) ^ seedValue ^ 0x13579BDFu);
                const auto hB = mix (mix (mix (position ^ frameIndex) ^ bin) ^ seedValue ^ 0x2468ACE0u);
                const auto hC = mix (mix (mix (position) ^ frameIndex) ^ seedValue ^ 0x9E3779B9u);
                // At I = 1 the amplitude moves by up to 4 percent, the phase by up to 0.6 radians
                // and the width by up to half.
                p.amplitude *= 1.0f + signedUnit (hA) * 0.04f * I;
                p.phase = wrapPi (p.phase + signedUnit (hB) * 0.6f * I);
                p.width = juce::jlimit (0.75f, 6.0f, p.width * (1.0f + signedUnit (hC) * 0.5f * I));
            }

            partials = &s.jittered;
        }

        resynthesisePartialFrame (*partials, l, config, s.resynthesis, s.frame.data());

        float sumOfSquares = 0.0f;

        for (auto x : s.frame)
            sumOfSquares += x * x;

        // Frames are brought to RMS 1 one by one, and only the finished table is scaled to the
        // peak with a single gain. Scaling each frame to the peak instead would give frames with a
        // high crest factor a lower RMS than the rest. Almost silent frames skip the division.
        const auto rms = std::sqrt (sumOfSquares / (float) frameSize);

        if (rms > 0.0000001f)
            for (auto& x : s.frame)
                x /= rms;

        std::copy (s.frame.begin(), s.frame.end(), out.begin() + (ptrdiff_t) l * frameSize);
    }

    scaleToPeak (out.data(), out.size(), tablePeak);
}

void GenesisSpectralRecombinator::renderFramesFromSource (const juce::AudioBuffer<float>& source, std::vector<float>& out,
                                                          int count, float geneShiftValue, float hybridBlendValue,
                                                          float bodyStiffnessValue, float procShapeValue,
                                                          float instabilityValue, uint32_t seedValue)
{
    // Only the first channel is read. A short source is padded with zeros, a long one is cut at
    // 2048 samples, and one without channels counts as silence.
    auto& work = getScratch().sourceCopy;
    std::fill (work.begin(), work.end(), 0.0f);

    if (source.getNumChannels() > 0)
    {
        const auto length = std::min (source.getNumSamples(), frameSize);
        const auto* samples = source.getReadPointer (0);
        std::copy (samples, samples + length, work.begin());
    }

    recombineSpectralFrames (work.data(), count, out, geneShiftValue, hybridBlendValue, bodyStiffnessValue,
                             procShapeValue, instabilityValue, seedValue);
}

// Copies out one of 64 preview frames. The position is not part of the cache key, so moving it
// reuses the table, while a changed key rebuilds all 64 frames. The cache holds one table per
// thread, so alternating between two settings rebuilds each time.
void GenesisSpectralRecombinator::renderMutationFrames (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& output,
                                                        float position, float geneShiftValue, float hybridBlendValue,
                                                        float bodyStiffnessValue, float procShapeValue,
                                                        float instabilityValue, uint32_t seedValue)
{
    auto& cache = getFrameCache();

    uint32_t sourceHash = 0x811C9DC5u;
    const auto length = source.getNumChannels() > 0 ? source.getNumSamples() : 0;
    // A 2048-sample source contributes samples 0, 32, ... 2016. One shorter than 64 samples
    // repeats its last sample, and an empty one hashes 64 zeros.
    const auto step = std::max (1, length / 64);

    for (int k = 0; k < 64; ++k)
    {
        uint32_t pattern = 0;

        if (length > 0)
        {
            const auto sample = source.getSample (0, std::min (k * step, length - 1));
            std::memcpy (&pattern, &sample, sizeof (pattern));
        }

        sourceHash = (sourceHash ^ pattern) * 16777619u;
    }

    const auto quantise = [] (float v) { return (uint32_t) juce::jlimit (0L, 65535L, std::lroundf (clamp01 (v) * 65535.0f)); };
    const auto parameterHash = mix (quantise (geneShiftValue) ^ (quantise (hybridBlendValue) << 1) ^ (quantise (bodyStiffnessValue) << 2)
                                    ^ (quantise (procShapeValue) << 3) ^ (quantise (instabilityValue) << 4)
                                    ^ (seedValue * 0x9E3779B9u));
    const auto key = ((uint64_t) parameterHash << 32) | sourceHash;

    if (cache.key != key || cache.frameSize != frameSize || cache.frameCount != mutationPreviewFrames
        || cache.frames.size() != (size_t) (mutationPreviewFrames * frameSize))
    {
        cache.key = key;
        cache.frameSize = frameSize;
        cache.frameCount = mutationPreviewFrames;
        renderFramesFromSource (source, cache.frames, mutationPreviewFrames, geneShiftValue, hybridBlendValue,
                                bodyStiffnessValue, procShapeValue, instabilityValue, seedValue);
        ++cache.builds;
    }

    // The 63 is mutationPreviewFrames - 1 and has to change with it. Position 0.5 gives 31.5,
    // rounded to frame 32.
    const auto index = juce::jlimit (0, mutationPreviewFrames - 1, (int) std::lroundf (clamp01 (position) * 63.0f));
    output.setSize (1, frameSize, false, false, true);
    output.copyFrom (0, 0, cache.frames.data() + (size_t) index * frameSize, frameSize);
}

// Counts the builds of the calling thread only, as each thread has its own cache.
int GenesisSpectralRecombinator::getMutationCacheBuildCount() noexcept
{
    return getFrameCache().builds;
}

//==============================================================================
void GenesisSpectralRecombinator::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    output.setSize (1, frameSize, false, false, true);

    // The full build runs here, in the first renderFrame after a change, so that call costs far
    // more than the next ones. The source comes first, because procShape affects both it and the
    // recombination that reads it.
    if (dirty || frames.empty())
    {
        synthesiseFrame (sourceFrame, procShape);
        renderFramesFromSource (sourceFrame, frames, frameCount, geneShift, hybridBlend, bodyStiffness, procShape,
                                instability, seed);
        dirty = false;
    }

    const auto index = juce::jlimit (0, frameCount - 1, (int) std::lroundf ((float) (frameCount - 1) * clamp01 (position)));
    output.copyFrom (0, 0, frames.data() + (size_t) index * frameSize, frameSize);
}

juce::String GenesisSpectralRecombinator::getName() const
{
    return "Genesis Engine";
}

// Moves each parameter by a random step and keeps it within 0..1. The largest step, before scaling
// by the limited amount, runs from 0.15 for the gene shift to 0.5 for the shape. The table's seed
// is left unchanged.
void GenesisSpectralRecombinator::mutate (float amount)
{
    amount = limitMutationAmount (amount);
    juce::Random random;

    hybridBlend = clamp01 (hybridBlend + (2.0f * random.nextFloat() - 1.0f) * 0.3f * amount);
    bodyStiffness = clamp01 (bodyStiffness + (2.0f * random.nextFloat() - 1.0f) * 0.2f * amount);
    procShape = clamp01 (procShape + (2.0f * random.nextFloat() - 1.0f) * 0.5f * amount);
    instability = clamp01 (instability + (2.0f * random.nextFloat() - 1.0f) * 0.4f * amount);
    geneShift = clamp01 (geneShift + (2.0f * random.nextFloat() - 1.0f) * 0.15f * amount);
    dirty = true;
}

std::vector<IGenerator::ParameterInfo> GenesisSpectralRecombinator::getParameterInfos() const
{
    return { { geneShiftId, {}, "Gene Shift", 0.0f, 1.0f, 0.5f },
             { hybridBlendId, {}, "Hybrid Blend", 0.0f, 1.0f, 0.3f },
             { bodyStiffnessId, {}, "Body Stiffness", 0.0f, 1.0f, 0.5f },
             { procShapeId, {}, "Proc Shape", 0.0f, 1.0f, 0.0f },
             { instabilityId, {}, "Instability", 0.0f, 1.0f, 0.0f } };
}

void GenesisSpectralRecombinator::setParameterById (int id, float value)
{
    // Raised before the checks, so a call with an ignored id or value leads to a rebuild too.
    dirty = true;

    if (! std::isfinite (value))
        return;

    switch (id)
    {
        // Values are stored unlimited: 1.5 reads back as 1.5 and goes into snapshots, while
        // clamp01 makes the build use 1.
        case geneShiftId:     geneShift = value; break;
        case hybridBlendId:   hybridBlend = value; break;
        case bodyStiffnessId: bodyStiffness = value; break;
        case procShapeId:     procShape = value; break;
        case instabilityId:   instability = value; break;
        default:              break;
    }
}

float GenesisSpectralRecombinator::getParameterById (int id) const
{
    switch (id)
    {
        case geneShiftId:     return geneShift;
        case hybridBlendId:   return hybridBlend;
        case bodyStiffnessId: return bodyStiffness;
        case procShapeId:     return procShape;
        case instabilityId:   return instability;
        default:              return 0.0f;
    }
}

std::vector<IGenerator::ParameterSnapshot> GenesisSpectralRecombinator::getParameterSnapshot() const
{
    std::vector<ParameterSnapshot> snapshot;

    // Relies on the ids running from 0 to numParameters - 1 without gaps; an id unknown to
    // getParameterById would be recorded with the value 0.
    for (int id = 0; id < numParameters; ++id)
        snapshot.push_back ({ id, {}, getParameterById (id), currentSnapshotSchema });

    return snapshot;
}

void GenesisSpectralRecombinator::setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots)
{
    applySnapshotsById (snapshots);
    dirty = true;
}

std::unique_ptr<IGenerator> createGenesisSpectralRecombinator()
{
    return std::make_unique<GenesisSpectralRecombinator>();
}

} // namespace ORVANE::Generators
