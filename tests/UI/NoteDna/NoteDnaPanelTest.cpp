#include "UI/NoteDna/NoteDnaPanel.h"

#include "Processor/NoteDna/NoteDnaTreeEdits.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ORVANE::NoteDNA;
using orvane::test::leftButton;
using orvane::test::mouseEvent;
using Service = NoteDnaInteractionService;

/** The first count continuous targets of the table. */
std::vector<TargetId> continuousTargets (int count)
{
    std::vector<TargetId> found;

    for (int row = 0; row < kTargetCount && (int) found.size() < count; ++row)
        if (! getTargetDescriptor (toTargetId (row)).discrete)
            found.push_back (toTargetId (row));

    return found;
}

/** The editor with its Note DNA page shown (and so active), the real processor, model and
    service; the page's pulse clock is held still.
*/
struct NoteDnaPage : orvane::test::EditorFixture
{
    NoteDnaPanel* page = nullptr;
    Service* service = nullptr;
    AuthoringController& model = processor.getNoteDnaAuthoring();

    NoteDnaPage()
    {
        processor.prepareToPlay (48000.0, 64);
        auto& shell = open();
        service = &shell.getNoteDnaService();
        page = shell.getNoteDnaPanel();
        page->clock = [] { return 0.0; };
        shell.showPage (CopperWrenAudioProcessorEditor::noteDnaPage);
        page->setBounds (0, 0, 1217, 770);
    }

    ~NoteDnaPage() override
    {
        editor.reset();
        processor.releaseResources();
    }

    void press (juce::Point<float> p)
    {
        page->mouseDown (mouseEvent (*page, p, leftButton, p));
        page->mouseUp (mouseEvent (*page, p, leftButton, p));
    }

    void press (juce::Rectangle<float> r) { press (r.getCentre()); }

    void wheel (float deltaY)
    {
        const auto p = page->computeLayout().lockListCard.getCentre();
        page->mouseWheelMove (mouseEvent (*page, p, {}, p), orvane::test::wheelNotch (deltaY));
    }

    /** Locks the targets on the note and lets the service and the page see them. */
    void lock (int note, const std::vector<TargetId>& targets)
    {
        for (const auto t : targets)
            ASSERT_TRUE (model.setLock (note, t, LockMode::Relative, 0.25f));

        settle();
    }

    void settle()
    {
        service->rebuildLockedNoteBits (true);
        page->refreshLockList (true);
    }

    void playNote (int note)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        processor.processBlock (buffer, midi);
    }
};

//==============================================================================
TEST_F (NoteDnaPage, TheCanvasKeepsItsProportionsCentredAndAZeroSizeDrawsNothing)
{
    page->setBounds (0, 0, 2434, 770);
    EXPECT_FLOAT_EQ (page->layoutScale(), 1.0f);
    EXPECT_FLOAT_EQ (page->computeLayout().canvas.getX(), 608.5f);
    EXPECT_FLOAT_EQ (page->computeLayout().noteStrip.getX(), 608.5f + 277.0f);

    page->setBounds (0, 0, 1217, 1540);
    EXPECT_FLOAT_EQ (page->computeLayout().canvas.getY(), 385.0f);
    EXPECT_FLOAT_EQ (page->computeLayout().rowsArea.getHeight(), 359.0f);

    page->setBounds (0, 0, 0, 600);
    EXPECT_EQ (page->layoutScale(), 0.0f);
    auto image = orvane::test::makeCanvas (40, 40);
    {
        juce::Graphics g (image);
        page->paint (g);
    }
    EXPECT_TRUE (orvane::test::sameImage (image, orvane::test::makeCanvas (40, 40)));
}

TEST_F (NoteDnaPage, TheNoteMapAndArrowsSelectNotesAndStepBetweenLockedOnes)
{
    const auto s = page->layoutScale();
    const auto strip = page->computeLayout().noteStrip;
    const auto y = strip.getCentreY();
    const auto cell = (strip.getWidth() - 26.0f * s) / 128.0f;

    const std::pair<float, int> presses[] {
        { strip.getX() + 1.0f, 0 },
        { strip.getX() + 12.9f * s, 0 },
        { strip.getX() + 13.0f * s + 60.5f * cell, 60 },
        { strip.getX() + 13.0f * s + 127.0f * cell, 127 },
        { strip.getRight() - 1.0f, 127 },
    };

    for (const auto& [x, note] : presses)
    {
        press (juce::Point<float> { x, y });
        EXPECT_EQ (page->currentNote(), note) << x;
    }

    const auto previous = page->designRect (33, 93, 34, 34), next = page->designRect (221, 93, 34, 34);

    // No locks anywhere: the arrows do nothing.
    page->selectNote (30);
    press (previous);
    press (next);
    EXPECT_EQ (page->currentNote(), 30);

    // Locks on 10 and 100 with 100 shown: both ways lead to 10.
    const auto cutoff = continuousTargets (1);
    lock (10, cutoff);
    lock (100, cutoff);
    page->selectNote (100);
    press (next);
    EXPECT_EQ (page->currentNote(), 10) << "wraps past 127";
    page->selectNote (100);
    press (previous);
    EXPECT_EQ (page->currentNote(), 10);
    EXPECT_EQ (page->lockedNoteCount(), 2);

    // Locks only on the shown note: either arrow finds it again.
    ASSERT_TRUE (model.removeLock (10, cutoff[0]));
    settle();
    page->selectNote (100);
    press (next);
    EXPECT_EQ (page->currentNote(), 100);
    press (previous);
    EXPECT_EQ (page->currentNote(), 100);
}

