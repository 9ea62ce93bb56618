/*
 * Drives the modulation source orbs as a user would, with synthetic mouse, wheel and menu input,
 * and then checks parameter values, host gestures, undo steps, drag state and painted pixels.
 * SourceOrbFixture builds the orbs on a real processor's parameter tree inside a drag container,
 * so an edit travels from orb to parameter and on to the gesture listener and the undo history.
 * NoteDnaOrbFixture adds the note-lock service; while writing is armed there, an envelope ring
 * edit goes to the selected note instead of the parameter. OrbPainting renders single orbs to
 * images. Undo commits are deferred, so step counts are read through undoSteps, which pumps
 * messages first.
 */
#include "UI/Modulation/SourceOrbs.h"

#include "PressedMouseButton.h"
#include "Parameters/ModulationTables.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/SkinCatalogue.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace orvane::test;

/** Counts the change gestures a host sees, per parameter index. */
struct GestureListener final : juce::AudioProcessorListener
{
    // Begins and ends are counted apart, so a gesture left open shows as a begin without its end.
    // Reading an index that was never touched creates a zero entry, so tests can compare it
    // directly.
    std::map<int, int> begins, ends;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    // Sums over the whole map, so a test can show that no parameter at all was opened, which a
    // count for one index could not.
    int totalBegins() const
    {
        int n = 0;
        for (const auto& [index, count] : begins)
            n += count;
        return n;
    }
};

/** A parent that starts source drags. */
struct DropHost final : juce::Component
    , juce::DragAndDropContainer
{
};

struct SourceOrbFixture : ::testing::Test
{
    // Declaration order matters: members die in reverse, so the listener and the host go first,
    // then the orbs, and the processor whose parameters the orbs are bound to goes last.
    CopperWrenAudioProcessor processor;
    juce::AudioProcessorValueTreeState& parameters = processor.getValueTreeState();
    juce::OwnedArray<SourceOrb> orbs;
    DropHost host;
    GestureListener gestures;

    SourceOrbFixture()
    {
        host.setSize (400, 100);
        buildSourceOrbs (orbs, parameters, &processor);

        for (int i = 0; i < orbs.size(); ++i)
        {
            // The 22 px pitch is half an orb's width, so neighbours overlap and the sixteenth ends
            // at 15 x 22 + 44 = 374, inside the 400 px host. The overlap does no harm because
            // events are handed to an orb directly, without hit testing.
            orbs[i]->setBounds (i * 22, 0, 44, 44);
            host.addAndMakeVisible (orbs[i]);
        }

        // Added last, so nothing that happens while the orbs are being built can reach the counts.
        processor.addListener (&gestures);
    }

    // The listener has to be removed here, because gestures is destroyed before the processor,
    // which would otherwise keep a pointer to a dead object.
    ~SourceOrbFixture() override { processor.removeListener (&gestures); }

    // Searches by source id because id and position differ: id 25 sits at index 15. Throwing on an
    // unknown id lets the method return a reference, which holds only until that orb is removed
    // from the array.
    SourceOrb& orb (int sourceId)
    {
        for (auto* o : orbs)
            if (o->getSourceId() == sourceId)
                return *o;

        throw std::runtime_error ("no orb");
    }

    int indexOf (const char* id) { return parameters.getParameter (id)->getParameterIndex(); }
    float normalisedOf (const char* id) { return parameters.getParameter (id)->getValue(); }
    // Writes without opening a change gesture, so a test's own setup does not disturb the gesture
    // counts.
    void setNormalised (const char* id, float v) { parameters.getParameter (id)->setValueNotifyingHost (v); }

    // The count means something only once no commit is pending, so messages are pumped until then.
    // Tests take one count before an edit and compare with it afterwards.
    int undoSteps()
    {
        EXPECT_TRUE (pumpMessagesUntil ([this] { return ! processor.getUndoHistory().isCommitPending(); }));
        return processor.getUndoHistory().getNumUndoSteps();
    }

    /** A point inside the orb's circle square but outside its icon: the ring zone. */
    static juce::Point<float> ringZone (SourceOrb& o) { return { o.getOrbBounds().getX() + 2.0f, o.getOrbBounds().getCentreY() }; }

    // Plays a whole press, move and release. Up means a smaller y, hence the minus sign, and each
    // event carries the press point so that the distance is measured from there. The expectations
    // below put the full range at 180 px: 90 px from 0.25 gives 0.25 + 90 / 180 = 0.75.
    static void ringDrag (SourceOrb& o, float upwardPixels)
    {
        const auto start = ringZone (o);
        o.mouseDown (mouseEvent (o, start, leftButton, start));
        o.mouseDrag (mouseEvent (o, start.translated (0.0f, -upwardPixels), leftButton, start));
        o.mouseUp (mouseEvent (o, start.translated (0.0f, -upwardPixels), {}, start));
    }

