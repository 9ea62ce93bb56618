/*
 * Checks the datalog writer down to the bytes of its session file, then the free functions that
 * redact text and list parameters. Most tests create a writer, enable it, append events and read
 * the file back, either raw for line breaks and escapes or parsed for keys and values. Numbering
 * is the shared thread: an event offered while disabled takes no number, while one accepted but
 * lost to a failed open does. One test changes the time zone of the whole process and puts it back
 * after each case.
 */
#include "Genesis/Telemetry/IntentDatalogWriter.h"

#include "Core/JsonText.h"
#include "Platform/FileAccess.h"

#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>

using namespace orvane::intent;

namespace
{
// Holds the sandbox but no writer, so a test can set up its surroundings, such as the time zone,
// before it makes one.
class DatalogFixture : public ::testing::Test
{
protected:
    orvane::test::TestSandbox sandbox;

    // Members go in as listed, which fixes their order in the written line. An empty list gives an
    // object without members, which is a different input from the null payload that one test
    // passes.
    static juce::DynamicObject::Ptr payload (std::initializer_list<std::pair<const char*, juce::var>> members)
    {
        juce::DynamicObject::Ptr object (new juce::DynamicObject());

        for (const auto& [name, value] : members)
            object->setProperty (name, value);

        return object;
    }

    // Splits at "\n" alone, with no quote characters set, so a raw line break inside a quoted text
    // would show up as an extra line. The "\r" stays at the end of each line, behind the closing
    // brace, where it does not disturb parsing.
    static juce::StringArray readLines (const juce::File& file)
    {
        juce::StringArray lines;
        lines.addTokens (file.loadFileAsString(), "\n", {});
        lines.removeEmptyStrings();
        return lines;
    }

    static juce::var parseLine (const juce::String& line) { return juce::JSON::parse (line); }

    // The value must be an object; the pointer is used without a check.
    static juce::StringArray keysOf (const juce::var& object)
    {
        juce::StringArray keys;

        for (const auto& member : object.getDynamicObject()->getProperties())
            keys.add (member.name.toString());

        return keys;
    }
};

/** Sets the process's time zone for the life of the object. */
struct ScopedTimeZone
{
    explicit ScopedTimeZone (const char* zone)
    {
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid once setenv has run.
        if (const char* current = std::getenv ("TZ"))
            previous = current;

        setenv ("TZ", zone, 1);
        // Makes the C library take up the new TZ value for later local time conversions.
        tzset();
    }

    ~ScopedTimeZone()
    {
        // A variable that was not set before is removed again, not set to empty text, because an
        // empty TZ has a meaning of its own.
        if (previous.has_value())
            setenv ("TZ", previous->c_str(), 1);
        else
            unsetenv ("TZ");

        tzset();
    }

    // Has no value when TZ was not set at construction.
    std::optional<std::string> previous;
};
} // namespace

TEST_F (DatalogFixture, ANeverEnabledWriterLeavesOnlyTheEmptyFolder)
{
    IntentDatalogWriter writer;
    // A new writer starts disabled, so this call and the next are both dropped.
    writer.appendEvent ("generate", payload ({}));
    writer.logSessionEvent ("preview", "candidate_1", true, "report");

    const auto folder = getIntentDatasetsFolder();
    EXPECT_EQ (folder, juce::File (juce::String (sandbox.getRoot().string())).getChildFile (".local/share/ORVANE/ORVANE/IntentDatasets"));
    EXPECT_TRUE (folder.isDirectory());
    // The session file has a name from the start but appears only with the first written line, so
    // the folder is still empty.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (writer.getSeq(), 0) << "offered events leave no trace, not even in seq";
    EXPECT_EQ (writer.getLastGenerateSeq(), 0);
}

TEST_F (DatalogFixture, SessionFilesAreNamedByTimeAndSessionIdAndDifferWithinOneSecond)
{
    // Made back to back, the two writers will normally share the same second in their file names,
    // so the eight characters of the session id have to keep them apart.
    IntentDatalogWriter first, second;
    const std::regex idForm ("[0-9a-f]{32}");
    const std::regex nameForm ("intent_session_[0-9]{8}_[0-9]{6}_([0-9a-f]{8})\\.jsonl");

    for (auto* writer : { &first, &second })
    {
        std::smatch match;
        // The match results point into this string, so it has to be a named variable that lives as
        // long as they are used.
        const auto name = writer->getSessionFile().getFileName().toStdString();
        ASSERT_TRUE (std::regex_match (writer->getSessionId().toStdString(), idForm));
        ASSERT_TRUE (std::regex_match (name, match, nameForm)) << name;
        EXPECT_EQ (match[1].str(), writer->getSessionId().substring (0, 8).toStdString());
        EXPECT_EQ (writer->getSessionFile().getParentDirectory(), getIntentDatasetsFolder());
        // Without dashes, twelve digits (8 + 4) come before the third group of a UUID, and that
        // group opens with the version digit.
        EXPECT_EQ (writer->getSessionId()[12], '4') << "a version-4 UUID";
    }

    EXPECT_NE (first.getSessionFile(), second.getSessionFile());
}

