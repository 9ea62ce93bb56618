#pragma once

#include "UI/FX/OrvaneEQVisuals.h"
#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/CustomLookAndFeel.h"

#include <array>

namespace Rorizoroz::OrvaneEQVisuals
{
/*  The look of the ORVANE EQ card's controls. Each control names its role in its properties:
    "oeqRole" ("rail" band tab, "shell" header button, "segment" segmented choice, "switch",
    "status" light, "arrow", "type" band type box), with "oeqBand" (a tab's dot colour),
    "oeqBandOn", "oeqCompact" (compact sizes, per control), "oeqAccent" (an amber header button)
    and "oeqNA" (a disabled control reads "N/A"). Untagged controls get the base look. Colours
    are the skin's EQ block. Message thread only.
*/
class LookAndFeel final : public CustomLookAndFeel
{
public:
    LookAndFeel();

    OrvaneEQPalette getPalette() const noexcept { return OrvaneEQPalette::fromScheme (getColourScheme()); }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** The control's "oeqRole", empty when absent. */
    static juce::String roleOf (const juce::Component& component);

    /** How many knob faces have been painted afresh (each is kept for the knobs that share it). */
    int getNumKnobFaceRenders() const noexcept { return knobFaceRenders; }

private:
    // A knob's face (everything but its value) is the same for every knob of a size and state:
    // the last few are kept as pictures, and a knob paints only its value over one.
    struct KnobFace
    {
        std::uint64_t key = 0;
        std::uint32_t lastUse = 0;
        CachedLayerImage picture;
    };
    std::array<KnobFace, 6> knobFaces;
    std::uint32_t knobFaceUses = 0;
    int knobFaceRenders = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace Rorizoroz::OrvaneEQVisuals
