/*
 * Drives the full Genesis panel against a real processor and the real settings file, and checks
 * the texts, enablement, layout, dragging, notices, starter prompts and feedback popover it
 * produces. A fixture writes consent and the welcome flag first and then builds the panel, so each
 * test sees the state those values lead to. Button handlers, keys and mouse callbacks are called
 * directly, and the tests pump the message queue where the prompt editor's posted change notice
 * has to arrive before a check. The starter prompt cursor lives in the shared settings and moves
 * on with each new panel, so tests that depend on a certain prompt set the cursor before opening.
 * The chip tests at the end need no panel: they feed hand-made run results to free functions.
 */
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/GlobalSettingsFile.h"
#include "UI/Genesis/OrvaneDevIntentPanel.h"

#include "Support/MessagePump.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
/** A processor and a full panel 700 x 292 in the state the settings give: ready (consent on,
    welcome seen) unless a test says otherwise.
*/
struct FullGenesisPanel : ::testing::Test
{
    // Declared before the panel, which is built from it, so that member destruction also takes the
    // panel down first.
    CopperWrenAudioProcessor processor;
    std::unique_ptr<OrvaneDevIntentPanel> panel;

    // The settings file must exist by the time this is called, since the result is dereferenced at
    // once. Values written here outlast a single test, so a test sets the keys it relies on
    // itself.
    juce::PropertiesFile& settings() { return *getGlobalSettingsFile(); }

    // Consent and the welcome flag are written before the panel is built, because its first state
    // comes from them. A second call replaces the panel: the new one is constructed first, then
    // the old one is destroyed, so a reference from an earlier call must not be used after it.
    // Each call also uses up one starter prompt.
    OrvaneDevIntentPanel& open (bool participation = true, bool welcomeSeen = true)
    {
        processor.getGenesis().setEnabled (participation);
        settings().setValue ("genesisWelcomeSeen", welcomeSeen);
        panel = std::make_unique<OrvaneDevIntentPanel> (processor);
        // A position other than the origin lets the drag tests tell a moved panel from an unmoved
        // one, and the size is the one the layout numbers are worked out for.
        panel->setBounds (100, 50, 700, 292);
        return *panel;
    }

    ~FullGenesisPanel() override
    {
        // The panel goes before consent is switched back on, so it is not there to react to the
        // change. Restoring consent keeps a test that turned it off from leaving it that way.
        panel.reset();
        processor.getGenesis().setEnabled (true);
    }
};

// Builds a single-click event whose component and originator are both c, with p in c's own
// coordinates. The press position is p as well, so a drag event made here reports no distance from
// its start: the panel has to remember the point of its own mouseDown.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return { source, p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), p,
             juce::Time::getCurrentTime(), 1, false };
}
} // namespace

