/*
 * Runs oscillator panels against a real processor and checks both directions: parameters, state
 * tree properties and library scans must reach the controls, and clicks and picks must write the
 * right values back. make() builds a panel for one oscillator and the fixture keeps it in panels,
 * while the attachments of all panels gather in shared lists. Changes are made with setPlain() and
 * setEngine(), and settle() stands before a check whose result arrives by a posted message. Where
 * timing matters the timer callback, slow tick or clock is driven by hand, with the on-screen
 * questions replaced by lambdas. A few plain tests cover static functions that need no processor.
 */
#include "OscillatorPanelTestSupport.h"

#include "UI/Foundation/ActivityHost.h"

#include "Forge/ForgePresetSnapshot.h"
#include "UI/Forge/ForgePanel.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/ReadoutMode.h"
#include "Wavetables/WavFixtures.h"
#include "Wavetables/WavetableLibraryFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

using namespace orvane::test;

namespace
{
// Builds the upper-case ids only. The Forge mode id starts with a lower-case "osc" and is written
// out where it is needed.
juce::String oscId (int oscillator, const char* suffix) { return "OSC" + juce::String (oscillator) + "_" + suffix; }

//==============================================================================
TEST_F (PanelFixture, BothPanelsBuildTheirKnobsRadioGroupsAndBindingsOnARealProcessor)
{
    struct Row
    {
        // A pointer to member lets one row serve both panels; only the modulation destinations
        // differ between the oscillators, hence the two columns at the end.
        ModulatableKnob OscillatorPanel::*knob;
        const char *suffix, *caption, *name, *tooltip;
        int destination1, destination2;
    };

    const Row rows[] = {
        { &OscillatorPanel::semiKnob, "SEMITONE", "Semi", "Semi", "Coarse Pitch (+/- 48 Semitones)", 2, 3 },
        { &OscillatorPanel::wtPosKnob, "WT_POSITION", "WT Pos", "WT Position", "Wavetable Position", 33, 34 },
        { &OscillatorPanel::sampleStartKnob, "SAMPLE_START", "Start", "Sample Start", "Sample Start (latched at note-on)", 183, 185 },
        { &OscillatorPanel::grainPositionKnob, "GRAIN_POSITION", "Position", "Grain Position", "Grain Position", 0, 0 },
        { &OscillatorPanel::fineKnob, "FINE", "Fine", "Fine", "Fine Pitch (Cents)", 5, 6 },
        { &OscillatorPanel::volumeKnob, "LEVEL", "Volume", "Level", "Oscillator Volume", 21, 22 },
        { &OscillatorPanel::pwKnob, "PW", "PW", "PW", "Pulse Width", 16, 17 },
        { &OscillatorPanel::detuneKnob, "UNISON_DETUNE", "Detune", "Detune", "Unison Detune Amount", 23, 25 },
        { &OscillatorPanel::spreadKnob, "UNISON_SPREAD", "Spread", "Spread", "Unison Stereo Spread", 24, 26 },
        { &OscillatorPanel::blendKnob, "UNISON_BLEND", "Blend", "Blend", "Unison Blend (Center vs Side)", 27, 30 },
        { &OscillatorPanel::driftKnob, "UNISON_DRIFT", "Drift", "Drift", "Analog Drift Simulation", 29, 32 },
    };

    // The Semi row expects its tooltip, which is empty in Native mode, so the table holds only
    // under another mode. The mode is set through a free function and outlives the panels, so it
    // is put back at the end of the test.
    setReadoutMode (ReadoutMode::Legacy);
    setPlain (processor, "VISUALIZATION_MODE", 0.0f);

    for (int osc : { 1, 2 })
    {
        SCOPED_TRACE (osc);
        // Both panels add to the same lists, so only the growth counts. One new combo box
        // attachment means that the wavetable, sample and recipe choosers have none and are kept
        // in step by the panel itself.
        const auto slidersBefore = sliders.size(), boxesBefore = comboBoxes.size();
        auto& panel = make (osc);
        const juce::String oscName = "Osc" + juce::String (osc) + " ";

        EXPECT_EQ (panel.getOscillator(), osc);
        EXPECT_EQ (sliders.size() - slidersBefore, 12u) << "eleven knobs and the voices slider";
        EXPECT_EQ (comboBoxes.size() - boxesBefore, 1u) << "the wave chooser";

        for (const auto& row : rows)
        {
            // The member access in row.knob binds tighter than the .* operator, so this picks the
            // panel's knob named by the row.
            auto& knob = panel.*row.knob;
            SCOPED_TRACE (row.suffix);
            EXPECT_EQ (knob.getParameterId(), oscId (osc, row.suffix));
            EXPECT_EQ (knob.getDestinationIndex(), osc == 1 ? row.destination1 : row.destination2);
            EXPECT_EQ (knob.getDisplayName(), oscName + row.name);
            EXPECT_EQ (knob.getTooltip(), row.tooltip);
            EXPECT_EQ (knob.getFxLane(), -1);
        }

        // The grain knob has destination 0 in both panels; this target is what tells the
        // oscillators apart. It equals grainModulationTarget() with index 0.
        EXPECT_EQ (panel.grainPositionKnob.getGrainTarget(), osc == 1 ? 1 : 10);
        EXPECT_EQ (panel.semiLabel.getText(), "Semi");
        EXPECT_EQ (panel.wtPosLabel.getText(), "WT Pos");
        EXPECT_EQ (panel.voicesLabel.getText(), "Voices");
        EXPECT_EQ (panel.voicesSlider.getTooltip(), "Unison Voices (1-16)");
        EXPECT_EQ (panel.semiKnob.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (panel.waveCombo.getNumItems(), 4);
        EXPECT_EQ (panel.waveCombo.getItemText (3), "Triangle");
        EXPECT_EQ (panel.waveCombo.getTooltip(), "Select Base Waveform");
        EXPECT_EQ (panel.wavetableCombo.getTooltip(), "Select Wavetable");
        EXPECT_EQ (panel.sampleSlotDropdown.getTextWhenNothingSelected(), "Load...");
        EXPECT_EQ (panel.visButton.getButtonText(), "CL");
        EXPECT_TRUE (panel.visButton.getTooltip().startsWith ("Select Visualization Mode. Current: Classic. ")) << panel.visButton.getTooltip();
        EXPECT_FALSE (panel.sampleDisplay->isVisible());
        EXPECT_FALSE (panel.overlayLayer->isVisible());
        EXPECT_EQ (panel.overlayLayer->getAlpha(), 0.0f);
        EXPECT_TRUE (panel.isTimerRunning());
        EXPECT_EQ (panel.getTimerInterval(), 33);

        const char* texts[] = { "VA", "WT", "FORGE", "SMP" };

        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (panel.engineButtons[i].getButtonText(), texts[i]);
            EXPECT_EQ (panel.engineButtons[i].getRadioGroupId(), osc == 1 ? 100 : 200);
            EXPECT_TRUE (panel.engineButtons[i].getClickingTogglesState());
        }

        EXPECT_EQ (panel.engineButtons[3].getTooltip(), "Sample domain: Classic Sample or GRAINFIELD");

        // Attachments and listeners follow the parameters.
        parameters.getParameter (oscId (osc, "LEVEL"))->setValueNotifyingHost (0.25f);
        // The write above is already normalised, so it is compared with the knob's position along
        // its travel and not with its value, whatever range or skew the level has.
        EXPECT_NEAR (panel.volumeKnob.valueToProportionOfLength (panel.volumeKnob.getValue()), 0.25, 1.0e-6);
        setPlain (processor, oscId (osc, "UNISON_VOICES"), 7.0f);
        EXPECT_EQ (panel.unisonStrip.getVoiceCount(), 7);
        setPlain (processor, oscId (osc, "UNISON_MODE"), 3.0f);
        EXPECT_DOUBLE_EQ (panel.unisonStrip.getValue(), 3.0);
        setPlain (processor, oscId (osc, "WAVE"), 2.0f);
        EXPECT_EQ (panel.vaWaveformDisplay->getWaveType(), 2);
        // Combo box ids start at 1 because 0 means nothing selected, so wave 2 is id 3.
        EXPECT_EQ (panel.waveCombo.getSelectedId(), 3);
    }

    // The two panels' engine buttons never interact.
    panels[0]->engineButtons[0].setToggleState (true, juce::dontSendNotification);
    panels[1]->engineButtons[1].setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (panels[0]->engineButtons[0].getToggleState());

    setReadoutMode (ReadoutMode::Native);
}

TEST_F (PanelFixture, KnobTextsAndTheSemiTooltipPerReadoutMode)
{
    // A new panel is made under each mode. The first entry spells out std::pair so that the braces
    // after it convert to the same type.
    for (auto [mode, tooltip] : { std::pair { ReadoutMode::Native, "" }, { ReadoutMode::Legacy, "Coarse Pitch (+/- 48 Semitones)" }, { ReadoutMode::Off, "Coarse Pitch (+/- 48 Semitones)" } })
    {
        setReadoutMode (mode);
        EXPECT_EQ (make (1).semiKnob.getTooltip(), tooltip);
    }

    setReadoutMode (ReadoutMode::Native);
    // The panel made last, under Off, is used again, so the texts below must hold for a panel that
    // was not built in Native mode.
    auto& panel = *panels.back();

    // Values are rounded to whole semitones and rises carry a plus sign. The case to keep is -0.4,
    // which rounds to zero and must read "0 st", without a minus sign.
    for (auto [value, text] : { std::pair { 11.6, "+12 st" }, { -0.4, "0 st" }, { 0.4, "0 st" }, { 0.6, "+1 st" }, { 12.0, "+12 st" }, { -7.0, "-7 st" } })
        EXPECT_EQ (panel.semiKnob.getTextFromValue (value), text) << value;

    for (auto [value, text] : { std::pair { 0.125f, "12.5%" }, { 0.25f, "25.0%" }, { 0.42f, "42.0%" } })
        EXPECT_EQ (panel.grainPositionKnob.formatKnobValue (value), text) << value;
}

TEST_F (PanelFixture, AtlasSettingsComeFromTheStateTreeOrTheirDefaults)
{
    setPlain (processor, "VISUALIZATION_MODE", 0.0f);
    auto& plain = make (1);
    EXPECT_FALSE (plain.atlasBinding->isAtlasEnabled());
    EXPECT_FALSE (plain.atlasBinding->getAnalyzerAidsEnabled());
    EXPECT_EQ (plain.atlasBinding->getCameraOverride(), 0);
    EXPECT_EQ (plain.atlasBinding->getPresentationRevision(), 7);
    EXPECT_EQ (plain.atlasBinding->getHostProfile(), 0);
    EXPECT_EQ (plain.atlasBinding->getAtlasVariant(), 0);
    EXPECT_TRUE (plain.atlasBinding->isPerformanceGuardEnabled());
    EXPECT_EQ (plain.atlasBinding->getOscillator(), 1);
    EXPECT_EQ (plain.atlasBinding->getPositionParameterId(), "OSC1_WT_POSITION");

    // These settings are properties of the state tree, not parameters. They are written without an
    // undo manager and before the panel that should read them is made.
    root.setProperty ("ui.atlasPrototypeEnabled", true, nullptr);
    root.setProperty ("ui.atlasAnalyzerAidsEnabled", true, nullptr);
    root.setProperty ("ui.atlasCameraOverride", 1, nullptr);
    setPlain (processor, "VISUALIZATION_MODE", 3.0f);
    auto& set = make (2);
    EXPECT_TRUE (set.atlasBinding->isAtlasEnabled());
    EXPECT_TRUE (set.atlasBinding->getAnalyzerAidsEnabled());
    EXPECT_EQ (set.atlasBinding->getCameraOverride(), 1);
    EXPECT_EQ (set.visButton.getButtonText(), "AT") << "the orrery mode reads as the atlas while it is on";
}

TEST_F (PanelFixture, TheFeedHandsALiveAtlasItsOscillatorsTableAndNothingOtherwise)
{
    root.setProperty ("ui.atlasPrototypeEnabled", true, nullptr);
    setPlain (processor, "VISUALIZATION_MODE", 3.0f);
    auto& panel = make (1);
    setEngine (1, 1, false, false);
    settle();

    auto& atlas = panel.orrery->getAtlasVisualizer();
    // Nothing here is on a desktop, so each layer that asks whether it is showing gets its own
    // answer: the panel, the binding, the orrery and the atlas. The atlas still answers with its
    // visible flag, so the test passes only if the panel really has made it visible.
    panel.isOnScreen = [] { return true; };
    panel.atlasBinding->isOrreryShowing = [] { return true; };
    panel.orrery->getImpl().isOnScreen = [] { return true; };
    atlas.showingTest = [&atlas] { return atlas.isVisible(); };
    panel.orrery->setAnimationActive (true);

    panel.timerCallback();
    ASSERT_TRUE (panel.atlasBinding->isAtlasLive());
    EXPECT_EQ (atlas.incomingPreview.sourceEngine, 1) << atlas.incomingPreview.statusText;
    EXPECT_GT (atlas.incomingPreview.frameCount, 1) << "the wavetable's frames reach the atlas";

    // With the atlas switched off the feed leaves the view's last frame alone.
    const auto revision = atlas.incomingPreview.previewRevision;
    panel.atlasBinding->setAtlasEnabled (false);
    panel.timerCallback();
    EXPECT_FALSE (panel.atlasBinding->isAtlasLive());
    EXPECT_EQ (atlas.incomingPreview.previewRevision, revision);
}

//==============================================================================
TEST (OscillatorEngineDomain, EngineTypeAndForgeModeMakeTheDomain)
{
    using D = OscillatorPanel::EngineDomain;

    // The engine value is cut down, not rounded: 0.9 is still engine 0 and 2.7 is engine 2. Forge
    // mode needs more than 0.5, so 0.5 stays wavetable and 0.51 is Forge, and it counts for
    // nothing in engines 0 and 2. Values outside the range, such as 5 and -1, are treated like
    // engine 1.
    for (auto [engine, forge, domain] : { std::tuple { 0.0f, 1.0f, D::virtualAnalog }, { 0.9f, 0.0f, D::virtualAnalog }, { 2.0f, 1.0f, D::sample }, { 2.7f, 0.0f, D::sample }, { 1.0f, 0.0f, D::wavetable }, { 1.0f, 0.5f, D::wavetable }, { 1.0f, 0.51f, D::forge }, { 5.0f, 1.0f, D::forge }, { -1.0f, 0.0f, D::wavetable } })
        EXPECT_EQ (OscillatorPanel::domainFor (engine, forge), domain) << engine << " " << forge;
}

TEST_F (PanelFixture, EachEngineButtonWritesItsEngineInOneGesturePerParameter)
{
    using D = OscillatorPanel::EngineDomain;

    struct Case
    {
        // Button and engine numbers differ: FORGE is button 2 but writes engine 1 with Forge mode
        // on, and SMP is button 3 but writes engine 2.
        int button;
        int startEngine;
        bool startForge;
        float engine, forge;
        int engineGestures, forgeGestures;
        D domain;
    };

    // Forge mode gets its gesture in every row, even in the second, where it is already 0. The
    // engine gets none in the third row, because FORGE pressed in engine 1 has only the mode to
    // change.
    const Case cases[] = {
        { 0, 1, true, 0.0f, 0.0f, 1, 1, D::virtualAnalog },
        { 1, 0, false, 1.0f, 0.0f, 1, 1, D::wavetable },
        { 2, 1, false, 1.0f, 1.0f, 0, 1, D::forge },
        { 2, 0, false, 1.0f, 1.0f, 1, 1, D::forge },
        { 3, 1, true, 2.0f, 0.0f, 1, 1, D::sample },
    };

    auto& panel = make (2);
    auto* engine = parameters.getParameter ("OSC2_ENGINE_TYPE");
    auto* forge = parameters.getParameter ("osc2_forge_mode");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        // The starting state is set before the counter listens, so that its own writes are not
        // counted.
        setEngine (2, c.startEngine, c.startForge);
        GestureCounter counter;
        engine->addListener (&counter);
        forge->addListener (&counter);

        panel.engineButtons[(size_t) c.button].triggerClick();
        // triggerClick() posts the click, so nothing has happened until messages have run.
        settle();

        EXPECT_EQ (plainOf (processor, "OSC2_ENGINE_TYPE"), c.engine);
        EXPECT_EQ (plainOf (processor, "osc2_forge_mode"), c.forge);
        EXPECT_EQ (counter.begun[engine->getParameterIndex()], c.engineGestures);
        EXPECT_EQ (counter.begun[forge->getParameterIndex()], c.forgeGestures);
        EXPECT_EQ (panel.getEngineDomain(), c.domain);

        // The enumerators follow the order of the buttons, so the domain cast to int is the index
        // of the one button that must be lit.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (panel.engineButtons[(size_t) i].getToggleState(), i == (int) c.domain) << i;

        // The counter lives on the stack and the parameters outlive it, so it has to be taken off
        // both before the next case.
        engine->removeListener (&counter);
        forge->removeListener (&counter);
    }
}

