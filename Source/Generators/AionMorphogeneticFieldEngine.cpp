/*
 * Holds the parameters and a cached table of frames, and blends two neighbouring frames for each
 * render. Setters, snapshots and mutations go through storeParameter, which marks the table stale
 * when a stored value really changes. The next render calls buildTable, which runs the stages in
 * sequence under a lock and then clears the stale flag. The genome, field, spectrum and table are
 * shared working state, overwritten by each build.
 */
#include "Generators/AionMorphogeneticFieldEngine.h"

#include "Generators/AionPhaseLaw.h"

namespace ORVANE::Generators
{

using namespace aion;

namespace
{
/** The continuous parameters mutate moves, in the order it draws for them. */
struct MutationRow
{
    ParameterId id;
    float spread;
    int scale;   // 0: A, 1: B, 2: C
};

// Row order is part of the result: a given generator state produces the same mutation only while
// the rows are drawn in this order.
constexpr std::array<MutationRow, 16> mutationRows { {
    { latentComplexityId, 0.14f, 0 },
    { morphogenesisId, 0.2f, 0 },
    { spectralFertilityId, 0.22f, 0 },
    { brightnessId, 0.1f, 0 },
    { inharmonicPressureId, 0.12f, 0 },
    { bodyResonanceId, 0.12f, 0 },
    { stochasticMatterId, 0.09f, 0 },
    { chaosTemperatureId, 0.1f, 0 },
    { transportTensionId, 0.15f, 2 },
    { phaseTopologyId, 0.17f, 2 },
    { zCoherenceId, 0.08f, 1 },
    { spectralCeilingId, 0.07f, 1 },
    { lowBandAnchorId, 0.055f, 1 },
    { projectionSafetyId, 0.045f, 1 },
    { edgeSurgeryId, 0.09f, 2 },
    { normModeId, 0.055f, 1 },
} };

/** The three spreads of a mutation, wider for larger amounts. */
std::array<float, 3> mutationScales (float amount) noexcept
{
    if (amount < 0.25f)
        return { 0.48f, 0.22f, 0.36f };

    if (amount < 0.65f)
        return { 0.82f, 0.36f, 0.76f };

    return { 1.18f, 0.58f, 1.1f };
}
} // namespace

AionMorphogeneticFieldEngine::AionMorphogeneticFieldEngine()
{
    // Prepares only the genome; the stale flag starts out true, so the first render still builds
    // the table.
    prepareGenome (genome, parameters);
}

juce::String AionMorphogeneticFieldEngine::getName() const
{
    return "AION Morphogenetic Field";
}

std::vector<IGenerator::ParameterInfo> AionMorphogeneticFieldEngine::getParameterInfos() const
{
    const auto& rows = parameterTable();
    return { rows.begin(), rows.end() };
}

void AionMorphogeneticFieldEngine::storeParameter (int id, float value) noexcept
{
    // Parameters::set reports false for rejected and unchanged values, so setting the same value
    // again does not cost a rebuild.
    if (parameters.set (id, value))
        markStale();
}

void AionMorphogeneticFieldEngine::setParameterById (int id, float value)
{
    storeParameter (id, value);
}

float AionMorphogeneticFieldEngine::getParameterById (int id) const
{
    // The unsigned cast turns a negative id into a huge number, so one comparison covers both
    // ends.
    return (unsigned int) id < (unsigned int) numParameters ? parameters.values[(size_t) id] : 0.0f;
}

void AionMorphogeneticFieldEngine::setParameter (const juce::String& key, float value)
{
    if (const auto id = parameterIdForKey (key); id >= 0)
        storeParameter (id, value);
}

float AionMorphogeneticFieldEngine::getParameter (const juce::String& key) const
{
    const auto id = parameterIdForKey (key);
    return id >= 0 ? getParameterById (id) : 0.0f;
}

std::vector<IGenerator::ParameterSnapshot> AionMorphogeneticFieldEngine::getParameterSnapshot() const
{
    std::vector<ParameterSnapshot> snapshot;
    snapshot.reserve ((size_t) numParameters);

    for (const auto& row : parameterTable())
        snapshot.push_back ({ row.id, row.key, parameters.values[(size_t) row.id], currentSnapshotSchema });

    return snapshot;
}

void AionMorphogeneticFieldEngine::setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots)
{
    for (const auto& entry : snapshots)
    {
        // A keyed entry names its parameter; its id may come from another layout.
        const auto id = entry.key.isNotEmpty() ? parameterIdForKey (entry.key) : entry.id;
        // An unknown key arrives here as -1, which Parameters::set refuses, so the entry is
        // skipped.
        storeParameter (id, entry.value);
    }

    markStale();
}

