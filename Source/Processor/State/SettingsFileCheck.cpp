#include "SettingsFileCheck.h"

#include "Core/Utf8Text.h"
#include "Platform/FileAccess.h"
#include "Processor/State/StateBlob.h"

#include <array>
#include <string_view>

namespace orvane::settings
{
namespace
{
bool isCharacter (long c) noexcept
{
    return c >= 1 && c <= 0x10ffff && ! (c >= 0xd800 && c <= 0xdfff);
}

/*  What a settings file may not hold beyond the scanner's JUCE document form: what JUCE's
    writer would save as something else or crash on, and references to code points that are
    not Unicode characters, which JUCE's parser would put into its strings as they are.
*/
class SettingsRefusals final : public StateBlob::XmlVisitor
{
public:
    /** No element more than maxSettingsNesting deep (a self-closed one counts as a level), and
        none holding both text and elements: JUCE writes a value's elements back on one line
        without checking, for an element after text, that it has a line ending to write, and
        crashes on such a file.
    */
    bool element (int depth, std::string_view) override
    {
        if (depth >= maxSettingsNesting)
            return false;

        open[(size_t) depth] = {};

        if (depth == 0)
            return true;

        auto& parent = open[(size_t) depth - 1];
        parent.hasElements = true;
        return ! parent.hasText;
    }

    bool text (int depth, std::string_view raw, bool isCharacterData) override
    {
        auto& holder = open[(size_t) depth];
        holder.hasText = true;

        if (holder.hasElements)
            return false;

        return isCharacterData || refersToCharactersOnly (raw);
    }

    /** No reference to a code point that is not a Unicode character, and no value whose text
        begins with '<'. JUCE's writer parses every value it saves as XML, and one that begins
        with '<' (after whitespace, which JUCE may take to include characters beyond ASCII) it
        writes back as whatever its lenient parser made of it, which need not pass this check.
    */
    bool attribute (int, std::string_view, std::string_view rawValue) override
    {
        size_t pos = 0;

        // The leading whitespace and the first other character; then only references are left.
        while (pos < rawValue.size())
        {
            long character = (unsigned char) rawValue[pos];

            if (rawValue[pos] != '&')
                ++pos;
            else if (! isCharacter (character = StateBlob::readReference (rawValue, pos)))
                return false;

            if (character == '<')
                return false;

            if (! (character >= 0x80 || character == ' ' || (character >= '\t' && character <= '\r')))
                break;
        }

        return refersToCharactersOnly (rawValue.substr (pos));
    }

private:
    static bool refersToCharactersOnly (std::string_view raw) noexcept
    {
        for (auto at = raw.find ('&'); at != raw.npos; at = raw.find ('&', at))
            if (! isCharacter (StateBlob::readReference (raw, at)))
                return false;

        return true;
    }

    /** What was found inside each element being read, by depth. */
    struct OpenElement
    {
        bool hasText = false;
        bool hasElements = false;
    };

    std::array<OpenElement, (size_t) maxSettingsNesting> open {};
};

bool isEmptyFile (const juce::File& file)
{
    const auto stamp = orvane::platform::getRegularFileStamp (file);
    return stamp.has_value() && stamp->size == 0;
}
} // namespace

bool isReadableSettingsContent (const void* data, size_t size)
{
    // JUCE decodes the text without bounds checks on its multi-byte sequences.
    SettingsRefusals refusals;
    return size <= (size_t) maxSettingsFileBytes && orvane::text::isWellFormedUtf8 (data, size)
           && StateBlob::isSafeStateXml (static_cast<const char*> (data), size, maxSettingsNesting, refusals, StateBlob::XmlForm::juceDocument);
}

SettingsFileState prepareSettingsFileForReading (const juce::File& file)
{
    if (! file.exists() || isEmptyFile (file))
        return SettingsFileState::readable;

    if (const auto content = orvane::platform::readRegularFile (file, maxSettingsFileBytes))
        if (isReadableSettingsContent (content->getData(), content->getSize()))
            return SettingsFileState::readable;

    const auto aside = file.getSiblingFile (file.getFileName() + ".damaged");
    const auto movedAside = file.moveFileTo (aside);
    const auto gone = movedAside || file.deleteFile();

    juce::Logger::writeToLog ("The settings file " + file.getFullPathName() + " is damaged and was "
                              + (movedAside ? "moved aside as " + aside.getFileName() + "; the defaults are used."
                                            : juce::String (gone ? "removed; the defaults are used." : "left in place unread; the defaults are used.")));
    return gone ? SettingsFileState::setAside : SettingsFileState::damagedInPlace;
}

} // namespace orvane::settings
