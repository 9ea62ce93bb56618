/*
 * Checks how preset state XML becomes a ValueTree and how that tree is validated. A file or a
 * block of bytes is read first; any refusal yields an invalid tree, which validatePresetState
 * reports as code 1. A tree that was read then passes through checks in a fixed order: the root
 * type (2), the PARAM ids (3) and the Note DNA (4), with 0 for success. The quick content check
 * must reach the same verdict as the full reader.
 */
#include "Presets/PresetStateFile.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orvane;

namespace
{
struct PresetStateFileTest : ::testing::Test
{
    // Declared before the folder, which is created inside it.
    test::PresetSandbox box;
    juce::File folder = box.folder ("presets");

    // Returns the file so that a case table can create its input inline. A failed write is
    // recorded without stopping, since ASSERT needs a void function.
    juce::File fileWithText (const juce::String& name, const juce::String& text) const
    {
        auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }
};

// The depth counts the A elements; the root adds one level. A depth of 2 gives two nested A
// elements inside PARAMS_V2, three levels in total.
juce::String deepXml (int depth)
{
    juce::String text ("<PARAMS_V2>");

    for (int i = 0; i < depth; ++i)
        text << "<A>";

    for (int i = 0; i < depth; ++i)
        text << "</A>";

    return text + "</PARAMS_V2>";
}
} // namespace

TEST_F (PresetStateFileTest, AWrittenStateReadsBackAsTheSameTree)
{
    const auto state = test::makePresetState (1234.5f);
    const auto file = folder.getChildFile ("Pad.orvpreset");
    ASSERT_TRUE (test::writeStateFile (file, state));

    const auto read = readPresetStateFile (file);
    EXPECT_TRUE (read.isEquivalentTo (state));
    EXPECT_TRUE (validatePresetState (read).isValid());

    // Editors may add a byte-order mark; the state is still the same.
    juce::MemoryOutputStream withMark;
    withMark.writeByte ((char) 0xef);
    withMark.writeByte ((char) 0xbb);
    withMark.writeByte ((char) 0xbf);
    withMark << file.loadFileAsString();
    ASSERT_TRUE (file.replaceWithData (withMark.getData(), withMark.getDataSize()));
    EXPECT_TRUE (readPresetStateFile (file).isEquivalentTo (state));
}

