/*
 * Turns lower-case hex into bytes and checks Ed25519 signatures over raw messages with libsodium,
 * reporting any malformed input as false.
 */
#include "DetachedSignature.h"

#include <sodium.h>

namespace orvane::platform
{

bool decodeLowercaseHex (const juce::String& text, juce::MemoryBlock& bytes)
{
    // Empty text passes and yields an empty block; a refused text leaves bytes as it was.
    if (text.length() % 2 != 0 || ! text.containsOnly ("0123456789abcdef"))
        return false;

    juce::MemoryBlock decoded ((size_t) text.length() / 2);

    for (int i = 0; i < text.length() / 2; ++i)
        static_cast<juce::uint8*> (decoded.getData())[i] = (juce::uint8) text.substring (i * 2, i * 2 + 2).getHexValue32();

    bytes = std::move (decoded);
    return true;
}

bool verifyDetachedEd25519 (const void* message, size_t messageBytes, const juce::MemoryBlock& signature,
                            const juce::MemoryBlock& publicKey)
{
    // The sizes are checked first because libsodium takes both as bare pointers and reads a fixed
    // count from each. sodium_init may be called repeatedly; only a negative result is a failure.
    if (publicKey.getSize() != crypto_sign_PUBLICKEYBYTES || signature.getSize() != crypto_sign_BYTES || sodium_init() < 0)
        return false;

    // An empty message may come with a null pointer; libsodium reads nothing of it then.
    static const unsigned char none = 0;

    return crypto_sign_verify_detached (static_cast<const unsigned char*> (signature.getData()),
                                        messageBytes == 0 ? &none : static_cast<const unsigned char*> (message),
                                        (unsigned long long) messageBytes,
                                        static_cast<const unsigned char*> (publicKey.getData())) == 0;
}

} // namespace orvane::platform
