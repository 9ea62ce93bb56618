/*
 * Checks how the Genesis panel's display state is built, published and announced. The first tests
 * call the pure functions that turn a run and a slot session into badges, statuses and slot
 * entries. The view model test then covers the asynchronous change message, and the fixture tests
 * open a real panel and compare its published state with its controls and session fields.
 * Publishing replaces the state at once, while listeners hear of it only when the message loop
 * runs, so tests pump messages before they count callbacks or read the effect of a simulated
 * click.
 */
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/GlobalSettingsFile.h"
#include "Genesis/Engine/GenesisRunRecords.h"
#include "UI/Genesis/GenesisCandidateNaming.h"
#include "UI/Genesis/OrvaneDevIntentPanel.h"

#include "GenesisPanelTestSupport.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
/** Counts the change callbacks of a view model and keeps the state each one read. */
struct ViewStateListener : juce::ChangeListener
{
    // Registers itself for its whole lifetime, so the model must outlive the listener. The tests
    // ensure this by declaring the listener after the model or after opening the panel.
    explicit ViewStateListener (GenesisViewModel& m) : model (m) { model.addChangeListener (this); }
    ~ViewStateListener() override { model.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        ++callbacks;
        // Reads the model at delivery time, not when the message was sent; that is how a merged
        // notification shows the newest prompt.
        lastPrompt = model.state.prompt;
    }

    GenesisViewModel& model;
    int callbacks = 0;
    juce::String lastPrompt;
};

GenesisViewState withPrompt (const juce::String& prompt)
{
    GenesisViewState s;
    s.prompt = prompt;
    return s;
}
} // namespace

TEST (GenesisViewState, DefaultsAndBadgesAreTheDocumentedOnes)
{
    const GenesisViewState s;
    EXPECT_EQ (s.title, "ORVANE GENESIS");
    EXPECT_EQ (s.subtitle, "Deterministic Sound Design");
    EXPECT_EQ (s.mode, GenesisMode::create);
    EXPECT_EQ (s.restoreText, "Restore Previous");
    EXPECT_EQ (s.detailsText, "Technical Details");
    EXPECT_EQ (s.acceptText, "Accept as Current");
    EXPECT_EQ (s.saveText, "Save Preset");
    EXPECT_TRUE (s.ready);
    // One assertion covers five flags: it fails if any of them is on.
    EXPECT_FALSE (s.generateEnabled || s.restoreEnabled || s.detailsEnabled || s.acceptEnabled || s.saveEnabled);
    EXPECT_FALSE (s.participationDisabled || s.welcomePending || s.technicalDetailsShown);

    for (const auto& entry : s.candidates)
    {
        EXPECT_FALSE (entry.available);
        EXPECT_EQ (entry.status, CandidateRowStatus::Unavailable);
        EXPECT_EQ (entry.colour, juce::Colour (0xff14c7e6));
        EXPECT_EQ (entry.glyph, 14);
    }

    // The last pair casts a number outside the enum to prove that an unknown status falls back to
    // the unavailable badge.
    const std::pair<CandidateRowStatus, const char*> badges[] {
        { CandidateRowStatus::Unavailable, "UNAVAILABLE" }, { CandidateRowStatus::Idle, "IDLE" },
        { CandidateRowStatus::Previewing, "PREVIEWING" },   { CandidateRowStatus::Current, "CURRENT" },
        { CandidateRowStatus::Failed, "FAILED" },           { (CandidateRowStatus) 9, "UNAVAILABLE" },
    };

    for (const auto& [status, text] : badges)
        EXPECT_EQ (candidateRowStatusBadge (status), text);

    // The filled fields cover a plain text, a text list and a text nested in the slot array, so
    // the move is checked at each depth.
    GenesisViewState moved;
    moved.prompt = "warm pad";
    moved.heardChips = { "warm", "pad" };
    moved.candidates[2].name = "Living Motion";
    const auto taken = std::move (moved);
    EXPECT_EQ (taken.prompt, "warm pad");
    EXPECT_EQ (taken.candidates[2].name, "Living Motion");
    EXPECT_TRUE (moved.prompt.isEmpty()); // NOLINT: a move leaves empty texts behind
    EXPECT_TRUE (moved.heardChips.isEmpty());
    EXPECT_TRUE (moved.candidates[2].name.isEmpty());
}

