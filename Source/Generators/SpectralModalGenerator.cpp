/*
 * Builds a stack of frames from a list of decaying modes and plays it back by blending
 * neighbouring frames. The parameters first become modes with a ratio, an amplitude and a phase;
 * each frame then places them in a spectrum, transforms it and cleans up the result, and one gain
 * scales the whole stack. Mutation and accepted parameter changes only raise a dirty flag, so the
 * costly rebuild waits for the next render. That render holds the mutex through both the rebuild
 * and the read.
 */
#include "Generators/SpectralModalGenerator.h"
#include "Generators/SpectralPartials.h"

#include <cmath>

namespace ORVANE::Generators
{

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float stackPeak = 0.95f;
constexpr int edgeFadeLength = 8;
constexpr float dcCoefficient = 0.995f;
constexpr int numMaterials = 4;
constexpr int highestBin = SpectralModalGenerator::frameSize / 2 - 1;
} // namespace

// All frames are allocated and zeroed here; a rebuild overwrites them in place.
SpectralModalGenerator::SpectralModalGenerator()
    : frames ((size_t) numFrames, Frame ((size_t) frameSize, 0.0f))
{
}

const ParameterFieldTable<SpectralModalGenerator, 6>& SpectralModalGenerator::fields()
{
    // One table shared by all objects, created on the first call.
    static const ParameterFieldTable<SpectralModalGenerator, 6> table { {
        { materialId, "Material", 0.0f, 4.0f, 0.0f, &SpectralModalGenerator::material },
        { stiffnessId, "Stiffness", 0.0f, 1.0f, 0.0f, &SpectralModalGenerator::stiffness },
        { dampingId, "Damping", 0.0f, 1.0f, 0.5f, &SpectralModalGenerator::damping },
        { strikeId, "Strike", 0.0f, 1.0f, 0.5f, &SpectralModalGenerator::strike },
        { geometryId, "Geometry", 0.0f, 1.0f, 0.6f, &SpectralModalGenerator::geometry },
        { bloomId, "Bloom", 0.0f, 1.0f, 0.2f, &SpectralModalGenerator::bloom },
    } };
    return table;
}

std::vector<SpectralModalGenerator::Mode> SpectralModalGenerator::buildModes() const
{
    // The modes depend only on the parameters: the random draws come from a seed made of
    // the material value.
    juce::Random random ((juce::int64) (int) (material * 1000.0f));
    // The whole part picks the type, so 2.7 is type 2 and the top value 4 wraps to type 0. The
    // fraction still matters, because it changes the random seed.
    const auto type = (int) material % numMaterials;
    // Geometry 0 asks for 4 modes, 0.6 for 40 and 1 for 64, subject to maxModes.
    const auto numModes = juce::jlimit (0, maxModes, (int) std::nearbyint (60.0f * geometry + 4.0f));
    const auto stretch = 0.1f * stiffness;

    std::vector<Mode> modes;
    modes.reserve ((size_t) numModes);

    for (int k = 1; k <= numModes; ++k)
    {
        const auto kf = (float) k;
        float m = 0.0f;

        // Types 2 and 3 draw a number for the ratio before the phase is drawn, so adding or
        // reordering draws changes every later mode.
        switch (type)
        {
            case 0:  m = kf; break;
            case 1:  m = 2.0f * kf - 1.0f; break;
            case 2:  m = (1.0f + 0.5f * random.nextFloat()) * kf; break;
            default: m = 1.0f + 0.1f * (kf - 1.0f) + 0.5f * random.nextFloat(); break;
        }

        // Stiffness pushes high modes up more than low ones: at stiffness 1, m = 10 becomes 10 *
        // sqrt(11), about 33.2, while m = 1 only reaches about 1.05.
        const auto ratio = m * std::sqrt (stretch * m * m + 1.0f);
        auto amplitude = 1.0f / std::sqrt (kf);

        // A low strike mutes the modes above ratio 4; a high one lifts those above 8.
        if (strike < 0.5f && ratio > 4.0f)
            amplitude *= 2.0f * strike;
        else if (strike >= 0.5f && ratio > 8.0f)
            amplitude *= 1.0f + 3.0f * (strike - 0.5f);

        modes.push_back ({ ratio, amplitude, twoPi * random.nextFloat() });
    }

    return modes;
}

