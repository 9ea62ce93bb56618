/*
 * A send commits the page's snapshot as JSON to the target oscillators, a worker renders the
 * table, and the processor's last applied request id rises; the page's status follows from sending
 * to applied and back to idle. The tests drive that path through the send button, puck releases
 * and knob edits, and count undo steps to see how much was recorded. Delays are run on demand with
 * runDelayed(), queued messages are delivered with settle(), and waitForApplied() pumps messages
 * until the real render is confirmed. Several tests also render a held note, to prove that the
 * status agrees with what is heard.
 */
#include "ForgePageFixture.h"

#include "../../Processor/HeldNoteAliasing.h"
#include "../Genesis/RenderedNoteFigures.h"

#include "Forge/ForgeGenerationThread.h"
#include "Forge/ForgeInspectorLabels.h"
#include "Forge/ForgeSubPresets.h"
#include "Processor/State/GlobalSettingsFile.h"

namespace
{
using orvane::test::pumpMessagesUntil;

struct ForgeSend : ForgePageFixture
{
    int undoSteps() { return processor.getUndoHistory().getNumUndoSteps(); }

    juce::String committed (int oscillator) const { return page->readCommittedForgeJson (oscillator); }

    // Pumps messages instead of sleeping, because the confirmation has to reach the page on this
    // thread.
    bool waitForApplied()
    {
        return pumpMessagesUntil ([this] { return page->getSendStatus() == ForgeSendStatus::applied; });
    }

    // Setting x and y notifies nobody, so the callback is called by hand as a drag would do. The
    // release is left out: a test that wants an AutoSend calls onDragEnd() itself.
    void movePuck (float x, float y)
    {
        page->xyPad->x = x;
        page->xyPad->y = y;
        page->xyPad->onPositionChanged();
    }

    juce::String statusText() const { return page->sendStatusLabel.getText(); }

    // Reads the parameter in its own units, not scaled to 0..1. The id must exist, since an
    // unknown one gives a null pointer here.
    float plain (const juce::String& id) { return processor.getValueTreeState().getRawParameterValue (id)->load(); }
};

/** The largest sample difference of two renders of one length. */
float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0.0f;

    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));

    return largest;
}

/** The spectral centroid of a held note's render. */
double centroidOf (const std::vector<float>& samples)
{
    // The mono render is put on both channels and the release is placed at its very end, so the
    // whole of it is measured as the held part of the note.
    orvane::test::RenderedNote note;
    note.left = note.right = samples;
    note.releaseSample = (int) samples.size();
    return orvane::test::measureNote (note).centroidHz;
}
} // namespace

TEST_F (ForgeSend, TheSendWalksSendingAppliedIdleAsOneUndoStep)
{
    // Steps are counted relative to this value, so whatever the set-up recorded does not matter.
    const auto steps = undoSteps();
    page->sendButton.triggerClick();
    settle();
    EXPECT_EQ (statusText(), "Sending...\nForge mode on") << "the oscillators started on the plain wavetable engine";
    EXPECT_EQ (committed (1), page->captureSnapshot().toText());
    EXPECT_EQ (committed (2), page->captureSnapshot().toText());
    EXPECT_EQ (undoSteps(), steps + 1);
    // A transaction left open would let later edits join this undo step.
    EXPECT_FALSE (processor.getUndoHistory().isTransactionOpen());

    // The same state again while sending: nothing new is committed.
    const auto id = processor.getForgeLastAppliedRequestId();
    page->sendButtonClicked();
    EXPECT_EQ (undoSteps(), steps + 1);

    ASSERT_TRUE (waitForApplied());
    EXPECT_EQ (statusText(), "Applied\nForge mode on");

    // Each line keeps to one line of the status box, in a font of 9 px at least.
    auto& status = page->sendStatusLabel;
    const auto font = status.getLookAndFeel().getLabelFont (status);
    const auto area = status.getLookAndFeel().getLabelBorderSize (status).subtractedFrom (status.getLocalBounds());
    EXPECT_GE (font.getHeight(), 9.0f);
    // Two text lines must fit in the height left inside the label's border: at the minimum of 9 px
    // that takes 18 px.
    EXPECT_LE (2.0f * font.getHeight(), (float) area.getHeight());
    EXPECT_LE (font.getStringWidthFloat ("Forge mode on"), (float) area.getWidth());
    EXPECT_TRUE (page->sendStatusLabel.getTooltip().endsWith ("Oscillators 1 and 2 were switched to the wavetable engine with Forge mode on, to play the sent table."));
    EXPECT_GT (processor.getForgeLastAppliedRequestId(), id);
    EXPECT_EQ (page->sendStatusLabel.findColour (juce::Label::textColourId), juce::Colour (0xff54d554));

    // Checks first that the return to Idle is really waiting, then runs it without spending the
    // hold time.
    ASSERT_TRUE (holds (ForgePanel::appliedHoldMs));
    runDelayed (ForgePanel::appliedHoldMs);
    EXPECT_EQ (statusText(), "Idle");
    EXPECT_EQ (page->sendStatusLabel.findColour (juce::Label::textColourId), juce::Colour (0xa6ffffff));

    // The page wrote that JSON itself: the change messages did not reload the corners.
    EXPECT_EQ (committed (1), page->captureSnapshot().toText());
}

