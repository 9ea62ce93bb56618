/*
 * Turns lattice points into sine partials, renders them as a chain of 64 frames and answers
 * position requests by blending two stored frames. Changes are lazy: setters and mutation mostly
 * raise flags, and the next render rebuilds first the lattice, if its points changed, and then the
 * frame cache. Each frame picks up the phases the one before it left behind, so the cache has to
 * be built in ascending order from the start phases. The phase lists run parallel to the sorted
 * lattice and must keep its length.
 */
#include "Generators/SpectralLatticeResonator.h"

#include "Generators/FrameConditioning.h"

#include <algorithm>
#include <cmath>

namespace ORVANE::Generators
{

namespace
{
constexpr float twoPi = 6.2831855f;
// Samples between two corrections of the sine and cosine pair, whose length drifts through
// rounding.
constexpr int renormaliseInterval = 256;

float clamp01 (float value) noexcept
{
    return juce::jlimit (0.0f, 1.0f, value);
}

/** Half away from zero, as a whole number of a float field already limited to its range. */
int roundedField (float value) noexcept
{
    return (int) std::round (value);
}
} // namespace

// Each row ties an id to its label, lower limit, upper limit, default and member. The defaults
// repeat the member initialisers in the header, so change both together. Lattice type and norm
// mode are choices held as floats, to fit the same table.
const ParameterFieldTable<SpectralLatticeResonator, SpectralLatticeResonator::numParameters> SpectralLatticeResonator::parameterTable { {
    { fundamentalId, "SLR Fundamental", 20.0f, 400.0f, 110.0f, &SpectralLatticeResonator::fundamental },
    { latticeTypeId, "SLR Lattice Type", 0.0f, 2.0f, 0.0f, &SpectralLatticeResonator::latticeType },
    { densityId, "SLR Density", 1.0f, 16.0f, 8.0f, &SpectralLatticeResonator::density },
    { focusId, "SLR Focus", 1.0f, 3.0f, 2.0f, &SpectralLatticeResonator::focus },
    { spectralTiltId, "SLR Spectral Tilt", -3.0f, 3.0f, 0.0f, &SpectralLatticeResonator::spectralTilt },
    { stretchId, "SLR Stretch", 0.0f, 1.0f, 0.25f, &SpectralLatticeResonator::stretch },
    { rotationId, "SLR Rotation", 0.0f, 1.0f, 0.15f, &SpectralLatticeResonator::rotation },
    { diffusionId, "SLR Diffusion", 0.0f, 1.0f, 0.2f, &SpectralLatticeResonator::diffusion },
    { decaySlopeId, "SLR Decay Slope", 0.0f, 1.0f, 0.35f, &SpectralLatticeResonator::decaySlope },
    { phaseRandomId, "SLR Phase Random", 0.0f, 1.0f, 0.65f, &SpectralLatticeResonator::phaseRandom },
    { latticePowerId, "SLR Lattice Power", 1.0f, 4.0f, 2.0f, &SpectralLatticeResonator::latticePower },
    { brightnessId, "SLR Brightness", 0.0f, 1.0f, 0.5f, &SpectralLatticeResonator::brightness },
    { normModeId, "SLR Norm Mode", 0.0f, 1.0f, 0.0f, &SpectralLatticeResonator::normMode },
} };

//==============================================================================
void SpectralLatticeResonator::buildLattice()
{
    lattice.clear();

    const auto type = roundedField (latticeType);
    const auto n = juce::jlimit (1, 16, roundedField (density));
    const auto threeD = type == 2;
    // Limits the number of partials. In two dimensions density 8 gives 9 * 9 - 1 = 80 points and
    // fits, while density 16 would give 288 and stops at 128, which is reached at i = 7, so points
    // with a larger i are left out.
    const auto capacity = threeD ? 160u : 128u;
    lattice.reserve (capacity);

    // The enumeration order decides which points a full lattice keeps.
    for (int i = 0; i <= n && lattice.size() < capacity; ++i)
        for (int j = 0; j <= n && lattice.size() < capacity; ++j)
            for (int k = 0; k <= (threeD ? n : 0) && lattice.size() < capacity; ++k)
                if (i != 0 || j != 0 || k != 0)
                    lattice.push_back ({ i, j, k, std::sqrt ((float) (i * i + j * j + k * k)) });

    // Stable, so that points of equal norm keep their enumeration order (and their phases).
    std::stable_sort (lattice.begin(), lattice.end(), [] (const LatticePoint& a, const LatticePoint& b) { return a.norm < b.norm; });

    latticeDirty = false;
    rollPhases();
    // The zeros only give the list its new length; a render at position 0 replaces them with the
    // start phases.
    runningPhases.assign (lattice.size(), 0.0f);
}

void SpectralLatticeResonator::rollPhases()
{
    initialPhases.resize (lattice.size());

    // The same settings give the same phases. The phase spread is not part of the seed: it scales
    // the draws, so changing it alone widens or narrows one fixed pattern.
    const auto seed = (uint32_t) (int) (density * 100.0f) ^ (uint32_t) (int) latticeType ^ (uint32_t) (int) fundamental ^ latticeSeed;
    juce::Random random ((juce::int64) seed);

    for (auto& phase : initialPhases)
        phase = random.nextFloat() * twoPi * phaseRandom;

    // Running phases are replaced only when the lengths differ, so a new phase spread leaves a
    // bank of the same size undisturbed.
    if (runningPhases.size() != lattice.size())
        runningPhases.assign (lattice.size(), 0.0f);
}

void SpectralLatticeResonator::prepareFor (int numSamples)
{
    if (prepared && numSamples == frameSize)
        return;

    // Written as a negation so that a NaN rate also falls back to 44100.
    if (! (sampleRate > 1.0f))
        sampleRate = 44100.0f;

    prepared = true;
    // A new frame length invalidates the stored frames, and the rebuilt lattice restarts its
    // phases.
    latticeDirty = cacheDirty = true;
    frameSize = numSamples < 1 ? 2048 : numSamples;
}

void SpectralLatticeResonator::renderLatticeFrame (float pos, juce::AudioBuffer<float>& frame)
{
    const auto numSamples = frame.getNumSamples();
    prepareFor (numSamples);

    if (latticeDirty)
        buildLattice();

    frame.clear();

    if (frame.getNumChannels() < 1 || numSamples < 1)
        return;

    auto* out = frame.getWritePointer (0);

    // Position 0 restarts the bank; any other position continues from the phases of the previous
    // call, so the result depends on the order of calls.
    if (pos < 0.0001f)
        runningPhases = initialPhases;

    // Seeded by the nearest of the 64 frame indices, so a frame gets the same level jitter each
    // time it is rebuilt with the same settings.
    juce::Random diffusionRandom ((juce::int64) (latticeSeed ^ (uint32_t) (int32_t) std::nearbyint (63.0f * pos)));

    // The lattice turns further as the position rises: rotation 0.15 reaches 54 degrees at
    // position 1. Only i and j turn; k stays as it is.
    const auto rho = pos * rotation * twoPi;
    const auto c = std::cos (rho);
    const auto s = std::sin (rho);
    const auto type = roundedField (latticeType);
    const auto nyquistLimit = 0.45f * sampleRate;
    const auto fadeStart = 0.35f * sampleRate;
    const auto levelFall = clamp01 (1.0f - pos * decaySlope);

    for (size_t point = 0; point < lattice.size(); ++point)
    {
        const auto& p = lattice[point];
        const auto h = (float) p.j * c + (float) p.i * s;
        const auto d = (float) p.i * c - (float) p.j * s;

        float m;

        // Each metric adds a constant, which keeps the multiple above zero. At position 0 the
        // point (1, 0, 0) measures sqrt(2) in type 0; lattice power 2 makes that 2, so a
        // fundamental of 110 sounds at 220 Hz.
        if (type == 1)
            m = 1.618034f * std::abs (h) + std::abs (d) + 0.25f;
        else if (type == 2)
            m = std::sqrt (h * h + d * d + 1.3f * (float) (p.k * p.k) + 1.0f);
        else
            m = std::sqrt (h * h + d * d + 1.0f);

        // Powers close to 2 and 1 are handled without pow: the first squares, the second leaves
        // the value alone.
        if (std::abs (latticePower - 2.0f) < 0.01f)
            m = m * m;
        else if (std::abs (latticePower - 1.0f) >= 0.01f)
            m = std::pow (std::max (m, 0.0001f), latticePower);

        const auto f = (1.0f + pos * stretch) * fundamental * m;

        // A skipped point does not advance its running phase; it resumes from the old value once
        // it is audible again.
        if (f <= 0.0f || f > nyquistLimit)
            continue;

        // Falls with distance from the origin: norm 8 at density 8 and focus 2 gives exp(-2),
        // about 0.135.
        const auto focusLevel = std::exp (-(p.norm / std::max (density, 1.0f)) * focus);

        if (focusLevel < 0.0001f)
            continue;

        // Higher partials gain from the first factor, up to 1.6 at the frequency limit with
        // brightness 0.5. A positive tilt works against them: tilt 1 halves a partial at twice the
        // fundamental.
        auto level = (0.7f + clamp01 (f / (0.5f * sampleRate)) * (0.7f + 0.6f * brightness))
                     * std::pow (std::max (f / fundamental, 0.001f), -spectralTilt) * focusLevel * levelFall;

        // The draw comes after the skips above, so a point dropped there shifts the draws of all
        // later points. With diffusion 0.2 the level varies by at most 6 percent at position 1.
        if (diffusion > 0.0f)
            level *= 1.0f + diffusion * pos * (2.0f * diffusionRandom.nextFloat() - 1.0f) * 0.3f;

        // Fades linearly to zero at the limit, from 15435 to 19845 Hz at a rate of 44100, so a
        // partial gliding upwards does not cut out abruptly.
        if (f > fadeStart)
            level *= 1.0f - (f - fadeStart) / (nyquistLimit - fadeStart);

        if (level < 0.00005f)
            continue;

        // Phase is counted in cycles from here on, so only the fraction matters: 0.25 starts at
        // sine 1 and cosine 0.
        const auto frac = runningPhases[point] - std::floor (runningPhases[point]);
        auto sine = std::sin (twoPi * frac);
        auto cosine = std::cos (twoPi * frac);
        const auto increment = f / std::max (sampleRate, 1.0f);
        const auto stepSine = std::sin (twoPi * increment);
        const auto stepCosine = std::cos (twoPi * increment);

        for (int n = 0; n < numSamples; ++n)
        {
            out[n] += level * sine;
            // Turns the pair by one sample's angle instead of calling sin each time. The cosine
            // line still needs the old sine, hence the temporary.
            const auto nextSine = stepCosine * sine + stepSine * cosine;
            cosine = stepCosine * cosine - stepSine * sine;
            sine = nextSine;

            if (n % renormaliseInterval == 0)
            {
                const auto length = std::sqrt (sine * sine + cosine * cosine);

                if (length > 1.0e-9f)
                {
                    sine /= length;
                    cosine /= length;
                }
            }
        }

        // Taken from the increment rather than from the rotated pair, so rounding in the loop does
        // not reach the next frame. At 220 Hz, 2048 samples are about 10.217 cycles, which moves
        // the phase on by 0.217.
        runningPhases[point] = std::fmod (frac + (float) numSamples * increment, 1.0f);
    }

    finishAdditiveFrame (out, numSamples, normMode >= 0.5f);
}

void SpectralLatticeResonator::rebuildFrameCache()
{
    // The frame size is only settled once prepareFor has run, so nothing is built before that.
    if (! prepared)
        return;

    frameCache.resize ((size_t) numCachedFrames * (size_t) frameSize);
    juce::AudioBuffer<float> scratch (1, frameSize);

    if (latticeDirty)
        buildLattice();

    // Saved after any lattice rebuild, so the list put back at the end matches the current number
    // of points.
    const auto saved = runningPhases;
    runningPhases = initialPhases;

    // Ascending order is essential, since each frame starts where the previous one stopped. The
    // scratch buffer has the prepared length, so the nested prepareFor call changes nothing.
    for (int f = 0; f < numCachedFrames; ++f)
    {
        renderLatticeFrame ((float) f / (float) (numCachedFrames - 1), scratch);
        std::copy (scratch.getReadPointer (0), scratch.getReadPointer (0) + frameSize, frameCache.begin() + (ptrdiff_t) f * frameSize);
    }

    runningPhases = saved;
}

void SpectralLatticeResonator::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    const auto numSamples = output.getNumSamples();
    prepareFor (numSamples);

