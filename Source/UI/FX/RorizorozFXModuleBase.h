#pragma once

#include "FxPanelLayout.h"
#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/FrameTimer.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CopperWrenAudioProcessorEditor;

namespace Rorizoroz
{
/*  The base of every FX module panel on a card of the FX rack.

    It paints the module card (body, outline, header divider and the drag grip), owns the
    header (title, and the buttons "B" bypass, "F" focus and "X" remove, each reported through
    a callback), keeps the expanded (focused) state, and gives its panels the id of a control's
    parameter at the module's chain position (resolveParameterId), the current skin colours and
    the section card painter. The module component that owns a panel wires the callbacks and
    feeds the grip's hover state. Message thread only.
*/
class RorizorozFXModuleBase : public juce::Component
{
public:
    RorizorozFXModuleBase (CopperWrenAudioProcessorEditor& editor, const juce::String& title, const juce::String& moduleType,
                           int moduleSlot);
    ~RorizorozFXModuleBase() override;

    std::function<void (RorizorozFXModuleBase*)> onRemoveRequested;
    std::function<void (RorizorozFXModuleBase*)> onFocusRequested;
    std::function<void (bool bypassed)> onBypassChanged;

    /** How the card tells it is on screen (isShownOnScreen unless a panel or a test replaces it;
        empty counts as on screen).
    */
    std::function<bool()> isOnScreen;

    /** Collapsed (on the rack) or expanded (the rack's focus view). While expanded the grip is
        neither drawn nor hit and the Remove button is hidden. Setting the current value does
        nothing.
    */
    virtual void setExpanded (bool shouldBeExpanded);
    bool isExpanded() const noexcept { return expanded; }

    /** Re-applies a skin to look-and-feels the panel owns; nothing here. */
    virtual void applySkin (const SkinDescriptor& skin);

    /** The id a control declared by its fixed-chain id ("EQ_MID_Q") binds to: the id of the
        module's chain position (rorizoroz_3_eq_mid_q); an id that cannot be mapped comes back
        unchanged, an empty id stays empty.
    */
    juce::String resolveParameterId (const juce::String& fixedChainId) const;

    /** The scheme of the first look-and-feel set from the editor upwards when it is a
        CustomLookAndFeel, else the first catalogue skin's. The same object on every call.
    */
    const SkinColourScheme& getSkinColourScheme() const;

    /** A section card inside a panel: shadow, gradient body, accent outline, inner card and a
        bottom accent strip when the inner area is taller than 22. Nothing for an empty area.
    */
    void drawSectionPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const;

    /** True on the header grip (the header between the title and the buttons) while collapsed. */
    bool isOverHeaderGrip (juce::Point<int> point) const;
    void setHeaderGripHovered (bool hovered);
    bool isHeaderGripHovered() const noexcept { return gripHovered; }

    /** The header grip in panel coordinates; empty when the panel is too narrow for one. */
    juce::Rectangle<int> getHeaderGripBounds() const;

    /** Colours the title and the header buttons for the current skin. */
    void updateHeaderColours();

    const juce::String& getModuleType() const noexcept { return moduleType; }
    int getModuleSlot() const noexcept { return moduleSlot; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::TextButton& getBypassButton() noexcept { return bypassButton; }
    juce::TextButton& getFocusButton() noexcept { return focusButton; }
    juce::TextButton& getRemoveButton() noexcept { return removeButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

    /** How many times the card's body (under the grip) has been painted afresh; it is kept
        between paints.
    */
    int getNumBodyRenders() const noexcept { return body.getNumRenders(); }

protected:
    /** For a tick of the panel's timer: when the card is not on screen, rests the timer (outside
        an editor it looks in every intervalOutsideEditorMs) and returns true.
    */
    bool restIfHidden (FrameTimer& timer, int intervalOutsideEditorMs);

    /** What the card's body is painted from (the skin's colours); paint also draws the grip,
        which follows isHeaderGripHovered and isExpanded.
    */
    CachedLayerImage::Key makeBodyKey() const;

    /** Controls in the header row, placed before layoutContent. */
    virtual void layoutHeaderExtras() {}

    /** The panel's controls below the header, collapsed or expanded. */
    virtual void layoutContent() {}

    CopperWrenAudioProcessorEditor& editor;

private:
    void paintBody (juce::Graphics& g, const SkinColourScheme& scheme) const;

    juce::Label titleLabel;
    juce::String moduleType;
    int moduleSlot;
    juce::TextButton focusButton { "F" }, bypassButton { "B" }, removeButton { "X" };
    bool expanded = false, gripHovered = false;
    CachedLayerImage body;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozFXModuleBase)
};

/** The scheme of the first look-and-feel set from the component upwards when it is a
    CustomLookAndFeel (null: JUCE's default look-and-feel), else the default dark scheme. The
    visualisers find their colours through it; the same object on every call.
*/
const SkinColourScheme& getComponentSkinColourScheme (const juce::Component* component);
} // namespace Rorizoroz