TEST (GenesisViewState, SlotStatusFollowsFailureCurrentAndPreviewInThatOrder)
{
    // current and preview are slot indices, with -1 for none.
    struct Case { const char* what; int slot; bool available, failed; int current, preview; CandidateRowStatus expected; };

    // The rows fix the precedence: a missing candidate beats everything, then comes failure, then
    // a preview of this slot. An accepted slot shows Current only while no slot is previewed: with
    // current 1 and preview 3, slot 1 is Idle and slot 3 Previewing.
    const Case cases[] {
        { "no candidate", 0, false, false, -1, -1, CandidateRowStatus::Unavailable },
        { "no candidate, even if marked failed", 2, false, true, 2, 2, CandidateRowStatus::Unavailable },
        { "at rest", 0, true, false, -1, -1, CandidateRowStatus::Idle },
        { "failed while accepted", 1, true, true, 1, -1, CandidateRowStatus::Failed },
        { "failed while previewed", 3, true, true, -1, 3, CandidateRowStatus::Failed },
        { "accepted while another previews", 1, true, false, 1, 3, CandidateRowStatus::Idle },
        { "previewed while another is accepted", 3, true, false, 1, 3, CandidateRowStatus::Previewing },
        { "accepted, no preview", 1, true, false, 1, -1, CandidateRowStatus::Current },
        { "accepted and previewed", 2, true, false, 2, 2, CandidateRowStatus::Previewing },
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeCandidateRowStatus (c.slot, c.available, c.failed, c.current, c.preview), c.expected) << c.what;
}

namespace
{
/** A run with plans on the given axes (named after their lanes) and the first candidateCount of
    them compiled; passed as given.
*/
GenesisRunResult runWith (std::initializer_list<int> planAxes, int candidateCount, bool passed, int soundRole)
{
    // Indexed directly by the axis, so callers may pass only axes 0 to 5.
    static const char* const lanes[] { "Safe Core", "Richer Body", "Living Motion", "Polished Space", "Playable Shape", "Character Edge" };
    GenesisRunResult run;
    run.passed = passed;
    // The unchecked cast lets a test pass roles outside the enum, such as 11 or -1.
    run.analysis.soundType = (GenesisSoundRole) soundRole;

    for (const auto axis : planAxes)
    {
        CandidatePlan plan;
        plan.variationAxis = axis;
        // The entry name is expected to be the part before the slash: axis 2 gives "Living Motion
        // / warm pad" here and "Living Motion" in the slot.
        plan.variationName = juce::String (lanes[axis]) + " / warm pad";
        run.plans.add (plan);
    }

    for (int i = 0; i < candidateCount; ++i)
    {
        IntentCandidate candidate;
        candidate.candidateId = "c" + juce::String (i);
        // Differs on purpose from the plan's lane name, so an entry that took its name from the
        // preset would fail the comparison.
        candidate.presetInfo.name = "Genesis Pad " + juce::String (i + 1);
        run.candidates.add (candidate);
    }

    return run;
}
} // namespace

