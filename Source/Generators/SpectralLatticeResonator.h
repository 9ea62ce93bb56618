#pragma once

#include "Generators/GeneratorParameterTable.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace ORVANE::Generators
{

/** "Spectral Lattice Resonator": an additive bank whose partials are the points of a small
    integer lattice (two- or three-dimensional). Each point is rotated, measured by one of
    three metrics and sounds at a multiple of the fundamental, fading with its distance from
    the origin, a spectral tilt and the table position. The oscillators run phase-continuously
    through a 64-frame table built in one pass and cached; renderFrame interpolates between
    the two nearest cached frames. A frame is 2048 samples of the running bank, not a single
    cycle. The parameters have no keys.

    renderLock serialises a cache build and the read; the setters take no lock, so one thread
    at a time drives an object.
*/
class SpectralLatticeResonator final : public IGenerator
{
public:
    enum ParameterId
    {
        fundamentalId = 0,
        latticeTypeId,
        densityId,
        focusId,
        spectralTiltId,
        stretchId,
        rotationId,
        diffusionId,
        decaySlopeId,
        phaseRandomId,
        latticePowerId,
        brightnessId,
        normModeId,
        numParameters
    };

    struct LatticePoint
    {
        int i = 0, j = 0, k = 0;
        float norm = 0.0f;
    };

    static constexpr int numCachedFrames = 64;
    static constexpr uint32_t defaultLatticeSeed = 0x3D233B26u;

    SpectralLatticeResonator() = default;

    void renderFrame (float position, juce::AudioBuffer<float>& output) override;
    juce::String getName() const override;
    void mutate (float amount) override;
    std::vector<ParameterInfo> getParameterInfos() const override;

    /** Stores a finite value limited to the parameter's range; the lattice type and density
        mark the lattice for a rebuild, the phase spread rolls the start phases at once, and
        every id (an unknown one included) marks the cached frames stale.
    */
    void setParameterById (int id, float value) override;
    float getParameterById (int id) const override;
    std::vector<ParameterSnapshot> getParameterSnapshot() const override;

    void buildLattice();
    void rollPhases();

    /** One frame of the running bank at a position; the running phases move on by the frame's length. */
    void renderLatticeFrame (float position, juce::AudioBuffer<float>& frame);

    /** Renders the 64 frames from the start phases; the running phases are put back afterwards. */
    void rebuildFrameCache();

    const std::vector<LatticePoint>& getLattice() const noexcept { return lattice; }
    const std::vector<float>& getRunningPhases() const noexcept { return runningPhases; }

private:
    void prepareFor (int numSamples);

    float fundamental = 110.0f;
    float latticeType = 0.0f;
    float density = 8.0f;
    float focus = 2.0f;
    float spectralTilt = 0.0f;
    float stretch = 0.25f;
    float rotation = 0.15f;
    float diffusion = 0.2f;
    float decaySlope = 0.35f;
    float phaseRandom = 0.65f;
    float latticePower = 2.0f;
    float brightness = 0.5f;
    float normMode = 0.0f;
    float sampleRate = 44100.0f;
    int frameSize = 2048;
    bool prepared = false;
    std::vector<LatticePoint> lattice;
    std::vector<float> initialPhases;
    std::vector<float> runningPhases;
    bool latticeDirty = true;
    std::vector<float> frameCache;
    bool cacheDirty = true;
    std::mutex renderLock;
    uint32_t latticeSeed = defaultLatticeSeed;

    static const ParameterFieldTable<SpectralLatticeResonator, numParameters> parameterTable;
};

/** The "Spectral Lattice Resonator" recipe and the mutation renderer's lattice: a new
    resonator in its construction state.
*/
std::unique_ptr<IGenerator> makeMutationSpectralLatticeResonator();
std::unique_ptr<IGenerator> createSpectralLatticeResonator();

} // namespace ORVANE::Generators
