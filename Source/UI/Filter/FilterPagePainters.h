#pragma once

#include "UI/Foundation/HexagonalToggleLookAndFeel.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/*  The drawing vocabulary of the filter page: its colours (entries of the skin's console
    block, one accessor per role), its font, the labels toggle's look-and-feel and the
    stateless painters of its cards, boxes, buttons, captions, readouts, badges, option rows,
    legend items and output marker. The painters draw only into the graphics context they are
    given. Message thread.
*/
namespace FilterPageColours
{
juce::Colour pageBackgroundTop (const SkinColourScheme&) noexcept;
juce::Colour pageBackgroundBottom (const SkinColourScheme&) noexcept;
juce::Colour cardTop (const SkinColourScheme&) noexcept;
juce::Colour cardBottom (const SkinColourScheme&) noexcept;
juce::Colour graphBackgroundTop (const SkinColourScheme&) noexcept;
juce::Colour graphBackgroundBottom (const SkinColourScheme&) noexcept;
juce::Colour graphGrid (const SkinColourScheme&) noexcept;
juce::Colour graphMinorGrid (const SkinColourScheme&) noexcept;
juce::Colour graphZeroLine (const SkinColourScheme&) noexcept;
juce::Colour border (const SkinColourScheme&) noexcept;
juce::Colour separator (const SkinColourScheme&) noexcept;
juce::Colour textPrimary (const SkinColourScheme&) noexcept;
juce::Colour textLabel (const SkinColourScheme&) noexcept;
juce::Colour textMuted (const SkinColourScheme&) noexcept;
juce::Colour accentA (const SkinColourScheme&) noexcept;
juce::Colour accentB (const SkinColourScheme&) noexcept;
juce::Colour accentShared (const SkinColourScheme&) noexcept;
juce::Colour fieldFill (const SkinColourScheme&) noexcept;
juce::Colour hoverFill (const SkinColourScheme&) noexcept;

/** The plot's shading (its well, vignette and frame) at a dark skin's alpha: black there; in
    the light skin the ink, faint enough that the well stays one of its light surfaces.
*/
juce::Colour plotShade (const SkinColourScheme&, float darkAlpha) noexcept;

/** The text made to read on the cards' gradient under a wash (transparent for none). */
juce::Colour readableOnCard (const SkinColourScheme&, juce::Colour text, juce::Colour wash = {}) noexcept;

/** The "LIVE ANALYZER" button's face and its text, lit or not. */
juce::Colour analyzerButtonFill (const SkinColourScheme&) noexcept;
juce::Colour analyzerButtonText (const SkinColourScheme&, bool enabled) noexcept;
} // namespace FilterPageColours

/** The smallest text the filter page draws: axis labels, "LIVE ANALYZER", the routing
    diagram's labels.
*/
inline constexpr float minimumTextHeight = 9.0f;

/** A "Rajdhani" font of the height; style 1 is bold. */
juce::Font makePanelFont (float height, int styleFlags);

/** The labels toggle: the hexagonal toggle, with a hover outline or a pressed fill on top in
    the accent of the parent's look-and-feel.
*/
class AdvancedFilterLabelsToggleLookAndFeel final : public HexagonalToggleLookAndFeel
{
public:
    AdvancedFilterLabelsToggleLookAndFeel() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    /** The hexagon inset 2 px in a w x h button: flat top and bottom, points left and right. */
    static juce::Path makeToggleHexagon (float width, float height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedFilterLabelsToggleLookAndFeel)
};

namespace FilterPagePainters
{
void drawSectionCard (juce::Graphics&, juce::Rectangle<int> area, const SkinColourScheme&, juce::Colour accent);

void drawSelectorBox (juce::Graphics&, juce::Rectangle<int> area, const juce::String& text, const SkinColourScheme&,
                      juce::Colour accent, bool on, bool chevron, bool hovered, bool pressed);

void drawRoutingModeButton (juce::Graphics&, juce::Rectangle<int> area, const juce::String& text, bool active,
                            const SkinColourScheme&, juce::Colour accent);

void drawKnobCaption (juce::Graphics&, juce::Rectangle<int> knob, const juce::String& caption, const juce::String& value,
                      const SkinColourScheme&, bool large, int labelWidth, bool showCaption);

/** The two lines of the balance readout: "A ONLY 70%" over "A->B 30%" in serial, "A 70%" over
    "B 30%" in parallel.
*/
std::array<juce::String, 2> balanceReadoutLines (float balance, int routingMode);
void drawBalanceReadout (juce::Graphics&, juce::Rectangle<int> area, float balance, int routingMode, const SkinColourScheme&);

/** A closed hexagon around a centre, its first vertex at angle 0 (points left and right). */
juce::Path makeHexagon (juce::Point<float> centre, float radius);

void drawNodeBadge (juce::Graphics&, juce::Point<int> centre, float radius, juce::Colour colour, const juce::String& text);

/** Cell i of a four-cell row: widths w / 4, the last taking the remainder. */
juce::Rectangle<int> characterCell (juce::Rectangle<int> row, int cell);

void drawCharacterOptions (juce::Graphics&, juce::Rectangle<int> area, const std::array<juce::String, 4>& options,
                           int selected, juce::Colour accent, const SkinColourScheme&, int hovered, int pressed, bool enabled);

void drawViewLegend (juce::Graphics&, const SkinColourScheme&, int x, int width, juce::Colour colour, const juce::String& text);

void drawOutputMarker (juce::Graphics&, juce::Point<float> centre, const SkinColourScheme&);
} // namespace FilterPagePainters
