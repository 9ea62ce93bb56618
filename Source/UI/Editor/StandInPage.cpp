/*
 * Builds a scrolling list of parameter rows from a fixed list of ids, each row binding one control
 * to one parameter through a value tree attachment. The ids are held twice: allIds keeps the full
 * set and sizes the page, while shownIds is the filtered copy that the list model reads. A filter
 * change rebuilds shownIds and then updates the list, which hands its recycled rows back to be
 * bound to other ids. Folding and opening only move the page within its parent, using the two
 * areas the parent gave. An empty title selects the compact form, and layout, painting, search and
 * folding branch on it.
 */
#include "StandInPage.h"

#include "FeatureHelpHotspot.h"
#include "ControlContextMenu.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/ControlContextMenuServices.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/OrvaneNoteDnaPlainSlider.h"
#include "UI/Foundation/ParameterValueFormatting.h"

namespace
{
constexpr int headerHeight = 40;
constexpr int margin = 10;
constexpr int listInset = 4;
constexpr int labelWidth = 260;
constexpr int compactNameHeight = 15;
constexpr int compactValueWidth = 72;
} // namespace

// The text function tries the shared readout format first and falls back to the parameter's own
// text. It holds a plain pointer to the parameter, so the parameter must outlive the slider's use
// of the function; the id is held as a copy.
void useParameterReadoutText (juce::Slider& slider, juce::RangedAudioParameter& parameter)
{
    const auto id = parameter.getParameterID();
    auto* p = &parameter;

    slider.textFromValueFunction = [p, id] (double value)
    {
        const auto formatted = formatParameterValue (id, (float) value, p, nullptr);

        if (formatted.formatted)
            return formatted.text;

        // getText expects a normalised value, so the slider's real value is converted first. With
        // a plain number such as "0.5000000" the text becomes "0.500" and then "0.5"; 2.0 goes
        // through "2.000" and "2." to "2". Text with a unit or without a decimal point is returned
        // as it is.
        const auto own = p->getText (p->convertTo0to1 ((float) value), 32);

        // A plain number of the parameter's default form can carry seven decimals.
        if (own.containsOnly ("-0123456789.") && own.containsChar ('.'))
            return juce::String (value, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

        return own;
    };

    // Refreshes the box at once; it would otherwise keep the text made by the earlier function
    // until the value next changed.
    slider.updateText();
}

//==============================================================================
/** A horizontal bar: the value fills the track from the left, in the skin's control colours. */
class RowSlider final : public OrvaneNoteDnaPlainSlider
{
public:
    void paint (juce::Graphics& g) override
    {
        // The look-and-feel's layout leaves out the value box, so the bar keeps clear of it. Seven
        // pixels come off the top and the bottom: bounds 24 high give a bar 10 high.
        const auto track = getLookAndFeel().getSliderLayout (*this).sliderBounds.toFloat().reduced (0.0f, 7.0f);

        if (track.isEmpty())
            return;

        const auto& controls = findSkinColourScheme (*this).controls;
        // The proportion follows the slider's skew, so the bar ends where a drag would put the
        // thumb, not at the plain ratio of value to range.
        const auto proportion = (float) valueToProportionOfLength (getValue());
        const auto end = track.getX() + track.getWidth() * juce::jlimit (0.0f, 1.0f, proportion);

        g.setColour (controls.trackBackground);
        g.fillRoundedRectangle (track, 3.0f);
        g.setColour (controls.controlAccent.withMultipliedAlpha (0.45f));
        g.fillRoundedRectangle (track.withRight (end), 3.0f);
        g.setColour (controls.controlThumb);
        // The thumb is 3 wide, centred on the end of the fill, and stands 3 pixels out above and
        // below the track.
        g.fillRoundedRectangle (juce::Rectangle<float> (end - 1.5f, track.getY() - 3.0f, 3.0f, track.getHeight() + 6.0f), 1.5f);
    }
};

//==============================================================================
/** One list row: the parameter's name and a control bound to it. */
class StandInPage::Row : public juce::Component
{
public:
    // The three kinds of control are made once, as hidden children, and bind shows the one that
    // fits. This lets a row be recycled for a parameter of another kind.
    Row (StandInPage& p, juce::AudioProcessorValueTreeState& s) : page (p), state (s)
    {
        name.setJustificationType (juce::Justification::centredLeft);
        // Clicks on the name fall through to the row, so its right-click menu opens there too.
        name.setInterceptsMouseClicks (false, false);

        if (page.isCompact())
            name.setFont (EmbeddedFonts::makeFont (juce::Font::getDefaultSansSerifFontName(), 12.0f));
        addAndMakeVisible (name);
        addChildComponent (slider);
        addChildComponent (choice);
        addChildComponent (toggle);
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, page.isCompact() ? compactValueWidth : 110, rowHeight - 8);

        // Mouse events go to the innermost component. Listening to the controls and their children
        // brings right-clicks on them, the slider's value box included, to mouseDown.
        for (auto* c : { static_cast<juce::Component*> (&slider), static_cast<juce::Component*> (&choice),
                         static_cast<juce::Component*> (&toggle) })
            c->addMouseListener (this, true);
    }

    // The list makes its rows when it first shows them, before they stand in the editor: there
    // they take the editor's look-and-feel, the slider its value box with it.
    void parentHierarchyChanged() override { sendLookAndFeelChange(); }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! e.mods.isRightButtonDown() || boundId.isEmpty())
            return;

        // The menu answers later, when the page may be gone or this row bound to another
        // parameter. So the callback keeps a safe pointer to the page and its own copy of the id,
        // and nothing of the row.
        juce::Component::SafePointer<StandInPage> safePage (&page);
        const auto id = boundId;
        page.buildContextMenu (id).showMenuAsync (contextMenuOptionsAt (*this, e.getScreenPosition(), page),
                                                  [safePage, id] (int result) {
                                                      if (safePage != nullptr)
                                                          safePage->handleContextMenuResult (result, id);
                                                  });
    }

    // Points the row at another parameter. The list calls this at every refresh, so the same id
    // returns early and keeps its attachment, which leaves a drag in progress undisturbed.
    void bind (const juce::String& parameterId)
    {
        if (parameterId == boundId)
            return;

        // The old attachments must go before the controls are set up again: one still listening
        // would write the new parameter's value into the old parameter.
        sliderAttachment.reset();
        choiceAttachment.reset();
        toggleAttachment.reset();
        slider.setVisible (false);
        choice.setVisible (false);
        toggle.setVisible (false);
        // Stored before the lookup, so an id without a parameter leaves the controls hidden and is
        // not looked up again at the next refresh.
        boundId = parameterId;

        auto* parameter = state.getParameter (parameterId);

        if (parameter == nullptr)
            return;

        name.setText (parameter->getName (64), juce::dontSendNotification);

        if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        {
            choice.clear (juce::dontSendNotification);
            // The items must be in place before the attachment is made, since it selects the
            // current one. Ids start at 1 because a combo box reads 0 as no selection.
            choice.addItemList (c->choices, 1);
            choiceAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, parameterId, choice);
            choice.setVisible (true);
        }
        else if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        {
            toggleAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterId, toggle);
            toggle.setVisible (true);
        }
        else
        {
            sliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, slider);

            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                useParameterReadoutText (slider, *ranged);

            slider.setVisible (true);
        }

        resized();
    }

    void resized() override
    {
        // The three controls share one area, as one at most is visible. A compact row of 45 loses
        // 6 to the inset, which leaves 15 for the name and 24 for the control below it.
        auto area = getLocalBounds().reduced (page.isCompact() ? 4 : margin, 3);
        name.setBounds (page.isCompact() ? area.removeFromTop (compactNameHeight) : area.removeFromLeft (labelWidth));
        slider.setBounds (area);
        choice.setBounds (area.withWidth (juce::jmin (area.getWidth(), 320)));
        toggle.setBounds (area.withWidth (juce::jmin (area.getWidth(), 60)));
    }

    juce::String boundId;