TEST_F (FullGenesisPanel, BuildsEveryButtonWithItsTextTooltipToneAndEnablement)
{
    // A starter prompt without a Transform cue, so the construction's mode stays Create.
    settings().setValue ("genesisStarterPromptCursor", 14);
    auto& p = open();

    // One expected button. The pointer refers to a member of the panel from the open() above, so
    // the rows are valid only while that panel lives.
    struct Row { OrvaneDevIntentPanel::RailButton* button; const char* text; const char* tooltip; RailTone tone; RailIcon icon; bool enabled; };

    // With no preview and no accepted sound, Restore, Accept and Save are disabled. Transform
    // stays enabled even so, and its tooltip tells the user what has to come first.
    const Row rows[] {
        { &p.modeButtons[0], "Create", "Create makes a new sound from your prompt.", RailTone::Accent, RailIcon::Create, true },
        { &p.modeButtons[1], "Transform", "Transform changes the current accepted sound. Accept a preview as Current first.", RailTone::Accent, RailIcon::Transform, true },
        { &p.modeButtons[2], "Library Seed", "Library Seed starts from a matching preset, then generates candidates.", RailTone::Accent, RailIcon::LibrarySeed, true },
        { &p.generateButton, "Generate", "Generate Genesis candidates from the selected mode and shown base.", RailTone::Accent, RailIcon::Generate, true },
        { &p.ideaButton, "Idea", "Try another starter prompt", RailTone::Neutral, RailIcon::Idea, true },
        { &p.restoreButton, "Restore Previous", "Leave preview and return to the previous sound.", RailTone::Neutral, RailIcon::RestorePrevious, false },
        { &p.detailsButton, "Technical Details", "Show technical Genesis diagnostics. Normal workflow does not require this.", RailTone::Accent, RailIcon::TechnicalDetails, true },
        { &p.acceptButton, "Accept as Current", "Commit this preview as the current Genesis sound. Transform will use it as the base.", RailTone::Primary, RailIcon::Accept, false },
        { &p.saveButton, "Save Preset", "Save the accepted current sound to your preset library.", RailTone::Primary, RailIcon::Save, false },
        { &p.mediumButton, "MED", "Switch to Medium Genesis panel", RailTone::Neutral, RailIcon::None, true },
        { &p.closeButton, "x", "Close ORVANE GENESIS", RailTone::Neutral, RailIcon::Close, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text);
        EXPECT_EQ (row.button->getButtonText(), row.text);
        EXPECT_EQ (row.button->getTooltip(), row.tooltip);
        EXPECT_EQ (row.button->getTone(), row.tone);
        EXPECT_EQ (row.button->getIcon(), row.icon);
        EXPECT_EQ (row.button->isEnabled(), row.enabled);
        // A button that does not want keyboard focus is not given it by a click, so clicking along
        // the rail does not move the keyboard onto a button.
        EXPECT_FALSE (row.button->getWantsKeyboardFocus());
    }

    EXPECT_EQ (p.feedbackButton.getName(), "Genesis feedback");
    EXPECT_EQ (p.feedbackButton.getTooltip(), "Share feedback about this Genesis sound");
    EXPECT_EQ (p.promptEditor.getTextToShowWhenEmpty(), "Describe a sound...");
    EXPECT_TRUE (p.modeButtons[0].isSelected());
    EXPECT_FALSE (p.modeButtons[1].isSelected());
    EXPECT_EQ (p.getMode(), GenesisMode::create);
    EXPECT_TRUE (p.isOpaque());
    EXPECT_FALSE (p.isTimerRunning()) << "no accepted sound to watch for hand edits";
    // The details are a heading, the current hint, a blank line and then the mode, the base and
    // how the mode was decided. The hint keeps its own wording, which can differ from the status
    // text.
    EXPECT_EQ (p.getTechnicalDetailsText(), "ORVANE GENESIS TECHNICAL DETAILS\nReady. Describe a sound and generate four candidates.\n\n"
                                            "Mode: Create New Preset\nBase: No Genesis sound yet\nMode decision: Auto: Create");
}

TEST_F (FullGenesisPanel, EachNewPanelAndEachIdeaTakesTheNextStarterPrompt)
{
    // 36 is the last of the 37 prompts, so this panel shows the last one and the stored cursor
    // wraps to 0. The Idea click below then has to show the first prompt.
    settings().setValue ("genesisStarterPromptCursor", 36);
    auto& p = open();
    EXPECT_EQ (p.getStarterPromptIndex(), 36);
    EXPECT_EQ (p.promptEditor.getText(), "Smooth space lead with wide ambience and long release");
    EXPECT_EQ (settings().getIntValue ("genesisStarterPromptCursor"), 0);

    // The Idea button replaces even words the user typed, unlike the unforced load, which leaves
    // them alone.
    p.promptEditor.setText ("my own words", true);
    p.ideaButton.onClick();
    EXPECT_EQ (p.promptEditor.getText(), "High-tech FM lead with sharp motion and clean bite");
    EXPECT_EQ (p.getStatusText(), "Starter idea loaded. Generate when ready.");
    EXPECT_EQ (juce::StringArray::fromLines (p.getTechnicalDetailsText())[1], "Starter idea loaded. Describe or generate when ready.");

    // Stored cursors outside 0..36 wrap.
    struct Case { int stored, index, next; };
    // The index is the stored value modulo 37, brought into 0..36 for negatives too: 40 gives 3,
    // and -38 + 74 gives 36. The next cursor is the index plus one, wrapped again, so 36 stores 0.
    for (const auto& c : { Case { -1, 36, 0 }, Case { 37, 0, 1 }, Case { 40, 3, 4 }, Case { -38, 36, 0 } })
    {
        // A plain property set keeps these odd cursors out of the shared settings file.
        juce::PropertySet set;
        set.setValue ("genesisStarterPromptCursor", c.stored);
        EXPECT_EQ (takeNextStarterPromptIndex (set), c.index) << c.stored;
        EXPECT_EQ (set.getIntValue ("genesisStarterPromptCursor"), c.next) << c.stored;
    }

    EXPECT_EQ (getGenesisStarterPrompts().size(), 37);
}

