/*
 * Turns juce::var trees into JSON text and reads JSON text back into them within limits the caller
 * sets. Writing is one recursive walk that appends UTF-8 to a memory stream, with a single indent
 * argument choosing between the one-line and the indented layout. Reading first checks the length,
 * then runs a parser that moves one cursor through the bytes of the caller's string, which must
 * stay unchanged meanwhile. The first refusal recorded unwinds every level by false returns and
 * leaves a void result. Number forms on the two sides depend on each other, so a change to one
 * needs a look at the other.
 */
#include "JsonText.h"

#include "Utf8Text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvane::json
{

namespace
{
    // Walks the text by code point rather than by byte, so a multi-byte character reaches the
    // switch as one value.
    void writeString (juce::MemoryOutputStream& out, const juce::String& text)
    {
        out << '"';

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            switch (c)
            {
                case '"':  out << "\\\""; break;
                case '\\': out << "\\\\"; break;
                case '\b': out << "\\b"; break;
                case '\f': out << "\\f"; break;
                case '\t': out << "\\t"; break;
                case '\r': out << "\\r"; break;
                case '\n': out << "\\n"; break;

                default:
                    if (c < 0x20)
                    {
                        out << "\\u00" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
                    }
                    else
                    {
                        // Everything else goes out as raw UTF-8, a slash and U+007F included. The
                        // size comes from the code point, so U+00E9 writes two bytes and no
                        // terminator follows them.
                        char utf8[8] {};
                        const auto size = juce::CharPointer_UTF8 (utf8).getBytesRequiredFor (c);
                        juce::CharPointer_UTF8 (utf8).write (c);
                        out.write (utf8, size);
                    }
                    break;
            }
        }

        out << '"';
    }

    /** Below this magnitude a double is written as a zero of its sign: JUCE's reading, which
        parseBounded keeps, takes a number written with an exponent below -308 as zero, so the
        text would not read back as the value it was written for.
    */
    constexpr double smallestWrittenMagnitude = 1.0e-308;

    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3. The
    // price is that a double needing 16 or 17 digits reads back slightly changed.
    void writeDouble (juce::MemoryOutputStream& out, double value)
    {
        // JSON has no literal for infinity or NaN, so the value becomes null and reads back as
        // void.
        if (! std::isfinite (value))
        {
            out << "null";
            return;
        }

        if (std::abs (value) < smallestWrittenMagnitude)
            value = std::copysign (0.0, value);

        // The three bytes held back leave room for the ".0" added below. The longest result, such
        // as -1.23456789012345e-300, takes 22 characters and so fits. to_chars adds no terminator,
        // which is why the length is taken from end. 1e15 comes out as 1e+15 and needs no suffix,
        // while 3 does: without it parseNumber would return an int.
        char text[32] {};
        const auto result = std::to_chars (text, text + sizeof (text) - 3, value, std::chars_format::general, 15);
        auto* end = result.ptr;

        // A double stays recognisable as one: 3 is written 3.0.
        if (std::find_if (text, end, [] (char c) { return c == '.' || c == 'e' || c == 'n' || c == 'i'; }) == end)
        {
            *end++ = '.';
            *end++ = '0';
        }

        out.write (text, (size_t) (end - text));
    }

    /** Single-line when indent is negative; otherwise one member or element a line, CR LF
        line ends, two blanks per level, starting at indent levels.
    */
    void writeValue (juce::MemoryOutputStream& out, const juce::var& value, int indent)
    {
        // The sign of indent is the layout switch. Children receive -1 in the one-line form, so
        // the whole tree below keeps that layout.
        const auto multiLine = indent >= 0;
        const auto newLine = [&out] (int level)
        {
            out << "\r\n";
            for (int i = 0; i < level; ++i)
                out << "  ";
        };

        // Between items of an array or object: ", " on one line, "," and a new line otherwise.
        const auto separate = [&] (bool first)
        {
            if (multiLine)
            {
                if (! first)
                    out << ',';

                // This runs for the first item too, so a container that has items opens with a
                // line break, and its items sit one level deeper than its brackets.
                newLine (indent + 1);
            }
            else if (! first)
            {
                out << ", ";
            }
        };

        if (value.isString())
        {
            writeString (out, value.toString());
        }
        else if (value.isBool())
        {
            out << (static_cast<bool> (value) ? "true" : "false");
        }
        else if (value.isInt() || value.isInt64())
        {
            // Both integer kinds are widened to 64 bits first, so one path covers their full
            // range.
            out << juce::String (static_cast<juce::int64> (value));
        }
        else if (value.isDouble())
        {
            writeDouble (out, static_cast<double> (value));
        }
        else if (const auto* array = value.getArray())
        {
            out << '[';

            for (int i = 0; i < array->size(); ++i)
            {
                separate (i == 0);
                // With indent 0, {"a": [1]} puts "a" after two blanks, 1 after four, the closing ]
                // after two and the closing } at the margin.
                writeValue (out, array->getReference (i), multiLine ? indent + 1 : -1);
            }

            // The closer gets its own line at the container's level, but only after at least one
            // item, which keeps an empty array as [].
            if (multiLine && ! array->isEmpty())
                newLine (indent);

            out << ']';
        }
        else if (auto* object = value.getDynamicObject())
        {
            out << '{';
            bool first = true;

            for (const auto& property : object->getProperties())
            {
                separate (first);
                first = false;
                writeString (out, property.name.toString());
                out << ": ";
                writeValue (out, property.value, multiLine ? indent + 1 : -1);
            }

            if (multiLine && ! first)
                newLine (indent);

            out << '}';
        }
        else
        {
            // Void and the kinds JSON cannot express, such as binary data, end up here.
            out << "null";
        }
    }

    /** Recursive descent over the UTF-8 bytes, one level per nested array or object, with
        the nesting checked before each descent. Every step checks the end of the text.

        Strings without escapes are made once from their span of the text; member names are
        looked up in JUCE's string pool (under its lock) once per distinct name, not once per
        member; values are moved, never copied, into their arrays and objects.
    */
    class BoundedParser
    {
    public:
        // Keeps pointers into the text and copies none of it, so the text must outlive the parser.
        BoundedParser (const char* text, size_t numBytes, const Bounds& boundsToUse)
            : p (text), end (text + numBytes), bounds (boundsToUse)
        {
            // A negative limit becomes 0, which refuses even the outermost array or object. The
            // upper cap bounds the recursion whatever the caller asks for.
            bounds.maxNesting = juce::jlimit (0, maxNestingAllowed, bounds.maxNesting);
        }

        juce::var parseDocument()
        {
            skipWhitespace();

            if (p == end)
                return {};

            juce::var result;

            // A bare string or number is refused before any parsing. When parseValue has already
            // recorded a more exact reason, the notJson given here does not replace it.
            if ((*p != '{' && *p != '[') || ! parseValue (result, 0))
                return refuse (Refusal::notJson);

            skipWhitespace();
            // Anything left after the closing bracket refuses the whole text, and the finished
            // result is dropped.
            return p == end ? result : refuse (Refusal::notJson);
        }

        Refusal refusal = Refusal::none;

    private:
        // The next byte to read. It may equal end, where there is nothing to read, so each
        // dereference needs a check against end before it.
        const char* p;
        const char* const end;
        Bounds bounds;
        // One buffer shared by all escaped strings. Decoding the next one overwrites it, so a view
        // into it must be used up before another string is parsed.
        std::string scratch;

        // The names met so far, keyed by their pooled text (which the identifier keeps alive).
        static constexpr size_t maxCachedNames = 4096;
        // The keys must view the identifier's own characters. A view into scratch would change
        // with the next escaped string.
        std::unordered_map<std::string_view, juce::Identifier> names;

        // Short texts met recently, one per slot of their hash: a label, a status word or a
        // timestamp repeated through an answer is one shared string, not one copy per item.
        static constexpr size_t maxSharedTextBytes = 32;
        // One slot per 128 bytes of text, within 16 to 1024: 1,000 bytes give 16 slots, 12,800
        // give 100 and 1 MiB gives 1024. The initialiser reads p and end, so both must stay
        // declared above it, and it runs before the cursor moves.
        const size_t numSharedTextSlots = juce::jlimit<size_t> (16, 1024, (size_t) (end - p) / 128);

        // A slot with numBytes 0 is unused. It cannot match a lookup, because makeString returns
        // early for empty contents.
        struct SharedText
        {
            juce::String text;
            size_t numBytes = 0;
        };

        std::vector<SharedText> sharedTexts;

        // Contents may view the text or scratch; the result owns its characters, so it outlives
        // both.
        juce::String makeString (std::string_view contents)
        {
            if (contents.empty())
                return {};

            const auto make = [contents]
            {
                return juce::String (juce::CharPointer_UTF8 (contents.data()), juce::CharPointer_UTF8 (contents.data() + contents.size()));
            };

            if (contents.size() > maxSharedTextBytes)
                return make();

            // The table is allocated at the first short string value, so a text without any does
            // not pay for it.
            if (sharedTexts.empty())
                sharedTexts.resize (numSharedTextSlots);

            auto& slot = sharedTexts[std::hash<std::string_view>() (contents) % numSharedTextSlots];

            // Comparing the sizes first keeps memcmp within both texts. Two texts that share a
            // slot simply replace each other; strings already handed out keep their own reference
            // to the old characters.
            if (slot.numBytes != contents.size() || std::memcmp (slot.text.toRawUTF8(), contents.data(), contents.size()) != 0)
            {
                slot.text = make();
                slot.numBytes = contents.size();
            }

            return slot.text;
        }

        // Both limits are unsigned powers of two, so the magnitude 2^63 of the lowest int64 can be
        // held and compared without overflow.
        static constexpr juce::uint64 int31Limit = (juce::uint64) 1 << 31;
        static constexpr juce::uint64 int63Limit = (juce::uint64) 1 << 63;

        // Keeps the first reason, which is the one nearest the cause, while the callers further up
        // unwind. The void var lets parseDocument return the call directly.
        juce::var refuse (Refusal why)
        {
            if (refusal == Refusal::none)
                refusal = why;

            return {};
        }

        bool fail (Refusal why)
        {
            refuse (why);
            return false;
        }

        static bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

        // Accepts the four blanks JSON allows; a form feed or a no-break space is left in place
        // and refuses the text.
        void skipWhitespace() noexcept
        {
            while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
                ++p;
        }

        bool skip (char expected)
        {
            skipWhitespace();

            if (p == end || *p != expected)
                return fail (Refusal::notJson);

            ++p;
            return true;
        }

        // depth counts the arrays and objects already open. With maxNesting 2, [[1]] passes, as
        // its brackets are met at depths 0 and 1, while a third bracket at depth 2 is refused.
        bool parseValue (juce::var& out, int depth)
        {
            skipWhitespace();

            if (p == end)
                return fail (Refusal::notJson);

            switch (*p)
            {
                case '{':
                case '[':
                    if (depth >= bounds.maxNesting)
                        return fail (Refusal::nestedTooDeeply);

                    // The opener is consumed before either function runs, so both start at the
                    // first byte after it.
                    return *p++ == '{' ? parseObject (out, depth + 1) : parseArray (out, depth + 1);

                case '"':
                {
                    ++p;
                    std::string_view contents;

                    if (! parseString (contents))
                        return false;

                    // The contents are turned into a String at once, since they may lie in
                    // scratch.
                    out = makeString (contents);
                    return true;
                }

                case 't': return parseLiteral ("true", true, out);
                case 'f': return parseLiteral ("false", false, out);
                case 'n': return parseLiteral ("null", {}, out);

                default:
                    // Any other byte lands here too, and parseNumber refuses it for want of a
                    // digit.
                    return parseNumber (out);
            }
        }

        bool parseLiteral (const char* word, juce::var value, juce::var& out)
        {
            const auto length = (size_t) std::strlen (word);

            // The remaining length is tested first so that memcmp cannot read past the end. What
            // follows the word is left to the caller: in [truex], readSeparator meets the x and
            // refuses.
            if ((size_t) (end - p) < length || std::memcmp (p, word, length) != 0)
                return fail (Refusal::notJson);

            p += length;
            out = std::move (value);
            return true;
        }

        /** Skips the closer when it comes next (an empty array or object). */
        bool skipIfNext (char closer) noexcept
        {
            // Finding no closer is not a failure here, so no refusal is recorded and the caller
            // goes on to read an item.
            skipWhitespace();

            if (p == end || *p != closer)
                return false;

            ++p;
            return true;
        }

        /** After an item or a member: a comma (more follow) or the closer (closed is set). */
        bool readSeparator (char closer, bool& closed)
        {
            skipWhitespace();

            if (p == end || (*p != ',' && *p != closer))
                return fail (Refusal::notJson);

            // After a comma the loops demand another item, which is how [1,] is refused:
            // parseValue meets the ] where a value must begin.
            closed = *p++ == closer;
            return true;
        }

        bool parseArray (juce::var& out, int depth)
        {
            // Items gather in a local array, so out is left untouched when an element fails.
            juce::Array<juce::var> items;

            for (bool closed = skipIfNext (']'); ! closed;)
            {
                juce::var item;

                if (! parseValue (item, depth))
                    return false;

                items.add (std::move (item));

                if (! readSeparator (']', closed))
                    return false;
            }

            out = std::move (items);
            return true;
        }

        bool parseObject (juce::var& out, int depth)
        {
            auto* object = new juce::DynamicObject();
            // The var takes ownership of the new object straight away, so each early return below
            // releases it. The members reference stays valid because result holds the object until
            // the end.
            juce::var result (object);
            auto& members = object->getProperties();

            for (bool closed = skipIfNext ('}'); ! closed;)
            {
                std::string_view nameText;

                if (! skip ('"') || ! parseString (nameText))
                    return false;

                // Member names become identifiers, which cannot be empty.
                if (nameText.empty())
                    return fail (Refusal::emptyMemberName);

                // The name must become an identifier before the value is parsed, because nameText
                // may view scratch and the value may hold an escaped string.
                const auto name = identifierFor (nameText);
                juce::var value;

                if (! skip (':') || ! parseValue (value, depth))
                    return false;

                // The check comes after the value has been read, so an error inside a repeated
                // member's value is reported ahead of the repetition.
                if (bounds.duplicateNamesRefused && members.contains (name))
                    return fail (Refusal::duplicateMemberName);

                // Setting an existing name replaces its value in place: {"a": 1, "b": 2, "a": 3}
                // gives a = 3 followed by b = 2.
                members.set (name, std::move (value));

                if (! readSeparator ('}', closed))
                    return false;
            }

            out = std::move (result);
            return true;
        }

        juce::Identifier identifierFor (std::string_view text)
        {
            if (const auto found = names.find (text); found != names.end())
                return found->second;

            juce::Identifier name (juce::CharPointer_UTF8 (text.data()), juce::CharPointer_UTF8 (text.data() + text.size()));

            // The view is built from the pooled characters, with the size of the text just read.
            // The two lengths agree because strings holding a NUL are refused. Once the cache is
            // full, further new names still work but go through the pool each time.
            if (names.size() < maxCachedNames)
                names.emplace (std::string_view (name.getCharPointer().getAddress(), text.size()), name);

            return name;
        }

        /** Reads a string's contents (after its opening quote): a span of the text itself
            when the string holds no escape, else the decoded bytes in scratch. The span
            stays valid until the next string is read.
        */
        bool parseString (std::string_view& contents)
        {
            const auto* const start = p;

            for (;;)
            {
                // Runs over ordinary ASCII without further tests; quotes, backslashes, control
                // characters and bytes from 0x80 up stop it.
                while (p != end && isPlainAscii ((unsigned char) *p))
                    ++p;

                if (p == end)
                    return fail (Refusal::notJson);

                const auto c = (unsigned char) *p;

                if (c == '"')
                {
                    // The post-increment steps over the closing quote while the span ends before
                    // it: for ab" the size is 2.
                    contents = std::string_view (start, (size_t) (p++ - start));
                    return true;
                }

                if (c == '\\')
                {
                    // The bytes before the first escape are copied as they are. The cursor stays
                    // on the backslash, so the decoding loop handles this escape like the later
                    // ones.
                    scratch.assign (start, (size_t) (p - start));
                    return parseEscapedString (contents);
                }

                if (c < 0x20)
                    return fail (Refusal::notJson);

                // Only bytes from 0x80 up get this far. Length 0 means a malformed or cut-off
                // sequence, and refusing it also keeps the cursor from standing still.
                const auto length = measureUtf8Sequence();

                if (length == 0)
                    return fail (Refusal::notJson);

                p += length;
            }
        }

        static bool isPlainAscii (unsigned char c) noexcept
        {
            return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
        }

        /** The rest of a string that holds an escape, decoded into scratch from p on. */
        bool parseEscapedString (std::string_view& contents)
        {
            for (;;)
            {
                if (p == end)
                    return fail (Refusal::notJson);

                const auto c = (unsigned char) *p;

                if (c == '"')
                {
                    ++p;
                    // A view, not a copy, so it lasts until scratch changes.
                    contents = scratch;
                    return true;
                }

                if (c < 0x20)
                    return fail (Refusal::notJson);

                if (c == '\\')
                {
                    ++p;

                    if (! parseEscape())
                        return false;
                }
                else if (c < 0x80)
                {
                    scratch.push_back ((char) c);
                    ++p;
                }
                else if (const auto length = measureUtf8Sequence(); length > 0)
                {
                    scratch.append (p, length);
                    p += length;
                }
                else
                {
                    return fail (Refusal::notJson);
                }
            }
        }

        /** The length of the well-formed multi-byte UTF-8 sequence at p, or 0. */
        size_t measureUtf8Sequence() const noexcept
        {
            return orvane::text::measureUtf8Sequence (p, (size_t) (end - p));
        }

        // Reads exactly four hex digits, so 00e9 gives 0xe9. On failure the cursor may stand
        // partway through them, which does no harm as the caller then refuses the text.
        bool readHexQuad (juce::juce_wchar& value)
        {
            if (end - p < 4)
                return false;

            value = 0;

            for (int i = 0; i < 4; ++i)
            {
                // The cast through unsigned char keeps a byte from 0x80 up from turning into a
                // negative character code.
                const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p++);

                if (digit < 0)
                    return false;

                value = (value << 4) | (juce::juce_wchar) digit;
            }

            return true;
        }

        bool parseEscape()
        {
            if (p == end)
                return fail (Refusal::notJson);

            juce::juce_wchar c = 0;

            switch (*p++)
            {
                case '"': c = '"'; break;
                case '\\': c = '\\'; break;
                case '/': c = '/'; break;
                case 'a': c = '\a'; break;
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                case 't': c = '\t'; break;

                case 'u':
                {
                    // A low surrogate cannot come first, and a NUL would end a JUCE string early.
                    if (! readHexQuad (c) || c == 0 || (c >= 0xdc00 && c <= 0xdfff))
                        return fail (Refusal::notJson);

                    if (c >= 0xd800 && c <= 0xdbff)
                    {
                        juce::juce_wchar second = 0;

                        if (end - p < 2 || p[0] != '\\' || p[1] != 'u')
                            return fail (Refusal::notJson);

                        p += 2;

                        if (! readHexQuad (second) || second < 0xdc00 || second > 0xdfff)
                            return fail (Refusal::notJson);

                        c = 0x10000 + ((c - 0xd800) << 10) + (second - 0xdc00);
                    }

                    break;
                }

                default:
                    return fail (Refusal::notJson);
            }

            // Four bytes are enough, as the largest value a surrogate pair can give is 0x10ffff.
            char utf8[4] {};
            juce::CharPointer_UTF8 writer (utf8);
            writer.write (c);
            scratch.append (utf8, juce::CharPointer_UTF8::getBytesRequiredFor (c));
            return true;
        }

        // Checks the literal against JSON's grammar first and converts afterwards. The caller
        // guarantees at least one byte at p.
        bool parseNumber (juce::var& out)
        {
            const auto* start = p;
            const bool negative = *p == '-';

            if (negative)
                ++p;

            if (p == end || ! isDigit (*p))
                return fail (Refusal::notJson);

            juce::uint64 magnitude = 0;
            bool overflowed = false;

            // A leading zero ends the integer part, so in [012] the 1 is left over and
            // readSeparator refuses it.
            if (*p == '0')
            {
                ++p;
            }
            else
            {
                for (; p != end && isDigit (*p); ++p)
                {
                    const auto digit = (juce::uint64) (*p - '0');
                    // Tests before multiplying whether the result would pass 2^63. From
                    // 922337203685477580, a further 8 gives exactly 2^63 and is allowed, while a 9
                    // sets the flag. Later digits may wrap the unsigned magnitude, but the flag
                    // stays set. A number with a fraction or an exponent ignores it.
                    overflowed = overflowed || magnitude > (int63Limit - digit) / 10;
                    magnitude = magnitude * 10 + digit;
                }
            }

            bool isInteger = true;
            const char* exponentDigits = nullptr;

            if (p != end && *p == '.')
            {
                isInteger = false;

                // At least one digit must follow the point, so 1. is refused.
                if (++p == end || ! isDigit (*p))
                    return fail (Refusal::notJson);

                while (p != end && isDigit (*p))
                    ++p;
            }

            if (p != end && (*p == 'e' || *p == 'E'))
            {
                isInteger = false;

                if (++p != end && (*p == '+' || *p == '-'))
                    ++p;

                if (p == end || ! isDigit (*p))
                    return fail (Refusal::notJson);

                // Marks the first digit after the optional sign, which the shortening of long
                // exponents below relies on.
                exponentDigits = p;

                while (p != end && isDigit (*p))
                    ++p;
            }

            // This limit also guarantees that the literal fits the digits buffer further down,
            // terminator included.
            if (p - start > maxNumberLength)
                return fail (Refusal::numberTooLarge);

            if (isInteger)
            {
                // The negative range reaches one further: -9223372036854775808 is accepted, the
                // same digits without the sign are not.
                if (overflowed || magnitude > (negative ? int63Limit : int63Limit - 1))
                    return fail (Refusal::numberTooLarge);

                // Negating in unsigned arithmetic avoids signed overflow for the lowest int64.
                const auto value = negative ? (juce::int64) (0 - magnitude) : (juce::int64) magnitude;
                // The choice goes by magnitude, so -2147483648 comes out as int64 although it
                // would fit an int.
                out = magnitude < int31Limit ? juce::var ((int) value) : juce::var (value);
                return true;
            }

            // The same reading as JUCE's parser gives, so stored files load as they always did.
            // Its exponent must fit an int: beyond four digits, with at most maxNumberLength
            // digits before it, the value is infinite or zero whatever the digits, as it is
            // with 9999.
            char digits[maxNumberLength + 1] {};
            // The sign is left out of the copy and put back at the end, so -0.0 keeps its negative
            // zero, whereas -0 is read as the integer 0.
            const auto* first = negative ? start + 1 : start;
            const auto* copyEnd = p;

            if (exponentDigits != nullptr)
            {
                // Leading zeros do not count towards the four digits, but the last digit is kept:
                // e0000 stays a valid exponent.
                while (exponentDigits + 1 < p && *exponentDigits == '0')
                    ++exponentDigits;

                if (p - exponentDigits > 4)
                    copyEnd = exponentDigits;
            }

            std::memcpy (digits, first, (size_t) (copyEnd - first));

            // Four digits replace at least five, so the buffer still suffices: 1e-0012345 becomes
            // 1e-009999, with its sign kept.
            if (copyEnd != p)
                std::memcpy (digits + (copyEnd - first), "9999", 4);

            // The buffer was zero-filled and has a spare byte, so the reader finds a terminator
            // after the last digit.
            auto reader = juce::CharPointer_UTF8 (digits);
            const auto value = juce::CharacterFunctions::readDoubleValue (reader);
            out = negative ? -value : value;
            return true;
        }
    };
} // namespace

