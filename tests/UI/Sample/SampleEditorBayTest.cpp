/*
 * Checks the editing area for one oscillator's sample slot, from loading files to painting,
 * against a real processor. A test clicks a button, answers the captured file request, then pumps
 * messages and refreshes the bay until the load has an outcome. The bay keeps its own copy of the
 * slot state, so a refresh has to come before reading background results. Further tests cover the
 * switch between classic and grain engines, the choice between writing a parameter and a note's
 * lock, grain telemetry, and layout. The fixture stands in for the surrounding page: it supplies
 * the editor, the visibility answer and the periodic refresh.
 */
#include "UI/Sample/SampleEditorBay.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/KnobContextHost.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Modulation/ModulatableKnobTestSupport.h"
#include "UI/Oscillator/GrainFieldTelemetry.h"
#include "UI/Oscillator/OscillatorPanel.h"
#include "Voice/SynthVoice.h"
#include "Wavetables/ContentFolders.h"
#include "Wavetables/WavFixtures.h"

#include "../../Processor/HeldNoteAliasing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace orvane::test;
using Slot = OscillatorSampleSlotState;

/** Writes a tone in the format the file's extension names. */
bool writeTone (const juce::File& file, int channels, int frames)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    const auto extension = file.getFileExtension().toLowerCase();
    // The lower-cased extension picks the format, so KICK.WAV is written as WAV. An extension
    // other than .flac or .wav gets AIFF.
    juce::AudioFormat* format = extension == ".flac" ? (juce::AudioFormat*) &flac : extension == ".wav" ? (juce::AudioFormat*) &wav : &aiff;

    // A JUCE file stream appends to an existing file, so an old one has to go first.
    file.deleteFile();
    // The stream is released because a writer, once created, owns it and closes it.
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (file.createOutputStream().release(), 48000.0,
                                                                              (unsigned int) channels, 16, {}, 0));
    if (writer == nullptr)
        return false;

    juce::AudioBuffer<float> tone (channels, frames);

    // Channel c runs at c + 1 times the base frequency, so the two sides of a stereo file differ.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            tone.setSample (c, i, 0.5f * std::sin ((float) i * 0.05f * (float) (c + 1)));

    // The writer is destroyed on return, which finishes the file before the caller opens it.
    return writer->writeFromAudioSampleBuffer (tone, 0, frames);
}

