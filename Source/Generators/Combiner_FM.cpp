/*
 * Renders two child generators into scratch buffers and uses the second as a phase offset for
 * reading the first, with linear interpolation. The offset depth runs between a start and an end
 * index over the morph, until a parameter change or mutation sets both to one value. Parameter
 * access by key goes to the one child named by the prefix, while access by id reaches both, except
 * for the combiner's own index. The scratch buffers are members, so one object can serve only one
 * render at a time.
 */
#include "Generators/Combiner_FM.h"

#include "Generators/CompositeSupport.h"

#include <cmath>

namespace ORVANE::Generators
{

namespace
{
const juce::String fmIndexKey ("fm.index");
const juce::String carrierPrefix ("carrier");
const juce::String modulatorPrefix ("modulator");
} // namespace

Combiner_FM::Combiner_FM (std::unique_ptr<IGenerator> carrierToUse, std::unique_ptr<IGenerator> modulatorToUse,
                          float fmIndexAtStart, float fmIndexAtEnd)
    : carrier (std::move (carrierToUse)),
      modulator (std::move (modulatorToUse)),
      fmIndexStart (fmIndexAtStart),
      fmIndexEnd (fmIndexAtEnd),
      baseFmIndexStart (fmIndexAtStart),
      baseFmIndexEnd (fmIndexAtEnd)
{
    // Both children are required: the methods below dereference them without a check, and jassert
    // acts in debug builds only.
    jassert (carrier != nullptr && modulator != nullptr);
}

void Combiner_FM::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    const auto numSamples = output.getNumSamples();

    if (numSamples <= 0 || output.getNumChannels() <= 0)
        return;

    CompositeSupport::prepareScratch (carrierBuffer, numSamples);
    CompositeSupport::prepareScratch (modulatorBuffer, numSamples);
    carrier->renderFrame (position, carrierBuffer);
    modulator->renderFrame (position, modulatorBuffer);

    const auto* c = carrierBuffer.getReadPointer (0);
    const auto* m = modulatorBuffer.getReadPointer (0);
    auto* out = output.getWritePointer (0);
    const auto size = (float) numSamples;
    const auto span = (float) (numSamples - 1);
    // With indices 2 and 6, position 0.25 gives 3.
    const auto index = fmIndexStart + (fmIndexEnd - fmIndexStart) * position;

    for (int i = 0; i < numSamples; ++i)
    {
        // At index 2 a modulator sample of 0.5 moves the phase by 0.1, a tenth of the frame.
        const auto phi = index * m[i] * 0.1f + (float) i / size;
        // Using floor wraps negative phases as well: -0.25 becomes 0.75. A tiny negative phase can
        // round to exactly 1, which the check below accepts.
        auto fraction = phi - std::floor (phi);

        // A child that produced a non-finite sample must not turn into a wild read index.
        if (! (fraction >= 0.0f && fraction <= 1.0f))
            fraction = 0.0f;

        const auto x = fraction * span;
        // At fraction 1, j is the last sample, and the modulo takes its neighbour from index 0
        // instead of past the end. This also covers a frame of one sample.
        const auto j = juce::jlimit (0, numSamples - 1, (int) x);
        out[i] = c[j] + (c[(j + 1) % numSamples] - c[j]) * (x - (float) j);
    }
}

juce::String Combiner_FM::getName() const
{
    return carrier->getName() + " (FM)";
}

void Combiner_FM::mutate (float amount)
{
    amount = limitMutationAmount (amount);
    carrier->mutate (amount);
    modulator->mutate (amount);

    juce::Random random;
    const auto range = amount * 3.0f * (1.0f + 0.1f * random.nextFloat());
    // Centred on the constructor's index, so repeated mutation does not drift and a value set as a
    // parameter is replaced. With base 2 and amount 1 the result lies between 0 and about 5.3.
    fmIndexStart = juce::jlimit (0.0f, maxFmIndex, baseFmIndexStart + (2.0f * random.nextFloat() - 1.0f) * range);
    fmIndexEnd = fmIndexStart;
}

std::vector<IGenerator::ParameterInfo> Combiner_FM::getParameterInfos() const
{
    std::vector<ParameterInfo> infos;
    CompositeSupport::appendPrefixedInfos (infos, *carrier, carrierPrefix, "Carrier ");
    CompositeSupport::appendPrefixedInfos (infos, *modulator, modulatorPrefix, "Modulator ");
    infos.push_back ({ fmIndexId, fmIndexKey, "FM Index", 0.0f, maxFmIndex, baseFmIndexStart });
    return infos;
}

void Combiner_FM::setParameter (const juce::String& key, float value)
{
    // The own key is tested first; a key that matches neither it nor a prefix is ignored. A nested
    // combiner's index is reached as "carrier.fm.index".
    if (key == fmIndexKey)
    {
        setParameterById (fmIndexId, value);
    }
    else if (const auto carrierKey = CompositeSupport::stripKeyPrefix (key, carrierPrefix); carrierKey.isNotEmpty())
    {
        carrier->setParameter (carrierKey, value);
    }
    else if (const auto modulatorKey = CompositeSupport::stripKeyPrefix (key, modulatorPrefix); modulatorKey.isNotEmpty())
    {
        modulator->setParameter (modulatorKey, value);
    }
}

void Combiner_FM::setParameterById (int id, float value)
{
    // This id is taken here and never passed on, so a nested Combiner_FM gets its index by key
    // only. Non-finite values leave the index as it was.
    if (id == fmIndexId)
    {
        if (std::isfinite (value))
        {
            fmIndexStart = juce::jlimit (0.0f, maxFmIndex, value);
            fmIndexEnd = fmIndexStart;
        }

        return;
    }

    carrier->setParameterById (id, value);
    modulator->setParameterById (id, value);
}

float Combiner_FM::getParameter (const juce::String& key) const
{
    if (key == fmIndexKey)
        return fmIndexStart;

    if (const auto carrierKey = CompositeSupport::stripKeyPrefix (key, carrierPrefix); carrierKey.isNotEmpty())
        return carrier->getParameter (carrierKey);

    if (const auto modulatorKey = CompositeSupport::stripKeyPrefix (key, modulatorPrefix); modulatorKey.isNotEmpty())
        return modulator->getParameter (modulatorKey);

    return 0.0f;
}

float Combiner_FM::getParameterById (int id) const
{
    if (id == fmIndexId)
        return fmIndexStart;

    // When both children know the id, the carrier's value wins unless it is exactly 0.
    return CompositeSupport::readById (*carrier, *modulator, id);
}

int Combiner_FM::getParameterIdForKey (const juce::String& key) const
{
    if (key == fmIndexKey)
        return fmIndexId;

    return IGenerator::getParameterIdForKey (key);
}

std::vector<IGenerator::ParameterSnapshot> Combiner_FM::getParameterSnapshot() const
{
    std::vector<ParameterSnapshot> snapshot;
    CompositeSupport::appendPrefixedSnapshot (snapshot, *carrier, carrierPrefix);
    CompositeSupport::appendPrefixedSnapshot (snapshot, *modulator, modulatorPrefix);
    // One value stands for the index, as the parameter has no separate end value.
    snapshot.push_back ({ fmIndexId, fmIndexKey, fmIndexStart, currentSnapshotSchema });
    return snapshot;
}

} // namespace ORVANE::Generators
