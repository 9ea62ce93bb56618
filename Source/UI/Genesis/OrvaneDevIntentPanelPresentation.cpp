/*
 * Puts the panel's run result and session state into words: candidate names, the status strip and
 * the technical details log. Names come from a CandidateNaming made out of the last run's plans
 * and candidates. A non-empty status is also written to the details, which are built in full while
 * blank and then grow line by line until the next rebuild. technicalDetailsText is the master
 * copy; after a change the editor is overwritten from it and the view state is published.
 */
#include "OrvaneDevIntentPanel.h"

#include "GenesisCandidateNaming.h"

namespace orvane::intent
{
namespace
{
    const char* modeTitle (int mode)
    {
        static const char* const titles[] { "Create New Preset", "Variation of Current", "Use Preset Library Seed" };
        // The clamp keeps the index inside the table: mode -1 reads the first title and mode 7 the
        // last.
        return titles[juce::jlimit (0, 2, mode)];
    }

    // An empty list adds no line at all, so the details never show a label with nothing after it.
    void addJoinedLine (juce::StringArray& lines, const char* label, const juce::StringArray& items, const char* separator)
    {
        if (! items.isEmpty())
            lines.add (label + items.joinIntoString (separator));
    }
} // namespace

//==============================================================================
CandidateNaming OrvaneDevIntentPanel::candidateNaming() const
{
    // Made on demand rather than kept as a member, so names follow lastRunResult as soon as a new
    // run replaces it.
    return { lastRunResult.plans, lastRunResult.candidates };
}

int OrvaneDevIntentPanel::candidateVariationAxis (int index) const { return candidateNaming().variationAxis (index); }
juce::String OrvaneDevIntentPanel::candidateDisplayName (int index) const { return candidateNaming().displayName (index); }
juce::String OrvaneDevIntentPanel::candidateShortLabel (int index) const { return candidateNaming().shortLabel (index); }
juce::String OrvaneDevIntentPanel::candidateTooltip (int index) const { return candidateNaming().tooltip (index); }

juce::String OrvaneDevIntentPanel::focusedCandidateLabel() const
{
    return candidateNaming().focusedLabel (hoveredTileIndex, activePreviewCandidateIndex, currentCandidateIndex);
}

// Any one of these signs is enough. previewCandidate stores the answer before it changes the
// fields, and forgetRestoredPreview later writes it back to soundChangedByGenesis.
bool OrvaneDevIntentPanel::hasSessionActivity() const
{
    return soundChangedByGenesis || activePreviewCandidateId.isNotEmpty() || activePreviewCandidateIndex >= 0
           || currentCandidateIndex >= 0 || hasAcceptedCurrent;
}

//==============================================================================
void OrvaneDevIntentPanel::setStatus (const juce::String& text, bool isError, bool isAccent)
{
    statusText = text;
    statusIsError = isError;
    statusIsAccent = isAccent;

    // Empty text clears the strip without leaving a blank line in the log.
    if (text.isNotEmpty())
        appendTechnicalDetails (text);

    // Needed for empty text, where the append above, which publishes too, is skipped.
    publishViewState();
    repaint (statusStripArea.expanded (6.0f).getSmallestIntegerContainer());
}

void OrvaneDevIntentPanel::appendTechnicalDetails (const juce::String& line)
{
    // The first line goes through a full rebuild, so the log opens with the header and run facts
    // and carries this line as its message.
    if (technicalDetailsText.isEmpty())
    {
        rebuildTechnicalDetails (line);
        return;
    }

    technicalDetailsText << "\n" << line;
    // Passing false keeps the editor from sending a text change to its listeners, as this is not
    // user typing.
    technicalDetailsEditor.setText (technicalDetailsText, false);
    publishViewState();
}

// Starts the text again from lastRunResult, so lines appended since the previous rebuild are
// dropped.
void OrvaneDevIntentPanel::rebuildTechnicalDetails (const juce::String& message)
{
    const auto& run = lastRunResult;
    juce::StringArray lines;
    lines.addArray ({ "ORVANE GENESIS TECHNICAL DETAILS", message, juce::String() });
    lines.add (juce::String ("Mode: ") + modeTitle (selectedMode));
    lines.add (genesisBaseLabel());

    if (modeDecision.isNotEmpty())
        lines.add ("Mode decision: " + modeDecision);

    if (run.seedSource.isNotEmpty())
        lines.add ("Seed: " + run.seedSource);

    if (run.resolved)
    {
        lines.add ("Outcome: " + humaniseToken (userOutcomeKindName (run.userOutcomeKind)));

        if (run.transformTaskType != transformNone)
            lines.add ("Transform task: " + humaniseToken (transformTaskTypeName (run.transformTaskType)));
    }

    // A passed run lists its analysis and candidates and leaves userMessage out; a run that did
    // not pass shows that message as its result.
    if (run.passed)
    {
        const auto& analysis = run.analysis;
        lines.add ("Detected: " + humaniseToken (genesisSoundRoleName (analysis.soundType)) + " / "
                   + humaniseToken (voicingName (analysis.polyphony)));
        addJoinedLine (lines, "Descriptors: ", analysis.descriptors, ", ");
        addJoinedLine (lines, "Performance: ", analysis.performanceDescriptors, ", ");
        addJoinedLine (lines, "FX: ", analysis.fxDescriptors, ", ");
        addJoinedLine (lines, "Fallbacks: ", analysis.fallbackNotes, " | ");
        addJoinedLine (lines, "Seed notes: ", seedNotes, " | ");
        lines.add ({});
        lines.add ("Candidates: " + juce::String (run.candidates.size()));

        for (int i = 0; i < run.candidates.size(); ++i)
        {
            auto line = "  " + juce::String (i + 1) + ". " + run.candidates.getReference (i).presetInfo.name;

            // Plans are matched to candidates by index and may be fewer. With three candidates and
            // two plans, the third line holds just its number and name.
            if (i < run.plans.size())
            {
                const auto& plan = run.plans.getReference (i);

                if (plan.variationName.isNotEmpty())
                    line << " / " << plan.variationName;

                if (plan.detectedSoundType.isNotEmpty())
                    line << " / " << plan.detectedSoundType;
            }

            lines.add (line);
        }
    }
    else if (run.userMessage.isNotEmpty())
    {
        lines.add ("Result: " + run.userMessage);
    }

    // The failure reason opens the whole block: without one, warnings and repair findings stay
    // hidden even with developer diagnostics on.
    if (runOptions.developerDiagnostics && run.developerFailureReason.isNotEmpty())
    {
        lines.addArray ({ juce::String(), "Developer diagnostics:", run.developerFailureReason });
        addJoinedLine (lines, "Hard validation: ", run.hardValidationErrors, " | ");
        addJoinedLine (lines, "Repair findings: ", run.repairValidationIssues, " | ");
        addJoinedLine (lines, "Warnings: ", run.validationWarnings, " | ");
        addJoinedLine (lines, "Diagnostics: ", run.validationDiagnostics, " | ");
    }

    technicalDetailsText = lines.joinIntoString ("\n");
    technicalDetailsEditor.setText (technicalDetailsText, false);
    publishViewState();
}

void OrvaneDevIntentPanel::setTechnicalDetailsVisible (bool show)
{
    if (show == technicalDetailsShown)
        return;

    technicalDetailsShown = show;
    updateActionButtonTexts();
    // The button stays selected while the transform base interlock is shown, even after the
    // details are hidden.
    detailsButton.setSelected (show || transformBaseInterlockShown);
    detailsButton.repaint();
    refreshAvailability();
    publishViewState();

    if (onLayoutChanged)
        onLayoutChanged();

    // Called directly because JUCE calls resized() by itself just when the size changes, and
    // toggling the details can leave the bounds as they were.
    resized();
    repaint();
}

void OrvaneDevIntentPanel::updateModeButtons()
{
    // A selectedMode outside the range leaves every button unselected, whereas modeTitle clamps it
    // to a real title.
    for (int k = 0; k < (int) modeButtons.size(); ++k)
    {
        modeButtons[(size_t) k].setSelected (k == selectedMode);
        modeButtons[(size_t) k].repaint();
    }
}

} // namespace orvane::intent
