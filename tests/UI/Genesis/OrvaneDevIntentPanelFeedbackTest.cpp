/*
 * Follows a candidate rating from the panel's feedback button through the popover into the session
 * datalog. The fixture substitutes a canned engine run, generates once and then writes the preview
 * and accepted ids into the panel, so that a test chooses which candidate is the target. The tests
 * drive the buttons through their onClick handlers, which run synchronously, and read the result
 * back from the log files in the sandbox. Those files stay there when a test opens another panel,
 * so events must be counted relative to earlier ones.
 */
#include "GenesisPanelTestSupport.h"

using namespace orvane::intent;
using orvane::test::GenesisPanelFixture;

namespace
{
struct FeedbackFixture : GenesisPanelFixture
{
    /** A panel whose session has one generate line (a run of four candidates), then the given
        preview and accepted candidates.
    */
    OrvaneDevIntentPanel& afterRun (const juce::String& previewId, const juce::String& acceptedId)
    {
        getGlobalSettingsFile()->setValue ("genesisStarterPromptCursor", juce::var (0));   // a Create prompt
        auto& p = open();
        // Must be installed before generate() is called. It returns four passed candidates, cand-1
        // to cand-4, without running the real engine.
        p.engineRunForTesting = [] (const GenesisRunRequest&, const GenesisSeed& seed)
        {
            GenesisRunResult result;
            result.passed = result.resolved = true;
            result.userMessage = "Candidates ready.";

            for (int i = 0; i < 4; ++i)
            {
                IntentCandidate candidate;
                candidate.candidateId = "cand-" + juce::String (i + 1);
                // createCopy gives each candidate a state of its own instead of sharing the
                // seed's.
                candidate.state = seed.state.createCopy();
                result.candidates.add (candidate);
            }

            return result;
        };
        p.generate();
        p.activePreviewCandidateId = previewId;
        p.acceptedCandidateId = acceptedId;
        // Index 0 matches the only accepted id the tests use, cand-1; another id would need its
        // own index.
        p.currentCandidateIndex = acceptedId.isEmpty() ? -1 : 0;
        // The ids were written straight into the fields, so the buttons have to be brought up to
        // date explicitly.
        p.refreshActionButtons();
        return p;
    }

    juce::Array<juce::var> feedbackEvents() const
    {
        juce::Array<juce::var> found;
        for (const auto& e : datalogEvents())
            if (e["event"] == juce::var ("feedback"))
                found.add (e);
        return found;
    }
};
} // namespace