/** Counts the host gestures of each parameter. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    // Keyed by parameter index. A missing key starts at zero, so the first gesture counts as 1
    // without any setup.
    std::map<int, int> begins, ends;

    void parameterValueChanged (int, float) override {}
    // The flag picks the map, and the index then picks the counter to raise.
    void parameterGestureChanged (int index, bool starting) override { ++(starting ? begins : ends)[index]; }
};

// Owns the editor, a scratch folder and one bay for oscillator 1. The bay comes after the editor
// and folder it depends on, and the destructor removes it first of all.
struct BayFixture : KnobContext
{
    KnobContextHost editor { *this };
    ScratchFolder folder;
    std::unique_ptr<SampleEditorBay> bay;
    // Read by the bay through isOnScreen. Changing it tells the bay nothing by itself; the answer
    // counts the next time the bay asks.
    bool onScreen = true;

    // The chooser requests the bay makes, answered by the test.
    juce::StringArray chooserTitles;
    // Holds the callback of the latest request. It stays here until choose() answers, so a test
    // decides when, or whether, the user picks a file.
    std::function<void (const juce::File&)> pendingChooser;

    BayFixture()
    {
        // Replaces the shared launcher, so no native dialog opens. The lambda captures this
        // fixture, which is why the destructor must clear the launcher.
        OscillatorPanel::chooserLauncher() = [this] (const OscillatorPanel::ChooserRequest& request, std::function<void (const juce::File&)> done) {
            chooserTitles.add (request.title);
            pendingChooser = std::move (done);
        };
        editor.setSize (900, 400);
        bay = make (1);
    }

    ~BayFixture() override
    {
        // The bay goes while the editor, the processor and the launcher still exist.
        bay.reset();
        OscillatorPanel::chooserLauncher() = nullptr;
    }

    std::unique_ptr<SampleEditorBay> make (int oscillator)
    {
        auto b = std::make_unique<SampleEditorBay> (processor, parameters, oscillator);
        b->isOnScreen = [this] { return onScreen; };
        // The pixel positions and rectangles expected further down are worked out for 872 by 357.
        b->setBounds (0, 0, 872, 357);
        editor.addAndMakeVisible (*b);
        // No page timer runs here, so the first refresh is made by hand to give the bay the slot's
        // current state.
        b->refreshSampleState();
        return b;
    }

    void setParameter (const juce::String& id, float plain)
    {
        // Plain values are normalised through the parameter's range before they go to the host.
        // The id must exist.
        auto* p = parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    float raw (const juce::String& id) { return parameters.getRawParameterValue (id)->load(); }
    // Reads the bay's copy, not the processor's. After background work it is out of date until the
    // bay refreshes.
    int slotState() { return bay->getSampleState().state; }

    /** Pumps messages until the request's outcome is in, refreshing the bay as the page would
        (a missing slot that is being located still reads as missing, with "Locating ...").
    */
    bool settles()
    {
        // Returning true means that loading or locating is over, not that it succeeded. A loaded,
        // missing, empty or failed slot passes too, so callers check the state afterwards.
        return pumpMessagesUntil ([&] {
            bay->refreshSampleState();
            const auto& text = bay->getSampleState().statusText;
            return slotState() != (int) Slot::loading && ! text.startsWith ("Loading ") && ! text.startsWith ("Locating ");
        });
    }

    void choose (const juce::File& file)
    {
        ASSERT_TRUE (pendingChooser != nullptr);
        // The callback is moved out and the field cleared before the call, so a new request made
        // from inside it would be kept and not wiped.
        auto done = std::move (pendingChooser);
        pendingChooser = nullptr;
        done (file);
    }

    void useGrainEngine (bool grain)
    {
        // Engine type 2 is the sample engine in both cases. The second parameter then chooses
        // between its grain and classic sides, and the refresh makes the bay follow.
        setParameter ("OSC1_ENGINE_TYPE", 2.0f);
        setParameter ("OSC1_GRAINFIELD_ENABLE", grain ? 1.0f : 0.0f);
        bay->refreshSampleState();
    }
};

TEST (SampleEditorBayText, ValueLabelsFollowTheirFormats)
{
    struct Case
    {
        juce::String (*format) (float);
        float value;
        const char* expected;
    };

    // Values are limited before formatting: 1.4 shows 100%, gain 3 shows 2x, and milliseconds stay
    // within 0 to 200. Gain keeps up to two decimals and drops trailing zeros, so 0.996 rounds to
    // 1.00 and shows 1x. Halves round up, as in 12.5 to 13ms.
    const Case cases[] {
        { &SampleEditorBay::formatPercent, 0.5f, "50%" },   { &SampleEditorBay::formatPercent, 0.125f, "13%" },
        { &SampleEditorBay::formatPercent, 1.4f, "100%" },  { &SampleEditorBay::formatGain, 1.0f, "1x" },
        { &SampleEditorBay::formatGain, 0.25f, "0.25x" },   { &SampleEditorBay::formatGain, 2.0f, "2x" },
        { &SampleEditorBay::formatGain, 0.0f, "0x" },       { &SampleEditorBay::formatGain, 3.0f, "2x" },
        { &SampleEditorBay::formatGain, 0.5f, "0.5x" },     { &SampleEditorBay::formatGain, 1.5f, "1.5x" },
        { &SampleEditorBay::formatGain, 0.996f, "1x" },     { &SampleEditorBay::formatMilliseconds, 12.4f, "12ms" },
        { &SampleEditorBay::formatMilliseconds, 12.5f, "13ms" }, { &SampleEditorBay::formatMilliseconds, 250.0f, "200ms" },
        { &SampleEditorBay::formatMilliseconds, -3.0f, "0ms" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), c.expected) << c.value;

    // The duration is 88200 / 44100 = 2.00 s. Once the rate is 0 below, that division is
    // impossible, and the rate, channel and duration parts are left out together.
    OscillatorSampleState s;
    s.displayName = "Pad";
    s.lengthSamples = 88200;
    s.sampleRate = 44100.0;
    s.numChannels = 2;
    EXPECT_EQ (SampleEditorBay::makeSampleDetailsText (s), "Pad / 44.1k / Stereo / 2.00s");
    s.state = (int) Slot::missing;
    s.originalPath = "/audio/Pad.wav";
    s.sampleRate = 0.0;
    s.displayName = {};
    EXPECT_EQ (SampleEditorBay::makeSampleDetailsText (s), "No sample / /audio/Pad.wav") << "no rate: name and path only";
}

