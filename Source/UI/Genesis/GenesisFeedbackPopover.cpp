/*
 * Draws a small speech-bubble button and runs a popover that collects a sentiment, optional tags
 * and an optional note. Choosing a sentiment stores its id, enables Send and refills the tag
 * chips, which also lays the popover out again. Send hands the id, the chosen tag ids and the note
 * to onSubmit. The popover neither hides nor clears itself after Send or Close; that is left to
 * the callbacks' owner, with reset restoring the empty state. Text colours depend on the skin, so
 * they are applied again whenever the look and feel or the parent changes.
 */
#include "GenesisFeedbackPopover.h"

#include "GenesisPanelColours.h"
#include "UI/Foundation/SkinColourScheme.h"

namespace orvane::intent
{
namespace
{
    juce::Colour rgba (float r, float g, float b, float a) { return juce::Colour::fromFloatRGBA (r, g, b, a); }

    // Each entry holds the text on the chip, then the id that submit passes on. Rewording a label
    // leaves the submitted data as it is; changing an id does not.
    constexpr std::array<FeedbackChoice, 4> positiveTags { { { "Nailed it", "nailed_it" },
                                                             { "Great tone", "great_tone" },
                                                             { "Useful as-is", "useful_as_is" },
                                                             { "Other", "other" } } };
    constexpr std::array<FeedbackChoice, 4> mixedTags { { { "Great start", "great_start" },
                                                          { "Needs more movement", "needs_more_movement" },
                                                          { "More variety", "more_variety" },
                                                          { "Other", "other" } } };
    constexpr std::array<FeedbackChoice, 4> negativeTags { { { "Missed request", "missed_request" },
                                                             { "Too static", "too_static" },
                                                             { "Wrong sound", "wrong_sound" },
                                                             { "Other", "other" } } };

    /** Light text on the popover's dark face; the light skin keeps its own text colour for
        what sits on the popover's skin-coloured background.
    */
    juce::Colour titleColour (const SkinColourScheme& scheme)
    {
        return scheme.isLightScheme() ? scheme.panel.textPrimary.withAlpha (1.0f) : genesisPalette::light;
    }
} // namespace

// The position in this array is also the button index that chooseSentiment receives. Each id must
// match a branch in getFeedbackTags, or choosing that sentiment would show no chips.
const std::array<FeedbackChoice, 3>& getFeedbackSentiments()
{
    static constexpr std::array<FeedbackChoice, 3> sentiments { { { "Love it", "positive" },
                                                                  { "Mixed", "mixed" },
                                                                  { "Not quite", "negative" } } };
    return sentiments;
}

// An unknown id, including the empty one before a choice is made, gives an empty array, which
// refreshTagChips turns into a popover without chips.
juce::Array<FeedbackChoice> getFeedbackTags (const juce::String& sentimentId)
{
    const std::array<FeedbackChoice, 4>* tags = nullptr;

    if (sentimentId == "positive")
        tags = &positiveTags;
    else if (sentimentId == "mixed")
        tags = &mixedTags;
    else if (sentimentId == "negative")
        tags = &negativeTags;

    if (tags == nullptr)
        return {};

    return { tags->data(), (int) tags->size() };
}

void styleFeedbackButton (juce::TextButton& button, bool primary)
{
    const auto on = primary ? genesisPalette::cyan : genesisPalette::orange;
    button.setColour (juce::TextButton::buttonColourId, rgba (0.025f, 0.033f, 0.044f, 0.92f));
    // The cast selects the 0..255 form of withAlpha, so 107 means about 0.42; the float form
    // expects 0..1.
    button.setColour (juce::TextButton::buttonOnColourId, on.withAlpha ((juce::uint8) 107));
    button.setColour (juce::TextButton::textColourOffId, genesisPalette::light.withAlpha ((juce::uint8) 173));
    button.setColour (juce::TextButton::textColourOnId, genesisPalette::light);
}

//==============================================================================
GenesisFeedbackIconButton::GenesisFeedbackIconButton() : juce::Button ("Genesis feedback")
{
    setTooltip ("Share feedback about this Genesis sound");
    // Keeps the keyboard focus where it is: the button does not take it, and a click on it does
    // not move it either.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

float GenesisFeedbackIconButton::bubbleAlpha (bool enabled, bool highlighted, bool down) noexcept
{
    // Disabled is tested first, so hover and press cannot brighten a disabled bubble; after that,
    // pressed wins over hovered.
    if (! enabled)
        return 0.22f;

    return down ? 0.95f : (highlighted ? 0.88f : 0.62f);
}

void GenesisFeedbackIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto c = makeGenesisPanelColours (getPanelSkinColourScheme (*this));
    const auto enabled = isEnabled();   // false too while a parent is disabled
    const auto dim = enabled ? 1.0f : 0.34f;
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The half-pixel inset leaves room for the edge, and the lower limit of 0 keeps a button less
    // than a pixel wide or high from getting a negative size.
    const juce::Rectangle<float> body { 0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) };

