/*
 * Renders one frame of a phase-modulation voice in which a chain of up to eight sine stages drives
 * a carrier. Each frame first works out per-stage constants from the parameters, the position and
 * fixed pseudo-random tables, then runs the chain for every sample, mixing the carrier with side
 * tones taken from the stages and three auxiliary tones. A final pass removes the offset and caps
 * the peak. The parameter functions share one field table, while mutation nudges the members
 * directly.
 */
#include "Generators/FractalFM.h"
#include "Generators/GeneratorHash.h"

#include <cmath>

namespace ORVANE::Generators
{

namespace
{
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;
constexpr float outputPeak = 0.88f;
constexpr int numStages = FractalFM::maxStages;

struct RatioFamily
{
    float modulatorRatios[numStages];
    int h1, h2, h3, h4, h5;     // harmonic offsets of the branch and auxiliary layers
};

// chooseFamily picks the row and the stage number picks the ratio within it. The ratios and
// offsets are whole numbers, so every tone completes whole cycles and the frame loops.
constexpr RatioFamily ratioFamilies[FractalFM::numFamilies] {
    { { 1, 2, 3, 4, 6, 8, 12, 16 }, 2, 5, 3, 5, 9 },
    { { 1, 2, 4, 7, 8, 12, 16, 24 }, 3, 7, 4, 7, 12 },
    { { 1, 3, 5, 7, 9, 12, 15, 21 }, 4, 9, 5, 9, 15 },
    { { 1, 2, 4, 8, 16, 3, 6, 12 }, 5, 6, 6, 11, 16 },
    { { 1, 2, 3, 6, 5, 10, 9, 18 }, 3, 10, 7, 13, 18 },
    { { 1, 2, 3, 5, 8, 13, 16, 24 }, 5, 13, 8, 8, 21 },
};

/** Fixed per-stage phase offsets (radians) and jitter, the same in every object and run. */
struct StageTables
{
    float p0[numStages], p1[numStages], j0[numStages], j1[numStages], j2[numStages];

    StageTables() noexcept
    {
        for (uint32_t k = 0; k < numStages; ++k)
        {
            // A stage uses the five seeds from s - 1 to s + 3, and the stride of 11 keeps them
            // apart from those of the next stage.
            const auto s = 0x46464D32u + 11u * k;
            p0[k] = twoPi * hashedUniform (s - 1u);
            p1[k] = twoPi * hashedUniform (s);
            j0[k] = 2.0f * hashedUniform (s + 1u) - 1.0f;
            j1[k] = 2.0f * hashedUniform (s + 2u) - 1.0f;
            j2[k] = 2.0f * hashedUniform (s + 3u) - 1.0f;
        }
    }
};

const StageTables& stageTables()
{
    static const StageTables tables;
    return tables;
}

/** What one chain stage needs per sample, worked out once per frame. */
struct Stage
{
    float ratio = 0.0f;
    float drift = 0.0f;
    float depth = 0.0f;         // all factors of the stage's output but sin theta
    float branchWeight = 0.0f;  // clamped wobble times the stage's weight O
    float branchRatio1 = 0.0f;
    float branchRatio3 = 0.0f;
    float phaseOffset1 = 0.0f;
    float phaseOffset2 = 0.0f;
    float phaseOffset3 = 0.0f;
};
} // namespace

const ParameterFieldTable<FractalFM, 6>& FractalFM::fields()
{
    // The first two numbers in each row match the limits that mutate clamps to, so a changed range
    // has to be changed there too.
    static const ParameterFieldTable<FractalFM, 6> table { {
        { ratioId, "Ratio", 0.1f, 10.0f, 2.0f, &FractalFM::ratio },
        { indexId, "Index", 0.0f, 16.0f, 2.0f, &FractalFM::index },
        { feedbackId, "Feedback", 0.0f, 1.0f, 0.0f, &FractalFM::feedback },
        { recursionDepthId, "Recursion Depth", 1.0f, 8.0f, 3.0f, &FractalFM::recursionDepth, true },
        { instabilityId, "Instability", 0.0f, 1.0f, 0.0f, &FractalFM::instability },
        { levelId, "Level", 0.0f, 2.0f, 0.9f, &FractalFM::level },
    } };
    return table;
}

FractalFM::FamilyChoice FractalFM::chooseFamily (float ratioValue) noexcept
{
    // Spreads the ratio over 0 to 6; the whole part picks the family and the rest is its fraction.
    // A ratio of 3 gives 2.9 / 9.9 * 6, about 1.76, so family 1 with fraction 0.76. The top value
    // 6 would lie past the last row, hence the clamp.
    const auto r = juce::jlimit (0.0f, 1.0f, (ratioValue - 0.1f) / 9.9f) * 6.0f;
    return { juce::jlimit (0, numFamilies - 1, (int) std::floor (r)), juce::jlimit (0.0f, 1.0f, r - std::floor (r)) };
}

void FractalFM::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    const auto numSamples = output.getNumSamples();

