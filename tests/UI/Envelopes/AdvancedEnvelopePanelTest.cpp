/*
 * Drives the envelope editor panel, alone and four to a page, against a real processor, and checks
 * its layout, its stored shapes, undo, the playhead, note locks, colours and repaints. Envelopes
 * are numbered 0 to 3: amplitude, filter, and the two modulation envelopes. A shape edited in the
 * display is written by its panel to a text property of the parameter state, then handed to a
 * callback or page that publishes it for the voices. Changes from the other side, such as a
 * parameter, an undo or a loaded shape, reach the display through tick() or a processor broadcast.
 * Many tests call tick() by hand, so the order of change, tick and check matters.
 */
#include "UI/Envelopes/AdvancedEnvelopePanel.h"
#include "UI/Envelopes/WavetableTestPanel.h"

#include "Processor/Modulation/MsegShapeJson.h"
#include "Processor/Modulation/MsegShapeRoles.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/RepaintCounter.h"
#include "UI/Modulation/ModulatableKnobTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;
namespace Env = ORVANE::Envelopes;

/** A real processor, a knob context standing in for the editor, the page's three attachment
    lists and panels made on them; the lists go before the panels, as the editor clears them.
*/
struct EnvelopePanels : KnobContext
{
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    // Owns the panels and the page a test makes. They are held by pointer, so the references
    // handed out stay valid as the vector grows, and an earlier panel lives on beside a later one
    // until the fixture ends.
    std::vector<std::unique_ptr<juce::Component>> made;
    const SkinDescriptor* activeSkin = nullptr; // empty: the first catalogue skin

    // A test that sets activeSkin has to do so before it makes the panel that should be built in
    // that skin.
    const SkinDescriptor* getActiveSkin() const override { return activeSkin != nullptr ? activeSkin : KnobContext::getActiveSkin(); }

    // Members are destroyed in reverse order of declaration, which would take the panels first and
    // leave the attachments pointing at dead controls. Clearing by hand turns that round, and the
    // base's host, to which the panels were added, still exists here.
    ~EnvelopePanels() override
    {
        sliders.clear();
        comboBoxes.clear();
        buttons.clear();
        made.clear();
    }

    // The index picks both the title and the parameter ids, so it must be 0 to 3; nothing checks
    // it.
    AdvancedEnvelopePanel& full (int envelope, int width = 500, int height = 300)
    {
        static const char* const titles[] { "Amp Env", "Filter Env", "Mod Env 1", "Mod Env 2" };
        auto panel = std::make_unique<AdvancedEnvelopePanel> (*this, parameters, sliders, comboBoxes, buttons, titles[envelope], envelope, 0,
                                                              EnvelopeParameterIds::forEnvelope (envelope));
        return place (std::move (panel), width, height);
    }

    /** The synth page's dual panel of envelope 0 or 1 with 2 or 3. */
    AdvancedEnvelopePanel& compact (int primary, int width = 400, int height = 160)
    {
        // The second envelope is the first plus two: 0 pairs with 2 and 1 with 3, so primary must
        // be 0 or 1.
        auto panel = std::make_unique<AdvancedEnvelopePanel> (
            *this, parameters, sliders, comboBoxes, buttons, primary == 0 ? "Amp Env" : "Filter Env", primary == 0 ? "Mod Env 1" : "Mod Env 2",
            primary, primary + 2, 1, EnvelopeParameterIds::forEnvelope (primary), EnvelopeParameterIds::forEnvelope (primary + 2));
        return place (std::move (panel), width, height);
    }

    AdvancedEnvelopePanel& place (std::unique_ptr<AdvancedEnvelopePanel> panel, int width, int height)
    {
        // The reference is taken before the pointer is moved into the list; the panel itself stays
        // where it is on the heap.
        auto& p = *panel;
        p.setSize (width, height);
        host.addAndMakeVisible (p);
        made.push_back (std::move (panel));
        return p;
    }

    // Sets a parameter by its plain index. The host call wants a value from 0 to 1, hence the
    // conversion: in a choice of three, index 1 goes in as 0.5. The id must exist, as the pointer
    // is used unchecked.
    void setIndex (const juce::String& id, int index)
    {
        auto* parameter = parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
    }

