/*
 * Tests the sample side of the oscillator panel against a real processor and real audio files:
 * loading, locating, revealing, converting and clearing a sample, dropping files, the context
 * menus and the edits made on the sample display. The fixture writes tones into a scratch folder
 * and catches menus, so a test answers a menu by calling the stored callback with an item id.
 * Loading and converting finish later, so tests pump messages until the slot or the conversion
 * reports its state. Edits are followed through to their end, which is one parameter gesture or,
 * with note writing armed, a lock on the selected note. The last tests cover the telemetry that
 * carries grains from the voices to the display, partly with a second thread rendering audio.
 */
#include "OscillatorPanelTestSupport.h"

#include "Processor/OscillatorSampleSlots.h"
#include "UI/Editor/MenuWalk.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Oscillator/GrainFieldTelemetry.h"
#include "UI/Sample/SampleFileNames.h"
#include "Voice/SynthVoice.h"
#include "Wavetables/SampleFixtures.h"
#include "Wavetables/WavFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

using namespace orvane::test;

namespace
{
/** A menu's, or a drop-down's, entries (MenuWalk.h). */
juce::StringArray describe (juce::ComboBox& box) { return describeMenuItems (*box.getRootMenu()); }

// Overload for a menu that was caught, so drop-downs and pop-ups are compared in the same text
// form: id, text, then a mark such as "(off)" or "(ticked)".
juce::StringArray describe (const juce::PopupMenu& menu) { return describeMenuItems (menu); }

/** A 480-sample-period tone of `length` frames at 48 kHz in the format. */
juce::File writeTone (const juce::File& file, juce::AudioFormat& format, int channels = 1, int length = 9600)
{
    // An output stream on an existing file appends to it, so an old file must go first or the new
    // audio would follow the old bytes.
    file.deleteFile();
    const auto tone = sine (length, 480.0, 0.5f);
    // The stream is released because the writer takes it over. The file is complete only when the
    // writer is destroyed at the end of this function, which finishes the header, so callers can
    // read it as soon as they have the result.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (file.createOutputStream().release(), 48000.0, (unsigned int) channels, 16, {}, 0));
    // Every channel points at the same tone, so a stereo file needs no second buffer.
    std::vector<const float*> data ((size_t) channels, tone.data());
    writer->writeFromFloatArrays (data.data(), channels, length);
    return file;
}

struct SampleFixture : PanelFixture
{
    ScratchFolder folder;
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    // Filled in step with results: the callback at an index answers the menu at the same index,
    // and the last entries belong to the menu launched most recently.
    std::vector<juce::PopupMenu> menus;
    std::vector<std::function<void (int)>> results;

    // Makes the panel count as visible without a window and stores each menu it launches. The
    // lambda refers to the fixture, which holds the lists for the whole test.
    OscillatorPanel& makeCatching (int oscillator)
    {
        auto& panel = make (oscillator);
        panel.isOnScreen = [] { return true; };
        panel.launchMenu = [this] (juce::PopupMenu menu, juce::PopupMenu::Options, std::function<void (int)> done) {
            menus.push_back (std::move (menu));
            results.push_back (std::move (done));
        };
        return panel;
    }

    OscillatorSampleState slot (int oscillator) { return processor.getSampleSlots().getOscillatorSampleState (oscillator); }

    // Loading finishes later, so this pumps messages until the slot reaches the state, and returns
    // false if it does not get there in time. Callers assert on it, since the checks that follow
    // mean nothing before then.
    bool settlesAt (int oscillator, OscillatorSampleSlotState state)
    {
        return pumpMessagesUntil ([&] { return slot (oscillator).state == (int) state; });
    }

