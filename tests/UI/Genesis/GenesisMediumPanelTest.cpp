/*
 * Drives a compact panel with GoogleTest and checks its geometry, how it mirrors a published view
 * state, which callbacks it runs, how it drags and what it paints. CompactPanel puts the panel
 * over a model of its own and logs the actions as strings, while CompactOverFullPanel wires it to
 * a full panel, so a click travels into that panel and comes back as a republished state. State
 * changes and text edits arrive through the message queue, so a test acts, pumps the pending
 * messages and then compares. The painting tests render into images and judge single pixels or the
 * strongest colour of an area.
 */
#include "UI/Genesis/GenesisMediumPanel.h"

#include "UI/Editor/GenesisDock.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/GlobalSettingsFile.h"
#include "UI/Genesis/OrvaneDevIntentPanel.h"

#include "Support/MessagePump.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
// Builds a left-button event with p in c's own coordinates. The mouse-down position is p as well,
// so the event's offset from its drag start is zero in every event made here, and a drag handler
// under test has to remember the press itself.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return { source, p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
             juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false };
}

/** A compact panel 600 x 522 over a model of its own, with every action recorded by name. */
struct CompactPanel : ::testing::Test
{
    // The model, actions and call log are declared before the panel, so they are destroyed after
    // it and outlive anything in it that still refers to them.
    GenesisViewModel model;
    GenesisMediumPanel::Actions actions;
    juce::StringArray calls;
    std::unique_ptr<GenesisMediumPanel> panel;

    CompactPanel()
    {
        // Each entry has the form name or name:argument, so one string comparison checks both
        // which action ran and what it was given.
        actions.onPromptChanged = [this] (const juce::String& t) { calls.add ("prompt:" + t); };
        actions.onModeSelected = [this] (int m) { calls.add ("mode:" + juce::String (m)); };
        actions.onGenerate = [this] { calls.add ("generate"); };
        actions.onIdea = [this] { calls.add ("idea"); };
        actions.onCandidateClicked = [this] (int i) { calls.add ("candidate:" + juce::String (i)); };
        actions.onRestore = [this] { calls.add ("restore"); };
        actions.onDetails = [this] { calls.add ("details"); };
        actions.onAccept = [this] { calls.add ("accept"); };
        actions.onSave = [this] { calls.add ("save"); };
        actions.onClose = [this] { calls.add ("close"); };
        panel = std::make_unique<GenesisMediumPanel> (model, actions);
        panel->setBounds (0, 0, 600, 522);
    }

    /** Publishes a state and lets the panel take it, as the message loop would. */
    void publish (GenesisViewState s)
    {
        model.setState (std::move (s));
        // The panel picks up a new state from the message queue. Without this pump the
        // expectations after a publish would still see the previous state.
        orvane::test::pumpPendingMessages();
    }

    // A state with all actions enabled and four available candidates, one for each of four
    // statuses. The tests rely on the order: index 2 is the failed row, which must end up disabled
    // although its entry is available. Fields not set here, such as the mode and the button texts,
    // keep their defaults.
    static GenesisViewState populated()
    {
        GenesisViewState s;
        s.prompt = "dark reese bass";
        s.generateEnabled = s.restoreEnabled = s.detailsEnabled = s.acceptEnabled = s.saveEnabled = true;
        const CandidateRowStatus statuses[] { CandidateRowStatus::Current, CandidateRowStatus::Previewing,
                                              CandidateRowStatus::Failed, CandidateRowStatus::Idle };

        for (int i = 0; i < 4; ++i)
        {
            auto& e = s.candidates[(size_t) i];
            e.available = true;
            e.status = statuses[i];
            e.name = "Living Motion " + juce::String (i + 1);
            e.tooltip = "Candidate " + juce::String (i + 1);
        }

        return s;
    }
};
} // namespace

