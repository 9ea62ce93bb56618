/*
 * Checks the gate that a settings file passes before JUCE's parser reads it: the bytes are judged
 * by size, nesting and form, and a file that fails is moved aside so that reading starts from the
 * defaults. The tests climb from the bare content check to preparing one file on disk, then to a
 * shared settings object that loads, saves and reloads over damage, and to a whole processor.
 * Damage mostly comes from nested, good content from writtenByJuce. The last test runs the same
 * texts through the saved state's check to show where the two differ.
 */
#include "Processor/State/SettingsFileCheck.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Platform/Folders.h"
#include "Processor/State/GlobalSettingsFile.h"
#include "Processor/State/StateBlob.h"

#include "Support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using orvane::settings::isReadableSettingsContent;
using orvane::settings::prepareSettingsFileForReading;
using State = orvane::settings::SettingsFileState;

/** Elements nested levels deep inside the settings element, the innermost self-closed. */
std::string nested (int levels)
{
    // The settings element is a level of its own, so the text is one level deeper than the
    // argument: nested (63) has 64 levels. With 2 the body is <a><a/></a>, since both loops start
    // at 1 and leave the innermost level to the self-closed element.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";

    for (int i = 1; i < levels; ++i)
        text += "<a>";

    text += "<a/>";

    for (int i = 1; i < levels; ++i)
        text += "</a>";

    return text + "</PROPERTIES>\n";
}

/** A settings file as JUCE's PropertiesFile writes it, with a value of every kind it stores. */
std::string writtenByJuce()
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("written", ".settings");
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    {
        // The inner scope destroys the settings object before the file is read and deleted,
        // because its destructor saves whatever is still pending.
        juce::PropertiesFile settings (file, options);
        // The brackets stand inside the value, not at its front, because a value that begins with
        // '<' is refused by the check.
        settings.setValue ("skin", juce::String::fromUTF8 ("Orvane \"Albino\" <light> & 'co' \xc3\xa9"));
        settings.setValue ("scale", 1.25);
        settings.setValue ("lines", "one\ntwo\tthree\r");
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "ALSA");
        setup.createNewChildElement ("MIDIINPUT")->setAttribute ("identifier", "hw:1,0");
        // JUCE stores an XML value as an element inside VALUE, not as an attribute, so this covers
        // the nested form.
        settings.setValue ("audioSetup", &setup);
        juce::MemoryBlock state (3000, true);
        settings.setValue ("filterState", state.toBase64Encoding());
        EXPECT_TRUE (settings.save());
    }
    const auto text = file.loadFileAsString().toStdString();
    file.deleteFile();
    return text;
}

/** The settings file's folder, made afresh for each test and removed after it. */
struct SettingsFolder : ::testing::Test
{
    // Members are initialised in the order declared, so the folder comes before the two paths
    // derived from it. Only a free name is picked here; SetUp creates the folder.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("settings", {});
    juce::File file = folder.getChildFile ("ORVANE.ui");
    juce::File aside = folder.getChildFile ("ORVANE.ui.damaged");

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // The bytes are written just as given, zero-length content included. A failed assertion here
    // ends only this helper, not the test that called it.
    void write (const std::string& content) { ASSERT_TRUE (file.replaceWithData (content.data(), content.size())); }
};
} // namespace