//==============================================================================
TEST_F (PanelFixture, WavetablePicksAreAcceptedOnlyForUsableTablesAndRefusedOnesFallBack)
{
    auto& panel = make (1);
    setEngine (1, 1, false);

    // With a synchronous notification the panel's handler has finished when the call returns, so
    // no settle() is needed.
    panel.wavetableCombo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (juce::roundToInt (plainOf (processor, "OSC1_WT_TABLE")), 2);
    EXPECT_EQ (panel.getCurrentWavetableIndex(), 2);
    const auto shown = panel.wavetableCombo.getText();
    EXPECT_TRUE (shown.isNotEmpty());

    for (int refused : { 9999, 500000, 0 })
    {
        // setSelectedId() calls the handler even when no item has the id, and 0 stands for no
        // selection. The handler must therefore refuse by itself: it leaves the parameter alone
        // and puts the box back on the last accepted table.
        panel.wavetableCombo.setSelectedId (refused, juce::sendNotificationSync);
        EXPECT_EQ (juce::roundToInt (plainOf (processor, "OSC1_WT_TABLE")), 2) << refused;
        EXPECT_EQ (panel.wavetableCombo.getSelectedId(), 2) << refused;
    }

    // A refresh from the processor shows the table again.
    processor.sendSynchronousChangeMessage();
    settle();
    EXPECT_EQ (panel.wavetableCombo.getSelectedId(), 2);
    EXPECT_EQ (panel.wavetableCombo.getText(), shown);
}