TEST_F (DatalogFixture, LinesCarryTheEnvelopeInOrderAndNumberOnlyWrittenEvents)
{
    IntentDatalogWriter writer;
    writer.enabled = true;

    // The payload brings a line break, which must be escaped, and its own seq, which collides with
    // the envelope's. The 99 reaches the file, but the writer's counter still moves from 0 to 1.
    writer.appendEvent ("generate", payload ({ { "report", "two\nlines" }, { "seq", 99 } }));
    writer.enabled = false;
    writer.appendEvent ("accept", payload ({}));
    writer.enabled = true;
    // Both this name and generate_preview begin with "generate", so they would move the last
    // generate number if it were matched by prefix.
    writer.appendEvent ("generated", payload ({ { "a", 1 } }));
    // A null payload is accepted and gives a line that holds the envelope alone.
    writer.appendEvent ("generate_preview", nullptr);

    EXPECT_EQ (writer.getSeq(), 3) << "the disabled event took no number";
    EXPECT_EQ (writer.getLastGenerateSeq(), 1) << "only the exact name generate moves it";

    const auto raw = writer.getSessionFile().loadFileAsString();
    EXPECT_TRUE (raw.endsWith ("}\r\n"));
    // The number of breaks is the length lost when they are removed. Three lines give 3; an
    // unescaped break in the report would make it 4.
    EXPECT_EQ (raw.length() - raw.removeCharacters ("\n").length(), 3) << "one line break per line, none inside";
    EXPECT_EQ (raw.length() - raw.removeCharacters ("\r").length(), 3);
    // In the file the break is the two characters backslash and n.
    EXPECT_TRUE (raw.contains ("\"two\\nlines\""));
    EXPECT_TRUE (raw.startsWith ("{\"schema\": \"orvane.intent.datalog\", \"schemaVersion\": \"1.0.0\", \"event\": \"generate\", "));

    const auto lines = readLines (writer.getSessionFile());
    ASSERT_EQ (lines.size(), 3);

    const auto first = parseLine (lines[0]);
    // seq stays between sessionId and build, though the payload supplied its value.
    EXPECT_EQ (keysOf (first), juce::StringArray ({ "schema", "schemaVersion", "event", "tsUtc", "timestampMs", "sessionId",
                                                    "seq", "build", "report" }))
        << "a payload key equal to an envelope key replaces it in place";
    EXPECT_EQ ((int) first["seq"], 99);
    EXPECT_EQ (first["sessionId"].toString(), writer.getSessionId());
    EXPECT_EQ (juce::JSON::toString (first["build"], true), "{\"intentEngine\": \"intent-engine-0.5.0\", \"compiler\": \"patch-compiler-0.5.0\"}");

    const auto now = juce::Time::currentTimeMillis();
    // Milliseconds since 1970 no longer fit in 32 bits, so the parser must return the wider type.
    EXPECT_TRUE (first["timestampMs"].isInt64());
    // A minute of slack keeps a slow run from failing.
    EXPECT_LE (std::abs ((juce::int64) first["timestampMs"] - now), (juce::int64) 60000);

    EXPECT_EQ ((int) parseLine (lines[1])["seq"], 2) << "enabling again continues without a gap";
    EXPECT_EQ ((int) parseLine (lines[2])["seq"], 3);
    EXPECT_EQ (parseLine (lines[2])["event"].toString(), "generate_preview");
}

TEST_F (DatalogFixture, TheLocalTimeCarriesItsOffsetOrZ)
{
    struct Case { const char* zone; const char* suffix; };
    // In a POSIX TZ value the number is what is added to local time to reach UTC, so its sign is
    // the reverse of the ISO suffix: "CET-1" lies an hour east and gives +01:00, "EST5" gives
    // -05:00. No daylight saving rule is named, so the suffixes hold all year.
    const Case cases[] = { { "UTC0", "Z" }, { "CET-1", "+01:00" }, { "EST5", "-05:00" }, { "IST-5:30", "+05:30" } };
    const std::regex form ("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}(Z|[+-][0-9]{2}:[0-9]{2})");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.zone);
        // Lives to the end of this pass, so the zone covers both the making of the writer and the
        // event, and is put back before the next case.
        const ScopedTimeZone zone (c.zone);

        IntentDatalogWriter writer;
        writer.enabled = true;
        writer.appendEvent ("restore", payload ({}));

        const auto line = parseLine (readLines (writer.getSessionFile())[0]);
        // The value is local time with its offset, and ends in Z here only for the UTC case.
        const auto ts = line["tsUtc"].toString();
        EXPECT_TRUE (std::regex_match (ts.toStdString(), form)) << ts;
        EXPECT_TRUE (ts.endsWith (c.suffix)) << ts;
        // For instance, 10:00 with +01:00 and 09:00 with Z are the same moment, so both fields
        // must agree in each zone.
        EXPECT_LE (std::abs (juce::Time::fromISO8601 (ts).toMilliseconds() - (juce::int64) line["timestampMs"]), (juce::int64) 1000)
            << "local time with its offset names the same moment";
    }
}