// The cards share a left edge of 18 and a width of 564, which leaves 18 on the right of a 600 wide
// panel. Going down, the prompt card ends at 94 + 42 = 136, the heard card runs from 144 to 194,
// the rows from 202 to 384, the status card from 394 to 440 and the actions from 448 to 484.
TEST_F (CompactPanel, LaysOutTheCardsRowsAndButtonsAtItsSizes)
{
    auto& p = *panel;
    EXPECT_EQ (p.miniButton.getBounds(), juce::Rectangle<int> (466, 18, 48, 24));
    EXPECT_EQ (p.closeButton.getBounds(), juce::Rectangle<int> (554, 18, 28, 24));

    // A step of 190 for 182 wide buttons leaves gaps of 8: the left edges are 18, 208 and 398, and
    // the last button ends at 580.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (p.modeButtons[(size_t) i].getBounds(), juce::Rectangle<int> (18 + 190 * i, 56, 182, 30));

    struct Card { const char* name; juce::Rectangle<float> card; float y, h; };
    const Card cards[] {
        { "prompt", p.promptCard, 94, 42 }, { "heard", p.heardCard, 144, 50 }, { "status", p.statusCard, 394, 46 },
        { "actions", p.actionCard, 448, 36 },
    };

    for (const auto& c : cards)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.card, juce::Rectangle<float> (18.0f, c.y, 564.0f, c.h));
    }

    EXPECT_EQ (p.promptBox.getBounds(), juce::Rectangle<int> (25, 99, 334, 32));
    EXPECT_EQ (p.ideaButton.getBounds(), juce::Rectangle<int> (366, 99, 48, 32));
    EXPECT_EQ (p.generateButton.getBounds(), juce::Rectangle<int> (421, 99, 154, 32));

    // A step of 47 for 41 high rows leaves gaps of 6, so the tops are 202, 249, 296 and 343.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (p.rows[(size_t) i].getBounds(), juce::Rectangle<int> (18, 202 + 47 * i, 564, 41));

    // The four buttons fill the action card with an inset of 5 at the sides and 3 above and below.
    // With gaps of 8 between them, the last one ends at 434 + 143 = 577, which is 582 - 5.
    EXPECT_EQ (p.restoreButton.getBounds(), juce::Rectangle<int> (23, 451, 122, 30));
    EXPECT_EQ (p.detailsButton.getBounds(), juce::Rectangle<int> (153, 451, 101, 30));
    EXPECT_EQ (p.acceptButton.getBounds(), juce::Rectangle<int> (262, 451, 164, 30));
    EXPECT_EQ (p.saveButton.getBounds(), juce::Rectangle<int> (434, 451, 143, 30));
    EXPECT_TRUE (p.detailsCard.isEmpty());
    EXPECT_TRUE (p.detailsBox.getBounds().isEmpty());

    // Shown details take what is left below the actions; hiding them takes the card away.
    auto s = populated();
    s.technicalDetailsShown = true;
    s.technicalDetailsText = "ORVANE GENESIS TECHNICAL DETAILS";
    // The panel is made taller before the details are shown because the card takes the remaining
    // height: it starts 10 below the actions, at 494, and ends 12 above the bottom, at 704 - 12 =
    // 692, hence 198. The box inside is inset by 5 at the sides and 4 above and below.
    p.setSize (600, 704);
    publish (std::move (s));
    EXPECT_EQ (p.detailsCard, juce::Rectangle<float> (18.0f, 494.0f, 564.0f, 198.0f));
    EXPECT_EQ (p.detailsBox.getBounds(), juce::Rectangle<int> (23, 498, 554, 190));
    EXPECT_TRUE (p.detailsBox.isVisible());

    publish (populated());
    EXPECT_TRUE (p.detailsCard.isEmpty());
    EXPECT_TRUE (p.detailsBox.getBounds().isEmpty());
    EXPECT_FALSE (p.detailsBox.isVisible());

    // A panel too small for its content clips every size at zero.
    p.setSize (100, 60);
    for (auto* c : p.getChildren())
        EXPECT_GE (juce::jmin (c->getWidth(), c->getHeight()), 0);
    EXPECT_TRUE (p.actionCard.isEmpty());
}

TEST_F (CompactPanel, AStatusThatWrapsGetsTheHeightItsLinesNeedAndThePanelGrowsByIt)
{
    auto& p = *panel;
    const juce::String line = "Preview Candidate 2 - not Current. Left out: Lofi, Vinyl, Cassette, Dusty - Genesis can't make that "
                              "yet. Left out of this candidate as well: every worn recording's hiss and crushed bits.";

    // The number paired with each text is a lower bound, since the exact line breaks depend on the
    // font in use.
    for (const auto& [text, lines] : { std::pair { juce::String ("Candidate 1 is Current. Transform or Save."), 1 },
                                       std::pair { line, 2 } })
    {
        SCOPED_TRACE (text);
        // The height the status card needs is worked out first, from the text and the panel width,
        // and then handed to the dock's size calculation. The panel must get that size, or the
        // taller card would push the actions out of their place.
        const auto height = GenesisMediumPanel::statusCardHeight (text, 600);
        const auto size = GenesisDock::getMediumPanelSize (false, false, false, height);
        auto s = populated();
        s.statusLine = text;
        p.setSize (size.x, size.y);
        publish (std::move (s));

        // Every wrapped line inside the card below its title, the actions below the card.
        const auto layout = GenesisMediumPanel::layoutStatusLine (text, p.statusCard.getWidth() - 20.0f, {});
        EXPECT_GE (layout.getNumLines(), lines);
        // The first 25 pixels of the card belong to its title, so the wrapped text has to fit
        // between there and the card's bottom edge.
        EXPECT_LE (p.statusCard.getY() + 25.0f + layout.getHeight(), p.statusCard.getBottom());
        EXPECT_EQ (p.statusCard.getHeight(), (float) height);
        EXPECT_EQ (p.actionCard.getY(), p.statusCard.getBottom() + 8.0f);
        EXPECT_EQ (p.actionCard.getHeight(), 36.0f);
        // 522 is the panel height with a 46 high status card. Any extra status height must be
        // added to the panel one for one, so the actions below keep their full 36 pixels.
        EXPECT_EQ (size.y - 522, height - 46);
        EXPECT_EQ (height > 46, lines > 1);
    }
}

