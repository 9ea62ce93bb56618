#pragma once

#include "Presets/PresetInfo.h"
#include "Presets/PresetQuery.h"
#include "UI/Foundation/FocusCaretTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace orvane
{

/** A filter chip of the browser's top bar: toggles on click, never takes the keyboard focus. */
class TagChip : public juce::Button
{
public:
    TagChip (const juce::String& labelText, bool isFeatured);
    ~TagChip() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    const juce::String label; // drawn upper-cased
    const bool featured;      // drawn in the accent colours while off

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TagChip)
};

/** The strip at the top of the preset browser: the title ("ORVANE" and the source kind), a
    search pill, a sort box, CLEAR and rows of filter chips that follow the mode and wrap to
    the width. It holds no query: every change goes to the owner through the four callbacks.
    Message thread.
*/
class BrowserTopBar : public juce::Component
    , private juce::TextEditor::Listener
    , private juce::Button::Listener
    , private juce::ComboBox::Listener
{
public:
    enum class Mode
    {
        presets = 0,
        store = 1,
        community = 2,
        expansion = 3
    };

    BrowserTopBar();
    ~BrowserTopBar() override;

    std::function<void (const juce::String&)> onSearchChanged; // the text as typed
    std::function<void (TagSet)> onTagFilterChanged;
    std::function<void (QuerySort)> onSortChanged;
    std::function<void()> onClear;

    /** Shows the mode's chips (all off), sort items (the first selected, not reported) and
        placeholder; the expansion mode names the expansion in its placeholder.
    */
    void setMode (Mode newMode, const juce::String& newScopeName);
    Mode getMode() const noexcept { return mode; }

    /** Re-lays out and repaints only when the value changes. */
    void setCompact (bool shouldBeCompact);
    bool isCompact() const noexcept { return compact; }

    /** The height the bar needs at the width; the chips wrap as resized places them. */
    int getPreferredHeight (int width) const;

    /** Re-colours the bar from the palette, after the tree-wide re-colouring. */
    void applyPalette();

    /** The chips that are on, as the mode's tag lists (normalised). */
    TagSet getSelectedTags() const;

    /** The width the title needs in the current mode and metrics. */
    int getTitleWidth() const;

    /** "Search <name>…", or "Search Expansion..." without a name. */
    juce::String getExpansionPlaceholder() const;

    /** The placeholder of the current mode. */
    juce::String getPlaceholder() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    FocusCaretTextEditor searchField;
    juce::TextButton clearButton { "CLEAR" };
    juce::ComboBox sortBox;
    juce::OwnedArray<TagChip> chips;

    juce::Rectangle<int> getTitleArea() const noexcept { return titleArea; }
    juce::Rectangle<int> getSearchArea() const noexcept { return searchArea; }

private:
    /** The chips' rectangles from the top left (x, y) in rows of at most the width. */
    std::vector<juce::Rectangle<int>> layOutChips (int x, int y, int width) const;

    void addChip (const juce::String& label, bool featured);

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    bool compact = false;
    Mode mode = Mode::presets;
    juce::String scopeName;
    juce::Rectangle<int> titleArea, searchArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserTopBar)
};

} // namespace orvane
