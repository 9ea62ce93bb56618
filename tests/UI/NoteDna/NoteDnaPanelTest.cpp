/*
 * Drives the Note DNA page with synthetic mouse and wheel events, direct calls and played notes,
 * and checks it against the real processor, authoring model and service. One fixture opens the
 * editor and borrows pointers to the page and service; a second builds on it, recording the names
 * of edit scopes and reading locks and undo steps back from the model. Locks are often written
 * straight into the model, so tests call settle() before they read the page. A played note reaches
 * the page in two calls: a processed block, then the service's timer callback. Two plain tests
 * check typed values and text helpers without an editor.
 */
#include "UI/NoteDna/NoteDnaPanel.h"

#include "Processor/NoteDna/NoteDnaTreeEdits.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <map>
#include <tuple>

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

    // Rows are taken in table order, so a short request is a prefix of a longer one: the single
    // target from a count of 1 is also the first of a count of 7. If the table runs out, fewer
    // come back.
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
    // Both pointers are borrowed from the open editor and must not be deleted here. They are null
    // until the constructor has opened it.
    NoteDnaPanel* page = nullptr;
    Service* service = nullptr;
    // Belongs to the processor, not to the editor, so a test may still read it after
    // editor.reset().
    AuthoringController& model = processor.getNoteDnaAuthoring();

    // The processor is prepared before the editor opens, and the page's clock is replaced before
    // the page is shown, so that no paint or tick of the shown page depends on real time.
    NoteDnaPage()
    {
        processor.prepareToPlay (48000.0, 64);
        auto& shell = open();
        service = &shell.getNoteDnaService();
        page = shell.getNoteDnaPanel();
        page->clock = [] { return 0.0; };
        shell.showPage (CopperWrenAudioProcessorEditor::noteDnaPage);
        // The design size. At 1217 by 770 the layout scale is 1, so design units and pixels agree
        // in the tests that keep these bounds.
        page->setBounds (0, 0, 1217, 770);
    }

    ~NoteDnaPage() override
    {
        // The editor goes first, while the processor it works on is still prepared. One drag test
        // resets the editor itself, so this can also run with none left.
        editor.reset();
        processor.releaseResources();
    }

    // Calls the handlers directly, with the button going down and up at the same point and no drag
    // between, so the page sees a click without movement.
    void press (juce::Point<float> p)
    {
        page->mouseDown (mouseEvent (*page, p, leftButton, p));
        page->mouseUp (mouseEvent (*page, p, leftButton, p));
    }

    void press (juce::Rectangle<float> r) { press (r.getCentre()); }

    // Sends one wheel event over the middle of the lock list, with no button held. A negative
    // deltaY moves the list towards its end, a positive one back to offset 0.
    void wheel (float deltaY)
    {
        const auto p = page->computeLayout().lockListCard.getCentre();
        page->mouseWheelMove (mouseEvent (*page, p, {}, p), orvane::test::wheelNotch (deltaY));
    }

    /** Locks the targets on the note and lets the service and the page see them. */
    void lock (int note, const std::vector<TargetId>& targets)
    {
        // A failed ASSERT leaves this helper alone, not the calling test: the remaining targets
        // and the settle below are skipped and the test runs on with what was stored.
        for (const auto t : targets)
            ASSERT_TRUE (model.setLock (note, t, LockMode::Relative, 0.25f));

        settle();
    }

    // Model writes made by a test do not pass through the page's own commands, so the service's
    // set of locked notes and the page's list are both rebuilt here. Call it after each direct
    // model change that the page should show.
    void settle()
    {
        service->rebuildLockedNoteBits (true);
        page->refreshLockList (true);
    }

    // Runs one block of 64 samples, the size given to prepareToPlay, with the note-on at its first
    // sample. The page does not follow yet: the tests call the service's timerCallback() after
    // this to pass the note on.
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
    // Twice the width at the same height: the smaller ratio decides, min(2434 / 1217, 770 / 770) =
    // 1. The spare 1217 pixels are split evenly, which puts the canvas at x = 608.5.
    page->setBounds (0, 0, 2434, 770);
    EXPECT_FLOAT_EQ (page->layoutScale(), 1.0f);
    EXPECT_FLOAT_EQ (page->computeLayout().canvas.getX(), 608.5f);
    EXPECT_FLOAT_EQ (page->computeLayout().noteStrip.getX(), 608.5f + 277.0f);

    // The same in the other direction: 1540 - 770 leaves 770 spare pixels of height, half of them
    // above the canvas.
    page->setBounds (0, 0, 1217, 1540);
    EXPECT_FLOAT_EQ (page->computeLayout().canvas.getY(), 385.0f);
    EXPECT_FLOAT_EQ (page->computeLayout().rowsArea.getHeight(), 359.0f);

    // One zero side is enough to make the scale 0. Painting must then leave the image equal to a
    // fresh canvas of the same size.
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
    // The strip keeps an inset of 13 design units at each end, 26 in all, and divides the rest
    // into 128 equal cells, one for each MIDI note.
    const auto cell = (strip.getWidth() - 26.0f * s) / 128.0f;

    // The first two presses fall in the left inset and clamp to note 0, the last falls in the
    // right inset and clamps to 127. Between them, 60.5 cells is the middle of cell 60, and 127.0
    // cells is the left edge of the last cell.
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

    // The arrow buttons, given in design coordinates; designRect turns them into page coordinates.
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
    // The press before moved the page to 10, so 100 is shown again to try the other arrow from the
    // same start.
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
    // Seven locks against five visible rows leave 7 - 5 = 2 as the largest list offset, which the
    // wheel checks below count on.
    const auto targets = continuousTargets (7);
    page->selectNote (60);
    lock (60, targets);
    ASSERT_EQ (page->getLocks().size(), 7u);
    EXPECT_EQ (page->getSelectedTargetId(), page->getLocks().front().targetText) << "the first lock is selected";

    // The seventh lock selected from the scrolled list.
    wheel (-1.0f);
    wheel (-1.0f);
    EXPECT_EQ (page->getListOffset(), 2);
    // lockRowBounds takes a visible row, not an index into the locks: row 4 at offset 2 is lock 4
    // + 2 = 6, the seventh.
    press (page->lockRowBounds (4));
    EXPECT_EQ (page->selectedLockIndex(), 6);
    EXPECT_EQ (page->getListOffset(), 2);

    // Three notches for two steps of travel, so the last one must be stopped at offset 0. The loop
    // after it does the same at the far end, where the stop is 2.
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
    // Three locks fit into the five rows, so there is nowhere to scroll to and the offset has to
    // stay 0.
    lock (61, continuousTargets (3));
    wheel (-1.0f);
    EXPECT_EQ (page->getListOffset(), 0);
}