    // The counter must already be listening to the parameter, otherwise its gestures are not
    // recorded.
    int gesturesOf (const juce::String& id, GestureCounter& counter)
    {
        return counter.begun[parameters.getParameter (id)->getParameterIndex()];
    }
};

//==============================================================================
TEST (SampleFileNames, SupportedNamesTakeTheExtensionOfTheNameAfterEitherSeparator)
{
    // The extension must come from the last part of the path, with both slashes as separators on
    // every platform. In "C:\a.wav\readme" the ".wav" belongs to a folder, so the name is refused.
    // Upper and mixed case extensions are accepted.
    const std::pair<const char*, bool> cases[] = {
        { "/samples/kick.WAV", true },
        { "C:\\Samples\\Snare.AIFF", true },
        { "x.Aif", true },
        { "loop.flac", true },
        { "/a.wav/readme", false },
        { "C:\\a.wav\\readme", false },
        { "/samples.d/kick", false },
        { "noextension", false },
        { "notes.txt", false },
        { "/folder.flac\\clip", false },
    };

    for (const auto& [path, supported] : cases)
        EXPECT_EQ (isSupportedSampleFileName (juce::String (path)), supported) << path;
}

// Takes one slot through empty, loaded and failed and compares everything the user can read in
// each state, because label, tooltip, menu items and display are all filled from the same slot
// record.
TEST_F (SampleFixture, TheSlotShowsEachStateInItsLabelTooltipStatusAndItems)
{
    auto& panel = makeCatching (1);
    setEngine (1, 2, false);
    panel.refreshSampleSlot();

    EXPECT_EQ (panel.sampleSlotDropdown.getTextWhenNothingSelected(), "Load...");
    EXPECT_EQ (panel.sampleSlotDropdown.getTooltip(), "Load or manage sample slot");
    // With an empty slot only opening the sample bay and loading are enabled. The drop-down lists
    // the conversions in one flat row of items, unlike the pop-up menu further down.
    EXPECT_EQ (describe (panel.sampleSlotDropdown),
               juce::StringArray ({ "[OSC A SAMPLE]", "20 Open Sample Bay...", "---", "1 Load Sample...", "2 Locate Missing Sample... (off)",
                                    "3 Clear Sample (off)", "---", "10 Convert WT: Single Cycle (off)", "11 Convert WT: Texture 64 (off)",
                                    "12 Cancel Conversion (off)", "---", "4 Show in File Manager (off)", "5 Copy Path (off)" }));

    // A stereo 48 kHz sample of 96000 frames, named longer than the label.
    const auto file = writeTone (folder["a sample with a long name.wav"], wav, 2, 96000);
    panel.handleSampleSlotMenuResult (0, {});
    processor.getSampleSlots().loadOscillatorSample (1, file);
    ASSERT_TRUE (settlesAt (1, OscillatorSampleSlotState::loaded));
    panel.refreshSampleSlot();

    // The label drops the extension and keeps 18 characters, here "a sample with a lo".
    EXPECT_EQ (panel.sampleSlotDropdown.getTextWhenNothingSelected(), juce::String ("a sample with a long name").substring (0, 18));
    // The length is 96000 frames / 48000 Hz = 2.00 s.
    EXPECT_TRUE (panel.sampleSlotDropdown.getTooltip().contains (file.getFullPathName() + "\n2 ch / 48000 Hz / 2.00 s"))
        << panel.sampleSlotDropdown.getTooltip();
    // The index counts headings and separators too: 0 is the title, 1 is item 20, 2 a line, 3 is
    // item 1 and 4 is item 2. Comparing the whole text also shows that the item is enabled, since
    // "(off)" would follow it otherwise.
    EXPECT_EQ (describe (panel.sampleSlotDropdown)[4], "2 Locate Missing Sample...") << "a stored record";
    EXPECT_EQ (describe (panel.sampleSlotDropdown)[7], "10 Convert WT: Single Cycle");
    EXPECT_EQ (describe (panel.sampleSlotDropdown)[11], "4 Show in File Manager");
    EXPECT_EQ (panel.sampleDisplay->getSampleInfo().state, 2);
    EXPECT_EQ (panel.sampleDisplay->getSampleInfo().lengthSamples, 96000);
    EXPECT_FALSE (panel.sampleDisplay->getOverview().empty()) << "the display draws the voices' sample";

    // The pop-up menu: the conversions in their sub-menu.
    panel.showSampleBayMenu();
    ASSERT_EQ (menus.size(), 1u);
    // The pop-up puts the conversions one level down. The parent entry has id 0 and its children
    // are indented by two spaces in the description.
    EXPECT_TRUE (describe (menus.back()).contains ("0 Convert to Wavetable")) << describe (menus.back()).joinIntoString ("|");
    EXPECT_TRUE (describe (menus.back()).contains ("  10 Single Cycle"));
    EXPECT_TRUE (describe (menus.back()).contains ("  11 Texture 64"));

    // An error after the file moved: its label, tooltip and status; reveal off.
    const auto stored = file.getFullPathName();
    // Moving the file leaves the slot with a stored path that leads nowhere, which is what has to
    // turn off the reveal item.
    ASSERT_TRUE (file.moveFileTo (folder["moved.wav"]));
    processor.getSampleSlots().setOscillatorSampleError (1, "Kaputt");
    panel.refreshSampleSlot();
    EXPECT_EQ (panel.sampleSlotDropdown.getTextWhenNothingSelected(), "Error");
    EXPECT_TRUE (panel.sampleSlotDropdown.getTooltip().endsWith ("Kaputt"));
    EXPECT_EQ (panel.sampleDisplay->getSampleInfo().statusText, "Kaputt");
    EXPECT_TRUE (describe (panel.sampleSlotDropdown)[11].endsWith ("(off)")) << "the stored path names no file now";
}

// Walks through the menu actions in an order where each needs the result of the one before: load,
// locate after a move, reveal and copy, convert, cancel, clear.
TEST_F (SampleFixture, EveryActionOfTheMenusWorksOnRealFiles)
{
    auto& panel = makeCatching (2);
    std::vector<OscillatorPanel::ChooserRequest> asked;
    juce::File answer;
    // Replaces the file chooser for as long as this test runs. It answers at once with whatever
    // answer holds at that moment, so changing that variable changes the next reply. The lambda
    // refers to local variables, which is why the launcher is reset on the last line.
    OscillatorPanel::chooserLauncher() = [&] (const OscillatorPanel::ChooserRequest& request, std::function<void (const juce::File&)> done) {
        asked.push_back (request);
        done (answer);
    };

    for (auto* format : std::initializer_list<juce::AudioFormat*> { &wav, &aiff, &flac })
    {
        SCOPED_TRACE (format->getFormatName());
        answer = writeTone (folder["tone" + format->getFileExtensions()[0]], *format);

        // Load through the drop-down: the chooser, the Sample engine, the slot.
        setEngine (2, 0, false);
        // Item 1 is picked anew for each format. A drop-down reports only a change of selection,
        // so this works only because the panel sets the selection back to 0 after every choice.
        panel.sampleSlotDropdown.setSelectedId (1, juce::sendNotificationSync);
        ASSERT_EQ (asked.back().title, "Select a Sample File");
        // The engine was set to 0 just before, so the value 2 shows that loading itself switches
        // to the Sample engine.
        EXPECT_EQ (plainOf (processor, "OSC2_ENGINE_TYPE"), 2.0f);
        ASSERT_TRUE (settlesAt (2, OscillatorSampleSlotState::loaded));
        EXPECT_EQ (panel.sampleSlotDropdown.getSelectedId(), 0) << "the drop-down never keeps a choice";
    }

    // Locate after the file moved.
    // The new folder's name is shell text: it must reach the file manager as a name only.
    const auto moved = folder["a $(touch pwned) `id` \"q\"/tone.flac"];
    moved.getParentDirectory().createDirectory();
    // After the loop, answer names the FLAC file, the last one loaded, so the slot's stored path
    // is the one that stops being valid here.
    ASSERT_TRUE (answer.moveFileTo (moved));
    answer = moved;
    panel.handleSampleSlotMenuResult (2, {});
    EXPECT_EQ (asked.back().title, "Locate Missing Sample");
    ASSERT_TRUE (settlesAt (2, OscillatorSampleSlotState::loaded));
    EXPECT_EQ (slot (2).originalPath, moved.getFullPathName());

    // Reveal and copy: the path captured with the menu, through the seams.
    std::vector<juce::StringArray> launched;
    juce::StringArray copied;
    panel.revealLauncher = [&] (const juce::StringArray& command) { launched.push_back (command); return true; };
    panel.copyToClipboard = [&] (const juce::String& text) { copied.add (text); };
    panel.showSampleBayMenu();
    // One menu is answered twice, first with reveal and then with copy, so both actions use the
    // path that belonged to the menu when it was built.
    results.back() (4);
    results.back() (5);
    ASSERT_EQ (launched.size(), 1u);
    // The command is a list with the program and the folder as separate elements. The folder's
    // quotes, spaces and dollar sign must arrive unchanged in one element, with nothing added or
    // split.
    EXPECT_EQ (launched[0], juce::StringArray (juce::String ("xdg-open"), moved.getParentDirectory().getFullPathName()));
    EXPECT_EQ (copied, juce::StringArray (moved.getFullPathName()));

    // A real conversion to its end, one cancelled, then clear.
    panel.handleSampleSlotMenuResult (10, {});
    // Waits for the first conversion to finish, because the next one can only be started when none
    // is running.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor.getSampleToWavetableStatus (2).state == SampleToWavetableStatus::done; }));
    panel.refreshSampleSlot();
    EXPECT_EQ (panel.sampleDisplay->getSampleInfo().statusText, processor.getSampleToWavetableStatus (2).message);

    panel.handleSampleSlotMenuResult (11, {});
    // Read without pumping messages after the start, so the conversion still counts as running and
    // the menu must already offer to cancel it.
    EXPECT_EQ (describe (panel.sampleSlotDropdown)[9], "12 Cancel Conversion") << "running: cancel on";
    EXPECT_TRUE (describe (panel.sampleSlotDropdown)[7].endsWith ("(off)")) << "running: no second conversion";
    panel.sampleSlotDropdown.setSelectedId (12, juce::sendNotificationSync);
    // Cancelling races with the conversion's own end, so done and any state after it are accepted.
    // The comparison depends on the order of the enum: states that mean still working have to come
    // before done.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor.getSampleToWavetableStatus (2).state >= SampleToWavetableStatus::done; }));
    panel.refreshSampleSlot();
    EXPECT_EQ (panel.sampleDisplay->getSampleInfo().statusText, processor.getSampleToWavetableStatus (2).message)
        << "a cancelled (or finished) conversion says so";

    panel.handleSampleSlotMenuResult (3, {});
    EXPECT_EQ (slot (2).state, (int) OscillatorSampleSlotState::empty);
    EXPECT_EQ (panel.sampleSlotDropdown.getTextWhenNothingSelected(), "Load...");

    // Item 20 opens the sample bay; a dismissed menu does nothing.
    int opened = 0;
    panel.onShowSampleEditor = [&] { ++opened; };
    panel.sampleSlotDropdown.setSelectedId (20, juce::sendNotificationSync);
    panel.handleSampleSlotMenuResult (0, {});
    EXPECT_EQ (opened, 1);
    OscillatorPanel::chooserLauncher() = nullptr;
}

// Checks the three decisions made for a drop: whether the drag is of interest, whether it landed
// on an engine display, and which of the files is used.
TEST_F (SampleFixture, DropsLoadTheFirstSampleFileOrReportTheFirstOtherFile)
{
    auto& panel = makeCatching (1);
    setEngine (1, 1, false);
    const auto text = folder["notes.txt"];
    ASSERT_TRUE (text.replaceWithText ("hello"));
    const auto tone = writeTone (folder["beat.aif"], aiff);
    const auto inside = panel.wavetableVisualizer->getBounds().getCentre();
    // The text file comes first on purpose, so taking simply the first entry would give the wrong
    // file.
    const juce::StringArray both { text.getFullPathName(), tone.getFullPathName() };

    // Interest needs the full path of a file: a folder and a relative name are both refused,
    // although the relative one ends in ".wav".
    EXPECT_FALSE (panel.isInterestedInFileDrag ({ folder.get().getFullPathName() })) << "a folder";
    EXPECT_FALSE (panel.isInterestedInFileDrag ({ "relative.wav" }));
    EXPECT_TRUE (panel.isInterestedInFileDrag (both));

    // Outside the engine displays, and folders: nothing.
    panel.filesDropped (both, 2, 2);
    panel.filesDropped ({ folder.get().getFullPathName() }, inside.x, inside.y);
    EXPECT_EQ (plainOf (processor, "OSC1_ENGINE_TYPE"), 1.0f);
    EXPECT_EQ (slot (1).state, (int) OscillatorSampleSlotState::empty);

    // A file of another type still switches the engine to 2, so the panel is showing the sample
    // display when the error appears in the slot.
    panel.filesDropped ({ text.getFullPathName() }, inside.x, inside.y);
    EXPECT_EQ (plainOf (processor, "OSC1_ENGINE_TYPE"), 2.0f) << "the Sample engine, as specified";
    EXPECT_EQ (slot (1).state, (int) OscillatorSampleSlotState::error);
    EXPECT_EQ (slot (1).statusText, "Unsupported sample file: notes.txt");

    // The list now holds a usable file, so the text file is passed over without a message and the
    // earlier error is replaced.
    panel.filesDropped (both, inside.x, inside.y);
    ASSERT_TRUE (settlesAt (1, OscillatorSampleSlotState::loaded));
    EXPECT_EQ (slot (1).originalPath, tone.getFullPathName());
    EXPECT_TRUE (slot (1).statusText.isEmpty() || ! slot (1).statusText.startsWith ("Unsupported"));

    // The display's rejection names the file after its last separator.
    panel.handleRejectedSampleFile (juce::File (folder.get().getFullPathName() + "/dir\\loop.xyz"));
    EXPECT_EQ (slot (1).statusText, "Unsupported sample file: loop.xyz");
}

// The menu depends on two things, the current engine and the component under the mouse, so the
// cases vary one at a time.
TEST_F (SampleFixture, RightClicksOpenTheSampleMenuOverTheViewsOfTheSampleEngineElseTheVisualisationMenu)
{
    auto& panel = makeCatching (1);
    // Hands the panel an event whose component is the target, as happens when it listens to the
    // mouse events of its children. The panel has to decide from that component which view was
    // hit.
    const auto press = [&] (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1) {
        panel.mouseDown (mouseEvent (target, at, mods, at, clicks));
    };
    const auto isSampleMenu = [&] { return describe (menus.back())[0] == "[OSC A SAMPLE]"; };

    setEngine (1, 1, false);
    press (*panel.wavetableVisualizer, { 20.0f, 20.0f }, rightButton);
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (describe (menus.back())[0], "[VISUALIZATION]");

    setEngine (1, 2, false);
    press (*panel.sampleDisplay, { 30.0f, 30.0f }, rightButton);
    EXPECT_TRUE (isSampleMenu());
    press (panel, { 2.0f, 380.0f }, rightButton);
    EXPECT_FALSE (isSampleMenu()) << "an empty part of the panel";
    press (panel, { 2.0f, 380.0f }, leftButton);
    // One menu came from each of the three right clicks. The count staying at 3 shows that the
    // left click launched none.
    EXPECT_EQ (menus.size(), 3u) << "a left click opens nothing";

    // A double click over a view opens the sample editor with the Sample engine, else the mutation page.
    int sampleEditor = 0, mutation = 0;
    panel.onShowSampleEditor = [&] { ++sampleEditor; };
    panel.onShowRdPanel = [&] { ++mutation; };
    const auto centre = centreOf (*panel.sampleDisplay);
    panel.mouseDoubleClick (mouseEvent (*panel.sampleDisplay, centre, leftButton, centre, 2));
    setEngine (1, 1, false);
    // Uses the point measured on the sample display for the other view as well. With engine 1 the
    // same double click leads to the mutation page, so each counter ends at 1.
    panel.mouseDoubleClick (mouseEvent (*panel.wavetableVisualizer, centre, leftButton, centre, 2));
    EXPECT_EQ (sampleEditor, 1);
    EXPECT_EQ (mutation, 1);
}

// Answers one caught menu several times, which shows that its callback acts on the current options
// and not on the ticks from when the menu was built.
TEST_F (SampleFixture, TheVisualisationMenuTicksItsOptionsAndSetsTheUnisonModeInOneGesture)
{
    auto& panel = makeCatching (1);
    setPlain (processor, "OSC1_UNISON_MODE", 3.0f);
    panel.showVisualisationMenu (mouseEvent (panel, { 5.0f, 5.0f }, rightButton, { 5.0f, 5.0f }));
    // Unison items are numbered 100 + mode, so mode 3, set above, ticks item 103.
    EXPECT_EQ (describe (menus.back()),
               juce::StringArray ({ "[VISUALIZATION]", "1 Boost key flashes", "10 Show FM constellation (ticked)",
                                    "11 Show warp ring (ticked)", "12 Show mutate ring (ticked)", "13 Show unison swarm (ticked)",
                                    "14 Show LFO trails (ticked)", "---", "[UNISON MODE]", "0 Select Mode", "  100 Classic (Linear)",
                                    "  101 Hyper (Super-Saw)", "  102 Diffused (Gaussian)", "  103 Binaural (Wide) (ticked)",
                                    "  104 Chaos (Random)", "  105 Shadow (Octaves)", "  106 Fifth (Power)" }));

    GestureCounter counter;
    parameters.getParameter ("OSC1_UNISON_MODE")->addListener (&counter);
    // Result 0 is a dismissed menu and must change nothing. Item 1 then switches the key flash
    // boost on and raises the onset sensitivity to 1.7, and choosing it again restores 1.0.
    results.back() (0);
    results.back() (1);
    EXPECT_TRUE (panel.getVisualisationOptions().boostKeyFlashes);
    EXPECT_FLOAT_EQ (panel.visualFeed->getOnsetSensitivity(), 1.7f);
    results.back() (1);
    results.back() (13);
    EXPECT_FALSE (panel.getVisualisationOptions().boostKeyFlashes);
    EXPECT_FALSE (panel.getVisualisationOptions().showUnisonSwarm);
    EXPECT_FLOAT_EQ (panel.visualFeed->getOnsetSensitivity(), 1.0f);

    results.back() (106);
    // 107 is one past the last unison mode and must be ignored. The value stays 106 - 100 = 6, and
    // the single gesture belongs to the item before it.
    results.back() (107);
    EXPECT_EQ (plainOf (processor, "OSC1_UNISON_MODE"), 6.0f);
    EXPECT_EQ (gesturesOf ("OSC1_UNISON_MODE", counter), 1);
    parameters.getParameter ("OSC1_UNISON_MODE")->removeListener (&counter);
}

//==============================================================================
TEST_F (SampleFixture, SampleAndGrainEditsAreOneGestureEachOrANotesLockWhileWriteIsArmed)
{
    // The display's callbacks are called directly, as its mouse handling would do. The same kinds
    // of edit run first with note writing off, then armed, then while another write is open, and
    // the parameter's value and gesture count tell the three apart.
    auto& panel = makeCatching (1);
    setEngine (1, 1, true);
    GestureCounter counter;

    // Listens to every parameter, so gestures can be counted for any id below. The counter is
    // local, so the loop at the end has to remove it again.
    for (auto* parameter : processor.getParameters())
        parameter->addListener (&counter);

    // Without Note DNA: Classic Sample from Forge, then the grain field.
    panel.sampleDisplay->onClassicEngineSelected();
    EXPECT_EQ (plainOf (processor, "OSC1_ENGINE_TYPE"), 2.0f);
    EXPECT_EQ (plainOf (processor, "osc1_forge_mode"), 0.0f);
    EXPECT_EQ (plainOf (processor, "OSC1_GRAINFIELD_ENABLE"), 0.0f);
    panel.sampleDisplay->onGrainEngineSelected();
    EXPECT_EQ (plainOf (processor, "OSC1_GRAINFIELD_ENABLE"), 1.0f);
    // One gesture comes from each choice: Classic Sample writes the grain switch as well, and the
    // grain engine then turns it on.
    EXPECT_EQ (gesturesOf ("OSC1_GRAINFIELD_ENABLE", counter), 2);

    // Mode from Loop wraps to One-Shot; reverse toggles; direction and freeze as the table says.
    const std::tuple<const char*, float, std::function<void()>, float> edits[] = {
        { "OSC1_SAMPLE_MODE", 2.0f, [&] { panel.sampleDisplay->onCyclePlaybackMode(); }, 0.0f },
        { "OSC1_SAMPLE_REVERSE", 0.0f, [&] { panel.sampleDisplay->onToggleReverse(); }, 1.0f },
        { "OSC1_GRAIN_DIRECTION", 3.0f, [&] { panel.sampleDisplay->onCycleGrainDirection(); }, 0.0f },
        { "OSC1_GRAIN_FREEZE", 0.0f, [&] { panel.sampleDisplay->onToggleFreeze(); }, 1.0f },
        { "OSC1_GRAIN_FREEZE", 1.0f, [&] { panel.sampleDisplay->onToggleFreeze(); }, 0.0f },
    };

    for (const auto& [id, from, edit, to] : edits)
    {
        SCOPED_TRACE (id);
        setPlain (processor, id, from);
        const int before = gesturesOf (id, counter);
        edit();
        EXPECT_EQ (plainOf (processor, id), to);
        EXPECT_EQ (gesturesOf (id, counter), before + 1);
    }

    // A marker drag: one gesture, a step below 0 writes 0, a step under 5e-5 writes nothing.
    using Kind = SampleHexWaveformComponent::MarkerKind;
    setPlain (processor, "OSC1_SAMPLE_START", 0.3f);
    panel.sampleDisplay->onMarkerDragStarted (Kind::start);
    // The position is limited to the range's lower end, so -0.2 becomes 0. The next move, 0.00002,
    // is less than 0.00005 away from the stored 0 and is dropped, which keeps tiny mouse movements
    // from writing.
    panel.sampleDisplay->onMarkerMoved (Kind::start, -0.2f);
    EXPECT_EQ (plainOf (processor, "OSC1_SAMPLE_START"), 0.0f);
    panel.sampleDisplay->onMarkerMoved (Kind::start, 0.00002f);
    EXPECT_EQ (plainOf (processor, "OSC1_SAMPLE_START"), 0.0f);
    panel.sampleDisplay->onMarkerDragEnded (Kind::start);
    // A move with no marker must be ignored after the drag has ended. The count of 1 shows that
    // the two moves before it shared one gesture.
    panel.sampleDisplay->onMarkerMoved (Kind::none, 0.5f);
    EXPECT_EQ (gesturesOf ("OSC1_SAMPLE_START", counter), 1);
    EXPECT_EQ (panel.sampleDisplay->getSampleInfo().start, 0.0f) << "the slot refreshed";

    // With WRITE armed: the note's locks move, the parameters stay.
    NoteDnaInteractionService service (processor, &host);
    // Arms writing and selects note 60. From here until the end, edits on the display belong to
    // that note.
    service.toggleWrite();
    service.setSelectedNote (60);
    // Looks for a lock of note 60 whose target is known and matches the id. The empty optional
    // means that no such lock exists, which differs from a lock with the value 0.
    const auto lockOf = [&] (const juce::String& id) -> std::optional<float> {
        for (const auto& lock : processor.getNoteDnaAuthoring().getNoteLocks (60))
            if (lock.known && lock.targetText == id)
                return lock.value;
        return std::nullopt;
    };

    setPlain (processor, "OSC1_GRAINFIELD_ENABLE", 0.0f);
    const int grainGestures = gesturesOf ("OSC1_GRAINFIELD_ENABLE", counter);
    panel.sampleDisplay->onGrainEngineSelected();
    // The grain choice leaves the parameter at 0 and begins no gesture on it. Only the note's lock
    // records the edit.
    EXPECT_EQ (plainOf (processor, "OSC1_GRAINFIELD_ENABLE"), 0.0f);
    EXPECT_EQ (plainOf (processor, "OSC1_ENGINE_TYPE"), 2.0f);
    EXPECT_EQ (gesturesOf ("OSC1_GRAINFIELD_ENABLE", counter), grainGestures);
    EXPECT_TRUE (lockOf ("OSC1_GRAINFIELD_ENABLE").has_value());

    panel.sampleDisplay->onMarkerDragStarted (Kind::end);
    // The marker state is 1 while the drag writes to the note and returns to 0 when it ends, so a
    // later drag starts afresh.
    EXPECT_EQ (panel.getMarkerGesture(), 1);
    panel.sampleDisplay->onMarkerMoved (Kind::end, 0.6f);
    panel.sampleDisplay->onMarkerDragEnded (Kind::end);
    EXPECT_EQ (panel.getMarkerGesture(), 0);
    EXPECT_EQ (plainOf (processor, "OSC1_SAMPLE_END"), 1.0f) << "the parameter never moves";
    EXPECT_TRUE (lockOf ("OSC1_SAMPLE_END").has_value());

    setPlain (processor, "OSC1_GRAINFIELD_ENABLE", 1.0f);
    panel.sampleDisplay->onGrainPositionDragStarted();
    panel.sampleDisplay->onGrainPositionChanged (0.25f);
    panel.sampleDisplay->onGrainPositionDragEnded();
    EXPECT_NE (plainOf (processor, "OSC1_GRAIN_POSITION"), 0.25f);
    EXPECT_TRUE (lockOf ("OSC1_GRAIN_POSITION").has_value());
    EXPECT_FALSE (service.getGesture().isActive());

    // A refused write (another write is open) writes nothing, to the note or the parameter.
    ASSERT_EQ (service.getGesture().begin (&host, { "OSC1_SAMPLE_GAIN" }, "Another"), NoteDnaWriteGesture::Capturing);
    setPlain (processor, "OSC1_GRAIN_POSITION", 0.5f);
    const auto locksBefore = processor.getNoteDnaAuthoring().getNoteLocks (60).size();
    const int positionGestures = gesturesOf ("OSC1_GRAIN_POSITION", counter);
    panel.sampleDisplay->onGrainPositionDragStarted();
    panel.sampleDisplay->onGrainPositionChanged (0.9f);
    // State 2 marks a refused drag. It has to be remembered until the drag ends: if it fell back
    // to the plain route, 0.9 would go into the parameter although writing is armed.
    EXPECT_EQ (panel.getGrainPositionGesture(), 2);
    panel.sampleDisplay->onGrainPositionDragEnded();
    EXPECT_EQ (plainOf (processor, "OSC1_GRAIN_POSITION"), 0.5f);
    EXPECT_EQ (gesturesOf ("OSC1_GRAIN_POSITION", counter), positionGestures);
    EXPECT_TRUE (service.getGesture().isActive()) << "the other write is untouched";
    // Ending the refused drag must not close the other write, so the test cancels it here. The
    // lock count is compared after that, so neither the drag nor the cancelled write may have left
    // a lock behind.
    service.getGesture().cancel();
    EXPECT_EQ (processor.getNoteDnaAuthoring().getNoteLocks (60).size(), locksBefore);

    for (auto* parameter : processor.getParameters())
        parameter->removeListener (&counter);
}

//==============================================================================
TEST_F (SampleFixture, TheVoicesCaptureGrainsOnlyWhileWatchedAndTheMergeTakesTheirFirst32)
{
    // Asks voice 0 whether its grain display is enabled. Oscillators are numbered from 1 in the
    // interface and from 0 inside the voice, hence the subtraction.
    const auto capturing = [] (CopperWrenAudioProcessor& p, int oscillator) {
        return p.getVoices().getVoice (0)->getGrainSource (oscillator - 1).isDisplayEnabled();
    };
    // The addresses of these two variables identify the watchers, and the numbers in them are not
    // used.
    int a = 0, b = 0;
    CopperWrenAudioProcessor other;

    // The same watcher registers twice and is removed once below, and capture must stop then. This
    // also shows that the null watcher registered in between was not counted.
    setGrainFieldTelemetryWatch (processor, 1, &a, true);
    setGrainFieldTelemetryWatch (processor, 1, &a, true);
    setGrainFieldTelemetryWatch (other, 1, &b, true);
    setGrainFieldTelemetryWatch (processor, 1, nullptr, true);
    EXPECT_TRUE (capturing (processor, 1));
    EXPECT_FALSE (capturing (processor, 2));
    setGrainFieldTelemetryWatch (processor, 1, &a, false);
    EXPECT_FALSE (capturing (processor, 1)) << "a watcher counts once";
    EXPECT_TRUE (capturing (other, 1)) << "another processor keeps its own";
    setGrainFieldTelemetryWatch (other, 1, &b, false);
    EXPECT_FALSE (capturing (other, 1));

    GrainDisplaySnapshot merged;
    EXPECT_FALSE (collectGrainFieldSnapshot (processor, 1, merged)) << "nothing watched, nothing published";

    // Sixteen notes of the granular engine while a thread renders blocks.
    const auto file = writeTone (folder["grains.wav"], wav, 1, 48000);
    setEngine (1, 2, false, true);
    setPlain (processor, "OSC1_UNISON_VOICES", 1.0f);
    setPlain (processor, "OSC1_GRAIN_DENSITY", 60.0f); // several grains per voice at once
    setPlain (processor, "OSC1_GRAIN_SIZE_MS", 200.0f);
    processor.getSampleSlots().loadOscillatorSample (1, file);
    ASSERT_TRUE (settlesAt (1, OscillatorSampleSlotState::loaded));
    // The watch is set and the processor prepared before the rendering thread starts, so the first
    // block already has capture enabled.
    processor.prepareToPlay (48000.0, 256);
    setGrainFieldTelemetryWatch (processor, 1, &a, true);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer notes;

        // The notes 40 to 55 all start in the first block, at sample offsets 0 to 15. The buffer
        // is cleared after that block, otherwise each block would start them again.
        for (int note = 0; note < 16; ++note)
            notes.addEvent (juce::MidiMessage::noteOn (1, 40 + note, 0.8f), note);

        while (! stop.load())
        {
            processor.processBlock (buffer, notes);
            notes.clear();
            ++blocks;
        }
    });

    int merges = 0;

    // Merges on this thread while the other one renders, so reading and publishing overlap as they
    // do in use. A merge may yield nothing in a given round, and only the total must be above 0.
    // 200 blocks x 256 frames are about 1.07 s of audio.
    while (blocks.load() < 200)
    {
        GrainDisplaySnapshot live;

        if (collectGrainFieldSnapshot (processor, 1, live))
        {
            ++merges;
            EXPECT_LE (live.grainEntries, 32);
        }
    }

    // The flag must be set before the join, or the thread would never leave its loop. After the
    // join nothing renders any more, so the voices' snapshots stay fixed for the comparison below.
    stop = true;
    audio.join();
    EXPECT_GT (merges, 0);

    // At rest: the merge against the voices read one by one.
    GrainDisplaySnapshot expected;
    initGrainDisplayState (expected);
    int entries = 0, publishing = 0;

    for (int i = 0; i < CopperWrenAudioProcessor::numVoices; ++i)
    {
        GrainDisplaySnapshot voice;

        // A voice that has nothing published is skipped. The oscillator index here starts at 0,
        // while the merge function below takes 1 for the same oscillator.
        if (! processor.getVoices().getVoice (i)->readGrainSnapshot (0, voice))
            continue;

        ++publishing;
        // The active count is the sum over all publishing voices, even those whose grains no
        // longer fit into the 32 entries, so it may be larger than the number of entries. The
        // density is the highest of any voice and not a sum.
        expected.activeCount += voice.activeCount;
        expected.activeDensity = std::max (expected.activeDensity, voice.activeDensity);

        // Entries are taken in voice order until 32 are filled. With 20 in the first voice and 20
        // in the second, the second would add only 12.
        for (int e = 0; e < voice.grainEntries && entries < 32; ++e)
            expected.grains[(size_t) entries++] = voice.grains[(size_t) e];
    }

    ASSERT_TRUE (collectGrainFieldSnapshot (processor, 1, merged));
    EXPECT_EQ (publishing, 16);
    EXPECT_EQ (merged.grainEntries, entries);
    EXPECT_EQ (merged.grainEntries, 32) << "sixteen voices hold more than 32 grains";
    EXPECT_EQ (merged.activeCount, expected.activeCount);
    EXPECT_EQ (merged.activeDensity, expected.activeDensity);

    // The order matters too: each merged grain must match the one at the same index, so a merge
    // that visits the voices in another order fails.
    for (int e = 0; e < entries; ++e)
        EXPECT_EQ (merged.grains[(size_t) e].normalisedPosition, expected.grains[(size_t) e].normalisedPosition) << e;

    setGrainFieldTelemetryWatch (processor, 1, &a, false);
    processor.releaseResources();
}