TEST_F (ForgeSend, TheSendIsHeardAsTheSentTableAndUndoneWithItsModeInOneStep)
{
    // Oscillator 1 alone, on its table as the patch has it.
    orvane::test::HeldNote held;
    held.table = 0;
    // With oscillator 2 off, the send goes to oscillator 1 alone; this is what makes the check of
    // osc2_forge_mode below meaningful.
    page->osc2Toggle.setToggleState (false, juce::dontSendNotification);
    const auto before = orvane::test::renderHeldNote (processor, held);
    const auto steps = undoSteps();

    page->sendButtonClicked();
    ASSERT_TRUE (waitForApplied());
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_EQ (plain ("OSC1_ENGINE_TYPE"), 1.0f);
    EXPECT_EQ (plain ("osc1_forge_mode"), 1.0f);
    EXPECT_EQ (plain ("osc2_forge_mode"), 0.0f) << "only the target is switched";
    EXPECT_TRUE (page->sendStatusLabel.getTooltip().endsWith ("Oscillator 1 was switched to the wavetable engine with Forge mode on, to play the sent table."));
    const auto after = orvane::test::renderHeldNote (processor, held);
    EXPECT_GT (largestDifference (before, after), 0.05f) << "the send changes what is heard";

    // What is heard is the sent table: a processor put in Forge mode by hand and given the
    // same snapshot plays the same samples.
    CopperWrenAudioProcessor reference;
    auto* forge = reference.getValueTreeState().getParameter ("osc1_forge_mode");
    // The reference is switched by hand because it has no page to do it. commitForgeToOscillator()
    // then supplies the table alone, and its request id tells when that table is installed.
    forge->setValueNotifyingHost (1.0f);
    const auto request = reference.commitForgeToOscillator (page->captureSnapshot(), 1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return reference.getForgeLastAppliedRequestId() >= request; }, 20000));
    // The tolerance is 500 times smaller than the 0.05 change demanded above, so the old table
    // could not pass for the new one.
    EXPECT_LT (largestDifference (after, orvane::test::renderHeldNote (reference, held)), 1.0e-4f);

    // One undo takes the send and its mode back.
    EXPECT_EQ (undoSteps(), steps + 1);
    processor.undo();
    EXPECT_EQ (plain ("osc1_forge_mode"), 0.0f);
    EXPECT_LT (largestDifference (before, orvane::test::renderHeldNote (processor, held)), 1.0e-4f);
}