    static void wheel (SourceOrb& o, juce::Point<float> at, float deltaY)
    {
        o.mouseWheelMove (mouseEvent (o, at, {}, at), wheelNotch (deltaY));
    }

    struct MenuEntry
    {
        int id;
        juce::String text;
        bool ticked, enabled, header, separator, subMenu;
    };

    // Reads one level only: a sub-menu appears as a flag on its parent entry and needs a call of
    // its own. Texts and flags are copied out, so a temporary menu can be passed in.
    static std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            entries.push_back ({ item.itemID, item.text, item.isTicked, item.isEnabled, item.isSectionHeader, item.isSeparator,
                                 item.subMenu != nullptr });
        }

        return entries;
    }
};

//==============================================================================
TEST_F (SourceOrbFixture, TheRosterHoldsTheSixteenSourcesInDockOrder)
{
    struct Expected
    {
        int id;
        const char* name;
        const char* shortLabel;
        char orbClass; // L, E, S
    };

    // The ids run from 1 to 15 and then jump to 25, so index plus one gives the id for the first
    // fifteen rows only. The class letter also decides whether a value ring is expected: L and E
    // have one, S has none.
    const Expected expected[] = { { 1, "LFO1", "1", 'L' }, { 2, "LFO2", "2", 'L' }, { 3, "LFO3", "3", 'L' }, { 4, "LFO4", "4", 'L' }, { 5, "AMP", "A", 'E' }, { 6, "FILT", "F", 'E' }, { 7, "MOD1", "M1", 'E' }, { 8, "MOD2", "M2", 'E' }, { 9, "LFO5", "5", 'L' }, { 10, "LFO6", "6", 'L' }, { 11, "LFO7", "7", 'L' }, { 12, "LFO8", "8", 'L' }, { 13, "VEL", "V", 'S' }, { 14, "NOTE", "N", 'S' }, { 15, "ARP", "ARP", 'S' }, { 25, "MW", "MW", 'S' } };

    // An assert and not an expect, since the loop below indexes sixteen orbs and dereferences each
    // of them.
    ASSERT_EQ (orbs.size(), 16);

    for (int i = 0; i < 16; ++i)
    {
        const auto& e = expected[i];
        auto* o = orbs[i];
        EXPECT_EQ (o->getSourceId(), e.id);
        EXPECT_EQ (o->getName(), e.name);
        EXPECT_EQ (o->getShortLabel(), e.shortLabel);
        EXPECT_EQ (getSourceOrbLabel (e.id, false), e.name);
        EXPECT_EQ (o->getSourceColour(), juce::Colour (findModSource (e.id)->colour));
        // Each orb is cast to all three classes, so it has to match the expected one and fail the
        // other two.
        EXPECT_EQ (dynamic_cast<LfoSourceOrb*> (o) != nullptr, e.orbClass == 'L') << e.name;
        EXPECT_EQ (dynamic_cast<EnvSourceOrb*> (o) != nullptr, e.orbClass == 'E') << e.name;
        EXPECT_EQ (dynamic_cast<SimpleSourceOrb*> (o) != nullptr, e.orbClass == 'S') << e.name;
        EXPECT_EQ (o->hasValueRing(), e.orbClass != 'S');
    }

    // These are the neighbours of the valid ids, plus a negative one. The factory answers with
    // null, and both the short and the long label fall back to a question mark.
    for (const auto id : { 0, 16, 24, 26, -1 })
    {
        EXPECT_EQ (createSourceOrb (parameters, id, &processor), nullptr) << id;
        EXPECT_EQ (getSourceOrbLabel (id, true), "?");
        EXPECT_EQ (getSourceOrbLabel (id, false), "?");
    }

    // A null processor is accepted at construction, and an orb is 32 x 32 at the origin until
    // someone lays it out.
    const auto fresh = createSourceOrb (parameters, 13, nullptr);
    EXPECT_EQ (fresh->getBounds(), juce::Rectangle<int> (0, 0, 32, 32));

    // The bound parameters: each LFO orb's ring reads its own rate, the envelope orbs the one
    // shared time scale.
    setNormalised ("LFO6_RATE", 0.3f);
    setNormalised ("MSEG_TIME_SCALE", 0.8f);
    buildSourceOrbs (orbs, parameters, &processor);
    EXPECT_NEAR (orb (10).getRingValue(), normalisedOf ("LFO6_RATE"), 1.0e-6f);
    // The ring has to match the parameter closely, while 0.3 itself is held only to 0.001, which
    // leaves room for the range to round the written value.
    EXPECT_NEAR (orb (10).getRingValue(), 0.3f, 1.0e-3f);
    EXPECT_NEAR (orb (9).getRingValue(), normalisedOf ("LFO5_RATE"), 1.0e-6f);
    EXPECT_NEAR (orb (7).getRingValue(), 0.8f, 1.0e-6f);

    // A synced LFO's ring is its division's position.
    setNormalised ("LFO2_SYNC", 1.0f);
    auto synced = createSourceOrb (parameters, 2, &processor);
    auto* division = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("LFO2_RATE_SYNC"));
    // Index over last index, so the first division reads 0 and the last one reads 1.
    EXPECT_FLOAT_EQ (synced->getRingValue(), (float) division->getIndex() / (float) (division->choices.size() - 1));

    // One character gets 10 px and longer labels 9 px. The last case is a single character stored
    // as two bytes, so measuring bytes would wrongly give 9.
    EXPECT_EQ (getSourceOrbLabelHeight ("A"), 10.0f);
    EXPECT_EQ (getSourceOrbLabelHeight ("M1"), 9.0f);
    EXPECT_EQ (getSourceOrbLabelHeight ("ARP"), 9.0f) << "never below 9 px";
    EXPECT_EQ (getSourceOrbLabelHeight (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9"))), 10.0f) << "code points, not bytes";
}

TEST_F (SourceOrbFixture, ADragFromTheIconStartsPastThreePixelsAndCarriesTheSourceId)
{
    auto& mw = orb (25);
    const auto start = mw.getIconBounds().getCentre();
    // JUCE starts a drag only for a mouse source that is itself dragging, which calling mouseDown
    // by hand does not bring about. This object therefore lives until the end of the test, past
    // the last drag.
    PressedMouseButton pressed;

    mw.mouseDown (mouseEvent (mw, start, leftButton, start));
    mw.mouseDrag (mouseEvent (mw, start.translated (3.0f, 0.0f), leftButton, start));
    // Two pixels on each axis are sqrt (8) = 2.83 px, which rounds to 3 and is not yet past the
    // threshold. Adding the axes would give 4 and start a drag too early.
    mw.mouseDrag (mouseEvent (mw, start.translated (2.0f, 2.0f), leftButton, start));
    EXPECT_FALSE (host.isDragAndDropActive()) << "3 px (2.8 rounded) starts nothing";

    mw.mouseDrag (mouseEvent (mw, start.translated (0.0f, 4.0f), leftButton, start));
    ASSERT_TRUE (host.isDragAndDropActive());
    // The description is the bare source id, the same form in which a route node accepts a dropped
    // source.
    EXPECT_EQ (host.getCurrentDragDescription(), juce::var (25));
    EXPECT_EQ (host.getNumCurrentDrags(), 1);

    mw.mouseDrag (mouseEvent (mw, start.translated (0.0f, 30.0f), leftButton, start));
    EXPECT_EQ (host.getNumCurrentDrags(), 1) << "one drag per press";

    // A press on the ring zone of a ring orb edits the ring, never drags.
    auto& lfo = orb (9);
    const auto ring = ringZone (lfo);
    // The drag from the MW orb is still running here, so the count to hold is 1 and not 0. The 10
    // px move is well past the threshold, so only the place of the press keeps a second drag from
    // starting.
    lfo.mouseDown (mouseEvent (lfo, ring, leftButton, ring));
    lfo.mouseDrag (mouseEvent (lfo, ring.translated (10.0f, 0.0f), leftButton, ring));
    lfo.mouseUp (mouseEvent (lfo, ring.translated (10.0f, 0.0f), {}, ring));
    EXPECT_EQ (host.getNumCurrentDrags(), 1);

    // Without a container nothing happens.
    auto loose = createSourceOrb (parameters, 13, &processor);
    // This orb is never given a parent, so no drag container can be found above it. Getting
    // through the 10 px drag without a failure is the whole check.
    loose->setSize (44, 44);
    const auto centre = loose->getIconBounds().getCentre();
    loose->mouseDown (mouseEvent (*loose, centre, leftButton, centre));
    loose->mouseDrag (mouseEvent (*loose, centre.translated (10.0f, 0.0f), leftButton, centre));
    loose->mouseUp (mouseEvent (*loose, centre.translated (10.0f, 0.0f), {}, centre));
}

TEST_F (SourceOrbFixture, RingDragsAndWheelStepsAreEachOneGestureAndOneUndoStep)
{
    auto& lfo = orb (1);
    const auto rate = indexOf ("LFO1_RATE");
    const auto steps = undoSteps();

    // Sets where the next drag starts. It opens no gesture of its own, as the count of 1 after the
    // drag shows.
    lfo.setRingValue (0.25f);
    ringDrag (lfo, 90.0f);
    EXPECT_FLOAT_EQ (lfo.getRingValue(), 0.75f);
    EXPECT_NEAR (normalisedOf ("LFO1_RATE"), 0.75f, 1.0e-3f);
    EXPECT_EQ (gestures.begins[rate], 1);
    EXPECT_EQ (gestures.ends[rate], 1);
    EXPECT_EQ (undoSteps(), steps + 1);

    // 400 px is more than twice the full travel, so the sum passes 1 by far and has to be held
    // there. The drag still makes one undo step.
    ringDrag (lfo, 400.0f);
    EXPECT_FLOAT_EQ (lfo.getRingValue(), 1.0f) << "clamped at the top";
    EXPECT_EQ (undoSteps(), steps + 2);

    processor.getUndoHistory().undo();
    EXPECT_NEAR (normalisedOf ("LFO1_RATE"), 0.75f, 1.0e-3f) << "undo takes back one drag";

    // A wheel step inside the orb: one gesture; outside the circle square: nothing.
    lfo.setRingValue (0.5f);
    // This step moves the ring by 0.04, from 0.5 to 0.54.
    wheel (lfo, ringZone (lfo), 0.5f);
    EXPECT_FLOAT_EQ (lfo.getRingValue(), 0.54f);
    EXPECT_NEAR (normalisedOf ("LFO1_RATE"), 0.54f, 1.0e-3f);
    // Two drags and one wheel step make three; the undo and the setRingValue calls added none.
    EXPECT_EQ (gestures.begins[rate], 3);
    EXPECT_EQ (gestures.ends[rate], 3);
    const auto afterWheel = undoSteps();

    // The point (1, 1) lies inside the 44 px component but outside the circle's square, and the
    // VEL orb has no ring to turn. The total over all parameters shows that neither wheel event
    // landed somewhere else.
    wheel (lfo, { 1.0f, 1.0f }, 0.5f);
    wheel (orb (13), orb (13).getIconBounds().getCentre(), 0.5f);
    EXPECT_FLOAT_EQ (lfo.getRingValue(), 0.54f);
    EXPECT_EQ (gestures.totalBegins(), 3);
    EXPECT_EQ (undoSteps(), afterWheel);

    // Synced, the ring edits the division.
    setNormalised ("LFO1_SYNC", 1.0f);
    const auto division = indexOf ("LFO1_RATE_SYNC");
    ringDrag (lfo, 18.0f);
    // The ring still stands at 0.54 from the wheel step, and 18 px add 18 / 180 = 0.1. The
    // tolerance is wide because a choice parameter settles on one of its entries and not on 0.64
    // itself.
    EXPECT_NEAR (normalisedOf ("LFO1_RATE_SYNC"), juce::jlimit (0.0f, 1.0f, 0.54f + 0.1f), 0.05f);
    EXPECT_EQ (gestures.begins[division], 1);
    EXPECT_EQ (gestures.ends[division], 1);

    // The envelope orbs share the time scale: a drag on AMP shows on MOD2 after its next edit.
    auto& amp = orb (5);
    auto& mod2 = orb (8);
    const auto timeScale = indexOf ("MSEG_TIME_SCALE");
    amp.setRingValue (0.2f);
    // 36 px are a fifth of the travel, so 0.2 becomes 0.4.
    ringDrag (amp, 36.0f);
    EXPECT_NEAR (normalisedOf ("MSEG_TIME_SCALE"), 0.4f, 5.0e-3f);
    EXPECT_EQ (gestures.begins[timeScale], 1);
    EXPECT_EQ (gestures.ends[timeScale], 1);
    const auto press = ringZone (mod2);
    // A press and release without any movement is enough to bring this orb's ring and the shared
    // parameter into agreement.
    mod2.mouseDown (mouseEvent (mod2, press, leftButton, press));
    mod2.mouseUp (mouseEvent (mod2, press, {}, press));
    EXPECT_NEAR (mod2.getRingValue(), normalisedOf ("MSEG_TIME_SCALE"), 1.0e-6f);
}

TEST_F (SourceOrbFixture, TheLfoMenuOffersSyncTimingRateAndShape)
{
    auto& lfo3 = orb (3);
    auto* division = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("LFO3_RATE_SYNC"));
    auto* shape = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("LFO3_SHAPE"));
    auto* rate = dynamic_cast<juce::AudioParameterFloat*> (parameters.getParameter ("LFO3_RATE"));
    // The rate is given in Hz and converted for the host call; the menu line further down has to
    // read it back with two decimals.
    rate->setValueNotifyingHost (rate->convertTo0to1 (2.5f));

    const auto entries = entriesOf (lfo3.createMenu());
    // Eight fixed entries come first: two headers, the two sync modes, the timing sub-menu, the
    // rate line, a separator and the Shape header. The shapes therefore start at index 8.
    ASSERT_EQ (entries.size(), 8u + (size_t) shape->choices.size());
    EXPECT_TRUE (entries[0].header && entries[0].text == "LFO3");
    EXPECT_TRUE (entries[1].header && entries[1].text == "Sync");
    EXPECT_EQ (entries[2].id, LfoSourceOrb::freeRunItem);
    EXPECT_EQ (entries[2].text, "Free-run (Hz)");
    EXPECT_TRUE (entries[2].ticked);
    EXPECT_EQ (entries[3].text, "Beat-locked (Sync)");
    EXPECT_FALSE (entries[3].ticked);
    EXPECT_TRUE (entries[4].subMenu && entries[4].text == "Sync timing");
    EXPECT_EQ (entries[5].id, LfoSourceOrb::freeRateItem);
    EXPECT_EQ (entries[5].text, "Free rate: 2.50 Hz");
    EXPECT_TRUE (entries[5].enabled);
    EXPECT_FALSE (entries[5].ticked);
    EXPECT_TRUE (entries[6].separator);
    EXPECT_TRUE (entries[7].header && entries[7].text == "Shape");

    for (int i = 0; i < shape->choices.size(); ++i)
    {
        EXPECT_EQ (entries[8 + (size_t) i].id, LfoSourceOrb::firstShapeItem + i);
        EXPECT_EQ (entries[8 + (size_t) i].text, shape->choices[i]);
        // Nothing has written the shape yet, so the tick has to sit on the first one.
        EXPECT_EQ (entries[8 + (size_t) i].ticked, i == 0);
    }

    // The sync timing sub-menu lists every division.
    const auto menu = lfo3.createMenu();
    // The menu is kept in a local because the iterator and the sub-menu pointer refer into it. The
    // first call of next lands on entry 0, so five calls land on entry 4, the timing sub-menu.
    juce::PopupMenu::MenuItemIterator top (menu);
    for (int i = 0; i < 5; ++i)
        top.next();
    const auto timing = entriesOf (*top.getItem().subMenu);
    ASSERT_EQ ((int) timing.size(), division->choices.size());
    EXPECT_EQ (timing[3].id, LfoSourceOrb::firstSyncDivisionItem + 3);
    EXPECT_EQ (timing[3].text, division->choices[3]);
    EXPECT_FALSE (timing[(size_t) division->getIndex()].ticked) << "nothing ticked while free-running";

    // A division chosen while free-running turns sync on and moves the ring there; each write
    // is its own host gesture.
    lfo3.handleMenuResult (LfoSourceOrb::firstSyncDivisionItem + 3);
    EXPECT_EQ (division->getIndex(), 3);
    EXPECT_TRUE (parameters.getRawParameterValue ("LFO3_SYNC")->load() >= 0.5f);
    EXPECT_FLOAT_EQ (lfo3.getRingValue(), 3.0f / (float) (division->choices.size() - 1));
    EXPECT_EQ (gestures.begins[indexOf ("LFO3_RATE_SYNC")], 1);
    EXPECT_EQ (gestures.ends[indexOf ("LFO3_SYNC")], 1);

    const auto synced = entriesOf (lfo3.createMenu());
    EXPECT_TRUE (synced[3].ticked);
    EXPECT_FALSE (synced[5].enabled) << "the free rate is greyed while synced";

    lfo3.handleMenuResult (LfoSourceOrb::freeRunItem);
    EXPECT_FALSE (parameters.getRawParameterValue ("LFO3_SYNC")->load() >= 0.5f);
    // The rate in Hz was left alone while the LFO was synced, so the ring goes back to the
    // position of 2.5 Hz and not to that of the division.
    EXPECT_NEAR (lfo3.getRingValue(), rate->convertTo0to1 (2.5f), 1.0e-6f);

    lfo3.handleMenuResult (LfoSourceOrb::firstShapeItem + 2);
    EXPECT_EQ (shape->getIndex(), 2);

    // Out-of-range ids and the rate line change nothing.
    const auto before = parameters.copyState().toXmlString();
    // The state is compared as a whole, so a write to any parameter would show. JUCE reports 0
    // when a menu is dismissed without a choice, so that id must be harmless too.
    for (const int id : { (int) LfoSourceOrb::freeRateItem, LfoSourceOrb::firstSyncDivisionItem + 99,
                          LfoSourceOrb::firstShapeItem + 99, 999, 0 })
        lfo3.handleMenuResult (id);
    EXPECT_EQ (parameters.copyState().toXmlString(), before);
}

