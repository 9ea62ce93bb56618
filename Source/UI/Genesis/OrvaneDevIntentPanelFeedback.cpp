#include "OrvaneDevIntentPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"

/*  Rating a Genesis candidate: the feedback button and popover, where they sit, when they may
    open, and the rating written to the session datalog. Each candidate is rated at most once
    per panel; a new run's candidates carry new ids and can be rated again.
*/
namespace orvane::intent
{

void OrvaneDevIntentPanel::wireFeedbackControls()
{
    feedbackButton.onClick = [this] { setFeedbackPopoverOpen (! feedbackPopoverOpen); };
    feedbackPopover.onSubmit = [this] (const juce::String& sentiment, const juce::StringArray& tags, const juce::String& note)
    {
        sendCandidateFeedback (sentiment, tags, note);
    };
    feedbackPopover.onClose = [this] { setFeedbackPopoverOpen (false); };
    feedbackPopover.onSentimentChosen = [this]
    {
        // The popover grows once a sentiment reveals its tags.
        if (onLayoutChanged)
            onLayoutChanged();

        resized();
        repaint();
    };
}

juce::String OrvaneDevIntentPanel::getFeedbackTargetCandidateId() const
{
    return acceptedCandidateId.isNotEmpty() ? acceptedCandidateId : activePreviewCandidateId;
}

bool OrvaneDevIntentPanel::isFeedbackAvailable() const
{
    const auto target = getFeedbackTargetCandidateId();
    return ! isGenesisBlocked() && target.isNotEmpty() && ! feedbackGivenCandidateIds.contains (target);
}

void OrvaneDevIntentPanel::setFeedbackPopoverOpen (bool open)
{
    const auto shouldOpen = open && isFeedbackAvailable();

    if (shouldOpen == feedbackPopoverOpen)
        return;

    feedbackPopoverOpen = shouldOpen;

    if (shouldOpen)
        feedbackPopover.reset();

    feedbackPopover.setVisible (feedbackPopoverOpen);
    layoutFeedbackControls();

    if (onLayoutChanged)
        onLayoutChanged();

    resized();
    repaint();
}

void OrvaneDevIntentPanel::sendCandidateFeedback (const juce::String& sentiment, const juce::StringArray& tags,
                                                  const juce::String& note)
{
    const auto accepted = acceptedCandidateId.isNotEmpty();
    const auto target = getFeedbackTargetCandidateId();

    if (target.isEmpty())
        return;

    // A copy of the live sound, flushed and copied under the parameter state's lock; the
    // writer checks the stage, sentiment and tags itself and writes nothing while disabled.
    const auto state = processor.copyParameterState();
    datalogWriter.logFeedback (target, accepted ? "after_accept" : "on_candidate", sentiment, tags, note, state);
    feedbackGivenCandidateIds.addIfNotAlreadyThere (target);
    processor.getGenesis().wakeSubmitter();

    setStatus ("Feedback sent", false, currentCandidateIndex >= 0);
    setFeedbackPopoverOpen (false);
    refreshActionButtons();
}

//==============================================================================
void OrvaneDevIntentPanel::setFeedbackPopoverHost (juce::Component* host)
{
    auto* target = host != nullptr ? host : this;

    if (feedbackButton.getParentComponent() != target)
    {
        feedbackButton.setVisible (true);
        target->addChildComponent (feedbackButton);
    }

    if (feedbackPopover.getParentComponent() != target)
        target->addChildComponent (feedbackPopover);   // keeps its visibility

    refreshAvailability();
    refreshActionButtons();
    layoutFeedbackControls();
}

void OrvaneDevIntentPanel::layoutFeedbackControls()
{
    auto* host = feedbackButton.getParentComponent();

    if (host == nullptr)
        return;

    const auto height = feedbackPopover.getPreferredHeight();

    if (host == this)
    {
        feedbackButton.setBounds (juce::roundToInt ((float) getWidth() - 63.0f), 8, 24, 20);

        if (feedbackPopoverOpen)
        {
            const auto available = juce::jmax (0, getHeight() - 16);
            const auto h = juce::jmin (available, height);
            feedbackPopover.setBounds (10, available - h + 8, juce::jmax (0, getWidth() - 20), h);
            feedbackPopover.toFront (false);
        }

        return;
    }

    const auto hostWidth = host->getWidth();
    feedbackButton.setBounds (hostWidth - 80, 18, 28, 24);

    if (feedbackPopoverOpen)
    {
        const auto width = juce::jlimit (260, 420, hostWidth - 36);
        feedbackPopover.setBounds (hostWidth - width - 18, 48, width, height);
        feedbackPopover.toFront (false);
    }

    feedbackButton.toFront (false);
}

} // namespace orvane::intent
