/*
 * Checks the addresses, file names, timestamps, hashes and display text the updater works with,
 * and refuses bad text rather than repairing it. Addresses go two ways. parseHttpsUrlSegments
 * checks the form of one address and returns its decoded path pieces; checkReleaseUrl splits two
 * addresses with splitHttpsUrl, decodes their paths under stricter byte rules and accepts the
 * first only when it lies under the second. Both ways share percentDecode and differ in the byte
 * tests they hand to it. No function here keeps state between calls.
 */
#include "UpdaterValidators.h"

#include "SemanticVersion.h"

#include "Platform/FileAccess.h"

#include <algorithm>
#include <cstring>

namespace fernquartz::updater
{

namespace
{
    bool isDigit (unsigned char c) noexcept   { return c >= '0' && c <= '9'; }
    bool isLetter (unsigned char c) noexcept  { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    bool isHexDigit (unsigned char c) noexcept { return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    // Call it only after isHexDigit: another byte gives a meaningless number. 'b' gives 11.
    int hexValue (unsigned char c) noexcept
    {
        if (isDigit (c))
            return c - '0';

        return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
    }

    std::string toLowerAscii (std::string text)
    {
        std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c)
        {
            return (char) ((c >= 'A' && c <= 'Z') ? c + 32 : c);
        });
        return text;
    }

    bool contains (const std::string& text, char c) { return text.find (c) != std::string::npos; }

    bool isWhiteSpaceCodePoint (uint32_t c) noexcept
    {
        return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680
            || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
    }

    bool isValidPort (const std::string& port)
    {
        if (! isAllDigits (port))
            return false;

        uint64_t value = 0;

        for (const auto c : port)
        {
            value = value * 10 + (uint64_t) (c - '0');

            // Leaving as soon as the value passes 65535 keeps a long run of digits from
            // overflowing: "99999999999" stops at its fifth digit.
            if (value > 65535)
                return false;
        }

        return true;
    }

