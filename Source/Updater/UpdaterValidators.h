#pragma once

#include "UpdaterConfiguration.h"

#include <optional>
#include <string>
#include <vector>

/*  The tests that every text taken from a release channel passes before the updater uses it:
    addresses it will fetch or open, names under which it saves an installer, digests,
    timestamps and free text. Pure, byte-wise, never throwing; any thread.
*/
namespace fernquartz::updater
{

struct HttpsUrlParts
{
    std::string host;   // lower case
    std::string port;   // as written, "443" when none
    std::string path;   // from the first "/" after the host, undecoded
};

struct ReleaseUrlCheck
{
    bool ok = false;
    std::string fileName;   // the decoded last path segment when ok
};

/** The decoded path segments of a well-formed https address (an empty list when the path is
    not required); nothing when the address fails.
*/
std::optional<std::vector<std::string>> parseHttpsUrlSegments (const std::string& url, bool pathRequired);

bool isIpv6Literal (const std::string& host);

/** One path segment with its percent escapes decoded; nothing for a broken escape. */
std::optional<std::string> percentDecodeSegment (const std::string& segment);

/** A path decoded to printable ASCII only, refusing "\" and decoded NUL, "%", "/" and "\". */
std::optional<std::string> percentDecodeStrict (const std::string& path);

/** Host, port and path of an https address, for comparing it with the releases base. */
std::optional<HttpsUrlParts> splitHttpsUrl (const std::string& url);

/** Whether the address lies under the base address (same host and port, path below the
    base's, no dot segments), and its last segment equals the expected name when one is given.
*/
ReleaseUrlCheck checkReleaseUrl (const std::string& url, const std::string& baseUrl,
                                 const std::optional<std::string>& expectedFileName);

/** A name that is one plain file name on every platform. */
bool isSafeFileName (const std::string& name);

/** A name an installer may be saved under: 1 to 200 bytes of letters, digits, spaces and
    ()+-._, beginning and ending with a letter or digit, and on Windows no device name.
*/
bool isValidInstallerFileName (const std::string& name, UpdaterPlatform platform);

/** "Setup.exe" with n = 2 gives "Setup (2).exe"; n of 0 or less gives the name unchanged. */
std::string numberedFileName (const std::string& name, int n);

/** An RFC 3339 UTC time written with "T" and "Z", with an optional fraction. */
bool isUtcTimestamp (const std::string& text);

bool parseFixedDigits (const std::string& text, size_t start, size_t count, int& value);
bool isAllDigits (const std::string& text);
bool isLowerHexSha256 (const std::string& text);

/** True when the UTF-8 text holds a code point that is not white space before any broken byte. */
bool hasVisibleCharacter (const std::string& text);

} // namespace fernquartz::updater