TEST_F (NoteDnaPage, TextsCountLocksAndALegacyLockShowsWhatWasStored)
{
    // The singular is used for exactly one lock; zero takes the plural.
    EXPECT_EQ (NoteDnaPanel::lockCountText (1), "1 STORED LOCK");
    EXPECT_EQ (NoteDnaPanel::lockCountText (0), "0 STORED LOCKS");
    EXPECT_EQ (NoteDnaPanel::lockCountText (2), "2 STORED LOCKS");
    EXPECT_EQ (NoteDnaPanel::noteLockLine (0, 60), juce::String::fromUTF8 ("0 / 16 LOCKS  \xc2\xb7  MIDI 60"));
    EXPECT_EQ (NoteDnaPanel::notesWithDnaText (0), "0 / 128 NOTES WITH DNA");

    page->selectNote (60);
    // The page names MIDI note 60 C4, and with the same numbering note 64 is E4 in the played note
    // test.
    EXPECT_EQ (page->emptyListTitle(), "NO LOCKS ON C4");
    EXPECT_TRUE (page->getSelectedTargetId().isEmpty());

    // A lock whose target the table no longer knows, beside a known one.
    lock (60, continuousTargets (1));
    // setLock takes a TargetId, which an unknown target does not have, so the lock is appended to
    // the note's tree as a raw node. The known lock is stored first, so that note 60 already has a
    // node to be found.
    ASSERT_TRUE (model.performAction ("Import", [] (juce::ValueTree& tree, juce::String&) {
        auto note = findNoteNode (getOrCreateNoteDnaTree (tree), 60);
        note.appendChild (juce::ValueTree ("Lock", { { "target", "RETIRED_PARAM" }, { "mode", "abs" }, { "value", 0.5 } }), nullptr);
        return true;
    }));
    settle();
    ASSERT_EQ (page->getLocks().size(), 2u);
    // The raw node was appended after the known lock, so it is listed second.
    const auto& legacy = page->getLocks()[1];
    ASSERT_FALSE (legacy.known);

    const auto texts = page->rowTexts (legacy);
    EXPECT_EQ (texts.name, "RETIRED_PARAM");
    EXPECT_EQ (texts.value, "LEGACY");
    // An em dash stands where the effective value would be, as there is no descriptor to compute
    // one with.
    EXPECT_EQ (texts.effective, juce::String::charToString ((juce::juce_wchar) 0x2014));
    EXPECT_EQ (texts.state, "LEGACY");
    EXPECT_EQ (page->rowTexts (page->getLocks()[0]).value, "+25.0%") << "a relative lock reads as its share";
    EXPECT_EQ (page->rowTexts (page->getLocks()[0]).state, "ACTIVE");

    // The legacy row's state dot is red, the known row's green.
    const auto image = orvane::test::renderComponent (*page);
    const auto s = page->layoutScale();
    // Reads a single pixel at the dot's place: 86% along the row plus 14.5 scaled design units,
    // halfway down. The checks ask for a lead of 60 between red and green, not for exact colours,
    // so a change of shade does not break them.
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

    // The fixture has already activated the page by showing it, so this is a repeat and must not
    // cause a repaint.
    page->setPageActive (true);
    EXPECT_EQ (repaints.take(), 0) << "the second activation does nothing";

    // Inactive: presses change nothing and the status stays; the service's changes repaint nothing.
    page->setPageActive (false);
    EXPECT_FALSE (service->pageActive);
    page->selectNote (40);
    page->setStatus ("KEPT", true);
    // Throws away the repaints caused by the selection and the status above, so the count checked
    // below covers the presses and the notification alone.
    repaints.take();
    // On an active page this press would select note 0 and clear the status, and the next one
    // would arm the service. Their targets are the same ones that work once the page is active
    // again.
    press (juce::Point<float> { page->computeLayout().noteStrip.getX() + 1.0f, page->computeLayout().noteStrip.getCentreY() });
    press (page->computeLayout().writeBlock);
    service->notifyStateChanged();
    EXPECT_EQ (page->getStatusText(), "KEPT");
    EXPECT_FALSE (service->isArmed());
    EXPECT_EQ (repaints.take(), 0);

    // Active again: a press clears the status; the WRITE block toggles the service.
    page->setPageActive (true);
    EXPECT_EQ (page->writeHintText(), "Arm, then touch a ORVANE control");
    // "KEPT" is still showing from the inactive part, so this one press proves both that the
    // service is armed and that the status is cleared.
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
    // The page is not deactivated here. The timer stops because the page is hidden and its screen
    // check now says no.
    page->isOnScreen = [] { return false; };
    page->setVisible (false);
    EXPECT_FALSE (page->isTimerRunning());
}

TEST_F (NoteDnaPage, APlayedNoteBecomesTheShownNoteWithItsLocks)
{
    // Stored without a settle(), so the page has to load this lock by itself when note 64 arrives.
    ASSERT_TRUE (model.setLock (64, continuousTargets (1)[0], LockMode::Absolute, 0.5f));
    page->selectNote (60);
    playNote (64);
    // Called by hand in place of waiting for the timer: this is the step that carries the played
    // note from the processor to the page.
    service->timerCallback();
    EXPECT_EQ (page->currentNoteName(), "E4");
    EXPECT_EQ (page->getLocks().size(), 1u);
}

