/*
 * Checks the two directions between a ForgePresetSnapshot and its JSON form. The writer tests pin
 * the exact text, the order of the keys and the values put out for unusual input. The reader tests
 * pass small JSON bodies through a shared wrapper and look at the struct that comes back. Much of
 * what they expect rests on one distinction: a root that holds no preset object gives the struct's
 * defaults, while an object with fields missing gives a second, different set of values. The last
 * test joins both directions by parsing what was written.
 */
#include "Forge/ForgePresetSnapshot.h"

#include "Core/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Wraps the body under the root key, so that a test spells out just the inner object. The body is
// spliced in as text and must be valid JSON by itself. The bound of 16 leaves room to spare: the
// deepest body here nests root, preset, corners, corner, tweaks and tweak, six levels.
ForgePresetSnapshot read (const juce::String& body)
{
    return ForgePresetSnapshot::fromJson (orvane::json::parseBounded (R"({"OrvaneForgePreset": )" + body + "}", 16));
}

// Puts CRLF between the parts but none after the last, so the caller adds its own break before the
// corner blocks.
juce::String lines (std::initializer_list<const char*> parts)
{
    juce::StringArray list;

    for (const auto* part : parts)
        list.add (part);

    return list.joinIntoString ("\r\n");
}
} // namespace

//==============================================================================
TEST (ForgePresetSnapshotJson, TheDefaultSnapshotWritesTheseExactTexts)
{
    // The indentation is part of the text, because the comparison is by whole string: a changed
    // space, key order or line ending fails the test.
    const auto corner = "      {\r\n        \"recipe\": \"\",\r\n        \"tweaks\": []\r\n      }";
    const auto expected = lines ({ "{", "  \"OrvaneForgePreset\": {", "    \"presetName\": \"Untitled\",", "    \"xyPadX\": 0.5,",
                                   "    \"xyPadY\": 0.5,", "    \"snapshotSchemaVersion\": 2,", "    \"finishMode\": \"standard\",",
                                   "    \"zStart\": 0.0,", "    \"zEnd\": 1.0,", "    \"corners\": [" })
                          + "\r\n" + juce::StringArray { corner, corner, corner, corner }.joinIntoString (",\r\n") + "\r\n    ]\r\n  }\r\n}";

    EXPECT_EQ (ForgePresetSnapshot().toText(), expected);
    // Same keys in the same order, with one space after each comma and colon in place of the line
    // breaks.
    EXPECT_EQ (ForgePresetSnapshot().toSingleLineText(),
               R"({"OrvaneForgePreset": {"presetName": "Untitled", "xyPadX": 0.5, "xyPadY": 0.5, "snapshotSchemaVersion": 2, )"
               R"("finishMode": "standard", "zStart": 0.0, "zEnd": 1.0, "corners": [{"recipe": "", "tweaks": []}, )"
               R"({"recipe": "", "tweaks": []}, {"recipe": "", "tweaks": []}, {"recipe": "", "tweaks": []}]}})");
}

TEST (ForgePresetSnapshotJson, TheWriterOrdersAndClampsTheMorphRangeAndSkipsEmptyKeys)
{
    // Ends given as 0.9 and 0.2 are written as 0.2 and 0.9, -3 and 7 are clamped to 0 and 1, and
    // equal ends stay equal.
    struct Case { float zStart, zEnd; double writtenStart, writtenEnd; };

    for (const auto& c : { Case { 0.9f, 0.2f, 0.2, 0.9 }, Case { -3.0f, 7.0f, 0.0, 1.0 }, Case { 0.4f, 0.4f, 0.4, 0.4 } })
    {
        ForgePresetSnapshot snapshot;
        snapshot.zStart = c.zStart;
        snapshot.zEnd = c.zEnd;
        const auto body = snapshot.toJson()["OrvaneForgePreset"];
        // JSON numbers are doubles, and 0.9f widened to double is not the literal 0.9. Both sides
        // are narrowed to float before they are compared.
        EXPECT_FLOAT_EQ ((float) (double) body["zStart"], (float) c.writtenStart) << c.zStart;
        EXPECT_FLOAT_EQ ((float) (double) body["zEnd"], (float) c.writtenEnd) << c.zEnd;
    }

    ForgePresetSnapshot snapshot;
    // The tweak with an empty key is written without a "key" entry. The 2 that ends each tweak is
    // its schema version, which is left out of the tweak's JSON.
    snapshot.corners[0].tweaks = { { 7, {}, 0.25f, 2 }, { 100, "ratio", 2.0f, 2 } };
    EXPECT_EQ (orvane::json::toSingleLineText (snapshot.toJson()["OrvaneForgePreset"]["corners"][0]["tweaks"]),
               R"([{"id": 7, "value": 0.25}, {"id": 100, "key": "ratio", "value": 2.0}])");
}