    const std::lock_guard<std::mutex> lock (renderLock);

    if (cacheDirty || frameCache.size() != (size_t) numCachedFrames * (size_t) frameSize)
    {
        rebuildFrameCache();
        cacheDirty = false;
    }

    output.clear();

    // An empty buffer prepares for 2048 samples, so its length does not match and nothing is
    // copied.
    if (output.getNumChannels() < 1 || numSamples != frameSize)
        return;

    // Position 0.5 gives 31.5, an even blend of frames 31 and 32. At position 1 both indices are
    // 63.
    const auto p = limitPosition (position) * (float) (numCachedFrames - 1);
    const auto a = (int) p;
    const auto b = std::min (a + 1, numCachedFrames - 1);
    const auto t = p - (float) a;
    const auto* frameA = frameCache.data() + (size_t) a * (size_t) frameSize;
    const auto* frameB = frameCache.data() + (size_t) b * (size_t) frameSize;
    auto* out = output.getWritePointer (0);

    if (t <= 0.0001f)
        std::copy (frameA, frameA + frameSize, out);
    else if (t >= 0.9999f)
        std::copy (frameB, frameB + frameSize, out);
    else
        for (int n = 0; n < frameSize; ++n)
            out[n] = (1.0f - t) * frameA[n] + t * frameB[n];
}

