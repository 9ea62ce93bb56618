#pragma once

#include "GenesisPanelColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::intent
{

/** Colour family of a rail button's accent. */
enum class RailTone
{
    Neutral = 0,   // the skin's secondary text colour
    Accent,        // #FF14C7E6
    Primary,       // #FFFF6B14
    Danger         // #FFFF2E1A
};

/** The ten icons of the rail buttons; None draws nothing. */
enum class RailIcon
{
    None = 0,
    Create,
    Transform,
    LibrarySeed,
    Generate,
    Idea,
    RestorePrevious,
    TechnicalDetails,
    Accept,
    Save,
    Close
};

/** Draws one rail icon into (x, y, w, h) with strokes of 0.1 w (0.85..1.25 px); an empty
    rectangle or an id outside 1..10 draws nothing. Message thread.
*/
void drawRailIcon (juce::Graphics& g, juce::Rectangle<float> area, int iconId, juce::Colour colour);

/*  The button of the full Genesis panel: a tinted face with a thin outline, an optional icon
    above the label (or alone), and a glowing underline while selected or under the mouse. The
    panel sets tone, icon and selection; clicks arrive through onClick. Never takes focus.
*/
class GenesisRailButton : public juce::Button
{
public:
    GenesisRailButton();
    explicit GenesisRailButton (const juce::String& label);

    void setTone (RailTone newTone);
    void setIcon (RailIcon newIcon);
    void setSelected (bool shouldBeSelected);
    void setShowIcon (bool shouldShowIcon);
    void setIconOnly (bool shouldDrawIconOnly);

    RailTone getTone() const noexcept { return tone; }
    RailIcon getIcon() const noexcept { return icon; }
    bool isSelected() const noexcept { return selected; }

    //==============================================================================
    /** The colours of one paint, from the panel roles and the button's state. */
    struct Colours
    {
        juce::Colour accent, shadow, face, faceBottom, outline, topHighlight, glowWide, glowLine;
        juce::Colour bright, dim, icon;
        bool hasGlow = false;
    };

    static juce::Colour getToneAccent (RailTone tone, const GenesisPanelColours& roles);
    static Colours makeColours (const GenesisPanelColours& roles, RailTone tone, bool enabled, bool selected,
                                bool highlighted, bool down);

    /** Where a w x h button puts its content. */
    struct ContentLayout
    {
        enum class Kind { nothing, iconOnly, iconAndLabel, labelOnly };

        Kind kind = Kind::nothing;
        juce::Rectangle<float> iconArea, labelArea;
        float fontHeight = 0.0f;
        int maxLines = 1;
        float minimumSqueeze = 1.0f;
    };

    static ContentLayout layoutContent (int width, int height, RailIcon icon, bool showIcon, bool iconOnly);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    RailTone tone = RailTone::Neutral;
    RailIcon icon = RailIcon::None;
    bool selected = false;
    bool showIcon = false;
    bool iconOnly = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenesisRailButton)
};

} // namespace orvane::intent
