#pragma once

#include "Generators/IGenerator.h"

/*  Plumbing shared by the composite generators. A composite lists its
    children's parameters under prefixed keys ("carrier.ratio", "a.ratio"); ids pass
    through unchanged, so an id can appear once per child and id access is broadcast.
*/
namespace ORVANE::Generators::CompositeSupport
{

/** Appends the child's parameter table with the key prefixed by prefix and a dot (an
    empty key stays empty) and the name prefixed by namePrefix.
*/
void appendPrefixedInfos (std::vector<IGenerator::ParameterInfo>& infos, const IGenerator& child,
                          const juce::String& prefix, const juce::String& namePrefix);

/** Appends the child's snapshot with the keys prefixed as in appendPrefixedInfos. */
void appendPrefixedSnapshot (std::vector<IGenerator::ParameterSnapshot>& snapshot, const IGenerator& child,
                             const juce::String& prefix);

/** The text after prefix and a dot when key starts with both (case-sensitive), else empty. */
juce::String stripKeyPrefix (const juce::String& key, const juce::String& prefix);

/** The first child's value for the id, or the second child's when the first gives
    exactly 0 (so a parameter only the second child knows is still found).
*/
float readById (const IGenerator& first, const IGenerator& second, int id);

/** Sizes a child's scratch buffer to one channel of numSamples, keeping its allocation
    when it is large enough, so rendering a table allocates once.
*/
void prepareScratch (juce::AudioBuffer<float>& buffer, int numSamples);

} // namespace ORVANE::Generators::CompositeSupport