TEST_F (PanelFixture, AUserWavetableImportSwitchesOscillatorTwoWithoutAGestureOrWarns)
{
    ScratchFolder folder;
    ASSERT_TRUE (writeWav (folder["Mine.wav"], { framedRamp (1) }));
    // The name looks like a wavetable but the content is plain text, so the import fails on
    // reading the file and not on its extension.
    folder["Bad.wav"].replaceWithText ("not audio");

    auto& first = make (1);
    auto& second = make (2);
    setEngine (1, 0, false);
    // Both oscillators start in engine 0, which shows the import's switch to engine 1 on the
    // second and leaves the first as a witness that nothing else moved.
    setEngine (2, 0, false);

    auto* engine = parameters.getParameter ("OSC2_ENGINE_TYPE");
    GestureCounter counter;
    engine->addListener (&counter);

    // The handler is called as the file chooser would call it, so no dialog is needed. After a
    // failure there is one alert and the engine is unchanged.
    second.handleWavetableFileChosen (folder["Bad.wav"]);
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].first, "Wavetable Load Failed");
    EXPECT_EQ (alerts[0].second, OscillatorPanel::wavetableLoadFailedMessage);
    EXPECT_EQ (plainOf (processor, "OSC2_ENGINE_TYPE"), 0.0f);

    second.handleWavetableFileChosen (folder.get()); // a folder does nothing
    EXPECT_EQ (alerts.size(), 1u);

    second.handleWavetableFileChosen (folder["Mine.wav"]);
    EXPECT_EQ (alerts.size(), 1u);
    EXPECT_EQ (plainOf (processor, "OSC2_ENGINE_TYPE"), 1.0f);
    EXPECT_EQ (counter.begun[engine->getParameterIndex()], 0) << "the import's engine write opens no gesture";
    // The import decides the table's index, so the index is read back from the parameter and
    // traced to its file through the registry.
    const int index = juce::roundToInt (plainOf (processor, "OSC2_WT_TABLE"));
    EXPECT_EQ (processor.getWavetables().registry.findWavetableEntry (index).filePath, folder["Mine.wav"].getFullPathName());
    EXPECT_EQ (plainOf (processor, "OSC1_ENGINE_TYPE"), 0.0f) << "oscillator 1 untouched";
    engine->removeListener (&counter);

    // The load button opens the wavetable chooser, or the sample chooser in the Sample engine.
    std::vector<std::pair<juce::String, juce::String>> launched;
    OscillatorPanel::chooserLauncher() = [&launched] (const OscillatorPanel::ChooserRequest& request, auto) {
        launched.emplace_back (request.title, request.patterns);
    };
    setEngine (1, 1, false);
    first.loadButton.triggerClick();
    settle();
    setEngine (1, 2, false);
    first.loadButton.triggerClick();
    settle();
    // Reset before the assertion below, which can leave the test early: the lambda refers to the
    // local vector and must not outlive it.
    OscillatorPanel::chooserLauncher() = nullptr;

    ASSERT_EQ (launched.size(), 2u);
    EXPECT_EQ (launched[0].first, "Select a Wavetable File");
    EXPECT_EQ (launched[0].second, "*.wav;*.WAV");
    EXPECT_EQ (launched[1].first, "Select a Sample File");
    EXPECT_TRUE (launched[1].second.contains ("*.flac") && launched[1].second.contains ("*.AIFF"));
    EXPECT_EQ (first.loadButton.getTooltip(), "Load Sample");
}

