#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/*  The binary form of a saved state tree: the 4-byte magic 0x21324356 ("VC2!"), the byte count
    of the XML text that follows (little-endian, without its terminating zero), the XML text on
    a single line with the standard declaration, and a zero byte.

    Blobs come from hosts, presets and projects, so readXml treats them as outside input: it
    refuses anything that is not this layout, XML nested deeper than maxXmlNesting and any
    document type declaration before the XML parser (which recurses per level and expands a
    declaration's entities recursively) sees it.
*/
namespace StateBlob
{

/** Deepest element nesting a blob may hold; saved states nest a handful of levels. */
static constexpr int maxXmlNesting = 128;

/** The blob of a tree; empty when the tree yields no XML (an invalid tree). Any thread; it
    only reads the tree it is given.
*/
juce::MemoryBlock fromTree (const juce::ValueTree& tree);

/** The XML element of a blob, or nullptr when the data is not a blob, fails isSafeStateXml or
    holds no XML. Any thread.
*/
std::unique_ptr<juce::XmlElement> readXml (const void* data, int sizeInBytes);

/** True when the XML text (of the given length, or up to a zero byte) holds no document type
    declaration and never opens more than maxDepth elements at once; processing instructions,
    comments, CDATA sections and quoted attribute values are skipped.
*/
bool isSafeStateXml (const char* text, size_t length, int maxDepth);

} // namespace StateBlob