TEST_F (SourceOrbFixture, TheEnvelopeMenuSwitchesModeAndResetsTheTimeScale)
{
    auto& filt = orb (6);
    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("FILTER_MODE_SWITCH"));
    auto* timeScale = dynamic_cast<juce::AudioParameterFloat*> (parameters.getParameter ("MSEG_TIME_SCALE"));
    mode->setValueNotifyingHost (0.0f);

    auto entries = entriesOf (filt.createMenu());
    ASSERT_EQ (entries.size(), 4u) << "no reset in DAHDSR mode";
    EXPECT_EQ (entries[0].text, "FILT");
    EXPECT_EQ (entries[1].text, "Mode");
    EXPECT_EQ (entries[2].text, "DAHDSR / classic");
    EXPECT_TRUE (entries[2].ticked);
    EXPECT_EQ (entries[3].text, "MSEG");

    filt.handleMenuResult (EnvSourceOrb::msegModeItem);
    EXPECT_EQ (mode->getIndex(), 1);
    EXPECT_EQ (gestures.begins[mode->getParameterIndex()], 1);

    // The menu is built anew to see the change: the separator and the reset entry exist only in
    // MSEG mode, which takes the count from 4 to 6.
    entries = entriesOf (filt.createMenu());
    ASSERT_EQ (entries.size(), 6u);
    EXPECT_TRUE (entries[3].ticked);
    EXPECT_TRUE (entries[4].separator);
    EXPECT_EQ (entries[5].id, EnvSourceOrb::resetTimeScaleItem);
    EXPECT_EQ (entries[5].text, "Reset MSEG time scale");

    timeScale->setValueNotifyingHost (0.9f);
    filt.handleMenuResult (EnvSourceOrb::resetTimeScaleItem);
    // The reset goes to the middle of the plain range. On a skewed range that is not 0.5 on the
    // normalised scale, which is why the ring is compared through convertTo0to1.
    const auto middle = (timeScale->range.start + timeScale->range.end) * 0.5f;
    EXPECT_NEAR (timeScale->get(), middle, 0.01f);
    EXPECT_NEAR (filt.getRingValue(), timeScale->convertTo0to1 (timeScale->get()), 1.0e-6f)
        << "the ring shows where the value sits on its skewed range";
    EXPECT_EQ (gestures.begins[timeScale->getParameterIndex()], 1);
    EXPECT_EQ (gestures.ends[timeScale->getParameterIndex()], 1);

    filt.handleMenuResult (EnvSourceOrb::classicModeItem);
    EXPECT_EQ (mode->getIndex(), 0);

    // Orbs without settings show no menu at all.
    int launched = 0;
    auto& vel = orb (13);
    // Replacing launchMenu keeps anything from opening on screen and counts the attempts, so 0
    // means the right click stopped before launching.
    vel.launchMenu = [&launched] (juce::PopupMenu, std::function<void (int)>) { ++launched; };
    vel.mouseDown (mouseEvent (vel, centreOf (vel), rightButton, centreOf (vel)));
    EXPECT_EQ (launched, 0);
    EXPECT_EQ (vel.createMenu().getNumItems(), 0);
}