TEST (ForgePresetSnapshotJson, TheReaderFollowsItsRulesForEveryShape)
{
    // Not ours at all: the defaults, version 2.
    for (const auto* text : { "{}", "[1, 2]", R"({"OrvaneForgePreset": [1]})", R"({"OrvaneForgePreset": 3})" })
    {
        // Calls fromJson directly and not through the wrapper, because here the root itself is
        // what varies: no preset key, an array as root, or a preset that is an array or a number.
        const auto snapshot = ForgePresetSnapshot::fromJson (orvane::json::parseBounded (text, 8));
        EXPECT_EQ (snapshot.presetName, "Untitled") << text;
        EXPECT_EQ (snapshot.xyPadX, 0.5f) << text;
        EXPECT_EQ (snapshot.snapshotSchemaVersion, 2) << text;
    }

    // An empty body: every missing field as the reader's rules say.
    const auto empty = read ("{}");
    // These differ from the struct's defaults: the name is empty instead of "Untitled", the pad is
    // 0 instead of 0.5 and the version is 1 instead of 2. Code that fills missing fields from a
    // default snapshot would break this.
    EXPECT_EQ (empty.presetName, "");
    EXPECT_EQ (empty.xyPadX, 0.0f);
    EXPECT_EQ (empty.xyPadY, 0.0f);
    EXPECT_EQ (empty.snapshotSchemaVersion, 1);
    EXPECT_EQ (empty.finishMode, ForgeFinishMode::standard);
    EXPECT_EQ (empty.zStart, 0.0f);
    EXPECT_EQ (empty.zEnd, 1.0f);

    for (const auto& corner : empty.corners)
    {
        EXPECT_TRUE (corner.recipe.isEmpty());
        EXPECT_TRUE (corner.tweaks.empty());
    }

    // The text is raw JSON, quotes included, so that a bare number can stand beside the strings.
    // Case and outer spaces are ignored; an unknown word or a value that is not a string gives
    // standard.
    struct FinishCase { const char* text; ForgeFinishMode mode; };

    for (const auto& c : { FinishCase { R"("  GENTLE ")", ForgeFinishMode::gentle }, FinishCase { R"("Raw")", ForgeFinishMode::raw },
                           FinishCase { R"("loud")", ForgeFinishMode::standard }, FinishCase { "0", ForgeFinishMode::standard } })
        EXPECT_EQ (read (juce::String (R"({"finishMode": )") + c.text + "}").finishMode, c.mode) << c.text;

    // The pad is read as it is; the morph range clamped and ordered; any version kept.
    const auto loose = read (R"({"xyPadX": 1.5, "xyPadY": -0.25, "zStart": 0.8, "zEnd": -2, "snapshotSchemaVersion": 7})");
    EXPECT_EQ (loose.xyPadX, 1.5f);
    EXPECT_EQ (loose.xyPadY, -0.25f);
    EXPECT_EQ (loose.zStart, 0.0f);
    EXPECT_EQ (loose.zEnd, 0.8f);
    EXPECT_EQ (loose.snapshotSchemaVersion, 7);
    EXPECT_EQ (ForgePresetSnapshot::fromJson (loose.toJson()).snapshotSchemaVersion, 7) << "an older or newer version is written again";

    // Corners: the first four of six, two of two, non-objects empty.
    const auto six = read (R"({"corners": [{"recipe": "A"}, {"recipe": "B"}, {"recipe": "C"}, {"recipe": "D"}, {"recipe": "E"}, {"recipe": "F"}]})");
    EXPECT_EQ (six.corners[3].recipe, "D");
    // The 5 is not an object but still takes up slot 0, so "Glassy Pad" stays in corner 1 and does
    // not move down. Tweaks given as a number read as an empty list, and corners past the array's
    // end stay empty.
    const auto two = read (R"({"corners": [5, {"recipe": "Glassy Pad", "tweaks": 3}]})");
    EXPECT_TRUE (two.corners[0].recipe.isEmpty());
    EXPECT_EQ (two.corners[1].recipe, "Glassy Pad");
    EXPECT_TRUE (two.corners[1].tweaks.empty());
    EXPECT_TRUE (two.corners[2].recipe.isEmpty());
    // An object where the array belongs is ignored, even though it looks like a single corner.
    EXPECT_TRUE (read (R"({"corners": {"recipe": "A"}})").corners[0].recipe.isEmpty());

    // Tweaks: not an object gives {-1, "", 0}; a missing id -1, a missing value 0; every tweak
    // carries the snapshot's version (1 without one: legacy).
    const auto tweaks = read (R"({"corners": [{"recipe": "X", "tweaks": [true, {"key": "fm.index", "value": 0.5}, {"id": 4}]}]})").corners[0].tweaks;
    // Must stop the test on failure, since the lines below index up to 2.
    ASSERT_EQ (tweaks.size(), 3u);
    EXPECT_EQ (tweaks[0].id, -1);
    EXPECT_TRUE (tweaks[0].key.isEmpty());
    EXPECT_EQ (tweaks[0].value, 0.0f);
    EXPECT_EQ (tweaks[1].id, -1);
    EXPECT_EQ (tweaks[1].key, "fm.index");
    EXPECT_EQ (tweaks[1].value, 0.5f);
    EXPECT_EQ (tweaks[2].id, 4);
    EXPECT_EQ (tweaks[2].value, 0.0f);

    for (const auto& tweak : tweaks)
        EXPECT_EQ (tweak.schemaVersion, 1);

    // A tweak has no version of its own in the JSON; it takes the 2 from the snapshot around it.
    EXPECT_EQ (read (R"({"snapshotSchemaVersion": 2, "corners": [{"tweaks": [{"id": 1}]}]})").corners[0].tweaks[0].schemaVersion, 2);
}

