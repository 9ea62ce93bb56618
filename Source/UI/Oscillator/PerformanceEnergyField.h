#pragma once

#include "UI/Performance/Render/PerformanceVisualTelemetryFrame.h"

#include <array>
#include <cstdint>
#include <vector>

/*  What the performance page's shaders read about the sound.

    The field turns the page's telemetry frames into a coarse grid of energy in which travelling
    pulses, Fracture events, the voice and the macros leave smooth circular marks that decay and
    blur, sixteen audio values, the smoothed macros with their velocities, and the shader and
    post-processing values. It draws nothing and owns no graphics object: its owner, the
    performance render engine, uploads the grid and the values once per rendered frame.

    One plain value with no lock and no thread: the owner serialises every call. Stepping never
    allocates: the pulse list is reserved for its 24 entries, and the grids change size only
    through the owner's quality change (resizeForQuality).
*/
class PerformanceEnergyField
{
public:
    struct EnergyPulse
    {
        float position = 0.0f; // 0..1, wraps around
        float strength = 0.0f; // 0..0.8
        float speed = 0.0f;    // 0..0.65 field widths per second
        float age = 0.0f;      // seconds
        float lifetime = 0.0f; // seconds
    };

    static constexpr int maxPulses = 24;
    static constexpr float maxCell = 2.2f;
    static constexpr float spawnIntervalSeconds = 0.46875f;
    static constexpr float maxStepSeconds = 0.05f;
    static constexpr std::uint32_t initialSeed = 99383825u;

    PerformanceEnergyField();

    //==============================================================================
    /** Clears grids and pulses, restarts the generator from seed and the audio values. */
    void reset();

    /** Starts from a first frame: its Fracture counter is taken as seen, its macros as reached. */
    void seedFromTelemetry (const orvane::performance::PerformanceVisualTelemetryFrame& frame);

    /** Reads one frame into the audio values, drives, targets and marks. */
    void applyTelemetry (const orvane::performance::PerformanceVisualTelemetryFrame& frame);

    /** Advances the field by dt seconds (0..0.05 used). Allocates nothing. */
    void step (float dtSeconds) noexcept;

    /** The owner's quality change (0..3): 80 x 45 grids for 0 and 1, 128 x 72 for 2 and 3,
        zero-filled when their size changes; then publishQualityInfo. Not for the audio thread.
    */
    void resizeForQuality (int newQuality);

    //==============================================================================
    /** Stamps a circular bump at field position (x, y) of radius a share of the grid width. */
    void splat (float x, float y, float strength, float radius) noexcept;

    /** Appends a pulse, first dropping the oldest when the list is full. */
    void launchPulse (float position, float strength, float speed) noexcept;

    void followMacroTargets (float dtSeconds) noexcept;
    void decayAndDiffuse (float dtSeconds) noexcept;
    void deriveShaderParameters (const orvane::performance::PerformanceVisualTelemetryFrame& frame) noexcept;
    void publishQualityInfo() noexcept;

    /** One draw of the generator, in [0, 1). */
    float draw() noexcept;

    //==============================================================================
    int gridWidth = 80, gridHeight = 45;
    std::array<float, 8> macroValue {}, macroTarget {}, macroVelocity {}, macroPhase {};
    std::vector<float> grid, scratchGrid;
    std::vector<EnergyPulse> pulses;
    int quality = 1;
    double framesPerSecond = 0.0, frameMs = 0.0, renderMs = 0.0, uploadMs = 0.0; // the owner's statistics
    int particleCount = 0, nodeCount = 0;
    double elapsedSeconds = 0.0;
    float pulseTimer = 0.0f;

    float amplitude = 0.0f, transient = 0.0f, cutoff = 0.5f, resonance = 0.0f, fmActivity = 0.0f, warp = 0.0f,
          warpActivity = 0.0f, mutate = 0.0f, mutateActivity = 0.0f, unisonVoices = 0.0f, unisonSpread = 0.0f,
          parallaxWidth = 0.0f, parallaxDepth = 0.0f, sideA = 0.0f, sideB = 0.0f, fractureGate = 0.0f,
          fractureEvent = 0.0f, pitchBend = 0.0f, modWheel = 0.0f;

    float morph = 0.0f, energy = 0.0f, texture = 0.0f, space = 0.0f, flow = 0.0f, chaos = 0.0f, exposureTarget = 0.92f,
          bloomTarget = 0.45f, shimmer = 0.0f, glintEnergy = 0.0f, pulseEnergy = 0.0f;

    float motionDrive = 0.0f, spaceDrive = 0.0f, burstDrive = 0.0f;

    std::int32_t lastFractureEvent = 0;
    float previousAmplitude = 0.0f, onsetHold = 0.0f, flowBoost = 0.0f;

    float exposure = 0.92f, bloomStrength = 0.45f;

    float exposureBias = 0.0f, bloomBias = 0.0f; // the owner keeps them within -0.3..0.3
    bool bloomEnabled = true, floatTargets = false;

    std::uint32_t seed = initialSeed, rngState = initialSeed;

private:
    void resetAudioValues() noexcept;
    void resetMacros() noexcept;
};
