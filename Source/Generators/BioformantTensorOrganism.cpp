/*
 * Builds and plays a wavetable of 64 frames in two passes. The first pass fills the magnitudes and
 * phases of every frame, because the phase linking that follows needs neighbouring frames side by
 * side. The second takes each frame through the inverse transform, saturation and finishing, all
 * on the same stretch of samples. Setters only change the parameters and raise the dirty flag, and
 * the next render pays for the rebuild before it blends two finished frames. The parameter hash is
 * refreshed at the start of a build, ahead of the stages that read it.
 */
#include "Generators/BioformantTensorOrganism.h"
#include "Generators/BioformantSpectrum.h"
#include "Generators/GeneratorHash.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace ORVANE::Generators
{

using namespace Bioformant;

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float pi = 3.1415927f;
// Must stay the base-2 logarithm of the frame size: 2^11 = 2048.
constexpr int fftOrder = 11;
constexpr float finalPeak = 0.988f;
constexpr int seamLength = 24;
// Positions are divided by 63, not 64, so that 0 and 1 fall exactly on the first and last frame.
constexpr int lastFrameIndex = BioformantTensorOrganism::numFrames - 1;

/** Each thread keeps its own transform and buffer, so generators on different threads
    never share one.
*/
struct InverseTransform
{
    juce::dsp::FFT fft { fftOrder };
    // Twice the frame size, since JUCE's real-only transforms work in place and need room for 2 *
    // 2048 floats.
    std::vector<float> buffer = std::vector<float> ((size_t) 2 * BioformantTensorOrganism::frameSize);
};

InverseTransform& threadTransform()
{
    // Constructed on a thread's first call, so the first frame a thread synthesises also pays for
    // the allocation and the transform's setup.
    thread_local InverseTransform transform;
    return transform;
}

// Linear search for an exact match. The result doubles as the parameter's id; -1 means no such
// key, and callers must test for it before indexing.
int findParameterIndex (const juce::String& key) noexcept
{
    if (key.isEmpty())
        return -1;

    const auto& table = parameterTable();

    for (size_t i = 0; i < table.size(); ++i)
        if (key == table[i].key)
            return (int) i;

    return -1;
}

float peakOf (const float* x, int count) noexcept
{
    // The lowest sample counts by its distance from zero: a range of -0.9..0.5 gives 0.9.
    const auto range = juce::FloatVectorOperations::findMinAndMax (x, count);
    return std::max (range.getEnd(), -range.getStart());
}

double rmsOf (const float* x, int count) noexcept
{
    double sum = 0.0;

    for (int i = 0; i < count; ++i)
        sum += (double) x[i] * (double) x[i];

    return std::sqrt (sum / count);
}
} // namespace

// The three tables get their full size here, so a rebuild overwrites them in place and pointers to
// their frames stay valid. The dirty flag starts out true, which makes the first render build the
// table.
BioformantTensorOrganism::BioformantTensorOrganism()
    : frames ((size_t) numFrames * frameSize, 0.0f),
      magnitudes ((size_t) numFrames * numBins, 0.0f),
      phases ((size_t) numFrames * numBins, 0.0f)
{
    const auto& table = parameterTable();

    for (size_t i = 0; i < table.size(); ++i)
        parameters[i] = table[i].defaultValue;

    // Gives computeOrganismState a hash to work with before any build has run.
    parameterHash = computeParameterHash();
}

uint32_t BioformantTensorOrganism::computeParameterHash() const noexcept
{
    return BioformantModel::computeParameterHash (parameters);
}

OrganismState BioformantTensorOrganism::computeOrganismState (float position, int frame) const noexcept
{
    return BioformantModel (parameters, parameterHash).computeOrganismState (position, frame);
}

//==============================================================================
void BioformantTensorOrganism::rebuildIfDirty()
{
    // The usual case costs one atomic read and no lock.
    if (! dirty.load())
        return;

    const std::lock_guard<std::mutex> lock (buildLock);

    if (! dirty.load())
        return;

    // Setters leave the hash alone, so it is brought up to date before the model and
    // applyVoiceSaturation use it.
    parameterHash = computeParameterHash();
    const BioformantModel model (parameters, parameterHash);
    const BioformantSpectrum spectrum (model);

    for (int f = 0; f < numFrames; ++f)
    {
        // The spectrum writes bins 1 to 900 only; clearing all 1025 keeps the rest silent and
        // removes the previous build's values.
        std::fill_n (frameMagnitudes (f), numBins, 0.0f);
        std::fill_n (framePhases (f), numBins, 0.0f);
        spectrum.buildFrameSpectrum (f, frameMagnitudes (f), framePhases (f));
    }

    // Has to run after every spectrum exists and before the first synthesis, which reads the
    // linked phases.
    linkFramePhases (model.hasLoopingVowelPath());

    for (int f = 0; f < numFrames; ++f)
    {
        synthesiseSpectrumFrame (f);
        const auto state = model.computeOrganismState ((float) f / (float) lastFrameIndex, f);
        const auto tract = model.buildTractShape (state);
        const auto info = model.analyseTract (tract, state);
        applyVoiceSaturation (f, model, state, info);
        finishFrame (f, model);
    }

    // Cleared last, because a thread that finds the flag false skips the lock and reads the frames
    // at once.
    dirty = false;
}