TEST (ForgePresetSnapshotJson, NumbersNotFiniteAsFloatsReadAsMissing)
{
    // 1e999 is infinite as a double, 1e300 as a 32-bit float: both count as missing.
    for (const auto* huge : { "1e999", "-1e999", "1e300" })
    {
        const auto h = juce::String (huge);
        // The huge number goes into each numeric field at once. In the tweaks it stands once as a
        // value and once as an id, since the two cases end differently: the first tweak is
        // dropped, the second is kept.
        const auto snapshot = read ("{\"xyPadX\": " + h + ", \"xyPadY\": " + h + ", \"zStart\": " + h + ", \"zEnd\": " + h
                                    + ", \"snapshotSchemaVersion\": " + h + ", \"corners\": [{\"tweaks\": [{\"id\": 3, \"value\": " + h
                                    + "}, {\"id\": " + h + ", \"value\": 0.5}]}]}");
        EXPECT_EQ (snapshot.xyPadX, 0.0f) << huge;
        EXPECT_EQ (snapshot.xyPadY, 0.0f) << huge;
        // Clamping would turn 1e999 into 1 here, and -1e999 into 0 for zEnd below. Getting 0 and 1
        // for each input shows that the number is thrown out before the clamp and the
        // missing-field value is used.
        EXPECT_EQ (snapshot.zStart, 0.0f) << huge;
        EXPECT_EQ (snapshot.zEnd, 1.0f) << huge;
        EXPECT_EQ (snapshot.snapshotSchemaVersion, 1) << huge;
        ASSERT_EQ (snapshot.corners[0].tweaks.size(), 1u) << "the tweak without a finite value is dropped";
        // An id of -1 with the value 0.5 identifies the survivor as the second tweak; the dropped
        // one had id 3.
        EXPECT_EQ (snapshot.corners[0].tweaks[0].id, -1) << huge;
        EXPECT_EQ (snapshot.corners[0].tweaks[0].value, 0.5f);
    }

    // Values a var can hold but JSON text cannot.
    auto* body = new juce::DynamicObject();
    body->setProperty ("xyPadX", std::numeric_limits<double>::quiet_NaN());
    body->setProperty ("zEnd", std::numeric_limits<double>::quiet_NaN());
    auto* root = new juce::DynamicObject();
    root->setProperty ("OrvaneForgePreset", juce::var (body));
    const auto fromNaN = ForgePresetSnapshot::fromJson (juce::var (root));
    EXPECT_EQ (fromNaN.xyPadX, 0.0f);
    EXPECT_EQ (fromNaN.zEnd, 1.0f);

    // Finite but out of range: ids clamp to 32 bits, a corner keeps at most 256 tweaks.
    const auto many = read (R"({"corners": [{"tweaks": [)" + juce::String::repeatedString (R"({"id": 1e20, "value": 2}, )", 300) + R"({"id": 2}]}]})");
    ASSERT_EQ (many.corners[0].tweaks.size(), (size_t) ForgeCorner::maxTweaksPerCorner);
    EXPECT_EQ (many.corners[0].tweaks[0].id, std::numeric_limits<int32_t>::max());
}