juce::String SpectralLatticeResonator::getName() const
{
    return "Spectral Lattice Resonator";
}

void SpectralLatticeResonator::mutate (float amount)
{
    amount = limitMutationAmount (amount);
    juce::Random random;
    // A symmetric step of at most scale * amount. Steps start from the current values, so repeated
    // mutation wanders within the limits.
    const auto draw = [&random, amount] (float scale) { return (2.0f * random.nextFloat() - 1.0f) * scale * amount; };

    density = juce::jlimit (1.0f, 16.0f, density + draw (2.0f));
    spectralTilt = juce::jlimit (-3.0f, 3.0f, spectralTilt + draw (0.3f));
    stretch = clamp01 (stretch + draw (0.2f));
    rotation = clamp01 (rotation + draw (0.2f));
    diffusion = clamp01 (diffusion + draw (0.3f));
    decaySlope = clamp01 (decaySlope + draw (0.2f));
    phaseRandom = clamp01 (phaseRandom + draw (0.2f));

    // The chance is 40 percent of the amount. At the ends of the range the limit can cancel the
    // step: type 0 stepping down stays 0.
    if (random.nextFloat() < 0.4f * amount)
        latticeType = (float) juce::jlimit (0, 2, roundedField (latticeType) + (random.nextBool() ? 1 : -1));

    latticeDirty = cacheDirty = true;
}

std::vector<IGenerator::ParameterInfo> SpectralLatticeResonator::getParameterInfos() const
{
    return describeFields (parameterTable);
}

void SpectralLatticeResonator::setParameterById (int id, float value)
{
    cacheDirty = true;

    if (storeField (*this, parameterTable, id, value) == nullptr)
        return;

    // Only these two decide which points exist. The start phases are rolled at once because the
    // cache rebuild copies them without rolling them itself.
    if (id == latticeTypeId || id == densityId)
        latticeDirty = true;
    else if (id == phaseRandomId)
        rollPhases();
}

float SpectralLatticeResonator::getParameterById (int id) const
{
    return readField (*this, parameterTable, id);
}

std::vector<IGenerator::ParameterSnapshot> SpectralLatticeResonator::getParameterSnapshot() const
{
    return snapshotFields (*this, parameterTable);
}

std::unique_ptr<IGenerator> makeMutationSpectralLatticeResonator()
{
    return std::make_unique<SpectralLatticeResonator>();
}

std::unique_ptr<IGenerator> createSpectralLatticeResonator()
{
    return makeMutationSpectralLatticeResonator();
}

} // namespace ORVANE::Generators
