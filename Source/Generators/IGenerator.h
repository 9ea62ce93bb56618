#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

/*  Offline wavetable generators.

    Every generator renders one 2048-sample frame of a wavetable for a morph position
    between 0 (first frame) and 1 (last frame), exposes a flat list of numeric parameters
    addressed by an integer id and, in the newer generators, by a stable text key, can
    randomise some of its parameters, and captures and restores its parameter values as a
    parameter snapshot (the Forge stores one per corner).

    Generators never run on the audio thread. One object is driven by one thread at a
    time; different objects may run on different threads at once. Tables are pure
    functions of the parameters and the position (plus fixed seeds); only mutate draws
    from a randomly seeded generator.
*/
namespace ORVANE::Generators
{

class IGenerator
{
public:
    /** One parameter's description, in display order. The range and the default are
        descriptive: each generator clamps (or not) in its own setter.
    */
    struct ParameterInfo
    {
        int id = -1;
        juce::String key;           // empty when the parameter is reachable by id only
        juce::String name;
        float minValue = 0.0f;
        float maxValue = 1.0f;
        float defaultValue = 0.0f;
    };

    /** One entry of a parameter snapshot. */
    struct ParameterSnapshot
    {
        int id = -1;                // -1 when absent
        juce::String key;           // empty when absent
        float value = 0.0f;
        int schemaVersion = currentSnapshotSchema;  // 1 or less: legacy, addressed by id only
    };

    static constexpr int currentSnapshotSchema = 2;

    virtual ~IGenerator() = default;

    /** Writes one frame into channel 0 of output, over its whole length. */
    virtual void renderFrame (float position, juce::AudioBuffer<float>& output) = 0;

    virtual juce::String getName() const = 0;

    /** Randomises the parameters this generator lists for mutation; amount 0..1. */
    virtual void mutate (float amount) = 0;

    virtual std::vector<ParameterInfo> getParameterInfos() const = 0;

    /** Sets by key through getParameterIdForKey; unknown keys are ignored. */
    virtual void setParameter (const juce::String& key, float value);

    /** Ids this class does not define are ignored. */
    virtual void setParameterById (int id, float value) = 0;

    /** Reads by key through getParameterIdForKey; unknown keys give 0. */
    virtual float getParameter (const juce::String& key) const;

    /** Ids this class does not define give 0. */
    virtual float getParameterById (int id) const = 0;

    /** The id of the first parameter whose key equals the given one exactly; -1 for an
        empty or unknown key.
    */
    virtual int getParameterIdForKey (const juce::String& key) const;

    /** One entry per parameter, in getParameterInfos order, with the current schema. */
    virtual std::vector<ParameterSnapshot> getParameterSnapshot() const = 0;

    /** Applies stored snapshot entries. Entries of the current schema are applied in
        order, by key when they have one; legacy entries are merged by id (the last value
        wins, at the place of the first). Duplicate entries and legacy entries that reach
        several parameters sharing an id are reported in the log. Entries whose value is
        not finite are skipped: snapshots come from preset and Forge files, which may be
        downloaded.
    */
    virtual void setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots);

protected:
    /** The mutation amount limited to 0..1; a non-finite amount counts as 0. */
    static float limitMutationAmount (float amount) noexcept
    {
        return std::isfinite (amount) ? juce::jlimit (0.0f, 1.0f, amount) : 0.0f;
    }

    /** The morph position limited to 0..1 (infinities read as the nearer end, NaN as 0). */
    static float limitPosition (float position) noexcept
    {
        return std::isnan (position) ? 0.0f : juce::jlimit (0.0f, 1.0f, position);
    }

    /** The plain snapshot rule of generators whose parameters have no keys: each finite
        entry in order goes to setParameterById; keys and schema are ignored, nothing is
        logged.
    */
    void applySnapshotsById (const std::vector<ParameterSnapshot>& snapshots);
};

} // namespace ORVANE::Generators
