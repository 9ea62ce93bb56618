/*
 * Drives the waveform editor with made-up mouse and wheel events and checks what comes out:
 * parameter values, host gestures, note locks, the visible range, readouts and rendered pixels.
 * The fixture joins a real processor, a peak cache and an editor for oscillator 1, and load() puts
 * a sample in and waits for its peaks, on which snapping depends. A drag is a press, one or more
 * drags and a release, with each event carrying the press point. The readout mode is global, so
 * the fixture turns it off at the start and sets it to Native at the end. File drops are checked
 * on an editor of their own that has no cache.
 */
#include "UI/Sample/SampleFileNames.h"
#include "UI/Sample/SampleWaveformEditor.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/ControlContextMenuServices.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"
#include "UI/Foundation/ReadoutMode.h"
#include "UI/Foundation/RenderProbe.h"
#include "Wavetables/SampleAsset.h"

#include <gtest/gtest.h>

namespace
{
using Marker = SampleWaveformEditor::MarkerId;
using orvane::test::leftButton;
using orvane::test::mouseEvent;

/** A stereo (or mono) sample whose first channel changes sign exactly every `period` samples. */
std::shared_ptr<ORVANE::Sampling::SampleAsset> makeSquare (int channels, int length, int period)
{
    auto sample = std::make_shared<ORVANE::Sampling::SampleAsset>();
    sample->buffer.setSize (channels, length);
    sample->numChannels = channels;
    sample->lengthSamples = length;
    sample->sampleRate = 48000.0;

    // With period 100, samples 0 to 99 are 0.6 and 100 to 199 are -0.6. The second channel has
    // half the height and the same sign, so the mean of the two changes sign exactly where the
    // first channel does, at every multiple of the period except 0.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            sample->buffer.setSample (c, i, ((i / period) % 2 == 0 ? 0.6f : -0.6f) * (c == 0 ? 1.0f : 0.5f));

    return sample;
}

// The processor and cache are declared before the editor that uses them, so they outlive it.
struct WaveformFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();
    SamplePeakCache cache;
    juce::Component host;
    std::unique_ptr<SampleWaveformEditor> editor;
    std::shared_ptr<ORVANE::Sampling::SampleAsset> sample;

    WaveformFixture()
    {
        host.setSize (714, 300);
        editor = std::make_unique<SampleWaveformEditor> (processor, state, 1, &cache);
        editor->setBounds (host.getLocalBounds());
        host.addAndMakeVisible (*editor);
        // Off keeps readouts out of tests that don't ask for them.
        setReadoutMode (ReadoutMode::Off);
    }

    ~WaveformFixture() override
    {
        // The editor goes first, so the mode change below no longer reaches it.
        editor.reset();
        setReadoutMode (ReadoutMode::Native);
    }

    /** Loads a sample into the editor as the bay does and waits for its peaks. */
    void load (std::shared_ptr<ORVANE::Sampling::SampleAsset> s)
    {
        sample = s;
        editor->sample = s;
        // Fills in the slot state by hand, since no file is loaded through the processor here.
        editor->sampleState.state = (int) OscillatorSampleSlotState::loaded;
        editor->sampleState.lengthSamples = s->lengthSamples;
        editor->sampleState.sampleRate = s->sampleRate;
        editor->sampleState.numChannels = s->numChannels;
        cache.requestPeaks (s, 1);
        // A new request withdraws the earlier peaks, so this waits for the new sample's result
        // even though the key is always 1. A failed ASSERT leaves only this function, not the test
        // that called it.
        ASSERT_TRUE (orvane::test::pumpMessagesUntil ([this] { return cache.hasPeaks(); }));
    }

    void set (const juce::String& id, float plain)
    {
        auto* p = state.getParameter (id);
        // Takes a value in the parameter's own units and goes through the host path, so a
        // listening ParameterWatch counts this write too.
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    float plain (const juce::String& id) { return state.getRawParameterValue (id)->load(); }

    // The y of 150 is half the host's height, well inside the wave area.
    juce::Point<float> markerPoint (Marker m) { return { editor->xFromPosition (editor->markerValue (m)), 150.0f }; }

    void press (juce::Point<float> p, juce::ModifierKeys mods = leftButton) { editor->mouseDown (mouseEvent (*editor, p, mods, p)); }

    void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = leftButton)
    {
        // The last argument is where the button went down, which must stay the same for every
        // event of one drag.
        editor->mouseDrag (mouseEvent (*editor, to, mods, from));
    }

