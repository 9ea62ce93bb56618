#pragma once

#include "UI/Foundation/FocusCaretTextEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvane::help { class FeatureHelpHotspot; }

/*  A page that lists a set of parameters as labelled controls: a slider for continuous values,
    a drop-down for choices and a switch for on/off values, each bound to its parameter. It
    stands in for a page whose own panel is not part of the build, so that every parameter the
    page owns stays reachable. A search field narrows long lists by name.

    Rows are made only for the visible part of the list and re-bound as it scrolls, so a page
    of a thousand parameters costs no more than a page of twenty. It paints with the colours of
    the look-and-feel it inherits. Message thread only.

    Under another page's controls it lies folded in a strip with room for a row or two. A
    folded list too short for its rows draws no scroll bar thumb, so whenever the strip counts
    more parameters than its fold shows, its SHOW ALL button opens it over the area the page
    gives it, as tall as its rows need, and SHOW LESS folds it back.
*/
class CopperWrenAudioProcessor;

/** Makes a slider bound to a parameter show the parameter's readout text ("+1.5 kHz", "C4") where
    one is known, else the parameter's own text with at most three decimals. Call it after the
    attachment is made (the attachment sets the slider's text function).
*/
void useParameterReadoutText (juce::Slider& slider, juce::RangedAudioParameter& parameter);

class StandInPage : public juce::Component,
                    private juce::ListBoxModel
{
public:
    /** title names the page; note, when not empty, says what else the page will hold. With a
        processor, a right-click on a row offers the parameter's MIDI learn items. An empty
        title makes a compact list for a narrow card: no title row and no frame, each row with
        the name above its control.
    */
    StandInPage (juce::AudioProcessorValueTreeState& state, const juce::String& title, juce::StringArray parameterIds,
                 const juce::String& note = {}, CopperWrenAudioProcessor* processor = nullptr);
    ~StandInPage() override;

    /** Places the page in its parent (both areas in the parent's coordinates): folded in
        `folded`, or, once opened, over `open` from its bottom up, only as tall as the rows need.
        Call it from the parent's resized(); the page keeps whether it is open.
    */
    void setFoldedAndOpenBounds (juce::Rectangle<int> folded, juce::Rectangle<int> open);

    /** Opens the list over the open area (SHOW ALL), or folds it back (SHOW LESS). A list whose
        rows all fit its fold stays folded.
    */
    void setExpanded (bool shouldBeExpanded);
    bool isExpanded() const noexcept { return expanded; }

    /** SHOW ALL or SHOW LESS, shown while the fold has no room for every row or the list is open. */
    juce::TextButton& getShowAllButton() noexcept { return showAllButton; }

    /** Gives the page a help mark in its title row for the help record (and section). */
    void setHelpHotspot (const juce::String& helpId, const juce::String& sectionKey = {});

    /** Shows or hides the page's help mark (help mode). */
    void setFeatureHelpVisible (bool visible);

    /** Shows only the parameters whose name contains the text (any case); empty shows all. */
    void setFilterText (const juce::String& text);

    const juce::StringArray& getParameterIds() const noexcept { return allIds; }
    const juce::StringArray& getShownIds() const noexcept { return shownIds; }

    /** What the page says in place of its rows when the search finds nothing ("" otherwise). */
    const juce::String& getEmptyMessage() const noexcept { return emptyMessage; }
    const juce::String& getTitle() const noexcept { return title; }

    /** What the title row says beside the title: the note, else the count of parameters. */
    juce::String getSubtitle() const;

    /** How many rows the list shows at its height. */
    int getNumRowsShown() const { return list.getNumRowsOnScreen(); }

    /** The right-click menu of a parameter's row; its result goes to handleContextMenuResult. */
    juce::PopupMenu buildContextMenu (const juce::String& parameterId);
    void handleContextMenuResult (int result, const juce::String& parameterId);

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

    static constexpr int rowHeight = 30;
    static constexpr int compactRowHeight = 45;

    bool isCompact() const noexcept { return title.isEmpty(); }

private:
    class Row;

    int getHeightForAllRows() const;
    bool foldHoldsAllRows() const;
    void placeFoldedOrOpen();

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;

    juce::AudioProcessorValueTreeState& state;
    CopperWrenAudioProcessor* processor;
    const juce::String title, note;
    juce::StringArray allIds, shownIds;
    juce::String emptyMessage;
    FocusCaretTextEditor search;
    juce::TextButton showAllButton { "SHOW ALL" };
    juce::Rectangle<int> foldedBounds, openBounds;
    bool expanded = false;
    juce::ListBox list;
    std::unique_ptr<orvane::help::FeatureHelpHotspot> helpHotspot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandInPage)
};