TEST (ForgePresetSnapshotJson, WritingAndReadingGivesTheSameSnapshot)
{
    ForgePresetSnapshot snapshot;
    // The quotes need escaping and the two bytes form one UTF-8 character, so the name tests both
    // the escapes and the encoding.
    snapshot.presetName = juce::String::fromUTF8 ("Nacht \xc3\xa9 \"quoted\"");
    snapshot.xyPadX = 0.125f;
    snapshot.xyPadY = 0.7f;
    snapshot.finishMode = ForgeFinishMode::gentle;
    // The ends are set in reverse on purpose. They are written in order, so the snapshot read back
    // holds 0.2 and 0.9 and is not equal to this one field by field.
    snapshot.zStart = 0.9f;
    snapshot.zEnd = 0.2f;
    // The second tweak has no key, so its id is what identifies it after the round trip.
    snapshot.corners[1] = { "Glassy Pad", { { 4, "fm.index", 0.3f, 2 }, { 7, {}, -0.25f, 2 } } };

    for (const auto& text : { snapshot.toText(), snapshot.toSingleLineText() })
    {
        // Parses under the class's own nesting limit, which therefore has to admit the full depth
        // that the writer produces.
        const auto back = ForgePresetSnapshot::fromJson (orvane::json::parseBounded (text, ForgePresetSnapshot::maxJsonNesting));
        EXPECT_EQ (back.presetName, snapshot.presetName);
        EXPECT_EQ (back.xyPadX, 0.125f);
        // Compared exactly: the writer must put out enough digits for 0.7f to come back as the
        // very same float.
        EXPECT_EQ (back.xyPadY, 0.7f);
        EXPECT_EQ (back.finishMode, ForgeFinishMode::gentle);
        EXPECT_EQ (back.zStart, 0.2f);
        EXPECT_EQ (back.zEnd, 0.9f);
        ASSERT_EQ (back.corners[1].tweaks.size(), 2u);
        EXPECT_EQ (back.corners[1].tweaks[0].key, "fm.index");
        EXPECT_EQ (back.corners[1].tweaks[0].value, 0.3f);
        EXPECT_EQ (back.corners[1].tweaks[1].id, 7);
        EXPECT_EQ (back.corners[1].tweaks[1].value, -0.25f);
        // Starts from the snapshot already read back, whose range is in order, so a second pass
        // through JSON must leave the text unchanged.
        EXPECT_EQ (back.toText(), ForgePresetSnapshot::fromJson (back.toJson()).toText());
    }

    EXPECT_FALSE (snapshot.toSingleLineText().containsAnyOf ("\r\n"));
}