    void release (juce::Point<float> from, juce::Point<float> to) { editor->mouseUp (mouseEvent (*editor, to, leftButton, from)); }

    /** The x at which a fraction lies. */
    float xAt (float position) { return editor->xFromPosition (position); }
};

/** Counts a parameter's host writes and gestures. */
struct ParameterWatch : juce::AudioProcessorParameter::Listener
{
    explicit ParameterWatch (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterWatch() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override { ++writes; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
    juce::AudioProcessorParameter& parameter;
    int writes = 0, begins = 0, ends = 0;
};
} // namespace

TEST_F (WaveformFixture, VisibleRangesKeepTheirBoundsAndBothViewsShowOneWindow)
{
    // The window is never narrower than 0.005. A window of 0.001 at 0.3 keeps its start and grows
    // to 0.305, but near the end there is no room, so the start moves back to 0.995.
    const struct
    {
        float start, end, expectedStart, expectedEnd;
    } ranges[] {
        { 0.999f, 0.9995f, 0.995f, 1.0f },
        { 0.3f, 0.301f, 0.3f, 0.305f },
        { -0.2f, 0.4f, 0.0f, 0.4f },
        { 0.2f, 1.7f, 0.2f, 1.0f },
    };

    for (const auto& r : ranges)
    {
        editor->setVisibleRange (r.start, r.end, juce::dontSendNotification);
        EXPECT_FLOAT_EQ (editor->getVisibleStart(), r.expectedStart);
        EXPECT_FLOAT_EQ (editor->getVisibleEnd(), r.expectedEnd);
    }

    // The strip and the editor wired as the bay wires them.
    SampleOverviewStrip strip (&cache);
    strip.setSize (714, 40);
    int calls = 0;
    // Each view updates the other without notification, otherwise the two callbacks would keep
    // calling each other.
    editor->onVisibleRangeChanged = [&] (float s, float e) { ++calls; strip.setVisibleRange (s, e, juce::dontSendNotification); };
    strip.onVisibleRangeChanged = [&] (float s, float e) { editor->setVisibleRange (s, e, juce::dontSendNotification); };
    // This one does notify, because the strip learns of the reset only through the editor's
    // callback.
    strip.onResetRequested = [&] { editor->setVisibleRange (0.0f, 1.0f, juce::sendNotificationSync); };

    editor->setVisibleRange (0.0f, 1.0f, juce::sendNotificationSync);
    const juce::Point<float> middle (editor->getWaveArea().getCentreX(), 150.0f);
    // With Ctrl, one notch shrinks the window to 0.82 of its span around the pointer: from the
    // middle of the full range that leaves 0.5 - 0.41 to 0.5 + 0.41.
    editor->mouseWheelMove (mouseEvent (*editor, middle, juce::ModifierKeys::ctrlModifier, middle), orvane::test::wheelNotch (1.0f));
    EXPECT_NEAR (editor->getVisibleStart(), 0.09f, 1.0e-5f);
    EXPECT_NEAR (editor->getVisibleEnd(), 0.91f, 1.0e-5f);
    EXPECT_NEAR (strip.getVisibleStart(), 0.09f, 1.0e-5f);

    editor->setVisibleRange (0.5f, 0.7f, juce::sendNotificationSync);
    // Without Ctrl the wheel pans by 0.16 of the span, here 0.16 x 0.2 = 0.032 towards the start.
    // The horizontal notch below takes the same step back.
    editor->mouseWheelMove (mouseEvent (*editor, middle, {}, middle), orvane::test::wheelNotch (1.0f));
    EXPECT_NEAR (editor->getVisibleStart(), 0.468f, 1.0e-5f);
    EXPECT_NEAR (editor->getVisibleEnd(), 0.668f, 1.0e-5f);
    editor->mouseWheelMove (mouseEvent (*editor, middle, {}, middle), orvane::test::wheelNotch (0.0f, 1.0f));
    EXPECT_NEAR (editor->getVisibleStart(), 0.5f, 1.0e-5f) << "a horizontal step moves towards the end";

    // Zoomed out at the end: the span is cut by the bounds.
    editor->setVisibleRange (0.2f, 1.0f, juce::sendNotificationSync);
    const juce::Point<float> right (editor->getWaveArea().getRight() - 1.0f, 150.0f);
    editor->mouseWheelMove (mouseEvent (*editor, right, juce::ModifierKeys::ctrlModifier, right), orvane::test::wheelNotch (-1.0f));
    EXPECT_FLOAT_EQ (editor->getVisibleEnd(), 1.0f);
    EXPECT_GE (editor->getVisibleStart(), 0.0f);

    // Dragging the strip's window by a tenth of its width moves the editor by a tenth.
    editor->setVisibleRange (0.2f, 0.4f, juce::sendNotificationSync);
    // 0.3 is the middle of the window from 0.2 to 0.4, so the press takes hold of the window
    // itself.
    const juce::Point<float> grab (strip.xOf (0.3f), 20.0f);
    strip.mouseDown (mouseEvent (strip, grab, leftButton, grab));
    strip.mouseDrag (mouseEvent (strip, grab.translated (71.4f, 0.0f), leftButton, grab));
    EXPECT_NEAR (editor->getVisibleStart(), 0.3f, 1.0e-4f);
    EXPECT_NEAR (editor->getVisibleEnd(), 0.5f, 1.0e-4f);
    // Dragged far past the edge, the window stops with its end at 1 and keeps its span of 0.2,
    // which puts the start at 0.8.
    strip.mouseDrag (mouseEvent (strip, grab.translated (5000.0f, 0.0f), leftButton, grab));
    EXPECT_NEAR (editor->getVisibleStart(), 0.8f, 1.0e-4f);

    strip.mouseDoubleClick (mouseEvent (strip, grab, leftButton, grab, 2));
    EXPECT_FLOAT_EQ (editor->getVisibleStart(), 0.0f);
    EXPECT_FLOAT_EQ (editor->getVisibleEnd(), 1.0f);
    EXPECT_FLOAT_EQ (strip.getVisibleEnd(), 1.0f);
    EXPECT_GT (calls, 0);
}

TEST_F (WaveformFixture, MarkersKeepTheirOrderWhileDragged)
{
    load (makeSquare (2, 48000, 100));
    // Snapping would shift the results away from the exact limits checked below.
    editor->snapToZeroCrossings = false;
    set ("OSC1_SAMPLE_START", 0.2f);
    set ("OSC1_SAMPLE_END", 0.6f);
    set ("OSC1_SAMPLE_LOOP_START", 0.3f);
    set ("OSC1_SAMPLE_LOOP_END", 0.5f);

    const struct
    {
        Marker marker;
        float to;
        const char* id;
        // Start and end stay 0.001 apart, so start stops at 0.6 - 0.001 = 0.599. The loop markers
        // stay 0.0006 apart, as in 0.5 - 0.0006 = 0.4994, and inside start and end. Start itself
        // is not held back by the loop: it passes loop start at 0.3 on its way to 0.599.
        float expected;
    } drags[] {
        { Marker::start, 0.9f, "OSC1_SAMPLE_START", 0.599f },
        { Marker::end, 0.05f, "OSC1_SAMPLE_END", 0.201f },
        { Marker::loopStart, 0.05f, "OSC1_SAMPLE_LOOP_START", 0.2f },
        { Marker::loopStart, 0.55f, "OSC1_SAMPLE_LOOP_START", 0.4994f },
        { Marker::loopEnd, 0.1f, "OSC1_SAMPLE_LOOP_END", 0.3006f },
        { Marker::loopEnd, 0.95f, "OSC1_SAMPLE_LOOP_END", 0.6f },
    };

    for (const auto& d : drags)
    {
        // Every case begins from the same four values, so no result depends on the drag before it.
        set ("OSC1_SAMPLE_START", 0.2f);
        set ("OSC1_SAMPLE_END", 0.6f);
        set ("OSC1_SAMPLE_LOOP_START", 0.3f);
        set ("OSC1_SAMPLE_LOOP_END", 0.5f);
        const auto from = markerPoint (d.marker);
        press (from);
        ASSERT_EQ (editor->getActiveMarker(), d.marker) << d.id;
        const juce::Point<float> to (xAt (d.to), 150.0f);
        drag (from, to);
        release (from, to);
        EXPECT_NEAR (plain (d.id), d.expected, 1.0e-5f) << d.id << " to " << d.to;
    }

    // Outside a drag the same function clamps to 0 and 1, even when no marker is named.
    EXPECT_FLOAT_EQ (editor->constrainMarker (Marker::start, -0.3f), 0.0f);
    EXPECT_FLOAT_EQ (editor->constrainMarker (Marker::none, 1.4f), 1.0f);
}

TEST_F (WaveformFixture, ADragWritesInOneHostGestureOrAsANoteLock)
{
    load (makeSquare (2, 48000, 100));
    editor->snapToZeroCrossings = false;
    set ("OSC1_SAMPLE_START", 0.1f);
    set ("OSC1_SAMPLE_END", 0.9f);
    auto& startParameter = *state.getParameter ("OSC1_SAMPLE_START");
    // Created after the values above are set, so its counts start from zero.
    ParameterWatch watch (startParameter);

    // Host writes: one gesture; a move smaller than the write threshold writes nothing.
    auto from = markerPoint (Marker::start);
    press (from);
    // The editor is 714 pixels wide, so 0.0004 of a pixel moves the position by roughly a
    // millionth.
    drag (from, from.translated (0.0004f, 0.0f));
    EXPECT_EQ (watch.writes, 0) << "below the 0.00002 threshold";
    drag (from, { xAt (0.25f), 150.0f });
    drag (from, { xAt (0.3f), 150.0f });
    release (from, { xAt (0.3f), 150.0f });
    EXPECT_EQ (watch.begins, 1);
    EXPECT_EQ (watch.ends, 1);
    // One write for each of the two real drags, and none from the release.
    EXPECT_EQ (watch.writes, 2);
    EXPECT_NEAR (plain ("OSC1_SAMPLE_START"), 0.3f, 2.0e-3f);

    // Cancelled from outside mid-drag: the host gesture ends.
    from = markerPoint (Marker::start);
    press (from);
    drag (from, { xAt (0.35f), 150.0f });
    editor->cancelMarkerDrag();
    // The second gesture has ended without a mouse release. A gesture left open would keep the
    // host believing that the parameter is still being touched.
    EXPECT_EQ (watch.ends, 2);
    EXPECT_FALSE (editor->isDragging());

    // WRITE armed with a note: the drag writes the note's lock, not the parameter.
    NoteDnaInteractionService service (processor, &host);
    service.toggleWrite();
    // Read after the cancelled drag, so whatever value that drag left is the one that must now
    // stay put.
    const auto before = plain ("OSC1_SAMPLE_START");
    const auto writes = watch.writes;

    // Armed without a note: the write is refused and nothing moves.
    from = markerPoint (Marker::start);
    press (from);
    // Mode 2 is a press whose writes are refused, and mode 1 below is one captured for the
    // selected note.
    EXPECT_EQ (editor->getGestureMode(), 2);
    drag (from, { xAt (0.5f), 150.0f });
    release (from, { xAt (0.5f), 150.0f });
    EXPECT_EQ (plain ("OSC1_SAMPLE_START"), before);

    service.setSelectedNote (60);
    // Native is the mode in which a drag normally shows the editor's overlay, so its absence below
    // is due to the capture.
    setReadoutMode (ReadoutMode::Native);
    const auto locksBefore = processor.getNoteDnaAuthoring().getNoteLocks (60).size();
    // The host drags' steps are committed a moment after their gestures: let them settle.
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return ! processor.getUndoHistory().isCommitPending(); }));
    const auto steps = processor.getUndoHistory().getNumUndoSteps();
    // The old press point still fits, because the refused drag left the parameter and so the
    // marker where they were.
    press (from);
    ASSERT_EQ (editor->getGestureMode(), 1);
    ASSERT_TRUE (service.getGesture().isActive());
    drag (from, { xAt (0.45f), 150.0f });
    // The parameter keeps its old value during a capture, so the dragged position can only come
    // from the editor's own drag value.
    EXPECT_NEAR (editor->getDragValue(), 0.45f, 2.0e-3f);
    EXPECT_EQ (editor->markerAt ({ xAt (0.45f), 150.0f }), Marker::start) << "the marker follows the drag";
    EXPECT_EQ (editor->getReadoutOverlay(), nullptr) << "no native readout of its own during a capture";
    release (from, { xAt (0.45f), 150.0f });
    EXPECT_FALSE (service.getGesture().isActive());
    EXPECT_GT (processor.getNoteDnaAuthoring().getNoteLocks (60).size(), locksBefore);
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), steps + 1);
    EXPECT_EQ (plain ("OSC1_SAMPLE_START"), before);
    EXPECT_EQ (watch.writes, writes);

    // A capture cancelled mid-drag puts the note back.
    service.setSelectedNote (64);
    press (from);
    ASSERT_EQ (editor->getGestureMode(), 1);
    drag (from, { xAt (0.4f), 150.0f });
    editor->cancelMarkerDrag();
    EXPECT_FALSE (service.getGesture().isActive());
    EXPECT_TRUE (processor.getNoteDnaAuthoring().getNoteLocks (64).empty());
    // The service is local and would be destroyed before the fixture's editor, so the editor is
    // removed while the service still exists.
    editor.reset();
}