    bool isValidHostName (const std::string& host)
    {
        if (host.empty() || host.front() == '.' || host.back() == '.' || host.find ("..") != std::string::npos)
            return false;

        return std::all_of (host.begin(), host.end(), [] (unsigned char c)
        {
            return isLetter (c) || isDigit (c) || c == '-' || c == '.' || c == '_';
        });
    }
} // namespace

//==============================================================================
std::optional<std::vector<std::string>> parseHttpsUrlSegments (const std::string& url, bool pathRequired)
{
    // The scheme matches in any letter case here, while splitHttpsUrl takes only lower case. A
    // query or a fragment is refused wherever it stands.
    if (url.size() <= 7 || toLowerAscii (url.substr (0, 8)) != "https://" || contains (url, '?') || contains (url, '#'))
        return std::nullopt;

    // The casts matter: where char is signed, bytes from 0x80 up would be negative and fail the
    // first test.
    for (const auto c : url)
        if ((unsigned char) c <= 0x20 || (unsigned char) c == 0x7F)
            return std::nullopt;

    const auto slash = url.find ('/', 8);
    const auto authority = url.substr (8, slash == std::string::npos ? std::string::npos : slash - 8);

    if (authority.empty() || contains (authority, '@') || contains (authority, '\\'))
        return std::nullopt;

    std::string port;

    if (authority.front() == '[')
    {
        const auto close = authority.find (']');

        // The bracket content starts at index 1, so a close below 2 means empty brackets. With the
        // close at 4, a colon must stand at 5 and the port starts at 6.
        if (close == std::string::npos || close < 2 || ! isIpv6Literal (authority.substr (1, close - 1)))
            return std::nullopt;

        if (close + 1 < authority.size())
        {
            if (authority[close + 1] != ':')
                return std::nullopt;

            port = authority.substr (close + 2);

            if (port.empty())
                return std::nullopt;
        }
    }
    else
    {
        const auto colon = authority.find (':');

        if (colon != std::string::npos)
        {
            // An IPv6 host has to stand in brackets, so a second colon is refused here.
            if (authority.find (':', colon + 1) != std::string::npos)
                return std::nullopt;

            port = authority.substr (colon + 1);

            if (port.empty())
                return std::nullopt;
        }

        if (! isValidHostName (authority.substr (0, colon)))
            return std::nullopt;
    }

    if (! port.empty() && ! isValidPort (port))
        return std::nullopt;

    std::vector<std::string> segments;

    // An empty list means a valid address, not a failure; the pieces of a path that is present are
    // not looked at.
    if (! pathRequired)
        return segments;

    if (slash == std::string::npos || url.back() == '/')
        return std::nullopt;

    for (const auto& piece : splitString (url.substr (slash + 1), '/'))
    {
        if (piece.empty())
            return std::nullopt;

        const auto decoded = percentDecodeSegment (piece);

        // The tests run on the decoded piece, so %2e%2e is refused like "..", and %2f cannot put a
        // separator inside a piece. A percent sign left after decoding, as from %2541, is refused
        // because a second decoding would change the text again.
        if (! decoded.has_value() || decoded->empty() || *decoded == "." || *decoded == ".."
            || contains (*decoded, '/') || contains (*decoded, '\\') || contains (*decoded, '\0') || contains (*decoded, '%'))
            return std::nullopt;

        segments.push_back (*decoded);
    }

    return segments;
}

bool isIpv6Literal (const std::string& host)
{
    if (host.empty() || ! contains (host, ':') || contains (host, '.'))
        return false;

    const auto first = host.find ("::");
    const bool compressed = first != std::string::npos;

    if (compressed)
    {
        const auto second = host.find ("::", first + 1);

        if (second != std::string::npos && second >= first + 2)
            return false;
    }

    int groups = 0;

    for (const auto& group : splitString (host, ':'))
    {
        if (group.empty())
            continue;

        if (group.size() > 4 || ! std::all_of (group.begin(), group.end(), [] (unsigned char c) { return isHexDigit (c); }))
            return false;

        ++groups;
    }

    // A double colon stands for the groups left out, so fewer than eight may be written: "fe80::1"
    // has two. Without it exactly eight are needed. Empty pieces from the split were not counted.
    return compressed ? groups < 8 : groups == 8;
}

namespace
{
    /** Percent decoding with the byte rules of the caller. */
    template <typename AcceptPlain, typename AcceptDecoded>
    std::optional<std::string> percentDecode (const std::string& text, AcceptPlain acceptPlain, AcceptDecoded acceptDecoded)
    {
        std::string result;
        result.reserve (text.size());

        for (size_t i = 0; i < text.size(); ++i)
        {
            const auto c = (unsigned char) text[i];

            if (c != '%')
            {
                if (! acceptPlain (c))
                    return std::nullopt;

                result.push_back ((char) c);
                continue;
            }

            // Two more bytes must follow the percent sign: in "%4" index 2 is already past the
            // end, in "%41" it is the last byte.
            if (i + 2 >= text.size())
                return std::nullopt;

            const auto high = (unsigned char) text[i + 1];
            const auto low = (unsigned char) text[i + 2];

            if (! isHexDigit (high) || ! isHexDigit (low))
                return std::nullopt;

            const auto decoded = (unsigned char) (hexValue (high) * 16 + hexValue (low));

            if (! acceptDecoded (decoded))
                return std::nullopt;

            result.push_back ((char) decoded);
            // Skipping both digits means a decoded percent sign starts no new sequence: %2541
            // becomes %41, not A.
            i += 2;
        }

        return result;
    }
} // namespace

// Takes every byte value, NUL included; the caller has to test the decoded text.
std::optional<std::string> percentDecodeSegment (const std::string& segment)
{
    return percentDecode (segment, [] (unsigned char) { return true; }, [] (unsigned char) { return true; });
}

// Plain bytes must be printable ASCII other than a backslash; decoded ones must be ASCII and no
// NUL, percent sign or separator. An encoded slash would otherwise shift where the pieces begin,
// and the prefix and dot tests in checkReleaseUrl depend on that.
std::optional<std::string> percentDecodeStrict (const std::string& path)
{
    return percentDecode (path,
                          [] (unsigned char c) { return c >= 0x20 && c <= 0x7E && c != '\\'; },
                          [] (unsigned char c) { return c < 0x80 && c != 0 && c != '%' && c != '/' && c != '\\'; });
}

std::optional<HttpsUrlParts> splitHttpsUrl (const std::string& url)
{
    if (url.size() < 8 || url.compare (0, 8, "https://") != 0 || contains (url, '?') || contains (url, '#'))
        return std::nullopt;

    const auto slash = url.find ('/', 8);

    if (slash == std::string::npos)
        return std::nullopt;

    const auto authority = url.substr (8, slash - 8);

    if (authority.empty() || contains (authority, '@') || authority.front() == '[')
        return std::nullopt;

    HttpsUrlParts parts;
    const auto colon = authority.find (':');
    parts.host = toLowerAscii (authority.substr (0, colon));
    // A missing port becomes 443, so an address that writes :443 and one that leaves the port out
    // compare as equal.
    parts.port = colon == std::string::npos ? std::string ("443") : authority.substr (colon + 1);
    parts.path = url.substr (slash);

    if (parts.host.empty() || parts.port.empty())
        return std::nullopt;

    return parts;
}

// The default result means refused. An accepted address shares host and port with the base, lies
// under its path once both are decoded, and ends in a file name, which is returned in decoded
// form.
ReleaseUrlCheck checkReleaseUrl (const std::string& url, const std::string& baseUrl, const std::optional<std::string>& expectedFileName)
{
    const auto target = splitHttpsUrl (url);
    const auto base = splitHttpsUrl (baseUrl);

    if (! target.has_value() || ! base.has_value() || target->host != base->host || target->port != base->port)
        return {};

    const auto path = percentDecodeStrict (target->path);
    const auto basePath = percentDecodeStrict (base->path);

    if (! path.has_value() || ! basePath.has_value() || basePath->empty() || basePath->back() != '/'
        || path->compare (0, basePath->size(), *basePath) != 0)
        return {};

    // The prefix test is not enough while dot pieces remain: /releases/v1/../x begins with the
    // base yet leads out of it. As the path is already decoded, %2e%2e is caught too.
    for (const auto& piece : splitString (*path, '/'))
        if (piece == "." || piece == "..")
            return {};

    // rfind finds a slash here, because the path begins with the base path and that ends in one.
    auto fileName = path->substr (path->rfind ('/') + 1);

    if (fileName.empty() || (expectedFileName.has_value() && fileName != *expectedFileName))
        return {};

    return { true, std::move (fileName) };
}

//==============================================================================
bool isSafeFileName (const std::string& name)
{
    if (name.empty() || name.back() == ' ' || name.back() == '.')
        return false;

    // A dot right after a space or another dot is refused: "a..b" and "a .b" fail, "a.b" passes.
    for (size_t i = 1; i < name.size(); ++i)
        if (name[i] == '.' && (name[i - 1] == ' ' || name[i - 1] == '.'))
            return false;

    return name.find_first_of ("<>:\"/\\|?*") == std::string::npos;
}

bool isValidInstallerFileName (const std::string& name, UpdaterPlatform platform)
{
    if (name.empty() || name.size() > 200)
        return false;

    const auto isAlphanumeric = [] (unsigned char c) { return isLetter (c) || isDigit (c); };

    if (! isAlphanumeric ((unsigned char) name.front()) || ! isAlphanumeric ((unsigned char) name.back()))
        return false;

    for (const auto c : name)
        if (! isAlphanumeric ((unsigned char) c) && std::strchr (" ()+-._", c) == nullptr)
            return false;

    if (platform == UpdaterPlatform::Windows)
    {
        // Windows reserves these device names whatever extension follows, so the part before the
        // first dot decides: "nul.tar.gz" is refused, "COM10.exe" is not, since its stem has five
        // characters.
        std::string stem = name.substr (0, name.find ('.'));
        std::transform (stem.begin(), stem.end(), stem.begin(), [] (unsigned char c) { return (char) ((c >= 'a' && c <= 'z') ? c - 32 : c); });

        if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
            return false;

        if (stem.size() == 4 && (stem.compare (0, 3, "COM") == 0 || stem.compare (0, 3, "LPT") == 0) && stem[3] >= '1' && stem[3] <= '9')
            return false;
    }

    return true;
}

std::string numberedFileName (const std::string& name, int n)
{
    if (n <= 0)
        return name;

    // Only the last dot splits the name: "setup.tar.gz" with 2 gives "setup.tar (2).gz". A name
    // without a dot gets the number at its end.
    const auto dot = name.rfind ('.');
    const auto stem = name.substr (0, dot);
    const auto extension = dot == std::string::npos ? std::string() : name.substr (dot);
    return stem + " (" + std::to_string (n) + ")" + extension;
}

//==============================================================================
bool parseFixedDigits (const std::string& text, size_t start, size_t count, int& value)
{
    // The start must not lie past the end of the text, or substr throws, and count must be small
    // enough for the number to fit an int. On failure value is unchanged.
    const auto digits = text.substr (start, count);

    if (! isAllDigits (digits))
        return false;

    value = std::stoi (digits);
    return true;
}

bool isUtcTimestamp (const std::string& text)
{
    if (text.size() < 20 || text.back() != 'Z' || text[4] != '-' || text[7] != '-' || text[10] != 'T'
        || text[13] != ':' || text[16] != ':')
        return false;

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

    if (! parseFixedDigits (text, 0, 4, year) || ! parseFixedDigits (text, 5, 2, month) || ! parseFixedDigits (text, 8, 2, day)
        || ! parseFixedDigits (text, 11, 2, hour) || ! parseFixedDigits (text, 14, 2, minute) || ! parseFixedDigits (text, 17, 2, second))
        return false;

    // This must come before the table below, which month - 1 indexes. Year 0 and a leap second
    // written as 60 are refused.
    if (year < 1 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59)
        return false;

    static constexpr int monthDays[] { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // February has 29 days in 2000, a multiple of 400, but 28 in 1900, a multiple of 100 only.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const auto daysInMonth = monthDays[month - 1] + (month == 2 && leap ? 1 : 0);

    if (day < 1 || day > daysInMonth)
        return false;

    if (text.size() == 20)
        return true;

    // The dot stands at 19 and the digits run from 20 to just before the final Z, so a fraction
    // with its least single digit makes 22 characters.
    return text[19] == '.' && text.size() >= 22 && isAllDigits (text.substr (20, text.size() - 21));
}

bool isAllDigits (const std::string& text)
{
    return ! text.empty() && std::all_of (text.begin(), text.end(), [] (unsigned char c) { return isDigit (c); });
}

bool isLowerHexSha256 (const std::string& text)
{
    return text.size() == 64 && orvane::platform::isSha256HexText (juce::StringRef (text.c_str()));
}

// Decodes UTF-8 by hand and answers true at the first code point outside the white space list,
// reading no further. A malformed sequence met before that gives false, as does empty text.
bool hasVisibleCharacter (const std::string& text)
{
    size_t i = 0;

    while (i < text.size())
    {
        const auto lead = (unsigned char) text[i];
        uint32_t codePoint = 0;
        int continuation = 0;

        if (lead < 0x80)                { codePoint = lead; }
        else if ((lead & 0xE0) == 0xC0) { codePoint = lead & 0x1F; continuation = 1; }
        else if ((lead & 0xF0) == 0xE0) { codePoint = lead & 0x0F; continuation = 2; }
        else if ((lead & 0xF8) == 0xF0) { codePoint = lead & 0x07; continuation = 3; }
        else                            { return false; }

        for (int k = 1; k <= continuation; ++k)
        {
            if (i + (size_t) k >= text.size() || ((unsigned char) text[i + (size_t) k] & 0xC0) != 0x80)
                return false;

            // Each continuation byte adds six bits: E3 80 80 starts as 3, becomes 192 and then
            // 12288, which is 0x3000, a space in the list.
            codePoint = (codePoint << 6) | ((unsigned char) text[i + (size_t) k] & 0x3F);
        }

        if (! isWhiteSpaceCodePoint (codePoint))
            return true;

        i += (size_t) continuation + 1;
    }

    return false;
}

} // namespace fernquartz::updater
