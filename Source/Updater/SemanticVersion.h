#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fernquartz::updater
{

/** A version text parsed by Semantic Versioning 2.0.0; build metadata is checked and dropped. */
struct SemanticVersion
{
    uint64_t major = 0;
    uint64_t minor = 0;
    uint64_t patch = 0;
    std::vector<std::string> preRelease;
};

/** The version when the whole text is a valid Semantic Versioning text; nothing otherwise.
    No trimming: any stray byte rejects the text. Pure; any thread.
*/
std::optional<SemanticVersion> parseSemVer (const std::string& text);

/** -1, 0 or 1 as a ranks below, equal to or above b by Semantic Versioning precedence. */
int compareSemVer (const SemanticVersion& a, const SemanticVersion& b);

/** True when text is a canonical unsigned decimal (no sign, no leading zero unless it is "0")
    not above maximum; value then holds it.
*/
bool parseCanonicalUnsigned (const std::string& text, uint64_t& value, uint64_t maximum);

/** The pieces between separators, empty pieces kept; never an empty list. */
std::vector<std::string> splitString (const std::string& text, char separator);

} // namespace fernquartz::updater