TEST_F (ForgeSend, AutoSendOnPuckReleaseIsHeardAsTheExplicitSendIsAndUndoneInOneStep)
{
    // Oscillator 1 alone on its table; a corner given another recipe, the puck moved (its
    // silent live edit written) and released.
    orvane::test::HeldNote held;
    held.table = 0;
    page->osc2Toggle.setToggleState (false, juce::dontSendNotification);
    const auto before = orvane::test::renderHeldNote (processor, held);
    chooseRecipe (0, 5);
    movePuck (0.15f, 0.2f);
    // The live edit records its own undo step. Running it before the steps are counted keeps it
    // out of the AutoSend's tally.
    runDelayed (ForgePanel::liveEditDelayMs);
    const auto steps = undoSteps();

    page->xyPad->onDragEnd();
    runDelayed (ForgePanel::puckAutoSendDelayMs);
    ASSERT_EQ (page->getSendStatus(), ForgeSendStatus::sending);
    ASSERT_TRUE (waitForApplied());
    EXPECT_EQ (statusText(), "Applied\nForge mode on");
    EXPECT_EQ (undoSteps(), steps + 1) << "the commit and the engine switch are one step";
    EXPECT_EQ (plain ("OSC1_ENGINE_TYPE"), 1.0f);
    EXPECT_EQ (plain ("osc1_forge_mode"), 1.0f);
    EXPECT_EQ (plain ("osc2_forge_mode"), 0.0f) << "only the target is switched";

    const auto autoSent = orvane::test::renderHeldNote (processor, held);
    const auto centroidBefore = centroidOf (before), centroidAfter = centroidOf (autoSent);
    // The distance is in octaves, so its direction does not matter. 0.15 octave is a factor of
    // about 1.11: from 1000 Hz the centroid must rise above about 1110 Hz or fall below about 901
    // Hz.
    EXPECT_GT (std::abs (std::log2 (centroidAfter / centroidBefore)), 0.15)
        << "the AutoSend changes what is heard: centroid " << centroidBefore << " Hz before, " << centroidAfter << " Hz after";

    // One undo takes the AutoSend and its mode back.
    processor.undo();
    settle();
    // Back to the count taken after the live edit: the undo removes the AutoSend and its engine
    // switch but not the earlier puck edit.
    EXPECT_EQ (undoSteps(), steps);
    EXPECT_EQ (plain ("osc1_forge_mode"), 0.0f);
    EXPECT_LT (largestDifference (before, orvane::test::renderHeldNote (processor, held)), 1.0e-4f);

    // The explicit send of the same page plays the same samples.
    page->sendButtonClicked();
    ASSERT_TRUE (waitForApplied());
    EXPECT_LT (largestDifference (autoSent, orvane::test::renderHeldNote (processor, held)), 1.0e-4f);
}

TEST_F (ForgeSend, AnAutoSendIsNotShownAppliedWhenItsOscillatorsNoLongerPlayTheForgeTable)
{
    page->osc2Toggle.setToggleState (false, juce::dontSendNotification);
    movePuck (0.8f, 0.3f);
    page->xyPad->onDragEnd();
    runDelayed (ForgePanel::puckAutoSendDelayMs);
    ASSERT_EQ (page->getSendStatus(), ForgeSendStatus::sending);
    // Ids grow with each request, so an applied id at or above this one means the send in flight
    // has been installed.
    const auto request = processor.getForgeLastAppliedRequestId() + 1;

    // Back on the virtual analog engine before the table is installed.
    auto* engine = processor.getValueTreeState().getParameter ("OSC1_ENGINE_TYPE");
    // The host call takes a value scaled to 0..1, hence the conversion from the plain engine
    // number.
    engine->setValueNotifyingHost (engine->convertTo0to1 (0.0f));
    // Waits on the processor and not on the page's status, because the point is that the table
    // arrives while the page does not claim it as applied.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor.getForgeLastAppliedRequestId() >= request; }));
    settle();
    EXPECT_EQ (statusText(), "Idle");

    // Not heard is not applied: the same state goes out again on the next release.
    page->xyPad->onDragEnd();
    runDelayed (ForgePanel::puckAutoSendDelayMs);
    EXPECT_EQ (page->getSendStatus(), ForgeSendStatus::sending);
    ASSERT_TRUE (waitForApplied());
    EXPECT_EQ (plain ("OSC1_ENGINE_TYPE"), 1.0f);
}

TEST_F (ForgeSend, NoConfirmationFailsAt7000MsAndALateOneIsStillShown)
{
    page->sendButtonClicked();
    ASSERT_EQ (page->getSendStatus(), ForgeSendStatus::sending);
    // Runs the time-out step directly, so the test does not wait seven seconds for it.
    runDelayed (ForgePanel::sendTimeoutMs);
    EXPECT_EQ (statusText(), "Send failed");
    EXPECT_EQ (page->sendStatusLabel.getTooltip(), "Forge send failed. The committed oscillator state was not updated.");

    runDelayed (ForgePanel::failedHoldMs);
    EXPECT_EQ (statusText(), "Idle");

    // The render did install after all: the status says so, then returns to Idle.
    ASSERT_TRUE (waitForApplied());
    runDelayed (ForgePanel::appliedHoldMs);
    EXPECT_EQ (statusText(), "Idle");
}