//==============================================================================
TEST (OscillatorRecipeNames, NamesSplitAfterEitherSeparatorAndLoseOneExtension)
{
    // Either kind of slash ends the folder part, and a path ending in one gives an empty name. The
    // item text loses only the last extension, so a doubled one keeps its first half. A name that
    // is nothing but a dot and a word stays whole, and so does one without a dot.
    for (auto [path, name, text] :
         { std::tuple { "/home/me/Forge/Pad.orvaneforge", "Pad.orvaneforge", "Pad" }, { "C:\\Forge\\Lead.orvaneforge", "Lead.orvaneforge", "Lead" }, { "Pad.orvaneforge", "Pad.orvaneforge", "Pad" }, { "/a.b/Twice.orvaneforge.orvaneforge", "Twice.orvaneforge.orvaneforge", "Twice.orvaneforge" }, { "/x/.hidden", ".hidden", ".hidden" }, { "/x/Plain", "Plain", "Plain" }, { "/x/", "", "" } })
    {
        EXPECT_EQ (OscillatorPanel::recipeFileName (path), name) << path;
        EXPECT_EQ (OscillatorPanel::recipeItemText (path), text) << path;
    }
}

TEST_F (PanelFixture, TheRecipeMenuListsTheLibraryRemembersThePickAndShowsWhatIsMissing)
{
    // Emptied first and then scanned, so that the test starts from a known library whatever
    // earlier tests left there.
    const auto forge = getUserLibraryFolder().getChildFile ("Forge");
    forge.deleteRecursively();
    processor.scanUserWavetableLibrary();
    settle();

    auto& panel = make (1);
    EXPECT_EQ (panel.recipeCombo.getNumItems(), 1);
    EXPECT_EQ (panel.recipeCombo.getSelectedId(), OscillatorPanel::emptyRecipeItemId);
    EXPECT_EQ (panel.recipeCombo.getItemText (0), "- Empty Library -");
    EXPECT_FALSE (panel.recipeCombo.isItemEnabled (OscillatorPanel::emptyRecipeItemId));
    // Disabling an item stops the mouse but not a selection made in code, so the handler itself
    // has to ignore the placeholder. The absent property shows that it remembered nothing.
    panel.recipeCombo.setSelectedId (OscillatorPanel::emptyRecipeItemId, juce::sendNotificationSync);
    EXPECT_FALSE (root.hasProperty ("lastForgePresetFile_Osc1"));

    for (auto name : { "Bass.orvaneforge", "Pad.orvaneforge", "Twice.orvaneforge.orvaneforge" })
        ASSERT_TRUE (forge.getChildFile (name).replaceWithText ("{\"layers\": []}"));

    processor.scanUserWavetableLibrary();
    settle();
    // The items come in name order with ids from 1, so id 2 below is Pad. Nothing is remembered
    // yet, which is why the selected id is 0.
    ASSERT_EQ (panel.recipeCombo.getNumItems(), 3);
    EXPECT_EQ (panel.recipeCombo.getItemText (0), "Bass");
    EXPECT_EQ (panel.recipeCombo.getItemText (2), "Twice.orvaneforge");
    EXPECT_EQ (panel.recipeCombo.getSelectedId(), 0);
    EXPECT_EQ (panel.recipeCombo.getTooltip(), "Load User Forge Recipe");

    // A pick remembers the bare file name, loads the recipe into the Forge engine and stays
    // selected after the load's broadcast.
    setEngine (1, 0, false);
    panel.recipeCombo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (root.getProperty ("lastForgePresetFile_Osc1").toString(), "Pad.orvaneforge");
    EXPECT_EQ (panel.getEngineDomain(), OscillatorPanel::EngineDomain::forge);
    settle();
    EXPECT_EQ (panel.recipeCombo.getSelectedId(), 2);
    EXPECT_TRUE (panel.recipeCombo.isVisible());

    panel.recipeCombo.setSelectedId (7, juce::sendNotificationSync); // past the list: nothing
    EXPECT_EQ (root.getProperty ("lastForgePresetFile_Osc1").toString(), "Pad.orvaneforge");

    // The remembered file is gone: "Missing: " and its name, disabled and selected.
    for (auto [remembered, shown] : { std::pair { "Pad.orvaneforge", "Missing: Pad" },
                                      { "Old.orvaneforge.orvaneforge", "Missing: Old.orvaneforge" },
                                      { "Bare", "Missing: Bare" } })
    {
        // Only the first round has a file to delete. Bass and Twice remain, so the missing entry
        // has to appear beside a library that is not empty.
        forge.getChildFile ("Pad.orvaneforge").deleteFile();
        // Written straight into the state, as a loaded project would bring it. Two of these names
        // were never in the library, so the entry depends on the remembered name alone, shown with
        // one extension removed.
        root.setProperty ("lastForgePresetFile_Osc1", remembered, nullptr);
        processor.scanUserWavetableLibrary();
        settle();
        EXPECT_EQ (panel.recipeCombo.getSelectedId(), OscillatorPanel::missingRecipeItemId) << remembered;
        EXPECT_EQ (panel.recipeCombo.getText(), shown);
        EXPECT_FALSE (panel.recipeCombo.isItemEnabled (OscillatorPanel::missingRecipeItemId));
    }

    forge.deleteRecursively();
}