// A watch makes the voices capture grains, so a panel has to give it up when it is hidden,
// suspended or destroyed. The watcher count of the processor shows each case.
TEST_F (SampleFixture, APanelWatchesItsGrainsOnlyWhileItShowsTheGrainField)
{
    bool shown = true;
    auto& panel = makeCatching (2);
    // The lambda refers to shown, so the test hides and shows the panel by changing the variable.
    // The panel notices at its next tick, which is why the timer callback runs after each change.
    panel.isOnScreen = [&] { return shown; };
    setEngine (2, 2, false, true);
    panel.refreshGrainFieldView();
    EXPECT_TRUE (getGrainFieldTelemetryWatcherCount (processor, 2) > 0);
    EXPECT_TRUE (panel.sampleDisplay->getGrainFieldView().isEnabled());

    setPlain (processor, "OSC2_GRAIN_DIRECTION", 3.0f);
    setPlain (processor, "OSC2_GRAIN_FREEZE", 1.0f);
    panel.refreshGrainFieldView();
    EXPECT_EQ (panel.sampleDisplay->getGrainDirection(), 3);
    EXPECT_TRUE (panel.sampleDisplay->isGrainFrozen());

    shown = false;
    panel.timerCallback();
    EXPECT_FALSE (getGrainFieldTelemetryWatcherCount (processor, 2) > 0) << "hidden";
    shown = true;
    panel.timerCallback();
    EXPECT_TRUE (getGrainFieldTelemetryWatcherCount (processor, 2) > 0);
    // No tick follows here: suspending has to release the watch at once.
    panel.setSuspended (true);
    EXPECT_FALSE (getGrainFieldTelemetryWatcherCount (processor, 2) > 0) << "suspended";
    // The count is next read when the panels are destroyed, so a watch still held after this
    // refresh would have to be given up by the panel's destruction.
    panel.refreshGrainFieldView();
    sliders.clear();
    comboBoxes.clear();
    buttons.clear();
    panels.clear();
    EXPECT_FALSE (getGrainFieldTelemetryWatcherCount (processor, 2) > 0) << "gone with the panel";
}
} // namespace