TEST_F (ForgeSend, NoTargetSendsNothingAndRecordsNoStep)
{
    page->osc1Toggle.setToggleState (false, juce::dontSendNotification);
    page->osc2Toggle.setToggleState (false, juce::dontSendNotification);
    const auto steps = undoSteps();
    // The target is a set of bits: 1 for oscillator 1, 2 for oscillator 2, 3 for both and 0 for
    // none.
    EXPECT_EQ (page->getSendTarget(), 0);
    EXPECT_FALSE (page->sendToLiveOscillator (page->captureSnapshot(), 0, "Forge Send to Oscillator"));
    page->sendButtonClicked();
    EXPECT_EQ (page->getSendStatus(), ForgeSendStatus::idle);
    EXPECT_EQ (undoSteps(), steps);
    // The refusal must also leave no transaction open, or the next unrelated edit would be
    // recorded inside it.
    EXPECT_FALSE (processor.getUndoHistory().isTransactionOpen());
}

TEST_F (ForgeSend, TheTargetTogglesNeverLeaveTheTargetEmpty)
{
    EXPECT_EQ (page->getSendTarget(), 3);
    page->osc1Toggle.triggerClick();
    settle();
    EXPECT_EQ (page->getSendTarget(), 2);
    // Switching off the last toggle would give target 0. It comes back on by itself, so the target
    // stays 2 and does not return to 3.
    page->osc2Toggle.triggerClick();
    settle();
    EXPECT_EQ (page->getSendTarget(), 2) << "the last toggle switched off comes back on";
}

TEST_F (ForgeSend, ThreePuckReleasesWithin85MsSendOnceAndAnEqualStateNeverAgain)
{
    const auto steps = undoSteps();

    // No delayed step is run between the releases, so each one replaces the wait of the one
    // before. The single send carries the last position, 0.4.
    for (const auto x : { 0.2f, 0.3f, 0.4f })
    {
        movePuck (x, 0.5f);
        page->xyPad->onDragEnd();
    }

    runDelayed (ForgePanel::puckAutoSendDelayMs);
    EXPECT_EQ (page->getSendStatus(), ForgeSendStatus::sending);
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_NE (committed (1).indexOf ("0.4"), -1);

    // A release while sending waits in the queue and follows the confirmation.
    movePuck (0.9f, 0.1f);
    page->xyPad->onDragEnd();
    runDelayed (ForgePanel::puckAutoSendDelayMs);
    EXPECT_TRUE (page->hasPendingAutoSend());
    // Taken while the second state is still waiting, so the later commit can be recognised by its
    // exact text.
    const auto queuedText = page->captureSnapshot().toText();
    EXPECT_NE (committed (1), queuedText);

    // The first confirmation starts the queued send; the status then ends on its own.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return committed (1) == queuedText; }));
    EXPECT_EQ (undoSteps(), steps + 2);
    EXPECT_FALSE (page->hasPendingAutoSend());
    ASSERT_TRUE (waitForApplied());

    // Releasing without a change sends nothing: the state equals the one applied.
    const auto after = undoSteps();
    page->xyPad->onDragEnd();
    runDelayed (ForgePanel::puckAutoSendDelayMs);
    EXPECT_EQ (undoSteps(), after);
    EXPECT_EQ (page->getSendStatus(), ForgeSendStatus::applied);
}

TEST_F (ForgeSend, SwitchingLastPuckOffStoresItAndDropsTheWaitingSend)
{
    // The keys are expected to be in the settings as soon as the page exists, before a toggle is
    // touched.
    auto* settings = getGlobalSettingsFile();
    ASSERT_NE (settings, nullptr);
    EXPECT_TRUE (settings->containsKey (ForgePanel::autoSendLastPuckKey));
    EXPECT_TRUE (settings->getBoolValue (ForgePanel::autoSendLastEditKey, false));

    movePuck (0.1f, 0.1f);
    page->xyPad->onDragEnd();
    // The toggle is switched off between the release and its delay. Running the delay afterwards
    // shows that the waiting send was dropped and not merely postponed.
    page->lastPuckToggle.triggerClick();
    settle();
    EXPECT_FALSE (settings->getBoolValue (ForgePanel::autoSendLastPuckKey, true));
    runDelayed (ForgePanel::puckAutoSendDelayMs);
    EXPECT_EQ (page->getSendStatus(), ForgeSendStatus::idle);

    // Switched on again, which checks the other direction and leaves the stored setting as it was
    // found.
    page->lastPuckToggle.triggerClick();
    settle();
    EXPECT_TRUE (settings->getBoolValue (ForgePanel::autoSendLastPuckKey, false));
}