TEST_F (FullGenesisPanel, LaysOutTheRailPromptTilesAndActionsFromTheTop)
{
    auto& p = open();
    // Setting the bounds has already laid the panel out; a second pass at the same size has to
    // give the same result.
    p.resized();

    // The header buttons run leftwards from x = 690: Close is 24 wide, then a gap of 5, Feedback
    // 24, another 5, and MED 40, which gives 666, 637 and 592.
    EXPECT_EQ (p.mediumButton.getBounds(), juce::Rectangle<int> (592, 8, 40, 20));
    EXPECT_EQ (p.closeButton.getBounds(), juce::Rectangle<int> (666, 8, 24, 20));
    EXPECT_EQ (p.feedbackButton.getBounds(), juce::Rectangle<int> (637, 8, 24, 20));

    // W = 676, segment (676 - 12) / 3 = 221.33; rail at y 44.
    EXPECT_EQ (p.modeButtons[0].getBounds(), juce::Rectangle<int> (12, 44, 221, 27));
    // Two gaps of 6 separate the three segments, so the third starts at 12 + 2 * (221.33 + 6) =
    // 466.67, which rounds to 467. Its right edge is 688, the end of the content.
    EXPECT_EQ (p.modeButtons[2].getBounds(), juce::Rectangle<int> (467, 44, 221, 27));

    // Prompt row at 44 + 27 + 9 = 80: Generate 88 at the right, Idea 40 after a gap of 8.
    EXPECT_EQ (p.promptFrameArea, (juce::Rectangle<float> (12.0f, 80.0f, 534.0f, 36.0f)));
    EXPECT_EQ (p.generateButton.getBounds(), juce::Rectangle<int> (600, 81, 88, 34));
    EXPECT_EQ (p.ideaButton.getBounds(), juce::Rectangle<int> (552, 81, 40, 34));
    EXPECT_EQ (p.heardRowArea, (juce::Rectangle<float> (12.0f, 124.0f, 676.0f, 26.0f)));

    // Tiles at 158 (+18), 42 apart; the actions share the rest after a gap of 12.
    EXPECT_EQ (p.tileBounds[0], (juce::Rectangle<float> (20.0f, 176.0f, 34.0f, 34.0f)));
    EXPECT_EQ (p.tileBounds[3], (juce::Rectangle<float> (146.0f, 176.0f, 34.0f, 34.0f)));
    EXPECT_EQ (p.actionArea, (juce::Rectangle<float> (204.0f, 158.0f, 484.0f, 60.0f)));
    // U = 468, S = 453: restore 0.26 S, details 0.17 S, accept 0.34 S, save the rest, gaps 5.
    EXPECT_EQ (p.restoreButton.getBounds(), juce::Rectangle<int> (212, 172, 118, 32));
    EXPECT_EQ (p.detailsButton.getBounds(), juce::Rectangle<int> (335, 172, 77, 32));
    EXPECT_EQ (p.acceptButton.getBounds(), juce::Rectangle<int> (417, 172, 154, 32));
    // Save takes what is left, so the row ends exactly at 688 - 8 whatever the rounding of the
    // other three.
    EXPECT_EQ (p.saveButton.getBounds().getRight(), 680);
    EXPECT_EQ (p.statusStripArea, (juce::Rectangle<float> (12.0f, 226.0f, 676.0f, 34.0f)));

    // Below 88 of content width Generate takes it all.
    p.setSize (100, 292);
    EXPECT_EQ (p.generateButton.getBounds(), juce::Rectangle<int> (12, 81, 76, 34));
    EXPECT_EQ (p.promptFrameArea.getWidth(), 0.0f);
    EXPECT_EQ (p.ideaButton.getWidth(), 0);

    // A low panel shrinks the header first: at 40 high the rail starts at 30 and has no height.
    p.setSize (700, 40);
    EXPECT_EQ (p.modeButtons[0].getY(), 30);
    EXPECT_EQ (p.modeButtons[0].getHeight(), 0);
}