TEST_F (SourceOrbFixture, AMenuWhoseOrbWasDeletedRunsNothing)
{
    CapturedMenu menu;
    auto* lfo = &orb (4);
    // Keeps the menu together with its answer callback, so the test can answer when it likes, even
    // after the orb has been deleted.
    lfo->launchMenu = [&menu] (juce::PopupMenu m, std::function<void (int)> onResult) { menu.take (std::move (m), std::move (onResult)); };

    lfo->mouseDown (mouseEvent (*lfo, centreOf (*lfo), rightButton, centreOf (*lfo)));
    ASSERT_EQ (menu.opened, 1);
    menu.choose (LfoSourceOrb::syncItem);
    EXPECT_TRUE (parameters.getRawParameterValue ("LFO4_SYNC")->load() >= 0.5f) << "a living orb takes the answer";

    lfo->mouseDown (mouseEvent (*lfo, centreOf (*lfo), rightButton, centreOf (*lfo)));
    ASSERT_EQ (menu.opened, 2);
    // This deletes the orb, so lfo dangles from here on and only the captured callback is used.
    // Sync was switched on before, so an answer that still ran would show by switching it off.
    orbs.removeObject (lfo);
    menu.choose (LfoSourceOrb::freeRunItem);
    EXPECT_TRUE (parameters.getRawParameterValue ("LFO4_SYNC")->load() >= 0.5f) << "the deleted orb's answer is dropped";
}

