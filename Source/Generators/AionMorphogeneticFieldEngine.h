#pragma once

#include "Generators/AionFrameSynthesis.h"
#include "Generators/AionGenome.h"
#include "Generators/AionParameters.h"
#include "Generators/AionPartials.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace ORVANE::Generators
{

/*  The "AION Morphogenetic Field" generator.

    Unlike the generators that compute one frame per call, it builds a whole table of 64
    frames in one deterministic pipeline and keeps it; renderFrame only blends the two
    cached frames around the position (frame i sits at position i / 63).

    The pipeline, each stage in its own file:
      genome        AionGenome          seeds, random tables and world constants
      field         AionField           five layers over 64 rows by 256 log bins, eight key
                                        spectra, and per-frame spectra moved between keys
      partials      AionPartials        magnitudes of partials 1 to 1023 for every frame
      world timbre  AionWorldTimbre     the world's own partial spectrum blended in, then
                                        the world's emphasis and phase offsets
      bands, phase  AionPhaseLaw        band energies pulled towards the world's shares, and
                                        the final phases by one of six phase laws
      frames        AionFrameSynthesis  inverse FFT, crest control, frame alignment, the
                                        loudness contour and peak limiting

    The table is a pure function of the 22 parameters. Any change marks it stale and the
    next renderFrame (or buildTable) builds it again under buildMutex; concurrent renders
    wait for one build. Setters, mutate and snapshot operations take no lock: a caller must
    not change parameters while another thread renders. The working arrays are members, so
    a build allocates nothing beyond each thread's FFT workspace (made on its first build).
    Never used on the audio thread.
*/
class AionMorphogeneticFieldEngine final : public IGenerator
{
public:
    static constexpr int numTableFrames = aion::numFrames;
    static constexpr int frameSize = aion::frameSize;

    AionMorphogeneticFieldEngine();

    /** Writes the table's frame at position (0 to 1; outside or NaN reads as the nearest
        end, NaN as 0) into every channel of output, resizing output to 2048 samples (and at
        least one channel) first. Builds the table when it is stale.
    */
    void renderFrame (float position, juce::AudioBuffer<float>& output) override;

    juce::String getName() const override;

    /** Moves up to 16 continuous parameters around their values, and occasionally steps the
        world, the phase law or the transport mode; amount 0 to 1. Randomly seeded.
    */
    void mutate (float amount) override;

    /** The same mutation drawing from the given generator. */
    void mutate (float amount, juce::Random& random);

    std::vector<ParameterInfo> getParameterInfos() const override;
    void setParameter (const juce::String& key, float value) override;
    float getParameter (const juce::String& key) const override;

    /** Limits the value to the parameter's range; the world, phase law and transport mode
        round to whole numbers. Unknown ids and non-finite values change nothing.
    */
    void setParameterById (int id, float value) override;
    float getParameterById (int id) const override;
    std::vector<ParameterSnapshot> getParameterSnapshot() const override;

    /** Entries with a key are applied by key (an unknown key skips the entry); entries
        without one by id. The table is marked stale in any case.
    */
    void setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots) override;

    /** Builds the table now if it is stale; renderFrame does the same on demand. */
    void buildTable();

    /** True until the table has been built for the current parameters. */
    bool isTableStale() const noexcept { return dirty.load (std::memory_order_acquire); }

    /** Frame i (0 to 63) of the table as last built. */
    const float* getTableFrame (int i) const noexcept { return table.frame (juce::jlimit (0, numTableFrames - 1, i)); }

private:
    void storeParameter (int id, float value) noexcept;
    void markStale() noexcept { dirty.store (true, std::memory_order_release); }

    aion::Parameters parameters;
    aion::Genome genome;
    aion::Field field;
    aion::Spectrum spectrum;
    aion::FrameTable table;
    std::atomic<bool> dirty { true };
    std::mutex buildMutex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AionMorphogeneticFieldEngine)
};

/** The "AION Morphogenetic Field" recipe: a generator with its default parameters. */
std::unique_ptr<IGenerator> createAionMorphogeneticField();

} // namespace ORVANE::Generators