//==============================================================================
/** The page with the names of the edit scopes the model opens, as undo steps are named. */
struct NoteDnaCommands : NoteDnaPage
{
    juce::StringArray scopes;

    NoteDnaCommands()
    {
        // The handler already installed is kept and called after the name is recorded, so scopes
        // open as they do without the test. It is called unchecked and must therefore be set by
        // the time this constructor runs.
        auto previous = model.onBeginEditScope;
        model.onBeginEditScope = [this, previous] (const juce::String& name) {
            scopes.add (name);
            previous (name);
        };
        page->selectNote (60);
    }

    // The lookup result is dereferenced unchecked, so the id has to be one the table knows.
    TargetId target (const char* id) { return *findTargetByParameterId (id); }
    int undoSteps() { return processor.getUndoHistory().getNumUndoSteps(); }

    /** The note's locks as the model lists them: target text, mode and value. */
    juce::StringArray locksOf (int note)
    {
        // Reads the model, not the page, so the page's list can be judged against it. Values are
        // written with four decimals, for example "FILTER1_RESONANCE rel 0.4000", which lets two
        // states be compared as plain text.
        juce::StringArray texts;

        for (const auto& lock : model.getNoteLocks (note))
            texts.add (lock.targetText + (lock.absolute ? " abs " : " rel ") + juce::String (lock.value, 4));

        return texts;
    }

    /** Every note's locks. */
    juce::StringArray allLocks()
    {
        // Puts the note number in front, as in "60 FILTER1_RESONANCE rel 0.4000", so the same lock
        // on another note counts as a difference.
        juce::StringArray texts;

        for (int note = 0; note < 128; ++note)
            for (const auto& lock : locksOf (note))
                texts.add (juce::String (note) + " " + lock);

        return texts;
    }

    /** Undoes the last step and waits until the notes read as expected and the restore settled. */
    void undoTo (const juce::StringArray& expected)
    {
        // The restore finishes through the message queue, not within undo(). The first wait does
        // not report a timeout, so the caller has to compare allLocks() itself.
        processor.getUndoHistory().undo();
        orvane::test::pumpMessagesUntil ([&] { return allLocks() == expected; });
        // The condition is never true, so this pumps messages up to its limit and gives work that
        // follows the restored notes time to finish before the page is reloaded.
        orvane::test::pumpMessagesUntil ([] { return false; }, 100);
        settle();
    }
};

TEST_F (NoteDnaCommands, EachCommandIsOneNamedUndoStepOrNoneAndReports)
{
    // Note 60 starts with one known lock and one whose target the table lacks, so the steps below
    // can remove both kinds.
    ASSERT_TRUE (model.setLock (60, target ("FILTER1_RESONANCE"), LockMode::Relative, 0.4f));
    ASSERT_TRUE (model.performAction ("Import", [] (juce::ValueTree& tree, juce::String&) {
        auto note = findNoteNode (getOrCreateNoteDnaTree (tree), 60);
        note.appendChild (juce::ValueTree ("Lock", { { "target", "RETIRED_PARAM" }, { "mode", "abs" }, { "value", 0.5 } }), nullptr);
        return true;
    }));
    settle();
    // Finds the lock by its target text and clicks its row. The list offset is subtracted because
    // lockRowBounds counts visible rows. Without a match nothing is pressed and the earlier
    // selection stays.
    const auto select = [this] (const juce::String& text) {
        for (int i = 0; i < (int) page->getLocks().size(); ++i)
            if (page->getLocks()[(size_t) i].targetText == text)
                press (page->lockRowBounds (i - page->getListOffset()));
    };

    struct Step
    {
        const char* what;
        std::function<void()> run;
        const char* scope; // nullptr: no step
        const char* status;
    };

    // Filled by the "relative to absolute" step through its reference capture and compared in the
    // loop once that step has run.
    float soundingBefore = 0.0f, soundingAfter = 0.0f;
    const auto cutoff = target ("FILTER1_CUTOFF");
    // The order matters, as each step works on what the earlier ones left. The cutoff lock is
    // added relative and then made absolute, OSC1_WAVE is added and then removed, and the clear
    // acts on note 62, where the paste left the page.
    const Step steps[] {
        { "add a continuous target", [&] { page->addLock (cutoff); }, "Note DNA Lock", "LOCK ADDED" },
        { "relative to absolute",
          [&] {
              select ("FILTER1_CUTOFF");
              soundingBefore = model.getNoteTargetValue (60, cutoff);
              page->setLockMode (true);
              soundingAfter = model.getNoteTargetValue (60, cutoff);
          },
          "Note DNA Lock", "ABS MODE" },
        { "add a discrete target", [&] { page->addLock (target ("OSC1_WAVE")); }, "Note DNA Discrete Lock", "LOCK ADDED" },
        { "remove the selected lock", [&] { select ("OSC1_WAVE"); page->removeSelectedLock(); }, "Remove Note DNA Lock", "LOCK REMOVED" },
        { "remove a legacy lock", [&] { select ("RETIRED_PARAM"); page->removeSelectedLock(); }, "Remove Legacy Note DNA Lock",
          "LOCK REMOVED" },
        { "copy, paste into 62", [&] { page->copyCurrentNote(); page->selectNote (62); page->pasteIntoCurrentNote(); },
          "Paste Note DNA Note", "NOTE PASTED" },
        { "clear the note", [&] { page->clearCurrentNote(); }, "Clear Note DNA Note", "NOTE CLEARED" },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // The locks and the step count are read just before the run, so each check measures this
        // step alone, and the same text serves as the state that undo must bring back.
        const auto before = allLocks();
        const auto stepsBefore = undoSteps();
        scopes.clear();
        step.run();
        // Joined with a bar, so a second scope opened by the same command would show up as a
        // longer text.
        EXPECT_EQ (scopes.joinIntoString ("|"), step.scope);
        EXPECT_EQ (undoSteps(), stepsBefore + 1);
        EXPECT_EQ (page->getStatusText(), step.status);
        EXPECT_FALSE (page->isStatusError());

        // The extra checks for two of the steps are found by their label, so these strings have to
        // match the table above letter for letter.
        if (juce::String (step.what) == "add a continuous target")
        {
            EXPECT_EQ (page->getSelectedTargetId(), "FILTER1_CUTOFF") << "the new lock is selected";
            const auto& added = page->getLocks()[(size_t) page->selectedLockIndex()];
            EXPECT_FALSE (added.absolute);
            EXPECT_EQ (added.value, 0.0f) << "it starts where the note sounds";
        }

        if (juce::String (step.what) == "relative to absolute")
        {
            // The tolerance is one per cent of the value heard before: at a cutoff of 1000 Hz, 10
            // Hz.
            EXPECT_NEAR (soundingAfter, soundingBefore, 0.01f * soundingBefore) << "the note keeps sounding what it did";
        }


        // Undo puts back the state before the step; the step is then made again.
        const auto note = page->currentNote();
        undoTo (before);
        EXPECT_EQ (allLocks(), before);
        // The paste must begin again from 60, the note it copies. The clear also ends on 62, so
        // its repeat runs on 60 and leaves that note without locks for the idle commands below.
        page->selectNote (note == 62 ? 60 : note);
        step.run();
        settle();
    }

    // Refused or idle commands: no step, and for the mode the same status as before.
    const std::pair<const char*, std::function<void()>> idle[] {
        { "the mode the lock has", [&] { page->addLock (target ("FILTER1_CUTOFF")); page->setStatus ("KEPT", false); page->setLockMode (false); } },
        { "a locked target again", [&] { page->setStatus ("KEPT", false); page->addLock (target ("FILTER1_CUTOFF")); } },
    };

    for (const auto& [what, run] : idle)
    {
        SCOPED_TRACE (what);
        // The first run only sets the scene, for example by adding the lock that the command then
        // finds in place. The second run is the one measured.
        run();
        const auto stepsBefore = undoSteps();
        scopes.clear();
        run();
        EXPECT_EQ (undoSteps(), stepsBefore);
        EXPECT_EQ (page->getStatusText(), "KEPT");
    }
}