TEST_F (NoteDnaPage, TheListScrollsToItsSelectionAndKeepsItWhileItsLockExists)
{
    const auto targets = continuousTargets (7);
    page->selectNote (60);
    lock (60, targets);
    ASSERT_EQ (page->getLocks().size(), 7u);
    EXPECT_EQ (page->getSelectedTargetId(), page->getLocks().front().targetText) << "the first lock is selected";

    // The seventh lock selected from the scrolled list.
    wheel (-1.0f);
    wheel (-1.0f);
    EXPECT_EQ (page->getListOffset(), 2);
    press (page->lockRowBounds (4));
    EXPECT_EQ (page->selectedLockIndex(), 6);
    EXPECT_EQ (page->getListOffset(), 2);

    for (int i = 0; i < 3; ++i)
        wheel (1.0f);

    EXPECT_EQ (page->getListOffset(), 0);

    for (int i = 0; i < 3; ++i)
        wheel (-1.0f);

    EXPECT_EQ (page->getListOffset(), 2);

    // A reload keeps the selection, and scrolls to it.
    page->refreshLockList (true);
    EXPECT_EQ (page->selectedLockIndex(), 6);

    // The selected lock gone: the first lock is selected.
    const auto gone = page->getLocks()[6].targetId;
    ASSERT_TRUE (model.removeLock (60, gone));
    settle();
    EXPECT_EQ (page->selectedLockIndex(), 0);

    // Five locks or fewer: the wheel does nothing.
    page->selectNote (61);
    lock (61, continuousTargets (3));
    wheel (-1.0f);
    EXPECT_EQ (page->getListOffset(), 0);
}

TEST_F (NoteDnaPage, TextsCountLocksAndALegacyLockShowsWhatWasStored)
{
    EXPECT_EQ (NoteDnaPanel::lockCountText (1), "1 STORED LOCK");
    EXPECT_EQ (NoteDnaPanel::lockCountText (0), "0 STORED LOCKS");
    EXPECT_EQ (NoteDnaPanel::lockCountText (2), "2 STORED LOCKS");
    EXPECT_EQ (NoteDnaPanel::noteLockLine (0, 60), juce::String::fromUTF8 ("0 / 16 LOCKS  \xc2\xb7  MIDI 60"));
    EXPECT_EQ (NoteDnaPanel::notesWithDnaText (0), "0 / 128 NOTES WITH DNA");

    page->selectNote (60);
    EXPECT_EQ (page->emptyListTitle(), "NO LOCKS ON C4");
    EXPECT_TRUE (page->getSelectedTargetId().isEmpty());

    // A lock whose target the table no longer knows, beside a known one.
    lock (60, continuousTargets (1));
    ASSERT_TRUE (model.performAction ("Import", [] (juce::ValueTree& tree, juce::String&) {
        auto note = findNoteNode (getOrCreateNoteDnaTree (tree), 60);
        note.appendChild (juce::ValueTree ("Lock", { { "target", "RETIRED_PARAM" }, { "mode", "abs" }, { "value", 0.5 } }), nullptr);
        return true;
    }));
    settle();
    ASSERT_EQ (page->getLocks().size(), 2u);
    const auto& legacy = page->getLocks()[1];
    ASSERT_FALSE (legacy.known);

    const auto texts = page->rowTexts (legacy);
    EXPECT_EQ (texts.name, "RETIRED_PARAM");
    EXPECT_EQ (texts.value, "LEGACY");
    EXPECT_EQ (texts.effective, juce::String::charToString ((juce::juce_wchar) 0x2014));
    EXPECT_EQ (texts.state, "LEGACY");
    EXPECT_EQ (page->rowTexts (page->getLocks()[0]).value, "+25.0%") << "a relative lock reads as its share";
    EXPECT_EQ (page->rowTexts (page->getLocks()[0]).state, "ACTIVE");

    // The legacy row's state dot is red, the known row's green.
    const auto image = orvane::test::renderComponent (*page);
    const auto s = page->layoutScale();
    const auto dotOf = [&] (int row) {
        const auto q = page->lockRowBounds (row);
        return image.getPixelAt (juce::roundToInt (q.getX() + 0.86f * q.getWidth() + 14.5f * s), juce::roundToInt (q.getCentreY()));
    };
    EXPECT_GT (dotOf (1).getRed(), dotOf (1).getGreen() + 60);
    EXPECT_GT (dotOf (0).getGreen(), dotOf (0).getRed() + 60);
}

