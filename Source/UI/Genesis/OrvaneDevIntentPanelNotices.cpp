/*
 * Gates the Genesis panel's controls and fills in the text around them. Two flags,
 * participationEnabled and welcomeSeen, steer both button visibility in refreshAvailability and
 * the choice of notice card, so a change to either has to be followed by a refresh and a repaint.
 * Starter prompts travel from a fixed list, through a cursor kept in the settings, into the prompt
 * editor; further flags record whether the text came from code or from the user, so that an
 * unforced load does not overwrite typed words. After a run, lastRunResult is condensed into a
 * short list of chips. Both notice cards go through one painter and differ only in the values
 * handed to it.
 */
#include "OrvaneDevIntentPanel.h"

#include "GenesisCandidateNaming.h"
#include "GenesisNoticeTexts.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/GlobalSettingsFile.h"

/*  When the full Genesis panel can be used and what it shows otherwise: the learning-off and
    welcome notices with their buttons, the starter prompts and the heard chips.
*/
namespace orvane::intent
{
namespace
{
    juce::Font plainFont (float height) { return juce::Font (height, juce::Font::plain); }
    juce::Font boldFont (float height) { return juce::Font (height, juce::Font::bold); }

    // Clamps the size but leaves the position alone, so a panel smaller than its margins yields an
    // empty box instead of a negative width or height.
    juce::Rectangle<float> nonNegative (float x, float y, float w, float h)
    {
        return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
    }

    // A plain PropertySet lives in memory only, so the write to disk happens just when the object
    // really is a PropertiesFile; with any other set the new value still holds for as long as the
    // set exists.
    void saveSettings (juce::PropertySet& settings)
    {
        if (auto* file = dynamic_cast<juce::PropertiesFile*> (&settings))
            file->saveIfNeeded();
    }

    /** Word-wrapped lines of about area width / (0.46 S) characters (at least 38), drawn top
        down until the next line would end below the area.
    */
    void drawWrappedCardText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float fontHeight,
                              juce::Colour colour)
    {
        // The width of a character is estimated, not measured: 0.46 of the font height. At height
        // 12 an area 400 wide gives 400 / 5.52, so 72 characters.
        const auto capacity = juce::jmax (38, juce::roundToInt (area.getWidth() / (fontHeight * 0.46f)));
        juce::StringArray lines;

        for (const auto& paragraph : juce::StringArray::fromLines (text))
        {
            juce::String line;

            // Splitting at single spaces yields empty tokens for runs of spaces; skipping them
            // below reduces each run to one space.
            for (const auto& word : juce::StringArray::fromTokens (paragraph, " ", ""))
            {
                if (word.isEmpty())
                    continue;

                if (line.isNotEmpty() && line.length() + 1 + word.length() <= capacity)
                    line << " " << word;
                else
                {
                    // The isNotEmpty check matters when the very first word is handled, which
                    // would otherwise put an empty line on top. A word longer than the capacity is
                    // not split but gets a line of its own.
                    if (line.isNotEmpty())
                        lines.add (line);
                    line = word;
                }
            }

            // Adds the last, unfinished line of the paragraph. An empty paragraph adds nothing, so
            // blank lines in the source text take no space on the card.
            if (line.isNotEmpty())
                lines.add (line);
        }

        g.setColour (colour);
        g.setFont (plainFont (fontHeight));
        auto y = area.getY();

        for (const auto& line : lines)
        {
            // Each line takes the font height plus 4. At height 12 that is 16, so a body box of 98
            // holds six lines and one of 84 holds five; at 10.5 a footer box of 34 holds two.
            const juce::Rectangle<float> box { area.getX(), y, area.getWidth(), fontHeight + 4.0f };

            if (box.getBottom() > area.getBottom())
                break;

            g.drawText (line, box, juce::Justification::centredLeft, false);
            y += box.getHeight();
        }
    }

    void paintCard (juce::Graphics& g, const GenesisPanelColours& c, juce::Rectangle<float> card, float fillAlpha,
                    juce::Colour accentLine)
    {
        g.setColour (c.surface.withAlpha (fillAlpha));
        g.fillRoundedRectangle (card, 11.0f);
        g.setColour (withAlphaTimes (c.border, 0.86f));
        g.drawRoundedRectangle (card.reduced (0.5f), 11.0f, 1.0f);
        g.setColour (accentLine.withAlpha (133.0f / 255.0f));
        // The accent line sits at a fixed x of 30 and takes only its y from the card, so a card
        // with another left edge would need this value changed too.
        g.fillRoundedRectangle (30.0f, card.getY() + 1.0f, 54.0f, 1.0f, 0.5f);
    }

    /** Spends a vertical budget top down: each box takes at most what is left. */
    struct Budget
    {
        // y is the top of the next box and left the height still to give away; take moves both by
        // the same amount, so their sum, the lower limit, stays constant.
        float y, left;