TEST_F (NoteDnaCommands, CopyKeepsTheEarlierCopyAndPasteNeedsOne)
{
    // Nothing has been copied yet, so the paste must report an error.
    page->pasteIntoCurrentNote();
    EXPECT_EQ (page->getStatusText(), "PASTE NOTE" + NoteDnaPanel::middleDotSeparator() + "No Note DNA note has been copied.");
    EXPECT_TRUE (page->isStatusError());

    lock (60, continuousTargets (2));
    page->copyCurrentNote();
    EXPECT_EQ (page->getStatusText(), "NOTE COPIED");

    page->selectNote (61);
    const auto steps = undoSteps();
    // Note 61 has no locks, so this copy fails. It must leave the copy taken from note 60 in
    // place, which the paste into 62 then proves.
    page->copyCurrentNote();
    EXPECT_EQ (page->getStatusText(), "COPY NOTE" + NoteDnaPanel::middleDotSeparator() + "Nothing to copy on this note.");
    EXPECT_TRUE (page->isStatusError());
    EXPECT_EQ (undoSteps(), steps);

    page->selectNote (62);
    page->pasteIntoCurrentNote();
    // locksOf leaves the note number out, so the lists of two different notes can be compared
    // directly.
    EXPECT_EQ (locksOf (62), locksOf (60));
    EXPECT_EQ (locksOf (62).size(), 2);
}

TEST_F (NoteDnaCommands, AddingStopsAtSixteenLocks)
{
    lock (60, continuousTargets (16));
    const auto steps = undoSteps();
    scopes.clear();
    // The sixteen locks are all on continuous targets and OSC1_WAVE is discrete, so the refusal
    // comes from the count and not from a target that is already locked. It has to happen before a
    // scope is opened.
    EXPECT_FALSE (page->addLock (target ("OSC1_WAVE")));
    EXPECT_EQ (undoSteps(), steps);
    EXPECT_TRUE (scopes.isEmpty());
    EXPECT_EQ (page->getLocks().size(), 16u);
}