TEST_F (PanelFixture, InForgeModeWithoutARecipeTheChooserNamesTheLiveForgeTable)
{
    const auto forge = getUserLibraryFolder().getChildFile ("Forge");
    forge.deleteRecursively();
    processor.scanUserWavetableLibrary();
    settle();

    auto& one = make (1);
    auto& two = make (2);
    EXPECT_EQ (one.recipeCombo.getText(), "- Empty Library -") << "a wavetable oscillator keeps the library's word";

    // A table sent to both oscillators plays in Forge mode: each chooser names it.
    const auto request = processor.commitForgeToOscillator (ForgePresetSnapshot {}, 3);
    ASSERT_NE (request, 0);
    processor.playForgeTableOn (3);
    // The commit is finished later, while messages run. Request ids rise, so a last applied id
    // equal to or above this one means that the table has arrived.
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return processor.getForgeLastAppliedRequestId() >= request; }, 20000));
    settle();

    for (auto* panel : { &one, &two })
    {
        EXPECT_EQ (panel->getEngineDomain(), OscillatorPanel::EngineDomain::forge);
        EXPECT_TRUE (panel->recipeCombo.isVisible());
        EXPECT_EQ (panel->recipeCombo.getText(), "Live Forge Both");
    }

    // A table sent to one oscillator is named by its own number.
    const auto single = processor.commitForgeToOscillator (ForgePresetSnapshot {}, 2);
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return processor.getForgeLastAppliedRequestId() >= single; }, 20000));
    settle();
    // Oscillator 2 is still in Forge mode from the send above, so this commit needs no second
    // playForgeTableOn() to be named.
    EXPECT_EQ (two.recipeCombo.getText(), "Live Forge 2");

    // Back on the wavetable engine the empty library is named again.
    setEngine (1, 1, false);
    settle();
    EXPECT_EQ (one.recipeCombo.getText(), "- Empty Library -");
}

TEST_F (PanelFixture, ASendFromTheForgePageForgetsTheTargetsRecipePickInItsOwnUndoStep)
{
    const auto forge = getUserLibraryFolder().getChildFile ("Forge");
    forge.deleteRecursively();
    ASSERT_TRUE (forge.createDirectory());

    for (auto name : { "Bass.orvaneforge", "Pad.orvaneforge" })
        ASSERT_TRUE (forge.getChildFile (name).replaceWithText ("{\"layers\": []}"));

    processor.scanUserWavetableLibrary();
    settle();

    auto& one = make (1);
    auto& two = make (2);
    // Each oscillator gets a different pick, so a send that forgets the wrong one would be
    // noticed.
    one.recipeCombo.setSelectedId (1, juce::sendNotificationSync);
    two.recipeCombo.setSelectedId (2, juce::sendNotificationSync);
    settle();
    ASSERT_EQ (one.recipeCombo.getText(), "Bass");
    ASSERT_EQ (two.recipeCombo.getText(), "Pad");

    ForgePanel page (processor);
    page.setBounds (0, 0, 1000, 700);
    // Sends from the page as a click would, after setting the two target toggles silently. The
    // undo steps are counted before and after: one step more, not two, shows that one undo brings
    // back both the table and the remembered pick. An ASSERT in here leaves only the lambda, not
    // the test.
    const auto sendTo = [&] (bool toOne, bool toTwo) {
        page.osc1Toggle.setToggleState (toOne, juce::dontSendNotification);
        page.osc2Toggle.setToggleState (toTwo, juce::dontSendNotification);
        const auto steps = processor.getUndoHistory().getNumUndoSteps();
        page.sendButtonClicked();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return page.getSendStatus() == ForgeSendStatus::applied; }, 20000));
        settle();
        EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), steps + 1) << "the send and the forgotten pick are one step";
    };

    // The sent table plays on oscillator 2: its chooser names it; oscillator 1 keeps its pick.
    sendTo (false, true);
    // The property has to be gone altogether, not left empty. The tree is fetched from the
    // processor each time because an undo replaces it, so a reference taken earlier would show the
    // old state.
    EXPECT_FALSE (processor.getValueTreeState().state.hasProperty ("lastForgePresetFile_Osc2"));
    EXPECT_EQ (two.recipeCombo.getText(), "Live Forge 2");
    EXPECT_EQ (one.recipeCombo.getText(), "Bass");

    // Undo brings the pick back with the recipe's table (the undone state is a new tree).
    processor.undo();
    settle();
    EXPECT_EQ (processor.getValueTreeState().state.getProperty ("lastForgePresetFile_Osc2").toString(), "Pad.orvaneforge");
    EXPECT_EQ (two.recipeCombo.getText(), "Pad");

    sendTo (true, true);
    EXPECT_EQ (one.recipeCombo.getText(), "Live Forge Both");
    EXPECT_EQ (two.recipeCombo.getText(), "Live Forge Both");

    forge.deleteRecursively();
}

