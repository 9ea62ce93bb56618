/*
 * Checks the updater's text validators against tables of accepted and refused input: HTTPS URLs
 * and their decoded segments, IPv6 literals, release URLs held under a base, file names,
 * timestamps, digests and visible text. The functions are called directly with values, and the
 * tests share no state, so their order does not matter. Where a function returns an optional, an
 * empty one means the input was refused. Table loops print the failing input, since the line
 * number alone would not tell which row broke.
 */
#include "Updater/UpdaterValidators.h"

#include <gtest/gtest.h>

using namespace fernquartz::updater;

TEST (UpdaterValidators, HttpsUrlSegments)
{
    // Refused rows leave segments out, because the list is compared only for valid ones.
    struct Case { const char* url; bool pathRequired; bool valid; std::vector<std::string> segments {}; };

    // The scheme matches in either case, and a port may be 0 to 65535 but not empty. Segments come
    // back decoded, so a%41b gives "aAb", yet an escape that yields a slash, a percent sign or a
    // lone dot is refused. A bare host gives an empty list, or a refusal when a path is required.
    const Case cases[] {
        { "HTTPS://example.com/a/b", true, true, { "a", "b" } },
        { "https://example.com/a%41b", true, true, { "aAb" } },
        { "https://example.com", false, true, {} },
        { "https://example.com:8443/x", true, true, { "x" } },
        { "https://[::1]/x", true, true, { "x" } },
        { "https://[::1]:443/x", true, true, { "x" } },
        { "https://example.com/a?b", true, false }, { "https://example.com/a#b", false, false },
        { "https://example.com/a b", true, false }, { "https://user@example.com/a", true, false },
        { "https://exa\\mple.com/a", true, false }, { "https:///a", true, false },
        { "https://a..b/x", true, false }, { "https://.a/x", true, false }, { "https://a./x", true, false },
        { "https://a:1:2/x", true, false }, { "https://a:65536/x", true, false }, { "https://a:/x", true, false },
        { "https://a:65535/x", true, true, { "x" } }, { "https://a:0/x", true, true, { "x" } },
        { "https://example.com/a/", true, false }, { "https://example.com/a//b", true, false },
        { "https://example.com/%2e", true, false }, { "https://example.com/a%2Fb", true, false },
        { "https://example.com/a%25b", true, false }, { "https://example.com/a%4", true, false },
        { "https://example.com", true, false }, { "http://example.com/a", true, false }, { "https:/", false, false },
        { "https://[]/x", true, false }, { "https://[127.0.0.1]/x", true, false }, { "https://[::1/x", true, false },
        { "https://[::1]x/x", true, false },
    };

    for (const auto& c : cases)
    {
        const auto segments = parseHttpsUrlSegments (c.url, c.pathRequired);
        // Stops the test on a mismatch, so the dereference below is reached only when a value is
        // held.
        ASSERT_EQ (segments.has_value(), c.valid) << c.url;

        if (c.valid)
        {
            EXPECT_EQ (*segments, c.segments) << c.url;
        }
    }
}

TEST (UpdaterValidators, Ipv6LiteralsAndPercentDecoding)
{
    for (const auto* good : { "::1", "::", "1:2:3:4:5:6:7:8", "fe80::1", "1:::2" })
        EXPECT_TRUE (isIpv6Literal (good)) << good;

    // Without "::" exactly eight groups are needed, so seven and nine both fail. A second "::", a
    // group of five digits and a dotted IPv4 tail are refused too.
    for (const auto* bad : { "", "1", "1:2:3:4:5:6:7", "1::2::3", "12345::1", "::ffff:1.2.3.4", "g::1", "1:2:3:4:5:6:7:8:9" })
        EXPECT_FALSE (isIpv6Literal (bad)) << bad;

    // This decoder passes on whatever the escapes yield, even a slash or a NUL. The explicit
    // length 4 keeps the final NUL in the expected string, which would otherwise end at "b".
    EXPECT_EQ (percentDecodeSegment ("a%2fb%00"), std::string ("a/b\0", 4));
    EXPECT_FALSE (percentDecodeSegment ("%zz").has_value());
    EXPECT_FALSE (percentDecodeSegment ("a%2").has_value());
    EXPECT_EQ (percentDecodeStrict (""), std::string());
    EXPECT_EQ (percentDecodeStrict ("/a%20b/"), std::string ("/a b/"));

    // The strict decoder refuses separators, NUL, percent signs and non-ASCII bytes that come from
    // escapes, and also a raw backslash or tab.
    for (const auto* bad : { "/a%2Fb", "/a%5Cb", "/a%00", "/a%25", "/a%C3%A9", "/a\\b", "/a\tb" })
        EXPECT_FALSE (percentDecodeStrict (bad).has_value()) << bad;
}