    // The plain value, not the one from 0 to 1, so it compares directly with an index given to
    // setIndex().
    float raw (const juce::String& id) { return parameters.getRawParameterValue (id)->load(); }
    // The whole stored text, which can hold an envelope shape and an LFO shape;
    // selectMsegShapeJson() takes one of them out.
    juce::String stored (int envelope) { return parameters.state[Env::getMsegJsonProperty (envelope)].toString(); }
    int undoSteps() { return processor.getUndoHistory().getNumUndoSteps(); }

    // Runs the message loop until the state load is over and no undo commit is pending. Counting
    // undo steps or comparing stored text sooner could catch a half-finished change.
    void settle()
    {
        ASSERT_TRUE (pumpMessagesUntil ([this] { return ! processor.isStateLoadGuardRaised() && ! processor.getUndoHistory().isCommitPending(); }));
    }
};

//==============================================================================
TEST_F (EnvelopePanels, FullAndCompactLayouts)
{
    // At 500 x 300 the bottom group takes 70 px from y 230, and the display fills what is left
    // under the tab row with 5 px at either side: 500 - 10 = 490 wide, and from 30 to 225, 5 px
    // above the group.
    auto& panel = full (1);
    EXPECT_EQ (panel.dahdsrButton.getBounds(), juce::Rectangle<int> (2, 2, 196, 21));
    EXPECT_EQ (panel.msegButton.getBounds(), juce::Rectangle<int> (202, 2, 196, 21));
    EXPECT_EQ (panel.lockButton.getBounds(), juce::Rectangle<int> (478, 2, 20, 20));
    EXPECT_EQ (panel.shapesToggle.getBounds(), juce::Rectangle<int> (433, 2, 41, 21));
    EXPECT_EQ (panel.lfoBadge.getBounds(), juce::Rectangle<int> (402, 4, 28, 16));
    EXPECT_EQ (panel.dahdsrGroup.getBounds(), juce::Rectangle<int> (0, 230, 500, 70));
    EXPECT_EQ (panel.msegGroup.getBounds(), juce::Rectangle<int> (0, 230, 500, 70));
    EXPECT_EQ (panel.getDisplay().getBounds(), juce::Rectangle<int> (5, 30, 490, 195));

    // In an LFO role with the shapes shown, their row takes the top of the display area.
    panel.getDisplay().setLfoMode (1);
    // Set without notification, so no handler lays the panel out; the resized() below does.
    panel.shapesToggle.setToggleState (true, juce::dontSendNotification);
    panel.resized();
    EXPECT_EQ (panel.shapeButtons.front().getX(), 84);
    EXPECT_EQ (panel.shapeButtons.back().getX(), 364);
    EXPECT_TRUE (panel.shapeButtons.back().isVisible());
    EXPECT_EQ (panel.getDisplay().getY(), 30 + 24 + 4);

    // The MSEG row of inner width 300 without steps and loop: every item at its minimum, placed
    // left to right as far as the row goes.
    EXPECT_EQ (AdvancedEnvelopePanel::msegRowWidths (300, false, false), (std::vector<int> { 76, 84, 104, 104 }));
    // With room to spare the items stop growing: these six add up to 532 of the 1000 px.
    EXPECT_EQ (AdvancedEnvelopePanel::msegRowWidths (1000, true, true), (std::vector<int> { 82, 90, 112, 112, 78, 58 }));
    // 312 less 6 px at either side gives the inner width of 300 used above. The four minimum
    // widths add up to 368, so they cannot all fit, and the rate box has to end at 304, inside the
    // row.
    panel.setSize (312, 300);
    EXPECT_FALSE (panel.loopToggle.isVisible());
    EXPECT_EQ (panel.timeLabel.getBounds(), juce::Rectangle<int> (6, 4, 76, 15));
    EXPECT_EQ (panel.releaseLabel.getX(), 6 + 76 + 8);
    EXPECT_EQ (panel.rateCombo.getRight(), 312 - 6 - 2);

    // Compact: the title strip opens the full editor; captions move the knobs down.
    auto& dual = compact (0);
    int opened = 0;
    dual.onOpenFullEditor = [&opened] { ++opened; };
    // A double click at y 25 is already below the title strip and must not open the editor; the
    // one at y 5 is on it.
    dual.mouseDoubleClick (mouseEvent (dual, { 50.0f, 25.0f }, leftButton, { 50.0f, 25.0f }, 2));
    EXPECT_EQ (opened, 0);
    dual.mouseDoubleClick (mouseEvent (dual, { 50.0f, 5.0f }, leftButton, { 50.0f, 5.0f }, 2));
    EXPECT_EQ (opened, 1);
    EXPECT_EQ (dual.activeKnobs[0]->getY(), 15) << "each knob carries its label from the start";
    // The state is set silently and the handler then called by hand, as a click would do. Without
    // captions the knobs move up 12 px, from 15 to 3.
    dual.labelsToggle.setToggleState (false, juce::dontSendNotification);
    dual.labelsToggle.onClick();
    EXPECT_EQ (dual.activeKnobs[0]->getY(), 3);
}