void SpectralModalGenerator::rebuildFrames()
{
    const auto modes = buildModes();
    // Base of the decay per frame, from 0.999 without damping to 0.85 at full damping.
    const auto decayBase = 0.999f - 0.14899999f * damping;
    ComplexSpectrum spectrum ((size_t) frameSize);
    float stackMaximum = 0.0f;

    for (int b = 0; b < numFrames; ++b)
    {
        // The transform works in place and leaves the last frame's samples here, so the spectrum
        // is cleared before modes are added.
        std::fill (spectrum.begin(), spectrum.end(), std::complex<float> {});

        auto swell = 1.0f;

        if (bloom > 0.01f)
        {
            const auto l = (float) b / (float) (numFrames - 1);
            // Rises from 0.5 to 1 over the first 15 percent of the stack; after that the extra
            // level starts at bloom and dies away. With bloom at 0.01 or less the swell stays 1.
            swell = l < 0.15f ? 0.5f + 0.5f * l / 0.15f : 1.0f + bloom * std::exp (-5.0f * (l - 0.15f));
        }

        for (const auto& mode : modes)
        {
            // Ratio 1 lands in bin 8, eight cycles per frame. The fraction is dropped, so ratio
            // 1.1 shares that bin, and modes in one bin add up.
            const auto bin = (int) (mode.ratio * 8.0f);

            // Leaves out the constant term and everything from half the frame size upwards.
            if (bin < 1 || bin > highestBin)
                continue;

            // Higher modes die faster: at damping 0.5 a mode of ratio 1 keeps about 92 percent per
            // frame, one of ratio 10 about 85 percent.
            const auto magnitude = std::pow (std::pow (decayBase, 0.1f * mode.ratio + 1.0f), (float) b) * mode.amplitude * swell;
            const auto angle = 0.1f * (float) b * mode.ratio + mode.phase;
            spectrum[(size_t) bin] += std::complex<float> (magnitude * std::cos (angle), magnitude * std::sin (angle));
        }

        fftInPlace (spectrum, true);
        auto& frame = frames[(size_t) b];

        // Only the lower half of the spectrum is filled, with no mirrored partner, so the
        // transform's result is complex; its real part is the wave.
        for (int s = 0; s < frameSize; ++s)
            frame[(size_t) s] = spectrum[(size_t) s].real();

        fadeFrameEdges (frame.data(), frameSize, edgeFadeLength);
        dcBlockInPlace (frame.data(), frameSize, dcCoefficient);
        // Measured after the fade and the DC filter, since both change the samples and the final
        // gain must fit what is stored. Maximum and negated minimum together give the absolute
        // peak.
        stackMaximum = std::max (stackMaximum, juce::FloatVectorOperations::findMaximum (frame.data(), frameSize));
        stackMaximum = std::max (stackMaximum, -juce::FloatVectorOperations::findMinimum (frame.data(), frameSize));
    }

    // One gain for the whole stack keeps the decay from frame to frame.
    if (stackMaximum > 0.00001f)
        for (auto& frame : frames)
            juce::FloatVectorOperations::multiply (frame.data(), stackPeak / stackMaximum, frameSize);
}

void SpectralModalGenerator::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    const std::lock_guard<std::mutex> lock (cacheMutex);

    if (dirty.load())
    {
        rebuildFrames();
        // Cleared while the mutex is held. A markDirty call arriving during the rebuild waits,
        // sets the flag afterwards and causes another rebuild.
        dirty = false;
    }

    // A buffer of the wrong length is resized to one channel of frameSize samples, so callers must
    // not rely on the size they passed in.
    if (output.getNumSamples() != frameSize || output.getNumChannels() < 1)
        output.setSize (1, frameSize);

    const auto p = (float) (numFrames - 1) * limitPosition (position);
    const auto b = (int) p;
    // At the last frame both indices are equal, which keeps the read inside the stack.
    const auto b2 = std::min (b + 1, numFrames - 1);
    const auto w = p - (float) b;
    const auto* first = frames[(size_t) b].data();
    const auto* second = frames[(size_t) b2].data();
    auto* out = output.getWritePointer (0);

    for (int s = 0; s < frameSize; ++s)
        out[s] = (1.0f - w) * first[s] + w * second[s];
}