TEST_F (WaveformFixture, SnapsHitsAndPicksMarkersByTheirRules)
{
    // Crossings every 1000 samples (the mean of L and R changes sign with L).
    load (makeSquare (2, 48000, 1000));
    set ("OSC1_SAMPLE_START", 0.0f);
    set ("OSC1_SAMPLE_END", 1.0f);
    set ("OSC1_SAMPLE_LOOP_START", 0.0f);
    set ("OSC1_SAMPLE_LOOP_END", 1.0f);
    // Positions are fractions of the last index, 47999, not of the length 48000.
    const auto last = 47999.0f;
    // Drags the start marker from 0 to a position and returns where it landed as a sample index.
    // The modifiers go only to the drag event, so Alt and Shift are shown to be read while
    // dragging, not at the press.
    const auto startAt = [&] (float position, juce::ModifierKeys mods) {
        set ("OSC1_SAMPLE_START", 0.0f);
        const auto from = markerPoint (Marker::start);
        press (from);
        drag (from, { xAt (position), 150.0f }, mods);
        release (from, { xAt (position), 150.0f });
        return plain ("OSC1_SAMPLE_START") * last;
    };

    // Snapping lands exactly on the crossing at 20000 from 400 samples away; Alt moves freely.
    EXPECT_NEAR (startAt (20400.0f / last, leftButton), 20000.0f, 0.5f);
    EXPECT_GT (std::abs (startAt (20400.0f / last, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)) - 20000.0f), 300.0f);

    // Fine mode first, then the snap within 512: from 0 the pointer at 0.5 asks for 0.11.
    const auto fine = startAt (0.5f, orvane::test::leftButtonWithShift);
    EXPECT_NEAR (fine, std::round (0.11f * last / 1000.0f) * 1000.0f, 0.6f);

    // Hit radius 9 px, 11 when focused; on a tie the earlier marker wins.
    set ("OSC1_SAMPLE_START", 0.5f);
    set ("OSC1_SAMPLE_END", 0.5f);
    set ("OSC1_SAMPLE_LOOP_START", 0.5f);
    const auto x = xAt (0.5f);
    EXPECT_EQ (editor->markerAt ({ x + 9.0f, 150.0f }), Marker::start);
    EXPECT_EQ (editor->markerAt ({ x + 10.0f, 150.0f }), Marker::none);
    editor->focused = true;
    EXPECT_EQ (editor->markerAt ({ x + 10.5f, 150.0f }), Marker::start);
    EXPECT_EQ (editor->markerAt ({ x - 12.0f, 150.0f }), Marker::none);
    EXPECT_EQ (editor->markerAt ({ x, -5.0f }), Marker::none) << "above the expanded bounds";
    editor->focused = false;

    // The dragged marker reaches 3 px further.
    set ("OSC1_SAMPLE_END", 1.0f);
    set ("OSC1_SAMPLE_LOOP_START", 0.5f);
    set ("OSC1_SAMPLE_START", 0.2f);
    const auto loopX = xAt (0.5f);
    press ({ loopX, 150.0f });
    ASSERT_EQ (editor->getActiveMarker(), Marker::loopStart);
    // 9 + 3 = 12 pixels, so 11 hits and 13 misses. The distance is measured from the drag value,
    // because that is where the marker stands during a drag.
    EXPECT_EQ (editor->markerAt ({ editor->xFromPosition (editor->getDragValue()) + 11.0f, 150.0f }), Marker::loopStart);
    EXPECT_EQ (editor->markerAt ({ editor->xFromPosition (editor->getDragValue()) + 13.0f, 150.0f }), Marker::none);
    release ({ loopX, 150.0f }, { loopX, 150.0f });

    // Reversed: the marker sits mirrored.
    editor->reverseDisplay = true;
    // In reverse 0.2 is drawn at 0.8 of the width, and positionFromX has to undo the mirroring or
    // a drag would move the wrong way.
    EXPECT_NEAR (xAt (0.2f), editor->getWaveArea().getX() + 0.8f * editor->getWaveArea().getWidth(), 1.0e-3f);
    EXPECT_NEAR (editor->positionFromX (xAt (0.2f)), 0.2f, 1.0e-5f);
    editor->reverseDisplay = false;

    // A right click opens the readout menu and does not activate the bay.
    int menus = 0, activations = 0;
    auto& services = getControlContextMenuServices();
    // The services are shared, and the replacement captures local variables, so the saved function
    // must be put back before this test ends.
    const auto saved = services.showReadoutModeMenu;
    // Any component other than the editor adds 100, so a total of 1 means one call with the right
    // component.
    services.showReadoutModeMenu = [&] (juce::Component* c) { menus += c == editor.get() ? 1 : 100; };
    // Adds the oscillator number, so a total of 1 means a single activation for oscillator 1.
    editor->onActivated = [&] (int osc) { activations += osc; };
    press ({ loopX, 150.0f }, orvane::test::rightButton);
    EXPECT_EQ (menus, 1);
    EXPECT_EQ (activations, 0);
    EXPECT_FALSE (editor->isDragging());
    press ({ 30.0f, 150.0f });
    EXPECT_EQ (activations, 1);
    services.showReadoutModeMenu = saved;

    // Fewer than two samples: snapping puts the marker at 0; no sample: no hit at all.
    load (makeSquare (1, 1, 1));
    EXPECT_FLOAT_EQ (startAt (0.7f, leftButton), 0.0f);
    // The sample pointer is still set here: the slot state alone decides that no marker can be
    // hit.
    editor->sampleState.state = (int) OscillatorSampleSlotState::missing;
    EXPECT_EQ (editor->markerAt (markerPoint (Marker::start)), Marker::none);
}