TEST_F (EnvelopePanels, ThePageGridAndItsShapesReachTheProcessor)
{
    made.push_back (std::make_unique<WavetableTestPanel> (processor, *this, parameters, sliders, comboBoxes, buttons));
    auto& page = dynamic_cast<WavetableTestPanel&> (*made.back());
    struct Case
    {
        int width, height;
        juce::Rectangle<int> groups[4], editors[4];
    };
    // The groups run down the left column, then the right, with a 15 px margin and a 10 px gap: 15
    // + 480 + 10 + 480 + 15 = 1000. At 1021 the columns share 981 px and the odd pixel goes to the
    // right one, 490 and 491. At 20 x 40 nothing is left, and the sizes stop at 0 instead of going
    // negative. Each editor lies in its group 5 px from the sides and bottom and 20 px from the
    // top.
    const Case cases[] {
        { 1000, 600, { { 15, 15, 480, 280 }, { 15, 305, 480, 280 }, { 505, 15, 480, 280 }, { 505, 305, 480, 280 } }, { { 20, 35, 470, 255 }, { 20, 325, 470, 255 }, { 510, 35, 470, 255 }, { 510, 325, 470, 255 } } },
        { 1021, 600, { { 15, 15, 490, 280 }, { 15, 305, 490, 280 }, { 515, 15, 491, 280 }, { 515, 305, 491, 280 } }, { { 20, 35, 480, 255 }, { 20, 325, 480, 255 }, { 520, 35, 481, 255 }, { 520, 325, 481, 255 } } },
        { 20, 40, { { 15, 15, 0, 0 }, { 15, 25, 0, 0 }, { 15, 15, 0, 0 }, { 15, 25, 0, 0 } }, { { 20, 35, 0, 0 }, { 20, 45, 0, 0 }, { 20, 35, 0, 0 }, { 20, 45, 0, 0 } } },
    };

    for (const auto& c : cases)
    {
        page.setSize (c.width, c.height);

        for (int e = 0; e < 4; ++e)
        {
            EXPECT_EQ (page.getGroup (e).getBounds(), c.groups[e]) << c.width << " " << e;
            EXPECT_EQ (page.getEditor (e).getBounds(), c.editors[e]) << c.width << " " << e;
        }
    }

    EXPECT_EQ (page.getGroup (3).getText(), "MOD ENV 2");

    // An edit in the "Mod Env 2" editor: the voices get the stored text of envelope 3.
    setIndex ("MOD2_MODE_SWITCH", 1);
    page.getEditor (3).selectEnvelope (false);
    const auto publishedBefore = processor.getPublishedMsegJson (3);
    auto& display = page.getEditor (3).getDisplay();
    display.applyShapeToWholeEnvelope ((int) BrushShape::Triangle);
    // The edit is followed to both ends: the state holds the shape under the envelope role, and
    // the published text, parsed again, has as many points as the display.
    EXPECT_EQ (Env::selectMsegShapeJson (stored (3), false), display.shapeToJson());
    EXPECT_NE (processor.getPublishedMsegJson (3), publishedBefore);
    EXPECT_EQ (juce::JSON::parse (processor.getPublishedMsegJson (3))["points"].size(), (int) display.points.size());

    // Without a skinned look-and-feel the page still fills, with the first skin's surface.
    juce::Image image (juce::Image::ARGB, 1000, 600, true);
    juce::Graphics g (image);
    // The last layout case left the page at 20 x 40, so it needs its full size back before it is
    // painted.
    page.setSize (1000, 600);
    page.paint (g);
    // The pixel at (5, 5) lies in the 15 px margin outside the groups, so it shows the page's own
    // background.
    EXPECT_EQ (image.getPixelAt (5, 5), makeSkinPalette ((ThemeID) 0).surface);
}

