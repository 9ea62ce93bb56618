/*
 * Checks how single Note DNA fields are read and how a compile failure is reported. The lock mode
 * and integer tests run tables of inputs through a parser that returns success and writes its
 * result through a reference. Each case starts that output at a known value, so a refusal that
 * still wrote to it would show. The last test passes a message to the error recorder, first
 * without and then with a diagnostics object.
 */
#include "Processor/NoteDna/NoteDnaFieldParsing.h"

#include "Processor/NoteDna/NoteDnaCompiler.h"

#include <gtest/gtest.h>

using namespace ORVANE::NoteDNA;

TEST (NoteDnaFieldParsing, LockModeIsReadExactly)
{
    struct Case { const char* text; bool ok; bool absolute; };
    const Case cases[] = { { "rel", true, false }, { "abs", true, true }, { "Rel", false, false }, { "ABS", false, false },
                           { " abs", false, false }, { "abs ", false, false }, { "", false, false }, { "absolute", false, false } };

    for (const auto& c : cases)
    {
        // Starting from the opposite of the expected mode also proves that success writes the
        // flag: "rel" starts at true and must end at false.
        bool absolute = ! c.absolute;   // a refusal must leave the flag alone
        const bool before = absolute;
        EXPECT_EQ (parseNoteDnaLockMode (c.text, absolute), c.ok) << '"' << c.text << '"';
        EXPECT_EQ (absolute, c.ok ? c.absolute : before) << '"' << c.text << '"';
    }
}

TEST (NoteDnaFieldParsing, StrictInt32AcceptsOnlyIntegersAndPlainDecimalTexts)
{
    struct Case
    {
        juce::var value;
        bool ok;
        int32_t expected;
    };

    // The type counts as well as the value: 3.0 and true are refused though both convert to an
    // int, while the text "007" passes as 7. The lowest int32 is written as -2147483647 - 1
    // because 2147483648 does not fit an int.
    const Case cases[] = {
        { juce::var (2), true, 2 },
        { juce::var (2147483647), true, 2147483647 },
        { juce::var ((juce::int64) -2147483648LL), true, -2147483647 - 1 },
        { juce::var ((juce::int64) 2147483648LL), false, 0 },
        { juce::var ((juce::int64) -2147483649LL), false, 0 },
        { juce::var ("-2147483648"), true, -2147483647 - 1 },
        { juce::var ("2147483647"), true, 2147483647 },
        { juce::var ("2147483648"), false, 0 },
        { juce::var ("007"), true, 7 },
        { juce::var ("-0"), true, 0 },
        { juce::var ("-"), false, 0 },
        { juce::var ("+5"), false, 0 },
        { juce::var ("5 "), false, 0 },
        { juce::var (" 5"), false, 0 },
        { juce::var ("5.0"), false, 0 },
        { juce::var ("1e3"), false, 0 },
        { juce::var (""), false, 0 },
        { juce::var ("12345678901234567890"), false, 0 },      // past 64 bits: refused, not wrapped
        { juce::var ("-9223372036854775808"), false, 0 },      // fits 64 bits, not 32
        { juce::var ("18446744073709551617"), false, 0 },      // would wrap to 1
        { juce::var (3.0), false, 0 },
        { juce::var (true), false, 0 },
        { juce::var(), false, 0 },
        { juce::var (juce::Array<juce::var> { 1 }), false, 0 },
    };

    for (const auto& c : cases)
    {
        // No case expects 12345, so finding it afterwards means that nothing was written.
        int32_t out = 12345;
        EXPECT_EQ (readStrictInt32 (c.value, out), c.ok) << c.value.toString();
        EXPECT_EQ (out, c.ok ? c.expected : 12345) << c.value.toString();
    }
}

TEST (NoteDnaFieldParsing, CompileErrorIsRecordedOnlyWhenThereAreDiagnostics)
{
    setNoteDnaCompileError (nullptr, "ignored");

    CompileDiagnostics diagnostics;
    // A count set beforehand shows that recording an error leaves the other fields as they were.
    diagnostics.notesCompiled = 3;
    setNoteDnaCompileError (&diagnostics, "Note DNA compile: lock has empty target ID.");

    EXPECT_FALSE (diagnostics.ok);
    EXPECT_EQ (diagnostics.messages, juce::StringArray ("Note DNA compile: lock has empty target ID."));
    EXPECT_EQ (diagnostics.notesCompiled, 3);
}
