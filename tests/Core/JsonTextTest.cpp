/*
 * Checks the JSON writer and the bounded reader in namespace json against fixed texts, against
 * each other and against JUCE's own parser. Values built by hand go through toSingleLineText() or
 * toMultiLineText(), and the result is compared as text or read back with parseBounded(). The
 * reader takes a depth limit and an optional length limit, and tells through an optional Refusal
 * why it gave back a void var. toClampedNumber() then turns such parsed values into numbers within
 * a range. The tests share no state and can run in any order.
 */
#include "Core/JsonText.h"
#include "Support/HostileJson.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane;

TEST (JsonText, WritesSingleLineJsonWithStandardEscapesAndRawUtf8)
{
    // A juce::var holds a DynamicObject by reference count, so these raw pointers need no delete,
    // but each must end up in a var. For root that happens only in the final check.
    auto* inner = new juce::DynamicObject();
    // "z" is set before "a" and the expected text keeps that order, so the writer must not sort
    // names.
    inner->setProperty ("z", juce::Array<juce::var> { true, "x", juce::var() });
    inner->setProperty ("a", juce::Array<juce::var>());

    auto* root = new juce::DynamicObject();
    root->setProperty ("text", juce::String::fromUTF8 ("q\"b\\ t\tn\nr\rb\bf\f \x01 \x1f \xc3\xa9 \xf0\x9f\x8e\xb9 /"));
    root->setProperty ("inner", juce::var (inner));
    root->setProperty ("empty", juce::var (new juce::DynamicObject()));
    root->setProperty ("int", 42);
    // 2^53 + 1 is the first whole number a double cannot hold. A writer that went through double
    // would print 9007199254740992.
    root->setProperty ("big", (juce::int64) 9007199254740993LL);

    // The bytes of the two non-ASCII characters sit in an ordinary literal, because a raw literal
    // would keep \xc3 as four separate characters.
    const auto expected = juce::String::fromUTF8 (R"({"text": "q\"b\\ t\tn\nr\rb\bf\f \u0001 \u001f )" "\xc3\xa9 \xf0\x9f\x8e\xb9" R"( /", )"
                                                  R"("inner": {"z": [true, "x", null], "a": []}, "empty": {}, "int": 42, "big": 9007199254740993})");
    EXPECT_EQ (json::toSingleLineText (juce::var (root)), expected);
}

TEST (JsonText, WritesMultiLineJsonWithCrLfAndTwoBlanksPerLevel)
{
    auto* inner = new juce::DynamicObject();
    inner->setProperty ("z", juce::Array<juce::var> { true, 0.5 });
    inner->setProperty ("a", juce::Array<juce::var>());

    auto* root = new juce::DynamicObject();
    root->setProperty ("inner", juce::var (inner));
    root->setProperty ("empty", juce::var (new juce::DynamicObject()));
    // The line break inside the text must be escaped as \r\n, so that the raw breaks in the output
    // come from the layout alone.
    root->setProperty ("text", "a\r\nb");
    const juce::var value (root);

    // Each level adds two blanks, so the elements of "z", three levels down, get six. Empty arrays
    // and objects stay on one line as [] and {}.
    EXPECT_EQ (json::toMultiLineText (value),
               "{\r\n  \"inner\": {\r\n    \"z\": [\r\n      true,\r\n      0.5\r\n    ],\r\n    \"a\": []\r\n  },\r\n"
               "  \"empty\": {},\r\n  \"text\": \"a\\r\\nb\"\r\n}");
    EXPECT_EQ (json::toMultiLineText (juce::Array<juce::var>()), "[]");
    EXPECT_EQ (json::toMultiLineText (7), "7");

    // Both forms read back as the same values.
    const auto multi = json::parseBounded (json::toMultiLineText (value), 8);
    // Comparing the written texts checks names, order and values at once, without depending on how
    // var compares two separately built objects.
    EXPECT_EQ (json::toSingleLineText (multi), json::toSingleLineText (value));
}

