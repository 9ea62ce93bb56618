/*
 * Puts a question card over a host component and reports the answer once through a callback. show
 * creates the dialog as a modal child that covers the host; button clicks, button keys, Return in
 * the text field and Escape all end in answer, which passes on the chosen result and the field's
 * text. If the dialog goes without an answer, the destructor reports result 0 instead. resized
 * works out the card, the text areas and the button row, and paint draws from those stored areas,
 * so layout must run before painting.
 */
#include "UI/Foundation/OrvaneDialog.h"

#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"

namespace
{
constexpr int cardWidth = 380;
constexpr int padding = 18;
constexpr int iconSize = 22;
constexpr int iconGap = 10;
constexpr int titleHeight = 24;
constexpr int rowGap = 12;
constexpr int fieldHeight = 28;
constexpr int buttonWidth = 96;
constexpr int buttonHeight = 28;
constexpr int buttonGap = 8;
constexpr float cardCorner = 8.0f;

// An icon with no glyph gets no room in resized, which leaves iconArea empty, and paint then skips
// the circle as well.
const char* glyphFor (juce::MessageBoxIconType icon)
{
    switch (icon)
    {
        case juce::MessageBoxIconType::QuestionIcon: return "?";
        case juce::MessageBoxIconType::WarningIcon: return "!";
        case juce::MessageBoxIconType::InfoIcon: return "i";
        case juce::MessageBoxIconType::NoIcon:
        default: return "";
    }
}
} // namespace

//==============================================================================
OrvaneDialog* OrvaneDialog::show (juce::Component& host, const Request& request, Callback onAnswer)
{
    // The dialog owns itself from here: the modal manager deletes it after an answer, or
    // componentBeingDeleted does when the host goes first. The returned pointer is only borrowed
    // and must not be kept past either event.
    auto* dialog = new OrvaneDialog (request, std::move (onAnswer));
    dialog->host = &host;
    host.addComponentListener (dialog);
    host.addChildComponent (dialog);
    dialog->setBounds (host.getLocalBounds());
    // Focus needs a dialog on screen (a host painted off screen has none to give).
    const auto onScreen = host.isShowing();
    // The last argument hands deletion to the modal manager, so a caller must not delete the
    // dialog after it has been dismissed.
    dialog->enterModalState (onScreen, nullptr, true);
    dialog->setVisible (true);
    dialog->toFront (onScreen);

    if (auto* field = dialog->getTextField(); field != nullptr && onScreen)
        field->grabKeyboardFocus();

    return dialog;
}

OrvaneDialog::OrvaneDialog (const Request& r, Callback callback)
    : request (r),
      onAnswer (std::move (callback)),
      titleFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 20.0f, juce::Font::bold)),
      messageFont (EmbeddedFonts::makeFont (EmbeddedFonts::verdana, 14.0f))
{
    setWantsKeyboardFocus (true);

    if (request.textFieldName.isNotEmpty())
    {
        textField = std::make_unique<juce::TextEditor> (request.textFieldName);
        textField->setText (request.textFieldText, false);
        textField->setFont (messageFont);
        textField->setSelectAllWhenFocused (true);
        // The editor takes Return before keyPressed could see it, so the first button whose key is
        // Return is looked up here. Without such a button Return does nothing.
        textField->onReturnKey = [this] {
            for (const auto& b : request.buttons)
                if (b.key.isKeyCode (juce::KeyPress::returnKey))
                    return answer (b.result);
        };
        // Going through keyPressed lets a button bound to Escape give its own result before the
        // fallback of 0 applies.
        textField->onEscapeKey = [this] { keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); };
        addAndMakeVisible (*textField);
    }

    // buttons keeps the order of request.buttons; getButton's index and the row in resized both
    // depend on that.
    for (const auto& b : request.buttons)
    {
        auto button = std::make_unique<juce::TextButton> (b.text);
        const auto result = b.result;
        button->onClick = [this, result] { answer (result); };
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }
}