TEST (UpdaterValidators, ReleaseUrlsStayUnderTheBase)
{
    const std::string base = "https://fernquartz.com/releases/v1/";

    EXPECT_FALSE (splitHttpsUrl ("https://host").has_value()) << "no path";
    // A URL without a port gets the HTTPS default as text, and the host is lowered, so later
    // comparisons need no special cases.
    EXPECT_EQ (splitHttpsUrl ("https://Host/x")->port, "443");
    EXPECT_EQ (splitHttpsUrl ("https://Host/x")->host, "host");

    struct Case { const char* url; const char* expected; bool ok; const char* fileName; };

    // Host case and an explicit :443 make no difference, but 0443 is refused although its number
    // is the same. Dot segments fail both plain and as %2e%2e, so a path cannot climb out of the
    // base, and the base alone fails because it names no file.
    const Case cases[] {
        { "https://fernquartz.com/releases/v1/products/orvane/2.4.0/Setup.exe", nullptr, true, "Setup.exe" },
        { "https://FERNQUARTZ.com:443/releases/v1/a/Setup.exe", "Setup.exe", true, "Setup.exe" },
        { "https://fernquartz.com/releases/v1/a/Other.exe", "Setup.exe", false, "" },
        { "https://fernquartz.com:0443/releases/v1/a/x", nullptr, false, "" },
        { "https://fernquartz.com:8443/releases/v1/a/x", nullptr, false, "" },
        { "https://other.com/releases/v1/a/x", nullptr, false, "" },
        { "https://fernquartz.com/releases/v2/a/x", nullptr, false, "" },
        { "https://fernquartz.com/releases/v1/../v2/x", nullptr, false, "" },
        { "https://fernquartz.com/releases/v1/%2e%2e/x", nullptr, false, "" },
        { "https://fernquartz.com/releases/v1/a%2Fb", nullptr, false, "" },
        { "https://fernquartz.com/releases/v1/", nullptr, false, "" },
        { "http://fernquartz.com/releases/v1/a/x", nullptr, false, "" },
        { "https://fernquartz.com/releases/v1/a/x?y", nullptr, false, "" },
    };

    for (const auto& c : cases)
    {
        // A null expected name means that no particular name is demanded. It has to be turned into
        // nullopt here, since building a std::string from a null pointer is undefined.
        const auto check = checkReleaseUrl (c.url, base, c.expected == nullptr ? std::nullopt : std::optional<std::string> (c.expected));
        EXPECT_EQ (check.ok, c.ok) << c.url;
        EXPECT_EQ (check.fileName, c.fileName) << c.url;
    }

    // As a bare prefix, a base ending in "v1" would also match a path such as /releases/v10/x.
    EXPECT_FALSE (checkReleaseUrl ("https://fernquartz.com/releases/v1/x", "https://fernquartz.com/releases/v1", std::nullopt).ok)
        << "a base without its trailing slash";
}