TEST_F (WaveformFixture, ReadoutsFollowTheReadoutMode)
{
    // 96000 samples at 48000 Hz last two seconds, long enough for the end marker's time to be
    // shown in seconds.
    load (makeSquare (2, 96000, 100));
    editor->snapToZeroCrossings = false;
    set ("OSC1_SAMPLE_START", 0.0f);
    set ("OSC1_SAMPLE_END", 1.0f);
    const auto from = markerPoint (Marker::end);
    const juce::Point<float> to (xAt (0.5f), 150.0f);

    setReadoutMode (ReadoutMode::Native);
    press (from);
    drag (from, to);
    ASSERT_NE (editor->getReadoutOverlay(), nullptr);
    const auto& content = editor->getReadoutOverlay()->getContent();
    EXPECT_EQ (content.title, "Sample End");
    EXPECT_TRUE (content.value.endsWith (" s")) << content.value;
    EXPECT_EQ (content.badge, "E");
    release (from, to);

    // Legacy: the box at the bottom of the wave area, in the marker's colour.
    setReadoutMode (ReadoutMode::Legacy);
    // Repeats the box's placement: its left edge is 72 pixels left of the marker, kept 4 pixels
    // inside the wave area on the left and 148 from its right edge. The pixel read is 2 further
    // in, so it falls on the box and not on its edge.
    const auto boxPixel = [&] {
        auto image = orvane::test::renderComponent (*editor);
        const auto a = editor->getWaveArea();
        return image.getPixelAt (juce::roundToInt (juce::jlimit (a.getX() + 4.0f, a.getRight() - 148.0f, editor->xFromPosition (editor->getDragValue()) - 72.0f) + 2.0f),
                                 juce::roundToInt (a.getBottom() - 18.0f));
    };
    // The first drag moved the end marker, so it goes back to 1 for an identical second drag.
    set ("OSC1_SAMPLE_END", 1.0f);
    press (markerPoint (Marker::end));
    drag (markerPoint (Marker::end), to);
    const auto legacy = boxPixel();
    // The mode changes in the middle of the drag, so both renders share the same marker and value
    // and differ only in the readout.
    setReadoutMode (ReadoutMode::Off);
    const auto off = boxPixel();
    EXPECT_NE (legacy, off);
    release (to, to);
}