//==============================================================================
struct NoteDnaOrbFixture : SourceOrbFixture
{
    std::unique_ptr<NoteDnaInteractionService> service = std::make_unique<NoteDnaInteractionService> (processor, &host);
    ORVANE::NoteDNA::AuthoringController& model = processor.getNoteDnaAuthoring();

    // The service was handed the processor and the host, which belong to the base fixture, so it
    // has to be gone before that part is torn down.
    ~NoteDnaOrbFixture() override { service.reset(); }

    // Looks in the authoring model and not in the service, so the answer is what the note really
    // stores. A lock counts only if it is marked known and carries the time scale's target id.
    bool noteHasTimeScaleLock (int note)
    {
        const auto* target = findNoteDnaTarget ("MSEG_TIME_SCALE");

        for (const auto& lock : model.getNoteLocks (note))
            if (lock.known && lock.targetId == target->id)
                return true;

        return false;
    }
};

TEST_F (NoteDnaOrbFixture, WithWriteArmedAnEnvelopeRingWritesTheSelectedNotesLock)
{
    auto& mod1 = orb (7);
    const auto stored = normalisedOf ("MSEG_TIME_SCALE");
    service->toggleWrite();
    service->setSelectedNote (60);
    // Counted after arming and selecting, so the one extra step expected at the end belongs to the
    // drag.
    const auto steps = undoSteps();

    const auto start = ringZone (mod1);
    mod1.mouseDown (mouseEvent (mod1, start, leftButton, start));
    EXPECT_EQ (dynamic_cast<EnvSourceOrb&> (mod1).getWriteState(), EnvSourceOrb::WriteState::capturing);
    mod1.mouseDrag (mouseEvent (mod1, start.translated (0.0f, -40.0f), leftButton, start));
    // Checked in the middle of the drag, since the release closes the write and leaves only the
    // stored lock to look at.
    EXPECT_TRUE (service->getGesture().isActive());
    EXPECT_EQ (service->getGesture().getTransactionName(), "Note DNA MSEG Time");
    mod1.mouseUp (mouseEvent (mod1, start.translated (0.0f, -40.0f), {}, start));

    EXPECT_TRUE (noteHasTimeScaleLock (60));
    EXPECT_FALSE (service->getGesture().isActive());
    EXPECT_EQ (normalisedOf ("MSEG_TIME_SCALE"), stored) << "the parameter itself is untouched";
    EXPECT_FLOAT_EQ (mod1.getRingValue(), stored) << "the ring shows the stored value again";
    EXPECT_EQ (gestures.totalBegins(), 0) << "no host gesture for a per-note write";
    EXPECT_EQ (undoSteps(), steps + 1);
}