//==============================================================================
TEST_F (PanelFixture, OscillatorOnesLayoutMirrorsOscillatorTwosAndCaptionsSitUnderTheirKnobs)
{
    auto& one = make (1);
    auto& two = make (2);
    constexpr int w = pageWidth;

    EXPECT_EQ (two.driftKnob.getBounds(), juce::Rectangle<int> (3, 8, 35, 35));
    EXPECT_EQ (two.unisonStrip.getBounds(), juce::Rectangle<int> (49, 70, 122, 24));
    EXPECT_EQ (two.wavetableCombo.getBounds(), juce::Rectangle<int> (54, 8, 112, 16));
    EXPECT_EQ (two.semiKnob.getBounds(), juce::Rectangle<int> (82, 310, 60, 60));
    EXPECT_EQ (two.semiLabel.getBounds(), juce::Rectangle<int> (82, 292, 60, 15));
    EXPECT_EQ (two.fineLabel.getBounds(), juce::Rectangle<int> (134, 311, 73, 14));
    EXPECT_EQ (two.engineButtons[0].getBounds(), juce::Rectangle<int> (43, 33, 32, 32));
    // A plain mirror image would put VA at w - 75, at the right end of the row. The row moves
    // across as a block instead and keeps its order, so it is checked here and skipped in the loop
    // below.
    EXPECT_EQ (one.engineButtons[0].getBounds(), juce::Rectangle<int> (w - 177, 33, 32, 32)) << "VA stays leftmost";

    // The views share one square and lie on top of each other, so visibility alone decides what
    // the user sees there.
    for (auto* view : two.getStackedViews())
        EXPECT_EQ (view->getBounds(), juce::Rectangle<int> (25, 93, 170, 170));

    EXPECT_EQ (two.getStackedViews().size(), 8u);

    // Every child but the engine row is the mirror image.
    for (int i = 0; i < two.getNumChildComponents(); ++i)
    {
        // Children are paired by index, which relies on both panels adding them in the same order.
        // A child added for one oscillator only would shift every pair after it.
        auto* b = two.getChildComponent (i);
        auto* a = one.getChildComponent (i);

        // The engine buttons are known by type and row. Any toggle button at another height is
        // still compared.
        if (dynamic_cast<juce::ToggleButton*> (b) != nullptr && b->getY() == 33)
            continue;

        const auto r = b->getBounds();
        // The drift knob at x 3 and 35 wide, for example, must lie at w - 38 in the other panel,
        // with height and size unchanged.
        EXPECT_EQ (a->getBounds(), juce::Rectangle<int> (w - r.getX() - r.getWidth(), r.getY(), r.getWidth(), r.getHeight()))
            << b->getName() << " child " << i;
    }

    EXPECT_EQ (one.fineLabel.getFont().getHeight(), 10.0f);
    EXPECT_EQ (one.fineLabel.getJustificationType(), juce::Justification (juce::Justification::centredTop));
}

TEST_F (PanelFixture, EachDomainAndModeShowsItsControlsViewsAndCaptions)
{
    struct Case
    {
        int engine;
        // Forge mode is also set in engines 0 and 2, where it must change nothing: those rows
        // expect the same controls as they would without it.
        bool forge, grain;
        int mode;
        const char* visible; // the shown controls among the letters below
        // Depends on the engine alone, also while the orrery is hidden: 1 for engine 0, 0 for
        // engine 1 with or without Forge, and 2 for engine 2.
        int orreryMode;
    };

    // v VA display, t wavetable view, m mandala, s sample display, w wavetable box, a wave box,
    // r recipe box, d sample drop-down, l load, p PW, o WT Pos, b Start, g grain Position,
    // y orrery, x overlay, c compass, h hyper core. The orrery's plate covers the engine's
    // own view, which is then hidden.
    const Case cases[] = {
        { 0, false, false, 0, "vap", 1 },
        { 0, true, false, 4, "vapc", 1 },
        { 0, false, false, 2, "vapx", 1 },
        { 1, false, false, 3, "wloy", 0 },
        { 1, false, false, 5, "twloh", 0 },
        { 1, true, false, 1, "mrox", 0 },
        { 2, false, false, 4, "sdlby", 2 },
        { 2, true, true, 5, "sdlgy", 2 },
        { 2, false, false, 1, "sdlby", 2 },
    };

    auto& panel = make (1);
    const std::pair<char, juce::Component*> letters[] = {
        { 'v', panel.vaWaveformDisplay.get() },
        { 't', panel.wavetableVisualizer.get() },
        { 'm', panel.mandala.get() },
        { 's', panel.sampleDisplay.get() },
        { 'w', &panel.wavetableCombo },
        { 'a', &panel.waveCombo },
        { 'r', &panel.recipeCombo },
        { 'd', &panel.sampleSlotDropdown },
        { 'l', &panel.loadButton },
        { 'p', &panel.pwKnob },
        { 'o', &panel.wtPosKnob },
        { 'b', &panel.sampleStartKnob },
        { 'g', &panel.grainPositionKnob },
        { 'y', panel.orrery.get() },
        { 'x', panel.overlayLayer.get() },
        { 'c', panel.alienCompass.get() },
        { 'h', panel.hyperUnison.get() },
    };

    for (bool labels : { true, false })
    {
        // Clicks only if the state differs, so the loop does not depend on whether captions start
        // out shown.
        if (panel.areKnobLabelsShown() != labels)
            panel.knobLabelsButton.triggerClick();

        settle();
        ASSERT_EQ (panel.areKnobLabelsShown(), labels);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.engine) + " " + juce::String ((int) c.forge) + " " + juce::String (c.mode));
            setPlain (processor, "VISUALIZATION_MODE", (float) c.mode);
            setEngine (1, c.engine, c.forge, c.grain);

            // Every letter is checked both ways, so one that is missing from the string means the
            // component must be hidden. In the Sample engine modes 4, 5 and 1 all give the orrery,
            // with no compass, hyper core or overlay.
            for (auto [letter, component] : letters)
                EXPECT_EQ (component->isVisible(), juce::String (c.visible).containsChar (letter)) << letter;

            EXPECT_EQ (panel.orrery->getDisplayMode(), c.orreryMode);
            EXPECT_EQ (panel.sampleDisplay->getGrainFieldView().isVisible(), c.grain);

            // A caption needs both the switch and its knob: with labels on, the PW caption still
            // goes when the engine hides the PW knob.
            for (auto [caption, knob] : { std::pair<juce::Label*, juce::Component*> { &panel.pwLabel, &panel.pwKnob },
                                          { &panel.wtPosLabel, &panel.wtPosKnob },
                                          { &panel.sampleStartLabel, &panel.sampleStartKnob },
                                          { &panel.grainPositionLabel, &panel.grainPositionKnob } })
                EXPECT_EQ (caption->isVisible(), labels && knob->isVisible()) << caption->getText();

            EXPECT_EQ (panel.fineLabel.isVisible(), labels);
            EXPECT_EQ (panel.semiLabel.isVisible(), labels);
        }
    }
}

