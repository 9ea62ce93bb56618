#pragma once

#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace orvane::test
{
/** The scheme of the one light skin, or of the first dark one. */
inline SkinColourScheme findScheme (bool light)
{
    for (const auto& skin : getSkinCatalogue())
        if (const auto scheme = resolveSkinColourScheme (skin); scheme.isLightScheme() == light)
            return scheme;

    return {};
}

/** A one-channel block of `length` samples with sample i = f (i). */
inline juce::AudioBuffer<float> makeBlock (int length, const std::function<float (int)>& f)
{
    juce::AudioBuffer<float> block (1, length);

    for (int i = 0; i < length; ++i)
        block.setSample (0, i, f (i));

    return block;
}
} // namespace orvane::test