    // The shadow is the body's shape moved down one pixel and painted first, so the body covers
    // all but a thin rim at the bottom.
    g.setColour (withAlphaTimes (c.shadow, 0.55f * dim));
    g.fillRoundedRectangle (body.translated (0.0f, 1.0f), 5.0f);

    g.setGradientFill (juce::ColourGradient (withAlphaTimes (c.controlFace, dim), 0.0f, body.getY(),
                                             withAlphaTimes (c.panelBottom, dim), 0.0f, body.getBottom(), false));
    g.fillRoundedRectangle (body, 5.0f);

    g.setColour (withAlphaTimes (c.border, (highlighted ? 1.0f : 0.72f) * dim));
    // The 0.85 stroke is centred on its rectangle, so an inset of 0.95 puts its outer edge at
    // about 0.53, just inside the body's 0.5.
    g.drawRoundedRectangle ({ 0.95f, 0.95f, juce::jmax (0.0f, w - 1.9f), juce::jmax (0.0f, h - 1.9f) }, 5.0f, 0.85f);

    g.setColour (withAlphaTimes (c.highlight, 0.72f * dim));
    g.drawLine (4.5f, 1.5f, w - 4.5f, 1.5f, 0.6f);

    // The bubble, with its tail at the lower left.
    const juce::Rectangle<float> bubble { 6.5f, 6.0f, juce::jmax (0.0f, w - 13.0f), juce::jmax (0.0f, h - 14.0f) };
    const auto b = bubble.getBottom();
    juce::Path tail;
    // The tail is left open and only its two slanted sides are stroked, since the bubble's bottom
    // edge already closes it. In a button 24 high the bubble ends at y = 16 and the tip reaches
    // 18.5.
    tail.startNewSubPath (11.0f, b);
    tail.lineTo (9.5f, b + 2.5f);
    tail.lineTo (14.5f, b);

    // The bubble takes its whole alpha from bubbleAlpha, which already covers the disabled case,
    // so dim is not applied here.
    g.setColour (genesisPalette::cyan.withAlpha (bubbleAlpha (enabled, highlighted, down)));
    g.drawRoundedRectangle (bubble, 2.6f, 1.1f);
    g.strokePath (tail, juce::PathStrokeType (1.1f));

    if (highlighted)
    {
        g.setColour (genesisPalette::cyan.withAlpha (0.42f * dim));
        g.fillRoundedRectangle (5.5f, h - 2.1f, juce::jmax (0.0f, w - 11.0f), 0.9f, 0.45f);
    }
}