TEST_F (DatalogFixture, SessionEventsCarryTheirFieldsInOrder)
{
    IntentDatalogWriter writer;
    writer.enabled = true;

    // The extra values are appended after the report, in the order in which they are set here.
    juce::NamedValueSet extra;
    extra.set ("previewApplyAttempted", true);
    extra.set ("previewApplyTouchedParamCount", 7);

    writer.logSessionEvent ("preview", "candidate_0123456789abcdef", false, "first\r\nsecond", &extra);
    // Covers two rules at once: the empty candidate id leaves out its key while the empty report
    // is still written, and this event name adds an outcome before success.
    writer.logSessionEvent ("save_dialog", {}, true, {});
    writer.logSessionEvent ("save_dialog_closed", "x", true, "r");
    writer.enabled = false;
    writer.logSessionEvent ("restore", "x", true, "r");

    const auto lines = readLines (writer.getSessionFile());
    ASSERT_EQ (lines.size(), 3);

    const auto preview = parseLine (lines[0]);
    const juce::StringArray envelope { "schema", "schemaVersion", "event", "tsUtc", "timestampMs", "sessionId", "seq", "build" };
    auto expected = envelope;
    expected.addArray ({ "candidateId", "success", "report", "previewApplyAttempted", "previewApplyTouchedParamCount" });
    EXPECT_EQ (keysOf (preview), expected);
    EXPECT_FALSE ((bool) preview["success"]);
    EXPECT_TRUE (preview["success"].isBool());
    // The break is escaped on writing and comes back unchanged on parsing.
    EXPECT_EQ (preview["report"].toString(), "first\r\nsecond");
    EXPECT_EQ ((int) preview["previewApplyTouchedParamCount"], 7);

    const auto dialog = parseLine (lines[1]);
    expected = envelope;
    expected.addArray ({ "outcome", "success", "report" });
    EXPECT_EQ (keysOf (dialog), expected) << "no candidate id when empty; the report always";
    EXPECT_EQ (dialog["outcome"].toString(), "opened");
    EXPECT_EQ (dialog["report"].toString(), "");

    EXPECT_FALSE (parseLine (lines[2]).getDynamicObject()->hasProperty ("outcome")) << "only the exact name save_dialog";
}

TEST_F (DatalogFixture, AFolderThatCannotBeWrittenLosesTheLineAndLeavesAGap)
{
    IntentDatalogWriter writer;
    writer.enabled = true;

    ASSERT_TRUE (writer.getSessionFile().createDirectory()) << "a folder in the file's place makes every open fail";
    // This event takes number 1 before the open fails. The line is lost and not kept for later, so
    // the next one carries 2.
    writer.appendEvent ("preview", payload ({}));
    // Clears the way for the next open. The writer has to try again for each event and must not
    // stay off after one failure.
    ASSERT_TRUE (writer.getSessionFile().deleteRecursively());
    writer.appendEvent ("accept", payload ({}));

    const auto lines = readLines (writer.getSessionFile());
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ ((int) parseLine (lines[0])["seq"], 2);
}

TEST_F (DatalogFixture, DedupeKeysAreRememberedAmongTheNewest512)
{
    IntentDatalogWriter writer;
    // True means the key is new and has now been stored; false means it was already known. This
    // works on a writer that was never enabled.
    EXPECT_TRUE (writer.rememberDedupeKey ("k0"));
    EXPECT_FALSE (writer.rememberDedupeKey ("k0"));

    // Adds k1 to k512 after k0, which makes 513 keys, one more than the limit, so k0 is pushed
    // out.
    for (int i = 1; i <= IntentDatalogWriter::maxDedupeKeys; ++i)
        ASSERT_TRUE (writer.rememberDedupeKey ("k" + juce::String (i)));

    // Has to be asked before k0 is offered again, since storing k0 would push out k1, by now the
    // oldest key.
    EXPECT_FALSE (writer.rememberDedupeKey ("k1")) << "still among the newest";
    EXPECT_TRUE (writer.rememberDedupeKey ("k0")) << "the oldest was dropped";
}