TEST_F (NoteDnaOrbFixture, ARefusedWriteWritesNothingAndTheRingSnapsBack)
{
    auto& amp = orb (5);
    const auto stored = normalisedOf ("MSEG_TIME_SCALE");
    service->toggleWrite(); // armed without a note: every write is refused

    // If it were accepted, 60 px would move the ring by a third of its travel, far more than the
    // comparisons below let through.
    ringDrag (amp, 60.0f);
    EXPECT_FALSE (noteHasTimeScaleLock (60));
    EXPECT_EQ (normalisedOf ("MSEG_TIME_SCALE"), stored);
    EXPECT_FLOAT_EQ (amp.getRingValue(), stored);
    EXPECT_EQ (gestures.totalBegins(), 0);

    // The reset from the menu is refused the same way.
    setNormalised ("AMP_MODE_SWITCH", 1.0f);
    amp.handleMenuResult (EnvSourceOrb::resetTimeScaleItem);
    EXPECT_EQ (normalisedOf ("MSEG_TIME_SCALE"), stored);
}

TEST_F (NoteDnaOrbFixture, AnOrbDestroyedMidWriteCancelsItsCapture)
{
    auto* filt = &orb (6);
    service->toggleWrite();
    service->setSelectedNote (64);

    const auto start = ringZone (*filt);
    filt->mouseDown (mouseEvent (*filt, start, leftButton, start));
    filt->mouseDrag (mouseEvent (*filt, start.translated (0.0f, -50.0f), leftButton, start));
    ASSERT_TRUE (service->getGesture().isActive());

    // No mouseUp was sent, so the orb's destruction is the only event that can cancel the open
    // write.
    orbs.removeObject (filt);
    EXPECT_FALSE (service->getGesture().isActive());
    EXPECT_FALSE (noteHasTimeScaleLock (64)) << "the note's locks are as before the press";

    // And a plain ring drag cut short by the orb's end leaves no host gesture open.
    service->disarm (true);
    auto* lfo = &orb (2);
    const auto ring = ringZone (*lfo);
    lfo->mouseDown (mouseEvent (*lfo, ring, leftButton, ring));
    // The press alone has opened the host gesture, without any movement, and the matching end has
    // to come from the orb's destruction. The total of 1 also shows that the cancelled note write
    // opened none.
    orbs.removeObject (lfo);
    EXPECT_EQ (gestures.totalBegins(), 1);
    EXPECT_EQ (gestures.ends[indexOf ("LFO2_RATE")], 1);
}