        juce::Rectangle<float> take (float x, float width, float nominal)
        {
            // With 30 left, a request for 24 gets 24 and a following one for 98 gets the last 6.
            // From then on boxes have height 0, so text that no longer fits disappears from the
            // bottom up.
            const auto h = juce::jmax (0.0f, juce::jmin (left, nominal));
            const juce::Rectangle<float> box { x, y, width, h };
            y += h;
            left -= h;
            return box;
        }
    };

} // namespace

//==============================================================================
const juce::StringArray& getGenesisStarterPrompts()
{
    // Built once, on the first call, which makes the returned reference valid for later callers.
    // The settings store a position in this list, not the text, so inserting or reordering entries
    // changes which prompt comes next. The list must not become empty, because its size is used as
    // a divisor.
    static const juce::StringArray prompts {
        "High-tech FM lead with sharp motion and clean bite",
        "Glass FM lead with metallic edge and stereo movement",
        "Dark psy lead with cutting filter bite and controlled drive",
        "Alien resonant lead with animated tone and tight release",
        "Neon acid lead with bright resonance and focused saturation",
        "Prismatic lead with lively movement and polished space",
        "Hypnotic forest lead with organic motion and dark tone",
        "Crystal pluck lead with clean attack and subtle ambience",
        "Dark psy bass with tight punch and clean body",
        "Minimal clean bass with focused low end and no reverb",
        "Dark gritty reese bass with wide body and controlled drive",
        "Rolling high-tech bass with sharp transient and stable weight",
        "Clean acid bass with resonant bite and tight envelope",
        "Powerful mono bass with warm body and dry focus",
        "Wide cinematic pad with slow movement and dark space",
        "Warm evolving pad with soft motion and gentle shimmer",
        "Majestic psychedelic pad with wide reverb and smooth motion",
        "Organic cloud pad with airy width and calm movement",
        "Digital glow pad with glassy tone and slow spectral motion",
        "Dark ambient pad with deep space and restrained brightness",
        "Alien organic texture with evolving movement and strange formants",
        "Ferrofluid texture with liquid motion and metallic shimmer",
        "Psychedelic swarm texture with animated width and noisy detail",
        "Minimal noise texture with clean movement and dry focus",
        "Deep space texture with slow modulation and distant ambience",
        "Hypnotic bright arp with tight gate and subtle room",
        "Dark psy arp with sharp pulse and controlled delay",
        "Crystal arp with clean motion and polished stereo space",
        "Alien arp with evolving tone and focused rhythm",
        "Acid nights FX with delay throws and sharp bite",
        "Alien swell FX with metallic motion and wide reverb",
        "Clean modern keys with soft attack and subtle chorus",
        "Organic pluck with woody body and gentle room",
        "Bright clean mono lead with focused tone and no space",
        "Warm analog lead with gentle movement and rounded edge",
        "Digital character lead with edgy tone and lively motion",
        "Smooth space lead with wide ambience and long release",
    };
    return prompts;
}

int takeNextStarterPromptIndex (juce::PropertySet& settings)
{
    const int count = getGenesisStarterPrompts().size();
    // Used only while no cursor is stored: the millisecond counter then picks the starting point,
    // so first runs do not all begin with the same prompt.
    const auto fallback = (int) (juce::Time::getMillisecondCounter() % (juce::uint32) count);
    const auto stored = settings.getIntValue (genesisStarterPromptCursorKey, fallback);
    // The second modulo brings negative stored values into range. With 37 prompts, a stored 40
    // becomes 3 and a stored -1 becomes 36.
    const auto index = ((stored % count) + count) % count;
    // What is stored is the index for the next call, wrapped at the end: after 36 comes 0.
    settings.setValue (genesisStarterPromptCursorKey, (index + 1) % count);
    saveSettings (settings);
    return index;
}


void OrvaneDevIntentPanel::refreshAvailability()
{
    const auto ready = ! isGenesisBlocked();

    promptEditor.setVisible (ready);
    promptEditor.setEnabled (ready);

    for (auto& b : modeButtons)
    {
        b.setVisible (ready);
        b.setEnabled (ready);
    }

    for (auto* b : { &generateButton, &ideaButton, &restoreButton, &detailsButton, &acceptButton, &saveButton })
    {
        b->setVisible (ready);
        // Everything starts disabled here, so a button can be clicked only if the ready branch
        // below turns it on again.
        b->setEnabled (false);
    }

    feedbackButton.setVisible (ready);
    // The open flag is left as it is while the panel is blocked, so an open popover comes back
    // once Genesis is available again. The technical details further down work the same way.
    feedbackPopover.setVisible (ready && feedbackPopoverOpen);

    if (ready)
    {
        ideaButton.setEnabled (true);
        updateGenerateEnabled();
        refreshActionButtons();
    }

    technicalDetailsEditor.setVisible (ready && technicalDetailsShown);
    // This and the next line exclude each other: with learning off only the re-enable button
    // shows, even if the welcome has not been seen. paint tests the two flags in the same order,
    // so the card and its button match.
    startCreatingButton.setVisible (participationEnabled && ! welcomeSeen);
    reEnableButton.setVisible (! participationEnabled);
    publishViewState();
}