TEST_F (FeedbackFixture, ARatingGoesToTheAcceptedCandidateElseThePreviewAndOnlyOnce)
{
    struct Case { const char* name; const char* preview; const char* accepted; const char* target; const char* stage; };
    // An accepted candidate takes precedence over a previewed one, and the stage follows the same
    // choice: the third case rates cand-1 as after_accept although cand-2 is previewed.
    const Case cases[] {
        { "preview only", "cand-2", "", "cand-2", "on_candidate" },
        { "accepted only", "", "cand-1", "cand-1", "after_accept" },
        { "accepted, then another previewed", "cand-2", "cand-1", "cand-1", "after_accept" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& p = afterRun (c.preview, c.accepted);
        // Earlier cases have left their lines in the same sandbox, so only the increase by one is
        // meaningful.
        const auto before = feedbackEvents().size();
        EXPECT_EQ (p.getFeedbackTargetCandidateId(), c.target);
        EXPECT_TRUE (p.feedbackButton.isEnabled());

        // The button opens the popover at the panel's bottom; a sentiment makes it taller.
        p.feedbackButton.onClick();
        ASSERT_TRUE (p.isFeedbackPopoverOpen());
        EXPECT_TRUE (p.feedbackPopover.isVisible());
        // 10 pixels remain at each side, 700 - 20 = 680, and 8 below: 168 + 116 = 284 of 292.
        EXPECT_EQ (p.feedbackPopover.getBounds(), juce::Rectangle<int> (10, 168, 680, 116));
        p.feedbackPopover.sentimentButtons[1].onClick();
        // The bottom edge stays at 284, since 116 + 168 gives the same sum; the popover grows
        // upwards by 52.
        EXPECT_EQ (p.feedbackPopover.getBounds(), juce::Rectangle<int> (10, 116, 680, 168));
        p.feedbackPopover.tagChips[1].setToggleState (true, juce::dontSendNotification);
        // The case name in front identifies the line later, and the digits behind it check that a
        // phone number is redacted before writing.
        p.feedbackPopover.noteEditor.setText (juce::String (c.name) + ", call me on 5551234", false);
        p.feedbackPopover.sendButton.onClick();

        // Every panel has a session file of its own; the note tells this one's line apart.
        const auto events = feedbackEvents();
        ASSERT_EQ (events.size(), before + 1);
        juce::var line;
        // Matches by prefix, so no case name may be the beginning of another.
        for (const auto& e : events)
            if (e["text"].toString().startsWith (c.name))
                line = e;

        EXPECT_EQ (line["candidateId"].toString(), c.target);
        EXPECT_EQ (line["stage"].toString(), c.stage);
        EXPECT_EQ (line["sentiment"].toString(), "mixed");
        EXPECT_EQ (juce::JSON::toString (line["tags"], true), "[\"needs_more_movement\"]");
        EXPECT_EQ (line["text"].toString(), juce::String (c.name) + ", call me on [redacted]");
        EXPECT_TRUE (line["currentStateHash"].toString().startsWith ("sha256:"));

        EXPECT_EQ (p.getStatusText(), "Feedback sent");
        EXPECT_FALSE (p.isStatusError());
        EXPECT_FALSE (p.isFeedbackPopoverOpen());
        EXPECT_FALSE (p.feedbackPopover.isVisible());

        // Rated: the button is off and the popover no longer opens for this candidate.
        EXPECT_FALSE (p.feedbackButton.isEnabled());
        // Opening is refused in the setter as well, not only through the disabled button.
        p.setFeedbackPopoverOpen (true);
        EXPECT_FALSE (p.isFeedbackPopoverOpen());
    }
}

TEST_F (FeedbackFixture, ReopeningStartsEmptyAndASessionResetClosesThePopover)
{
    auto& p = afterRun ("cand-3", "");
    p.setFeedbackPopoverOpen (true);
    p.feedbackPopover.sentimentButtons[0].onClick();
    p.feedbackPopover.noteEditor.setText ("draft", false);
    p.feedbackPopover.closeButton.onClick();
    EXPECT_FALSE (p.isFeedbackPopoverOpen());

    // Opening again must discard the sentiment and the draft note, which also turns sending off.
    p.feedbackButton.onClick();
    EXPECT_FALSE (p.feedbackPopover.hasSentiment());
    EXPECT_TRUE (p.feedbackPopover.noteEditor.isEmpty());
    EXPECT_FALSE (p.feedbackPopover.sendButton.isEnabled());

    // With the technical details shown, the open popover takes its height (and 8) from them.
    p.detailsButton.onClick();
    const auto withPopover = p.technicalDetailsEditor.getHeight();
    p.setFeedbackPopoverOpen (false);
    // Closed height minus open height is 116 + 8 = 124. The minimum covers an editor shorter than
    // that, which the open popover would reduce to 0.
    EXPECT_EQ (p.technicalDetailsEditor.getHeight() - withPopover, juce::jmin (124, p.technicalDetailsEditor.getHeight()));
    p.detailsButton.onClick();

    // Opened once more so that the reset has a popover to close; afterwards there is no candidate
    // left to rate.
    p.setFeedbackPopoverOpen (true);
    p.resetGenesisSession();
    EXPECT_FALSE (p.isFeedbackPopoverOpen());
    EXPECT_FALSE (p.feedbackPopover.isVisible());
    EXPECT_FALSE (p.isFeedbackAvailable());
}

TEST_F (FeedbackFixture, WithoutARunTheRatingIsReportedButNotWrittenAndWithoutATargetNothingHappens)
{
    auto& p = open();
    // Sets a target without any run, so the popover opens although the session has no generate
    // line.
    p.activePreviewCandidateId = "cand-9";
    p.refreshActionButtons();
    p.setFeedbackPopoverOpen (true);
    p.feedbackPopover.sentimentButtons[2].onClick();
    p.feedbackPopover.sendButton.onClick();
    EXPECT_EQ (p.getStatusText(), "Feedback sent");
    EXPECT_TRUE (feedbackEvents().isEmpty());   // the writer is off until a run, and needs a generate line

    // Replaces the panel, so the reference p must not be used from here on.
    auto& q = open();
    // A known text beforehand shows that submitting without a target leaves the status alone.
    q.setStatus ("unchanged", false, false);
    q.feedbackPopover.submit();
    EXPECT_EQ (q.getStatusText(), "unchanged");
}
