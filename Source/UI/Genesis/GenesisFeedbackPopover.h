#pragma once

#include "UI/Foundation/FocusCaretTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/*  The rating controls of the full Genesis panel: the speech-bubble button that opens the
    popover, and the popover in which the user picks a sentiment, toggles the tags it reveals,
    types an optional note and sends. The popover only collects; the panel decides what is
    rated and writes it to the session datalog. Message thread only.
*/
namespace orvane::intent
{

/** A sentiment button or a tag chip: its label and the id the datalog receives. */
struct FeedbackChoice
{
    const char* label;
    const char* id;
};

/** "Love it", "Mixed" and "Not quite", in button order. */
const std::array<FeedbackChoice, 3>& getFeedbackSentiments();

/** The four tags a sentiment id reveals, in chip order; none for an unknown or empty id (exact
    comparison). Every id is one of the datalog's feedback tags.
*/
juce::Array<FeedbackChoice> getFeedbackTags (const juce::String& sentimentId);

/** The popover's button colours on their fixed dark face: cyan when on for a primary button
    (sentiments, "Send"), orange for a secondary one (tag chips, "Close").
*/
void styleFeedbackButton (juce::TextButton& button, bool primary);

//==============================================================================
/** The small button that opens and closes the popover, drawn in the panel's skin roles. */
class GenesisFeedbackIconButton : public juce::Button
{
public:
    GenesisFeedbackIconButton();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The bubble's alpha: pressed, hovered, idle and disabled. */
    static float bubbleAlpha (bool enabled, bool highlighted, bool down) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenesisFeedbackIconButton)
};

//==============================================================================
/** Closed, open without a sentiment (no tags, "Send" disabled) or open with one (its tags
    shown, "Send" enabled). The owner resets it on every opening.
*/
class GenesisFeedbackPopover : public juce::Component
{
public:
    GenesisFeedbackPopover();

    /** "Send": the sentiment id, the ids of the toggled visible chips in chip order, the note. */
    std::function<void (const juce::String&, const juce::StringArray&, const juce::String&)> onSubmit;
    std::function<void()> onClose;
    /** The first sentiment of an opening was chosen: the popover needs its taller size. */
    std::function<void()> onSentimentChosen;

    /** Back to the empty popover: no sentiment, no note, every button off, "Send" disabled. */
    void reset();

    /** Fills the chips with the current sentiment's tags, all off. */
    void refreshTagChips();

    /** Collects the choice and hands it to onSubmit. */
    void submit();

    const juce::String& getSentimentId() const noexcept { return sentimentId; }
    bool hasSentiment() const noexcept { return sentimentId.isNotEmpty(); }
    int getVisibleChipCount() const noexcept { return visibleChipCount; }

    /** The heights the panel gives the popover before and after a sentiment is chosen. */
    static constexpr int closedHeight = 116;
    static constexpr int expandedHeight = 168;
    int getPreferredHeight() const noexcept { return hasSentiment() ? expandedHeight : closedHeight; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

    std::array<juce::TextButton, 3> sentimentButtons;
    std::array<juce::TextButton, 6> tagChips;
    std::array<juce::String, 6> tagIds;
    FocusCaretTextEditor noteEditor;
    juce::TextButton sendButton { "Send" }, closeButton { "Close" };

    static constexpr int maxNoteLength = 2048;

private:
    void chooseSentiment (int index);

    /** The light skin paints the note box and the "on" faces light: their text takes the
        skin's own text colour there, where the fixed light text would vanish.
    */
    void applySkinTextColours();

    juce::String sentimentId;
    int visibleChipCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenesisFeedbackPopover)
};

} // namespace orvane::intent
