#include "Core/JsonText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane;

TEST (JsonText, WritesSingleLineJsonWithStandardEscapesAndRawUtf8)
{
    auto* inner = new juce::DynamicObject();
    inner->setProperty ("z", juce::Array<juce::var> { true, "x", juce::var() });
    inner->setProperty ("a", juce::Array<juce::var>());

    auto* root = new juce::DynamicObject();
    root->setProperty ("text", juce::String::fromUTF8 ("q\"b\\ t\tn\nr\rb\bf\f \x01 \x1f \xc3\xa9 \xf0\x9f\x8e\xb9 /"));
    root->setProperty ("inner", juce::var (inner));
    root->setProperty ("empty", juce::var (new juce::DynamicObject()));
    root->setProperty ("int", 42);
    root->setProperty ("big", (juce::int64) 9007199254740993LL);

    const auto expected = juce::String::fromUTF8 (R"({"text": "q\"b\\ t\tn\nr\rb\bf\f \u0001 \u001f )" "\xc3\xa9 \xf0\x9f\x8e\xb9" R"( /", )"
                                                  R"("inner": {"z": [true, "x", null], "a": []}, "empty": {}, "int": 42, "big": 9007199254740993})");
    EXPECT_EQ (json::toSingleLineText (juce::var (root)), expected);
}

TEST (JsonText, DoublesKeepAFractionAndAtMostFifteenDigits)
{
    struct Case { double value; const char* text; };
    const Case cases[] = {
        { 0.0, "0.0" },
        { 3.0, "3.0" },
        { -10.0, "-10.0" },
        { 0.5, "0.5" },
        { 0.1 + 0.2, "0.3" },
        { (double) 0.3f, "0.300000011920929" },
        { 1.0e20, "1e+20" },
        { 1.5e-7, "1.5e-07" },
        { std::numeric_limits<double>::infinity(), "null" },
        { std::numeric_limits<double>::quiet_NaN(), "null" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (json::toSingleLineText (c.value), c.text);

        const auto back = juce::JSON::parse (json::toSingleLineText (juce::Array<juce::var> { c.value }))[0];

        if (std::isfinite (c.value))
        {
            EXPECT_EQ ((float) (double) back, (float) c.value) << "reads back to the same 32-bit value";
        }
    }
}

TEST (JsonText, BoundedParsingRefusesDeepNestingAndOverlongIntegers)
{
    const auto nested = [] (int depth) { return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth); };

    EXPECT_TRUE (json::parseBounded (nested (8), 8).isArray());
    EXPECT_TRUE (json::parseBounded (nested (9), 8).isVoid());
    EXPECT_TRUE (json::parseBounded (nested (100000), 32).isVoid()) << "refused before the parser recurses";
    EXPECT_TRUE (json::parseBounded (R"(["[[[[[[[[[", "{{{{\"{"])", 2).isArray()) << "brackets inside strings do not count";

    EXPECT_EQ ((juce::int64) json::parseBounded ("[123456789012345678]", 4)[0], 123456789012345678LL);
    EXPECT_TRUE (json::parseBounded ("[1234567890123456789]", 4).isVoid());
    EXPECT_TRUE (json::parseBounded ("[1.234567890123456789]", 4).isArray()) << "fraction digits cannot overflow";
    EXPECT_TRUE (json::parseBounded ("{\"a\": ", 4).isVoid());
    EXPECT_TRUE (json::parseBounded ("{\"\" : 1}", 4).isVoid()) << "member names become identifiers, never empty";
    EXPECT_TRUE (json::parseBounded ("{\"a\": \"\", \"b\": [\"\"]}", 4).isObject()) << "empty string values are fine";
}

TEST (JsonText, RefusalsSayWhyAndLongTextsAreRefusedUnread)
{
    using json::Refusal;

    struct Case
    {
        const char* name;
        juce::String text;
        Refusal refusal;
    };

    const Case cases[] = {
        { "a hundred thousand open brackets", juce::String::repeatedString ("[", 100000), Refusal::nestedTooDeeply },
        { "19-digit integer", "[1234567890123456789]", Refusal::integerTooLong },
        { "empty member name", "{\"\": 1}", Refusal::emptyMemberName },
        { "longer than allowed", "[" + juce::String::repeatedString ("1, ", 400000) + "1]", Refusal::tooLong },
        { "not JSON, but nothing to refuse", "{\"a\": ", Refusal::none },
        { "fine", "[1, {\"a\": [2.5, \"]]]\"]}]", Refusal::none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (json::checkBounds (c.text, 8), c.refusal);

        auto refusal = Refusal::tooLong;
        const auto parsed = json::parseBounded (c.text, 8, &refusal);
        EXPECT_EQ (refusal, c.refusal);

        if (c.refusal != Refusal::none)
        {
            EXPECT_TRUE (parsed.isVoid());
            EXPECT_TRUE (json::describe (c.refusal).isNotEmpty());
        }
    }

    EXPECT_TRUE (json::parseBounded ("[1, 2, 3]", 4, nullptr, 8).isVoid());
    EXPECT_EQ (json::parseBounded ("[1, 2, 3]", 4, nullptr, 9).size(), 3);
}

TEST (JsonText, NumbersAreClampedToTheirRangeWithoutUndefinedConversions)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    struct Case
    {
        juce::var value;
        double expected;
    };

    const Case cases[] = {
        { 0.25, 0.25 },
        { 7, 1.0 },
        { (juce::int64) -9000000000000000000LL, -1.0 },
        { 1.0e308, 1.0 },
        { infinity, 1.0 },
        { -infinity, -1.0 },
        { std::numeric_limits<double>::quiet_NaN(), 0.5 },
        { "0.75", 0.5 },
        { juce::var(), 0.5 },
        { juce::Array<juce::var> { 0.1 }, 0.5 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (json::toClampedNumber (c.value, -1.0, 1.0, 0.5), c.expected) << c.value.toString();

    // What the parser makes of a literal beyond double's range.
    EXPECT_EQ (json::toClampedNumber (json::parseBounded ("[1e999]", 4)[0], -1.0, 1.0, 0.5), 1.0);
}
