/*
 * Turns a chaotic system into one frame: each sample advances the system by a step, maps the new
 * state to a level, saturates it and may quantise it. Later passes remove the mean and scale the
 * peak, which need the finished trace. The morph position moves the control parameter, the step
 * size and the viewing angle. No system state survives between frames, and only channel 0 is
 * written. The id-based accessors share one id-to-field lookup.
 */
#include "Generators/ChaosCore.h"

#include <cmath>

namespace ORVANE::Generators
{

namespace
{
constexpr float pi = 3.1415927f;
constexpr float twoPi = 2.0f * pi;
constexpr float outputPeak = 0.94f;
constexpr float divergenceLimit = 1000.0f;
// Off the origin on purpose: with all three coordinates at 0, both attractors have zero slope and
// the trace would never move.
const ChaosCore::State startState { 0.1f, 0.0f, 0.0f };

float limitToRange (float value, float minimum, float maximum) noexcept
{
    return juce::jlimit (minimum, maximum, value);
}
} // namespace

// Rounds to the nearest model, so 1.4 gives Thomas and 7 gives Logistic. It relies on
// setParameterById refusing non-finite values: a NaN would pass through the limit and has no
// defined int conversion.
int ChaosCore::getRoundedModel() const noexcept
{
    // The model arrives as a float from files; limit it before it becomes an int.
    return (int) std::round (limitToRange (model, (float) Lorenz, (float) Logistic));
}

ChaosCore::State ChaosCore::attractorDerivative (const State& s, int attractor, float parameter) const noexcept
{
    const auto x = s[0];
    const auto y = s[1];
    const auto z = s[2];

    if (attractor == Lorenz)
        return { sigma * (y - x), x * (parameter - z) - y, x * y - beta * z };

    return { std::sin (y) - parameter * x, std::sin (z) - parameter * y, std::sin (x) - parameter * z };
}

ChaosCore::State ChaosCore::stepAttractor (const State& s, int attractor, float dt, float parameter) const noexcept
{
    const auto offset = [] (const State& base, float scale, const State& slope)
    {
        return State { base[0] + scale * slope[0], base[1] + scale * slope[1], base[2] + scale * slope[2] };
    };

    const auto halfStep = dt / 2.0f;
    // Each slope is taken at a point reached with the previous slope, so k1 to k4 must be computed
    // in this order.
    const auto k1 = attractorDerivative (s, attractor, parameter);
    const auto k2 = attractorDerivative (offset (s, halfStep, k1), attractor, parameter);
    const auto k3 = attractorDerivative (offset (s, halfStep, k2), attractor, parameter);
    const auto k4 = attractorDerivative (offset (s, dt, k3), attractor, parameter);

    const auto limit = attractor == Lorenz ? 100.0f : 10.0f;
    const auto sixthStep = dt / 6.0f;
    State next;

    for (size_t axis = 0; axis < 3; ++axis)
    {
        // The weights 1, 2, 2, 1 add up to 6, which sixthStep cancels: a constant slope of 3 with
        // dt 0.1 moves the axis by 0.3.
        const auto slope = k1[axis] + 2.0f * k2[axis] + 2.0f * k3[axis] + k4[axis];
        next[axis] = juce::jlimit (-limit, limit, s[axis] + sixthStep * slope);
    }

    return next;
}

void ChaosCore::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    const auto numSamples = output.getNumSamples();

    if (numSamples <= 0 || output.getNumChannels() <= 0)
        return;

    auto* out = output.getWritePointer (0);
    const auto attractor = getRoundedModel();

    // Values from files beyond their declared ranges would otherwise reach infinities.
    const auto entropyAmount = limitToRange (entropy, 0.0f, 1.0f);
    const auto driveAmount = limitToRange (drive, 0.0f, 1.0f);
    const auto quantumAmount = limitToRange (quantumBits, 0.0f, 1.0f);
    const auto view = limitToRange (projection, 0.0f, 1.0f);

    // This is 0 at position 0, so entropy only shows as the morph advances. With chaos 0.2 and
    // entropy 0.3, c goes from 0.2 to 0.5 and the Lorenz parameter from 133.6 to 94.
    const auto e = position * entropyAmount;
    const auto c = juce::jlimit (0.0f, 1.0f, chaos + e);

    float parameter = 0.0f;

    if (attractor == Lorenz)
        parameter = 160.0f - 132.0f * c;
    else if (attractor == Thomas)
        parameter = 0.25f - 0.24f * c;
    else
        parameter = 3.5f + 0.5f * c;

    // Logistic uses neither dt nor theta, so simRate and projection leave that model unchanged.
    const auto dt = (attractor == Lorenz ? 0.01f : 0.1f) * simRate * (1.0f + 0.5f * e);
    // The angle is summed in turns. At position 0 a projection of 0.25 is a quarter turn, which
    // shows z in place of x.
    const auto theta = twoPi * std::fmod (0.25f * position + view + 0.5f * e, 1.0f);
    const auto sinTheta = std::sin (theta);
    const auto cosTheta = std::cos (theta);
    const auto traceScale = attractor == Lorenz ? 0.05f : 0.25f;
    const auto size = (float) numSamples;

    auto state = startState;
    auto h = 0.5f;