namespace
{
/*  Holds the Forge worker at its next frame until a reset tells it to leave, so a send stays
    in flight however fast the machine renders, and the reset never waits on a frame.
*/
struct ForgeWorkerHeld
{
    // Runs on the worker thread, and currentThreadShouldExit() asks about the calling thread. The
    // loop therefore ends when that worker is told to stop, and on no other condition.
    static void hold()
    {
        while (! juce::Thread::currentThreadShouldExit())
            juce::Thread::sleep (1);
    }

    ForgeWorkerHeld() { ForgeGenerationThread::setFrameHookForTesting (hold); }
    // Clears the hook so that workers in later tests render normally.
    ~ForgeWorkerHeld() { ForgeGenerationThread::setFrameHookForTesting (nullptr); }
};
} // namespace

TEST_F (ForgeSend, ResetDuringSendingForgetsTheSendAndEndsIdle)
{
    // Must exist before the send, or the worker could finish its frames first. As a local it is
    // gone before the fixture is torn down.
    const ForgeWorkerHeld held;
    page->sendButtonClicked();
    ASSERT_EQ (page->getSendStatus(), ForgeSendStatus::sending);

    // Read while the send is in flight, to compare with the colour after the reset.
    const auto resetColour = page->resetButton.findColour (juce::TextButton::textColourOffId);
    page->resetButton.triggerClick();
    settle();
    EXPECT_EQ (statusText(), "Idle");
    EXPECT_TRUE (page->resetButton.isEnabled());
    EXPECT_NE (resetColour, page->resetButton.findColour (juce::TextButton::textColourOffId)) << "sending tints RESET, idle does not";

    // The forgotten send's time-out and any change message change nothing.
    runDelayed (ForgePanel::sendTimeoutMs);
    settle();
    EXPECT_EQ (statusText(), "Idle");
}

TEST_F (ForgeSend, APageClosedRightAfterASendLeavesNoStepActing)
{
    page->sendButtonClicked();
    // The page goes away with a send unconfirmed and its steps still queued. Running them now
    // would touch a destroyed page if any of them still acted on it.
    page.reset();
    runDelayed();
    SUCCEED();
}

TEST_F (ForgeSend, EditsWriteTheLiveJsonSilentlyAndOutsideChangesReloadThePage)
{
    const auto before = committed (1);
    const auto steps = undoSteps();
    movePuck (0.25f, 0.75f);
    movePuck (0.3f, 0.7f);
    ASSERT_TRUE (holds (ForgePanel::liveEditDelayMs));
    // Both moves fall inside one delay, so one run of it commits the last position, and this must
    // happen without starting a send.
    runDelayed (ForgePanel::liveEditDelayMs);
    EXPECT_EQ (committed (1), page->captureSnapshot().toText());
    EXPECT_EQ (committed (2), committed (1));
    EXPECT_NE (committed (1), before);
    EXPECT_EQ (undoSteps(), steps + 1) << "two moves, one delayed commit, one step";
    EXPECT_EQ (page->getSendStatus(), ForgeSendStatus::idle);

    // An outside change (undo, a preset) to the mirrored oscillator: the page follows it.
    ForgePresetSnapshot outside;
    outside.corners[0].recipe = "Metallic Bell";
    outside.corners[1].recipe = "Dirty Sub";
    outside.xyPadX = 0.8f;
    outside.zStart = 0.2f;
    outside.zEnd = 0.6f;
    outside.presetName = "untitled";
    // The 3 writes both oscillators. The page learns of it through the change message, which is
    // delivered later on the message thread, hence the settle().
    processor.setOscillatorForgeJson (3, outside.toText());
    processor.sendChangeMessage();
    settle();
    EXPECT_EQ (page->getCornerRecipeId (0), 5);
    EXPECT_EQ (page->cornerRecipeChoosers[1]->getText(), "Dirty Sub");
    EXPECT_FLOAT_EQ (page->xyPad->x, 0.8f);
    EXPECT_FLOAT_EQ (page->getZStart(), 0.2f);
    EXPECT_EQ (page->presetNameEditor.getText(), "MyForgeSound");
    EXPECT_FALSE (holds (ForgePanel::liveEditDelayMs)) << "loading commits nothing back";

    // The same JSON again leaves the corners alone.
    page->getCornerGenerator (0)->setParameterById (page->getCornerGenerator (0)->getParameterInfos().front().id, 0.123f);
    processor.sendChangeMessage();
    settle();
    EXPECT_FLOAT_EQ (page->getCornerGenerator (0)->getParameterById (page->getCornerGenerator (0)->getParameterInfos().front().id), 0.123f);
}