//==============================================================================
TEST_F (PanelFixture, NotificationsFromAnotherThreadTouchNoComponentUntilTheMessageThreadRuns)
{
    auto& panel = make (1);
    setEngine (1, 1, false);
    setPlain (processor, "OSC1_WAVE", 0.0f);
    setPlain (processor, "VISUALIZATION_MODE", 0.0f);

    // Safe to call from any thread in these tests only because the panel's parameter listeners
    // touch no component: they run at once, on the thread that writes.
    auto write = [this] (const char* id, float plain) {
        auto* parameter = parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };

    // The writes land while the message thread waits: nothing of the panel changes yet.
    std::thread writer ([&] {
        write ("OSC1_WAVE", 2.0f);
        write ("OSC1_ENGINE_TYPE", 0.0f);
        write ("VISUALIZATION_MODE", 4.0f);
    });
    // While this thread waits here it dispatches no messages, so the checks below see exactly what
    // the listeners did on the writing thread.
    writer.join();

    EXPECT_EQ (panel.vaWaveformDisplay->getWaveType(), 0);
    EXPECT_TRUE (panel.engineButtons[1].getToggleState());
    EXPECT_FALSE (panel.vaWaveformDisplay->isVisible());
    EXPECT_FALSE (panel.alienCompass->isVisible());
    EXPECT_EQ (panel.visButton.getButtonText(), "CL");

    // The panel's next tick applies them all.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.vaWaveformDisplay->getWaveType() == 2 && panel.alienCompass->isVisible(); }));
    EXPECT_TRUE (panel.engineButtons[0].getToggleState());
    EXPECT_TRUE (panel.vaWaveformDisplay->isVisible());
    EXPECT_EQ (panel.visButton.getButtonText(), "AL");

    // A writer that keeps going while the message loop runs ends where it stopped.
    std::atomic<bool> done { false };
    std::thread busy ([&] {
        // The last round is i = 199, which leaves 199 % 4 = 3, 199 % 3 = 1 and 199 % 6 = 1. States
        // in between are not checked, as their timing is open.
        for (int i = 0; i < 200; ++i)
        {
            write ("OSC1_WAVE", (float) (i % 4));
            write ("OSC1_ENGINE_TYPE", (float) (i % 3));
            write ("VISUALIZATION_MODE", (float) (i % 6));
        }

        done = true;
    });
    pumpMessagesUntil ([&] { return done.load(); });
    // Joined before the next assertion: leaving the test with a thread still joinable would end
    // the whole program.
    busy.join();
    // The last writes: wave 3, the Wavetable engine, mode 1 (Advanced).
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.vaWaveformDisplay->getWaveType() == 3 && panel.overlayLayer->isVisible(); }));
    EXPECT_TRUE (panel.engineButtons[1].getToggleState());
    EXPECT_TRUE (panel.wavetableVisualizer->isVisible());
    EXPECT_FALSE (panel.hyperUnison->isVisible());
    EXPECT_EQ (panel.visButton.getButtonText(), "AD");
}

// At rest the panel's feed runs no frames: what another thread changes is taken on the
// editor's slow tick, and an input runs the feed at its frame rate again.
TEST_F (PanelFixture, AtRestTheFeedTakesNoticesFromOtherThreadsOnTheSlowTick)
{
    auto& panel = make (1);
    setEngine (1, 0, false);
    setPlain (processor, "OSC1_WAVE", 0.0f);
    settle();
    ActivityHost editor;
    // The panel moves to this host, whose clock and activity the test controls. The host is a
    // local and goes before the panel, so the panel is taken out again at the end.
    editor.addAndMakeVisible (panel);
    panel.isOnScreen = [] { return true; };
    ASSERT_TRUE (panel.isTimerRunning());

    // One second past the rest limit. The next callback finds the editor idle, stops the panel's
    // own timer and hands the panel over to the slow tick.
    editor.now += EditorActivity::ornamentRestSeconds + 1.0;
    panel.timerCallback();
    EXPECT_FALSE (panel.isTimerRunning());
    EXPECT_EQ (editor.activity.getNumOnSlowTick(), 1);

    std::thread writer ([&] {
        auto* wave = parameters.getParameter ("OSC1_WAVE");
        wave->setValueNotifyingHost (wave->convertTo0to1 (2.0f));
    });
    writer.join();
    EXPECT_EQ (panel.vaWaveformDisplay->getWaveType(), 0);

    editor.activity.runSlowTick();
    EXPECT_EQ (panel.vaWaveformDisplay->getWaveType(), 2);
    // Taking a notice is not input: the panel catches up with the wave and goes on resting.
    EXPECT_FALSE (panel.isTimerRunning());

    editor.activity.noteInput();
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_EQ (panel.getTimerInterval(), 33);
    editor.removeChildComponent (&panel);
}

//==============================================================================
TEST_F (PanelFixture, SuspendingStopsTheTimerAndTheOrreryAndResumingNeedsAScreen)
{
    auto& panel = make (2);
    bool onScreen = false;
    panel.isOnScreen = [&onScreen] { return onScreen; };
    panel.orrery->setAnimationActive (true);

    // Suspending twice must come to the same as suspending once.
    for (int i = 0; i < 2; ++i)
    {
        panel.setSuspended (true);
        EXPECT_FALSE (panel.isTimerRunning());
        EXPECT_FALSE (panel.orrery->isAnimationActive());
    }

    panel.setSuspended (false);
    EXPECT_FALSE (panel.isTimerRunning()) << "not on screen";

    onScreen = true;
    // The panel is no longer suspended by now, yet the call has to start the timer. Returning
    // early on an unchanged flag would leave a panel frozen that was resumed before it came on
    // screen.
    panel.setSuspended (false);
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_EQ (panel.getTimerInterval(), 33);
    EXPECT_TRUE (panel.orrery->isAnimationActive());
}