TEST (UpdaterValidators, FileNames)
{
    for (const auto* name : { "a.txt", "Setup 2.4.0.exe", ".hidden" })
        EXPECT_TRUE (isSafeFileName (name)) << name;

    // Windows drops trailing dots and spaces, so "a." could end up as the file "a". A leading dot
    // alone is fine, as ".hidden" above shows.
    for (const auto* name : { "", "a.", "a ", "a..b", "a .b", "a:b", "a/b", "a\\b", "a|b", "a*b", "a?b", "a\"b", "<a>" })
        EXPECT_FALSE (isSafeFileName (name)) << name;

    struct Case { std::string name; UpdaterPlatform platform; bool valid; };

    // The length limit is 200 characters. Windows device names are matched in any case and with
    // the extension set aside, so "nul.txt" fails, but the whole stem must match: COM10 and
    // CONSOLE pass. The macOS row accepts CON.
    const Case cases[] {
        { std::string (200, 'a'), UpdaterPlatform::Windows, true }, { std::string (201, 'a'), UpdaterPlatform::Windows, false },
        { "-Setup.exe", UpdaterPlatform::Windows, false }, { "Setup.exe-", UpdaterPlatform::Windows, false },
        { "ORVANE Setup (x64)+1_2.exe", UpdaterPlatform::Windows, true }, { "a#b.exe", UpdaterPlatform::Windows, false },
        { "nul.txt", UpdaterPlatform::Windows, false }, { "Com1.exe", UpdaterPlatform::Windows, false },
        { "LPT9", UpdaterPlatform::Windows, false }, { "COM0.exe", UpdaterPlatform::Windows, true },
        { "COM10.exe", UpdaterPlatform::Windows, true }, { "CONSOLE.exe", UpdaterPlatform::Windows, true },
        { "CON.dmg", UpdaterPlatform::MacOS, true }, { "", UpdaterPlatform::Linux, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isValidInstallerFileName (c.name, c.platform), c.valid) << c.name;

    EXPECT_EQ (numberedFileName ("Setup.exe", 0), "Setup.exe");
    EXPECT_EQ (numberedFileName ("Setup.exe", 2), "Setup (2).exe");
    // The number goes before the last dot only, which splits "tar.gz". Without a dot it goes at
    // the end, and 0 leaves the name unchanged.
    EXPECT_EQ (numberedFileName ("a.tar.gz", 1), "a.tar (1).gz");
    EXPECT_EQ (numberedFileName ("Setup", 3), "Setup (3)");
    EXPECT_EQ (numberedFileName (".exe", 1), " (1).exe");
}

TEST (UpdaterValidators, TimestampsDigestsAndVisibleText)
{
    for (const auto* good : { "2026-12-29T08:00:00Z", "2026-12-29T08:00:00.5Z", "2026-12-29T08:00:00.123456Z", "2000-02-29T00:00:00Z" })
        EXPECT_TRUE (isUtcTimestamp (good)) << good;

    // The letters T and Z must be capitals, a fraction needs at least one digit, and neither
    // second 60 nor hour 24 is accepted. 1900 has no 29 February, being divisible by 100 but not
    // by 400, while 2000 above has one.
    for (const auto* bad : { "2026-12-29T08:00:00.Z", "2026-12-29T08:00:00z", "2026-12-29t08:00:00Z", "2026-13-01T00:00:00Z",
                             "1900-02-29T00:00:00Z", "2026-12-29T08:00:60Z", "2026-12-29T08:00:00+01:00", "0000-01-01T00:00:00Z",
                             "2026-04-31T00:00:00Z", "2026-12-29 08:00:00Z", "2026-12-29T24:00:00Z", "2026-1a-29T08:00:00Z" })
        EXPECT_FALSE (isUtcTimestamp (bad)) << bad;

    const std::string digest (64, 'a');
    EXPECT_TRUE (isLowerHexSha256 (digest));
    EXPECT_FALSE (isLowerHexSha256 (std::string (64, 'A')));
    EXPECT_FALSE (isLowerHexSha256 (std::string (63, 'a')));
    // The length is right here, so only the letter outside the hex alphabet can cause the refusal.
    EXPECT_FALSE (isLowerHexSha256 (std::string (63, 'a') + "g"));
    EXPECT_TRUE (isAllDigits ("0123"));
    EXPECT_FALSE (isAllDigits (""));

    int value = 0;
    // Reading starts at index 1, past the "x", and gives 42. In the second call index 2 is already
    // the end of the text, so there is no digit to read.
    EXPECT_TRUE (parseFixedDigits ("x42", 1, 2, value));
    EXPECT_EQ (value, 42);
    EXPECT_FALSE (parseFixedDigits ("x4", 2, 2, value)) << "empty";

    EXPECT_FALSE (hasVisibleCharacter (""));
    // The bytes are a no-break space (U+00A0) and an ideographic space (U+3000), which count as
    // blank just like the ASCII space and tab.
    EXPECT_FALSE (hasVisibleCharacter (" \t\xc2\xa0\xe3\x80\x80"));
    EXPECT_TRUE (hasVisibleCharacter (" \t\xc2\xa0x"));
    EXPECT_FALSE (hasVisibleCharacter ("  \xc3"));
    EXPECT_TRUE (hasVisibleCharacter ("a\xc3"));
    EXPECT_TRUE (hasVisibleCharacter ("\xc3\xa9"));
    // Malformed UTF-8 ends the search: the "a" after the bad byte is not reached, while in "a\xc3"
    // it was found first. The literal is split because "a" would otherwise be read as another
    // digit of the hex escape.
    EXPECT_FALSE (hasVisibleCharacter ("\xff" "a"));
}