//==============================================================================
GenesisFeedbackPopover::GenesisFeedbackPopover()
{
    const auto& sentiments = getFeedbackSentiments();

    // The same k picks the button, its label and the index sent on click, so the buttons and
    // sentiments must stay equal in number and order.
    for (size_t k = 0; k < sentimentButtons.size(); ++k)
    {
        auto& button = sentimentButtons[k];
        button.setButtonText (sentiments[k].label);
        button.setClickingTogglesState (false);   // only a chosen sentiment is on
        button.onClick = [this, k] { chooseSentiment ((int) k); };
        styleFeedbackButton (button, true);
        addAndMakeVisible (button);
    }

    for (auto& chip : tagChips)
    {
        // Chips switch themselves on and off and have no click handler; their state is read only
        // when the feedback is submitted.
        chip.setClickingTogglesState (true);
        styleFeedbackButton (chip, false);
        addAndMakeVisible (chip);
    }

    noteEditor.setMultiLine (false);
    noteEditor.setInputRestrictions (maxNoteLength);
    noteEditor.setTextToShowWhenEmpty ("Anything else? (optional)", genesisPalette::grey.withAlpha ((juce::uint8) 166));
    noteEditor.setColour (juce::TextEditor::backgroundColourId, rgba (0.010f, 0.014f, 0.020f, 0.82f));
    noteEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    noteEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    noteEditor.setColour (juce::TextEditor::textColourId, genesisPalette::light.withAlpha ((juce::uint8) 230));
    addAndMakeVisible (noteEditor);

    styleFeedbackButton (sendButton, true);
    styleFeedbackButton (closeButton, false);
    sendButton.onClick = [this] { submit(); };
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (sendButton);
    addAndMakeVisible (closeButton);

    sendButton.setEnabled (false);
    // The chips were added visible and blank, so this call is needed to hide them. It runs last
    // because it also lays out the children set up above.
    refreshTagChips();
}

void GenesisFeedbackPopover::applySkinTextColours()
{
    const auto& scheme = getPanelSkinColourScheme (*this);
    const auto lightSkin = scheme.isLightScheme();
    const auto onText = lightSkin ? scheme.panel.textPrimary.withAlpha (1.0f) : genesisPalette::light;

    // The chips are listed one by one, so a chip added to the array needs an entry here too, or it
    // would keep the text colour from styleFeedbackButton.
    for (auto* button : { &sentimentButtons[0], &sentimentButtons[1], &sentimentButtons[2], &tagChips[0], &tagChips[1],
                          &tagChips[2], &tagChips[3], &tagChips[4], &tagChips[5], &sendButton, &closeButton })
        button->setColour (juce::TextButton::textColourOnId, onText);

    const auto noteText = (lightSkin ? scheme.panel.textPrimary.withAlpha (1.0f) : genesisPalette::light).withAlpha ((juce::uint8) 230);
    noteEditor.setColour (juce::TextEditor::textColourId, noteText);
    // In a JUCE text editor the colour id affects only text added later, so a note already typed
    // has to be recoloured separately.
    noteEditor.applyColourToAllText (noteText);
}

void GenesisFeedbackPopover::lookAndFeelChanged()
{
    applySkinTextColours();
}

void GenesisFeedbackPopover::parentHierarchyChanged()
{
    // During construction the popover has no parent to inherit a look and feel from, so the skin's
    // colours are applied once it is attached, and again if it moves.
    applySkinTextColours();
}

void GenesisFeedbackPopover::reset()
{
    // The id must be cleared before refreshTagChips runs, because that reads it to decide which
    // chips to show. No callback is fired from here.
    sentimentId.clear();
    noteEditor.clear();
    sendButton.setEnabled (false);

    for (auto& button : sentimentButtons)
        button.setToggleState (false, juce::dontSendNotification);

    refreshTagChips();
}

