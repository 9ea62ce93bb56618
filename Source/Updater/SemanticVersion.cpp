/*
 * Parses version texts strictly and ranks them by semantic version precedence. Text is split at
 * its separators, each piece is validated, and the numbers and pre-release identifiers land in a
 * structure that the comparison walks from the most to the least significant part. The splitting
 * and number helpers are also used for minimum OS versions.
 */
#include "SemanticVersion.h"

#include <algorithm>

namespace fernquartz::updater
{

namespace
{
    // Written as ASCII ranges, so the result does not depend on the locale.
    bool isIdentifierByte (char c) noexcept
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    }

    bool isAllDigitBytes (const std::string& text) noexcept
    {
        return ! text.empty() && std::all_of (text.begin(), text.end(), [] (char c) { return c >= '0' && c <= '9'; });
    }

    /** Dot-separated identifiers of letters, digits and '-'; leading zeros refused in numeric
        ones when asked (pre-release), allowed otherwise (build metadata).
    */
    bool splitIdentifiers (const std::string& text, bool refuseLeadingZero, std::vector<std::string>* identifiers)
    {
        for (auto& piece : splitString (text, '.'))
        {
            if (piece.empty() || ! std::all_of (piece.begin(), piece.end(), isIdentifierByte))
                return false;

            // Refuses "01" but allows "0" and "0a", the latter not being numeric.
            if (refuseLeadingZero && piece.size() > 1 && piece[0] == '0' && isAllDigitBytes (piece))
                return false;

            // A null target means validation only. On failure the target may already hold the
            // earlier pieces.
            if (identifiers != nullptr)
                identifiers->push_back (std::move (piece));
        }

        return true;
    }

    constexpr uint64_t maxUnsigned = UINT64_MAX;
} // namespace

// Accepts one spelling for each number: no sign, space or leading zero. value changes only on
// success, and maximum must be at least 9 so that the subtraction below cannot wrap.
bool parseCanonicalUnsigned (const std::string& text, uint64_t& value, uint64_t maximum)
{
    if (text.empty() || (text.size() > 1 && text[0] == '0'))
        return false;

    uint64_t result = 0;

    for (const auto c : text)
    {
        if (c < '0' || c > '9')
            return false;

        const auto digit = (uint64_t) (c - '0');

        // Tests before multiplying, so nothing overflows. With maximum 4294967295 and result
        // 429496729, digit 5 gives a limit of 429496729 and passes; digit 6 gives 429496728 and is
        // refused.
        if (result > (maximum - digit) / 10)
            return false;

        result = result * 10 + digit;
    }

    value = result;
    return true;
}

// Empty pieces are kept, so callers can detect "1..2" or a trailing dot. Empty text gives one
// empty piece.
std::vector<std::string> splitString (const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;

    for (;;)
    {
        const auto end = text.find (separator, start);

        if (end == std::string::npos)
        {
            pieces.push_back (text.substr (start));
            return pieces;
        }

        pieces.push_back (text.substr (start, end - start));
        start = end + 1;
    }
}

std::optional<SemanticVersion> parseSemVer (const std::string& text)
{
    if (text.empty())
        return std::nullopt;

    auto version = text;
    const auto plus = text.find ('+');

    // Metadata is cut off before the search for a dash, since it may contain one: "1.0.0+a-b" has
    // no pre-release. It is checked, then dropped.
    if (plus != std::string::npos)
    {
        if (text.find ('+', plus + 1) != std::string::npos)
            return std::nullopt;

        if (! splitIdentifiers (text.substr (plus + 1), false, nullptr))
            return std::nullopt;

        version = text.substr (0, plus);
    }

    auto core = version;
    const auto dash = version.find ('-');
    SemanticVersion result;

    // Only the first dash separates; later ones belong to identifiers. "1.2.3-rc.1+7" yields core
    // 1.2.3 and identifiers "rc" and "1".
    if (dash != std::string::npos)
    {
        core = version.substr (0, dash);

        if (! splitIdentifiers (version.substr (dash + 1), true, &result.preRelease))
            return std::nullopt;
    }

    const auto numbers = splitString (core, '.');

    if (numbers.size() != 3
        || ! parseCanonicalUnsigned (numbers[0], result.major, maxUnsigned)
        || ! parseCanonicalUnsigned (numbers[1], result.minor, maxUnsigned)
        || ! parseCanonicalUnsigned (numbers[2], result.patch, maxUnsigned))
        return std::nullopt;

    return result;
}

int compareSemVer (const SemanticVersion& a, const SemanticVersion& b)
{
    const uint64_t coreA[] { a.major, a.minor, a.patch };
    const uint64_t coreB[] { b.major, b.minor, b.patch };

    for (int i = 0; i < 3; ++i)
        if (coreA[i] != coreB[i])
            return coreA[i] < coreB[i] ? -1 : 1;

    // With equal cores a release ranks above its pre-releases: 2.0.0 is higher than 2.0.0-rc.1.
    if (a.preRelease.empty() != b.preRelease.empty())
        return a.preRelease.empty() ? 1 : -1;

    const auto shared = std::min (a.preRelease.size(), b.preRelease.size());

    for (size_t i = 0; i < shared; ++i)
    {
        const auto& x = a.preRelease[i];
        const auto& y = b.preRelease[i];

        if (x == y)
            continue;

        uint64_t nx = 0, ny = 0;
        const auto xNumeric = parseCanonicalUnsigned (x, nx, maxUnsigned);
        const auto yNumeric = parseCanonicalUnsigned (y, ny, maxUnsigned);

        // Puts rc.9 below rc.10, which a text comparison would reverse. The texts differ and each
        // number has one spelling, so nx and ny cannot be equal.
        if (xNumeric && yNumeric)
            return nx < ny ? -1 : 1;

        // A numeric identifier ranks below one with letters.
        if (xNumeric != yNumeric)
            return xNumeric ? -1 : 1;

        // std::string compares bytes as unsigned char, a proper prefix ranking lower.
        return x.compare (y) < 0 ? -1 : 1;
    }

    if (a.preRelease.size() == b.preRelease.size())
        return 0;

    // When the shared identifiers are equal, more of them rank higher: alpha is below alpha.1.
    return a.preRelease.size() < b.preRelease.size() ? -1 : 1;
}

} // namespace fernquartz::updater