    if (numSamples <= 0 || output.getNumChannels() <= 0)
        return;

    const auto& tables = stageTables();
    const auto pos = limitPosition (position);
    // Truncates, so 3.9 still means 3 stages. The clamp keeps every stage index inside the fixed
    // arrays.
    const auto depth = juce::jlimit (1, numStages, (int) recursionDepth);
    const auto [familyIndex, familyFraction] = chooseFamily (ratio);
    const auto& family = ratioFamilies[familyIndex];

    const auto modIndex = (0.3f * pos + 1.0f) * index;
    const auto indexNorm = juce::jlimit (0.0f, 1.0f, index / 16.0f);
    const auto depthNorm = juce::jlimit (0.0f, 1.0f, (float) (depth - 1) / 7.0f);
    // Feedback weakens as modulation grows: full feedback at a modIndex of 2.6 leaves 0.62 / 1.26,
    // about 0.49.
    const auto carrierFeedback = feedback * 0.62f / (0.1f * modIndex + 1.0f);
    const auto iota = instability;

    Stage stages[numStages];

    for (int k = 0; k < depth; ++k)
    {
        auto& stage = stages[k];
        const auto m = family.modulatorRatios[k];
        // With instability at zero this is exactly 1 and drift is 0, so position then acts on the
        // stages only through modIndex.
        const auto wobble = 1.0f + (0.06f * tables.j0[k] * std::sin (2.0f * twoPi * pos + tables.p1[k])
                                    + 0.1f * tables.j2[k] * std::sin (twoPi * pos + tables.p0[k]))
                                       * iota;
        stage.ratio = m;
        stage.drift = (0.045f * std::sin (twoPi * pos + tables.p0[k]) + 0.02f * std::sin (2.0f * twoPi * pos + tables.p1[k])) * iota;
        // Deeper stages fade by 0.6 each, and high ratios are held back further. For k = 2, m = 3
        // and a modIndex of 2, the first part is 0.36 * 2 / 2.28, about 0.32, before jitter and
        // wobble.
        stage.depth = std::pow (0.6f, (float) k) * modIndex / (1.0f + 0.32f * modIndex * std::max (m - 1.0f, 0.0f))
                      * ((tables.j0[k] + 1.0f) * 0.5f * 0.24000001f + 0.88f) * wobble;

        // Stage 0 drives the carrier directly and has no branch, so its branch fields stay zero.
        if (k >= 1)
        {
            // Grows with k up to 1 at the deepest stage. More feedback lowers the exponent, which
            // raises the stages in between. At depth 4 without feedback, stage 1 gets (1/3)^1.35,
            // about 0.23, then 0.45 of that.
            auto weight = std::pow ((float) k / (float) std::max (depth - 1, 1), 1.35f - 0.5f * feedback);

            if (k == 1)
                weight *= 0.45f;
            else if (k == 2 || k == 3)
                weight *= 0.82f;

            weight *= 0.9f + 0.18f * std::abs (tables.j1[k]);
            stage.branchWeight = juce::jlimit (0.8f, 1.2f, wobble) * weight;
            stage.branchRatio1 = m + (float) (k % 2) + (float) family.h1;
            stage.branchRatio3 = m + (float) ((k + familyIndex) % 3) + (float) family.h2;
            stage.phaseOffset1 = stage.drift + 0.6f * tables.p0[k];
            stage.phaseOffset2 = 0.45f * pi * tables.j1[k];
            stage.phaseOffset3 = 0.75f * tables.p1[k];
        }
    }

    // Auxiliary layer: three tones tied to the family and depth.
    const auto h = std::min (depth / 3, 2) + family.h4;
    const auto auxLowRatio = (float) (h + familyIndex % 3 + 2);
    const auto auxLowOffset = pi * pos + tables.p0[familyIndex];
    const auto auxMidOffset = (0.2f * familyFraction + 1.0f) * twoPi * pos + tables.p0[depth - 1];
    const auto auxHighRatio = (float) (std::min (depth / 2, 3) + family.h5);
    // Family plus depth can run past the table, so the index wraps: family 5 at depth 8 reads
    // entry 4.
    const auto auxHighOffset = (2.0f - 0.2f * familyFraction) * twoPi * pos + tables.p1[(familyIndex + depth - 1) % numStages];
    const auto auxScale = 0.2f * depthNorm + 0.7f;

    const auto carrierGain = 0.72f - 0.08f * indexNorm + 0.04f * (1.0f - depthNorm);
    const auto branchGain = 0.12f * indexNorm + 0.12f + 0.1f * depthNorm + 0.06f * familyFraction + 0.04f * iota;
    const auto auxGain = 0.09f * feedback + 0.03f + 0.06f * iota + 0.04f * depthNorm;
    auto* out = output.getWritePointer (0);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (float) i / (float) numSamples;
        float w = 0.0f;
        float branch = 0.0f;

