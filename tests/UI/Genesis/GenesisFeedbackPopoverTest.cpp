#include "Genesis/Telemetry/IntentDatalogWriter.h"
#include "UI/Genesis/GenesisFeedbackPopover.h"

#include "Support/MessagePump.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
/** A popover at the panel's width, at the height it is given for its state. */
struct Popover
{
    GenesisFeedbackPopover popover;
    juce::StringArray sentTags;
    juce::String sentSentiment, sentNote;
    int sends = 0, firstChoices = 0, closes = 0;

    Popover()
    {
        popover.setBounds (0, 0, 680, GenesisFeedbackPopover::closedHeight);
        popover.onSubmit = [this] (const juce::String& s, const juce::StringArray& tags, const juce::String& note)
        {
            ++sends;
            sentSentiment = s;
            sentTags = tags;
            sentNote = note;
        };
        popover.onSentimentChosen = [this]
        {
            ++firstChoices;
            popover.setSize (popover.getWidth(), popover.getPreferredHeight());
        };
        popover.onClose = [this] { ++closes; };
    }

    void choose (int sentiment) { popover.sentimentButtons[(size_t) sentiment].triggerClick(); pump(); }
    void toggle (int chip) { popover.tagChips[(size_t) chip].triggerClick(); pump(); }
    void send() { popover.sendButton.triggerClick(); pump(); }

    /** triggerClick posts its click: deliver it. */
    static void pump() { orvane::test::pumpPendingMessages(); }

    juce::StringArray chipLabels() const
    {
        juce::StringArray labels;
        for (const auto& chip : popover.tagChips)
            if (chip.isVisible())
                labels.add (chip.getButtonText());
        return labels;
    }
};
} // namespace

TEST (GenesisFeedbackPopover, EachSentimentRevealsItsOwnFourTagsAndEnablesSend)
{
    struct Case { int button; const char* label; const char* id; juce::StringArray chips; juce::StringArray ids; };

    const Case cases[] {
        { 0, "Love it", "positive", { "Nailed it", "Great tone", "Useful as-is", "Other" },
          { "nailed_it", "great_tone", "useful_as_is", "other" } },
        { 1, "Mixed", "mixed", { "Great start", "Needs more movement", "More variety", "Other" },
          { "great_start", "needs_more_movement", "more_variety", "other" } },
        { 2, "Not quite", "negative", { "Missed request", "Too static", "Wrong sound", "Other" },
          { "missed_request", "too_static", "wrong_sound", "other" } },
    };

    Popover p;
    EXPECT_FALSE (p.popover.hasSentiment());
    EXPECT_EQ (p.popover.getVisibleChipCount(), 0);
    EXPECT_TRUE (p.chipLabels().isEmpty());
    EXPECT_FALSE (p.popover.sendButton.isEnabled());
    EXPECT_TRUE (p.popover.closeButton.isEnabled());
    EXPECT_EQ (p.popover.noteEditor.getTextToShowWhenEmpty(), "Anything else? (optional)");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (p.popover.sentimentButtons[(size_t) c.button].getButtonText(), c.label);
        p.choose (c.button);
        EXPECT_EQ (p.popover.getSentimentId(), c.id);
        EXPECT_EQ (p.popover.getVisibleChipCount(), 4);
        EXPECT_EQ (p.chipLabels(), c.chips);

        for (int j = 0; j < 4; ++j)
        {
            EXPECT_EQ (p.popover.tagIds[(size_t) j], c.ids[j]);
            EXPECT_TRUE (IntentDatalogWriter::getFeedbackTagVocabulary().contains (c.ids[j]));
            EXPECT_FALSE (p.popover.tagChips[(size_t) j].getToggleState());
        }

        // Only the chosen sentiment is on, and clicking it again keeps it on.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (p.popover.sentimentButtons[(size_t) k].getToggleState(), k == c.button);

        EXPECT_TRUE (p.popover.sendButton.isEnabled());
    }

    p.choose (2);
    EXPECT_TRUE (p.popover.sentimentButtons[2].getToggleState());
    // Only the first choice of an opening asks for the taller popover.
    EXPECT_EQ (p.firstChoices, 1);
    EXPECT_EQ (p.popover.getHeight(), GenesisFeedbackPopover::expandedHeight);

    EXPECT_TRUE (getFeedbackTags ("").isEmpty());
    EXPECT_TRUE (getFeedbackTags ("Positive").isEmpty());
}