TEST (SampleFileDrops, TheFirstExistingFileDecides)
{
    // createTempFile only makes up an unused name, so the folder has to be created under it.
    const auto folder = juce::File::createTempFile ("drops");
    ASSERT_TRUE (folder.createDirectory());
    // On macOS and Linux a backslash is an ordinary character in a file name, so the third path is
    // a single file in this folder there.
    const auto text = folder.getChildFile ("notes.txt"), kick = folder.getChildFile ("kick.WAV"),
               windows = folder.getChildFile ("C:\\Samples\\snare.txt"), sub = folder.getChildFile ("folder.wav");
    text.replaceWithText ("x");
    kick.replaceWithText ("x");
    windows.replaceWithText ("x");
    // A folder with a sample's extension: it exists and its name fits, yet it must not count as a
    // file.
    sub.createDirectory();

    CopperWrenAudioProcessor processor;
    // Oscillator number 7 is out of range and comes out as 2. Without a cache the editor still
    // handles drops.
    SampleWaveformEditor editor (processor, processor.getValueTreeState(), 7, nullptr);
    EXPECT_EQ (editor.getOscillator(), 2);
    juce::File dropped, unsupported;
    editor.onSampleFileDropped = [&] (const juce::File& f) { dropped = f; };
    editor.onUnsupportedFileDropped = [&] (const juce::File& f) { unsupported = f; };

    const struct
    {
        juce::StringArray files;
        // Interest needs at least one existing file. While hovering, supportedFirst goes by the
        // first existing file and supportedAny by any of them. The drop follows the first:
        // notes.txt ahead of kick.WAV is reported as unsupported, although a usable file comes
        // after it. Missing files, folders and relative paths are passed over.
        bool interested, supportedFirst, supportedAny;
        juce::File expectDropped, expectUnsupported;
    } drops[] {
        { { text.getFullPathName(), kick.getFullPathName() }, true, false, true, {}, text },
        { { folder.getChildFile ("gone.wav").getFullPathName(), kick.getFullPathName() }, true, true, true, kick, {} },
        { { sub.getFullPathName(), text.getFullPathName() }, true, false, false, {}, text },
        { { sub.getFullPathName(), "relative/kick.wav", "" }, false, false, false, {}, {} },
        { { windows.getFullPathName() }, true, false, false, {}, windows },
    };

    for (const auto& d : drops)
    {
        SCOPED_TRACE (d.files.joinIntoString (" | "));
        // Cleared for each case, so a callback that isn't made shows up as an empty file.
        dropped = unsupported = juce::File();
        EXPECT_EQ (editor.isInterestedInFileDrag (d.files), d.interested);
        // Reads what the interest query has just worked out. fileDragEnter then replaces it with
        // the answer for the whole list, so the order of these calls matters.
        EXPECT_EQ (editor.isFileDragSupported(), d.supportedFirst);
        editor.fileDragEnter (d.files, 0, 0);
        EXPECT_TRUE (editor.isFileDragActive());
        EXPECT_EQ (editor.isFileDragSupported(), d.supportedAny);
        editor.filesDropped (d.files, 0, 0);
        EXPECT_FALSE (editor.isFileDragActive());
        EXPECT_EQ (dropped, d.expectDropped);
        EXPECT_EQ (unsupported, d.expectUnsupported);
    }

    EXPECT_EQ (sampleFileNameOf (windows.getFullPathName()), "snare.txt");
    EXPECT_EQ (sampleFileNameOf ("C:\\Samples\\KICK.Aiff"), "KICK.Aiff");
    EXPECT_TRUE (isSupportedSampleFileName (juce::String ("C:\\Samples\\KICK.Aiff")));
    // The extension comes from the last part of the path, so a folder called a.wav does not make
    // its contents a sample.
    EXPECT_FALSE (isSupportedSampleFileName (juce::String ("/a.wav/readme")));
    EXPECT_TRUE (isSupportedSampleFileName (juce::String ("x.FLAC")));
    EXPECT_TRUE (isSupportedSampleFileName (juce::String ("x.aif")));
    folder.deleteRecursively();
}