//==============================================================================
struct OrbPainting : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    CustomLookAndFeel lookAndFeel;
    juce::Component page;

    void useSkin (const char* skinId)
    {
        lookAndFeel.applySkin (*findSkin (skinId));
        page.setLookAndFeel (&lookAndFeel);
        page.setSize (44, 44);
    }

    // Unhooks the look and feel before any member is destroyed, since JUCE wants no component
    // still using one when it goes.
    ~OrbPainting() override { page.setLookAndFeel (nullptr); }

    // Renders the parent page, so the orb is blended over the skin's background. The orb belongs
    // to the caller and is taken out of the page again. The mouseEnter is never undone, so the
    // idle image of an orb must be painted before its hovered one.
    juce::Image paint (SourceOrb& orb, bool hovered)
    {
        page.addAndMakeVisible (orb);
        orb.setBounds (0, 0, 44, 44);

        if (hovered)
            orb.mouseEnter (mouseEvent (orb, centreOf (orb), {}, centreOf (orb)));

        auto image = renderComponent (page, lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId));
        page.removeChildComponent (&orb);
        return image;
    }
};

TEST_F (OrbPainting, RingAndSimpleOrbsDrawTheirPartsInDarkAndLightSkins)
{
    for (const auto* skinId : { "orvane.black", "orvane.albino" })
    {
        SCOPED_TRACE (skinId);
        useSkin (skinId);
        const auto bg = lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId);
        const bool light = bg.getPerceivedBrightness() > 0.5f;

        auto lfo = createSourceOrb (processor.getValueTreeState(), 1, &processor);
        lfo->setRingValue (0.25f);
        const auto idle = paint (*lfo, false);
        const auto hovered = paint (*lfo, true);

        const auto orbArea = lfo->getOrbBounds();
        const auto centre = orbArea.getCentre();
        const auto radius = orbArea.getWidth() * 0.5f;
        const auto track = std::max (0.14f * orbArea.getWidth(), 2.0f);
        // Angles run clockwise from 12 o'clock: 1.57 gives sin = 1 and cos = 0, which is 3
        // o'clock, and -1.57 is 9 o'clock.
        const auto at = [&] (float angle, float r) {
            return (centre + juce::Point<float> (std::sin (angle) * r, -std::cos (angle) * r)).roundToInt();
        };
        const auto onTrack = [&] (float angle) { return at (angle, radius - track * 0.5f); };

        // The value arc runs from 9 o'clock clockwise over a quarter turn: strong there, only
        // the faint track at 3 o'clock.
        const auto arcOrange = juce::Colour (0xFFFF4500);
        // At a ring value of 0.25 the arc covers the angles from about -1.57 to 0, so -0.8 is
        // close to its middle.
        const auto armPixel = idle.getPixelAt (at (-0.8f, radius).x, at (-0.8f, radius).y);
        const auto trackPixel = idle.getPixelAt (onTrack (1.57f).x, onTrack (1.57f).y);
        EXPECT_LT (colourDistance (armPixel, arcOrange), 40);
        EXPECT_GT (colourDistance (trackPixel, arcOrange), colourDistance (armPixel, arcOrange) + 30);

        // Hovered: a wider halo around the circle, a stronger body.
        const auto markedPixels = [&bg] (const juce::Image& image) {
            // Colours within a distance of 2 of the background are not counted, so rounding in the
            // blend does not pass for a halo.
            int n = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    n += colourDistance (image.getPixelAt (x, y), bg) > 2 ? 1 : 0;
            return n;
        };
        EXPECT_GT (markedPixels (hovered), markedPixels (idle) + 60);
        // 18 percent of the width below the top edge lies just inside the track, which takes up 14
        // percent.
        const auto bodyPoint = juce::Point<float> (centre.x, orbArea.getY() + 0.18f * orbArea.getWidth());
        EXPECT_GT (peakDifferenceNear (idle, hovered, bodyPoint, 0), 8);

        // The icon disc takes the skin's ground, brightened.
        const auto disc = idle.getPixelAt (juce::roundToInt (centre.x + 0.3f * lfo->getIconBounds().getWidth()), (int) centre.y);
        EXPECT_EQ (disc.getPerceivedBrightness() > 0.5f, light);
        EXPECT_GE (disc.getPerceivedBrightness(), bg.getPerceivedBrightness());

        // The label stands out of the disc: near-white on the dark skins, dark ink on the light one.
        const auto label = mostDifferentPixel (idle, lfo->getIconBounds().reduced (4.0f).toNearestInt(), disc);
        EXPECT_GT (colourDistance (label, disc), 120);
        EXPECT_EQ (label.getPerceivedBrightness() < 0.5f, light);

        // A simple orb has no value arc: its track is one even ring.
        auto vel = createSourceOrb (processor.getValueTreeState(), 13, &processor);
        const auto simple = paint (*vel, false);
        // One sample sits where a value arc would begin and the other straight across from it, so
        // an arc drawn by mistake would set them apart.
        const auto left = simple.getPixelAt (onTrack (-1.57f).x, onTrack (-1.57f).y);
        const auto right = simple.getPixelAt (onTrack (1.57f).x, onTrack (1.57f).y);
        EXPECT_LT (colourDistance (left, right), 12);
        EXPECT_GT (chroma (left), 100) << "the track is drawn strongly in the source colour";
    }
}
} // namespace