TEST_F (FullGenesisPanel, DragsOnlyFromTheHeaderStripAndTilesNeverStartADrag)
{
    // press is in panel coordinates. blocked opens the panel with the welcome still pending, and
    // drags tells whether the gesture has to move it.
    struct Case { juce::Point<float> press; bool blocked; bool drags; };

    // The strip is x below 628 and y below 36, both limits excluded, so the second case sits just
    // inside both and the next two sit on or past one limit each.
    const Case cases[] {
        { { 0.0f, 0.0f }, false, true },
        { { 627.9f, 35.9f }, false, true },
        { { 628.0f, 10.0f }, false, false },   // w - 72: the top-right buttons
        { { 100.0f, 36.0f }, false, false },
        { { 30.0f, 190.0f }, false, false },   // a tile
        { { 10.0f, 10.0f }, true, true },      // blocked panels still drag
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.press.toString());
        // A fresh panel for each case starts at (100, 50) again, so one case's move does not carry
        // over to the next.
        auto& p = open (true, ! c.blocked);
        int moves = 0;
        p.onMovedByUser = [&moves] { ++moves; };
        // The panel passes its proposed bounds through this hook and takes what comes back. Here
        // it keeps the top edge from going above 0.
        p.constrainBounds = [] (juce::Rectangle<int> r) { return r.withY (juce::jmax (0, r.getY())); };

        p.mouseDown (mouseAt (p, c.press));
        // From (100, 50) the drag asks for (130.4, -30). The x rounds to 130 and the hook lifts y
        // to 0, which is the expected rectangle below.
        p.mouseDrag (mouseAt (p, c.press + juce::Point<float> (30.4f, -80.0f)));
        p.mouseUp (mouseAt (p, c.press));

        // One press, one drag step and one release report a single move. The release is at the
        // press point and must not bring the panel back.
        EXPECT_EQ (moves, c.drags ? 1 : 0);
        EXPECT_EQ (p.getBounds(), c.drags ? juce::Rectangle<int> (130, 0, 700, 292) : juce::Rectangle<int> (100, 50, 700, 292));
    }
}

TEST_F (FullGenesisPanel, KeysAndFlowsReportTheirOwnTexts)
{
    settings().setValue ("genesisStarterPromptCursor", juce::var (0));   // a starter prompt without a mode cue
    auto& p = open();
    int closes = 0;
    p.onClose = [&closes] { ++closes; };

    EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 1);
    // An unhandled key returns false, so it can go on to other handlers.
    EXPECT_FALSE (p.keyPressed (juce::KeyPress ('a')));

    // Return generates; a prompt of only spaces is refused before anything runs.
    p.promptEditor.setText ("   ", true);
    EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (p.getStatusText(), "Enter a sound description first.");
    EXPECT_TRUE (p.isStatusError());

    // The handlers are called directly, past the buttons' disabled state, so each one has to
    // refuse by itself and leave a message.
    struct Step { std::function<void()> act; const char* status; };
    const Step steps[] {
        { [&p] { p.restoreButton.onClick(); }, "Restore failed." },
        { [&p] { p.acceptButton.onClick(); }, "Accept failed: no preview is active." },
        { [&p] { p.saveButton.onClick(); }, "Preview a candidate, then Accept as Current to enable Save Preset." },
    };

    for (const auto& step : steps)
    {
        step.act();
        // The first pass also delivers the notice from the blank prompt set above. The status has
        // to outlive it: a prompt change must not wipe the message that was just shown.
        orvane::test::pumpPendingMessages();   // the prompt's change notice is posted
        EXPECT_EQ (p.getStatusText(), step.status);
        EXPECT_TRUE (p.getTechnicalDetailsText().endsWith (step.status));
    }

    // A prompt of only spaces keeps Generate disabled.
    EXPECT_FALSE (p.generateButton.isEnabled());
    // Enablement follows the editor's change notice, not the call to setText, so the queue has to
    // be pumped before the button can be checked.
    p.promptEditor.setText ("warm pad", true);
    orvane::test::pumpPendingMessages();
    EXPECT_TRUE (p.generateButton.isEnabled());
}

