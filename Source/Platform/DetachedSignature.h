#pragma once

#include <juce_core/juce_core.h>

/*  Detached Ed25519 signatures, verified with libsodium: whatever this program takes as signed
    by its maker (pack manifests, the release channel) passes here. Pure; any thread.
*/
namespace orvane::platform
{

/** Lower-case hex to bytes; false for an odd length or any other character. */
bool decodeLowercaseHex (const juce::String& text, juce::MemoryBlock& bytes);

/** True when signature (64 bytes) is publicKey's (32 bytes) Ed25519 signature of the message
    bytes; false for keys or signatures of any other size.
*/
bool verifyDetachedEd25519 (const void* message, size_t messageBytes, const juce::MemoryBlock& signature,
                            const juce::MemoryBlock& publicKey);

} // namespace orvane::platform