TEST (JsonText, DoublesKeepAFractionAndAtMostFifteenDigits)
{
    struct Case { double value; const char* text; };
    // 0.1 + 0.2 is stored as 0.30000000000000004, and fifteen digits round it to 0.3. 1.5e-308 is
    // already below the smallest normal double, about 2.2e-308, yet keeps its digits; 1e-309 and
    // denorm_min become zero with their sign kept. JSON has no infinity or NaN, so these become
    // null.
    const Case cases[] = {
        { 0.0, "0.0" },
        { 3.0, "3.0" },
        { -10.0, "-10.0" },
        { 0.5, "0.5" },
        { 0.1 + 0.2, "0.3" },
        { (double) 0.3f, "0.300000011920929" },
        { 1.0e20, "1e+20" },
        { 1.5e-7, "1.5e-07" },
        { 1.5e-308, "1.5e-308" },
        { 1.0e-309, "0.0" },
        { -std::numeric_limits<double>::denorm_min(), "-0.0" },
        { std::numeric_limits<double>::infinity(), "null" },
        { std::numeric_limits<double>::quiet_NaN(), "null" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (json::toSingleLineText (c.value), c.text);

        // The value is wrapped in an array because parseBounded() refuses a scalar alone. One
        // level is then all the depth it needs.
        const auto written = json::toSingleLineText (juce::Array<juce::var> { c.value });
        EXPECT_EQ (json::toSingleLineText (json::parseBounded (written, 1)), written) << "reads back as the same text";

        // JUCE's parser reads the text here, so a fault shared by our own writer and reader would
        // still show.
        const auto back = juce::JSON::parse (written)[0];

        // Infinity and NaN were written as null and have no number to read back.
        if (std::isfinite (c.value))
        {
            // Fifteen digits can lose the last bits of a double, but nine are enough for a float,
            // so equality is asked only at 32 bits.
            EXPECT_EQ ((float) (double) back, (float) c.value) << "reads back to the same 32-bit value";
        }
    }
}

TEST (JsonText, ValidTextsGiveTheValuesJucesParserGave)
{
    // Stored files load as before: the same kinds (int below 2^31, int64 above, double for a
    // fraction or an exponent), the same doubles, the same member order.
    const char* texts[] = {
        "[]",
        " {} \n",
        "[0, -0, 1, -1, 2147483647, -2147483647, 2147483648, -2147483648, 9223372036854775807, -9223372036854775807]",
        "[0.5, -0.5, 1e3, 1E-3, -2.5e+2, 0.30000000000000004, 1.7976931348623157e308, 5e-324, 12.0]",
        R"({"b": 1, "a": [true, false, null, "x"], "c": {"d": {}}})",
        R"(["q\"b\\s\/t\tn\nr\rb\bf\fa\a", "\u00e9\u20ac", "é€ raw"])",
        R"({"shape": {"points": [{"t": 0.0, "l": 1.0, "c": -0.25}], "segments": [0, 3]}})",
    };

    for (const auto* text : texts)
    {
        SCOPED_TRACE (text);
        // Starting from a refusal shows that parseBounded() resets the variable to none when it
        // succeeds.
        auto refusal = json::Refusal::tooLong;
        const auto ours = json::parseBounded (juce::String::fromUTF8 (text), 8, &refusal);
        const auto juces = juce::JSON::parse (juce::String::fromUTF8 (text));

        EXPECT_EQ (refusal, json::Refusal::none);
        // This covers names, member order and nested values, but a text hides the kind of a
        // number, which the loop below compares for arrays.
        EXPECT_EQ (juce::JSON::toString (ours, true, 17), juce::JSON::toString (juces, true, 17));

        if (const auto* array = juces.getArray())
        {
            for (int i = 0; i < array->size(); ++i)
            {
                const auto& a = ours[i];
                const auto& b = array->getReference (i);
                EXPECT_EQ (a.isInt(), b.isInt()) << i;
                EXPECT_EQ (a.isInt64(), b.isInt64()) << i;
                EXPECT_EQ (a.isDouble(), b.isDouble()) << i;
                // Doubles may also pass by plain ==, which asks for the same value.
                EXPECT_TRUE (a.equalsWithSameType (b) || (a.isDouble() && (double) a == (double) b)) << i;
            }
        }
    }

    // Where JUCE's parser went wrong, the right value.
    const auto pair = json::parseBounded (R"(["\ud83c\udfb9", "a\u0007b"])", 4);
    // The pair combines as 0x10000 + 0x3c * 0x400 + 0x1b9 = 0x1f3b9, whose UTF-8 form is the four
    // bytes expected here.
    EXPECT_EQ (pair[0].toString(), juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9")) << "a surrogate pair is one character";
    EXPECT_EQ (pair[1].toString(), juce::String ("a\ab"));
    EXPECT_EQ (json::parseBounded (R"({"a": 1, "a": 2, "b": 3})", 4)["a"], juce::var (2)) << "the last of repeated names wins";
    // The lowest int64 has a magnitude one above the highest, so 9223372036854775808 fits only
    // after a minus. Reading the digits as a positive int64 and negating them afterwards would
    // overflow.
    EXPECT_EQ ((juce::int64) json::parseBounded ("[-9223372036854775808]", 4)[0], std::numeric_limits<juce::int64>::min());

    // Exponents too long for JUCE's reader (found by fuzzing) read as their value.
    EXPECT_EQ ((double) json::parseBounded ("[1e0000000000000000005]", 4)[0], 1.0e5);
    // With an exponent the literal is a double, so excess size gives infinity and not
    // numberTooLarge, the refusal for whole numbers outside int64.
    EXPECT_EQ ((double) json::parseBounded ("[666666666666E666666666666666666666666]", 4)[0], std::numeric_limits<double>::infinity());
    // A vanishing value reads as zero. The comparison cannot tell -0.0 from 0.0, so the sign is
    // left open.
    EXPECT_EQ ((double) json::parseBounded ("[-6.5e-66666666666666666666]", 4)[0], 0.0);
}