TEST_F (FullGenesisPanel, NoticesReplaceTheControlsUntilConsentAndWelcome)
{
    // ready, startCreating and reEnable exclude one another. Missing consent outranks an unseen
    // welcome: with both missing, only the re-enable button shows.
    struct Case { bool participation, welcomeSeen, ready, startCreating, reEnable; };

    for (const auto& c : { Case { true, true, true, false, false }, Case { true, false, false, true, false },
                           Case { false, true, false, false, true }, Case { false, false, false, false, true } })
    {
        SCOPED_TRACE (juce::String ((int) c.participation) + juce::String ((int) c.welcomeSeen));
        auto& p = open (c.participation, c.welcomeSeen);
        EXPECT_EQ (p.isGenesisBlocked(), ! c.ready);
        EXPECT_EQ (p.promptEditor.isVisible(), c.ready);
        EXPECT_EQ (p.modeButtons[0].isVisible(), c.ready);
        EXPECT_EQ (p.generateButton.isVisible(), c.ready);
        EXPECT_EQ (p.feedbackButton.isVisible(), c.ready);
        EXPECT_EQ (p.startCreatingButton.isVisible(), c.startCreating);
        EXPECT_EQ (p.reEnableButton.isVisible(), c.reEnable);
        // These two stay in every state, so a blocked panel can still be switched or closed.
        EXPECT_TRUE (p.mediumButton.isVisible() && p.closeButton.isVisible());

        // Return is consumed and does nothing while blocked.
        const auto before = p.getStatusText();
        EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

        // The status is compared only for blocked panels, since on a ready one Return goes on to
        // generate and may change the text.
        if (! c.ready)
        {
            EXPECT_EQ (p.getStatusText(), before);
        }
    }

    auto& welcome = open (true, false);
    // The click stores the flag and unblocks the same panel in place, so no new panel is needed to
    // reach the controls.
    welcome.startCreatingButton.onClick();
    EXPECT_TRUE (settings().getBoolValue ("genesisWelcomeSeen", false));
    EXPECT_FALSE (welcome.isGenesisBlocked());
    EXPECT_TRUE (welcome.promptEditor.isVisible());

    // This replaces the panel that the welcome reference above points to, so that reference is
    // finished with from here on.
    auto& off = open (false, true);
    off.reEnableButton.onClick();
    EXPECT_TRUE (processor.getGenesis().isEnabled());
    EXPECT_FALSE (off.isGenesisBlocked());

    // Withdrawing consent elsewhere blocks the panel at its next refresh.
    processor.getGenesis().setEnabled (false);
    off.refreshParticipationConsent();
    EXPECT_TRUE (off.isGenesisBlocked());
    EXPECT_TRUE (off.reEnableButton.isVisible());
}

TEST_F (FullGenesisPanel, AStarterPromptReplacesOnlyAPromptTheUserHasNotMadeTheirOwn)
{
    settings().setValue ("genesisStarterPromptCursor", 5);
    auto& p = open();
    const auto& prompts = getGenesisStarterPrompts();
    EXPECT_EQ (p.promptEditor.getText(), prompts[5]);
    EXPECT_TRUE (p.isPromptReplaceable());

    // The next panel shows the next prompt: the cursor persists in the settings.
    open();
    // The first panel took 5 and stored 6; this one takes 6 and stores 7. The check goes through
    // the member because p refers to the panel just replaced.
    EXPECT_EQ (panel->getStarterPromptIndex(), 6);
    EXPECT_EQ (settings().getIntValue ("genesisStarterPromptCursor"), 7);

    // typed is null when the editor is left alone, which is different from an empty text: a prompt
    // the user cleared counts as their own choice and stays empty.
    struct Case { const char* typed; bool replaceable; };
    const Case cases[] {
        { nullptr, true },                              // the starter text untouched
        { "  Organic cloud pad with airy width and calm movement  ", false },   // another starter's words
        { "", false },                                  // cleared by the user
        { "my own bass", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed != nullptr ? c.typed : "(untouched)");
        auto& q = open();
        // Each case opens a new panel, so the shown index moves on from 7 to 10 and shown + 1
        // stays well inside the 37 prompts.
        const auto shown = q.getStarterPromptIndex();

        if (c.typed != nullptr)
        {
            // The text goes in with a change notice, as typing would give, and the pump lets the
            // panel see it before it is asked whether the prompt is replaceable.
            q.promptEditor.setText (c.typed, true);
            orvane::test::pumpPendingMessages();
        }

        EXPECT_EQ (q.isPromptReplaceable(), c.replaceable);
        const auto before = q.promptEditor.getText();
        // Passing false asks for a replacement only if the prompt is still replaceable. Where it
        // is not, the editor has to keep exactly the text it had.
        q.loadStarterPrompt (shown + 1, false);
        EXPECT_EQ (q.promptEditor.getText(), c.replaceable ? prompts[shown + 1] : before);
        EXPECT_TRUE (q.getStatusText().isEmpty());   // an unforced load says nothing

        // Forced loads always replace, announce themselves and clamp their index.
        q.loadStarterPrompt (99, true);
        EXPECT_EQ (q.promptEditor.getText(), prompts[36]);
        EXPECT_EQ (q.getStatusText(), "Starter idea loaded. Generate when ready.");
    }

    // The starter text with blanks around it still counts as the starter.
    auto& q = open();
    // The comparison ignores blanks at the ends, but it is made with this panel's own starter: the
    // case above with another starter's words is not replaceable.
    q.promptEditor.setText ("  " + q.promptEditor.getText() + " ", true);
    orvane::test::pumpPendingMessages();
    EXPECT_TRUE (q.isPromptReplaceable());
}