//==============================================================================
TEST_F (EnvelopePanels, AnEditIsOneNamedUndoStepThatUndoRestores)
{
    setIndex ("MOD1_MODE_SWITCH", 1);
    auto& dual = compact (0);
    // True picks the second envelope of the pair, here 0 + 2 = 2.
    dual.selectEnvelope (true);
    ASSERT_EQ (dual.getActiveEnvelope(), 2);
    EXPECT_EQ (dual.modSourceOrb.getSourceId(), 7);
    EXPECT_EQ (dual.pageButton.getButtonText(), "1");

    // Taken before the edit, as the undo at the end has to bring back exactly these texts.
    const auto before = stored (2);
    const auto shownBefore = dual.getDisplay().shapeToJson();
    const auto publishedBefore = processor.getPublishedMsegJson (2);
    const auto steps = undoSteps();
    std::vector<std::pair<int, juce::String>> calls;
    juce::String transaction;
    dual.onMsegShapeChanged = [&] (int envelope, const juce::String& json) {
        calls.emplace_back (envelope, json);
        // Read during the call, because the name belongs to the transaction open at that moment.
        transaction = processor.getUndoHistory().getTransactionName();
        // Publishes the stored text rather than the json it was given, which holds one role alone.
        // This works because the panel writes the state before it calls back.
        processor.publishMsegShape (envelope, stored (envelope));
    };

    dual.getDisplay().applyShapeToWholeEnvelope ((int) BrushShape::Triangle);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].first, 2);
    EXPECT_EQ (calls[0].second, dual.getDisplay().shapeToJson()) << "the host gets the single role";
    EXPECT_EQ (transaction, "Mod Env 1 MSEG Edit");
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_EQ (Env::selectMsegShapeJson (stored (2), false), calls[0].second);
    EXPECT_NE (processor.getPublishedMsegJson (2), publishedBefore);

    // The same shape again: nothing recorded, the host still told.
    dual.commitMsegEdit (dual.getDisplay().shapeToJson());
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_EQ (calls.size(), 2u);

    processor.undo();
    settle();
    EXPECT_EQ (stored (2), before);
    EXPECT_EQ (processor.getPublishedMsegJson (2), publishedBefore);
    // The state is already restored here, but the display may catch up in a later message, so the
    // loop is run again until it does.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return dual.getDisplay().shapeToJson() == shownBefore; })) << "the panel follows the undo";
}

