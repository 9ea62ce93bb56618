#pragma once

#include "MandalaVisualizer.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

/** The light style's deepening of a pad colour: darker (0.44), saturation x 1.55 (at most 1),
    hue and brightness kept, then the alpha (0..1).
*/
juce::Colour deepSaturatedColour (juce::Colour colour, float alpha);

/*  A two-dimensional pad: the position (x, y, each 0..1, y = 0 at the top) follows the pointer
    and is shown by a mandala puck, half the pad's smaller side, whose colours blend between
    four corner colours (the hue opposite the blend as its second colour). Ctrl-click or a
    middle click calls the alternate action with a short glow. The pad knows nothing of its
    owner: it offers the position, three callbacks and the styling hooks; the owner may push
    waveforms into the puck. The timer runs only while the glow decays. Message thread.
*/
class XY_PadComponent : public juce::Component
    , public juce::Timer
{
public:
    XY_PadComponent();
    ~XY_PadComponent() override;

    /** After every position update from the mouse (also when the position did not move). */
    std::function<void()> onPositionChanged;
    /** Ctrl-click or middle click on the pad. */
    std::function<void()> onAlternateClick;
    /** Mouse up after a drag that moved the position. */
    std::function<void()> onDragEnd;

    /** The puck. */
    std::unique_ptr<MandalaVisualizer> mandala;

    /** The normalised position; an owner writing it calls updateMandalaStyle and resized. */
    float x = 0.5f, y = 0.5f;

    /** Top-left, top-right, bottom-left, bottom-right; the puck's colours follow at once. */
    void setCornerColours (juce::Colour topLeft, juce::Colour topRight, juce::Colour bottomLeft, juce::Colour bottomRight);

    /** The look-and-feel's scheme, handed on to the puck, and the page's own scheme, which
        decides the light style and supplies the pad's frame colours.
    */
    void applyVisualState (const SkinColourScheme& visualiserScheme, const SkinColourScheme& pageScheme);

    /** The dark style's frame and glow colour: the pad's own orange, unless a dark skin of
        another accent gives its own (a transparent colour brings the orange back).
    */
    void setDarkStyleAccent (juce::Colour skinAccent);

    /** Recomputes the puck's colours (and in the light style its override) from the position. */
    void updateMandalaStyle();

    /** Moves the position to a point of the pad (clamped), then updates the puck and calls
        onPositionChanged. Returns whether x or y moved by more than 0.0001; false and nothing
        done for a pad under two pixels.
    */
    bool setPositionFromMouse (juce::Point<int> point);

    float getGlow() const noexcept { return glow; }
    bool isLightStyle() const noexcept { return lightStyle; }
    juce::Colour getAccent() const noexcept { return accent; }
    bool isDragging() const noexcept { return dragging; }

    static constexpr int glowIntervalMs = 16;
    static constexpr float glowDecayPerTick = 0.08f;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

private:
    static bool isAlternate (const juce::ModifierKeys& mods) noexcept { return mods.isCtrlDown() || mods.isMiddleButtonDown(); }
    void updateMouseCursor (const juce::ModifierKeys& mods);

    /** What the pad's own paint reads of the two schemes. */
    struct Styling
    {
        PanelColours page;
        ControlColours controls;
        XyPadColours pad;
        bool operator== (const Styling&) const = default;
    };

    Styling styling;
    juce::Colour accent { 0xffff8c00 };
    juce::Colour darkFrame { 0xffffa500 }, darkGlow { 0xffff8c00 };
    bool lightStyle = false;
    std::array<juce::Colour, 4> cornerColours { juce::Colour (0xff808080), juce::Colour (0xff808080), juce::Colour (0xff808080),
                                                juce::Colour (0xff808080) };
    float glow = 0.0f;
    bool dragging = false, moved = false;
    juce::MouseCursor::StandardCursorType cursorType = juce::MouseCursor::NormalCursor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XY_PadComponent)
};