TEST_F (BayFixture, KnobsArriveInsideTheEditorAndTheirLabelsFollowThem)
{
    // Oscillator 3 is out of range and becomes 2, which the name OSC B further down confirms.
    SampleEditorBay outside (processor, parameters, 3);
    EXPECT_EQ (outside.getOscillator(), 2);
    EXPECT_EQ (outside.getKnob (0), nullptr) << "no editor around it yet";
    editor.addAndMakeVisible (outside);
    ASSERT_NE (outside.getKnob (0), nullptr) << "made when it enters the editor";
    EXPECT_EQ (outside.getKnob (0)->getDestinationIndex(), 185);
    EXPECT_EQ (outside.getKnob (1)->getDisplayName(), "OSC B Sample Gain");
    // Leaves the fixture's own bay as the one under test in this editor.
    editor.removeChildComponent (&outside);

    ASSERT_NE (bay->getKnob (3), nullptr);
    EXPECT_EQ (bay->getKnob (0)->getDestinationIndex(), 183);
    EXPECT_EQ (bay->getKnob (3)->getDestinationIndex(), 189);
    EXPECT_EQ (bay->getKnob (2)->getParameterId(), "OSC1_SAMPLE_LOOP_XFADE_MS");

    // Automation reaches the labels through the attachments.
    setParameter ("OSC1_SAMPLE_GAIN", 0.25f);
    EXPECT_EQ (bay->getValueLabel (1).getText(), "0.25x");
    setParameter ("OSC1_SAMPLE_LOOP_XFADE_MS", 12.4f);
    EXPECT_EQ (bay->getValueLabel (2).getText(), "12ms");
    EXPECT_EQ (bay->getKnobCaption (3).getText(), "VAR");
}

