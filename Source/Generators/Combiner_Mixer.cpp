/*
 * Renders two child generators at the same morph position and blends them sample by sample, with a
 * weight that moves linearly between two values fixed at construction. The mix is not a parameter,
 * so the lists and snapshots hold the children's entries only. Keys lead to one child by prefix,
 * while ids reach both. The scratch buffers belong to the object, so renders of one object must
 * not overlap.
 */
#include "Generators/Combiner_Mixer.h"

#include "Generators/CompositeSupport.h"

namespace ORVANE::Generators
{

namespace
{
const juce::String prefixA ("a");
const juce::String prefixB ("b");
} // namespace

Combiner_Mixer::Combiner_Mixer (std::unique_ptr<IGenerator> first, std::unique_ptr<IGenerator> second,
                                float mixAtStart, float mixAtEnd)
    : generatorA (std::move (first)),
      generatorB (std::move (second)),
      mixStart (mixAtStart),
      mixEnd (mixAtEnd)
{
    // Rendering and parameter access dereference both children, so neither may be null.
    jassert (generatorA != nullptr && generatorB != nullptr);
}

void Combiner_Mixer::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    const auto numSamples = output.getNumSamples();

    if (numSamples <= 0 || output.getNumChannels() <= 0)
        return;

    CompositeSupport::prepareScratch (bufferA, numSamples);
    CompositeSupport::prepareScratch (bufferB, numSamples);
    generatorA->renderFrame (position, bufferA);
    generatorB->renderFrame (position, bufferB);

    const auto* a = bufferA.getReadPointer (0);
    const auto* b = bufferB.getReadPointer (0);
    auto* out = output.getWritePointer (0);
    // With mix values 0.2 and 0.8, position 0.5 weighs both children equally. The weight is not
    // limited, so values outside 0..1 extrapolate.
    const auto weightOfB = mixStart + (mixEnd - mixStart) * position;

    for (int i = 0; i < numSamples; ++i)
        out[i] = weightOfB * b[i] + (1.0f - weightOfB) * a[i];
}

juce::String Combiner_Mixer::getName() const
{
    return generatorA->getName() + " + " + generatorB->getName();
}

void Combiner_Mixer::mutate (float amount)
{
    // Each child receives the amount as given, and the mix itself does not change.
    if (generatorA != nullptr)
        generatorA->mutate (amount);

    if (generatorB != nullptr)
        generatorB->mutate (amount);
}

std::vector<IGenerator::ParameterInfo> Combiner_Mixer::getParameterInfos() const
{
    std::vector<ParameterInfo> infos;
    CompositeSupport::appendPrefixedInfos (infos, *generatorA, prefixA, "A ");
    CompositeSupport::appendPrefixedInfos (infos, *generatorB, prefixB, "B ");
    return infos;
}

void Combiner_Mixer::setParameter (const juce::String& key, float value)
{
    // One level of prefix is removed per combiner: "a.b.x" reaches generatorA as "b.x", which a
    // nested mixer sends to its own second child. Keys with neither prefix are ignored.
    if (const auto keyOfA = CompositeSupport::stripKeyPrefix (key, prefixA); keyOfA.isNotEmpty())
        generatorA->setParameter (keyOfA, value);
    else if (const auto keyOfB = CompositeSupport::stripKeyPrefix (key, prefixB); keyOfB.isNotEmpty())
        generatorB->setParameter (keyOfB, value);
}

void Combiner_Mixer::setParameterById (int id, float value)
{
    // Two children of the same class share their ids, so both change together; only keys can tell
    // them apart.
    generatorA->setParameterById (id, value);
    generatorB->setParameterById (id, value);
}

float Combiner_Mixer::getParameter (const juce::String& key) const
{
    if (const auto keyOfA = CompositeSupport::stripKeyPrefix (key, prefixA); keyOfA.isNotEmpty())
        return generatorA->getParameter (keyOfA);

    if (const auto keyOfB = CompositeSupport::stripKeyPrefix (key, prefixB); keyOfB.isNotEmpty())
        return generatorB->getParameter (keyOfB);

    return 0.0f;
}

float Combiner_Mixer::getParameterById (int id) const
{
    // Gives A's value unless that is exactly 0, so differing values in B show up in the snapshot
    // but not here.
    return CompositeSupport::readById (*generatorA, *generatorB, id);
}

std::vector<IGenerator::ParameterSnapshot> Combiner_Mixer::getParameterSnapshot() const
{
    std::vector<ParameterSnapshot> snapshot;
    CompositeSupport::appendPrefixedSnapshot (snapshot, *generatorA, prefixA);
    CompositeSupport::appendPrefixedSnapshot (snapshot, *generatorB, prefixB);
    return snapshot;
}

} // namespace ORVANE::Generators