TEST_F (FullGenesisPanel, FeedbackStaysClosedWithoutACandidateToRateAndFollowsItsHost)
{
    for (const auto ready : { true, false })
    {
        SCOPED_TRACE (ready ? "ready" : "welcome pending");
        auto& p = open (true, ready);
        EXPECT_EQ (p.feedbackButton.isVisible(), ready);
        EXPECT_FALSE (p.feedbackButton.isEnabled());
        EXPECT_TRUE (p.getFeedbackTargetCandidateId().isEmpty());
        EXPECT_FALSE (p.isFeedbackAvailable());

        // Asking for the popover to open is refused while no candidate id is there to rate, both
        // on a ready panel and behind the welcome notice.
        p.setFeedbackPopoverOpen (true);
        EXPECT_FALSE (p.isFeedbackPopoverOpen());
        EXPECT_FALSE (p.feedbackPopover.isVisible());
        EXPECT_EQ (p.feedbackPopover.getParentComponent(), &p);
    }

    // In another host the button sits at its top right and the popover moves with it.
    auto& p = open();
    // A local host dies at the end of this test while the fixture still owns the panel, so the
    // button and popover have to be handed back before then.
    juce::Component host;
    host.setSize (500, 300);
    p.setFeedbackPopoverHost (&host);
    EXPECT_EQ (p.feedbackButton.getParentComponent(), &host);
    EXPECT_EQ (p.feedbackPopover.getParentComponent(), &host);
    // In a host the button is 28 x 24 instead of 24 x 20, and its left edge is 80 from the host's
    // right: 500 - 80 = 420.
    EXPECT_EQ (p.feedbackButton.getBounds(), juce::Rectangle<int> (420, 18, 28, 24));
    EXPECT_FALSE (p.feedbackPopover.isVisible());

    // A null host means the panel itself, which takes both components back as children.
    p.setFeedbackPopoverHost (nullptr);
    EXPECT_EQ (p.feedbackButton.getParentComponent(), &p);
    EXPECT_EQ (p.feedbackPopover.getParentComponent(), &p);
}

