#include "ForgePageFixture.h"

#include "Forge/ForgePresetFiles.h"
#include "Platform/Folders.h"
#include "Support/TestSandbox.h"
#include "UI/Forge/ForgePagePalette.h"
#include "UI/Foundation/SkinCatalogue.h"

#include <sys/stat.h>

namespace
{
struct ForgeFiles : ForgePageFixture
{
    // Declared ahead of folder because members are constructed in order: the sandbox has to exist
    // before getTempFolder() is asked for a path, and it is destroyed after the members below it.
    orvane::test::TestSandbox sandbox;
    juce::File folder = orvane::platform::getTempFolder().getChildFile ("forge-page-files");
    std::vector<ForgeFileRequest> requests;
    // What the replaced dialog hands back. It has to be set before a button is clicked; left as an
    // empty File it plays the part of a cancelled dialog.
    juce::File answer;

    ForgeFiles()
    {
        folder.createDirectory();
        // The callback runs before chooseFile returns, so no real dialog opens. The request is
        // stored first, which lets a test check the title, pattern and direction the page asked
        // for.
        page->chooseFile = [this] (const ForgeFileRequest& request, std::function<void (const juce::File&)> done) {
            requests.push_back (request);
            done (answer);
        };
    }

    /** The page's state that a load must leave alone. */
    juce::String pageState() const { return page->captureSnapshot().toText(); }
};

/** A stream that takes a few bytes and then refuses every write, as a full disk does. */
struct FailingStream final : juce::OutputStream
{
    void flush() override {}
    bool setPosition (juce::int64 p) override
    {
        position = p;
        return true;
    }
    juce::int64 getPosition() override { return position; }
    bool write (const void*, size_t size) override
    {
        // The limit is inclusive: at position 4000 a write of 96 bytes passes and lands on 4096,
        // while one of 97 is refused. A refused write leaves the position where it was, and the
        // data itself is not kept.
        if (position + (juce::int64) size > 4096)
            return false;

        position += (juce::int64) size;
        return true;
    }

    juce::int64 position = 0;
};
} // namespace

TEST_F (ForgeFiles, SaveWritesOneLineAndLoadRestoresThePageWithoutSending)
{
    page->presetNameEditor.setText ("Untitled", false);
    page->xyPad->x = 0.2f;
    page->xyPad->y = 0.9f;
    // The range is given back to front on purpose. After the round trip the start is expected to
    // be 0.3 and the end 0.7.
    page->setZRange (0.7f, 0.3f);
    page->finishChooser.setSelectedId (2, juce::dontSendNotification);
    chooseRecipe (2, 5); // Metallic Bell
    page->getCornerGenerator (2)->setParameter ("a.a.ratio", 3.5f);
    const auto saved = pageState();

    // The chosen name carries a foreign extension. The page has to replace it, so the file looked
    // for below is bass.orvaneforge and not bass.json or bass.json.orvaneforge.
    answer = folder.getChildFile ("bass.json");
    page->saveButton.triggerClick();
    settle();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].title, "Save Forge Preset");
    EXPECT_EQ (requests[0].pattern, "*.orvaneforge");
    EXPECT_TRUE (requests[0].saving);

    const auto file = folder.getChildFile ("bass.orvaneforge");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_FALSE (text.startsWith ("\xef\xbb\xbf"));
    EXPECT_TRUE (shown.empty());

    // A fresh page loads it back: corners, tweaks, puck, Z, finish and the sanitised name.
    ForgePanel other (processor);
    other.showMessage = page->showMessage;
    const auto committedBefore = other.readCommittedForgeJson (1);
    other.loadPresetFile (file);
    EXPECT_EQ (other.getCornerRecipeId (2), 5);
    EXPECT_FLOAT_EQ (other.getCornerGenerator (2)->getParameter ("a.a.ratio"), 3.5f);
    EXPECT_FLOAT_EQ (other.xyPad->x, 0.2f);
    EXPECT_FLOAT_EQ (other.xyPad->y, 0.9f);
    EXPECT_FLOAT_EQ (other.getZStart(), 0.3f);
    EXPECT_FLOAT_EQ (other.getZEnd(), 0.7f);
    EXPECT_EQ (other.finishChooser.getSelectedId(), 2);
    // The name was entered as "Untitled", which does not survive the round trip: the loaded page
    // shows the default name in its place.
    EXPECT_EQ (other.presetNameEditor.getText(), "MyForgeSound");
    EXPECT_EQ (other.getSendStatus(), ForgeSendStatus::idle);
    EXPECT_EQ (other.readCommittedForgeJson (1), committedBefore) << "loading sends nothing";
    juce::ignoreUnused (saved);
}