void OrvaneDevIntentPanel::updateGenerateEnabled()
{
    // Trimming makes a prompt of nothing but spaces count as empty.
    generateButton.setEnabled (! isGenesisBlocked() && promptEditor.getText().trim().isNotEmpty());
}

void OrvaneDevIntentPanel::loadNextStarterIdea()
{
    // The load is forced because the user asked for a new idea, so it replaces whatever the editor
    // holds.
    if (auto* settings = getGlobalSettingsFile())
        loadStarterPrompt (takeNextStarterPromptIndex (*settings), true);

    rebuildTechnicalDetails ("Starter idea loaded. Describe or generate when ready.");
    repaint();
}

// Tells whether the editor's text may be overwritten without losing the user's words. Once a
// starter prompt has been loaded, only its unchanged text qualifies, apart from spaces at the
// ends; a starter the user has cleared does not. Before that, the editor must be both untouched
// and empty.
bool OrvaneDevIntentPanel::isPromptReplaceable() const
{
    const auto& prompts = getGenesisStarterPrompts();

    if (juce::isPositiveAndBelow (starterPromptIndex, prompts.size()))
        return promptEditor.getText().trim() == prompts[starterPromptIndex].trim();

    return ! promptEditedByUser && promptEditor.getText().trim().isEmpty();
}

void OrvaneDevIntentPanel::loadStarterPrompt (int index, bool force)
{
    if (! force && promptEditedByUser && ! isPromptReplaceable())
        return;

    const auto& prompts = getGenesisStarterPrompts();
    // An index out of range is pulled to the nearest valid one, so 50 loads the last prompt and -2
    // the first.
    starterPromptIndex = juce::jlimit (0, prompts.size() - 1, index);

    // The flag marks the edit as made by code, so it has to surround both the new text and the
    // caret move and be lowered straight after them.
    promptChangeFromCode = true;
    promptEditor.setText (prompts[starterPromptIndex], false);
    promptEditor.moveCaretToEnd();
    promptChangeFromCode = false;
    promptEditedByUser = false;

    // setText was told to send no change message, so whatever depends on the prompt is brought up
    // to date by hand.
    updateGenerateEnabled();
    updateModeDecision();
    rebuildHeardChips();

    if (force)
        setStatus ("Starter idea loaded. Generate when ready.", false, hasAcceptedCurrent);
}

namespace
{
// Keeps the first six chips and drops later ones, as well as repeats that differ only in case.
// Callers therefore add the most important chips first.
void appendChipText (juce::StringArray& chips, const juce::String& chip)
{
    static constexpr int maxHeardChips = 6;

    if (chip.isNotEmpty() && chips.size() < maxHeardChips && ! chips.contains (chip, true))
        chips.add (chip);
}
} // namespace

void appendHeardChip (juce::StringArray& chips, const juce::String& term)
{
    appendChipText (chips, humaniseToken (term));
}

juce::String describeTermsLeftOut (const juce::StringArray& termsLeftOut)
{
    juce::StringArray words;

    // The comparison is made after humaniseToken, so two tokens that read the same are named once.
    for (const auto& term : termsLeftOut)
        words.addIfNotAlreadyThere (humaniseToken (term));

    words.removeEmptyStrings();
    return words.isEmpty() ? juce::String() : "Left out: " + words.joinIntoString (", ") + " - Genesis can't make that yet.";
}