TEST_F (CompactPanel, MirrorsThePublishedStateIntoItsControls)
{
    auto& p = *panel;
    auto s = populated();
    // Transform belongs to the mode button at index 1, which is why exactly that toggle is
    // expected to be on further down.
    s.mode = GenesisMode::transform;
    s.restoreText = "Restore + Cancel";
    s.detailsText = "Cancel";
    s.acceptText = "Accept + Generate";
    s.saveEnabled = false;
    s.technicalDetailsText = "line one";
    publish (std::move (s));

    EXPECT_EQ (p.promptBox.getText(), "dark reese bass");
    // If writing the box from the state counted as typing, each publish would send the prompt back
    // to its source and could start a loop.
    EXPECT_TRUE (calls.isEmpty()) << "writing the prompt box from the state sends nothing back: " << calls.joinIntoString (",");

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (p.modeButtons[(size_t) i].getToggleState(), i == 1);

    EXPECT_EQ (p.restoreButton.getButtonText(), "Restore + Cancel");
    EXPECT_EQ (p.detailsButton.getButtonText(), "Cancel");
    EXPECT_EQ (p.acceptButton.getButtonText(), "Accept + Generate");
    // The state sets no text for this button, so it shows the default label.
    EXPECT_EQ (p.saveButton.getButtonText(), "Save Preset");
    EXPECT_TRUE (p.generateButton.isEnabled() && p.restoreButton.isEnabled() && p.acceptButton.isEnabled());
    EXPECT_FALSE (p.saveButton.isEnabled());
    // The details text is mirrored even while the box is hidden, so it is already there when the
    // details are opened.
    EXPECT_EQ (p.detailsBox.getText(), "line one");
    EXPECT_FALSE (p.detailsBox.isVisible());

    // Current, previewing and idle rows can be clicked; the failed one at index 2 cannot.
    const bool rowEnabled[] { true, true, false, true };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (p.rows[(size_t) i].entry.name, "Living Motion " + juce::String (i + 1));
        EXPECT_EQ (p.rows[(size_t) i].getTooltip(), "Candidate " + juce::String (i + 1));
        EXPECT_EQ (p.rows[(size_t) i].isEnabled(), rowEnabled[i]) << "row " << i;
    }

    // The same prompt coming back leaves the caret where the user put it.
    p.promptBox.setCaretPosition (4);
    publish (populated());
    // Rewriting the box with identical text would move the caret, so an unchanged prompt must not
    // be written again.
    EXPECT_EQ (p.promptBox.getCaretPosition(), 4);

    // A state published before the user's edit was passed on does not take the edit back.
    p.promptBox.setText ("dark reese bass, wider", true);
    publish (populated());
    EXPECT_EQ (p.promptBox.getText(), "dark reese bass, wider");
    EXPECT_TRUE (calls.contains ("prompt:dark reese bass, wider"));
    calls.clear();

    // Not ready: every control but MINI and close is disabled and the details stay hidden.
    s = populated();
    // Being not ready outranks the other fields: the state still enables the actions and asks for
    // the details to be shown, yet the controls must be disabled and the details card stay empty.
    s.ready = false;
    s.welcomePending = true;
    s.technicalDetailsShown = true;
    publish (std::move (s));

    // The casts give the initializer list a single element type, since the controls belong to
    // different classes.
    for (juce::Component* c : { (juce::Component*) &p.promptBox, (juce::Component*) &p.generateButton,
                                (juce::Component*) &p.ideaButton, (juce::Component*) &p.restoreButton,
                                (juce::Component*) &p.detailsButton, (juce::Component*) &p.acceptButton,
                                (juce::Component*) &p.saveButton, (juce::Component*) &p.modeButtons[0],
                                (juce::Component*) &p.modeButtons[2] })
        EXPECT_FALSE (c->isEnabled()) << c->getName();

    EXPECT_TRUE (p.miniButton.isEnabled() && p.closeButton.isEnabled());
    EXPECT_FALSE (p.promptBox.isVisible());
    EXPECT_FALSE (p.detailsBox.isVisible());
    EXPECT_TRUE (p.detailsCard.isEmpty());
}

