#pragma once

#include <juce_graphics/juce_graphics.h>

/*  The editor window's fixed geometry and the arithmetic of its interface scale and macro
    panel slide, kept apart from the components so that it can be reasoned about (and tested)
    on its own.

    Every child of the editor lives in a logical content area 1170 wide (1340 with the macro
    panel open) and 832 high; the window is that size times the interface scale.
*/
namespace EditorGeometry
{
    static constexpr int closedWidth = 1170;
    static constexpr int openWidth = 1340;
    static constexpr int height = 832;
    static constexpr int macroColumnWidth = openWidth - closedWidth;
    static constexpr int headerHeight = 40;
    static constexpr int monitorMargin = 80;

    static constexpr float minScale = 0.5f;
    static constexpr float maxScale = 2.0f;

    /** The page area of the shown page, and the keyboard row under it. */
    inline const juce::Rectangle<int> pageArea { 5, 45, 1060, 670 };
    inline const juce::Rectangle<int> keyboardArea { 5, 715, 1060, 112 };

    /** A scale kept within 0.5..2.0; a non-finite scale gives 1. */
    float clampUiScale (float scale) noexcept;

    /** The logical width: 1340 with the macro panel open, 1170 closed. */
    constexpr int logicalWidth (bool macroPanelOpen) noexcept { return macroPanelOpen ? openWidth : closedWidth; }

    /** The window size at a scale: each side of the logical size times the scale, taken to the
        nearest integer (ties to even).
    */
    juce::Point<int> scaledWindowSize (bool macroPanelOpen, float scale) noexcept;

    /** The largest scale in steps of 0.01 (within 0.5..2.0) at which the window plus 80 pixels
        in each direction fits a monitor's user area.
    */
    float fitScaleToUserArea (juce::Rectangle<int> userArea, bool macroPanelOpen) noexcept;

    /** The scales the menus offer. */
    inline constexpr float interfaceScaleChoices[] { 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };

    /** The chosen scale (clamped to 0.5..2.0), reduced when the window at that scale, with its
        frame (what the window adds around the editor: title bar, borders), would be larger than
        the work area: then the largest scale in steps of 0.01 that fits, but never below 0.5.
        An empty work area (no display known) leaves the chosen scale.
    */
    float scaleFittingWorkArea (float chosen, juce::Rectangle<int> workArea, juce::Point<int> frame, bool macroPanelOpen) noexcept;

    /** How far the macro column shows, in logical pixels: progress 0..1 times 170, truncated. */
    int macroColumnShown (float slideProgress) noexcept;

    /** The width of the macro overlay for a shown column b: 154 when fully open. */
    int macroOverlayWidth (int columnShown) noexcept;
} // namespace EditorGeometry

/*  The phase of the macro panel's slide and how far it is open, advanced by the editor's 16 ms
    timer: opening approaches the end by 8 % of the remaining distance a tick (about one second),
    closing falls by 0.12 a tick (9 ticks).
*/
class MacroSlide
{
public:
    enum State
    {
        Closed = 0,
        Opening = 1,
        Open = 2,
        Closing = 3
    };

    /** Starts open (progress 1) or closed (progress 0). */
    explicit MacroSlide (bool open = true) noexcept;

    int getState() const noexcept { return state; }
    float getProgress() const noexcept { return progress; }
    bool isSliding() const noexcept { return state == Opening || state == Closing; }

    /** Starts sliding open or closed; ignored (false) while a slide runs. */
    bool start (bool opening) noexcept;

    /** One timer tick; true when the slide ended on it. */
    bool tick() noexcept;

    /** Ends a running slide at once: Opening becomes Open, Closing becomes Closed. */
    void jumpToEnd() noexcept;

private:
    int state;
    float progress;
};