TEST_F (BayFixture, ActionsLoadReplaceLocateAndClearRealFiles)
{
    // LOAD: WAV, AIFF, FLAC and a capitalised name, each loading, then loaded after a refresh.
    for (const auto* name : { "tone.wav", "tone.aiff", "tone.flac", "KICK.WAV" })
    {
        SCOPED_TRACE (name);
        const auto file = folder[name];
        ASSERT_TRUE (writeTone (file, 2, 4800));
        bay->buttonClicked (&bay->getLoadButton());
        // The answer starts the load, and the checks right after it run before messages are
        // pumped. They therefore see the loading state that the bay sets at once.
        choose (file);
        EXPECT_EQ (bay->getSampleState().statusText, juce::String ("Loading ") + name);
        EXPECT_EQ (slotState(), (int) Slot::loading);
        ASSERT_TRUE (settles());
        EXPECT_EQ (slotState(), (int) Slot::loaded) << bay->getSampleState().statusText;
        EXPECT_NE (bay->getSampleAsset(), nullptr);
        EXPECT_TRUE (bay->getModeDropdown().isEnabled());
    }

    EXPECT_EQ (chooserTitles[0], "Select a Sample File");

    // REPLACE with a mono file; a cancelled chooser and a folder do nothing.
    const auto mono = folder["mono.wav"];
    ASSERT_TRUE (writeTone (mono, 1, 2400));
    bay->buttonClicked (&bay->getReplaceButton());
    // An empty file is how a cancelled chooser answers. The slot still names KICK.WAV after both
    // answers, so neither one started a load.
    choose ({});
    bay->buttonClicked (&bay->getReplaceButton());
    choose (folder.get());
    EXPECT_EQ (bay->getSampleState().displayName, "KICK.WAV");
    bay->buttonClicked (&bay->getReplaceButton());
    choose (mono);
    ASSERT_TRUE (settles());
    EXPECT_EQ (bay->getSampleState().numChannels, 1);

    // Saved, then both the original and the cached copy gone: the restored slot is missing.
    juce::MemoryBlock saved;
    // The state is saved while the mono sample is still loaded, so it refers to a file that the
    // next steps take away. Moving the original is not enough, because the cached copy could still
    // restore the slot.
    processor.getStateInformation (saved);
    const auto moved = folder["moved.wav"];
    ASSERT_TRUE (mono.moveFileTo (moved));
    ASSERT_TRUE (getOrvaneAppDataFolder().getChildFile ("Samples").deleteRecursively());
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    // Waits for the missing state by name. settles() would also accept the loaded state the bay
    // had before the restore.
    ASSERT_TRUE (pumpMessagesUntil ([&] {
        bay->refreshSampleState();
        return slotState() == (int) Slot::missing;
    }));
    EXPECT_TRUE (bay->getLocateButton().isEnabled());
    EXPECT_TRUE ((bool) bay->getLocateButton().getProperties()["orvanePrimary"]) << "accented while missing";
    EXPECT_FALSE (bay->getModeDropdown().isEnabled());
    EXPECT_FALSE (bay->getKnob (0)->isEnabled());
    // JUCE stores alpha in 8 bits, so 0.38 reads back as 97 / 255, about 0.3804. The tolerance
    // covers that step.
    EXPECT_NEAR (bay->getValueLabel (0).getAlpha(), 0.38f, 0.002f);

    // LOCATE a different file: still missing, with the processor's message.
    const auto other = folder["other.wav"];
    // Two channels and 1200 frames against the original's one channel and 2400, so the two cannot
    // be taken for the same sample.
    ASSERT_TRUE (writeTone (other, 2, 1200));
    bay->buttonClicked (&bay->getLocateButton());
    EXPECT_EQ (chooserTitles[chooserTitles.size() - 1], "Locate Missing Sample");
    choose (other);
    ASSERT_TRUE (settles());
    EXPECT_EQ (slotState(), (int) Slot::missing) << "a different sample is refused";
    EXPECT_FALSE (bay->getSampleState().statusText.isEmpty());

    // LOCATE the moved original: the sample is back.
    bay->buttonClicked (&bay->getLocateButton());
    // The same content under another name: what the sample holds decides the match, not its path.
    choose (moved);
    ASSERT_TRUE (settles());
    EXPECT_EQ (slotState(), (int) Slot::loaded) << bay->getSampleState().statusText;
    EXPECT_FALSE ((bool) bay->getLocateButton().getProperties()["orvanePrimary"]);

    // CLEAR.
    bay->buttonClicked (&bay->getClearButton());
    // Checked without pumping messages, so clearing has to take effect within the click.
    EXPECT_EQ (slotState(), (int) Slot::empty);
    EXPECT_EQ (bay->getSampleAsset(), nullptr);
    EXPECT_FALSE (bay->getClearButton().isEnabled());
    EXPECT_FALSE (bay->getLocateButton().isEnabled());

    // Drops: a folder is not a sample; an unsupported file names itself.
    bay->getWaveformEditor().filesDropped ({ folder.get().getFullPathName() }, 10, 10);
    EXPECT_EQ (slotState(), (int) Slot::empty);
    const auto notes = folder["notes.txt"];
    ASSERT_TRUE (notes.replaceWithText ("x"));
    bay->getWaveformEditor().filesDropped ({ notes.getFullPathName() }, 10, 10);
    EXPECT_EQ (slotState(), (int) Slot::error);
    EXPECT_EQ (bay->getSampleState().statusText, "Unsupported sample file: notes.txt");

    // A Windows path must be shortened to its last part, also where the backslash is not the
    // native separator.
    bay->reportUnsupportedFile ("C:\\Samples\\snare.txt");
    EXPECT_EQ (bay->getSampleState().statusText, "Unsupported sample file: snare.txt");

    // A bay gone before its chooser answers leaves the slot alone.
    bay->buttonClicked (&bay->getLoadButton());
    // The callback is kept past the bay's life and then given a file that would load. The slot is
    // read from the processor because the bay is gone, and it must still show the earlier error.
    auto late = std::move (pendingChooser);
    bay.reset();
    late (moved);
    EXPECT_EQ (processor.getSampleSlots().getOscillatorSampleState (1).state, (int) Slot::error);
}

