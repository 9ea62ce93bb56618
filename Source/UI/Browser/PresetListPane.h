#pragma once

#include "Presets/PresetQuery.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <unordered_map>

namespace orvane
{

/** The identity of a row across refreshes: source and file path, or source, pack and name for a
    record without a file.
*/
juce::String makePresetRowKey (const PresetInfo& preset);

/** The status or origin of a row: "INVALID XML - RECOVERABLE", "NEEDS REPAIR", the purchased
    pack, "Community", or empty.
*/
juce::String describePresetMeta (const PresetInfo& preset);

/** The favourite heart in the area, filled or stroked, in the colour. */
void drawFavouriteHeart (juce::Graphics& g, juce::Rectangle<float> area, bool filled, juce::Colour colour);

/** A list box that reports the row a plain Up or Down arrow reached. */
class KeyboardAwareListBox : public juce::ListBox
{
public:
    using juce::ListBox::ListBox;

    bool keyPressed (const juce::KeyPress&) override;

    std::function<void (int)> onArrowKeySelection;
};

/** Five stars the user sets by clicking or dragging. */
class StarRating : public juce::Component
{
public:
    /** Shows the rating (0 to 5) without reporting it. */
    void setRating (int newRating);
    int getRating() const noexcept { return rating; }

    std::function<void (int)> onRatingChanged;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void setFromMouse (const juce::MouseEvent&);

    int rating = 0;
};

/** A round play button with a busy state (three dots). */
class StoreMediaPlayButton : public juce::TextButton
{
public:
    /** Repaints only when the value changes. */
    void setBusy (bool shouldBeBusy);
    bool isBusy() const noexcept { return busy; }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    bool busy = false;
};

/** The browser's centre column: a table of presets with column titles, painted row by row by
    the list box (components exist only for the visible rows), that reports selection, clicks,
    activation and favourite clicks and keeps the selection across refreshes. A double click
    activates the record its first click pressed, even when the rows were refilled between the
    two clicks. It never changes a record. Message thread.
*/
class PresetListPane : public juce::Component
    , public juce::ListBoxModel
{
public:
    PresetListPane();
    ~PresetListPane() override;

    std::function<void (const PresetInfo&)> onPresetSelected, onPresetClicked, onPresetActivated, onFavouriteToggled;

    /** Shows the rows (a short list: catalogue, similar presets), keeping the selected row when
        its key is still present.
    */
    void setPresets (std::vector<PresetInfo> newPresets);

    /** Shows rows of a shared record list by reference, as the library view hands them. */
    void setPresets (PresetList newPresets);

    const PresetList& getPresets() const noexcept { return presets; }

    /** Selects the record's row (found by its key) and reports it as selected when it was not
        already; with no such row, or no record, nothing stays selected. True when selected.
    */
    bool selectPreset (const PresetInfo* record);

    /** The text painted over an empty list. */
    void setEmptyText (const juce::String& text);

    /** Re-lays out and changes the row height only when the value changes. */
    void setCompact (bool shouldBeCompact);
    bool isCompact() const noexcept { return compact; }

    bool hasGroupedRows() const noexcept { return groupedRows; }

    struct ColumnLayout
    {
        juce::Rectangle<int> number, thumbnail, name, category, author, date, favourite;
    };

    /** The columns of a row of the width and height; a column not shown is empty. */
    ColumnLayout computeColumnLayout (int width, int height) const;

    /** The text of a row's date cell ("Jan 2024"), empty when the record has no time. */
    static juce::String formatPresetDate (const PresetInfo& preset);

    KeyboardAwareListBox& getListBox() noexcept { return listBox; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;

private:
    /** The record under a double click's first click. The rows may be refilled before the
        second (a scan merging, a query answered off the message thread), and the row number
        the second click lands on then names another record, or none.
    */
    struct PressedRecord
    {
        PresetInfo record;
        juce::Time pressedAt;
    };

    struct RowCache
    {
        juce::Image thumbnail;
        bool thumbnailSelected = false;
        juce::String date;
        bool hasDate = false;
    };

    int getRowBaseHeight() const noexcept;
    int getVisibleRowWidth() const noexcept;
    bool isInFavouriteColumn (const juce::MouseEvent&) const;
    const PresetInfo* rowAt (int row) const noexcept;
    void report (const std::function<void (const PresetInfo&)>& callback, int row) const;
    RowCache& cacheFor (int row);
    int findRowByKey (juce::uint64 keyHash, const juce::String& key);
    void paintThumbnail (juce::Graphics&, juce::Rectangle<int> box, int row, bool selected);

    KeyboardAwareListBox listBox;
    PresetList presets;
    std::unordered_map<juce::uint64, int> rowByKeyHash; // built on the first lookup after setPresets
    bool rowByKeyHashBuilt = false;
    std::unordered_map<int, RowCache> rowCaches; // the rows painted since the last setPresets
    std::optional<PressedRecord> pressed;
    juce::String emptyText;

public:
    const juce::String& getEmptyText() const noexcept { return emptyText; }
    bool compact = false;
    bool groupedRows = false;
    bool updatingRows = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListPane)
};

} // namespace orvane
