#include "Core/JsonText.h"

#include <gtest/gtest.h>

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
