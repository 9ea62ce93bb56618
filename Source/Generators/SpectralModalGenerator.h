#pragma once

#include "Generators/GeneratorParameterTable.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>

namespace ORVANE::Generators
{

/** "Spectral Modal": a struck resonant body. Modes derived from a material type, a
    stiffness (inharmonic stretch) and a strike position are placed into 2048-point
    spectra; a stack of 64 frames lets every mode decay frame by frame, faster the higher
    it sits, with an optional swell ("Bloom") early in the stack. renderFrame crossfades
    the two nearest cached frames; the cache is rebuilt on the first render after any
    parameter change. The stack's loudest sample is 0.95. The parameters have no keys.

    Locking: cacheMutex serialises a rebuild and the crossfade against the setters
    marking the cache stale. The parameter fields themselves are written without the
    lock, so one thread at a time drives an object.
*/
class SpectralModalGenerator final : public IGenerator
{
public:
    enum ParameterId
    {
        materialId = 1,
        stiffnessId,
        dampingId,
        strikeId,
        geometryId,
        bloomId
    };

    static constexpr int numFrames = 64;
    static constexpr int frameSize = 2048;
    static constexpr int maxModes = 64;

    /** One resonance of the body. */
    struct Mode
    {
        float ratio;        // cycles per frame / 8
        float amplitude;
        float phase;        // radians
    };

    SpectralModalGenerator();

    /** Any worker or message thread; resizes a buffer of another length to one channel of
        2048 samples.
    */
    void renderFrame (float position, juce::AudioBuffer<float>& output) override;
    juce::String getName() const override;
    void mutate (float amount) override;
    std::vector<ParameterInfo> getParameterInfos() const override;

    /** Stores a finite value limited to the parameter's range when it moves the parameter
        by more than 0.0001, and marks the frames stale; smaller moves are ignored.
    */
    void setParameterById (int id, float value) override;
    float getParameterById (int id) const override;
    std::vector<ParameterSnapshot> getParameterSnapshot() const override;
    void setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots) override;

    /** The modes of the current parameters (at most 64), in order. */
    std::vector<Mode> buildModes() const;

    /** True while the frames must be rebuilt before the next render. */
    bool needsRebuild() const noexcept { return dirty.load(); }

private:
    template <typename T>
    struct FrameAllocator
    {
        using value_type = T;
        static constexpr std::align_val_t alignment { 32 };

        FrameAllocator() = default;
        template <typename U>
        FrameAllocator (const FrameAllocator<U>&) noexcept {}

        T* allocate (size_t n) { return static_cast<T*> (::operator new (n * sizeof (T), alignment)); }
        void deallocate (T* p, size_t) noexcept { ::operator delete (p, alignment); }

        template <typename U>
        bool operator== (const FrameAllocator<U>&) const noexcept { return true; }
    };

    using Frame = std::vector<float, FrameAllocator<float>>;

    static const ParameterFieldTable<SpectralModalGenerator, 6>& fields();

    void rebuildFrames();
    void markDirty();
    /** Sets a field, limited to its range, when it differs from the held value by more than deadBand. */
    void assignField (int id, float value, double deadBand);

    std::vector<Frame> frames;
    std::mutex cacheMutex;
    std::atomic<bool> dirty { true };
    float material = 0.0f;
    float stiffness = 0.0f;
    float damping = 0.5f;
    float strike = 0.5f;
    float geometry = 0.6f;
    float bloom = 0.2f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectralModalGenerator)
};

/** The "Spectral Modal" recipe: a SpectralModalGenerator with its construction values. */
std::unique_ptr<IGenerator> createSpectralModalGenerator();

} // namespace ORVANE::Generators