TEST_F (EnvelopePanels, EachEnvelopeKeepsItsEnvelopeAndItsLfoShape)
{
    setIndex ("FILTER_MODE_SWITCH", 1);
    auto& panel = full (1);
    auto& display = panel.getDisplay();
    const auto envelopeShape = display.shapeToJson();
    panel.tick(); // the first tick after a mode change only updates controls

    // A fresh envelope's stored text is its envelope shape alone: the first LFO switch shows the
    // panel's own LFO shape (0.5, 1, 0.5).
    setIndex ("FILTER_MSEG_PLAY_MODE", 1);
    panel.tick();
    EXPECT_EQ (display.lfoMode, 1);
    EXPECT_EQ (display.points.size(), 3u);
    // Switching the play mode is enough to store the LFO shape beside the envelope shape, without
    // an edit.
    EXPECT_TRUE (Env::hasMsegRole (stored (1), false) && Env::hasMsegRole (stored (1), true));

    // A step grid drawn in the LFO role survives the way back and forth.
    display.convertToStepSequencer (16);
    const auto steps = display.shapeToJson();
    setIndex ("FILTER_MSEG_PLAY_MODE", 0);
    panel.tick();
    EXPECT_EQ (display.lfoMode, 0);
    EXPECT_EQ (display.shapeToJson(), envelopeShape);
    // Modes 1 and 2 are both LFO modes and share one stored shape, so the grid drawn under mode 1
    // comes back under mode 2.
    setIndex ("FILTER_MSEG_PLAY_MODE", 2);
    panel.tick();
    EXPECT_EQ (display.shapeToJson(), steps);
    EXPECT_TRUE (display.stepGridEnabled);
    EXPECT_EQ (display.stepGridSteps, 16);
    EXPECT_EQ (Env::selectMsegShapeJson (stored (1), false), envelopeShape);
    EXPECT_EQ (Env::selectMsegShapeJson (stored (1), true), steps);

    // A stored LFO role equal to the envelope role is kept after a reload.
    setIndex ("FILTER_MSEG_PLAY_MODE", 0);
    // Written with no undo manager, so it is no undo step. A new panel is then made to read the
    // text, as after loading a project.
    parameters.state.setProperty (Env::getMsegJsonProperty (1), Env::buildMsegJson (steps, steps), nullptr);
    auto& reloaded = full (1);
    reloaded.tick();
    setIndex ("FILTER_MSEG_PLAY_MODE", 1);
    reloaded.tick();
    EXPECT_EQ (reloaded.getDisplay().shapeToJson(), steps) << "not the panel's default LFO shape";

    // A dual text without an LFO role gets the panel's own LFO shape too.
    setIndex ("FILTER_MSEG_PLAY_MODE", 0);
    parameters.state.setProperty (Env::getMsegJsonProperty (1), Env::buildMsegJson (envelopeShape, {}), nullptr);
    auto& plain = full (1);
    plain.tick();
    setIndex ("FILTER_MSEG_PLAY_MODE", 1);
    plain.tick();
    EXPECT_EQ (plain.getDisplay().points.size(), 3u);
    EXPECT_EQ (plain.getDisplay().points[1].l, 1.0);
}

TEST_F (EnvelopePanels, BroadcastsReloadOnlyAChangedShape)
{
    setIndex ("AMP_MODE_SWITCH", 1);
    auto& panel = full (0);
    auto& display = panel.getDisplay();
    display.applyShapeToWholeEnvelope ((int) BrushShape::Triangle);
    // The end of the range is excluded, so this selects points 0 and 1.
    display.selectedPoints.addRange ({ 0, 2 });
    const auto selection = display.selectedPoints.size();
    const auto history = display.undoStack.size();
    // With an empty history, the check that the broadcast leaves it alone would prove nothing.
    ASSERT_GT (history, 0u);

    // A route edit's broadcast (and the panel's own echo) leaves the history and the selection.
    set (0, "_SRC", 5.0f);
    // Calls the listeners before it returns, so the checks can follow without running the message
    // loop.
    processor.sendSynchronousChangeMessage();
    EXPECT_EQ (display.undoStack.size(), history);
    EXPECT_EQ (display.selectedPoints.size(), selection);

    // A change arriving mid-drag waits for the drag to end.
    const auto loaded = Env::buildMsegJson (R"({"points":[{"t":0,"l":0},{"t":0.2,"l":1},{"t":0.5,"l":0.4},{"t":1,"l":0}],"segments":[1,1,1]})", {});
    parameters.state.setProperty (Env::getMsegJsonProperty (0), loaded, nullptr);
    // Stands for a drag in progress without any mouse events. The broadcast below must then leave
    // the history as it is, though the stored text has changed.
    display.dragMode = EnvelopeDragMode::MovePoints;
    processor.sendSynchronousChangeMessage();
    EXPECT_EQ (display.undoStack.size(), history);
    display.dragMode = EnvelopeDragMode::None;
    // No second broadcast is sent: the tick itself finds the reload that was held back during the
    // drag.
    panel.tick();

    // A preset that changes the text replaces the shape and the history.
    EXPECT_EQ (display.points.size(), 4u);
    EXPECT_TRUE (display.undoStack.empty());
}