TEST (GenesisViewState, SlotEntriesFollowTheRunItsNamesAndTheSession)
{
    using S = CandidateRowStatus;

    // Before any run: four unavailable slots named by number, on the Safe Core lane.
    for (const auto& e : makeCandidateEntries (GenesisRunResult {}, {}))
    {
        EXPECT_FALSE (e.available);
        EXPECT_EQ (e.status, S::Unavailable);
        EXPECT_EQ (e.laneLabel, "Core");
        EXPECT_TRUE (e.tooltip.isEmpty());
        EXPECT_EQ (e.colour, juce::Colour (0xff14c7e6));
    }

    // Two candidates of four plans: slots 2 and 3 stay unavailable and numbered, though their
    // lane labels and colours follow the plans' axes.
    CandidateSlotSession session;
    // Slot 1 is accepted while slot 0 previews, which is why the table expects Idle, not Current,
    // for slot 1.
    session.currentCandidateIndex = 1;
    session.activePreviewCandidateIndex = 0;
    auto entries = makeCandidateEntries (runWith ({ 2, 1, 3, 5 }, 2, true, 0), session);
    struct Row { bool available; S status; const char* name; const char* lane; juce::uint32 colour; int glyph; };
    // Lane and colour depend on the plan's axis, not on the slot number: axes 2, 1, 3 and 5 give
    // Motion, Body, Space and Edge. Only the first two slots have a candidate, so only they carry
    // the lane as their name and have a tooltip.
    const Row rows[] {
        { true, S::Previewing, "Living Motion", "Motion", 0xff3ba7ff, 5 },
        { true, S::Idle, "Richer Body", "Body", 0xffffb34a, 8 },
        { false, S::Unavailable, "Candidate 3", "Space", 0xffb66bff, 0 },
        { false, S::Unavailable, "Candidate 4", "Edge", 0xffff6a3d, 11 },
    };

    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE ("slot " + juce::String ((int) i));
        EXPECT_EQ (entries[i].available, rows[i].available);
        EXPECT_EQ (entries[i].status, rows[i].status);
        EXPECT_EQ (entries[i].name, rows[i].name);
        EXPECT_EQ (entries[i].laneLabel, rows[i].lane);
        EXPECT_EQ (entries[i].colour, juce::Colour (rows[i].colour));
        EXPECT_EQ (entries[i].glyph, rows[i].glyph);
        EXPECT_EQ (entries[i].tooltip.isNotEmpty(), rows[i].available);
    }

    EXPECT_TRUE (entries[0].tooltip.startsWith ("Candidate 1 - Living Motion (Motion)"));

    // Without a preview the accepted slot is Current; a failed preview wins over both.
    session.activePreviewCandidateIndex = -1;
    // The accepted index is still 1 from above, so slot 1 turns Current once the preview is
    // cleared, while slot 0 reports its failure.
    session.previewFailed[0] = true;
    entries = makeCandidateEntries (runWith ({ 0, 1 }, 2, true, 0), session);
    EXPECT_EQ (entries[0].status, S::Failed);
    EXPECT_EQ (entries[1].status, S::Current);

    // A failed run names every slot by number, whatever it holds.
    entries = makeCandidateEntries (runWith ({ 2, 1 }, 2, false, 0), {});
    // The run holds two candidates, but passed is false, so they are treated as unavailable and
    // get no tooltip.
    EXPECT_EQ (entries[0].name, "Candidate 1");
    EXPECT_EQ (entries[0].status, S::Unavailable);
    EXPECT_TRUE (entries[1].tooltip.isEmpty());

    // Roles above 10 or below 0 give glyph 14 in every slot.
    for (const auto role : { 11, -1 })
        for (const auto& e : makeCandidateEntries (runWith ({}, 0, true, role), {}))
            EXPECT_EQ (e.glyph, 14) << "role " << role;
}

TEST (GenesisViewModel, EveryPublicationNotifiesOncePerMessageLoopTurnWithTheNewestState)
{
    GenesisViewModel model;
    ViewStateListener listener (model);

    // JUCE's change broadcaster merges messages that are still pending, so three publications
    // before the loop runs produce a single callback that reads "third".
    model.setState (withPrompt ("first"));
    model.setState (withPrompt ("second"));
    model.setState (withPrompt ("third"));
    EXPECT_EQ (listener.callbacks, 0) << "the change message is asynchronous";
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (listener.callbacks, 1);
    EXPECT_EQ (listener.lastPrompt, "third");

    // The model does not compare old and new content: a listener must expect callbacks without any
    // difference.
    model.setState (withPrompt ("third"));
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (listener.callbacks, 2) << "identical content still notifies";
}

