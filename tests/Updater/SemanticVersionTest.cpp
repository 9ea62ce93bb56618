/*
 * Pins down how version text is parsed and ordered, along with the number and split helpers next
 * to it. Parsing returns an optional, while compareSemVer takes parsed versions and answers -1, 0
 * or 1. The ordering tests dereference the parse result directly, so a string added to their
 * tables must be one that parseSemVer accepts.
 */
#include "Updater/SemanticVersion.h"

#include <gtest/gtest.h>

using namespace fernquartz::updater;

TEST (SemanticVersion, ParsesOnlyTheWholeGrammar)
{
    struct Case { const char* text; bool valid; uint64_t major = 0, minor = 0, patch = 0; std::vector<std::string> preRelease {}; };

    // 18446744073709551615 is the largest uint64_t and is accepted; one more is refused instead of
    // wrapping to 0. Leading zeros are refused in the three core numbers and in a numeric
    // pre-release part such as 01, but allowed in 0a, which is text, and in build metadata such as
    // 0001. Build metadata must be well formed, yet it does not show up in preRelease.
    const Case cases[] {
        { "1.2.3", true, 1, 2, 3, {} },
        { "0.0.0", true, 0, 0, 0, {} },
        { "18446744073709551615.0.0", true, UINT64_MAX, 0, 0, {} },
        { "1.2.3-alpha-1", true, 1, 2, 3, { "alpha-1" } },
        { "1.2.3+build-7", true, 1, 2, 3, {} },
        { "1.2.3-0", true, 1, 2, 3, { "0" } },
        { "1.2.3-0a", true, 1, 2, 3, { "0a" } },
        { "1.2.3-rc.1+build.5", true, 1, 2, 3, { "rc", "1" } },
        { "1.2.3+0001", true, 1, 2, 3, {} },
        { "1.2.3-999999999999999999999", true, 1, 2, 3, { "999999999999999999999" } },
        { "", false }, { "1.2", false }, { "1.2.3.4", false }, { "01.2.3", false }, { "1.02.3", false },
        { "v1.2.3", false }, { " 1.2.3", false }, { "1.2.3 ", false }, { "18446744073709551616.0.0", false },
        { "1.2.3-01", false }, { "1.2.3+a+b", false }, { "1.2.3-", false }, { "1.2.3+", false },
        { "1.2.3-a..b", false }, { "-1.2.3", false }, { "1.2.3-a_b", false }, { "1.2.3+a..b", false },
    };

    for (const auto& c : cases)
    {
        const auto version = parseSemVer (c.text);
        // Fatal, since the fields below are read through the optional.
        ASSERT_EQ (version.has_value(), c.valid) << c.text;

        if (c.valid)
        {
            EXPECT_EQ (version->major, c.major) << c.text;
            EXPECT_EQ (version->minor, c.minor) << c.text;
            EXPECT_EQ (version->patch, c.patch) << c.text;
            EXPECT_EQ (version->preRelease, c.preRelease) << c.text;
        }
    }
}

TEST (SemanticVersion, OrdersByPrecedence)
{
    // Each neighbour is compared in both directions. beta.2 comes before beta.11 because numeric
    // parts compare as numbers; as text "11" would sort first. A numeric part ranks below a
    // textual one, and a release ranks above its own pre-releases.
    const char* chain[] { "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                          "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "2.0.0", "2.1.0", "2.1.1" };

    for (size_t i = 0; i + 1 < std::size (chain); ++i)
    {
        EXPECT_EQ (compareSemVer (*parseSemVer (chain[i]), *parseSemVer (chain[i + 1])), -1) << chain[i] << " < " << chain[i + 1];
        EXPECT_EQ (compareSemVer (*parseSemVer (chain[i + 1]), *parseSemVer (chain[i])), 1) << chain[i + 1] << " > " << chain[i];
    }

    struct Case { const char* a; const char* b; int expected; };

    const Case cases[] {
        { "1.0.0+a", "1.0.0+b", 0 }, { "1.0.0+a", "1.0.0", 0 },
        { "1.0.0-A", "1.0.0-a", -1 }, { "1.0.0-alpha", "1.0.0-alphabet", -1 },
        { "1.0.0-999999999999999999999", "1.0.0-5", 1 },      // too large to be numeric: text
        { "1.0.0-999999999999999999999", "1.0.0-a", -1 },     // bytes: '9' < 'a'
        { "10.0.0", "9.99.99", 1 }, { "2.3.0", "2.3.0", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (compareSemVer (*parseSemVer (c.a), *parseSemVer (c.b)), c.expected) << c.a << " vs " << c.b;
}

TEST (SemanticVersion, CanonicalUnsignedAndSplit)
{
    // Starts at 7 so that the 0 read next must really have been written. The last argument is an
    // inclusive maximum: 4294967295 passes against itself and 4294967296 does not.
    uint64_t value = 7;
    EXPECT_TRUE (parseCanonicalUnsigned ("0", value, 9));
    EXPECT_EQ (value, 0u);
    EXPECT_FALSE (parseCanonicalUnsigned ("10", value, 9));
    EXPECT_FALSE (parseCanonicalUnsigned ("00", value, 9));
    EXPECT_FALSE (parseCanonicalUnsigned ("", value, 9));
    EXPECT_FALSE (parseCanonicalUnsigned ("+1", value, 9));
    EXPECT_TRUE (parseCanonicalUnsigned ("4294967295", value, 4294967295u));
    EXPECT_FALSE (parseCanonicalUnsigned ("4294967296", value, 4294967295u));

    // Empty pieces are kept, so n separators give n + 1 pieces: ".a..b" has three dots and yields
    // four.
    EXPECT_EQ (splitString ("", '.'), std::vector<std::string> { "" });
    EXPECT_EQ (splitString ("a.", '.'), (std::vector<std::string> { "a", "" }));
    EXPECT_EQ (splitString (".a..b", '.'), (std::vector<std::string> { "", "a", "", "b" }));
}