void BioformantTensorOrganism::linkFramePhases (bool closeLoop) noexcept
{
    // Each bin's phase becomes a continuous track through the frames.
    for (int f = 1; f < numFrames; ++f)
    {
        const auto* previous = framePhases (f - 1);
        auto* current = framePhases (f);

        // The previous frame is already linked here, so tracks may grow beyond pi, which cosine
        // and sine do not mind. Going from 3.0 to -3.0 is a difference of -6.0, which wraps to
        // about 0.28, and the bin continues at 3.28, the same angle as -3.0.
        for (int k = 1; k < numBins - 1; ++k)
            current[k] = previous[k] + wrapPi (current[k] - previous[k]);
    }

    if (! closeLoop)
        return;

    // Bend every track so that the last frame ends on the first frame's phases.
    for (int k = 1; k < numBins - 1; ++k)
    {
        // Taken before the inner loop, which changes both ends of the track. It includes any full
        // turns gathered on the way, so the last frame meets the first in value and not just in
        // angle.
        const auto drift = framePhases (lastFrameIndex)[k] - framePhases (0)[k];

        for (int f = 0; f < numFrames; ++f)
            framePhases (f)[k] -= smoothStep ((float) f / (float) lastFrameIndex) * drift;
    }
}

void BioformantTensorOrganism::synthesiseSpectrumFrame (int f)
{
    auto& transform = threadTransform();
    auto* data = transform.buffer.data();
    // The transform leaves its samples in this buffer, so the previous frame must be cleared out.
    // It also keeps bins 0 and 1024 at zero, as the loop below skips them.
    std::fill (transform.buffer.begin(), transform.buffer.end(), 0.0f);

    const auto* m = frameMagnitudes (f);
    const auto* p = framePhases (f);

    for (int k = 1; k < numBins - 1; ++k)
    {
        // Bins are interleaved as real and imaginary parts: bin 1 fills slots 2 and 3.
        data[2 * k] = m[k] * std::cos (p[k]);
        data[2 * k + 1] = m[k] * std::sin (p[k]);
    }

    transform.fft.performRealOnlyInverseTransform (data);
    std::copy_n (data, frameSize, frameSamples (f));
}