TEST_F (ForgeSend, TheStatusColoursFollowTheStyle)
{
    SkinColourScheme light = makeDefaultSkinColourScheme();
    light.forge.styleMode = 1;
    page->applySkinPalette (light);
    page->sendButtonClicked();
    EXPECT_EQ (page->sendStatusLabel.findColour (juce::Label::textColourId), light.status.warning);
    EXPECT_EQ (page->sendStatusLabel.findColour (juce::Label::backgroundColourId), light.status.warning.withAlpha ((juce::uint8) 41));

    // The skin changes while the send is still in flight. The colours have to follow at once,
    // without waiting for the next change of status.
    page->applySkinPalette (makeDefaultSkinColourScheme());
    EXPECT_EQ (page->sendStatusLabel.findColour (juce::Label::textColourId), juce::Colour (0xffffb42a));
    EXPECT_EQ (page->sendStatusLabel.findColour (juce::Label::backgroundColourId), juce::Colour (0x2effa500));
}

//==============================================================================
TEST_F (ForgeSend, TheInspectorShowsOneLabelledKnobPerParameterIdentity)
{
    for (const auto id : { 1, 3, 5, 7, 13, 20 })
    {
        chooseRecipe (0, id);
        auto* generator = page->getCornerGenerator (0);
        ASSERT_NE (generator, nullptr);
        // Recipe ids start at 1 and the book's index at 0, so id 5 is entry 4.
        const auto recipe = page->getRecipeBook()[(size_t) id - 1].name;
        juce::StringArray identities;
        std::vector<juce::String> labels;

        // Parameters that share an identity get one knob between them, and the first one met
        // supplies the label. The page's rows must come out in this same order.
        for (const auto& p : generator->getParameterInfos())
            if (! identities.contains (parameterIdentity (p.id, p.key)))
            {
                identities.add (parameterIdentity (p.id, p.key));
                labels.push_back (makeInspectorLabel (recipe, p));
            }

        const auto& rows = page->getInspectorRows();
        ASSERT_EQ (rows.size(), labels.size()) << recipe;

        for (size_t k = 0; k < rows.size(); ++k)
        {
            EXPECT_EQ (rows[k].label->getText(), labels[k]) << recipe;
            // Rows are 35 px apart with knobs 30 px high, so the third row (k = 2) starts at 70
            // and ends at 100. The first 80 px across are left for the label.
            EXPECT_EQ (rows[k].knob->getBounds(), juce::Rectangle<int> (80, 35 * (int) k, page->getInspectorContent()->getWidth() - 80, 30));
        }

        // The content ends 20 px below the last row: four rows give 35 * 4 + 20 = 160.
        EXPECT_EQ (page->getInspectorContent()->getHeight(), 35 * (int) rows.size() + 20);
    }
}

TEST_F (ForgeSend, AKnobEditTweaksTheCornerRefreshesAndSendsAfterTheDrag)
{
    auto& knob = *page->getInspectorRows().front().knob;
    const auto id = (int) knob.getProperties()["paramId"];
    const auto key = knob.getProperties()["paramKey"].toString();
    auto* generator = page->getCornerGenerator (0);
    const auto serial = page->getBlendSerial();

    // A drag: changes refresh and commit live, but AutoSend waits for the release.
    knob.onDragStart();
    // Synchronous notification makes both values pass through the knob's handler before the next
    // line, so the generator can be read without settling.
    knob.setValue (knob.getMinimum() + 0.4 * (knob.getMaximum() - knob.getMinimum()), juce::sendNotificationSync);
    knob.setValue (knob.getMinimum() + 0.5 * (knob.getMaximum() - knob.getMinimum()), juce::sendNotificationSync);
    const auto value = (float) knob.getValue();
    // A parameter without a key is looked up by its number, the others by their key.
    EXPECT_FLOAT_EQ (key.isEmpty() ? generator->getParameterById (id) : generator->getParameter (key), value);
    settle();
    EXPECT_EQ (page->getBlendSerial(), serial + 1) << "a burst of edits costs one refresh";
    EXPECT_TRUE (holds (ForgePanel::liveEditDelayMs));
    EXPECT_FALSE (holds (220));

    knob.onDragEnd();
    // The release is what queues the AutoSend; until then no such step may be waiting, or a long
    // drag would send half-finished edits.
    ASSERT_TRUE (holds (110));
    runDelayed();
    EXPECT_EQ (page->getSendStatus(), ForgeSendStatus::sending);

    bool found = false;

    const auto snapshot = page->captureSnapshot();

    for (const auto& tweak : snapshot.corners[0].tweaks)
        if (parameterIdentity (tweak.id, tweak.key) == parameterIdentity (id, key))
            found = std::abs (tweak.value - value) < 1.0e-6f;

    EXPECT_TRUE (found) << "the edit is the corner's tweak";
}