TEST (SettingsFileCheck, OnlySmallShallowSettingsOfTheWrittenFormAreRead)
{
    const auto good = writtenByJuce();
    // Exactly 1 MiB of settings, padded with the whitespace between elements, and one byte more.
    const std::string line = "<VALUE name=\"k\" val=\"0123456789012345678901234567890123456789\"/>\n";
    auto atLimit = std::string ("<PROPERTIES>");

    // 13 is the length of the closing tag, for which room is kept. A line has 65 bytes and the
    // opening tag 12, so 16,131 lines fit into 1,048,576 bytes.
    while (atLimit.size() + line.size() + 13 <= (size_t) orvane::settings::maxSettingsFileBytes)
        atLimit += line;

    // The loop left at least the 13 bytes free, so this count cannot go below zero; here it is
    // 1,048,576 - 13 - 1,048,527 = 36 spaces.
    atLimit += std::string ((size_t) orvane::settings::maxSettingsFileBytes - 13 - atLimit.size(), ' ') + "</PROPERTIES>";

    // The argument must already be escaped, as it goes into the attribute unchanged.
    const auto value = [] (const std::string& escaped) { return "<PROPERTIES><VALUE name=\"k\" val=\"" + escaped + "\"/></PROPERTIES>"; };

    // In the value cases the first character counts after decoding and after leading whitespace:
    // &lt; and &#x3C; both stand for '<', and the whitespace may be a line feed reference or a
    // no-break space. The same character further inside the value is accepted.
    const struct { const char* what; std::string content; bool readable; } cases[] = {
        { "written by JUCE", good, true },
        { "64 levels", nested (63), true },
        { "65 levels", nested (64), false },
        { "65,000 nested elements", nested (65000), false },
        { "1 MiB", atLimit, true },
        { "a byte over 1 MiB", atLimit + "\n", false },
        // JUCE parses a value that begins with '<' as XML when it saves, and writes back what
        // its parser made of it.
        { "a value holding '<'", value ("x &lt; y &#60; z"), true },
        { "a value beginning with '<'", value ("&lt;a&gt;/&lt;b&gt;"), false },
        { "a value beginning with '<' after whitespace", value (" &#10;\xc2\xa0&#x3C;a/&gt;"), false },
        { "text, comments and character data", "<PROPERTIES><!-- c --><VALUE name=\"k\"><b>x &amp; &#xE9;<![CDATA[<<]]></b></VALUE></PROPERTIES>", true },
        // JUCE reads a value's elements back on one line, and crashes on an element after text.
        { "text before an element", "<PROPERTIES><VALUE name=\"k\"><b>x<c/><d/></b></VALUE></PROPERTIES>", false },
        { "text after an element", "<PROPERTIES><VALUE name=\"k\"><b><c/>x</b></VALUE></PROPERTIES>", false },
        { "a document type", "<!DOCTYPE p [<!ENTITY a \"aaaa\">]><PROPERTIES/>", false },
        { "a processing instruction", "<PROPERTIES><?php x ?></PROPERTIES>", false },
        { "a reference to no character", "<PROPERTIES><VALUE name=\"k\" val=\"&#xd800;\"/></PROPERTIES>", false },
        { "text after the element", "<PROPERTIES/>text", false },
        { "unclosed", "<PROPERTIES><VALUE></PROPERTIES>", false },
        { "cut off", good.substr (0, good.size() / 2), false },
        { "malformed UTF-8", "<PROPERTIES><VALUE name=\"k\" val=\"\xc3\"/></PROPERTIES>", false },
        { "JUCE's binary form", "PROP\x01\0\0\0", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (isReadableSettingsContent (c.content.data(), c.content.size()), c.readable);
    }
}

TEST_F (SettingsFolder, ADamagedFileIsMovedAsideOnceAndTheLogSaysSo)
{
    // Absent, empty and good files are left as they are.
    orvane::test::CapturingLogger log;
    EXPECT_EQ (prepareSettingsFileForReading (file), State::readable);
    write ("");
    EXPECT_EQ (prepareSettingsFileForReading (file), State::readable);
    write (writtenByJuce());
    EXPECT_EQ (prepareSettingsFileForReading (file), State::readable);
    // Calling writtenByJuce again yields the same text, so this shows that the good file was not
    // altered.
    EXPECT_EQ (file.loadFileAsString().toStdString(), writtenByJuce());
    EXPECT_FALSE (aside.exists());
    EXPECT_TRUE (log.lines.isEmpty());

    // Two damages: the later one is kept beside the file.
    for (const auto& damage : { nested (65000), std::string ("<PROPERTIES>") })
    {
        // The first damage is well formed but too deep, the second is cut off. On the second pass
        // a file set aside already exists, so the move has to replace it.
        write (damage);
        EXPECT_EQ (prepareSettingsFileForReading (file), State::setAside);
        EXPECT_FALSE (file.exists());
        EXPECT_EQ (aside.loadFileAsString().toStdString(), damage);
    }

    // Only the file set aside remains; repeated damage does not pile up copies.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    ASSERT_EQ (log.lines.size(), 2);
    EXPECT_TRUE (log.lines[1].contains (file.getFullPathName()) && log.lines[1].contains ("moved aside as ORVANE.ui.damaged"))
        << log.lines[1];

    // A FIFO would block the reader: it goes aside unopened.
    ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (prepareSettingsFileForReading (file), State::setAside);
    EXPECT_FALSE (file.exists());
}

TEST_F (SettingsFolder, ASharedFileOverADamagedOneStartsFromTheDefaultsAndSavesAGoodFile)
{
    auto options = makeGlobalSettingsOptions();
    // A negative delay turns off JUCE's timed saving, so the file changes only where the test asks
    // for it.
    options.millisecondsBeforeSaving = -1;
    write (nested (65000));

    // The check runs inside the constructor: by the next line the damaged file has been moved and
    // no key was taken from it.
    SharedSettingsFile settings (file, options);
    EXPECT_TRUE (settings.getAllProperties().getAllKeys().isEmpty());
    EXPECT_TRUE (aside.existsAsFile());
    EXPECT_FALSE (file.exists());

    settings.setValue ("skin", "Graphite");
    ASSERT_TRUE (settings.save());
    const auto saved = file.loadFileAsString().toStdString();
    EXPECT_TRUE (isReadableSettingsContent (saved.data(), saved.size()));

    // Damaged again by another process before this copy saves: set aside, and this copy's
    // keys written over nothing.
    write (nested (65000));
    // Only scale is set here. The skin found on disk afterwards comes from this object's memory,
    // as the damaged file had nothing to merge.
    settings.setValue ("scale", 1.25);
    ASSERT_TRUE (settings.save());
    // Without this the second object could write to the file it is only meant to read.
    options.doNotSave = true;
    juce::PropertiesFile onDisk (file, options);
    EXPECT_EQ (onDisk.getValue ("skin"), "Graphite");
    EXPECT_EQ (onDisk.getValue ("scale"), "1.25");

    write (nested (65000));
    // Unlike a save, a reload over damage also drops the keys held in memory, and it still returns
    // true.
    EXPECT_TRUE (settings.reload());
    EXPECT_TRUE (settings.getAllProperties().getAllKeys().isEmpty());
}

// Its own process (tests/SeparateProcessSuites.txt): the global settings file is read once per
// process, by the first processor.
TEST (DamagedGlobalSettings, AProcessorIsCreatedOverADamagedFileWithTheDefaults)
{
    auto options = makeGlobalSettingsOptions();
    const auto file = orvane::platform::getUserApplicationDataFolder().getChildFile ("Orvane").getChildFile ("ORVANE.ui");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // A file of the settings' form that says no to participation, 65,000 levels deep.
    const auto damage = nested (65000);
    // The entry goes in before the first <a>, directly inside the settings element. If any part of
    // the damaged file were used, participation would read as off, whereas the default is on.
    const auto withdrawn = damage.substr (0, damage.find ("<a>")) + "<VALUE name=\"" + genesisParticipationKey + "\" val=\"0\"/>"
                           + damage.substr (damage.find ("<a>"));
    ASSERT_TRUE (file.replaceWithData (withdrawn.data(), withdrawn.size()));

    // The file has to be in place before this line, since the settings are read while the
    // processor is created.
    CopperWrenAudioProcessor processor;
    EXPECT_TRUE (processor.isGenesisParticipationEnabled()) << "the default";
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (file.getSiblingFile ("ORVANE.ui.damaged").loadFileAsString().toStdString(), withdrawn);

    // No save is requested, yet the file is read right below, so the setter has to have written it
    // by the time it returns.
    processor.setGenesisParticipationEnabled (false);
    options.doNotSave = true;
    const auto saved = file.loadFileAsString().toStdString();
    EXPECT_TRUE (isReadableSettingsContent (saved.data(), saved.size()));
    EXPECT_EQ (juce::PropertiesFile (file, options).getValue (genesisParticipationKey), "0");
}

// Neither check contains the other: a value beginning with '<' passes only as state, while
// comments, text and a byte-order mark pass only as settings. The settings check does not insist
// on the name PROPERTIES, since the root here is R.
TEST (SettingsFileCheck, TakesWhatJuceWritesBeyondTheSavedStateFormAndNoMore)
{
    // Each text inside a root element R; what a host's state may hold and what a settings file may.
    const struct { const char* what; std::string text; bool state; bool settings; } cases[] = {
        { "elements and attributes", "<R a=\"x &lt; y\" b='&#x41;'><c/><d e=\"1\"></d></R>", true, true },
        { "a value beginning with '<'", "<R a=\"&lt;b/&gt;\"/>", true, false },
        { "a comment inside", "<R><!-- c --></R>", false, true },
        { "comments around", "<!-- a --><R/><!-- b -->", false, true },
        { "a byte-order mark", "\xef\xbb\xbf<R/>", false, true },
        { "text in an element", "<R><b>x</b><c/></R>", false, true },
        { "character data", "<R><b><![CDATA[&#xd800; <<]]></b></R>", false, true },
        { "empty character data before an element", "<R><b><![CDATA[]]><c/></b></R>", false, false },
        { "a reference to no character in text", "<R><b>&#xd800;</b></R>", false, false },
        { "a reference written &#X", "<R a=\"&#X41;\"/>", false, true },
        { "a name beyond ASCII", "<R><\xc3\xa9/></R>", false, true },
        { "a name starting with a digit", "<R><1x/></R>", false, true },
        { "a malformed reference", "<R a=\"&#x;\"/>", false, false },
        { "an unclosed comment", "<R><!-- c </R>", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (StateBlob::isSafeStateXml (c.text.data(), c.text.size(), StateBlob::maxXmlNesting), c.state);
        EXPECT_EQ (isReadableSettingsContent (c.text.data(), c.text.size()), c.settings);
    }
}