// Picks the chips by outcome, a restored preview first, then a passed run, then one that resolved
// without passing. For a passed run with one term left out, the role and that term take two
// places, leaving at most four of the six for descriptors.
juce::StringArray makeHeardChips (const GenesisRunResult& result)
{
    juce::StringArray chips;

    if (result.resolved && result.userOutcomeKind == outcomePreviewRestored)
        chips.add ("Preview restored");
    else if (result.passed)
    {
        const auto& analysis = result.analysis;
        const auto& leftOut = result.termsLeftOut;
        appendHeardChip (chips, genesisSoundRoleName (analysis.soundType));

        // Left-out terms go in ahead of the descriptors, so the limit cuts descriptors and not the
        // news that something is missing.
        for (const auto& term : leftOut)
            if (const auto words = humaniseToken (term); words.isNotEmpty())
                appendChipText (chips, words + ": left out");

        // "generated" stands in for a prompt without descriptor words: nothing the prompt said.
        for (const auto* terms : { &analysis.descriptors, &analysis.performanceDescriptors, &analysis.fxDescriptors })
            for (const auto& term : *terms)
                if (! leftOut.contains (term, true) && ! term.equalsIgnoreCase ("generated"))
                    appendHeardChip (chips, term);
    }
    else if (result.resolved)
    {
        if (result.userOutcomeKind == outcomeSafeNoMutation)
            chips = { "Unchanged", "Needs direction" };
        else if (result.userOutcomeKind == outcomeSuggestCreate)
            chips = { "Unchanged", "Use Create" };
        else if (result.userOutcomeKind == outcomeHardSafetyFailure)
            chips = { "Unchanged" };
    }

    // Catches outcomes without chips of their own and passed runs whose words all came out empty,
    // so the list returned has at least one entry.
    if (chips.isEmpty())
        chips.add (result.resolved ? "Ready" : "Describe a sound");

    return chips;
}

void OrvaneDevIntentPanel::addHeardChip (const juce::String& term)
{
    // The chip lasts until the next rebuildHeardChips, which replaces the whole list.
    appendHeardChip (heardChips, term);
}

void OrvaneDevIntentPanel::rebuildHeardChips()
{
    heardChips = makeHeardChips (lastRunResult);
    publishViewState();
}

void OrvaneDevIntentPanel::startCreating()
{
    if (auto* settings = getGlobalSettingsFile())
    {
        settings->setValue (genesisWelcomeSeenKey, true);
        settings->saveIfNeeded();
    }

    // Set even without a settings file, so the welcome closes for this panel although nothing was
    // saved. It has to come before refreshAvailability, which reads it.
    welcomeSeen = true;
    refreshAvailability();
    refreshActionButtons();
    publishViewState();
    resized();
    repaint();
}

void OrvaneDevIntentPanel::reEnableGenesis()
{
    // The processor is switched on first; the panel's own flag is not touched here but left to the
    // consent refresh that follows.
    processor.getGenesis().setEnabled (true);
    refreshParticipationConsent();
}


//==============================================================================
void OrvaneDevIntentPanel::paintWelcomeCard (juce::Graphics& g, const GenesisPanelColours& c) const
{
    // At these values the text needs 24 + 6 + 98 + 4 + 34 = 166 of height and the budget is the
    // panel height less 124, so the whole welcome shows from a height of 290.
    paintNoticeCard (g, c,
                     { 48.0f, 224.0f, genesisPalette::cyan, 62.0f, 124.0f, 18.0f, 6.0f, genesisNotice::welcomeTitle,
                       genesisNotice::welcomeBody, 98.0f, genesisNotice::welcomeFooter });
}

void OrvaneDevIntentPanel::paintLearningOffCard (juce::Graphics& g, const GenesisPanelColours& c) const
{
    // The null footer makes paintNoticeCard stop after the body.
    paintNoticeCard (g, c,
                     { 52.0f, 230.0f, genesisPalette::orange, 67.0f, 134.0f, 17.0f, 8.0f, genesisNotice::learningOffTitle,
                       genesisNotice::learningOffBody, 84.0f, nullptr });
}

void OrvaneDevIntentPanel::paintNoticeCard (juce::Graphics& g, const GenesisPanelColours& c, const NoticeCard& card) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    paintCard (g, c, nonNegative (18.0f, card.top, w - 36.0f, h - 2.0f * card.top), card.fillAlpha / 255.0f, card.accent);

    // Light text on the skin's own primary colour, so the light skin keeps it readable.
    const auto x = 34.0f, width = juce::jmax (0.0f, w - 68.0f);
    // The cut is twice the text's top offset on both cards, so the text ends as far above the
    // panel's bottom as it starts below its top.
    Budget budget { card.textTop, juce::jmax (0.0f, h - card.budgetCut) };
    const auto light = c.textPrimary.withAlpha (1.0f);

    g.setColour (light.withAlpha (240.0f / 255.0f));
    g.setFont (boldFont (card.titleHeight));
    g.drawText (card.title, budget.take (x, width, 24.0f), juce::Justification::centredLeft, true);
    // The returned box is ignored on purpose: the call only moves the budget down by the gap.
    budget.take (x, width, card.titleGap);
    drawWrappedCardText (g, card.body, budget.take (x, width, card.bodyHeight), 12.0f, light.withAlpha (194.0f / 255.0f));

    if (card.footer != nullptr)
    {
        budget.take (x, width, 4.0f);
        drawWrappedCardText (g, card.footer, budget.take (x, width, 34.0f), 10.5f,
                             c.textSecondary.withAlpha (194.0f / 255.0f));
    }
}

} // namespace orvane::intent