void GenesisFeedbackPopover::chooseSentiment (int index)
{
    // Taken before the id is overwritten, so that onSentimentChosen fires for the first choice
    // after construction or a reset, but not when the user switches from one sentiment to another.
    // The index must be 0..2; it is not checked.
    const auto hadSentiment = hasSentiment();
    sentimentId = getFeedbackSentiments()[(size_t) index].id;

    for (int j = 0; j < (int) sentimentButtons.size(); ++j)
        sentimentButtons[(size_t) j].setToggleState (j == index, juce::dontSendNotification);

    // This also switches every chip off, so clicking any sentiment, even the one already chosen,
    // drops the picked tags. The note is kept.
    refreshTagChips();
    sendButton.setEnabled (true);

    // Called last, so the callback finds the chips, the layout and the Send button already up to
    // date.
    if (! hadSentiment && onSentimentChosen)
        onSentimentChosen();
}

void GenesisFeedbackPopover::refreshTagChips()
{
    const auto tags = getFeedbackTags (sentimentId);
    // Limits the count to the chips that exist. Four tags use the first four chips, and the rest
    // are hidden with an empty text and id.
    visibleChipCount = juce::jmin (tags.size(), (int) tagChips.size());

    for (int j = 0; j < (int) tagChips.size(); ++j)
    {
        auto& chip = tagChips[(size_t) j];
        const auto shown = j < visibleChipCount;
        chip.setVisible (shown);
        // Without this, a chip picked under one sentiment would stay on under its new label and
        // submit a tag the user never chose.
        chip.setToggleState (false, juce::dontSendNotification);
        chip.setButtonText (shown ? tags[j].label : "");
        tagIds[(size_t) j] = shown ? tags[j].id : "";
    }

    // The popover's size has not changed, so JUCE would not call resized by itself. The repaint is
    // needed because the hint text depends on whether a sentiment is chosen.
    resized();
    repaint();
}

void GenesisFeedbackPopover::submit()
{
    juce::StringArray tags;

    // Ids are added in chip order, and both the list and the note may be empty. The note is passed
    // as typed, without trimming.
    for (int j = 0; j < (int) tagChips.size(); ++j)
        if (tagChips[(size_t) j].isVisible() && tagChips[(size_t) j].getToggleState())
            tags.add (tagIds[(size_t) j]);

    if (onSubmit)
        onSubmit (sentimentId, tags, noteEditor.getText());
}