TEST_F (ForgeFiles, ASaveThatCannotBeWrittenSaysSo)
{
    // A plain file stands where a directory would be needed. Nothing can be created beneath it
    // whatever the user's permissions are, so the save fails on any account.
    const auto blocker = folder.getChildFile ("plain");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    answer = blocker.getChildFile ("bass");
    page->savePresetFile();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].title, "Save Error");
    // The message names the path that was really tried, with the extension already added, not the
    // bare "bass" the dialog returned.
    EXPECT_EQ (shown[0].text, "Could not save preset to file: " + blocker.getChildFile ("bass.orvaneforge").getFullPathName());
}

TEST_F (ForgeFiles, LoadRefusesWhatIsNotAPresetAndChangesNothing)
{
    const auto fifo = folder.getChildFile ("pipe.orvaneforge");
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. A
    // loader that simply opened it would hang the test instead of failing it, so the page must
    // refuse the file by its kind.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto big = folder.getChildFile ("big.orvaneforge");
    // This is well-formed JSON with a name of 2 << 20 = 2097152 characters, so its size is the
    // reason for refusal, not its syntax.
    big.replaceWithText ("{\"OrvaneForgePreset\": {\"presetName\": \"" + juce::String::repeatedString ("x", 2 << 20) + "\"}}");
    const auto broken = folder.getChildFile ("broken.orvaneforge");
    broken.replaceWithText ("{x");
    const auto empty = folder.getChildFile ("empty.orvaneforge");
    empty.create();

    const auto before = pageState();

    for (const auto& file : { broken, empty, fifo, big })
    {
        // Cleared for each file, so that the count of one below belongs to this load and not to an
        // earlier one.
        shown.clear();
        answer = file;
        page->loadButton.triggerClick();
        settle();
        ASSERT_EQ (shown.size(), 1u) << file.getFileName();
        EXPECT_EQ (shown[0].title, "Load Error");
        EXPECT_EQ (shown[0].text, "Invalid JSON in preset file.");
        EXPECT_EQ (pageState(), before) << file.getFileName();
    }

    // A JSON that is not an object is ignored without a word; a cancelled dialog does nothing.
    shown.clear();
    // The same path is reused with text that parses. An array therefore takes a different way out
    // from the syntax errors above: no message, but still no change to the page.
    broken.replaceWithText ("[1, 2]");
    page->loadPresetFile (broken);
    page->loadPresetFile ({});
    EXPECT_TRUE (shown.empty());
    EXPECT_EQ (pageState(), before);
}