TEST_F (BayFixture, ALoadedSampleIsHeardOnTheSampleEngineAndUndoneWithItInOneStep)
{
    const auto file = folder["tone.wav"];
    ASSERT_TRUE (writeTone (file, 1, 48000));
    HeldNote held;
    held.table = 0;
    setParameter ("osc1_forge_mode", 1.0f);
    // Rendered with the forge mode on and before the load, as the sound to compare with. The undo
    // count is taken after this setup, so the setup's own changes are not counted.
    const auto before = renderHeldNote (processor, held);
    const auto steps = processor.getUndoHistory().getNumUndoSteps();

    bay->buttonClicked (&bay->getLoadButton());
    choose (file);
    // The switch happens when the file is chosen, before loading has finished. File, engine and
    // forge mode share one undo step.
    EXPECT_EQ (raw ("OSC1_ENGINE_TYPE"), 2.0f);
    EXPECT_EQ (raw ("osc1_forge_mode"), 0.0f);
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), steps + 1);
    ASSERT_TRUE (settles());
    EXPECT_EQ (bay->getSampleState().statusText, "Sample loaded. Oscillator 1 switched to the sample engine to play it.");

    const auto after = renderHeldNote (processor, held);
    // Returns the largest gap between two renders, sample by sample. The loop follows the first
    // buffer's length, so the second must be at least as long.
    const auto difference = [] (const std::vector<float>& a, const std::vector<float>& b) {
        float largest = 0.0f;

        for (size_t i = 0; i < a.size(); ++i)
            largest = std::max (largest, std::abs (a[i] - b[i]));

        return largest;
    };
    EXPECT_GT (difference (before, after), 0.05f) << "the load changes what is heard";

    // What is heard is the sample: the same patch given the sample engine and the file by hand
    // plays the same samples.
    CopperWrenAudioProcessor reference;
    reference.addModule (0, "Delay");
    reference.addModule (1, "Reverb");
    reference.getFxChain().addOrvaneEqModule (2);
    auto* engine = reference.getValueTreeState().getParameter ("OSC1_ENGINE_TYPE");
    engine->setValueNotifyingHost (engine->convertTo0to1 (2.0f));
    reference.getSampleSlots().loadOscillatorSample (1, file);
    // There is no bay to refresh for this processor, so the wait asks its slots directly.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return reference.getSampleSlots().getOscillatorSampleState (1).state == (int) Slot::loaded; }));
    EXPECT_LT (difference (after, renderHeldNote (reference, held)), 1.0e-4f);

    // A second load on the sample engine switches nothing and says nothing of it.
    bay->buttonClicked (&bay->getReplaceButton());
    choose (file);
    ASSERT_TRUE (settles());
    EXPECT_EQ (bay->getSampleState().statusText, "Sample loaded.");

    // Undo takes the engine back with the load.
    processor.undo();
    EXPECT_EQ (raw ("OSC1_ENGINE_TYPE"), 1.0f);
    EXPECT_EQ (raw ("osc1_forge_mode"), 1.0f);
}