//==============================================================================
void GenesisFeedbackPopover::resized()
{
    // Rows are dealt from the top, with margins of 10 at the sides and 7 above and below. The full
    // layout needs a height of 92 without chips (14 + 21 + 24 + 8 + 25) and 142 with them (14 + 21
    // + 24 + 6 + 46 + 6 + 25).
    const auto innerWidth = juce::jmax (0.0f, (float) getWidth() - 20.0f);
    auto left = juce::jmax (0.0f, (float) getHeight() - 14.0f);
    auto y = 7.0f;
    // Hands out the next band and its top, never more than what is left, so a low popover loses
    // its bottom rows first. At height 100 with chips, 86 is available, the first three bands use
    // 51, the chips get 35 instead of 46, and the note row gets 0.
    const auto take = [&left, &y] (float nominal)
    {
        const auto taken = juce::jmax (0.0f, juce::jmin (nominal, left));
        const auto top = y;
        left -= taken;
        y += taken;
        return std::pair { top, taken };
    };
    const auto place = [] (juce::Component& c, float x, float top, float width, float height)
    {
        // Negative sizes are raised to 0 here, so the callers need not check; the note editor's
        // width, for example, would go below 0 in a popover narrower than 138.
        c.setBounds (juce::Rectangle<float> { x, top, juce::jmax (0.0f, width), juce::jmax (0.0f, height) }.toNearestInt());
    };

    take (21.0f);   // the title band

    const auto [rowTop, rowHeight] = take (24.0f);
    // Three buttons with two gaps of 5: at a width of 300, innerWidth is 280, each button is 90
    // wide, and they start at 10, 105 and 200.
    const auto sentimentWidth = juce::jmax (0.0f, (innerWidth - 10.0f) / 3.0f);
    for (int k = 0; k < 3; ++k)
    {
        const auto x = (float) k * (sentimentWidth + 5.0f);
        place (sentimentButtons[(size_t) k], 10.0f + x, rowTop, juce::jmin (sentimentWidth, innerWidth - x), rowHeight);
    }

    if (visibleChipCount == 0)
        take (8.0f);
    else
    {
        take (6.0f);
        const auto [chipTop, chipHeight] = take (46.0f);
        const auto columns = juce::jmin (visibleChipCount, 3);
        // One gap fewer than there are columns: at an innerWidth of 280 with three columns, (280 -
        // 12 + 4) / 3 gives about 90.7.
        const auto chipWidth = (innerWidth - 4.0f * (float) columns + 4.0f) / (float) columns;
        const auto twoRows = visibleChipCount > 3;
        // Two rows share the 46 with a gap of 4, so each is 21 high; with four tags, the fourth
        // chip sits alone under the first.
        const auto rowH = twoRows ? (chipHeight - 4.0f) / 2.0f : chipHeight;

        for (int j = 0; j < visibleChipCount; ++j)
        {
            const auto column = j % 3, row = j / 3;
            place (tagChips[(size_t) j], 10.0f + (float) column * (chipWidth + 4.0f), chipTop + (float) row * (rowH + 4.0f),
                   chipWidth, rowH);
        }

        take (6.0f);
    }

    const auto [bottomTop, bottomHeight] = take (25.0f);
    // Placed from the right edge, leaving the editor whatever remains: at a width of 300, Close
    // starts at 236, Send at 178, and the note runs from 10 to 172.
    const auto closeX = 10.0f + innerWidth - 54.0f;
    const auto sendX = closeX - 4.0f - 54.0f;
    place (closeButton, closeX, bottomTop, 54.0f, bottomHeight);
    place (sendButton, sendX, bottomTop, 54.0f, bottomHeight);
    place (noteEditor, 10.0f, bottomTop, sendX - 6.0f - 10.0f, bottomHeight);
}

void GenesisFeedbackPopover::paint (juce::Graphics& g)
{
    const auto& scheme = getPanelSkinColourScheme (*this);
    const auto c = makeGenesisPanelColours (scheme);
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto area = getLocalBounds().toFloat().reduced (0.5f);

    g.setGradientFill (juce::ColourGradient (c.surfaceRaised.withAlpha ((juce::uint8) 250), 0.0f, 0.0f,
                                             c.panelBottom.withAlpha ((juce::uint8) 250), 0.0f, h, false));
    g.fillRoundedRectangle (area, 7.0f);
    g.setColour (withAlphaTimes (c.border, 0.9f));
    g.drawRoundedRectangle (area, 7.0f, 1.0f);
    g.setColour (withAlphaTimes (c.highlight, 0.7f));
    g.drawLine (7.5f, 1.5f, w - 7.5f, 1.5f, 0.6f);

    const auto text = titleColour (scheme);
    g.setColour (text.withAlpha ((juce::uint8) 224));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    // The title lies within the 21-pixel band that resized leaves free at the top, so the two must
    // be changed together.
    g.drawText ("How was this sound?", juce::Rectangle<float> (12.0f, 7.0f, juce::jmax (0.0f, w - 24.0f), 16.0f),
                juce::Justification::centredLeft, false);

    // The hint is shown only until a sentiment is chosen; its place is then needed for the tag
    // chips.
    if (! hasSentiment())
    {
        g.setColour (genesisPalette::grey.withAlpha ((juce::uint8) 148));
        g.setFont (juce::Font (8.6f, juce::Font::plain));
        g.drawText ("Choose a sentiment to reveal focused tags.",
                    juce::Rectangle<float> (12.0f, 50.0f, juce::jmax (0.0f, w - 24.0f), 13.0f),
                    juce::Justification::centredLeft, false);
    }
}

} // namespace orvane::intent
