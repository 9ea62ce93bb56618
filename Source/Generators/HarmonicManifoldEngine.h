#pragma once

#include "Generators/GeneratorParameterTable.h"

#include <cstdint>
#include <memory>

namespace ORVANE::Generators
{

/** "Harmonic Manifold Engine": an additive generator that bends the harmonic series.
    Harmonic k moves to k raised to a curvature exponent, is spread by a per-harmonic random
    polarity growing toward the top of the series and pushed by three Gaussian attractors near
    harmonics 2, 3 and 5; levels follow a body roll-off, a brightness roll-off, an odd/even
    balance and an envelope over the position. The per-harmonic polarity, level jitter and start
    phase (the manifold) come from a seed hashed from four parameters. Every frame is rendered
    directly and starts each partial at its manifold phase; nothing is cached. A frame is 2048
    samples at the sample rate, not a single cycle. The parameters have no keys.
*/
class HarmonicManifoldEngine final : public IGenerator
{
public:
    enum ParameterId
    {
        fundamentalId = 0,
        densityId,
        baseCurvatureId,
        curvatureMotionId,
        spreadBaseId,
        spreadMotionId,
        spreadCurveId,
        clusterBaseId,
        clusterMotionId,
        bodyId,
        brightnessId,
        oddEvenId,
        envelopeShapeId,
        normModeId,
        numParameters
    };

    struct ManifoldHarmonic
    {
        float polarity = 1.0f;      // +1 or -1
        float levelJitter = 1.0f;   // 0.98 .. 1.02
        float phase = 0.0f;         // radians
    };

    static constexpr uint32_t defaultManifoldSalt = 0x50C0B1Cu;

    HarmonicManifoldEngine() = default;

    void renderFrame (float position, juce::AudioBuffer<float>& output) override;
    juce::String getName() const override;
    void mutate (float amount) override;
    std::vector<ParameterInfo> getParameterInfos() const override;

    /** Stores a finite value limited to the parameter's range; the density rebuilds the manifold at once. */
    void setParameterById (int id, float value) override;
    float getParameterById (int id) const override;
    std::vector<ParameterSnapshot> getParameterSnapshot() const override;

    void buildManifold();

    const std::vector<ManifoldHarmonic>& getManifold() const noexcept { return manifold; }

private:
    float fundamental = 110.0f;
    float density = 32.0f;
    float baseCurvature = 0.0f;
    float curvatureMotion = 0.25f;
    float spreadBase = 0.05f;
    float spreadMotion = 0.15f;
    float spreadCurve = 1.0f;
    float clusterBase = 0.0f;
    float clusterMotion = 0.6f;
    float body = 1.3f;
    float brightness = 0.5f;
    float oddEven = 0.0f;
    float envelopeShape = 0.4f;
    float normMode = 0.0f;
    float sampleRate = 44100.0f;
    int frameSize = 2048;
    bool prepared = false;
    std::vector<ManifoldHarmonic> manifold;
    uint32_t manifoldSalt = defaultManifoldSalt;

    static const ParameterFieldTable<HarmonicManifoldEngine, numParameters> parameterTable;
};

/** The "Harmonic Manifold Engine" recipe and the mutation renderer's manifold: a new engine
    in its construction state.
*/
std::unique_ptr<IGenerator> makeMutationHarmonicManifoldEngine();
std::unique_ptr<IGenerator> createHarmonicManifoldEngine();

} // namespace ORVANE::Generators
