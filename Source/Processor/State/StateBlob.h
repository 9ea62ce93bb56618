#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <string_view>

/*  The binary form of a saved state tree: the 4-byte magic 0x21324356 ("VC2!"), the byte count
    of the XML text that follows (little-endian, without its terminating zero), the XML text on
    a single line with the standard declaration, and a zero byte.

    Blobs come from hosts, presets and projects, so readXml treats them as outside input: the
    text must be valid UTF-8 and have the form this program writes (an optional XML declaration,
    then elements with ASCII names and quoted attributes, nothing else, nested at most
    maxXmlNesting deep) before the XML parser sees it. That keeps away what the parser handles
    badly: deep nesting (it recurses per level), document type declarations (it expands their
    entities recursively) and malformed names and text, which it half accepts.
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

/** True when the text (of the given length) has exactly the saved-state form: optional
    whitespace and XML declaration, then one element whose descendants are elements only, with
    names made of ASCII letters, digits, '_', ':', '-' and '.' (not starting with a digit, '-' or
    '.'), attribute values in quotes without '<' and with well-formed references, at most
    maxDepth open elements at once, and nothing but whitespace after it. Any thread.
*/
bool isSafeStateXml (const char* text, size_t length, int maxDepth);

/** The forms of text isSafeStateXml reads. */
enum class XmlForm
{
    /** What this program writes: the form isSafeStateXml describes. */
    savedState,

    /** What JUCE's writer makes of a document whose values are free text: the saved-state form,
        and also a UTF-8 byte-order mark, comments before, inside and after the element, text
        and character data inside elements, names of any letters and digits in any order (JUCE's
        parser takes every byte beyond ASCII as one) and hexadecimal references written "&#X".
    */
    juceDocument
};

/** Told of what isSafeStateXml reads, in the order it stands in the text; any answer false
    refuses the text there. Depth 0 is the root element. Raw text has its references undecoded
    (readReference decodes them). Told only of what was read before a refusal.
*/
struct XmlVisitor
{
    virtual ~XmlVisitor() = default;

    /** A start tag's name, before its attributes. */
    virtual bool element (int depth, std::string_view name);

    /** An attribute of the start tag last told, its value as the raw text between the quotes. */
    virtual bool attribute (int depth, std::string_view name, std::string_view rawValue);

    /** In the juceDocument form only: text that holds more than whitespace, raw, or the content
        of a character data section, inside the element at the given depth.
    */
    virtual bool text (int depth, std::string_view raw, bool isCharacterData);
};

/** isSafeStateXml in the given form, telling the visitor what it reads. */
bool isSafeStateXml (const char* text, size_t length, int maxDepth, XmlVisitor& visitor, XmlForm form = XmlForm::savedState);

/** The character the well-formed reference at text[pos] (an '&') stands for, pos moved past
    its ';'; -1 for a reference that is not one of the five predefined entities, nor '#', 'x' or
    'X' for hexadecimal, one to eight digits and ';'. The value is not checked to be a Unicode
    character. Any thread.
*/
long readReference (std::string_view text, size_t& pos) noexcept;

} // namespace StateBlob
