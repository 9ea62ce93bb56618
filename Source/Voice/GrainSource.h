#pragma once

#include "GrainDisplayPublisher.h"
#include "UnisonSpread.h"
#include "Parameters/ParameterSnapshot.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <random>

namespace ORVANE::Sampling { struct SampleAsset; }

/*  The granular engine of an oscillator slot: up to 48 overlapping grains read from a region
    of the slot's sample, placed by a scanning position with spray, optionally pulled onto the
    sample's onsets, played forward, reversed, alternating or at random, each shaped by a
    window and panned across the stereo field. The unison layout hands each new grain the
    pitch ratio, pan and gain of the next copy in turn.

    Everything random comes from one stream seeded by the note's identity and the seed
    parameter, so the same note and seed always make the same cloud.

    Assets: the voice pins the slot's sample (a shared, immutable object) for the whole note and
    hands a plain pointer in at note-on; the grains read its frames without locks.

    Threads: everything on the audio thread, except the display publisher's readSnapshot() and
    setDisplayEnabled(), which the grain views call from the message thread.
*/

/** The grain settings after modulation and clamping. */
struct ResolvedGrainParameters
{
    float position = 0.5f;       // 0..1 of the region
    float scanRate = 0.0f;       // region cycles per second, -4..4
    float sizeMs = 90.0f;        // 5..500
    float density = 12.0f;       // grains per second, 0.25..120
    float spray = 0.08f;         // 0..1
    float pitchSpread = 0.0f;    // semitones, 0..24
    float coherence = 0.72f;     // 0..1
    float stereoField = 0.55f;   // 0..1
    float anchor = 0.0f;         // 0..1
    float seed = 0.5f;           // 0..1
    int direction = 0;           // 0 forward, 1 reverse, 2 alternating, 3 random
    int window = 0;              // 0 Hann, 1 Blackman-Harris, 2 Tukey
    bool freeze = false;
};

/** Modulation of position, scan rate, size, density, spray, pitch spread, coherence, stereo
    field and anchor, in that order.
*/
using GrainModulationOffsets = std::array<float, 9>;

/** Adds the offsets to the settings and clamps every value to its range; a non-finite setting
    takes its default and a non-finite offset counts as 0.
*/
ResolvedGrainParameters resolveGrainParameters (const GrainSettings& settings, const GrainModulationOffsets& offsets) noexcept;

/** One grain's read head and shape. */
struct Grain
{
    bool active = false;
    double position = 0.0;       // frames
    double increment = 1.0;      // frames per output sample, negative when reversed
    double lowerBound = 0.0;     // the region in frames
    double upperBound = 0.0;
    int length = 0;              // samples
    int remaining = 0;
    int age = 0;
    float panLeft = 0.70710677f;
    float panRight = 0.70710677f;
    float gain = 1.0f;
    float normalisedPosition = 0.0f;
    int window = 0;
};

class GrainSource
{
public:
    static constexpr int maxGrains = 48;

    GrainSource();

    //==============================================================================
    /** Arms the engine for a note: seeds the streams from the note identity (four ints from
        the voice) and the seed parameter (0..1), and clears grains and counters.
    */
    void noteOn (const ORVANE::Sampling::SampleAsset* asset, const std::array<int, 4>& noteInfo,
                 float seedParameter) noexcept;

    /** Forgets the sample and the note (the voice releases its pin afterwards). */
    void release() noexcept;

    /** Writes one stereo sample at playback frequency f (Hz). a and b bound the region (0..1 of
        the sample, in either order); rootNote is the MIDI note at which the sample sounds at
        its recorded pitch.
    */
    void renderSample (float frequency, float regionA, float regionB, int rootNote, const GrainSettings& settings,
                       const GrainModulationOffsets& offsets, float& left, float& right, double sampleRate) noexcept;

    /** Changes the rate and rescales the running grains so they keep their pitch and duration. */
    void setSampleRate (double newRate) noexcept;

    /** The unison copy count; the layout is rebuilt only when it changed. */
    void setVoiceCount (int voices) noexcept;
    /** Detune and stereo spread, each 0..1; the layout is rebuilt only when one changed. */
    void setDetuneAndSpread (float detune, float spread) noexcept;
    /** Blend, phase randomness and drift (each 0..1) and the spread mode (0..6). */
    void setUnisonCharacter (float blend, float phaseRandom, float drift, int mode) noexcept;

    /** Stops every grain. */
    void clearGrains() noexcept;
    /** Zeroes the counters (spawns, drops, samples, peak count). */
    void clearCounters() noexcept;

    /** Oscillator sync: the scan and the spawn clock restart on the next sample. */
    void requestReset() noexcept { resetRequest = true; }

    /** What the display shows about the note: whether the grain field is asked for and on. */
    void setStatusFlags (bool requested, bool active) noexcept;

    //==============================================================================
    /** Any thread: the grain view sets it while it watches this source. */
    void setDisplayEnabled (bool shouldPublish) noexcept { displayEnabled.store (shouldPublish, std::memory_order_relaxed); }
    bool isDisplayEnabled() const noexcept { return displayEnabled.load (std::memory_order_relaxed); }
    const GrainDisplayPublisher& getDisplayPublisher() const noexcept { return publisher; }

    //==============================================================================
    const Grain& getGrain (int index) const noexcept { return grains[(size_t) index]; }
    int getActiveCount() const noexcept { return activeCount; }
    int getMaxActive() const noexcept { return maxActive; }
    uint64_t getSpawnAttempts() const noexcept { return spawnAttempts; }
    uint64_t getSpawned() const noexcept { return spawned; }
    uint64_t getDropped() const noexcept { return dropped; }
    uint64_t getSamplesProcessed() const noexcept { return samplesProcessed; }
    double getSampleRate() const noexcept { return sampleRate; }
    double getScanPhase() const noexcept { return scanPhase; }
    double getSpawnCountdown() const noexcept { return spawnCountdown; }
    const UnisonLayout& getLayout() const noexcept { return layout; }

private:
    double nextUnit() noexcept;
    double nextBipolar() noexcept { return nextUnit() * 2.0 - 1.0; }
    void rebuildLayoutIfDirty() noexcept;
    void spawnGrain (float frequency, double lo, double hi, double width, int rootNote,
                     const ResolvedGrainParameters& p) noexcept;
    void publishDisplay (const ResolvedGrainParameters& p, double lo, double width) noexcept;

    const ORVANE::Sampling::SampleAsset* asset = nullptr;
    const float* channel0 = nullptr;
    const float* channel1 = nullptr;   // channel0 for a mono asset
    int frames = 0;                    // 0 when the asset cannot be played
    double assetRate = 44100.0;

    std::array<Grain, maxGrains> grains {};
    UnisonSettings unison;
    UnisonLayout layout;
    std::mt19937 engine;
    bool layoutDirty = true;
    bool grainsSpawnedSinceClear = true;   // false: every grain holds what clearGrains() writes

    double sampleRate = 44100.0;
    double scanPhase = 0.0;
    double spawnCountdown = 0.0;
    double lastDensity = 0.0;
    uint64_t grainSeed = 0xA0761D6478BD642FULL;
    std::array<int, 4> noteInfo {};
    bool resetRequest = false;

    uint64_t spawnAttempts = 0, spawned = 0, dropped = 0, samplesProcessed = 0;
    int activeCount = 0, maxActive = 0;

    bool grainFieldRequested = false, grainFieldActive = false;
    std::atomic<bool> displayEnabled { false };
    GrainDisplayPublisher publisher;
};