private:
    StandInPage& page;
    juce::AudioProcessorValueTreeState& state;
    juce::Label name;
    RowSlider slider;
    juce::ComboBox choice;
    juce::ToggleButton toggle;
    // Declared after the controls they refer to, so they are destroyed before them.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> choiceAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> toggleAttachment;
};

//==============================================================================
StandInPage::StandInPage (juce::AudioProcessorValueTreeState& s, const juce::String& pageTitle, juce::StringArray ids,
                          const juce::String& pageNote, CopperWrenAudioProcessor* p)
    : state (s), processor (p), title (pageTitle), note (pageNote), allIds (std::move (ids)), shownIds (allIds)
{
    search.setTextToShowWhenEmpty ("Search parameters", juce::Colours::grey);
    search.onTextChange = [this] { setFilterText (search.getText()); };
    // Twelve parameters or fewer are listed without a search field, and a compact page has none at
    // any length.
    search.setVisible (! isCompact() && allIds.size() > 12);
    addChildComponent (search);

    addChildComponent (showAllButton);
    showAllButton.onClick = [this] { setExpanded (! expanded); };

    list.setModel (this);
    list.setRowHeight (isCompact() ? compactRowHeight : rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (list);
}

StandInPage::~StandInPage()
{
    // The page is the list's model; detaching it keeps the list from calling into a page that is
    // being destroyed.
    list.setModel (nullptr);
}

void StandInPage::setFoldedAndOpenBounds (juce::Rectangle<int> folded, juce::Rectangle<int> open)
{
    foldedBounds = folded;
    openBounds = open;
    placeFoldedOrOpen();
}

void StandInPage::setExpanded (bool shouldBeExpanded)
{
    // A request to open is dropped when the fold already holds the rows, so the button's text and
    // the bounds stay those of the folded page.
    expanded = shouldBeExpanded && ! foldHoldsAllRows();
    showAllButton.setButtonText (expanded ? "SHOW LESS" : "SHOW ALL");
    placeFoldedOrOpen();
}

int StandInPage::getHeightForAllRows() const
{
    // Counts allIds, not shownIds, so a search changes neither the open height nor whether the
    // button is needed. Twenty parameters need 40 + 8 + 20 * 30 = 648 pixels.
    return headerHeight + 2 * listInset + allIds.size() * list.getRowHeight();
}

// A fold of 110 pixels holds two rows (108) but not three (138). Before any bounds are set the
// folded height is 0, so a titled page counts as too long.
bool StandInPage::foldHoldsAllRows() const
{
    // A compact list has no title row for the button: it is laid out to hold its rows.
    return isCompact() || getHeightForAllRows() <= foldedBounds.getHeight();
}

void StandInPage::placeFoldedOrOpen()
{
    // The button's visibility is settled before setBounds, because resized reads it to share out
    // the title row.
    const auto buttonShown = expanded || ! foldHoldsAllRows();
    const auto buttonChanged = buttonShown != showAllButton.isVisible();
    showAllButton.setVisible (buttonShown);

    if (expanded)
    {
        // The page grows upwards from the bottom of the open area and stops at its top. In an area
        // from 100 to 700, ten parameters need 348 pixels, so the top lies at 352. toFront puts it
        // above its siblings without taking the keyboard focus.
        setBounds (openBounds.withTop (juce::jmax (openBounds.getY(), openBounds.getBottom() - getHeightForAllRows())));
        toFront (false);
    }
    else
    {
        setBounds (foldedBounds);
    }

    // The title row makes room for the button even when the bounds stay the same.
    if (buttonChanged)
        resized();
}

juce::String StandInPage::getSubtitle() const
{
    return note.isNotEmpty() ? note : juce::String (allIds.size()) + (allIds.size() == 1 ? " parameter" : " parameters");
}

void StandInPage::setFilterText (const juce::String& text)
{
    // Writes the text back only when it differs, and without a notification, so a call from
    // onTextChange does not start another one.
    if (search.getText() != text)
        search.setText (text, false);

    const auto wanted = text.trim();
    shownIds.clear();

    // An id without a parameter is left out even when the filter is empty, so after the first call
    // shownIds can be shorter than allIds.
    for (const auto& id : allIds)
        if (auto* parameter = state.getParameter (id))
            if (wanted.isEmpty() || parameter->getName (64).containsIgnoreCase (wanted))
                shownIds.add (id);

    emptyMessage = shownIds.isEmpty() && wanted.isNotEmpty()
                       ? "No parameter matches \"" + wanted + "\". Clear the search to see all " + juce::String (allIds.size()) + "."
                       : juce::String();
    // updateContent re-reads the row count and re-binds the visible rows. The page repaints as
    // well because it draws the empty message itself, behind the list.
    list.updateContent();
    list.repaint();
    repaint();
}

juce::PopupMenu StandInPage::buildContextMenu (const juce::String& parameterId)
{
    juce::PopupMenu menu;
    addReadoutModeSection (menu, this);

    // The MIDI learn items need the processor; without one the menu holds the readout section
    // alone, and handleContextMenuResult drops its result.
    if (processor != nullptr)
        showMidiLearnMenu (menu, *processor, parameterId, true);

    return menu;
}

void StandInPage::handleContextMenuResult (int result, const juce::String& parameterId)
{
    if (processor != nullptr)
        handleMidiLearnMenuResult (result, *processor, parameterId);
}

void StandInPage::lookAndFeelChanged()
{
    // The search field's grey prompt holds 4.5:1 on the field as it lies on the page's face.
    const auto face = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId).brighter (0.05f);
    // The face must be the same colour that paint fills the page with. The field's own colour may
    // be translucent, so it is laid over the face before the contrast is measured.
    const auto field = face.overlaidWith (search.findColour (juce::TextEditor::backgroundColourId));
    search.setTextToShowWhenEmpty ("Search parameters", holdingContrast (juce::Colours::grey, field, textContrastRatio));
}

