#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Rorizoroz
{
/*  A one-row selector of a few labelled segments on a cut-corner plate, as the Dynamics card's
    mode, detector, band mode, clip and quality choices are shown.

    The control owns no parameter and never changes its own selection: a click on an enabled
    segment reports that segment's value (the selected one too), and the owner decides what is
    selected and says so through setSelectedValue. It paints a built-in dark look, or a light
    look whose six colours the owner gives from the current skin. Message thread only.
*/
class ZedazSegmentedControl final : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    struct Item
    {
        juce::String label;
        int value = 0;
        bool enabled = true;
    };

    ZedazSegmentedControl();
    ~ZedazSegmentedControl() override;

    /** Replaces every segment; the selection and the hover index stay as they are. */
    void setItems (std::vector<Item> newItems);
    void setOnSelect (std::function<void (int)> callback);

    /** Both repaint only when the value changed. */
    void setSelectedValue (int value);
    void setCompact (bool shouldBeCompact);

    /** The light look's flag and colours; repaints once when any of them changed. */
    void setPalette (bool useLightLook, juce::Colour fillEnd, juce::Colour fillStart, juce::Colour outline, juce::Colour text,
                     juce::Colour mutedText, juce::Colour hover);

    /** Cell i: (1 + i segW, 1, segW, H - 2) with segW = (W - 2) / n; empty outside 0..n-1. */
    juce::Rectangle<float> getSegmentBounds (int index) const;

    /** The segment under the point, -1 outside the control or with no segments. */
    int getSegmentIndexAt (juce::Point<int> point) const;

    const std::vector<Item>& getItems() const noexcept { return items; }
    int getSelectedValue() const noexcept { return selectedValue; }
    int getHoverIndex() const noexcept { return hoverIndex; }
    bool isCompact() const noexcept { return compact; }
    bool isLightLook() const noexcept { return lightPalette; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    std::vector<Item> items;
    std::function<void (int)> onSelect;
    int selectedValue = 0;
    int hoverIndex = -1;
    bool compact = false;
    bool lightPalette = false;
    juce::Colour lightFillEnd { 0xffeae4da };
    juce::Colour lightFillStart { 0xfff7f3ec };
    juce::Colour lightOutline { 0x5274685e };
    juce::Colour lightText { 0xff24211e };
    juce::Colour lightMutedText { 0xff615850 };
    juce::Colour lightHover { 0xffd21f45 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZedazSegmentedControl)
};

/** A segment's accent: by the words CLEAN, PUNCH, GLUE, UP/DN (or value 3) and LIMIT in its
    label, cyan otherwise.
*/
juce::Colour getSegmentAccentColour (const ZedazSegmentedControl::Item& item);
} // namespace Rorizoroz
