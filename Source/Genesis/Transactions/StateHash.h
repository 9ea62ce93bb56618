#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace orvane::intent
{

/** The hash Genesis proves an exact state with: "sha256:" and the 64 lower-case hexadecimal
    digits of the SHA-256 of the tree written as an XML document in JUCE's default text format
    (declaration, lines wrapped at 60 columns, CR LF). Two trees with the same content, in the
    same order, hash equal. "invalid" for an invalid tree, "unserializable" when the tree gives
    no XML. Message thread or a worker; never the audio thread.
*/
juce::String hashStateSnapshot (const juce::ValueTree& tree);

} // namespace orvane::intent