TEST_F (NoteDnaCommands, ADragMovesTheValueInOneStepAndEndsSafely)
{
    // An absolute lock at 0 on a level that runs from 0 to 1, so the value after a drag can be
    // read directly as the distance travelled.
    ASSERT_TRUE (model.setLock (60, target ("OSC1_LEVEL"), LockMode::Absolute, 0.0f));
    settle();
    scopes.clear();
    const auto value = page->computeLayout().valueArea.getCentre();
    // A positive dy drags upwards and raises the value; it is subtracted because y grows downwards
    // on screen. Each event also carries the point where the button went down.
    const auto drag = [&] (float dy, bool shift) {
        const auto mods = shift ? orvane::test::leftButtonWithShift : leftButton;
        page->mouseDown (mouseEvent (*page, value, mods, value));
        page->mouseDrag (mouseEvent (*page, value.translated (0.0f, -dy), mods, value));
        page->mouseUp (mouseEvent (*page, value.translated (0.0f, -dy), mods, value));
    };
    const auto level = [&] { return model.getNoteTargetValue (60, target ("OSC1_LEVEL")); };

    auto steps = undoSteps();
    drag (0.0f, false);
    EXPECT_EQ (undoSteps(), steps) << "a press without movement writes nothing";

    // The full travel covers the whole range, taking the level from 0 to 1.
    drag (NoteDnaPanel::dragTravelPixels, false);
    EXPECT_NEAR (level(), 1.0f, 1.0e-4f);
    EXPECT_EQ (undoSteps(), steps + 1);
    // The names have been collected since before the press without movement, so this text covers
    // both gestures, although the history has grown by a single step.
    EXPECT_EQ (scopes.joinIntoString ("|"), "Edit Note DNA Lock|Edit Note DNA Lock");

    // Back to 0, so the fine drag starts where the full one did. The same travel with shift held
    // moves the value by fineDragShare only.
    ASSERT_TRUE (model.setLock (60, target ("OSC1_LEVEL"), LockMode::Absolute, 0.0f));
    settle();
    drag (NoteDnaPanel::dragTravelPixels, true);
    EXPECT_NEAR (level(), NoteDnaPanel::fineDragShare, 1.0e-3f);

    // The whole state replaced mid-drag: the edit is cancelled and leaves no step.
    steps = undoSteps();
    page->mouseDown (mouseEvent (*page, value, leftButton, value));
    ASSERT_TRUE (page->isValueDragActive());
    // A raised revision is how the page learns that the state was replaced. It notices at the next
    // drag event, which is why one is sent before the checks.
    ++processor.getStateRevision();
    page->mouseDrag (mouseEvent (*page, value.translated (0.0f, -30.0f), leftButton, value));
    EXPECT_FALSE (page->isValueDragActive());
    EXPECT_EQ (page->getStatusText(), "STATE REPLACED" + NoteDnaPanel::middleDotSeparator() + "EDIT CANCELLED");
    EXPECT_TRUE (page->getSelectedTargetId().isEmpty());
    EXPECT_EQ (undoSteps(), steps);
    // Depth 0 means that the scope opened for the drag was closed by the cancel, with no mouse-up
    // sent.
    EXPECT_EQ (model.getEditScopeDepth(), 0);

    // The page destroyed mid-drag closes the scope and lets the service's note go.
    page->refreshLockList (true);
    page->mouseDown (mouseEvent (*page, value, leftButton, value));
    page->mouseDrag (mouseEvent (*page, value.translated (0.0f, -40.0f), leftButton, value));
    ASSERT_TRUE (service->noteHold);
    // From here on page and service must not be touched. The model can still be read, as it
    // belongs to the processor.
    editor.reset();
    EXPECT_EQ (model.getEditScopeDepth(), 0);
}

TEST_F (NoteDnaCommands, ADragWhoseWriteAndRollbackBothFailKeepsOneStepForWhatThePageShows)
{
    ASSERT_TRUE (model.setLock (60, target ("OSC1_LEVEL"), LockMode::Absolute, 0.0f));
    settle();
    const auto steps = undoSteps();
    const auto value = page->computeLayout().valueArea.getCentre();
    page->mouseDown (mouseEvent (*page, value, leftButton, value));
    // Two moves are written successfully before the tree is spoilt, so there is something to keep
    // when the third one fails.
    page->mouseDrag (mouseEvent (*page, value.translated (0.0f, -20.0f), leftButton, value));
    page->mouseDrag (mouseEvent (*page, value.translated (0.0f, -40.0f), leftButton, value));
    const auto written = model.getNoteTargetValue (60, target ("OSC1_LEVEL"));
    ASSERT_GT (written, 0.0f);

    // A node no compile accepts, put into the live state behind the model's back: every
    // later write fails, the rollback with it.
    auto noteDna = getOrCreateNoteDnaTree (processor.getValueTreeState().state);
    noteDna.appendChild (juce::ValueTree ("Stray"), nullptr);
    page->mouseDrag (mouseEvent (*page, value.translated (0.0f, -60.0f), leftButton, value));
    // Taken out again before the checks, so that what follows reads a tree the model accepts.
    noteDna.removeChild (noteDna.getChildWithName ("Stray"), nullptr);

    // No mouse-up is sent: the failed write itself has to end the drag.
    EXPECT_FALSE (page->isValueDragActive());
    EXPECT_TRUE (page->isStatusError());
    EXPECT_TRUE (page->getStatusText().contains ("Rollback: ")) << page->getStatusText();
    EXPECT_EQ (undoSteps(), steps + 1) << "the two writes that landed stay undoable, as one step";
    EXPECT_EQ (model.getEditScopeDepth(), 0);
    ASSERT_EQ (page->getLocks().size(), 1u);
    // The stored value is the one from the second move, not the 0 the drag began with, because the
    // rollback failed as well.
    EXPECT_NEAR (model.getNoteTargetValue (60, target ("OSC1_LEVEL")), written, 1.0e-6f);
    EXPECT_NEAR (page->getLocks()[0].value, model.getNoteLocks (60)[0].value, 1.0e-6f) << "the page shows the stored lock";
}