TEST (JsonText, HostileTextsAreRefusedWithTheirReason)
{
    using json::Refusal;

    struct Case
    {
        const char* name;
        juce::String text;
        Refusal refusal;
    };

    const auto repeated = [] (const char* text, int times) { return juce::String::repeatedString (text, times); };
    const auto nested = [&] (int depth) { return repeated ("[", depth) + repeated ("]", depth); };
    // The text is 2^20 letters plus two brackets and two quotes, so its length is (1 << 20) + 4,
    // the exact bound used for it after the loop.
    const auto megabyteString = "[\"" + repeated ("a", 1 << 20) + "\"]";

    // The expected reason also fixes which check wins. "deep mixed" is cut off without closers but
    // reports its depth, so the ninth level must stop the reader before the missing end is
    // noticed. The 400-digit fraction is a small value, about 0.11, so there the number of digits
    // is refused and not the size. Where bytes are malformed UTF-8 after a complete value, the
    // byte count is passed explicitly, 13 and 4, so that the whole text is handed over.
    const Case cases[] = {
        { "the scanner bypass, 50,000 levels", test::jsonNestingBypass (50000), Refusal::notJson },
        { "the scanner bypass, 100,000 levels", test::jsonNestingBypass (100000), Refusal::notJson },
        { "the bypass's brackets alone", repeated ("[", 100000) + "\"]", Refusal::nestedTooDeeply },
        { "deep arrays", nested (100000), Refusal::nestedTooDeeply },
        { "deep objects", repeated ("{\"a\": ", 100000) + "1" + repeated ("}", 100000), Refusal::nestedTooDeeply },
        { "deep mixed", repeated ("[{\"a\": ", 50000), Refusal::nestedTooDeeply },
        { "one level too deep", nested (9), Refusal::nestedTooDeeply },
        { "minus before a quote", "[-\"5]", Refusal::notJson },
        { "minus before an apostrophe", "[-'5']", Refusal::notJson },
        { "minus alone", "[-]", Refusal::notJson },
        { "minus at the end", "[-", Refusal::notJson },
        { "20-digit integer", "[12345678901234567890]", Refusal::numberTooLarge },
        { "2^63", "[9223372036854775808]", Refusal::numberTooLarge },
        { "-2^63 - 1", "[-9223372036854775809]", Refusal::numberTooLarge },
        { "400-digit integer", "[" + repeated ("9", 400) + "]", Refusal::numberTooLarge },
        { "400-digit fraction", "[0." + repeated ("1", 400) + "]", Refusal::numberTooLarge },
        { "leading zero", "[01]", Refusal::notJson },
        { "bare fraction", "[.5]", Refusal::notJson },
        { "fraction without digits", "[1.]", Refusal::notJson },
        { "exponent without digits", "[1e+]", Refusal::notJson },
        { "lone high surrogate", R"(["\ud83c"])", Refusal::notJson },
        { "lone high surrogate at the end", R"(["\ud83c)", Refusal::notJson },
        { "high surrogate then a letter", R"(["\ud83cx"])", Refusal::notJson },
        { "two high surrogates", R"(["\ud83c\ud83c"])", Refusal::notJson },
        { "lone low surrogate", R"(["\udfb9"])", Refusal::notJson },
        { "escaped NUL", R"(["a\u0000b"])", Refusal::notJson },
        { "short unicode escape", R"(["\u12"])", Refusal::notJson },
        { "unknown escape", R"(["\q"])", Refusal::notJson },
        { "raw control character", "[\"a\tb\"]", Refusal::notJson },
        { "a surrogate encoded in UTF-8", juce::String::fromUTF8 ("[\"\xed\xa0\x80\"]"), Refusal::notJson },
        { "an overlong NUL after the value", juce::String::fromUTF8 ("[1]\xc0\x80 garbage", 13), Refusal::notJson },
        { "a stray continuation byte after the value", juce::String::fromUTF8 ("{}\x80]", 4), Refusal::notJson },
        { "truncated object", "{\"a\": ", Refusal::notJson },
        { "truncated string", "[\"abc", Refusal::notJson },
        { "truncated escape", "[\"abc\\", Refusal::notJson },
        { "truncated literal", "[tru", Refusal::notJson },
        { "truncated after a comma", "[1,", Refusal::notJson },
        { "trailing comma", "[1,]", Refusal::notJson },
        { "text after the value", "{} {}", Refusal::notJson },
        { "unmatched closer", "{\"a\": \"x\"}}", Refusal::notJson },
        { "a scalar alone", "42", Refusal::notJson },
        { "single-quoted string", "['a']", Refusal::notJson },
        { "member name not quoted", "{a: 1}", Refusal::notJson },
        { "empty member name", "{\"\": 1}", Refusal::emptyMemberName },
        { "1 MB string", megabyteString, Refusal::tooLong },
        { "longer than allowed", "[" + repeated ("1, ", 400000) + "1]", Refusal::tooLong },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starting from none shows that a refusal is really reported and not left over.
        auto refusal = Refusal::none;
        EXPECT_TRUE (json::parseBounded (c.text, 8, &refusal).isVoid());
        EXPECT_EQ (refusal, c.refusal);
        EXPECT_TRUE (json::describe (c.refusal).isNotEmpty());
    }

    // A 1 MB string within a larger bound is read whole.
    EXPECT_EQ (json::parseBounded (megabyteString, 4, nullptr, (1 << 20) + 4)[0].toString().length(), 1 << 20);
    // The text has nine characters: a bound of 8 refuses it and 9 accepts it, so the limit is
    // inclusive.
    EXPECT_TRUE (json::parseBounded ("[1, 2, 3]", 4, nullptr, 8).isVoid());
    EXPECT_EQ (json::parseBounded ("[1, 2, 3]", 4, nullptr, 9).size(), 3);
    // 300 levels are refused although the caller allows 1000, so the hard limit lies below 300 and
    // overrides the argument.
    EXPECT_TRUE (json::parseBounded (nested (300), 1000).isVoid()) << "no caller goes past the hard limit";
    // A depth of 1 leaves room for the outer array only. The escaped quote in the second string
    // must not end it, or the brace behind it would count as a level.
    EXPECT_TRUE (json::parseBounded (R"(["[[[[[[[[[", "{{{{\"{"])", 1).isArray()) << "brackets inside strings do not count";

    // A void result alone does not tell an empty text from a refused one; callers need the Refusal
    // for that.
    auto refusal = Refusal::tooLong;
    EXPECT_TRUE (json::parseBounded (" \n", 8, &refusal).isVoid());
    EXPECT_EQ (refusal, Refusal::none) << "an empty text is nothing, not a refusal";
}

TEST (JsonText, RepeatedMemberNamesAreRefusedWhereAsked)
{
    struct Case
    {
        const char* text;
        bool refused;
    };

    const Case cases[] = {
        { R"({"a": 1, "b": {"a": 2}})", false },
        { R"({"a": 1, "a": 2})", true },
        { R"({"a": 1, "\u0061": 2})", true },
        { R"({"a": {"b": 1, "b": 2}})", true },
        { R"([{"a": 1}, {"a": 1}])", false },
        { R"({"a": ["a", "a"]})", false },
    };

    for (const auto& c : cases)
    {
        auto refusal = json::Refusal::none;
        // The third member of Bounds turns the check on. The shorter overload below leaves
        // repeated names allowed, and the last one wins.
        json::parseBounded (c.text, json::Bounds { 8, json::defaultMaxLength, true }, &refusal);
        EXPECT_EQ (refusal, c.refused ? json::Refusal::duplicateMemberName : json::Refusal::none) << c.text;
        EXPECT_FALSE (json::parseBounded (c.text, 8).isVoid()) << "allowed unless asked";
    }
}

TEST (JsonText, NumbersAreClampedToTheirRangeWithoutUndefinedConversions)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    struct Case
    {
        juce::var value;
        double expected;
    };

    // Numbers outside -1 to 1 go to the nearer end, infinities included. NaN has no nearer end and
    // takes the fallback 0.5, as does whatever is not a number: the text "0.75" is not converted,
    // or the result would be 0.75.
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