juce::String toSingleLineText (const juce::var& value)
{
    juce::MemoryOutputStream out;
    writeValue (out, value, -1);
    // The stream holds UTF-8 by construction, so it is decoded as such rather than by detecting an
    // encoding.
    return out.toUTF8();
}

juce::String toMultiLineText (const juce::var& value)
{
    juce::MemoryOutputStream out;
    writeValue (out, value, 0);
    return out.toUTF8();
}

juce::var parseBounded (const juce::String& text, const Bounds& bounds, Refusal* whyRefused)
{
    // Starts as tooLong, which stands when the length test below keeps the parser from running.
    auto refusal = Refusal::tooLong;
    juce::var result;
    // A negative limit counts as 0. Characters decide, not bytes: with a limit of 20, twelve
    // two-byte characters fail the byte test at 24 but pass the count at 12. Counting stops at one
    // past the limit, so an overlong text is not walked to its end.
    const auto maxLength = (size_t) juce::jmax (0, bounds.maxLength);
    const auto* const bytes = text.toRawUTF8();
    const auto numBytes = std::strlen (bytes);

    // No text has more characters than bytes, so only a long one is counted.
    if (numBytes <= maxLength || text.getCharPointer().lengthUpTo (maxLength + 1) <= maxLength)
    {
        BoundedParser parser (bytes, numBytes, bounds);
        result = parser.parseDocument();
        refusal = parser.refusal;
    }

    // Written on success as well, so the caller need not set it beforehand.
    if (whyRefused != nullptr)
        *whyRefused = refusal;

    return refusal == Refusal::none ? result : juce::var();
}

