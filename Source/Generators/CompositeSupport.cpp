/*
 * Rewrites child parameter lists for a parent by prefixing copies of their entries, and undoes the
 * prefix when a key comes back down. It also reads an id from two children and sizes their scratch
 * buffers.
 */
#include "Generators/CompositeSupport.h"

namespace ORVANE::Generators::CompositeSupport
{

namespace
{
juce::String prefixKey (const juce::String& prefix, const juce::String& key)
{
    // A keyless parameter must not turn into a bare "carrier.", which would look like a key.
    return key.isEmpty() ? juce::String() : prefix + "." + key;
}
} // namespace

void appendPrefixedInfos (std::vector<IGenerator::ParameterInfo>& infos, const IGenerator& child,
                          const juce::String& prefix, const juce::String& namePrefix)
{
    for (auto info : child.getParameterInfos())
    {
        info.key = prefixKey (prefix, info.key);
        info.name = namePrefix + info.name;
        infos.push_back (std::move (info));
    }
}

void appendPrefixedSnapshot (std::vector<IGenerator::ParameterSnapshot>& snapshot, const IGenerator& child,
                             const juce::String& prefix)
{
    for (auto entry : child.getParameterSnapshot())
    {
        entry.key = prefixKey (prefix, entry.key);
        entry.schemaVersion = IGenerator::currentSnapshotSchema;
        snapshot.push_back (std::move (entry));
    }
}

juce::String stripKeyPrefix (const juce::String& key, const juce::String& prefix)
{
    // The dot is part of the match, so prefix "a" does not claim "amp". "carrier." alone gives an
    // empty string, which callers treat as no match.
    const auto head = prefix + ".";
    return key.startsWith (head) ? key.substring (head.length()) : juce::String();
}

float readById (const IGenerator& first, const IGenerator& second, int id)
{
    const auto value = first.getParameterById (id);
    // A genuine 0 in the first child is also passed over: 0 and 0.7 give 0.7.
    return value == 0.0f ? second.getParameterById (id) : value;
}

void prepareScratch (juce::AudioBuffer<float>& buffer, int numSamples)
{
    // The old contents are neither kept nor cleared, so the child must fill every sample.
    if (buffer.getNumChannels() != 1 || buffer.getNumSamples() != numSamples)
        buffer.setSize (1, numSamples, false, false, true);
}

} // namespace ORVANE::Generators::CompositeSupport