TEST (GenesisHeardChips, ARunShowsItsRoleAndTermsOrWhyNothingChanged)
{
    // Makes a result that passed and resolved, with the role and the three term lists the chips
    // are drawn from.
    const auto passed = [] (GenesisSoundRole role, juce::StringArray descriptors, juce::StringArray performance, juce::StringArray fx)
    {
        GenesisRunResult r;
        r.passed = r.resolved = true;
        r.analysis.soundType = role;
        r.analysis.descriptors = descriptors;
        r.analysis.performanceDescriptors = performance;
        r.analysis.fxDescriptors = fx;
        return r;
    };
    // Leaves passed at its default, so the chips depend on whether the run resolved and, if it
    // did, on the kind of outcome.
    const auto refused = [] (bool resolved, UserOutcomeKind kind)
    {
        GenesisRunResult r;
        r.resolved = resolved;
        r.userOutcomeKind = kind;
        return r;
    };

    // Role and descriptor are filled in on purpose: the outcome has to win, so neither "Pad" nor
    // "Warm" appears beside "Preview restored".
    auto restored = passed (rolePad, { "warm" }, {}, {});
    restored.userOutcomeKind = outcomePreviewRestored;
    // The left-out terms are also among the descriptors and effects, yet each may show only once,
    // in its marked form. Role, two marked terms and three plain ones make six, so "airy" and
    // "legato" fall off the end.
    auto leftOut = passed (rolePad, { "warm", "lofi", "bright", "high-tech", "airy" }, { "legato" }, { "vinyl" });
    leftOut.termsLeftOut = { "lofi", "vinyl" };

    // Terms are shown with separators as spaces and each word capitalised: "wide_reverb" becomes
    // "Wide Reverb". In the case with seven terms and a role, the limit of six drops "delay" and
    // "chorus".
    const struct { const char* name; GenesisRunResult result; juce::StringArray chips; } cases[] {
        { "before any run", GenesisRunResult(), { "Describe a sound" } },
        { "duplicates in any case", passed (roleBass, { "punchy", "Punchy", "tight" }, {}, {}), { "Bass", "Punchy", "Tight" } },
        { "role, then descriptor, performance and FX terms, at most six",
          passed (roleLead, { "high-tech", "bright" }, { "legato", "glide" }, { "wide_reverb", "delay", "chorus" }),
          { "Lead", "High Tech", "Bright", "Legato", "Glide", "Wide Reverb" } },
        { "terms no candidate makes, marked and first", leftOut, { "Pad", "Lofi: left out", "Vinyl: left out", "Warm", "Bright", "High Tech" } },
        { "no descriptor words: the stand-in is not heard", passed (rolePad, { "generated" }, {}, {}), { "Pad" } },
        { "a restored preview", restored, { "Preview restored" } },
        { "safe, no change", refused (true, outcomeSafeNoMutation), { "Unchanged", "Needs direction" } },
        { "Create suggested", refused (true, outcomeSuggestCreate), { "Unchanged", "Use Create" } },
        { "hard safety failure", refused (true, outcomeHardSafetyFailure), { "Unchanged" } },
        { "resolved otherwise", refused (true, outcomePartialSuccess), { "Ready" } },
        { "not resolved", refused (false, outcomeSafeNoMutation), { "Describe a sound" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeHeardChips (c.result), c.chips) << c.name;

    // An empty term and one that is only a separator leave nothing to show and add no chip. "wide"
    // repeats "Wide" apart from its case, so the first spelling stays alone.
    juce::StringArray chips;
    for (const auto* term : { "", "_", "Wide", "wide" })
        appendHeardChip (chips, term);
    EXPECT_EQ (chips, juce::StringArray ({ "Wide" }));

    // With nothing left out the text is empty rather than a sentence without terms. Otherwise the
    // terms are formatted as on the chips, and repeats in another case are dropped.
    EXPECT_EQ (describeTermsLeftOut ({}), "");
    EXPECT_EQ (describeTermsLeftOut ({ "lofi" }), "Left out: Lofi - Genesis can't make that yet.");
    EXPECT_EQ (describeTermsLeftOut ({ "lofi", "vinyl", "Lofi" }), "Left out: Lofi, Vinyl - Genesis can't make that yet.");
}

TEST_F (FullGenesisPanel, AHeaderDragFollowsThePointerInsideAScaledEditor)
{
    // The editor scales its content with a transform below its top level; the panel must move
    // by what the pointer moves in the panel's own parent, not in the top level.
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        juce::Component window, content;
        // The window is as large as the content at the greatest scale, 2 * 1200 by 2 * 800, so the
        // content fits at all three.
        window.setBounds (0, 0, 2400, 1600);
        content.setBounds (0, 0, 1200, 800);
        content.setTransform (juce::AffineTransform::scale (scale));
        window.addAndMakeVisible (content);

        auto& p = open();
        content.addAndMakeVisible (p);

        p.mouseDown (mouseAt (p, { 20.0f, 10.0f }));
        // The pointer moves by (40, 20) in panel coordinates, so (100, 50) becomes (140, 70) at
        // every scale. Measured in the top level, scale 2 would give a move of (80, 40) and end at
        // (180, 90). Neither hook is set here, so a drag has to work without them.
        p.mouseDrag (mouseAt (p, { 60.0f, 30.0f }));
        p.mouseUp (mouseAt (p, { 60.0f, 30.0f }));

        EXPECT_EQ (p.getPosition(), juce::Point<int> (140, 70));
        // The fixture owns the panel and the content is a local, so the panel is detached before
        // its parent goes out of scope.
        content.removeChildComponent (&p);
    }
}