TEST (DatalogRedaction, FreeTextKeepsWordsAndHidesWhatIdentifies)
{
    struct Case { juce::String text, expected; };
    // A tab or either half of a line break turns into one space each, so "\r\n" leaves two. Words
    // are cut at spaces and replaced whole, which is why "me:" goes along with the address. 808
    // with three digits stays, 2024 with four is hidden, and a1b2c3d4 shows that the digits need
    // not be adjacent.
    const Case cases[] = {
        { "  warm pad  ", "warm pad" },
        { "warm\tpad\nnow\r\nok", "warm pad now  ok" },
        { "two  spaces", "two  spaces" },
        { "see HTTPS://x.io and Http://y or wWw.z.com", "see [redacted] and [redacted] or [redacted]" },
        { "mail me:a@b here", "mail [redacted] here" },
        { "in 808 style", "in 808 style" },
        { "call 555-1234 or 2024", "call [redacted] or [redacted]" },
        { "a1b2c3d4", "[redacted]" },
        { "Keep CASE", "Keep CASE" },
        { " \t\r\n ", "" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (redactFreeText (c.text), c.expected) << c.text;

    // 500 times five characters plus four makes 2504. The limit of 2048 is 409 full groups (2045)
    // and three characters more, hence the ending "abc".
    const auto longText = juce::String::repeatedString ("abcd ", 500) + "tail";
    const auto cut = redactFreeText (longText);
    EXPECT_EQ (cut.length(), 2048) << "cut before tokenising";
    EXPECT_TRUE (cut.endsWith ("abc")) << "the cut may fall inside a word";

    // Each of these characters takes two bytes in UTF-8, so a limit counted in bytes would leave
    // about half as many.
    const auto wide = juce::String::repeatedString (juce::String::charToString (0x00e9), 3000);
    EXPECT_EQ (redactFreeText (wide).length(), 2048) << "characters, not bytes";
}

TEST (DatalogParameters, TheListIsSortedByIdWhicheverPropertyNamesTheTreeUses)
{
    juce::ValueTree lower ("PARAMS_V2"), upper ("PARAMS_V2");
    // The root's own properties must not appear in the list; only the nodes below it are read.
    lower.setProperty ("id", "ROOT_IS_NOT_READ", nullptr).setProperty ("value", 9.0, nullptr);
    lower.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "b", nullptr).setProperty ("value", 0.25, nullptr), nullptr);
    // An integer, which is still expected as 1.0 in the text, so both trees give the same bytes
    // for B.
    lower.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "B", nullptr).setProperty ("value", 1, nullptr), nullptr);

    juce::ValueTree group ("GROUP");
    // The walk goes into groups. This value for a is read first and then replaced by the 0.75 that
    // follows the group.
    group.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "a", nullptr).setProperty ("value", 0.5, nullptr), nullptr);
    group.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "nothing", nullptr), nullptr);
    lower.appendChild (group, nullptr);
    lower.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "a", nullptr).setProperty ("value", 0.75, nullptr), nullptr);

    // The second tree differs in node type, property spelling, nesting and order, and has a
    // property x that is ignored, yet must give the same list.
    upper.appendChild (juce::ValueTree ("P").setProperty ("ID", "a", nullptr).setProperty ("Value", 0.75, nullptr).setProperty ("x", 3, nullptr), nullptr);
    juce::ValueTree nested ("N");
    nested.appendChild (juce::ValueTree ("P").setProperty ("ID", "B", nullptr).setProperty ("Value", 1.0, nullptr), nullptr);
    // The value is text here and has to be turned into a number to match 0.25 in the other tree.
    nested.appendChild (juce::ValueTree ("P").setProperty ("ID", "b", nullptr).setProperty ("Value", "0.25", nullptr), nullptr);
    upper.appendChild (nested, nullptr);

    // "B" comes before "a" because capital letters have lower code points; a sort that ignored
    // case would put a first.
    const auto expected = "[{\"id\": \"B\", \"value\": 1.0}, {\"id\": \"a\", \"value\": 0.75}, {\"id\": \"b\", \"value\": 0.25}]";
    EXPECT_EQ (orvane::json::toSingleLineText (parameterListToVar (lower)), expected)
        << "code-point order, later nodes win, nodes without a value add nothing";
    EXPECT_EQ (orvane::json::toSingleLineText (parameterListToVar (upper)), expected);
    EXPECT_EQ (hashParameterList (lower), hashParameterList (upper));
    // The hash is taken over exactly this one-line text, so a change in spacing, number format or
    // order changes it.
    EXPECT_EQ (hashParameterList (lower), orvane::platform::makeSha256Tag (expected));

    // An invalid tree and a valid one without children both give an empty list, not null.
    EXPECT_EQ (orvane::json::toSingleLineText (parameterListToVar (juce::ValueTree())), "[]");
    EXPECT_EQ (orvane::json::toSingleLineText (parameterListToVar (juce::ValueTree ("EMPTY"))), "[]");
}
