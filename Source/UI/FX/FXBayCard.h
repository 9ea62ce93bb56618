#pragma once

#include "RorizorozRackTypes.h"
#include "UI/Foundation/CachedLayerImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Rorizoroz
{
/*  One card of the FX rack's bay: a module type that can be put into the chain. It shows the
    type's name in capitals, a category subtitle, an accent stripe, a plus (a return arrow for
    the focused type) and a badge counting the modules of the type in the chain, and reports a
    click or the start of a drag. Everything else is set by the rack page, which repaints the
    card after each change. Message thread only.
*/
class FXBayCard final : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    FXBayCard (int moduleType, const juce::String& title, const juce::String& subtitle, juce::Colour accent);

    std::function<void (const juce::MouseEvent&)> onClick;
    std::function<void (const juce::MouseEvent&)> onDragStart;

    const int moduleType;
    const juce::String title, subtitle;
    const juce::Colour accent;
    RackColourBlock rackColours;
    bool lightSkin = false;
    int instanceCount = 0;
    bool focusMode = false;
    bool isFocusedType = false;

    bool isSelected() const noexcept { return focusMode && isFocusedType; }
    bool isDimmed() const noexcept { return focusMode && ! isFocusedType; }

    /** Where the title, subtitle and icon go at the card's size. */
    struct Geometry
    {
        juce::Rectangle<int> titleArea, subtitleArea, badge;
        float iconLeft, iconSize, iconCentreX, iconCentreY;
    };

    Geometry getGeometry() const noexcept;

    /** The pointer is over the card or a press on it is under way. */
    bool isHighlighted() const noexcept { return hovered || pressed; }
    bool isPressed() const noexcept { return pressed; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void lookAndFeelChanged() override;

    /** How many times the card's picture has been painted afresh (it is kept between paints). */
    int getNumPictureRenders() const noexcept { return picture.getNumRenders(); }

    static constexpr int dragStartDistance = 4;

private:
    std::uint64_t pictureKey() const;
    void paintLight (juce::Graphics&, const Geometry&);
    void paintDark (juce::Graphics&, const Geometry&);
    void paintIcon (juce::Graphics&, const Geometry&, juce::Colour) const;
    void paintBadge (juce::Graphics&, const Geometry&, juce::Colour fill, juce::Colour text) const;
    void paintTexts (juce::Graphics&, const Geometry&, juce::Colour titleColour, juce::Colour subtitleColour) const;

    juce::Point<int> pressScreenPosition;
    bool dragStarted = false;
    bool hovered = false, pressed = false;
    juce::Font titleFont, subtitleFont, badgeFont;
    CachedLayerImage picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXBayCard)
};
} // namespace Rorizoroz