TEST_F (BayFixture, TheEngineSwitchWritesThreeGesturesOrTheNotesLock)
{
    // Local to the test while the parameters belong to the fixture, so the listeners have to be
    // removed before the counter goes out of scope.
    GestureCounter counter;
    auto* engine = parameters.getParameter ("OSC1_ENGINE_TYPE");
    auto* enable = parameters.getParameter ("OSC1_GRAINFIELD_ENABLE");
    auto* forge = parameters.getParameter ("osc1_forge_mode");

    for (auto* p : { engine, enable, forge })
        p->addListener (&counter);

    // These writes set values without opening a gesture, so the counts below come from the button
    // alone.
    setParameter ("OSC1_ENGINE_TYPE", 1.0f);
    setParameter ("osc1_forge_mode", 1.0f);
    bay->buttonClicked (&bay->getClassicButton());
    EXPECT_EQ (raw ("OSC1_ENGINE_TYPE"), 2.0f);
    EXPECT_EQ (raw ("osc1_forge_mode"), 0.0f);
    EXPECT_EQ (raw ("OSC1_GRAINFIELD_ENABLE"), 0.0f);

    // Exactly one begin and one end per parameter. An extra pair would reach the host as a second
    // edit, and a missing end would leave the gesture open.
    for (auto* p : { engine, enable, forge })
    {
        EXPECT_EQ (counter.begins[p->getParameterIndex()], 1) << p->getName (32);
        EXPECT_EQ (counter.ends[p->getParameterIndex()], 1) << p->getName (32);
    }

    EXPECT_TRUE (bay->getClassicButton().getToggleState());

    // WRITE armed with a note: GRAIN writes the note's lock and changes no parameter.
    {
        // The service lives in this block alone. When it is destroyed, write mode goes with it,
        // and the same button acts on the parameter again.
        NoteDnaInteractionService service (processor, &editor);
        service.toggleWrite();
        service.setSelectedNote (60);
        bay->buttonClicked (&bay->getGrainButton());
        EXPECT_EQ (processor.getNoteDnaAuthoring().getNoteTargetIndex (60, findNoteDnaTarget ("OSC1_GRAINFIELD_ENABLE")->id), 1);
        EXPECT_FALSE (service.getGesture().isActive()) << "the write ended";
        EXPECT_EQ (raw ("OSC1_GRAINFIELD_ENABLE"), 0.0f);
        // The lock belongs to note 60, so the bay goes on showing the classic engine that the
        // parameter still selects.
        EXPECT_FALSE (bay->getGrainFieldView().isVisible());
    }

    for (auto* p : { engine, enable, forge })
        p->removeListener (&counter);

    // WRITE off again: GRAIN switches globally and shows the grain views at once.
    bay->buttonClicked (&bay->getGrainButton());
    // No refresh is made between the click and these checks, so the click itself has to swap the
    // views and lay them out.
    EXPECT_EQ (raw ("OSC1_GRAINFIELD_ENABLE"), 1.0f);
    EXPECT_TRUE (bay->getGrainFieldView().isVisible());
    EXPECT_TRUE (bay->getGrainControlDeck().isVisible());
    EXPECT_FALSE (bay->getWaveformEditor().isVisible());
    EXPECT_FALSE (bay->getModeDropdown().isVisible());
    EXPECT_FALSE (bay->getGrainFieldView().getBounds().isEmpty());
    EXPECT_TRUE (bay->getGrainControlDeck().areControlsEnabled());
}

TEST_F (BayFixture, GrainCaptureRunsOnlyWhileTheBayShowsTheGrainEngine)
{
    // True as soon as one voice has display capture on for its first grain source. It looks at the
    // voices themselves, so a correct watcher count with capture left running would still be
    // caught.
    const auto capturing = [&] {
        for (int i = 0; i < ProcessorVoices::numVoices; ++i)
            if (processor.getVoices().getVoice (i)->getGrainSource (0).isDisplayEnabled())
                return true;
        return false;
    };

    EXPECT_FALSE (capturing());
    useGrainEngine (true);
    EXPECT_EQ (getGrainFieldTelemetryWatcherCount (processor, 1), 1);
    EXPECT_TRUE (capturing());

    // The page closes: JUCE tells only the page it was hidden, so the page tells the bay.
    onScreen = false;
    // The visibility answer is already false here. The call drops the watcher, and the refresh
    // that follows must not add it again.
    bay->cancelActiveGesture();
    EXPECT_EQ (getGrainFieldTelemetryWatcherCount (processor, 1), 0);
    EXPECT_FALSE (capturing());
    bay->refreshSampleState();
    EXPECT_EQ (getGrainFieldTelemetryWatcherCount (processor, 1), 0) << "a refresh of a hidden bay does not watch";

    onScreen = true;
    bay->refreshSampleState();
    EXPECT_TRUE (capturing());
    useGrainEngine (false);
    EXPECT_FALSE (capturing()) << "the classic engine watches nothing";
    useGrainEngine (true);
    // Destroyed while it is watching, so the destructor has to do the unregistering.
    bay.reset();
    EXPECT_EQ (getGrainFieldTelemetryWatcherCount (processor, 1), 0) << "a destroyed bay leaves the registry";
    EXPECT_FALSE (capturing());
}