// Bends the frame through a biased tanh whose drive and bias are swayed by two sines, divides part
// of the drive's gain out again and crossfades the result with the input. Works on the samples in
// place, so synthesiseSpectrumFrame must have run for this frame.
void BioformantTensorOrganism::applyVoiceSaturation (int f, const BioformantModel& model, const OrganismState& state,
                                                      const TractAnalysis& info) noexcept
{
    const auto ex = model.getExciterMode();
    const auto sp = model.getSpecies();
    const auto gr = model.unitValue (grit);
    const auto mu = model.unitValue (mucosa);
    const auto tu = model.unitValue (turbulence);

    const auto driveShift = ex == 2 ? 1.18f : (ex == 4 ? 0.86f : (ex == 3 ? -0.22f : 0.0f));
    const auto amountShift = ex == 2 ? 0.2f : (ex == 4 ? 0.16f : (ex == 3 ? -0.1f : 0.0f));

    // With all inputs at 0, no shift and a scale of 1, the sum is 1 + (0.72 * 0.9 - 1) * 0.46 =
    // 0.838, which the lower limit raises to 1.
    const auto drive = juce::jlimit (1.0f, 5.35f,
                                     (0.38f * info.junctionRoughness + 0.88f * info.tension + 2.1f * gr + 1.0f + driveShift + 0.34f * tu
                                      + ((0.66f * state.roughness + 0.72f) * (0.32f * mu + 0.9f) - 1.0f) * 0.46f)
                                         * speciesProfile (sp).driveScale);
    // The offset makes the curve asymmetric, which adds even harmonics. It is 0.035 with open lips
    // (1) and no grit or tension, and 0.11 with closed ones.
    const auto bias = juce::jlimit (0.015f, 0.34f, (1.0f - state.lipOpening) * 0.075f + 0.17f * gr + 0.035f + 0.04f * info.tension);
    // Can reach 0: mode 3 with no grit, mucosa or turbulence gives 0.045 - 0.1, and the frame is
    // then left as it is. At the upper limit 14 percent of the input still remains.
    const auto amount = juce::jlimit (0.0f, 0.86f, 0.54f * gr + 0.045f + 0.18f * mu + 0.1f * tu + amountShift - (sp == 6 ? 0.12f : 0.0f));

    if (amount <= 0.00001f)
        return;

    const auto theta = twoPi * unit (mix (mix (mix ((uint32_t) f + phi) ^ parameterHash ^ 0xB11EF2CCu) ^ 0xD5D77A4Du));
    // A whole number of cycles per frame, so the modulation joins up where the frame repeats.
    // Species 5 in mode 4 gives 2 + 2 + 3 = 7, and the second sine runs at 8.
    const auto harmonic = (float) (sp % 3 + 2 + (ex == 2 ? 2 : 0) + (ex == 4 ? 3 : 0));
    const auto jitter = juce::jlimit (0.0f, 0.36f,
                                      (0.18f * info.junctionRoughness + 0.12f + 0.12f * state.noiseAmount) * gr + (ex == 2 ? 0.07f : 0.0f)
                                          + (ex == 4 ? 0.05f : 0.0f));
    const auto evenShare = juce::jlimit (0.0f, 0.28f,
                                      mu * gr * (1.18f - 0.36f * state.lipOpening) * (0.34f * state.noiseAmount + 0.88f) + 0.08f * info.tension);

    auto* x = frameSamples (f);
    const auto peak = peakOf (x, frameSize);
    // Evens out the level reaching the curve, within limits: a peak of 0.5 asks for 1.84 and gets
    // 1.25, and a peak of 2 asks for 0.46 and gets 0.55. A silent frame is not scaled.
    const auto pre = peak > 0.000001f ? juce::jlimit (0.55f, 1.25f, 0.92f / peak) : 1.0f;

    for (int n = 0; n < frameSize; ++n)
    {
        const auto M = x[n];

        if (! std::isfinite (M))
        {
            x[n] = 0.0f;
            continue;
        }

        const auto cycle = twoPi * (float) n / (float) frameSize;
        const auto O = std::sin (harmonic * cycle + theta);
        const auto P = std::sin ((harmonic + 1.0f) * cycle + 0.37f * theta);
        const auto Q = M * pre;
        const auto d = drive * juce::jlimit (0.72f, 1.34f, 1.0f + jitter * (0.28f * P + 0.72f * O));
        const auto b = (0.18f * O + 0.82f) * bias;
        // Subtracting tanh (b) keeps silence silent: an input of 0 gives 0 whatever the bias.
        auto R = std::tanh (Q * d + b) - std::tanh (b);
        R += (R * R - 0.18f * Q * Q) * evenShare;
        // A shallower curve with the opposite bias, also 0 at an input of 0.
        const auto U = std::tanh (0.58f * Q * d - 0.46f * b) + std::tanh (0.46f * b);
        // The bracket reduces to R + 0.28 * jitter * (U - R), so at most about a tenth of U is
        // mixed in. The floor of 0.45 stops a low drive from turning the division into a large
        // boost.
        const auto N = (R + jitter * (0.28f * U + 0.72f * R - R)) / std::max ((0.6f - 0.12f * gr) * d, 0.45f);
        x[n] = M + (N - M) * amount;
    }
}