//==============================================================================
TEST_F (EnvelopePanels, TheAmplitudeEnvelopeStaysOutOfTheLfoModes)
{
    setIndex ("AMP_MODE_SWITCH", 1);
    setIndex ("FILTER_MODE_SWITCH", 1);
    auto& amp = full (0);
    auto& filter = full (1);
    EXPECT_EQ (amp.playModeCombo.getNumItems(), 1);
    EXPECT_EQ (amp.playModeCombo.getItemText (0), "Env");
    EXPECT_FALSE (amp.playModeCombo.isEnabled());
    EXPECT_EQ (filter.playModeCombo.getNumItems(), 3);

    // Both panels take in the change to MSEG mode here, so that the ticks after the play modes are
    // set can act on those.
    amp.tick();
    filter.tick();
    setIndex ("AMP_MSEG_PLAY_MODE", 2);
    setIndex ("FILTER_MSEG_PLAY_MODE", 2);
    amp.tick();
    filter.tick();
    // The disabled box does not stop a host or preset from setting the parameter itself, so the
    // panel's tick has to put it back to 0. The filter envelope keeps its 2.
    EXPECT_EQ (raw ("AMP_MSEG_PLAY_MODE"), 0.0f);
    EXPECT_EQ (raw ("FILTER_MSEG_PLAY_MODE"), 2.0f);
    // The display tells an envelope (0) from an LFO (1) and no more, so play mode 2 also arrives
    // here as 1.
    EXPECT_EQ (filter.getDisplay().lfoMode, 1);
    EXPECT_FALSE (filter.lockButton.isEnabled());
    EXPECT_TRUE (filter.stepsCombo.isVisible());
    EXPECT_FALSE (filter.loopToggle.isVisible());

    setIndex ("FILTER_MSEG_RATE_SYNC", 6);
    // No tick comes between: the box follows its parameter by itself.
    EXPECT_EQ (filter.rateCombo.getText(), "1/4");
}

TEST_F (EnvelopePanels, ThePlayheadFollowsTheSoundingVoiceAndFades)
{
    setIndex ("AMP_MODE_SWITCH", 1);
    auto& panel = full (0);
    auto& display = panel.getDisplay();
    float level = 0.06f;
    // Replaces the processor's telemetry with a level and a time. The level is captured by
    // reference, so changing the variable later changes what the next tick reads.
    panel.readEnvelope = [&level] (int) { return std::pair<float, double> (level, 0.25); };
    panel.tick();
    panel.tick();
    EXPECT_TRUE (display.playheadActive);
    EXPECT_EQ (display.playheadGlow, 1.0f);
    EXPECT_EQ (display.playheadTime, 0.25);

    // A level of 0.06 still counts as sounding and 0.05 does not. The playhead then stays active
    // for eight ticks while it fades and goes out on the ninth.
    level = 0.05f;

    for (int tick = 1; tick <= 9; ++tick)
    {
        panel.tick();
        EXPECT_EQ (display.playheadActive, tick < 9) << tick;
    }

    // A played and released note, through the processor's telemetry.
    panel.readEnvelope = nullptr;
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    processor.processBlock (buffer, midi);
    // Without this the second block would start the same note again.
    midi.clear();
    processor.processBlock (buffer, midi);
    panel.tick();
    EXPECT_TRUE (display.playheadActive);

    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);

    // 400 blocks of 256 samples are about 2.1 seconds at 48 kHz, time for the release to run out.
    // The buffer is cleared after each block, so the note-off is sent once, in the first.
    for (int block = 0; block < 400; ++block, midi.clear())
        processor.processBlock (buffer, midi);

    for (int tick = 0; tick < 9; ++tick)
        panel.tick();

    EXPECT_FALSE (display.playheadActive);
    EXPECT_EQ (display.playheadGlow, 0.0f);
}