TEST_F (ForgeFiles, TheLibraryKeepsNamesInItsFolderAndTheOscillatorsListThem)
{
    // The file name and the stored preset name are checked apart, because characters unfit for a
    // path are replaced in the first but kept in the second.
    struct Case
    {
        const char* entered;
        const char* file;
        const char* presetName;
    };

    // Outer blanks are trimmed from both names, so " a/b:c " is stored as "a/b:c" and filed as
    // a_b_c. Blank input falls back to Untitled_Forge for both, while ".." and "../x" fall back
    // for the file name alone.
    const Case cases[] { { "   ", "Untitled_Forge.orvaneforge", "Untitled_Forge" },
                         { "..", "Untitled_Forge.orvaneforge", ".." },
                         { "../x", "Untitled_Forge.orvaneforge", "../x" },
                         { "two\nlines", "two_lines.orvaneforge", "two\nlines" },
                         { " a/b:c ", "a_b_c.orvaneforge", "a/b:c" } };

    const auto library = getForgeUserLibraryFolder();

    for (const auto& c : cases)
    {
        shown.clear();
        // The first argument is the dialog's result: 1 confirms the save, and 0, used further
        // down, cancels it.
        page->finishUserLibrarySave (1, c.entered);
        const auto file = library.getChildFile (c.file);
        ASSERT_TRUE (file.existsAsFile()) << c.entered;
        EXPECT_EQ (ForgePresetSnapshot::fromJson (juce::JSON::parse (file.loadFileAsString())).presetName, c.presetName);
        ASSERT_EQ (shown.size(), 1u);
        EXPECT_EQ (shown[0].title, "Saved");
        EXPECT_EQ (shown[0].text, juce::String ("Saved to Forge Library: ") + c.file);
    }

    // Five saves leave three files because the first three cases share Untitled_Forge.orvaneforge
    // and overwrite one another. The name parsed back in each round shows that the newer content
    // won.
    EXPECT_EQ (library.getNumberOfChildFiles (juce::File::findFiles), 3);
    EXPECT_EQ (library.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 0) << "nothing escaped the folder";
    EXPECT_EQ (page->presetNameEditor.getText(), "a/b:c");

    juce::StringArray listed;

    for (const auto& file : processor.getWavetables().files.getForgePresetFiles())
        listed.add (file.getFileName());

    EXPECT_TRUE (listed.contains ("a_b_c.orvaneforge")) << listed.joinIntoString (", ");

    // Cancel does nothing; a folder that cannot be made shows nothing either.
    shown.clear();
    page->finishUserLibrarySave (0, "never");
    EXPECT_FALSE (library.getChildFile ("never.orvaneforge").exists());
    const auto blocker = folder.getChildFile ("not-a-folder");
    blocker.replaceWithText ("x");
    // The library is redirected to a path beneath a plain file, so creating the folder must fail.
    // Neither "Saved" nor an error may be shown then.
    page->userLibraryFolder = [blocker] { return blocker.getChildFile ("Forge"); };
    page->finishUserLibrarySave (1, "lost");
    EXPECT_TRUE (shown.empty());
}

TEST_F (ForgeFiles, ExportWritesTheSweepOrSaysItFailedAndKeepsTheOldFile)
{
    answer = folder.getChildFile ("sweep");

    // The second round exports over the file made by the first, so two messages are expected and
    // the later one proves that overwriting works.
    for (int round = 0; round < 2; ++round)
        page->exportButton.triggerClick(), settle();

    const auto wavFile = folder.getChildFile ("sweep.wav");
    ASSERT_EQ (shown.size(), 2u);
    EXPECT_EQ (shown[1].title, "Export Successful");
    EXPECT_EQ (shown[1].text, "Wavetable exported to:\n" + wavFile.getFullPathName());
    EXPECT_FALSE (shown[1].warning);

    juce::WavAudioFormat wav;
    // The reader takes over the stream, and the true argument has the stream deleted as well if no
    // reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (wavFile), true));
    ASSERT_NE (reader, nullptr);
    // 524288 is 256 frames of 2048 samples.
    EXPECT_EQ (reader->lengthInSamples, 524288) << "the file format itself is the file writer's test";

    // Frame 128 of the sweep is the page's blend at that Z, finished.
    juce::AudioBuffer<float> back (1, 524288);
    reader->read (&back, 0, 524288, 0, true, false);
    // Releases the file handle before the same path is read and written again below.
    reader.reset();
    float peak = 0.0f;

    // Frame 128 starts at sample 128 * 2048 = 262144, the middle of the sweep. The bounds below
    // rule out a silent frame and one that reaches full scale.
    for (int i = 0; i < 2048; ++i)
        peak = std::max (peak, std::abs (back.getSample (0, 128 * 2048 + i)));

    EXPECT_GT (peak, 0.05f);
    EXPECT_LE (peak, 0.981f);

    juce::MemoryBlock before;
    wavFile.loadFileAsData (before);
    shown.clear();
    // The whole sweep is far larger than the 4096 bytes this stream accepts, so the export breaks
    // off part way. The byte comparison below then proves that the earlier file was left intact.
    page->openExportStream = [] (const juce::File&) { return std::make_unique<FailingStream>(); };
    page->writeWavetableFile (wavFile);
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_TRUE (shown[0].warning);
    EXPECT_EQ (shown[0].title, "Export Failed");
    EXPECT_EQ (shown[0].text, "Could not write to file:\n" + wavFile.getFullPathName());
    juce::MemoryBlock after;
    wavFile.loadFileAsData (after);
    EXPECT_EQ (after, before);
}