void BioformantTensorOrganism::finishFrame (int f, const BioformantModel& model) noexcept
{
    auto* x = frameSamples (f);
    double sum = 0.0;

    for (int i = 0; i < frameSize; ++i)
    {
        // A single NaN or infinity would spoil the mean and, through it, the whole frame.
        if (! std::isfinite (x[i]))
            x[i] = 0.0f;

        sum += x[i];
    }

    juce::FloatVectorOperations::add (x, (float) -(sum / frameSize), frameSize);

    // Pull both ends of the frame towards each other so the cycle joins without a click.
    for (int i = 0; i < seamLength; ++i)
    {
        const auto c = 0.5f - 0.5f * std::cos ((float) i * pi / (float) (seamLength - 1));
        x[i] += ((x[frameSize - 1] - x[0]) * c + x[0] - x[i]) * 0.35f * (1.0f - c);
    }

    for (int i = 0; i < seamLength; ++i)
    {
        const auto c = 0.5f - 0.5f * std::cos ((float) i * pi / (float) (seamLength - 1));
        x[frameSize - 1 - i] += ((x[0] - x[frameSize - 1]) * c + x[frameSize - 1] - x[frameSize - 1 - i]) * 0.35f * (1.0f - c);
    }

    const auto breath = model.unitValue (breathMix);
    // Breathy frames are turned down: full level up to a breath of 0.55, falling to 0.74 from 0.9
    // onwards.
    auto loudness = breath > 0.55f ? 1.0f - smoothStep (clamp01 ((breath - 0.55f) / 0.35f)) * 0.26f : 1.0f;

    if (model.getExciterMode() == 3)
        loudness *= 0.62f;

    // Mode 3 with full breath would give 0.62 * 0.74 = 0.46, so the floor of 0.58 applies.
    const auto m = juce::jlimit (0.58f, 1.0f, loudness);
    const auto speciesLevel = speciesProfile (model.getSpecies()).level;

    if (model.value (normMode) < 0.5f)
    {
        // The gain stops at 8, so a peak below 0.115 does not reach 0.92.
        if (const auto peak = peakOf (x, frameSize); peak > 0.000001f)
            juce::FloatVectorOperations::multiply (x, juce::jlimit (0.2f, 8.0f, 0.92f / peak), frameSize);

        // Measured after the peak step and moved only 60 percent of the way. With a level and m of
        // 1, an RMS of 0.3 gives 0.215 / 0.3 = 0.72, hence a gain of 0.83.
        if (const auto rms = rmsOf (x, frameSize); rms > 0.000001)
            juce::FloatVectorOperations::multiply (x, juce::jlimit (0.5f, 2.4f, (speciesLevel * 0.215f * m / (float) rms - 1.0f) * 0.6f + 1.0f), frameSize);
    }
    else
    {
        // Lifts quiet frames towards a target and never lowers one.
        const auto s = 0.25f * (breath + model.unitValue (turbulence) + model.unitValue (grit) + model.unitValue (mucosa));
        const auto target = juce::jlimit (0.09f, 0.175f, (0.12f * m + 0.88f) * 0.115f * speciesLevel * (1.0f + 0.1f * s));

        // Closes 85 percent of the gap: an RMS of 0.05 against a target of 0.115 gives a gain of 1
        // + 1.3 * 0.85 = 2.1.
        if (const auto rms = rmsOf (x, frameSize); rms > 0.00000001 && rms < (double) target)
            juce::FloatVectorOperations::multiply (x, juce::jlimit (1.0f, 6.0f, (target / (float) rms - 1.0f) * 0.85f + 1.0f), frameSize);
    }

    // Comes last because the RMS gains above can push the peak past the ceiling.
    if (const auto peak = peakOf (x, frameSize); peak > finalPeak)
        juce::FloatVectorOperations::multiply (x, finalPeak / peak, frameSize);
}

//==============================================================================
void BioformantTensorOrganism::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    // Resizing may allocate, so it happens only when the shape does not fit.
    if (output.getNumChannels() < 1 || output.getNumSamples() != frameSize)
        output.setSize (std::max (output.getNumChannels(), 1), frameSize);

    rebuildIfDirty();

    // A position of 0.5 gives 31.5, an even blend of frames 31 and 32.
    const auto p = limitPosition (position) * (float) lastFrameIndex;
    const auto a = (int) std::floor (p);
    const auto i0 = juce::jlimit (0, lastFrameIndex, a);
    // At the end of the table both indices are 63, which avoids reading a frame past the last.
    const auto i1 = a >= lastFrameIndex ? lastFrameIndex : a + 1;
    const auto t = p - (float) i0;
    const auto* first = getFrameSamples (i0);
    const auto* second = getFrameSamples (i1);

    for (int channel = 0; channel < output.getNumChannels(); ++channel)
    {
        auto* out = output.getWritePointer (channel);

        for (int n = 0; n < frameSize; ++n)
            out[n] = first[n] + (second[n] - first[n]) * t;
    }
}

juce::String BioformantTensorOrganism::getName() const
{
    return "Bioformant Tensor Organism";
}