OrvaneDialog::~OrvaneDialog()
{
    if (host != nullptr)
        host->removeComponentListener (this);

    // A host that goes while the question is open: the question was not answered.
    if (! answered && onAnswer)
        std::exchange (onAnswer, {}) (0, textField != nullptr ? textField->getText() : juce::String());
}

void OrvaneDialog::componentBeingDeleted (juce::Component& component)
{
    // The dialog goes with its host (the editor closing while the question is open).
    if (&component == host)
    {
        // Clearing host keeps the destructor from unregistering a second time from a component
        // that is being destroyed. The delete must stay last, since no member may be touched after
        // it.
        host->removeComponentListener (this);
        host = nullptr;
        delete this;
    }
}

juce::TextButton* OrvaneDialog::getButton (int index) noexcept
{
    return juce::isPositiveAndBelow (index, (int) buttons.size()) ? buttons[(size_t) index].get() : nullptr;
}

// Only the first call counts, so a second click or key press cannot run the callback again. The
// callback and the text are moved into locals and the call comes last, so a callback that destroys
// the host, and this dialog with it, leaves nothing here to be read afterwards.
void OrvaneDialog::answer (int result)
{
    if (answered)
        return;

    // Set before anything else so that the destructor does not report 0 on top of this answer.
    answered = true;
    const auto text = textField != nullptr ? textField->getText() : juce::String();
    auto callback = std::exchange (onAnswer, {});
    setVisible (false);

    // The modal manager deletes the dialog once it has taken it off its stack.
    if (isCurrentlyModal (false))
        exitModalState (result);

    if (callback)
        callback (result, text);
}

const SkinColourScheme& OrvaneDialog::scheme() const
{
    return findSkinColourScheme (*this);
}

//==============================================================================
int OrvaneDialog::measureMessageHeight (int width) const
{
    if (request.message.isEmpty() || width <= 0)
        return 0;

    // Uses the same font and word wrap as paint, so the measured height fits what is drawn;
    // rounding up keeps the last line from being cut.
    juce::AttributedString text;
    text.append (request.message, messageFont);
    text.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout (text, (float) width);
    return (int) std::ceil (layout.getHeight());
}

void OrvaneDialog::resized()
{
    // Each button is as wide as its text needs (at least buttonWidth); the card widens when the
    // row needs more than its own width.
    std::vector<int> buttonWidths;
    auto rowWidth = 0;

    for (auto& b : buttons)
    {
        const auto textWidth = getLookAndFeel().getTextButtonFont (*b, buttonHeight).getStringWidthFloat (b->getButtonText());
        // 24 is the room around the text: a text 100.3 wide gives 101 + 24 = 125, while one 50
        // wide gives 74 and is raised to 96.
        buttonWidths.push_back (juce::jmax (buttonWidth, (int) std::ceil (textWidth) + 24));
        rowWidth += buttonWidths.back() + (rowWidth > 0 ? buttonGap : 0);
    }

    // The host's width has the last word. Four buttons of 96 make a row of 408, so the card grows
    // from 380 to 444, but in a host 400 wide it stops at 364.
    const auto width = juce::jmin (juce::jmax (cardWidth, rowWidth + 2 * padding), getWidth() - 2 * padding);
    const auto inner = juce::jmax (0, width - 2 * padding);
    const auto messageHeight = measureMessageHeight (inner);
    // With no message and no field this is 18 + 24 + 12 + 0 + 12 + 28 + 18 = 112; a field adds 40.
    auto height = padding + titleHeight + rowGap + messageHeight + rowGap + buttonHeight + padding;

    if (textField != nullptr)
        height += fieldHeight + rowGap;

    card = getLocalBounds().withSizeKeepingCentre (juce::jmax (0, width), juce::jmin (height, getHeight()));

    auto area = card.reduced (padding);
    auto titleRow = area.removeFromTop (titleHeight);

    if (juce::String (glyphFor (request.icon)).isNotEmpty())
    {
        iconArea = titleRow.removeFromLeft (iconSize).withSizeKeepingCentre (iconSize, iconSize);
        titleRow.removeFromLeft (iconGap);
    }
    else
    {
        iconArea = {};
    }

    titleArea = titleRow;
    area.removeFromTop (rowGap);
    messageArea = area.removeFromTop (messageHeight);

    if (textField != nullptr)
    {
        area.removeFromTop (rowGap);
        textField->setBounds (area.removeFromTop (fieldHeight));
    }

    auto buttonRow = area.removeFromBottom (buttonHeight);

    // Filled from the right in reverse, so the first button ends up leftmost in a right-aligned
    // row.
    for (auto i = (int) buttons.size() - 1; i >= 0; --i)
    {
        buttons[(size_t) i]->setBounds (buttonRow.removeFromRight (buttonWidths[(size_t) i]));
        buttonRow.removeFromRight (buttonGap);
    }

    const auto& colours = scheme();

    // Text keeps the colour it was typed in: the field's text takes the skin's once in place.
    if (textField != nullptr)
        textField->applyColourToAllText (textField->findColour (juce::TextEditor::textColourId), true);

    // The first button gets the accent outline and the raised look of the main choice. Colours are
    // set here rather than in the constructor so that each layout takes them from the current
    // scheme.
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto& b = *buttons[i];
        b.setColour (juce::TextButton::buttonColourId, i == 0 ? colours.panel.surface : colours.panel.surfaceSunken);
        b.setColour (juce::TextButton::textColourOffId, colours.panel.textPrimary.withAlpha (1.0f));
        b.setColour (juce::ComboBox::outlineColourId, i == 0 ? colours.header.menuAccent : colours.panel.outline);
    }
}

