#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

namespace orvane
{

/** The MD5 of a block's bytes as 32 lower-case hex digits. juce::MD5 hands the block's data
    pointer to memcpy even when there are no bytes, and an empty block's pointer is null, which
    memcpy must never be given; any pointer with no bytes gives the same digest. Any thread.
*/
inline juce::String md5HexOf (const juce::MemoryBlock& block)
{
    static constexpr char noBytes = 0;
    return (block.isEmpty() ? juce::MD5 (&noBytes, 0) : juce::MD5 (block)).toHexString();
}

} // namespace orvane