void BioformantTensorOrganism::mutate (float amount)
{
    amount = limitMutationAmount (amount);

    if (amount <= 0.0f)
        return;

    // The largest move either way at an amount of 1, and the lower limit, which is -1 for
    // parameters that swing both ways. The upper limit is 1 throughout.
    struct Spread
    {
        ParameterIndex index;
        float spread;
        float low;
    };

    static constexpr Spread continuous[] {
        { throatLength, 0.14f, 0.0f }, { aperture, 0.2f, 0.0f },      { nasalBranch, 0.22f, 0.0f },   { turbulence, 0.18f, 0.0f },
        { grit, 0.18f, 0.0f },         { breathMix, 0.15f, 0.0f },    { brightness, 0.16f, 0.0f },    { zMigration, 0.28f, -1.0f },
        { articulation, 0.2f, 0.0f },  { mucosa, 0.18f, 0.0f },       { formantSpread, 0.2f, -1.0f },
    };

    struct Step
    {
        ParameterIndex index;
        float probability;
        float maximum;
    };

    static constexpr Step stepped[] {
        { vowelPath, 0.1f, 8.0f }, { species, 0.06f, 7.0f }, { exciterMode, 0.05f, 4.0f }, { phaseLaw, 0.03f, 3.0f },
    };

    juce::Random random;

    for (const auto& c : continuous)
    {
        auto& v = parameters[(size_t) c.index];
        // At an amount of 0.5 the throat length moves by at most 0.07 either way.
        v = juce::jlimit (c.low, 1.0f, v + (2.0f * random.nextFloat() - 1.0f) * c.spread * amount);
    }

    for (const auto& s : stepped)
    {
        // The amount scales the chance, not the size of the step: species changes with a
        // probability of 0.03 at an amount of 0.5.
        if (random.nextFloat() < s.probability * amount)
        {
            auto& v = parameters[(size_t) s.index];
            // At either end of the range a step outwards is limited back, so the value stays.
            v = std::round (juce::jlimit (0.0f, s.maximum, v + (random.nextBool() ? 1.0f : -1.0f)));
        }
    }

    dirty = true;
}

std::vector<IGenerator::ParameterInfo> BioformantTensorOrganism::getParameterInfos() const
{
    std::vector<ParameterInfo> infos;
    const auto& table = parameterTable();
    infos.reserve (table.size());

    // The row index is the id, so reordering the table changes what stored ids refer to.
    for (size_t i = 0; i < table.size(); ++i)
        infos.push_back ({ (int) i, table[i].key, table[i].name, table[i].minValue, table[i].maxValue, table[i].defaultValue });

    return infos;
}

void BioformantTensorOrganism::setParameterById (int id, float value)
{
    if (! juce::isPositiveAndBelow (id, (int) numParameters) || ! std::isfinite (value))
        return;

    const auto& row = parameterTable()[(size_t) id];
    auto limited = juce::jlimit (row.minValue, row.maxValue, value);

    if (row.isInteger)
        limited = std::round (limited);

    // Compared after limiting and rounding, so sending 3.2 to a whole number parameter that holds
    // 3 causes no rebuild.
    if (limited != parameters[(size_t) id])
    {
        parameters[(size_t) id] = limited;
        dirty = true;
    }
}

float BioformantTensorOrganism::getParameterById (int id) const
{
    // An id out of range reads as 0, which looks the same as a stored 0.
    return juce::isPositiveAndBelow (id, (int) numParameters) ? parameters[(size_t) id] : 0.0f;
}

void BioformantTensorOrganism::setParameter (const juce::String& key, float value)
{
    if (const auto id = findParameterIndex (key); id >= 0)
        setParameterById (id, value);
}

float BioformantTensorOrganism::getParameter (const juce::String& key) const
{
    const auto id = findParameterIndex (key);
    return id >= 0 ? getParameterById (id) : 0.0f;
}

std::vector<IGenerator::ParameterSnapshot> BioformantTensorOrganism::getParameterSnapshot() const
{
    std::vector<ParameterSnapshot> snapshot;
    const auto& table = parameterTable();
    snapshot.reserve (table.size());

    // Both id and key are stored; on restoring, the key decides if there is one.
    for (size_t i = 0; i < table.size(); ++i)
        snapshot.push_back ({ (int) i, table[i].key, parameters[i], currentSnapshotSchema });

    return snapshot;
}

void BioformantTensorOrganism::setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots)
{
    for (const auto& entry : snapshots)
    {
        if (entry.key.isNotEmpty())
        {
            // An unknown key does not fall back to the entry's id, which might belong to a
            // different parameter.
            if (const auto id = findParameterIndex (entry.key); id >= 0)
                setParameterById (id, entry.value);
        }
        else
        {
            setParameterById (entry.id, entry.value);
        }
    }

    // Raised even if the list was empty or every value matched, unlike in setParameterById.
    dirty = true;
}

std::unique_ptr<IGenerator> createBioformantTensorOrganism()
{
    return std::make_unique<BioformantTensorOrganism>();
}

} // namespace ORVANE::Generators