TEST_F (NoteDnaCommands, TheMenusOfferTheRegistryAndDropStaleResults)
{
    // The two locks show the two ways a locked target is treated: OSC1_FINE stays in the menu but
    // is disabled, while Glide Time is left out.
    ASSERT_TRUE (model.setLock (60, target ("OSC1_FINE"), LockMode::Relative, 0.2f));
    ASSERT_TRUE (model.setLock (60, *findTargetByParameterId ("GLIDE_TIME"), LockMode::Absolute, 0.2f));
    settle();

    const auto menu = page->buildAddLockMenu();
    std::vector<std::pair<juce::String, int>> sections;
    juce::String header;
    std::map<int, juce::PopupMenu::Item> items;
    // A std::function and not auto, because the lambda calls itself for nested menus. Separators
    // and headers have no positive item ID and are passed over.
    const std::function<void (const juce::PopupMenu&)> collect = [&] (const juce::PopupMenu& m) {
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        {
            const auto& item = it.getItem();

            if (item.subMenu != nullptr)
                collect (*item.subMenu);
            else if (item.itemID > 0)
                items[item.itemID] = item;
        }
    };

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSectionHeader)
            header = item.text;
        else if (item.subMenu != nullptr)
        {
            // A section's size is the growth of the shared map, so an ID used twice would count
            // once and make the later section too small.
            const auto before = items.size();
            collect (*item.subMenu);
            sections.push_back ({ item.text, (int) (items.size() - before) });
        }
    }

    EXPECT_EQ (header, juce::String::fromUTF8 ("ADD NOTE DNA LOCK \xc2\xb7 296-TARGET REGISTRY"));
    // The counts add up to 295, one less than the 296 targets in the header, the missing one being
    // Glide Time.
    const std::vector<std::pair<juce::String, int>> expected {
        { "OSC 1", 40 },
        { "OSC 2", 40 },
        { "VOICE / MIX", 6 },
        { "FILTER", 14 },
        { "DELTA / ROUTING", 11 },
        { "AMP ENV", 11 },
        { "FILTER ENV", 12 },
        { "MOD ENV 1", 12 },
        { "MOD ENV 2", 12 },
        { "MSEG GLOBAL", 1 },
        { "MOD / ROUTING", 128 },
        { "MACROS", 8 },
    };
    EXPECT_EQ (sections, expected) << "Glide Time is left out while locked";

    // MOD / ROUTING starts with a separator and then Route 1 while Glide Time is locked.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "MOD / ROUTING")
        {
            juce::PopupMenu::MenuItemIterator routing (*it.getItem().subMenu);
            ASSERT_TRUE (routing.next());
            EXPECT_TRUE (routing.getItem().isSeparator);
            ASSERT_TRUE (routing.next());
            EXPECT_EQ (routing.getItem().text, "Route 1");
        }

    // Item IDs are the target's table index plus one, since a popup menu returns 0 when it is
    // dismissed.
    EXPECT_FALSE (items.at (toIndex (target ("OSC1_FINE")) + 1).isEnabled) << "a locked target stays, disabled";
    // ID 124 would be target 123, Glide Time, the one entry the menu leaves out.
    EXPECT_EQ (items.count (124), 0u);
    EXPECT_EQ (items.at (235).text, "Destination") << "Route 3 > Destination is target 234";

    // A result for another note, after a state replacement, or for a page gone, writes nothing.
    const auto revision = processor.getStateRevision().load();
    // The result comes with the note and the revision that held when the menu was opened. The page
    // shows note 60, so this call fails on the note and the next on the revision. Only the third
    // matches both and raises the lock count from 2 to 3.
    page->handleAddLockResult (toIndex (target ("FILTER1_CUTOFF")) + 1, 61, revision);
    page->handleAddLockResult (toIndex (target ("FILTER1_CUTOFF")) + 1, 60, revision + 1);
    EXPECT_EQ (page->getLocks().size(), 2u);
    page->handleAddLockResult (toIndex (target ("FILTER1_CUTOFF")) + 1, 60, revision);
    EXPECT_EQ (page->getLocks().size(), 3u);

    // ABS CHOICE of a route destination: Off, a separator, eleven categories (four "Other").
    ASSERT_TRUE (page->addLock (target ("MOD1_DST")));
    const auto choice = page->buildDiscreteChoiceMenu();
    juce::StringArray captions;
    int offId = 0;
    bool separatorAfterOff = false;

    for (juce::PopupMenu::MenuItemIterator it (choice); it.next();)
    {
        const auto& item = it.getItem();

        if (item.subMenu != nullptr)
            captions.add (item.text);
        else if (item.text == "Off")
            offId = item.itemID;
        else if (item.isSeparator)
            separatorAfterOff = offId == 1;
    }

    EXPECT_EQ (offId, 1);
    EXPECT_TRUE (separatorAfterOff);
    EXPECT_EQ (captions.joinIntoString ("|"),
               "Pitch & Osc|Filter|Mix & Voice|Other|Other|Other|Envelopes & MSEG|Macros|Dizid|Other|Route Depth");

    const auto mod1 = page->getSelectedTargetId();
    scopes.clear();
    // Stale in the same two ways as above, once by note and once by revision. An empty scope list
    // shows that neither call began an edit.
    page->handleDiscreteChoiceResult (9, 61, mod1, processor.getStateRevision().load());
    page->handleDiscreteChoiceResult (9, 60, mod1, processor.getStateRevision().load() + 1);
    EXPECT_TRUE (scopes.isEmpty());
    page->handleDiscreteChoiceResult (9, 60, mod1, processor.getStateRevision().load());
    EXPECT_EQ (scopes.joinIntoString ("|"), "Choose Note DNA State");
    EXPECT_EQ (page->getStatusText(), "ABS CHOICE UPDATED");
    EXPECT_EQ (page->lockDiscreteIndex (page->getLocks()[(size_t) page->selectedLockIndex()]), 8) << "the destination id is the result less one";
}

TEST_F (NoteDnaCommands, TargetValuesReadInTheirUnits)
{
    // The numbers are in each target's own unit. ATTACK holds seconds, so 0.25 reads as 250 ms,
    // while OSC1_GRAIN_SIZE_MS holds milliseconds already. Fine tuning shows its plus sign,
    // semitones do not.
    const std::tuple<const char*, float, const char*> cases[] {
        { "FILTER1_CUTOFF", 1000.0f, "1 kHz" },
        { "ATTACK", 0.25f, "250 ms" },
        { "ATTACK", 1.5f, "1.5 s" },
        { "OSC1_SEMITONE", 7.0f, "7 st" },
        { "OSC1_FINE", 12.0f, "+12 ct" },
        { "OSC1_GRAIN_SIZE_MS", 80.0f, "80 ms" },
        { "OSC1_GRAIN_DENSITY", 8.0f, "8.00 /s" },
        { "DELTA_RATIO", 2.0f, "2x" },
    };

    for (const auto& [id, value, text] : cases)
        EXPECT_EQ (page->formatTargetValue (getTargetDescriptor (target (id)), value), text) << id << " " << value;
}