TEST_F (CompactPanel, EveryControlCallsItsOwnAction)
{
    auto& p = *panel;
    bool switched = false;
    // Switching to the mini panel is a callback on the panel itself and not one of the Actions, so
    // it gets its own flag and must leave the call log empty.
    p.onSwitchToMini = [&switched] { switched = true; };
    publish (populated());

    struct Case { juce::Button* button; const char* call; };
    const Case cases[] {
        { &p.modeButtons[0], "mode:0" }, { &p.modeButtons[1], "mode:1" }, { &p.modeButtons[2], "mode:2" },
        { &p.generateButton, "generate" }, { &p.ideaButton, "idea" },      { &p.restoreButton, "restore" },
        { &p.detailsButton, "details" },   { &p.acceptButton, "accept" },  { &p.saveButton, "save" },
        { &p.closeButton, "close" },
    };

    for (const auto& c : cases)
    {
        calls.clear();
        // Calling onClick directly skips the mouse handling and the button's enabled check, so
        // this tests the wiring alone. Comparing the whole list also catches a button that runs a
        // second action.
        c.button->onClick();
        EXPECT_EQ (calls, juce::StringArray (c.call));
        // A juce::Button that holds the keyboard focus takes Return as a click on itself, which
        // would compete with Return as the prompt's generate key.
        EXPECT_FALSE (c.button->getWantsKeyboardFocus());
    }

    calls.clear();
    p.miniButton.onClick();
    EXPECT_TRUE (switched);
    EXPECT_TRUE (calls.isEmpty());

    // Rows: released inside an enabled row previews it; a failed row, or a release outside, does nothing.
    for (int i : { 0, 2, 3 })
        p.rows[(size_t) i].mouseUp (mouseAt (p.rows[(size_t) i], { 30.0f, 20.0f }));
    // Row 1 is enabled, so it is the position that must stop this one: y 60 lies below a row that
    // is 41 high.
    p.rows[1].mouseUp (mouseAt (p.rows[1], { 30.0f, 60.0f }));
    EXPECT_EQ (calls, juce::StringArray ({ "candidate:0", "candidate:3" }));

    calls.clear();
    p.promptBox.setText ("airy pad", true);
    // The edit's notification is posted, so it reaches the action only after a pump.
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (calls, juce::StringArray ("prompt:airy pad"));

    calls.clear();
    // Return in the prompt generates and Escape there closes. The panel's own key handler also
    // closes on Escape, but returns false for Return so that the key is offered to other handlers.
    // Together that gives one generate and two closes.
    p.promptBox.onReturnKey();
    p.promptBox.onEscapeKey();
    EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (p.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (calls, juce::StringArray ({ "generate", "close", "close" }));

    // Unset actions are skipped.
    GenesisMediumPanel::Actions none;
    // Calling an empty std::function throws, so the panel has to check each action before running
    // it. Escape still counts as handled when there is no close action.
    GenesisMediumPanel bare (model, none);
    bare.generateButton.onClick();
    bare.rows[0].mouseUp (mouseAt (bare.rows[0], {}));
    EXPECT_TRUE (bare.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST_F (CompactPanel, DragsOnlyFromTheTopStripAndStaysWhereTheConstraintAllows)
{
    juce::Component parent;
    parent.setBounds (0, 0, 1200, 800);
    // The parent takes no ownership: the fixture still owns the panel, which outlives this local
    // component and is detached at the end.
    parent.addAndMakeVisible (*panel);
    panel->setTopLeftPosition (100, 100);

    int moves = 0;
    panel->onMovedByUser = [&moves] { ++moves; };
    // Stands in for the editor's limits by keeping the panel's top at 80 or lower on the screen.
    panel->constrainBounds = [] (juce::Rectangle<int> r) { return r.withY (juce::jmax (r.getY(), 80)); };

    struct Case { float pressY; juce::Point<float> to; juce::Point<int> expected; };
    // The strip that starts a drag ends between y 57 and 58. The first case moves from (100, 100)
    // by (40, 10) to (140, 110). The second would reach y 100 - 60 = 40 and is held at 80.
    const Case cases[] {
        { 57.0f, { 40.0f, 10.0f }, { 140, 110 } },
        { 10.0f, { 0.0f, -60.0f }, { 100, 80 } },   // held by the constraint
        { 58.0f, { 40.0f, 10.0f }, { 100, 100 } },  // below the strip: no drag
    };

    for (const auto& c : cases)
    {
        // Each case starts from the same place, because the one before may have moved the panel.
        // The counter is cleared after this move so that only the drag is counted.
        panel->setTopLeftPosition (100, 100);
        moves = 0;
        const juce::Point<float> press { 200.0f, c.pressY };
        panel->mouseDown (mouseAt (*panel, press));
        panel->mouseDrag (mouseAt (*panel, press + c.to));
        panel->mouseUp (mouseAt (*panel, press + c.to));
        EXPECT_EQ (panel->getPosition(), c.expected) << "press at y " << c.pressY;
        // A whole press, drag and release reports one move, and a press outside the strip reports
        // none.
        EXPECT_EQ (moves, c.expected == juce::Point<int> (100, 100) ? 0 : 1);
    }

    parent.removeChildComponent (panel.get());
}

//==============================================================================
namespace
{
/** A ready full panel with the compact panel over its model and actions, as the editor builds them. */
struct CompactOverFullPanel : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    std::unique_ptr<OrvaneDevIntentPanel> full;
    std::unique_ptr<GenesisMediumPanel> compact;

    CompactOverFullPanel()
    {
        // This setting lives outside the fixture and another test changes it, so it is written
        // each time, before the full panel is built. Otherwise the panel could start with its
        // welcome pending and not be ready.
        getGlobalSettingsFile()->setValue ("genesisWelcomeSeen", true);
        full = std::make_unique<OrvaneDevIntentPanel> (processor);
        full->setBounds (0, 0, 700, 292);
        compact = std::make_unique<GenesisMediumPanel> (full->viewModel, full->mediumPanelActions);
        compact->setBounds (0, 0, 600, 522);
        // Lets the full panel's initial state reach the compact one before the test body runs.
        orvane::test::pumpPendingMessages();
    }

    ~CompactOverFullPanel() override
    {
        // The compact panel goes first because it was built on the view model and actions that the
        // full panel owns.
        compact.reset();
        full.reset();
    }
};
} // namespace

TEST_F (CompactOverFullPanel, EveryActionRunsTheFullPanelsOperation)
{
    auto& f = *full;
    auto& c = *compact;
    EXPECT_EQ (c.promptBox.getText(), f.promptEditor.getText());

    // Typing reaches the full panel, whose republished prompt leaves the compact box alone.
    c.promptBox.setText ("glassy pluck", true);
    c.promptBox.setCaretPosition (3);
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (f.promptEditor.getText(), "glassy pluck");
    EXPECT_EQ (f.viewModel.state.prompt, "glassy pluck");
    EXPECT_EQ (c.promptBox.getCaretPosition(), 3);

    c.modeButtons[2].onClick();
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (f.getMode(), GenesisMode::librarySeed);
    EXPECT_TRUE (c.modeButtons[2].getToggleState());

    c.detailsButton.onClick();
    orvane::test::pumpPendingMessages();
    EXPECT_TRUE (f.technicalDetailsEditor.isVisible());
    EXPECT_EQ (c.detailsButton.getButtonText(), "Hide Details");
    EXPECT_TRUE (c.detailsBox.isVisible());
    c.detailsButton.onClick();
    orvane::test::pumpPendingMessages();
    EXPECT_FALSE (c.detailsBox.isVisible());

    const auto before = f.promptEditor.getText();
    c.ideaButton.onClick();
    orvane::test::pumpPendingMessages();
    // Here the change starts in the full panel, so this time the compact box has to take over the
    // new text.
    EXPECT_NE (f.promptEditor.getText(), before);
    EXPECT_EQ (c.promptBox.getText(), f.promptEditor.getText());

    // The flows report through the full panel's status, which comes back as the status line:
    // the run previews its first candidate, and Restore Previous takes it back.
    struct Case { juce::Button* button; const char* status; };
    // The order matters. Generate leaves a preview active, Restore clears it, and so Accept then
    // fails for lack of a preview and Save asks for an accepted candidate.
    const Case cases[] {
        { &c.generateButton, "Preview 1: " },
        { &c.restoreButton, "Restored previous sound. Preview cleared." },
        { &c.acceptButton, "Accept failed: no preview is active." },
        { &c.saveButton, "Preview a candidate, then Accept as Current to enable Save Preset." },
    };

    for (const auto& k : cases)
    {
        // The status is emptied before each click, so a text left by the previous case cannot
        // satisfy the check.
        f.setStatus ({}, false, false);
        k.button->onClick();
        orvane::test::pumpPendingMessages();
        EXPECT_TRUE (f.getStatusText().startsWith (k.status)) << f.getStatusText();
        EXPECT_EQ (f.viewModel.state.statusLine, makeStatusLine (f.getStatusText()));
    }

    int closes = 0;
    // The callback is set long after the compact panel received its actions, so the close action
    // has to look it up when it runs. The button and the Escape key each close once, which makes
    // two.
    f.onClose = [&closes] { ++closes; };
    c.closeButton.onClick();
    c.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (closes, 2);

    // Without candidates a row click previews nothing.
    f.resetGenesisSession();
    const auto status = f.getStatusText();
    // Calling the action directly goes around the row's own enabled check, so the full panel
    // itself must cope with index 0 when it has no candidates. An unchanged status shows that
    // nothing ran.
    f.mediumPanelActions.onCandidateClicked (0);
    EXPECT_EQ (f.getStatusText(), status);
}

TEST_F (CompactOverFullPanel, ItsNoticesLeadOnThroughTheFullPanelsWelcomeAndConsent)
{
    // The welcome pending: its text and Start Creating, which makes Genesis ready.
    compact.reset();
    full.reset();
    getGlobalSettingsFile()->setValue ("genesisWelcomeSeen", false);
    full = std::make_unique<OrvaneDevIntentPanel> (processor);
    compact = std::make_unique<GenesisMediumPanel> (full->viewModel, full->mediumPanelActions);
    compact->setBounds (0, 0, 600, 520);
    orvane::test::pumpPendingMessages();

    auto& c = *compact;
    EXPECT_TRUE (c.notice.isVisible());
    EXPECT_TRUE (c.notice.startCreatingButton.isVisible());
    EXPECT_FALSE (c.notice.reEnableButton.isVisible());
    EXPECT_EQ (c.notice.startCreatingButton.getButtonText(), "Start Creating");
    EXPECT_TRUE (c.getLocalBounds().contains (c.notice.getBoundsInParent()));
    EXPECT_TRUE (c.notice.getLocalBounds().contains (c.notice.startCreatingButton.getBoundsInParent()));
    EXPECT_FALSE (c.notice.getBoundsInParent().intersects (c.miniButton.getBoundsInParent())) << "MINI stays usable";

    c.notice.startCreatingButton.onClick();
    orvane::test::pumpPendingMessages();
    EXPECT_TRUE (full->viewModel.state.ready);
    // The answer is stored in the settings as well as in the state, so a panel built later finds
    // the welcome already seen.
    EXPECT_TRUE (getGlobalSettingsFile()->getBoolValue ("genesisWelcomeSeen", false));
    EXPECT_FALSE (c.notice.isVisible());
    // Being ready is not enough to generate: with a blank prompt the button may stay disabled.
    EXPECT_TRUE (c.generateButton.isEnabled() || full->promptEditor.getText().trim().isEmpty());

    // Learning turned off: its text and Re-enable Genesis, which turns it back on.
    processor.getGenesis().setEnabled (false);
    // Genesis is switched off behind the full panel's back, so the panel is told to read the
    // consent again and publish the result.
    full->refreshParticipationConsent();
    orvane::test::pumpPendingMessages();
    EXPECT_TRUE (c.notice.isVisible());
    EXPECT_TRUE (c.notice.reEnableButton.isVisible());
    EXPECT_FALSE (c.notice.startCreatingButton.isVisible());

    c.notice.reEnableButton.onClick();
    orvane::test::pumpPendingMessages();
    EXPECT_TRUE (processor.isGenesisParticipationEnabled());
    EXPECT_TRUE (full->viewModel.state.ready);
    EXPECT_FALSE (c.notice.isVisible());
}

//==============================================================================
namespace
{
// Paints a single row without a panel around it. The size equals that of a row in the 600 wide
// panel and the scale is 1, so image pixels match the row's coordinates. Nothing here derives the
// enabled flag from the entry, so the caller has to pass the one that fits its status.
juce::Image paintRow (const GenesisViewState::CandidateEntry& entry, bool enabled = true)
{
    GenesisMediumPanel::CandidateRow row;
    row.rowIndex = 2;
    row.entry = entry;
    row.setEnabled (enabled);
    row.setSize (564, 41);
    return row.createComponentSnapshot (row.getLocalBounds(), true, 1.0f);
}

/** The most saturated pixel of an area, which shows the colour a glyph, text or bar was drawn in. */
juce::Colour mostSaturated (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starts as transparent black, which scores zero, so an area holding nothing but greys returns
    // that and fails all three colour tests below. Multiplying by brightness keeps nearly black
    // pixels, whose saturation can be high, from winning.
    juce::Colour best;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getSaturation() * c.getBrightness() > best.getSaturation() * best.getBrightness())
                best = c;
    return best;
}

// These tests compare channels loosely to tolerate antialiasing and blending, and they can
// overlap: (200, 60, 40) counts as red and as orange. The margin of 40 in the blue test keeps
// slightly bluish greys out. The lane colour with red 59, green 167 and blue 255 passes it.
bool isRed (juce::Colour c)    { return c.getRed() > 2 * c.getGreen() && c.getRed() > 2 * c.getBlue(); }
bool isOrange (juce::Colour c) { return c.getRed() > c.getGreen() && c.getGreen() > c.getBlue() && c.getRed() > 2 * c.getBlue(); }
bool isBlue (juce::Colour c)   { return c.getBlue() > c.getRed() + 40 && c.getBlue() > c.getGreen(); }
} // namespace

TEST (GenesisMediumPanelPainting, RowsShowTheirStatusInAccentBadgeAndStrengthBar)
{
    // Parts of the row in its own coordinates. The bar area is three pixels high and kept apart
    // from the glyph and the badge, so their accent colours cannot be mistaken for the bar's.
    const juce::Rectangle<int> glyph (14, 11, 26, 19), badge (467, 9, 90, 23), bar (100, 35, 200, 3);
    GenesisViewState::CandidateEntry entry;
    entry.colour = juce::Colour (0xff3ba7ff);   // the motion lane's blue

    // Current: orange tile, glyph and badge, but the strength bar keeps the lane colour.
    entry.available = true;
    entry.status = CandidateRowStatus::Current;
    auto image = paintRow (entry);
    EXPECT_TRUE (isOrange (mostSaturated (image, glyph))) << mostSaturated (image, glyph).toDisplayString (true);
    EXPECT_TRUE (isOrange (mostSaturated (image, badge)));
    EXPECT_TRUE (isBlue (mostSaturated (image, bar)));

    // Failed: red badge and no bar.
    entry.status = CandidateRowStatus::Failed;
    image = paintRow (entry, false);
    EXPECT_TRUE (isRed (mostSaturated (image, badge)));
    EXPECT_FALSE (isBlue (mostSaturated (image, bar)));

    // Unavailable: no bar, and its texts are dim.
    entry.available = false;
    entry.status = CandidateRowStatus::Unavailable;
    // This image is kept for the brightness comparison with the lit idle row below.
    image = paintRow (entry, false);
    EXPECT_FALSE (isBlue (mostSaturated (image, bar)));
    entry.available = true;
    entry.status = CandidateRowStatus::Idle;
    const auto lit = paintRow (entry);
    EXPECT_TRUE (isBlue (mostSaturated (lit, bar)));
    EXPECT_LT (mostSaturated (image, badge).getBrightness(), mostSaturated (lit, badge).getBrightness());

    GenesisMediumPanel::CandidateRow row;
    row.rowIndex = 2;
    // Without a name the title falls back to the row's number counted from one, so index 2 gives
    // 3.
    EXPECT_EQ (row.titleText(), "Candidate 3");
    row.entry.name = "Richer Body";
    EXPECT_EQ (row.titleText(), "Richer Body");
}

TEST (GenesisMediumPanelPainting, HeardChipsTakeTheFirstFiveAndStopAtTheFirstThatDoesNotFit)
{
    const juce::StringArray terms { "warm", "pad", "evolving texture with air", "shimmer", "slow", "sixth" };
    const auto wide = GenesisMediumPanel::layoutHeardChips ({ 18.0f, 144.0f, 564.0f, 50.0f }, terms);
    ASSERT_EQ (wide.size(), 5);
    // The chips start 108 to the right of the card's left edge and 14 below its top. The commented
    // limits of 58 and 110 are 4 more than the widths of 54 and 106 checked here.
    EXPECT_EQ (wide[0], juce::Rectangle<float> (126.0f, 158.0f, 54.0f, 22.0f));   // 58 wide at least
    EXPECT_EQ (wide[2].getWidth(), 106.0f);                                       // 110 at most
    EXPECT_EQ (wide[3].getWidth(), 56.0f);                                        // 7 characters

    // Narrow: the long third term ends the row, though the shorter fourth and fifth would fit.
    const auto narrow = GenesisMediumPanel::layoutHeardChips ({ 0.0f, 0.0f, 300.0f, 50.0f }, terms);
    // Even without gaps, the third chip would end at 108 + 54 + 54 + 106 = 322, beyond the card's
    // width of 300. Layout stops there and does not skip ahead, so the chips shown are the leading
    // terms in their order.
    EXPECT_EQ (narrow.size(), 2);
    EXPECT_TRUE (GenesisMediumPanel::layoutHeardChips ({}, terms).isEmpty());

    // Width counts characters, not bytes.
    const auto accented = GenesisMediumPanel::layoutHeardChips ({ 0.0f, 0.0f, 564.0f, 50.0f },
                                                                { juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9")) });
    // Seven characters of two bytes each must come out as wide as the seven letters of "shimmer"
    // above. Counting the 14 bytes would give a wider chip.
    EXPECT_EQ (accented[0].getWidth(), 56.0f);
}

TEST_F (CompactPanel, NotReadyDarkensThePanelBelowTheHeaderAndDisabledButtonsPaintDimmer)
{
    // Publishes a state that differs only in readiness and the matching consent flag, then renders
    // the whole panel, so differences between two results come from the notice and the disabled
    // controls.
    auto paintPanel = [this] (bool ready)
    {
        GenesisViewState s;
        s.ready = ready;
        s.participationDisabled = ! ready;
        publish (std::move (s));
        return panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
    };

    // The notice covers the panel from y 60 to 12 pixels above the bottom, controls included.
    const auto ready = paintPanel (true), notReady = paintPanel (false);
    // In a 522 high panel the covered area ends at 510, so 59 and 511 lie just outside it and must
    // not change. At x 590 the samples are in the margin to the right of the cards, which end at
    // 582.
    EXPECT_EQ (ready.getPixelAt (590, 59), notReady.getPixelAt (590, 59));
    EXPECT_EQ (ready.getPixelAt (590, 511), notReady.getPixelAt (590, 511));

    // The first two points are in the margin just inside the covered area; the other two fall on
    // the prompt box and the first row, to show that controls are covered too.
    for (const auto& p : { juce::Point<int> (590, 61), juce::Point<int> (590, 508), juce::Point<int> (300, 116),
                           juce::Point<int> (300, 230) })
        EXPECT_LT (notReady.getPixelAt (p.x, p.y).getBrightness(), ready.getPixelAt (p.x, p.y).getBrightness() + 0.0001f)
            << p.toString();

    GenesisMediumPanel::MaterialButton button ("Save Preset");
    button.setSize (120, 30);
    // The snapshot holds the button alone with nothing behind it, so the alpha of one pixel tells
    // how strongly the button paints itself.
    const auto enabledAlpha = button.createComponentSnapshot ({ 60, 6, 1, 1 }).getPixelAt (0, 0).getAlpha();
    button.setEnabled (false);
    const auto disabledAlpha = button.createComponentSnapshot ({ 60, 6, 1, 1 }).getPixelAt (0, 0).getAlpha();
    EXPECT_LT (disabledAlpha, 0.6f * enabledAlpha);
}

TEST (GenesisMediumPanelPainting, IconsDrawInsideTheirAreaAndOtherKindsDrawNothing)
{
    const juce::Rectangle<float> area (10.0f, 10.0f, 12.0f, 12.0f);

    // Kinds 1 to 10 have an icon. The range runs past both ends, with -1, 0 and 11, to check that
    // unknown kinds leave the image empty.
    for (int kind = -1; kind <= 11; ++kind)
    {
        // The image starts fully transparent, so any pixel with alpha was drawn by the icon. The
        // inner scope ends the Graphics object before the pixels are read, so that its drawing is
        // finished.
        juce::Image image (juce::Image::ARGB, 32, 32, true);
        {
            juce::Graphics g (image);
            drawMaterialIcon (g, area, kind, juce::Colours::white);
        }

        // The area grows by one pixel on each side before the check, which allows for antialiased
        // edges. Pixels from 9 to 22 count as inside on both axes.
        int inside = 0, outside = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    ++(area.expanded (1.0f).contains ((float) x, (float) y) ? inside : outside);

        EXPECT_EQ (outside, 0) << "kind " << kind;
        EXPECT_EQ (inside > 0, kind >= 1 && kind <= 10) << "kind " << kind;
    }
}