//==============================================================================
using orvane::test::GenesisPanelFixture;

TEST_F (GenesisPanelFixture, ConstructionPublishesTheReadyPanelWithFourEmptySlots)
{
    // Has to be set before open(), since the panel loads its starter prompt while it is being
    // constructed.
    getGlobalSettingsFile()->setValue ("genesisStarterPromptCursor", juce::var (0)); // a Create prompt: the starter decides the mode
    auto& p = open();
    // A reference into the view model, so it shows whatever was published last.
    const auto& s = p.viewModel.state;

    EXPECT_EQ (s.title, "ORVANE GENESIS");
    EXPECT_EQ (s.prompt, p.promptEditor.getText());
    EXPECT_TRUE (s.prompt.isNotEmpty()) << "a starter prompt is loaded";
    EXPECT_EQ (s.mode, GenesisMode::create);
    EXPECT_EQ (s.technicalDetailsText, p.getTechnicalDetailsText());
    EXPECT_TRUE (s.ready);
    // Compared with the button rather than a fixed value: the published flag has to mirror the
    // control.
    EXPECT_EQ (s.generateEnabled, p.generateButton.isEnabled());
    EXPECT_TRUE (s.detailsEnabled);
    EXPECT_FALSE (s.restoreEnabled || s.acceptEnabled || s.saveEnabled);

    for (int i = 0; i < 4; ++i)
    {
        const auto& entry = s.candidates[(size_t) i];
        EXPECT_FALSE (entry.available);
        EXPECT_EQ (entry.status, CandidateRowStatus::Unavailable);
        EXPECT_EQ (entry.name, "Candidate " + juce::String (i + 1));
        EXPECT_EQ (entry.laneLabel, "Core");
        EXPECT_TRUE (entry.tooltip.isEmpty());
    }
}

// The two settings are read as a pair: with participation off, an unseen welcome is not reported
// as pending. Ready needs both, so at most one of the three flags is set in each case.
TEST_F (GenesisPanelFixture, ParticipationAndWelcomeGiveTheThreeReadinessFlags)
{
    struct Case { bool participation, welcomeSeen, disabled, pending, ready; };

    const Case cases[] {
        { false, false, true, false, false },
        { false, true, true, false, false },
        { true, false, false, true, false },
        { true, true, false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("participation ") + (c.participation ? "on" : "off") + ", welcome "
                      + (c.welcomeSeen ? "seen" : "pending"));
        // open() writes the settings and then builds a new panel, which replaces the one from the
        // previous case.
        open (c.participation, c.welcomeSeen);
        EXPECT_EQ (panel->viewModel.state.participationDisabled, c.disabled);
        EXPECT_EQ (panel->viewModel.state.welcomePending, c.pending);
        EXPECT_EQ (panel->viewModel.state.ready, c.ready);

        if (! c.ready)
        {
            // A panel that is not ready offers neither generating nor details.
            EXPECT_FALSE (panel->viewModel.state.generateEnabled || panel->viewModel.state.detailsEnabled);
        }
    }
}