TEST (GenesisFeedbackPopover, SendsTheToggledVisibleChipsInChipOrderAndTheNote)
{
    Popover p;

    // Tags toggled before a sentiment switch are dropped with the chips they sat on.
    p.choose (1);
    p.toggle (2);
    EXPECT_TRUE (p.popover.tagChips[2].getToggleState());
    p.choose (0);
    EXPECT_FALSE (p.popover.tagChips[2].getToggleState());

    p.toggle (3);
    p.toggle (0);
    p.popover.noteEditor.setText ("brighter please", false);
    p.send();
    EXPECT_EQ (p.sends, 1);
    EXPECT_EQ (p.sentSentiment, "positive");
    EXPECT_EQ (p.sentTags, juce::StringArray ({ "nailed_it", "other" }));
    EXPECT_EQ (p.sentNote, "brighter please");

    // A chip toggled twice is off; no chip and no note send empty values.
    p.toggle (0);
    p.toggle (3);
    p.popover.noteEditor.clear();
    p.send();
    EXPECT_TRUE (p.sentTags.isEmpty());
    EXPECT_TRUE (p.sentNote.isEmpty());

    // Typing or pasting takes at most 2048 characters.
    p.popover.noteEditor.insertTextAtCaret (juce::String::repeatedString ("a", 3000));
    EXPECT_EQ (p.popover.noteEditor.getTotalNumChars(), GenesisFeedbackPopover::maxNoteLength);

    // Reset starts over: nothing chosen, no note, every button off, Send disabled.
    p.popover.reset();
    EXPECT_FALSE (p.popover.hasSentiment());
    EXPECT_EQ (p.popover.getVisibleChipCount(), 0);
    EXPECT_TRUE (p.popover.noteEditor.isEmpty());
    EXPECT_FALSE (p.popover.sendButton.isEnabled());
    for (const auto& b : p.popover.sentimentButtons)
        EXPECT_FALSE (b.getToggleState());

    p.popover.closeButton.triggerClick();
    Popover::pump();
    EXPECT_EQ (p.closes, 1);
}

TEST (GenesisFeedbackPopover, LaysOutTheRowsOfEachState)
{
    Popover p;
    auto& pop = p.popover;
    using R = juce::Rectangle<int>;

    // 680 wide: inner width 660, sentiment buttons (660 - 10) / 3 wide and 5 apart, at 7 + 21.
    EXPECT_EQ (pop.sentimentButtons[0].getBounds(), R (10, 28, 217, 24));
    EXPECT_EQ (pop.sentimentButtons[2].getBounds(), R (453, 28, 217, 24));
    // No chips: 8 of space, then Close at the right, Send 4 to its left, the note 6 before Send.
    EXPECT_EQ (pop.closeButton.getBounds(), R (616, 60, 54, 25));
    EXPECT_EQ (pop.sendButton.getBounds(), R (558, 60, 54, 25));
    EXPECT_EQ (pop.noteEditor.getBounds(), R (10, 60, 542, 25));

    // Four chips: two rows of (46 - 4) / 2 under 6 of space, three columns of (660 - 8) / 3.
    p.choose (0);
    EXPECT_EQ (pop.tagChips[0].getBounds(), R (10, 58, 217, 21));
    EXPECT_EQ (pop.tagChips[2].getBounds(), R (453, 58, 217, 21));
    EXPECT_EQ (pop.tagChips[3].getBounds(), R (10, 83, 217, 21));
    EXPECT_EQ (pop.sendButton.getBounds(), R (558, 110, 54, 25));

    // A tiny popover gives every row what is left, never a negative size.
    pop.setSize (30, 20);
    for (auto* c : std::initializer_list<juce::Component*> { &pop.sentimentButtons[0], &pop.tagChips[3], &pop.noteEditor, &pop.sendButton })
        EXPECT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0);
}

TEST (GenesisFeedbackPopover, TheIconBubbleDimsWhenDisabledAndBrightensWhenPressed)
{
    struct Case { bool enabled, highlighted, down; float alpha; };

    for (const auto& c : { Case { true, false, false, 0.62f }, Case { true, true, false, 0.88f },
                           Case { true, true, true, 0.95f }, Case { false, true, true, 0.22f } })
        EXPECT_FLOAT_EQ (GenesisFeedbackIconButton::bubbleAlpha (c.enabled, c.highlighted, c.down), c.alpha);

    GenesisFeedbackIconButton button;
    EXPECT_EQ (button.getName(), "Genesis feedback");
    EXPECT_EQ (button.getTooltip(), "Share feedback about this Genesis sound");
    EXPECT_FALSE (button.getWantsKeyboardFocus());
}