TEST_F (PresetStateFileTest, UnreadableFilesGiveAnInvalidTreeThatValidatesAsCode1)
{
    // Opening a FIFO for reading waits until a writer appears, so a reader that did not check the
    // file type first would hang this test instead of failing it.
    const auto fifo = folder.getChildFile ("Pipe.orvpreset");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    juce::MemoryBlock huge;
    // One byte over the limit, zero-filled.
    huge.setSize ((size_t) maxStateFileBytes + 1, true);
    const auto oversized = folder.getChildFile ("Huge.orvpreset");
    ASSERT_TRUE (oversized.replaceWithData (huge.getData(), huge.getSize()));

    struct Case { const char* what; juce::File file; };
    // These fail at different stages, from the path and file type to the encoding and the XML, yet
    // give the same result. Text content is refused because a ValueTree holds properties and
    // children but has no place for text.
    const Case cases[] = {
        { "empty path", juce::File() },
        { "missing", folder.getChildFile ("Missing.orvpreset") },
        { "folder", folder },
        { "zero bytes", fileWithText ("Empty.orvpreset", "") },
        { "broken XML", fileWithText ("Broken.orvpreset", "<PARAMS_V2><PARAM id=\"a\"") },
        { "two roots", fileWithText ("Two.orvpreset", "<PARAMS_V2/><PARAMS_V2/>") },
        { "text content", fileWithText ("Text.orvpreset", "<PARAMS_V2>hello</PARAMS_V2>") },
        { "document type", fileWithText ("Dtd.orvpreset", "<!DOCTYPE x [<!ENTITY a \"b\">]><PARAMS_V2 v=\"&a;\"/>") },
        { "nested too deep", fileWithText ("Deep.orvpreset", deepXml (maxStateXmlNesting)) },
        { "larger than the limit", oversized },
        { "a FIFO (would block a reader)", fifo },
        { "invalid UTF-8", fileWithText ("Latin1.orvpreset", juce::String ("<PARAMS_V2 n=\"") + "\xff" + "\"/>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto tree = readPresetStateFile (c.file);
        EXPECT_FALSE (tree.isValid());
        EXPECT_EQ (validatePresetState (tree).code, 1);
        EXPECT_EQ (validatePresetState (tree).message, "Preset state is not a valid ValueTree.");
    }

    EXPECT_TRUE (readPresetStateFile (fileWithText ("Nested.orvpreset", deepXml (maxStateXmlNesting - 2))).isValid())
        << "nesting within the limit reads";
}

TEST (PresetStateContent, BytesThatAreNoStateAreRefusedByTheQuickCheckAndTheReaderAlike)
{
    struct Case
    {
        const char* what;
        // A std::string carries its length, so a case can hold a NUL byte.
        std::string bytes;
        bool readable;
    };
    // The NUL case passes its length of 17: 12 bytes of state, the NUL and 4 more. Without it the
    // string would end at the NUL and equal the smallest valid state.
    const Case cases[] = {
        { "no bytes", "", false },
        { "a byte-order mark alone", "\xef\xbb\xbf", false },
        { "a lone lead byte at the end", "<PARAMS_V2/>\xc3", false },
        { "0xFF bytes at the end", "<PARAMS_V2/>\xff\xff", false },
        { "a surrogate", "<PARAMS_V2 a=\"\xed\xa0\x80\"/>", false },
        { "an overlong slash", "<PARAMS_V2 a=\"\xc0\xaf\"/>", false },
        { "a NUL inside", std::string ("<PARAMS_V2/>\0<x/>", 17), false },
        { "the smallest state", "<PARAMS_V2/>", true },
        { "after a byte-order mark", "\xef\xbb\xbf<PARAMS_V2/>", true },
        { "text beyond ASCII", "<PARAMS_V2 name=\"Caf\xc3\xa9 \xf0\x9f\x8e\xb9\"/>", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const juce::MemoryBlock content (c.bytes.data(), c.bytes.size());
        // Both functions are held to one expected value, so a change to what either accepts has to
        // be made in the other too.
        EXPECT_EQ (quickCheckPresetStateContent (content).readable, c.readable);
        EXPECT_EQ (readPresetStateContent (content).isValid(), c.readable);
    }

    // The size is given in bytes: the accented letter takes two, which makes 25 for 24 characters.
    EXPECT_EQ (readPresetStateContent (juce::MemoryBlock ("<PARAMS_V2 name=\"Caf\xc3\xa9\"/>", 25))["name"].toString(),
               juce::String::fromUTF8 ("Caf\xc3\xa9"));
}

TEST_F (PresetStateFileTest, ValidationReportsTheFirstFailedCheck)
{
    // The id is a var so that a case can store the number 7 as well as the text "7".
    const auto param = [] (const juce::var& id) { return juce::ValueTree ("PARAM", { { "id", id }, { "value", 0 } }); };
    const auto withChildren = [] (const char* type, std::initializer_list<juce::ValueTree> children)
    {
        juce::ValueTree tree (type);

        for (const auto& child : children)
            tree.appendChild (child, nullptr);

        return tree;
    };

    // A ValueTree is a handle to a shared node, and a node has one parent. The second case
    // therefore appends a copy, as reusing this one would take it from the first tree.
    juce::ValueTree badNoteDna ("NoteDNA", { { "version", 99 } });

    struct Case { const char* what; juce::ValueTree tree; int code; juce::String message; };
    // Ids are compared as text and by exact case: 7 and "7" collide, "Gain" and "gain" do not. A
    // blank id counts as an id, an empty one does not. With both a bad id and bad Note DNA, code 3
    // wins because the ids are checked first.
    const Case cases[] = {
        { "lower-case root", withChildren ("params_v2", {}), 2, "Preset state root is 'params_v2', expected 'PARAMS_V2'." },
        { "no children", withChildren ("PARAMS_V2", {}), 0, {} },
        { "ids differing in case", withChildren ("PARAMS_V2", { param ("Gain"), param ("gain") }), 0, {} },
        { "blank id", withChildren ("PARAMS_V2", { param ("  ") }), 0, {} },
        { "duplicate id", withChildren ("PARAMS_V2", { param ("Gain"), param ("Gain") }), 3, "Preset contains duplicate PARAM id 'Gain'." },
        { "numeric duplicate", withChildren ("PARAMS_V2", { param (7), param ("7") }), 3, "Preset contains duplicate PARAM id '7'." },
        { "empty id", withChildren ("PARAMS_V2", { param ("") }), 3, "Preset contains a PARAM without an id." },
        { "no id", withChildren ("PARAMS_V2", { juce::ValueTree ("PARAM", { { "value", 1 } }) }), 3, "Preset contains a PARAM without an id." },
        { "other children's ids", withChildren ("PARAMS_V2", { juce::ValueTree ("Binding", { { "id", "a" } }), juce::ValueTree ("Binding", { { "id", "a" } }) }), 0, {} },
        { "ids before Note DNA", withChildren ("PARAMS_V2", { param (""), badNoteDna }), 3, "Preset contains a PARAM without an id." },
        { "Note DNA", withChildren ("PARAMS_V2", { param ("a"), badNoteDna.createCopy() }), 4, "Note DNA compile: unsupported schema version 99" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = validatePresetState (c.tree);
        EXPECT_EQ (result.code, c.code);

        // For Note DNA errors the expected text is a prefix, so the rest of the message may vary.
        if (c.code == 4)
        {
            EXPECT_TRUE (result.message.startsWith (c.message)) << result.message;
        }
        else
        {
            EXPECT_EQ (result.message, c.message);
        }
    }

    // A nested PARAM is not one of the root's parameters.
    auto nested = withChildren ("PARAMS_V2", { param ("a") });
    // getChild returns a handle to the same node, so the append changes the nested tree itself.
    nested.getChild (0).appendChild (param ("a"), nullptr);
    EXPECT_TRUE (validatePresetState (nested).isValid());
}