juce::var parseBounded (const juce::String& text, int maxNesting, Refusal* whyRefused, int maxLength)
{
    // The values fill Bounds by position, so its fields must keep their order.
    return parseBounded (text, Bounds { maxNesting, maxLength, false }, whyRefused);
}

// Each phrase is a clause without a capital or full stop, to be set into a longer message. A value
// not listed gives an empty string, as none does.
juce::String describe (Refusal refusal)
{
    switch (refusal)
    {
        case Refusal::tooLong:             return "the text is too long";
        case Refusal::nestedTooDeeply:     return "it is nested too deeply";
        case Refusal::numberTooLarge:      return "it holds a number too large to read";
        case Refusal::emptyMemberName:     return "it holds a member without a name";
        case Refusal::duplicateMemberName: return "it names a member twice";
        case Refusal::notJson:             return "it is not valid JSON";
        case Refusal::none:
        default:                           return {};
    }
}

double toClampedNumber (const juce::var& value, double minimum, double maximum, double fallback) noexcept
{
    // Text is turned away by kind, since var would otherwise convert "12" to a number. A bool
    // counts as 0 or 1.
    if (! (value.isDouble() || value.isInt() || value.isInt64() || value.isBool()))
        return fallback;

    const auto number = static_cast<double> (value);

    // NaN must be caught before the clamp, because its comparisons are all false and jlimit would
    // pass it through. The fallback is returned as given, even outside the range.
    if (std::isnan (number))
        return fallback;

    // Minimum must not exceed maximum. A literal such as 1e9999 is read as infinity and comes out
    // here as maximum.
    return juce::jlimit (minimum, maximum, number);
}

} // namespace orvane::json