void StandInPage::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    const auto background = lf.findColour (juce::ResizableWindow::backgroundColourId);
    const auto text = lf.findColour (juce::Label::textColourId);

    if (isCompact())
        return;

    g.setColour (background.brighter (0.05f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
    g.setColour (text.withMultipliedAlpha (0.25f));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 6.0f, 1.0f);

    auto header = getLocalBounds().removeFromTop (headerHeight).reduced (margin, 0);
    g.setColour (text);
    const auto titleFont = EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 24.0f, juce::Font::bold);
    g.setFont (titleFont);
    g.drawText (title, header, juce::Justification::centredLeft, true);

    // The count in the skin's secondary text, which holds its contrast on every skin's panels.
    g.setColour (findSkinColourScheme (*this).panel.textSecondary);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f));
    // The subtitle starts 16 pixels past the title's measured width, so the measuring font must be
    // the one the title was drawn with.
    g.drawText (getSubtitle(), header.withTrimmedLeft (juce::roundToInt (titleFont.getStringWidthFloat (title)) + 16),
                juce::Justification::centredLeft, true);

    if (emptyMessage.isNotEmpty())
    {
        g.setColour (text.withMultipliedAlpha (0.8f));
        // Shows through the list, whose background is transparent and which has no rows at that
        // moment.
        g.drawFittedText (emptyMessage, list.getBounds().reduced (margin).removeFromTop (rowHeight * 2),
                          juce::Justification::centred, 2);
    }
}