//==============================================================================
TEST (NoteDnaTypedValue, UnitsConvertAndBadTextFailsInAnyLocale)
{
    const auto entry = [] (const char* id) -> const TargetDescriptor& { return getTargetDescriptor (*findTargetByParameterId (id)); };
    // A comma counts as a decimal point and the unit's case is ignored, so "2,5khz" is 2.5 * 1000
    // = 2500. For the grain size "1.5 s" would be 1500 ms and comes out as 500, held to the
    // target's range. A percentage suits the level but not the cutoff. "1e40" is more than a float
    // can hold and fails.
    const std::tuple<const char*, const char*, bool, float> cases[] {
        { "FILTER1_CUTOFF", "2,5khz", true, 2500.0f },
        { "ATTACK", "250 ms", true, 0.25f },
        { "ATTACK", "1.5s", true, 1.5f },
        { "OSC1_GRAIN_SIZE_MS", "1.5 s", true, 500.0f },
        { "OSC1_LEVEL", "50%", true, 0.5f },
        { "FILTER1_CUTOFF", "50%", false, 0.0f },
        { "OSC1_SEMITONE", "-7 st", true, -7.0f },
        { "OSC1_FINE", "+12 ct", true, 12.0f },
        { "DELTA_RATIO", "2x", true, 2.0f },
        { "OSC1_GRAIN_SCAN_RATE", "3 x/s", true, 3.0f },
        { "FILTER1_CUTOFF", "12.5.3", false, 0.0f },
        { "FILTER1_CUTOFF", "abc", false, 0.0f },
        { "FILTER1_CUTOFF", "", false, 0.0f },
        { "FILTER1_CUTOFF", "1e40", false, 0.0f },
        { "FILTER1_CUTOFF", "nan", false, 0.0f },
        { "FILTER1_CUTOFF", "inf", false, 0.0f },
    };

    const auto runTable = [&] {
        for (const auto& [id, text, parses, expected] : cases)
        {
            // Starts at a number no case expects, so a parse that reports success without writing
            // a value is caught.
            float value = -123.0f;
            EXPECT_EQ (parseTypedNativeValue (entry (id), text, value), parses) << id << " \"" << text << "\"";

            if (parses)
            {
                // The tolerance grows with values above 1: 0.25 for 2500, but 0.0001 for 0.25.
                EXPECT_NEAR (value, expected, 1.0e-4f * std::max (1.0f, std::abs (expected))) << id << " \"" << text << "\"";
            }
        }
    };

    runTable();

    // A host may set a comma locale for numbers: the page reads the same.
    const char* comma = nullptr;

    // Systems spell the character set differently, so both forms are tried. setlocale returns null
    // and changes nothing when a locale is not installed.
    for (const auto* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" })
        if (std::setlocale (LC_NUMERIC, name) != nullptr)
        {
            comma = name;
            break;
        }

    SCOPED_TRACE (comma != nullptr ? comma : "no comma locale installed: the C locale again");
    runTable();
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // table uses EXPECT alone, so a failing case still gets here.
    std::setlocale (LC_NUMERIC, "C");
}

TEST_F (NoteDnaCommands, ATypedValueLandsOnlyWhereItWasTyped)
{
    ASSERT_TRUE (model.setLock (60, target ("FILTER1_CUTOFF"), LockMode::Relative, 0.0f));
    settle();
    auto& field = page->getValueEditor();
    const auto cutoff = [&] (int note) { return model.getNoteTargetValue (note, target ("FILTER1_CUTOFF")); };

    // Typed on a relative lock: it stays relative, one step.
    page->openValueEditor();
    ASSERT_TRUE (field.isVisible());
    EXPECT_EQ (field.getText(), page->formatTargetValue (getTargetDescriptor (target ("FILTER1_CUTOFF")), cutoff (60)));
    // Sets the text without telling listeners, so nothing is committed until the Return handler is
    // called directly below.
    field.setText ("2,5 kHz", juce::dontSendNotification);
    scopes.clear();
    auto steps = undoSteps();
    field.onReturnKey();
    EXPECT_FALSE (field.isVisible());
    EXPECT_NEAR (cutoff (60), 2500.0f, 1.0f);
    EXPECT_FALSE (page->getLocks()[0].absolute);
    EXPECT_EQ (scopes.joinIntoString ("|"), "Type Note DNA Value");
    EXPECT_EQ (undoSteps(), steps + 1);

    // A bad text keeps the field open with the message, and writes nothing.
    page->openValueEditor();
    field.setText ("abc", juce::dontSendNotification);
    // Taken after the one successful entry. This count stays the reference to the end of the test,
    // since none of the later cases may add a step.
    steps = undoSteps();
    field.onReturnKey();
    EXPECT_TRUE (field.isVisible());
    EXPECT_TRUE (page->getStatusText().startsWith ("VALUE ENTRY" + NoteDnaPanel::middleDotSeparator()));
    EXPECT_EQ (undoSteps(), steps);

    // A write the model refuses (a state no compile accepts) reports and leaves no step.
    field.setText ("900", juce::dontSendNotification);
    auto noteDna = getOrCreateNoteDnaTree (processor.getValueTreeState().state);
    noteDna.appendChild (juce::ValueTree ("Stray"), nullptr);
    field.onReturnKey();
    // The extra node goes before the checks, so that the cutoff is read from a tree the model
    // accepts.
    noteDna.removeChild (noteDna.getChildWithName ("Stray"), nullptr);
    EXPECT_TRUE (page->getStatusText().startsWith ("VALUE EDIT" + NoteDnaPanel::middleDotSeparator())) << page->getStatusText();
    EXPECT_TRUE (page->isStatusError());
    EXPECT_EQ (undoSteps(), steps);
    EXPECT_EQ (model.getEditScopeDepth(), 0);
    EXPECT_NEAR (cutoff (60), 2500.0f, 1.0f);

    // Escape and hiding the page write nothing.
    page->openValueEditor();
    // 900 is far from the stored 2500, so a write that slips through could not hide within the
    // tolerance of 1.
    field.setText ("900", juce::dontSendNotification);
    field.onEscapeKey();
    EXPECT_FALSE (field.isVisible());
    page->openValueEditor();
    field.setText ("900", juce::dontSendNotification);
    page->setVisible (false);
    EXPECT_FALSE (field.isVisible());
    page->setVisible (true);
    EXPECT_NEAR (cutoff (60), 2500.0f, 1.0f);

    // A note played while the field is open: Return writes to neither note.
    page->openValueEditor();
    field.setText ("900", juce::dontSendNotification);
    // Note 64 has no lock of its own. Its value is read before the note is played and compared
    // exactly afterwards, as nothing may write to it.
    const auto other = cutoff (64);
    playNote (64);
    service->timerCallback();
    // The page has moved from 60 to 64 with the field still open, so a Return that trusted the
    // shown note would write to the wrong one.
    ASSERT_EQ (page->currentNote(), 64);
    field.onReturnKey();
    EXPECT_FALSE (field.isVisible());
    EXPECT_NEAR (cutoff (60), 2500.0f, 1.0f);
    EXPECT_EQ (cutoff (64), other);
    EXPECT_EQ (undoSteps(), steps);
}

TEST_F (NoteDnaCommands, TheInspectorReadsTheSelectedLock)
{
    page->selectNote (61);
    EXPECT_FALSE (page->inspectorTexts().selected) << "nothing selected: only the empty card";

    page->selectNote (60);
    ASSERT_TRUE (model.setLock (60, target ("OSC1_LEVEL"), LockMode::Relative, 0.25f));
    settle();
    auto texts = page->inspectorTexts();
    EXPECT_EQ (texts.title, "Osc 1 Level");
    EXPECT_EQ (texts.dialText, "+25.0%");
    // The state line rounds to whole per cent, while the dial shows one decimal for the same
    // share.
    EXPECT_TRUE (texts.stateText.endsWith (NoteDnaPanel::deltaSignText() + " +25%")) << texts.stateText;
    EXPECT_TRUE (texts.relativeEnabled && texts.absoluteEnabled && ! texts.absoluteSelected);
    EXPECT_TRUE (texts.jumpEnabled) << "the editor hosts oscillator controls";

    // In absolute mode the dial changes from the share to the effective value in the target's own
    // unit.
    page->setLockMode (true);
    texts = page->inspectorTexts();
    EXPECT_EQ (texts.dialText, page->formatTargetValue (getTargetDescriptor (target ("OSC1_LEVEL")),
                                                        page->effectiveLockValue (page->getLocks()[0])));
    // 0x0394 is the Greek capital delta, the sign that the relative state line carries.
    EXPECT_FALSE (texts.stateText.containsChar (0x0394)) << "no delta in absolute mode";

    // Without a callback there is nothing to jump with, so the button has to be disabled even
    // though the same lock is selected.
    page->canJumpToControl = nullptr;
    EXPECT_FALSE (page->inspectorTexts().jumpEnabled);

    // Discrete locks: absolute only; one that takes effect at the next note says so.
    const auto nextNoteTarget = [] {
        for (int row = 0; row < kTargetCount; ++row)
            if (const auto& e = getTargetDescriptor (toTargetId (row)); e.discrete && appliesOnNextNote (e))
                return e.id;
        return toTargetId (0);
    }();
    ASSERT_TRUE (getTargetDescriptor (nextNoteTarget).discrete);

    const std::tuple<TargetId, const char*, const char*> discrete[] {
        { nextNoteTarget, "LOCAL / NEXT NOTE", "APPLIES ON NEXT NOTE" },
        { target ("MOD1_DST"), "LOCAL / EFFECTIVE", "SOUNDING HERE" },
    };

    for (const auto& [id, caption, state] : discrete)
    {
        SCOPED_TRACE (getTargetDescriptor (id).parameterId);
        // Each case works on note 62 and clears it at the end, so the added lock is the only one
        // there and also the selected one.
        page->selectNote (62);
        ASSERT_TRUE (page->addLock (id));
        texts = page->inspectorTexts();
        EXPECT_EQ (texts.leftCaption, caption);
        EXPECT_TRUE (texts.stateText.endsWith (state)) << texts.stateText;
        EXPECT_TRUE (texts.absoluteSelected && texts.absoluteEnabled && ! texts.relativeEnabled);
        page->clearCurrentNote();
    }

    // Painted at scale 1 and 2 without trouble, and at half size the canvas halves.
    page->setBounds (0, 0, 1217 / 2, 770 / 2);
    EXPECT_NEAR (page->layoutScale(), 0.5f, 1.0e-3f);
    EXPECT_NO_THROW (orvane::test::renderComponent (*page));
}

TEST (NoteDnaPageText, NumbersGroupsAndThePulse)
{
    // The larger the number, the fewer the decimals: none for 150.4, one for 12.26, two for -0.75.
    // Trailing zeros are dropped, so 3 and 10 stay whole.
    const std::pair<float, const char*> numbers[] { { 0.5f, "0.5" }, { 3.0f, "3" }, { 150.4f, "150" }, { 12.26f, "12.3" }, { -0.75f, "-0.75" }, { 10.0f, "10" } };

    for (const auto& [x, text] : numbers)
        EXPECT_EQ (NoteDnaPanel::compactNumberText (x), text) << x;

    // A copy, so its parameter id can be replaced below without changing the table. The group is
    // worked out from that id.
    auto target = getTargetDescriptor (toTargetId (0));
    // The first id contains both GRAIN and UNISON and must land in Grainfield, so the grain test
    // has to win over the unison one.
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
    // The time is about 1.57e12 here, so the sum needs double: a float of that size moves in steps
    // of 131072, far more than a whole period. The tolerance is wider than above to allow for
    // rounding.
    EXPECT_NEAR (NoteDnaPanel::noteDnaPulse (5.0e8 * period + 0.25 * period), 1.0f, 1.0e-3f);
}
} // namespace