TEST_F (NoteDnaPage, ActivationEngagesTheServiceOnceAndPressesWaitForIt)
{
    ASSERT_TRUE (page->isPageActive());
    EXPECT_TRUE (service->pageActive);
    orvane::test::RepaintCounter repaints (*page);

    page->setPageActive (true);
    EXPECT_EQ (repaints.take(), 0) << "the second activation does nothing";

    // Inactive: presses change nothing and the status stays; the service's changes repaint nothing.
    page->setPageActive (false);
    EXPECT_FALSE (service->pageActive);
    page->selectNote (40);
    page->setStatus ("KEPT", true);
    repaints.take();
    press (juce::Point<float> { page->computeLayout().noteStrip.getX() + 1.0f, page->computeLayout().noteStrip.getCentreY() });
    press (page->computeLayout().writeBlock);
    service->notifyStateChanged();
    EXPECT_EQ (page->getStatusText(), "KEPT");
    EXPECT_FALSE (service->isArmed());
    EXPECT_EQ (repaints.take(), 0);

    // Active again: a press clears the status; the WRITE block toggles the service.
    page->setPageActive (true);
    EXPECT_EQ (page->writeHintText(), "Arm, then touch a ORVANE control");
    press (page->computeLayout().writeBlock);
    EXPECT_TRUE (service->isArmed());
    EXPECT_TRUE (page->getStatusText().isEmpty());
    EXPECT_EQ (page->writeHintText(), "Armed" + NoteDnaPanel::middleDotSeparator() + "selected note follows authoring");
    press (page->computeLayout().writeBlock);
    EXPECT_FALSE (service->isArmed());

    // The repaint timer runs only while active and on screen.
    page->isOnScreen = [] { return true; };
    page->setPageActive (false);
    EXPECT_FALSE (page->isTimerRunning());
    page->setPageActive (true);
    EXPECT_TRUE (page->isTimerRunning());
    page->isOnScreen = [] { return false; };
    page->setVisible (false);
    EXPECT_FALSE (page->isTimerRunning());
}

TEST_F (NoteDnaPage, APlayedNoteBecomesTheShownNoteWithItsLocks)
{
    ASSERT_TRUE (model.setLock (64, continuousTargets (1)[0], LockMode::Absolute, 0.5f));
    page->selectNote (60);
    playNote (64);
    service->timerCallback();
    EXPECT_EQ (page->currentNoteName(), "E4");
    EXPECT_EQ (page->getLocks().size(), 1u);
}

TEST (NoteDnaPageText, NumbersGroupsAndThePulse)
{
    const std::pair<float, const char*> numbers[] { { 0.5f, "0.5" }, { 3.0f, "3" }, { 150.4f, "150" }, { 12.26f, "12.3" }, { -0.75f, "-0.75" }, { 10.0f, "10" } };

    for (const auto& [x, text] : numbers)
        EXPECT_EQ (NoteDnaPanel::compactNumberText (x), text) << x;

    auto target = getTargetDescriptor (toTargetId (0));
    const std::pair<const char*, const char*> groups[] { { "OSC1_GRAIN_UNISON_SIZE", "Grainfield" }, { "OSC1_SAMPLE_START", "Sample" }, { "OSC2_UNISON_DETUNE", "Unison" }, { "OSC1_LEVEL", "Oscillator Core" } };

    for (const auto& [id, group] : groups)
    {
        target.parameterId = id;
        EXPECT_EQ (NoteDnaPanel::oscillatorEngineGroup (target), group) << id;
    }

    // The pulse, wrapped to one period before the sine: the same after days of uptime.
    constexpr double period = juce::MathConstants<double>::twoPi / 0.002;
    EXPECT_NEAR (NoteDnaPanel::noteDnaPulse (0.0), 0.5f, 1.0e-6f);
    EXPECT_NEAR (NoteDnaPanel::noteDnaPulse (period / 4.0), 1.0f, 1.0e-6f);
    EXPECT_NEAR (NoteDnaPanel::noteDnaPulse (5.0e8 * period + 0.25 * period), 1.0f, 1.0e-3f);
}
} // namespace
