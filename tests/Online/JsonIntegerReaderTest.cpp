#include "Online/JsonIntegerReader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <ostream>

namespace
{
using orvane::online::jsonPropertyToInt64;

struct ReadCase
{
    const char* json;   // the value of "n" in a JSON object
    juce::int64 expected;
};

/** A readable, name-safe label for the test list: the JSON text with other characters as '_'. */
void PrintTo (const ReadCase& c, std::ostream* os)
{
    for (const char* p = c.json; *p != 0; ++p)
        *os << (std::isalnum ((unsigned char) *p) ? *p : '_');
}

class JsonIntegerReaderCases : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P (JsonIntegerReaderCases, ReadsTheValueOfAParsedObject)
{
    const auto& c = GetParam();
    const auto object = juce::JSON::parse (juce::String ("{\"n\": ") + c.json + "}");
    ASSERT_TRUE (object.isObject()) << c.json;

    EXPECT_EQ (jsonPropertyToInt64 (object, "n"), c.expected) << c.json;
}

INSTANTIATE_TEST_SUITE_P (
    Values, JsonIntegerReaderCases,
    ::testing::Values (
        // integers as they are
        ReadCase { "4096", 4096 }, ReadCase { "-12", -12 }, ReadCase { "5000000000", 5000000000LL },
        // numbers cut toward zero, however the variant would print them
        ReadCase { "12.9", 12 }, ReadCase { "-3.7", -3 }, ReadCase { "2500000.5", 2500000 },
        ReadCase { "0.000002", 0 }, ReadCase { "-0.5", 0 },
        ReadCase { "1e19", 0 }, ReadCase { "-1e19", 0 },
        // strings: trimmed, sign, digits up to the first other character
        ReadCase { "\" 42 \"", 42 }, ReadCase { "\"42abc\"", 42 }, ReadCase { "\"12.5\"", 12 },
        ReadCase { "\"-17\"", -17 }, ReadCase { "\"+8\"", 8 }, ReadCase { "\"abc\"", 0 },
        ReadCase { "\"\"", 0 }, ReadCase { "\"   \"", 0 }, ReadCase { "\"0x1F\"", 0 }, ReadCase { "\"-\"", 0 },
        // digit strings at and beyond the 64-bit range
        ReadCase { "\"9223372036854775807\"", std::numeric_limits<juce::int64>::max() },
        ReadCase { "\"-9223372036854775808\"", std::numeric_limits<juce::int64>::min() },
        ReadCase { "\"9223372036854775808\"", 0 }, ReadCase { "\"-9223372036854775809\"", 0 },
        ReadCase { "\"123456789012345678901234567890\"", 0 },
        // every other kind of value
        ReadCase { "null", 0 }, ReadCase { "true", 0 }, ReadCase { "false", 0 },
        ReadCase { "{\"m\": 3}", 0 }, ReadCase { "[1, 2]", 0 }));

TEST (JsonIntegerReader, AMissingPropertyOrANonObjectGivesZero)
{
    EXPECT_EQ (jsonPropertyToInt64 (juce::JSON::parse ("{\"size_bytes\": 7}"), "package"), 0);
    EXPECT_EQ (jsonPropertyToInt64 (juce::JSON::parse ("[7]"), "size_bytes"), 0);
    EXPECT_EQ (jsonPropertyToInt64 (juce::var (7), "size_bytes"), 0);
    EXPECT_EQ (jsonPropertyToInt64 (juce::var(), "size_bytes"), 0);
}

TEST (JsonIntegerReader, NonFiniteNumbersGiveZero)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("nan", std::numeric_limits<double>::quiet_NaN());
    object->setProperty ("inf", std::numeric_limits<double>::infinity());
    const juce::var holder (object);

    EXPECT_EQ (jsonPropertyToInt64 (holder, "nan"), 0);
    EXPECT_EQ (jsonPropertyToInt64 (holder, "inf"), 0);
}
} // namespace