void StandInPage::resized()
{
    auto area = getLocalBounds();

    if (isCompact())
    {
        list.setBounds (area);
        return;
    }

    // The title row is shared out from its right end: button, help mark, search field. Each slot
    // is cut from what the one before it left, so the order of these steps is the order on screen.
    auto header = area.removeFromTop (headerHeight).reduced (margin, 7);

    if (showAllButton.isVisible())
    {
        showAllButton.setBounds (header.removeFromRight (juce::jmax (80, showAllButton.getBestWidthForHeight (header.getHeight()))));
        header.removeFromRight (8);
    }

    if (helpHotspot != nullptr)
    {
        helpHotspot->setBounds (header.removeFromRight (24).withSizeKeepingCentre (24, 24));
        header.removeFromRight (8);
    }

    // The search field takes half of the remaining width up to 240: 200 of 400, and 240 from 480
    // on.
    search.setBounds (header.removeFromRight (juce::jmin (240, header.getWidth() / 2)));
    list.setBounds (area.reduced (listInset));
}

int StandInPage::getNumRows()
{
    return shownIds.size();
}

juce::Component* StandInPage::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    // The list hands over ownership of the existing component, so it must be returned or deleted.
    // A row past the end, asked for when the list is taller than its content, gets none.
    if (! juce::isPositiveAndBelow (row, shownIds.size()))
    {
        delete existing;
        return nullptr;
    }

    auto* rowComponent = dynamic_cast<Row*> (existing);

    if (rowComponent == nullptr)
    {
        delete existing;
        rowComponent = new Row (*this, state);
    }

    rowComponent->bind (shownIds[row]);
    return rowComponent;
}

void StandInPage::setHelpHotspot (const juce::String& helpId, const juce::String& sectionKey)
{
    helpHotspot = std::make_unique<orvane::help::FeatureHelpHotspot> (helpId, sectionKey);
    // The mark starts hidden until setFeatureHelpVisible shows it. Calling this again replaces and
    // destroys the former mark.
    addChildComponent (*helpHotspot);
    resized();
}

void StandInPage::setFeatureHelpVisible (bool visible)
{
    if (helpHotspot == nullptr)
        return;

    helpHotspot->show (visible);
}
