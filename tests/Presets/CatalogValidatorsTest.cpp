#include "Presets/CatalogValidators.h"

#include <gtest/gtest.h>

using namespace orvane::store;

namespace
{
struct Case
{
    juce::String text;
    bool accepted;
};

template <typename Check>
void expectCases (Check check, std::initializer_list<Case> cases, const char* what)
{
    for (const auto& c : cases)
        EXPECT_EQ (check (c.text), c.accepted) << what << ": \"" << c.text << "\"";
}

const juce::String site = siteDomain;
} // namespace

TEST (CatalogValidators, IdentifiersProductIdsSlugsAndDigests)
{
    expectCases ([] (auto& t) { return isValidCatalogIdentifier (t); },
                 { { "pack.one_2-b", true }, { "Pack.One", false }, { ".pack", false }, { "_x", false }, { "-x", false },
                   { "", false }, { juce::String::repeatedString ("a", 128), true },
                   { juce::String::repeatedString ("a", 129), false }, { juce::String::fromUTF8 ("caf\xc3\xa9"), false } },
                 "identifier");

    const juce::String prefix { presetPackProductPrefix };
    expectCases ([] (auto& t) { return isValidPresetPackProductId (t); },
                 { { prefix, false }, { prefix + "x", true }, { prefix + juce::String::repeatedString ("a", 96), true },
                   { prefix + juce::String::repeatedString ("a", 97), false }, { prefix + ".x", false },
                   { "orvane.skins.x", false } },
                 "product id");

    expectCases ([] (auto& t) { return isValidCatalogSlug (t); },
                 { { "warm-pads-2", true }, { "-warm", false }, { "warm_pads", false }, { "Warm", false },
                   { juce::String::repeatedString ("a", 200), true }, { juce::String::repeatedString ("a", 201), false } },
                 "slug");

    const auto digest = juce::String::repeatedString ("0123456789abcdef", 4);
    expectCases ([] (auto& t) { return isSha256Hex (t); },
                 { { digest, true }, { digest.toUpperCase(), false }, { digest.dropLastCharacters (1), false },
                   { digest + "0", false }, { digest.replaceCharacter ('a', 'g'), false } },
                 "digest");
}

TEST (CatalogValidators, SemanticVersionsAndTimestamps)
{
    expectCases ([] (auto& t) { return isValidSemanticVersion (t); },
                 { { "1.2.3", true }, { "0.0.0", true }, { "1.0.0-rc.1", true }, { "1.0.0+build.5", true },
                   { "1.2.3+001", true }, { "1.0.0-alpha-2.x+b-1", true }, { "1.2", false }, { "01.2.3", false },
                   { "1.2.3-01", false }, { "1.2.3+a+b", false }, { "1.2.3-", false }, { "1.2.3.", false },
                   { "1.2.3+", false }, { "1..3", false }, { "1.2.3-a..b", false }, { "1234567890.0.0", false },
                   { "123456789.0.0", true }, { "1.2.3-" + juce::String::repeatedString ("a", 59), false } },
                 "version");

    expectCases ([] (auto& t) { return isValidIso8601UtcTimestamp (t); },
                 { { "2026-01-15T10:30:00Z", true }, { "2026-01-15T10:30:00.000Z", false }, { "2026-01-15T10:30:00+00:00", false },
                   { "1970-01-01T00:00:00Z", false }, { "1970-01-01T00:00:01Z", true }, { "2026-13-01T00:00:00Z", false },
                   { "2026-02-29T00:00:00Z", false }, { "2028-02-29T00:00:00Z", true }, { "2026-01-15 10:30:00Z", false },
                   { "2026-01-15T24:00:00Z", false } },
                 "timestamp");
}

TEST (CatalogValidators, FirstPartyUrls)
{
    struct UrlCase
    {
        juce::String url;
        bool purchase, secure;
    };

    const UrlCase cases[] = {
        { "https://" + site + "/shop/pack", true, true },
        { "https://www." + site + "/shop", true, true },
        { "https://" + site, true, true },
        { "https://" + site.toUpperCase() + "/x", true, true },
        { "https://" + site + ":443/x", true, true },
        { "https://" + site + ":8443/x", false, false },    // a purchase page on another port is not the site's
        { "https://" + site + "?q=1", true, true },
        { "http://" + site + "/x", false, false },
        { "HTTPS://" + site + "/x", false, false },
        { "https://shop." + site + "/x", false, false },
        { "https://" + site + ".evil.example/x", false, false },
        { "https://evil.example/" + site, false, false },
        { "https://user@" + site + "/x", false, false },
        { "https://evil.example?https://" + site, false, false },
        { "https://evil.example#" + site, false, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (isApprovedPurchaseUrl (c.url), c.purchase) << c.url;
        EXPECT_EQ (isFirstPartySecureUrl (c.url), c.secure) << c.url;
    }
}

TEST (CatalogValidators, FieldReadersAndCurrencies)
{
    const auto object = juce::JSON::parse (R"({"s": "12", "i": 12, "big": 9007199254740993, "f": 12.0, "b": true, "o": {}})");

    EXPECT_EQ (readStringField (object, "s"), "12");
    EXPECT_EQ (readStringField (object, "i"), "");
    EXPECT_EQ (readIntegerField (object, "i"), 12);
    EXPECT_EQ (readIntegerField (object, "big"), 9007199254740993LL);
    EXPECT_EQ (readIntegerField (object, "s"), -1);
    EXPECT_EQ (readIntegerField (object, "f"), -1);
    EXPECT_EQ (readIntegerField (object, "b"), -1);
    EXPECT_EQ (readIntegerField (object, "missing"), -1);
    EXPECT_EQ (readIntegerField (juce::var ("text"), "i"), -1);

    EXPECT_EQ (collectObjectKeys (object), (std::set<juce::String> { "b", "big", "f", "i", "o", "s" }));
    EXPECT_TRUE (collectObjectKeys (juce::var (3)).empty());
    EXPECT_TRUE (hasOnlyKeys (object, { "b", "big", "f", "i", "o", "s", "extra" }));
    EXPECT_FALSE (hasOnlyKeys (object, { "b", "big" }));

    for (const auto& [code, digits] : std::initializer_list<std::pair<juce::String, int>> {
             { " JPY ", 0 }, { "krw", 0 }, { "EUR", 2 }, { "", 2 }, { "XYZ", 2 }, { "KWD", 3 }, { "\tbhd\r\n", 3 } })
        EXPECT_EQ (getCurrencyMinorUnitDigits (code), digits) << code;
}