TEST_F (GenesisPanelFixture, EveryVisibleChangeIsPublished)
{
    auto& p = open();
    ViewStateListener listener (p.viewModel);

    // Passing true makes the editor send its text change message. It arrives through the message
    // loop, hence the pump before the check.
    p.promptEditor.setText ("glassy pluck with short tail", true);
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (panel->viewModel.state.prompt, "glassy pluck with short tail") << "typing republishes";

    // setStatus publishes before it returns, so these checks need no pump.
    p.setStatus ("Starter idea loaded. Generate when ready.", false, true);
    EXPECT_EQ (panel->viewModel.state.statusLine, "Starter idea loaded. Generate when ready.");
    EXPECT_TRUE (panel->viewModel.state.statusIsAccent);
    EXPECT_TRUE (panel->viewModel.state.technicalDetailsText.endsWith ("Generate when ready."));

    // triggerClick only posts the click; without the pump the mode would still be the old one.
    p.modeButtons[2].triggerClick();
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (panel->viewModel.state.mode, GenesisMode::librarySeed);

    p.detailsButton.triggerClick();
    orvane::test::pumpPendingMessages();
    EXPECT_TRUE (panel->viewModel.state.technicalDetailsShown);
    EXPECT_EQ (panel->viewModel.state.detailsText, "Hide Details");
    // At least one, not an exact count, because changes made within one turn of the loop share a
    // callback.
    EXPECT_GE (listener.callbacks, 1);

    // Enablement is the effective one: a disabled parent disables every button it holds.
    p.setEnabled (false);
    // Published by hand so that the check does not depend on disabling the panel triggering a
    // publication itself.
    p.publishViewState();
    EXPECT_FALSE (panel->viewModel.state.generateEnabled || panel->viewModel.state.detailsEnabled);
}

TEST_F (GenesisPanelFixture, ThePublishedStateCarriesTheRunTheSessionAndTheInterlock)
{
    using orvane::intent::CandidateRowStatus;
    auto& p = open();

    // The last run's candidates with the session's preview, accept and failure marks.
    p.lastRunResult = runWith ({ 2, 1, 3 }, 3, true, 1);
    p.currentCandidateIndex = 1;
    p.activePreviewCandidateIndex = 0;
    p.candidatePreviewFailed[2] = true;
    // Writing the fields above publishes nothing by itself; this call does, and the state then
    // carries the run, the marks and the status together.
    p.setStatus ("Previewing Candidate 1 - Living Motion. Accept it as Current or try another.", false, true);
    const auto& s = p.viewModel.state;

    EXPECT_EQ (s.baseLabel, p.genesisBaseShortLabel());
    EXPECT_EQ (s.statusLine, makeStatusLine (p.getStatusText()));
    EXPECT_TRUE (s.statusIsAccent);

    // Slot 1 is accepted but Idle, since slot 0 is being previewed; slot 2 reports its failed
    // preview, and slot 3 has no candidate.
    const CandidateRowStatus statuses[] { CandidateRowStatus::Previewing, CandidateRowStatus::Idle,
                                          CandidateRowStatus::Failed, CandidateRowStatus::Unavailable };
    const char* const names[] { "Living Motion", "Richer Body", "Polished Space", "Candidate 4" };

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (s.candidates[i].status, statuses[i]) << "slot " << i;
        EXPECT_EQ (s.candidates[i].name, names[i]);
        EXPECT_EQ (s.candidates[i].glyph, candidateGlyphKind (1, (int) i));
    }

    // A pending Transform confirmation turns the details and accept texts into its own choices,
    // whether or not the details are shown.
    p.showTransformBaseInterlock ("make it darker", true);
    EXPECT_EQ (s.detailsText, "Cancel");
    EXPECT_EQ (s.acceptText, "Accept + Generate");

    // Calling onClick directly runs the handler now, unlike triggerClick. The same button cancels
    // while a confirmation is pending and otherwise toggles the details.
    p.detailsButton.onClick();   // cancels the confirmation
    EXPECT_EQ (s.detailsText, "Technical Details");
    p.detailsButton.onClick();   // shows the details
    EXPECT_EQ (s.detailsText, "Hide Details");
    // This time the details are already open, which proves that the confirmation's texts win over
    // "Hide Details" without closing them.
    p.showTransformBaseInterlock ("make it darker", true);
    EXPECT_TRUE (s.technicalDetailsShown);
    EXPECT_EQ (s.detailsText, "Cancel");
    EXPECT_EQ (s.acceptText, "Accept + Generate");
}