void AionMorphogeneticFieldEngine::mutate (float amount)
{
    juce::Random random;
    random.setSeedRandomly();
    mutate (amount, random);
}

void AionMorphogeneticFieldEngine::mutate (float amount, juce::Random& random)
{
    amount = limitMutationAmount (amount);

    if (amount <= 0.0f)
        return;

    const auto scales = mutationScales (amount);
    const auto wide = amount >= 0.65f;
    const auto draw = [&random] { return random.nextFloat(); };
    const auto sign = [&random] { return random.nextBool() ? 1.0f : -1.0f; };

    for (const auto& row : mutationRows)
    {
        // The amount counts twice, through the chosen scale and as a factor. At amount 0.5 latent
        // complexity moves by at most 0.14 * 0.82 * 0.5, about 0.057.
        const auto moved = parameters[row.id] + (2.0f * draw() - 1.0f) * row.spread * scales[(size_t) row.scale] * amount;
        storeParameter (row.id, clamp01 (moved));
    }

    // The chance also grows with the amount: 0.035 * 0.5 = 1.75 % at amount 0.5, but 9 % at amount
    // 1. Steps of two worlds occur only for wide mutations.
    if (draw() < (wide ? 0.09f : 0.035f) * amount)
    {
        const auto size = wide && draw() < 0.35f ? 2.0f : 1.0f;
        // A step past either end is limited by storeParameter, so world 8 stepping up stays at 8
        // rather than wrapping to 0.
        storeParameter (worldTypeId, parameters[worldTypeId] + size * sign());
    }

    if (draw() < (wide ? 0.12f : 0.06f) * amount)
        storeParameter (phaseLawId, parameters[phaseLawId] + sign());

    if (draw() < (wide ? 0.1f : 0.045f) * amount)
        storeParameter (transportModeId, parameters[transportModeId] + sign());

    if (amount >= 0.95f && draw() < 0.18f)
        storeParameter (genomeVariantId, draw());

    markStale();
}

void AionMorphogeneticFieldEngine::buildTable()
{
    // Lets renders of a finished table skip the lock. The acquire pairs with the release store at
    // the end, so a thread that reads false also sees the completed frames.
    if (! dirty.load (std::memory_order_acquire))
        return;

    const std::lock_guard lock (buildMutex);

    // A thread that waited for the lock may find that another has just built the table, so the
    // flag is checked again.
    if (! dirty.load (std::memory_order_acquire))
        return;

    // The order matters: each stage reads what the earlier ones wrote, and synthesiseTable takes
    // the spectrum as modifiable input.
    prepareGenome (genome, parameters);
    buildField (field, parameters, genome);
    buildSpectrum (spectrum, parameters, genome, field);
    synthesiseTable (table, spectrum, parameters, genome);

    // Cleared last, because a render that saw false earlier would read frames still being written.
    dirty.store (false, std::memory_order_release);
}

void AionMorphogeneticFieldEngine::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    if (output.getNumSamples() != frameSize || output.getNumChannels() == 0)
        output.setSize (std::max (1, output.getNumChannels()), frameSize, false, false, true);

    buildTable();

    // NaN is replaced before limiting, since it would otherwise reach the conversion to int.
    // Position 0.5 gives place 31.5, an equal blend of frames 31 and 32; position 1 gives 63,
    // where both frames are the last one.
    const auto place = (std::isnan (position) ? 0.0f : juce::jlimit (0.0f, 1.0f, position)) * (float) (numTableFrames - 1);
    const auto lower = juce::jlimit (0, numTableFrames - 1, (int) std::floor (place));
    const auto upper = std::min (lower + 1, numTableFrames - 1);
    const auto fraction = place - (float) lower;
    const auto* from = table.frame (lower);
    const auto* to = table.frame (upper);

    for (int channel = 0; channel < output.getNumChannels(); ++channel)
    {
        auto* out = output.getWritePointer (channel);

        for (int n = 0; n < frameSize; ++n)
            out[n] = from[n] + (to[n] - from[n]) * fraction;
    }
}

std::unique_ptr<IGenerator> createAionMorphogeneticField()
{
    return std::make_unique<AionMorphogeneticFieldEngine>();
}

} // namespace ORVANE::Generators