//==============================================================================
TEST_F (ForgeFiles, EveryWidgetTakesTheLightColoursAndGivesThemBackInTheDark)
{
    const auto light = lightSkinScheme();
    ASSERT_TRUE (light.isLightScheme());
    page->applySkinPalette (light);
    const auto p = makeForgePagePalette (light);
    // The two blends must run in this order. An opaque channel at 200, with highlightStrong at 100
    // and highlightTrace at 0, goes to about 195 and then to about 180.
    const auto tint = p.background.interpolatedWith (p.highlightStrong, 0.045f).interpolatedWith (p.highlightTrace, 0.08f);

    struct Probe
    {
        juce::Component* component;
        int id;
        juce::Colour expected;
    };

    auto& knob = *page->getInspectorRows().front().knob;
    // The probes hold plain pointers into the page, including its first inspector row, and are
    // used again after the second skin. Nothing in between may rebuild those rows.
    const Probe probes[] {
        { &page->mutationAmountSlider, juce::Slider::textBoxBackgroundColourId, p.controlFill },
        { &knob, juce::Slider::textBoxTextColourId, p.text },
        { page->getInspectorRows().front().label.get(), juce::Label::textColourId, p.textSecondary },
        { &page->finishChooser, juce::ComboBox::backgroundColourId, p.comboBackground },
        { &page->subPresetChooser, juce::ComboBox::outlineColourId, p.comboOutline },
        { page->cornerRecipeChoosers[0].get(), juce::ComboBox::backgroundColourId, tint },
        { page->cornerRecipeChoosers[3].get(), juce::ComboBox::textColourId, p.comboText },
        { &page->osc2Toggle, juce::ToggleButton::tickColourId, p.activeAccent },
        { &page->lastEditToggle, juce::ToggleButton::textColourId, p.text },
        { &page->finishLabel, juce::Label::textColourId, p.textSecondary },
        { &page->autoSendLabel, juce::Label::backgroundColourId, juce::Colours::transparentBlack },
        { &page->presetNameEditor, juce::TextEditor::outlineColourId, p.controlOutline },
        { &page->resetButton, juce::TextButton::buttonColourId, p.clearColour },
    };

    for (const auto& probe : probes)
        EXPECT_EQ (probe.component->findColour (probe.id), probe.expected) << probe.component->getName() << " " << probe.id;

    // The corner figures take the deepened corner colours and the light style's override.
    const auto& corner = *page->cornerVisualizers[1];
    EXPECT_TRUE (corner.hasStyleOverride());
    // An opacity of 0.96 gives 0.96 * 255 = 244.8, rounded to 245.
    EXPECT_EQ (corner.getPrimaryColour().getAlpha(), (juce::uint8) juce::roundToInt (0.96f * 255.0f));
    EXPECT_LT (corner.getPrimaryColour().getBrightness(), p.corners[1].primary.getBrightness());
    EXPECT_FLOAT_EQ (corner.getStyleOverride().lineFactor, 1.42f);

    page->applySkinPalette (makeDefaultSkinColourScheme());

    // Going dark has to remove the colours set on the widgets, not set dark ones.
    // isColourSpecified looks at the component alone, whereas findColour would also accept a
    // colour from the look-and-feel.
    for (const auto& probe : probes)
        if (probe.component != &page->resetButton)
        {
            EXPECT_FALSE (probe.component->isColourSpecified (probe.id)) << probe.component->getName() << " " << probe.id;
        }

    EXPECT_FALSE (corner.hasStyleOverride());
    EXPECT_EQ (corner.getPrimaryColour(), makeForgePalette().corners[1].primary);
}