    for (int i = 0; i < numSamples; ++i)
    {
        float u = 0.0f;

        if (attractor == Logistic)
        {
            // From 0.5 with parameter 3.5 the first h is 0.875. The parameter is at most 4, so h
            // leaves 0..1 only by rounding, and the folds below bring it back.
            h = (h * parameter) * (1.0f - h);

            if (! std::isfinite (h))
            {
                h = 0.5f;
            }
            else
            {
                if (h > 1.0f)
                    h = 1.0f - (h - 1.0f);

                if (h < 0.0f)
                    h = std::abs (h);
            }

            u = (2.0f * h - 1.0f) * (2.0f * driveAmount + 1.0f);
        }
        else
        {
            state = stepAttractor (state, attractor, dt, parameter);

            for (auto coordinate : state)
            {
                // A NaN passes through the limit in stepAttractor because its comparisons are
                // false. Restarting here keeps it from spreading through the rest of the frame.
                if (! std::isfinite (coordinate) || std::abs (coordinate) >= divergenceLimit)
                {
                    state = startState;
                    break;
                }
            }

            const auto x = state[0];
            const auto y = state[1];
            const auto z = state[2];
            u = traceScale * ((sinTheta * z + cosTheta * x) * 0.7f + y * 0.3f) * (5.0f * driveAmount + 1.0f);
        }

        auto v = std::tanh (u);

        if (quantumAmount >= 0.01f)
        {
            // A fractional bit depth that breathes twice per frame.
            const auto breath = std::abs (std::sin (4.0f * pi * ((float) i / size)));
            // At quantumAmount 0.5 the depth moves between 9 and 13 bits. At 1 it stays at 2 bits,
            // so levels are multiples of 0.25.
            const auto bits = std::max (1.0f, 16.0f - 14.0f * quantumAmount + 8.0f * (1.0f - quantumAmount) * breath);
            const auto steps = std::pow (2.0f, bits);
            v = std::round (steps * v) / steps;
        }

        out[i] = v;
    }

    double sum = 0.0;

    for (int i = 0; i < numSamples; ++i)
        sum += out[i];

    const auto mean = (float) (sum / numSamples);
    float peak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        out[i] -= mean;
        peak = std::max (peak, std::abs (out[i]));
    }

    // A nearly constant frame has almost nothing left after the mean is removed; it stays quiet
    // instead of being amplified, and a zero peak is never divided by.
    if (peak > 0.001f)
    {
        const auto gain = outputPeak / peak;

        for (int i = 0; i < numSamples; ++i)
            out[i] *= gain;
    }
}

juce::String ChaosCore::getName() const
{
    switch (getRoundedModel())
    {
        case Lorenz: return "Chaos Core: Lorenz";
        case Thomas: return "Chaos Core: Thomas";
        default:     return "Chaos Core: Logistic";
    }
}

void ChaosCore::mutate (float amount)
{
    amount = limitMutationAmount (amount);
    juce::Random random;

    // Centred on the current values, so repeated mutation walks.
    chaos = juce::jlimit (0.0f, 1.0f, chaos + (random.nextFloat() - 0.5f) * amount);
    simRate = juce::jlimit (0.1f, 2.0f, simRate + (random.nextFloat() - 0.5f) * amount);
    projection = juce::jlimit (0.0f, 1.0f, projection + (random.nextFloat() - 0.5f) * amount);
    entropy = juce::jlimit (0.0f, 1.0f, entropy + (random.nextFloat() - 0.5f) * amount);

    // At amount 1 the model is redrawn about one time in five, and the draw can return the current
    // model.
    if (amount * 0.2f > random.nextFloat())
        model = (float) random.nextInt (3);
}

std::vector<IGenerator::ParameterInfo> ChaosCore::getParameterInfos() const
{
    // The last number in a row is separate from the member initialisers: Sim Rate lists 0.5 while
    // simRate starts at 0.4.
    return { { modelId, {}, "Attractor Model", 0.0f, 2.0f, 0.0f },
             { chaosId, {}, "Chaos / Stability", 0.0f, 1.0f, 0.2f },
             { simRateId, {}, "Sim Rate (Pitch)", 0.1f, 2.0f, 0.5f },
             { projectionId, {}, "3D Projection", 0.0f, 1.0f, 0.0f },
             { driveId, {}, "Saturator Drive", 0.0f, 1.0f, 0.5f },
             { quantumBitsId, {}, "Quantum Bits", 0.0f, 1.0f, 0.0f },
             { entropyId, {}, "Z-Axis Entropy", 0.0f, 1.0f, 0.3f } };
}

void ChaosCore::setParameterById (int id, float value)
{
    if (auto* field = fieldForId (*this, id); field != nullptr && std::isfinite (value))
        *field = value;
}

float ChaosCore::getParameterById (int id) const
{
    const auto* field = fieldForId (*this, id);
    // An unknown id reads as 0, which CompositeSupport::readById takes as a cue to ask the second
    // child.
    return field != nullptr ? *field : 0.0f;
}

std::vector<IGenerator::ParameterSnapshot> ChaosCore::getParameterSnapshot() const
{
    std::vector<ParameterSnapshot> snapshot;

    // Needs ids that run from 0 without gaps, with numParameters last in the enum.
    for (int id = 0; id < numParameters; ++id)
        snapshot.push_back ({ id, {}, getParameterById (id), currentSnapshotSchema });

    return snapshot;
}

void ChaosCore::setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots)
{
    applySnapshotsById (snapshots);
}

std::unique_ptr<IGenerator> createChaosCore()
{
    return std::make_unique<ChaosCore>();
}

} // namespace ORVANE::Generators