TEST_F (WaveformFixture, PaintsLanesTabsWarningsAndEmptyStates)
{
    const auto colourAt = [&] (const juce::Image& image, float x, float y) { return image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y)); };
    const auto a = [&] { return editor->getWaveArea(); };

    // Empty: the card's outline follows the slot state.
    const auto cardEdge = [&] (int slotState) {
        // The pixel is taken at the middle of the card's top edge, 18 pixels below the top of the
        // wave area.
        editor->sampleState.state = slotState;
        const auto image = orvane::test::renderComponent (*editor);
        return colourAt (image, a().getCentreX(), a().getY() + 18.0f);
    };
    // Most checks here compare colour channels or nearby pixels instead of exact colours, so they
    // hold through small changes of shade.
    const auto empty = cardEdge (0), missing = cardEdge (3), error = cardEdge (4);
    EXPECT_GT (empty.getBlue(), empty.getRed());
    EXPECT_GT (missing.getRed(), missing.getBlue()) << "amber for a missing sample";
    EXPECT_NE (missing, error);

    // Stereo: two lanes with a gap between them; mono: one lane at 0.18..0.82 of the area.
    load (makeSquare (2, 48000, 100));
    // With all four markers at the ends, none is drawn in the column 200 pixels in that is sampled
    // below.
    set ("OSC1_SAMPLE_START", 0.0f);
    set ("OSC1_SAMPLE_END", 1.0f);
    set ("OSC1_SAMPLE_LOOP_START", 0.0f);
    set ("OSC1_SAMPLE_LOOP_END", 1.0f);
    auto stereo = orvane::test::renderComponent (*editor);
    // The lanes share what is left after the 6 pixel gap: an area 246 high would have two lanes of
    // 120, the second starting at 126.
    const auto laneH = (a().getHeight() - 6.0f) * 0.5f;
    const auto xMid = a().getX() + 200.0f;
    const auto chromaNear = [] (const juce::Image& image, float x, float y, int radius) {
        return orvane::test::peakChromaNear (image, { x, y }, radius);
    };
    EXPECT_GT (chromaNear (stereo, xMid, a().getY() + laneH * 0.5f + 10.0f, 2), 40) << "left lane";
    EXPECT_GT (chromaNear (stereo, xMid, a().getY() + laneH + 6.0f + laneH * 0.5f + 10.0f, 2), 40) << "right lane";
    EXPECT_LT (chromaNear (stereo, xMid, a().getY() + laneH + 3.0f, 1), 30) << "the gap";

    load (makeSquare (1, 48000, 100));
    auto mono = orvane::test::renderComponent (*editor);
    const auto inLane = chromaNear (mono, xMid, a().getCentreY() - 10.0f, 2);
    EXPECT_GT (inLane, 40);
    // A tenth of the way down lies above the lane's upper edge at 0.18. The limit is relative to
    // the colour found inside the lane, so a tinted background alone does not fail it.
    EXPECT_LT (chromaNear (mono, xMid, a().getY() + 0.1f * a().getHeight(), 1), inLane - 20) << "above the mono lane";

    // A warning under a marker away from every crossing, none on a crossing. Crossings at
    // every 100th sample: the start at index 24000 sits on one, the end at 24050 is 50 away.
    const auto warningAt = [&] (const juce::Image& image, float position) {
        return colourAt (image, editor->xFromPosition (position), a().getBottom() - 5.0f);
    };
    set ("OSC1_SAMPLE_START", 24000.0f / 47999.0f);
    // With a crossing every 100 samples, 50 is as far from one as a marker can be.
    set ("OSC1_SAMPLE_END", 24050.0f / 47999.0f);
    // Over the full range the two markers would be less than a pixel apart. This window shows
    // about 960 samples, so 50 of them take up some 5 percent of the width and each warning can be
    // sampled separately.
    editor->setVisibleRange (0.49f, 0.51f, juce::dontSendNotification);
    const auto warned = orvane::test::renderComponent (*editor);
    const auto onEnd = warningAt (warned, editor->markerValue (Marker::end));
    const auto onStart = warningAt (warned, editor->markerValue (Marker::start));
    EXPECT_GT (onEnd.getRed(), 150);
    EXPECT_GT (onEnd.getRed(), onEnd.getBlue() + 60) << "amber triangle";
    EXPECT_LT (onStart.getRed(), onEnd.getRed() - 60);

    // The start tab in the warm accent at its top.
    const auto tab = colourAt (warned, editor->xFromPosition (editor->markerValue (Marker::start)), a().getY() + 9.0f);
    // The start marker is in the middle of the window, so a point 300 pixels in, at the same
    // height, lies to its left and shows plain background.
    EXPECT_NE (tab, colourAt (warned, a().getX() + 300.0f, a().getY() + 9.0f));
}
