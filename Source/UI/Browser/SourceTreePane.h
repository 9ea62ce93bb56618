#pragma once

#include "Presets/PresetInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace orvane
{

/** One entry of the source rail: a self-painted radio toggle with an icon and a text. */
class SourceRailButton : public juce::TextButton
{
public:
    SourceRailButton (const juce::String& buttonText, int iconKindToUse, juce::String labelToShow);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    const int iconKind;       // 0 .. 8
    const juce::String label; // drawn instead of the button text when not empty
    bool compact = false;     // written by the rail's layout

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceRailButton)
};

/** The browser's left column: Factory, User, Favorites, Recents and Installed under LIBRARY,
    Community and Store under ONLINE, one entry per installed pack and the expansion being
    browsed under PACKS. It only reports the source picked, as a type and an id. Message thread.
*/
class SourceTreePane : public juce::Component
    , private juce::Button::Listener
{
public:
    SourceTreePane();
    ~SourceTreePane() override;

    /** The user picked an entry, or selectSource found one: its type and id (empty for
        Favorites, Recents, Installed, Community and Store).
    */
    std::function<void (PresetSourceType, juce::String)> onSourceSelected;

    /** Replaces the pack entries by one per pack id, in the given order. */
    void setPackSources (const std::vector<juce::String>& packIds);

    /** Shows the expansion entry for the id and name, or removes it when either is empty; a
        replaced entry that was on stays on.
    */
    void setExpansionSource (const juce::String& id, const juce::String& name);

    /** Turns on the first entry of the type and id (exact) and reports it; false, with
        nothing changed or reported, when there is none.
    */
    bool selectSource (PresetSourceType type, const juce::String& id);

    /** Re-lays out and repaints only when the value changes. */
    void setCompact (bool shouldBeCompact);
    bool isCompact() const noexcept { return compact; }

    struct SectionHeader
    {
        juce::Rectangle<int> bounds;
        juce::String text;
    };

    const juce::OwnedArray<SourceRailButton>& getButtons() const noexcept { return buttons; }
    const std::vector<SectionHeader>& getSectionHeaders() const noexcept { return sectionHeaders; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    enum class Section
    {
        library,
        online,
        packs
    };

    Section sectionOf (juce::Button* button) const;
    SourceRailButton& addEntry (const juce::String& text, PresetSourceType type, const juce::String& id, int icon,
                                juce::String label, bool fixedEntry);
    void removeEntryAt (int index);
    void buttonClicked (juce::Button*) override;

    juce::OwnedArray<SourceRailButton> buttons;
    std::map<juce::Button*, PresetSourceType> typeByButton;
    std::map<juce::Button*, juce::String> idByButton;
    juce::String expansionId, expansionName;
    std::vector<SectionHeader> sectionHeaders;
    bool compact = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceTreePane)
};

} // namespace orvane