TEST_F (EnvelopePanels, ModeButtonsWriteANoteLockWhileWriteIsArmed)
{
    NoteDnaInteractionService service (processor, &host);
    auto& panel = full (1);
    const auto steps = undoSteps();
    const auto mode = raw ("FILTER_MODE_SWITCH");
    // The tab that is not lit, so that a click asks for a change whichever mode is the default.
    auto& other = mode > 0.5f ? panel.dahdsrButton : panel.msegButton;

    // A note chosen: the click becomes the note's lock (one undo step); no note: refused, nothing.
    for (const auto note : { 60, -1 })
    {
        service.toggleWrite();

        if (note >= 0)
            service.setSelectedNote (note);

        // Counted anew in each round, because the first round leaves its lock on note 60 and the
        // second must add none to it.
        const auto locks = processor.getNoteDnaAuthoring().getNoteLocks (60).size();
        other.onClick();
        EXPECT_EQ (raw ("FILTER_MODE_SWITCH"), mode) << note;
        EXPECT_EQ (processor.getNoteDnaAuthoring().getNoteLocks (60).size(), locks + (note >= 0 ? 1u : 0u)) << note;
        service.toggleWrite();
    }

    // Unarmed, a click is one gesture on the parameter.
    other.onClick();
    EXPECT_EQ (raw ("FILTER_MODE_SWITCH"), 1.0f - mode);
    settle();
    // One step for the lock and one for the unarmed click; the refused click adds none. settle()
    // comes first because a step still waiting to be committed would be missed.
    EXPECT_EQ (undoSteps(), steps + 2);
}

TEST_F (EnvelopePanels, TheLitDahdsrTabIsTheSkinsAccentAndReadsOnItsModeRowInEverySkin)
{
    // Mode 0 is DAHDSR, which makes that tab the lit one.
    setIndex ("FILTER_MODE_SWITCH", 0);

    for (const auto& skin : getSkinCatalogue())
    {
        SCOPED_TRACE (skin.id);
        activeSkin = &skin;
        auto& panel = full (1);
        const auto lit = panel.dahdsrButton.findColour (juce::ToggleButton::textColourId);
        EXPECT_EQ (lit, resolveSkinColourScheme (skin).controls.controlAccent);
        EXPECT_EQ (panel.dahdsrButton.findColour (juce::ToggleButton::tickColourId), lit);

        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        {
            // The context ends with this block, so the drawing is finished before a pixel is read.
            juce::Graphics g (image);
            panel.paint (g);
        }

        // The tab starts at x 2, so the pixel at (1, 12) is bare mode row, level with the middle
        // of the tab.
        EXPECT_GE (contrastRatioOver (lit, image.getPixelAt (1, 12)), 3.0) << "on the mode row beside the tab";
    }
}

TEST_F (EnvelopePanels, IdleTicksRepaintNothing)
{
    for (const auto mseg : { false, true })
    {
        setIndex ("MOD2_MODE_SWITCH", mseg ? 1 : 0);
        auto& panel = full (3);
        // A silent envelope keeps the playhead still; a moving one would repaint by right.
        panel.readEnvelope = [] (int) { return std::pair<float, double> (0.0f, 0.0); };
        panel.tick();
        panel.tick();
        // Made after the two ticks, which take in the new mode and may well repaint.
        RepaintCounter counter (panel);
        const auto renders = panel.getDisplay().getNumLayerRenders();

        for (int tick = 0; tick < 5; ++tick)
            panel.tick();

        EXPECT_EQ (counter.take(), 0) << mseg;
        EXPECT_EQ (panel.getDisplay().getNumLayerRenders(), renders) << mseg;

        // Shows that the counter does notice repaints, without which the zeros above would mean
        // little.
        parameters.getParameter (mseg ? "MOD2_MSEG_RELEASE_TIME" : "MOD2_SUSTAIN")->setValueNotifyingHost (0.3f);
        panel.tick();
        EXPECT_GT (counter.take(), 0) << mseg << ": a changed value is drawn";
    }
}
} // namespace