TEST_F (ForgeSend, TheDensityWarningShowsOncePerRunAt80Percent)
{
    // The flag is shared by all pages in the process, so it is cleared here in case an earlier
    // test has already used up the single warning.
    ForgePanel::densityWarningShown() = false;
    chooseRecipe (0, 20); // Spectral Lattice Resonator
    juce::Slider* density = nullptr;

    for (const auto& row : page->getInspectorRows())
        if (row.label->getText().containsIgnoreCase ("density") || row.knob->getProperties()["paramKey"].toString().containsIgnoreCase ("density"))
            density = row.knob.get();

    ASSERT_NE (density, nullptr);
    density->setValue (density->getMinimum() + 0.79 * (density->getMaximum() - density->getMinimum()), juce::sendNotificationSync);
    EXPECT_TRUE (shown.empty());
    // The threshold is inclusive: 79% of the range stays silent and 80% warns. Going on to the
    // maximum afterwards must add no second message.
    density->setValue (density->getMinimum() + 0.8 * (density->getMaximum() - density->getMinimum()), juce::sendNotificationSync);
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].title, "Extreme Spectral Lattice Density");
    EXPECT_TRUE (shown[0].warning);
    density->setValue (density->getMaximum(), juce::sendNotificationSync);
    EXPECT_EQ (shown.size(), 1u);
    settle();
}

TEST_F (ForgeSend, SubPresetsFillPerRecipeAndApplyToTheSelectedCornerOnly)
{
    EXPECT_FALSE (page->subPresetChooser.isVisible()) << "Classic Saw has none";
    const auto viewportTop = page->inspectorViewport.getY();
    chooseRecipe (1, 13); // Aetheric Glass on corner 2
    ASSERT_TRUE (page->subPresetChooser.isVisible());
    // Showing the chooser moves the knobs down by 41 px; a recipe without sub-presets leaves that
    // space to the viewport.
    EXPECT_EQ (page->inspectorViewport.getY(), viewportTop + 41);
    const auto& presets = getGeneratorSubPresets ("Aetheric Glass");
    ASSERT_EQ (page->subPresetChooser.getNumItems(), (int) presets.size() + 1);
    EXPECT_EQ (page->subPresetChooser.getItemText (0), "CUSTOM");
    EXPECT_EQ (page->subPresetChooser.getItemText (1), juce::String (presets[0].name));

    juce::AudioBuffer<float> other;
    // A real copy is needed, since a reference would follow any refresh of the preview and the
    // comparison below would prove nothing.
    other.makeCopyOf (page->getCornerPreview (0));
    // CUSTOM comes first in the list, so id 3 is the third item and stands for presets[1].
    page->subPresetChooser.setSelectedId (3, juce::sendNotificationSync);
    auto* generator = page->getCornerGenerator (1);

    for (const auto& [id, value] : presets[1].values)
        EXPECT_FLOAT_EQ (generator->getParameterById (id), value);

    for (const auto& row : page->getInspectorRows())
        if (! row.knob->getProperties().contains ("paramKey"))
        {
            EXPECT_FLOAT_EQ ((float) row.knob->getValue(), generator->getParameterById ((int) row.knob->getProperties()["paramId"]));
        }

    settle();
    EXPECT_TRUE (holds (140));
    EXPECT_EQ (page->getCornerPreview (0).getSample (0, 100), other.getSample (0, 100));

    // Back to corner 1 and again to corner 2: the choice is remembered.
    page->rebuildDnaInspector (0);
    EXPECT_FALSE (page->subPresetChooser.isVisible());
    page->rebuildDnaInspector (1);
    EXPECT_EQ (page->subPresetChooser.getSelectedId(), 3);
}