juce::String SpectralModalGenerator::getName() const
{
    return "Spectral Modal";
}

void SpectralModalGenerator::markDirty()
{
    // The mutex is not recursive, so this must not be called while it is held.
    const std::lock_guard<std::mutex> lock (cacheMutex);
    dirty = true;
}

void SpectralModalGenerator::mutate (float amount)
{
    amount = limitMutationAmount (amount);
    juce::Random random;

    const auto u1 = random.nextFloat();
    // At amount 1 stiffness and damping move by at most 0.15, strike by 0.2 and geometry by 0.1,
    // from their current values. Bloom is left alone.
    stiffness = juce::jlimit (0.0f, 1.0f, stiffness + (u1 - 0.5f) * 0.3f * amount);
    const auto u2 = random.nextFloat();
    damping = juce::jlimit (0.0f, 1.0f, damping + (u2 - 0.5f) * 0.3f * amount);
    const auto u3 = random.nextFloat();
    strike = juce::jlimit (0.0f, 1.0f, strike + (u3 - 0.5f) * 0.4f * amount);
    const auto u4 = random.nextFloat();
    geometry = juce::jlimit (0.0f, 1.0f, geometry + (u4 - 0.5f) * 0.2f * amount);

    if (amount > random.nextFloat())
    {
        // The step wraps round the four material types. Past the top of the range it
        // continues from the bottom with the same type, so the value stays one that the
        // setter, and with it a stored snapshot, can restore.
        material += 0.5f * random.nextFloat();

        // 3.8 plus a step of 0.4 gives 4.2 and becomes 0.2, type 0 either way; exactly 4 is in
        // range and stays.
        if (material > (float) numMaterials)
            material -= (float) numMaterials;
    }

    markDirty();
}

std::vector<IGenerator::ParameterInfo> SpectralModalGenerator::getParameterInfos() const
{
    return describeFields (fields());
}

// Shared by the setter and the snapshot restore, which differ only in the dead band. Unknown ids
// and values that are not finite are ignored.
void SpectralModalGenerator::assignField (int id, float value, double deadBand)
{
    const auto* row = findField (fields(), id);

    if (row == nullptr || ! std::isfinite (value))
        return;

    const auto limited = limitToField (*row, value);

    // Compared after limiting, so pushing a parameter further past a limit it already sits on
    // causes no rebuild. The strict comparison lets a dead band of 0 accept any real difference.
    if (std::abs ((double) (this->*(row->field)) - (double) limited) > deadBand)
    {
        this->*(row->field) = limited;
        markDirty();
    }
}

void SpectralModalGenerator::setParameterById (int id, float value)
{
    // A control's jitter does not rebuild the table.
    assignField (id, value, 0.0001);
}

float SpectralModalGenerator::getParameterById (int id) const
{
    return readField (*this, fields(), id);
}

std::vector<IGenerator::ParameterSnapshot> SpectralModalGenerator::getParameterSnapshot() const
{
    return snapshotFields (*this, fields());
}

// Entries apply in order, so the last of several with one id wins, and parameters without an entry
// keep their values. However many change, the rebuild happens once, at the next render.
void SpectralModalGenerator::setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots)
{
    // A stored value comes back exactly: through the setter's dead band, one a hair from the
    // value held would be left as it was, and the restored table would differ from the saved.
    for (const auto& entry : snapshots)
        assignField (entry.id, entry.value, 0.0);
}

std::unique_ptr<IGenerator> createSpectralModalGenerator()
{
    return std::make_unique<SpectralModalGenerator>();
}

} // namespace ORVANE::Generators