TEST (OscillatorOverlayFeed, PhaseAndAccentFollowTheModeAndTelemetry)
{
    struct Case
    {
        int mode;
        float level, warp, fm, mutate, startPhase;
        float phase;
        bool visible;
        int style;
        float hueRise;
    };

    // With no telemetry at all the phase still moves by the mode's base step, 2.25e-4 in mode 1
    // and 1.575e-4 in mode 2; activity multiplies it. The fourth row crosses the end: 0.9999 +
    // 0.00054 = 1.00044 wraps to 0.00044. Modes 3 and 0 leave the phase at 0.25, and of all the
    // modes here only 0 hides the overlay.
    const Case cases[] = {
        { 2, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.575e-4f, true, 1, 0.0f },
        { 2, 0.0f, 0.0f, -2.0f, 0.5f, 0.0f, (1.0f + 0.3f + 0.3f) * 1.575e-4f, true, 1, 0.125f },
        { 1, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, (1.0f + 0.5f + 0.2f) * 2.25e-4f, true, 0, 0.075f },
        { 1, 3.0f, -1.0f, 0.0f, 1.0f, 0.9999f, 0.9999f + 2.4f * 2.25e-4f - 1.0f, true, 0, 0.3f },
        { 3, 1.0f, 0.0f, 0.0f, 0.0f, 0.25f, 0.25f, true, 0, 0.0f },
        { 0, 1.0f, 1.0f, 1.0f, 1.0f, 0.25f, 0.25f, false, 0, 0.0f },
    };

    const juce::Colour base { 0xffff8c00 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        AdvancedOverlayLayer overlay;
        // Style and accent start with values that most rows must change, so a field left unwritten
        // would be noticed.
        overlay.setOverlayStyle (1);
        overlay.overlayPhase = c.startPhase;
        overlay.overlayAccent = juce::Colours::red;
        VisualizerFeatureFrame telemetry;
        telemetry.level = c.level;
        telemetry.warpAmount = c.warp;
        telemetry.fmAmount = c.fm;
        telemetry.mutateAmount = c.mutate;

        OscillatorPanel::updateAdvancedOverlay (overlay, telemetry, c.mode);
        EXPECT_NEAR (overlay.overlayPhase, c.phase, 1.0e-6f);
        EXPECT_EQ (overlay.isVisible(), c.visible);
        EXPECT_EQ (overlay.overlayStyle, c.style);
        EXPECT_EQ (overlay.overlayIntensity, c.mode == 0 ? 0.0f : 1.0f);
        // The raw value is stored: a level of 3 arrives as 3.
        EXPECT_FLOAT_EQ (overlay.level, c.level) << "the telemetry is copied";

        if (c.mode != 0)
        {
            EXPECT_EQ (overlay.overlayAccent.getAlpha(), 255);
            // The colour is held in 8 bits per channel, so its hue comes back slightly off and
            // needs the wider tolerance.
            EXPECT_NEAR (overlay.overlayAccent.getHue(), base.getHue() + c.hueRise, 2.0e-3f);
            EXPECT_NEAR (overlay.overlayAccent.getSaturation(), base.getSaturation(), 2.0e-3f);
        }
    }

    // Oscillator 1 starts at 1 and oscillator 2 at 10, with the index held to 0 to 8: index 12 on
    // oscillator 2 gives 10 + 8 = 18, and -3 on oscillator 1 gives 1. Oscillator numbers out of
    // range fall to the nearer one, so 0 acts as 1 and 5 as 2.
    for (auto [oscillator, index, target] : { std::tuple { 0, -3, 1 }, { 1, -3, 1 }, { 2, 12, 18 }, { 5, 0, 10 }, { 1, 4, 5 } })
        EXPECT_EQ (grainModulationTarget (oscillator, index), target);
}

TEST_F (PanelFixture, TeardownIsOneShotIgnoresLatePostsAndCancelsTheDisplaysWrite)
{
    auto& panel = make (1);
    setEngine (1, 1, false);
    panel.wavetableCombo.setSelectedId (3, juce::sendNotificationSync);
    ASSERT_EQ (panel.wavetableCombo.getSelectedId(), 3);

    // A broadcast posts a refresh; shutting down first turns it into nothing.
    panel.changeListenerCallback (&processor);
    // The table changes after the refresh was posted, so a refresh that still ran would move the
    // box from 3 to 5.
    setPlain (processor, "OSC1_WT_TABLE", 5.0f);
    panel.shutdown();
    panel.shutdown();
    EXPECT_TRUE (panel.isShutDown());
    EXPECT_FALSE (panel.isTimerRunning());
    settle();
    EXPECT_EQ (panel.wavetableCombo.getSelectedId(), 3) << "the posted refresh did nothing";

    setPlain (processor, "OSC1_ENGINE_TYPE", 0.0f);
    settle();
    EXPECT_TRUE (panel.engineButtons[1].getToggleState()) << "no listener left";

    // A Note DNA write the sample display still holds is cancelled with the panel.
    NoteDnaInteractionService service (processor, &host);
    service.toggleWrite();
    service.setSelectedNote (60);
    auto& second = make (2);
    // The gesture is opened in the name of the second panel's sample display and holds an
    // unfinished value for note 60, as in the middle of a marker drag.
    ASSERT_EQ (service.getGesture().begin (second.sampleDisplay.get(), { "OSC2_SAMPLE_START" }, "Marker Move"), 1);
    ASSERT_TRUE (service.getGesture().writeValue ("OSC2_SAMPLE_START", 0.4f));
    // Attachments go first because they refer to the panels' controls; pop_back() then destroys
    // the second panel, the last one made.
    sliders.clear();
    comboBoxes.clear();
    panels.pop_back();
    EXPECT_FALSE (service.getGesture().isActive());
    // The gesture would have ended after a commit as well. Only the empty list of locks shows that
    // the value was dropped.
    EXPECT_TRUE (processor.getNoteDnaAuthoring().getNoteLocks (60).empty()) << "cancelled, not committed";
}
} // namespace