        // Runs from the deepest stage to stage 0, because each stage is modulated by the one below
        // it. On entry w holds that deeper stage's output, or zero for the first, and the branch
        // tones must read it before it is replaced.
        for (int k = depth - 1; k >= 0; --k)
        {
            const auto& stage = stages[k];
            const auto theta = twoPi * stage.ratio * t + stage.drift + w;

            if (k >= 1)
            {
                const auto s1 = std::sin (twoPi * stage.branchRatio1 * t + 0.38f * w + stage.phaseOffset1);
                const auto s2 = std::sin (stage.phaseOffset2 + theta);
                const auto s3 = std::sin (twoPi * stage.branchRatio3 * t + 0.21f * w + stage.phaseOffset3);
                branch += (0.31f * s1 + 0.52f * s2 + 0.17f * s3) * stage.branchWeight;
            }

            w = std::sin (theta) * stage.depth;
        }

        const auto psi = twoPi * t + w;
        // Feedback is approximated by nesting the sine within the same sample instead of keeping
        // the previous output. No state is carried, so the loop still closes; with no feedback
        // this is plain sin(psi).
        const auto carrier = std::sin (std::sin (std::sin (psi) * carrierFeedback + psi) * carrierFeedback + psi);

        const auto low = std::sin (auxLowOffset + twoPi * auxLowRatio * t);
        const auto mid = std::sin (auxMidOffset + twoPi * (float) h * t);
        const auto high = std::sin (auxHighOffset + twoPi * auxHighRatio * t);
        const auto aux = auxScale * ((0.35f * low + 0.65f) * 0.58f * mid + 0.42f * high);
        const auto auxModulator = std::sin (twoPi * (float) family.h3 * t + 0.35f * w + tables.p1[familyIndex]);

        out[i] = (carrier * carrierGain + branch * branchGain + aux * (0.38f * auxModulator + 0.62f) * auxGain) * level;
    }

    double sum = 0.0;

    for (int i = 0; i < numSamples; ++i)
        sum += out[i];

    // A non-finite sample makes the mean non-finite too, and the check below then turns the whole
    // frame to zero.
    const auto mean = (float) (sum / std::max (numSamples, 1));
    float peak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = out[i] - mean;
        out[i] = std::isfinite (x) ? x : 0.0f;
        peak = std::max (peak, std::abs (out[i]));
    }

    // Only turns down: a peak of 1.76 is halved, while quieter frames keep the loudness set by
    // level. The gain applies to every channel of the buffer, though only channel 0 was written.
    if (peak > outputPeak)
        output.applyGain (outputPeak / peak);
}

juce::String FractalFM::getName() const
{
    return "Fractal FM";
}

// Moves each parameter by a centred random step scaled by amount, then clamps it to its range. The
// steps are relative to the current values, so repeated calls wander.
void FractalFM::mutate (float amount)
{
    amount = limitMutationAmount (amount);
    juce::Random random;

    const auto u1 = random.nextFloat();
    ratio = juce::jlimit (0.1f, 10.0f, ratio + (u1 - 0.5f) * 0.8f * amount);
    const auto u2 = random.nextFloat();
    index = juce::jlimit (0.0f, 16.0f, index + (u2 - 0.5f) * 2.2f * amount);
    const auto u3 = random.nextFloat();
    feedback = juce::jlimit (0.0f, 1.0f, feedback + (u3 - 0.5f) * 0.22f * amount);
    const auto u4 = random.nextFloat();
    instability = juce::jlimit (0.0f, 1.0f, instability + (u4 - 0.5f) * 0.2f * amount);
    const auto u5 = random.nextFloat();
    level = juce::jlimit (0.0f, 2.0f, level + (u5 - 0.5f) * 0.18f * amount);
    const auto u6 = random.nextFloat();
    // Rounding keeps depth changes to whole stages. At amount 1, u6 = 0.9 gives 0.8 and adds one
    // stage; at 0.5 or less the step rounds to zero and the depth stays put.
    recursionDepth = juce::jlimit (1.0f, (float) numStages, recursionDepth + std::nearbyint ((u6 - 0.5f) * 2.0f * amount));
}

std::vector<IGenerator::ParameterInfo> FractalFM::getParameterInfos() const
{
    return describeFields (fields());
}

// Writing, reading, describing and taking snapshots go through the same table, so a new row there
// reaches all of them.
void FractalFM::setParameterById (int id, float value)
{
    storeField (*this, fields(), id, value);
}

float FractalFM::getParameterById (int id) const
{
    return readField (*this, fields(), id);
}

std::vector<IGenerator::ParameterSnapshot> FractalFM::getParameterSnapshot() const
{
    return snapshotFields (*this, fields());
}

void FractalFM::setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots)
{
    applySnapshotsById (snapshots);
}

std::unique_ptr<IGenerator> createFractalFM()
{
    return std::make_unique<FractalFM>();
}

} // namespace ORVANE::Generators