TEST_F (BayFixture, AHeldChordInTheGrainEngineShowsItsGrainsWhileBlocksRender)
{
    const auto file = folder["grains.wav"];
    ASSERT_TRUE (writeTone (file, 2, 48000));
    processor.getSampleSlots().loadOscillatorSample (1, file);
    ASSERT_TRUE (settles());
    ASSERT_EQ (slotState(), (int) Slot::loaded);
    useGrainEngine (true);
    ASSERT_EQ (getGrainFieldTelemetryWatcherCount (processor, 1), 1);

    // The processor is prepared before blocks are rendered, at the file's own 48000 Hz.
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (const auto note : { 48, 55, 60, 64 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    // Two page ticks of 55 ms are about ten blocks; the voices publish every 128 samples.
    for (int tick = 0; tick < 2 && ! bay->getGrainFieldView().hasSnapshotData(); ++tick)
    {
        // Five blocks of 512 are 2560 samples, 53.3 ms at 48000 Hz, or roughly one page tick. The
        // outer loop stops early once a snapshot has arrived.
        for (int block = 0; block < 5; ++block)
        {
            processor.processBlock (buffer, midi);
            // Without this the four note-ons would be sent again in each block. No note-off is
            // sent, so the chord stays held.
            midi.clear();
        }

        // Plays the part of the page tick, which carries the published grains into the view.
        bay->refreshSampleState();
    }

    const auto& view = bay->getGrainFieldView();
    ASSERT_TRUE (view.hasSnapshotData()) << "grains within two page ticks";
    EXPECT_GT (view.getGrainSnapshot().activeCount, 0);
    EXPECT_GT (view.getGrainSnapshot().grainEntries, 0);
    EXPECT_TRUE (view.statusText().contains ("GRAINS")) << view.statusText();

    // Once the bay stops watching, the voices stop publishing and the view goes quiet.
    bay->cancelActiveGesture();
    onScreen = false;
    bay->refreshSampleState();
    processor.releaseResources();
}

TEST_F (BayFixture, TheGrainPositionDragWritesTheParameterOrTheNotesLock)
{
    useGrainEngine (true);
    auto& view = bay->getGrainFieldView();
    GestureCounter counter;
    auto* position = parameters.getParameter ("OSC1_GRAIN_POSITION");
    position->addListener (&counter);

    // The view's callbacks are called directly, in the order a real drag uses: start, change, end.
    view.onPositionDragStarted();
    view.onPositionChanged (0.25f);
    view.onPositionDragEnded();
    EXPECT_FLOAT_EQ (raw ("OSC1_GRAIN_POSITION"), 0.25f);
    EXPECT_EQ (counter.begins[position->getParameterIndex()], 1);
    EXPECT_EQ (counter.ends[position->getParameterIndex()], 1);
    position->removeListener (&counter);

    NoteDnaInteractionService service (processor, &editor);
    service.toggleWrite();

    // Armed without a note: rejected, and nothing moves until the drag ends.
    view.onPositionDragStarted();
    // The gesture number tells where the drag goes: 2 is rejected, 1 writes the selected note's
    // lock, and 0 means no drag is running. A rejected drag keeps its state until it ends, so
    // later moves cannot slip through to the parameter.
    EXPECT_EQ (bay->getGrainPositionGesture(), 2);
    view.onPositionChanged (0.9f);
    view.onPositionDragEnded();
    EXPECT_FLOAT_EQ (raw ("OSC1_GRAIN_POSITION"), 0.25f);

    service.setSelectedNote (62);
    view.onPositionDragStarted();
    EXPECT_EQ (bay->getGrainPositionGesture(), 1);
    view.onPositionChanged (0.75f);
    view.onPositionDragEnded();
    EXPECT_NEAR (processor.getNoteDnaAuthoring().getNoteTargetValue (62, findNoteDnaTarget ("OSC1_GRAIN_POSITION")->id), 0.75f, 1.0e-4f);
    // The lock took 0.75 while the parameter keeps 0.25 from the first drag, so the two targets
    // stay separate.
    EXPECT_FLOAT_EQ (raw ("OSC1_GRAIN_POSITION"), 0.25f);

    // Cancelled by the page mid-drag: the note is put back.
    service.setSelectedNote (64);
    view.onPositionDragStarted();
    view.onPositionChanged (0.6f);
    bay->cancelActiveGesture();
    EXPECT_FALSE (service.getGesture().isActive());
    // Note 64 had no locks before the drag. Putting it back therefore means removing the lock, not
    // writing an older value into it.
    EXPECT_TRUE (processor.getNoteDnaAuthoring().getNoteLocks (64).empty());
    EXPECT_EQ (bay->getGrainPositionGesture(), 0);
}

TEST_F (BayFixture, LayoutKeepsItsLimitsAndTheStripsWidthTiers)
{
    // Content width = bay width - 172: 839 narrow, 840 middle, 880 wide.
    const struct
    {
        // The widths come in pairs around a limit: 1011 - 172 = 839 and 1012 - 172 = 840, then 879
        // and 880. The mode box grows at both limits, the load button at the second one alone.
        int width, load, mode;
    } tiers[] { { 1011, 46, 72 }, { 1012, 46, 76 }, { 1051, 46, 76 }, { 1052, 52, 82 } };

    for (const auto& t : tiers)
    {
        bay->setSize (t.width, 357);
        EXPECT_EQ (bay->getLoadButton().getWidth(), t.load) << t.width;
        EXPECT_EQ (bay->getModeDropdown().getWidth(), t.mode) << t.width;
    }

    bay->setSize (872, 357);
    EXPECT_EQ (bay->getControlStripArea().getHeight(), 58) << "the classic strip is 60 px less its 2";
    EXPECT_EQ (bay->getOverviewArea().getHeight(), 28);
    // The card keeps 8 pixels above and below, 8 + 341 + 8 = 357. The classic button sits 7 pixels
    // inside its left and bottom edges.
    EXPECT_EQ (bay->getCardArea(), juce::Rectangle<int> (8, 8, 122, 341));
    EXPECT_EQ (bay->getClassicButton().getBounds(), juce::Rectangle<int> (15, 319, 52, 23));

    useGrainEngine (true);
    EXPECT_EQ (bay->getControlStripArea().getHeight(), 156);
    EXPECT_TRUE (bay->getOverviewArea().isEmpty());
    EXPECT_EQ (bay->getLoadButton().getHeight(), 44);

    // The outer margins of 8 on either side already exceed this size, so areas calculated by
    // subtraction would turn negative unless they are limited.
    bay->setSize (12, 10);

    for (auto* child : bay->getChildren())
    {
        EXPECT_GE (child->getWidth(), 0);
        EXPECT_GE (child->getHeight(), 0);
    }

    EXPECT_TRUE (bay->getMainArea().isEmpty());
}

TEST_F (BayFixture, PaintsTheHexPatternOnlyWithoutASampleAndTheFocusAccent)
{
    useGrainEngine (true);
    const auto view = bay->getGrainFieldView().getBounds().reduced (20);
    const auto empty = renderComponent (*bay);

    // A quick way to a slot that is no longer empty: the error state needs no file on disk and no
    // waiting.
    bay->reportUnsupportedFile ("x.txt");
    const auto error = renderComponent (*bay);
    juce::Image emptyView = empty.getClippedImage (view), errorView = error.getClippedImage (view);
    EXPECT_FALSE (sameImage (emptyView, errorView)) << "the empty slot's pattern covers the grain view";

    bay->setFocused (true);
    const auto focused = renderComponent (*bay);
    // Compared with the error picture, which differs in focus alone. The point is the middle of
    // the top edge, 872 / 2 = 436.
    EXPECT_GT (peakDifferenceNear (error, focused, { 436.0f, 2.5f }, 1), 40) << "the focus line";
    EXPECT_GT (peakDifferenceNear (error, focused, { 69.0f, 30.0f }, 3), 0) << "the badge takes the warm accent";

    // A skin change repaints the kept backdrop in the new skin's colours.
    CustomLookAndFeel light;
    light.applySkin (*findSkin ("orvane.albino"));
    editor.setLookAndFeel (&light);
    const auto albino = renderComponent (*bay);
    // The editor outlives the local look and feel, so it must be detached before the test ends.
    // This also brings the first skin back for the last check.
    editor.setLookAndFeel (nullptr);
    EXPECT_GT (peakDifferenceNear (focused, albino, { 60.0f, 120.0f }, 2), 60) << "the card in the light skin";
    // The first render after the skin change may rebuild the backdrop and the next can reuse it,
    // so equal images show that the kept copy matches.
    const auto back = renderComponent (*bay);
    EXPECT_TRUE (sameImage (back, renderComponent (*bay))) << "a kept backdrop paints the same";
}
} // namespace