void OrvaneDialog::paint (juce::Graphics& g)
{
    const auto& colours = scheme();
    const auto& panel = colours.panel;

    g.fillAll (panel.scrim);

    const auto cardArea = card.toFloat();
    g.setColour (panel.shadow.withAlpha (0.5f));
    g.fillRoundedRectangle (cardArea.translated (0.0f, 3.0f).expanded (2.0f), cardCorner + 2.0f);
    g.setColour (panel.surfaceRaised.withAlpha (1.0f));
    g.fillRoundedRectangle (cardArea, cardCorner);
    g.setColour (colours.header.menuAccent);
    // Half a pixel inwards keeps the one-pixel outline inside the card's edge.
    g.drawRoundedRectangle (cardArea.reduced (0.5f), cardCorner, 1.0f);

    if (! iconArea.isEmpty())
    {
        const auto iconColour = request.icon == juce::MessageBoxIconType::WarningIcon ? colours.status.warning
                                                                                      : colours.header.menuAccent;
        const auto circle = iconArea.toFloat().reduced (1.0f);
        g.setColour (iconColour);
        g.drawEllipse (circle, 1.6f);
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f, juce::Font::bold));
        g.drawText (glyphFor (request.icon), iconArea, juce::Justification::centred, false);
    }

    g.setColour (panel.textPrimary.withAlpha (1.0f));
    g.setFont (titleFont);
    g.drawText (request.title, titleArea, juce::Justification::centredLeft, true);

    if (! messageArea.isEmpty())
    {
        juce::AttributedString text;
        text.append (request.message, messageFont, panel.textPrimary);
        text.setWordWrap (juce::AttributedString::byWord);
        text.draw (g, messageArea.toFloat());
    }
}

bool OrvaneDialog::keyPressed (const juce::KeyPress& key)
{
    for (const auto& b : request.buttons)
    {
        // Buttons without a key are skipped. The method returns straight after answer because the
        // callback may have destroyed the dialog, and request.buttons with it.
        if (b.key.isValid() && b.key == key)
        {
            answer (b.result);
            return true;
        }
    }

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        answer (0);
        return true;
    }

    return false;
}

// Keeps the scrim over the whole host; the new bounds lead to resized, which centres the card
// again.
void OrvaneDialog::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

// show sets the bounds while the dialog is still hidden, so layout and colours are worked out
// again as it appears. Hiding it in answer does nothing here.
void OrvaneDialog::visibilityChanged()
{
    if (isVisible())
        resized();
}

void OrvaneDialog::mouseDown (const juce::MouseEvent&)
{
    // A click beside the card stays with the dialog.
}
